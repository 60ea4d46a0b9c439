#include "tests/support/GoldenPicture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "zozorev/render/KXDrawManager.h"
#include "zozorev/render/KXDrawViewport.h"
#include "zozorev/render/KXPictureTarga.h"

namespace zrtest {

namespace {

// The source tree, given by the build.
const std::filesystem::path kSourceRoot = ZR_SOURCE_ROOT;

// A TGA picture of 24-bit pixels.
class WidePicture : public KXPictureTarga {
public:
    bool Make(uint16_t width, uint16_t height) { return Allocate(KXPicturePixelRGB24, width, height); }
};

// A component of `bits` bits widened to 8, its high bits repeated below.
uint8_t Widen(uint32_t value, uint32_t bits) {
    return static_cast<uint8_t>(value << (8 - bits) | value >> (2 * bits - 8));
}

// The pixel (red, green, blue) of a 5-6-5 (mode 16) or 5-5-5 pixel.
void Wide(uint16_t pixel, uint16_t mode, uint8_t* rgb) {
    if (mode == 16) {
        rgb[0] = Widen(pixel >> 11 & 0x1F, 5), rgb[1] = Widen(pixel >> 5 & 0x3F, 6), rgb[2] = Widen(pixel & 0x1F, 5);
    } else {
        rgb[0] = Widen(pixel >> 10 & 0x1F, 5), rgb[1] = Widen(pixel >> 5 & 0x1F, 5), rgb[2] = Widen(pixel & 0x1F, 5);
    }
}

}  // namespace

void ExpectGoldenPicture(KXDrawManager& manager, uint32_t surface, const std::string& path) {
    KXDrawViewport view;
    ASSERT_TRUE(manager.GetSurfaceViewport(surface, view, 0));
    WidePicture made;
    ASSERT_TRUE(made.Make(view.muWidth, view.muHeight));
    for (uint16_t y = 0; y < view.muHeight; ++y)
        for (uint16_t x = 0; x < view.muWidth; ++x)
            Wide(view.GetPixel(x, y), view.muPixelMode, made.GetDataPointer() + y * made.GetPitch() + 3 * x);
    manager.ReleaseSurfaceViewport(view);

    const std::filesystem::path golden = kSourceRoot / path;
    if (std::getenv("ZR_WRITE_GOLDEN") != nullptr) {
        std::filesystem::create_directories(golden.parent_path());
        ASSERT_TRUE(made.SaveToFile(golden.string())) << "cannot write " << golden;
    }
    KXPictureTarga committed;
    ASSERT_TRUE(std::filesystem::is_regular_file(golden) && committed.LoadFromFile(golden.string()))
        << "no golden picture " << path << "; run with ZR_WRITE_GOLDEN=1 to write it";
    ASSERT_EQ(committed.GetPixelFormat(), KXPicturePixelRGB24) << path;
    ASSERT_EQ(committed.GetWidth(), made.GetWidth()) << path;
    ASSERT_EQ(committed.GetHeight(), made.GetHeight()) << path;
    uint32_t differences = 0, firstX = 0, firstY = 0;
    for (uint16_t y = 0; y < made.GetHeight(); ++y)
        for (uint16_t x = 0; x < made.GetWidth(); ++x) {
            const uint8_t* a = made.GetDataPointer() + y * made.GetPitch() + 3 * x;
            const uint8_t* b = committed.GetDataPointer() + y * committed.GetPitch() + 3 * x;
            if (a[0] == b[0] && a[1] == b[1] && a[2] == b[2]) continue;
            if (differences++ == 0) firstX = x, firstY = y;
        }
    EXPECT_EQ(differences, 0u) << path << ": " << differences << " pixels differ, the first at (" << firstX << ", "
                               << firstY << "); run with ZR_WRITE_GOLDEN=1 to write it again";
}

}  // namespace zrtest
