// The view field's pixel law, and the band walk that draws the runs of a band of columns row by
// row on the vector unit.
//
// The law: per channel the written pixel is tint x alpha + background x (1 - alpha) on the 8-bit
// scale, truncated to the channel's width, with alpha out of 2^24. The tint products (tint x
// alpha) and beta = 2^24 - alpha are running sums that wrap like the 32-bit words they are; each
// pixel depends on them and on the background pixel only.
#pragma once

#include <cstddef>
#include <cstdint>

// One pixel from the tint's running products and beta over the background, in the 5-6-5 (16) or
// 5-5-5 (15) layout.
template <int Bits>
inline uint16_t VLViewFieldTint(uint32_t red, uint32_t green, uint32_t blue, uint32_t beta, uint16_t background) {
    const uint32_t b5 = background & 31u;
    const uint32_t blueBits = (((blue >> 16) + ((b5 * beta) >> 13)) >> 11) & 0x001Fu;
    if constexpr (Bits == 16) {
        const uint32_t r5 = background >> 11;
        const uint32_t g6 = (background >> 5) & 63u;
        const uint32_t redBits = ((red >> 16) + ((r5 * beta) >> 13)) & 0xF800u;
        const uint32_t greenBits = (((green >> 16) + ((g6 * beta) >> 14)) >> 5) & 0x07E0u;
        return static_cast<uint16_t>(redBits | greenBits | blueBits);
    } else {
        const uint32_t r5 = background >> 10;
        const uint32_t g5 = (background >> 5) & 31u;
        const uint32_t redBits = (((red >> 16) + ((r5 * beta) >> 13)) >> 1) & 0x7C00u;
        const uint32_t greenBits = (((green >> 16) + ((g5 * beta) >> 13)) >> 6) & 0x03E0u;
        return static_cast<uint16_t>(redBits | greenBits | blueBits);
    }
}

// A run ready for the band walk: its lane (column within the band), its first and last walk rows,
// alpha at its first row and alpha's step a walk row, and its tint.
struct VLbandRun {
    int32_t lane, start, end;
    uint32_t alpha, step;
    uint16_t red, green, blue;
};

// The kinds of walks, one for each writer: format, zoom and look.
enum VLbandKind : int {
    kBandLine16, kBandLinePattern16, kBandLine15, kBandLinePattern15,
    kBandDouble16, kBandDoublePattern16, kBandDouble15, kBandDoublePattern15,
    kBandHalf16, kBandHalf15,
};

// One band for the walk. Walk rows are raster rows at zoom 1 and 2 and screen rows at zoom 0.5;
// lane l is raster column firstColumn + l (firstColumn + 2l at zoom 0.5). The pointers are those of
// lane 0 at walk row 0: a screen pixel at zoom 1 and 0.5, the first of a 2 x 2 block at zoom 2
// (the block's second row `destinationPitch` below); a background pixel (every second one along a
// row at zoom 0.5); a stencil cell.
struct VLbandJob {
    const VLbandRun* runs = nullptr;  // in order of their start row, no two of a lane overlapping
    uint32_t count = 0;
    int32_t firstColumn = 0;  // its parity chooses the checkered rows
    int32_t lanes = 0;        // the band's lanes, at most 32 (VLShadowPolygon::kBandColumns)
    int32_t vectorLanes = 0;  // the first lanes, whose pixels may be read and written a vector at a time
    uint16_t* destination = nullptr;
    ptrdiff_t destinationPitch = 0;
    const uint16_t* source = nullptr;
    ptrdiff_t sourceRow = 0;  // pixels from one walk row's background to the next
    const int8_t* stencil = nullptr;
    ptrdiff_t stencilRow = 0;
    int8_t layer = 0;  // a pixel is drawn where the stencil holds less
};

// Draws the band row by row with the walk of the kind; false (nothing drawn) on a machine without a
// vector unit the walks are built for.
bool VLDrawBandRows(VLbandKind kind, const VLbandJob& job);
