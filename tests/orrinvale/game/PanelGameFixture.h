// The game object of the test mission on a 640 x 480 screen, with portrait panels the test makes
// for its characters (the panels outlive the game's bar and the characters, not the fonts).
#pragma once

#include <memory>
#include <vector>

#include "orrinvale/game/VLWidgetPortrait.h"
#include "tests/orrinvale/game/GameFixture.h"

namespace gametest {

class PanelGameTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        WriteTestMission();
        OpenScreen(640, 480);
    }
    void TearDown() override {
        mpGame.reset();
        mvecPanels.clear();
        mvecExtra.clear();
        GameTest::TearDown();
    }

    // A panel for the character, in the game's portrait bar (laid out at the next update).
    VLWidgetPortrait& Panel(zrtest::TestPC* pc) {
        auto panel = std::make_unique<VLWidgetPortrait>(uint16_t{0}, pc);
        pc->mpPortrait = panel.get();
        panel->SetScrollResource(39, 40, 41);
        panel->SetVisageResource(71);
        for (uint16_t k = 0; k < 3; ++k) panel->SetQuickActionResource(k, 14, 15, nullptr, nullptr, nullptr);
        mpGame->AddPortrait(panel.get());
        mvecPanels.push_back(std::move(panel));
        return *mvecPanels.back();
    }

    std::vector<std::unique_ptr<VLWidgetPortrait>> mvecPanels;
    // Characters a test adds beyond the mission's.
    std::vector<std::unique_ptr<zrtest::TestPC>> mvecExtra;
};

}  // namespace gametest
