// A button with a selected flag that each click or hot-key release flips, over a renderer R,
// skinned by a "TOGL" resource: pictures 0 disabled, 1 unselected, 2 unselected under the mouse,
// 3 selected, 4 selected under the mouse.
//
// Input states come in two looks, 5 hover, 6 idle, 7 pushed while unselected and 8, 9, 10 the
// same while selected. While its hot key is held a toggle shows the look it will take at the
// release. A click reports select (2) with the new selected flag as argument; a double click
// flips it once and reports reselect (7) for the second release.
#pragma once

#include "zozorev/ui/KXWidgetButton.h"

template <typename R>
class KXWidgetToggleButton : public KXWidgetButton<R> {
    using Base = KXWidgetButton<R>;

public:
    enum State : uint32_t { kHover = 5, kIdle = 6, kPushed = 7, kSelectedOffset = 3 };

    KXWidgetToggleButton() { this->mulInputState = kIdle; }

    KXUIEvent* ProcessInput(const KXUIInput& input) override {
        if (!this->mbEnabled)
            return this->ReportDisabledHover(this->mbTooltip && this->IsInsideButton(input.mpointPosition));
        switch (this->HotKeyState(input)) {
            case KXUIKeyboard::kHeld:
                this->mulInputState = mbSelected ? kPushed : kPushed + kSelectedOffset;
                return this->ProcessPushed(input);
            case KXUIKeyboard::kReleased:
            case KXUIKeyboard::kDoubleReleased: Flip(); return ProcessSelect(input);
            default: break;
        }
        if (!this->IsInsideButton(input.mpointPosition)) return GoIdle();
        if (input.Has(KXUIMouseLeftHeld)) {
            this->mulInputState = Look(kPushed);
            return this->ProcessPushed(input);
        }
        if (input.Has(KXUIMouseLeftDouble)) return ProcessReselect(input);
        if (input.Has(KXUIMouseLeftClick)) {
            Flip();
            return ProcessSelect(input);
        }
        if (input.Has(KXUIMouseRightClick | KXUIMouseRightDouble)) return ProcessUnSelect(input);
        if (!this->mbFocusOnHover) return GoIdle();
        this->mulInputState = Look(kHover);
        return this->ProcessFocus(input);
    }

    // The hover pictures follow the state.
    KXResourceWidgetID TransformStateIntoID() override {
        return TogglePicture(this->mulInputState == kHover + kSelectedOffset);
    }

    KXUIEvent* ProcessSelect(const KXUIInput&) override { return this->Report(this->SelectOrReselect(), mbSelected); }
    KXUIEvent* ProcessUnSelect(const KXUIInput&) override { return this->Report(KXUIMsgUnselect); }
    bool IsInsideButton(const KXGeoPoint2D& point) override { return Base::IsInsideButton(point); }
    // Only the flag: the state stays.
    bool SetEnable(bool bEnable) override {
        this->mbEnabled = bEnable;
        return true;
    }

    // Changes the look of the hover and idle states; no event. Unselecting leaves 0 in the record.
    void SetSelected(bool bSelect) {
        if (bSelect == mbSelected) return;
        if (!bSelect) this->meventRecord.mMsg = KXUIMsgFocus;
        ChangeLook(bSelect);
    }
    bool IsSelected() const { return mbSelected; }
    KXUIEvent* ProcessReselect(const KXUIInput&) { return this->Report(KXUIMsgReselect, mbSelected); }

protected:
    // The state of the current look.
    uint32_t Look(uint32_t state) const { return mbSelected ? state + kSelectedOffset : state; }
    // Sets the flag; the hover and idle states take its look, the pushed states stay.
    void ChangeLook(bool bSelect) {
        mbSelected = bSelect;
        uint32_t& state = this->mulInputState;
        const uint32_t from = bSelect ? 0 : uint32_t{kSelectedOffset};
        if (state == kHover + from || state == kIdle + from) state = Look(state - from);
    }
    // Flips the flag; the toggle becomes idle in its new look.
    void Flip() {
        mbSelected = !mbSelected;
        this->mulInputState = Look(kIdle);
    }
    // Back to the idle state of the current look; nothing to report.
    KXUIEvent* GoIdle() {
        uint32_t& state = this->mulInputState;
        if (state == kHover || state == kPushed) state = kIdle;
        if (state == kHover + kSelectedOffset || state == kPushed + kSelectedOffset) state = kIdle + kSelectedOffset;
        return nullptr;
    }
    // The picture of the state; the hover states show the selected variant when asked.
    KXResourceWidgetID TogglePicture(bool bHoverSelected) const {
        if (!this->mbEnabled) return KXResourceWidgetID(0);
        uint32_t picture = 1;
        switch (this->mulInputState) {
            case kHover:
            case kHover + kSelectedOffset: picture = (bHoverSelected ? 3 : 1) + (this->mbFocusOnHover ? 1 : 0); break;
            case kIdle + kSelectedOffset:
            case kPushed + kSelectedOffset: picture = 3; break;
            default: break;
        }
        if (!this->mbIdleVisible && (picture == 1 || picture == 3)) return KXResourceWidgetNone;
        return KXResourceWidgetID(picture);
    }

    bool mbSelected = false;
};

// Compiled once, in KXWidgetInstances.cpp.
extern template class KXWidgetToggleButton<KXUIRendererBitmap>;
