// The soldier brain in battle: the first look at a fight, the comparison of strengths, the choice
// of one battle decision and its execution, the approach to the primary target (running, walking,
// charging, around a lift or across a table) and the entry into and exit from the sword fight.
#include <cmath>

#include "orrinvale/ai/VLElementActorSoldier.h"
#include "orrinvale/ai/VLValueSets.h"
#include "orrinvale/campaign/VLSoldierProfile.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/engine/VLOrder.h"
#include "orrinvale/engine/VLSequence.h"
#include "orrinvale/engine/VLSequenceElement.h"
#include "orrinvale/engine/VLSequenceElementGeneric.h"
#include "orrinvale/engine/VLSequenceManager.h"
#include "orrinvale/humans/VLSword.h"
#include "orrinvale/levelmap/VLDoor.h"
#include "orrinvale/levelmap/VLLineJump.h"
#include "orrinvale/levelmap/VLPointArchery.h"
#include "orrinvale/levelmap/VLSector.h"
#include "orrinvale/levelmap/VLSectorJump.h"
#include "orrinvale/levelmap/VLSectorLift.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "orrinvale/soldiers/VLArtificialMalignity.h"
#include "orrinvale/soldiers/VLSoldiersCommon.h"
#include "zozorev/core/KXFloatToInt.h"
#include "zozorev/core/KXRandom.h"

namespace {

// Fighters farther than this are not near.
constexpr float kNearFighters = 500.0f;
// Beyond this squared distance (150) an enemy is not close.
constexpr uint32_t kCloseSquared = 22500;
// The archer's stances.
constexpr VLcommand kStandReady = VLcommand(29);
constexpr VLcommand kBendReady = VLcommand(31);
constexpr VLcommand kLastReserveGesture = VLcommand(70);
// The running command of a human the approach follows closely.
constexpr VLcommand kRunCommand = VLcommand(201);
// The properties of the fighting stance's element: the opponent, the table line, a flag.
constexpr VLfield kOpponentField = VLfield(33);
constexpr VLfield kLineField = VLfield(24);
constexpr VLfield kStanceFlagField = VLfield(34);
// Go flags beyond the shared ones: the charge.
constexpr uint16_t kGoCharge = 0x1000;
// Remarks.
constexpr VLremark kDefendsToi = VLremark(5);
constexpr VLremark kTropFort = VLremark(11);
constexpr VLremark kChercherSecours = VLremark(46);
constexpr VLremark kMontrezMoi = VLremark(55);
constexpr VLremark kSoldatsAttaque = VLremark(72);
constexpr VLremark kEcharpe = VLremark(106);
constexpr VLremark kEcraser = VLremark(108);
constexpr VLremark kLesArchers = VLremark(54);

// The plain length between two places.
float PlainDistance(const VLposition& a, const VLposition& b) { return (a - b).Norm(1.0f); }

// The substates in which a soldier fights or moves on his target.
bool IsEngagedSubstate(uint32_t substate) { return IsAnyOf(substate, {155, 156, 157, 160, 161, 162, 172, 173, 236}); }

}  // namespace

// Lists --------------------------------------------------------------------------------------------------

uint16_t VLArtificialMalignity::SwordRange() const {
    // The range is asked for distance class 1, and both ComputeEnemyRunDistance and
    // ReconsiderEnemyApproach build on this value, so a change here moves the start of the fight
    // and the switch from running to walking together.
    return Soldier().GetSwordOrNone().GetRange(VLWeaponDistance(1));
}

// Rebuilds the list from what the soldier sees at this moment. Emptying it first also drops
// enemies taken over from comrades or found merely by being near. Unconscious enemies stay in,
// since the test here is for the dead; BattleDecisions sorts them out later.
void VLArtificialMalignity::ReinitializeThemList() {
    mlistThem.Destroy();
    VLElementActorSoldier& soldier = Soldier();
    const KXList<VLDetectable>& detectables = soldier.mlistDetectables[0];
    for (int32_t n = 0; n < detectables.GetSize(); ++n) {
        if (!detectables[n].mbVisible) continue;
        // The position in the detectables list doubles as the enemy's number, so n must count the
        // hidden entries too and may not be replaced by a counter of visible ones.
        VLElementActorHuman* enemy = soldier.GetEnemy(static_cast<uint16_t>(n));
        if (enemy == nullptr || enemy->IsDead()) continue;
        vlsoldier::InsertOnce(mlistThem, enemy);
    }
}

// Collects the fighters of one camp closer than 500. For his own camp the soldier himself goes in
// first, so that call returns true even when he stands alone; for the other camp the result tells
// whether there is somebody to fight.
bool VLArtificialMalignity::FillListWithAllNearFighters(KXList<VLElementActorHuman*>& list, uint32_t camp) {
    VLElementActorSoldier& soldier = Soldier();
    list.Destroy();
    const bool own = camp == Camp();
    if (own) list.InsertLast(&soldier);
    VLEngine* engine = VLEngine::mpEngine;
    if (engine == nullptr) return list.GetSize() > 0;
    // The mask keeps the camp within the two lists, 0 and 1.
    const KXArray<VLHumanInterface*>& humans = engine->marrayHumansByCamp[camp & 1];
    for (int32_t i = 0; i < humans.GetSize(); ++i) {
        VLElementActorHuman* human = AsHumanActor(humans[i]->GetElement());
        if (human == nullptr || human == &soldier) continue;
        if (MaxNormDistance(human) >= kNearFighters) continue;
        // A comrade counts here only if he already has an opponent. An enemy needs no opponent to
        // be listed, because he is a danger either way.
        if (own && human->mlistOpponents.GetSize() == 0) continue;
        if (!human->IsAbleToFight()) continue;
        list.InsertLast(human);
    }
    return list.GetSize() > 0;
}

// The overview -------------------------------------------------------------------------------------------

void VLArtificialMalignity::GetBattleOverview(uint16_t flags) {
    const uint32_t other = Camp() == 0 ? 1 : 0;
    // Bit 0x01 asks for an immediate attack, without a look round first. It falls through to the
    // look when nobody is near or no target can be chosen.
    if ((flags & 0x01) != 0 && FillListWithAllNearFighters(mlistThem, other)) {
        FillListWithAllNearFighters(mlistNearbyFighters, Camp());
        mpPrimaryTarget = GetNewPrimaryTarget(0);
        if (mpPrimaryTarget != nullptr) {
            AttackEnemy(mpPrimaryTarget);
            return;
        }
    }
    // The attempt above may have filled the list with near enemies he has not seen, so it is
    // rebuilt from his own detections before he looks round.
    ReinitializeThemList();
    muwCurrentTaskPriority = muwBaseTaskPriority;
    SetState(AISTATE_ATTACKING, SUBSTATE_ATTACKING_OVERVIEW_LOOK_LEFT);
    StopAll();
    LookSidewards(VLlookDirection(0));
}

// Strengths ----------------------------------------------------------------------------------------------

