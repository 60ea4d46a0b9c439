// The sword gesture: the classifier of the mouse trail and the trail's glowing streak.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "orrinvale/campaign/VLActiveProfileInterface.h"
#include "orrinvale/engine/VLMessenger.h"
#include "zozorev/core/KXFloatToInt.h"
#include "zozorev/geometry/KXGeoBoundingBox2D.h"
#include "zozorev/geometry/KXGeoSegment2D.h"
#include "zozorev/render/KXDrawManager.h"
#include "zozorev/render/KXDrawViewport.h"
#include "zozorev/render/KXResourceManager.h"

namespace {

// The angle limits, in single precision.
constexpr float kQuarterPi = 0.78539819f;
constexpr float kHalfPi = 1.5707964f;
constexpr float kThreeQuarterPi = 2.3561945f;
// A bulge beyond this share of the chord's length makes an arc.
constexpr float kArcShare = 0.3f;
// A trail whose box is at least this wide or high is a stroke, even an unrecognised one.
constexpr float kStrokeSize = 10.0f;
// Steep segments of the streak are drawn every 16 pixels.
constexpr float kSteepStep = 16.0f;
constexpr uint32_t kLevels = 32;

int32_t WholePixel(float value) { return KXFloatToInt<int32_t>(value); }

// The channels of a 16-bit screen.
template <uint32_t Red, uint32_t Green, uint32_t Blue>
struct Channels {
    // Channel by channel: the colour plus the old pixel kept at keep / 32, saturated.
    static uint16_t Glow(uint32_t colour, uint32_t old, uint32_t keep) {
        return static_cast<uint16_t>(Channel<Red>(colour, old, keep) | Channel<Green>(colour, old, keep) |
                                     Channel<Blue>(colour, old, keep));
    }
    template <uint32_t Mask>
    static uint32_t Channel(uint32_t colour, uint32_t old, uint32_t keep) {
        // The shift leaves fraction bits below the channel, so the kept share is masked again.
        // Both terms are then whole channel steps, and the cap stops a sum from carrying into the
        // neighbouring channel.
        return std::min<uint32_t>((colour & Mask) + (((old & Mask) * keep >> 5) & Mask), Mask);
    }
};
using Channels565 = Channels<0xF800, 0x07E0, 0x001F>;
using Channels555 = Channels<0x7C00, 0x03E0, 0x001F>;

// Whether the four values do not decrease (or, with `down`, do not increase) read cyclically from
// position k on.
bool IsMonotonicFrom(const uint32_t (&s)[4], uint32_t k, bool down) {
    // Three steps compare four values; the wrap from the last back to the first is left out. Equal
    // neighbours pass. {5, 9, 0, 3} from k = 2 reads 0, 3, 5, 9 and passes upwards.
    for (uint32_t step = 0; step < 3; ++step) {
        const uint32_t from = s[(k + step) % 4];
        const uint32_t to = s[(k + step + 1) % 4];
        if (down ? to > from : to < from) return false;
    }
    return true;
}

// Rows first to last of a brush column going down from the pixel.
template <typename Screen>
void DrawColumn(uint16_t* pixel, uint32_t pitch, const uint16_t* colours, const uint16_t* profile, uint32_t level,
                int32_t first, int32_t last) {
    for (int32_t j = first; j < last; ++j, pixel += pitch) {
        // The old pixel stays whole until the shifted product passes 16, then loses 2 / 32 a step:
        // 24 keeps 16 / 32, and 31 keeps 2 / 32.
        const uint32_t keep = std::min<uint32_t>(2 * (32 - ((uint32_t{profile[j]} * level) >> 5)), 32);
        *pixel = Screen::Glow(colours[j], *pixel, keep);
    }
}

}  // namespace

// Classifier --------------------------------------------------------------------------------------

