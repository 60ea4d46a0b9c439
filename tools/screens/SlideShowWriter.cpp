#include "tools/screens/SlideShowWriter.h"

namespace {

// One 5-6-5 field of the colour, from `shift` and `bits` wide, moved `step` of `steps` toward the
// same field of `to`.
uint16_t Blend(uint16_t from, uint16_t to, uint32_t shift, uint32_t bits, uint32_t step, uint32_t steps) {
    const int32_t mask = (1 << bits) - 1;
    const int32_t a = (from >> shift) & mask, b = (to >> shift) & mask;
    const int32_t value = steps == 0 ? a : a + (b - a) * static_cast<int32_t>(step) / static_cast<int32_t>(steps);
    return static_cast<uint16_t>(value << shift);
}

}  // namespace

bool SlideShowWriter::Add(KXPictureSixteen& picture) {
    return IsFine() && (picture.SaveToStream(File()) || Fail("Unable to write a slide"));
}

KXPictureSixteen SlideShowWriter::Gradient(uint16_t width, uint16_t height, uint16_t top, uint16_t bottom) {
    KXPictureSixteen slide;
    slide.Clone(KXPicture(width, height, KXPicturePixelRGB565));
    uint16_t* pixels = slide.GetPixels16();
    if (pixels == nullptr) return slide;
    for (uint32_t y = 0; y < height; ++y) {
        const uint32_t steps = height > 1 ? height - 1u : 0u;
        const uint16_t colour =
            Blend(top, bottom, 11, 5, y, steps) | Blend(top, bottom, 5, 6, y, steps) | Blend(top, bottom, 0, 5, y, steps);
        for (uint32_t x = 0; x < width; ++x) pixels[y * width + x] = colour;
    }
    return slide;
}
