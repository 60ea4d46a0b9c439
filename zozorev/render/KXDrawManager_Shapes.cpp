// Vector shapes drawn straight into a surface's pixels: fixed-point lines, anti-aliased lines
// (one pixel wide, with running opacity, or thick), box outlines, and the scanline fill of a
// tinted polygon. Every pixel is clipped to the surface; a shape inside it draws exactly what the
// stepping gives.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <utility>

#include "zozorev/core/KXError.h"
#include "zozorev/core/KXFloatToInt.h"
#include "zozorev/core/KXList.h"
#include "zozorev/geometry/KXGeoBoundingBox2D.h"
#include "zozorev/geometry/KXGeoVector2D.h"
#include "zozorev/render/KXBlendKernels.h"
#include "zozorev/render/KXDrawManager.h"
#include "zozorev/render/KXDrawViewport.h"
#include "zozorev/render/KXVectorBlend.h"

namespace {

int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
int64_t CeilDiv(int64_t a, int64_t b) { return -FloorDiv(-a, b); }

// The whole pixel a coordinate falls in: its integer part for the coordinates of 0 and more that
// callers pass, and the same pixel grid beyond the surface's top and left edges.
int32_t Whole(float value) { return KXFloatToInt<int32_t>(std::floor(value)); }

// A coordinate as the lines take it: its whole pixel, within a million pixels of the origin.
int32_t LineCoordinate(float value) { return std::clamp(Whole(value), -(1 << 20), 1 << 20); }

// The pixels of a viewport, every access clipped to it.
class Canvas {
public:
    explicit Canvas(const KXDrawViewport& view)
        : mpPixels(view.mpPixels), mStride(view.mulPitch / 2), mWidth(view.muWidth), mHeight(view.muHeight) {}

    int32_t Width() const { return mWidth; }
    int32_t Height() const { return mHeight; }
    bool Holds(int64_t x, int64_t y) const { return x >= 0 && y >= 0 && x < mWidth && y < mHeight; }
    uint16_t* At(int64_t x, int64_t y) const { return mpPixels + x + y * mStride; }
    ptrdiff_t Stride() const { return mStride; }

    void Set(int64_t x, int64_t y, uint16_t color) const {
        if (Holds(x, y)) *At(x, y) = color;
    }
    // The colour and the pixel mixed at their weights, on widened channels.
    template <class Format>
    void Blend(int64_t x, int64_t y, KXWidePixel<Format> color, unsigned colorWeight, unsigned pixelWeight) const {
        if (!Holds(x, y)) return;
        uint16_t* pixel = At(x, y);
        *pixel = KXMix<Format, KXRounding::Plain>(KXWidePixel<Format>::From(*pixel), pixelWeight, color, colorWeight);
    }
    // A partial pixel of coverage 0 to 256.
    template <class Format>
    void Cover(int64_t x, int64_t y, KXWidePixel<Format> color, int32_t coverage) const {
        Blend<Format>(x, y, color, static_cast<unsigned>(coverage), 256 - static_cast<unsigned>(coverage));
    }

private:
    uint16_t* mpPixels;
    ptrdiff_t mStride;
    int32_t mWidth, mHeight;
};

// The walk of a one-pixel anti-aliased line along its major axis, from the end A with the
// smaller major coordinate to B, the minor coordinate in 16.16 fixed point.
struct CoverageWalk {
    bool bXMajor = true;
    bool bFromQ = false;  // A is q
    int32_t first = 0, last = 0;
    int64_t minor = 0, slope = 0;
    float length = 0.0f;  // |dx| or |dy|

    // False when A and B share the major coordinate (nothing to draw).
    bool Plan(const KXGeoPoint2D& p, const KXGeoPoint2D& q) {
        const float dx = q.x - p.x, dy = q.y - p.y;
        bXMajor = std::fabs(dx) >= std::fabs(dy);
        const auto major = [this](const KXGeoPoint2D& point) { return bXMajor ? point.x : point.y; };
        const auto across = [this](const KXGeoPoint2D& point) { return bXMajor ? point.y : point.x; };
        bFromQ = major(q) < major(p);
        const KXGeoPoint2D& a = bFromQ ? q : p;
        const KXGeoPoint2D& b = bFromQ ? p : q;
        if (major(a) == major(b)) return false;
        length = std::fabs(bXMajor ? dx : dy);
        slope = KXFloatToInt<int32_t>((across(b) - across(a)) * 65536.0f / length);
        minor = Whole(across(a) * 65536.0f);
        first = Whole(major(a));
        last = Whole(major(b));
        return true;
    }

