// What the projectiles ask of a script target (element code 9): where its centre is and which
// projectiles it answers. The script target class implements it; callers reach it through
// AsTarget.
#pragma once

#include <cstdint>

#include "zozorev/geometry/KXGeoVector3D.h"

class VLElement;

class VLTargetInterface {
public:
    // Bits of the action filter: the projectiles that the target answers.
    static constexpr uint32_t FilterArrow = 0x001;
    static constexpr uint32_t FilterStone = 0x020;
    static constexpr uint32_t FilterApple = 0x040;

    virtual ~VLTargetInterface() = default;

    virtual VLElement* GetElement() = 0;
    // The 3-D centre at which projectiles aim.
    virtual KXGeoPoint3D GetCenter() const = 0;
    // The actions the target answers, one bit each.
    virtual uint32_t GetActionFilter() const = 0;
};

// The target queries of an element; null for an element that is not a script target.
VLTargetInterface* AsTarget(VLElement* element);
