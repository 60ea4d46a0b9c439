/*
 * Turns one window's keyboard input into widget events and splices them into the chain its mouse
 * pass produced. ProcessInput is the entry point: it first lets a moved mouse drop the group
 * focus, then tries navigation, and tries the shortcuts only if navigation gave no event. Two
 * indices carry the state from pass to pass, mulGroupable into mvecGroup and mulFocusable into
 * mvecFocusables, with kNone when nothing holds the keyboard. Release and Unfocus act on the
 * widget alone and leave mulGroupable to their callers, while Focus sets it.
 */
#include "orrinvale/menus/VLFocusManager.h"

#include <algorithm>

#include "orrinvale/menus/VLWidgetFocusable.h"
#include "orrinvale/menus/VLWidgetGroupable.h"
#include "zozorev/ui/KXUI.h"
#include "zozorev/ui/KXUIEvent.h"
#include "zozorev/ui/KXUIInput.h"
#include "zozorev/ui/KXUIKeyboard.h"
#include "zozorev/ui/KXWidget.h"

// The last mouse position starts at (-1, -1), which differs from any non-negative position, so the
// first reporting widget already counts as a mouse move.
VLFocusManager::VLFocusManager(GroupOrientation orientation) : mpointLastMouse(-1.0f, -1.0f) {
    const bool bVertical = orientation == Vertical;
    mGroupBack = bVertical ? kUp : kLeft;
    mGroupForward = bVertical ? kDown : kRight;
    mPreviousFocusable = bVertical ? kLeft : kUp;
    mNextFocusable = bVertical ? kRight : kDown;
}

// Registration order is the order in which the arrows walk the group. The pointer is kept raw and
// there is no removal, so the widget must live as long as the manager is used.
void VLFocusManager::AddGroupable(VLWidgetGroupable* widget, bool bNavigable) {
    mvecGroup.push_back({widget, bNavigable});
}

void VLFocusManager::AddFocusable(VLWidgetFocusable* widget) {
    mvecFocusables.push_back(widget);
    widget->mpFocusManager = this;
}

// The widget should be in the group as well, navigable or not: FocusGroupable makes only group
// entries current, and the release of the key activates only the current entry.
void VLFocusManager::AddShortcut(VLWidgetGroupable* widget, uint16_t key) { mmapShortcuts[key] = widget; }

void VLFocusManager::AddWidgetToIgnore(const KXWidget* widget) { mvecIgnored.push_back(widget); }

bool VLFocusManager::HasFocusableWidget(const VLWidgetFocusable* widget) const {
    return std::find(mvecFocusables.begin(), mvecFocusables.end(), widget) != mvecFocusables.end();
}

bool VLFocusManager::HasGroupableWidget(const VLWidgetGroupable* widget) const {
    return std::any_of(mvecGroup.begin(), mvecGroup.end(),
                       [widget](const Groupable& entry) { return entry.mpWidget == widget; });
}

bool VLFocusManager::HasNonSleepingGroupableWidget() const {
    return std::any_of(mvecGroup.begin(), mvecGroup.end(),
                       [](const Groupable& entry) { return !entry.mpWidget->IsSleeping(); });
}

bool VLFocusManager::IsWidgetToIgnore(const KXWidget* widget) const {
    return std::find(mvecIgnored.begin(), mvecIgnored.end(), widget) != mvecIgnored.end();
}

size_t VLFocusManager::FindWidget(const KXWidget* widget) const {
    for (size_t entry = 0; entry < mvecGroup.size(); ++entry)
        if (mvecGroup[entry].mpWidget->GetWidget() == widget) return entry;
    return kNone;
}

// The check against the second head prevents a loop: with A, B, C as the first chain and B as the
// second, appending would make C point back to B. A null second chain leaves the first as it was.
KXUIEvent* VLFocusManager::LinkEvents(KXUIEvent* first, KXUIEvent* second) const {
    if (first == nullptr) return second;
    KXUIEvent* last = first;
    for (;;) {
        if (last == second) return first;
        if (last->mpNext == nullptr) break;
        last = last->mpNext;
    }
    last->mpNext = second;
    return first;
}

