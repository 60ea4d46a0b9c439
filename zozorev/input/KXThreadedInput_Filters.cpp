// The software cursor's pixel filters over 16-bit surfaces: five-tap filters, a two-pass blur, the
// lens mask, a pixel doubler and the pulse recolouring. Each loop is written once over the pixel
// layout (5-6-5 or 5-5-5) and chosen by the surface's pixel mode.
#include <algorithm>
#include <cstddef>

#include "zozorev/core/KXFloatToInt.h"
#include "zozorev/input/KXThreadedInput.h"
#include "zozorev/render/KXDrawManager.h"
#include "zozorev/render/KXDrawViewport.h"

namespace {

// The channels the filters work on. In 5-6-5 the green keeps its six-bit place with its lowest
// bit cleared (0 to 62 in steps of 2), so white leaves a filter as 0xFFDF.
struct Channels565 {
    static constexpr uint16_t kRedMax = 31, kGreenMax = 62, kBlueMax = 31;
    // Green here runs to 62 against 31 for red and blue, so Blind shifts its product one bit
    // further. A source green of 8 leaves a green of 40 as it is: 40 * 8 >> 3 = 40.
    static constexpr unsigned kBlindGreenShift = 3;
    // The same value as Pack(0, 62, 0), full green with its lowest bit clear. Blind writes it
    // wherever the mask is too dark.
    static constexpr uint16_t kColorKey = 0x07C0;
    // The pulse colour at a value of 100; PulseColor scales each channel down from here.
    static constexpr uint16_t kPulseRed = 31, kPulseGreen = 60, kPulseBlue = 19;
    static constexpr uint16_t Red(uint16_t p) { return p >> 11; }
    static constexpr uint16_t Green(uint16_t p) { return (p >> 5) & 0x3E; }
    static constexpr uint16_t Blue(uint16_t p) { return p & 0x1F; }
    // Nothing is masked, so each channel must already be within its maximum. A green of 64 would
    // carry into the lowest red bit, which is why the callers clamp before packing.
    static constexpr uint16_t Pack(unsigned r, unsigned g, unsigned b) {
        return static_cast<uint16_t>(r << 11 | g << 5 | b);
    }
};

struct Channels555 {
    static constexpr uint16_t kRedMax = 31, kGreenMax = 31, kBlueMax = 31;
    static constexpr unsigned kBlindGreenShift = 2;
    static constexpr uint16_t kColorKey = 0x03E0;
    static constexpr uint16_t kPulseRed = 31, kPulseGreen = 30, kPulseBlue = 23;
    static constexpr uint16_t Red(uint16_t p) { return (p >> 10) & 0x1F; }
    static constexpr uint16_t Green(uint16_t p) { return (p >> 5) & 0x1F; }
    static constexpr uint16_t Blue(uint16_t p) { return p & 0x1F; }
    static constexpr uint16_t Pack(unsigned r, unsigned g, unsigned b) {
        return static_cast<uint16_t>(r << 10 | g << 5 | b);
    }
};

// Guards the shifts and masks of both layouts: full channels must pack to white, without the
// lowest green bit in 5-6-5.
static_assert(Channels565::Pack(31, 62, 31) == 0xFFDF && Channels555::Pack(31, 31, 31) == 0x7FFF, "white");

// Sums accumulate in 16 bits, wrapping as they go.
template <class Ch>
void Accumulate(uint16_t& red, uint16_t& green, uint16_t& blue, uint16_t pixel, uint16_t weight) {
    // The product is worked out as an int and cut to 16 bits on the way back. With a channel at
    // 62, weights totalling up to 1057 stay below the wrap (62 * 1057 = 65534).
    red = static_cast<uint16_t>(red + Ch::Red(pixel) * weight);
    green = static_cast<uint16_t>(green + Ch::Green(pixel) * weight);
    blue = static_cast<uint16_t>(blue + Ch::Blue(pixel) * weight);
}

// A rectangle of whole pixels in a locked surface.
struct Area {
    // Width and height can come out zero or negative for a small box, so the callers test them
    // before touching pixels.
    int32_t x, y, width, height;
};

// The box's corner and size truncated, the corner moved in by (inX, inY) and the size reduced by
// twice that.
Area AreaOf(const KXGeoBoundingBox2D& box, int32_t inX, int32_t inY) {
    const KXGeoPoint2D& a = box.GetTopLeft();
    const KXGeoPoint2D& b = box.GetBottomRight();
    // The size is truncated from the float difference, not taken between truncated corners. Edges
    // at 10.6 and 20.4 with inX 2 give x = 12 and a width of 5, from 18.4 - 12.6 = 5.8.
    return Area{KXFloatToInt<int32_t>(a.x + inX), KXFloatToInt<int32_t>(a.y + inY),
                KXFloatToInt<int32_t>((b.x - inX) - (a.x + inX)), KXFloatToInt<int32_t>((b.y - inY) - (a.y + inY))};
}

// A locked viewport for a scope.
class ViewportHold {
public:
    explicit ViewportHold(uint32_t handle) : mpManager(KXDrawManager::mpDrawManager) {
        // Without a draw manager the hold simply stays unheld. Check IsHeld() before using the
        // size, mode or pixels.
        mbHeld = mpManager != nullptr && mpManager->GetSurfaceViewport(handle, mView, 0);
    }
    ~ViewportHold() {
        // Releases only what was obtained. Where a function holds two viewports, the destination
        // is declared last and so is released first.
        if (mbHeld) mpManager->ReleaseSurfaceViewport(mView);
    }
    // A copy would release the same viewport a second time.
    ViewportHold(const ViewportHold&) = delete;
    ViewportHold& operator=(const ViewportHold&) = delete;

