// The demo mission on Thornbury played headless with its own script, as the demo's data has them:
// the level and the mission written by the level generator, the script assembled from
// demo/levels/thornbury.sasm, the level's texts and speech, a 1024 x 768 screen on the dummy
// drivers, the draws seeded and the clock driven. The world ticks a fixed number of frames; the
// script's blocks run in its second second and write their verdicts into script globals; message
// 1500 opens the sheriff's letter and the first dialogue, which the menu driver closes as a
// player would; the world saved halfway loads and saves again the same bytes. Then the mission as
// its briefing tells it: the hero alone in the exit lane does not win it; the gate's guard knocked
// out and his purse taken, the garden's gate opens for the band; the stocks opened by the hero's
// hand free Grand Piers, who joins the band; the two in the exit lane win it, and Grand Piers joins
// the gang. Grand Piers killed loses it; however it is lost, the defeat's words are those of what
// befell.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "orrinvale/ai/VLAIStatics.h"
#include "orrinvale/ai/VLElementActorSoldier.h"
#include "orrinvale/elements/VLElementTarget.h"
#include "orrinvale/engine/VLSequenceElementInteraction.h"
#include "orrinvale/engine/VLSequenceManager.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/humans/VLElementActorPC.h"
#include "orrinvale/game/VLShortBriefings.h"
#include "orrinvale/levelmap/VLDoor.h"
#include "orrinvale/levelmap/VLPatch.h"
#include "orrinvale/levelmap/VLSectorScript.h"
#include "orrinvale/menus/VLFocusManager.h"
#include "orrinvale/menus/VLMenuDebriefing.h"
#include "orrinvale/menus/VLMenuDialogue.h"
#include "orrinvale/menus/VLMenuPopupScroll.h"
#include "orrinvale/script/VLScript.h"
#include "orrinvale/script/VLScriptSide.h"
#include "tests/orrinvale/game/GameFixture.h"
#include "tests/orrinvale/script/NativesFixture.h"
#include "tests/support/DemoSpeech.h"
#include "tests/support/MenuDriver.h"
#include "tests/support/ReportLog.h"
#include "tools/ScriptAssembler.h"
#include "tools/description/LevelDescriptionSource.h"
#include "virtualmachine/KXSimpleVirtualMachine.h"
#include "zozorev/core/KXRandom.h"
#include "zozorev/render/levelresources/CResDataBase.h"

