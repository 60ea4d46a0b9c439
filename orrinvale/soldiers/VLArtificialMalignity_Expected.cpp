// The soldier's expected events: the outcome he waited for (a point reached, a gesture done, his
// timer run out, an answer) moves the behaviour his substate belongs to one step on. The duty
// substates go to the shared brain's handling; this file gives the duty, looking-around and
// searching families. Looking around is one scheme: a "LOOKING" step waits for its timer and looks
// both ways in its "-SIDEWARDS" twin, whose end turns five sixteenths further and waits a little
// before the next step.
#include "orrinvale/ai/VLElementActorSoldier.h"
#include "orrinvale/campaign/VLSoldierProfile.h"
#include "orrinvale/levelmap/VLSeekPoint.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "orrinvale/soldiers/VLArtificialMalignity.h"
#include "orrinvale/soldiers/VLSoldierValues.h"
#include "orrinvale/soldiers/VLSoldiersCommon.h"
#include "zozorev/core/KXRandom.h"

namespace {


// The looking scheme: both ways (2 or 3), then five sixteenths further and 30 to 37 frames.
constexpr uint32_t kLookPause = 30;
// The timers of the steps.
constexpr uint32_t kPatrolWait = 200;
// Matches the check set up in InitializeFriendCheck, which counts its ticks as time / 10 + 1;
// another interval here would stretch or shorten each check.
constexpr uint32_t kWendleTick = 10;
constexpr uint32_t kSyncTick = 20;
constexpr uint32_t kShadowTick = 10;
constexpr uint32_t kAwakeLook = 30;
constexpr uint32_t kWatchWhistling = 60;
constexpr uint32_t kAdviceWait = 100;
constexpr uint32_t kExpectedReaction = 60;
constexpr uint32_t kWalkToNoise = 200;
constexpr uint32_t kSeekPointLook = 20;
constexpr uint32_t kArrowWalk = 200;
// The seek flags and radii of the searches these steps start.
constexpr uint16_t kSeekAround = 6;
// The bits of kSeekAround (6) with 8 added; the arrow search uses it for rank 0.
constexpr uint16_t kSeekAroundSoldier = 0x0E;
constexpr uint16_t kSeekTowerGuard = 2;
constexpr uint16_t kSeekRadius = 300;
constexpr uint16_t kSeekFlagWalk = 4;
// A missing comrade: the chance's range, its floor, and the count that starts the search.
constexpr uint32_t kWendleChance = 5000;
// Keeps a small chance of a look around at the start: with the counter at 0 it is 10 in 5000, with
// the counter at 990 it is 1000 in 5000.
constexpr uint16_t kWendleFloor = 10;
// Goes with kCheckDone, the 1000 that InitializeFriendCheck divides by the tick count to get the
// step per tick. The two have to change together.
constexpr uint16_t kWendleSearch = 1000;
constexpr uint16_t kCombatAlertNear = 50;
constexpr uint16_t kArrowAlert = 0x12;
constexpr uint16_t kArrowCall = 100;

// These substates are handed over before the families below are asked, so a row added for one of
// them in a Think...Step method would not be reached.
bool IsSharedDuty(VLsubstate substate) {
    switch (substate) {
    case SUBSTATE_DEFAULT_GOTOPOST: case SUBSTATE_DEFAULT_GOTOPOST_TURN: case SUBSTATE_DEFAULT_GOTOROUTE:
    case SUBSTATE_DEFAULT_GOTOROUTE_TURN: case SUBSTATE_DEFAULT_ONPOST: case SUBSTATE_DEFAULT_ENROUTE:
    case SUBSTATE_DEFAULT_INMACRO: case SUBSTATE_DEFAULT_INMACRO_WAITING_FOR_DONE:
        return true;
    default:
        return false;
    }
}

// The substates that take no expected event at all.
bool IgnoresEverything(uint32_t substate) {
    // The substates stand here as plain numbers, so a change in the order of the VLsubstate enum
    // has to be carried over by hand. A number listed here also hides a row the same substate may
    // have in the steps below. The default adds 0 to 3 and everything above 253.
    switch (substate) {
    case 14: case 17: case 26: case 36: case 58: case 59: case 60: case 61: case 68: case 142: case 143: case 144:
    case 145: case 146: case 127: case 169: case 170: case 171: case 186: case 225: case 226: case 227: case 228:
    case 5: case 6: case 27: case 28: case 69: case 70: case 150: case 151: case 215: case 216: case 218: case 219:
    case 234: case 235:
        return true;
    default:
        return substate < 4 || substate > 253;
    }
}

}  // namespace

