// The portrait panel's input: clicks on the scroll select the character, a shield or heal action
// chosen on the bus can be dropped on the panel, a double click soon after hurries the performer,
// and the buttons of a rolled-up scroll wake, find or replace the character. The action buttons
// and their enabled and selected states.
#include "orrinvale/campaign/VLCampaignInterface.h"
#include "orrinvale/elements/VLElement.h"
#include "orrinvale/elements/VLElementActor.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/engine/VLMessage.h"
#include "orrinvale/engine/VLMessengerInterface.h"
#include "orrinvale/game/VLWidgetPortrait.h"
#include "orrinvale/humans/VLPCInterface.h"
#include "zozorev/core/Toolbox.h"
#include "zozorev/render/KXDrawManager.h"
#include "zozorev/geometry/KXGeoVector2D.h"
#include "zozorev/ui/KXUIInput.h"

namespace {

// The character messages the panel sends.
constexpr uint32_t kSelectWithEcho = 14;
constexpr uint32_t kUnselect = 18;
constexpr uint32_t kSelectAction = 22;
constexpr uint32_t kReinforcement = 39;
// The actions answered on the panel, their focus kinds and cursors (can, cannot).
constexpr VLaction kPurse = VLaction(4);
constexpr VLaction kShield = VLaction(6);
constexpr VLaction kBigShield = VLaction(7);
constexpr VLaction kHeal = VLaction(16);
constexpr VLfocus kShieldFocus = VLfocus(13);
constexpr VLfocus kHealFocus = VLfocus(11);
// One row ties an action to the two values HandlePortraitAction can put in the window event,
// mulCan when the drop would be accepted and mulCannot when the focus test refuses it.
struct Cursors {
    VLaction meAction;
    uint32_t mulCan, mulCannot;
};
// An action without a row here is turned away by HandlePortraitAction, so a new action needs a row
// as well as a call in ProcessInput.
constexpr Cursors kCursors[] = {{kShield, 245, 269}, {kBigShield, 98, 268}, {kHeal, 105, 106}};
// The purse needs this much ransom money (campaign value 1).
constexpr int32_t kPurseMoney = 50;
constexpr VLCampaignValue kRansomMoney = VLCampaignValue(1);
constexpr uint32_t kNoTooltip = 0xFFFFFFFF;

}  // namespace

// Without a bus the message is dropped silently. With withPC false the message carries a null
// character instead of the panel's own.
void VLWidgetPortrait::SendToBus(uint32_t subType, bool withPC, uint32_t parameter) const {
    VLMessengerInterface* bus = VLMessengerInterface::mpInstance;
    if (bus == nullptr) return;
    bus->ForwardMessage(VLMessagePC(VLsubTypePCMessage(subType), withPC ? mpPC : nullptr, parameter));
}

// The box spans both rolls and the face, so on an open scroll the action buttons between them
// count as hits too. Inside the top roll's rectangle its picture decides, so a transparent corner
// there is a miss.
bool VLWidgetPortrait::HitTest(const KXGeoPoint2D& point) const {
    if (!GetBoundingBox().IsInside(point)) return false;
    const KXGeoBoundingBox2D& top = mbuttonTopRoll.GetPosition();
    if (!top.IsInside(point)) return true;
    // The renderer is asked in the roll's own coordinates: with the roll at (33, 381), the point
    // (43, 390) is tested as (10, 9).
    return mbuttonTopRoll.GetRenderer().IsRealPoint(point - KXGeoVector2D(top.GetTopLeft()));
}

