/*
 * Intersects lines, half-lines and segments by treating each as an infinite carrier plus an extent
 * along it. The constructor works out slope and intercept; Intersect first compares the carriers
 * through Meet, then either tests the crossing point against both extents or, on a shared carrier,
 * compares the end points along one coordinate. Carriers are compared exactly; only the extent
 * test of a crossing has a tolerance.
 */
#include "zozorev/geometry/KXGeoCarrier.h"

#include "zozorev/geometry/KXGeoIntersection2D.h"

namespace {

// 1e-9 as a float, used in double precision.
constexpr double Tolerance = static_cast<double>(1e-9f);

}  // namespace

KXGeoCarrier::KXGeoCarrier(const KXGeoLine2D& line)
    : KXGeoCarrier(line.GetFirstPoint(), line.GetSecondPoint(), Extent::Line) {}

KXGeoCarrier::KXGeoCarrier(const KXGeoHalfLine2D& halfLine)
    : KXGeoCarrier(halfLine.GetFirstPoint(), halfLine.GetSecondPoint(), Extent::HalfLine) {}

KXGeoCarrier::KXGeoCarrier(const KXGeoSegment2D& segment)
    : KXGeoCarrier(segment.GetFirstPoint(), segment.GetSecondPoint(), Extent::Segment) {}

KXGeoCarrier::KXGeoCarrier(const KXGeoPoint2D& first, const KXGeoPoint2D& second, Extent extent)
    : mFirst(first), mSecond(second), mExtent(extent) {
    // The vertical test is exact, and two coinciding points count as vertical too. Slope and
    // intercept are set only for the other carriers, so the vertical flag must be checked before
    // either is read.
    const float dx = second.x - first.x;
    const float dy = second.y - first.y;
    mbVertical = dx == 0.0f;
    if (!mbVertical) {
        mSlope = static_cast<double>(dy) / dx;
        mIntercept = first.y - first.x * mSlope;
    }
}

// Writes x and y only when it answers Crossing. For y = x and y = -x + 4 the slopes are 1 and -1
// and the intercepts 0 and 4, so x = (4 - 0) / (1 + 1) = 2 and y = 2.
KXGeoCarrier::Meeting KXGeoCarrier::Meet(const KXGeoCarrier& right, double& x, double& y) const {
    if (mbVertical && right.mbVertical) {
        return mFirst.x == right.mFirst.x ? Meeting::SameCarrier : Meeting::Parallel;
    }
    if (mbVertical || right.mbVertical) {
        const KXGeoCarrier& upright = mbVertical ? *this : right;
        const KXGeoCarrier& slanted = mbVertical ? right : *this;
        x = upright.mFirst.x;
        y = slanted.mSlope * x + slanted.mIntercept;
        return Meeting::Crossing;
    }
    if (mSlope == right.mSlope) {
        return mIntercept == right.mIntercept ? Meeting::SameCarrier : Meeting::Parallel;
    }
    x = (right.mIntercept - mIntercept) / (mSlope - right.mSlope);
    y = mSlope * x + mIntercept;
    return Meeting::Crossing;
}

// Expects a point already on the carrier, so one coordinate decides: y on a vertical carrier, x on
// the others.
bool KXGeoCarrier::Accepts(double x, double y) const {
    const double t = mbVertical ? y : x;
    const double a = Along(mFirst);
    const double b = Along(mSecond);
    switch (mExtent) {
    case Extent::Line:
        return true;
    case Extent::HalfLine:
        return a < b ? t >= a - Tolerance : t <= a + Tolerance;
    case Extent::Segment:
    default:
        // Two alternatives because the segment may run either way: from 5 to 2, the first one
        // accepts t = 3.
        return (t <= a + Tolerance && t >= b - Tolerance) || (t >= a - Tolerance && t <= b + Tolerance);
    }
}

KXGeoIntersection2D KXGeoCarrier::Itself() const {
    switch (mExtent) {
    case Extent::Line:
        return KXGeoIntersection2D(KXGeoLine2D(mFirst, mSecond));
    case Extent::HalfLine:
        return KXGeoIntersection2D(KXGeoHalfLine2D(mFirst, mSecond));
    case Extent::Segment:
    default:
        return KXGeoIntersection2D(KXGeoSegment2D(mFirst, mSecond));
    }
}

