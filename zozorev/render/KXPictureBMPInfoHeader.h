/*
 * Carries the header that follows the file header, reading or writing as the file does; a saver
 * sets size and depth and lets the defaults stand for the rest, while a loader overwrites them
 * all.
 */
#pragma once

#include <cstdint>

#include "zozorev/core/KXFile.h"

// The 40-byte information header of a BMP file, little-endian.
struct KXPictureBMPInfoHeader {
    static constexpr uint32_t kByteSize = 40;

    uint32_t mulSize = kByteSize;
    int32_t mlWidth = 0;
    int32_t mlHeight = 0;
    uint16_t muPlanes = 1;
    uint16_t muBitsPerPixel = 0;
    uint32_t mulCompression = 0;
    uint32_t mulImageSize = 0;
    int32_t mlXPixelsPerMetre = 2834;
    int32_t mlYPixelsPerMetre = 2834;
    uint32_t mulColorsUsed = 0;
    uint32_t mulColorsImportant = 0;

    // The order of the calls is the stored layout, and the first failure ends the chain, leaving
    // later fields as they were.
    bool Serialize(KXFile& file) {
        return file.Serialize(&mulSize, 4) == 0 && file.Serialize(&mlWidth, 4) == 0 &&
               file.Serialize(&mlHeight, 4) == 0 && file.Serialize(&muPlanes, 2) == 0 &&
               file.Serialize(&muBitsPerPixel, 2) == 0 && file.Serialize(&mulCompression, 4) == 0 &&
               file.Serialize(&mulImageSize, 4) == 0 && file.Serialize(&mlXPixelsPerMetre, 4) == 0 &&
               file.Serialize(&mlYPixelsPerMetre, 4) == 0 && file.Serialize(&mulColorsUsed, 4) == 0 &&
               file.Serialize(&mulColorsImportant, 4) == 0;
    }
};
