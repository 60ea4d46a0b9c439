// The soldier's distractions: the money he sees and scrambles for, the brawls the scramble turns
// into with their knocked-out victims, the officer who ends a brawl, the apple or stone that sends
// him after the village children, the ale, the bodies and the netted comrades he goes to, and two
// small duties beside them: the guard over a character in a coma and a gang member's run off the
// map. How each goes on from step to step is in _DistractionEvents.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "orrinvale/ai/VLAIStatics.h"
#include "orrinvale/ai/VLElementActorCivilian.h"
#include "orrinvale/ai/VLElementActorSoldier.h"
#include "orrinvale/ai/VLValueSets.h"
#include "orrinvale/campaign/VLSoldierProfile.h"
#include "orrinvale/elements/VLElementNet.h"
#include "orrinvale/elements/VLElementObject.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/humans/VLElementActorPC.h"
#include "orrinvale/levelmap/VLDoor.h"
#include "orrinvale/levelmap/VLFastFindGrid.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "orrinvale/soldiers/VLArtificialMalignity.h"
#include "orrinvale/soldiers/VLSoldierValues.h"
#include "orrinvale/soldiers/VLSoldiersCommon.h"
#include "zozorev/core/KXFloatToInt.h"

namespace {


// A coin or an enemy on another layer costs this more (nearest searches start from VLArtificialIntelligence::kNoCost).
constexpr uint32_t kOtherLayer = 300;
// Compared with MaxNormDistance, so it is a plain distance and not a square like the officer's two
// below.
constexpr float kForgetCoins = 500.0f;
// An officer notices a brawler this near always, up to the second distance in his cone, beyond
// only by his general detection (squared distances).
constexpr float kOfficerAlwaysSees = 40000.0f;
// As plain distances the two limits are 200 and 350; they are kept squared because they are
// compared with SquareDistance.
constexpr float kOfficerConeSees = 122500.0f;
constexpr float kAngryOfficerNear = 150.0f;
// Start value for the nearest net and nearest door searches, 2 to the power 32; a candidate must
// be nearer than this to be chosen at all.
constexpr double kFarAway = 4294967296.0;
constexpr uint16_t kCoinNear = 20;
constexpr uint16_t kVictimNear = 20;
constexpr uint16_t kBodyNear = 30;
// Added to the radius of a net when he walks to the net itself, or used alone when he walks to the
// victim.
constexpr float kNetNear = 15.0f;
constexpr uint32_t kChaseTimer = 10;
constexpr uint32_t kAppleTimer = 50;
constexpr uint32_t kBodyTimer = 10;
constexpr uint32_t kLeaveMapTimer = 30;
constexpr VLemoticonType kAngry = VLemoticonType(2);
constexpr VLemoticonType kChasing = VLemoticonType(7);
constexpr VLremark kWhoThrewThat = VLremark(37);
constexpr VLremark kVenisonWanted = VLremark(117);
constexpr VLremark kThoseKids = VLremark(38);
constexpr VLremark kHumph = VLremark(58);

// The larger of the x and y differences of the map points, as the 16-bit whole number the
// nearest searches compare.
uint32_t NearCost(const VLElement& a, const VLElement& b, bool layers) {
    const KXGeoPoint2D& p = a.mpSprite->mpointMap;
    const KXGeoPoint2D& q = b.mpSprite->mpointMap;
    const float norm = std::max(std::fabs(p.x - q.x), std::fabs(p.y - q.y));
    // The fraction is cut off, so differences of 30.7 and 12 cost 30. Candidates at 30.2 and 30.9
    // therefore tie, and the searches, which replace only on a smaller cost, keep the earlier one.
    uint32_t cost = KXFloatToInt<uint16_t>(std::trunc(norm));
    // Added in 32 bits after the 16-bit conversion, so the surcharge cannot wrap. The example
    // above becomes 330 on another layer.
    if (layers && a.mpSprite->musLayer != b.mpSprite->musLayer) cost += kOtherLayer;
    return cost;
}

// The soldiers of the camp.
const KXArray<VLSoldierInterface*>* CampSoldiers(uint32_t camp) {
    // The mask keeps the index at 0 or 1 whatever the camp value is. Without an engine the result
    // is null, which callers must test before looping.
    const VLEngine* engine = VLEngine::mpEngine;
    return engine != nullptr ? &engine->marraySoldiersByCamp[camp & 1] : nullptr;
}

}  // namespace

