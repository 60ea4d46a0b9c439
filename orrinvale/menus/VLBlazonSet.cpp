/*
 * Shows a mission's blazons in a menu window as centred rows of pictures, each one normal, empty
 * or castle. The constructor makes one widget per blazon of the mission's total, and Create, which
 * must come before any change of state, chooses the size, places the widgets and adds them to the
 * window. UpdateBlazonStatus derives all the pictures from the number held in the campaign and the
 * number the mission grants. SetBlinkingBlazons shows some of the granted ones as normal until
 * enough Refresh calls have passed. With no mission or a total of 0 there are no widgets.
 */
#include "orrinvale/menus/VLBlazonSet.h"

#include <algorithm>

#include "orrinvale/campaign/VLCampaignInterface.h"
#include "orrinvale/campaign/VLMission.h"
#include "orrinvale/menus/VLFocusManager.h"
#include "zozorev/core/Toolbox.h"
#include "zozorev/ui/KXFrameWnd.h"

namespace {

// The steps run from one picture's edge to the same edge of the next, so both sizes leave a gap of
// 5: 37 - 32 and 47 - 42, 14 - 9 and 19 - 14.
struct Layout {
    int32_t resource;
    float width;
    float height;
    float columnStep;
    float rowStep;
};
constexpr Layout kLarge{VLBlazonSet::kLargeResource, 32, 42, 37, 47};
constexpr Layout kSmall{VLBlazonSet::kSmallResource, 9, 14, 14, 19};

constexpr VLCampaignValue kBlazonsHeld = VLCampaignValue(3);

}  // namespace

VLBlazonSet::VLBlazonSet(const VLMission* mission, KXFrameWnd* window)
    : mpMission(mission), mpWindow(window), mulCount(mission != nullptr ? mission->GetBlazonTotal() : 0) {
    if (mulCount > 0) mpBlazons = std::make_unique<Blazon[]>(mulCount);
}

VLBlazonSet::~VLBlazonSet() {
    if (mpBlazons == nullptr || mpWindow == nullptr) return;
    // The widgets belong to this set's array, so the window has to give them up before the array
    // is freed; the window must still exist here.
    for (uint32_t i = 0; i < mulCount; ++i) mpWindow->DeleteWidget(&mpBlazons[i]);
}

VLBlazonSetInterface* VLBlazonSet::Make(const VLMission* mission, KXFrameWnd* window) {
    return new VLBlazonSet(mission, window);
}

uint32_t VLBlazonSet::ComputeNumberOfBlazonsPerRow(const KXGeoBoundingBox2D& box, bool& bLarge) const {
    const float width = box.GetBottomRight().x - box.GetTopLeft().x;
    const float height = box.GetBottomRight().y - box.GetTopLeft().y;
    // A box of no or negative width holds none, which also avoids converting a negative number to
    // unsigned.
    const auto fit = [width](float step) { return width > 0 ? static_cast<uint32_t>(width / step) : 0u; };
    bLarge = true;
    const uint32_t large = fit(kLarge.columnStep);
    // Large pictures are used only if more than the whole set would fit in one row: a width of 200
    // holds five, enough for four blazons, while five blazons already go small.
    if (large > mulCount && height >= kLarge.height) return large;
    bLarge = false;
    // A box narrower than one small blazon still holds one per row.
    return std::max(fit(kSmall.columnStep), 1u);
}

bool VLBlazonSet::Create(const KXGeoBoundingBox2D& box, VLFocusManager* focus) {
    if (mulCount == 0) return true;
    bool bLarge = false;
    uint32_t perRow = ComputeNumberOfBlazonsPerRow(box, bLarge);
    // Rounds up: ten blazons at four per row need three rows.
    const uint32_t rows = mulCount / perRow + (mulCount % perRow != 0 ? 1 : 0);
    const Layout& layout = bLarge ? kLarge : kSmall;
    if (bLarge) perRow = mulCount;
    const float left = box.GetTopLeft().x;
    const float width = box.GetBottomRight().x - left;
    for (uint32_t row = 0; row < rows; ++row) {
        const uint32_t first = row * perRow;
        const uint32_t n = std::min(perRow, mulCount - first);
        // The 5 takes off the gap after the last picture: three large ones are 3 * 37 - 5 = 106
        // wide. Each row is centred by its own width, so a shorter last row sits in the middle.
        const float rowWidth = static_cast<float>(n) * layout.columnStep - 5;
        KXGeoPoint2D point(left + (width - rowWidth) * 0.5f, box.GetTopLeft().y + static_cast<float>(row) * layout.rowStep);
        for (uint32_t column = 0; column < n; ++column) {
            Blazon& blazon = mpBlazons[first + column];
            const KXGeoBoundingBox2D place(point.x, point.y, point.x + layout.width, point.y + layout.height);
            if (!blazon.Create(L"Blazon", place, 0, layout.resource)) return false;
            mpWindow->AddWidget(&blazon);
            blazon.Restore();
            if (focus != nullptr) focus->AddWidgetToIgnore(&blazon);
            point.x += layout.columnStep;
        }
    }
    UpdateBlazonStatus(0);
    return true;
}

