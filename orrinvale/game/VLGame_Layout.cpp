// The overlay laid out for a screen size, the mouse dead zones at the bottom corners, and the
// wanted and held states of the start and quit buttons.
#include "orrinvale/campaign/VLActiveProfileInterface.h"
#include "orrinvale/campaign/VLCampaignInterface.h"
#include "orrinvale/campaign/VLMission.h"
#include "orrinvale/engine/VLGameInputTranslator.h"
#include "orrinvale/game/VLGame.h"
#include "orrinvale/game/VLGameCommon.h"
#include "orrinvale/game/VLWidgetBlazonBar.h"
#include "orrinvale/game/VLWidgetRequirements.h"
#include "orrinvale/menus/VLMinimapInterface.h"
#include "orrinvale/menus/VLPortraitBar.h"
#include "orrinvale/menus/VLWindowMissionState.h"
#include "zozorev/core/KXFloatToInt.h"
#include "zozorev/render/KXDrawManager.h"

namespace {

// A pseudo mission (type 5) has no requirements.
constexpr VLmissionType kPseudoMission = VLmissionType(5);

}  // namespace

bool VLGame::ChangeResolution(uint16_t width, uint16_t height) {
    // 1. The size; everything attached to the screen again.
    muwScreenWidth = width;
    muwScreenHeight = height;
    if (mpDrawManager != nullptr) mui.AttachToDisplay(0);
    // The mission-state window is made again, centred, at its next request.
    DeleteMissionStateWindow();
    const float W = width;
    const float H = height;
    // 2. Both frames over the bottom of the screen; O is their top-left corner.
    const KXGeoBoundingBox2D hud(KXGeoPoint2D(0.0f, H - vlgame::kHUDHeight), KXGeoPoint2D(W, H));
    mframeCharacterSelection.SetPosition(hud);
    mframeBorder.SetPosition(hud);
    mframeMissionButtons.SetPosition(hud);
    const float ox = 0.0f;
    const float oy = H - vlgame::kHUDHeight;
    // 3. The widgets.
    mbuttonPreviousPortrait.SetPosition(KXGeoPoint2D(ox + 10.0f, oy));
    mbuttonNextPortrait.SetPosition(KXGeoPoint2D(ox + W - 40.0f, oy));
    mbuttonZoomUp.SetPosition(KXGeoPoint2D(W - 26.0f, 0.0f));
    mbuttonZoomDown.SetPosition(KXGeoPoint2D(W - 26.0f, 46.0f));
    for (KXWidget* button : {static_cast<KXWidget*>(&mbuttonHold), static_cast<KXWidget*>(&mbuttonMissionTeam),
                             static_cast<KXWidget*>(&mbuttonCampaignMap)})
        button->SetPosition(KXGeoPoint2D(W - 100.0f, 0.0f));
    mbuttonQuickStart.SetPosition(KXGeoPoint2D(ox + W - 29.0f, oy - 15.0f));
    mbuttonClock.SetPosition(KXGeoPoint2D(ox + W - 60.0f, oy + 13.0f));
    mtoggleDownArrow.SetPosition(KXGeoPoint2D(ox, oy + 33.0f));
    mtoggleUpArrow.SetPosition(KXGeoPoint2D(ox + 1.0f, oy - 27.0f));
    mpictureBorderTopLeft.SetPosition(KXGeoPoint2D(0.0f, 0.0f));
    mpictureBorderBottomLeft.SetPosition(KXGeoPoint2D(0.0f, H - vlgame::kPanelsHeight));
    mpictureBorderBottomRight.SetPosition(KXGeoPoint2D(W - 320.0f, H - vlgame::kPanelsHeight));
    mpictureBorderBottomCenter.SetPosition(KXGeoPoint2D(320.0f, H - 110.0f));
    if (mpWidgetBlazonBar != nullptr) mpWidgetBlazonBar->SetPosition(KXGeoBoundingBox2D(0.0f, 0.0f, W, 150.0f));
    if (mpWidgetRequirements != nullptr)
        mpWidgetRequirements->SetPosition(KXGeoBoundingBox2D(40.0f, 2.0f, W - 40.0f, 2.0f));
    if (!mbInElmswold) {
        if (VLMinimapInterface* minimap = VLMinimapInterface::mpInstance) {
            // The unfolded map, wherever the player drags it, leaves the corner's buttons free.
            minimap->KeepClearOf(
                {mbuttonHold.GetPosition(), mbuttonZoomUp.GetPosition(), mbuttonZoomDown.GetPosition()});
            const KXGeoPoint2D corner(W - vlgame::kMinimapLeft, vlgame::kMinimapTop);
            minimap->SetPosition(KXGeoBoundingBox2D(corner, corner));
        }
    } else {
        const KXGeoBoundingBox2D& box = mbuttonSelectAll.GetPosition();
        const float w = box.GetBottomRight().x - box.GetTopLeft().x;
        const float h = box.GetBottomRight().y - box.GetTopLeft().y;
        mbuttonSelectAll.SetPosition(KXGeoPoint2D((W - w) * 0.5f, H - h - 10.0f));
    }
    mbuttonStartMission.SetPosition(KXGeoPoint2D(ox + W - 45.0f, oy + 185.0f - H));
    mbuttonQuitMission.SetPosition(KXGeoPoint2D(ox + W - 45.0f, oy + 230.0f - H));
    // 4. The bottom-centre border piece by width.
    if (width == 800) {
        mpictureBorderBottomCenter.SetResource(50);
        mpictureBorderBottomCenter.mbEnabled = true;
    } else if (width == 1024) {
        mpictureBorderBottomCenter.SetResource(51);
        mpictureBorderBottomCenter.mbEnabled = true;
    } else if (width == 640) {
        mpictureBorderBottomCenter.mbEnabled = false;
    }
    // The resource keeps the piece where it was placed.
    mpictureBorderBottomCenter.SetPosition(KXGeoPoint2D(320.0f, H - 110.0f));
    // 5. The portrait panels (with the portrait bar's work).
    if (mpPortraitBar != nullptr) mpPortraitBar->Resize();
    // 6. The dead zones.
    GenerateDeadZoneForMouseInput();
    // 7. The mission-state window is built again at its next showing (with its own work).
    // 8.
    return true;
}

