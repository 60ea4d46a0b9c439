// An ambush point: a place of the mission's tactical map where a soldier lies in wait. A soldier
// standing in the point's area may take it. The AI keeps the mission's ambush points in its
// level-wide table, read from the mission's "BUSH" records.
#pragma once

#include <cstdint>

#include "orrinvale/pathfinding/VLPositionInterface.h"
#include "zozorev/geometry/KXGeoBoundingBox2D.h"
#include "zozorev/geometry/KXGeoVector3D.h"

class KXFile;

class VLAmbushPoint {
public:
    // The source this class's reports name.
    static constexpr const char* kSource = "orrinvale/VLline";

    virtual ~VLAmbushPoint() = default;

    // Reads a "BUSH" record: i16 x, i16 y, the u16 id of the motion area under it (0xFFFF: the
    // grid's default motion area) and the u16 layer; then sets the area. Answers the bytes read. A
    // truncated record or a sector id the level does not have is a fatal report.
    uint32_t InitializeFromMissionStream(KXFile& file);
    // Reads the older record, whose sector is in the saved sector-pointer form (0xFFFF: none).
    uint32_t InitializeFromOldLevelFile(KXFile& file);

    // The area: the position less and plus (100, 57.357643).
    void SetArea();

    VLposition mPosition;
    // The spot's eye point (its 3-D point raised by 32) and its place in the AI's table; the AI
    // sets both at level start.
    KXGeoVector3D mEyePoint;
    KXGeoBoundingBox2D mboxArea;
    uint16_t muwIndex = 0;

private:
    // Either record: the sector as an id (0xFFFF the default motion area) or in the pointer form.
    uint32_t Read(KXFile& file, const char* record, bool idForm);
};
