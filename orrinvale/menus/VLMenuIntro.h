// The main menu: Start, Load, Choose a player, Options, Movies, Credits and Exit in a column in the
// bottom-right corner, and the active profile's name and a six-line summary of its campaign on
// the left. The program runs it once per pass of its main-menu loop and reads the operation it
// closed with: 1 leave the program (after a yes to the question, the profiles file written), 2
// start, 3 load the save game returned by GetSaveGame, 4 build the menu again (the screen
// resolution has changed after the player selection or the options).
//
// At the very first start (the profile manager has just made its default profile) it asks for the
// first player before it shows, after telling what the start could not bring back. The credits roll one composed picture (308) up over a background
// (309) while the options' sound switch is on, until a click or Escape.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "orrinvale/game/VLGameOperation.h"
#include "orrinvale/menus/VLMenuWindowFocus.h"
#include "orrinvale/menus/VLWidgetMenuButton.h"
#include "zozorev/ui/KXUIRendererText.h"
#include "zozorev/ui/KXWidgetLabel.h"

class VLPlayerProfile;
class VLSaveGame;

class VLMenuIntro : public VLMenuWindowFocus {
public:
    enum Operation : uint32_t { kNone = 0, kExit = 1, kStart = 2, kLoad = 3, kRebuild = 4 };

    static constexpr int32_t kBackground = 187;
    static constexpr int32_t kCreditsPicture = 308;
    static constexpr int32_t kCreditsBackground = 309;
    static constexpr uint16_t kCreditsFill = 0;
    // The credits' key colour, which tints the background at half strength.
    static constexpr uint16_t kCreditsKey = 0x001F;
    static constexpr uint16_t kCreditsTint = 50;
    // A frame of the roll lasts at least this long.
    static constexpr uint32_t kCreditsFrameTime = 20;
    // The screen height whose last rows of the picture the roll stops on.
    static constexpr int32_t kCreditsEndHeight = 768;
    static constexpr size_t kSummarySize = 4096;
    // Told of each frame of the credits after its flip, with the scroll offset (test seam).
    using CreditsObserver = std::function<void(int32_t offset)>;

    explicit VLMenuIntro(VLMenuScreen* screen);
    ~VLMenuIntro() override;

    // The window, its widgets and the active profile; false when the window cannot be made.
    bool Create();
    using VLMenuWindowFocus::Create;

    uint32_t GetOperation() const { return mulOperation; }
    VLSaveGame* GetSaveGame() const { return mLoad.mpSaveGame; }

    // Tells the player first of the players the start could not bring back (those whose files
    // are damaged together, each one held back by what he can mend with why and what mends it),
    // then of a profiles file of another user's and where it lies, and when a damaged profiles
    // file was kept beside (yes asks for a new player, no keeps the default one); asks for the
    // first player when the default profile has just been made, and writes the profiles once
    // answered when they were waiting for it; then shows the active profile (making profile 0
    // active when none is; empty labels without profiles).
    void UpdatePlayerProfile();
    // The six lines about the profile.
    static std::wstring GetProfileSummary(const VLPlayerProfile& profile);

    // Rolls the credits until a left click or Escape.
    void PlayCredits();
    // One frame of the roll: the background copied onto the work surface, the picture's rows on
    // screen at that offset (the picture row at the top of the screen; negative while the picture
    // is still below) drawn alpha-keyed over it, centred across, and the work surface copied to
    // the screen's page.
    static void DrawCreditsFrame(uint32_t background, uint32_t picture, uint32_t work, int32_t offset);
    // The offset of the next frame: one row further while the picture's last 768 rows are not yet
    // centred on the screen (on a taller screen, while its last row is below the bottom edge).
    static int32_t NextCreditsOffset(int32_t offset, int32_t screenHeight, int32_t pictureHeight);
    // The screen-sized surface of the picture centred on the fill.
    static uint32_t CreateBkgndTextured(int32_t picture, uint16_t colour);
    static void SetCreditsObserver(CreditsObserver observer) { mCreditsObserver = std::move(observer); }

    uint32_t HandleEvent(KXUIEvent* event) override;
    bool RouteEvent(KXUIEvent* event);
    bool OnStartGame(KXUIMsg msg, KXWidget* widget, void* parameter);
    bool OnLoad(KXUIMsg msg, KXWidget* widget, void* parameter);
    bool OnSelectPlayer(KXUIMsg msg, KXWidget* widget, void* parameter);
    bool OnOptions(KXUIMsg msg, KXWidget* widget, void* parameter);
    bool OnMovies(KXUIMsg msg, KXWidget* widget, void* parameter);
    bool OnCredits(KXUIMsg msg, KXWidget* widget, void* parameter);
    bool OnExit(KXUIMsg msg, KXWidget* widget, void* parameter);

    KXWidgetLabel<KXUIRendererText>& GetNameLabel() { return mName; }
    KXWidgetLabel<KXUIRendererText>& GetSummaryLabel() { return mSummary; }

private:
    VLWidgetMenuButton mStart;
    VLWidgetMenuButton mLoadButton;
    VLWidgetMenuButton mSelectPlayer;
    VLWidgetMenuButton mMovies;
    VLWidgetMenuButton mCredits;
    VLWidgetMenuButton mExit;
    VLWidgetMenuButton mOptions;
    KXWidgetLabel<KXUIRendererText> mName;
    KXWidgetLabel<KXUIRendererText> mSummary;
    uint32_t mulOperation = kNone;
    VLGameOperation mLoad;

    inline static CreditsObserver mCreditsObserver;
};
