// The soldier brain: construction, the think frame and its task priorities, the capacities scaled
// by the difficulty, the reaction delay, the ambush points, the questions.
#include "orrinvale/soldiers/VLArtificialMalignity.h"

#include "orrinvale/ai/VLAIStatics.h"
#include "orrinvale/ai/VLElementActorSoldier.h"
#include "orrinvale/ai/VLValueSets.h"
#include "orrinvale/campaign/VLActiveProfileInterface.h"
#include "orrinvale/campaign/VLSoldierProfile.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/engine/VLSequence.h"
#include "orrinvale/engine/VLSequenceElement.h"
#include "orrinvale/engine/VLSequenceManager.h"
#include "orrinvale/levelmap/VLAmbushPoint.h"
#include "orrinvale/levelmap/VLFastFindGrid.h"
#include "orrinvale/levelmap/VLSector.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "orrinvale/pathfinding/VLSightObstacle.h"
#include "zozorev/core/KXFloatToInt.h"

namespace {

// The difficulties of the player's profile.
constexpr uint16_t kEasy = 0;
constexpr uint16_t kHard = 2;
// A soldier of this IQ or less never checks ambush points.
constexpr uint16_t kDullIQ = 30;
// The camp-0 soldier's reaction on the band's forest level, and the wait for another ambush spot.
constexpr uint32_t kForestReaction = 3;
constexpr uint32_t kAmbushWait = 3;
// The look commands.
constexpr VLcommand kBend = VLcommand(134);
constexpr VLcommand kLookLeft = VLcommand(135);
constexpr VLcommand kLookRight = VLcommand(136);
// A blood alcohol above this makes the questions' drunk answers.
constexpr uint8_t kDrunkForQuestions = 1;
constexpr uint16_t kSturdyEndurance = 50;
constexpr uint16_t kBraveAnswerValue = 49;

}  // namespace

VLArtificialMalignity::VLArtificialMalignity() {
    mState = AISTATE_DEFAULT;
    mulReactionWord = 4;
    mReturnPoint.mpSector = nullptr;
    if (VLAIStatics* statics = VLAIStatics::GetInstalled()) ++statics->muwGreenAlertSoldiers;
}

// The brain owns both private seek points; a slot that was never filled must be null, since delete
// runs on each without a test.
VLArtificialMalignity::~VLArtificialMalignity() {
    delete mapPrivateSeekPoints[0];
    delete mapPrivateSeekPoints[1];
}

// The cast is unchecked: it holds only while this object is the base part of a live
// VLElementActorSoldier. The constructor and destructor must not use it, because the soldier part
// does not exist at those moments.
VLElementActorSoldier& VLArtificialMalignity::Soldier() { return static_cast<VLElementActorSoldier&>(*this); }

const VLElementActorSoldier& VLArtificialMalignity::Soldier() const {
    return static_cast<const VLElementActorSoldier&>(*this);
}

uint32_t VLArtificialMalignity::Camp() const { return Soldier().GetCamp(); }

uint16_t VLArtificialMalignity::Difficulty() {
    const VLActiveProfileInterface* profile = VLActiveProfileInterface::mpInstance;
    // Without a profile the answer is 1, which is neither kEasy nor kHard, so nothing that depends
    // on the difficulty gets scaled.
    return profile != nullptr ? profile->GetDifficulty() : 1;
}

// The think frame ------------------------------------------------------------------------------------

uint32_t VLArtificialMalignity::Think(VLStimulus& stimulus) { return ThinkOnFrame(stimulus); }

// Ranks the stimulus for the comparison with the running task that question 15 of AnswerQuestion
// makes; a higher number is more urgent. A type without a case leaves muwNewTaskPriority at the
// value of an earlier stimulus.
void VLArtificialMalignity::UpdateNewTaskPriority(VLStimulus& stimulus) {
    switch (stimulus.meType) {
    case EVENT_VIEW: case EVENT_PC_SHOT_AT_ME: case EVENT_GOTHIT: case EVENT_ENTER_SWORDFIGHT: case EVENT_SWORDSTRIKE:
    case CALL_COMBAT_ALERT:
        muwNewTaskPriority = 10;
        return;
    case EVENT_HEAR:
        // The noise type is read because only fighting is urgent: it gets 9, like an arrow hit,
        // while other noises get 2, like a seen object.
        muwNewTaskPriority = stimulus.mInfo.mNoise.meType == NOISE_PC_FIGHTING ? 9 : 2;
        return;
    case EVENT_GET_ARROW:
        muwNewTaskPriority = 9;
        return;
    case EVENT_PANIC: case CALL_ALERT: case CALL_HEY: case CALL_HINT: case CALL_INSTRUCTION:
    case CALL_MR_OFFICER_I_AM_BACK:
        muwNewTaskPriority = 8;
        return;
    case EVENT_SEESFRIENDINTROUBLE:
        muwNewTaskPriority = 7;
        return;
    case EVENT_SEESBODY:
        muwNewTaskPriority = 6;
        return;
    case EVENT_SEES_SOLDIER: case EVENT_MISSES_WENDLE: case EVENT_SEES_WENDLE:
        muwNewTaskPriority = 4;
        return;
    case CALL_LOOKTHERE:
        muwNewTaskPriority = 3;
        return;
    case EVENT_SEESOBJECT:
        muwNewTaskPriority = 2;
        return;
    default:
        return;
    }
}

