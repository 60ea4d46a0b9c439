// Every screen's ways out, played through the real program: one table of the ways, each row a
// screen the player stands on, a way out it offers and where that way must land, played by the
// input scripts of tests/endtoend/ways (one journey a script, each in a fresh copy of the game
// folder with one seed) and checked by the world states the scripts write just before each way
// ("<way>-before.txt") and a few frames after it ("<way>-after.txt"). A load lands at the frame
// of the world it was saved from (a few frames on), with the band and its selection as they were
// saved; a restart at the mission's start, and every start of a mission (the camp's, the next
// mission's, a new campaign's) with the band's leader selected and nobody else, again once
// Thornbury's opening has given the player the mouse back; a quit at the main menu with the
// player's figures, those of the campaign that Start then resumes; and no way ends the program:
// each journey ends through Exit with exit code 0.
//
// The screens: the mission running; the pause menu; the question whether to leave the map after a
// win, and the won mission on the map after its cross (the start-mission button asks again, and
// the mission stays won whatever befalls the band); the won debriefing (each page, and when a
// member of the band fell after the win); the lost debriefing for each cause (the hero beaten with
// nobody of the band left free, Grand Piers killed, the hero killed with Grand Piers free); the
// camp; the campaign map; the main menu after a quit, showing the campaign Start resumes; the main
// menu after a defeat in a mission whose start the disk refused, showing the new campaign Start
// begins; the main menu after the campaign's end.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/support/ProgramRun.h"
#include "tests/support/SeedCorpus.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kSeed = "95";
// Grand Piers's place in the characters' design table.
constexpr int32_t kPiers = 2;
// A load lands at most this many frames past the world it reads (the frames the script waits).
constexpr uint32_t kLoadFrames = 8;
// A band member's walk in those frames, in map units.
constexpr float kWalk = 60.0f;
// The mission's first frames, and where the hero and Grand Piers stand at Thornbury's start.
constexpr uint32_t kStartFrames = 8;
constexpr int32_t kHeroStartX = 300, kHeroStartY = 600;
constexpr int32_t kStocksX = 740, kStocksY = 440;
// The hero's place in the characters' design table.
constexpr int32_t kHero = 1;
// Thornbury's opening holds the player's mouse for a moment in its second second, the selection set
// aside meanwhile; by this frame it has given both back.
constexpr uint32_t kOpeningOver = 40;
// Thornbury's exit lane (its script zone), in map units.
constexpr int32_t kLaneLeft = 50, kLaneTop = 650, kLaneRight = 110, kLaneBottom = 710;

// Where a way lands.
enum class Lands {
    kGoesOn,      // the same mission goes on (a quick save, the question's cross)
    kSaved,       // the world of a save: its frame, its band and selection
    kStart,       // the mission's start
    kCamp,        // the camp's start, with the band the campaign brought there (the journey tells who)
    kQuestion,    // the question whether to leave the map, asked again over the won mission
    kDebriefing,  // the debriefing over the world as it stood
    kMainMenu,    // the main menu, with the player's figures
};

struct Way {
    const char* mpJourney;
    // The states' stem: "<way>-before.txt" and "<way>-after.txt"; no before state when empty.
    const char* mpWay;
    // The screen, and the way out, as the player sees them.
    const char* mpScreen;
    const char* mpTaken;
    Lands meLands;
    // The mission it lands in ("" for the main menu), and for a load the state written as the
    // save was made (the world it brings back).
    const char* mpMission;
    const char* mpSaved;
};

