/*
 * Moves uncompressed TGA pictures between a KXFile and the pixel buffer, with the same header and
 * row routines for loading and saving because Serialize works in the file's direction. Loading
 * checks the header, the depth and the bytes left before it allocates, so a refused stream leaves
 * the picture empty. Saving derives the header from the pixel format. 5-5-5 pixels take the file's
 * byte order only for the length of a transfer.
 */
#include "zozorev/render/KXPictureTarga.h"

#include "zozorev/core/KXFile.h"
#include "zozorev/render/KXPictureTGAHeader.h"

namespace {

constexpr uint8_t kTrueColour = 2;
constexpr uint8_t kGrey = 3;
constexpr uint8_t kBottomLeft = 0x01;  // one attribute bit, rows from the bottom
constexpr uint8_t kTopLeft = 0x20;

KXPicturePixel TargaFormatOfDepth(uint8_t depth) {
    switch (depth) {
    case 8: return KXPicturePixelIndexed;
    case 16: return KXPicturePixelRGB555;
    case 24: return KXPicturePixelRGB24;
    case 32: return KXPicturePixel32;
    default: return KXPicturePixelNone;
    }
}

// 16-bit and 24-bit rows are stored bottom row first, 8-bit and 32-bit rows top row first,
// whatever the descriptor says.
bool IsStoredBottomUp(KXPicturePixel format) { return format == KXPicturePixelRGB555 || format == KXPicturePixelRGB24; }

}  // namespace

const KXPictureInfo& KXPictureTarga::GetInfoFromFile(const std::string& name) {
    mInfo = KXPictureInfo();
    KXFile file;
    KXPictureTGAHeader header;
    // A failed open or a short header leaves the default info. The size multiplies before it
    // divides, so 640 x 480 at 24 bits gives 7372800 / 8 = 921600 bytes.
    if (file.Open(name, KXFile::ModeRead) == 0 && header.Serialize(file))
        mInfo = KXPictureInfo{header.muWidth, header.muHeight, header.muPixelDepth,
                              uint32_t{header.muWidth} * header.muHeight * header.muPixelDepth / 8};
    return mInfo;
}

bool KXPictureTarga::TransferRows(KXFile& file, bool bBottomUp) {
    if (!bBottomUp) return file.Serialize(GetDataPointer(), static_cast<int32_t>(GetSize())) == 0;
    // The decrement sits in the test, so three rows are visited as 2, 1, 0 and the unsigned
    // counter is never used below row 0.
    for (uint32_t row = GetHeight(); row-- > 0;)
        if (file.Serialize(GetDataPointer() + row * GetPitch(), static_cast<int32_t>(GetPitch())) != 0) return false;
    return true;
}

bool KXPictureTarga::LoadFromStream(KXFile& file) {
    KXPictureTGAHeader header;
    const bool headerRead = header.Serialize(file);
    Erase();
    if (!headerRead || header.muColorMapType != 0 || (header.muImageType != kTrueColour && header.muImageType != kGrey))
        return false;
    if (header.muIdentificationLength != 0 && file.Skip(header.muIdentificationLength, KXFile::FromCurrent) != 0)
        return false;
    const KXPicturePixel format = TargaFormatOfDepth(header.muPixelDepth);
    if (format == KXPicturePixelNone) return false;
    // Computed in 64 bits so that large dimensions cannot wrap around and pass the check against
    // the bytes left. A size of zero is refused too.
    const uint64_t size = uint64_t{RowBytes(format, header.muWidth)} * header.muHeight;
    if (size == 0 || size > BytesLeft(file)) return false;
    if (!Allocate(format, header.muWidth, header.muHeight)) return false;

    if (!TransferRows(file, IsStoredBottomUp(format))) {
        // A short read may have filled some rows already; they are dropped rather than left as
        // half a picture.
        Erase();
        return false;
    }
    if (format == KXPicturePixelRGB555) SwapPixelsLittleEndian();
    return true;
}

bool KXPictureTarga::SaveToStream(KXFile& file) {
    if (mePixelFormat == KXPicturePixelRGB565) SetPixelFormat(KXPicturePixelRGB555);
    KXPictureTGAHeader header;
    header.muImageType = kTrueColour;
    header.muDescriptor = kBottomLeft;
    switch (mePixelFormat) {
    case KXPicturePixelRGB555: header.muPixelDepth = 16; break;
    case KXPicturePixelRGB24: header.muPixelDepth = 24; break;
    case KXPicturePixelIndexed:
        header.muPixelDepth = 8;
        header.muImageType = kGrey;
        header.muDescriptor = kTopLeft;
        break;
    case KXPicturePixel32:
        header.muPixelDepth = 32;
        header.muDescriptor = kTopLeft | 8;  // eight attribute bits
        break;
    default: return false;
    }
    if (!IsValid()) return false;
    header.muWidth = GetWidth();
    header.muHeight = GetHeight();

    // The swap works on the picture's own pixels, so it is repeated after the write, even a failed
    // one; otherwise the picture would keep the file's byte order.
    if (mePixelFormat == KXPicturePixelRGB555) SwapPixelsLittleEndian();
    const bool written = header.Serialize(file) && TransferRows(file, IsStoredBottomUp(mePixelFormat));
    if (mePixelFormat == KXPicturePixelRGB555) SwapPixelsLittleEndian();
    return written;
}
