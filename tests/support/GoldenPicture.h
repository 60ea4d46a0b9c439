// Golden pictures: what a test draws on a surface, compared with a picture committed under the
// source tree, pixel for pixel. A ".sxt" picture is in the engine's own 16-bit format (bzip2): the
// surface's pixels as 5-6-5, a 5-5-5 pixel coming back exactly. Any other is a 24-bit TGA, each
// 16-bit pixel widened exactly (its bits repeated into the low ones), so it opens in any viewer.
// A surface of the 5-5-5 and one of the 5-6-5 mode each have a picture of their own.
//
// Every check writes what it drew into the test's working folder as "screen000.tga" (numbered
// on: "screen001.tga", ...) and, on a mismatch, "difference000.tga": the drawing darkened with
// each differing pixel white. Run with ZR_WRITE_GOLDEN=1, a check first writes the golden
// picture from the surface (look at it before committing it).
#pragma once

#include <cstdint>
#include <string>

class KXDrawManager;

namespace zrtest {

// Expects the surface to hold the picture `path` (relative to the source tree) pixel for pixel.
void ExpectGoldenPicture(KXDrawManager& manager, uint32_t surface, const std::string& path);

}  // namespace zrtest
