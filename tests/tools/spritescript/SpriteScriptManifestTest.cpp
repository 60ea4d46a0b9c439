// The sprite-script writer's text form: descriptions written against a bank's frame names, loaded
// back through the game's sprite-script cache, and the mistakes it refuses.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/orrinvale/mapview/SpriteScriptFixture.h"
#include "tools/spritebank/FrameNameTable.h"
#include "tools/spritebank/SpriteBankWriter.h"
#include "tools/spritescript/SpriteScriptManifest.h"

namespace {

// Turns small text descriptions into .vls sprite scripts against a bank's index and names files,
// then loads them back with Load and compares the rows. A frame name in the text becomes a bank id
// through the names file, so the bank must be on disk before a build; SpriteScriptFixture supplies
// one, and two tests write another over it. In a loaded profile, mpAnimationTable leads from an
// animation's number to its first row in mpRows, and a directional animation has one row for each
// of 16 facings. The remaining checks cover refused descriptions and the exit codes of the command
// line.
class SpriteScriptManifestTest : public SpriteScriptFixture {
protected:
    // The stream is a temporary, so the text is flushed and closed before the caller goes on to
    // read it.
    static void WriteText(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

    // Builds the description into "Data/Characters/<name>.vls"; false with the reason.
    static bool Build(const std::string& name, const std::string& text, std::string& error) {
        WriteText(name + ".txt", text);
        return SpriteScriptManifest::Build(name + ".txt", VLFrameHolder::kIndexPath, kNamesPath,
                                           "Data/Characters/" + name + ".vls", error);
    }

    // Copies the ids out of the game's own array type so that they can be compared with a
    // std::vector in one EXPECT_EQ.
    static std::vector<uint32_t> BankIds(const VLSpriteScript& row) {
        std::vector<uint32_t> ids;
        for (int32_t i = 0; i < row.marrBankID.GetSize(); ++i) ids.push_back(row.marrBankID[i]);
        return ids;
    }
};

TEST_F(SpriteScriptManifestTest, ADescriptionLoadsBackThroughTheGame) {
    std::string error;
    // A facing line starts a list of frames that holds until the next one: the frames before any
    // facing line serve facings 0 to 3, those of facing 4 serve 4 to 11, and those of facing 12
    // serve 12 to 15. A profile name with a space in it is quoted.
    ASSERT_TRUE(Build("outlaw", R"(# an outlaw
profile Outlaw offset -12 -38
anim 1 directional done 1 point 4 -20
  frame walk-0 wait 2 distance 3
  frame walk-1 distance -4 offset 1 -2 sound 17
  frame walk-0
facing 4
  frame walk-1
  frame walk-1
facing 12
  frame walk-0 wait 0
  frame walk-1
anim 0
  frame walk-0 wait 6
profile "Blip 00"
anim 0
  frame purse
)",
                      error))
        << error;
    const VLSpriteInfo outlaw = Load(kCharacter, "outlaw", "Outlaw");
    // The largest frame named: walk-1 is 12 wide, walk-0 10 high.
    EXPECT_EQ(outlaw.mMaxSize, KXGeoVector2D(12, 10));
    EXPECT_EQ(outlaw.mOffset, KXGeoVector2D(-12, -38));
    // The directional animation is 16 rows from row 0, each naming the animation; the next
    // animation follows them.
    ASSERT_EQ(outlaw.mpRows->GetSize(), 17);
    // The table is indexed by the animation's number, not by its place in the text: animation 1 is
    // written first and starts at row 0, animation 0 starts after its 16 rows.
    EXPECT_EQ(outlaw.mpAnimationTable[1], 0);
    EXPECT_EQ(outlaw.mpAnimationTable[0], 16);
    const std::vector<uint32_t> facing0 = {0, 1, 0}, facing4 = {1, 1}, facing12 = {0, 1};
    for (int32_t facing = 0; facing < 16; ++facing) {
        SCOPED_TRACE(facing);
        const VLSpriteScript& row = (*outlaw.mpRows)[facing];
        EXPECT_EQ(BankIds(row), facing < 4 ? facing0 : facing < 12 ? facing4 : facing12);
        EXPECT_EQ(row.muwActionDone, 1);
        EXPECT_EQ(row.mPoint, KXGeoPoint2D(4, -20));
    }
    const VLSpriteScript& first = (*outlaw.mpRows)[0];
    EXPECT_EQ(first.marrWaitTime[0], 2);
    // A distance of -4 is stored as 4 while the total keeps the sign: 3 - 4 + 0 is -1.
    EXPECT_EQ(first.marrDistance[1], 4);
    EXPECT_EQ(first.mwTotalDistance, -1);
    EXPECT_EQ(first.marrOffset[1], KXGeoVector2D(1, -2));
    EXPECT_EQ(first.marrSoundID[1], 17);
    EXPECT_EQ((*outlaw.mpRows)[1].marrWaitTime[1], 1) << "wait 1 unless given";
    // A wait of 0 that is given stays 0 and does not fall back to the default of 1.
    EXPECT_EQ((*outlaw.mpRows)[12].marrWaitTime[0], 0);
    EXPECT_EQ((*outlaw.mpRows)[16].marrWaitTime[0], 6);