// clang-format off
const Way kWays[] = {
    // The mission running, its pause menu, and the main menu after a quit.
    {"running", "quick-save", "the mission running", "F11", Lands::kGoesOn, "Thornbury", nullptr},
    {"running", "quick-load", "the mission running, the hero unselected", "F12", Lands::kSaved, "Thornbury", "quick-save-before"},
    {"running", "pause-load-quick", "the pause menu", "Load of the quick save", Lands::kSaved, "Thornbury", "quick-save-before"},
    {"running", "pause-load-named", "the pause menu", "Load of a named save", Lands::kSaved, "Thornbury", "named"},
    {"running", "restart", "the pause menu", "Restart", Lands::kStart, "Thornbury", nullptr},
    {"running", "previous-load", "the mission running", "Left Shift+F12", Lands::kSaved, "Thornbury", "quick-save-before"},
    {"running", "quit", "the pause menu", "Quit game", Lands::kMainMenu, "", nullptr},
    {"running", "start", "the main menu after a quit", "Start", Lands::kSaved, "Thornbury", "quit-before"},
    {"running", "menu-load-named", "the main menu after a quit", "Load of a named save", Lands::kSaved, "Thornbury", "named"},
    // The lost debriefing: the hero beaten, nobody of the band left free.
    {"killed", "page-one", "the lost debriefing (the band out of action), first page", "F12", Lands::kSaved, "Thornbury", "quick-save"},
    {"killed", "page-two", "the lost debriefing (the band out of action), second page", "F12", Lands::kSaved, "Thornbury", "quick-save"},
    {"killed", "load", "the lost debriefing (the band out of action)", "Load of the quick save", Lands::kSaved, "Thornbury", "quick-save"},
    {"killed", "previous", "the lost debriefing (the band out of action)", "Left Shift+F12", Lands::kSaved, "Thornbury", "quick-save"},
    {"killed", "restart", "the lost debriefing (the band out of action)", "Restart", Lands::kStart, "Thornbury", nullptr},
    {"killed", "restart-quick-load", "the mission restarted", "F12", Lands::kSaved, "Thornbury", "second-save"},
    {"killed", "tick", "the lost debriefing (the band out of action)", "its tick through both pages", Lands::kMainMenu, "", nullptr},
    {"killed", "start", "the main menu after a defeat", "Start", Lands::kSaved, "Thornbury", "second-save"},
    // The lost debriefing: Grand Piers killed, then the hero killed with Grand Piers free.
    {"piers", "piers-f12", "the lost debriefing (Grand Piers killed)", "F12", Lands::kSaved, "Thornbury", "piers-save"},
    {"piers", "piers-previous", "the lost debriefing (Grand Piers killed)", "Left Shift+F12", Lands::kSaved, "Thornbury", "freed"},
    {"piers", "hero-f12", "the lost debriefing (the hero killed)", "F12", Lands::kSaved, "Thornbury", "piers-save"},
    {"piers", "piers-restart", "the lost debriefing (Grand Piers killed)", "Restart", Lands::kStart, "Thornbury", nullptr},
    {"piers", "quit", "the pause menu after the defeat's Restart", "Quit game", Lands::kMainMenu, "", nullptr},
    {"piers", "start", "the main menu after a quit", "Start", Lands::kSaved, "Thornbury", "quit-before"},
    // The lost debriefing of a mission whose start the disk refused, and the main menu after it,
    // which shows the new campaign that Start then begins.
    {"unsaved", "tick", "the lost debriefing of a mission whose start could not be saved", "its tick through both pages", Lands::kMainMenu, "", nullptr},
    {"unsaved", "start", "the main menu after that defeat", "Start", Lands::kStart, "Thornbury", nullptr},
    {"unsaved", "quit", "the pause menu of the new campaign's first mission", "Quit game", Lands::kMainMenu, "", nullptr},
    // A won mission: the question whether to leave the map, and the won debriefing.
    {"won", "cancel", "the question whether to leave the map", "its cross", Lands::kGoesOn, "Thornbury", nullptr},
    {"won", "won-map-f12", "the mission won, on the map", "F12", Lands::kSaved, "Thornbury", "quick-save"},
    {"won", "question", "the question whether to leave the map", "its tick", Lands::kDebriefing, "Thornbury", nullptr},
    {"won", "page-one", "the won debriefing, first page", "F12", Lands::kSaved, "Thornbury", "quick-save"},
    {"won", "page-two", "the won debriefing, second page", "F12", Lands::kSaved, "Thornbury", "quick-save"},
    {"won", "load", "the won debriefing", "Load of the quick save", Lands::kSaved, "Thornbury", "quick-save"},
    {"won", "load-quit", "the pause menu after the won debriefing's Load", "Quit game", Lands::kMainMenu, "", nullptr},
    {"won", "load-start", "the main menu after a quit", "Start", Lands::kSaved, "Thornbury", "load-quit-before"},
    {"won", "restart", "the won debriefing", "Restart", Lands::kStart, "Thornbury", nullptr},
    // A win declined at the question: the start-mission button asks again, through a walk out of
    // the lane and back, a quick load, and a quit and Start.
    {"declined", "decline", "the question whether to leave the map", "its cross", Lands::kGoesOn, "Thornbury", nullptr},
    {"declined", "button", "the mission won, the question declined", "the start-mission button", Lands::kQuestion, "Thornbury", nullptr},
    {"declined", "walk", "the mission won, the question declined", "the band out of the lane and back", Lands::kGoesOn, "Thornbury", nullptr},
    {"declined", "f12", "the mission won, the question declined", "F12", Lands::kSaved, "Thornbury", "second-save"},
    {"declined", "quit", "the pause menu of the won mission", "Quit game", Lands::kMainMenu, "", nullptr},
    {"declined", "start", "the main menu after a quit", "Start", Lands::kSaved, "Thornbury", "quit-before"},
    {"declined", "again", "the won mission resumed", "the start-mission button", Lands::kQuestion, "Thornbury", nullptr},
    {"declined", "yes", "the question asked again", "its tick", Lands::kDebriefing, "Thornbury", nullptr},
    {"declined", "camp", "the won debriefing", "its tick through its pages", Lands::kCamp, "Elmswold", nullptr},
    {"declined", "camp-quit", "the camp's pause menu", "Quit game", Lands::kMainMenu, "", nullptr},
    {"declined", "camp-start", "the main menu after a quit at the camp", "Start", Lands::kSaved, "Elmswold", "camp-quit-before"},
    // A member of the band killed after a declined win: the mission ends won without him.
    {"fallen", "piers-tick", "the won debriefing (Grand Piers killed after the win)", "its tick through its pages", Lands::kCamp, "Elmswold", nullptr},
    {"fallen", "piers-quit", "the camp's pause menu", "Quit game", Lands::kMainMenu, "", nullptr},
    {"fallen", "piers-start", "the main menu after a quit at the camp", "Start", Lands::kSaved, "Elmswold", "piers-quit-before"},
    {"fallen", "hero-load", "the camp", "F12, the quick save of the won mission", Lands::kSaved, "Thornbury", "declined"},
    {"fallen", "hero-tick", "the won debriefing (the hero killed after the win)", "its tick through its pages", Lands::kCamp, "Elmswold", nullptr},
    {"fallen", "hero-quit", "the camp's pause menu", "Quit game", Lands::kMainMenu, "", nullptr},
    {"fallen", "hero-start", "the main menu after a quit at the camp", "Start", Lands::kSaved, "Elmswold", "hero-quit-before"},
    // The camp, its campaign map, and the main menu after the campaign's end.
    {"campaign", "tick", "the won debriefing", "its tick through its pages", Lands::kStart, "Elmswold", nullptr},
    {"campaign", "camp-save", "the camp", "F11", Lands::kGoesOn, "Elmswold", nullptr},
    {"campaign", "camp-load", "the camp", "F12", Lands::kSaved, "Elmswold", "camp-save-before"},
    {"campaign", "camp-quit", "the camp's pause menu", "Quit game", Lands::kMainMenu, "", nullptr},
    {"campaign", "camp-start", "the main menu after a quit at the camp", "Start", Lands::kSaved, "Elmswold", "camp-quit-before"},
    {"campaign", "map-load", "the campaign map", "F12", Lands::kSaved, "Elmswold", "camp-save-before"},
    {"campaign", "map-start", "the campaign map", "a mission's briefing and the flag", Lands::kStart, "TitheBarn", nullptr},
    {"campaign", "end-start", "the main menu after the campaign's end", "Start", Lands::kStart, "Thornbury", nullptr},
    {"campaign", "end-load", "the main menu after the campaign's end", "Load of the quick save", Lands::kSaved, "Elmswold", "camp-save-before"},
};
// clang-format on

