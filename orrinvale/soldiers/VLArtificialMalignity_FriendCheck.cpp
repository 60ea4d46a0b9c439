// The missing comrade: a waypoint macro makes a soldier watch over another (his Wendle) until he
// sees him at his post or on his route. If the Wendle does not show up in time, the checker walks
// the Wendle's post or route; when that fails too he raises the missed-soldier alert, which
// brings an officer or the camp into it. A seeker who finds the Wendle calls off the others who
// look for him, and when an officer is involved the Wendle is sent to him for a lecture. The same
// waiting synchronises two soldiers on their routes ('CheckForSync'). The script's switch that
// keeps a soldier attentive lives here too.
#include <algorithm>

#include "orrinvale/ai/VLElementActorSoldier.h"
#include "orrinvale/elements/VLElement.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "orrinvale/pathfinding/VLWaypoint.h"
#include "orrinvale/soldiers/VLArtificialMalignity.h"
#include "orrinvale/soldiers/VLSoldierValues.h"
#include "zozorev/core/KXError.h"
#include "zozorev/core/KXFloatToInt.h"
#include "zozorev/core/KXRandom.h"

namespace {


// 'CheckFor' names no partner to synchronise with; a sync value up to this is a waypoint index,
// from kRelativeSync on it counts from the checker's own waypoint (1000 being that one).
constexpr uint16_t kNoSync = 65535;
constexpr uint16_t kLastAbsoluteSync = 500;
constexpr uint16_t kRelativeSync = 1000;
// A check of t frames lasts t / 10 + 1 ticks of 10 frames, within what the tick count holds; the
// counter reaches kCheckDone over the ticks.
constexpr uint32_t kMostCheckTicks = 255;
constexpr uint16_t kCheckDone = 1000;
// No check within this many frames after an enemy was seen or a missed alert was raised.
constexpr uint32_t kQuietAfterAlert = 3000;
// The height at which a post or a waypoint is looked for.
constexpr float kLookHeight = 15.0f;
// The searches' timers, priority and walking flags.
constexpr uint16_t kFriendSearchPriority = 4;
constexpr uint16_t kWalkOn = 0x0401;
constexpr uint16_t kWalkLast = 0x0001;
constexpr uint32_t kFriendCheckOfficerWait = 10;
constexpr uint32_t kSyncWait = 20;
constexpr uint32_t kDetectedWait = 50;
// The missed-soldier alert: its report, its call and the searches without help.
constexpr uint32_t kMissingReport = 3;
constexpr uint32_t kFirstHigherReport = 4;
constexpr uint16_t kAlertNumber = 64;
constexpr uint16_t kMissingSearchFlags = 66;
constexpr uint16_t kPostSearchRadius = 400;
constexpr uint16_t kRouteSearchRadius = 200;
// The remarks and the emoticon of the search.
constexpr VLremark kWhereIsHe = VLremark(21);
constexpr VLremark kCannotFindHim = VLremark(22);
constexpr VLremark kWhereWereYou = VLremark(23);

uint32_t Whole(float value) { return static_cast<uint32_t>(KXFloatToInt<int32_t>(value)); }

VLElementActorSoldier* SoldierActor(VLElement* element) {
    return element != nullptr && element->IsSoldier()
               ? dynamic_cast<VLElementActorSoldier*>(element)
               : nullptr;
}

bool IsPlainSoldier(VLElement* element) {
    const VLElementActorSoldier* soldier = SoldierActor(element);
    return soldier != nullptr && soldier->GetRank() == vlsoldier::kPlain;
}

bool IsSummoned(VLElement* element) {
    const VLElementActorSoldier* soldier = SoldierActor(element);
    return soldier != nullptr && soldier->mbSummoned;
}

const VLPath::Waypoints* RouteOf(const VLElementActorNPC& npc) {
    const VLPath::Waypoints* waypoints = npc.mPath.GetWaypoints();
    return npc.mbOnRoute && waypoints != nullptr && waypoints->GetSize() > 0 ? waypoints : nullptr;
}

VLposition PositionOf(const VLWaypoint& waypoint) {
    return VLposition{static_cast<float>(waypoint.msX), static_cast<float>(waypoint.msY), waypoint.mpSector,
                      waypoint.musLayer};
}

// The partner's place on his route that counts for a synchronisation: his current waypoint in a
// macro, the one he last left while walking his route; false in any other substate.
bool SyncIndex(const VLElementActorNPC& partner, uint16_t& index) {
    if (partner.mbInMacro) {
        index = partner.mPath.GetCurrentWaypointIndex();
        return true;
    }
    if (partner.mSubstate == SUBSTATE_DEFAULT_ENROUTE) {
        index = partner.mPath.GetPreviousWaypointIndex();
        return true;
    }
    return false;
}

}  // namespace

