// The sword fight's decisions: the relative fighting ability and the initiative between two
// principal opponents, keeping the distance, stepping back, the feints and the damage estimates.
#include <algorithm>
#include <cmath>

#include "orrinvale/ai/VLNPCInterface.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/engine/VLOrder.h"
#include "orrinvale/engine/VLSequenceElementInteraction.h"
#include "orrinvale/engine/VLSequenceElementMovement.h"
#include "orrinvale/engine/VLSequenceManager.h"
#include "orrinvale/game/VLTitbitsInterface.h"
#include "orrinvale/humans/VLElementActorHuman.h"
#include "orrinvale/humans/VLHumansCommon.h"
#include "orrinvale/humans/VLPCInterface.h"
#include "orrinvale/humans/VLSword.h"
#include "orrinvale/levelmap/VLReachabilityInterface.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "zozorev/core/KXRandom.h"

namespace {

constexpr VLcommand kFightingStep = VLcommand(20);
constexpr uint32_t kStepBack = 0x100;
constexpr VLanimation kStepAnimation = VLanimation(56);
constexpr VLanimation kGuard = VLanimation(54);
constexpr VLanimation kParry = VLanimation(76);
constexpr VLcommand kQuitSwordfight = VLcommand(51);
constexpr VLcommand kWeakness = VLcommand(68);
constexpr uint32_t kParryCommand = 52;
constexpr uint32_t kFirstStrikeCommand = 59;
// The score bonus of a drunk fighter's strikes 7 and 8.
constexpr int32_t kDrunkBonus = 500;
constexpr VLtitbitKind kWeaknessTitbit = VLtitbitKind(2);
constexpr VLstimulusType kAdversaryWeak = VLstimulusType(56);
constexpr VLstimulusType kAfterCombatInjury = VLstimulusType(57);
// Fatigue lost per call of ExecuteWeakness: from 100 it takes 20 calls to reach 0.
constexpr uint16_t kWeaknessRecovery = 5;
constexpr int32_t kHolding = 2;

// Without a sword or its profile there is no protection, so the full stunning effect counts.
uint16_t StunProtection(const VLElementActorHuman* human) {
    return human->mpSword != nullptr && human->mpSword->mpProfile != nullptr ? human->mpSword->mpProfile->muwStunProtection
                                                                             : 0;
}

uint16_t CutProtection(const VLElementActorHuman* human) {
    return human->mpSword != nullptr && human->mpSword->mpProfile != nullptr ? human->mpSword->mpProfile->muwCutProtection
                                                                             : 0;
}

// The player steers a selected character himself, so the automatic steps, parries and strikes
// below leave him out. Without an engine nobody counts as selected.
bool IsSelectedPC(VLElementActorHuman* human) {
    const VLPCInterface* pc = AsPC(human);
    return pc != nullptr && VLEngine::mpEngine != nullptr && VLEngine::mpEngine->IsSelected(pc);
}

// The direction sector as a vector, so that the sign of its product with another vector tells
// whether something lies in front or behind.
KXGeoVector2D Facing(const VLElementActorHuman* human) {
    KXGeoVector2D facing;
    facing.SetSector0to15(static_cast<uint8_t>(human->mpSprite->musDirection & 15), MapYScale);
    return facing;
}

// The straight walk of the human's move box from its map point to the point.
bool CanWalkStraightTo(const VLElementActorHuman* human, const KXGeoPoint2D& to) {
    VLReachabilityInterface* level = VLReachabilityInterface::mpInstance;
    const VLSpriteInterface& sprite = *human->mpSprite;
    // Without a level the answer is no, and the steps that depend on it are not taken.
    return level != nullptr && level->IsStraightMovementAutorized(sprite.mpointMap, to, sprite.musLayer, sprite.mboxMove);
}

// Takes over the element: the sequence manager gets it, or it is deleted here. The caller must not
// touch it afterwards.
void Launch(VLElementActorHuman* human, VLSequenceElement* element) {
    if (human->mpSequenceManager != nullptr) {
        human->mpSequenceManager->LaunchSequenceElement("", 0, element);
    } else {
        delete element;
    }
}

void LaunchStep(VLElementActorHuman* human, const KXGeoPoint2D& to, uint32_t flags) {
    if (human->mpSequenceManager == nullptr) return;
    human->mpSequenceManager->LaunchSequenceElement(
        "", 0, new VLSequenceElementMovement(1, kFightingStep, human, VLanimation(6), to, nullptr, 0.0f, flags));
}

// The length without its sign; the callers decide whether it goes forwards or back.
float StepLength(const VLElementActorHuman* human) {
    return std::fabs(static_cast<float>(human->mpSprite->GetDistanceForAnimation(kStepAnimation)));
}

}  // namespace

