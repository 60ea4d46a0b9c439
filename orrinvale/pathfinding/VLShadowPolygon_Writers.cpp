// The span writers of the view field: one pixel law over the pixel format, the zoom and the look,
// each named variant an instantiation that ChangeAspect picks once. Per channel the written pixel
// is tint x alpha + background x (1 - alpha) on the 8-bit scale, truncated to the channel's
// width, with alpha out of 2^24. The tint products and 1 - alpha are running sums, one addition
// per channel and row; the screen's earlier pixel is never read.
#include "orrinvale/pathfinding/VLShadowPolygon.h"

#include <cstddef>
#include <type_traits>

namespace {

// Zoom codes of the writers.
constexpr int kZoomOne = 1;
constexpr int kZoomDouble = 2;
constexpr int kZoomHalf = 0;

// The pixel from the tint's running products (tint x alpha) and 1 - alpha over the background.
template <int Bits>
inline uint16_t Tint(uint32_t red, uint32_t green, uint32_t blue, uint32_t beta, uint16_t background) {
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

}  // namespace

template <class Format, int Zoom, bool Pattern>
void VLShadowPolygon::DrawVerticalLine(uint16_t level, int32_t x, int32_t y0, int32_t y1, int32_t alpha,
                                       int32_t step) {
    constexpr int kBits = Format::value;
    if (y1 <= y0) return;
    uint32_t a = static_cast<uint32_t>(alpha);
    uint32_t d = static_cast<uint32_t>(step);
    int32_t rows = 0;
    uint16_t* destination = nullptr;
    const uint16_t* source = nullptr;
    const int8_t* stencil = nullptr;
    size_t destinationStep = 0;
    size_t sourceStep = 0;
    size_t stencilStep = 0;
    if constexpr (Zoom == kZoomHalf) {
        // The lower right pixel of each raster 2 x 2 block, onto one screen pixel.
        rows = (y1 - y0 + 2) / 2;
        destination = mpDestinationPixels + static_cast<size_t>(y0 >> 1) * mulDestinationPitch + (x >> 1);
        source = mpSourcePixels + static_cast<size_t>(y0 + 1 + mulSourceYOffset) * mulSourcePitch +
                 (x + 1 + mulSourceXOffset);
        stencil = mpStencil.get() + static_cast<size_t>(y0 >> 1) * mulStencilWidth + (x >> 1);
        destinationStep = mulDestinationPitch;
        sourceStep = 2 * static_cast<size_t>(mulSourcePitch);
        stencilStep = mulStencilWidth;
        d *= 2;
    } else {
        size_t rowStep = 1;
        if constexpr (Pattern) {
            // Only the rows of the column's parity: a checkered tint.
            if (((y0 ^ x) & 1) != 0) {
                ++y0;
                a += d;
            }
            if (y1 <= y0) return;
            rows = (y1 - y0 + 2) / 2;
            rowStep = 2;
            d *= 2;
        } else {
            rows = y1 - y0 + 1;
        }
        if constexpr (Zoom == kZoomDouble) {
            destination = mpDestinationPixels + static_cast<size_t>(2 * y0) * mulDestinationPitch + 2 * x;
            destinationStep = 2 * rowStep * mulDestinationPitch;
        } else {
            destination = mpDestinationPixels + static_cast<size_t>(y0) * mulDestinationPitch + x;
            destinationStep = rowStep * mulDestinationPitch;
        }
        source = mpSourcePixels + static_cast<size_t>(y0 + mulSourceYOffset) * mulSourcePitch + (x + mulSourceXOffset);
        stencil = mpStencil.get() + static_cast<size_t>(y0) * mulStencilWidth + x;
        sourceStep = rowStep * mulSourcePitch;
        stencilStep = rowStep * mulStencilWidth;
    }

    const int8_t layer = static_cast<int8_t>(level & 0xFF);
    uint32_t red = musTintRed * a;
    uint32_t green = musTintGreen * a;
    uint32_t blue = musTintBlue * a;
    uint32_t beta = static_cast<uint32_t>(kAlphaFull) - a;
    const uint32_t redStep = musTintRed * d;
    const uint32_t greenStep = musTintGreen * d;
    const uint32_t blueStep = musTintBlue * d;
    const size_t pitch = mulDestinationPitch;
    for (int32_t k = 0; k < rows; ++k) {
        if (*stencil < layer) {
            const uint16_t pixel = Tint<kBits>(red, green, blue, beta, *source);
            destination[0] = pixel;
            if constexpr (Zoom == kZoomDouble) {
                destination[1] = pixel;
                destination[pitch] = pixel;
                destination[pitch + 1] = pixel;
            }
        }
        destination += destinationStep;
        source += sourceStep;
        stencil += stencilStep;
        red += redStep;
        green += greenStep;
        blue += blueStep;
        beta -= d;
    }
}

namespace {
using Bits15 = std::integral_constant<int, 15>;
using Bits16 = std::integral_constant<int, 16>;
}  // namespace

const VLShadowPolygon::Writer VLShadowPolygon::DrawVerticalLine16 =
    &VLShadowPolygon::DrawVerticalLine<Bits16, kZoomOne, false>;
const VLShadowPolygon::Writer VLShadowPolygon::DrawVerticalLinePattern16 =
    &VLShadowPolygon::DrawVerticalLine<Bits16, kZoomOne, true>;
const VLShadowPolygon::Writer VLShadowPolygon::DrawVerticalLine15 =
    &VLShadowPolygon::DrawVerticalLine<Bits15, kZoomOne, false>;
const VLShadowPolygon::Writer VLShadowPolygon::DrawVerticalLinePattern15 =
    &VLShadowPolygon::DrawVerticalLine<Bits15, kZoomOne, true>;
const VLShadowPolygon::Writer VLShadowPolygon::DrawVerticalLineDouble16 =
    &VLShadowPolygon::DrawVerticalLine<Bits16, kZoomDouble, false>;
const VLShadowPolygon::Writer VLShadowPolygon::DrawVerticalLineDoublePattern16 =
    &VLShadowPolygon::DrawVerticalLine<Bits16, kZoomDouble, true>;
const VLShadowPolygon::Writer VLShadowPolygon::DrawVerticalLineDouble15 =
    &VLShadowPolygon::DrawVerticalLine<Bits15, kZoomDouble, false>;
const VLShadowPolygon::Writer VLShadowPolygon::DrawVerticalLineDoublePattern15 =
    &VLShadowPolygon::DrawVerticalLine<Bits15, kZoomDouble, true>;
const VLShadowPolygon::Writer VLShadowPolygon::DrawVerticalLineHalf16 =
    &VLShadowPolygon::DrawVerticalLine<Bits16, kZoomHalf, false>;
const VLShadowPolygon::Writer VLShadowPolygon::DrawVerticalLineHalf15 =
    &VLShadowPolygon::DrawVerticalLine<Bits15, kZoomHalf, false>;