uint32_t VLMessenger::EvaluateMouseWay(const KXGeoPoint2D&, const KXGeoVector2D& reference) {
    const uint32_t count = mMouseWay.Size();
    if (count < 2) return 0;
    const KXGeoPoint2D a = mMouseWay.Get(0);
    const KXGeoPoint2D b = mMouseWay.Get(count - 1);
    KXGeoBoundingBox2D box;
    uint32_t answer = 0;
    if (count == 2) {
        box.Expand(a);
        box.Expand(b);
    } else {
        // With the chord's unit normal, the dot product below is a point's signed distance from
        // the chord; maxPos and maxNeg hold the largest bulge on either side, both as lengths.
        const KXGeoVector2D normal = (b - a).GetNormal(true, 1.0f).GetNormalized(1.0f);
        float maxPos = 0.0f;
        float maxNeg = 0.0f;
        uint32_t topLeft = 0, bottomRight = 0, topRight = 0, bottomLeft = 0;
        float minSum = 0.0f, maxSum = 0.0f, maxDifference = 0.0f, minDifference = 0.0f;
        for (uint32_t i = 0; i < count; ++i) {
            const KXGeoPoint2D& p = mMouseWay.Get(i);
            box.Expand(p);
            const float d = (p - a) * normal;
            if (d > maxPos) maxPos = d;
            if (-d > maxNeg) maxNeg = -d;
            const float sum = p.x + p.y;
            const float difference = p.x - p.y;
            // Screen y grows downwards, so the smallest x + y lies nearest the top left. Indices
            // are kept because their order tells when the trail reached each corner; on a tie the
            // earlier point stays.
            if (i == 0 || sum < minSum) minSum = sum, topLeft = i;
            if (i == 0 || sum > maxSum) maxSum = sum, bottomRight = i;
            if (i == 0 || difference > maxDifference) maxDifference = difference, topRight = i;
            if (i == 0 || difference < minDifference) minDifference = difference, bottomLeft = i;
        }
        const KXGeoPoint2D centre = box.GetCenter();
        // The order decides where strokes overlap: a nearly closed loop comes before an arc, and
        // an arc before the straight lines, which look at the end points alone. A crossing trail
        // is never tried as an arc or a line.
        if (!IsTrailCrossingItself()) {
            answer = CheckThrustHI(a, b, centre, topLeft, bottomRight, topRight, bottomLeft);
            if (answer == 0) answer = CheckThrustFG(a, b, maxNeg, maxPos);
            if (answer == 0) answer = CheckThrustAB(reference, a, b);
            if (answer == 0) answer = CheckThrustDE(reference, a, b);
        } else {
            answer = CheckThrustC(topLeft, bottomRight, topRight, bottomLeft);
            if (answer == 0) answer = CheckThrustHI(a, b, centre, topLeft, bottomRight, topRight, bottomLeft);
        }
    }
    if (answer != 0) return answer;
    const KXGeoVector2D size = box.GetBottomRight() - box.GetTopLeft();
    return size.x >= kStrokeSize || size.y >= kStrokeSize ? 1 : 0;
}

bool VLMessenger::IsTrailCrossingItself() {
    // The polyline's own test (KXGeoPolyLine2D::IsSelfIntersecting) tries the same pairs in the same
    // order; the boxes of the segments, its first test of a pair, are worked out once here.
    const uint32_t count = mMouseWay.Size();
    if (count <= 3) return false;
    mvecTrailSegments.clear();
    for (uint32_t i = 0; i + 1 < count; ++i) {
        const KXGeoPoint2D& p = mMouseWay.Get(i);
        const KXGeoPoint2D& q = mMouseWay.Get(i + 1);
        mvecTrailSegments.push_back({std::min(p.x, q.x), std::max(p.x, q.x), std::min(p.y, q.y), std::max(p.y, q.y),
                                     KXGeoSegment2D(p, q)});
    }
    for (uint32_t k = count - 2; k >= 2; --k) {
        const TrailSegment& later = mvecTrailSegments[k];
        // The decrement in the condition makes k - 2 the first partner, because segment k - 1
        // shares a point with k. With k = 4 the loop visits 2, 1 and 0.
        for (uint32_t j = k - 1; j-- > 0;) {
            const TrailSegment& earlier = mvecTrailSegments[j];
            if (earlier.mfMaxX < later.mfMinX || earlier.mfMinX > later.mfMaxX || earlier.mfMaxY < later.mfMinY ||
                earlier.mfMinY > later.mfMaxY) {
                continue;
            }
            if (later.mSegment.IsIntersecting(earlier.mSegment)) return true;
        }
    }
    return false;
}

