// The blazons of one mission as a row (or rows) of small shields inside a box of a window: one
// shield per blazon of the mission's total, shown held (normal), still missing (empty) or granted
// by the mission itself (a castle, always at the end of the row). The row is a plain object: it
// makes its widgets in the window it is given and takes them out again when it goes.
//
// Two layouts: large shields (widget resource 134, 32 x 42, 37 apart, rows 47 apart) when every
// blazon fits on one row with room to spare and the box is tall enough, else small ones (135,
// 9 x 14, 14 apart, rows 19 apart). Each row is centred in the box's width.
//
// A highlight shows the first castles as held for 50 calls of Refresh (newly gained blazons in the
// overlay's bar), then turns them back into castles.
#pragma once

#include <cstdint>
#include <memory>

#include "orrinvale/menus/VLBlazonSetInterface.h"
#include "zozorev/ui/KXUIRendererBitmap.h"
#include "zozorev/ui/KXWidgetMultiPicture.h"

class VLBlazonSet : public VLBlazonSetInterface {
public:
    using Blazon = KXWidgetMultiPicture<KXUIRendererBitmap>;

    static constexpr int32_t kLargeResource = 134;
    static constexpr int32_t kSmallResource = 135;
    // Pictures of a blazon, and the menu texts of their tooltips.
    static constexpr uint32_t kEmpty = 0;
    static constexpr uint32_t kNormal = 1;
    static constexpr uint32_t kCastle = 2;
    static constexpr uint32_t kEmptyTooltip = 320;
    static constexpr uint32_t kCastleTooltip = 321;
    static constexpr uint32_t kNormalTooltip = 322;
    // Calls of Refresh a highlight lasts.
    static constexpr uint32_t kBlinkRefreshes = 50;

    // The widgets of the mission's blazon total, not yet made.
    VLBlazonSet(const VLMission* mission, KXFrameWnd* window);
    // The widgets leave the window.
    ~VLBlazonSet() override;
    VLBlazonSet(const VLBlazonSet&) = delete;
    VLBlazonSet& operator=(const VLBlazonSet&) = delete;

    // Blazons per row in the box, and whether they are the large ones; at least one.
    uint32_t ComputeNumberOfBlazonsPerRow(const KXGeoBoundingBox2D& box, bool& bLarge) const;
    bool Create(const KXGeoBoundingBox2D& box, VLFocusManager* focus) override;
    void UpdateBlazonStatus(uint32_t extra) override;
    void SetBlinkingBlazons(uint32_t number) override;
    void Refresh() override;
    static void SetBlazonToEmpty(Blazon& blazon);
    static void SetBlazonToNormal(Blazon& blazon);
    static void SetBlazonToCasttle(Blazon& blazon);

    uint32_t GetCount() const { return mulCount; }
    Blazon& GetBlazon(uint32_t index) { return mpBlazons[index]; }
    bool IsBlinking() const { return mbBlinking; }
    uint32_t GetBlinkCountdown() const { return mulBlinkCountdown; }

    // The overlay's blazon bar makes its rows through VLBlazonSetInterface::Make.
    static VLBlazonSetInterface* Make(const VLMission* mission, KXFrameWnd* window);
    static void RegisterMaker() { VLBlazonSetInterface::mpMaker = &Make; }

private:
    // The held blazons (campaign value 3), 0 without a campaign.
    static uint32_t GetHeldBlazons();
    uint32_t GetGranted() const;
    void SetRange(uint32_t from, uint32_t to, void (*state)(Blazon&));

    const VLMission* mpMission;
    KXFrameWnd* mpWindow;
    std::unique_ptr<Blazon[]> mpBlazons;
    uint32_t mulCount;
    uint32_t mulBlinkCountdown = 0;
    bool mbBlinking = false;
    uint32_t mulBlinkingCount = 0;
};
