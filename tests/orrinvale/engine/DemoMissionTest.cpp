// The demo mission, written by the level generator from its sources, loads into a world on the
// demo's design tables: the stamps agree, the beam-me slots take the team, the inn keeps its
// arrows, the companion to rescue waits at his point, the sheriff's men stand at their posts.
#include <map>

#include "orrinvale/ai/VLElementActorCivilian.h"
#include "orrinvale/ai/VLElementActorSoldier.h"
#include "orrinvale/campaign/VLSoldierProfile.h"
#include "orrinvale/elements/VLElementBonus.h"
#include "orrinvale/elements/VLElementFX.h"
#include "orrinvale/elements/VLElementFXMasked.h"
#include "orrinvale/elements/VLElementLinks.h"
#include "orrinvale/elements/VLElementMobile.h"
#include "orrinvale/elements/VLElementScroll.h"
#include "orrinvale/elements/VLElementTarget.h"
#include "orrinvale/humans/VLElementActorPC.h"
#include "orrinvale/levelmap/VLSectorBuilding.h"
#include "tests/orrinvale/engine/MissionLoadFixture.h"
#include "tests/support/DemoMission.h"
#include "tests/support/DemoSpeech.h"
#include "tests/support/FatalReport.h"
#include "tests/support/ReportLog.h"
#include "tests/support/ScriptedSprite.h"
#include "tests/support/SeedCorpus.h"
#include "tools/description/LevelDescriptionSource.h"

