// The animated sprite's scripts (from the cache, from a level's scenery record, shared and built
// by hand), its save part, and the engine's sprite maker.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "orrinvale/elements/VLElementLinks.h"
#include "orrinvale/engine/VLOrder.h"
#include "orrinvale/levelmap/VLFastFindGrid.h"
#include "tests/orrinvale/mapview/SpriteFixture.h"
#include "tests/support/ElementDoubles.h"
#include "tests/support/FatalReport.h"
#include "tests/support/ReportLog.h"
#include "tests/support/ScriptedSprite.h"
#include "tests/support/SeedCorpus.h"
#include "tests/support/VLLevelMapEngineDouble.h"
#include "tools/DataWriter.h"
#include "tools/levelmap/SpriteRecordWriter.h"
#include "zozorev/core/MD5.h"
#include "zozorev/core/Toolbox.h"

namespace {

using spritetest::Profile;
using spritetest::Row;
using spritetest::Waits;

using spritetest::kWalk;

// A scenery sprite record written by the level records' writer into a file.
void WriteRecord(const char* path, const levelrecords::ScenerySprite& record) {
    // An ASSERT that fails in here ends this helper and not the calling test, which then goes on
    // with whatever the file holds.
    KXFile file(path, KXFile::ModeWrite);
    DataWriter out(file);
    ASSERT_TRUE(levelrecords::PutScenerySprite(out, record));
    ASSERT_TRUE(out.Finish()) << out.GetError();
}

// Gives each test a loaded bank of four frames whose sizes all differ, so a box or a largest size
// in a check tells which frame it came from. The scripts are left to the tests, which write their
// own before they load a sprite.
class VLSpriteScriptsTest : public spritetest::SpriteTest {
protected:
    void SetUp() override {
        SpriteTest::SetUp();
        SpriteBankWriter bank(spritetest::kStamp);
        std::string error;
        // Frames 0 to 3 of sizes 8 x 10, 12 x 6, 4 x 20 and 1 x 1.
        for (const auto& [width, height] : {std::pair<uint16_t, uint16_t>{8, 10}, {12, 6}, {4, 20}, {1, 1}})
            ASSERT_TRUE(bank.AddFrame("f" + std::to_string(bank.GetFrameCount()), width, height,
                                      std::vector<uint16_t>(size_t{width} * height, 0x1234), error))
                << error;
        // The bank is handed over only after all four frames are in, and their order of adding is
        // the index that the scripts use.
        LoadBank(bank);
    }
};

// Follows one sprite from its empty state through a main and an alternate profile. Later checks
// build on earlier loads, so the order of the steps matters.
TEST_F(VLSpriteScriptsTest, AProfileFromTheCacheGivesRowsTableNameOffsetAndLargestSize) {
    // The first number of an entry is the bank frame and the fourth its x offset, so row 0 shows
    // frame 0 in place and then frame 1 moved 2 to the right.
    SpriteScriptProfile walker = Profile("Walker", {Row(1, {{0, 1, 3, 0, 0, 0}, {1, 1, 3, 2, 0, 0}})});
    // The largest width and height may come from different frames: 12 is the width of frame 1, and
    // 10 below is the height of frame 0.
    walker.muwMaxWidth = 12;
    walker.muwMaxHeight = 10;
    walker.mlOffsetX = -6;
    walker.mlOffsetY = -9;
    SpriteScriptProfile tall = Profile("Tall", {Row(1, {{2, 1, 0, 0, 0, 0}})});
    tall.muwMaxWidth = 4;
    tall.muwMaxHeight = 20;
    tall.mlOffsetX = 5;
    WriteScript({walker, tall});
    VLSprite& sprite = Make();
    EXPECT_TRUE(sprite.mbOwnsScript) << "empty and its own until a script comes";
    EXPECT_EQ(sprite.meAnimation, VLSprite::NoAnimation);
    EXPECT_EQ(sprite.muwWaitCounter, 65535);
    EXPECT_EQ(sprite.mulOrderID, 65535u);
    // Without a script the sprite still answers a box of 1 x 1 and not an empty one.
    EXPECT_EQ(sprite.GetBoundingBox(), KXGeoBoundingBox2D(0, 0, 1, 1));

    EXPECT_TRUE(sprite.LoadFrameInfo(spritetest::kCharacter, "test", "Walker", false));
    EXPECT_FALSE(sprite.mbOwnsScript);
    EXPECT_EQ(sprite.mstrName, "Walker");
    EXPECT_EQ(sprite.mvSpriteOffset, KXGeoVector2D(-6, -9));
    EXPECT_EQ(sprite.GetEntry(kWalk), 0);
    EXPECT_EQ(sprite.GetCurrentConversion(), sprite.mpConversion);
    EXPECT_EQ(sprite.muwMaxWidth, 12);
    EXPECT_EQ(sprite.muwMaxHeight, 10);
    EXPECT_EQ(sprite.GetMaxWidth(), 12);
    // The alternate profile keeps the offset and only raises the sizes.
    EXPECT_TRUE(sprite.LoadFrameInfo(spritetest::kCharacter, "test", "Tall", true));
    EXPECT_EQ(sprite.mstrAlternateName, "Tall");
    // Tall has an x offset of 5, so a load that took over the alternate's offset would show here.
    EXPECT_EQ(sprite.mvSpriteOffset, KXGeoVector2D(-6, -9));
    EXPECT_EQ(sprite.muwMaxWidth, 12);
    // Each side is raised by itself: the width stays at the larger of 12 and 4, the height becomes
    // the larger of 10 and 20.
    EXPECT_EQ(sprite.muwMaxHeight, 20);
    // Loading an alternate profile for a plain character only makes it available. It becomes
    // current through SwitchAlternateProfile, further down.
    EXPECT_FALSE(sprite.mbAlternateProfile);
    // The scripts are the cache's: a second sprite shares them.
    VLSprite& other = Load("Walker");
    EXPECT_EQ(other.mpScript, sprite.mpScript);

    // Per-row and per-frame queries.
    sprite.muwRow = 0;
    // The row queries take no argument and answer for muwRow, which is why it is set by hand
    // first.
    EXPECT_EQ(sprite.GetRowMaxWidth(), 12);
    EXPECT_EQ(sprite.GetRowMaxHeight(), 10);
    // Frame 1 is 12 x 6 with an x offset of 2, so its box runs from 2 to 2 + 12 = 14 and from 0 to
    // 6.
    EXPECT_EQ(sprite.GetBoundingBox(0, 1), KXGeoBoundingBox2D(2, 0, 14, 6));
    // The union of the boxes of both frames, (0, 0, 8, 10) and (2, 0, 14, 6). It is 14 wide
    // although the largest width is 12, because the frame offsets count here.
    EXPECT_EQ(sprite.GetGlobalBoundingBox(), KXGeoBoundingBox2D(0, 0, 14, 10));
    sprite.SwitchAlternateProfile();
    EXPECT_EQ(sprite.GetGlobalBoundingBox(), KXGeoBoundingBox2D(0, 0, 4, 20)) << "the current profile's";
    // A sprite with no script has no frames to unite, so its global box lies nowhere, unlike the 1
    // x 1 answer of GetBoundingBox.
    EXPECT_EQ(Make().GetGlobalBoundingBox().IsSomewhere(), false);
}

// The two profiles differ in their frame count, 3 for the outlaw and 1 for the blip, so the count
// of the current row tells which profile is in use.
TEST_F(VLSpriteScriptsTest, ACharacterThatStartsHiddenPlaysItsBlip) {
    WriteScript({Profile("Outlaw", {Waits(1, {0, 0, 0})})});
    WriteScript({Profile("Blip 00", {Waits(1, {0})})}, "blip00");
    VLSprite& sprite = Load("Outlaw", spritetest::kHiddenCharacter);
    EXPECT_TRUE(sprite.mbAlternateProfile);
    EXPECT_EQ(sprite.mstrName, "Outlaw");
    EXPECT_EQ(sprite.mstrAlternateName, "Blip 00");
    VLOrder order;
    // The action puts the sprite on a row of the walk. The count below is asked for that row, so
    // it has to be chosen first.
    sprite.PerformAction(&order, kWalk, VLframeProgression(0), false);
    EXPECT_EQ(sprite.GetNumberOfFrameForSprite(sprite.muwRow), 1);
    sprite.SwitchAlternateProfile();  // revealed
    EXPECT_EQ(sprite.GetNumberOfFrameForSprite(sprite.muwRow), 3);
}

// Checks how the numbers of the record (100, 200, 10) and the script's offset (-4, -20) combine
// into the sprite's several positions, then how bad records are refused.
TEST_F(VLSpriteScriptsTest, ASceneryRecordPlacesTheAnimationOfTheLevelsScript) {
    SpriteScriptProfile wave = Profile("Wave", {Waits(0, {2, 2})});
    wave.muwMaxWidth = 8;
    wave.muwMaxHeight = 24;
    wave.mlOffsetX = -4;
    wave.mlOffsetY = -20;
    WriteScript({wave}, "flag", "Data/Animations/Day");
    WriteRecord("record.bin", {"flag", "Wave", 100, 200, 10});
    VLSprite& sprite = Make(1);
    // A size beyond the script's 8, set beforehand. If the load kept the larger value, as an
    // alternate profile does, 40 would remain.
    sprite.muwMaxWidth = 40;
    {
        KXFile file("record.bin", KXFile::ModeRead);
        EXPECT_TRUE(sprite.LoadSpriteFromFile(file, spritetest::kLevelAnimation));
        // Each name is a two-byte length and its four letters, and the three numbers take two
        // bytes each, 18 bytes together. The reader has to stop exactly there so that whatever
        // follows a record can be read next.
        EXPECT_EQ(file.Tell(), 2u + 4 + 2 + 4 + 6);
    }
    EXPECT_EQ(sprite.mstrName, "flag");
    EXPECT_FALSE(sprite.mbOwnsScript);
    EXPECT_EQ(sprite.muwMaxWidth, 8) << "the script's size, not the larger";
    EXPECT_EQ(sprite.muwMaxHeight, 24);
    // x is 100 - 4 = 96. y is 200 - 20 = 180 with the height 10 added, 190, while z keeps the
    // height itself.
    EXPECT_EQ(sprite.mvPosition3D.x, 96.0f);
    EXPECT_EQ(sprite.mvPosition3D.y, 190.0f);
    EXPECT_EQ(sprite.mvPosition3D.z, 10.0f);
    EXPECT_EQ(sprite.mulPositionValidity, VLPositionInterface::ValidAll);
    // The map point leaves the height out: 190 - 10 = 180. The sprite point below keeps the
    // record's own numbers with no offset applied.
    EXPECT_EQ(sprite.mpointMap, KXGeoPoint2D(96, 180));
    EXPECT_EQ(sprite.mpointSprite, KXGeoPoint2D(100, 200));
    // The depth that orders the drawing equals the y of the 3D position, height included, and not
    // the y on the map.
    EXPECT_EQ(sprite.GetDisplayDepth(), 190.0f);
    EXPECT_EQ(sprite.GetEntry(VLanimation(0)), 0);

    // A record cut anywhere is fatal.
    std::vector<char> bytes = zrtest::ReadFileBytes("record.bin");
    // The cuts fall inside the first length, inside the letters of "flag", between the names and
    // the numbers (2 + 4 + 2 + 4 = 12), and one byte before the end.
    for (const size_t length : {size_t{1}, size_t{5}, size_t{12}, bytes.size() - 1}) {
        SCOPED_TRACE(length);
        std::ofstream("cut.bin", std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(length));
        EXPECT_FATAL_REPORT(
            {
                KXFile file("cut.bin", KXFile::ModeRead);
                Make(1).LoadSpriteFromFile(file, spritetest::kLevelAnimation);
            },
            "Truncated scenery sprite record");
    }
    // A script name that leads out of the animations folder is never opened.
    WriteRecord("escape.bin", {"../flag", "Wave", 0, 0, 0});
    EXPECT_FATAL_REPORT(
        {
            KXFile file("escape.bin", KXFile::ModeRead);
            Make(1).LoadSpriteFromFile(file, spritetest::kLevelAnimation);
        },
        "STRENG VERBOTEN : Unable to find VLS file ../flag in directory Data/Animations (ambiance /Day/), file error");
}

// The length of a name is stored in two bytes, so 65535 letters is the most it can tell and 65536
// is one too many. The refusal stays with the writer, and Finish answers false as well.
TEST_F(VLSpriteScriptsTest, TheRecordWriterRefusesNamesTooLongForTheirLength) {
    KXFile file("long.bin", KXFile::ModeWrite);
    DataWriter out(file);
    EXPECT_FALSE(levelrecords::PutScenerySprite(out, {std::string(65536, 'a'), "Wave", 0, 0, 0}));
    EXPECT_FALSE(out.Finish());
}

TEST_F(VLSpriteScriptsTest, AClonedSpriteSharesTheScripts) {
    SpriteScriptProfile purse = Profile("Purse", {Waits(0, {0})});
    purse.muwMaxWidth = 6;
    purse.muwMaxHeight = 7;
    purse.mlOffsetX = -3;
    WriteScript({purse});
    VLSprite& master = Load("Purse");
    // The move box is set on the master sprite and not in its profile, so finding it in the copy
    // shows that cloning also takes over fields of the sprite itself.
    master.mboxMove = KXGeoBoundingBox2D(-2, -2, 2, 2);
    VLSprite& copy = Make(3);
    EXPECT_TRUE(copy.CloneSpriteScriptFrom(master));
    EXPECT_EQ(copy.mpScript, master.mpScript);
    EXPECT_EQ(copy.mpConversion, master.mpConversion);
    EXPECT_EQ(copy.mstrName, "Purse");
    EXPECT_EQ(copy.muwMaxWidth, 6);
    EXPECT_EQ(copy.muwMaxHeight, 7);
    EXPECT_EQ(copy.mvSpriteOffset, KXGeoVector2D(-3, 0));
    EXPECT_EQ(copy.mboxMove, KXGeoBoundingBox2D(-2, -2, 2, 2));
    EXPECT_FALSE(copy.mbOwnsScript);
    // A sprite of another class is refused as a source, and the caller learns it from the answer
    // false.
    zrtest::ScriptedSprite scripted(3);
    EXPECT_FALSE(Make(3).CloneSpriteScriptFrom(scripted));
}

// Builds a script from bank frames with no script file. The arguments of the row call are the row,
// the first bank frame, the number of frames, then one wait and one distance for all of them, and
// the offsets by frame.
TEST_F(VLSpriteScriptsTest, HandBuiltRowsShowFramesMadeAtRunTime) {
    VLSprite& sprite = Make(0);
    KXArray<KXGeoVector2D> offsets;
    offsets.InsertLast(KXGeoVector2D(1, 2));
    offsets.InsertLast(KXGeoVector2D(3, 4));
    EXPECT_TRUE(sprite.SetNumberOfFixedRow(2));
    EXPECT_TRUE(sprite.mbOwnsScript);
    // A script built by hand belongs to the sprite and has no table from animations to rows, so
    // the row has to be chosen directly.
    EXPECT_EQ(sprite.GetCurrentConversion(), nullptr);
    EXPECT_TRUE(sprite.InitializeScriptRowFromLoadedFrame(1, 1, 3, 4, 5, offsets));
    EXPECT_FALSE(sprite.InitializeScriptRowFromLoadedFrame(2, 0, 1, 0, 0, offsets)) << "no such row";
    EXPECT_EQ(sprite.GetNumberOfFrameForSprite(0), 0);
    ASSERT_EQ(sprite.GetNumberOfFrameForSprite(1), 3);
    // Bank frames follow on from the first: frame 2 of the row is 1 + 2 = 3.
    EXPECT_EQ(sprite.GetBankIDFor(1, 2), 3u);
    EXPECT_EQ(sprite.GetWaitTime(1, 1), 4);
    EXPECT_EQ(sprite.GetDistance(1, 0), 5);
    EXPECT_EQ(sprite.GetOffset(1, 1), KXGeoVector2D(3, 4));
    EXPECT_EQ(sprite.GetOffset(1, 2), KXGeoVector2D(0, 0)) << "past the offsets given";
    EXPECT_EQ(sprite.GetActionDone(1), 0);
    EXPECT_EQ(sprite.muwMaxWidth, 12) << "the largest of frames 1 to 3";
    EXPECT_EQ(sprite.muwMaxHeight, 20);

    // Owners of hand-built sprites set the row directly and advance it without an order.
    sprite.muwRow = 1;
    sprite.muwFrame = 0;
    sprite.muwWaitCounter = 0;
    std::string results;
    // A wait of 4 keeps a frame for 5 ticks, so three frames last 15, and the starting state is
    // already the first of them. Call 14 thus reaches frame 2 with wait 4, the last tick, and
    // answers 3. Call 15 wraps to frame 0 and answers 0.
    for (int i = 0; i < 15; ++i) results += std::to_string(sprite.PerformVirginIncrement(VLframeProgression(0)));
    EXPECT_EQ(results, "222222222222230") << "the end on the last tick of frame 2, then frame 0's first";

    // Replaces the whole script by a single row of one frame, bank frame 3. The largest sizes are
    // computed anew, so the earlier 12 x 20 gives way to 1 x 1.
    EXPECT_TRUE(sprite.InitializeScriptFromLoadedFrame(3, 1, 0, 0, offsets));
    EXPECT_EQ(sprite.GetNumberOfFrameForSprite(0), 1);
    EXPECT_EQ(sprite.GetNumberOfFrameForSprite(1), 0) << "one row";
    EXPECT_EQ(sprite.muwMaxWidth, 1) << "the sizes start again";
    // Row 1 no longer has frames, so the sprite must be put back on row 0 before it is asked about
    // its frame.
    sprite.muwRow = 0;
    sprite.muwFrame = 0;
    // The frame shown is the 1 x 1 one, which the sprite counts as empty although it has a pixel.
    EXPECT_TRUE(sprite.IsEmptyFrame());
}

// The save part, over a level grid whose engine names elements by their place.
class VLSpriteSaveTest : public VLSpriteScriptsTest {
protected:
    void SetUp() override {
        VLSpriteScriptsTest::SetUp();
        mpGrid = std::make_unique<VLFastFindGrid>(&mLevelEngine);
        mpGrid->SizeMap(4, 4);
        mpGrid->SetLayerCount(2);
        VLElementLinks::Reset();
        zrtest::ScriptedSprite::Install();
        mpLinked = std::make_unique<zrtest::TestElement>(4);
        // The null entry takes place 0, so the linked element is named 1 in a save and cannot be
        // mistaken for a field left at zero.
        mLevelEngine.marrayElements.InsertLast(nullptr);
        mLevelEngine.marrayElements.InsertLast(mpLinked.get());
        std::vector<SpriteScriptRow> rows;
        // One row for each of the 16 facings and nothing before them, so the walker's row number
        // equals its facing.
        for (uint16_t facing = 0; facing < 16; ++facing) rows.push_back(Waits(1, {0, 0, 0, 0}));
        WriteScript({Profile("Walker", rows)});
        // A row of another action comes first, which moves the blip's walk rows up by one: facing
        // 3 is row 4 here but row 3 on the walker. The row therefore tells which profile it was
        // looked up in.
        std::vector<SpriteScriptRow> blips = {Waits(2, {0})};
        for (uint16_t facing = 0; facing < 16; ++facing) blips.push_back(Waits(1, {0, 0}));
        WriteScript({Profile("Blip 00", blips)}, "blip00");
    }
    // The sprites go first, since one of them may still point at the linked element, then the
    // element, then the grid. The links are reset once their users are gone.
    void TearDown() override {
        mvectorSprites.clear();
        mpLinked.reset();
        mpGrid.reset();
        VLElementLinks::Reset();
        VLSpriteScriptsTest::TearDown();
    }

