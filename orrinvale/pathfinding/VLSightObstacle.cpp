/*
 * Builds, moves, draws and saves upright prisms, and remembers the view radius last worked out
 * against them. The corners come first, from a level record or from a shield holder's position,
 * and both planes are computed from them, so the corners must be in place before SetPlanes runs.
 * Translate then shifts the finished planes and boxes along with the corners instead of rebuilding
 * them. The radius caches, one per obstacle and a static one for the ground, are matched by viewer
 * and by the frame number reached through the grid's engine.
 */
#include "orrinvale/pathfinding/VLSightObstacle.h"

#include <algorithm>

#include "orrinvale/levelmap/VLDebugDrawing.h"
#include "orrinvale/levelmap/VLFastFindGrid.h"
#include "orrinvale/levelmap/VLLevelMapEngine.h"
#include "orrinvale/levelmap/VLRecordReader.h"
#include "orrinvale/levelmap/VLSectorMaterial.h"
#include "orrinvale/levelmap/VLSectorPlane.h"
#include "zozorev/core/KXArray.h"
#include "zozorev/core/KXError.h"
#include "zozorev/core/KXFile.h"
#include "zozorev/geometry/KXGeoRecord.h"
#include "zozorev/geometry/KXGeoSegment2D.h"
#include "zozorev/geometry/KXGeoVector2D.h"
#include "zozorev/render/KXDrawManager.h"

namespace {

// A bottom height below 0.1 is the ground.
constexpr float kGroundTolerance = 0.1f;

// The shield's centre lies this far ahead of its holder.
constexpr float kShieldReach = 20.0f;

// Sets or clears kind bits.
void SetBits(uint32_t& type, uint32_t bits, bool set) { type = set ? type | bits : type & ~bits; }

// The engine's frame, 0 while no mission's engine runs the level.
uint32_t CurrentFrame() {
    const VLFastFindGrid* grid = VLFastFindGrid::mpFastFindGrid;
    const VLLevelMapEngine* engine = grid != nullptr ? grid->GetEngine() : nullptr;
    // With no engine both storing and reading see frame 0, so a cached radius then stays valid for
    // its viewer until it is replaced or reset.
    return engine != nullptr ? engine->GetFrameCounter() : 0;
}

// The corner's ground position at one of its heights.
KXGeoPoint3D At(const VLObstaclePoint& corner, bool top) {
    return KXGeoPoint3D(corner.x, corner.y, top ? corner.fTop : corner.fBottom);
}
// Where the corner at one of its heights is drawn on the map.
KXGeoPoint2D Drawn(const VLObstaclePoint& corner, bool top) {
    // Height is taken off y: a corner at y 100 with its top at 30 is drawn at y 70.
    return KXGeoPoint2D(corner.x, corner.y - (top ? corner.fTop : corner.fBottom));
}

}  // namespace

uint32_t gulTotalNumberOfSightObstacles = 0;

VLElementActorNPC* VLSightObstacle::mpLastViewerGround = nullptr;
float VLSightObstacle::mfLastViewRadiusGround = 0.0f;
uint32_t VLSightObstacle::mulTimeViewedGround = 0;

VLSightObstacle::VLSightObstacle() : VLSightObstacle(VLsightObstacleTypeSolid | VLsightObstacleTypeStopsSight) {}

// The default constructor delegates here, so each obstacle takes exactly one number. Numbers are
// not given back when an obstacle goes.
VLSightObstacle::VLSightObstacle(VLsightObstacleType type)
    : meType(type), mulNumber(gulTotalNumberOfSightObstacles++) {}

