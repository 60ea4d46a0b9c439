/*
 * Shows a window from which the intro and, for a far enough advanced profile, the outro can be
 * played. Display builds the screen and the window and runs them modally. A selection then goes
 * from HandleEvent through RouteEvent to one handler per button. The movie handlers call PlayVideo
 * and leave the window open, while OnOK closes it. PlayVideo changes state outside the window, the
 * screen mode and the mouse, and puts both back before it returns.
 */
#include "orrinvale/menus/VLMenuMovies.h"

#include "orrinvale/campaign/VLPlayerProfileManager.h"
#include "orrinvale/game/VLGlobalOptionsInterface.h"
#include "orrinvale/menus/VLMenuScreen.h"
#include "orrinvale/menus/VLMenusCommon.h"
#include "zozorev/core/KXFloatToInt.h"
#include "zozorev/core/Toolbox.h"
#include "zozorev/input/KXThreadedInput.h"
#include "zozorev/render/KXDrawManager.h"

namespace {

constexpr uint32_t kMoviesTitle = 2;
constexpr uint16_t kMovieWidth = 640, kMovieHeight = 480, kDepth = 16;

}  // namespace

VLMenuMovies::VLMenuMovies(VLMenuScreen* screen) : VLMenuWindowFocus(nullptr, screen, VLFocusManager::Vertical, false) {}

VLMenuMovies::~VLMenuMovies() {
    DeleteWidget(&mTitle);
    DeleteWidget(&mOK);
    DeleteWidget(&mIntro);
    DeleteWidget(&mOutro);
}

bool VLMenuMovies::Create() {
    if (!VLMenuWindow::Create(std::wstring(), KXGeoBoundingBox2D(0, 0, 640, 480), 0)) return false;
    KXFont* title = GetFont("MissionTitle");

    mOK.Create(mpMenuScreen, Toolbox::GetMenuText(kOKText), kTextButton);
    AddWidget(&mOK);
    mFocusManager.AddGroupable(&mOK, true);
    mFocusManager.AddShortcut(&mOK, VLFocusManager::kKeyEscape);
    mFocusManager.AddShortcut(&mOK, VLFocusManager::kKeyReturn);
    mFocusManager.AddShortcut(&mOK, VLFocusManager::kKeyKeypadEnter);
    AlignBottomRight({&mOK}, 2);

    mIntro.Create(KXGeoBoundingBox2D(110, 80, 110, 80), kIntroResource);
    // The zero box holds no place for this button. AlignOnFirstWidget places it from the intro at
    // (110, 80), with a spacing of 30.
    mOutro.Create(KXGeoBoundingBox2D(0, 0, 0, 0), kOutroResource);
    AddWidget(&mIntro);
    AddWidget(&mOutro);
    AlignOnFirstWidget({&mIntro, &mOutro}, 30);

    AddLabel(mTitle, Toolbox::GetMenuText(kMoviesTitle), KXGeoBoundingBox2D(0, kTitleTop, 500, 480), title);

    const VLPlayerProfile* profile = VLPlayerProfileManager::mInstance.GetActiveProfile();
    // Done last, after the outro has been created and aligned like the intro. A progression of 99
    // still excludes it, 100 keeps it, and having no active profile counts as not finished.
    if (profile == nullptr || profile->GetProgression() <= kOutroProgression) ExcludeWidget(&mOutro);
    return true;
}

void VLMenuMovies::Display(KXUI* ui) {
    VLMenuScreen screen(0, kBackground, 0, ui);
    // Declared after the screen it points to, so it is destroyed first.
    VLMenuMovies window(&screen);
    window.Create();
    window.Show(true, true);
}

void VLMenuMovies::PlayVideo(const std::string& path) {
    const VLGlobalOptionsInterface* options = VLGlobalOptionsInterface::mpInstance;
    if (options == nullptr || !options->IsSoundOn()) return;
    // The size has to be read before the first SwitchScreen, as afterwards it would be the movie's
    // 640 x 480.
    KXDrawManager* draw = KXDrawManager::mpDrawManager;
    // Without a profile the menu comes back at the size it had.
    uint16_t width = draw != nullptr ? draw->GetScreenWidth() : kMovieWidth;
    uint16_t height = draw != nullptr ? draw->GetScreenHeight() : kMovieHeight;
    KXThreadedInput::SetMouseEnabled(false);
    if (draw != nullptr) draw->SwitchScreen(kMovieWidth, kMovieHeight, kDepth);
    Toolbox::PlayBinkFile(path);
    // An active profile overrides the remembered size: from a 1024 x 768 screen with 800 x 600 in
    // the profile, the menu returns at 800 x 600.
    if (const VLPlayerProfile* profile = VLPlayerProfileManager::mInstance.GetActiveProfile()) {
        width = Whole16(profile->mGraphicConfig.mpointResolution.x);
        height = Whole16(profile->mGraphicConfig.mpointResolution.y);
    }
    if (draw != nullptr) draw->SwitchScreen(width, height, kDepth);
    KXThreadedInput::SetMouseEnabled(true);
    mpMenuScreen->Restore();
}

uint32_t VLMenuMovies::HandleEvent(KXUIEvent* event) {
    // The handler's answer is dropped, so the caller gets 0 even for a selection that was handled.
    RouteEvent(event);
    return 0;
}

bool VLMenuMovies::RouteEvent(KXUIEvent* event) {
    if (event->mMsg != KXUIMsgSelect) return false;
    KXWidget* widget = static_cast<KXWidget*>(event->mpWidget);
    if (widget == &mIntro) return OnIntro(event->mMsg, widget, nullptr);
    if (widget == &mOK) return OnOK(event->mMsg, widget, nullptr);
    if (widget == &mOutro) return OnOutro(event->mMsg, widget, nullptr);
    return false;
}

bool VLMenuMovies::OnIntro(KXUIMsg, KXWidget*, void*) {
    PlayVideo(kIntroMovie);
    return false;
}

bool VLMenuMovies::OnOutro(KXUIMsg, KXWidget*, void*) {
    PlayVideo(kOutroMovie);
    return false;
}

bool VLMenuMovies::OnOK(KXUIMsg, KXWidget*, void*) {
    Close();
    return true;
}
