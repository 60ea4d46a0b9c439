// Duty: the expected events that both brains handle alike (the post, the route and its waypoints,
// the macros, the flight and the panic's runs), returning to duty, and the bored time.
#include "orrinvale/ai/VLArtificialIntelligence.h"
#include "orrinvale/ai/VLAICommon.h"
#include "orrinvale/ai/VLElementActorNPC.h"
#include "orrinvale/campaign/VLSoldierProfile.h"
#include "orrinvale/levelmap/VLSeekPoint.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "orrinvale/pathfinding/VLWaypoint.h"
#include "zozorev/core/KXRandom.h"

namespace {

constexpr VLposture kPosture8 = VLposture(8);
constexpr VLposture kPosture24 = VLposture(24);
// A hidden NPC waits 500 to 999 frames.
constexpr uint32_t kHidingFrames = 500;
// A panic run is 50 to 169 long; the last one stops, the others pass through.
constexpr uint32_t kPanicRunLength = 50;
constexpr uint32_t kPanicRunSpread = 120;
constexpr uint16_t kLastPanicRun = 0x0015;
constexpr uint16_t kPanicRun = 0x0415;
// Nearer than this (max-norm) a post is taken where the NPC stands.
constexpr float kOnPost = 3.0f;
// A route's waypoint nearer than this (max-norm) is passed for the next one.
constexpr float kPassedWaypoint = 10.0f;
// A chief nearer than this to its route at the level's start lays its trail along the route.
constexpr float kTrailOnRoute = 50.0f;
// The chief a follower returns to is approached to this distance.
constexpr uint16_t kNearChief = 70;

KXGeoPoint2D WaypointPoint(const VLWaypoint& waypoint) {
    return KXGeoPoint2D(static_cast<float>(waypoint.msX), static_cast<float>(waypoint.msY));
}

// The 16-way direction on the map itself (untilted) from one point to another.
uint16_t DirectionFromTo(const KXGeoPoint2D& from, const KXGeoPoint2D& to) {
    return KXGeoVector2D(to - from).GetSector0to15(1.0f);
}

}  // namespace

// The expected events ---------------------------------------------------------------------------------

