/*
 * Paints small figures of people, on foot, lying, carried or on horseback, out of simple solid
 * pieces. Posed bends a standing set of joints into the pose and frame, Painter turns joints and
 * look into pieces, and Scene projects these to the screen and paints them from back to front.
 * Paint runs these steps: the shadow goes straight to the target, the figure to a canvas of its
 * own, where it gets its eyes and outline before it is copied over. Measures are pixels of a
 * figure of size 100 and are scaled when projected.
 */
#include "tools/spritebank/FigurePainter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

#include "tools/ManifestCanvas.h"
#include "tools/ManifestText.h"

namespace {

constexpr float kPi = 3.14159265f;
// How much the ground's depth is squeezed on the screen (the map's tilt).
constexpr float kTilt = 0.57f;
constexpr uint16_t kOutline = 0x2103;
// Scales the horse's own measures. Paint uses it for the rider's seat too, so that a change moves
// horse and rider together.
constexpr float kHorse = 1.3f;
// The lit and the dark edge of a shaded part.
constexpr float kLit = 1.18f, kDark = 0.72f;
constexpr uint16_t kBowWood = FigurePainter::kBowWood;
// How far the drawn bow leans from upright (radians).
constexpr float kBowCant = 0.45f;

// A point of the figure: forward, right and up from its feet, in pixels of a grown man.
struct P3 {
    float f = 0, r = 0, h = 0;
};
P3 operator+(P3 a, P3 b) { return {a.f + b.f, a.r + b.r, a.h + b.h}; }
P3 operator-(P3 a, P3 b) { return {a.f - b.f, a.r - b.r, a.h - b.h}; }
P3 operator*(P3 a, float k) { return {a.f * k, a.r * k, a.h * k}; }
P3 Mix(P3 a, P3 b, float t) { return a + (b - a) * t; }

struct Rgb {
    float r, g, b;
};
// Splits a 16-bit colour into 5 bits of red, 6 of green and 5 of blue, each brought to the range 0
// to 1.
Rgb Unpack(uint16_t c) {
    return {static_cast<float>((c >> 11) & 31) / 31.0f, static_cast<float>((c >> 5) & 63) / 63.0f,
            static_cast<float>(c & 31) / 31.0f};
}
// Clamps and rounds, so that an unpacked colour comes back unchanged unless it is one of the
// reserved ones below. Those have their lowest green bit flipped, a step of 1 in 63.
uint16_t Pack(Rgb c) {
    const auto q = [](float v, int top) {
        return static_cast<uint16_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * static_cast<float>(top)));
    };
    uint16_t p = static_cast<uint16_t>(q(c.r, 31) << 11 | q(c.g, 63) << 5 | q(c.b, 31));
    // Never the key colours nor the shadow marker.
    if (p == kManifestKeyColor || p == 0x07E0 || p == kManifestShadowColor) p ^= 0x0020;
    return p;
}
// From 1 upwards the colour is mixed towards white by the excess, below 1 it is scaled towards
// black: a channel of 0.5 becomes 0.59 at 1.18 and 0.36 at 0.72. Mixing keeps a bright channel
// from running past its top while the others catch up.
uint16_t Shade(uint16_t c, float k) {
    Rgb rgb = Unpack(c);
    if (k >= 1.0f) {
        const float t = k - 1.0f;
        rgb = {rgb.r + (1 - rgb.r) * t, rgb.g + (1 - rgb.g) * t, rgb.b + (1 - rgb.b) * t};
    } else {
        rgb = {rgb.r * k, rgb.g * k, rgb.b * k};
    }
    return Pack(rgb);
}

// One solid piece, drawn in the order of its depth (nearer the viewer later).
struct Part {
    enum Kind { Capsule, Hull, Disc } meKind = Capsule;
    float mfDepth = 0;
    uint16_t muwColor = 0;
    float mfWidth = 0;             // a capsule's radius, a disc's radius
    std::vector<float> mvXY;       // screen points: a capsule's two ends, a hull's corners, a disc's centre
    // Without shading the part is painted in its one colour; the face in the opening of a hood
    // uses this.
    bool mbShaded = true;
};

// Twice the signed area of the triangle a, b, c: (0,0), (1,0), (0,1) gives 1. HullOf orders its
// corners by this sign and Scene::Inside relies on that order, so the two must change together.
float Cross(float ax, float ay, float bx, float by, float cx, float cy) {
    return (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
}

// The convex hull of screen points (x, y pairs), counter-clockwise.
std::vector<float> HullOf(const std::vector<float>& xy) {
    std::vector<std::pair<float, float>> points;
    for (size_t i = 0; i + 1 < xy.size(); i += 2) points.emplace_back(xy[i], xy[i + 1]);
    std::sort(points.begin(), points.end());
    // Works on neighbours, so it needs the sort before it.
    points.erase(std::unique(points.begin(), points.end()), points.end());
    // Too few points for an area. They are returned as they are, and Inside later finds no pixel
    // in such a hull.
    if (points.size() < 3) {
        std::vector<float> out;
        for (const auto& [x, y] : points) out.insert(out.end(), {x, y});
        return out;
    }
    // Room for the lower and the upper chain together before the tail is cut off.
    std::vector<std::pair<float, float>> hull(points.size() * 2);
    size_t k = 0;
    // The lower chain, from left to right. A corner is taken back while the turn to the new point
    // is not strictly positive, which also drops points along a straight edge.
    for (size_t i = 0; i < points.size(); ++i) {
        while (k >= 2 && Cross(hull[k - 2].first, hull[k - 2].second, hull[k - 1].first, hull[k - 1].second,
                               points[i].first, points[i].second) <= 0)
            --k;
        hull[k++] = points[i];
    }
    // The upper chain, from right to left. It starts past the last point, which is on the hull
    // already, and t keeps the loop from taking back corners of the lower chain.
    for (size_t i = points.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && Cross(hull[k - 2].first, hull[k - 2].second, hull[k - 1].first, hull[k - 1].second,
                               points[i - 1].first, points[i - 1].second) <= 0)
            --k;
        hull[k++] = points[i - 1];
    }
    // The upper chain ends on the starting point again, so the last entry is dropped. Points that
    // all lie on one line leave two corners.
    hull.resize(k - 1);
    std::vector<float> out;
    for (const auto& [x, y] : hull) out.insert(out.end(), {x, y});
    return out;
}

// Collects the parts of one view and paints them. Parts are projected when they are added, so
// facing, origin and scale are fixed from construction on.
class Scene {
public:
    Scene(uint32_t facing, float originX, float originY, float scale) : mfX(originX), mfY(originY), mfScale(scale) {
        // Facings run in 16 steps of 22.5 degrees, and higher bits are ignored: 0 looks up the
        // screen, 4 to the right and 8 down towards the viewer. The right-hand direction is the
        // forward one turned by a quarter.
        const float a = static_cast<float>(facing & 15) * kPi / 8.0f;
        mfFx = std::sin(a);
        mfFy = -std::cos(a);
        mfRx = std::cos(a);
        mfRy = std::sin(a);
    }

    // Whether the figure shows its front (facing down the screen).
    float Toward() const { return mfFy; }
    float ForwardX() const { return mfFx; }
    float RightX() const { return mfRx; }

    // Turns the point on the ground, then squeezes its depth and lifts it by its height, as y
    // grows downwards. At facing 8 and scale 1, a point 10 forward and 20 up lands 14.3 above the
    // feet. The returned depth is neither squeezed nor scaled and ignores height.
    void Screen(P3 p, float& x, float& y, float& depth) const {
        const float gx = p.f * mfFx + p.r * mfRx;
        const float gy = p.f * mfFy + p.r * mfRy;
        x = mfX + gx * mfScale;
        y = mfY + (gy * kTilt - p.h) * mfScale;
        depth = gy;
    }
    float Depth(P3 p) const { return p.f * mfFy + p.r * mfRy; }

