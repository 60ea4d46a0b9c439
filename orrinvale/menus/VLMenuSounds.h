// The sound options: plain or 3-D sound, the sound device's second mode, and five sliders of ten
// steps (effects, dialogues, music, exclamations, and how often the hero speaks), with OK and
// Cancel. Like the graphics options it edits a copy of the active profile's sound options and OK
// after a change writes the copy back; nothing is heard meanwhile: the options hub has the sound
// engine apply the profile's options when this window reports a change.
//
// The sliders' order on screen is not the levels' order: the first slider sets the effects (level
// 2), the second the dialogues (1), the third the music (0), the fourth the exclamations (3), the
// fifth the hero's remarks (4). A level beyond the slider's steps shows as the last step. The 3-D
// button is disabled while the sound engine reports no 3-D support (this program's never does),
// and names EAX sound only when the engine supports it.
//
// The result is the changed mark: set by each choice of a mode button or a slider step, never
// cleared, answered whether the window closed by OK or by Cancel. A mode button already chosen
// reports a reselect, which marks nothing. Return and keypad Enter act as OK, Escape as Cancel.
#pragma once

#include <cstdint>

#include "orrinvale/menus/VLMenuWindowFocus.h"
#include "orrinvale/menus/VLWidgetMenuButton.h"
#include "orrinvale/menus/VLWidgetMenuRadioButton.h"
#include "orrinvale/menus/VLWidgetMenuSlider.h"
#include "orrinvale/sound/VLSoundConfig.h"
#include "zozorev/ui/KXUIRendererText.h"
#include "zozorev/ui/KXWidgetLabel.h"

class KXUI;

class VLMenuSounds : public VLMenuWindowFocus {
public:
    static constexpr int32_t kBackground = 186;
    static constexpr uint32_t kSliderCount = 5;
    static constexpr uint16_t kSteps = 10;

    // The copy of the active profile's sound options (the defaults without a profile).
    explicit VLMenuSounds(VLMenuScreen* screen);
    ~VLMenuSounds() override;

    // The window and its layout; false when the window cannot be made.
    bool Create();
    using VLMenuWindowFocus::Create;
    // Shows the window modally on a screen of its own over the caller's UI; the changed mark.
    // Without an active profile nothing is shown: false.
    static bool Display(KXUI* ui);

    bool HasOptionsChanged() const { return mbChanged; }
    // The mode buttons and the sliders from the copy.
    void SynchronizeWidgets();

    uint32_t HandleEvent(KXUIEvent* event) override;
    bool RouteEvent(KXUIEvent* event);
    bool OnOK(KXUIMsg msg, KXWidget* widget, void* parameter);
    bool OnCancel(KXUIMsg msg, KXWidget* widget, void* parameter);
    bool OnChange(KXUIMsg msg, KXWidget* widget, void* parameter);

    // The copy's level that a slider sets.
    uint16_t& SliderLevel(uint32_t slider);

    const VLSoundConfig& GetSoundConfig() const { return mSoundConfig; }
    VLWidgetMenuButton& GetOKButton() { return mOK; }
    VLWidgetMenuButton& GetCancelButton() { return mCancel; }
    VLWidgetMenuRadioButton& GetPlainButton() { return mPlain; }
    VLWidgetMenuRadioButton& Get3DButton() { return m3D; }
    VLWidgetMenuRadioButton& GetModeOffButton() { return mModeOff; }
    VLWidgetMenuRadioButton& GetModeOnButton() { return mModeOn; }
    VLWidgetMenuSlider& GetSlider(uint32_t index) { return mSliders[index]; }

private:
    VLWidgetMenuButton mOK;
    VLWidgetMenuButton mCancel;
    VLWidgetMenuRadioButton mPlain;
    VLWidgetMenuRadioButton m3D;
    VLWidgetMenuRadioButton mModeOff;
    VLWidgetMenuRadioButton mModeOn;
    VLWidgetMenuSlider mSliders[kSliderCount];
    KXWidgetLabel<KXUIRendererText> mTitle;
    KXWidgetLabel<KXUIRendererText> mSliderLabels[kSliderCount];
    VLSoundConfig mSoundConfig;
    bool mbChanged = false;
};
