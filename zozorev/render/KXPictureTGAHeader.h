#pragma once

#include <cstdint>

#include "zozorev/core/KXFile.h"

// The 18-byte header of a TGA file, 16-bit fields little-endian.
struct KXPictureTGAHeader {
    uint8_t muIdentificationLength = 0;
    uint8_t muColorMapType = 0;
    uint8_t muImageType = 0;  // 2 true colour, 3 grey, both uncompressed
    uint16_t muColorMapFirst = 0;
    uint16_t muColorMapLength = 0;
    uint8_t muColorMapEntrySize = 0;
    uint16_t muXOrigin = 0;
    uint16_t muYOrigin = 0;
    uint16_t muWidth = 0;
    uint16_t muHeight = 0;
    uint8_t muPixelDepth = 0;
    uint8_t muDescriptor = 0;  // attribute bits, and 0x20 for rows stored top first

    bool Serialize(KXFile& file) {
        return file.Serialize(&muIdentificationLength, 1) == 0 && file.Serialize(&muColorMapType, 1) == 0 &&
               file.Serialize(&muImageType, 1) == 0 && file.Serialize(&muColorMapFirst, 2) == 0 &&
               file.Serialize(&muColorMapLength, 2) == 0 && file.Serialize(&muColorMapEntrySize, 1) == 0 &&
               file.Serialize(&muXOrigin, 2) == 0 && file.Serialize(&muYOrigin, 2) == 0 &&
               file.Serialize(&muWidth, 2) == 0 && file.Serialize(&muHeight, 2) == 0 &&
               file.Serialize(&muPixelDepth, 1) == 0 && file.Serialize(&muDescriptor, 1) == 0;
    }
};
