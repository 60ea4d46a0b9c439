/*
 * Converts colours between red, green, blue and hue, saturation, value, with the hue in degrees.
 * Both directions are plain arithmetic on floats, keep no state and clamp nothing.
 */
#include "zozorev/core/Toolbox.h"

#include <algorithm>
#include <cmath>

#include "zozorev/core/KXFloatToInt.h"

void Toolbox::HSV_To_RGB(float h, float s, float v, float& r, float& g, float& b) {
    if (s == 0.0f) {
        r = g = b = v;
        return;
    }
    // The whole part picks the sector, the rest blends within it: hue 90 gives x = 1.5, and with s
    // = v = 1 that is r = 0.5, g = 1, b = 0.
    const float x = h / 60.0f;
    const float i = std::floor(x);
    const float f = x - i;
    const float p = v * (1.0f - s);
    const float q = v * (1.0f - s * f);
    const float t = v * (1.0f - s * (1.0f - f));
    // A hue below 0 or of 360 and more (or not a number) is in no sector.
    switch (KXFloatToInt<int32_t>(i)) {
    case 0: r = v, g = t, b = p; break;
    case 1: r = q, g = v, b = p; break;
    case 2: r = p, g = v, b = t; break;
    case 3: r = p, g = q, b = v; break;
    case 4: r = t, g = p, b = v; break;
    case 5: r = v, g = p, b = q; break;
    // The outputs keep what the caller had in them.
    default: break;
    }
}

void Toolbox::RGB_To_HSV(float r, float g, float b, float& h, float& s, float& v) {
    const float max = std::max({r, g, b});
    const float min = std::min({r, g, b});
    v = max;
    if (max == 0.0f) {
        s = 0.0f;
        h = 360.0f;
        return;
    }
    const float d = max - min;
    s = d / max;
    if (r == max) {
        h = (g - b) / d;
    } else if (g == max) {
        h = (b - r) / d + 2.0f;
    } else {
        h = (r - g) / d + 4.0f;
    }
    h *= 60.0f;
    // Red 1, green 0, blue 0.5 gives -30, stored as 330.
    if (h < 0.0f) h += 360.0f;
}

bool Toolbox::RetrieveVersionInfo(char*, uint16_t&, uint16_t&, uint16_t&) { return false; }
