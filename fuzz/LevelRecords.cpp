// Fuzzes the readers of the level map's records: a sector record, an elevation line record and a
// sight obstacle record, read one after the other from the input as a level loader reads them,
// into a grid of 4 x 4 cells and two layers that holds two material sectors and two sight
// obstacles. Each object read is registered and the grid is finished. A record that cannot be
// read ends in a fatal report, which the frame catches; what was read must agree with the bytes
// it took.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "fuzz/FuzzInput.h"
#include "orrinvale/levelmap/VLElevationLine.h"
#include "orrinvale/levelmap/VLFastFindGrid.h"
#include "orrinvale/levelmap/VLSectorMaterial.h"
#include "orrinvale/levelmap/VLSectorPlane.h"
#include "orrinvale/pathfinding/VLSightObstacle.h"

namespace {

void Read(KXFile& file) {
    VLSector::ResetCounter();
    VLSightObstacle::ResetCounter();
    VLFastFindGrid grid;
    grid.SizeMap(4, 4);
    grid.SetLayerCount(2);
    for (int i = 0; i < 2; ++i) {
        auto* material = new VLSectorMaterial();
        for (const KXGeoPoint2D corner : {KXGeoPoint2D(10, 10), KXGeoPoint2D(90, 10), KXGeoPoint2D(90, 90)}) {
            material->AddLast(corner);
            material->mbox.Expand(corner);
        }
        grid.GetMaterials().InsertLast(material);
    }
    VLSightObstacle first, second;
    KXArray<VLSightObstacle*> obstacles;
    obstacles.InsertLast(&first);
    obstacles.InsertLast(&second);

    auto sector = std::make_unique<VLSector>(VLsectorTypeMotion | VLsectorTypeWalkable);
    if (sector->InitializeFromProtoStream(file, true) != 4 * sector->Size() + 4) std::abort();
    VLSector* area = sector.release();
    grid.AddSector(area, 0, true);
    grid.AddSectorLines(area, 0, true);
    grid.AddSectorPoints(area, 0, true);

    auto line = std::make_unique<VLElevationLine>();
    if (line->InitializeFromProtoStream(file, obstacles) != 12) std::abort();
    grid.AddLine(line.release(), 1, true);

    auto obstacle = std::make_unique<VLSightObstacle>();
    const uint32_t start = file.Tell();
    if (obstacle->InitializeFromProtoStream(file, grid.GetMaterials()) != file.Tell() - start) std::abort();
    if (obstacle->mlistPoints.GetSize() < 3) std::abort();
    VLSightObstacle* raised = obstacle.release();
    grid.AddObstacle(raised, 0, true);
    raised->mpSectorPlane = raised->CreateSectorPlane();
    grid.AddSector(raised->mpSectorPlane, 0, true);
    grid.Finalize();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzinput::ReadInput(data, size, Read);
    return 0;
}
