// The sound synthesiser: the WAV files it writes, as the engine's rule and SDL_mixer read them, its
// voices, and its descriptions' refusals.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <string>
#include <vector>

#include "orrinvale/sound/VLWaveHeader.h"
#include "tests/support/SeedCorpus.h"
#include "tools/sound/SoundDescription.h"

namespace {

// The 16-bit samples of a 16-bit file's data (after its 44-byte header).
std::vector<int16_t> Samples16(const std::string& path) {
    // Samples are stored low byte first. The casts to unsigned keep a low byte of 0x80 or more
    // from spreading its sign over the high byte; the bytes 00 E0 become 0xE000, which is -8192 as
    // a signed sample. An odd last byte is ignored.
    const std::vector<char> bytes = zrtest::ReadFileBytes(path);
    std::vector<int16_t> samples;
    for (size_t i = 44; i + 1 < bytes.size(); i += 2)
        samples.push_back(static_cast<int16_t>(static_cast<uint8_t>(bytes[i]) | static_cast<uint8_t>(bytes[i + 1]) << 8));
    return samples;
}

// Writes every sound of the description below the current folder. Write is skipped when Read
// fails, so the error is that of the first step that failed.
bool Make(const std::string& text, std::string& error) {
    SoundDescription description;
    return description.Read(text, error) && description.Write(".", error);
}

TEST(SoundMake, LengthByTheEnginesRule) {
    std::string error;
    ASSERT_TRUE(Make("sound tone.wav 22050 16 1 1000\n  tone 440 0.5\n", error)) << error;
    // One second at 22050 samples of 2 bytes is 44100 bytes, after the 44-byte header.
    EXPECT_EQ(zrtest::ReadFileBytes("tone.wav").size(), 44u + 44100);
    // 1002 rather than 1000 fits a division by whole bytes per millisecond: 44100 bytes a second
    // is cut to 44 a millisecond, and 44100 / 44 is 1002.
    EXPECT_EQ(VLWaveHeader::ReadLengthMs("tone.wav"), 1002u);
}

TEST(SoundMake, EveryFormatLoadsInTheMixer) {
    std::string text;
    const struct {
        uint32_t mulRate;
        uint16_t muwBits, muwChannels;
    } formats[] = {{8000, 8, 1}, {11025, 8, 2}, {22050, 16, 1}, {44100, 16, 2}, {1000, 8, 1}, {48000, 16, 1}};
    // All six sounds go into one description. Each file name is put together from its format, and
    // the loop below must build it the same way to find the file.
    for (const auto& format : formats) {
        text += "sound s" + std::to_string(format.mulRate) + "_" + std::to_string(format.muwBits) + "_" +
                std::to_string(format.muwChannels) + ".wav " + std::to_string(format.mulRate) + " " +
                std::to_string(format.muwBits) + " " + std::to_string(format.muwChannels) + " 250\n";
        text += "  saw 300 0.4 to 600 attack 10 release 50 pan 0.5\n  noise 3 0.2 smooth 0.5\n";
    }
    std::string error;
    ASSERT_TRUE(Make(text, error)) << error;
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
    // The mixer converts a loaded sample to the format opened here, so this has to come before the
    // loading and fixes the length expected below.
    ASSERT_EQ(Mix_OpenAudio(44100, AUDIO_S16MSB, 2, 4096), 0) << Mix_GetError();
    for (const auto& format : formats) {
        const std::string path = "s" + std::to_string(format.mulRate) + "_" + std::to_string(format.muwBits) + "_" +
                                 std::to_string(format.muwChannels) + ".wav";
        SCOPED_TRACE(path);
        // At 250 ms the loss from whole bytes per millisecond stays under one millisecond: 44100
        // Hz in 16-bit stereo gives 44100 bytes / 176 = 250.
        EXPECT_EQ(VLWaveHeader::ReadLengthMs(path), 250u);
        // The last argument, 1, makes the mixer close the file stream itself.
        Mix_Chunk* sample = Mix_LoadWAV_RW(SDL_RWFromFile(path.c_str(), "rb"), 1);
        ASSERT_NE(sample, nullptr) << Mix_GetError();
        // Converted to 44.1 kHz stereo 16-bit: about 250 ms of 4-byte frames.
        EXPECT_NEAR(sample->alen, 44100, 4410);
        Mix_FreeChunk(sample);
        // Music goes through a loader of its own in SDL_mixer, so the same file is tried there as
        // well.
        Mix_Music* music = Mix_LoadMUS(path.c_str());
        EXPECT_NE(music, nullptr) << Mix_GetError();
        Mix_FreeMusic(music);
    }
    // Comes after the loop has freed each sample and music, since they belong to the open mixer.
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

TEST(SoundMake, VoicesAreSummedAndEnveloped) {
    std::string error;
    // At 1000 Hz a sample lasts one millisecond, so the indices checked below are also times. A
    // voice without "for" lasts to the end of the sound.
    ASSERT_TRUE(Make("sound level.wav 1000 16 1 100\n"
                     "  level 0.25\n"
                     "  level 0.25 at 50\n"
                     "  level -0.75 at 80 for 10\n"
                     "sound ramp.wav 1000 16 1 10\n"
                     "  level 1 attack 5 release 5\n"
                     "sound pan.wav 1000 16 2 2\n"
                     "  level 0.5 pan -1\n",
                     error))
        << error;
    // Amplitudes are scaled by 32767 and rounded: 0.25 gives 8192, and from 50 ms two voices give
    // 0.5, or 16384. Between 80 and 90 ms the third makes it 0.5 - 0.75 = -0.25, and at 95 it has
    // ended.
    const std::vector<int16_t> level = Samples16("level.wav");
    ASSERT_EQ(level.size(), 100u);
    EXPECT_EQ(level[0], 8192);
    EXPECT_EQ(level[60], 16384);
    EXPECT_EQ(level[85], -8192);
    EXPECT_EQ(level[95], 16384);
    // The attack rises from 0 over 5 samples, so sample 2 stands at 2/5. Sample 5 is the peak,
    // where the release begins, and sample 9 is one step from the end, at 1/5.
    const std::vector<int16_t> ramp = Samples16("ramp.wav");
    ASSERT_EQ(ramp.size(), 10u);
    EXPECT_EQ(ramp[0], 0);
    EXPECT_EQ(ramp[2], std::lround(32767 * 0.4));
    EXPECT_EQ(ramp[5], 32767);
    EXPECT_EQ(ramp[9], std::lround(32767 * 0.2));
    // Two stereo frames, left sample first. Pan -1 silences the right channel and leaves the left
    // at its plain 0.5.
    EXPECT_EQ(Samples16("pan.wav"), (std::vector<int16_t>{16384, 0, 16384, 0}));
}

TEST(SoundMake, NoiseIsSeededAndTonesArePitched) {
    std::string error;
    ASSERT_TRUE(Make("sound a.wav 8000 16 1 100\n  noise 7 0.5\n"
                     "sound b.wav 8000 16 1 100\n  noise 7 0.5\n"
                     "sound c.wav 8000 16 1 100\n  noise 8 0.5\n"
                     "sound tone.wav 8000 16 1 1000\n  tone 100 0.5\n",
                     error))
        << error;
    // The first number of a noise is its seed. The three sounds share rate, bits and length, so
    // the difference in c.wav comes from its samples and not from its header.
    EXPECT_EQ(zrtest::ReadFileBytes("a.wav"), zrtest::ReadFileBytes("b.wav"));
    EXPECT_NE(zrtest::ReadFileBytes("a.wav"), zrtest::ReadFileBytes("c.wav"));
    // 100 Hz for a second: 100 rising zero crossings.
    const std::vector<int16_t> tone = Samples16("tone.wav");
    // A crossing needs a negative sample before it, so a tone that starts at zero does not count
    // its first rise; hence the tolerance of 1.
    int crossings = 0;
    for (size_t i = 1; i < tone.size(); ++i) crossings += tone[i - 1] < 0 && tone[i] >= 0;
    EXPECT_NEAR(crossings, 100, 1);
}

TEST(SoundMake, DescriptionsAreCheckedLineByLine) {
    // Read alone has to refuse each of these, before anything is written. The last row shows that
    // exclamations are numbered from 0: with 4 of them, 2-4 runs one past the last, 3.
    const struct {
        const char* mpText;
        const char* mpError;
    } rows[] = {
        {"tone 440 0.5\n", "line 1: tone belongs under a sound"},
        {"sound a.wav 22050 12 1 100\n", "line 1: a sound has 8 or 16 bits, not 12"},
        {"sound a.wav 500 8 1 100\n", "line 1: a sound's rate lies between 1000 and 192000 Hz, not 500"},
        {"sound a.wav 22050 8 3 100\n", "line 1: a sound has 1 or 2 channels, not 3"},
        {"sound ../a.wav 22050 8 1 100\n", "line 1: a path below the output folder without \"..\", not ../a.wav"},
        {"sound a.wav 22050 8 1 100\n  tone 440 2\n", "line 2: an amplitude must be a number from -1.000000 to 1.000000, not 2"},
        {"sound a.wav 22050 8 1 100\n  tone 440 0.5 wobble 3\n", "line 2: unknown option wobble of tone"},
        {"bank b.fxg\n  random 4 1\n  jingle 3\n", "line 3: unknown record jingle"},
        {"bank b.fxg\n  single 4 a.wav b.wav\n", "line 2: single takes an id and one sample"},
        {"exclamations 1 4 a.dat\n  variants 2-4 0\n", "line 2: exclamations 2-4 are not among the 4"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.mpText);
        // A new description for each row, because Read adds to what one already holds.
        SoundDescription description;
        std::string error;
        EXPECT_FALSE(description.Read(row.mpText, error));
        EXPECT_EQ(error, row.mpError);
    }
}

TEST(SoundMake, CommandLine) {
    FILE* text = std::fopen("sounds.txt", "w");
    std::fputs("sound sub/a.wav 8000 8 1 10\n  tone 200 0.5\nbank sub/b.fxg\n  single 1 a.wav\n", text);
    // Closed before the tool runs, so that the text is on disk when it is read.
    std::fclose(text);
    char program[] = "soundmake";
    char folder[] = "out";
    char source[] = "sounds.txt";
    char missing[] = "missing.txt";
    char* good[] = {program, folder, source};
    char* bad[] = {program, folder, missing};
    char* wrong[] = {program, folder};
    // The test makes neither out nor out/sub, so the tool has to create both.
    EXPECT_EQ(SoundMakeMain(3, good), 0);
    // 10 ms at 8000 Hz in 8-bit mono is 80 bytes of data.
    EXPECT_EQ(zrtest::ReadFileBytes("out/sub/a.wav").size(), 44u + 80);
    EXPECT_FALSE(zrtest::ReadFileBytes("out/sub/b.fxg").empty());
    // 1 stands for a source that cannot be read, 2 for too few arguments.
    EXPECT_EQ(SoundMakeMain(3, bad), 1);
    EXPECT_EQ(SoundMakeMain(2, wrong), 2);
}

}  // namespace
