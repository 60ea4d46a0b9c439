/*
 * Runs a modal window whose buttons each leave a result in the window for the caller to read after
 * it closes. Display builds a screen and a menu on the stack, shows them, then copies out the
 * operation and the redisplay flag. In between, HandleEvent routes a button's select message to
 * its handler, which either closes the window or restores the screen beneath a sub-menu that has
 * ended. The briefings come from a list that is either owned or borrowed, and their widgets live
 * on this window, so Create and the destructor must stay paired.
 */
#include "orrinvale/menus/VLMenuIngame.h"

#include <algorithm>

#include "orrinvale/campaign/VLCampaignInterface.h"
#include "orrinvale/campaign/VLPlayerProfileManager.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/game/VLGameInterface.h"
#include "orrinvale/game/VLShortBriefings.h"
#include "orrinvale/menus/VLMenuLoadSave.h"
#include "orrinvale/menus/VLMenuOptions.h"
#include "orrinvale/menus/VLMenuScreen.h"
#include "orrinvale/menus/VLMenuYesNo.h"
#include "orrinvale/menus/VLMenusCommon.h"
#include "zozorev/core/Toolbox.h"
#include "zozorev/render/KXDrawManager.h"

VLMenuIngame::VLMenuIngame(VLMenuScreen* screen, bool bAllBriefings)
    : VLMenuWindowFocus(nullptr, screen, VLFocusManager::Vertical, false) {
    // mpShortBriefings is the pointer used everywhere else; mpOwnedBriefings only settles the
    // lifetime. The borrowed instance may be null, hence the checks in Create and the destructor.
    if (bAllBriefings) {
        mpOwnedBriefings = std::make_unique<VLShortBriefings>(true);
        mpShortBriefings = mpOwnedBriefings.get();
    } else {
        mpShortBriefings = VLShortBriefingsInterface::mpInstance;
    }
}

VLMenuIngame::~VLMenuIngame() {
    for (VLWidgetMenuButton* button : {&mContinue, &mLoad, &mSave, &mOptions, &mRestart, &mQuit}) DeleteWidget(button);
    // A borrowed list outlives this window, so its widgets must go while the window still exists.
    if (mpShortBriefings != nullptr) mpShortBriefings->DestroyWidgets();
}

bool VLMenuIngame::Create() {
    if (!VLMenuWindow::Create(std::wstring(), KXGeoBoundingBox2D(0, 0, kWidth, kHeight), 0)) return false;
    const struct {
        VLWidgetMenuButton* button;
        uint32_t text;
    } buttons[] = {{&mContinue, kContinueText}, {&mLoad, kLoadText},       {&mSave, kSaveText},
                   {&mOptions, kOptionsText},   {&mRestart, kRestartText}, {&mQuit, kQuitText}};
    for (const auto& entry : buttons) entry.button->Create(mpMenuScreen, Toolbox::GetMenuText(entry.text), kButtonResource);
    for (const auto& entry : buttons) AddWidget(entry.button);
    mFocusManager.AddShortcut(&mContinue, VLFocusManager::kKeyEscape);
    for (const auto& entry : buttons) mFocusManager.AddGroupable(entry.button, true);
    AlignBottomRight({&mContinue, &mLoad, &mSave, &mOptions, &mRestart, &mQuit}, 2);
    if (mpShortBriefings != nullptr) mpShortBriefings->CreateWidgets(this, KXGeoBoundingBox2D(2, ObjectivesTop(), 440, 480));
    // No restart at the camp, nor in a mission whose start could not be saved.
    const VLCampaignInterface* campaign = VLCampaignInterface::mpInstance;
    const VLGameInterface* game = VLGameInterface::mpInstance;
    // A missing campaign or game does not block the restart; each can only veto it when present.
    mRestart.mbEnabled = (campaign == nullptr || campaign->GetCurrentMissionLocation() != kCampLocation) &&
                         (game == nullptr || game->IsRestartPossible());
    return true;
}

float VLMenuIngame::ObjectivesTop() {
    // The window is shown in the middle of the screen, over the map and its money and amulet lines
    // at the screen's top left; at 640 x 480 it is the whole screen, and its objectives start
    // below those lines.
    const KXDrawManager* manager = KXDrawManager::mpDrawManager;
    // Converts the limit from screen to window coordinates. With 768 rows the window's top is 384
    // - 240 = 144, so the limit moves up by 144; with 480 rows, or no draw manager, it is 0 and
    // the limit applies in full.
    const float windowTop = manager != nullptr ? static_cast<float>(manager->GetScreenHeight() / 2) - kHeight * 0.5f : 0.0f;
    return std::max(vlmenus::kTitleTop, VLEngine::kCountersBottom + kBelowCounters - windowTop);
}

