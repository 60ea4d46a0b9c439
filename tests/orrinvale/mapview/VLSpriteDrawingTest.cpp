// The animated sprite's drawing in both pixel modes on the dummy driver: decoding into a target,
// the edge map, outlines, masks over the frame, blit boxes at the three zooms, and picking.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "orrinvale/levelmap/VLFastFindGrid.h"
#include "orrinvale/levelmap/VLMask.h"
#include "orrinvale/mapview/VLspriteRenderingInfo.h"
#include "tests/orrinvale/mapview/SpriteFixture.h"
#include "tests/support/GoldenPicture.h"
#include "zozorev/render/KXDisBox2D.h"

namespace {

using spritetest::Profile;
using spritetest::Row;

// Source colours (5-6-5) of the frames.
using spritetest::kRed;
constexpr uint16_t kGray = 0x4208;
using spritetest::kMarker;
constexpr uint16_t kGreen = 0x07E0;  // pure green: the key colour in the bank
constexpr uint16_t kOutline = 0xFFFF;

// The frames of the bank: 0 a man (10 x 12: a red body in columns 2 to 7 of rows 0 to 9, his
// shadow in columns 1 to 8 of rows 10 and 11), 1 a small gray one (6 x 6), 2 the patterns of the
// edge map (10 x 4), 3 stripes (8 x 2, a colour of its own in each column).
const char* const kEdgeRows[] = {"OO.OO.....", "....O.....", "OOO..OOOO.", "......OOOO"};

std::vector<uint16_t> Man() {
    std::vector<uint16_t> pixels(10 * 12, kGreen);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 10; ++x) {
            if (y < 10 && x >= 2 && x <= 7) pixels[y * 10 + x] = kRed;
            if (y >= 10 && x >= 1 && x <= 8) pixels[y * 10 + x] = kMarker;
        }
    return pixels;
}
std::vector<uint16_t> Edges() {
    std::vector<uint16_t> pixels;
    for (const char* row : kEdgeRows)
        for (int x = 0; x < 10; ++x) pixels.push_back(row[x] == 'O' ? kGray : kGreen);
    return pixels;
}
uint16_t Stripe(int column) { return static_cast<uint16_t>((column + 1) << 11 | (column + 1) << 1); }
std::vector<uint16_t> Stripes() {
    std::vector<uint16_t> pixels;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 8; ++x) pixels.push_back(Stripe(x));
    return pixels;
}

class VLSpriteDrawingTest : public spritetest::DrawingTest {
protected:
    void SetUp() override {
        DrawingTest::SetUp();
        SpriteBankWriter bank(spritetest::kStamp);
        std::string error;
        ASSERT_TRUE(bank.AddFrame("man", 10, 12, Man(), error)) << error;
        ASSERT_TRUE(bank.AddFrame("small", 6, 6, std::vector<uint16_t>(36, kGray), error)) << error;
        ASSERT_TRUE(bank.AddFrame("edges", 10, 4, Edges(), error)) << error;
        ASSERT_TRUE(bank.AddFrame("stripes", 8, 2, Stripes(), error)) << error;
        LoadBank(bank);
        WriteScript({Profile("Man", {Row(1, {{0, 1, 0, 0, 0, 0}, {1, 1, 0, 0, 0, 0}}), Row(2, {{2, 0, 0, 0, 0, 0}}),
                                     Row(3, {{3, 0, 0, 0, 0, 0}})})});
    }

    // A man standing with his picture's top-left at the map point, on row `row` of the script.
    VLSprite& Standing(float x, float y, uint16_t row = 0) {
        VLSprite& sprite = Load("Man");
        sprite.muwRow = row;
        sprite.mpointSprite = KXGeoPoint2D(x, y);
        sprite.mpointMap = KXGeoPoint2D(x + 5, y + 11);
        sprite.mulPositionValidity = VLPositionInterface::ValidSprite | VLPositionInterface::ValidMap;
        sprite.musLayer = 0;
        sprite.UpdateBoundingBox();
        return sprite;
    }

