// A position on the map: float pixels, x to the right and y downwards.
#pragma once

class KXFile;
class KXGeoVector2D;

class KXGeoPoint2D {
public:
    KXGeoPoint2D() = default;
    KXGeoPoint2D(float px, float py) : x(px), y(py) {}

    void Copy(const KXGeoPoint2D& point) { *this = point; }
    void Destroy() {}

    // Exact comparisons; -0.0 equals 0.0.
    bool operator==(const KXGeoPoint2D& point) const { return x == point.x && y == point.y; }
    bool operator!=(const KXGeoPoint2D& point) const { return !(*this == point); }

    // Whether q lies strictly within e of this point on both axes.
    bool IsNear(const KXGeoPoint2D& q, float e) const {
        return q.x - x < e && x - q.x < e && q.y - y < e && y - q.y < e;
    }

    // The vector from q to this point. The operators taking or giving a vector are defined in
    // KXGeoVector2D.h, which callers include to use them.
    inline KXGeoVector2D operator-(const KXGeoPoint2D& q) const;
    inline KXGeoPoint2D operator+(const KXGeoVector2D& w) const;
    inline KXGeoPoint2D operator-(const KXGeoVector2D& w) const;
    inline KXGeoPoint2D& operator+=(const KXGeoVector2D& w);
    inline KXGeoPoint2D& operator-=(const KXGeoVector2D& w);

    // Turns the point about c by angle radians, clockwise on the screen for a positive angle.
    void Rotate(const KXGeoPoint2D& c, float angle);
    KXGeoPoint2D GetRotated(const KXGeoPoint2D& c, float angle) const;

    // Each coordinate becomes its floor.
    void Floor();
    void Discretize() { Floor(); }
    KXGeoPoint2D GetFloored() const;
    KXGeoPoint2D GetDiscretized() const { return GetFloored(); }

    // Moves x then y; false after a report when a transfer fails.
    bool Serialize(KXFile& file);

    float x = 0.0f;
    float y = 0.0f;
};
