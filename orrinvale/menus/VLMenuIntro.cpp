#include "orrinvale/menus/VLMenuIntro.h"

#include <algorithm>
#include <cwchar>
#include <utility>
#include <vector>

#include "orrinvale/campaign/VLDebriefingStat.h"
#include "orrinvale/campaign/VLPlayerProfileManager.h"
#include "orrinvale/campaign/VLSaveGame.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/game/VLGlobalOptionsInterface.h"
#include "orrinvale/menus/VLMenuLoadSave.h"
#include "orrinvale/menus/VLMenuMovies.h"
#include "orrinvale/menus/VLMenuNewPlayer.h"
#include "orrinvale/menus/VLMenuOptions.h"
#include "orrinvale/menus/VLMenuScreen.h"
#include "orrinvale/menus/VLMenuSelectPlayer.h"
#include "orrinvale/menus/VLMenuYesNo.h"
#include "orrinvale/menus/VLMenusCommon.h"
#include "orrinvale/sound/VLSoundInterface.h"
#include "zozorev/core/KXClock.h"
#include "zozorev/core/KXFloatToInt.h"
#include "zozorev/core/KXOwnFolders.h"
#include "zozorev/core/Toolbox.h"
#include "zozorev/input/ApplicationState.h"
#include "zozorev/input/KXInputKeyboardState.h"
#include "zozorev/input/KXInputMouseState.h"
#include "zozorev/input/KXThreadedInput.h"
#include "zozorev/render/KXDrawManager.h"
#include "zozorev/render/KXResourceManager.h"
#include "zozorev/render/text/KXTextFitting.h"

namespace {

constexpr uint32_t kStartText = 0, kSelectPlayerText = 1, kMoviesText = 2, kCreditsText = 3, kExitText = 4, kOptionsText = 12,
                   kExitQuestion = 263, kDamagedProfilesQuestion = 342, kLostPlayersNotice = 355;
// A player held back by his folder (his title, the folder's words), or by his file of another
// user's (his title, the file, this user, the file); the profiles file of another user's at its
// name (the file, this user, the file), or kept beside (the file, where it is kept, this user, the
// kept file). The commands name the files from the game folder, as the folder's words do: a path
// from the root would not stand whole on the panel (the log gives it).
constexpr uint32_t kHeldPlayerNotice = 450, kOthersPlayerFileNotice = 451, kOthersProfilesNotice = 452,
                   kOthersProfilesKeptNotice = 453;
constexpr uint32_t kMoneyText = 63, kScoreText = 64, kSparedText = 65, kProgressionText = 66, kDifficultyText = 67,
                   kPlayTimeText = 258;
constexpr uint16_t kKeyEscape = 27;

// A path as the menus show it: each of its bytes a character.
std::wstring WidePath(const std::string& path) {
    std::wstring wide;
    for (const unsigned char byte : path) wide.push_back(static_cast<wchar_t>(byte));
    return wide;
}

// A menu text with each "%s" in turn given one of the fillings; a "%s" past them stays.
std::wstring FilledMenuText(uint32_t text, std::initializer_list<std::wstring> fillings) {
    std::wstring filled = Toolbox::GetMenuText(text);
    size_t from = 0;
    for (const std::wstring& filling : fillings) {
        const size_t place = filled.find(L"%s", from);
        if (place == std::wstring::npos) break;
        filled.replace(place, 2, filling);
        from = place + filling.size();
    }
    return filled;
}

// The question after a damaged profiles file was put aside: the kept file's name in it.
std::wstring DamagedProfilesQuestion(const std::string& kept) {
    return FilledMenuText(kDamagedProfilesQuestion, {WidePath(kept)});
}

// The notice of the players whose files are damaged: each by his name, when it is known, and the
// folder kept for him, listed for the panel to cut the list to what it holds.
KXTextFitting::Listing LostPlayersNotice(const std::vector<VLPlayerProfileManager::LostPlayer>& lost) {
    std::vector<std::wstring> players;
    for (const VLPlayerProfileManager::LostPlayer& player : lost)
        if (player.meWhy == VLPlayerProfileManager::LostPlayer::Why::kDamaged) players.push_back(player.GetTitle());
    return KXTextFitting::Listing::Of(Toolbox::GetMenuText(kLostPlayersNotice), std::move(players));
}

// The notice of a player held back by what he can mend: why, the command that mends it, and that
// he then comes back by himself.
std::wstring HeldPlayerNotice(const VLPlayerProfileManager::LostPlayer& lost) {
    if (lost.meWhy == VLPlayerProfileManager::LostPlayer::Why::kHeld)
        return FilledMenuText(kHeldPlayerNotice, {lost.GetTitle(), VLSaveGame::HeldFolderWords(lost.mHeld)});
    const std::wstring file = WidePath(lost.mstrFolder + "/" + VLPlayerProfileManager::kPlayerFile);
    return FilledMenuText(kOthersPlayerFileNotice, {lost.GetTitle(), file, WidePath(KXOwnFolders::UserName()), file});
}

// The notice of a profiles file of another user's: where it lies now (at its own name, or kept
// beside) and the command that makes it this user's.
std::wstring OthersProfilesNotice(const std::string& lying) {
    const std::wstring archive = WidePath(VLPlayerProfileManager::GetProfilesFileName());
    const std::wstring user = WidePath(KXOwnFolders::UserName());
    if (WidePath(lying) == archive) return FilledMenuText(kOthersProfilesNotice, {archive, user, archive});
    return FilledMenuText(kOthersProfilesKeptNotice, {archive, WidePath(lying), user, WidePath(lying)});
}

}  // namespace

