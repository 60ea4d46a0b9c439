/*
 * Turns the demo's level and mission sources into the binary files a test loads. The level source
 * is read and written first, then the mission source is filtered as text, read against that level,
 * trimmed as records and written. What has to disappear before ids are given out is cut from the
 * text; the rest is cleared from the records afterwards.
 */
#include "tests/support/DemoMission.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/SeedCorpus.h"
#include "tools/levelgen/LevelSource.h"
#include "tools/pathgraph/PathGraphCompiler.h"

namespace zrtest {

std::string ReadSourceText(const std::string& relative) {
    std::ifstream in(SourceTreePath(relative));
    std::ostringstream text;
    // A stream that failed to open inserts nothing, so the result is an empty string and not an
    // error.
    text << in.rdbuf();
    return text.str();
}

namespace {

// The mission source without its NPC lines (soldiers and civilians), nor the soldiers and
// civilians its tenants lines name.
std::string WithoutSoldiers(const std::string& source) {
    std::istringstream lines(source);
    std::string kept;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("soldier ", 0) == 0 || line.rfind("civilian ", 0) == 0) continue;
        // A missing word gives npos, so the minimum picks whichever list comes first: "tenants X
        // civilians A soldiers B" becomes "tenants X". With neither word the whole line stays.
        if (line.rfind("tenants ", 0) == 0) line = line.substr(0, std::min(line.find(" soldiers"), line.find(" civilians")));
        kept += line + "\n";
    }
    return kept;
}

}  // namespace

bool WriteDemoMission(const DemoMissionFiles& files, levelgen::Mission& mission, std::string& error) {
    levelgen::Level level;
    const std::string& levelSource = files.mstrLevelSource.empty() ? files.mstrSource : files.mstrLevelSource;
    if (!levelgen::ReadLevelSource(ReadSourceText("demo/levels/" + levelSource + ".level"), level, error)) return false;
    // The level is cut before it is written and before the mission is read, so both steps work
    // from the same reduced records.
    if (files.mbBare) {
        level.records.animations.clear();
        level.records.patches.clear();
    }
    std::error_code made;
    std::filesystem::create_directories(files.mstrFolder, made);
    const std::string path = files.mstrFolder + "/" + files.mstrName;
    if (!pathgraph::WriteLevelWithPathGraph(path + ".vlp", level.records, error)) return false;
    std::string source = ReadSourceText("demo/levels/" + files.mstrSource + ".mission");
    if (files.mbBare || !files.mbSoldiers) source = WithoutSoldiers(source);
    // Appended after the filtering, so soldiers and civilians named here survive even in a bare
    // mission.
    source += files.mstrExtraLines;
    if (!levelgen::ReadMissionSource(source, level, mission, error)) {
        return false;
    }
    levelrecords::Mission& records = mission.records;
    if (!files.mstrMapName.empty()) records.header.mapName = files.mstrMapName;
    if (files.mbBare) {
        records.rescues.clear();
        records.targets.clear();
        records.scrolls.clear();
        records.bonuses.clear();
        records.carts.clear();
    }
    records.otherActorChunks = files.mvecActorChunks;
    // Runs last before the write, so it sees the cleared lists and the added chunks and can
    // override them. The caller's `mission` keeps these changes too.
    if (files.mEditRecords) files.mEditRecords(records);
    if (!levelrecords::WriteMission(path + ".vlm", records, error)) return false;
    return !files.mbPictures || levelgen::WriteMapPictures(path + ".vlm", level, mission, error);
}

}  // namespace zrtest
