/*
 * Writes patches as a counted list, alone or framed in a chunk. PutPatch puts the element's
 * ready-made bytes first, then the switches, the off and on states through PutState, the areas and
 * the doors. List lengths are tested as they are reached, so a refusal can come after part of the
 * patch is written.
 */
#include "tools/levelmap/PatchRecordWriter.h"

#include "tools/chunk/ChunkWriter.h"

namespace levelrecords {

namespace {

// A u16 count; a longer list is refused.
bool PutPatchCount(DataWriter& out, size_t count) {
    if (count > 0xFFFF) return out.Fail("a patch list of more than 65535 entries");
    return out.Put(static_cast<uint16_t>(count));
}

bool PutState(DataWriter& out, const PatchState& state) {
    // Each list has its own count, written even when it is 0. Two masks give the count 2 and then
    // layer, index, layer, index.
    if (!PutPatchCount(out, state.masks.size())) return false;
    for (const PatchMask& mask : state.masks)
        if (!out.Put(mask.layer) || !out.Put(mask.index)) return false;
    if (!PutPatchCount(out, state.obstacles.size())) return false;
    for (const uint16_t obstacle : state.obstacles)
        if (!out.Put(obstacle)) return false;
    return PutSector(out, state.highlight) && PutSector(out, state.blocking);
}

}  // namespace

bool PutPatch(DataWriter& out, const Patch& patch) {
    // An empty vector may have a null data pointer, so PutBytes is not called for it.
    if (!patch.element.empty() && !out.PutBytes(patch.element.data(), static_cast<uint32_t>(patch.element.size())))
        return false;
    if (!out.Put(patch.usable) || !out.Put(patch.pathSwitch)) return false;
    // The sector and layer exist in the record only when the switch is not 0; the reader must use
    // the same test to find the next field.
    if (patch.pathSwitch != 0 && (!out.Put(patch.pathSector) || !out.Put(patch.pathLayer))) return false;
    if (!out.Put(patch.elementWhenOff) || !out.Put(patch.switchAnimation) || !out.Put(patch.elementWhenOn) ||
        !out.Put(patch.position.x) || !out.Put(patch.position.y) || !out.Put(patch.unused1) || !out.Put(patch.unused2) ||
        !out.Put(patch.reversible) || !out.Put(patch.backgroundRestoration))
        return false;
    // The off state comes before the on state; both have the same layout, so swapping them would
    // go unnoticed.
    if (!PutState(out, patch.off) || !PutState(out, patch.on) || !PutSector(out, patch.trigger) ||
        !PutSector(out, patch.second) || !out.Put(patch.doorsTrigger) || !out.Put(patch.unused3) ||
        !PutPatchCount(out, patch.doors.size()))
        return false;
    for (const uint16_t door : patch.doors)
        if (!out.Put(door)) return false;
    return out.Put(patch.layer);
}

bool PutPatches(DataWriter& out, const std::vector<Patch>& patches) {
    if (!PutPatchCount(out, patches.size())) return false;
    for (const Patch& patch : patches)
        if (!PutPatch(out, patch)) return false;
    return true;
}

// Both chunks have the same version and content; only the tag differs. End is reached only if the
// header and all patches were written.
bool PutPatchChunk(ChunkWriter& out, const std::vector<Patch>& patches, bool protoLevel) {
    return out.Begin(protoLevel ? "TUPO" : "POUF", 3) && PutPatches(out, patches) && out.End();
}

}  // namespace levelrecords
