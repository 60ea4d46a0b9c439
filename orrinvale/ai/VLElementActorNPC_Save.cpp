// The NPC's part of a save game, and the record of one watched thing.
#include "orrinvale/ai/VLAIStreams.h"
#include "orrinvale/ai/VLElementActorNPC.h"
#include "orrinvale/elements/VLElementObject.h"
#include "orrinvale/elements/VLElementScroll.h"

namespace {

// Streams above this version name the attached scroll.
constexpr uint32_t kScrollVersion = 2;

// The result of VLAIStreams::Fatal becomes the caller's own result, so a failure can be reported
// and returned in a single statement.
bool NPCFatal(int32_t line) { return VLAIStreams::Fatal(VLElementActorNPC::kSource, line); }

// Bytes that are zero in a new stream and ignored when read.
bool Skip(VLSaveFields& fields, int32_t count) {
    // The buffer holds four bytes, so count must never exceed 4. When loading, the stream's bytes
    // land here and are dropped.
    uint8_t zero[4] = {};
    return fields.Bytes(zero, count);
}

// A one-byte flag of a 32-bit word.
bool Flag(VLSaveFields& fields, uint32_t& word) {
    // Any nonzero word is saved as true and loads as exactly 1, so a word of 5 comes back as 1.
    // Saving leaves the word in memory untouched.
    bool flag = word != 0;
    if (!fields.Bool(flag)) return false;
    if (fields.IsLoading()) word = flag ? 1 : 0;
    return true;
}

// A slot that held a pointer in memory: four zero bytes, ignored when read.
bool PointerSlot(VLSaveFields& fields) { return Skip(fields, 4); }

// The view record's first part.
bool ViewRecord(VLSaveFields& fields, VLviewParameters& view) {
    // The order and width of these calls are the stream's layout for both directions, so a field
    // moved here makes existing saves unreadable. The chain stops at the first call that fails.
    if (!Flag(fields, view.mulViewMode) || !Skip(fields, 3) || !fields.Value(view.meAlert) ||
        !fields.Value(view.mucViewStatus) || !fields.Bool(view.mbViewChanged) || !fields.Value(view.muwClosingCounter)) {
        return false;
    }
    for (float* value : {&view.mfHeadTurnLimit, &view.mfSnapValue, &view.mfSpareStep, &view.mfHeadTurnStep,
                         &view.mfHeadAngle, &view.mfBaseHalfAngle, &view.mfHalfAngle, &view.mfSpareCosine,
                         &view.mfSpareHalf, &view.mfSpareTenth}) {
        if (!fields.Value(*value)) return false;
    }
    // The pointer slot at the end holds only zeros. Serialize writes the focus element itself as a
    // reference right after this record.
    if (!fields.Bool(view.mbSpareFlag) || !Skip(fields, 3) || !fields.Value(view.mfSpareZero) ||
        !fields.Value(view.mfSpareFactor) || !fields.Value(view.mucSpareByte) || !Skip(fields, 3) ||
        !fields.Value(view.mfSpareFraction) || !fields.Vector(view.mvFacing) || !fields.Vector(view.mvLeftEdge) ||
        !fields.Vector(view.mvRightEdge) || !fields.Point(view.mpointFocus) || !PointerSlot(fields)) {
        return false;
    }
    if (!fields.Value(view.muwTargetRadius) || !fields.Value(view.muwCurrentRadius) ||
        !fields.Value(view.muwSpareRadius) || !fields.Value(view.muwClosingStep) || !fields.Value(view.mfRadiusFactor) ||
        !fields.Value(view.musViewRadius) || !Skip(fields, 2)) {
        return false;
    }
    for (float& phase : view.mafDrunkPhases) {
        if (!fields.Value(phase)) return false;
    }
    // The second spare flag isn't part of this record. Serialize handles it later, after the
    // post's direction.
    return fields.Bool(view.mbFirstSpareFlag) && Skip(fields, 3);
}

// The element fits the list it is filed in: an object in the objects' list, a human in the others.
bool FitsKind(VLElement* element, int32_t kind) {
    // A null element fits no list, so a loaded entry whose element came back null makes the whole
    // load fail.
    if (element == nullptr) return false;
    if (kind == DETECTABLE_OBJECT) return dynamic_cast<VLElementObject*>(element) != nullptr;
    return dynamic_cast<VLElementActorHuman*>(element) != nullptr;
}

}  // namespace

bool VLDetectable::Serialize(KXFile& file) {
    VLSaveFields fields(file, "VLDetectable");
    // Only a failing element reference is reported through NPCFatal. A failing tag or plain value
    // just returns false.
    return fields.Tag("VLDetectable") && fields.Value(meKind) && fields.Bool(mbDetected) && fields.Bool(mbVisible) &&
           fields.Bool(mbPredetected) && fields.Bool(mbHeard) && fields.Value(mfLastVisibility) &&
           (VLAIStreams::Element(fields, mpElement) || NPCFatal(__LINE__));
}

