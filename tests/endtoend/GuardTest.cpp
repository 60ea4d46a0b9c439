// A member of the band knocked out into a coma and guarded, played in the real program from input
// scripts, each in a fresh copy of the game folder with one seed, and checked by the world states
// the scripts write (launcher/WorldState.h). demo/input/guarded.txt: the hero takes the
// four-leaved clover by the inn (an amulet) and is left to the watch; the blow that would kill him
// leaves him in a coma and takes the amulet, a soldier stands guard over him, and with nobody of
// the band left free the mission is lost. tests/endtoend/guard/flag.txt: the same once the mission
// is won, Grand Piers free: the start-mission button is away exactly while a soldier guards a
// member of the band, comes back when Grand Piers draws the guard off, and the amulet on the
// hero's portrait wakes him.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/ProgramRun.h"
#include "tests/support/SeedCorpus.h"

namespace {

constexpr const char* kSeed = "95";
// The four-leaved clover among the object types; what a coma leaves of a member's life and wits,
// and the life he wakes with.
constexpr uint32_t kClover = 14;
constexpr int32_t kComaLife = 5;
constexpr int32_t kComaConcussion = 300;
constexpr int32_t kWokenLife = 50;
// A soldier's brain standing guard over a member of the band in a coma: MENACING, and its one
// substate MENACING-PC-IN-COMA.
constexpr int32_t kMenacing = 5;
constexpr int32_t kMenacingPCInComa = 217;
// How far from the one he guards a guard stands at most (largest coordinate difference).
constexpr int32_t kGuardReach = 100;
// The pointer over a soldier the selected character would attack.
constexpr int32_t kSwordPointer = 64;

zrtest::ProgramRun Play(const std::string& name, const std::string& script) {
    return zrtest::PlayProgram(ZR_GAME_DIR, name, zrtest::SourceTreePath(script), kSeed);
}

const zrtest::BonusState* Clover(const zrtest::WorldState& state) {
    for (const zrtest::BonusState& bonus : state.mvecBonuses) {
        if (bonus.mulType == kClover) return &bonus;
    }
    return nullptr;
}

// Whether a member of the band lies in a coma: what the coma leaves of him, and his portrait's
// amulet or guard.
void ExpectInComa(const zrtest::HumanState& member) {
    EXPECT_TRUE(member.mbComa);
    EXPECT_EQ(member.mlLife, kComaLife);
    EXPECT_EQ(member.mlConcussion, kComaConcussion);
    EXPECT_TRUE(member.mbUnconscious);
    EXPECT_TRUE(member.mvecOpponents.empty());
    EXPECT_NE(member.mbAmuletButton, member.mbGuardButton) << "the portrait shows the amulet or the guard";
    EXPECT_EQ(member.mbGuardButton, member.mulGuard != 0);
}

// The soldier guarding `member` in that state: in his guarding state, at his side.
void ExpectGuardedBy(const zrtest::WorldState& state, const zrtest::HumanState& member, uint32_t guard) {
    EXPECT_EQ(member.mulGuard, guard);
    const zrtest::HumanState* soldier = state.Find(guard);
    ASSERT_NE(soldier, nullptr);
    EXPECT_EQ(soldier->mstrKind, "soldier");
    EXPECT_GT(soldier->mlLife, 0);
    EXPECT_EQ(soldier->mlMind, kMenacing);
    EXPECT_EQ(soldier->mlSubstate, kMenacingPCInComa);
    EXPECT_LE(std::max(std::abs(soldier->mlX - member.mlX), std::abs(soldier->mlY - member.mlY)), kGuardReach);
}

// Whether some member of the band is guarded.
bool AnyoneGuarded(const zrtest::WorldState& state) {
    for (const zrtest::HumanState& human : state.mvecHumans) {
        if (human.mulGuard != 0) return true;
    }
    return false;
}

// The hero, with the clover, stands on the watch's round and is left to them: a blow that would
// kill him leaves him in a coma, the amulet spent; lying there unguarded he still counts as free
// and the mission goes on; once a soldier stands guard over him, nobody of the band is free and the
// mission is lost, with the words of that defeat.
TEST(Guard, TheHeroInAComaUnderGuardLosesTheMissionWithNobodyLeftFree) {
    const zrtest::ProgramRun run = Play("guarded", "demo/input/guarded.txt");
    ASSERT_EQ(run.mnCode, 0) << zrtest::LogTail(run.mstrLog);
    EXPECT_EQ(run.mvecCheckpoints, (std::vector<std::string>{"start-picture", "slides", "movie", "main-menu",
                                                             "new-player", "mission", "debriefing", "main-menu",
                                                             "exit"}))
        << zrtest::LogTail(run.mstrLog);

    // No amulet at the start; the clover lies in the grass, found, and taken it is one.
    const zrtest::WorldState start = zrtest::ReadWorldState(run.mFolder / "start.txt");
    ASSERT_TRUE(start.mbRead);
    EXPECT_EQ(start.mlBandAmulets, 0);
    ASSERT_NE(Clover(start), nullptr);
    EXPECT_FALSE(Clover(start)->mbTaken);
    const zrtest::WorldState clover = zrtest::ReadWorldState(run.mFolder / "clover.txt");
    ASSERT_TRUE(clover.mbRead);
    ASSERT_NE(Clover(clover), nullptr);
    EXPECT_TRUE(Clover(clover)->mbTaken);
    EXPECT_EQ(clover.mlBandAmulets, 1);

    // The fight: soldiers only; the hero never dies. The first look that finds him down finds him
    // in a coma, the amulet spent, not yet guarded, and the mission going on.
    const std::vector<zrtest::WorldState> fight = zrtest::ReadWorldStates(run.mFolder, "fight");
    ASSERT_EQ(fight.size(), 12u);
    bool fought = false, unguardedComa = false;
    for (size_t i = 0; i < fight.size(); ++i) {
        SCOPED_TRACE(i + 1);
        const zrtest::WorldState& state = fight[i];
        ASSERT_TRUE(state.mbRead);
        const zrtest::HumanState* hero = state.Hero();
        ASSERT_NE(hero, nullptr);
        EXPECT_GT(hero->mlLife, 0);
        for (const uint32_t id : hero->mvecOpponents) {
            ASSERT_NE(state.Find(id), nullptr);
            EXPECT_EQ(state.Find(id)->mstrKind, "soldier");
            fought = true;
        }
        if (state.mbLost) break;
        EXPECT_EQ(state.mlBandAmulets, hero->mbComa ? 0 : 1);
        if (!hero->mbComa) continue;
        ExpectInComa(*hero);
        if (hero->mulGuard == 0) unguardedComa = true;
    }
    EXPECT_TRUE(fought);
    EXPECT_TRUE(unguardedComa) << "no look found him in a coma before a soldier stood guard";

    // Lost as a soldier stands guard over him: the defeat of nobody left free (the level's lost
    // debriefing 0), nobody of the band lost; the mission's end wakes him.
    const zrtest::WorldState lost = zrtest::ReadWorldState(run.mFolder / "lost.txt");
    ASSERT_TRUE(lost.mbRead);
    EXPECT_TRUE(lost.mbLost);
    EXPECT_FALSE(lost.mbWon);
    EXPECT_EQ(lost.mlEnding, 0);
    EXPECT_EQ(lost.mstrEnding.rfind("Nobody of the band is left free", 0), 0u) << lost.mstrEnding;
    const zrtest::HumanState* hero = lost.Hero();
    ASSERT_NE(hero, nullptr);
    ASSERT_NE(hero->mulGuard, 0u) << "lost without a guard";
    ExpectGuardedBy(lost, *hero, hero->mulGuard);
    EXPECT_FALSE(hero->mbComa);
    EXPECT_EQ(hero->mlLife, kWokenLife);
    EXPECT_EQ(lost.mmapStatistics.at("lost"), 0);
}

// Once the mission is won, the start-mission button is away exactly while a soldier guards a member
// of the band: it goes as the watch's soldier takes his stand over the hero in a coma (Grand Piers
// free, the mission going on), stays away while he stands there, and comes back the moment he
// turns on Grand Piers; the amulet on the hero's portrait then wakes him, and the button asks
// whether to leave the map: the won debriefing, and the camp.
TEST(Guard, TheStartButtonIsAwayWhileASoldierGuardsAMemberOfTheBand) {
    const zrtest::ProgramRun run = Play("flag", "tests/endtoend/guard/flag.txt");
    ASSERT_EQ(run.mnCode, 0) << zrtest::LogTail(run.mstrLog);
    EXPECT_EQ(run.mvecCheckpoints, (std::vector<std::string>{"start-picture", "slides", "movie", "main-menu",
                                                             "new-player", "mission", "debriefing", "mission",
                                                             "main-menu", "exit"}))
        << zrtest::LogTail(run.mstrLog);

    const zrtest::WorldState declined = zrtest::ReadWorldState(run.mFolder / "declined.txt");
    ASSERT_TRUE(declined.mbRead);
    EXPECT_TRUE(declined.mbWon);
    EXPECT_EQ(declined.mmapButtons.at("start"), 1);
    EXPECT_EQ(declined.mmapButtons.at("question"), 0);
    const zrtest::WorldState clover = zrtest::ReadWorldState(run.mFolder / "clover.txt");
    ASSERT_TRUE(clover.mbRead);
    EXPECT_EQ(clover.mlBandAmulets, 1);

    // Every look, the watch's and Grand Piers's: the button shows exactly while nobody is guarded.
    std::vector<zrtest::WorldState> looks = zrtest::ReadWorldStates(run.mFolder, "watch");
    const size_t watched = looks.size();
    ASSERT_EQ(watched, 52u);
    for (const zrtest::WorldState& rescue : zrtest::ReadWorldStates(run.mFolder, "rescue")) looks.push_back(rescue);
    ASSERT_EQ(looks.size(), watched + 15);
    for (size_t i = 0; i < looks.size(); ++i) {
        SCOPED_TRACE(i + 1);
        ASSERT_TRUE(looks[i].mbRead);
        EXPECT_TRUE(looks[i].mbWon);
        EXPECT_FALSE(looks[i].mbLost);
        EXPECT_EQ(looks[i].mmapButtons.at("start"), AnyoneGuarded(looks[i]) ? 0 : 1);
    }

    // The guard takes his stand while the watch is looked at; he stands there to the last of those
    // looks, the hero in a coma at his feet and Grand Piers free.
    size_t from = 0;
    while (from < watched && looks[from].Hero() != nullptr && looks[from].Hero()->mulGuard == 0) ++from;
    ASSERT_LT(from, watched) << "no soldier stood guard";
    ASSERT_GT(from, 0u);
    const uint32_t guard = looks[from].Hero()->mulGuard;
    for (size_t i = from; i < watched; ++i) {
        SCOPED_TRACE(i + 1);
        const zrtest::HumanState* hero = looks[i].Hero();
        const zrtest::HumanState* piers = looks[i].Companion();
        ASSERT_TRUE(hero != nullptr && piers != nullptr);
        ExpectInComa(*hero);
        ExpectGuardedBy(looks[i], *hero, guard);
        EXPECT_TRUE(hero->mbGuardButton);
        EXPECT_EQ(looks[i].mlBandAmulets, 0);
        EXPECT_TRUE(piers->mbInBand);
        EXPECT_FALSE(piers->IsOutOfAction());
        EXPECT_EQ(piers->mulGuard, 0u);
    }
    // The look before: the hero already in a coma, nobody at his side yet.
    ASSERT_NE(looks[from - 1].Hero(), nullptr);
    ExpectInComa(*looks[from - 1].Hero());
    EXPECT_TRUE(looks[from - 1].Hero()->mbAmuletButton);

    // Grand Piers goes for him (the pointer on the guard is the sword: the attack): the guard turns
    // on him, and from then on nobody guards the hero, still in a coma, his portrait showing the
    // amulet.
    const zrtest::WorldState aim = zrtest::ReadWorldState(run.mFolder / "aim.txt");
    ASSERT_TRUE(aim.mbRead);
    EXPECT_EQ(aim.mlPointer, kSwordPointer);
    size_t freed = watched;
    while (freed < looks.size() && looks[freed].Hero() != nullptr && looks[freed].Hero()->mulGuard != 0) ++freed;
    ASSERT_LT(freed, looks.size()) << "the guard never left";
    ASSERT_GT(freed, watched);
    for (size_t i = freed; i < looks.size(); ++i) {
        SCOPED_TRACE(i + 1);
        const zrtest::HumanState* hero = looks[i].Hero();
        ASSERT_NE(hero, nullptr);
        ExpectInComa(*hero);
        EXPECT_EQ(hero->mulGuard, 0u);
        EXPECT_TRUE(hero->mbAmuletButton);
        ASSERT_NE(looks[i].Find(guard), nullptr);
        EXPECT_NE(looks[i].Find(guard)->mlMind, kMenacing);
    }
    ASSERT_NE(looks[freed].Companion(), nullptr);
    EXPECT_EQ(looks[freed].Companion()->mvecOpponents, std::vector<uint32_t>{guard}) << "he turned on Grand Piers";

    // The amulet wakes the hero.
    const zrtest::WorldState woken = zrtest::ReadWorldState(run.mFolder / "woken.txt");
    ASSERT_TRUE(woken.mbRead);
    ASSERT_NE(woken.Hero(), nullptr);
    EXPECT_FALSE(woken.Hero()->mbComa);
    EXPECT_FALSE(woken.Hero()->mbUnconscious);
    EXPECT_EQ(woken.Hero()->mlLife, kWokenLife);
    EXPECT_FALSE(woken.Hero()->mbAmuletButton);
    EXPECT_EQ(woken.mmapButtons.at("start"), 1);

    // The button asks, and the tick ends the mission won: the camp follows.
    const zrtest::WorldState question = zrtest::ReadWorldState(run.mFolder / "question.txt");
    ASSERT_TRUE(question.mbRead);
    EXPECT_EQ(question.mmapButtons.at("question"), 1);
    EXPECT_EQ(question.mvecAsked, std::vector<std::string>{"The mission is accomplished. Leave the map?"});
    const zrtest::WorldState won = zrtest::ReadWorldState(run.mFolder / "won.txt");
    ASSERT_TRUE(won.mbRead);
    EXPECT_TRUE(won.mbWon);
    EXPECT_FALSE(won.mbLost);
    EXPECT_GE(won.mlEnding, 0);
    const zrtest::WorldState camp = zrtest::ReadWorldState(run.mFolder / "camp.txt");
    ASSERT_TRUE(camp.mbRead);
    EXPECT_EQ(camp.mstrName, "Elmswold");
}

}  // namespace