// Asks the handlers in a fixed order and stops at the first that claims the substate. The result
// is 1 or 0 from the shared duty handling, the answer written by the conversation or distraction
// step, and 0 in all other cases.
uint32_t VLArtificialMalignity::ThinkExpectedEvent(VLStimulus& stimulus) {
    const VLstimulusInfo info = stimulus.mInfo;
    const VLstimulusType event = stimulus.meType;
    if (IsSharedDuty(mSubstate)) return ThinkExpectedEventCommonStuff(stimulus) ? 1 : 0;
    if (IgnoresEverything(mSubstate)) return 0;
    // A step returns true when the substate is one of its own, even if the event did not fit. This
    // matters because each step reads mSubstate afresh: a row that changed the substate and
    // returned false would let a later family act on the new substate with the same event.
    if (ThinkDutyStep(event, info) || ThinkLookingStep(event) || ThinkSearchingStep(event)) return 0;
    if (ThinkBattleStep(stimulus) || ThinkRangedBattleStep(event, info)) return 0;
    if (uint32_t answer = 0; ThinkConversationStep(stimulus, answer)) return answer;
    if (uint32_t answer = 0; ThinkDistractionStep(stimulus, answer)) return answer;
    // A substate without a row of its own ignores the event.
    return 0;
}

// The looking scheme --------------------------------------------------------------------------------------

void VLArtificialMalignity::LookBothWays(VLaIState state, VLsubstate sidewards) {
    // The substate changes before the look begins, so the EVENT_DONE that ends the look finds the
    // sidewards row and not the waiting one.
    SetState(state, sidewards);
    LookSidewards(VLlookDirection(2 + (KXRandom::Draw() & 1)));
}

void VLArtificialMalignity::LookFurther(VLaIState state, VLsubstate next, uint32_t frames) {
    SetState(state, next);
    // Directions are sixteenths of a circle and wrap: with a turn of five, a soldier facing 14
    // ends at 19 % 16 = 3.
    FaceTo(static_cast<uint16_t>((Soldier().mpSprite->musDirection + vlsoldier::kLookTurn) % 16), false);
    LaunchTimer(frames);
}

void VLArtificialMalignity::WakeIntoLooking() {
    // 0xFFFF means he has no alert path. The flag lets the path be loaded once: with it set,
    // another waking leaves mPath as it is and does not throw him back to the start of the route.
    if (!mbAlertPathTaken && muwAlertPathID != 0xFFFF) {
        mbAlertPathTaken = true;
        mPath.Init(muwAlertPathID);
        // Has to go with the new path: RouteOf in the friend check, for one, takes the waypoints
        // as a route only while this is set, and would otherwise look for him at his post.
        mbOnRoute = true;
    }
    SetEmoticon(vlsoldier::kWondering);
    SetState(AISTATE_WONDERING, SUBSTATE_WONDERING_LOOKING_1);
    LaunchTimer(kAwakeLook);
}

void VLArtificialMalignity::SearchAroundEvent() {
    const uint16_t v = mpProfile != nullptr ? mpProfile->mauwQuestionValues[3] : 0;
    // A straight line through the profile's value: 2 gives 0, 51 gives 19600 / 98 = 200 and 100
    // gives 39200 / 98 = 400.
    const int32_t radius = (400 * static_cast<int32_t>(v) - 800) / 98;
    SeekArea(mEventPosition, static_cast<uint16_t>(radius), kSeekAround, vlsoldier::kNoDirection);
}

// Duty ---------------------------------------------------------------------------------------------------