// Meant for a fresh obstacle: corners and materials are appended, and mbOnGround is only ever
// cleared here. The reads must keep the record's order, as nothing in the stream marks the fields.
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
        // The record holds the bottom height before the top one, the reverse of the struct's
        // order.
        corner.fBottom = reader.Read<float>();
        corner.fTop = reader.Read<float>();
        // A bottom of 0.05, or a negative one, becomes exactly 0, which the next test relies on. A
        // single corner with a raised bottom takes the whole obstacle off the ground.
        if (corner.fBottom < kGroundTolerance) corner.fBottom = 0.0f;
        if (corner.fBottom != 0.0f) mbOnGround = false;
        mlistPoints.InsertLast(corner);
        mpolygonGround.AddLast(KXGeoPoint2D(corner.x, corner.y));
        const float drawnY = corner.y - corner.fTop;
        // The first corner seeds both extremes; otherwise the initial 0 would win as the lowest
        // whenever all drawn y are positive.
        if (i == 0 || drawnY < lowest) lowest = drawnY;
        if (i == 0 || drawnY > highest) highest = drawnY;
    }
    KXGeoVector3D boxMinimum, boxMaximum;
    for (float* value : {&boxMinimum.x, &boxMinimum.y, &boxMinimum.z, &boxMaximum.x, &boxMaximum.y, &boxMaximum.z})
        *value = reader.Read<float>();
    const bool hasFloor = reader.Read<bool>();
    // The motion area and layer are in the record only when the flag is set, so reading them
    // without it would shift all later fields.
    if (hasFloor) {
        meType |= VLsightObstacleTypeFloor;
        musMotionArea = reader.Read<uint16_t>();
        musLayer = reader.Read<uint16_t>();
    } else {
        musMotionArea = 0xFFFF;
        musLayer = 0xFFFF;
    }
    // The bit is cleared as well as set, because the default constructor has already switched it
    // on.
    SetBits(meType, VLsightObstacleTypeStopsSight, reader.Read<bool>());
    const bool solid = reader.Read<bool>();
    SetBits(meType, VLsightObstacleTypeSolid, solid);
    const bool walkableTop = reader.Read<bool>();
    // The flag is read even for an obstacle that is not solid, to keep the stream in step, but is
    // then ignored.
    if (solid) SetBits(meType, VLsightObstacleTypeWalkableTop, walkableTop);
    if (reader.Read<bool>()) meType |= VLsightObstacleTypeViewFieldFloor;
    mulMaterial = reader.Read<uint8_t>();
    const uint16_t materialCount = reader.Read<uint16_t>();
    std::vector<uint16_t> indices(materialCount);
    for (uint16_t& index : indices) index = reader.Read<uint16_t>();

    // The planes through P1, P2, P0, turned over when the top one faces down.
    mpolygonGround.UpdateSpeciesOfPolygon();
    SetPlanes(1, 2, 0);
    // Exchanging two of the points reverses their order and so turns the normal. Both planes are
    // rebuilt, though only the top one is tested.
    if (mplaneTop.GetNormal().z < 0.0f) SetPlanes(1, 0, 2);

    mbox3D.SetTopLeftFront(boxMinimum);
    mbox3D.SetBottomRightBack(boxMaximum);
    mboxGround.Expand(KXGeoPoint2D(boxMinimum.x, boxMinimum.y));
    mboxGround.Expand(KXGeoPoint2D(boxMaximum.x, boxMaximum.y));
    // Only the top heights count for the y range here, whereas UpdateBox takes in the bottom
    // corners too.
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
        // Without a grid or a floor layer the material still stays in the obstacle's own list.
        if (grid != nullptr && musLayer != 0xFFFF) {
            grid->AddSector(material, musLayer, true);
            grid->AddSectorLines(material, musLayer, true);
        }
    }
    return reader.GetBytesRead();
}

void VLSightObstacle::SetPlanes(int32_t first, int32_t second, int32_t third) {
    // Both planes use the same three corners in the same order, so one call keeps them turned
    // alike. Further corners have no influence on either plane.
    for (const bool top : {true, false}) {
        KXGeoPlane3D& plane = top ? mplaneTop : mplaneBottom;
        plane.SetPoints(At(mlistPoints[first], top), At(mlistPoints[second], top), At(mlistPoints[third], top));
        plane.InitializeAll();
    }
}

// The result is only returned, not stored in mpSectorPlane. Its polygon is built from the corners
// as they are now, so a later Translate does not move it.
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

