// The keyboard of one menu window (VLMenuWindowFocus): the arrow keys move a focus over the
// window's group of buttons (VLWidgetGroupable), Return pressed and released activates the focused
// one, shortcut keys press and activate the buttons bound to them, and the arrows that step
// through the focusables hand the whole keyboard to an input field or a list box
// (VLWidgetFocusable) and take it back. The manager draws nothing: it calls the widgets and
// chains the events they report after the events of the window's mouse pass, so that the window
// handles a keyboard action exactly as the same action of the mouse.
//
// In a vertical window Up and Down move over the group and Left and Right step through the
// focusables; in a horizontal one the other way round. The mouse takes the focus back: once the
// mouse moves and makes some widget report, the arrow focus is gone, and the next arrow starts
// from the button under the mouse.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "zozorev/geometry/KXGeoPoint2D.h"

class KXUI;
class KXWidget;
class VLWidgetFocusable;
class VLWidgetGroupable;
struct KXUIEvent;
struct KXUIInput;

class VLFocusManager {
public:
    // The group is a column (0) or a row (any other value).
    enum GroupOrientation : int32_t { Vertical = 0, Horizontal = 1 };
    // What GetKey reads of the keyboard.
    enum NavigationCode : int32_t {
        kNoKey = 0,
        kLeft = 1,
        kUp = 2,
        kRight = 3,
        kDown = 4,
        kReturnPressed = 5,
        kReturnReleased = 6,
    };
    // The keyboard's key codes (SDL 1.2 key symbols) that the menus use.
    static constexpr uint16_t kKeyReturn = 13;
    static constexpr uint16_t kKeyEscape = 27;
    static constexpr uint16_t kKeyKeypadEnter = 271;
    static constexpr uint16_t kKeyUp = 273;
    static constexpr uint16_t kKeyDown = 274;
    static constexpr uint16_t kKeyRight = 275;
    static constexpr uint16_t kKeyLeft = 276;
    // No entry: the current groupable or focusable when none has the keyboard, and FindWidget's
    // answer for a widget that is not in the group.
    static constexpr size_t kNone = static_cast<size_t>(-1);

    // One entry of the group: only navigable entries are reached by the arrows; the others still
    // take part in shortcuts, in the mouse synchronisation and in hiding the focus.
    struct Groupable {
        VLWidgetGroupable* mpWidget;
        bool mbNavigable;
    };

    explicit VLFocusManager(GroupOrientation orientation);
    VLFocusManager(const VLFocusManager&) = delete;
    VLFocusManager& operator=(const VLFocusManager&) = delete;

    // Registration, by the windows' Create. The manager owns none of the widgets.
    void AddGroupable(VLWidgetGroupable* widget, bool bNavigable);
    // Appends the widget and makes this manager its manager.
    void AddFocusable(VLWidgetFocusable* widget);
    // Binds the key to the widget; a key bound before is bound anew.
    void AddShortcut(VLWidgetGroupable* widget, uint16_t key);
    // A widget whose mouse events do not take the keyboard focus away.
    void AddWidgetToIgnore(const KXWidget* widget);
    void SetNavigationEnable(bool bEnable) { mbNavigationEnabled = bEnable; }
    void SetShortcutsEnable(bool bEnable) { mbShortcutsEnabled = bEnable; }
    bool IsNavigationEnabled() const { return mbNavigationEnabled; }
    bool AreShortcutsEnabled() const { return mbShortcutsEnabled; }

    // The UI of the input pass under way; null outside one.
    KXUI* GetUI() const { return mpUI; }
    bool HasFocusableWidget(const VLWidgetFocusable* widget) const;
    bool HasGroupableWidget(const VLWidgetGroupable* widget) const;
    // Some groupable is not idle under the mouse.
    bool HasNonSleepingGroupableWidget() const;
    bool IsWidgetToIgnore(const KXWidget* widget) const;
    // The first group entry whose widget is that one, or kNone.
    size_t FindWidget(const KXWidget* widget) const;
    size_t GetFocusedGroupable() const { return mulGroupable; }
    size_t GetActiveFocusable() const { return mulFocusable; }
    const std::vector<Groupable>& GetGroup() const { return mvecGroup; }

    // One input pass of the window, after its mouse pass gave `events`: the chain to hand on.
    KXUIEvent* ProcessInput(KXUIEvent* events, const KXUIInput& input, KXUI* ui);
    // Its parts; each answers the events it produced, or null.
    KXUIEvent* ProcessInputForNavigation(const KXUIInput& input);
    KXUIEvent* ProcessInputForShortcuts(const KXUIInput& input);
    // The first navigation code the keyboard gives, keys in increasing order; kNoKey for none.
    NavigationCode GetKey(const KXUIInput& input) const;
    KXUIEvent* MoveGroupFocusDown();
    KXUIEvent* MoveGroupFocusUp();
    KXUIEvent* MoveFocusableFocusNext();
    KXUIEvent* MoveFocusableFocusPrevious();
    // Moves the focus to the widget (found by address; when it is not in the group, the focus is
    // only taken from the widget that had it).
    KXUIEvent* FocusGroupable(VLWidgetGroupable* widget);
    // With no focus, gives it to the first entry under the point; the events are dropped.
    KXUIEvent* SynchronizeGroupableWithMouse(const KXGeoPoint2D& point);

    // No groupable focus (every focus drawing shown again, the held shortcut keys forgotten).
    KXUIEvent* ResetFocusedGroupableWidget();
    KXUIEvent* ResetFocusedFocusableWidget();
    // Both, the focusable first; the window's full repaint calls it.
    KXUIEvent* ResetFocusedWidgets();
    void HideGroupableFocus(bool bHide);

    // The first chain with the second behind it; the second is not attached when the walk meets
    // its head on the way (a record is never linked twice).
    KXUIEvent* LinkEvents(KXUIEvent* first, KXUIEvent* second) const;
    // The chain without the records of the widget; null for an empty chain.
    static KXUIEvent* RemoveEvents(KXUIEvent* events, const void* widget);

private:
    // The focused groupable's focus taken away: hidden, unfocused, unselected.
    KXUIEvent* Unfocus(VLWidgetGroupable* widget);
    // The button left by the keyboard: unfocused, then unselected, in this order (two calls
    // given as arguments of one call would be made in the order the compiler chooses).
    KXUIEvent* Release(VLWidgetGroupable* widget);
    // The entry becomes the focused one, its focus shown.
    KXUIEvent* Focus(size_t entry);
    bool Qualifies(size_t entry) const;

    NavigationCode mGroupBack;
    NavigationCode mGroupForward;
    NavigationCode mPreviousFocusable;
    NavigationCode mNextFocusable;
    std::vector<Groupable> mvecGroup;
    std::vector<VLWidgetFocusable*> mvecFocusables;
    std::vector<const KXWidget*> mvecIgnored;
    size_t mulGroupable = kNone;
    size_t mulFocusable = kNone;
    bool mbNavigationEnabled = true;
    bool mbShortcutsEnabled = true;
    std::map<uint16_t, VLWidgetGroupable*> mmapShortcuts;
    std::vector<uint16_t> mvecHeldShortcuts;
    KXGeoPoint2D mpointLastMouse;
    KXUI* mpUI = nullptr;
};
