/*
 * Shows the outcome of a mission in a window with OK and, if choices are allowed, Restart and
 * Load. The Display functions set up a screen through OnDebriefingScreen and call DisplaySingle,
 * which opens windows one after another until the text is used up. The button handlers leave their
 * result in gameOperation and bLoadingRequested. The paging loop and the Display functions test
 * bLoadingRequested after each window to decide whether to go on.
 */
#include "orrinvale/menus/VLMenuDebriefing.h"

#include <utility>

#include "orrinvale/campaign/VLDebriefingStat.h"
#include "orrinvale/campaign/VLMissionStatInterface.h"
#include "orrinvale/campaign/VLPlayerProfileManager.h"
#include "orrinvale/game/VLGameInterface.h"
#include "orrinvale/menus/VLLevelTexts.h"
#include "orrinvale/menus/VLMenuLoadSave.h"
#include "orrinvale/menus/VLMenuScreen.h"
#include "zozorev/core/KXCheckpoint.h"
#include "zozorev/core/Toolbox.h"
#include "zozorev/render/text/KXSimpleTextRenderer.h"

// Null statistics give an empty text. This form uses the font "Debrief" for the body, the plain
// text form "PopupScroll".
VLMenuDebriefing::VLMenuDebriefing(VLMenuScreen* screen, const VLDebriefingStat* statistics, bool bWon,
                                   bool bChoices)
    : VLMenuDebriefing(screen, statistics != nullptr ? statistics->GetText() : std::wstring(), "Debrief", bWon,
                       bChoices) {}

VLMenuDebriefing::VLMenuDebriefing(VLMenuScreen* screen, const std::wstring& text, bool bWon, bool bChoices)
    : VLMenuDebriefing(screen, text, "PopupScroll", bWon, bChoices) {}

VLMenuDebriefing::VLMenuDebriefing(VLMenuScreen* screen, std::wstring text, const char* font, bool bWon,
                                   bool bChoices)
    : VLMenuWindowFocus(nullptr, screen, kBackground, VLFocusManager::Vertical, false),
      mpTitleFont(screen->GetFont("MissionTitle")),
      mpTextFont(screen->GetFont(font)),
      mstrTitle(GetTitle(bWon)),
      mstrText(std::move(text)),
      mbChoices(bChoices) {}

VLMenuDebriefing::~VLMenuDebriefing() {
    DeleteWidget(&mOK);
    DeleteWidget(&mTitleLabel);
    DeleteWidget(&mTextLabel);
    DeleteWidget(&mLoad);
    DeleteWidget(&mRestart);
}

bool VLMenuDebriefing::Create() {
    if (!VLMenuWindow::Create(L"Debriefing", KXGeoBoundingBox2D(0, 0, 496, 463), 0)) return false;
    mOK.Create(mpMenuScreen, std::wstring(), kOKResource);
    mOK.SetPosition(KXGeoPoint2D(0, 384));
    mOK.mbTooltip = true;
    mOK.mstrTooltipText = Toolbox::GetMenuText(kOKTooltip);
    AddWidget(&mOK);
    mFocusManager.AddGroupable(&mOK, false);
    // Return and keypad Enter both press OK; this method gives Restart and Load no shortcut.
    mFocusManager.AddShortcut(&mOK, VLFocusManager::kKeyReturn);
    mFocusManager.AddShortcut(&mOK, VLFocusManager::kKeyKeypadEnter);

    mRestart.Create(mpMenuScreen, std::wstring(), kRestartResource);
    mRestart.mbTooltip = true;
    mRestart.mstrTooltipText = Toolbox::GetMenuText(kRestartTooltip);
    mLoad.Create(mpMenuScreen, std::wstring(), kLoadResource);
    mLoad.mbTooltip = true;
    mLoad.mstrTooltipText = Toolbox::GetMenuText(kLoadTooltip);
    // From the OK button's corner while it still stands at the left edge.
    const KXGeoPoint2D corner = mOK.GetPosition().GetTopLeft();
    // With the corner at (0, 384), Restart lands at (50, 384) and Load at (100, 384).
    mRestart.SetPosition(KXGeoPoint2D(corner.x + 50, corner.y));
    mLoad.SetPosition(KXGeoPoint2D(corner.x + 100, corner.y));
    AddWidget(&mRestart);
    AddWidget(&mLoad);
    // Both buttons are made and added in either case and merely excluded here, so the rest of the
    // class can refer to them without asking for mbChoices.
    if (!mbChoices) {
        ExcludeWidget(&mRestart);
        ExcludeWidget(&mLoad);
    }
    // A mission whose start could not be saved has no restart: the "Restart" save is an earlier
    // start's.
    const VLGameInterface* game = VLGameInterface::mpInstance;
    if (game != nullptr && !game->IsRestartPossible()) mRestart.mbEnabled = false;
    CenterHorizontally({&mOK}, 0);

    mTitleLabel.Create(mstrTitle, KXGeoBoundingBox2D(50, 50, 450, 200), 0, KXUIRenderer::kNoResource);
    mTextLabel.Create(mstrText, KXGeoBoundingBox2D(50, 90, 450, 375), 0, KXUIRenderer::kNoResource);
    mTitleLabel.GetRenderer().SetFont(mpTitleFont, mpTitleFont, mpTitleFont, mpTitleFont);
    mTextLabel.GetRenderer().SetFont(mpTextFont, mpTextFont, mpTextFont, mpTextFont);
    mTextLabel.GetRenderer().mulLayoutFlags = KXSimpleTextRenderer::kJustify;
    AddWidget(&mTitleLabel);
    AddWidget(&mTextLabel);
    return true;
}

