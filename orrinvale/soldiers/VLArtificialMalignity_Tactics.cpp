// The soldier brain's smaller tactics: the run to the reservists behind a door, the tower guard's
// cry, the patrol relay, the permission and the pride that decide whom he attacks, the memory of
// the strikes that hurt him, the wait below an enemy he cannot reach, the emergency when a goal
// cannot be reached, and the laugh of a special action.
#include <cmath>

#include "orrinvale/ai/VLElementActorSoldier.h"
#include "orrinvale/ai/VLValueSets.h"
#include "orrinvale/campaign/VLActiveProfileInterface.h"
#include "orrinvale/campaign/VLSoldierProfile.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/humans/VLSword.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "orrinvale/levelmap/VLDoor.h"
#include "orrinvale/levelmap/VLFastFindGrid.h"
#include "orrinvale/levelmap/VLSector.h"
#include "orrinvale/levelmap/VLSectorBuilding.h"
#include "orrinvale/soldiers/VLArtificialMalignity.h"
#include "orrinvale/soldiers/VLSoldiersCommon.h"
#include "zozorev/core/KXFloatToInt.h"
#include "zozorev/core/KXRandom.h"

namespace {

// A door needs more reservists than this to be run to; a door on another layer costs this more.
constexpr uint16_t kFewReservists = 2;
// Added before the division by the number of reservists, so a full house softens it: with five
// behind the door the other layer costs only 200 more.
constexpr float kOtherLayerCost = 1000.0f;
// The tower guard's call reaches this far (squared).
constexpr uint32_t kTowerCallReach = 640000;
// The sector kind of a building's inside.
constexpr uint32_t kBuildingSector = 0x2000;
// The first of the special sword strikes, told to comrades.
constexpr uint32_t kFirstSpecialStrike = 66;
// Comrades within this box learn a special strike; only those who fight better than this.
constexpr float kStrikeTellBox = 400.0f;
constexpr uint16_t kStrikeLearnAbility = 69;
// Below these abilities he forgets all but the latest strike, or the third.
constexpr uint16_t kOneStrikeAbility = 50;
constexpr uint16_t kTwoStrikesAbility = 80;
// An adversary this close on the map during the reaction is attacked: to each side, and above or
// below (where the map is squeezed).
constexpr float kNearAcross = 50.0f;
constexpr float kNearUpDown = 30.0f;
constexpr uint32_t kViewReactionFrames = 100;
// Remarks.
constexpr VLremark kAlerteRemark = VLremark(51);
constexpr VLremark kLaughRemark = VLremark(74);

// The soldier and his brain are one object: the soldier class derives from the brain, so the cast
// back with static_cast elsewhere is valid for each pointer that comes from here. Null and any
// element that is not a soldier give null, which callers must test.
VLArtificialMalignity* SoldierBrain(VLElement* element) {
    return element != nullptr && element->mulCode == VLElementActorSoldier::kCode
               ? static_cast<VLElementActorSoldier*>(element)
               : nullptr;
}

}  // namespace

// The run to the reservists ---------------------------------------------------------------------------

bool VLArtificialMalignity::RunAndAlertSoldiers(VLposition position, uint16_t) {
    VLElementActorSoldier& soldier = Soldier();
    soldier.Unfocus();
    // The event position is overwritten before a door is looked for, so it stays changed even when
    // the answer is false.
    mEventPosition = position;
    VLEngine* engine = VLEngine::mpEngine;
    if (engine == nullptr) return false;
    const VLposition own = Position(&soldier, false);
    VLDoor* best = nullptr;
    double bestCost = 4294967296.0;
    const KXArray<VLGate*>& gates = engine->mFastFindGrid.GetGates();
    for (int32_t i = 0; i < gates.GetSize(); ++i) {
        VLGate* gate = gates[i];
        if (gate == nullptr || gate->mulKind != VLgateKindDoor) continue;
        auto* door = static_cast<VLDoor*>(gate);
        const uint16_t reservists = NumberOfReservistsBehindDoor(door);
        // This test also guards the division below: at least three reservists are left by the time
        // the cost is shared among them.
        if (reservists <= kFewReservists) continue;
        if (!door->IsActorAutorized(true, &soldier, false, false, false)) continue;
        // The cost is the larger coordinate difference, plus the layer's share, divided by the
        // reservists. A door 600 away with three men costs 200, the same door with six costs 100,
        // and one 200 away on another layer with four costs (200 + 1000) / 4 = 300. On equal costs
        // the door found first stays.
        float cost = KXGeoVector2D(door->mpointA.x - own.mfX, door->mpointA.y - own.mfY).MaxNorm(1.0f);
        if (door->musLayerA != own.muwLayer) cost += kOtherLayerCost;
        cost /= static_cast<float>(reservists);
        if (cost < bestCost) {
            bestCost = cost;
            best = door;
        }
    }
    if (best == nullptr) return false;
    mpDestinationDoor = best;
    SetState(AISTATE_FLEEING, VLsubstate(229));
    VLposition side{best->mpointB.x, best->mpointB.y, best->mpSectorB, best->musLayerB};
    GoTo(side, GoRun, 1.0f);
    return true;
}

