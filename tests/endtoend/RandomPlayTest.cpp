// The seeded random player (tools/randomplay/RandomPlayer.h) played through the real program: for
// each seed, the script it writes is run in a fresh copy of the game folder with the same number as
// ORRIN_SEED, and the run must end as a player's evening ends, by Exit: exit code 0 after the exit
// checkpoint, within its processor time, with no sanitizer's report in its output (the sanitizer
// sweep builds the program with ASan and UBSan). A run that stops moving ends at once: the
// script's checkpoints bound their frames, and a run that makes no frame for a quarter of its time
// (of its own: its waits for a processor left out) is stopped by the program's own watchdog
// (ORRIN_STALL_SECONDS); either tells the steps that led there and where the program stood. So a
// run fails on what the program does, never on the machine's load (tests/support/ProgramRun.h).
// The seeds are ZR_RANDOM_SEEDS ("17", or "1-500" for a range) or, without it, seeds 1 to the
// build's ZR_RANDOM_PLAY_SEEDS; ZR_RANDOM_JOBS runs that many at once. Each seed is told on a line of its own as it ends (its screen's size, the frames played,
// the sizes and screens the program showed, pass or its fault, its time), the whole run in a line
// at the end; a failing seed is told with its fault, the end of its log and how to write its
// script again. Its files (the logs, the script, the stalled state, the crash file) are copied to
// ZR_RANDOM_LOGS/seed-<n> when that is set; its whole folder stays when ZR_KEEP_FOLDERS is.
//
// The scripts of the seeds that found a fault stand in tests/endtoend/randomplay/ as they were
// written (the player may change; they do not), each named for its seed and replayed with it.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/ProgramRun.h"
#include "tests/support/SeedCorpus.h"
#include "tools/randomplay/RandomPlayer.h"

namespace fs = std::filesystem;

