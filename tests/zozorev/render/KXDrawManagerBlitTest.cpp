#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "tests/zozorev/render/DrawManagerFixture.h"
#include "zozorev/geometry/KXGeoBoundingBox2D.h"
#include "zozorev/geometry/KXGeoVector2D.h"
#include "zozorev/render/Reference.h"

namespace {

class KXDrawManagerBlitTest : public DrawManagerFixture {
protected:
    // The pixels of a w x h block of a surface of the given width.
    static std::vector<uint16_t> Block(const std::vector<uint16_t>& pixels, int width, int x, int y, int w, int h) {
        std::vector<uint16_t> block;
        for (int row = y; row < y + h; ++row)
            for (int column = x; column < x + w; ++column) block.push_back(pixels[column + row * width]);
        return block;
    }
};

TEST_F(KXDrawManagerBlitTest, FillTurnsBoxesIntoRectangles) {
    Open();
    const uint32_t handle = Surface(12, 2, std::vector<uint16_t>(24, 0));
    const KXGeoBoundingBox2D box(0.5f, 0.0f, 10.4f, 1.0f);  // x 0, width trunc(9.9) = 9
    ASSERT_TRUE(mpManager->Fill(handle, &box, 7, 0));
    std::vector<uint16_t> expected(24, 0);
    std::fill(expected.begin(), expected.begin() + 9, 7);
    EXPECT_EQ(Read(handle), expected);

    const KXGeoBoundingBox2D thin(3.0f, 0.0f, 3.9f, 2.0f), flat(0, 1, 5, 1), inverted(5, 0, 2, 2);
    EXPECT_FALSE(mpManager->Fill(handle, &thin, 9, 0));
    EXPECT_FALSE(mpManager->Fill(handle, &flat, 9, 0));
    EXPECT_FALSE(mpManager->Fill(handle, &inverted, 9, 0));
    EXPECT_FALSE(mpManager->Fill(99, nullptr, 9, 0));
    EXPECT_EQ(Read(handle), expected);

    // Boxes reaching outside are clipped; one wholly outside draws nothing.
    const KXGeoBoundingBox2D hanging(-5, 1, 2, 9), outside(100, 0, 110, 2);
    EXPECT_TRUE(mpManager->Fill(handle, &hanging, 3, 0));
    EXPECT_TRUE(mpManager->Fill(handle, &outside, 3, 0));
    expected[12] = expected[13] = 3;
    EXPECT_EQ(Read(handle), expected);

    ASSERT_TRUE(mpManager->Fill(handle, nullptr, 5, KXDrawManager::kUpdateNow));
    EXPECT_EQ(Read(handle), std::vector<uint16_t>(24, 5));
}

TEST_F(KXDrawManagerBlitTest, OneToOneCopiesAndKeys) {
    Open();
    const uint16_t key = 0x07C0;
    const uint32_t source = Surface(3, 2, {1, key, 3, key, 5, 6});
    const uint32_t destination = Surface(4, 3, std::vector<uint16_t>(12, 9));
    KXGeoBoundingBox2D to(1, 1, 4, 3);
    ASSERT_TRUE(mpManager->Blit(source, nullptr, destination, &to, KXDrawManager::kBlitKeyed));
    EXPECT_EQ(Read(destination), (std::vector<uint16_t>{9, 9, 9, 9, 9, 1, 9, 3, 9, 9, 5, 6}));

    // Once keyed, a source stays keyed without the flag.
    KXGeoBoundingBox2D from(1, 0, 3, 2), corner(0, 0, 2, 2);
    ASSERT_TRUE(mpManager->Blit(source, &from, destination, &corner, 0));
    EXPECT_EQ(Read(destination), (std::vector<uint16_t>{9, 3, 9, 9, 5, 6, 9, 3, 9, 9, 5, 6}));

    // Drawing into a surface takes its key away: copies from it are plain again.
    const uint32_t third = Surface(3, 2, std::vector<uint16_t>(6, 0));
    ASSERT_TRUE(mpManager->Blit(destination, nullptr, source, nullptr, 0));
    ASSERT_TRUE(mpManager->Blit(source, nullptr, third, nullptr, 0));
    EXPECT_EQ(Read(third), (std::vector<uint16_t>{9, 3, 9, 5, 6, 9}));

    // A same-size keyed copy leaves out the key SDL holds, whatever the default.
    const uint32_t keyed = Surface(2, 1, {0x1234, key});
    ASSERT_TRUE(mpManager->SetColorKeyingForSurface(keyed, 0x1234));
    ASSERT_TRUE(mpManager->Blit(keyed, nullptr, third, nullptr, KXDrawManager::kBlitKeyed));
    EXPECT_EQ(Read(third), (std::vector<uint16_t>{9, key, 9, 5, 6, 9}));

    EXPECT_FALSE(mpManager->Blit(99, nullptr, third, nullptr, 0));
    EXPECT_FALSE(mpManager->Blit(source, nullptr, 99, nullptr, 0));
    KXGeoBoundingBox2D empty(0, 0, 0.5f, 2);
    EXPECT_FALSE(mpManager->Blit(source, &empty, third, nullptr, 0));
    EXPECT_FALSE(mpManager->Blit(source, nullptr, third, &empty, 0));
}

TEST_F(KXDrawManagerBlitTest, WithoutDestinationBoxNothingScales) {
    Open();
    const uint32_t source = Numbered(4, 4);
    const uint32_t destination = Surface(8, 8, std::vector<uint16_t>(64, 0));
    KXGeoBoundingBox2D half(0, 0, 2, 2);
    ASSERT_TRUE(mpManager->Blit(source, &half, destination, nullptr, 0));
    const std::vector<uint16_t> pixels = Read(destination);
    EXPECT_EQ(Block(pixels, 8, 0, 0, 3, 3), (std::vector<uint16_t>{1, 2, 0, 5, 6, 0, 0, 0, 0}));
}

TEST_F(KXDrawManagerBlitTest, HalfTakesEverySecondPixelOfEverySecondRow) {
    Open();
    const uint32_t source = Numbered(8, 8);
    const uint32_t destination = Surface(4, 4, std::vector<uint16_t>(16, 0));
    KXGeoBoundingBox2D from(0, 0, 8, 8), to(0, 0, 4, 4);
    ASSERT_TRUE(mpManager->Blit(source, &from, destination, &to, 0));
    EXPECT_EQ(Read(destination), (std::vector<uint16_t>{1, 3, 5, 7, 17, 19, 21, 23, 33, 35, 37, 39, 49, 51, 53, 55}));
}

TEST_F(KXDrawManagerBlitTest, DoubleWritesBlocksAndLeavesAnOddEdge) {
    Open();
    const uint32_t source = Numbered(2, 2);
    const uint32_t destination = Surface(5, 5, std::vector<uint16_t>(25, 0));
    KXGeoBoundingBox2D from(0, 0, 2, 2), to(0, 0, 5, 5);
    ASSERT_TRUE(mpManager->Blit(source, &from, destination, &to, 0));
    EXPECT_EQ(Read(destination), (std::vector<uint16_t>{1, 1, 2, 2, 0,  //
                                                        1, 1, 2, 2, 0,  //
                                                        3, 3, 4, 4, 0,  //
                                                        3, 3, 4, 4, 0,  //
                                                        0, 0, 0, 0, 0}));
}

TEST_F(KXDrawManagerBlitTest, StretchDistributesPixelsByTheTables) {
    Open();
    const uint32_t row = Surface(5, 1, {1, 2, 3, 4, 5});
    const uint32_t wide = Surface(5, 1, std::vector<uint16_t>(5, 0));
    const uint32_t narrow = Surface(3, 1, std::vector<uint16_t>(3, 0));
    KXGeoBoundingBox2D three(0, 0, 3, 1), five(0, 0, 5, 1);
    ASSERT_TRUE(mpManager->Blit(row, &three, wide, &five, 0));
    EXPECT_EQ(Read(wide), (std::vector<uint16_t>{1, 2, 2, 3, 3}));
    ASSERT_TRUE(mpManager->Blit(row, &five, narrow, &three, 0));
    EXPECT_EQ(Read(narrow), (std::vector<uint16_t>{2, 4, 5}));

    // Both axes at once: 2 x 3 onto 3 x 2.
    const uint32_t block = Numbered(2, 3);
    const uint32_t target = Surface(3, 2, std::vector<uint16_t>(6, 0));
    KXGeoBoundingBox2D from(0, 0, 2, 3), to(0, 0, 3, 2);
    ASSERT_TRUE(mpManager->Blit(block, &from, target, &to, 0));
    // Columns: table(2, 3) = [2, 1] read backwards: 0 once, 1 twice. Rows: table(3, 2) = [1, 1, 0]
    // read backwards: rows 1 and 2.
    EXPECT_EQ(Read(target), (std::vector<uint16_t>{3, 4, 4, 5, 6, 6}));
}

TEST_F(KXDrawManagerBlitTest, ScaledKeyedCopiesLeaveOutTheModesGreen) {
    for (uint16_t mode : {16, 15}) {
        SCOPED_TRACE(mode);
        Open(mode);
        const uint16_t green = mode == 16 ? 0x07C0 : 0x03E0;
        // Another key given to the surface does not change what scaled copies leave out.
        const uint32_t source = Surface(2, 1, {green, 0x0011});
        ASSERT_TRUE(mpManager->SetColorKeyingForSurface(source, 0x0011));
        const uint32_t destination = Surface(4, 2, std::vector<uint16_t>(8, 9));
        KXGeoBoundingBox2D from(0, 0, 2, 1), doubled(0, 0, 4, 2), stretched(0, 0, 3, 1);
        ASSERT_TRUE(mpManager->Blit(source, &from, destination, &doubled, KXDrawManager::kBlitKeyed));
        EXPECT_EQ(Read(destination), (std::vector<uint16_t>{9, 9, 0x11, 0x11, 9, 9, 0x11, 0x11}));
        ASSERT_TRUE(mpManager->Fill(destination, nullptr, 9, 0));
        ASSERT_TRUE(mpManager->Blit(source, &from, destination, &stretched, 0));
        EXPECT_EQ(Read(destination), (std::vector<uint16_t>{9, 0x11, 0x11, 9, 9, 9, 9, 9}));
        mpManager.reset();
    }
}

// A copy that reaches outside its surfaces draws exactly the part of the unclipped copy that
// lies inside them: the same copy into a large surface, with the source framed by a margin,
// is the reference.
TEST_F(KXDrawManagerBlitTest, ClippedCopiesMatchTheUnclippedOnes) {
    Open();
    struct Case {
        float sx, sy, sw, sh;  // source box on a 6 x 5 surface
        float dx, dy, dw, dh;  // destination box on a 7 x 6 surface
    };
    const Case cases[] = {
        {0, 0, 6, 5, -2, -1, 6, 5},  // one to one, over the top-left
        {-2, 1, 6, 5, 3, 2, 6, 5},   // one to one, source hanging left
        {0, 0, 6, 4, -1, 4, 3, 2},   // half, over the bottom
        {-2, -2, 6, 4, 2, 0, 3, 2},  // half, source hanging out
        {0, 0, 3, 3, 3, -2, 6, 6},   // double, over the top-right
        {4, 3, 3, 3, 0, 0, 6, 6},    // double, source past its bottom-right
        {0, 0, 3, 3, -1, -3, 6, 6},  // double, starting on the second pixel of a pair
        {0, 0, 6, 4, -1, 5, 3, 2},   // half, over the left and the bottom
        {-3, -1, 6, 4, 1, 1, 3, 2},  // half, source hanging out by odd amounts
        {3, 1, 6, 4, 4, 3, 3, 2},    // half, source past its bottom-right by odd amounts
        {1, 0, 5, 5, -3, 3, 2, 2},   // half of odd sizes, over the left and the bottom
        {-1, -3, 3, 3, 1, 0, 6, 6},  // double, source hanging out by odd amounts
        {5, 4, 3, 3, -1, 3, 6, 6},   // double, source past its bottom-right, on the second pixel
        {0, 0, 3, 2, 5, -1, 6, 4},   // double, over the right and the top by odd amounts
        {0, 0, 6, 5, -3, 1, 9, 4},   // stretch, over the left
        {-1, -1, 6, 5, 2, 3, 4, 7},  // stretch, both hanging out
        {10, 10, 4, 4, 0, 0, 4, 4},  // source wholly outside
        {0, 0, 4, 4, -20, 0, 8, 8},  // destination wholly outside
    };
    constexpr int margin = 40;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sx << "," << c.sy << " " << c.sw << "x" << c.sh << " -> " << c.dx << ","
                                        << c.dy << " " << c.dw << "x" << c.dh);
        const uint32_t source = Numbered(6, 5, 100);
        const uint32_t destination = Surface(7, 6, std::vector<uint16_t>(42, 0));
        KXGeoBoundingBox2D from(c.sx, c.sy, c.sx + c.sw, c.sy + c.sh), to(c.dx, c.dy, c.dx + c.dw, c.dy + c.dh);
        ASSERT_TRUE(mpManager->Blit(source, &from, destination, &to, 0));

