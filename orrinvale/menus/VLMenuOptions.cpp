/*
 * Runs the options hub and carries a change made in one of its windows to the screen, the engine
 * and the caller. Two flags with different lifetimes do this. mbOptionsChanged belongs to one hub
 * and is gathered by Display before that hub is destroyed. The static bReDisplay outlives the hub
 * and tells Display to build another one. The handlers return false even when they have acted, and
 * closing goes through Close, not through their result.
 */
#include "orrinvale/menus/VLMenuOptions.h"

#include <cwchar>
#include <vector>

#include "orrinvale/campaign/VLPlayerProfileManager.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/menus/VLMenuGraphics.h"
#include "orrinvale/menus/VLMenuScreen.h"
#include "orrinvale/menus/VLMenuShortcuts.h"
#include "orrinvale/menus/VLMenuSounds.h"
#include "orrinvale/menus/VLMenusCommon.h"
#include "orrinvale/sound/VLSoundInterface.h"
#include "zozorev/core/KXFloatToInt.h"
#include "zozorev/core/KXHardware.h"
#include "zozorev/core/Toolbox.h"
#include "zozorev/input/KXThreadedInput.h"
#include "zozorev/render/KXDrawManager.h"

namespace {

constexpr uint32_t kOptionsTitle = 27, kGraphicsText = 18, kSoundsText = 19, kShortcutsText = 20, kBackText = 17;
constexpr uint32_t kProcessorText = 38, kMemoryText = 39, kMemoryUnitText = 40, kSpeedUnitText = 41;

}  // namespace

VLMenuOptions::VLMenuOptions(VLMenuScreen* screen) : VLMenuWindowFocus(nullptr, screen, VLFocusManager::Vertical, false) {}

VLMenuOptions::~VLMenuOptions() {
    DeleteWidget(&mTitle);
    DeleteWidget(&mHardware);
    DeleteWidget(&mGraphics);
    DeleteWidget(&mSounds);
    DeleteWidget(&mShortcuts);
    DeleteWidget(&mBack);
}

bool VLMenuOptions::Create() {
    if (!VLMenuWindow::Create(std::wstring(), KXGeoBoundingBox2D(0, 0, 640, 480), 0)) return false;
    KXFont* title = GetFont("MissionTitle");
    KXFont* text = GetFont("Default");

    const struct {
        VLWidgetMenuButton* mpButton;
        // The order of this table is the order of creation, of the column on screen and of the
        // focus groups. A button added here gets all three, but still needs its branch in
        // RouteEvent and its DeleteWidget in the destructor.
        uint32_t mulText;
    } buttons[] = {{&mGraphics, kGraphicsText}, {&mSounds, kSoundsText}, {&mShortcuts, kShortcutsText}, {&mBack, kBackText}};
    std::vector<KXWidget*> column;
    for (const auto& button : buttons) {
        button.mpButton->Create(mpMenuScreen, Toolbox::GetMenuText(button.mulText), kTextButton);
        AddWidget(button.mpButton);
        column.push_back(button.mpButton);
    }
    for (const auto& button : buttons) mFocusManager.AddGroupable(button.mpButton, true);
    mFocusManager.AddShortcut(&mBack, VLFocusManager::kKeyEscape);
    AlignBottomRight(column, 2);

    AddLabel(mTitle, Toolbox::GetMenuText(kOptionsTitle), KXGeoBoundingBox2D(0, kTitleTop, 500, 480), title);
    AddLabel(mHardware, GetHardwareDescription(), KXGeoBoundingBox2D(0, 100, 500, 480), text);
    return true;
}

std::wstring VLMenuOptions::GetHardwareDescription() { return GetHardwareDescription(KXHardware()); }

std::wstring VLMenuOptions::GetHardwareDescription(const KXHardware& hardware) {
    // A figure the system does not tell is left out, never shown as 0 or guessed: the speed
    // after the processor's name, the memory's line.
    std::vector<wchar_t> buffer(kDescriptionSize, L'\0');
    // The platform's formatter: "%s" takes the narrow processor name, "%ls" the wide texts.
    int written = hardware.musSpeed != 0
                      ? std::swprintf(buffer.data(), buffer.size(), L"%ls : %s, %i %ls",
                                      Toolbox::GetMenuText(kProcessorText).c_str(), hardware.mstrDescription.c_str(),
                                      static_cast<int>(hardware.musSpeed), Toolbox::GetMenuText(kSpeedUnitText).c_str())
                      : std::swprintf(buffer.data(), buffer.size(), L"%ls : %s",
                                      Toolbox::GetMenuText(kProcessorText).c_str(), hardware.mstrDescription.c_str());
    // A failed first line must skip this step, since a negative count turned into size_t would
    // point far outside the buffer.
    if (written >= 0 && hardware.mulPhysicalMemory != 0) {
        const size_t used = static_cast<size_t>(written);
        // Writing starts on the first line's terminator, which joins the two lines. After 30
        // characters the memory line begins at index 30 and has 2018 of the 2048 places left.
        written = std::swprintf(buffer.data() + used, buffer.size() - used, L"\n%ls : %u %ls",
                                Toolbox::GetMenuText(kMemoryText).c_str(), static_cast<unsigned>(hardware.mulPhysicalMemory),
                                Toolbox::GetMenuText(kMemoryUnitText).c_str());
    }
    // A description too long for the buffer keeps what was written.
    if (written < 0) buffer.back() = L'\0';
    // The string is built up to the first terminator, so the unused rest of the buffer is not part
    // of it.
    return buffer.data();
}

