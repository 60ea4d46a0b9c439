/*
 * Keeps one row of blazons inside a window and builds it anew whenever a box is set. Create and
 * SetPosition both go through CreateBlazonSet, which asks GetMission whose blazons to show;
 * without a mission there is no row, and the status, blink and refresh calls do nothing.
 */
#include "orrinvale/game/VLWidgetBlazonBar.h"

#include "orrinvale/campaign/VLCampaignInterface.h"
#include "orrinvale/campaign/VLMission.h"
#include "orrinvale/game/VLGameInterface.h"
#include "zozorev/geometry/KXGeoVector2D.h"
#include "zozorev/ui/KXUIEvent.h"

namespace {

// The box moved so that its top-left corner is the origin.
KXGeoBoundingBox2D AtOrigin(const KXGeoBoundingBox2D& box) {
    // A box from (100, 20) to (740, 60) becomes (0, 0) to (640, 40).
    return box - KXGeoVector2D(box.GetTopLeft().x, box.GetTopLeft().y);
}

}  // namespace

VLWidgetBlazonBar::~VLWidgetBlazonBar() { DeleteBlazonSet(); }

bool VLWidgetBlazonBar::Create(const KXGeoBoundingBox2D& box) {
    if (!KXFrameWnd::Create(L"BlazonBar", box, 0)) return false;
    CreateBlazonSet(AtOrigin(box));
    return true;
}

void VLWidgetBlazonBar::CreateBlazonSet(const KXGeoBoundingBox2D& box) {
    // The old row goes first, so when no mission is found the bar is left empty instead of keeping
    // it.
    DeleteBlazonSet();
    VLMission* mission = GetMission();
    if (mission == nullptr) return;
    mpBlazonSet.reset(VLBlazonSetInterface::Make(mission, this));
    if (mpBlazonSet != nullptr) mpBlazonSet->Create(box, nullptr);
}

void VLWidgetBlazonBar::DeleteBlazonSet() { mpBlazonSet.reset(); }

VLMission* VLWidgetBlazonBar::GetMission() const {
    const VLCampaignInterface* campaign = VLCampaignInterface::mpInstance;
    if (campaign == nullptr) return nullptr;
    if (VLMission* blazons = campaign->GetBlazonMission()) return blazons;
    const VLGameInterface* game = VLGameInterface::mpInstance;
    // During conversion this answer is final: the current mission is not tried, even when none is
    // selected.
    if (game != nullptr && game->IsMenToBlazonConversion()) return campaign->GetSelectedMission();
    VLMission* current = campaign->GetCurrentMission();
    return current != nullptr && current->ProduceBlazons() ? current : nullptr;
}

KXUIEvent* VLWidgetBlazonBar::ProcessInput(const KXUIInput& input) {
    KXUIEvent* first = KXFrameWnd::ProcessInput(input);
    KXUIEvent* last = nullptr;
    // An unlinked event keeps its own mpNext, so the loop can go on from it. The last event kept
    // is relinked past it; while none is kept, the head moves instead.
    for (KXUIEvent* event = first; event != nullptr; event = event->mpNext) {
        if (event->mpWidget != this) {
            last = event;
            continue;
        }
        (last != nullptr ? last->mpNext : first) = event->mpNext;
    }
    return first;
}

void VLWidgetBlazonBar::SetPosition(const KXGeoBoundingBox2D& box) { CreateBlazonSet(AtOrigin(box)); }

void VLWidgetBlazonBar::UpdateBlazonStatus(uint32_t extra) {
    if (mpBlazonSet != nullptr) mpBlazonSet->UpdateBlazonStatus(extra);
}

void VLWidgetBlazonBar::SetBlinkingBlazons(uint32_t count) {
    if (mpBlazonSet != nullptr) mpBlazonSet->SetBlinkingBlazons(count);
}

void VLWidgetBlazonBar::RefreshBlazons() {
    if (mpBlazonSet != nullptr) mpBlazonSet->Refresh();
}
