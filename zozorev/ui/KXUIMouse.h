// The window manager's mouse: once per input loop it reads the pointer's position, clamped to the
// screen, and turns the popped button state into the loop's KXUIMouseFlag bits: clicks, double
// clicks within a window of 15 loops after a click, held buttons. It can also hold animated
// cursors and draw one; the window manager keeps it hidden, since the visible cursor is the input
// object's software cursor.
#pragma once

#include <cstdint>

#include "zozorev/core/KXArray.h"
#include "zozorev/core/KXList.h"
#include "zozorev/geometry/KXGeoBoundingBox2D.h"
#include "zozorev/geometry/KXGeoPoint2D.h"
#include "zozorev/geometry/KXGeoVector2D.h"
#include "zozorev/input/KXInputMouseState.h"
#include "zozorev/ui/KXUIMouseCursor.h"

class KXDrawManager;

class KXUIMouse {
public:
    static constexpr uint16_t kDoubleClickLoops = 15;

    KXUIMouse() = default;
    virtual ~KXUIMouse() = default;

    bool Create(const KXGeoPoint2D& position, const KXGeoVector2D& hotSpot);
    // Cursors whose frames are the surfaces listed, each staying `duration` refreshes or the
    // matching entry of `durations` (which must be at least as long). Answer true.
    bool AddNormalCursor(KXList<uint32_t> frames, uint32_t duration);
    bool AddNormalCursor(KXList<uint32_t> frames, KXList<uint32_t> durations);
    bool AddShadowCursor(KXList<uint32_t> frames, uint32_t duration, uint16_t shadowKey, uint16_t shadowLevel);
    bool AddShadowCursor(KXList<uint32_t> frames, KXList<uint32_t> durations, uint16_t shadowKey,
                         uint16_t shadowLevel);
    // Draws on that surface from now on; the position is clamped to the screen's size.
    bool AttachToDisplay(uint32_t surface);

    // Reads the pointer's position (KXInputSource) and sets the loop's button flags from the
    // popped state and the previous loop's.
    bool InputLoop(const KXInputMouseState& mouse);
    // Clamps the position into the clipping box: below the minimum to it, at or beyond the
    // maximum to the maximum less one.
    bool CalculatePosition();
    // Draws the current cursor's frame at the position less the hot spot and advances the
    // animation; false, drawing nothing, without a cursor.
    bool Refresh();
    bool CalculateFrame();
    // No flags, buttons up, every double-click window closed.
    void Reset();

    uint16_t GetLeftCount() const { return muwLeftCount; }
    uint16_t GetCurrentFrame() const { return muwCurrentFrame; }

    // Read and written by the drivers of the UI.
    KXGeoPoint2D mpointPosition;
    KXGeoVector2D mvectorHotSpot;
    uint16_t muwButtonState = 0;

private:
    bool AddCursor(KXList<uint32_t>& frames, const KXList<uint32_t>* durations, uint32_t duration, uint32_t kind,
                   uint16_t shadowKey, uint16_t shadowLevel);
    // One button's release test: a click opens the window; a release within it is a double
    // click, which closes the window when `bCloses`.
    void Release(int32_t down, int32_t wasDown, uint16_t& count, uint16_t length, uint16_t click, uint16_t twice,
                 bool bCloses);

    uint16_t muwCurrentCursor = 0;
    uint16_t muwCurrentFrame = 0;
    uint16_t muwFrameCount = 0;
    KXArray<KXUIMouseCursor> marrayCursors;
    KXGeoBoundingBox2D mboxClipping;
    KXDrawManager* mpDrawManager = nullptr;
    uint32_t mulSurface = 0;
    KXInputMouseState mmouseStateOld;
    uint16_t muwLeftCount = 0, muwLeftDefault = kDoubleClickLoops;
    uint16_t muwRightCount = 0, muwRightDefault = kDoubleClickLoops;
    uint16_t muwMiddleCount = 0, muwMiddleDefault = kDoubleClickLoops;
};
