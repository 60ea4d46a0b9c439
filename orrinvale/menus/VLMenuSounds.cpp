/*
 * Builds the sound options window and moves values between its widgets and a private copy of the
 * profile's options. Create lays the widgets out and ends by showing the copy in them. A select
 * event then goes from HandleEvent through RouteEvent to one handler: a choice is stored in the
 * copy, while OK and Cancel close the window, which ends the modal Show in Display. SliderLevel
 * alone ties slider numbers to levels, so showing and storing use the same order.
 */
#include "orrinvale/menus/VLMenuSounds.h"

#include <algorithm>
#include <vector>

#include "orrinvale/campaign/VLPlayerProfileManager.h"
#include "orrinvale/menus/VLMenuScreen.h"
#include "orrinvale/menus/VLMenusCommon.h"
#include "orrinvale/sound/VLSoundInterface.h"
#include "zozorev/core/Toolbox.h"
#include "zozorev/render/KXResourceManager.h"

namespace {

constexpr uint32_t kSoundsTitle = 29;
constexpr uint32_t kPlainText = 51, kEAXText = 52, k3DText = 53, kModeOffText = 54, kModeOnText = 55;
// The slider labels take consecutive texts from here on, in the sliders' order: slider 4 uses text
// 56 + 4 = 60.
constexpr uint32_t kFirstSliderText = 56;
constexpr float kSliderTop = 290, kLabelTop = 270, kSliderPitch = 40;

}  // namespace

VLMenuSounds::VLMenuSounds(VLMenuScreen* screen) : VLMenuWindowFocus(nullptr, screen, VLFocusManager::Vertical, false) {
    if (const VLPlayerProfile* profile = VLPlayerProfileManager::mInstance.GetActiveProfile())
        mSoundConfig = profile->mSoundConfig;
}

// The widgets are members, so they are destroyed before the base classes' destructors run; they
// are handed to DeleteWidget while they still exist.
VLMenuSounds::~VLMenuSounds() {
    DeleteWidget(&mTitle);
    DeleteWidget(&mOK);
    DeleteWidget(&mCancel);
    DeleteWidget(&mPlain);
    DeleteWidget(&m3D);
    DeleteWidget(&mModeOff);
    DeleteWidget(&mModeOn);
    for (VLWidgetMenuSlider& slider : mSliders) DeleteWidget(&slider);
    for (KXWidgetLabel<KXUIRendererText>& label : mSliderLabels) DeleteWidget(&label);
}

bool VLMenuSounds::Create() {
    if (!VLMenuWindow::Create(std::wstring(), KXGeoBoundingBox2D(0, 0, 640, 480), 0)) return false;
    KXFont* text = GetFont("Default");
    KXFont* field = GetFont("EditField");
    KXFont* title = GetFont("MissionTitle");
    // May be null; both uses below test for it, and the 3-D button is then disabled under its 3-D
    // name.
    const VLSoundInterface* sound = VLSoundInterface::mpInstance;

    AddLabel(mTitle, Toolbox::GetMenuText(kSoundsTitle), KXGeoBoundingBox2D(0, kTitleTop, 460, 480), title);

    mOK.Create(mpMenuScreen, Toolbox::GetMenuText(kOKText), kTextButton);
    mCancel.Create(mpMenuScreen, Toolbox::GetMenuText(kCancelText), kTextButton);
    AddWidget(&mOK);
    AddWidget(&mCancel);
    mFocusManager.AddGroupable(&mOK, true);
    mFocusManager.AddGroupable(&mCancel, true);
    mFocusManager.AddShortcut(&mOK, VLFocusManager::kKeyReturn);
    mFocusManager.AddShortcut(&mOK, VLFocusManager::kKeyKeypadEnter);
    mFocusManager.AddShortcut(&mCancel, VLFocusManager::kKeyEscape);
    AlignBottomRight({&mOK, &mCancel}, 2);

    const bool bEAX = sound != nullptr && sound->HasEAXSupport();
    mPlain.Create(mpMenuScreen, Toolbox::GetMenuText(kPlainText), KXGeoPoint2D(30, 70), kOptionButton);
    m3D.Create(mpMenuScreen, Toolbox::GetMenuText(bEAX ? kEAXText : k3DText), KXGeoPoint2D(30, 70), kOptionButton);
    mPlain.SetNextWidget(&m3D);
    m3D.SetNextWidget(&mPlain);
    AddWidget(&mPlain);
    AddWidget(&m3D);
    // Both buttons were made at the same point, and this call moves the second below the first:
    // with a first button 24 pixels high, it lands at y 70 + 24 + 2 = 96.
    AlignOnFirstWidget({&mPlain, &m3D}, 2);
    m3D.SetEnable(sound != nullptr && sound->Has3DSupport());

    mModeOff.Create(mpMenuScreen, Toolbox::GetMenuText(kModeOffText), KXGeoPoint2D(30, 170), kOptionButton);
    mModeOn.Create(mpMenuScreen, Toolbox::GetMenuText(kModeOnText), KXGeoPoint2D(30, 170), kOptionButton);
    mModeOff.SetNextWidget(&mModeOn);
    mModeOn.SetNextWidget(&mModeOff);
    AddWidget(&mModeOff);
    AddWidget(&mModeOn);
    AlignOnFirstWidget({&mModeOff, &mModeOn}, 2);

    for (VLWidgetMenuRadioButton* button : {&mPlain, &m3D, &mModeOff, &mModeOn})
        button->GetRenderer().SetEnabledFont(field);

    for (uint32_t i = 0; i < kSliderCount; ++i) {
        const float y = kSliderTop + kSliderPitch * static_cast<float>(i);
        mSliders[i].Create(std::wstring(), KXGeoBoundingBox2D(KXGeoPoint2D(30, y)), 0, VLWidgetMenuSlider::kResource,
                           KXResourceManager::mpResourceManager, kSteps);
        AddWidget(&mSliders[i]);
    }
    // Each label stands on the line above its slider, centred over it, as the graphics options'
    // labels stand over their buttons.
    for (uint32_t i = 0; i < kSliderCount; ++i) {
        // The cast selects the widget's box: the slider's own GetPosition answers its step, as
        // OnChange uses it.
        const KXGeoBoundingBox2D& slider = static_cast<KXWidget&>(mSliders[i]).GetPosition();
        // For slider 2 the label runs from y 270 + 80 = 350 down to the slider's top at 370. Its
        // left and right edges come from the slider, so the sliders must be created first.
        const KXGeoBoundingBox2D box(slider.GetTopLeft().x, kLabelTop + kSliderPitch * static_cast<float>(i),
                                     slider.GetBottomRight().x, slider.GetTopLeft().y);
        AddLabel(mSliderLabels[i], Toolbox::GetMenuText(kFirstSliderText + i), box, text);
    }

    SynchronizeWidgets();
    return true;
}