    // A surface of that size cleared to the key colour.
    uint32_t Target(uint16_t width = 16, uint16_t height = 16) {
        const uint32_t handle = Surface(width, height);
        mpManager->Fill(handle, nullptr, Key(), 0);
        return handle;
    }
    // Decodes the sprite's frame into the target with the flags.
    bool Decode(VLSprite& sprite, uint32_t target, uint32_t flags = 0) {
        VLspriteRenderingInfo info;
        info.mulTargetSurface = target;
        info.mulFlags = flags;
        info.muwSilhouetteColor = 0x1111;
        return sprite.CreateTargetSprite(info);
    }
    // A row of a surface as text: "." for the key colour, "#" for the colour, "?" else.
    std::string Line(uint32_t handle, uint16_t y, uint16_t color) {
        const std::vector<uint16_t> pixels = Read(handle);
        const uint16_t width = mpManager->GetWidth(handle);
        std::string line;
        for (uint16_t x = 0; x < width; ++x) {
            const uint16_t pixel = pixels[y * width + x];
            line += pixel == Key() ? '.' : pixel == color ? '#' : '?';
        }
        return line;
    }
    uint16_t Pixel(uint32_t handle, uint16_t x, uint16_t y) {
        return Read(handle)[y * mpManager->GetWidth(handle) + x];
    }

    // A foreground mask over the map box (left, top, width x height), all of it covered, with its
    // character and projectile lines along y = 100: everything above that is behind it. On layer 0
    // and on the grid's top plane, where bodies in the air look for masks.
    VLMask* AddMask(int16_t left, int16_t top, int16_t width, int16_t height) {
        levelrecords::Mask record;
        record.type = 0x3;
        record.characterLine = {{0, 100}, {255, 100}};
        record.projectileLine = {{0, 100}, {255, 100}};
        record.left = left;
        record.top = top;
        record.width = width;
        record.height = height;
        VLMask* mask = spritetest::AddCoveringMask(*mpGrid, record);
        mpGrid->AddMask(mask, mpGrid->GetLayerCount(), false);
        return mask;
    }

};

TEST_P(VLSpriteDrawingTest, TheFrameIsDecodedIntoItsTargetInTheRequestedLook) {
    VLSprite& man = Standing(0, 0);
    const uint32_t target = Target();
    const uint16_t shadow = mEngine.muwShadowColor;
    ASSERT_TRUE(Decode(man, target));
    EXPECT_TRUE(man.mbTargetDrawn);
    EXPECT_FALSE(man.mbMasked);
    EXPECT_EQ(man.muwMaxWidth, 10);
    EXPECT_EQ(man.muwMaxHeight, 12);
    EXPECT_EQ(Pixel(target, 3, 0), Screen(kRed));
    EXPECT_EQ(Pixel(target, 0, 0), Key());
    EXPECT_EQ(Pixel(target, 4, 10), shadow) << "the marker in the level's shadow colour";

    // The bank's other decoders: in either pixel mode the frame's colours as the screen shows
    // them, and what is transparent keyed as in every decoding, so picking passes through it.
    ASSERT_TRUE(Decode(man, target, VLspriteRenderingInfo::WipeShadow));
    EXPECT_EQ(Pixel(target, 4, 10), 0) << "shadow pixels black";
    EXPECT_EQ(Pixel(target, 3, 0), Screen(kRed));
    EXPECT_EQ(Pixel(target, 0, 0), Key());
    EXPECT_FALSE(man.IsPixelOfSprite(man.mpointSprite + man.GetCurrentOffset(), target, true));
    ASSERT_TRUE(Decode(man, target, VLspriteRenderingInfo::Silhouette));
    EXPECT_EQ(Pixel(target, 3, 0), 0x1111) << "a silhouette of the request's colour";
    EXPECT_EQ(Pixel(target, 0, 0), Key());
    EXPECT_FALSE(man.IsPixelOfSprite(man.mpointSprite + man.GetCurrentOffset(), target, true));

    mpManager->Fill(target, nullptr, Key(), 0);
    ASSERT_TRUE(Decode(man, target, VLspriteRenderingInfo::NextFrame));
    EXPECT_EQ(man.muwMaxWidth, 6) << "the size of the frame decoded";
    EXPECT_EQ(Pixel(target, 5, 5), Screen(kGray));
    EXPECT_EQ(Pixel(target, 6, 0), Key());
    EXPECT_EQ(man.muwFrame, 0);

    EXPECT_FALSE(Decode(man, 12345)) << "no such surface";
}

