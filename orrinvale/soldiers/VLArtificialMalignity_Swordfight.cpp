// The soldier brain inside a sword fight, and beside one. A fighter reconsiders his fight again and
// again: whether it is over, whether the enemy got out of sight, whether a comrade fighting several
// needs him, whether to chase, to change place or to close in, and which strike to start. A strike
// of the enemy that hurt him before is parried, stepped back from or answered. A soldier near a
// fight who does not fight watches it: he retires when he does not feel up to it, joins when the
// enemy turns his back or a comrade is outnumbered, else keeps his distance, steps aside to make
// room for his comrades, or stands and watches.
#include "orrinvale/ai/VLAIStatics.h"
#include "orrinvale/ai/VLElementActorSoldier.h"
#include "orrinvale/ai/VLValueSets.h"
#include "orrinvale/campaign/VLSoldierProfile.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/engine/VLOrder.h"
#include "orrinvale/engine/VLSequence.h"
#include "orrinvale/engine/VLSequenceElement.h"
#include "orrinvale/engine/VLSequenceElementGeneric.h"
#include "orrinvale/engine/VLSequenceElementInteraction.h"
#include "orrinvale/engine/VLSequenceManager.h"
#include "orrinvale/humans/VLSword.h"
#include "orrinvale/levelmap/VLFastFindGrid.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "orrinvale/soldiers/VLArtificialMalignity.h"
#include "orrinvale/soldiers/VLSoldiersCommon.h"
#include "zozorev/core/KXFloatToInt.h"
#include "zozorev/core/KXRandom.h"

namespace {

// The start of the searches for the nearest.
constexpr uint32_t kNoDistance = 65432;
// Humans farther than this (larger coordinate difference) take no part.
constexpr uint32_t kNearFight = 500;
// The wait before a strike (its property 2: the frames).
constexpr VLcommand kWait = VLcommand(160);
constexpr VLfield kWaitFrames = VLfield(2);
constexpr VLcommand kParry = VLcommand(52);
// The movement flags of the fight: bent, bent and running; running.
constexpr uint16_t kBent = 0x800;
constexpr uint16_t kBentRunning = 0x801;
constexpr uint16_t kRunning = 1;
// The enemy's animations during which no strike is started: the weakness and the falls.
constexpr uint32_t kWeakness = 102;
constexpr uint32_t kFirstFall = 104;
constexpr uint32_t kLastFall = 110;
// Timers.
constexpr uint32_t kObserveTick = 20;
constexpr uint32_t kParryMargin = 10;
// The chase needs this fighting ability; the step back from a strike more than this.
constexpr uint16_t kChaseAbility = 59;
constexpr uint16_t kStepBackAbility = 49;
// The lost enemy's search.
constexpr uint16_t kLostSearchRadius = 300;
// A combat trainer strays this far from his post before he walks back.
constexpr float kTrainerLeash = 20.0f;
// Across a table he walks near his new place.
constexpr uint16_t kTableApproach = 30;
// The observer: the band around the wanted distance, the join distance, the side step, the reach of
// the comrades he makes room for, the retreat from the fight.
constexpr int32_t kKeepBand = 50;
constexpr uint16_t kJoinDistance = 30;
constexpr float kSideStep = 50.0f;
constexpr int32_t kRoomReach = 200;
constexpr uint16_t kRetreatFar = 250;
constexpr uint16_t kRetreatNear = 50;
// Remarks: a VIP's strike cry.
constexpr VLremark kVIPAssaut = VLremark(112);
// The outline of a soldier about to strike a character.
constexpr VLElement::OutlineColorName kStrikeOutline = VLElement::OutlineColorName(3);
constexpr uint16_t kStrikeOutlineWidth = 2;
constexpr float kStrikeOutlineSeconds = 1.0f;
// The animation of a human without an order.
constexpr VLanimation kNoAnimation = VLanimation(283);

// The larger coordinate difference between two humans' map points, kept to 16 bits.
uint16_t LargerDifference(const VLElementActorHuman* a, const VLElementActorHuman* b) {
    return vlsoldier::Truncated16((a->mpSprite->mpointMap - b->mpSprite->mpointMap).MaxNorm(1.0f));
}

// The plain length between two humans' map points: the measure of the sword's reach (its strikes
// touch by it) and of the approach (GoNear stops by it). A ground distance, longer across the map's
// height, would find a soldier out of reach of an enemy he has come as near to as his approach goes,
// and send him near again and again without a blow.
float ReachDistance(const VLElementActorHuman* a, const VLElementActorHuman* b) {
    return (a->mpSprite->mpointMap - b->mpSprite->mpointMap).Norm(1.0f);
}

VLElementActorSoldier* AsSoldier(VLElementActorHuman* human) {
    return human != nullptr && human->mulCode == VLElementActorSoldier::kCode ? static_cast<VLElementActorSoldier*>(human)
                                                                              : nullptr;
}

// The substates of a soldier going at his target or fighting him.
bool IsAttackingSubstate(uint32_t substate) {
    return InRange(substate, 155, 157) || InRange(substate, 160, 162) || IsAnyOf(substate, {172, 173, 236});
}

// The substates of a soldier watching a fight or fighting it from afar: observing, the bow, the
// shields and the phalanx.
bool IsObservingOrRanged(uint32_t substate) {
    return IsAnyOf(substate, {167, 168}) || InRange(substate, 176, 180) || InRange(substate, 183, 188);
}

VLSequenceElement* Element(VLcommand command, VLElement* actor) { return new VLSequenceElement(1, command, actor); }

}  // namespace