bool VLArtificialIntelligence::ThinkExpectedEventCommonStuff(VLStimulus& stimulus) {
    VLElementActorNPC& owner = *mpBrainOwner;
    const VLstimulusType type = stimulus.meType;
    switch (mSubstate) {
    case SUBSTATE_DEFAULT_GOTOPOST:
        if (type == EVENT_REACHPOINT) {
            FaceTo(owner.mvPostDirection, false);
            SetState(AISTATE_DEFAULT, SUBSTATE_DEFAULT_GOTOPOST_TURN);
        }
        break;
    case SUBSTATE_DEFAULT_GOTOPOST_TURN:
        if (type == EVENT_DONE) {
            if (mbPostInPosture8) {
                owner.SetPosture(kPosture8);
            } else if (mbPostInPosture24) {
                owner.SetPosture(kPosture24);
            }
            SetState(AISTATE_DEFAULT, SUBSTATE_DEFAULT_ONPOST);
            LaunchTimer(GetBoredTime());
        }
        break;
    case SUBSTATE_DEFAULT_GOTOROUTE:
        if (type == EVENT_REACHPOINT) {
            SetState(AISTATE_DEFAULT, SUBSTATE_DEFAULT_GOTOROUTE_TURN);
            InitializePatrol();
            const VLWaypoint* waypoint = vlai::CurrentWaypoint(mPath);
            if (vlai::RouteLength(mPath) > 1 && waypoint != nullptr && waypoint->musDataLength > 0) {
                // The route's heading: from the waypoint before this one to where the NPC stands.
                --mPath;
                const VLWaypoint* previous = vlai::CurrentWaypoint(mPath);
                ++mPath;
                const VLposition own = Position(&owner, true);
                FaceTo(DirectionFromTo(WaypointPoint(*previous), KXGeoPoint2D(own.mfX, own.mfY)), false);
            } else {
                VLStimulus done = MakeStimulus(EVENT_DONE);
                Think(done);
            }
        }
        break;
    case SUBSTATE_DEFAULT_GOTOROUTE_TURN:
        if (type == EVENT_DONE) return ArriveAtWaypoint(mSubstate) != 0;
        break;
    case SUBSTATE_DEFAULT_ONPOST:
        if (type == EVENT_TIMER && DefaultBoredStandardProcedure() == 0) LaunchTimer(GetBoredTime());
        break;
    case SUBSTATE_DEFAULT_ENROUTE:
        if (type == EVENT_REACHPOINT) return ArriveAtWaypoint(mSubstate) != 0;
        break;
    case SUBSTATE_DEFAULT_INMACRO_WAITING_FOR_DONE:
        if (type == EVENT_DONE) ExecuteNextMacroCommand(false);
        break;
    case SUBSTATE_FLEEING_RUN_TO_HIDE:
    case SUBSTATE_FLEEING_RUN_TO_DOOR:
        if (type == EVENT_REACHPOINT) {
            SetState(AISTATE_FLEEING, SUBSTATE_FLEEING_HIDING);
            SetAlertStatus(ALERT_YELLOW, 0);
            SetEmoticon(EMOTICON_NONE);
            Face(mPanicSource, false);
            owner.BlinkEnemy(nullptr);
            LaunchTimer(kHidingFrames + KXRandom::Draw() % kHidingFrames);
        }
        break;
    case SUBSTATE_FLEEING_HIDING:
        if (type == EVENT_TIMER) ReturnToDuty(0);
        break;
    case SUBSTATE_FLEEING_PANIC:
        if (type == EVENT_REACHPOINT || type == EVENT_COULDNT_REACHPOINT) PanicRun(type);
        break;
    default:
        break;
    }
    return true;
}

uint32_t VLArtificialIntelligence::ArriveAtWaypoint(VLsubstate substate) {
    VLElementActorNPC& owner = *mpBrainOwner;
    if (vlai::RouteLength(mPath) == 0) {
        ReturnToDuty(0);
        return 0;
    }
    // Those waiting for this NPC to reach their waypoint hear which one it reached; who no longer
    // waits leaves the list.
    const uint16_t reached = mPath.GetCurrentWaypointIndex();
    for (int32_t i = 0; i < mlistSyncWaiters.GetSize();) {
        VLElementActorNPC* waiter = mlistSyncWaiters[i];
        if (waiter->mSubstate == SUBSTATE_DEFAULT_SYNCHRONIZING) {
            VLStimulus sync = MakeStimulus(EVENT_SYNC_WENDLE);
            sync.mlInfoKind = VLStimulus::InfoValue;
            sync.mInfo.muwValue = reached;
            waiter->Think(sync);
        }
        if (waiter->mSubstate != SUBSTATE_DEFAULT_SYNCHRONIZING) {
            mlistSyncWaiters.Delete(i);
        } else {
            ++i;
        }
    }

    VLWaypoint* waypoint = vlai::CurrentWaypoint(mPath);
    if (waypoint->musDataLength == 0) {
        ++mPath;
        if (DefaultBoredStandardProcedure() != 0) return 1;
        if (vlai::RouteLength(mPath) > 1) {
            SetState(AISTATE_DEFAULT, SUBSTATE_DEFAULT_ENROUTE);
            uint16_t flags = muwPathWalkingFlags;
            if (!WillStopAtNextWaypoint()) flags = static_cast<uint16_t>(flags | GoPassThrough);
            if (substate == SUBSTATE_DEFAULT_ENROUTE) flags = static_cast<uint16_t>(flags | GoKeepStep);
            GoTo(vlai::CurrentWaypoint(mPath), flags);
        } else {
            // A lone waypoint without commands: a post where the NPC stands.
            mbOnRoute = false;
            owner.StoreInitialPositionParameters();
            ReturnToDuty(0);
        }
        return 1;
    }
    if (waypoint->mbIsScript) {
        ExecuteWaypointScript(waypoint);
        return 1;
    }
    if (!StartMacro(*waypoint)) ProceedOnPath();
    return 1;
}

