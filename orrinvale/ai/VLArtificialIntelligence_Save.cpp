// The brain's part of an NPC's save record, its forms of element references, positions and lists,
// the reconnaissance report's record, and the detectable objects given back after a knock-out.
#include "orrinvale/ai/VLAIStatics.h"
#include "orrinvale/ai/VLAICommon.h"
#include "orrinvale/ai/VLAIStreams.h"
#include "orrinvale/ai/VLArtificialIntelligence.h"
#include "orrinvale/ai/VLElementActorNPC.h"
#include "orrinvale/elements/VLElementObject.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/pathfinding/VLWaypoint.h"
#include "zozorev/core/KXError.h"

namespace {

// Streams above these versions carry the last GoTo, the script's forbidden remarks, the remark
// flags and the log.
constexpr uint32_t kLastGoToVersion = 37;
constexpr uint32_t kScriptRemarksVersion = 32;
constexpr uint32_t kRemarkFlagsVersion = 13;
constexpr uint32_t kLogVersion = 11;

// Element codes: the low four bits of a human's, the low two of an object's.
constexpr uint32_t kHumanCode = 4;
constexpr uint32_t kObjectCode = 3;
// The object types that RestoreDetectableObjects files again.
constexpr uint32_t kAle = 3;

// It returns a bool so that a failed step can be reported and its result handed on in a single
// expression.
bool Fatal(int32_t line) { return VLAIStreams::Fatal(VLArtificialIntelligence::kSource, line); }

// A brain-form element, fatal when it cannot be resolved.
template <typename T>
bool ElementReference(VLSaveFields& fields, T*& slot) {
    return VLAIStreams::Element(fields, slot) || Fatal(__LINE__);
}
// Some references are stored in the engine's form and others in the brain's. A field must keep the
// form it was written in, or the stream can no longer be read back.
template <typename T>
bool EngineReference(VLSaveFields& fields, T*& slot) {
    return VLAIStreams::EngineElement(fields, slot) || Fatal(__LINE__);
}

// A list record: the tag, the count, then each element in the brain form. `keep` decides on an
// element read: 1 append it, 0 skip it, -1 skip it and answer false once the whole list is read.
template <typename T, typename Keep>
bool PointerList(KXList<T*>& list, KXFile& file, const char* tag, Keep keep) {
    VLSaveFields fields(file, VLArtificialIntelligence::kSource);
    uint32_t count = static_cast<uint32_t>(list.GetSize());
    if (!fields.Tag(tag) || !fields.Value(count)) return false;
    // Saving does not consult `keep`: the count is already written, so every element has to follow
    // it. The pointer is copied into a VLElement* because the stream helper works on that type.
    if (!fields.IsLoading()) {
        for (int32_t i = 0; i < list.GetSize(); ++i) {
            VLElement* element = list[i];
            if (!VLAIStreams::Element(fields, element)) return Fatal(__LINE__);
        }
        return true;
    }
    // The list is emptied only once the count has been read, so a failure before this point leaves
    // it as it was.
    list.Destroy();
    bool complete = true;
    for (uint32_t i = 0; i < count; ++i) {
        VLElement* element = nullptr;
        if (!VLAIStreams::Element(fields, element)) return Fatal(__LINE__);
        const int verdict = keep(element);
        if (verdict > 0) {
            // The cast gives null for an element of another type, and that null would be inserted.
            // A `keep` that wants none must make the same test before it answers 1.
            list.InsertLast(dynamic_cast<T*>(element));
        } else if (verdict < 0) {
            // Reading goes on after a rejected element, since the elements still to come must be
            // consumed for the stream to stay in step.
            complete = false;
        }
    }
    return complete;
}

// A u32 count, then each entry through `each`.
template <typename T, typename Each>
bool CountedList(VLSaveFields& fields, KXList<T>& list, Each each) {
    // The same `each` serves both ways: on saving it gets the list's own entry, on loading a fresh
    // value that is appended only once it has been read. A failure midway leaves the entries read
    // so far in the list.
    uint32_t count = static_cast<uint32_t>(list.GetSize());
    if (!fields.Value(count)) return false;
    if (!fields.IsLoading()) {
        for (int32_t i = 0; i < list.GetSize(); ++i) {
            if (!each(list[i])) return false;
        }
        return true;
    }
    list.Destroy();
    for (uint32_t i = 0; i < count; ++i) {
        T value{};
        if (!each(value)) return false;
        list.InsertLast(value);
    }
    return true;
}

}  // namespace

