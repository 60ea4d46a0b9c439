// Building and tearing down the game object, and the overlay's layout for a screen size: the
// mission and camp overlays, the quit button by mission type, the instances and what teardown
// leaves, the widgets' places at 640 x 480, the border piece by width, the dead zones.
#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "orrinvale/engine/VLGameInputTranslator.h"
#include "orrinvale/game/VLWidgetBlazonBar.h"
#include "orrinvale/game/VLWidgetRequirements.h"
#include "tests/orrinvale/game/GameFixture.h"

namespace gametest {
namespace {

bool Holds(KXFrameWnd& frame, const KXWidget& widget) {
    for (int32_t i = 0; i < frame.GetWidgetCount(); ++i)
        if (frame.GetWidget(i) == &widget) return true;
    return false;
}

class VLGameBuildTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        WriteTestMission();
    }
};

TEST_F(VLGameBuildTest, AMissionAwayFromTheCampBuildsTheMissionOverlay) {
    OpenScreen(640, 480);
    VLGame& game = Build(1, 1);
    EXPECT_FALSE(game.IsCamp());
    EXPECT_EQ(VLGame::mpInstance, &game);
    EXPECT_EQ(VLGameInterface::mpInstance, &game);
    EXPECT_EQ(mMinimap.Count("Create"), 1u);
    EXPECT_TRUE(Holds(game.mframeCharacterSelection, game.mbuttonClock));
    EXPECT_TRUE(Holds(game.mframeCharacterSelection, game.mbuttonHold));
    EXPECT_TRUE(Holds(game.mframeBorder, game.mbuttonQuickStart));
    EXPECT_FALSE(Holds(game.mframeCharacterSelection, game.mbuttonMissionTeam));
    EXPECT_FALSE(Holds(game.mframeCharacterSelection, game.mbuttonSelectAll));
    // The engine subscribed first, then the game object.
    ASSERT_EQ(mBus.mvecSubscribers.size(), 2u);
    EXPECT_EQ(mBus.mvecSubscribers[0], static_cast<VLReceiverInterface*>(game.GetEngine()));
    EXPECT_EQ(mBus.mvecSubscribers[1], static_cast<VLReceiverInterface*>(&game));
    // The start button starts disabled and left out.
    EXPECT_FALSE(game.mbuttonStartMission.mbEnabled);
    EXPECT_TRUE(game.mframeMissionButtons.IsExcluded(&game.mbuttonStartMission));
    // The play time counts this mission only.
    EXPECT_EQ(mCampaign.malValues[6], 0);
}

TEST_F(VLGameBuildTest, TheCampBuildsNoMinimapClockQuickStartOrHoldButton) {
    OpenScreen(640, 480);
    mCampaign.malValues[6] = 321;
    VLGame& game = Build(8, 1);
    EXPECT_TRUE(game.IsCamp());
    EXPECT_EQ(mMinimap.Count("Create"), 0u);
    EXPECT_FALSE(Holds(game.mframeCharacterSelection, game.mbuttonClock));
    EXPECT_FALSE(Holds(game.mframeCharacterSelection, game.mbuttonHold));
    EXPECT_FALSE(Holds(game.mframeBorder, game.mbuttonQuickStart));
    for (const KXWidget* widget : {static_cast<const KXWidget*>(&game.mbuttonMissionTeam),
                                   static_cast<const KXWidget*>(&game.mbuttonCampaignMap),
                                   static_cast<const KXWidget*>(&game.mbuttonSelectAll),
                                   static_cast<const KXWidget*>(&game.mbuttonPreviousPortrait),
                                   static_cast<const KXWidget*>(&game.mbuttonNextPortrait)})
        EXPECT_TRUE(Holds(game.mframeCharacterSelection, *widget));
    EXPECT_FALSE(game.mbuttonStartMission.mbEnabled);
    EXPECT_FALSE(game.mbuttonQuitMission.mbEnabled);
    // The information popup shows without taking input, empty; the mission (type 1) produces
    // blazons: their bar, no requirements.
    EXPECT_FALSE(game.minfoPopup.mbInput);
    EXPECT_TRUE(game.minfoPopup.IsExcluded(&game.minfoPopup.mpictureSmallBackground));
    EXPECT_EQ(game.mpWidgetRequirements, nullptr);
    EXPECT_NE(game.mpWidgetBlazonBar, nullptr);
    EXPECT_EQ(mCampaign.malValues[6], 0);
}

