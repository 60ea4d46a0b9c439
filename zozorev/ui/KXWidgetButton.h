// A push button over a renderer R, skinned by a "BTTN" resource: pictures 0 disabled, 1 normal,
// 2 under the mouse, 3 pushed.
//
// Input states: 0 idle, 1 the mouse over it (or right-clicked), 2 just selected, 3 pushed (left
// button or hot key held). A plain click gives focus (0) while the mouse rests on it and while
// the button is held, select (2) at the release, focus again, and default (1) once when the mouse
// leaves; a double click gives 2 then 3 (double select). The game's buttons override the Process
// steps to add sounds and animations, and call these from theirs.
#pragma once

#include "zozorev/ui/KXUIInput.h"
#include "zozorev/ui/KXUIKeyboard.h"
#include "zozorev/ui/KXWidgetRendered.h"

template <typename R>
class KXWidgetButton : public KXWidgetRendered<R> {
public:
    enum State : uint32_t { kIdle = 0, kFocus = 1, kSelected = 2, kPushed = 3 };

    KXUIEvent* ProcessInput(const KXUIInput& input) override {
        if (!this->mbEnabled) return ReportDisabledHover(this->mbTooltip && IsInsideButton(input.mpointPosition));
        switch (HotKeyState(input)) {
            case KXUIKeyboard::kHeld: this->mulInputState = kPushed; return ProcessPushed(input);
            case KXUIKeyboard::kReleased:
            case KXUIKeyboard::kDoubleReleased: this->mulInputState = kSelected; return ProcessSelect(input);
            default: break;
        }
        if (!IsInsideButton(input.mpointPosition)) {
            if (this->mulInputState == kIdle) return nullptr;
            this->mulInputState = kIdle;
            return ProcessDefault(input);
        }
        if (input.Has(KXUIMouseLeftHeld)) {
            this->mulInputState = kPushed;
            return ProcessPushed(input);
        }
        if (input.Has(KXUIMouseLeftClick | KXUIMouseLeftDouble)) {
            this->mulInputState = kSelected;
            return ProcessSelect(input);
        }
        if (input.Has(KXUIMouseRightClick | KXUIMouseRightDouble)) {
            this->mulInputState = kFocus;
            return ProcessUnSelect(input);
        }
        if (!this->mbFocusOnHover) return nullptr;
        this->mulInputState = kFocus;
        return ProcessFocus(input);
    }

    KXResourceWidgetID TransformStateIntoID() override {
        if (!this->mbEnabled) return KXResourceWidgetID(0);
        switch (this->mulInputState) {
            case kFocus: return KXResourceWidgetID(2);
            case kSelected:
            case kPushed: return KXResourceWidgetID(3);
            default: return this->mbIdleVisible ? KXResourceWidgetID(1) : KXResourceWidgetNone;
        }
    }

    // The renderer's resource only: the widget keeps its box.
    void SetResource(int32_t id) override { this->mrenderer.SetResource(id); }

    virtual KXUIEvent* ProcessDefault(const KXUIInput&) { return this->Report(KXUIMsgDefault); }
    virtual KXUIEvent* ProcessFocus(const KXUIInput&) { return this->Report(KXUIMsgFocus); }
    // Select for a click or a hot-key release, double select for a double click or a double
    // press; otherwise the record keeps its code.
    virtual KXUIEvent* ProcessSelect(const KXUIInput& input) {
        const uint32_t key = HotKeyState(input);
        KXUIMsg msg = this->meventRecord.mMsg;
        if (input.Has(KXUIMouseLeftClick) || key == KXUIKeyboard::kReleased)
            msg = KXUIMsgSelect;
        else if (input.Has(KXUIMouseLeftDouble) || key == KXUIKeyboard::kDoubleReleased)
            msg = KXUIMsgDoubleSelect;
        return this->Report(msg);
    }
    virtual KXUIEvent* ProcessPushed(const KXUIInput&) { return this->Report(KXUIMsgFocus); }
    virtual KXUIEvent* ProcessUnSelect(const KXUIInput&) { return this->Report(KXUIMsgUnselect); }
    // In the box (half-open) on a drawn pixel of the picture.
    virtual bool IsInsideButton(const KXGeoPoint2D& point) { return this->IsOverPicture(point); }
    virtual int32_t GetResource() { return this->mrenderer.GetResource(); }
    // Enabling a disabled button makes it idle; disabling leaves 4 in its record.
    virtual bool SetEnable(bool bEnable) {
        if (bEnable && !this->mbEnabled) this->mulInputState = kIdle;
        if (!bEnable) this->meventRecord.mMsg = KXUIMsgUnselect;
        this->mbEnabled = bEnable;
        return true;
    }

protected:
    // The hot key's state this loop; up without a hot key.
    uint32_t HotKeyState(const KXUIInput& input) const {
        return this->muwHotKey != 0 ? input.mpKeyboard->GetStateOfKey(this->muwHotKey) : uint32_t{KXUIKeyboard::kUp};
    }
    // Code 18 when asked and the resource has a disabled picture to hover; else null.
    KXUIEvent* ReportDisabledHover(bool bHovered) {
        if (!bHovered || this->mrenderer.GetWillBeRendered(KXResourceWidgetID(0)) == 0) return nullptr;
        return this->Report(KXUIMsgDisabledHover);
    }
};

// The instances over the engine's renderers are compiled once, in KXWidgetInstances.cpp.
extern template class KXWidgetButton<KXUIRendererBitmap>;
extern template class KXWidgetButton<KXUIRendererShadow>;
