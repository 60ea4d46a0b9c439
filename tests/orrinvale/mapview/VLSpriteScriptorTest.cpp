// Sprite scripts: the rows of a profile, the search for a profile, the cache, where each kind of
// sprite finds its file, and the files that are refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/orrinvale/mapview/SpriteFixture.h"
#include "tests/orrinvale/mapview/SpriteScriptFixture.h"
#include "tests/support/FatalReport.h"

namespace {

using VLSpriteScriptorTest = SpriteScriptFixture;

// The frames of a row as (bank id, wait, distance, offset x, offset y, sound).
std::vector<std::vector<float>> Frames(const VLSpriteScript& row) {
    std::vector<std::vector<float>> frames;
    for (int32_t i = 0; i < row.marrWaitTime.GetSize(); ++i)
        frames.push_back({static_cast<float>(row.marrBankID[i]), static_cast<float>(row.marrWaitTime[i]),
                          static_cast<float>(row.marrDistance[i]), row.marrOffset[i].x, row.marrOffset[i].y,
                          static_cast<float>(row.marrSoundID[i])});
    return frames;
}

using spritetest::Row;

TEST_F(VLSpriteScriptorTest, TheRowsOfAProfileAndItsAnimationTable) {
    SpriteScriptProfile profile;
    profile.mstrName = "Outlaw";
    profile.muwMaxWidth = 40;
    profile.muwMaxHeight = 64;
    profile.mlOffsetX = -12;
    profile.mlOffsetY = -60;
    SpriteScriptRow walk = Row(5, {{7, 2, 3, 1, -2, 9}, {8, 0, -5, -4, 6, 0}});
    walk.muwActionDone = 1;
    walk.mlPointX = 11;
    walk.mlPointY = -30;
    profile.mvectorRows = {walk,
                           Row(5, {{1, 1, 1, 0, 0, 0}}),      // the same animation again
                           Row(283, {{2, 1, 1, 0, 0, 0}}),    // past the table
                           Row(0, {}),                        // no frames
                           Row(282, {{3, 65535, 4, 0, 0, 0}, {3, 1, 4, 0, 0, 0}})};  // the waits wrap to 0
    WriteScript("Data/Characters/outlaw.vls", {Profile("Before", {1, 2}), profile});
    const VLSpriteInfo info = Load(kCharacter, "outlaw", "Outlaw");
    EXPECT_EQ(info.mMaxSize, KXGeoVector2D(40, 64));
    EXPECT_EQ(info.mOffset, KXGeoVector2D(-12, -60));
    ASSERT_EQ(info.mpRows->GetSize(), 5);
    const VLSpriteScript& row = (*info.mpRows)[0];
    EXPECT_EQ(row.muwActionDone, 1);
    EXPECT_EQ(row.mPoint, KXGeoPoint2D(11, -30));
    // Distances are kept without their sign but summed with it; a wait of 0 counts 1.
    EXPECT_EQ(Frames(row), (std::vector<std::vector<float>>{{7, 2, 3, 1, -2, 9}, {8, 0, 5, -4, 6, 0}}));
    EXPECT_EQ(row.mwTotalDistance, -2);
    EXPECT_FLOAT_EQ(row.mfAverageSpeed, -2.0f / 3.0f);
    EXPECT_EQ((*info.mpRows)[3].marrWaitTime.GetSize(), 0);
    EXPECT_EQ((*info.mpRows)[3].mfAverageSpeed, 0.0f);
    EXPECT_EQ((*info.mpRows)[4].mfAverageSpeed, 0.0f);
    EXPECT_EQ((*info.mpRows)[4].mwTotalDistance, 8);

    const uint16_t* table = info.mpAnimationTable;
    EXPECT_EQ(table[5], 0) << "the first row of an animation wins";
    EXPECT_EQ(table[0], 3);
    EXPECT_EQ(table[282], 4);
    for (const uint16_t animation : {1, 2, 4, 6, 281}) EXPECT_EQ(table[animation], 0xFFFF) << animation;
}

TEST_F(VLSpriteScriptorTest, AProfileIsFoundWhereverItStandsByItsWholeName) {
    const std::string full(32, 'N');
    WriteScript("Data/Characters/many.vls",
                {Profile("First", {1}), Profile("Middle", {1, 2, 3}), Profile(full, {4}), Profile("Last", {5, 6})});
    const struct {
        const char* profile;
        uint16_t animation;
        uint16_t row;
    } rows[] = {{"First", 1, 0}, {"Middle", 3, 2}, {"Last", 6, 1}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.profile);
        const VLSpriteInfo info = Load(kCharacter, "many", row.profile);
        EXPECT_EQ(info.mpAnimationTable[row.animation], row.row);
        EXPECT_EQ((*info.mpRows)[row.row].marrBankID[0], row.animation);
    }
    // A name filling the header's 32 bytes has no NUL, and is compared on them.
    EXPECT_EQ(Load(kCharacter, "many", full).mpAnimationTable[4], 0);
    for (const std::string& missing : std::vector<std::string>{"Lost", "first", full + "N", "Mid"}) {
        EXPECT_FATAL_REPORT(Load(kCharacter, "many", missing),
                            "Unable to read profile named " + missing + " from the vls file");
    }
    // A file without profiles has none to give, whatever follows its count.
    WriteScript("Data/Characters/none.vls", {});
    EXPECT_FATAL_REPORT(Load(kCharacter, "none", ""), "Unable to read profile named  from the vls file");
}

