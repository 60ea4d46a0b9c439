// The soldier's expected events of the distractions: how a money scramble, a brawl, the officer's
// lecture, an apple chase and a drink go on step by step, and the bodies, nets and beggars a
// searching soldier goes to. The operations the steps call are in _Distractions.
#include <algorithm>
#include <cmath>

#include "orrinvale/ai/VLAIStatics.h"
#include "orrinvale/ai/VLElementActorSoldier.h"
#include "orrinvale/ai/VLValueSets.h"
#include "orrinvale/elements/VLElementObject.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/engine/VLSequence.h"
#include "orrinvale/engine/VLSequenceElement.h"
#include "orrinvale/engine/VLSequenceElementGeneric.h"
#include "orrinvale/engine/VLSequenceElementInteraction.h"
#include "orrinvale/game/VLTitbitsInterface.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "orrinvale/soldiers/VLArtificialMalignity.h"
#include "orrinvale/soldiers/VLSoldierValues.h"
#include "orrinvale/soldiers/VLSoldiersCommon.h"
#include "zozorev/core/KXRandom.h"

namespace {


// These are raw enumerator values cast into their types. The cast doesn't check that a number
// names the intended enumerator, so a renumbering of the enumerations has to be carried over here
// by hand.
constexpr VLemoticonType kDisappointed = VLemoticonType(5);
constexpr VLemoticonType kGlad = VLemoticonType(6);
constexpr VLemoticonType kBusy = VLemoticonType(7);
constexpr VLcommand kTurnAtOnce = VLcommand(28);
constexpr VLcommand kAim = VLcommand(29);
constexpr VLcommand kGetUp = VLcommand(71);
constexpr VLcommand kWakeUp = VLcommand(75);
constexpr VLcommand kPickUp = VLcommand(84);
constexpr VLcommand kLoot = VLcommand(85);
constexpr VLcommand kPunch = VLcommand(86);
constexpr VLcommand kUnmask = VLcommand(98);
constexpr VLcommand kLookAtBeggar = VLcommand(138);
constexpr VLcommand kDrink = VLcommand(141);
constexpr VLcommand kBeg = VLcommand(143);
constexpr VLanimation kLyingUnconscious = VLanimation(18);
constexpr uint32_t kPostureOnGround = 3;
// The same flags as kGoToObject with the lowest bit added. This value is passed when he races
// another soldier for a coin, the plain one when he goes for an object unhurried.
constexpr uint16_t kCoinRun = 0x201;
constexpr uint16_t kGoToObject = 0x200;
// The distances given to GoNear lie a little under the reaches tested on arrival: 20 against
// kCoinReach 25 for a coin, 30 against kPunchReach 33 for an enemy. Raising one of these above its
// reach would make an arrival fail its own test.
constexpr uint16_t kObjectNear = 20;
constexpr uint16_t kEnemyNear = 30;
constexpr float kCoinReach = 25.0f;
constexpr float kLootReach = 100.0f;
constexpr float kPunchReach = 33.0f;
constexpr float kEnemyMoved = 3.0f;
constexpr float kBodyReach = 60.0f;
constexpr float kBeggarReach = 100.0f;
constexpr float kOfficerFarFromBody = 150.0f;
constexpr uint16_t kRiderSearch = 0x20;
constexpr uint16_t kBodySearchFlag = 2;
constexpr int32_t kDeadBodyReport = 4;

// The larger of the two axis gaps, so the reach is a square and not a circle: a coin 20 away on
// both axes counts as 20, although the straight line is about 28.
float MaxNorm2D(const KXGeoPoint2D& a, const KXGeoPoint2D& b) { return std::max(std::fabs(a.x - b.x), std::fabs(a.y - b.y)); }

// The distance on the map as it is drawn, the measure of the approach (GoNear) that brought him
// near: a ground distance, longer across the map's height, would find him too far from an enemy he
// has come as near to as he can, and send him near again without end.
float MapDistance(const VLElement& a, const VLElement& b) {
    return KXGeoVector2D(a.mpSprite->mpointMap, b.mpSprite->mpointMap).Norm(1.0f);
}

}  // namespace

// Think runs inside this call, so the other's state may have changed by the time it returns. A
// missing npc gives 0, the same as one who doesn't answer, and callers may pass a contact that is
// null.
uint32_t VLArtificialMalignity::Tell(VLElementActorNPC* npc, VLstimulusType type) {
    if (npc == nullptr) return 0;
    VLStimulus stimulus = MakeStimulus(type, &Soldier());
    return npc->Think(stimulus);
}

// Launches a sequence of a single element with the soldier as its actor. Most callers put him in a
// substate that waits for EVENT_DONE, so the launch and the change of substate belong together.
void VLArtificialMalignity::Interact(VLcommand command, VLElement* target) {
    auto* sequence = new VLSequence();
    (new VLSequenceElementInteraction(1, command, &Soldier(), target))->AppendToSequence(sequence);
    LaunchAtOnce(sequence);
}

// The substate decides who handles the event. Each step function returns true for a substate it
// owns, even when it ignores the event, and false from its default case; the short circuit then
// keeps a later function from acting on the new substate an earlier one has just set. The answer
// can differ from 0 only in the money step, where a brawler replies to the lecture.
bool VLArtificialMalignity::ThinkDistractionStep(VLStimulus& stimulus, uint32_t& answer) {
    answer = 0;
    return ThinkMoneyStep(stimulus, answer) || ThinkOtherDistractionStep(stimulus.meType) ||
           ThinkBodyStep(stimulus.meType);
}

// Money, brawls and the lecture ---------------------------------------------------------------------------

void VLArtificialMalignity::NextCoinOrWatch() {
    // Taking the coin off the list as it is chosen means it isn't drawn twice. He goes back
    // through the reaction step with a timer of 1, so the question and the check for an angry
    // officer are made afresh for this coin.
    if (VLElementObject* coin = GetNearestSeenMoneyAndRemoveItFromList()) {
        mpObjectOfInterest = coin;
        SetState(AISTATE_WONDERING, SUBSTATE_WONDERING_MONEY_REACTIONTIME);
        LaunchTimer(1);
    } else {
        SetState(AISTATE_WONDERING, SUBSTATE_WONDERING_WATCHING_FOR_MORE_MONEY);
        LookSidewards(VLlookDirection(2));
    }
}

