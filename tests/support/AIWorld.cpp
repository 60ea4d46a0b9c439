#include "tests/support/AIWorld.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include "orrinvale/elements/VLElementLinks.h"
#include "orrinvale/elements/VLElementMakers.h"
#include "orrinvale/elements/VLElementObjectMaster.h"
#include "orrinvale/elements/VLElementPlacement.h"
#include "orrinvale/engine/VLOrder.h"
#include "orrinvale/engine/VLSequence.h"
#include "orrinvale/engine/VLSequenceElement.h"
#include "orrinvale/game/VLPortraitInterface.h"
#include "orrinvale/levelmap/VLGate.h"
#include "orrinvale/levelmap/VLRepulsivePoint.h"
#include "orrinvale/levelmap/VLSector.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "orrinvale/pathfinding/VLPathFinder.h"
#include "orrinvale/pathfinding/VLPathFinderInterface.h"
#include "orrinvale/pathfinding/VLSightObstacle.h"
#include "tests/support/ScriptedSprite.h"
#include "tools/levelmap/MissionRecordWriter.h"
#include "tools/pathgraph/PathGraphCompiler.h"
#include "zozorev/core/KXClock.h"
#include "zozorev/core/KXError.h"
#include "zozorev/core/KXRandom.h"
#include "zozorev/core/Toolbox.h"
#include "virtualmachine/KXSimpleVirtualMachine.h"

namespace zrtest {

namespace {

// The field: 1200 by 800, a wall across its middle from (590, 200) to (610, 600) that stops walks
// and sight, a hut in its south-west entered by a door from (150, 700) outside to (150, 660)
// inside, a lamp lighting (200, 200) to (320, 320) on dark missions, and in the south-east a dais
// 20 high from (900, 600) to (1100, 760) (a raised floor of the field that neither stops sight nor
// walks) on which the door of a shed opens, from (1000, 700) outside to (1000, 660) inside. %s is
// the level block's forest word.
const char* const kLevel = R"(
layers 1
levelblock 20270101 0 %s
size 8 6
area field 0 20,20 1180,20 1180,780 20,780
block wall field 590,200 610,200 610,600 590,600
sight wall-sight 590,200,0,80 610,200,0,80 610,600,0,80 590,600,0,80
building hut
door hut-door building field 150,700 hut 150,660 passage 130,670 170,670 170,690 130,690
light lamp 0 night+fog 200,200 320,200 320,320 200,320
sight dais 900,600,0,20 1100,600,0,20 1100,760,0,20 900,760,0,20 floor field clear soft walkable
building shed
door shed-door building field 1000,700 shed 1000,660 passage 980,670 1020,670 1020,690 980,690
)";

// Ambush points by the wall and in the open; seek points in the west, in the east, and one at the
// hut's door, which the AI's set-up takes inside; a route in the south-west whose middle waypoint
// halts a patrol for a while. %u is the ambiance.
const char* const kMission = R"(
header Field %u 20270101 1200 800
ambush wall-end field 580,620
ambush open field 300,500
search west field 300,400 0 4 8 12
search east field 900,300 4
search hut-step field 152,703 0
tenants hut
patrol field-round
waypoint field 300,500
waypoint field 450,500 macro direction both branch 100 patrolstop wait 200 lookleft patrolstart
waypoint field 500,700
)";

uint32_t gMilliseconds = 0;
uint32_t DrivenMilliseconds() { return gMilliseconds; }
bool ScriptsOff() { return false; }

std::string Format(const char* text, const char* word) {
    std::vector<char> buffer(std::string(text).size() + 64);
    std::snprintf(buffer.data(), buffer.size(), text, word);
    return buffer.data();
}
std::string Format(const char* text, uint32_t value) {
    std::vector<char> buffer(std::string(text).size() + 64);
    std::snprintf(buffer.data(), buffer.size(), text, value);
    return buffer.data();
}

// Every animation of the human actor, four frames each, moving 10 a frame.
void PlayEveryAnimation(VLElement& element) {
    ScriptedSprite& sprite = ScriptedSprite::Of(element);
    for (uint32_t animation = 0; animation <= 328; ++animation) {
        ScriptedSprite::Animation row;
        row.muwFrames = 4;
        row.muwEffectFrame = 1;
        row.mwDistance = 10;
        sprite.SetAnimation(VLanimation(animation), row);
    }
}

