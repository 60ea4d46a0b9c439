// The human actor: concussion of the brain and consciousness, the per-frame upkeep (healing,
// rest) and motion.
#include <gtest/gtest.h>

#include "orrinvale/humans/VLElementActorHuman.h"
#include "tests/orrinvale/humans/HumanFixture.h"

namespace {

// Drives a human through concussion, healing, rest and motion by writing its fields and then
// calling the setters or Hourglass, one call standing for one frame. SetConcussionOfTheBrain
// carries most of the rules: it clamps the value, knocks out at 70, wakes below 30, and its
// effects are read from the opponent lists, the stimuli and the titbit double's log. Between 30
// and 69 the number alone does not tell whether a human is awake, so the tests that wake somebody
// set mbUnconscious themselves first.
class HumanActorTest : public humantest::HumanTest {};

TEST_F(HumanActorTest, ANewHumanHasTheDefaultsOfItsRecord) {
    auto* human = MakeHuman();
    EXPECT_EQ(human->mpStatus, &human->mStatus);
    EXPECT_EQ(human->meSmalltalkHint, 11u);
    EXPECT_EQ(human->mNoise.meType, 3u);
    EXPECT_TRUE(human->mbHulkFadeOut);
    EXPECT_FLOAT_EQ(human->mfHulkParameter, 1.0f);
    EXPECT_FLOAT_EQ(human->mpSprite->mfRadius, 4.0f);
    EXPECT_FLOAT_EQ(human->mpSprite->mfInitialRadius, 4.0f);
    EXPECT_FALSE(human->IsSwordfighting());
    EXPECT_EQ(human->mpSword, nullptr);
    human->mwLifePoints = 1;
    EXPECT_FALSE(human->IsDead());
    human->mwLifePoints = 0;
    EXPECT_TRUE(human->IsDead());
    EXPECT_EQ(AsHumanActor(human), human);
    EXPECT_EQ(AsHuman(human), human);
}

TEST_F(HumanActorTest, ConcussionIsClampedTo300AndAValueWithBit15IsZero) {
    auto* human = MakeHuman();
    human->SetConcussionOfTheBrain(400, nullptr, false);
    EXPECT_EQ(human->muwConcussion, 300u);
    // Read as unsigned, 0x8005 is 32773 and would be clamped to 300; with bit 15 set it counts as
    // negative and ends at 0. The 10 written first shows that the call really stored something.
    human->muwConcussion = 10;
    human->SetConcussionOfTheBrain(0x8005, nullptr, false);
    EXPECT_EQ(human->muwConcussion, 0u);
}

TEST_F(HumanActorTest, SeventyKnocksOutUnderTheStarsAndEndsTheFightSixtyNineDoesNot) {
    auto* human = MakeHuman();
    auto* opponent = MakeHuman<zrtest::TestSoldier>();
    // The fight is entered on both sides, because the knock-out has to take the human out of his
    // opponent's list as well as end his own fight.
    human->AddOpponent(opponent, nullptr);
    opponent->AddOpponent(human, nullptr);
    human->muwConcussion = 60;
    human->SetConcussionOfTheBrain(69, nullptr, false);
    EXPECT_FALSE(human->mbUnconscious);
    EXPECT_TRUE(mTitbits.mCalls.empty());
    EXPECT_TRUE(human->IsSwordfighting());

    // The speed is set before the knock-out because the countdown is loaded from it at that
    // moment: a speed of 7 gives a countdown of 7.
    human->muwConcussionHealingSpeed = 7;
    human->SetConcussionOfTheBrain(70, nullptr, false);
    EXPECT_TRUE(human->mbUnconscious);
    EXPECT_TRUE(human->IsConcussed());
    EXPECT_FALSE(human->IsSwordfighting());
    EXPECT_FALSE(opponent->HasAsOpponent(human)) << "the opponent lost him";
    ASSERT_EQ(mTitbits.mCalls.size(), 1u);
    EXPECT_EQ(mTitbits.mCalls[0], "AddTitbit((0, 0, 0), 0, 1, ptr, 0, null, false, 4294967295)");
    EXPECT_EQ(human->muwConcussionCountdown, 7u) << "the healing starts";
}

TEST_F(HumanActorTest, BelowThirtyAnUnconsciousHumanWakesUnlessCarriedOrOutOfAction) {
    auto* civilian = MakeHuman();
    civilian->mbUnconscious = true;
    // Going from 40 to 29 crosses the waking threshold, so the value is stored as asked and the
    // human gets one stimulus.
    civilian->muwConcussion = 40;
    civilian->SetConcussionOfTheBrain(29, nullptr, false);
    EXPECT_FALSE(civilian->mbUnconscious);
    EXPECT_EQ(civilian->muwConcussion, 29u);
    ASSERT_EQ(civilian->mvecStimuli.size(), 1u);
    EXPECT_EQ(civilian->mvecStimuli[0].meType, 13u) << "EVENT-FITAGAIN";
    EXPECT_EQ(civilian->mvecStimuli[0].mlInfoKind, VLStimulus::InfoNone);

    auto* carried = MakeHuman();
    auto* porter = MakeHuman<zrtest::TestPC>();
    // Somebody carried may not wake, so the 29 asked for is raised to 30, the lowest value that
    // still keeps him unconscious, and no stimulus is sent.
    carried->mbUnconscious = true;
    carried->muwConcussion = 40;
    carried->SetCarrier(porter);
    carried->SetConcussionOfTheBrain(29, nullptr, false);
    EXPECT_TRUE(carried->mbUnconscious);
    EXPECT_EQ(carried->muwConcussion, 30u);
    EXPECT_TRUE(carried->mvecStimuli.empty());

    auto* outOfAction = MakeHuman();
    // Posture 18 is the out-of-action case: even a request for 0 is stored as 30.
    outOfAction->mpSprite->mulPosture = VLposture(18);
    outOfAction->mbUnconscious = true;
    outOfAction->SetConcussionOfTheBrain(0, nullptr, false);
    EXPECT_TRUE(outOfAction->mbUnconscious);
    EXPECT_EQ(outOfAction->muwConcussion, 30u);
}

TEST_F(HumanActorTest, AScriptLockedBrainKeepsAKnockedOutNPCDownUnlessTheSetIsForced) {
    auto* soldier = MakeHuman<zrtest::TestSoldier>();
    soldier->mbScriptLocked = true;
    // The lock turns 35 to 5 into 35 to 30. The forced call passes that floor and stores 5, and
    // from there an unforced 2 is stored as it is, since the old value is already below 30.
    soldier->muwConcussion = 35;
    soldier->SetConcussionOfTheBrain(5, nullptr, false);
    EXPECT_EQ(soldier->muwConcussion, 30u);
    soldier->SetConcussionOfTheBrain(5, nullptr, true);
    EXPECT_EQ(soldier->muwConcussion, 5u);
    soldier->SetConcussionOfTheBrain(2, nullptr, false);
    EXPECT_EQ(soldier->muwConcussion, 2u) << "the floor holds only from 30";
}

TEST_F(HumanActorTest, AWakingCharacterIsForgottenByTheNPCsOfTheOtherCamp) {
    auto* pc = MakeHuman<zrtest::TestPC>();
    // The last argument is the camp: 0 for the friendly soldier, 1 for the enemy. The civilian is
    // moved to camp 1 by hand, so both he and the enemy must forget the waking character.
    auto* friendly = MakeHuman<zrtest::TestSoldier>(KXGeoPoint2D(100.0f, 100.0f), 0, 0.0f, 0u);
    auto* enemy = MakeHuman<zrtest::TestSoldier>(KXGeoPoint2D(100.0f, 100.0f), 0, 0.0f, 1u);
    auto* civilian = MakeHuman();
    civilian->mulCamp = 1;
    pc->mbUnconscious = true;
    pc->SetConcussionOfTheBrain(0, nullptr, false);
    EXPECT_FALSE(pc->mbUnconscious);
    EXPECT_TRUE(friendly->mvecBlinked.empty());
    EXPECT_EQ(enemy->mvecBlinked, std::vector<VLElementActorHuman*>{pc});
    EXPECT_EQ(civilian->mvecBlinked, std::vector<VLElementActorHuman*>{pc});

    // A soldier waking is forgotten only where both camps have soldiers.
    enemy->mbUnconscious = true;
    enemy->SetConcussionOfTheBrain(0, nullptr, false);
    EXPECT_TRUE(friendly->mvecBlinked.empty());
    // With the two flags still unset the enemy's first waking left the friendly soldier's list
    // empty; with both set, the same waking adds one entry.
    mAI.mbRoyalistSoldiers = mAI.mbMorvanistSoldiers = true;
    enemy->mbUnconscious = true;
    enemy->SetConcussionOfTheBrain(0, nullptr, false);
    EXPECT_EQ(friendly->mvecBlinked, std::vector<VLElementActorHuman*>{enemy});
    EXPECT_EQ(civilian->mvecBlinked.size(), 1u) << "of his own camp";
}

TEST_F(HumanActorTest, ABlowKnocksTheWeakHarderAndTheInvulnerableOrTheCampNeverRises) {
    auto* human = MakeHuman();
    // At 50 life points a blow of 20 adds 40, so 5 becomes 45. The life points are then changed to
    // show the other cases: at 0 the blow adds nothing, and at 100 a blow of -50 on 45 stops at 0.
    human->mwLifePoints = 50;
    human->muwConcussion = 5;
    EXPECT_EQ(human->GetNewConcussionValue(20), 45u);
    human->AddConcussionOfTheBrain(20, nullptr);
    EXPECT_EQ(human->muwConcussion, 45u);
    human->mwLifePoints = 0;
    EXPECT_EQ(human->GetNewConcussionValue(20), 45u) << "no life: unchanged";
    human->mwLifePoints = 100;
    human->AddConcussionOfTheBrain(-50, nullptr);
    EXPECT_EQ(human->muwConcussion, 0u) << "never below 0";

    // An invulnerable human keeps his 20 against any rise, even a forced one. A direct set may
    // still lower it to 10, while the adding method leaves it alone in either direction.
    human->muwConcussion = 20;
    human->mbInvulnerable = true;
    human->AddConcussionOfTheBrain(30, nullptr);
    human->SetConcussionOfTheBrain(90, nullptr, true);
    EXPECT_EQ(human->muwConcussion, 20u);
    human->SetConcussionOfTheBrain(10, nullptr, false);
    EXPECT_EQ(human->muwConcussion, 10u) << "it can fall";
    human->AddConcussionOfTheBrain(-4, nullptr);
    EXPECT_EQ(human->muwConcussion, 10u) << "adding does nothing at all";

    human->mbInvulnerable = false;
    mGame.mbCamp = true;
    human->SetConcussionOfTheBrain(90, nullptr, false);
    EXPECT_EQ(human->muwConcussion, 10u) << "at the camp";
}

TEST_F(HumanActorTest, ConcussionHealsAPointEveryHealingSpeedFrames) {
    auto* human = MakeHuman();
    human->muwConcussion = 3;
    human->Hourglass();
    EXPECT_EQ(human->muwConcussion, 3u) << "no healing speed, no healing";
    human->muwConcussionHealingSpeed = 2;
    // The countdown starts at zero, so the first frame heals at once. It is then reloaded with 2
    // and runs out over the next two frames, which puts the healed points on frames 1, 4 and 7.
    std::vector<uint16_t> values;
    for (int frame = 0; frame < 8; ++frame) {
        human->Hourglass();
        values.push_back(human->muwConcussion);
    }
    EXPECT_EQ(values, (std::vector<uint16_t>{2, 2, 2, 1, 1, 1, 0, 0}));
}

TEST_F(HumanActorTest, AStillHumanOutOfAFightRestsOnlyOnTheFrameOfItsCreationId) {
    auto* human = MakeHuman();
    human->muwEndurance = 55;
    human->muwFatigue = 12;
    // The low five bits of the id choose the frame, which spreads the resting of many humans over
    // time. An id of 37 gives 5, and over the 128 frames tried here that human rests on 5 and 69,
    // going from 12 to 7 to 2.
    const uint32_t own = human->mulCreationId & 31;
    std::vector<uint32_t> rested;
    for (uint32_t frame = 0; frame < 128; ++frame) {
        Engine().mulFrameCounter = frame;
        const uint16_t before = human->muwFatigue;
        human->Hourglass();
        if (human->muwFatigue != before) rested.push_back(frame);
    }
    EXPECT_EQ(rested, (std::vector<uint32_t>{own, own + 64}));
    EXPECT_EQ(human->muwFatigue, 2u) << "5 a time";
    Engine().mulFrameCounter = own;
    human->Hourglass();
    EXPECT_EQ(human->muwFatigue, 0u) << "never below 0";

    // The frame counter still stands on the human's own frame, so the fight alone can be what
    // stops the rest. The fight is ended before the endurance is cleared for the same reason.
    human->muwFatigue = 12;
    human->AddOpponent(MakeHuman(), nullptr);
    human->Hourglass();
    EXPECT_EQ(human->muwFatigue, 12u) << "fighting";
    human->QuitSwordFight();
    human->muwEndurance = 0;
    human->Hourglass();
    EXPECT_EQ(human->muwFatigue, 12u) << "no endurance, no rest";
}

TEST_F(HumanActorTest, AHumanMovesWhenItHasAGoalOtherThanTheOriginOrItsMapPointChanged) {
    auto* human = MakeHuman(KXGeoPoint2D(100.0f, 100.0f));
    VLSpriteInterface& sprite = *human->mpSprite;
    // Last frame's point is made equal to the present one, so that the goal alone decides the next
    // answers. A goal at the origin stands for no goal.
    sprite.mpointAuxiliaryB = sprite.mpointMap;
    sprite.mpointGoal = KXGeoPoint2D(0.0f, 0.0f);
    EXPECT_FALSE(human->IsInMotion());
    sprite.mpointGoal = sprite.mpointMap;
    EXPECT_FALSE(human->IsInMotion());
    sprite.mpointGoal = KXGeoPoint2D(120.0f, 100.0f);
    EXPECT_TRUE(human->IsInMotion());
    // The goal is cleared again, which leaves the difference of one unit between the two map
    // points as the sole sign of motion.
    sprite.mpointGoal = KXGeoPoint2D(0.0f, 0.0f);
    sprite.mpointAuxiliaryB = KXGeoPoint2D(99.0f, 100.0f);
    EXPECT_TRUE(human->IsInMotion()) << "it moved since the last frame";
}

}  // namespace
