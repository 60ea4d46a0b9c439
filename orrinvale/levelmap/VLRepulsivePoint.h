// A repulsive point: a steering field around a position, all around or only inside a corner's
// wedge (its action field). Beyond its outer radius it does nothing; between the inner and the
// outer radius it bends a passing body's step the more the closer the body comes; inside the inner
// radius it pushes the body out. A deviation keeps the step's length and only turns it.
//
// Every constructor takes its id from the program-wide counter gulRepulsivePointCounter and moves
// the counter on; copies keep the id of the point they copy.
#pragma once

#include <cstdint>

#include "orrinvale/levelmap/VLPoint.h"
#include "zozorev/geometry/KXGeoVector2D.h"

// The id the next repulsive point takes; saved with the world.
extern uint32_t gulRepulsivePointCounter;

class VLRepulsivePoint : public VLPoint {
public:
    // Kind 0x6 at the position ((0, 0) unless given); the force values unset unless given (then
    // SetForce).
    VLRepulsivePoint();
    explicit VLRepulsivePoint(const KXGeoPoint2D& position);
    VLRepulsivePoint(float inner, float band);
    VLRepulsivePoint(const KXGeoPoint2D& position, float inner, float band);

    // Outer radius inner + band; slope 1 / (outer - inner) and offset -slope inner. A band of 0 is
    // outside the model.
    void SetForce(float inner, float band);
    // Restricts the point to a corner's wedge between two edge normals: clears kind bit 0x4; the
    // wedge is the union of the two half-planes when Det(A, B) < 0, else their intersection.
    void SetActionField(const KXGeoVector2D& a, const KXGeoVector2D& b);

    // Whether p lies in the field; d receives |p - centre|.
    bool IsDeviating(const KXGeoPoint2D& p, float& d) const;
    // The replacement of the step `dir` of length `step` from `from`, d being IsDeviating's
    // distance for the tested position and `radius` the body's own: the step ending on the circle
    // that the field asks for, on the side towards which `dir` already turns. False with `out`
    // unchanged when the field does not act, no step of that length reaches the circle, or the body
    // stands on the centre. `to` is not used.
    bool ComputeDeviation(KXGeoVector2D& out, const KXGeoVector2D& dir, const KXGeoPoint2D& from,
                          const KXGeoPoint2D& to, float step, float d, float radius) const;

    // The 49-byte record: x, y, wide corner, normal A, normal B, outer, slope, offset, inner, id,
    // and the four actor-kind flags. A failed transfer (the normals' aside) is reported ("Serialize
    // failed reason is %s") and answers false at once.
    bool Serialize(KXFile& file);

    // The counter, for the world's save stream and for tests.
    static uint32_t GetCounter() { return gulRepulsivePointCounter; }
    static void SetCounter(uint32_t value) { gulRepulsivePointCounter = value; }
    static void ResetCounter() { gulRepulsivePointCounter = 0; }

    KXGeoVector2D mvNormalA;
    KXGeoVector2D mvNormalB;
    float mfOuter = 0.0f;
    float mfSlope = 0.0f;
    float mfOffset = 0.0f;
    float mfInner = 0.0f;
    bool mbWideCorner = false;
    // Which movers a static point placed by a script acts on, by element code: playable characters
    // (12), soldiers (20), civilians (4), code 0.
    bool mbPlayableCharacters = true;
    bool mbSoldiers = true;
    bool mbCivilians = true;
    bool mbCodeZero = true;
    uint32_t mulId;
};