        // The reference: the source inside a frame of the destination's background, whose
        // pixels never reach the clipped copy.
        constexpr int frameWidth = 6 + 2 * margin, frameHeight = 5 + 2 * margin;
        const uint32_t framed = Surface(frameWidth, frameHeight, std::vector<uint16_t>(frameWidth * frameHeight, 0));
        KXGeoBoundingBox2D inner(margin, margin, margin + 6, margin + 5);
        ASSERT_TRUE(mpManager->Blit(source, nullptr, framed, &inner, 0));
        constexpr int bigWidth = 7 + 2 * margin, bigHeight = 6 + 2 * margin;
        const uint32_t big = Surface(bigWidth, bigHeight, std::vector<uint16_t>(bigWidth * bigHeight, 0));
        KXGeoBoundingBox2D bigFrom = from + KXGeoVector2D(margin, margin), bigTo = to + KXGeoVector2D(margin, margin);
        ASSERT_TRUE(mpManager->Blit(framed, &bigFrom, big, &bigTo, 0));

        std::vector<uint16_t> expected = Block(Read(big), bigWidth, margin, margin, 7, 6);
        // Pixels whose source lies outside the source surface are not drawn: in the reference
        // they came from the frame, which holds 0 like the destination.
        EXPECT_EQ(Read(destination), expected);
        for (uint32_t handle : {source, destination, framed, big}) mpManager->DeleteSurface(handle);
    }
}

