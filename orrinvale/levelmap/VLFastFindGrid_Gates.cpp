// The gates of the level: the gate table, linked pairwise when the level is finished, and the
// default motion area on which doors and jump zones may open.
#include "orrinvale/levelmap/VLFastFindGrid.h"
#include "orrinvale/levelmap/VLGate.h"
#include "orrinvale/levelmap/VLSectorMotionArea.h"

VLSectorMotionArea* VLFastFindGrid::CreateDefaultMotionArea() {
    mpDefaultMotionArea = new VLSectorMotionArea();
    AddSector(mpDefaultMotionArea, 0, false);
    return mpDefaultMotionArea;
}

void VLFastFindGrid::LinkGates() {
    const int32_t count = marrayGates.GetSize();
    for (int32_t i = 0; i < count; ++i)
        for (int32_t j = i + 1; j < count; ++j) marrayGates[i]->Link(marrayGates[j]);
}
