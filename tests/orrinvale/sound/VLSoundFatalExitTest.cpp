// A fatal report made while the engine's device plays, over SDL_mixer on SDL's dummy driver: the
// device is closed before the exit tears the program down, so the mixer's thread never runs into
// what is already gone, and the process ends with 255 every time.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/orrinvale/sound/SoundFixture.h"
#include "zozorev/core/KXError.h"

namespace {

// Registered before the device opens, so it runs during the exit, after the fatal report's own
// steps: a device still open there is the fault.
void ExitIfTheDeviceIsOpen() {
    if (SDL_GetAudioStatus() != SDL_AUDIO_STOPPED) std::_Exit(3);
}

// The mixer's thread calls back while the device plays.
void MusicEnded() {}

class VLSoundFatalExitTest : public soundtest::SoundTest {};

TEST_F(VLSoundFatalExitTest, AFatalReportWhileTheDevicePlaysClosesItAndEndsWith255) {
    std::filesystem::create_directories("Data/Configuration");
    soundtest::WriteSample("Data/Sounds/effect.wav", 30);
    soundtest::WriteSample("Data/Musics/Quiet.wav", 40, {44100, 16, 2});
    for (int run = 0; run < 50; ++run) {
        EXPECT_EXIT(
            {
                KXErrorTesting::ReopenLogs();
                std::atexit(&ExitIfTheDeviceIsOpen);
                VLSound sound;
                std::string cause;
                if (!sound.InitializeSound(0, false, cause)) std::_Exit(4);
                Mix_Chunk* effect = Mix_LoadWAV("Data/Sounds/effect.wav");
                if (effect == nullptr) std::_Exit(5);
                // One channel loops, the others end and call back, and so does the music.
                Mix_PlayChannel(-1, effect, -1);
                for (int i = 0; i < 4; ++i) Mix_PlayChannel(-1, effect, 0);
                Mix_Music* music = nullptr;
                sound.OpenStream("Quiet", music);
                sound.PlayStream(music, &MusicEnded, false);
                SDL_Delay(static_cast<Uint32>(run % 5) * 10);
                KXError(true, "VLSoundFatalExitTest", 1, "stop %d", run);
            },
            testing::ExitedWithCode(255), "")
            << "run " << run;
    }
}

}  // namespace
