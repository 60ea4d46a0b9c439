/*
 * Writes the level block, the mission header, the beam-me slots and the building tenants, each
 * chunk opened with Begin and closed with End. Every Put is chained on the success of the one
 * before, so the first failure stops the writing and is returned as false. In that case End is not
 * reached and the chunk stays unfinished, so a caller has to pass the failure on.
 */
#include "tools/levelmap/MissionFrameWriter.h"

#include "tools/DataWriter.h"
#include "tools/chunk/ChunkWriter.h"
#include "tools/levelmap/RecordCounts.h"

namespace levelrecords {

namespace {

bool PutName(DataWriter& out, const std::string& name) {
    // Checked before the cast, which would turn a size of 65536 into a length of 0.
    if (name.size() > 0xFFFF) return out.Fail("a name of more than 65535 bytes");
    return out.Put(static_cast<uint16_t>(name.size())) && out.PutBytes(name.data(), static_cast<uint32_t>(name.size()));
}

}  // namespace

bool PutLevelBlock(ChunkWriter& out, const LevelBlock& block) {
    return out.Begin("SPOK", 3) && out.Put(block.stamp) && out.Put(static_cast<uint8_t>(block.forest ? 1 : 0)) &&
           out.Put(block.defaultMaterial) && out.End();
}

bool PutMissionHeader(ChunkWriter& out, const MissionHeader& header) {
    return out.Begin("FOOT", 4) && out.Put(header.stamp) && out.Put(header.ambiance) &&
           PutName(out, header.mapName) && out.Put(header.reserved) && out.End();
}

bool PutBeamMe(DataWriter& out, const BeamMe& slot) {
    if (!out.Put(slot.x) || !out.Put(slot.y) || !out.Put(slot.facing) || !out.Put(slot.animation) ||
        !out.Put(slot.projectionArea) || !out.Put(slot.sector) || !out.Put(slot.layer) || !out.Put(slot.material) ||
        !out.PutBytes(slot.flags, sizeof slot.flags) || !out.Put(static_cast<uint8_t>(slot.script.empty() ? 0 : 1)))
        return false;
    // The byte just written says whether a name follows. The required character therefore comes
    // directly after it, or after the name's 2 length bytes and its characters.
    if (!slot.script.empty() && !PutName(out, slot.script)) return false;
    return out.Put(slot.requiredCharacter);
}

bool PutBeamMeChunk(ChunkWriter& out, const std::vector<BeamMe>& slots) {
    if (!out.Begin("SCOT", 4) || !PutCount(out, slots.size())) return false;
    for (const BeamMe& slot : slots)
        if (!PutBeamMe(out, slot)) return false;
    return out.End();
}

bool PutBuildingTenants(ChunkWriter& out, const std::vector<BuildingTenants>& buildings) {
    if (!out.Begin("CAVE", 3) || !PutCount(out, buildings.size())) return false;
    for (const BuildingTenants& building : buildings) {
        if (!PutCount(out, building.elements.size())) return false;
        for (uint16_t element : building.elements)
            if (!out.Put(element)) return false;
        // The flag follows the elements, so a building without tenants still writes its count and
        // its flag.
        if (!out.Put(building.flag)) return false;
    }
    return out.End();
}

}  // namespace levelrecords
