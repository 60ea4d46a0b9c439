// A mission's beam-me data read from its mission file: the slot count of its "SCOT" chunk and the
// actions its slots ask for; out-of-date chunks; files that cannot be read.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "orrinvale/campaign/VLProfileManager.h"
#include "tests/support/FatalReport.h"
#include "tests/support/ReportLog.h"
#include "tests/support/ServiceDoubles.h"
#include "tools/chunk/ChunkWriter.h"
#include "tools/levelmap/MissionFrameWriter.h"
#include "zozorev/core/KXFile.h"
#include "zozorev/core/Toolbox.h"

namespace {

using levelrecords::BeamMe;
using Actions = std::vector<VLaction>;

// Expected for an old "BOYZ" as well as for an old "SCOT"; both tests compare the whole list of
// messages, so a second warning for the same mission would fail them.
const char* const kOutOfDate = "Warning: A mission in the missions list is not up to date.";
const char* const kCannotOpen = "STRENGSTENS UNTERSAGT : Unable to open mission file !";

// A slot asking for the skills at these flag indices (0 climb, 1 jump, 2 lockpick, 3 bow, 4 tall
// piers carry, 5 tie, 6 hit, 7 lever, 8 eat, 9 search).
BeamMe Slot(std::initializer_list<int> skills, const std::string& script = "") {
    BeamMe slot;
    slot.x = 100;
    slot.y = 200;
    // An index is both the place in the flags and the key to the action: Slot({0, 3}) sets flags 0
    // and 3, which the first case below expects as actions 21 and 1.
    for (const int skill : skills) slot.flags[skill] = 1;
    slot.script = script;
    // The place and the character only fill the record; the tests check the slot count and the
    // actions alone.
    slot.requiredCharacter = 3;
    return slot;
}

// Writes small mission files with real chunk framing, has the manager import them, and checks what
// lands in the mission profile. Paths are relative, so the files go to the working directory.
class ProfileBeamMeTest : public testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories("Data/Levels");
        mMission.mstrMissionName = "Test";
    }
    void TearDown() override {
        // The chunk state and the manager's instance are static and outlive a test; without both
        // resets, chunks left open by a broken file would carry over into the next one.
        Toolbox::ResetChunks();
        VLProfileManager::ResetInstance();
    }

    // "Data/Levels/Test.vlm": "DUTY" 2 holding what `content` writes.
    static void WriteMission(const std::function<void(ChunkWriter&)>& content, const std::string& path = "Data/Levels/Test.vlm") {
        // The file object lives only in this function, so nothing here still holds the path when
        // the manager opens it.
        KXFile file(path, KXFile::ModeWrite);
        ChunkWriter out(file);
        out.Begin("DUTY", 2);
        content(out);
        out.End();
        // A failed ASSERT leaves only this helper: the test is marked as failed but goes on to its
        // import.
        ASSERT_TRUE(out.Finish()) << out.GetError();
    }
    // An actor chunk "BOYZ" of that version holding the chunks `content` writes.
    static void Actors(ChunkWriter& out, uint32_t version, uint16_t count, const std::function<void(ChunkWriter&)>& content) {
        out.Begin("BOYZ", version);
        // Written as given and not worked out from `content`; the callers pass the number of
        // chunks they put inside, such as 3 for "OILE", the slots and "TOTO".
        out.Put(count);
        content(out);
        out.End();
    }
    // A chunk the import has no use for. Its four bytes of payload must be stepped over by chunk
    // size, or the chunk after it would be read from the wrong place.
    static void OtherChunk(ChunkWriter& out, const char* tag) {
        out.Begin(tag, 1);
        out.Put(uint32_t{0xDEADBEEF});
        out.End();
    }

    VLProfileManager mManager;
    VLMissionProfile mMission;
};

