/*
 * Carries a BMP file's first header both ways through one method, field by field, because moving
 * the struct whole would include the padding after muType and make 16 bytes instead of 14.
 */
#pragma once

#include <cstdint>

#include "zozorev/core/KXFile.h"

// The 14-byte file header of a BMP file, little-endian.
struct KXPictureBMPFileHeader {
    static constexpr uint16_t kType = 0x4D42;  // "BM"
    static constexpr uint32_t kByteSize = 14;

    uint16_t muType = kType;
    uint32_t mulFileSize = 0;
    uint16_t muReserved1 = 0;
    uint16_t muReserved2 = 0;
    uint32_t mulPixelOffset = 0;

    bool Serialize(KXFile& file) {
        return file.Serialize(&muType, 2) == 0 && file.Serialize(&mulFileSize, 4) == 0 &&
               file.Serialize(&muReserved1, 2) == 0 && file.Serialize(&muReserved2, 2) == 0 &&
               file.Serialize(&mulPixelOffset, 4) == 0;
    }
};
