// Posts, routes and patrols: assigning them, building a chief's patrol from its subordinates,
// steering the followers, dissolving it.
#include "orrinvale/ai/VLArtificialIntelligence.h"
#include "orrinvale/ai/VLAICommon.h"
#include "orrinvale/ai/VLElementActorNPC.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "orrinvale/pathfinding/VLHikingGuide.h"
#include "orrinvale/pathfinding/VLWaypoint.h"
#include "zozorev/core/KXArrayAutoDelete.h"
#include "zozorev/core/KXError.h"

namespace {

// A follower within this (max-norm) of its place is left alone.
constexpr float kInPlace = 3.0f;
// The chief places its followers every this many frames.
constexpr uint32_t kPlacingPeriod = 8;
// A follower farther than this from its place, or with its place ahead, walks there; its speed
// grows with the distance, and above kRunningSpeed it runs.
constexpr float kFollowerReach = 30.0f;
constexpr float kSpeedBase = 0.3f;
constexpr float kRunningSpeed = 2.0f;
// The two flag sets differ only in bit 0x1. The walking set is joined with the follower's own path
// walking flags in CoordinatePatrol, the running set is used alone.
constexpr uint16_t kRunToPlace = 0x2401;
constexpr uint16_t kWalkToPlace = 0x2400;

}  // namespace

// Posts and routes ------------------------------------------------------------------------------------

KXArrayAutoDelete<VLWaypoint*>* VLArtificialIntelligence::PostInPosture8Path() {
    // Only the address of this empty list matters: AssignNewPatrolPath compares its argument with
    // it to tell a post in posture 8 from a real path. It has to be one static object, so that
    // each call returns the same pointer.
    static KXArrayAutoDelete<VLWaypoint*> sentinel;
    return &sentinel;
}

void VLArtificialIntelligence::PostHere() { mpBrainOwner->StoreInitialPositionParameters(); }

void VLArtificialIntelligence::ReturnToDutyNow() {
    // Under a script lock or outside the default state nothing is thought here; the new post or
    // route is merely stored. Otherwise Think runs at once, inside the caller's call.
    if (mbScriptLock || mState != AISTATE_DEFAULT) return;
    VLStimulus duty = MakeStimulus(EVENT_RETURN_TO_DUTY);
    Think(duty);
}

bool VLArtificialIntelligence::AssignNewPatrolPath(uint16_t pathIndex) {
    BreakMacro();
    // These two values are markers, not path numbers, so they are sorted out before the index is
    // checked against the guide. Both set the path up with kPostHere and differ only in the
    // posture flag.
    if (pathIndex == kPostHere || pathIndex == kPostHereInPosture8) {
        mbOnRoute = false;
        mPath.Init(kPostHere);
        PostHere();
        mbInhabitant = false;
        mbPostInPosture8 = pathIndex == kPostHereInPosture8;
        mbPostInPosture24 = false;
        ReturnToDutyNow();
        return true;
    }
    mbOnRoute = true;
    const VLHikingGuide* guide = VLHikingGuide::mpInstance;
    // A missing guide is treated like an index past the end. Valid indices run from 0 to the path
    // count minus 1.
    if (guide == nullptr || static_cast<int32_t>(pathIndex) >= guide->GetPathCount()) {
        const VLSpriteInterface& sprite = *mpBrainOwner->mpSprite;
        KXError(true, kSource, __LINE__, "Assigned illegal path on point (%f,%f) !",
                static_cast<double>(sprite.mpointMap.x), static_cast<double>(sprite.mpointMap.y));
        return false;
    }
    mPath.Init(pathIndex);
    mbPostInPosture24 = false;
    mbPostInPosture8 = false;
    ReturnToDutyNow();
    return true;
}

bool VLArtificialIntelligence::AssignNewPatrolPath(KXArrayAutoDelete<VLWaypoint*>* path) {
    BreakMacro();
    const bool inPosture8 = path == PostInPosture8Path();
    if (path == nullptr || inPosture8) {
        mbOnRoute = false;
        mPath.Init(static_cast<KXArrayAutoDelete<VLWaypoint*>*>(nullptr));
        PostHere();
        mbInhabitant = false;
        ReturnToDutyNow();
        mbPostInPosture24 = false;
        mbPostInPosture8 = inPosture8;
        return true;
    }
    mbOnRoute = true;
    mPath.Init(path);
    mbPostInPosture8 = false;
    ReturnToDutyNow();
    return true;
}

