// The game's mixer (SDL_mixer's, its ends told by the engine clock) on SDL's dummy audio driver
// and a driven clock. A file whose header gives no length is refused, sample or music, although
// SDL_mixer would play what it holds: its sound would end at once by the clock, a dialogue told
// finished while it speaks. A dialogue's end is heard of when the mixer settles (the sound
// engine's frame, or the dialogue window's), never by asking whether it has ended.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <filesystem>
#include <string>

#include "orrinvale/sound/VLSDLMixer.h"
#include "orrinvale/sound/VLWaveHeader.h"
#include "tests/orrinvale/sound/SoundFixture.h"
#include "tests/support/FatalReport.h"

namespace {

constexpr const char* kWhole = "Data/Text/talk.wav";
constexpr const char* kCut = "Data/Text/cut.wav";

// A WAV file broken off halfway through its data: its header tells more data than the file holds.
void WriteCut(const std::string& path, uint32_t milliseconds) {
    soundtest::WriteSample(path, milliseconds);
    std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2);
}

class VLSDLMixerTest : public soundtest::SoundTest {
protected:
    VLSDLMixerTest() {
        soundtest::WriteSample(kWhole, 300);
        WriteCut(kCut, 300);
    }
    ~VLSDLMixerTest() override { SDL_QuitSubSystem(SDL_INIT_AUDIO); }
};

TEST_F(VLSDLMixerTest, AFileWhoseHeaderGivesNoLengthIsRefusedThoughSDLMixerWouldPlayIt) {
    VLMixer& mixer = VLSDLMixer::Instance();
    std::string error;
    ASSERT_TRUE(mixer.InitAudio(error)) << error;
    ASSERT_TRUE(mixer.OpenAudio(44100, AUDIO_S16MSB, 2, 4096, error)) << error;
    // SDL_mixer alone takes the cut file, for what it holds.
    Mix_Chunk* held = Mix_LoadWAV_RW(SDL_RWFromFile(kCut, "rb"), 1);
    ASSERT_NE(held, nullptr) << Mix_GetError();
    Mix_FreeChunk(held);
    Mix_Music* heldMusic = Mix_LoadMUS(kCut);
    ASSERT_NE(heldMusic, nullptr) << Mix_GetError();
    Mix_FreeMusic(heldMusic);

    uint32_t length = 7;
    EXPECT_EQ(mixer.LoadSample(kCut, length, error), nullptr);
    EXPECT_EQ(error, std::string(kCut) + " has no WAV header that adds up");
    EXPECT_EQ(length, 0u);
    error.clear();
    EXPECT_EQ(mixer.LoadMusic(kCut, length, error), nullptr);
    EXPECT_EQ(error, std::string(kCut) + " has no WAV header that adds up");

    // The whole file loads, as a sample and as a music, with its length by the engine's rule.
    const uint32_t expected = VLWaveHeader::ReadLengthMs(kWhole);
    ASSERT_GT(expected, 250u);
    Mix_Chunk* sample = mixer.LoadSample(kWhole, length, error);
    ASSERT_NE(sample, nullptr) << error;
    EXPECT_EQ(length, expected);
    mixer.FreeSample(sample);
    length = 0;
    Mix_Music* music = mixer.LoadMusic(kWhole, length, error);
    ASSERT_NE(music, nullptr) << error;
    EXPECT_EQ(length, expected);
    mixer.FreeMusic(music);
    mixer.CloseAudio();
}

// The engine over the game's mixer: the dialogue plays its file's length; asking whether it has
// ended runs no callback, and the mixer settled after its length tells it ended and asks the
// frame to close its stream.
TEST_F(VLSDLMixerTest, ADialogueEndsWhenTheMixerSettlesAfterItsLengthNotWhenAsked) {
    const uint32_t length = VLWaveHeader::ReadLengthMs(kWhole);
    VLSound sound;
    std::string cause;
    ASSERT_TRUE(sound.InitializeSound(0, false, cause)) << cause;
    ASSERT_TRUE(sound.PlayDialog(kWhole));
    EXPECT_FALSE(sound.IsDialogFinished());
    mClock.Advance(length - 1);
    sound.SettleMixer();
    EXPECT_FALSE(sound.IsDialogFinished());
    mClock.Advance(1);
    EXPECT_FALSE(sound.IsDialogFinished()) << "a question runs no callback";
    EXPECT_FALSE(sound.mbCloseDialogueRequest);
    sound.SettleMixer();
    EXPECT_TRUE(sound.IsDialogFinished());
    EXPECT_TRUE(sound.mbCloseDialogueRequest);
    sound.CloseDialog();
}

// A cut dialogue is refused as a missing one is, rather than told finished as soon as it starts.
void PlayTheCutDialogue() {
    VLSound sound;
    std::string cause;
    if (!sound.InitializeSound(0, false, cause)) return;
    sound.PlayDialog(kCut);
}

TEST_F(VLSDLMixerTest, ACutDialogueIsRefusedAsAMissingOne) {
    EXPECT_FATAL_REPORT(PlayTheCutDialogue(), "FATAL: MISSING FILE \"Data/Text/cut.wav\". Unable to open dialog stream !");
}

}  // namespace