    // The bias shifts the part in the painting order without moving it on the screen. It is added
    // to the unscaled depth, so it works alike for figures of any size.
    void Capsule(P3 a, P3 b, float radius, uint16_t color, float bias = 0) {
        Part part;
        part.meKind = Part::Capsule;
        part.muwColor = color;
        part.mfWidth = radius * mfScale;
        float xa, ya, da, xb, yb, db;
        Screen(a, xa, ya, da);
        Screen(b, xb, yb, db);
        part.mvXY = {xa, ya, xb, yb};
        part.mfDepth = (da + db) / 2 + bias;
        mvectorParts.push_back(part);
    }
    // The points may come in any order, since HullOf finds the outline. There must be at least
    // one, as the depth is their mean.
    void Hull(const std::vector<P3>& points, uint16_t color, float bias = 0) {
        Part part;
        part.meKind = Part::Hull;
        part.muwColor = color;
        std::vector<float> xy;
        float depth = 0;
        for (const P3& p : points) {
            float x, y, d;
            Screen(p, x, y, d);
            xy.insert(xy.end(), {x, y});
            depth += d;
        }
        part.mvXY = HullOf(xy);
        part.mfDepth = depth / static_cast<float>(points.size()) + bias;
        mvectorParts.push_back(part);
    }
    // A disc facing the viewer.
    void Disc(P3 centre, float radius, uint16_t color, float bias = 0, bool shaded = true) {
        Part part;
        part.meKind = Part::Disc;
        part.muwColor = color;
        part.mfWidth = radius * mfScale;
        float x, y, d;
        Screen(centre, x, y, d);
        part.mvXY = {x, y};
        part.mfDepth = d + bias;
        part.mbShaded = shaded;
        mvectorParts.push_back(part);
    }
    // A flat ring of points around a centre in the plane of two directions.
    std::vector<P3> Ring(P3 centre, P3 u, P3 v, float ru, float rv, int count = 12) const {
        std::vector<P3> points;
        for (int i = 0; i < count; ++i) {
            // Twelve points lie 30 degrees apart, and the first is not repeated at the end. The
            // radii hold as given when u and v have length 1.
            const float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(count);
            points.push_back(centre + u * (ru * std::cos(a)) + v * (rv * std::sin(a)));
        }
        return points;
    }

    void Paint(ManifestCanvas& canvas) {
        // Smaller depths are farther away and go first. The sort is stable, so parts of equal
        // depth are painted in the order they were added.
        std::stable_sort(mvectorParts.begin(), mvectorParts.end(),
                         [](const Part& a, const Part& b) { return a.mfDepth < b.mfDepth; });
        for (const Part& part : mvectorParts) PaintPart(canvas, part);
    }

private:
    static void PaintPart(ManifestCanvas& canvas, const Part& part) {
        float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
        for (size_t i = 0; i + 1 < part.mvXY.size(); i += 2) {
            minX = std::min(minX, part.mvXY[i]);
            maxX = std::max(maxX, part.mvXY[i]);
            minY = std::min(minY, part.mvXY[i + 1]);
            maxY = std::max(maxY, part.mvXY[i + 1]);
        }
        // Capsules and discs store the middle of their shape, so the box has to grow by their
        // radius; a hull's corners bound it already.
        const float grow = part.meKind == Part::Hull ? 0.0f : part.mfWidth;
        minX -= grow;
        minY -= grow;
        maxX += grow;
        maxY += grow;
        // The half sizes are kept at 0.5 or more, because the hull shading below divides by them
        // and a hull can be very thin.
        const float midX = (minX + maxX) / 2, halfX = std::max(0.5f, (maxX - minX) / 2);
        const float midY = (minY + maxY) / 2, halfY = std::max(0.5f, (maxY - minY) / 2);
        const int x0 = static_cast<int>(std::floor(minX)), x1 = static_cast<int>(std::ceil(maxX));
        const int y0 = static_cast<int>(std::floor(minY)), y1 = static_cast<int>(std::ceil(maxY));
        const uint16_t light = Shade(part.muwColor, kLit), dark = Shade(part.muwColor, kDark);
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                // The centre of the pixel is tested, not its corner.
                const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
                float side = 0;  // -1 on the lit (left) edge, +1 on the dark one
                if (!Inside(part, px, py, side)) continue;
                if (part.meKind == Part::Hull) {
                    // Inside gives no side for a hull, so it comes from the place in the bounding
                    // box, mostly left to right: halfway up the left edge it is -0.8, which is
                    // lit, and halfway up the right edge 0.8, which is dark.
                    side = (px - midX) / halfX * 0.8f + (py - midY) / halfY * 0.2f;
                }
                uint16_t color = part.muwColor;
                if (part.mbShaded) {
                    if (side < -0.45f) color = light;
                    else if (side > 0.55f) color = dark;
                }
                canvas.Plot(x, y, color);
            }
        }
    }

    // Tells whether a screen point lies in the part. For capsules and discs it also sets side,
    // while a hull leaves it untouched.
    static bool Inside(const Part& part, float px, float py, float& side) {
        switch (part.meKind) {
        case Part::Capsule: {
            const float ax = part.mvXY[0], ay = part.mvXY[1], bx = part.mvXY[2], by = part.mvXY[3];
            const float dx = bx - ax, dy = by - ay, length2 = dx * dx + dy * dy;
            // The nearest place on the line between the ends; clamping it gives the round caps.
            // When both ends fall on one screen point there is no direction to divide by, and the
            // capsule becomes a disc.
            const float t = length2 > 0 ? std::clamp(((px - ax) * dx + (py - ay) * dy) / length2, 0.0f, 1.0f) : 0.0f;
            const float cx = ax + dx * t, cy = ay + dy * t;
            const float ex = px - cx, ey = py - cy;
            // At least half a pixel, so that thin pieces such as the bowstring do not fall between
            // pixel centres when the figure is small.
            const float r = std::max(part.mfWidth, 0.5f);
            if (ex * ex + ey * ey > r * r) return false;
            // Measured from the middle line to the right and downwards, so the light comes from
            // the upper left. It is relative to the radius, which gives thick and thin limbs the
            // same share of light and dark.
            side = (ex * 0.85f + ey * 0.5f) / r;
            return true;
        }
        case Part::Disc: {
            const float ex = px - part.mvXY[0], ey = py - part.mvXY[1];
            const float r = std::max(part.mfWidth, 0.5f);
            if (ex * ex + ey * ey > r * r) return false;
            side = (ex * 0.85f + ey * 0.5f) / r;
            return true;
        }
        case Part::Hull: {
            const std::vector<float>& h = part.mvXY;
            const size_t n = h.size() / 2;
            if (n < 3) return false;
            for (size_t i = 0; i < n; ++i) {
                const size_t j = (i + 1) % n;
                // A negative value lies outside this edge. Zero counts as inside, so points on the
                // border belong to the hull.
                if (Cross(h[2 * i], h[2 * i + 1], h[2 * j], h[2 * j + 1], px, py) < 0) return false;
            }
            return true;
        }
        }
        return false;
    }

    float mfX, mfY, mfScale;
    float mfFx, mfFy, mfRx, mfRy;
    std::vector<Part> mvectorParts;
};

// The joints of a posed person, in the figure's frame (pixels of a grown man).
struct Body {
    P3 mPelvis, mNeck, mHead;
    // In each pair the left side is at index 0 and the right at 1, as kLeft and kRight have it.
    P3 mHip[2], mKnee[2], mFoot[2];
    P3 mShoulder[2], mElbow[2], mHand[2];
    float mfHeadTilt = 0;  // >0 looks down
    bool mbLying = false;
    bool mbFaceDown = false;
    // Slung across a carrier's shoulders (SlingOver), its middle that high above the carrier's feet
    // (in the body's own measures, so that it lies on a grown man's shoulders whatever its size).
    bool mbCarried = false;
    float mfSlungHeight = 0;
};

constexpr int kLeft = 0, kRight = 1;

// Sets the standing frame of joints; the pose changes them.
Body Standing(float build) {
    Body b;
    b.mPelvis = {0, 0, 17};
    b.mNeck = {0, 0, 29};
    b.mHead = {0, 0, 33};
    for (int s = 0; s < 2; ++s) {
        // The left side has negative r. Build widens the joints sideways and leaves their heights
        // alone: at 1.5 the shoulders lie at 7.8 instead of 5.2.
        const float r = s == kLeft ? -1.0f : 1.0f;
        b.mHip[s] = {0, 2.2f * r * build, 17};
        b.mKnee[s] = {0.3f, 2.3f * r * build, 9};
        b.mFoot[s] = {0, 2.4f * r * build, 1};
        b.mShoulder[s] = {0, 5.2f * r * build, 27.5f};
        b.mElbow[s] = {-0.3f, 6.0f * r * build, 21.5f};
        b.mHand[s] = {0.4f, 6.0f * r * build, 16.0f};
    }
    return b;
}

// Moves the upper body by a lean forward (pixels at the neck) and a drop.
void Lower(Body& b, float drop, float lean) {
    // The pelvis and hips sink without leaning, and knees and feet stay where they are. A pose
    // that wants its knees to fit the lower hips calls KneeBetween afterwards.
    for (P3* p : {&b.mPelvis, &b.mHip[0], &b.mHip[1]}) p->h -= drop;
    for (P3* p : {&b.mNeck, &b.mHead, &b.mShoulder[0], &b.mShoulder[1], &b.mElbow[0], &b.mElbow[1], &b.mHand[0],
                  &b.mHand[1]}) {
        p->h -= drop;
        p->f += lean;
    }
    // The head goes a little farther than the neck. A negative lean tips the body backwards.
    b.mHead.f += lean * 0.15f;
}

