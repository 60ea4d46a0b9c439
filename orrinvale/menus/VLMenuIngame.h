// The pause menu of a mission: the mission's objectives (its short briefings) on the left and a
// column of six text buttons in the bottom-right corner: Continue (also Escape), Load, Save,
// Options, Restart and Quit game (menu texts 9 to 14). It carries out nothing itself: it records
// the game operation the game object executes once it has closed (0 none, 5 restart, 6 quit, 7
// load, 8 save, with the save game), and whether the options changed the screen's resolution, in
// which case the game shows it again at the new one. At the camp Restart is disabled. The console
// uses the same window to list every short briefing of the level (DisplayAll).
#pragma once

#include <cstdint>
#include <memory>

#include "orrinvale/game/VLGameOperation.h"
#include "orrinvale/menus/VLMenuWindowFocus.h"
#include "orrinvale/menus/VLWidgetMenuButton.h"

class KXUI;
class VLShortBriefingsInterface;

class VLMenuIngame : public VLMenuWindowFocus {
public:
    static constexpr int32_t kButtonResource = 190;
    static constexpr uint32_t kContinueText = 9;
    static constexpr uint32_t kLoadText = 10;
    static constexpr uint32_t kSaveText = 11;
    static constexpr uint32_t kOptionsText = 12;
    static constexpr uint32_t kRestartText = 13;
    static constexpr uint32_t kQuitText = 14;
    static constexpr uint32_t kQuitQuestion = 31;
    // The camp's location: no restart there.
    static constexpr uint32_t kCampLocation = 8;
    // The window's size, and the gap between the map's money and amulet lines and the objectives
    // where the window would reach up to them.
    static constexpr float kWidth = 640.0f, kHeight = 480.0f;
    static constexpr float kBelowCounters = 4.0f;

    // With bAllBriefings, a list of every short briefing of the level, owned; otherwise the
    // mission's own list, borrowed.
    VLMenuIngame(VLMenuScreen* screen, bool bAllBriefings);
    // The buttons leave the window, the briefings' widgets go.
    ~VLMenuIngame() override;

    // The window and its layout; false when the window cannot be made.
    bool Create();
    using VLMenuWindowFocus::Create;

    const VLGameOperation& GetGameOperation() const { return mGameOperation; }
    bool ReDisplay() const { return mbReDisplay; }
    bool HasOptionsChanged() const { return mbOptionsChanged; }
    VLShortBriefingsInterface* GetShortBriefings() const { return mpShortBriefings; }

    uint32_t HandleEvent(KXUIEvent* event) override;
    bool OnContinue(KXUIMsg msg, KXWidget* widget, void* parameter);
    bool OnLoad(KXUIMsg msg, KXWidget* widget, void* parameter);
    bool OnSave(KXUIMsg msg, KXWidget* widget, void* parameter);
    bool OnOptions(KXUIMsg msg, KXWidget* widget, void* parameter);
    bool OnRestart(KXUIMsg msg, KXWidget* widget, void* parameter);
    bool OnQuitGame(KXUIMsg msg, KXWidget* widget, void* parameter);

    VLWidgetMenuButton& GetContinueButton() { return mContinue; }
    VLWidgetMenuButton& GetLoadButton() { return mLoad; }
    VLWidgetMenuButton& GetSaveButton() { return mSave; }
    VLWidgetMenuButton& GetOptionsButton() { return mOptions; }
    VLWidgetMenuButton& GetRestartButton() { return mRestart; }
    VLWidgetMenuButton& GetQuitButton() { return mQuit; }

    // The console's listing: the pause menu with every short briefing of the level, on a screen
    // of its own over the mission's tinted frame; its operation is not read.
    static void DisplayAll();
    // The pause menu the game object shows: modally on a screen over the mission's tinted frame,
    // the UI given; the operation chosen and whether it must be shown again at a new resolution.
    static bool Display(KXUI* ui, VLGameOperation& operation);

private:
    // The top of the objectives' box in the window: the full-screen windows' title line, or lower
    // where the window, in the middle of the screen, would put them over the money and amulet
    // lines of the map (at 640 x 480).
    static float ObjectivesTop();

    VLWidgetMenuButton mContinue;
    VLWidgetMenuButton mLoad;
    VLWidgetMenuButton mSave;
    VLWidgetMenuButton mOptions;
    VLWidgetMenuButton mRestart;
    VLWidgetMenuButton mQuit;
    VLGameOperation mGameOperation;
    std::unique_ptr<VLShortBriefingsInterface> mpOwnedBriefings;
    VLShortBriefingsInterface* mpShortBriefings = nullptr;
    bool mbReDisplay = false;
    bool mbOptionsChanged = false;
};