// The checkpoints of each journey, in order.
const std::map<std::string, std::vector<std::string>> kCheckpoints = {
    {"running", {"start-picture", "slides", "movie", "main-menu", "new-player", "mission", "main-menu", "mission",
                 "main-menu", "mission", "main-menu", "exit"}},
    {"killed", {"start-picture", "slides", "movie", "main-menu", "new-player", "mission", "debriefing", "debriefing",
                "debriefing", "debriefing", "debriefing", "debriefing", "debriefing", "main-menu", "mission",
                "main-menu", "exit"}},
    {"piers", {"start-picture", "slides", "movie", "main-menu", "new-player", "mission", "debriefing", "debriefing",
               "debriefing", "debriefing", "main-menu", "mission", "main-menu", "exit"}},
    {"won", {"start-picture", "slides", "movie", "main-menu", "new-player", "mission", "debriefing", "debriefing",
             "debriefing", "main-menu", "mission", "debriefing", "main-menu", "exit"}},
    {"declined", {"start-picture", "slides", "movie", "main-menu", "new-player", "mission", "main-menu", "mission",
                  "debriefing", "mission", "main-menu", "mission", "main-menu", "exit"}},
    {"fallen", {"start-picture", "slides", "movie", "main-menu", "new-player", "mission", "debriefing", "mission",
                "main-menu", "mission", "mission", "debriefing", "mission", "main-menu", "mission", "main-menu", "exit"}},
    {"unsaved", {"start-picture", "slides", "movie", "main-menu", "new-player", "mission", "debriefing", "main-menu",
                 "mission", "main-menu", "exit"}},
    {"campaign", {"start-picture", "slides", "movie", "main-menu", "new-player", "mission", "debriefing", "mission",
                  "main-menu", "mission", "mission", "debriefing", "movie", "main-menu", "mission", "main-menu",
                  "mission", "main-menu", "exit"}},
};

