// The window that ends a mission: the level's victory or defeat text, then the mission's
// statistics, each on the parchment (147) over the tinted frame, with OK and, after a real
// mission, Restart (278) and Load (277). The game loop reads what the player chose from the
// statics once the windows are gone: the game operation (a restart is the load of the profile's
// "Restart" save game, operation 7) and whether a load was asked for. The console shows every
// debriefing text of the level through it (DisplayAll), the campaign map a pseudo mission's and
// the game its campaign-lost text (DisplaySingle), all without Restart and Load.
//
// Layout, relative to the 496 x 463 window: the title (menu text 24 won, 25 lost) centred in
// (50, 50)-(450, 200) in "MissionTitle"; the text justified in (50, 90)-(450, 375), in "Debrief"
// for statistics and "PopupScroll" for a text; OK (145, tooltip menu text 332) at y 384, centred,
// with Return and keypad Enter; Restart (tooltip 336) and Load (tooltip 10) at (50, 384) and
// (100, 384). A text that does not fit goes on to further pages; statistics are cut.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "orrinvale/game/VLGameOperation.h"
#include "orrinvale/menus/VLMenuWindowFocus.h"
#include "orrinvale/menus/VLWidgetMenuButton.h"
#include "zozorev/ui/KXUIRendererText.h"
#include "zozorev/ui/KXWidgetLabel.h"

class KXFont;
class VLDebriefingStat;

class VLMenuDebriefing : public VLMenuWindowFocus {
public:
    static constexpr int32_t kBackground = 147;
    static constexpr int32_t kOKResource = 145;
    static constexpr int32_t kLoadResource = 277;
    static constexpr int32_t kRestartResource = 278;
    static constexpr uint32_t kOKTooltip = 332;
    static constexpr uint32_t kRestartTooltip = 336;
    static constexpr uint32_t kLoadTooltip = 10;
    static constexpr uint32_t kWonTitle = 24;
    static constexpr uint32_t kLostTitle = 25;
    // The game's key group live while the choices are offered.
    static constexpr uint32_t kGameKeys = 1;

    // From statistics (font "Debrief") or a text (font "PopupScroll").
    VLMenuDebriefing(VLMenuScreen* screen, const VLDebriefingStat* statistics, bool bWon, bool bChoices);
    VLMenuDebriefing(VLMenuScreen* screen, const std::wstring& text, bool bWon, bool bChoices);
    // The widgets leave the window.
    ~VLMenuDebriefing() override;

    // The window and its layout; false when the window cannot be made.
    bool Create();
    using VLMenuWindowFocus::Create;

    bool HasTextLeft() const { return !mstrTextLeft.empty(); }
    const std::wstring& GetTextLeft() const { return mstrTextLeft; }

    uint32_t HandleEvent(KXUIEvent* event) override;
    bool OnOK(KXUIMsg msg, KXWidget* widget, void* parameter);
    bool OnRestart(KXUIMsg msg, KXWidget* widget, void* parameter);
    bool OnLoad(KXUIMsg msg, KXWidget* widget, void* parameter);

    VLWidgetMenuButton& GetOKButton() { return mOK; }
    VLWidgetMenuButton& GetRestartButton() { return mRestart; }
    VLWidgetMenuButton& GetLoadButton() { return mLoad; }
    KXWidgetLabel<KXUIRendererText>& GetTitleLabel() { return mTitleLabel; }
    KXWidgetLabel<KXUIRendererText>& GetTextLabel() { return mTextLabel; }

    // ---- Entry points ----
    // The end of a mission: text `number` of the level, then (unless a load was asked for) the
    // mission's statistics, on one screen over the tinted frame; with the choices the game's keys
    // of group 1 stay live, and one that leaves the mission counts as a load request.
    static void Display(uint32_t number, bool bWon, bool bChoices);
    // Texts of the level in a row, no statistics; the row stops at a load request.
    static void Display(const std::vector<uint32_t>& numbers, bool bWon, bool bChoices);
    // Every lost text of the level, then every won text, without choices; nothing for a level
    // without description.
    static void DisplayAll();
    // One text, page by page until none is left or a load was asked for.
    static void DisplaySingle(VLMenuScreen* screen, const std::wstring& text, bool bWon, bool bChoices);
    // One statistics window (none without statistics).
    static void DisplaySingle(VLMenuScreen* screen, const VLDebriefingStat* statistics, bool bWon, bool bChoices);
    // Debriefing `number` of the level, won or lost, or the error text that stands in for it.
    static std::wstring GetText(uint32_t number, bool bWon);
    static std::wstring GetTitle(bool bWon);
    // The statistics of the mission in play (null outside a mission).
    static const VLDebriefingStat* GetMissionStat();

    // What the last Display left for the game loop; kept until the next Display.
    static VLGameOperation& GetGameOperation() { return gameOperation; }
    static bool IsLoadingRequested() { return bLoadingRequested; }
    static void ResetStatics() {
        gameOperation = VLGameOperation();
        bLoadingRequested = false;
    }

private:
    VLMenuDebriefing(VLMenuScreen* screen, std::wstring text, const char* font, bool bWon, bool bChoices);
    // A screen over the mission's tinted frame, the statics reset, the game's keys when offered.
    template <typename Action>
    static void OnDebriefingScreen(bool bChoices, Action action);

    KXFont* mpTitleFont;
    KXFont* mpTextFont;
    VLWidgetMenuButton mOK;
    VLWidgetMenuButton mRestart;
    VLWidgetMenuButton mLoad;
    KXWidgetLabel<KXUIRendererText> mTitleLabel;
    KXWidgetLabel<KXUIRendererText> mTextLabel;
    std::wstring mstrTitle;
    std::wstring mstrText;
    bool mbChoices;
    std::wstring mstrTextLeft;

    inline static VLGameOperation gameOperation;
    inline static bool bLoadingRequested = false;
};
