// What the world asks of moving scenery (element code & 3 == 2: carts) and of scenery
// animations (code & 3 == 1). Their classes implement them; callers reach them through
// AsMobile and AsScenery.
#pragma once

#include <cstdint>

#include "zozorev/geometry/KXGeoBoundingBox2D.h"
#include "zozorev/geometry/KXGeoPolyLine2DFwd.h"

class VLElement;
class VLRepulsiveLine;
class VLRepulsivePoint;
class VLSector;
class VLSightObstacle;
template <typename T> class KXArray;

class VLMobileInterface {
public:
    virtual ~VLMobileInterface() = default;

    virtual VLElement* GetElement() = 0;
    // Neither moves nor runs its waypoints.
    virtual bool IsStopped() const = 0;
    // Its visible parts (elements of code 5), in record order.
    virtual uint32_t GetPartCount() const = 0;
    virtual VLElement* GetPart(uint32_t index) const = 0;
    // The footprint that blocks walkers (its box and polygon, at the element's place).
    virtual const VLSector& GetFootprint() const = 0;
    // The union of its sight obstacles' boxes.
    virtual const KXGeoBoundingBox2D& GetBounds() const = 0;
    // What travels with it, at its place: its sight obstacles, and the repulsive points and lines
    // along its footprint.
    virtual const KXArray<VLSightObstacle*>& GetObstacles() const = 0;
    virtual const KXArray<VLRepulsivePoint*>& GetRepulsivePoints() const = 0;
    virtual const KXArray<VLRepulsiveLine*>& GetRepulsiveLines() const = 0;
    // Starts its sounds (at the start of play).
    virtual void InitializeSound() = 0;
};

class VLSceneryInterface {
public:
    virtual ~VLSceneryInterface() = default;

    virtual VLElement* GetElement() = 0;
    // The mask polyline along the foot of the animation (map coordinates, increasing x); empty
    // for most animations.
    virtual const KXGeoPolyLine2DArray& GetMask() const = 0;
    // Whether another element stands behind the animation.
    virtual bool IsElementBehind(const VLElement* element) const = 0;
};

VLMobileInterface* AsMobile(VLElement* element);
VLSceneryInterface* AsScenery(VLElement* element);
