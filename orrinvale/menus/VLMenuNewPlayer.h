// The window that asks for a new player: a name and a difficulty level on the parchment (147),
// confirmed with OK (also Return and keypad Enter) or abandoned with Cancel (also Escape). It
// creates nothing itself: its caller reads IsOK, GetName and GetDifficultyLevel once Show has
// returned and adds the profile. The name field takes the keyboard at once.
//
// Layout, relative to the 496 x 463 window: the title (menu text 30) in (0, 45)-(496, 100), the
// name prompt (61) from y 100, the field at (35, 130), the difficulty heading (67) from y 200, the
// three difficulty buttons (211) in a row on y 250, 25 apart, each with its level's name under
// it, and the OK and Cancel buttons (145, 146) in a row on y 370, 20 apart.
#pragma once

#include <cstdint>
#include <string>

#include "orrinvale/campaign/VLPlayerProfile.h"
#include "orrinvale/menus/VLMenuWindowFocus.h"
#include "orrinvale/menus/VLWidgetMenuButton.h"
#include "orrinvale/menus/VLWidgetMenuInputField.h"
#include "orrinvale/menus/VLWidgetMenuRadioButton.h"
#include "zozorev/ui/KXUIRendererText.h"
#include "zozorev/ui/KXWidgetLabel.h"

class VLMenuNewPlayer : public VLMenuWindowFocus {
public:
    static constexpr int32_t kPicture = 147;
    static constexpr int32_t kDifficultyResource = 211;
    static constexpr int32_t kOKResource = 145;
    static constexpr int32_t kCancelResource = 146;
    // The characters a name may have.
    static constexpr uint32_t kNameLimit = 30;
    static constexpr uint32_t kLevelCount = 3;

    explicit VLMenuNewPlayer(VLMenuScreen* screen);
    ~VLMenuNewPlayer() override;

    // The window and its layout, the field editing; false when the window cannot be made.
    bool Create();
    using VLMenuWindowFocus::Create;

    bool IsOK() const { return mulConfirmed == 1; }
    // The name as typed (not trimmed), menu text 62 for an empty field.
    std::wstring GetName();
    // The first level whose button is on; 0 when none is.
    VLPlayerProfile::DifficultyLevel GetDifficultyLevel() const;

    uint32_t HandleEvent(KXUIEvent* event) override;
    bool RouteEvent(KXUIEvent* event);
    bool OnOK(KXUIMsg msg, KXWidget* widget, void* parameter);
    bool OnCancel(KXUIMsg msg, KXWidget* widget, void* parameter);

    VLWidgetMenuInputField& GetNameField() { return mName; }
    VLWidgetMenuRadioButton& GetLevelButton(uint32_t level) { return mLevels[level]; }
    VLWidgetMenuButton& GetOKButton() { return mOK; }
    VLWidgetMenuButton& GetCancelButton() { return mCancel; }

private:
    KXWidgetLabel<KXUIRendererText> mTitle;
    KXWidgetLabel<KXUIRendererText> mPrompt;
    KXWidgetLabel<KXUIRendererText> mHeading;
    VLWidgetMenuInputField mName;
    VLWidgetMenuRadioButton mLevels[kLevelCount];
    KXWidgetLabel<KXUIRendererText> mLevelNames[kLevelCount];
    VLWidgetMenuButton mOK;
    VLWidgetMenuButton mCancel;
    uint32_t mulConfirmed = 0;
};