// The forms -------------------------------------------------------------------------------------------

bool VLArtificialIntelligence::SerializePointerToElement(VLElement** element, KXFile& file) {
    // A reference that cannot be resolved just answers false here, without the fatal report of
    // ElementReference; the caller decides. The outer pointer is dereferenced at once and must not
    // be null.
    VLSaveFields fields(file, kSource);
    return VLAIStreams::Element(fields, *element);
}

// A null entry is dropped without complaint, but an element that is not an NPC makes the whole
// list answer false, which SerializeThisAI treats as fatal.
bool VLArtificialIntelligence::SerializeListOfPointersToActorsNPC(KXList<VLElementActorNPC*>& list, KXFile& file) {
    return PointerList(list, file, "ListOfPointerToActorsNPC", [](VLElement* element) {
        if (element == nullptr) return 0;
        return element->IsNPC() && dynamic_cast<VLElementActorNPC*>(element) != nullptr ? 1 : -1;
    });
}

// Every entry is kept, so the loaded list is as long as the stored count. An entry that is null or
// no human stays in it as null.
bool VLArtificialIntelligence::SerializeListOfPointersToHumans(KXList<VLElementActorHuman*>& list, KXFile& file) {
    return PointerList(list, file, "ListOfPointerToHumans", [](VLElement*) { return 1; });
}

// More lenient than the NPC list: a null or an element that is no object is left out, and the list
// still counts as complete. It can therefore come back shorter than it was saved.
bool VLArtificialIntelligence::SerializeListOfPointersToObjects(KXList<VLElementObject*>& list, KXFile& file) {
    return PointerList(list, file, "ListOfPointerToObjects", [](VLElement* element) {
        return element != nullptr && element->IsObject() &&
                       dynamic_cast<VLElementObject*>(element) != nullptr
                   ? 1
                   : 0;
    });
}

// The sector goes through its own stream form, as a pointer cannot be stored. The report below
// lays its position out differently and so cannot use this function.
bool VLArtificialIntelligence::SerializePosition(VLposition& position, KXFile& file) {
    VLSaveFields fields(file, kSource);
    return fields.Tag("VLArtificialIntelligencePosition") && fields.Value(position.mfX) && fields.Value(position.mfY) &&
           fields.Value(position.muwLayer) && VLAIStreams::Sector(fields, position.mpSector);
}

// The report ------------------------------------------------------------------------------------------

bool VLReconnaissanceReport::Serialize(KXFile& file) {
    VLSaveFields fields(file, "VLReconnaissanceReport");
    // The sector slot and the two bytes after the layer carry nothing: zero.
    uint32_t sectorSlot = 0;
    uint16_t padding = 0;
    // The order is x, y, the empty sector slot, the layer, the padding. On loading, the two
    // fillers are read and thrown away, since skipping them would shift everything after them.
    if (!fields.Tag("VLReconnaissanceReport") || !fields.Value(mReportType) || !fields.Value(mPosition.mfX) ||
        !fields.Value(mPosition.mfY) || !fields.Value(sectorSlot) || !fields.Value(mPosition.muwLayer) ||
        !fields.Value(padding)) {
        return false;
    }
    // The real sector follows the position block here, in its own form, and not in the slot passed
    // above.
    if (!VLAIStreams::Sector(fields, mPosition.mpSector)) return Fatal(__LINE__);
    uint32_t count = static_cast<uint32_t>(mlistReportedHumans.GetSize());
    if (!fields.Value(count)) return false;
    if (fields.IsLoading()) {
        mlistReportedHumans.Destroy();
        for (uint32_t i = 0; i < count; ++i) {
            VLElementActorHuman* human = nullptr;
            if (!EngineReference(fields, human)) return false;
            mlistReportedHumans.InsertLast(human);
        }
    } else {
        for (int32_t i = 0; i < mlistReportedHumans.GetSize(); ++i) {
            // The list's own slot is handed over, whereas the loading branch reads into a local
            // pointer and then appends it. Both use the engine's form, so the entries match.
            if (!EngineReference(fields, mlistReportedHumans[i])) return false;
        }
    }
    return EngineReference(fields, mpMissingSoldier) && fields.Bool(mbMissingSoldierFound);
}

