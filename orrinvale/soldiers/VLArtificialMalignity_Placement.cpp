// The soldier brain's choice of where to stand and whom to fight in a sword fight: the candidate
// places (a ring round an enemy, a line beside comrades, across a table), their clean-up, the
// damage estimates and the scores that weigh comrades and unattacked enemies; the primary target
// among the them list, and the attack on unconscious enemies in sight.
#include "orrinvale/ai/VLElementActorSoldier.h"
#include "orrinvale/campaign/VLSoldierProfile.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/humans/VLSword.h"
#include "orrinvale/levelmap/VLFastFindGrid.h"
#include "orrinvale/levelmap/VLLineJump.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "orrinvale/soldiers/VLArtificialMalignity.h"
#include "orrinvale/soldiers/VLSoldiersCommon.h"
#include "zozorev/core/KXFloatToInt.h"

namespace {

// Costs are kept to 16 bits; they stop at the largest.
constexpr uint32_t kMostCost = 0xFFFF;

}  // namespace

// Takes the cheapest enemy of the list: the distance, plus 100 for each attacker with flag 0x01 or
// 10000 with 0x02; when both are set only 0x01 counts. Flag 0x04 lets in enemies whom
// IsAllowedToAttack refuses. With 0x01, an enemy 300 away with no attacker beats one 150 away with
// two, who costs 350. The result is null when nobody passes, and callers must test for it.
VLElementActorHuman* VLArtificialMalignity::GetNewPrimaryTarget(uint16_t flags) {
    VLElementActorHuman* winner = nullptr;
    uint32_t best = VLArtificialIntelligence::kNoCost;
    for (int32_t i = 0; i < mlistThem.GetSize(); ++i) {
        VLElementActorHuman* enemy = mlistThem[i];
        if (enemy == nullptr) continue;
        if ((flags & 0x04) == 0 && !IsAllowedToAttack(enemy)) continue;
        // An early way out: the attackers can only add to the cost, so an enemy already farther
        // than the best cost is dropped before his full distance is worked out.
        if (KXFloatToInt<uint32_t>(MaxNormDistance(enemy)) > best) continue;
        uint32_t cost = KXFloatToInt<uint32_t>(Distance(enemy)) & 0xFFFF;
        if ((flags & 0x01) != 0) {
            cost += 100u * enemy->muwAttackerCount;
        } else if ((flags & 0x02) != 0) {
            cost += 10000u * enemy->muwAttackerCount;
        }
        // With flag 0x02, seven attackers add 70000, and the cost stops at 65535. Enemies at that
        // limit are equal, and the strict comparison below keeps the one found first.
        if (cost > kMostCost) cost = kMostCost;
        if (cost < best) {
            best = cost;
            winner = enemy;
        }
    }
    return winner;
}

// Builds the them list anew from the other camp's unconscious humans and walks to the nearest one.
// A human is left out while someone carries him, when the soldier does not detect him, or when he
// may not be attacked.
void VLArtificialMalignity::KillNearbySleepingEnemies() {
    VLElementActorSoldier& soldier = Soldier();
    soldier.Unfocus();
    if (mbCombatTrainer || soldier.IsBandManForest()) ReturnToDuty(0);
    mlistThem.Destroy();
    if (VLEngine* engine = VLEngine::mpEngine) {
        // Camp 0 looks through list 1, any other camp through list 0.
        const KXArray<VLHumanInterface*>& humans = engine->marrayHumansByCamp[Camp() == 0 ? 1 : 0];
        for (int32_t i = 0; i < humans.GetSize(); ++i) {
            VLElementActorHuman* human = AsHumanActor(humans[i]->GetElement());
            if (human == nullptr || !human->mbUnconscious || human->GetCarrier() != nullptr) continue;
            if (!soldier.IsDetecting360Degrees(human) || !IsAllowedToAttack(human)) continue;
            // The list holds each human once, and later finds go to the front, so of two at equal
            // distance the one found later is chosen.
            if (mlistThem.Find(human, true) < 0) mlistThem.InsertFirst(human);
        }
    }
    // Without flags the attackers do not count, so distance alone decides, and the permission is
    // asked once more.
    mpPrimaryTarget = GetNewPrimaryTarget(0);
    if (mpPrimaryTarget == nullptr) {
        ReturnToDuty(0);
        return;
    }
    SetState(AISTATE_ATTACKING, SUBSTATE_ATTACKING_APPROACHING_SLEEPING_ENEMY);
    GoNear(Position(mpPrimaryTarget, true), 20, 0);
}

