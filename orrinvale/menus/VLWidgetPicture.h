// A picture widget whose picture another surface can stand in for (the load and save window's
// thumbnail), over the picture renderer (VLUIRendererPicture).
#pragma once

#include <cstdint>

#include "orrinvale/menus/VLUIRendererPicture.h"
#include "zozorev/ui/KXWidgetPicture.h"

template <typename R>
class VLWidgetPicture : public KXWidgetPicture<R> {
public:
    // The surface stands in for the picture; the widget's box takes its size.
    void SetAlternatePicture(uint32_t surface) {
        this->mrenderer.SetAlternatePicture(surface);
        this->mboxPosition = this->mrenderer.GetPosition();
    }
    void ResetAlternatePicture() { this->mrenderer.ResetAlternatePicture(); }
};

// Compiled once in VLWidgetInstances.cpp.
extern template class VLWidgetPicture<VLUIRendererPicture>;