namespace {

// What a sanitizer writes when it finds something.
constexpr const char* kReports[] = {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:",
                                    "WARNING: ThreadSanitizer"};

// The fault of a finished run, or nothing when it ended well.
std::string FaultOf(const zrtest::ProgramRun& run) {
    for (const char* report : kReports) {
        if (run.mstrLog.find(report) != std::string::npos) return std::string("a sanitizer's report (") + report + ")";
    }
    if (run.mbTimedOut) return "still running after " + std::to_string(ZR_RANDOM_PLAY_SECONDS) + " s of processor time";
    if (run.mstrLog.find("Input script ") != std::string::npos && run.mstrLog.find(": no frame for ") != std::string::npos)
        return "no frame for " + std::to_string(ZR_RANDOM_PLAY_SECONDS / 4) + " s";
    if (run.mnCode > 128 && run.mnCode < 160) return "ended by signal " + std::to_string(run.mnCode - 128);
    const size_t stall = run.mstrLog.find("not reached in ");
    if (stall != std::string::npos) {
        const size_t line = run.mstrLog.rfind("Input script ", stall);
        const size_t colon = run.mstrLog.find(": checkpoint ", line);
        return run.mstrLog.substr(colon + 2, run.mstrLog.find(',', stall) - colon - 2);
    }
    if (run.mnCode != 0) return "exit code " + std::to_string(run.mnCode);
    if (run.mvecCheckpoints.empty() || run.mvecCheckpoints.back() != "exit") return "no exit checkpoint";
    return std::string();
}

// The seeds to play: ZR_RANDOM_SEEDS, "N" or "FIRST-LAST", else 1 to ZR_RANDOM_PLAY_SEEDS.
std::vector<uint64_t> Seeds() {
    uint64_t first = 1, last = ZR_RANDOM_PLAY_SEEDS;
    if (const char* text = std::getenv("ZR_RANDOM_SEEDS")) {
        const std::string range = text;
        const size_t dash = range.find('-');
        try {
            first = std::stoull(range.substr(0, dash));
            last = dash == std::string::npos ? first : std::stoull(range.substr(dash + 1));
        } catch (const std::exception&) {
            ADD_FAILURE() << "ZR_RANDOM_SEEDS is \"" << range << "\": a seed or a range such as 1-500";
            return {};
        }
    }
    std::vector<uint64_t> seeds;
    for (uint64_t seed = first; seed <= last; ++seed) seeds.push_back(seed);
    return seeds;
}

unsigned Jobs() {
    const char* text = std::getenv("ZR_RANDOM_JOBS");
    const int jobs = text != nullptr ? std::atoi(text) : 1;
    return static_cast<unsigned>(std::clamp(jobs, 1, 64));
}

// What a seed's run came to.
struct Outcome {
    uint64_t mullSeed = 0;
    // The size the script plays at, from its first line ("640 x 480").
    std::string mstrSize;
    // The program's own account ("Input script played ... frames at ...; screens ..."): the frames,
    // and the sizes and screens it showed; empty when the run ended before it.
    uint64_t mullFrames = 0;
    std::string mstrShown;
    std::string mstrFault;
    std::string mstrLog;
    double mdSeconds = 0;
};

// The size a script plays at, as its first line tells it ("... moves, at 640 x 480.").
std::string SizeOf(const std::string& script) {
    const std::string head = script.substr(0, script.find('\n'));
    const size_t at = head.rfind(", at ");
    return at == std::string::npos ? std::string("?") : head.substr(at + 5, head.size() - at - 6);
}

// Reads the program's account of its play into the outcome.
void ReadAccount(const std::string& log, Outcome& outcome) {
    const std::string mark = "Input script played ";
    const size_t at = log.rfind(mark);
    if (at == std::string::npos) return;
    const std::string line = log.substr(at + mark.size(), log.find('\n', at) - at - mark.size());
    outcome.mullFrames = std::strtoull(line.c_str(), nullptr, 10);
    const size_t sizes = line.find(" frames at ");
    if (sizes != std::string::npos) outcome.mstrShown = line.substr(sizes + 11);
}

// Copies a failed run's files into the folder kept for its seed.
void KeepLogs(const fs::path& folder, const fs::path& script, uint64_t seed) {
    const char* logs = std::getenv("ZR_RANDOM_LOGS");
    if (logs == nullptr || logs[0] == '\0') return;
    const fs::path kept = fs::path(logs) / ("seed-" + std::to_string(seed));
    std::error_code ignored;
    fs::create_directories(kept, ignored);
    fs::copy_file(script, kept / script.filename(), fs::copy_options::overwrite_existing, ignored);
    for (const auto& entry : fs::directory_iterator(folder, ignored)) {
        const std::string name = entry.path().filename().string();
        if (name == "err.txt" || name == "out.txt" || name == "zozorev.log" || name == "stall.txt" ||
            name.rfind("crash", 0) == 0)
            fs::copy_file(entry.path(), kept / name, fs::copy_options::overwrite_existing, ignored);
    }
}

// Plays the script with the seed in the folder `name`.
Outcome Play(const fs::path& script, uint64_t seed, const std::string& name) {
    Outcome outcome;
    outcome.mullSeed = seed;
    const auto start = std::chrono::steady_clock::now();
    const zrtest::ProgramRun run =
        zrtest::PlayProgram(ZR_GAME_DIR, name, script, std::to_string(seed), std::string(), ZR_RANDOM_PLAY_SECONDS);
    outcome.mdSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    outcome.mstrFault = FaultOf(run);
    outcome.mstrLog = zrtest::LogTail(run.mstrLog);
    ReadAccount(run.mstrLog, outcome);
    std::error_code ignored;
    if (!outcome.mstrFault.empty()) {
        KeepLogs(run.mFolder, script, seed);
    } else {
        // A long sweep keeps the disk: the copy of the game goes once it has played well.
        fs::remove_all(run.mFolder, ignored);
    }
    return outcome;
}

// The seed's line: the seed, its size, the frames, pass or its fault, the time, what it showed.
std::string Line(const Outcome& outcome) {
    char head[96];
    std::snprintf(head, sizeof head, "seed %4llu  %-10s %7llu frames  %6.1f s  %s",
                  static_cast<unsigned long long>(outcome.mullSeed), outcome.mstrSize.c_str(),
                  static_cast<unsigned long long>(outcome.mullFrames), outcome.mdSeconds,
                  outcome.mstrFault.empty() ? "pass" : "FAIL");
    std::string line = head;
    if (!outcome.mstrFault.empty()) line += " (" + outcome.mstrFault + ")";
    if (!outcome.mstrShown.empty()) line += "  at " + outcome.mstrShown;
    return line;
}

// The whole run's line: the seeds, how many passed, by size, the frames, the longest seed, the time.
std::string Summary(const std::vector<Outcome>& outcomes, double seconds, unsigned jobs) {
    std::ostringstream text;
    size_t passed = 0;
    uint64_t frames = 0;
    std::map<std::string, size_t> sizes;
    std::string failed;
    const Outcome* longest = nullptr;
    for (const Outcome& outcome : outcomes) {
        if (outcome.mstrFault.empty()) {
            ++passed;
        } else {
            failed += (failed.empty() ? "" : ", ") + std::to_string(outcome.mullSeed);
        }
        frames += outcome.mullFrames;
        ++sizes[outcome.mstrSize];
        if (longest == nullptr || outcome.mdSeconds > longest->mdSeconds) longest = &outcome;
    }
    text << outcomes.size() << " seeds: " << passed << " passed";
    if (!failed.empty()) text << ", " << outcomes.size() - passed << " failed (" << failed << ")";
    text << "; at";
    for (const auto& [size, count] : sizes) text << " " << size << ": " << count << ",";
    text << " " << frames << " frames";
    if (longest != nullptr) {
        char figures[64];
        std::snprintf(figures, sizeof figures, "; the longest seed %llu (%.1f s)",
                      static_cast<unsigned long long>(longest->mullSeed), longest->mdSeconds);
        text << figures;
    }
    char whole[64];
    std::snprintf(whole, sizeof whole, "; %.0f s on %u jobs", seconds, jobs);
    text << whole;
    return text.str();
}

// Every seed's script, written by the player, played to its end.
TEST(RandomPlay, EverySeedPlaysToTheExitWithoutAFault) {
    const std::vector<uint64_t> seeds = Seeds();
    ASSERT_FALSE(seeds.empty());
    const auto start = std::chrono::steady_clock::now();
    std::mutex guard;
    size_t next = 0;
    std::vector<Outcome> outcomes;
    const auto worker = [&] {
        for (;;) {
            uint64_t seed = 0;
            {
                const std::lock_guard<std::mutex> lock(guard);
                if (next == seeds.size()) return;
                seed = seeds[next++];
            }
            const std::string name = "seed-" + std::to_string(seed);
            const fs::path script = fs::absolute(name + ".txt");
            const std::string text = RandomPlayer::Write(seed);
            std::ofstream(script, std::ios::binary) << text;
            Outcome outcome = Play(script, seed, name);
            outcome.mstrSize = SizeOf(text);
            const std::lock_guard<std::mutex> lock(guard);
            std::printf("%s\n", Line(outcome).c_str());
            std::fflush(stdout);
            outcomes.push_back(std::move(outcome));
        }
    };
    const unsigned jobs = static_cast<unsigned>(std::min<size_t>(Jobs(), seeds.size()));
    std::vector<std::thread> threads;
    for (unsigned i = jobs; i > 0; --i) threads.emplace_back(worker);
    for (std::thread& thread : threads) thread.join();
    std::sort(outcomes.begin(), outcomes.end(),
              [](const Outcome& a, const Outcome& b) { return a.mullSeed < b.mullSeed; });
    std::printf("%s\n", Summary(outcomes, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), jobs).c_str());
    for (const Outcome& outcome : outcomes) {
        if (outcome.mstrFault.empty()) continue;
        ADD_FAILURE() << "seed " << outcome.mullSeed << ": " << outcome.mstrFault << " (its script: build/bin/randomplay "
                      << outcome.mullSeed << "; the run: ORRIN_SEED=" << outcome.mullSeed << ")\n"
                      << outcome.mstrLog;
    }
}

