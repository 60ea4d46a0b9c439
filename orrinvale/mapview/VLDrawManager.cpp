/*
 * Draws lines, dots, boxes, ellipses, gauges and translucent polygons for the map view, mainly
 * through KXDrawManager. SetView must come first, as it stores the surfaces, the view box and the
 * zoom that the drawing methods share. Segments, dots and boxes are clipped in map units and only
 * then converted by ToScreen. DrawPolyLineNoClip and DisplayGauge take screen positions instead,
 * and ellipses are written pixel by pixel into a viewport the caller supplies.
 */
#include "orrinvale/mapview/VLDrawManager.h"

#include <cmath>

#include "zozorev/core/KXFloatToInt.h"
#include "zozorev/core/KXList.h"
#include "zozorev/geometry/KXGeoIntersection2D.h"
#include "zozorev/geometry/KXGeoPolygon2D.h"
#include "zozorev/geometry/KXGeoSegment2D.h"
#include "zozorev/render/KXDrawManager.h"
#include "zozorev/render/KXDrawViewport.h"

namespace {

// The gauge's size is in screen pixels and does not follow the zoom.
constexpr float kGaugeWidth = 64.0f;
constexpr float kGaugeHeight = 14.0f;

}  // namespace

// The newest manager becomes the global one.
VLDrawManager::VLDrawManager(KXDrawManager* drawManager) : mpKXDrawManager(drawManager) { mpDrawManager = this; }

VLDrawManager::~VLDrawManager() {
    // An older manager that is destroyed late must not clear the pointer to its successor.
    if (mpDrawManager == this) {
        mpDrawManager = nullptr;
    }
}

void VLDrawManager::SetView(uint32_t surface, const KXGeoBoundingBox2D& view, float zoom, uint32_t background) {
    mulSurface = surface;
    // In map units; its size times the zoom is the size of the drawn area on the screen.
    mboxView = view;
    mfZoom = zoom;
    mulBackgroundSurface = background;
}

bool VLDrawManager::CheckPointForDrawing(int16_t x, int16_t y, uint16_t width, uint16_t height) {
    // The upper bounds are exclusive: in a width of 640, x = 639 passes and 640 does not.
    return x >= 0 && x < width && y >= 0 && y < height;
}

void VLDrawManager::DrawEllipsePoints(const KXDrawViewport& viewport, const KXGeoPoint2D& centre, int16_t dx,
                                      int16_t dy, uint16_t colour) {
    // The pitch is in bytes and a pixel takes two, so half of it is the step from one row to the
    // next.
    const int32_t stride = static_cast<int32_t>(viewport.mulPitch / 2);
    const float xs[4] = {centre.x + dx, centre.x + dx, centre.x - dx, centre.x - dx};
    const float ys[4] = {centre.y + dy, centre.y - dy, centre.y + dy, centre.y - dy};
    // One computed offset serves all four quadrants by symmetry. With dx or dy at 0 some of the
    // points coincide, and the pixel is simply written again with the same colour.
    for (int i = 0; i < 4; ++i) {
        const int32_t x = KXFloatToInt<int32_t>(xs[i]);
        const int32_t y = KXFloatToInt<int32_t>(ys[i]);
        // Tested for each pixel, so an ellipse partly or wholly outside the viewport needs no
        // clipping beforehand.
        if (x >= 0 && x < viewport.muWidth && y >= 0 && y < viewport.muHeight) {
            viewport.mpPixels[x + y * stride] = colour;
        }
    }
}

KXGeoPoint2D VLDrawManager::ToScreen(const KXGeoPoint2D& point) const {
    const KXGeoPoint2D& origin = mboxView.GetTopLeft();
    // The origin is taken off before scaling, since it is in map units. With origin (100, 50) and
    // zoom 2, the point (110, 60) lands on (20, 20).
    KXGeoPoint2D screen(point.x - origin.x, point.y - origin.y);
    if (mfZoom != 1.0f) {
        screen.x *= mfZoom;
        screen.y *= mfZoom;
    }
    return screen;
}

