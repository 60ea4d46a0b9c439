// The human's save part: its fields around the actor's part, the opponents with their jump lines
// and the humans struck by the strike under way as creation ids, the carried shield, the queued
// shots as sequence-element references fixed after the whole world is read, and the smalltalk
// hint. Rows added by later stream versions are read only from those versions on. A count read
// never sizes a list before its entries are there: entries are appended as read, and the first
// failed transfer ends the part.
#include <vector>

#include "orrinvale/engine/VLElementPointers.h"
#include "orrinvale/engine/VLSaveFields.h"
#include "orrinvale/engine/VLSequenceElementInteraction.h"
#include "orrinvale/engine/VLSequenceManager.h"
#include "orrinvale/humans/VLElementActorHuman.h"
#include "orrinvale/humans/VLPCInterface.h"
#include "orrinvale/levelmap/VLFastFindGrid.h"
#include "orrinvale/levelmap/VLLineJump.h"

namespace {

const char* const kKey = "VLElementActorHuman";

// The stream versions from which the part holds the body's detectability, the shoot list and
// the smalltalk hint.
constexpr uint32_t kBodyDetectableVersion = 21;
constexpr uint32_t kShootListVersion = 28;
constexpr uint32_t kSmalltalkHintVersion = 33;

VLFastFindGrid* GridOf(const VLElement& element) {
    return element.mpGrid != nullptr ? element.mpGrid : VLFastFindGrid::mpFastFindGrid;
}

}  // namespace

bool VLElementActorHuman::Serialize(KXFile& file) {
    VLSaveFields fields(file, kSource);
    const bool loading = fields.IsLoading();
    const uint32_t version = file.GetStreamVersion();
    VLFastFindGrid* const grid = GridOf(*this);
    if (grid == nullptr) {
        // Lines and sectors are named by the level only.
        return fields.Fail();
    }
    if (!fields.Tag(kKey)) return false;
    if (version >= kBodyDetectableVersion && !fields.Bool(mbBodyDetectable)) return false;
    if (!fields.Value(muwConcussionCountdown) || !fields.Bool(mbUnconscious) || !fields.Value(muwFatigue) ||
        !fields.Value(muwConcussion) || !fields.Value(muwGuardCountdown) || !fields.Value(muwSpare2) ||
        !fields.Bool(mbInvulnerable) || !fields.Bool(mbKeepSwordfightDistance) || !fields.Bool(mbSmalltalkInitiative) ||
        !fields.Bool(mbSmalltalkStarted) || !fields.Value(muwRelativeFightingAbility) ||
        !fields.Bool(mbVisibilityFlag)) {
        return false;
    }

    // The opponents with the jump line on this side.
    uint16_t count = static_cast<uint16_t>(mlistOpponents.GetSize());
    if (!fields.Value(count)) return false;
    if (loading) mlistOpponents.Destroy();
    for (uint16_t i = 0; i < count; ++i) {
        VLSwordfightOpponent entry = loading ? VLSwordfightOpponent{} : mlistOpponents[i];
        VLLine* line = entry.mpJumpLine;
        if (!SerializeElementPointerForEngine(file, &entry.mpOpponent) || !grid->SerializeLinePointer(file, line)) {
            return false;
        }
        if (loading) {
            entry.mpJumpLine = dynamic_cast<VLLineJump*>(line);
            mlistOpponents.InsertLast(entry);
        }
    }

    if (!fields.Bool(mbDeadAtStart) || !fields.Value(mulHulkCountdown) || !fields.Value(mulHulkDuration) ||
        !fields.Value(muwHulkAlpha) || !fields.Bool(mbHulkFadeOut) || !fields.Value(mfHulkParameter)) {
        return false;
    }
    // Read, the carrier is replaced unseen: the band's members are made again by the load.
    VLElement* carrier = !loading && mpCarrier != nullptr ? mpCarrier->GetElement() : nullptr;
    if (!SerializeElementPointerForEngine(file, &carrier)) return false;
    if (loading) mpCarrier = AsPC(carrier);
    if (!mRepulsivePoint.Serialize(file) || !fields.Bool(mbIntersectingCorpse) ||
        !grid->SerializeSectorPointer(file, &mpSpareSector) || !fields.Bytes(&mNoise.mPosition.mfX, 4)) {
        return false;
    }

    if (!VLElementActor::Serialize(file) || !mShieldObstacle.Serialize(file)) return false;

    count = static_cast<uint16_t>(mlistStruckHumans.GetSize());
    if (!fields.Value(count)) return false;
    if (loading) mlistStruckHumans.Destroy();
    for (uint16_t i = 0; i < count; ++i) {
        VLElementActorHuman* struck = loading ? nullptr : mlistStruckHumans[i];
        if (!SerializeElementPointerForEngine(file, &struck)) return false;
        if (loading) mlistStruckHumans.InsertLast(struck);
    }
    if (!fields.Value(mfStrikeSweep0) || !fields.Value(mfStrikeSweep1) || !fields.Value(mfStrikeSweep2) ||
        !fields.Value(muwNetCount)) {
        return false;
    }
    for (uint16_t& penalty : marrayuwStrikePenalty) {
        if (!fields.Value(penalty)) return false;
    }

    if (!SerializeShootList(fields, version)) return false;

    if (version >= kSmalltalkHintVersion) {
        if (!fields.Value(meSmalltalkHint) || !SerializeElementPointerForEngine(file, &mpSmalltalkHintSender)) {
            return false;
        }
    }
    return true;
}

bool VLElementActorHuman::SerializeShootList(VLSaveFields& fields, uint32_t version) {
    KXFile& file = fields.GetFile();
    // Older streams hold no list in either direction (a stream is read at the version it was
    // written with).
    if (version < kShootListVersion) {
        if (fields.IsLoading()) mlistShootList.Destroy();
        return true;
    }
    if (!fields.IsLoading()) {
        uint32_t count = static_cast<uint32_t>(mlistShootList.GetSize());
        if (!fields.Value(count)) return false;
        for (int32_t i = 0; i < mlistShootList.GetSize(); ++i) {
            VLSequenceElement* element = mlistShootList[i];
            if (!VLSequenceManager::PreSerializePointer(file, &element, true)) return false;
        }
        return true;
    }
    mlistShootList.Destroy();
    uint32_t count = 0;
    if (!fields.Value(count)) return false;
    // The references are fixed into the list's own slots after the world is read, so the slots
    // must not move: the ids are first read through (as many as are really there), then read
    // again into a list of that size.
    const uint32_t start = file.Tell();
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t id = 0;
        if (!fields.Value(id)) return false;
    }
    if (file.Skip(static_cast<int32_t>(start), KXFile::FromStart) < 0) return fields.Fail();
    for (uint32_t i = 0; i < count; ++i) mlistShootList.InsertLast(nullptr);
    for (uint32_t i = 0; i < count; ++i) {
        auto** slot = reinterpret_cast<VLSequenceElement**>(&mlistShootList[static_cast<int32_t>(i)]);
        if (!VLSequenceManager::PreSerializePointer(file, slot, true)) return false;
    }
    return true;
}
