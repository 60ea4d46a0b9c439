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

// The command line of the slidemake tool, which writes slide shows and start pictures:
// slidemake <output> <width> <height> (<top>[:<bottom>] | compose:<file>)...
// One slide per argument: colours as RRGGBB in hexadecimal, the slide shading from its top colour
// to its bottom one, or the picture that the composition file draws (tools/picture/
// PictureComposer.h), of the slides' size. Answers 0, 1 when the file cannot be written or a
// composition fails or has another size, 2 for a wrong command line.
int SlideShowWriterMain(int argc, char** argv);
