/*
 * Turns colour words and shape lines into 5-6-5 pixels, held in one vector row after row without
 * padding. A canvas starts from a plain background or a picture's pixels, DrawShape paints over it
 * so that later shapes cover earlier ones, and ToPicture copies the result out. Bad input leaves
 * as a ManifestError.
 */
#include "tools/ManifestCanvas.h"

#include <algorithm>

#include "tools/ManifestText.h"
#include "zozorev/render/KXPicture.h"
#include "zozorev/render/KXPixelFormat.h"

uint16_t ParseManifestColor(const std::string& word) {
    if (word == "key") return kManifestKeyColor;
    if (word == "shadow") return kManifestShadowColor;
    // "0x07C0" also has six characters, but its x is no hexadecimal digit, so it falls through to
    // the raw pixel form below.
    if (word.size() == 6 && word.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos) {
        const auto rgb = static_cast<uint32_t>(ParseManifestInteger("0x" + word, 0, 0xFFFFFF));
        return KXPixel565::Pack(rgb >> 16, rgb >> 8, rgb);
    }
    // The integer parser would also take decimal, so without this test "1984" would pass as a
    // pixel.
    ManifestRequire(word.compare(0, 2, "0x") == 0, "a colour is key, shadow, RRGGBB or 0xHHHH: '" + word + "'");
    return static_cast<uint16_t>(ParseManifestInteger(word, 0, 0xFFFF));
}

ManifestCanvas::ManifestCanvas(uint32_t width, uint32_t height, uint16_t background)
    : mulWidth(width), mulHeight(height), mvectorPixels(size_t{width} * height, background) {}

ManifestCanvas::ManifestCanvas(const KXPicture& source) {
    // A copy, since the conversion below changes the picture it is called on.
    KXPicture picture(source);
    ManifestRequire(picture.GetPixelFormat() == KXPicturePixelRGB565 || picture.SetPixelFormat(KXPicturePixelRGB565),
                    "a picture has no 5-6-5 form");
    mulWidth = picture.GetWidth();
    mulHeight = picture.GetHeight();
    mvectorPixels.reserve(size_t{mulWidth} * mulHeight);
    for (uint32_t y = 0; y < mulHeight; ++y) {
        // The pitch counts bytes, so half of it steps one row of 16-bit pixels, padding included.
        const uint16_t* row = picture.GetPixels16() + y * (picture.GetPitch() / 2);
        mvectorPixels.insert(mvectorPixels.end(), row, row + mulWidth);
    }
}

bool ManifestCanvas::DrawShape(const std::vector<std::string>& words) {
    const bool bRect = words[0] == "rect";
    if (!bRect && words[0] != "ellipse") return false;
    ManifestRequire(!mvectorPixels.empty(), "a shape follows what it draws on");
    ManifestRequire(words.size() == 6, "a shape is a box (x, y, width, height) and a colour");
    // The corner may lie off the canvas, as FillBox clips: x -5 with width 10 paints columns 0 to
    // 4.
    const long long x = ParseManifestInteger(words[1], -65535, 65535);
    const long long y = ParseManifestInteger(words[2], -65535, 65535);
    const long long width = ParseManifestInteger(words[3], 1, 65535);
    const long long height = ParseManifestInteger(words[4], 1, 65535);
    const uint16_t color = ParseManifestColor(words[5]);
    if (bRect)
        FillBox(x, y, width, height, color, [](long long, long long, long long, long long) { return true; });
    else
        FillBox(x, y, width, height, color, ManifestEllipseCovers);
    return true;
}

std::unique_ptr<KXPicture> ManifestCanvas::ToPicture() const {
    auto picture = std::make_unique<KXPicture>(static_cast<uint16_t>(mulWidth), static_cast<uint16_t>(mulHeight),
                                               KXPicturePixelRGB565);
    ManifestRequire(picture->IsValid(), "no memory for a picture");
    for (uint32_t y = 0; y < mulHeight; ++y)
        std::copy_n(mvectorPixels.begin() + static_cast<std::ptrdiff_t>(size_t{y} * mulWidth), mulWidth,
                    picture->GetPixels16() + y * (picture->GetPitch() / 2));
    return picture;
}