// Money ---------------------------------------------------------------------------------------------------

void VLArtificialMalignity::CleanUpListOfSeenMoney() {
    // Runs from the back so that deleting an entry does not shift one that is still to be checked.
    for (int32_t i = mlistSeenMoney.GetSize() - 1; i >= 0; --i) {
        if (mlistSeenMoney[i] == nullptr || !mlistSeenMoney[i]->mbActive) mlistSeenMoney.Delete(i);
    }
    // The object of interest is tested apart from the list, because a coin he has chosen has
    // already been taken off it. This applies to any inactive object held there, not just to
    // coins.
    if (mpObjectOfInterest != nullptr && !mpObjectOfInterest->mbActive) mpObjectOfInterest = nullptr;
}

// Removes the near coins from what he has detected, but empties the list of seen money completely,
// whatever the distance. Coins further off stay among his detected objects.
void VLArtificialMalignity::ForgetAllNearbyCoins() {
    KXList<VLDetectable>& objects = Soldier().mlistDetectables[DETECTABLE_OBJECT];
    for (int32_t i = objects.GetSize() - 1; i >= 0; --i) {
        const auto* object = dynamic_cast<const VLElementObject*>(objects[i].mpElement);
        if (object == nullptr || object->mObjectType != VLobjectTypes::kCoin) continue;
        if (MaxNormDistance(objects[i].mpElement) < kForgetCoins) objects.Delete(i);
    }
    mlistSeenMoney.Destroy();
}

// Hands over the cheapest coin by NearCost and takes it off the list, so the caller must keep the
// pointer; null means no active coin is left.
VLElementObject* VLArtificialMalignity::GetNearestSeenMoneyAndRemoveItFromList() {
    // Must come first: it drops the null entries, and the loop below dereferences each one without
    // a test.
    CleanUpListOfSeenMoney();
    const VLElementActorSoldier& soldier = Soldier();
    int32_t nearest = -1;
    uint32_t best = VLArtificialIntelligence::kNoCost;
    for (int32_t i = 0; i < mlistSeenMoney.GetSize(); ++i) {
        const uint32_t cost = NearCost(soldier, *mlistSeenMoney[i], true);
        if (nearest < 0 || cost < best) {
            best = cost;
            nearest = i;
        }
    }
    if (nearest < 0) return nullptr;
    // Read before the deletion, after which this index no longer refers to the coin.
    VLElementObject* money = mlistSeenMoney[nearest];
    mlistSeenMoney.Delete(nearest);
    return money;
}

// Rivals are picked by the numeric value of their substate, so adding or reordering substates in
// the enumeration changes who counts here and in the other range tests.
bool VLArtificialMalignity::ThereIsAnotherGuyInSightApproachingToMoney() {
    VLElementActorSoldier& soldier = Soldier();
    const KXArray<VLSoldierInterface*>* camp = CampSoldiers(Camp());
    if (camp == nullptr) return false;
    for (int32_t i = 0; i < camp->GetSize(); ++i) {
        VLElementActorSoldier* other = vlsoldier::SoldierOf((*camp)[i]);
        if (other == nullptr || other == &soldier || !InRange(other->mSubstate, 42, 52)) continue;
        if (soldier.IsDetecting180Degrees(static_cast<VLElementActorHuman*>(other))) return true;
    }
    return false;
}