uint16_t VLArtificialMalignity::ComputeEnemyRunDistance() const {
    // A soldier without a profile counts as boldness 0, which gives the longest distance, 200.
    const uint16_t boldness = mpProfile != nullptr ? mpProfile->muwBattleValue : 0;
    // A value above 100 counts as 100 rather than wrapping the distance round.
    const uint16_t timid = static_cast<uint16_t>((100 - (boldness < 100 ? boldness : 100)) * 2);
    const uint16_t reach = static_cast<uint16_t>(SwordRange() + 10);
    // The larger of the two wins. With boldness 40 and a sword range of 50 it is 120 against 60,
    // so 120; with boldness 90 it is 20 against 60, so 60. It therefore never falls below the
    // range + 10 at which ReconsiderEnemyApproach starts the fight.
    return timid > reach ? timid : reach;
}

// Returns 1 if the soldier is fit to fight and 2 if he should give way. It weighs
// mlistNearbyFighters, which must already contain the soldier himself, against mlistThem, so both
// lists have to be complete before the call.
uint32_t VLArtificialMalignity::MakeBattlePredecisions() {
    VLElementActorSoldier& soldier = Soldier();
    // An archer without arrows, or one already caught in a sword fight, gives way whatever the
    // odds. BattleDecisions then sends the one without arrows to fetch some.
    if (soldier.mpBow != nullptr && (soldier.GetAmmoAmount(VLaction(1)) == 0 || soldier.mlistOpponents.GetSize() > 0)) {
        return 2;
    }
    if (mState == AISTATE_FLEEING) return 2;
    uint16_t ours = 0;
    bool officerNear = false;
    for (int32_t i = 0; i < mlistNearbyFighters.GetSize(); ++i) {
        VLElementActorHuman* member = mlistNearbyFighters[i];
        if (member == nullptr) continue;
        if (member->IsPlayableCharacter()) {
            ours = static_cast<uint16_t>(ours + 100);
        } else if (VLElementActorSoldier* comrade = vlsoldier::AsSoldierActor(member)) {
            const uint16_t pride = comrade->mpProfile != nullptr ? comrade->mpProfile->muwPride : 0;
            // A soldier is worth 100 plus his pride, a playable character a flat 100, and each
            // enemy below also counts 100.
            ours = static_cast<uint16_t>(ours + 100 + pride);
            if (comrade != &soldier && comrade->GetRank() == 1) officerNear = true;
        }
    }
    const uint16_t theirs = static_cast<uint16_t>(100 * mlistThem.GetSize());
    // Strength in percent of the enemy's; the + 1 keeps the division valid when the list is empty.
    // A soldier of pride 20 and a comrade of pride 30 against three enemies give 250 * 100 / 301 =
    // 83, against two 250 * 100 / 201 = 124.
    const uint16_t ratio = static_cast<uint16_t>(static_cast<uint32_t>(ours) * 100 / (static_cast<uint32_t>(theirs) + 1));
    int32_t courage = 0;
    // Two straight lines meet at a ratio of 100. Below it the courage climbs from 0 at ratio 20 to
    // 49 at 99; above it, from 50 at ratio 100 to 100 at 300, where it is capped. The ratios 83
    // and 124 give 39 and 56.
    if (ratio < 100) {
        courage = (static_cast<int32_t>(ratio) * 50 - 1000) / 80;
        if (courage < 0) courage = 0;
    } else {
        courage = (static_cast<int32_t>(ratio) * 50 - 5000) / 200 + 50;
        if (courage > 100) courage = 100;
    }
    const int32_t life = soldier.GetLifePoints();
    const int32_t maximum = soldier.GetMaxLifePoints();
    // Wounds lower the courage in proportion: 56 with half his life left becomes 28. The test on
    // the maximum guards the division.
    if (life < maximum && maximum > 0) courage = courage * life / maximum;
    // An officer close by steadies a plain soldier so strongly that a courage of 2 already counts
    // as 60, above the highest threshold of 50. A courage of 0 stays 0, so it does not help
    // against hopeless odds.
    if (soldier.GetRank() == 0 && officerNear) courage *= 30;
    const int32_t boldness = mpProfile != nullptr ? mpProfile->muwBattleValue : 0;
    // Both tests must go against him. With boldness 40 the threshold is 30, and a courage of 28
    // then makes him give way on a roll of 41 to 99, that is 59 times in 100. From boldness 99
    // upwards no roll exceeds it and he stays.
    if (static_cast<int16_t>(courage) < 50 - boldness / 2 && KXRandom::Draw() % 100 > boldness) return 2;
    return 1;
}

// The decisions ------------------------------------------------------------------------------------------