// A leg's knee between its hip and foot, bent forward by the lack of length.
P3 KneeBetween(P3 hip, P3 foot, float thigh, float forward = 1.0f) {
    const P3 mid = Mix(hip, foot, 0.5f);
    const P3 d = foot - hip;
    const float length = std::sqrt(d.f * d.f + d.h * d.h + d.r * d.r);
    const float half = length / 2;
    // Half the distance from hip to foot and the thigh's length form a right triangle, whose other
    // side is the bend. With 16 between hip and foot and a thigh of 8.2 the knee comes 1.8
    // forward; when the foot is out of reach the leg is straight.
    const float bend = half < thigh ? std::sqrt(thigh * thigh - half * half) : 0.0f;
    return mid + P3{bend * forward, 0, 0};
}

// Sets both legs and arms for one moment of a stride. The hips must have their final height by
// now, as the knees are fitted to them here.
void Walk(Body& b, float phase, float stride, float lift, float swing) {
    for (int s = 0; s < 2; ++s) {
        // The right leg is half a cycle behind the left.
        const float p = phase + (s == kLeft ? 0.0f : kPi);
        b.mFoot[s].f = std::sin(p) * stride;
        // The foot is off the ground while the cosine is positive, which is just when the sine
        // above carries it forward. Height 1 is a foot on the ground.
        b.mFoot[s].h = 1 + std::max(0.0f, std::cos(p)) * lift;
        b.mKnee[s] = KneeBetween(b.mHip[s], b.mFoot[s], 8.2f);
        // The arm swings against the leg of its side.
        b.mHand[s].f = -std::sin(p) * swing + 0.4f;
        // The forward places of hand and elbow are set outright and replace a lean from Lower,
        // while the hand's height is added to and keeps its drop.
        b.mElbow[s].f = -std::sin(p) * swing * 0.4f - 0.3f;
        b.mHand[s].h += std::fabs(std::sin(p)) * swing * 0.25f;
    }
}

void Crouch(Body& b, float drop, float lean) {
    Lower(b, drop, lean);
    // Fitted after the hips have sunk, and then pushed 1 farther forward. Callers that move the
    // feet later have to do this again.
    for (int s = 0; s < 2; ++s) b.mKnee[s] = KneeBetween(b.mHip[s], b.mFoot[s], 8.2f) + P3{1.0f, 0, 0};
}

// Puts the hand at a place in the figure's frame and derives the elbow from the middle between it
// and the shoulder. Lower would shift both again, so it has to come first.
void Arm(Body& b, int side, P3 hand, float elbowOut = 1.0f) {
    b.mHand[side] = hand;
    const P3 mid = Mix(b.mShoulder[side], hand, 0.5f);
    b.mElbow[side] = mid + P3{-0.5f, (side == kLeft ? -1.0f : 1.0f) * elbowOut, -0.8f};
}

// How high above the carrier's feet a carried body's middle lies: on a grown man's shoulders.
constexpr float kCarriedHeight = 27.0f;

// Starts from the standing joints and changes them for the named pose; an unknown name leaves the
// body standing. Build, stoop and size are factors, 1 for a value of 100. Many poses ignore the
// frame, and strike, climb and struggle tell frame 0 from the others.
Body Posed(const std::string& pose, uint32_t frame, float build, float stoop, float size) {
    Body b = Standing(build);
    const float t = static_cast<float>(frame);
    // The stoop comes first, so that poses which lower the body add to it. Hands placed by Arm
    // replace it.
    if (stoop > 0) Lower(b, stoop * 1.5f, stoop * 3.0f);
    if (pose == "walk") {
        // A cycle has four frames. The eighth turn added to the phase keeps the feet from meeting
        // in any of them: in frame 0 the left foot is about 2.5 ahead and the right as far behind.
        Walk(b, t * kPi / 2 + kPi / 4, 3.6f, 2.0f, 2.6f);
    } else if (pose == "run") {
        Lower(b, 1.0f, 2.5f);
        Walk(b, t * kPi / 2 + kPi / 4, 6.0f, 4.0f, 4.5f);
        // Lifts the forearms that Walk has just placed, so that the runner's arms are bent.
        for (int s = 0; s < 2; ++s) {
            b.mElbow[s].h += 2.0f;
            b.mHand[s].h += 3.5f;
        }
    } else if (pose == "sneak") {
        Crouch(b, 5.0f, 3.5f);
        Walk(b, t * kPi / 2 + kPi / 4, 3.0f, 1.0f, 1.5f);
        // Walk has fitted the knees anew without the push forward of a crouch, so they are set
        // once more.
        for (int s = 0; s < 2; ++s) b.mKnee[s] = KneeBetween(b.mHip[s], b.mFoot[s], 8.2f) + P3{0.8f, 0, 0};
    } else if (pose == "crouch") {
        Crouch(b, 7.0f, 3.0f);
        b.mFoot[kLeft].f = 2.5f;
        b.mFoot[kRight].f = -2.0f;
        // The feet have moved since Crouch fitted the knees.
        for (int s = 0; s < 2; ++s) b.mKnee[s] = KneeBetween(b.mHip[s], b.mFoot[s], 8.2f) + P3{1.5f, 0, 0};
        Arm(b, kLeft, {4.0f, -3.5f, 12.0f});
        Arm(b, kRight, {3.5f, 4.0f, 11.0f});
    } else if (pose == "guard") {
        b.mFoot[kLeft].f = 3.0f;
        b.mFoot[kRight].f = -2.5f;
        Lower(b, 1.0f, 0.5f);
        for (int s = 0; s < 2; ++s) b.mKnee[s] = KneeBetween(b.mHip[s], b.mFoot[s], 8.2f);
        Arm(b, kRight, {6.0f, 3.0f, 20.0f});
        Arm(b, kLeft, {4.0f, -3.5f, 19.0f});
    } else if (pose == "strike") {
        b.mFoot[kLeft].f = 3.5f;
        b.mFoot[kRight].f = -3.0f;
        for (int s = 0; s < 2; ++s) b.mKnee[s] = KneeBetween(b.mHip[s], b.mFoot[s], 8.2f);
        // Frame 0 leans back with the weapon hand at 34, above the head; the other frames lean in
        // with the hand at 17, far in front.
        if (frame == 0) {
            Lower(b, 0.5f, -0.8f);
            Arm(b, kRight, {-1.0f, 5.5f, 34.0f});
        } else {
            Lower(b, 1.5f, 2.0f);
            Arm(b, kRight, {8.5f, 1.5f, 17.0f});
        }
        Arm(b, kLeft, {2.5f, -5.0f, 18.0f});
    } else if (pose == "aim" || pose == "shoot") {
        b.mFoot[kLeft].f = 2.5f;
        b.mFoot[kRight].f = -2.0f;
        for (int s = 0; s < 2; ++s) b.mKnee[s] = KneeBetween(b.mHip[s], b.mFoot[s], 8.2f);
        // The bow arm, stretched out near shoulder height. Painter::Weapon takes this hand as the
        // bow's grip.
        Arm(b, kLeft, {9.0f, -3.0f, 27.0f}, 0.3f);
        // The drawing arm's elbow goes back and out at shoulder height: seen from behind it shows
        // beside the body, as the bow does above and below it.
        if (pose == "aim") {
            Arm(b, kRight, {1.0f, 2.5f, 27.5f}, 2.5f);
            // Replaces the elbow that Arm has just worked out from the middle of the arm.
            b.mElbow[kRight] = {-4.5f, 7.0f * build, 27.5f};
        } else {
            Arm(b, kRight, {-1.5f, 6.0f, 25.0f}, 1.5f);
            b.mElbow[kRight] = {-3.5f, 7.5f * build, 25.5f};
        }
    } else if (pose == "throw") {
        b.mFoot[kLeft].f = 3.0f;
        b.mFoot[kRight].f = -3.0f;
        for (int s = 0; s < 2; ++s) b.mKnee[s] = KneeBetween(b.mHip[s], b.mFoot[s], 8.2f);
        Lower(b, 0.5f, -1.0f);
        Arm(b, kRight, {-3.5f, 5.0f, 32.0f});
        Arm(b, kLeft, {6.0f, -3.0f, 24.0f});
    } else if (pose == "reach") {
        Crouch(b, 6.0f, 5.5f);
        Arm(b, kRight, {9.0f, 2.0f, 5.0f});
        Arm(b, kLeft, {7.5f, -2.5f, 7.0f});
    } else if (pose == "carry") {
        Lower(b, 0.5f, 1.0f);
        Arm(b, kLeft, {3.5f, -4.0f, 30.0f});
        Arm(b, kRight, {3.5f, 4.0f, 30.0f});
    } else if (pose == "climb") {
        // Frames swap the sides. In frame 0 the left hand is at 38 and the left foot at 5, while
        // the right ones are at 34 and 1.
        const float up = frame == 0 ? 1.0f : -1.0f;
        Arm(b, kLeft, {2.0f, -4.0f, 36.0f + 2 * up});
        Arm(b, kRight, {2.0f, 4.0f, 36.0f - 2 * up});
        b.mFoot[kLeft].h = up > 0 ? 5.0f : 1.0f;
        b.mFoot[kRight].h = up > 0 ? 1.0f : 5.0f;
        b.mFoot[kLeft].f = b.mFoot[kRight].f = 1.0f;
        for (int s = 0; s < 2; ++s) b.mKnee[s] = KneeBetween(b.mHip[s], b.mFoot[s], 8.2f) + P3{1.5f, 0, 0};
    } else if (pose == "struggle") {
        const float w = frame == 0 ? 1.0f : -1.0f;
        Arm(b, kLeft, {1.0f + w, -7.0f, 31.0f + 2 * w});
        Arm(b, kRight, {1.0f - w, 7.0f, 31.0f - 2 * w});
        b.mFoot[kLeft].r -= 1.0f;
        b.mFoot[kRight].r += 1.0f;
        for (int s = 0; s < 2; ++s) b.mKnee[s] = KneeBetween(b.mHip[s], b.mFoot[s], 8.2f);
    } else if (pose == "kneel") {
        Lower(b, 8.0f, 1.5f);
        // The leg joints are written out, because KneeBetween can only bend a knee forward between
        // hip and foot: the left foot stands in front, the right knee rests on the ground with its
        // foot behind.
        b.mFoot[kLeft] = {4.0f, -2.4f * build, 1};
        b.mKnee[kLeft] = {4.0f, -2.4f * build, 8.5f};
        b.mKnee[kRight] = {2.0f, 2.4f * build, 1.5f};
        b.mFoot[kRight] = {-6.0f, 2.4f * build, 1};
        Arm(b, kLeft, {6.0f, -2.0f, 9.0f});
        Arm(b, kRight, {6.0f, 2.0f, 8.0f});
    } else if (pose == "fall") {
        Lower(b, 9.0f, -6.0f);
        b.mFoot[kLeft].f = 5.0f;
        b.mFoot[kRight].f = 3.0f;
        b.mFoot[kLeft].h = 3.0f;
        for (int s = 0; s < 2; ++s) b.mKnee[s] = KneeBetween(b.mHip[s], b.mFoot[s], 8.2f) + P3{2.0f, 0, 0};
        Arm(b, kLeft, {-4.0f, -8.0f, 22.0f});
        Arm(b, kRight, {-4.0f, 8.0f, 22.0f});
    } else if (pose == "back" || pose == "face") {
        // The joints stay those of a standing body; Painter::At lays them down when the pieces are
        // made.
        b.mbLying = true;
        b.mbFaceDown = pose == "face";
        Arm(b, kLeft, {1.0f, -8.0f, 20.0f});
        Arm(b, kRight, {0.0f, 7.5f, 14.0f});
        b.mFoot[kLeft].r -= 1.5f;
        b.mFoot[kRight].r += 0.5f;
    } else if (pose == "carried") {
        // Limp, face down: the arms hang past the head, the legs bend down from the knees.
        b.mbCarried = true;
        // Scene multiplies heights by the size, so dividing here cancels it: at a size of 0.5 this
        // is 54, which ends up 27 pixels high.
        b.mfSlungHeight = kCarriedHeight / size;
        Arm(b, kLeft, {7.0f, -3.5f, 31.0f}, 0.5f);
        Arm(b, kRight, {6.5f, 3.0f, 30.5f}, 0.5f);
        for (int s = 0; s < 2; ++s) {
            b.mKnee[s] = {3.0f, 2.3f * (s == kLeft ? -1.0f : 1.0f) * build, 9.0f};
            b.mFoot[s] = {7.0f, 2.4f * (s == kLeft ? -1.0f : 1.0f) * build, 4.0f + static_cast<float>(s)};
        }
    }
    return b;
}

