// The menu screen's backgrounds: a copy of the screen, tinted for the menus of a mission, or a
// picture centred on a fill for the front end.
#include <array>
#include <vector>

#include "orrinvale/game/VLGameInterface.h"
#include "orrinvale/menus/VLMenuScreen.h"
#include "zozorev/core/KXFloatToInt.h"
#include "zozorev/core/Toolbox.h"
#include "zozorev/geometry/KXGeoBoundingBox2D.h"
#include "zozorev/geometry/KXGeoVector2D.h"
#include "zozorev/render/KXDrawManager.h"
#include "zozorev/render/KXDrawViewport.h"
#include "zozorev/render/KXResourceManager.h"

namespace {

// The colouring of every 16-bit value for one hue, factor and depth. One table is kept per depth:
// the menus of a mission all use the same tint.
struct TintTable {
    // Tells an unmade table from one made for hue 0 and factor 0, which would otherwise match the
    // defaults below while mvecPixels is still empty.
    bool mbMade = false;
    uint16_t muwHue = 0;
    float mfFactor = 0.0f;
    std::vector<uint16_t> mvecPixels;
};

// Returns a reference into a static table, which outlives the screens, so later menus with the
// same tint skip the 65536 conversions. A call for the same depth with another hue or factor
// rewrites that table in place, and a reference obtained earlier then shows the new colours.
const std::vector<uint16_t>& GetTintTable(uint16_t hue, float factor, uint16_t depth) {
    static std::array<TintTable, 2> tables;
    TintTable& table = tables[depth == 16 ? 1 : 0];
    if (!table.mbMade || table.muwHue != hue || table.mfFactor != factor) {
        table.mvecPixels.resize(65536);
        // The counter is wider than a pixel because a 16-bit one would wrap to 0 before reaching
        // 65536 and never end the loop.
        for (uint32_t pixel = 0; pixel < 65536; ++pixel)
            table.mvecPixels[pixel] = VLMenuScreen::ColorizePixel(static_cast<uint16_t>(pixel), hue, factor, depth);
        table.mbMade = true;
        table.muwHue = hue;
        table.mfFactor = factor;
    }
    return table.mvecPixels;
}

uint32_t Truncate(float value) { return static_cast<uint32_t>(KXFloatToInt<int32_t>(value)); }

}  // namespace

uint32_t VLMenuScreen::CreateBkgndColorized(uint32_t source, bool bTint, bool bRedraw) {
    VLGameInterface* game = VLGameInterface::mpInstance;
    // The redraw has to precede the blit below, or the copy would hold the older frame.
    if (game != nullptr && bRedraw) game->Refresh(false, false);
    KXDrawManager* manager = KXDrawManager::mpDrawManager;
    const uint32_t surface = manager->CreateSurface(manager->GetScreenWidth(), manager->GetScreenHeight(), 0, false);
    manager->Blit(source, nullptr, surface, nullptr, 0);
    // The result is ignored: if the surface cannot be locked, the menu simply gets an untinted
    // background.
    if (bTint) ColorizeSurface(surface, kTintHue, kTintFactor);
    // The caller owns the surface; for a menu screen, its destructor deletes it.
    return surface;
}

uint32_t VLMenuScreen::CreateBkgndTextured(int32_t picture, uint16_t colour) {
    KXDrawManager* manager = KXDrawManager::mpDrawManager;
    const float screenWidth = manager->GetScreenWidth(), screenHeight = manager->GetScreenHeight();
    const uint32_t surface = manager->CreateSurface(manager->GetScreenWidth(), manager->GetScreenHeight(), 0, false);
    const KXGeoBoundingBox2D screenBox(0, 0, screenWidth, screenHeight);
    manager->Fill(surface, &screenBox, colour, 0);

    KXResourceManager* resources = KXResourceManager::mpResourceManager;
    uint32_t handle = 0;
    // Without the picture the fill stays (the screen, handle 0, is no picture).
    if (resources == nullptr || !resources->GetSurfaceForResource(picture, uint32_t{0}, handle) || handle == 0)
        return surface;
    const float pictureWidth = manager->GetWidth(handle), pictureHeight = manager->GetHeight(handle);
    // The overlap of both boxes at the origin gives the size to copy, the smaller of picture and
    // screen in each direction.
    const KXGeoBoundingBox2D clipped = KXGeoBoundingBox2D(0, 0, pictureWidth, pictureHeight).Clip(screenBox);
    const float width = clipped.GetBottomRight().x - clipped.GetTopLeft().x;
    const float height = clipped.GetBottomRight().y - clipped.GetTopLeft().y;
    // On an 800 x 600 screen a 640 x 480 picture is drawn from (80, 60) and read from (0, 0),
    // while a 1000 x 700 one is drawn at (0, 0) and read from (100, 50). Each axis works
    // separately, so a picture may be cropped in one and framed in the other.
    KXGeoBoundingBox2D destinationBox = clipped + KXGeoVector2D((screenWidth - width) * 0.5f, (screenHeight - height) * 0.5f);
    KXGeoBoundingBox2D sourceBox = clipped + KXGeoVector2D((pictureWidth - width) * 0.5f, (pictureHeight - height) * 0.5f);
    manager->Blit(handle, &sourceBox, surface, &destinationBox, 0);
    // Gives back the resource obtained above, which is only needed until the blit has copied its
    // pixels.
    resources->DismissResource(picture);
    return surface;
}

