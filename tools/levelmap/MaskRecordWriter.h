// The writer of the level map's mask record (read by VLMask::InitializeFromProtoStream), and the
// encoder of a mask's bitmap: a 1-bit picture turned into rows of runs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/levelmap/LevelRecordWriter.h"

class DataWriter;

namespace levelrecords {

// A picture of foreground pixels: width x height values, row by row from the top, non-zero for
// foreground.
struct MaskPicture {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> pixels;
};

// The bitmap of a mask over the picture: per row, a length byte and the row's bytes (eight pixels
// each, the leftmost in the most significant bit) as runs: a control byte with the count in its
// low 7 bits, then, with bit 0x80, one byte to repeat, otherwise the count's literal bytes. False
// (with `error` set) when the pixels do not fill the picture, a row's runs do not fit in 255 bytes
// or the bitmap in 65535.
bool EncodeMaskBitmap(const MaskPicture& picture, std::vector<uint8_t>& bitmap, std::string& error);

// A mask: its kind bits (0x1 character line, 0x2 projectile line, 0x4 box, 0x10 obstacles), the
// lines along the foot of the foreground (vertices from left to right), the box, the bitmap and,
// for an obstacle mask, the indices of its sight obstacles among those of layer 0.
struct Mask {
    uint8_t type = 0;
    std::vector<Vertex> characterLine;
    std::vector<Vertex> projectileLine;
    int16_t left = 0;
    int16_t top = 0;
    int16_t width = 0;
    int16_t height = 0;
    std::vector<uint8_t> bitmap;
    std::vector<uint16_t> obstacles;
};
// Refuses a line or obstacles that the kind does not announce (the reader would not read them),
// and counts beyond 65535.
bool PutMask(DataWriter& out, const Mask& mask);

}  // namespace levelrecords
