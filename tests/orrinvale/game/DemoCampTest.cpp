// The demo's camp on Elmswold as the demo's data has it: the level and the mission written by the
// level generator from demo/levels/elmswold.level and .mission, the script assembled from
// demo/levels/elmswold.sasm. Its world has a beam-me slot for each of the demo's characters, and
// its script binds the thirteen production sectors to the level's zones and points and puts the
// selected characters into the next mission's team; the game object over it leaves the camp for
// the chosen mission once the player confirms the start. Beside it, the missions the campaign
// plays from the camp: the bonus mission and the raid on the tithe barn.
#include <gtest/gtest.h>

#include <cctype>
#include <deque>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "orrinvale/ai/VLAIStatics.h"
#include "orrinvale/ai/VLElementActorCivilian.h"
#include "orrinvale/campaign/VLPCDescription.h"
#include "orrinvale/campaign/VLSectorProduction.h"
#include "orrinvale/elements/VLElementBonus.h"
#include "orrinvale/elements/VLElementMakers.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/humans/VLElementActorPC.h"
#include "orrinvale/levelmap/VLSectorScript.h"
#include "orrinvale/menus/VLFocusManager.h"
#include "orrinvale/script/VLScriptSide.h"
#include "tests/orrinvale/game/GameFixture.h"
#include "tests/orrinvale/script/NativesFixture.h"
#include "tests/support/MenuDriver.h"
#include "tests/support/ReportLog.h"
#include "tests/support/ScriptedSprite.h"
#include "tools/ScriptAssembler.h"
#include "virtualmachine/KXSimpleVirtualMachine.h"

namespace gametest {
namespace {

// Whether a report is a script's error ("Script Error: ...", "Script error: ...", "ACHTUNG :
// Script error ...").
bool IsScriptError(const std::string& report) {
    std::string lower = report;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower.find("script error") != std::string::npos;
}

// The demo's characters, each with a place at the camp.
constexpr int32_t kCharacters = 10;
// The sectors that store goods (types 0 to 8) have a point each.
constexpr uint32_t kStoringSectors = 9;

class DemoCampTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        OpenScreen(640, 480);
        zrtest::WriteDemoTables("Data/Configuration");
        zrtest::DemoMissionFiles files;
        files.mstrName = "Elmswold";
        files.mstrSource = "elmswold";
        files.mbSoldiers = false;
        std::string error;
        ASSERT_TRUE(zrtest::WriteDemoMission(files, mIds, error)) << error;
        mpDesignTables = std::make_unique<VLProfileManager>("Data/Configuration");
        mCampaign.mstrProtoLevelName = "Elmswold";
        mCampaign.mstrMissionFileName = "Elmswold";
        for (uint32_t type = 0; type < VLSectorProduction::TypeCount; ++type)
            mCampaign.mvecProductionSectors.emplace_back(VLSectorProduction::Type(type));
        NewEngine();
    }
    void TearDown() override {
        mpStatics.reset();
        mpDriver.reset();
        mpEngine.reset();
        scripttest::ForgetScripts();
        GameTest::TearDown();
    }

    // The raid started with the band of mvecBandProfiles at mvecBandPlaces: its mission written,
    // standing on Thornbury's level with a mission file of its own (the support writes the level
    // beside the mission, under the mission's name; mRaidIds names its elements), its world made
    // with its civilian the game's and its scenery's records read, the brains' level data installed
    // as the game installs it for the guards and the tithe-keeper, and the world initialized.
    void StartRaid() {
        zrtest::DemoMissionFiles files;
        files.mstrName = "TitheBarn";
        files.mstrSource = "tithebarn";
        files.mstrLevelSource = "thornbury";
        std::string error;
        ASSERT_TRUE(zrtest::WriteDemoMission(files, mRaidIds, error)) << error;
        mCampaign.mstrProtoLevelName = "TitheBarn";
        mCampaign.mstrMissionFileName = "TitheBarn";
        VLElementMakers::mpCivilian = &VLElementActorCivilian::Make;
        zrtest::ScriptedSprite::sbReadSceneryRecords = true;
        const bool started = StartScriptedWorld("tithebarn.sasm", "TitheBarn");
        zrtest::ScriptedSprite::sbReadSceneryRecords = false;
        ASSERT_TRUE(started);
        mpStatics = std::make_unique<VLAIStatics>();
        mpStatics->SetUniversalFrameCounter(Engine().mulFrameCounter);
        Engine().Initialize();
    }
    // The raid's element of that name in its mission; null when it has none.
    VLElement* RaidElement(const std::string& name) {
        for (const levelgen::LevelId& id : mRaidIds.ids)
            if (id.name == name && id.creation >= 0) return Engine().FindElement(static_cast<uint32_t>(id.creation));
        return nullptr;
    }

