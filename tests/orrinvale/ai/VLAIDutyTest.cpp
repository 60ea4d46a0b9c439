// The brain's duty: waypoint macros assembled by the level tools and run by the interpreter, the
// common expected events of posts, routes and panics, the return to duty, and the patrols.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "orrinvale/levelmap/VLSeekPoint.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "orrinvale/pathfinding/VLWaypoint.h"
#include "tests/support/AIWorld.h"
#include "tests/support/FatalReport.h"
#include "tests/support/ReportLog.h"
#include "tests/virtualmachine/ScriptFixture.h"
#include "tools/levelmap/WaypointMacroAssembler.h"
#include "zozorev/core/KXRandom.h"
#include "zozorev/core/Toolbox.h"

namespace {

using zrtest::TestNPC;
using AI = VLArtificialIntelligence;

// Cuts at spaces alone. A word is stored only if it has letters, so double, leading or trailing
// spaces give no empty words: "run  wait 50" yields run, wait, 50.
std::vector<std::string> Split(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    for (char c : text) {
        if (c == ' ') {
            if (!word.empty()) words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    // The last word has no space after it to push it, so it is stored here; an empty text or a
    // trailing space leaves nothing to store.
    if (!word.empty()) words.push_back(word);
    return words;
}

// Goes through the level tools' own assembler, so the interpreter is tested on the bytes the tools
// produce and a test can state its macro as readable text.
std::vector<uint8_t> Macro(const std::string& source) { return waypointmacro::AssembleWords(Split(source)); }

// Builds routes and NPCs by hand and feeds them events directly. A test fills mRoute with
// Waypoint(), puts an NPC on it with Walker(), sets off an arrival with Arrive(), and then reads
// the NPC's substate, flags and last go-to order. Frames pass only where a test calls Tick().
class VLAIDutyTest : public zrtest::AIWorld {
protected:
    // A waypoint on the field with its command block.
    VLWaypoint* Waypoint(float x, float y, const std::vector<uint8_t>& block = {}) {
        auto* waypoint = new VLWaypoint();
        waypoint->msX = static_cast<int16_t>(x);
        waypoint->msY = static_cast<int16_t>(y);
        // Start and end are the same point, so this is a plain lookup of the sector under the
        // waypoint on layer 0; the result is written into mpSector.
        Engine().mFastFindGrid.GetSector(KXGeoPoint2D(x, y), KXGeoPoint2D(x, y), 0, waypoint->mpSector);
        waypoint->musLayer = 0;
        waypoint->mpucCommands = block;
        // The block and its length are separate fields. A test that puts a block of another size
        // into a waypoint has to set this length again.
        waypoint->musDataLength = static_cast<uint16_t>(block.size());
        return waypoint;
    }

    // An NPC whose expected events go to the shared handling, walking the route.
    TestNPC* Walker(uint32_t code, const KXGeoPoint2D& at) {
        TestNPC* npc = AddNPC(code, at);
        npc->mHandler = [npc](VLStimulus& stimulus) -> uint32_t {
            // The frame is noted before the shared handling runs, because that handling may change
            // the substate, for instance to SUBSTATE_DEFAULT_INMACRO, and the arrival would then
            // no longer be recognised.
            if (stimulus.meType == EVENT_REACHPOINT && npc->mSubstate == SUBSTATE_DEFAULT_ENROUTE) {
                mvecArrivals.push_back(AI::UniversalFrame());
            }
            return npc->ThinkExpectedEventCommonStuff(stimulus) ? 1u : 0u;
        };
        // The path keeps the address of the fixture's route, not a route of its own: after
        // AssignNewPatrolPath, GetWaypoints() is compared with &mRoute in the same way. Several
        // walkers therefore share one route, and emptying it affects whoever is still on it.
        npc->mPath.Init(&mRoute);
        npc->mbOnRoute = true;
        npc->SetState(AISTATE_DEFAULT, SUBSTATE_DEFAULT_ENROUTE);
        return npc;
    }

    // The NPC reaches its current waypoint.
    static void Arrive(TestNPC& npc) {
        // The event goes straight to Think, wherever the NPC stands. Which waypoint counts as
        // reached depends on the path's current index alone, so tests choose it with
        // SetCurrentWaypointIndex.
        VLStimulus reached = MakeStimulus(EVENT_REACHPOINT);
        npc.Think(reached);
    }

    // Drops the sector and layer of the last go-to order, so that it can be compared with a plain
    // map point.
    static KXGeoPoint2D Target(const TestNPC& npc) {
        return KXGeoPoint2D(npc.mLastGoToTarget.mfX, npc.mLastGoToTarget.mfY);
    }

    // Shared by address with the walkers' paths. An NPC has to be taken off it, with a null Init,
    // before the route is emptied for the next row.
    VLPath::Waypoints mRoute;
    // Static, so Walker's handler can add to it without capturing the fixture. It also outlives a
    // single test and collects from every walker, so a test that counts arrivals must clear it
    // first.
    static inline std::vector<uint32_t> mvecArrivals;
};

// Macros ---------------------------------------------------------------------------------------------

struct ChoiceRow {
    const char* mpSource;
    // The number compared with the running sum of the branch weights; the rows use 1 to 100.
    uint8_t mubNumber;
    uint32_t mulWait;  // the macro wait the chosen alternative starts; 0: no macro, the NPC walks on
};

// The number is checked against the weights added up in order. With 30 and 70, 30 still takes the
// first branch and 31 the second. With 30 and 50 the sum is 80, so 80 takes the second branch
// while 81 and 100 take none. A direction group that doesn't fit the NPC's way along the route is
// passed over before any weight counts: going forward, the backward group's wait 33 is ignored and
// the forward one's wait 11 runs.
TEST_F(VLAIDutyTest, TheNumberChoosesTheAlternativeByItsWeightsAndBeyondTheirSumNoMacroRuns) {
    const ChoiceRow rows[] = {
        {"direction both branch 30 wait 11 branch 70 wait 22", 30, 11},
        {"direction both branch 30 wait 11 branch 70 wait 22", 31, 22},
        {"direction both branch 30 wait 11 branch 50 wait 22", 80, 22},
        {"direction both branch 30 wait 11 branch 50 wait 22", 81, 0},
        {"direction both branch 30 wait 11 branch 50 wait 22", 100, 0},
        {"direction backward branch 100 wait 11", 1, 0},
        {"direction backward branch 100 wait 33 direction forward branch 100 wait 11", 1, 11},
    };
    for (const ChoiceRow& row : rows) {
        SCOPED_TRACE(std::string(row.mpSource) + " with " + std::to_string(row.mubNumber));
        // Each row needs a route of exactly two waypoints: the one with the macro, and the one the
        // NPC walks on to when no macro runs.
        mRoute.Destroy();
        mRoute.InsertLast(Waypoint(400, 400, Macro(row.mpSource)));
        mRoute.InsertLast(Waypoint(500, 400));
        TestNPC* npc = Walker(TestNPC::kSoldier, KXGeoPoint2D(400, 400));
        npc->mubMacroRand = row.mubNumber;
        // Marks the number as already drawn, so the arrival uses it instead of drawing its own.
        // Without this the chosen row would depend on chance.
        npc->mbMacroRandForecast = true;
        Arrive(*npc);
        if (row.mulWait != 0) {
            EXPECT_FALSE(npc->mbMacroRandForecast) << "the forecast is used up";
            EXPECT_TRUE(npc->mbInMacro);
            EXPECT_EQ(npc->mSubstate, SUBSTATE_DEFAULT_INMACRO);
            EXPECT_TRUE(npc->mbMacroTimer);
            // No frame has passed since the arrival, so the difference is the full wait written in
            // the macro.
            EXPECT_EQ(npc->mulMacroTimerEnd - AI::UniversalFrame(), row.mulWait);
        } else {
            EXPECT_FALSE(npc->mbInMacro);
            EXPECT_EQ(npc->mSubstate, SUBSTATE_DEFAULT_ENROUTE);
            EXPECT_EQ(Target(*npc), KXGeoPoint2D(500, 400)) << "walks on";
        }
        // The next row destroys the route, and this NPC stays in the world; it must not keep a
        // path into waypoints that are gone.
        npc->mPath.Init(static_cast<VLPath::Waypoints*>(nullptr));
    }
}

// A run command sets a walking flag and takes no time, so the wait after it starts within the same
// arrival. The flag has to last through the wait and show up in the go-to order given when the
// macro ends.
TEST_F(VLAIDutyTest, RunThenWaitRunsOnFromHereAfterTheWait) {
    mRoute.InsertLast(Waypoint(400, 400, Macro("direction both branch 100 run wait 50")));
    mRoute.InsertLast(Waypoint(600, 400));
    Start();
    TestNPC* npc = Walker(TestNPC::kSoldier, KXGeoPoint2D(400, 400));
    npc->mubMacroRand = 1;
    npc->mbMacroRandForecast = true;
    Arrive(*npc);
    EXPECT_EQ(npc->muwPathWalkingFlags & AI::GoRun, AI::GoRun);
    EXPECT_EQ(npc->mSubstate, SUBSTATE_DEFAULT_INMACRO);
    // 49 of the 50 frames leave the macro waiting; two more, 51 in all, carry it past the end of
    // its timer.
    Tick(49);
    EXPECT_EQ(npc->mSubstate, SUBSTATE_DEFAULT_INMACRO) << "still waiting";
    Tick(2);
    EXPECT_EQ(npc->mSubstate, SUBSTATE_DEFAULT_ENROUTE);
    EXPECT_FALSE(npc->mbInMacro);
    EXPECT_EQ(Target(*npc), KXGeoPoint2D(600, 400));
    EXPECT_EQ(npc->muwLastGoToFlags & AI::GoRun, AI::GoRun) << "running";
}

// Waypoint i lies at x = 300 + 50 * i, so a target tells which index was chosen: 450 is waypoint 3
// and 550 is waypoint 5. A skip at 1 goes past 2 to 3. A jump 5 ends on 5 itself; if the usual
// step to the next waypoint were added, the target would be 600.
TEST_F(VLAIDutyTest, SkipPassesAWaypointAndJumpGoesToItsWaypointWithoutAdvancing) {
    for (int i = 0; i < 7; ++i) mRoute.InsertLast(Waypoint(300.0f + 50.0f * i, 400));
    mRoute[1]->mpucCommands = Macro("direction both branch 100 skip");
    mRoute[1]->musDataLength = static_cast<uint16_t>(mRoute[1]->mpucCommands.size());
    mRoute[2]->mpucCommands = Macro("direction both branch 100 jump 5");
    mRoute[2]->musDataLength = static_cast<uint16_t>(mRoute[2]->mpucCommands.size());
    TestNPC* npc = Walker(TestNPC::kSoldier, KXGeoPoint2D(350, 400));
    npc->mPath.SetCurrentWaypointIndex(1);
    Arrive(*npc);
    EXPECT_EQ(npc->mPath.GetCurrentWaypointIndex(), 3) << "waypoint 2 skipped";
    EXPECT_EQ(Target(*npc), KXGeoPoint2D(450, 400));

    npc->mPath.SetCurrentWaypointIndex(2);
    Arrive(*npc);
    EXPECT_EQ(npc->mPath.GetCurrentWaypointIndex(), 5);
    EXPECT_EQ(Target(*npc), KXGeoPoint2D(550, 400));

    // The block now sits on waypoint 2 and jumps to 2, which would send the NPC to the place it
    // has just reached; that is a fatal report, not a quiet loop.
    mRoute[2]->mpucCommands = Macro("direction both branch 100 jump 2");
    EXPECT_FATAL_REPORT(
        {
            npc->mPath.SetCurrentWaypointIndex(2);
            Arrive(*npc);
        },
        "It's a crusade of the Good against the Evil ! : NPC going from a waypoint to the same waypoint !");
}

// With one waypoint the NPC arrives again as soon as its macro is done. A macro that takes no time
// would repeat without end, so it is held to a period of 100 frames. A macro with a wait of its
// own keeps that as its period, here 60.
TEST_F(VLAIDutyTest, OnALoneWaypointAMacroRepeatsAtLeastAHundredFramesApart) {
    const std::pair<const char*, uint32_t> rows[] = {{"direction both branch 100 run", 100},
                                                      {"direction both branch 100 wait 60", 60}};
    for (const auto& [source, period] : rows) {
        SCOPED_TRACE(source);
        mRoute.Destroy();
        mRoute.InsertLast(Waypoint(400, 400, Macro(source)));
        // The world is started for the first row only; by the second row frames have already
        // passed, so the frame number is no longer zero.
        if (AI::UniversalFrame() == 0) Start();
        TestNPC* npc = Walker(TestNPC::kSoldier, KXGeoPoint2D(400, 400));
        // The list is static and still holds the first row's arrivals, which would spoil the
        // intervals measured here.
        mvecArrivals.clear();
        Arrive(*npc);
        // Long enough for the first arrival and three repeats: with a period of 100, 305 frames
        // hold arrivals at 0, 100, 200 and 300. The five extra frames keep the last one from
        // falling on the edge.
        Tick(3 * period + 5);
        ASSERT_GE(mvecArrivals.size(), 4u);
        for (size_t i = 1; i < mvecArrivals.size(); ++i) EXPECT_EQ(mvecArrivals[i] - mvecArrivals[i - 1], period);
        npc->mPath.Init(static_cast<VLPath::Waypoints*>(nullptr));
        // The NPC stays in the world while the next row ticks. With its macro broken and the NPC
        // put on post, it can't add arrivals to the list the next walker shares.
        npc->BreakMacro();
        npc->SetState(AISTATE_DEFAULT, SUBSTATE_DEFAULT_ONPOST);
    }
}

// Looking ahead has to draw the number early, because whether the NPC stops depends on the branch.
// The number is kept as a forecast and the arrival must use it again; a fresh draw could pass
// through at a waypoint where the NPC had planned to stop, or the other way round.
TEST_F(VLAIDutyTest, ALookAheadThatSeesNoStopRunsThroughAndTheArrivalRunsTheAlternativeItSaw) {
    mRoute.InsertLast(Waypoint(300, 400));
    mRoute.InsertLast(Waypoint(400, 400, Macro("direction both branch 50 run patroldirection 3 reverse branch 50 wait 7")));
    mRoute.InsertLast(Waypoint(500, 400));
    TestNPC* npc = Walker(TestNPC::kSoldier, KXGeoPoint2D(350, 400));
    int passes = 0;
    int stops = 0;
    // Twelve fixed seeds make the draws repeatable, and the counts after the loop make sure that
    // both branches really came up.
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        KXRandom::Seed(seed);
        // Starts the route afresh in each round. The reverse of an earlier round must be undone
        // here, or a second reverse would turn the path forward again and fail the check below.
        npc->mPath.Init(&mRoute);
        npc->BreakMacro();
        npc->SetState(AISTATE_DEFAULT, SUBSTATE_DEFAULT_ENROUTE);
        npc->mPath.SetCurrentWaypointIndex(1);
        // The first branch has only run, patroldirection and reverse, none of which takes time, so
        // it counts as no stop; the wait 7 of the second does.
        const bool stop = npc->WillStopAtNextWaypoint();
        EXPECT_TRUE(npc->mbMacroRandForecast);
        Arrive(*npc);
        if (stop) {
            ++stops;
            EXPECT_TRUE(npc->mbMacroTimer) << "the wait ran";
        } else {
            ++passes;
            EXPECT_FALSE(npc->mPath.IsForward()) << "the run-through alternative ran";
            // The direction 3 is an order for patrol followers and this NPC has none; its own
            // instructed direction stays 0.
            EXPECT_EQ(npc->muwInstructedPatrolDirection, 0);
        }
    }
    EXPECT_GT(passes, 0);
    EXPECT_GT(stops, 0);

    // Walking to a waypoint whose only macro never stops, the NPC passes through.
    mRoute[1]->mpucCommands = Macro("direction both branch 100 run patroldirection 3 reverse");
    mRoute[1]->musDataLength = static_cast<uint16_t>(mRoute[1]->mpucCommands.size());
    // Init puts the path back at waypoint 0, which has no commands. Arriving there sends the NPC
    // to waypoint 1, and the look-ahead made for that walk decides whether the pass-through flag
    // is set.
    npc->mPath.Init(&mRoute);
    npc->BreakMacro();
    npc->SetState(AISTATE_DEFAULT, SUBSTATE_DEFAULT_ENROUTE);
    // Drops the number left from the last round, so the look-ahead draws its own. With a single
    // branch of 100 the draw can't change the outcome.
    npc->mbMacroRandForecast = false;
    Arrive(*npc);
    EXPECT_EQ(Target(*npc), KXGeoPoint2D(400, 400));
    EXPECT_EQ(npc->muwLastGoToFlags & AI::GoPassThrough, AI::GoPassThrough);
}

// Whether a command is allowed depends on who runs it, so the check is made when the interpreter
// reaches the command and not when the block is assembled. A civilian may not use LookLeft, and a
// soldier of camp 0, which counts as friendly, may not use CheckFor.
TEST_F(VLAIDutyTest, ASoldiersCommandOnACivilianStopsTheGameNamingIt) {
    mRoute.InsertLast(Waypoint(400, 400, Macro("direction both branch 100 lookleft")));
    mRoute.InsertLast(Waypoint(500, 400));
    TestNPC* npc = Walker(TestNPC::kCivilian, KXGeoPoint2D(400, 400));
    npc->mubMacroRand = 1;
    npc->mbMacroRandForecast = true;
    EXPECT_FATAL_REPORT(Arrive(*npc),
                        "Waypoint command 'LookLeft' is illegal for civilists, even if they are called Garrowby!");
    mRoute[0]->mpucCommands = Macro("direction both branch 100 checkfor 1 100");
    TestNPC* friendly = Walker(TestNPC::kSoldier, KXGeoPoint2D(400, 400));
    friendly->mulCamp = 0;
    EXPECT_FATAL_REPORT(Arrive(*friendly), "Waypoint command 'CheckFor' is illegal for friendly soldiers");
}

// One broken block and the way in which it is broken; the text names the row when a check fails.
struct BadBlockRow {
    const char* mpWhy;
    std::vector<uint8_t> mvecBlock;
};

// Level data may be damaged, so offsets, lengths and operands are checked against the block, and a
// jump against the route. A failed check gives one report that isn't fatal, and the NPC goes on to
// the next waypoint as if there were no macro.
TEST_F(VLAIDutyTest, ABlockThatLeadsOutsideItselfIsReportedAndTheNPCWalksOn) {
    std::vector<uint8_t> longList = Macro("direction both branch 100 wait 5");
    // The block stays as long as it was while its command list claims 40, far more than is left.
    longList[longList.size() - 5] = 40;  // the list's length
    std::vector<uint8_t> shortOperand = Macro("direction both branch 100 wait 5");
    shortOperand.pop_back();
    // With the last byte gone, the list's length has moved from five places before the end to
    // four. It is lowered to 2 so that the list fits the shortened block again; otherwise the
    // length check would catch it and the operand check would not be reached.
    shortOperand[shortOperand.size() - 4] = 2;
    const BadBlockRow rows[] = {
        {"raw bytes, no block", {1, 2}},
        {"a table past the block", {1, 0, 0, 200, 0}},
        {"an alternative past the block", {1, 0, 0, 5, 0, 3, 0}},
        {"a list length past the block", longList},
        {"an operand leaving the block", shortOperand},
        {"a jump past the route", Macro("direction both branch 100 jump 9")},
    };
    for (const BadBlockRow& row : rows) {
        SCOPED_TRACE(row.mpWhy);
        mRoute.Destroy();
        mRoute.InsertLast(Waypoint(400, 400, row.mvecBlock));
        mRoute.InsertLast(Waypoint(500, 400));
        TestNPC* npc = Walker(TestNPC::kSoldier, KXGeoPoint2D(400, 400));
        npc->mubMacroRand = 1;
        npc->mbMacroRandForecast = true;
        // Made anew for each row, right before the arrival, so the single report expected below
        // comes from this arrival.
        zrtest::ReportLog reports;
        Arrive(*npc);
        ASSERT_EQ(reports.mvecReports.size(), 1u);
        EXPECT_FALSE(reports.mvecReports[0].mbFatal);
        // The jump past a route of two waypoints is reported with the same message as the blocks
        // that are too short.
        EXPECT_NE(reports.mvecReports[0].mstrMessage.find("Waypoint (400,400) commands read past their"), std::string::npos);
        EXPECT_FALSE(npc->mbInMacro);
        EXPECT_EQ(npc->mSubstate, SUBSTATE_DEFAULT_ENROUTE);
        EXPECT_EQ(Target(*npc), KXGeoPoint2D(500, 400)) << "walks on";
        npc->mPath.Init(static_cast<VLPath::Waypoints*>(nullptr));
    }
}

// A waypoint script that counts its "ReachPoint" calls and keeps the element's handle.
const char* const kWaypointScript = R"(
class Post
member int calls
member int element
function Initialize
 BeginFunction
 Return
function ReachPoint who
 temp one
 BeginFunction
 Affect0ConstantInteger one, 1
 Affect2IntegerAdd calls, calls, one
 GetParam element, who
 Return
function Calls
 BeginFunction
 ReturnVal calls
function Element
 BeginFunction
 ReturnVal element
)";

// The scripts switch takes a plain function, which can't carry captured state, so the answer it
// gives is kept here where the test can flip it.
bool gScripts = true;
bool Scripts() { return gScripts; }

// The script counts its calls and keeps the handle it was given, so the test can tell from inside
// the script that ReachPoint ran, how often and for whom. The go-on event is sent after the call,
// and only if the NPC isn't script driven by then.
TEST_F(VLAIDutyTest, AScriptWaypointCallsReachPointWithTheNPCThenGoesOnUnlessTheScriptDrivesHim) {
    // The class has to be loaded before the waypoint can bind to it by name.
    zrtest::ScriptTest::Load(kWaypointScript);
    gScripts = true;
    Toolbox::SetScriptsSwitch(&Scripts);
    VLWaypoint* scripted = Waypoint(400, 400);
    scripted->mbIsScript = true;
    scripted->mpcScriptClass = "Post";
    scripted->musDataLength = 4;
    ASSERT_TRUE(scripted->Bind("Post"));
    scripted->SetScript(scripted);
    mRoute.InsertLast(scripted);
    mRoute.InsertLast(Waypoint(500, 400));
    TestNPC* npc = Walker(TestNPC::kSoldier, KXGeoPoint2D(400, 400));
    // Forgets what the NPC thought while it was set up, so that the two entries checked below are
    // the arrival and the go-on that follows it.
    npc->mvecThought.clear();
    // A script may do anything with the NPC, so a script waypoint counts as a stop and is not
    // walked through.
    EXPECT_TRUE(npc->WillStopAtNextWaypoint());
    Arrive(*npc);
    EXPECT_EQ(zrtest::ScriptTest::CallWith(*scripted, "Calls", {}), 1u);
    // The script receives the NPC as an element handle, so it is compared with the handle and not
    // with the pointer.
    EXPECT_EQ(zrtest::ScriptTest::CallWith(*scripted, "Element", {}), mScriptSide.GetElementHandle(npc));
    ASSERT_EQ(npc->mvecThought.size(), 2u);
    EXPECT_EQ(npc->mvecThought[1].meType, EVENT_AFTER_SCRIPT_GO_ON);

    // The script takes him over: no go-on.
    npc->mvecThought.clear();
    npc->SetState(AISTATE_DEFAULT, SUBSTATE_DEFAULT_SCRIPT_DRIVEN);
    // Called directly, without an arrival event, so an empty thought list means that no go-on was
    // sent. The count still rises to 2: the script itself ran.
    npc->ExecuteWaypointScript(scripted);
    EXPECT_EQ(zrtest::ScriptTest::CallWith(*scripted, "Calls", {}), 2u);
    EXPECT_TRUE(npc->mvecThought.empty());

    // Scripts off: nothing.
    gScripts = false;
    // The script-driven substate would also hold back the go-on. Back en route, only the switch
    // can be the reason for the silence.
    npc->SetState(AISTATE_DEFAULT, SUBSTATE_DEFAULT_ENROUTE);
    npc->ExecuteWaypointScript(scripted);
    EXPECT_TRUE(npc->mvecThought.empty());
    // Switched on again before asking the script for its count, which must still be 2.
    gScripts = true;
    EXPECT_EQ(zrtest::ScriptTest::CallWith(*scripted, "Calls", {}), 2u);
    // The switch belongs to the whole program and would otherwise stay set for the tests that
    // follow.
    Toolbox::SetScriptsSwitch(nullptr);
}

// Duty ----------------------------------------------------------------------------------------------

TEST_F(VLAIDutyTest, BackToItsRouteTheNPCNeverWalksBackToAWaypointItPassed) {
    // The nearest waypoint is found first, and then whether the NPC is at it or past it. From 420
    // the nearest is 400, which lies behind on the way to 500, so 500 is taken. From 370 the
    // nearest is also 400 but still ahead, so 400 is taken.
    mRoute.InsertLast(Waypoint(300, 400));
    mRoute.InsertLast(Waypoint(400, 400));
    mRoute.InsertLast(Waypoint(500, 400));
    const std::pair<KXGeoPoint2D, KXGeoPoint2D> rows[] = {
        {KXGeoPoint2D(395, 400), KXGeoPoint2D(500, 400)},  // 5 from the nearest: the next one
        {KXGeoPoint2D(420, 400), KXGeoPoint2D(500, 400)},  // past the nearest: the next one
        {KXGeoPoint2D(370, 400), KXGeoPoint2D(400, 400)},  // before the nearest: that one
        {KXGeoPoint2D(505, 400), KXGeoPoint2D(500, 400)},  // the last is never passed
    };
    for (const auto& [at, expected] : rows) {
        TestNPC* npc = Walker(TestNPC::kSoldier, at);
        npc->ReturnToDutyCommonStuff(0);
        EXPECT_EQ(npc->mSubstate, SUBSTATE_DEFAULT_GOTOROUTE);
        EXPECT_EQ(Target(*npc), expected);
        npc->mPath.Init(static_cast<VLPath::Waypoints*>(nullptr));
    }
}

TEST_F(VLAIDutyTest, APosture8PostNearByIsTakenAtOnceAndOtherPostsAreWalkedTo) {
    TestNPC* npc = AddNPC(TestNPC::kSoldier, KXGeoPoint2D(400, 400));
    npc->StoreInitialPositionParameters();
    // Two units off the post: near enough to count as there, yet not the same point, so the test
    // doesn't rest on exact equality.
    npc->mPost.mfX += 2.0f;
    npc->mbPostInPosture8 = true;
    // Being near is not enough. The NPC must already be in posture 8 for the post to be taken
    // without a walk; the next step changes just this and gets a walk with GoTakePost.
    npc->mpSprite->mulPosture = VLposture(8);
    npc->ReturnToDutyCommonStuff(0);
    EXPECT_EQ(npc->mSubstate, SUBSTATE_DEFAULT_ONPOST);
    EXPECT_TRUE(npc->mbTimer) << "a bored timer";

    npc->mpSprite->mulPosture = VLposture(1);
    npc->ReturnToDutyCommonStuff(0);
    EXPECT_EQ(npc->mSubstate, SUBSTATE_DEFAULT_GOTOPOST);
    EXPECT_EQ(npc->muwLastGoToFlags, AI::GoTakePost);

    npc->mbPostInPosture8 = false;
    // The post is now 102 units away and has no special posture, so the walk carries no flags.
    npc->mPost.mfX += 100.0f;
    npc->ReturnToDutyCommonStuff(0);
    EXPECT_EQ(npc->mSubstate, SUBSTATE_DEFAULT_GOTOPOST);
    EXPECT_EQ(npc->muwLastGoToFlags, 0);
}

// A route with one bare waypoint gives nowhere to go and nothing to do. It is given up, and the
// post is set where the NPC stands, at 410, not at the waypoint's 400; a return to duty follows at
// once.
TEST_F(VLAIDutyTest, ALoneWaypointWithoutCommandsBecomesAPostWhereTheNPCStands) {
    mRoute.InsertLast(Waypoint(400, 400));
    TestNPC* npc = Walker(TestNPC::kSoldier, KXGeoPoint2D(410, 400));
    Arrive(*npc);
    EXPECT_FALSE(npc->mbOnRoute);
    EXPECT_EQ(npc->mPost.mfX, 410.0f);
    EXPECT_EQ(npc->mvecReturnsToDuty, std::vector<uint16_t>{0});
}

// A panic with a count of 3 makes four runs: one sideways to get off the line, then the three away
// from the point. The handler writes down the runs as they are ordered, and the checks afterwards
// work on that list.
TEST_F(VLAIDutyTest, AFirstPanicOfThreeRunsMakesFourRunsTheFirstSidewaysThenHidesFacingThePoint) {
    TestNPC* npc = AddNPC(TestNPC::kSoldier, KXGeoPoint2D(300, 560));
    // Each run: where it starts and where it goes.
    std::vector<std::pair<KXGeoPoint2D, KXGeoPoint2D>> runs;
    npc->mHandler = [npc, &runs](VLStimulus& stimulus) -> uint32_t {
        // Read before the shared handling, which orders the next run; the position is where that
        // run starts.
        const KXGeoPoint2D from = npc->mpSprite->mpointMap;
        const uint32_t answer = npc->ThinkExpectedEventCommonStuff(stimulus);
        // Still panicking after the handling means that another run was ordered. Once the NPC goes
        // into hiding the substate is different and nothing more is added.
        if (npc->mSubstate == SUBSTATE_FLEEING_PANIC) runs.emplace_back(from, Target(*npc));
        return answer;
    };
    Start();
    CloseEveryDoor();
    const KXGeoPoint2D source(300, 600);
    npc->Panic(source, 3, ALERT_YELLOW);
    // The frame limit only keeps a panic that never ends from hanging the test; the substate
    // checks further down would then fail.
    for (int frame = 0; frame < 400 && npc->mSubstate == SUBSTATE_FLEEING_PANIC; ++frame) Tick();
    // Puts the runs into one text, so that a wrong count shows where the NPC actually went.
    std::string all;
    for (const auto& [from, to] : runs) {
        all += std::to_string(from.x) + "," + std::to_string(from.y) + " -> " + std::to_string(to.x) + "," +
               std::to_string(to.y) + "; ";
    }
    ASSERT_EQ(runs.size(), 4u) << all;
    for (size_t i = 0; i < runs.size(); ++i) {
        const auto& [from, to] = runs[i];
        const KXGeoVector2D run = to - from;
        // The bounds leave a tenth of a unit for rounding around run lengths of 50 to 169.
        EXPECT_GE(run.Norm(1.0f), 49.9f) << i;
        EXPECT_LT(run.Norm(1.0f), 169.1f) << i;
        // Directions are counted in sixteenths of a circle. The turn is the run's direction seen
        // from the line that leads from the point to the start of the run: 0 is straight away and
        // 8 straight back. Adding 16 keeps the result from going negative: 2 - 15 + 16 = 3.
        const int turn = (KXGeoVector2D(run).GetSector0to15(1.0f) - KXGeoVector2D(from - source).GetSector0to15(1.0f) + 16) % 16;
        if (i == 0) {
            EXPECT_TRUE(turn != 0 && turn != 8 && (turn <= 7 || turn >= 9)) << "the first run goes sideways: " << turn;
            // Turns 1 to 7 are one side and 9 to 15 the other. An odd creation id goes with the
            // first side and an even one with the second, so neighbours in the order of creation
            // scatter to both sides.
            EXPECT_TRUE(turn >= 1 && turn <= 7 ? (npc->mulCreationId & 1) != 0 : (npc->mulCreationId & 1) == 0)
                << "to the side of the creation id: " << turn;
        } else {
            // Away means within two sixteenths to either side of the straight line: 14, 15, 0, 1
            // or 2.
            EXPECT_TRUE(turn <= 2 || turn >= 14) << "run " << i << " goes away from the point: " << turn;
        }
    }
    EXPECT_EQ(npc->mSubstate, SUBSTATE_FLEEING_HIDING);
    EXPECT_EQ(npc->mAlert, ALERT_YELLOW);
    const uint32_t hidden = npc->mulTimerEnd - AI::UniversalFrame();
    EXPECT_GE(hidden, 490u);
    EXPECT_LT(hidden, 1000u);
}

// Puts the NPC into the middle of a panic by hand and tells it that its run failed. Instead of
// trying another direction it gives up the run away and makes for a seek point, running and
// without stopping there.
TEST_F(VLAIDutyTest, APanicRunThatCannotStartHeadsForTheNearestSeekPointAway) {
    TestNPC* npc = AddNPC(TestNPC::kSoldier, KXGeoPoint2D(400, 400));
    npc->mHandler = [npc](VLStimulus& stimulus) -> uint32_t { return npc->ThinkExpectedEventCommonStuff(stimulus); };
    Start();
    npc->SetState(AISTATE_FLEEING, SUBSTATE_FLEEING_PANIC);
    npc->mubPanicRuns = 2;
    npc->mbPanicRunAway = true;
    npc->mPanicSource = KXGeoPoint2D(900, 300);
    npc->mbPanicFromPoint = true;
    // Asked before the failure is reported, while position and panic source are those the NPC will
    // choose by; the answer is then compared with the target it takes.
    VLSeekPoint* refuge = npc->GetNearestSeekPointToFlee();
    ASSERT_NE(refuge, nullptr);
    VLStimulus failed = MakeStimulus(EVENT_COULDNT_REACHPOINT);
    npc->Think(failed);
    // Cleared by the failure, so this leg no longer counts as a run away from the point.
    EXPECT_FALSE(npc->mbPanicRunAway);
    EXPECT_EQ(Target(*npc), KXGeoPoint2D(refuge->mPosition.mfX, refuge->mPosition.mfY));
    EXPECT_EQ(npc->muwLastGoToFlags, AI::GoRun | AI::GoPassThrough);
}

// The times are drawn at random, so 200 draws each are checked against the ends of their ranges:
// 200 to 799 for a soldier of rank 1, 70 to 139 for a civilian.
TEST_F(VLAIDutyTest, TheBoredTimeOfAnOfficerAndOfACivilian) {
    TestNPC* officer = AddNPC(TestNPC::kSoldier, KXGeoPoint2D(400, 400));
    officer->muwRank = 1;
    TestNPC* civilian = AddNPC(TestNPC::kCivilian, KXGeoPoint2D(450, 400));
    for (int i = 0; i < 200; ++i) {
        const uint16_t officers = officer->GetBoredTime();
        EXPECT_GE(officers, 200);
        EXPECT_LE(officers, 799);
        const uint16_t civilians = civilian->GetBoredTime();
        EXPECT_GE(civilians, 70);
        EXPECT_LE(civilians, 139);
    }
}

TEST_F(VLAIDutyTest, OnThePostTheTurnTakesTheStanceAndTheTimerTheBoredProcedure) {
    TestNPC* npc = AddNPC(TestNPC::kSoldier, KXGeoPoint2D(400, 400));
    // Reaching the post sets off a turn, and the end of that turn is an event of its own. Both
    // have to go to the shared handling for the stance to be taken.
    npc->mHandler = [npc](VLStimulus& stimulus) -> uint32_t { return npc->ThinkExpectedEventCommonStuff(stimulus); };
    // Takes the present position and facing as the post, so there is nothing left to turn when the
    // NPC arrives.
    npc->StoreInitialPositionParameters();
    npc->mbPostInPosture24 = true;
    npc->SetState(AISTATE_DEFAULT, SUBSTATE_DEFAULT_GOTOPOST);
    Arrive(*npc);
    EXPECT_EQ(npc->mSubstate, SUBSTATE_DEFAULT_ONPOST) << "facing it already, the turn is done at once";
    EXPECT_EQ(npc->mpSprite->mulPosture, VLposture(24));
    EXPECT_TRUE(npc->mbTimer);
}

// Posts and patrols -------------------------------------------------------------------------------------

TEST_F(VLAIDutyTest, PostsAndRoutesAreAssignedByIndexArrayOrPlace) {
    // Both forms of AssignNewPatrolPath and AssignNewPost are tried on one NPC in turn. Each call
    // made while it is on duty adds one return to duty, and the total is checked at the end.
    TestNPC* npc = AddNPC(TestNPC::kSoldier, KXGeoPoint2D(400, 400), 6);
    npc->AssignNewPatrolPath(AI::kPostHereInPosture8);
    EXPECT_FALSE(npc->mbOnRoute);
    EXPECT_TRUE(npc->mbPostInPosture8);
    EXPECT_EQ(npc->mPost.mfX, 400.0f);
    EXPECT_EQ(npc->mvecReturnsToDuty, std::vector<uint16_t>{0}) << "back to duty at once";

    // The array form has no index to carry the special value, so a path of its own stands for the
    // posture 8 post. A null array means a plain post and clears the posture again.
    npc->AssignNewPatrolPath(AI::PostInPosture8Path());
    EXPECT_TRUE(npc->mbPostInPosture8);
    npc->AssignNewPatrolPath(static_cast<VLPath::Waypoints*>(nullptr));
    EXPECT_FALSE(npc->mbPostInPosture8);

    mRoute.InsertLast(Waypoint(300, 400));
    // Set beforehand, so that the check after the call can tell whether assigning an array leaves
    // it alone.
    npc->mbPostInPosture24 = true;
    npc->AssignNewPatrolPath(&mRoute);
    EXPECT_TRUE(npc->mbOnRoute);
    EXPECT_EQ(npc->mPath.GetWaypoints(), &mRoute);
    EXPECT_TRUE(npc->mbPostInPosture24) << "kept by the array form";

    VLposition place{500.0f, 420.0f, npc->mPost.mpSector, 0};
    npc->AssignNewPost(place, 17);
    // Directions wrap around at 16, so the 17 given above becomes 1.
    EXPECT_EQ(npc->mvPostDirection.GetSector0to15(MapYScale), 1);
    EXPECT_EQ(npc->mPost.mfX, 500.0f);
    EXPECT_EQ(npc->mPath.GetWaypoints(), nullptr);

    npc->SetState(AISTATE_SEEKING, SUBSTATE_DEFAULT_ENROUTE);
    npc->AssignNewPost(place, 0);
    // Five calls have been made on duty: the index, the posture 8 path, the null array, the route
    // and the first post. The sixth came while seeking and adds nothing.
    EXPECT_EQ(npc->mvecReturnsToDuty.size(), 5u) << "not while seeking";

    // The level holds one route: an index equal to the count is fatal.
    EXPECT_FATAL_REPORT(npc->AssignNewPatrolPath(uint16_t(1)), "Assigned illegal path on point (400.000000,400.000000) !");
}

// Adds a chief with subordinates to the duty fixture. Build() only lists the members as
// subordinates; InitializePatrol() then sorts out who follows and who is waited for, and while the
// chief is en route the places are handed out as CALL_PATROL_COORDINATE on every eighth frame.
class VLAIPatrolTest : public VLAIDutyTest {
protected:
    void SetUp() override {
        VLAIDutyTest::SetUp();
    }

