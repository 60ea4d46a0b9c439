// The engine's software renderer: one instance that opens the 16-bit screen through SDL, keeps
// every drawable surface in a table under a handle, and copies and fills between them.
//
// Handles 0 and 1 both name the screen; lookups turn 1 into 0. Off-screen surfaces get handles
// from 2 on, from a counter that never goes back, so a handle is never given out twice; -1 is a
// failed creation. Every surface holds 16-bit pixels in the screen's format: 5-5-5 (pixel mode
// 15) or 5-6-5 (pixel mode 16).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "zozorev/geometry/KXGeoPoint2D.h"
#include "zozorev/render/KXDrawState.h"
#include "zozorev/render/KXDrawSurfaceInfo.h"
#include "zozorev/render/KXPolygonEdge.h"
#include "zozorev/render/Reference.h"

class KXDrawViewport;
template <typename T>
class KXList;
class KXGeoBoundingBox2D;
class KXGeoVector2D;
struct KXDisBox2D;
enum class KXScale;
struct SDL_Surface;
struct SDL_semaphore;
struct _TTF_Font;

class KXDrawManager {
public:
    // The source this class's reports name.
    static constexpr const char* kSource = "zozorev/KXDrawManager";

    static constexpr uint32_t kInvalidHandle = 0xFFFFFFFF;
    static constexpr uint16_t kPixelModeUnknown = 0xFFFF;

    // Blit flags: 0x1 copies keyed by the source's colour key; 0x8 (also for Fill) shows the
    // drawn rectangle on the screen at once.
    static constexpr uint32_t kBlitKeyed = 0x1;
    static constexpr uint32_t kUpdateNow = 0x8;

    static KXDrawManager* mpDrawManager;

    // Starts SDL video and the TrueType library; throws std::runtime_error with the reason when
    // either fails.
    explicit KXDrawManager(bool bFullScreen);
    ~KXDrawManager();
    KXDrawManager(const KXDrawManager&) = delete;
    KXDrawManager& operator=(const KXDrawManager&) = delete;

    // Test seams. The pixel mode to draw in whatever the video driver offers (15 or 16; 0 for the
    // driver's own), set before OpenScreen: the screen surface is then kept in that format and
    // converted when shown. And forgetting the instance.
    void SetForcedPixelMode(uint16_t mode) { muForcedPixelMode = mode; }
    static void ResetInstance() { mpDrawManager = nullptr; }

    // The screen. A video mode SDL cannot set is a fatal report.
    bool OpenScreen(uint16_t width, uint16_t height, uint32_t flags);
    // False when the size is unchanged (whatever the depth); off-screen surfaces stay valid.
    bool SwitchScreen(uint16_t width, uint16_t height, uint16_t bitsPerPixel);
    bool CloseScreen();
    bool Restore();
    bool SetTitle(const std::string& caption);
    bool Flip();

    // Surfaces. CreateSurface and DeleteSurface hold the surface-table semaphore; the flags
    // have no effect.
    uint32_t CreateSurface(uint16_t width, uint16_t height, uint32_t flags, bool bFlagged);
    bool InternalCreateSurface(uint32_t handle, uint16_t width, uint16_t height, uint32_t flags);
    bool DeleteSurface(uint32_t handle);
    bool DeleteSurface(KXDrawViewport& viewport);
    bool IsSurfaceReady(uint32_t) const { return true; }

    uint16_t GetWidth(uint32_t handle) const;
    uint16_t GetHeight(uint32_t handle) const;
    void GetSize(uint32_t handle, KXGeoVector2D& size) const;
    SDL_Surface* GetSurface(uint32_t handle);

    bool GetSurfaceViewport(uint32_t handle, KXDrawViewport& viewport, uint32_t flags);
    bool ReleaseSurfaceViewport(uint32_t handle);
    bool ReleaseSurfaceViewport(KXDrawViewport& viewport);

    // The key is recorded in the table and given to the SDL surface; the screen's is refused.
    bool SetColorKeyingForSurface(uint32_t handle, uint16_t key);
    uint16_t GetColorKeyingForSurface(uint32_t handle) const;