uint32_t VLMenuIngame::HandleEvent(KXUIEvent* event) {
    if (event->mMsg != KXUIMsgSelect) return 0;
    const void* widget = event->mpWidget;
    // The button is converted to its KXWidget base before comparing, because a base's address can
    // differ from that of the whole object.
    const auto is = [widget](VLWidgetMenuButton& button) { return widget == static_cast<KXWidget*>(&button); };
    if (is(mContinue)) OnContinue(event->mMsg, &mContinue, nullptr);
    else if (is(mLoad)) OnLoad(event->mMsg, &mLoad, nullptr);
    else if (is(mOptions)) OnOptions(event->mMsg, &mOptions, nullptr);
    else if (is(mRestart)) OnRestart(event->mMsg, &mRestart, nullptr);
    else if (is(mSave)) OnSave(event->mMsg, &mSave, nullptr);
    else if (is(mQuit)) OnQuitGame(event->mMsg, &mQuit, nullptr);
    return 0;
}

bool VLMenuIngame::OnContinue(KXUIMsg, KXWidget*, void*) {
    // Clears whatever an earlier visit to the load or save menu stored here.
    mGameOperation.mulType = VLGameOperation::kNone;
    Close();
    return false;
}

bool VLMenuIngame::OnLoad(KXUIMsg, KXWidget*, void*) {
    // The whole operation is replaced, even on a cancel; only the kLoad type closes the menu.
    mGameOperation = VLMenuLoadSave::Display(&mpMenuScreen->GetUI(), true);
    if (mGameOperation.mulType == VLGameOperation::kLoad) Close();
    else mpMenuScreen->Restore();
    return false;
}

bool VLMenuIngame::OnSave(KXUIMsg, KXWidget*, void*) {
    mGameOperation = VLMenuLoadSave::Display(&mpMenuScreen->GetUI(), false);
    if (mGameOperation.mulType == VLGameOperation::kSave) Close();
    else mpMenuScreen->Restore();
    return false;
}

bool VLMenuIngame::OnOptions(KXUIMsg, KXWidget*, void*) {
    const VLPlayerProfile* profile = VLPlayerProfileManager::mInstance.GetActiveProfile();
    // Copied by value, so the old resolution survives the options menu changing the profile. The
    // profile is fetched again afterwards for the comparison.
    const KXGeoPoint2D resolution = profile != nullptr ? profile->mGraphicConfig.mpointResolution : KXGeoPoint2D();
    if (VLMenuOptions::Display(&mpMenuScreen->GetUI())) {
        profile = VLPlayerProfileManager::mInstance.GetActiveProfile();
        if (profile != nullptr && profile->mGraphicConfig.mpointResolution != resolution) {
            mbReDisplay = true;
            Close();
        }
        // Set whenever the options menu returns true, even if the resolution stayed the same.
        mbOptionsChanged = true;
    }
    mpMenuScreen->Restore();
    return false;
}

bool VLMenuIngame::OnRestart(KXUIMsg, KXWidget*, void*) {
    mGameOperation.mulType = VLGameOperation::kRestart;
    Close();
    return false;
}

bool VLMenuIngame::OnQuitGame(KXUIMsg, KXWidget*, void*) {
    if (VLMenuYesNo::AskForConfirmation(mpMenuScreen, Toolbox::GetMenuText(kQuitQuestion))) {
        mGameOperation.mulType = VLGameOperation::kLeave;
        Close();
    } else {
        mpMenuScreen->Restore();
    }
    return false;
}

bool VLMenuIngame::Display(KXUI* ui, VLGameOperation& operation) {
    VLMenuScreen screen(0, 0, true, true, ui);
    VLMenuIngame menu(&screen, false);
    menu.Create();
    menu.Show(true, true);
    // Read only after Show has returned, and before menu is destroyed; menu goes before screen,
    // which it was built on.
    operation = menu.GetGameOperation();
    return menu.ReDisplay();
}

void VLMenuIngame::DisplayAll() {
    // Without a running game the screen is given a null UI.
    KXUI* ui = VLGameInterface::mpInstance != nullptr ? VLGameInterface::mpInstance->GetUI() : nullptr;
    VLMenuScreen screen(0, 0, true, true, ui);
    VLMenuIngame menu(&screen, true);
    menu.Create();
    menu.Show(true, true);
}