// The check ---------------------------------------------------------------------------------------------

void VLArtificialMalignity::InitializeFriendCheck(uint16_t id, uint16_t time, uint16_t sync) {
    VLElementActorSoldier& soldier = Soldier();
    const VLposition own = Position(&soldier, true);
    const uint32_t x = Whole(own.mfX);
    const uint32_t y = Whole(own.mfY);
    VLEngine* engine = VLEngine::mpEngine;
    if (engine == nullptr || id >= gulCreationCounter) {
        KXError(true, kSource, __LINE__, "Waypoint command 'CheckFor' at (%u, %u): Illegal ID for guy to check.", x, y);
        return;
    }
    VLElement* element = engine->FindElement(id);
    auto* wendle = element != nullptr && element->IsNPC() ? dynamic_cast<VLElementActorNPC*>(element) : nullptr;
    if (wendle == nullptr) {
        KXError(true, kSource, __LINE__, "Waypoint command 'CheckFor' at (%u, %u): Can only check NPCs!", x, y);
        return;
    }
    SetCheckpointWendle(wendle);
    if (wendle == &soldier) {
        KXError(true, kSource, __LINE__, "CheckFor at (%u, %u) applied on yourself? Funny idea... ", x, y);
        return;
    }

    // Skipped: a comrade he no longer checks, or a check too soon after an alert.
    const auto goOn = [this] {
        SetState(AISTATE_DEFAULT, SUBSTATE_DEFAULT_INMACRO);
        ExecuteNextMacroCommand(false);
    };
    const bool recentAlert =
        mulLastViewReactionFrame != 0 && UniversalFrame() - mulLastViewReactionFrame < kQuietAfterAlert;
    if (mlistFriendsToCheck.Find(wendle, true) >= 0 || recentAlert) {
        SetCheckpointWendle(nullptr);
        goOn();
        return;
    }

    const auto setSync = [&] {
        if (sync <= kLastAbsoluteSync) {
            muwFriendCheckCounter = sync;
        } else {
            const int32_t relative = static_cast<int32_t>(mPath.GetCurrentWaypointIndex()) + sync - kRelativeSync;
            muwFriendCheckCounter = static_cast<uint16_t>(std::max(relative, 0));
        }
    };

    if (time != 0 || sync == kNoSync) {
        // He must see where the other one should be.
        const VLPath::Waypoints* route = RouteOf(*wendle);
        if (route == nullptr) {
            KXGeoVector3D post = PositionToPoint3D(wendle->mPost, true);
            if (!soldier.IsDetecting360Degrees(post)) {
                post.z += kLookHeight;
                if (!soldier.IsDetecting360Degrees(post)) {
                    KXError(true, kSource, __LINE__,
                            "Waypoint command 'CheckFor' at (%u, %u): The other guy's post at (%u, %u) is not visible.", x,
                            y, Whole(wendle->mPost.mfX), Whole(wendle->mPost.mfY));
                    return;
                }
            }
            if (sync != kNoSync) {
                KXError(true, kSource, __LINE__,
                        "Waypoint command 'CheckForSynch' at (%u, %u): Hey, you cannot synchronize with the path pf "
                        "someone who has no path!",
                        x, y);
                return;
            }
        } else {
            bool seen = false;
            for (int32_t i = 0; i < route->GetSize() && !seen; ++i) {
                KXGeoVector3D point = PositionToPoint3D(PositionOf(*(*route)[i]), true);
                point.z += kLookHeight;
                seen = soldier.IsDetecting360Degrees(point);
            }
            if (!seen) {
                const VLWaypoint& first = *(*route)[0];
                KXError(false, kSource, __LINE__,
                        "Waypoint command 'CheckFor' at (%u, %u): No waypoint of the other guy's path is visible. Path "
                        "begins at (%d, %d).",
                        x, y, static_cast<int32_t>(first.msX), static_cast<int32_t>(first.msY));
                SetCheckpointWendle(nullptr);
                goOn();
                return;
            }
        }
        if (sync == kNoSync) {
            mpSyncWendle = nullptr;
            muwFriendCheckCounter = kNoSync;
        } else {
            mpSyncWendle = wendle;
            setSync();
        }
        mubCheckTicks = static_cast<uint8_t>(std::min<uint32_t>(time / 10u + 1u, kMostCheckTicks));
        muwFriendCheckValue = static_cast<uint16_t>(kCheckDone / mubCheckTicks);
        SetState(AISTATE_DEFAULT, SUBSTATE_DEFAULT_LOOKING_SIDEWARDS_FOR_WENDLE);
        LookSidewards(VLlookDirection(KXRandom::Draw() % 2 == 0 ? 3 : 2));
        return;
    }

    // A pure synchronisation: he waits until the partner has reached the waypoint.
    setSync();
    mpSyncWendle = wendle;
    SetCheckpointWendle(nullptr);
    if (wendle->mState != AISTATE_DEFAULT || wendle->IsDead()) {
        goOn();
        return;
    }
    bool arrived = false;
    uint16_t index = 0;
    if (SyncIndex(*wendle, index)) {
        if (sync < kLastAbsoluteSync) {
            arrived = index == muwFriendCheckCounter;
        } else if (wendle->mPath.IsForward() == mPath.IsForward()) {
            arrived = mPath.IsForward() ? index >= muwFriendCheckCounter : index <= muwFriendCheckCounter;
        } else {
            arrived = mPath.IsForward();
        }
    }
    if (arrived) {
        goOn();
        return;
    }
    WaitForSyncPartner(*wendle);
    SetState(AISTATE_DEFAULT, SUBSTATE_DEFAULT_SYNCHRONIZING);
}

