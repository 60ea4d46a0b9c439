/*
 * Bends a moving body's step around a centre. SetForce sets the radii and the linear weight, and
 * SetActionField may narrow the field to a corner. IsDeviating tests a position and hands back its
 * distance, from which ComputeDeviation picks a target circle and finds where a step of unchanged
 * length meets it.
 */
#include "orrinvale/levelmap/VLRepulsivePoint.h"

#include <algorithm>
#include <cmath>

#include "zozorev/core/KXFile.h"
#include "zozorev/geometry/KXGeoLine2D.h"
#include "zozorev/geometry/KXGeoRecord.h"

uint32_t gulRepulsivePointCounter = 0;

VLRepulsivePoint::VLRepulsivePoint() : VLRepulsivePoint(KXGeoPoint2D()) {}

// The other constructors delegate here, so building a point advances the counter just once.
VLRepulsivePoint::VLRepulsivePoint(const KXGeoPoint2D& position)
    : VLPoint(position, VLpointTypeRepulsive | VLpointTypeAllAround), mulId(gulRepulsivePointCounter++) {}

VLRepulsivePoint::VLRepulsivePoint(float inner, float band) : VLRepulsivePoint(KXGeoPoint2D(), inner, band) {}

VLRepulsivePoint::VLRepulsivePoint(const KXGeoPoint2D& position, float inner, float band)
    : VLRepulsivePoint(position) {
    SetForce(inner, band);
}

void VLRepulsivePoint::SetForce(float inner, float band) {
    mfOuter = inner + band;
    mfInner = inner;
    mfSlope = 1.0f / (mfOuter - mfInner);
    mfOffset = -mfSlope * mfInner;
}

void VLRepulsivePoint::SetActionField(const KXGeoVector2D& a, const KXGeoVector2D& b) {
    meType &= ~VLpointTypeAllAround;
    mvNormalA = a;
    mvNormalB = b;
    mbWideCorner = KXGeoDet(a, b) < 0.0f;
}

bool VLRepulsivePoint::IsDeviating(const KXGeoPoint2D& p, float& d) const {
    const KXGeoVector2D w = p - *this;
    d = w.Norm(1.0f);
    if (d > mfOuter) return false;
    if ((meType & VLpointTypeAllAround) != 0) return true;
    // The wedge is half open: a position in line with normal A passes its test, one in line with
    // normal B fails. d is already set by now, even when the answer is false.
    const float a = KXGeoDet(mvNormalA, w);
    const float b = KXGeoDet(mvNormalB, w);
    return mbWideCorner ? (a >= 0.0f || b < 0.0f) : (a >= 0.0f && b < 0.0f);
}

bool VLRepulsivePoint::ComputeDeviation(KXGeoVector2D& out, const KXGeoVector2D& dir, const KXGeoPoint2D& from,
                                        const KXGeoPoint2D&, float step, float d, float radius) const {
    const float clearance = d - radius;
    if (clearance >= mfOuter) return false;
    KXGeoVector2D v = *this - from;
    const float n = v.Norm(1.0f);
    float target;
    if (clearance < mfInner) {
        // A start outside the inner circle may come up to it. A start inside is sent outwards, and
        // 0.99 keeps the target short of n + step, the farthest distance the step can reach.
        target = (n - radius) - mfInner >= 0.0f ? radius + mfInner : std::min(n, d) + 0.99f * step;
    } else {
        const float k = clearance * mfSlope + mfOffset;
        target = k * d + (1.0f - k) * n;
    }
    // Guards the divisions by n.
    if (n < 1e-15f) return false;
    v = v / n;
    // x is the part of the step towards the centre and h the part across it. With n 5, step 4 and
    // target 3, x is (5 + 7 / 5) / 2 = 3.2 and h is 2.4, which ends exactly 3 from the centre.
    const float x = (n + (step * step - target * target) / n) * 0.5f;
    if (std::fabs(x) > step) return false;
    const float h = std::sqrt(step * step - x * x);
    // A step aimed straight at the centre has determinant 0 and takes the clockwise side.
    out = v * x + v.GetNormal(!(KXGeoDet(dir, v) > 0.0f), 1.0f) * h;
    return true;
}

bool VLRepulsivePoint::Serialize(KXFile& file) {
    constexpr char kSource[] = "orrinvale/VLline";
    // The count of 4 is what the file's boolean transfer expects for one value; the flag itself
    // fills a single byte of the record.
    if (file.Serialize(&x, 4) < 0 || file.Serialize(&y, 4) < 0 || file.Serialize(&mbWideCorner, 4) < 0)
        return KXGeoRecord::ReportFailure(file, kSource, __LINE__);
    // The transfers of the normals are not examined: a failure shows in the fields after them.
    file.Serialize(&mvNormalA.x, 4);
    file.Serialize(&mvNormalA.y, 4);
    file.Serialize(&mvNormalB.x, 4);
    file.Serialize(&mvNormalB.y, 4);
    if (!KXGeoRecord::SerializeFloats(file, {&mfOuter, &mfSlope, &mfOffset, &mfInner}, kSource, __LINE__))
        return false;
    // Loading replaces the id the constructor took, but leaves the counter alone.
    if (file.Serialize(&mulId, 4) < 0 || file.Serialize(&mbPlayableCharacters, 4) < 0 ||
        file.Serialize(&mbSoldiers, 4) < 0 || file.Serialize(&mbCivilians, 4) < 0 ||
        file.Serialize(&mbCodeZero, 4) < 0)
        return KXGeoRecord::ReportFailure(file, kSource, __LINE__);
    return true;
}
