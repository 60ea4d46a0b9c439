// What the windows of a running mission look like on the demo mission at 1024 x 768, whole screens
// against golden pictures in both pixel modes, over a stand-in for the mission's frame: the first
// sentence of the demo's first dialogue with its speaker's portrait, the unfolded minimap of the
// demo's level with the dots of its people and the outline of the view, and the mission-state
// window at the fifth step of its growth out of the quit button.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/menus/VLMenuDialogue.h"
#include "orrinvale/menus/VLMinimap.h"
#include "orrinvale/menus/VLWindowMissionState.h"
#include "tests/orrinvale/menus/OptionsFixture.h"
#include "tests/support/DemoMission.h"
#include "tests/support/ElementDoubles.h"
#include "tests/support/GoldenPicture.h"
#include "tests/support/RecordingMessenger.h"
#include "tests/support/ScriptedSprite.h"
#include "tests/support/SyncPathFinder.h"
#include "tools/levelgen/MissionSource.h"
#include "zozorev/render/KXPictureSixteen.h"
#include "zozorev/render/levelresources/CResDataBase.h"
#include "zozorev/ui/KXWidgetButton.h"

namespace menutest {
namespace {

class VLOverlayGoldenTest : public OptionsFixture, public testing::WithParamInterface<uint16_t> {
protected:
    void SetUp() override {
        StartOptions(GetParam(), 1024, 768);
        UseDemoTexts();
        // The shift binds tighter than the or, so 'T' lands in the low byte and '1' in the next:
        // 0x54 | 0x3100 = 0x3154.
        mCampaign.mulMissionProfileId = 'T' | '1' << 8;
        zrtest::SyncPathFinder::Install();
        zrtest::ScriptedSprite::Install();
        mpEngine = std::make_unique<VLEngine>(nullptr, &mSound);
        // The speech counts as still running, so its end cannot move the dialogue on before the
        // script has taken its picture.
        mSound.mbDialogFinished = false;
        mGame.mDraw = [this] { DrawMap(); };
    }
    void TearDown() override {
        mpEngine.reset();
        VLPathFinderInterface::ResetFactory();
        // The resource database is static state; emptied and renumbered from 0, it gives the next
        // pixel mode the same start.
        CResDataBase::RemoveAll();
        CResDataBase::SetBaseIdentifier(0);
        OptionsFixture::TearDown();
    }
    static std::string Golden(const char* name) {
        // Mode 16 gives "dialogue-sentence-565.sxt", the other mode "dialogue-sentence-555.sxt".
        return std::string("tests/orrinvale/menus/golden/") + name + (GetParam() == 16 ? "-565" : "-555") + ".sxt";
    }
    // Meadows in bands and a road across them.
    void DrawMap() {
        const float width = mpManager->GetScreenWidth(), height = mpManager->GetScreenHeight();
        // At a height of 768 this paints bands 0 to 15, the last from 720 to 768.
        for (int band = 0; band * 48 < height; ++band) {
            const KXGeoBoundingBox2D box(0, band * 48.0f, width, band * 48.0f + 48);
            mpManager->Fill(0, &box, band % 2 == 0 ? mpManager->CreateColor(70, 120, 50) : mpManager->CreateColor(90, 140, 60), 0);
        }
        // At 768 high the road runs from 422.4 to 452.4. It is filled after the bands, which would
        // otherwise cover it.
        const KXGeoBoundingBox2D road(0, height * 0.55f, width, height * 0.55f + 30);
        mpManager->Fill(0, &road, mpManager->CreateColor(150, 120, 80), 0);
    }

