/*
 * Makes slide shows from the command line: each argument becomes a 16-bit picture, either a
 * vertical gradient between two colours or a composition, and the pictures are appended to one
 * file in the order given. All slides are built in memory before the output is opened, so a wrong
 * colour or a failed composition does not touch an existing file. The show has no header or count,
 * so the order of the Add calls is the order of the slides.
 */
#include "tools/screens/SlideShowWriter.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "tools/ManifestText.h"

namespace {

// One 5-6-5 field of the colour, from `shift` and `bits` wide, moved `step` of `steps` toward the
// same field of `to`.
uint16_t Blend(uint16_t from, uint16_t to, uint32_t shift, uint32_t bits, uint32_t step, uint32_t steps) {
    const int32_t mask = (1 << bits) - 1;
    const int32_t a = (from >> shift) & mask, b = (to >> shift) & mask;
    // Signed, since a field may fall as well as rise, and multiplied before dividing so that small
    // steps are not lost. From 0 to 31, step 1 of 3 gives 31 / 3 = 10; from 31 to 0 it gives 31 -
    // 10 = 21. The last step lands exactly on the target.
    const int32_t value = steps == 0 ? a : a + (b - a) * static_cast<int32_t>(step) / static_cast<int32_t>(steps);
    return static_cast<uint16_t>(value << shift);
}

}  // namespace

bool SlideShowWriter::Add(KXPictureSixteen& picture) {
    return IsFine() && (picture.SaveToStream(File()) || Fail("Unable to write a slide"));
}

KXPictureSixteen SlideShowWriter::Gradient(uint16_t width, uint16_t height, uint16_t top, uint16_t bottom) {
    KXPictureSixteen slide;
    // Cloning a blank picture gives the slide its size and its pixel buffer; the loop below then
    // sets every pixel.
    slide.Clone(KXPicture(width, height, KXPicturePixelRGB565));
    uint16_t* pixels = slide.GetPixels16();
    if (pixels == nullptr) return slide;
    for (uint32_t y = 0; y < height; ++y) {
        // One less than the height, so that the last row has the bottom colour: 3 rows are steps
        // 0, 1 and 2 of 2. A single row has 0 steps, and Blend then keeps the top colour instead
        // of dividing by zero.
        const uint32_t steps = height > 1 ? height - 1u : 0u;
        const uint16_t colour =
            Blend(top, bottom, 11, 5, y, steps) | Blend(top, bottom, 5, 6, y, steps) | Blend(top, bottom, 0, 5, y, steps);
        for (uint32_t x = 0; x < width; ++x) pixels[y * width + x] = colour;
    }
    return slide;
}

namespace {

// "RRGGBB" packed into 5-6-5; false for anything else.
bool ParseColour(const std::string& text, uint16_t& colour) {
    // Six hexadecimal digits and nothing else: strtoul alone would take a sign, blanks or "0x".
    if (text.size() != 6 || !std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isxdigit(c); }))
        return false;
    const unsigned long rgb = std::strtoul(text.c_str(), nullptr, 16);
    // Keeps the top 5, 6 and 5 bits of red, green and blue: FF8040 gives F800 + 0400 + 0008 =
    // FC08.
    colour = static_cast<uint16_t>(((rgb >> 8) & 0xF800) | ((rgb >> 5) & 0x07E0) | ((rgb >> 3) & 0x001F));
    return true;
}

}  // namespace

int SlideShowWriterMain(int argc, char** argv) {
    const char* const usage =
        "usage: slidemake <output> <width> <height> (<top>[:<bottom>] | compose:<file>)... (colours as RRGGBB)\n";
    if (argc < 5) {
        std::cerr << usage;
        return 2;
    }
    const unsigned long width = std::strtoul(argv[2], nullptr, 10), height = std::strtoul(argv[3], nullptr, 10);
    // A word that is not a number reads as 0 and is refused here. The upper limit also lets the
    // casts to 16 bits below keep the value.
    if (width == 0 || height == 0 || width > 4096 || height > 4096) {
        std::cerr << usage;
        return 2;
    }
    std::vector<KXPictureSixteen> slides;
    for (int i = 4; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument.compare(0, 8, "compose:") == 0) {
            std::unique_ptr<KXPicture> picture;
            try {
                picture = LoadManifestPicture(argument, "");
            } catch (const ManifestError& failure) {
                std::cerr << "slidemake: " << failure.mstrReason << "\n";
                return 1;
            }
            // Compositions are not scaled; one of another size ends the run, so all slides of a
            // show have the size given.
            if (picture->GetWidth() != width || picture->GetHeight() != height) {
                std::cerr << "slidemake: " << argument.substr(8) << " is not " << width << " x " << height << "\n";
                return 1;
            }
            slides.emplace_back();
            slides.back().Clone(*picture);
            continue;
        }
        // Without a colon the one colour serves as top and bottom, which makes a plain slide.
        const size_t colon = argument.find(':');
        uint16_t top = 0, bottom = 0;
        if (!ParseColour(argument.substr(0, colon), top) ||
            !ParseColour(colon == std::string::npos ? argument : argument.substr(colon + 1), bottom)) {
            std::cerr << usage;
            return 2;
        }
        slides.push_back(
            SlideShowWriter::Gradient(static_cast<uint16_t>(width), static_cast<uint16_t>(height), top, bottom));
    }
    KXFile file;
    if (file.Open(argv[1], KXFile::ModeWrite) != KXFile::NoError) {
        std::cerr << "slidemake: unable to create " << argv[1] << "\n";
        return 1;
    }
    SlideShowWriter writer(file);
    // The results need no check here: after a failure Add writes nothing more, and Finish below
    // reports it.
    for (KXPictureSixteen& slide : slides) writer.Add(slide);
    if (!writer.Finish()) {
        std::cerr << "slidemake: " << writer.GetError() << "\n";
        return 1;
    }
    return 0;
}