// Asks for a new list of victims at each call, since others may have been woken or looted
// meanwhile, then drops the ones at its front that belong to a comrade before the approach takes
// over.
void VLArtificialMalignity::NextVictimToLoot() {
    VLElementActorSoldier& soldier = Soldier();
    CreateListOfNearMoneyFightVictims();
    // A victim another soldier of the camp is already going to loot or looting is his.
    const auto takenByOther = [&soldier, this](VLElementActorNPC* victim) {
        const VLEngine* engine = VLEngine::mpEngine;
        if (engine == nullptr) return false;
        const KXArray<VLSoldierInterface*>& camp = engine->marraySoldiersByCamp[Camp() & 1];
        for (int32_t i = 0; i < camp.GetSize(); ++i) {
            VLElementActorSoldier* other = vlsoldier::SoldierOf(camp[i]);
            // The substates are compared as raw numbers, so they have to follow the enumeration if
            // it is renumbered.
            if (other != nullptr && other != &soldier && IsAnyOf(other->mSubstate, {51, 52}) &&
                other->mpBodyBeingExamined == victim) {
                return true;
            }
        }
        return false;
    };
    // Stops at the first victim nobody has claimed; claimed ones further back stay in the list.
    // The size is tested before the first entry is read, and the approach below is called even
    // when the list has run empty.
    while (mlistMoneyFightVictims.GetSize() > 0 && takenByOther(mlistMoneyFightVictims[0])) {
        mlistMoneyFightVictims.DeleteFirst();
    }
    ApproachNextMoneyFightVictim(SUBSTATE_WONDERING_APPROACHING_TO_LOOT, kObjectNear);
}

// Hands the next turn of the lecture to the brawler at this index of mlistNearbyFighters. An index
// past the end leaves npc null, which is how a brawl with fewer than three fighters is handled. A
// zero from Tell counts as silence, and then the officer thinks the same call himself, which moves
// his own switch on to the next turn.
void VLArtificialMalignity::PassLecture(VLstimulusType call, int32_t brawler) {
    VLElementActorNPC* npc = nullptr;
    if (brawler < mlistNearbyFighters.GetSize()) npc = dynamic_cast<VLElementActorNPC*>(mlistNearbyFighters[brawler]);
    // Only a brawler still listening to him answers: one back on duty, knocked out or gone about
    // other business would take the call and say nothing.
    if (npc != nullptr && npc->mSubstate == SUBSTATE_WONDERING_SOLDIER_LOOKING_OFFICER_WHO_FINISHED_BRAWL &&
        Tell(npc, call) != 0) {
        return;
    }
    // Nobody to answer: the officer takes his own turn and the lecture goes on.
    VLStimulus own = MakeStimulus(call);
    own.mlInfoKind = VLStimulus::InfoElement;
    own.mInfo.mpElement = &Soldier();
    Think(own);
}

