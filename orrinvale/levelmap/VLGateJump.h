// The gate between a pair of jump lines: crossed from side A, a character takes off from line b
// and lands on line a.
#pragma once

#include "orrinvale/levelmap/VLGate.h"

class VLLineJump;

class VLGateJump : public VLGate {
public:
    // Side B is line a's middle, owner (motion area) and layer, side A line b's; both areas take
    // the gate (a's as its side B, b's as its side A). Kind 2, enabled; the length is the distance
    // between the sides plus 200.
    VLGateJump(VLLineJump* a, VLLineJump* b);

    // Only playable characters able to jump (contextual action 22) cross. A restricted landing
    // line (line a from side A, b from side B) lets them through, on the first gate of a path,
    // only in posture 16, and on a later gate as the option says.
    bool IsActorAutorized(bool fromA, VLElement* actor, bool firstGate, bool option, bool reinforcements) override;

    VLLineJump* mpLineA;
    VLLineJump* mpLineB;
};
