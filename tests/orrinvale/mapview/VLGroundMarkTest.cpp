// The ground marks in both pixel modes on the dummy driver: the pictures of collection 68 made by
// the resource writer, six refreshes a mark, the pause, masks, the save part.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "orrinvale/levelmap/VLFastFindGrid.h"
#include "orrinvale/mapview/VLGroundMark.h"
#include "tests/orrinvale/mapview/SpriteFixture.h"
#include "tests/support/GoldenPicture.h"
#include "tests/support/ReportLog.h"
#include "tests/support/SeedCorpus.h"
#include "tools/resource/ResourceFileWriter.h"
#include "zozorev/core/MD5.h"
#include "zozorev/core/Toolbox.h"
#include "zozorev/render/KXPicture.h"
#include "zozorev/render/KXResourceManager.h"

namespace {

constexpr uint16_t kKey = 0x07C0;
using spritetest::kMarker;
using spritetest::kRed;

// Mark picture k (8 x 8): the marker (drawn as the level's shadow) but for a red column k and
// a key corner, so that each frame tells itself apart and the pictures keep their size.
KXPicture MarkPicture(int k) {
    // The red column is tested before the key corner, so picture 5 keeps its column unbroken
    // through rows 6 and 7, where the corner covers columns 5 to 7.
    KXPicture picture(8, 8, KXPicturePixelRGB565);
    uint16_t* pixels = picture.GetPixels16();
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) pixels[y * 8 + x] = x == k ? kRed : (x > 4 && y > 5) ? kKey : kMarker;
    return picture;
}

// Each test runs once per pixel mode. The bank is loaded in SetUp, before Marks appends the mark
// pictures behind its four frames, and that order fixes the bank IDs the tests expect.
class VLGroundMarkTest : public spritetest::DrawingTest {
protected:
    void SetUp() override {
        DrawingTest::SetUp();
        LoadBank();
    }
    // Takes things down in the reverse order of their making: the marks, the resource manager they
    // were loaded from, then the drawing set up by the base class.
    void TearDown() override {
        mpMarks.reset();
        mpResources.reset();
        KXResourceManager::ResetInstance();
        DrawingTest::TearDown();
    }

    // Writes collection 68 of the first `count` mark pictures, opens it with a resource manager
    // and makes the ground marks from it.
    VLGroundMark& Marks(int count = 6) {
        std::vector<KXPicture> pictures;
        // The vector is filled completely before any address is taken from it, because a push_back
        // that grows it would leave earlier pointers dangling.
        for (int k = 0; k < count; ++k) pictures.push_back(MarkPicture(k));
        std::vector<const KXPicture*> collection;
        for (const KXPicture& picture : pictures) collection.push_back(&picture);
        {
            // The scope ends the writer and its file before the resource manager opens the same
            // path.
            KXFile file("DEFAULT.RES", KXFile::ModeWrite);
            ResourceFileWriter writer(file);
            writer.AddPictureCollection(VLGroundMark::kCollection, collection);
            EXPECT_TRUE(writer.Finish()) << writer.GetError();
        }
        mpResources = std::make_unique<KXResourceManager>();
        EXPECT_TRUE(mpResources->AttachResourceFile("DEFAULT.RES"));
        mpMarks = std::make_unique<VLGroundMark>();
        // A result of 0 does not prove that all pictures were found: it is also returned for three
        // pictures and for no resources at all. The reports tell these cases apart.
        EXPECT_EQ(mpMarks->LoadFromResource(), 0u);
        // The fixture keeps ownership, and a second call to Marks in one test would destroy the
        // object this reference names.
        return *mpMarks;
    }

    // A surface of the view, filled with a ground colour.
    uint32_t View() {
        // A new surface for each call, so the red column of an earlier refresh can't be mistaken
        // for the current one.
        const uint32_t view = Surface(96, 64);
        mpManager->Fill(view, nullptr, mpManager->CreateColor(90, 120, 60), 0);
        return view;
    }
    // Which column of the mark's picture (its top-left at x, y on the surface) is red: the frame
    // drawn; -1 for none.
    int FrameShown(uint32_t surface, int x, int y) {
        // Looks at row 1 of the picture, which lies above the key corner. For a mark at 36, 26 on
        // a surface 96 wide the pixels tested are 27 * 96 + 36 + k. Nothing checks the bounds, so
        // the eight columns and that row must lie on the surface.
        const std::vector<uint16_t> pixels = Read(surface);
        const uint16_t red = Screen(kRed);
        const uint16_t width = mpManager->GetWidth(surface);
        for (int k = 0; k < 8; ++k)
            if (pixels[(y + 1) * width + x + k] == red) return k;
        return -1;
    }

