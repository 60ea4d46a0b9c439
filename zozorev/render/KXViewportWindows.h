// What the blending blits see of a viewport: the rectangle a box stands for, and the pixel
// windows and blocks that the loops of KXBlendKernels.h walk.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "zozorev/core/KXFloatToInt.h"
#include "zozorev/geometry/KXGeoBoundingBox2D.h"
#include "zozorev/render/KXBlendKernels.h"
#include "zozorev/render/KXDrawViewport.h"

// A box's rectangle: the corner truncated, the size truncated from the float difference of the
// corners; without a box, the whole viewport. Sizes below one pixel come out 0.
struct KXBlitRect {
    int64_t x = 0, y = 0, width = 0, height = 0;
    float boxWidth = 0.0f, boxHeight = 0.0f;  // the float differences the stretch ratios divide by

    KXBlitRect(const KXGeoBoundingBox2D* box, const KXDrawViewport& whole) {
        if (box == nullptr) {
            width = whole.muWidth;
            height = whole.muHeight;
            boxWidth = static_cast<float>(width);
            boxHeight = static_cast<float>(height);
            return;
        }
        const KXGeoPoint2D& a = box->GetTopLeft();
        const KXGeoPoint2D& b = box->GetBottomRight();
        x = KXFloatToInt<int32_t>(a.x);
        y = KXFloatToInt<int32_t>(a.y);
        boxWidth = b.x - a.x;
        boxHeight = b.y - a.y;
        width = std::max(0, KXFloatToInt<int32_t>(boxWidth));
        height = std::max(0, KXFloatToInt<int32_t>(boxHeight));
    }
    bool IsEmpty() const { return width == 0 || height == 0; }
    bool SameSize(const KXBlitRect& other) const { return width == other.width && height == other.height; }
};

inline KXSurfaceWindow KXWindowOf(const KXDrawViewport& view, int64_t x, int64_t y) {
    return KXSurfaceWindow{view.mpPixels, static_cast<ptrdiff_t>(view.mulPitch / 2), view.muWidth, view.muHeight, x, y};
}

// The block from pixel (x, y), which the caller has clipped to lie inside the viewport.
inline KXPixelBlock<uint16_t> KXBlockOf(const KXDrawViewport& view, int64_t x, int64_t y) {
    const ptrdiff_t stride = view.mulPitch / 2;
    return KXPixelBlock<uint16_t>{view.mpPixels + x + y * stride, stride};
}

inline KXPixelBlock<const uint16_t> KXConstBlockOf(const KXDrawViewport& view, int64_t x, int64_t y) {
    const KXPixelBlock<uint16_t> block = KXBlockOf(view, x, y);
    return KXPixelBlock<const uint16_t>{block.pixels, block.stride};
}