// Combat positions ---------------------------------------------------------------------------------------

namespace {

// The start of the search for the best position.
constexpr int32_t kNoScore = -2147483647;
// A line position's bonus; what a discarded first position and a place near another enemy lose;
// what an unattacked enemy costs.
constexpr int16_t kLineBonus = 500;
// The bonus is part of his own value, which the final score multiplies by 1.5: these 1000 take
// 1500 off the score, and the 500 for a line place add 750.
constexpr int16_t kDiscardedFirst = 1000;
constexpr int16_t kNearOtherEnemy = 20;
// Added to the score outside the factor of 1.5, so each neglected enemy costs exactly 1000.
constexpr int32_t kUnattacked = 1000;
// A place farther than 200 is no candidate (squared); nearer than 20 to an enemy or 10 to a
// comrade it is taken.
constexpr float kFarthestPlace = 40000.0f;
constexpr int32_t kEnemyRoom = 20;
constexpr float kComradeRoom = 10.0f;
// Line places stand this far beside a neighbour; a place nearer than this is where he stands.
constexpr float kLineStep = 30.0f;
// Line places no farther off than this are marked as needing no move, so they pay nothing for the
// way.
constexpr float kInPlace = 3.0f;
// The IQ from which a back turned to the place weighs in, for his side and for the other.
constexpr uint16_t kBackIQOwn = 71;
constexpr uint16_t kBackIQOther = 30;
constexpr int32_t kBackBonusOwn = 5000;
constexpr int32_t kBackBonusOther = 3000;

using Positions = KXListAutoDelete<VLcombatPosition*>;

// The head of the opponents list stands for the one he is fighting; null when he has no opponent.
VLElementActorHuman* FirstOpponent(const VLElementActorHuman* human) {
    return human->mlistOpponents.GetSize() > 0 ? human->mlistOpponents[0].mpOpponent : nullptr;
}

// A unit vector on the ground, without the map's vertical scaling. Whoever uses it with map
// coordinates has to scale one side first: the line places multiply y by MapYScale, CanBeNeighbour
// brings the map offset to the ground with GroundYScale.
KXGeoVector2D FacingVector(const VLElementActorHuman* human) {
    KXGeoVector2D facing;
    facing.SetSector0to15(static_cast<uint8_t>(human->mpSprite->musDirection & 15), 1.0f);
    return facing;
}

// The larger of the two axis differences, not the true distance: 30 across and 40 down give 40.
float LargerDifference(const VLposition& a, const VLposition& b) { return (a - b).MaxNorm(1.0f); }

// The enemy of the position, where he stands (his position taken already, or taken here).
void SetEnemy(VLcombatPosition& position, VLElementActorHuman* enemy, const VLposition& there) {
    // A null enemy is stored as well; the enemy's place and facing then keep the values they were
    // constructed with, so they may be read only after testing mpEnemy.
    position.mpEnemy = enemy;
    if (enemy == nullptr) return;
    position.mEnemyPosition = there;
    position.muwEnemyFacing = static_cast<uint16_t>(enemy->mpSprite->musDirection & 15);
}
// Looks up the place only for a real enemy, so null may be passed.
void SetEnemy(VLcombatPosition& position, VLElementActorHuman* enemy) {
    SetEnemy(position, enemy, enemy != nullptr ? VLArtificialIntelligence::Position(enemy, true) : VLposition());
}

}  // namespace

// Describes a human as staying where he is and fighting the given enemy, who may be null. The
// object is new and belongs to the caller; here it goes into the self-deleting lists.
VLcombatPosition* VLArtificialMalignity::StandingPosition(VLElementActorHuman* human, VLElementActorHuman* enemy) {
    auto* position = new VLcombatPosition();
    position->mpSoldier = human;
    position->mPlace = Position(human, true);
    SetEnemy(*position, enemy);
    return position;
}

// Tests the straight way from his map point within his present layer. A place that needs a detour
// counts as unreachable.
bool VLArtificialMalignity::CanMoveStraightTo(const VLposition& place) {
    const VLSpriteInterface& sprite = *Soldier().mpSprite;
    return CanWalkStraight(sprite.mpointMap, KXGeoPoint2D(place.mfX, place.mfY), sprite.musLayer);
}

