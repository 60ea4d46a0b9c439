/*
 * Turns the place fields of a mission record into a sprite's position. ReadRecordPlace takes the
 * fields in their stored order, PlaceFromRecord resolves the sector and obstacle numbers to
 * pointers, and PlaceOnFloor writes them to the sprite, which then derives its other positions
 * from the map point.
 */
#include "orrinvale/elements/VLElementPlacement.h"

#include <string>

#include "orrinvale/elements/VLElement.h"
#include "orrinvale/levelmap/VLFastFindGrid.h"
#include "orrinvale/levelmap/VLRecordReader.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "orrinvale/pathfinding/VLSightObstacle.h"
#include "zozorev/core/KXError.h"

VLRecordPlace ReadRecordPlace(VLRecordReader& reader, uint32_t* action) {
    VLRecordPlace place;
    const uint16_t x = reader.Read<uint16_t>();
    const uint16_t y = reader.Read<uint16_t>();
    place.mpoint = KXGeoPoint2D(x, y);
    place.muwFacing = static_cast<uint16_t>(reader.Read<uint32_t>() & 15);
    const uint32_t word = reader.Read<uint32_t>();
    // The word is read even when the caller does not want it, so that the reader stands at the
    // obstacle field next.
    if (action != nullptr) *action = word;
    place.muwObstacle = reader.Read<uint16_t>();
    place.muwSector = reader.Read<uint16_t>();
    place.muwLayer = reader.Read<uint16_t>();
    return place;
}

void PlaceFromRecord(VLElement& element, const VLRecordReader& reader, const VLRecordPlace& place, const char* who) {
    VLSector* sector = reader.SectorOrDefault(place.muwSector);
    VLSightObstacle* floor = nullptr;
    if (place.muwObstacle != 0xFFFF) {
        VLFastFindGrid* grid = VLFastFindGrid::mpFastFindGrid;
        const int32_t count = grid != nullptr ? grid->GetSightObstacles().GetSize() : 0;
        floor = grid->GetSightObstacles()[reader.Index(place.muwObstacle, count, "sight obstacle")];
    }
    const std::string prefix = std::string("DA FÄLLT MIR NICHTS MEHR EIN ! ") + who;
    // The joined texts are temporaries that last until this call returns, so PlaceOnFloor may use
    // the pointers but must not keep them.
    PlaceOnFloor(element, place, sector, floor, reader.GetSource(),
                 (prefix + " (%d,%d) not lying on projection area !").c_str(),
                 (prefix + " (%d,%d) map position not lying in projection area screen box !").c_str());
}

void PlaceOnFloor(VLElement& element, const VLRecordPlace& place, VLSector* sector, VLSightObstacle* floor,
                  const char* source, const char* notProjection, const char* outsideBox) {
    VLSpriteInterface& sprite = *element.mpSprite;
    sprite.mpointMap = place.mpoint;
    // The posture's move box is relative to the element, so it is shifted by the map point.
    sprite.mboxMoveMap = sprite.GetMoveBox(sprite.mulPosture) + KXGeoVector2D(place.mpoint.x, place.mpoint.y);
    // Marks the map point as the position to start from; it must be set before ComputePositionAll.
    sprite.mulPositionValidity = VLPositionInterface::ValidMap;
    sprite.musLayer = place.muwLayer;
    sprite.mpSector = sector;
    if (floor != nullptr) {
        const int x = static_cast<int>(place.mpoint.x);
        const int y = static_cast<int>(place.mpoint.y);
        if (!floor->IsOfType(VLsightObstacleTypeFloor)) {
            KXError(true, source, __LINE__, notProjection, x, y);
        }
        if (!floor->mboxScreen.IsInside(place.mpoint)) {
            KXError(true, source, __LINE__, outsideBox, x, y);
        }
    }
    sprite.SetObstacle(floor);
    sprite.ComputePositionAll();
    sprite.ComputeDisplayOrder(nullptr, false);
    // Copied after the computation, so that the element does not seem to have moved here from its
    // former place.
    sprite.mvPreviousPosition3D = sprite.mvPosition3D;
    sprite.mpointAuxiliaryB = sprite.mpointMap;
    sprite.musDirection = place.muwFacing & 15;
    sprite.musTargetDirection = sprite.musDirection;
}