namespace worldtest {
namespace {

TEST_F(MissionLoadTest, DemoMissionLoads) {
    levelgen::Mission mission;
    WriteDemoMission(mission, true);
    zrtest::ReportLog reports;
    LoadDemoMission();
    VLElementLinks::mCurrent.mpSpriteFactory = &zrtest::ScriptedSprite::Make;
    // The stamps agree and every chunk has its reader: the one report is the level's missing text.
    EXPECT_EQ(reports.Messages(),
              std::vector<std::string>{"Warning: unable to load the resource description for the mission '7'\n"});
    EXPECT_EQ(Engine().mfMapWidth, 2048.0f);
    EXPECT_EQ(Engine().mFastFindGrid.GetWidth(), 32u);
    EXPECT_EQ(Engine().muwSightRange, 400u);
    EXPECT_EQ(Engine().mulBeamMeCount, 3u);
    // The campaign double fills the first and third slots; the companion to rescue is the third
    // character of the level.
    ASSERT_EQ(Engine().marrayPCs.GetSize(), 3);
    EXPECT_EQ(mScriptSide.GetElementCount(), Engine().mulBeamMeScriptBase + 3);
    EXPECT_EQ(mScriptSide.GetElement(Engine().mulBeamMeScriptBase + 1), nullptr);
    EXPECT_TRUE(Engine().mFastFindGrid.GetBuildings()[0]->mbArrowReserve);
    // The patrol path and the script places of the level-map chunks are there (two points, three
    // zones); so is the level's patch.
    EXPECT_EQ(Engine().mFastFindGrid.GetScriptObjects().GetSize(), 5);
    EXPECT_EQ(Engine().mFastFindGrid.GetPatches().GetSize(), 1);

    // Every element read from the files has the creation id levelgen gives it: the level's
    // scenery animations first (from 31), then the mission's objects, each cart's parts after it.
    const auto element = [this](int32_t id) { return Engine().FindElement(static_cast<uint32_t>(id)); };
    EXPECT_NE(dynamic_cast<VLElementFX*>(element(levelgen::kFirstFileCreationId)), nullptr);
    std::map<std::string, int> kinds;
    for (const levelgen::LevelId& id : mission.ids) {
        if (id.creation < 0) continue;
        SCOPED_TRACE(id.name);
        ++kinds[id.kind];
        VLElement* made = element(id.creation);
        ASSERT_NE(made, nullptr);
        if (id.kind == "bonus") {
            EXPECT_NE(dynamic_cast<VLElementBonus*>(made), nullptr);
        } else if (id.kind == "scroll") {
            EXPECT_NE(dynamic_cast<VLElementScroll*>(made), nullptr);
        } else if (id.kind == "target") {
            EXPECT_NE(dynamic_cast<VLElementTarget*>(made), nullptr);
        } else if (id.kind == "rescue") {
            // The companion waiting to be rescued: the design tables' character at place 2,
            // standing at its point, not yet in the band.
            const auto* pc = dynamic_cast<VLElementActorPC*>(made);
            ASSERT_NE(pc, nullptr);
            EXPECT_EQ(pc->GetCharacterProfile(), VLProfileManager::GetInstance()->marrayCharacters[2]);
            EXPECT_EQ(pc->GetCharacterProfile()->mstrKey, "TallPiers");
            EXPECT_EQ(pc->mpSprite->mpointMap, KXGeoPoint2D(740, 440));
            EXPECT_EQ(pc->mpSprite->musLayer, 0u);
            EXPECT_FALSE(pc->IsEnabled());
        } else if (id.kind == "soldier") {
            ASSERT_NE(dynamic_cast<VLElementActorSoldier*>(made), nullptr);
        } else if (id.kind == "civilian") {
            ASSERT_NE(dynamic_cast<VLElementActorCivilian*>(made), nullptr);
        } else if (id.kind == "cart") {
            EXPECT_NE(dynamic_cast<VLElementMobile*>(made), nullptr);
            EXPECT_NE(dynamic_cast<VLElementFXMasked*>(element(id.creation + 1)), nullptr) << "its part";
        }
    }
    EXPECT_EQ(kinds, (std::map<std::string, int>{
                         {"bonus", 4}, {"cart", 1}, {"civilian", 5}, {"rescue", 1}, {"scroll", 3}, {"soldier", 5}, {"target", 2}}));
    // The four-leaved clover in the grass by the inn: one amulet for the band, hidden until a
    // character finds it.
    const auto* clover = dynamic_cast<VLElementBonus*>(element(mission.Find("inn-clover")->creation));
    ASSERT_NE(clover, nullptr);
    EXPECT_EQ(clover->mObjectType, VLobjectType(14));
    EXPECT_EQ(clover->muwQuantity, 1u);
    EXPECT_TRUE(clover->mbBlip);
    EXPECT_EQ(clover->mpSprite->mpointMap, KXGeoPoint2D(240, 680));
    // The townsfolk, records of the demo's civilian table; the beggar's two groups name the
    // innkeeper's note, then the letter on the loft (their places among the mission's scrolls).
    const auto* beggar = dynamic_cast<VLElementActorCivilian*>(element(mission.Find("beggar")->creation));
    ASSERT_NE(beggar, nullptr);
    EXPECT_TRUE(beggar->IsBeggar());
    EXPECT_EQ(beggar->mpProfile->mstrThirdName, "Beggar");
    ASSERT_TRUE(beggar->mpScrollGroups);
    EXPECT_EQ(beggar->mpScrollGroups[0], std::vector<uint16_t>{0});
    EXPECT_EQ(beggar->mpScrollGroups[1], std::vector<uint16_t>{1});
    const auto* child = dynamic_cast<VLElementActorCivilian*>(element(mission.Find("child")->creation));
    ASSERT_NE(child, nullptr);
    EXPECT_TRUE(child->IsChild());
    const auto* innkeeper = dynamic_cast<VLElementActorCivilian*>(element(mission.Find("innkeeper")->creation));
    ASSERT_NE(innkeeper, nullptr);
    EXPECT_EQ(innkeeper->GetCamp(), 1u);
    EXPECT_EQ(innkeeper->GetMoney(), 200u);
    // The team comes after them.
    EXPECT_EQ(Engine().mulCreationMark, mission.nextCreation);

    // The sheriff's men, records of the demo's soldier table: the guard on the courtyard's side of
    // the garden's gate, facing it (east), the gate's key in his purse of ten coins; the round's sergeant leads its footman and archer (their places
    // among the mission's soldiers) on the watchman's round, the three facing the inn (west); none
    // of them has an alert path.
    const struct {
        const char* mpName;
        int32_t lProfile;
        const char* mpThirdName;
        KXGeoPoint2D mAt;
        uint16_t muwFacing;
    } posts[] = {
        {"gate-guard", 0, "Footman", {520, 380}, 4},
        {"round-footman", 0, "Footman", {200, 470}, 12},
        {"round-archer", 1, "Archer", {200, 500}, 12},
        {"round-sergeant", 2, "Sergeant", {230, 485}, 12},
    };
    ASSERT_EQ(Engine().marraySoldiers.GetSize(), 5);
    for (const auto& post : posts) {
        SCOPED_TRACE(post.mpName);
        const levelgen::LevelId* id = mission.Find(post.mpName);
        ASSERT_NE(id, nullptr);
        auto* soldier = dynamic_cast<VLElementActorSoldier*>(element(id->creation));
        ASSERT_NE(soldier, nullptr);
        EXPECT_EQ(Engine().marraySoldiers[id->index], soldier) << "in the file's order";
        EXPECT_EQ(soldier->GetSoldierProfile(), VLProfileManager::GetInstance()->marraySoldiers[post.lProfile]);
        EXPECT_EQ(soldier->GetSoldierProfile()->mstrThirdName, post.mpThirdName);
        EXPECT_EQ(soldier->mpSprite->mpointMap, post.mAt);
        EXPECT_EQ(soldier->mpSprite->musDirection, post.muwFacing);
        EXPECT_EQ(soldier->muwAlertPathID, 0xFFFF);
        const bool leads = std::string(post.mpName) == "round-sergeant";
        EXPECT_EQ(soldier->muwPatrolPathID, leads ? mission.Find("yard-round")->index : 0xFFFF);
        ASSERT_EQ(soldier->mlistSubordinateIDs.GetSize(), leads ? 2 : 0);
        if (leads) {
            EXPECT_EQ(soldier->mlistSubordinateIDs[0], mission.Find("round-footman")->index);
            EXPECT_EQ(soldier->mlistSubordinateIDs[1], mission.Find("round-archer")->index);
        }
    }
    // The inn's tenants, named by levelgen's "tenants" line, the footman then the innkeeper: inside
    // at the door, hidden.
    VLSectorBuilding* inn = Engine().mFastFindGrid.GetBuildings()[0];
    ASSERT_EQ(inn->mlistOccupants.GetSize(), 2);
    const char* const tenants[] = {"inn-footman", "innkeeper"};
    for (int32_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(tenants[i]);
        VLElement* tenant = inn->mlistOccupants[i];
        EXPECT_EQ(tenant, element(mission.Find(tenants[i])->creation));
        EXPECT_EQ(tenant->mpSprite->mpSector, inn);
        EXPECT_EQ(tenant->mpSprite->mpointMap, KXGeoPoint2D(150, 560));
        EXPECT_FALSE(tenant->mbActive) << "hidden from the map";
    }
    EXPECT_EQ(innkeeper->mpSprite->mpSector, inn) << "the innkeeper is a tenant";
}

// A soldier's profile is his place in the design table: a place beyond the table ends the load.
TEST_F(MissionLoadTest, ADemoSoldierBeyondTheDesignTableIsFatal) {
    zrtest::WriteDemoTables("Data/Configuration");
    zrtest::DemoMissionFiles files;
    files.mEditRecords = [](levelrecords::Mission& records) { records.soldiers.back().profile = 7; };
    levelgen::Mission mission;
    std::string error;
    ASSERT_TRUE(zrtest::WriteDemoMission(files, mission, error)) << error;
    mpDesignTables = std::make_unique<VLProfileManager>("Data/Configuration");
    mCampaign.mstrProtoLevelName = "Thornbury";
    mCampaign.mstrMissionFileName = "Thornbury";
    NewEngine();
    VLElementLinks::mCurrent.mpSpriteFactory = &ObjectSprite;
    zrtest::ScriptedSprite::sbReadSceneryRecords = true;
    EXPECT_FATAL_REPORT(Engine().InitializeFromMission(nullptr),
                        "The soldier's profile 7 is not in the design table (7 records)");
    zrtest::ScriptedSprite::sbReadSceneryRecords = false;
}

// NPCs come from the mission file only: those of the file are level elements, found again by their
// creation id when a save is read in place; one made in play has no maker for its master code.
TEST_F(MissionLoadTest, TheMissionFilesCiviliansComeBackFromASaveAndOneMadeInPlayCannot) {
    mvecFilled = {nullptr, nullptr, nullptr};
    const std::vector<CivilianRecord> civilians{{300.0f, 500.0f, 0, 20}, {340.0f, 500.0f, 0, 40}};
    zrtest::DemoMissionFiles files;
    files.mbBare = true;
    files.mvecActorChunks = {[&civilians](ChunkWriter& out) { return zrtest::PutCivilianChunk(out, civilians); }};
    levelgen::Mission mission;
    std::string error;
    ASSERT_TRUE(zrtest::WriteDemoMission(files, mission, error)) << error;
    mCampaign.mstrProtoLevelName = "Thornbury";
    mCampaign.mstrMissionFileName = "Thornbury";
    NewEngine();
    LoadDemoMission();
    const auto read = [this] {
        std::vector<MissionCivilian*> found;
        for (int32_t i = 0; i < Engine().marrayActors.GetSize(); ++i)
            if (auto* civilian = dynamic_cast<MissionCivilian*>(Engine().marrayActors[i])) found.push_back(civilian);
        return found;
    };
    const std::vector<MissionCivilian*> before = read();
    ASSERT_EQ(before.size(), 2u);
    EXPECT_EQ(before[1]->mpSprite->mpointMap, KXGeoPoint2D(340.0f, 500.0f));
    EXPECT_EQ(before[1]->GetMoney(), 40u);
    EXPECT_LT(before[1]->mulCreationId, Engine().mulCreationMark) << "a level element";

    const auto save = [this] { return Write([this](KXFile& file) { return Engine().Serialize(file); }); };
    const auto load = [this](const std::vector<uint8_t>& bytes) {
        return Read(bytes, [this](KXFile& file) { return Engine().Serialize(file); });
    };
    zrtest::ReportLog reports;
    EXPECT_TRUE(load(save()));
    EXPECT_EQ(read(), before) << "the same civilians, read in place";

    auto* walker = new MissionCivilian();
    Engine().AddElement(walker, false, true);
    EXPECT_FALSE(load(save()));
    EXPECT_EQ(reports.Messages().back(), "No element can be made for master code 0x0");
}

}  // namespace
}  // namespace worldtest

namespace worldtest {
namespace {

// The demo's level description, written by the description writer into the text folder, is the
// one the engine finds for the current mission.
TEST_F(MissionLoadTest, DemoMissionHasItsDescription) {
    std::string error;
    ASSERT_TRUE(zrtest::WriteDemoTexts("Data/Text", error)) << error;
    mCampaign.mulMissionProfileId = 'T' | '1' << 8;
    zrtest::ReportLog reports;
    const CResDescrManager::SResDescLevel* level = Engine().GetDynResources(0);
    ASSERT_NE(level, nullptr);
    EXPECT_TRUE(reports.Messages().empty());
    EXPECT_EQ(level->mShortBriefing.mulCount, 3u);
    EXPECT_EQ(level->mMission.mulText, leveldescription::kArchiveBase);
    EXPECT_EQ(level->mPopup.mvectorPictures.size(), 5u);
    EXPECT_EQ(Engine().GetDynResources('T' | '1' << 8), level);
}

}  // namespace
}  // namespace worldtest
