// Placing an element read from a mission record (bonuses, scrolls, script targets): its map
// point, layer, sector and the projection area (raised floor) it lies on.
#pragma once

#include <cstdint>

#include "zozorev/geometry/KXGeoPoint2D.h"

class VLElement;
class VLRecordReader;
class VLSector;
class VLSightObstacle;

struct VLRecordPlace {
    KXGeoPoint2D mpoint;
    // Index in the grid's sight-obstacle table; 0xFFFF for none.
    uint16_t muwObstacle = 0xFFFF;
    // Sector id; 0xFFFF for the grid's default motion area.
    uint16_t muwSector = 0xFFFF;
    uint16_t muwLayer = 0;
    // The facing, 0 to 15.
    uint16_t muwFacing = 0;
};

// Reads the place as the bonus, scroll and NPC records hold it: x, y (u16), the facing word (u32,
// facing in its low 4 bits), a u32 (an NPC's initial action, given back through `action`; reserved
// in the others), the projection area, the sector and the layer (u16).
VLRecordPlace ReadRecordPlace(VLRecordReader& reader, uint32_t* action = nullptr);

// Puts the element's map point there (move box, map position valid), its layer and sector, and
// its projection area, which must be a floor whose screen box holds the point: otherwise the fatal
// "DA FÄLLT MIR NICHTS MEHR EIN ! <who> (x,y) not lying on projection area !" or "... map position
// not lying in projection area screen box !". A sector or obstacle the level does not have is a
// fatal report of the reader. Then every position is computed, the display order follows the 3-D
// position, the previous positions take the current ones, and facing and target facing are set.
void PlaceFromRecord(VLElement& element, const VLRecordReader& reader, const VLRecordPlace& place, const char* who);

// The same once the sector and the projection area (null: none) are known; the two fatal texts
// are formats taking the point's x and y truncated (%d,%d), reported from `source`.
void PlaceOnFloor(VLElement& element, const VLRecordPlace& place, VLSector* sector, VLSightObstacle* floor,
                  const char* source, const char* notProjection, const char* outsideBox);