bool VLArtificialMalignity::ThinkDutyStep(VLstimulusType event, const VLstimulusInfo& info) {
    VLElementActorSoldier& soldier = Soldier();
    switch (mSubstate) {
    case SUBSTATE_SLEEPING_AWAKENING:
        // Whichever of the two comes first wakes him; the substate then moves on, so this row does
        // not wake him a second time.
        if (vlsoldier::IsEither(event, EVENT_DONE, EVENT_TIMER)) WakeIntoLooking();
        return true;
    case SUBSTATE_DEFAULT_ONPOST_LOOKING_SIDEWARDS:
        if (event == EVENT_DONE) {
            SetState(AISTATE_DEFAULT, SUBSTATE_DEFAULT_ONPOST);
            LaunchTimer(GetBoredTime());
        }
        return true;
    case SUBSTATE_DEFAULT_PATROL_ENROUTE:
    case SUBSTATE_DEFAULT_PATROL_ENROUTE_RUNNING:
        if (event == EVENT_REACHPOINT) {
            if (soldier.mpSprite->musDirection != muwInstructedPatrolDirection) FaceTo(muwInstructedPatrolDirection, false);
            SetState(AISTATE_DEFAULT, SUBSTATE_DEFAULT_PATROL_ENROUTE_WAITING);
            LaunchTimer(kPatrolWait);
        }
        return true;
    case SUBSTATE_DEFAULT_PATROL_ENROUTE_WAITING:
        if (event == EVENT_TIMER) {
            // Asks again every 200 frames whether the chief is still on duty or merely wondering.
            // The wait has no limit of its own; it ends here when the chief is gone or has turned
            // to something else.
            if (mpPatrolChief != nullptr &&
                (mpPatrolChief->mState == AISTATE_DEFAULT || mpPatrolChief->mState == AISTATE_WONDERING)) {
                LaunchTimer(kPatrolWait);
            } else {
                ReturnToDuty(0);
            }
        }
        return true;
    case SUBSTATE_DEFAULT_GOTOCHIEF:
        if (event == EVENT_REACHPOINT) {
            // The chief's position is read on arrival, not when the walk began, so he faces where
            // the chief stands now. Without a chief there is nobody to wait for.
            if (mpPatrolChief != nullptr) {
                const VLposition chief = Position(mpPatrolChief, true);
                Face(KXGeoPoint2D(chief.mfX, chief.mfY), false);
                SetState(AISTATE_DEFAULT, SUBSTATE_DEFAULT_PATROL_ENROUTE_WAITING);
                LaunchTimer(kPatrolWait);
            } else {
                ReturnToDuty(0);
            }
        }
        return true;
    case SUBSTATE_DEFAULT_PATROL_CHIEF_RETURN_TO_PATROL:
        if (event == EVENT_REACHPOINT) ReturnToDuty(0);
        return true;
    case SUBSTATE_DEFAULT_LOOKING_FOR_WENDLE:
        if (event == EVENT_TIMER) {
            // The chance is taken from the counter before this tick's step is added, so he looks
            // around more and more often as the comrade stays away. While such a look lasts the
            // counter does not grow, since the sidewards row ignores the timer.
            if (KXRandom::Draw() % kWendleChance < static_cast<uint32_t>(muwCheckCounter) + kWendleFloor) {
                SetState(AISTATE_DEFAULT, SUBSTATE_DEFAULT_LOOKING_SIDEWARDS_FOR_WENDLE);
                LookSidewards(VLlookDirection(KXRandom::Draw() % 2 == 0 ? 3 : 2));
            }
            // Example: a check of 100 frames has 100 / 10 + 1 = 11 ticks and a step of 1000 / 11 =
            // 90. After 11 ticks the counter is 990, still within 1000; the twelfth makes it 1080
            // and starts the search.
            muwCheckCounter = static_cast<uint16_t>(muwCheckCounter + muwFriendCheckValue);
            if (muwCheckCounter > kWendleSearch) {
                // InitializeFriendCheck does not clear the counter, so a value left here would
                // make the next check run out on its first tick.
                muwCheckCounter = 0;
                SearchWendle();
            }
            LaunchTimer(kWendleTick);
        }
        return true;
    case SUBSTATE_DEFAULT_LOOKING_SIDEWARDS_FOR_WENDLE:
        // A new check enters through this row: InitializeFriendCheck begins with a sidewards look
        // and launches no timer, so the end of that look starts the first tick.
        if (event == EVENT_DONE) {
            SetState(AISTATE_DEFAULT, SUBSTATE_DEFAULT_LOOKING_FOR_WENDLE);
            LaunchTimer(kWendleTick);
        }
        return true;
    case SUBSTATE_DEFAULT_DETECTED_WENDLE:
        if (event == EVENT_TIMER) {
            // If the check interrupted a waypoint macro, he takes up the macro's next command,
            // with the substate put back first as in InitializeFriendCheck; otherwise he goes back
            // to his duty.
            if (mbInMacro) {
                SetState(AISTATE_DEFAULT, SUBSTATE_DEFAULT_INMACRO);
                ExecuteNextMacroCommand(false);
            } else {
                ReturnToDuty(0);
            }
        }
        return true;
    case SUBSTATE_DEFAULT_SYNCHRONIZING:
        if (event == EVENT_TIMER) {
            // A partner who is missing, dead or no longer on plain duty will not come to the
            // agreed waypoint, so the timer checks him every 20 frames and gives the wait up.
            if (mpSyncWendle != nullptr && mpSyncWendle->mState == AISTATE_DEFAULT && !mpSyncWendle->IsDead()) {
                LaunchTimer(kSyncTick);
            } else {
                ReturnToDuty(0);
            }
        } else if (event == EVENT_SYNC_WENDLE && info.muwValue == muwFriendCheckCounter) {
            // In this substate muwFriendCheckCounter holds the awaited waypoint index, not a
            // count. A sync value of 1002 set while he was at his own waypoint 4 gives 4 + 1002 -
            // 1000 = 6, and only an event carrying exactly 6 releases him.
            SetState(AISTATE_DEFAULT, SUBSTATE_DEFAULT_INMACRO);
            ExecuteNextMacroCommand(false);
        }
        return true;
    case SUBSTATE_DEFAULT_LOOKING_SHADOW:
        if (event == EVENT_TIMER) {
            // Looks again every 10 frames and stays as long as the increase is not zero.
            if (soldier.muwTopIncrease != 0) {
                LaunchTimer(kShadowTick);
            } else {
                ReturnToDuty(0);
            }
        }
        return true;
    case SUBSTATE_DEFAULT_LOOKING_OFFICER_FOR_ADVICE:
        // Reached from the whistling and the heard steps when an officer is near. If nothing has
        // taken him out of this substate when the wait ends, he goes back to his duty.
        if (event == EVENT_TIMER) ReturnToDuty(0);
        return true;
    default:
        return false;
    }
}