// The looks of a script the player wrote with them: each look's number and the screen's size the
// player believed after that move ("# look 007: the player believes the main menu at 640 x 480.").
std::vector<std::pair<std::string, std::pair<int, int>>> Looks(const std::string& script) {
    std::vector<std::pair<std::string, std::pair<int, int>>> looks;
    std::istringstream lines(script);
    for (std::string line; std::getline(lines, line);) {
        char number[8] = {};
        int width = 0, height = 0;
        const size_t at = line.rfind(" at ");
        if (std::sscanf(line.c_str(), "# look %7[0-9]:", number) == 1 && at != std::string::npos &&
            std::sscanf(line.c_str() + at, " at %d x %d.", &width, &height) == 2)
            looks.push_back({number, {width, height}});
    }
    return looks;
}

// A script the player wrote for a seed that found a fault, replayed with that seed.
void Replay(const char* name, uint64_t seed) {
    const Outcome outcome = Play(zrtest::SourceTreePath(std::string("tests/endtoend/randomplay/") + name), seed, name);
    EXPECT_EQ(outcome.mstrFault, "") << outcome.mstrLog;
}

}  // namespace

// Seeds 1 and 22 found the load from a lost mission's debriefing ending the program: seed 1 by
// the quick load (F12) after the hero was killed, seed 22 by the debriefing's Load, Restart and
// quick load in turn. Both now play on to the exit.
TEST(RandomPlayReplays, ALoadFromTheDebriefingOfALostMission) {
    Replay("seed-1.txt", 1);
    Replay("seed-22.txt", 22);
}