// Reacts to a comrade taking a coin. Nothing happens unless he sees the taker, cares about that
// coin and the question is answered with yes; after that his own substate decides between facing
// the taker now and noting him for later.
void VLArtificialMalignity::StolenMoneyStandardProcedure(VLElementObject* money, VLElementActorNPC* taker) {
    VLElementActorSoldier& soldier = Soldier();
    auto* human = dynamic_cast<VLElementActorHuman*>(taker);
    if (human == nullptr || money == nullptr || !soldier.IsDetecting180Degrees(human)) return;
    // Both places are checked because the coin he is running for is no longer in the list of seen
    // money.
    if (money != mpObjectOfInterest && mlistSeenMoney.Find(money, true) < 0) return;
    if (!AnswerQuestion(VLquestion(9), false)) return;
    // Once he has had enough of fighting, he drops all his enemies and turns to the remaining
    // coins instead of adding this one.
    if (!WantsToContinueMoneyFight()) {
        mlistMoneyFightEnemies.Destroy();
        StopBrawlingAndCollectMoney();
        return;
    }
    // Looked up once for both branches below, so that a taker who steals twice is still listed
    // only once.
    const bool listed = mlistMoneyFightEnemies.Find(taker, true) >= 0;
    // In these substates he breaks off what he is doing, turns to the taker and starts the
    // reaction time of a brawl.
    if (InRange(mSubstate, 41, 44)) {
        BreakMacro();
        FaceElement(human);
        SetEmoticon(kAngry);
        SetState(AISTATE_WONDERING, SUBSTATE_WONDERING_BRAWL_REACTIONTIME);
        if (!listed) mlistMoneyFightEnemies.InsertLast(taker);
        React(30);
        mpElementOfInterest = human;
    } else if (InRange(mSubstate, 45, 52)) {
        // Already in the later money substates, he carries on undisturbed and only notes the taker
        // as one more enemy.
        if (!listed) mlistMoneyFightEnemies.InsertLast(taker);
    }
}

// The brawl --------------------------------------------------------------------------------------------

VLElementActorNPC* VLArtificialMalignity::GetNearestMoneyFightEnemy() {
    const VLElementActorSoldier& soldier = Soldier();
    VLElementActorNPC* nearest = nullptr;
    uint32_t best = VLArtificialIntelligence::kNoCost;
    for (int32_t i = 0; i < mlistMoneyFightEnemies.GetSize(); ++i) {
        VLElementActorNPC* enemy = mlistMoneyFightEnemies[i];
        if (enemy == nullptr) continue;
        // The layer surcharge counts here: an enemy 290 away on his own layer is preferred to one
        // 10 away on another, who costs 310.
        const uint32_t cost = NearCost(soldier, *enemy, true);
        if (nearest == nullptr || cost < best) {
            best = cost;
            nearest = enemy;
        }
    }
    // The enemy stays in the list, unlike the coin in the money search;
    // RemoveFromListOfMoneyFightEnemies takes him out.
    return nearest;
}

// Rebuilds the list from nothing, so enemies noted earlier are lost unless they are still awake,
// alive, in a money substate and detected by him in any direction.
void VLArtificialMalignity::CreateNewListOfMoneyFightEnemies() {
    VLElementActorSoldier& soldier = Soldier();
    mlistMoneyFightEnemies.Destroy();
    const KXArray<VLSoldierInterface*>* camp = CampSoldiers(Camp());
    if (camp == nullptr) return;
    for (int32_t i = 0; i < camp->GetSize(); ++i) {
        VLElementActorSoldier* other = vlsoldier::SoldierOf((*camp)[i]);
        if (other == nullptr || other == &soldier || other->mbUnconscious || other->IsDead()) continue;
        if (!vlsoldier::IsMoney(other->mSubstate) || !soldier.IsDetecting360Degrees(static_cast<VLElementActorHuman*>(other))) continue;
        if (mlistMoneyFightEnemies.Find(other, true) < 0) mlistMoneyFightEnemies.InsertLast(other);
    }
}

