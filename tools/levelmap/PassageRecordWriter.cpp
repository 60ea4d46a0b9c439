/*
 * Writes doors and the records around them, each as a plain run of fields in reading order. Lifts
 * and buildings first pass their doors through DoorsFit, then PutDoors writes the count and hands
 * each door to PutDoor. This split matters: the size tests must be over before the first byte goes
 * out, so that a refused record leaves nothing behind.
 */
#include "tools/levelmap/PassageRecordWriter.h"

#include "tools/DataWriter.h"

namespace levelrecords {

namespace {

bool PutRights(DataWriter& out, const DoorRights& rights) {
    return out.Put(rights.lockedPC) && out.Put(rights.unlockable) && out.Put(rights.lockedVillains) &&
           out.Put(rights.lockedCivilians);
}

// Refuses more than 65535 doors, or a door sector of more than 65535 vertices.
bool DoorsFit(DataWriter& out, const std::vector<Door>& doors) {
    if (doors.size() > 0xFFFF) return out.Fail("more than 65535 doors");
    for (const Door& door : doors)
        if (door.sector.vertices.size() > 0xFFFF) return out.Fail("a door sector of more than 65535 vertices");
    return true;
}

// A u16 count of doors and the doors.
bool PutDoors(DataWriter& out, const std::vector<Door>& doors) {
    // The cast relies on DoorsFit having run; 65536 doors would otherwise be written as a count of
    // 0.
    if (!out.Put(static_cast<uint16_t>(doors.size()))) return false;
    for (const Door& door : doors)
        if (!PutDoor(out, door)) return false;
    return true;
}

}  // namespace

bool PutDoor(DataWriter& out, const Door& door) {
    // Repeated here because PutDoor can also be called directly, without DoorsFit.
    if (door.sector.vertices.size() > 0xFFFF) return out.Fail("a door sector of more than 65535 vertices");
    // The fields are the same for every kind of door, so even values that a kind does not use must
    // be written to keep the next door in place.
    return out.Put(door.kind) && out.Put(door.enabled) && PutRights(out, door.rights) &&
           PutRights(out, door.alternate) && PutSector(out, door.sector) && PutVertex(out, door.sideA) &&
           out.Put(door.sectorA) && out.Put(door.layerA) && PutVertex(out, door.middle) &&
           PutVertex(out, door.sideB) && out.Put(door.sectorB) && out.Put(door.layerB);
}

bool PutLift(DataWriter& out, const Lift& lift) {
    if (lift.associated.vertices.size() > 0xFFFF) return out.Fail("more than 65535 vertices");
    // The doors come after the kind and the sector, yet are tested now, while nothing is written.
    if (!DoorsFit(out, lift.doors)) return false;
    return out.Put(lift.kind) && PutSector(out, lift.associated) && PutDoors(out, lift.doors) &&
           out.Put(lift.facing);
}

bool PutBuilding(DataWriter& out, const Building& building) {
    return DoorsFit(out, building.doors) && PutDoors(out, building.doors);
}

bool PutJumpZone(DataWriter& out, const JumpZone& zone) {
    return PutSector(out, zone.sector) && out.Put(zone.target) && out.Put(zone.layer) && out.Put(zone.restrictDrops);
}

bool PutJumpLine(DataWriter& out, const JumpLine& line) {
    return PutVertex(out, line.start) && out.Put(line.startHeight) && PutVertex(out, line.end) &&
           out.Put(line.endHeight) && out.Put(line.zone);
}

}  // namespace levelrecords
