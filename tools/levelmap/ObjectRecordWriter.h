// The writers of the mission file's object records: a bonus (VLElementBonus::
// CreateBonusFromMissionStream), a scroll (VLElementScroll::InitializeFromMissionStream), a
// script target (VLElementTarget::InitializeFromMissionStream) and a character to rescue
// (VLElementActorPC::CreatePCFromMissionStream), each the bytes its game reader
// reads. The level generator gives them the sector ids, obstacle indices and script classes of
// its level; the mission loader frames them in their chunks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/levelmap/LevelRecordWriter.h"

class DataWriter;

namespace levelrecords {

constexpr uint16_t kNoObstacle = 0xFFFF;

// 22 bytes: kind, quantity, x, y (u16), direction (u32, facing in the low 4 bits), a reserved
// u32, the projection area's index in the sight obstacles (0xFFFF none), the sector id (0xFFFF:
// the default motion area) and the layer.
struct BonusRecord {
    uint16_t kind = 0;
    uint16_t quantity = 1;
    uint16_t x = 0;
    uint16_t y = 0;
    uint32_t direction = 0;
    uint32_t reserved = 0;
    uint16_t obstacle = kNoObstacle;
    uint16_t sector = 0xFFFF;
    uint16_t layer = 0;
};

// 23 bytes and the script reference (a flag byte, then the class name when set).
struct ScrollRecord {
    uint16_t x = 0;
    uint16_t y = 0;
    uint32_t facing = 0;
    uint32_t reserved = 0;
    uint16_t obstacle = kNoObstacle;
    uint16_t sector = 0xFFFF;
    uint16_t layer = 0;
    bool present[3] = {true, true, true};
    bool alternativeLook = false;
    bool shown = false;
    std::string script;
};

// The target's 21 items: its point and height (negative: none), facing word (row offset in the
// low 16 bits, facing & 15), animation, projection area, sector, layer, the two sprite-script
// names, the action filter, the map point, reserved words, the mask points, a reserved byte, the
// shadow tint and the script reference.
struct TargetRecord {
    int16_t x = 0;
    int16_t y = 0;
    int16_t z = -1;
    uint32_t facing = 0;
    uint32_t animation = 0;
    uint16_t obstacle = kNoObstacle;
    uint16_t sector = 0xFFFF;
    uint16_t layer = 0;
    std::string scriptName;
    std::string profileName;
    uint32_t filter = 0;
    int16_t mapX = 0;
    int16_t mapY = 0;
    std::vector<Vertex> mask;
    bool shadowTint = false;
    std::string script;
};

// A character to rescue (VLElementActorPC::CreatePCFromMissionStream): 30 bytes, x, y (i16), the
// facing word (facing in the low 4 bits), the first animation, the projection area, the sector id,
// the layer (u16), the ground material, the character profile's place in the design table, a
// reserved u32, then the script reference.
struct RescueRecord {
    int16_t x = 0;
    int16_t y = 0;
    uint32_t facing = 0;
    uint32_t animation = 3;
    uint16_t obstacle = kNoObstacle;
    uint16_t sector = 0xFFFF;
    uint16_t layer = 0;
    uint32_t material = 0;
    uint32_t profile = 0;
    uint32_t reserved = 0;
    std::string script;
};

bool PutBonusRecord(DataWriter& out, const BonusRecord& record);
bool PutRescueRecord(DataWriter& out, const RescueRecord& record);
bool PutScrollRecord(DataWriter& out, const ScrollRecord& record);
// Refuses a mask of more than 65535 points.
bool PutTargetRecord(DataWriter& out, const TargetRecord& record);

}  // namespace levelrecords