// To be called once on an obstacle without corners: a second call would append four more, which
// UpdateBox never rewrites.
void VLSightObstacle::InitializeBox() {
    for (const KXGeoPoint2D corner : {KXGeoPoint2D(0, 0), KXGeoPoint2D(0, 1), KXGeoPoint2D(1, 1), KXGeoPoint2D(1, 0)}) {
        mlistPoints.InsertLast(VLObstaclePoint{corner.x, corner.y, 1.0f, 0.0f});
        mpolygonGround.AddLast(corner);
    }
    mbOnGround = false;
    // This replaces the kind given at construction, so the stops-sight bit is dropped and IsOfType
    // fails for it.
    meType = VLsightObstacleTypeSolid | VLsightObstacleTypeCarried;
}

void VLSightObstacle::UpdateBox(const KXGeoPoint3D& holder, const KXGeoVector2D& facing, const KXGeoVector3D& size) {
    KXGeoVector2D ahead = facing.GetNormalized(1.0f);
    // The perpendicular is taken before y is shortened, since the two directions are at right
    // angles only on the unscaled ground. Facing (1, 0), holder (100, 50) and size (10, 4, 30)
    // give centre (120, 50), with corner 0 at x 118 and y 50 - 5 * MapYScale.
    KXGeoVector2D across(-ahead.y, ahead.x);
    ahead.y *= MapYScale;
    across.y *= MapYScale;
    const KXGeoPoint2D centre = KXGeoPoint2D(holder.x, holder.y) + ahead * kShieldReach;
    // These two boxes start afresh on each call, or they would keep covering the places the shield
    // has left.
    mbox3D = KXGeoBoundingBox3D();
    mboxScreen.Reset();
    const KXGeoVector2D halfAcross = across * (size.x / 2.0f);
    const KXGeoVector2D halfAhead = ahead * (size.y / 2.0f);
    // The corners go round the rectangle, so neighbours in the list share an edge, as Display
    // expects.
    const KXGeoPoint2D corners[4] = {centre - halfAcross - halfAhead, centre - halfAcross + halfAhead,
                                     centre + halfAcross + halfAhead, centre + halfAcross - halfAhead};
    for (int32_t i = 0; i < 4; ++i) {
        const VLObstaclePoint corner{corners[i].x, corners[i].y, holder.z + size.z, holder.z};
        // After InitializeBox the four corners are overwritten in place; appending serves an
        // obstacle that has fewer.
        if (i < mlistPoints.GetSize()) {
            mlistPoints[i] = corner;
            mpolygonGround.Set(corners[i], static_cast<uint32_t>(i));
        } else {
            mlistPoints.InsertLast(corner);
            mpolygonGround.AddLast(corners[i]);
        }
        mbox3D.Expand(At(corner, true));
        mbox3D.Expand(At(corner, false));
        mboxScreen.Expand(Drawn(corner, true));
        mboxScreen.Expand(Drawn(corner, false));
    }
    mbOnGround = false;
    // SetPlanes reads mlistPoints, so it must follow the loop that places the corners.
    SetPlanes(0, 1, 2);
    mboxGround.Expand(KXGeoPoint2D(mbox3D.xmin, mbox3D.ymin));
    mboxGround.Expand(KXGeoPoint2D(mbox3D.xmax, mbox3D.ymax));
}

void VLSightObstacle::Translate(const KXGeoVector2D& v) { Translate(KXGeoVector3D(v, 0.0f)); }

void VLSightObstacle::Translate(const KXGeoVector3D& v) {
    for (int32_t i = 0; i < mlistPoints.GetSize(); ++i) {
        VLObstaclePoint& corner = mlistPoints[i];
        corner.x += v.x;
        corner.y += v.y;
        corner.fTop += v.z;
        corner.fBottom += v.z;
    }
    mplaneTop += v;
    mplaneBottom += v;
    mbox3D.xmin += v.x;
    mbox3D.xmax += v.x;
    mbox3D.ymin += v.y;
    mbox3D.ymax += v.y;
    mbox3D.zmin += v.z;
    mbox3D.zmax += v.z;
    mboxGround += KXGeoVector2D(v.x, v.y);
    // A height draws higher on the map.
    mboxScreen += KXGeoVector2D(v.x, v.y - v.z);
}

