// A playable character's actions and ammunition: the slots and their queries, the maxima by
// difficulty, the counters and what the portrait shows of them, the current action through the
// enabling and disabling of the slots (for good or for a while), the jump height and the bow
// cursor's shooting level.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "orrinvale/campaign/VLPCStatus.h"
#include "orrinvale/humans/VLBow.h"
#include "orrinvale/levelmap/VLSector.h"
#include "tests/orrinvale/humans/PCSlotsFixture.h"

namespace {

// Marks an empty slot, and equally a character with no current or no saved action.
constexpr VLaction kNone = VLaction(0);
constexpr VLaction kBow = VLaction(1);
constexpr VLaction kHit = VLaction(2);
constexpr VLaction kPurse = VLaction(4);
constexpr VLaction kStone = VLaction(5);
constexpr VLaction kApple = VLaction(11);
constexpr VLaction kEat = VLaction(13);
constexpr VLaction kGuzzle = VLaction(14);
constexpr VLaction kNet = VLaction(17);
constexpr VLaction kJump = VLaction(22);

// MakeCharacter takes the slots' actions, their maxima and then the contextual actions, which sit
// in no slot. Changes to a slot show up in three places: the character's flags, the calls recorded
// by its portrait and the messages recorded by the bus. A hidden portrait is called directly, a
// shown one is changed through messages, so the tests check both records.
class PCActionsTest : public pctest::PCSlotsTest {
protected:
    // An archer with 8 arrows at most, stones (12) and a fist.
    VLElementActorPC* Archer() { return MakeCharacter({kBow, kStone, kHit}, {8, 12, 0}); }
    // Gives the stored counter itself, so a write skips the maximum, the slot flags and the
    // portrait. Not for an action without a counter, such as kHit.
    uint16_t& Counter(VLElementActorPC* pc, VLaction action) { return *pc->mpPCStatus->GetAmmoCounter(action); }
};

TEST_F(PCActionsTest, SlotsAreFoundByActionAndEatingIsFoundInGuzzlingsSlot) {
    VLElementActorPC* eater = MakeCharacter({kApple, kEat, kNone}, {5, 6, 0}, {kJump});
    VLElementActorPC* guzzler = MakeCharacter({kGuzzle, kNone, kBow}, {10, 0, 6});
    // The search runs one way: asking for eating also accepts a guzzling slot, asking for guzzling
    // does not accept an eating slot. Callers get 0xFFFFFFFF when no slot fits and must test for
    // it before indexing.
    EXPECT_EQ(eater->GetActionIndex(kEat), 1u);
    EXPECT_EQ(eater->GetActionIndex(kGuzzle), 0xFFFFFFFFu) << "guzzling is not found in eating's slot";
    EXPECT_EQ(guzzler->GetActionIndex(kEat), 0u);
    EXPECT_EQ(guzzler->GetMaximalAmmoAmount(kEat), 10u) << "with guzzling's maximum";
    EXPECT_EQ(guzzler->GetActionIndex(kBow), 2u);
    EXPECT_EQ(eater->GetMaximalAmmoAmount(kBow), 0u) << "no slot, no maximum";
    EXPECT_TRUE(eater->HasAction(kApple));
    // Slots and contextual actions are separate sets, and HasAction looks at the slots alone.
    EXPECT_FALSE(eater->HasAction(kJump));
    EXPECT_TRUE(eater->HasContextualAction(kJump));
    EXPECT_EQ(guzzler->GetAction(2), kBow);
    EXPECT_EQ(guzzler->GetAction(1), kNone);
}

TEST_F(PCActionsTest, MaximaFollowTheDifficulty) {
    VLElementActorPC* pc = MakeCharacter({kBow, kStone, kNet}, {6, 12, 10});
    struct Case {
        uint16_t difficulty;
        uint16_t bow, stone, net;
    };
    // The maxima given above are those of difficulty 1. Difficulty 0 adds 2 arrows and 3 stones,
    // difficulty 2 takes the same away, and the nets stay at 10.
    for (const Case c : {Case{0, 8, 15, 10}, Case{1, 6, 12, 10}, Case{2, 4, 9, 10}}) {
        SCOPED_TRACE(c.difficulty);
        // Changed after the character was made, so the maximum is worked out at each query and not
        // fixed at creation.
        mProfile.muwDifficulty = c.difficulty;
        EXPECT_EQ(pc->GetMaximalAmmoAmount(kBow), c.bow);
        EXPECT_EQ(pc->GetMaximalAmmoAmount(kStone), c.stone);
        EXPECT_EQ(pc->GetMaximalAmmoAmount(kNet), c.net);
    }
}

TEST_F(PCActionsTest, AnIncreaseThatWouldPassTheMaximumChangesNothing) {
    VLElementActorPC* pc = Archer();
    Counter(pc, kBow) = 5;
    // 5 + 4 = 9 is over the maximum of 8, so the whole increase is dropped and not trimmed to 8.
    // The next one, 5 + 3, just fits.
    pc->IncreaseAmmoAmount(kBow, 4);
    EXPECT_EQ(pc->GetAmmoAmount(kBow), 5u);
    EXPECT_EQ(PortraitOf(*pc).Count("SetAmmoCount"), 0u);
    pc->IncreaseAmmoAmount(kBow, 3);
    EXPECT_EQ(pc->GetAmmoAmount(kBow), 8u);
    EXPECT_EQ(PortraitOf(*pc).mauwAmmoCount[0], 8u);
    EXPECT_EQ(pc->GetAmmoAmount(kHit), 0xFFFFu) << "a fist has no counter";
    pc->IncreaseAmmoAmount(kHit, 1);
    // Still the single call from the arrows: an action without a counter leaves the portrait
    // alone.
    EXPECT_EQ(PortraitOf(*pc).Count("SetAmmoCount"), 1u);
}

TEST_F(PCActionsTest, RunningOutDisablesTheSlotAndSpeaksOnlyWhenAskedAndNotAtTheCamp) {
    struct Case {
        bool remark;
        bool camp;
        bool speaks;
    };
    for (const Case c : {Case{true, false, true}, Case{false, false, false}, Case{true, true, false}}) {
        SCOPED_TRACE(testing::Message() << "remark " << c.remark << " camp " << c.camp);
        mSound.mCalls.clear();
        // A global that outlives the round, so it is reset along with the recorded sounds to give
        // each case the same start.
        guwChorusTimer = 0;
        mGame.mbCamp = c.camp;
        mProfile.muwTalkLevel = 9;
        VLElementActorPC* pc = Archer();
        Counter(pc, kStone) = 3;
        pc->SetCurrentAction(kStone);
        // Taking 7 from 3 must stop at 0; plain uint16_t arithmetic would wrap round to 65532.
        pc->DecreaseAmmoAmount(kStone, 7, c.remark);
        EXPECT_EQ(pc->GetAmmoAmount(kStone), 0u);
        EXPECT_EQ(PortraitOf(*pc).mauwAmmoCount[1], 0u);
        // The slot gets the lasting flag, not the temporary one, and the current action is dropped
        // with it. This happens in all three cases, whether or not the character speaks.
        EXPECT_TRUE(pc->marraybActionDisabled[1]);
        EXPECT_EQ(pc->GetCurrentAction(), kNone);
        EXPECT_EQ(PortraitOf(*pc).mCalls.back(), "DisableActionWidget(1)");
        EXPECT_EQ(mSound.Count("PlayExclamation"), c.speaks ? 1u : 0u);
        if (c.speaks) {
            EXPECT_NE(mSound.mCalls[0].find(", 24, -1, "), std::string::npos) << mSound.mCalls[0];
        }
    }
}

TEST_F(PCActionsTest, SettingAboveTheMaximumIsIgnoredAndForcingStoresAnyValue) {
    VLElementActorPC* pc = Archer();
    Counter(pc, kBow) = 2;
    // 9 is over the maximum of 8, so the counter keeps its 2.
    pc->SetAmmoAmount(kBow, 9);
    EXPECT_EQ(pc->GetAmmoAmount(kBow), 2u);
    pc->SetAmmoAmount(kBow, 0);
    EXPECT_TRUE(pc->marraybActionDisabled[0]);
    // Setting to 0 disabled the slot, and a valid amount above 0 enables it again with no separate
    // EnableAction.
    pc->SetAmmoAmount(kBow, 8);
    EXPECT_EQ(pc->GetAmmoAmount(kBow), 8u);
    EXPECT_FALSE(pc->marraybActionDisabled[0]);
    EXPECT_EQ(PortraitOf(*pc).mCalls.back(), "EnableActionWidget(0)");
    // Forcing skips the maximum. 0xFFFF is also what GetAmmoAmount answers for an action without a
    // counter, so the amount alone cannot tell the two apart.
    pc->ForceAmmoAmount(kBow, 0xFFFF);
    EXPECT_EQ(pc->GetAmmoAmount(kBow), 0xFFFFu);
    EXPECT_EQ(PortraitOf(*pc).mauwAmmoCount[0], 0xFFFFu);
}

// The console forces arrows on every selected character, bow or not: only the counter changes.
TEST_F(PCActionsTest, AnActionHeldInNoSlotChangesOnlyItsCounter) {
    VLElementActorPC* pc = MakeCharacter({kStone, kHit, kNone}, {12, 0, 0});
    pc->ForceAmmoAmount(kNet, 4);
    EXPECT_EQ(pc->GetAmmoAmount(kNet), 4u);
    // Running out would normally disable the slot and, with the remark asked for, speak. Neither
    // happens when no slot holds the action.
    pc->DecreaseAmmoAmount(kNet, 9, true);
    EXPECT_EQ(pc->GetAmmoAmount(kNet), 0u);
    // Reaching 0 by forcing or setting must be harmless too: the slot index is 0xFFFFFFFF here,
    // and using it on the flags would write outside the array.
    pc->ForceAmmoAmount(kNet, 0);
    pc->SetAmmoAmount(kNet, 0);
    pc->IncreaseAmmoAmount(kNet, 1);
    EXPECT_EQ(pc->GetAmmoAmount(kNet), 0u) << "no slot, no maximum to increase to";
    EXPECT_TRUE(PortraitOf(*pc).mCalls.empty());
    EXPECT_TRUE(PCMessages().empty());
    EXPECT_EQ(mSound.Count("PlayExclamation"), 0u);
    for (const bool disabled : pc->marraybActionDisabled) EXPECT_FALSE(disabled);
}

TEST_F(PCActionsTest, DisablingForGoodDropsTheCurrentActionAndForAWhileKeepsIt) {
    VLElementActorPC* pc = Archer();
    pc->SetCurrentAction(kBow);
    // All widgets are unselected before the new one is selected, so two are never left selected
    // together.
    EXPECT_EQ(PortraitOf(*pc).mCalls,
              (std::vector<std::string>{"UnselectAllActionWidgets()", "SelectActionWidget(0)"}));
    pc->DisableAction(0);
    EXPECT_EQ(pc->GetCurrentAction(), kNone);
    pc->EnableAction(0);
    EXPECT_EQ(pc->GetCurrentAction(), kNone) << "enabling does not bring it back";
    EXPECT_TRUE(PCMessages().empty()) << "a hidden portrait is changed directly";

    pc->SetCurrentAction(kStone);
    // The current action is cleared here as well, but it is first kept in mSavedCurrentAction,
    // which is what separates this from DisableAction.
    pc->DisableActionTemp(1);
    EXPECT_EQ(pc->GetCurrentAction(), kNone);
    EXPECT_EQ(pc->mSavedCurrentAction, kStone);
    pc->EnableActionTemp(1);
    // Message 22 carries the action to select, not its slot index.
    EXPECT_EQ(PCMessages(), (std::vector<std::pair<uint32_t, uint32_t>>{{22, kStone}}))
        << "selected again through the bus";

    // Disabled for good while disabled for a while: the saved action is forgotten.
    pc->DisableActionTemp(1);
    pc->DisableAction(1);
    // Forgetting the saved action matters because EnableActionTemp would otherwise select a slot
    // that is disabled for good.
    EXPECT_EQ(pc->mSavedCurrentAction, kNone);
    pc->EnableActionTemp(1);
    EXPECT_EQ(PCMessages().size(), 1u);
    const std::vector<std::string>& calls = PortraitOf(*pc).mCalls;
    // The one call comes from the first EnableActionTemp; the second finds the lasting flag and
    // leaves the widget off.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "EnableActionWidget(1)"), 1)
        << "a slot disabled for good stays off";
}

TEST_F(PCActionsTest, AShownPortraitIsChangedThroughTheBus) {
    VLElementActorPC* pc = Archer();
    PortraitOf(*pc).mbShown = true;
    pc->DisableAction(2);
    pc->EnableAction(2);
    pc->DisableActionTemp(1);
    pc->DisableAllActions();
    // The pairs follow the calls above: 26 disables the slot in the second number, 27 enables it,
    // and 30 disables all. Disabling for a while sends the same 26 as disabling for good.
    EXPECT_EQ(PCMessages(), (std::vector<std::pair<uint32_t, uint32_t>>{{26, 2}, {27, 2}, {26, 1}, {30, 0}}));
    for (const zrtest::RecordedMessage& m : mBus.mvecMessages) EXPECT_EQ(m.mpPC, pc);
    // Each change takes one route: what went out as a message must not be made on the portrait as
    // well.
    EXPECT_EQ(PortraitOf(*pc).Count("DisableActionWidget") + PortraitOf(*pc).Count("EnableActionWidget") +
                  PortraitOf(*pc).Count("DisableAllActionWidgets"),
              0u);
}

TEST_F(PCActionsTest, ActionsDisabledForAWhileComeBackOnlyOutOfAFightAndForAnEnabledCharacter) {
    VLElementActorPC* pc = Archer();
    pc->SetCurrentAction(kStone);
    pc->mbEnabled = false;
    // For a disabled character the current action is still saved and cleared, but neither the
    // flags nor the portrait change.
    pc->DisableAllActionsTemp();
    EXPECT_EQ(pc->GetCurrentAction(), kNone);
    EXPECT_EQ(pc->mSavedCurrentAction, kStone);
    for (const bool disabled : pc->marraybActionDisabledTemp)
        EXPECT_FALSE(disabled) << "a disabled character's flags stay";

    pc->mbEnabled = true;
    // The saved action from the first part is wiped, so that the one restored at the end must come
    // from the second DisableAllActionsTemp.
    pc->mSavedCurrentAction = VLaction(0);
    pc->SetCurrentAction(kStone);
    pc->DisableAllActionsTemp();
    for (const bool disabled : pc->marraybActionDisabledTemp) EXPECT_TRUE(disabled);
    // One call after two requests: the first, made while the character was disabled, did not reach
    // the portrait.
    EXPECT_EQ(PortraitOf(*pc).Count("DisableAllActionWidgets"), 1u);

    zrtest::TestSoldier* soldier = MakeHuman<zrtest::TestSoldier>(KXGeoPoint2D(120.0f, 100.0f));
    // An entry in the opponents list is enough to count as a sword fight; no blow is needed.
    pc->mlistOpponents.InsertLast(VLElementActorHuman::VLSwordfightOpponent{soldier, nullptr});
    pc->EnableAllActionsTemp();
    EXPECT_TRUE(pc->marraybActionDisabledTemp[0]) << "nothing during a sword fight";
    pc->mlistOpponents.Destroy();
    pc->mbEnabled = false;
    pc->EnableAllActionsTemp();
    EXPECT_TRUE(pc->marraybActionDisabledTemp[0]) << "nothing for a disabled character";

    pc->mbEnabled = true;
    // Slot 0 holds the bow, so disabling it for good leaves the saved stone of slot 1 alone.
    pc->DisableAction(0);
    pc->EnableAllActionsTemp();
    for (const bool disabled : pc->marraybActionDisabledTemp) EXPECT_FALSE(disabled);
    // The temporary flags are cleared for all three slots, but slot 0 keeps its lasting flag,
    // which leaves two slots to enable.
    EXPECT_EQ(PortraitOf(*pc).Count("EnableAllActionWidgets"), 2u) << "the slots not disabled for good";
    // The earlier attempts, in the fight and while disabled, sent nothing: the stone is asked for
    // once, by the call that succeeded.
    EXPECT_EQ(PCMessages(), (std::vector<std::pair<uint32_t, uint32_t>>{{22, kStone}}));
}

TEST_F(PCActionsTest, ClimbersAndCharactersInBuildingsAskForTheirActionsToBeDisabled) {
    VLElementActorPC* pc = Archer();
    VLSector building;
    building.meType = VLsectorTypeBuilding;
    struct Case {
        uint32_t posture;
        VLSector* sector;
        bool asks;
    };
    // Postures 4 and 5 ask on their own. The last case has the harmless posture 1, so there the
    // building is the reason.
    for (const Case c :
         {Case{1, nullptr, false}, Case{4, nullptr, true}, Case{5, nullptr, true}, Case{1, &building, true}}) {
        SCOPED_TRACE(c.posture);
        mBus.mvecMessages.clear();
        pc->mpSprite->mulPosture = VLposture(c.posture);
        pc->mpSprite->mpSector = c.sector;
        // The method answers whether it asked and posts a single message 32; in the plain case it
        // posts nothing.
        EXPECT_EQ(pc->DisableActionsIfIsClimbingOrInBuilding(), c.asks);
        EXPECT_EQ(PCMessages().size(), c.asks ? 1u : 0u);
        if (c.asks) {
            EXPECT_EQ(PCMessages()[0], std::make_pair(32u, 0u));
        }
    }
    // The sector is a local of this test and the character outlives it.
    pc->mpSprite->mpSector = nullptr;
}

TEST_F(PCActionsTest, AJumperJumpsHigherFromACompanionsShoulders) {
    VLElementActorPC* walker = Archer();
    // The jump is given as a contextual action. Without it the height is 0, as for the walker.
    VLElementActorPC* jumper = MakeCharacter({kHit}, {0}, {kJump});
    EXPECT_EQ(walker->GetJumpHeight(), 0.0f);
    EXPECT_EQ(jumper->GetJumpHeight(), 100.0f);
    // Posture 16 adds 40 to the usual 100.
    jumper->mpSprite->mulPosture = VLposture(16);
    EXPECT_EQ(jumper->GetJumpHeight(), 140.0f);
}

TEST_F(PCActionsTest, TheShootingLevelGrowsWithTheDistanceUpToTheLongRange) {
    // Changed before InitializeWeapons makes the bow, so the range of 400 holds whether the bow
    // copies its record or refers to it.
    mProfiles.marrayBows[0]->mShootTypes[VLBow::ShootLong].muwRange = 400;
    VLElementActorPC* pc = Archer();
    pc->InitializeWeapons(0, 0);
    const float range = 400.0f;
    const KXGeoPoint2D at = pc->mpSprite->mpointMap;
    // The level is the distance over the range times 75, cut down to a whole number and held at
    // 75. Half the range gives 37.5 and so 37; three times the range stays at 75.
    EXPECT_EQ(pc->CalculateShootingLevel(nullptr, at + KXGeoVector2D(range, 0.0f), 0, false), 75u);
    EXPECT_EQ(pc->CalculateShootingLevel(nullptr, at + KXGeoVector2D(0.0f, range / 2.0f), 0, false), 37u)
        << "y is not rescaled";
    EXPECT_EQ(pc->CalculateShootingLevel(nullptr, at + KXGeoVector2D(3.0f * range, 0.0f), 0, true), 75u);
    zrtest::TestSoldier* target = MakeHuman<zrtest::TestSoldier>(at + KXGeoVector2D(range / 4.0f, 0.0f));
    // The target stands 100 away and the point given is 400 away. 100 / 400 x 75 = 18.75 becomes
    // 18, so the point is ignored when there is an element.
    EXPECT_EQ(pc->CalculateShootingLevel(target, at + KXGeoVector2D(range, 0.0f), 0, false), 18u)
        << "an element's own position";
    // Without a bow there is no range: every point is at the longest shot.
    VLElementActorPC* unarmed = MakeCharacter({kHit}, {0, 0, 0});
    ASSERT_EQ(unarmed->mpBow, nullptr);
    // Even the character's own position, at distance 0, gives the top level, so the missing bow
    // must be handled before any division by a range.
    EXPECT_EQ(unarmed->CalculateShootingLevel(nullptr, unarmed->mpSprite->mpointMap, 0, false), 75u);
}

}  // namespace