// Counts the occupants worth fetching: soldiers of his own camp, of rank 0 and able to help. Zero
// stands both for an empty house and for a gate that leads into none; RunAndAlertSoldiers drops
// the door either way.
uint16_t VLArtificialMalignity::NumberOfReservistsBehindDoor(VLDoor* door) {
    // Only a house door keeps reservists behind it.
    if (door == nullptr || door->mulKind != VLgateKindDoor || door->mulDoorKind != VLdoorKindBuilding) return 0;
    VLSector* inside = door->mpSectorB;
    // The building may lie on either side of the door. Side B is tried first, then side A, and if
    // neither is a building's inside there is nobody to count.
    if (inside == nullptr || !inside->IsOfType(kBuildingSector)) inside = door->mpSectorA;
    if (inside == nullptr || !inside->IsOfType(kBuildingSector)) return 0;
    const auto* house = static_cast<const VLSectorBuilding*>(inside);
    uint16_t count = 0;
    for (int32_t i = 0; i < house->mlistOccupants.GetSize(); ++i) {
        VLElement* occupant = house->mlistOccupants[i];
        if (occupant == nullptr || occupant->mulCode != VLElementActorSoldier::kCode) continue;
        auto* other = static_cast<VLElementActorSoldier*>(occupant);
        if (other->GetCamp() == Camp() && other->GetRank() == 0 && other->IsAbleToHelp()) ++count;
    }
    return count;
}

// The tower guard's call ----------------------------------------------------------------------------

void VLArtificialMalignity::TowerGuardCallAlert(VLposition position) {
    VLElementActorSoldier& guard = Soldier();
    mEventPosition = position;
    // This stimulus is the pattern for both calls: the alert to everyone in reach, and, with only
    // its type changed, the call to the one man picked at the end.
    VLStimulus hint = MakeStimulus(CALL_TOWER_GUARD_ALERT);
    hint.mlInfoKind = VLStimulus::InfoHint;
    hint.mInfo.mPosition = position;
    hint.mInfo.muwValue = 0;
    hint.mInfo.mpElement = &guard;
    Say(kAlerteRemark, 0);
    VLEngine* engine = VLEngine::mpEngine;
    if (engine == nullptr) return;
    const KXArray<VLSoldierInterface*>& soldiers = engine->marraySoldiersByCamp[Camp() & 1];
    VLElementActorSoldier* nearOfficer = nullptr;
    VLElementActorSoldier* farOfficer = nullptr;
    uint32_t nearBest = 0xFFFFFFFF;
    uint32_t farBest = 0xFFFFFFFF;
    // Once an officer in reach is met, no more messengers are gathered. They serve only to fetch a
    // distant officer, and a near officer ends the method before they are looked at.
    bool officerNear = false;
    KXList<VLElementActorSoldier*> messengers;
    for (int32_t i = 0; i < soldiers.GetSize(); ++i) {
        auto* other = static_cast<VLElementActorSoldier*>(SoldierBrain(soldiers[i]->GetElement()));
        if (other == nullptr || other == &guard || !other->IsAbleToHelp() || other->mbMissionFlag) continue;
        if (other->mpSprite->mpSector != nullptr && other->mpSprite->mpSector->IsOfType(kBuildingSector)) continue;
        // Distances stay squared throughout, so the reach of 640000 means 800.
        const uint32_t d = KXFloatToInt<uint32_t>(SquareDistance(other));
        const uint16_t rank = other->GetRank();
        if (d < kTowerCallReach) {
            // Each listener gets his own copy, so whatever his thinking does to it cannot reach
            // the next one.
            VLStimulus call = hint;
            other->Think(call);
            if (rank == 0 && !officerNear) messengers.InsertLast(other);
            if (rank == 1) {
                officerNear = true;
                if (d < nearBest) {
                    nearBest = d;
                    nearOfficer = other;
                }
            }
        } else if (rank == 1 && d < farBest) {
            farBest = d;
            farOfficer = other;
        }
    }
    VLStimulus calls = hint;
    calls.meType = CALL_TOWER_GUARD_CALLS_ME;
    // The nearest officer in reach has already had the general alert in the loop; this second
    // stimulus singles him out, and no messenger is sent.
    if (nearOfficer != nullptr) {
        nearOfficer->Think(calls);
        return;
    }
    if (farOfficer == nullptr) return;
    VLElementActorSoldier* messenger = nullptr;
    for (int32_t i = 0; i < messengers.GetSize(); ++i) {
        // The guard's own squared distance to the officer is the bar, so a messenger must stand
        // nearer to that officer than the guard does. With the guard 1000 away the bar is 1000000:
        // a man 900 away (810000) qualifies, one 1100 away (1210000) does not. If several qualify,
        // the last in the list goes.
        if (messengers[i]->SquareDistance(farOfficer) < static_cast<float>(farBest)) messenger = messengers[i];
    }
    if (messenger != nullptr) messenger->Think(calls);
}