    // OR-ed into the flags of the alpha blits.
    bool SetGlobalFlag(uint32_t flags);
    uint32_t GetGlobalFlag() const { return mulGlobalFlag; }

    uint16_t GetPixelMode() const { return muPixelMode; }
    uint16_t GetScreenWidth() const { return muScreenWidth; }
    uint16_t GetScreenHeight() const { return muScreenHeight; }
    bool IsFullScreen() const { return mbFullScreen; }
    bool IsScreenOpen() const { return mbScreenOpen; }
    // The full-screen sizes the video system lists, "%dx%d" each.
    const std::vector<std::string>& GetFullScreenSizes() const { return mvectorFullScreenSizes; }
    const std::vector<uint32_t>& GetFlaggedHandles() const { return mvectorFlaggedHandles; }
    uint32_t GetPrintTarget() const { return mulPrintTarget; }

    // Packs 8-bit components into the pixel mode, dropping their low bits.
    uint16_t CreateColor(uint8_t red, uint8_t green, uint8_t blue) const;
    bool IsOnScreen(const KXGeoBoundingBox2D& box) const;

    bool DisplayConsole(bool bShow);
    bool ClearConsole();

    // The debug console (KXDrawManager_Console.cpp): a surface as large as the screen where
    // printed lines scroll up above an edit line at the bottom of the console box, in the
    // TrueType font "arial.ttf" at 14 points, 14 pixels a line. Colours are 0x00BBGGRR. Formatted
    // texts are cut to 511 characters. Every console operation answers false until InitConsole
    // has opened the font; a second InitConsole answers false and keeps the first console.
    // InitConsole first waits a second of the engine clock (KXClock).
    bool InitConsole(const KXGeoBoundingBox2D& box);
    bool IsConsoleReady() const { return mbConsoleReady; }
    uint32_t GetConsoleHandle() const { return mulConsoleHandle; }
    // Draws the text onto the screen in the console's font, its top-left at (x, y); false while
    // the print target is not the screen or without the font.
    bool core_print(uint32_t color, uint16_t x, uint16_t y, const char* text);
    bool Print(uint16_t x, uint16_t y, const char* format, ...) __attribute__((format(printf, 4, 5)));
    bool Print(uint32_t color, uint16_t x, uint16_t y, const char* format, ...) __attribute__((format(printf, 5, 6)));
    // Over a black shadow one pixel down and right; true when both were drawn.
    bool PrintNice(uint16_t x, uint16_t y, const char* format, ...) __attribute__((format(printf, 4, 5)));
    bool PrintNiceColored(uint16_t x, uint16_t y, uint32_t color, const char* format, ...)
        __attribute__((format(printf, 5, 6)));
    // The text in the locale's multibyte encoding as a wide string; empty when it does not convert.
    static std::wstring Convert(const char* text);
    // Shows the typed line in the edit line with the cursor block at its start; the position has
    // no effect.
    bool DisplayEditLineConsole(uint16_t position, const char* format, ...) __attribute__((format(printf, 3, 4)));
    // Scrolls the console up one line and prints the text above the edit line.
    bool PrintConsole(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // The same with the markup of KXLittleParser, scrolling by the tallest run.
    bool PrintConsoleEx(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // Trims a one-to-one copy to the screen: the screen box and the matching box on the other
    // surface move together. A box wholly off the screen comes out inverted.
    bool ClipForBlit(KXGeoBoundingBox2D& screenBox, KXGeoBoundingBox2D& otherBox);
    // Fills the box (the whole surface without one) with a packed colour; false for a handle not
    // in the table or a box less than one pixel wide or high.
    bool Fill(uint32_t handle, const KXGeoBoundingBox2D* box, uint16_t color, uint32_t flags);
    // Copies the source box (the whole source without one) onto the destination box (at the
    // destination's origin, unscaled, without one). Boxes of half, double or any other size are
    // scaled. Every copy is clipped to both surfaces.
    bool Blit(uint32_t source, KXGeoBoundingBox2D* sourceBox, uint32_t destination, KXGeoBoundingBox2D* destinationBox,
              uint32_t flags);
    // Whether an unkeyed blit between the two surfaces copies their bytes, so that a caller may
    // copy the pixels itself: two distinct surfaces of the table in one 16-bit format, neither
    // with a colour key or surface alpha, the destination unclipped. Reports nothing.
    bool IsPlainCopy(uint32_t source, uint32_t destination) const;

    // Alpha from one channel of a mask surface, read at the source's coordinates (the mask may be
    // the source). Flags, OR-ed with the global flag word: 0x1 skips the source's key, 0x100 /
    // 0x200 / 0x400 pick red / green / blue (blue without any), 0x1000 swaps the weights, 0x2000
    // only darkens the destination, 0x8 (the caller's own) shows the box at once. Boxes of
    // different sizes are stretched, any horizontal shrink as a halving. A combination the blitter
    // refuses is a fatal report; one it does not know is reported and draws nothing.
    bool BlitAlpha(uint32_t source, KXGeoBoundingBox2D* sourceBox, uint32_t destination,
                   KXGeoBoundingBox2D* destinationBox, uint32_t mask, uint32_t flags);
    // The same with an upper limit on alpha; every combination it knows is a fatal report.
    bool BlitClippedAlpha(uint32_t source, KXGeoBoundingBox2D* sourceBox, uint32_t destination,
                          KXGeoBoundingBox2D* destinationBox, uint32_t mask, uint16_t maxAlpha, uint32_t flags);

    // The source over the destination at an opacity in percent; 0x1 skips the source's key.
    bool BlitAlphaConstant(uint32_t source, KXGeoBoundingBox2D* sourceBox, uint32_t destination,
                           KXGeoBoundingBox2D* destinationBox, uint16_t alpha, uint32_t flags);
    // Copies the source; its pixels of the key colour shade the destination instead (alpha in
    // percent is the shade's transparency). 0x1 skips the mode's default key, 0x8 shows the box.
    bool BlitAlphaKeying(uint32_t source, KXGeoBoundingBox2D* sourceBox, uint32_t destination,
                         KXGeoBoundingBox2D* destinationBox, uint16_t keyColor, uint16_t alpha, uint32_t flags);
    // The same with the shade drawn in a tint, never stretched.
    bool BlitColoredAlphaKeying(uint32_t source, KXGeoBoundingBox2D* sourceBox, uint32_t destination,
                                KXGeoBoundingBox2D* destinationBox, uint16_t keyColor, uint16_t alpha, uint16_t tint,
                                uint32_t flags);

    // Vector shapes in packed colours, clipped to the surface.
    bool DrawLine(uint32_t handle, const KXGeoPoint2D& p, const KXGeoPoint2D& q, uint16_t color);
    bool DrawAntiAliasedLine(uint32_t handle, const KXGeoPoint2D& p, const KXGeoPoint2D& q, uint16_t color);
    // Opacity (0 to 256) running from alphaP at p to alphaQ at q.
    bool DrawAlphaAntiAliasedLine(uint32_t handle, const KXGeoPoint2D& p, uint16_t alphaP, const KXGeoPoint2D& q,
                                  uint16_t alphaQ, uint16_t color);
    bool DrawThickAntiAliasedLine(uint32_t handle, const KXGeoPoint2D& p, const KXGeoPoint2D& q, float width,
                                  uint16_t color);
    // The box's whole-pixel edges inside the screen rectangle; the flags have no effect.
    bool DrawBoundingBox(uint32_t handle, const KXGeoBoundingBox2D& box, uint16_t color, uint32_t flags);
    bool SetState(KXDrawState state);
    // Builds the edge table of a polygon moved by the offset; false when it cannot be filled.
    bool InitializePolygonBlit(KXList<KXGeoPoint2D>& points, KXGeoVector2D& offset);
    // Writes the source inside the polygon (source pixels), tinted toward 0x00RRGGBB at alpha
    // 0 to 256, onto the destination at zoom code 1 (50 %), 2 (100 %) or other (200 %), the
    // source pixel (originX, originY) landing on the destination's corner.
    bool FillAlphaConstantPolygon(uint32_t source, uint32_t destination, KXList<KXGeoPoint2D>& points, uint32_t zoom,
                                  uint32_t originX, uint32_t originY, uint32_t colour, uint32_t alpha);

private:
    // The entry of the handle, 1 turned into 0; null when there is none.
    KXDrawSurfaceInfo* Find(uint32_t handle);
    const KXDrawSurfaceInfo* Find(uint32_t handle) const;
    uint16_t DefaultColorKey() const { return muPixelMode == 15 ? 0x03E0 : 0x07C0; }
    // Sets the video mode (fatal when SDL cannot) and enters the screen under handles 0 and 1.
    void SetVideoMode(uint16_t width, uint16_t height, uint16_t bitsPerPixel);
    void FreeScreenShadow();
    // Shows a rectangle of the screen at once; all zero shows the whole screen.
    void UpdateScreen(int32_t x, int32_t y, int32_t width, int32_t height);

    void CopyOneToOne(SDL_Surface* source, const KXDisBox2D& sourceRect, SDL_Surface* destination,
                      KXDisBox2D& destinationRect);
    // The map of a stretched axis: the source pixel of each destination pixel.
    void BuildAxis(int32_t sourceSize, int32_t destinationSize, Reference& reference, std::vector<int32_t>& map);
    void ScaledCopy(KXScale scale, SDL_Surface* source, const KXDisBox2D& sourceRect, SDL_Surface* destination,
                    const KXDisBox2D& destinationRect);

    static constexpr uint32_t kWhite = 0xFFFFFF;
    // The console's surface without its colour key, ready to print into; null after a report.
    SDL_Surface* PrepareConsole();
    // Moves the console's lines up by the step and clears the two steps at the bottom.
    void ScrollConsole(SDL_Surface* console, uint16_t step);
    bool PrintShadowed(uint16_t x, uint16_t y, uint32_t color, const char* text);

    SDL_semaphore* mpSurfaceSemaphore = nullptr;
    std::vector<std::string> mvectorFullScreenSizes;
    uint32_t mulPrintTarget = 0;
    uint32_t mulNextHandle = 2;
    std::map<uint32_t, KXDrawSurfaceInfo> mmapSurfaces;
    std::vector<uint32_t> mvectorFlaggedHandles;
    uint32_t mulGlobalFlag = 0;
    uint32_t mulScreenFlags = 0;
    uint32_t mulConsoleHandle = kInvalidHandle;
    bool mbFullScreen = false;
    SDL_Surface* mpScreen = nullptr;       // the surface under handles 0 and 1
    SDL_Surface* mpVideoSurface = nullptr;  // SDL's; the same as the screen unless a mode is forced
    _TTF_Font* mpConsoleFont = nullptr;
    uint16_t muPixelMode = 16;
    uint16_t muForcedPixelMode = 0;
    uint16_t muScreenWidth = 0;
    uint16_t muScreenHeight = 0;
    bool mbConsoleShown = false;
    bool mbConsoleReady = false;
    bool mbScreenOpen = false;
    KXGeoPoint2D mConsoleTopLeft;      // the console box
    KXGeoPoint2D mConsoleBottomRight;
    uint16_t muConsoleFontSize = 0;    // the console's line height

    // Scratch of the scaled copies, kept so that drawing allocates nothing once warmed up.
    Reference mReferenceX, mReferenceY;
    std::vector<int32_t> mvectorColumns, mvectorRows;
    std::vector<uint8_t> mvectorSpreadPlan;  // how the vector walk spreads a source row
    std::vector<uint16_t> mvectorSpreadRow;  // a source row spread to its destination columns

    // Polygon fill: the edge table and the active edges of the current scanline, kept between
    // fills so that a fill allocates nothing once warmed up; the rows the polygon spans.
    void SortActiveEdges();
    std::vector<KXPolygonEdge> mvectorPolygonEdges;
    std::vector<uint32_t> mvectorActiveEdges;
    int32_t mlPolygonTop = 0;
    int32_t mlPolygonBottom = 0;
};