TEST_P(VLSpriteDrawingTest, TheEdgeMapMergesOnePixelGapsAndDropsOnePixelSpans) {
    VLSprite& sprite = Standing(0, 0, 1);
    const uint32_t target = Target(12, 4);
    ASSERT_TRUE(Decode(sprite, target, VLspriteRenderingInfo::EdgeMap));
    // Rows: opaque-gap-opaque is one span; a lone pixel is none; two spans; a span open at the
    // right border ends on the width.
    EXPECT_EQ(std::vector<uint16_t>(sprite.GetEdgeMap().begin(), sprite.GetEdgeMap().begin() + 14),
              (std::vector<uint16_t>{4, 14, 2, 0, 4, 0, 4, 0, 2, 5, 8, 2, 6, 10}));
    EXPECT_EQ(sprite.muwEdgeMinX, 0);
    EXPECT_EQ(sprite.muwEdgeMaxX, 8) << "not raised for a span open at the border";
    EXPECT_EQ(sprite.mulEdgeMapBankID, 2u);

    // The same frame again keeps its map; a taller target regrows it.
    auto map = const_cast<std::vector<uint16_t>*>(&sprite.GetEdgeMap());
    (*map)[3] = 77;
    ASSERT_TRUE(Decode(sprite, target, VLspriteRenderingInfo::EdgeMap));
    EXPECT_EQ(sprite.GetEdgeMap()[3], 77);
    VLSprite& man = Standing(0, 0);
    const uint32_t tall = Target(40, 60);
    ASSERT_TRUE(Decode(man, tall, VLspriteRenderingInfo::EdgeMap));
    EXPECT_GE(sprite.GetEdgeMap().size(), 2u + 4 * (12 / 2 + 3));
    EXPECT_GE(man.GetEdgeMap().size(), 2u + 60 * (40 / 2 + 3));
    EXPECT_EQ(man.GetEdgeMap()[0], 12);
    EXPECT_EQ(man.GetEdgeMap()[2], 2) << "a body row";
    EXPECT_EQ(man.GetEdgeMap()[2 + 3 * 10], 0) << "a shadow row has no edge";
    EXPECT_EQ(man.muwEdgeMinX, 2);

    // A frame larger than its target is mapped as far as the target reaches.
    const uint32_t narrow = Target(3, 2);
    VLSprite& clipped = Standing(0, 0, 1);
    ASSERT_TRUE(Decode(clipped, narrow, VLspriteRenderingInfo::EdgeMap));
    EXPECT_EQ(std::vector<uint16_t>(clipped.GetEdgeMap().begin(), clipped.GetEdgeMap().begin() + 6),
              (std::vector<uint16_t>{2, 6, 2, 0, 1, 0}));
}

