/*
 * Converts single coordinates between the screen and a layout's own axes.
 */
#include "zozorev/ui/KXLayout.h"

KXLayout::KXLayout(const KXGeoBoundingBox2D& box, const KXGeoPoint2D& origin, HorizontalOrientation horizontal,
                   VerticalOrientation vertical)
    : mhorizontal(horizontal), mvertical(vertical), mpointOrigin(origin), mboxBounds(this, box) {}

// The mirrored case is its own inverse, so one formula serves both ways: with origin 800, 790
// gives 10 and 10 gives 790.
void KXLayout::Map(float& c, float origin, uint32_t direction, MapType type) {
    if (type != kScreenToLayout && type != kLayoutToScreen) return;
    if (direction == 0)
        c = type == kScreenToLayout ? c - origin : c + origin;
    else if (direction == 1)
        c = origin - c;
}
