#include "orrinvale/menus/VLMenuYesNo.h"

#include <algorithm>
#include <cwchar>
#include <vector>

#include "orrinvale/menus/VLMenuScreen.h"
#include "zozorev/core/Toolbox.h"
#include "zozorev/render/text/KXFont.h"
#include "zozorev/render/text/KXTextFitting.h"

VLMenuYesNo::VLMenuYesNo(VLMenuScreen* screen, const std::wstring& question, bool notice)
    : VLMenuYesNo(screen, KXTextFitting::Listing{question}, notice) {}

VLMenuYesNo::VLMenuYesNo(VLMenuScreen* screen, const KXTextFitting::Listing& question, bool notice)
    : VLMenuWindowFocus(nullptr, screen, kPicture, VLFocusManager::Horizontal, true),
      mpQuestionFont(screen->GetFont("PopupScroll")),
      mpSmallFont(screen->GetFont("PopupScrollSmall")),
      mListing(question),
      mbNotice(notice),
      mstrShownBefore(strShownText) {
    strShownText = question.Whole();
    mQuestion.Create(strShownText, kQuestionBox, 0, 0);
    mNo.Create(screen, std::wstring(), kNoResource);
    mYes.Create(screen, std::wstring(), kYesResource);
    mYes.mbTooltip = true;
    mYes.mstrTooltipText = Toolbox::GetMenuText(notice ? kNoticeTooltip : kYesTooltip);
    mNo.mbTooltip = true;
    mNo.mstrTooltipText = Toolbox::GetMenuText(kNoTooltip);
    mYes.SetPosition(KXGeoPoint2D(0, 130));
    mQuestion.GetRenderer().SetFont(mpQuestionFont, mpQuestionFont, mpQuestionFont, mpQuestionFont);
    PlaceQuestion();
}

void VLMenuYesNo::PlaceQuestion() {
    // Laid out in the tallest box first: the lines it needs there tell whether the usual box holds
    // them; a longer sentence reaches up the panel, its last line still above the buttons.
    const float left = kQuestionBox.GetTopLeft().x, right = kQuestionBox.GetBottomRight().x;
    const float bottom = kQuestionBox.GetBottomRight().y;
    mQuestion.SetPosition(KXGeoBoundingBox2D(left, kQuestionTopmost, right, bottom));
    KXUIRendererText& renderer = mQuestion.GetRenderer();
    float needed = static_cast<float>(renderer.GetNeededHeight());
    // A sentence too long even for that (a folder's path and the command that mends it) is told in
    // the smaller letters, whole.
    if (!renderer.GetUnrenderedText().empty() && mpSmallFont != nullptr) {
        renderer.SetFont(mpSmallFont, mpSmallFont, mpSmallFont, mpSmallFont);
        needed = static_cast<float>(renderer.GetNeededHeight());
    }
    const auto fits = [&renderer](const std::wstring& text) {
        renderer.SetText(text);
        renderer.GetNeededHeight();
        return renderer.GetUnrenderedText().empty();
    };
    const auto measure = [this](const std::wstring& text) { return mpSmallFont->GetWidth(text); };
    // A list too long for even that (a folder of many files) tells its first names, as many as
    // the panel holds, and counts the rest: the words after it are told whole.
    if (!renderer.GetUnrenderedText().empty() && mpSmallFont != nullptr) {
        const std::wstring counted = Toolbox::GetMenuText(kCountedText);
        mQuestion.SetText(KXTextFitting::FitList(mListing, fits, counted, measure, KXTextFitting::kEllipsis));
        needed = static_cast<float>(renderer.GetNeededHeight());
    }
    // A path, or a name, too long for even that (a link's target, of any length) is shortened in
    // its middle, as little as the panel needs: the words around it are told whole.
    if (!renderer.GetUnrenderedText().empty() && mpSmallFont != nullptr) {
        // A copy: each try sets the renderer's text.
        const std::wstring told = renderer.GetText();
        const std::wstring fitted =
            KXTextFitting::FitWords(told, fits, static_cast<uint32_t>((right - left) / 3), measure, KXTextFitting::kEllipsis);
        mQuestion.SetText(fitted);
        needed = static_cast<float>(renderer.GetNeededHeight());
    }
    // What the player reads: the sentence as shown, without what even that leaves unsaid.
    const std::wstring& shown = renderer.GetText();
    strShownText = shown.substr(0, shown.size() - std::min(shown.size(), renderer.GetUnrenderedText().size()));
    if (needed <= bottom - kQuestionBox.GetTopLeft().y) {
        mQuestion.SetPosition(kQuestionBox);
        return;
    }
    mQuestion.SetPosition(KXGeoBoundingBox2D(left, bottom - needed, right, bottom));
}

