// The map painter on the demo level: a record's pixels stand where the map view projects it (a
// point at height z drawn at (x, y - z)), found by painting the map with and without the record;
// the mini-map is the map reduced; the same sources give the same bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/DemoMission.h"
#include "tests/support/SeedCorpus.h"
#include "tools/levelgen/MissionSource.h"
#include "tools/mappainter/MapPainter.h"
#include "zozorev/render/KXPictureSixteen.h"

namespace {

// The part of the map that holds the demo level.
constexpr uint16_t kWidth = 1100;
constexpr uint16_t kHeight = 800;

struct Rgb {
    int r, g, b;
    int Mean() const { return (r + g + b) / 3; }
    int Spread() const { return std::max({r, g, b}) - std::min({r, g, b}); }
};

class MapPainterTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(levelgen::ReadLevelSource(zrtest::ReadSourceText("demo/levels/thornbury.level"), mLevel, error))
            << error;
        ASSERT_TRUE(levelgen::ReadMissionSource(zrtest::ReadSourceText("demo/levels/thornbury.mission"), mLevel,
                                                mMission, error))
            << error;
        mMap = Paint(mLevel.records);
    }

    std::vector<uint16_t> Paint(const levelrecords::ProtoLevel& level, uint32_t ambiance = mappainter::kDay) const {
        return mappainter::PaintMap(level, mMission.records, kWidth, kHeight, ambiance);
    }
    static Rgb At(const std::vector<uint16_t>& map, int x, int y) {
        const uint16_t p = map[static_cast<size_t>(y) * kWidth + x];
        return {(p >> 11) * 255 / 31, ((p >> 5) & 63) * 255 / 63, (p & 31) * 255 / 31};
    }
    // The box of the pixels that differ between the two maps; false when none does.
    static bool ChangedBox(const std::vector<uint16_t>& a, const std::vector<uint16_t>& b, int& left, int& top,
                           int& right, int& bottom) {
        left = kWidth;
        top = kHeight;
        right = bottom = -1;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                if (a[static_cast<size_t>(y) * kWidth + x] == b[static_cast<size_t>(y) * kWidth + x]) continue;
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
        return right >= 0;
    }
    bool Changed(const std::vector<uint16_t>& other, int x, int y) const {
        return mMap[static_cast<size_t>(y) * kWidth + x] != other[static_cast<size_t>(y) * kWidth + x];
    }
    const levelgen::LevelId& Id(const std::string& name) const {
        const levelgen::LevelId* id = mLevel.Find(name);
        EXPECT_NE(id, nullptr) << name;
        return *id;
    }

    levelgen::Level mLevel;
    levelgen::Mission mMission;
    std::vector<uint16_t> mMap;
};

// The well's rim: a stone prism 30 high over its square; its top drawn 30 above its footprint, a
// grey rim round dark water; nothing of it outside the prism and its shadow.
TEST_F(MapPainterTest, TheWellsRimStandsOnItsObstacleRaisedByItsHeight) {
    const levelrecords::SightObstacle& well = mLevel.records.obstacles[static_cast<size_t>(Id("well-wall").index)];
    levelrecords::ProtoLevel without = mLevel.records;
    without.obstacles[static_cast<size_t>(Id("well-wall").index)].corners = {{-50, -50, 0, 1}, {-40, -50, 0, 1}, {-40, -40, 0, 1}};
    // The footprint is 280..340 x 380..440, its top 30 high.
    ASSERT_EQ(well.corners[0].x, 280.0f);
    ASSERT_EQ(well.corners[0].top, 30.0f);
    int left, top, right, bottom;
    ASSERT_TRUE(ChangedBox(mMap, Paint(without), left, top, right, bottom));
    // (its outline may take the pixel beside an edge)
    EXPECT_NEAR(top, 380 - 30, 1);
    EXPECT_NEAR(left, 280, 1);
    EXPECT_GE(bottom, 440);
    EXPECT_LE(bottom, 440 + 5);  // its shadow, cast down and to the right
    EXPECT_LE(right, 340 + 10);
    // The rim on the top face (350..410 drawn), and the water inside it.
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{284, 380}, {336, 380}, {310, 353}, {310, 406}}) {
        const Rgb rim = At(mMap, x, y);
        EXPECT_LT(rim.Spread(), 40) << x << "," << y;
        EXPECT_GT(rim.Mean(), 80) << x << "," << y;
    }
    EXPECT_LT(At(mMap, 310, 390).Mean(), 90);
    // The face toward the viewer, below the top, in darker stone; the ground in front untouched.
    EXPECT_LT(At(mMap, 300, 425).Spread(), 40);
}

