/*
 * Works out whether a polygon crosses itself, whether it is convex and which way it winds, and
 * caches the answers in its mutable fields. The validity check writes the species alone; the
 * convexity pass settles species and orientation together, since both follow from the signs of the
 * turns. The orientation pass can stop at the first turn that is not zero. The winding test for
 * concave polygons adds up angles instead and leaves the cache alone.
 */
#include "zozorev/geometry/KXGeoPolygon2D.h"

#include "zozorev/geometry/KXGeoIntersection2D.h"

template <typename PolyLine>
bool KXGeoPolygon2D<PolyLine>::IsReallyValid() const {
    const uint32_t count = this->Size();
    if (count == 0) {
        return true;
    }
    // Each edge against every earlier edge that is not adjacent to it; edge n - 1 and edge 0 share
    // vertex 0.
    for (uint32_t i = 2; i < count; ++i) {
        const KXGeoSegment2D edge = GetSegment(i);
        // Starting at 1 for the last edge skips edge 0, its neighbour. In a square this leaves the
        // pairs (2,0) and (3,1); a triangle has none.
        for (uint32_t j = i + 1 == count ? 1 : 0; j + 1 < i; ++j) {
            const KXGeoSegment2D other = GetSegment(j);
            const KXGeoIntersection2D meeting = edge ^ other;
            // Only a meeting at a single point can count as a crossing; any other result is passed
            // over.
            if (meeting.GetType() != KXGeoIntersectionPoint) {
                continue;
            }
            const KXGeoPoint2D& x = meeting.GetPoint();
            // Exact comparison: a vertex of one edge resting on the middle of another is a touch,
            // not a crossing.
            if (x != edge.GetFirstPoint() && x != edge.GetSecondPoint() && x != other.GetFirstPoint() &&
                x != other.GetSecondPoint()) {
                mSpecies = KXPolygonInvalid;
                mbSpeciesFinal = true;
                return false;
            }
        }
    }
    mSpecies = KXPolygonValid;
    return true;
}

// Looks at the signs of the turns and not at crossings, which is why IsConvex and IsConcave
// validate an unclassified polygon first.
template <typename PolyLine>
int16_t KXGeoPolygon2D<PolyLine>::UpdateSpeciesOfPolygon() const {
    if (mbSpeciesFinal) {
        return mSpecies;
    }
    const uint32_t count = this->Size();
    // Fewer than three vertices cannot turn both ways. The orientation is left for
    // UpdateOrientationOfPolygon, and the early return keeps count - 2 below from wrapping.
    if (count < 3) {
        mSpecies = KXPolygonConvex;
        mbSpeciesFinal = true;
        return mSpecies;
    }
    // Reached after an edit, which clears the flag but keeps the value; no turn is examined.
    if (mSpecies == KXPolygonInvalid) {
        return mSpecies;
    }
    // The turns at vertices n - 1, 0, 1, ..., n - 2; a zero turn counts neither way.
    KXGeoVector2D previous = this->Get(count - 1) - this->Get(count - 2);
    KXGeoPoint2D previousVertex = this->Get(count - 1);
    bool positive = false;
    bool negative = false;
    for (uint32_t i = 0; i < count; ++i) {
        const KXGeoPoint2D& vertex = this->Get(i);
        const KXGeoVector2D current = vertex - previousVertex;
        // For the square (0,0), (1,0), (1,1), (0,1) the first turn is det((-1,0), (0,-1)) = 1, and
        // the other three are 1 as well, hence convex and clockwise.
        const float turn = previous.Det(current, 1.0f);
        positive = positive || turn > 0.0f;
        negative = negative || turn < 0.0f;
        if (positive && negative) {
            mSpecies = KXPolygonConcave;
            mOrientation = KXPolygonUndetermined;
            mbSpeciesFinal = true;
            // Final although undetermined: IsClockwise and its siblings then get 0 back at once
            // from UpdateOrientationOfPolygon and answer false.
            mbOrientationFinal = true;
            return mSpecies;
        }
        previous = current;
        previousVertex = vertex;
    }
    mSpecies = KXPolygonConvex;
    mOrientation = positive ? KXPolygonClockwise : negative ? KXPolygonCounterClockwise : KXPolygonOnALine;
    mbSpeciesFinal = true;
    mbOrientationFinal = true;
    return mSpecies;
}

template <typename PolyLine>
int16_t KXGeoPolygon2D<PolyLine>::UpdateOrientationOfPolygon() const {
    if (mbOrientationFinal) {
        return mOrientation;
    }
    const uint32_t count = this->Size();
    if (count == 0) {
        return 1;  // no orientation: every orientation query answers false
    }
    // The first non-zero turn decides; the turn at the last vertex is not looked at.
    KXGeoVector2D previous = this->Get(0) - this->Get(count - 1);
    // Stands if the loop finds no turn, as with one or two vertices.
    mOrientation = KXPolygonOnALine;
    for (uint32_t i = 1; i < count; ++i) {
        const KXGeoVector2D current = this->Get(i) - this->Get(i - 1);
        const float turn = previous.Det(current, 1.0f);
        if (turn != 0.0f) {
            mOrientation = turn > 0.0f ? KXPolygonClockwise : KXPolygonCounterClockwise;
            break;
        }
        previous = current;
    }
    mbOrientationFinal = true;
    return mOrientation;
}

// A simple polygon turns through plus or minus 360 degrees in all, so leaving out one turn of at
// most 180 does not change the sign. For (2,2), (0,4), (2,0), (4,4) the angles are about -90, 162
// and 127 degrees; the sum is positive, so it is clockwise, though its first turn is negative.
template <typename PolyLine>
bool KXGeoPolygon2D<PolyLine>::IsClockwiseForConcavePolygons() const {
    const uint32_t count = this->Size();
    if (count < 3) {
        return true;
    }
    // The signed turning angles at vertices 0 to n - 2 add up to the winding, less the turn at the
    // last vertex, which is at most half a turn.
    KXGeoVector2D previous = this->Get(0) - this->Get(count - 1);
    float sum = 0.0f;
    for (uint32_t i = 1; i < count; ++i) {
        const KXGeoVector2D current = this->Get(i) - this->Get(i - 1);
        sum += previous.Angle(current, 1.0f);
        previous = current;
    }
    return sum > 0.0f;
}

// The header declares both polygon classes extern, so members with bodies in this file must be
// instantiated here by name or their callers would not link.
#define KXGEO_INSTANTIATE_CLASSIFICATION(Polygon)                      \
    template bool Polygon::IsReallyValid() const;                      \
    template int16_t Polygon::UpdateSpeciesOfPolygon() const;          \
    template int16_t Polygon::UpdateOrientationOfPolygon() const;      \
    template bool Polygon::IsClockwiseForConcavePolygons() const;

KXGEO_INSTANTIATE_CLASSIFICATION(KXGeoPolygon2DList)
KXGEO_INSTANTIATE_CLASSIFICATION(KXGeoPolygon2DArray)
