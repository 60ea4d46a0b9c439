// The glyph render context over the draw manager: glyph sets, the no-alpha mode, and glyph copies
// blended through the coverage, keyed, clipped and sent to the chosen surface; TrueType text
// drawn onto the context's surface.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "tests/zozorev/render/DrawManagerFixture.h"
#include "tests/zozorev/render/FontFixtures.h"
#include "zozorev/geometry/KXGeoBoundingBox2D.h"
#include "zozorev/render/text/KXNativeRenderContext.h"
#include "zozorev/render/text/KXTrueTypeFont.h"

namespace {

using fonttest::MakeNativeFont;

class KXNativeRenderContextTest : public DrawManagerFixture {
protected:
    // The pixel of a surface read back.
    uint16_t At(uint32_t handle, int x, int y) {
        // Reads the whole surface back on each call and indexes it by the surface's own width, so
        // x and y must lie inside it.
        const std::vector<uint16_t> pixels = Read(handle);
        return pixels[x + y * mpManager->GetWidth(handle)];
    }
};

TEST_F(KXNativeRenderContextTest, GlyphSetIdentifiersAreNeverReused) {
    Open();
    KXNativeRenderContext context(0);
    KXNativeFont font = MakeNativeFont("Sets", L"ab", 4, 0, 0);
    KXPicture& glyphs = font.GetPicture(KXNativeFont::PictureGlyphs);
    KXPicture& alpha = font.GetPicture(KXNativeFont::PictureAlpha);
    EXPECT_EQ(context.LoadGlyphs(glyphs, alpha, false), 1u);
    EXPECT_EQ(context.LoadGlyphs(glyphs, alpha, false), 2u);
    // Taken before the unloading, after which the set can no longer be asked for its surface.
    const uint32_t surface = context.GetGlyphs(1)->mulGlyphSurface;
    EXPECT_EQ(context.UnloadGlyphs(1), 1u);
    EXPECT_EQ(context.GetGlyphs(1), nullptr);
    EXPECT_EQ(mpManager->GetSurface(surface), nullptr);
    EXPECT_EQ(context.UnloadGlyphs(1), 0u);
    // Number 1 is free again but is not given out. A font still holding it gets a refusal, as in
    // the next check, instead of another font's glyphs.
    EXPECT_EQ(context.LoadGlyphs(glyphs, alpha, false), 3u);
    EXPECT_FALSE(context.BlitGlyph(1, KXGeoBoundingBox2D(0, 0, 4, 10), KXGeoBoundingBox2D(0, 0, 4, 10)));
}

TEST_F(KXNativeRenderContextTest, NoAlphaModeKeysUncoveredPixelsInPureGreen) {
    for (const uint16_t mode : {16, 15}) {
        Open(mode);
        // Green at its maximum with red and blue at 0: six bits give 0x3F << 5 = 0x07E0, and five
        // bits give 0x1F << 5 = 0x03E0. The key must match the mode's layout, or uncovered pixels
        // would show.
        const uint16_t key = mode == 16 ? 0x07E0 : 0x03E0;
        KXNativeRenderContext context(0);
        KXNativeFont font = MakeNativeFont("Key", L"ab", 4, 0, 0);
        font.AttachToRenderContext(&context, KXNativeFont::kAttachNoAlpha);
        const KXNativeRenderContext::GLYPHS* glyphs = context.GetGlyphs(font.GetGlyphSet());
        ASSERT_NE(glyphs, nullptr);
        // Coverage is folded into the glyph surface through the key, so no second surface is made.
        EXPECT_EQ(glyphs->mulAlphaSurface, 0u);
        EXPECT_EQ(mpManager->GetColorKeyingForSurface(glyphs->mulGlyphSurface), key);
        // Coverage is 0 on the odd columns only.
        EXPECT_EQ(At(glyphs->mulGlyphSurface, 1, 3), key);
        EXPECT_EQ(At(glyphs->mulGlyphSurface, 7, 9), key);
        EXPECT_NE(At(glyphs->mulGlyphSurface, 2, 3), key);
        // The font lets go of its surface while the manager is still open. TearDown then closes
        // the manager for the next mode, and the test framework calls it again after the body, so
        // it must bear being run twice.
        font.DetachFromRenderContext();
        TearDown();
    }
}

TEST_F(KXNativeRenderContextTest, GlyphsBlendThroughTheirCoverageOrCopyKeyed) {
    Open();
    for (const uint32_t flags : {0u, KXNativeFont::kAttachNoAlpha}) {
        // Cleared for each pass, or pixels blended in the first would pass for copied ones in the
        // second.
        mpManager->Fill(0, nullptr, 0, 0);
        KXNativeRenderContext context(0);
        KXNativeFont font = MakeNativeFont("Draw", L"ab", 4, 0, 0);
        font.AttachToRenderContext(&context, flags);
        KXGeoPoint2D pen(10, 5);
        ASSERT_TRUE(font.Render(L'b', pen, KXGeoBoundingBox2D(0, 0, 64, 48), false));
        for (int x = 10; x < 14; ++x) {
            // 'b' starts at strip column 4: even strip columns are covered.
            const uint16_t pixel = At(0, x, 7);
            // Screen column 10 shows strip column 4, so odd and even agree on both sides.
            if (x % 2 == 1) {
                EXPECT_EQ(pixel, 0) << "uncovered column " << x;
            } else if (flags != 0) {
                // A keyed copy is exact: 0x104 at x = 10 and 0x106 at x = 12. A blended pixel is
                // merely required to differ from the black below it.
                EXPECT_EQ(pixel, 0x100 + 4 + (x - 10)) << "copied column " << x;
            } else {
                EXPECT_NE(pixel, 0) << "blended column " << x;
            }
        }
        // Just outside the glyph on three sides: it covers columns 10 to 13 and rows 5 to 14.
        EXPECT_EQ(At(0, 9, 7), 0);
        EXPECT_EQ(At(0, 10, 4), 0);
        EXPECT_EQ(At(0, 10, 15), 0);
        font.DetachFromRenderContext();
    }
}

TEST_F(KXNativeRenderContextTest, CopiesAreClippedToTheScreenAndTheDestinationSurface) {
    Open();
    mpManager->Fill(0, nullptr, 0, 0);
    KXNativeRenderContext context(0);
    KXNativeFont font = MakeNativeFont("Clip", L"ab", 4, 0, 0);
    font.AttachToRenderContext(&context, KXNativeFont::kAttachNoAlpha);
    const uint32_t set = font.GetGlyphSet();

    // Wholly off the screen: true, nothing drawn.
    EXPECT_TRUE(context.BlitGlyph(set, KXGeoBoundingBox2D(0, 0, 4, 10), KXGeoBoundingBox2D(100, 100, 104, 110)));
    // Across the bottom-right corner: the part on the screen.
    EXPECT_TRUE(context.BlitGlyph(set, KXGeoBoundingBox2D(0, 0, 4, 10), KXGeoBoundingBox2D(62, 44, 66, 54)));
    // The screen is 64 by 48, so columns 62 and 63 and rows 44 to 47 remain. Column 62 shows strip
    // column 0, and row 47 is the last one.
    EXPECT_EQ(At(0, 62, 47), 0x100);
    // A source box past the strip's end is trimmed with its destination.
    EXPECT_TRUE(context.BlitGlyph(set, KXGeoBoundingBox2D(6, 0, 10, 10), KXGeoBoundingBox2D(20, 20, 24, 30)));
    // The strip is 8 wide, so source columns 6 to 10 shrink to 6 to 8 and the destination to 20 to
    // 22. Column 22 must stay black, or pixels from beyond the strip were read.
    EXPECT_EQ(At(0, 20, 20), 0x106);
    EXPECT_EQ(At(0, 22, 20), 0);

    // Another destination: a small surface, where a glyph on the screen's area but past the
    // surface is not drawn.
    const uint32_t small = Surface(16, 16, std::vector<uint16_t>(256, 0));
    // Redirects the copies that follow. The font stays attached and its strips are not loaded
    // again.
    context.SetSurface(small);
    KXGeoPoint2D pen(40, 30);
    font.Render(L'a', pen, KXGeoBoundingBox2D(0, 0, 64, 48), false);
    pen = KXGeoPoint2D(2, 2);
    EXPECT_TRUE(font.Render(L'a', pen, KXGeoBoundingBox2D(0, 0, 64, 48), false));
    EXPECT_EQ(At(small, 2, 2), 0x100);
    EXPECT_EQ(At(0, 2, 2), 0);
    const std::vector<uint16_t> pixels = Read(small);
    // Exactly ten also shows that the glyph placed at (40, 30) did not wrap round into the small
    // surface's memory. Column 2 holds 0x102 and is not counted.
    EXPECT_EQ(std::count(pixels.begin(), pixels.end(), 0x100), 10);  // column 0 of 'a', 10 rows
    font.DetachFromRenderContext();
}

TEST_F(KXNativeRenderContextTest, TrueTypeTextGoesOntoTheContextSurface) {
    Open();
    mpManager->Fill(0, nullptr, 0, 0);
    KXFont::FONT_HEADER header;
    header.mulHeight = 14;
    KXTrueTypeFont::TT_FONT_HEADER trueType;
    std::strcpy(trueType.mName, "arial");
    trueType.mulColor = 0xFFFFFF;
    KXTrueTypeFont font(header, trueType);
    KXNativeRenderContext context(0);
    font.AttachToRenderContext(&context, 0);

    KXGeoPoint2D silentPen(5, 5);
    EXPECT_TRUE(font.Render(L'H', silentPen, KXGeoBoundingBox2D(0, 0, 64, 48), true));
    std::vector<uint16_t> pixels = Read(0);
    // A silent call measures: it moves the pen as drawing does and leaves all 64 * 48 pixels at 0.
    EXPECT_EQ(std::count(pixels.begin(), pixels.end(), 0), 64 * 48);

    KXGeoPoint2D pen(5, 5);
    EXPECT_TRUE(font.Render(L'H', pen, KXGeoBoundingBox2D(0, 0, 64, 48), false));
    EXPECT_EQ(pen, silentPen);
    EXPECT_GT(pen.x, 5 + 5);
    pixels = Read(0);
    // White at full strength is 0xFFFF in 5-6-5. The bound is loose because the exact shape of the
    // letter belongs to the face.
    EXPECT_GT(std::count(pixels.begin(), pixels.end(), 0xFFFF), 10);

    // Clipped away wholly: placed, nothing drawn, the pen unmoved.
    mpManager->Fill(0, nullptr, 0, 0);
    pen = KXGeoPoint2D(5, 5);
    // Unlike a bitmap font, which returns false here and has already moved the pen by the space
    // before, this returns true and leaves the pen alone.
    EXPECT_TRUE(font.Render(L'H', pen, KXGeoBoundingBox2D(40, 40, 64, 48), false));
    EXPECT_EQ(pen, KXGeoPoint2D(5, 5));
    pixels = Read(0);
    EXPECT_EQ(std::count(pixels.begin(), pixels.end(), 0), 64 * 48);
}

}  // namespace
