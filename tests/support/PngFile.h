// Reads back the PNG files the project writes (tools/png/PngWriter.h): 8-bit RGB or palette
// pictures, not interlaced. Every chunk's CRC is checked, the IDAT chunks are inflated with zlib
// and the rows unfiltered, so a file that reads is a valid PNG of its kind.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zrtest {

struct PngPicture {
    uint32_t mulWidth = 0, mulHeight = 0;
    // 2 (RGB) or 3 (palette).
    uint8_t mucColourType = 0;
    // Red, green and blue of each pixel, top row first.
    std::vector<uint8_t> mvecRGB;
};

// False, with the reason in `error`, for anything but a whole, valid PNG file of those kinds.
bool ReadPng(const std::vector<uint8_t>& bytes, PngPicture& picture, std::string& error);
bool ReadPngFile(const std::string& path, PngPicture& picture, std::string& error);

}  // namespace zrtest