// Reacts to selection only and returns 0 for every event; the handlers' results are not used.
uint32_t VLMenuDebriefing::HandleEvent(KXUIEvent* event) {
    if (event->mMsg != KXUIMsgSelect) return 0;
    if (event->mpWidget == static_cast<KXWidget*>(&mLoad)) OnLoad(event->mMsg, &mLoad, nullptr);
    else if (event->mpWidget == static_cast<KXWidget*>(&mRestart)) OnRestart(event->mMsg, &mRestart, nullptr);
    else if (event->mpWidget == static_cast<KXWidget*>(&mOK)) OnOK(event->mMsg, &mOK, nullptr);
    return 0;
}

bool VLMenuDebriefing::OnOK(KXUIMsg, KXWidget*, void*) {
    // Read before Close. DisplaySingle fetches it through GetTextLeft once Show has returned and
    // makes it the next page.
    mstrTextLeft = mTextLabel.GetRenderer().GetUnrenderedText();
    Close();
    return false;
}

// A restart is a load of the profile's restart save. Without an active profile or that save, the
// window still closes but no load is requested.
bool VLMenuDebriefing::OnRestart(KXUIMsg, KXWidget*, void*) {
    VLPlayerProfile* profile = VLPlayerProfileManager::mInstance.GetActiveProfile();
    gameOperation.mpSaveGame =
        profile != nullptr ? profile->GetSaveGame(std::string(VLSaveGameManager::sSaveGameFileRestart)) : nullptr;
    if (gameOperation.mpSaveGame != nullptr) {
        gameOperation.mulType = VLGameOperation::kLoad;
        bLoadingRequested = true;
    }
    Close();
    return false;
}

// The window closes only if a save was chosen to load. Otherwise the screen is restored and the
// debriefing stays open.
bool VLMenuDebriefing::OnLoad(KXUIMsg, KXWidget*, void*) {
    gameOperation = VLMenuLoadSave::Display(&mpMenuScreen->GetUI(), true);
    if (gameOperation.mulType == VLGameOperation::kLoad) {
        bLoadingRequested = true;
        Close();
    } else {
        mpMenuScreen->Restore();
    }
    return false;
}

// ---- Entry points ----

template <typename Action>
void VLMenuDebriefing::OnDebriefingScreen(bool bChoices, Action action) {
    KXUI* ui = VLGameInterface::mpInstance != nullptr ? VLGameInterface::mpInstance->GetUI() : nullptr;
    // One screen serves every window the action opens and lasts until the action returns.
    VLMenuScreen screen(0, 0, true, true, ui);
    // Must come before the action, which tests bLoadingRequested to decide whether to go on.
    ResetStatics();
    KXCheckpoint::Reach(KXCheckpoint::kDebriefing);
    if (bChoices) screen.EnableGameInputTranslator(kGameKeys);
    action(screen);
}

