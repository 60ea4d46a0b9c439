// The seed corpus of the profiles file's fuzz target (fuzz/PlayerProfiles.cpp), written by the
// profile manager itself: sealed by their checksum record, and one as written before the record,
// whose changes the readers alone must refuse. Run with ZR_WRITE_CORPUS=1 to write the seeds again into
// fuzz/corpus/PlayerProfiles.
#include <gtest/gtest.h>

#include <filesystem>

#include "orrinvale/campaign/VLPlayerProfileManager.h"
#include "tests/support/CallLog.h"
#include "tests/support/SeedCorpus.h"
#include "tests/support/ServiceDoubles.h"
#include "zozorev/core/KXChecksum.h"

namespace {

TEST(PlayerProfilesCorpus, SeedsAreWhatTheManagerWrites) {
    std::filesystem::create_directories("Data/Configuration");
    std::filesystem::create_directories("Data/Savegame");
    zrtest::GlobalOptionsDouble options;
    zrtest::Installed<VLGlobalOptionsInterface> installed{&options};
    VLPlayerProfileManager& manager = VLPlayerProfileManager::mInstance;
    zrtest::SeedCorpus corpus("PlayerProfiles");
    manager.Reset();
    ASSERT_TRUE(manager.Load());
    std::filesystem::copy_file("Data/Savegame/Profiles", "default");
    VLPlayerProfile* bert = manager.AddProfile(L"Bert", VLPlayerProfile::Hard);
    bert->CreateSaveGame(L"Spring");
    bert->CreateSaveGame(L"Resume", "Continue");
    manager.SetActiveProfile(bert);
    ASSERT_TRUE(manager.Save());
    std::filesystem::copy_file("Data/Savegame/Profiles", "two");
    manager.Reset();
    VLActiveProfileInterface::ResetInstance();
    corpus.Check("default");
    corpus.Check("two");
    std::vector<char> unsealed = zrtest::ReadFileBytes("two");
    unsealed.resize(unsealed.size() - KXChecksum::kRecordSize);
    corpus.CheckBytes("two-unsealed", unsealed);
    corpus.ExpectNothingElse();
}

}  // namespace