void VLArtificialMalignity::BattleDecisions() {
    VLElementActorSoldier& soldier = Soldier();
    // Kept because ActOnDecision changes the substate before it asks whether the soldier has only
    // just reacted to the enemy.
    const VLsubstate entry = mSubstate;
    // Gather.
    soldier.Unfocus();
    // The counter sits on the enemy and is shared by all who look at him, so counts left from an
    // earlier decision must go before the comrades are counted again.
    for (int32_t i = 0; i < mlistThem.GetSize(); ++i) mlistThem[i]->muwAttackerCount = 0;
    // The first ownEnemies entries are the ones he knows himself. Enemies taken over from comrades
    // must come after them, because the cleaning below tells the two kinds apart by index alone.
    int32_t ownEnemies = mlistThem.GetSize();
    mpPrimaryTarget = GetNewPrimaryTarget(0);
    // A squared distance, to be compared only with other squares. The 0 for a missing target is
    // never used, since the comparison below first tests the target.
    const uint32_t nearest = mpPrimaryTarget != nullptr ? KXFloatToInt<uint32_t>(SquareDistance(mpPrimaryTarget)) : 0;
    const uint16_t ownPride = mpProfile != nullptr ? mpProfile->muwPride : 0;
    mlistNearbyFighters.Destroy();
    // He stands in his own list because MakeBattlePredecisions counts his strength from it.
    mlistNearbyFighters.InsertLast(&soldier);
    int32_t supporters = 0;
    int32_t engaged = 0;
    bool weakerComrade = false;
    bool plainComrade = false;
    bool comradeToOfficer = false;
    if (VLEngine* engine = VLEngine::mpEngine) {
        const KXArray<VLHumanInterface*>& humans = engine->marrayHumansByCamp[Camp() & 1];
        for (int32_t i = 0; i < humans.GetSize(); ++i) {
            VLElementActorHuman* human = AsHumanActor(humans[i]->GetElement());
            if (human == nullptr || human == &soldier || !human->IsAbleToFight()) continue;
            // Only comrades he can perceive count, but in the full circle round him, not just
            // ahead.
            if (!soldier.IsDetecting360Degrees(human)) continue;
            if (human->IsPlayableCharacter()) {
                vlsoldier::InsertOnce(mlistNearbyFighters, human);
                // A soldier of reserve rank 0 is first in line and gets no support from a playable
                // character, so such a character alone cannot push him into the reserve.
                if (muwReserveRank != 0) ++supporters;
                continue;
            }
            VLElementActorSoldier* comrade = vlsoldier::AsSoldierActor(human);
            // The range test relies on the order of the states: whatever lies before
            // AISTATE_DEFAULT or after AISTATE_ATTACKING is left out, so a new state must be
            // placed with this in mind.
            if (comrade == nullptr || comrade->mState < AISTATE_DEFAULT || comrade->mState > AISTATE_ATTACKING) continue;
            vlsoldier::InsertOnce(mlistNearbyFighters, comrade);
            const bool attacking = comrade->mState == AISTATE_ATTACKING;
            // The lower reserve rank goes first. Such a comrade supports him if he is attacking,
            // or if this soldier is himself still in his reaction time, when the comrades may not
            // have started yet.
            if (comrade->muwReserveRank < muwReserveRank && (mSubstate == SUBSTATE_ATTACKING_REACTIONTIME || attacking)) {
                ++supporters;
            }
            const uint16_t pride = comrade->mpProfile != nullptr ? comrade->mpProfile->muwPride : 0;
            if (pride < ownPride) weakerComrade = true;
            if (comrade->GetRank() == 0) plainComrade = true;
            // One comrade on this errand is enough: the flag keeps DECISION_LOOK_4_HELP from
            // sending a second man to the officer.
            if (comrade->mSubstate == VLsubstate(121)) comradeToOfficer = true;
            VLElementActorHuman* enemy = comrade->mpPrimaryTarget;
            if (!attacking || enemy == nullptr) continue;
            // A comrade's target becomes known to this soldier as well, even if he has not seen
            // the enemy himself.
            vlsoldier::InsertOnce(mlistThem, enemy);
            // A comrade counts as engaged if he is fighting or moving on his target, or else if he
            // stands nearer to this soldier's target than this soldier does. Only the first case
            // marks the enemy as attacked.
            if (IsEngagedSubstate(comrade->mSubstate)) {
                ++engaged;
                if (enemy->muwAttackerCount < 0xFFFF) ++enemy->muwAttackerCount;
            } else if (mpPrimaryTarget != nullptr &&
                       static_cast<uint32_t>(KXFloatToInt<uint32_t>(
                           (Position(comrade, true) - Position(mpPrimaryTarget, true)).SquareNorm(1.0f))) < nearest) {
                ++engaged;
            }
        }
    }
    // Clean.
    KXList<VLElementActorHuman*> sleeping;
    uint32_t closest = 0xFFFFFFFF;
    bool noCharacter = true;
    // The index moves on only when an entry is kept, because a deletion brings the next one into
    // the same place.
    for (int32_t i = 0; i < mlistThem.GetSize();) {
        VLElementActorHuman* human = mlistThem[i];
        if (IsFriend(human)) {
            mlistThem.Delete(i);
            continue;
        }
        if (!human->IsAbleToFight()) {
            // An own enemy who drops out shortens the front part of the list, so the border
            // between own and taken-over enemies must move down with him.
            if (i < ownEnemies) --ownEnemies;
            // Those alive, unconscious and not being carried are set aside, as FightNobody may
            // send the soldier to them when nothing else is left to do.
            if (!human->IsDead() && human->mbUnconscious && human->GetCarrier() == nullptr) vlsoldier::InsertOnce(sleeping, human);
            mlistThem.Delete(i);
            continue;
        }
        const uint32_t d = KXFloatToInt<uint32_t>(SquareDistance(human));
        if (d < closest) closest = d;
        // An enemy already in a fight has at least one attacker, even if no comrade counted above
        // was found engaged with him.
        if (human->mlistOpponents.GetSize() > 0 && human->muwAttackerCount == 0) human->muwAttackerCount = 1;
        if (human->IsPlayableCharacter()) noCharacter = false;
        ++i;
    }
    const int32_t enemies = mlistThem.GetSize();
    // Enemies known only through comrades do not keep him in the battle choice. They remain in
    // mlistThem, though, and FightNobody searches around the first of them.
    if (ownEnemies == 0) {
        FightNobody(sleeping);
        return;
    }
    // Choose.
    VLdecision decision = DECISION_NONE;
    // The shield bearer an archer takes cover behind (decision 14).
    VLElementActorSoldier* bearer = nullptr;
    // A forced decision skips the weighing of strengths and all the conditions below. The values
    // listed here count as not forced, so for them the soldier chooses as usual.
    const uint32_t forced = mulBattleWord;
    if (forced != 0 && !IsAnyOf(forced, {7, 8, 13, 14, 19})) {
        decision = VLdecision(forced);
    } else {
        const uint32_t fit = MakeBattlePredecisions();
        const uint16_t rank = soldier.GetRank();
        const bool drunk = mubBloodAlcohol != 0;
        const bool archer = soldier.mpBow != nullptr;
        const uint16_t boldness = mpProfile != nullptr ? mpProfile->muwBattleValue : 0;
        if (mbCombatTrainer) {
            decision = DECISION_OBSERVE;
        } else if (fit == 2) {
            // Seeking help is pointless once the alarm is given, when no playable character is
            // among the enemies, or when he is drunk. He flees instead.
            const bool noHelp = mbAlarmGiven || noCharacter || drunk;
            // This comes before the ranks, so an archer of any rank first goes for arrows when he
            // has none.
            if (archer && soldier.GetAmmoAmount(VLaction(1)) == 0) {
                decision = DECISION_RUN_FOR_NEW_ARROWS;
            } else if (rank == 1) {
                decision = noHelp ? DECISION_CASSOS : DECISION_RUN_AND_ALERT_SOLDIERS;
            } else if (rank == 0) {
                decision = noHelp ? DECISION_CASSOS : DECISION_LOOK_4_HELP;
            } else {
                decision = DECISION_CASSOS;
            }
        } else if (archer && !drunk) {
            // A drunk archer skips the bow entirely and chooses from the sword fighter's branches
            // below.
            if (mbMissionFlag) {
                decision = mbAlarmGiven ? DECISION_SHOOT : DECISION_TOWER_GUARD_ALERT;
            } else if (ArcherIsToNearToEnemy(Position(&soldier, true), mpPrimaryTarget)) {
                decision = DECISION_ARCHER_STEP_BACK;
            } else if (mpShieldBearerBeforeMe != nullptr) {
                // Behind his bearer already (within 25 of the place 30 behind him): he shoots.
                VLposition place;
                uint16_t facing = 0;
                mpShieldBearerBeforeMe->GetShieldBearerPosition(place, facing);
                KXGeoVector2D back;
                back.SetSector0to15(static_cast<uint8_t>(facing & 0xFF), MapYScale);
                const VLposition behind = place - back * vlsoldier::kBehindBearer;
                bearer = mpShieldBearerBeforeMe;
                decision = (behind - Position(&soldier, true)).MaxNorm(1.0f) >= 25.0f ? DECISION_COVER_BEHIND_SHIELD_BEARER
                                                                                      : DECISION_SHOOT;
            } else if (mpMyShootingPoint != nullptr) {
                // This must be tested before ChooseGoodShootingPoint, which begins by giving up
                // the point he holds.
                decision = DECISION_SHOOT;
            } else if (mpPrimaryTarget != nullptr && ChooseGoodShootingPoint(Position(mpPrimaryTarget, true))) {
                // The call is more than a question: on success it takes a place in the zone and
                // sets the index and direction of the path that DECISION_RUN_TO_ARCHERY_POINT
                // reads.
                decision = DECISION_RUN_TO_ARCHERY_POINT;
            } else {
                bearer = GetNearestFreeShieldBearer();
                decision = bearer != nullptr ? DECISION_COVER_BEHIND_SHIELD_BEARER : DECISION_SHOOT;
            }
        } else if (mbMissionFlag) {
            // With the mission flag set he raises the alarm first. After that he only watches
            // while the closest enemy is 150 or more away, and fights when one comes nearer.
            decision = !mbAlarmGiven ? DECISION_TOWER_GUARD_ALERT
                                     : (closest >= kCloseSquared ? DECISION_TOWER_GUARD_OBSERVE : DECISION_FIGHT);
        } else if (rank == 1 && plainComrade && !mbAlarmGiven && !drunk) {
            decision = DECISION_ALERT_SOLDIERS;
        } else if (supporters >= enemies && closest > kCloseSquared) {
            // Enough comrades go before him and nobody is close: with three supporters, two
            // enemies and the closest at 200 (40000 squared) he holds back. An enemy within 150
            // cancels this.
            decision = DECISION_RESERVE;
        } else if (muwReserveRank == kLastReserve && closest > kCloseSquared) {
            decision = DECISION_LAST_RESERVE;
        } else if (weakerComrade && IsTooProudToAttack()) {
            // Pride needs somebody to leave the work to, so it is asked only when a comrade of
            // lower pride is by.
            decision = DECISION_TOO_PROUD_TO_ATTACK;
        } else if (Camp() != 1 || weakerComrade) {
            decision = DECISION_FIGHT;
        } else {
            // The bolder he is, the more comrades must be engaged before he leaves the fight to
            // them. Two enemies and boldness 40 need 2 + 2 * 1.8 = 5.6, so he still fights with
            // five engaged and watches with six; at boldness 0 two are enough.
            const float needed = static_cast<float>(ownEnemies) + static_cast<float>(ownEnemies) * (boldness * 0.045f);
            decision = static_cast<float>(engaged) >= needed ? DECISION_OBSERVE : DECISION_FIGHT;
        }
    }
    // Act.
    ActOnDecision(decision, entry, comradeToOfficer, bearer);
}