KXGeoIntersection2D KXGeoCarrier::Intersect(const KXGeoCarrier& right) const {
    double x = 0.0;
    double y = 0.0;
    switch (Meet(right, x, y)) {
    case Meeting::Parallel:
        return KXGeoIntersection2D();
    case Meeting::Crossing:
        // Both extents are tested in double precision; the point is narrowed to float only
        // afterwards.
        if (Accepts(x, y) && right.Accepts(x, y)) {
            return KXGeoIntersection2D(KXGeoPoint2D(static_cast<float>(x), static_cast<float>(y)));
        }
        return KXGeoIntersection2D();
    case Meeting::SameCarrier:
    default:
        break;
    }
    // On a shared carrier a full line contains the other shape, which is therefore the answer,
    // with its own direction.
    if (mExtent == Extent::Line) {
        return right.mExtent == Extent::Line ? Itself() : right.Itself();
    }
    if (right.mExtent == Extent::Line) {
        return Itself();
    }
    if (mExtent == Extent::Segment && right.mExtent == Extent::Segment) {
        return Segments(right);
    }
    if (mExtent == Extent::HalfLine && right.mExtent == Extent::HalfLine) {
        return HalfLines(right);
    }
    // One half-line and one segment remain; the half-line is made the receiver, whichever side it
    // came from.
    return mExtent == Extent::HalfLine ? HalfLineAndSegment(right) : right.HalfLineAndSegment(*this);
}

KXGeoIntersection2D KXGeoCarrier::HalfLines(const KXGeoCarrier& right) const {
    const bool increasing = IsIncreasing();
    const float origin = Along(mFirst);
    const float other = Along(right.mFirst);
    const bool otherAhead = increasing ? other > origin : other < origin;
    // With equal senses the half-line starting further along is the common part: increasing from 1
    // and from 3 gives the one from 3.
    if (increasing == right.IsIncreasing()) {
        return otherAhead ? right.Itself() : Itself();
    }
    // Opposite senses: they overlap between the origins only when they face each other.
    return otherAhead ? KXGeoIntersection2D(KXGeoSegment2D(mFirst, right.mFirst)) : KXGeoIntersection2D();
}

// An end at the origin is not behind it. For a half-line increasing from 2, a segment from 0 to 5
// gives 2 to 5, and one from 0 to 2 gives just the point 2.
KXGeoIntersection2D KXGeoCarrier::HalfLineAndSegment(const KXGeoCarrier& segment) const {
    const bool increasing = IsIncreasing();
    const float origin = Along(mFirst);
    auto isBehind = [&](const KXGeoPoint2D& p) { return increasing ? Along(p) < origin : Along(p) > origin; };
    const bool firstBehind = isBehind(segment.mFirst);
    const bool secondBehind = isBehind(segment.mSecond);
    if (firstBehind && secondBehind) {
        return KXGeoIntersection2D();
    }
    if (!firstBehind && !secondBehind) {
        return segment.Itself();
    }
    const KXGeoPoint2D& other = firstBehind ? segment.mSecond : segment.mFirst;
    if (Along(other) == origin) {
        return KXGeoIntersection2D(mFirst);
    }
    return KXGeoIntersection2D(KXGeoSegment2D(mFirst, other));
}

KXGeoIntersection2D KXGeoCarrier::Segments(const KXGeoCarrier& right) const {
    // Ends are sorted along the carrier first, so the comparisons below hold for either direction
    // of each segment.
    const bool firstIsLow = Along(mFirst) < Along(mSecond);
    const KXGeoPoint2D& lowS = firstIsLow ? mFirst : mSecond;
    const KXGeoPoint2D& highS = firstIsLow ? mSecond : mFirst;
    const bool rightFirstIsLow = Along(right.mFirst) < Along(right.mSecond);
    const KXGeoPoint2D& lowT = rightFirstIsLow ? right.mFirst : right.mSecond;
    const KXGeoPoint2D& highT = rightFirstIsLow ? right.mSecond : right.mFirst;
    const float loS = Along(lowS);
    const float hiS = Along(highS);
    const float loT = Along(lowT);
    const float hiT = Along(highT);

    if (hiT < loS || loT > hiS) {
        return KXGeoIntersection2D();
    }
    if (hiT == loS && loT < loS) {
        return KXGeoIntersection2D(lowS);  // T ends where S begins
    }
    if (hiS == loT && loS < loT) {
        return KXGeoIntersection2D(lowT);  // S ends where T begins
    }
    // A segment contained in the other is returned in its own direction, while a partial overlap
    // runs from low to high: 0 to 5 with 3 to 8 gives 3 to 5.
    if (loT <= loS) {
        return hiT < hiS ? KXGeoIntersection2D(KXGeoSegment2D(lowS, highT)) : Itself();
    }
    return hiS < hiT ? KXGeoIntersection2D(KXGeoSegment2D(lowT, highS)) : right.Itself();
}