namespace gametest {
namespace {

constexpr uint32_t kThornbury = 'T' | '1' << 8;
// The script's check globals (demo/levels/thornbury.sasm): blocks 0 to 10 run in the second
// second; 11 on message 1500; 12 when the cart reaches its lane's east end; 13 when the hero
// stands in the exit lane at a victory check.
constexpr int32_t kBlockGlobals = 11;
constexpr int32_t kModalGlobal = 11;
constexpr int32_t kCartGlobal = 12;
constexpr int32_t kVictoryGlobal = 13;
constexpr int32_t kCartArrivals = 20;
// The exit lane among the mission's locations.
constexpr int32_t kExitLane = 4;
// The place of the gate's guard among the script's actors.
constexpr int32_t kGuardPlace = 22;
// The place of Grand Piers among them; 1 once the gate's key is taken, once he is freed, once he
// has joined the gang.
constexpr int32_t kPiersPlace = 23;
constexpr int32_t kKeyTaken = 24;
constexpr int32_t kPiersFreed = 25;
constexpr int32_t kPiersJoined = 26;
// The garden's gate among the level's gates; the objectives: free Grand Piers, bring him out with
// the hero, take the gate's key.
constexpr int32_t kGardenGate = 3;
constexpr uint32_t kFreeObjective = 0;
constexpr uint32_t kOutObjective = 1;
constexpr uint32_t kKeyObjective = 2;
// A hand on a script target (what a character's act at it sends it).
constexpr uint32_t kActivatedByHand = 149;
// The level's lost debriefings (demo/levels/thornbury.description): nobody of the band left free,
// the hero killed, Grand Piers killed, a townsman killed.
constexpr int32_t kNobodyFreeText = 0;
constexpr int32_t kHeroKilledText = 1;
constexpr int32_t kPiersKilledText = 2;
constexpr int32_t kTownsmanKilledText = 3;
// Its won debriefings: Grand Piers brought out, the same night told at length, and a win after
// which Grand Piers, the hero, or both fell.
constexpr int32_t kWonText = 0;
constexpr int32_t kWonPiersFellText = 2;
constexpr int32_t kWonHeroFellText = 3;
constexpr int32_t kWonBothFellText = 4;

class DemoMissionRunTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // The player's hands and the driven clock, for the whole run.
        mpDriver = std::make_unique<zrtest::MenuDriver>();
        VLScriptSide::Install();
        OpenScreen(1024, 768);
        mProfile.mfScreenWidth = 1024;
        mProfile.mfScreenHeight = 768;
        // The level's texts and speech, for the pop-up and the dialogue.
        ASSERT_TRUE(zrtest::WriteDemoSpeech("Data/Text"));
        std::string error;
        ASSERT_TRUE(leveldescription::Build({zrtest::SourceTreePath("demo/levels/thornbury.description").string()},
                                            "Data/Text", error))
            << error;
        ASSERT_TRUE(mpResources->AttachResourceFile("Data/Text/Level.res"));
        mOptions.mstrTextPath = "Data/Text";
        mCampaign.mulMissionProfileId = kThornbury;
        VLShortBriefingsInterface::mpInstance = &mBriefings;
        // The mission's files and its script, as the demo's data has them, the script loaded as the
        // game loads it for the mission's file name.
        WriteDemoMission(mIds, true);
        PlaceRealTeam();
        ScriptAssembler assembler;
        assembler.DefineGameNatives();
        ASSERT_TRUE(assembler.AssembleFile(zrtest::SourceTreePath("demo/levels/thornbury.sasm").string(),
                                           "Data/Levels/Thornbury.scb"))
            << assembler.FormatErrors("thornbury.sasm");
        ASSERT_TRUE(KXSimpleVirtualMachine::InitializeMission("Thornbury"));
        // Scripts on; the draws seeded; the world loaded and started.
        Toolbox::SetScriptsSwitch(&scripttest::ScriptsOn);
        // The sprites save their places, as the game's do.
        zrtest::ScriptedSprite::sbSavePositions = true;
        KXRandom::Seed(92);
        mpReports = std::make_unique<zrtest::ReportLog>();
        LoadDemoMission();
        mpStatics = std::make_unique<VLAIStatics>();
        mpStatics->SetUniversalFrameCounter(Engine().mulFrameCounter);
        mpHero = Hero();
        ASSERT_NE(mpHero, nullptr);
        Engine().mfViewWidth = 1024;
        Engine().mfViewHeight = 768;
        Engine().Initialize();
    }
    void TearDown() override {
        mpStatics.reset();
        mpReports.reset();
        zrtest::ScriptedSprite::sbSavePositions = false;
        mpDriver.reset();
        VLShortBriefingsInterface::mpInstance = &mShortBriefings;
        mpEngine.reset();
        scripttest::ForgetScripts();
        VLMenuPopupScroll::ResetStatics();
        CResDataBase::RemoveAll();
        CResDataBase::SetBaseIdentifier(0);
        GameTest::TearDown();
    }

