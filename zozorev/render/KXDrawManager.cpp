/*
 * Keeps the screen and the off-screen surfaces in one table from handle to SDL surface, size,
 * colour key and lock mark. The constructor starts SDL, OpenScreen sets the mode and reads the
 * pixel format off the green mask, and surfaces created afterwards copy the screen's format.
 * Callers reach pixels by taking a viewport and releasing it; Flip or UpdateScreen then brings
 * mpScreen to the display, converting it when a forced mode keeps it apart from mpVideoSurface.
 * CreateSurface and DeleteSurface change the table under a semaphore, while the lookups take none.
 */
#include "zozorev/render/KXDrawManager.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <utility>

#include "zozorev/core/KXError.h"
#include "zozorev/geometry/KXGeoBoundingBox2D.h"
#include "zozorev/geometry/KXGeoVector2D.h"
#include "zozorev/render/KXDisBox2D.h"
#include "zozorev/render/KXDrawViewport.h"
#include "zozorev/render/KXPixelFormat.h"

// Null until a constructor has started both libraries, and null again once the instance it names
// is destroyed.
KXDrawManager* KXDrawManager::mpDrawManager = nullptr;

namespace {

// Holds the surface-table semaphore for a scope.
class SemaphoreHold {
public:
    // The semaphore is not recursive: a thread that already holds it and asks again waits forever.
    // Code running under a hold must therefore not call CreateSurface or DeleteSurface.
    explicit SemaphoreHold(SDL_sem* semaphore) : mpSemaphore(semaphore) { SDL_SemWait(mpSemaphore); }
    ~SemaphoreHold() { SDL_SemPost(mpSemaphore); }
    SemaphoreHold(const SemaphoreHold&) = delete;
    SemaphoreHold& operator=(const SemaphoreHold&) = delete;

private:
    SDL_sem* mpSemaphore;
};

// A 16-bit software surface with the format's masks and no alpha. It is null on failure, which the
// callers check, and the caller owns it.
template <class Format>
SDL_Surface* CreateSurfaceIn(uint16_t width, uint16_t height) {
    return SDL_CreateRGBSurface(SDL_SWSURFACE, width, height, 16, Format::kRedMask, Format::kGreenMask,
                                Format::kBlueMask, 0);
}

void PrintVideoSurface(const SDL_Surface* surface) {
    const SDL_PixelFormat* format = surface->format;
    std::fprintf(stderr, "Video surface: %dx%d/%d pitch:%d R:%x G:%x B:%x\n", surface->w, surface->h,
                 format->BitsPerPixel, surface->pitch, format->Rmask, format->Gmask, format->Bmask);
}

}  // namespace

KXDrawManager::KXDrawManager(bool bFullScreen) : mbFullScreen(bFullScreen) {
    if (SDL_Init(SDL_INIT_VIDEO) < 0) throw std::runtime_error(SDL_GetError());
    // A static local is initialised once per process, so a second manager does not register the
    // handler again. Handlers run in reverse order of registration, so TTF_Quit runs before
    // SDL_Quit.
    static const bool sdlQuitRegistered = std::atexit(SDL_Quit) == 0;
    if (TTF_WasInit() == 0 && TTF_Init() < 0) throw std::runtime_error("Unable to initialize SDL_ttf");
    static const bool ttfQuitRegistered = std::atexit(TTF_Quit) == 0;
    (void)sdlQuitRegistered;
    (void)ttfQuitRegistered;

    mpSurfaceSemaphore = SDL_CreateSemaphore(1);
    // Set only after both libraries have started, so a constructor that throws leaves the previous
    // pointer in place.
    mpDrawManager = this;

    // A video system that accepts any size lists none.
    SDL_Rect** modes = SDL_ListModes(nullptr, SDL_FULLSCREEN);
    // SDL answers null when no mode fits and -1 when any size will do; neither is an array, and
    // walking it would read invalid memory.
    if (modes != nullptr && modes != reinterpret_cast<SDL_Rect**>(-1)) {
        char text[32];
        for (int i = 0; modes[i] != nullptr; ++i) {
            std::snprintf(text, sizeof text, "%dx%d", modes[i]->w, modes[i]->h);
            mvectorFullScreenSizes.emplace_back(text);
        }
    }
}

