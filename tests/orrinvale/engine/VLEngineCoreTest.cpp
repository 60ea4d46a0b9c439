// The mission engine's construction, registry, end of mission, script globals and commands.
#include <gtest/gtest.h>

#include "orrinvale/engine/VLSequenceElementGeneric.h"
#include "orrinvale/engine/VLSimulator.h"
#include "orrinvale/mapview/VLFrameHolder.h"
#include "orrinvale/mapview/VLSprite.h"
#include "orrinvale/pathfinding/VLpathRequest.h"
#include "tests/orrinvale/engine/WorldFixture.h"
#include "tests/support/ReportLog.h"

namespace {

using worldtest::WorldTest;
using zrtest::RecordedMessage;

using EngineCoreTest = WorldTest;

// The kinds of the registry, each answering its queries.
struct Soldier : zrtest::CommandRecorder<zrtest::AnsweringElement<VLElementActor>>, zrtest::HumanQueries,
                 zrtest::NPCQueries, zrtest::SoldierQueries {
    // The camp is set in the constructor because AddElement files the soldier by it. Camp 0 is
    // shared with the player characters; soldiers of camp 1 are the ones counted at the end of a
    // mission.
    explicit Soldier(uint32_t camp) : CommandRecorder(20, false) { mulCamp = camp; }
};
struct Civilian : zrtest::AnsweringElement<VLElementActor>, zrtest::HumanQueries, zrtest::NPCQueries {
    Civilian() : AnsweringElement(4, false) {}
};
using PC = zrtest::TestPC;
// A test may fill mvecParts before adding it; the parts are then registered along with it.
struct Mobile : zrtest::TestElement, zrtest::MobileQueries {
    Mobile() : TestElement(2) {}
};
struct Scenery : zrtest::TestElement, zrtest::SceneryQueries {
    explicit Scenery(uint32_t code) : TestElement(code) {}
};

// Callers cast to the array's element type first. An object with several bases can have a
// different address for each interface, so the pointer must be the one that was stored.
template <typename T, typename U>
bool Holds(const KXArray<T*>& array, U* value) {
    // Index 0 is a hit as well, so the result is compared with 0 and not used as a truth value.
    return array.Find(value, true) >= 0;
}

TEST_F(EngineCoreTest, ConstructionResetsTheCountersAndFillsTheLinks) {
    // The fixture's engine is destroyed before the counters are spoilt, so that the values checked
    // below are the work of the new constructor alone.
    mpEngine.reset();
    gulCreationCounter = 77;
    VLSector::ResetCounter();
    gswTotalNumberOfSectors = 5;
    mpEngine = std::make_unique<VLEngine>(nullptr, &mSound);
    EXPECT_EQ(gulCreationCounter, 1u) << "0 is the throw preview's";
    EXPECT_EQ(gswTotalNumberOfSectors, 0);
    EXPECT_EQ(VLEngine::mpEngine, &Engine());
    EXPECT_EQ(VLSequenceManager::mpInstance, &Manager());
    EXPECT_EQ(VLFastFindGrid::mpFastFindGrid, &Engine().mFastFindGrid);
    EXPECT_EQ(Engine().mFastFindGrid.GetEngine(), &Engine());
    EXPECT_EQ(mScriptSide.mpEngine, &Engine());
    EXPECT_EQ(mAI.mpFrameCounter, &Engine().mulFrameCounter);
    EXPECT_GE(mAI.Count("ResetAlertCounters"), 1u);
    EXPECT_EQ(mBus.mvecSubscribers.back(), static_cast<VLReceiverInterface*>(&Engine()));
    EXPECT_EQ(mSound.mCalls.back(), "SetListenPoint((512, 344), 1)");
    EXPECT_EQ(VLElementLinks::mCurrent.mpSequenceManager, &Manager());
    EXPECT_EQ(VLElementLinks::mCurrent.mpPathFinder, Engine().mpPathFinder);
    // The first element made after construction takes id 1, which ties the counter's starting
    // value to what elements receive.
    auto* first = Make<zrtest::TestElement>(3);
    EXPECT_EQ(first->mulCreationId, 1u);
    EXPECT_EQ(first->mpSequenceManager, &Manager());
    // Set on the engine and read through the grid's interface, which shows that the grid asks the
    // engine and keeps no copy from construction.
    Engine().mulAmbiance = 4;
    EXPECT_EQ(Engine().mFastFindGrid.GetEngine()->GetAmbiance(), 4u);

    // The count is taken beforehand because ClearStatics may have been called earlier in the test;
    // the destructor must add exactly one.
    const size_t cleared = mScriptSide.Count("ClearStatics");
    mpEngine.reset();
    EXPECT_EQ(VLEngine::mpEngine, nullptr);
    EXPECT_EQ(VLSequenceManager::mpInstance, nullptr);
    EXPECT_TRUE(mBus.mvecSubscribers.empty());
    EXPECT_EQ(mScriptSide.Count("ClearStatics"), cleared + 1);
    EXPECT_EQ(VLElementLinks::mCurrent.mpSequenceManager, nullptr);
}

TEST_F(EngineCoreTest, TheGridReadsTheFrameCounterMovingSceneriesAndElementPointersThroughTheEngine) {
    // Takes id 1 so that the cart gets 2, the number looked for in the saved bytes.
    Make<zrtest::TestElement>(3);
    auto* cart = Make<Mobile>();
    VLLevelMapEngine* engine = Engine().mFastFindGrid.GetEngine();
    Engine().mulFrameCounter = 1234;
    EXPECT_EQ(engine->GetFrameCounter(), 1234u);
    ASSERT_EQ(engine->GetMobiles().GetSize(), 1);
    EXPECT_EQ(engine->GetMobiles()[0], static_cast<VLMobileInterface*>(cart));
    VLElement* saved = cart;
    // A pointer is saved as the element's creation id in four bytes, lowest first: 2 becomes 2, 0,
    // 0, 0.
    EXPECT_EQ(Write([&](KXFile& file) { return engine->SerializeElementPointer(file, saved); }),
              (std::vector<uint8_t>{2, 0, 0, 0}));
    VLElement* loaded = nullptr;
    {
        KXFile file("world.sav", KXFile::ModeRead);
        // Loading turns the id back into a pointer by looking it up among the engine's elements,
        // so the element has to be registered by then.
        EXPECT_TRUE(engine->SerializeElementPointer(file, loaded));
    }
    EXPECT_EQ(loaded, cart);
}

TEST_F(EngineCoreTest, TheSpriteBankReadsTheShadowColourWhileTheMissionRuns) {
    // The engine links the bank in its constructor, so the old one goes first, the bank is made
    // next, and a new engine follows.
    mpEngine.reset();
    VLFrameHolder bank;
    // Just a distinct address to compare with; there is no draw manager behind it.
    auto* drawManager = reinterpret_cast<KXDrawManager*>(&mGame);
    mpEngine = std::make_unique<VLEngine>(drawManager, &mSound);
    EXPECT_EQ(Engine().mpFrameHolder, &bank);
    EXPECT_EQ(bank.mpDrawManager, drawManager);
    ASSERT_EQ(bank.GetEngine(), static_cast<VLSpriteBankEngine*>(&Engine()));
    Engine().muwShadowColour = 0x0421;
    EXPECT_EQ(bank.GetEngine()->GetShadowColor(), 0x0421);
    EXPECT_EQ(VLElementLinks::mCurrent.mpFrameHolder, &bank);
    // The bank outlives the engine, so the destructor has to take back the link or GetEngine would
    // return a dangling pointer.
    mpEngine.reset();
    EXPECT_EQ(bank.GetEngine(), nullptr);
    bank.mpDrawManager = nullptr;  // no real one to release anything with
    VLFrameHolder::ResetInstance();
}

TEST_F(EngineCoreTest, ElementsGetAnimatedSpritesUnlessAnotherMakerIsInForce) {
    EXPECT_EQ(VLElementLinks::mCurrent.mpSpriteFactory, &zrtest::ScriptedSprite::Make) << "the test's double stays";
    mpEngine.reset();
    // The constructor fills in VLSprite::Make only where no maker is set. The double has to be
    // taken out before the engine is built, not after.
    VLElementLinks::mCurrent.mpSpriteFactory = nullptr;
    mpEngine = std::make_unique<VLEngine>(nullptr, &mSound);
    ASSERT_EQ(VLElementLinks::mCurrent.mpSpriteFactory, &VLSprite::Make);
    auto* element = Make<zrtest::TestElement>(3);
    EXPECT_NE(dynamic_cast<VLSprite*>(element->mpSprite), nullptr);
    EXPECT_EQ(element->mpSprite->mulElementCode, 3u);
}

TEST_F(EngineCoreTest, TheSpritesReadTheScriptsFreezeAndTheGamesPause) {
    // Read through the base class, as the sprites see the engine. Freeze and pause are raised one
    // after the other to show that the first does not imply the second.
    const VLSpriteBankEngine& engine = Engine();
    EXPECT_FALSE(engine.IsFrozen());
    EXPECT_FALSE(engine.IsPaused());
    Engine().mbFrozenByScript = true;
    EXPECT_TRUE(engine.IsFrozen());
    EXPECT_FALSE(engine.IsPaused());
    Engine().mbPaused = true;
    EXPECT_TRUE(engine.IsPaused());
}

TEST_F(EngineCoreTest, TheFrameCacheStatisticsFileStartsWithItsHeader) {
    // The option is set before the new engine is built; the one made by the fixture was
    // constructed without it.
    mOptions.mbFrameCacheStatistics = true;
    mpEngine = std::make_unique<VLEngine>(nullptr, &mSound);
    // The engine is destroyed before the file is read, so that everything written has reached the
    // disk.
    mpEngine.reset();
    std::ifstream in("cache.csv");
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "# Paged frames;Paged Memory;# Non Paged frames;Non Paged Memory");
}