    // The band's characters as the game makes them, on the demo's design tables: the hero at the
    // gate, his companion at the inn's step (the slot whose arrival the script's "Sentry" keeps);
    // their sprites play every animation.
    void PlaceRealTeam() {
        const KXArray<VLCharacterProfile*>& characters = mpDesignTables->marrayCharacters;
        ASSERT_GE(characters.GetSize(), 2);
        mTeam.emplace_back(characters[0], true);
        mTeam.emplace_back(characters[1], true);
        mCampaign.mvecDescriptions = {&mTeam[0], &mTeam[1]};
        VLElementMakers::SetMasterRow(1, &VLElementActorPC::MakeForMasterCode);
        mCampaign.mPlaceTeam = [this](KXArray<VLElement*>& elements, std::vector<VLbeamMe>& slots) {
            for (const VLbeamMe& slot : slots) {
                if (slot.muwSlot != 0 && slot.muwSlot != 2) continue;
                auto* pc = new VLElementActorPC(&mTeam[slot.muwSlot == 0 ? 0 : 1]);
                pc->muwBeamMeIndex = slot.muwSlot;
                zrtest::ScriptedSprite& sprite = zrtest::ScriptedSprite::Of(*pc);
                for (uint32_t animation = 0; animation <= 328; ++animation) {
                    sprite.SetAnimation(VLanimation(animation), {4, 1, 10, {}, 0});
                }
                pc->mpSprite->mpointMap = slot.mPosition;
                pc->mpSprite->musLayer = slot.muwLayer;
                const KXGeoPoint2D& at = slot.mPosition;
                pc->mpSprite->mboxMoveMap =
                    KXGeoBoundingBox2D(KXGeoPoint2D(at.x - 5.0f, at.y - 5.0f), KXGeoPoint2D(at.x + 5.0f, at.y + 5.0f));
                elements.InsertLast(pc);
            }
        };
    }
    // The hero: the character who leads the band.
    VLElementActorPC* Hero() {
        for (int32_t i = 0; i < Engine().marrayPCs.GetSize(); ++i) {
            auto* pc = dynamic_cast<VLElementActorPC*>(Engine().marrayPCs[i]->GetElement());
            if (pc != nullptr && pc->IsOrrin()) return pc;
        }
        return nullptr;
    }
    // The element of a name of the mission's sources.
    VLElement* Named(const std::string& name) {
        for (const levelgen::LevelId& id : mIds.ids) {
            if (id.name == name && id.creation >= 0) return Engine().FindElement(static_cast<uint32_t>(id.creation));
        }
        ADD_FAILURE() << "no element " << name;
        return nullptr;
    }
    int32_t Global(int32_t id) { return Engine().marrayScriptGlobals[id]; }
    // Whether the pause menu's objective of that number is listed and met.
    bool Done(uint32_t text) {
        for (const bool primary : {true, false}) {
            for (const VLShortBriefings::ShortBriefing& entry : mBriefings.GetList(primary)) {
                if (entry.mulTextId == text) return entry.mbDone;
            }
        }
        ADD_FAILURE() << "no objective " << text;
        return false;
    }
    // Puts the character into the exit lane, as his walk would leave him, the zone told as the line
    // crossing tells it.
    void IntoTheLane(VLElementActorPC* pc, const KXGeoPoint2D& at) {
        VLFastFindGrid& grid = Engine().mFastFindGrid;
        auto* lane = dynamic_cast<VLSectorScript*>(grid.GetScriptObjects()[kExitLane]);
        ASSERT_NE(lane, nullptr);
        VLSpriteInterface& sprite = *pc->mpSprite;
        sprite.mpointMap = at;
        sprite.mulPositionValidity = VLPositionInterface::ValidMap;
        grid.GetSector(sprite.mpointMap, sprite.mpointMap, 0, sprite.mpSector);
        lane->Enter(pc);
    }
    // The hand of the hero on the stocks, as his act at them sends it.
    void OpenTheStocks() {
        auto* stocks = dynamic_cast<VLElementTarget*>(Named("stocks"));
        ASSERT_NE(stocks, nullptr);
        ASSERT_NE(VLSequenceManager::mpInstance, nullptr);
        VLSequenceManager::mpInstance->LaunchSequenceElement(
            "", 0, new VLSequenceElementInteraction(1, VLcommand(kActivatedByHand), stocks, mpHero));
        Ticks(2);
    }
    void Ticks(int frames) {
        for (int i = 0; i < frames; ++i) Engine().PerformHourglass();
    }
    std::vector<uint8_t> Save() {
        bool written = false;
        std::vector<uint8_t> bytes = Write([this](KXFile& file) { return Engine().Serialize(file); }, &written);
        EXPECT_TRUE(written);
        return bytes;
    }

