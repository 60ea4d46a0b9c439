// The map view's drawing primitives, recording the calls made to them. It installs itself as the
// running instance while it lives.
#pragma once

#include <cstdint>
#include <vector>

#include "orrinvale/mapview/VLDrawManagerInterface.h"
#include "zozorev/geometry/KXGeoPolygon2D.h"

class VLDrawManagerDouble : public VLDrawManagerInterface {
public:
    struct AlphaPolygon {
        KXGeoPolygon2DList polygon;
        uint32_t colour;
        uint32_t alpha;
        bool flag;
    };

    struct Ellipse {
        KXGeoPoint2D centre;
        uint16_t radius;
        uint16_t colour;
    };

    VLDrawManagerDouble() { mpDrawManager = this; }
    ~VLDrawManagerDouble() override {
        if (mpDrawManager == this) mpDrawManager = nullptr;
    }

    void DrawAlphaConstantPolygon(const KXGeoPolygon2DList& polygon, uint32_t colour, uint32_t alpha,
                                  bool flag) override {
        mvectorAlphaPolygons.push_back({polygon, colour, alpha, flag});
    }

    void DrawEllipse(const KXDrawViewport& /*viewport*/, const KXGeoPoint2D& centre, uint16_t radius,
                     uint16_t colour) override {
        mvectorEllipses.push_back({centre, radius, colour});
    }

    std::vector<AlphaPolygon> mvectorAlphaPolygons;
    std::vector<Ellipse> mvectorEllipses;
};