VLMenuIntro::VLMenuIntro(VLMenuScreen* screen) : VLMenuWindowFocus(nullptr, screen, VLFocusManager::Vertical, false) {}

VLMenuIntro::~VLMenuIntro() {
    DeleteWidget(&mStart);
    DeleteWidget(&mLoadButton);
    DeleteWidget(&mSelectPlayer);
    DeleteWidget(&mOptions);
    DeleteWidget(&mMovies);
    DeleteWidget(&mCredits);
    DeleteWidget(&mExit);
    DeleteWidget(&mName);
    DeleteWidget(&mSummary);
}

bool VLMenuIntro::Create() {
    if (!VLMenuWindow::Create(L"Intro", KXGeoBoundingBox2D(0, 0, 640, 480), 0)) return false;
    KXFont* text = GetFont("MenuText");
    KXFont* field = GetFont("EditField");

    const struct {
        VLWidgetMenuButton* mpButton;
        uint32_t mulText;
    } buttons[] = {{&mStart, kStartText},   {&mLoadButton, vlmenus::kLoadText}, {&mSelectPlayer, kSelectPlayerText},
                   {&mOptions, kOptionsText}, {&mMovies, kMoviesText},       {&mCredits, kCreditsText},
                   {&mExit, kExitText}};
    std::vector<KXWidget*> column;
    for (const auto& button : buttons) {
        button.mpButton->Create(mpMenuScreen, Toolbox::GetMenuText(button.mulText), vlmenus::kTextButton);
        AddWidget(button.mpButton);
        column.push_back(button.mpButton);
    }
    AddLabel(mName, std::wstring(), KXGeoBoundingBox2D(0, 100, 480, 480), field);
    AddLabel(mSummary, std::wstring(), KXGeoBoundingBox2D(0, 125, 480, 480), text);
    AlignBottomRight(column, 2);
    for (const auto& button : buttons) mFocusManager.AddGroupable(button.mpButton, true);

    UpdatePlayerProfile();
    return true;
}