// Gathers the candidates, takes a snapshot of what enemies and comrades are doing, scores each
// candidate against it and returns a copy of the best. The candidate of standing still goes in
// first, before any other is proposed, so the list is never empty and there is always a winner. On
// the way the primary target becomes his first opponent, and the attacker counts of the enemies
// are renewed.
VLcombatPosition VLArtificialMalignity::ProposeGoodCombatPosition() {
    VLElementActorSoldier& soldier = Soldier();
    mpPrimaryTarget = FirstOpponent(&soldier);
    Positions candidates;
    candidates.InsertLast(StandingPosition(&soldier, mpPrimaryTarget));
    ProposeCombatPositions(candidates);
    Positions enemies;
    for (int32_t i = 0; i < mlistThem.GetSize(); ++i) {
        VLElementActorHuman* enemy = mlistThem[i];
        // The counts start from nothing and are raised in the comrades' loop below, so this loop
        // has to run first. The soldier himself is not counted.
        enemy->muwAttackerCount = 0;
        enemies.InsertLast(StandingPosition(enemy, FirstOpponent(enemy)));
    }
    Positions comrades;
    for (int32_t i = 0; i < mlistNearbyFighters.GetSize(); ++i) {
        VLElementActorHuman* comrade = mlistNearbyFighters[i];
        if (comrade == nullptr || comrade == &soldier) continue;
        // A fellow soldier's brain tells which place and enemy he has in mind; anybody else is
        // taken to stay where he stands. Both ways give a new object, which the comrades list
        // deletes.
        VLcombatPosition* position = comrade->mulCode == VLElementActorSoldier::kCode
                                         ? static_cast<VLElementActorSoldier*>(comrade)->GetCombatPosition()
                                         : StandingPosition(comrade, FirstOpponent(comrade));
        // Stopping at 65535 keeps the count from wrapping to 0, which the scoring would read as an
        // enemy nobody attacks.
        if (position->mpEnemy != nullptr && position->mpEnemy->muwAttackerCount < 0xFFFF) ++position->mpEnemy->muwAttackerCount;
        comrades.InsertLast(position);
    }
    const VLcombatPosition* best = nullptr;
    int32_t bestScore = kNoScore;
    for (int32_t i = 0; i < candidates.GetSize(); ++i) {
        const int32_t score = EvaluateCombatPosition(*candidates[i], comrades, enemies);
        // The first candidate is taken whatever its score. Later ones must be strictly better, so
        // on a tie he stays where he is.
        if (best == nullptr || score > bestScore) {
            bestScore = score;
            best = candidates[i];
        }
    }
    // Copied by value, because the candidates are deleted when their list goes out of scope.
    VLcombatPosition winner = *best;
    // A ring or standing candidate carries no table line of its own, so the winner is checked here
    // for a table between him and his enemy.
    if (winner.mpTableLine == nullptr && winner.mpEnemy != nullptr) {
        winner.mpTableLine = soldier.IsTableSwordfightNeeded(winner.mpEnemy);
    }
    soldier.UpdateLeftCombatNeighbour(winner.mpLeftNeighbour);
    soldier.UpdateRightCombatNeighbour(winner.mpRightNeighbour);
    return winner;
}

// Chooses between a place in the line and the rings round the enemies, then cleans up. When it
// returns early, the list keeps just the standing position the caller put in, and that wins.
void VLArtificialMalignity::ProposeCombatPositions(Positions& list) {
    // A drunk soldier, or one whose save says so, keeps his place.
    if (mbCombatPositionSwitch || mubBloodAlcohol != 0) return;
    VLElementActorSoldier& soldier = Soldier();
    bool line = false;
    // A line needs a soldier of rank 0, a profile that allows it and at least three in the list of
    // nearby fighters.
    if (soldier.GetRank() == 0 && mpProfile != nullptr && mpProfile->mbLineFighting && mlistNearbyFighters.GetSize() > 2) {
        VLElementActorHuman* left = nullptr;
        VLElementActorHuman* right = nullptr;
        ProposeLeftAndRightNeighbour(left, right);
        // One neighbour is enough to rule out the rings. If the line place then turns out
        // unreachable or has no enemy in front, nothing is added and he stays put.
        line = left != nullptr || right != nullptr;
        if (left == nullptr && right != nullptr) {
            // With a comrade only on his right he goes to that comrade's left, and the other way
            // round below; with both he goes between them.
            ProposeCombatPositionsLeftOf(list, right);
        } else if (left != nullptr && right == nullptr) {
            ProposeCombatPositionsRightOf(list, left);
        } else if (left != nullptr) {
            ProposeCombatPositionsBetween(list, left, right);
        }
    }
    if (!line) {
        for (int32_t i = 0; i < mlistThem.GetSize(); ++i) ProposeCombatPositionsAround(list, mlistThem[i]);
    }
    CleanUpListOfCombatPositions(list);
}

