// The soldier brain's record in an NPC's save record.
#include "orrinvale/ai/VLAIStatics.h"
#include "orrinvale/ai/VLAIStreams.h"
#include "orrinvale/ai/VLElementActorSoldier.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/humans/VLElementActorPC.h"
#include "orrinvale/levelmap/VLFastFindGrid.h"
#include "orrinvale/levelmap/VLLineJump.h"
#include "orrinvale/soldiers/VLArtificialMalignity.h"

namespace {

// Streams above these versions carry the fields so marked.
constexpr uint32_t kPatrolStimulusVersion = 37;
constexpr uint32_t kRecordWordVersion = 25;
constexpr uint32_t kSavedObjectsVersion = 21;
constexpr uint32_t kViewReactionVersion = 19;
constexpr uint32_t kFleeingViewVersion = 17;
constexpr uint32_t kSeenObjectsVersion = 10;
constexpr uint32_t kSwordStrikesVersion = 4;

// The number of no seek point; of no archery zone or shooting point.
constexpr uint32_t kNoSeekPoint = 6666;
// Since 666 stands for none, a zone's number must differ from it to be told apart.
constexpr uint16_t kNoArchery = 666;

bool Fatal(int32_t line) { return VLAIStreams::Fatal(VLArtificialMalignity::kSource, line); }

// The slot is taken by reference because a load replaces the pointer; the template lets one helper
// serve pointers to different classes.
template <typename T>
bool Reference(VLSaveFields& fields, T*& slot) {
    return VLAIStreams::Element(fields, slot) || Fatal(__LINE__);
}

// The 16-bit list: a u32 count and the values; reading replaces the list.
bool WordList(VLSaveFields& fields, KXList<uint16_t>& list) {
    uint32_t count = static_cast<uint32_t>(list.GetSize());
    if (!fields.Value(count)) return false;
    if (!fields.IsLoading()) {
        for (int32_t i = 0; i < list.GetSize(); ++i) {
            if (!fields.Value(list[i])) return false;
        }
        return true;
    }
    list.Destroy();
    for (uint32_t i = 0; i < count; ++i) {
        uint16_t value = 0;
        if (!fields.Value(value)) return false;
        list.InsertLast(value);
    }
    return true;
}

}  // namespace