// A journey's run and the states it wrote, read once.
struct Journey {
    zrtest::ProgramRun mRun;
    std::map<std::string, zrtest::WorldState> mmapStates;

    const zrtest::WorldState& State(const std::string& name) {
        auto found = mmapStates.find(name);
        if (found == mmapStates.end()) found = mmapStates.emplace(name, zrtest::ReadWorldState(mRun.mFolder / (name + ".txt"))).first;
        return found->second;
    }
};

// The band's members of a state by their place in the characters' table.
std::map<int32_t, const zrtest::HumanState*> Band(const zrtest::WorldState& state) {
    std::map<int32_t, const zrtest::HumanState*> band;
    for (const zrtest::HumanState& human : state.mvecHumans) {
        if (human.mstrKind == "hero" || human.mstrKind == "character") band[human.mlProfile] = &human;
    }
    return band;
}

// Where a mission starts the band's leader is selected, and nobody else: the member who stands
// first in the characters' table (the hero when he is of the band), whose portrait the demo's
// tables put first. Peasants share a place in the table: the band is counted line by line.
void ExpectTheLeaderAloneSelected(const zrtest::WorldState& state) {
    int32_t leader = -1;
    for (const zrtest::HumanState& human : state.mvecHumans) {
        if (human.mstrKind != "hero" && human.mstrKind != "character") continue;
        if (leader < 0 || human.mlProfile < leader) leader = human.mlProfile;
    }
    ASSERT_GE(leader, 0) << "nobody of the band";
    int32_t selected = 0;
    for (const zrtest::HumanState& human : state.mvecHumans) {
        if (human.mstrKind != "hero" && human.mstrKind != "character") continue;
        SCOPED_TRACE(human.mlProfile);
        if (human.mlProfile == leader) {
            EXPECT_TRUE(human.mbSelected) << "the leader";
        }
        selected += human.mbSelected ? 1 : 0;
    }
    EXPECT_EQ(selected, 1);
}

// The world of a load against the world of the save: its frame a few frames on, each member of
// the band in the band as he was, selected as he was, where he was (a few frames' walk).
void ExpectTheSavedWorld(const zrtest::WorldState& after, const zrtest::WorldState& saved) {
    ASSERT_TRUE(saved.mbRead);
    EXPECT_EQ(after.mstrName, saved.mstrName);
    EXPECT_GE(after.mulFrame, saved.mulFrame);
    EXPECT_LE(after.mulFrame, saved.mulFrame + kLoadFrames);
    EXPECT_EQ(after.mbWon, saved.mbWon);
    const auto then = Band(saved), now = Band(after);
    ASSERT_EQ(now.size(), then.size());
    for (const auto& [profile, member] : then) {
        SCOPED_TRACE(profile);
        ASSERT_EQ(now.count(profile), 1u);
        const zrtest::HumanState& loaded = *now.at(profile);
        EXPECT_EQ(loaded.mbInBand, member->mbInBand);
        EXPECT_EQ(loaded.mbSelected, member->mbSelected);
        EXPECT_EQ(loaded.IsOutOfAction(), member->IsOutOfAction());
        EXPECT_LE(loaded.DistanceTo(*member), kWalk);
    }
}

// The mission at its start: its first frames, nobody out of action, the band's leader selected
// alone; at Thornbury the hero where he starts, and Grand Piers in the stocks, not yet of the band.
void ExpectTheStart(const zrtest::WorldState& after) {
    EXPECT_LE(after.mulFrame, kStartFrames);
    EXPECT_FALSE(after.mbWon);
    const zrtest::HumanState* hero = after.Hero();
    ASSERT_NE(hero, nullptr);
    EXPECT_FALSE(hero->IsOutOfAction());
    ExpectTheLeaderAloneSelected(after);
    if (after.mstrName != "Thornbury") return;
    EXPECT_EQ(hero->mlX, kHeroStartX);
    EXPECT_EQ(hero->mlY, kHeroStartY);
    EXPECT_TRUE(hero->mbSelected);
    const zrtest::HumanState* piers = after.Companion();
    ASSERT_NE(piers, nullptr);
    EXPECT_EQ(piers->mlProfile, kPiers);
    EXPECT_FALSE(piers->mbInBand);
    EXPECT_NEAR(piers->mlX, kStocksX, 10);
    EXPECT_NEAR(piers->mlY, kStocksY, 10);
}

