/*
 * Reads and writes uncompressed BMP pictures through the two header structs, which pass in stored
 * order before any pixels. Loading empties the picture, checks the headers against what is left in
 * the file, and only then allocates and fills the buffer. One-bit pictures go row by row, since
 * their stored rows are padded and bottom-up; the other depths move as one block with no fill. A
 * load that fails partway erases what it had read, while a failed save can leave the file partly
 * written.
 */
#include "zozorev/render/KXPictureBitmap.h"

#include "zozorev/core/KXFile.h"
#include "zozorev/render/KXPictureBMPFileHeader.h"
#include "zozorev/render/KXPictureBMPInfoHeader.h"

namespace {

constexpr uint32_t kPaletteBytes = 8;  // the two entries of a one-bit picture

KXPicturePixel FormatOfDepth(uint16_t depth) {
    switch (depth) {
    case 1: return KXPicturePixelMono;
    case 8: return KXPicturePixelIndexed;
    case 24: return KXPicturePixelRGB24;
    case 32: return KXPicturePixel32;
    default: return KXPicturePixelNone;
    }
}

// The zero bytes that fill a stored one-bit row to a multiple of four bytes.
uint32_t RowFill(uint32_t pitch) { return (4 - pitch % 4) % 4; }

}  // namespace

const KXPictureInfo& KXPictureBitmap::GetInfoFromFile(const std::string& name) {
    mInfo = KXPictureInfo();
    KXFile file;
    KXPictureBMPFileHeader fileHeader;
    KXPictureBMPInfoHeader infoHeader;
    if (file.Open(name, KXFile::ModeRead) == 0 && fileHeader.Serialize(file) && infoHeader.Serialize(file)) {
        const uint16_t width = static_cast<uint16_t>(infoHeader.mlWidth);
        const uint16_t height = static_cast<uint16_t>(infoHeader.mlHeight);
        // Computed in 64 bits and without row rounding or fill: 10 by 10 pixels at one bit give
        // 100 / 8 = 12 bytes.
        mInfo = KXPictureInfo{width, height, infoHeader.muBitsPerPixel,
                              static_cast<uint32_t>(uint64_t{width} * height * infoHeader.muBitsPerPixel / 8)};
    }
    return mInfo;
}

bool KXPictureBitmap::LoadFromStream(KXFile& file) {
    Erase();
    KXPictureBMPFileHeader fileHeader;
    KXPictureBMPInfoHeader infoHeader;
    if (!fileHeader.Serialize(file) || !infoHeader.Serialize(file)) return false;
    if (fileHeader.muType != KXPictureBMPFileHeader::kType || infoHeader.mulCompression != 0) return false;
    const KXPicturePixel format = FormatOfDepth(infoHeader.muBitsPerPixel);
    if (format == KXPicturePixelNone) return false;

    // Only the low 16 bits of the sizes count.
    const uint16_t width = static_cast<uint16_t>(infoHeader.mlWidth);
    const uint16_t height = static_cast<uint16_t>(infoHeader.mlHeight);
    const uint32_t pitch = RowBytes(format, width);
    if (format != KXPicturePixelMono) {
        // Tested before Allocate, so a header that promises more bytes than the file still holds
        // costs no memory.
        const uint64_t size = uint64_t{pitch} * height;
        if (size == 0 || size > BytesLeft(file) || !Allocate(format, width, height)) return false;
        if (file.Serialize(GetDataPointer(), static_cast<int32_t>(size)) != 0) {
            Erase();
            return false;
        }
        return true;
    }

    // A pitch of 5 gets 3 fill bytes, so ten rows take 8 + 8 * 10 = 88 bytes with the palette.
    const uint32_t fill = RowFill(pitch);
    const uint64_t stored = kPaletteBytes + uint64_t{pitch + fill} * height;
    if (pitch == 0 || height == 0 || stored > BytesLeft(file) || !Allocate(format, width, height)) return false;
    if (file.Skip(kPaletteBytes, KXFile::FromCurrent) != 0) {
        Erase();
        return false;
    }
    // Bits past the width in a row's last byte read as 0.
    const uint8_t lastByteMask = width % 8 == 0 ? 0xFF : static_cast<uint8_t>(0xFF << (8 - width % 8));
    // The first stored row is the picture's bottom one, so the buffer fills from its last row up;
    // testing before the decrement ends the unsigned count at 0.
    for (uint32_t row = height; row-- > 0;) {
        uint8_t* bytes = GetDataPointer() + row * pitch;
        if (file.Serialize(bytes, static_cast<int32_t>(pitch)) != 0 ||
            (fill != 0 && file.Skip(static_cast<int32_t>(fill), KXFile::FromCurrent) != 0)) {
            Erase();
            return false;
        }
        // At width 10 the mask is 0xFF << 6, cut to 0xC0, which keeps the two leftmost pixels.
        bytes[pitch - 1] &= lastByteMask;
    }
    return true;
}

bool KXPictureBitmap::SaveToStream(KXFile& file) {
    const uint32_t bits = BitsPerPixel(mePixelFormat);
    if (bits == 0 || bits == 16 || !IsValid()) return false;
    const bool mono = mePixelFormat == KXPicturePixelMono;
    const uint32_t fill = mono ? RowFill(GetPitch()) : 0;
    const uint32_t pixelBytes = (GetPitch() + fill) * GetHeight();

    KXPictureBMPFileHeader fileHeader;
    // Pixels start at 14 + 40 = 54, or at 62 when the 8 palette bytes come between.
    fileHeader.mulPixelOffset =
        KXPictureBMPFileHeader::kByteSize + KXPictureBMPInfoHeader::kByteSize + (mono ? kPaletteBytes : 0);
    fileHeader.mulFileSize = fileHeader.mulPixelOffset + pixelBytes;
    KXPictureBMPInfoHeader infoHeader;
    infoHeader.mlWidth = GetWidth();
    infoHeader.mlHeight = GetHeight();
    infoHeader.muBitsPerPixel = static_cast<uint16_t>(bits);
    if (!fileHeader.Serialize(file) || !infoHeader.Serialize(file)) return false;

    if (!mono) return file.Serialize(GetDataPointer(), static_cast<int32_t>(GetSize())) == 0;

    // Four bytes an entry: a 0 bit shows white, a 1 bit black.
    static const uint8_t palette[kPaletteBytes] = {255, 255, 255, 0, 0, 0, 0, 0};
    static const uint8_t zeros[4] = {};
    if (file.Serialize(palette, kPaletteBytes) != 0) return false;
    for (uint32_t row = GetHeight(); row-- > 0;) {
        if (file.Serialize(GetDataPointer() + row * GetPitch(), static_cast<int32_t>(GetPitch())) != 0 ||
            file.Serialize(zeros, static_cast<int32_t>(fill)) != 0)
            return false;
    }
    return true;
}
