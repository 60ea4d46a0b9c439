// The engine's side of the path requests: results handed to the waiting movements one per frame,
// failures kept back and given up, cancellations, and the switching of the path graph with its
// crush. The path finder is the synchronous double; the hand-over through the path finder's own
// worker thread is tested with the path finder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orrinvale/pathfinding/VLPathFinder.h"
#include "orrinvale/pathfinding/VLpathRequest.h"
#include "tests/orrinvale/engine/TickFixture.h"
#include "tests/orrinvale/levelmap/LevelMapFixture.h"

namespace {

using actortest::Element;
using actortest::Movement;
using ticktest::LaunchedDamage;

// An actor that notes each path it is asked to post-process, with the orders it then has.
struct PathWalker : zrtest::TestActor {
    // The number of orders is copied at the moment of the call, because the element's list can
    // change afterwards.
    void PostProcessPath(VLSequenceElementMovement* element) override {
        mvecPostProcessed.push_back({element, element->mlistOrders.GetSize()});
    }
    struct Call {
        VLSequenceElementMovement* mpElement;
        int32_t mlOrders;
    };
    std::vector<Call> mvecPostProcessed;
};

struct PathSoldier : zrtest::TestSoldier {
    // The base constructor's argument is fixed here so that MakeActor can build the soldier
    // without being given one.
    PathSoldier() : TestSoldier(1) {}
};

class PathRequestsTest : public actortest::ActorTest {
protected:
    // The actor asks for a path to `goal` (an unreachable goal, so the request goes to the path
    // finder) with a sought element, a distance of 5 and the backwards flag.
    Movement* AskPath(VLElementActor& actor, const KXGeoPoint2D& goal, VLElement* sought = nullptr) {
        // This has to be set before the walk is given, since the answer is needed while the walk
        // starts. It stays false for the rest of the test unless the test changes it.
        mLevel.mbReachable = false;
        auto* walk = new Movement(1, VLcommand(20), &actor, VLanimation(6), goal, sought, 5.0f, 0x10);
        Give(walk);
        // The walk was made with command 20 and has become 23, the command it keeps while it waits
        // for its path. The tests below watch it turn to 22 when the wait ends, or back to 20 when
        // the walk is stopped.
        EXPECT_EQ(walk->meCommand, 23u);
        return walk;
    }

    static KXGeoPolyLine2DList Path(std::initializer_list<KXGeoPoint2D> points) {
        KXGeoPolyLine2DList path;
        for (const KXGeoPoint2D& point : points) {
            path.AddLast(point);
        }
        return path;
    }

    // One call stands for one frame. A test that needs another view box changes mView beforehand.
    void Process() { Engine().ProcessPathRequests(mView); }