TEST_P(VLSpriteDrawingTest, TheOutlineLiesTwoPixelsOutsideEachSpanShiftedOffTheLeftBorder) {
    VLSprite& sprite = Standing(0, 0, 1);
    ASSERT_TRUE(Decode(sprite, Target(12, 4), VLspriteRenderingInfo::EdgeMap));
    const uint32_t outline = Target(16, 4);
    KXGeoVector2D shift(7, 7);
    sprite.ApplyEdgeMapToCreateOutline(outline, kOutline, 2, shift, 0);
    EXPECT_EQ(shift, KXGeoVector2D(7, 7)) << "flag bit 0 clear: nothing";
    EXPECT_EQ(Line(outline, 0, kOutline), "................");
    sprite.ApplyEdgeMapToCreateOutline(outline, kOutline, 1, shift, 1);
    EXPECT_EQ(shift, KXGeoVector2D(1, 0)) << "shifted, but thickness 1 draws nothing";
    EXPECT_EQ(Line(outline, 0, kOutline), "................");
    sprite.ApplyEdgeMapToCreateOutline(outline, kOutline, 2, shift, 1);
    EXPECT_EQ(shift, KXGeoVector2D(2, 0));
    EXPECT_EQ(Line(outline, 0, kOutline), "##.....##.......");
    EXPECT_EQ(Line(outline, 1, kOutline), "................");
    EXPECT_EQ(Line(outline, 2, kOutline), "##...##....##...");
    EXPECT_EQ(Line(outline, 3, kOutline), "......##.....##.");

    // A frame whose leftmost edge leaves room draws unshifted, and leaves `shift` alone.
    VLSprite& man = Standing(0, 0);
    ASSERT_TRUE(Decode(man, Target(), VLspriteRenderingInfo::EdgeMap));
    const uint32_t manOutline = Target(16, 12);
    man.ApplyEdgeMapToCreateOutline(manOutline, kOutline, 2, shift = KXGeoVector2D(5, 5), 1);
    EXPECT_EQ(shift, KXGeoVector2D(5, 5));
    EXPECT_EQ(Line(manOutline, 0, kOutline), "##......##......");
    EXPECT_EQ(Line(manOutline, 10, kOutline), "................");

    // Bands: four rows in three bands of one row, the rows past them in the last band.
    const uint32_t banded = Target(16, 4);
    const bool middle[] = {false, true, false};
    sprite.ApplyEdgeMapToCreatePartialOutline(banded, kOutline, 2, shift, 1, 3, middle);
    EXPECT_EQ(Line(banded, 0, kOutline), "................");
    const bool last[] = {false, false, true};
    sprite.ApplyEdgeMapToCreatePartialOutline(banded, kOutline, 2, shift, 1, 3, last);
    EXPECT_EQ(Line(banded, 2, kOutline), "##...##....##...");
    EXPECT_EQ(Line(banded, 3, kOutline), "......##.....##.");
    // More bands than rows: one row each; no band at all draws nothing.
    const bool eight[] = {true, false, false, false, false, false, false, false};
    const uint32_t fine = Target(16, 4);
    sprite.ApplyEdgeMapToCreatePartialOutline(fine, kOutline, 2, shift, 1, 8, eight);
    sprite.ApplyEdgeMapToCreatePartialOutline(fine, kOutline, 2, shift, 1, 0, eight);
    EXPECT_EQ(Line(fine, 0, kOutline), "##.....##.......");
    EXPECT_EQ(Line(fine, 2, kOutline), "................");

    // Directional: only the edges inside the boxes (before the shift); skipped ones still count
    // as left or right.
    const uint32_t directed = Target(16, 4);
    sprite.ApplyEdgeMapToCreatePartialOutlineDirectional(directed, kOutline, 2, shift, 1, 0, KXDisBox2D(5, 0, 9, 3),
                                                         KXDisBox2D(0, 3, 16, 4), false);
    EXPECT_EQ(Line(directed, 0, kOutline), "................");
    EXPECT_EQ(Line(directed, 2, kOutline), ".....##....##...");
    EXPECT_EQ(Line(directed, 3, kOutline), "................");
    sprite.ApplyEdgeMapToCreatePartialOutlineDirectional(directed, kOutline, 2, shift, 1, 0, KXDisBox2D(5, 0, 9, 3),
                                                         KXDisBox2D(0, 3, 16, 4), true);
    EXPECT_EQ(Line(directed, 3, kOutline), "......##.....##.");
}

