// The passage sector of a door. Its active flag, which patches switch, is the only state of it
// that a save game keeps.
#pragma once

#include "orrinvale/levelmap/VLSector.h"

class VLDoor;

class VLSectorDoor : public VLSector {
public:
    // Kind 0x1040; the door (not owned).
    explicit VLSectorDoor(VLDoor* owner = nullptr)
        : VLSector(VLsectorTypeDoor | VLsectorTypeLayerGeometry), mpOwner(owner) {}

    // The stream tag "VLSectorDoor", then the active flag as a bool. A failed transfer is reported
    // ("Serialize failed reason is %s") and answers false.
    bool Serialize(KXFile& file) override;

    VLDoor* mpOwner;
};
