// The one question of the game: a sentence on the questions' panel (237) with a Yes and a No
// button below it, shown modally until one of them is chosen, with the mouse, or with Return or
// keypad Enter (yes) and Escape (no). Every confirmation of the menus asks through it, and it is
// the file layer's question when a file to read cannot be found (FileNotFound). A notice, which
// asks nothing, is the same panel with the accepting button alone (its tooltip "OK"), which
// Return, keypad Enter and Escape all choose (Tell).
//
// Layout, relative to the 400 x 200 window: the question wrapped in (25, 50)-(375, 120) in the
// "PopupScroll" font, a sentence too long for that box reaching higher up the panel (to 15, its
// foot kept), and one too long for that in the smaller "PopupScrollSmall", a path (or a name) too
// long even for that shortened in its middle (KXTextFitting::FitWords), and before that a list
// of names (a notice's KXTextFitting::Listing) cut after as many as the panel holds, the rest
// counted (KXTextFitting::FitList, in the words of menu text 425); the buttons (145 yes,
// 146 no, tooltips menu texts 330 and 331) side by side on y 130, 18 pixels apart, centred.
#pragma once

#include <cstdint>
#include <string>

#include "orrinvale/menus/VLMenuWindowFocus.h"
#include "orrinvale/menus/VLWidgetMenuButton.h"
#include "zozorev/geometry/KXGeoBoundingBox2D.h"
#include "zozorev/render/text/KXTextFitting.h"
#include "zozorev/ui/KXUIRendererText.h"
#include "zozorev/ui/KXWidgetLabel.h"

class KXFont;

class VLMenuYesNo : public VLMenuWindowFocus {
public:
    enum Choice : uint32_t { kNoAnswer = 0, kYes = 1, kNo = 2 };

    static constexpr int32_t kPicture = 237;
    static constexpr int32_t kYesResource = 145;
    static constexpr int32_t kNoResource = 146;
    static constexpr uint32_t kYesTooltip = 330;
    static constexpr uint32_t kNoTooltip = 331;
    static constexpr uint32_t kNoticeTooltip = 332;
    // The words of a list cut short: "%s and %s more", the names told and how many more.
    static constexpr uint32_t kCountedText = 425;
    // The file layer's question: its screen's picture and fill.
    static constexpr int32_t kFileNotFoundPicture = 161;
    static constexpr uint16_t kFileNotFoundColour = 255;
    // The wide characters the file layer's question may take.
    static constexpr size_t kQuestionSize = 8192;
    // The question's box, and how high up the panel a sentence too long for it may reach.
    inline static const KXGeoBoundingBox2D kQuestionBox{25, 50, 375, 120};
    static constexpr float kQuestionTopmost = 15;

    // Over a snapshot of the screen with the panel painted in; the window is not shown yet. A
    // notice has no No button.
    VLMenuYesNo(VLMenuScreen* screen, const std::wstring& question, bool notice = false);
    // The same, for a sentence that lists names.
    VLMenuYesNo(VLMenuScreen* screen, const KXTextFitting::Listing& question, bool notice = false);
    // The widgets leave the window first.
    ~VLMenuYesNo() override;

    // The window and its layout; false when the window cannot be made.
    bool Create();
    using VLMenuWindowFocus::Create;
    uint32_t GetChoice() const { return mulChoice; }
    uint32_t HandleEvent(KXUIEvent* event) override;
    bool RouteEvent(KXUIEvent* event);
    bool OnYes(KXUIMsg msg, KXWidget* widget, void* parameter);
    bool OnNo(KXUIMsg msg, KXWidget* widget, void* parameter);

    KXWidgetLabel<KXUIRendererText>& GetQuestion() { return mQuestion; }
    VLWidgetMenuButton& GetYesButton() { return mYes; }
    VLWidgetMenuButton& GetNoButton() { return mNo; }

    // Asks the question modally on the screen; whether the answer is yes. The screen's
    // background is as it was before once it returns.
    static bool AskForConfirmation(VLMenuScreen* screen, const std::wstring& question);
    // Tells the sentence modally on the screen, until the player takes note of it; the screen's
    // background is as it was before once it returns.
    static void Tell(VLMenuScreen* screen, const std::wstring& notice);
    static void Tell(VLMenuScreen* screen, const KXTextFitting::Listing& notice);
    // The file layer's not-found question, on a screen of its own: whether to look for the file
    // again. Asked while it is already asking (its own data missing), it answers no at once.
    static bool FileNotFound(const std::string& path);

    // The sentence of the question or notice whose window lives at the moment (the newest one;
    // empty while none does): what the player reads, its paths as shortened and without what the
    // panel could not hold, for a driven run's look at the menus.
    static const std::wstring& GetShownText() { return strShownText; }

private:
    // The question in its box, or in a taller one that its sentence needs.
    void PlaceQuestion();

    KXFont* mpQuestionFont;
    // The smaller letters of a sentence too long for the panel in the usual ones; null without them.
    KXFont* mpSmallFont;
    KXWidgetLabel<KXUIRendererText> mQuestion;
    // The sentence as told, with the names it lists.
    KXTextFitting::Listing mListing;
    VLWidgetMenuButton mNo;
    VLWidgetMenuButton mYes;
    uint32_t mulChoice = kNoAnswer;
    bool mbNotice;
    // The sentence shown before this window's, given back when it goes.
    std::wstring mstrShownBefore;

    inline static bool mbAskingForFile = false;
    inline static std::wstring strShownText;
};
