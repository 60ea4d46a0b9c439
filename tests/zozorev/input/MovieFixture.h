// Movies made by the project's encoder, played on a 64 x 48 screen with the mixer open at its
// game format (44.1 kHz, stereo, 16 bits) on the dummy drivers.
#pragma once

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "tests/zozorev/input/ScreenFixture.h"
#include "tools/movie/MovieEncoder.h"
#include "zozorev/input/VideoPlayer.h"

class MovieFixture : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        OpenScreen(64, 48);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
        ASSERT_EQ(Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024), 0) << Mix_GetError();
        VideoPlayer::ResetLastPlayback();
    }
    void TearDown() override {
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        ScreenFixture::TearDown();
    }

    // Encodes a clip into the file `name`; its layout is kept in mLayout.
    std::vector<uint8_t> Clip(const MovieEncoder::Settings& settings, const std::string& name = "clip.ogg") {
        MovieEncoder encoder(settings);
        std::vector<uint8_t> bytes;
        EXPECT_TRUE(encoder.Encode(bytes)) << encoder.GetError();
        mLayout = encoder.GetLayout();
        Save(bytes, name);
        return bytes;
    }

    static MovieEncoder::Settings Settings(uint16_t width, uint16_t height, uint32_t milliseconds) {
        MovieEncoder::Settings settings;
        settings.muWidth = width;
        settings.muHeight = height;
        settings.mulMilliseconds = milliseconds;
        return settings;
    }

    // The first `size` bytes into the file.
    static void Save(const std::vector<uint8_t>& bytes, const std::string& name, size_t size = SIZE_MAX) {
        std::ofstream out(name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(std::min(size, bytes.size())));
    }

    // The text the player's opening throws, empty when it opens.
    static std::string OpenFailure(const std::string& name) {
        try {
            VideoPlayer player(name);
        } catch (const std::string& reason) {
            return reason;
        }
        return std::string();
    }

    // Steps until the file ends, one step at least.
    static void PlayToEnd(VideoPlayer& player) {
        for (int step = 0; step < 10000; ++step) {
            player.do_frame();
            if (player.IsAtEnd()) return;
        }
        ADD_FAILURE() << "the movie did not end";
    }

    MovieEncoder::Layout mLayout;
};
