// The bar across the top of the overlay that shows the blazons of the mission the player works
// towards: at the camp while band men are converted into blazons, and during a mission that
// produces blazons. It holds one blazon row for the mission it finds in the campaign, rebuilds it
// when the screen size changes, and passes the game object's status and blink requests on.
#pragma once

#include <cstdint>
#include <memory>

#include "orrinvale/menus/VLBlazonSetInterface.h"
#include "orrinvale/menus/VLWindow.h"

class VLMission;

class VLWidgetBlazonBar : public VLWindow {
public:
    VLWidgetBlazonBar() = default;
    ~VLWidgetBlazonBar() override;
    VLWidgetBlazonBar(const VLWidgetBlazonBar&) = delete;
    VLWidgetBlazonBar& operator=(const VLWidgetBlazonBar&) = delete;

    // The window "BlazonBar" in the box and its row in the window's own coordinates; false, and
    // no row, when the window cannot be made.
    bool Create(const KXGeoBoundingBox2D& box);
    using KXFrameWnd::Create;
    // A new row for the mission GetMission names now, laid out in the box; none without one.
    void CreateBlazonSet(const KXGeoBoundingBox2D& box);
    void DeleteBlazonSet();
    // The campaign's blazon mission; else in men-to-blazon conversion the mission chosen next;
    // else the current mission when it produces blazons; else none.
    VLMission* GetMission() const;
    // The window's input without the bar's own events.
    KXUIEvent* ProcessInput(const KXUIInput& input) override;
    // Rebuilds the row for the box; the window keeps its place.
    using KXFrameWnd::SetPosition;
    void SetPosition(const KXGeoBoundingBox2D& box) override;
    // Forwarded to the row; nothing without one.
    void UpdateBlazonStatus(uint32_t extra);
    void SetBlinkingBlazons(uint32_t count);
    void RefreshBlazons();

    VLBlazonSetInterface* GetBlazonSet() const { return mpBlazonSet.get(); }

private:
    std::unique_ptr<VLBlazonSetInterface> mpBlazonSet;
};