// Sorts the stimulus by type into one of three handlers and passes that handler's result on. A new
// stimulus type has to be added to one of these lists, or it ends in the default and is dropped
// with 0.
uint32_t VLArtificialMalignity::ThinkAccepted(VLStimulus& stimulus) {
    switch (stimulus.meType) {
    case EVENT_VIEW: case EVENT_HEAR: case EVENT_PC_SHOT_AT_ME: case EVENT_SEESBODY: case EVENT_SEESOBJECT:
    case EVENT_SEESFRIENDINTROUBLE: case EVENT_GOTHIT: case EVENT_LOSE_CONSCIOUSNESS: case EVENT_ENTER_SWORDFIGHT:
    case EVENT_APPLE: case EVENT_GET_ARROW: case CALL_LOOKTHERE: case CALL_TOWER_GUARD_ALERT:
    case CALL_TOWER_GUARD_CALLS_ME: case EVENT_DOOR_COMBAT: case EVENT_SEES_SHADOW: case EVENT_ARROW_LAUNCHED:
    case EVENT_STONE: case EVENT_STOP:
        return ThinkAlertingEvent(stimulus);
    case EVENT_OUTOFVIEW: case EVENT_COULDNT_REACHPOINT: case EVENT_IMPOSSIBLE: case EVENT_SEES_SOLDIER:
    case EVENT_FITAGAIN: case EVENT_MISSES_WENDLE: case EVENT_OBJECT_AWAY: case EVENT_SEES_WENDLE:
    case EVENT_AFTER_SCRIPT_GO_ON: case EVENT_QUIT_SWORDFIGHT: case EVENT_SWORDSTRIKE: case EVENT_WASP_AWAY:
    case EVENT_NET_AWAY: case EVENT_SEES_BEGGAR: case EVENT_SEES_BRAWL: case CALL_ALERT: case CALL_COMBAT_ALERT:
    case CALL_HEY: case CALL_GO_TO_OFFICER: case CALL_MR_OFFICER_I_AM_BACK: case CALL_WENDLE_IS_BACK:
    case CALL_PATROL_COORDINATE: case CALL_FINISH_BRAWL: case EVENT_ADVERSARY_WEAK: case EVENT_AFTER_COMBAT_INJURY:
    case CALL_CLEAN_UP_AFTER_BRAWL: case EVENT_GOOD_STRIKE: case EVENT_LETHAL_STRIKE: case EVENT_ENEMY_NEAR:
        return ThinkUnexpectedEvent(stimulus);
    case EVENT_REACHPOINT: case EVENT_DONE: case EVENT_TIMER: case EVENT_SYNC_WENDLE: case CALL_INSTRUCTION:
    case CALL_COORDINATE: case CALL_REPORT: case EVENT_GALOPP_LOOP_END: case EVENT_MYTALK_1: case EVENT_MYTALK_2:
    case EVENT_MYTALK_3: case CALL_YOURTALK_1: case CALL_YOURTALK_2: case CALL_YOURTALK_3: case EVENT_MYTALK_0:
    case CALL_YOURTALK_0:
        return ThinkExpectedEvent(stimulus);
    default:
        // The panic, the hint, the waits and the apple chase have no handler; the wasp and the net
        // were the gate's.
        return 0;
    }
}


// Capacities and reactions ---------------------------------------------------------------------------

