// The ale a playable character puts down (its ale action): an object of action 12 that plays
// its animation 195, turns walkers aside within 5 and goes when it is made inactive.
#pragma once

#include "orrinvale/elements/VLElementObject.h"

class VLElementAle : public VLElementObject {
public:
    static constexpr VLobjectType kType = VLobjectType(3);

    VLElementAle() : VLElementObject(11, false, VLaction(12)) {}

    // A copy of the ale master playing animation 195; false without a master.
    bool Create();

    float GetRadius() const override { return 5.0f; }
    // False once the ale is inactive, so that the world tick removes it.
    bool Hourglass() override { return mbActive; }
    // Drawn as an object, without the accessories' shadow rule.
    VLChange* Refresh(uint32_t surface, float zoom, const KXGeoBoundingBox2D& view, uint32_t flags) override;
};
