// Fuzzes a mission save read in place: the input is a proto-level file and a mission file, each
// after its u32 length (fuzz/MissionWorld.h), then a mission save: its header, the campaign at the
// mission's start and the campaign now (read into a campaign over empty tables) and the world with
// the game object's block, read into the world freshly loaded from the two files. A save the
// readers refuse answers false after a report; a fatal report is caught by the frame.
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzInput.h"
#include "fuzz/MissionSave.h"
#include "fuzz/MissionWorld.h"

namespace {

void Read(KXFile& file) {
    fuzzinput::LoadMissionWorld(file, [](VLEngine& engine, KXFile& save) {
        VLCampaign campaign(VLCampaign::EmptyTables{});
        fuzzinput::TransferMissionSave(save, 0, campaign, engine);
    });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzinput::ReadInput(data, size, Read);
    return 0;
}