// Weighs the knocked-out men he detects against those still in the money scramble, and goes on
// while their percentage is below the profile's threshold. With a threshold of 0, or no profile, a
// sober soldier never goes on.
bool VLArtificialMalignity::WantsToContinueMoneyFight() {
    const uint16_t threshold = mpProfile != nullptr ? mpProfile->mauwQuestionValues[2] : 0;
    // A threshold of 100 or any alcohol in the blood settles it before anybody is counted.
    if (threshold == 100 || mubBloodAlcohol != 0) return true;
    VLElementActorSoldier& soldier = Soldier();
    uint16_t knockedOut = 0;
    // Starts at one for himself, which also keeps the divisor below from being zero.
    uint16_t brawling = 1;
    if (const KXArray<VLSoldierInterface*>* camp = CampSoldiers(Camp())) {
        for (int32_t i = 0; i < camp->GetSize(); ++i) {
            VLElementActorSoldier* other = vlsoldier::SoldierOf((*camp)[i]);
            if (other == nullptr || other == &soldier || other->IsDead()) continue;
            if (!soldier.IsDetecting360Degrees(static_cast<VLElementActorHuman*>(other))) continue;
            // A man unconscious for another reason counts on neither side; only one marked by the
            // money fight is a casualty of it.
            if (other->mSubstate == SUBSTATE_SLEEPING_UNCONSCIOUS && other->mbMoneyFight) {
                ++knockedOut;
            } else if (vlsoldier::IsMoney(other->mSubstate)) {
                ++brawling;
            }
        }
    }
    // With two knocked out and one other brawler this is 200 / 4 = 50, so a threshold of 60 lets
    // him go on and one of 50 stops him. The division drops fractions: one out of three gives 33.
    const uint16_t share = static_cast<uint16_t>(knockedOut * 100 / (knockedOut + brawling));
    return share < threshold;
}

void VLArtificialMalignity::StopBrawlingAndCollectMoney() {
    CleanUpListOfSeenMoney();
    // The coin leaves the list as it becomes his object of interest, which is why the theft check
    // tests both.
    mpObjectOfInterest = GetNearestSeenMoneyAndRemoveItFromList();
    if (mpObjectOfInterest != nullptr) {
        SetState(AISTATE_WONDERING, SUBSTATE_WONDERING_RUNNING_FOR_MONEY);
        GoNear(Position(mpObjectOfInterest, false), kCoinNear, 513);
    } else {
        // With no coin left he stays where he is and looks about instead of returning to duty.
        SetState(AISTATE_WONDERING, SUBSTATE_WONDERING_WATCHING_FOR_MORE_MONEY);
        LookSidewards(VLlookDirection(2));
    }
}

// An NPC who is not listed is ignored. One deletion is enough because the code here inserts an
// enemy only after checking that he is absent.
void VLArtificialMalignity::RemoveFromListOfMoneyFightEnemies(VLElementActorNPC* npc) {
    const int32_t at = mlistMoneyFightEnemies.Find(npc, true);
    if (at >= 0) mlistMoneyFightEnemies.Delete(at);
}

// Collects the living comrades knocked out in the money fight whom he detects, nearest first,
// ready for ApproachNextMoneyFightVictim to take from the front.
void VLArtificialMalignity::CreateListOfNearMoneyFightVictims() {
    VLElementActorSoldier& soldier = Soldier();
    mlistMoneyFightVictims.Destroy();
    const KXArray<VLSoldierInterface*>* camp = CampSoldiers(Camp());
    if (camp == nullptr) return;
    for (int32_t i = 0; i < camp->GetSize(); ++i) {
        VLElementActorSoldier* victim = vlsoldier::SoldierOf((*camp)[i]);
        if (victim == nullptr || !victim->mbUnconscious || victim->IsDead() || !victim->mbMoneyFight) continue;
        // The key is stored on the victim, so it holds the distance to whichever soldier built
        // such a list last. It is only good for the sorting done here.
        victim->mfSortKey = SquareDistance(victim);
        if (!soldier.IsDetecting360Degrees(static_cast<VLElementActorHuman*>(victim))) continue;
        int32_t place = 0;
        // Finds the place that keeps the keys ascending: with 100 and 900 listed, a victim at 400
        // goes to place 1. One with an equal key goes in front of the earlier one.
        while (place < mlistMoneyFightVictims.GetSize()) {
            const auto* listed = dynamic_cast<VLElementActorHuman*>(mlistMoneyFightVictims[place]);
            if (listed == nullptr || !(listed->mfSortKey < victim->mfSortKey)) break;
            ++place;
        }
        mlistMoneyFightVictims.Insert(victim, place);
    }
}

