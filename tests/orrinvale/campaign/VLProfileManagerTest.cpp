// The design-table manager's own services: mission record pointers in save streams, forced
// missions, the phase flags side by side, and the manager over a folder without its tables.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "orrinvale/campaign/VLProfileManager.h"
#include "tests/support/FatalReport.h"
#include "tests/support/ReportLog.h"
#include "zozorev/core/KXFile.h"

namespace {

// Fills a manager by hand with three mission records, so most of these tests need no design tables
// on disk. The pointer tests go through a small scratch file and set the four raw bytes of a saved
// place against the record the manager makes of them. The other tests work on the manager's public
// arrays and warning list, or compare what it reports. The shared instance is reset after each
// test, while the fixture's own manager still exists.
class ProfileManagerTest : public testing::Test {
protected:
    void SetUp() override {
        // Three records make 0 to 2 the valid places, so 3 is the first one beyond the table.
        for (int i = 0; i < 3; ++i) mManager.marrayMissions.InsertLast(new VLMissionProfile());
    }
    void TearDown() override { VLProfileManager::ResetInstance(); }

    // Reads the place back as a bare integer, so the stored number itself is checked and not the
    // manager's own reading of it. The inner block ends the writing file's life before the same
    // name is opened for reading.
    int32_t SaveAndReadPlace(VLMissionProfile* mission) {
        {
            KXFile file("pointer.sav", KXFile::ModeWrite);
            EXPECT_TRUE(mManager.SerializeProfilePointer(file, mission));
        }
        KXFile file("pointer.sav", KXFile::ModeRead);
        int32_t place = 0;
        file.Serialize(&place, 4);
        return place;
    }
    // The opposite way: a raw place is written and the manager turns it into a pointer. The
    // pointer is passed by reference, so the caller also sees whether a refused load left it
    // alone.
    bool Load(int32_t place, VLMissionProfile*& mission) {
        {
            KXFile file("pointer.sav", KXFile::ModeWrite);
            file.Serialize(&place, 4);
        }
        KXFile file("pointer.sav", KXFile::ModeRead);
        return mManager.SerializeProfilePointer(file, mission);
    }

