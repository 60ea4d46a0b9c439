#pragma once

#include <cstdint>

#include "zozorev/core/KXFile.h"

// The 12-byte header of the engine's own 16-bit picture format, little-endian.
struct KXPictureSixteenHeader {
    uint16_t muWidth = 0;
    uint16_t muHeight = 0;
    uint32_t mulCompression = 0;  // 0 none, 1 zlib, 2 bzip2
    uint32_t mulPayloadSize = 0;  // bytes that follow the header

    // In the file's direction; false when a transfer fails.
    bool Serialize(KXFile& file) {
        return file.Serialize(&muWidth, 2) == 0 && file.Serialize(&muHeight, 2) == 0 &&
               file.Serialize(&mulCompression, 4) == 0 && file.Serialize(&mulPayloadSize, 4) == 0;
    }
};