// Lays a standing body down along the facing: the head forward, the back (or the face) on the ground.
P3 LayDown(P3 p, bool faceDown) {
    const float side = faceDown ? -1.0f : 1.0f;
    // Height above the pelvis turns into distance along the ground, so the head at 33 lies 14.4
    // ahead and a foot at 1 the same distance behind. Forward turns into height, or its opposite
    // for a body on its face, which is raised by 3 more.
    return {(p.h - 17.0f) * 0.9f, p.r, 2.0f + side * p.f * 0.6f + (faceDown ? 3.0f : 0.0f)};
}

// Slings a standing body across a carrier's shoulders, face down: along the facing from its feet
// (behind) to its head (ahead), its hips over the shoulders at `height`, its front towards the
// ground, and both ends hanging lower than its middle.
P3 SlingOver(P3 p, float height) {
    // Distances are measured from a height of 19, the point that rests on the shoulders. The head
    // at 33 comes 11.9 ahead and hangs about 3 lower than the middle.
    const float along = (p.h - 19.0f) * 0.85f;
    return {along, p.r, height - p.f * 0.8f - std::fabs(along) * 0.25f};
}

// Turns a posed body and its look into parts of the scene; nothing is painted before Scene::Paint.
// It refers to the look and the scene, which must outlive it. A lift above 0 also tells the
// methods that the figure is riding.
struct Painter {
    const FigureLook& mLook;
    Scene& mScene;
    Body mBody;
    std::string mstrPose;
    P3 mLift;  // where the body sits (on a horse)

    // The way from the body's joints into the scene: slung, laid down or upright, and then lifted
    // onto the horse. Pieces given to the scene directly, without Limb, need their points passed
    // through here once.
    P3 At(P3 p) const {
        if (mBody.mbCarried) return SlingOver(p, mBody.mfSlungHeight) + mLift;
        return (mBody.mbLying ? LayDown(p, mBody.mbFaceDown) : p) + mLift;
    }

    void Limb(P3 a, P3 b, float radius, uint16_t color, float bias = 0) {
        mScene.Capsule(At(a), At(b), radius, color, bias);
    }

    void Legs() {
        // Robes and dresses reach to the feet, so their thighs are left out further down.
        const bool robe = mLook.mstrGarment != "tunic";
        for (int s = 0; s < 2; ++s) {
            const P3 hip = mBody.mHip[s], knee = mBody.mKnee[s], foot = mBody.mFoot[s];
            if (mLift.h > 0) {
                // Astride: the legs hang down the horse's flanks.
                const float r = s == kLeft ? -1.0f : 1.0f;
                // The pose's own knees and feet are not used on horseback. These places are in the
                // rider's frame and At lifts them, so the feet hang well above the ground.
                const P3 k{3.0f, 6.0f * r, 11.0f}, f{1.0f, 6.5f * r, 3.0f};
                Limb(hip, k, 2.0f, mLook.muwLegs, 0.05f);
                Limb(k, f, 1.8f, mLook.muwLegs, 0.05f);
                Limb(f, f + P3{2.5f, 0, -0.5f}, 1.5f, mLook.muwBoots, 0.06f);
                continue;
            }
            if (!robe) {
                Limb(hip, knee, 2.2f, mLook.muwLegs);
                Limb(knee, foot, 1.9f, mLook.muwLegs);
            } else {
                Limb(knee, foot, 1.6f, mLook.muwLegs);
            }
            Limb(foot, foot + P3{2.8f, 0, -0.3f}, 1.5f, mLook.muwBoots, 0.05f);
        }
    }