    KXGeoBoundingBox2D mView{0.0f, 0.0f, 1024.0f, 688.0f};
};

TEST_F(PathRequestsTest, APathBecomesOneWalkOrderPerPointReusingTheHoldOrder) {
    struct Case {
        const char* name;
        std::vector<KXGeoPoint2D> path;
        bool startMoved;
        // The targets of the orders made; none: the hold order is kept as it was.
        std::vector<KXGeoPoint2D> targets;
    };
    // The first point is where the actor stands, so it gets an order when the start was moved and
    // is skipped otherwise. Two points with the start kept give one order, to (300, 100); three
    // with the start moved give three. A single point with the start kept leaves nothing to walk.
    const Case cases[] = {
        {"two points, start kept", {{100, 100}, {300, 100}}, false, {{300, 100}}},
        {"one point, start kept", {{100, 100}}, false, {}},
        {"one point, start moved", {{110, 100}}, true, {{110, 100}}},
        {"three points, start moved", {{110, 100}, {200, 150}, {300, 100}}, true, {{110, 100}, {200, 150}, {300, 100}}},
        {"four points, start kept", {{100, 100}, {150, 50}, {250, 50}, {300, 100}}, false,
         {{150, 50}, {250, 50}, {300, 100}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case makes new actors while those of earlier cases stay in the world. The count of
        // one request below still holds, because the previous case ended with its request taken
        // out.
        auto* target = MakeActor(KXGeoPoint2D(300.0f, 100.0f));
        auto* walker = MakeActor<PathWalker>();
        Movement* walk = AskPath(*walker, KXGeoPoint2D(300.0f, 100.0f), target);
        ASSERT_EQ(walk->mlistOrders.GetSize(), 1);
        // Both the pointer and the number are noted: the same pointer shows that the order object
        // was reused, and a changed number shows that it counts as a new order.
        VLOrder* hold = walk->mlistOrders[0];
        const uint32_t holdId = hold->mulID;
        ASSERT_EQ(PathFinder().mvecRequests.size(), 1u);
        VLpathRequest& request = *PathFinder().mvecRequests[0];
        // The test writes this flag into the queued request itself, in place of a search that had
        // to shift the starting point.
        request.mulStartMoved = c.startMoved ? 1 : 0;
        // Copied before processing, because the request has left the queue by the time the orders
        // are compared with it.
        const VLanimation animation = request.meAnimation;
        KXGeoPolyLine2DList path;
        for (const KXGeoPoint2D& point : c.path) {
            path.AddLast(point);
        }
        PathFinder().SetPathFor(walker, path);

        Process();
        EXPECT_EQ(walk->meCommand, 22u);
        ASSERT_EQ(walker->mvecPostProcessed.size(), 1u);
        EXPECT_EQ(walker->mvecPostProcessed[0].mpElement, walk);
        EXPECT_TRUE(PathFinder().mvecRequests.empty());
        EXPECT_EQ(Engine().mlistPathRequests.GetSize(), 0);
        // Without targets the hold order must be untouched, number and animation included. The
        // checks after this block expect a renewed order, so the case ends here.
        if (c.targets.empty()) {
            ASSERT_EQ(walk->mlistOrders.GetSize(), 1);
            EXPECT_EQ(walk->mlistOrders[0], hold);
            EXPECT_EQ(hold->mulID, holdId) << "kept for the post-processing";
            EXPECT_EQ(hold->meAnimation, 292u);
            continue;
        }
        ASSERT_EQ(walk->mlistOrders.GetSize(), static_cast<int32_t>(c.targets.size()));
        EXPECT_EQ(walk->mlistOrders[0], hold) << "the hold order walks the first leg";
        EXPECT_NE(hold->mulID, holdId) << "as a new order";
        for (int32_t k = 0; k < walk->mlistOrders.GetSize(); ++k) {
            SCOPED_TRACE(k);
            const VLOrder* order = walk->mlistOrders[k];
            const bool last = k + 1 == walk->mlistOrders.GetSize();
            // The distance and the sought element belong to the end of a real path. With three
            // points the third order alone has 5.0 and the target. With one moved point the single
            // order is the last one too, yet it has 0.0 and no element, since it merely brings the
            // actor to its start.
            const bool carries = last && c.path.size() > 1;
            EXPECT_EQ(order->mptTarget, c.targets[static_cast<size_t>(k)]);
            EXPECT_EQ(order->meAnimation, animation);
            EXPECT_TRUE(order->mbParam2) << "the backwards flag";
            EXPECT_EQ(order->mfValue, carries ? 5.0f : 0.0f);
            EXPECT_EQ(order->mpElement, carries ? target : nullptr);
        }
    }
}

TEST_F(PathRequestsTest, OneResultPerFrameAndTheViewBoxGoesToThePathFinder) {
    auto* first = MakeActor<PathWalker>();
    auto* second = MakeActor<PathWalker>(KXGeoPoint2D(120.0f, 100.0f));
    Movement* firstWalk = AskPath(*first, KXGeoPoint2D(300.0f, 100.0f));
    Movement* secondWalk = AskPath(*second, KXGeoPoint2D(300.0f, 120.0f));
    // Both answers are ready before the first frame, so the second walk can be held back by
    // nothing but the limit of one result per frame.
    PathFinder().SetPathFor(first, Path({{100, 100}, {300, 100}}));
    PathFinder().SetPathFor(second, Path({{120, 100}, {300, 120}}));
    // A box unlike the fixture's default shows that the caller's view is what reaches the path
    // finder.
    mView = KXGeoBoundingBox2D(40.0f, 30.0f, 552.0f, 374.0f);

    Process();
    EXPECT_EQ(firstWalk->meCommand, 22u);
    EXPECT_EQ(secondWalk->meCommand, 23u);
    EXPECT_EQ(PathFinder().mvecRequests.size(), 1u);
    EXPECT_EQ(PathFinder().mboxLastVisible.GetTopLeft(), KXGeoPoint2D(40.0f, 30.0f));
    EXPECT_EQ(PathFinder().mboxLastVisible.GetBottomRight(), KXGeoPoint2D(552.0f, 374.0f));
    Process();
    EXPECT_EQ(secondWalk->meCommand, 22u);
    // The queue is empty by now, but the path finder is asked all the same: three frames, three
    // questions.
    Process();
    EXPECT_EQ(PathFinder().mulAsked, 3u);
}

TEST_F(PathRequestsTest, AFailedSearchIsGivenUpAfterAHundredFramesACharacterSayingSo) {
    auto* pc = MakeActor<zrtest::TestPC>();
    auto* soldier = MakeActor<PathSoldier>(KXGeoPoint2D(120.0f, 100.0f));
    Movement* pcWalk = AskPath(*pc, KXGeoPoint2D(300.0f, 100.0f));
    Movement* soldierWalk = AskPath(*soldier, KXGeoPoint2D(300.0f, 120.0f));

    // No path is set for either actor, so each search fails. One result per frame means that the
    // playable character's request fails at 500 and the soldier's at 501, which gives them
    // different ages later.
    Engine().mulFrameCounter = 500;
    Process();
    Engine().mulFrameCounter = 501;
    Process();
    ASSERT_EQ(Engine().mlistPathRequests.GetSize(), 2);
    EXPECT_EQ(Engine().mlistPathRequests[0]->mpActor, soldier) << "newest first";
    EXPECT_EQ(Engine().mlistPathRequests[0]->mulFailureFrame, 501u);
    EXPECT_EQ(Engine().mlistPathRequests[1]->mulFailureFrame, 500u);
    EXPECT_EQ(pcWalk->meCommand, 23u) << "it keeps waiting on its hold order";
    EXPECT_EQ(pcWalk->meState, Element::StateRunning);
    EXPECT_EQ(actortest::ActorTest::Animations(pcWalk), std::vector<uint32_t>{292});

    // A request is dropped when its age is more than 100 frames. At 600 the older one is 600 - 500
    // = 100 frames old and stays; at 601 it is 101 and goes, while the soldier's, failed at 501,
    // is just 100 and remains.
    Engine().mulFrameCounter = 600;
    Process();
    EXPECT_EQ(Engine().mlistPathRequests.GetSize(), 2) << "100 frames are not enough";
    Engine().mulFrameCounter = 601;
    Process();
    ASSERT_EQ(Engine().mlistPathRequests.GetSize(), 1);
    ASSERT_EQ(pc->mvecSpoken.size(), 1u);
    EXPECT_EQ(pc->mvecSpoken[0].muwLine, 14u);
    EXPECT_EQ(pc->mvecSpoken[0].muwFirst, 0u);
    EXPECT_EQ(pc->mvecSpoken[0].muwSecond, 255u);
    // Giving up also moves the command from 23 to 22, as a found path does. The merged state and
    // the actor's change of current element tell the two apart.
    EXPECT_EQ(pcWalk->meCommand, 22u);
    EXPECT_EQ(pcWalk->meState, Element::StateMerged);
    EXPECT_NE(pc->mpCurrentElement, pcWalk);

    // 602 - 501 = 101, so now the soldier's request goes as well.
    Engine().mulFrameCounter = 602;
    Process();
    EXPECT_EQ(Engine().mlistPathRequests.GetSize(), 0);
    EXPECT_TRUE(soldier->mvecSpoken.empty()) << "a soldier says nothing";
    EXPECT_EQ(soldierWalk->meState, Element::StateMerged);
}

TEST_F(PathRequestsTest, CancellingAMovementLeavesNoRequestAnywhere) {
    // A request can wait in two places. In the first round it is still queued in the path finder
    // when the actor stops; in the second it has failed and sits in the engine's list. Stopping
    // has to clear either one.
    for (bool failedFirst : {false, true}) {
        SCOPED_TRACE(failedFirst);
        auto* actor = MakeActor<PathWalker>();
        auto* other = MakeActor<PathWalker>(KXGeoPoint2D(120.0f, 100.0f));
        Movement* walk = AskPath(*actor, KXGeoPoint2D(300.0f, 100.0f));
        AskPath(*other, KXGeoPoint2D(300.0f, 120.0f));
        if (failedFirst) {
            // The actor asked first, so this frame's failure is its own and the other actor's
            // request is still in the queue.
            Process();
            ASSERT_EQ(Engine().mlistPathRequests.GetSize(), 1);
        }
        actor->Stop(VLpriority(0));
        EXPECT_EQ(walk->meState, Element::StateStopped);
        // The command is back at 20, as it was before the path was asked for.
        EXPECT_EQ(walk->meCommand, 20u);
        for (const VLpathRequest* queued : PathFinder().mvecRequests) {
            EXPECT_NE(queued->mpActor, actor);
        }
        EXPECT_EQ(Engine().mlistPathRequests.GetSize(), 0);
        EXPECT_EQ(PathFinder().mvecRequests.size(), 1u) << "the other actor's stays";
        // What is left to process is the other actor's request, which has no path and so fails
        // into the engine's list.
        Process();
        EXPECT_TRUE(actor->mvecPostProcessed.empty());
        EXPECT_EQ(Engine().mlistPathRequests.GetSize(), 1) << "the other actor's failed";
        // Stopping the other actor empties the engine's list again, which the next round's counts
        // depend on.
        other->Stop(VLpriority(0));
        EXPECT_EQ(Engine().mlistPathRequests.GetSize(), 0);
    }
}

TEST_F(PathRequestsTest, AResultForAMovementWhoseSequenceIsGoneIsDropped) {
    auto* walker = MakeActor<PathWalker>();
    Movement* walk = AskPath(*walker, KXGeoPoint2D(300.0f, 100.0f));
    // The answer is set while the walk still exists, so the path finder holds a finished result
    // for a movement that is gone when the engine collects it.
    PathFinder().SetPathFor(walker, Path({{100, 100}, {300, 100}}));
    // Ended without being stopped (which would cancel), then its sequence is cleaned up.
    walk->SetState(Element::StateFinished, Element::LaterLevels);
    Manager().FridayEveningCleanUp();
    ASSERT_FALSE(Manager().Exists(static_cast<VLSequenceElement*>(walk)));
    // The result is used up without effect: no orders are post-processed, and the request isn't
    // kept back as a failure either.
    Process();
    EXPECT_TRUE(walker->mvecPostProcessed.empty());
    EXPECT_TRUE(PathFinder().mvecRequests.empty());
    EXPECT_EQ(Engine().mlistPathRequests.GetSize(), 0);
}

TEST_F(PathRequestsTest, ThePathFinderIsTurnedOnAndOff) {
    Engine().TurnPathFinderOn();
    Engine().TurnPathFinderOff();
    EXPECT_EQ(PathFinder().mCalls, (std::vector<std::string>{"TurnOn()", "TurnOff()"}));
}

TEST_F(PathRequestsTest, ASwitchHoldsTheWorkerAndACrushHitsTheActorsStandingInTheArea) {
    VLFastFindGrid& grid = Engine().mFastFindGrid;
    // Two layers are needed because one of the soldiers is put on layer 1 below.
    grid.SetLayerCount(2);
    VLSector* area = levelmaptest::MakeSector(0x3, {{0, 0}, {400, 0}, {400, 400}, {0, 400}});
    grid.AddSector(area, 0, true);
    // Two switched sectors overlap the soldier's move box ((96, 98) to (104, 102)), a third does not.
    VLSector* left = levelmaptest::MakeSector(0x3, {{90, 90}, {100, 90}, {100, 110}, {90, 110}});
    VLSector* right = levelmaptest::MakeSector(0x3, {{100, 90}, {110, 90}, {110, 110}, {100, 110}});
    VLSector* away = levelmaptest::MakeSector(0x3, {{200, 200}, {210, 200}, {210, 210}, {200, 210}});
    grid.AddSector(left, 0, true);
    grid.AddSector(right, 0, true);
    grid.AddSector(away, 0, true);
    // The double reports these as the sectors touched by the state change, and the crush is tested
    // against them.
    PathFinder().mvecSwitchedSectors = {left, right, away};

    auto* soldier = MakeActor<PathSoldier>();
    auto* upstairs = MakeActor<PathSoldier>();
    auto* elsewhere = MakeActor<PathSoldier>(KXGeoPoint2D(300.0f, 300.0f));
    // All three start in the same area; two are then moved out of reach. The one upstairs shares
    // the first soldier's position and sector, so its layer alone must spare it. The third loses
    // its sector.
    for (PathSoldier* actor : {soldier, upstairs, elsewhere}) {
        actor->mpSprite->mpSector = area;
    }
    upstairs->mpSprite->musLayer = 1;
    elsewhere->mpSprite->mpSector = nullptr;
    // The soldier walks straight; the switch sends it on again, now by a path request.
    Movement* walk = Walk(*soldier, KXGeoPoint2D(300.0f, 100.0f), 0);
    Give(walk);
    ASSERT_EQ(walk->meCommand, 22u);
    mLevel.mbReachable = false;
    // Reachability is refused only now, after the straight walk has begun, so that asking again
    // leads to a path request. The calls noted so far are cleared to leave just those of the
    // switch.
    PathFinder().mCalls.clear();

    // The new state is the second argument here but the last one in the path finder's
    // SetStateSector. The change has to lie between Suspend and Resume so that the worker is held
    // while it happens.
    Engine().PerformPathFinderStateChange(0, 2, area->GetId(), false);
    EXPECT_EQ(PathFinder().mCalls,
              (std::vector<std::string>{"Suspend()", "SetStateSector(0, " + std::to_string(area->GetId()) + ", 2)",
                                        "Resume()"}));
    EXPECT_TRUE(LaunchedDamage(Manager()).empty()) << "no crush asked";
    EXPECT_EQ(walk->meCommand, 22u);

    Engine().PerformPathFinderStateChange(0, 3, area->GetId(), true);
    EXPECT_EQ(walk->meCommand, 23u) << "its path is computed again";
    EXPECT_EQ(PathFinder().Count("AddPathRequest"), 1u);
    const std::string id = std::to_string(soldier->mulCreationId);
    // The soldier's move box reaches from x 96 to 104. The left sector ends at 100 and the right
    // one begins there, so both overlap it and the same damage is launched twice.
    EXPECT_EQ(LaunchedDamage(Manager()), (std::vector<std::string>{"38 " + id + " - 1000/1000", "38 " + id + " - 1000/1000"}))
        << "one per overlapped sector";
    EXPECT_TRUE(soldier->mbReserved);
    EXPECT_FALSE(upstairs->mbReserved) << "another layer";
    EXPECT_FALSE(elsewhere->mbReserved) << "another sector";
}

TEST_F(PathRequestsTest, TheDefaultAreaStandsForSectorFFFF) {
    VLFastFindGrid& grid = Engine().mFastFindGrid;
    grid.SetLayerCount(1);
    // The soldier's sector is the default area itself, while the switch below names it by 0xFFFF.
    // The crush hits the soldier only if that number is resolved to this area.
    VLSectorMotionArea* outside = grid.CreateDefaultMotionArea();
    VLSector* under = levelmaptest::MakeSector(0x3, {{90, 90}, {110, 90}, {110, 110}, {90, 110}});
    grid.AddSector(under, 0, true);
    PathFinder().mvecSwitchedSectors = {under};
    auto* soldier = MakeActor<PathSoldier>();
    soldier->mpSprite->mpSector = outside;
    Engine().PerformPathFinderStateChange(0, 1, 0xFFFF, true);
    EXPECT_EQ(LaunchedDamage(Manager()).size(), 1u);
    // Index 1 follows Suspend at index 0. The double writes the sector in decimal, so 0xFFFF reads
    // 65535.
    EXPECT_EQ(PathFinder().mCalls[1], "SetStateSector(0, 65535, 1)");
}

}  // namespace

namespace {

// The engine without a path finder double makes the level's own, and its worker's answer comes
// back through the same hand-over (run here by the test: no thread).
TEST_F(PathRequestsTest, TheEnginesOwnPathFinderAnswersThroughItsWorker) {
    // The order matters: the old engine goes first, then the factory and the threadless switch are
    // set, and only then is the new engine built, because it has its path finder from construction
    // on.
    mpEngine.reset();
    VLPathFinderInterface::ResetFactory();
    VLPathFinder::SetThreadless(true);
    mpEngine = std::make_unique<VLEngine>(nullptr, &mSound);
    mpEngine->mFastFindGrid.SizeMap(16, 16);
    // AskPath steers mLevel, so the reachability instance must be the fixture's double again after
    // the engine was replaced.
    VLReachabilityInterface::mpInstance = &mLevel;
    auto* finder = dynamic_cast<VLPathFinder*>(Engine().mpPathFinder);
    ASSERT_NE(finder, nullptr);

    PathWalker* actor = MakeActor<PathWalker>();
    Engine().TurnPathFinderOn();
    Movement* walk = AskPath(*actor, KXGeoPoint2D(400, 100));
    ASSERT_EQ(finder->GetRequests().GetSize(), 1);
    EXPECT_EQ(finder->GetRequests()[0]->mpSequenceElement, walk);
    // The answer takes two calls. This one hands the request over, SearchHandedRequest does the
    // worker's part on the test's own thread, and the next call collects the outcome.
    Process();
    EXPECT_EQ(finder->GetStatus(), 2);
    ASSERT_TRUE(VLPathFinder::SearchHandedRequest());
    // No graph is loaded: the search finds nothing and the engine keeps the request as failed.
    Process();
    ASSERT_EQ(Engine().mlistPathRequests.GetSize(), 1);
    EXPECT_EQ(Engine().mlistPathRequests[0]->mpSequenceElement, walk);
    EXPECT_TRUE(finder->GetRequests().GetSize() == 0);
    Engine().TurnPathFinderOff();
    EXPECT_EQ(finder->GetStatus(), 0);
    // The switch is static and would otherwise carry over to later tests in the same process.
    VLPathFinder::SetThreadless(false);
}

}  // namespace
