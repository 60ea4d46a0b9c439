// The playable character's save stream: its own rows around the human's part, the portrait's
// part and the campaign status. Every row is checked: a failed transfer is reported ("Serialize
// failed reason is %s") and fails the part.
#include "orrinvale/campaign/VLCampaignInterface.h"
#include "orrinvale/campaign/VLPCDescription.h"
#include "orrinvale/elements/VLElementBonus.h"
#include "orrinvale/engine/VLElementPointers.h"
#include "orrinvale/engine/VLMessage.h"
#include "orrinvale/engine/VLMessengerInterface.h"
#include "orrinvale/engine/VLSaveFields.h"
#include "orrinvale/engine/VLSequence.h"
#include "orrinvale/game/VLGameInterface.h"
#include "orrinvale/game/VLPortraitInterface.h"
#include "orrinvale/humans/VLElementActorPC.h"
#include "zozorev/core/KXError.h"

namespace {

// The stream version from which the script sector's kind is saved (read from later versions).
constexpr uint32_t kScriptSectorVersion = 34;


// A bool as one byte, 0 or 1; any non-zero byte reads true.
bool Flag(VLSaveFields& fields, bool& value) {
    // The same call serves both directions: saving writes the byte prepared here, loading
    // overwrites it from the stream. A failed transfer leaves the caller's bool untouched.
    uint8_t byte = value ? 1 : 0;
    if (!fields.Value(byte)) {
        return false;
    }
    value = byte != 0;
    return true;
}

// A stored sequence behind its presence flag; reading makes a new one for a set flag.
bool StoredSequence(VLSaveFields& fields, VLSequence*& sequence) {
    // When loading, the flag from the stream replaces this first value. A clear flag leaves the
    // pointer as it was, so a loading caller has to null it beforehand.
    bool present = sequence != nullptr;
    if (!Flag(fields, present)) {
        return false;
    }
    if (fields.IsLoading() && present) {
        sequence = new VLSequence();
    }
    // An absent sequence has no bytes after its flag and counts as success.
    return !present || sequence->Serialize(fields.GetFile(), false);
}

}  // namespace