void VLArtificialMalignity::AwakeNextMoneyFightVictimIfAny() {
    ApproachNextMoneyFightVictim(SUBSTATE_WONDERING_APPROACHING_BRAWL_VICTIM, kVictimNear);
}

// Each call uses up one victim, so repeated calls work through the list, and the call that finds
// it empty sends him back to duty.
void VLArtificialMalignity::ApproachNextMoneyFightVictim(VLsubstate substate, uint16_t near) {
    if (mlistMoneyFightVictims.GetSize() == 0) {
        ReturnToDuty(0);
        return;
    }
    auto* victim = dynamic_cast<VLElementActorHuman*>(mlistMoneyFightVictims[0]);
    mlistMoneyFightVictims.DeleteFirst();
    SetBodyBeingExamined(victim);
    SetState(AISTATE_WONDERING, substate);
    if (victim != nullptr) GoNear(Position(victim, true), near, 0);
}

// The officer's side ---------------------------------------------------------------------------------

void VLArtificialMalignity::MaybeOfficerSeesMeFighting() {
    // Called on the brawler, who looks for an officer and makes him think about the brawl; the
    // officer does not search by himself here.
    VLElementActorSoldier& soldier = Soldier();
    if (soldier.GetRank() != vlsoldier::kPlain) return;
    const KXArray<VLSoldierInterface*>* camp = CampSoldiers(Camp());
    if (camp == nullptr) return;
    for (int32_t i = 0; i < camp->GetSize(); ++i) {
        VLElementActorSoldier* officer = vlsoldier::SoldierOf((*camp)[i]);
        if (officer == nullptr || officer == &soldier || officer->GetRank() != vlsoldier::kOfficer) continue;
        // An officer busy with something else does not take notice; the exception is one still in
        // his reaction time to money.
        if (officer->mState != AISTATE_DEFAULT && officer->mSubstate != SUBSTATE_WONDERING_MONEY_REACTIONTIME) continue;
        const float squared = SquareDistance(officer);
        bool notices = false;
        // Within 200 the officer notices even with his back turned; up to 350 the brawler must be
        // in his 180 degrees; beyond that his general detection decides.
        if (squared < kOfficerAlwaysSees) {
            notices = true;
        } else if (squared < kOfficerConeSees) {
            notices = officer->IsDetecting180Degrees(static_cast<VLElementActorHuman*>(&soldier));
        } else {
            notices = officer->IsDetecting(static_cast<VLElementActorHuman*>(&soldier));
        }
        if (!notices) continue;
        VLStimulus brawl = MakeStimulus(EVENT_SEES_BRAWL, &soldier);
        officer->Think(brawl);
        // Only the first officer who notices is told. That goes by the order of the camp's array,
        // not by who is nearest.
        return;
    }
}

bool VLArtificialMalignity::IsAnyAngryOfficerNear(const VLposition& position) {
    const KXArray<VLSoldierInterface*>* camp = CampSoldiers(Camp());
    if (camp == nullptr) return false;
    for (int32_t i = 0; i < camp->GetSize(); ++i) {
        VLElementActorSoldier* officer = vlsoldier::SoldierOf((*camp)[i]);
        if (officer == nullptr || !InRange(officer->mSubstate, 62, 64)) continue;
        const KXGeoPoint2D& at = officer->mpSprite->mpointMap;
        // Each axis is compared on its own, so an officer 140 off in both x and y counts as near
        // although the straight distance is about 198. Layers are not considered.
        if (std::max(std::fabs(at.x - position.mfX), std::fabs(at.y - position.mfY)) < kAngryOfficerNear) return true;
    }
    return false;
}

