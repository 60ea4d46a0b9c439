// The blending pixel loops of the software renderer: alpha through a mask channel, constant
// alpha, keyed shades and tints, the tinted horizontal lines of the polygon fill, and the
// coverage blend of the anti-aliased lines. Each is written once over what varies (pixel format,
// mask channel, key, inversion, rounding) as a pixel rule, and run by one of two walks: a
// one-to-one walk over blocks the caller has clipped, and the stretch walk, which clips itself.
//
// A pixel rule is a small object with
//   static constexpr bool kUsesMask;                  whether it reads the mask pixel m
//   uint16_t operator()(uint16_t s, uint16_t m, uint16_t d) const;
//                                                     the new destination pixel (d where left)
//   bool Skips(uint16_t s) const;                     the source pixels that write nothing at all
//   bool Repeats(uint16_t out) const;                 whether a stretched run copies what was written
// The one-to-one walk stores every result without a branch; the stretch walk asks Skips first.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "zozorev/core/KXFloatToInt.h"
#include "zozorev/render/KXPixelFormat.h"
#include "zozorev/render/KXPixelKernels.h"

// The three channels of a pixel widened to 8 bits: shifted up until the channel's top bit is
// bit 7, the low bits zero (0 to 248, or 0 to 252 for a 6-bit green). They lie side by side in
// 16-bit lanes of one word, red lowest, so that one multiplication weights all three.
template <class Format>
struct KXWidePixel {
    uint64_t lanes = 0;

    static constexpr uint64_t Lanes(uint64_t red, uint64_t green, uint64_t blue) {
        return red | green << 16 | blue << 32;
    }
    static constexpr KXWidePixel From(uint16_t pixel) {
        return {Lanes(Format::Red8(pixel), Format::Green8(pixel), Format::Blue8(pixel))};
    }
    // The green without its lowest widened bit, as a 5-bit green reads.
    constexpr KXWidePixel CoarseGreen() const { return {lanes & ~Lanes(0, 7, 0)}; }
};

// Runs body(Format{}) with the pixel format of a pixel mode: 5-5-5 for 15, 5-6-5 otherwise.
template <class Body>
void KXWithPixelFormat(uint16_t pixelMode, Body body) {
    if (pixelMode == 15)
        body(KXPixel555{});
    else
        body(KXPixel565{});
}

// Plain rounding narrows the sum of the two 8-bit terms; field rounding cuts each term to its
// channel's width before the two are added, so white over white at one half loses a unit.
enum class KXRounding { Plain, Field };

// Per channel: ((d * dWeight) >> 8) + ((s * sWeight) >> 8), packed again. Weights of at most 256
// keep every lane below 65536.
template <class Format, KXRounding rounding>
constexpr uint16_t KXMix(KXWidePixel<Format> d, unsigned dWeight, KXWidePixel<Format> s, unsigned sWeight) {
    using Wide = KXWidePixel<Format>;
    constexpr uint64_t kKeep = rounding == KXRounding::Field
                                   ? Wide::Lanes(Format::Red8(Format::kRedMask), Format::Green8(Format::kGreenMask),
                                                 Format::Blue8(Format::kBlueMask))
                                   : Wide::Lanes(0xFF, 0xFF, 0xFF);
    const uint64_t sum = (((d.lanes * dWeight) >> 8) & kKeep) + (((s.lanes * sWeight) >> 8) & kKeep);
    return Format::Pack(static_cast<unsigned>(sum & 0xFFFF), static_cast<unsigned>((sum >> 16) & 0xFFFF),
                        static_cast<unsigned>(sum >> 32));
}

// One keyed shade on the channels themselves with a single truncation: each channel is
// ((channel * weight) mod 65536 + term) >> 8, the terms being the key's channels times its weight.
// The three channels are worked side by side in 16-bit lanes of one word (a weight of at most
// 256 keeps every lane below 65536).
template <class Format>
constexpr uint16_t do_alpha(unsigned redTerm, unsigned greenTerm, unsigned blueTerm, uint16_t pixel, unsigned weight) {
    const auto lanes = [](uint64_t red, uint64_t green, uint64_t blue) { return red | green << 16 | blue << 32; };
    const uint64_t mixed = ((lanes(Format::Red(pixel), Format::Green(pixel), Format::Blue(pixel)) * weight) &
                            lanes(0xFFFF, 0xFFFF, 0xFFFF)) +
                           lanes(redTerm, greenTerm, blueTerm);
    return Format::Compose((mixed >> 8) & Format::kRedMax, (mixed >> 24) & Format::kGreenMax,
                           (mixed >> 40) & Format::kBlueMax);
}

