// Draws the state picture at a constant alpha that slides toward a target level, one step per
// render, and can cross-fade from the resource it showed before. A picture drawn below full level
// records -1 as its last surface, so that the widget is erased and redrawn on every pass.
//
// A cross-fade starts when the resource changes while bit 0 of the flags is set: the previous
// resource's picture is copied into an off-screen mixing surface owned by the renderer, the new
// one blended over it at 100 - mix level, and the mixing surface drawn in place of the picture.
// The mix level starts at 100 and stays there until ClearMixing ends the fade.
#pragma once

#include <cstdint>

#include "zozorev/ui/KXUIRenderer.h"

class KXUIRendererAlphaConstant : public KXUIRenderer {
public:
    static constexpr uint32_t kCrossFade = 0x1;  // flags bit

    void SetSlidingAlphaLevel(uint16_t level, bool bRising, int16_t start, int16_t delay);
    // One step of the slide; the level to draw, 0 to 100.
    uint16_t IncrementSliding();
    void ClearMixing() { mbMixing = false; }

    // Starts a cross-fade when the resource changes (see above), takes a reference on the new
    // one, and sizes a box without width from it.
    bool SetResource(int32_t id);
    bool Render(KXResourceWidgetID state);
    // No hit while the target level is 0.
    bool IsRealPoint(const KXGeoPoint2D& point) const;

    uint16_t GetTargetLevel() const { return muwTargetLevel; }
    bool IsSlideDone() const { return mbSlideDone; }
    bool IsMixing() const { return mbMixing; }
    uint32_t GetMixingSurface() const { return mMixing.mulHandle; }

protected:
    // Read and written by the renderers that draw otherwise with the same slide and cross-fade.
    static constexpr uint32_t kNoSurface = 0xFFFFFFFF;

    // The mixing surface, deleted with the renderer. A copy of the renderer starts without one
    // and makes its own when it needs it.
    struct MixingSurface {
        MixingSurface() = default;
        MixingSurface(const MixingSurface&) {}
        MixingSurface& operator=(const MixingSurface&) {
            Delete();
            return *this;
        }
        ~MixingSurface() { Delete(); }
        void Delete();

        uint32_t mulHandle = kNoSurface;
    };

    // Creates the mixing surface at the size of the resource's picture 1.
    bool CreateMixingSurface();

    uint16_t muwTargetLevel = 100;
    MixingSurface mMixing;
    bool mbRising = false;
    bool mbSlideDone = true;
    int16_t mswCurrentLevel = 0;
    int16_t mswStartDelay = 0;
    uint16_t muwMixLevel = 100;
    bool mbMixing = false;
    int32_t mlPreviousResource = 0;
};
