// A motion area: one piece of the partition of a layer into the places where actors move, a
// walkable area or (without the walkable bit) an obstacle area. Areas are joined by gates (doors
// and jump gates); each keeps the gates that touch it, the raised floors ("projection areas") lying
// in it and the jump lines of its jump zones. The gate graph's search walks from area to area
// through the gate lists; the 3-D code asks an area for the floor under a point.
#pragma once

#include <cstdint>

#include "orrinvale/levelmap/VLSector.h"
#include "zozorev/core/KXList.h"

class VLGate;
class VLLineJump;
class VLSightObstacle;

class VLSectorMotionArea : public VLSector {
public:
    // Kind 0x3 (walkable, motion).
    VLSectorMotionArea() : VLSector(VLsectorTypeWalkable | VLsectorTypeMotion) {}

    // Appends the gate and whether this area is its side A.
    void AddGate(VLGate* gate, bool bSideA);
    // The raised floor of the area under a map point, or null: the one projection area when the
    // area has one and its box and floor polygon hold the point; else among those whose box holds
    // it, the one whose floor polygon holds it, or of several the highest (the first of equal tops,
    // the first also when no top lies above 0).
    VLSightObstacle* GetProjectionArea(const KXGeoPoint2D& point) const;
    // Whether one of the area's gates leads to the other area (its far side is the other area).
    bool IsLinkedByGate(const VLSectorMotionArea* other) const;
    // Whether one of the gates is a door.
    bool HasDoor() const;
    // Fills the door sector of every enabled door among the gates (colour 0x60D0, alpha 0x60).
    void DisplayDoors(KXDrawManager* drawManager, uint32_t surface, const KXGeoBoundingBox2D& view, float zoom,
                      uint16_t colour) override;

    // Not owned.
    KXList<VLGate*> mlistGates;
    // Parallel to the gates: this area is the gate's side A.
    KXList<bool> mlistGateFlags;
    KXList<VLSightObstacle*> mlistProjectionAreas;
    KXList<VLLineJump*> mlistJumpLines;
    // The word the level's motion chunk stores with the area, non-zero as true: a playable
    // character passes the doors into the area crouched.
    bool mbAreaFlag = false;
    // The area's index in the path graph of its layer, set by the path graph's reader.
    uint16_t musAreaIndex = 0;

protected:
    explicit VLSectorMotionArea(VLsectorType type) : VLSector(type) {}
    // Fills the door sector of every enabled door among the gates, of gate kind door only when
    // asked.
    void DisplayDoorSectors(bool doorKindOnly) const;
};