// Carries out a decision. A case that cannot be carried out names another in next, and the loop
// runs again with that one, for example from fighting to observing. These hand-overs must not form
// a circle, or the loop would not end. Each case sets the substate and, where he has to think
// again later, a timer.
void VLArtificialMalignity::ActOnDecision(VLdecision decision, VLsubstate entry, bool comradeToOfficer,
                                          VLElementActorSoldier* bearer) {
    VLElementActorSoldier& soldier = Soldier();
    const auto saySetback = [this]() { Say(KXRandom::Draw() % 2 != 0 ? kTropFort : kChercherSecours, 0); };
    // Without a target the old focus is dropped, so he does not keep looking at somebody he no
    // longer attends to.
    const auto focusOn = [&soldier](VLElementActorHuman* target) {
        if (target != nullptr) {
            soldier.Focus(target);
        } else {
            soldier.Unfocus();
        }
    };
    const auto launch = [this, &soldier](VLcommand command) {
        auto* sequence = new VLSequence();
        (new VLSequenceElement(1, command, &soldier))->AppendToSequence(sequence);
        LaunchAtOnce(sequence);
    };
    const auto height = [](VLElementActorHuman* target) {
        return static_cast<int16_t>(KXFloatToInt<int32_t>(target->mpSprite->mvPosition3D.z));
    };
    const uint16_t boldness = mpProfile != nullptr ? mpProfile->muwBattleValue : 0;
    // Read once, so after a hand-over the later case still judges the stance he had on entry, even
    // if an order was stopped in between.
    const uint32_t action = soldier.mulActionState;
    bool log = true;
    for (;;) {
        VLdecision next = DECISION_NONE;
        VLElementActorHuman* target = nullptr;
        switch (decision) {
        case DECISION_CASSOS:
            // If the forest men's own way of escaping takes over, next stays empty and the loop
            // ends without the remark and the panic.
            if (soldier.IsBandManForest() && BandManForestCassos()) break;
            saySetback();
            mpPrimaryTarget = target = GetNewPrimaryTarget(4);
            // Returning from inside the loop also skips the log line at the end; this holds for
            // each hand-over to FightNobody here.
            if (target == nullptr) return FightNobody();
            Panic(target->mpSprite->mpointMap, 8, ALERT_RED);
            break;
        case DECISION_FIGHT:
            mpPrimaryTarget = target = GetNewPrimaryTarget(1);
            if (target == nullptr) {
                next = DECISION_OBSERVE;
                break;
            }
            AttackEnemy(target);
            // The flag is read right after the approach and cleared at once, so that the failure
            // is answered here, by observing, and is not met again by a later decision.
            if (mbPendingCouldntReach) {
                mbPendingCouldntReach = false;
                next = DECISION_OBSERVE;
            }
            break;
        case DECISION_OBSERVE: {
            mpPrimaryTarget = target = GetNewPrimaryTarget(5);
            if (target == nullptr) return FightNobody();
            focusOn(target);
            // The trainer stays where he is and looks again after a timer of 1; the others move
            // closer and wait 50.
            if (mbCombatTrainer) {
                SetEmoticon(EMOTICON_PANIC);
                SetState(AISTATE_ATTACKING, SUBSTATE_ATTACKING_APPROACH_TO_OBSERVE);
                LaunchTimer(1);
                break;
            }
            GoNear(Position(target, true), ValueBetween(200, 100, static_cast<uint8_t>(boldness)), 0);
            SetEmoticon(EMOTICON_PANIC);
            SetState(AISTATE_ATTACKING, SUBSTATE_ATTACKING_APPROACH_TO_OBSERVE);
            LaunchTimer(50);
            if (WaitBelowUnreachableEnemy(target)) log = false;
            break;
        }
        case DECISION_RESERVE:
            mpPrimaryTarget = target = GetNewPrimaryTarget(5);
            // The reserve can be entered without a target, so this goes through the helper that
            // accepts none. He gets no order to move, and the timer brings him back to choose
            // anew.
            focusOn(target);
            SetState(AISTATE_ATTACKING, SUBSTATE_ATTACKING_RESERVE);
            LaunchTimer(50);
            break;
        case DECISION_ALERT_SOLDIERS:
            mpPrimaryTarget = target = GetNewPrimaryTarget(4);
            // Set even if no target is found or nobody obeys. BattleDecisions then no longer picks
            // this decision, and the hand-over to the reserve is not tried again each time.
            mbAlarmGiven = true;
            if (target == nullptr) return FightNobody();
            if (CommandSoldiersToAttack(Position(target, true))) {
                Say(kSoldatsAttaque, 0);
            } else {
                next = DECISION_RESERVE;
            }
            break;
        case DECISION_RUN_AND_ALERT_SOLDIERS:
            mpPrimaryTarget = target = GetNewPrimaryTarget(4);
            mbAlarmGiven = true;
            if (target == nullptr) return FightNobody();
            if (RunAndAlertSoldiers(Position(target, true), 0)) {
                saySetback();
            } else {
                next = DECISION_CASSOS;
            }
            break;
        // These two give no order and leave state and timer as they are; they leave only the log
        // line.
        case DECISION_MENACE:
        case DECISION_LOOK_4_HELP_IF_NOBODY_ELSE_DOES:
            break;
        case DECISION_SHOOT: {
            if (soldier.GetAmmoAmount(VLaction(1)) == 0) {
                next = DECISION_RUN_FOR_NEW_ARROWS;
                break;
            }
            // This may find nobody although enemies are near: they can be out of range, not
            // allowed as targets, or hidden behind a friend. He then keeps the bow ready and
            // watches.
            mpPrimaryTarget = target = ProposeShotTarget();
            if (target == nullptr) {
                next = DECISION_ARCHER_OBSERVE;
                break;
            }
            focusOn(target);
            // Action states 4 to 6 mean the bow is ready. A shot takes three passes through this
            // case: the first readies the bow, the second aims and starts the timer, the third
            // finds him already aiming and shoots. The target is chosen anew on each pass.
            if (action >= 4 && action <= 6) {
                if (mSubstate != SUBSTATE_ATTACKING_BOW_AIMING) {
                    SetState(AISTATE_ATTACKING, SUBSTATE_ATTACKING_BOW_AIMING);
                    // The better the shot, the shorter the aim: ability 60 gives (110 - 60) / 2 =
                    // 25, ability 100 gives 5. The ability has to stay at 110 or below, since the
                    // result is passed on as unsigned.
                    LaunchTimer(static_cast<uint32_t>((110 - static_cast<int32_t>(soldier.GetShootingAbility())) / 2));
                } else {
                    SetState(AISTATE_ATTACKING, SUBSTATE_ATTACKING_BOW_SHOOTING);
                    ShootArrowAt(target);
                }
            } else {
                StopAll();
                SetState(AISTATE_ATTACKING, SUBSTATE_ATTACKING_BOW_LOADING);
                launch(mbViewMemoryFlag ? kBendReady : kStandReady);
            }
            break;
        }
        case DECISION_ARCHER_STEP_BACK:
            mpPrimaryTarget = target = GetNewPrimaryTarget(4);
            if (target == nullptr) return FightNobody();
            mEventPosition = Position(target, true);
            // He tries to get 250 away. From 100 away, the search starts with a step of 150 and
            // shortens it by 10 down to 20, trying seven directions for each length. If no
            // straight way is free he shoots from where he stands.
            if (VLposition goal; ProposeGoodStepBackGoal(mEventPosition, 250, 50, goal, MapYScale)) {
                SetState(AISTATE_ATTACKING, SUBSTATE_ATTACKING_ARCHER_RETIRE_FROM_COMBAT);
                GoTo(goal, GoRun, 1.0f);
            } else {
                next = DECISION_SHOOT;
            }
            break;
        case DECISION_LOOK_4_HELP:
            mpPrimaryTarget = target = GetNewPrimaryTarget(4);
            mbAlarmGiven = true;
            if (target == nullptr) return FightNobody();
            if (!comradeToOfficer && AlertOfficer(Position(target, true), 0)) {
                saySetback();
            } else {
                next = DECISION_CASSOS;
            }
            break;
        case DECISION_COVER_BEHIND_SHIELD_BEARER: {
            // Only the computed choice names a bearer; a forced 14 counts as not forced.
            if (bearer == nullptr) {
                next = DECISION_SHOOT;
                break;
            }
            // The bearer has to be entered first, as the place behind him is worked out from this
            // link. It is taken back below if the place does not serve.
            UpdateShieldBearerBeforeMe(bearer);
            // The archer takes over the bearer's target, which need not be the one he chose
            // himself.
            mpPrimaryTarget = target = bearer->mpPrimaryTarget;
            // The level's range value: its sight range.
            const float reach = VLEngine::mpEngine != nullptr ? static_cast<float>(VLEngine::mpEngine->muwSightRange) : 0.0f;
            // The place must lie closer to the target than the sight range, compared as squares.
            // Without an engine the reach is 0, so the test fails and he shoots from where he is.
            if (target == nullptr || !ComputePositionBehindMyShieldBearer(mEventPosition) ||
                (Position(target, true) - mEventPosition).SquareNorm(1.0f) >= reach * reach) {
                UpdateShieldBearerBeforeMe(nullptr);
                next = DECISION_SHOOT;
                break;
            }
            SetState(AISTATE_ATTACKING, SUBSTATE_ATTACKING_BOW_RUNNING_BEHIND_SHIELD_BEARER);
            GoTo(mEventPosition, GoRun, 1.0f);
            const KXGeoVector2D towards = target->mpSprite->mpointMap - soldier.mpSprite->mpointMap;
            // If he is already in place and looks towards the target, there is no walk to wait
            // for, so he goes straight on to the shot.
            if (mbPendingReachPoint && soldier.mpSprite->musDirection == towards.GetSector0to15(MapYScale)) {
                mbPendingReachPoint = false;
                next = DECISION_SHOOT;
                break;
            }
            bearer->Say(kLesArchers, 0);
            break;
        }
        case DECISION_TOO_PROUD_TO_ATTACK: {
            mpPrimaryTarget = target = GetNewPrimaryTarget(4);
            if (target == nullptr) return FightNobody();
            const float d = (target->mpSprite->mpointMap - soldier.mpSprite->mpointMap).Norm(MapYScale);
            const VLposition there = Position(target, true);
            // He keeps a distance of 100 to 200. Inside this band he stands and faces the target,
            // beyond it he walks up to 150, and closer than 100 he steps back towards 150. If
            // there is no room to step back, he has to fight after all.
            if (d >= 100.0f && d <= 200.0f) {
                Face(there, height(target), false);
                focusOn(target);
                SetState(AISTATE_ATTACKING, SUBSTATE_ATTACKING_TOO_PROUD_TO_ATTACK);
                LaunchTimer(20);
            } else if (d > 200.0f) {
                SetState(AISTATE_ATTACKING, SUBSTATE_ATTACKING_TOO_PROUD_TO_ATTACK_APPROACH);
                GoNear(there, 150, 0);
                // When no walk is needed the arrival is reported at once, and he must go into the
                // standing substate here, as no later event would bring him there.
                if (mbPendingReachPoint) {
                    mbPendingReachPoint = false;
                    Face(there, height(target), false);
                    SetState(AISTATE_ATTACKING, SUBSTATE_ATTACKING_TOO_PROUD_TO_ATTACK);
                    LaunchTimer(20);
                }
            } else if (VLposition goal; ProposeGoodStepBackGoal(there, 150, 100, goal, MapYScale)) {
                SetState(AISTATE_ATTACKING, SUBSTATE_ATTACKING_TOO_PROUD_TO_ATTACK_RETIRE);
                GoTo(goal, 0, 1.0f);
            } else {
                next = DECISION_FIGHT;
                break;
            }
            // The remark belongs to the first encounter. The timer brings him here repeatedly, and
            // without this test he would say it each time.
            if (entry == SUBSTATE_ATTACKING_REACTIONTIME || entry == SUBSTATE_ATTACKING_REACTIONTIME_RUNNING) {
                Say(soldier.IsVIP() ? kEcharpe : kMontrezMoi, 0);
            }
            break;
        }
        case DECISION_TOWER_GUARD_ALERT:
        case DECISION_TOWER_GUARD_OBSERVE:
            mpPrimaryTarget = target = GetNewPrimaryTarget(4);
            mbAlarmGiven = true;
            if (target == nullptr) return FightNobody();
            mEventPosition = Position(target, true);
            // The alarm is a pointing gesture without a timer, while watching has to be renewed by
            // a timer of 100.
            if (decision == DECISION_TOWER_GUARD_ALERT) {
                SetState(AISTATE_ATTACKING, SUBSTATE_ATTACKING_TOWER_GUARD_ALERT);
                PointTo(mEventPosition);
            } else {
                SetState(AISTATE_ATTACKING, SUBSTATE_ATTACKING_TOWER_GUARD_OBSERVE);
                Face(mEventPosition, height(target), false);
                LaunchTimer(100);
            }
            break;
        case DECISION_ARCHER_OBSERVE:
            mpPrimaryTarget = target = GetNewPrimaryTarget(5);
            focusOn(target);
            // With the bow ready he merely watches; otherwise he readies it first, in a substate
            // of its own that has no timer here.
            if (action >= 4 && action <= 6) {
                SetState(AISTATE_ATTACKING, SUBSTATE_ATTACKING_BOW_OBSERVING);
                LaunchTimer(50);
            } else {
                StopAll();
                launch(mbViewMemoryFlag ? kBendReady : kStandReady);
                SetState(AISTATE_ATTACKING, SUBSTATE_ATTACKING_BOW_OBSERVING_LOADING);
            }
            break;
        case DECISION_RUN_TO_ARCHERY_POINT:
        {
            VLPointArchery* waypoint = ArcheryPathGetWaypoint();
            // The waypoint is missing when the index has run off either end of the path: stepping
            // back from 0 wraps to 65535, which is past any end. A held point is taken as well,
            // and in both cases he shoots from where he is.
            if (waypoint == nullptr || waypoint->mpHolder != nullptr) {
                next = DECISION_SHOOT;
                break;
            }
            // Remembered for the wait on the shooting point, where FightNobody compares his own
            // height with it to choose between standing and bending.
            muwArcheryTargetHeight = mpPrimaryTarget != nullptr ? vlsoldier::Truncated16(mpPrimaryTarget->mpSprite->mvPosition3D.z) : 0;
            VLposition at{waypoint->x, waypoint->y, waypoint->mpSector, waypoint->muwLayer};
            if (waypoint->mbShootingPoint) {
                SetState(AISTATE_ATTACKING, SUBSTATE_ATTACKING_ARCHER_RUN_ON_SHOOTING_PATH_FINAL_SPRINT);
                // Claimed before he runs, so that other archers looking for a free point pass it
                // over while he is on his way.
                SetMyShootingPoint(waypoint);
                GoTo(at, GoRun, 1.0f);
            } else {
                SetState(AISTATE_ATTACKING, SUBSTATE_ATTACKING_ARCHER_RUN_ON_SHOOTING_PATH);
                // An ordinary path point is only passed, so he runs on to the next without
                // stopping. The shooting point above is his destination and is approached without
                // that flag.
                GoTo(at, GoPassThrough | GoRun, 1.0f);
            }
            break;
        }
        case DECISION_RUN_FOR_NEW_ARROWS:
            if (!RunToGetNewArrows()) next = DECISION_CASSOS;
            break;
        case DECISION_LAST_RESERVE: {
            mpPrimaryTarget = target = GetNewPrimaryTarget(5);
            // Action states 7 to 11 mean he already stands in the fighting stance. One time in
            // four he makes a gesture, otherwise he turns to the target. In any other state he
            // first takes the stance, without an opponent.
            if (action >= 7 && action <= 11) {
                if (KXRandom::Draw() % 4 == 0) {
                    launch(kLastReserveGesture);
                } else if (target != nullptr) {
                    const KXGeoVector2D towards = target->mpSprite->mpointMap - soldier.mpSprite->mpointMap;
                    soldier.mpSprite->musDirection = towards.GetSector0to15(MapYScale);
                    // Current and wanted direction are set together; with the old wanted direction
                    // left in place the sprite would have a turn still to make.
                    soldier.mpSprite->musTargetDirection = soldier.mpSprite->musDirection;
                }
            } else {
                auto* sequence = new VLSequence();
                auto* stance = new VLSequenceElementGeneric(1, VLcommands::kFightingStance, &soldier);
                stance->SetProperty(kOpponentField, static_cast<VLElement*>(nullptr));
                stance->SetProperty(kLineField, static_cast<VLLine*>(nullptr));
                stance->SetProperty(kStanceFlagField, false);
                stance->AppendToSequence(sequence);
                LaunchAtOnce(sequence);
            }
            focusOn(target);
            SetState(AISTATE_ATTACKING, SUBSTATE_ATTACKING_LAST_RESERVE);
            LaunchTimer(50);
            break;
        }
        default:
            break;
        }
        if (next == DECISION_NONE) break;
        decision = next;
    }
    // What is logged is the decision finally carried out, not the one first chosen: a shot without
    // arrows appears as the run for new ones.
    if (log) RegisterLogLine(LOG_DECISION, static_cast<uint16_t>(decision));
}