// Proposes places for one enemy. An opponent he already has, other than the primary target, gives
// just the present place; across a table a single place is proposed; otherwise up to sixteen on a
// ring at sword range, one for each facing.
void VLArtificialMalignity::ProposeCombatPositionsAround(Positions& list, VLElementActorHuman* enemy) {
    VLElementActorSoldier& soldier = Soldier();
    const float range = soldier.GetSwordOrNone().GetRange(VLWeaponDistance(1));
    int32_t skipped = -1;
    if (enemy->HasAsOpponent(&soldier)) {
        if (enemy != mpPrimaryTarget) {
            list.InsertLast(StandingPosition(&soldier, enemy));
            return;
        }
        // Fighting his primary target across a table, he does not circle; the standing candidate
        // covers this enemy already.
        if (mpSwordFightLine != nullptr) return;
        // Place k is the one from which he would look in direction k. His present facing matches
        // roughly where he stands now, which is the first candidate already, so that one is left
        // out.
        skipped = soldier.mpSprite->musDirection & 15;
    } else if (mpSwordFightLine != nullptr && mpPrimaryTarget != nullptr) {
        if (VLLineJump* line = soldier.IsTableSwordfightNeeded(enemy)) {
            auto* position = new VLcombatPosition();
            position->mpSoldier = &soldier;
            position->mPlace = TableFightPlace(line, mpPrimaryTarget);
            SetEnemy(*position, enemy);
            position->mbMustMove = true;
            position->mpTableLine = line;
            list.InsertLast(position);
            return;
        }
    }
    const VLposition centre = Position(enemy, true);
    for (int32_t k = 0; k < 16; ++k) {
        if (k == skipped) continue;
        KXGeoVector2D away;
        away.SetSector0to15(static_cast<uint8_t>(k), MapYScale);
        VLposition place = centre;
        // The offset is subtracted, so that from the place the enemy lies in direction k. With a
        // range of 60 and a direction of (1, 0), the place is 60 to the left of the enemy on the
        // map. MapYScale flattens the ring to fit the map's view.
        place.mfX -= away.x * range;
        place.mfY -= away.y * range;
        // Places behind an obstacle are dropped here, so a ring may yield fewer than sixteen, or
        // none.
        if (!CanMoveStraightTo(place)) continue;
        auto* position = new VLcombatPosition();
        position->mpSoldier = &soldier;
        position->mPlace = place;
        SetEnemy(*position, enemy, centre);
        position->mbMustMove = true;
        list.InsertLast(position);
    }
}

// A neighbour must be a soldier of rank 0 who looks roughly the same way, at most 90 degrees
// apart, and stands on the asked side. Null and humans who are not soldiers are refused.
bool VLArtificialMalignity::CanBeNeighbour(VLElementActorHuman* human, bool left) {
    VLElementActorSoldier* other = human != nullptr && human->mulCode == VLElementActorSoldier::kCode
                                       ? static_cast<VLElementActorSoldier*>(human)
                                       : nullptr;
    if (other == nullptr || other->GetRank() != 0) return false;
    const VLElementActorSoldier& soldier = Soldier();
    const KXGeoVector2D facing = FacingVector(&soldier);
    if (facing * FacingVector(other) < 0.0f) return false;
    KXGeoVector2D v = other->mpSprite->mpointMap - soldier.mpSprite->mpointMap;
    // The facing is a ground vector and the offset comes from the map, so y is stretched back
    // before the two are compared.
    v.y *= GroundYScale;
    // The sign tells the side. With a facing of (1, 0) and a comrade at (0, -5) it is -5, which
    // means left. Someone exactly in front or behind gives 0 and is neither.
    const float determinant = facing.x * v.y - facing.y * v.x;
    return left ? determinant < 0.0f : determinant > 0.0f;
}

bool VLArtificialMalignity::CanBeLeftNeighbour(VLElementActorHuman* human) { return CanBeNeighbour(human, true); }
bool VLArtificialMalignity::CanBeRightNeighbour(VLElementActorHuman* human) { return CanBeNeighbour(human, false); }