// ---------------------------------------------------------------------------------------------
// Alpha through a mask channel. The rule is chosen by the blit's flags (without the format bits):
// 0x1 skips the source key, 0x100 / 0x200 / 0x400 take alpha from the mask's red / green / blue,
// 0x1000 swaps the weights, 0x2000 only darkens the destination, 0x8000 stretches (field
// rounding). The flags also settle the few recipes that differ between the two formats.
template <class Format, uint32_t Flags>
struct KXMaskAlphaRule {
    static constexpr bool k565 = Format::kGreenMax == 63;
    static constexpr bool kTransparent = (Flags & 0x1) != 0;
    static constexpr bool kStretching = (Flags & 0x8000) != 0;
    static constexpr bool kRed = (Flags & 0x100) != 0;
    static constexpr bool kGreen = (Flags & 0x200) != 0;
    static constexpr bool kInverse = (Flags & 0x1000) != 0;
    static constexpr bool kNoSource = (Flags & 0x2000) != 0;
    // Red and green keyed masks count twice (up to 255), except the plain 5-6-5 keyed green.
    static constexpr bool kDoubled = (kRed || kGreen) && kTransparent && !(kGreen && k565 && !kStretching);
    // Recipes that read a 5-6-5 green without its lowest bit: the alpha of the stretched green
    // masks, the source of the plain green mask, the destination (and result) of the plain keyed
    // red mask.
    static constexpr bool kCoarseAlpha = kGreen && k565 && kStretching;
    static constexpr bool kCoarseSource = k565 && (Flags & ~0x8000u) == 0x200 && !kStretching;
    static constexpr bool kCoarseDestination = k565 && Flags == 0x101;
    static constexpr KXRounding kRounding = kStretching ? KXRounding::Field : KXRounding::Plain;
    static constexpr bool kUsesMask = true;

    uint16_t key;

    static constexpr unsigned Alpha(uint16_t mask) {
        unsigned a = kRed ? Format::Red8(mask) : kGreen ? Format::Green8(mask) : Format::Blue8(mask);
        if (kCoarseAlpha) a &= 0xF8;
        if (kDoubled) a = std::min(2 * a, 255u);
        return a;
    }

    uint16_t operator()(uint16_t s, uint16_t m, uint16_t d) const {
        const unsigned a = Alpha(m);
        KXWidePixel<Format> to = KXWidePixel<Format>::From(d), from = KXWidePixel<Format>::From(s);
        if (kCoarseDestination) to = to.CoarseGreen();
        if (kCoarseSource) from = from.CoarseGreen();
        uint16_t out;
        if (kNoSource)
            out = KXMix<Format, kRounding>(to, a, from, 0);
        else if (kInverse)
            out = KXMix<Format, kRounding>(to, a, from, 256 - a);
        else
            out = KXMix<Format, kRounding>(to, 256 - a, from, a);
        if (kCoarseDestination) out &= static_cast<uint16_t>(~(1u << Format::kGreenShift));
        return Skips(s) ? d : out;
    }
    bool Skips(uint16_t s) const { return kTransparent && s == key; }
    // A stretched run repeats what its first pixel wrote unless that equals the key.
    bool Repeats(uint16_t out) const { return !kTransparent || out != key; }
};

// ---------------------------------------------------------------------------------------------
// Constant alpha a (0 to 256) for the source. Plain rounding leaves pixels already equal to the
// source; field rounding (the stretched blit) blends them too.
template <class Format, KXRounding rounding, class Key>
struct KXConstantAlphaRule {
    static constexpr bool kUsesMask = false;
    Key key;
    unsigned a;
    uint16_t operator()(uint16_t s, uint16_t, uint16_t d) const {
        const uint16_t out =
            KXMix<Format, rounding>(KXWidePixel<Format>::From(d), 256 - a, KXWidePixel<Format>::From(s), a);
        return Skips(s) || (rounding == KXRounding::Plain && s == d) ? d : out;
    }
    bool Skips(uint16_t s) const { return key.Skips(s); }
    bool Repeats(uint16_t) const { return true; }
};

