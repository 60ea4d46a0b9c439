// A repulsive line: a steering field along a segment. Beyond its outer distance it does nothing;
// between the inner and the outer distance it bends a passing body's step the more the closer the
// body comes; inside the inner distance it pushes the body out. A deviation keeps the step's
// length and only turns it. Every edge of a motion area is one; moving scenery carries its own.
#pragma once

#include "orrinvale/levelmap/VLMotionLine.h"
#include "zozorev/geometry/KXGeoVector2D.h"

class VLRepulsiveLine : public VLMotionLine {
public:
    // Kind 0x82; the force values are unset until SetForce.
    VLRepulsiveLine() { meType |= VLlineTypeRepulsive; }
    VLRepulsiveLine(float inner, float band) : VLRepulsiveLine() { SetForce(inner, band); }
    // The ends set; the caller still calls InitializeNormal.
    VLRepulsiveLine(const KXGeoPoint2D& start, const KXGeoPoint2D& end, float inner, float band);

    // Outer distance inner + band; slope 1 / (outer - inner) and offset -slope inner, so that
    // c slope + offset runs from 0 at the inner distance to 1 at the outer one. A band of 0 is
    // outside the model.
    void SetForce(float inner, float band);
    // The unit direction from the start to the end, and the unit normal on the side the line
    // repels towards: turned clockwise from the direction with kind bit 0x1, anticlockwise without.
    void InitializeNormal();

    // Whether p lies in the field: d receives p's signed distance along the normal; behind the line
    // (d < 0) only a two-sided line acts; the field reaches below the outer distance, and only
    // where p projects between the ends.
    bool IsDeviating(const KXGeoPoint2D& p, float& d) const;
    // The replacement of the step `dir` of length `step` from `from`, d being IsDeviating's
    // distance for the tested position and `radius` the body's own: true with `out` set, false
    // with `out` unchanged when the field does not act or the needed correction is longer than the
    // step. `to` is not used.
    bool ComputeDeviation(KXGeoVector2D& out, const KXGeoVector2D& dir, const KXGeoPoint2D& from,
                          const KXGeoPoint2D& to, float step, float d, float radius) const;

    // The line, then its normal from the middle, 4 long, in the same colour.
    void Display(KXDrawManager* drawManager, const KXGeoBoundingBox2D& view, float zoom, uint16_t colour) override;

    float mfOuter = 0.0f;
    float mfInner = 0.0f;
    float mfSlope = 0.0f;
    float mfOffset = 0.0f;
    KXGeoVector2D mvNormal;
    KXGeoVector2D mvDirection;
};
