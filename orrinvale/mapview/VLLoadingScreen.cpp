/*
 * Turns one picture on the screen into another, pixel by pixel, as the loading progress rises.
 * Initialize blacks the screen, takes its fonts and reads three pictures from one data file in a
 * fixed order: the two to show go into surfaces of the screen's size, the third becomes the bytes
 * of gpHeightField. Refresh makes a threshold of the progress, and RenderSand compares each
 * pixel's height with it to choose which picture the pixel comes from. The draw manager pointer
 * doubles as the open flag, so Refresh draws only between Initialize and Close.
 */
#include "orrinvale/mapview/VLLoadingScreen.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "orrinvale/campaign/VLCampaignInterface.h"
#include "orrinvale/game/VLGlobalOptionsInterface.h"
#include "orrinvale/mapview/VLFontManager.h"
#include "zozorev/core/KXError.h"
#include "zozorev/core/KXFile.h"
#include "zozorev/core/KXFloatToInt.h"
#include "zozorev/core/Toolbox.h"
#include "zozorev/geometry/KXGeoBoundingBox2D.h"
#include "zozorev/input/ApplicationState.h"
#include "zozorev/render/KXDrawManager.h"
#include "zozorev/render/KXDrawViewport.h"
#include "zozorev/render/KXPictureSixteen.h"
#include "zozorev/render/text/KXFont.h"
#include "zozorev/render/text/KXNativeRenderContext.h"
#include "zozorev/render/text/KXSimpleTextRenderer.h"

VLLoadingScreen gLoadingScreen;
uint8_t* gpHeightField = nullptr;

namespace {

// The handle of the screen itself, as the fills, the locks and the render context take it.
constexpr uint32_t kScreen = 0;
// The version text's box height, and its layout flags.
constexpr float kVersionBoxHeight = 100.0f;
constexpr uint32_t kVersionFlags = 8;

// Falls back to the default folder while no options object exists; the caller adds the slash after
// it.
std::string LevelsPath() {
    const VLGlobalOptionsInterface* options = VLGlobalOptionsInterface::mpInstance;
    return options != nullptr ? options->GetLevelsPath() : "Data/Levels";
}

std::string InterfacePath() {
    const VLGlobalOptionsInterface* options = VLGlobalOptionsInterface::mpInstance;
    return options != nullptr ? options->GetInterfacePath() : "Data/Interface";
}

// The grey level of a pixel, the blue used at its 5-bit size.
uint32_t GreyLevel(uint16_t v, uint16_t mode) {
    // Red and green are moved to the top of an 8-bit value, while blue stays at 0 to 31. The
    // weights are set for that: white in mode 16 gives (248 x 39 + 252 x 50 + 31 x 88) / 100 =
    // 250, so the result fits the byte it is stored in.
    const uint32_t red = mode == 15 ? (v >> 7) & 0xF8 : (v >> 8) & 0xF8;
    const uint32_t green = mode == 15 ? (v >> 2) & 0xF8 : (v >> 3) & 0xFC;
    const uint32_t blue = v & 0x1F;
    return (red * 39 + green * 50 + blue * 88) / 100;
}

// Where a picture of that size starts being cut on one axis of the screen.
uint16_t CutStart(uint16_t picture, uint16_t screen) {
    // Half the surplus, rounded up: 1024 on 800 starts at 112, and 803 on 800 starts at 2, leaving
    // 1 to cut at the far end.
    return picture > screen ? static_cast<uint16_t>((picture - screen + 1) / 2) : 0;
}

}  // namespace

VLLoadingScreen::~VLLoadingScreen() {
    if (IsOpen()) Close();
}

std::string VLLoadingScreen::GetDataFile(const VLMission* mission, uint32_t ambiance) const {
    const VLCampaignInterface* campaign = VLCampaignInterface::mpInstance;
    const std::string identifier = campaign != nullptr ? campaign->GetMissionIdentifier(mission) : std::string();
    // The identifier comes from the campaign's data: only a bare leaf name is joined to a folder.
    if (KXFile::IsBareLeafName(identifier + ".pak")) {
        char folder[16];
        // Ambiance 3 gives the folder "03"; a larger number simply takes more digits, and ten of
        // them still fit the buffer.
        std::snprintf(folder, sizeof folder, "%02u", static_cast<unsigned>(ambiance));
        const std::string path = LevelsPath() + "/" + folder + "/" + identifier + ".pak";
        if (KXFile::Exists(path)) return path;
    }
    const std::string path = InterfacePath() + "/Loading.pak";
    if (!KXFile::Exists(path)) KXError(true, kSource, __LINE__, "Loading screen : Unable to find a loading screen data file.");
    return path;
}

