// The seed corpus of the cart macro fuzz target (fuzz/CartMacros.cpp): each seed is a byte that
// seeds the branch draws, then command bytes made by the cart macro assembler (whole, cut short
// or with a byte no command has). The test checks that the committed seeds are what the assembler
// makes; run it with ZR_WRITE_CORPUS=1 to write them again.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/SeedCorpus.h"
#include "tools/levelmap/CartMacroAssembler.h"

namespace {

std::vector<char> Seed(uint8_t draw, const std::vector<std::string>& words, size_t cut = 0) {
    const std::vector<uint8_t> bytes = cartmacro::AssembleWords(words);
    std::vector<char> seed(1 + bytes.size() - cut);
    seed[0] = static_cast<char>(draw);
    for (size_t i = 0; i + 1 < seed.size(); ++i) seed[i + 1] = static_cast<char>(bytes[i]);
    return seed;
}

TEST(CartMacrosCorpusTest, TheSeedsAreWhatTheAssemblerMakes) {
    zrtest::SeedCorpus corpus("CartMacros");
    corpus.CheckBytes("both-directions", Seed(30, {"direction", "forward", "branch", "30", "speed", "4", "accelerate",
                                                   "2", "to", "2", "branch", "30", "pause", "1", "animation", "3",
                                                   "direction", "backward", "branch", "100", "play", "2", "face", "5"}));
    corpus.CheckBytes("stop-and-go", Seed(7, {"direction", "both", "branch", "100", "speed", "0", "accelerate", "0",
                                              "to", "1", "flip"}));
    corpus.CheckBytes("waypoint-past-the-path",
                      Seed(1, {"direction", "both", "branch", "100", "accelerate", "3", "to", "9"}));
    corpus.CheckBytes("cut-short", Seed(99, {"direction", "both", "branch", "50", "speed", "2", "face", "1"}, 2));
    std::vector<char> unknown = Seed(3, {"direction", "both", "branch", "100", "pause", "0", "speed", "5"});
    unknown[unknown.size() - 8] = static_cast<char>(0x8F);  // the pause's opcode
    corpus.CheckBytes("unknown-opcode", unknown);
    corpus.ExpectNothingElse();
}

}  // namespace