    // Binds the demo's script `source` (demo/levels) as the mission `name`'s and makes the world
    // from the mission file; mlOfferedSlots holds how many beam-me slots the campaign was offered.
    // False, with the failure added, when a step fails.
    bool StartScriptedWorld(const std::string& source, const std::string& name) {
        VLScriptSide::Install();
        // The script side knows the engine it is made with.
        NewEngine();
        ScriptAssembler assembler;
        assembler.DefineGameNatives();
        const std::string scripts = "Data/Levels/" + name + ".scb";
        if (!assembler.AssembleFile(zrtest::SourceTreePath("demo/levels/" + source).string(), scripts)) {
            ADD_FAILURE() << assembler.FormatErrors(source);
            return false;
        }
        if (!KXSimpleVirtualMachine::InitializeMission(name)) {
            ADD_FAILURE() << "the scripts of " << name << " are not bound";
            return false;
        }
        Toolbox::SetScriptsSwitch(&scripttest::ScriptsOn);
        mlOfferedSlots = 0;
        mCampaign.mPlaceTeam = [this](KXArray<VLElement*>& elements, std::vector<VLbeamMe>& offered) {
            mlOfferedSlots = static_cast<int32_t>(offered.size());
            PlaceBand(elements, offered);
        };
        if (!Engine().InitializeFromMission(nullptr)) {
            ADD_FAILURE() << "the world of " << name << " is not made";
            return false;
        }
        return true;
    }

    // The band's characters as the game makes them, on the demo's design tables (by default the
    // first, the hero in the town's guise, is the gang's first and the others follow him in the
    // table; mvecBandProfiles, when given, names each one's place in the table), each at its place
    // of mvecBandPlaces on the first slot's layer; their sprites play every animation.
    void PlaceBand(KXArray<VLElement*>& elements, const std::vector<VLbeamMe>& slots) {
        const KXArray<VLCharacterProfile*>& characters = mpDesignTables->marrayCharacters;
        for (size_t i = 0; i < mvecBandPlaces.size(); ++i) {
            const size_t profile = i < mvecBandProfiles.size() ? mvecBandProfiles[i] : i + 1;
            mBand.emplace_back(characters[static_cast<int32_t>(profile % characters.GetSize())], true);
            auto* pc = new VLElementActorPC(&mBand.back());
            pc->muwBeamMeIndex = static_cast<uint16_t>(i);
            zrtest::ScriptedSprite& sprite = zrtest::ScriptedSprite::Of(*pc);
            for (uint32_t animation = 0; animation <= 328; ++animation) {
                sprite.SetAnimation(VLanimation(animation), {4, 1, 10, {}, 0});
            }
            const KXGeoPoint2D& at = mvecBandPlaces[i];
            pc->mpSprite->mpointMap = at;
            pc->mpSprite->musLayer = slots.empty() ? 0 : slots[0].muwLayer;
            pc->mpSprite->mboxMoveMap =
                KXGeoBoundingBox2D(KXGeoPoint2D(at.x - 5.0f, at.y - 5.0f), KXGeoPoint2D(at.x + 5.0f, at.y + 5.0f));
            elements.InsertLast(pc);
            mvecBand.push_back(pc);
        }
    }

    levelgen::Mission mIds;
    levelgen::Mission mRaidIds;
    std::unique_ptr<VLAIStatics> mpStatics;
    std::unique_ptr<zrtest::MenuDriver> mpDriver;
    int32_t mlOfferedSlots = 0;
    std::vector<KXGeoPoint2D> mvecBandPlaces;
    std::vector<size_t> mvecBandProfiles;
    std::deque<VLPCDescription> mBand;
    std::vector<VLElementActorPC*> mvecBand;
};