VLMenuYesNo::~VLMenuYesNo() {
    DeleteWidget(&mQuestion);
    DeleteWidget(&mNo);
    DeleteWidget(&mYes);
    strShownText = mstrShownBefore;
}

bool VLMenuYesNo::Create() {
    if (!VLMenuWindow::Create(std::wstring(), KXGeoBoundingBox2D(0, 0, 400, 200), 0)) return false;
    if (mbNotice) {
        // Nothing to refuse: the one button, centred, takes every key.
        CenterHorizontally({&mYes}, 18);
        AddWidget(&mYes);
        AddWidget(&mQuestion);
        mFocusManager.AddGroupable(&mYes, false);
        mFocusManager.AddShortcut(&mYes, VLFocusManager::kKeyReturn);
        mFocusManager.AddShortcut(&mYes, VLFocusManager::kKeyKeypadEnter);
        mFocusManager.AddShortcut(&mYes, VLFocusManager::kKeyEscape);
        return true;
    }
    CenterHorizontally({&mYes, &mNo}, 18);
    AddWidget(&mYes);
    AddWidget(&mNo);
    AddWidget(&mQuestion);
    // No arrow focus: the keys choose.
    mFocusManager.AddGroupable(&mYes, false);
    mFocusManager.AddGroupable(&mNo, false);
    mFocusManager.AddShortcut(&mYes, VLFocusManager::kKeyReturn);
    mFocusManager.AddShortcut(&mYes, VLFocusManager::kKeyKeypadEnter);
    mFocusManager.AddShortcut(&mNo, VLFocusManager::kKeyEscape);
    return true;
}

uint32_t VLMenuYesNo::HandleEvent(KXUIEvent* event) { return RouteEvent(event) ? 1 : 0; }

bool VLMenuYesNo::RouteEvent(KXUIEvent* event) {
    if (event->mMsg != KXUIMsgSelect) return false;
    if (event->mpWidget == static_cast<KXWidget*>(&mYes)) return OnYes(event->mMsg, &mYes, nullptr);
    if (event->mpWidget == static_cast<KXWidget*>(&mNo)) return OnNo(event->mMsg, &mNo, nullptr);
    return false;
}

bool VLMenuYesNo::OnYes(KXUIMsg, KXWidget*, void*) {
    mulChoice = kYes;
    Close();
    return true;
}

bool VLMenuYesNo::OnNo(KXUIMsg, KXWidget*, void*) {
    mulChoice = kNo;
    Close();
    return true;
}

bool VLMenuYesNo::AskForConfirmation(VLMenuScreen* screen, const std::wstring& question) {
    VLMenuYesNo window(screen, question);
    window.Create();
    window.Show(true, true);
    window.Dispose();
    return window.GetChoice() == kYes;
}

void VLMenuYesNo::Tell(VLMenuScreen* screen, const std::wstring& notice) { Tell(screen, KXTextFitting::Listing{notice}); }

void VLMenuYesNo::Tell(VLMenuScreen* screen, const KXTextFitting::Listing& notice) {
    VLMenuYesNo window(screen, notice, true);
    window.Create();
    window.Show(true, true);
    window.Dispose();
}

bool VLMenuYesNo::FileNotFound(const std::string& path) {
    // The question's own pictures or fonts missing would ask again from inside the question.
    if (mbAskingForFile) return false;
    mbAskingForFile = true;
    // The path is an argument of the sentence, each of its bytes a character.
    std::wstring widePath;
    for (const unsigned char byte : path) widePath.push_back(static_cast<wchar_t>(byte));
    std::vector<wchar_t> question(kQuestionSize, L'\0');
    const int written = std::swprintf(question.data(), question.size(),
                                      L"Unable to find the file '%ls' ! Would you like to try to load the file again ?",
                                      widePath.c_str());
    // A sentence too long for the buffer keeps what was written.
    if (written < 0) question.back() = L'\0';
    uint32_t choice = kNoAnswer;
    {
        VLMenuScreen screen(0, kFileNotFoundPicture, kFileNotFoundColour, nullptr);
        {
            VLMenuYesNo window(&screen, question.data());
            window.Create();
            window.Show(true, true);
            choice = window.GetChoice();
            // The whole screen goes: nothing of its background is put back.
            window.ForgetSaveSurface();
        }
    }
    mbAskingForFile = false;
    return choice == kYes;
}