int16_t VLElementActorHuman::GetOpponentsFightingAbility() const {
    int32_t total = 0;
    for (int32_t i = 0; i < mlistOpponents.GetSize(); ++i) total += mlistOpponents[i].mpOpponent->GetFightingAbility();
    return static_cast<int16_t>(total);
}

// His share of the strength on both sides in percent: 60 against 40 gives 60, and 30 against two
// opponents of 45 gives 3000 / 120 = 25. The test for equality also catches 0 against 0, which
// would divide by zero.
void VLElementActorHuman::ComputeRelativeFightingAbility() {
    const int32_t own = GetFightingAbility();
    const int32_t others = GetOpponentsFightingAbility();
    muwRelativeFightingAbility = own == others ? 50 : static_cast<uint16_t>(own * 100 / (own + others));
}

// Does nothing while the principal opponent has no opponents of his own. He loses the initiative
// only if this human is his principal too, since otherwise his exchange is with somebody else. The
// started flag lets EvaluateSwordfight act once without rolling to hand the initiative on.
void VLElementActorHuman::TakeSmalltalkInitiative() {
    VLElementActorHuman* const principal = GetPrincipalOpponent();
    if (principal == nullptr || principal->mlistOpponents.GetSize() == 0) return;
    mbSmalltalkStarted = true;
    mbSmalltalkInitiative = true;
    if (principal->GetPrincipalOpponent() == this) principal->mbSmalltalkInitiative = false;
}

// Answers true when a step was launched. A selected character and a combat trainer are not moved.
bool VLElementActorHuman::UpdateSwordfightDistance() {
    if (IsSelectedPC(this)) return false;
    if (const VLSoldierInterface* soldier = AsSoldier(this); soldier != nullptr && soldier->IsCombatTrainer()) {
        return false;
    }
    VLElementActorHuman* const principal = GetPrincipalOpponent();
    if (principal == nullptr) return false;
    const KXGeoPoint2D own = mpSprite->mpointMap;
    // With a jump line the fight goes over a table, and the place comes from
    // FindPositionForTableSwordfight instead of the weapon ranges.
    if (VLLineJump* line = mlistOpponents[0].mpJumpLine) {
        KXGeoPoint2D point;
        if (principal->GetNumberOfTableSwordfightOpponents(mpSprite->mpSector) == 0 ||
            !FindPositionForTableSwordfight(point, principal, line)) {
            return false;
        }
        // Within one unit on both axes he counts as already there, so small differences do not
        // launch new steps again and again.
        if (std::max(std::fabs(point.x - own.x), std::fabs(point.y - own.y)) <= 1.0f) return false;
        if (!CanWalkStraightTo(this, point)) return false;
        LaunchStep(this, point, 0);
        return true;
    }
    const float distance = GetDistanceTo(principal);
    const float length = StepLength(this);
    float step = 0.0f;
    // Out of his own reach he advances, also inside a longer weapon's: waiting until both were out
    // of reach, the shorter weapon would never come near enough to strike.
    if (distance > GetSwordRange(2) && !mbKeepSwordfightDistance) {
        step = length;
    } else if (distance < GetSwordRange(0)) {
        // Nearer than range 0 he goes back: the negative length reverses the direction computed
        // below. Between range 0 and range 2 he stays where he is.
        step = -length;
    } else {
        return false;
    }
    // He steps back only while both stand in the same sector; an advance may lead into another.
    if (step < 0.0f && mpSprite->mpSector != principal->mpSprite->mpSector) return false;
    KXGeoVector2D move;
    // Two fighters on the same spot have no direction between them and would divide by zero, so
    // one of 16 directions is drawn.
    if (distance == 0.0f) {
        move.SetSector0to15(static_cast<uint8_t>(KXRandom::Draw() % 16), 1.0f);
        move = KXGeoVector2D(move.x * step, move.y * step);
    } else {
        const KXGeoPoint2D& other = principal->mpSprite->mpointMap;
        // The step along the line between them: 100 apart in x with a step of -20 moves him 20
        // away from the opponent.
        move = KXGeoVector2D((other.x - own.x) * step / distance, (other.y - own.y) * step / distance);
    }
    KXGeoPoint2D target(own.x + move.x, own.y + move.y);
    bool allowed = CanWalkStraightTo(this, target);
    // Only a step back gets a second try, with the move box shifted to a permitted place near the
    // target. A blocked advance is given up.
    if (!allowed && step < 0.0f && VLReachabilityInterface::mpInstance != nullptr) {
        KXGeoBoundingBox2D box = mpSprite->mboxMove + KXGeoVector2D(target);
        if (VLReachabilityInterface::mpInstance->FindAutorizedPosition(box, own, mpSprite->musLayer)) {
            target = box.GetCenter();
            allowed = true;
        }
    }
    if (!allowed) return false;
    LaunchStep(this, target, 0);
    return true;
}

