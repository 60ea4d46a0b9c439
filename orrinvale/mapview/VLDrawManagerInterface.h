// The game layer's drawing primitives on the map, as the other subsystems call them. The map view's
// VLDrawManager implements it; mpDrawManager is the instance of the running mission, null when
// there is none.
#pragma once

#include <cstdint>

#include "zozorev/geometry/KXGeoPolyLine2DFwd.h"

class KXGeoBoundingBox2D;

class VLDrawManagerInterface {
public:
    static VLDrawManagerInterface* mpDrawManager;

    virtual ~VLDrawManagerInterface() = default;

    // The map view's refresh, before a frame's drawing: the target surface, the visible map box,
    // the zoom, and the map's background picture.
    virtual void SetView(uint32_t surface, const KXGeoBoundingBox2D& view, float zoom, uint32_t background) = 0;

    // Tints a map polygon with a 24-bit colour 0xRRGGBB at a constant alpha (out of 256) over the
    // map's background; the bool is not used.
    virtual void DrawAlphaConstantPolygon(const KXGeoPolygon2DList& polygon, uint32_t colour, uint32_t alpha,
                                          bool flag) = 0;
};
