// A text widget: it takes no input and asks to be drawn only on the first pass of each page
// after its text changed or it was restored, so that an unchanged label costs nothing.
#pragma once

#include "zozorev/ui/KXWidgetRendered.h"

template <typename R>
class KXWidgetLabel : public KXWidgetRendered<R> {
    using Base = KXWidgetRendered<R>;

public:
    KXUIEvent* ProcessInput(const KXUIInput&) override { return nullptr; }

    void Restore() override {
        mbTextChanged[0] = mbTextChanged[1] = true;
        Base::Restore();
    }

    KXUIRefresh* ProbeRefresh(uint32_t frame) override {
        bool& bChanged = mbTextChanged[frame & 1];
        if (!bChanged) return nullptr;
        bChanged = false;
        return Base::ProbeRefresh(frame);
    }

    // The text drawn in the renderer's normal font while enabled.
    KXResourceWidgetID TransformStateIntoID() override {
        return this->mbEnabled ? KXResourceWidgetID(1) : KXResourceWidgetNone;
    }

    void SetText(const std::wstring& text) override {
        mbTextChanged[0] = mbTextChanged[1] = true;
        Base::SetText(text);
    }

private:
    bool mbTextChanged[2] = {true, true};
};

// Compiled once, in KXWidgetInstances.cpp.
extern template class KXWidgetLabel<KXUIRendererText>;