TEST_F(VLGameBuildTest, TheInformationBarsFollowTheMissionAndTheScreenAndLeaveWithTheGame) {
    OpenScreen(800, 600);
    // At the camp with a mission chosen: its requirements, centred between 40 and W - 40.
    VLMissionProfile chosenProfile;
    chosenProfile.muwBeamMeSlots = 2;
    VLMission chosen;
    chosen.mpProfile = &chosenProfile;
    mCampaign.mpSelectedMission = &chosen;
    VLGame& camp = Build(8, 0);
    ASSERT_NE(camp.mpWidgetRequirements, nullptr);
    EXPECT_EQ(camp.mpWidgetBlazonBar, nullptr);
    EXPECT_EQ(camp.mpWidgetRequirements->GetPosition(), KXGeoBoundingBox2D(40, 2, 760, 2));
    EXPECT_EQ(camp.mpWidgetRequirements->GetRequirements()[0]->mpicture.GetPosition().GetTopLeft().x, 40 + 360 - 45);
    // A pseudo mission asks nothing.
    chosenProfile.meType = VLmissionType(5);
    camp.UpdateInformationBars();
    EXPECT_EQ(camp.mpWidgetRequirements, nullptr);
    // Conversion mode: the blazon bar across the top, laid out again with the screen.
    camp.mbMenToBlazonConversion = true;
    camp.UpdateInformationBars();
    ASSERT_NE(camp.mpWidgetBlazonBar, nullptr);
    EXPECT_EQ(camp.mpWidgetBlazonBar->GetPosition(), KXGeoBoundingBox2D(0, 0, 800, 150));
    // Away from the camp, a mission producing blazons (attack) has its bar as well (from the
    // loop's set-up).
    mCampaign.mpSelectedMission = nullptr;
    VLGame& attack = Build(1, 1);
    EXPECT_EQ(attack.mpWidgetBlazonBar, nullptr);
    attack.UpdateInformationBars();
    EXPECT_NE(attack.mpWidgetBlazonBar, nullptr);
    EXPECT_EQ(attack.mpWidgetRequirements, nullptr);
    mpGame.reset();
}

TEST_F(VLGameBuildTest, QuitStartsEnabledOnlyInAttackAmbushAndTacticalMissions) {
    OpenScreen(640, 480);
    const bool enabled[] = {false, true, false, true, false, false, true};
    for (uint32_t type = 0; type < 7; ++type) {
        VLGame& game = Build(1, type);
        EXPECT_EQ(game.mbuttonQuitMission.mbEnabled, enabled[type]) << "type " << type;
        EXPECT_EQ(game.mbQuitMissionEnabled, enabled[type]) << "type " << type;
        EXPECT_EQ(game.mframeMissionButtons.IsExcluded(&game.mbuttonQuitMission), !enabled[type]) << "type " << type;
    }
}

TEST_F(VLGameBuildTest, HeldButtonsStayDisabledAndComeBackToTheirWantedState) {
    OpenScreen(640, 480);
    VLGame& game = Build(1, 0);
    game.DisableWidgetStartMissionTemp(true);
    game.EnableWidgetStartMission(true);
    EXPECT_TRUE(game.mbStartMissionEnabled);
    EXPECT_FALSE(game.mbuttonStartMission.mbEnabled);
    game.DisableWidgetStartMissionTemp(false);
    EXPECT_TRUE(game.mbuttonStartMission.mbEnabled);
    EXPECT_FALSE(game.mframeMissionButtons.IsExcluded(&game.mbuttonStartMission));
    game.EnableWidgetQuitMission(true);
    game.DisableWidgetQuitMissionTemp(true);
    EXPECT_FALSE(game.mbuttonQuitMission.mbEnabled);
    EXPECT_TRUE(game.mframeMissionButtons.IsExcluded(&game.mbuttonQuitMission));
}

TEST_F(VLGameBuildTest, DeletingACampGameKeepsTheTeamAndAnyOtherEmptiesIt) {
    OpenScreen(640, 480);
    Build(8, 1);
    mpGame.reset();
    EXPECT_EQ(mCampaign.Count("ResetMissionTeam"), 0u);
    Build(2, 1);
    mpGame.reset();
    EXPECT_EQ(mCampaign.Count("ResetMissionTeam"), 1u);
    EXPECT_EQ(VLGame::mpInstance, nullptr);
    EXPECT_EQ(VLGameInterface::mpInstance, nullptr);
    // The sound of the mission was switched off for good.
    EXPECT_EQ(mSound.Count("Deactivate"), 2u);
}