// The substates form three chains: coins, then watching, then looting; the brawl with its blows
// and recoveries; and the officer with the soldiers who listen to him. Several steps set the next
// substate and then call Think with a made-up event to run it at once. The substate must be set
// first, because Think is dispatched by it. The local enemy is read on entry and doesn't follow
// later changes of mpElementOfInterest.
bool VLArtificialMalignity::ThinkMoneyStep(VLStimulus& stimulus, uint32_t& answer) {
    VLElementActorSoldier& soldier = Soldier();
    const VLstimulusType event = stimulus.meType;
    VLElementActorHuman* enemy = mpElementOfInterest;
    switch (mSubstate) {
    case SUBSTATE_WONDERING_MONEY_REACTIONTIME: {
        if (event != EVENT_TIMER) return true;
        // He goes if the question is answered with yes and no angry officer is near the coin.
        // Without a coin the officer isn't looked for, and the null case is settled further down.
        const bool goes = AnswerQuestion(VLquestion(7), false) &&
                          !(mpObjectOfInterest != nullptr && IsAnyAngryOfficerNear(Position(mpObjectOfInterest, false)));
        if (!goes) {
            SetTransientEmoticon(kDisappointed, 50);
            Say(VLremark(soldier.IsVIP() ? 119 : 41), 0);
            // The coins he has seen are dropped along with the refusal, so that the list doesn't
            // send him after the same money again.
            mlistSeenMoney.Destroy();
            ForgetAllNearbyCoins();
            ReturnToDuty(1);
            return true;
        }
        // The coin may have been taken during the reaction time. The nearest other one from his
        // list replaces it, and he returns to duty if there is none.
        if (mpObjectOfInterest == nullptr || !mpObjectOfInterest->mbActive) {
            mpObjectOfInterest = GetNearestSeenMoneyAndRemoveItFromList();
        }
        Say(VLremark(40), 0);
        if (mpObjectOfInterest == nullptr) {
            ReturnToDuty(0);
            return true;
        }
        CleanUpListOfSeenMoney();
        SetState(AISTATE_WONDERING, SUBSTATE_WONDERING_APPROACHING_MONEY);
        SetTransientEmoticon(kGlad, 20);
        GoNear(Position(mpObjectOfInterest, false), kObjectNear, kGoToObject);
        // The first look for a rival comes after 5, the following ones every 20 while none is in
        // sight.
        LaunchTimer(5);
        return true;
    }
    case SUBSTATE_WONDERING_APPROACHING_MONEY:
    case SUBSTATE_WONDERING_RUNNING_FOR_MONEY:
        if (event == EVENT_TIMER) {
            // With a rival in sight he changes to the run and sets no new timer here, so the check
            // isn't repeated. The route is asked for again because the flags differ, not the goal.
            if (ThereIsAnotherGuyInSightApproachingToMoney() && mpObjectOfInterest != nullptr) {
                SetState(AISTATE_WONDERING, SUBSTATE_WONDERING_RUNNING_FOR_MONEY);
                GoNear(Position(mpObjectOfInterest, false), kObjectNear, kCoinRun);
                // The race itself is reported to the patrol chief as a brawl, before a blow has
                // fallen, provided the chief is an officer and detects this soldier.
                auto* chief = dynamic_cast<VLElementActorSoldier*>(mpPatrolChief);
                if (chief != nullptr && chief->GetRank() == vlsoldier::kOfficer &&
                    chief->IsDetecting(static_cast<VLElementActorHuman*>(&soldier))) {
                    VLStimulus brawl = MakeStimulus(EVENT_SEES_BRAWL, &soldier);
                    chief->Think(brawl);
                }
            } else {
                LaunchTimer(20);
            }
        } else if (event == EVENT_REACHPOINT) {
            VLElementObject* coin = mpObjectOfInterest;
            // Arriving isn't enough: the coin must still be active and within 25 on both axes. One
            // that lies 30 away on a single axis is given up, and he goes over to watching.
            if (coin != nullptr && coin->mbActive && MaxNorm2D(coin->mpSprite->mpointMap, soldier.mpSprite->mpointMap) <= kCoinReach) {
                StopAll();
                Interact(kPickUp, coin);
                if (const VLEngine* engine = VLEngine::mpEngine) {
                    const KXArray<VLSoldierInterface*>& camp = engine->marraySoldiersByCamp[Camp() & 1];
                    for (int32_t i = 0; i < camp.GetSize(); ++i) {
                        VLElementActorSoldier* other = vlsoldier::SoldierOf(camp[i]);
                        // Comrades in a money substate are told at once that this coin is gone.
                        // The stimulus carries the coin first and the taker second, and the kind
                        // has to say that it holds a pair.
                        if (other == nullptr || other == &soldier || !vlsoldier::IsMoney(other->mSubstate)) continue;
                        VLStimulus away = MakeStimulus(EVENT_OBJECT_AWAY);
                        away.mlInfoKind = VLStimulus::InfoElementPair;
                        away.mInfo.mpElement = coin;
                        away.mInfo.mpSecondElement = &soldier;
                        other->Think(away);
                    }
                }
                SetState(AISTATE_WONDERING, SUBSTATE_WONDERING_TAKING_MONEY);
            } else {
                SetState(AISTATE_WONDERING, SUBSTATE_WONDERING_WATCHING_FOR_MORE_MONEY);
                LookSidewards(VLlookDirection(2));
            }
        }
        return true;
    case SUBSTATE_WONDERING_TAKING_MONEY:
        // Whatever ends the pick-up, he is on to the next coin.
        NextCoinOrWatch();
        return true;
    case SUBSTATE_WONDERING_WATCHING_FOR_MORE_MONEY:
        // EVENT_DONE here means that he has finished looking to both sides. No more money has
        // drawn him off, so he turns to the victims of the brawl.
        if (event == EVENT_DONE) NextVictimToLoot();
        return true;
    case SUBSTATE_WONDERING_APPROACHING_TO_LOOT: {
        if (event != EVENT_REACHPOINT) return true;
        VLElementActorHuman* victim = mpBodyBeingExamined;
        if (victim != nullptr && MaxNormDistance(victim) <= kLootReach) {
            // A victim lying unconscious is no longer loot but a body to look after. He enters the
            // victim in his report and changes over to the body steps.
            if (victim->mpSprite->GetCurrentAnimation() == kLyingUnconscious) {
                KXList<VLElementActorHuman*>& bodies = mReconnaissanceReport.mlistReportedHumans;
                if (bodies.Find(victim, true) < 0) bodies.InsertLast(victim);
                // The report is raised to type 2 only from a lower one, so that a graver report he
                // already carries, such as the dead body's type 4, isn't overwritten.
                if (mReconnaissanceReport.mReportType < 3) RaiseReport(VLreportType(2), Position(victim, true));
                SetState(AISTATE_SEEKING, SUBSTATE_SEEKING_BODY);
                // He already stands beside the victim, so no walk will bring an EVENT_REACHPOINT.
                // He gives it to himself, and BodyReached then applies its own shorter reach of
                // 60.
                VLStimulus reached = MakeStimulus(EVENT_REACHPOINT);
                Think(reached);
            } else {
                // Despite its name this holds the purse before the looting. The looting step
                // compares against it: 12 before and 17 after makes him glad, 12 and 12
                // disappoints him. It must be stored before the interaction is launched.
                muwLootValue = static_cast<uint16_t>(soldier.GetMoney());
                SetState(AISTATE_WONDERING, SUBSTATE_WONDERING_LOOTING);
                StopAll();
                Interact(kLoot, victim);
            }
        } else {
            // With no victim in reach nothing is launched and no EVENT_DONE would come. The event
            // is made here so that the looting step moves him on to the next victim.
            SetState(AISTATE_WONDERING, SUBSTATE_WONDERING_LOOTING);
            VLStimulus done = MakeStimulus(EVENT_DONE);
            Think(done);
        }
        return true;
    }
    case SUBSTATE_WONDERING_LOOTING:
        if (event != EVENT_DONE) return true;
        if (soldier.GetMoney() > muwLootValue) {
            SetTransientEmoticon(kGlad, 20);
            Say(VLremark(43), 0);
        } else {
            SetTransientEmoticon(kDisappointed, 20);
            Say(VLremark(44), 0);
        }
        NextVictimToLoot();
        return true;
    case SUBSTATE_WONDERING_BRAWL_REACTIONTIME:
        if (event != EVENT_TIMER) return true;
        CleanUpListOfSeenMoney();
        if (enemy == nullptr) {
            StopBrawlingAndCollectMoney();
            return true;
        }
        SetState(AISTATE_WONDERING, SUBSTATE_WONDERING_BRAWL_APPROACHING);
        SetEmoticon(kBusy);
        Say(VLremark(42), 0);
        // Remembers where the enemy stood when the route was asked for. The approach measures the
        // enemy's movement against this point.
        mEventPosition = Position(enemy, true);
        GoNear(mEventPosition, kEnemyNear, GoRun);
        LaunchTimer(1);
        return true;
    case SUBSTATE_WONDERING_BRAWL_APPROACHING:
        if (event == EVENT_TIMER) {
            if (enemy != nullptr) {
                const VLposition at = Position(enemy, true);
                // The route is renewed only after a move of more than 3 on one axis, so that small
                // shifts don't restart his walk at every timer. The gap is taken from the last
                // goal and not from the last look, so slow steps add up: a shift of 2 is ignored,
                // a second one in the same direction makes 4 and renews it.
                if (std::max(std::fabs(at.mfX - mEventPosition.mfX), std::fabs(at.mfY - mEventPosition.mfY)) > kEnemyMoved) {
                    mEventPosition = at;
                    GoNear(mEventPosition, kEnemyNear, GoRun);
                }
            }
            LaunchTimer(1);
        } else if (event == EVENT_REACHPOINT) {
            auto* npc = dynamic_cast<VLElementActorNPC*>(enemy);
            if (enemy == nullptr) {
                ReturnToDuty(0);
            } else if (npc != nullptr && npc->mState == AISTATE_SLEEPING) {
                RemoveFromListOfMoneyFightEnemies(npc);
                mpElementOfInterest = nullptr;
                SetState(AISTATE_WONDERING, SUBSTATE_WONDERING_BRAWL_HITTING);
                VLStimulus done = MakeStimulus(EVENT_DONE);
                Think(done);
            } else if (MapDistance(soldier, *enemy) > kPunchReach) {
                GoNear(Position(enemy, true), kEnemyNear, GoRun);
            } else {
                StopAll();
                Interact(kPunch, enemy);
                SetState(AISTATE_WONDERING, SUBSTATE_WONDERING_BRAWL_HITTING);
            }
        }
        return true;
    case SUBSTATE_WONDERING_BRAWL_HITTING: {
        if (event != EVENT_DONE) return true;
        if (const VLEngine* engine = VLEngine::mpEngine) {
            // Civilians who detect him are sent into panic after the blow. The panic names him as
            // its cause, and the civilian's own detection decides, not a distance.
            for (int32_t i = 0; i < engine->marrayNPCs.GetSize(); ++i) {
                auto* civilian = dynamic_cast<VLElementActorNPC*>(engine->marrayNPCs[i]->GetElement());
                if (civilian == nullptr || !civilian->IsCivilian()) continue;
                if (!civilian->IsDetecting(static_cast<VLElementActorHuman*>(&soldier))) continue;
                VLStimulus panic = MakeStimulus(EVENT_PANIC, &soldier);
                civilian->Think(panic);
            }
        }
        MaybeOfficerSeesMeFighting();
        // An enemy knocked out or asleep is done with.
        auto* npc = dynamic_cast<VLElementActorNPC*>(mpElementOfInterest);
        if (npc != nullptr && (npc->mbUnconscious || npc->IsDead() || npc->mState == AISTATE_SLEEPING)) {
            RemoveFromListOfMoneyFightEnemies(npc);
            mpElementOfInterest = nullptr;
        }
        // A new list is made only when the old one is used up. This has to come before the
        // question whether he wants to go on, and before the nearest enemy is drawn from it.
        if (mlistMoneyFightEnemies.GetSize() == 0) CreateNewListOfMoneyFightEnemies();
        if (!WantsToContinueMoneyFight()) {
            mlistMoneyFightEnemies.Destroy();
            StopBrawlingAndCollectMoney();
            return true;
        }
        // The target is null here if the last enemy was put out of the fight or was already
        // cleared by the approach. Otherwise he keeps the same enemy and merely faces him again
        // before the next blow.
        if (mpElementOfInterest == nullptr) {
            VLElementActorNPC* next = GetNearestMoneyFightEnemy();
            if (next == nullptr) {
                StopBrawlingAndCollectMoney();
                return true;
            }
            mpElementOfInterest = next;
            SetState(AISTATE_WONDERING, SUBSTATE_WONDERING_BRAWL_REACTIONTIME);
            LaunchTimer(10);
        } else {
            SetState(AISTATE_WONDERING, SUBSTATE_WONDERING_BRAWL_REACTIONTIME);
            FaceElement(mpElementOfInterest);
            // The reaction step waits for its timer: without one he would stand there for good.
            LaunchTimer(10);
        }
        return true;
    }
    case SUBSTATE_WONDERING_BRAWL_GOTHIT:
        if (event != EVENT_DONE) return true;
        SetState(AISTATE_WONDERING, SUBSTATE_WONDERING_BRAWL_RECOVERING);
        MaybeOfficerSeesMeFighting();
        SetEmoticon(kBusy);
        if (auto* hitter = dynamic_cast<VLElementActorNPC*>(enemy)) {
            // The one who hit him becomes an enemy to strike back at, entered once however often
            // he hits.
            if (mlistMoneyFightEnemies.Find(hitter, true) < 0) mlistMoneyFightEnemies.InsertLast(hitter);
        }
        // On the ground he must get up first, and the end of that sequence brings the EVENT_DONE
        // the recovering step waits for. On his feet there is nothing to wait for, so he gives
        // himself the event.
        if (soldier.mpSprite->mulPosture == kPostureOnGround) {
            StopAll();
            auto* sequence = new VLSequence();
            (new VLSequenceElement(1, kGetUp, &soldier))->AppendToSequence(sequence);
            LaunchAtOnce(sequence);
        } else {
            VLStimulus done = MakeStimulus(EVENT_DONE);
            Think(done);
        }
        return true;
    case SUBSTATE_WONDERING_BRAWL_RECOVERING:
        if (event != EVENT_DONE) return true;
        // From here he goes straight to the approach without another reaction time, and an officer
        // gets another chance to notice him fighting.
        if (VLElementActorNPC* next = GetNearestMoneyFightEnemy()) {
            mpElementOfInterest = next;
            SetState(AISTATE_WONDERING, SUBSTATE_WONDERING_BRAWL_APPROACHING);
            GoNear(Position(next, true), kEnemyNear, GoRun);
            MaybeOfficerSeesMeFighting();
        } else {
            StopBrawlingAndCollectMoney();
        }
        return true;
    case SUBSTATE_WONDERING_APPROACHING_BRAWL_VICTIM:
        if (event == EVENT_REACHPOINT) {
            SetState(AISTATE_WONDERING, SUBSTATE_WONDERING_AWAKEN_BRAWL_VICTIM);
            StopAll();
            Interact(kWakeUp, mpBodyBeingExamined);
        }
        return true;
    case SUBSTATE_WONDERING_AWAKEN_BRAWL_VICTIM:
        if (event == EVENT_DONE) AwakeNextMoneyFightVictimIfAny();
        return true;
    case SUBSTATE_WONDERING_OFFICER_SEEING_BRAWL:
        if (event == EVENT_TIMER) {
            SetState(AISTATE_WONDERING, SUBSTATE_WONDERING_OFFICER_APPROACHING_BRAWL);
            SetEmoticon(EMOTICON_NONE);
            if (enemy != nullptr) GoNear(Position(enemy, true), vlsoldier::kOfficerNear, 0);
        }
        return true;
    case SUBSTATE_WONDERING_OFFICER_APPROACHING_BRAWL:
        // If he arrives while a remark of his is still being spoken, he waits 50. The timer case
        // doesn't look at the remark again, so the wait is made once and can't hold him up for
        // good.
        if (event == EVENT_REACHPOINT && mCurrentRemark != REMARK_NONE) {
            LaunchTimer(50);
        } else if (event == EVENT_REACHPOINT || event == EVENT_TIMER) {
            SetState(AISTATE_WONDERING, SUBSTATE_WONDERING_OFFICER_FINISHING_BRAWL);
            FinishBrawl();
            SetEmoticon(kBusy);
            // This long timer is the way out of the lecture: it runs the same closing step as
            // EVENT_MYTALK_2, so the brawl is wound up even if the chain of turns breaks off.
            LaunchTimer(200);
        }
        return true;
    case SUBSTATE_WONDERING_OFFICER_FINISHING_BRAWL:
        switch (event) {
        case EVENT_TIMER:
        case EVENT_MYTALK_2: {
            ForgetAllNearbyCoins();
            for (int32_t i = 0; i < mlistNearbyFighters.GetSize(); ++i) {
                auto* brawler = dynamic_cast<VLElementActorNPC*>(mlistNearbyFighters[i]);
                // The contact is left out because he is the one picked to clean up. He gets his
                // own call below, and an EVENT_RETURN_TO_DUTY before it would work against that.
                if (brawler != nullptr && brawler != mpContact) Tell(brawler, EVENT_RETURN_TO_DUTY);
            }
            mlistNearbyFighters.Destroy();
            if (mpContact == nullptr) {
                ReturnToDuty(0);
            } else {
                Tell(mpContact, CALL_CLEAN_UP_AFTER_BRAWL);
                SetState(AISTATE_WONDERING, SUBSTATE_WONDERING_OFFICER_FINISHING_BRAWL_WAITING);
                LaunchTimer(10);
            }
            break;
        }
        // The turns go back and forth. The officer's first remark ends, brawler 0 replies, and the
        // end of his reply returns CALL_YOURTALK_1, which passes the turn to brawler 1, and so on.
        // With a single brawler, indexes 1 and 2 are empty, so the officer gives himself
        // CALL_YOURTALK_2 and CALL_YOURTALK_3 in one go and comes to his closing remark.
        case EVENT_MYTALK_1:
            PassLecture(CALL_YOURTALK_1, 0);
            break;
        case CALL_YOURTALK_1:
            PassLecture(CALL_YOURTALK_2, 1);
            break;
        case CALL_YOURTALK_2:
            PassLecture(CALL_YOURTALK_3, 2);
            break;
        case CALL_YOURTALK_3:
            Say(VLremark(64), RemarkMyTalk2);
            break;
        default:
            break;
        }
        return true;
    case SUBSTATE_WONDERING_OFFICER_FINISHING_BRAWL_WAITING:
        if (event == EVENT_TIMER) {
            // Waits in steps of 10 for as long as the contact is in one of these two substates,
            // again given as raw numbers. Once he has left them, or if there is no contact, the
            // officer goes back to duty.
            if (mpContact != nullptr && IsAnyOf(mpContact->mSubstate, {241, 242})) {
                LaunchTimer(10);
            } else {
                ReturnToDuty(0);
            }
        }
        return true;
    case SUBSTATE_WONDERING_SOLDIER_LOOKING_OFFICER_WHO_FINISHED_BRAWL:
        switch (event) {
        case EVENT_TIMER:
            ForgetAllNearbyCoins();
            ReturnToDuty(0);
            break;
        case EVENT_MYTALK_1:
        case EVENT_MYTALK_2:
        case EVENT_MYTALK_3:
            SetEmoticon(EMOTICON_NONE);
            // Turns the end of his own remark into the call with the same number: EVENT_MYTALK_2
            // has offset 1 and gives CALL_YOURTALK_2. This relies on both groups of three being
            // numbered without gaps and in the same order.
            Tell(mpContact, VLstimulusType(CALL_YOURTALK_1 + (event - EVENT_MYTALK_1)));
            break;
        case CALL_YOURTALK_1:
            // The variant is drawn when the first brawler answers and lies in the shared statics.
            // The second and third answers say the same remark without drawing again.
            Statics().muwCurrentSpeechVariant = static_cast<uint16_t>(KXRandom::Draw() % 3);
            SetEmoticon(EMOTICON_PANIC);
            Say(VLremark(50), RemarkMyTalk1);
            // This tells PassLecture that the turn was taken. With 0 the officer would also take
            // the turn himself, and the lecture would run on twice.
            answer = 1;
            break;
        case CALL_YOURTALK_2:
        case CALL_YOURTALK_3:
            SetEmoticon(EMOTICON_PANIC);
            // The mark given with the remark decides which EVENT_MYTALK comes back at its end, and
            // so which turn the officer passes on next.
            Say(VLremark(50), event == CALL_YOURTALK_2 ? RemarkMyTalk2 : RemarkMyTalk3);
            answer = 1;
            break;
        default:
            break;
        }
        return true;
    default:
        return false;
    }
}

