// A picture widget that shows one picture of its resource, chosen by index.
#pragma once

#include <cstdint>

#include "zozorev/ui/KXWidgetPicture.h"

template <typename R>
class KXWidgetMultiPicture : public KXWidgetPicture<R> {
public:
    // Any index is taken; one beyond the resource's pictures erases the widget at the next pass.
    virtual void SelectPicture(uint32_t index) { mulPicture = index; }
    virtual uint32_t GetPicture() const { return mulPicture; }

    KXResourceWidgetID TransformStateIntoID() override {
        return this->mbEnabled ? KXResourceWidgetID(mulPicture) : KXResourceWidgetNone;
    }

private:
    uint32_t mulPicture = 0;
};

// Compiled once, in KXWidgetInstances.cpp.
extern template class KXWidgetMultiPicture<KXUIRendererBitmap>;