uint32_t VLMessenger::CheckThrustHI(const KXGeoPoint2D& a, const KXGeoPoint2D& b, const KXGeoPoint2D& centre,
                                    uint32_t ia, uint32_t ib, uint32_t ic, uint32_t id) {
    // Seen from the centre of the box, the two ends must lie less than 90 degrees apart, as they
    // do when a trail returns near its start.
    if (std::fabs((centre - a).Angle(centre - b, 1.0f)) >= kHalfPi) return 0;
    // One clockwise round, top left, top right, bottom right, bottom left, written for each corner
    // it may begin at. Any other order answers 10, not just a clean counter-clockwise one.
    const bool clockwise = (ia <= ic && ic <= ib && ib <= id) || (ic <= ib && ib <= id && id <= ia) ||
                           (ib <= id && id <= ia && ia <= ic) || (id <= ia && ia <= ic && ic <= ib);
    return clockwise ? 9 : 10;
}

uint32_t VLMessenger::CheckThrustFG(const KXGeoPoint2D& a, const KXGeoPoint2D& b, float maxNeg, float maxPos) {
    const float length = (b - a).Norm(1.0f);
    const float p = maxNeg / length;
    const float q = maxPos / length;
    // Just one side may bulge past the share; an S-shaped trail that does so on both is no arc.
    // Chord 100, maxNeg 35 and maxPos 10 give 0.35 and 0.1, so 7.
    if (p > kArcShare && q <= kArcShare) return 7;
    if (p <= kArcShare && q > kArcShare) return 8;
    return 0;
}

uint32_t VLMessenger::CheckThrustAB(const KXGeoVector2D& reference, const KXGeoPoint2D& a, const KXGeoPoint2D& b) {
    // Negating both vectors keeps their angle, so t lies between the facing and the stroke from a
    // to b: 3 runs along the facing, 2 against it.
    const float t = std::fabs((-reference).Angle(a - b, 1.0f));
    if (t < kQuarterPi) return 3;
    if (t > kThreeQuarterPi) return 2;
    return 0;
}

uint32_t VLMessenger::CheckThrustDE(const KXGeoVector2D& reference, const KXGeoPoint2D& a, const KXGeoPoint2D& b) {
    // The sign is kept here, since it tells the two sideways directions apart. The limits belong
    // to neither range: exactly 45 degrees answers 0.
    const float t = (-reference).Angle(b - a, 1.0f);
    if (kQuarterPi < t && t < kThreeQuarterPi) return 6;
    if (-kThreeQuarterPi < t && t < -kQuarterPi) return 5;
    return 0;
}

uint32_t VLMessenger::CheckThrustC(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    // Top left, bottom right, top right, bottom left is the path along both diagonals. From the
    // earliest corner, or the latest when run backwards, the indices must keep one direction. 0,
    // 5, 9, 14 answers 4; a plain loop, 0, 9, 5, 14, fails at 9 to 5.
    const uint32_t s[4] = {a, b, c, d};
    const bool down = a >= b;
    uint32_t k = 0;
    for (uint32_t i = 1; i < 4; ++i) {
        if (down ? s[i] > s[k] : s[i] < s[k]) k = i;
    }
    return IsMonotonicFrom(s, k, down) ? 4 : 0;
}

// The streak ----------------------------------------------------------------------------------------

