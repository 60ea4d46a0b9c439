// The refresh loop of the menu screen and the delivery of its events.
#include "orrinvale/engine/VLGameInputTranslator.h"
#include "orrinvale/game/VLGameInterface.h"
#include "orrinvale/menus/VLMenuScreen.h"
#include "orrinvale/menus/VLMenuWindow.h"
#include "zozorev/core/KXClock.h"
#include "zozorev/core/Toolbox.h"
#include "zozorev/input/ApplicationState.h"
#include "zozorev/input/KXThreadedInput.h"
#include "zozorev/render/KXDrawManager.h"

namespace {

// The operations of the mission that end its menus at once: restart, leave keeping a "Continue"
// save, load.
bool EndsTheMenus(uint32_t operation) { return operation == 5 || operation == 6 || operation == 7; }

}  // namespace

// PushMouseBackground and PopMouseBackground enclose the flip, so the two calls must stay in this
// order around it. A null manager skips its own step only. The observer runs last and so finds the
// flip done.
void VLMenuScreen::FlipUnderCursor() {
    if (mpThreadedInput != nullptr) mpThreadedInput->PushMouseBackground();
    if (KXDrawManager::mpDrawManager != nullptr) KXDrawManager::mpDrawManager->Flip();
    if (mpThreadedInput != nullptr) mpThreadedInput->PopMouseBackground(false);
    if (mPassObserver) mPassObserver(*this);
}

void VLMenuScreen::Restore() { mui.Restore(&mulFrame); }

void VLMenuScreen::Restore(KXGeoBoundingBox2D& box) { mui.Restore(box); }

// Runs while the number of layers equals the number found on entry. A handler may run a nested
// loop from inside Iterate; this loop then goes on only if the count is back at its old value. The
// first restore and flip come before any input is read.
void VLMenuScreen::RefreshLoop() {
    const size_t layers = mdequeLayers.size();
    KXThreadedInput::SetCursor(kCursor, true);
    Restore();
    FlipUnderCursor();
    bool bRepaint = false;
    while (mdequeLayers.size() == layers) Iterate(layers, bRepaint);
}

// bRepaint belongs to the caller because it must outlive a pass: the background branch sets it and
// returns, and the first pass in the foreground repaints. Input handling stops once a handler
// changes the number of layers, but the rest of the pass still runs.
void VLMenuScreen::Iterate(size_t layers, bool& bRepaint) {
    const uint32_t start = KXClock::GetTicks();
    if (active == 0) {
        // In the background: sleep until the system says something, then repaint everything.
        bRepaint = true;
        Toolbox::WaitAndProcessMessage();
        return;
    }

    // One input pass per queued input, and one at least.
    bool bProcessed = false;
    while (mdequeLayers.size() == layers && (KXThreadedInput::GetNumberOfInputs() != 0 || !bProcessed)) {
        // With an empty queue mmouse and mkeyboard keep the state of the last input, without its
        // motion and wheel.
        if (KXThreadedInput::GetNumberOfInputs() != 0) KXThreadedInput::PopInput(mmouse, mkeyboard);
        if (mpTranslator != nullptr && mpTranslator->TranslateKeyboardInput(mkeyboard, mulTranslatorMask)) {
            bRepaint = true;
            const VLGameInterface* game = VLGameInterface::mpInstance;
            // A missing game gives 0, which is none of the operations that end the menus.
            const uint32_t operation = game != nullptr ? game->GetPendingOperationType() : 0;
            KXThreadedInput::CleanUpInputs();
            PlaceMouseAtCursor(mui);
            if (EndsTheMenus(operation)) EmergencyExit();
        }
        HandleEvents(mui.InputLoop(mmouse, mkeyboard, false));
        bProcessed = true;
        // Motion and wheel count once.
        mmouse.x = mmouse.y = 0;
        mmouse.wheel = 0;
    }

    RefreshTimers();
    if (bRepaint) {
        mui.Restore(nullptr);
        bRepaint = false;
    }
    HandlePreRefresh();
    mui.RefreshLoop(mulFrame++);
    FlipUnderCursor();
    Toolbox::ProcessMessage();

    const uint32_t spent = KXClock::GetTicks() - start;
    // The test keeps the unsigned subtraction from wrapping when a pass took longer than
    // kPassTime.
    if (spent < kPassTime) KXClock::Sleep(kPassTime - spent);
}

void VLMenuScreen::RefreshTimers() {
    const uint32_t now = KXClock::GetTicks();
    mvecTimerEvents.clear();
    for (Timer& timer : mvecTimers) {
        if (now - timer.mulStart < timer.mulPeriod) continue;
        // Counting again from now gives a late timer one event, not one for each period missed:
        // started at 1000 with period 100 and seen at 1350, it fires once and is next due at 1450.
        timer.mulStart = now;
        KXUIEvent event;
        event.Set(KXUIMsgTimer, reinterpret_cast<void*>(static_cast<uintptr_t>(timer.mulId)));
        mvecTimerEvents.push_back(event);
    }
    // Linked only when the vector is complete, since push_back may move the events and leave
    // earlier links dangling.
    for (size_t i = 1; i < mvecTimerEvents.size(); ++i) mvecTimerEvents[i - 1].mpNext = &mvecTimerEvents[i];
    HandleEvents(mvecTimerEvents.empty() ? nullptr : &mvecTimerEvents.front());
}

// Each nested delivery gets a slot of its own, so an inner loop does not overwrite the lists an
// outer one is walking. A deque keeps the returned reference valid when emplace_back adds a deeper
// slot; a vector might not.
VLMenuScreen::Delivery& VLMenuScreen::EnterDelivery() {
    if (mulDeliveryDepth == mdequeDeliveries.size()) mdequeDeliveries.emplace_back();
    return mdequeDeliveries[mulDeliveryDepth++];
}

bool VLMenuScreen::CopyTopLayer(Delivery& delivery) const {
    if (mdequeLayers.empty() || mbEmergencyEnded) return false;
    delivery.mvecWindows.assign(mdequeLayers.back().begin(), mdequeLayers.back().end());
    return true;
}

// Works on copies of the top layer's windows and of the chain, which may be null or closed into a
// ring. Each window gets the whole chain before the next window gets its first event.
void VLMenuScreen::HandleEvents(KXUIEvent* chain) {
    Delivery& delivery = EnterDelivery();
    if (CopyTopLayer(delivery)) {
        // The records are copied too: a handler's nested loop rewrites the widgets' own records.
        delivery.mvecEvents.clear();
        for (const KXUIEvent* event = chain; event != nullptr; event = event->mpNext) {
            delivery.mvecEvents.push_back(*event);
            if (event->mpNext == chain) break;
        }
        const size_t count = delivery.mvecEvents.size();
        // The copied links still point at the original records, so they are set anew to lead
        // through the copies.
        for (size_t i = 0; i < count; ++i) delivery.mvecEvents[i].mpNext = i + 1 < count ? &delivery.mvecEvents[i + 1] : nullptr;
        for (size_t w = 0; w < delivery.mvecWindows.size() && !mbEmergencyEnded; ++w)
            for (size_t e = 0; e < count && !mbEmergencyEnded; ++e) delivery.mvecWindows[w]->HandleEvent(&delivery.mvecEvents[e]);
    }
    LeaveDelivery();
}

void VLMenuScreen::HandlePreRefresh() {
    Delivery& delivery = EnterDelivery();
    if (CopyTopLayer(delivery))
        for (size_t w = 0; w < delivery.mvecWindows.size() && !mbEmergencyEnded; ++w)
            delivery.mvecWindows[w]->HandlePreRefresh();
    LeaveDelivery();
}
