// The seed corpus of the waypoint macros' fuzz target (fuzz/WaypointMacros.cpp): the mission
// loading corpus's soldiers mission, then a seed byte and two command blocks the waypoint macro
// assembler makes, one of them the demo's round by the well. Each seed is walked as the target
// walks it. Run with ZR_WRITE_CORPUS=1 to write them again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fuzz/FuzzInput.h"
#include "fuzz/WaypointMacros.h"
#include "tests/support/FatalReport.h"
#include "tests/support/ReportLog.h"
#include "tests/support/SeedCorpus.h"
#include "tools/ManifestText.h"
#include "tools/levelmap/WaypointMacroAssembler.h"
#include "zozorev/core/KXRandom.h"

namespace soldiertest {
namespace {

using zrtest::FatalStop;
using zrtest::ThrowFatal;

std::vector<uint8_t> Block(const std::string& source) {
    return waypointmacro::AssembleWords(SplitManifestWords(source));
}

TEST(WaypointMacrosCorpus, SeedsAreWhatTheAssemblerMakesAndTheyAreWalked) {
    zrtest::SeedCorpus corpus("WaypointMacros");
    const std::vector<char> files = zrtest::ReadFileBytes(zrtest::SourceTreePath("fuzz/corpus/MissionLoading/soldiers"));
    const struct {
        const char* mpName;
        const char* mpFirst;
        const char* mpSecond;
    } seeds[] = {
        {"run-and-wait", "direction both branch 100 run wait 5", "direction both branch 50 walk skip branch 50 end"},
        {"turn-and-look", "direction forward branch 100 turn 4 lookleft lookright bend 3",
         "direction backward branch 100 reverse"},
        {"patrol", "direction both branch 100 patrolstop patroldirection 8 wait 2 patrolstart",
         "direction both branch 100 jump 0"},
        {"yard-round",
         "direction forward branch 100 patrolstop turn 4 wait 40 lookleft lookright patrolstart direction backward "
         "branch 70 turn 12 wait 30",
         "direction both branch 30 wait 11 branch 70 post"},
    };
    for (const auto& seed : seeds) {
        SCOPED_TRACE(seed.mpName);
        const std::vector<uint8_t> first = Block(seed.mpFirst);
        const std::vector<uint8_t> second = Block(seed.mpSecond);
        std::vector<char> bytes = files;
        bytes.push_back(7);
        bytes.push_back(static_cast<char>(first.size() & 0xFF));
        bytes.push_back(static_cast<char>(first.size() >> 8));
        bytes.insert(bytes.end(), first.begin(), first.end());
        bytes.insert(bytes.end(), second.begin(), second.end());
        corpus.CheckBytes(seed.mpName, bytes);

        // The target's walk over the seed ends without a fatal report.
        KXFile input(seed.mpName, KXFile::ModeRead);
        VLAIStatics ai;
        bool walked = false;
        zrtest::ReportLog reports;
        SetTerminationCallback(ThrowFatal);
        try {
            fuzzinput::LoadMissionWorld(input, [&](VLEngine& engine, KXFile&) {
                KXRandom::Seed(7);
                fuzzinput::WalkMacroRoute(ai, engine, first, second);
                walked = true;
            });
        } catch (const FatalStop&) {
        }
        SetTerminationCallback(nullptr);
        EXPECT_TRUE(walked) << testing::PrintToString(reports.Messages());
    }
    corpus.ExpectNothingElse();
}

}  // namespace
}  // namespace soldiertest