    // Calls step(near x, near y, far x, far y, f) for each major position inside [0, size),
    // f being the top 8 bits of the minor fraction; the far pixel is below or to the right.
    template <class Step>
    void Run(int32_t size, Step step) const {
        // Positions before the surface are stepped over in one go.
        const int64_t skipped = std::max<int64_t>(0, -int64_t{first});
        int64_t position = minor + skipped * slope;
        int64_t index = skipped;
        for (int64_t at = first + skipped; at <= last && at < size; ++at, ++index, position += slope) {
            const int64_t across = position >> 16;
            const int32_t f = static_cast<int32_t>((position >> 8) & 255);
            if (bXMajor)
                step(at, across, at, across + 1, f, index);
            else
                step(across, at, across + 1, at, f, index);
        }
    }
};

// The viewport of a shape, given back at the end of the scope without examining the result.
class ShapeView {
public:
    ShapeView(KXDrawManager& manager, uint32_t handle) : mManager(manager) {
        mbHeld = mManager.GetSurfaceViewport(handle == 1 ? 0 : handle, mView, 0);
    }
    ~ShapeView() {
        if (mbHeld) mManager.ReleaseSurfaceViewport(mView);
    }
    ShapeView(const ShapeView&) = delete;
    ShapeView& operator=(const ShapeView&) = delete;

    // False after reporting when the viewport could not be had.
    bool IsHeld(bool bReport = true) const {
        if (!mbHeld && bReport) KXError(false, KXDrawManager::kSource, __LINE__, "Cannot get source surface viewport");
        return mbHeld;
    }
    const KXDrawViewport& View() const { return mView; }

private:
    KXDrawManager& mManager;
    KXDrawViewport mView;
    bool mbHeld = false;
};

// The thick line's edge state across one row (or column): pixel index and fraction of the edge.
struct ThickEdge {
    int32_t index;
    float fraction;
};

int32_t Coverage(float value) { return std::clamp(KXFloatToInt<int32_t>(value), 0, 256); }

template <class Format>
void DrawThickLine(const Canvas& canvas, const KXGeoPoint2D& p, const KXGeoPoint2D& q, float thickness,
                   uint16_t color) {
    const KXWidePixel<Format> wide = KXWidePixel<Format>::From(color);
    const float dx = q.x - p.x, dy = q.y - p.y;
    const KXGeoVector2D normal = KXGeoVector2D(dx, dy).GetNormalized(1.0f).GetNormal(false, 1.0f);
    // Spans run across the major axis: rows for a steep line, columns for a flat one.
    const bool bRows = std::fabs(dx) <= std::fabs(dy);
    const float along = bRows ? dy : dx, across = bRows ? dx : dy;
    const float normalAlong = bRows ? normal.y : normal.x, normalAcross = bRows ? normal.x : normal.y;
    const float s = across / along, k = along / across;
    const float span = thickness * (std::fabs(normalAlong * s) + std::fabs(normalAcross));
    const KXGeoPoint2D& start = along >= 0 ? p : q;
    const float leftEdge = (bRows ? start.x : start.y) - span * 0.5f, rightEdge = leftEdge + span;
    ThickEdge left{Whole(leftEdge), 0.0f}, right{Whole(rightEdge), 0.0f};
    left.fraction = leftEdge - static_cast<float>(left.index);
    right.fraction = rightEdge - static_cast<float>(right.index);

    const int64_t first = Whole(bRows ? start.y : start.x);
    const int64_t count = int64_t{KXFloatToInt<int32_t>(std::fabs(along))} + 1;
    const int32_t majorSize = bRows ? canvas.Height() : canvas.Width();
    // The edges are stepped row by row from the start; a start a million rows away is not drawn.
    if (first < -(1 << 20)) return;
    for (int64_t major = first; major < first + count && major < majorSize; ++major) {
        const auto put = [&](int64_t minor, int32_t coverage) {
            if (bRows)
                canvas.Cover<Format>(minor, major, wide, coverage);
            else
                canvas.Cover<Format>(major, minor, wide, coverage);
        };
        // Left edge.
        int64_t cursor;
        const float gl = left.fraction + s;
        const float fl = left.fraction;
        if (s >= 0 ? gl <= 1.0f : gl >= 0.0f) {
            cursor = left.index;
            put(cursor++, Coverage((2.0f - fl - gl) * 128.0f));
            left.fraction = gl;
        } else if (s >= 0) {
            const float h = (1.0f - fl) * k;
            cursor = left.index++;
            put(cursor++, Coverage(h * 128.0f * (1.0f - fl)));
            put(cursor++, Coverage(256.0f - (1.0f - h) * 128.0f * (gl - 1.0f)));
            left.fraction = gl - 1.0f;
        } else {
            cursor = --left.index;
            put(cursor++, Coverage((fl * k + 1.0f) * 128.0f * -gl));
            put(cursor++, Coverage(256.0f - (-fl * k) * 128.0f * fl));
            left.fraction = gl + 1.0f;
        }
        // Right edge: an immediate move first, then the solid interior, then the edge pixels.
        const float gr = right.fraction + s;
        const float fr = right.fraction;
        const bool bCrossing = s >= 0 ? gr > 1.0f : gr < 0.0f;
        if (bCrossing && s < 0) --right.index;
        const int64_t solidFirst = std::max<int64_t>(cursor, 0);
        const int64_t solidLast = std::min<int64_t>(right.index, bRows ? canvas.Width() : canvas.Height());
        if (major >= 0)
            for (int64_t minor = solidFirst; minor < solidLast; ++minor)
                *(bRows ? canvas.At(minor, major) : canvas.At(major, minor)) = color;
        cursor = std::max<int64_t>(cursor, right.index);
        if (!bCrossing) {
            put(cursor, Coverage((fr + gr) * 128.0f));
            right.fraction = gr;
        } else if (s >= 0) {
            const float h = (1.0f - fr) * k;
            put(cursor, Coverage(256.0f - h * 128.0f * (1.0f - fr)));
            put(cursor + 1, Coverage((1.0f - h) * 128.0f * (gr - 1.0f)));
            right.fraction = gr - 1.0f;
            ++right.index;
        } else {
            put(cursor, Coverage(256.0f + (fr * k + 1.0f) * 128.0f * gr));
            put(cursor + 1, Coverage(-fr * k * 128.0f * fr));
            right.fraction = gr + 1.0f;
        }
    }
}

}  // namespace

