// The seed corpus of the gang member records' fuzz target (fuzz/PCRecords.cpp), written by the
// records themselves. The test checks that the committed seeds are what the records write; run it
// with ZR_WRITE_CORPUS=1 to write them again into fuzz/corpus/PCRecords.
#include <gtest/gtest.h>

#include "orrinvale/campaign/VLPCDescription.h"
#include "orrinvale/campaign/VLProfileManager.h"
#include "tests/support/SeedCorpus.h"
#include "zozorev/core/KXFile.h"

namespace {

TEST(PCRecordsCorpus, SeedsAreWhatTheRecordsWrite) {
    VLProfileManager tables;
    for (int i = 0; i < 3; ++i) tables.marrayCharacters.InsertLast(new VLCharacterProfile());
    zrtest::SeedCorpus corpus("PCRecords");
    const auto save = [](const char* name, VLPCDescription& description) {
        KXFile file(name, KXFile::ModeWrite);
        EXPECT_TRUE(description.Serialize(file));
    };
    VLPCDescription loaded;
    save("empty", loaded);
    VLPCDescription veteran;
    veteran.mpProfile = tables.marrayCharacters[2];
    veteran.mbInLevel = true;
    veteran.mStatus.mwLifePoints = 37;
    veteran.mStatus.mbInComa = true;
    veteran.mStatus.mwLastCampSlot = 4;
    veteran.mStatus.mstrName = L"Wat Tiler";
    veteran.mStatus.AddExperience(VLHumanStatus::Fighting, 1234);
    for (uint32_t action : {1u, 4u, 5u, 11u, 12u, 13u, 16u, 17u, 19u}) {
        veteran.mStatus.SetAmmoAmount(VLaction(action), static_cast<uint16_t>(action * 3));
    }
    save("veteran", veteran);
    corpus.Check("empty");
    corpus.Check("veteran");
    corpus.ExpectNothingElse();
    VLProfileManager::ResetInstance();
}

}  // namespace
