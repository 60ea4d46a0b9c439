// A row of blazons of one mission in a window of the overlay or the menus: one small shield per
// blazon the mission needs, drawn full (held), empty or as a castle (granted by the mission). The
// blazon bar of the overlay holds one; the menus' own class implements it and registers its maker.
#pragma once

#include <cstdint>

class KXFrameWnd;
class KXGeoBoundingBox2D;
class VLFocusManager;
class VLMission;

class VLBlazonSetInterface {
public:
    virtual ~VLBlazonSetInterface() = default;

    // Lays the row's widgets out in the box, centred, and adds them to the window (and to the
    // focus manager's ignored widgets when one is given); false when a widget cannot be made.
    virtual bool Create(const KXGeoBoundingBox2D& box, VLFocusManager* focus) = 0;
    // The per-frame step of the blink.
    virtual void Refresh() = 0;
    // Makes up to that many of the next blazons blink.
    virtual void SetBlinkingBlazons(uint32_t count) = 0;
    // Shows the blazons held plus the extra as full.
    virtual void UpdateBlazonStatus(uint32_t extra) = 0;

    // Makes the row of a mission for a window (deleted by its owner); null without a maker.
    using Maker = VLBlazonSetInterface* (*)(const VLMission* mission, KXFrameWnd* window);
    inline static Maker mpMaker = nullptr;
    static VLBlazonSetInterface* Make(const VLMission* mission, KXFrameWnd* window) {
        return mpMaker != nullptr ? mpMaker(mission, window) : nullptr;
    }
    static void ResetMaker() { mpMaker = nullptr; }
};
