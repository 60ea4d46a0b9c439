/*
 * Stores 5-6-5 pictures as a header followed by the pixels in little-endian order, plain or packed
 * with zlib or bzip2. Loading checks the header's sizes against each other and the file before it
 * allocates, then unpacks into the picture's buffer and swaps to native order. Saving converts to
 * 5-6-5, swaps, packs, writes and swaps back, and falls back to plain pixels when packing fails.
 */
#include "zozorev/render/KXPictureSixteen.h"

#include <bzlib.h>
#include <zlib.h>

#include <new>
#include <vector>

#include "zozorev/core/KXFile.h"
#include "zozorev/render/KXPictureSixteenHeader.h"

namespace {

// The length goes in as the buffer's capacity and comes out as the bytes produced; fewer than size
// counts as failure, so no pixel is left unset.
bool Decode(uint32_t compression, const std::vector<uint8_t>& payload, uint8_t* pixels, uint32_t size) {
    if (compression == KXPictureSixteen::kCompressionZlib) {
        uLongf length = size;
        return uncompress(pixels, &length, payload.data(), static_cast<uLong>(payload.size())) == Z_OK &&
               length == size;
    }
    unsigned int length = size;
    return BZ2_bzBuffToBuffDecompress(reinterpret_cast<char*>(pixels), &length,
                                      reinterpret_cast<char*>(const_cast<uint8_t*>(payload.data())),
                                      static_cast<unsigned int>(payload.size()), 0, 0) == BZ_OK &&
           length == size;
}

// The compressed pixels, or false when the compressor cannot make them.
bool Encode(uint32_t compression, const uint8_t* pixels, uint32_t size, std::vector<uint8_t>& payload) {
    // The buffer starts at the library's worst case and is then cut to the real length; for bzip2,
    // 1000 bytes start as 1000 + 10 + 600 = 1610.
    try {
        if (compression == KXPictureSixteen::kCompressionZlib) {
            uLongf length = compressBound(size);
            payload.resize(length);
            if (compress(payload.data(), &length, pixels, size) != Z_OK) return false;
            payload.resize(length);
            return true;
        }
        // bzip2's documented bound: one percent more, plus 600 bytes.
        unsigned int length = size + size / 100 + 600;
        payload.resize(length);
        if (BZ2_bzBuffToBuffCompress(reinterpret_cast<char*>(payload.data()), &length,
                                     reinterpret_cast<char*>(const_cast<uint8_t*>(pixels)), size, 9, 0, 0) != BZ_OK)
            return false;
        payload.resize(length);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

}  // namespace

const KXPictureInfo& KXPictureSixteen::GetInfoFromFile(const std::string& name) {
    mInfo = KXPictureInfo();
    KXFile file;
    KXPictureSixteenHeader header;
    if (file.Open(name, KXFile::ModeRead) == 0 && header.Serialize(file))
        mInfo = KXPictureInfo{header.muWidth, header.muHeight, 16, uint32_t{header.muWidth} * header.muHeight * 2};
    return mInfo;
}

bool KXPictureSixteen::LoadFromStream(KXFile& file) {
    KXPictureSixteenHeader header;
    const bool headerRead = header.Serialize(file);
    Erase();
    // Set before the checks, so a picture refused by them is empty but already 5-6-5.
    mePixelFormat = KXPicturePixelRGB565;
    if (!headerRead || header.mulCompression > kCompressionBzip2) return false;

    const uint64_t size = uint64_t{header.muWidth} * header.muHeight * 2;
    const uint32_t payloadSize = header.mulPayloadSize;
    if (size == 0 || size > kMaxByteSize || payloadSize > BytesLeft(file)) return false;
    // Plain pixels must fill the picture exactly: 100 by 50 needs 10000 bytes.
    if (header.mulCompression == kCompressionNone && payloadSize != size) return false;
    if (!Allocate(KXPicturePixelRGB565, header.muWidth, header.muHeight)) return false;
    mulPayloadSize = payloadSize;

    bool loaded = false;
    if (header.mulCompression == kCompressionNone) {
        loaded = file.Serialize(GetDataPointer(), static_cast<int32_t>(size)) == 0;
    } else {
        std::vector<uint8_t> payload;
        try {
            payload.resize(payloadSize);
        } catch (const std::bad_alloc&) {
        }
        // After a failed resize the vector is still empty, so the size test fails before anything
        // is read.
        loaded = payload.size() == payloadSize &&
                 file.Serialize(payload.data(), static_cast<int32_t>(payloadSize)) == 0 &&
                 Decode(header.mulCompression, payload, GetDataPointer(), static_cast<uint32_t>(size));
    }
    if (!loaded) {
        Erase();
        return false;
    }
    SwapPixelsLittleEndian();
    return true;
}

bool KXPictureSixteen::SaveToStream(KXFile& file) {
    // SetPixelFormat returns false for the format a picture already has, so it is called only for
    // another.
    if (mePixelFormat != KXPicturePixelRGB565 && !SetPixelFormat(KXPicturePixelRGB565)) return false;
    if (!IsValid() || mulCompression > kCompressionBzip2) return false;

    // Swaps the picture's own buffer; every path from here must reach the second swap, or a
    // big-endian host keeps reversed pixels.
    SwapPixelsLittleEndian();
    std::vector<uint8_t> packed;
    KXPictureSixteenHeader header{GetWidth(), GetHeight(), mulCompression, GetSize()};
    const uint8_t* payload = GetDataPointer();
    if (header.mulCompression != kCompressionNone) {
        if (Encode(header.mulCompression, GetDataPointer(), GetSize(), packed)) {
            payload = packed.data();
            header.mulPayloadSize = static_cast<uint32_t>(packed.size());
        } else {
            // The header still holds the plain size and payload still points at the picture, so
            // only the method changes.
            header.mulCompression = kCompressionNone;
        }
    }
    const bool written =
        header.Serialize(file) && file.Serialize(payload, static_cast<int32_t>(header.mulPayloadSize)) == 0;
    SwapPixelsLittleEndian();
    mulPayloadSize = header.mulPayloadSize;
    return written;
}