uint16_t VLArtificialMalignity::GetModifiedCapacity(uint16_t capacity, float easyFactor, float hardFactor,
                                                    uint16_t limit) const {
    // Soldiers of other camps, and camp 1 on the middle difficulty, keep the capacity as it is;
    // the limit is not applied to them either.
    if (Camp() != 1) return capacity;
    const uint16_t difficulty = Difficulty();
    float scaled = 0.0f;
    if (difficulty == kEasy) {
        scaled = static_cast<float>(capacity) * easyFactor;
    } else if (difficulty == kHard) {
        scaled = static_cast<float>(capacity) * hardFactor;
    } else {
        return capacity;
    }
    // A scaled value equal to or above the limit becomes the limit before the conversion, so a
    // large product cannot overflow the 16-bit result. With limit 100 and factor 2, capacity 60
    // gives 120 and returns 100, while 40 gives 80 and returns 80.
    if (!(static_cast<float>(limit) > scaled)) return limit;
    return KXFloatToInt<uint16_t>(scaled);
}

uint16_t VLArtificialMalignity::GetIQ() const {
    // In camp 1 an IQ of 60 counts as 30 on easy and as 100 on hard. Without a profile the IQ is 0
    // on every difficulty.
    return GetModifiedCapacity(mpProfile != nullptr ? mpProfile->muwIQ : 0, 0.5f, 2.0f, 100);
}

void VLArtificialMalignity::React(uint16_t reactionTime) {
    const uint32_t camp = Camp();
    const VLEngine* engine = VLEngine::mpEngine;
    // This fixed delay bypasses the formula below, so neither the IQ nor reactionTime matters
    // here. Riders of the same camp go on to the formula.
    if (camp == 0 && engine != nullptr && engine->mbBandManForest && !Soldier().IsRider()) {
        LaunchTimer(kForestReaction);
        return;
    }
    const uint16_t difficulty = Difficulty();
    const float factor = camp == 1 && (difficulty == kEasy || difficulty == kHard) ? 2.0f : 1.0f;
    // The profile's own IQ; above 100 it counts as 100, so that the delay never goes below one frame.
    uint16_t iq = mpProfile != nullptr ? mpProfile->muwIQ : 0;
    if (iq > 100) iq = 100;
    // The hundredth last: taken first, 60 x 0.01 x 25 comes out just below 15 in single precision.
    const float delay = 1.0f + static_cast<float>(100 - iq) * static_cast<float>(reactionTime) * factor * 0.01f;
    // With factor 1, IQ 40 and reactionTime 25 the delay is 1 + 60 x 25 x 0.01 = 16. An IQ of 100
    // cancels the product and leaves 1, whatever the reaction time.
    LaunchTimer(KXFloatToInt<uint32_t>(delay));
}

// Ambush points -----------------------------------------------------------------------------------------

void VLArtificialMalignity::RefreshAmbushPoints() {
    // This is the IQ after difficulty scaling: a camp-1 soldier of IQ 60 counts as 30 on easy and
    // stops here, while one of IQ 16 counts as 32 on hard and goes on.
    if (GetIQ() <= kDullIQ) return;
    // Counts the spots already waiting when the frame starts, including the one that may come into
    // sight below. More than one therefore means that another spot is still hidden.
    int32_t pending = 0;
    switch (mSubstate) {
    case SUBSTATE_SEEKING_SEEKPOINT:
        for (int32_t i = 0; i < marrayAmbushPointStatuses.GetSize(); ++i) {
            if (marrayAmbushPointStatuses[i] == AMBUSH_INSIDE) ++pending;
        }
        break;
    // A first spot is already remembered in these substates. pending stays 0, so CheckAmbushPoint
    // looks at once for the next spot instead of waiting again.
    case SUBSTATE_SEEKING_SEEKPOINT_PASSED_AMBUSH_POINT_LEFT:
    case SUBSTATE_SEEKING_SEEKPOINT_PASSED_AMBUSH_POINT_RIGHT:
        break;
    default:
        // Outside the seek point search every status is forgotten, so a later search starts
        // afresh. The flag spares repeating the loop each frame; it drops again when a spot leaves
        // AMBUSH_OUTSIDE.
        if (!mbAmbushStatusesCleared) {
            for (int32_t i = 0; i < marrayAmbushPointStatuses.GetSize(); ++i) marrayAmbushPointStatuses[i] = AMBUSH_OUTSIDE;
            mbAmbushStatusesCleared = true;
        }
        return;
    }

    VLElementActorSoldier& soldier = Soldier();
    const VLSpriteInterface& sprite = *soldier.mpSprite;
    const KXArray<VLAmbushPoint*>& points = Statics().marrayAmbushPoints;
    // The points and their statuses are separate arrays matched by index. Stopping at the shorter
    // one keeps the index valid in both.
    const int32_t count = points.GetSize() < marrayAmbushPointStatuses.GetSize() ? points.GetSize()
                                                                                 : marrayAmbushPointStatuses.GetSize();
    // Tests the line from the soldier's eyes to the spot's eye point against obstacles that stop
    // sight. Without a grid nothing counts as seen, so an entered spot stays AMBUSH_INSIDE.
    const auto inSight = [&soldier](const VLAmbushPoint& point) {
        KXGeoPoint3D eye;
        soldier.ComputeEyesPoint(eye, VLposture(1));
        KXGeoPoint3D spot(point.mEyePoint.x, point.mEyePoint.y, point.mEyePoint.z);
        return soldier.mpGrid != nullptr && soldier.mpGrid->IsReachable(eye, spot, VLsightObstacleTypeStopsSight);
    };
    for (int32_t i = 0; i < count; ++i) {
        VLAmbushPoint& point = *points[i];
        VLambushPointStatus& status = marrayAmbushPointStatuses[i];
        // The box is tested on map coordinates alone, so sector and layer must match too;
        // otherwise a spot above or below the soldier could count as entered.
        const bool inside = point.mPosition.mpSector == sprite.mpSector && point.mPosition.muwLayer == sprite.musLayer &&
                            point.mboxArea.IsInside(sprite.mpointMap);
        switch (status) {
        case AMBUSH_OUTSIDE:
            if (inside) {
                // A spot already visible on entering its area needs no look and is settled at
                // once. One that is hidden waits as AMBUSH_INSIDE until the soldier has moved far
                // enough to see it.
                status = inSight(point) ? AMBUSH_DEALT_WITH : AMBUSH_INSIDE;
                mbAmbushStatusesCleared = false;
            }
            break;
        case AMBUSH_INSIDE:
            if (!inside) {
                status = AMBUSH_OUTSIDE;
            } else if (inSight(point)) {
                // This can change mSubstate in the middle of the loop, so a second spot coming
                // into sight in the same frame is judged by the new substate. Marking the spot as
                // dealt with afterwards prevents another look on the next frame.
                CheckAmbushPoint(&point, pending > 1);
                status = AMBUSH_DEALT_WITH;
            }
            break;
        default:
            // A settled spot becomes active again once the soldier leaves its area, so each visit
            // allows one check.
            if (!inside) status = AMBUSH_OUTSIDE;
            break;
        }
    }
}

