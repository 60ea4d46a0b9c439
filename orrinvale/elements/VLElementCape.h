// The coat left on the ground: an object that plays its animation 190 and cannot be focused.
#pragma once

#include "orrinvale/elements/VLElementObject.h"

class VLElementCape : public VLElementObject {
public:
    static constexpr VLobjectType kType = VLobjectType(13);

    VLElementCape() : VLElementObject(3, false, VLaction(0)) {}

    // A copy of the coat master playing animation 190; false without a master.
    bool Create(bool active);

    float GetRadius() const override { return 0.0f; }
    bool IsFocusable(const KXGeoPoint2D&, VLPCInterface*, VLfocus) const override { return false; }
    // One frame further; always true.
    bool Hourglass() override;
};