// On a match the previous pointer stays where it is, so neighbouring matches all go: in A, X, X, B
// the link of A moves to the second X and then to B. Dropped records keep their own link, which
// the loop still needs to step on.
KXUIEvent* VLFocusManager::RemoveEvents(KXUIEvent* events, const void* widget) {
    KXUIEvent* head = events;
    KXUIEvent* previous = nullptr;
    for (KXUIEvent* event = events; event != nullptr; event = event->mpNext) {
        if (event->mpWidget != widget) {
            previous = event;
        } else if (previous == nullptr) {
            head = event->mpNext;
        } else {
            previous->mpNext = event->mpNext;
        }
    }
    return head;
}

// While a widget or window holds the UI exclusively the chain passes through untouched and no key
// is read. The UI pointer is set only for the length of the pass, so widgets called from here can
// reach it through GetUI.
KXUIEvent* VLFocusManager::ProcessInput(KXUIEvent* events, const KXUIInput& input, KXUI* ui) {
    if (ui == nullptr || ui->mpExclusiveWidget != nullptr || ui->mpExclusiveWindow != nullptr) return events;
    mpUI = ui;

    // The mouse takes the focus back once it moves and some widget reports.
    for (const KXUIEvent* event = events; event != nullptr; event = event->mpNext) {
        if (event->mMsg == KXUIMsgWindow || IsWidgetToIgnore(static_cast<const KXWidget*>(event->mpWidget))) continue;
        // The position is compared and stored only when a widget that counts reports, so a move
        // over empty ground is noticed at the next such report. One such event settles the matter,
        // hence the break.
        if (input.mpointPosition != mpointLastMouse) {
            ResetFocusedGroupableWidget();
            mpointLastMouse = input.mpointPosition;
        }
        break;
    }

    if (input.mpKeyboard != nullptr && input.mpKeyboard->HasChanged()) {
        KXUIEvent* navigation = ProcessInputForNavigation(input);
        if (navigation != nullptr) {
            // The mouse events of the widget that heads the navigation chain are taken out first,
            // so the window does not handle both the mouse's and the keyboard's reports for it in
            // one pass.
            events = LinkEvents(RemoveEvents(events, navigation->mpWidget), navigation);
        } else {
            events = LinkEvents(events, ProcessInputForShortcuts(input));
        }
    }
    mpUI = nullptr;
    return events;
}

// Keys are scanned by rising code and the first match wins: with Return (13) and Down (274) both
// freshly held, the answer is kReturnPressed. A held arrow counts while its repeat value is 0 or
// 2, Return only at 0, so holding Return does not press again.
VLFocusManager::NavigationCode VLFocusManager::GetKey(const KXUIInput& input) const {
    const KXUIKeyboard* keyboard = input.mpKeyboard;
    if (keyboard == nullptr) return kNoKey;
    for (uint16_t key = 0; key < KXUIKeyboard::kKeyCount; ++key) {
        const uint32_t state = keyboard->GetStateOfKey(key);
        if (state == KXUIKeyboard::kHeld) {
            const uint32_t repeat = keyboard->mulRepeat[key];
            if (repeat != 0 && repeat != 2) continue;
            switch (key) {
                case kKeyUp: return kUp;
                case kKeyDown: return kDown;
                case kKeyRight: return kRight;
                case kKeyLeft: return kLeft;
                case kKeyReturn:
                    if (repeat == 0) return kReturnPressed;
                    break;
                default: break;
            }
        } else if (state == KXUIKeyboard::kUp && keyboard->HasKeyChanged(key) && key == kKeyReturn) {
            return kReturnReleased;
        }
    }
    return kNoKey;
}

KXUIEvent* VLFocusManager::ProcessInputForNavigation(const KXUIInput& input) {
    if (!mbNavigationEnabled || mvecGroup.empty()) return nullptr;
    const NavigationCode code = GetKey(input);
    if (code == kNoKey) return nullptr;
    if (code == mGroupForward || code == mGroupBack) {
        // While a focusable is active the group arrows belong to it, so the group focus must not
        // move.
        if (mulFocusable != kNone) return nullptr;
        SynchronizeGroupableWithMouse(input.mpointPosition);
        return code == mGroupForward ? MoveGroupFocusDown() : MoveGroupFocusUp();
    }
    if (code == mPreviousFocusable) return MoveFocusableFocusPrevious();
    if (code == mNextFocusable) return MoveFocusableFocusNext();
    // Return without a focused button gives null here, which lets ProcessInput go on to a shortcut
    // bound to Return.
    if (mulGroupable == kNone) return nullptr;
    VLWidgetGroupable* widget = mvecGroup[mulGroupable].mpWidget;
    if (code == kReturnReleased) {
        // The button is let go before it is activated, so its unfocus and unselect events come
        // ahead of the activation in the chain.
        KXUIEvent* events = Release(widget);
        events = LinkEvents(events, widget->Activate());
        mulGroupable = kNone;
        return events;
    }
    return code == kReturnPressed ? widget->SetGroupSelected(true) : nullptr;
}

