// The window through which the player picks a save game of the active profile to load, or names
// one to write: the save games in a list, the action button (Load or Save, also Return and keypad
// Enter), Delete and Cancel (also Escape) in the bottom-right corner, the selected save game's
// thumbnail in the top-right corner (load window only; picture 164 when it has none) and, in the
// save window, the title field under the list, which takes the keyboard at once.
//
// The load window lists every save game but "Continue" and "Restart"; the save window none of
// the special ones. The window writes no game data: a save only creates the entry (writing the
// profiles file) or renames the one written over (after a question); the game object writes the
// data. A deletion, after a question, removes the save game's files at once.
#pragma once

#include <cstdint>
#include <string>

#include "orrinvale/game/VLGameOperation.h"
#include "orrinvale/menus/VLMenuWindowFocus.h"
#include "orrinvale/menus/VLUIRendererPicture.h"
#include "orrinvale/menus/VLWidgetListBox.h"
#include "orrinvale/menus/VLWidgetMenuButton.h"
#include "orrinvale/menus/VLWidgetMenuInputField.h"
#include "orrinvale/menus/VLWidgetPicture.h"
#include "zozorev/ui/KXUIRendererListbox.h"
#include "zozorev/ui/KXUIRendererText.h"
#include "zozorev/ui/KXWidgetLabel.h"

class KXUI;
class VLPlayerProfile;
class VLSaveGame;

class VLMenuLoadSave : public VLMenuWindowFocus {
public:
    enum Action : uint32_t { kLoad = 0, kSave = 1, kNoAction = 2 };
    using SaveList = VLWidgetListBox<KXUIRendererListbox, uint32_t>;

    static constexpr int32_t kBackground = 189;
    static constexpr int32_t kListResource = 201;
    static constexpr int32_t kDefaultThumbnail = 164;
    // The characters a title may have.
    static constexpr uint32_t kTitleLimit = 45;
    static constexpr uint32_t kNoSurface = 0xFFFFFFFF;
    // What stands in the place of an empty list: the load window's and the save window's texts.
    static constexpr uint32_t kNoSaveLoadText = 340, kNoSaveSaveText = 341;

    VLMenuLoadSave(VLMenuScreen* screen, bool bLoad);
    // The widgets leave the window; the thumbnail's surface goes.
    ~VLMenuLoadSave() override;

    // The window and its layout, the list filled; false when the window cannot be made.
    bool Create();
    using VLMenuWindowFocus::Create;
    // Runs the window modally on a screen of its own over the caller's UI: type 7 (load) or 8
    // (save) with the save game, or type 0.
    static VLGameOperation Display(KXUI* ui, bool bLoad);

    uint32_t GetAction() const { return mulAction; }
    VLSaveGame* GetSaveGame() const { return mpSaveGame; }
    bool IsLoadWindow() const { return mbLoad; }

    // Carries out the action button.
    void LoadSave();
    // The profile's save games sorted oldest first, those the window offers listed, none selected.
    void PopulateSaveGameList();
    // Delete and the action button by the selection; in the save window the title follows it.
    void UpdateButtonStatus();
    // The selected save game's thumbnail (load window only).
    void UpdateThumbnail();

    uint32_t HandleEvent(KXUIEvent* event) override;
    bool RouteEvent(KXUIEvent* event);
    bool OnCancel(KXUIMsg msg, KXWidget* widget, void* parameter);
    bool OnDelete(KXUIMsg msg, KXWidget* widget, void* parameter);
    bool OnLoadSave(KXUIMsg msg, KXWidget* widget, void* parameter);
    bool OnFocus(KXUIMsg msg, KXWidget* widget, void* parameter);
    bool OnInputFocus(KXUIMsg msg, KXWidget* widget, void* parameter);
    bool OnListDbl(KXUIMsg msg, KXWidget* widget, void* parameter);
    bool OnSelChange(KXUIMsg msg, KXWidget* widget, void* parameter);
    bool OnTextChange(KXUIMsg msg, KXWidget* widget, void* parameter);

    VLWidgetMenuButton& GetActionButton() { return mAction; }
    VLWidgetMenuButton& GetDeleteButton() { return mDelete; }
    VLWidgetMenuButton& GetCancelButton() { return mCancel; }
    VLWidgetMenuInputField& GetNameField() { return mName; }
    SaveList& GetList() { return mList; }
    KXWidgetLabel<KXUIRendererText>& GetEmptyListNote() { return mEmptyNote; }
    VLWidgetPicture<VLUIRendererPicture>& GetThumbnail() { return mThumbnail; }
    uint32_t GetThumbnailSurface() const { return mulThumbnail; }

private:
    // The save game of the selected row; null when none is selected.
    VLSaveGame* SelectedSaveGame();
    void DeleteThumbnailSurface();
    // The listed save games' rows, in PopulateSaveGameList.
    void PopulateRows();
    // The note stands where the list is while the list has no row, and only then.
    void UpdateEmptyListNote();

    VLWidgetMenuButton mAction;
    VLWidgetMenuButton mDelete;
    VLWidgetMenuButton mCancel;
    VLWidgetMenuInputField mName;
    SaveList mList;
    VLWidgetPicture<VLUIRendererPicture> mThumbnail;
    KXWidgetLabel<KXUIRendererText> mEmptyNote;
    VLPlayerProfile* mpProfile;
    bool mbLoad;
    uint32_t mulAction = kNoAction;
    VLSaveGame* mpSaveGame = nullptr;
    uint32_t mulThumbnail = kNoSurface;
};
