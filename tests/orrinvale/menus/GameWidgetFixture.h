// The frame of the game's widget and renderer tests: the engine's widget fixture (a 160 x 120
// screen, a window manager over a background with one full-screen window, the engine's test skins,
// scripted input on a driven clock), the game's own test skins beside them, and the sound engine
// and the input bus as recording doubles.
//
// The game's skins, one colour per picture (GameColor):
//   16  "PICC"  the titbits: 0 a 10 x 8 frame, 1 a 4 x 4 titbit
//   39  "BTTN"  a gauge's first pictures, 40 x 10, all four states
//   40  "BTTN"  the gauge's second pictures, 40 x 10, states 0, 1 and 3 (no picture 2)
//   41  "BTTN"  a face of 20 x 10 for the shifting renderers, all four states
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/support/CallLog.h"
#include "tests/support/RecordingMessenger.h"
#include "tests/support/ReportLog.h"
#include "tests/support/ServiceDoubles.h"
#include "tests/zozorev/ui/ControlFixture.h"

namespace menutest {

constexpr int32_t kTitbits = 16;
constexpr int32_t kGaugeFirst = 39;
constexpr int32_t kGaugeSecond = 40;
constexpr int32_t kFace = 41;
constexpr float kGaugeWidth = 40, kGaugeHeight = 10;

// The colour of a picture of the game's skins.
inline uint16_t GameColor(int32_t id, uint32_t picture) {
    return static_cast<uint16_t>(0x8400 + (id - 16) * 0x200 + picture * 0x20);
}

class GameWidgetFixture : public uitest::ControlFixture {
protected:
    void SetUp() override {
        ControlFixture::SetUp();
        WriteGameSkins("game.res");
        ASSERT_TRUE(mpResources->AttachResourceFile("game.res"));
    }

    static KXPicture Solid(uint16_t width, uint16_t height, uint16_t color) {
        KXPicture picture(width, height, KXPicturePixelRGB565);
        std::fill(picture.GetPixels16(), picture.GetPixels16() + width * height, color);
        return picture;
    }

    static void WriteGameSkins(const std::string& path) {
        const KXPicture frame = Solid(10, 8, GameColor(kTitbits, 0)), titbit = Solid(4, 4, GameColor(kTitbits, 1));
        std::vector<KXPicture> first, second, face;
        for (uint32_t state = 0; state < 4; ++state) {
            first.push_back(Solid(40, 10, GameColor(kGaugeFirst, state)));
            second.push_back(Solid(40, 10, GameColor(kGaugeSecond, state)));
            face.push_back(Solid(20, 10, GameColor(kFace, state)));
        }
        KXFile file(path, KXFile::ModeWrite);
        ResourceFileWriter writer(file);
        writer.AddPictureCollection(kTitbits, {&frame, &titbit});
        writer.AddWidget("BTTN", kGaugeFirst, {&first[0], &first[1], &first[2], &first[3]});
        writer.AddWidget("BTTN", kGaugeSecond, {&second[0], &second[1], nullptr, &second[3]});
        writer.AddWidget("BTTN", kFace, {&face[0], &face[1], &face[2], &face[3]});
        ASSERT_TRUE(writer.Finish()) << writer.GetError();
    }

    // The menu sounds played, by key.
    std::vector<uint32_t> MenuSounds() const {
        std::vector<uint32_t> keys;
        for (const std::string& call : mSound.mCalls)
            if (call.rfind("PlayMenuSound(", 0) == 0) keys.push_back(static_cast<uint32_t>(std::stoul(call.substr(14))));
        return keys;
    }

    zrtest::RecordingSound mSound;
    zrtest::Installed<VLSoundInterface> mSoundInstalled{&mSound};
    zrtest::RecordingMessenger mMessenger;
    zrtest::Installed<VLMessengerInterface> mMessengerInstalled{&mMessenger};
};

}  // namespace menutest