TEST_F(VLGameBuildTest, TwoMissionsInARowGetAFreshBusAndSpriteScriptCache) {
    OpenScreen(640, 480);
    VLMessengerInterface::mpInstance = nullptr;
    Build(1, 1);
    VLMessengerInterface* first = VLMessengerInterface::mpInstance;
    ASSERT_NE(first, nullptr);
    VLSpriteScriptor::GetInstance();
    ASSERT_NE(VLSpriteScriptor::mpInstance, nullptr);
    mpGame.reset();
    EXPECT_EQ(VLMessengerInterface::mpInstance, nullptr);
    EXPECT_EQ(VLSpriteScriptor::mpInstance, nullptr);
    Build(1, 1);
    EXPECT_NE(VLMessengerInterface::mpInstance, nullptr);
    ASSERT_EQ(static_cast<VLMessenger*>(VLMessengerInterface::mpInstance)->mvecSubscribers.size(), 2u);
    mpGame.reset();
    EXPECT_EQ(VLMessengerInterface::mpInstance, nullptr);
}

// The lines of the log (the console's lines go there too).
std::string Log() {
    std::ifstream in("zozorev.log");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST_F(VLGameBuildTest, WithScriptsOffTheConsoleSaysSoAndTheScriptMachineStillGetsThePath) {
    OpenScreen(640, 480);
    gGlobalOptions.mbScripts = false;
    Build(1, 1);
    // The script machine was asked for "Data/Levels/Test" and found no bytecode there.
    EXPECT_FALSE(KXSimpleVirtualMachine::mbIsCodeManagerInitialized);
    const std::string log = Log();
    EXPECT_NE(log.find("Not using script !"), std::string::npos);
    EXPECT_EQ(log.find("Using script"), std::string::npos);
    EXPECT_NE(log.find("Using protolevel \"Test\""), std::string::npos);
    mpGame.reset();
    gGlobalOptions.mbScripts = true;
    Build(1, 1);
    EXPECT_NE(Log().find("Using script \"Data/Levels/Test\""), std::string::npos);
}

TEST_F(VLGameBuildTest, At640x480TheOverlayLiesWhereTheLayoutPutsIt) {
    OpenScreen(640, 480);
    VLGame& game = Build(1, 1);
    struct Row {
        const char* name;
        const KXWidget* widget;
        KXGeoPoint2D at;
    };
    const Row rows[] = {
        {"start", &game.mbuttonStartMission, {595, 105}},     {"quit", &game.mbuttonQuitMission, {595, 150}},
        {"zoom+", &game.mbuttonZoomUp, {614, 0}},             {"zoom-", &game.mbuttonZoomDown, {614, 46}},
        {"bottom-right", &game.mpictureBorderBottomRight, {320, 315}},
        {"bottom-left", &game.mpictureBorderBottomLeft, {0, 315}},
        {"top-left", &game.mpictureBorderTopLeft, {0, 0}},    {"hold", &game.mbuttonHold, {540, 0}},
        {"quick start", &game.mbuttonQuickStart, {611, 385}}, {"clock", &game.mbuttonClock, {580, 413}},
        {"down arrow", &game.mtoggleDownArrow, {0, 433}},     {"up arrow", &game.mtoggleUpArrow, {1, 373}},
        {"previous portrait", &game.mbuttonPreviousPortrait, {10, 400}},
        {"next portrait", &game.mbuttonNextPortrait, {600, 400}},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(TopLeft(*row.widget).x, row.at.x) << row.name;
        EXPECT_EQ(TopLeft(*row.widget).y, row.at.y) << row.name;
    }
    // The HUD frame ends 80 high at the bottom, though construction first made it 63 high.
    const KXGeoBoundingBox2D hud = game.mframeCharacterSelection.GetPosition();
    EXPECT_EQ(hud.GetTopLeft().y, 400.0f);
    EXPECT_EQ(hud.GetBottomRight().y - hud.GetTopLeft().y, 80.0f);
    EXPECT_EQ(game.mframeBorder.GetPosition().GetTopLeft().y, 400.0f);
    // The minimap's folded button between the hold button's foot and the zoom buttons' left edge.
    EXPECT_EQ(mMinimap.mboxPosition.GetTopLeft().x, 544.0f);
    EXPECT_EQ(mMinimap.mboxPosition.GetTopLeft().y, 40.0f);
    // At 640 the bottom-centre piece is disabled.
    EXPECT_FALSE(game.mpictureBorderBottomCenter.mbEnabled);
}

// The layout names to the minimap the corner's buttons beside its small window, at every size:
// the hold button and the two zoom buttons, where they stand after the change.
TEST_F(VLGameBuildTest, TheMinimapKeepsItsMapOffTheCornersButtonsAtEverySize) {
    OpenScreen(640, 480);
    VLGame& game = Build(1, 1);
    for (const float width : {640.0f, 800.0f, 1024.0f}) {
        SCOPED_TRACE(width);
        game.ChangeResolution(static_cast<uint16_t>(width), static_cast<uint16_t>(width * 3 / 4));
        const std::vector<KXGeoBoundingBox2D> expected = {
            game.mbuttonHold.GetPosition(), game.mbuttonZoomUp.GetPosition(), game.mbuttonZoomDown.GetPosition()};
        EXPECT_EQ(mMinimap.mvecKeptClear, expected);
        EXPECT_EQ(expected[0].GetTopLeft(), KXGeoPoint2D(width - 100, 0));
        EXPECT_EQ(expected[1].GetTopLeft(), KXGeoPoint2D(width - 26, 0));
        EXPECT_EQ(expected[2].GetTopLeft(), KXGeoPoint2D(width - 26, 46));
        EXPECT_EQ(mMinimap.mboxPosition.GetTopLeft(), KXGeoPoint2D(width - 96, 40));
    }
}

TEST_F(VLGameBuildTest, TheBottomCentrePieceFollowsTheWidth) {
    OpenScreen(640, 480);
    VLGame& game = Build(1, 1);
    game.ChangeResolution(1024, 768);
    EXPECT_TRUE(game.mpictureBorderBottomCenter.mbEnabled);
    EXPECT_EQ(game.mpictureBorderBottomCenter.GetRenderer().GetResource(), 51);
    // Picture 51 is the wide piece of the demo's interface.
    const KXGeoBoundingBox2D wide = game.mpictureBorderBottomCenter.GetPosition();
    EXPECT_EQ(wide.GetBottomRight().x - wide.GetTopLeft().x, 384.0f);
    EXPECT_EQ(TopLeft(game.mpictureBorderBottomCenter).x, 320.0f);
    EXPECT_EQ(TopLeft(game.mpictureBorderBottomCenter).y, 658.0f);
    // Another width keeps the picture and the state.
    game.ChangeResolution(700, 500);
    EXPECT_TRUE(game.mpictureBorderBottomCenter.mbEnabled);
    EXPECT_EQ(game.mpictureBorderBottomCenter.GetRenderer().GetResource(), 51);
    game.ChangeResolution(800, 600);
    EXPECT_EQ(game.mpictureBorderBottomCenter.GetRenderer().GetResource(), 50);
    game.ChangeResolution(640, 480);
    EXPECT_FALSE(game.mpictureBorderBottomCenter.mbEnabled);
    EXPECT_EQ(game.mpictureBorderBottomCenter.GetRenderer().GetResource(), 50);
}

TEST_F(VLGameBuildTest, At800x600TheDeadZonesGuardTheBottomCorners) {
    OpenScreen(800, 600);
    VLGame& game = Build(1, 1);
    const auto& zones = game.mpInputTranslator->GetDeadZone();
    ASSERT_EQ(zones.GetSize(), 4);
    const float expected[4][4] = {
        {0, 540, 0, 597}, {2, 599, 60, 599}, {740, 599, 797, 599}, {799, 597, 799, 540}};
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(zones[i].GetFirstPoint().x, expected[i][0]) << i;
        EXPECT_EQ(zones[i].GetFirstPoint().y, expected[i][1]) << i;
        EXPECT_EQ(zones[i].GetSecondPoint().x, expected[i][2]) << i;
        EXPECT_EQ(zones[i].GetSecondPoint().y, expected[i][3]) << i;
    }
}

}  // namespace
}  // namespace gametest