// The keyed shade of the one-to-one blit: a source pixel of the key colour mixes the key into
// the destination (weight a for the key); the transparent value (Key) is skipped; any other
// pixel is copied.
template <class Format, class Key>
struct KXKeyingRule {
    static constexpr bool kUsesMask = false;
    KXKeyingRule(uint16_t keyColor, unsigned a, Key transparent)
        : mKeyColor(keyColor),
          mWeight(256 - a),
          mRed(Format::Red(keyColor) * a),
          mGreen(Format::Green(keyColor) * a),
          mBlue(Format::Blue(keyColor) * a),
          mTransparent(transparent) {}
    uint16_t operator()(uint16_t s, uint16_t, uint16_t d) const {
        const uint16_t shade = do_alpha<Format>(mRed, mGreen, mBlue, d, mWeight);
        return s == mKeyColor ? shade : mTransparent.Skips(s) ? d : s;
    }
    bool Skips(uint16_t s) const { return s != mKeyColor && mTransparent.Skips(s); }
    bool Repeats(uint16_t) const { return true; }

    uint16_t KeyColor() const { return mKeyColor; }
    unsigned Weight() const { return mWeight; }  // of the destination's channels
    // The key's channels times its weight.
    unsigned RedTerm() const { return mRed; }
    unsigned GreenTerm() const { return mGreen; }
    unsigned BlueTerm() const { return mBlue; }
    const Key& Transparent() const { return mTransparent; }

private:
    uint16_t mKeyColor;
    unsigned mWeight, mRed, mGreen, mBlue;
    Key mTransparent;
};

// The keyed shade of the stretched blit: the transparent value is skipped first, and a pixel of
// the key colour only darkens the destination to a / 256.
template <class Format>
struct KXKeyingStretchRule {
    static constexpr bool kUsesMask = false;
    uint16_t keyColor, transparent;
    unsigned a;
    uint16_t operator()(uint16_t s, uint16_t, uint16_t d) const {
        const uint16_t shade = KXMix<Format, KXRounding::Field>(KXWidePixel<Format>::From(d), a, {}, 0);
        return s == transparent ? d : s == keyColor ? shade : s;
    }
    bool Skips(uint16_t s) const { return s == transparent; }
    bool Repeats(uint16_t) const { return true; }
};

// The tinted shade: a key pixel keeps the destination at weight a and adds the tint at weight
// 256 - a, each cut to its channel's width; the transparent value is skipped, others copied.
template <class Format>
struct KXColoredKeyingRule {
    static constexpr bool kUsesMask = false;
    KXColoredKeyingRule(uint16_t keyColor, uint16_t transparent, unsigned a, uint16_t tint)
        : mKeyColor(keyColor),
          mTransparent(transparent),
          mWeight(a),
          mTint(KXMix<Format, KXRounding::Field>(KXWidePixel<Format>::From(tint), 256 - a, {}, 0)) {}
    uint16_t operator()(uint16_t s, uint16_t, uint16_t d) const {
        const uint16_t shade = static_cast<uint16_t>(
            KXMix<Format, KXRounding::Field>(KXWidePixel<Format>::From(d), mWeight, {}, 0) + mTint);
        return s == mKeyColor ? shade : s == mTransparent ? d : s;
    }
    bool Skips(uint16_t s) const { return s != mKeyColor && s == mTransparent; }
    bool Repeats(uint16_t) const { return true; }

    uint16_t KeyColor() const { return mKeyColor; }
    uint16_t TransparentValue() const { return mTransparent; }
    unsigned Weight() const { return mWeight; }  // of the destination
    uint16_t Tint() const { return mTint; }      // the tint's share, cut to the channels' widths

private:
    uint16_t mKeyColor, mTransparent;
    unsigned mWeight;
    uint16_t mTint;
};

// The keyed copy of a same-size blit, as SDL's blitter draws it: a source pixel whose colour bits
// (the pixel under `colorBits`, which leaves out the unused top bit of 5-5-5) equal the key keeps
// the destination; any other pixel is copied whole.
struct KXKeyedCopyRule {
    static constexpr bool kUsesMask = false;
    uint16_t key;        // already under colorBits
    uint16_t colorBits;  // 0x7FFF in 5-5-5, 0xFFFF in 5-6-5
    uint16_t operator()(uint16_t s, uint16_t, uint16_t d) const { return Skips(s) ? d : s; }
    bool Skips(uint16_t s) const { return (s & colorBits) == key; }
    bool Repeats(uint16_t) const { return true; }
};

// ---------------------------------------------------------------------------------------------
// The one-to-one walk: every pixel of blocks that the caller has clipped to their surfaces.
template <class Rule>
void KXBlendBlock(KXPixelBlock<const uint16_t> source, KXPixelBlock<const uint16_t> mask,
                  KXPixelBlock<uint16_t> destination, int32_t width, int32_t height, const Rule& rule) {
    for (int32_t y = 0; y < height; ++y) {
        const uint16_t* from = source.Row(y);
        const uint16_t* alpha = Rule::kUsesMask ? mask.Row(y) : from;
        uint16_t* to = destination.Row(y);
        for (int32_t x = 0; x < width; ++x) to[x] = rule(from[x], alpha[x], to[x]);
    }
}