// Keeps the present neighbour as long as he still fits, even when another is nearer, so the line
// does not reshuffle at every decision. Otherwise the nearest fitting fighter is taken, or null.
VLElementActorHuman* VLArtificialMalignity::ProposeNeighbour(VLElementActorHuman* current, bool left) {
    if (current != nullptr && CanBeNeighbour(current, left)) return current;
    VLElementActorHuman* best = nullptr;
    uint32_t nearest = 0xFFFFFFFF;
    for (int32_t i = 0; i < mlistNearbyFighters.GetSize(); ++i) {
        VLElementActorHuman* fighter = mlistNearbyFighters[i];
        if (fighter == nullptr || fighter == &Soldier() || !CanBeNeighbour(fighter, left)) continue;
        const uint32_t d = KXFloatToInt<uint32_t>(SquareDistance(fighter));
        if (best == nullptr || d < nearest) {
            nearest = d;
            best = fighter;
        }
    }
    return best;
}

// The two can never be the same man, since the determinant cannot be negative and positive at
// once.
void VLArtificialMalignity::ProposeLeftAndRightNeighbour(VLElementActorHuman*& left, VLElementActorHuman*& right) {
    left = ProposeNeighbour(mpLeftCombatNeighbour, true);
    right = ProposeNeighbour(mpRightCombatNeighbour, false);
}

void VLArtificialMalignity::ProposeCombatPositionsLeftOf(Positions& list, VLElementActorHuman* right) {
    // A line is formed only within one sector; otherwise no place is added.
    if (right->mpSprite->mpSector != Soldier().mpSprite->mpSector) return;
    KXGeoVector2D front = FacingVector(right);
    // The step is taken from the unscaled facing and both are scaled afterwards. Scaling first
    // would give a step that is no longer at right angles on the ground.
    KXGeoVector2D step = front.GetNormal(true, 1.0f) * kLineStep;
    front.y *= MapYScale;
    step.y *= MapYScale;
    VLposition place = Position(right, true);
    // Subtracting the normal leads to the comrade's left; ProposeCombatPositionsRightOf adds the
    // same normal to reach the other side.
    place.mfX -= step.x;
    place.mfY -= step.y;
    ProposeLinePositionsThere(list, place, front, nullptr, right);
}

void VLArtificialMalignity::ProposeCombatPositionsRightOf(Positions& list, VLElementActorHuman* left) {
    if (left->mpSprite->mpSector != Soldier().mpSprite->mpSector) return;
    KXGeoVector2D front = FacingVector(left);
    KXGeoVector2D step = front.GetNormal(true, 1.0f) * kLineStep;
    front.y *= MapYScale;
    step.y *= MapYScale;
    VLposition place = Position(left, true);
    place.mfX += step.x;
    place.mfY += step.y;
    ProposeLinePositionsThere(list, place, front, left, nullptr);
}

void VLArtificialMalignity::ProposeCombatPositionsBetween(Positions& list, VLElementActorHuman* left,
                                                          VLElementActorHuman* right) {
    const VLSector* sector = Soldier().mpSprite->mpSector;
    if (left->mpSprite->mpSector != sector || right->mpSprite->mpSector != sector) return;
    const VLposition from = Position(left, true);
    const VLposition to = Position(right, true);
    VLposition place = from;
    // The middle between the two, while sector and layer stay those of the left comrade.
    place.mfX = (from.mfX + to.mfX) * 0.5f;
    place.mfY = (from.mfY + to.mfY) * 0.5f;
    // Here the front comes from the line between the comrades and not from their facing: it is the
    // normal of the way from left to right, taken to the opposite side from the one used for the
    // steps above.
    ProposeLinePositionsThere(list, place, (to - from).GetNormal(false, 1.0f), left, right);
}

