// Two humans fight a sword duel through the world's own tick: the sequence manager hands their
// commands over, the human translates and executes them, and the fight's decisions launch the
// next ones. With the draws seeded, every tick keeps the opponent lists symmetric and at most one
// initiative holder; the duel ends with one of them down; the same seed plays it again tick for
// tick.
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "orrinvale/engine/VLOrder.h"
#include "tests/orrinvale/humans/HumanFixture.h"
#include "tests/support/SwordDuel.h"

namespace {

using humantest::HumanTest;

struct Duel {
    // One line a tick: each fighter's animation, posture, action state, life, concussion,
    // fatigue, opponents and initiative.
    std::vector<std::string> mvecLog;
    uint32_t mulStrikes = 0;
    uint32_t mulFeints = 0;
    uint32_t mulSteps = 0;
    // The tick at which one of them went down (0: nobody did).
    uint32_t mulDownAt = 0;
    // Ticks on which one listed the other but not back, or both held the initiative.
    uint32_t mulAsymmetric = 0;
    uint32_t mulTwoInitiatives = 0;
    bool mbHandedOver = false;
    // Neither listed the other at any tick after the fall.
    bool mbOverAfterwards = true;
    bool mbDead = false;
    bool mbKnockedOut = false;
};

class HumanDuelTest : public HumanTest {
protected:
    void SetUp() override {
        HumanTest::SetUp();
        mOptions.mbLossCheckOff = true;
        zrtest::ScriptDuelSword(SwordRecord());
        SwordRecord().muwStunProtection = 30;
        SwordRecord().muwCutProtection = 20;
    }

    static void Note(std::ostringstream& line, const VLElementActorHuman& human) {
        const VLOrder* order = human.mpCurrentOrder;
        line << " [" << (order != nullptr ? static_cast<int>(order->meAnimation) : -1) << " p"
             << human.mpSprite->mulPosture << " a" << human.mulActionState << " l" << human.GetLifePoints() << " c"
             << human.muwConcussion << " f" << human.muwFatigue << " o" << human.mlistOpponents.GetSize()
             << (human.mbSmalltalkInitiative ? " I" : "") << " @" << human.mpSprite->mpointMap.x << ","
             << human.mpSprite->mpointMap.y << "]";
    }

    template <typename Other>
    Duel Fight(uint32_t seed) {
        NewSeededWorld(seed);
        mpEngine->mFastFindGrid.SizeMap(16, 16);
        VLReachabilityInterface::mpInstance = &mLevel;

        auto* hero = MakeHuman<zrtest::TestPC>(KXGeoPoint2D(100.0f, 100.0f));
        auto* guard = MakeHuman<Other>(KXGeoPoint2D(190.0f, 100.0f));
        hero->muwConcussionHealingSpeed = 50;
        guard->muwConcussionHealingSpeed = 50;
        zrtest::StartDuel(Manager(), *hero, *guard);
        VLElementActorHuman* fighters[2] = {hero, guard};

        Duel duel;
        uint32_t played[2] = {0, 0};
        for (int tick = 1; tick <= 1000; ++tick) {
            EXPECT_EQ(Engine().PerformHourglass(), 0u);
            std::ostringstream line;
            line << tick;
            for (int f = 0; f < 2; ++f) {
                Note(line, *fighters[f]);
                // Each order counted once, on the tick it is first played.
                const VLOrder* order = fighters[f]->mpCurrentOrder;
                if (order != nullptr && order->mulID != played[f]) {
                    played[f] = order->mulID;
                    const uint32_t animation = order->meAnimation;
                    if (animation >= 67 && animation <= 75) ++duel.mulStrikes;
                    if (animation >= 59 && animation <= 66) ++duel.mulFeints;
                    if (animation == 303 || animation == 304) ++duel.mulSteps;
                }
            }
            duel.mvecLog.push_back(line.str());
            const bool heroHas = hero->HasAsOpponent(guard);
            const bool guardHas = guard->HasAsOpponent(hero);
            if (heroHas != guardHas) ++duel.mulAsymmetric;
            if (hero->mbSmalltalkInitiative && guard->mbSmalltalkInitiative) ++duel.mulTwoInitiatives;
            if (guard->mbSmalltalkInitiative) duel.mbHandedOver = true;
            if (duel.mulDownAt != 0 && (heroHas || guardHas)) duel.mbOverAfterwards = false;
            for (VLElementActorHuman* fighter : fighters) {
                if (duel.mulDownAt == 0 && (fighter->IsDead() || fighter->mbUnconscious)) {
                    duel.mulDownAt = static_cast<uint32_t>(tick);
                    duel.mbDead = fighter->IsDead();
                    duel.mbKnockedOut = fighter->mbUnconscious;
                }
            }
        }
        return duel;
    }
};

// A playable character against a soldier (who only feints and answers feints) and against
// another playable character (both strike): each duel is played twice with one seed, once with
// another.
TEST_F(HumanDuelTest, ASeededDuelKeepsItsListsAndOneInitiativeEndsWithOneDownAndPlaysAgain) {
    const auto check = [](const Duel& duel, const char* name) {
        EXPECT_EQ(duel.mulAsymmetric, 0u) << name;
        EXPECT_EQ(duel.mulTwoInitiatives, 0u) << name;
        EXPECT_TRUE(duel.mbHandedOver) << name << ": the initiative changed hands";
        EXPECT_GT(duel.mulStrikes, 2u) << name;
        EXPECT_GT(duel.mulFeints, 2u) << name;
        EXPECT_GT(duel.mulSteps, 1u) << name << ": they closed in";
        ASSERT_NE(duel.mulDownAt, 0u) << name << ": the duel ended";
        EXPECT_TRUE(duel.mbDead || duel.mbKnockedOut) << name;
        EXPECT_TRUE(duel.mbOverAfterwards) << name << ": nobody fights on after the fall";
    };
    const Duel soldier = Fight<zrtest::TestSoldier>(4201);
    check(soldier, "soldier");
    EXPECT_EQ(soldier.mvecLog, Fight<zrtest::TestSoldier>(4201).mvecLog);
    EXPECT_NE(soldier.mvecLog, Fight<zrtest::TestSoldier>(4202).mvecLog) << "another seed, another duel";

    const Duel characters = Fight<zrtest::TestPC>(4201);
    check(characters, "two characters");
    EXPECT_EQ(characters.mvecLog, Fight<zrtest::TestPC>(4201).mvecLog);
    EXPECT_NE(characters.mvecLog, Fight<zrtest::TestPC>(4202).mvecLog) << "another seed, another duel";
}

}  // namespace
