#pragma once

#include <cstdint>

// What a picture file's header tells without reading its pixels.
struct KXPictureInfo {
    uint16_t muWidth = 0;
    uint16_t muHeight = 0;
    uint16_t muBitsPerPixel = 0;
    uint32_t mulSize = 0;  // width x height x bits per pixel / 8
};