    std::unique_ptr<zrtest::MenuDriver> mpDriver;
    levelgen::Mission mIds;
    VLShortBriefings mBriefings{false};
    std::unique_ptr<zrtest::ReportLog> mpReports;
    std::unique_ptr<VLAIStatics> mpStatics;
    std::deque<VLPCDescription> mTeam;
    VLElementActorPC* mpHero = nullptr;
};

TEST_F(DemoMissionRunTest, TheScriptsBlocksCheckThemselvesAndTheHeroInTheExitLaneWins) {
    // The blocks run in the second second, the well's lid is checked in the fourth.
    Ticks(80);
    ASSERT_GE(Engine().marrayScriptGlobals.GetSize(), kGuardPlace + 1);
    for (int32_t block = 0; block < kBlockGlobals; ++block) EXPECT_EQ(Global(block), 1) << "block " << block;
    EXPECT_EQ(Global(kModalGlobal), 0) << "the pop-up waits for message 1500";

    // Message 1500: the letter's two pages, then the dialogue, each closed as a player closes it;
    // the pop-up, closed, has the input reset (simple message 46).
    mBus.mvecMessages.clear();
    mpDriver->Wait(2).Key(VLFocusManager::kKeyReturn).Wait(2).Key(VLFocusManager::kKeyReturn);
    mpDriver->Wait(3).Key(VLFocusManager::kKeyEscape);
    Engine().ProcessMessage(1500, 0, 0);
    EXPECT_TRUE(mpDriver->IsScriptDone());
    EXPECT_FALSE(mpDriver->HasTimedOut());
    EXPECT_EQ(Global(kModalGlobal), 1);
    int resets = 0;
    for (const zrtest::RecordedMessage& message : mBus.mvecMessages) resets += message.Is(VLtypeMessageSimple, 46);
    EXPECT_EQ(resets, 1);

    // The natives' effects on the world.
    VLFastFindGrid& grid = Engine().mFastFindGrid;
    auto* innDoor = dynamic_cast<VLDoor*>(grid.GetGates()[2]);
    ASSERT_NE(innDoor, nullptr);
    EXPECT_TRUE(innDoor->mRights.mbLockedPC);
    ASSERT_EQ(grid.GetPatches().GetSize(), 1);
    EXPECT_TRUE(grid.GetPatches()[0]->mbOn);
    auto* guard = dynamic_cast<VLElementActorSoldier*>(Named("gate-guard"));
    ASSERT_NE(guard, nullptr);
    EXPECT_EQ(VLScript::GetActorScript(Global(kGuardPlace)), VLScript::GetScriptHandle<VLElement>(guard));
    // The blocks drove his brain for a moment and gave it back: he keeps his watch.
    EXPECT_FALSE(guard->IsScriptLockedAI());
    EXPECT_EQ(guard->malReservedCounters[3], 77);
    EXPECT_EQ(guard->muwMinimapDot, 222);
    EXPECT_EQ(mCampaign.GetValue(VLCampaignValue(7)), 41);
    EXPECT_EQ(Engine().mpointViewOrigin, VLScript::CheckLocationIsValidForCamera(KXGeoPoint2D(150, 620)));
    // The mission's objectives, none met yet: two main ones, and the gate's key.
    EXPECT_EQ(mBriefings.GetList(true),
              (std::vector<VLShortBriefings::ShortBriefing>{{kFreeObjective, false}, {kOutObjective, false}}));
    EXPECT_EQ(mBriefings.GetList(false), (std::vector<VLShortBriefings::ShortBriefing>{{kKeyObjective, false}}));
    // Grand Piers found, in the stocks, out of the band; the garden's gate locked for the band.
    auto* piers = dynamic_cast<VLElementActorPC*>(Named("piers-in-the-stocks"));
    ASSERT_NE(piers, nullptr);
    EXPECT_EQ(VLScript::GetActorScript(Global(kPiersPlace)), VLScript::GetScriptHandle<VLElement>(piers));
    EXPECT_FALSE(piers->IsEnabled());
    auto* gate = dynamic_cast<VLDoor*>(grid.GetGates()[kGardenGate]);
    ASSERT_NE(gate, nullptr);
    EXPECT_TRUE(gate->mRights.mbLockedPC);

    // Halfway: saved, loaded, saved again, the same bytes.
    Ticks(20);
    const std::vector<uint8_t> saved = Save();
    ASSERT_TRUE(Read(saved, [this](KXFile& file) { return Engine().Serialize(file); }));
    const std::vector<uint8_t> again = Save();
    const auto difference = std::mismatch(saved.begin(), saved.end(), again.begin(), again.end());
    EXPECT_TRUE(again == saved) << "the world saved again differs from byte " << (difference.first - saved.begin());
    // The loaded world made its characters again.
    mpHero = Hero();
    ASSERT_NE(mpHero, nullptr);

    // The cart reaches its lane's east end and its waypoint's script counts it.
    Ticks(200);
    EXPECT_EQ(Global(kCartGlobal), 1);
    EXPECT_GE(Global(kCartArrivals), 1);

    // The hero steps into the exit lane alone: the zone's script asks for the victory check, which
    // finds him there but not Grand Piers: not won.
    EXPECT_FALSE(Engine().mbMissionWon);
    ASSERT_GT(grid.GetScriptObjects().GetSize(), kExitLane);
    IntoTheLane(mpHero, KXGeoPoint2D(80, 680));
    EXPECT_TRUE(Engine().mbForceVictoryCheck);
    Ticks(25);
    EXPECT_EQ(Global(kVictoryGlobal), 1);
    EXPECT_FALSE(Engine().mbMissionWon);
    EXPECT_FALSE(Engine().mbEndedLost);

    // The stocks cannot be reached yet; the gate's guard knocked out and his purse taken as a
    // search takes it: within a second the garden's gate opens for the band, its objective met.
    piers = dynamic_cast<VLElementActorPC*>(Named("piers-in-the-stocks"));
    gate = dynamic_cast<VLDoor*>(grid.GetGates()[kGardenGate]);
    guard = dynamic_cast<VLElementActorSoldier*>(Named("gate-guard"));
    ASSERT_TRUE(piers != nullptr && gate != nullptr && guard != nullptr);
    EXPECT_TRUE(gate->mRights.mbLockedPC);
    EXPECT_EQ(guard->GetMoney(), 10u);
    guard->SetConcussionOfTheBrain(100, mpHero, true);
    Ticks(25);
    EXPECT_TRUE(gate->mRights.mbLockedPC) << "the key is in his purse";
    EXPECT_EQ(Global(kKeyTaken), 0);
    guard->SetMoney(0);
    Ticks(25);
    EXPECT_FALSE(gate->mRights.mbLockedPC);
    EXPECT_EQ(Global(kKeyTaken), 1);
    EXPECT_TRUE(Done(kKeyObjective));
    EXPECT_FALSE(Done(kFreeObjective));

    // The hero's hand on the stocks frees Grand Piers: he joins the band (enabled: selectable and
    // commandable), the first objective met.
    EXPECT_FALSE(piers->IsEnabled());
    OpenTheStocks();
    EXPECT_TRUE(piers->IsEnabled());
    EXPECT_EQ(Global(kPiersFreed), 1);
    EXPECT_TRUE(Done(kFreeObjective));
    EXPECT_EQ(Global(kPiersJoined), 0);
    EXPECT_TRUE(mCampaign.mvecGang.empty());

    // Grand Piers steps into the lane where the hero waits: the check the zone asks for wins the
    // mission; he joins the gang for good, the last objective met.
    IntoTheLane(piers, KXGeoPoint2D(90, 690));
    EXPECT_TRUE(Engine().mbForceVictoryCheck);
    Ticks(25);
    EXPECT_TRUE(Engine().mbMissionWon);
    EXPECT_FALSE(Engine().mbEndedLost);
    EXPECT_EQ(Global(kPiersJoined), 1);
    EXPECT_EQ(mCampaign.mvecGang, std::vector<VLPCDescription*>{piers->GetDescription()});
    EXPECT_TRUE(Done(kOutObjective));
    for (int32_t check = 0; check <= kVictoryGlobal; ++check) EXPECT_EQ(Global(check), 1) << "check " << check;
    // No script error on the way (the reports of the loading screen's pictures are not the script's).
    std::vector<std::string> scriptErrors;
    for (const std::string& report : mpReports->Messages()) {
        if (report.find("Script") != std::string::npos || report.find("VMCore") != std::string::npos)
            scriptErrors.push_back(report);
    }
    EXPECT_EQ(scriptErrors, std::vector<std::string>{});
}

