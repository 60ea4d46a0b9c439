/*
 * Keeps a widget's box and creation data; derived classes do the drawing and input.
 */
#include "zozorev/ui/KXWidget.h"

#include "zozorev/geometry/KXGeoVector2D.h"

void KXWidget::SetPosition(const KXGeoPoint2D& point) {
    // Shifts by the difference: (10, 20) to (15, 18) moves by (5, -2).
    mboxPosition += KXGeoVector2D(mboxPosition.GetTopLeft(), point);
}

void KXWidget::SetPosition(const KXGeoBoundingBox2D& box) {
    mboxPosition = box;
}

bool KXWidget::Create(const std::wstring& name, const KXGeoBoundingBox2D& box, uint32_t flags) {
    mstrName = name;
    mulFlags = flags;
    mboxPosition = box;
    mbCreated = true;
    return true;
}