// The patrol relay ------------------------------------------------------------------------------------

bool VLArtificialMalignity::DispatchStimulusToWholePatrol(VLStimulus& stimulus) {
    // The chain of chiefs is followed up to the one who relays; each soldier is visited once, so
    // that a cycle of chiefs ends at the soldier met again.
    KXList<VLArtificialMalignity*> visited;
    VLArtificialMalignity* brain = this;
    for (;;) {
        // Relayed copies carry this mark. Without the refusal, a member whose thinking leads back
        // here would start the relay anew.
        if (stimulus.mbRelayed) return false;
        // The same noise, body or object reported again by another member counts as dealt with:
        // true, but nobody thinks about it twice. Other kinds of stimulus are relayed each time.
        if (IsAnyOf(stimulus.meType, {EVENT_HEAR, EVENT_SEESBODY, EVENT_SEESOBJECT}) &&
            stimulus == brain->mLastPatrolStimulus) {
            return true;
        }
        // Asked of each soldier on the way up, not just of the first: one chief who is neither at
        // his duty nor wondering stops the whole relay, and the caller gets false.
        const bool free = (brain->mState == AISTATE_DEFAULT && brain->mSubstate != VLsubstate(238)) ||
                          brain->mState == AISTATE_WONDERING;
        if (!free) return false;
        visited.InsertLast(brain);
        VLArtificialMalignity* chief = SoldierBrain(brain->mpPatrolChief);
        // The climb ends at the soldier who has no chief, whose chief was already visited, or who
        // does not detect his chief; he is the one who relays.
        if (chief == nullptr || visited.Find(chief, true) >= 0 ||
            !brain->mpBrainOwner->IsDetecting360Degrees(static_cast<VLElementActorSoldier*>(chief))) {
            break;
        }
        brain = chief;
    }
    // Remembered by the relayer and not by the soldier who brought the stimulus, because the test
    // for repeats reads it from each brain on the way up.
    brain->mLastPatrolStimulus = stimulus;
    if (brain->mlistPatrolFollowers.GetSize() == 0) return false;
    // The followers are copied first, since the thinking below may change the relayer's own list
    // while it is being walked.
    KXList<VLElementActorNPC*> members;
    for (int32_t i = 0; i < brain->mlistPatrolFollowers.GetSize(); ++i) members.InsertLast(brain->mlistPatrolFollowers[i]);
    VLStimulus relayed = stimulus;
    relayed.mbRelayed = true;
    brain->Think(relayed);
    for (int32_t i = 0; i < members.GetSize(); ++i) {
        // Only followers the relayer detects at this moment are told. A soldier who passed the
        // stimulus up to a chief gets it back only as one of these members.
        VLArtificialMalignity* member = SoldierBrain(members[i]);
        if (member == nullptr || !brain->mpBrainOwner->IsDetecting360Degrees(members[i])) continue;
        VLStimulus copy = relayed;
        member->Think(copy);
    }
    return true;
}