// The sword fight -------------------------------------------------------------------------------------------

void VLArtificialMalignity::ReconsiderSwordfight(bool chase) {
    VLElementActorSoldier& soldier = Soldier();
    if (mSubstate == SUBSTATE_ATTACKING_SWORDFIGHT) LaunchTimer(vlsoldier::kFightTick);
    // The stance he is about to take, or that waits behind his current element, comes first.
    if (soldier.mpSequenceManager != nullptr &&
        soldier.mpSequenceManager->SequenceElementIsAboutToBeLaunched(&soldier, VLcommands::kFightingStance)) {
        return;
    }
    const VLSequenceElement* current = soldier.mpCurrentElement;
    if (current != nullptr && current->mpPostponed != nullptr && current->mpPostponed->meCommand == VLcommands::kFightingStance) return;

    if (soldier.mlistOpponents.GetSize() == 0) {
        VLStimulus quit = MakeStimulus(EVENT_QUIT_SWORDFIGHT);
        Think(quit);
        return;
    }
    if (mpPrimaryTarget != nullptr && IsFriend(mpPrimaryTarget)) {
        EndSwordfight();
        soldier.UpdateLeftCombatNeighbour(nullptr);
        soldier.UpdateRightCombatNeighbour(nullptr);
        SetState(AISTATE_ATTACKING, SUBSTATE_ATTACKING_QUITTING_SWORDFIGHT);
        LaunchTimer(vlsoldier::kQuitting);
        return;
    }
    VLElementActorHuman* principal = soldier.GetPrincipalOpponent();
    mpPrimaryTarget = principal;
    if (!soldier.IsDetecting360Degrees(principal)) {
        principal->ForecastDestinationForIA(mEventPosition, muwViewMemoryValue);
        mpLastSeenAdversary = principal;
        mbViewMemoryWord = true;
        EndSwordfight();
        soldier.Unfocus();
        if (principal != nullptr && principal->IsPlayableCharacter() && AnswerQuestion(VLquestion(2), false)) {
            Say(REMARK_HALTE, 0);
            SeekArea(mEventPosition, kLostSearchRadius, vlsoldier::kLostEnemySearch, muwViewMemoryValue);
        } else {
            Face(principal->mpSprite->mpointMap, false);
            GetBattleOverview(0);
        }
        return;
    }
    // He goes on only facing his enemy (within one sixteenth).
    const KXGeoVector2D towards = principal->mpSprite->mpointMap - soldier.mpSprite->mpointMap;
    const uint32_t turn = (soldier.mpSprite->musDirection - towards.GetSector0to15(MapYScale)) & 15;
    if (turn != 0 && turn != 1 && turn != 15) return;

    // The fighters of his camp near him (himself first), and the nearest comrade fighting several.
    VLElementActorHuman* inNeed = nullptr;
    mlistNearbyFighters.Destroy();
    mlistNearbyFighters.InsertLast(&soldier);
    mlistThem.Destroy();
    uint32_t engaged = 0;
    if (VLEngine* engine = VLEngine::mpEngine) {
        uint32_t nearest = kNoDistance;
        const KXArray<VLHumanInterface*>& ours = engine->marrayHumansByCamp[Camp() & 1];
        for (int32_t i = 0; i < ours.GetSize(); ++i) {
            VLElementActorHuman* human = AsHumanActor(ours[i]->GetElement());
            if (human == nullptr || human == &soldier || human->mlistOpponents.GetSize() == 0) continue;
            const uint16_t d = LargerDifference(human, &soldier);
            if (d >= kNearFight || mlistNearbyFighters.Find(human, true) >= 0) continue;
            mlistNearbyFighters.InsertLast(human);
            if (human->mlistOpponents.GetSize() > 1 && d < nearest) {
                nearest = d;
                inNeed = human;
            }
        }
        // The enemies he detects all around, and how many of them fight.
        const KXArray<VLHumanInterface*>& theirs = engine->marrayHumansByCamp[Camp() == 0 ? 1 : 0];
        for (int32_t i = 0; i < theirs.GetSize(); ++i) {
            VLElementActorHuman* human = AsHumanActor(theirs[i]->GetElement());
            if (human == nullptr || !human->IsAbleToFight() || !soldier.IsDetecting360Degrees(human)) continue;
            if (mlistThem.Find(human, true) >= 0) continue;
            mlistThem.InsertFirst(human);
            if (human->mlistOpponents.GetSize() > 0) ++engaged;
        }
    }
    if (soldier.IsBandManForest() && soldier.mpBow != nullptr && BandManForestCassos()) return;

    // An opponent fighting several leaves room for a comrade fighting several: when this soldier is
    // the one of that opponent's fighters nearest to the comrade's enemy, he takes that enemy on.
    VLElementActorHuman* crowded = nullptr;
    for (int32_t i = 0; i < soldier.mlistOpponents.GetSize() && crowded == nullptr; ++i) {
        VLElementActorHuman* opponent = soldier.mlistOpponents[i].mpOpponent;
        if (opponent != nullptr && opponent->mlistOpponents.GetSize() > 1) crowded = opponent;
    }
    if (crowded != nullptr && inNeed != nullptr) {
        VLElementActorHuman* helped = CalculateOpponentNearestToFighter(inNeed, &soldier);
        if (helped != nullptr && CalculateOpponentNearestToFighter(crowded, helped) == &soldier) {
            if (soldier.EnterSwordFight(helped, false, nullptr)) mpPrimaryTarget = helped;
            return;
        }
        mpPrimaryTarget = soldier.GetPrincipalOpponent();
    }
    if (Statics().mbStupidSoldiersCheat) return;
    // Drink makes him miss his turn; a sober soldier too, now and then.
    for (int draw = 0; draw < 2; ++draw) {
        if (static_cast<uint32_t>(KXRandom::Draw() % 100) <= mubBloodAlcohol) return;
    }

    principal = soldier.GetPrincipalOpponent();
    const uint16_t reach = soldier.GetSwordOrNone().GetRange(VLWeaponDistance(1));
    const uint16_t longReach = soldier.GetSwordOrNone().GetRange(VLWeaponDistance(2));
    if (chase && soldier.GetRank() == 0 && principal != nullptr && mpPrimaryTarget != nullptr &&
        ReachDistance(&soldier, mpPrimaryTarget) > static_cast<float>(longReach) &&
        soldier.GetFightingAbility() > kChaseAbility) {
        SetState(AISTATE_ATTACKING, SUBSTATE_ATTACKING_MOVING_AROUND_OLD_ENEMY);
        GoNear(Position(principal, true), reach, kBentRunning);
        return;
    }

    // A new place now and then, unless he fights one against one.
    const bool single = mlistNearbyFighters.GetSize() == 1 && engaged == 1;
    if (!mbCombatTrainer && !single && KXRandom::Draw() % 3 == 0) {
        VLcombatPosition winner = ProposeGoodCombatPosition();
        mEventPosition = winner.mPlace;
        mpSwordFightLine = winner.mpTableLine;
        if (winner.mpEnemy != nullptr && winner.mpEnemy != mpPrimaryTarget) {
            mpPrimaryTarget = winner.mpEnemy;
            if (!winner.mbMustMove) {
                soldier.SetAsNewPrincipalOpponent(winner.mpEnemy);
                SetState(AISTATE_ATTACKING, SUBSTATE_ATTACKING_SWORDFIGHT);
                LaunchTimer(vlsoldier::kFightTick);
            } else {
                SetState(AISTATE_ATTACKING, SUBSTATE_ATTACKING_APPROACHING_NEW_ENEMY);
                VLposition place = winner.mPlace;
                if (winner.mpTableLine != nullptr) {
                    GoNear(place, kTableApproach, kBent);
                } else {
                    GoTo(place, kBent, 1.0f);
                }
            }
            return;
        }
        if (winner.mbMustMove) {
            SetState(AISTATE_ATTACKING, SUBSTATE_ATTACKING_MOVING_AROUND_OLD_ENEMY);
            VLposition place = winner.mPlace;
            GoTo(place, kBent, 1.0f);
            return;
        }
    }

    VLElementActorHuman* target = mpPrimaryTarget;
    principal = soldier.GetPrincipalOpponent();
    if (target == nullptr || principal == nullptr) return;
    // Out of his sword's reach he closes in, even where the enemy's longer weapon reaches him: held
    // off until both were out of reach, the shorter blade would stand there for good. A combat
    // trainer keeps to his post.
    const uint16_t d = vlsoldier::Truncated16(ReachDistance(&soldier, target));
    if (mbCombatTrainer) {
        const VLposition own = Position(&soldier, true);
        if ((soldier.mPost - own).MaxNorm(1.0f) > kTrainerLeash) {
            SetState(AISTATE_ATTACKING, SUBSTATE_ATTACKING_MOVING_AROUND_OLD_ENEMY);
            VLposition post = soldier.mPost;
            GoTo(post, kBent, 1.0f);
            return;
        }
    } else if (d > longReach && mpSwordFightLine == nullptr) {
        SetState(AISTATE_ATTACKING, SUBSTATE_ATTACKING_MOVING_AROUND_OLD_ENEMY);
        GoNear(Position(principal, true), reach, kBent);
        return;
    }

    // A strike, unless the enemy is down, reeling or out of his fighting stance.
    const uint32_t theirs = target->mpCurrentOrder != nullptr ? target->mpCurrentOrder->meAnimation : kNoAnimation;
    if (theirs == kWeakness || InRange(theirs, kFirstFall, kLastFall)) return;
    if (!InRange(target->mulActionState, 7, 11)) return;
    const VLcommand strike = soldier.ProposeGoodSwordStrike(false);
    if (strike == 0) return;
    uint16_t preparation = 0;
    if (target != nullptr && target->IsPlayableCharacter()) {
        soldier.StartHulk(kStrikeOutline, kStrikeOutlineWidth, true, kStrikeOutlineSeconds);
        preparation = ComputeSpecialStrikePreparationTime();
    }
    SetState(AISTATE_ATTACKING, SUBSTATE_ATTACKING_SWORDFIGHT_SPECIAL_STRIKE);
    StopAll();
    if (strike == 61 || InRange(strike, 64, 67)) Say(soldier.IsVIP() ? kVIPAssaut : REMARK_A_L_ASSAUT, 0);
    LaunchStrike(strike, preparation);
}

