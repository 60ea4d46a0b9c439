// The seed corpus of the movie player's fuzz target (fuzz/MoviePlayer.cpp), made with the
// project's movie encoder. The test checks that the committed seeds are what the encoder makes
// and that each opens with the streams it was made with; run it with ZR_WRITE_CORPUS=1 to write
// them again into fuzz/corpus/MoviePlayer.
#include <gtest/gtest.h>

#include "tests/support/SeedCorpus.h"
#include "tests/zozorev/input/MovieFixture.h"

namespace {

struct Seed {
    const char* name;
    MovieEncoder::Settings settings;
};

MovieEncoder::Settings Seeded(uint16_t width, uint16_t height, uint32_t milliseconds, bool bVideo, bool bSound,
                              bool bSplit) {
    MovieEncoder::Settings settings;
    settings.muWidth = width;
    settings.muHeight = height;
    settings.mulMilliseconds = milliseconds;
    settings.mbVideo = bVideo;
    settings.mbSound = bSound;
    settings.mbSplitHeaders = bSplit;
    return settings;
}

const Seed kSeeds[] = {
    {"clip.ogg", Seeded(32, 16, 120, true, true, false)},
    {"odd-split-headers.ogg", Seeded(15, 9, 80, true, true, true)},
    {"video-only.ogg", Seeded(16, 16, 120, true, false, false)},
    {"sound-only.ogg", Seeded(16, 16, 100, false, true, false)},
};

using MovieCorpus = MovieFixture;

TEST_F(MovieCorpus, SeedsAreWhatTheEncoderMakesAndOpenWithTheirStreams) {
    zrtest::SeedCorpus corpus("MoviePlayer");
    for (const Seed& seed : kSeeds) {
        SCOPED_TRACE(seed.name);
        Clip(seed.settings, seed.name);
        corpus.Check(seed.name);
        VideoPlayer player(seed.name);
        EXPECT_EQ(player.HasVideo(), seed.settings.mbVideo);
        EXPECT_EQ(player.HasSound(), seed.settings.mbSound);
        PlayToEnd(player);
    }
    corpus.ExpectNothingElse();
}

}  // namespace
