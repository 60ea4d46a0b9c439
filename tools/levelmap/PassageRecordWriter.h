// Writers of the level map's passages: the door record, and the records that hold doors (lifts,
// buildings), and the jump zone and jump line records. Each writes the bytes that its game reader
// reads (VLDoor, VLSectorLift, VLSectorBuilding, VLSectorJump and VLLineJump's
// InitializeFromProtoStream) through any DataWriter, so that a chunk writer puts them inside its
// chunks. Sector ids, layers and zone indices are the level generator's to keep within the
// level's tables (the sector ids follow the loaders' creation order).
//
// A record that no reader takes (too many doors or vertices) is refused before anything of it is
// written (DataWriter::Fail, false).
#pragma once

#include <cstdint>
#include <vector>

#include "tools/levelmap/LevelRecordWriter.h"

class DataWriter;

namespace levelrecords {

// Who may not pass a door, in the record's order.
struct DoorRights {
    bool lockedPC = false;
    bool unlockable = false;
    bool lockedVillains = false;
    bool lockedCivilians = false;
};

// A door: its kind (0, 3, 7 free doors; 1, 2 building doors; 4 to 6 lift doors), its rights and
// their second set, the passage sector (no vertex for none), and its sides: point, sector id and
// layer. A building door's side B sector and layer are not read (the building is side B).
struct Door {
    uint8_t kind = 0;
    bool enabled = true;
    DoorRights rights;
    DoorRights alternate;
    Sector sector;
    Vertex sideA;
    uint16_t sectorA = 0;
    uint16_t layerA = 0;
    Vertex middle;
    Vertex sideB;
    uint16_t sectorB = 0;
    uint16_t layerB = 0;
};
bool PutDoor(DataWriter& out, const Door& door);

// A lift's own record (its polygon is the motion chunk's): its kind (1 stairs, 2 ladder, 3 wall;
// 0 is read as 1), the sector standing for it on another layer, its doors and the facing of the
// actors on it (0 to 15).
struct Lift {
    uint8_t kind = 1;
    Sector associated;
    std::vector<Door> doors;
    int16_t facing = 0;
};
bool PutLift(DataWriter& out, const Lift& lift);

// A building: its doors (side B is the building).
struct Building {
    std::vector<Door> doors;
};
bool PutBuilding(DataWriter& out, const Building& building);

// A jump zone: its polygon, the motion area it stands for (kDefaultArea for the level's default
// motion area), its layer and whether drops of more than 40 from its lines are restricted.
struct JumpZone {
    static constexpr uint16_t kDefaultArea = 0xFFFF;

    Sector sector;
    uint16_t target = kDefaultArea;
    uint16_t layer = 0;
    bool restrictDrops = false;
};
bool PutJumpZone(DataWriter& out, const JumpZone& zone);

// A jump line: its ends with the ground's height at each, and the index of its zone among the
// zones of the chunk. 14 bytes.
struct JumpLine {
    Vertex start;
    int16_t startHeight = 0;
    Vertex end;
    int16_t endHeight = 0;
    uint16_t zone = 0;
};
bool PutJumpLine(DataWriter& out, const JumpLine& line);

}  // namespace levelrecords