// Runs on the officer. He calls the plain soldiers in the scramble to order, remembers them as
// nearby fighters and takes the first as his contact. His own state is left for the caller to set.
void VLArtificialMalignity::FinishBrawl() {
    VLElementActorSoldier& officer = Soldier();
    mpContact = nullptr;
    mlistNearbyFighters.Destroy();
    const KXArray<VLSoldierInterface*>* camp = CampSoldiers(Camp());
    if (camp != nullptr) {
        for (int32_t i = 0; i < camp->GetSize(); ++i) {
            VLElementActorSoldier* brawler = vlsoldier::SoldierOf((*camp)[i]);
            if (brawler == nullptr || brawler == &officer || brawler->GetRank() != vlsoldier::kPlain || !vlsoldier::IsMoney(brawler->mSubstate)) continue;
            // The brawler must detect the officer, not the other way round, so one who does not
            // notice him is neither called nor listed.
            if (!brawler->IsDetecting360Degrees(static_cast<VLElementActorHuman*>(&officer))) continue;
            VLStimulus call = MakeStimulus(CALL_FINISH_BRAWL, &officer);
            brawler->Think(call);
            if (mlistNearbyFighters.Find(brawler, true) < 0) mlistNearbyFighters.InsertLast(brawler);
            if (mpContact == nullptr) mpContact = brawler;
        }
    }
    // If no brawler noticed him, he has nobody to face and makes no remark.
    if (mpContact != nullptr) {
        FaceElement(mpContact);
        Say(kHumph, RemarkMyTalk1);
    }
}

// Apples and children -----------------------------------------------------------------------------------

void VLArtificialMalignity::GetAngryAboutApple(VLposition& from) {
    // When the task is refused, nothing about him has changed yet, so he simply carries on.
    if (!TakeTask()) return;
    PutFetchedObjectAside();
    StopAll();
    // Stored because he turns towards this place below, and it stays available after the reaction
    // time has started.
    mEventPosition = from;
    SetState(AISTATE_WONDERING, SUBSTATE_WONDERING_APPLE_REACTIONTIME);
    Say(Soldier().IsVIP() ? kVenisonWanted : kWhoThrewThat, 0);
    Face(mEventPosition, -1, false);
    SetEmoticon(kAngry);
    LaunchTimer(kAppleTimer);
}

// Picks the nearest child he detects and starts running after it. On false no chase was begun,
// though his contact has been cleared.
bool VLArtificialMalignity::ChaseChilds() {
    VLElementActorSoldier& soldier = Soldier();
    mpContact = nullptr;
    const VLEngine* engine = VLEngine::mpEngine;
    if (engine == nullptr) return false;
    KXList<VLElementActorCivilian*> children;
    VLElementActorCivilian* nearest = nullptr;
    uint32_t best = VLArtificialIntelligence::kNoCost;
    for (int32_t i = 0; i < engine->marrayNPCs.GetSize(); ++i) {
        auto* child = dynamic_cast<VLElementActorCivilian*>(engine->marrayNPCs[i]->GetElement());
        if (child == nullptr || !child->IsCivilian() || !child->IsChild()) continue;
        // Only children in their default state qualify, so one already caught up in something is
        // not picked again.
        if (child->IsDead() || child->mbUnconscious || child->mState != AISTATE_DEFAULT) continue;
        if (!soldier.IsDetecting(static_cast<VLElementActorHuman*>(child))) continue;
        children.InsertLast(child);
        // Layers are left out of the cost, so a child on another layer is judged by map distance
        // alone.
        const uint32_t cost = NearCost(soldier, *child, false);
        if (nearest == nullptr || cost < best) {
            best = cost;
            nearest = child;
        }
    }
    if (nearest == nullptr) return false;
    mpContact = nearest;
    // The calls wait until the search is over, since only then is it known which child is the
    // nearest. That one is told to wait, and the others that a chase is on close by.
    for (int32_t i = 0; i < children.GetSize(); ++i) {
        VLStimulus call = MakeStimulus(children[i] == nearest ? CALL_YOU_JUST_WAIT : EVENT_APPLE_CHASE_NEAR, &soldier);
        children[i]->Think(call);
    }
    const uint16_t runs = mpProfile != nullptr ? mpProfile->mauwQuestionValues[1] : 0;
    // Half the profile's value, rounded down: 75 gives 37, and a missing profile gives 0.
    mubPanicRuns = static_cast<uint8_t>(runs / 2);
    SetEmoticon(kChasing);
    Say(kThoseKids, RemarkMyTalk1);
    SetState(AISTATE_WONDERING, SUBSTATE_WONDERING_APPLE_CHASING_CHILD);
    GoNear(Position(nearest, true), vlsoldier::kChildNear, vlsoldier::kChildRun);
    LaunchTimer(kChaseTimer);
    return true;
}