// The stages run in a fixed order and each may end the pass: the burnt panel, the hurry double
// click, a chosen action, the widgets' own events, and last a plain double click. The result is a
// chain of events, or null when there is nothing to report.
KXUIEvent* VLWidgetPortrait::ProcessInput(const KXUIInput& input) {
    if (!IsEnabled()) return nullptr;
    // Cleared on each pass, so that a cursor value left by HandlePortraitAction does not outlive
    // the pass that set it.
    meventWindow.Set(KXUIMsgWindow, this, 0);
    const uint16_t flags = input.muwButtonState;
    VLEngine* engine = VLEngine::mpEngine;
    // A rolled-up scroll: only its amulet, guard and trumpet answer.
    if (mbBurnt) {
        // A double click ends here, before the widgets can turn it into a second selection.
        if (flags == KXUIMouseLeftDouble) return nullptr;
        KXUIEvent* chain = KXFrameWnd::ProcessInput(input);
        for (KXUIEvent* event = chain; event != nullptr; event = event->mpNext) {
            VLElement* guard = mpPC->GetGuard();
            if (event->mMsg == KXUIMsgFocus && event->mpWidget == &mbuttonGuard && guard != nullptr) {
                // Marked as the map marks the element under the mouse.
                guard->mbOutlineRequested = true;
                guard->muwOutlineWidth = 2;
                guard->mOutlineColor = VLElement::OutlineColorName(0);
            } else if (event->mMsg == KXUIMsgSelect && event->mpWidget == &mbuttonAmulet) {
                // The character's coma is reset first, because UnBurn lays out the amulet by
                // asking IsInComa().
                mpPC->ResetComa();
                UnBurn();
            } else if (event->mMsg == KXUIMsgSelect && event->mpWidget == &mbuttonGuard) {
                if (engine != nullptr && guard != nullptr) engine->CenterOn(guard);
            } else if (event->mMsg == KXUIMsgSelect && event->mpWidget == &mbuttonTrumpet) {
                // The trumpet is disabled as soon as its call is sent and stays so until
                // EnableTrumpet.
                SendToBus(kReinforcement, true, 0);
                mbuttonTrumpet.SetEnable(false);
            }
        }
        return chain;
    }
    // A double click soon after a shield or heal dropped here hurries the performer.
    if (muwHurry != 0) {
        // The count is in passes of ProcessInput, not in time, and drops before the click is
        // tested. A count of 1 falls to 0 and still accepts a double click in that same pass.
        // Passes of a disabled or burnt panel return earlier and do not use it up.
        --muwHurry;
        if (flags == KXUIMouseLeftDouble && HitTest(input.mpointPosition)) {
            if (mpPerformer != nullptr) {
                // Whether the drop was recorded was noted when it was made. A recorded one is
                // hurried in its quick-action slot, any other on the performer's element, provided
                // that is an actor.
                if (mbPerformerRecords) {
                    mpPerformer->MakeFastQA(muwPerformerSlot);
                } else if (auto* actor = dynamic_cast<VLElementActor*>(mpPerformer->GetElement())) {
                    actor->MakeFast();
                }
            }
            // One drop can be hurried once; the next double click takes the ordinary path below.
            muwHurry = 0;
            mpPerformer = nullptr;
            return &meventWindow;
        }
    }
    const bool hit = HitTest(input.mpointPosition);
    if (hit) {
        // This holds back the two shields until the engine is choosing whom to protect; healing
        // passes false and has no such wait.
        const bool notReady = engine == nullptr || !engine->mbShieldChoosingProtectee;
        bool used = HandlePortraitAction(kShield, kShieldFocus, flags, notReady);
        // The call stands to the left of || so that it runs whatever the earlier result was.
        used = HandlePortraitAction(kBigShield, kShieldFocus, flags, notReady) || used;
        used = HandlePortraitAction(kHeal, kHealFocus, flags, false) || used;
        if (used) return &meventWindow;
    }
    if (flags != KXUIMouseLeftDouble) {
        KXUIEvent* chain = KXFrameWnd::ProcessInput(input);
        // The chain may begin with the panel's own window event; it is skipped, and the caller
        // gets the widgets' events alone.
        if (chain != nullptr && chain == &meventWindow) chain = chain->mpNext;
        for (KXUIEvent* event = chain; event != nullptr; event = event->mpNext) {
            const bool scroll = event->mpWidget == &mbuttonBottomRoll || event->mpWidget == &mbuttonTopRoll ||
                                event->mpWidget == &mbuttonVisage;
            // Events of the other widgets are not acted on here but still reach the caller in the
            // chain.
            if (!scroll) continue;
            if (event->mMsg == KXUIMsgSelect) SendToBus(kSelectWithEcho, true, 0);
            // An unselect event counts only while the scroll is open; on a closed one it sends
            // nothing.
            if (event->mMsg == KXUIMsgUnselect && mbOpen) SendToBus(kUnselect, true, 0);
        }
        return chain;
    }
    if (!hit) return nullptr;
    // A character who cannot be selected is brought into view instead; otherwise the double click
    // sends the same message as a single one.
    if (!mpPC->IsSelectable()) {
        if (engine != nullptr) engine->CenterOn(mpPC->GetElement());
    } else {
        SendToBus(kSelectWithEcho, true, 0);
    }
    meventWindow.Set(KXUIMsgWindow, this, 0);
    return &meventWindow;
}

