/*
 * Checks packed 16-bit sprite frames and decodes them into a pixel target. The vector decoder does
 * no range checks on its codes, so the data must already satisfy VLIsValidVectorFrame for the same
 * size and entry table. The Asm functions all run the same plain decoder and differ only in the
 * colour rule they pass to it.
 */
#include "orrinvale/mapview/VLFrameDecoders.h"

namespace {

// The order the codes of a 64-bit word come in.
constexpr bool kLittleEndian = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;

}  // namespace

// Each row is a first and a last column followed by the pixels between them, both included; 0xFFFF
// twice is an empty row. With width 8, the pair 2, 5 needs four pixels, so the row takes six
// words. Words left after the last row are accepted.
bool VLIsValidPlainFrame(const uint16_t* data, uint32_t words, uint16_t width, uint16_t height) {
    uint32_t at = 0;
    for (uint32_t y = 0; y < height; ++y) {
        // at never exceeds words, because each advance is checked first, so this unsigned
        // subtraction cannot wrap.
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
    // One code stands for four pixels in a row: a 64 x 10 frame needs 16 x 10 = 160 codes.
    const uint64_t codes = uint64_t{width} / 4 * height;
    if (codes > words) return false;
    return std::all_of(data, data + codes, [entries](uint16_t code) { return code < entries; });
}

void VLDecodeVectorRows(const uint16_t* src, uint16_t width, uint16_t height, const VLFrameTarget& target,
                        const uint16_t* entries) {
    const uint32_t shownWidth = std::min(width, target.muWidth);
    const uint32_t shownHeight = std::min(height, target.muHeight);
    // A 32-pixel frame on a target 23 wide gives 5 whole codes and 3 pixels over: one pass of four
    // codes, one single code, then the partial copy.
    const uint32_t whole = shownWidth / 4, rest = shownWidth % 4;
    uint16_t* row = target.mpPixels;
    // Each entry's four pixels go as one 64-bit word; the codes are read four at a time, as one too
    // (a load a code fewer, which the processor's load ports feel).
    const auto copy = [entries](uint16_t* to, uint64_t code) {
        std::memcpy(to, entries + 4 * code, 4 * sizeof(uint16_t));
    };
    // Two entries side by side go out as one 16-byte store (half the stores, which bound the walk).
    const auto copyTwo = [entries](uint16_t* to, uint64_t first, uint64_t second) {
        uint16_t pixels[8];
        std::memcpy(pixels, entries + 4 * first, 4 * sizeof(uint16_t));
        std::memcpy(pixels + 4, entries + 4 * second, 4 * sizeof(uint16_t));
        std::memcpy(to, pixels, sizeof(pixels));
    };
    // The source moves by the frame's full row of codes even when the target cuts the row short;
    // the stride counts pixels, not bytes.
    for (uint32_t y = 0; y < shownHeight; ++y, row += target.mulStride, src += width / 4) {
        uint32_t i = 0;
        for (; i + 4 <= whole; i += 4) {
            uint64_t codes = 0;
            std::memcpy(&codes, src + i, sizeof(codes));
            // On a little-endian machine the first code lies in the low 16 bits, so shifting
            // upwards yields the codes from left to right; other machines read them one by one.
            if constexpr (kLittleEndian) {
                copyTwo(row + 4 * i, codes & 0xFFFF, (codes >> 16) & 0xFFFF);
                copyTwo(row + 4 * i + 8, (codes >> 32) & 0xFFFF, codes >> 48);
            } else {
                for (uint32_t k = 0; k < 4; ++k) copy(row + 4 * (i + k), src[i + k]);
            }
        }
        for (; i < whole; ++i) copy(row + 4 * i, src[i]);
        // The frame width is a multiple of 4, so a remainder arises only when the target is
        // narrower, and src[whole] still belongs to this row. Copying just the remainder keeps the
        // write inside the shown width.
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

// The skip is in bytes and the stride in 16-bit pixels, hence the halving: width 60 with skip 8
// gives a stride of 64. The target has the frame's own size, so nothing is clipped.
VLFrameTarget Whole(uint16_t* dst, uint32_t skip, uint16_t width, uint16_t height) {
    return VLFrameTarget{dst, width + skip / 2, width, height};
}

}  // namespace

void AsmUncompressFrame(const uint16_t* src, uint16_t* dst, uint32_t skip, uint16_t width, uint16_t height,
                        uint16_t key) {
    VLDecodePlain(src, width, height, Whole(dst, skip, width, height), key, vlcolor::Unchanged{});
}

void AsmUncompressFrameOstrelLaw(const uint16_t* src, uint16_t* dst, uint32_t skip, uint16_t width, uint16_t height,
                                 uint16_t key, uint16_t shadow) {
    // With shadow 0x0841, a 0x001F pixel becomes 0x0841 and a pixel that was 0x0841 becomes
    // 0x0842.
    VLDecodePlain(src, width, height, Whole(dst, skip, width, height), key, vlcolor::Law{shadow});
}

void AsmUncompressFrameWipeShadow(const uint16_t* src, uint16_t* dst, uint32_t skip, uint16_t width, uint16_t height,
                                  uint16_t key, uint16_t marker) {
    VLDecodePlain(src, width, height, Whole(dst, skip, width, height), key, vlcolor::WipeShadow{marker});
}

void AsmUncompressFrameIntoTheShadow(const uint16_t* src, uint16_t* dst, uint32_t skip, uint16_t width,
                                     uint16_t height, uint16_t key, uint16_t shadow, uint16_t fill) {
    // The key serves as both the frame's and the target's, so the rule leaves key pixels
    // unchanged.
    VLDecodePlain(src, width, height, Whole(dst, skip, width, height), key,
                  vlcolor::IntoTheShadow{shadow, key, key, fill});
}
