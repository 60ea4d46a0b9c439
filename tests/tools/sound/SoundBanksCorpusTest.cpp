// The seed corpus of the sound readers' fuzz target (fuzz/SoundBanks.cpp): the demo's effect bank,
// its menu bank, one of its exclamation files and a small WAV file, as soundmake writes them, each
// after the byte that picks its reader. Run with ZR_WRITE_CORPUS=1 to write them again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/SeedCorpus.h"
#include "tools/sound/SoundDescription.h"

namespace {

void CheckSeed(zrtest::SeedCorpus& corpus, const std::string& name, char reader, const std::string& file) {
    std::vector<char> bytes{reader};
    const std::vector<char> written = zrtest::ReadFileBytes(file);
    ASSERT_FALSE(written.empty()) << file;
    bytes.insert(bytes.end(), written.begin(), written.end());
    corpus.CheckBytes(name, bytes);
}

TEST(SoundBanksCorpus, SeedsAreTheDemosBanksAndAWaveFile) {
    SoundDescription description;
    std::string error;
    for (const char* source : {"effects.txt", "menu.txt", "exclamations.txt"})
        ASSERT_TRUE(description.ReadFile(zrtest::SourceTreePath(std::string("demo/sounds/") + source).string(), error))
            << error;
    ASSERT_TRUE(description.Read("sound small.wav 8000 8 1 10\n  tone 440 0.5\n", error)) << error;
    ASSERT_TRUE(description.Write("made", error)) << error;
    zrtest::SeedCorpus corpus("SoundBanks");
    CheckSeed(corpus, "effects", 0, "made/orrin vale.fxg");
    CheckSeed(corpus, "menu", 1, "made/Menu/menu.fxg");
    CheckSeed(corpus, "exclamations", 2, "made/Exclamations/actorORVA.dat");
    CheckSeed(corpus, "header", 3, "made/small.wav");
    corpus.ExpectNothingElse();
}

}  // namespace
