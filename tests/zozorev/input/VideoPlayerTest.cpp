#include <gtest/gtest.h>

#include <SDL.h>
#include <ogg/ogg.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/ReportLog.h"
#include "tests/zozorev/input/MovieFixture.h"
#include "zozorev/core/KXClock.h"
#include "zozorev/core/Toolbox.h"
#include "zozorev/input/KXThreadedInput.h"
#include "zozorev/input/VideoPlayer.h"

namespace {

using VideoPlayerTest = MovieFixture;

// The file with the first body byte of page `index` changed, its checksum made right again.
std::vector<uint8_t> DamagePage(const std::vector<uint8_t>& bytes, int index) {
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    char* buffer = ogg_sync_buffer(&sync, static_cast<long>(bytes.size()));
    std::memcpy(buffer, bytes.data(), bytes.size());
    ogg_sync_wrote(&sync, static_cast<long>(bytes.size()));
    std::vector<uint8_t> damaged;
    ogg_page page;
    for (int i = 0; ogg_sync_pageout(&sync, &page) > 0; ++i) {
        if (i == index) {
            page.body[0] ^= 0x80;
            ogg_page_checksum_set(&page);
        }
        damaged.insert(damaged.end(), page.header, page.header + page.header_len);
        damaged.insert(damaged.end(), page.body, page.body + page.body_len);
    }
    ogg_sync_clear(&sync);
    return damaged;
}

// How far one decoded sample may stray from the picture that was encoded.
constexpr int kTolerance = 24;

TEST_F(VideoPlayerTest, AHalfSecondClipPlaysToItsEndWithFramesShown) {
    Clip(Settings(64, 48, 500));
    EXPECT_EQ(mLayout.mulFrames, 12u);
    EXPECT_EQ(Toolbox::PlayBink("clip.ogg"), 1);
    const VideoPlayer::Statistics& played = VideoPlayer::GetLastPlayback();
    EXPECT_GE(played.mulSteps, 1u);
    EXPECT_GE(played.mulFramesShown, 1u);
    EXPECT_LE(played.mulFramesShown + played.mulFramesDropped, 12u);
}

TEST_F(VideoPlayerTest, TheFirstStepShowsTheFirstFrameInTheOverlayPlanes) {
    Clip(Settings(64, 48, 500));
    // The clock stands still, so that a slow first step (a loaded machine) drops no frame.
    KXClock::SetSource([] { return 1000u; });
    VideoPlayer player("clip.ogg");
    player.do_frame();
    KXClock::Reset();
    ASSERT_EQ(player.GetStatistics().mulFramesShown, 1u);
    ASSERT_EQ(player.GetStatistics().mulFramesDropped, 0u);

    // Frame 0 as the encoder painted it: Y rising along x, V (Cr) along x, U (Cb) along y. The
    // overlay holds Y, then V, then U.
    SDL_Overlay* overlay = const_cast<SDL_Overlay*>(player.GetOverlay());
    ASSERT_NE(overlay, nullptr);
    ASSERT_EQ(SDL_LockYUVOverlay(overlay), 0);
    for (int x = 0; x < 48; x += 6) {
        for (int y : {0, 20, 47}) {
            EXPECT_NEAR(overlay->pixels[0][y * overlay->pitches[0] + x], 16 + x * 4, kTolerance) << x << "," << y;
        }
    }
    for (int c = 0; c < 20; c += 4) {
        EXPECT_NEAR(overlay->pixels[1][10 * overlay->pitches[1] + c], 32 + c * 8, kTolerance) << "V at " << c;
        EXPECT_NEAR(overlay->pixels[2][c * overlay->pitches[2] + 10], 32 + c * 8, kTolerance) << "U at " << c;
    }
    SDL_UnlockYUVOverlay(overlay);
}

struct ClipCase {
    const char* name;
    MovieEncoder::Settings settings;
    uint32_t frameDuration;
};

MovieEncoder::Settings Shaped(uint16_t width, uint16_t height, uint32_t fps, bool bVideo, bool bSound, bool bSplit) {
    MovieEncoder::Settings settings;
    settings.muWidth = width;
    settings.muHeight = height;
    settings.mulFpsNumerator = fps;
    settings.mbVideo = bVideo;
    settings.mbSound = bSound;
    settings.mbSplitHeaders = bSplit;
    return settings;
}

TEST_F(VideoPlayerTest, ClipsOfEveryShapeOpenAndPlay) {
    const ClipCase cases[] = {
        {"odd size", Shaped(63, 47, 25, true, true, false), 40},
        {"tiny odd size", Shaped(15, 9, 25, true, true, false), 40},
        {"15 frames a second", Shaped(64, 48, 15, true, true, false), 66},
        {"headers on pages of their own", Shaped(64, 48, 25, true, true, true), 40},
        {"no sound", Shaped(32, 16, 25, true, false, false), 40},
        {"no picture", Shaped(64, 48, 25, false, true, false), 40},
    };
    for (const ClipCase& c : cases) {
        SCOPED_TRACE(c.name);
        Clip(c.settings);
        VideoPlayer player("clip.ogg");
        EXPECT_EQ(player.HasVideo(), c.settings.mbVideo);
        EXPECT_EQ(player.HasSound(), c.settings.mbSound);
        EXPECT_EQ(player.GetFrameDuration(), c.frameDuration);
        EXPECT_EQ(player.GetOverlay() != nullptr, c.settings.mbVideo);
        PlayToEnd(player);
        if (c.settings.mbVideo) {
            EXPECT_GE(player.GetStatistics().mulFramesShown, 1u);
        } else {
            EXPECT_EQ(player.GetStatistics().mulFramesShown, 0u);
        }
    }
}

TEST_F(VideoPlayerTest, TheOverlayIsCentredWithoutScaling) {
    mpManager.reset();
    OpenScreen(640, 48);
    struct {
        uint16_t width;
        int16_t x;
    } const cases[] = {{800, -80}, {641, -1}, {640, 0}, {63, 288}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        Clip(Shaped(c.width, 16, 25, true, false, false));
        VideoPlayer player("clip.ogg");
        EXPECT_EQ(player.GetDestination().x, c.x);
        EXPECT_EQ(player.GetDestination().y, 16);
        EXPECT_EQ(player.GetDestination().w, c.width);
        EXPECT_EQ(player.GetDestination().h, 16);
    }
}

TEST_F(VideoPlayerTest, AClipCutBeforeItsDataFailsToOpenWithTheReport) {
    const std::vector<uint8_t> bytes = Clip(Settings(64, 48, 500));
    const struct {
        const char* name;
        uint32_t size;
    } cuts[] = {
        {"after the pages that begin the streams", mLayout.mulFirstPagesEnd},
        {"inside the header pages", (mLayout.mulFirstPagesEnd + mLayout.mulHeadersEnd) / 2},
        {"after every header", mLayout.mulHeadersEnd},
    };
    for (const auto& cut : cuts) {
        SCOPED_TRACE(cut.name);
        Save(bytes, "cut.ogg", cut.size);
        EXPECT_EQ(OpenFailure("cut.ogg"), "End of file while searching for codec headers.\n");
        EXPECT_EQ(Toolbox::PlayBink("cut.ogg"), 0);
    }
}

TEST_F(VideoPlayerTest, AClipCutInsideItsDataPlaysWhatItHas) {
    const std::vector<uint8_t> bytes = Clip(Settings(64, 48, 500));
    Save(bytes, "cut.ogg", (mLayout.mulHeadersEnd + mLayout.mulSize) / 2);
    EXPECT_EQ(Toolbox::PlayBink("cut.ogg"), 1);
}

TEST_F(VideoPlayerTest, DamagedHeadersAndMissingFilesFailToOpen) {
    const std::vector<uint8_t> bytes = Clip(Settings(64, 48, 200));
    // Pages: Theora's first, Vorbis's first, then the rest of Theora's headers and of Vorbis's.
    Save(DamagePage(bytes, 2), "theora.ogg");
    Save(DamagePage(bytes, 3), "vorbis.ogg");
    EXPECT_EQ(OpenFailure("theora.ogg"), "Error parsing Theora stream headers; corrupt stream?\n");
    EXPECT_EQ(OpenFailure("vorbis.ogg"), "Error parsing Vorbis stream headers; corrupt stream?\n");
    EXPECT_EQ(OpenFailure("none.ogg"), "Unable to open none.ogg for reading.");
    zrtest::ReportLog reports;
    EXPECT_EQ(Toolbox::PlayBink("theora.ogg"), 0);
    EXPECT_EQ(Toolbox::PlayBink("none.ogg"), 0);
    ASSERT_EQ(reports.mvecReports.size(), 2u);
    const zrtest::Report& report = reports.mvecReports[1];
    EXPECT_FALSE(report.mbFatal);
    EXPECT_EQ(report.mstrFile + ":" + std::to_string(report.mlLine), "AviToolbox:187");
    EXPECT_EQ(report.mstrMessage, "Unable to play cinematic none.ogg: Unable to open none.ogg for reading.");
}

TEST_F(VideoPlayerTest, AFrameLargerThanThePlayerTakesIsRefused) {
    MovieEncoder::Settings settings = Shaped(VideoPlayer::kMaxFrameSide + 1, 16, 25, true, false, false);
    settings.mulMilliseconds = 40;
    Clip(settings);
    EXPECT_EQ(OpenFailure("clip.ogg"), "Theora frame too large: 4112x16");
}

// An Ogg file of one stream that is neither Theora nor Vorbis, one page per packet.
std::vector<uint8_t> OtherStream(int packets) {
    ogg_stream_state stream;
    ogg_stream_init(&stream, 7);
    std::vector<unsigned char> data(4000, 'q');
    std::vector<uint8_t> bytes;
    for (int i = 0; i < packets; ++i) {
        ogg_packet packet;
        std::memset(&packet, 0, sizeof packet);
        packet.packet = data.data();
        packet.bytes = static_cast<long>(data.size());
        packet.b_o_s = i == 0;
        packet.e_o_s = i + 1 == packets;
        packet.granulepos = i;
        packet.packetno = i;
        ogg_stream_packetin(&stream, &packet);
        ogg_page page;
        while (ogg_stream_flush(&stream, &page) > 0) {
            bytes.insert(bytes.end(), page.header, page.header + page.header_len);
            bytes.insert(bytes.end(), page.body, page.body + page.body_len);
        }
    }
    ogg_stream_clear(&stream);
    return bytes;
}

TEST_F(VideoPlayerTest, AFileWithoutStreamsOpensAndEndsAtOnce) {
    Save(std::vector<uint8_t>(3000, 'x'), "text.ogg");
    EXPECT_EQ(OpenFailure("text.ogg"), "");
    VideoPlayer player("text.ogg");
    EXPECT_FALSE(player.HasVideo());
    EXPECT_FALSE(player.HasSound());
    EXPECT_EQ(Toolbox::PlayBink("text.ogg"), 1);

    // Pages of another codec, longer than what the header search reads: stepping reads on to
    // the end of the file.
    const std::vector<uint8_t> other = OtherStream(20);
    ASSERT_GT(other.size(), 4u * VideoPlayer::kBlockSize);
    Save(other, "other.ogg");
    VideoPlayer otherPlayer("other.ogg");
    EXPECT_FALSE(otherPlayer.HasVideo());
    EXPECT_FALSE(otherPlayer.HasSound());
    PlayToEnd(otherPlayer);
    EXPECT_EQ(Toolbox::PlayBink("other.ogg"), 1);
}

TEST_F(VideoPlayerTest, PlayBinkFileLooksForTheMovieAndAnswersMinusOneWhenItIsNowhere) {
    Clip(Settings(32, 16, 200));
    EXPECT_EQ(Toolbox::PlayBinkFile("clip.ogg"), 1);
    EXPECT_EQ(Toolbox::PlayBinkFile("Data/Cinematics/None.ogg"), -1);
}

TEST_F(VideoPlayerTest, EscapeOrALeftClickStopsPlaybackAfterOneMoreStep) {
    Clip(Settings(64, 48, 4000));
    {
        // Long enough that the file does not end within the first steps.
        VideoPlayer player("clip.ogg");
        player.do_frame();
        ASSERT_FALSE(player.IsAtEnd());
    }
    const struct {
        const char* name;
        void (*push)(FakeInputSource&);
        bool bStops;
    } cases[] = {
        {"Escape", [](FakeInputSource&) { KXThreadedInput::PushKey(SDLK_ESCAPE); }, true},
        {"left click", [](FakeInputSource&) { KXThreadedInput::PushButton(kButtonLeft); }, true},
        {"right click", [](FakeInputSource&) { KXThreadedInput::PushButton(kButtonRight); }, false},
        {"left click with Ctrl",
         [](FakeInputSource& source) {
             source.keys[SDLK_LCTRL] = 1;
             KXThreadedInput::PushButton(kButtonLeft);
         },
         false},
        {"another key", [](FakeInputSource&) { KXThreadedInput::PushKey(SDLK_a); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        mSource.keys[SDLK_LCTRL] = 0;
        c.push(mSource);
        EXPECT_EQ(Toolbox::PlayBink("clip.ogg"), 1);
        if (c.bStops) {
            EXPECT_EQ(VideoPlayer::GetLastPlayback().mulSteps, 1u);
        } else {
            EXPECT_GT(VideoPlayer::GetLastPlayback().mulSteps, 3u);
        }
    }
}

TEST_F(VideoPlayerTest, NoSoundIsPlayedBeforeEnoughIsBuffered) {
    Clip(Settings(64, 48, 2000));
    VideoPlayer player("clip.ogg");
    // The mixer calls its music hook even while music is paused: the hook keeps quiet itself.
    SDL_Delay(150);
    EXPECT_EQ(player.GetSound().mlBytesPlayed, 0);
    EXPECT_EQ(player.GetStatistics().mulFramesShown, 0u);
    player.do_frame();
    // The sound starts while the step is still decoding, so the mixer may already have taken some:
    // what was decoded is what is buffered plus what was played, read together under the audio lock.
    SDL_LockAudio();
    const int32_t decoded = player.GetSound().mlBytesBuffered + player.GetSound().mlBytesPlayed;
    SDL_UnlockAudio();
    EXPECT_GT(decoded, VideoPlayer::kSoundHighMark);
    SDL_Delay(150);
    EXPECT_GT(player.GetSound().mlBytesPlayed, 0);
}

TEST_F(VideoPlayerTest, FramesDecodedAfterTheirTimeAreDropped) {
    Clip(Settings(64, 48, 2000));
    VideoPlayer player("clip.ogg");
    player.do_frame();
    ASSERT_EQ(player.GetStatistics().mulFramesShown, 1u);
    // A slow machine: the sound plays on for a while before the next step.
    SDL_Delay(400);
    player.do_frame();
    EXPECT_EQ(player.GetStatistics().mulFramesShown, 2u);
    EXPECT_GE(player.GetStatistics().mulFramesDropped, 4u);
}

// Under an input script the engine's clock is driven, and a movie keeps time by its steps: each
// step shows the next frame, none dropped and none waited for, and the mixer takes none of its
// sound. So it ends at the same step however long the machine takes over each (a busy machine:
// the first dozen steps each 60 ms late, longer than a frame), showing the same frames, and the
// engine's clock stands still meanwhile. Paced by the mixer's thread, the busy machine's play
// dropped frames and ended steps earlier.
TEST_F(VideoPlayerTest, OnADrivenClockAMovieEndsAtTheSameStepHoweverSlowTheMachine) {
    static uint32_t now = 5000;
    KXClock::SetSource([] { return now; }, [](uint32_t milliseconds) { now += milliseconds; });
    MovieEncoder::Settings silent = Shaped(64, 48, 25, true, false, false);
    MovieEncoder::Settings blind = Shaped(64, 48, 25, false, true, false);
    silent.mulMilliseconds = 4000;
    // Sound alone takes few bytes: long enough that the file does not end while it opens.
    blind.mulMilliseconds = 16000;
    const struct {
        const char* name;
        MovieEncoder::Settings settings;
    } clips[] = {{"picture and sound", Settings(64, 48, 4000)}, {"no sound", silent}, {"no picture", blind}};
    for (const auto& clip : clips) {
        SCOPED_TRACE(clip.name);
        Clip(clip.settings);
        std::vector<uint32_t> steps, shown;
        for (const uint32_t late : {0u, 60u}) {
            VideoPlayer player("clip.ogg");
            uint32_t step = 0;
            for (; step < 2000 && !player.IsAtEnd(); ++step) {
                player.do_frame();
                if (step < 12) SDL_Delay(late);
            }
            steps.push_back(step);
            shown.push_back(player.GetStatistics().mulFramesShown);
            EXPECT_EQ(player.GetStatistics().mulFramesDropped, 0u) << late;
            EXPECT_EQ(player.GetSound().mlBytesPlayed, 0) << late;
        }
        EXPECT_EQ(steps[1], steps[0]);
        EXPECT_EQ(shown[1], shown[0]);
        // A frame a step, up to the step that reads the file's end.
        EXPECT_GT(steps[0], 20u);
        EXPECT_EQ(shown[0], clip.settings.mbVideo ? steps[0] : 0u);
        EXPECT_EQ(now, 5000u);
    }
    KXClock::Reset();
}

TEST(VideoPlayerHookTest, TheHookMovesBufferedSoundToTheMixerFromTheFront) {
    VideoPlayer::SoundRecord sound;
    sound.mpBuffer.reset(new uint8_t[VideoPlayer::kSoundBufferSize]);
    for (int i = 0; i < 10; ++i) sound.mpBuffer[i] = static_cast<uint8_t>(i + 1);
    sound.mlBytesBuffered = 10;
    uint8_t stream[8];
    std::memset(stream, 0xEE, sizeof stream);

    // Paused: the stream keeps the mixer's silence.
    VideoPlayer::AudioHook(&sound, stream, 4);
    EXPECT_EQ(stream[0], 0xEE);
    EXPECT_EQ(sound.mlBytesBuffered, 10);

    sound.mbPaused = false;
    VideoPlayer::AudioHook(&sound, stream, 4);
    EXPECT_EQ(std::vector<uint8_t>(stream, stream + 5), (std::vector<uint8_t>{1, 2, 3, 4, 0xEE}));
    EXPECT_EQ(sound.mlBytesBuffered, 6);
    EXPECT_EQ(sound.mlBytesPlayed, 4);
    EXPECT_EQ(sound.mpBuffer[0], 5);

    // Asked for more than is left: what is left, and the rest of the stream untouched.
    std::memset(stream, 0xEE, sizeof stream);
    VideoPlayer::AudioHook(&sound, stream, 8);
    EXPECT_EQ(std::vector<uint8_t>(stream, stream + 8), (std::vector<uint8_t>{5, 6, 7, 8, 9, 10, 0xEE, 0xEE}));
    EXPECT_EQ(sound.mlBytesBuffered, 0);
    EXPECT_EQ(sound.mlBytesPlayed, 10);
}

}  // namespace
