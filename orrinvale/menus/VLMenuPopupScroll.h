// The parchment pop-up of a mission: a text on the parchment window (147) with an OK button, and
// optionally a picture in its top-right corner around which the first lines flow. A text that
// does not fit goes on to further pages, one modal window per page, until none is left. The
// mission script shows the level's pop-up texts by number and the camp report as a wide text;
// the sequence's command 16 shows the pop-up it names; the console's "LEVEL TEXT" shows them all.
//
// The level's pop-up texts are a string table of the level description, one string per text, and
// a list of picture resources, one per text (0 for none); the list's length is their number.
//
// Layout, relative to the 496 x 463 window: the text in (50, 50)-(450, 375); OK (145, tooltip
// menu text 332) at y 380, centred, with Return, keypad Enter and Escape; the picture with its
// top-right corner at (446, 50), the text's renderer keeping a rectangle 20 wider and 15 taller
// than the picture free for it.
//
// The background of a mission's menus is its frame tinted; a pop-up shown in the same world frame
// as the one before it (two from one script handler, the texts of a list) keeps that background
// as it is rather than tinting it again: ulLastFrame holds the engine's frame counter when the
// last pop-up ended.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "orrinvale/menus/VLMenuWindowFocus.h"
#include "orrinvale/menus/VLUIRendererPopupScrollText.h"
#include "orrinvale/menus/VLWidgetMenuButton.h"
#include "zozorev/ui/KXUIRendererBitmap.h"
#include "zozorev/ui/KXWidgetLabel.h"
#include "zozorev/ui/KXWidgetPicture.h"

class KXFont;
class VLSequenceElement;

class VLMenuPopupScroll : public VLMenuWindowFocus {
public:
    // The source this class's reports name.
    static constexpr const char* kSource = "VLMenuPopupScroll.cpp";

    static constexpr int32_t kBackground = 147;
    static constexpr int32_t kOKResource = 145;
    static constexpr uint32_t kOKTooltip = 332;
    static constexpr int32_t kDefaultPicture = 164;
    static constexpr uint32_t kAlignJustified = 4;
    static constexpr uint32_t kAlignLeft = 1;
    // No pop-up ended yet.
    static constexpr uint32_t kNoFrame = 0xFFFFFFFF;
    // The sequence element's property naming the pop-up text.
    static constexpr uint32_t kTextProperty = 20;
    static constexpr const char* kDefaultFont = "PopupScroll";

    // The font is the screen's of the name, "PopupScroll" for an empty name. A given text shows
    // without picture; a text of the level shows with its picture; a given text with the picture
    // of a level text (the pages after the first).
    VLMenuPopupScroll(VLMenuScreen* screen, const std::wstring& text, const std::string& font, uint32_t alignment);
    VLMenuPopupScroll(VLMenuScreen* screen, uint32_t id, const std::string& font, uint32_t alignment);
    VLMenuPopupScroll(VLMenuScreen* screen, const std::wstring& text, uint32_t id, const std::string& font,
                      uint32_t alignment);
    // The widgets leave the window.
    ~VLMenuPopupScroll() override;

    // The window and its layout; false, nothing built, when the window cannot be made.
    bool Create();
    using VLMenuWindowFocus::Create;

    // What the page could not place, once OK was chosen.
    const std::wstring& GetTextLeft() const { return mstrTextLeft; }
    bool HasTextLeft() const { return !mstrTextLeft.empty(); }
    int32_t GetPictureResource() const { return mlPicture; }

    uint32_t HandleEvent(KXUIEvent* event) override;
    bool RouteEvent(KXUIEvent* event);
    bool OnOK(KXUIMsg msg, KXWidget* widget, void* parameter);

    VLWidgetMenuButton& GetOKButton() { return mOK; }
    KXWidgetLabel<VLUIRendererPopupScrollText>& GetTextLabel() { return mText; }
    KXWidgetPicture<KXUIRendererBitmap>& GetPicture() { return mPicture; }

    // ---- Entry points: each returns once the player has gone through every page ----
    // A given text in a named font (empty: "PopupScroll") with the alignment (4 justified, 1 left).
    static void Display(const std::wstring& text, const std::string& font, uint32_t alignment);
    // A text of the level with its picture, justified in "PopupScroll".
    static void Display(uint32_t id);
    // Texts of the level in order, on one screen.
    static void Display(const std::vector<uint32_t>& ids);
    // The text the element's property 20 names. The element is left as it is: the engine's
    // command finishes it once this returns.
    static void Display(VLSequenceElement* command);
    // Every text of the level in order; nothing for a level without description.
    static void DisplayAll();
    // Pages one text through pop-ups on the screen: while text is left, a pop-up with it, shown
    // modally, then what it left. A page that placed nothing ends the text. An empty text shows
    // nothing. ulLastFrame is stamped at the end.
    static void DisplaySingle(VLMenuScreen* screen, const std::wstring& text, const std::string& font,
                              uint32_t alignment);
    static void DisplaySingle(VLMenuScreen* screen, uint32_t id, const std::string& font, uint32_t alignment);

    // Text `id` of the level, or the error text that stands in for it.
    static std::wstring GetText(uint32_t id);
    // The picture of text `id` (0 for none); past the list, the default picture.
    static int32_t GetPicture(uint32_t id);
    // 164 when the resources have that picture, else 0.
    static int32_t GetDefaultPicture();
    // Whether the engine's frame differs from the last pop-up's.
    static bool NeededBkgndColorization();
    // The next pop-up tints afresh: the game calls it at a mission's start and after a load.
    static void Initialize() { ulLastFrame = kNoFrame; }
    static uint32_t GetLastFrame() { return ulLastFrame; }
    // The text of the page open at the moment, from its start (empty while no pop-up is open): what
    // the player reads, for a driven run's look at the world.
    static const std::wstring& GetShownText() { return strShownText; }
    static void ResetStatics() {
        Initialize();
        strShownText.clear();
    }

private:
    // The engine's frame counter (0 without an engine).
    static uint32_t GetFrameCounter();
    // Runs the action on a screen over the mission's frame, tinted and redrawn unless this frame
    // has had a pop-up already, with the game's keys that are always translated.
    template <typename Action>
    static void OnPopupScreen(Action action);
    // Pages the text, each page made by `make` from the text left.
    template <typename Make>
    static void Page(std::wstring text, Make make);

    KXFont* mpFont;
    VLWidgetMenuButton mOK;
    KXWidgetLabel<VLUIRendererPopupScrollText> mText;
    KXWidgetPicture<KXUIRendererBitmap> mPicture;
    std::wstring mstrText;
    std::wstring mstrTextLeft;
    int32_t mlPicture = 0;
    uint32_t mulAlignment;

    inline static uint32_t ulLastFrame = kNoFrame;
    inline static std::wstring strShownText;
};