// Grand Piers, freed and walking with the hero, is killed: the mission is lost (the lost VIP),
// though the hero stands in the exit lane; nobody joins the gang.
TEST_F(DemoMissionRunTest, GrandPiersKilledLosesTheMission) {
    Ticks(80);
    auto* piers = dynamic_cast<VLElementActorPC*>(Named("piers-in-the-stocks"));
    ASSERT_NE(piers, nullptr);
    OpenTheStocks();
    ASSERT_TRUE(piers->IsEnabled());
    IntoTheLane(mpHero, KXGeoPoint2D(80, 680));
    piers->GetWounded(1000, Named("gate-guard"));
    EXPECT_TRUE(piers->IsDead());
    Ticks(30);
    EXPECT_TRUE(Engine().mbEndedLost);
    EXPECT_FALSE(Engine().mbMissionWon);
    EXPECT_TRUE(mCampaign.mvecGang.empty());
    EXPECT_FALSE(Done(kOutObjective));
    EXPECT_EQ(Engine().mlVictoryDefeatText, kPiersKilledText);
}

// However the mission is lost, its script chooses the defeat's words of what befell.
struct DefeatCase {
    const char* name;
    // Frees Grand Piers first.
    bool freed;
    // What befalls, on the fixture.
    void (*befall)(DemoMissionRunTest&);
    int32_t text;
};

