// The look of a picture that another surface can stand in for (the thumbnail of the load and save
// window): without an alternate picture, the widget's picture of its resource as the bitmap
// renderer draws it; with one, that whole surface, scaled into the box.
#pragma once

#include <cstdint>

#include "zozorev/ui/KXUIRendererBitmap.h"

class VLUIRendererPicture : public KXUIRendererBitmap {
public:
    static constexpr uint32_t kNoPicture = 0xFFFFFFFF;

    // The surface stands in for the picture from now on (kNoPicture: the resource's picture
    // again); the box takes its size (the resource's, for kNoPicture) and both pages redraw.
    void SetAlternatePicture(uint32_t surface);
    // The resource's picture again; the box keeps its size and both pages redraw.
    void ResetAlternatePicture();
    uint32_t GetAlternatePicture() const { return mulAlternate; }

    // The alternate picture, whatever the state (the blit's answer), else the state's picture.
    bool Render(KXResourceWidgetID state);
    // The alternate picture while there is one, so that an unchanged one is not drawn again.
    uint32_t GetWillBeRendered(KXResourceWidgetID state);

private:
    uint32_t mulAlternate = kNoPicture;
};