KXDrawManager::~KXDrawManager() {
    // The draw manager owns the off-screen surfaces; the screen is SDL's.
    for (auto& [handle, info] : mmapSurfaces)
        if (handle > 1 && info.mpSurface != mpScreen) SDL_FreeSurface(info.mpSurface);
    mmapSurfaces.clear();
    // Comes after the loop, which compares against the mpScreen that this call nulls, and before
    // the video subsystem goes down.
    FreeScreenShadow();
    if (mpConsoleFont != nullptr) TTF_CloseFont(mpConsoleFont);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_DestroySemaphore(mpSurfaceSemaphore);
    // A newer manager may have taken over the pointer, and its registration must survive the end
    // of this one.
    if (mpDrawManager == this) mpDrawManager = nullptr;
}

const KXDrawSurfaceInfo* KXDrawManager::Find(uint32_t handle) const {
    const auto found = mmapSurfaces.find(handle == 1 ? 0 : handle);
    return found == mmapSurfaces.end() ? nullptr : &found->second;
}

// Runs the const lookup and takes the const off again, which is valid because this object is not
// const. The entry lives in a std::map, so the pointer holds until that handle is erased, even
// when other surfaces are added.
KXDrawSurfaceInfo* KXDrawManager::Find(uint32_t handle) {
    return const_cast<KXDrawSurfaceInfo*>(std::as_const(*this).Find(handle));
}

// Frees mpScreen only when it is a separate surface made for a forced mode; the video surface
// belongs to SDL.
void KXDrawManager::FreeScreenShadow() {
    if (mpScreen != nullptr && mpScreen != mpVideoSurface) SDL_FreeSurface(mpScreen);
    mpScreen = nullptr;
}

// Replaces mpVideoSurface and mpScreen and drops the table entries 0 and 1. It does not enter the
// new screen: OpenScreen and SwitchScreen do that straight after, and until then lookups of the
// screen find nothing.
void KXDrawManager::SetVideoMode(uint16_t width, uint16_t height, uint16_t bitsPerPixel) {
    // The old screen entries name a surface that the new mode replaces.
    mmapSurfaces.erase(0);
    mmapSurfaces.erase(1);
    // Must run before mpVideoSurface changes. Afterwards an old mpScreen that was SDL's own
    // surface could differ from the new pointer and be freed as if it were a separate one.
    FreeScreenShadow();
    mpVideoSurface = SDL_SetVideoMode(width, height, bitsPerPixel, mbFullScreen ? SDL_FULLSCREEN : 0);
    if (mpVideoSurface == nullptr)
        KXError(true, kSource, __LINE__, "Unable to set the video mode %ux%u/%u: %s", width, height, bitsPerPixel,
                SDL_GetError());
    // The mode starts black: the video layer may hand back memory that still holds an old picture.
    SDL_FillRect(mpVideoSurface, nullptr, 0);

    // A forced mode the driver does not give is drawn in a surface of its own, converted when shown.
    mpScreen = mpVideoSurface;
    // Green has five bits in one format and six in the other, so its mask alone tells them apart.
    // When the driver already gives the forced format, no separate surface is made.
    const uint32_t greenMask = mpVideoSurface->format->Gmask;
    if (muForcedPixelMode == 15 && greenMask != KXPixel555::kGreenMask)
        mpScreen = CreateSurfaceIn<KXPixel555>(width, height);
    else if (muForcedPixelMode == 16 && greenMask != KXPixel565::kGreenMask)
        mpScreen = CreateSurfaceIn<KXPixel565>(width, height);
    // The video surface was checked above, so this catches a failed creation of the separate
    // surface.
    if (mpScreen == nullptr)
        KXError(true, kSource, __LINE__, "Unable to create the screen surface: %s", SDL_GetError());
    PrintVideoSurface(mpScreen);
}

