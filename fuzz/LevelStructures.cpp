// Fuzzes the readers of the level map's passages and masks, read one after the other from the
// input as the level loader reads them: a lift record, a building record, a free door record, two
// jump zone records and a pair of jump lines with the pair's flag byte, and a mask record. The
// grid (4 x 4 cells, two layers) holds a walkable area on each layer (sector ids 0 and 1), the lift
// on layer 1 (id 2), the default motion area (id 3) and two sight obstacles on layer 0. Each
// object read is registered, the grid is finished and the point and mask queries run over it. A
// record that cannot be read ends in a fatal report, which the frame catches; every reader must
// answer the bytes it took.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "fuzz/FuzzInput.h"
#include "orrinvale/levelmap/VLDoor.h"
#include "orrinvale/levelmap/VLFastFindGrid.h"
#include "orrinvale/levelmap/VLGateJump.h"
#include "orrinvale/levelmap/VLLineJump.h"
#include "orrinvale/levelmap/VLMask.h"
#include "orrinvale/levelmap/VLRecordReader.h"
#include "orrinvale/levelmap/VLSectorBuilding.h"
#include "orrinvale/levelmap/VLSectorJump.h"
#include "orrinvale/levelmap/VLSectorLift.h"

namespace {

// A sector of the kind over the square, registered on the layer.
template <typename Sector>
Sector* AddSquare(VLFastFindGrid& grid, VLsectorType type, uint16_t layer, float x0, float y0, float x1, float y1) {
    auto* sector = new Sector();
    sector->meType = type;
    sector->musLayer = layer;
    for (const KXGeoPoint2D corner : {KXGeoPoint2D(x0, y0), KXGeoPoint2D(x1, y0), KXGeoPoint2D(x1, y1),
                                      KXGeoPoint2D(x0, y1)}) {
        sector->AddLast(corner);
        sector->mbox.Expand(corner);
    }
    grid.AddSector(sector, layer, true);
    return sector;
}

// Reads one record, which must answer the bytes it took.
template <typename ReadRecord>
void Check(KXFile& file, ReadRecord read) {
    const uint32_t start = file.Tell();
    if (read() != file.Tell() - start) std::abort();
}

void Read(KXFile& file) {
    VLSector::ResetCounter();
    VLSightObstacle::ResetCounter();
    VLFastFindGrid grid;
    grid.SizeMap(4, 4);
    grid.SetLayerCount(2);
    AddSquare<VLSectorMotionArea>(grid, 0x43, 0, 0, 0, 200, 200);
    AddSquare<VLSectorMotionArea>(grid, 0x43, 1, 0, 0, 120, 120);
    auto* lift = AddSquare<VLSectorLift>(grid, 0x243, 1, 130, 0, 200, 60);
    grid.CreateDefaultMotionArea();
    for (int i = 0; i < 2; ++i) {
        auto* obstacle = new VLSightObstacle();
        for (const KXGeoPoint2D corner : {KXGeoPoint2D(10, 10), KXGeoPoint2D(90, 10), KXGeoPoint2D(90, 90)}) {
            obstacle->mpolygonGround.AddLast(corner);
            obstacle->mboxGround.Expand(corner);
        }
        grid.AddObstacle(obstacle, 0, true);
    }

    Check(file, [&] { return lift->InitializeFromProtoStream(file, &grid); });

    auto building = std::make_unique<VLSectorBuilding>();
    Check(file, [&] { return building->InitializeFromProtoStream(file, &grid); });
    VLSectorBuilding* registered = building.release();
    grid.AddSector(registered, 1, true);
    grid.GetBuildings().InsertLast(registered);

    auto door = std::make_unique<VLDoor>();
    Check(file, [&] { return door->InitializeFromProtoStream(file, nullptr); });
    grid.GetGates().InsertLast(door.release());

    std::vector<std::unique_ptr<VLSectorJump>> zones;
    KXList<VLSectorJump*> readZones;
    for (int i = 0; i < 2; ++i) {
        zones.push_back(std::make_unique<VLSectorJump>());
        Check(file, [&] { return zones.back()->InitializeFromProtoStream(file); });
        readZones.InsertLast(zones.back().get());
    }
    std::unique_ptr<VLLineJump> lines[2];
    for (auto& line : lines) {
        line = std::make_unique<VLLineJump>();
        Check(file, [&] { return line->InitializeFromProtoStream(file, readZones); });
    }
    VLRecordReader flag(file, "fuzz", "jump pair");
    VLGateJump* gate = VLLineJump::Pair(lines[0].get(), lines[1].get(), flag.Read<bool>());
    grid.GetGates().InsertLast(gate);
    for (auto& line : lines) {
        const uint16_t layer = line->musLayer;
        grid.AddLine(line.release(), layer, true);
    }
    for (auto& zone : zones) {
        zone->InitializeJumpHeights();
        const uint16_t layer = zone->musLayer;
        grid.AddSector(zone.release(), layer, true);
    }

    auto mask = std::make_unique<VLMask>();
    Check(file, [&] { return mask->InitializeFromProtoStream(file, &grid); });
    VLMask* kept = mask.release();
    grid.AddMask(kept, 0, true);
    if ((kept->meType & VLmaskTypeProjectile) != 0) grid.AddMask(kept, grid.GetLayerCount(), false);
    grid.Finalize();

    for (const KXGeoPoint2D point : {KXGeoPoint2D(20, 20), KXGeoPoint2D(150, 30), KXGeoPoint2D(60, 110)}) {
        VLSector* sector = nullptr;
        uint16_t layer = 0;
        for (uint16_t l = 0; l < 2; ++l) grid.GetSector(point, KXGeoPoint2D(0, 0), l, sector);
        grid.GetSectorScreen(point, KXGeoPoint2D(0, 0), sector, layer);
        grid.GetSectorScreenHidden(point, KXGeoPoint2D(0, 0), sector, layer);
        grid.GetSectorScreenAccessible(point, sector, layer);
        KXListUnique<VLMask*> masks;
        grid.GetMasksAppliedToCharacter(masks, 0, KXGeoBoundingBox2D(point.x - 10, point.y - 10, point.x, point.y),
                                        point);
        grid.GetMasksAppliedToProjectile(masks, 2, KXGeoBoundingBox2D(point.x - 10, point.y - 10, point.x, point.y),
                                         KXGeoPoint3D(point.x, point.y, 1.0f), true);
        kept->IsAppliedToBox(KXGeoBoundingBox2D(point.x - 10, point.y - 10, point.x, point.y));
    }
    uint8_t row[256];
    uint32_t offset = 0;
    uint32_t count = 0;
    while (kept->DecodeRow(offset, row, sizeof row, count)) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzinput::ReadInput(data, size, Read);
    return 0;
}