void VLMessenger::DisplayMouseWay(uint16_t) {
    KXDrawManager* drawManager = KXDrawManager::mpDrawManager;
    KXDrawViewport view;
    // Without a surface the loop below still runs, so the trail goes on fading; only the drawing
    // and the release of the viewport are left out.
    const bool bDrawing = drawManager != nullptr && drawManager->GetSurfaceViewport(0, view, 0);
    const auto draw = [&](float x, float y, float t) {
        if (bDrawing) DrawMouseTrailPattern(KXGeoPoint2D(x, y), static_cast<uint16_t>(WholePixel(t)), view);
    };
    const uint32_t count = mMouseWay.Size();
    for (uint32_t i = 0; i < count; ++i) {
        const KXGeoPoint2D p = mMouseWay.Get(i);
        float& intensity = mlistTrailIntensity[static_cast<int32_t>(i)];
        const float t = intensity;
        const KXGeoPoint2D q = i + 1 < count ? mMouseWay.Get(i + 1) : p;
        // The next point has not been faded yet and t was copied before its own fade, so both ends
        // of the segment carry values of the same frame.
        const float tq = i + 1 < count ? mlistTrailIntensity[static_cast<int32_t>(i + 1)] : t;
        const float dx = q.x - p.x;
        const float dy = q.y - p.y;
        // This branch also takes coincident points, which keeps the divisors below from being
        // zero: dy in the steep case, dx in the flat one.
        if (i + 1 == count || (std::fabs(dx) <= 1.0f && std::fabs(dy) <= kSteepStep)) {
            draw(p.x, p.y, t);
        } else if (std::fabs(dx) * kSteepStep <= std::fabs(dy)) {
            // Down from the upper point, a column every 16 rows.
            const float dxdy = dx / dy;
            const float dtdy = (tq - t) / dy;
            const bool bUpperP = p.y < q.y;
            float x = bUpperP ? p.x : q.x;
            float y = bUpperP ? p.y : q.y + 1.0f;
            float level = bUpperP ? t : tq;
            const int32_t end = WholePixel(bUpperP ? q.y : p.y + 1.0f);
            while (WholePixel(y) < end && y + kSteepStep > y) {
                draw(x, y, level);
                y += kSteepStep;
                x += kSteepStep * dxdy;
                level += kSteepStep * dtdy;
            }
            // From y 100 to 140 the loop draws at 100, 116 and 132, and the overshoot to 148 gets
            // a last column. From 100 to 132 it lands on the end and adds none.
            if (WholePixel(y) > end) draw(x, y, level);
        } else {
            // From the left point to the right one, a column every pixel.
            const float dydx = dy / dx;
            const float dtdx = (tq - t) / dx;
            const bool bLeftP = p.x < q.x;
            // The segment draws p's column and leaves q's to the next one, since a column drawn
            // twice would glow twice. Hence the added 1: from x 10 to 14 it draws 10 to 13, from
            // 14 to 10 it draws 11 to 14.
            float x = bLeftP ? p.x : q.x + 1.0f;
            float y = bLeftP ? p.y : q.y;
            float level = bLeftP ? t : tq;
            const int32_t end = WholePixel(bLeftP ? q.x : p.x + 1.0f);
            // Whole pixels advance by one a step (two steps at 0, where truncation meets from
            // both sides).
            for (int32_t steps = std::abs(end - WholePixel(x)) + 2; WholePixel(x) != end && steps > 0; --steps) {
                draw(x, y, level);
                x += 1.0f;
                y += dydx;
                level += dtdx;
            }
        }
        // The point fades: by one down to 100, then faster and faster.
        float faded = t > 100.0f ? t - 1.0f : t >= 1.0f ? t - 300.0f / t : t - 300.0f;
        // 50 drops to 44 and 20 to 5; below about 17 the loss exceeds the value and the point goes
        // dark at once. A point at 0 stays at 0.
        intensity = faded <= 0.0f ? 0.0f : faded;
    }
    if (bDrawing) drawManager->ReleaseSurfaceViewport(view);
}