bool KXDrawManager::DrawLine(uint32_t handle, const KXGeoPoint2D& p, const KXGeoPoint2D& q, uint16_t color) {
    ShapeView shape(*this, handle);
    if (!shape.IsHeld(false)) return false;
    const Canvas canvas(shape.View());
    int32_t x1 = LineCoordinate(p.x), y1 = LineCoordinate(p.y), x2 = LineCoordinate(q.x), y2 = LineCoordinate(q.y);
    // Steps along the major axis from `first` to `last`, the minor coordinate in 16.16 fixed
    // point; positions before the surface are stepped over in one go.
    const auto walk = [](int64_t first, int64_t last, int64_t size, int64_t minor, int64_t step, auto plot) {
        if (first < 0) {
            minor += step * -first;
            first = 0;
        }
        for (int64_t at = first; at <= last && at < size; ++at, minor += step) plot(at, minor >> 16);
    };
    if (std::abs(x2 - x1) >= std::abs(y2 - y1)) {
        if (x1 > x2) {
            std::swap(x1, x2);
            std::swap(y1, y2);
        }
        walk(x1, x2, canvas.Width(), int64_t{y1} * 65536, (int64_t{y2 - y1 + 1} * 65536) / (x2 - x1 + 1),
             [&](int64_t x, int64_t y) { canvas.Set(x, y, color); });
    } else {
        if (y1 > y2) {
            std::swap(x1, x2);
            std::swap(y1, y2);
        }
        walk(y1, y2, canvas.Height(), int64_t{x1} * 65536, (int64_t{x2 - x1} * 65536) / (y2 - y1 + 1),
             [&](int64_t y, int64_t x) { canvas.Set(x, y, color); });
    }
    return true;
}

