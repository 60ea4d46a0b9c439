// The frame of the options windows' tests: the menu fixture (a 640 x 480 screen unless told, the
// demo's interface, the menu driver), the factory key presets written by the project's key-set
// writer from the demo's key sets, and a player profile "Tuck" made active, with the sound
// double (its menu sounds and its capabilities) installed.
//
// The windows stand where they stand on a 640 x 480 screen (their box is the screen); on a larger
// screen they are centred, and Screen() moves a point of the window by that offset.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "orrinvale/campaign/VLPlayerProfileManager.h"
#include "orrinvale/menus/VLMenuOptions.h"
#include "tests/orrinvale/menus/MenuFixture.h"
#include "tests/support/DemoSpeech.h"
#include "tests/support/SeedCorpus.h"
#include "tests/support/ServiceDoubles.h"
#include "tools/keyset/KeySetManifest.h"
#include "zozorev/core/KXError.h"
#include "zozorev/ui/KXUIMouse.h"

namespace menutest {

// Places in the options windows, relative to their 640 x 480 box.
namespace place {
// The text buttons (180 x 34) in a column in the bottom-right corner, 2 apart: the centre of
// button `index` of a column of `count`.
inline KXGeoPoint2D Button(int index, int count) {
    const float top = 480.0f - (34.0f * count + 2.0f * (count - 1));
    return KXGeoPoint2D(550, top + 36.0f * index + 17);
}
// The option buttons (420 x 32) of a column from `top`, 2 apart.
inline KXGeoPoint2D Option(float top, int index) { return KXGeoPoint2D(240, top + 34.0f * index + 16); }
// The slider cells (20 x 24) of the slider at `top`.
inline KXGeoPoint2D Cell(float top, int cell) { return KXGeoPoint2D(40.0f + 20.0f * cell, top + 12); }
}  // namespace place

// OK and Cancel of the windows with two buttons (the graphics and sound options); the options
// hub's column of four.
const KXGeoPoint2D kOK = place::Button(0, 2), kCancel = place::Button(1, 2);
const KXGeoPoint2D kGraphics = place::Button(0, 4), kSounds = place::Button(1, 4), kShortcuts = place::Button(2, 4),
                   kBack = place::Button(3, 4);
// A place of the load and save window with no widget: a press there ends the typing (the field
// holds the mouse while it edits).
const KXGeoPoint2D kNowhere(470, 300);
constexpr uint16_t kBackspace = 8;

class OptionsFixture : public MenuFixture {
public:
    // Open to the tables' scripts.
    using MenuFixture::mDriver;

    void SetUp() override { StartOptions(); }
    void StartOptions(uint16_t mode = 16, uint16_t width = 640, uint16_t height = 480) {
        namespace fs = std::filesystem;
        fs::create_directories("Data/Configuration");
        fs::create_directories("Data/Savegame");
        const std::string keysets = zrtest::SourceTreePath("demo/configuration/keysets.txt").string();
        std::string error;
        ASSERT_TRUE(KeySetManifest::Build(keysets, 1, "Data/Configuration/keyset1.cfg", error)) << error;
        ASSERT_TRUE(KeySetManifest::Build(keysets, 2, "Data/Configuration/keyset2.cfg", error)) << error;
        Start(mode, width, height);
        Manager().Reset();
        Manager().AddProfile(L"Tuck", VLPlayerProfile::Normal);
        Manager().SetActiveProfile(0u);
        ASSERT_NE(Profile(), nullptr);
    }
    // The demo's texts written into "Data/Text" and attached (Thornbury's are those of mission "T1").
    void UseDemoTexts() {
        std::string error;
        ASSERT_TRUE(zrtest::WriteDemoTexts("Data/Text", error)) << error;
        ASSERT_TRUE(mpResources->AttachResourceFile("Data/Text/Level.res"));
        mOptions.mstrTextPath = "Data/Text";
    }
    void TearDown() override {
        Manager().Reset();
        VLActiveProfileInterface::ResetInstance();
        VLMenuOptions::ResetStatics();
        MenuFixture::TearDown();
    }

    static VLPlayerProfileManager& Manager() { return VLPlayerProfileManager::mInstance; }
    static VLPlayerProfile* Profile() { return Manager().GetActiveProfile(); }

    // A window's point on the screen of that size (the current one unless given): windows are
    // centred.
    KXGeoPoint2D Screen(const KXGeoPoint2D& point, uint16_t width = 0, uint16_t height = 0) const {
        if (width == 0) width = mpManager->GetScreenWidth();
        if (height == 0) height = mpManager->GetScreenHeight();
        return KXGeoPoint2D(point.x + (width - 640) / 2, point.y + (height - 480) / 2);
    }
    // The pointer goes there and rests, long enough for the click not to be the second of a
    // double click, and clicks. A script that switches the screen gives the size the screen will
    // have when the click comes.
    zrtest::MenuDriver& ClickAt(const KXGeoPoint2D& point, uint16_t width = 0, uint16_t height = 0) {
        const KXGeoPoint2D at = Screen(point, width, height);
        return mDriver.Move(at.x, at.y).Wait(kRest).Click();
    }
    static constexpr uint32_t kRest = KXUIMouse::kDoubleClickLoops + 1;

    zrtest::GlobalOptionsDouble mOptions;
    zrtest::Installed<VLGlobalOptionsInterface> mInstalledOptions{&mOptions};
    zrtest::RecordingSound mSound;
    zrtest::Installed<VLSoundInterface> mInstalledSound{&mSound};
};

}  // namespace menutest