void VLMenuIntro::UpdatePlayerProfile() {
    VLPlayerProfileManager& manager = VLPlayerProfileManager::mInstance;
    if (!manager.GetLostPlayers().empty()) {
        // The players whose folders could not bring them back are named first, whoever else is
        // back; their folders stay as they are. Those whose files are damaged together; each one
        // held back by what he can mend on his own, with why and what mends it.
        const KXTextFitting::Listing damaged = LostPlayersNotice(manager.GetLostPlayers());
        if (!damaged.mvecNames.empty()) VLMenuYesNo::Tell(mpMenuScreen, damaged);
        for (const VLPlayerProfileManager::LostPlayer& lost : manager.GetLostPlayers())
            if (lost.meWhy != VLPlayerProfileManager::LostPlayer::Why::kDamaged)
                VLMenuYesNo::Tell(mpMenuScreen, HeldPlayerNotice(lost));
        manager.ForgetLostPlayers();
    }
    if (!manager.GetOthersArchive().empty()) {
        // Another user's profiles file is told as his, with what makes it the player's.
        VLMenuYesNo::Tell(mpMenuScreen, OthersProfilesNotice(manager.GetOthersArchive()));
        manager.ForgetOthersArchive();
    }
    if (!manager.GetKeptArchive().empty()) {
        // The player learns that his profiles are gone and where their file is; no keeps the
        // default profile without asking for a name.
        const bool bNewPlayer = VLMenuYesNo::AskForConfirmation(mpMenuScreen, DamagedProfilesQuestion(manager.GetKeptArchive()));
        manager.ForgetKeptArchive();
        if (!bNewPlayer) manager.ClearDefaultProfiles();
    }
    if (manager.HasDefaultProfiles()) {
        VLMenuNewPlayer window(mpMenuScreen);
        window.Create();
        window.Show(true, true);
        manager.ClearDefaultProfiles();
        if (window.IsOK()) {
            const std::wstring name = window.GetName();
            const VLPlayerProfile::DifficultyLevel level = window.GetDifficultyLevel();
            manager.DeleteProfile(0u);
            manager.SetActiveProfile(manager.AddProfile(name, level));
            manager.Save();
        }
        window.Dispose();
    }
    // The profiles of a start whose players' folders brought nobody back wait for his answer;
    // given, they are written.
    if (manager.AreProfilesUnwritten()) manager.Save();
    // A valid archive may name no active profile: the first one stands in.
    if (manager.GetActiveProfile() == nullptr && manager.GetProfileCount() > 0) manager.SetActiveProfile(0u);
    const VLPlayerProfile* profile = manager.GetActiveProfile();
    mName.SetText(profile != nullptr ? profile->GetName() : std::wstring());
    mSummary.SetText(profile != nullptr ? GetProfileSummary(*profile) : std::wstring());
}

std::wstring VLMenuIntro::GetProfileSummary(const VLPlayerProfile& profile) {
    // The ransom money's text is data: its one number is filled by the bounded formatter.
    const std::wstring money = VLEngine::FormatMenuNumber(Toolbox::GetMenuText(kMoneyText),
                                                          static_cast<int32_t>(profile.GetMoney()));
    std::vector<wchar_t> buffer(kSummarySize, L'\0');
    const int written = std::swprintf(
        buffer.data(), buffer.size(), L"%ls : %ls\n%ls\n%ls : %i\n%ls : %i %%\n%ls : %i %%\n%ls : %ls",
        Toolbox::GetMenuText(kDifficultyText).c_str(),
        VLPlayerProfile::ConvertDifficultyLevelToWideString(profile.GetDifficultyLevel()).c_str(), money.c_str(),
        Toolbox::GetMenuText(kScoreText).c_str(), static_cast<int>(profile.GetScore()),
        Toolbox::GetMenuText(kSparedText).c_str(), static_cast<int>(profile.GetSparedShare()),
        Toolbox::GetMenuText(kProgressionText).c_str(), static_cast<int>(profile.GetProgression()),
        Toolbox::GetMenuText(kPlayTimeText).c_str(), VLDebriefingStat::FormatDuration(profile.GetPlayTime()).c_str());
    // A summary too long for the buffer keeps what was written.
    if (written < 0) buffer.back() = L'\0';
    return buffer.data();
}

uint32_t VLMenuIntro::CreateBkgndTextured(int32_t picture, uint16_t colour) {
    return VLMenuScreen::CreateBkgndTextured(picture, colour);
}