bool KXDrawManager::OpenScreen(uint16_t width, uint16_t height, uint32_t flags) {
    mulScreenFlags = flags;
    muPixelMode = kPixelModeUnknown;
    muScreenWidth = width;
    muScreenHeight = height;
    SetVideoMode(width, height, 16);

    // Reads mpScreen, not the video surface, so a forced mode counts as the pixel mode. A mask of
    // neither format leaves the mode unknown and the global flag as it was.
    const uint32_t greenMask = mpScreen->format->Gmask;
    if (greenMask == KXPixel555::kGreenMask) {
        muPixelMode = 15;
        mulGlobalFlag = 0x10000;
    } else if (greenMask == KXPixel565::kGreenMask) {
        muPixelMode = 16;
        mulGlobalFlag = 0x20000;
    }
    // The screen's key depends on muPixelMode, so the entry is built only after the mode is
    // settled.
    const KXDrawSurfaceInfo screen{mpScreen, width, height, GetColorKeyingForSurface(0), 0};
    mmapSurfaces[0] = screen;
    mmapSurfaces[1] = screen;
    mbScreenOpen = true;
    return true;
}

bool KXDrawManager::SwitchScreen(uint16_t width, uint16_t height, uint16_t bitsPerPixel) {
    if (width == muScreenWidth && height == muScreenHeight) return false;
    muScreenWidth = width;
    muScreenHeight = height;
    SetVideoMode(width, height, bitsPerPixel);
    // SetVideoMode erased both entries, so they are entered again with the new surface and size.
    const KXDrawSurfaceInfo screen{mpScreen, width, height, GetColorKeyingForSurface(0), 0};
    mmapSurfaces[0] = screen;
    mmapSurfaces[1] = screen;
    return true;
}

bool KXDrawManager::CloseScreen() {
    for (size_t i = 0; i < mmapSurfaces.size(); ++i)
        std::fprintf(stderr, "KXDrawManager::CloseScreen NOT IMPLEMENTED\n");
    return true;
}

bool KXDrawManager::Restore() {
    std::fprintf(stderr, "KXDrawManager::Restore NOT IMPLEMENTED\n");
    return true;
}

bool KXDrawManager::SetTitle(const std::string& caption) {
    // A full-screen mode has no title bar; the caption is dropped and the call still answers true.
    if (!mbFullScreen) SDL_WM_SetCaption(caption.c_str(), nullptr);
    return true;
}

uint32_t KXDrawManager::CreateSurface(uint16_t width, uint16_t height, uint32_t flags, bool bFlagged) {
    SemaphoreHold hold(mpSurfaceSemaphore);
    // A handle entered directly by InternalCreateSurface is stepped over, never replaced.
    while (mmapSurfaces.count(mulNextHandle) != 0) ++mulNextHandle;
    // The counter moves on only after a success, so a failed creation leaves its number for the
    // next call.
    const uint32_t handle = mulNextHandle;
    if (!InternalCreateSurface(handle, width, height, flags)) return kInvalidHandle;
    ++mulNextHandle;
    if (bFlagged) mvectorFlaggedHandles.push_back(handle);
    return handle;
}

