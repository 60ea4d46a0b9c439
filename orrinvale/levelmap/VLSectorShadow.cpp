/*
 * Derives a shadow sector's centre, light point and mean radius from its vertices in one call.
 * Initialize looks for a raised floor in the global grid, so the plane sectors must be registered
 * there first, and it has to run again if the vertices change.
 */
#include "orrinvale/levelmap/VLSectorShadow.h"

#include <cmath>

#include "orrinvale/levelmap/VLFastFindGrid.h"
#include "orrinvale/levelmap/VLSectorPlane.h"
#include "orrinvale/pathfinding/VLSightObstacle.h"
#include "zozorev/core/KXFloatToInt.h"

void VLSectorShadow::Initialize() {
    const uint32_t count = Size();
    // Also keeps the two divisions by the count below from dividing by zero.
    if (count == 0) return;
    KXGeoPoint2D sum;
    for (uint32_t i = 0; i < count; ++i) {
        sum.x += Get(i).x;
        sum.y += Get(i).y;
    }
    const float inverse = 1.0f / static_cast<float>(count);
    mpointCentre = KXGeoPoint2D(sum.x * inverse, sum.y * inverse);

    // The floor planes of the centre's cell on the sector's layer.
    const VLSectorPlane* plane = nullptr;
    if (const VLFastFindGrid* grid = VLFastFindGrid::mpFastFindGrid) {
        const int32_t column = KXFloatToInt<int32_t>(mpointCentre.x) >> VLFastFindGrid::kCellShift;
        const int32_t row = KXFloatToInt<int32_t>(mpointCentre.y) >> VLFastFindGrid::kCellShift;
        if (musLayer <= grid->GetLayerCount() && column >= 0 && column < grid->GetWidth() && row >= 0 &&
            row < grid->GetRows()) {
            KXListUnique<VLSector*> planes;
            grid->GetSectors(planes, grid->GetCellIndex(musLayer, column, row), VLsectorTypePlane);
            for (int32_t i = 0; i < planes.GetSize() && plane == nullptr; ++i) {
                if (planes[i]->IsInside(mpointCentre)) plane = dynamic_cast<const VLSectorPlane*>(planes[i]);
            }
        }
    }
    const float x = mpointCentre.x;
    const float y = mpointCentre.y;
    if (plane != nullptr && plane->mpOwner != nullptr) {
        const KXGeoPlane3D& top = plane->mpOwner->mplaneTop;
        // On the map a point of height h is drawn h higher, so its ground y is y + h and the plane
        // gives h = A*x + B*(y + h) + C. Solved for h, this is the quotient here, which needs B
        // other than 1. With A = 0, B = 0.5, C = 10 and y = 20 it gives 20 / 0.5 = 40, and 0.5 *
        // 60 + 10 is 40 again.
        const float height = (top.GetA() * x + top.GetB() * y + top.GetC()) / (1.0f - top.GetB()) + 0.1f;
        mpoint3D = KXGeoVector3D(x, y + height, height);
    } else {
        mpoint3D = KXGeoVector3D(x, y, 0.0f);
    }

    float distances = 0.0f;
    for (uint32_t i = 0; i < count; ++i) {
        const float dx = Get(i).x - x;
        const float dy = Get(i).y - y;
        distances += std::sqrt(dx * dx + dy * dy);
    }
    mfMeanRadius = distances / static_cast<float>(count);
}