void VLArtificialMalignity::SwitchToAlertPathByScript() {
    // 0xFFFF means that he has no alert path; his route then stays as it is. A soldier outside the
    // default state gets the new path but is not sent back to duty here.
    if (muwAlertPathID != 0xFFFF) {
        mbAlertPathTaken = true;
        mPath.Init(muwAlertPathID);
        mbOnRoute = true;
    }
    if (mState == AISTATE_DEFAULT) ReturnToDuty(0);
}

// Whom he attacks ---------------------------------------------------------------------------------------

bool VLArtificialMalignity::IsAllowedToAttack(VLElementActorHuman* target) {
    if (target == nullptr) return false;
    const bool npc = AsNPC(target) != nullptr;
    // A VIP attacks nobody but a target that is no NPC and answers to IsOrrin. Other soldiers may
    // attack whoever is no NPC, and among the NPCs those who are not VIPs.
    if (Soldier().IsVIP()) return !npc && target->IsOrrin();
    return !npc || !target->IsVIP();
}

// True means that he leaves the target to others. Asking is not free of effects: for a proud and
// sober soldier the primary target is chosen anew, and it may become null.
bool VLArtificialMalignity::IsTooProudToAttack() {
    const uint16_t pride = mpProfile != nullptr ? mpProfile->muwPride : 0;
    if (pride == 0 || mubBloodAlcohol != 0) return false;
    mpPrimaryTarget = GetNewPrimaryTarget(2);
    VLElementActorHuman* target = mpPrimaryTarget;
    if (target == nullptr) return false;
    const bool fought = target->mlistOpponents.GetSize() > 0;
    // An enemy whom nobody fights and who stands within the sword's long reach is never beneath
    // him.
    if (!fought && MaxNormDistance(target) <= Soldier().GetSwordOrNone().GetRange(VLWeaponDistance(2))) return false;
    if (mSubstate == SUBSTATE_ATTACKING_REACTIONTIME || mSubstate == SUBSTATE_ATTACKING_OFFICER_GIVING_ORDERS_WAITING) {
        return true;
    }
    if (fought) return true;
    // The list is not refreshed here but holds what was last gathered, so each comrade's fitness
    // and target are tested again. Only a less proud comrade counts: with a pride of 40, one of 30
    // lets him hold back, another of 40 does not.
    for (int32_t i = 0; i < mlistNearbyFighters.GetSize(); ++i) {
        VLArtificialMalignity* other = SoldierBrain(mlistNearbyFighters[i]);
        if (other == nullptr || other == this) continue;
        auto* body = static_cast<VLElementActorSoldier*>(other);
        if (!body->IsAbleToFight() || other->mpProfile == nullptr || other->mpProfile->muwPride >= pride) continue;
        if (other->mpPrimaryTarget != target) continue;
        if (IsAnyOf(other->mSubstate, {155, 156, 157, 160, 161, 162, 172, 173, 236})) return true;
        // An observer counts while he sees the target in his half of the world ahead.
        if (IsAnyOf(other->mSubstate, {166, 167, 168}) && body->IsDetecting180Degrees(target)) return true;
    }
    return false;
}

// The strikes that hurt him ---------------------------------------------------------------------------

