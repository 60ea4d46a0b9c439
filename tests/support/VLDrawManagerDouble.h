// The map view's drawing primitives, recording the calls made to them. It installs itself as the
// running instance while it lives.
#pragma once

#include <cstdint>
#include <cmath>
#include <vector>

#include "orrinvale/mapview/VLDrawManagerInterface.h"
#include "zozorev/geometry/KXGeoBoundingBox2D.h"
#include "zozorev/geometry/KXGeoPolyLine2D.h"
#include "zozorev/geometry/KXGeoPolygon2D.h"
#include "zozorev/geometry/KXGeoSegment2D.h"

class VLDrawManagerDouble : public VLDrawManagerInterface {
public:
    // The polygon list is held by value, so each record keeps its own member to compare after the
    // call has returned.
    struct AlphaPolygon {
        KXGeoPolygon2DList polygon;
        uint32_t colour;
        uint32_t alpha;
        bool flag;
    };

    // One record shape serves DrawEllipse and DrawCircle. The viewport they were given is not
    // kept, so a test cannot tell from a record which one was used.
    struct Ellipse {
        KXGeoPoint2D centre;
        uint16_t radius;
        uint16_t colour;
    };

    // The last double constructed becomes the running instance, replacing whatever was installed
    // before.
    VLDrawManagerDouble() { mpDrawManager = this; }
    ~VLDrawManagerDouble() override {
        // Clears the instance only while it is still this one: with A made and then B, destroying
        // A leaves B installed. Destroying B leaves none, since A is not put back.
        if (mpDrawManager == this) mpDrawManager = nullptr;
    }

    void SetView(uint32_t surface, const KXGeoBoundingBox2D& view, float zoom, uint32_t background) override {
        mulSurface = surface;
        mboxView = view;
        mfZoom = zoom;
        mulBackground = background;
        // Counts the calls, so a test can tell a view set again to the same values from one not
        // set.
        ++mulViews;
    }
    const KXGeoBoundingBox2D& GetViewBox() const override { return mboxView; }
    float GetZoom() const override { return mfZoom; }
    void DrawAlphaConstantPolygon(const KXGeoPolygon2DList& polygon, uint32_t colour, uint32_t alpha,
                                  bool flag) override {
        mvectorAlphaPolygons.push_back({polygon, colour, alpha, flag});
    }

    void DrawEllipse(const KXDrawViewport& /*viewport*/, const KXGeoPoint2D& centre, uint16_t radius,
                     uint16_t colour) override {
        mvectorEllipses.push_back({centre, radius, colour});
    }

    void DrawCircle(const KXDrawViewport& /*viewport*/, const KXGeoPoint2D& centre, uint16_t radius,
                    uint16_t colour) override {
        mvectorCircles.push_back({centre, radius, colour});
    }
    void FillBox(const KXGeoBoundingBox2D& box, uint16_t colour) override { mvectorBoxes.push_back({box, colour}); }
    void DrawSegment(const KXGeoSegment2D& segment, uint16_t colour) override {
        mvectorSegments.push_back({segment, colour});
    }
    void DrawPolyLine(const KXGeoPolyLine2DList& polyline, uint16_t colour) override {
        std::vector<KXGeoPoint2D> points;
        // The points are copied out one by one, so the record does not depend on the caller's
        // list.
        for (uint32_t i = 0; i < polyline.Size(); ++i) points.push_back(polyline.Get(i));
        mvectorPolyLines.push_back({points, colour});
    }

    // Records the piece with the offset it started from; the offset moves on as the real one's
    // does (to where the next dot would fall past the end).
    void DrawDottedLine(const KXGeoPoint2D& from, const KXGeoPoint2D& to, float& offset, float spacing, float,
                        uint16_t colour) override {
        // Must come before the offset is changed below, or the record would hold the next piece's
        // start.
        mvectorDotted.push_back({from, to, offset, colour});
        const float length = std::sqrt((to.x - from.x) * (to.x - from.x) + (to.y - from.y) * (to.y - from.y));
        // The piece ends before its first dot, so the rest of the gap carries over: length 3 with
        // offset 5 leaves 2.
        if (length < offset) {
            offset -= length;
        } else if (spacing > 0.0f) {
            const float left = length - offset;
            // With length 10, offset 2 and spacing 4, dots fall at 2, 6 and 10. Here left is 8,
            // and (2 + 1) * 4 - 8 gives 4, the distance from the end to the next dot at 14.
            offset = (std::floor(left / spacing) + 1.0f) * spacing - left;
        }
    }
    struct Dotted {
        KXGeoPoint2D from, to;
        float offset;
        uint16_t colour;
    };
    std::vector<Dotted> mvectorDotted;

    struct Box {
        KXGeoBoundingBox2D box;
        uint16_t colour;
    };
    struct Segment {
        KXGeoSegment2D segment;
        uint16_t colour;
    };
    struct PolyLine {
        std::vector<KXGeoPoint2D> points;
        uint16_t colour;
    };
    std::vector<Ellipse> mvectorCircles;
    std::vector<Box> mvectorBoxes;
    std::vector<Segment> mvectorSegments;
    std::vector<PolyLine> mvectorPolyLines;
    std::vector<AlphaPolygon> mvectorAlphaPolygons;
    uint32_t mulSurface = 0;
    KXGeoBoundingBox2D mboxView;
    float mfZoom = 0.0f;
    uint32_t mulBackground = 0;
    uint32_t mulViews = 0;
    std::vector<Ellipse> mvectorEllipses;
};