// Weighs his own side against the opponents before him and rolls whether to give ground. On
// success the point lies one step behind his facing; it may also have been written when the answer
// is no, because the way there is tested last.
bool VLElementActorHuman::IsStepBackNeeded(KXGeoPoint2D& point) {
    if (IsSelectedPC(this) || IsSoldier() || IsInLineFormation()) return false;
    VLElementActorHuman* const principal = GetPrincipalOpponent();
    if (principal == nullptr) return false;
    // The strength of everyone who fights the principal opponent, that is, of this human together
    // with his helpers.
    const int32_t ability = principal->GetOpponentsFightingAbility();
    const KXGeoVector2D facing = Facing(this);
    const float reach = GetSwordRange(2);
    const KXGeoVector3D& own = mpSprite->mvPosition3D;
    int32_t threat = 0;
    for (int32_t i = 0; i < mlistOpponents.GetSize(); ++i) {
        const VLElementActorHuman* other = mlistOpponents[i].mpOpponent;
        const KXGeoVector2D v(other->mpSprite->mvPosition3D.x - own.x, other->mpSprite->mvPosition3D.y - own.y);
        // Opponents behind him do not add to the threat; those exactly at his side do.
        if (facing.x * v.x + facing.y * v.y < 0.0f) continue;
        const float limit = std::max(other->GetSwordRange(2), reach);
        // An opponent outside the longer of the two reaches counts only 1, a nearer one his whole
        // ability.
        threat += v.x * v.x + v.y * v.y > limit * limit ? 1 : other->GetFightingAbility();
    }
    // With ability 50 against a threat of 100 only draws from 51 to 99 make him step back. When
    // his side is at least as strong as the threat, he stays.
    if (ability * 100 >= (KXRandom::Draw() % 100) * threat) return false;
    const float length = StepLength(this);
    point = KXGeoPoint2D(mpSprite->mpointMap.x - length * facing.x, mpSprite->mpointMap.y - length * facing.y);
    return CanWalkStraightTo(this, point);
}

// Hints from anybody but the principal opponent are dropped. A new hint replaces one not yet
// answered.
void VLElementActorHuman::ReceiveSmalltalkHint(VLElementActorHuman* from, VLswordStrike hint) {
    if (from == nullptr || from != GetPrincipalOpponent()) return;
    meSmalltalkHint = hint;
    mpSmalltalkHintSender = from;
}