// A press is taken only when neither a button nor a focusable has the keyboard, and the first
// bound key ends the pass. The press only focuses and selects the button; the activation waits for
// the release of the same key.
KXUIEvent* VLFocusManager::ProcessInputForShortcuts(const KXUIInput& input) {
    const KXUIKeyboard* keyboard = input.mpKeyboard;
    if (!mbShortcutsEnabled || keyboard == nullptr) return nullptr;
    KXUIEvent* events = nullptr;
    for (uint16_t key = 0; key < KXUIKeyboard::kKeyCount; ++key) {
        const uint32_t state = keyboard->GetStateOfKey(key);
        if (state == KXUIKeyboard::kHeld) {
            if (keyboard->mulRepeat[key] != 0 || mulGroupable != kNone || mulFocusable != kNone) continue;
            const auto bound = mmapShortcuts.find(key);
            if (bound == mmapShortcuts.end()) continue;
            mvecHeldShortcuts.push_back(key);
            events = LinkEvents(events, FocusGroupable(bound->second));
            return LinkEvents(events, bound->second->SetGroupSelected(true));
        }
        if (state != KXUIKeyboard::kUp || !keyboard->HasKeyChanged(key)) continue;
        // Only a key whose press was recorded here can activate. ResetFocusedGroupableWidget
        // empties the list, so a mouse move that takes the focus between press and release cancels
        // the shortcut.
        const auto held = std::find(mvecHeldShortcuts.begin(), mvecHeldShortcuts.end(), key);
        if (held == mvecHeldShortcuts.end()) continue;
        mvecHeldShortcuts.erase(held);
        const auto bound = mmapShortcuts.find(key);
        if (bound == mmapShortcuts.end() || mulGroupable == kNone || mvecGroup[mulGroupable].mpWidget != bound->second)
            continue;
        VLWidgetGroupable* widget = bound->second;
        events = LinkEvents(events, Release(widget));
        events = LinkEvents(events, widget->Activate());
        mulGroupable = kNone;
    }
    return events;
}

// The enabled flag is read at each move, so a button may be switched on or off after it was
// registered.
bool VLFocusManager::Qualifies(size_t entry) const {
    return mvecGroup[entry].mbNavigable && mvecGroup[entry].mpWidget->GetWidget()->mbEnabled;
}

KXUIEvent* VLFocusManager::Unfocus(VLWidgetGroupable* widget) {
    widget->HideFocus(true);
    return Release(widget);
}

KXUIEvent* VLFocusManager::Release(VLWidgetGroupable* widget) {
    KXUIEvent* events = widget->SetGroupFocused(false);
    return LinkEvents(events, widget->SetGroupSelected(false));
}

// The entry that had the focus must be released beforehand, since its index is overwritten here.
KXUIEvent* VLFocusManager::Focus(size_t entry) {
    mulGroupable = entry;
    VLWidgetGroupable* widget = mvecGroup[entry].mpWidget;
    widget->HideFocus(false);
    return widget->SetGroupFocused(true);
}

// The search starts behind the current entry and wraps: with 4 entries and the focus on 3, start
// is 4 and the first one tried is 4 % 4 = 0. The current entry is tried last, so a lone qualifying
// button gets its focus back.
KXUIEvent* VLFocusManager::MoveGroupFocusDown() {
    KXUIEvent* events = nullptr;
    size_t start = 0;
    if (mulGroupable != kNone) {
        events = Unfocus(mvecGroup[mulGroupable].mpWidget);
        start = mulGroupable + 1;
    }
    const size_t count = mvecGroup.size();
    for (size_t tried = 0; tried < count; ++tried) {
        const size_t entry = (start + tried) % count;
        if (Qualifies(entry)) return LinkEvents(events, Focus(entry));
    }
    return events;
}