TEST_F(DemoCampTest, TheCampsScriptBindsEveryProductionSectorToItsZoneAndPoint) {
    zrtest::ReportLog reports;
    ASSERT_TRUE(StartScriptedWorld("elmswold.sasm", "Elmswold"));
    // The campaign is offered a slot for each character.
    EXPECT_EQ(mlOfferedSlots, kCharacters);
    Engine().Initialize();
    EXPECT_GE(Engine().marrayScriptGlobals.GetSize(), 1);
    if (Engine().marrayScriptGlobals.GetSize() >= 1) {
        EXPECT_EQ(Engine().marrayScriptGlobals[0], static_cast<int32_t>(VLSectorProduction::TypeCount));
    }
    std::vector<VLSectorScript*> zones;
    for (uint32_t type = 0; type < VLSectorProduction::TypeCount; ++type) {
        const VLSectorProduction& sector = mCampaign.mvecProductionSectors[type];
        EXPECT_NE(sector.mpScriptSector, nullptr) << "type " << type;
        EXPECT_EQ(sector.mvecPoints.size(), type < kStoringSectors ? 1u : 0u) << "type " << type;
        for (VLSectorScript* zone : zones) EXPECT_NE(zone, sector.mpScriptSector) << "type " << type;
        zones.push_back(sector.mpScriptSector);
    }
    for (const std::string& report : reports.Messages()) EXPECT_EQ(report.find("Script Error"), std::string::npos) << report;
}

TEST_F(DemoCampTest, ATeamIsChosenStartAsksAndYesEndsTheCampWithTheSelectedMissionNext) {
    VLMissionProfile next;
    next.meType = VLMission::TypeAttack;
    next.muwBeamMeSlots = 2;
    VLMission chosen(&next);
    mCampaign.mpSelectedMission = &chosen;
    mpEngine.reset();
    VLGame& game = Build(kCamp, 0);
    EXPECT_EQ(game.GetEngine()->mstrMissionName, "Elmswold");
    ASSERT_NE(game.mpWidgetRequirements, nullptr);
    // The team chosen: the start button follows it.
    VLPCDescription member;
    mCampaign.mvecMissionTeam.push_back(&member);
    game.UpdateMissionTeam();
    ASSERT_TRUE(game.mbuttonStartMission.mbEnabled);
    // Start asks the camp's question; the window grows and the player answers yes.
    game.DisplayMissionState(Toolbox::GetMenuText(253), VLsubTypeSimpleMessage(41), true);
    mpDriver = std::make_unique<zrtest::MenuDriver>();
    mpDriver->Wait(2).Key(VLFocusManager::kKeyReturn);
    mBus.mvecMessages.clear();
    uint32_t result = 0;
    for (int frame = 0; frame < 60 && !mpDriver->IsScriptDone(); ++frame) ASSERT_FALSE(game.Frame(result));
    ASSERT_TRUE(mpDriver->IsScriptDone());
    ASSERT_FALSE(mBus.mvecMessages.empty());
    EXPECT_TRUE(mBus.mvecMessages.back().Is(VLtypeMessageSimple, 41));
    // The camp's start the message asks for: the selected mission next, the camp ends with 4.
    mCampaign.mCalls.clear();
    game.CampStart();
    EXPECT_EQ(Calls(mCampaign, "SelectNextMission").size(), 1u);
    EXPECT_EQ(Calls(mCampaign, "SetDataToProductionSector").size(), 1u);
    EXPECT_TRUE(game.Frame(result));
    EXPECT_EQ(result, VLGame::kResultNextMission);
}

// The campaign's bonus mission stands on the camp's level: its world has the band's places and its
// script wins it at the first victory check.
TEST_F(DemoCampTest, TheBonusMissionOnTheCampsLevelIsWonAtOnce) {
    zrtest::DemoMissionFiles files;
    files.mstrName = "ElmswoldOutro";
    files.mstrSource = "elmswoldoutro";
    files.mstrLevelSource = "elmswold";
    files.mbSoldiers = false;
    std::string error;
    levelgen::Mission ids;
    ASSERT_TRUE(zrtest::WriteDemoMission(files, ids, error)) << error;
    mCampaign.mstrProtoLevelName = "ElmswoldOutro";
    mCampaign.mstrMissionFileName = "ElmswoldOutro";
    zrtest::ReportLog reports;
    ASSERT_TRUE(StartScriptedWorld("elmswoldoutro.sasm", "ElmswoldOutro"));
    EXPECT_EQ(mlOfferedSlots, kCharacters);
    Engine().Initialize();
    Engine().mbForceVictoryCheck = true;
    for (int frame = 0; frame < 50 && !Engine().mbMissionWon; ++frame) Engine().PerformHourglass();
    EXPECT_TRUE(Engine().mbMissionWon);
    for (const std::string& report : reports.Messages()) EXPECT_EQ(report.find("Script Error"), std::string::npos) << report;
}

