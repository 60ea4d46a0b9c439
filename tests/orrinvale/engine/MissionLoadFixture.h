// The frame of the mission loading and world save tests: a world on the service doubles with the
// real path finder (the level's graph is read), scripts off, and a mission written into
// "Data/Levels": the two-layer level of the level-map mission tests as "Test.vlp" with its level
// block, the map pictures, and a mission "Test.vlm" whose actor chunk holds three beam-me slots,
// civilians (MissionCivilian, whose record is its place and money) and the sub-chunks a test adds.
// The campaign double fills the slots it is told to with TestPC characters.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "orrinvale/ai/VLElementActorCivilian.h"
#include "orrinvale/campaign/VLCharacterProfile.h"
#include "orrinvale/campaign/VLPCDescription.h"
#include "orrinvale/campaign/VLProfileManager.h"
#include "orrinvale/elements/VLElementLinks.h"
#include "orrinvale/elements/VLElementMakers.h"
#include "orrinvale/engine/VLbeamMe.h"
#include "orrinvale/pathfinding/VLPathFinder.h"
#include "tests/orrinvale/engine/WorldFixture.h"
#include "tests/orrinvale/levelmap/MissionFixture.h"
#include "tests/support/DemoMission.h"
#include "tests/support/DesignTables.h"
#include "tests/support/ElementDoubles.h"
#include "tests/support/MissionCivilian.h"
#include "tests/support/ScriptedSprite.h"
#include "tests/support/SeedCorpus.h"
#include "tools/chunk/ChunkWriter.h"
#include "tools/levelgen/LevelSource.h"
#include "tools/levelgen/MissionSource.h"
#include "tools/levelmap/MissionFrameWriter.h"
#include "tools/levelmap/ProtoLevelWriter.h"
#include "tools/pathgraph/PathGraphCompiler.h"
#include "zozorev/core/Toolbox.h"
#include "zozorev/render/KXPictureSixteen.h"

