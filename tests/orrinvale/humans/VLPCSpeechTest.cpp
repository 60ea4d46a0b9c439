// What a playable character says: the talk level's classes, an expression kept from repeating
// while it is fresh (75 ticks, 150 for expression 11), the chorus timer holding every character's
// unforced exclamations for 25 ticks, and the sound engine's part.
#include <gtest/gtest.h>

#include <string>

#include "orrinvale/sound/VLSoundInterface.h"
#include "tests/orrinvale/humans/PCSlotsFixture.h"

namespace {

class PCSpeechTest : public pctest::PCSlotsTest {
protected:
    void SetUp() override {
        PCSlotsTest::SetUp();
        guwChorusTimer = 0;
        mProfile.muwTalkLevel = 9;
        mpPC = MakeCharacter({VLaction(2)}, {0, 0, 0});
        const_cast<VLCharacterProfile*>(mpPC->mpProfile)->mulExclamationId = 0x41424344;
        mSound.mCalls.clear();
    }
    void TearDown() override {
        guwChorusTimer = 0;
        PCSlotsTest::TearDown();
    }
    // Whether the expression is heard now (the chorus timer is let run out before).
    bool Says(VLElementActorPC* pc, uint16_t expression, uint16_t flags = 0) {
        const std::size_t before = mSound.Count("PlayExclamation");
        pc->HeroSpeaking(expression, flags, 255);
        return mSound.Count("PlayExclamation") > before;
    }
    // The world's ticks: the chorus timer counts down, the characters' mouths refresh.
    void Ticks(int ticks, VLElementActorPC* pc) {
        for (int i = 0; i < ticks; ++i) {
            if (guwChorusTimer != 0) --guwChorusTimer;
            pc->RefreshHeroMouth();
        }
    }

    VLElementActorPC* mpPC = nullptr;
};

TEST_F(PCSpeechTest, AnExclamationIsPlayedFromTheCharactersSetAtItsPlace) {
    mpPC->mpSprite->mpointMap = KXGeoPoint2D(120.0f, 80.0f);
    mpPC->HeroSpeaking(24, 0, 255);
    mpPC->HeroSpeaking(3, 8, 7);
    ASSERT_EQ(mSound.Count("PlayExclamation"), 2u);
    const std::string set = std::to_string(0x41424344u);
    EXPECT_EQ(mSound.mCalls[0], "PlayExclamation(0, " + set + ", 24, -1, (120, 80), ptr)");
    EXPECT_EQ(mSound.mCalls[1], "PlayExclamation(0, " + set + ", 3, 7, (120, 80), ptr)");
    EXPECT_EQ(guwChorusTimer, 25u);
    EXPECT_EQ(mpPC->muwHeroExclamation, 0xFFFFu) << "nothing records the exclamation spoken";
    EXPECT_EQ(mSound.Count("StopExclamation"), 0u);
}

TEST_F(PCSpeechTest, AnExpressionIsNotRepeatedWhileFresh) {
    for (const uint16_t expression : {uint16_t{24}, uint16_t{11}}) {
        SCOPED_TRACE(expression);
        const int fresh = expression == 11 ? 150 : 75;
        EXPECT_TRUE(Says(mpPC, expression));
        Ticks(fresh - 1, mpPC);
        EXPECT_FALSE(Says(mpPC, expression)) << "still fresh";
        EXPECT_TRUE(Says(mpPC, 3)) << "another expression is said";
        Ticks(25, mpPC);
        EXPECT_TRUE(Says(mpPC, expression)) << "fresh no more";
        Ticks(fresh, mpPC);
        EXPECT_TRUE(mpPC->mlistHeroesExpressions.GetSize() == 0);
    }
}

TEST_F(PCSpeechTest, AnyExclamationHoldsBackEveryCharactersUnforcedOnesFor25Ticks) {
    VLElementActorPC* other = MakeCharacter({VLaction(2)}, {0, 0, 0});
    EXPECT_TRUE(Says(mpPC, 3));
    Ticks(24, other);
    EXPECT_FALSE(Says(other, 5));
    EXPECT_TRUE(Says(other, 6, 8)) << "forced";
    Ticks(25, other);
    EXPECT_TRUE(Says(other, 5));
    EXPECT_TRUE(Says(mpPC, 3, 8)) << "forced past its own fresh expression";
}

TEST_F(PCSpeechTest, TheTalkLevelSaysOnlyTheClassesBelowIt) {
    // The classes of expressions 0 to 25 (26 and above are in none).
    const uint16_t classes[26] = {1, 5, 3, 2, 5, 3, 5, 3, 1, 3, 1, 8, 7, 6, 1, 3, 2, 5, 5, 5, 5, 5, 4, 4, 2, 2};
    for (uint16_t level = 0; level <= 10; ++level) {
        mProfile.muwTalkLevel = level;
        for (uint16_t expression = 0; expression < 28; ++expression) {
            SCOPED_TRACE(testing::Message() << "level " << level << " expression " << expression);
            const uint16_t c = expression < 26 ? classes[expression] : 0;
            const bool said = level != 0 && (level >= 9 || c == 0 || c < level);
            EXPECT_EQ(Says(mpPC, expression, 8), said);
            mpPC->mlistHeroesExpressions.Destroy();
        }
    }
}

TEST_F(PCSpeechTest, OnlyTheExclamationBeingSpokenIsFinished) {
    mpPC->muwHeroExclamation = 4;
    mpPC->SoundIsFinished(5);
    EXPECT_EQ(mpPC->muwHeroExclamation, 4u);
    // Once an exclamation is recorded, only flag 2 speaks over it, stopping it first.
    EXPECT_FALSE(Says(mpPC, 6, 8));
    EXPECT_TRUE(Says(mpPC, 6, 8 | 2));
    EXPECT_EQ(mSound.mCalls.front(), "StopExclamation(ptr)");
    mpPC->SoundIsFinished(4);
    EXPECT_EQ(mpPC->muwHeroExclamation, 0xFFFFu);
}

}  // namespace