TEST_F(DemoCampTest, TheTeamButtonPutsTheSelectedCharactersIntoTheNextMissionsTeam) {
    zrtest::ReportLog reports;
    mvecBandPlaces = {KXGeoPoint2D(380, 300), KXGeoPoint2D(460, 300), KXGeoPoint2D(560, 300)};
    ASSERT_TRUE(StartScriptedWorld("elmswold.sasm", "Elmswold"));
    Engine().Initialize();
    ASSERT_EQ(mvecBand.size(), 3u);
    // The button's message with nobody selected, then with the second and third, then with the
    // first and the second again: each selected character joins once.
    const struct {
        std::vector<size_t> mvecSelected;
        std::vector<size_t> mvecTeam;
    } steps[] = {{{}, {}}, {{1, 2}, {1, 2}}, {{0, 1}, {1, 2, 0}}};
    for (const auto& step : steps) {
        Engine().mlistSelectedPCs.Destroy();
        for (size_t selected : step.mvecSelected) ASSERT_TRUE(Engine().SelectPC(mvecBand[selected], true, false));
        Engine().ProcessMessage(1000, 0, 0);
        std::vector<VLPCDescription*> team;
        for (size_t member : step.mvecTeam) team.push_back(&mBand[member]);
        EXPECT_EQ(mCampaign.mvecMissionTeam, team) << step.mvecSelected.size() << " selected";
    }
    for (const std::string& report : reports.Messages()) EXPECT_EQ(report.find("Script Error"), std::string::npos) << report;
}

// The characters' places in the demo's design table.
constexpr size_t kHeroInTown = 1;
constexpr size_t kGrandPiers = 2;
constexpr size_t kPeasant = 7;
// The raid's script checks its victory every three seconds of 25 frames.
constexpr int kFramesPerVictoryCheck = 75;

// A band that sets out on the raid: its characters (by their places in the design table), the one
// who takes the tithe, the one who falls on the way (none: -1), and whether the other lies knocked
// out in the lane before he stands there. The hero may be missing: he may have fallen at Thornbury
// after its win, and the camp then sends whoever is left.
struct RaidBand {
    const char* mpName;
    std::vector<size_t> mvecProfiles;
    size_t mTaker;
    int32_t mlFallen;
    bool mbKnockedOut = false;
};

void PrintTo(const RaidBand& band, std::ostream* os) { *os << band.mpName; }

class DemoRaidTest : public DemoCampTest, public testing::WithParamInterface<RaidBand> {};