bool KXDrawManager::DrawAntiAliasedLine(uint32_t handle, const KXGeoPoint2D& p, const KXGeoPoint2D& q, uint16_t color) {
    ShapeView shape(*this, handle);
    if (!shape.IsHeld()) return false;
    const Canvas canvas(shape.View());
    CoverageWalk walk;
    if (!walk.Plan(p, q)) return true;
    KXWithPixelFormat(shape.View().muPixelMode, [&](auto format) {
        using Format = decltype(format);
        const KXWidePixel<Format> wide = KXWidePixel<Format>::From(color);
        walk.Run(walk.bXMajor ? canvas.Width() : canvas.Height(),
                 [&](int64_t nearX, int64_t nearY, int64_t farX, int64_t farY, int32_t f, int64_t) {
                     canvas.Cover<Format>(nearX, nearY, wide, 256 - f);
                     canvas.Cover<Format>(farX, farY, wide, f);
                 });
    });
    return true;
}

bool KXDrawManager::DrawAlphaAntiAliasedLine(uint32_t handle, const KXGeoPoint2D& p, uint16_t alphaP,
                                             const KXGeoPoint2D& q, uint16_t alphaQ, uint16_t color) {
    if (alphaP == 0 && alphaQ == 0) return true;
    ShapeView shape(*this, handle);
    if (!shape.IsHeld()) return false;
    const Canvas canvas(shape.View());
    CoverageWalk walk;
    if (!walk.Plan(p, q)) return true;
    const int32_t a0 = walk.bFromQ ? alphaQ : alphaP, a1 = walk.bFromQ ? alphaP : alphaQ;
    const int64_t alphaStep = KXFloatToInt<int32_t>(static_cast<float>((a1 - a0) * 65536) / walk.length);
    KXWithPixelFormat(shape.View().muPixelMode, [&](auto format) {
        using Format = decltype(format);
        const KXWidePixel<Format> wide = KXWidePixel<Format>::From(color);
        walk.Run(walk.bXMajor ? canvas.Width() : canvas.Height(),
                 [&](int64_t nearX, int64_t nearY, int64_t farX, int64_t farY, int32_t f, int64_t index) {
                     const int64_t alpha = std::clamp<int64_t>((int64_t{a0} * 65536 + index * alphaStep) >> 16, 0, 256);
                     // The pixel's weight takes only the low byte of the line's.
                     const auto blend = [&](int64_t x, int64_t y, int64_t weight) {
                         const unsigned w = static_cast<unsigned>(weight);
                         canvas.Blend<Format>(x, y, wide, w, 256 - (w & 255));
                     };
                     blend(nearX, nearY, ((255 - f) * alpha) >> 8);
                     blend(farX, farY, (f * alpha) >> 8);
                 });
    });
    return true;
}

bool KXDrawManager::DrawThickAntiAliasedLine(uint32_t handle, const KXGeoPoint2D& p, const KXGeoPoint2D& q, float width,
                                             uint16_t color) {
    if (p == q) return false;
    ShapeView shape(*this, handle);
    if (!shape.IsHeld()) return false;
    const Canvas canvas(shape.View());
    KXWithPixelFormat(shape.View().muPixelMode,
                      [&](auto format) { DrawThickLine<decltype(format)>(canvas, p, q, width, color); });
    return true;
}

bool KXDrawManager::DrawBoundingBox(uint32_t handle, const KXGeoBoundingBox2D& box, uint16_t color, uint32_t) {
    const float width = muScreenWidth, height = muScreenHeight;
    if (!KXGeoBoundingBox2D(0.0f, 0.0f, width, height).IsIntersecting(box)) return false;
    ShapeView shape(*this, handle);
    if (!shape.IsHeld()) return false;
    const Canvas canvas(shape.View());
    const float x0 = box.GetTopLeft().x, y0 = box.GetTopLeft().y;
    const float x1 = box.GetBottomRight().x, y1 = box.GetBottomRight().y;
    const auto clipped = [](float value) { return static_cast<uint16_t>(KXFloatToInt<int32_t>(value)); };
    const uint16_t a0 = clipped(std::max(x0, 0.0f)), a1 = clipped(std::min(x1, width));
    const uint16_t b0 = clipped(std::max(y0, 0.0f)), b1 = clipped(std::min(y1, height));
    // An edge is drawn only where the box's coordinate is that whole pixel.
    const auto row = [&](int32_t y) {
        for (int32_t x = a0; x < a1; ++x) canvas.Set(x, y, color);
    };
    const auto column = [&](int32_t x) {
        for (int32_t y = b0; y < b1; ++y) canvas.Set(x, y, color);
    };
    if (b0 == y0) row(b0);
    if (b1 == y1 && y1 < height) row(b1);
    if (a0 == x0) column(a0);
    if (a1 == x1 && x1 < width) column(a1);
    return true;
}

