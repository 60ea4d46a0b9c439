// The seed corpus of the sprite bank's fuzz target (fuzz/SpriteBank.cpp), made with the bank
// writer: each seed is a u32 header (the index's length, bit 31 for reading on demand), the index
// and the bank. The test checks that the committed seeds are what the writer makes; run it with
// ZR_WRITE_CORPUS=1 to write them again.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/SeedCorpus.h"
#include "tools/spritebank/SpriteBankWriter.h"
#include "zozorev/core/KXFile.h"

namespace {

struct BankSeed {
    const char* name;
    std::function<void(SpriteBankWriter&)> build;
    bool bOnDemand;
    uint32_t cutIndex;  // bytes cut off the end of the index
    std::function<void(std::vector<char>& index, std::vector<char>& bank)> damage;
};

std::vector<uint16_t> Pattern(uint32_t count, uint16_t seed) {
    std::vector<uint16_t> pixels(count);
    for (uint32_t i = 0; i < count; ++i)
        pixels[i] = i % 5 == 0 ? 0x07C0 : i % 7 == 0 ? 0x001F : static_cast<uint16_t>(seed + i * 0x0841);
    return pixels;
}

void Add(SpriteBankWriter& writer, uint16_t width, uint16_t height, uint16_t seed) {
    std::string error;
    ASSERT_TRUE(writer.AddFrame("f" + std::to_string(writer.GetFrameCount()), width, height,
                                Pattern(uint32_t{width} * height, seed), error))
        << error;
}

void Mixed(SpriteBankWriter& w) {
    Add(w, 9, 6, 1);
    Add(w, 1, 1, 2);
    w.BeginSet(SpriteBankWriter::Coding::Vector);
    Add(w, 12, 5, 3);
    Add(w, 4, 4, 4);
    w.BeginSet(SpriteBankWriter::Coding::PlainNamingEmptyDictionary);
    Add(w, 7, 3, 5);
}

std::vector<char> Bytes(const std::string& path, const std::function<bool(KXFile&, std::string&)>& write) {
    {
        KXFile file(path, KXFile::ModeWrite);
        std::string error;
        EXPECT_TRUE(write(file, error)) << error;
    }
    return zrtest::ReadFileBytes(path);
}

const BankSeed kBankSeeds[] = {
    {"empty", [](SpriteBankWriter&) {}, false, 0, nullptr},
    {"mixed", Mixed, false, 0, nullptr},
    {"mixed-on-demand", Mixed, true, 0, nullptr},
    {"merged-dictionaries",
     [](SpriteBankWriter& w) {
         for (int i = 0; i < 3; ++i) {
             w.BeginSet(SpriteBankWriter::Coding::Vector);
             Add(w, 8, 2, i == 2 ? 9 : 8);
         }
     },
     false, 0, nullptr},
    {"larger-than-the-view",
     [](SpriteBankWriter& w) {
         Add(w, 80, 70, 6);
         w.BeginSet(SpriteBankWriter::Coding::Vector);
         Add(w, 68, 2, 7);
     },
     false, 0, nullptr},
    {"damaged-frame", Mixed, false, 0,
     [](std::vector<char>&, std::vector<char>& bank) {
         bank[4 + 2] = 9;  // the first row's last column, past the width
     }},
    {"truncated-index", Mixed, false, 7, nullptr},
};

}  // namespace

TEST(SpriteBankCorpus, SeedsAreWhatTheWriterMakes) {
    zrtest::SeedCorpus corpus("SpriteBank");
    for (const BankSeed& seed : kBankSeeds) {
        SCOPED_TRACE(seed.name);
        SpriteBankWriter writer;
        seed.build(writer);
        if (testing::Test::HasFatalFailure()) return;
        std::vector<char> index =
            Bytes("index", [&](KXFile& file, std::string& error) { return writer.WriteIndex(file, error); });
        std::vector<char> bank =
            Bytes("bank", [&](KXFile& file, std::string& error) { return writer.WriteBank(file, error); });
        index.resize(index.size() - seed.cutIndex);
        if (seed.damage) seed.damage(index, bank);
        const uint32_t header = static_cast<uint32_t>(index.size()) | (seed.bOnDemand ? 0x80000000u : 0);
        std::vector<char> input;
        for (int i = 0; i < 4; ++i) input.push_back(static_cast<char>(header >> (8 * i)));
        input.insert(input.end(), index.begin(), index.end());
        input.insert(input.end(), bank.begin(), bank.end());
        corpus.CheckBytes(seed.name, input);
    }
    corpus.ExpectNothingElse();
}