// Answers the feint announced by the opponent: hint 12 with command 57, 13 with 58 and 14 with 53.
// Any other hint launches nothing.
bool VLElementActorHuman::EvaluateSmalltalkHint() {
    uint32_t answer = 0;
    switch (meSmalltalkHint) {
        case 12: answer = 57; break;
        case 13: answer = 58; break;
        case 14: answer = 53; break;
        default: break;
    }
    bool launched = false;
    if (answer != 0 && mpSmalltalkHintSender != nullptr && mpSequenceManager != nullptr) {
        mpSequenceManager->LaunchSequenceElement(
            "", 0, new VLSequenceElementInteraction(1, VLcommand(answer), this, mpSmalltalkHintSender));
        launched = true;
    }
    // The hint is cleared whether or not it was answered, so it is used at most once. Strike 11
    // stands for no strike.
    meSmalltalkHint = VLswordStrike(11);
    mpSmalltalkHintSender = nullptr;
    return launched;
}

// True while he stands inside the opponent's reach but outside his own: with ranges of 80 and 120,
// at a distance of 100. EvaluateSwordfight then gives the initiative away.
bool VLElementActorHuman::CanHeKillMeButMeNot() const {
    const VLElementActorHuman* principal = GetPrincipalOpponent();
    if (principal == nullptr) return false;
    const float distance = GetDistanceTo(principal);
    return distance > GetSwordRange(2) && distance < principal->GetSwordRange(2);
}

uint16_t VLElementActorHuman::EstimateDamageOfThisStrike(VLswordStrike strike, VLElementActorHuman* victim) {
    const VLSword& sword = GetSwordOrNone();
    // A victim already without life takes nothing more.
    const int32_t cut = std::max<int32_t>(0, std::min<int32_t>(sword.GetStrikeCuttingEffect(strike, this), victim->GetLifePoints()));
    const int32_t stun = sword.GetStrikeStunningEffect(strike);
    // A victim without a sword has no protection to ask for, so both effects count in full.
    if (victim->mpSword == nullptr) return static_cast<uint16_t>(cut + stun);
    const int32_t protection = victim->mpSword->GetProtection(victim, this, sword.GetStrikeDirection(strike));
    // In double precision: 40 x 0.01 x 50 is 20, not 19.
    const auto reducedCut = static_cast<int32_t>(cut * 0.01 * (100 - protection));
    const auto reducedStun = static_cast<int32_t>(stun * 0.01 * (100 - StunProtection(victim)));
    // A cut that gets through counts double and the stunning is left out: 40 against a protection
    // of 50 leaves 20 and is rated 40.
    return static_cast<uint16_t>(reducedCut != 0 ? 2 * reducedCut : cut + reducedStun);
}

uint16_t VLElementActorHuman::EstimateDamageOfActualStrike(VLElementActorHuman* victim, VLswordStrike strike) {
    return strike == VLswordStrike(11) ? 0 : EstimateDamageOfThisStrike(strike, victim);
}

// Every test must pass: the strike can hurt him, the skill roll succeeds, the attacker stands
// before him, and he is in the guard animation while the strike would reach him.
bool VLElementActorHuman::IsWorthParry(VLElementActorHuman* attacker, VLswordStrike strike) {
    if (IsSelectedPC(this)) return false;
    const VLSword& theirs = attacker->GetSwordOrNone();
    // A protection of 100 stops its kind of effect entirely, so a strike that only stuns is not
    // worth parrying with full stun protection.
    const bool hurts = (theirs.GetStrikeStunningEffect(strike) != 0 && StunProtection(this) != 100) ||
                       (theirs.GetStrikeCuttingEffect(strike, attacker) != 0 && CutProtection(this) != 100);
    if (!hurts) return false;
    // An ability of 70 passes with the draws 0 to 70 and is refused from 71 on.
    if (GetFightingAbility() < KXRandom::Draw() % 100) return false;
    const KXGeoVector2D facing = Facing(this);
    const KXGeoPoint2D& own = mpSprite->mpointMap;
    const KXGeoPoint2D& other = attacker->mpSprite->mpointMap;
    // An attacker exactly at his side, or on the same spot, gives 0 and is not parried.
    if (facing.x * (other.x - own.x) + facing.y * (other.y - own.y) <= 0.0f) return false;
    return mpCurrentOrder != nullptr && mpCurrentOrder->meAnimation == kGuard && IsHitting(attacker, strike);
}

