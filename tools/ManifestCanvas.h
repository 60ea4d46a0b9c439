// A picture that the manifests draw line by line: the sprite bank's drawn frames and the resource
// manifest's composed pictures share its colour words and its box shapes.
//
//   rect <x> <y> <width> <height> <colour>       a filled rectangle
//   ellipse <x> <y> <width> <height> <colour>    the ellipse inside that rectangle
//
// A colour is "key" (the frames' key colour, 0x07C0: a colour-keyed area), "shadow" (the marker
// 0x001F: a frame's shadow, a cursor's shadow key), six hexadecimal digits RRGGBB packed in 5-6-5,
// or a 16-bit pixel written 0xHHHH. Shapes are clipped to the canvas.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class KXPicture;

// The 5-6-5 pixel of a colour word; throws ManifestError for anything else.
uint16_t ParseManifestColor(const std::string& word);

class ManifestCanvas {
public:
    ManifestCanvas() = default;
    // A canvas of that size filled with the background.
    ManifestCanvas(uint32_t width, uint32_t height, uint16_t background);
    // The pixels of a picture, in 5-6-5 (throws when it has no such form).
    explicit ManifestCanvas(const KXPicture& picture);

    uint32_t GetWidth() const { return mulWidth; }
    uint32_t GetHeight() const { return mulHeight; }
    const std::vector<uint16_t>& GetPixels() const { return mvectorPixels; }
    uint16_t GetPixel(uint32_t x, uint32_t y) const { return mvectorPixels[size_t{y} * mulWidth + x]; }
    // Sets a pixel; off the canvas nothing.
    void Plot(long long x, long long y, uint16_t color) {
        if (x >= 0 && y >= 0 && x < mulWidth && y < mulHeight) mvectorPixels[static_cast<size_t>(y * mulWidth + x)] = color;
    }

    // Draws the line when it is a rect or an ellipse; false (nothing drawn) for any other kind.
    bool DrawShape(const std::vector<std::string>& words);
    // Sets the pixels (x + i, y + j) of the box for which inside(i, j, width, height) holds.
    template <typename Inside>
    void FillBox(long long x, long long y, long long width, long long height, uint16_t color, Inside inside) {
        for (long long j = 0; j < height; ++j)
            for (long long i = 0; i < width; ++i)
                if (x + i >= 0 && y + j >= 0 && x + i < mulWidth && y + j < mulHeight && inside(i, j, width, height))
                    mvectorPixels[static_cast<size_t>((y + j) * mulWidth + x + i)] = color;
    }

    // The canvas as a 5-6-5 picture.
    std::unique_ptr<KXPicture> ToPicture() const;

private:
    uint32_t mulWidth = 0;
    uint32_t mulHeight = 0;
    std::vector<uint16_t> mvectorPixels;
};
