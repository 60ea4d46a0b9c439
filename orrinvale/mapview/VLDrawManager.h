// The game layer's drawing primitives on the mission map: lines, boxes, dots, ellipses, circles,
// gauges and translucent polygons. Every primitive that takes map coordinates is clipped against
// the part of the map on screen (the view box), then moved by the view origin and scaled by the
// zoom. The map view's refresh sets the surface, the view box and the zoom before a frame's
// drawing; the primitives are meant for the drawing of a frame only.
//
// One instance per mission, made by the game object over the program's renderer before the
// engine; VLDrawManagerInterface::mpDrawManager designates it while it lives.
#pragma once

#include <cstdint>

#include "orrinvale/mapview/VLDrawManagerInterface.h"
#include "zozorev/geometry/KXGeoBoundingBox2D.h"
#include "zozorev/geometry/KXGeoPoint2D.h"

class KXDrawManager;
class KXDrawViewport;
class KXGeoSegment2D;

class VLDrawManager : public VLDrawManagerInterface {
public:
    // Becomes the running instance; the view is not set.
    explicit VLDrawManager(KXDrawManager* drawManager);
    ~VLDrawManager() override;
    VLDrawManager(const VLDrawManager&) = delete;
    VLDrawManager& operator=(const VLDrawManager&) = delete;

    // The frame's target surface, the visible map box, the zoom, and the map's background picture
    // (the source of the translucent polygons).
    void SetView(uint32_t surface, const KXGeoBoundingBox2D& view, float zoom, uint32_t background) override;
    const KXGeoBoundingBox2D& GetViewBox() const override { return mboxView; }
    float GetZoom() const override { return mfZoom; }

    // 0 <= x < width and 0 <= y < height.
    static bool CheckPointForDrawing(int16_t x, int16_t y, uint16_t width, uint16_t height);
    // The four mirror points (cx +- dx, cy +- dy) of the viewport, each inside it, in the colour.
    static void DrawEllipsePoints(const KXDrawViewport& viewport, const KXGeoPoint2D& centre, int16_t dx, int16_t dy,
                                  uint16_t colour);

    // Map coordinates, clipped to the view box.
    void DrawSegment(const KXGeoSegment2D& segment, uint16_t colour) override;
    void FillBox(const KXGeoBoundingBox2D& box, uint16_t colour) override;
    // Each pair of consecutive points, every second piece from its later point to its earlier.
    void DrawPolyLine(const KXGeoPolyLine2DList& polyline, uint16_t colour) override;
    // Screen coordinates, neither clipped nor moved.
    void DrawPolyLineNoClip(const KXGeoPolyLine2DList& polyline, uint16_t colour);
    // Square dots of side 2 x halfSize every `spacing` along the line, the first `offset` from
    // `from`; the offset becomes the distance from `to` to where the next dot would fall, so that
    // a path drawn piece by piece keeps its spacing. A piece of no length at offset 0 draws one
    // dot at `from`.
    void DrawDottedLine(const KXGeoPoint2D& from, const KXGeoPoint2D& to, float& offset, float spacing, float halfSize,
                        uint16_t colour) override;
    // A 24-bit 0xRRGGBB colour packed for the screen's pixel mode (0 for another depth).
    uint16_t GetPackedColor(uint32_t colour) const;
    // The outline of a ground circle at the map's tilt (vertical semi-axis radius x sin 35
    // degrees), and an untilted circle: map centre and radius, written into the viewport.
    void DrawEllipse(const KXDrawViewport& viewport, const KXGeoPoint2D& centre, uint16_t radius,
                     uint16_t colour) override;
    void DrawCircle(const KXDrawViewport& viewport, const KXGeoPoint2D& centre, uint16_t radius,
                    uint16_t colour) override;
    // A 64 x 14 gauge at a screen position, filled to the fraction, with its percentage.
    void DisplayGauge(const KXGeoPoint2D& position, float fraction, uint16_t backColour, uint16_t fillColour);
    // The percentage a gauge prints: the whole part of (fraction + 0.005) x 100.
    static int32_t GaugePercent(float fraction);
    // The map polygon tinted with a constant colour over the background picture.
    void DrawAlphaConstantPolygon(const KXGeoPolygon2DList& polygon, uint32_t colour, uint32_t alpha,
                                  bool flag) override;

    KXGeoBoundingBox2D mboxView;
    float mfZoom = 1.0f;
    uint32_t mulSurface = 0;
    KXDrawManager* mpKXDrawManager = nullptr;
    uint32_t mulBackgroundSurface = 0xFFFFFFFF;

private:
    // Map point to screen point.
    KXGeoPoint2D ToScreen(const KXGeoPoint2D& point) const;
    // The midpoint ellipse of semi-axes a (horizontal) and b around the map centre.
    void DrawMidpointEllipse(const KXDrawViewport& viewport, const KXGeoPoint2D& centre, uint16_t radius,
                             bool tilted, uint16_t colour);
    // Fills a map box already clipped to the view.
    void FillClipped(const KXGeoBoundingBox2D& clipped, uint16_t colour);
};