    bool IsHeld() const { return mbHeld; }
    uint16_t Mode() const { return mView.muPixelMode; }
    int32_t Width() const { return mView.muWidth; }
    int32_t Height() const { return mView.muHeight; }
    // The pitch is in bytes and a pixel takes two, so a pitch of 1280 steps 640 pixels per row.
    ptrdiff_t Stride() const { return mView.mulPitch / 2; }
    uint16_t* At(int32_t x, int32_t y) const { return mView.mpPixels + x + y * Stride(); }
    // Whether the pixels from (x, y), width by height, lie inside the surface.
    bool Holds(int32_t x, int32_t y, int32_t width, int32_t height) const {
        // The sums are made in 64 bits so that a huge corner plus size cannot overflow and pass
        // the test. An empty area inside the surface passes.
        return x >= 0 && y >= 0 && width >= 0 && height >= 0 && int64_t{x} + width <= Width() &&
               int64_t{y} + height <= Height();
    }

private:
    KXDrawManager* mpManager;
    KXDrawViewport mView;
    bool mbHeld = false;
};

// Five taps at -2 to +2 steps of `tap` pixels around each source pixel, weighted and divided by the
// weights' sum, for width by height pixels. The source may be the destination itself: each pixel
// then reads the taps already replaced before it.
template <class Ch>
void Filter5(const uint16_t* from, ptrdiff_t fromStride, uint16_t* to, ptrdiff_t toStride, int32_t width,
             int32_t height, ptrdiff_t tap, const uint16_t* weights, uint32_t sum) {
    // `sum` must not be zero, and two steps of `tap` on either side of every source pixel must be
    // readable. The callers check both beforehand.
    for (int32_t r = 0; r < height; ++r) {
        const uint16_t* source = from + r * fromStride;
        uint16_t* destination = to + r * toStride;
        for (int32_t c = 0; c < width; ++c) {
            uint16_t red = 0, green = 0, blue = 0;
            for (ptrdiff_t k = 0; k < 5; ++k) Accumulate<Ch>(red, green, blue, source[c + (k - 2) * tap], weights[k]);
            // The division rounds down. With weights 1, 2, 4, 2, 1 and red 31 at all five taps,
            // 310 / 10 gives 31 again, so a flat area keeps its colour. The limits keep a channel
            // out of its neighbour's bits.
            destination[c] = Ch::Pack(std::min<unsigned>(red / sum, Ch::kRedMax), std::min<unsigned>(green / sum, Ch::kGreenMax),
                                      std::min<unsigned>(blue / sum, Ch::kBlueMax));
        }
    }
}

void Filter5(uint16_t mode, const uint16_t* from, ptrdiff_t fromStride, uint16_t* to, ptrdiff_t toStride, int32_t width,
             int32_t height, ptrdiff_t tap, const uint16_t* weights, uint32_t sum) {
    // Mode 15 selects 5-5-5 and any other value is handled as 5-6-5.
    if (mode == 15)
        Filter5<Channels555>(from, fromStride, to, toStride, width, height, tap, weights, sum);
    else
        Filter5<Channels565>(from, fromStride, to, toStride, width, height, tap, weights, sum);
}

// Reads exactly five weights and adds them in 32 bits, where five 16-bit values cannot wrap. A
// zero total must be refused before it is used as a divisor.
uint32_t WeightSum(const uint16_t* weights) {
    uint32_t sum = 0;
    for (int k = 0; k < 5; ++k) sum += weights[k];
    return sum;
}

// One filter pass along x (bAlongX) or y from source to destination; the boxes lose two pixels on
// the filtered sides.
bool FilterPass(uint32_t source, const KXGeoBoundingBox2D& sourceBox, uint32_t destination,
                const KXGeoBoundingBox2D& destinationBox, const uint16_t* weights, bool bAlongX) {
    const uint32_t sum = WeightSum(weights);
    // Refused before any surface is locked, since every channel is divided by this sum.
    if (sum == 0) return false;
    const int32_t inX = bAlongX ? 2 : 0, inY = bAlongX ? 0 : 2;
    const Area to = AreaOf(destinationBox, inX, inY);
    // Just the corner of this area is used. The number of pixels filtered comes from the
    // destination box.
    const Area from = AreaOf(sourceBox, inX, inY);
    ViewportHold sourceView(source);
    if (!sourceView.IsHeld()) return false;
    ViewportHold destinationView(destination);
    if (!destinationView.IsHeld()) return false;
    // Nothing to filter counts as success, but a surface that cannot be locked has already
    // reported failure above.
    if (to.width <= 0 || to.height <= 0) return true;
    // The source needs two more pixels at both ends of the filtered axis for the outer taps. A
    // destination box 20 wide, filtered along x, writes 16 pixels and reads 20.
    if (!destinationView.Holds(to.x, to.y, to.width, to.height) ||
        !sourceView.Holds(from.x - inX, from.y - inY, to.width + 2 * inX, to.height + 2 * inY))
        return false;
    // Along y the neighbouring taps are whole rows apart, so the step is the source's stride.
    const ptrdiff_t tap = bAlongX ? 1 : sourceView.Stride();
    // The destination's mode decides the layout for both surfaces, so the source must hold its
    // pixels in that same layout.
    Filter5(destinationView.Mode(), sourceView.At(from.x, from.y), sourceView.Stride(), destinationView.At(to.x, to.y),
            destinationView.Stride(), to.width, to.height, tap, weights, sum);
    return true;
}

template <class Ch>
void Blind(const ViewportHold& source, Area from, const ViewportHold& destination, Area to) {
    for (int32_t y = 0; y < to.height; ++y) {
        const uint16_t* s = source.At(from.x, from.y + y);
        uint16_t* d = destination.At(to.x, to.y + y);
        for (int32_t x = 0; x < to.width; ++x) {
            const unsigned sr = Ch::Red(s[x]), sg = Ch::Green(s[x]), sb = Ch::Blue(s[x]);
            // One dark channel is enough to cut the pixel: a mask of bright red and green with
            // blue 5 still yields the colour key. The test uses the raw channel values, before any
            // scaling.
            if (sr < 6 || sg < 6 || sb < 6) {
                d[x] = Ch::kColorKey;
                continue;
            }
            // The mask multiplies what the destination already shows. For red, 4 would be neutral,
            // so the lowest value let through, 6, already brightens by half: 20 becomes 30, while
            // a mask of 8 gives 40 and is held at 31.
            d[x] = Ch::Pack(std::min<unsigned>((Ch::Red(d[x]) * sr) >> 2, Ch::kRedMax),
                            std::min<unsigned>((Ch::Green(d[x]) * sg) >> Ch::kBlindGreenShift, Ch::kGreenMax),
                            std::min<unsigned>((Ch::Blue(d[x]) * sb) >> 2, Ch::kBlueMax));
        }
    }
}

template <class Ch>
uint16_t PulseColor(uint16_t value) {
    // `value` is a percentage and must not exceed 100, or a channel would outgrow its bits.
    // Multiplying before dividing keeps the small steps: 50 in 5-6-5 gives 15, 30 and 9, packed as
    // 0x7BC9.
    return Ch::Pack(value * Ch::kPulseRed / 100u, value * Ch::kPulseGreen / 100u, value * Ch::kPulseBlue / 100u);
}

}  // namespace