// A one-to-one walk of width x height pixels from (sx, sy) on the source (and on a mask read at
// the source's coordinates) to (dx, dy) on the destination. KXClipCopy cuts it to the three
// surfaces (pass the source's size for a walk without mask); false when nothing is left.
struct KXCopyRect {
    int64_t sx, sy, dx, dy, width, height;
};

inline bool KXClipCopy(KXCopyRect& rect, int64_t sourceWidth, int64_t sourceHeight, int64_t maskWidth,
                       int64_t maskHeight, int64_t destinationWidth, int64_t destinationHeight) {
    const int64_t cutX = std::max({int64_t{0}, -rect.sx, -rect.dx});
    const int64_t cutY = std::max({int64_t{0}, -rect.sy, -rect.dy});
    rect.sx += cutX;
    rect.dx += cutX;
    rect.sy += cutY;
    rect.dy += cutY;
    rect.width = std::min({rect.width - cutX, sourceWidth - rect.sx, maskWidth - rect.sx, destinationWidth - rect.dx});
    rect.height =
        std::min({rect.height - cutY, sourceHeight - rect.sy, maskHeight - rect.sy, destinationHeight - rect.dy});
    return rect.width > 0 && rect.height > 0;
}

// A surface seen from a corner pixel (x, y), which may lie outside it. The stretch walk touches
// only the surface's own pixels, and of the source only the first `columns` x `rows`.
struct KXSurfaceWindow {
    uint16_t* pixels;  // the surface's first pixel
    ptrdiff_t stride;  // pixels per row
    int32_t width, height;
    int64_t x, y;
    int64_t columns = INT32_MAX, rows = INT32_MAX;

    bool HoldsColumn(int64_t column) const { return column < columns && x + column >= 0 && x + column < width; }
    bool HoldsRow(int64_t row) const { return row < rows && y + row >= 0 && y + row < height; }
    uint16_t* Row(int64_t row) const { return pixels + (y + row) * stride; }
    uint16_t& At(uint16_t* row, int64_t column) const { return row[x + column]; }
};

