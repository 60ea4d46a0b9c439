// Packing pixels into the plain coding of the sprite bank (VLFrameDecoders.h): each row of a
// rectangle becomes its first and last column other than the key colour and the pixels between,
// or first = last = 0xFFFF for a row of nothing but the key colour. The game packs resource
// pictures with it at run time, and the bank writer packs the frames of plain sets.
#pragma once

#include <cstdint>
#include <vector>

// A rectangle of a pixel array.
struct VLPixelRectangle {
    uint32_t mulLeft = 0;
    uint32_t mulTop = 0;
    uint32_t mulWidth = 0;
    uint32_t mulHeight = 0;
};

// The smallest rectangle holding every pixel other than `key` of a width x height array whose
// rows lie `stride` pixels apart; 0 x 0 when there is none.
VLPixelRectangle VLFindOpaqueRectangle(const uint16_t* pixels, uint32_t stride, uint32_t width, uint32_t height,
                                       uint16_t key);

// Appends the packed rows of the rectangle (at most 65535 columns wide) to `words`.
void VLPackPlainRows(const uint16_t* pixels, uint32_t stride, const VLPixelRectangle& rectangle, uint16_t key,
                     std::vector<uint16_t>& words);
