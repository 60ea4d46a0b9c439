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

    VLDrawManagerDouble() { mpDrawManager = this; }
    ~VLDrawManagerDouble() override {
        if (mpDrawManager == this) mpDrawManager = nullptr;
    }

    void DrawAlphaConstantPolygon(const KXGeoPolygon2DList& polygon, uint32_t colour, uint32_t alpha,
                                  bool flag) override {
        mvectorAlphaPolygons.push_back({polygon, colour, alpha, flag});
    }

    std::vector<AlphaPolygon> mvectorAlphaPolygons;
};
