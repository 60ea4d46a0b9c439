// Fuzzes the patrol paths of a mission file (chunk "RAIL", read by the hiking guide): the input is
// a proto-level file followed by a mission file (fuzz/LevelAndMission.h). The doorway waypoints
// are then moved into their houses and every path is walked and saved. A file the readers refuse
// ends in a fatal report, which the frame catches.
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzInput.h"
#include "fuzz/LevelAndMission.h"
#include "orrinvale/pathfinding/VLHikingGuide.h"
#include "orrinvale/pathfinding/VLPath.h"

namespace {

void Read(KXFile& file) {
    fuzzinput::ReadLevelAndMission(
        file, [](VLFastFindGrid&) {},
        [](VLFastFindGrid&, KXFile&) {
            VLHikingGuide* guide = VLHikingGuide::mpInstance;
            if (guide == nullptr) return;
            guide->BeamDoorWaypointsIntoHouses();
            for (int32_t p = 0; p < guide->GetPathCount(); ++p) {
                VLPath path;
                path.Init(static_cast<uint16_t>(p));
                for (int step = 0; step < 8; ++step) {
                    path.LookupNextWaypoint();
                    ++path;
                }
                path.InitializeHistoryEntriesOnPath();
            }
        });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzinput::ReadInput(data, size, Read);
    return 0;
}