TEST_F(KXDrawManagerBlitTest, ClipForBlitMovesBothBoxesTogether) {
    Open(16, 640, 480);
    KXGeoBoundingBox2D screen(-10, 5, 30, 25), other(0, 0, 40, 20);
    EXPECT_TRUE(mpManager->ClipForBlit(screen, other));
    EXPECT_EQ(screen, KXGeoBoundingBox2D(0, 5, 30, 25));
    EXPECT_EQ(other, KXGeoBoundingBox2D(10, 0, 40, 20));

    KXGeoBoundingBox2D low(600, 470, 660, 500), lowOther(0, 0, 60, 30);
    EXPECT_TRUE(mpManager->ClipForBlit(low, lowOther));
    EXPECT_EQ(low, KXGeoBoundingBox2D(600, 470, 640, 480));
    EXPECT_EQ(lowOther, KXGeoBoundingBox2D(0, 0, 40, 10));
}

TEST(ReferenceTest, TablesDistributeTheDestinationPixels) {
    const struct {
        int n, m;
        std::vector<uint8_t> table;
    } cases[] = {{3, 5, {2, 2, 1}}, {5, 3, {1, 1, 0, 1, 0}}, {8, 4, {1, 0, 1, 0, 1, 0, 1, 0}}, {1, 1, {1}}};
    for (const auto& c : cases) {
        const Reference reference(c.n, c.m);
        EXPECT_EQ(std::vector<uint8_t>(reference.table(), reference.table() + reference.size()), c.table);
    }
    Reference reused;
    for (int n = 1; n <= 40; ++n) {
        for (int m = 1; m <= 200; m += 7) {
            ASSERT_TRUE(reused.build_ref(n, m));
            int sum = 0;
            for (int i = 0; i < n; ++i) sum += reused[i];
            EXPECT_EQ(sum, m) << n << " -> " << m;
        }
    }
    EXPECT_FALSE(reused.build_ref(0, 4));
    EXPECT_THROW(Reference(4, 0), std::runtime_error);
}

}  // namespace
