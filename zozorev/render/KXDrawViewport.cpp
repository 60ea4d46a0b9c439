/*
 * Locates and blanks 16-bit pixels in a surface's memory, halving the byte pitch to step from row
 * to row in words.
 */
#include "zozorev/render/KXDrawViewport.h"

#include <algorithm>

#include "zozorev/core/KXFloatToInt.h"
#include "zozorev/geometry/KXGeoBoundingBox2D.h"

uint16_t* KXDrawViewport::operator[](const KXGeoPoint2D& point) const {
    const uint32_t x = KXFloatToInt<uint32_t>(point.x);
    const uint32_t y = KXFloatToInt<uint32_t>(point.y);
    return mpPixels + x + static_cast<size_t>(y) * (mulPitch / 2);
}

bool KXDrawViewport::Clear(const KXGeoBoundingBox2D* box) {
    int32_t left = 0, top = 0, right = muWidth, bottom = muHeight;
    // The box takes in its left and top edges but not its right and bottom ones.
    if (box != nullptr) {
        left = std::max(left, KXFloatToInt<int32_t>(box->GetTopLeft().x));
        top = std::max(top, KXFloatToInt<int32_t>(box->GetTopLeft().y));
        right = std::min(right, KXFloatToInt<int32_t>(box->GetBottomRight().x));
        bottom = std::min(bottom, KXFloatToInt<int32_t>(box->GetBottomRight().y));
    }
    for (int32_t y = top; y < bottom; ++y) {
        uint16_t* row = mpPixels + static_cast<size_t>(y) * (mulPitch / 2);
        // A box wholly beside the view can leave right below left; taking the larger of the two
        // makes that an empty range.
        std::fill(row + left, row + std::max(left, right), uint16_t{0});
    }
    return true;
}
