// A building: the inside of a house that actors can enter. It has no polygon of its own: it is a
// motion area on the grid's top layer, reached only through its building doors (door kinds 1 and
// 2, whose side B it is). Actors that go in are hidden from the map (their on-map flag, the
// element's active flag, is cleared) and listed as occupants; the doors ask whether it is full. A
// playable character inside sees the bodies lying there: the building shows its dead and
// unconscious uncarried occupants while a playable character is inside.
#pragma once

#include <cstdint>

#include "orrinvale/levelmap/VLSectorMotionArea.h"

class VLElement;
class VLFastFindGrid;

class VLSectorBuilding : public VLSectorMotionArea {
public:
    // The source this class's reports name.
    static constexpr const char* kSource = "orrinvale/VLsector";

    // Kind 0x2003 (building, walkable, motion); no occupant, capacity 0xFFFF.
    VLSectorBuilding()
        : VLSectorMotionArea(VLsectorTypeBuilding | VLsectorTypeWalkable | VLsectorTypeMotion) {}
    // Scripts no longer reach it.
    ~VLSectorBuilding() override;

    using VLSector::InitializeFromProtoStream;
    // Reads the building record of the level: a u16 door count and the doors, each read with this
    // building as side B and joined to the grid's gate table. Answers the bytes read. A truncated
    // record, or a door record naming what the level does not have, is a fatal report.
    virtual uint32_t InitializeFromProtoStream(KXFile& file, VLFastFindGrid* grid);
    // The stream tag "VLSectorBuilding", the occupant count (u16) and each occupant as an element
    // pointer (through the grid's engine). A failed transfer is reported ("Serialize failed reason
    // is %s") and answers false; a failed element pointer answers false.
    bool Serialize(KXFile& file) override;
    // Fills the door sector of every enabled door among the gates, of any gate kind.
    void DisplayDoors(KXDrawManager* drawManager, uint32_t surface, const KXGeoBoundingBox2D& view, float zoom,
                      uint16_t colour) override;

    // Puts a tenant inside at the start of the mission: listed, moved to the top layer in this
    // building, placed at side B's point of the first gate (move box there, the map position the
    // valid one) and hidden. A building without a gate has no place for it: reported, and the actor
    // stays where it is, outside.
    void InitOccupant(VLElement* actor);
    // An actor passes a door inwards: a playable character's carried body enters first; the actor
    // is listed (again, when it already is) and hidden; with a playable character inside, the dead
    // and unconscious uncarried humans inside show.
    void Enter(VLElement* actor);
    // An actor passes a door outwards: its first entry leaves the list and it shows; a playable
    // character's carried body leaves too; when no playable character is left inside, every
    // occupant shown is hidden again. An actor that is not inside is only shown.
    void Leave(VLElement* actor);
    // What living non-player humans are inside: 0 soldiers (count: how many), 1 civilians only, 2
    // none (count 0; count untouched when the building is empty).
    uint32_t GetKindOfOccupants(uint16_t& count) const;
    // A non-player human may not enter when the occupants fill the capacity.
    bool IsFull() const { return mlistOccupants.GetSize() >= musCapacity; }

    // No reader or operation changes it.
    uint16_t musCapacity = 0xFFFF;
    // In order of entry; not owned.
    KXList<VLElement*> mlistOccupants;
    // The house keeps arrows that archers may fetch; set from the mission's building data, not
    // saved.
    bool mbArrowReserve = false;

private:
    // Shows (true) or hides the element on the map.
    static void Show(VLElement* element, bool shown);
};