    zrtest::RecordingMessenger mBus;
    zrtest::Installed<VLMessengerInterface> mInstalledBus{&mBus};
    zrtest::RecordingCampaign mCampaign;
    zrtest::Installed<VLCampaignInterface> mInstalledCampaign{&mCampaign};
    zrtest::RecordingGame mGame;
    zrtest::Installed<VLGameInterface> mInstalledGame{&mGame};
    std::unique_ptr<VLEngine> mpEngine;
};

TEST_P(VLOverlayGoldenTest, ADialogueSentenceWithItsPortrait) {
    mDriver.MoveNow(1000, 20);
    // Queued before Display, which returns only when the dialogue is over; the closing Escape is
    // what ends it.
    mDriver.Wait(3).Screenshot(Golden("dialogue-sentence")).Key(VLFocusManager::kKeyEscape);
    VLMenuDialogue::Display(0u);
    // Together the two checks tell a dialogue closed by the script from one cut short by the time
    // limit.
    EXPECT_TRUE(mDriver.IsScriptDone());
    EXPECT_FALSE(mDriver.HasTimedOut());
}

TEST_P(VLOverlayGoldenTest, TheUnfoldedMinimapWithDotsAndTheView) {
    levelgen::Mission mission;
    std::string error;
    zrtest::DemoMissionFiles files;
    files.mbBare = true;
    ASSERT_TRUE(zrtest::WriteDemoMission(files, mission, error)) << error;
    KXPictureSixteen picture;
    ASSERT_TRUE(picture.LoadFromFile("Data/Levels/Day/Thornbury.min"));
    const uint32_t surface = mpManager->CreateSurface(picture.GetWidth(), picture.GetHeight(), 0, false);
    // The format must match the screen's mode before the picture is copied to the surface, or the
    // colours would be misread.
    picture.SetPixelFormat(mpManager->GetPixelMode() == 16 ? KXPicturePixelRGB565 : KXPicturePixelRGB555);
    picture.SaveToSurface(mpManager.get(), surface);
    mpEngine->mulMiniMapSurface = surface;
    mpEngine->mfMapWidth = mission.mapWidth;
    mpEngine->mfMapHeight = mission.mapHeight;
    mpEngine->mfViewWidth = 1024;
    mpEngine->mfViewHeight = 768;
    // With this origin and the size above, the view spans (300, 200) to (1324, 968) on the map.
    mpEngine->mpointViewOrigin = KXGeoPoint2D(300, 200);
    // The band's three, a guard of each camp, a VIP, two villagers, a dog and a chest.
    const struct {
        int kind;
        float x, y;
    } people[] = {{0, 420, 640}, {0, 450, 660}, {0, 480, 630}, {1, 900, 500}, {2, 1300, 700}, {3, 1500, 400},
                  {4, 700, 900}, {4, 1100, 1000}, {5, 1600, 1100}, {6, 1000, 300}};
    for (const auto& person : people) {
        VLElement* element = nullptr;
        switch (person.kind) {
        case 0: element = new zrtest::TestPC(); break;
        case 1: element = new zrtest::TestSoldier(1); break;
        case 2: element = new zrtest::TestSoldier(0); break;
        case 3: {
            // Built like the guard of kind 1; only the flag sets the VIP apart.
            auto* vip = new zrtest::TestSoldier(1);
            vip->mbVIP = true;
            element = vip;
            break;
        }
        case 4: element = new zrtest::TestCivilian(); break;
        case 5: element = new zrtest::TestElement(0); break;
        default: element = new zrtest::TestElement(3); break;
        }
        element->mpSprite->mpointMap = KXGeoPoint2D(person.x, person.y);
        // The test keeps no pointer to the elements and does not delete them; from here they are
        // reached through the engine's list.
        mpEngine->marrayElements.InsertLast(element);
    }
    VLMinimap minimap;
    minimap.Create(L"Minimap", KXGeoBoundingBox2D(941, 38, 941, 38), 0);
    minimap.AttachToDisplay(0);
    // Painted before Refresh, since the minimap draws onto the same surface.
    DrawMap();
    minimap.SetMinimapPosition(KXGeoPoint2D(700, 120));
    minimap.DisplayMap(true, true);
    minimap.Refresh();
    zrtest::ExpectGoldenPicture(*mpManager, 0, Golden("minimap-unfolded"));
}

TEST_P(VLOverlayGoldenTest, TheMissionStateWindowAtItsFifthStep) {
    // Declared before the window, which receives its address, so that it is destroyed after it.
    KXWidgetButton<KXUIRendererShadow> button;
    button.Create(L"Quit", KXGeoBoundingBox2D(979, 538, 979, 538), 0, 282);
    VLWindowMissionState window;
    ASSERT_TRUE(window.Create());
    window.AttachToDisplay(0);
    window.SetButton(&button, false);
    window.SetText(L"Leave the mission now?");
    window.SetMessage(VLsubTypeSimpleMessage(41));
    window.InitializeTransition(true);
    window.SetEnable(true);
    for (int step = 0; step < 5; ++step) {
        // Repainting the map before each step removes the window's previous step, so only the
        // fifth is left to compare.
        DrawMap();
        window.Refresh();
    }
    zrtest::ExpectGoldenPicture(*mpManager, 0, Golden("mission-state-step-5"));
}

// The parameter also names the test: 16 becomes "Mode16" and 15 "Mode15".
INSTANTIATE_TEST_SUITE_P(PixelModes, VLOverlayGoldenTest, testing::Values(uint16_t{16}, uint16_t{15}),
                         [](const testing::TestParamInfo<uint16_t>& info) { return "Mode" + std::to_string(info.param); });

}  // namespace
}  // namespace menutest
