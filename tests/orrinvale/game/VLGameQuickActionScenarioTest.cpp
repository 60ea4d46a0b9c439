// A quick action played through the overlay on the demo mission, with the real bus and the band's
// real characters: the hero selected, the clock pressed, a walk recorded into slot 0 and played
// from Quick Start (jingle 4); then another recorded, the hero crouched, the mission saved and read back in place,
// and the overlay compared with what it was.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "orrinvale/campaign/VLPCDescription.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/engine/VLMessenger.h"
#include "orrinvale/engine/VLSequence.h"
#include "orrinvale/engine/VLSequenceElementMovement.h"
#include "orrinvale/humans/VLElementActorPC.h"
#include "orrinvale/game/VLWidgetPortrait.h"
#include "orrinvale/menus/VLPortraitBar.h"
#include "tests/orrinvale/game/GameFixture.h"
#include "zozorev/ui/KXUIEvent.h"

namespace gametest {
namespace {

class VLGameQuickActionScenarioTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        WriteThornbury();
        OpenScreen(1024, 768);
        PlaceRealTeam();
    }

    // The band's first two characters as the game makes them, at the slots 0 and 2.
    void PlaceRealTeam() {
        const KXArray<VLCharacterProfile*>& characters = mpDesignTables->marrayCharacters;
        ASSERT_GE(characters.GetSize(), 2);
        mTeam.emplace_back(characters[0], true);
        mTeam.emplace_back(characters[1], true);
        mCampaign.mvecDescriptions = {&mTeam[0], &mTeam[1]};
        VLElementMakers::SetMasterRow(1, &VLElementActorPC::MakeForMasterCode);
        mCampaign.mPlaceTeam = [this](KXArray<VLElement*>& elements, std::vector<VLbeamMe>& slots) {
            for (VLbeamMe& slot : slots) {
                if (slot.muwSlot != 0 && slot.muwSlot != 2) continue;
                auto* pc = new VLElementActorPC(&mTeam[slot.muwSlot == 0 ? 0 : 1]);
                zrtest::ScriptedSprite& sprite = zrtest::ScriptedSprite::Of(*pc);
                for (uint32_t animation = 0; animation <= 328; ++animation)
                    sprite.SetAnimation(VLanimation(animation), {4, 1, 10, {}, 0});
                // As the campaign places its team: the character's panel is made and shown.
                pc->InitializeFromTemplate(slot);
                const KXGeoPoint2D& at = slot.mPosition;
                pc->mpSprite->mboxMoveMap =
                    KXGeoBoundingBox2D(KXGeoPoint2D(at.x - 5.0f, at.y - 5.0f), KXGeoPoint2D(at.x + 5.0f, at.y + 5.0f));
                elements.InsertLast(pc);
            }
        };
    }
    // One select of an overlay widget, as the window manager reports it.
    void Press(VLGame& game, KXWidget& widget) {
        KXUIEvent event;
        event.Set(KXUIMsgSelect, &widget, 0);
        game.ProcessEvent(&event);
    }
    // What the engine does with an order given while the bus records: the character keeps the
    // order (here a walk of 40 pixels east) in the recorded slot, and the recording ends.
    static void RecordWalk(VLMessenger& bus, VLElementActorPC& pc) {
        KXGeoPoint2D to = pc.mpSprite->mpointMap;
        to.x += 40.0f;
        auto* sequence = new VLSequence();
        (new VLSequenceElementMovement(1, VLcommand(20), &pc, VLanimation(6), to, nullptr, 0, 2.0f, 0))
            ->AppendToSequence(sequence);
        pc.SetQuickActionSequence(sequence, nullptr, bus.GetRecordedSlot(), 0xFFFFFFFF);
        bus.ForwardMessage(VLMessagePC(MSG_STOP_RECORDING_MACRO, nullptr));
    }
    VLElementActorPC* Hero(VLGame& game) {
        VLEngine* engine = game.GetEngine();
        for (int32_t i = 0; i < engine->marrayPCs.GetSize(); ++i) {
            auto* pc = dynamic_cast<VLElementActorPC*>(engine->marrayPCs[i]->GetElement());
            if (pc != nullptr && pc->IsOrrin()) return pc;
        }
        return nullptr;
    }
    // What the overlay shows of the band: per panel its character's name, open, the three slots'
    // icons and whether the character holds them; then the quick start and the stature toggles.
    std::vector<std::string> Overlay(VLGame& game) {
        std::vector<std::string> lines;
        for (uint32_t i = 0; i < game.mpPortraitBar->GetPortraitNumber(); ++i) {
            const VLWidgetPortrait* panel = game.mpPortraitBar->GetPortrait(i);
            std::string line = panel->IsOpen() ? "open " : "closed ";
            for (uint32_t k = 0; k < 3; ++k) {
                line += panel->mabuttonQuickAction[k].mbEnabled ? "I" : "-";
                line += game.GetEngine()->HasQuickAction(panel->GetPC(), k) ? "Q" : "-";
            }
            lines.push_back(line);
        }
        lines.push_back(std::string("quick start ") + (game.mbuttonQuickStart.mbEnabled ? "on" : "off"));
        lines.push_back(std::string("down ") + (game.mtoggleDownArrow.mbEnabled ? "on" : "off") +
                        (game.mtoggleDownArrow.IsSelected() ? " selected" : ""));
        lines.push_back(std::string("up ") + (game.mtoggleUpArrow.mbEnabled ? "on" : "off") +
                        (game.mtoggleUpArrow.IsSelected() ? " selected" : ""));
        return lines;
    }