void VLArtificialIntelligence::PanicRun(VLstimulusType type) {
    VLElementActorNPC& owner = *mpBrainOwner;
    if (mubPanicRuns == 0) {
        SetState(AISTATE_FLEEING, SUBSTATE_FLEEING_HIDING);
        if (mbPanicFromPoint) {
            Face(mPanicSource, false);
        } else {
            FaceTo(static_cast<uint16_t>(KXRandom::Draw() % 16), false);
        }
        SetEmoticon(EMOTICON_NONE);
        SetAlertStatus(ALERT_YELLOW, 0);
        owner.BlinkEnemy(nullptr);
        LaunchTimer(kHidingFrames + KXRandom::Draw() % kHidingFrames);
        return;
    }
    const VLposition own = Position(&owner, true);
    if (type == EVENT_REACHPOINT) {
        --mubPanicRuns;
        uint32_t direction = 0;
        if (!mbPanicFromPoint) {
            direction = KXRandom::Draw() % 16;
        } else {
            direction = DirectionFromTo(mPanicSource, KXGeoPoint2D(own.mfX, own.mfY));
            if (!mbPanicRunAway) {
                // A quarter turn to the side the creation id gives.
                direction += (owner.mulCreationId & 1) != 0 ? 4 : 12;
                direction += 13 + KXRandom::Draw() % 7;  // -3..3
            } else {
                direction += 14 + KXRandom::Draw() % 5;  // -2..2
            }
        }
        const float length = static_cast<float>(kPanicRunLength + KXRandom::Draw() % kPanicRunSpread);
        mbPanicRunAway = true;
        KXGeoVector2D run;
        run.SetSector0to15(static_cast<uint8_t>(direction & 15), 1.0f);
        VLposition target{own.mfX + run.x * length, own.mfY + run.y * length, own.mpSector, own.muwLayer};
        GoTo(target, mubPanicRuns == 0 ? kLastPanicRun : kPanicRun, 1.0f);
        return;
    }
    // The run could not start: the nearest seek point away from the point, else another run.
    mbPanicRunAway = false;
    VLSeekPoint* refuge = GetNearestSeekPointToFlee();
    if (refuge != nullptr) {
        VLposition target = refuge->mPosition;
        GoTo(target, mubPanicRuns == 0 ? GoRun : static_cast<uint16_t>(GoRun | GoPassThrough), 1.0f);
        if (!mbPendingCouldntReach) return;
        --mubPanicRuns;
        mbPendingCouldntReach = false;
    }
    VLStimulus again = MakeStimulus(EVENT_REACHPOINT);
    Think(again);
}

// Back to duty ------------------------------------------------------------------------------------------