void VLArtificialMalignity::MakeBadSwordstrikeExperience(VLcommand strike, bool tellFriends) {
    const uint32_t command = strike;
    // Commands that are no sword strikes must not enter the memory, as ConsiderToBeginParade
    // compares the attacker's command with it.
    if (command < VLcommands::kFirstStrike || command > VLcommands::kLastStrike) return;
    VLElementActorSoldier& soldier = Soldier();
    VLEngine* engine = VLEngine::mpEngine;
    if (command >= kFirstSpecialStrike && tellFriends && engine != nullptr) {
        const KXArray<VLHumanInterface*>& humans = engine->marrayHumansByCamp[Camp() & 1];
        const KXGeoPoint2D& at = soldier.mpSprite->mpointMap;
        for (int32_t i = 0; i < humans.GetSize(); ++i) {
            VLArtificialMalignity* other = SoldierBrain(humans[i]->GetElement());
            if (other == nullptr || other == this || other->mState != AISTATE_ATTACKING) continue;
            auto* body = static_cast<VLElementActorSoldier*>(other);
            if (body->GetFightingAbility() <= kStrikeLearnAbility) continue;
            const KXGeoPoint2D& there = body->mpSprite->mpointMap;
            if (std::fabs(there.x - at.x) > kStrikeTellBox || std::fabs(there.y - at.y) > kStrikeTellBox) continue;
            // The false is what ends the telling. The news goes out before the strike is stored,
            // so two comrades near each other would otherwise tell one another without end.
            other->MakeBadSwordstrikeExperience(strike, false);
        }
    }
    // The memory runs from the newest strike to the oldest and holds none twice. From A, B, C a
    // new D gives D, A, B; a repeated B gives B, A, C, the third place being left alone; a
    // repeated A changes nothing.
    if (maulBadSwordStrikes[0] == command) return;
    if (maulBadSwordStrikes[1] != command) maulBadSwordStrikes[2] = maulBadSwordStrikes[1];
    maulBadSwordStrikes[1] = maulBadSwordStrikes[0];
    maulBadSwordStrikes[0] = command;
    const uint16_t ability = soldier.GetFightingAbility();
    // Trimmed after the shift, on each change: an ability of 45 keeps one strike, 60 keeps two, 80
    // keeps all three.
    if (ability < kOneStrikeAbility) maulBadSwordStrikes[1] = 0;
    if (ability < kTwoStrikesAbility) maulBadSwordStrikes[2] = 0;
}

// Zero marks an empty place. ConsiderToBeginParade turns away command 0 before it compares, so an
// empty place never passes for a strike he knows.
void VLArtificialMalignity::ClearSwordstrikeExperiences() {
    maulBadSwordStrikes[0] = 0;
    maulBadSwordStrikes[1] = 0;
    maulBadSwordStrikes[2] = 0;
}

// The result is the number of frames ReconsiderSwordfight lets him wait before a strike at a
// playable character. With an ability of 75 a tenth is 7, which gives 13 - 7 = 6 at difficulty 0
// and 10 - 7 = 3 at difficulty 1; from 2 on, ability plays no part.
uint16_t VLArtificialMalignity::ComputeSpecialStrikePreparationTime() {
    const uint16_t tenth = static_cast<uint16_t>(Soldier().GetFightingAbility() / 10);
    // The preparation stops at nothing rather than going below it.
    const auto less = [tenth](uint16_t base) { return static_cast<uint16_t>(tenth < base ? base - tenth : 0); };
    switch (Difficulty()) {
    case 0: return less(13);
    case 1: return less(10);
    case 2: return 0;
    default: return 1;
    }
}

// The enemy near during the reaction --------------------------------------------------------------------

void VLArtificialMalignity::AttackingReactiontimeEnemyNearTest() {
    if (mbCombatTrainer) return;
    const bool reacting = mSubstate == SUBSTATE_ATTACKING_REACTIONTIME_TURNING || mSubstate == SUBSTATE_ATTACKING_REACTIONTIME;
    // An observer is tested only for the first 100 frames after his last view reaction; a soldier
    // still reacting is tested without such a limit.
    const bool observing = (mSubstate == SUBSTATE_ATTACKING_APPROACH_TO_OBSERVE || mSubstate == SUBSTATE_ATTACKING_OBSERVE) &&
                           UniversalFrame() - mulLastViewReactionFrame < kViewReactionFrames;
    if (!reacting && !observing) return;
    const VLElementActorSoldier& soldier = Soldier();
    const KXGeoPoint2D& at = soldier.mpSprite->mpointMap;
    // The list may change while he thinks: it is walked by place, its size read each time.
    for (int32_t i = 0; i < mlistThem.GetSize(); ++i) {
        VLElementActorHuman* adversary = mlistThem[i];
        if (adversary == nullptr) continue;
        const KXGeoPoint2D& there = adversary->mpSprite->mpointMap;
        // A box and not a circle: an enemy 45 across and 25 up is near, one 10 across and 35 up is
        // not.
        if (std::fabs(there.x - at.x) > kNearAcross || std::fabs(there.y - at.y) > kNearUpDown) continue;
        if (!IsAnyOf(adversary->mpSprite->mulPosture, {1, 10, 11, 14, 15})) continue;
        VLStimulus near = MakeStimulus(EVENT_ENEMY_NEAR, adversary);
        Think(near);
    }
}