TEST_P(VLSpriteDrawingTest, BlitBoxesAtTheThreeZooms) {
    VLSprite& man = Standing(13, 20);
    ASSERT_TRUE(Decode(man, Target()));
    KXGeoBoundingBox2D source, destination;
    const KXGeoBoundingBox2D view(10, 10, 60, 50);
    ASSERT_TRUE(man.IsOnScreen(view, 1.0f));
    EXPECT_EQ(man.GetBoundingBox(), KXGeoBoundingBox2D(13, 20, 23, 32));
    ASSERT_TRUE(man.GenerateBlitBox(view, 1.0f, source, destination));
    EXPECT_EQ(source, KXGeoBoundingBox2D(0, 0, 10, 12));
    EXPECT_EQ(destination, KXGeoBoundingBox2D(3, 10, 13, 22));
    ASSERT_TRUE(man.GenerateBlitBox(view, 2.0f, source, destination));
    EXPECT_EQ(source, KXGeoBoundingBox2D(0, 0, 10, 12));
    EXPECT_EQ(destination, KXGeoBoundingBox2D(6, 20, 26, 44));
    // At 0.5 the view column 3 is odd: the picture is read from its second column, at the even
    // view columns 4 to 12 and rows 10 to 20, every second pixel of a source box twice the size.
    ASSERT_TRUE(man.GenerateBlitBox(view, 0.5f, source, destination));
    EXPECT_EQ(destination, KXGeoBoundingBox2D(2, 5, 7, 11));
    EXPECT_EQ(source, KXGeoBoundingBox2D(1, 0, 11, 12));
    // Cut by the view: only the visible part, from inside the picture.
    ASSERT_TRUE(man.GenerateBlitBox(KXGeoBoundingBox2D(18, 25, 60, 50), 1.0f, source, destination));
    EXPECT_EQ(source, KXGeoBoundingBox2D(5, 5, 10, 12));
    EXPECT_EQ(destination, KXGeoBoundingBox2D(0, 0, 5, 7));
    // With an outline's shift the box reaches around the shifted frame.
    ASSERT_TRUE(man.GenerateBlitBox(view, 1.0f, source, destination, KXGeoVector2D(2, 0)));
    EXPECT_EQ(source, KXGeoBoundingBox2D(0, 0, 15, 12));
    EXPECT_EQ(destination, KXGeoBoundingBox2D(1, 10, 16, 22));

    // A picture that only touches the view is on screen, but nothing of it is blitted.
    const KXGeoBoundingBox2D touching(23, 0, 60, 50);
    EXPECT_TRUE(man.IsOnScreen(touching, 1.0f));
    EXPECT_FALSE(man.GenerateBlitBox(touching, 1.0f, source, destination));
    EXPECT_FALSE(man.IsOnScreen(KXGeoBoundingBox2D(24, 0, 60, 50), 1.0f));
    // One visible column at an odd view position leaves nothing at 0.5.
    EXPECT_FALSE(man.GenerateBlitBox(KXGeoBoundingBox2D(0, 0, 14, 40), 0.5f, source, destination));
}

TEST_P(VLSpriteDrawingTest, AtHalfZoomASpriteAtAnOddViewColumnIsDrawnFromItsSecondColumn) {
    VLSprite& stripes = Standing(5, 4, 2);
    const uint32_t target = Target();
    ASSERT_TRUE(Decode(stripes, target));
    const KXGeoBoundingBox2D view(0, 0, 64, 48);
    KXGeoBoundingBox2D source, destination;
    ASSERT_TRUE(stripes.IsOnScreen(view, 0.5f));
    ASSERT_TRUE(stripes.GenerateBlitBox(view, 0.5f, source, destination));
    EXPECT_EQ(source.GetTopLeft(), KXGeoPoint2D(1, 0));
    const uint32_t screen = Target(32, 24);
    ASSERT_TRUE(mpManager->Blit(target, &source, screen, &destination, KXDrawManager::kBlitKeyed));
    // View columns 6, 8, 10 and 12 show picture columns 1, 3, 5 and 7.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Pixel(screen, static_cast<uint16_t>(3 + i), 2), Screen(Stripe(1 + 2 * i))) << i;
    EXPECT_EQ(Pixel(screen, 2, 2), Key());
    EXPECT_EQ(Pixel(screen, 7, 2), Key());
}

TEST_P(VLSpriteDrawingTest, PickingHitsOpaquePixelsAndShadowsOnlyWhenTheyCount) {
    VLSprite& man = Standing(30, 40);
    const uint32_t target = Target();
    ASSERT_TRUE(Decode(man, target));
    const struct {
        float x, y;
        bool hit;
        bool hitWithShadows;
    } rows[] = {
        {33, 41, true, true},    // the body
        {30, 40, false, false},  // the key colour
        {34, 50, false, true},   // the shadow
        {39.5f, 51.5f, false, false},  // the last pixel of the box, a key one
        {40, 45, false, false},  // past the box
        {29.9f, 45, false, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.x << ", " << row.y);
        EXPECT_EQ(man.IsPixelOfSprite(KXGeoPoint2D(row.x, row.y), target, false), row.hit);
        EXPECT_EQ(man.IsPixelOfSprite(KXGeoPoint2D(row.x, row.y), target, true), row.hitWithShadows);
    }
    EXPECT_FALSE(man.IsPixelOfSprite(KXGeoPoint2D(33, 41), 12345, true)) << "no such surface";
}