// The raid on the tithe barn stands on Thornbury's level with a mission file of its own, its world
// as the game makes it (its guards, the tithe-keeper, the arrows and the two sacks of the tithe by
// the cart): it is won only once the tithe is taken and every member of the band that set out who
// is alive stands in the lane out of the village, whoever the band is. The taker takes each sack
// as a player does, a click on it walking him there to pick it up: the band's money rises by its
// hundred crowns, and once both are taken the script's global 0 and the first objective say so.
// The members are put into the lane where their walk would leave them, the lane told as the line
// crossing tells it. A member knocked out by blows (the engine's concussion) and lying in the lane
// is not there: the raid is won only once he has come to and stands up there. No script error is
// made on the way.
TEST_P(DemoRaidTest, TheRaidIsWonOnceTheTitheIsTakenAndTheBandStandsInTheLane) {
    const RaidBand& band = GetParam();
    // The lane's middle, and its corner against the courtyard's walls where a member crowded by
    // the others halts.
    const KXGeoPoint2D lane(80, 680), corner(60, 712), well(300, 600);
    mvecBandPlaces = {well, KXGeoPoint2D(470, 680)};
    mvecBandProfiles = band.mvecProfiles;
    zrtest::ReportLog reports;
    ASSERT_NO_FATAL_FAILURE(StartRaid());
    EXPECT_EQ(mlOfferedSlots, 4);
    // The script's zone among the locations, after its one point: the lane.
    VLFastFindGrid& grid = Engine().mFastFindGrid;
    ASSERT_EQ(grid.GetScriptObjects().GetSize(), 2);
    auto* laneZone = dynamic_cast<VLSectorScript*>(grid.GetScriptObjects()[1]);
    ASSERT_NE(laneZone, nullptr);
    const auto frames = [&](int count, const std::function<bool()>& until) {
        for (int frame = 0; frame < count && !until(); ++frame) Engine().PerformHourglass();
    };
    const auto step = [&](VLElementActorPC* pc, const KXGeoPoint2D& at, VLSectorScript* zone) {
        VLSpriteInterface& sprite = *pc->mpSprite;
        sprite.mpointMap = at;
        sprite.mulPositionValidity = VLPositionInterface::ValidMap;
        sprite.ComputePositionAll();
        grid.GetSector(sprite.mpointMap, sprite.mpointMap, 0, sprite.mpSector);
        if (zone != nullptr) zone->Enter(pc);
        frames(30, [&] { return Engine().mbMissionWon; });
    };
    ASSERT_EQ(mvecBand.size(), 2u);
    EXPECT_EQ(mvecBand[0]->IsOrrin(), band.mvecProfiles[0] == kHeroInTown);
    EXPECT_FALSE(mvecBand[1]->IsOrrin());
    VLElementActorPC* taker = mvecBand[band.mTaker];
    VLElementActorPC* other = mvecBand[1 - band.mTaker];
    // The taker in the lane without the tithe: the check is asked for, and fails.
    step(taker, lane, laneZone);
    EXPECT_FALSE(Engine().mbMissionWon);
    EXPECT_EQ(Engine().marrayScriptGlobals[0], 0);
    // Back by the well, in sight of the sacks; each clicked on, walked to and picked up.
    step(taker, well, nullptr);
    EXPECT_FALSE(Engine().mbMissionWon);
    const int32_t money = mCampaign.GetValue(VLCampaignValue(1));
    int32_t taken = 0;
    for (const char* name : {"tithe-sack-west", "tithe-sack-east"}) {
        SCOPED_TRACE(name);
        auto* bonus = dynamic_cast<VLElementBonus*>(RaidElement(name));
        ASSERT_NE(bonus, nullptr);
        frames(50, [&] { return !bonus->mbBlip; });
        ASSERT_FALSE(bonus->mbBlip) << "the taker by the well sees the sack";
        ASSERT_TRUE(bonus->MouseClicked(bonus->mpSprite->mpointMap, 0, taker));
        frames(400, [&] { return bonus->mbPickedUp; });
        EXPECT_TRUE(bonus->mbPickedUp);
        EXPECT_EQ(mCampaign.GetValue(VLCampaignValue(1)), money + 100 * ++taken);
        frames(30, [] { return false; });
        EXPECT_EQ(Engine().marrayScriptGlobals[0], taken == 2 ? 1 : 0) << "the tithe is taken with both sacks";
    }
    if (band.mlFallen >= 0) {
        // One of the band falls on the way; the mission goes on.
        VLElementActorPC* fallen = mvecBand[static_cast<size_t>(band.mlFallen)];
        fallen->GetWounded(1000, nullptr);
        ASSERT_TRUE(fallen->IsDead());
        frames(30, [] { return false; });
        EXPECT_FALSE(Engine().mbEndedLost);
    }
    // The tithe taken, the taker steps into the lane again: won when the other has fallen, not
    // while he is alive and away; he steps into the lane's corner, against the walls: won.
    step(taker, lane, laneZone);
    if (band.mlFallen >= 0) {
        EXPECT_TRUE(Engine().mbMissionWon);
    } else {
        EXPECT_FALSE(Engine().mbMissionWon) << "a member of the band is away";
        if (band.mbKnockedOut) {
            // Blows enough to knock him out, as a soldier's would; he lies in the lane's corner.
            other->AddConcussionOfTheBrain(100, nullptr);
            ASSERT_TRUE(other->mbUnconscious);
            step(other, corner, laneZone);
            frames(4 * kFramesPerVictoryCheck, [&] { return Engine().mbMissionWon; });
            EXPECT_FALSE(Engine().mbMissionWon) << "a member lies knocked out in the lane";
            EXPECT_TRUE(other->mbUnconscious);
            EXPECT_TRUE(laneZone->IsReallyInside(other));
            // He comes to where he lies, gets up, and the next check finds the whole band there.
            frames(3000, [&] { return !other->mbUnconscious; });
            ASSERT_FALSE(other->mbUnconscious);
            frames(2 * kFramesPerVictoryCheck, [&] { return Engine().mbMissionWon; });
            EXPECT_TRUE(laneZone->IsReallyInside(other));
        } else {
            step(other, corner, laneZone);
        }
        EXPECT_TRUE(Engine().mbMissionWon);
    }
    EXPECT_FALSE(Engine().mbEndedLost);
    for (const std::string& report : reports.Messages()) EXPECT_FALSE(IsScriptError(report)) << report;
}

