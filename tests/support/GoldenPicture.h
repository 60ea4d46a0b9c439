// Golden pictures: what a test draws on a surface, compared with a picture committed under the
// source tree. The picture is a 24-bit TGA, each 16-bit pixel widened exactly (its bits repeated
// into the low ones), so it opens in any viewer and narrows back to the same pixel. A surface of
// the 5-5-5 and one of the 5-6-5 mode each have a picture of their own.
//
// Run with ZR_WRITE_GOLDEN=1, a check first writes the picture from the surface (look at it before
// committing it).
#pragma once

#include <cstdint>
#include <string>

class KXDrawManager;

namespace zrtest {

// Expects the surface to hold the picture `path` (relative to the source tree) pixel for pixel.
void ExpectGoldenPicture(KXDrawManager& manager, uint32_t surface, const std::string& path);

}  // namespace zrtest