// True means the input is used up and the caller returns meventWindow; false lets it go on to the
// scroll's widgets. It is false at once unless the action is the one chosen on the bus.
bool VLWidgetPortrait::HandlePortraitAction(VLaction action, VLfocus focus, uint16_t flags, bool notReady) {
    const Cursors* cursors = nullptr;
    for (const Cursors& entry : kCursors)
        if (entry.meAction == action) cursors = &entry;
    if (cursors == nullptr) return false;
    VLMessengerInterface* bus = VLMessengerInterface::mpInstance;
    if (bus == nullptr || bus->GetChosenAction() != action) return false;
    VLEngine* engine = VLEngine::mpEngine;
    // An action is chosen only while somebody is selected; without a performer nothing happens.
    VLPCInterface* performer = engine != nullptr ? (engine->mlistSelectedPCs.GetSize() > 0 ? engine->mlistSelectedPCs[0] : nullptr) : nullptr;
    if (performer == nullptr) return false;
    // The mouse is over the panel and not over the element on the map, so a fixed point is passed
    // and the performer and focus kind decide.
    if (!mpPC->GetElement()->IsFocusable(KXGeoPoint2D(0.0f, 0.0f), performer, focus)) {
        // A refusal takes every button state, clicks included, so a click with the wrong target
        // does not select this character. It comes before the notReady test, so the refusing
        // cursor shows even while a shield is not ready.
        meventWindow.Set(KXUIMsgPortraitAction, this, cursors->mulCannot);
        return true;
    }
    if (flags == KXUIMouseRightClick) {
        SendToBus(kSelectAction, false, 0);
        return true;
    }
    if (flags == KXUIMouseLeftClick && !notReady) {
        muwHurry = kHurryPasses;
        // The recording state and slot are read before the action is performed, so they describe
        // the moment of the drop.
        mbPerformerRecords = bus->IsRecordingQuickAction();
        mpPerformer = performer;
        muwPerformerSlot = bus->GetRecordedSlot();
        engine->PerformPortraitAction(mpPC, action);
        return true;
    }
    // Hovering and a held left button go on to show the accepting cursor. Other states, and a
    // shield that is not ready, fall through to the normal handling of the scroll.
    if ((flags != 0 && flags != KXUIMouseLeftHeld) || notReady) return false;
    meventWindow.Set(KXUIMsgPortraitAction, this, cursors->mulCan);
    return true;
}

// --- Action buttons ------------------------------------------------------------------------------

void VLWidgetPortrait::SetParametersForAction(uint16_t slot, uint32_t resource, VLMessagePC* select,
                                              VLMessagePC* reselect, VLMessagePC* unselect, VLMessagePC* rightClick,
                                              VLMessagePC* rightDouble, uint32_t tooltip) {
    // Both 0 and kNoTooltip become an empty text, which the other overload takes as no tooltip.
    SetParametersForAction(slot, resource, select, reselect, unselect, rightClick, rightDouble,
                           tooltip != kNoTooltip && tooltip != 0 ? Toolbox::GetMenuText(tooltip) : std::wstring());
}