INSTANTIATE_TEST_SUITE_P(
    Bands, DemoRaidTest,
    testing::Values(RaidBand{"TheHeroAndGrandPiers", {kHeroInTown, kGrandPiers}, 0, -1},
                    RaidBand{"GrandPiersAndAPeasantWithoutTheHero", {kGrandPiers, kPeasant}, 0, -1},
                    RaidBand{"APeasantAndGrandPiersWithoutTheHero", {kPeasant, kGrandPiers}, 0, -1},
                    RaidBand{"TheHeroAndAPeasantWhoFalls", {kHeroInTown, kPeasant}, 0, 1},
                    RaidBand{"TheHeroAndGrandPiersWhoLiesKnockedOutInTheLane", {kHeroInTown, kGrandPiers}, 0, -1, true}),
    [](const testing::TestParamInfo<RaidBand>& info) { return std::string(info.param.mpName); });

// A raid lost before it is won: who falls (by the band's places; -1 the tithe-keeper), and the
// defeat's words the script chooses, the level's lost debriefing that names them.
struct RaidLoss {
    const char* mpName;
    std::vector<size_t> mvecProfiles;
    std::vector<int32_t> mvecFallen;
    int32_t mlText;
};

void PrintTo(const RaidLoss& loss, std::ostream* os) { *os << loss.mpName; }

class DemoRaidLossTest : public DemoCampTest, public testing::WithParamInterface<RaidLoss> {};

// The engine loses a mission when one of the named band (the hero, Grand Piers: their profiles
// are VIPs) is killed, when a civilian is killed, or when nobody of the band is left free; the
// raid's script then chooses the words that name who fell: 1 the hero, 2 Grand Piers, 3 both, 4
// the tithe-keeper (0, the guards held the yard, when nobody of the band is left free). (Its words
// were always the first, whoever fell.) No script error is made on the way.
TEST_P(DemoRaidLossTest, TheRaidLostNamesWhoFell) {
    const RaidLoss& loss = GetParam();
    mvecBandPlaces = {KXGeoPoint2D(300, 600), KXGeoPoint2D(470, 680)};
    mvecBandPlaces.resize(loss.mvecProfiles.size());
    mvecBandProfiles = loss.mvecProfiles;
    zrtest::ReportLog reports;
    ASSERT_NO_FATAL_FAILURE(StartRaid());
    // A while of the raid, nobody hurt: it goes on.
    uint32_t result = 0;
    for (int frame = 0; frame < 100 && result == 0; ++frame) result = Engine().PerformHourglass();
    ASSERT_EQ(result, 0u);
    for (int32_t fallen : loss.mvecFallen) {
        VLElementActorHuman* human =
            fallen >= 0 ? mvecBand[static_cast<size_t>(fallen)] : AsHumanActor(RaidElement("tithe-keeper"));
        ASSERT_NE(human, nullptr);
        human->GetWounded(1000, nullptr);
        ASSERT_TRUE(human->IsDead());
    }
    // The loss ends the mission at the next frames, lost, with the words that name who fell.
    for (int frame = 0; frame < 100 && result == 0; ++frame) result = Engine().PerformHourglass();
    EXPECT_EQ(result, 1u) << "the mission quit as lost";
    EXPECT_FALSE(Engine().mbMissionWon);
    EXPECT_EQ(Engine().mlVictoryDefeatText, loss.mlText);
    for (const std::string& report : reports.Messages()) EXPECT_FALSE(IsScriptError(report)) << report;
}

INSTANTIATE_TEST_SUITE_P(
    Losses, DemoRaidLossTest,
    testing::Values(RaidLoss{"TheHeroFalls", {kHeroInTown, kGrandPiers}, {0}, 1},
                    RaidLoss{"GrandPiersFalls", {kHeroInTown, kGrandPiers}, {1}, 2},
                    RaidLoss{"GrandPiersFallsBesideAPeasantWithoutTheHero", {kPeasant, kGrandPiers}, {1}, 2},
                    RaidLoss{"BothFallInOneFrame", {kHeroInTown, kGrandPiers}, {0, 1}, 3},
                    RaidLoss{"TheTitheKeeperFalls", {kHeroInTown, kGrandPiers}, {-1}, 4}),
    [](const testing::TestParamInfo<RaidLoss>& info) { return std::string(info.param.mpName); });

}  // namespace
}  // namespace gametest