// The inn: its roof and wall fill its mask's pixels exactly, and its door stands at the level's
// building door, at the foot of the mask.
TEST_F(MapPainterTest, TheInnFillsItsMaskAndHasItsDoorWhereTheLevelPutsIt) {
    const levelrecords::Mask& mask = mLevel.records.masks[static_cast<size_t>(Id("inn-roof").index)].mask;
    ASSERT_EQ(mask.left, 100);
    ASSERT_EQ(mask.top, 520);
    levelrecords::ProtoLevel without = mLevel.records;
    without.masks[static_cast<size_t>(Id("inn-roof").index)].mask.type = 0;  // no longer over the inn
    const std::vector<uint16_t> bare = Paint(without);
    // Every pixel of the mask's box is the house (its shape is full); above and left of the box
    // nothing changed, and the shadow falls only right of it and below it.
    int left, top, right, bottom;
    ASSERT_TRUE(ChangedBox(mMap, bare, left, top, right, bottom));
    EXPECT_EQ(left, mask.left);
    EXPECT_EQ(top, mask.top);
    EXPECT_GE(right, mask.left + mask.width - 1);
    EXPECT_GE(bottom, mask.top + mask.height - 1);
    EXPECT_LE(right, mask.left + mask.width + 10);
    EXPECT_LE(bottom, mask.top + mask.height + 4);
    int unchanged = 0;
    for (int y = mask.top; y < mask.top + mask.height; ++y)
        for (int x = mask.left; x < mask.left + mask.width; ++x) unchanged += Changed(bare, x, y) ? 0 : 1;
    EXPECT_LT(unchanged, mask.width * mask.height / 100);
    // The roof in its upper part: red tiles.
    for (int x = mask.left + 10; x < mask.left + mask.width - 10; x += 10) {
        const Rgb roof = At(mMap, x, mask.top + 15);
        EXPECT_GT(roof.r, roof.g + 30) << x;
    }
    // The door: the building door's middle (150, 580), dark boards at the foot of the wall, the
    // light plaster beside it.
    const levelrecords::Door& door = mLevel.records.farm[static_cast<size_t>(Id("inn").index)].house.doors[0];
    ASSERT_EQ(door.middle.x, 150);
    ASSERT_EQ(door.middle.y, 580);
    const Rgb boards = At(mMap, 150, 575);
    EXPECT_LT(boards.Mean(), 110);
    EXPECT_GT(boards.r, boards.b);
    EXPECT_GT(At(mMap, 150 + 25, 568).Mean(), boards.Mean() + 40);
}

// The garden gate: a post at each end of its passage across its way (the passage runs from y 380
// to 420 at x 620), boards between them; nothing of it elsewhere.
TEST_F(MapPainterTest, TheGatesPostsStandAtTheEndsOfItsPassage) {
    levelrecords::ProtoLevel without = mLevel.records;
    bool found = false;
    for (levelrecords::FarmEntry& entry : without.farm)
        for (levelrecords::Door& door : entry.doors)
            if (door.kind == 3) {
                door.kind = 7;  // an open passage, no gate
                found = true;
            }
    ASSERT_TRUE(found);
    const std::vector<uint16_t> open = Paint(without);
    int left, top, right, bottom;
    ASSERT_TRUE(ChangedBox(mMap, open, left, top, right, bottom));
    // Across the way (x) the posts keep near the passage's middle line; along it they reach the
    // passage's ends, the posts' tops raised above the first.
    EXPECT_GE(left, 612);
    EXPECT_LE(right, 632);
    EXPECT_LT(top, 380);
    EXPECT_GE(top, 380 - 30);
    EXPECT_GE(bottom, 420);
    EXPECT_LE(bottom, 420 + 12);
    // Each post: wood, changed at its foot; the boards between them changed all along.
    for (const int y : {380, 420}) {
        EXPECT_TRUE(Changed(open, 620, y + 2)) << y;
        const Rgb post = At(mMap, 620, y + 2);
        EXPECT_GT(post.r, post.b + 10) << y;
    }
    for (int y = 385; y < 416; y += 5) EXPECT_TRUE(Changed(open, 620, y)) << y;
}

// The loft: its front edge on the elevation line (y 300), the space under the floor dark above it
// and the yard untouched below it; its boards drawn 60 higher (y 40 to 240), its rail on the edge.
TEST_F(MapPainterTest, TheLoftsEdgeLiesOnItsElevationLine) {
    const size_t floor = static_cast<size_t>(Id("loft-floor").index);
    levelrecords::ProtoLevel without = mLevel.records;
    without.obstacles[floor].corners = {{-50, -50, 0, 1}, {-40, -50, 0, 1}, {-40, -40, 0, 1}};
    const std::vector<uint16_t> bare = Paint(without);
    // The elevation line between the loft's floor and the ground.
    const auto edge = std::find_if(mLevel.records.elevationLines.begin(), mLevel.records.elevationLines.end(),
                                   [floor](const levelrecords::PlacedElevationLine& line) { return line.line.areaA == floor; });
    ASSERT_NE(edge, mLevel.records.elevationLines.end());
    ASSERT_EQ(edge->line.start.y, 300);
    ASSERT_EQ(edge->line.end.y, 300);
    for (int x = 110; x < 390; x += 10) {
        EXPECT_TRUE(Changed(bare, x, 299)) << x;
        EXPECT_FALSE(Changed(bare, x, 312)) << x;
        EXPECT_TRUE(Changed(bare, x, 41)) << x;
        EXPECT_FALSE(Changed(bare, x, 20)) << x;
        EXPECT_LT(At(mMap, x, 280).Mean(), 90) << x;  // under the floor
    }
    // The boards of the top face are the floor's material (wood): brown and lighter than the
    // shade under it.
    const Rgb boards = At(mMap, 250, 150);
    EXPECT_GT(boards.r, boards.b + 30);
    EXPECT_GT(boards.Mean(), At(mMap, 250, 280).Mean() + 30);
    // The rail on the front edge (the projectile mask over the floor) rises above it.
    levelrecords::ProtoLevel noRail = mLevel.records;
    noRail.masks[static_cast<size_t>(Id("loft-rail").index)].mask.type &= static_cast<uint8_t>(~0x2);
    int left, top, right, bottom;
    ASSERT_TRUE(ChangedBox(mMap, Paint(noRail), left, top, right, bottom));
    EXPECT_GE(top, 240 - 18);
    EXPECT_LE(bottom, 240);
    EXPECT_GE(left, 98);
    EXPECT_LE(right, 402);
}

