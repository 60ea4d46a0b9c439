#include "orrinvale/mapview/VLFrameDecoders.h"

bool VLIsValidPlainFrame(const uint16_t* data, uint32_t words, uint16_t width, uint16_t height) {
    uint32_t at = 0;
    for (uint32_t y = 0; y < height; ++y) {
        if (words - at < 2) return false;
        const uint32_t first = data[at], last = data[at + 1];
        at += 2;
        if (last == 0xFFFF) {
            if (first != 0xFFFF) return false;
            continue;
        }
        if (first > last || last >= width) return false;
        const uint32_t count = last - first + 1;
        if (words - at < count) return false;
        at += count;
    }
    return true;
}

bool VLIsValidVectorFrame(const uint16_t* data, uint32_t words, uint16_t width, uint16_t height, uint16_t entries) {
    if (width % 4 != 0) return false;
    const uint64_t codes = uint64_t{width} / 4 * height;
    if (codes > words) return false;
    return std::all_of(data, data + codes, [entries](uint16_t code) { return code < entries; });
}

void VLDecodeVectorRows(const uint16_t* src, uint16_t width, uint16_t height, const VLFrameTarget& target,
                        const uint16_t* entries) {
    const uint32_t shownWidth = std::min(width, target.muWidth);
    const uint32_t shownHeight = std::min(height, target.muHeight);
    const uint32_t whole = shownWidth / 4, rest = shownWidth % 4;
    uint16_t* row = target.mpPixels;
    for (uint32_t y = 0; y < shownHeight; ++y, row += target.mulStride, src += width / 4) {
        for (uint32_t i = 0; i < whole; ++i) std::memcpy(row + 4 * i, entries + 4 * src[i], 4 * sizeof(uint16_t));
        if (rest != 0) std::memcpy(row + 4 * whole, entries + 4 * src[whole], rest * sizeof(uint16_t));
    }
}

void VLFillFrame(uint16_t width, uint16_t height, const VLFrameTarget& target, uint16_t color) {
    const uint32_t shownWidth = std::min(width, target.muWidth);
    const uint32_t shownHeight = std::min(height, target.muHeight);
    uint16_t* row = target.mpPixels;
    for (uint32_t y = 0; y < shownHeight; ++y, row += target.mulStride) std::fill_n(row, shownWidth, color);
}

namespace {

VLFrameTarget Whole(uint16_t* dst, uint32_t skip, uint16_t width, uint16_t height) {
    return VLFrameTarget{dst, width + skip / 2, width, height};
}

}  // namespace

void AsmUncompressFrame(const uint16_t* src, uint16_t* dst, uint32_t skip, uint16_t width, uint16_t height,
                        uint16_t key) {
    VLDecodePlainRows(src, width, height, Whole(dst, skip, width, height), key, vlcolor::Unchanged{});
}

void AsmUncompressFrameOstrelLaw(const uint16_t* src, uint16_t* dst, uint32_t skip, uint16_t width, uint16_t height,
                                 uint16_t key, uint16_t shadow) {
    VLDecodePlainRows(src, width, height, Whole(dst, skip, width, height), key, vlcolor::Law{shadow});
}

void AsmUncompressFrameWipeShadow(const uint16_t* src, uint16_t* dst, uint32_t skip, uint16_t width, uint16_t height,
                                  uint16_t key, uint16_t marker) {
    VLDecodePlainRows(src, width, height, Whole(dst, skip, width, height), key, vlcolor::WipeShadow{marker});
}

void AsmUncompressFrameIntoTheShadow(const uint16_t* src, uint16_t* dst, uint32_t skip, uint16_t width,
                                     uint16_t height, uint16_t key, uint16_t shadow, uint16_t fill) {
    VLDecodePlainRows(src, width, height, Whole(dst, skip, width, height), key,
                      vlcolor::IntoTheShadow{shadow, key, key, fill});
}