// Seed 180 found a second click on a sound slider, quick enough to count as a double click,
// leaving the slider holding the mouse: the next click, meant for Cancel, ended the drag instead,
// and the player went on in the wrong window (he chose 640 x 480 there unawares and clicked on at
// the places of 800 x 600, down to deleting the only player). The slider lets go at that release
// now, and the seed plays on to the exit.
TEST(RandomPlayReplays, AQuickSecondClickOnASliderLetsTheNextClickThrough) { Replay("seed-180.txt", 180); }

// The player knows the screen's size: in plays that start at each of the three sizes and change it
// later both ways the game does (a size chosen in the graphics options; a player chosen who plays
// at another size), every look after a move finds the screen at the size the player believed then.
TEST(RandomPlaySizes, TheScreenIsAtTheSizeThePlayerBelievesAfterEveryMove) {
    RandomPlayOptions looking;
    looking.mbLooks = true;
    // The first seeds that start at each size, and the first that change it each way.
    std::map<std::string, uint64_t> wanted;
    for (uint64_t seed = 1; seed < 400 && wanted.size() < 5; ++seed) {
        const std::string text = RandomPlayer::Write(seed, looking);
        wanted.emplace("at " + SizeOf(text), seed);
        size_t move = 0;
        for (size_t at = text.find("# The screen is "); at != std::string::npos; at = text.find("# The screen is ", at + 1)) {
            move = text.rfind("\n# 0", at);
            if (move == std::string::npos) continue;
            const std::string head = text.substr(move + 1, text.find('\n', move + 1) - move - 1);
            if (head.find("Options") != std::string::npos || head.find("the pause menu") != std::string::npos)
                wanted.emplace("the graphics options", seed);
            if (head.find("Choose a player") != std::string::npos) wanted.emplace("a player chosen", seed);
        }
    }
    ASSERT_EQ(wanted.size(), 5u);
    std::vector<uint64_t> seeds;
    for (const auto& [why, seed] : wanted) {
        if (std::find(seeds.begin(), seeds.end(), seed) == seeds.end()) seeds.push_back(seed);
    }
    std::mutex guard;
    std::vector<std::string> failures;
    std::vector<std::thread> threads;
    for (const uint64_t seed : seeds) {
        threads.emplace_back([&, seed] {
            const std::string name = "looks-" + std::to_string(seed);
            const std::string text = RandomPlayer::Write(seed, looking);
            const fs::path script = fs::absolute(name + ".txt");
            std::ofstream(script, std::ios::binary) << text;
            const zrtest::ProgramRun run = zrtest::PlayProgram(ZR_GAME_DIR, name, script, std::to_string(seed),
                                                               std::string(), ZR_RANDOM_PLAY_SECONDS);
            std::vector<std::string> found;
            if (const std::string fault = FaultOf(run); !fault.empty()) found.push_back(fault + "\n" + zrtest::LogTail(run.mstrLog));
            const auto looks = Looks(text);
            if (looks.size() != looking.mulMoves) found.push_back(std::to_string(looks.size()) + " looks");
            for (const auto& [number, size] : looks) {
                const zrtest::WorldState state = zrtest::ReadWorldState(run.mFolder / ("look-" + number + ".txt"));
                if (!state.mbRead || state.mlScreenWidth != size.first || state.mlScreenHeight != size.second)
                    found.push_back("look " + number + ": the player believed " + std::to_string(size.first) + " x " +
                                    std::to_string(size.second) + ", the screen is " +
                                    std::to_string(state.mlScreenWidth) + " x " + std::to_string(state.mlScreenHeight));
            }
            const std::lock_guard<std::mutex> lock(guard);
            for (const std::string& failure : found) failures.push_back("seed " + std::to_string(seed) + ": " + failure);
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_GE(seeds.size(), 3u);
    for (const std::string& failure : failures) ADD_FAILURE() << failure;
}
