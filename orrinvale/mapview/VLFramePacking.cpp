/*
 * Trims key-coloured pixels from a picture, first to one bounding rectangle and then row by row,
 * appending the packed rows to a word list.
 */
#include "orrinvale/mapview/VLFramePacking.h"

#include <algorithm>

VLPixelRectangle VLFindOpaqueRectangle(const uint16_t* pixels, uint32_t stride, uint32_t width, uint32_t height,
                                       uint16_t key) {
    uint32_t left = width, right = 0, top = height, bottom = 0;
    for (uint32_t y = 0; y < height; ++y) {
        const uint16_t* row = pixels + uint64_t{y} * stride;
        const auto isOpaque = [key](uint16_t c) { return c != key; };
        const uint16_t* first = std::find_if(row, row + width, isOpaque);
        if (first == row + width) continue;
        // The reverse search stops at the row's last opaque pixel; base() points one past it,
        // hence the minus one. It must find one, because a row of only the key was skipped above.
        const uint16_t* last = std::find_if(std::make_reverse_iterator(row + width), std::make_reverse_iterator(row),
                                            isOpaque)
                                   .base() - 1;
        left = std::min(left, static_cast<uint32_t>(first - row));
        right = std::max(right, static_cast<uint32_t>(last - row));
        top = std::min(top, y);
        bottom = y;
    }
    if (top == height) return VLPixelRectangle{};
    // Both bounds are inclusive: columns 3 to 7 give a width of 5.
    return VLPixelRectangle{left, top, right - left + 1, bottom - top + 1};
}

void VLPackPlainRows(const uint16_t* pixels, uint32_t stride, const VLPixelRectangle& rectangle, uint16_t key,
                     std::vector<uint16_t>& words) {
    for (uint32_t y = 0; y < rectangle.mulHeight; ++y) {
        const uint16_t* row = pixels + (uint64_t{rectangle.mulTop} + y) * stride + rectangle.mulLeft;
        uint32_t first = 0, last = rectangle.mulWidth;
        while (first < rectangle.mulWidth && row[first] == key) ++first;
        if (first == rectangle.mulWidth) {
            words.push_back(0xFFFF);
            words.push_back(0xFFFF);
            continue;
        }
        while (row[last - 1] == key) --last;
        // Columns count from the rectangle's left edge: with key K, the row K 5 6 K becomes 1, 2,
        // 5, 6.
        words.push_back(static_cast<uint16_t>(first));
        words.push_back(static_cast<uint16_t>(last - 1));
        words.insert(words.end(), row + first, row + last);
    }
}