bool VLWidgetPortrait::SetParametersForAction(uint16_t slot, uint32_t resource, const VLMessage* select,
                                              const VLMessage* reselect, const VLMessage* unselect,
                                              const VLMessage* rightClick, const VLMessage* rightDouble,
                                              const std::wstring& tooltip) {
    if (slot >= 3) return false;
    VLWidgetRadioButton<KXUIRendererBitmap>& button = mabuttonAction[slot];
    // The button is made at its open place, so the boxes must already be computed; the
    // constructor's Displace sees to that.
    button.Create(L"", maboxOpen[FirstAction + slot], 0, static_cast<int32_t>(resource));
    if (KXDrawManager::mpDrawManager != nullptr) button.AttachToDisplay(0);
    button.mpSelectMessage = select;
    button.mpReselectMessage = reselect;
    button.mpUnselectMessage = unselect;
    // The right-click messages travel in the radio button's two "already unselected" members.
    button.mpAlreadyUnselectedMessage = rightClick;
    button.mpReAlreadyUnselectedMessage = rightDouble;
    if (!tooltip.empty()) {
        button.mbTooltip = true;
        button.mstrTooltipText = tooltip;
    }
    return true;
}

void VLWidgetPortrait::SelectActionWidget(uint16_t slot) {
    if (slot < 3) mabuttonAction[slot].SetSelected(true);
}

void VLWidgetPortrait::UnselectActionWidget(uint16_t slot) {
    if (slot < 3) mabuttonAction[slot].SetSelected(false);
}

void VLWidgetPortrait::UnselectAllActionWidgets() {
    for (auto& button : mabuttonAction) button.SetSelected(false);
}

void VLWidgetPortrait::SetTwoButtonsMode() {
    mbTwoButtons = true;
    ExcludeWidget(&mabuttonAction[2]);
    // The boxes depend on the mode, so the panel is laid out again at its present slot: two
    // buttons start 56 pixels apart, three start at 0, 40 and 72.
    Displace(muwSlot);
}

void VLWidgetPortrait::SetThreeButtonsMode() {
    mbTwoButtons = false;
    // On a closed scroll the third button stays excluded until the scroll opens.
    if (mbOpen) IncludeWidget(&mabuttonAction[2]);
    Displace(muwSlot);
}

void VLWidgetPortrait::EnableActionWidget(uint16_t slot) {
    // Enabling is a request: a purse that fails CheckActionEnable ends up disabled by this call.
    if (slot < ActionCount()) mabuttonAction[slot].SetEnable(CheckActionEnable(slot));
}

void VLWidgetPortrait::DisableActionWidget(uint16_t slot) {
    if (slot >= ActionCount()) return;
    mabuttonAction[slot].SetSelected(false);
    mabuttonAction[slot].SetEnable(false);
}

void VLWidgetPortrait::EnableAllActionWidgets() {
    for (uint16_t i = 0; i < ActionCount(); ++i) mabuttonAction[i].SetEnable(CheckActionEnable(i));
}

void VLWidgetPortrait::DisableAllActionWidgets() {
    // The selection is left as it is, whereas DisableActionWidget also unselects its button.
    for (uint16_t i = 0; i < ActionCount(); ++i) mabuttonAction[i].SetEnable(false);
}

bool VLWidgetPortrait::IsActionWidgetEnabled(uint16_t slot) const {
    return slot < ActionCount() && mabuttonAction[slot].mbEnabled;
}

// Slots other than the purse's pass at once. The purse needs a campaign, enough ransom money and
// some ammunition: 49 fails, 50 passes if at least one purse is left.
bool VLWidgetPortrait::CheckActionEnable(uint16_t slot) const {
    if (mpPC->GetActionIndex(kPurse) != slot) return true;
    const VLCampaignInterface* campaign = VLCampaignInterface::mpInstance;
    if (campaign == nullptr || campaign->GetValue(kRansomMoney) < kPurseMoney) return false;
    return mpPC->GetAmmoAmount(kPurse) != 0;
}