// Enters a surface under a handle chosen by the caller. It takes no semaphore itself, because
// CreateSurface calls it while holding it.
bool KXDrawManager::InternalCreateSurface(uint32_t handle, uint16_t width, uint16_t height, uint32_t) {
    // Handles 0 and 1 are the screen's and kInvalidHandle is CreateSurface's failure answer, so
    // they are refused with the same report as a handle already in the table.
    if (handle <= 1 || handle == kInvalidHandle || mmapSurfaces.count(handle) != 0) {
        KXError(false, kSource, __LINE__, "The surface handle %u is already in use", handle);
        return false;
    }
    SDL_Surface* surface = nullptr;
    if (mpScreen != nullptr) {
        const SDL_PixelFormat* format = mpScreen->format;
        // Sharing the screen's depth and masks lets blits between the two copy pixels without
        // converting them.
        surface = SDL_CreateRGBSurface(SDL_SWSURFACE, width, height, format->BitsPerPixel, format->Rmask, format->Gmask,
                                       format->Bmask, format->Amask);
    } else {
        // With no screen yet the pixel mode decides, and its initial value of 16 gives 5-6-5.
        surface =
            muPixelMode == 15 ? CreateSurfaceIn<KXPixel555>(width, height) : CreateSurfaceIn<KXPixel565>(width, height);
    }
    if (surface == nullptr) {
        KXError(false, kSource, __LINE__, "Unable to create a SDL surface %s", SDL_GetError());
        return false;
    }
    // The default key is only recorded in the table; this step sets no key on the SDL surface.
    mmapSurfaces[handle] = KXDrawSurfaceInfo{surface, width, height, DefaultColorKey(), 0};
    return true;
}

bool KXDrawManager::DeleteSurface(uint32_t handle) {
    SemaphoreHold hold(mpSurfaceSemaphore);
    // Handle 0 is refused in both display modes, handle 1 only in full screen. In a window,
    // deleting 1 removes just that entry, and Find still answers for 1 through entry 0.
    if (handle == 0 || (handle == 1 && mbFullScreen))
        KXError(true, kSource, __LINE__, "You tried to delete the main surface and this is WRONG !");
    const auto found = mmapSurfaces.find(handle);
    if (found == mmapSurfaces.end()) {
        KXError(false, kSource, __LINE__, "The surface you try to delete does not exist (%d)!",
                static_cast<int>(handle));
        return false;
    }
    // Handle 1 is a second name of the screen: only its entry goes.
    if (found->second.mpSurface != mpScreen) SDL_FreeSurface(found->second.mpSurface);
    mmapSurfaces.erase(found);
    return true;
}

bool KXDrawManager::DeleteSurface(KXDrawViewport& viewport) {
    // A viewport taken on handle 1 carries handle 0, so this form refuses the screen in a window
    // too. It takes no semaphore, since the overload it calls does.
    if (viewport.mulHandle == 0)
        KXError(true, kSource, __LINE__, "You tried to delete the main surface and this is WRONG !");
    return DeleteSurface(viewport.mulHandle);
}

bool KXDrawManager::Flip() {
    if (mbConsoleShown) {
        // The console goes onto mpScreen first, so the copy to a separate video surface below
        // includes it. Before the console exists its handle matches no entry and nothing is drawn.
        const KXDrawSurfaceInfo* console = Find(mulConsoleHandle);
        if (console != nullptr && mpScreen != nullptr) SDL_UpperBlit(console->mpSurface, nullptr, mpScreen, nullptr);
    }
    if (mpVideoSurface == nullptr) return true;
    if (mpScreen != mpVideoSurface) SDL_UpperBlit(mpScreen, nullptr, mpVideoSurface, nullptr);
    if (mbFullScreen)
        SDL_Flip(mpVideoSurface);
    else
        SDL_UpdateRect(mpVideoSurface, 0, 0, 0, 0);
    return true;
}

