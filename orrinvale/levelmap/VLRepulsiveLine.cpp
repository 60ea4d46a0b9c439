/*
 * Bends a moving body's step near a segment. SetForce fixes the distances and a linear weight, and
 * InitializeNormal derives the directions from the ends; both must have run before the queries.
 * IsDeviating then measures the tested position, and ComputeDeviation turns that distance into a
 * step of equal length.
 */
#include "orrinvale/levelmap/VLRepulsiveLine.h"

#include <cmath>

#include "orrinvale/levelmap/VLDebugDrawing.h"
#include "zozorev/render/KXDrawManager.h"

VLRepulsiveLine::VLRepulsiveLine(const KXGeoPoint2D& start, const KXGeoPoint2D& end, float inner, float band)
    : VLRepulsiveLine(inner, band) {
    mFirstPoint = start;
    mSecondPoint = end;
}

void VLRepulsiveLine::SetForce(float inner, float band) {
    mfOuter = inner + band;
    mfInner = inner;
    mfSlope = 1.0f / (mfOuter - mfInner);
    mfOffset = -mfSlope * mfInner;
}

// Must run again whenever an end moves, because the queries use the stored vectors.
void VLRepulsiveLine::InitializeNormal() {
    mvDirection = mSecondPoint - mFirstPoint;
    mvDirection.Normalize(1.0f);
    mvNormal = mvDirection.GetNormal((meType & VLlineTypeWalkableSide) != 0, 1.0f);
}

bool VLRepulsiveLine::IsDeviating(const KXGeoPoint2D& p, float& d) const {
    d = KXGeoVector2D(p - mFirstPoint) * mvNormal;
    if ((meType & VLlineTypeTwoSided) == 0 && d < 0.0f) return false;
    return std::fabs(d) < mfOuter && IsBetween(p);
}

bool VLRepulsiveLine::ComputeDeviation(KXGeoVector2D& out, const KXGeoVector2D& dir, const KXGeoPoint2D& from,
                                       const KXGeoPoint2D&, float step, float d, float radius) const {
    // s is the signed distance of the step's start and d that of its tested end. e is how far the
    // step has to go against the normal, so the new step ends at s - e.
    const float s = KXGeoVector2D(from - mFirstPoint) * mvNormal;
    const float limit = mfInner + radius;
    float e;
    if (d > 0.0f) {
        if (d < limit) {
            e = s >= limit ? s - limit : -0.95f * step;
        } else {
            if (d >= radius + mfOuter) return false;
            // The weight k leaves the tested distance alone at the outer edge and holds the body
            // at its present distance at the inner one. With inner 10, band 20, radius 5, s 30 and
            // d 25, k is 20 * 0.05 - 0.5 = 0.5, so the aim is 27.5 and e is 2.5; a step of 6.5
            // then keeps 6 along the line.
            const float k = (d - radius) * mfSlope + mfOffset;
            e = s - (k * d + (1.0f - k) * s);
        }
    } else {
        if (d > -limit) {
            e = s <= -limit ? s + limit : 0.95f * step;
        } else {
            if (-d >= radius + mfOuter) return false;
            const float k = (-d - radius) * mfSlope + mfOffset;
            e = s - (k * d + (1.0f - k) * s);
        }
    }
    // Also keeps the square root below from taking a negative number.
    if (step < std::fabs(e)) return false;
    const float t = std::sqrt(step * step - e * e);
    if (dir * mvDirection > 0.0f) {
        out = mvNormal * -e + mvDirection * t;
    } else {
        out = mvNormal * -e - mvDirection * t;
    }
    return true;
}

void VLRepulsiveLine::Display(KXDrawManager* drawManager, const KXGeoBoundingBox2D& view, float zoom,
                              uint16_t colour) {
    VLLine::Display(drawManager, view, zoom, colour);
    const KXGeoPoint2D middle((mFirstPoint.x + mSecondPoint.x) * 0.5f, (mFirstPoint.y + mSecondPoint.y) * 0.5f);
    KXGeoPoint2D p, q;
    if (VLSegmentToScreen(KXGeoSegment2D(middle, middle + mvNormal * 4.0f), view, zoom, p, q))
        drawManager->DrawLine(0, p, q, colour);
}