    void Torso() {
        const float w = static_cast<float>(mLook.mlBuild) / 100.0f;
        const Body& b = mBody;
        // Runs from pelvis to neck, so the chest follows the lean of the pose.
        const P3 up = b.mNeck - b.mPelvis;
        // The chest: a box from the waist to the shoulders.
        std::vector<P3> chest;
        // Eight corners of a box; Scene::Hull keeps those on the outline as seen from the current
        // facing.
        for (const float side : {-1.0f, 1.0f}) {
            for (const float depth : {-1.0f, 1.0f}) {
                chest.push_back(b.mPelvis + P3{depth * 2.4f * w, side * 3.9f * w, 0});
                chest.push_back(b.mPelvis + up * 0.92f + P3{depth * 2.3f * w, side * 5.3f * w, 0});
            }
        }
        std::vector<P3> chestAt;
        for (const P3& p : chest) chestAt.push_back(At(p));
        // The small biases layer pieces whose depths nearly agree: skirt 0.01, chest 0.02, belt
        // 0.03 and tabard 0.04. The arms follow at 0.1.
        mScene.Hull(chestAt, mLook.muwTunic, 0.02f);
        // The skirt of the garment: to the knees, or to the feet.
        const float bottom = mLook.mstrGarment == "tunic" ? 0.55f : 1.0f;
        const float flare = mLook.mstrGarment == "dress" ? 2.2f : mLook.mstrGarment == "robe" ? 1.4f : 1.0f;
        const float kneeF = (b.mKnee[0].f + b.mKnee[1].f) / 2;
        const float footF = (b.mFoot[0].f + b.mFoot[1].f) / 2;
        // Comes down to one of two places: at 0.55 the second term is 0 and the hem is at the
        // knees, at 1.0 the factor is 1 and it is at the feet.
        const float hemF = kneeF + (footF - kneeF) * (bottom - 0.55f) / 0.45f * (bottom > 0.55f ? 1.0f : 0.0f);
        // A rider's hem ends 4 below the pelvis, on the saddle. On foot a standing tunic ends at
        // 10.5, above the knees, and a robe at 3, just above the ground.
        const float hemH =
            mLift.h > 0 ? b.mPelvis.h - 4.0f
                        : (bottom > 0.55f ? std::min(b.mFoot[0].h, b.mFoot[1].h) + 2.0f
                                          : (b.mKnee[0].h + b.mKnee[1].h) / 2 + 1.5f);
        std::vector<P3> skirt;
        for (const float side : {-1.0f, 1.0f}) {
            for (const float depth : {-1.0f, 1.0f}) {
                // Begins 2 above the pelvis, so that it overlaps the chest and leaves no gap when
                // the body bends.
                skirt.push_back(b.mPelvis + P3{depth * 2.3f * w, side * 3.4f * w, 2.0f});
                skirt.push_back(P3{hemF + depth * (2.6f + flare) * w, side * (3.6f + flare) * w, hemH});
            }
        }
        std::vector<P3> skirtAt;
        for (const P3& p : skirt) skirtAt.push_back(At(p));
        mScene.Hull(skirtAt, Shade(mLook.muwTunic, 0.9f), 0.01f);
        if (mLook.mbHasTabard) {
            // A tabard over the mail, front and back, from the shoulders to the skirt's hem.
            std::vector<P3> tabard;
            for (const float side : {-1.0f, 1.0f}) {
                for (const float depth : {-1.0f, 1.0f}) {
                    tabard.push_back(At(P3{b.mPelvis.f + (hemF - b.mPelvis.f) * 0.6f + depth * 2.9f * w, side * 3.6f * w,
                                           hemH + 1.0f}));
                    tabard.push_back(At(b.mPelvis + up * 0.88f + P3{depth * 2.6f * w, side * 3.7f * w, 0}));
                }
            }
            mScene.Hull(tabard, mLook.muwTabard, 0.04f);
        }
        // The large bias brings the band in front of the body when the figure shows its front or
        // side, and at -1.5 hides it behind when the figure is turned away.
        if (mLook.mbHasTrim) {
            // A tabard's band or an apron down the front.
            Limb(b.mPelvis + P3{2.3f * w, 0, hemH - b.mPelvis.h + 1.0f}, b.mPelvis + up * 0.85f + P3{2.2f * w, 0, 0},
                 1.6f * w, mLook.muwTrim, 0.5f * (mScene.Toward() > -0.2f ? 1.0f : -3.0f));
        }
        if (mLook.mbHasBelt) {
            std::vector<P3> belt;
            for (const float side : {-1.0f, 1.0f})
                for (const float depth : {-1.0f, 1.0f})
                    for (const float h : {0.5f, 2.0f})
                        belt.push_back(At(b.mPelvis + P3{depth * 2.5f * w, side * 3.6f * w, h}));
            mScene.Hull(belt, mLook.muwBelt, 0.03f);
        }
    }

    void Arms() {
        for (int s = 0; s < 2; ++s) {
            // The biases lift the arm over the chest and the hand over the end of its sleeve.
            Limb(mBody.mShoulder[s], mBody.mElbow[s], 1.9f, mLook.muwSleeves, 0.1f);
            Limb(mBody.mElbow[s], mBody.mHand[s], 1.7f, mLook.muwSleeves, 0.1f);
            mScene.Disc(At(mBody.mHand[s]), 1.4f, mLook.muwSkin, 0.12f);
        }
    }

    void Cloak() {
        if (!mLook.mbHasCloak) return;
        const Body& b = mBody;
        const float w = static_cast<float>(mLook.mlBuild) / 100.0f;
        std::vector<P3> cloak;
        for (const float side : {-1.0f, 1.0f}) {
            cloak.push_back(At(b.mNeck + P3{-2.0f * w, side * 4.6f * w, -1.0f}));
            cloak.push_back(At(P3{b.mPelvis.f - 3.5f * w, side * 5.0f * w, mLift.h > 0 ? 12.0f : 6.0f}));
        }
        // The cloak's own place decides whether it covers the body. Seen from behind at a build of
        // 100 an upright one lies at 2.75 - 0.5 = 2.25 and is painted over the chest; from the
        // front its depth is negative and it goes behind.
        mScene.Hull(cloak, mLook.muwCloak, -0.5f);
    }

    void Head() {
        const Body& b = mBody;
        const float size = 4.3f;
        const P3 head = At(b.mHead);
        mScene.Capsule(At(b.mNeck), head, 1.5f, mLook.muwSkin, 0.03f);
        // A body lying on its face, or slung face down, shows the back of its head.
        const bool faceDown = (mBody.mbLying && mBody.mbFaceDown) || mBody.mbCarried;
        // On foot or mounted this follows the facing. A body on its back gets a fixed small value
        // that counts as showing its face, whatever way it lies.
        const float toward = mBody.mbLying ? (mBody.mbFaceDown ? -1.0f : 0.2f) : mScene.Toward();
        // For an upright figure this holds for facings 4 to 12, from one full side view over the
        // front to the other; at 3 and 13 the value is -0.38 and the back of the head shows.
        const bool faceShown = toward >= -0.35f && !faceDown;
        const float bias = 0.2f;
        const std::string& hat = mLook.mstrHat;
        // Where the face looks, on the figure: forward, or up when lying on the back.
        const P3 face = mBody.mbLying ? P3{0, 0, 1.0f} : P3{1.0f, 0, 0};
        const bool hooded = hat == "hood" || hat == "cowl" || hat == "wimple";
        if (hooded) {
            // The cloth round the head, the face in its opening.
            mScene.Disc(head + P3{-0.3f, 0, 0.4f}, size + 1.0f, mLook.muwHat, bias);
            if (faceShown)
                mScene.Disc(head + face * (size * 0.55f) + P3{0, 0, -0.5f}, size * 0.68f, mLook.muwSkin, bias + 0.01f, false);
        } else {
            // From behind the head is a disc in the hair colour, or in the skin colour for a
            // figure without hair.
            const uint16_t back = mLook.mbHasHair ? mLook.muwHair : mLook.muwSkin;
            mScene.Disc(head, size, faceShown ? mLook.muwSkin : back, bias);
            // The hair disc lies behind and above the head's centre. Seen from the front it is
            // painted before the head and shows above the crown; from the side the depths agree
            // and the extra 0.01 puts it on top.
            if (faceShown && mLook.mbHasHair) {
                // The hair on the crown and the back of the head.
                mScene.Disc(head + face * (-size * 0.45f) + P3{0, 0, size * 0.4f}, size * 0.85f, back, bias + 0.01f);
            }
        }
        if (faceShown) {
            float x, y, d;
            mScene.Screen(head + face * (size * 0.85f) + P3{0, 0, 0.3f}, x, y, d);
            // The eyes draw together as the head turns: 1.5 pixels to either side from the front,
            // about 0.5 from the side. This distance is in screen pixels and does not follow the
            // figure's size.
            const float rx = mBody.mbLying ? 1.0f : std::max(0.35f, std::fabs(toward));
            // Eyes are kept as screen points and not as parts. Paint plots them once the scene is
            // painted, so that no piece covers them.
            for (const float side : {-1.0f, 1.0f}) mEyes.push_back({x + side * rx * 1.5f, y});
            if (mLook.mbHasBeard)
                mScene.Disc(head + face * (size * 0.55f) + P3{0, 0, -size * 0.6f}, size * 0.62f, mLook.muwBeard,
                            bias + 0.04f);
        }
        // Comes above hair and beard, whose biases end at 0.24.
        Hat(head, size, bias + 0.05f);
    }