void KXDrawManager::UpdateScreen(int32_t x, int32_t y, int32_t width, int32_t height) {
    if (mpVideoSurface == nullptr) return;
    KXDisBox2D rect(0, 0, mpVideoSurface->w, mpVideoSurface->h);
    if (x != 0 || y != 0 || width != 0 || height != 0) {
        // The sum is taken in 64 bits because x + width may pass INT32_MAX; the minimum with the
        // screen edge brings it back into range before the cast. With x = -10 and width = 30,
        // right is 20, and the clip moves left to 0, leaving 20 columns.
        const int64_t right = std::min<int64_t>(int64_t{x} + width, rect.right);
        const int64_t bottom = std::min<int64_t>(int64_t{y} + height, rect.bottom);
        rect.Clip(KXDisBox2D(x, y, static_cast<int32_t>(right), static_cast<int32_t>(bottom)));
        // An inverted box has a negative width or height, which would wrap to a large number in
        // the unsigned fields of SDL_Rect.
        if (rect.IsEmpty()) return;
    }
    SDL_Rect area{static_cast<Sint16>(rect.left), static_cast<Sint16>(rect.top), static_cast<Uint16>(rect.GetWidth()),
                  static_cast<Uint16>(rect.GetHeight())};
    if (mpScreen != mpVideoSurface) {
        // SDL writes the clipped rectangle back into the destination argument, so a copy is passed
        // and area stays intact for the update.
        SDL_Rect target = area;
        SDL_UpperBlit(mpScreen, &area, mpVideoSurface, &target);
    }
    SDL_UpdateRect(mpVideoSurface, area.x, area.y, area.w, area.h);
}

uint16_t KXDrawManager::GetWidth(uint32_t handle) const {
    const KXDrawSurfaceInfo* info = Find(handle);
    if (info == nullptr) {
        KXError(false, kSource, __LINE__, "Trying to access an inexisting surface");
        return 0;
    }
    return info->muWidth;
}

uint16_t KXDrawManager::GetHeight(uint32_t handle) const {
    const KXDrawSurfaceInfo* info = Find(handle);
    if (info == nullptr) {
        KXError(false, kSource, __LINE__, "Trying to access an inexisting surface");
        return 0;
    }
    return info->muHeight;
}

// Leaves size untouched when the handle is not in the table, so the caller should give it a value
// beforehand.
void KXDrawManager::GetSize(uint32_t handle, KXGeoVector2D& size) const {
    const KXDrawSurfaceInfo* info = Find(handle);
    if (info == nullptr) {
        KXError(false, kSource, __LINE__, "Trying to access an inexisting surface");
        return;
    }
    size = KXGeoVector2D(info->muWidth, info->muHeight);
}

// The table keeps ownership: the caller must not free the surface, and the pointer ends with
// DeleteSurface or, for the screen, with the next mode change.
SDL_Surface* KXDrawManager::GetSurface(uint32_t handle) {
    const KXDrawSurfaceInfo* info = Find(handle);
    if (info == nullptr) {
        KXError(false, kSource, __LINE__, "Trying to get SDL_Surface on an inexisting surface");
        return nullptr;
    }
    return info->mpSurface;
}

// Gives direct access to the pixels. Pair each success with a ReleaseSurfaceViewport, since SDL
// may have locked the surface; the pixel pointer is for use between the two.
bool KXDrawManager::GetSurfaceViewport(uint32_t handle, KXDrawViewport& viewport, uint32_t) {
    KXDrawSurfaceInfo* info = Find(handle);
    if (info == nullptr) {
        KXError(false, kSource, __LINE__, "Trying to get a viewport on an inexisting surface");
        return false;
    }
    SDL_Surface* surface = info->mpSurface;
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) < 0) {
        KXError(false, kSource, __LINE__, "Unable to lock surface");
        return false;
    }
    // A mark, not a count: one release clears it however many viewports were taken.
    info->mulLocked = 1;
    // The screen is stored as 0 whichever of its two handles was asked for, which DeleteSurface
    // relies on to recognise it.
    viewport.mulHandle = handle == 1 ? 0 : handle;
    viewport.muWidth = static_cast<uint16_t>(surface->w);
    viewport.muHeight = static_cast<uint16_t>(surface->h);
    // The pitch is SDL's row length in bytes and may exceed width * 2, while mpPixels steps in
    // 16-bit pixels.
    viewport.mulPitch = surface->pitch;
    viewport.muPixelMode = muPixelMode;
    viewport.muColorKey = static_cast<uint16_t>(info->mulColorKey);
    viewport.mpPixels = static_cast<uint16_t*>(surface->pixels);
    viewport.mulLocked = 1;
    return true;
}

