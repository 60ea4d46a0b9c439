// The seeded random player (tools/randomplay/RandomPlayer.h) played through the real program: for
// each seed, the script it writes is run in a fresh copy of the game folder with the same number as
// ORRIN_SEED, and the run must end as a player's evening ends, by Exit: exit code 0 after the exit
// checkpoint, within its time, with no sanitizer's report in its output (the sanitizer sweep
// builds the program with ASan and UBSan). The seeds are ZR_RANDOM_SEEDS ("17", or "1-500" for a
// range) or, without it, seeds 1 to the build's ZR_RANDOM_PLAY_SEEDS; ZR_RANDOM_JOBS runs that many
// at once. A failing seed is told with its fault, the end of its log and how to write its script
// again; its folder stays when ZR_KEEP_FOLDERS is set.
//
// The scripts of the seeds that found a fault stand in tests/endtoend/randomplay/ as they were
// written (the player may change; they do not), each named for its seed and replayed with it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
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
    if (run.mbTimedOut) return "still running after " + std::to_string(ZR_RANDOM_PLAY_SECONDS) + " s";
    if (run.mnCode > 128 && run.mnCode < 160) return "ended by signal " + std::to_string(run.mnCode - 128);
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

// Plays the script with the seed in the folder `name`; answers the run's fault, or nothing.
std::string Play(const fs::path& script, uint64_t seed, const std::string& name, std::string& log) {
    const zrtest::ProgramRun run =
        zrtest::PlayProgram(ZR_GAME_DIR, name, script, std::to_string(seed), std::string(), ZR_RANDOM_PLAY_SECONDS);
    const std::string fault = FaultOf(run);
    log = zrtest::LogTail(run.mstrLog);
    // A long sweep keeps the disk: the copy of the game goes once it has played well.
    std::error_code ignored;
    if (fault.empty()) fs::remove_all(run.mFolder, ignored);
    return fault;
}

// Every seed's script, written by the player, played to its end.
TEST(RandomPlay, EverySeedPlaysToTheExitWithoutAFault) {
    const std::vector<uint64_t> seeds = Seeds();
    ASSERT_FALSE(seeds.empty());
    std::mutex guard;
    size_t next = 0;
    std::vector<std::string> failures;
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
            {
                std::ofstream file(script, std::ios::binary);
                file << RandomPlayer::Write(seed);
            }
            std::string log;
            const std::string fault = Play(script, seed, name, log);
            if (fault.empty()) continue;
            const std::lock_guard<std::mutex> lock(guard);
            failures.push_back("seed " + std::to_string(seed) + ": " + fault + " (its script: build/bin/randomplay " +
                               std::to_string(seed) + "; the run: ORRIN_SEED=" + std::to_string(seed) + ")\n" + log);
        }
    };
    std::vector<std::thread> threads;
    for (unsigned i = std::min<size_t>(Jobs(), seeds.size()); i > 0; --i) threads.emplace_back(worker);
    for (std::thread& thread : threads) thread.join();
    for (const std::string& failure : failures) ADD_FAILURE() << failure;
}

// A script the player wrote for a seed that found a fault, replayed with that seed.
void Replay(const char* name, uint64_t seed) {
    std::string log;
    const std::string fault =
        Play(zrtest::SourceTreePath(std::string("tests/endtoend/randomplay/") + name), seed, name, log);
    EXPECT_EQ(fault, "") << log;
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
