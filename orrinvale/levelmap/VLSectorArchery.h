// An archery zone: a polygon of the mission's tactical map in which archers stand, with the path
// they walk and the shooting points on it where they stop to shoot. Archery zones live in the
// AI's level-wide table, not in the grid; the soldiers assigned to a zone count themselves in.
#pragma once

#include <cstdint>

#include "orrinvale/levelmap/VLPointArchery.h"
#include "orrinvale/levelmap/VLSector.h"
#include "zozorev/core/KXArrayAutoDelete.h"

class VLSectorMotionArea;
struct VLposition;

class VLSectorArchery : public VLSector {
public:
    // The source this class's reports name.
    static constexpr const char* kSource = "orrinvale/VLsector";

    // Kind 0x800; no points, no shooting point, no archer.
    VLSectorArchery() : VLSector(VLsectorTypeArchery) {}

    using VLSector::InitializeFromProtoStream;
    // Reads a zone of the mission's "NLIP" chunk: the u16 id of the motion area holding it
    // (0xFFFF: the grid's default motion area), an ignored u16, the polygon's sector record (not
    // clamped), a u16 point count and the path's points in order, noting the first and last
    // shooting points and their count. Answers the bytes read. A truncated record, a sector id
    // the level does not have or that is no motion area, and a shooting point at either end of
    // the path are fatal reports.
    uint32_t InitializeFromMissionStream(KXFile& file);
    // The tag "VLSectorArchery", the number of archers (u16), then each point's holder. A failed
    // transfer is reported ("Serialize failed reason is %s") and answers false.
    bool Serialize(KXFile& file) override;
    // Whether the position lies on the layer of the zone's motion area and inside the polygon.
    bool IsInside(const VLposition& position) const;

    // The path, owned, in order.
    KXArrayAutoDelete<VLPointArchery*> marrayPoints;
    // The motion area the zone lies in (not owned).
    VLSectorMotionArea* mpArea = nullptr;
    uint16_t muwFirstShootingPoint = 0xFFFF;
    uint16_t muwLastShootingPoint = 0;
    uint16_t muwShootingPoints = 0;
    // The soldiers assigned to the zone.
    uint16_t muwArchers = 0;
};
