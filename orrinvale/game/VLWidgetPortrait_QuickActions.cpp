// The portrait panel's three quick-action slots: a slot shows its other picture while the player
// records for it, the map marker of the quick action stored in it, slides left when an earlier
// slot was used, and blinks its marker when its quick action failed.
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/engine/VLMessage.h"
#include "orrinvale/game/VLTitbitsInterface.h"
#include "orrinvale/game/VLWidgetPortrait.h"
#include "orrinvale/humans/VLPCInterface.h"
#include "zozorev/render/KXDrawManager.h"

namespace {

// A collapsing slot slides in from 24 pixels to the right, 10 a frame.
constexpr uint16_t kFallDistance = 24;
constexpr uint16_t kFallStep = 10;

}  // namespace

void VLWidgetPortrait::SetQuickActionResource(uint16_t slot, uint32_t normal, uint32_t alternative,
                                              VLMessagePC* focus, VLMessagePC* select, VLMessagePC* unselect) {
    if (slot >= 3) return;
    mabSwapped[slot] = false;
    malAlternative[slot] = static_cast<int32_t>(alternative);
    auto& button = mabuttonQuickAction[slot];
    button.Create(L"", maboxOpen[FirstQuickAction + slot], 0, static_cast<int32_t>(normal));
    if (KXDrawManager::mpDrawManager != nullptr) button.AttachToDisplay(0);
    button.mpFocusMessage = focus;
    button.mpSelectMessage = select;
    button.mpUnselectMessage = unselect;
}

void VLWidgetPortrait::SwapQuickActionPictures(uint32_t slot) {
    auto& button = mabuttonQuickAction[slot];
    const int32_t shown = button.GetRenderer().GetResource();
    button.SetResource(malAlternative[slot]);
    malAlternative[slot] = shown;
}

bool VLWidgetPortrait::StartRecordingQA(uint32_t slot) {
    if (slot >= 3) return false;
    if (!mabSwapped[slot]) {
        SwapQuickActionPictures(slot);
        mabSwapped[slot] = true;
    }
    VLUIRendererShiftingTitbit& marker = mabuttonQuickAction[slot].GetRenderer();
    marker.mlTitbit = VLUIRendererShiftingTitbit::kNoTitbit;
    marker.mbDoubled = false;
    mabuttonQuickAction[slot].SetEnable(false);
    return true;
}

bool VLWidgetPortrait::StopRecordingQA(uint32_t slot, bool keep) {
    if (slot >= 3) return false;
    if (mabSwapped[slot]) {
        SwapQuickActionPictures(slot);
        mabSwapped[slot] = false;
    }
    mabuttonQuickAction[slot].SetEnable(keep);
    VLUIRendererShiftingTitbit& marker = mabuttonQuickAction[slot].GetRenderer();
    const VLTitbitsInterface* titbits = VLTitbitsInterface::mpInstance;
    if (keep && titbits != nullptr) {
        // The phase is kept as the titbits answer it, 65535 for a character without marker.
        const uint32_t id = mpPC->GetQuickActionMarker(static_cast<uint16_t>(slot));
        marker.mlTitbit = titbits->GetPhase(id);
        marker.mbDoubled = titbits->IsRunningForQA(id);
    } else {
        marker.mlTitbit = VLUIRendererShiftingTitbit::kNoTitbit;
        marker.mbDoubled = false;
    }
    return true;
}

bool VLWidgetPortrait::RemoveQA(uint32_t slot) {
    if (slot >= 3) return false;
    mabuttonQuickAction[slot].SetEnable(false);
    return true;
}

bool VLWidgetPortrait::DoTetrisQA(uint32_t slot) {
    if (slot >= 3) return false;
    auto& button = mabuttonQuickAction[slot];
    const VLEngine* engine = VLEngine::mpEngine;
    button.SetEnable(engine != nullptr && engine->HasQuickAction(mpPC, slot));
    button.SetFall(kFallDistance, kFallStep);
    if (slot < 2) {
        const VLUIRendererShiftingTitbit& next = mabuttonQuickAction[slot + 1].GetRenderer();
        button.GetRenderer().mlTitbit = next.mlTitbit;
        button.GetRenderer().mbDoubled = next.mbDoubled;
    }
    return true;
}

bool VLWidgetPortrait::BlinkQA(uint32_t slot) {
    if (slot >= 3) return false;
    mauwBlinkCount[slot] = kBlinkBlocks;
    mauwBlinkTimer[slot] = kBlinkFrames;
    return true;
}

void VLWidgetPortrait::UpdateBlinkingWidgets() {
    for (uint32_t k = 0; k < 3; ++k) {
        if (mauwBlinkTimer[k] == kBlinkFrames) {
            mabuttonQuickAction[k].SetEnable(true);
            mabuttonQuickAction[k].GetRenderer().mbTitbitShown = mauwBlinkCount[k] % 2 == 0;
            // The frame after the last block shows the marker again and ends the blink.
            if (mauwBlinkCount[k] == 0) mauwBlinkTimer[k] = 0;
        }
        if (mauwBlinkCount[k] == 0) continue;
        if (--mauwBlinkTimer[k] != 0) continue;
        --mauwBlinkCount[k];
        mauwBlinkTimer[k] = kBlinkFrames;
    }
}

void VLWidgetPortrait::ResetQuickActionResources() {
    for (uint32_t k = 0; k < 3; ++k) {
        if (!mabSwapped[k]) continue;
        SwapQuickActionPictures(k);
        mabSwapped[k] = false;
    }
}

void VLWidgetPortrait::EnableQAWidget(uint16_t slot, bool enable) {
    if (slot < 3) mabuttonQuickAction[slot].SetEnable(enable);
}