// One element of each kind is added and looked up in the arrays by its interface. The sizes give
// the cross-check that nothing landed where it does not belong.
TEST_F(EngineCoreTest, EveryKindIsRegisteredInItsArrays) {
    auto* soldier = Make<Soldier>(1);
    auto* friendly = Make<Soldier>(0);
    auto* civilian = Make<Civilian>();
    auto* pc = Make<PC>();
    auto* object = Make<zrtest::TestElement>(3);
    EXPECT_EQ(Engine().marrayElements.GetSize(), 5);
    EXPECT_TRUE(Holds(Engine().marrayNPCs, static_cast<VLNPCInterface*>(soldier)));
    EXPECT_TRUE(Holds(Engine().marraySoldiers, static_cast<VLSoldierInterface*>(soldier)));
    EXPECT_TRUE(Holds(Engine().marrayHumansByCamp[1], static_cast<VLHumanInterface*>(soldier)));
    EXPECT_TRUE(Holds(Engine().marraySoldiersByCamp[1], static_cast<VLSoldierInterface*>(soldier)));
    EXPECT_FALSE(Holds(Engine().marrayHumansByCamp[0], static_cast<VLHumanInterface*>(soldier)));
    EXPECT_TRUE(Holds(Engine().marrayHumansByCamp[0], static_cast<VLHumanInterface*>(friendly)));
    EXPECT_TRUE(Holds(Engine().marraySoldiersByCamp[0], static_cast<VLSoldierInterface*>(friendly)));
    EXPECT_TRUE(Holds(Engine().marrayNPCs, static_cast<VLNPCInterface*>(civilian)));
    EXPECT_EQ(Engine().marraySoldiers.GetSize(), 2);
    EXPECT_TRUE(Holds(Engine().marrayPCs, static_cast<VLPCInterface*>(pc)));
    EXPECT_TRUE(Holds(Engine().marrayHumansByCamp[0], static_cast<VLHumanInterface*>(pc)));
    // Two soldiers, the civilian and the player character; the plain object of code 3 is an
    // element and a display candidate but no actor.
    EXPECT_EQ(Engine().marrayActors.GetSize(), 4);
    EXPECT_EQ(Engine().marrayDisplayCandidates.GetSize(), 5);
    // Registering the plain object must not leave a null entry among the actors.
    EXPECT_FALSE(Holds(Engine().marrayActors, static_cast<VLElementActor*>(nullptr)));
    EXPECT_TRUE(Holds(Engine().marrayDisplayCandidates, static_cast<VLElement*>(object)));
    EXPECT_EQ(mScriptSide.mvecElements.size(), 5u);
}