bool VLArtificialIntelligence::AssignNewPost(VLposition position, uint16_t direction) {
    BreakMacro();
    mPath.Init(static_cast<KXArrayAutoDelete<VLWaypoint*>*>(nullptr));
    mbOnRoute = false;
    mpBrainOwner->mPost = position;
    // The direction is brought into the 16 sectors, so 18 becomes 2. GoTo turns the NPC to this
    // vector when it is asked to take its post, so it is set before the return to duty below.
    mpBrainOwner->mvPostDirection.SetSector0to15(static_cast<uint8_t>(direction % 16), MapYScale);
    mbPostInPosture24 = false;
    mbInhabitant = false;
    mbPostInPosture8 = false;
    ReturnToDutyNow();
    return true;
}

// The chief's patrol ----------------------------------------------------------------------------------

void VLArtificialIntelligence::InitializePatrol() {
    // Sorts the living subordinates into those who can follow now and those still waited for; dead
    // ones land in neither list. The lists hold plain pointers: emptying them leaves the NPCs
    // alone, as the loop goes on using the same ones through mlistSubordinates.
    VLElementActorNPC& chief = *mpBrainOwner;
    mlistPatrolFollowers.Destroy();
    mlistPatrolWaitedFor.Destroy();
    if (mlistSubordinates.GetSize() == 0) return;
    for (int32_t i = 0; i < mlistSubordinates.GetSize(); ++i) {
        VLElementActorNPC* member = mlistSubordinates[i];
        const float distance = SquareDistance(member);
        member->mfSortKey = distance;
        const bool able = member->IsCivilian() || member->IsAbleToFight();
        // A follower must be detected by the chief, be in the default state and, unless a
        // civilian, be able to fight.
        if (chief.IsDetecting360Degrees(member) && member->mState == AISTATE_DEFAULT && able) {
            // Insertion by squared distance, nearest first, which needs no square root. With 100
            // and 400 in the list, 225 goes to place 1; an equal distance goes before the one
            // already there.
            int32_t place = 0;
            while (place < mlistPatrolFollowers.GetSize() && mlistPatrolFollowers[place]->mfSortKey < distance) ++place;
            mlistPatrolFollowers.Insert(member, place);
            member->mpPatrolChief = &chief;
        } else if (!member->IsDead()) {
            mlistPatrolWaitedFor.InsertLast(member);
        }
    }
    // Each pair on the sides nearest to them.
    const VLposition chiefAt = Position(&chief, true);
    // Takes places 0 and 1, then 2 and 3, and so on; with an odd number the last follower stays as
    // sorted. A swap stays within its pair, so nearer pairs remain in front of farther ones.
    for (int32_t i = 1; i < mlistPatrolFollowers.GetSize(); i += 2) {
        const KXGeoVector2D a = Position(mlistPatrolFollowers[i - 1], true) - chiefAt;
        const KXGeoVector2D b = Position(mlistPatrolFollowers[i], true) - chiefAt;
        // The sign of the cross product tells on which side of a the member b lies, seen from the
        // chief. For a = (10, 0) and b = (0, -10) it is -100, so they change places; exchanged,
        // the pair gives +100.
        if (a.x * b.y - a.y * b.x < 0.0f) {
            VLElementActorNPC* first = mlistPatrolFollowers[i - 1];
            mlistPatrolFollowers[i - 1] = mlistPatrolFollowers[i];
            mlistPatrolFollowers[i] = first;
        }
    }
}