// Returns a reference into the copy, so SynchronizeWidgets reads and OnChange writes through one
// mapping. Any number from 4 up gives the remarks level; a further slider needs a case of its own.
uint16_t& VLMenuSounds::SliderLevel(uint32_t slider) {
    switch (slider) {
        case 0: return mSoundConfig.muwEffectsLevel;
        case 1: return mSoundConfig.muwDialogueLevel;
        case 2: return mSoundConfig.muwMusicLevel;
        case 3: return mSoundConfig.muwSpeechLevel;
        default: return mSoundConfig.muwRemarksLevel;
    }
}

// The limit applies only to what the slider is given: a level of 12 is shown as step 9, while the
// copy is not assigned here and keeps 12.
void VLMenuSounds::SynchronizeWidgets() {
    mPlain.SetSelected(!mSoundConfig.mb3DSound);
    m3D.SetSelected(mSoundConfig.mb3DSound);
    mModeOff.SetSelected(!mSoundConfig.mbDeviceOption);
    mModeOn.SetSelected(mSoundConfig.mbDeviceOption);
    // A level beyond the steps shows as the last one.
    for (uint32_t i = 0; i < kSliderCount; ++i)
        mSliders[i].SetPosition(std::min<uint16_t>(SliderLevel(i), kSteps - 1));
}

uint32_t VLMenuSounds::HandleEvent(KXUIEvent* event) {
    RouteEvent(event);
    return 0;
}

// Only select messages act. The answer is false on every path, handled or not, so it cannot tell a
// caller whether a widget was recognised.
bool VLMenuSounds::RouteEvent(KXUIEvent* event) {
    if (event->mMsg != KXUIMsgSelect) return false;
    KXWidget* widget = static_cast<KXWidget*>(event->mpWidget);
    if (widget == &mCancel) return OnCancel(event->mMsg, widget, nullptr);
    for (KXWidget* mode : std::initializer_list<KXWidget*>{&mPlain, &m3D, &mModeOff, &mModeOn})
        if (widget == mode) return OnChange(event->mMsg, widget, nullptr);
    for (VLWidgetMenuSlider& slider : mSliders)
        if (widget == &slider) return OnChange(event->mMsg, widget, nullptr);
    if (widget == &mOK) return OnOK(event->mMsg, widget, nullptr);
    return false;
}

// The widget's address decides which value is stored. The mark is set first and without comparing
// values, so going back to the old setting still counts as a change.
bool VLMenuSounds::OnChange(KXUIMsg, KXWidget* widget, void*) {
    mbChanged = true;
    // The mode buttons store their own value, whatever their selected state.
    if (widget == &mPlain) mSoundConfig.mb3DSound = false;
    if (widget == &m3D) mSoundConfig.mb3DSound = true;
    if (widget == &mModeOff) mSoundConfig.mbDeviceOption = false;
    if (widget == &mModeOn) mSoundConfig.mbDeviceOption = true;
    for (uint32_t i = 0; i < kSliderCount; ++i)
        if (widget == &mSliders[i]) SliderLevel(i) = mSliders[i].GetPosition();
    return false;
}

// The window object belongs to the caller and outlives Close, so the mark and the copy can still
// be read afterwards. Without a change, or without an active profile, nothing is written.
bool VLMenuSounds::OnOK(KXUIMsg, KXWidget*, void*) {
    Close();
    VLPlayerProfile* profile = VLPlayerProfileManager::mInstance.GetActiveProfile();
    if (mbChanged && profile != nullptr) profile->mSoundConfig = mSoundConfig;
    return false;
}

bool VLMenuSounds::OnCancel(KXUIMsg, KXWidget*, void*) {
    Close();
    return false;
}

bool VLMenuSounds::Display(KXUI* ui) {
    if (VLPlayerProfileManager::mInstance.GetActiveProfile() == nullptr) return false;
    // The screen is declared before the window and so outlives it, as the window keeps a pointer
    // to it.
    VLMenuScreen screen(0, kBackground, 0, ui);
    VLMenuSounds window(&screen);
    window.Create();
    window.Show(true, true);
    return window.HasOptionsChanged();
}