// Saves and loads with the same statements: the direction is held by fields, and a call either
// writes its value or fills it. The order of calls is thus the record's layout, and moving one
// makes existing records unreadable. A new field needs a version test of its own. The first
// failure returns at once, which on a load leaves the brain partly read.
bool VLArtificialMalignity::SerializeExactlyThisAI(KXFile& file) {
    VLSaveFields fields(file, kSource);
    const bool loading = fields.IsLoading();
    const uint32_t version = file.GetStreamVersion();
    VLAIStatics& level = Statics();
    const auto position = [this, &file](VLposition& place) { return SerializePosition(place, file) || Fatal(__LINE__); };

    if (!fields.Tag("VLArtificialMalignity")) return false;
    if (loading) {
        // The bodies he saw are the played world's, which a load leaves; the body he examines (read
        // with the brain's part) is claimed again as he claimed it.
        mlistBodiesAlreadySeen.Destroy();
        if (mpBodyBeingExamined != nullptr) mpBodyBeingExamined->mpClaimingSoldier = &Soldier();
    }
    // The comparison is strict: a stream of version 37 has no patrol stimulus, one of 38 does.
    // When a field is skipped on a load, the member keeps the value it had.
    if (version > kPatrolStimulusVersion && !mLastPatrolStimulus.Serialize(file)) return false;
    if (version > kRecordWordVersion && !fields.Value(mulRecordWord)) return false;
    if (version > kSavedObjectsVersion && !SerializeListOfPointersToObjects(mlistSavedObjects, file)) return Fatal(__LINE__);
    if (version > kViewReactionVersion && !fields.Value(mulLastViewReactionFrame)) return false;
    if (version > kFleeingViewVersion && !fields.Value(muwFleeingViewCounter)) return false;
    if (version > kSeenObjectsVersion && !SerializeListOfPointersToObjects(mlistSeenObjects, file)) return Fatal(__LINE__);
    if (!fields.Value(muwViewMemoryValue) || !position(mSwordFightPosition) || !Reference(fields, mpLastSeenAdversary) ||
        !fields.Value(mubFlagByte) || !Reference(fields, mpBeggarUnderIdentification) ||
        !fields.Bool(mbViewMemoryWord)) {
        return false;
    }

    // The missing soldier's search places (owned).
    uint32_t count = static_cast<uint32_t>(mlistWendleSearchPositions.GetSize());
    if (!fields.Value(count)) return false;
    if (loading) {
        mlistWendleSearchPositions.Destroy();
        for (uint32_t i = 0; i < count; ++i) {
            VLposition place;
            if (!position(place)) return false;
            // Each place needs an allocation of its own, since the list keeps pointers and the
            // local is gone after this turn of the loop.
            mlistWendleSearchPositions.InsertLast(new VLposition(place));
        }
    } else {
        for (int32_t i = 0; i < mlistWendleSearchPositions.GetSize(); ++i) {
            if (!position(*mlistWendleSearchPositions[i])) return false;
        }
    }

    if (!fields.Value(muwCurrentTaskPriority) || !fields.Value(muwBaseTaskPriority) ||
        !fields.Value(muwNewTaskPriority) || !fields.Value(mubFriendCheckByte) || !fields.Value(muwFriendCheckValue)) {
        return false;
    }
    if (!SerializeListOfPointersToActorsNPC(mlistFriendsToCheck, file) ||
        !SerializeListOfPointersToHumans(mlistBodiesToExamine, file) ||
        !SerializeListOfPointersToHumans(mlistSeekWalkHumans, file)) {
        return Fatal(__LINE__);
    }
    if (!fields.Bool(mbTrueAfterConstruction) || !fields.Value(maubLifePointsAtStart[0]) ||
        !fields.Value(maubLifePointsAtStart[1])) {
        return false;
    }
    if (!SerializeListOfPointersToHumans(mlistThem, file)) return Fatal(__LINE__);
    if (!fields.Value(mwLevelStartValue) || !fields.Bool(mbCombatPositionSwitch) || !fields.Bool(mbAmbushStatusesCleared)) {
        return false;
    }

    // One status a level's ambush point.
    count = static_cast<uint32_t>(level.marrayAmbushPoints.GetSize());
    if (!fields.Value(count)) return false;
    if (loading) {
        // The statuses are matched to the points by order alone, so a record with another number
        // of points cannot be used, and the load stops before the old statuses are destroyed.
        if (count != static_cast<uint32_t>(level.marrayAmbushPoints.GetSize())) return Fatal(__LINE__);
        marrayAmbushPointStatuses.Destroy();
        for (uint32_t i = 0; i < count; ++i) {
            VLambushPointStatus status = AMBUSH_OUTSIDE;
            if (!fields.Value(status)) return false;
            marrayAmbushPointStatuses.InsertLast(status);
        }
    } else {
        for (int32_t i = 0; i < level.marrayAmbushPoints.GetSize(); ++i) {
            // The count written is the level's, so a soldier with fewer statuses is padded: with 3
            // statuses and 5 points, points 3 and 4 go out as AMBUSH_OUTSIDE.
            VLambushPointStatus status = i < marrayAmbushPointStatuses.GetSize() ? marrayAmbushPointStatuses[i] : AMBUSH_OUTSIDE;
            if (!fields.Value(status)) return false;
        }
    }

    // The seek points: the level's by their place, the soldier's own as 1111 and 2222, resolved
    // once the soldier's own are read.
    const int32_t seekPoints = level.marraySeekPoints.GetSize();
    // Null has to be tested first: an empty private slot is null too, and a missing point would
    // otherwise be numbered 1111. The soldier's own points are told by address. Other points give
    // muwIndex, which must equal their place in the level's array, because a load uses it as the
    // index there.
    const auto number = [this](const VLSeekPoint* point) {
        if (point == nullptr) return kNoSeekPoint;
        if (point == mapPrivateSeekPoints[0]) return kFirstPrivateSeekPoint;
        if (point == mapPrivateSeekPoints[1]) return kSecondPrivateSeekPoint;
        return uint32_t(point->muwIndex);
    };
    bool first = false;
    bool second = false;
    if (!loading) {
        // Null entries go before the count is taken, so none is written as 6666. Running from the
        // back keeps the indices still to be visited valid after a deletion. Saving therefore
        // changes the live list.
        for (int32_t i = mlistSeekPointsToVisit.GetSize() - 1; i >= 0; --i) {
            if (mlistSeekPointsToVisit[i] == nullptr) mlistSeekPointsToVisit.Delete(i);
        }
    }
    count = static_cast<uint32_t>(mlistSeekPointsToVisit.GetSize());
    if (!fields.Value(count)) return false;
    if (loading) mlistSeekPointsToVisit.Destroy();
    for (uint32_t i = 0; i < count; ++i) {
        // A load has just emptied the list, so looking up entry i would run past its end; the 0 is
        // overwritten by the number read.
        uint32_t value = loading ? 0 : number(mlistSeekPointsToVisit[static_cast<int32_t>(i)]);
        if (!fields.Value(value)) return false;
        if (!loading) continue;
        // The own points are read further down, so here only their presence is remembered. A
        // number outside the level's array is skipped.
        if (value == kFirstPrivateSeekPoint) {
            first = true;
        } else if (value == kSecondPrivateSeekPoint) {
            second = true;
        } else if (value < static_cast<uint32_t>(seekPoints)) {
            mlistSeekPointsToVisit.InsertLast(level.marraySeekPoints[static_cast<int32_t>(value)]);
        }
    }
    uint32_t current = number(mpCurrentSeekPoint);
    // On a load only the number is read here; it becomes a pointer after the own points have been
    // replaced, for it may name one of them.
    if (!fields.Value(current)) return false;
    // The directions are in the record twice, here and after the search centre. WordList replaces
    // the list, so on a load the second copy stands, yet this one must still be read to stay in
    // step.
    if (!WordList(fields, mlistDirectionsToLook)) return false;
    for (int32_t k = 0; k < 2; ++k) {
        VLSeekPoint*& own = mapPrivateSeekPoints[k];
        bool present = own != nullptr;
        if (!fields.Bool(present)) return false;
        if (loading) {
            // The old point goes even when the record has none, and the slot is then null.
            // Pointers to it must not be used after this, which is why the list was emptied before
            // and gets its own points only below.
            delete own;
            own = present ? new VLSeekPoint() : nullptr;
        }
        if (present && !own->SerializeAllData(file)) return Fatal(__LINE__);
        // Set after the data is read, so the reserved number holds whatever the record contained.
        if (loading && present) own->muwIndex = static_cast<uint16_t>(k == 0 ? kFirstPrivateSeekPoint : kSecondPrivateSeekPoint);
    }
    if (loading) {
        // Own points come to the front, the second ahead of the first: the numbers 5, 1111, 7,
        // 2222 load as 2222, 1111, 5, 7. One marked in the list but absent from the record is left
        // out.
        if (first && mapPrivateSeekPoints[0] != nullptr) mlistSeekPointsToVisit.InsertFirst(mapPrivateSeekPoints[0]);
        if (second && mapPrivateSeekPoints[1] != nullptr) mlistSeekPointsToVisit.InsertFirst(mapPrivateSeekPoints[1]);
        if (current == kNoSeekPoint) {
            mpCurrentSeekPoint = nullptr;
        } else if (current == kFirstPrivateSeekPoint) {
            mpCurrentSeekPoint = mapPrivateSeekPoints[0];
        } else if (current == kSecondPrivateSeekPoint) {
            mpCurrentSeekPoint = mapPrivateSeekPoints[1];
        } else if (current < static_cast<uint32_t>(seekPoints)) {
            mpCurrentSeekPoint = level.marraySeekPoints[static_cast<int32_t>(current)];
        } else {
            // A current number that is neither reserved nor a level point's index stops the load,
            // whereas the list above merely skips one.
            return Fatal(__LINE__);
        }
    }
    if (!position(mSearchCentre) || !WordList(fields, mlistDirectionsToLook)) return false;

    count = static_cast<uint32_t>(mlistSeekWalkPositions.GetSize());
    if (!fields.Value(count)) return false;
    if (loading) {
        mlistSeekWalkPositions.Destroy();
        for (uint32_t i = 0; i < count; ++i) {
            VLposition place;
            if (!position(place)) return false;
            mlistSeekWalkPositions.InsertLast(place);
        }
    } else {
        for (int32_t i = 0; i < mlistSeekWalkPositions.GetSize(); ++i) {
            if (!position(mlistSeekWalkPositions[i])) return false;
        }
    }

    // The seek flags go twice; the second copy is the one read.
    if (!fields.Value(muwSeekFlags) || !fields.Value(mulBattleWord) || !fields.Bool(mbForcedDecisionFlag) ||
        !fields.Value(muwFriendCheckCounter) || !fields.Bool(mbSearchFlag) || !fields.Bool(mbWendleSearchFlag) ||
        !fields.Value(mulWendleSearchWord) || !fields.Value(muwSeekFlags) || !fields.Value(muwReserveRank)) {
        return false;
    }
    if (!Reference(fields, mpLeftCombatNeighbour) || !Reference(fields, mpRightCombatNeighbour)) return false;
    if (!fields.Bool(mbAttentiveStance) || !fields.Bool(mbAttentiveMode) || !fields.Bool(mbForcedAttentiveMode) ||
        !Reference(fields, mpGuardedPC) || !fields.Bool(mbMissionFlag) || !fields.Bool(mbCombatTrainer) ||
        !position(mAlertPosition) || !fields.Value(muwMeetingDirection) || !fields.Bool(mbPlaceAssigned) ||
        !position(mOfficerPosition) || !fields.Value(mulSavedState) || !fields.Value(mulSavedSubstate) ||
        !fields.Bool(mbSummoned) || !fields.Value(muwInstructionCount) || !fields.Value(muwLootValue)) {
        return false;
    }
    if (!SerializeListOfPointersToObjects(mlistSeenMoney, file) ||
        !SerializeListOfPointersToActorsNPC(mlistMoneyFightEnemies, file) ||
        !SerializeListOfPointersToActorsNPC(mlistMoneyFightVictims, file)) {
        return Fatal(__LINE__);
    }
    if (!Reference(fields, mpArcherBehindMe) || !Reference(fields, mpShieldBearerBeforeMe)) return false;
    if (!SerializeListOfPointersToHumans(mlistUnreadHumans, file)) return Fatal(__LINE__);

    // The line he fights across.
    VLEngine* engine = VLEngine::mpEngine;
    if (engine == nullptr) return fields.Fail();
    // The grid works on the base type, so the member goes through a local. On a load the cast
    // brings it back, giving null if the line is not a VLLineJump.
    VLLine* line = mpSwordFightLine;
    if (!engine->mFastFindGrid.SerializeLinePointer(file, line)) return Fatal(__LINE__);
    if (loading) mpSwordFightLine = dynamic_cast<VLLineJump*>(line);
    if (!fields.Value(muwPlaceInPhalanx) || !fields.Bool(mbPhalanxFlag) || !fields.Bool(mbAlertPathTaken)) return false;

    // Archery: the shooting point as its zone's place and its place in the zone, 666 alone for
    // none; the zone as its place, 666 for none.
    const KXArrayAutoDelete<VLSectorArchery*>& sectors = level.marrayArcherySectors;
    uint16_t pointSector = kNoArchery;
    uint16_t pointIndex = kNoArchery;
    uint16_t sectorIndex = kNoArchery;
    if (!loading) {
        if (mpMyShootingPoint != nullptr) {
            for (int32_t s = 0; s < sectors.GetSize() && pointSector == kNoArchery; ++s) {
                const int32_t found = sectors[s]->marrayPoints.Find(mpMyShootingPoint, true);
                if (found >= 0) {
                    pointSector = static_cast<uint16_t>(s);
                    pointIndex = static_cast<uint16_t>(found);
                }
            }
            // A point found in no zone has no number, so the save fails rather than record that
            // there is none.
            if (pointSector == kNoArchery) return false;
        }
        if (mpMyArcherySector != nullptr) {
            const int32_t found = sectors.Find(mpMyArcherySector, true);
            if (found < 0) return false;
            sectorIndex = static_cast<uint16_t>(found);
        }
    }
    if (!fields.Value(pointSector)) return false;
    // The zone number goes first and tells whether a point index follows. With 666 neither a save
    // nor a load touches the index, so both stay in step.
    if (pointSector != kNoArchery && !fields.Value(pointIndex)) return false;
    if (!fields.Value(sectorIndex)) return false;
    if (loading) {
        mpMyShootingPoint = nullptr;
        if (pointSector != kNoArchery) {
            // The zone is checked first, since the second test already indexes with it. In a zone
            // of 4 points, index 3 is the last accepted.
            if (pointSector >= sectors.GetSize() || pointIndex >= sectors[pointSector]->marrayPoints.GetSize()) {
                return Fatal(__LINE__);
            }
            mpMyShootingPoint = sectors[pointSector]->marrayPoints[pointIndex];
        }
        mpMyArcherySector = nullptr;
        if (sectorIndex != kNoArchery) {
            if (sectorIndex >= sectors.GetSize()) return Fatal(__LINE__);
            mpMyArcherySector = sectors[sectorIndex];
        }
    }
    if (!fields.Value(muwArcherySectorIndex) || !fields.Value(muwArcheryPathIndex) ||
        !fields.Value(mubArcheryPathDirection) || !fields.Bool(mbViewMemoryFlag) || !fields.Value(muwArcheryTargetHeight)) {
        return false;
    }
    // The array has a fixed size, so no count is stored. On a load from version 4 or older the
    // strikes keep what they held.
    if (version > kSwordStrikesVersion) {
        for (uint32_t& strike : maulBadSwordStrikes) {
            if (!fields.Value(strike)) return false;
        }
    }
    return true;
}
