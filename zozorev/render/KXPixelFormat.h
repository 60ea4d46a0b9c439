/*
 * Derives the shifts, masks and conversions of a packed 16-bit pixel at compile time from three
 * field widths, and checks the 5-5-5 and 5-6-5 layouts with assertions. Conversions between
 * layouts pass through 8-bit components, so neither layout needs the other's widths.
 */
#pragma once

#include <cstdint>

// A packed 16-bit RGB pixel layout: blue in the lowest bits, then green, then red.
// Every conversion truncates: dropped low bits are lost, and widened fields get zero low bits.
template <unsigned RedBits, unsigned GreenBits, unsigned BlueBits>
struct KXPixelFormat {
    static constexpr unsigned kBlueShift = 0;
    static constexpr unsigned kGreenShift = BlueBits;
    static constexpr unsigned kRedShift = BlueBits + GreenBits;
    static constexpr uint16_t kRedMax = (1u << RedBits) - 1;
    static constexpr uint16_t kGreenMax = (1u << GreenBits) - 1;
    static constexpr uint16_t kBlueMax = (1u << BlueBits) - 1;
    // For 5-6-5 the shifts are 11, 5 and 0, which gives the masks 0xF800, 0x07E0 and 0x001F.
    static constexpr uint16_t kRedMask = kRedMax << kRedShift;
    static constexpr uint16_t kGreenMask = kGreenMax << kGreenShift;
    static constexpr uint16_t kBlueMask = kBlueMax << kBlueShift;

    // The fields as stored.
    static constexpr unsigned Red(uint16_t v) { return (v >> kRedShift) & kRedMax; }
    static constexpr unsigned Green(uint16_t v) { return (v >> kGreenShift) & kGreenMax; }
    static constexpr unsigned Blue(uint16_t v) { return v & kBlueMax; }
    // The fields must already fit their widths: nothing is masked here, so a green of 64 in 5-6-5
    // would set the lowest red bit.
    static constexpr uint16_t Compose(unsigned r, unsigned g, unsigned b) {
        return static_cast<uint16_t>((r << kRedShift) | (g << kGreenShift) | (b << kBlueShift));
    }

    // 8-bit components in and out.
    static constexpr uint16_t Pack(unsigned r, unsigned g, unsigned b) {
        // In 5-6-5, Pack(255, 128, 8) composes the fields 31, 32 and 1 into 0xFC01.
        return Compose((r & 0xFF) >> (8 - RedBits), (g & 0xFF) >> (8 - GreenBits), (b & 0xFF) >> (8 - BlueBits));
    }
    static constexpr uint8_t Red8(uint16_t v) { return static_cast<uint8_t>(Red(v) << (8 - RedBits)); }
    static constexpr uint8_t Green8(uint16_t v) { return static_cast<uint8_t>(Green(v) << (8 - GreenBits)); }
    static constexpr uint8_t Blue8(uint16_t v) { return static_cast<uint8_t>(Blue(v) << (8 - BlueBits)); }

    // Green 33 of a 5-6-5 pixel widens to 132 and becomes 16 in 5-5-5; converting back gives 32.
    template <class From>
    static constexpr uint16_t Convert(uint16_t v) {
        return Pack(From::Red8(v), From::Green8(v), From::Blue8(v));
    }
};

using KXPixel555 = KXPixelFormat<5, 5, 5>;
using KXPixel565 = KXPixelFormat<5, 6, 5>;

static_assert(KXPixel555::Convert<KXPixel565>(0xFFFF) == 0x7FFF, "5-6-5 to 5-5-5 drops the low green bit");
static_assert(KXPixel565::Convert<KXPixel555>(0x7FFF) == 0xFFDF, "5-5-5 to 5-6-5 leaves the new green bit 0");
static_assert(KXPixel565::Pack(255, 255, 255) == 0xFFFF && KXPixel555::Pack(0, 255, 0) == 0x03E0, "packing");