// The camp at its start: its first frames, nobody of the band out of action, its leader selected
// alone.
void ExpectTheCamp(const zrtest::WorldState& after) {
    EXPECT_LE(after.mulFrame, kStartFrames);
    EXPECT_FALSE(after.mbWon);
    const auto band = Band(after);
    EXPECT_FALSE(band.empty());
    for (const auto& [profile, member] : band) EXPECT_FALSE(member->IsOutOfAction()) << profile;
    ExpectTheLeaderAloneSelected(after);
}

// A way's stop on the start and quit buttons and the mission-state window: what the state tells.
int32_t Button(const zrtest::WorldState& state, const char* name) {
    const auto found = state.mmapButtons.find(name);
    return found == state.mmapButtons.end() ? -1 : found->second;
}

void ExpectTheWay(Journey& journey, const Way& way) {
    const std::string stem = way.mpWay;
    const zrtest::WorldState& after = journey.State(stem + "-after");
    ASSERT_TRUE(after.mbRead) << "the state after the way was not written";
    const zrtest::WorldState* before = nullptr;
    if (way.meLands == Lands::kGoesOn || way.meLands == Lands::kDebriefing || way.meLands == Lands::kQuestion) {
        before = &journey.State(stem + "-before");
        ASSERT_TRUE(before->mbRead);
    }
    if (way.meLands == Lands::kMainMenu) {
        EXPECT_FALSE(after.mbMission);
        // The player's figures: the time played so far is counted.
        ASSERT_EQ(after.mmapProfile.count("seconds"), 1u);
        EXPECT_GT(after.mmapProfile.at("seconds"), 0);
        return;
    }
    ASSERT_TRUE(after.mbMission);
    EXPECT_EQ(after.mstrName, way.mpMission);
    EXPECT_FALSE(after.mbLost);
    switch (way.meLands) {
    case Lands::kGoesOn:
        EXPECT_EQ(after.mstrName, before->mstrName);
        EXPECT_GE(after.mulFrame, before->mulFrame);
        EXPECT_EQ(after.mbWon, before->mbWon);
        break;
    case Lands::kDebriefing:
        EXPECT_EQ(after.mulFrame, before->mulFrame);
        EXPECT_TRUE(after.mbWon);
        break;
    case Lands::kSaved:
        ExpectTheSavedWorld(after, journey.State(way.mpSaved));
        break;
    case Lands::kStart:
        ExpectTheStart(after);
        break;
    case Lands::kCamp:
        ExpectTheCamp(after);
        break;
    case Lands::kQuestion:
        // The won mission stops where it stood while the question grows out of the button and is
        // asked; the button is away meanwhile.
        EXPECT_TRUE(before->mbWon);
        EXPECT_EQ(Button(*before, "start"), 1);
        EXPECT_TRUE(after.mbWon);
        EXPECT_GE(after.mulFrame, before->mulFrame);
        EXPECT_LE(after.mulFrame, before->mulFrame + 1);
        EXPECT_EQ(Button(after, "question"), 1);
        EXPECT_EQ(Button(after, "start"), 0);
        break;
    case Lands::kMainMenu:
        break;
    }
}

// A won mission on the map after the question's cross: won, not lost, the start-mission button
// shown to ask again, no question out.
void ExpectTheWinToTakeUp(const zrtest::WorldState& state) {
    ASSERT_TRUE(state.mbRead);
    EXPECT_TRUE(state.mbWon);
    EXPECT_FALSE(state.mbLost);
    EXPECT_EQ(Button(state, "start"), 1);
    EXPECT_EQ(Button(state, "question"), 0);
}

// The won debriefing: its words the victory text of that number (a fallen member's own, or the
// plain one), the mission won and not lost, the outlaws who joined and those lost as its
// statistics count them.
void ExpectWon(const zrtest::WorldState& state, int32_t ending, const char* words, int32_t joined, int32_t lost) {
    ASSERT_TRUE(state.mbRead);
    EXPECT_TRUE(state.mbWon);
    EXPECT_FALSE(state.mbLost);
    EXPECT_EQ(state.mlEnding, ending);
    EXPECT_EQ(state.mstrEnding.rfind(words, 0), 0u) << state.mstrEnding;
    ASSERT_EQ(state.mmapStatistics.count("joined"), 1u);
    EXPECT_EQ(state.mmapStatistics.at("joined"), joined);
    EXPECT_EQ(state.mmapStatistics.at("lost"), lost);
}

