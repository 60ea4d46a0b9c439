// The level map's part of a save game: what changed during play of the level that the proto-level
// and mission files rebuild.
#include <cstdio>

#include "orrinvale/levelmap/VLFastFindGrid.h"
#include "orrinvale/levelmap/VLGate.h"
#include "orrinvale/levelmap/VLPatch.h"
#include "orrinvale/levelmap/VLSectorScript.h"
#include "zozorev/core/KXError.h"
#include "zozorev/core/KXFile.h"
#include "zozorev/core/Toolbox.h"
#include "zozorev/geometry/KXGeoRecord.h"

namespace {

// The streams that hold the older block between the sectors and the static repulsive points.
constexpr uint32_t kOlderBlockVersion = 3;
// The sectors whose state a save keeps: doors, buildings, lifts.
constexpr VLsectorType kSavedSectors = VLsectorTypeDoor | VLsectorTypeBuilding | VLsectorTypeLift;

// Reads the older block (a bool, a u16 count, that many pairs of u32) and drops it.
bool SkipOlderBlock(KXFile& file) {
    bool flag = false;
    uint16_t count = 0;
    if (file.Serialize(&flag, 4) < 0 || file.Serialize(&count, 2) < 0)
        return KXGeoRecord::ReportFailure(file, VLFastFindGrid::kSource, __LINE__);
    // The pairs are read only to move the stream on: a count of 3 takes 24 bytes before the count
    // of repulsive points can be read.
    for (uint16_t i = 0; i < count; ++i) {
        uint32_t pair[2] = {0, 0};
        if (file.Serialize(&pair[0], 4) < 0 || file.Serialize(&pair[1], 4) < 0)
            return KXGeoRecord::ReportFailure(file, VLFastFindGrid::kSource, __LINE__);
    }
    std::fprintf(stderr, " dummies:%u", static_cast<unsigned>(count));
    return true;
}

}  // namespace

// Saves and loads through the same calls, so the order of the sections is the format. For patches,
// gates, scripts and sectors no count or id is written here; loading relies on the rebuilt level
// holding the same objects in the same order. A failure returns at once, and what was loaded
// before it stays applied.
bool VLFastFindGrid::Serialize(KXFile& file) {
    const bool loading = file.IsLoading();
    if (Toolbox::ValidateStream(file, "VLFastFindGrid") < 0) return KXGeoRecord::ReportFailure(file, kSource, __LINE__);

    if (loading) {
        // The patches of all layers are reset before the first one is read, each layer from its
        // last patch to its first, the reverse of the reading order below. A null layer starts at
        // -1 and so is passed over.
        for (uint16_t layer = 0; layer < musLayerCount; ++layer) {
            const VLgridLayer* record = GetLayer(layer);
            for (int32_t i = record != nullptr ? record->mPatches.musCount - 1 : -1; i >= 0; --i)
                record->mPatches.mpObjects[i]->ForceReset();
        }
    }
    std::fprintf(stderr, " layers:%u", static_cast<unsigned>(musLayerCount));
    for (uint16_t layer = 0; layer < musLayerCount; ++layer) {
        const VLgridLayer* record = GetLayer(layer);
        if (record == nullptr) continue;
        for (VLPatch* patch : record->mPatches)
            if (!patch->Serialize(file)) return false;
    }

    std::fprintf(stderr, " gates:%d", static_cast<int>(marrayGates.GetSize()));
    for (int32_t i = 0; i < marrayGates.GetSize(); ++i)
        if (!marrayGates[i]->Serialize(file)) return false;

    std::fprintf(stderr, " scripts:%d", static_cast<int>(marrayScriptObjects.GetSize()));
    for (int32_t i = 0; i < marrayScriptObjects.GetSize(); ++i) {
        // Script objects that are not zones add no bytes to this section.
        if (marrayScriptObjects[i]->mulKind != VLObjectScript::kZone) continue;
        auto* zone = dynamic_cast<VLSectorScript*>(marrayScriptObjects[i]);
        if (zone != nullptr && !zone->Serialize(file)) return false;
    }

    std::fprintf(stderr, " objs:%d", static_cast<int>(marraySectors.GetSize()));
    // Slots are walked in id order, and null gaps and other kinds write nothing. A sector whose
    // type bits differed between save and load would shift everything read after it.
    for (int32_t id = 0; id < marraySectors.GetSize(); ++id) {
        VLSector* sector = marraySectors[id];
        if (sector != nullptr && (sector->meType & kSavedSectors) != 0 && !sector->Serialize(file)) return false;
    }

    // Saving does not write this block, and streams newer than version 3 go straight on to the
    // points.
    if (loading && file.GetStreamVersion() <= kOlderBlockVersion && !SkipOlderBlock(file)) return false;

    auto count = static_cast<uint32_t>(marrayStaticRepulsivePoints.GetSize());
    if (file.Serialize(&count, 4) < 0) return KXGeoRecord::ReportFailure(file, kSource, __LINE__);
    if (loading) {
        // The two arrays run in parallel, one layer for each point, so they are cleared and filled
        // together.
        marrayStaticRepulsivePoints.Destroy();
        marrayStaticRepulsivePointLayers.Destroy();
        // Points made to read into take no id of their own.
        const uint32_t counter = VLRepulsivePoint::GetCounter();
        for (uint32_t i = 0; i < count; ++i) {
            VLRepulsivePoint point;
            point.Serialize(file);
            uint16_t layer = 0;
            if (file.Serialize(&layer, 2) < 0) {
                // The counter is put back on this way out as well. Both arrays keep the points
                // read so far: a failure at i = 2 leaves two entries in each.
                VLRepulsivePoint::SetCounter(counter);
                return KXGeoRecord::ReportFailure(file, kSource, __LINE__);
            }
            marrayStaticRepulsivePoints.InsertLast(point);
            marrayStaticRepulsivePointLayers.InsertLast(layer);
        }
        VLRepulsivePoint::SetCounter(counter);
    } else {
        for (uint32_t i = 0; i < count; ++i) {
            marrayStaticRepulsivePoints[static_cast<int32_t>(i)].Serialize(file);
            uint16_t layer = marrayStaticRepulsivePointLayers[static_cast<int32_t>(i)];
            if (file.Serialize(&layer, 2) < 0) return KXGeoRecord::ReportFailure(file, kSource, __LINE__);
        }
    }
    std::fprintf(stderr, " points:%u\n", static_cast<unsigned>(count));
    return true;
}
