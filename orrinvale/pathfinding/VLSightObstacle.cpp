#include "orrinvale/pathfinding/VLSightObstacle.h"

#include <algorithm>

#include "orrinvale/levelmap/VLFastFindGrid.h"
#include "orrinvale/levelmap/VLRecordReader.h"
#include "orrinvale/levelmap/VLSectorMaterial.h"
#include "orrinvale/levelmap/VLSectorPlane.h"
#include "zozorev/core/KXArray.h"
#include "zozorev/core/KXError.h"

namespace {

constexpr char kSource[] = "orrinvale/VLsightobstacle";

// A bottom height below 0.1 is the ground.
constexpr float kGroundTolerance = 0.1f;

// Sets or clears kind bits.
void SetBits(uint32_t& type, uint32_t bits, bool set) { type = set ? type | bits : type & ~bits; }

}  // namespace

uint32_t gulTotalNumberOfSightObstacles = 0;

VLElementActorNPC* VLSightObstacle::mpLastViewerGround = nullptr;
float VLSightObstacle::mfLastViewRadiusGround = 0.0f;
uint32_t VLSightObstacle::mulTimeViewedGround = 0;

VLSightObstacle::VLSightObstacle() : VLSightObstacle(VLsightObstacleTypeSolid | VLsightObstacleTypeStopsSight) {}

VLSightObstacle::VLSightObstacle(VLsightObstacleType type)
    : meType(type), mulNumber(gulTotalNumberOfSightObstacles++) {}

uint32_t VLSightObstacle::InitializeFromProtoStream(KXFile& file, const KXArray<VLSectorMaterial*>& materials) {
    VLRecordReader reader(file, kSource, "sight obstacle");
    const uint16_t count = reader.Read<uint16_t>();
    if (count < 3)
        KXError(true, kSource, __LINE__, "Sight obstacle with %u corners (3 at least)", static_cast<unsigned>(count));

    // The corners, noting the lowest and highest drawn y (y - top height).
    float lowest = 0.0f;
    float highest = 0.0f;
    for (uint16_t i = 0; i < count; ++i) {
        VLObstaclePoint corner;
        corner.x = reader.Read<float>();
        corner.y = reader.Read<float>();
        corner.fBottom = reader.Read<float>();
        corner.fTop = reader.Read<float>();
        if (corner.fBottom < kGroundTolerance) corner.fBottom = 0.0f;
        if (corner.fBottom != 0.0f) mbOnGround = false;
        mlistPoints.InsertLast(corner);
        mpolygonGround.AddLast(KXGeoPoint2D(corner.x, corner.y));
        const float drawnY = corner.y - corner.fTop;
        if (i == 0 || drawnY < lowest) lowest = drawnY;
        if (i == 0 || drawnY > highest) highest = drawnY;
    }
    KXGeoVector3D boxMinimum, boxMaximum;
    for (float* value : {&boxMinimum.x, &boxMinimum.y, &boxMinimum.z, &boxMaximum.x, &boxMaximum.y, &boxMaximum.z})
        *value = reader.Read<float>();
    const bool hasFloor = reader.Read<bool>();
    if (hasFloor) {
        meType |= VLsightObstacleTypeFloor;
        musMotionArea = reader.Read<uint16_t>();
        musLayer = reader.Read<uint16_t>();
    } else {
        musMotionArea = 0xFFFF;
        musLayer = 0xFFFF;
    }
    SetBits(meType, VLsightObstacleTypeStopsSight, reader.Read<bool>());
    const bool solid = reader.Read<bool>();
    SetBits(meType, VLsightObstacleTypeSolid, solid);
    const bool walkableTop = reader.Read<bool>();
    if (solid) SetBits(meType, VLsightObstacleTypeWalkableTop, walkableTop);
    if (reader.Read<bool>()) meType |= VLsightObstacleTypeViewFieldFloor;
    mulMaterial = reader.Read<uint8_t>();
    const uint16_t materialCount = reader.Read<uint16_t>();
    std::vector<uint16_t> indices(materialCount);
    for (uint16_t& index : indices) index = reader.Read<uint16_t>();

    // The planes through P1, P2, P0, turned over when the top one faces down.
    mpolygonGround.UpdateSpeciesOfPolygon();
    auto atHeight = [this](int32_t i, bool top) {
        const VLObstaclePoint& corner = mlistPoints[i];
        return KXGeoPoint3D(corner.x, corner.y, top ? corner.fTop : corner.fBottom);
    };
    mplaneTop.SetPoints(atHeight(1, true), atHeight(2, true), atHeight(0, true));
    mplaneTop.InitializeAll();
    mplaneBottom.SetPoints(atHeight(1, false), atHeight(2, false), atHeight(0, false));
    mplaneBottom.InitializeAll();
    if (mplaneTop.GetNormal().z < 0.0f) {
        mplaneTop.SetPoints(atHeight(1, true), atHeight(0, true), atHeight(2, true));
        mplaneTop.InitializeAll();
        mplaneBottom.SetPoints(atHeight(1, false), atHeight(0, false), atHeight(2, false));
        mplaneBottom.InitializeAll();
    }

    mbox3D.SetTopLeftFront(boxMinimum);
    mbox3D.SetBottomRightBack(boxMaximum);
    mboxGround.Expand(KXGeoPoint2D(boxMinimum.x, boxMinimum.y));
    mboxGround.Expand(KXGeoPoint2D(boxMaximum.x, boxMaximum.y));
    mboxScreen.Set(KXGeoPoint2D(boxMinimum.x, lowest), KXGeoPoint2D(boxMaximum.x, highest));

    // The material sectors lying on the obstacle; on a raised floor they are places where actors
    // walk, registered with their lines on the floor's layer.
    VLFastFindGrid* grid = VLFastFindGrid::mpFastFindGrid;
    for (const uint16_t index : indices) {
        if (index >= materials.GetSize())
            KXError(true, kSource, __LINE__,
                    "HALT ! STEHENBLEIBEN ! : Trying to associate non-existing material with sight obstacle !");
        VLSectorMaterial* material = materials[index];
        mlistMaterials.InsertLast(material);
        if (grid != nullptr && musLayer != 0xFFFF) {
            grid->AddSector(material, musLayer, true);
            grid->AddSectorLines(material, musLayer, true);
        }
    }
    return reader.GetBytesRead();
}

VLSectorPlane* VLSightObstacle::CreateSectorPlane() {
    auto* plane = new VLSectorPlane(this);
    const int32_t count = mlistPoints.GetSize();
    for (int32_t i = 0; i < count; ++i) {
        const VLObstaclePoint& corner = mlistPoints[i];
        plane->AddLast(KXGeoPoint2D(corner.x, corner.y - corner.fTop));
    }
    plane->UpdateSpeciesOfPolygon();
    plane->mbox = mboxScreen;
    return plane;
}