void VLArtificialMalignity::LaunchStrike(VLcommand strike, uint16_t preparation) {
    VLElementActorSoldier& soldier = Soldier();
    auto* sequence = new VLSequence();
    auto* wait = new VLSequenceElementGeneric(1, kWait, &soldier);
    wait->SetProperty(kWaitFrames, preparation);
    wait->AppendToSequence(sequence);
    (new VLSequenceElementInteraction(2, strike, &soldier, soldier.GetPrincipalOpponent()))->AppendToSequence(sequence);
    LaunchAtOnce(sequence);
}

VLElementActorHuman* VLArtificialMalignity::CalculateOpponentNearestToFighter(VLElementActorHuman* fighter,
                                                                             VLElementActorHuman* other) {
    VLElementActorHuman* nearest = nullptr;
    uint32_t best = kNoDistance;
    for (int32_t i = 0; i < fighter->mlistOpponents.GetSize(); ++i) {
        VLElementActorHuman* opponent = fighter->mlistOpponents[i].mpOpponent;
        if (opponent == nullptr) continue;
        const uint16_t d = LargerDifference(opponent, other);
        if (d < best) {
            best = d;
            nearest = opponent;
        }
    }
    return nearest;
}

// The parade -------------------------------------------------------------------------------------------------

void VLArtificialMalignity::ConsiderToBeginParade(VLElementActorHuman* attacker) {
    VLElementActorSoldier& soldier = Soldier();
    const uint32_t command = attacker->GetCommand();
    if (command == 0 || (command != maulBadSwordStrikes[0] && command != maulBadSwordStrikes[1] &&
                         command != maulBadSwordStrikes[2])) {
        return;
    }
    MakeBadSwordstrikeExperience(VLcommand(command), true);
    const VLanimation animation = attacker->mpCurrentOrder != nullptr ? attacker->mpCurrentOrder->meAnimation : kNoAnimation;
    const VLswordStrike strike = VLElementActorHuman::GetSwordStrikeFromAnimation(animation);
    const VLSword& sword = attacker->GetSwordOrNone();
    const uint16_t reach =
        IsAnyOf(sword.GetStrikeKind(strike), {2, 4, 6}) ? sword.GetStrikeMaximalDistance(strike) : uint16_t{0};

    const VLcommand answer = soldier.ProposeGoodSwordStrike(true);
    if (answer == kParry) {
        StopAll();
        VLposition goal;
        if (soldier.GetFightingAbility() > kStepBackAbility && reach != 0 &&
            ProposeGoodStepBackGoal(Position(attacker, true), static_cast<uint16_t>(reach + 20),
                                    static_cast<uint16_t>(reach + 10), goal, 1.0f)) {
            SetState(AISTATE_ATTACKING, SUBSTATE_ATTACKING_SWORDFIGHT_STEP_BACK);
            GoTo(goal, soldier.IsRider() ? kBent : kBentRunning, 1.0f);
            return;
        }
        auto* sequence = new VLSequence();
        Element(kParry, &soldier)->AppendToSequence(sequence);
        LaunchAtOnce(sequence);
        SetState(AISTATE_ATTACKING, SUBSTATE_ATTACKING_SWORDFIGHT_PARADE);
        const int16_t frames = attacker->mpSprite->GetFramesFromStartTillActionDone(animation);
        LaunchTimer(static_cast<uint32_t>(frames > 0 ? frames : 0) + kParryMargin);
    } else if (answer >= VLcommands::kFirstStrike && answer <= VLcommands::kLastStrike) {
        SetEmoticon(EMOTICON_PANIC);
        SetState(AISTATE_ATTACKING, SUBSTATE_ATTACKING_SWORDFIGHT_SPECIAL_STRIKE);
        StopAll();
        auto* sequence = new VLSequence();
        (new VLSequenceElementInteraction(1, answer, &soldier, soldier.GetPrincipalOpponent()))->AppendToSequence(sequence);
        LaunchAtOnce(sequence);
    }
}