void VLMenuIntro::DrawCreditsFrame(uint32_t background, uint32_t picture, uint32_t work, int32_t offset) {
    KXDrawManager* draw = KXDrawManager::mpDrawManager;
    const int32_t width = draw->GetScreenWidth(), height = draw->GetScreenHeight();
    const int32_t pictureWidth = draw->GetWidth(picture), pictureHeight = draw->GetHeight(picture);
    draw->Blit(background, nullptr, work, nullptr, 0);
    // The picture's rows on screen, and its columns, centred across.
    const int32_t top = std::max(0, offset), bottom = std::min(pictureHeight, offset + height);
    const int32_t x = (width - pictureWidth) / 2;
    const int32_t left = std::max(0, -x), right = std::min(pictureWidth, width - x);
    if (bottom > top && right > left) {
        KXGeoBoundingBox2D source(static_cast<float>(left), static_cast<float>(top), static_cast<float>(right),
                                  static_cast<float>(bottom));
        KXGeoBoundingBox2D destination(static_cast<float>(x + left), static_cast<float>(top - offset),
                                       static_cast<float>(x + right), static_cast<float>(bottom - offset));
        draw->BlitAlphaKeying(picture, &source, work, &destination, kCreditsKey, kCreditsTint, 1);
    }
    draw->Blit(work, nullptr, 0, nullptr, 0);
}

int32_t VLMenuIntro::NextCreditsOffset(int32_t offset, int32_t screenHeight, int32_t pictureHeight) {
    // On the screens up to 768 rows high the last 768 rows of the picture end centred; a taller
    // screen stops when the last row reaches its bottom edge.
    const int32_t margin = screenHeight <= kCreditsEndHeight ? (kCreditsEndHeight - screenHeight) / 2 : -1;
    return offset + screenHeight + margin < pictureHeight - 1 ? offset + 1 : offset;
}

void VLMenuIntro::PlayCredits() {
    KXDrawManager* draw = KXDrawManager::mpDrawManager;
    KXResourceManager* resources = KXResourceManager::mpResourceManager;
    if (draw == nullptr) return;
    const uint32_t background = CreateBkgndTextured(kCreditsBackground, kCreditsFill);
    uint32_t picture = 0;
    if (resources != nullptr) resources->GetSurfaceForResource(kCreditsPicture, uint32_t{0}, picture);
    const int32_t height = draw->GetScreenHeight();
    const int32_t pictureHeight = picture != 0 ? draw->GetHeight(picture) : 0;
    const uint32_t work = draw->CreateSurface(draw->GetScreenWidth(), draw->GetScreenHeight(), 0, false);
    int32_t offset = -height;

    KXInputMouseState mouse;
    KXInputKeyboardState keyboard;
    bool bStop = false;
    while (!bStop) {
        while (KXThreadedInput::GetNumberOfInputs() != 0) {
            KXThreadedInput::PopInput(mouse, keyboard);
            if (mouse.left != 0 || keyboard[kKeyEscape] != 0) bStop = true;
        }
        if (active != 1) {
            Toolbox::WaitAndProcessMessage();
            continue;
        }
        const uint32_t start = KXClock::GetTicks();
        if (picture != 0) {
            DrawCreditsFrame(background, picture, work, offset);
            offset = NextCreditsOffset(offset, height, pictureHeight);
        } else {
            draw->Blit(background, nullptr, 0, nullptr, 0);
        }
        draw->Flip();
        if (mCreditsObserver) mCreditsObserver(offset);
        const uint32_t spent = KXClock::GetTicks() - start;
        if (spent < kCreditsFrameTime) KXClock::Sleep(kCreditsFrameTime - spent);
        Toolbox::ProcessMessage();
    }
    draw->DeleteSurface(background);
    draw->DeleteSurface(work);
    if (resources != nullptr) resources->DismissResource(kCreditsPicture);
}

uint32_t VLMenuIntro::HandleEvent(KXUIEvent* event) { return RouteEvent(event) ? 1 : 0; }