// Actions come out slot by slot and, within a slot, in flag order. The third case lists its skills
// from 9 down to 0 and still expects 21 first and 23 last. Repeats stay: two lockpick slots give
// 28 twice. The script case proves that a text of varying length is passed over, since the next
// slot's 23 would otherwise be lost.
TEST_F(ProfileBeamMeTest, SlotsGiveTheirCountAndTheActionsOfTheirSkillFlags) {
    struct Case {
        const char* mpName;
        std::vector<BeamMe> mvecSlots;
        Actions mActions;
    };
    const Case cases[] = {
        {"climb and bow", {Slot({0, 3})}, {VLaction(21), VLaction(1)}},
        {"two lockpicks", {Slot({2}), Slot({2})}, {VLaction(28), VLaction(28)}},
        {"every skill in order", {Slot({9, 8, 7, 6, 5, 4, 3, 2, 1, 0})},
         {VLaction(21), VLaction(22), VLaction(28), VLaction(1), VLaction(25), VLaction(27), VLaction(2), VLaction(9),
          VLaction(13), VLaction(23)}},
        {"a script name, then the next slot", {Slot({6}, "Sentry"), Slot({9})}, {VLaction(2), VLaction(23)}},
        {"no skill", {Slot({}), Slot({}), Slot({})}, {}},
    };
    for (const Case& beamMe : cases) {
        // Each case writes over the same Test.vlm. Unrelated chunks stand before and after the
        // actors, and before and after the slots inside them.
        WriteMission([&](ChunkWriter& out) {
            OtherChunk(out, "FOOT");
            Actors(out, 3, 3, [&](ChunkWriter& actors) {
                OtherChunk(actors, "OILE");
                levelrecords::PutBeamMeChunk(actors, beamMe.mvecSlots);
                OtherChunk(actors, "TOTO");
            });
            OtherChunk(out, "CAVE");
        });
        // A fresh profile for each case, so that no count or action of the case before can mix in.
        VLMissionProfile mission;
        mission.mstrMissionName = "Test";
        mManager.ImportBeamMes(&mission);
        EXPECT_EQ(beamMe.mvecSlots.size(), mission.muwBeamMeSlots) << beamMe.mpName;
        EXPECT_EQ(beamMe.mActions, mission.mvecRequiredActions) << beamMe.mpName;
        // Every chunk opened during the walk must have been closed again, the skipped ones
        // included.
        EXPECT_EQ(0u, Toolbox::ChunkDepth()) << beamMe.mpName;
    }
}

TEST_F(ProfileBeamMeTest, AnOutOfDateActorChunkGivesFiveSlotsAndTheRestIsWalked) {
    WriteMission([](ChunkWriter& out) {
        // The good actor chunk comes first: its action 21 must survive, while its count of 1 gives
        // way to the 5 set by the version 2 chunk after it.
        Actors(out, 3, 1, [](ChunkWriter& actors) { levelrecords::PutBeamMeChunk(actors, {Slot({0})}); });
        Actors(out, 2, 0, [](ChunkWriter&) {});
        OtherChunk(out, "CAVE");
    });
    zrtest::ReportLog reports;
    mManager.ImportBeamMes(&mMission);
    EXPECT_EQ(5, mMission.muwBeamMeSlots);
    EXPECT_EQ((Actions{VLaction(21)}), mMission.mvecRequiredActions);
    EXPECT_EQ((std::vector<std::string>{kOutOfDate}), reports.Messages());
    // Asserted, not expected, because the lines below index the first report.
    ASSERT_EQ(1u, reports.mvecReports.size());
    EXPECT_FALSE(reports.mvecReports[0].mbFatal);
    EXPECT_EQ("VLProfileManager", reports.mvecReports[0].mstrFile);
}

TEST_F(ProfileBeamMeTest, AnOutOfDateSlotChunkGivesFiveSlotsAndTheLastSlotChunkCounts) {
    WriteMission([](ChunkWriter& out) {
        Actors(out, 3, 2, [](ChunkWriter& actors) {
            actors.Begin("SCOT", 3);
            // The 7 is bait: a result of 5 shows that the count of an old slot chunk is not used.
            actors.Put(uint16_t{7});
            actors.End();
            OtherChunk(actors, "BORG");
        });
    });
    zrtest::ReportLog reports;
    mManager.ImportBeamMes(&mMission);
    EXPECT_EQ(5, mMission.muwBeamMeSlots);
    EXPECT_EQ((std::vector<std::string>{kOutOfDate}), reports.Messages());

    // Two good actor chunks with 1 and 2 slots: the count is replaced, giving 2 and not 3, but the
    // action 22 from the first chunk is kept.
    WriteMission([](ChunkWriter& out) {
        Actors(out, 3, 1, [](ChunkWriter& actors) { levelrecords::PutBeamMeChunk(actors, {Slot({1})}); });
        Actors(out, 3, 1, [](ChunkWriter& actors) { levelrecords::PutBeamMeChunk(actors, {Slot({}), Slot({})}); });
    });
    VLMissionProfile mission;
    mission.mstrMissionName = "Test";
    mManager.ImportBeamMes(&mission);
    EXPECT_EQ(2, mission.muwBeamMeSlots);
    EXPECT_EQ((Actions{VLaction(22)}), mission.mvecRequiredActions);
}