// The stretch walk: a destination box of width x height from a source at x ratio rx and y ratio
// ry (destination size over source size), stepped in single precision. A source pixel is
// blended once, against the first destination pixel of its run; the rest of the run receives the
// same value and the further rows of a magnified row are copies of the row drawn. Where the
// destination does not move on between source pixels or rows, only the first is drawn.
template <class Rule>
void KXStretchWalk(const KXSurfaceWindow& source, const KXSurfaceWindow& mask, const KXSurfaceWindow& destination,
                   uint32_t width, uint32_t height, float rx, float ry, const Rule& rule) {
    const uint32_t columns = KXFloatToInt<uint32_t>(std::floor(static_cast<float>(width) / rx)) & 0xFFFF;
    const uint32_t rows = KXFloatToInt<uint32_t>(std::floor(static_cast<float>(height) / ry)) & 0xFFFF;
    const int64_t destinationEnd = destination.width - destination.x;  // first column past the surface
    const int64_t destinationBottom = destination.height - destination.y;

    const auto drawRow = [&](uint32_t sourceRow, int64_t row) {
        if (!source.HoldsRow(sourceRow) || !destination.HoldsRow(row)) return;
        if (Rule::kUsesMask && !mask.HoldsRow(sourceRow)) return;
        uint16_t* from = source.Row(sourceRow);
        uint16_t* alpha = Rule::kUsesMask ? mask.Row(sourceRow) : from;
        uint16_t* to = destination.Row(row);
        float fx = 0.0f;
        int64_t position = 0;
        bool bFresh = true, bRepeat = false;
        uint16_t value = 0;
        for (uint32_t i = 0; i < columns && position < destinationEnd; ++i) {
            if (bFresh) {
                bRepeat = false;
                if (source.HoldsColumn(i) && destination.HoldsColumn(position) &&
                    (!Rule::kUsesMask || mask.HoldsColumn(i))) {
                    uint16_t& pixel = destination.At(to, position);
                    const uint16_t s = source.At(from, i);
                    if (!rule.Skips(s)) {
                        pixel = value = rule(s, Rule::kUsesMask ? mask.At(alpha, i) : 0, pixel);
                        bRepeat = rule.Repeats(value);
                    }
                }
            }
            bFresh = false;
            fx += rx;
            if (fx >= 1.0f) {
                ++position;
                bFresh = true;
                const float extra = std::floor(fx - 1.0f);
                for (uint32_t k = 0; static_cast<float>(k) < extra && position < destinationEnd; ++k, ++position)
                    if (bRepeat && destination.HoldsColumn(position)) destination.At(to, position) = value;
                fx -= std::floor(fx);
            }
        }
    };

    // The part of a destination row that lies inside the surface, for row copies.
    const int64_t copyFirst = std::max<int64_t>(0, -destination.x);
    const int64_t copyLast = std::min<int64_t>(width, destinationEnd);
    float fy = 0.0f;
    int64_t row = 0;
    bool bMoved = true;
    for (uint32_t j = 0; j < rows && row < destinationBottom; ++j) {
        if (bMoved) drawRow(j, row);
        bMoved = false;
        fy += ry;
        if (fy >= 1.0f) {
            const int64_t drawn = row++;
            bMoved = true;
            const float extra = std::floor(fy - 1.0f);
            for (uint32_t k = 0; static_cast<float>(k) < extra && row < destinationBottom; ++k, ++row)
                if (copyFirst < copyLast && destination.HoldsRow(drawn) && destination.HoldsRow(row))
                    std::memcpy(&destination.At(destination.Row(row), copyFirst),
                                &destination.At(destination.Row(drawn), copyFirst),
                                static_cast<size_t>(copyLast - copyFirst) * sizeof(uint16_t));
            fy -= std::floor(fy);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The tinted horizontal line of the polygon fill at 200 %, 100 % or 50 %: each source pixel's
// channels at weight `weight`, plus the premultiplied colour 0x00RRGGBB. The destination is not
// read. At 200 % each result fills a 2 x 2 block, the second row `pitch` bytes below; at 50 %
// every second source pixel of `count` gives one destination pixel.
template <class Format, int Percent>
void KXAlphaConstantHorizontalLine(const uint16_t* source, uint16_t* destination, uint32_t pitch, uint32_t count,
                                   uint32_t colour, uint32_t weight) {
    constexpr auto bits = [](unsigned max) {
        unsigned count = 0;
        for (; max != 0; max >>= 1) ++count;
        return count;
    };
    constexpr unsigned kRedBits = bits(Format::kRedMax);
    constexpr unsigned kGreenBits = bits(Format::kGreenMax);
    constexpr unsigned kBlueBits = bits(Format::kBlueMax);
    const unsigned red = ((colour >> 16) & 0xFF) << kRedBits;
    const unsigned green = ((colour >> 8) & 0xFF) << kGreenBits;
    const unsigned blue = (colour & 0xFF) << kBlueBits;
    const auto tint = [&](uint16_t s) {
        const auto channel = [weight](unsigned value, unsigned term, unsigned max) {
            return ((((value * weight) & 0xFFFF) + term) >> 8) & max;
        };
        return Format::Compose(channel(Format::Red(s), red, Format::kRedMax),
                               channel(Format::Green(s), green, Format::kGreenMax),
                               channel(Format::Blue(s), blue, Format::kBlueMax));
    };
    if constexpr (Percent == 200) {
        uint16_t* below = destination + (pitch & ~1u) / 2;
        for (uint32_t i = 0; i < count; ++i) {
            const uint16_t value = tint(source[i]);
            destination[2 * i] = destination[2 * i + 1] = below[2 * i] = below[2 * i + 1] = value;
        }
    } else if constexpr (Percent == 100) {
        for (uint32_t i = 0; i < count; ++i) destination[i] = tint(source[i]);
    } else {
        for (uint32_t i = 0; i < count / 2; ++i) destination[i] = tint(source[2 * i]);
    }
}

using KXHorizontalLineKernel = void (*)(const uint16_t*, uint16_t*, uint32_t, uint32_t, uint32_t, uint32_t);

// In this order: 5-6-5 at 200 %, 100 %, 50 %, then 5-5-5 at 200 %, 100 %, 50 %.
inline constexpr KXHorizontalLineKernel kHorizontalLineKernels[6] = {
    KXAlphaConstantHorizontalLine<KXPixel565, 200>, KXAlphaConstantHorizontalLine<KXPixel565, 100>,
    KXAlphaConstantHorizontalLine<KXPixel565, 50>,  KXAlphaConstantHorizontalLine<KXPixel555, 200>,
    KXAlphaConstantHorizontalLine<KXPixel555, 100>, KXAlphaConstantHorizontalLine<KXPixel555, 50>};