// For callers that have collected no unconscious enemies. The empty list simply rules out the
// branch that walks up to them.
void VLArtificialMalignity::FightNobody() {
    KXList<VLElementActorHuman*> sleeping;
    FightNobody(sleeping);
}

// Decides what to do when there is nobody to fight. The order of the tests is the order of
// importance: an archer keeps his post first, then known enemies are searched for, then the last
// one seen, then the unconscious are dealt with.
void VLArtificialMalignity::FightNobody(KXList<VLElementActorHuman*>& sleeping) {
    VLElementActorSoldier& soldier = Soldier();
    const auto launch = [this, &soldier](VLcommand command) {
        auto* sequence = new VLSequence();
        (new VLSequenceElement(1, command, &soldier))->AppendToSequence(sequence);
        LaunchAtOnce(sequence);
    };
    if (mbCombatTrainer) {
        ReturnToDuty(0);
        return;
    }
    if (mpMyShootingPoint != nullptr) {
        // He bends once he stands 50 or more above the remembered target. For a target height of
        // 100 he stands at 140 and bends at 150.
        if (soldier.mpSprite->mvPosition3D.z < static_cast<float>(muwArcheryTargetHeight) + 50.0f) {
            launch(kStandReady);
            SetState(AISTATE_ATTACKING, SUBSTATE_ATTACKING_ARCHER_WAIT_ON_ACHERY_PATH);
        } else {
            launch(kBendReady);
            SetState(AISTATE_ATTACKING, SUBSTATE_ATTACKING_ARCHER_WAIT_ON_ACHERY_PATH_BENDING);
        }
        LaunchTimer(1000);
        return;
    }
    if (mbViewMemoryFlag && soldier.mpBow != nullptr && soldier.mpSprite->mulPosture == VLposture(19)) {
        SetState(AISTATE_ATTACKING, SUBSTATE_ATTACKING_ARCHER_WAIT_ON_BEND_POINT);
        LaunchTimer(500);
        return;
    }
    // Reached with entries when only comrades' enemies are left, or when no target could be chosen
    // from the list.
    if (mlistThem.GetSize() > 0) {
        mEventPosition = Position(mlistThem[0], true);
        SeekArea(mEventPosition, 300, 2, 666);
        return;
    }
    VLElementActorHuman* seen = mpLastSeenAdversary;
    if (mbViewMemoryWord && seen != nullptr && seen->IsPlayableCharacter() && AnswerQuestion(VLquestion(2), false)) {
        Say(REMARK_HALTE, 0);
        // Fills mEventPosition with the place the adversary is expected to reach, so it has to run
        // before the search that starts there.
        seen->ForecastDestinationForIA(mEventPosition, muwViewMemoryValue);
        SeekArea(mEventPosition, 300, 0x0102, muwViewMemoryValue);
    } else if (sleeping.GetSize() > 0 && !soldier.IsBandManForest()) {
        // They are entered as enemies before the target is chosen, because BattleDecisions had
        // removed them from the list as unable to fight.
        for (int32_t i = 0; i < sleeping.GetSize(); ++i) vlsoldier::InsertOnce(mlistThem, sleeping[i]);
        mpPrimaryTarget = GetNewPrimaryTarget(0);
        if (mpPrimaryTarget != nullptr) {
            SetState(AISTATE_ATTACKING, SUBSTATE_ATTACKING_APPROACHING_SLEEPING_ENEMY);
            GoNear(Position(mpPrimaryTarget, true), 20, GoRun);
        } else {
            ReturnToDuty(0);
        }
    } else {
        KillNearbySleepingEnemies();
    }
}