// Sorting depends on what the element holds when AddElement runs, so parts, height and mask are
// set beforehand.
TEST_F(EngineCoreTest, MovingSceneryBringsItsPartsAndSceneryGoesByItsMask) {
    auto* mobile = new Mobile();
    auto* part = new zrtest::TestElement(5);
    mobile->mvecParts.push_back(part);
    Engine().AddElement(mobile, false, false);
    EXPECT_FALSE(Holds(Engine().marrayElements, static_cast<VLElement*>(mobile)));
    EXPECT_TRUE(Holds(Engine().marrayElements, static_cast<VLElement*>(part)));
    EXPECT_TRUE(Holds(Engine().marrayDisplayCandidates, static_cast<VLElement*>(part)));
    EXPECT_TRUE(Holds(Engine().marrayDisplayCandidates, static_cast<VLElement*>(mobile)));
    EXPECT_TRUE(Holds(Engine().marrayMobiles, static_cast<VLMobileInterface*>(mobile)));
    Engine().marrayElements.InsertLast(mobile);  // owned from here

    // Three cases by content: a flat piece goes to marrayFlatFX, one raised to a height of 12
    // becomes a display candidate, and one with a point in its mask goes to marrayMaskedFX.
    auto* flat = Make<Scenery>(1);
    auto* raised = new Scenery(1);
    zrtest::ScriptedSprite::Of(*raised).mvPosition3D.z = 12.0f;
    Engine().AddElement(raised, true, true);
    auto* masked = new Scenery(9);
    masked->mMask.AddLast(KXGeoPoint2D(0, 0));
    Engine().AddElement(masked, true, true);
    EXPECT_TRUE(Holds(Engine().marrayFlatFX, static_cast<VLSceneryInterface*>(flat)));
    EXPECT_FALSE(Holds(Engine().marrayDisplayCandidates, static_cast<VLElement*>(flat)));
    EXPECT_TRUE(Holds(Engine().marrayDisplayCandidates, static_cast<VLElement*>(raised)));
    EXPECT_TRUE(Holds(Engine().marrayMaskedFX, static_cast<VLSceneryInterface*>(masked)));
    EXPECT_FALSE(Holds(Engine().marrayDisplayCandidates, static_cast<VLElement*>(masked)));

    // The world loader's full removal undoes all of it.
    Engine().RemoveElement(mobile, false, false);
    EXPECT_FALSE(Holds(Engine().marrayElements, static_cast<VLElement*>(part)));
    EXPECT_FALSE(Holds(Engine().marrayDisplayCandidates, static_cast<VLElement*>(part)));
    EXPECT_FALSE(Holds(Engine().marrayMobiles, static_cast<VLMobileInterface*>(mobile)));
    // Once removed, neither the mobile nor its part is held by the engine any more, so the test
    // has to delete both.
    delete mobile;
    delete part;
}