// Adds one candidate for each enemy who is within reach and ahead of the line. They all share the
// same place and differ only in whom he would fight there.
void VLArtificialMalignity::ProposeLinePositionsThere(Positions& list, VLposition place, const KXGeoVector2D& front,
                                                      VLElementActorHuman* left, VLElementActorHuman* right) {
    if (!CanMoveStraightTo(place)) return;
    VLElementActorSoldier& soldier = Soldier();
    const float range = soldier.GetSwordOrNone().GetRange(VLWeaponDistance(3));
    const bool moves = LargerDifference(place, Position(&soldier, true)) > kInPlace;
    for (int32_t i = 0; i < mlistThem.GetSize(); ++i) {
        VLElementActorHuman* enemy = mlistThem[i];
        const VLposition there = Position(enemy, true);
        const KXGeoVector2D v = there - place;
        // The larger axis is compared first as the cheap test, then the squared distance, which
        // spares the root. With a range of 100, an offset of (80, 70) passes the first but fails
        // the second, as 11300 is more than 10000. The product with the front drops enemies beside
        // or behind the line.
        if (v.MaxNorm(1.0f) >= range || v.SquareNorm(1.0f) >= range * range || v * front <= 0.0f) continue;
        auto* position = new VLcombatPosition();
        position->mpSoldier = &soldier;
        position->mPlace = place;
        SetEnemy(*position, enemy, there);
        position->mbMustMove = moves;
        position->mbLinePosition = true;
        position->mpLeftNeighbour = left;
        position->mpRightNeighbour = right;
        position->mwBonus = kLineBonus;
        list.InsertLast(position);
    }
}

// Drops candidates that are too far off, forbidden or already occupied, and takes points from
// those within reach of further enemies. The entry at index 0 stays in any case, which the caller
// relies on.
void VLArtificialMalignity::CleanUpListOfCombatPositions(Positions& list) {
    VLElementActorSoldier& soldier = Soldier();
    // With exactly one opponent he is bound to him, and every place against somebody else is
    // discarded.
    VLElementActorHuman* fixed = soldier.mlistOpponents.GetSize() == 1 ? FirstOpponent(&soldier) : nullptr;
    const VLposition own = Position(&soldier, true);
    // Where the enemies and the comrades stand, taken once for every position (the brains think
    // one at a time on the game thread: the scratch arrays are shared and keep their room).
    static KXArray<VLposition> enemyPlaces;
    static KXArray<VLElementActorHuman*> forbidden;
    static KXArray<VLposition> comradePlaces;
    enemyPlaces.Destroy();
    forbidden.Destroy();
    comradePlaces.Destroy();
    for (int32_t e = 0; e < mlistThem.GetSize(); ++e) {
        // Runs parallel to the them list, index for index, so that list must not change before the
        // loop below is through.
        enemyPlaces.InsertLast(Position(mlistThem[e], true));
        // The permission is asked once for each enemy here, instead of once for each of up to
        // sixteen places round him. The primary target needs none.
        if (mlistThem[e] != mpPrimaryTarget && !IsAllowedToAttack(mlistThem[e])) forbidden.InsertLast(mlistThem[e]);
    }
    // Listed enemies are judged by the answers gathered above; only an enemy outside the list is
    // asked about afresh.
    const auto mayAttack = [this](VLElementActorHuman* enemy) {
        for (int32_t e = 0; e < forbidden.GetSize(); ++e) {
            if (forbidden[e] == enemy) return false;
        }
        return mlistThem.Find(enemy, true) >= 0 || IsAllowedToAttack(enemy);
    };
    for (int32_t f = 0; f < mlistNearbyFighters.GetSize(); ++f) {
        VLElementActorHuman* comrade = mlistNearbyFighters[f];
        if (comrade != nullptr && comrade != &soldier) comradePlaces.InsertLast(Position(comrade, true));
    }
    for (int32_t i = 0; i < list.GetSize();) {
        VLcombatPosition& position = *list[i];
        position.mbNotPrimaryTarget = position.mpEnemy != mpPrimaryTarget;
        bool discard = false;
        if (fixed != nullptr && position.mpEnemy != fixed) {
            discard = true;
        } else if ((position.mPlace - own).SquareNorm(1.0f) > kFarthestPlace ||
                   (position.mbNotPrimaryTarget && !mayAttack(position.mpEnemy))) {
            discard = true;
        } else {
            for (int32_t e = 0; e < mlistThem.GetSize(); ++e) {
                VLElementActorHuman* enemy = mlistThem[e];
                const int32_t d = KXFloatToInt<int32_t>(LargerDifference(enemyPlaces[e], position.mPlace));
                // This holds for the position's own enemy as well: nobody may stand within 20 of
                // any enemy.
                if (d < kEnemyRoom) {
                    discard = true;
                    break;
                }
                // Each further enemy who could reach the place takes 20 off, so three of them take
                // 60.
                if (enemy != position.mpEnemy && d < enemy->GetSwordOrNone().GetRange(VLWeaponDistance(2))) {
                    position.mwBonus = static_cast<int16_t>(position.mwBonus - kNearOtherEnemy);
                }
            }
            // A place across a table is fixed by the table, so a comrade close by does not rule it
            // out.
            if (!discard && position.mpTableLine == nullptr) {
                for (int32_t f = 0; f < comradePlaces.GetSize(); ++f) {
                    if (LargerDifference(comradePlaces[f], position.mPlace) < kComradeRoom) {
                        discard = true;
                        break;
                    }
                }
            }
        }
        if (discard && i > 0) {
            // Deleting moves the next entry to this index, so i must not be raised here.
            list.Delete(i);
            continue;
        }
        // The first position is never removed: it loses its bonus instead.
        if (discard) position.mwBonus = static_cast<int16_t>(position.mwBonus - kDiscardedFirst);
        ++i;
    }
}

