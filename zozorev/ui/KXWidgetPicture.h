// A picture that reports the mouse over it (focus, every loop) and clicks on it or its hot key's
// release (select, or reselect right after a selection). It shows picture 0 of its resource and
// vanishes while disabled. It keeps no state between loops.
#pragma once

#include "zozorev/ui/KXUIInput.h"
#include "zozorev/ui/KXUIKeyboard.h"
#include "zozorev/ui/KXWidgetRendered.h"

template <typename R>
class KXWidgetPicture : public KXWidgetRendered<R> {
public:
    KXUIEvent* ProcessInput(const KXUIInput& input) override {
        if (!this->mbEnabled) return nullptr;
        if (this->IsOverPicture(input.mpointPosition))
            return input.Has(KXUIMouseLeftClick) ? ProcessSelect(input) : ProcessFocus(input);
        if (this->muwHotKey != 0 && input.mpKeyboard->GetStateOfKey(this->muwHotKey) == KXUIKeyboard::kReleased)
            return ProcessSelect(input);
        this->mulInputState = 0;
        return nullptr;
    }

    KXResourceWidgetID TransformStateIntoID() override {
        return this->mbEnabled ? KXResourceWidgetID(0) : KXResourceWidgetNone;
    }

    KXUIEvent* ProcessSelect(const KXUIInput&) { return this->Report(this->SelectOrReselect()); }
    KXUIEvent* ProcessFocus(const KXUIInput&) { return this->Report(KXUIMsgFocus); }
};

// The instances over the engine's renderers are compiled once, in KXWidgetInstances.cpp.
extern template class KXWidgetPicture<KXUIRendererBitmap>;
extern template class KXWidgetPicture<KXUIRendererShadow>;
extern template class KXWidgetPicture<KXUIRendererAlphaConstant>;
