// One candidate of the sword-fight placement: a soldier standing at a place to fight one enemy,
// with what the soldier brain weighs it by (its bonus, its cached damage estimate, the comrades it
// would stand beside in a line, the table it would fight across).
#pragma once

#include <cstdint>

#include "orrinvale/pathfinding/VLPositionInterface.h"

class VLElementActorHuman;
class VLLineJump;

struct VLcombatPosition {
    // The estimate of a position not yet estimated.
    static constexpr int16_t kNoEstimate = 6666;

    VLElementActorHuman* mpSoldier = nullptr;
    VLposition mPlace;
    // Whom he would fight from there; none possible.
    VLElementActorHuman* mpEnemy = nullptr;
    VLposition mEnemyPosition;
    // The enemy's facing 0 to 15, rewritten while the positions are scored.
    uint16_t muwEnemyFacing = 0;
    // The place is not where the soldier stands now.
    bool mbMustMove = false;
    bool mbNotPrimaryTarget = false;
    // 0 for ring and standing positions, 500 for line positions; lowered by the clean-up.
    int16_t mwBonus = 0;
    int16_t mwDamageEstimate = kNoEstimate;
    bool mbLinePosition = false;
    VLElementActorHuman* mpLeftNeighbour = nullptr;
    VLElementActorHuman* mpRightNeighbour = nullptr;
    // The jump line of the table fought across, or none.
    VLLineJump* mpTableLine = nullptr;
};