    std::deque<VLPCDescription> mTeam;
};

TEST_F(VLGameQuickActionScenarioTest, AWalkRecordedIntoSlotZeroPlaysFromQuickStartAndTheOverlaySurvivesASave) {
    VLPlayerProfile* profile = ActiveProfile();
    VLMessenger* bus = VLMessenger::GetInstance();
    VLGame& game = Build();
    ASSERT_EQ(VLMessengerInterface::mpInstance, bus);
    VLEngine* engine = game.GetEngine();
    engine->Initialize();
    game.UpdatePortraitsDelayed();
    VLElementActorPC* hero = Hero(game);
    ASSERT_NE(hero, nullptr);
    ASSERT_EQ(game.mpPortraitBar->GetPortraitNumber(), 2u);
    VLWidgetPortrait* panel = game.mpPortraitBar->FindPortrait(hero);
    ASSERT_NE(panel, nullptr);
    // The hero selected: his panel opens and the stature toggles offer to crouch.
    bus->ForwardMessage(VLMessagePC(MSG_SELECT_CHARACTER, hero));
    game.UpdatePortraitsDelayed();
    ASSERT_TRUE(engine->IsSelected(hero));
    EXPECT_TRUE(panel->IsOpen());
    EXPECT_TRUE(game.mtoggleDownArrow.mbEnabled);
    // The clock opens the recording in slot 0; the walk ordered meanwhile is recorded and ends it.
    Press(game, game.mbuttonClock);
    EXPECT_TRUE(game.mbRecordingMacro);
    EXPECT_EQ(game.muwRecordingSlot, 0u);
    EXPECT_TRUE(bus->IsRecordingQuickAction());
    EXPECT_FALSE(panel->mabuttonQuickAction[0].mbEnabled) << "recording";
    RecordWalk(*bus, *hero);
    EXPECT_TRUE(engine->HasQuickAction(hero, 0));
    EXPECT_FALSE(game.mbRecordingMacro);
    EXPECT_TRUE(panel->mabuttonQuickAction[0].mbEnabled);
    EXPECT_TRUE(game.mbuttonQuickStart.mbEnabled);
    // Quick Start plays it: the slot empties, jingle 4.
    mSound.mCalls.clear();
    Press(game, game.mbuttonQuickStart);
    EXPECT_TRUE(engine->mbQuickActionStarted);
    EXPECT_FALSE(engine->HasQuickAction(hero, 0));
    EXPECT_EQ(Calls(mSound, "PlayJingle"), (std::vector<std::string>{"PlayJingle(4)"}));
    EXPECT_FALSE(game.mbuttonQuickStart.mbEnabled);
    EXPECT_FALSE(panel->mabuttonQuickAction[0].mbEnabled);
    // Another walk recorded into slot 0 stays for the save; the hero crouches.
    Press(game, game.mbuttonClock);
    RecordWalk(*bus, *hero);
    ASSERT_TRUE(engine->HasQuickAction(hero, 0));
    Press(game, game.mtoggleDownArrow);
    game.UpdatePortraitsDelayed();
    const std::vector<std::string> before = Overlay(game);
    EXPECT_EQ(before, (std::vector<std::string>{"open IQ----", "closed ------", "quick start on", "down on", "up off"}));
    VLSaveGame* save = profile->CreateSaveGame(L"Scenario", "Scenario");
    ASSERT_TRUE(game.Serialize(0x3141, save, true));
    ASSERT_TRUE(game.Serialize(0x3141, save, false));
    game.UpdatePortraitsDelayed();
    EXPECT_EQ(Overlay(game), before);
}

}  // namespace
}  // namespace gametest