void VLDrawManager::DrawSegment(const KXGeoSegment2D& segment, uint16_t colour) {
    const KXGeoIntersection2D clipped = mboxView.Clip(segment);
    // No segment comes back when the line misses the view, and then GetSegment must not be used.
    if (clipped.GetType() != KXGeoIntersectionSegment) {
        return;
    }
    const KXGeoSegment2D& inside = clipped.GetSegment();
    if (inside.GetFirstPoint() == inside.GetSecondPoint()) {
        return;  // touches the view in one point
    }
    mpKXDrawManager->DrawLine(mulSurface, ToScreen(inside.GetFirstPoint()), ToScreen(inside.GetSecondPoint()), colour);
}

void VLDrawManager::FillClipped(const KXGeoBoundingBox2D& clipped, uint16_t colour) {
    // Expects a box already cut to the view, because nothing is clipped after the conversion.
    const KXGeoBoundingBox2D screen(ToScreen(clipped.GetTopLeft()), ToScreen(clipped.GetBottomRight()));
    mpKXDrawManager->Fill(mulSurface, &screen, colour, 0);
}

void VLDrawManager::FillBox(const KXGeoBoundingBox2D& box, uint16_t colour) {
    if (!mboxView.IsIntersecting(box)) {
        return;
    }
    const KXGeoBoundingBox2D clipped = mboxView.Clip(box);
    if (clipped.IsSomewhere()) {
        FillClipped(clipped, colour);
    }
}

void VLDrawManager::DrawPolyLine(const KXGeoPolyLine2DList& polyline, uint16_t colour) {
    const uint32_t count = polyline.Size();
    if (count < 2) {
        return;
    }
    // One segment reused: each new point goes alternately into its end and its start.
    KXGeoSegment2D segment(polyline.Get(0), polyline.Get(1));
    DrawSegment(segment, colour);
    for (uint32_t i = 2; i < count; ++i) {
        // The point replaced is the older of the two. For i = 2 the start changes and the segment
        // runs from point 2 to point 1; for i = 3 the end changes and it runs from point 2 to
        // point 3.
        if (i % 2 == 0) {
            segment.SetFirstPoint(polyline.Get(i));
        } else {
            segment.SetSecondPoint(polyline.Get(i));
        }
        DrawSegment(segment, colour);
    }
}

void VLDrawManager::DrawPolyLineNoClip(const KXGeoPolyLine2DList& polyline, uint16_t colour) {
    for (uint32_t i = 1; i < polyline.Size(); ++i) {
        // The points go through as they are, so they must already be screen positions and fit the
        // surface.
        mpKXDrawManager->DrawLine(mulSurface, polyline.Get(i - 1), polyline.Get(i), colour);
    }
}

void VLDrawManager::DrawDottedLine(const KXGeoPoint2D& from, const KXGeoPoint2D& to, float& offset, float spacing,
                                   float halfSize, uint16_t colour) {
    const KXGeoVector2D along(to.x - from.x, to.y - from.y);
    const float length = std::sqrt(along.x * along.x + along.y * along.y);
    // The piece ends before the next dot is due. Its length is taken off the offset, so the
    // spacing carries on into the next piece of the line.
    if (length < offset) {
        if (length != 0.0f) {
            offset -= length;
        }
        return;
    }
    // A piece of no length has no direction: its one dot falls on `from`.
    const KXGeoVector2D direction =
        length != 0.0f ? KXGeoVector2D(along.x / length, along.y / length) : KXGeoVector2D(0.0f, 0.0f);
    KXGeoPoint2D dot(from.x + direction.x * offset, from.y + direction.y * offset);
    const uint32_t count = KXFloatToInt<uint32_t>((length - offset) / spacing);
    // Leaves the distance from the end of this piece to the next dot. With length 25, offset 4 and
    // spacing 10, count is 2 and the dots lie at 4, 14 and 24; the new offset is 30 - 21 = 9,
    // which with the 1 left over makes 10 again. The spacing must be above 0.
    offset = static_cast<float>(count + 1) * spacing - (length - offset);
    for (uint32_t k = 0; k <= count; ++k) {
        const KXGeoBoundingBox2D box(dot.x - halfSize, dot.y - halfSize, dot.x + halfSize, dot.y + halfSize);
        if (mboxView.IsIntersecting(box)) {
            const KXGeoBoundingBox2D clipped = mboxView.Clip(box);
            if (clipped.IsSomewhere()) {
                FillClipped(clipped, colour);
            }
        }
        dot.x += direction.x * spacing;
        dot.y += direction.y * spacing;
    }
}