// Ale ---------------------------------------------------------------------------------------------------

bool VLArtificialMalignity::IsBeerStillAvailable(VLposition& position) {
    // The position is written only when an ale he had in mind is lost: it becomes the place of the
    // ale if that is inactive, or of the rival who has it. With no ale at all it is left
    // untouched, so the caller must set it beforehand.
    VLElementActorSoldier& soldier = Soldier();
    VLElementObject* ale = mpObjectOfInterest;
    // Nothing to go for is nothing still there.
    if (ale == nullptr) return false;
    if (!ale->mbActive) {
        position = Position(ale, false);
        return false;
    }
    const float mine = SquareDistance(ale);
    const VLEngine* engine = VLEngine::mpEngine;
    if (engine == nullptr) return true;
    for (int32_t i = 0; i < engine->marrayNPCs.GetSize(); ++i) {
        auto* other = dynamic_cast<VLElementActorNPC*>(engine->marrayNPCs[i]->GetElement());
        if (other == nullptr || other == &soldier || other->mpObjectOfInterest != ale) continue;
        // A rival he cannot see does not put him off; he keeps going for the ale.
        if (!soldier.IsDetecting180Degrees(static_cast<VLElementActorHuman*>(other))) continue;
        // Squares are compared, so his 900 loses to a rival's 400, that is, 30 to 20. At equal
        // distance he does not give way. A rival already drinking wins at any distance.
        const bool nearer = IsAnyOf(other->mSubstate, {53, 54}) && other->SquareDistance(ale) < mine;
        if (nearer || other->mSubstate == SUBSTATE_WONDERING_DRINKING_ALE) {
            position = Position(other, true);
            return false;
        }
    }
    return true;
}

// Bodies and nets ---------------------------------------------------------------------------------------

void VLArtificialMalignity::RunToExamineBody(VLElementActorHuman* body) {
    if (body == nullptr) return;
    // A netted body is handed to the net routine before anything is set, so he goes to the net
    // instead of examining the body.
    if (body->muwNetCount != 0) {
        RunToFreeNetVictim(body);
        return;
    }
    SetBodyBeingExamined(body);
    // The place is taken once, here, and the run goes to this stored point.
    mEventPosition = Position(body, true);
    SetEmoticon(EMOTICON_PANIC);
    SetState(AISTATE_SEEKING, SUBSTATE_SEEKING_BODY);
    Soldier().Focus(body);
    GoNear(mEventPosition, kBodyNear, GoRun);
    LaunchTimer(kBodyTimer);
}

