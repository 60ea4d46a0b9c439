// Writers of the level map's records, for the level generator and the tests: the sector record
// (the form in which every level stream stores a polygon), the elevation line record and the sight
// obstacle record. Each writes the bytes that its game reader reads (VLSector, VLElevationLine and
// VLSightObstacle::InitializeFromProtoStream), through any DataWriter, so that a chunk writer puts
// them inside its chunks.
//
// A record that no reader takes (too many vertices, too few corners) is refused before anything
// of it is written (DataWriter::Fail, false). Indices into the level's tables are the level
// generator's to check.
#pragma once

#include <cstdint>
#include <vector>

class DataWriter;

namespace levelrecords {

// A vertex in whole map units, as the records store them.
struct Vertex {
    int16_t x = 0;
    int16_t y = 0;
};
// x, then y.
bool PutVertex(DataWriter& out, const Vertex& vertex);
// A u16 count, then the vertices: 4 n + 2 bytes. A record of more than 65535 vertices is refused
// by its writer before anything of it is written.
bool PutVertices(DataWriter& out, const std::vector<Vertex>& vertices);

// A sector record: u8 flags, u16 vertex count, the vertices, u8 end byte. The reader ignores both
// bytes. 4 n + 4 bytes; at most 65535 vertices.
struct Sector {
    std::vector<Vertex> vertices;
    uint8_t flags = 0;
    uint8_t end = 0;
};
bool PutSector(DataWriter& out, const Sector& sector);

// An elevation line between two floor areas, each an index into the level's sight obstacles in
// reading order, kNone for none. 12 bytes.
struct ElevationLine {
    static constexpr uint16_t kNone = 0xFFFF;

    Vertex start;
    Vertex end;
    uint16_t areaA = kNone;
    uint16_t areaB = kNone;
};
bool PutElevationLine(DataWriter& out, const ElevationLine& line);

// A sight obstacle: at least 3 corners with their bottom and top heights, the 3-D box, the floor
// (motion-area sector id and layer) of a raised floor, the kind flags, the top's material and the
// indices of the material sectors lying on it.
struct SightObstacle {
    struct Corner {
        float x = 0.0f;
        float y = 0.0f;
        float bottom = 0.0f;
        float top = 0.0f;
    };

    std::vector<Corner> corners;
    float boxMinimum[3] = {0.0f, 0.0f, 0.0f};  // x, y, z
    float boxMaximum[3] = {0.0f, 0.0f, 0.0f};
    bool hasFloor = false;
    uint16_t motionArea = 0;  // with a floor only
    uint16_t layer = 0;       // with a floor only
    bool stopsSight = true;
    bool solid = true;
    bool walkableTop = false;
    bool viewFieldFloor = false;
    uint8_t material = 0;
    std::vector<uint16_t> materials;

    // The box of the corners: x and y over their positions, z from the lowest bottom to the highest
    // top.
    void FitBox();
};
// Refuses an obstacle of fewer than 3 or more than 65535 corners.
bool PutSightObstacle(DataWriter& out, const SightObstacle& obstacle);

}  // namespace levelrecords