namespace worldtest {

// The civilians of the mission file: their record is their place and money.
using zrtest::CivilianRecord;
using zrtest::MissionCivilian;

// Sprites that play every animation: for worlds whose characters, objects and thrown things play
// what their classes choose (the object masters' sprites are made by the loading, before a test
// could script them).
inline VLSpriteInterface* ObjectSprite(uint32_t code) { return zrtest::ScriptedSprite::MakePlayingEverything(code); }

// Two characters' profiles: the one listed first in the characters table, and the third.
inline VLCharacterProfile gFirstListed = [] {
    VLCharacterProfile profile;
    profile.muwPortraitPriority = 10;
    return profile;
}();
inline VLCharacterProfile gThirdListed = [] {
    VLCharacterProfile profile;
    profile.muwPortraitPriority = 8;
    return profile;
}();

class MissionLoadTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        // The level's graph is read by the real path finder.
        mpEngine.reset();
        VLPathFinderInterface::ResetFactory();
        VLPathFinder::FreeGraph();
        Toolbox::ResetChunks();
        Toolbox::SetScriptsSwitch(&levelmaptest::ScriptsOff);
        VLElementMakers::Reset();
        VLElementMakers::mpCivilian = &MissionCivilian::Make;
        NewEngine();
        std::filesystem::create_directories("Data/Levels/Day");
        mCampaign.mstrProtoLevelName = "Test";
        mCampaign.mstrMissionFileName = "Test";
        mCampaign.mulMissionProfileId = 7;
        mCampaign.mPlaceTeam = [this](KXArray<VLElement*>& elements, std::vector<VLbeamMe>& slots) {
            for (const VLbeamMe& slot : slots) {
                if (slot.muwSlot >= mvecFilled.size() || mvecFilled[slot.muwSlot] == nullptr) {
                    continue;
                }
                elements.InsertLast(MakeCharacter(slot, mvecFilled[slot.muwSlot]));
            }
        };
        mCampaign.mvecDescriptions = {reinterpret_cast<VLPCDescription*>(&mDescriptions[0]),
                                      reinterpret_cast<VLPCDescription*>(&mDescriptions[1])};
        std::string error;
        ASSERT_TRUE(levelgen::ReadLevelSource(levelmaptest::kMissionLevel, mLevel, error)) << error;
        mvecSlots = {Slot(100, 520, 0, 9), Slot(200, 520, 0, 8), Slot(300, 520, 0, 1)};
        mvecFilled = {&gThirdListed, nullptr, &gFirstListed};
        mvecCivilians = {{150.0f, 300.0f, 0, 12}, {500.0f, 200.0f, 0, 30}};
    }
    void TearDown() override {
        mpEngine.reset();
        // The descriptions of the characters the mission brought in (characters to rescue): the
        // campaign's, which the double does not own.
        for (size_t i = kTeamDescriptions; i < mCampaign.mvecDescriptions.size(); ++i) delete mCampaign.mvecDescriptions[i];
        mCampaign.mvecDescriptions.clear();
        mpDesignTables.reset();
        VLProfileManager::ResetInstance();
        VLPathFinder::FreeGraph();
        DeleteAllGateLinks();
        VLElementMakers::Reset();
        Toolbox::SetScriptsSwitch(nullptr);
        Toolbox::ResetChunks();
        WorldTest::TearDown();
    }

    // A fresh engine, on the sound double unless `sound` is false, drawing through the draw
    // manager when one is given; `beforeEngine` runs once the old world is gone, before the new
    // engine is made (to give it a sprite bank).
    void NewEngine(bool sound = true, KXDrawManager* drawManager = nullptr,
                   const std::function<void()>& beforeEngine = nullptr) {
        mpEngine.reset();
        VLPathFinder::FreeGraph();
        Toolbox::ResetChunks();
        VLSector::ResetCounter();
        VLSightObstacle::ResetCounter();
        VLRepulsivePoint::ResetCounter();
        if (beforeEngine) beforeEngine();
        mpEngine = std::make_unique<VLEngine>(drawManager, sound ? &mSound : nullptr);
    }

    // A character of the team at the slot (the campaign's placement).
    VLElement* MakeCharacter(const VLbeamMe& slot, const VLCharacterProfile* profile) {
        auto* pc = new zrtest::TestPC();
        pc->muwBeamMeIndex = slot.muwSlot;
        pc->mpProfile = profile;
        pc->mpDescription = mCampaign.mvecDescriptions[profile == &gFirstListed ? 0 : 1];
        pc->mpSprite->mpointMap = slot.mPosition;
        pc->mpSprite->musLayer = slot.muwLayer;
        const KXGeoPoint2D& at = slot.mPosition;
        pc->mpSprite->mboxMoveMap =
            KXGeoBoundingBox2D(KXGeoPoint2D(at.x - 5.0f, at.y - 5.0f), KXGeoPoint2D(at.x + 5.0f, at.y + 5.0f));
        pc->muwMasterCode = 1;
        return pc;
    }
    static levelrecords::BeamMe Slot(int16_t x, int16_t y, uint16_t layer, uint32_t material) {
        levelrecords::BeamMe slot;
        slot.x = x;
        slot.y = y;
        slot.layer = layer;
        slot.material = material;
        slot.flags[0] = 1;
        slot.flags[9] = 1;
        slot.facing = 0x00050003;
        slot.animation = 6;
        slot.requiredCharacter = 2;
        return slot;
    }

    // A 16-bit picture of the size, as the levels' map and mini-map files.
    static void WritePicture(const std::string& path, uint16_t width, uint16_t height) {
        KXPictureSixteen picture;
        picture.Clone(KXPicture(width, height, KXPicturePixelRGB565));
        ASSERT_TRUE(picture.SaveToFile(path)) << path;
    }

    // The files of the mission: "SPOK" first, then the level's chunks with `protoExtras` inserted
    // after "SPOK"; the mission "FOOT", the actor chunk, `missionExtras`, then "CAVE".
    void WriteFiles(const std::function<void(ChunkWriter&)>& protoExtras = nullptr,
                    const std::function<void(ChunkWriter&)>& missionExtras = nullptr) {
        {
            KXFile file("Data/Levels/Test.vlp", KXFile::ModeWrite);
            ChunkWriter out(file);
            out.Begin("MEUH", 2);
            levelrecords::PutLevelBlock(out, mBlock);
            if (protoExtras) protoExtras(out);
            for (const std::string& tag : levelrecords::ProtoChunkTags()) {
                levelrecords::PutProtoChunk(out, mLevel.records, tag);
            }
            out.End();
            ASSERT_TRUE(out.Finish()) << out.GetError();
        }
        KXFile file("Data/Levels/Test.vlm", KXFile::ModeWrite);
        ChunkWriter out(file);
        out.Begin("DUTY", 2);
        levelrecords::PutMissionHeader(out, mHeader);
        out.Begin("BOYZ", 3);
        out.Put(static_cast<uint16_t>(2 + mvecActorExtras.size()));
        levelrecords::PutBeamMeChunk(out, mvecSlots);
        zrtest::PutCivilianChunk(out, mvecCivilians);
        for (const auto& extra : mvecActorExtras) extra(out);
        out.End();
        if (missionExtras) missionExtras(out);
        levelrecords::PutBuildingTenants(out, mvecTenants);
        out.End();
        ASSERT_TRUE(out.Finish()) << out.GetError();
    }

    // The demo mission Thornbury, written by the level generator from its sources into
    // "Data/Levels" with its map pictures, as the campaign's mission, on the demo's design tables
    // (the character it rescues is a record of them); `mission` gets what the generator read (its
    // creation ids). Its soldiers and civilians only when asked: they watch the team, which the
    // campaign's double makes of the tests' characters, and think with brains that the AI's
    // double lacks; its civilians are then the game's, not the tests' own.
    // A fresh engine: the generator loaded the level itself to compile its graph.
    void WriteDemoMission(levelgen::Mission& mission, bool soldiers = false) {
        zrtest::WriteDemoTables("Data/Configuration");
        std::string error;
        zrtest::DemoMissionFiles files;
        files.mbSoldiers = soldiers;
        if (soldiers) VLElementMakers::mpCivilian = &VLElementActorCivilian::Make;
        ASSERT_TRUE(zrtest::WriteDemoMission(files, mission, error)) << error;
        mpDesignTables = std::make_unique<VLProfileManager>("Data/Configuration");
        mCampaign.mstrProtoLevelName = "Thornbury";
        mCampaign.mstrMissionFileName = "Thornbury";
        NewEngine();
    }
    // The demo mission loaded into the engine, on sprites that play every animation; its scenery
    // animations read their sprite records.
    void LoadDemoMission() {
        zrtest::ScriptedSprite::sbReadSceneryRecords = true;
        VLElementLinks::mCurrent.mpSpriteFactory = &ObjectSprite;
        const bool loaded = Engine().InitializeFromMission(nullptr);
        zrtest::ScriptedSprite::sbReadSceneryRecords = false;
        ASSERT_TRUE(loaded);
    }
    // The map pictures in the usual places, the files, and the load.
    void WriteAndLoad() {
        WritePicture("Data/Levels/Day/Map.map", 1000, 700);
        WritePicture("Data/Levels/Day/Map.min", 100, 70);
        WriteFiles();
        ASSERT_TRUE(Engine().InitializeFromMission(nullptr));
    }

    // The demo's design tables, while the demo mission is loaded.
    std::unique_ptr<VLProfileManager> mpDesignTables;
    levelgen::Level mLevel;
    levelrecords::LevelBlock mBlock{42, false, 3};
    levelrecords::MissionHeader mHeader{42, 1, "Map", 0};
    std::vector<levelrecords::BeamMe> mvecSlots;
    std::vector<const VLCharacterProfile*> mvecFilled;
    std::vector<CivilianRecord> mvecCivilians;
    std::vector<std::function<void(ChunkWriter&)>> mvecActorExtras;
    std::vector<levelrecords::BuildingTenants> mvecTenants{{{0}, 1}};
    // The team's two descriptions, placeholders the team's doubles only carry.
    static constexpr size_t kTeamDescriptions = 2;
    int mDescriptions[kTeamDescriptions] = {};
    zrtest::RecordingTitbits mTitbits;
    zrtest::RecordingMinimap mMinimap;
    zrtest::RecordingShortBriefings mShortBriefings;
    zrtest::RecordingMissionStat mMissionStat;
    zrtest::Installed<VLTitbitsInterface> mInstalledTitbits{&mTitbits};
    zrtest::Installed<VLMinimapInterface> mInstalledMinimap{&mMinimap};
    zrtest::Installed<VLShortBriefingsInterface> mInstalledShortBriefings{&mShortBriefings};
    zrtest::Installed<VLMissionStatInterface> mInstalledMissionStat{&mMissionStat};
};

}  // namespace worldtest
