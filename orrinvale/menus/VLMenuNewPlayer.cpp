/*
 * Lays out the form for a new player and holds the answers until the caller has read them. Create
 * builds the widgets, selects the normal level and puts the name field in edit mode. OK and Cancel
 * both close the window and differ only in the value they leave in mulConfirmed. The window must
 * outlive Show, because GetName and GetDifficultyLevel read the widgets themselves and not a saved
 * copy.
 */
#include "orrinvale/menus/VLMenuNewPlayer.h"

#include "orrinvale/menus/VLMenuScreen.h"
#include "zozorev/core/KXCheckpoint.h"
#include "zozorev/core/Toolbox.h"
#include "zozorev/render/text/KXSimpleTextRenderer.h"

namespace {

constexpr uint32_t kTitleText = 30, kPromptText = 61, kEmptyNameText = 62, kHeadingText = 67, kFirstLevelText = 34;

}  // namespace

VLMenuNewPlayer::VLMenuNewPlayer(VLMenuScreen* screen)
    : VLMenuWindowFocus(nullptr, screen, kPicture, VLFocusManager::Horizontal, false) {}

// The widgets are members, so they are still alive while this body hands them to DeleteWidget.
// They are destroyed after it, and the base window after them.
VLMenuNewPlayer::~VLMenuNewPlayer() {
    DeleteWidget(&mTitle);
    DeleteWidget(&mPrompt);
    DeleteWidget(&mHeading);
    DeleteWidget(&mName);
    for (auto& button : mLevels) DeleteWidget(&button);
    for (auto& label : mLevelNames) DeleteWidget(&label);
    DeleteWidget(&mOK);
    DeleteWidget(&mCancel);
}

bool VLMenuNewPlayer::Create() {
    if (!VLMenuWindow::Create(std::wstring(), KXGeoBoundingBox2D(0, 0, 496, 463), 0)) return false;
    KXFont* title = GetFont("MissionTitle");
    KXFont* text = GetFont("PopupScroll");

    AddLabel(mTitle, Toolbox::GetMenuText(kTitleText), KXGeoBoundingBox2D(0, 45, 496, 100), title);
    AddLabel(mPrompt, Toolbox::GetMenuText(kPromptText), KXGeoBoundingBox2D(0, 100, 496, 300), text);
    AddLabel(mHeading, Toolbox::GetMenuText(kHeadingText), KXGeoBoundingBox2D(0, 200, 496, 300), text);

    mName.Create(KXGeoPoint2D(35, 130), mpMenuScreen);
    // The model counts its end among its elements.
    mName.GetInputFieldText().mulCharacterLimit = kNameLimit + 1;
    AddWidget(&mName);

    std::vector<KXWidget*> row;
    for (uint32_t i = 0; i < kLevelCount; ++i) {
        VLWidgetMenuRadioButton& button = mLevels[i];
        button.Create(mpMenuScreen, std::wstring(), KXGeoPoint2D(0, 250), kDifficultyResource);
        // Links the buttons into a ring: 0 to 1, 1 to 2, and 2 back to 0 through the modulo.
        button.SetNextWidget(&mLevels[(i + 1) % kLevelCount]);
        AddWidget(&button);
        mFocusManager.AddGroupable(&button, true);
        row.push_back(&button);
    }
    CenterHorizontally(row, 25);
    // The enumerator serves as an index here, and GetDifficultyLevel casts the index back. The
    // order of the buttons must therefore follow the values of DifficultyLevel.
    mLevels[VLPlayerProfile::Normal].SetSelected(true);

    for (uint32_t i = 0; i < kLevelCount; ++i) {
        KXWidgetLabel<KXUIRendererText>& label = mLevelNames[i];
        // The level names are consecutive menu texts, 34, 35 and 36 for the levels 0 to 2. The
        // label's box gives only its size, as AlignOnFirstWidget then places it by its button.
        AddLabel(label, Toolbox::GetMenuText(kFirstLevelText + i), KXGeoBoundingBox2D(0, 0, 100, 50), text);
        label.GetRenderer().mulLayoutFlags = KXSimpleTextRenderer::kCenter;
        AlignOnFirstWidget({&mLevels[i], &label}, 5);
    }

    mCancel.Create(KXGeoBoundingBox2D(0, 0, 0, 0), kCancelResource);
    mOK.Create(KXGeoBoundingBox2D(0, 370, 0, 370), kOKResource);
    AddWidget(&mCancel);
    AddWidget(&mOK);
    CenterHorizontally({&mOK, &mCancel}, 20);

    mFocusManager.AddFocusable(&mName);
    mFocusManager.AddGroupable(&mOK, false);
    mFocusManager.AddGroupable(&mCancel, false);
    mFocusManager.AddShortcut(&mOK, VLFocusManager::kKeyReturn);
    mFocusManager.AddShortcut(&mOK, VLFocusManager::kKeyKeypadEnter);
    mFocusManager.AddShortcut(&mCancel, VLFocusManager::kKeyEscape);

    mName.SetEditMode(&mpMenuScreen->GetUI());
    KXCheckpoint::Reach(KXCheckpoint::kNewPlayer);
    return true;
}

// Not const, because the text in the edit model is also written back to the field with SetName. An
// empty field stays empty there, and only the returned value is replaced by the menu text.
std::wstring VLMenuNewPlayer::GetName() {
    const std::wstring name = mName.GetInputFieldText().GetText();
    mName.SetName(name);
    return name.empty() ? Toolbox::GetMenuText(kEmptyNameText) : name;
}

VLPlayerProfile::DifficultyLevel VLMenuNewPlayer::GetDifficultyLevel() const {
    for (uint32_t i = 0; i < kLevelCount; ++i)
        if (mLevels[i].IsSelected()) return static_cast<VLPlayerProfile::DifficultyLevel>(i);
    return VLPlayerProfile::Easy;
}

uint32_t VLMenuNewPlayer::HandleEvent(KXUIEvent* event) { return RouteEvent(event) ? 1 : 0; }

bool VLMenuNewPlayer::RouteEvent(KXUIEvent* event) {
    if (event->mMsg != KXUIMsgSelect) return false;
    if (event->mpWidget == static_cast<KXWidget*>(&mOK)) return OnOK(event->mMsg, &mOK, nullptr);
    if (event->mpWidget == static_cast<KXWidget*>(&mCancel)) return OnCancel(event->mMsg, &mCancel, nullptr);
    return false;
}

bool VLMenuNewPlayer::OnOK(KXUIMsg, KXWidget*, void*) {
    // Set before Close, so that IsOK already has its answer when Show returns to the caller.
    mulConfirmed = 1;
    Close();
    return true;
}

bool VLMenuNewPlayer::OnCancel(KXUIMsg, KXWidget*, void*) {
    mulConfirmed = 0;
    Close();
    return true;
}