// The files of a level and its mission, generated once per program and options: the generator's
// work (the path graph's above all) is the slow part of a world.
struct Generated {
    levelgen::Level mLevel;
    levelgen::Mission mMission;
    std::map<std::string, std::string> mFiles;
};

std::string ReadWhole(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

}  // namespace

void AIWorld::WriteFiles(const Options& options) {
    static std::map<std::pair<bool, uint32_t>, Generated> sGenerated;
    const auto key = std::make_pair(options.mbForest, options.mulAmbiance);
    auto found = sGenerated.find(key);
    if (found == sGenerated.end()) {
        Generated generated;
        std::filesystem::create_directories("Data/Levels/Day");
        std::string error;
        ASSERT_TRUE(levelgen::ReadLevelSource(Format(kLevel, options.mbForest ? "forest" : ""), generated.mLevel, error))
            << error;
        ASSERT_TRUE(pathgraph::WriteLevelWithPathGraph("Data/Levels/Field.vlp", generated.mLevel.records, error)) << error;
        ASSERT_TRUE(levelgen::ReadMissionSource(Format(kMission, options.mulAmbiance), generated.mLevel,
                                                generated.mMission, error))
            << error;
        ASSERT_TRUE(levelrecords::WriteMission("Data/Levels/Field.vlm", generated.mMission.records, error)) << error;
        ASSERT_TRUE(levelgen::WriteMapPictures("Data/Levels/Field.vlm", generated.mLevel, generated.mMission, error)) << error;
        for (const auto& entry : std::filesystem::recursive_directory_iterator("Data/Levels")) {
            if (entry.is_regular_file()) generated.mFiles[entry.path().string()] = ReadWhole(entry.path());
        }
        found = sGenerated.emplace(key, std::move(generated)).first;
    }
    mLevel = found->second.mLevel;
    mMission = found->second.mMission;
    for (const auto& [name, bytes] : found->second.mFiles) {
        std::filesystem::create_directories(std::filesystem::path(name).parent_path());
        std::ofstream out(name, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
}

void AIWorld::SetUp() {
    std::filesystem::create_directories("Data/Configuration");
    KXErrorTesting::ReopenLogs();
    VLElementActorNPC::ResetStatics();
    VLAIInterface::mbAttributeDisplay = false;
    Toolbox::SetScriptsSwitch(&ScriptsOff);
    gMilliseconds = 0;
    KXClock::SetSource(&DrivenMilliseconds);
    mOptions.mbLossCheckOff = true;
    VLPortraitInterface::mpMaker = [](uint16_t, VLPCInterface*) -> VLPortraitInterface* {
        return new RecordingPortrait();
    };
    // The weapons of the humans, and the outlaw of the characters' table.
    mProfiles.marrayHtHWeapons.InsertLast(new VLHtHWeaponProfile());
    mProfiles.marrayBows.InsertLast(new VLBowProfile());
    auto* outlaw = new VLCharacterProfile();
    outlaw->mlNumber = 0;
    outlaw->mstrKey = "Outlaw";
    outlaw->mstrName = "Outlaw";
    outlaw->mulHtHWeaponNumber = 1;
    outlaw->muwConcussionHealingSpeed = 7;
    mProfiles.marrayCharacters.InsertLast(outlaw);
    mCampaign.mstrProtoLevelName = "Field";
    mCampaign.mstrMissionFileName = "Field";
    mCampaign.mulMissionProfileId = 7;
    Load(Options());
}

void AIWorld::Load(const Options& options) {
    mpEngine.reset();
    mpAI.reset();
    Toolbox::ResetChunks();
    VLElementLinks::Reset();
    ScriptedSprite::Install();
    // The real path finder, which reads the level's graph; its worker's step runs in the frame (no
    // thread), so that a run is the same however busy the machine is.
    VLPathFinder::SetThreadless(true);
    VLPathFinderInterface::ResetFactory();
    VLPathFinder::FreeGraph();
    VLElementMakers::Reset();
    VLElement::ResetCreationCounter();
    VLSector::ResetCounter();
    VLSightObstacle::ResetCounter();
    VLRepulsivePoint::ResetCounter();
    VLOrder::ResetCounter();
    VLSequenceElement::ResetCounter();
    VLSequence::ResetCounter();
    KXRandom::Seed(options.mulSeed);

    WriteFiles(options);
    // The AI first: the engine hands it its frame counter.
    mpAI = std::make_unique<VLAIStatics>();
    mpEngine = std::make_unique<VLEngine>(nullptr, &mSound);
    ASSERT_TRUE(mpEngine->InitializeFromMission(nullptr));
    // The objects the world makes (coins, apples, nets...) copy their masters' animations.
    for (uint32_t type = 0; type <= 32; ++type) {
        if (VLElementObjectMaster* master = VLElementObjectMaster::GetMaster(VLobjectType(type))) {
            PlayEveryAnimation(*master);
        }
    }
}

void AIWorld::TearDown() {
    mpEngine.reset();
    mpAI.reset();
    VLPathFinder::FreeGraph();
    DeleteAllGateLinks();
    VLPathFinderInterface::ResetFactory();
    VLPathFinder::SetThreadless(false);
    VLElementMakers::Reset();
    VLElementLinks::Reset();
    VLPortraitInterface::ResetMaker();
    VLProfileManager::ResetInstance();
    KXSimpleVirtualMachine::Destroy();
    VMCore::ResetTypeSerializers();
    Toolbox::SetScriptsSwitch(nullptr);
    Toolbox::ResetChunks();
    KXClock::Reset();
    KXErrorTesting::Reset();
}

void AIWorld::CloseEveryDoor() {
    KXArray<VLGate*>& gates = mpEngine->mFastFindGrid.GetGates();
    for (int32_t i = 0; i < gates.GetSize(); ++i) gates[i]->mbEnabled = false;
}

void AIWorld::Place(VLElement& element, const KXGeoPoint2D& point, uint16_t facing) {
    VLSpriteInterface& sprite = *element.mpSprite;
    sprite.mboxMove = KXGeoBoundingBox2D(-4.0f, -2.0f, 4.0f, 2.0f);
    VLSector* sector = nullptr;
    mpEngine->mFastFindGrid.GetSector(point, point, 0, sector);
    VLRecordPlace place;
    place.mpoint = point;
    place.muwLayer = 0;
    place.muwFacing = facing;
    PlaceOnFloor(element, place, sector, nullptr, "AIWorld", "%d,%d", "%d,%d");
}

TestNPC* AIWorld::AddNPC(uint32_t code, const KXGeoPoint2D& point, uint16_t facing, uint32_t initialAction,
                         uint32_t camp) {
    auto* npc = new TestNPC(code, camp);
    npc->mulInitialAction = initialAction;
    PlayEveryAnimation(*npc);
    ScriptedSprite::Of(*npc).mbGoalTolerance = true;
    mpEngine->AddElement(npc, true, true);
    Place(*npc, point, facing);
    npc->mpSprite->mulPosture = VLposture(1);
    return npc;
}

void AIWorld::AddStanding(VLElementActorNPC& npc) {
    mpEngine->AddElement(&npc, true, true);
    PlayEveryAnimation(npc);
    ScriptedSprite::Of(npc).mbGoalTolerance = true;
    npc.mpSprite->mulPosture = VLposture(1);
}

VLElementActorPC* AIWorld::AddCharacter(const KXGeoPoint2D& point, uint16_t facing) {
    mDescriptions.emplace_back(mProfiles.marrayCharacters[0], true);
    VLPCDescription* description = &mDescriptions.back();
    mCampaign.mvecDescriptions.push_back(description);
    auto* pc = new VLElementActorPC(description);
    mpEngine->AddElement(pc, true, true);
    PlayEveryAnimation(*pc);
    pc->Initialize();
    Place(*pc, point, facing);
    pc->mpSprite->mulPosture = VLposture(1);
    return pc;
}

void AIWorld::Start() { mpEngine->Initialize(); }

void AIWorld::ResetClock() { gMilliseconds = 0; }

void AIWorld::Tick(uint32_t frames) {
    // What every NPC's frame reaches.
    for (uint32_t i = 0; i < frames; ++i) {
        gMilliseconds += 40;
        mpEngine->PerformHourglass();
        // The worker answers the request handed to it at once, for the next frame to take.
        VLPathFinder::SearchHandedRequest();
    }
}

const levelgen::LevelId& AIWorld::LevelObject(const std::string& name) const {
    const levelgen::LevelId* id = mLevel.Find(name);
    if (id == nullptr) KXError(true, "AIWorld", __LINE__, "no level object %s", name.c_str());
    return *id;
}

const levelgen::LevelId& AIWorld::MissionObject(const std::string& name) const {
    const levelgen::LevelId* id = mMission.Find(name);
    if (id == nullptr) KXError(true, "AIWorld", __LINE__, "no mission object %s", name.c_str());
    return *id;
}

}  // namespace zrtest