uint32_t VLBlazonSet::GetHeldBlazons() {
    const VLCampaignInterface* campaign = VLCampaignInterface::mpInstance;
    const int32_t held = campaign != nullptr ? campaign->GetValue(kBlazonsHeld) : 0;
    return held > 0 ? static_cast<uint32_t>(held) : 0;
}

uint32_t VLBlazonSet::GetGranted() const { return mpMission != nullptr ? mpMission->GetBlazonsGranted() : 0; }

void VLBlazonSet::SetRange(uint32_t from, uint32_t to, void (*state)(Blazon&)) {
    // The range excludes its end and is cut at the number of widgets.
    for (uint32_t i = from; i < to && i < mulCount; ++i) state(mpBlazons[i]);
}

void VLBlazonSet::UpdateBlazonStatus(uint32_t extra) {
    if (mulCount == 0) return;
    const uint32_t granted = GetGranted();
    // The sum is made in 64 bits so that a large extra cannot wrap round before it is limited to
    // the total.
    const uint32_t filled = std::min<uint64_t>(uint64_t{GetHeldBlazons()} + extra, mulCount);
    SetRange(0, filled, &SetBlazonToNormal);
    // With a total of 10, 5 filled and 3 granted, blazons 0 to 4 are normal, 5 and 6 empty, 7 to 9
    // castle. With 8 filled, the normal ones cover part of the granted ones and only 8 and 9
    // remain castle.
    if (filled + granted < mulCount) {
        SetRange(filled, mulCount - granted, &SetBlazonToEmpty);
        SetRange(mulCount - granted, mulCount, &SetBlazonToCasttle);
    } else {
        SetRange(filled, mulCount, &SetBlazonToCasttle);
    }
}

void VLBlazonSet::SetBlinkingBlazons(uint32_t number) {
    const uint32_t granted = GetGranted();
    const uint32_t held = std::min(GetHeldBlazons(), mulCount);
    // Blinking needs the granted blazons clear of the held ones. The test also ensures that the
    // total less the granted number does not fall below zero.
    if (held + granted > mulCount) return;
    mulBlinkingCount = std::min(number, granted);
    if (mulBlinkingCount == 0) return;
    mbBlinking = true;
    mulBlinkCountdown = kBlinkRefreshes;
    // The first of the castle blazons blink: with a total of 10, 3 granted and 2 asked for, these
    // are 7 and 8.
    SetRange(mulCount - granted, mulCount - granted + mulBlinkingCount, &SetBlazonToNormal);
}

void VLBlazonSet::Refresh() {
    if (!mbBlinking) return;
    if (--mulBlinkCountdown != 0) return;
    const uint32_t granted = GetGranted();
    // The range is worked out again from the granted number, which must be the same as when the
    // blinking began.
    SetRange(mulCount - granted, mulCount - granted + mulBlinkingCount, &SetBlazonToCasttle);
    mbBlinking = false;
}

namespace {

void SetState(VLBlazonSet::Blazon& blazon, uint32_t picture, uint32_t tooltip) {
    blazon.SelectPicture(picture);
    blazon.mbTooltip = true;
    blazon.mstrTooltipText = Toolbox::GetMenuText(tooltip);
}

}  // namespace

void VLBlazonSet::SetBlazonToEmpty(Blazon& blazon) { SetState(blazon, kEmpty, kEmptyTooltip); }
void VLBlazonSet::SetBlazonToNormal(Blazon& blazon) { SetState(blazon, kNormal, kNormalTooltip); }
void VLBlazonSet::SetBlazonToCasttle(Blazon& blazon) { SetState(blazon, kCastle, kCastleTooltip); }