// The per-NPC stream ---------------------------------------------------------------------------------

bool VLArtificialIntelligence::SerializeThisAI(KXFile& file) {
    // One pass serves saving and loading, so the order of the calls is the format: a field moved,
    // added or dropped breaks existing streams unless a version test guards it. The owner should
    // be set beforehand, as the civilian check asks him. A failure returns at once and leaves the
    // brain partly read.
    VLSaveFields fields(file, kSource);
    const bool loading = fields.IsLoading();
    const uint32_t version = file.GetStreamVersion();
    if (!fields.Tag("VLArtificialIntelligenceLocalAI")) return false;

    // The tests are strict: a stream of version 37 has no last GoTo, one of version 38 has.
    if (version > kLastGoToVersion) {
        if (!SerializePosition(mLastGoToTarget, file) || !fields.Value(muwLastGoToFlags) || !fields.Value(muwIdleChecks)) {
            return false;
        }
    } else if (loading) {
        // Only the sector is reset for such a stream; the coordinates, the layer, the flags and
        // the idle checks keep the values they had.
        mLastGoToTarget.mpSector = nullptr;
    }
    if (version > kScriptRemarksVersion &&
        !CountedList(fields, mlistScriptForbiddenRemarks, [&fields](VLremark& remark) { return fields.Value(remark); })) {
        return false;
    }
    // The flags stand far ahead of the remark they belong to. They wait in the member until the
    // end of this function, where they choose the event to send.
    if (version > kRemarkFlagsVersion && !fields.Value(muwCurrentRemarkFlags)) return false;
    if (version > kLogVersion) {
        // The log keeps each line's type alone.
        uint32_t count = static_cast<uint32_t>(mLog.GetSize());
        if (!fields.Value(count)) return false;
        if (loading) mLog.Clear();
        for (uint32_t i = 0; i < count; ++i) {
            // On loading each line starts from a default one and gets its type from the stream;
            // what else a line holds is not restored.
            VLlogLine line = loading ? VLlogLine{} : mLog[static_cast<int32_t>(i)];
            if (!fields.Value(line.meType)) return false;
            if (loading) mLog.Add(line);
        }
    }

    // The owner is the NPC that holds the brain; what is read is not taken.
    VLElementActorNPC* owner = mpBrainOwner;
    if (!ElementReference(fields, owner)) return false;
    // The stimulus list, the path and the references have forms of their own; these are plain
    // values that go straight into the members, so a later failure does not undo them.
    if (!fields.Value(mState) || !fields.Value(mStateBeforeThink) || !fields.Value(mSubstate) || !fields.Value(mAlert) ||
        !fields.Value(mTimerSubstate) || !fields.Value(mulReactionWord) || !fields.Value(mubBloodAlcohol) ||
        !fields.Value(mulInitialAction) || !fields.Value(mubCheckTicks) || !fields.Bool(mbSpareFlagA) ||
        !fields.Bool(mbGoingNear) || !fields.Bool(mbGoingNearFlag) || !fields.Value(muwApproachDistance)) {
        return false;
    }
    if (!mPath.SerializeStatus(file)) return Fatal(__LINE__);
    if (!fields.Bool(mbOnRoute)) return false;
    // The macro offset is in the stream only for an NPC on a route. The flag read just before
    // therefore decides the layout and must come first.
    if (mbOnRoute && !fields.Value(muwMacroCommand)) return false;
    if (!fields.Value(mswMacroBytesLeft) || !fields.Bool(mbInMacro)) return false;
    // A running macro's offset lies within the current waypoint's bytes. Once a macro has ended the
    // route walks on to waypoints of other bytes (or none) and the offset it left is not read again.
    if (loading && mbOnRoute) {
        // The path's status was restored above, so its current waypoint can be consulted now. A
        // route without waypoints, or an index past their end, is fatal. An offset equal to the
        // number of command bytes is accepted as the end of the macro: with 12 bytes, 12 passes
        // and 13 does not.
        const VLPath::Waypoints* waypoints = mPath.GetWaypoints();
        const int32_t current = mPath.GetCurrentWaypointIndex();
        if (waypoints == nullptr || current >= waypoints->GetSize() ||
            (mbInMacro && muwMacroCommand > (*waypoints)[current]->mpucCommands.size())) {
            return Fatal(__LINE__);
        }
    }

    if (!ElementReference(fields, mpPrimaryTarget) || !ElementReference(fields, mpElementOfInterest) ||
        !ElementReference(fields, mpBodyBeingExamined) || !ElementReference(fields, mpObjectOfInterest) ||
        !ElementReference(fields, mpContact) || !ElementReference(fields, mpLastStimulusElement)) {
        return false;
    }
    if (!fields.Bool(mbTimer) || !fields.Value(mulTimerEnd) || !fields.Bool(mbMacroTimer) ||
        !fields.Value(mulMacroTimerEnd) || !fields.Value(muwMacroStepMark) || !fields.Value(muwCheckCounter)) {
        return false;
    }
    // The spare words still have their place in the stream and must be carried along, or every
    // later field would be read from the wrong spot.
    for (uint32_t& spare : maulSpare) {
        if (!fields.Value(spare)) return false;
    }
    for (uint16_t& spare : mauwSpare) {
        if (!fields.Value(spare)) return false;
    }
    if (!fields.Bool(mbCallerIsHimself) || !ElementReference(fields, mpCaller)) return false;
    if (!SerializePosition(mEventPosition, file) || !SerializePosition(mReportPosition, file)) return false;
    if (!fields.Bool(mbPanicRunAway) || !fields.Point(mPanicSource) || !fields.Value(mubPanicRuns) ||
        !fields.Bool(mbPanicFromPoint)) {
        return false;
    }
    if (!SerializeListOfPointersToHumans(mlistNearbyFighters, file) ||
        !SerializeListOfPointersToActorsNPC(mlistCalledSoldiers, file) ||
        !SerializeListOfPointersToActorsNPC(mlistSecondSoldiers, file)) {
        return Fatal(__LINE__);
    }
    if (!fields.Bool(mbPendingCouldntReach) || !fields.Bool(mbPendingReachPoint) || !fields.Bool(mbPendingDone) ||
        !fields.Bool(mbPostInPosture8) || !fields.Bool(mbPostInPosture24) || !fields.Value(mubSpare) ||
        !fields.Bool(mbAlarmGiven) || !fields.Bool(mbInhabitant) || !fields.Value(mubLockBits) ||
        !fields.Bool(mbWasVeryBusy)) {
        return false;
    }
    // A bad stimulus is reported inside the callback, so a false answer is only passed on here.
    if (!CountedList(fields, mlistStimuli, [&file](VLStimulus& stimulus) { return stimulus.Serialize(file) || Fatal(__LINE__); })) {
        return false;
    }
    if (!fields.Bool(mbScriptLock) || !fields.Bool(mbQueueWhileScriptLocked) || !fields.Value(muwIndexInHouse) ||
        !fields.Value(mulInitOneAIFrame) || !fields.Value(mulSpare)) {
        return false;
    }
    if (!VLAIStreams::Gate(fields, mpDestinationDoor)) return Fatal(__LINE__);
    if (!SerializeListOfPointersToObjects(mlistObjectsPutAside, file)) return Fatal(__LINE__);
    if (!EngineReference(fields, mpObjectBeingFetched) || !EngineReference(fields, mpCheckpointWendle) ||
        !EngineReference(fields, mpSyncWendle)) {
        return false;
    }
    if (!fields.Bool(mbHalt) || !fields.Bool(mbMacroStarted)) return false;
    if (!SerializeListOfPointersToActorsNPC(mlistSyncWaiters, file)) return Fatal(__LINE__);

    // A civilian never walks with the soldiers' walking bits.
    const bool civilian = mpBrainOwner != nullptr && mpBrainOwner->IsCivilian();
    // The value goes through a local copy. On saving, the forbidden bits are removed from what is
    // written, while the brain's own flags stay untouched.
    uint16_t walkingFlags = muwPathWalkingFlags;
    if (!loading && civilian && (walkingFlags & ~GoCivilianMask) != 0) {
        KXError(false, kSource, __LINE__, "Bad walking flags for civilians written!");
        walkingFlags &= GoCivilianMask;
    }
    if (!fields.Value(walkingFlags)) return false;
    if (loading) {
        // The same check is made on loading, because a stream may hold such bits already. Only the
        // bits outside the mask are dropped, and the member is set after that.
        if (civilian && (walkingFlags & ~GoCivilianMask) != 0) {
            KXError(false, kSource, __LINE__, "Bad walking flags for civilians read!");
            walkingFlags &= GoCivilianMask;
        }
        muwPathWalkingFlags = walkingFlags;
    }

    uint8_t padding = 0;
    // On loading the saved remark is read into this local and never becomes the current one; it
    // only tells the end of the function whether a remark was cut off.
    VLremark remark = mCurrentRemark;
    if (!fields.Bool(mbSpareFlagB) || !fields.Value(remark) || !fields.Value(mubMacroRand) || !fields.Value(padding) ||
        !fields.Bool(mbMacroRandForecast) || !fields.Value(mEmoticon) || !fields.Value(mulTransientEmoticonEnd) ||
        !fields.Bool(mbTransientEmoticon)) {
        return false;
    }
    if (!mReconnaissanceReport.Serialize(file)) return Fatal(__LINE__);
    // mbMoneyFight also decides in RestoreDetectableObjects whether coins are filed again.
    if (!fields.Bool(mbMoneyFight) || !fields.Bool(mbSeenAnimation) || !EngineReference(fields, mpPatrolChief)) {
        return false;
    }
    if (!SerializeListOfPointersToActorsNPC(mlistPatrolFollowers, file) ||
        !SerializeListOfPointersToActorsNPC(mlistPatrolWaitedFor, file) ||
        !SerializeListOfPointersToActorsNPC(mlistSubordinates, file)) {
        return Fatal(__LINE__);
    }
    if (!fields.Bool(mbPatrolStopped) || !fields.Value(muwInstructedPatrolDirection)) return false;

    // This part has to be read before the talk event below is sent, since Think may rely on
    // anything in the brain.
    if (!SerializeExactlyThisAI(file)) return false;

    // A remark under way when the game was saved is over: the NPC loads silent and its brain,
    // whole again, hears the remark end.
    if (loading) {
        mCurrentRemark = REMARK_NONE;
        if (remark != REMARK_NONE) {
            // The flags are copied and cleared before the event goes out. Think runs inside that
            // call, and clearing them afterwards would wipe the flags of a remark begun there. A
            // remark saved with RemarkMyTalk2, for example, makes the brain think about
            // EVENT_MYTALK_2 during loading.
            const uint16_t flags = muwCurrentRemarkFlags;
            muwCurrentRemarkFlags = 0;
            InformAIOnFinishedRemark(flags);
        }
    }
    return true;
}