// Apples and ale -----------------------------------------------------------------------------------------

void VLArtificialMalignity::NextAle() {
    // Takes the ales in the order of the list, not by distance, and removes each as it is chosen.
    // That is what ends the round: once the list is empty he returns to duty.
    if (mlistSeenObjects.GetSize() == 0) {
        ReturnToDuty(0);
        return;
    }
    VLElementObject* ale = mlistSeenObjects[0];
    mlistSeenObjects.DeleteFirst();
    mpObjectOfInterest = ale;
    SetState(AISTATE_WONDERING, SUBSTATE_WONDERING_APPROACHING_ALE);
    GoNear(Position(ale, false), kObjectNear, kGoToObject);
    mReturnPoint = Position(&Soldier(), true);
    LaunchTimer(1);
}

// He turns to where the ale should have been and stands there for 30. The timer then leads to
// NextAle, as the end of a drink does, so a missing ale doesn't end the round.
void VLArtificialMalignity::AleGone(const VLposition& where) {
    Face(KXGeoPoint2D(where.mfX, where.mfY), false);
    SetEmoticon(kBusy);
    SetState(AISTATE_WONDERING, SUBSTATE_WONDERING_ALE_AWAY);
    LaunchTimer(30);
}

bool VLArtificialMalignity::ThinkOtherDistractionStep(VLstimulusType event) {
    VLElementActorSoldier& soldier = Soldier();
    auto* child = mpContact;
    switch (mSubstate) {
    case SUBSTATE_WONDERING_APPLE_REACTIONTIME:
        // The chase is begun inside the condition, and only after the question is answered with
        // yes. A no and a chase that can't begin both send him back to duty.
        if (event == EVENT_TIMER && !(AnswerQuestion(VLquestion(8), false) && ChaseChilds())) ReturnToDuty(0);
        return true;
    case SUBSTATE_WONDERING_APPLE_CHASING_CHILD:
        if (event == EVENT_TIMER) {
            if (child == nullptr) {
                ReturnToDuty(0);
            } else if (mubPanicRuns != 0) {
                --mubPanicRuns;
                GoNear(Position(child, true), vlsoldier::kChildNear, vlsoldier::kChildRun);
                LaunchTimer(10);
            } else {
                SetState(AISTATE_WONDERING, SUBSTATE_WONDERING_APPLE_CHASING_CHILD_END);
                FaceElement(child);
                LaunchTimer(30);
            }
        } else if (event == EVENT_REACHPOINT) {
            // Catching up doesn't end the chase. He pauses for 10 and takes it up again, and the
            // remaining runs are not touched by the pause.
            SetState(AISTATE_WONDERING, SUBSTATE_WONDERING_APPLE_CHASING_CHILD_WAITING);
            LaunchTimer(10);
        } else if (event == EVENT_MYTALK_1) {
            Tell(child, CALL_YOURTALK_1);
        }
        return true;
    case SUBSTATE_WONDERING_APPLE_CHASING_CHILD_WAITING:
        if (event == EVENT_TIMER) {
            SetState(AISTATE_WONDERING, SUBSTATE_WONDERING_APPLE_CHASING_CHILD);
            LaunchTimer(1);
        }
        return true;
    case SUBSTATE_WONDERING_APPLE_CHASING_CHILD_END:
        if (event == EVENT_TIMER) ReturnToDuty(0);
        return true;
    case SUBSTATE_WONDERING_APPLE_SAUCE_IN_THE_VISOR:
        if (event == EVENT_TIMER) {
            if (VLTitbitsInterface* titbits = VLTitbitsInterface::mpInstance) titbits->RemoveTitbit(VLtitbitWeakness, &soldier);
            VLposition from = mEventPosition;
            GetAngryAboutApple(from);
        }
        return true;
    case SUBSTATE_WONDERING_ALE_REACTIONTIME:
        if (event != EVENT_TIMER) return true;
        if (AnswerQuestion(VLquestion(6), false) && mpObjectOfInterest != nullptr) {
            mpObjectBeingFetched = mpObjectOfInterest;
            SetState(AISTATE_WONDERING, SUBSTATE_WONDERING_APPROACHING_ALE);
            SetTransientEmoticon(kGlad, 20);
            Say(VLremark(34), 0);
            GoNear(Position(mpObjectOfInterest, false), kObjectNear, kGoToObject);
            mReturnPoint = Position(&soldier, true);
            LaunchTimer(20);
        } else {
            SetTransientEmoticon(kDisappointed, 50);
            Say(VLremark(soldier.IsVIP() ? 115 : 35), 0);
            ReturnToDuty(1);
        }
        return true;
    case SUBSTATE_WONDERING_APPROACHING_ALE: {
        if (event != EVENT_REACHPOINT && event != EVENT_TIMER) return true;
        VLposition where = mpObjectOfInterest != nullptr ? Position(mpObjectOfInterest, false) : Position(&soldier, true);
        // Asked at each timer as well as on arrival, so he learns on the way that the ale is gone.
        // Without an object his own position stands in, so that there is a place to ask about and
        // to face.
        if (!IsBeerStillAvailable(where)) {
            AleGone(where);
        } else if (event == EVENT_TIMER) {
            LaunchTimer(20);
        } else {
            Interact(kDrink, mpObjectOfInterest);
            SetState(AISTATE_WONDERING, SUBSTATE_WONDERING_DRINKING_ALE);
        }
        return true;
    }
    case SUBSTATE_WONDERING_DRINKING_ALE:
        if (event == EVENT_DONE) NextAle();
        return true;
    case SUBSTATE_WONDERING_ALE_AWAY:
        if (event == EVENT_TIMER) NextAle();
        return true;
    default:
        return false;
    }
}