// Looking around ---------------------------------------------------------------------------------------

bool VLArtificialMalignity::ThinkLookingStep(VLstimulusType event) {
    VLElementActorSoldier& soldier = Soldier();
    switch (mSubstate) {
    case SUBSTATE_WONDERING_LOOKING_1:
    case SUBSTATE_WONDERING_LOOKING_2:
    case SUBSTATE_WONDERING_LOOKING_3:
        // Relies on the enum's order: each LOOKING step must be followed directly by its SIDEWARDS
        // twin, and that by the next step. LOOKING_1 + 1 is LOOKING_1_SIDEWARDS, and + 1 again is
        // LOOKING_2. A value put in between would break the chain.
        if (event == EVENT_TIMER) LookBothWays(AISTATE_WONDERING, VLsubstate(mSubstate + 1));
        return true;
    case SUBSTATE_WONDERING_LOOKING_1_SIDEWARDS:
    case SUBSTATE_WONDERING_LOOKING_2_SIDEWARDS:
        if (event == EVENT_DONE) {
            LookFurther(AISTATE_WONDERING, VLsubstate(mSubstate + 1), kLookPause + KXRandom::Draw() % 8);
        }
        return true;
    case SUBSTATE_WONDERING_LOOKING_3_SIDEWARDS:
        // The third look is the last, so there is no further turn and the scheme ends here.
        if (event == EVENT_DONE) ReturnToDuty(0);
        return true;
    case SUBSTATE_WONDERING_WATCHING:
    case SUBSTATE_WONDERING_WATCHING_TOWER_GUARD:
        if (event == EVENT_TIMER) ReturnToDuty(0);
        return true;
    case SUBSTATE_WONDERING_HEARD_WHISTLING:
        if (event == EVENT_TIMER) {
            Face(KXGeoPoint2D(mEventPosition.mfX, mEventPosition.mfY), false);
            SetState(AISTATE_WONDERING, SUBSTATE_WONDERING_WATCHING_WHISTLING);
            LaunchTimer(kWatchWhistling);
        }
        return true;
    case SUBSTATE_WONDERING_WATCHING_WHISTLING:
        if (event != EVENT_TIMER) return true;
        // This question is put to all ranks first; a no sends even an officer back to his duty,
        // and the choice by rank below is not made.
        if (!AnswerQuestion(VLquestion(14), false)) {
            ReturnToDuty(0);
            return true;
        }
        switch (soldier.GetRank()) {
        case vlsoldier::kOfficer:
            // An officer who answers yes gathers soldiers before he acts; otherwise he searches
            // alone, as a knight does without being asked.
            if (AnswerQuestion(VLquestion(12), false)) {
                OfficerLookForSoldier(1);
            } else {
                SearchAroundEvent();
            }
            break;
        case vlsoldier::kKnight:
            SearchAroundEvent();
            break;
        default:
            // Takes all ranks but officer and knight. One who finds an officer puzzled by the same
            // noise leaves the matter to him and waits facing him, instead of starting a search of
            // his own.
            if (VLElementActorNPC* officer = NearOfficerWhoIsWonderningAboutTheSameNoise(mEventPosition)) {
                const VLposition at = Position(officer, true);
                Face(KXGeoPoint2D(at.mfX, at.mfY), false);
                SetState(AISTATE_DEFAULT, SUBSTATE_DEFAULT_LOOKING_OFFICER_FOR_ADVICE);
                SetEmoticon(vlsoldier::kWondering);
                LaunchTimer(kAdviceWait);
            } else {
                SearchAroundEvent();
            }
            break;
        }
        return true;
    default:
        return false;
    }
}