void VLArtificialMalignity::WaitForSyncPartner(VLElementActorNPC& partner) {
    VLElementActorNPC* self = &Soldier();
    if (partner.mlistSyncWaiters.Find(self, true) < 0) partner.mlistSyncWaiters.InsertLast(self);
}

// The search ------------------------------------------------------------------------------------------

void VLArtificialMalignity::SearchWendle() {
    VLElementActorSoldier& soldier = Soldier();
    SetEmoticon(vlsoldier::kWondering);
    if (soldier.GetRank() == vlsoldier::kOfficer) {
        MissedWendleAlert();
        return;
    }
    Say(kWhereIsHe, 0);
    mlistWendleSearchPositions.Destroy();
    mbInMacro = false;
    muwCurrentTaskPriority = kFriendSearchPriority;
    VLElementActorNPC* wendle = mpCheckpointWendle;
    if (wendle == nullptr) {
        ReturnToDuty(0);
        return;
    }
    const VLPath::Waypoints* route = RouteOf(*wendle);
    if (route == nullptr) {
        mlistWendleSearchPositions.InsertLast(new VLposition(wendle->mPost));
    } else {
        // From the waypoint nearest to him, unless it lies behind him on the route.
        const VLposition own = Position(&soldier, true);
        const int32_t count = route->GetSize();
        float best = 65432.0f;
        int32_t nearest = 0;
        for (int32_t i = 0; i < count; ++i) {
            const float distance = KXGeoVector2D(PositionOf(*(*route)[i]) - own).MaxNorm(1.0f);
            if (distance < best) {
                best = distance;
                nearest = i;
            }
        }
        wendle->mPath.SetCurrentWaypointIndex(static_cast<uint16_t>(nearest));
        const int32_t next = (nearest + 1) % count;
        const VLposition at = PositionOf(*(*route)[nearest]);
        const KXGeoVector2D toNearest = at - own;
        const KXGeoVector2D onwards = PositionOf(*(*route)[next]) - at;
        const int32_t start = toNearest * onwards < 0.0f ? next : nearest;
        for (int32_t i = 0; i < count; ++i) {
            mlistWendleSearchPositions.InsertLast(new VLposition(PositionOf(*(*route)[(start + i) % count])));
        }
    }
    SetState(AISTATE_SEEKING, SUBSTATE_SEEKING_WENDLE);
    SetAlertStatus(ALERT_YELLOW, 0);
    VLposition first = *mlistWendleSearchPositions[0];
    GoTo(first, mlistWendleSearchPositions.GetSize() > 1 ? kWalkOn : kWalkLast, 1.0f);
}