KXGeoBoundingBox2D VLGame::GetMessageArea() const {
    const float W = muwScreenWidth;
    const float H = muwScreenHeight;
    // Below the controls of the top-right corner, of which the zoom-out button reaches lowest.
    const float top = mbuttonZoomDown.GetPosition().GetBottomRight().y;
    return KXGeoBoundingBox2D(kMessageMargin, top, W - kMessageMargin, H - vlgame::kPanelsHeight - kMessageGap);
}

void VLGame::DeleteInformationBars() {
    if (mpWidgetRequirements != nullptr) mui.RemoveWindow(mpWidgetRequirements);
    if (mpWidgetBlazonBar != nullptr) mui.RemoveWindow(mpWidgetBlazonBar);
    delete mpWidgetRequirements;
    mpWidgetRequirements = nullptr;
    delete mpWidgetBlazonBar;
    mpWidgetBlazonBar = nullptr;
}

void VLGame::UpdateInformationBars() {
    DeleteInformationBars();
    VLCampaignInterface* campaign = VLCampaignInterface::mpInstance;
    const VLMission* current = campaign != nullptr ? campaign->GetCurrentMission() : nullptr;
    VLMission* selected = campaign != nullptr ? campaign->GetSelectedMission() : nullptr;
    if (mbMenToBlazonConversion || (current != nullptr && current->ProduceBlazons())) {
        const float width = mpDrawManager != nullptr ? mpDrawManager->GetWidth(0) : muwScreenWidth;
        mpWidgetBlazonBar = new VLWidgetBlazonBar();
        mpWidgetBlazonBar->Create(KXGeoBoundingBox2D(0.0f, 0.0f, width, 150.0f));
        mpWidgetBlazonBar->UpdateBlazonStatus(0);
        if (mpDrawManager != nullptr) mpWidgetBlazonBar->AttachToDisplay(0);
        mui.AddWindow(mpWidgetBlazonBar);
    } else if (mbInElmswold && selected != nullptr && selected->GetType() != kPseudoMission) {
        mpWidgetRequirements = new VLWidgetRequirements();
        mpWidgetRequirements->Create(selected);
        if (mpDrawManager != nullptr) mpWidgetRequirements->AttachToDisplay(0);
        mui.AddWindow(mpWidgetRequirements);
    }
    const VLActiveProfileInterface* profile = VLActiveProfileInterface::mpInstance;
    if (profile != nullptr) {
        ChangeResolution(static_cast<uint16_t>(KXFloatToInt<int32_t>(profile->GetScreenWidth())),
                         static_cast<uint16_t>(KXFloatToInt<int32_t>(profile->GetScreenHeight())));
    } else {
        ChangeResolution(muwScreenWidth, muwScreenHeight);
    }
}

