#include "orrinvale/pathfinding/VLPositionInterface.h"

#include <cmath>

#include "orrinvale/levelmap/VLFastFindGrid.h"
#include "orrinvale/levelmap/VLSectorMaterial.h"
#include "orrinvale/pathfinding/VLSightObstacle.h"
#include "zozorev/core/KXListUnique.h"
#include "zozorev/geometry/KXGeoPlane3D.h"

VLPositionInterface::VLPositionInterface(uint32_t elementCode) : mulElementCode(elementCode) {
    if (VLFastFindGrid::mpFastFindGrid != nullptr) {
        mulMaterial = VLFastFindGrid::mpFastFindGrid->GetDefaultMaterial();
    }
}

void VLPositionInterface::GetPosition(VLposition& position) const {
    position.mfX = mpointMap.x;
    position.mfY = mpointMap.y;
    position.mpSector = mpSector;
    position.muwLayer = musLayer;
}

void VLPositionInterface::SetPosition(const VLposition& position) {
    mpointMap = KXGeoPoint2D(position.mfX, position.mfY);
    mpSector = position.mpSector;
    musLayer = position.muwLayer;
    mulPositionValidity = ValidMap;
}

float VLPositionInterface::FloorHeight(const KXGeoPoint2D& map) const {
    if (mpFloorPlane == nullptr) {
        return 0.0f;
    }
    const float b = mpFloorPlane->GetB();
    return (mpFloorPlane->GetA() * map.x + b * map.y + mpFloorPlane->GetC()) / (1.0f - b);
}

void VLPositionInterface::MapFrom3D() { mpointMap = KXGeoPoint2D(mvPosition3D.x, mvPosition3D.y - mvPosition3D.z); }

void VLPositionInterface::SpriteFromMap() {
    mpointSprite = KXGeoPoint2D(std::floor(mpointMap.x - mvSpriteOffset.x), std::floor(mpointMap.y - mvSpriteOffset.y));
}

void VLPositionInterface::MapFromSprite() { mpointMap = mpointSprite + mvSpriteOffset; }

void VLPositionInterface::ThreeDFromMap() {
    const float z = FloorHeight(mpointMap);
    mvPosition3D = KXGeoVector3D(mpointMap.x, mpointMap.y + z, z);
}

void VLPositionInterface::PlaceMoveBox() { mboxMoveMap = mboxMove + KXGeoVector2D(mpointMap.x, mpointMap.y); }

void VLPositionInterface::ComputePositionAll() {
    if (mulPositionValidity == ValidAll) {
        return;
    }
    if ((mulPositionValidity & Valid3D) != 0) {
        MapFrom3D();
        PlaceMoveBox();
        SpriteFromMap();
    } else if ((mulPositionValidity & ValidMap) != 0) {
        PlaceMoveBox();
        SpriteFromMap();
        ThreeDFromMap();
    } else if ((mulPositionValidity & ValidSprite) != 0) {
        MapFromSprite();
        PlaceMoveBox();
        ThreeDFromMap();
    }
    mulPositionValidity = ValidAll;
}

void VLPositionInterface::ComputePositionMap() {
    if ((mulPositionValidity & ValidMap) != 0) {
        return;
    }
    if ((mulPositionValidity & ValidSprite) != 0) {
        MapFromSprite();
    } else {
        MapFrom3D();
    }
    PlaceMoveBox();
    mulPositionValidity |= ValidMap;
}

void VLPositionInterface::ComputePositionSprite() {
    if ((mulPositionValidity & ValidSprite) != 0) {
        return;
    }
    if ((mulPositionValidity & ValidMap) != 0) {
        SpriteFromMap();
        mulPositionValidity |= ValidSprite;
        return;
    }
    MapFrom3D();
    PlaceMoveBox();
    SpriteFromMap();
    mulPositionValidity = ValidAll;
}

void VLPositionInterface::ComputePosition3D() {
    if ((mulPositionValidity & Valid3D) != 0) {
        return;
    }
    if ((mulPositionValidity & ValidMap) != 0) {
        ThreeDFromMap();
        mulPositionValidity |= Valid3D;
        return;
    }
    MapFromSprite();
    PlaceMoveBox();
    ThreeDFromMap();
    mulPositionValidity = ValidAll;
}

void VLPositionInterface::SetObstacle(VLSightObstacle* obstacle) {
    mpObstacle = obstacle;
    mpFloorPlane = obstacle != nullptr ? &obstacle->mplaneTop : nullptr;
    mulPositionValidity &= ~Valid3D;
    mulIncrementValidity &= ~Increment3DValid;
}

bool VLPositionInterface::GetGridCell(const VLFastFindGrid& grid, const KXGeoPoint2D& point, uint16_t layer,
                                      uint32_t& cell) {
    const int16_t column = VLFastFindGrid::GetCell(point.x);
    const int16_t row = VLFastFindGrid::GetCell(point.y);
    if (column < 0 || row < 0 || column >= grid.GetWidth() || row >= grid.GetRows() || layer > grid.GetLayerCount()) {
        return false;
    }
    cell = grid.GetCellIndex(layer, column, row);
    return true;
}

void VLPositionInterface::SetObstacleAndMaterial(VLSightObstacle* obstacle) {
    SetObstacle(obstacle);
    if (obstacle != nullptr) {
        mulMaterial = obstacle->mulMaterial;
        return;
    }
    const VLFastFindGrid* grid = VLFastFindGrid::mpFastFindGrid;
    if (grid == nullptr) {
        return;
    }
    mulMaterial = grid->GetDefaultMaterial();
    uint32_t cell = 0;
    if (!GetGridCell(*grid, mpointMap, musLayer, cell)) {
        return;
    }
    KXListUnique<VLSector*> sectors;
    grid->GetSectors(sectors, cell, VLsectorTypeMaterial);
    for (int32_t i = 0; i < sectors.GetSize(); ++i) {
        VLSector* sector = sectors[i];
        if (sector->mbox.IsInside(mpointMap) && sector->IsInside(mpointMap)) {
            mulMaterial = static_cast<VLSectorMaterial*>(sector)->mulMaterial;
            return;
        }
    }
}
