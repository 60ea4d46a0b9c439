// Fights played in the real program from input scripts (tests/endtoend/fights), each in a fresh
// copy of the game folder with one seed, checked by the world states the scripts write: the
// player's sword strokes strike and win a fight, a click on a soldier opens a fight the hero stays
// in, and an arrow shot at a soldier flies, hurts him and is one arrow less (the next kill him). Each
// run ends with exit code 0 through the pause menu's Quit game and Exit, or, where the hero has
// fallen after what the test checks (the watch is four men), through the defeat debriefing.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/support/ProgramRun.h"
#include "tests/support/SeedCorpus.h"

namespace {

constexpr const char* kSeed = "95";
// The first and last strike animations.
constexpr int32_t kFirstStrike = 67;
constexpr int32_t kLastStrike = 75;

// Plays the fights' script of that name in a folder of the same name. The run ends through the
// defeat debriefing when the mission was lost by the script's last look at the world, `last`: the
// watch may beat the hero after the fight a test checks (how soon may differ with the video driver).
zrtest::ProgramRun Play(const std::string& name, const std::string& last) {
    const zrtest::ProgramRun run = zrtest::PlayProgram(
        ZR_GAME_DIR, name, zrtest::SourceTreePath("tests/endtoend/fights/" + name + ".txt"), kSeed);
    EXPECT_EQ(run.mnCode, 0) << zrtest::LogTail(run.mstrLog);
    const zrtest::WorldState end = zrtest::ReadWorldState(run.mFolder / last);
    EXPECT_TRUE(end.mbMission) << last;
    EXPECT_FALSE(end.mbWon);
    std::vector<std::string> checkpoints = {"start-picture", "slides", "movie", "main-menu", "new-player", "mission"};
    if (end.mbLost) checkpoints.emplace_back("debriefing");
    checkpoints.insert(checkpoints.end(), {"main-menu", "exit"});
    EXPECT_EQ(run.mvecCheckpoints, checkpoints) << zrtest::LogTail(run.mstrLog);
    return run;
}

// The soldier standing nearest the point of the first state.
uint32_t SoldierNearest(const zrtest::WorldState& state, int32_t x, int32_t y) {
    zrtest::HumanState point;
    point.mlX = x;
    point.mlY = y;
    const zrtest::HumanState* nearest = nullptr;
    for (const zrtest::HumanState& human : state.mvecHumans) {
        if (human.mstrKind == "soldier" && (nearest == nullptr || human.DistanceTo(point) < nearest->DistanceTo(point)))
            nearest = &human;
    }
    return nearest != nullptr ? nearest->mulId : 0;
}

// The two humans of a state that was read; null for each one missing (the state unread: both).
std::pair<const zrtest::HumanState*, const zrtest::HumanState*> Both(const zrtest::WorldState& state, uint32_t first,
                                                                     uint32_t second) {
    if (!state.mbRead) return {nullptr, nullptr};
    return {state.Find(first), state.Find(second)};
}

// Sent at the footman of the watch's round, the hero fights him, and each stroke the player draws
// (twenty of them) makes the hero strike: the strokes land, take the footman's life and wits, and
// win the fight before the hero is out of action. A selected character strikes only when the player
// asks.
TEST(Fights, ThePlayersStrokesStrikeAndWinTheFight) {
    const zrtest::ProgramRun run = Play("strokes", "stroke20.txt");
    const std::vector<zrtest::WorldState> strokes = zrtest::ReadWorldStates(run.mFolder, "stroke");
    ASSERT_EQ(strokes.size(), 20u);
    ASSERT_TRUE(strokes[0].mbRead);
    ASSERT_NE(strokes[0].Hero(), nullptr);
    const uint32_t hero = strokes[0].Hero()->mulId;
    ASSERT_EQ(strokes[0].Hero()->mvecOpponents.size(), 1u) << "the click opened the fight";
    const uint32_t footman = strokes[0].Hero()->mvecOpponents[0];
    const int32_t fullLife = strokes[0].Find(footman)->mlLife;
    int strikes = 0;
    bool won = false;
    for (size_t i = 0; i < strokes.size() && !won; ++i) {
        SCOPED_TRACE(i + 1);
        const zrtest::WorldState& state = strokes[i];
        const auto [character, soldier] = Both(state, hero, footman);
        ASSERT_TRUE(character != nullptr && soldier != nullptr);
        ASSERT_FALSE(character->IsOutOfAction()) << "the hero fell first";
        if (soldier->IsOutOfAction()) {
            won = true;
            EXPECT_LT(soldier->mlLife, fullLife) << "his life went down under the strikes";
            continue;
        }
        // The drag is a stroke of the fight, not a selection box: the two still fight.
        EXPECT_EQ(character->mvecOpponents, std::vector<uint32_t>{footman});
        strikes += character->mlAnimation >= kFirstStrike && character->mlAnimation <= kLastStrike;
    }
    EXPECT_TRUE(won);
    EXPECT_GE(strikes, 3) << "the hero struck as the strokes asked";
}

// A click on the footman of the watch's round sends the hero at him: he goes after him, the fight
// opens between the two, and the hero stands his ground in it, with no order after the click, until
// it ends.
TEST(Fights, AClickOnASoldierOpensAFightTheHeroStaysIn) {
    const zrtest::ProgramRun run = Play("attack", "attack24.txt");
    const std::vector<zrtest::WorldState> attack = zrtest::ReadWorldStates(run.mFolder, "attack");
    ASSERT_EQ(attack.size(), 24u);
    ASSERT_TRUE(attack[0].mbRead);
    const uint32_t clicked = SoldierNearest(attack[0], 500, 389);
    const zrtest::HumanState* start = attack[0].Hero();
    ASSERT_NE(start, nullptr);
    const uint32_t hero = start->mulId;
    const zrtest::HumanState* fightStart = nullptr;
    for (size_t i = 0; i < attack.size(); ++i) {
        SCOPED_TRACE(i + 1);
        const zrtest::WorldState& state = attack[i];
        const auto [character, soldier] = Both(state, hero, clicked);
        ASSERT_TRUE(character != nullptr && soldier != nullptr);
        if (fightStart == nullptr) {
            if (character->mvecOpponents.empty()) continue;
            fightStart = character;
            EXPECT_EQ(character->mvecOpponents, std::vector<uint32_t>{clicked});
            EXPECT_EQ(soldier->mvecOpponents, std::vector<uint32_t>{hero});
            EXPECT_LE(character->DistanceTo(*soldier), 50.0f) << "he walked up to him";
            continue;
        }
        if (character->IsOutOfAction() || soldier->IsOutOfAction()) break;
        EXPECT_EQ(character->mvecOpponents, std::vector<uint32_t>{clicked});
        EXPECT_LE(character->DistanceTo(*fightStart), 20.0f) << "the hero left his fight";
    }
    ASSERT_NE(fightStart, nullptr) << "no fight opened";
    EXPECT_LT(fightStart->DistanceTo(*start), start->DistanceTo(*attack[0].Find(clicked)))
        << "he went towards the soldier";
}

// The hero takes his bow out and shoots at the archer of the round halted at the gate: the arrow
// flies from him towards the archer, lands, and hurts him; the hero has one arrow less. The arrows
// after it kill the archer, each one arrow less.
TEST(Fights, AnArrowShotAtASoldierFliesHurtsHimAndIsOneArrowLessAndTheNextKillHim) {
    const zrtest::ProgramRun run = Play("bow", "again2.txt");
    const zrtest::WorldState before = zrtest::ReadWorldState(run.mFolder / "before.txt");
    ASSERT_TRUE(before.mbRead);
    ASSERT_NE(before.Hero(), nullptr);
    const zrtest::HumanState hero = *before.Hero();
    const uint32_t archer = SoldierNearest(before, 515, 410);
    const zrtest::HumanState target = *before.Find(archer);
    EXPECT_TRUE(before.mvecArrows.empty());
    const std::vector<zrtest::WorldState> shots = zrtest::ReadWorldStates(run.mFolder, "shot");
    ASSERT_EQ(shots.size(), 40u);
    // The arrow's flight: each look finds it nearer the archer than the last.
    float last = hero.DistanceTo(target) + 1.0f;
    int seen = 0;
    bool hurt = false;
    for (size_t i = 0; i < shots.size(); ++i) {
        SCOPED_TRACE(i + 1);
        const zrtest::WorldState& state = shots[i];
        const auto [character, soldier] = Both(state, hero.mulId, archer);
        ASSERT_TRUE(character != nullptr && soldier != nullptr);
        EXPECT_GE(character->mlArrows, hero.mlArrows - 1) << "one shot";
        if (!hurt && !state.mvecArrows.empty()) {
            const zrtest::ArrowState& arrow = state.mvecArrows[0];
            EXPECT_EQ(arrow.mulShooter, hero.mulId);
            zrtest::HumanState at;
            at.mlX = arrow.mlX;
            at.mlY = arrow.mlY;
            EXPECT_LT(at.DistanceTo(target), last);
            last = at.DistanceTo(target);
            ++seen;
        }
        hurt = hurt || soldier->mlLife < target.mlLife;
    }
    EXPECT_GE(seen, 1) << "the arrow was seen flying";
    EXPECT_TRUE(hurt);
    EXPECT_EQ(shots.back().Find(hero.mulId)->mlArrows, hero.mlArrows - 1);
    EXPECT_EQ(hero.mlArrows, 12);

    // The arrows after it hurt him more until he is dead, each one arrow less (none is shot at
    // the dead).
    const std::vector<zrtest::WorldState> again = zrtest::ReadWorldStates(run.mFolder, "again");
    ASSERT_EQ(again.size(), 2u);
    ASSERT_TRUE(again.back().mbRead);
    const zrtest::HumanState* dead = again.back().Find(archer);
    ASSERT_NE(dead, nullptr);
    EXPECT_LE(dead->mlLife, 0) << "dead";
    const int32_t left = again.back().Find(hero.mulId)->mlArrows;
    EXPECT_GE(left, hero.mlArrows - 3);
    EXPECT_LE(left, hero.mlArrows - 2);
}

}  // namespace
