// The window in which the player chooses, creates, renames and deletes player profiles: ten rows,
// one per profile of the profile manager, each an input field with the profile's name and, at
// its right end, its difficulty and campaign progression; and the buttons Select, New, Rename and
// Delete in the bottom-right corner. The rows form a ring, so that one at most is selected.
//
// It offers no cancel: it closes only through Select, which makes the selected row's profile
// active and writes the profiles file; a line under the rows says so (Escape closes nothing here). New asks for a name and a level (VLMenuNewPlayer) and
// appends the profile, selected but not yet active; Rename puts the selected row into editing,
// and the row leaving editing names the profile (trimmed, "Orrin" when nothing is left), makes
// it active and writes the file; Delete asks first (menu text 254), then deletes the profile and
// its folder, makes the first profile active and writes the file.
#pragma once

#include <cstdint>
#include <string>

#include "orrinvale/menus/VLMenuWindowFocus.h"
#include "orrinvale/menus/VLWidgetMenuButton.h"
#include "orrinvale/menus/VLWidgetMenuInputField.h"
#include "zozorev/ui/KXUIRendererText.h"
#include "zozorev/ui/KXWidgetLabel.h"

class KXUI;
class VLPlayerProfile;
class VLPlayerProfileManager;

class VLMenuSelectPlayer : public VLMenuWindowFocus {
public:
    static constexpr int32_t kBackground = 188;
    static constexpr uint32_t kRowCount = 10;
    static constexpr uint32_t kNameLimit = 30;
    // The line that tells how the window is left (menu text), under the rows.
    static constexpr uint32_t kHowToLeaveText = 352;
    // No row selected.
    static constexpr uint32_t kNoRow = 0xFFFF;
    static constexpr uint32_t kInfoSize = 4096;

    explicit VLMenuSelectPlayer(VLMenuScreen* screen);
    ~VLMenuSelectPlayer() override;

    // The window and its layout, the rows filled; false when the window cannot be made.
    bool Create();
    using VLMenuWindowFocus::Create;
    // Runs the window modally on a screen of its own over the caller's UI.
    static void Display(KXUI* ui);

    // "<difficulty> / <progression> %".
    static std::wstring GetProfileInfo(const VLPlayerProfile* profile);
    // The first row selected, held or being edited; kNoRow when none is.
    uint32_t GetSelectedProfileIndex() const;
    // The rows from the profile list, the active profile's selected.
    void InitializeProfiles();
    // New while there is room for a profile; Select, Rename and Delete while there is one.
    void UpdateButtonState();

    uint32_t HandleEvent(KXUIEvent* event) override;
    bool RouteEvent(KXUIEvent* event);
    bool OnSelect(KXUIMsg msg, KXWidget* widget, void* parameter);
    bool OnNew(KXUIMsg msg, KXWidget* widget, void* parameter);
    bool OnRename(KXUIMsg msg, KXWidget* widget, void* parameter);
    bool OnDelete(KXUIMsg msg, KXWidget* widget, void* parameter);
    bool OnTextChanged(KXUIMsg msg, KXWidget* widget, void* parameter);

    VLWidgetMenuButton& GetSelectButton() { return mSelect; }
    VLWidgetMenuButton& GetNewButton() { return mNew; }
    VLWidgetMenuButton& GetRenameButton() { return mRename; }
    VLWidgetMenuButton& GetDeleteButton() { return mDelete; }
    VLWidgetMenuInputField& GetRow(uint32_t index) { return mRows[index]; }
    KXWidgetLabel<KXUIRendererText>& GetHowToLeave() { return mHowToLeave; }

private:
    // The row's name, information text and enabled flag from the profile (empty without one).
    void FillRow(uint32_t index, const VLPlayerProfile* profile);

    VLWidgetMenuButton mSelect;
    VLWidgetMenuButton mNew;
    VLWidgetMenuButton mRename;
    VLWidgetMenuButton mDelete;
    VLWidgetMenuInputField mRows[kRowCount];
    KXWidgetLabel<KXUIRendererText> mHowToLeave;
    VLPlayerProfileManager* mpManager;
};
