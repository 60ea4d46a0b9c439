// The pixel loops of the software renderer, written once over what varies between callers.
//
// A key policy says which source pixels a copy leaves out: KXKeyNone copies every pixel,
// KXKeyColor skips the pixels equal to its key. A column policy says which source column each
// destination column takes, and a map of rows which source row each destination row takes, so
// halved, doubled and stretched copies share one loop.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

struct KXKeyNone {
    static constexpr bool kOpaque = true;
    constexpr bool Skips(uint16_t) const { return false; }
};

struct KXKeyColor {
    static constexpr bool kOpaque = false;
    uint16_t key;
    constexpr bool Skips(uint16_t pixel) const { return pixel == key; }
};

// A block of 16-bit pixels: the first pixel and the distance between rows, in pixels.
template <class Pixel>
struct KXPixelBlock {
    Pixel* pixels;
    ptrdiff_t stride;
    Pixel* Row(ptrdiff_t y) const { return pixels + y * stride; }
};

// The three kinds of scaled copy.
enum class KXScale { Half, Double, Stretch };

// Column policies, indexed by the destination column from the first one drawn. The halved and
// doubled ones serve as the row rules of halved and doubled copies too.
struct KXColumnMap {  // any distribution, from a table
    const int32_t* map;
    int32_t operator[](int32_t x) const { return map[x]; }
};

struct KXColumnHalf {  // every second source column
    int32_t first;
    int32_t operator[](int32_t x) const { return first + 2 * x; }
};

struct KXColumnDouble {  // each source column twice; phase 1 starts on the second of a pair
    int32_t first;
    int32_t phase;
    int32_t operator[](int32_t x) const { return first + ((phase + x) >> 1); }
};

// Destination pixel (x, y), for x below `width` and y below `height`, takes source pixel
// (columns[x], rows[y]), the rows listed or following a rule. Every index must lie inside the
// source block and every written pixel inside the destination block: the callers clip the maps.
template <class Key, class Columns, class Rows>
void KXMappedCopy(KXPixelBlock<const uint16_t> source, KXPixelBlock<uint16_t> destination, Columns columns,
                  int32_t width, Rows rows, int32_t height, Key key) {
    for (int32_t y = 0; y < height; ++y) {
        uint16_t* to = destination.Row(y);
        if constexpr (Key::kOpaque) {
            // A source row already drawn into the row above gives the same pixels again.
            if (y > 0 && rows[y] == rows[y - 1]) {
                std::memcpy(to, destination.Row(y - 1), static_cast<size_t>(width) * sizeof(uint16_t));
                continue;
            }
        }
        const uint16_t* from = source.Row(rows[y]);
        for (int32_t x = 0; x < width; ++x) {
            const uint16_t pixel = from[columns[x]];
            if (!key.Skips(pixel)) to[x] = pixel;
        }
    }
}
