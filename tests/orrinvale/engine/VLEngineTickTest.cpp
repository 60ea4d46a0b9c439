// The world tick: the script's rhythm, the end of a mission in its three roads, the accomplished
// state, the held world, the loss conditions, and the per-frame services (reinforcements, path
// results in the view box, the sword-fight square, the element pass, the selection clean-up,
// the delayed generic elements, the sequence manager's weekly clean-up).
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "orrinvale/engine/VLSequenceElementGeneric.h"
#include "orrinvale/mapview/VLFrameHolder.h"
#include "orrinvale/sound/VLSoundInterface.h"
#include "tests/orrinvale/engine/TickFixture.h"
#include "tests/support/ReportLog.h"
#include "tests/zozorev/render/DrawManagerFixture.h"
#include "zozorev/render/KXDrawViewport.h"

namespace {

using actortest::Element;
using ticktest::TickTest;
using zrtest::RecordedMessage;

// A civilian that may be dead.
struct MortalCivilian : zrtest::TestActor, zrtest::HumanQueries, zrtest::NPCQueries {
    MortalCivilian() : TestActor(4) {}
    // Answers from the flag alone, so a test can kill the civilian without touching its life
    // points.
    bool IsDead() const override { return mbDead; }
    bool mbDead = false;
};

// An element whose first update registers another element.
struct Spawner : zrtest::TestElement {
    Spawner() : TestElement(3) {}
    // The null check limits the spawning to the first update. Returning true keeps the spawner
    // active, since an element that returns false is deactivated.
    bool Hourglass() override {
        TestElement::Hourglass();
        if (mpSpawned == nullptr) {
            mpSpawned = new zrtest::TestElement(3);
            // The element list grows here while the engine is walking it, which is the case the
            // test is after.
            VLEngine::mpEngine->AddElement(mpSpawned, false, true);
        }
        return true;
    }
    zrtest::TestElement* mpSpawned = nullptr;
};

// The PC messages of a subtype, as the characters they name.
std::vector<VLPCInterface*> PCMessages(const zrtest::RecordingMessenger& bus, uint32_t subType) {
    // Filled in the order the messages were sent; the test of the unselecting relies on that
    // order.
    std::vector<VLPCInterface*> characters;
    for (const RecordedMessage& message : bus.mvecMessages) {
        if (message.Is(VLtypeMessagePC, subType)) {
            characters.push_back(message.mpPC);
        }
    }
    return characters;
}

// The script's counters are read as strings of digits: each second adds its number plus one to
// Hours and, when it checks, to Checks. Order gets a 1 for an Hourglass and a 2 for a check.
TEST_F(TickTest, TheScriptHearsEverySecondAndChecksVictoryEveryThirdFrameZeroIncluded) {
    LoadMission();
    EXPECT_EQ(Frames(), 0u);
    EXPECT_EQ(Script("Hours"), 1u) << "Hourglass(0) on frame 0";
    EXPECT_EQ(Script("Checks"), 1u) << "and the victory check";
    // Frames 1 to 100 hold the seconds at 25, 50, 75 and 100, which bring the digits 2 to 5.
    EXPECT_EQ(Frames(100), 0u);
    EXPECT_EQ(Engine().mulFrameCounter, 101u);
    EXPECT_EQ(Script("Hours"), 12345u) << "seconds 0 to 4";
    EXPECT_EQ(Script("Checks"), 14u) << "seconds 0 and 3";
    // Seconds 0 and 3 give 12 and the others 1, so 12, 1, 1, 12, 1 read as 1211121.
    EXPECT_EQ(Script("Order"), 1211121u) << "each check after its second's Hourglass";

    ticktest::gScriptsOn = false;
    // Frames 101 to 150 include two whole seconds, at 125 and 150, so the handlers had their
    // chance to run.
    Frames(50);
    EXPECT_EQ(Script("Hours"), 12345u) << "scripts off: no handler runs";
    EXPECT_EQ(Engine().mulFrameCounter, 151u);
}

TEST_F(TickTest, AForcedVictoryCheckWaitsForTheNextSecond) {
    LoadMission();
    Frames(10);
    Engine().mbForceVictoryCheck = true;
    // These are frames 10 to 24, still inside second 0, so the forced check has to wait.
    Frames(15);
    EXPECT_EQ(Script("Checks"), 1u);
    // Frame 25 opens second 1, which has no check of its own.
    Frames(1);
    EXPECT_EQ(Script("Checks"), 12u) << "second 1, forced";
    EXPECT_FALSE(Engine().mbForceVictoryCheck);
    // Ends with frame 50, the start of second 2. The flag was used up, so the usual rhythm of
    // every third second is back.
    Frames(25);
    EXPECT_EQ(Script("Checks"), 12u) << "second 2 is not checked";
}

TEST_F(TickTest, AVictoryWinsOnceWithTheAccomplishedStateUnlessAnAmbushOrTactical) {
    struct Case {
        uint32_t type;
        bool accomplished;
    };
    // Types 3 and 6 are won without the accomplished state and let the player leave at once; types
    // 0 and 5 show it.
    for (const Case c : {Case{0, true}, Case{3, false}, Case{6, false}, Case{5, true}}) {
        SCOPED_TRACE(c.type);
        NewWorld();
        LoadMission();
        mCampaign.mulMissionType = c.type;
        mGame.mCalls.clear();
        Verdict(1);
        EXPECT_EQ(Frames(), 0u);
        EXPECT_TRUE(Engine().mbMissionWon);
        EXPECT_EQ(mGame.Count("EnableWidgetStartMission"), c.accomplished ? 0u : 1u) << "Win(false) lets the player leave";
        // Frame 75 is the start of second 3, so the script is asked again and still answers with a
        // victory.
        Frames(75);
        EXPECT_EQ(Script("Checks"), 14u);
        EXPECT_EQ(mGame.Count("EnableWidgetStartMission"), c.accomplished ? 0u : 1u) << "a second victory wins nothing";
    }
}

TEST_F(TickTest, AVictoryWithAGuardedCharacterShowsTheAccomplishedStateOnTheFirstFreeFrame) {
    LoadMission();
    zrtest::RecordingPortrait guardedPortrait;
    zrtest::RecordingPortrait freePortrait;
    auto* guarded = MakeActor<zrtest::TestPC>();
    auto* guard = MakeActor<zrtest::TestSoldier>();
    guarded->mpPortrait = &guardedPortrait;
    mpFree->mpPortrait = &freePortrait;
    // Only this character is guarded. mpFree stays free, so the frame counts as a win and not as a
    // loss for want of anyone free.
    guarded->mpGuard = guard;
    Verdict(1);

    Frames();
    EXPECT_TRUE(Engine().mbMissionWon) << "won at once";
    EXPECT_TRUE(Engine().mbShowMissionAccomplished);
    // The guard watch comes earlier in the tick than the victory, so its first blink shows on the
    // next frame.
    EXPECT_EQ(guardedPortrait.Count("BlinkGuard"), 0u) << "the guard watch ran before the victory";
    Frames();
    EXPECT_EQ(guardedPortrait.Count("BlinkGuard"), 1u);
    EXPECT_EQ(freePortrait.Count("BlinkGuard"), 0u);
    EXPECT_EQ(mGame.Count("DisplayMissionState"), 0u) << "waits while a character is guarded";
    // While the state waits, each frame ends by holding back the quit widget; the first free frame
    // releases it again.
    EXPECT_EQ(mGame.mCalls.back(), "DisableWidgetQuitMissionTemp(true)");

    guarded->mpGuard = nullptr;
    // Cleared so that the list below holds the calls of this one frame, in order.
    mGame.mCalls.clear();
    Frames();
    EXPECT_EQ(mGame.mCalls, (std::vector<std::string>{"DisableWidgetStartMissionTemp(false)",
                                                      "DisableWidgetQuitMissionTemp(false)",
                                                      "DisplayMissionState(text 235, 42, true)",
                                                      "EnableWidgetQuitMission(false)"}));
    EXPECT_FALSE(Engine().mbShowMissionAccomplished);
    // Still the one blink from before: the guard is gone.
    EXPECT_EQ(guardedPortrait.Count("BlinkGuard"), 1u);
    Frames();
    EXPECT_EQ(mGame.Count("DisplayMissionState"), 1u) << "shown once";
}

TEST_F(TickTest, AMissionEndedOutsideTheTickEndsTheNextCallBeforeAnythingMoves) {
    struct Case {
        const char* name;
        // A pointer to member lets one loop raise a different engine flag in each case.
        bool VLEngine::*flag;
        uint32_t result;
        uint32_t final;  // the outcome given to Finalize + 100, 0 when it did not run
        // Only the quit request is recorded with the campaign by this call.
        bool quits;
    };
    const Case cases[] = {
        {"ended won", &VLEngine::mbEndedWon, 2, 100, false},
        {"quit requested", &VLEngine::mbQuitRequested, 1, 0, true},
        {"ended lost", &VLEngine::mbEndedLost, 3, 101, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewWorld();
        auto* element = Make<zrtest::TestElement>(3);
        LoadMission();
        // Loading the mission may have made calls of its own, and the exact lists below should
        // hold only the tick's.
        mMinimap.mCalls.clear();
        mCampaign.mCalls.clear();
        // 50 is a whole second, so a tick that went on would run the script's Hourglass. Hours
        // staying at 0 proves that it stopped before that.
        Engine().mulFrameCounter = 50;
        Engine().*(c.flag) = true;
        EXPECT_EQ(Frames(), c.result);
        EXPECT_EQ(mMinimap.mCalls, std::vector<std::string>{"DisplayMap(false, true)"});
        EXPECT_EQ(Script("Final"), c.final);
        EXPECT_EQ(Script("Hours"), 0u) << "no second ran";
        EXPECT_EQ(Engine().mulFrameCounter, 50u);
        EXPECT_EQ(element->mulHourglasses, 0u);
        EXPECT_EQ(mCampaign.Count("SetMissionDone"), c.quits ? 1u : 0u);
    }
}

TEST_F(TickTest, TheScriptsQuitVerdictEndsTheMissionInThatFrame) {
    LoadMission();
    // 2 is the script's verdict to quit, where 1 is a victory.
    Verdict(2);
    EXPECT_EQ(Frames(), 1u);
    EXPECT_EQ(mMinimap.mCalls, std::vector<std::string>{"DisplayMap(false, true)"});
    EXPECT_EQ(mCampaign.mCalls.front(), "SetMissionDone(false, null)");
    EXPECT_TRUE(Engine().mbEndedLost);
    // Differs from a loss the tick finds itself, where the counter has already moved on.
    EXPECT_EQ(Engine().mulFrameCounter, 0u) << "the counter does not move";
    EXPECT_EQ(Script("Final"), 0u) << "Finalize is not this road's";
}

TEST_F(TickTest, AZoomTransitionOrTheHeldWorldMovesOnlyTheCounterAndTheScript) {
    for (bool VLEngine::*hold : {&VLEngine::mbZoomUpRunning, &VLEngine::mbZoomDownRunning, &VLEngine::mbWorldHeld}) {
        NewWorld();
        auto* element = Make<zrtest::TestElement>(3);
        auto* taker = Make<zrtest::CommandTaker>();
        LoadMission();
        Engine().*hold = true;
        // Launched before the hold is tried, so the empty journal shows that the sequences are
        // held too.
        Manager().LaunchSequenceElement("", 0, new Element(1, VLcommand(1), taker));
        // Would lose the mission on a normal frame; here it shows that the loss conditions aren't
        // looked at.
        Engine().mpLostVIP = mpFree;
        // Frames 0 to 25 cover the start of seconds 0 and 1, hence the 12 in Hours.
        EXPECT_EQ(Frames(26), 0u);
        EXPECT_EQ(Engine().mulFrameCounter, 26u);
        EXPECT_EQ(Script("Hours"), 12u);
        EXPECT_EQ(element->mulHourglasses, 0u) << "no element moves";
        EXPECT_EQ(PathFinder().mulAsked, 0u) << "no path result is taken";
        EXPECT_TRUE(taker->mJournal.empty()) << "no sequence starts";
        EXPECT_FALSE(Engine().mbEndedLost) << "no loss is looked for";
        Engine().*hold = false;
        // Cleared together with the hold, or the next frame would end the mission as lost.
        Engine().mpLostVIP = nullptr;
        Frames();
        // One update for one frame: the held frames aren't made up for.
        EXPECT_EQ(element->mulHourglasses, 1u);
        EXPECT_EQ(taker->mJournal.size(), 1u);
    }
}

TEST_F(TickTest, TheLastFreeCharacterGettingAGuardLosesTheMissionInThatFrame) {
    auto* guard = MakeActor<zrtest::TestSoldier>();
    // A first frame with nobody guarded shows that the mission isn't lost from the start.
    EXPECT_EQ(Frames(), 0u);
    mpFree->mpGuard = guard;
    EXPECT_EQ(Frames(), 1u);
    // The counter moved in both frames, so the loss is found after it has been advanced.
    EXPECT_EQ(Engine().mulFrameCounter, 2u);
    EXPECT_EQ(mCampaign.mCalls.front(), "SetMissionDone(false, null)") << "recorded lost";
    EXPECT_TRUE(Engine().mbEndedLost);
    EXPECT_EQ(mMinimap.mCalls, std::vector<std::string>{"DisplayMap(false, true)"});
    EXPECT_EQ(Frames(), 3u) << "the game loop would not call again; the next call answers lost";
}

TEST_F(TickTest, LossConditions) {
    // The cases capture these pointers by reference, and each pass fills them with actors of its
    // new world before it calls set().
    zrtest::TestPC* vip = nullptr;
    MortalCivilian* civilian = nullptr;
    struct Case {
        const char* name;
        std::function<void()> set;
        bool lost;
        KXGeoPoint2D origin;  // where the view was centred
    };
    const Case cases[] = {
        {"nothing", [] {}, false, KXGeoPoint2D()},
        {"no character active", [&] { mpFree->mbCharacterActive = vip->mbCharacterActive = false; }, true,
         KXGeoPoint2D()},
        {"every character guarded", [&] { mpFree->mpGuard = vip->mpGuard = civilian; }, true, KXGeoPoint2D()},
        {"a lost VIP", [&] { Engine().mpLostVIP = vip; }, true, KXGeoPoint2D(988.0f, 616.0f)},
        {"a dead civilian", [&] { civilian->mbDead = true; }, true, KXGeoPoint2D(1488.0f, 1116.0f)},
        {"checks off",
         [&] {
             civilian->mbDead = true;
             mOptions.mbLossCheckOff = true;
         },
         false, KXGeoPoint2D()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewWorld();
        // The last case turns the option on, and the options aren't reset by NewWorld here, so
        // every pass starts by turning it off.
        mOptions.mbLossCheckOff = false;
        // The map is large enough that centring on either actor isn't cut off at an edge: the VIP
        // at (1500, 1000) gives 1500 - 512 and 1000 - 384, so (988, 616), and the civilian at
        // (2000, 1500) gives (1488, 1116).
        Engine().mfMapWidth = 4000.0f;
        Engine().mfMapHeight = 3000.0f;
        vip = MakeActor<zrtest::TestPC>(KXGeoPoint2D(1500.0f, 1000.0f));
        civilian = MakeActor<MortalCivilian>(KXGeoPoint2D(2000.0f, 1500.0f));
        auto* soldier = MakeActor<zrtest::TestSoldier>();
        soldier->mwLifePoints = 0;  // a dead soldier loses nothing
        c.set();
        mCampaign.mCalls.clear();
        EXPECT_EQ(Frames(), c.lost ? 1u : 0u);
        EXPECT_EQ(Engine().mbEndedLost, c.lost);
        EXPECT_EQ(mCampaign.Count("SetMissionDone"), c.lost ? 1u : 0u);
        // Cases without one character to show leave the view at the default origin.
        EXPECT_EQ(Engine().mpointViewOrigin, c.origin);
    }
}

// A loss the tick finds is told to the mission's script as every lost mission is (Finalize with
// 1), in the frame it is found and before the mission is quit, so that the script chooses the
// defeat's words from the world as the loss left it (the script's own quit verdict tells it
// nothing: TheScriptsQuitVerdictEndsTheMissionInThatFrame).
TEST_F(TickTest, ALossTheTickFindsIsToldToTheMissionsScriptBeforeTheMissionIsQuit) {
    zrtest::TestPC* vip = nullptr;
    MortalCivilian* civilian = nullptr;
    struct Case {
        const char* name;
        std::function<void()> set;
        // A lost mission is told to Finalize as 1, so every case expects 101.
        uint32_t final;  // the outcome given to Finalize + 100, 0 when it did not run
    };
    const Case cases[] = {
        {"nobody free", [&] { mpFree->mbCharacterActive = vip->mbCharacterActive = false; }, 101},
        {"a lost VIP", [&] { Engine().mpLostVIP = vip; }, 101},
        {"a dead civilian", [&] { civilian->mbDead = true; }, 101},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewWorld();
        vip = MakeActor<zrtest::TestPC>(KXGeoPoint2D(800.0f, 500.0f));
        civilian = MakeActor<MortalCivilian>(KXGeoPoint2D(900.0f, 500.0f));
        LoadMission();
        // One ordinary frame comes first, so the loss strikes a mission already under way.
        EXPECT_EQ(Frames(), 0u);
        c.set();
        mCampaign.mCalls.clear();
        EXPECT_EQ(Frames(), 1u);
        EXPECT_EQ(Script("Final"), c.final);
        EXPECT_EQ(mCampaign.Count("SetMissionDone"), 1u) << "the mission quit in the same frame";
    }
}

// Once the mission is won (the player declined to leave the map), every loss condition ends it as
// won, in the frame it is found: recorded won with the campaign, the script told of a win, the
// result that of a win ended, and nothing moves on in that frame.
TEST_F(TickTest, ALossConditionAfterTheWinEndsTheMissionWon) {
    zrtest::TestPC* vip = nullptr;
    MortalCivilian* civilian = nullptr;
    zrtest::TestElement* element = nullptr;
    struct Case {
        const char* name;
        std::function<void()> set;
        // Half of the 1024 by 768 screen is taken off the actor's place: (800, 500) gives (288,
        // 116) and (900, 500) gives (388, 116).
        KXGeoPoint2D origin;  // where the view was centred
    };
    const Case cases[] = {
        {"nobody free", [&] { mpFree->mbCharacterActive = vip->mbCharacterActive = false; }, KXGeoPoint2D()},
        {"every character guarded", [&] { mpFree->mpGuard = vip->mpGuard = civilian; }, KXGeoPoint2D()},
        {"a lost VIP", [&] { Engine().mpLostVIP = vip; }, KXGeoPoint2D(288.0f, 116.0f)},
        {"a dead civilian", [&] { civilian->mbDead = true; }, KXGeoPoint2D(388.0f, 116.0f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewWorld();
        Engine().mfMapWidth = 4000.0f;
        Engine().mfMapHeight = 3000.0f;
        vip = MakeActor<zrtest::TestPC>(KXGeoPoint2D(800.0f, 500.0f));
        civilian = MakeActor<MortalCivilian>(KXGeoPoint2D(900.0f, 500.0f));
        element = Make<zrtest::TestElement>(3);
        LoadMission();
        // The script wins the mission on frame 0, and the loss is set only after that.
        Verdict(1);
        EXPECT_EQ(Frames(), 0u);
        ASSERT_TRUE(Engine().mbMissionWon);
        c.set();
        // Cleared after the win, so front() below is the first call made by the losing frame.
        mCampaign.mCalls.clear();
        mMinimap.mCalls.clear();
        // Taken before the losing frame, so an equal count afterwards means that the element
        // wasn't touched in it.
        const uint32_t updates = element->mulHourglasses;
        EXPECT_EQ(Frames(), 2u) << "ended won";
        EXPECT_EQ(mCampaign.mCalls.front(), "SetMissionDone(true, null)");
        EXPECT_TRUE(Engine().mbEndedWon);
        EXPECT_FALSE(Engine().mbEndedLost);
        EXPECT_EQ(Script("Final"), 100u) << "Finalize(0), once";
        EXPECT_EQ(mMinimap.mCalls, std::vector<std::string>{"DisplayMap(false, true)"});
        EXPECT_EQ(Engine().mpointViewOrigin, c.origin);
        EXPECT_EQ(element->mulHourglasses, updates) << "nothing moves after the end";
        EXPECT_EQ(mCampaign.Count("SetMissionDone"), 1u);
    }
}

TEST_F(TickTest, TheFrameCacheStatisticsTakeALineEverySecond) {
    // The fixture's engine goes first: the one made below has to find the frame holder in place
    // and the statistics option already on.
    mpEngine.reset();
    VLFrameHolder bank;
    mOptions.mbFrameCacheStatistics = true;
    mpEngine = std::make_unique<VLEngine>(nullptr, &mSound);
    // The character belonged to the old world, so the new engine needs one of its own or the
    // mission would be lost at once.
    mpFree = MakeActor<zrtest::TestPC>(KXGeoPoint2D(500.0f, 500.0f));
    Frames(26);
    // The engine is gone before its file is read and before the frame holder is reset.
    mpEngine.reset();
    bank.mpDrawManager = nullptr;
    VLFrameHolder::ResetInstance();
    std::ifstream in("cache.csv");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    // The frame holder has no frames, so both lines after the heading are all zeros.
    EXPECT_EQ(lines, (std::vector<std::string>{"# Paged frames;Paged Memory;# Non Paged frames;Non Paged Memory",
                                               "0;0;0;0", "0;0;0;0"}))
        << "frames 0 and 25";
}

TEST_F(TickTest, ReinforcementsAreBroughtInByAMessageForTheirCharacter) {
    auto* caller = MakeActor<zrtest::TestPC>();
    caller->mbReinforcementTime = true;
    Frames();
    // The message must name the caller, and exactly one may be sent.
    EXPECT_EQ(PCMessages(mBus, 40), std::vector<VLPCInterface*>{caller});
}

TEST_F(TickTest, TheSequenceManagerIsCleanedUpEvery256thFrame) {
    // A user unlock is carried out at once: its sequence is finished from the start.
    VLSequence* done = Manager().LaunchSequenceElement("", 0, new Element(1, VLcommand(5), nullptr));
    // Leaves the counter at 255. The sequence is long finished but still listed, since finishing
    // alone doesn't remove it; the next frame brings the counter to 256 and the clean-up with it.
    Frames(255);
    EXPECT_TRUE(Manager().Exists(done));
    Frames();
    EXPECT_EQ(Engine().mulFrameCounter, 256u);
    EXPECT_FALSE(Manager().Exists(done));
}

TEST_F(TickTest, PathResultsAreAskedForWithTheMapAreaAboveTheOverlay) {
    Engine().mpointViewOrigin = KXGeoPoint2D(100.0f, 50.0f);
    Engine().mfZoom = 2.0f;
    Frames();
    EXPECT_EQ(PathFinder().mulAsked, 1u);
    EXPECT_EQ(PathFinder().mboxLastVisible.GetTopLeft(), KXGeoPoint2D(100.0f, 50.0f));
    // At zoom 2 the screen shows half its size in map units: 1024 / 2 = 512 across and (768 - 80)
    // / 2 = 344 down, added to the origin (100, 50).
    EXPECT_EQ(PathFinder().mboxLastVisible.GetBottomRight(), KXGeoPoint2D(612.0f, 394.0f)) << "(1024, 768 - 80) / 2";
}

TEST_F(TickTest, EveryElementIsUpdatedTheNewOnesInTheSameFrameAndTheFinishedDeactivated) {
    auto* spawner = Make<Spawner>();
    auto* finished = Make<zrtest::TestElement>(3);
    // A false from Hourglass is how an element says that it has finished.
    finished->mbHourglassResult = false;
    Frames();
    ASSERT_NE(spawner->mpSpawned, nullptr);
    EXPECT_EQ(spawner->mpSpawned->mulHourglasses, 1u) << "registered during the pass, updated in it";
    EXPECT_FALSE(finished->mbActive);
    EXPECT_GE(Engine().marrayElements.Find(finished, true), 0) << "deactivated, never removed";
    Frames();
    // Being inactive doesn't take it out of the pass, so its count goes on rising.
    EXPECT_EQ(finished->mulHourglasses, 2u) << "an inactive element is still called";
    EXPECT_EQ(spawner->mpSpawned->mulHourglasses, 2u);
}

TEST_F(TickTest, TheDeadAndConcussedAreUnselectedLastSelectedFirst) {
    auto* dead = MakeActor<zrtest::TestPC>();
    auto* alive = MakeActor<zrtest::TestPC>();
    auto* concussed = MakeActor<zrtest::TestPC>();
    auto* killed = MakeActor<zrtest::TestPC>();
    dead->mwLifePoints = 0;
    concussed->mbUnconscious = true;
    // Below zero counts as dead just as 0 does.
    killed->mwLifePoints = -3;
    // The selection runs dead, alive, concussed, killed. The messages come back in reverse,
    // without the living one, so walking from the end lets entries be dropped without skipping
    // any.
    for (zrtest::TestPC* pc : {dead, alive, concussed, killed}) {
        Engine().mlistSelectedPCs.InsertLast(pc);
    }
    Frames();
    EXPECT_EQ(PCMessages(mBus, MSG_UNSELECT_CHARACTER),
              (std::vector<VLPCInterface*>{killed, concussed, dead}));
}

TEST_F(TickTest, DelayedGenericElementsEndWhenTheirCountdownReadsOne) {
    // Countdown 3 ends on the third tick; 1 on the first; 0 on the first as well (never else).
    for (int32_t countdown : {3, 1, 0}) {
        SCOPED_TRACE(countdown);
        auto* delay = new VLSequenceElementGeneric(1, VLcommand(11), nullptr);
        // Field 2 carries the countdown, which is written before the launch because the launch
        // puts the element in the engine's list at once.
        delay->SetProperty(VLfield(2), countdown);
        Manager().LaunchSequenceElement("", 0, delay);
        ASSERT_EQ(Engine().mlistDelayedGenerics.GetSize(), 1);
        // The number of ticks it should take: three for 3, and one for both 1 and 0. In the last
        // two cases Frames(ticks - 1) runs no frame at all.
        const int ticks = countdown > 1 ? countdown : 1;
        Frames(ticks - 1);
        EXPECT_NE(delay->meState, Element::StateFinished);
        Frames();
        EXPECT_EQ(delay->meState, Element::StateFinished);
        EXPECT_EQ(Engine().mlistDelayedGenerics.GetSize(), 0);
    }
}

// The numbers 1 and 2 put second after first in one sequence, so second enters the engine's list
// while that list is being walked. Counting it in the same frame would leave it at 1 instead of 2.
TEST_F(TickTest, ADelayStartedByAnEndingDelayCountsFromTheNextFrame) {
    auto* sequence = new VLSequence();
    auto* first = new VLSequenceElementGeneric(1, VLcommand(11), nullptr);
    auto* second = new VLSequenceElementGeneric(2, VLcommand(11), nullptr);
    auto* other = new VLSequenceElementGeneric(1, VLcommand(11), nullptr);
    first->SetProperty(VLfield(2), 1);
    second->SetProperty(VLfield(2), 2);
    other->SetProperty(VLfield(2), 3);
    first->AppendToSequence(sequence);
    second->AppendToSequence(sequence);
    Manager().LaunchSequenceElement("", 0, other);
    Manager().LaunchSequence("", 0, sequence);
    Frames();
    EXPECT_EQ(first->meState, Element::StateFinished);
    EXPECT_EQ(second->GetPropertyAsInteger(VLfield(2)), 2) << "entered during the walk: not counted yet";
    EXPECT_EQ(other->GetPropertyAsInteger(VLfield(2)), 2);
    Frames();
    EXPECT_EQ(second->GetPropertyAsInteger(VLfield(2)), 1);
    Frames();
    EXPECT_EQ(second->meState, Element::StateFinished);
    // It started at 3 and was counted in each of the three frames, so it ends together with
    // second, which had only 2 but started a frame later.
    EXPECT_EQ(other->meState, Element::StateFinished);
    EXPECT_EQ(Engine().mlistDelayedGenerics.GetSize(), 0);
}

TEST_F(TickTest, TheConsolesRequestsAndTheChorusTimerAreServedOnce) {
    Engine().mbShowAllDialogues = true;
    Engine().mbShowAllPopupScrolls = true;
    Engine().mbShowAllDebriefings = true;
    Engine().mbShowAllIngameTexts = true;
    guwChorusTimer = 2;
    Frames();
    EXPECT_EQ(mMenus.mCalls, (std::vector<std::string>{"DisplayAllDialogues()", "DisplayAllDebriefings()",
                                                       "DisplayAllPopupScrolls()", "DisplayAllIngameTexts()"}));
    EXPECT_EQ(guwChorusTimer, 1u);
    // Three frames in all against a timer of 2: it stops at 0 and doesn't wrap round, and the
    // requests aren't served again.
    Frames(2);
    EXPECT_EQ(mMenus.mCalls.size(), 4u);
    EXPECT_EQ(guwChorusTimer, 0u);
}

// A character whose sword fight ends in its own update.
struct Fighter : zrtest::TestPC {
    bool Hourglass() override {
        // Quitting before the base update makes the fight end inside the element pass, after the
        // engine has already looked at it for this frame.
        if (!mbStillFighting) QuitSwordFight();
        return TestPC::Hourglass();
    }
    bool mbStillFighting = true;
};

class SwordfightTickTest : public TickTest {
protected:
    // The engine goes first because it holds a plain pointer to the screen, which is destroyed
    // next.
    void TearDown() override {
        mpEngine.reset();
        mScreen.reset();
        KXDrawManager::ResetInstance();
        TickTest::TearDown();
    }
    // The screen's pixels at the points.
    std::vector<uint16_t> Pixels(const std::vector<std::pair<uint16_t, uint16_t>>& points) {
        std::vector<uint16_t> pixels;
        KXDrawViewport view;
        EXPECT_TRUE(mScreen->GetSurfaceViewport(0, view, 0));
        for (const auto& [x, y] : points) {
            pixels.push_back(view.GetPixel(x, y));
        }
        // The pixels have been copied out by now, so the surface can be given back before the
        // caller looks at them.
        mScreen->ReleaseSurfaceViewport(view);
        return pixels;
    }
    // Owned here; the engine is only lent the pointer.
    std::unique_ptr<KXDrawManager> mScreen;
};

TEST_F(SwordfightTickTest, WhileASelectedCharacterFightsASquareShowsOnTheScreen) {
    mScreen = std::make_unique<KXDrawManager>(false);
    ASSERT_TRUE(mScreen->OpenScreen(160, 160, 0));
    // Starts from all zeros, so any other value was drawn by the tick.
    mScreen->Fill(0, nullptr, 0, 0);
    Engine().mpDrawManager = mScreen.get();
    auto* fighter = MakeActor<Fighter>();
    Engine().mlistSelectedPCs.InsertLast(fighter);
    fighter->AddOpponent(MakeActor<zrtest::TestSoldier>(), nullptr);
    Frames();
    // The first two points are opposite corners of the square, which covers x 20 to 69 and y 70 to
    // 119, 50 pixels each way. The other four lie one pixel outside it and must stay 0.
    const std::vector<std::pair<uint16_t, uint16_t>> corners = {{20, 70}, {69, 119}, {19, 70}, {20, 69},
                                                                 {70, 119}, {69, 120}};
    EXPECT_EQ(Pixels(corners), (std::vector<uint16_t>{0x001F, 0x001F, 0, 0, 0, 0}));
    EXPECT_FALSE(Engine().mbIgnoreClick) << "the fight goes on";

    // The fight ends in the character's update while a gesture is drawn: the gesture is dropped.
    mScreen->Fill(0, nullptr, 0, 0);
    fighter->mbStillFighting = false;
    // An armed gesture is what makes the end of the fight touch the mouse; the last test leaves it
    // unarmed.
    mBus.mbGestureArmed = true;
    Frames();
    EXPECT_EQ(Pixels({{20, 70}}), std::vector<uint16_t>{0x001F}) << "drawn before the update";
    EXPECT_TRUE(Engine().mbIgnoreClick);
    EXPECT_TRUE(Engine().mbIgnoreDrag);
    EXPECT_TRUE(Engine().mbDoubleClickIsClick);
    // The click that would finish the gesture must not count as an order, so the bus skips it, and
    // the changed input state is committed once.
    EXPECT_TRUE(mBus.mbSkipNextClick);
    EXPECT_EQ(mBus.Count("Commit"), 1u);

    // Wiped again, since the square of the previous frame would otherwise still be on the screen.
    mScreen->Fill(0, nullptr, 0, 0);
    Frames();
    EXPECT_EQ(Pixels({{20, 70}}), std::vector<uint16_t>{0}) << "no fight, no square";
}

TEST_F(TickTest, AFightEndingWithoutAGestureLeavesTheMouseAlone) {
    auto* fighter = MakeActor<Fighter>();
    Engine().mlistSelectedPCs.InsertLast(fighter);
    fighter->AddOpponent(MakeActor<zrtest::TestSoldier>(), nullptr);
    // The fight ends in the very first update, as above, but with no gesture armed nothing needs
    // dropping: the clicks stay live and nothing is committed.
    fighter->mbStillFighting = false;
    Frames();
    EXPECT_FALSE(Engine().mbIgnoreClick);
    EXPECT_EQ(mBus.Count("Commit"), 0u);
}

}  // namespace
