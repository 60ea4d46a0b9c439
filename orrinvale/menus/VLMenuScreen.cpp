/*
 * Builds and dismantles a menu screen around the global input state, and keeps its layer stack,
 * timers and font cache. Both constructors make the background first and then share Initialize,
 * which saves the two input modes the destructor gives back; overlapping screens therefore have to
 * end in the reverse order of their making. DisplayWindow registers a window and, for a modal one,
 * stays in RefreshLoop until CloseWindow or EmergencyExit shrinks the stack. The layers and the
 * UI's own window list change together, so a window taken from one must leave the other.
 */
#include "orrinvale/menus/VLMenuScreen.h"

#include <algorithm>
#include <cstring>

#include "orrinvale/engine/VLGameInputTranslator.h"
#include "orrinvale/mapview/VLFontManager.h"
#include "orrinvale/menus/VLMenuWindow.h"
#include "zozorev/core/KXClock.h"
#include "zozorev/geometry/KXGeoVector2D.h"
#include "zozorev/input/KXThreadedInput.h"
#include "zozorev/render/KXDrawManager.h"
#include "zozorev/render/text/KXFont.h"
#include "zozorev/ui/KXUIMouse.h"

// Members initialise in the order of their declaration, so the screen is copied into the
// background before mui exists and is attached to the display.
VLMenuScreen::VLMenuScreen(uint32_t display, uint32_t source, bool bTint, bool bRedraw, KXUI* previous)
    : mpPreviousUI(previous),
      mulBackground(CreateBkgndColorized(source, bTint, bRedraw)),
      mpThreadedInput(KXThreadedInput::mpInstance),
      mrenderContext(display) {
    Initialize(display);
}

VLMenuScreen::VLMenuScreen(uint32_t display, int32_t picture, uint16_t colour, KXUI* previous)
    : mpPreviousUI(previous),
      mulBackground(CreateBkgndTextured(picture, colour)),
      mpThreadedInput(KXThreadedInput::mpInstance),
      mrenderContext(display) {
    Initialize(display);
}

void VLMenuScreen::Initialize(uint32_t display) {
    mvecOpenScreens.push_back(this);
    mmouse = KXInputMouseState();
    std::memset(mkeyboard.keys, 0, sizeof mkeyboard.keys);
    mui.AttachToDisplay(display);
    mui.mulBackgroundSurface = mulBackground;
    // Primes the UI's keyboard and mouse; nothing is dispatched.
    mui.InputLoop(mmouse, mkeyboard, true);
    KXThreadedInput::CleanUpInputs();
    if (mpThreadedInput != nullptr) mpThreadedInput->ClearBackgroundStack();
    if (mui.mpMouse != nullptr) mui.mpMouse->mpointPosition = KXThreadedInput::mpointPosition;
    // Both modes are read before the setters below overwrite them; the destructor puts these
    // values back.
    mbSavedInstantRefresh = KXThreadedInput::IsInstantRefreshMode();
    mbSavedMouseEnabled = KXThreadedInput::mbMouseEnabled;
    KXThreadedInput::SetInstantRefreshMode(false);
    KXThreadedInput::SetMouseEnabled(true);
    VLFontManager* fonts = VLFontManager::GetInstance();
    // The tooltip fonts come straight from the font manager and not through GetFont: the
    // unique_ptrs own them, and an entry in mmapFonts would have RemoveAllFonts delete them a
    // second time.
    mpTooltipShadowFont.reset(fonts->GetFont("Background"));
    mpTooltipFont.reset(fonts->GetFont("Tooltips"));
    mui.SetFontForTooltip(mpTooltipFont.get(), mpTooltipShadowFont.get());
    mui.mulTooltipDelay = kTooltipDelay;
}

VLMenuScreen::~VLMenuScreen() {
    mvecOpenScreens.erase(std::find(mvecOpenScreens.begin(), mvecOpenScreens.end(), this));
    if (KXDrawManager::mpDrawManager != nullptr) KXDrawManager::mpDrawManager->DeleteSurface(mulBackground);
    // mui is destroyed only after this body, so it must not keep the handle of the surface just
    // deleted.
    mui.mulBackgroundSurface = 0;
    // The fonts are detached while mrenderContext, to which GetFont bound them, still exists.
    RemoveAllFonts();
    KXThreadedInput::SetInstantRefreshMode(mbSavedInstantRefresh);
    KXThreadedInput::SetMouseEnabled(mbSavedMouseEnabled);
    if (mpPreviousUI != nullptr) {
        KXThreadedInput::CleanUpInputs();
        PlaceMouseAtCursor(*mpPreviousUI);
    }
}

void VLMenuScreen::PlaceMouseAtCursor(KXUI& ui) const {
    if (ui.mpMouse == nullptr) return;
    ui.mpMouse->mpointPosition = KXThreadedInput::mpointPosition;
    ui.mpMouse->mvectorHotSpot = KXThreadedInput::GetHotSpot();
}

// ---- Windows and layers ------------------------------------------------------------------------

bool VLMenuScreen::RegisterWindow(VLMenuWindow* window, bool bModal) {
    if (bModal) {
        // Disabling one layer is enough: those further down were disabled when the layer above
        // them opened.
        if (!mdequeLayers.empty())
            for (VLMenuWindow* below : mdequeLayers.back()) DisableWindow(below);
        mdequeLayers.push_back({window});
    } else {
        // Leaving before AddWindow keeps the UI from holding a window that no layer lists and
        // CloseWindow could not find.
        if (mdequeLayers.empty()) return false;
        std::vector<VLMenuWindow*>& top = mdequeLayers.back();
        if (std::find(top.begin(), top.end(), window) == top.end()) top.push_back(window);
    }
    return mui.AddWindow(window);
}

