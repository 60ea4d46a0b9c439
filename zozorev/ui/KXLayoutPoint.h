// A point in layout coordinates (see KXLayout). Converting it to a KXGeoPoint2D gives the screen
// point; assigning or constructing it from one maps the screen point into the layout.
#pragma once

#include "zozorev/geometry/KXGeoPoint2D.h"
#include "zozorev/ui/KXLayoutObject.h"

class KXLayoutPoint : public KXLayoutObject {
public:
    KXLayoutPoint() = default;
    // The coordinates are the layout's.
    KXLayoutPoint(const KXLayout* layout, float x, float y) : KXLayoutObject(layout), mfX(x), mfY(y) {}
    // The screen point mapped into the layout.
    KXLayoutPoint(const KXLayout* layout, const KXGeoPoint2D& point);
    KXLayoutPoint(const KXLayoutPoint&) = default;
    KXLayoutPoint& operator=(const KXLayoutPoint&) = default;
    // Maps the screen point into this point's own layout.
    KXLayoutPoint& operator=(const KXGeoPoint2D& point);

    void SetPosition(float x, float y) {
        mfX = x;
        mfY = y;
    }
    float GetX() const { return mfX; }
    float GetY() const { return mfY; }

    // Along the layout's axes: in a layout whose x grows leftwards, a positive x moves left.
    KXLayoutPoint& operator+=(const KXGeoVector2D& vector) override;
    // Both coordinates strictly greater.
    bool operator>(const KXLayoutPoint& point) const { return mfX > point.mfX && mfY > point.mfY; }
    // The screen point.
    operator KXGeoPoint2D() const;
    bool IsInsideLayout() const override;

private:
    float mfX = 0;
    float mfY = 0;
};
