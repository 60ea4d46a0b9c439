// Masks: the record, the tests of what lies behind a mask, and the bitmap with its encoder.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "orrinvale/levelmap/VLMask.h"
#include "tests/orrinvale/levelmap/LevelMapFixture.h"
#include "tests/support/FatalReport.h"
#include "tests/support/ReportLog.h"
#include "tools/levelmap/MaskRecordWriter.h"

namespace {

class VLMaskTest : public levelmaptest::LevelMapTest {
protected:
    void SetUp() override {
        LevelMapTest::SetUp();
        MakeGrid(8, 8, 2);
    }

    // A flat-topped block over the square from (x0, y0) to (x1, y1), its bottom and top at those
    // heights, registered on layer 0.
    VLSightObstacle* Block(float x0, float y0, float x1, float y1, float bottom, float top) {
        auto* obstacle = new VLSightObstacle();
        for (const KXGeoPoint2D& corner : {KXGeoPoint2D(x0, y0), KXGeoPoint2D(x1, y0), KXGeoPoint2D(x1, y1),
                                           KXGeoPoint2D(x0, y1)}) {
            obstacle->mpolygonGround.AddLast(corner);
            obstacle->mboxGround.Expand(corner);
        }
        obstacle->mplaneTop = KXGeoPlane3D({x0, y0, top}, {x1, y0, top}, {x0, y1, top});
        obstacle->mplaneTop.InitializeAll();
        obstacle->mplaneBottom = KXGeoPlane3D({x0, y0, bottom}, {x1, y0, bottom}, {x0, y1, bottom});
        obstacle->mplaneBottom.InitializeAll();
        mpGrid->AddObstacle(obstacle, 0, true);
        return obstacle;
    }

