// A script point: a named place of a mission that the mission script addresses by handle, and the
// anchor of the static repulsive points a script places.
#pragma once

#include "orrinvale/levelmap/VLObjectScript.h"
#include "orrinvale/levelmap/VLPoint.h"

class VLSector;

class VLPointScript : public VLPoint, public VLObjectScript {
public:
    // At (0, 0), kind 0x40, script kind 0 (point) without a script; layer 0 and no sector until
    // read or assigned.
    VLPointScript() : VLPoint(VLpointTypeScript), VLObjectScript(kPoint) {}

    // Reads one script point of the mission's "GULP" chunk: i16 x, i16 y, the u16 id of the motion
    // area under it (0xFFFF: the grid's default motion area) and the u16 layer; the point has no
    // script. Answers the bytes read. A truncated record, a sector id the level does not have or a
    // layer beyond its planes is a fatal report.
    uint32_t InitializeFromMissionStream(KXFile& file);

    // The layer on which the point lies and the motion area under it (not owned).
    uint16_t musLayer = 0;
    VLSector* mpSector = nullptr;
};