void VLGame::GenerateDeadZoneForMouseInput() {
    if (mpInputTranslator == nullptr) return;
    const VLActiveProfileInterface* profile = VLActiveProfileInterface::mpInstance;
    const float W = profile != nullptr ? profile->GetScreenWidth() : muwScreenWidth;
    const float H = profile != nullptr ? profile->GetScreenHeight() : muwScreenHeight;
    mpInputTranslator->ClearDeadZone();
    mpInputTranslator->AddToDeadZone(KXGeoPoint2D(0.0f, H - 60.0f), KXGeoPoint2D(0.0f, H - 3.0f));
    mpInputTranslator->AddToDeadZone(KXGeoPoint2D(2.0f, H - 1.0f), KXGeoPoint2D(60.0f, H - 1.0f));
    mpInputTranslator->AddToDeadZone(KXGeoPoint2D(W - 60.0f, H - 1.0f), KXGeoPoint2D(W - 3.0f, H - 1.0f));
    mpInputTranslator->AddToDeadZone(KXGeoPoint2D(W - 1.0f, H - 3.0f), KXGeoPoint2D(W - 1.0f, H - 60.0f));
}

void VLGame::ApplyButtonState(KXWidget& button, bool wanted, bool held) {
    if (held) {
        button.mbEnabled = false;
    } else {
        button.mbEnabled = wanted;
    }
    if (button.mbEnabled) {
        mframeMissionButtons.IncludeWidget(&button);
    } else {
        mframeMissionButtons.ExcludeWidget(&button);
    }
}

void VLGame::EnableWidgetStartMission(bool enable) {
    mbStartMissionEnabled = enable;
    ApplyButtonState(mbuttonStartMission, enable, mbStartMissionTempDisabled);
}

void VLGame::EnableWidgetQuitMission(bool enable) {
    mbQuitMissionEnabled = enable;
    ApplyButtonState(mbuttonQuitMission, enable, mbQuitMissionTempDisabled);
}

void VLGame::DisableWidgetStartMissionTemp(bool disable) {
    mbStartMissionTempDisabled = disable;
    ApplyButtonState(mbuttonStartMission, mbStartMissionEnabled, disable);
}

void VLGame::DisableWidgetQuitMissionTemp(bool disable) {
    mbQuitMissionTempDisabled = disable;
    ApplyButtonState(mbuttonQuitMission, mbQuitMissionEnabled, disable);
}

void VLGame::DeleteMissionStateWindow() {
    if (mpWindowMissionState == nullptr) return;
    mui.RemoveWindow(mpWindowMissionState);
    delete mpWindowMissionState;
    mpWindowMissionState = nullptr;
}
