// The game object's overlay windows of a mission: its own minimap when none is installed, and the
// mission-state window made on first use that a second request does not disturb while it moves.
#include <gtest/gtest.h>

#include "orrinvale/menus/VLMinimap.h"
#include "orrinvale/menus/VLWindowMissionState.h"
#include "tests/orrinvale/game/GameFixture.h"

namespace gametest {
namespace {

bool InUI(VLGame& game, const KXFrameWnd* window) {
    for (int32_t i = 0; i < game.mui.GetWindowCount(); ++i)
        if (game.mui.GetWindow(i) == window) return true;
    return false;
}

class VLGameOverlayWindowsTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        WriteTestMission();
        OpenScreen(640, 480);
    }
};

TEST_F(VLGameOverlayWindowsTest, TheGameMakesItsOwnMinimapWhenNoneIsInstalled) {
    VLMinimapInterface::mpInstance = nullptr;
    VLGame& game = Build(1, 1);
    auto* minimap = dynamic_cast<VLMinimap*>(VLMinimapInterface::mpInstance);
    ASSERT_NE(minimap, nullptr);
    EXPECT_TRUE(InUI(game, minimap));
    EXPECT_EQ(minimap->GetSmallBox().GetTopLeft(), KXGeoPoint2D(640 - 96, 40));
    EXPECT_TRUE(minimap->HasTooltip());
    mpGame.reset();
    EXPECT_EQ(VLMinimapInterface::mpInstance, nullptr) << "gone with the game";
    VLMinimapInterface::mpInstance = &mMinimap;
}

// The start and quit buttons stand in a frame of their own above every window of the mission, the
// minimap included, and stay there when the portrait bar brings its panels and then the minimap to
// the front: a button the mission offers is drawn over the large map, which leaves it the mouse.
TEST_F(VLGameOverlayWindowsTest, TheStartAndQuitButtonsStandAboveTheMinimap) {
    VLMinimapInterface::mpInstance = nullptr;
    VLGame& game = Build(1, 1);
    auto* minimap = dynamic_cast<VLMinimap*>(VLMinimapInterface::mpInstance);
    ASSERT_NE(minimap, nullptr);
    const auto top = [&game] { return game.mui.GetWindow(game.mui.GetWindowCount() - 1); };
    EXPECT_EQ(top(), &game.mframeMissionButtons);
    game.mui.MoveToFront(minimap);
    game.UpdatePortraitsDelayed();
    EXPECT_EQ(top(), &game.mframeMissionButtons);
    game.EnableWidgetStartMission(true);
    const KXGeoPoint2D onTheButton = game.mbuttonStartMission.GetPosition().GetTopLeft() + KXGeoVector2D(5, 5);
    EXPECT_TRUE(game.mui.IsWidgetAbove(minimap, onTheButton));
    game.EnableWidgetStartMission(false);
    EXPECT_FALSE(game.mui.IsWidgetAbove(minimap, onTheButton)) << "a hidden button leaves the map its place";
    mpGame.reset();
    VLMinimapInterface::mpInstance = &mMinimap;
}

TEST_F(VLGameOverlayWindowsTest, TheMissionStateWindowIgnoresARequestWhileItMoves) {
    VLGame& game = Build(1, 1);
    ASSERT_EQ(game.mpWindowMissionState, nullptr);
    game.DisplayMissionState(L"Leave the mission?", VLsubTypeSimpleMessage(41), false);
    VLWindowMissionState* window = game.mpWindowMissionState;
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(InUI(game, window));
    EXPECT_TRUE(window->IsTransitionRunning());
    EXPECT_FALSE(game.mbuttonQuitMission.mbEnabled);
    window->Refresh();
    const float progress = window->GetProgress();
    game.DisplayMissionState(L"Start the mission?", VLsubTypeSimpleMessage(40), true);
    EXPECT_EQ(window->GetProgress(), progress);
    EXPECT_FALSE(window->GetLastDrawnBox() == window->GetBox());
    // A change of resolution makes it again at its next request.
    game.ChangeResolution(800, 600);
    EXPECT_EQ(game.mpWindowMissionState, nullptr);
}

}  // namespace
}  // namespace gametest
