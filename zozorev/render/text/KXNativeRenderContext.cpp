/*
 * Keeps bitmap font strips as draw manager surfaces and copies glyph boxes out of them onto one
 * destination surface. LoadGlyphs makes a pair of surfaces and files it in a map under a new
 * identifier, which BlitGlyph and UnloadGlyphs later look up. Whether the pair still has its alpha
 * surface decides between an alpha blit and a keyed one. The draw manager is taken once, at
 * construction, and the handles in the map belong to it.
 */
#include "zozorev/render/text/KXNativeRenderContext.h"

#include <algorithm>

#include "zozorev/geometry/KXGeoBoundingBox2D.h"
#include "zozorev/geometry/KXGeoVector2D.h"
#include "zozorev/render/KXDrawManager.h"
#include "zozorev/render/KXDrawViewport.h"
#include "zozorev/render/KXPicture.h"

namespace {

// Blit flag: the glyph surface's colour key is skipped; the alpha comes from the mask's blue.
constexpr uint32_t kKeyed = 0x1;

// Trims `box` to (0, 0)-(width, height) and `other` by the same amounts on each side.
void ClipTogether(KXGeoBoundingBox2D& box, KXGeoBoundingBox2D& other, float width, float height) {
    // Both boxes move by the same pixel amounts, so they must be of one size; nothing is scaled.
    // With `box` from x = -3 to 5 and `other` from 10 to 18, lead is 3 and they become 0 to 5 and
    // 13 to 18.
    KXGeoPoint2D low = box.GetTopLeft(), high = box.GetBottomRight();
    KXGeoPoint2D otherLow = other.GetTopLeft(), otherHigh = other.GetBottomRight();
    const KXGeoVector2D lead(std::max(0.0f, -low.x), std::max(0.0f, -low.y));
    // Zero or negative: a right edge at 120 on a width of 100 gives -20. A box wholly beyond the
    // edge ends with its high corner before its low one.
    const KXGeoVector2D trail(std::min(0.0f, width - high.x), std::min(0.0f, height - high.y));
    low += lead;
    otherLow += lead;
    high += trail;
    otherHigh += trail;
    box.Set(low, high);
    other.Set(otherLow, otherHigh);
}

}  // namespace

KXNativeRenderContext::KXNativeRenderContext(uint32_t surface)
    : mpDrawManager(KXDrawManager::mpDrawManager), mulSurface(surface) {}

// Handles mean something only to the manager that made them, so a different current manager is
// left alone too.
KXNativeRenderContext::~KXNativeRenderContext() {
    // The surfaces went with their draw manager when it is gone.
    if (mpDrawManager == nullptr || mpDrawManager != KXDrawManager::mpDrawManager) return;
    for (const auto& [glyphSet, glyphs] : mmapGlyphs) DeleteGlyphs(glyphs);
}

const KXNativeRenderContext::GLYPHS* KXNativeRenderContext::GetGlyphs(uint32_t glyphSet) const {
    // The pointer leads into the map: it holds while other sets are loaded, and ends when this set
    // is unloaded.
    const auto found = mmapGlyphs.find(glyphSet);
    return found == mmapGlyphs.end() ? nullptr : &found->second;
}

uint32_t KXNativeRenderContext::LoadGlyphs(KXPicture& glyphs, KXPicture& alpha, bool noAlpha) {
    if (mpDrawManager == nullptr) return 0;
    GLYPHS pair;
    pair.mulGlyphSurface = mpDrawManager->CreateSurface(glyphs.GetWidth(), glyphs.GetHeight(), 0, false);
    pair.mulAlphaSurface = mpDrawManager->CreateSurface(alpha.GetWidth(), alpha.GetHeight(), 0, false);
    // Both surfaces or none: when one fails, the other is deleted here, as no map entry would ever
    // release it.
    if (pair.mulGlyphSurface == KXDrawManager::kInvalidHandle || pair.mulAlphaSurface == KXDrawManager::kInvalidHandle) {
        if (pair.mulGlyphSurface != KXDrawManager::kInvalidHandle) mpDrawManager->DeleteSurface(pair.mulGlyphSurface);
        if (pair.mulAlphaSurface != KXDrawManager::kInvalidHandle) mpDrawManager->DeleteSurface(pair.mulAlphaSurface);
        return 0;
    }
    glyphs.SaveToSurface(mpDrawManager, pair.mulGlyphSurface);
    alpha.SaveToSurface(mpDrawManager, pair.mulAlphaSurface);
    // The alpha surface is read by PrepareForNoAlpha, so it can go only afterwards. The 0 put in
    // its place is what BlitGlyph and DeleteGlyphs test.
    if (noAlpha) {
        PrepareForNoAlpha(pair);
        mpDrawManager->DeleteSurface(pair.mulAlphaSurface);
        pair.mulAlphaSurface = 0;
    }
    mmapGlyphs[++mulLastGlyphSet] = pair;
    return mulLastGlyphSet;
}