// Shifts the damage in steps of 10 by the value f: -30 up to below -20 takes 10 off and anything
// lower 20, 20 up to below 35 adds 10 and from 35 on 20. Between -20 and 20 nothing changes.
void VLElementActorHuman::AdaptSwordDamage(uint32_t& damage, float f) {
    int32_t step = 0;
    if (f < -30.0f) {
        step = -20;
    } else if (f < -20.0f) {
        step = -10;
    } else if (f >= 35.0f) {
        step = 20;
    } else if (f >= 20.0f) {
        step = 10;
    }
    // Signed 64-bit arithmetic keeps the unsigned damage from wrapping below zero: 5 with a step
    // of -20 becomes 0.
    damage = static_cast<uint32_t>(std::max<int64_t>(0, static_cast<int64_t>(damage) + step));
}

// Adds up the estimates for everyone the strike would touch, with 30 more for each one it hurts:
// estimates of 20 and 0 give 50 and one victim.
uint16_t VLElementActorHuman::EstimateDamageOfSwordStrike(VLswordStrike strike, int16_t& victims) {
    const bool tolerant = IsSoldier() && GetBloodAlcohol() != 0;
    KXList<VLElementActorHuman*> touched;
    GetPossibleVictimsOfSwordStrike(touched, strike, false);
    victims = 0;
    int32_t total = 0;
    for (int32_t i = 0; i < touched.GetSize(); ++i) {
        VLElementActorHuman* victim = touched[i];
        // One comrade in the way spoils the whole strike, and -1 victims tells the caller so. Only
        // a soldier with alcohol in his blood ignores this.
        if (victim->GetCamp() == GetCamp() && !tolerant) {
            victims = -1;
            return 0;
        }
        const int32_t estimate = EstimateDamageOfThisStrike(strike, victim);
        total += estimate;
        if (estimate != 0) {
            ++victims;
            total += 30;
        }
    }
    return static_cast<uint16_t>(total);
}

// Returns the command of a strike, 59 plus its number, command 52 for a parry, or 0 for neither.
// The roll decides between attacking and defending, and an attacker who finds no fitting strike
// may still parry.
VLcommand VLElementActorHuman::ProposeGoodSwordStrike(bool allowParry) {
    const int32_t ability = GetFightingAbility();
    const int32_t roll = KXRandom::Draw() % 100;
    // Below an ability of 50 he attacks on half of the draws, otherwise on as many in a hundred as
    // his ability.
    const bool attack = ability < 50 ? roll <= 49 : roll < ability;
    if (!attack) {
        if (!allowParry) return VLcommand(0);
        if (IsPlayableCharacter() && KXRandom::Draw() % 100 < ability) return VLcommand(0);
    }
    VLElementActorHuman* const principal = GetPrincipalOpponent();
    if (principal == nullptr) return VLcommand(0);
    // Frames until the opponent's strike lands. 1000 stands for no strike on the way, also when
    // the sprite answers -1.
    int32_t landing = 1000;
    const VLanimation theirs = principal->mpCurrentOrder != nullptr ? principal->mpCurrentOrder->meAnimation : VLanimations::kNoOrder;
    if (GetSwordStrikeFromAnimation(theirs) != VLswordStrike(11)) {
        landing = principal->mpSprite->GetFramesFromNowTillActionDone();
        if (landing == -1) landing = 1000;
    }
    if (attack) {
        // Each search for a strike lowers all penalties by 10, down to 0, so a strike used before
        // slowly becomes attractive again.
        for (uint16_t& penalty : marrayuwStrikePenalty) penalty = penalty <= 10 ? 0 : static_cast<uint16_t>(penalty - 10);
        const bool drunk = GetBloodAlcohol() != 0;
        int16_t best = 0;
        int32_t chosen = -1;
        for (uint32_t strike = 0; strike < 9; ++strike) {
            const bool bonus = drunk && strike >= 7;
            // A drunk fighter may use strikes 7 and 8 without the skill. The alcohol limit applies
            // only to strikes 0 to 6.
            const bool allowed = bonus || (ability >= muwSwordStrikeMinSkill[strike] &&
                                           (strike > 6 || GetBloodAlcohol() <= muwSwordStrikeMaxAlcohol[strike]));
            if (!allowed) continue;
            const VLanimation animation = GetAnimationFromSwordStrike(VLswordStrike(strike));
            // His strike must land first with frames to spare: if the opponent's lands in 20, his
            // own may need at most 17.
            if (landing <= 999 && mpSprite->GetFramesFromStartTillActionDone(animation) + 2 >= landing) continue;
            int16_t victims = 0;
            const int32_t estimate = EstimateDamageOfSwordStrike(VLswordStrike(strike), victims);
            const auto score = static_cast<int16_t>(
                bonus ? estimate + kDrunkBonus : estimate - static_cast<int32_t>(marrayuwStrikePenalty[strike] * 3));
            // Strikes from 5 on must hurt at least two, the others one, so the -1 for a comrade in
            // the way always fails. On equal scores the earlier strike stays chosen, and a score
            // of 0 or less is not taken.
            if (victims >= (strike >= 5 ? 2 : 1) && score > best) {
                best = score;
                chosen = static_cast<int32_t>(strike);
            }
        }
        if (chosen >= 0) {
            // Makes him vary his strikes: on the next search the added 50 has sunk to 40 and takes
            // 120 points off this one's score.
            marrayuwStrikePenalty[chosen] = static_cast<uint16_t>(marrayuwStrikePenalty[chosen] + 50);
            return VLcommand(kFirstStrikeCommand + static_cast<uint32_t>(chosen));
        }
    }
    // The parry must be up before the opponent's strike lands.
    if (allowParry && mpSprite->GetFramesFromStartTillActionDone(kParry) < landing) return VLcommand(kParryCommand);
    return VLcommand(0);
}