bool VLMenuIntro::RouteEvent(KXUIEvent* event) {
    if (event->mMsg != KXUIMsgSelect) return false;
    KXWidget* widget = static_cast<KXWidget*>(event->mpWidget);
    if (widget == &mStart) return OnStartGame(event->mMsg, widget, nullptr);
    if (widget == &mLoadButton) return OnLoad(event->mMsg, widget, nullptr);
    if (widget == &mSelectPlayer) return OnSelectPlayer(event->mMsg, widget, nullptr);
    if (widget == &mOptions) return OnOptions(event->mMsg, widget, nullptr);
    if (widget == &mMovies) return OnMovies(event->mMsg, widget, nullptr);
    if (widget == &mCredits) return OnCredits(event->mMsg, widget, nullptr);
    if (widget == &mExit) return OnExit(event->mMsg, widget, nullptr);
    return false;
}

bool VLMenuIntro::OnStartGame(KXUIMsg, KXWidget*, void*) {
    mulOperation = kStart;
    Close();
    return false;
}

bool VLMenuIntro::OnLoad(KXUIMsg, KXWidget*, void*) {
    mLoad = VLMenuLoadSave::Display(&mpMenuScreen->GetUI(), true);
    if (mLoad.mulType == VLGameOperation::kLoad) {
        mulOperation = kLoad;
        Close();
    } else {
        mpMenuScreen->Restore();
    }
    return false;
}

bool VLMenuIntro::OnSelectPlayer(KXUIMsg, KXWidget*, void*) {
    const KXGeoPoint2D before = vlmenus::ActiveResolution();
    VLMenuSelectPlayer::Display(&mpMenuScreen->GetUI());
    if (VLSoundInterface::mpInstance != nullptr) VLSoundInterface::mpInstance->ApplySoundSettings();
    const KXGeoPoint2D after = vlmenus::ActiveResolution();
    if (after != before && VLPlayerProfileManager::mInstance.GetActiveProfile() != nullptr) {
        const uint16_t width = KXFloatToWhole16(after.x), height = KXFloatToWhole16(after.y);
        if (KXDrawManager::mpDrawManager != nullptr) KXDrawManager::mpDrawManager->SwitchScreen(width, height, 16);
        KXThreadedInput::SetTheClippingBox(KXGeoBoundingBox2D(0, 0, width, height));
        Close();
        mulOperation = kRebuild;
    } else {
        UpdatePlayerProfile();
    }
    mpMenuScreen->Restore();
    return false;
}

bool VLMenuIntro::OnOptions(KXUIMsg, KXWidget*, void*) {
    const KXGeoPoint2D before = vlmenus::ActiveResolution();
    if (VLMenuOptions::Display(&mpMenuScreen->GetUI()) && vlmenus::ActiveResolution() != before) {
        Close();
        mulOperation = kRebuild;
    }
    mpMenuScreen->Restore();
    return false;
}

bool VLMenuIntro::OnMovies(KXUIMsg, KXWidget*, void*) {
    VLMenuMovies::Display(&mpMenuScreen->GetUI());
    mpMenuScreen->Restore();
    return false;
}

bool VLMenuIntro::OnCredits(KXUIMsg, KXWidget*, void*) {
    const VLGlobalOptionsInterface* options = VLGlobalOptionsInterface::mpInstance;
    if (options == nullptr || !options->IsSoundOn()) return false;
    KXThreadedInput::SetMouseEnabled(false);
    PlayCredits();
    KXThreadedInput::SetMouseEnabled(true);
    mpMenuScreen->Restore();
    return false;
}

bool VLMenuIntro::OnExit(KXUIMsg, KXWidget*, void*) {
    if (VLMenuYesNo::AskForConfirmation(mpMenuScreen, Toolbox::GetMenuText(kExitQuestion))) {
        mulOperation = kExit;
        VLPlayerProfileManager::mInstance.Save();
        Close();
    } else {
        mpMenuScreen->Restore();
    }
    return false;
}