void VLArtificialMalignity::MissedWendleAlert() {
    VLElementActorSoldier& soldier = Soldier();
    Say(kCannotFindHim, 0);
    const VLposition own = Position(&soldier, true);
    mEventPosition = own;
    if (static_cast<uint32_t>(mReconnaissanceReport.mReportType) < kFirstHigherReport) {
        mReconnaissanceReport.mReportType = VLreportType(kMissingReport);
        mReconnaissanceReport.mPosition = own;
    }
    VLElementActorNPC* wendle = mpCheckpointWendle;
    mReconnaissanceReport.mpMissingSoldier = wendle;
    mReconnaissanceReport.mbMissingSoldierFound = false;
    mulLastViewReactionFrame = UniversalFrame();
    if (VLElementActorSoldier* missing = SoldierActor(wendle)) missing->mbSummoned = false;
    bool called = false;
    switch (soldier.GetRank()) {
    case vlsoldier::kOfficer:
        called = AlertSoldiers(own, kAlertNumber);
        break;
    case vlsoldier::kKnight:
        break;
    default:
        called = AlertOfficer(own, kAlertNumber);
        break;
    }
    if (called) return;
    const bool post = wendle != nullptr && RouteOf(*wendle) == nullptr;
    SeekArea(own, post ? kPostSearchRadius : kRouteSearchRadius, kMissingSearchFlags, vlsoldier::kNoDirection);
}

// The Wendle seen ---------------------------------------------------------------------------------------

