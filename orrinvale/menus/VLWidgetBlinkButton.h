// A push button that can blink (the campaign map's locations with a mission): while blinking and
// idle it alternates pictures 1 and 2 of its resource, changing every period (milliseconds of the
// engine clock; a period of 0 changes at every refresh probe), and is redrawn at each refresh. An
// attached widget (the location's name) is drawn again over it whenever it is drawn.
//
// Pictures: 0 disabled, 1 idle (none when the idle picture is off), 2 under the mouse, 3 pushed.
#pragma once

#include <cstdint>

#include "zozorev/core/KXClock.h"
#include "zozorev/ui/KXUIRendererBitmap.h"
#include "zozorev/ui/KXWidgetButton.h"

template <typename R>
class VLWidgetBlinkButton : public KXWidgetButton<R> {
    using Base = KXWidgetButton<R>;

public:
    VLWidgetBlinkButton() : mulLastChange(KXClock::GetTicks()) {}

    void SetBlinking(bool bBlinking, uint32_t period) {
        mbBlinking = bBlinking;
        mulPeriod = period;
    }
    // The widget drawn with the button; null for none. Not owned.
    void SetAttachedWidget(KXWidget* widget) { mpAttached = widget; }

    // While blinking, the phase turns once the period has passed; a widget attached is restored
    // whenever the button is to be drawn, so that it is drawn again over it.
    KXUIRefresh* ProbeRefresh(uint32_t frame) override {
        if (mbBlinking) {
            const uint32_t now = KXClock::GetTicks();
            if (now - mulLastChange >= mulPeriod) {
                mulPhase ^= 1;
                mulLastChange = now;
            }
        }
        KXUIRefresh* record = Base::ProbeRefresh(frame);
        if (record->mulCode != KXUIRefresh::kUnchanged && mpAttached != nullptr) mpAttached->Restore();
        return record;
    }

    KXResourceWidgetID TransformStateIntoID() override {
        if (!this->mbEnabled) return KXResourceWidgetID(0);
        switch (this->mulInputState) {
            case Base::kFocus: return KXResourceWidgetID(2);
            case Base::kSelected:
            case Base::kPushed: return KXResourceWidgetID(3);
            default: break;
        }
        if (mbBlinking) {
            // Blinking asks for a redraw at each refresh.
            Restore();
            return KXResourceWidgetID(mulPhase == 0 ? 1 : 2);
        }
        return this->mbIdleVisible ? KXResourceWidgetID(1) : KXResourceWidgetNone;
    }

    bool Refresh() override {
        const bool bDrawn = this->mrenderer.Render(TransformStateIntoID());
        if (mpAttached != nullptr && mbAttachedRefresh && mpAttached->mbEnabled) mpAttached->Refresh();
        return bDrawn;
    }

    void Restore() override {
        this->mrenderer.ForgetDrawn();
        mbAttachedRefresh = true;
        if (mpAttached != nullptr) mpAttached->Restore();
    }

    bool IsBlinking() const { return mbBlinking; }
    uint32_t GetPhase() const { return mulPhase; }
    KXWidget* GetAttachedWidget() const { return mpAttached; }

private:
    bool mbBlinking = false;
    uint32_t mulPhase = 0;
    uint32_t mulLastChange;
    uint32_t mulPeriod = 0;
    KXWidget* mpAttached = nullptr;
    bool mbAttachedRefresh = true;
};

// Compiled once in VLWidgetInstances.cpp.
extern template class VLWidgetBlinkButton<KXUIRendererBitmap>;