TEST_F(ProfileBeamMeTest, AMissionFileThatCannotBeOpenedIsReportedAndChangesNothing) {
    zrtest::ReportLog reports;
    mMission.mstrMissionName = "Nowhere";
    mManager.ImportBeamMes(&mMission);
    EXPECT_EQ(0, mMission.muwBeamMeSlots);
    EXPECT_TRUE(mMission.mvecRequiredActions.empty());
    // A name from the tables is joined to the levels folder only as a bare file name.
    WriteMission([](ChunkWriter& out) {
        Actors(out, 3, 1, [](ChunkWriter& actors) { levelrecords::PutBeamMeChunk(actors, {Slot({0})}); });
    }, "Outside.vlm");
    // Joined as it stands, this name would lead from Data/Levels to the Outside.vlm just written,
    // a valid mission with one slot. A count still at 0 shows that the file was not reached.
    mMission.mstrMissionName = "../../Outside";
    mManager.ImportBeamMes(&mMission);
    EXPECT_EQ(0, mMission.muwBeamMeSlots);
    // The first two messages belong to "Nowhere", the last to "../../Outside", which is turned
    // down without a report of a missing file.
    EXPECT_EQ((std::vector<std::string>{"Unable to find the file 'Data/Levels/Nowhere.vlm'", kCannotOpen, kCannotOpen}),
              reports.Messages());
    for (const zrtest::Report& report : reports.mvecReports) EXPECT_FALSE(report.mbFatal);
}

TEST_F(ProfileBeamMeTest, TheMissionFileIsLookedForInTheOptionsLevelsFolder) {
    zrtest::GlobalOptionsDouble options;
    options.mstrLevelsPath = "Elsewhere";
    zrtest::Installed<VLGlobalOptionsInterface> installed{&options};
    // SetUp makes only Data/Levels, so the folder named by the options has to be created here.
    std::filesystem::create_directories("Elsewhere");
    WriteMission([](ChunkWriter& out) {
        Actors(out, 3, 1, [](ChunkWriter& actors) { levelrecords::PutBeamMeChunk(actors, {Slot({5})}); });
    }, "Elsewhere/Test.vlm");
    mManager.ImportBeamMes(&mMission);
    EXPECT_EQ(1, mMission.muwBeamMeSlots);
    EXPECT_EQ((Actions{VLaction(27)}), mMission.mvecRequiredActions);
}

TEST_F(ProfileBeamMeTest, ABrokenMissionFileIsFatal) {
    // Not "DUTY" 2 at the start.
    {
        // Written by hand because WriteMission fixes the version at 2. The block ends the file
        // object before the import opens the path.
        KXFile file("Data/Levels/Test.vlm", KXFile::ModeWrite);
        ChunkWriter out(file);
        out.Begin("DUTY", 3);
        out.End();
        ASSERT_TRUE(out.Finish());
    }
    EXPECT_FATAL_REPORT(mManager.ImportBeamMes(&mMission), "Chunk version 3 does not match 2 in chunk DUTY");
    // More slots than the chunk holds.
    WriteMission([](ChunkWriter& out) {
        Actors(out, 3, 1, [](ChunkWriter& actors) {
            actors.Begin("SCOT", 4);
            // Nine slots are announced, but only four bytes follow.
            actors.Put(uint16_t{9});
            actors.Put(uint32_t{0});
            actors.End();
        });
    });
    EXPECT_FATAL_REPORT(mManager.ImportBeamMes(&mMission), "STRENGSTENS UNTERSAGT : Chunk SCOT holds no room for its 9 slots");
    // A script name running past its slot chunk.
    WriteMission([](ChunkWriter& out) {
        Actors(out, 3, 1, [](ChunkWriter& actors) {
            actors.Begin("SCOT", 4);
            actors.Put(uint16_t{1});
            const uint8_t bytes[22 + 10] = {};
            actors.PutBytes(bytes, sizeof bytes);
            actors.Put(uint8_t{1});
            // The script's length: 400 bytes are claimed where a single byte is left in the chunk.
            // The 32 zero bytes before it fill the fixed part of the slot, so that reading gets
            // this far.
            actors.Put(uint16_t{400});
            actors.Put(uint8_t{0});
            actors.End();
        });
    });
    EXPECT_FATAL_REPORT(mManager.ImportBeamMes(&mMission), "STRENGSTENS UNTERSAGT : Chunk SCOT cut short in a mission file");
}

}  // namespace