// The approach -------------------------------------------------------------------------------------------

void VLArtificialMalignity::AttackEnemy(VLElementActorHuman* enemy) {
    // A rider's own form of attack goes first. If it takes over, neither the target nor the event
    // position is changed here.
    if (Soldier().IsRider() && MaybeMakeRiderAttack()) return;
    mpPrimaryTarget = enemy;
    if (enemy == nullptr) return FightNobody();
    // ReconsiderEnemyApproach measures from this position how far the enemy has moved, so it must
    // be set before the call.
    mEventPosition = Position(enemy, true);
    SetEmoticon(EMOTICON_PANIC);
    ReconsiderEnemyApproach(false);
}

// Called again and again while he closes in: it starts the fight when he is near enough, plans a
// new way when the old one no longer fits, and otherwise just sets the timer. With again set, he
// plans anew in any case and a charge may end in the fight.
void VLArtificialMalignity::ReconsiderEnemyApproach(bool again) {
    VLElementActorSoldier& soldier = Soldier();
    // Somebody has already engaged him, so there is nothing left to approach. He goes over to the
    // fight without launching the stance again.
    if (soldier.mlistOpponents.GetSize() > 0) {
        SetState(AISTATE_ATTACKING, SUBSTATE_ATTACKING_SWORDFIGHT);
        LaunchTimer(30);
        return;
    }
    if (RefreshArrowProtection(false)) return;
    if (mpPrimaryTarget == nullptr) return FightNobody();
    if (mpPrimaryTarget->mpSprite->mulPosture == VLposture(16)) {
        // In posture 16 the target may be carried, and then the carrier is the one to attack.
        // Without a human carrier the target stays as it is.
        if (VLElementActorHuman* carrier = AsHumanActor(mpPrimaryTarget->GetCarrier())) mpPrimaryTarget = carrier;
    }
    const uint16_t range = SwordRange();
    const VLposition own = Position(&soldier, true);
    uint16_t d = vlsoldier::Truncated16(PlainDistance(own, Position(mpPrimaryTarget, true)));
    const uint16_t run = ComputeEnemyRunDistance();
    mpSwordFightLine = soldier.IsTableSwordfightNeeded(mpPrimaryTarget);
    // Two comrades running at crossed enemies take each other's.
    if (VLEngine* engine = VLEngine::mpEngine) {
        const KXArray<VLSoldierInterface*>& soldiers = engine->marraySoldiersByCamp[Camp() & 1];
        for (int32_t i = 0; i < soldiers.GetSize(); ++i) {
            VLElementActorSoldier* other = vlsoldier::AsSoldierActor(soldiers[i]->GetElement());
            if (other == nullptr || other == &soldier || other->mpPrimaryTarget == mpPrimaryTarget) continue;
            if (other->mpPrimaryTarget == nullptr || !IsAnyOf(other->mSubstate, {155, 156, 157})) continue;
            const VLposition at = Position(other, true);
            const VLposition theirs = Position(other->mpPrimaryTarget, true);
            const float a = PlainDistance(own, theirs);
            const float b = PlainDistance(at, Position(mpPrimaryTarget, true));
            const float c = PlainDistance(at, theirs);
            // The targets are exchanged if that shortens the two ways together. With 300 and 300
            // to the present targets and 100 and 120 to each other's, 220 is less than 600, so
            // they swap, and d becomes the new 100.
            if (a + b < static_cast<float>(d) + c) {
                VLElementActorHuman* mine = mpPrimaryTarget;
                mpPrimaryTarget = other->mpPrimaryTarget;
                other->mpPrimaryTarget = mine;
                d = vlsoldier::Truncated16(a);
            }
        }
    }
    VLElementActorHuman* target = mpPrimaryTarget;
    VLSector* targetSector = target->mpSprite->mpSector;
    const bool onLift = targetSector != nullptr && targetSector->IsOfType(vlsoldier::kLiftSector);
    if (onLift) {
        const auto* lift = static_cast<const VLSectorLift*>(targetSector);
        // On a lift other than stairs he does not go for the enemy himself but waits for him at an
        // end. Both doors are needed to work out the ends.
        if (lift->mulKind != VLliftKindStairs && lift->mpBottomDoor != nullptr && lift->mpTopDoor != nullptr) {
            // Each end of the lift is the side of its door off the lift.
            const auto end = [lift](const VLDoor* door) {
                const bool sideA = door->mpSectorA != lift;
                return VLposition{door->GetPoint(sideA).x, door->GetPoint(sideA).y, door->GetSector(sideA),
                                  sideA ? door->musLayerA : door->musLayerB};
            };
            const VLposition top = end(lift->mpTopDoor);
            // He takes the top end if it is on his own layer, otherwise the bottom one.
            const VLposition goal = top.muwLayer == own.muwLayer ? top : end(lift->mpBottomDoor);
            SetState(AISTATE_ATTACKING, SUBSTATE_ATTACKING_RUNNING_TO_LADDER);
            soldier.Focus(target);
            GoNear(goal, 30, GoRun);
            LaunchTimer(30);
            return;
        }
    }
    VLLineJump* line = mpSwordFightLine;
    const uint16_t boldness = mpProfile != nullptr ? mpProfile->muwBattleValue : 0;
    bool charge = false;
    bool fresh = true;
    switch (mSubstate) {
    case SUBSTATE_ATTACKING_REACTIONTIME:
    case SUBSTATE_ATTACKING_REACTIONTIME_RUNNING:
        // A charge begins only out of the reaction time, and needs a fitting weapon, boldness of
        // at least 40, a run-up of at least 100 and open ground: no table and no lift. Riders do
        // not use it.
        charge = soldier.GetSwordOrNone().IsChargeWeapon() && boldness >= 40 && d >= 100 && line == nullptr &&
                 !soldier.IsRider() && !onLift;
        if (charge) Say(REMARK_A_L_ASSAUT, 0);
        break;
    case SUBSTATE_ATTACKING_RUNNING_TO_ENEMY:
    case SUBSTATE_ATTACKING_WALKING_TO_ENEMY:
        // He is already on his way, so the old plan may stand until one of the tests below calls
        // for a new one.
        fresh = false;
        break;
    case SUBSTATE_ATTACKING_CHARGING_ENEMY:
        // A running charge goes on unless a table or a lift has come between. It then turns into
        // an ordinary approach, which needs a new plan.
        charge = line == nullptr && !onLift;
        fresh = !charge;
        break;
    default:
        break;
    }
    soldier.Focus(target);
    if (soldier.IsRider() && MaybeMakeRiderAttack()) return;
    // With a sword range of 60 the fight begins at 70 or less. A charge is not cut short here
    // unless the caller sets again, so that it can run its course.
    if (d <= range + 10 && (!charge || again)) {
        BeginSwordfight();
        return;
    }
    // How far the target has moved from the place last headed for, squared. A charge is aimed anew
    // above 10, that is after little more than 3 units, the ordinary approach above 100, after 10
    // units.
    const float displacement = (Position(target, true) - mEventPosition).SquareNorm(1.0f);
    bool replan = fresh || again;
    bool walk = false;
    if (charge) {
        replan = replan || (displacement > 10.0f && !mbViewMemoryWord);
    } else {
        replan = replan || (displacement > 100.0f && !mbViewMemoryWord);
        walk = d < run + 10;
        // Crossing from running into walking distance needs a new order, even if the enemy has
        // stood still.
        if (mSubstate == SUBSTATE_ATTACKING_RUNNING_TO_ENEMY && walk) replan = true;
    }
    if (soldier.IsRider()) walk = false;
    const bool follows = target->GetCommand() != kRunCommand;
    if (follows) {
        charge = false;
        walk = false;
        replan = true;
    }
    if (!replan) {
        // The present way still fits; the timer makes sure he checks again.
        LaunchTimer(10);
        return;
    }
    VLposition goal =
        line != nullptr && line->mpOpposite != nullptr ? TableFightPlace(line, target) : Position(target, true);
    // Becomes the reference for the next measurement of the enemy's movement, so it has to follow
    // each new plan.
    mEventPosition = goal;
    soldier.Focus(target);
    VLsubstate substate = SUBSTATE_ATTACKING_RUNNING_TO_ENEMY;
    const VLOrder* order = target->mpCurrentOrder;
    if (charge) {
        GoNear(goal, range, kGoCharge | GoRun);
        substate = SUBSTATE_ATTACKING_CHARGING_ENEMY;
    } else if (!walk) {
        GoNear(goal, follows ? range : run, GoPassThrough | GoRun);
    } else if (order != nullptr && order->meAnimation == VLanimation(10)) {
        if (line != nullptr) {
            GoTo(goal, GoPassThrough | GoRun, 1.0f);
        } else {
            GoNear(goal, range, GoPassThrough | GoRun);
        }
    } else {
        substate = SUBSTATE_ATTACKING_WALKING_TO_ENEMY;
        if (line != nullptr) {
            GoTo(goal, 0, 1.0f);
        } else {
            GoNear(goal, range, 0);
        }
    }
    // If he is near enough already, no walk takes place and the arrival is reported at once. The
    // fight must start here, before the approach substate is set.
    if (mbPendingReachPoint) {
        mbPendingReachPoint = false;
        BeginSwordfight();
        return;
    }
    SetState(AISTATE_ATTACKING, substate);
    LaunchTimer(10);
    WaitBelowUnreachableEnemy(target);
}