void VLArtificialMalignity::CheckAmbushPoint(VLAmbushPoint* point, bool several) {
    const VLposition own = Position(mpBrainOwner, true);
    const KXGeoVector2D towards(point->mPosition.mfX - own.mfX, point->mPosition.mfY - own.mfY);
    KXGeoVector2D facing;
    facing.SetSector0to15(static_cast<uint8_t>(mpBrainOwner->mpSprite->musDirection), MapYScale);
    // The sign of this cross product tells on which side of the facing direction the spot lies.
    // Facing (1, 0) with the spot at (0, 5) gives 5 and counts as right; a spot straight ahead
    // gives 0 and counts as left.
    const float side = facing.x * towards.y - facing.y * towards.x;
    const bool left = !(side > 0.0f);
    // The substate of a spot pending on the other side, the one of a spot pending on this side.
    const VLsubstate otherSide =
        left ? SUBSTATE_SEEKING_SEEKPOINT_PASSED_AMBUSH_POINT_RIGHT : SUBSTATE_SEEKING_SEEKPOINT_PASSED_AMBUSH_POINT_LEFT;
    const VLsubstate thisSide =
        left ? SUBSTATE_SEEKING_SEEKPOINT_PASSED_AMBUSH_POINT_LEFT : SUBSTATE_SEEKING_SEEKPOINT_PASSED_AMBUSH_POINT_RIGHT;
    // A spot on the opposite side was remembered earlier, so one look in both directions, left and
    // then right, covers the two.
    if (mSubstate == otherSide) {
        SetState(AISTATE_SEEKING, SUBSTATE_SEEKING_SEEKPOINT_CHECKING_AMBUSH_POINT);
        LookSidewards(VLlookDirection(2));
    } else if (several) {
        // With other spots still hidden the look is put off. The substate stores this spot's side,
        // so that a spot found on the other side meanwhile can share a single double look.
        SetState(AISTATE_SEEKING, thisSide);
        LaunchTimer(kAmbushWait);
    } else {
        SetState(AISTATE_SEEKING, SUBSTATE_SEEKING_SEEKPOINT_CHECKING_AMBUSH_POINT);
        LookSidewards(VLlookDirection(left ? 0 : 1));
    }
}

// Looks ---------------------------------------------------------------------------------------------------