void VLArtificialIntelligence::ReturnToDutyCommonStuff(uint16_t flags) {
    VLElementActorNPC& owner = *mpBrainOwner;
    SetAlertStatus(ALERT_GREEN, 0);
    if ((flags & 2) == 0) SetEmoticon(EMOTICON_NONE);
    mPath.ResetHistory();
    mReconnaissanceReport.mlistReportedHumans.Destroy();
    mReconnaissanceReport.mReportType = VLreportType(0);
    mReconnaissanceReport.mpMissingSoldier = nullptr;
    if (owner.mlistDetectables[DETECTABLE_OBJECT].GetSize() == 0) mpElementOfInterest = nullptr;

    // Back to the chief it follows, when the chief can fight and is in sight.
    if (mpPatrolChief != nullptr && mpPatrolChief->IsAbleToFight() && owner.IsDetecting360Degrees(mpPatrolChief)) {
        SetState(AISTATE_DEFAULT, SUBSTATE_DEFAULT_GOTOCHIEF);
        GoNear(Position(mpPatrolChief, true), kNearChief, 0);
        if (!mbPendingCouldntReach) return;
        mbPendingCouldntReach = false;
    }

    if (!mbOnRoute) {
        if (mbPostInPosture8 || mbPostInPosture24) {
            const VLposture posture = mbPostInPosture8 ? kPosture8 : kPosture24;
            const KXGeoVector2D gap = owner.mPost - Position(&owner, true);
            if (owner.mpSprite->mulPosture == posture && gap.MaxNorm(1.0f) < kOnPost) {
                SetState(AISTATE_DEFAULT, SUBSTATE_DEFAULT_ONPOST);
                LaunchTimer(GetBoredTime());
                return;
            }
            SetState(AISTATE_DEFAULT, SUBSTATE_DEFAULT_GOTOPOST);
            VLposition post = owner.mPost;
            GoTo(post, GoTakePost, 1.0f);
            return;
        }
        SetState(AISTATE_DEFAULT, SUBSTATE_DEFAULT_GOTOPOST);
        VLposition post = owner.mPost;
        GoTo(post, 0, 1.0f);
        return;
    }

    // The route: the nearest waypoint, or the next one when that lies behind or almost reached.
    const VLPath::Waypoints* waypoints = mPath.GetWaypoints();
    const int32_t count = vlai::RouteLength(mPath);
    const VLposition own = Position(&owner, true);
    const KXGeoPoint2D ownPoint(own.mfX, own.mfY);
    if (count == 0) return;
    int32_t nearest = 0;
    float best = 0.0f;
    for (int32_t i = 0; i < count; ++i) {
        const float distance = KXGeoVector2D(WaypointPoint(*(*waypoints)[i]) - ownPoint).MaxNorm(1.0f);
        if (i == 0 || distance < best) {
            best = distance;
            nearest = i;
        }
    }
    mPath.SetCurrentWaypointIndex(static_cast<uint16_t>(nearest));
    const KXGeoVector2D v = WaypointPoint(*(*waypoints)[nearest]) - ownPoint;
    if (nearest != count - 1) {
        if (v.MaxNorm(1.0f) < kPassedWaypoint) {
            ++mPath;
        } else if (const VLWaypoint* next = mPath.LookupNextWaypoint()) {
            if (v * KXGeoVector2D(WaypointPoint(*next) - WaypointPoint(*(*waypoints)[nearest])) < 0.0f) ++mPath;
        }
    }
    SetState(AISTATE_DEFAULT, SUBSTATE_DEFAULT_GOTOROUTE);
    if (UniversalFrame() == 0 && mlistSubordinates.GetSize() > 0 && v.MaxNorm(1.0f) < kTrailOnRoute) {
        mPath.InitializeHistoryEntriesOnPath();
    }
    uint16_t walk = muwPathWalkingFlags;
    if (!WillStopAtNextWaypoint()) walk = static_cast<uint16_t>(walk | GoPassThrough);
    GoTo(vlai::CurrentWaypoint(mPath), walk);
}

uint16_t VLArtificialIntelligence::GetBoredTime() {
    if (const VLSoldierInterface* soldier = IsSoldierBrain() ? AsSoldier(mpBrainOwner) : nullptr) {
        if (soldier->GetRank() == vlai::kOfficerRank) return static_cast<uint16_t>(200 + KXRandom::Draw() % 600);
        const VLSoldierProfile* profile = soldier->GetSoldierProfile();
        if (profile != nullptr && profile->muwPride != 0) return static_cast<uint16_t>(400 + KXRandom::Draw() % 800);
    }
    return static_cast<uint16_t>(70 + KXRandom::Draw() % 70);
}