// Who of the hero and Grand Piers stands in the band at the camp.
void ExpectTheCampsBand(const zrtest::WorldState& camp, bool hero, bool piers) {
    ASSERT_TRUE(camp.mbRead);
    EXPECT_EQ(camp.mstrName, "Elmswold");
    const auto band = Band(camp);
    EXPECT_EQ(band.count(kHero), hero ? 1u : 0u);
    EXPECT_EQ(band.count(kPiers), piers ? 1u : 0u);
}

// The main menu once a won mission has ended: the campaign records the win (its progression).
void ExpectTheWinRecorded(const zrtest::WorldState& menu) {
    ASSERT_TRUE(menu.mbRead);
    ASSERT_EQ(menu.mmapProfile.count("progression"), 1u);
    EXPECT_GT(menu.mmapProfile.at("progression"), 0);
}

bool InTheLane(const zrtest::HumanState& member) {
    return member.mlX >= kLaneLeft && member.mlX <= kLaneRight && member.mlY >= kLaneTop && member.mlY <= kLaneBottom;
}

// A lost debriefing's world: the mission lost, the one killed out of action and the others not.
void ExpectLost(const zrtest::WorldState& state, int32_t killed) {
    ASSERT_TRUE(state.mbRead);
    EXPECT_TRUE(state.mbLost);
    for (const auto& [profile, member] : Band(state)) {
        SCOPED_TRACE(profile);
        EXPECT_EQ(member->mlLife <= 0, profile == killed);
    }
}