    // Declared before the marks, so that the marks are destroyed first here too.
    std::unique_ptr<KXResourceManager> mpResources;
    std::unique_ptr<VLGroundMark> mpMarks;
};

TEST_P(VLGroundMarkTest, TheSixPicturesBecomeAOneRowScriptCentredOnTheMark) {
    VLGroundMark& marks = Marks();
    const VLSprite& sprite = marks.GetSprite();
    EXPECT_EQ(sprite.mulElementCode, 0u);
    ASSERT_EQ(sprite.GetNumberOfFrameForSprite(0), 6);
    // This wait does not slow a mark down: RefreshMark moves it on by one frame at each refresh,
    // as the next test shows.
    EXPECT_EQ(sprite.GetWaitTime(0, 3), 2);
    EXPECT_EQ(sprite.GetBankIDFor(0, 0), 4u) << "after the bank's four frames";
    EXPECT_EQ(sprite.GetBankIDFor(0, 5), 9u);
    EXPECT_NE(marks.GetSurface(), VLGroundMark::NoSurface);
    EXPECT_EQ(mpManager->GetWidth(marks.GetSurface()), 8);
    EXPECT_EQ(mpManager->GetHeight(marks.GetSurface()), 8);
    EXPECT_EQ(sprite.GetMoveBox(VLposture(1)), KXGeoBoundingBox2D(-4, -4, 4, 4));
    EXPECT_EQ(marks.AddGroundMark(KXGeoPoint2D(40, 30), 1), 1u);
    ASSERT_EQ(marks.GetMarks().GetSize(), 1);
    // The mark stores the top-left corner of its picture, not the point it was given: half of 8 is
    // taken off each coordinate, 40 - 4 = 36 and 30 - 4 = 26.
    EXPECT_EQ(marks.GetMarks()[0].mPosition, KXGeoPoint2D(36, 26));
    EXPECT_EQ(marks.GetMarks()[0].muwFrame, 0);
    EXPECT_EQ(marks.GetMarks()[0].muwLayer, 1);
}

TEST_P(VLGroundMarkTest, AMarkInViewShowsItsSixFramesOnceAndIsGoneOnTheSeventhRefresh) {
    VLGroundMark& marks = Marks();
    marks.AddGroundMark(KXGeoPoint2D(40, 30), 0);
    const KXGeoBoundingBox2D view(0, 0, 96, 64);
    std::vector<int> shown;
    for (int refresh = 0; refresh < 7; ++refresh) {
        const uint32_t surface = View();
        // The result stays 1 on the seventh refresh, when no mark is left to draw.
        EXPECT_EQ(marks.RefreshMark(surface, 1.0f, view), 1u);
        shown.push_back(FrameShown(surface, 36, 26));
    }
    EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 3, 4, 5, -1}));
    EXPECT_EQ(marks.GetMarks().GetSize(), 0);
}