TEST_F(EngineCoreTest, DuringPlayElementsAreDeactivatedNeverRemoved) {
    auto* soldier = Make<Soldier>(1);
    // With the last argument true the call reports success but just clears mbActive. Arrays and
    // lookup by id keep working, so pointers held elsewhere stay valid.
    EXPECT_TRUE(Engine().RemoveElement(soldier, true, true));
    EXPECT_FALSE(soldier->mbActive);
    EXPECT_TRUE(Holds(Engine().marrayElements, static_cast<VLElement*>(soldier)));
    EXPECT_TRUE(Holds(Engine().marraySoldiersByCamp[1], static_cast<VLSoldierInterface*>(soldier)));
    EXPECT_EQ(Engine().FindElement(soldier->mulCreationId), soldier);

    // With the last argument false the soldier really leaves the arrays, and his id is no longer
    // found.
    EXPECT_TRUE(Engine().RemoveElement(soldier, true, false));
    EXPECT_FALSE(Holds(Engine().marrayElements, static_cast<VLElement*>(soldier)));
    EXPECT_FALSE(Holds(Engine().marrayNPCs, static_cast<VLNPCInterface*>(soldier)));
    EXPECT_FALSE(Holds(Engine().marrayHumansByCamp[1], static_cast<VLHumanInterface*>(soldier)));
    EXPECT_EQ(Engine().FindElement(soldier->mulCreationId), nullptr);
    // One call after two removals: the script side hears of the real one and not of the
    // deactivation.
    EXPECT_EQ(mScriptSide.Count("RemoveElement"), 1u);
    delete soldier;
}