// What each journey shows besides its ways.
void ExpectTheJourney(const std::string& name, Journey& journey) {
    if (name == "running") {
        // The quick load brings back the hero's selection, which was undone before it.
        ASSERT_NE(journey.State("quick-load-before").Hero(), nullptr);
        EXPECT_FALSE(journey.State("quick-load-before").Hero()->mbSelected);
    } else if (name == "killed") {
        const char* const losses[] = {"page-one-before", "page-two-before", "load-before", "second-lost",
                                      "previous-before", "restart-before", "tick-before"};
        for (const char* loss : losses) {
            SCOPED_TRACE(loss);
            ExpectLost(journey.State(loss), kHero);
        }
        // Each second of play is counted once, whatever was loaded from where: the frames played
        // (40 ms each; the debriefings and menus stop the clock) from the start to the first defeat,
        // from each load to the next defeat, and from the restart to its quick load.
        const auto frame = [&journey](const char* state) { return static_cast<int64_t>(journey.State(state).mulFrame); };
        const int64_t save = frame("quick-save"), second = frame("second-save");
        const int64_t frames = frame("page-one-before") + (frame("page-two-before") - save) + (frame("load-before") - save) +
                               (frame("second-lost") - save) + (frame("previous-before") - save) +
                               (frame("restart-before") - save) + frame("restart-quick-load-before") +
                               (frame("tick-before") - second);
        const zrtest::WorldState& menu = journey.State("tick-after");
        ASSERT_EQ(menu.mmapProfile.count("seconds"), 1u);
        const int64_t seconds = menu.mmapProfile.at("seconds");
        EXPECT_LE(seconds, frames * 40 / 1000);
        EXPECT_GE(seconds, frames * 40 / 1000 - 8);
    } else if (name == "piers") {
        ExpectLost(journey.State("piers-f12-before"), kPiers);
        ExpectLost(journey.State("piers-previous-before"), kPiers);
        ExpectLost(journey.State("hero-f12-before"), kHero);
        ExpectLost(journey.State("piers-restart-before"), kPiers);
    } else if (name == "unsaved") {
        // The mission said on its first frame that its start could not be saved.
        const zrtest::WorldState& refused = journey.State("refused");
        ASSERT_TRUE(refused.mbRead);
        EXPECT_EQ(refused.mvecMessage, (std::vector<std::string>{std::string("The start of this mission could not be saved: it "
                                                                             "cannot be restarted. ") +
                                                                 zrtest::kFullDiskWords}));
        // Its debriefing's Restart is off: a click leaves the lost debriefing over the world as it stood.
        ExpectLost(journey.State("restart-before"), kHero);
        const zrtest::WorldState& restart = journey.State("restart-after");
        ExpectLost(restart, kHero);
        EXPECT_EQ(restart.mulFrame, journey.State("restart-before").mulFrame);
        EXPECT_EQ(restart.mvecWindows, (std::vector<std::string>{"VLMenuDebriefing"}));
        // The defeat's campaign spared every soldier; the campaign Start begins has spared none yet,
        // and the main menu shows that one (kMenusAndStarts).
        const zrtest::WorldState& lost = journey.State("tick-before");
        ASSERT_EQ(lost.mmapCampaign.count("spared"), 1u);
        EXPECT_EQ(lost.mmapCampaign.at("spared"), 100);
        ASSERT_EQ(journey.State("tick-after").mmapProfile.count("spared"), 1u);
        EXPECT_EQ(journey.State("tick-after").mmapProfile.at("spared"), 0);
    } else if (name == "won") {
        EXPECT_FALSE(journey.State("quick-save").mbWon);
        EXPECT_TRUE(journey.State("cancel-before").mbWon);
    } else if (name == "declined") {
        // The question is out when the mission is won; once declined, the button asks again, and
        // it stays through a walk out of the lane and back, a quick load, and a quit and Start.
        EXPECT_EQ(Button(journey.State("decline-before"), "question"), 1);
        for (const char* state : {"decline-after", "walk-after", "f12-after", "start-after"}) {
            SCOPED_TRACE(state);
            ExpectTheWinToTakeUp(journey.State(state));
        }
        for (const auto& [profile, member] : Band(journey.State("walked-out"))) {
            SCOPED_TRACE(profile);
            EXPECT_FALSE(InTheLane(*member)) << "out of the lane";
            ASSERT_EQ(Band(journey.State("walk-after")).count(profile), 1u);
            EXPECT_TRUE(InTheLane(*Band(journey.State("walk-after")).at(profile))) << "and back in";
        }
        ExpectTheWinToTakeUp(journey.State("walked-out"));
        // Its yes: the won debriefing, Grand Piers among those who joined; the camp with both; the
        // win recorded only then.
        ExpectWon(journey.State("yes-after"), 0, "Grand Piers is free.", 1, 0);
        ExpectTheCampsBand(journey.State("camp-after"), true, true);
        EXPECT_EQ(journey.State("quit-after").mmapProfile.at("progression"), 0) << "not yet taken up";
        ExpectTheWinRecorded(journey.State("camp-quit-after"));
    } else if (name == "fallen") {
        // Grand Piers killed after the win: the won debriefing in its own words, he among the
        // outlaws lost and not among those who join; the camp without him.
        const zrtest::WorldState& piers = journey.State("piers-tick-before");
        ExpectWon(piers, 2, "Grand Piers walked out of the stocks a free man", 0, 1);
        ASSERT_EQ(Band(piers).count(kPiers), 1u);
        EXPECT_LE(Band(piers).at(kPiers)->mlLife, 0);
        ExpectTheCampsBand(journey.State("piers-tick-after"), true, false);
        ExpectTheWinRecorded(journey.State("piers-quit-after"));
        // The hero killed after the win: Grand Piers brought home, the hero lost; the camp without him.
        const zrtest::WorldState& hero = journey.State("hero-tick-before");
        ExpectWon(hero, 3, "Grand Piers is free, but Orrin fell", 1, 1);
        ASSERT_EQ(Band(hero).count(kHero), 1u);
        EXPECT_LE(Band(hero).at(kHero)->mlLife, 0);
        ExpectTheCampsBand(journey.State("hero-tick-after"), false, true);
        ExpectTheWinRecorded(journey.State("hero-quit-after"));
    } else if (name == "campaign") {
        // Grand Piers, freed at Thornbury, is of the band at the camp and sets out on the raid.
        for (const char* state : {"tick-after", "map-start-after"}) {
            SCOPED_TRACE(state);
            const auto band = Band(journey.State(state));
            ASSERT_EQ(band.count(kPiers), 1u);
            EXPECT_TRUE(band.at(kPiers)->mbInBand);
        }
        // After the campaign's end the main menu shows the ended campaign's figures; Start begins a
        // new campaign, its money that of a new one.
        const zrtest::WorldState& menu = journey.State("end-start-before");
        ASSERT_TRUE(menu.mbRead);
        ASSERT_EQ(menu.mmapProfile.count("money"), 1u);
        EXPECT_GT(menu.mmapProfile.at("money"), 100);
        EXPECT_EQ(menu.mmapProfile.at("progression"), 40);
        EXPECT_EQ(journey.State("end-start-after").mlBandMoney, 100);
    }
}

// The main menu reached by a way back to it, and the mission Start then took up: the menu shows
// the figures of the campaign that Start resumes (the world state written after Start tells that
// campaign's), whatever the mission before it ended in.
struct MenuAndStart {
    const char* mpJourney;
    const char* mpMenu;
    const char* mpStart;
};

