// A displacement on the map, and the conventions of direction shared by the whole system.
//
// The map is seen at a tilt: ground along y shows shortened by MapYScale. Every operation below
// that takes a y-scale s measures or turns the vector as it lies on the ground, (x, y / s), and
// maps a resulting vector back to the screen by multiplying its y by s. Callers pass 1.0 for
// plain measures and MapYScale on the ground.
//
// The 16 direction sectors are numbered clockwise on the screen from "up" in steps of 22.5
// degrees: 0 is (0, -1), 4 is (1, 0), 8 is (0, 1), 12 is (-1, 0).
#pragma once

#include <cmath>
#include <cstdint>

#include "zozorev/geometry/KXGeoPoint2D.h"

// sin 35 degrees (bit pattern 3F12D5E8).
constexpr float MapYScale = 0.57357645f;
// 1 / MapYScale: a map y times this is the length it has on the ground.
constexpr float GroundYScale = 1.7434468f;

class KXGeoVector2D : public KXGeoPoint2D {
public:
    // The unit directions of the sectors: sin(22.5 i degrees) and -cos(22.5 i degrees).
    static const float marraySectorX[16];
    static const float marraySectorY[16];

    KXGeoVector2D() = default;
    KXGeoVector2D(float px, float py) : KXGeoPoint2D(px, py) {}
    KXGeoVector2D(const KXGeoPoint2D& point) : KXGeoPoint2D(point) {}
    // b - a.
    KXGeoVector2D(const KXGeoPoint2D& a, const KXGeoPoint2D& b) : KXGeoPoint2D(b.x - a.x, b.y - a.y) {}

    // The point's difference with a point or a vector stays visible beside the negation.
    using KXGeoPoint2D::operator-;

    KXGeoVector2D operator-() const { return KXGeoVector2D(-x, -y); }
    KXGeoVector2D& operator*=(float f) {
        x *= f;
        y *= f;
        return *this;
    }
    KXGeoVector2D operator*(float f) const { return KXGeoVector2D(x * f, y * f); }
    KXGeoVector2D& operator/=(float f) {
        x /= f;
        y /= f;
        return *this;
    }
    KXGeoVector2D operator/(float f) const { return KXGeoVector2D(x / f, y / f); }
    // The dot product.
    float operator*(const KXGeoVector2D& u) const { return x * u.x + y * u.y; }

    // (x u.y - y u.x) / s: positive when u lies clockwise from this vector on the screen.
    float Det(const KXGeoVector2D& u, float s) const { return (x * u.y - y * u.x) / s; }

    float Norm(float s) const { return std::sqrt(SquareNorm(s)); }
    float SquareNorm(float s) const {
        const float groundY = y / s;
        return x * x + groundY * groundY;
    }
    float MaxNorm(float s) const {
        const float ax = std::fabs(x);
        const float ay = std::fabs(y / s);
        return ax > ay ? ax : ay;
    }
    float OneNorm(float s) const { return std::fabs(x) + std::fabs(y / s); }

    // Afterwards Norm(s) is 1. The zero vector gives not-a-number values.
    void Normalize(float s) { *this /= Norm(s); }
    KXGeoVector2D GetNormalized(float s) const { return *this / Norm(s); }

    // A quarter turn on the ground, keeping the ground length: (-y / s, x s) when clockwise,
    // (y / s, -x s) otherwise. With s = 1, (1, 0) turns clockwise into (0, 1).
    void Normal(bool clockwise, float s) { *this = GetNormal(clockwise, s); }
    KXGeoVector2D GetNormal(bool clockwise, float s) const {
        return clockwise ? KXGeoVector2D(-y / s, x * s) : KXGeoVector2D(y / s, -x * s);
    }

    // Turns by angle radians on the ground; a positive angle turns clockwise on the screen.
    void Rotate(float angle, float s);
    KXGeoVector2D GetRotated(float angle, float s) const;

    // The signed angle from this vector to u on the ground, in (-pi, pi]; positive when u lies
    // clockwise. Parallel vectors give 0 (same sense) or pi (opposite sense, or a zero vector).
    float Angle(const KXGeoVector2D& u, float s) const;

    // The sector whose direction is nearest on the ground; the zero vector gives 0.
    uint8_t GetSector0to15(float s) const;
    // The unit direction of the sector (its low four bits), its y multiplied by s.
    void SetSector0to15(uint8_t sector, float s) {
        x = marraySectorX[sector & 15];
        y = marraySectorY[sector & 15] * s;
    }
    // Whether the sector of this vector (without squeeze) lies from first to last clockwise,
    // both included; the range wraps past 15 when first > last.
    bool IsBetween(uint8_t first, uint8_t last) const;

    // The sector of an angle measured in radians clockwise from sector 0, by truncation.
    static uint8_t AngleToSector(float angle);
    // An angle inside the sector (its start plus 0.1 radian).
    static float SectorToAngle(uint8_t sector);
};

inline KXGeoVector2D operator*(float f, const KXGeoVector2D& w) { return w * f; }

inline KXGeoVector2D KXGeoPoint2D::operator-(const KXGeoPoint2D& q) const { return KXGeoVector2D(x - q.x, y - q.y); }
inline KXGeoPoint2D KXGeoPoint2D::operator+(const KXGeoVector2D& w) const { return KXGeoPoint2D(x + w.x, y + w.y); }
inline KXGeoPoint2D KXGeoPoint2D::operator-(const KXGeoVector2D& w) const { return KXGeoPoint2D(x - w.x, y - w.y); }
inline KXGeoPoint2D& KXGeoPoint2D::operator+=(const KXGeoVector2D& w) {
    x += w.x;
    y += w.y;
    return *this;
}
inline KXGeoPoint2D& KXGeoPoint2D::operator-=(const KXGeoVector2D& w) {
    x -= w.x;
    y -= w.y;
    return *this;
}