void VLMessenger::DrawMouseTrailPattern(const KXGeoPoint2D& point, uint16_t intensity, KXDrawViewport& view) {
    const uint32_t length = muwTrailProfileLength;
    // Intensity 100 and above gives the full 32, so the slow part of the fade does not show; 50
    // gives 16, and 3 gives 0. Level 0 must return early, as the colour table begins at level 1.
    uint32_t level = uint32_t{intensity} * kLevels / 100;
    if (level == 0 || length == 0) return;
    if (level > kLevels) level = kLevels;
    int32_t rows = static_cast<int32_t>(length);
    if (VLActiveProfileInterface::mpInstance != nullptr) {
        const float left = VLActiveProfileInterface::mpInstance->GetScreenHeight() - point.y;
        if (left < static_cast<float>(length)) rows = WholePixel(left);
    }
    const int32_t x = WholePixel(point.x);
    const int32_t top = WholePixel(point.y);
    if (rows <= 0 || x < 0 || x >= view.muWidth) return;
    // The rows on the surface.
    const int32_t first = top < 0 ? -top : 0;
    const int32_t last = std::min<int32_t>(rows, int32_t{view.muHeight} - top);
    if (first >= last) return;
    const uint16_t* colours = mpTrailColours.get() + (level - 1) * length;
    const uint32_t pitch = view.mulPitch / 2;
    // For a negative top, first equals -top, so the sum is row 0 and the cast never sees a
    // negative row. The pitch was halved from bytes to 16-bit pixels.
    uint16_t* pixel = view.mpPixels + static_cast<uint32_t>(x) + static_cast<uint32_t>(top + first) * pitch;
    if (view.muPixelMode == 16) {
        DrawColumn<Channels565>(pixel, pitch, colours, mpTrailProfile.get(), level, first, last);
    } else {
        DrawColumn<Channels555>(pixel, pitch, colours, mpTrailProfile.get(), level, first, last);
    }
}

// Colour tables --------------------------------------------------------------------------------------

void VLMessenger::LoadTrailBrush() {
    KXResourceManager* resources = KXResourceManager::mpResourceManager;
    KXDrawManager* drawManager = KXDrawManager::mpDrawManager;
    uint32_t handle = 0;
    if (resources == nullptr || drawManager == nullptr ||
        !resources->GetSurfaceForResource(kTrailBrushResource, uint32_t{0}, handle)) {
        return;
    }
    KXDrawViewport view;
    if (!drawManager->GetSurfaceViewport(handle, view, 0)) return;
    std::vector<uint16_t> column;
    // A brush without width leaves the column empty; the profile length becomes 0 and
    // DrawMouseTrailPattern then returns before drawing.
    if (view.muWidth > 0) {
        for (uint16_t row = 0; row < view.muHeight; ++row) column.push_back(view.GetPixel(0, row));
    }
    drawManager->ReleaseSurfaceViewport(view);
    BuildTrailTables(column, drawManager->GetPixelMode());
}

void VLMessenger::BuildTrailTables(const std::vector<uint16_t>& brushColumn, uint16_t pixelMode) {
    const auto length = static_cast<uint16_t>(brushColumn.size() > 0xFFFF ? 0xFFFF : brushColumn.size());
    muwTrailProfileLength = length;
    mpTrailProfile = std::make_unique<uint16_t[]>(length);
    mpTrailColours = std::make_unique<uint16_t[]>(size_t{kLevels} * length);
    // The low five bits are blue in both pixel layouts, so no mode is needed here. They are
    // inverted: a black brush pixel gives 31, full blue gives 0.
    for (uint32_t i = 0; i < length; ++i) mpTrailProfile[i] = static_cast<uint16_t>(31 - (brushColumn[i] & 0x1F));
    for (uint32_t k = 1; k <= kLevels; ++k) {
        for (uint32_t i = 0; i < length; ++i) {
            const uint32_t v = (uint32_t{mpTrailProfile[i]} * k) >> 5;
            // Red and green only, cut to their channels. For v = 31 the 565 form is 0xF000 |
            // 0x0440, red 30 of 31 and green 34 of 63; the 555 form is 0x7800 | 0x0220.
            const uint32_t colour = pixelMode == 16 ? ((v * 1984) & 0xF800) | ((v * 36) & 0x07E0)
                                                    : ((v * 992) & 0x7C00) | ((v * 18) & 0x03E0);
            mpTrailColours[(k - 1) * length + i] = static_cast<uint16_t>(colour);
        }
    }
}