void KXNativeRenderContext::PrepareForNoAlpha(const GLYPHS& glyphs) {
    KXDrawViewport colours;
    KXDrawViewport coverage;
    if (!mpDrawManager->GetSurfaceViewport(glyphs.mulGlyphSurface, colours, 0)) return;
    if (!mpDrawManager->GetSurfaceViewport(glyphs.mulAlphaSurface, coverage, 0)) {
        mpDrawManager->ReleaseSurfaceViewport(colours);
        return;
    }
    // The key must be in the surface's own pixel layout: 0x03E0 in mode 15, 0x07E0 otherwise.
    const uint16_t key = colours.muPixelMode == 15 ? MakeRGB15(0, 255, 0) : MakeRGB16(0, 255, 0);
    // The strips may differ in size; only the part they share is touched, so neither is overrun.
    const uint16_t width = std::min(colours.muWidth, coverage.muWidth);
    const uint16_t height = std::min(colours.muHeight, coverage.muHeight);
    for (uint16_t y = 0; y < height; ++y) {
        // The pitch is in bytes and a pixel takes two: a pitch of 512 steps 256 pixels.
        uint16_t* row = colours.mpPixels + y * (colours.mulPitch / 2);
        const uint16_t* weights = coverage.mpPixels + y * (coverage.mulPitch / 2);
        for (uint16_t x = 0; x < width; ++x)
            if (weights[x] == 0) row[x] = key;
    }
    mpDrawManager->ReleaseSurfaceViewport(coverage);
    mpDrawManager->ReleaseSurfaceViewport(colours);
    mpDrawManager->SetColorKeyingForSurface(glyphs.mulGlyphSurface, key);
}

bool KXNativeRenderContext::BlitGlyph(uint32_t glyphSet, const KXGeoBoundingBox2D& source,
                                      const KXGeoBoundingBox2D& destination) {
    if (mpDrawManager == nullptr) return false;
    // Tested before the lookup, so an off-screen glyph succeeds even for an unknown set.
    if (!mpDrawManager->IsOnScreen(destination)) return true;
    const GLYPHS* glyphs = GetGlyphs(glyphSet);
    if (glyphs == nullptr) return false;

    // The kernels do not clip: both boxes are trimmed to the screen, the destination surface and
    // the strip, together.
    KXGeoBoundingBox2D from(source);
    KXGeoBoundingBox2D to(destination);
    mpDrawManager->ClipForBlit(to, from);
    ClipTogether(to, from, mpDrawManager->GetWidth(mulSurface), mpDrawManager->GetHeight(mulSurface));
    // The roles swap: the source box is now held to the strip and the destination box follows.
    ClipTogether(from, to, mpDrawManager->GetWidth(glyphs->mulGlyphSurface),
                 mpDrawManager->GetHeight(glyphs->mulGlyphSurface));
    if (!to.IsOK() || !from.IsOK()) return true;

    if (glyphs->mulAlphaSurface != 0)
        return mpDrawManager->BlitAlpha(glyphs->mulGlyphSurface, &from, mulSurface, &to, glyphs->mulAlphaSurface, kKeyed);
    return mpDrawManager->Blit(glyphs->mulGlyphSurface, &from, mulSurface, &to, kKeyed);
}

uint32_t KXNativeRenderContext::UnloadGlyphs(uint32_t glyphSet) {
    const auto found = mmapGlyphs.find(glyphSet);
    if (found == mmapGlyphs.end()) return 0;
    if (mpDrawManager != nullptr) DeleteGlyphs(found->second);
    mmapGlyphs.erase(found);
    return 1;
}

// Needs a draw manager, which both callers check, and leaves the map entry to them.
void KXNativeRenderContext::DeleteGlyphs(const GLYPHS& glyphs) {
    mpDrawManager->DeleteSurface(glyphs.mulGlyphSurface);
    if (glyphs.mulAlphaSurface != 0) mpDrawManager->DeleteSurface(glyphs.mulAlphaSurface);
}