// Searching -----------------------------------------------------------------------------------------------

bool VLArtificialMalignity::ThinkSearchingStep(VLstimulusType event) {
    VLElementActorSoldier& soldier = Soldier();
    const uint16_t rank = soldier.GetRank();
    const VLposition own = Position(&soldier, true);
    const KXGeoPoint2D eventPoint(mEventPosition.mfX, mEventPosition.mfY);
    switch (mSubstate) {
    case SUBSTATE_SEEKING_HEARDSTEPS_PRE_REACTIONTIME: {
        if (event != EVENT_TIMER) return true;
        // An officer goes himself only if the noise is near and he has no subordinates; for the
        // other ranks the question decides. Both outcomes turn him to the noise and give him the
        // same time, but the first leads to walking there and the second to looking around from
        // where he stands.
        const bool go = rank == vlsoldier::kOfficer
                            ? KXGeoVector2D(mEventPosition - own).MaxNorm(1.0f) <= vlsoldier::kOfficerNear &&
                                  mlistSubordinates.GetSize() == 0
                            : AnswerQuestion(VLquestion(0), false);
        SetEmoticon(vlsoldier::kWondering);
        if (go) {
            Face(eventPoint, false);
            SetState(AISTATE_SEEKING, SUBSTATE_SEEKING_HEARDSTEPS_REACTIONTIME);
        } else {
            SetState(AISTATE_SEEKING, SUBSTATE_SEEKING_JUST_WATCHING);
            Face(eventPoint, false);
        }
        LaunchTimer(kExpectedReaction);
        return true;
    }
    case SUBSTATE_SEEKING_HEARDSTEPS_REACTIONTIME:
        if (event != EVENT_TIMER) return true;
        // Asked again only now, after the reaction time, so an officer who began to wonder in the
        // meantime still counts.
        if (rank == 0 && NearOfficerWhoIsWonderningAboutTheSameNoise(mEventPosition) != nullptr) {
            SetState(AISTATE_DEFAULT, SUBSTATE_DEFAULT_LOOKING_OFFICER_FOR_ADVICE);
            LaunchTimer(kAdviceWait);
        } else {
            SetState(AISTATE_SEEKING, SUBSTATE_SEEKING_HEARDSTEPS);
            VLposition noise = mEventPosition;
            GoTo(noise, 0, 1.0f);
            // A limit for the walk: if he cannot reach the spot within 200 frames, the timer
            // starts the search instead of the arrival.
            LaunchTimer(kWalkToNoise);
        }
        return true;
    case SUBSTATE_SEEKING_HEARDSTEPS:
        // The search centres on where he stands, not on the noise, because after a timeout he may
        // not have got there.
        if (vlsoldier::IsEither(event, EVENT_REACHPOINT, EVENT_TIMER)) SeekArea(own, 0, kSeekAround, vlsoldier::kNoDirection);
        return true;
    case SUBSTATE_SEEKING_JUST_WATCHING:
        if (event == EVENT_TIMER) LookBothWays(AISTATE_SEEKING, SUBSTATE_SEEKING_JUST_WATCHING_SIDEWARDS);
        return true;
    case SUBSTATE_SEEKING_JUST_WATCHING_SIDEWARDS:
        if (event != EVENT_DONE) return true;
        if (rank == 0) {
            ReturnToDuty(0);
        } else if (rank == vlsoldier::kOfficer) {
            OfficerLookForSoldier(1);
        }
        return true;
    case SUBSTATE_SEEKING_OFFICER_LOOKING_FOR_SOLDIERS_1:
    case SUBSTATE_SEEKING_OFFICER_LOOKING_FOR_SOLDIERS_2:
    case SUBSTATE_SEEKING_OFFICER_LOOKING_FOR_SOLDIERS_3:
        // The same reliance on the enum's order as in ThinkLookingStep: step, sidewards twin, next
        // step.
        if (event == EVENT_TIMER) LookBothWays(AISTATE_SEEKING, VLsubstate(mSubstate + 1));
        return true;
    case SUBSTATE_SEEKING_OFFICER_LOOKING_FOR_SOLDIERS_1_SIDEWARDS:
    case SUBSTATE_SEEKING_OFFICER_LOOKING_FOR_SOLDIERS_2_SIDEWARDS:
        // The pause is a fixed 30 frames here, without the random 0 to 7 the wondering soldier
        // adds.
        if (event == EVENT_DONE) LookFurther(AISTATE_SEEKING, VLsubstate(mSubstate + 1), kLookPause);
        return true;
    case SUBSTATE_SEEKING_OFFICER_LOOKING_FOR_SOLDIERS_3_SIDEWARDS:
        if (event == EVENT_DONE) ReturnToDuty(0);
        return true;
    case SUBSTATE_SEEKING_KNIGHT_WATCHING_TOWER_GUARD:
        if (event == EVENT_TIMER) SeekArea(mEventPosition, kSeekRadius, kSeekTowerGuard, vlsoldier::kNoDirection);
        return true;
    case SUBSTATE_SEEKING_SEEKPOINT: {
        if (event != EVENT_REACHPOINT || mpCurrentSeekPoint == nullptr) return true;
        // The ways to look along, but the way he came; in a random order.
        const uint16_t back = static_cast<uint16_t>((soldier.mpSprite->musDirection ^ 8) & 15);
        // Throws away directions left from an earlier point, which would otherwise be looked along
        // here.
        mlistDirectionsToLook.Destroy();
        const KXArray<uint16_t>& directions = mpCurrentSeekPoint->marrayDirections;
        for (int32_t i = 0; i < directions.GetSize(); ++i) {
            const uint16_t direction = directions[i] & 15;
            // The opposite direction and its two neighbours are left out. Facing 8, back is 8 ^ 8
            // = 0, and the neighbours wrap to 1 and 15, so 15, 0 and 1 are skipped.
            if (direction == back || direction == ((back + 1) & 15) || direction == ((back + 15) & 15)) continue;
            // Shuffles while filling: with two entries in the list the new one goes to place 0, 1
            // or 2. The + 1 allows the place at the end and keeps the division from being by zero
            // while the list is empty.
            mlistDirectionsToLook.Insert(direction,
                                         static_cast<int32_t>(KXRandom::Draw() % (mlistDirectionsToLook.GetSize() + 1)));
        }
        // If all directions were skipped the list is empty, and this call goes straight on to the
        // next point.
        LookAlongNextDirection();
        return true;
    }
    case SUBSTATE_SEEKING_SEEKPOINT_WATCHING:
        if (event == EVENT_TIMER) LookBothWays(AISTATE_SEEKING, SUBSTATE_SEEKING_SEEKPOINT_WATCHING_SIDEWARDS);
        return true;
    case SUBSTATE_SEEKING_SEEKPOINT_WATCHING_SIDEWARDS:
        // Closes the loop of the seek point: watch, look both ways, take the next direction, until
        // the list is used up.
        if (vlsoldier::IsEither(event, EVENT_DONE, EVENT_TIMER)) LookAlongNextDirection();
        return true;
    case SUBSTATE_SEEKING_SEEKPOINT_PASSED_AMBUSH_POINT_LEFT:
    case SUBSTATE_SEEKING_SEEKPOINT_PASSED_AMBUSH_POINT_RIGHT:
        if (event == EVENT_REACHPOINT) {
            // He arrived before the timer told him to check the ambush point. The substate must
            // change before the event is sent again, so that the SEEKPOINT row handles the
            // arrival; otherwise the repeated event would come back to this row.
            SetState(AISTATE_SEEKING, SUBSTATE_SEEKING_SEEKPOINT);
            VLStimulus reached = MakeStimulus(EVENT_REACHPOINT);
            Think(reached);
        } else if (event == EVENT_TIMER) {
            // Has to be read before SetState below overwrites mSubstate, or the side would be
            // lost.
            const bool left = mSubstate == SUBSTATE_SEEKING_SEEKPOINT_PASSED_AMBUSH_POINT_LEFT;
            StopAll();
            SetState(AISTATE_SEEKING, SUBSTATE_SEEKING_SEEKPOINT_CHECKING_AMBUSH_POINT);
            LookSidewards(VLlookDirection(left ? 0 : 1));
        }
        return true;
    case SUBSTATE_SEEKING_SEEKPOINT_CHECKING_AMBUSH_POINT:
        if (event == EVENT_DONE) {
            SetState(AISTATE_SEEKING, SUBSTATE_SEEKING_SEEKPOINT);
            if (mpCurrentSeekPoint != nullptr) {
                VLposition point = mpCurrentSeekPoint->mPosition;
                // Takes up the interrupted way to the same seek point, at the pace the search was
                // given: flags of 6 contain the bit 4 and make him walk, flags of 2 do not and
                // make him run.
                GoTo(point, (muwSeekFlags & kSeekFlagWalk) == 0 ? GoRun : 0, 1.0f);
            }
        }
        return true;
    case SUBSTATE_SEEKING_ARROW_REACTIONTIME:
        if (event == EVENT_TIMER) {
            Say(REMARK_QU_EST_CE, 0);
            SetState(AISTATE_SEEKING, SUBSTATE_SEEKING_ARROW);
            // GoTo works on a copy, so the call to the others below still gets the spot from
            // mEventPosition.
            VLposition arrow = mEventPosition;
            GoTo(arrow, GoRun, 1.0f);
            HeyFolksLookThere(mEventPosition, kArrowCall);
            LaunchTimer(kArrowWalk);
        }
        return true;
    case SUBSTATE_SEEKING_ARROW:
        if (vlsoldier::IsEither(event, EVENT_REACHPOINT, EVENT_TIMER)) {
            SeekArea(own, 0, rank == 0 ? kSeekAroundSoldier : kSeekAround, vlsoldier::kNoDirection);
        }
        return true;
    case SUBSTATE_SEEKING_ARROW_JUST_WATCHING:
        if (event == EVENT_TIMER) {
            // The remark carries RemarkMyTalk1, so its end comes back as EVENT_MYTALK_1 and the
            // alert below follows the words. He returns to his duty if the alert reports no
            // success.
            Say(REMARK_QU_EST_CE, RemarkMyTalk1);
        } else if (event == EVENT_MYTALK_1 && !AlertSoldiers(mEventPosition, kArrowAlert)) {
            ReturnToDuty(0);
        }
        return true;
    case SUBSTATE_SEEKING_COMBAT_ALERT_REACTIONTIME:
        if (event == EVENT_TIMER) {
            SetState(AISTATE_SEEKING, SUBSTATE_SEEKING_COMBAT_ALERT);
            GoNear(mEventPosition, kCombatAlertNear, GoRun);
        }
        return true;
    case SUBSTATE_SEEKING_COMBAT_ALERT:
        // Centres on the event and not on himself, since GoNear was told to stop at a distance of
        // 50 from it.
        if (event == EVENT_REACHPOINT) SeekArea(mEventPosition, kSeekRadius, 0, vlsoldier::kNoDirection);
        return true;
    case SUBSTATE_SEEKING_GOT_STOP_EVENT:
        if (event == EVENT_TIMER) WakeIntoLooking();
        return true;
    default:
        return false;
    }
}

void VLArtificialMalignity::LookAlongNextDirection() {
    // Used up, or empty from the start: the point is finished and the search moves on.
    if (mlistDirectionsToLook.GetSize() == 0) {
        SeekNextPoint();
        return;
    }
    // Copied out before DeleteFirst removes the entry, since the value is still needed for the
    // turn.
    const uint16_t direction = mlistDirectionsToLook[0];
    mlistDirectionsToLook.DeleteFirst();
    SetState(AISTATE_SEEKING, SUBSTATE_SEEKING_SEEKPOINT_WATCHING);
    FaceTo(direction, false);
    // When this runs out the WATCHING row looks both ways, and the end of that look calls this
    // method again.
    LaunchTimer(kSeekPointLook);
}