// The group must not be empty, or count - 1 would wrap; ProcessInputForNavigation checks that.
// From entry 0 the search starts at the last one.
KXUIEvent* VLFocusManager::MoveGroupFocusUp() {
    KXUIEvent* events = nullptr;
    const size_t count = mvecGroup.size();
    size_t start = count - 1;
    if (mulGroupable != kNone) {
        events = Unfocus(mvecGroup[mulGroupable].mpWidget);
        if (mulGroupable != 0) start = mulGroupable - 1;
    }
    for (size_t tried = 0; tried < count; ++tried) {
        // Adding count keeps the unsigned subtraction from going below zero: start 1, count 4 and
        // tried 2 give (1 + 4 - 2) % 4 = 3.
        const size_t entry = (start + count - tried) % count;
        if (Qualifies(entry)) return LinkEvents(events, Focus(entry));
    }
    return events;
}

// Stepping past the last focusable hands the keyboard back to the group: with two of them, index 1
// becomes 2, equals the size and turns into kNone. With none active there is nothing to step from.
KXUIEvent* VLFocusManager::MoveFocusableFocusNext() {
    if (mvecFocusables.empty() || mulFocusable == kNone) return nullptr;
    KXUIEvent* events = mvecFocusables[mulFocusable]->SetFocusableActive(false);
    if (++mulFocusable == mvecFocusables.size()) {
        mulFocusable = kNone;
        return events;
    }
    return LinkEvents(events, mvecFocusables[mulFocusable]->SetFocusableActive(true));
}

// This is the way in from the group: with two focusables the first step activates index 1, the
// next index 0, and there it stops.
KXUIEvent* VLFocusManager::MoveFocusableFocusPrevious() {
    if (mvecFocusables.empty() || mulFocusable == 0) return nullptr;
    KXUIEvent* events = nullptr;
    if (mulFocusable != kNone) {
        events = mvecFocusables[mulFocusable]->SetFocusableActive(false);
        --mulFocusable;
    } else {
        // The group gives up its focus first, so that a button and a focusable never hold the
        // keyboard together after this step.
        events = ResetFocusedGroupableWidget();
        mulFocusable = mvecFocusables.size() - 1;
    }
    return LinkEvents(events, mvecFocusables[mulFocusable]->SetFocusableActive(true));
}

KXUIEvent* VLFocusManager::FocusGroupable(VLWidgetGroupable* widget) {
    KXUIEvent* events = mulGroupable != kNone ? Unfocus(mvecGroup[mulGroupable].mpWidget) : nullptr;
    for (size_t entry = 0; entry < mvecGroup.size(); ++entry)
        if (mvecGroup[entry].mpWidget == widget) return LinkEvents(events, Focus(entry));
    return events;
}

// Entries that are not navigable count too, since the result is only a starting point: with the
// mouse over entry 2, Down focuses 2 here and MoveGroupFocusDown then goes on to 3 if it
// qualifies.
KXUIEvent* VLFocusManager::SynchronizeGroupableWithMouse(const KXGeoPoint2D& point) {
    if (mulGroupable != kNone) return nullptr;
    for (const Groupable& entry : mvecGroup) {
        if (!entry.mpWidget->IsMouseInside(point)) continue;
        ResetFocusedGroupableWidget();
        FocusGroupable(entry.mpWidget);
        break;
    }
    return nullptr;
}

// Unlike Unfocus, this leaves the focus drawings shown, for the group as a whole and not just for
// the entry that had the focus.
KXUIEvent* VLFocusManager::ResetFocusedGroupableWidget() {
    HideGroupableFocus(false);
    KXUIEvent* events = nullptr;
    if (mulGroupable != kNone) {
        events = Release(mvecGroup[mulGroupable].mpWidget);
        mulGroupable = kNone;
    }
    mvecHeldShortcuts.clear();
    return events;
}

KXUIEvent* VLFocusManager::ResetFocusedFocusableWidget() {
    if (mulFocusable == kNone) return nullptr;
    KXUIEvent* events = mvecFocusables[mulFocusable]->SetFocusableActive(false);
    mulFocusable = kNone;
    return events;
}

KXUIEvent* VLFocusManager::ResetFocusedWidgets() {
    KXUIEvent* events = ResetFocusedFocusableWidget();
    return LinkEvents(events, ResetFocusedGroupableWidget());
}

void VLFocusManager::HideGroupableFocus(bool bHide) {
    for (const Groupable& entry : mvecGroup) entry.mpWidget->HideFocus(bHide);
}