// Bodies, nets and beggars ---------------------------------------------------------------------------------

void VLArtificialMalignity::BodyReached() {
    VLElementActorSoldier& soldier = Soldier();
    VLElementActorHuman* body = mpBodyBeingExamined;
    SetEmoticon(EMOTICON_PANIC);
    if (body == nullptr) {
        ReturnToDuty(0);
        return;
    }
    const KXGeoVector3D gap = body->mpSprite->mvPosition3D - soldier.mpSprite->mvPosition3D;
    // The height counts too, so a body right above or below him isn't taken as reached: gaps of 5,
    // 5 and 80 give 80, which is over 60.
    if (std::max({std::fabs(gap.x), std::fabs(gap.y), std::fabs(gap.z)}) <= kBodyReach) {
        auto* npc = dynamic_cast<VLElementActorNPC*>(body);
        // A rider takes this branch for a living body as well, so he doesn't wake sleepers. The
        // body is entered among those already seen, once.
        if (soldier.IsRider() || body->IsDead()) {
            SetState(AISTATE_SEEKING, SUBSTATE_SEEKING_BODY_LOOKING_DEAD_BODY);
            if (mlistBodiesAlreadySeen.Find(body, true) < 0) mlistBodiesAlreadySeen.InsertLast(body);
            LaunchTimer(50);
            SetEmoticon(EMOTICON_PANIC);
        } else if (body->mpSprite->GetCurrentAnimation() == kLyingUnconscious ||
                   (npc != nullptr && npc->mSubstate == SUBSTATE_SLEEPING_UNCONSCIOUS)) {
            Say(VLremark(1), 0);
            SetState(AISTATE_SEEKING, SUBSTATE_SEEKING_BODY_AWAKENING_SLEEPER);
            StopAll();
            Interact(kWakeUp, body);
            // The awakening step listens to this timer and not to the end of the wake-up, so he
            // moves on even if the interaction doesn't finish.
            LaunchTimer(50);
            SetEmoticon(EMOTICON_NONE);
        } else {
            ReturnToDuty(0);
        }
        return;
    }
    // He stopped short of the body. Another body comes first; failing that, this one is made
    // detectable for him again so that he can still notice it later, if it is dead or may be
    // detected.
    if (ExamineOtherBodies()) return;
    if (body->IsDead() || body->mbBodyDetectable) soldier.AddDetectable(body, DETECTABLE_BODY);
    SetEmoticon(vlsoldier::kWondering);
    const VLposition own = Position(&soldier, true);
    // AlertSoldiers is tried for officers alone. If it fails, an officer searches the area himself
    // like the rest.
    if (soldier.GetRank() == vlsoldier::kOfficer && AlertSoldiers(own, 0)) return;
    // Adds the body flag to the search flags for this search without changing the stored ones.
    SeekArea(own, vlsoldier::kSearchRadius, static_cast<uint16_t>(muwSeekFlags | kBodySearchFlag), vlsoldier::kNoDirection);
}