// One round of decisions, where the first case that applies ends the round: no opponent, out of
// reach, exhausted, not on guard, without the initiative, too far away. What is left is a strike,
// a step back or a feint.
void VLElementActorHuman::EvaluateSwordfight() {
    VLElementActorHuman* principal = GetPrincipalOpponent();
    if (principal == nullptr) {
        Launch(this, new VLSequenceElement(1, kQuitSwordfight, this));
        return;
    }
    if (principal->mlistOpponents.GetSize() == 0) return;
    if (!IsWithinSwordReach(principal)) {
        // Both are struck off each other's lists before either evaluates his opponents again,
        // otherwise one would still count a fight that is over.
        DeleteOpponent(principal);
        principal->DeleteOpponent(this);
        EvaluateOpponents();
        principal->EvaluateOpponents();
        return;
    }
    // Stands before the guard test, so exhaustion shows in whatever animation he is.
    if (muwFatigue > 99) {
        Launch(this, new VLSequenceElement(1, kWeakness, this));
        return;
    }
    // Outside the guard animation a strike or step is still playing, and nothing new is started
    // over it.
    if (mpCurrentOrder == nullptr || mpCurrentOrder->meAnimation != kGuard) return;
    if (IsPlayableCharacter() && mlistOpponents.GetSize() > 1) {
        if (KXRandom::Draw() % 3 == 0) ChoosePrincipalOpponent();
        // The choice may have changed the principal opponent, so the pointer has to be read again.
        principal = GetPrincipalOpponent();
    }
    if (principal->GetPrincipalOpponent() != this) {
        // If his principal opponent is busy with somebody else, he acts in only 10 of 100 rounds.
        if (KXRandom::Draw() % 100 > 9) return;
    } else if (!mbSmalltalkInitiative) {
        UpdateSwordfightDistance();
        return;
    } else if (mbSmalltalkStarted) {
        // He has just been given the initiative, so he uses it this once without rolling to pass
        // it on.
        mbSmalltalkStarted = false;
    } else if (KXRandom::Draw() % 100 <= muwRelativeFightingAbility || CanHeKillMeButMeNot()) {
        // The flags of both are changed together, so the initiative moves over instead of being
        // held twice, and the started flag gives the opponent one round to use it.
        mbSmalltalkInitiative = false;
        principal->mbSmalltalkStarted = true;
        principal->mbSmalltalkInitiative = true;
        return;
    }
    // The square itself, not the square of a root: 40 apart is 1600, not 1599.
    const KXGeoVector3D& own = mpSprite->mvPosition3D;
    const KXGeoVector3D& other = principal->mpSprite->mvPosition3D;
    const float squared =
        (other.x - own.x) * (other.x - own.x) + (other.y - own.y) * (other.y - own.y) + (other.z - own.z) * (other.z - own.z);
    const float reach = GetSwordRange(2);
    // Both squares are cut to whole numbers, so a fraction beyond the reach still counts as within
    // it.
    if (static_cast<uint32_t>(squared) > static_cast<uint32_t>(reach * reach)) {
        UpdateSwordfightDistance();
        return;
    }
    if (IsPlayableCharacter() && !IsSelectedPC(this)) {
        // Parries are not allowed here, so the answer is a strike command or 0.
        const VLcommand strike = ProposeGoodSwordStrike(false);
        if (strike != 0) Launch(this, new VLSequenceElementInteraction(1, strike, this, principal));
    }
    KXGeoPoint2D point;
    // Giving ground comes before a feint. Otherwise an even draw picks command 56 with hint 13 or
    // command 55 with hint 12, which the opponent takes up in EvaluateSmalltalkHint.
    if (IsStepBackNeeded(point)) {
        LaunchStep(this, point, kStepBack);
    } else if (KXRandom::Draw() % 2 == 0) {
        Launch(this, new VLSequenceElementInteraction(1, VLcommand(56), this, principal));
        principal->ReceiveSmalltalkHint(this, VLswordStrike(13));
    } else {
        Launch(this, new VLSequenceElementInteraction(1, VLcommand(55), this, principal));
        principal->ReceiveSmalltalkHint(this, VLswordStrike(12));
    }
}