TEST_F(VLSpriteScriptorTest, EachProfileIsReadOncePerMission) {
    WriteScript("Data/Characters/guard.vls", {Profile("Stand", {1}), Profile("Walk", {2})});
    const VLSpriteInfo first = Load(kCharacter, "guard", "Stand");
    // The file is gone: the profile comes from the cache, the other one is read no more.
    std::filesystem::remove("Data/Characters/guard.vls");
    const VLSpriteInfo again = Load(kObject, "guard", "Stand");
    EXPECT_EQ(again.mpRows, first.mpRows);
    EXPECT_EQ(again.mpAnimationTable, first.mpAnimationTable);
    EXPECT_EQ(VLSpriteScriptor::GetInstance()->GetProfileCount(), 1u);
    EXPECT_FATAL_REPORT(Load(kCharacter, "guard", "Walk"),
                        "Unable to read VLS file guard in directory Data/Characters, file error");

    // The next mission reads the scripts anew.
    WriteScript("Data/Characters/guard.vls", {Profile("Stand", {7})});
    VLSpriteScriptor::ResetInstance();
    EXPECT_EQ(VLSpriteScriptor::mpInstance, nullptr);
    const VLSpriteInfo next = Load(kCharacter, "guard", "Stand");
    EXPECT_EQ(next.mpAnimationTable[7], 0);
    EXPECT_EQ(next.mpAnimationTable[1], 0xFFFF);
}

TEST_F(VLSpriteScriptorTest, LevelAnimationsComeFromTheAmbianceThenDayThenTheAnimationsFolder) {
    WriteScript("Data/Animations/Fog/mist.vls", {Profile("Flag", {1})});
    WriteScript("Data/Animations/Day/mist.vls", {Profile("Flag", {2})});
    WriteScript("Data/Animations/Day/flag.vls", {Profile("Flag", {2})});
    WriteScript("Data/Animations/water.vls", {Profile("Flag", {3})});
    const struct {
        uint32_t ambiance;
        const char* name;
        uint16_t animation;
    } rows[] = {
        {2, "mist", 1},   // in the fog folder
        {1, "mist", 2},   // by day
        {2, "flag", 2},   // missing from the fog folder: by day
        {4, "water", 3},  // in neither: the animations folder itself
        {3, "mist", 2},   // an ambiance of no folder
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name + std::to_string(row.ambiance));
        mEngine.mulAmbiance = row.ambiance;
        EXPECT_EQ(Load(kLevelAnimation, row.name, "Flag").mpAnimationTable[row.animation], 0);
        VLSpriteScriptor::ResetInstance();
    }
    mEngine.mulAmbiance = 2;
    EXPECT_FATAL_REPORT(Load(kLevelAnimation, "smoke", "Flag"),
                        "STRENG VERBOTEN : Unable to find VLS file smoke in directory Data/Animations (ambiance "
                        "/Fog/), file error");
    mpHolder->SetEngine(nullptr);
    EXPECT_FATAL_REPORT(Load(kLevelAnimation, "mist", "Flag"),
                        "The level animation mist needs the ambiance of a mission, but no mission runs");
}

TEST_F(VLSpriteScriptorTest, NamesThatLeaveTheFolderAreNotLookedFor) {
    WriteScript("Data/outside.vls", {Profile("Flag")});
    WriteScript("Data/Animations/Day/outside.vls", {Profile("Flag")});
    EXPECT_FATAL_REPORT(Load(kCharacter, "../outside", "Flag"),
                        "Unable to read VLS file ../outside in directory Data/Characters, file error");
    EXPECT_FATAL_REPORT(Load(kLevelAnimation, "Day/outside", "Flag"),
                        "STRENG VERBOTEN : Unable to find VLS file Day/outside in directory Data/Animations "
                        "(ambiance /Day/), file error");
}

TEST_F(VLSpriteScriptorTest, AFileForAnotherBankOrCutShortIsFatal) {
    WriteScript("Data/Characters/old.vls", {Profile("Stand")}, kStamp + 1);
    EXPECT_FATAL_REPORT(Load(kCharacter, "old", "Stand"),
                        "VLS file Data/Characters/old was not generated with the current bank");
    WriteScript("Data/Animations/Day/old.vls", {Profile("Stand")}, kStamp + 1);
    EXPECT_FATAL_REPORT(Load(kLevelAnimation, "old", "Stand"),
                        "VLS file Data/Animations/old was not generated with the current bank");

    // Cut inside the wanted profile's frames, inside a profile skipped on the way, in its header.
    WriteScript("Data/Characters/cut.vls", {Profile("Skipped", {1, 2, 3}), Profile("Wanted", {1, 2})});
    const auto size = std::filesystem::file_size("Data/Characters/cut.vls");
    const uint32_t wantedStart = 6 + 46 + 3 * 28;
    for (const uintmax_t length : {size - 3, uintmax_t{wantedStart - 20}, uintmax_t{wantedStart + 30}}) {
        SCOPED_TRACE(length);
        std::filesystem::resize_file("Data/Characters/cut.vls", length);
        EXPECT_FATAL_REPORT(Load(kCharacter, "cut", "Wanted"), "Truncated sprite script record");
        WriteScript("Data/Characters/cut.vls", {Profile("Skipped", {1, 2, 3}), Profile("Wanted", {1, 2})});
    }
    EXPECT_EQ(Load(kCharacter, "cut", "Wanted").mpRows->GetSize(), 2);
}

}  // namespace