// Estimates the damage per strike as the mean over the nine strikes, 0 without an enemy or out of
// reach. It serves both sides: the striker is the position's soldier, who may also be one of the
// enemies.
int16_t VLArtificialMalignity::EstimateDamage(VLcombatPosition& position) {
    // The value is kept in the position after the first call. Place, enemy and facing therefore
    // have to be settled before that call; a later change has no effect on it.
    if (position.mwDamageEstimate != VLcombatPosition::kNoEstimate) return position.mwDamageEstimate;
    int32_t estimate = 0;
    VLElementActorHuman* enemy = position.mpEnemy;
    VLElementActorHuman* striker = position.mpSoldier;
    if (enemy != nullptr && striker != nullptr) {
        KXGeoVector2D v = position.mEnemyPosition - position.mPlace;
        v.y *= GroundYScale;
        const float d2 = v.SquareNorm(1.0f);
        const VLSword& sword = striker->GetSwordOrNone();
        const float reach = sword.GetRange(VLWeaponDistance(2));
        if (d2 <= reach * reach) {
            const VLSword& own = Soldier().GetSwordOrNone();
            const VLSword& shield = enemy->GetSwordOrNone();
            // The share of a stun that the striking sword's own record holds back.
            const float stunKept = 100.0f - static_cast<float>(sword.GetStoneDodgePercentage());
            const float factor = VLSword::GetCuttingFactor(striker);
            int32_t sum = 0;
            for (uint32_t s = 0; s < 9; ++s) {
                const VLswordStrike strike = VLswordStrike(s);
                const uint16_t shortest = sword.GetStrikeMinimalDistance(strike);
                const uint16_t longest = sword.GetStrikeMaximalDistance(strike);
                const float low = static_cast<uint16_t>(shortest * shortest);
                const float high = static_cast<uint16_t>(longest * longest);
                // Both limits are excluded. A strike made for 40 to 80 counts at a distance of 50,
                // since 2500 lies between 1600 and 6400.
                if (!(low < d2 && d2 < high)) continue;
                const uint16_t protection = shield.GetProtection(enemy, striker, own.GetStrikeDirection(strike));
                // The protection is a percentage: an effect of 40 against a protection of 25
                // leaves 30.
                const float cutting = sword.GetStrikeCuttingEffect(strike, factor) * 0.01f *
                                      (100.0f - static_cast<float>(protection));
                const float stunning = sword.GetStrikeStunningEffect(strike) * 0.01f * stunKept;
                sum += static_cast<uint16_t>(KXFloatToInt<int32_t>(cutting));
                sum += static_cast<uint16_t>(KXFloatToInt<int32_t>(stunning));
            }
            // Strikes that do not fit the distance count as nothing but stay in the divisor: three
            // strikes worth 30 each give 10. A place that suits many strikes thus beats one that
            // suits few.
            estimate = sum / 9;
            // A back turned counts only within reach: out of it the estimate stays nothing.
            KXGeoVector2D facing;
            facing.SetSector0to15(static_cast<uint8_t>(position.muwEnemyFacing & 15), 1.0f);
            // The vector runs from the striker to his enemy. When the enemy looks the same way, he
            // looks away from the striker and shows his back.
            if (facing * v > 0.0f) {
                const uint16_t iq = GetIQ();
                const bool ours = striker->GetCamp() == Camp();
                // It is the thinking soldier's own IQ that counts in both cases. From 71 on he
                // seeks the backs of others; from 31 on he also minds a back shown to the enemy.
                if (ours && iq >= kBackIQOwn) estimate += kBackBonusOwn;
                if (!ours && iq > kBackIQOther) estimate += kBackBonusOther;
            }
        }
    }
    position.mwDamageEstimate = static_cast<int16_t>(estimate);
    return position.mwDamageEstimate;
}