    // The head has been through At already, so the offsets here are added to it directly. "bare"
    // and "wimple" match no branch: the wimple's cloth was drawn by Head.
    void Hat(P3 head, float size, float bias) {
        const std::string& hat = mLook.mstrHat;
        const uint16_t c = mLook.muwHat;
        const P3 top = head + P3{0, 0, size * 0.55f};
        // A lying figure has no forward direction here, so the front of a feathered cap does not
        // stick out.
        const P3 fwd{mBody.mbLying ? 0.0f : 1.0f, 0, 0};
        if (hat == "hood" || hat == "cowl") {
            // The hood's point falls on the back.
            mScene.Capsule(top + P3{-size * 0.6f, 0, 0}, head + P3{-size * 1.6f, 0, -size * 1.2f}, 1.3f, c,
                           hat == "hood" ? -0.4f : -0.4f);
        } else if (hat == "cap" || hat == "plume" || hat == "feather") {
            std::vector<P3> cap = mScene.Ring(top + P3{0, 0, -0.2f}, P3{1, 0, 0}, P3{0, 1, 0}, size * 1.05f, size * 1.05f);
            // Repeats the ring 2 higher, so that the hull becomes a short drum. It walks over a
            // copy, as push_back may move the vector's contents during the loop.
            for (const P3& p : std::vector<P3>(cap)) cap.push_back(p + P3{0, 0, 2.0f});
            // One more corner in front stretches the hull into a peak.
            if (hat == "feather") cap.push_back(top + fwd * (size * 1.9f) + P3{0, 0, 0.6f});
            mScene.Hull(cap, c, bias);
            if (hat == "plume") {
                mScene.Capsule(top + P3{-0.5f, 0, 1.5f}, top + P3{-3.5f, 0, 6.5f}, 1.3f, mLook.muwTrim, bias + 0.01f);
            } else if (hat == "feather") {
                mScene.Capsule(top + P3{-1.0f, 1.5f, 1.5f}, top + P3{-4.5f, 2.0f, 5.5f}, 0.9f, 0xD8A4, bias + 0.01f);
            }
        } else if (hat == "helmet") {
            // A ring with a single point above it gives the dome. The brim is a wider drum, 0.7
            // high, in a darker shade and painted just after it.
            std::vector<P3> dome = mScene.Ring(top + P3{0, 0, -0.9f}, P3{1, 0, 0}, P3{0, 1, 0}, size * 1.12f, size * 1.12f);
            dome.push_back(top + P3{0, 0, 2.4f});
            mScene.Hull(dome, c, bias);
            std::vector<P3> brim =
                mScene.Ring(top + P3{0, 0, -1.2f}, P3{1, 0, 0}, P3{0, 1, 0}, size * 1.3f, size * 1.3f);
            for (const P3& p : std::vector<P3>(brim)) brim.push_back(p + P3{0, 0, 0.7f});
            mScene.Hull(brim, Shade(c, 0.8f), bias + 0.01f);
        } else if (hat == "straw") {
            // The brim is a thin drum of about twice the head's radius; the crown is a small dome
            // on it, in a lighter shade.
            std::vector<P3> brim = mScene.Ring(top + P3{0, 0, -0.8f}, P3{1, 0, 0}, P3{0, 1, 0}, size * 2.1f, size * 2.1f);
            for (const P3& p : std::vector<P3>(brim)) brim.push_back(p + P3{0, 0, 0.6f});
            mScene.Hull(brim, c, bias);
            std::vector<P3> crown = mScene.Ring(top + P3{0, 0, -0.2f}, P3{1, 0, 0}, P3{0, 1, 0}, size * 0.9f, size * 0.9f);
            crown.push_back(top + P3{0, 0, 2.6f});
            mScene.Hull(crown, Shade(c, 1.1f), bias + 0.01f);
        } else if (hat == "kerchief") {
            std::vector<P3> cloth = mScene.Ring(top + P3{-0.3f, 0, -0.6f}, P3{1, 0, 0}, P3{0, 1, 0}, size * 1.05f, size * 1.05f);
            cloth.push_back(top + P3{0, 0, 1.4f});
            mScene.Hull(cloth, c, bias);
        }
    }

    // Draws what the figure holds or wears, by weapon and pose. Hand weapons follow the right
    // hand, a bow in use the left one, and the quiver does not depend on the weapon.
    void Weapon() {
        const std::string& weapon = mLook.mstrWeapon;
        const Body& b = mBody;
        const P3 hand = b.mHand[kRight], handL = b.mHand[kLeft];
        const bool fighting = mstrPose == "guard" || mstrPose == "strike";
        const P3 shaft = b.mHand[kRight] - b.mElbow[kRight];
        // Kept above 0 so that the division below is defined when hand and elbow meet.
        const float shaftLength = std::max(0.1f, std::sqrt(shaft.f * shaft.f + shaft.r * shaft.r + shaft.h * shaft.h));
        const P3 along = shaft * (1.0f / shaftLength);
        if (weapon == "sword" || weapon == "axe" || weapon == "club") {
            const uint16_t blade = weapon == "club" ? 0x7A87 : 0xBDF7;
            if (fighting || mstrPose == "throw") {
                // In a fight the blade carries on the line of the forearm for 11 pixels, so it
                // follows the arm of the pose. For a throw it points up and slightly back.
                const P3 tip = hand + (fighting ? along * 11.0f : P3{-1.0f, 0, 10.0f});
                Limb(hand, tip, weapon == "club" ? 1.5f : 0.9f, blade, 0.15f);
                if (weapon == "axe")
                    Limb(tip - along * 2.0f, tip - along * 2.0f + P3{0, 0, -3.0f} + P3{1.5f, 0, 0}, 1.6f, 0x9CF3, 0.16f);
                else if (weapon == "sword")
                    Limb(hand + P3{0, -1.8f, 0}, hand + P3{0, 1.8f, 0}, 0.7f, 0x8410, 0.16f);
            } else {
                // Sheathed at the left hip.
                const P3 hip = b.mPelvis + P3{0.8f, -3.8f, 0.5f};
                Limb(hip, hip + P3{-2.5f, -0.3f, -8.5f}, weapon == "club" ? 1.3f : 0.9f,
                     weapon == "club" ? blade : 0x4A28, -0.03f);
            }
        } else if (weapon == "staff" || weapon == "stick" || weapon == "lance") {
            // The 24 of a stick counts when it is swung; carried upright it is set to 18 below.
            const float length = weapon == "staff" ? 42.0f : weapon == "lance" ? 44.0f : 24.0f;
            const uint16_t wood = weapon == "lance" ? 0xC5CE : 0x8B26;
            P3 low, high;
            if (weapon == "lance") {
                // The lance reaches from 8 behind the hand to 36 ahead. It is level in a fight,
                // and otherwise its tip is 6 higher than the hand.
                low = hand + P3{-8.0f, 0, 0};
                high = hand + P3{length - 8.0f, 0, fighting ? 0.0f : 6.0f};
            } else if (fighting || mstrPose == "throw") {
                // Held a little behind its middle, along the forearm: a staff of 42 has 18.9
                // behind the hand and 23.1 ahead.
                low = hand - along * (length * 0.45f);
                high = hand + along * (length * 0.55f);
            } else {
                // Stands upright beside the hand, measured from the ground and not from the hand's
                // height.
                low = P3{hand.f + 1.0f, hand.r, weapon == "stick" ? 0.5f : -1.0f};
                high = low + P3{0.5f, 0, length};
                if (weapon == "stick") high = low + P3{0, 0, 18.0f};
            }
            Limb(low, high, weapon == "stick" ? 0.8f : 1.0f, wood, 0.14f);
            if (weapon == "lance") Limb(high, high + P3{3.0f, 0, 0}, 1.2f, 0xBDF7, 0.14f);
        } else if (weapon == "bow") {
            if (mstrPose == "aim" || mstrPose == "shoot") {
                // The bow in the left hand, canted: its upper limb leans to the drawing hand's
                // side, so that from behind it shows beside the head and the lower limb beside
                // the body, as from the front across it; the string to the right hand.
                const P3 grip = handL;
                const P3 up{0, std::sin(kBowCant), std::cos(kBowCant)};
                // Gives a point of the bow: so far along its leaning length, and so far forward of
                // the grip.
                const auto limb = [&grip, &up](float along, float bulge) { return grip + up * along + P3{bulge, 0, 0}; };
                // The tips lie 1.5 behind the grip and the middle 0.8 in front, so three straight
                // pieces look like a curve. The upper end is slightly longer, 18 against 17.
                const P3 topTip = limb(18.0f, -1.5f), bottomTip = limb(-17.0f, -1.5f);
                Limb(topTip, limb(6.0f, 0.8f), 1.1f, kBowWood, 0.2f);
                Limb(limb(6.0f, 0.8f), limb(-6.0f, 0.8f), 1.1f, kBowWood, 0.2f);
                Limb(limb(-6.0f, 0.8f), bottomTip, 1.1f, kBowWood, 0.2f);
                // While aiming, the string runs to the drawing hand. After the shot its middle is
                // 1.5 behind the grip, in line with the tips, so the string is straight.
                const P3 nock = mstrPose == "aim" ? hand : grip + P3{-1.5f, 0, 0};
                Limb(topTip, nock, 0.35f, 0xDEFB, 0.19f);
                Limb(nock, bottomTip, 0.35f, 0xDEFB, 0.19f);
                // The arrow lies on the bow until the shot and reaches 3 past the grip.
                if (mstrPose == "aim") Limb(nock, grip + P3{3.0f, 0, 0}, 0.45f, 0xC618, 0.21f);
            } else {
                // Slung across the back.
                const P3 a = b.mNeck + P3{-2.8f, -4.5f, 3.0f}, c = b.mPelvis + P3{-2.8f, 4.5f, -4.0f};
                // Two pieces whose shared point is pushed 1.5 back give the bow its bend. It
                // crosses the back from the left shoulder to the right hip.
                Limb(a, Mix(a, c, 0.5f) + P3{-1.5f, 0, 0}, 0.8f, kBowWood, -0.6f);
                Limb(Mix(a, c, 0.5f) + P3{-1.5f, 0, 0}, c, 0.8f, kBowWood, -0.6f);
            }
        }
        if (mLook.mbQuiver) {
            const P3 a = b.mNeck + P3{-2.6f, 2.5f, 3.5f}, c = b.mPelvis + P3{-2.6f, 1.0f, 2.0f};
            // The bias is a little above that of a slung bow, so the quiver is painted over it
            // where their depths agree.
            Limb(a, c, 1.5f, 0x6204, -0.55f);
            Limb(a, a + P3{0, 0, 2.0f}, 1.2f, 0xE71C, -0.56f);
        }
    }