bool KXDrawManager::SetState(KXDrawState state) {
    switch (state) {
    case KXDrawState::UpdateOn: mulGlobalFlag |= 0x8; break;
    case KXDrawState::UpdateOff: mulGlobalFlag &= ~0x8u; break;
    case KXDrawState::MarkOn: mulGlobalFlag |= 0x10; break;
    case KXDrawState::MarkOff: mulGlobalFlag &= ~0x10u; break;
    }
    return true;
}

bool KXDrawManager::InitializePolygonBlit(KXList<KXGeoPoint2D>& points, KXGeoVector2D& offset) {
    mvectorPolygonEdges.clear();
    mvectorActiveEdges.clear();
    const int32_t count = points.GetSize();
    if (count < 2) return false;
    mvectorPolygonEdges.reserve(static_cast<size_t>(count));
    mvectorActiveEdges.reserve(static_cast<size_t>(count));
    // Vertices in whole pixels, kept within a million pixels so that the fixed point never overflows.
    const auto vertex = [&offset](const KXGeoPoint2D& point) {
        constexpr int32_t kLimit = 1 << 20;
        const KXGeoPoint2D moved = point + offset;
        return std::pair<int32_t, int32_t>(std::clamp(Whole(moved.x), -kLimit, kLimit),
                                           std::clamp(Whole(moved.y), -kLimit, kLimit));
    };
    mlPolygonTop = INT32_MAX;
    mlPolygonBottom = INT32_MIN;
    std::pair<int32_t, int32_t> previous = vertex(points[count - 1]);
    for (int32_t i = 0; i < count; ++i) {
        const std::pair<int32_t, int32_t> current = vertex(points[i]);
        if (current.second != previous.second) {
            mlPolygonTop = std::min(mlPolygonTop, current.second);
            mlPolygonBottom = std::max(mlPolygonBottom, current.second);
            const bool bRising = current.second < previous.second;
            const std::pair<int32_t, int32_t>& top = bRising ? current : previous;
            const std::pair<int32_t, int32_t>& bottom = bRising ? previous : current;
            KXPolygonEdge edge;
            edge.mlXTop = top.first;
            edge.mlYTop = top.second;
            edge.mlXBottom = bottom.first;
            edge.mlYBottom = bottom.second;
            edge.mllX = int64_t{top.first} * 65536;
            edge.mllSlope = (int64_t{bottom.first - top.first} * 65536) / (bottom.second - top.second);
            mvectorPolygonEdges.push_back(edge);
        }
        previous = current;
    }
    if (mvectorPolygonEdges.size() < 2) return false;
    for (uint32_t i = 0; i < mvectorPolygonEdges.size(); ++i)
        if (mvectorPolygonEdges[i].mlYTop == mlPolygonTop) mvectorActiveEdges.push_back(i);
    if (mvectorActiveEdges.size() % 2 != 0) return false;
    SortActiveEdges();
    return true;
}

void KXDrawManager::SortActiveEdges() {
    // A stable sort by x, then by slope, without allocating.
    const auto before = [this](uint32_t a, uint32_t b) {
        const KXPolygonEdge &first = mvectorPolygonEdges[a], &second = mvectorPolygonEdges[b];
        return first.mllX < second.mllX || (first.mllX == second.mllX && first.mllSlope < second.mllSlope);
    };
    for (size_t i = 1; i < mvectorActiveEdges.size(); ++i)
        for (size_t j = i; j > 0 && before(mvectorActiveEdges[j], mvectorActiveEdges[j - 1]); --j)
            std::swap(mvectorActiveEdges[j], mvectorActiveEdges[j - 1]);
}