// Saving and loading run through the same rows, so their order is the stream format: moving,
// adding or dropping one shifts everything read after it. The first failed row ends the method,
// and a load that fails midway keeps the members already replaced.
bool VLElementActorPC::Serialize(KXFile& file) {
    VLSaveFields fields(file, kSource);
    const bool loading = fields.IsLoading();
    if (!fields.Tag("VLElementActorPC")) {
        return false;
    }
    // A version 34 stream goes straight on to the description index; a version 35 stream has the
    // kind in between.
    if (file.GetStreamVersion() > kScriptSectorVersion && !fields.Value(mulScriptSectorKind)) {
        return false;
    }

    // The description as its place in the campaign's character list.
    VLCampaignInterface* campaign = VLCampaignInterface::mpInstance;
    // Loading starts from -1 and takes the index from the stream.
    int32_t index = !loading && campaign != nullptr ? campaign->GetDescriptionIndex(mpDescription) : -1;
    if (!fields.Value(index)) {
        return false;
    }
    if (loading) {
        VLPCDescription* description = campaign != nullptr ? campaign->GetDescriptionAt(index) : nullptr;
        if (description == nullptr) {
            KXError(false, kSource, __LINE__, "Saved character description %d is not in the campaign", index);
            return false;
        }
        mpDescription = description;
        // Both status pointers refer to the status inside the campaign's description, not to a
        // copy, so the status row further down loads straight into the campaign's data.
        mpPCStatus = &description->mStatus;
        mpStatus = mpPCStatus;
        mpProfile = description->mpProfile;
        // The sprite's offset is not in the stream: the loaded character was made anew, with his
        // sprite script's, and is placed as the mission placed him.
        TakeProfileSpriteOffset();
    }

    if (!Flag(fields, mbEnabled) || !fields.Value(muwBeamMeIndex) || !Flag(fields, mbHulkStarted) ||
        !Flag(fields, mbSelectionFlagB) || !Flag(fields, mbSelectionFlagC) || !Flag(fields, mbSelectionFlagA) ||
        !Flag(fields, mbImmortal) || !Flag(fields, mbFrozenByScript) || !fields.Value(mucReserved) ||
        !fields.Value(mTeleport.muwCounterA) || !fields.Value(mCurrentAction) || !fields.Value(mSavedCurrentAction)) {
        return false;
    }
    // Loading only fills the arrays here; the flags are put into effect once the human's and the
    // portrait's parts have been read.
    for (bool& disabled : marraybActionDisabled) {
        if (!Flag(fields, disabled)) return false;
    }
    for (bool& disabled : marraybActionDisabledTemp) {
        if (!Flag(fields, disabled)) return false;
    }

    bool shown = mpPortrait != nullptr && mpPortrait->IsShown();
    if (!Flag(fields, shown)) {
        return false;
    }
    // The portrait is marked hidden before it is added, the same state in which DisplayInterface
    // adds one. The camp check made there does not apply here.
    if (loading && shown && mpPortrait != nullptr) {
        mpPortrait->SetShown(false);
        if (VLGameInterface::mpInstance != nullptr) {
            VLGameInterface::mpInstance->AddPortrait(mpPortrait);
        }
    }
    if (!fields.Point(mTeleport.mpoint)) {
        return false;
    }

    // The plain values of all three slots come first and the sequences of all three follow in a
    // second loop; merging the loops would change the stream.
    for (uint32_t slot = 0; slot < 3; ++slot) {
        if (!fields.Value(marrayuwQuickActionState[slot]) || !fields.Value(marrayQuickActionKind[slot]) ||
            !fields.Value(marrayulQuickActionParameter[slot]) || !fields.Value(marrayuwQuickActionArgument[slot]) ||
            !SerializeElementPointerForEngine(file, &marraypQuickActionTarget[slot])) {
            return false;
        }
    }
    for (uint32_t slot = 0; slot < 3; ++slot) {
        // The old sequences belong to the character and are freed before reading. Nulling them
        // matters for an empty slot, where StoredSequence would otherwise leave a pointer to freed
        // memory.
        if (loading) {
            delete marraypQuickActionSequence[slot];
            delete marraypQuickActionPostSeek[slot];
            marraypQuickActionSequence[slot] = nullptr;
            marraypQuickActionPostSeek[slot] = nullptr;
        }
        if (!StoredSequence(fields, marraypQuickActionSequence[slot]) ||
            !StoredSequence(fields, marraypQuickActionPostSeek[slot])) {
            return false;
        }
    }

    // The enabled state has a second row, read into a local: it chooses the message sent below and
    // does not touch mbEnabled.
    bool enabled = mbEnabled;
    if (!Flag(fields, enabled)) {
        return false;
    }
    if (loading) {
        if (VLMessengerInterface::mpInstance != nullptr) {
            VLMessengerInterface::mpInstance->ForwardMessage(
                VLMessagePC(enabled ? MSG_ENABLE_CHARACTER : MSG_DISABLE_CHARACTER, this));
        }
        if (mpPortrait != nullptr) {
            mpPortrait->UnselectAllActionWidgets();
            // Action 0 means none is current: it gives 0xFFFFFFFF, which fails the slot test, so
            // every widget stays unselected.
            const uint32_t slot = mCurrentAction != 0 ? GetActionIndex(mCurrentAction) : 0xFFFFFFFF;
            if (slot < 3) {
                mpPortrait->SelectActionWidget(static_cast<uint16_t>(slot));
            }
        }
    }

    // The portrait's part is in the stream only if the character has a portrait, so a load needs
    // one exactly when the save had one.
    if (!VLElementActorHuman::Serialize(file) || (mpPortrait != nullptr && !mpPortrait->Serialize(file))) {
        return false;
    }
    if (loading) {
        // The lasting disable takes precedence over the temporary one. With disabled flags {1, 0,
        // 0} and temporary flags {1, 1, 0}, slot 0 gets DisableAction, slot 1 DisableActionTemp,
        // and slot 2 both enabling calls.
        for (uint32_t slot = 0; slot < 3; ++slot) {
            if (marraybActionDisabled[slot]) {
                DisableAction(slot);
            } else if (marraybActionDisabledTemp[slot]) {
                DisableActionTemp(slot);
            } else {
                EnableAction(slot);
                EnableActionTemp(slot);
            }
        }
        mbOnScreen = false;
    }

    if (!SerializeElementPointerForEngine(file, &mpCarriedBody) || !fields.Value(mulCarriedBodyPosture) ||
        !fields.Vector(mvDangerPoint) || !SerializeElementPointerForEngine(file, &mpShieldProtected) ||
        !SerializeElementPointerForEngine(file, &mpShieldProtector)) {
        return false;
    }
    // The status is used without a null check, so a character being saved must already have one; a
    // load has set it from the description.
    if (!mpPCStatus->Serialize(file)) {
        return false;
    }
    // The life points can be applied only now, as the row just above reads them.
    if (loading) {
        SetLifePoints(mpPCStatus->mwLifePoints, nullptr, false);
    }
    return SerializeElementPointerForEngine(file, &mpGuard) && fields.Value(mlReinforcementCountdown) &&
           fields.Point(mptLastDrop) && SerializeElementPointerForEngine(file, &mpLastDroppedBonus) &&
           Flag(fields, mbAddToLastDroppedBonus) && fields.Value(mucLastDropDirection);
}