void VLArtificialMalignity::EventSeesWendleStandardProcedure(VLElementActorNPC* wendle) {
    VLElementActorSoldier& soldier = Soldier();
    if (wendle == nullptr) return;
    if (mState == AISTATE_SEEKING) {
        const uint16_t rank = soldier.GetRank();
        if (rank == vlsoldier::kOfficer) {
            if (mSubstate == SUBSTATE_SEEKING_OFFICER_WAIT_FOR_WENDLE ||
                mSubstate == SUBSTATE_SEEKING_OFFICER_LECTURE_WENDLE || IsSummoned(wendle)) {
                return;
            }
            UnalertAllNearWendleSeekers(wendle);
            Say(kWhereWereYou, 0);
            if (IsPlainSoldier(wendle)) {
                VLStimulus summon = MakeStimulus(CALL_GO_TO_OFFICER, &soldier);
                wendle->Think(summon);
                mpContact = wendle;
                FaceElement(wendle);
                SetState(AISTATE_SEEKING, SUBSTATE_SEEKING_OFFICER_WAIT_FOR_WENDLE);
                LaunchTimer(kFriendCheckOfficerWait);
                return;
            }
        } else if (rank == vlsoldier::kPlain && mpContact != nullptr && IsPlainSoldier(wendle) && !IsSummoned(wendle)) {
            muwSeekFlags = static_cast<uint16_t>(muwSeekFlags & ~SeekReturnToOfficer);
            const uint32_t his = wendle->mSubstate;
            if ((his >= SUBSTATE_SEEKING_WENDLE_SENT_TO_OFFICER && his <= SUBSTATE_SEEKING_WENDLE_GET_LECTURE_BY_OFFICER) ||
                his == SUBSTATE_SEEKING_WENDLE_GET_LECTURE_BY_OFFICER_2) {
                ReturnToDuty(0);
                return;
            }
            // All set before the remark: a remark refused ends at once, and its end moves the talk on.
            SetState(AISTATE_SEEKING, SUBSTATE_SEEKING_SEND_WENDLE_TO_OFFICER);
            UnalertAllNearWendleSeekers(wendle);
            mpElementOfInterest = wendle;
            FaceElement(wendle);
            Say(kWhereWereYou, RemarkMyTalk1);
            return;
        } else {
            Say(kWhereWereYou, 0);
        }
    }

    muwCheckCounter = 0;
    SetCheckpointWendle(nullptr);
    VLElementActorNPC* partner = mpSyncWendle;
    if (muwFriendCheckCounter != kNoSync && partner != nullptr && mbInMacro) {
        uint16_t index = 0;
        if (partner->mState != AISTATE_DEFAULT ||
            (SyncIndex(*partner, index) && index == muwFriendCheckCounter)) {
            SetState(AISTATE_DEFAULT, SUBSTATE_DEFAULT_INMACRO);
            ExecuteNextMacroCommand(false);
        } else {
            WaitForSyncPartner(*partner);
            SetState(AISTATE_DEFAULT, SUBSTATE_DEFAULT_SYNCHRONIZING);
            LaunchTimer(kSyncWait);
        }
        return;
    }
    soldier.Halt();
    SetAlertStatus(ALERT_GREEN, 0);
    FaceElement(wendle);
    if (mState == AISTATE_DEFAULT) {
        SetState(AISTATE_DEFAULT, SUBSTATE_DEFAULT_DETECTED_WENDLE);
    } else {
        mulSavedState = mState;
        mulSavedSubstate = mSubstate;
        UnalertAllNearWendleSeekers(wendle);
        SetState(AISTATE_SEEKING, SUBSTATE_SEEKING_DETECTED_WENDLE);
    }
    LaunchTimer(kDetectedWait);
}

void VLArtificialMalignity::UnalertAllNearWendleSeekers(VLElementActorNPC* wendle) {
    VLElementActorSoldier& soldier = Soldier();
    VLEngine* engine = VLEngine::mpEngine;
    if (engine == nullptr || wendle == nullptr) return;
    const bool officer = soldier.GetRank() == vlsoldier::kOfficer;
    const KXArray<VLNPCInterface*>& npcs = engine->marrayNPCs;
    // The list may change under the thinks it sends: walk it by index, checking the size.
    for (int32_t i = 0; i < npcs.GetSize(); ++i) {
        VLElementActorSoldier* other = npcs[i] != nullptr ? SoldierActor(npcs[i]->GetElement()) : nullptr;
        if (other == nullptr || other == &soldier || other == wendle) continue;
        if (!officer && other == mpContact) continue;
        const bool sees = other->IsDetecting180Degrees(static_cast<VLElementActorHuman*>(wendle)) ||
                          (wendle != &soldier && other->IsDetecting180Degrees(static_cast<VLElementActorHuman*>(&soldier)));
        if (!sees) continue;
        VLStimulus back = MakeStimulus(CALL_WENDLE_IS_BACK, wendle);
        other->Think(back);
    }
}

// The script's attentive mode -------------------------------------------------------------------------

void VLArtificialMalignity::ForceAttentiveMode(bool on) {
    mbForcedAttentiveMode = on;
    if (!on) return;
    Soldier().SetAttentiveMode(true, false);
    const VLEngine* engine = VLEngine::mpEngine;
    if (mAlert == ALERT_GREEN && engine != nullptr && engine->mulFrameCounter > 1) SetAlertStatus(ALERT_YELLOW, 0);
}