// Sends him to the net nearest to himself among those covering the victim. If none is found, the
// object of interest becomes null and he runs to the victim.
void VLArtificialMalignity::RunToFreeNetVictim(VLElementActorHuman* victim) {
    if (victim == nullptr) return;
    KXList<VLElementNet*> nets;
    victim->ComputeNetsCoveringMe(nets);
    VLElementNet* nearest = nullptr;
    double best = kFarAway;
    for (int32_t i = 0; i < nets.GetSize(); ++i) {
        const double distance = MaxNormDistance(nets[i]);
        if (distance < best) {
            best = distance;
            nearest = nets[i];
        }
    }
    SetBodyBeingExamined(victim);
    mpObjectOfInterest = nearest;
    const VLposition at = Position(victim, true);
    VLposition goal = at;
    float distance = kNetNear;
    // Tests the straight way between victim and net on the victim's layer. If it is free he heads
    // for the net and stops outside its edge: a radius of 40 gives 55. Otherwise he goes to within
    // 15 of the victim.
    if (nearest != nullptr && CanWalkStraight(victim->mpSprite->mpointMap, nearest->mpSprite->mpointMap, at.muwLayer)) {
        goal = Position(nearest, false);
        distance = nearest->GetRadius() + kNetNear;
    }
    SetState(AISTATE_SEEKING, SUBSTATE_SEEKING_NET);
    GoNear(goal, static_cast<uint16_t>(KXFloatToInt<int32_t>(distance)), GoRun);
    LaunchTimer(kBodyTimer);
}

// True means he is on his way to a body; false means the list is used up and the caller must find
// him something else to do.
bool VLArtificialMalignity::ExamineOtherBodies() {
    while (mlistBodiesToExamine.GetSize() > 0) {
        VLElementActorHuman* body = mlistBodiesToExamine[0];
        // Taken off before the run, so the same entry is not picked again on the next call.
        mlistBodiesToExamine.DeleteFirst();
        // Those who have recovered since they were listed are skipped, and the search goes on with
        // the next.
        if (body == nullptr || !body->IsOutOfOrder()) continue;
        RunToExamineBody(body);
        return true;
    }
    return false;
}

// The guarded character and the forest's gang member ------------------------------------------------------

void VLArtificialMalignity::SetGuardedPC(VLElementActorPC* pc) {
    // The link runs both ways, so the former character must lose his guard before the pointer is
    // replaced. Passing null only releases him, and passing the same character again ends with the
    // guard set.
    if (mpGuardedPC != nullptr) mpGuardedPC->SetGuard(nullptr);
    mpGuardedPC = pc;
    if (pc != nullptr) pc->SetGuard(&Soldier());
}

// Sends the member running to the nearest reinforcement door. False comes back when there is no
// grid or door, and also when a reach point was already pending after the order to go.
bool VLArtificialMalignity::BandManForestCassos() {
    VLElementActorSoldier& member = Soldier();
    mpDestinationDoor = nullptr;
    if (member.mpGrid == nullptr) return false;
    KXArray<VLDoor*>& doors = member.mpGrid->GetReinforcementDoors();
    const KXGeoPoint2D& here = member.mpSprite->mpointMap;
    double best = kFarAway;
    for (int32_t i = 0; i < doors.GetSize(); ++i) {
        const VLDoor* door = doors[i];
        if (door == nullptr) continue;
        // Distance is measured to the door's B side, the same point he is sent to below.
        const double distance = std::max(std::fabs(door->mpointB.x - here.x), std::fabs(door->mpointB.y - here.y));
        if (distance < best) {
            best = distance;
            mpDestinationDoor = doors[i];
        }
    }
    if (mpDestinationDoor == nullptr) return false;
    SetState(AISTATE_FLEEING, SUBSTATE_FLEEING_BAND_MAN_RUN_TO_LEAVE_MAP);
    VLposition side{mpDestinationDoor->mpointB.x, mpDestinationDoor->mpointB.y, mpDestinationDoor->mpSectorB,
                    mpDestinationDoor->musLayerB};
    GoTo(side, GoRun, 1.0f);
    LaunchTimer(kLeaveMapTimer);
    // The pending flag is consumed here, so it is not handled a second time. Unlike the earlier
    // returns of false, this one comes with the state, the door and the timer already set.
    if (mbPendingReachPoint) {
        mbPendingReachPoint = false;
        return false;
    }
    return true;
}