// Detectable objects -----------------------------------------------------------------------------------

void VLArtificialIntelligence::RestoreDetectableObjects() {
    // The objects are found again by walking all the engine's elements, without regard to distance
    // or sight. Without an engine or an owner nothing happens.
    VLEngine* engine = VLEngine::mpEngine;
    VLElementActorNPC* owner = mpBrainOwner;
    if (engine == nullptr || owner == nullptr) return;
    for (int32_t i = 0; i < engine->marrayElements.GetSize(); ++i) {
        VLElement* element = engine->marrayElements[i];
        // Array slots may be empty, and inactive objects are passed over, so they do not come back
        // as detectable.
        if (element == nullptr || !element->IsObject() || !element->mbActive) continue;
        const auto* object = dynamic_cast<const VLElementObject*>(element);
        if (object == nullptr) continue;
        const uint32_t type = static_cast<uint32_t>(object->mObjectType);
        // Ale passes in any case, coins only while mbMoneyFight is off, and every other type is
        // skipped.
        if (type != kAle && (type != VLobjectTypes::kCoin || mbMoneyFight)) continue;
        // The search first keeps an object the NPC still knows from being filed twice, so calling
        // this again adds nothing new for it.
        if (!owner->FindDetectable(element, DETECTABLE_OBJECT)) owner->AddDetectable(element, DETECTABLE_OBJECT);
    }
}