const MenuAndStart kMenusAndStarts[] = {
    {"running", "quit-after", "start-after"},
    {"killed", "tick-after", "start-after"},
    {"unsaved", "tick-after", "start-after"},
    {"piers", "quit-after", "start-after"},
    {"won", "load-quit-after", "load-start-after"},
    {"declined", "quit-after", "start-after"},
    {"declined", "camp-quit-after", "camp-start-after"},
    {"fallen", "piers-quit-after", "piers-start-after"},
    {"fallen", "hero-quit-after", "hero-start-after"},
    {"campaign", "camp-quit-after", "camp-start-after"},
};

void ExpectTheMenuShowsTheCampaignStartResumes(Journey& journey, const MenuAndStart& pair) {
    SCOPED_TRACE(std::string("the main menu at ") + pair.mpMenu + ", Start at " + pair.mpStart);
    const zrtest::WorldState& menu = journey.State(pair.mpMenu);
    const zrtest::WorldState& start = journey.State(pair.mpStart);
    ASSERT_TRUE(menu.mbRead);
    ASSERT_TRUE(start.mbRead);
    ASSERT_FALSE(menu.mbMission);
    ASSERT_TRUE(start.mbMission);
    for (const char* figure : {"score", "money", "spared", "progression"}) {
        ASSERT_EQ(menu.mmapProfile.count(figure), 1u) << figure;
        ASSERT_EQ(start.mmapCampaign.count(figure), 1u) << figure;
        EXPECT_EQ(menu.mmapProfile.at(figure), start.mmapCampaign.at(figure)) << figure;
    }
}

// Thornbury begun afresh or from its start by each way that does so, written once its opening has
// given the player the mouse back: the selection it set aside is back, the hero selected alone.
struct Opening {
    const char* mpJourney;
    const char* mpState;
    const char* mpWay;
};

const Opening kOpenings[] = {
    {"running", "first-opened", "the first start"},
    {"running", "previous-load-before", "the pause menu's Restart"},
    {"killed", "restart-quick-load-before", "the lost debriefing's Restart"},
    {"piers", "quit-before", "the lost debriefing's Restart (Grand Piers killed)"},
    {"unsaved", "start-opened", "Start after a defeat: a new campaign"},
    {"won", "restart-opened", "the won debriefing's Restart"},
    {"campaign", "end-start-opened", "Start after the campaign's end: a new campaign"},
};

void ExpectTheOpeningOver(Journey& journey, const Opening& opening) {
    SCOPED_TRACE(std::string(opening.mpWay) + " (" + opening.mpState + ")");
    const zrtest::WorldState& state = journey.State(opening.mpState);
    ASSERT_TRUE(state.mbRead);
    EXPECT_EQ(state.mstrName, "Thornbury");
    EXPECT_FALSE(state.mbLost);
    EXPECT_GE(state.mulFrame, kOpeningOver);
    ExpectTheLeaderAloneSelected(state);
    ASSERT_NE(state.Hero(), nullptr);
    EXPECT_TRUE(state.Hero()->mbSelected);
}

class WaysOut : public testing::TestWithParam<std::string> {};

TEST_P(WaysOut, EachWayOutOfEachScreenLandsWhereItShould) {
    const std::string name = GetParam();
    Journey journey;
    journey.mRun = zrtest::PlayProgram(ZR_GAME_DIR, name, zrtest::SourceTreePath("tests/endtoend/ways/" + name + ".txt"), kSeed);
    ASSERT_EQ(journey.mRun.mnCode, 0) << zrtest::LogTail(journey.mRun.mstrLog);
    EXPECT_EQ(journey.mRun.mvecCheckpoints, kCheckpoints.at(name)) << zrtest::LogTail(journey.mRun.mstrLog);
    for (const Way& way : kWays) {
        if (name != way.mpJourney) continue;
        SCOPED_TRACE(std::string(way.mpScreen) + ", " + way.mpTaken + " (" + way.mpWay + ")");
        ExpectTheWay(journey, way);
    }
    ExpectTheJourney(name, journey);
    for (const Opening& opening : kOpenings) {
        if (name == opening.mpJourney) ExpectTheOpeningOver(journey, opening);
    }
    for (const MenuAndStart& pair : kMenusAndStarts) {
        if (name == pair.mpJourney) ExpectTheMenuShowsTheCampaignStartResumes(journey, pair);
    }
}

INSTANTIATE_TEST_SUITE_P(Journeys, WaysOut,
                         testing::Values("running", "killed", "piers", "unsaved", "won", "declined", "fallen", "campaign"),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
