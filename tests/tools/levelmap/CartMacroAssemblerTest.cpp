// The cart macro assembler: the layout of the bytes (header, tables, macros, offsets from the
// first byte, little-endian operands) and the sources it refuses.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tools/ManifestText.h"
#include "tools/levelmap/CartMacroAssembler.h"

namespace {

std::vector<std::string> Split(const std::string& text) { return SplitManifestWords(text); }

TEST(CartMacroAssemblerTest, BytesLayDirectionsTablesAndMacrosOut) {
    const std::vector<uint8_t> bytes = cartmacro::AssembleWords(
        Split("direction forward branch 30 speed 1.5 branch 70 accelerate 2 to 3 flip direction backward branch 100 "
              "animation 258 pause 7 play 9 face 4"));
    const std::vector<uint8_t> expected = {
        0x02, 0x00, 0x01, 0x08, 0x00, 0x02, 0x10, 0x00,  // two directions: tables at 8 and 16
        0x02, 0x00, 0x1E, 0x15, 0x00, 0x46, 0x1C, 0x00,  // forward: 30 % at 21, 70 % at 28
        0x01, 0x00, 0x64, 0x26, 0x00,                    // backward: 100 % at 38
        0x05, 0x00, 0x81, 0x00, 0x00, 0xC0, 0x3F,        // speed 1.5
        0x08, 0x00, 0x82, 0x00, 0x00, 0x00, 0x40, 0x03, 0x00, 0x84,  // accelerate 2 to 3, flip
        0x0C, 0x00, 0x80, 0x02, 0x01, 0x83, 0x07, 0x00, 0x85, 0x09, 0x00, 0x86, 0x04, 0x00};
    EXPECT_EQ(bytes, expected);
    EXPECT_EQ(cartmacro::AssembleWords({}), std::vector<uint8_t>({0x00, 0x00}));
}

TEST(CartMacroAssemblerTest, BadSourcesAreRefused) {
    for (const char* source :
         {"branch 10", "direction both speed 3", "direction sideways branch 10",
          "direction both branch 101", "direction both branch 60 branch 50",
          "direction both branch 10 jump 3", "direction both branch 10 speed fast",
          "direction both branch 10 accelerate 3 at 2", "direction both branch 10 face 70000",
          "direction both direction forward direction backward", "direction both"}) {
        SCOPED_TRACE(source);
        EXPECT_THROW(cartmacro::AssembleWords(Split(source)), ManifestError);
    }
}

}  // namespace