TEST_P(VLSpriteDrawingTest, MasksHideWhatTheyCoverAndAMaskedPartStillPicks) {
    AddMask(20, 20, 16, 8);
    mpGrid->Finalize();
    VLSprite& man = Standing(16, 16);
    const uint32_t target = Target();
    VLspriteRenderingInfo info;
    info.mulTargetSurface = target;
    info.mlMaskSource = VLspriteRenderingInfo::MasksOfCharacter;
    info.mulApplyMasks = 1;
    ASSERT_TRUE(man.CreateTargetSprite(info));
    EXPECT_TRUE(man.mbMasked);
    // The mask covers the frame's columns 4 to 9 of rows 4 to 11.
    EXPECT_EQ(Line(target, 3, Screen(kRed)), "..######........");
    EXPECT_EQ(Line(target, 4, Screen(kRed)), "..##............");
    EXPECT_EQ(Line(target, 11, mEngine.muwShadowColor), ".###............");
    // Hidden parts still pick: the frame is decoded again without masks.
    EXPECT_TRUE(man.IsPixelOfSprite(KXGeoPoint2D(21, 21), target, false));
    EXPECT_EQ(Line(target, 4, Screen(kRed)), "..######........");

    // Outlined: the covered part keeps a one-pixel line at the right border of its shape; the
    // shadow counts as transparent.
    info.mulMaskMode = VLspriteRenderingInfo::MaskOutlined;
    info.muwOutlineColor = kOutline;
    ASSERT_TRUE(man.CreateTargetSprite(info));
    EXPECT_EQ(Line(target, 5, kOutline).substr(0, 10), "..??...#..");
    EXPECT_EQ(Line(target, 10, kOutline).substr(0, 10), ".???......");

    // A man in front of the mask's line, and a mask source that is none, hide nothing.
    VLSprite& front = Standing(16, 100);
    front.mpointSprite = KXGeoPoint2D(16, 16);
    front.UpdateBoundingBox();
    info.mulMaskMode = 0;
    ASSERT_TRUE(front.CreateTargetSprite(info));
    EXPECT_FALSE(front.mbMasked);
    info.mlMaskSource = 5;
    ASSERT_TRUE(man.CreateTargetSprite(info));
    EXPECT_FALSE(man.mbMasked);
    // A body in the air looks on the grid's top plane, by its 3-D position.
    info.mlMaskSource = VLspriteRenderingInfo::MasksOfProjectile;
    man.mvPosition3D = KXGeoVector3D(21, 50, 10);
    ASSERT_TRUE(man.CreateTargetSprite(info));
    EXPECT_TRUE(man.mbMasked);
    EXPECT_EQ(Line(target, 4, Screen(kRed)), "..##............");
    man.mvPosition3D = KXGeoVector3D(21, 150, 10);
    ASSERT_TRUE(man.CreateTargetSprite(info));
    EXPECT_FALSE(man.mbMasked);
}

TEST_P(VLSpriteDrawingTest, AMaskOutsideTheFrameChangesNothing) {
    VLSprite& man = Standing(0, 0);
    const uint32_t target = Target();
    ASSERT_TRUE(Decode(man, target));
    const std::vector<uint16_t> before = Read(target);
    const VLMask& mask = *AddMask(40, 40, 8, 8);
    KXDrawViewport view;
    ASSERT_TRUE(mpManager->GetSurfaceViewport(target, view, 0));
    // Right of and below the frame, then left of and above it.
    for (const KXGeoPoint2D& origin : {KXGeoPoint2D(0, 0), KXGeoPoint2D(31, 0), KXGeoPoint2D(0, 29),
                                       KXGeoPoint2D(49, 30), KXGeoPoint2D(30, 49)}) {
        man.DrawMaskOverSpriteHidden(mask, view, origin);
        man.DrawMaskOverSprite(mask, view, origin, kOutline);
    }
    mpManager->ReleaseSurfaceViewport(view);
    EXPECT_EQ(Read(target), before);
}

