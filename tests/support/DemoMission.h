// The demo mission Thornbury written from its sources under demo/levels by the level generator,
// as the demo_data target writes it into the game's data; or bare, without what a world lacking
// sprite scripts, the game's element makers or design tables cannot make (the scenery animations,
// the patch, the character to rescue, the soldiers, the script targets, the scrolls, the bonuses
// and the cart).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tools/levelgen/MissionSource.h"

class ChunkWriter;

namespace zrtest {

struct DemoMissionFiles {
    // The level "<folder>/<name>.vlp" and the mission "<folder>/<name>.vlm".
    std::string mstrFolder = "Data/Levels";
    std::string mstrName = "Thornbury";
    // The sources: "demo/levels/<source>.level" and ".mission".
    std::string mstrSource = "thornbury";
    // The level's source when the mission stands on another one's level (empty: the source's).
    std::string mstrLevelSource;
    bool mbBare = false;
    // Its NPCs, soldiers and civilians (a bare mission has none); without them the later elements'
    // creation ids are those the generator gives a mission without soldier and civilian lines.
    bool mbSoldiers = true;
    // The map the mission's header names, when not empty.
    std::string mstrMapName;
    // The map and mini-map pictures in "<folder>/Day".
    bool mbPictures = true;
    // Sub-chunks of the mission's actor chunk of the tests' own writers (their civilians).
    std::vector<std::function<bool(ChunkWriter&)>> mvecActorChunks;
    // Changes the mission's records before they are written, when set.
    std::function<void(levelrecords::Mission&)> mEditRecords;
    // Lines appended to the mission's source before it is read (more beam-me slots, soldiers,
    // civilians).
    std::string mstrExtraLines;
};

// Writes the files; `mission` gets what the generator read (its creation ids). False with the
// reason.
bool WriteDemoMission(const DemoMissionFiles& files, levelgen::Mission& mission, std::string& error);

// A text file of the source tree, whole; empty when it cannot be read.
std::string ReadSourceText(const std::string& relative);

}  // namespace zrtest
