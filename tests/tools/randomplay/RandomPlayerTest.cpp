// The random player's scripts: the same seed writes the same text and another seed another; every
// script is one the program's script reader takes, waits only for the checkpoints that are sure to
// come, each within its frames, and lets go of every key and button it holds; over a few hundred
// seeds every kind of move is played, at each of the screen's sizes, and the size changes in the
// ways the game changes it. (What the scripts do to the program, and that the size the player
// believes is the screen's: tests/endtoend/RandomPlayTest.cpp.)
#include "tools/randomplay/RandomPlayer.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "launcher/InputScript.h"
#include "launcher/InputScriptPlayer.h"

namespace {

constexpr uint64_t kSeeds = 300;

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(RandomPlayer, ASeedWritesTheSameScriptEveryTimeAndAnotherSeedAnother) {
    const std::string seven = RandomPlayer::Write(7);
    EXPECT_EQ(RandomPlayer::Write(7), seven);
    EXPECT_NE(RandomPlayer::Write(8), seven);
    RandomPlayOptions longer;
    longer.mulMoves = 200;
    EXPECT_EQ(RandomPlayer::Write(7, longer), RandomPlayer::Write(7, longer));
    EXPECT_GT(RandomPlayer::Write(7, longer).size(), seven.size());
}

// Each script reads whole; its checkpoints are the first start's, the first mission's and the exit
// at its end; every key pressed and every button held is let go before the way out.
TEST(RandomPlayer, EveryScriptReadsWaitsOnlyForSureCheckpointsAndLetsGoOfWhatItHolds) {
    const std::vector<std::string> sure = {"slides", "movie", "main-menu", "new-player", "mission", "exit"};
    for (uint64_t seed = 0; seed < kSeeds; ++seed) {
        SCOPED_TRACE(seed);
        const std::string text = RandomPlayer::Write(seed);
        InputScript script;
        ASSERT_TRUE(script.Parse(text)) << "line " << script.GetErrorLine() << ": " << script.GetError();
        std::vector<std::string> checkpoints;
        std::map<uint16_t, int> keys;
        std::map<uint8_t, int> buttons;
        for (const InputScriptStep& step : script.GetSteps()) {
            switch (step.meKind) {
            case InputScriptStep::kCheckpoint:
                checkpoints.push_back(step.mstrCheckpoint);
                EXPECT_GT(step.mulPumps, 0u) << "a checkpoint without a bound of its frames";
                EXPECT_LT(step.mulPumps, InputScriptPlayer::kCheckpointPatience);
                break;
            case InputScriptStep::kKeyDown: ++keys[step.muwKey]; break;
            case InputScriptStep::kKeyUp: --keys[step.muwKey]; break;
            case InputScriptStep::kPress: ++buttons[step.mucButton]; break;
            case InputScriptStep::kRelease: --buttons[step.mucButton]; break;
            default: break;
            }
            for (const auto& [key, held] : keys) ASSERT_TRUE(held == 0 || held == 1) << "key " << key;
            for (const auto& [button, held] : buttons) ASSERT_TRUE(held == 0 || held == 1) << "button " << int(button);
        }
        EXPECT_EQ(checkpoints, sure);
        for (const auto& [key, held] : keys) EXPECT_EQ(held, 0) << "key " << key << " still held";
        for (const auto& [button, held] : buttons) EXPECT_EQ(held, 0) << "button " << int(button) << " still held";
        EXPECT_EQ(script.GetSteps().back().meKind, InputScriptStep::kCheckpoint);
    }
}

// Each seed plays at one of the three sizes, chosen alike; the screen changes size within a play
// both ways the game offers (the graphics options, a player chosen who plays at another size), and
// each move's comment names the size the player believes he starts it at.
TEST(RandomPlayer, EachSizeIsPlayedAndTheSizeChangesAsTheGameChangesIt) {
    std::map<std::string, int> starts, changes;
    std::map<std::string, std::pair<int, int>> sizes = {{"640 x 480", {640, 480}}, {"800 x 600", {800, 600}}, {"1024 x 768", {1024, 768}}};
    int graphics = 0, chosen = 0;
    // A player chosen who plays at another size is the rarer turn: a thousand seeds show a few.
    constexpr uint64_t kSizeSeeds = 1000;
    for (uint64_t seed = 0; seed < kSizeSeeds; ++seed) {
        SCOPED_TRACE(seed);
        const std::vector<std::string> lines = Lines(RandomPlayer::Write(seed));
        const size_t at = lines[0].rfind(", at ");
        ASSERT_NE(at, std::string::npos) << lines[0];
        const std::string start = lines[0].substr(at + 5, lines[0].size() - at - 6);
        ASSERT_EQ(sizes.count(start), 1u) << lines[0];
        ++starts[start];
        // The first start plays at 800 x 600 until the script sets its size.
        std::pair<int, int> screen = {800, 600};
        std::string move;
        for (const std::string& line : lines) {
            const std::string change = "# The screen is ";
            if (line.rfind(change, 0) == 0) {
                const std::string size = line.substr(change.size(), line.find(" from here on.") - change.size());
                ASSERT_EQ(sizes.count(size), 1u) << line;
                screen = sizes[size];
                ++changes[size];
                graphics += move.find("Options") != std::string::npos || move.find("pause menu") != std::string::npos;
                chosen += move.find("Choose a player") != std::string::npos;
            } else if (line.rfind("# 0", 0) == 0 || line.rfind("# 1", 0) == 0) {
                move = line;
                // The move's comment names the size it starts at.
                const std::string named = std::to_string(screen.first) + " x " + std::to_string(screen.second) + ")";
                EXPECT_NE(line.find(named), std::string::npos) << line;
            }
        }
    }
    for (const auto& [size, wh] : sizes) {
        EXPECT_GT(starts[size], static_cast<int>(kSizeSeeds) / 4) << size;
        EXPECT_GT(changes[size], 0) << size;
    }
    EXPECT_GT(graphics, 0) << "no size chosen in the graphics options after the start";
    EXPECT_GT(chosen, 0) << "no player chosen who plays at another size";
}

// Over the seeds, each kind of move (named by its comment, "# 012 (a mission, Thornbury): the
// pause menu") is played, on the screen it belongs to.
TEST(RandomPlayer, EveryKindOfMoveIsPlayedOverAFewHundredSeeds) {
    const std::string menu = "the main menu", mission = "a mission", map = "the campaign map",
                      debriefing = "a debriefing";
    const std::map<std::string, std::vector<std::string>> moves = {
        {"Start", {menu}},
        {"Load, the load window", {menu, debriefing}},
        {"Choose a player", {menu}},
        {"Options", {menu}},
        {"Movies", {menu}},
        {"Credits", {menu}},
        {"Exit, answered no", {menu}},
        {"Thornbury played as the briefing says, to the end or cut off", {"a mission, Thornbury"}},
        {"into the watch's round, left to the fight", {"a mission, Thornbury"}},
        {"at the footman of the round", {"a mission, Thornbury"}},
        {"arrows at the archer of the round", {"a mission, Thornbury"}},
        {"a purse thrown before the watch", {"a mission, Thornbury"}},
        {"the tithe taken and the lane reached", {"a mission, the tithe barn"}},
        {"the campaign map", {"a mission, the camp"}},
        {"the raid chosen, the band put into its team, set out", {"a mission, the camp"}},
        {"into the watch's view", {mission}},
        {"walks or runs", {mission}},
        {"a click on somebody", {mission}},
        {"an action used", {mission}},
        {"sword strokes", {mission}},
        {"the selection", {mission}},
        {"the view", {mission}},
        {"crouching or standing", {mission}},
        {"the quick actions", {mission}},
        {"quick save", {mission, map, debriefing}},
        {"quick load", {mission, map, debriefing}},
        {"the previous quick save loaded", {mission, debriefing}},
        {"the pause menu", {mission, map}},
        {"waits", {mission}},
        {"a screenshot", {mission}},
        {"Farrowmere, its briefing's tick", {map}},
        {"Farrowmere's briefing, left", {map}},
        {"the places pointed at and clicked", {map}},
        {"the next page", {debriefing}},
        {"Restart", {debriefing}},
        {"stray keys and clicks", {menu, mission, map, debriefing}},
    };
    std::set<std::string> played;
    for (uint64_t seed = 0; seed < kSeeds; ++seed) {
        for (const std::string& line : Lines(RandomPlayer::Write(seed))) {
            // "# 012 (where): what"
            const size_t open = line.find(" ("), close = line.find("): ");
            if (line.rfind("# ", 0) != 0 || open == std::string::npos || close == std::string::npos) continue;
            const std::string where = line.substr(open + 2, close - open - 2), what = line.substr(close + 3);
            const auto move = moves.find(what);
            ASSERT_NE(move, moves.end()) << "a move the test does not know: " << line;
            bool bWhere = false;
            for (const std::string& screen : move->second) bWhere = bWhere || where.rfind(screen, 0) == 0;
            EXPECT_TRUE(bWhere) << line;
            played.insert(what);
        }
    }
    for (const auto& [what, where] : moves) EXPECT_EQ(played.count(what), 1u) << "never played: " << what;
}

}  // namespace
