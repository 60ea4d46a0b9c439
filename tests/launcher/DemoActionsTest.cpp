// The townsfolk's actions of the demo mission, played in the real program (DemoPlay): the hero
// uses each the way the cursor invites, a click on what he acts on, and the world changes as the
// action promises (the band's money, the scrolls, the townsfolk).
#include <gtest/gtest.h>

#include "orrinvale/ai/VLElementActorCivilian.h"
#include "orrinvale/campaign/VLMissionStat.h"
#include "orrinvale/elements/VLElementScroll.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/humans/VLElementActorPC.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "tests/launcher/DemoPlay.h"
#include "zozorev/input/KXThreadedInput.h"

namespace launchertest {
namespace {

// The cursors the townsfolk show the hero: the purse (pay the beggar), the hand (loot a body).
constexpr uint16_t kPayCursor = 103;
constexpr uint16_t kLootCursor = 112;

TEST(DemoActionsTest, TheHeroPaysTheBeggarFiftyOfTheBandsMoneyAndTheBeggarTellsWhatHeKnows) {
    DemoPlay play;
    auto beggar = [&] { return dynamic_cast<VLElementActorCivilian*>(play.Named("beggar")); };
    uint16_t cursor = 0;
    play.Then(DemoPlay::Look(beggar))
        .Then(DemoPlay::PointAt([&] { return DemoPlay::ScreenOf(beggar()); }))
        .Then(DemoPlay::Wait(2))
        .Then(DemoPlay::Do([&] {
            cursor = KXThreadedInput::GetCurrentCursor();
            EXPECT_EQ(DemoPlay::Money(), 100);
            EXPECT_EQ(beggar()->mulNextGroup, 0u);
        }))
        .Then(DemoPlay::ClickOn(beggar))
        .Then(play.Until([] { return DemoPlay::Money() != 100; }, "the payment"))
        .Then(play.Until([&] { return beggar()->mulNextGroup != 0; }, "the beggar's tale"))
        .Then(DemoPlay::Wait(50))
        .Then(DemoPlay::Do([&] {
            // Paid once, fifty taken; the beggar told his first group (the innkeeper's note).
            EXPECT_EQ(DemoPlay::Money(), 50);
            EXPECT_EQ(beggar()->mulNextGroup, 1u);
        }));
    ASSERT_TRUE(play.Run()) << play.GetFailure();
    EXPECT_EQ(cursor, kPayCursor);
}

TEST(DemoActionsTest, TheHeroPicksUpTheInnkeepersNoteFromTheGround) {
    DemoPlay play;
    auto note = [&] { return dynamic_cast<VLElementScroll*>(play.Named("inn-note")); };
    play.Then(DemoPlay::Look(note))
        .Then(DemoPlay::Do([&] { EXPECT_EQ(static_cast<uint32_t>(note()->GetStatus()), 1u) << "shown"; }))
        .Then(DemoPlay::ClickOn(note, 1, 0.0f))
        .Then(play.Until([&] { return static_cast<uint32_t>(note()->GetStatus()) == 2; }, "the note taken"))
        .Then(DemoPlay::Do([&] {
            // Taken, it is no longer drawn on the map nor shown on the mini-map.
            EXPECT_EQ(note()->muwMinimapDot, 0);
        }));
    ASSERT_TRUE(play.Run()) << play.GetFailure();
}

TEST(DemoActionsTest, TheHeroLootsTheKnockedOutFarmersPurse) {
    DemoPlay play;
    auto farmer = [&] { return dynamic_cast<VLElementActorCivilian*>(play.Named("farmer")); };
    uint16_t cursor = 0;
    play.Then(DemoPlay::Do([&] {
            // Knocked out as a blow knocks him out.
            farmer()->AddConcussionOfTheBrain(1000, DemoPlay::Hero());
        }))
        .Then(play.Until([&] { return farmer()->IsConcussed() && farmer()->mpSprite->mulPosture != 1; }, "the farmer down"))
        .Then(DemoPlay::Wait(30))
        .Then(DemoPlay::Look(farmer))
        .Then(DemoPlay::PointAt([&] { return DemoPlay::ScreenOf(farmer(), 5.0f); }))
        .Then(DemoPlay::Wait(2))
        .Then(DemoPlay::Do([&] {
            cursor = KXThreadedInput::GetCurrentCursor();
            EXPECT_EQ(farmer()->GetMoney(), 30u);
        }))
        .Then(DemoPlay::ClickOn(farmer, 1, 5.0f))
        .Then(play.Until([] { return DemoPlay::Money() != 100; }, "the loot"))
        .Then(DemoPlay::Do([&] {
            EXPECT_EQ(DemoPlay::Money(), 130);
            EXPECT_EQ(farmer()->GetMoney(), 0u);
            // The mission's statistics, which its debriefing shows, count the loot and the level.
            const auto* statistics = dynamic_cast<const VLMissionStat*>(VLMissionStatInterface::mpInstance);
            ASSERT_NE(statistics, nullptr);
            EXPECT_EQ(statistics->mulMoneyGained, 30u);
            EXPECT_EQ(statistics->mulEnemySoldiers, 5u);
            EXPECT_EQ(statistics->mulMoneyCarried, DemoPlay::Engine().mulMoneyOnNPCs);
            EXPECT_GE(statistics->mulMoneyCarried, 230u) << "the farmer's and the innkeeper's purses";
            EXPECT_EQ(statistics->mulMoneyInBonuses, DemoPlay::Engine().mulMoneyInBonuses);
        }));
    ASSERT_TRUE(play.Run()) << play.GetFailure();
    EXPECT_EQ(cursor, kLootCursor);
}

}  // namespace
}  // namespace launchertest