    // The inner block closes the file before it is read back. The helper returns a value, so it
    // can use EXPECT but not ASSERT.
    static std::vector<char> Save(VLSprite& sprite, const char* name = "sprite.bin") {
        {
            KXFile file(name, KXFile::ModeWrite);
            EXPECT_TRUE(sprite.Serialize(file));
        }
        return zrtest::ReadFileBytes(name);
    }
    // Serialize works both ways, and the mode of the file decides which. This name hides the
    // fixture's Load that makes a sprite from a script, so the tests below call that one as
    // VLSpriteScriptsTest::Load.
    static bool Load(VLSprite& sprite, const char* name = "sprite.bin") {
        KXFile file(name, KXFile::ModeRead);
        return sprite.Serialize(file);
    }
    // Copies the bytes out because fields lie at odd offsets, such as the float at 33, where
    // reading through a cast pointer would not be aligned.
    template <typename T>
    static T At(const std::vector<char>& bytes, size_t offset) {
        T value;
        std::memcpy(&value, bytes.data() + offset, sizeof value);
        return value;
    }

    // A walker whose every saved field holds a value of its own.
    VLSprite& Filled() {
        VLSprite& sprite = VLSpriteScriptsTest::Load("Walker");
        sprite.muwRow = 3;
        sprite.muwFrame = 2;
        sprite.muwWaitCounter = 1;
        sprite.muwMaxHeight = 44;
        sprite.muwMaxWidth = 33;
        // Four different bytes, so the order in which they are written can be seen in the file.
        sprite.meAnimation = VLanimation(0x01020304);
        sprite.mbTargetDrawn = true;
        sprite.mbMasked = true;
        sprite.mfDisplayDepth = 12.5f;
        sprite.mbSpareFlag = true;
        sprite.mpLinkedElement = mpLinked.get();
        sprite.muwActionDoneFrame = 5;
        sprite.muwActionDoneWait = 6;
        sprite.mwFlightCountdown = -7;
        sprite.muwLastSoundID = 8;
        sprite.mulOrderID = 0xA0B0C0D0;
        sprite.mBoundingBox = KXGeoBoundingBox2D(1, 2, 3, 4);
        sprite.ReplaceAnim(VLanimation(10), VLanimation(11));
        sprite.ReplaceAnim(VLanimation(12), VLanimation(13));
        sprite.musDirection = 9;
        return sprite;
    }