uint16_t VLDrawManager::GetPackedColor(uint32_t c) const {
    switch (mpKXDrawManager->GetPixelMode()) {
    case 15:
        // Red, green and blue come from bits 16 to 23, 8 to 15 and 0 to 7, and five high bits of
        // each are kept: 0xFF8040 becomes 0x7E08.
        return static_cast<uint16_t>(((c >> 9) & 0x7C00) | ((c >> 6) & 0x03E0) | ((c >> 3) & 0x001F));
    case 16:
        // Green keeps six bits here, so the same 0xFF8040 becomes 0xFC08.
        return static_cast<uint16_t>(((c >> 8) & 0xF800) | ((c >> 5) & 0x07E0) | ((c >> 3) & 0x001F));
    default:
        return 0;
    }
}

void VLDrawManager::DrawMidpointEllipse(const KXDrawViewport& viewport, const KXGeoPoint2D& mapCentre,
                                        uint16_t radius, bool tilted, uint16_t colour) {
    const KXGeoPoint2D& origin = mboxView.GetTopLeft();
    KXGeoPoint2D centre(mapCentre.x - origin.x, mapCentre.y - origin.y);
    if (mfZoom != 1.0f) {
        centre.x *= mfZoom;
        centre.y *= mfZoom;
        // The scaled radius is made whole again, so the outline grows in steps of one pixel as the
        // zoom changes.
        radius = static_cast<uint16_t>(KXFloatToInt<int32_t>(radius * mfZoom));
    }
    const float a = radius;
    // Tilted draws a flattened ellipse, with the vertical radius scaled by MapYScale; otherwise
    // both radii are equal and the outline is a circle.
    const float b = tilted ? a * MapYScale : a;
    const float a2 = a * a;
    const float b2 = b * b;
    int32_t x = 0;
    int32_t y = KXFloatToInt<int32_t>(b);
    const auto plot = [&] {
        DrawEllipsePoints(viewport, centre, static_cast<int16_t>(x), static_cast<int16_t>(y), colour);
    };
    plot();
    // Midpoint method: d is b2*x*x + a2*y*y - a2*b2 at (1, b - 0.5), halfway between the two
    // candidates for the next pixel. Below 0 that midpoint lies inside the ellipse and y stays.
    float d = b2 - a2 * b + a2 / 4.0f;
    // The flat part of the arc, where x advances at every step. With a = b = 10, d starts at -875
    // and the pixels run (0, 10), (1, 10), (2, 10), (3, 10), (4, 9).
    while (a2 * (static_cast<float>(y) - 0.5f) > b2 * static_cast<float>(x + 1)) {
        if (d < 0.0f) {
            d += b2 * static_cast<float>(2 * x + 3);
        } else {
            // Uses y from before the step, so the decrement has to follow it, just as x is
            // advanced only after d is updated.
            d += b2 * static_cast<float>(2 * x + 3) + a2 * static_cast<float>(2 - 2 * y);
            --y;
        }
        ++x;
        plot();
    }
    const double squareX = (x + 0.5) * (x + 0.5);
    const double squareY = static_cast<double>(y - 1) * static_cast<double>(y - 1);
    // The steep part tests a different midpoint, (x + 0.5, y - 1), so d is computed afresh. The
    // sum is done in double because its large terms nearly cancel.
    d = static_cast<float>(b2 * squareX + a2 * squareY - a2 * b2);
    // Now y drops at every step and x moves only when the midpoint lies inside, until the arc
    // meets the horizontal axis. With radius 0 neither loop runs and the single pixel plotted
    // first remains.
    while (y > 0) {
        if (d >= 0.0f) {
            d += a2 * static_cast<float>(3 - 2 * y);
        } else {
            d += b2 * static_cast<float>(2 * x + 2) + a2 * static_cast<float>(3 - 2 * y);
            ++x;
        }
        --y;
        plot();
    }
}