void KXThreadedInput::AccumulateColor16(uint16_t& red, uint16_t& green, uint16_t& blue, uint16_t pixel, uint16_t weight) {
    Accumulate<Channels565>(red, green, blue, pixel, weight);
}

void KXThreadedInput::AccumulateColor15(uint16_t& red, uint16_t& green, uint16_t& blue, uint16_t pixel, uint16_t weight) {
    Accumulate<Channels555>(red, green, blue, pixel, weight);
}

// Filters along x; the unnamed argument is not used. `weights` must point to five values.
bool KXThreadedInput::BlitFilterX(uint32_t source, const KXGeoBoundingBox2D& sourceBox, uint32_t destination,
                                  const KXGeoBoundingBox2D& destinationBox, uint32_t, const uint16_t* weights) {
    return FilterPass(source, sourceBox, destination, destinationBox, weights, true);
}

bool KXThreadedInput::BlitFilterY(uint32_t source, const KXGeoBoundingBox2D& sourceBox, uint32_t destination,
                                  const KXGeoBoundingBox2D& destinationBox, uint32_t, const uint16_t* weights) {
    return FilterPass(source, sourceBox, destination, destinationBox, weights, false);
}

bool KXThreadedInput::BlitBlur(uint32_t source, const KXGeoBoundingBox2D& sourceBox, uint32_t destination,
                               const KXGeoBoundingBox2D& destinationBox, uint32_t, const uint16_t* weights) {
    const uint32_t sum = WeightSum(weights);
    if (sum == 0) return false;
    // The box shrinks on all four sides because both axes are filtered.
    const Area to = AreaOf(destinationBox, 2, 2);
    const Area from = AreaOf(sourceBox, 2, 2);
    ViewportHold sourceView(source);
    if (!sourceView.IsHeld()) return false;
    ViewportHold destinationView(destination);
    if (!destinationView.IsHeld()) return false;
    if (to.width <= 0 || to.height <= 0) return true;
    // The second pass reads two rows above the inner box and up to the row below its last one.
    if (!sourceView.Holds(from.x - 2, from.y, to.width + 4, to.height) ||
        !destinationView.Holds(to.x, to.y - 2, to.width, to.height + 3))
        return false;
    const uint16_t mode = destinationView.Mode();
    uint16_t* inner = destinationView.At(to.x, to.y);
    const ptrdiff_t stride = destinationView.Stride();
    // This pass writes the inner rows alone. The two rows above them and the one below still hold
    // the destination's earlier pixels, and the second pass blends those into the edges.
    Filter5(mode, sourceView.At(from.x, from.y), sourceView.Stride(), inner, stride, to.width, to.height, 1, weights, sum);
    // In place, downwards: the last row keeps its first-pass value.
    Filter5(mode, inner, stride, inner, stride, to.width, to.height - 1, stride, weights, sum);
    return true;
}