    // A chief walking east along a route, with `count` followers.
    void Build(uint32_t count) {
        mRoute.InsertLast(Waypoint(200, 400));
        mRoute.InsertLast(Waypoint(900, 400));
        mpChief = AddNPC(TestNPC::kSoldier, KXGeoPoint2D(400, 400), 4);
        mpChief->mPath.Init(&mRoute);
        mpChief->mbOnRoute = true;
        mpChief->SetState(AISTATE_DEFAULT, SUBSTATE_DEFAULT_ENROUTE);
        for (uint32_t i = 0; i < count; ++i) {
            // The members stand behind the chief, ten units further back each time and by turns
            // above and below his line: (380, 390), (370, 410), (360, 390).
            TestNPC* member = AddNPC(TestNPC::kCivilian, KXGeoPoint2D(380.0f - 10.0f * i, 400.0f + (i % 2 ? 10 : -10)));
            // Answers the patrol call and swallows the rest, so a member moves for the patrol and
            // for nothing else.
            member->mHandler = [member](VLStimulus& stimulus) -> uint32_t {
                if (stimulus.meType == CALL_PATROL_COORDINATE) member->CoordinatePatrol(stimulus.mInfo);
                return 1;
            };
            mpChief->mlistSubordinates.InsertLast(member);
            mvecMembers.push_back(member);
        }
    }

