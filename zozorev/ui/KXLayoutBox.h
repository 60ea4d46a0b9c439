// A box in layout coordinates (see KXLayout): its first corner holds the smaller layout x and y,
// its second the larger, whatever the order the corners were given in. Converting it to a
// KXGeoBoundingBox2D gives the ordered screen box.
#pragma once

#include "zozorev/geometry/KXGeoBoundingBox2D.h"
#include "zozorev/ui/KXLayoutPoint.h"

class KXLayoutBox : public KXLayoutObject {
public:
    KXLayoutBox() = default;
    // The layout is the first point's.
    KXLayoutBox(const KXLayoutPoint& first, const KXLayoutPoint& second);
    // From the point, spanning the size along the layout's axes.
    KXLayoutBox(const KXLayoutPoint& point, float width, float height);
    // The screen box's corners mapped into the layout.
    KXLayoutBox(const KXLayout* layout, const KXGeoBoundingBox2D& box);
    // Corners (x1, y1) and (x2, y2) in layout coordinates.
    KXLayoutBox(const KXLayout* layout, float x1, float y1, float x2, float y2);
    KXLayoutBox(const KXLayoutBox&) = default;
    KXLayoutBox& operator=(const KXLayoutBox&) = default;

    // Orders the corners and gives them the box's layout.
    void CheckCorners();
    // The common part in layout coordinates, in this box's layout. Boxes that do not meet give a
    // box whose first corner lies beyond its second.
    KXLayoutBox Clip(const KXLayoutBox& box) const;

    const KXLayoutPoint& GetFirst() const { return mpointFirst; }
    const KXLayoutPoint& GetSecond() const { return mpointSecond; }

    KXLayoutBox& operator+=(const KXGeoVector2D& vector) override;
    // The screen box, ordered: a mirrored axis swaps the corners on the screen.
    operator KXGeoBoundingBox2D() const;
    // Both corners inside.
    bool IsInsideLayout() const override;

private:
    KXLayoutPoint mpointFirst;
    KXLayoutPoint mpointSecond;
};