    void Shield() {
        if (!mLook.mbHasShield) return;
        const Body& b = mBody;
        // In these poses the shield is held before the left hand and faces forward; otherwise it
        // hangs beside the left elbow and faces sideways.
        const bool raised = mstrPose == "guard" || mstrPose == "strike" || mstrPose == "struggle";
        const P3 centre = raised ? b.mHand[kLeft] + P3{1.5f, 0, 2.0f} : b.mElbow[kLeft] + P3{0, -1.5f, -1.0f};
        const P3 u = raised ? P3{0, 1, 0} : P3{1, 0, 0};
        // The second axis is upright, so the shield is 9.6 wide and 11.6 high. The ring is in the
        // body's frame, and its points still have to go through At.
        std::vector<P3> ring = mScene.Ring(centre, u, P3{0, 0, 1}, 4.8f, 5.8f, 14);
        std::vector<P3> at;
        for (const P3& p : ring) at.push_back(At(p));
        mScene.Hull(at, mLook.muwShield, 0.3f);
        mScene.Disc(At(centre), 1.3f, 0xC618, 0.31f);
    }

    // The horse is a third larger than a man's measures.
    static P3 Big(P3 p) { return p * kHorse; }
    static std::vector<P3> Big(std::vector<P3> points) {
        for (P3& p : points) p = p * kHorse;
        return points;
    }

    // The pieces go to the scene without At, because the horse stands on the ground and the lift
    // belongs to the rider.
    void Horse() {
        const uint16_t c = mLook.muwHorse;
        const float t = static_cast<float>(mFrame);
        // In the remaining poses the horse stands still, whatever the rider does.
        const bool moving = mstrPose == "walk" || mstrPose == "run" || mstrPose == "sneak";
        const float stride = mstrPose == "run" ? 5.0f : moving ? 3.0f : 0.0f;
        std::vector<P3> body;
        for (const float side : {-1.0f, 1.0f})
            for (const float f : {-10.0f, -6.0f, 6.0f, 10.0f})
                for (const float h : {15.0f, 24.0f}) {
                    // The ends of the barrel are narrower and flatter than its middle: 6 wide from
                    // 16.5 to 22.5, against 8.4 wide from 15 to 24. This rounds off the outline.
                    const bool end = std::fabs(f) > 8.0f;
                    body.push_back({f, side * (end ? 3.0f : 4.2f), end ? (h < 20.0f ? 16.5f : 22.5f) : h});
                }
        mScene.Hull(Big(body), c, 0.0f);
        // The legs, two by two in step.
        const float legs[4][2] = {{7.5f, -2.5f}, {7.5f, 2.5f}, {-7.5f, -2.5f}, {-7.5f, 2.5f}};
        for (int i = 0; i < 4; ++i) {
            // The front left leg steps with the hind right one, and the other two half a cycle
            // later. Four frames make a full cycle, as for a walking person.
            const float phase = t * kPi / 2 + (i == 0 || i == 3 ? 0.0f : kPi);
            const float swing = std::sin(phase) * stride;
            const float lift = moving ? std::max(0.0f, std::cos(phase)) * 2.5f : 0.0f;
            // The knee moves half as far as the hoof and both rise by the same lift, so the leg
            // swings from its top.
            const P3 top{legs[i][0], legs[i][1], 16.0f}, knee{legs[i][0] + swing * 0.5f, legs[i][1], 8.0f + lift};
            const P3 hoof{legs[i][0] + swing, legs[i][1], 1.0f + lift};
            mScene.Capsule(Big(top), Big(knee), 1.9f, Shade(c, 0.92f));
            mScene.Capsule(Big(knee), Big(hoof), 1.5f, Shade(c, 0.92f));
            mScene.Capsule(Big(hoof), Big(hoof + P3{0.8f, 0, 0}), 1.6f, 0x2104, 0.01f);
        }
        // The neck, the head and the mane; the tail.
        mScene.Capsule(Big({8.5f, 0, 21.0f}), Big({12.5f, 0, 29.0f}), 3.2f, c, 0.05f);
        mScene.Capsule(Big({12.5f, 0, 29.0f}), Big({17.0f, 0, 25.5f}), 2.4f, c, 0.06f);
        mScene.Capsule(Big({8.0f, 0, 24.0f}), Big({12.0f, 0, 31.5f}), 1.1f, 0x3186, 0.055f);
        mScene.Capsule(Big({-10.0f, 0, 21.0f}), Big({-13.0f, 0, 11.0f}), 1.7f, 0x3186, -0.05f);
        // The saddle cloth in the rider's colours.
        std::vector<P3> cloth;
        for (const float side : {-1.0f, 1.0f})
            for (const float f : {-4.5f, 4.0f})
                for (const float h : {16.5f, 24.5f}) cloth.push_back({f, side * 4.5f, h});
        // Without a tabard the trim's colour is taken, even for a look that shows no trim.
        mScene.Hull(Big(cloth), mLook.mbHasTabard ? mLook.muwTabard : mLook.muwTrim, 0.02f);
    }

    // Paint fills this struct by position, so the order of its fields must agree with the list
    // there.
    uint32_t mFrame = 0;
    std::vector<std::pair<float, float>> mEyes;
};

}  // namespace

// Reads pairs of key and value from words[first] on; keys that are not given keep the defaults of
// FigureLook. When a key comes twice the later value counts.
FigureLook FigurePainter::ReadLook(const std::vector<std::string>& words, size_t first) {
    FigureLook look;
    // The subtraction is unsigned, so first must not lie past the end of the words.
    ManifestRequire((words.size() - first) % 2 == 0, "a figure's look is keys and values");
    // With a flag, "none" clears it and leaves the colour as it was, while any colour sets it.
    // Without a flag the part cannot be left out, and the word goes to the colour parser.
    const auto color = [](const std::string& value, uint16_t& to, bool* present) {
        if (present != nullptr) {
            *present = value != "none";
            if (!*present) return;
        }
        to = ParseManifestColor(value);
    };
    const auto oneOf = [](const std::string& value, std::initializer_list<const char*> names) {
        for (const char* name : names)
            if (value == name) return true;
        return false;
    };
    for (size_t i = first; i + 1 < words.size(); i += 2) {
        const std::string& key = words[i];
        const std::string& value = words[i + 1];
        if (key == "skin") color(value, look.muwSkin, nullptr);
        else if (key == "hair") color(value, look.muwHair, &look.mbHasHair);
        else if (key == "tunic") color(value, look.muwTunic, nullptr);
        else if (key == "sleeves") color(value, look.muwSleeves, nullptr);
        else if (key == "legs") color(value, look.muwLegs, nullptr);
        else if (key == "boots") color(value, look.muwBoots, nullptr);
        else if (key == "belt") color(value, look.muwBelt, &look.mbHasBelt);
        else if (key == "cloak") color(value, look.muwCloak, &look.mbHasCloak);
        else if (key == "trim") color(value, look.muwTrim, &look.mbHasTrim);
        else if (key == "tabard") color(value, look.muwTabard, &look.mbHasTabard);
        else if (key == "hatcolour") color(value, look.muwHat, nullptr);
        else if (key == "shield") color(value, look.muwShield, &look.mbHasShield);
        else if (key == "horse") color(value, look.muwHorse, &look.mbHasHorse);
        else if (key == "beard") color(value, look.muwBeard, &look.mbHasBeard);
        else if (key == "hat") {
            ManifestRequire(oneOf(value, {"bare", "hood", "cap", "helmet", "plume", "feather", "cowl", "wimple", "straw",
                                          "kerchief"}),
                            "unknown hat '" + value + "'");
            look.mstrHat = value;
        } else if (key == "garment") {
            ManifestRequire(oneOf(value, {"tunic", "robe", "dress"}), "unknown garment '" + value + "'");
            look.mstrGarment = value;
        } else if (key == "weapon") {
            ManifestRequire(oneOf(value, {"none", "sword", "bow", "staff", "lance", "club", "stick", "axe"}),
                            "unknown weapon '" + value + "'");
            look.mstrWeapon = value;
        } else if (key == "quiver") {
            ManifestRequire(value == "yes" || value == "no", "a quiver is yes or no");
            look.mbQuiver = value == "yes";
        } else if (key == "size") look.mlSize = static_cast<int32_t>(ParseManifestInteger(value, 40, 200));
        else if (key == "build") look.mlBuild = static_cast<int32_t>(ParseManifestInteger(value, 50, 200));
        else if (key == "stoop") look.mlStoop = static_cast<int32_t>(ParseManifestInteger(value, 0, 100));
        else ManifestRequire(false, "unknown figure key '" + key + "'");
    }
    return look;
}