TEST_P(VLGroundMarkTest, AMarkOffScreenWaitsAndAPausedOneHoldsItsFrame) {
    VLGroundMark& marks = Marks();
    marks.AddGroundMark(KXGeoPoint2D(40, 30), 0);
    marks.AddGroundMark(KXGeoPoint2D(300, 200), 0);
    const uint32_t surface = View();
    // The second mark's corner is 296, 196. Seen from the view that starts at 260, 170 it lands at
    // 36, 26, the same surface position as the first mark in the other view, so FrameShown takes
    // the same arguments for both.
    const KXGeoBoundingBox2D here(0, 0, 96, 64), there(260, 170, 356, 234);
    marks.RefreshMark(surface, 1.0f, here);
    marks.RefreshMark(surface, 1.0f, here);
    ASSERT_EQ(marks.GetMarks().GetSize(), 2);
    EXPECT_EQ(marks.GetMarks()[0].muwFrame, 2);
    EXPECT_EQ(marks.GetMarks()[1].muwFrame, 0) << "out of view: waiting";

    // While paused the mark is still drawn but its frame doesn't advance, so all ten refreshes
    // show frame 2.
    mEngine.mbPaused = true;
    for (int refresh = 0; refresh < 10; ++refresh) {
        const uint32_t shown = View();
        marks.RefreshMark(shown, 1.0f, here);
        EXPECT_EQ(FrameShown(shown, 36, 26), 2);
    }
    EXPECT_EQ(marks.GetMarks()[0].muwFrame, 2);
    mEngine.mbPaused = false;

    // The other mark is complete when the view reaches it; the first finishes meanwhile.
    std::vector<int> shown;
    // The first mark has frames 2 to 5 left and runs out in the fourth round, while the second
    // goes on to the sixth. The frames are read from the surface, not by index from the list,
    // which shrinks on the way.
    for (int refresh = 0; refresh < 6; ++refresh) {
        const uint32_t view = View();
        marks.RefreshMark(view, 1.0f, there);
        marks.RefreshMark(surface, 1.0f, here);
        shown.push_back(FrameShown(view, 36, 26));
    }
    EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(marks.GetMarks().GetSize(), 0);
}

TEST_P(VLGroundMarkTest, FewerThanSixPicturesAreReportedAndTheLastStandsForTheMissingOnes) {
    // The log has to exist before Marks is called, because the report is made while the pictures
    // load.
    zrtest::ReportLog reports;
    VLGroundMark& marks = Marks(3);
    ASSERT_EQ(reports.Messages(), (std::vector<std::string>{"The ground marks need 6 pictures in collection 68, it has 3"}));
    EXPECT_FALSE(reports.mvecReports[0].mbFatal);
    const VLSprite& sprite = marks.GetSprite();
    EXPECT_EQ(sprite.GetNumberOfFrameForSprite(0), 3);
    // The three pictures take bank IDs 4 to 6 after the bank's own 0 to 3, which makes seven
    // frames. Frame 5 is asked for and gets 6, the last one.
    EXPECT_EQ(sprite.GetBankIDFor(0, 5), 6u) << "never past the collection";
    EXPECT_EQ(mpHolder->GetNumberOfFrames(), 7u);
    marks.AddGroundMark(KXGeoPoint2D(40, 30), 0);
    std::vector<int> shown;
    for (int refresh = 0; refresh < 7; ++refresh) {
        const uint32_t surface = View();
        marks.RefreshMark(surface, 1.0f, KXGeoBoundingBox2D(0, 0, 96, 64));
        shown.push_back(FrameShown(surface, 36, 26));
    }
    // Missing pictures don't shorten a mark's life: it still lasts six refreshes, with the third
    // picture repeated for frames 3 to 5.
    EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 2, 2, 2, -1}));

    // Without resources nothing is drawn, and marks still run out.
    KXResourceManager::ResetInstance();
    VLGroundMark none;
    EXPECT_EQ(none.LoadFromResource(), 0u);
    EXPECT_EQ(reports.Messages().back(), "The ground marks have no pictures: no resources are open");
    EXPECT_EQ(none.GetSurface(), VLGroundMark::NoSurface);
    none.AddGroundMark(KXGeoPoint2D(40, 30), 0);
    for (int refresh = 0; refresh < 6; ++refresh) none.RefreshMark(View(), 1.0f, KXGeoBoundingBox2D(0, 0, 96, 64));
    EXPECT_EQ(none.GetMarks().GetSize(), 0);
}