TEST_F(EngineCoreTest, AWonMissionSettlesItsSoldiersAndRecruitsPeasants) {
    struct Row {
        uint16_t difficulty;
        std::vector<int16_t> enemies;  // life points of camp-1 soldiers
        uint32_t added;
    };
    mCampaign.muwNewPeasantsMin = 2;
    mCampaign.muwNewPeasantsMax = 6;
    // With bounds of 2 and 6, difficulty 1 gives 2 peasants without enemies and 4 when one of two
    // enemies lives. Difficulty 0 gives 4 even without enemies, and difficulty 2 gives 4 with
    // three of four alive.
    for (const Row& row : {Row{1, {}, 2}, Row{0, {}, 4}, Row{2, {}, 2}, Row{1, {10, 0}, 4}, Row{2, {10, 10, 10, 0}, 4}}) {
        // Each row gets an engine with an empty registry, so soldiers of earlier rows do not enter
        // the count.
        mpEngine.reset();
        mpEngine = std::make_unique<VLEngine>(nullptr, &mSound);
        mCampaign.mCalls.clear();
        mProfile.muwDifficulty = row.difficulty;
        for (int16_t life : row.enemies) {
            Make<Soldier>(1)->mwLifePoints = life;
        }
        // A soldier of camp 0, who must not be counted among the enemies spared.
        Make<Soldier>(0);
        // Win marks the result and QuitMission settles it. Without the first call the mission ends
        // as lost, as the next test shows.
        Engine().Win(true);
        Engine().QuitMission();
        EXPECT_TRUE(Engine().mbEndedWon);
        EXPECT_EQ(mCampaign.Count("AddNewPeasantToGang"), row.added) << row.difficulty << " " << row.enemies.size();
    }
    // The calls are cleared per row, so this looks at the last one: the result is reported before
    // any peasant is added.
    EXPECT_EQ(mCampaign.mCalls.front(), "SetMissionDone(true, null)");
}