// The observation ----------------------------------------------------------------------------------------------

void VLArtificialMalignity::ReconsiderSwordfightObservation() {
    VLElementActorSoldier& soldier = Soldier();
    if (RefreshArrowProtection(false)) return;
    // The enemies in front of him, and his comrades near by; the attackers of each enemy counted.
    mlistThem.Destroy();
    mlistNearbyFighters.Destroy();
    mlistNearbyFighters.InsertLast(&soldier);
    if (VLEngine* engine = VLEngine::mpEngine) {
        const KXArray<VLHumanInterface*>& theirs = engine->marrayHumansByCamp[Camp() == 0 ? 1 : 0];
        for (int32_t i = 0; i < theirs.GetSize(); ++i) {
            VLElementActorHuman* human = AsHumanActor(theirs[i]->GetElement());
            if (human == nullptr || !human->IsAbleToFight() || LargerDifference(human, &soldier) >= kNearFight) continue;
            if (!soldier.IsDetecting180Degrees(human) || mlistThem.Find(human, true) >= 0) continue;
            mlistThem.InsertFirst(human);
            human->muwAttackerCount = 0;
        }
        const KXArray<VLHumanInterface*>& ours = engine->marrayHumansByCamp[Camp() & 1];
        for (int32_t i = 0; i < ours.GetSize(); ++i) {
            VLElementActorHuman* human = AsHumanActor(ours[i]->GetElement());
            if (human == nullptr || human == &soldier || !human->IsAbleToFight()) continue;
            if (LargerDifference(human, &soldier) >= kNearFight || mlistNearbyFighters.Find(human, true) >= 0) continue;
            mlistNearbyFighters.InsertLast(human);
            VLElementActorSoldier* comrade = AsSoldier(human);
            if (comrade == nullptr || comrade->mState != AISTATE_ATTACKING || comrade->mpPrimaryTarget == nullptr) continue;
            if (!IsAttackingSubstate(comrade->mSubstate)) continue;
            VLElementActorHuman* enemy = comrade->mpPrimaryTarget;
            if (enemy->muwAttackerCount < 0xFFFF) ++enemy->muwAttackerCount;
        }
    }
    VLElementActorHuman* target = GetNewPrimaryTarget(2);
    mpPrimaryTarget = target;
    if (target == nullptr) {
        GetBattleOverview(0);
        return;
    }
    soldier.Focus(target);
    const auto watch = [this, &soldier, target]() {
        const KXGeoVector2D towards = target->mpSprite->mpointMap - soldier.mpSprite->mpointMap;
        soldier.mpSprite->musDirection = towards.GetSector0to15(MapYScale);
        soldier.mpSprite->musTargetDirection = soldier.mpSprite->musDirection;
        soldier.Focus(target);
        StopAll();
        SetState(AISTATE_ATTACKING, SUBSTATE_ATTACKING_OBSERVE);
        LaunchTimer(kObserveTick);
    };
    if (mbCombatTrainer) {
        watch();
        return;
    }
    // Not up to it: he retires from the fight, or panics; that ends the look.
    if (MakeBattlePredecisions() == 2) {
        mEventPosition = Position(target, true);
        VLposition goal;
        if (ProposeGoodStepBackGoal(mEventPosition, kRetreatFar, kRetreatNear, goal, MapYScale)) {
            SetState(AISTATE_FLEEING, SUBSTATE_FLEEING_RETIRE_FROM_COMBAT);
            GoTo(goal, kRunning, 1.0f);
        } else {
            Panic(target->mpSprite->mpointMap, VLArtificialIntelligence::kPanicRuns, ALERT_RED);
        }
        return;
    }

    // He joins when the enemy turns his back on him, fights nobody, or crowds a comrade, or stands
    // right beside him; unless a comrade already runs at that enemy.
    const KXGeoPoint2D& own = soldier.mpSprite->mpointMap;
    KXGeoPoint2D there = target->mpSprite->mpointMap;
    uint16_t d = vlsoldier::Truncated16((there - own).Norm(MapYScale));
    VLElementActorHuman* principal = target->GetPrincipalOpponent();
    const bool back = target->GetFacingVector() * (there - own) > 0.0f;
    if (back || principal == nullptr || principal->mlistOpponents.GetSize() > 2 || d < kJoinDistance) {
        bool taken = false;
        for (int32_t i = 0; i < mlistNearbyFighters.GetSize() && !taken; ++i) {
            const VLElementActorSoldier* comrade = AsSoldier(mlistNearbyFighters[i]);
            taken = comrade != nullptr && comrade != &soldier && comrade->mpPrimaryTarget == target &&
                    InRange(comrade->mSubstate, 155, 157);
        }
        if (!taken) {
            AttackEnemy(target);
            return;
        }
    }

    // He keeps his distance to the fight: the enemy's, or his opponent's when that one is nearer.
    const uint16_t boldness = mpProfile != nullptr ? mpProfile->muwBattleValue : 0;
    const int32_t wanted = ValueBetween(200, 100, static_cast<uint8_t>(boldness));
    if (principal != nullptr && principal != &soldier &&
        (principal->mpSprite->mpointMap - own).Norm(MapYScale) < (there - own).Norm(MapYScale)) {
        there = principal->mpSprite->mpointMap;
        d = vlsoldier::Truncated16((there - own).Norm(MapYScale));
    }
    const uint16_t layer = soldier.mpSprite->musLayer;
    KXGeoVector2D away = own - there;
    bool usable = false;
    KXGeoPoint2D goal = own;
    if (away.Norm(MapYScale) > 0.0f) {
        away.Normalize(MapYScale);
        // Too near: back by the difference; too far: closer by it.
        if (d < wanted - kKeepBand || d > wanted + kKeepBand) {
            goal = own + away * static_cast<float>(wanted - d);
            usable = CanWalkStraight(own, goal, layer);
        }
    }
    // Or a step aside, now and then, to make room.
    if (!usable && KXRandom::Draw() % 2 == 0) {
        const bool side = ProposeStepDirectionWhileObservingCombat();
        const bool straight = CanWalkStraight(own, there, layer);
        const KXGeoVector2D towards = there - own;
        for (const bool s : {side, !side}) {
            KXGeoVector2D step = towards.GetNormal(s, 1.0f);
            if (step.Norm(MapYScale) <= 0.0f) break;
            step.Normalize(MapYScale);
            goal = own + step * kSideStep;
            usable = CanWalkStraight(own, goal, layer) && (!straight || CanWalkStraight(goal, there, layer));
            if (usable) break;
        }
    }
    if (!usable) {
        watch();
        return;
    }
    SetState(AISTATE_ATTACKING, SUBSTATE_ATTACKING_OBSERVE_AND_MOVE);
    soldier.Focus(target);
    VLposition place{goal.x, goal.y, soldier.mpSprite->mpSector, soldier.mpSprite->musLayer};
    GoTo(place, kBent, 1.0f);
}

bool VLArtificialMalignity::ProposeStepDirectionWhileObservingCombat() {
    VLElementActorSoldier& soldier = Soldier();
    KXGeoVector2D facing;
    facing.SetSector0to15(static_cast<uint8_t>(soldier.mpSprite->musDirection & 15), MapYScale);
    const KXGeoVector2D normal = facing.GetNormal(false, 1.0f);
    int32_t sum = 0;
    for (int32_t i = 0; i < mlistNearbyFighters.GetSize(); ++i) {
        const VLElementActorSoldier* comrade = AsSoldier(mlistNearbyFighters[i]);
        if (comrade == nullptr || comrade == &soldier || !IsObservingOrRanged(comrade->mSubstate)) continue;
        const int16_t p = static_cast<int16_t>(
            KXFloatToInt<int32_t>(normal * (comrade->mpSprite->mpointMap - soldier.mpSprite->mpointMap)));
        if (p > 0 && p <= kRoomReach) {
            sum += kRoomReach - p;
        } else if (p <= 0 && p >= -kRoomReach) {
            sum += -kRoomReach - p;
        }
    }
    return sum > 0;
}