VLposition VLArtificialMalignity::TableFightPlace(const VLLineJump* line, const VLElementActorHuman* across) {
    const VLLineJump* far = line->mpOpposite;
    const KXGeoPoint2D& nearEnd = line->GetSecondPoint();
    if (far == nullptr) return VLposition{nearEnd.x, nearEnd.y, line->mpZone, line->musLayer};
    const float t = far->ComputeNearestPoint(across->mpSprite->mpointMap);
    const KXGeoVector2D farLine = far->GetSecondPoint() - far->GetFirstPoint();
    KXGeoVector2D back = line->GetFirstPoint() - nearEnd;
    const float length = back.Norm(1.0f);
    // Scales the direction to the wanted length. A near line of no length is left alone, which
    // avoids a division by zero and yields its end point.
    if (length > 0.0f) back = back * (t * farLine.Norm(1.0f) / length);
    return VLposition{nearEnd.x + back.x, nearEnd.y + back.y, line->mpZone, line->musLayer};
}

// The sword fight ----------------------------------------------------------------------------------------

void VLArtificialMalignity::BeginSwordfight() {
    VLElementActorSoldier& soldier = Soldier();
    StopAll();
    NearbyCiviliansPanic();
    VLElementActorHuman* target = mpPrimaryTarget;
    if (target == nullptr) return FightNobody();
    // A target who is walking or running and not yet in a fight is halted, so that he does not
    // simply move out of reach while the stance begins. One who already has opponents is left
    // alone.
    if (target->mlistOpponents.GetSize() == 0 && (target->mulActionState == 2 || target->mulActionState == 3)) {
        target->Stop(VLpriority(8));
    }
    auto* sequence = new VLSequence();
    auto* stance = new VLSequenceElementGeneric(1, VLcommands::kFightingStance, &soldier);
    stance->SetProperty(kOpponentField, static_cast<VLElement*>(target));
    // The line is null for a fight on open ground; otherwise it tells the stance that the two face
    // each other across a table.
    stance->SetProperty(kLineField, static_cast<VLLine*>(mpSwordFightLine));
    stance->SetProperty(kStanceFlagField, false);
    stance->AppendToSequence(sequence);
    LaunchAtOnce(sequence);
    // Neighbours from an earlier fight no longer apply, so both links are cleared before this one
    // begins.
    soldier.UpdateLeftCombatNeighbour(nullptr);
    soldier.UpdateRightCombatNeighbour(nullptr);
    soldier.Unfocus();
    Say(soldier.IsVIP() ? kEcraser : kDefendsToi, 0);
    SetEmoticon(EMOTICON_NONE);
    SetState(AISTATE_ATTACKING, SUBSTATE_ATTACKING_SWORDFIGHT);
    LaunchTimer(20);
}

void VLArtificialMalignity::EndSwordfight() {
    VLElementActorSoldier& soldier = Soldier();
    // Without an opponent there is no stance to leave, so the call may be made at any time. The
    // opponents themselves are not removed here; that is left to the launched command.
    if (soldier.mlistOpponents.GetSize() == 0) return;
    auto* sequence = new VLSequence();
    (new VLSequenceElement(1, VLcommands::kLeaveStance, &soldier))->AppendToSequence(sequence);
    LaunchAtOnce(sequence);
}