void VLArtificialIntelligence::RefreshPatrol() {
    VLElementActorNPC& chief = *mpBrainOwner;
    // Members merely waited for are enough to go on, so that a chief with no follower at the
    // moment can still pick them up below.
    if (chief.IsVeryVeryBusy() || (mlistPatrolFollowers.GetSize() == 0 && mlistPatrolWaitedFor.GetSize() == 0)) return;
    if (mPath.GetWaypoints() == nullptr || mState != AISTATE_DEFAULT ||
        mSubstate == SUBSTATE_DEFAULT_PATROL_CHIEF_RETURN_TO_PATROL || mbPatrolStopped) {
        return;
    }
    // Recorded on every call that gets this far, before the frame test, so the path's history is
    // finer than the placing that follows.
    mPath.AddHistoryEntry(&chief);
    if (UniversalFrame() % kPlacingPeriod != 0) return;

    mlistPatrolPlaces.Destroy();
    mlistPatrolFacings.Destroy();
    mPath.ComputePatrolPositions(mlistPatrolPlaces, mlistPatrolFacings,
                                 static_cast<uint16_t>(mlistPatrolFollowers.GetSize()), &chief);
    const int32_t places = mlistPatrolPlaces.GetSize();
    // Bounded by both lists, since there may be fewer places than followers; a follower without a
    // place gets no call this time.
    for (int32_t i = 0; i < places && i < mlistPatrolFollowers.GetSize(); ++i) {
        VLElementActorNPC* follower = mlistPatrolFollowers[i];
        const VLposition& place = mlistPatrolPlaces[i];
        const KXGeoVector2D gap = place - Position(follower, true);
        // A follower in its place gets neither the call nor a new facing.
        if (gap.MaxNorm(1.0f) <= kInPlace) continue;
        VLStimulus call = MakeStimulus(CALL_PATROL_COORDINATE);
        call.mlInfoKind = VLStimulus::InfoPosition;
        call.mInfo.mPosition = place;
        follower->Think(call);
        // Comes after Think, which may change the follower's substate: one that has just set off
        // only stores the facing, one that is waiting turns to it at once.
        follower->GetInstructedPatrolDirection(mlistPatrolFacings[i]);
    }
    // The index moves on only when nobody was removed, because after a deletion the next member
    // stands at i. Those who join go to the end, whatever their distance, so the others keep their
    // places; they are placed from the next placing frame on.
    for (int32_t i = 0; i < mlistPatrolWaitedFor.GetSize();) {
        VLElementActorNPC* member = mlistPatrolWaitedFor[i];
        if (chief.IsDetecting360Degrees(member) && member->IsAbleToHelp() && member->mState == AISTATE_DEFAULT) {
            mlistPatrolWaitedFor.Delete(i);
            mlistPatrolFollowers.InsertLast(member);
            member->mpPatrolChief = &chief;
        } else {
            ++i;
        }
    }
}

void VLArtificialIntelligence::InstructPatrolDirectionToPatrolMembers(uint16_t direction) {
    for (int32_t i = 0; i < mlistPatrolFollowers.GetSize(); ++i) {
        mlistPatrolFollowers[i]->GetInstructedPatrolDirection(direction);
    }
}

void VLArtificialIntelligence::GetInstructedPatrolDirection(uint16_t direction) {
    muwInstructedPatrolDirection = direction;
    // Turning halts the NPC, so a follower on its way only remembers the direction.
    if (mSubstate == SUBSTATE_DEFAULT_PATROL_ENROUTE_WAITING) FaceTo(direction, false);
}

void VLArtificialIntelligence::TransformPatrolIDsToRealPatrol() {
    mlistPatrolFollowers.Destroy();
    mlistPatrolWaitedFor.Destroy();
    mlistSubordinates.Destroy();
    const VLEngine* engine = VLEngine::mpEngine;
    // Without an engine the count is 0, so every ID fails the test below before the engine is
    // used.
    const int32_t soldiers = engine != nullptr ? engine->marraySoldiers.GetSize() : 0;
    for (int32_t i = 0; i < mlistSubordinateIDs.GetSize(); ++i) {
        const uint16_t id = mlistSubordinateIDs[i];
        VLElementActorNPC* member =
            id < soldiers ? dynamic_cast<VLElementActorNPC*>(engine->marraySoldiers[id]) : nullptr;
        // Also reached when the array's entry is no NPC. The first bad ID ends the work: with IDs
        // 2, 5 and 900 among 40 soldiers, 2 and 5 stay in the list and later IDs are not looked
        // at.
        if (member == nullptr) {
            const VLSpriteInterface& sprite = *mpBrainOwner->mpSprite;
            KXError(true, kSource, __LINE__, "Soldier at (%f,%f) has subordinate %u of only %d soldiers !",
                    static_cast<double>(sprite.mpointMap.x), static_cast<double>(sprite.mpointMap.y),
                    static_cast<unsigned>(id), static_cast<int>(soldiers));
            return;
        }
        mlistSubordinates.InsertLast(member);
    }
}