uint32_t VLLoadingScreen::Initialize(const VLMission* mission, uint32_t ambiance, float total) {
    // Opening again first frees the surfaces, fonts and context of the previous run, whose
    // pointers are overwritten below.
    if (IsOpen()) Close();
    mfTotal = total;
    mfProgress = 0.0f;
    mpDrawManager = KXDrawManager::mpDrawManager;
    // Without a screen there is nothing to show: the screen stays closed.
    if (mpDrawManager == nullptr) return 1;
    // The size has to be known before any picture is read: the surfaces and the height field are
    // both laid out by it.
    mulScreenWidth = mpDrawManager->GetScreenWidth();
    mulScreenHeight = mpDrawManager->GetScreenHeight();
    mpDrawManager->Fill(kScreen, nullptr, 0, 0);
    mpDrawManager->Flip();

    mpRenderContext = new KXNativeRenderContext(kScreen);
    VLFontManager* fonts = VLFontManager::GetInstance();
    // The screen owns these fonts from here on, as Close deletes them. A font that is not found
    // stays null and is skipped everywhere.
    mpLoadingFont = fonts->GetFont("Loading");
    mpVersionFont = fonts->GetFont("Version");
    if (mpLoadingFont != nullptr) mpLoadingFont->AttachToRenderContext(mpRenderContext, 0);
    if (mpVersionFont != nullptr) mpVersionFont->AttachToRenderContext(mpRenderContext, 0);

    // The three reads share one stream, each picture starting where the last one ended, so their
    // order is the order of the file.
    KXFile file(GetDataFile(mission, ambiance), KXFile::ModeRead);
    mulFirstSurface = CreateSurfaceForPicture(file);
    mulSecondSurface = CreateSurfaceForPicture(file);
    GenerateSand(file);
    file.Close();
    return 1;
}

uint32_t VLLoadingScreen::CreateSurfaceForPicture(KXFile& file) {
    KXPictureSixteen picture;
    if (!picture.LoadFromStream(file)) {
        KXError(false, kSource, __LINE__, "Unable to load picture from pak file");
        return kNoSurface;
    }
    const uint16_t screenWidth = static_cast<uint16_t>(mulScreenWidth);
    const uint16_t screenHeight = static_cast<uint16_t>(mulScreenHeight);
    const uint32_t surface = mpDrawManager->CreateSurface(screenWidth, screenHeight, 0, false);
    if (surface == KXDrawManager::kInvalidHandle) return kNoSurface;
    const uint16_t depth = mpDrawManager->GetPixelMode();
    if (depth != 15 && depth != 16) {
        KXError(false, kSource, __LINE__, "Unsupported bit depth for loading screen !");
        mpDrawManager->DeleteSurface(surface);
        return kNoSurface;
    }
    // Both the picture and the surface now hold 16-bit pixels laid out alike, which is what lets
    // the rows be copied as plain bytes below.
    picture.SetPixelFormat(depth == 15 ? KXPicturePixelRGB555 : KXPicturePixelRGB565);
    // The picture's part that fits, from its centred corner, at the surface's top left; where the
    // picture is smaller the new surface keeps what it holds.
    const uint16_t width = picture.GetWidth(), height = picture.GetHeight();
    const uint16_t left = CutStart(width, screenWidth), top = CutStart(height, screenHeight);
    const uint32_t columns = std::min(width, screenWidth), rows = std::min(height, screenHeight);
    const uint16_t* pixels = picture.GetPixels16();
    KXDrawViewport view;
    // When the pixels cannot be had the surface is still answered, without the picture in it.
    if (pixels == nullptr || !mpDrawManager->GetSurfaceViewport(surface, view, 0)) return surface;
    // Pitches are in bytes and the pointers step in 16-bit pixels, hence the halving.
    const uint32_t pitch = picture.GetPitch() / 2;
    for (uint32_t y = 0; y < rows && y < view.muHeight; ++y)
        std::memcpy(view.mpPixels + y * (view.mulPitch / 2), pixels + (top + y) * pitch + left,
                    std::min<uint32_t>(columns, view.muWidth) * sizeof(uint16_t));
    mpDrawManager->ReleaseSurfaceViewport(view);
    return surface;
}

void VLLoadingScreen::GenerateSand(KXFile& file) {
    // The height picture goes through the same cut as the other two, so one x, y means the same
    // place in all three.
    const uint32_t surface = CreateSurfaceForPicture(file);
    const size_t count = static_cast<size_t>(mulScreenWidth) * mulScreenHeight;
    delete[] gpHeightField;
    // Allocated zeroed before the surface is checked, so the early returns below leave a full-size
    // field of zeros.
    gpHeightField = new uint8_t[count]();
    if (surface == kNoSurface) return;
    KXDrawViewport view;
    if (!mpDrawManager->GetSurfaceViewport(surface, view, 0)) {
        mpDrawManager->DeleteSurface(surface);
        return;
    }
    if (view.muPixelMode != 15 && view.muPixelMode != 16) KXError(true, kSource, __LINE__, "Invalid surface depth !");
    // The start values lie outside the greys on the wrong side, so the first pixel replaces both.
    uint32_t smallest = 256, largest = 0;
    for (uint32_t y = 0; y < mulScreenHeight; ++y) {
        for (uint32_t x = 0; x < mulScreenWidth; ++x) {
            const uint32_t grey = GreyLevel(view.GetPixel(static_cast<uint16_t>(x), static_cast<uint16_t>(y)), view.muPixelMode);
            gpHeightField[y * mulScreenWidth + x] = static_cast<uint8_t>(grey);
            smallest = std::min(smallest, grey);
            largest = std::max(largest, grey);
        }
    }
    mpDrawManager->ReleaseSurfaceViewport(view);
    mpDrawManager->DeleteSurface(surface);
    // One grey level has no range to stretch: every height is 0.
    if (largest <= smallest) {
        std::memset(gpHeightField, 0, count);
        return;
    }
    // With greys from 50 to 152 the scale is 255 / 102 = 2.5, and grey 90 becomes (90 - 50) x 2.5
    // = 100. No height is below the smallest, so the unsigned difference cannot wrap.
    const float scale = 255.0f / static_cast<float>(largest - smallest);
    for (size_t i = 0; i < count; ++i)
        gpHeightField[i] = KXFloatToInt<uint8_t>(static_cast<float>(gpHeightField[i] - smallest) * scale);
}

