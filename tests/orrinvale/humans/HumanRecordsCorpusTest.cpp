// The seed corpus of the human records' fuzz target (fuzz/HumanRecords.cpp), written by the
// records themselves: a skills record, then a sword and a bow in their pointer forms. The test
// checks that the committed seeds are what the records write; run it with ZR_WRITE_CORPUS=1 to
// write them again into fuzz/corpus/HumanRecords.
#include <gtest/gtest.h>

#include "orrinvale/campaign/VLProfileManager.h"
#include "orrinvale/humans/VLBow.h"
#include "orrinvale/humans/VLHumanStatus.h"
#include "orrinvale/humans/VLSword.h"
#include "tests/support/SeedCorpus.h"
#include "zozorev/core/KXFile.h"

namespace {

TEST(HumanRecordsCorpus, SeedsAreWhatTheRecordsWrite) {
    VLProfileManager tables;
    for (int i = 0; i < 2; ++i) {
        tables.marrayHtHWeapons.InsertLast(new VLHtHWeaponProfile());
        tables.marrayBows.InsertLast(new VLBowProfile());
    }
    zrtest::SeedCorpus corpus("HumanRecords");
    const auto save = [](const char* name, VLHumanStatus& status, VLSword* sword, VLBow* bow) {
        KXFile file(name, KXFile::ModeWrite);
        EXPECT_TRUE(status.Serialize(file));
        EXPECT_TRUE(VLSword::SerializePointer(file, sword));
        EXPECT_TRUE(VLBow::SerializePointer(file, bow));
    };
    VLHumanStatus fresh;
    VLSword sword(1);
    VLBow bow(0);
    save("archer", fresh, &sword, &bow);
    VLHumanStatus veteran;
    veteran.AddExperience(VLHumanStatus::Fighting, 4321);
    veteran.AddExperience(VLHumanStatus::Shooting, 99);
    VLSword bare;
    save("swordsman", veteran, &bare, nullptr);
    save("unarmed", fresh, nullptr, nullptr);
    corpus.Check("archer");
    corpus.Check("swordsman");
    corpus.Check("unarmed");
    corpus.ExpectNothingElse();
    VLProfileManager::ResetInstance();
}

}  // namespace