// Four enemies in different states: standing, concussed, lying and dead. Then a second, lost
// mission is settled on the same campaign, so its values add to the first.
TEST_F(EngineCoreTest, QuittingCountsTheEnemiesScoreAndComas) {
    auto* standing = Make<Soldier>(1);
    auto* knocked = Make<Soldier>(1);
    knocked->mbConcussed = true;
    auto* down = Make<Soldier>(1);
    zrtest::ScriptedSprite::Of(*down).mulPosture = VLposture(18);
    Make<Soldier>(1)->mwLifePoints = 0;
    auto* pc = Make<PC>();
    pc->mbInComa = true;
    mCampaign.mulMissionType = 3;
    Engine().Win(false);
    // Win itself switches the two widgets; the check comes before QuitMission for that reason.
    EXPECT_EQ(mGame.mCalls, (std::vector<std::string>{"EnableWidgetStartMission(true)", "EnableWidgetQuitMission(false)"}));
    Engine().QuitMission();
    EXPECT_FALSE(pc->mbInComa);
    // Three enemies have life left, the concussed and the lying one included, so value 4 is 3.
    // Value 5 counts the one without life points.
    EXPECT_EQ(mCampaign.malValues[4], 3);
    EXPECT_EQ(mCampaign.malValues[5], 1);
    EXPECT_EQ(mCampaign.malValues[2], 140) << "an ambush gives no 1000";
    (void)standing;

    // A lost mission counts its soldiers spared and killed too, and nothing more.
    mpEngine = std::make_unique<VLEngine>(nullptr, &mSound);
    mCampaign.mCalls.clear();
    Make<Soldier>(1);
    Make<Soldier>(1)->mwLifePoints = 0;
    // Win was not called on this engine, so quitting counts as a loss.
    Engine().QuitMission();
    EXPECT_TRUE(Engine().mbEndedLost);
    EXPECT_EQ(mCampaign.mCalls.front(), "SetMissionDone(false, null)");
    EXPECT_EQ(mCampaign.Count("AddValue"), 2u);
    EXPECT_EQ(mCampaign.Count("AddNewPeasantToGang"), 0u);
    // Running totals: 3 from the first mission and 1 from this one, and below it 1 and 1. Value 2
    // stays at 140, as a loss adds no score.
    EXPECT_EQ(mCampaign.malValues[4], 4);
    EXPECT_EQ(mCampaign.malValues[5], 2);
    EXPECT_EQ(mCampaign.malValues[2], 140);
}

TEST_F(EngineCoreTest, ScriptGlobalsGrowBySixteenPastTheIndex) {
    Engine().InitScriptGlobal(40, 9);
    // 40 plus 16 gives 56, so the valid indices run from 0 to 55. The entries in between start at
    // 0.
    EXPECT_EQ(Engine().marrayScriptGlobals.GetSize(), 56);
    EXPECT_EQ(Engine().GetScriptGlobal(40), 9);
    EXPECT_EQ(Engine().GetScriptGlobal(39), 0);
    EXPECT_TRUE(Engine().IsValidScriptGlobalID(55));
    EXPECT_FALSE(Engine().IsValidScriptGlobalID(56));
    EXPECT_FALSE(Engine().IsValidScriptGlobalID(-1));
    // An index that already fits sets its value without changing the size.
    Engine().InitScriptGlobal(3, 4);
    EXPECT_EQ(Engine().marrayScriptGlobals.GetSize(), 56);
    zrtest::ReportLog reports;
    Engine().InitScriptGlobal(-1, 1);
    // Both bounds are tried: -1 and 65536 are each reported and leave the array as it was.
    Engine().InitScriptGlobal(65536, 1);
    EXPECT_EQ(reports.mvecReports.size(), 2u);
    EXPECT_EQ(Engine().marrayScriptGlobals.GetSize(), 56);
}

TEST_F(EngineCoreTest, RegistryServicesAndStates) {
    auto* pc = Make<PC>();
    auto* other = Make<PC>();
    EXPECT_FALSE(Engine().IsPCGarded());
    // A single character with a guard is enough for the answer to be true.
    other->mpGuard = pc;
    EXPECT_TRUE(Engine().IsPCGarded());
    // The lockpick shows as bit 28 of the contextual actions. The answer turns false again once a
    // second character without that bit is selected too.
    pc->mulContextualActions = 1u << 28;
    Engine().mlistSelectedPCs.InsertLast(pc);
    EXPECT_TRUE(Engine().IsLockpickSelected());
    Engine().mlistSelectedPCs.InsertLast(other);
    EXPECT_FALSE(Engine().IsLockpickSelected());

    // VLaction(25) is matched by bit 26, so the number of an action is not the position of its
    // bit.
    other->mulActions = 1u << 26;
    Engine().MarkPCWithAction(VLaction(25));
    EXPECT_FALSE(other->mbOutlineRequested) << "only in the camp";
    mCampaign.mulMissionLocation = 8;
    Engine().MarkPCWithAction(VLaction(25));
    EXPECT_TRUE(other->mbOutlineRequested);
    EXPECT_FALSE(pc->mbOutlineRequested);

    // State 17 can be changed and state 16 cannot; the return value is how the caller learns of
    // it.
    EXPECT_TRUE(Engine().ChangeState(VLstate(17)));
    EXPECT_FALSE(Engine().ChangeState(VLstate(16)));
    Engine().muwShadowColour = 0x1234;
    Engine().mbZoomDownRunning = true;
    // GetState hands out members of different types as one unsigned number: state 15 the shadow
    // colour, state 12 the running zoom as 1.
    EXPECT_EQ(Engine().GetState(VLstate(15)), 0x1234u);
    EXPECT_EQ(Engine().GetState(VLstate(14)), 50u);
    EXPECT_EQ(Engine().GetState(VLstate(12)), 1u);
    EXPECT_EQ(Engine().GetState(VLstate(11)), 0u);
    EXPECT_EQ(Engine().GetNumberOfPathFinderIndices(), 1);

    VLSimulator* simulator = VLSimulator::GetInstance();
    EXPECT_EQ(VLSimulator::GetInstance(), simulator) << "one instance, made once";
    VLSimulator::ResetInstance();
}

