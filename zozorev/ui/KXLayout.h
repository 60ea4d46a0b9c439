// Positions relative to an anchor of the screen instead of its top-left corner, each axis running
// either way from the anchor, so that an interface laid against, say, the bottom-right corner
// keeps its place when the screen size changes. The mapping is a translation with an optional
// mirror per axis, without scaling. Points and boxes of a layout (KXLayoutPoint, KXLayoutBox) keep
// a pointer to it: a layout is not copied.
#pragma once

#include <cstdint>

#include "zozorev/geometry/KXGeoPoint2D.h"
#include "zozorev/ui/KXLayoutBox.h"

class KXLayout {
public:
    enum HorizontalOrientation : uint32_t { kRightwards = 0, kLeftwards = 1 };
    enum VerticalOrientation : uint32_t { kDownwards = 0, kUpwards = 1 };
    enum MapType : uint32_t { kScreenToLayout = 0, kLayoutToScreen = 1 };

    // The screen box becomes the layout's bounding box.
    KXLayout(const KXGeoBoundingBox2D& box, const KXGeoPoint2D& origin, HorizontalOrientation horizontal,
             VerticalOrientation vertical);
    virtual ~KXLayout() = default;
    KXLayout(const KXLayout&) = delete;
    KXLayout& operator=(const KXLayout&) = delete;

    // Map one coordinate in place; another map type or direction leaves it unchanged.
    void HorizontalMapTo(float& x, MapType type) const { Map(x, mpointOrigin.x, mhorizontal, type); }
    void VerticalMapTo(float& y, MapType type) const { Map(y, mpointOrigin.y, mvertical, type); }

    void SetBoundingBox(const KXLayoutBox& box) { mboxBounds = box; }
    const KXLayoutBox& GetBoundingBox() const { return mboxBounds; }
    const KXGeoPoint2D& GetOrigin() const { return mpointOrigin; }
    HorizontalOrientation GetHorizontalOrientation() const { return mhorizontal; }
    VerticalOrientation GetVerticalOrientation() const { return mvertical; }

private:
    static void Map(float& c, float origin, uint32_t direction, MapType type);

    HorizontalOrientation mhorizontal;
    VerticalOrientation mvertical;
    KXGeoPoint2D mpointOrigin;
    KXLayoutBox mboxBounds;
};