void VLDrawManager::DrawEllipse(const KXDrawViewport& viewport, const KXGeoPoint2D& centre, uint16_t radius,
                                uint16_t colour) {
    DrawMidpointEllipse(viewport, centre, radius, true, colour);
}

void VLDrawManager::DrawCircle(const KXDrawViewport& viewport, const KXGeoPoint2D& centre, uint16_t radius,
                               uint16_t colour) {
    DrawMidpointEllipse(viewport, centre, radius, false, colour);
}

// The fraction is raised by half a percent before the conversion, so 0.42 is converted from about
// 42.5.
int32_t VLDrawManager::GaugePercent(float fraction) { return KXFloatToInt<int32_t>((fraction + 0.005f) * 100.0f); }

void VLDrawManager::DisplayGauge(const KXGeoPoint2D& position, float fraction, uint16_t backColour,
                                 uint16_t fillColour) {
    const KXGeoPoint2D& topLeft = mboxView.GetTopLeft();
    const KXGeoPoint2D& bottomRight = mboxView.GetBottomRight();
    // Starts at (0, 0) because the gauge's position is already on the screen; the view supplies
    // only the size.
    const KXGeoBoundingBox2D screen(0.0f, 0.0f, (bottomRight.x - topLeft.x) * mfZoom,
                                    (bottomRight.y - topLeft.y) * mfZoom);
    const auto fill = [&](float width, uint16_t colour) {
        const KXGeoBoundingBox2D box(position.x, position.y, position.x + width, position.y + kGaugeHeight);
        if (!screen.IsIntersecting(box)) {
            return;
        }
        const KXGeoBoundingBox2D clipped = screen.Clip(box);
        if (clipped.IsSomewhere() && clipped.IsOK()) {
            mpKXDrawManager->Fill(mulSurface, &clipped, colour, 0);
        }
    };
    fill(kGaugeWidth, backColour);
    // Drawn second, over the background: a fraction of 0.25 covers 16 of the 64 pixels. The
    // fraction is not clamped, so above 1 the bar would run past its background.
    fill(fraction * kGaugeWidth, fillColour);
    mpKXDrawManager->PrintNice(static_cast<uint16_t>(KXFloatToInt<int32_t>(position.x + 24.0f)),
                               static_cast<uint16_t>(KXFloatToInt<int32_t>(position.y)), "%d", GaugePercent(fraction));
}

void VLDrawManager::DrawAlphaConstantPolygon(const KXGeoPolygon2DList& polygon, uint32_t colour, uint32_t alpha,
                                             bool) {
    KXGeoPolygon2DList clipped;
    mboxView.ClipAttached(polygon, clipped);
    const uint32_t count = clipped.Size();
    // Fewer than three points left after clipping enclose no area, which includes a polygon wholly
    // outside the view.
    if (count < 3) {
        return;
    }
    // Closed: the last point first, then every point in order.
    KXList<KXGeoPoint2D> points;
    points.InsertLast(clipped.Get(count - 1));
    for (uint32_t i = 0; i < count; ++i) {
        points.InsertLast(clipped.Get(i));
    }
    const KXGeoPoint2D& origin = mboxView.GetTopLeft();
    // Unlike the other shapes, the points stay in map units, and the origin and scale are handed
    // over with them. The zoom is passed doubled, so that a half step survives as a whole number:
    // 0.5 becomes 1 and 1 becomes 2.
    mpKXDrawManager->FillAlphaConstantPolygon(mulBackgroundSurface, mulSurface, points,
                                              static_cast<uint32_t>(KXFloatToInt<int32_t>(mfZoom * 2.0f)),
                                              static_cast<uint32_t>(KXFloatToInt<int32_t>(origin.x)),
                                              static_cast<uint32_t>(KXFloatToInt<int32_t>(origin.y)), colour, alpha);
}