// What the soldier of the position deals out, less what all enemies fighting him deal to him.
// Dealing 40 while two enemies deal 15 and 10 gives 15.
int32_t VLArtificialMalignity::EvaluateSingleCombatPosition(VLcombatPosition& position, Positions& enemies) {
    int32_t value = EstimateDamage(position);
    for (int32_t i = 0; i < enemies.GetSize(); ++i) {
        if (enemies[i]->mpEnemy == position.mpSoldier) value -= EstimateDamage(*enemies[i]);
    }
    return value;
}

// The score is 1.5 times his own value plus the comrades' values, less 1000 for each enemy left
// alone. An own value of 500, comrades at -60 and one neglected enemy make 750 - 60 - 1000 = -310.
int32_t VLArtificialMalignity::EvaluateCombatPosition(VLcombatPosition& candidate, Positions& comrades, Positions& enemies) {
    VLElementActorSoldier& soldier = Soldier();
    const auto towards = [](const VLposition& from, const VLposition& to) {
        return static_cast<uint16_t>((to - from).GetSector0to15(MapYScale));
    };
    for (int32_t i = 0; i < enemies.GetSize(); ++i) {
        const VLcombatPosition& enemy = *enemies[i];
        if (enemy.mpEnemy == &soldier && enemy.mpSoldier == candidate.mpEnemy && candidate.mpEnemy != nullptr) {
            // An enemy already fighting him will turn with him, so he is taken to look at the new
            // place, and circling him earns no bonus for his back. This has to precede the
            // estimate, which is kept once made.
            candidate.muwEnemyFacing = towards(enemy.mPlace, candidate.mPlace);
            break;
        }
    }
    // Moving costs a tenth of the way, so a place 200 off loses 20 points; staying is free.
    const float dist = candidate.mbMustMove ? static_cast<float>(KXFloatToInt<int32_t>(
                                                  LargerDifference(Position(&soldier, true), candidate.mPlace)))
                                            : 0.0f;
    const int32_t own = KXFloatToInt<int32_t>(
        static_cast<float>(EvaluateSingleCombatPosition(candidate, enemies) + candidate.mwBonus) - 0.1f * dist);
    int32_t others = 0;
    for (int32_t i = 0; i < comrades.GetSize(); ++i) {
        VLcombatPosition& comrade = *comrades[i];
        if (comrade.mpSoldier == &soldier) continue;
        if (comrade.mpEnemy != nullptr && comrade.mpEnemy->HasAsOpponent(&soldier) && candidate.mpEnemy != nullptr) {
            comrade.muwEnemyFacing = towards(candidate.mEnemyPosition, candidate.mPlace);
        }
        const int32_t value = EvaluateSingleCombatPosition(comrade, enemies);
        // A comrade who takes more than he gives weighs 50 heavier: -10 becomes -60.
        others += value < 0 ? value - 50 : value;
    }
    int32_t unattacked = 0;
    for (int32_t i = 0; i < mlistThem.GetSize(); ++i) {
        // The enemy this candidate would take on is spared, so places against an enemy nobody
        // attacks gain 1000 over the others.
        if (mlistThem[i]->muwAttackerCount == 0 && mlistThem[i] != candidate.mpEnemy) unattacked -= kUnattacked;
    }
    return KXFloatToInt<int32_t>(1.5f * static_cast<float>(own) + static_cast<float>(others + unattacked));
}

// The answer this brain gives when a comrade's ProposeGoodCombatPosition asks where he fights. The
// object is new and belongs to the asker.
VLcombatPosition* VLArtificialMalignity::GetCombatPosition() {
    VLElementActorSoldier& soldier = Soldier();
    auto* position = new VLcombatPosition();
    position->mpSoldier = &soldier;
    if (mSubstate == SUBSTATE_ATTACKING_APPROACHING_NEW_ENEMY || mSubstate == SUBSTATE_ATTACKING_MOVING_AROUND_OLD_ENEMY) {
        position->mPlace = Position(&soldier, true);
        SetEnemy(*position, FirstOpponent(&soldier));
    } else {
        position->mPlace = mEventPosition;
        SetEnemy(*position, mpPrimaryTarget);
    }
    return position;
}