    // The second profile of the same file has rows and a largest size of its own, so its only
    // animation is at row 0 again.
    const VLSpriteInfo blip = Load(kCharacter, "outlaw", "Blip 00");
    EXPECT_EQ(blip.mMaxSize, KXGeoVector2D(6, 6));
    EXPECT_EQ(BankIds((*blip.mpRows)[0]), std::vector<uint32_t>{3});
}

TEST_F(SpriteScriptManifestTest, ARangeOfAnimationsGivesEachTheSameRows) {
    std::string error;
    ASSERT_TRUE(Build("range", "profile A\nanim 5-7 directional done 1 point 2 3\nframe walk-0\nframe walk-1 distance 4\n"
                               "frame walk-0\n"
                               "anim 0-0\nframe flag\n",
                      error))
        << error;
    const VLSpriteInfo info = Load(kCharacter, "range", "A");
    // Three animations of 16 facings and the single row of animation 0 make 49.
    ASSERT_EQ(info.mpRows->GetSize(), 3 * 16 + 1);
    for (uint16_t animation = 5; animation <= 7; ++animation) {
        // Animations 5, 6 and 7 start at rows 0, 16 and 32, and first + 15 is the row of the last
        // facing. It shares the frames of facing 0, as the text has no facing line.
        const uint16_t first = info.mpAnimationTable[animation];
        EXPECT_EQ(first, (animation - 5) * 16) << animation;
        const VLSpriteScript& row = (*info.mpRows)[first + 15];
        EXPECT_EQ(row.muwActionDone, 1);
        EXPECT_EQ(row.mPoint, KXGeoPoint2D(2, 3));
        EXPECT_EQ(row.marrDistance[1], 4);
    }
    EXPECT_EQ(info.mpAnimationTable[0], 48);
    // 0xFFFF marks an animation without rows. 4 and 8 lie on either side of the range and would
    // show it reaching too far.
    EXPECT_EQ(info.mpAnimationTable[4], 0xFFFF);
    EXPECT_EQ(info.mpAnimationTable[8], 0xFFFF);
}

TEST_F(SpriteScriptManifestTest, MistakesNameTheirLine) {
    const struct {
        const char* text;
        const char* error;
    } rows[] = {
        {"profile A\nsprite 1\n", "line 2: unknown record 'sprite'"},
        {"anim 1\n", "line 1: an animation belongs to a profile"},
        {"profile A\nframe walk-0\n", "line 2: a frame belongs to an animation"},
        {"profile A\nanim 1\nframe run-0\n", "line 3: the bank has no frame 'run-0'"},
        {"profile A\nanim 283\n", "line 2: not a number in range: '283'"},
        {"profile A\nanim 4-283\n", "line 2: not a number in range: '283'"},
        {"profile A\nanim 4-2\n", "line 2: a range of animations runs upwards"},
        {"profile A\nanim 1\nframe walk-0\nfacing 2\n", "line 4: a facing belongs to a directional animation"},
        {"profile A\nanim 1 directional\nframe walk-0\nfacing 5\nframe flag\nfacing 3\n",
         "line 6: the facings of an animation come in increasing order"},
        {"profile A\nanim 1 directional\nfacing 3\n", "line 3: an animation starts with facing 0"},
        {"profile A\nanim 1 done 2\nframe walk-0\nframe walk-1\nanim 2\n",
         "line 5: the animation 1 is done at a frame it does not have"},
        {"profile A\nanim 1\nanim 2\n", "line 3: the animation 1 has no frame"},
        {"profile A\nanim 1 done 1\nframe walk-0\nframe walk-1\n",
         "at the end: the profile 'A': the animation 1 (row 0, 2 frames, done at frame 1) never reaches its effect "
         "when played once: the game gives no effect to a row done on its last frame when that is frame 0 or 1"},
        {"profile A\n", "at the end: the profile 'A' has no animation"},
        {"profile A\nanim 1\nframe walk-0 wait\n", "line 3: 'wait' wants a number"},
        {"profile A\nanim 1\nframe walk-0 speed 2\n", "line 3: unknown frame option 'speed'"},
        {"profile A\nanim 1\nframe walk-0\nprofile A\nanim 1\nframe flag\n",
         "at the end: the profile 'A' is given twice"},
        {"profile ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefg\nanim 1\nframe flag\n",
         "at the end: a profile name is 1 to 32 bytes: 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefg'"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        std::string error;
        EXPECT_FALSE(Build("wrong", row.text, error));
        EXPECT_EQ(error.rfind(row.error, 0), 0u) << error;
        // The cases build under one name, so the file is absent here only if none of them so far
        // has left it behind.
        EXPECT_FALSE(std::filesystem::exists("Data/Characters/wrong.vls"));
    }
}

// A figure's frames in the bank are named for its poses and facings: a description names them
// through its profile's figure ("%") and the facing ("@"), shares its animations through an
// include, and shifts every frame's drawing offset; a figure given from outside replaces the
// profiles' own.
TEST_F(SpriteScriptManifestTest, FiguresFacingsIncludesAndShiftsNameTheFiguresFrames) {
    SpriteBankWriter bank(kStamp);
    std::string error;
    // The figure man gets two steps but boy only one, which the build with boy given from outside
    // relies on to fail.
    for (const char* stem : {"man-walk0-", "man-walk1-", "boy-walk0-"})
        for (int facing = 0; facing < 16; ++facing)
            ASSERT_TRUE(bank.AddFrame(stem + std::to_string(facing), 4, 6, std::vector<uint16_t>(24, 0x1234), error));
    ASSERT_TRUE(bank.Write(VLFrameHolder::kBankPath, VLFrameHolder::kIndexPath, kNamesPath, error)) << error;
    // Expected ids are asked of the writer by name rather than counted by hand. A missing name
    // records a failure and gives 0xFFFFFFFF, and the test goes on.
    const auto id = [&bank](const std::string& name) {
        uint32_t found = 0xFFFFFFFF;
        EXPECT_TRUE(bank.FindFrame(name, found)) << name;
        return found;
    };
    std::filesystem::create_directories("shared");
    // The shared file names no figure itself: % becomes the figure of the profile that includes it
    // and @ the facing, so man at facing 5 gets man-walk0-5.
    WriteText("shared/moves.anims", "anim 2-3 directional done 0\n  frame %-walk0-@ wait 2 distance 3\n"
                                    "  frame %-walk1-@ wait 2 distance 3 offset 1 2\n");
    WriteText("people.txt", "profile Man offset 12 38 figure man shift -10 -12\ninclude shared/moves.anims\n"
                            "profile Boy figure boy\nanim 0 directional\n  frame %-walk0-@ offset 1 1\n");
    ASSERT_TRUE(SpriteScriptManifest::Build("people.txt", VLFrameHolder::kIndexPath, kNamesPath,
                                            "Data/Characters/people.vls", error))
        << error;
    const VLSpriteInfo man = Load(kCharacter, "people", "Man");
    ASSERT_EQ(man.mpRows->GetSize(), 32);
    EXPECT_EQ(man.mOffset, KXGeoVector2D(12, 38));
    EXPECT_EQ(man.mpAnimationTable[3], 16);
    for (int32_t facing = 0; facing < 16; ++facing) {
        SCOPED_TRACE(facing);
        // Animations 2 and 3 come from one range and take 16 rows each, so 16 + facing is a row of
        // animation 3.
        const VLSpriteScript& row = (*man.mpRows)[16 + facing];
        EXPECT_EQ(BankIds(row), (std::vector<uint32_t>{id("man-walk0-" + std::to_string(facing)),
                                                       id("man-walk1-" + std::to_string(facing))}));
        EXPECT_EQ(row.marrOffset[0], KXGeoVector2D(-10, -12));
        // The shift is added to the frame's own offset: (-10, -12) + (1, 2) is (-9, -10). The
        // profile's mOffset is not touched by it and stays (12, 38).
        EXPECT_EQ(row.marrOffset[1], KXGeoVector2D(-9, -10));
        EXPECT_EQ(row.mwTotalDistance, 6);
        EXPECT_EQ(row.muwActionDone, 0);
    }
    const VLSpriteInfo boy = Load(kCharacter, "people", "Boy");
    ASSERT_EQ(boy.mpRows->GetSize(), 16);
    EXPECT_EQ(BankIds((*boy.mpRows)[9]), std::vector<uint32_t>{id("boy-walk0-9")});
    EXPECT_EQ((*boy.mpRows)[9].marrOffset[0], KXGeoVector2D(1, 1)) << "a shift belongs to its profile";

    // Given from outside, the figure stands for every profile's own: the boy has no second step.
    EXPECT_FALSE(SpriteScriptManifest::Build("people.txt", VLFrameHolder::kIndexPath, kNamesPath,
                                             "Data/Characters/boys.vls", error, "", "boy"));
    EXPECT_EQ(error, "line 2: in 'shared/moves.anims', line 3: the bank has no frame 'boy-walk1-0'");
    WriteText("one.txt", "profile Man figure man\nanim 0 directional\n  frame %-walk0-@\n");
    std::string program = "vlsmake", output = "Data/Characters/Boy.vls", description = "one.txt",
                index = VLFrameHolder::kIndexPath, names = kNamesPath, profile = "--profile", name = "Young",
                figure = "--figure", boyFigure = "boy";
    char* both[] = {program.data(), output.data(), description.data(), index.data(), names.data(),
                    figure.data(), boyFigure.data(), profile.data(), name.data()};
    char* twice[] = {program.data(), output.data(), description.data(), index.data(), names.data(),
                     figure.data(), boyFigure.data(), figure.data(), boyFigure.data()};
    char* dangling[] = {program.data(), output.data(), description.data(), index.data(), names.data(),
                        figure.data()};
    // An option given twice, or left without its value, is a usage error and returns 2; two
    // different options together are accepted.
    EXPECT_EQ(SpriteScriptManifestMain(9, twice), 2);
    EXPECT_EQ(SpriteScriptManifestMain(6, dangling), 2);
    ASSERT_EQ(SpriteScriptManifestMain(9, both), 0);
    // Both options have taken effect: the script is found as Young and not as Man, and facing 5
    // shows the boy's frame.
    EXPECT_EQ(BankIds((*Load(kCharacter, "Boy", "Young").mpRows)[5]), std::vector<uint32_t>{id("boy-walk0-5")});

    // The row that includes loop.anims has to stay the last one, because the check after the loop
    // looks at the message the last row leaves in error.
    const struct {
        const char* text;
        const char* error;
    } rows[] = {
        {"profile A\nanim 0 directional\nframe %-walk0-@\n", "line 3: a frame names the figure of a profile without one"},
        {"profile A figure man\nanim 0\nframe %-walk0-@\n",
         "line 3: a frame for every facing belongs to a directional animation"},
        {"profile A figure man\nanim 0 directional\nframe man-walk0-0\nfacing 2\nframe %-walk0-@\n",
         "line 5: a frame for every facing comes before any facing line"},
        {"profile A figure man\nanim 0 directional\nframe %-walk0-@\nfacing 2\n",
         "line 4: an animation of frames named for every facing has no facing line"},
        {"profile A figure\n", "line 1: 'figure' wants a name"},
        {"profile A\ninclude absent.anims\n", "line 2: cannot read the manifest 'absent.anims'"},
        {"profile A\ninclude a.txt b.txt\n", "line 2: an include names one file"},
        {"profile A\ninclude loop.anims\n", "line 2: in 'loop.anims', line 1: in 'loop.anims', line 1: in"},
    };
    WriteText("loop.anims", "include loop.anims\n");
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_FALSE(Build("wrong", row.text, error));
        EXPECT_EQ(error.rfind(row.error, 0), 0u) << error;
    }
    EXPECT_NE(error.find("includes go deeper than 8"), std::string::npos) << error;
}

TEST_F(SpriteScriptManifestTest, ADescriptionCanBeWrittenUnderAnotherProfileName) {
    WriteText("hero.txt", "profile Outlaw\nanim 0\nframe walk-0\n");
    std::string program = "vlsmake", output = "Data/Characters/Hero.vls", description = "hero.txt",
                index = VLFrameHolder::kIndexPath, names = kNamesPath, option = "--profile", name = "Sir Hero",
                wrong = "--name";
    char* renamed[] = {program.data(), output.data(), description.data(), index.data(), names.data(),
                       option.data(), name.data()};
    char* unknown[] = {program.data(), output.data(), description.data(), index.data(), names.data(),
                       wrong.data(), name.data()};
    // The five paths are the same as in the accepted call, so it is the option's name alone that
    // earns the 2.
    EXPECT_EQ(SpriteScriptManifestMain(7, unknown), 2);
    ASSERT_EQ(SpriteScriptManifestMain(7, renamed), 0);
    // The profile is found under the name from the command line, though hero.txt calls it Outlaw.
    EXPECT_EQ(Load(kCharacter, "Hero", "Sir Hero").mpAnimationTable[0], 0);

    // Only a description of one profile can be.
    WriteText("two.txt", "profile A\nanim 0\nframe walk-0\nprofile B\nanim 0\nframe flag\n");
    std::string error;
    EXPECT_FALSE(SpriteScriptManifest::Build("two.txt", VLFrameHolder::kIndexPath, kNamesPath,
                                             "Data/Characters/two.vls", error, "C"));
    EXPECT_EQ(error, "line 4: a description written under another name has one profile");
}

TEST_F(SpriteScriptManifestTest, TheCommandLineWritesTheScriptOfTheBank) {
    WriteText("purse.txt", "profile Purse\nanim 0\nframe purse\n");
    std::string program = "vlsmake", output = "Data/Characters/purse.vls", description = "purse.txt",
                index = VLFrameHolder::kIndexPath, names = kNamesPath, missing = "missing.frames";
    char* good[] = {program.data(), output.data(), description.data(), index.data(), names.data()};
    char* wrongNames[] = {program.data(), output.data(), description.data(), index.data(), missing.data()};
    // The same argument list cut to 3 leaves out the index and names files, which the tool
    // requires.
    EXPECT_EQ(SpriteScriptManifestMain(3, good), 2);
    // A names file that cannot be read is a failed build and returns 1, not 2, and it leaves no
    // script behind.
    EXPECT_EQ(SpriteScriptManifestMain(5, wrongNames), 1);
    EXPECT_FALSE(std::filesystem::exists(output));
    EXPECT_EQ(SpriteScriptManifestMain(5, good), 0);
    EXPECT_EQ(Load(kObject, "purse", "Purse").mpAnimationTable[0], 0);

    // Written against another bank, the game refuses it.
    WriteBank(kStamp + 1);
    EXPECT_EQ(SpriteScriptManifestMain(5, good), 0);
    VLSpriteScriptor::ResetInstance();
    // The refusal ends the process, so the load runs in the child process that EXPECT_EXIT starts,
    // and exit code 255 is expected from it.
    EXPECT_EXIT(
        {
            KXErrorTesting::ReopenLogs();
            Load(kObject, "purse", "Purse");
        },
        testing::ExitedWithCode(255), "");
}

}  // namespace