void VLArtificialIntelligence::ClearPatrol() {
    for (int32_t i = 0; i < mlistSubordinates.GetSize(); ++i) {
        VLElementActorNPC* member = mlistSubordinates[i];
        // Cleared before the return to duty, so the member no longer counts as a follower while it
        // decides what to do; CoordinatePatrol ignores calls without a chief. Members outside the
        // default state carry on with what they are doing.
        member->mpPatrolChief = nullptr;
        if (member->mState == AISTATE_DEFAULT) member->ReturnToDuty(0);
    }
    mlistSubordinates.Destroy();
    mlistPatrolWaitedFor.Destroy();
    mlistPatrolFollowers.Destroy();
}

// The follower's answer ---------------------------------------------------------------------------------

void VLArtificialIntelligence::CoordinatePatrol(VLstimulusInfo& info) {
    if (mpPatrolChief == nullptr) return;
    // Ordinary duties are broken off for the patrol, a patrol walk under way is simply redirected,
    // and in any other substate the call is ignored.
    switch (mSubstate) {
    case SUBSTATE_DEFAULT_GOTOPOST:
    case SUBSTATE_DEFAULT_GOTOPOST_TURN:
    case SUBSTATE_DEFAULT_ONPOST:
    case SUBSTATE_DEFAULT_ONPOST_LOOKING_SIDEWARDS:
    case SUBSTATE_DEFAULT_ENROUTE:
    case SUBSTATE_DEFAULT_INMACRO:
    case SUBSTATE_DEFAULT_GOTOCHIEF:
        mpBrainOwner->Halt();
        BreakMacro();
        break;
    case SUBSTATE_DEFAULT_PATROL_ENROUTE:
    case SUBSTATE_DEFAULT_PATROL_ENROUTE_WAITING:
    case SUBSTATE_DEFAULT_PATROL_ENROUTE_RUNNING:
        break;
    default:
        return;
    }
    const VLposition own = Position(mpBrainOwner, true);
    // A copy, because GoTo takes its target by reference and can shift it to an accessible spot.
    VLposition place = info.mPosition;
    const KXGeoVector2D v = place - own;
    const KXGeoVector2D c = Position(mpPatrolChief, true) - own;
    const float distance = v.Norm(1.0f);
    // A distance of 20 gives about 0.97 and 45 gives 1.8, both walked; above 51 the value passes
    // 2.0 and the follower runs.
    const float speed = distance / kFollowerReach + kSpeedBase;
    // The product is negative when the place lies away from the chief. With the chief at (50, 0)
    // and the place at (-20, 0), both relative to the follower, it does not walk back but turns to
    // the chief; beyond kFollowerReach it goes in either case.
    if (distance > kFollowerReach || c.x * v.x + GroundYScale * c.y * GroundYScale * v.y >= 0.0f) {
        if (speed > kRunningSpeed) {
            // The substate is set before GoTo, which may find the place reached and think about it
            // at once.
            SetState(AISTATE_DEFAULT, SUBSTATE_DEFAULT_PATROL_ENROUTE_RUNNING);
            // The computed speed only decides that it runs; the run itself has factor 1.
            GoTo(place, kRunToPlace, 1.0f);
        } else {
            SetState(AISTATE_DEFAULT, SUBSTATE_DEFAULT_PATROL_ENROUTE);
            GoTo(place, static_cast<uint16_t>(muwPathWalkingFlags | kWalkToPlace), speed);
        }
        return;
    }
    FaceTo(c, false);
}
