/*
 * Checks the RGB and HSV conversions both ways over one table, then black, grey and hues off the
 * circle, and last that RetrieveVersionInfo answers false and changes nothing. Results come back
 * through reference arguments, so presets such as -1 or 7 show whether an output was written.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "zozorev/core/Toolbox.h"

namespace {

struct Colour {
    float r, g, b;
};

struct Case {
    Colour rgb;
    float h, s, v;
};

// The corners of the colour cube and a few points between them.
const Case kCases[] = {
    {{1, 0, 0}, 0, 1, 1},       {{1, 1, 0}, 60, 1, 1},     {{0, 1, 0}, 120, 1, 1},
    {{0, 1, 1}, 180, 1, 1},     {{0, 0, 1}, 240, 1, 1},    {{1, 0, 1}, 300, 1, 1},
    {{1, 0.5f, 0}, 30, 1, 1},   {{0.5f, 0.25f, 0.25f}, 0, 0.5f, 0.5f},
};

TEST(ToolboxColorsTest, RGBAndHSVConvertBothWays) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.rgb.r << "," << c.rgb.g << "," << c.rgb.b);
        float h = -1, s = -1, v = -1;
        Toolbox::RGB_To_HSV(c.rgb.r, c.rgb.g, c.rgb.b, h, s, v);
        EXPECT_FLOAT_EQ(h, c.h);
        EXPECT_FLOAT_EQ(s, c.s);
        EXPECT_FLOAT_EQ(v, c.v);
        float r = -1, g = -1, b = -1;
        Toolbox::HSV_To_RGB(c.h, c.s, c.v, r, g, b);
        EXPECT_FLOAT_EQ(r, c.rgb.r);
        EXPECT_FLOAT_EQ(g, c.rgb.g);
        EXPECT_FLOAT_EQ(b, c.rgb.b);
    }
}

TEST(ToolboxColorsTest, BlackHasHue360AndAGreyHasNoHueButComesBack) {
    float h, s, v;
    Toolbox::RGB_To_HSV(0, 0, 0, h, s, v);
    EXPECT_EQ(h, 360.0f);
    EXPECT_EQ(s, 0.0f);
    EXPECT_EQ(v, 0.0f);

    // Equal channels leave no spread to take a hue from, hence NaN. With s = 0 the way back must
    // still yield v in each channel.
    Toolbox::RGB_To_HSV(0.5f, 0.5f, 0.5f, h, s, v);
    EXPECT_TRUE(std::isnan(h));
    EXPECT_EQ(s, 0.0f);
    float r, g, b;
    Toolbox::HSV_To_RGB(h, s, v, r, g, b);
    EXPECT_EQ(r, 0.5f);
    EXPECT_EQ(g, 0.5f);
    EXPECT_EQ(b, 0.5f);
}

TEST(ToolboxColorsTest, AHueOutsideTheCircleLeavesTheOutputsAlone) {
    // 360 is already outside. The saturation of 0.5 matters, since a NaN hue with saturation 0
    // does give a grey.
    for (float hue : {360.0f, 400.0f, -10.0f, 1e9f, NAN}) {
        SCOPED_TRACE(hue);
        float r = 7, g = 8, b = 9;
        Toolbox::HSV_To_RGB(hue, 0.5f, 1.0f, r, g, b);
        EXPECT_EQ(r, 7.0f);
        EXPECT_EQ(g, 8.0f);
        EXPECT_EQ(b, 9.0f);
    }
}

TEST(ToolboxColorsTest, ThereIsNoVersionRecord) {
    char name[8] = "keep";
    uint16_t major = 1, minor = 2, build = 3;
    EXPECT_FALSE(Toolbox::RetrieveVersionInfo(name, major, minor, build));
    EXPECT_STREQ(name, "keep");
    EXPECT_EQ(major + minor + build, 6);
}

}  // namespace