// Shows the mission's text, then its statistics. A load request during the first skips the second.
void VLMenuDebriefing::Display(uint32_t number, bool bWon, bool bChoices) {
    OnDebriefingScreen(bChoices, [&](VLMenuScreen& screen) {
        DisplaySingle(&screen, GetText(number, bWon), bWon, bChoices);
        // A key that left the mission is a load request.
        bLoadingRequested = bLoadingRequested || screen.HasEmergencyEnded();
        if (bLoadingRequested) return;
        DisplaySingle(&screen, GetMissionStat(), bWon, bChoices);
        bLoadingRequested = bLoadingRequested || screen.HasEmergencyEnded();
    });
}

// Shows one text for each number, without statistics, and stops at the first load request.
void VLMenuDebriefing::Display(const std::vector<uint32_t>& numbers, bool bWon, bool bChoices) {
    OnDebriefingScreen(bChoices, [&](VLMenuScreen& screen) {
        for (const uint32_t number : numbers) {
            DisplaySingle(&screen, GetText(number, bWon), bWon, bChoices);
            if (!bLoadingRequested) bLoadingRequested = screen.HasEmergencyEnded();
            if (bLoadingRequested) return;
        }
    });
}

// Goes through every lost text, then every won text, with no Restart or Load. A count of 3 gives
// the numbers 0, 1 and 2; a count of 0 opens no screen at all.
void VLMenuDebriefing::DisplayAll() {
    const CResDescrManager::SResDescLevel* level = VLLevelTexts::CurrentLevel();
    if (level == nullptr) return;
    const auto numbers = [](uint32_t count) {
        std::vector<uint32_t> list(count);
        for (uint32_t i = 0; i < count; ++i) list[i] = i;
        return list;
    };
    // Copied first: a screen may reload the description under the record.
    const uint32_t lost = level->mDebriefing.mulLostCount;
    const uint32_t won = level->mDebriefing.mulWonCount;
    if (lost > 0) Display(numbers(lost), false, false);
    if (won > 0) Display(numbers(won), true, false);
}

void VLMenuDebriefing::DisplaySingle(VLMenuScreen* screen, const std::wstring& text, bool bWon, bool bChoices) {
    std::wstring page = text;
    for (;;) {
        std::wstring left;
        {
            // Each page gets its own window, destroyed at the end of this block before the next is
            // made. If a text of 900 characters leaves 300 unplaced, the second window starts with
            // those 300 and the loop ends when nothing is left.
            VLMenuDebriefing window(screen, page, bWon, bChoices);
            window.Create();
            window.Show(true, true);
            left = window.GetTextLeft();
        }
        // Restart and Load leave nothing; a page that placed nothing would come back for ever.
        if (left.empty() || bLoadingRequested || left.size() >= page.size()) return;
        page = std::move(left);
    }
}

// Opens a single window without paging; null statistics open none.
void VLMenuDebriefing::DisplaySingle(VLMenuScreen* screen, const VLDebriefingStat* statistics, bool bWon,
                                     bool bChoices) {
    if (statistics == nullptr) return;
    VLMenuDebriefing window(screen, statistics, bWon, bChoices);
    window.Create();
    window.Show(true, true);
}

// The number picks a string inside the level's won or lost text resource. Each lookup that fails
// returns a fixed sentence, which is then shown in place of the debriefing.
std::wstring VLMenuDebriefing::GetText(uint32_t number, bool bWon) {
    const CResDescrManager::SResDescLevel* level = VLLevelTexts::CurrentLevel();
    if (level == nullptr) return L"No dynamic resources for this level...";
    const uint32_t resource = bWon ? level->mDebriefing.mulWonText : level->mDebriefing.mulLostText;
    if (!VLLevelTexts::HasTextResource(resource)) return L"Unable to find the resource...";
    std::wstring text;
    if (!VLLevelTexts::GetString(resource, number, text)) return L"Invalid debriefing ID...";
    return text;
}

std::wstring VLMenuDebriefing::GetTitle(bool bWon) { return Toolbox::GetMenuText(bWon ? kWonTitle : kLostTitle); }

const VLDebriefingStat* VLMenuDebriefing::GetMissionStat() {
    // Gives null when there is no statistics object or it is of another type; Display then shows
    // no statistics window.
    return dynamic_cast<const VLDebriefingStat*>(VLMissionStatInterface::mpInstance);
}