bool KXDrawManager::ReleaseSurfaceViewport(uint32_t handle) {
    KXDrawSurfaceInfo* info = Find(handle);
    if (info == nullptr) {
        KXError(false, kSource, __LINE__, "Trying to release an inexisting surface");
        return false;
    }
    if (SDL_MUSTLOCK(info->mpSurface)) SDL_UnlockSurface(info->mpSurface);
    info->mulLocked = 0;
    return true;
}

bool KXDrawManager::ReleaseSurfaceViewport(KXDrawViewport& viewport) {
    // The viewport is marked released even when its handle has left the table and the call answers
    // false.
    viewport.mulLocked = 0;
    return ReleaseSurfaceViewport(viewport.mulHandle);
}

bool KXDrawManager::SetColorKeyingForSurface(uint32_t handle, uint16_t key) {
    if (handle <= 1) {
        KXError(false, kSource, __LINE__, "Setting the color key of the screen surface");
        return false;
    }
    KXDrawSurfaceInfo* info = Find(handle);
    if (info == nullptr) {
        KXError(false, kSource, __LINE__, "Setting the color key of an unexisting surface");
        return false;
    }
    // The table and SDL each hold the key: viewports and GetColorKeyingForSurface read the table,
    // SDL's own blits read the surface.
    info->mulColorKey = key;
    SDL_SetColorKey(info->mpSurface, SDL_SRCCOLORKEY, key);
    return true;
}

uint16_t KXDrawManager::GetColorKeyingForSurface(uint32_t handle) const {
    // The screen's key: pure green of 5-6-5 only in mode 16, of 5-5-5 in any other mode.
    if (handle == 0) return muPixelMode == 16 ? 0x07C0 : 0x03E0;
    // Handle 1 is not turned into 0 here; it answers from its own entry, which holds the key
    // recorded when the screen was entered.
    const auto found = mmapSurfaces.find(handle);
    if (found == mmapSurfaces.end()) {
        KXError(false, kSource, __LINE__, "Getting the color key of an unexisting surface");
        return 0;
    }
    return static_cast<uint16_t>(found->second.mulColorKey);
}

// Replaces the whole word and answers false when nothing changes. This includes the format bit set
// by OpenScreen, so a caller that wants to keep it must pass it along.
bool KXDrawManager::SetGlobalFlag(uint32_t flags) {
    if (flags == mulGlobalFlag) return false;
    mulGlobalFlag = flags;
    return true;
}

uint16_t KXDrawManager::CreateColor(uint8_t red, uint8_t green, uint8_t blue) const {
    // Any mode other than 16, the unknown one included, packs as 5-5-5.
    return muPixelMode == 16 ? KXPixel565::Pack(red, green, blue) : KXPixel555::Pack(red, green, blue);
}

bool KXDrawManager::IsOnScreen(const KXGeoBoundingBox2D& box) const {
    return KXGeoBoundingBox2D(0.0f, 0.0f, muScreenWidth, muScreenHeight).IsIntersecting(box);
}

bool KXDrawManager::DisplayConsole(bool bShow) {
    // Only records the wish; the console appears when the next Flip copies it over the screen.
    mbConsoleShown = bShow;
    return true;
}

// Fills the whole console with colour 0, black in both formats, without showing it. Before
// InitConsole the handle is kInvalidHandle, which never enters the table, so Fill answers false.
bool KXDrawManager::ClearConsole() { return Fill(mulConsoleHandle, nullptr, 0, 0); }
