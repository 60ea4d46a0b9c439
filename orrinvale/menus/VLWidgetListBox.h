// The list box of the menus (the load and save window's games, the key configuration list): the
// engine's list box with the menus' sounds (the focus sound as the hovered or selected row
// changes, the select sound when a row is chosen), taking the keyboard from its window's focus
// manager. While it has the keyboard, Down and Up move the selection (scrolling to keep it in
// view; repeats while held) and Return chooses the selected row (2); the mouse still works.
#pragma once

#include <cstdint>

#include "orrinvale/menus/VLWidgetFocusable.h"
#include "orrinvale/menus/VLWidgetNoisy.h"
#include "zozorev/ui/KXUIKeyboard.h"
#include "zozorev/ui/KXWidgetListBox.h"

template <typename R, typename T>
class VLWidgetListBox : public KXWidgetListBox<R, T>, public VLWidgetNoisy, public VLWidgetFocusable {
    using Base = KXWidgetListBox<R, T>;

public:
    static constexpr uint16_t kKeyReturn = 13;
    static constexpr uint16_t kKeyUp = 273;
    static constexpr uint16_t kKeyDown = 274;

    VLWidgetListBox()
        : VLWidgetNoisy(VLNoisyListBoxes, {{KXUIMsgRowFocus, VLNoisyFocus},
                                           {KXUIMsgSelectionChanged, VLNoisyFocus},
                                           {KXUIMsgSelect, VLNoisySelect}}) {}

    // Down at its press and at each repeat.
    static bool IsKeyPressed(const KXUIInput& input, uint16_t key) {
        return input.mpKeyboard != nullptr && input.mpKeyboard->IsKeyTyped(key);
    }

    KXUIEvent* ProcessInput(const KXUIInput& input) override {
        if (this->GetItemCount() == 0 || !mbActive || !mbKeysEnabled) return MouseInput(input);
        if (IsKeyPressed(input, kKeyDown)) {
            MoveSelectionDown();
            meventKeyboard.Set(KXUIMsgSelectionChanged, this, this->muwSelected);
        } else if (IsKeyPressed(input, kKeyUp)) {
            MoveSelectionUp();
            meventKeyboard.Set(KXUIMsgSelectionChanged, this, this->muwSelected);
        } else if (IsKeyPressed(input, kKeyReturn)) {
            meventKeyboard.Set(KXUIMsgSelect, this);
        } else {
            return MouseInput(input);
        }
        // The mouse's pass still runs; its events follow the keyboard's.
        meventKeyboard.mpNext = Base::ProcessInput(input);
        ProcessEvents2MakeNoise(&meventKeyboard, this->mulInputState, true);
        return &meventKeyboard;
    }

    // The selection one row down, unless it is on the last row; the list scrolls to keep it in
    // view. With no selection, the hovered row, else the first visible one, is selected. The
    // hovered row is forgotten.
    void MoveSelectionDown() {
        if (this->muwSelected == Base::kNone) {
            SelectHoveredOrFirstVisible();
        } else if (this->muwSelected + 1 < this->GetItemCount()) {
            ++this->muwSelected;
            if (this->muwSelected >= this->muwFirstVisible + this->mrenderer.CalculateNumberOfDisplayableItem()) {
                ++this->muwFirstVisible;
                this->UpdateKnob();
            }
        }
        this->muwFocused = Base::kNone;
    }
    // The mirror of MoveSelectionDown: up, unless on row 0.
    void MoveSelectionUp() {
        if (this->muwSelected == Base::kNone) {
            SelectHoveredOrFirstVisible();
        } else if (this->muwSelected != 0) {
            --this->muwSelected;
            if (this->muwSelected < this->muwFirstVisible) {
                --this->muwFirstVisible;
                this->UpdateKnob();
            }
        }
        this->muwFocused = Base::kNone;
    }

    KXWidget* GetWidget() override { return this; }
    // Takes or gives up the keyboard. Taking it with no selection selects the hovered row, else
    // the first visible one, and reports the selection (15).
    KXUIEvent* SetFocusableActive(bool bActive) override {
        KXUIEvent* event = nullptr;
        if (bActive && this->muwSelected == Base::kNone && this->GetItemCount() != 0) {
            SelectHoveredOrFirstVisible();
            event = meventKeyboard.Set(KXUIMsgSelectionChanged, this, this->muwSelected);
        }
        mbActive = bActive;
        ProcessEvents2MakeNoise(event, this->mulInputState, false);
        return event;
    }

    bool IsActive() const { return mbActive; }
    // Off while the key configuration list waits for a key.
    void SetKeysEnabled(bool bEnabled) { mbKeysEnabled = bEnabled; }
    bool AreKeysEnabled() const { return mbKeysEnabled; }

private:
    KXUIEvent* MouseInput(const KXUIInput& input) {
        KXUIEvent* events = Base::ProcessInput(input);
        if (events != nullptr) ProcessEvents2MakeNoise(events, this->mulInputState, true);
        return events;
    }
    void SelectHoveredOrFirstVisible() {
        this->muwSelected = this->muwFocused != Base::kNone ? this->muwFocused : this->muwFirstVisible;
    }

    bool mbActive = false;
    bool mbKeysEnabled = true;
    KXUIEvent meventKeyboard;
};

// The load and save window's list, compiled once in VLWidgetInstances.cpp.
extern template class VLWidgetListBox<KXUIRendererListbox, uint32_t>;