bool KXThreadedInput::BlitBlind(uint32_t source, const KXGeoBoundingBox2D& sourceBox, uint32_t destination,
                                const KXGeoBoundingBox2D& destinationBox, uint32_t) {
    const Area to = AreaOf(destinationBox, 0, 0);
    const Area from = AreaOf(sourceBox, 0, 0);
    ViewportHold sourceView(source);
    if (!sourceView.IsHeld()) return false;
    ViewportHold destinationView(destination);
    if (!destinationView.IsHeld()) return false;
    // The mask is not scaled: it is read pixel for pixel over the destination's size, starting at
    // the source box's corner.
    if (to.width <= 0 || to.height <= 0) return true;
    if (!sourceView.Holds(from.x, from.y, to.width, to.height) || !destinationView.Holds(to.x, to.y, to.width, to.height))
        return false;
    if (destinationView.Mode() == 15)
        Blind<Channels555>(sourceView, from, destinationView, to);
    else
        Blind<Channels565>(sourceView, from, destinationView, to);
    return true;
}

bool KXThreadedInput::BlitDouble(uint32_t source, const KXGeoBoundingBox2D& sourceBox, uint32_t destination,
                                 const KXGeoBoundingBox2D& destinationBox, uint32_t) {
    const Area to = AreaOf(destinationBox, 0, 0);
    const Area from = AreaOf(sourceBox, 0, 0);
    // Halving rounds down, so a 33 by 17 destination is filled over 32 by 16 and its last column
    // and row stay untouched. The source box supplies the corner and not the size.
    const int32_t halfWidth = to.width / 2, halfHeight = to.height / 2;
    ViewportHold sourceView(source);
    if (!sourceView.IsHeld()) return false;
    ViewportHold destinationView(destination);
    if (!destinationView.IsHeld()) return false;
    if (halfWidth <= 0 || halfHeight <= 0) return true;
    if (!sourceView.Holds(from.x, from.y, halfWidth, halfHeight) ||
        !destinationView.Holds(to.x, to.y, 2 * halfWidth, 2 * halfHeight))
        return false;
    for (int32_t j = 0; j < halfHeight; ++j) {
        const uint16_t* s = sourceView.At(from.x, from.y + j);
        uint16_t* top = destinationView.At(to.x, to.y + 2 * j);
        uint16_t* bottom = top + destinationView.Stride();
        // Each source pixel fills a two by two block. Values are copied unconverted, so both
        // surfaces must share one pixel layout.
        for (int32_t i = 0; i < halfWidth; ++i) top[2 * i] = top[2 * i + 1] = bottom[2 * i] = bottom[2 * i + 1] = s[i];
    }
    return true;
}