void VLMenuScreen::DisplayWindow(VLMenuWindow* window, bool bModal, bool bCentre) {
    // Handlers still unwinding after an emergency exit may try to show another modal window; a new
    // loop here would hold up their return.
    if (bModal && mbEmergencyEnded) return;
    RegisterWindow(window, bModal);
    if (bCentre) CenterWindow(window);
    if (bModal) RefreshLoop();
}

void VLMenuScreen::PopLayersDownTo(size_t layer) {
    while (mdequeLayers.size() > layer) {
        for (VLMenuWindow* window : mdequeLayers.back()) mui.RemoveWindow(window);
        mdequeLayers.pop_back();
    }
}

void VLMenuScreen::CloseWindow(VLMenuWindow* window) {
    // The decrement inside the test makes the body see size - 1 down to 0, and an empty stack runs
    // it not at all, although size_t cannot go below zero.
    for (size_t layer = mdequeLayers.size(); layer-- > 0;) {
        std::vector<VLMenuWindow*>& windows = mdequeLayers[layer];
        const auto found = std::find(windows.begin(), windows.end(), window);
        if (found == windows.end()) continue;
        if (found != windows.begin()) {
            mui.RemoveWindow(window);
            windows.erase(found);
            return;
        }
        // With three layers, closing the head of layer 1 removes layers 2 and 1 and enables the
        // windows of layer 0. The call destroys the vector behind `windows` and `found`, so
        // neither may be used after it.
        PopLayersDownTo(layer);
        if (!mdequeLayers.empty())
            for (VLMenuWindow* below : mdequeLayers.back()) EnableWindow(below);
        return;
    }
}

void VLMenuScreen::EnableWindow(VLMenuWindow* window) {
    window->SetEnable(true);
    window->mbInput = true;
}

void VLMenuScreen::DisableWindow(VLMenuWindow* window) {
    window->SetEnable(false);
    window->mbInput = false;
}

bool VLMenuScreen::IsWindowDisplayed(VLMenuWindow* window) const {
    for (int32_t i = 0; i < mui.GetWindowCount(); ++i)
        if (mui.GetWindow(i) == window) return true;
    return false;
}

bool VLMenuScreen::IsWindowInLayers(const VLMenuWindow* window) const {
    return std::any_of(mdequeLayers.begin(), mdequeLayers.end(), [window](const std::vector<VLMenuWindow*>& layer) {
        return std::find(layer.begin(), layer.end(), window) != layer.end();
    });
}

void VLMenuScreen::CenterWindow(VLMenuWindow* window) {
    const KXDrawManager* manager = KXDrawManager::mpDrawManager;
    if (manager == nullptr) return;
    const KXGeoBoundingBox2D box = window->GetPosition();
    const float width = box.GetBottomRight().x - box.GetTopLeft().x;
    const float height = box.GetBottomRight().y - box.GetTopLeft().y;
    // A 496 x 463 window on an 800 x 600 screen gets its corner at (400 - 248, 300 - 231.5) =
    // (152, 68.5). The box is then shifted by the way from its old corner to this one, which keeps
    // its size.
    const KXGeoPoint2D corner(static_cast<float>(manager->GetScreenWidth() / 2) - width * 0.5f,
                              static_cast<float>(manager->GetScreenHeight() / 2) - height * 0.5f);
    window->SetPosition(box + KXGeoVector2D(box.GetTopLeft(), corner));
}

void VLMenuScreen::EmergencyExit() {
    // Unlike CloseWindow this enables no window again, since no layer is left to take input.
    PopLayersDownTo(0);
    mbEmergencyEnded = true;
}

// ---- Key translator, timers and fonts ----------------------------------------------------------

void VLMenuScreen::EnableGameInputTranslator(uint32_t mask) {
    mpTranslator = VLGameInputTranslator::mpInstance;
    mulTranslatorMask = mask;
}

uint32_t VLMenuScreen::CreateTimer(uint32_t period) {
    mvecTimers.push_back({mulNextTimerId, period, KXClock::GetTicks()});
    return mulNextTimerId++;
}

void VLMenuScreen::DeleteTimer(uint32_t id) {
    const auto found =
        std::find_if(mvecTimers.begin(), mvecTimers.end(), [id](const Timer& timer) { return timer.mulId == id; });
    if (found != mvecTimers.end()) mvecTimers.erase(found);
}

bool VLMenuScreen::IsTimerEvent(const KXUIEvent* event, uint32_t id) {
    // Timer 0 has a null widget field, so the identifier alone would also match other events
    // without a widget; the message code tells them apart.
    return event != nullptr && event->mMsg == KXUIMsgTimer &&
           event->mpWidget == reinterpret_cast<void*>(static_cast<uintptr_t>(id));
}

KXFont* VLMenuScreen::GetFont(const std::string& name) {
    const auto cached = mmapFonts.find(name);
    if (cached != mmapFonts.end()) return cached->second;
    KXFont* font = VLFontManager::GetInstance()->GetFont(name);
    if (font == nullptr) return nullptr;
    font->AttachToRenderContext(&mrenderContext, 0);
    // From here the cache owns the font: callers must not delete it, and their pointer is dead
    // after RemoveAllFonts.
    mmapFonts.emplace(name, font);
    return font;
}

void VLMenuScreen::RemoveAllFonts() {
    // The map holds raw pointers, so clearing it alone would leak the fonts.
    for (auto& [name, font] : mmapFonts) {
        font->DetachFromRenderContext();
        delete font;
    }
    mmapFonts.clear();
}