    // Writes the record and reads it into a new mask of the grid.
    VLMask* Read(const levelrecords::Mask& record) {
        auto file = levelmaptest::WriteAndOpen("mask.bin", [&](DataWriter& out) { EXPECT_TRUE(PutMask(out, record)); });
        auto* mask = new VLMask();
        mpGrid->AddMask(mask, 0, true);
        EXPECT_EQ(mask->InitializeFromProtoStream(*file, mpGrid.get()), std::filesystem::file_size("mask.bin"));
        return mask;
    }
};

// A mask whose character line runs from (0, 100) up to (100, 50) and down to (200, 100).
std::unique_ptr<VLMask> Roof() {
    auto mask = std::make_unique<VLMask>();
    for (const KXGeoPoint2D& vertex : {KXGeoPoint2D(0, 100), KXGeoPoint2D(100, 50), KXGeoPoint2D(200, 100)})
        mask->mCharacterLine.AddLast(vertex);
    mask->mfLowestY = 100;
    return mask;
}

TEST_F(VLMaskTest, TheRecordReadsTheLinesItsKindAnnounces) {
    levelrecords::Mask record;
    record.type = 0x5;
    record.characterLine = {{10, 40}, {50, 90}, {90, 60}};
    record.left = 5;
    record.top = 20;
    record.width = 100;
    record.height = 80;
    record.bitmap = {1, 0x01, 0xAA};
    const VLMask* character = Read(record);
    EXPECT_TRUE(character->mbActive);
    EXPECT_EQ(character->meType, 0x5u);
    EXPECT_EQ(character->mCharacterLine.Size(), 3u);
    EXPECT_EQ(character->mCharacterLine.Get(2), KXGeoPoint2D(90, 60));
    EXPECT_EQ(character->mProjectileLine.Size(), 0u);
    EXPECT_EQ(character->mfLowestY, 90.0f);
    EXPECT_EQ(character->mbox, KXGeoBoundingBox2D(5, 20, 105, 100));
    EXPECT_EQ(character->musBitmapLength, 3);
    EXPECT_EQ((*character)[2], 0xAA);
    EXPECT_EQ((*character)[3], 0);

    // With both lines the lowest y is the projectile line's greatest.
    record.type = 0x3;
    record.projectileLine = {{10, 30}, {90, 35}};
    const VLMask* both = Read(record);
    EXPECT_EQ(both->mCharacterLine.Size(), 3u);
    EXPECT_EQ(both->mProjectileLine.Size(), 2u);
    EXPECT_EQ(both->mfLowestY, 35.0f);
}

TEST_F(VLMaskTest, AnObstacleMaskNamesTheObstaclesOfTheGround) {
    Block(0, 0, 10, 10, 0, 5);
    VLSightObstacle* second = Block(20, 0, 30, 10, 0, 5);
    VLSightObstacle* third = Block(40, 0, 50, 10, 0, 5);
    levelrecords::Mask record;
    record.type = 0x12;
    record.projectileLine = {{0, 50}, {60, 50}};
    record.obstacles = {2, 1};
    const VLMask* mask = Read(record);
    ASSERT_EQ(mask->marrayObstacles.GetSize(), 2);
    EXPECT_EQ(mask->marrayObstacles[0], third);
    EXPECT_EQ(mask->marrayObstacles[1], second);

    // Without obstacles it is reported and no longer hides projectiles.
    record.obstacles.clear();
    zrtest::ReportLog reports;
    const VLMask* bare = Read(record);
    EXPECT_EQ(bare->meType, 0x10u);
    ASSERT_EQ(reports.mvecReports.size(), 1u);
    EXPECT_EQ(reports.mvecReports[0].mstrMessage, "VERBOTEN : Obstacle-mask with no obstacle associated !");
    EXPECT_FALSE(reports.mvecReports[0].mbFatal);

    record.obstacles = {3};
    EXPECT_FATAL_REPORT(Read(record), "A mask record names sight obstacle 3 of 3");
    record.obstacles = {0};
    levelmaptest::WriteFile("cut.bin", [&](DataWriter& out) { EXPECT_TRUE(PutMask(out, record)); });
    std::filesystem::resize_file("cut.bin", std::filesystem::file_size("cut.bin") - 1);
    EXPECT_FATAL_REPORT(
        {
            KXFile file("cut.bin", KXFile::ModeRead);
            VLMask().InitializeFromProtoStream(file, mpGrid.get());
        },
        "Truncated mask record");
}

TEST_F(VLMaskTest, ACharacterIsBehindWhenItsFeetLieAboveTheLine) {
    const std::unique_ptr<VLMask> mask = Roof();
    const VLMask& roof = *mask;
    const struct {
        float x, y;
        bool behind;
    } rows[] = {
        {0, 99.9f, true},   {0, 100, false},    {-0.1f, 0, false}, {50, 74.9f, true}, {50, 75, false},
        {100, 49, true},    {100, 50, false},   {150, 74, true},   {200, 99, true},   {200.1f, 0, false},
        {150, 90, false},
    };
    for (const auto& row : rows)
        EXPECT_EQ(roof.IsAppliedToPointCharacter(KXGeoPoint2D(row.x, row.y)), row.behind) << row.x << ", " << row.y;
    // The projectile line is a line of its own; a line of one vertex hides nothing.
    EXPECT_FALSE(roof.IsAppliedToPointProjectile(KXGeoPoint2D(100, 0)));
    VLMask single;
    single.mCharacterLine.AddLast(KXGeoPoint2D(10, 10));
    EXPECT_FALSE(single.IsAppliedToPointCharacter(KXGeoPoint2D(10, 0)));
}

TEST_F(VLMaskTest, AProjectileIsHiddenBehindTheLineOrUnderAnObstacle) {
    VLSightObstacle* block = Block(0, 200, 100, 300, 5, 10);
    VLMask mask;
    mask.meType = VLmaskTypeProjectile | VLmaskTypeObstacle;
    mask.mProjectileLine.AddLast(KXGeoPoint2D(0, 150));
    mask.mProjectileLine.AddLast(KXGeoPoint2D(100, 150));
    mask.marrayObstacles.InsertLast(block);
    const struct {
        KXGeoPoint3D point;
        bool underside, hidden;
    } rows[] = {
        {{50, 100, 50}, false, true},   // behind the line, whatever the height
        {{50, 250, 9.95f}, false, false}, {{50, 250, 9.8f}, false, true}, {{50, 250, 5}, true, false},
        {{50, 250, 4.9f}, true, true},  {{150, 250, 0}, false, false}, {{50, 250, 20}, false, false},
    };
    for (const auto& row : rows)
        EXPECT_EQ(mask.IsAppliedToPoint(row.point, row.underside), row.hidden)
            << row.point.x << ", " << row.point.y << ", " << row.point.z << (row.underside ? " underside" : "");
    // A mask that is not an obstacle mask hides only behind its line.
    mask.meType = VLmaskTypeProjectile;
    EXPECT_FALSE(mask.IsAppliedToPoint({50, 250, 0}, false));
}

TEST_F(VLMaskTest, ASpriteBoxIsBehindTheCharacterLine) {
    const std::unique_ptr<VLMask> mask = Roof();
    const VLMask& roof = *mask;  // (0, 100), (100, 50), (200, 100); lowest y 100
    const struct {
        KXGeoBoundingBox2D box;
        bool behind;
    } rows[] = {
        {{-10, 90, 210, 200}, true},   // the whole line within the box's width: its top above the lowest y
        {{-10, 110, 210, 200}, false},
        {{300, 0, 400, 10}, false},    // beside the line
        {{50, 40, 150, 60}, true},     // a vertex under the top within the width
        {{20, 90, 80, 95}, true},      // no vertex within, one outside lower than the top
        {{20, 110, 80, 120}, false},   // nothing lower: neither top corner is behind
        {{90, 50, 110, 60}, true},     // the vertex within is not lower; the top left corner is behind
        {{90, 56, 110, 60}, false},
    };
    for (const auto& row : rows)
        EXPECT_EQ(roof.IsAppliedToBox(row.box), row.behind)
            << row.box.GetTopLeft().x << ", " << row.box.GetTopLeft().y << " - " << row.box.GetBottomRight().x;
    EXPECT_FALSE(VLMask().IsAppliedToBox(KXGeoBoundingBox2D(0, 0, 10, 10)));
}

TEST_F(VLMaskTest, TheEncodedBitmapDecodesToThePicture) {
    levelrecords::MaskPicture picture;
    picture.width = 48;
    picture.height = 4;
    for (uint32_t y = 0; y < picture.height; ++y)
        for (uint32_t x = 0; x < picture.width; ++x)
            picture.pixels.push_back(static_cast<uint8_t>(y == 0 ? 1 : y == 1 ? (x * 7 + x / 3) % 2 : y == 2 ? 0 : x > 20));
    levelrecords::Mask record;
    record.type = 0x4;
    record.width = 48;
    record.height = 4;
    std::string error;
    ASSERT_TRUE(levelrecords::EncodeMaskBitmap(picture, record.bitmap, error)) << error;
    // A full row of six bytes is one repeat; the last row mixes literals and a repeat.
    EXPECT_EQ(std::vector<uint8_t>(record.bitmap.begin(), record.bitmap.begin() + 3),
              (std::vector<uint8_t>{2, 0x86, 0xFF}));
    const VLMask* mask = Read(record);
    uint32_t offset = 0;
    for (uint32_t y = 0; y < picture.height; ++y) {
        uint8_t row[16];
        uint32_t count = 0;
        ASSERT_TRUE(mask->DecodeRow(offset, row, sizeof row, count)) << y;
        ASSERT_EQ(count, 6u) << y;
        for (uint32_t x = 0; x < picture.width; ++x)
            EXPECT_EQ((row[x / 8] >> (7 - x % 8)) & 1, picture.pixels[y * picture.width + x] != 0 ? 1 : 0)
                << x << ", " << y;
    }
    EXPECT_EQ(offset, mask->musBitmapLength);
    uint8_t row[16];
    uint32_t count = 0;
    EXPECT_FALSE(mask->DecodeRow(offset, row, sizeof row, count));

    // A row that expands beyond the room given, or runs past the bitmap, is refused.
    offset = 0;
    EXPECT_FALSE(mask->DecodeRow(offset, row, 5, count));
    VLMask cut;
    cut.musBitmapLength = 3;
    cut.mpBitmap.reset(new uint8_t[3]{4, 0x02, 0x11});
    offset = 0;
    EXPECT_FALSE(cut.DecodeRow(offset, row, sizeof row, count));
    cut.mpBitmap.reset(new uint8_t[3]{2, 0x03, 0x11});
    EXPECT_FALSE(cut.DecodeRow(offset, row, sizeof row, count));
}

TEST_F(VLMaskTest, TheWritersRefuseWhatNoReaderTakes) {
    levelrecords::MaskPicture picture;
    picture.width = 8;
    picture.height = 2;
    picture.pixels.resize(15);
    std::vector<uint8_t> bitmap;
    std::string error;
    EXPECT_FALSE(levelrecords::EncodeMaskBitmap(picture, bitmap, error));
    EXPECT_EQ(error, "the pixels do not fill the picture");
    // A row of 2040 pixels alternating in every byte needs more than 255 bytes of runs.
    picture.width = 2040;
    picture.height = 1;
    picture.pixels.clear();
    for (uint32_t x = 0; x < picture.width; ++x) picture.pixels.push_back(static_cast<uint8_t>((x / 8) % 2));
    EXPECT_FALSE(levelrecords::EncodeMaskBitmap(picture, bitmap, error));
    EXPECT_EQ(error, "row 0 needs more than 255 bytes");

    KXFile file("refused.bin", KXFile::ModeWrite);
    DataWriter out(file);
    levelrecords::Mask record;
    record.type = 0x2;
    record.characterLine = {{0, 0}};
    EXPECT_FALSE(PutMask(out, record));
    EXPECT_EQ(out.GetError(), "a character line without kind bit 0x1");
    EXPECT_EQ(file.Tell(), 0u);
}

}  // namespace