uint32_t VLMenuOptions::HandleEvent(KXUIEvent* event) {
    RouteEvent(event);
    return 0;
}

bool VLMenuOptions::RouteEvent(KXUIEvent* event) {
    if (event->mMsg != KXUIMsgSelect) return false;
    KXWidget* widget = static_cast<KXWidget*>(event->mpWidget);
    if (widget == &mBack) return OnBack(event->mMsg, widget, nullptr);
    if (widget == &mGraphics) return OnGraphics(event->mMsg, widget, nullptr);
    if (widget == &mShortcuts) return OnShortcuts(event->mMsg, widget, nullptr);
    if (widget == &mSounds) return OnSounds(event->mMsg, widget, nullptr);
    return false;
}

bool VLMenuOptions::OnGraphics(KXUIMsg, KXWidget*, void*) {
    // Taken as a copy before the graphics window opens, because that window may change the
    // resolution this is compared with.
    const KXGeoPoint2D before = ActiveResolution();
    if (VLMenuGraphics::Display(&mpMenuScreen->GetUI())) {
        const KXGeoPoint2D after = ActiveResolution();
        // Going from 800 x 600 to 1024 x 768 enters this block, and the hub closes to be rebuilt.
        // Any other accepted graphics change skips it: the hub stays open and only
        // mbOptionsChanged is set.
        if (after != before) {
            const uint16_t width = Whole16(after.x), height = Whole16(after.y);
            if (KXDrawManager::mpDrawManager != nullptr) KXDrawManager::mpDrawManager->SwitchScreen(width, height, 16);
            // The mouse's clipping box has to follow the new mode, or it would keep the bounds of
            // the old screen size.
            KXThreadedInput::SetTheClippingBox(KXGeoBoundingBox2D(0, 0, width, height));
            if (VLEngine::mpEngine != nullptr) VLEngine::mpEngine->Resize();
            bReDisplay = true;
            Close();
        }
        mbOptionsChanged = true;
    }
    mpMenuScreen->Restore();
    return false;
}

bool VLMenuOptions::OnSounds(KXUIMsg, KXWidget*, void*) {
    if (VLMenuSounds::Display(&mpMenuScreen->GetUI())) {
        // Set whether or not a sound engine exists, so the caller learns of the change even when
        // there is nothing to apply it to.
        mbOptionsChanged = true;
        if (VLSoundInterface::mpInstance != nullptr) VLSoundInterface::mpInstance->ApplySoundSettings();
    }
    mpMenuScreen->Restore();
    return false;
}

bool VLMenuOptions::OnShortcuts(KXUIMsg, KXWidget*, void*) {
    // Nothing is recorded here, so a visit to the shortcuts alone leaves the answer of Display at
    // false.
    VLMenuShortcuts::Display(&mpMenuScreen->GetUI());
    mpMenuScreen->Restore();
    return false;
}

bool VLMenuOptions::OnBack(KXUIMsg, KXWidget*, void*) {
    Close();
    return false;
}

// Each round builds a fresh screen and hub. If the first visit changes the resolution and the
// second ends with Back, the first round sets bChanged and loops, and the second returns true
// although its own hub saw no change.
bool VLMenuOptions::Display(KXUI* ui) {
    bool bChanged = false;
    for (;;) {
        {
            VLMenuScreen screen(0, kBackground, 0, ui);
            VLMenuOptions hub(&screen);
            hub.Create();
            hub.Show(true, true);
            // Read inside the block, while the hub still exists. The "or" keeps a change from an
            // earlier round.
            bChanged = bChanged || hub.HaveOptionsChanged();
        }
        if (!bReDisplay) return bChanged;
        // Must be cleared before the next round, otherwise Back could not end the loop.
        bReDisplay = false;
    }
}