bool KXDrawManager::FillAlphaConstantPolygon(uint32_t source, uint32_t destination, KXList<KXGeoPoint2D>& points,
                                             uint32_t zoom, uint32_t originX, uint32_t originY, uint32_t colour,
                                             uint32_t alpha) {
    source = source == 1 ? 0 : source;
    destination = destination == 1 ? 0 : destination;
    KXGeoVector2D noOffset;
    if (!InitializePolygonBlit(points, noOffset)) return false;
    const uint32_t weight = 256 - alpha;
    const uint32_t premultiplied = ((((colour >> 16) & 0xFF) * alpha >> 8) << 16) |
                                   ((((colour >> 8) & 0xFF) * alpha >> 8) << 8) | ((colour & 0xFF) * alpha >> 8);

    ShapeView to(*this, destination);
    if (!to.IsHeld()) return false;
    const uint16_t mode = to.View().muPixelMode;
    if (mode != 15 && mode != 16) return true;
    // The kernel's source and destination steps per result, and results per source pixel count.
    const int32_t kernelIndex = (mode == 15 ? 3 : 0) + (zoom == 1 ? 2 : zoom == 2 ? 1 : 0);
    const int64_t sourceStep = zoom == 1 ? 2 : 1, destinationStep = zoom == 1 || zoom == 2 ? 1 : 2;

    std::optional<ShapeView> separate;
    if (source != destination) {
        separate.emplace(*this, source);
        if (!separate->IsHeld()) return false;
    }
    const Canvas from(separate ? separate->View() : to.View());
    const Canvas onto(to.View());

    // One span of source row y, columns left to right, clipped to both surfaces.
    const auto span = [&](int64_t y, int64_t left, int64_t right) {
        const int64_t count = right - left + 1;
        const int64_t dy = FloorDiv((y - originY) * zoom, 2);
        if (count <= 0 || y < 0 || y >= from.Height() || dy < 0 || dy >= onto.Height()) return;
        const int64_t dx = FloorDiv((left - originX) * zoom, 2);
        const int64_t results = sourceStep == 2 ? count / 2 : count;
        const int64_t low = std::max({int64_t{0}, CeilDiv(-left, sourceStep), CeilDiv(-dx, destinationStep)});
        const int64_t high = std::min({results, FloorDiv(from.Width() - 1 - left, sourceStep) + 1,
                                       FloorDiv(onto.Width() - destinationStep - dx, destinationStep) + 1});
        if (low >= high) return;
        // A doubled row whose second row falls off the surface is written on its first row only.
        const uint32_t pitch = destinationStep == 2 && dy + 1 >= onto.Height()
                                   ? 0
                                   : static_cast<uint32_t>(onto.Stride() * sizeof(uint16_t));
        KXVectorHorizontalLine(kernelIndex, from.At(left + sourceStep * low, y),
                               onto.At(dx + destinationStep * low, dy), pitch,
                               static_cast<uint32_t>((high - low) * sourceStep), premultiplied, weight);
    };

    int64_t y = mlPolygonTop;
    while (y < mlPolygonBottom) {
        int64_t next = mlPolygonBottom;
        for (uint32_t index : mvectorActiveEdges) next = std::min<int64_t>(next, mvectorPolygonEdges[index].mlYBottom);
        for (const KXPolygonEdge& edge : mvectorPolygonEdges)
            if (!edge.mulDone && edge.mlYTop > y) next = std::min<int64_t>(next, edge.mlYTop);
        for (; y < next; ++y) {
            for (size_t i = 0; i + 1 < mvectorActiveEdges.size(); i += 2)
                span(y, mvectorPolygonEdges[mvectorActiveEdges[i]].mllX >> 16,
                     mvectorPolygonEdges[mvectorActiveEdges[i + 1]].mllX >> 16);
            for (uint32_t index : mvectorActiveEdges)
                mvectorPolygonEdges[index].mllX += mvectorPolygonEdges[index].mllSlope;
        }
        for (uint32_t index : mvectorActiveEdges)
            if (mvectorPolygonEdges[index].mlYBottom == y) mvectorPolygonEdges[index].mulDone = 1;
        mvectorActiveEdges.clear();
        for (uint32_t i = 0; i < mvectorPolygonEdges.size(); ++i)
            if (!mvectorPolygonEdges[i].mulDone && mvectorPolygonEdges[i].mlYTop <= y) mvectorActiveEdges.push_back(i);
        SortActiveEdges();
    }
    return true;
}