// Called repeatedly while the order runs. The first call shows the stars, gives the initiative
// away and tells the opposing soldiers; every call takes off some fatigue.
int32_t VLElementActorHuman::ExecuteWeakness(VLOrder* order, VLanimation animation) {
    if (mbNewOrder) {
        if (VLTitbitsInterface::mpInstance != nullptr) {
            KXGeoPoint3D stars;
            ComputeStarsPoint(stars);
            VLTitbitsInterface::mpInstance->AddTitbit(stars, mpSprite->musLayer, kWeaknessTitbit, this, 0, nullptr, false,
                                                     0xFFFFFFFF);
        }
        mbSmalltalkInitiative = false;
        VLElementActorHuman* const principal = GetPrincipalOpponent();
        // The initiative passes on only if the two are each other's principal opponents.
        if (principal != nullptr && principal->GetPrincipalOpponent() == this) {
            principal->mbSmalltalkStarted = true;
            principal->mbSmalltalkInitiative = true;
        }
        for (int32_t i = 0; i < mlistOpponents.GetSize(); ++i) {
            VLElementActorHuman* const opponent = mlistOpponents[i].mpOpponent;
            if (opponent->IsSoldier()) opponent->TellBrain(MakeStimulus(kAdversaryWeak));
        }
    }
    // Asked before the action is performed, because from this frame on the animation is held
    // instead of played further until the fatigue is gone.
    const bool held = mpSprite->IsActionDone(order, animation);
    muwFatigue = muwFatigue > kWeaknessRecovery ? static_cast<uint16_t>(muwFatigue - kWeaknessRecovery) : 0;
    // From the effect frame on the weak fighter stays down until rested.
    const int32_t result = held && muwFatigue != 0
                               ? kHolding
                               : mpSprite->PerformAction(order, animation, VLframeProgression(0), false);
    // The soldier's brain hears of it only when the whole animation has finished, not while he is
    // still held down.
    if (result == vlhumans::kFinished && IsSoldier()) TellBrain(MakeStimulus(kAfterCombatInjury));
    return result;
}
