/*
 * Converts float boxes to whole-pixel ones, then grows and intersects them. Right and bottom are
 * exclusive throughout, and the in-place Expand and Clip pass this box as the result of their
 * two-box forms.
 */
#include "zozorev/render/KXDisBox2D.h"

#include <algorithm>

#include "zozorev/core/KXFloatToInt.h"
#include "zozorev/geometry/KXGeoBoundingBox2D.h"

namespace {
// One past a truncated coordinate, without overflowing.
int32_t PastTruncated(float value) {
    const int32_t v = KXFloatToInt<int32_t>(value);
    return v == INT32_MAX ? v : v + 1;
}
}  // namespace

KXDisBox2D::KXDisBox2D(const KXGeoBoundingBox2D& box)
    : left(KXFloatToInt<int32_t>(box.GetTopLeft().x)),
      right(PastTruncated(box.GetBottomRight().x)),
      top(KXFloatToInt<int32_t>(box.GetTopLeft().y)),
      bottom(PastTruncated(box.GetBottomRight().y)) {}

void KXDisBox2D::Expand(int32_t x, int32_t y) {
    left = std::min(left, x);
    top = std::min(top, y);
    // A pixel at x needs an exclusive edge of x + 1. From the inverted default, Expand(5, 7) gives
    // left 5, right 6, top 7, bottom 8.
    if (x >= right) right = x + 1;
    if (y >= bottom) bottom = y + 1;
}

void KXDisBox2D::Expand(const KXDisBox2D& box) { Expand(*this, box); }

void KXDisBox2D::Expand(KXDisBox2D& result, const KXDisBox2D& box) const {
    // The new box is complete before the assignment, so result may be this box or the argument.
    result = KXDisBox2D(std::min(left, box.left), std::min(top, box.top), std::max(right, box.right),
                        std::max(bottom, box.bottom));
}

void KXDisBox2D::Clip(const KXDisBox2D& box) { Clip(*this, box); }

void KXDisBox2D::Clip(KXDisBox2D& result, const KXDisBox2D& box) const {
    result = KXDisBox2D(std::max(left, box.left), std::max(top, box.top), std::min(right, box.right),
                        std::min(bottom, box.bottom));
}
