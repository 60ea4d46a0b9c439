// Fights played in the real program from input scripts (tests/endtoend/fights), each in a fresh
// copy of the game folder with one seed, checked by the world states the scripts write: the
// player's sword strokes strike and win a fight, a click on a soldier opens a fight the hero stays
// in, and an arrow shot at a soldier flies, hurts him and is one arrow less (the next kill him). A
// run replays exactly, whatever the video driver: each test expects its run's one list of
// checkpoints, through the pause menu's Quit game and Exit, or, where the watch beats the hero
// after the fight the test checks (the watch is four men), through the defeat debriefing.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/support/ProgramRun.h"
#include "tests/support/SeedCorpus.h"

namespace {

constexpr const char* kSeed = "7";
// The first and last strike animations.
constexpr int32_t kFirstStrike = 67;
constexpr int32_t kLastStrike = 75;

// The checkpoints of a fight's run that ends through the pause menu, and of one where the watch
// has beaten the hero by then.
const std::vector<std::string> kQuit = {"start-picture", "slides", "movie", "main-menu",
                                        "new-player",    "mission", "main-menu", "exit"};
const std::vector<std::string> kBeaten = {"start-picture", "slides", "movie", "main-menu", "new-player",
                                          "mission",       "debriefing", "main-menu", "exit"};

// Plays the fights' script of that name in a folder of the same name; its run reaches the
// checkpoints.
zrtest::ProgramRun Play(const std::string& name, const std::vector<std::string>& checkpoints) {
    const zrtest::ProgramRun run = zrtest::PlayProgram(
        ZR_GAME_DIR, name, zrtest::SourceTreePath("tests/endtoend/fights/" + name + ".txt"), kSeed);
    EXPECT_EQ(run.mnCode, 0) << zrtest::LogTail(run.mstrLog);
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
// (twenty of them) makes the hero strike: every look after a stroke drawn while they fight finds
// him striking, the strokes take the footman's life and wits, and win the fight before the hero is
// out of action. A selected character strikes only when the player asks. The rest of the watch
// beats the hero afterwards.
TEST(Fights, ThePlayersStrokesStrikeAndWinTheFight) {
    const zrtest::ProgramRun run = Play("strokes", kBeaten);
    const std::vector<zrtest::WorldState> strokes = zrtest::ReadWorldStates(run.mFolder, "stroke");
    ASSERT_EQ(strokes.size(), 20u);
    // The script's last look finds the mission running, not won.
    EXPECT_TRUE(strokes.back().mbMission);
    EXPECT_FALSE(strokes.back().mbWon);
    ASSERT_TRUE(strokes[0].mbRead);
    ASSERT_NE(strokes[0].Hero(), nullptr);
    const uint32_t hero = strokes[0].Hero()->mulId;
    ASSERT_EQ(strokes[0].Hero()->mvecOpponents.size(), 1u) << "the click opened the fight";
    const uint32_t footman = strokes[0].Hero()->mvecOpponents[0];
    const int32_t fullLife = strokes[0].Find(footman)->mlLife;
    int strikes = 0, strokesInFight = 0;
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
        const bool striking = character->mlAnimation >= kFirstStrike && character->mlAnimation <= kLastStrike;
        EXPECT_TRUE(striking) << "animation " << character->mlAnimation;
        strikes += striking;
        ++strokesInFight;
    }
    EXPECT_TRUE(won);
    EXPECT_GE(strokesInFight, 3);
    EXPECT_EQ(strikes, strokesInFight) << "each stroke drawn in the fight a strike";
}

// A click on the footman of the watch's round sends the hero at him: he goes after him, the fight
// opens between the two, and the hero stands his ground in it, with no order after the click, until
// it ends.
TEST(Fights, AClickOnASoldierOpensAFightTheHeroStaysIn) {
    const zrtest::ProgramRun run = Play("attack", kQuit);
    const std::vector<zrtest::WorldState> attack = zrtest::ReadWorldStates(run.mFolder, "attack");
    ASSERT_EQ(attack.size(), 24u);
    // The script's last look finds the mission running, not won.
    EXPECT_TRUE(attack.back().mbMission);
    EXPECT_FALSE(attack.back().mbWon);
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

// The hero takes his bow out and shoots at the archer of the round halted at the gate, the world
// looked at each frame: the arrow is seen on every frame of its flight, each look nearer the
// archer, and the frame after the last it has struck him (a hitting arrow goes with its blow): he
// is hurt. The hero has exactly one arrow less from the moment it leaves the bow. The next arrow
// kills the archer, one arrow less; none is shot at the dead.
TEST(Fights, AnArrowShotAtASoldierFliesHurtsHimAndIsOneArrowLessAndTheNextKillHim) {
    const zrtest::ProgramRun run = Play("bow", kQuit);
    const zrtest::WorldState before = zrtest::ReadWorldState(run.mFolder / "before.txt");
    ASSERT_TRUE(before.mbRead);
    ASSERT_NE(before.Hero(), nullptr);
    const zrtest::HumanState hero = *before.Hero();
    EXPECT_EQ(hero.mlArrows, 12);
    const uint32_t archer = SoldierNearest(before, 515, 410);
    const zrtest::HumanState target = *before.Find(archer);
    EXPECT_TRUE(before.mvecArrows.empty());
    const std::vector<zrtest::WorldState> shots = zrtest::ReadWorldStates(run.mFolder, "shot");
    ASSERT_EQ(shots.size(), 48u);
    float last = hero.DistanceTo(target);
    int seen = 0;
    size_t hurtAt = shots.size();
    bool loosed = false;
    for (size_t i = 0; i < shots.size(); ++i) {
        SCOPED_TRACE(i + 1);
        const zrtest::WorldState& state = shots[i];
        const auto [character, soldier] = Both(state, hero.mulId, archer);
        ASSERT_TRUE(character != nullptr && soldier != nullptr);
        if (!state.mvecArrows.empty()) {
            ASSERT_EQ(state.mvecArrows.size(), 1u);
            EXPECT_EQ(hurtAt, shots.size()) << "an arrow after the hurt";
            const zrtest::ArrowState& arrow = state.mvecArrows[0];
            EXPECT_EQ(arrow.mulShooter, hero.mulId);
            zrtest::HumanState at;
            at.mlX = arrow.mlX;
            at.mlY = arrow.mlY;
            EXPECT_LT(at.DistanceTo(target), last) << "it comes closer";
            last = at.DistanceTo(target);
            ++seen;
            loosed = true;
        }
        // One arrow less from the frame the arrow flies, never two.
        EXPECT_EQ(character->mlArrows, hero.mlArrows - (loosed ? 1 : 0));
        if (hurtAt == shots.size() && soldier->mlLife < target.mlLife) hurtAt = i;
    }
    EXPECT_GE(seen, 2) << "the arrow was seen flying";
    ASSERT_LT(hurtAt, shots.size()) << "the archer was not hurt";
    ASSERT_GT(hurtAt, 0u) << "he was hurt before the arrow was seen";
    EXPECT_FALSE(shots[hurtAt - 1].mvecArrows.empty()) << "he was hurt the frame after the arrow's last look";

    // The next arrow kills him, one arrow less; none is shot at the dead.
    const std::vector<zrtest::WorldState> again = zrtest::ReadWorldStates(run.mFolder, "again");
    ASSERT_EQ(again.size(), 2u);
    // The script's last look finds the mission running, not won.
    EXPECT_TRUE(again.back().mbMission);
    EXPECT_FALSE(again.back().mbWon);
    for (size_t i = 0; i < again.size(); ++i) {
        SCOPED_TRACE(i + 2);
        ASSERT_TRUE(again[i].mbRead);
        const auto [character, soldier] = Both(again[i], hero.mulId, archer);
        ASSERT_TRUE(character != nullptr && soldier != nullptr);
        EXPECT_LE(soldier->mlLife, 0) << "dead";
        EXPECT_EQ(character->mlArrows, hero.mlArrows - 2);
    }
}

}  // namespace
