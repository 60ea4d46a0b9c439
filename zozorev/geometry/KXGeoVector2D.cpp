/*
 * Turns vectors, measures angles between them and converts directions to and from the 16 sectors.
 * Methods with a y-scale undo the squeeze before they measure, and Rotate puts it back afterwards.
 * The two routes to a sector differ: GetSector0to15 picks the nearest direction, while
 * AngleToSector truncates, so 0.3 radian is sector 0 by angle but a vector pointing there is in
 * sector 1.
 */
#include "zozorev/geometry/KXGeoVector2D.h"

#include "zozorev/core/KXFloatToInt.h"

namespace {

constexpr float Pi = 3.14159274f;

// Half a sector (11.25 degrees) and tan 22.5 degrees.
constexpr float CosHalfSector = 0.98078525f;
constexpr float SinHalfSector = 0.19509032f;
constexpr float TanSector = 0.41421357f;

}  // namespace

// Both tables are read with the same index and must stay in step: index 2 is (0.7071, -0.7071), up
// and to the right.
const float KXGeoVector2D::marraySectorX[16] = {
    0.0f,  0.38268343f,  0.70710677f,  0.92387950f,  1.0f,  0.92387950f,  0.70710677f,  0.38268343f,
    0.0f, -0.38268343f, -0.70710677f, -0.92387950f, -1.0f, -0.92387950f, -0.70710677f, -0.38268343f,
};
const float KXGeoVector2D::marraySectorY[16] = {
    -1.0f, -0.92387950f, -0.70710677f, -0.38268343f, 0.0f, 0.38268343f, 0.70710677f, 0.92387950f,
    1.0f,  0.92387950f,  0.70710677f,  0.38268343f,  0.0f, -0.38268343f, -0.70710677f, -0.92387950f,
};

// With s = 0.5, a quarter turn takes (1, 0) to (0, 1) on the ground and so to (0, 0.5) on the
// screen.
void KXGeoVector2D::Rotate(float angle, float s) {
    const float groundY = y / s;
    const float cosine = std::cos(angle);
    const float sine = std::sin(angle);
    const float turnedX = x * cosine - groundY * sine;
    const float turnedY = x * sine + groundY * cosine;
    x = turnedX;
    y = turnedY * s;
}

KXGeoVector2D KXGeoVector2D::GetRotated(float angle, float s) const {
    KXGeoVector2D turned = *this;
    turned.Rotate(angle, s);
    return turned;
}

float KXGeoVector2D::Angle(const KXGeoVector2D& u, float s) const {
    const float ay = y / s;
    const float by = u.y / s;
    const float det = x * by - ay * u.x;
    const float dot = x * u.x + ay * by;
    if (det == 0.0f) {
        return dot > 0.0f ? 0.0f : Pi;
    }
    const float quotient = det / dot;
    const float t = static_cast<float>(std::atan(static_cast<double>(quotient)));
    if (dot >= 0.0f) {
        return t;
    }
    // The arc tangent covers only half the circle, so a negative dot product needs half a turn
    // more, towards the sign of det. From (1,0) to (-1,1) with s = 1, det is 1 and dot is -1:
    // -pi/4 + pi = 3 pi/4.
    return det > 0.0f ? t + Pi : t - Pi;
}

uint8_t KXGeoVector2D::GetSector0to15(float s) const {
    // The direction of (x, y / s) is that of (x s, y); turned back by half a sector, the sector's
    // bits fall out of sign and magnitude comparisons as a Gray code.
    const float groundX = x * s;
    const float u = groundX * CosHalfSector - y * SinHalfSector;
    const float v = groundX * SinHalfSector + y * CosHalfSector;
    const float a = std::fabs(u);
    const float b = std::fabs(v);
    const unsigned g3 = u < 0.0f;
    const unsigned g2 = v > 0.0f;
    const unsigned g1 = b < a;
    // Splits the octant at 22.5 degrees by comparing the smaller magnitude with the larger.
    const unsigned g0 = g1 ? b > a * TanSector : a > b * TanSector;
    // Each bit is the exclusive or of the bit above and the next Gray bit. For (1, 0) with s = 1
    // the Gray bits are 0110, which decode to 0100, sector 4.
    const unsigned b3 = g3;
    const unsigned b2 = b3 ^ g2;
    const unsigned b1 = b2 ^ g1;
    const unsigned b0 = b1 ^ g0;
    return static_cast<uint8_t>(8 * b3 + 4 * b2 + 2 * b1 + b0);
}

bool KXGeoVector2D::IsBetween(uint8_t first, uint8_t last) const {
    const uint8_t sector = GetSector0to15(1.0f);
    if (first <= last) {
        return first <= sector && sector <= last;
    }
    return sector >= first || sector <= last;
}

uint8_t KXGeoVector2D::AngleToSector(float angle) {
    if (angle < 0.0f) {
        // Mirrored, since truncating towards zero would put small negative angles in sector 0:
        // -0.1 gives 15 - 0 = 15.
        return static_cast<uint8_t>(15 - AngleToSector(-angle));
    }
    // Not-a-number lands here and converts to the smallest integer, whose low bits give 0.
    const double turns = static_cast<double>(angle) / 6.2831854820251465 * 16.0;
    // The mask drops whole turns: 7 radians is 17.8 steps, and 17 & 15 = 1.
    return static_cast<uint8_t>(KXFloatToInt<int32_t>(turns) & 15);
}

float KXGeoVector2D::SectorToAngle(uint8_t sector) {
    // The added 0.1 is about a quarter of a sector, so rounding cannot slip below the start and
    // AngleToSector gives the sector back.
    return static_cast<float>(sector * 0.0625 * 2 * 3.1415927410125732 + 0.1);
}
