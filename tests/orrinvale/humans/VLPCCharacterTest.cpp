// The playable character itself: construction and the hero's guise, Initialize's portrait and
// slots, the per-frame regeneration, the reinforcement countdown and the life storage.
#include <gtest/gtest.h>

#include "orrinvale/campaign/VLPCDescription.h"
#include "orrinvale/elements/VLElementMakers.h"
#include "orrinvale/engine/VLEngine.h"
#include "tests/orrinvale/humans/PCFixture.h"
#include "tests/support/FatalReport.h"
#include "zozorev/render/KXPixelFormat.h"

namespace pctest {
namespace {

// Builds playable characters from the fixture's design profiles and campaign descriptions and
// checks the values they start with, what a frame update does to their life, and where that life
// is kept. Construct is used where the constructor alone is in question or something must change
// before Initialize; the tests that look at the portrait mostly take a character from MakePC.
// Hourglass stands for one frame and reads the difficulty and the engine's frame counter, so both
// are set before it is called. The campaign's money and the level's forest flag are likewise set
// before the character is made.
class PCCharacterTest : public PCTest {};

// The level decides, not the profile asked for: TownHero built with the forest flag on comes out
// as ForestHero, and a guise that already fits is left alone.
TEST_F(PCCharacterTest, TheHerosGuiseFollowsTheLevelInCharacterAndDescription) {
    struct Case {
        int32_t mlProfile;
        bool mbForest;
        int32_t mlExpected;
    };
    for (const Case& row : {Case{TownHero, true, ForestHero}, Case{ForestHero, false, TownHero},
                            Case{TownHero, false, TownHero}, Case{ForestHero, true, ForestHero}}) {
        // The flag has to stand before Construct, because the guise is chosen while the character
        // is being built.
        Engine().mbBandManForest = row.mbForest;
        VLElementActorPC* pc = Construct(row.mlProfile);
        EXPECT_TRUE(pc->IsOrrin());
        EXPECT_EQ(pc->GetCharacterProfile(), ProfileAt(row.mlExpected)) << row.mlProfile << " forest " << row.mbForest;
        // The swap reaches the description too, so character and campaign record go on naming the
        // same profile.
        EXPECT_EQ(pc->GetDescription()->mpProfile, ProfileAt(row.mlExpected));
    }
}

TEST_F(PCCharacterTest, OnlyTheExactKeysMakeTheHero) {
    // The added profile is reached as index 5 below. Its key begins with the hero's name but has
    // one letter more, so a comparison by prefix would take it for him.
    AddProfile("OrrinValeX", "Orrin des champs", {1, 0, 0}, {6, 0, 0});
    VLElementActorPC* lookalike = Construct(5);
    EXPECT_FALSE(lookalike->IsOrrin());
    EXPECT_EQ(lookalike->GetCharacterProfile(), ProfileAt(5));
    EXPECT_FALSE(Construct(Archer)->IsOrrin());
}

TEST_F(PCCharacterTest, SwappedGuisesInTheDesignTableAreFatal) {
    // After the swap position 0 holds the town guise and position 1 the forest one. Each
    // description below holds the guise its level does not want, so the constructor must fetch the
    // other from its fixed place and finds the wrong one there.
    std::swap(mProfiles.marrayCharacters[0], mProfiles.marrayCharacters[1]);
    VLPCDescription town(mProfiles.marrayCharacters[0], false);
    VLPCDescription forest(mProfiles.marrayCharacters[1], false);
    Engine().mbBandManForest = true;
    EXPECT_FATAL_REPORT(VLElementActorPC pc(&town),
                        "UNGLAUBLICH ABER WAHR : Orrin Vale profile is not at position 0 in character profiles !");
    Engine().mbBandManForest = false;
    EXPECT_FATAL_REPORT(VLElementActorPC pc(&forest),
                        "UNGLAUBLICH ABER WAHR : Orrin Town profile is not at position 1 in character profiles !");
}

TEST_F(PCCharacterTest, ConstructionSetsTheCharactersOwnValues) {
    // Set before Construct, since mbInvulnerable is read right after construction with no frame
    // run in between.
    mOptions.mbInvulnerability = true;
    mCampaign.mulMissionLocation = 8;
    VLElementActorPC* pc = Construct(Archer);
    EXPECT_EQ(pc->muwMasterCode, 1);
    EXPECT_EQ(pc->mulCode, 12u);
    EXPECT_TRUE(pc->IsImmortal());
    EXPECT_TRUE(pc->mbInvulnerable);
    // The outline colour is kept as one packed 16-bit value, so the expected channels are packed
    // the same way before comparing.
    EXPECT_EQ(pc->mauwOutlineColors[0], KXPixel565::Pack(165, 255, 82));
    EXPECT_EQ(pc->mauwOutlineColors[2], pc->mauwOutlineColors[0]);
    EXPECT_EQ(pc->mulHulkDuration, 20u);
    EXPECT_EQ(pc->mulActionState, 1u);
    EXPECT_EQ(pc->GetBeamMeIndex(), VLElementActorPC::NoBeamMe);
    EXPECT_EQ(pc->GetProductionZone(), 12u);
    EXPECT_EQ(pc->marraypMessageStartQuickAction[2]->meSubType, 1u);
    EXPECT_EQ(pc->marraypMessageAbortQuickAction[1]->mulParameter, 1u);
    EXPECT_EQ(pc->marraypMessageBlinkQuickAction[0]->meSubType, 10u);
    // The camp's map marker of kind 16.
    EXPECT_TRUE(Called(mTitbits, "AddTitbit((0, 0, 0), 0, 16, ptr, 0, null, false, 4294967295)"));
}

TEST_F(PCCharacterTest, InitializeSetsUpThePortraitAndTheSlots) {
    // One below the limit of 50. The money must be set before MakePC, because the slot's state is
    // settled while the character is set up.
    mCampaign.malValues[1] = 49;
    VLElementActorPC* peasant = MakePC(Peasant);
    zrtest::RecordingPortrait& portrait = PortraitOf(*peasant);
    // The purse (action 4, slot 1) starts disabled below 50 money, even with ammunition.
    EXPECT_EQ(peasant->GetAmmoAmount(VLaction(4)), 3);
    EXPECT_TRUE(Called(portrait, "DisableActionWidget(1)"));
    EXPECT_TRUE(peasant->IsActionSlotDisabled(1));
    EXPECT_FALSE(peasant->IsActionSlotDisabled(0));
    // Slot 2 holds no action: two buttons.
    EXPECT_TRUE(Called(portrait, "SetTwoButtonsMode()"));
    EXPECT_EQ(portrait.mauwAmmoCount[0], 8);
    EXPECT_TRUE(Called(portrait, "SetLifeLevel(100, 100)"));
    EXPECT_TRUE(Called(portrait, "SetQuickActionResource(2, 14, 15, ptr, ptr, ptr)"));
    EXPECT_TRUE(Called(portrait, "SetScrollResource(39, 40, 41)"));

    // Exactly 50 is enough, so the limit itself counts as rich. A new character is made for it
    // instead of asking the first one again.
    mCampaign.malValues[1] = 50;
    VLElementActorPC* rich = MakePC(Peasant);
    EXPECT_FALSE(rich->IsActionSlotDisabled(1));
    VLElementActorPC* archer = MakePC(Archer);
    EXPECT_FALSE(Called(PortraitOf(*archer), "SetTwoButtonsMode()"));
    // The select and drop messages carry the slot's action.
    EXPECT_EQ(archer->marraypMessageSelectAction[1]->mulParameter, 17u);
    EXPECT_EQ(archer->marraypMessageDropFive[2]->meSubType, 36u);
    EXPECT_EQ(archer->mpMessageSelectNoAction->mulParameter, 0u);
}

TEST_F(PCCharacterTest, AnEmptyCountedActionStartsDisabled) {
    // Construct instead of MakePC, because the ammunition has to be emptied before Initialize
    // runs: that is where a counted action with nothing left gets its slot disabled, here and on
    // the portrait.
    VLElementActorPC* pc = Construct(Archer);
    pc->GetPCStatus()->SetAmmoAmount(VLaction(17), 0);
    actortest::ScriptActorAnimations(*pc);
    pc->Initialize();
    EXPECT_TRUE(pc->IsActionSlotDisabled(1));
    EXPECT_TRUE(Called(PortraitOf(*pc), "DisableActionWidget(1)"));
    EXPECT_FALSE(pc->IsActionSlotDisabled(0));
}

// Healing is tied to the engine's frame number, not to a counter of the character's own. From 98
// points, frame 100 gives 99 and frame 200 gives 100; frames 300 and 400 add nothing at the
// maximum, hence two healings in 400 frames.
TEST_F(PCCharacterTest, EasyDifficultyHealsAPointEveryHundredFrames) {
    mProfile.muwDifficulty = 0;
    VLElementActorPC* pc = MakePC(Archer);
    pc->StoreLifePoints(98);
    int healed = 0;
    for (uint32_t frame = 1; frame <= 400; ++frame) {
        Engine().mulFrameCounter = frame;
        const int16_t before = pc->GetLifePoints();
        ASSERT_TRUE(pc->Hourglass());
        if (pc->GetLifePoints() != before) {
            EXPECT_EQ(frame % 100, 0u);
            ++healed;
        }
    }
    EXPECT_EQ(healed, 2);
    EXPECT_EQ(pc->GetLifePoints(), 100);

    // Not in a coma, not on normal difficulty.
    pc->StoreLifePoints(50);
    pc->GetPCStatus()->mbInComa = true;
    // Frame 500 is a healing frame, so only the coma and then the difficulty can hold the point
    // back. The counter stays at 500 for all three calls, and the last, with both obstacles gone,
    // shows that the frame would have healed: 50 becomes 51.
    Engine().mulFrameCounter = 500;
    pc->Hourglass();
    EXPECT_EQ(pc->GetLifePoints(), 50);
    pc->GetPCStatus()->mbInComa = false;
    mProfile.muwDifficulty = 1;
    pc->Hourglass();
    EXPECT_EQ(pc->GetLifePoints(), 50);
    mProfile.muwDifficulty = 0;
    pc->Hourglass();
    EXPECT_EQ(pc->GetLifePoints(), 51);
}

TEST_F(PCCharacterTest, AnImmortalCharacterJumpsTo75ThenGainsAPointAFrame) {
    VLElementActorPC* pc = MakePC(Archer);
    pc->mbImmortal = true;
    pc->StoreLifePoints(10);
    pc->Hourglass();
    EXPECT_EQ(pc->GetLifePoints(), 75);
    pc->Hourglass();
    EXPECT_EQ(pc->GetLifePoints(), 76);
    // From 76, 24 frames reach 100; the other 16 show that the gain stops at the maximum.
    for (int i = 0; i < 40; ++i) pc->Hourglass();
    EXPECT_EQ(pc->GetLifePoints(), 100);
}

TEST_F(PCCharacterTest, AScriptFrozenCharacterSkipsEvenTheHumanUpdate) {
    VLElementActorPC* pc = MakePC(Archer);
    pc->mbImmortal = true;
    pc->StoreLifePoints(10);
    pc->muwConcussion = 50;
    // Each value is set so that one update would show: an immortal with 10 points would jump to
    // 75, and a countdown at 1 is about to run out. Hourglass still answers true, as it does for a
    // character that is not frozen.
    pc->muwConcussionCountdown = 1;
    pc->mbFrozenByScript = true;
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(pc->Hourglass());
    EXPECT_EQ(pc->GetLifePoints(), 10);
    EXPECT_EQ(pc->muwConcussion, 50);
    EXPECT_EQ(pc->muwConcussionCountdown, 1);
}

// Asking is what moves the countdown, so each extra call brings the answer nearer. With 100 set,
// calls 1 to 100 say no, call 101 says yes once, and afterwards it is no again until a new
// countdown is set. One never set also says no.
TEST_F(PCCharacterTest, TheReinforcementCountdownAnswersOnceOnThe101stCall) {
    VLElementActorPC* pc = Construct(Archer);
    EXPECT_FALSE(pc->IsReinforcementTime());
    pc->SetReinforcementCountdown(100);
    for (int call = 1; call <= 100; ++call) {
        ASSERT_FALSE(pc->IsReinforcementTime()) << call;
    }
    EXPECT_TRUE(pc->IsReinforcementTime());
    for (int call = 0; call < 5; ++call) EXPECT_FALSE(pc->IsReinforcementTime());
}

TEST_F(PCCharacterTest, LifeIsKeptInTheCampaignStatusAndShownOnThePortrait) {
    VLElementActorPC* pc = MakePC(Archer);
    zrtest::RecordingPortrait& portrait = PortraitOf(*pc);
    pc->SetLifePoints(50, nullptr, false);
    // The points are read from the description's status and not from the actor: that record is the
    // store, and the portrait is told of the change in the same call.
    EXPECT_EQ(pc->GetDescription()->mStatus.mwLifePoints, 50);
    EXPECT_TRUE(Called(portrait, "SetLifeLevel(50, 100)"));
    pc->GetPCStatus()->mbInComa = true;
    EXPECT_TRUE(pc->IsInComa());
    EXPECT_EQ(pc->GetConcussionHealingSpeed(), 7);
}

// Each condition is broken alone and put right before the next, so a refusal can come from that
// one only. Life goes last and needs no repair.
TEST_F(PCCharacterTest, TheFightingAbilityNeedsAnActiveConsciousCharacterOutOfTheWaitingPostures) {
    VLElementActorPC* pc = MakePC(Archer);
    EXPECT_TRUE(pc->IsAbleToFight());
    for (uint32_t posture : {21u, 22u}) {
        pc->mpSprite->mulPosture = VLposture(posture);
        EXPECT_FALSE(pc->IsAbleToFight()) << posture;
    }
    pc->mpSprite->mulPosture = VLposture(1);
    pc->mbUnconscious = true;
    EXPECT_FALSE(pc->IsAbleToFight());
    pc->mbUnconscious = false;
    pc->mbActive = false;
    EXPECT_FALSE(pc->IsAbleToFight());
    pc->mbActive = true;
    pc->StoreLifePoints(0);
    EXPECT_FALSE(pc->IsAbleToFight());
}

TEST_F(PCCharacterTest, TheDesignRecordAnswersTheSmallQuestions) {
    // A reference into the profile table, changed before the character is made; the abilities
    // below are answered from this record.
    VLCharacterProfile& lady = *ProfileAt(Lady);
    lady.muwFightingLevel = 30;
    lady.muwShootingLevel = 40;
    lady.muwEndurance = 50;
    VLElementActorPC* pc = MakePC(Lady);
    EXPECT_TRUE(pc->IsVIP());
    EXPECT_EQ(pc->GetFightingAbility(), 30);
    EXPECT_EQ(pc->GetShootingAbility(), 40);
    EXPECT_EQ(pc->GetEndurance(), 50);
    EXPECT_EQ(pc->GetMaxLifePoints(), 100);
    EXPECT_EQ(pc->GetCamp(), 0u);
    EXPECT_FALSE(pc->IsTransporting());
    // The posture alone answers: no body has been given to the character, yet 11 counts as
    // transporting.
    pc->mpSprite->mulPosture = VLposture(11);
    EXPECT_TRUE(pc->IsTransporting());
    // 50 to 174 frames; even odds of shooting a live target.
    int shoot = 0;
    for (int i = 0; i < 1000; ++i) {
        const uint16_t wait = pc->GetFrameToWaitForSkirmish();
        ASSERT_GE(wait, 50);
        ASSERT_LE(wait, 174);
        shoot += pc->WillShootLiveTarget() ? 1 : 0;
    }
    // With even odds 1000 draws give about 500 with a spread of about 16, so the bounds of 400 and
    // 600 lie some six spreads away and chance will hardly break the test.
    EXPECT_GT(shoot, 400);
    EXPECT_LT(shoot, 600);
}

TEST_F(PCCharacterTest, TheSaveGameFactoryMakesACharacterForMasterCode1) {
    Engine().InstallElementMakers();
    VLPCDescription* description = AddDescription(Archer);
    // The row is the master code a constructed character carries, 1. The makers must be installed
    // before the table is asked.
    const VLElementMakers::Master maker = VLElementMakers::GetMasterRow(1);
    ASSERT_NE(maker, nullptr);
    std::unique_ptr<VLElement> element(maker(description));
    ASSERT_NE(AsPC(element.get()), nullptr);
    // The same pointer, not an equal copy: the character works on the campaign's own description.
    // Without a description the maker returns null instead of building anything.
    EXPECT_EQ(AsPC(element.get())->GetDescription(), description);
    EXPECT_EQ(maker(nullptr), nullptr);
    EXPECT_NE(VLElementMakers::mpPCToRescue, nullptr);
}

}  // namespace
}  // namespace pctest