// The foot position is where the ground point between the figure's feet lands on the canvas.
// Pixels the figure and its shadow do not touch keep what was there.
void FigurePainter::Paint(const FigureLook& look, const std::string& pose, uint32_t frame, uint32_t facing,
                          ManifestCanvas& canvas, int32_t footX, int32_t footY) {
    const float scale = static_cast<float>(look.mlSize) / 100.0f;
    Body body = Posed(pose, frame, static_cast<float>(look.mlBuild) / 100.0f, static_cast<float>(look.mlStoop) / 100.0f,
                      scale);
    // A carried body lies across the view, as it would be drawn over its carrier's shoulders: along
    // its facing when that runs across the screen more than up it, else a quarter turn back, its
    // head over its carrier's back (whose facing is the body's plus four).
    uint32_t drawn = facing & 15;
    if (body.mbCarried) {
        const float angle = static_cast<float>(drawn) * kPi / 8.0f;
        // Holds when the body would lie more up the screen than across it. Adding 12 of 16 steps
        // is a quarter turn back, so 8 becomes 4. The 0.01 keeps the exact diagonals, where both
        // values agree, from being decided by rounding.
        if (std::fabs(std::cos(angle)) > std::fabs(std::sin(angle)) + 0.01f) drawn = (drawn + 12) & 15;
    }
    Scene scene(drawn, static_cast<float>(footX), static_cast<float>(footY), scale);
    // A body that lies, falls or is carried is drawn without its horse.
    const bool mounted = look.mbHasHorse && !body.mbLying && !body.mbCarried && pose != "fall";
    // The shadow on the ground first, cast toward the lower right (the light is fixed, whatever
    // the facing); a body lying on the ground lies in its own. A carried body has none of its own:
    // it lies in its carrier's.
    if (!body.mbCarried) {
        const float length = body.mbLying ? 19.0f : mounted ? 15.0f : 8.5f;
        const float width = body.mbLying ? 7.0f : mounted ? 8.0f : 6.5f;
        // The shadow of a figure on foot uses facing 0, so it keeps its shape and place whichever
        // way the figure turns. Those of a rider and of a lying body are long and turn with it.
        Scene ground(body.mbLying ? facing : (mounted ? facing : 0), static_cast<float>(footX),
                     static_cast<float>(footY), scale);
        std::vector<P3> ring =
            body.mbLying || mounted ? ground.Ring({0, 0, 0}, P3{1, 0, 0}, P3{0, 1, 0}, length, width, 16)
                                    : ground.Ring({-1.0f, 1.0f, 0}, P3{0, 1, 0}, P3{1, 0, 0}, length, width, 16);
        ground.Hull(ring, kManifestShadowColor);
        // Painted on a canvas of its own because Scene shades the edges of a hull. Copying its
        // shape pixel by pixel gives one flat shadow colour, moved 2 to the right and 1 down.
        ManifestCanvas shadow(canvas.GetWidth(), canvas.GetHeight(), kManifestKeyColor);
        ground.Paint(shadow);
        for (uint32_t y = 0; y < canvas.GetHeight(); ++y)
            for (uint32_t x = 0; x < canvas.GetWidth(); ++x)
                if (shadow.GetPixel(x, y) != kManifestKeyColor) canvas.Plot(x + 2, y + 1, kManifestShadowColor);
    }
    Painter painter{look, scene, body, pose, P3{}, 0, {}};
    painter.mFrame = frame;
    if (mounted) {
        painter.Horse();
        // The saddle cloth's top is at 24.5 * 1.3 = 31.85, so the lift is 16.85 and brings the
        // pelvis from 17 to 33.85, 2 above the cloth. It has to be set before the rider's parts
        // are added.
        painter.mLift = P3{-1.0f, 0, 24.5f * kHorse - 15.0f};
    }
    // Depth decides the painting, so the order of these calls matters where depths are equal. Head
    // must have run before the eyes are read.
    painter.Legs();
    painter.Torso();
    painter.Cloak();
    painter.Arms();
    painter.Head();
    painter.Weapon();
    painter.Shield();
    // The figure on its own canvas, to be outlined over the shadow.
    ManifestCanvas figure(canvas.GetWidth(), canvas.GetHeight(), kManifestKeyColor);
    scene.Paint(figure);
    // Plotted before the outline is drawn, while the figure is still alone on its canvas.
    // std::floor rounds down for negative places too, where a plain cast would round towards 0.
    for (const auto& [x, y] : painter.mEyes) figure.Plot(static_cast<long long>(std::floor(x)),
                                                         static_cast<long long>(std::floor(y)), 0x18C3);
    Outline(figure, kOutline);
    for (uint32_t y = 0; y < canvas.GetHeight(); ++y)
        for (uint32_t x = 0; x < canvas.GetWidth(); ++x)
            if (figure.GetPixel(x, y) != kManifestKeyColor) canvas.Plot(x, y, figure.GetPixel(x, y));
}

bool FigurePainter::IsBowWood(uint16_t colour) {
    // A shaded part comes out in its own colour, the lit one or the dark one, so these three are
    // what the bow's pieces can leave on a canvas. Other parts given the same colour match too.
    return colour == kBowWood || colour == Shade(kBowWood, kLit) || colour == Shade(kBowWood, kDark);
}

void FigurePainter::DrawLine(ManifestCanvas& canvas, float x0, float y0, float x1, float y1, float width,
                             uint16_t color) {
    // Every pixel whose centre is within the half width of the segment.
    const float dx = x1 - x0, dy = y1 - y0, length2 = dx * dx + dy * dy, r = std::max(width / 2, 0.5f);
    const int minX = static_cast<int>(std::floor(std::min(x0, x1) - r)), maxX = static_cast<int>(std::ceil(std::max(x0, x1) + r));
    const int minY = static_cast<int>(std::floor(std::min(y0, y1) - r)), maxY = static_cast<int>(std::ceil(std::max(y0, y1) + r));
    for (int y = minY; y <= maxY; ++y) {
        for (int x = minX; x <= maxX; ++x) {
            const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
            // Clamped to the segment, which rounds the ends; a line of no length becomes a dot.
            const float t = length2 > 0 ? std::clamp(((px - x0) * dx + (py - y0) * dy) / length2, 0.0f, 1.0f) : 0.0f;
            const float ex = px - (x0 + dx * t), ey = py - (y0 + dy * t);
            if (ex * ex + ey * ey <= r * r) canvas.Plot(x, y, color);
        }
    }
}

void FigurePainter::Outline(ManifestCanvas& canvas, uint16_t color) {
    // Neighbours are looked up in a copy. In the canvas itself the outline pixels just drawn would
    // count as figure, and the outline would spread to the right and downwards.
    const ManifestCanvas before = canvas;
    for (uint32_t y = 0; y < canvas.GetHeight(); ++y) {
        for (uint32_t x = 0; x < canvas.GetWidth(); ++x) {
            const uint16_t p = before.GetPixel(x, y);
            // Empty and shadow pixels can become outline; the figure's own pixels are kept, so the
            // outline lies around it.
            if (p != kManifestKeyColor && p != kManifestShadowColor) continue;
            // Signed and wide, because x - 1 at the left edge would wrap around in an unsigned
            // type. Places off the canvas count as empty.
            const long long lx = x, ly = y;
            const auto was = [&before](long long px, long long py) {
                if (px < 0 || py < 0 || px >= before.GetWidth() || py >= before.GetHeight()) return false;
                const uint16_t q = before.GetPixel(static_cast<uint32_t>(px), static_cast<uint32_t>(py));
                return q != kManifestKeyColor && q != kManifestShadowColor;
            };
            // Diagonal neighbours do not count, which keeps the outline one pixel thin at corners.
            if (was(lx - 1, ly) || was(lx + 1, ly) || was(lx, ly - 1) || was(lx, ly + 1)) canvas.Plot(x, y, color);
        }
    }
}
