// The game layer's drawing primitives on the map, as the other subsystems call them. The map view's
// VLDrawManager implements it; mpDrawManager is the instance of the running mission, null when
// there is none.
#pragma once

#include <cstdint>

#include "zozorev/geometry/KXGeoPolyLine2DFwd.h"

class KXGeoBoundingBox2D;
class KXGeoSegment2D;
class KXDrawViewport;

class VLDrawManagerInterface {
public:
    static VLDrawManagerInterface* mpDrawManager;

    virtual ~VLDrawManagerInterface() = default;

    // The map view's refresh, before a frame's drawing: the target surface, the visible map box,
    // the zoom, and the map's background picture.
    virtual void SetView(uint32_t surface, const KXGeoBoundingBox2D& view, float zoom, uint32_t background) = 0;
    // The visible map box and the zoom of the frame being drawn.
    virtual const KXGeoBoundingBox2D& GetViewBox() const = 0;
    virtual float GetZoom() const = 0;

    // Tints a map polygon with a 24-bit colour 0xRRGGBB at a constant alpha (out of 256) over the
    // map's background; the bool is not used.
    virtual void DrawAlphaConstantPolygon(const KXGeoPolygon2DList& polygon, uint32_t colour, uint32_t alpha,
                                          bool flag) = 0;
    // Draws the outline of a ground circle of the map, seen at the map's tilt, into the locked
    // view in a packed colour: the map centre and radius.
    virtual void DrawEllipse(const KXDrawViewport& viewport, const KXGeoPoint2D& centre, uint16_t radius,
                             uint16_t colour) = 0;
    // The outline of a map circle of the radius, round on the screen, into the locked view.
    virtual void DrawCircle(const KXDrawViewport& viewport, const KXGeoPoint2D& centre, uint16_t radius,
                            uint16_t colour) = 0;
    // A map box filled, and a map segment or polyline, clipped to the view box in a packed colour.
    virtual void FillBox(const KXGeoBoundingBox2D& box, uint16_t colour) = 0;
    virtual void DrawSegment(const KXGeoSegment2D& segment, uint16_t colour) = 0;
    virtual void DrawPolyLine(const KXGeoPolyLine2DList& polyline, uint16_t colour) = 0;
    // Square dots of side 2 x halfSize every `spacing` map pixels from one map point to another,
    // the first `offset` from the start; the offset is carried on to the next piece of a path.
    virtual void DrawDottedLine(const KXGeoPoint2D& from, const KXGeoPoint2D& to, float& offset, float spacing,
                                float halfSize, uint16_t colour) = 0;
};