// Decodes, masks, outlines and blits sprites onto a view at the three zooms, as the map view
// does, and compares the view with its golden picture.
TEST_P(VLSpriteDrawingTest, ASceneOfSpritesMatchesItsGoldenPicture) {
    AddMask(44, 6, 16, 8);
    mpGrid->Finalize();
    const uint32_t view = Surface(96, 64);
    mpManager->Fill(view, nullptr, mpManager->CreateColor(60, 90, 120), 0);
    const uint32_t target = Target();
    const uint32_t outline = Target(24, 16);
    const auto draw = [&](VLSprite& sprite, const KXGeoBoundingBox2D& box, float zoom, const VLspriteRenderingInfo& info) {
        ASSERT_TRUE(sprite.IsOnScreen(box, zoom));
        mpManager->Fill(target, nullptr, Key(), 0);
        ASSERT_TRUE(sprite.CreateTargetSprite(info));
        KXGeoBoundingBox2D source, destination;
        ASSERT_TRUE(sprite.GenerateBlitBox(box, zoom, source, destination));
        ASSERT_TRUE(mpManager->Blit(target, &source, view, &destination, KXDrawManager::kBlitKeyed));
    };
    VLspriteRenderingInfo plain;
    plain.mulTargetSurface = target;
    const KXGeoBoundingBox2D whole(0, 0, 96, 64);
    // A man; a selected one, his outline drawn into a surface of its own and blitted around him;
    // one behind a mask, outlined where it hides him.
    draw(Standing(2, 2), whole, 1.0f, plain);
    VLSprite& selected = Standing(20, 2);
    VLspriteRenderingInfo edged = plain;
    edged.mulFlags = VLspriteRenderingInfo::EdgeMap;
    draw(selected, whole, 1.0f, edged);
    mpManager->Fill(outline, nullptr, Key(), 0);
    KXGeoVector2D shift(0, 0);
    selected.ApplyEdgeMapToCreateOutline(outline, mpManager->CreateColor(255, 255, 255), 2, shift, 1);
    KXGeoBoundingBox2D source, destination;
    ASSERT_TRUE(selected.GenerateBlitBox(whole, 1.0f, source, destination, shift));
    ASSERT_TRUE(mpManager->Blit(outline, &source, view, &destination, KXDrawManager::kBlitKeyed));
    VLspriteRenderingInfo masked = plain;
    masked.mlMaskSource = VLspriteRenderingInfo::MasksOfCharacter;
    masked.mulApplyMasks = 1;
    masked.mulMaskMode = VLspriteRenderingInfo::MaskOutlined;
    masked.muwOutlineColor = mpManager->CreateColor(255, 255, 0);
    draw(Standing(40, 2), whole, 1.0f, masked);
    // Zoomed in; zoomed out (a man at an odd view column, the stripes below him); a silhouette.
    draw(Standing(10, 10), KXGeoBoundingBox2D(-18, 9, 30, 41), 2.0f, plain);
    draw(Standing(71, 70), KXGeoBoundingBox2D(0, 0, 192, 128), 0.5f, plain);
    draw(Standing(81, 100, 2), KXGeoBoundingBox2D(0, 0, 192, 128), 0.5f, plain);
    VLspriteRenderingInfo silhouette = plain;
    silhouette.mulFlags = VLspriteRenderingInfo::Silhouette;
    silhouette.muwSilhouetteColor = mpManager->CreateColor(0, 0, 0);
    draw(Standing(2, 40), whole, 1.0f, silhouette);
    zrtest::ExpectGoldenPicture(*mpManager, view, Golden("sprites"));
}

INSTANTIATE_TEST_SUITE_P(PixelModes, VLSpriteDrawingTest, testing::Values(uint16_t{15}, uint16_t{16}),
                         VLSpriteDrawingTest::ModeName);

}  // namespace
