// The frame of the tests that load a level and a mission from files: a level of two layers written
// from its source (with patches added to its records, their elements the patch element double's),
// a mission written from its records, the AI's tables held by the AI double, and scripts off.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "orrinvale/ai/VLAIInterface.h"
#include "orrinvale/elements/VLPatchElementInterface.h"
#include "tests/orrinvale/levelmap/ProtoLevelFixture.h"
#include "tests/support/PatchElementDouble.h"
#include "tests/support/ServiceDoubles.h"
#include "tests/support/VLLevelMapEngineDouble.h"
#include "tools/levelmap/MissionRecordWriter.h"
#include "zozorev/core/Toolbox.h"

namespace levelmaptest {

// Two layers: the yard with a well, the loft above it on a raised floor, stairs between them, an
// inn, a gate out of the yard; two masks.
inline const char* const kMissionLevel = R"(
layers 2
size 8 6
area yard 0 40,40 600,40 600,600 40,600
block well yard 280,380 340,380 340,440 280,440
area loft 1 100,100 400,100 400,300 100,300
area stairs 1 420,150 480,150 480,260 420,260 lift
lift stairs stairs 4 420,280 480,280 480,330 420,330
sight floor 100,100,0,60 400,100,0,60 400,300,0,60 100,300,0,60 floor loft walkable
sight wall 300,100,0,40 350,100,0,40 350,150,0,40
door stairs-foot lift yard 450,300 stairs 450,240 passage 430,270 470,270 470,290 430,290
door stairs-head lift loft 390,200 stairs 430,200
building inn
door inn-door building yard 150,500 inn 150,460 passage 130,470 170,470 170,490 130,490
door gate gate yard 590,400 outside 650,400 passage 600,380 640,380 640,420 600,420 lock villains
mask roof 0 100,420 120,60 character 100,480 220,480
mask rail 0 100,240 300,60 projectile 100,300 400,300
)";

inline bool ScriptsOff() { return false; }

class MissionTest : public ProtoLevelTest {
protected:
    void SetUp() override {
        ProtoLevelTest::SetUp();
        zrtest::PatchElementDouble::Install();
        Toolbox::SetScriptsSwitch(&ScriptsOff);
    }
    void TearDown() override {
        ProtoLevelTest::TearDown();
        VLPatchElementInterface::ResetFactory();
        Toolbox::SetScriptsSwitch(nullptr);
    }

    // The level of kMissionLevel with the patches given, written as "level.vlp".
    void WriteLevel(const std::vector<levelrecords::Patch>& patches = {}) {
        mLevel = Generate(kMissionLevel);
        mLevel.records.patches = patches;
        Write(mLevel.records);
    }
    static void WriteMission(const levelrecords::Mission& mission, const char* name = "mission.vlm") {
        std::string error;
        ASSERT_TRUE(levelrecords::WriteMission(name, mission, error)) << error;
    }
    // Loads "level.vlp" and the mission file, the grid reading the world through the engine double.
    VLFastFindGrid& LoadMission(const char* mission = "mission.vlm") {
        ProtoLevelLoader::Options options = Options();
        options.engine = &mEngine;
        mpLoader = std::make_unique<ProtoLevelLoader>(options);
        mpLoader->Load("level.vlp", mission);
        return mpLoader->GetGrid();
    }
    uint16_t SectorOf(const std::string& name) const { return static_cast<uint16_t>(Id(name).sector); }

    VLLevelMapEngineDouble mEngine;
    zrtest::RecordingAI mAI;
    zrtest::Installed<VLAIInterface> mInstalledAI{&mAI};
};

}  // namespace levelmaptest