TEST_F(EngineCoreTest, GangMembersAreFoundAndTakenOutOfPlay) {
    auto* pc = Make<PC>();
    // Addresses of doubles serve as distinct keys for descriptions and profiles; the maps of the
    // campaign double tie them to the name "Tuck".
    auto* description = reinterpret_cast<VLPCDescription*>(&mCampaign);
    auto* profile = reinterpret_cast<const VLCharacterProfile*>(&mGame);
    pc->mpDescription = description;
    mCampaign.mmapProfileKeys[profile] = "Tuck";
    mCampaign.mmapProfiles[reinterpret_cast<VLPCDescription*>(&mBus)] = profile;
    Engine().RemovePC(description);
    EXPECT_FALSE(pc->mbActive);
    EXPECT_FALSE(pc->mbCharacterActive);
    ASSERT_EQ(mBus.mvecMessages.size(), 2u);
    // Message 18, which unselects, goes out before message 12, which the disabling command also
    // sends.
    EXPECT_TRUE(mBus.mvecMessages[0].Is(VLtypeMessagePC, 18));
    EXPECT_TRUE(mBus.mvecMessages[1].Is(VLtypeMessagePC, 12));
    zrtest::ReportLog reports;
    // This description has a profile but no character in play. RemovePC and GetPC each report it
    // once, and GetPC returns null.
    Engine().RemovePC(reinterpret_cast<VLPCDescription*>(&mBus));
    EXPECT_EQ(Engine().GetPC(profile), nullptr);
    EXPECT_EQ(reports.Messages(), (std::vector<std::string>{"ACHTUNG : PC for profile \"Tuck\" was not found !",
                                                            "ACHTUNG : PC for profile \"Tuck\" was not found !"}));
}

TEST_F(EngineCoreTest, EngineCommandsWithoutActor) {
    auto* lock = new VLSequenceElement(1, VLcommand(4), nullptr);
    auto* unlock = new VLSequenceElement(1, VLcommand(5), nullptr);
    Manager().LaunchSequenceElement("", 0, lock);
    Manager().LaunchSequenceElement("", 0, unlock);
    // Three messages from two commands: locking sends 28, which makes the engine send 18, and
    // unlocking sends 29.
    ASSERT_EQ(mBus.mvecMessages.size(), 3u);
    EXPECT_TRUE(mBus.mvecMessages[0].Is(VLtypeMessageSimple, 28));
    EXPECT_TRUE(mBus.mvecMessages[1].Is(VLtypeMessagePC, 18)) << "the engine unselects everyone at the lock";
    EXPECT_TRUE(mBus.mvecMessages[2].Is(VLtypeMessageSimple, 29));
    // State 0 is a finished element and 3 one still under way. The lock is finished on launch,
    // without a tick of the manager.
    EXPECT_EQ(lock->meState, 0u);

    auto* delay = new VLSequenceElementGeneric(1, VLcommand(11), nullptr);
    delay->SetProperty(VLfield(2), 3);
    Manager().LaunchSequenceElement("", 0, delay);
    // The delay is kept in a list of the engine, as it cannot be finished on launch.
    EXPECT_EQ(Engine().mlistDelayedGenerics[0], delay);
    EXPECT_EQ(delay->meState, 3u) << "the tick ends it";

    auto* freeze = new VLSequenceElementGeneric(1, VLcommand(17), nullptr);
    // Field 39 carries the value to set, so the same command can freeze and release.
    freeze->SetProperty(VLfield(39), true);
    Manager().LaunchSequenceElement("", 0, freeze);
    Manager().Hourglass();
    EXPECT_TRUE(Engine().mbFrozenByScript);
    EXPECT_EQ(freeze->meState, 0u);

    auto* camera = new VLSequenceElementGeneric(1, VLcommand(6), nullptr);
    Manager().LaunchSequenceElement("", 0, camera);
    Manager().Hourglass();
    EXPECT_EQ(camera->meState, 3u) << "a command the engine does not carry out stays";
}