    VLProfileManager mManager;
};

TEST_F(ProfileManagerTest, MissionPointersAreSavedAsTheirPlaces) {
    EXPECT_EQ(-1, SaveAndReadPlace(nullptr));
    EXPECT_EQ(0, SaveAndReadPlace(mManager.marrayMissions[0]));
    EXPECT_EQ(2, SaveAndReadPlace(mManager.marrayMissions[2]));
    // A record that is not in the table has no place and gives the same -1 as null. The cast gives
    // the null a mission record's type, which a bare nullptr does not carry.
    VLMissionProfile other;
    EXPECT_EQ(-1, mManager.GetProfileIndex(&other));
    EXPECT_EQ(-1, mManager.GetProfileIndex(static_cast<const VLMissionProfile*>(nullptr)));

    // Starts from a real record, so the -1 must actively write null and not just leave the pointer
    // as it was.
    VLMissionProfile* mission = mManager.marrayMissions[1];
    EXPECT_TRUE(Load(-1, mission));
    EXPECT_EQ(nullptr, mission);
    EXPECT_TRUE(Load(2, mission));
    EXPECT_EQ(mManager.marrayMissions[2], mission);
}

TEST_F(ProfileManagerTest, AMissionPlaceBeyondTheTableIsReportedAndFailsTheLoad) {
    VLMissionProfile* mission = mManager.marrayMissions[1];
    zrtest::ReportLog reports;
    EXPECT_FALSE(Load(3, mission));
    // -1 stands for null, so -2 is the first place refused at the lower end.
    EXPECT_FALSE(Load(-2, mission));
    EXPECT_EQ(mManager.marrayMissions[1], mission);
    EXPECT_EQ((std::vector<std::string>{"The saved mission profile 3 is not in its table of 3",
                                        "The saved mission profile -2 is not in its table of 3"}),
              reports.Messages());
    // A stream that ends.
    std::ofstream("pointer.sav", std::ios::binary) << "ab";
    // Two bytes are fewer than the four of a place, so the read fails before there is a place to
    // look up, and the pointer keeps its record again.
    KXFile file("pointer.sav", KXFile::ModeRead);
    EXPECT_FALSE(mManager.SerializeProfilePointer(file, mission));
    EXPECT_EQ(mManager.marrayMissions[1], mission);
}

TEST_F(ProfileManagerTest, AForcedMissionIsAppendedAndTheBonusMissionLeadsToPhaseEleven) {
    zrtest::ReportLog reports;
    VLMissionProfile* outro = mManager.AddForcedMission("Elmswold", "ElmswoldOutro", "ElmswoldOutro");
    VLMissionProfile* other = mManager.AddForcedMission("Thornbury", "Market", "Market");
    // Three records from SetUp and two forced ones, which take places 3 and 4 in the order of the
    // calls.
    ASSERT_EQ(5, mManager.marrayMissions.GetSize());
    EXPECT_EQ(outro, mManager.marrayMissions[3]);
    EXPECT_EQ(other, mManager.marrayMissions[4]);
    EXPECT_EQ("Elmswold", outro->mstrLevelName);
    EXPECT_EQ("ElmswoldOutro", outro->mstrMissionName);
    EXPECT_EQ("ElmswoldOutro", outro->mstrThirdName);
    // The outro leads to 11 whether it is won or lost; the ordinary forced mission below keeps 0
    // for both.
    EXPECT_EQ(11, outro->mcAresOnWin);
    EXPECT_EQ(11, outro->mcAresOnLoss);
    EXPECT_EQ(0, outro->mcAresWhenAged);
    EXPECT_EQ(0, other->mcAresOnWin);
    EXPECT_EQ(0, other->mcAresOnLoss);
    EXPECT_EQ(VLMissionProfile::TypeNone, other->meType);
    EXPECT_EQ(VLMissionProfile::LocationNone, other->meLocation);
    EXPECT_EQ(0, other->muwBeamMeSlots);
    EXPECT_EQ((std::vector<std::string>{"ACHTUNG : Adding a forced mission profile !",
                                        "ACHTUNG : Adding a forced mission profile !"}),
              reports.Messages());
    // The report is a notice only: the record is added all the same.
    EXPECT_FALSE(reports.mvecReports[0].mbFatal);
}

TEST_F(ProfileManagerTest, ThePhaseFlagsLieSideBySide) {
    VLMissionProfile mission;
    mission.mbPhaseRestriction = true;
    mission.mabAllowedInPhase[0] = true;
    mission.mabAllowedInPhase[9] = true;
    mission.mbObligatory = true;
    // The entry for a phase is at phase + 1, so expected[0] belongs to phase -1 and expected[12]
    // to phase 11. Phases 0 and 9 are the array's own flags; -1 and 10 answer with the two single
    // flags set above. Phases 11 and -2 read false.
    const bool expected[] = {true, true, false, false, false, false, false, false, false, false, true, true, false};
    for (int32_t phase = -1; phase <= 11; ++phase) EXPECT_EQ(expected[phase + 1], mission.GetPhaseFlag(phase)) << phase;
    EXPECT_FALSE(mission.GetPhaseFlag(-2));
}

TEST_F(ProfileManagerTest, AFolderWithoutCacheOrTablesIsAFatalReportNamingTheFirstTable) {
    // The folder exists but is empty, so the report concerns the missing table and not a missing
    // folder.
    std::filesystem::create_directories("Empty");
    EXPECT_FATAL_REPORT(VLProfileManager manager("Empty"),
                        "The design table \"Empty/Hand To Hand Weapon.csv\" cannot be read: Csv file not found");
}

TEST_F(ProfileManagerTest, ClearEmptiesTheTablesAndTheWarnings) {
    // A second table is filled besides the missions of SetUp, to show that Clear does not stop at
    // one.
    mManager.marrayCharacters.InsertLast(new VLCharacterProfile());
    // The text is formatted as printf would do it and kept with its line end.
    mManager.AddWarning("%s %d\n", "count", 3);
    EXPECT_EQ((std::vector<std::string>{"count 3\n"}), mManager.mvecWarnings);
    mManager.Clear();
    EXPECT_EQ(0, mManager.marrayCharacters.GetSize());
    EXPECT_EQ(0, mManager.marrayMissions.GetSize());
    EXPECT_TRUE(mManager.mvecWarnings.empty());
}

}  // namespace