void KXThreadedInput::ChangeShadowIntoPulse(uint32_t surface, const KXGeoBoundingBox2D& box, uint16_t value) {
    ViewportHold view(surface);
    if (!view.IsHeld()) return;
    // Capped because PulseColor's channels fit their bits only up to 100.
    value = std::min<uint16_t>(value, 100);
    const uint16_t color = view.Mode() == 15 ? PulseColor<Channels555>(value) : PulseColor<Channels565>(value);
    // The box is clipped to the surface.
    const Area area = AreaOf(box, 0, 0);
    const int32_t x0 = std::max(area.x, 0), y0 = std::max(area.y, 0);
    // The right edge comes from the unclipped corner, so a box at -5 with width 20 ends at 15 and
    // not at 20. A box wholly outside leaves the end at or before the start, and the loops do
    // nothing.
    const int32_t x1 = static_cast<int32_t>(std::min<int64_t>(int64_t{area.x} + area.width, view.Width()));
    const int32_t y1 = static_cast<int32_t>(std::min<int64_t>(int64_t{area.y} + area.height, view.Height()));
    for (int32_t y = y0; y < y1; ++y) {
        uint16_t* row = view.At(0, y);
        for (int32_t x = x0; x < x1; ++x)
            if (row[x] == kShadowKey) row[x] = color;
    }
}