class DemoMissionDefeatTest : public DemoMissionRunTest, public testing::WithParamInterface<DefeatCase> {
public:
    void Befall() {
        Ticks(80);
        if (GetParam().freed) OpenTheStocks();
        GetParam().befall(*this);
        Ticks(30);
    }
    void Kill(const char* name) {
        auto* human = dynamic_cast<VLElementActorHuman*>(name == nullptr ? mpHero : Named(name));
        ASSERT_NE(human, nullptr);
        human->GetWounded(1000, Named("gate-guard"));
        ASSERT_TRUE(human->IsDead());
    }
    // Every character of the band knocked out where he stands, and a soldier of the watch over him.
    void KnockOutAndGuardTheBand() {
        auto* guard = dynamic_cast<VLElementActorHuman*>(Named("gate-guard"));
        for (int32_t i = 0; i < Engine().marrayPCs.GetSize(); ++i) {
            auto* pc = dynamic_cast<VLElementActorPC*>(Engine().marrayPCs[i]->GetElement());
            if (pc == nullptr || !pc->IsCharacterActive()) continue;
            pc->SetConcussionOfTheBrain(1000, guard, true);
            pc->SetGuard(guard);
        }
    }
};

TEST_P(DemoMissionDefeatTest, TheDefeatsWordsAreThoseOfWhatBefell) {
    Befall();
    EXPECT_TRUE(Engine().mbEndedLost);
    EXPECT_FALSE(Engine().mbMissionWon);
    EXPECT_EQ(Engine().mlVictoryDefeatText, GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    WhatBefell, DemoMissionDefeatTest,
    testing::Values(
        DefeatCase{"TheHeroKilledBeforeGrandPiersIsFree", false,
                   [](DemoMissionRunTest& t) { static_cast<DemoMissionDefeatTest&>(t).Kill(nullptr); }, kHeroKilledText},
        DefeatCase{"TheHeroKilledOnceGrandPiersIsFree", true,
                   [](DemoMissionRunTest& t) { static_cast<DemoMissionDefeatTest&>(t).Kill(nullptr); }, kHeroKilledText},
        DefeatCase{"GrandPiersKilledWhileTheHeroStandsFree", true,
                   [](DemoMissionRunTest& t) { static_cast<DemoMissionDefeatTest&>(t).Kill("piers-in-the-stocks"); },
                   kPiersKilledText},
        DefeatCase{"ATownsmanKilled", false,
                   [](DemoMissionRunTest& t) { static_cast<DemoMissionDefeatTest&>(t).Kill("farmer"); }, kTownsmanKilledText},
        DefeatCase{"TheBandKnockedOutAndGuarded", false,
                   [](DemoMissionRunTest& t) { static_cast<DemoMissionDefeatTest&>(t).KnockOutAndGuardTheBand(); },
                   kNobodyFreeText},
        DefeatCase{"TheBandWithGrandPiersKnockedOutAndGuarded", true,
                   [](DemoMissionRunTest& t) { static_cast<DemoMissionDefeatTest&>(t).KnockOutAndGuardTheBand(); },
                   kNobodyFreeText}),
    [](const testing::TestParamInfo<DefeatCase>& info) { return std::string(info.param.name); });

// Once won, the mission stays won whoever of the band falls: the fall ends it, and its script
// chooses the won debriefing that tells who fell (both in one frame: the words of both), its text
// never bringing home a man who fell; nobody fallen keeps the plain words.
struct FallCase {
    const char* name;
    bool hero;
    bool piers;
    int32_t text;
};

void PrintTo(const FallCase& fall, std::ostream* os) { *os << fall.name; }

class DemoMissionFallAfterTheWinTest : public DemoMissionRunTest, public testing::WithParamInterface<FallCase> {};

TEST_P(DemoMissionFallAfterTheWinTest, TheWonDebriefingTellsWhoFell) {
    Ticks(80);
    auto* piers = dynamic_cast<VLElementActorPC*>(Named("piers-in-the-stocks"));
    ASSERT_NE(piers, nullptr);
    OpenTheStocks();
    IntoTheLane(mpHero, KXGeoPoint2D(80, 680));
    IntoTheLane(piers, KXGeoPoint2D(90, 690));
    Ticks(25);
    ASSERT_TRUE(Engine().mbMissionWon);
    ASSERT_FALSE(Engine().mbEndedWon);
    // Those who fall, in one frame.
    VLElement* guard = Named("gate-guard");
    if (GetParam().hero) mpHero->GetWounded(1000, guard);
    if (GetParam().piers) piers->GetWounded(1000, guard);
    if (!GetParam().hero && !GetParam().piers) Engine().QuitMission();
    Ticks(5);
    EXPECT_TRUE(Engine().mbMissionWon);
    EXPECT_FALSE(Engine().mbEndedLost);
    EXPECT_EQ(mpHero->IsDead(), GetParam().hero);
    EXPECT_EQ(piers->IsDead(), GetParam().piers);
    EXPECT_EQ(Engine().mlVictoryDefeatText, GetParam().text);
    // The chosen words name the hero only when he fell, and bring Grand Piers home only when he lives.
    const std::wstring words = VLMenuDebriefing::GetText(GetParam().text, true);
    EXPECT_EQ(words.find(L"Orrin") != std::wstring::npos, GetParam().hero);
    EXPECT_EQ(words.find(L"fell") != std::wstring::npos, GetParam().hero || GetParam().piers);
    if (GetParam().piers) EXPECT_EQ(words.find(L"brings Grand Piers"), std::wstring::npos);
}

INSTANTIATE_TEST_SUITE_P(WhoFell, DemoMissionFallAfterTheWinTest,
                         testing::Values(FallCase{"Nobody", false, false, kWonText},
                                         FallCase{"GrandPiers", false, true, kWonPiersFellText},
                                         FallCase{"TheHero", true, false, kWonHeroFellText},
                                         FallCase{"Both", true, true, kWonBothFellText}),
                         [](const testing::TestParamInfo<FallCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace gametest
