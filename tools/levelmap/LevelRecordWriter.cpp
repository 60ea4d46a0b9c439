/*
 * Writes level map records field by field through a DataWriter, with the larger records built from
 * the vertex writers. The order of the Put calls is the byte layout, so moving one changes the
 * format. Every writer stops at the first failed write and returns false; bytes already put are
 * not taken back here. Size limits are therefore tested before the first byte of a sector or sight
 * obstacle goes out.
 */
#include "tools/levelmap/LevelRecordWriter.h"

#include <algorithm>

#include "tools/DataWriter.h"
#include "tools/levelmap/RecordCounts.h"

namespace levelrecords {

namespace {

}  // namespace

bool PutVertex(DataWriter& out, const Vertex& vertex) { return out.Put(vertex.x) && out.Put(vertex.y); }

bool PutVertices(DataWriter& out, const std::vector<Vertex>& vertices) {
    if (!PutCount16(out, vertices.size())) return false;
    for (const Vertex& vertex : vertices)
        if (!PutVertex(out, vertex)) return false;
    return true;
}

bool PutSector(DataWriter& out, const Sector& sector) {
    // PutVertices has its own count to write, but only after the flags byte, so the limit is
    // tested here first. A triangle takes 1 + 2 + 12 + 1 = 16 bytes.
    if (sector.vertices.size() > 0xFFFF) return out.Fail("more than 65535 vertices");
    return out.Put(sector.flags) && PutVertices(out, sector.vertices) && out.Put(sector.end);
}

bool PutElevationLine(DataWriter& out, const ElevationLine& line) {
    return PutVertex(out, line.start) && PutVertex(out, line.end) && out.Put(line.areaA) && out.Put(line.areaB);
}

// Without corners the box keeps its old values. Call this again after changing corners, since
// PutSightObstacle writes the stored box as it is.
void SightObstacle::FitBox() {
    if (corners.empty()) return;
    const Corner& first = corners.front();
    // Starts from a real corner instead of zero: for x values 10, 20 and 15 the range is 10 to 20,
    // where a start at 0 would give 0 to 20.
    boxMinimum[0] = boxMaximum[0] = first.x;
    boxMinimum[1] = boxMaximum[1] = first.y;
    boxMinimum[2] = first.bottom;
    boxMaximum[2] = first.top;
    for (const Corner& corner : corners) {
        boxMinimum[0] = std::min(boxMinimum[0], corner.x);
        boxMaximum[0] = std::max(boxMaximum[0], corner.x);
        boxMinimum[1] = std::min(boxMinimum[1], corner.y);
        boxMaximum[1] = std::max(boxMaximum[1], corner.y);
        boxMinimum[2] = std::min(boxMinimum[2], corner.bottom);
        boxMaximum[2] = std::max(boxMaximum[2], corner.top);
    }
}

bool PutSightObstacle(DataWriter& out, const SightObstacle& obstacle) {
    if (obstacle.corners.size() < 3 || obstacle.corners.size() > 0xFFFF)
        return out.Fail("a sight obstacle needs 3 to 65535 corners");
    if (obstacle.materials.size() > 0xFFFF) return out.Fail("more than 65535 materials on a sight obstacle");
    if (!PutCount16(out, obstacle.corners.size())) return false;
    for (const SightObstacle::Corner& corner : obstacle.corners)
        if (!out.Put(corner.x) || !out.Put(corner.y) || !out.Put(corner.bottom) || !out.Put(corner.top)) return false;
    for (const float value : obstacle.boxMinimum)
        if (!out.Put(value)) return false;
    for (const float value : obstacle.boxMaximum)
        if (!out.Put(value)) return false;
    if (!out.Put(obstacle.hasFloor)) return false;
    // The two floor fields are present only when the flag just written is true, so the record's
    // length depends on it. Their values are dropped for an obstacle without a floor.
    if (obstacle.hasFloor && (!out.Put(obstacle.motionArea) || !out.Put(obstacle.layer))) return false;
    if (!out.Put(obstacle.stopsSight) || !out.Put(obstacle.solid) || !out.Put(obstacle.walkableTop) ||
        !out.Put(obstacle.viewFieldFloor) || !out.Put(obstacle.material))
        return false;
    if (!PutCount16(out, obstacle.materials.size())) return false;
    for (const uint16_t index : obstacle.materials)
        if (!out.Put(index)) return false;
    return true;
}

}  // namespace levelrecords
