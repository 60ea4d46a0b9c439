// The writers of the mission file's object records: a bonus (VLElementBonus::
// CreateBonusFromMissionStream), a scroll (VLElementScroll::InitializeFromMissionStream), a
// script target (VLElementTarget::InitializeFromMissionStream), a character to rescue
// (VLElementActorPC::CreatePCFromMissionStream), a soldier
// (VLElementActorSoldier::InitializeFromMissionStream) and a civilian
// (VLElementActorCivilian::InitializeFromMissionStream), each the bytes its game reader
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

// The head of an NPC's record, the soldier's and the civilian's alike: x, y (u16), the facing word
// (facing in the low 4 bits), the initial action (u32), the projection area, the sector id, the
// layer (u16), the ground material and the profile's place in its design table (u32).
struct NPCRecordHead {
    uint16_t x = 0;
    uint16_t y = 0;
    uint32_t facing = 0;
    uint32_t initialAction = 0;
    uint16_t obstacle = kNoObstacle;
    uint16_t sector = 0xFFFF;
    uint16_t layer = 0;
    uint32_t material = 0;
    uint32_t profile = 0;
};

// A soldier (VLElementActorSoldier::InitializeFromMissionStream, "BORG" 4): x, y (u16), the
// facing word (facing in the low 4 bits), the initial action, the projection area, the sector id,
// the layer (u16), the ground material, the soldier profile's place in the design table (u32), the
// mission flag (a byte), the reserve rank (u32, its low 16 bits read), the blood alcohol (u32, its
// low 8 bits read), the money (u32), the subordinates (a u16 count, then each the soldier's place
// among the mission's soldiers), the route and the alert path (the hiking guide's indices, 0xFFFF
// none), then the script reference.
struct SoldierRecord : NPCRecordHead {
    bool missionFlag = false;
    uint32_t reserveRank = 0;
    uint32_t bloodAlcohol = 0;
    uint32_t money = 0;
    std::vector<uint16_t> subordinates;
    uint16_t route = 0xFFFF;
    uint16_t alertPath = 0xFFFF;
    std::string script;
};

// A civilian (VLElementActorCivilian::InitializeFromMissionStream, "OILE" 3): x, y (u16), the
// facing word (facing in the low 4 bits), the initial action (u32), the projection area, the
// sector id, the layer (u16), the ground material, the civilian profile's place in the design
// table (u32), the route (the hiking guide's index, 0xFFFF none; u16), the money (u32); for a
// beggar (`beggar`: its profile is one) the ten scroll groups, each a u16 count and that many u16
// scroll identifiers (places among the mission's scrolls); then the script reference.
struct CivilianRecord : NPCRecordHead {
    static constexpr size_t kScrollGroups = 10;
    uint16_t route = 0xFFFF;
    uint32_t money = 0;
    bool beggar = false;
    std::vector<std::vector<uint16_t>> scrollGroups;
    std::string script;
};

bool PutBonusRecord(DataWriter& out, const BonusRecord& record);
bool PutRescueRecord(DataWriter& out, const RescueRecord& record);
bool PutScrollRecord(DataWriter& out, const ScrollRecord& record);
// A beggar's groups beyond the tenth, or a group of more than 65535 scrolls, are refused; missing
// groups are written empty.
bool PutCivilianRecord(DataWriter& out, const CivilianRecord& record);
// Refuses more than 65535 subordinates.
bool PutSoldierRecord(DataWriter& out, const SoldierRecord& record);
// Refuses a mask of more than 65535 points.
bool PutTargetRecord(DataWriter& out, const TargetRecord& record);

}  // namespace levelrecords