// Runs when he has looked at the body long enough. A rider goes straight to a search, while a man
// on foot looks for further bodies before he gives the alert.
void VLArtificialMalignity::DeadBodyLooked() {
    VLElementActorSoldier& soldier = Soldier();
    const VLposition own = Position(&soldier, true);
    if (soldier.IsRider()) {
        SeekArea(own, vlsoldier::kSearchRadius, kRiderSearch, vlsoldier::kNoDirection);
        return;
    }
    // The flag keeps him from repeating the remark at the next dead body.
    if (!mbSearchFlag) {
        Say(VLremark(2), 0);
        mbSearchFlag = true;
    }
    if (ExamineOtherBodies()) {
        // With another body to examine the alert is put off, not dropped. The report keeps its
        // type and place, and the awakening step reads type 4 later and gives the alert at the
        // reported position.
        RaiseReport(VLreportType(kDeadBodyReport), own);
    } else {
        DeadBodyAlert(own, 0);
    }
}

void VLArtificialMalignity::NetReached() {
    VLElementActorSoldier& soldier = Soldier();
    VLElementActorHuman* victim = mpBodyBeingExamined;
    // Somebody may have freed the victim while he was on his way, and then there is nothing left
    // to do.
    if (victim == nullptr || victim->muwNetCount == 0) {
        ReturnToDuty(0);
        return;
    }
    if (soldier.IsRider()) {
        SeekArea(Position(&soldier, true), vlsoldier::kSearchRadius, kRiderSearch, vlsoldier::kNoDirection);
        return;
    }
    SetState(AISTATE_SEEKING, SUBSTATE_SEEKING_TAKING_NET);
    VLElementObject* net = mpObjectOfInterest;
    if (net != nullptr && net->mbActive) {
        StopAll();
        auto* sequence = new VLSequence();
        // The level places an element in the sequence: four loot gestures without a target at 1 to
        // 4, then the pick-up of the net at 5. If the loop is lengthened, the pick-up has to move
        // up with it.
        for (uint16_t level = 1; level <= 4; ++level) {
            (new VLSequenceElementInteraction(level, kLoot, &soldier, nullptr))->AppendToSequence(sequence);
        }
        (new VLSequenceElementInteraction(5, kPickUp, &soldier, net))->AppendToSequence(sequence);
        LaunchAtOnce(sequence);
    }
    SetEmoticon(EMOTICON_NONE);
}