void VLArtificialMalignity::LaunchAtOnce(VLSequence* sequence) {
    VLSequenceManager* manager = mpBrainOwner->mpSequenceManager;
    // The caller gives the sequence away and must not use it afterwards: with no manager to take
    // it, it is deleted here so that it does not leak.
    if (manager == nullptr) {
        delete sequence;
        return;
    }
    manager->LaunchSequence("", 0, sequence);
}

void VLArtificialMalignity::LookSidewards(VLlookDirection direction) {
    VLElementActorSoldier& soldier = Soldier();
    soldier.Unfocus();
    auto* sequence = new VLSequence();
    uint16_t level = 1;
    // Each call takes the next level, so in a double look the second command starts after the
    // first has finished. On one shared level both would start together.
    const auto look = [&](VLcommand command) {
        (new VLSequenceElement(level++, command, &soldier))->AppendToSequence(sequence);
    };
    switch (static_cast<uint32_t>(direction)) {
    case 0: look(kLookLeft); break;
    case 1: look(kLookRight); break;
    case 2: look(kLookLeft); look(kLookRight); break;
    case 3: look(kLookRight); look(kLookLeft); break;
    case 4: look(kBend); break;
    default: break;
    }
    LaunchAtOnce(sequence);
}

// Questions -----------------------------------------------------------------------------------------------

bool VLArtificialMalignity::AnswerQuestion(VLquestion question, bool flag) {
    const uint32_t q = question;
    // Blood alcohol of 2 or more fixes the answers to questions 0 to 15: yes to 1, 6, 7, 8 and 9,
    // no to the rest. This comes before the soldier's whereabouts and profile, and flag does not
    // change it.
    if (mubBloodAlcohol > kDrunkForQuestions && q <= 15) return IsAnyOf(q, {1, 6, 7, 8, 9});
    const VLElementActorSoldier& soldier = Soldier();
    const VLSector* sector = soldier.mpSprite->mpSector;
    const bool away = !soldier.mbActive || (sector != nullptr && sector->IsOfType(VLsectorTypeBuilding));
    // For an inactive soldier or one in a building the answers are fixed, unless flag is set.
    // Questions 5 and 15 still get their normal answer; those in neither list take the answer to
    // question 1, which is no for a sober soldier here.
    if (!flag && away && q != 5 && q != 15) {
        if (IsAnyOf(q, {0, 1, 6, 7, 8, 9})) return false;
        if (IsAnyOf(q, {2, 3, 4})) return true;
        return AnswerQuestion(VLquestion(1), false);
    }
    // The blank profile stands in for a missing one, so the cases below can read profile fields
    // without testing for null.
    static const VLSoldierProfile kNone;
    const VLSoldierProfile& profile = mpProfile != nullptr ? *mpProfile : kNone;
    const bool fifth = (profile.mulFlags & VLSoldierProfile::FlagFifth) != 0;
    const bool lastReserve = muwReserveRank == kLastReserve;
    switch (q) {
    case 0: case 3: case 4:
        return !fifth && !lastReserve;
    case 1:
        // Without the mission flag this is the exact opposite of questions 0, 3 and 4; with it,
        // the answer is yes regardless of profile and reserve rank.
        return mbMissionFlag || fifth || lastReserve;
    case 2:
        return !mbCombatTrainer && !lastReserve;
    case 5:
        return soldier.GetEndurance() > kSturdyEndurance;
    case 6:
        return profile.mauwQuestionValues[0] != 0;
    case 7: case 9:
        return profile.mauwQuestionValues[2] != 0;
    case 8:
        return profile.mauwQuestionValues[1] != 0;
    case 10: case 11:
        return profile.muwAnswerValue > kBraveAnswerValue;
    case 12:
        // An answer value of 49 gives yes here and no to questions 10 and 11, and 50 reverses
        // that. Having subordinates makes this answer yes at any value.
        return profile.muwAnswerValue <= kBraveAnswerValue || mlistSubordinates.GetSize() > 0;
    case 13:
        return profile.mauwQuestionValues[3] != 0;
    case 14:
        // Reads the same value as question 13 but asks for at least 2: a value of 1 gives yes
        // there and no here.
        return profile.mauwQuestionValues[3] > 1 && !lastReserve;
    case 15:
        // A new task wins a tie: priority 8 against a current 8 gives yes. A lower one still
        // passes when the base priority is 0 and the soldier is neither wondering nor seeking.
        return muwNewTaskPriority >= muwCurrentTaskPriority ||
               (mState != AISTATE_WONDERING && mState != AISTATE_SEEKING && muwBaseTaskPriority == 0);
    default:
        // Unknown numbers get the answer to question 1. The recursion ends after one step, because
        // question 1 is answered directly on every path.
        return AnswerQuestion(VLquestion(1), false);
    }
}