uint16_t VLMenuScreen::ColorizePixel(uint16_t pixel, uint16_t hue, float factor, uint16_t depth) {
    const bool b565 = depth == 16;
    // In the 5-5-5 layout the masks drop the top bit, so two values differing only there get the
    // same colour.
    const uint32_t red = b565 ? pixel >> 11 : (pixel >> 10) & 31;
    const uint32_t green = b565 ? (pixel >> 5) & 63 : (pixel >> 5) & 31;
    const uint32_t blue = pixel & 31;
    // Dividing by 32 or 64, not by the highest channel value, keeps each quotient below 1. White
    // in 5-6-5 with factor 0.2 gives r = 31/32 * 0.4 = 0.3875, g = 63/64 * 0.2 = 0.1969 and b =
    // 31/32 * 0.2 = 0.1938.
    float r = static_cast<float>(red) / 32.0f * (2.0f * factor);
    float g = static_cast<float>(green) / (b565 ? 64.0f : 32.0f) * factor;
    float b = static_cast<float>(blue) / 32.0f * factor;
    float h = 0.0f, s = 0.0f, v = 0.0f;
    Toolbox::RGB_To_HSV(r, g, b, h, s, v);
    // The pixel's own hue in h is discarded; only s and v carry over, so light and dark survive in
    // a single hue.
    Toolbox::HSV_To_RGB(static_cast<float>(hue), s, v, r, g, b);
    // Green is scaled by 64 here for its six bits and by 32 below for five; the masks keep each
    // channel from spilling into its neighbour.
    if (b565)
        return static_cast<uint16_t>(((Truncate(r * 32.0f) << 11) & 0xF800) | ((Truncate(g * 64.0f) << 5) & 0x07E0) |
                                     (Truncate(b * 32.0f) & 0x1F));
    return static_cast<uint16_t>(((Truncate(r * 32.0f) << 10) & 0x7C00) | ((Truncate(g * 32.0f) << 5) & 0x03E0) |
                                 (Truncate(b * 32.0f) & 0x1F));
}

bool VLMenuScreen::ColorizeSurface(uint32_t surface, uint16_t hue, float factor) {
    KXDrawManager* manager = KXDrawManager::mpDrawManager;
    KXDrawViewport viewport;
    if (manager == nullptr || !manager->GetSurfaceViewport(surface, viewport, 0)) return false;
    // The table must match the layout of the surface's pixels; a pixel mode other than 16 is taken
    // as 5-5-5.
    const uint16_t* table = GetTintTable(hue, factor, manager->GetPixelMode() == 16 ? 16 : 15).data();
    for (uint32_t y = 0; y < viewport.muHeight; ++y) {
        // The pitch counts bytes and the pointer steps in 16-bit pixels, hence the half. Rows are
        // found by pitch, not width, as they may be padded.
        uint16_t* row = viewport.mpPixels + y * (viewport.mulPitch / 2);
        for (uint32_t x = 0; x < viewport.muWidth; ++x) row[x] = table[row[x]];
    }
    // Pairs with the successful GetSurfaceViewport above; an early return added between the two
    // would leave the surface locked.
    manager->ReleaseSurfaceViewport(viewport);
    return true;
}
