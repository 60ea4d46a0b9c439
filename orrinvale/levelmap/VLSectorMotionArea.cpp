/*
 * Keeps a motion area's gates and finds the floor under a map point. AddGate fills the list that
 * the link test, the door test and the door display walk through. The floor search works on the
 * projection areas instead, using the cheap box test to narrow them down before the plane sectors
 * decide.
 */
#include "orrinvale/levelmap/VLSectorMotionArea.h"

#include "orrinvale/levelmap/VLDoor.h"
#include "orrinvale/levelmap/VLSectorDoor.h"
#include "orrinvale/levelmap/VLSectorPlane.h"
#include "orrinvale/pathfinding/VLSightObstacle.h"

namespace {

// The debug fill of door sectors.
constexpr uint32_t kDoorColour = 0x60D0;
constexpr uint32_t kDoorAlpha = 0x60;

// The floor's box and plane sector both hold the point.
bool HoldsPoint(const VLSightObstacle* floor, const KXGeoPoint2D& point) {
    return floor->mboxGround.IsInside(point) && floor->mpSectorPlane != nullptr && floor->mpSectorPlane->IsInside(point);
}

}  // namespace

// Both lists grow together, so a flag has the same index as its gate; any removal must keep them
// in step.
void VLSectorMotionArea::AddGate(VLGate* gate, bool bSideA) {
    mlistGates.InsertLast(gate);
    mlistGateFlags.InsertLast(bSideA);
}

VLSightObstacle* VLSectorMotionArea::GetProjectionArea(const KXGeoPoint2D& point) const {
    const int32_t count = mlistProjectionAreas.GetSize();
    VLSightObstacle* candidate = nullptr;
    // A single floor skips the box pass, since HoldsPoint makes that test at the end.
    if (count == 1) {
        candidate = mlistProjectionAreas[0];
    } else {
        KXList<VLSightObstacle*> boxed;
        for (int32_t i = 0; i < count; ++i) {
            VLSightObstacle* floor = mlistProjectionAreas[i];
            if (floor->mboxGround.IsInside(point)) boxed.InsertLast(floor);
        }
        if (boxed.GetSize() == 0) return nullptr;
        if (boxed.GetSize() == 1) {
            candidate = boxed[0];
        } else {
            VLSightObstacle* best = nullptr;
            float top = 0.0f;
            for (int32_t i = 0; i < boxed.GetSize(); ++i) {
                VLSightObstacle* floor = boxed[i];
                if (floor->mpSectorPlane == nullptr || !floor->mpSectorPlane->IsInside(point)) continue;
                // Takes the first floor holding the point even if its top is not above 0, which
                // the next test alone would pass over.
                if (best == nullptr) best = floor;
                // The highest top wins: of floors reaching 40 and 90 the second is answered, and
                // equal tops keep the earlier one.
                if (floor->mbox3D.zmax > top) {
                    best = floor;
                    top = floor->mbox3D.zmax;
                }
            }
            return best;
        }
    }
    return HoldsPoint(candidate, point) ? candidate : nullptr;
}

bool VLSectorMotionArea::IsLinkedByGate(const VLSectorMotionArea* other) const {
    for (int32_t i = 0; i < mlistGates.GetSize(); ++i) {
        const VLGate* gate = mlistGates[i];
        // Takes the side that is not this area: A when this is side B, otherwise B.
        const VLSector* far = gate->mpSectorB == this ? gate->mpSectorA : gate->mpSectorB;
        if (far == other) return true;
    }
    return false;
}

bool VLSectorMotionArea::HasDoor() const {
    for (int32_t i = 0; i < mlistGates.GetSize(); ++i)
        if (mlistGates[i]->mulKind == VLgateKindDoor) return true;
    return false;
}

void VLSectorMotionArea::DisplayDoorSectors(bool doorKindOnly) const {
    for (int32_t i = 0; i < mlistGates.GetSize(); ++i) {
        // Gates that are not doors give null here and are skipped.
        const auto* door = dynamic_cast<const VLDoor*>(mlistGates[i]);
        if (door == nullptr || (doorKindOnly && door->mulKind != VLgateKindDoor)) continue;
        if (door->mpDoorSector != nullptr && door->mbEnabled) door->mpDoorSector->DisplayAlpha(kDoorColour, kDoorAlpha, false);
    }
}

void VLSectorMotionArea::DisplayDoors(KXDrawManager*, uint32_t, const KXGeoBoundingBox2D&, float, uint16_t) {
    DisplayDoorSectors(true);
}