    // The grid is given the address of this engine, so the engine is declared before it and
    // outlives it.
    VLLevelMapEngineDouble mLevelEngine;
    std::unique_ptr<VLFastFindGrid> mpGrid;
    std::unique_ptr<zrtest::TestElement> mpLinked;
};

TEST_F(VLSpriteSaveTest, ASpriteSavesItsFieldsAndLoadsBackByteIdentically) {
    VLSprite& saved = Filled();
    const std::vector<char> bytes = Save(saved);
    // 75 bytes of the sprite's own fields, a count of 4 bytes, two replaced animations of 8 bytes
    // each, then 234 bytes that begin with the position part: 329 in all.
    ASSERT_EQ(bytes.size(), 75u + 4 + 2 * 8 + 234);
    // The part opens with the 16 raw bytes of the MD5 of its class name, so the first field, the
    // row, lies at 16.
    EXPECT_EQ(std::string(bytes.data(), 16), Toolbox::MD5_string("VLSprite").raw_digest());
    EXPECT_EQ(At<uint16_t>(bytes, 16), 3);
    EXPECT_EQ(At<uint16_t>(bytes, 22), 44) << "the height before the width";
    EXPECT_EQ(At<uint16_t>(bytes, 24), 33);
    EXPECT_EQ(std::vector<char>(bytes.begin() + 26, bytes.begin() + 30), (std::vector<char>{1, 2, 3, 4}))
        << "the animation most significant byte first";
    EXPECT_EQ(std::vector<char>(bytes.begin() + 30, bytes.begin() + 33), (std::vector<char>{1, 0, 1}));
    EXPECT_EQ(At<float>(bytes, 33), 12.5f);
    EXPECT_EQ(At<int32_t>(bytes, 37), 0) << "reserved";
    EXPECT_EQ(At<uint8_t>(bytes, 41), 1);
    EXPECT_EQ(At<uint32_t>(bytes, 42), 1u) << "the linked element as the engine names it";
    EXPECT_EQ(At<int16_t>(bytes, 50), -7);
    EXPECT_EQ(At<uint32_t>(bytes, 54), 0xA0B0C0D0u);
    EXPECT_EQ(At<float>(bytes, 58), 1.0f) << "the box";
    EXPECT_EQ(At<uint32_t>(bytes, 75), 2u);
    EXPECT_EQ(At<uint32_t>(bytes, 79), 10u);
    // The last of the four numbers behind the count: 79 + 3 * 4 = 91.
    EXPECT_EQ(At<uint32_t>(bytes, 91), 13u);
    EXPECT_EQ(std::string(bytes.data() + 95, 16), Toolbox::MD5_string("VLPositionInterface").raw_digest());

    VLSprite& loaded = VLSpriteScriptsTest::Load("Walker");
    // A pair already in the lists before the load. If loading appended to them, the size checked
    // below would be 3 and not 2.
    loaded.ReplaceAnim(VLanimation(20), VLanimation(21));
    zrtest::ReportLog reports;
    ASSERT_TRUE(Load(loaded));
    EXPECT_TRUE(reports.mvecReports.empty());
    EXPECT_EQ(loaded.meAnimation, VLanimation(0x01020304));
    EXPECT_EQ(loaded.mpLinkedElement, mpLinked.get());
    EXPECT_EQ(loaded.mwFlightCountdown, -7);
    EXPECT_EQ(loaded.mlistReplacedAnims.GetSize(), 2) << "the lists replaced";
    EXPECT_EQ(loaded.mlistReplacingAnims[1], VLanimation(13));
    EXPECT_EQ(loaded.musDirection, 9);
    // Saving the loaded sprite again compares every stored byte, including the fields not checked
    // one by one above.
    EXPECT_EQ(Save(loaded, "again.bin"), bytes);
}

TEST_F(VLSpriteSaveTest, ASpriteOnItsAlternateProfileLoadsOntoThatProfile) {
    VLSprite& saved = VLSpriteScriptsTest::Load("Walker", spritetest::kHiddenCharacter);
    ASSERT_TRUE(saved.mbAlternateProfile);
    saved.musDirection = 3;
    VLOrder order;
    saved.PerformAction(&order, kWalk, VLframeProgression(0), false);
    saved.PerformAction(&order, kWalk, VLframeProgression(0), false);
    saved.PerformAction(&order, kWalk, VLframeProgression(0), false);
    EXPECT_EQ(saved.muwRow, 1 + 3);
    const std::vector<char> bytes = Save(saved);

    VLSprite& fresh = VLSpriteScriptsTest::Load("Walker");
    // The blip is made available but not current, so the change of profile seen after the load can
    // only come from the save.
    fresh.LoadFrameInfo(spritetest::kCharacter, "blip00", "Blip 00", true);
    ASSERT_FALSE(fresh.mbAlternateProfile);
    ASSERT_TRUE(Load(fresh));
    EXPECT_TRUE(fresh.mbAlternateProfile);
    EXPECT_EQ(fresh.meAnimation, kWalk);
    EXPECT_EQ(fresh.muwRow, 1 + 3) << "the blip's row for the loaded facing";
    EXPECT_EQ(fresh.muwFrame, saved.muwFrame);
    EXPECT_EQ(Save(fresh, "again.bin"), bytes);

    // And back onto the main profile from a sprite standing on the blip.
    VLSprite& main = VLSpriteScriptsTest::Load("Walker");
    main.musDirection = 6;
    main.PerformAction(&order, kWalk, VLframeProgression(0), false);
    const std::vector<char> mainBytes = Save(main, "main.bin");
    VLSprite& onBlip = VLSpriteScriptsTest::Load("Walker", spritetest::kHiddenCharacter);
    ASSERT_TRUE(Load(onBlip, "main.bin"));
    EXPECT_FALSE(onBlip.mbAlternateProfile);
    // Facing 6 is row 6 on the walker but would be row 7 on the blip, so the row was looked up
    // after the change of profile.
    EXPECT_EQ(onBlip.muwRow, 6);
    EXPECT_EQ(Save(onBlip, "again.bin"), mainBytes);
}

TEST_F(VLSpriteSaveTest, ASaveCutShortIsReportedAndAnswersFalse) {
    VLSprite& saved = Filled();
    const std::vector<char> bytes = Save(saved);
    // The cuts fall, in order, before the wait counter, in the animation, the reserved number, the
    // linked element, the box, the count of replaced animations, their pairs, the digest of the
    // position part, and the data after it.
    for (const size_t length : {20, 28, 40, 45, 60, 77, 85, 100, 300}) {
        SCOPED_TRACE(length);
        std::ofstream("cut.bin", std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(length));
        // A new sprite for each length, so nothing left by a load that stopped halfway reaches the
        // next round.
        VLSprite& loaded = VLSpriteScriptsTest::Load("Walker");
        zrtest::ReportLog reports;
        EXPECT_FALSE(Load(loaded, "cut.bin"));
        ASSERT_FALSE(reports.mvecReports.empty());
        // Unlike a cut scenery record, a cut save is not fatal: the caller gets false and decides
        // what to do.
        EXPECT_FALSE(reports.mvecReports[0].mbFatal);
        EXPECT_EQ(reports.mvecReports[0].mstrMessage, "Serialize failed reason is read error");
    }
    // The engine double is still there, so it is the grid that a save cannot do without. Its
    // absence is fatal, where a short file is only reported.
    mpGrid.reset();
    EXPECT_FATAL_REPORT(Save(saved), "A sprite is saved or loaded without a mission's level");
}

}  // namespace
