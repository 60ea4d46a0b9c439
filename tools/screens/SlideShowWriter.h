// Writes slide show files and the start picture: pictures in the engine's own 16-bit format, back
// to back with nothing before, between or after them, each written by the picture's own
// serializer. A start picture is a show of one slide.
#pragma once

#include <cstdint>

#include "tools/DataWriter.h"
#include "zozorev/render/KXPictureSixteen.h"

class SlideShowWriter : public DataWriter {
public:
    // `file` is open for writing.
    explicit SlideShowWriter(KXFile& file) : DataWriter(file) {}

    // Appends the picture, converted to 5-6-5 (it stays so).
    bool Add(KXPictureSixteen& picture);

    // A synthesised slide: rows shading from the 5-6-5 colour `top` to `bottom`.
    static KXPictureSixteen Gradient(uint16_t width, uint16_t height, uint16_t top, uint16_t bottom);
};
