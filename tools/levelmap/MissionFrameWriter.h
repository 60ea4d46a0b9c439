// The writer of the mission engine's own records of a level and its mission: the proto-level's
// level block "SPOK" 3 (stamp, forest flag, default ground material), the mission header "FOOT" 4
// (stamp, ambiance, map name, a reserved word), the beam-me slots "SCOT" 4 (inside the actor
// chunk "BOYZ" 3) and the building tenants "CAVE" 3. Each record is the bytes the engine's
// readers read (VLEngine_Loading.cpp); the element indexes, sector ids and layers are the
// caller's to keep within the level.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class ChunkWriter;
class DataWriter;

namespace levelrecords {

struct LevelBlock {
    uint32_t stamp = 0;
    bool forest = false;
    uint32_t defaultMaterial = 0;
};

struct MissionHeader {
    uint32_t stamp = 0;
    uint32_t ambiance = 1;
    std::string mapName;
    uint32_t reserved = 0;
};

// 33 bytes without a script: the place, the facing, the character's first animation, the sight
// obstacle under it (0xFFFF none), its sector (0xFFFF the default area) and layer, the material
// (9 or more: the level's default), ten flags, the script class and the required character.
struct BeamMe {
    int16_t x = 0;
    int16_t y = 0;
    uint32_t facing = 0;
    uint32_t animation = 0;
    uint16_t projectionArea = 0xFFFF;
    uint16_t sector = 0xFFFF;
    uint16_t layer = 0;
    uint32_t material = 9;
    uint8_t flags[10] = {};
    std::string script;
    uint8_t requiredCharacter = 0;
};

// The tenants of one building of the level, in the order its buildings were read: element
// indexes in the engine's element list, and the building's flag byte (arrows kept).
struct BuildingTenants {
    std::vector<uint16_t> elements;
    uint8_t flag = 0;
};

bool PutLevelBlock(ChunkWriter& out, const LevelBlock& block);
bool PutMissionHeader(ChunkWriter& out, const MissionHeader& header);
bool PutBeamMe(DataWriter& out, const BeamMe& slot);
// "SCOT" 4 with the slots.
bool PutBeamMeChunk(ChunkWriter& out, const std::vector<BeamMe>& slots);
// "CAVE" 3 with the buildings' tenants.
bool PutBuildingTenants(ChunkWriter& out, const std::vector<BuildingTenants>& buildings);

}  // namespace levelrecords