TEST_P(VLGroundMarkTest, TwoMarksSaveAsTheTagTheCountAndTwelveBytesEachAndLoadingReplacesTheMarks) {
    VLGroundMark& marks = Marks();
    marks.AddGroundMark(KXGeoPoint2D(40, 30), 1);
    marks.AddGroundMark(KXGeoPoint2D(10.5f, 20), 0);
    // One refresh before saving brings both frames to 1, so a frame that was not saved or not
    // loaded would show up as 0.
    marks.RefreshMark(View(), 1.0f, KXGeoBoundingBox2D(0, 0, 96, 64));
    {
        KXFile file("marks.bin", KXFile::ModeWrite);
        EXPECT_TRUE(marks.Serialize(file));
    }
    const std::vector<char> bytes = zrtest::ReadFileBytes("marks.bin");
    // A mark is two 16-bit numbers, frame and layer, and two floats, x and y. The first starts at
    // 20 and the second at 32, so offset 36 holds the second one's x, 10.5 - 4 = 6.5.
    ASSERT_EQ(bytes.size(), 16u + 4 + 2 * 12);
    EXPECT_EQ(std::string(bytes.data(), 16), Toolbox::MD5_string("VLGroundMark").raw_digest());
    // The second argument only picks the type to read; its value is overwritten. Copying the bytes
    // avoids reading a number through a pointer that may not be aligned for it.
    const auto at = [&](size_t offset, auto value) {
        std::memcpy(&value, bytes.data() + offset, sizeof value);
        return value;
    };
    EXPECT_EQ(at(16, uint32_t{}), 2u);
    EXPECT_EQ(at(20, uint16_t{}), 1) << "the first mark's frame";
    EXPECT_EQ(at(22, uint16_t{}), 1) << "its layer";
    EXPECT_EQ(at(24, float{}), 36.0f);
    EXPECT_EQ(at(28, float{}), 26.0f);
    EXPECT_EQ(at(36, float{}), 6.5f);

    VLGroundMark loaded;
    // A mark that is not in the file, so the count of 2 after loading shows that the old list was
    // replaced and not added to.
    loaded.AddGroundMark(KXGeoPoint2D(1, 1), 3);
    {
        KXFile file("marks.bin", KXFile::ModeRead);
        EXPECT_TRUE(loaded.Serialize(file));
    }
    ASSERT_EQ(loaded.GetMarks().GetSize(), 2);
    EXPECT_EQ(loaded.GetMarks()[1].mPosition, KXGeoPoint2D(6.5f, 16));
    EXPECT_EQ(loaded.GetMarks()[1].muwFrame, 1);

    // Cut short: reported, false, the marks read so far kept.
    std::ofstream("cut.bin", std::ios::binary).write(bytes.data(), 16 + 4 + 12 + 5);
    zrtest::ReportLog reports;
    KXFile file("cut.bin", KXFile::ModeRead);
    // The 37 bytes hold the tag, a count of 2, one whole mark and 5 bytes of the next. The
    // half-read mark is not kept, and the two marks from the earlier load are gone, which leaves
    // 1.
    EXPECT_FALSE(loaded.Serialize(file));
    EXPECT_EQ(reports.Messages(), (std::vector<std::string>{"Serialize failed reason is read error"}));
    EXPECT_EQ(loaded.GetMarks().GetSize(), 1);
}

// Two marks, one of them partly behind a mask of the level, drawn as shadows on the ground.
TEST_P(VLGroundMarkTest, MarksOnTheGroundMatchTheirGoldenPicture) {
    levelrecords::Mask record;
    record.type = 0x1;
    record.characterLine = {{0, 100}, {255, 100}};
    // The mask covers 40 to 48 by 28 to 34 and the second mark 36 to 44 by 26 to 34, so columns 4
    // to 7 from row 2 down are hidden. The first mark lies clear of it.
    record.left = 40;
    record.top = 28;
    record.width = 8;
    record.height = 6;
    spritetest::AddCoveringMask(*mpGrid, record);
    mpGrid->Finalize();
    VLGroundMark& marks = Marks();
    marks.AddGroundMark(KXGeoPoint2D(20, 20), 0);
    marks.AddGroundMark(KXGeoPoint2D(40, 30), 0);
    const uint32_t view = View();
    // Two refreshes go onto one surface. The first draws frame 0 of both marks at normal size; the
    // second draws frame 1 over it at double size, where 48 by 32 map units fill the 96 by 64
    // pixels and the left edge at 20 cuts the first mark, which starts at 16.
    marks.RefreshMark(view, 1.0f, KXGeoBoundingBox2D(0, 0, 96, 64));
    marks.RefreshMark(view, 2.0f, KXGeoBoundingBox2D(20, 0, 68, 32));
    zrtest::ExpectGoldenPicture(*mpManager, view, Golden("groundmarks"));
}

INSTANTIATE_TEST_SUITE_P(PixelModes, VLGroundMarkTest, testing::Values(uint16_t{15}, uint16_t{16}),
                         VLGroundMarkTest::ModeName);

}  // namespace
