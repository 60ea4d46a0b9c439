// The figure the sprite benchmarks decode: a frame of the size, transparent (the key colour)
// around an ellipse of varied colours, its bottom eleven rows the shadow marker, as a character
// standing on its shadow.
#pragma once

#include <cstdint>
#include <vector>

inline std::vector<uint16_t> BenchFigure(int width, int height) {
    std::vector<uint16_t> pixels(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int dx = 2 * x + 1 - width, dy = 2 * y + 1 - height;
            const bool inside = dx * dx * height * height + dy * dy * width * width <= width * width * height * height;
            pixels[y * width + x] = !inside           ? 0x07C0
                                    : y > height - 12 ? 0x001F
                                                      : static_cast<uint16_t>(x * 97 + y * 1031 + 1);
        }
    return pixels;
}
