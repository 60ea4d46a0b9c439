// The colour rules of the sprite bank, each written once as a small pixel rule (a function object
// taking and returning one 16-bit pixel) and used by the decoders, the colour operations on
// pixels and the palette dictionaries alike.
//
// Fixed colours: the key colour 0x07C0 marks transparent pixels in 5-6-5 (0x03E0 in 5-5-5); the
// marker 0x001F (pure blue in both) marks shadow pixels in the packed frames, and the level's
// shadow colour replaces it when a frame is drawn (the colour law).
#pragma once

#include <cstdint>

namespace vlcolor {

constexpr uint16_t kKey565 = 0x07C0;
constexpr uint16_t kKey555 = 0x03E0;
constexpr uint16_t kMarker = 0x001F;
// Pure 5-6-5 green, which the palettes of the bank read as the key colour.
constexpr uint16_t kPureGreen = 0x07E0;

constexpr uint16_t ToFifteen(uint16_t c) { return static_cast<uint16_t>(((c >> 1) & 0x7FE0) | (c & 0x001F)); }
constexpr uint16_t ToSixteen(uint16_t c) { return static_cast<uint16_t>(((c & 0x7FE0) << 1) | (c & 0x001F)); }

// The key colour of a pixel mode: 0x07C0 in mode 16, 0x03E0 otherwise.
constexpr uint16_t KeyOf(uint16_t pixelMode) { return pixelMode == 16 ? kKey565 : kKey555; }

// Blend towards a tint in 5-6-5, keeping `strength` percent of the pixel's own colour; each
// share is an integer division, truncated. The greens are read with their lowest bit cleared and
// the result's lowest green bit is always 0. With a black tint it is a plain darkening.
struct Blend565 {
    int32_t mlStrength;
    int32_t mlRed, mlGreen, mlBlue;  // the tint's shares

    constexpr Blend565(uint16_t strength, uint16_t tint)
        : mlStrength(strength),
          mlRed((tint >> 11) * (100 - mlStrength) / 100),
          mlGreen(((tint >> 5) & 0x3E) * (100 - mlStrength) / 100),
          mlBlue((tint & 0x1F) * (100 - mlStrength) / 100) {}

    constexpr uint16_t operator()(uint16_t c) const {
        const int32_t red = (c >> 11) * mlStrength / 100 + mlRed;
        const int32_t green = ((c >> 5) & 0x3E) * mlStrength / 100 + mlGreen;
        const int32_t blue = (c & 0x1F) * mlStrength / 100 + mlBlue;
        // A strength above 100 makes the tint's shares negative: the bits are kept as they fall.
        const uint32_t r = static_cast<uint32_t>(red), g = static_cast<uint32_t>(green);
        return static_cast<uint16_t>(((r << 11) & 0xF800) | ((g << 5) & 0x07C0) | (static_cast<uint32_t>(blue) & 0x1F));
    }
};

// The same on 5-5-5 pixels, each 5-bit channel on its own (the tint is read as 5-5-5).
struct Blend555 {
    int32_t mlStrength;
    int32_t mlRed, mlGreen, mlBlue;

    constexpr Blend555(uint16_t strength, uint16_t tint)
        : mlStrength(strength),
          mlRed(((tint >> 10) & 0x1F) * (100 - mlStrength) / 100),
          mlGreen(((tint >> 5) & 0x1F) * (100 - mlStrength) / 100),
          mlBlue((tint & 0x1F) * (100 - mlStrength) / 100) {}

    constexpr uint16_t operator()(uint16_t c) const {
        const int32_t red = ((c >> 10) & 0x1F) * mlStrength / 100 + mlRed;
        const int32_t green = ((c >> 5) & 0x1F) * mlStrength / 100 + mlGreen;
        const int32_t blue = (c & 0x1F) * mlStrength / 100 + mlBlue;
        return static_cast<uint16_t>(((red & 0x1F) << 10) | ((green & 0x1F) << 5) | (blue & 0x1F));
    }
};

// A rule that leaves two colours as they are.
template <class Rule>
struct Sparing {
    Rule mRule;
    uint16_t muwFirst, muwSecond;

    // Both sides computed, so that a block of pixels becomes vector selects.
    constexpr uint16_t operator()(uint16_t c) const {
        const uint16_t changed = mRule(c);
        return ((c == muwFirst) | (c == muwSecond)) ? c : changed;
    }
};
template <class Rule>
constexpr Sparing<Rule> Spare(Rule rule, uint16_t first, uint16_t second) {
    return Sparing<Rule>{rule, first, second};
}

// 5-6-5 to 5-5-5, leaving one colour as it is.
struct Fifteen {
    uint16_t muwKeep;
    constexpr uint16_t operator()(uint16_t c) const {
        const uint16_t changed = ToFifteen(c);
        return c == muwKeep ? c : changed;
    }
};

// The colour law while decoding: the marker becomes the shadow colour, and a pixel that already
// had the shadow colour moves to the next value so that it is not taken for a shadow.
struct Law {
    uint16_t muwShadow;
    constexpr uint16_t operator()(uint16_t c) const {
        return c == kMarker ? muwShadow : c == muwShadow ? static_cast<uint16_t>(muwShadow + 1) : c;
    }
};

struct Unchanged {
    constexpr uint16_t operator()(uint16_t c) const { return c; }
};

// Shadow pixels (the marker) turned black.
struct WipeShadow {
    uint16_t muwMarker;
    constexpr uint16_t operator()(uint16_t c) const { return c == muwMarker ? 0 : c; }
};

// A silhouette: every pixel becomes the fill colour but those of the shadow colour, which stay,
// and those of the frame's key colour, which become the target's key colour.
struct IntoTheShadow {
    uint16_t muwShadow, muwFrameKey, muwKey, muwFill;
    constexpr uint16_t operator()(uint16_t c) const {
        return c == muwShadow ? c : c == muwFrameKey ? muwKey : muwFill;
    }
};

// One rule, then the other.
template <class First, class Second>
struct Then {
    First mFirst;
    Second mSecond;
    constexpr uint16_t operator()(uint16_t c) const { return mSecond(mFirst(c)); }
};
template <class First, class Second>
constexpr Then<First, Second> Chain(First first, Second second) {
    return Then<First, Second>{first, second};
}

}  // namespace vlcolor