    TestNPC* mpChief = nullptr;
    std::vector<TestNPC*> mvecMembers;
};

TEST_F(VLAIPatrolTest, ThreeFollowersStandInPairsBehindTheChiefTheThirdOnTheTrail) {
    Build(3);
    Start();
    mpChief->InitializePatrol();
    ASSERT_EQ(mpChief->mlistPatrolFollowers.GetSize(), 3);
    // The chief's trail: 100 units walked east.
    for (int step = 0; step <= 100; step += 2) {
        // The chief is moved by hand in steps of 2 and his position noted each time, which gives
        // an even trail of 51 entries from 400 to 500.
        mpChief->mpSprite->mpointMap = KXGeoPoint2D(400.0f + step, 400.0f);
        mpChief->mPath.AddHistoryEntry(mpChief);
    }
    KXList<VLposition> places;
    KXList<uint16_t> facings;
    mpChief->mPath.ComputePatrolPositions(places, facings, 3, mpChief);
    ASSERT_EQ(places.GetSize(), 3);
    // Places are measured back along the trail from the chief at 500: the pair stands 30 behind,
    // at 470, and the third 60 behind, at 440.
    EXPECT_NEAR(places[0].mfX, 470.0f, 2.0f);
    EXPECT_NEAR(places[1].mfX, 470.0f, 2.0f);
    // The sideways distance is 20 units, shortened by MapYScale because it runs along the map's y
    // axis here.
    EXPECT_NEAR(std::fabs(places[0].mfY - 400.0f), 20.0f * MapYScale, 1.0f);
    EXPECT_NEAR(places[0].mfY + places[1].mfY, 800.0f, 0.5f) << "one to either side";
    EXPECT_NEAR(places[2].mfX, 440.0f, 2.0f);
    EXPECT_NEAR(places[2].mfY, 400.0f, 0.5f) << "the third on the trail";
}

TEST_F(VLAIPatrolTest, TheDeadAreNeitherFollowersNorWaitedForAndTheUnseenJoinWhenSeen) {
    Build(3);
    Start();
    mpChief->SetState(AISTATE_DEFAULT, SUBSTATE_DEFAULT_ENROUTE);
    mvecMembers[1]->StoreLifePoints(0);
    mvecMembers[1]->Kill(nullptr);
    // A soldier behind the wall, out of the chief's sight.
    TestNPC* away = mvecMembers[2];
    // The members are built as civilians. This one is made a soldier able to fight and to help, so
    // that being out of sight is what keeps him from following.
    away->mulCode = TestNPC::kSoldier;
    away->mbAbleToFight = true;
    away->mbAbleToHelp = true;
    Place(*away, KXGeoPoint2D(700, 400), 0);
    mpChief->InitializePatrol();
    EXPECT_EQ(mpChief->mlistPatrolFollowers.GetSize(), 1);
    EXPECT_EQ(mpChief->mlistPatrolWaitedFor.GetSize(), 1);
    EXPECT_EQ(mpChief->mlistPatrolWaitedFor[0], away);
    EXPECT_EQ(mpChief->mlistSubordinates.GetSize(), 3) << "the dead stays a subordinate";
    EXPECT_EQ(mvecMembers[0]->mpPatrolChief, mpChief);
    EXPECT_EQ(away->mpPatrolChief, nullptr);
    // The sort key is the square of the distance to the chief, with no root taken, as only the
    // order matters.
    EXPECT_NEAR(mvecMembers[0]->mfSortKey, mpChief->SquareDistance(mvecMembers[0]), 0.01f);

    // Back in sight, he joins at the end on the next eighth frame.
    Place(*away, KXGeoPoint2D(420, 420), 0);
    while (AI::UniversalFrame() % 8 != 7) Tick();
    EXPECT_EQ(mpChief->mlistPatrolFollowers.GetSize(), 1) << "not between eighth frames";
    // The loop stopped one frame short of a multiple of 8; this tick reaches it, and the chief
    // looks again for those he waits for.
    Tick();
    ASSERT_EQ(mpChief->mlistPatrolFollowers.GetSize(), 2);
    // Added at the end, so those already following keep their places.
    EXPECT_EQ(mpChief->mlistPatrolFollowers[1], away);
    EXPECT_EQ(away->mpPatrolChief, mpChief);
    EXPECT_EQ(mpChief->mlistPatrolWaitedFor.GetSize(), 0);
}

TEST_F(VLAIPatrolTest, AFollowerRunsFarToItsPlaceWalksNearAndOnlyTurnsWhenItsPlaceLiesAway) {
    Build(1);
    TestNPC* follower = mvecMembers[0];
    // InitializePatrol isn't run here, so the chief is set by hand.
    follower->mpPatrolChief = mpChief;
    follower->mpSprite->mpointMap = KXGeoPoint2D(300, 400);
    struct Row {
        float mfX;
        VLsubstate meSubstate;
        uint16_t muwFlags;
    };
    const Row rows[] = {
        {380, SUBSTATE_DEFAULT_PATROL_ENROUTE_RUNNING, 0x2401},  // 80 away: speed 3.0
        {345, SUBSTATE_DEFAULT_PATROL_ENROUTE, 0x2400},          // 45 away: speed 1.8
    };
    for (const Row& row : rows) {
        // Back to waiting for each row, so the substate found afterwards comes from this call and
        // not from the row before.
        follower->SetState(AISTATE_DEFAULT, SUBSTATE_DEFAULT_PATROL_ENROUTE_WAITING);
        VLstimulusInfo info;
        info.mPosition = VLposition{row.mfX, 400.0f, follower->mPost.mpSector, 0};
        info.mPosition.mpSector = follower->mpSprite->mpSector;
        follower->CoordinatePatrol(info);
        EXPECT_EQ(follower->mSubstate, row.meSubstate);
        EXPECT_EQ(follower->muwLastGoToFlags, row.muwFlags);
    }
    EXPECT_EQ(follower->mLastGoToTarget.mfX, 345.0f);
    // A place 20 behind, away from the chief: he only turns.
    follower->SetState(AISTATE_DEFAULT, SUBSTATE_DEFAULT_PATROL_ENROUTE_WAITING);
    // A mark that no order in this test would give; still finding 0 afterwards proves that no walk
    // was ordered.
    follower->mLastGoToTarget.mfX = 0.0f;
    VLstimulusInfo behind;
    // The follower is at 300 and the chief at 400, so a place at 280 would mean walking backwards,
    // away from the patrol.
    behind.mPosition = VLposition{280.0f, 400.0f, follower->mpSprite->mpSector, 0};
    follower->CoordinatePatrol(behind);
    EXPECT_EQ(follower->mSubstate, SUBSTATE_DEFAULT_PATROL_ENROUTE_WAITING);
    EXPECT_EQ(follower->mLastGoToTarget.mfX, 0.0f) << "no walk";
    // Seeking, he ignores the call.
    follower->SetState(AISTATE_SEEKING, SUBSTATE_SEEKING_HEARDSTEPS);
    follower->CoordinatePatrol(behind);
    EXPECT_EQ(follower->mSubstate, SUBSTATE_SEEKING_HEARDSTEPS);
}

TEST_F(VLAIPatrolTest, TheChiefPlacesItsFollowersEveryEighthFrameNotWhenNearNorWhileStopped) {
    Build(2);
    Start();
    mpChief->SetState(AISTATE_DEFAULT, SUBSTATE_DEFAULT_ENROUTE);
    // Without a handler the calls are noted in mvecThought but not carried out, so the followers
    // stay where the test puts them.
    for (TestNPC* member : mvecMembers) member->mHandler = nullptr;
    mpChief->InitializePatrol();
    ASSERT_EQ(mpChief->mlistPatrolFollowers.GetSize(), 2);
    // Drops whatever was noted before, so the places depend on the trail laid here alone.
    mpChief->mPath.ResetHistory();
    for (int step = 0; step <= 100; step += 2) {
        mpChief->mpSprite->mpointMap = KXGeoPoint2D(400.0f + step, 400.0f);
        mpChief->mPath.AddHistoryEntry(mpChief);
    }
    for (TestNPC* member : mvecMembers) member->mvecThought.clear();
    while (AI::UniversalFrame() % 8 != 7) Tick();
    const int32_t trail = mpChief->mPath.GetHistory().GetSize();
    Tick();
    EXPECT_EQ(mvecMembers[0]->mvecThought.size(), 1u);
    EXPECT_EQ(mvecMembers[0]->mvecThought[0].meType, CALL_PATROL_COORDINATE);
    // Computing places also cuts the trail, so its size changes on the same frame as the calls go
    // out.
    EXPECT_NE(mpChief->mPath.GetHistory().GetSize(), trail) << "the trail is trimmed as places are computed";

    // A follower standing within 3 of its place gets no call and keeps its facing.
    const VLposition place = mvecMembers[0]->mvecThought[0].mInfo.mPosition;
    Place(*mvecMembers[0], KXGeoPoint2D(place.mfX + 2.5f, place.mfY), 0);
    // An arbitrary mark: had the chief coordinated this follower, the facing would have been
    // overwritten.
    mvecMembers[0]->muwInstructedPatrolDirection = 9;
    mvecMembers[0]->mvecThought.clear();
    // Any eight frames in a row hold exactly one eighth frame, so the chief had one chance to
    // call.
    Tick(8);
    EXPECT_TRUE(mvecMembers[0]->mvecThought.empty());
    EXPECT_EQ(mvecMembers[0]->muwInstructedPatrolDirection, 9);

    // Stopped: no trail, no places.
    mpChief->mbPatrolStopped = true;
    mvecMembers[1]->mvecThought.clear();
    // A move this large would lengthen the trail and shift the places if the patrol weren't
    // stopped.
    mpChief->mpSprite->mpointMap = KXGeoPoint2D(600, 400);
    const int32_t stopped = mpChief->mPath.GetHistory().GetSize();
    // Covers two eighth frames, so a late call would show up as well.
    Tick(16);
    EXPECT_EQ(mpChief->mPath.GetHistory().GetSize(), stopped);
    EXPECT_TRUE(mvecMembers[1]->mvecThought.empty());
}

// The ids are positions in the engine's array of soldiers: the chief is 0, the first 1 and the
// second 2. The ids 2 and 1 give second, then first, so the order of the list is kept.
TEST_F(VLAIPatrolTest, TheMissionsSubordinateIdsAreTheEnginesSoldiersAndAnIdPastThemIsFatal) {
    Build(0);
    TestNPC* first = AddNPC(TestNPC::kSoldier, KXGeoPoint2D(300, 300));
    TestNPC* second = AddNPC(TestNPC::kSoldier, KXGeoPoint2D(320, 300));
    const KXArray<VLSoldierInterface*>& soldiers = Engine().marraySoldiers;
    ASSERT_EQ(soldiers.GetSize(), 3) << "the chief and the two";
    mpChief->mlistSubordinateIDs.InsertLast(2);
    mpChief->mlistSubordinateIDs.InsertLast(1);
    // A leftover follower, there to show that the change empties the old list of followers.
    mpChief->mlistPatrolFollowers.InsertLast(first);
    mpChief->TransformPatrolIDsToRealPatrol();
    ASSERT_EQ(mpChief->mlistSubordinates.GetSize(), 2);
    EXPECT_EQ(mpChief->mlistSubordinates[0], second);
    EXPECT_EQ(mpChief->mlistSubordinates[1], first);
    EXPECT_EQ(mpChief->mlistPatrolFollowers.GetSize(), 0) << "emptied";

    // With three soldiers the highest id is 2, so 3 is the first one out of range.
    mpChief->mlistSubordinateIDs.InsertLast(3);
    EXPECT_FATAL_REPORT(mpChief->TransformPatrolIDsToRealPatrol(),
                        "Soldier at (400.000000,400.000000) has subordinate 3 of only 3 soldiers !");
}

TEST_F(VLAIPatrolTest, ClearingThePatrolSendsTheMembersOnDutyBackAndLeavesTheOthers) {
    Build(2);
    Start();
    mpChief->InitializePatrol();
    // Seeking is not duty: this member must not be called away from what he is doing, though he is
    // dropped from the patrol's lists like the other.
    mvecMembers[1]->SetState(AISTATE_SEEKING, SUBSTATE_SEEKING_HEARDSTEPS);
    mpChief->ClearPatrol();
    EXPECT_EQ(mvecMembers[0]->mvecReturnsToDuty, std::vector<uint16_t>{0});
    EXPECT_TRUE(mvecMembers[1]->mvecReturnsToDuty.empty());
    EXPECT_EQ(mvecMembers[0]->mpPatrolChief, nullptr);
    EXPECT_EQ(mpChief->mlistSubordinates.GetSize(), 0);
    EXPECT_EQ(mpChief->mlistPatrolFollowers.GetSize(), 0);
}

// The commands before the wait run within the arrival, so the stop and the direction can be
// checked before a frame passes. The command after it runs when the wait ends.
TEST_F(VLAIPatrolTest, PatrolStopAndPatrolStartHaltAndRebuildThePatrol) {
    Build(2);
    Start();
    mpChief->SetState(AISTATE_DEFAULT, SUBSTATE_DEFAULT_ENROUTE);
    mRoute[0]->mpucCommands = Macro("direction both branch 100 patrolstop patroldirection 6 wait 5 patrolstart");
    mRoute[0]->musDataLength = static_cast<uint16_t>(mRoute[0]->mpucCommands.size());
    mpChief->mHandler = [this](VLStimulus& stimulus) -> uint32_t {
        return mpChief->ThinkExpectedEventCommonStuff(stimulus);
    };
    mpChief->InitializePatrol();
    TestNPC* kept = static_cast<TestNPC*>(mpChief->mlistPatrolFollowers[0]);
    // Leaves one follower of two. A patrolstart that only lifted the stop would keep it at one;
    // finding two at the end shows that the list was built again.
    mpChief->mlistPatrolFollowers.DeleteLast();
    mpChief->mPath.SetCurrentWaypointIndex(0);
    mpChief->mubMacroRand = 1;
    mpChief->mbMacroRandForecast = true;
    Arrive(*mpChief);
    EXPECT_TRUE(mpChief->mbPatrolStopped);
    EXPECT_EQ(kept->muwInstructedPatrolDirection, 6);
    // One frame more than the wait of 5, enough for patrolstart to have run.
    Tick(6);
    EXPECT_FALSE(mpChief->mbPatrolStopped);
    EXPECT_EQ(mpChief->mlistPatrolFollowers.GetSize(), 2) << "rebuilt from the subordinates";
}

}  // namespace