void VLLoadingScreen::RenderSand(uint32_t threshold) {
    if (gpHeightField == nullptr || mulFirstSurface == kNoSurface || mulSecondSurface == kNoSurface) return;
    KXDrawViewport screen, first, second;
    if (!mpDrawManager->GetSurfaceViewport(kScreen, screen, 0)) return;
    // Each failed lock gives back the ones already taken before leaving.
    if (!mpDrawManager->GetSurfaceViewport(mulFirstSurface, first, 0)) {
        mpDrawManager->ReleaseSurfaceViewport(screen);
        return;
    }
    if (!mpDrawManager->GetSurfaceViewport(mulSecondSurface, second, 0)) {
        mpDrawManager->ReleaseSurfaceViewport(first);
        mpDrawManager->ReleaseSurfaceViewport(screen);
        return;
    }
    const uint32_t width = std::min<uint32_t>(mulScreenWidth, screen.muWidth);
    const uint32_t height = std::min<uint32_t>(mulScreenHeight, screen.muHeight);
    for (uint32_t y = 0; y < height; ++y) {
        uint16_t* out = screen.mpPixels + y * (screen.mulPitch / 2);
        const uint16_t* from = first.mpPixels + y * (first.mulPitch / 2);
        const uint16_t* to = second.mpPixels + y * (second.mulPitch / 2);
        const uint8_t* heights = gpHeightField + y * mulScreenWidth;
        // At threshold 256 no byte is above it and the first picture shows whole. As it falls, the
        // highest heights turn first; at 0 only pixels of height 0 still show the first picture.
        for (uint32_t x = 0; x < width; ++x) out[x] = heights[x] > threshold ? to[x] : from[x];
    }
    mpDrawManager->ReleaseSurfaceViewport(second);
    mpDrawManager->ReleaseSurfaceViewport(first);
    mpDrawManager->ReleaseSurfaceViewport(screen);
}

uint32_t VLLoadingScreen::Refresh() {
    if (active == 0) {
        while (active == 0) Toolbox::WaitAndProcessMessage();
        return 1;
    }
    if (active != 1 || !IsOpen()) return 1;
    mpDrawManager->Fill(kScreen, nullptr, 0, 0);
    // Squaring makes the threshold fall fast at first: progress 0 gives 256, a quarter of the
    // total 144, half 64 and the whole total 0.
    const float left = 1.0f - mfProgress / mfTotal;
    RenderSand(KXFloatToInt<uint32_t>(256.0f * left * left));

    const VLGlobalOptionsInterface* options = VLGlobalOptionsInterface::mpInstance;
    if (mpVersionFont != nullptr && options != nullptr) {
        char version[64];
        std::snprintf(version, sizeof version, "v%d.%d %s", static_cast<int>(options->GetMajorVersion()),
                      static_cast<int>(options->GetMinorVersion()), options->GetVersionSuffix().c_str());
        KXSimpleTextRenderer renderer;
        renderer.Render(mpVersionFont, Toolbox::Convert(std::string(version)),
                        KXGeoBoundingBox2D(0.0f, 0.0f, static_cast<float>(mulScreenWidth), kVersionBoxHeight),
                        kVersionFlags, 0, true);
    }
    mpDrawManager->Flip();
    Toolbox::ProcessMessage();
    return 1;
}

uint32_t VLLoadingScreen::Close() {
    // The surfaces go while the draw manager is still known, since it has to delete them.
    if (mpDrawManager != nullptr) {
        if (mulFirstSurface != kNoSurface) mpDrawManager->DeleteSurface(mulFirstSurface);
        if (mulSecondSurface != kNoSurface) mpDrawManager->DeleteSurface(mulSecondSurface);
    }
    mulFirstSurface = mulSecondSurface = kNoSurface;
    delete[] gpHeightField;
    gpHeightField = nullptr;
    // Fonts are detached and deleted before the render context they are attached to.
    for (KXFont** font : {&mpLoadingFont, &mpVersionFont}) {
        if (*font == nullptr) continue;
        (*font)->DetachFromRenderContext();
        delete *font;
        *font = nullptr;
    }
    delete mpRenderContext;
    mpRenderContext = nullptr;
    // Cleared last: from here IsOpen answers false, and a further Close finds nothing left to
    // free.
    mpDrawManager = nullptr;
    return 1;
}
