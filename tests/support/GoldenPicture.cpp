/*
 * Compares a drawn surface with a stored picture and reports how many pixels differ. The surface
 * is read once through a viewport into two copies, its raw 16-bit pixels and a widened 24-bit
 * picture, and the viewport is released before any file is touched. The golden file's extension
 * decides which copy is compared: ".sxt" uses the raw pixels, anything else the widened ones.
 * Sizes must match before pixels are indexed, since both sides are addressed with the golden
 * picture's width. A counter shared by the whole test program numbers the output files, so their
 * names follow the order of the checks.
 */
#include "tests/support/GoldenPicture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "tests/support/SeedCorpus.h"
#include "zozorev/render/KXDrawManager.h"
#include "zozorev/render/KXDrawViewport.h"
#include "zozorev/render/KXPictureSixteen.h"
#include "zozorev/render/KXPictureTarga.h"

namespace zrtest {

namespace {

// A TGA picture of 24-bit pixels.
class WidePicture : public KXPictureTarga {
public:
    bool Make(uint16_t width, uint16_t height) { return Allocate(KXPicturePixelRGB24, width, height); }
    // The pitch counts bytes from one row to the next and may exceed 3 * width, so rows are
    // stepped by it and only x is scaled by the three bytes of a pixel.
    uint8_t* At(uint16_t x, uint16_t y) { return GetDataPointer() + y * GetPitch() + 3 * x; }
};

// A component of `bits` bits widened to 8, its high bits repeated below.
uint8_t Widen(uint32_t value, uint32_t bits) {
    // Holds for 4 to 8 bits, as the right shift would be negative below that, and the value must
    // already fit in `bits`. With 5 bits, 16 gives 128 | 4 = 132 and 31 gives 248 | 7 = 255, so
    // full intensity stays full. The original bits stay on top, so different values never widen to
    // the same byte.
    return static_cast<uint8_t>(value << (8 - bits) | value >> (2 * bits - 8));
}

// The pixel (red, green, blue) of a 5-6-5 (mode 16) or 5-5-5 pixel.
void Wide(uint16_t pixel, uint16_t mode, uint8_t* rgb) {
    // Green has six bits in mode 16 and five otherwise, which also moves red down by one bit. The
    // 0x1F after the shift by 10 drops the unused top bit of a 5-5-5 pixel.
    if (mode == 16) {
        rgb[0] = Widen(pixel >> 11 & 0x1F, 5), rgb[1] = Widen(pixel >> 5 & 0x3F, 6), rgb[2] = Widen(pixel & 0x1F, 5);
    } else {
        rgb[0] = Widen(pixel >> 10 & 0x1F, 5), rgb[1] = Widen(pixel >> 5 & 0x1F, 5), rgb[2] = Widen(pixel & 0x1F, 5);
    }
}

// The 16-bit pixels of a golden picture in the engine's own format, in the surface's pixel mode
// (the file holds 5-6-5; a 5-5-5 pixel went there and comes back exactly).
bool ReadSixteen(const std::filesystem::path& golden, uint16_t mode, uint16_t& width, uint16_t& height,
                 std::vector<uint16_t>& pixels) {
    KXPictureSixteen picture;
    if (!std::filesystem::is_regular_file(golden) || !picture.LoadFromFile(golden.string())) return false;
    // Converted before the pixels are copied out, because the caller compares them as raw numbers
    // with pixels in the surface's own layout.
    if (mode != 16) picture.SetPixelFormat(KXPicturePixelRGB555);
    width = picture.GetWidth();
    height = picture.GetHeight();
    // Widened to size_t first: two uint16_t factors multiply as int, which 65535 * 65535 would
    // overflow.
    pixels.resize(static_cast<size_t>(width) * height);
    for (uint16_t y = 0; y < height; ++y) {
        // Copied row by row, since the pitch is in bytes and may include padding, while `pixels`
        // is packed at exactly `width` entries a row.
        const auto* row = reinterpret_cast<const uint16_t*>(picture.GetDataPointer() + y * picture.GetPitch());
        std::copy(row, row + width, pixels.begin() + static_cast<size_t>(y) * width);
    }
    return true;
}

// The number of the next picture this test program writes into its working folder.
int gnPictureNumber = 0;

}  // namespace

// The ASSERT macros return from this function alone, so after a fatal failure here the calling
// test carries on unless it checks for one itself.
void ExpectGoldenPicture(KXDrawManager& manager, uint32_t surface, const std::string& path) {
    // Taken before anything can fail, so a check that stops early still uses up its number and
    // later checks keep their file names.
    const int number = gnPictureNumber++;
    char screenName[32], differenceName[32];
    std::snprintf(screenName, sizeof screenName, "screen%03d.tga", number);
    std::snprintf(differenceName, sizeof differenceName, "difference%03d.tga", number);

    KXDrawViewport view;
    ASSERT_TRUE(manager.GetSurfaceViewport(surface, view, 0));
    const uint16_t mode = view.muPixelMode;
    // Bit 15 carries no colour in a 5-5-5 pixel, so it is cleared on both sides of the comparison:
    // 0xFC00 and 0x7C00 both count as full red.
    const uint16_t mask = mode == 16 ? 0xFFFF : 0x7FFF;
    std::vector<uint16_t> drawn(static_cast<size_t>(view.muWidth) * view.muHeight);
    WidePicture made;
    ASSERT_TRUE(made.Make(view.muWidth, view.muHeight));
    for (uint16_t y = 0; y < view.muHeight; ++y)
        for (uint16_t x = 0; x < view.muWidth; ++x) {
            const uint16_t pixel = view.GetPixel(x, y) & mask;
            drawn[static_cast<size_t>(y) * view.muWidth + x] = pixel;
            Wide(pixel, mode, made.At(x, y));
        }
    // The pixels are read through the view, so it is released only after the loop; the comparison
    // below works on the copies.
    manager.ReleaseSurfaceViewport(view);
    // What the test drew, beside it in its working folder.
    EXPECT_TRUE(made.SaveToFile(screenName)) << "cannot write " << screenName;

    const std::filesystem::path golden = SourceTreePath(path);
    const bool sixteen = golden.extension() == ".sxt";
    // Only the variable's presence counts, so an empty value or "0" also writes. The check then
    // goes on and reads the file back, so the comparison covers saving and loading too.
    if (std::getenv("ZR_WRITE_GOLDEN") != nullptr) {
        std::filesystem::create_directories(golden.parent_path());
        if (sixteen) {
            KXPictureSixteen picture;
            picture.Clone(KXPicture(&manager, surface));
            picture.SetCompression(KXPictureSixteen::kCompressionBzip2);
            ASSERT_TRUE(picture.SaveToFile(golden.string())) << "cannot write " << golden;
        } else {
            ASSERT_TRUE(made.SaveToFile(golden.string())) << "cannot write " << golden;
        }
    }

    // The committed picture: 16-bit pixels of the surface's mode, or the widened pixels of a TGA.
    uint16_t width = 0, height = 0;
    std::vector<uint16_t> expected;
    KXPictureTarga committed;
    if (sixteen) {
        ASSERT_TRUE(ReadSixteen(golden, mode, width, height, expected))
            << "no golden picture " << path << "; run with ZR_WRITE_GOLDEN=1 to write it";
    } else {
        ASSERT_TRUE(std::filesystem::is_regular_file(golden) && committed.LoadFromFile(golden.string()))
            << "no golden picture " << path << "; run with ZR_WRITE_GOLDEN=1 to write it";
        ASSERT_EQ(committed.GetPixelFormat(), KXPicturePixelRGB24) << path;
        width = committed.GetWidth();
        height = committed.GetHeight();
    }
    ASSERT_EQ(width, made.GetWidth()) << path;
    ASSERT_EQ(height, made.GetHeight()) << path;
    // Captures by reference and relies on the size checks above: `width` is the golden picture's,
    // yet it also indexes `drawn`.
    const auto same = [&](uint16_t x, uint16_t y) {
        const size_t i = static_cast<size_t>(y) * width + x;
        if (sixteen) return drawn[i] == (expected[i] & mask);
        const uint8_t* a = made.At(x, y);
        const uint8_t* b = committed.GetDataPointer() + y * committed.GetPitch() + 3 * x;
        return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
    };

    // The difference picture: the drawing darkened, each differing pixel white.
    WidePicture difference;
    ASSERT_TRUE(difference.Make(width, height));
    uint32_t differences = 0, firstX = 0, firstY = 0;
    for (uint16_t y = 0; y < height; ++y)
        for (uint16_t x = 0; x < width; ++x) {
            uint8_t* out = difference.At(x, y);
            const uint8_t* in = made.At(x, y);
            if (same(x, y)) {
                // A quarter of the brightness is at most 255 / 4 = 63, so the white of a differing
                // pixel stands out even over a white drawing.
                out[0] = in[0] / 4, out[1] = in[1] / 4, out[2] = in[2] / 4;
                continue;
            }
            out[0] = out[1] = out[2] = 0xFF;
            // The old count is tested, so only the first mismatch in row order is kept for the
            // message.
            if (differences++ == 0) firstX = x, firstY = y;
        }
    if (differences != 0) {
        EXPECT_TRUE(difference.SaveToFile(differenceName)) << "cannot write " << differenceName;
    }
    EXPECT_EQ(differences, 0u) << path << ": " << differences << " pixels differ, the first at (" << firstX << ", "
                               << firstY << "), drawn in " << screenName << ", marked in " << differenceName
                               << "; run with ZR_WRITE_GOLDEN=1 to write it again";
}

}  // namespace zrtest
