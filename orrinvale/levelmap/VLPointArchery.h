// A point of an archery zone's path: a waypoint of the archers' walk, or a shooting point where
// an archer stops to shoot. The zone owns its points in path order; an archer holds the shooting
// point it uses.
#pragma once

#include <cstdint>

#include "zozorev/geometry/KXGeoPoint2D.h"

class KXFile;
class VLElement;
class VLSector;

class VLPointArchery : public KXGeoPoint2D {
public:
    // The source this class's reports name.
    static constexpr const char* kSource = "orrinvale/VLline";

    virtual ~VLPointArchery() = default;

    // Reads an 11-byte point of an archery zone record: u16 x, u16 y, the u16 id of the motion
    // area under it (0xFFFF: the grid's default motion area), an unused u16, the shooting bool and
    // the u16 value; the layer is the area's. Answers the bytes read. A truncated record or a
    // sector id the level does not have is a fatal report.
    uint32_t InitializeFromMissionStream(KXFile& file);
    // The holder as an element pointer (its creation id). False after a report when the transfer
    // fails.
    bool Serialize(KXFile& file);

    uint16_t muwLayer = 0;
    VLSector* mpSector = nullptr;
    bool mbShootingPoint = false;
    uint16_t muwValue = 0;
    // The archer using the point, null when it is free (not owned).
    VLElement* mpHolder = nullptr;
};