bool VLArtificialMalignity::ThinkBodyStep(VLstimulusType event) {
    VLElementActorSoldier& soldier = Soldier();
    VLElementActorHuman* body = mpBodyBeingExamined;
    switch (mSubstate) {
    case SUBSTATE_SEEKING_SEEKPOINT_APPROACHING_BEGGAR: {
        if (event != EVENT_REACHPOINT) return true;
        VLElementActorHuman* beggar = mpBeggarUnderIdentification;
        // The beggar may have gone or walked off. A distance of exactly 100 already counts as too
        // far, and he goes on to the next point of his search.
        if (beggar == nullptr || MaxNormDistance(beggar) >= kBeggarReach) {
            SeekNextPoint();
            return true;
        }
        StopAll();
        SetState(AISTATE_SEEKING, SUBSTATE_SEEKING_SEEKPOINT_IDENTIFYING_BEGGAR_1);
        Say(VLremark(48), 0);
        const KXGeoVector2D towards = beggar->mpSprite->mpointMap - soldier.mpSprite->mpointMap;
        auto* sequence = new VLSequence();
        auto* turn = new VLSequenceElementGeneric(1, kTurnAtOnce, &soldier);
        // The direction is one of 16 sectors, 0 to 15, worked out with the map's height scale
        // because the positions are those of the drawn map. The turn has level 1, so he faces the
        // beggar before he aims or looks at level 2.
        turn->SetProperty(VLfields::kDirection, static_cast<uint32_t>(towards.GetSector0to15(MapYScale)));
        turn->AppendToSequence(sequence);
        const bool archer = soldier.mpBow != nullptr;
        (new VLSequenceElement(2, archer ? kAim : kLookAtBeggar, &soldier))->AppendToSequence(sequence);
        LaunchAtOnce(sequence);
        // A soldier without a bow looks for 30. An archer aims for 50 at a real beggar and for 100
        // at a disguised one, who so has twice the time before the next step.
        LaunchTimer(!archer ? 30 : (beggar->IsCivilian() ? 50 : 100));
        return true;
    }
    case SUBSTATE_SEEKING_SEEKPOINT_IDENTIFYING_BEGGAR_1: {
        if (event != EVENT_TIMER) return true;
        VLElementActorHuman* beggar = mpBeggarUnderIdentification;
        if (beggar == nullptr) {
            SeekNextPoint();
        } else if (!beggar->IsCivilian()) {
            // A human in a beggar's rags.
            mpPrimaryTarget = beggar;
            // The list of enemies is cut down to this one, which makes him the sole opponent for
            // the fight that follows.
            mlistThem.Destroy();
            mlistThem.InsertLast(beggar);
            if (soldier.mpBow != nullptr) {
                auto* sequence = new VLSequence();
                (new VLSequenceElement(1, kUnmask, beggar))->AppendToSequence(sequence);
                LaunchAtOnce(sequence);
                SetState(AISTATE_ATTACKING, SUBSTATE_ATTACKING_BOW_SHOOTING);
                ShootArrowAt(beggar);
            } else {
                BeginSwordfight();
            }
        } else {
            auto* sequence = new VLSequence();
            (new VLSequenceElement(1, kBeg, beggar))->AppendToSequence(sequence);
            LaunchAtOnce(sequence);
            // The begging gesture and the remark both belong to the beggar. A human who isn't an
            // NPC gets the gesture alone, since Say is called on the NPC type.
            if (auto* npc = dynamic_cast<VLElementActorNPC*>(beggar)) npc->Say(VLremark(103), 0);
            SetState(AISTATE_SEEKING, SUBSTATE_SEEKING_SEEKPOINT_IDENTIFYING_BEGGAR_2);
            LaunchTimer(50);
        }
        return true;
    }
    case SUBSTATE_SEEKING_SEEKPOINT_IDENTIFYING_BEGGAR_2:
        if (event == EVENT_TIMER) SeekNextPoint();
        return true;
    case SUBSTATE_SEEKING_BODY_REACTIONTIME: {
        if (event != EVENT_TIMER) return true;
        if (body == nullptr) {
            ReturnToDuty(0);
            return true;
        }
        const uint16_t rank = soldier.GetRank();
        // An officer more than 150 away may send a soldier instead of going himself. The question
        // comes last, so it is asked only when rank and distance already fit.
        if (rank == vlsoldier::kOfficer && Distance(body) > kOfficerFarFromBody && AnswerQuestion(VLquestion(12), false)) {
            OfficerLookForSoldier(2);
            return true;
        }
        // A plain soldier leaves the body to a nearby officer who already knows of it, and looks
        // to him for 100. Other ranks skip this and go to the body themselves.
        if (rank == vlsoldier::kPlain) {
            if (VLElementActorNPC* officer = NearOfficerWhoIsInformedAboutThisBody(body)) {
                FaceElement(officer);
                SetState(AISTATE_DEFAULT, SUBSTATE_DEFAULT_LOOKING_OFFICER_FOR_ADVICE);
                SetEmoticon(vlsoldier::kWondering);
                LaunchTimer(100);
                return true;
            }
        }
        RunToExamineBody(body);
        return true;
    }
    case SUBSTATE_SEEKING_BODY:
        if (event == EVENT_REACHPOINT) {
            BodyReached();
        } else if (event == EVENT_TIMER) {
            // Looked at every 10 on his way. If he can see that the body is alive and no longer
            // one to be detected, he gives up the errand. Without sight of it he can't know and
            // keeps going.
            if (body != nullptr && !body->IsDead() && !body->mbBodyDetectable && soldier.IsDetecting(body)) {
                ReturnToDuty(0);
            } else {
                LaunchTimer(10);
            }
        }
        return true;
    case SUBSTATE_SEEKING_BODY_LOOKING_DEAD_BODY:
        if (event == EVENT_TIMER) DeadBodyLooked();
        return true;
    case SUBSTATE_SEEKING_BODY_AWAKENING_SLEEPER:
        // The order of the two tests matters: ExamineOtherBodies can send him off, so it must run
        // at the timer alone. When it succeeds it has already set his next step.
        if (event != EVENT_TIMER || ExamineOtherBodies()) return true;
        // Type 4 is the report DeadBodyLooked raised when it put the alert off. It is given now,
        // at the place kept in the report and not where he stands.
        if (mReconnaissanceReport.mReportType == kDeadBodyReport) {
            DeadBodyAlert(mReconnaissanceReport.mPosition, 0);
        } else {
            ReturnToDuty(0);
        }
        return true;
    case SUBSTATE_SEEKING_NET:
        if (event == EVENT_REACHPOINT) {
            NetReached();
        } else if (event == EVENT_TIMER) {
            // The same check as for a body: a victim he can see without a net needs no help any
            // more.
            if (body != nullptr && body->muwNetCount == 0 && soldier.IsDetecting(body)) {
                ReturnToDuty(0);
            } else {
                LaunchTimer(10);
            }
        }
        return true;
    case SUBSTATE_SEEKING_TAKING_NET:
        if (event != EVENT_DONE) return true;
        // A victim still under a net comes first, so several nets are dealt with in repeated
        // rounds. Only when the count is 0 does he ask whether the freed one is dead or still a
        // body to examine.
        if (body != nullptr && body->muwNetCount != 0) {
            RunToFreeNetVictim(body);
        } else if (body != nullptr && (body->IsDead() || body->mbBodyDetectable)) {
            RunToExamineBody(body);
        } else {
            ReturnToDuty(0);
        }
        return true;
    default:
        return false;
    }
}
