// Fuzzes a save game loaded into a running mission as the game loads one: the input is a
// proto-level file and a mission file, each after its u32 length (fuzz/MissionWorld.h), then a
// mission save (fuzz/MissionSave.h) read in place into the world freshly loaded from the two files
// and a campaign over empty tables, through the read that puts the mission back when the save is
// refused. A save read whole is fine; a refused one must leave the mission exactly as it was (the
// state written again is the state kept before the read, byte for byte), and a fatal report of a
// reader must come back as a refusal: anything else aborts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz/FuzzInput.h"
#include "fuzz/MissionSave.h"
#include "fuzz/MissionWorld.h"
#include "orrinvale/campaign/VLSaveSnapshot.h"

namespace {

constexpr uint32_t kMissionId = 0x3141;

void Read(KXFile& file) {
    fuzzinput::LoadMissionWorld(file, [](VLEngine& engine, KXFile& save) {
        VLCampaign campaign(VLCampaign::EmptyTables{});
        fuzzinput::InstalledBlockGame game;
        const auto header = [](KXFile& in) {
            VLSaveGame::Header read(kMissionId);
            return VLSaveGame::SerializeHeader(in, read);
        };
        const auto parts = [&](KXFile& in) { return fuzzinput::TransferMissionParts(in, campaign, engine); };
        const auto whole = [&](KXFile& kept) { return header(kept) && parts(kept); };
        VLSaveSnapshot before;
        const auto outcome = VLSaveSnapshot::ReadInPlace(save, before, header, parts, whole);
        if (outcome == VLSaveSnapshot::ReadOutcome::kHalfRead) std::abort();
        if (outcome == VLSaveSnapshot::ReadOutcome::kRefused) {
            VLSaveSnapshot after;
            if (!after.Write(whole) || after.GetBytes() != before.GetBytes()) std::abort();
        }
    });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzinput::ReadInput(data, size, Read);
    return 0;
}