// The night picture: the lantern's light sector (kept at night) glows; away from it the night is
// dark; by day the same spot is no brighter than the yard.
TEST_F(MapPainterTest, TheLanternGlowsAtNightOnly) {
    const std::vector<uint16_t> night = Paint(mLevel.records, mappainter::kNight);
    const int glow = At(night, 540, 545).Mean();
    EXPECT_GT(glow, 2 * At(night, 300, 600).Mean());
    EXPECT_LT(At(night, 300, 600).Mean(), At(mMap, 300, 600).Mean());
    levelrecords::ProtoLevel dayOnly = mLevel.records;
    for (levelrecords::Light& light : dayOnly.lights) light.ambiances = mappainter::kDay;
    EXPECT_LT(At(Paint(dayOnly, mappainter::kNight), 540, 545).Mean(), glow - 30);
}

// levelgen's pictures: two runs give the same bytes; the mini-map, read by the game's reader, is
// the map reduced to a sixteenth (each pixel the mean of its 16 x 16 block) inside its frame.
TEST_F(MapPainterTest, ThePicturesAreTheSameEveryRunAndTheMiniMapIsTheMapReduced) {
    std::string error;
    for (const char* folder : {"first", "second"}) {
        std::filesystem::create_directories(folder);
        ASSERT_TRUE(levelgen::WriteMapPictures(std::string(folder) + "/Thornbury.vlm", mLevel, mMission, error)) << error;
    }
    for (const char* file : {"Day/Thornbury.map", "Day/Thornbury.min"}) {
        const std::vector<char> first = zrtest::ReadFileBytes(std::string("first/") + file);
        EXPECT_FALSE(first.empty()) << file;
        EXPECT_EQ(first, zrtest::ReadFileBytes(std::string("second/") + file)) << file;
    }
    KXPictureSixteen map, mini;
    ASSERT_TRUE(map.LoadFromFile("first/Day/Thornbury.map"));
    ASSERT_TRUE(mini.LoadFromFile("first/Day/Thornbury.min"));
    ASSERT_EQ(map.GetWidth(), 2048u);
    ASSERT_EQ(map.GetHeight(), 1376u);
    ASSERT_EQ(mini.GetWidth(), 2048u / 16 + 2 * levelgen::kMiniMapFrameX);
    ASSERT_EQ(mini.GetHeight(), 1376u / 16 + 2 * levelgen::kMiniMapFrameY);
    const uint16_t* big = map.GetPixels16();
    const uint16_t* small = mini.GetPixels16();
    int worst = 0;
    for (uint32_t by = 0; by < 1376 / 16; by += 3) {
        for (uint32_t bx = 0; bx < 2048 / 16; bx += 3) {
            int sum[3] = {0, 0, 0};
            for (uint32_t y = by * 16; y < by * 16 + 16; ++y) {
                for (uint32_t x = bx * 16; x < bx * 16 + 16; ++x) {
                    const uint16_t p = big[y * 2048 + x];
                    sum[0] += p >> 11;
                    sum[1] += (p >> 5) & 63;
                    sum[2] += p & 31;
                }
            }
            const uint16_t q = small[(by + levelgen::kMiniMapFrameY) * mini.GetWidth() + bx + levelgen::kMiniMapFrameX];
            worst = std::max({worst, std::abs(sum[0] / 256 - (q >> 11)), std::abs(sum[1] / 256 - ((q >> 5) & 63)),
                              std::abs(sum[2] / 256 - (q & 31))});
        }
    }
    EXPECT_LE(worst, 1);
    // Another level stamp seeds another noise: the ground differs.
    levelgen::Level other = mLevel;
    other.records.block.stamp += 1;
    std::filesystem::create_directories("third");
    ASSERT_TRUE(levelgen::WriteMapPictures("third/Thornbury.vlm", other, mMission, error)) << error;
    EXPECT_NE(zrtest::ReadFileBytes("first/Day/Thornbury.map"), zrtest::ReadFileBytes("third/Day/Thornbury.map"));
}

}  // namespace