TEST_F(EngineCoreTest, CharacterCommandsOfTheEngine) {
    auto* pc = Make<PC>();
    auto* action = new VLSequenceElementGeneric(1, VLcommand(79), pc);
    // Field 11 holds the action's number, which comes out as the parameter of message 26, with the
    // character beside it.
    action->SetProperty(VLfield(11), 7);
    action->SetProperty(VLfield(12), false);
    Manager().LaunchSequenceElement("", 0, action);
    ASSERT_EQ(mBus.mvecMessages.size(), 1u);
    EXPECT_TRUE(mBus.mvecMessages[0].Is(VLtypeMessagePC, 26));
    EXPECT_EQ(mBus.mvecMessages[0].mulParameter, 7u);
    EXPECT_EQ(mBus.mvecMessages[0].mpPC, static_cast<VLPCInterface*>(pc));
    EXPECT_EQ(action->meState, 0u);

    auto* disable = new VLSequenceElementGeneric(1, VLcommand(80), pc);
    // False in field 13 makes the command switch the character off; he loses mbCharacterActive and
    // message 12 tells the others.
    disable->SetProperty(VLfield(13), false);
    Manager().LaunchSequenceElement("", 0, disable);
    EXPECT_FALSE(pc->mbCharacterActive);
    EXPECT_TRUE(mBus.mvecMessages.back().Is(VLtypeMessagePC, 12));
}

TEST_F(EngineCoreTest, FailedPathRequestsOfAnActorAreRemoved) {
    auto* soldier = Make<Soldier>(1);
    auto* other = Make<Soldier>(1);
    // The soldier's two requests stand on either side of another's, so a search that stops at the
    // first match, or skips an entry after removing one, would be noticed.
    for (VLElementActor* actor : {static_cast<VLElementActor*>(soldier), static_cast<VLElementActor*>(other),
                                  static_cast<VLElementActor*>(soldier)}) {
        auto* request = new VLpathRequest();
        request->mpActor = actor;
        Engine().mlistPathRequests.InsertLast(request);
    }
    Engine().RemoveFailedPathRequest(soldier);
    ASSERT_EQ(Engine().mlistPathRequests.GetSize(), 1);
    EXPECT_EQ(Engine().mlistPathRequests[0]->mpActor, other);
    // The remaining request was made by this test and is deleted here; Destroy then empties the
    // list, so that no dangling pointer is left in it for the engine's destructor.
    delete Engine().mlistPathRequests[0];
    Engine().mlistPathRequests.Destroy();
}

TEST_F(EngineCoreTest, NukingLaunchesADamageForEveryNonPlayerHuman) {
    Make<Soldier>(1);
    Make<Civilian>();
    Make<PC>();
    Engine().NukeAllNPCs();
    EXPECT_EQ(Manager().mlistSequences.GetSize(), 0) << "only with the switch";
    mOptions.mbNuke = true;
    Engine().NukeAllNPCs();
    // One sequence each for the soldier and the civilian; the player character is spared.
    EXPECT_EQ(Manager().mlistSequences.GetSize(), 2);
}

}  // namespace