// Waits and emergencies -------------------------------------------------------------------------

bool VLArtificialMalignity::WaitBelowUnreachableEnemy(VLElementActorHuman* enemy) {
    VLposition place;
    // The pending mark is tested first, which spares the search for a way when nothing failed. It
    // is used up only once a place is found; otherwise it stays set and the caller gets false.
    if (!mbPendingCouldntReach || !GetAvengerOnTheRoofWaitPosition(enemy, place)) return false;
    mbPendingCouldntReach = false;
    SetState(AISTATE_ATTACKING, VLsubstate(250));
    GoNear(place, 50, GoRun);
    // He walks to the waiting place, but the event he keeps in mind is where the enemy stands.
    mEventPosition = Position(enemy, true);
    return true;
}

// Looks along the gates between the enemy and this soldier for the first one he may not pass, and
// takes the place from it. The position is written only when the answer is true.
bool VLArtificialMalignity::GetAvengerOnTheRoofWaitPosition(VLElementActorHuman* enemy, VLposition& position) {
    VLEngine* engine = VLEngine::mpEngine;
    if (enemy == nullptr || engine == nullptr) return false;
    const VLposition from = Position(enemy, false);
    const VLposition to = Position(&Soldier(), false);
    KXList<VLGate*> gates;
    if (!engine->mFastFindGrid.FindPathGates(gates, enemy, KXGeoPoint2D(from.mfX, from.mfY), from.mpSector, from.muwLayer,
                                            KXGeoPoint2D(to.mfX, to.mfY), to.mpSector, to.muwLayer, false)) {
        return false;
    }
    for (int32_t i = 0; i < gates.GetSize(); ++i) {
        VLGate* gate = gates[i];
        const bool fromA = gate->mulDirection == 0;
        if (gate->IsActorAutorized(fromA, mpBrainOwner, false, false, false)) continue;
        const bool sideA = gate->mulDirection == 0;
        position = VLposition{gate->GetPoint(sideA).x, gate->GetPoint(sideA).y, gate->GetSector(sideA),
                              sideA ? gate->musLayerA : gate->musLayerB};
        return true;
    }
    // No gate on the way is closed to him, so the enemy's own position serves.
    position = Position(enemy, true);
    return true;
}

void VLArtificialMalignity::CouldntReachpointEmergencyRoutine() {
    VLElementActorSoldier& soldier = Soldier();
    if (soldier.IsVeryVeryBusy()) {
        // The lock and the mark are set before the event is thought about again, so that Think
        // already finds both.
        NonScriptLockAI(LockBusy);
        mbWasVeryBusy = true;
        VLStimulus again = MakeStimulus(EVENT_COULDNT_REACHPOINT);
        Think(again);
        return;
    }
    switch (mState) {
    case AISTATE_SEEKING:
        // He searches around the spot where he got stuck, not around the goal he failed to reach.
        SeekArea(Position(&soldier, false), 300, 0, 666);
        return;
    case AISTATE_ATTACKING:
        if (soldier.mlistOpponents.GetSize() == 0) {
            GetBattleOverview(0);
        } else {
            // Still engaged, he goes back to plain fighting. The substate matters:
            // ReconsiderSwordfight renews its timer only in this one.
            SetState(AISTATE_ATTACKING, SUBSTATE_ATTACKING_SWORDFIGHT);
            LaunchTimer(20);
        }
        return;
    default:
        ReturnToDuty(2);
        return;
    }
}

void VLArtificialMalignity::MakeSpecialActionRemark() {
    // With a usable shield the laugh comes each time, even over a current remark. Without one he
    // must be silent, and then laughs one time in three.
    if (HasUsableShield()) {
        Say(kLaughRemark, RemarkUnforbidden);
        return;
    }
    if (mCurrentRemark == REMARK_NONE && KXRandom::Draw() % 3 == 0) Say(kLaughRemark, 0);
}