void VLSightObstacle::Display(KXDrawManager* drawManager, uint32_t surface, const KXGeoBoundingBox2D& view,
                              float zoom, uint16_t colour) const {
    const int32_t count = mlistPoints.GetSize();
    for (int32_t i = 0; i < count; ++i) {
        const VLObstaclePoint& corner = mlistPoints[i];
        // The first corner's predecessor is the last one, which closes the ring: four corners give
        // twelve edges.
        const VLObstaclePoint& previous = mlistPoints[i == 0 ? count - 1 : i - 1];
        const KXGeoSegment2D edges[3] = {KXGeoSegment2D(Drawn(corner, false), Drawn(corner, true)),
                                         KXGeoSegment2D(Drawn(previous, true), Drawn(corner, true)),
                                         KXGeoSegment2D(Drawn(previous, false), Drawn(corner, false))};
        for (const KXGeoSegment2D& edge : edges) {
            KXGeoPoint2D p, q;
            if (VLSegmentToScreen(edge, view, zoom, p, q)) drawManager->DrawLine(surface, p, q, colour);
        }
    }
}

bool VLSightObstacle::Serialize(KXFile& file) {
    const bool loading = file.IsLoading();
    for (int32_t i = 0; i < mlistPoints.GetSize(); ++i) {
        // The transfer works on a copy, written back only when loading, so a failed read leaves
        // this corner as it was. Corners loaded before it keep their new values.
        VLObstaclePoint corner = mlistPoints[i];
        if (!KXGeoRecord::SerializeFloats(file, {&corner.x, &corner.y, &corner.fTop, &corner.fBottom}, kSource,
                                          __LINE__))
            return false;
        // A corner without a footprint vertex still transfers a default one, so each corner takes
        // the same fields in the stream.
        const bool hasVertex = static_cast<uint32_t>(i) < mpolygonGround.Size();
        KXGeoPoint2D vertex = hasVertex ? mpolygonGround.Get(static_cast<uint32_t>(i)) : KXGeoPoint2D();
        if (!vertex.Serialize(file)) return false;
        if (loading) {
            mlistPoints[i] = corner;
            if (hasVertex)
                mpolygonGround.Set(vertex, static_cast<uint32_t>(i));
            else
                mpolygonGround.AddLast(vertex);
        }
    }
    if (!mplaneTop.Serialize(file) || !mplaneBottom.Serialize(file) || !mbox3D.Serialize(file) ||
        !mboxGround.Serialize(file) || !mboxScreen.Serialize(file))
        return false;
    bool onGround = mbOnGround;
    if (file.Serialize(&onGround, 4) < 0) return KXGeoRecord::ReportFailure(file, kSource, __LINE__);
    mbOnGround = onGround;
    return true;
}

// The stored radius is left alone: with the viewer cleared, no actual NPC matches it any more.
void VLSightObstacle::ResetLastViewed() {
    mpLastViewer = nullptr;
    mulTimeViewed = 0;
}

float VLSightObstacle::GetLastViewedRadius(const VLElementActorNPC* viewer) const {
    // A radius stored in frame 120 is answered to that viewer in frame 120 and becomes 0 in frame
    // 121. A caller cannot tell a stored radius of 0 from a missing one.
    return viewer == mpLastViewer && mulTimeViewed == CurrentFrame() ? mfLastViewRadius : 0.0f;
}

// There is a single slot, so a second viewer in the same frame displaces the first, which then
// reads 0.
void VLSightObstacle::SetLastViewedRadius(VLElementActorNPC* viewer, float radius) {
    mpLastViewer = viewer;
    mfLastViewRadius = radius;
    mulTimeViewed = CurrentFrame();
}

void VLSightObstacle::ResetLastViewedGround() {
    mpLastViewerGround = nullptr;
    mulTimeViewedGround = 0;
}

float VLSightObstacle::GetLastViewedRadiusGround(const VLElementActorNPC* viewer) {
    return viewer == mpLastViewerGround && mulTimeViewedGround == CurrentFrame() ? mfLastViewRadiusGround : 0.0f;
}

// The slot is static: a store by one NPC discards another's ground radius, whichever obstacles
// they were looking at.
void VLSightObstacle::SetLastViewedRadiusGround(VLElementActorNPC* viewer, float radius) {
    mpLastViewerGround = viewer;
    mfLastViewRadiusGround = radius;
    mulTimeViewedGround = CurrentFrame();
}