// One routine saves and loads, so both directions share the same order. A load that fails halfway
// returns false with the members read so far already overwritten.
bool VLElementActorNPC::Serialize(KXFile& file) {
    VLSaveFields fields(file, kSource);
    const bool loading = fields.IsLoading();
    if (!fields.Tag("VLElementActorNPC") || !fields.Value(mwLifePoints) || !fields.Value(muwArrows) ||
        !fields.Value(mwLastFacing) || !fields.Value(muwRegisterNumber)) {
        return false;
    }
    // Streams of version 2 or lower have a plain 32-bit word here instead of the scroll. It is
    // still read to keep the following fields aligned, and the scroll becomes null.
    if (file.GetStreamVersion() > kScrollVersion) {
        if (!VLAIStreams::EngineElement(fields, mpAttachedScroll)) return false;
    } else {
        uint32_t ignored = 0;
        if (!fields.Value(ignored)) return false;
        if (loading) mpAttachedScroll = nullptr;
    }
    if (!fields.Bool(mbKnockedOutByPC) || !fields.Value(mulMoney) || !fields.Bool(mbSoldierFlag) ||
        !fields.Value(muwFriendsValue) || !ViewRecord(fields, mView)) {
        return false;
    }
    if (!VLAIStreams::EngineElement(fields, mView.mpFocusElement)) return false;
    if (!fields.Value(mPost.mfX) || !fields.Value(mPost.mfY) || !PointerSlot(fields) || !fields.Value(mPost.muwLayer) ||
        !Skip(fields, 2)) {
        return false;
    }
    if (!VLAIStreams::Sector(fields, mPost.mpSector)) return NPCFatal(__LINE__);
    if (!fields.Vector(mvPostDirection) || !fields.Bool(mView.mbSecondSpareFlag)) return false;
    if (!SerializeThisAI(file)) return NPCFatal(__LINE__);
    if (!fields.Value(muwDeafness) || !fields.Value(mulDeafnessFrame)) return false;

    for (int32_t kind = 0; kind < kDetectableKinds; ++kind) {
        KXList<VLDetectable>& list = mlistDetectables[kind];
        // When saving, this is the list's size. When loading, the call below replaces it with the
        // stream's count.
        uint32_t count = static_cast<uint32_t>(list.GetSize());
        if (!fields.Value(count)) return false;
        if (loading) {
            // The list is emptied first, otherwise loaded entries would be added behind those
            // already there.
            list.Destroy();
            for (uint32_t i = 0; i < count; ++i) {
                VLDetectable entry;
                if (!entry.Serialize(file)) return NPCFatal(__LINE__);
                // An entry names a thing of its list's kind.
                if (!FitsKind(entry.mpElement, kind)) return NPCFatal(__LINE__);
                list.InsertLast(entry);
            }
        } else {
            for (int32_t i = 0; i < list.GetSize(); ++i) {
                if (!list[i].Serialize(file)) return NPCFatal(__LINE__);
            }
        }
        // Each kind's suspicion directly follows its own list, so it must stay inside the loop.
        if (!fields.Value(mauwSuspicion[kind])) return false;
    }
    if (!fields.Value(muwTopSuspicion)) return false;
    // The most urgent kind, most significant byte first.
    uint8_t urgent[4] = {static_cast<uint8_t>(meMostUrgentKind >> 24), static_cast<uint8_t>(meMostUrgentKind >> 16),
                         static_cast<uint8_t>(meMostUrgentKind >> 8), static_cast<uint8_t>(meMostUrgentKind)};
    if (!fields.Bytes(urgent, 4)) return false;
    if (loading) {
        // Each byte is widened before its shift, so a high top byte can't overflow a signed int. A
        // kind of 3 is stored as 0, 0, 0, 3 and is rebuilt as 3.
        meMostUrgentKind = VLdetectableType(uint32_t(urgent[0]) << 24 | uint32_t(urgent[1]) << 16 |
                                            uint32_t(urgent[2]) << 8 | urgent[3]);
    }
    for (int32_t& counter : malReservedCounters) {
        if (!fields.Value(counter)) return false;
    }
    if (!fields.Bool(mbHasGivenMoney)) return false;
    // These two are not written above, so a load gives them a fresh start instead of keeping
    // values from before it.
    if (loading) {
        muwStuckCounter = 0;
        mbStatusBarRequest = false;
    }
    // The human's part comes last in the stream, after everything the NPC adds.
    return VLElementActorHuman::Serialize(file);
}
