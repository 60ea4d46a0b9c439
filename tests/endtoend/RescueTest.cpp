// The demo mission on Thornbury as its briefing tells it, played in the real program from input
// scripts, each in a fresh copy of the game folder with one seed, and checked by the world states
// the scripts write (launcher/WorldState.h): demo/input/win.txt takes the gate's key from its guard,
// frees Grand Piers from the stocks and brings him out with the hero, and wins;
// tests/endtoend/rescue/lost.txt frees him and leaves him to the watch, who kill him: the mission
// is lost though the hero is free; tests/endtoend/rescue/alone.txt walks the hero alone into the
// exit lane: neither won nor lost.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/ProgramRun.h"
#include "tests/support/SeedCorpus.h"

namespace {

constexpr const char* kSeed = "95";
// Grand Piers's place in the characters' design table.
constexpr int32_t kPiers = 2;
// The garden's gate among the level's gates.
constexpr uint32_t kGardenGate = 3;
// The objectives: free Grand Piers, bring him out with the hero (the main ones), take the gate's
// key.
constexpr uint32_t kFreeObjective = 0;
constexpr uint32_t kOutObjective = 1;
constexpr uint32_t kKeyObjective = 2;

// Whether a human stands in the exit lane, the courtyard's south-west corner.
bool InTheLane(const zrtest::HumanState& human) {
    return human.mlX >= 50 && human.mlX <= 110 && human.mlY >= 650 && human.mlY <= 710;
}

zrtest::ProgramRun Play(const std::string& name, const std::string& script) {
    return zrtest::PlayProgram(ZR_GAME_DIR, name, zrtest::SourceTreePath(script), kSeed);
}

// Whether the objective is listed and met.
bool Met(const zrtest::WorldState& state, uint32_t text) {
    const zrtest::ObjectiveState* objective = state.Objective(text);
    return objective != nullptr && objective->mbDone;
}

// The key, the stocks and the lane: each step of the briefing met in its turn, and the mission won
// when Grand Piers and the hero both stand in the exit lane.
TEST(Rescue, GrandPiersFreedJoiningAndWalkingOutWithTheHeroWinsTheMission) {
    const zrtest::ProgramRun run = Play("win", "demo/input/win.txt");
    ASSERT_EQ(run.mnCode, 0) << zrtest::LogTail(run.mstrLog);

    // The gate's guard knocked out and searched: the key taken, the garden's gate open for the
    // band; Grand Piers still in the stocks, out of the band.
    const zrtest::WorldState key = zrtest::ReadWorldState(run.mFolder / "key.txt");
    ASSERT_TRUE(key.mbRead);
    ASSERT_NE(key.Companion(), nullptr);
    EXPECT_EQ(key.Companion()->mlProfile, kPiers);
    EXPECT_FALSE(key.Companion()->mbInBand);
    ASSERT_EQ(key.mmapDoorLocked.count(kGardenGate), 1u);
    EXPECT_FALSE(key.mmapDoorLocked.at(kGardenGate));
    EXPECT_TRUE(Met(key, kKeyObjective));
    EXPECT_FALSE(Met(key, kFreeObjective));
    ASSERT_EQ(key.mvecObjectives.size(), 3u) << "the pause menu lists the mission's three objectives";
    EXPECT_TRUE(key.Objective(kFreeObjective)->mbMain);
    EXPECT_TRUE(key.Objective(kOutObjective)->mbMain);

    // The stocks opened: Grand Piers joins the band, the first objective met, the hero at the stocks.
    const zrtest::WorldState freed = zrtest::ReadWorldState(run.mFolder / "freed.txt");
    ASSERT_TRUE(freed.mbRead);
    const zrtest::HumanState* piers = freed.Companion();
    ASSERT_NE(piers, nullptr);
    EXPECT_TRUE(piers->mbInBand);
    EXPECT_FALSE(piers->IsOutOfAction());
    EXPECT_TRUE(Met(freed, kFreeObjective));
    EXPECT_FALSE(Met(freed, kOutObjective));
    ASSERT_NE(freed.Hero(), nullptr);
    EXPECT_LE(freed.Hero()->DistanceTo(*piers), 40.0f) << "the hero went to the stocks";
    EXPECT_FALSE(freed.mbWon);

    // Both in the exit lane, Grand Piers there under his own orders (selected alone): the mission
    // is won, the last objective met.
    const zrtest::WorldState lane = zrtest::ReadWorldState(run.mFolder / "lane.txt");
    ASSERT_TRUE(lane.mbRead);
    ASSERT_NE(lane.Hero(), nullptr);
    ASSERT_NE(lane.Companion(), nullptr);
    EXPECT_TRUE(InTheLane(*lane.Hero()));
    EXPECT_TRUE(InTheLane(*lane.Companion()));
    EXPECT_TRUE(lane.Companion()->mbSelected);
    EXPECT_FALSE(lane.Hero()->mbSelected);
    EXPECT_TRUE(lane.mbWon);
    EXPECT_FALSE(lane.mbLost);
    for (const uint32_t objective : {kFreeObjective, kOutObjective, kKeyObjective}) {
        EXPECT_TRUE(Met(lane, objective)) << "objective " << objective;
    }
    EXPECT_EQ(run.mvecCheckpoints,
              (std::vector<std::string>{"start-picture", "slides", "movie", "main-menu", "new-player", "mission",
                                        "debriefing", "mission", "main-menu", "exit"}))
        << zrtest::LogTail(run.mstrLog);
}

// Grand Piers, freed, walks into the watch and is killed there: the mission is lost though the hero
// stands free by the stocks, and the defeat's words tell of Grand Piers's death.
TEST(Rescue, GrandPiersKilledLosesTheMission) {
    const zrtest::ProgramRun run = Play("lost", "tests/endtoend/rescue/lost.txt");
    ASSERT_EQ(run.mnCode, 0) << zrtest::LogTail(run.mstrLog);
    const zrtest::WorldState freed = zrtest::ReadWorldState(run.mFolder / "freed.txt");
    ASSERT_TRUE(freed.mbRead);
    ASSERT_NE(freed.Companion(), nullptr);
    EXPECT_TRUE(freed.Companion()->mbInBand);

    const zrtest::WorldState lost = zrtest::ReadWorldState(run.mFolder / "lost.txt");
    ASSERT_TRUE(lost.mbRead);
    EXPECT_TRUE(lost.mbLost);
    EXPECT_FALSE(lost.mbWon);
    ASSERT_NE(lost.Companion(), nullptr);
    EXPECT_LE(lost.Companion()->mlLife, 0) << "Grand Piers is dead";
    ASSERT_NE(lost.Hero(), nullptr);
    EXPECT_FALSE(lost.Hero()->IsOutOfAction()) << "the hero is free: the loss is Grand Piers's";
    EXPECT_FALSE(Met(lost, kOutObjective));
    // The defeat's words are his death's (the level's lost debriefing 2), not the band's.
    EXPECT_EQ(lost.mlEnding, 2);
    EXPECT_EQ(lost.mstrEnding.rfind("Grand Piers fell to the sheriff's men", 0), 0u) << lost.mstrEnding;
    EXPECT_EQ(run.mvecCheckpoints,
              (std::vector<std::string>{"start-picture", "slides", "movie", "main-menu", "new-player", "mission",
                                        "debriefing", "main-menu", "exit"}))
        << zrtest::LogTail(run.mstrLog);
}

// The hero alone in the exit lane, Grand Piers left in the stocks: several victory checks later
// the mission is neither won nor lost, its last objective not met.
TEST(Rescue, TheHeroAloneInTheExitLaneDoesNotWin) {
    const zrtest::ProgramRun run = Play("alone", "tests/endtoend/rescue/alone.txt");
    ASSERT_EQ(run.mnCode, 0) << zrtest::LogTail(run.mstrLog);
    for (const char* file : {"alone.txt", "still.txt"}) {
        SCOPED_TRACE(file);
        const zrtest::WorldState state = zrtest::ReadWorldState(run.mFolder / file);
        ASSERT_TRUE(state.mbRead);
        ASSERT_NE(state.Hero(), nullptr);
        EXPECT_TRUE(InTheLane(*state.Hero()));
        EXPECT_FALSE(state.mbWon);
        EXPECT_FALSE(state.mbLost);
        EXPECT_FALSE(Met(state, kOutObjective));
        ASSERT_NE(state.Companion(), nullptr);
        EXPECT_FALSE(state.Companion()->mbInBand) << "Grand Piers is still in the stocks";
    }
    const zrtest::WorldState alone = zrtest::ReadWorldState(run.mFolder / "alone.txt");
    const zrtest::WorldState still = zrtest::ReadWorldState(run.mFolder / "still.txt");
    EXPECT_GE(still.mulFrame, alone.mulFrame + 3 * 25 * 3) << "three victory checks at least";
    EXPECT_EQ(run.mvecCheckpoints,
              (std::vector<std::string>{"start-picture", "slides", "movie", "main-menu", "new-player", "mission",
                                        "main-menu", "exit"}))
        << zrtest::LogTail(run.mstrLog);
}

}  // namespace
