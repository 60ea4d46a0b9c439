// The path request queue with the worker run by the test (threadless): the order of the queue,
// the hand-over of one result per frame, cancelling, the start moved out of an obstacle, the
// switched walks, the re-ranking, the restart, and the save part of the queue.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "orrinvale/pathfinding/VLPathFinder.h"
#include "orrinvale/pathfinding/VLpathRequest.h"
#include "tests/orrinvale/elements/ActorFixture.h"
#include "tests/support/ReportLog.h"

namespace {

// Plays both sides of the path finder by hand: Post fills and queues a request, Frame stands for
// the engine, and VLPathFinder::SearchHandedRequest, called by a test, stands for the worker. A
// full round is a frame that hands over the front, a search, and another frame that collects the
// result and hands over the next request. The status follows: 1 idle, 2 handed, 3 searched. Each
// finder has its own queue, while the handed request and the ignore flag are static, shared by all
// finders. A request belongs to the queue until a frame returns it, then to the test.
class VLPathRequestsTest : public actortest::ActorTest {
protected:
    void SetUp() override {
        ActorTest::SetUp();
        // Set before the finder is made, so that it never exists without the threadless mode and
        // the semaphore.
        VLPathFinder::SetThreadless(true);
        VLPathFinder::CreateSemaphore();
        mpFinder = std::make_unique<VLPathFinder>();
    }
    void TearDown() override {
        // The finder goes first, while the threadless mode and the semaphore are still in place
        // for its destructor.
        mpFinder.reset();
        VLPathFinder::SetThreadless(false);
        VLPathFinder::DestroySemaphore();
        ActorTest::TearDown();
    }

    // A request of the actor to (x, 500), posted.
    VLpathRequest* Post(VLElementActor* actor, uint8_t priority, float x = 500.0f,
                        VLSequenceElement* element = nullptr) {
        auto* request = new VLpathRequest();
        request->mpActor = actor;
        request->mubPriority = priority;
        request->mpointStart = actor != nullptr ? actor->mpSprite->mpointMap : KXGeoPoint2D(0, 0);
        request->mpointGoal = KXGeoPoint2D(x, 500.0f);
        request->mpSequenceElement = element;
        request->meAnimation = VLanimation(6);
        // Queued last, with the fields set: the priority decides the place in the queue, and the
        // start may be moved during this call.
        mpFinder->AddPathRequest(request);
        return request;
    }
    // A copy in queue order, so that EXPECT_EQ compares the pointers: which request stands where,
    // not what it contains.
    std::vector<VLpathRequest*> Queue() const {
        std::vector<VLpathRequest*> queue;
        const KXList<VLpathRequest*>& requests = mpFinder->GetRequests();
        for (int32_t i = 0; i < requests.GetSize(); ++i) queue.push_back(requests[i]);
        return queue;
    }
    // One frame of the engine's side: what ProcessPathRequests hands back.
    bool Frame(VLpathRequest*& request, KXGeoPolyLine2DList& path) {
        // Cleared so that a null after the call shows that this frame handed nothing back.
        request = nullptr;
        return mpFinder->ProcessPathRequests(&request, path, KXGeoBoundingBox2D(0, 0, 640, 400));
    }

    std::unique_ptr<VLPathFinder> mpFinder;
};

TEST_F(VLPathRequestsTest, TheQueueKeepsPrioritiesAndTheFrontInPlace) {
    zrtest::TestActor* npc = MakeActor();
    zrtest::TestPC* pc = MakeActor<zrtest::TestPC>();
    // With one request queued a new one goes behind it, whatever the priorities.
    VLpathRequest* first = Post(npc, 1);
    VLpathRequest* urgent = Post(pc, 0);
    EXPECT_EQ(Queue(), (std::vector<VLpathRequest*>{first, urgent}));
    // Behind the last request of a priority not greater; equal priorities keep posting order.
    VLpathRequest* second = Post(npc, 1);
    // The last request with a priority of 0 or less is urgent, so urgent2 goes between it and
    // second, which has 1.
    VLpathRequest* urgent2 = Post(pc, 0);
    EXPECT_EQ(Queue(), (std::vector<VLpathRequest*>{first, urgent, urgent2, second}));

    // The worker idle and nothing handed: a request more urgent than every queued one goes first.
    std::unique_ptr<VLPathFinder> other = std::move(mpFinder);
    // The old finder lives on in the local until the test body ends, before TearDown; its four
    // requests do not show in the new queue.
    mpFinder = std::make_unique<VLPathFinder>();
    ASSERT_TRUE(mpFinder->TurnOn());
    VLpathRequest* a = Post(npc, 1);
    VLpathRequest* b = Post(npc, 1);
    VLpathRequest* c = Post(pc, 0);
    EXPECT_EQ(Queue(), (std::vector<VLpathRequest*>{c, a, b}));
    // Handed to the worker (status 2, then searching): the urgent one goes second, and the
    // speed falls to its priority.
    VLpathRequest* request = nullptr;
    KXGeoPolyLine2DList path;
    EXPECT_FALSE(Frame(request, path));
    EXPECT_EQ(mpFinder->GetStatus(), 2);
    EXPECT_EQ(VLPathFinder::mlpPathRequest, c);
    mpFinder->SetSpeed(1);
    VLpathRequest* d = Post(pc, 0);
    EXPECT_EQ(Queue(), (std::vector<VLpathRequest*>{c, d, a, b}));
    // Speed 2 lies above the 0 of e, so a drop would show in the last check. e lands behind d, not
    // directly behind the front.
    mpFinder->SetSpeed(2);
    VLpathRequest* e = Post(pc, 0);
    EXPECT_EQ(Queue(), (std::vector<VLpathRequest*>{c, d, e, a, b}));
    EXPECT_EQ(mpFinder->GetSpeed(), 2) << "behind a request of its own priority";
}

TEST_F(VLPathRequestsTest, OneResultPerFrameWithItsRequest) {
    zrtest::TestActor* actor = MakeActor();
    ASSERT_TRUE(mpFinder->TurnOn());
    EXPECT_EQ(mpFinder->GetStatus(), 1);
    // Equal priorities: posting order alone decides whose result comes first.
    VLpathRequest* first = Post(actor, 1, 300);
    VLpathRequest* second = Post(actor, 1, 400);
    VLpathRequest* request = nullptr;
    KXGeoPolyLine2DList path;
    EXPECT_FALSE(Frame(request, path));
    EXPECT_EQ(mpFinder->GetStatus(), 2);
    // Nothing is handed back before the worker has searched.
    EXPECT_FALSE(Frame(request, path));
    ASSERT_TRUE(VLPathFinder::SearchHandedRequest());
    EXPECT_FALSE(VLPathFinder::SearchHandedRequest()) << "nothing handed any more";
    EXPECT_EQ(mpFinder->GetStatus(), 3);
    // No graph: the search finds nothing, an empty path handed back with its request.
    ASSERT_TRUE(Frame(request, path));
    // True from the frame means that a search has ended, not that a route exists; the size of the
    // path tells that.
    EXPECT_EQ(request, first);
    EXPECT_EQ(path.Size(), 0u);
    delete request;
    // The next one was handed at once.
    EXPECT_EQ(mpFinder->GetStatus(), 2);
    EXPECT_EQ(VLPathFinder::mlpPathRequest, second);
    ASSERT_TRUE(VLPathFinder::SearchHandedRequest());
    ASSERT_TRUE(Frame(request, path));
    EXPECT_EQ(request, second);
    delete request;
    // With no request left to hand over, collecting the last result takes the status from 3 to 1
    // instead of 2.
    EXPECT_EQ(mpFinder->GetStatus(), 1);
    EXPECT_TRUE(Queue().empty());
}

TEST_F(VLPathRequestsTest, CancellingDropsTheFrontWhenItsSearchReturnsAndTheNextAtOnce) {
    zrtest::TestActor* actor = MakeActor();
    zrtest::TestActor* other = MakeActor();
    ASSERT_TRUE(mpFinder->TurnOn());
    // The queue becomes front, others and two more of actor. The first cancel takes one of those
    // two, the returning search takes front, and the last cancel takes others: 4, 3, 2, 1.
    VLpathRequest* front = Post(actor, 1);
    VLpathRequest* others = Post(other, 1);
    Post(actor, 1);
    Post(actor, 1);
    VLpathRequest* request = nullptr;
    KXGeoPolyLine2DList path;
    Frame(request, path);
    ASSERT_EQ(VLPathFinder::mlpPathRequest, front);
    mpFinder->CancelPathRequest(actor);
    // The front stays while the worker holds it; only the actor's first request behind it goes.
    EXPECT_TRUE(VLPathFinder::mbIgnore);
    ASSERT_EQ(Queue().size(), 3u);
    EXPECT_EQ(Queue()[0], front);
    EXPECT_EQ(Queue()[1], others);
    // Post was given no element here, so id 0 must not match a request whose element is null.
    EXPECT_FALSE(mpFinder->CheckSequenceElementPresent(0)) << "no request has a sequence element";
    ASSERT_TRUE(VLPathFinder::SearchHandedRequest());
    // Its search returned: it is deleted, nothing is handed back, and the next one starts.
    EXPECT_FALSE(Frame(request, path));
    EXPECT_EQ(request, nullptr);
    EXPECT_FALSE(VLPathFinder::mbIgnore);
    EXPECT_EQ(Queue().size(), 2u);
    EXPECT_EQ(VLPathFinder::mlpPathRequest, others);

    // A cancelled front that was never searched (the worker idle) is dropped before the next start.
    mpFinder->Suspend();
    // others was handed over above; the pair leaves it at the front with the worker idle.
    mpFinder->Resume();
    mpFinder->CancelPathRequest(other);
    EXPECT_FALSE(Frame(request, path));
    ASSERT_EQ(Queue().size(), 1u);
    EXPECT_EQ(Queue()[0]->mpActor, actor);
    // One frame does both: it drops others and hands over the remaining request, hence 2 and not
    // 1.
    EXPECT_EQ(mpFinder->GetStatus(), 2);
}

TEST_F(VLPathRequestsTest, AStartInAnObstacleIsMovedOrTheActorStops) {
    zrtest::TestActor* actor = MakeActor(KXGeoPoint2D(100, 100));
    // The flags of mLevel play three cases in turn: the start is allowed, it is moved to
    // mpointFree, or there is no free place.
    mLevel.mbAuthorised = true;
    VLpathRequest* free = Post(actor, 1);
    EXPECT_EQ(free->mulStartMoved, 0u);
    EXPECT_EQ(free->mpointStart, KXGeoPoint2D(100, 100));

    mLevel.mbAuthorised = false;
    mLevel.mbMoveToFree = true;
    mLevel.mpointFree = KXGeoPoint2D(120, 90);
    VLpathRequest* moved = Post(actor, 1);
    // The search reads this mark later: a moved start with a clear line to the goal gets a path of
    // the goal alone.
    EXPECT_EQ(moved->mulStartMoved, 1u);
    EXPECT_EQ(moved->mpointStart, KXGeoPoint2D(120, 90));

    mLevel.mbFreePlace = false;
    zrtest::ReportLog reports;
    // Built without Post, which would return a pointer to the deleted request. The test sets no
    // start, so the (100, 100) in the message comes from the actor.
    auto* stuck = new VLpathRequest();
    stuck->mpActor = actor;
    mpFinder->AddPathRequest(stuck);
    EXPECT_EQ(Queue().size(), 2u) << "not queued (and deleted)";
    ASSERT_EQ(reports.Messages().size(), 1u);
    // \xC3\x96 is Ö in UTF-8; the R behind it is no hex digit, so the escape ends there.
    EXPECT_EQ(reports.Messages()[0],
              "UNERH\xC3\x96RT : Path request impossible, character cannot be extracted from its obstacle "
              "(100.000000,100.000000) !");
}

TEST_F(VLPathRequestsTest, MakeOperationsSwitchTheActorsFirstRequest) {
    zrtest::TestActor* actor = MakeActor();
    zrtest::TestActor* other = MakeActor();
    // An index of 3 in a row means it was taken from the sprite, 7 that it was left alone. It does
    // not simply follow the animation: MakeSlow turns 10 into 6 and keeps 7, but turns 296 into 35
    // and takes 3.
    actor->mpSprite->musPathFinderIndex = 3;
    const struct {
        void (VLPathFinder::*make)(VLElementActor*);
        uint32_t from, to;
        uint16_t index;  // the request starts at 7
    } rows[] = {
        {&VLPathFinder::MakeFast, 6, 10, 3},       {&VLPathFinder::MakeFast, 305, 10, 3},
        {&VLPathFinder::MakeFast, 303, 304, 3},    {&VLPathFinder::MakeFast, 21, 299, 3},
        {&VLPathFinder::MakeFast, 10, 10, 7},      {&VLPathFinder::MakeSlow, 10, 6, 7},
        {&VLPathFinder::MakeSlow, 296, 35, 3},     {&VLPathFinder::MakeSlow, 6, 6, 7},
        {&VLPathFinder::MakeUpright, 16, 6, 3},    {&VLPathFinder::MakeUpright, 10, 10, 7},
        {&VLPathFinder::MakeCrouched, 299, 16, 3}, {&VLPathFinder::MakeCrouched, 6, 16, 3},
    };
    for (const auto& row : rows) {
        // A new finder for each row, or the actor's first request would be one left from the row
        // before.
        mpFinder = std::make_unique<VLPathFinder>();
        // Queued in front of the actor's own, so that a switch of the queue's front, whoever
        // posted it, would be caught.
        VLpathRequest* others = Post(other, 1);
        VLpathRequest* first = Post(actor, 1);
        VLpathRequest* second = Post(actor, 1);
        for (VLpathRequest* request : {others, first, second}) {
            request->meAnimation = VLanimation(row.from);
            request->muwPathFinderIndex = 7;
        }
        (mpFinder.get()->*row.make)(actor);
        EXPECT_EQ(first->meAnimation, row.to) << row.from;
        EXPECT_EQ(first->muwPathFinderIndex, row.index) << row.from;
        EXPECT_EQ(second->meAnimation, row.from) << "only the first request";
        EXPECT_EQ(others->meAnimation, row.from) << "only the actor's";
    }
}

TEST_F(VLPathRequestsTest, TheReRankingSortsOnlyTheRanksBehindThePostersOnes) {
    zrtest::TestActor* actor = MakeActor();
    ASSERT_TRUE(mpFinder->TurnOn());
    VLpathRequest* a = Post(actor, 1);
    VLpathRequest* b = Post(actor, 1);
    VLpathRequest* c = Post(actor, 1);
    VLpathRequest* d = Post(actor, 1);
    VLpathRequest* e = Post(actor, 1);
    // The screen shows (0, 0) to (640, 400).
    const struct {
        VLpathRequest* request;
        uint8_t priority;
        KXGeoPoint2D start;
    } ranks[] = {{b, 3, {100, 100}}, {c, 2, {900, 100}}, {d, 3, {100, 100}}, {e, 2, {10, 10}}};
    // Changed in place after queueing: all five were posted with 1, so they stand in posting order
    // until the frame re-ranks them.
    for (const auto& rank : ranks) {
        rank.request->mubPriority = rank.priority;
        rank.request->mpointStart = rank.start;
    }
    VLpathRequest* request = nullptr;
    KXGeoPolyLine2DList path;
    Frame(request, path);
    // a keeps rank 1 and the front. b starts on the screen and goes from 3 to 2; c starts at x =
    // 900, beyond 640, and goes from 2 to 3. So c falls behind d and e, which keep their order.
    EXPECT_EQ(Queue(), (std::vector<VLpathRequest*>{a, b, d, e, c}));
    EXPECT_EQ(b->mubPriority, 2);
    EXPECT_EQ(c->mubPriority, 3);
    EXPECT_EQ(VLPathFinder::mlpPathRequest, a);
}

TEST_F(VLPathRequestsTest, ARestartSearchesACopyOfTheFront) {
    zrtest::TestActor* actor = MakeActor();
    auto* movement = Walk(*actor, KXGeoPoint2D(300, 300), 0);
    Manager().LaunchSequenceElement("", 0, movement);
    ASSERT_TRUE(mpFinder->TurnOn());
    VLpathRequest* front = Post(actor, 1, 500, movement);
    VLpathRequest* request = nullptr;
    KXGeoPolyLine2DList path;
    // The front has to be with the worker: the restart then leaves it in place and queues the copy
    // behind it.
    Frame(request, path);
    EXPECT_TRUE(mpFinder->CheckSequenceElementPresent(movement->mulID));
    mpFinder->RestartPathRequests();
    ASSERT_EQ(Queue().size(), 2u);
    EXPECT_NE(Queue()[1], front);
    EXPECT_EQ(Queue()[1]->mpointGoal, front->mpointGoal);
    // The front no longer counts; its copy does.
    EXPECT_TRUE(mpFinder->CheckSequenceElementPresent(movement->mulID));
    // The next id shows that the check compares ids and does not merely ask whether the queue is
    // filled.
    EXPECT_FALSE(mpFinder->CheckSequenceElementPresent(movement->mulID + 1));
    // Two rounds for one result: this search is the old front's, which the next frame drops while
    // handing over the copy; the second search gives the answer.
    VLPathFinder::SearchHandedRequest();
    EXPECT_FALSE(Frame(request, path));
    VLPathFinder::SearchHandedRequest();
    ASSERT_TRUE(Frame(request, path));
    EXPECT_EQ(request->mpSequenceElement, movement);
    delete request;
}

TEST_F(VLPathRequestsTest, TheSaveLeavesACancelledFrontOutAndLoadsBackByteForByte) {
    zrtest::TestActor* actor = MakeActor();
    zrtest::TestPC* pc = MakeActor<zrtest::TestPC>();
    std::vector<VLSequenceElement*> movements;
    for (int i = 0; i < 3; ++i) {
        movements.push_back(Walk(*actor, KXGeoPoint2D(300, 300), 0));
        Manager().LaunchSequenceElement("", 0, movements.back());
    }
    ASSERT_TRUE(mpFinder->TurnOn());
    Post(actor, 1, 500, movements[0]);
    // Although it has priority 0 it goes behind the first, the only one queued; third, with 1,
    // follows it. The byte offsets below rely on this order.
    VLpathRequest* second = Post(pc, 0, 600, movements[1]);
    VLpathRequest* third = Post(pc, 1, 700, movements[2]);
    // Values unlike those of the other requests, so that a field lost or swapped in the stream
    // shows after loading.
    second->mpTarget = actor;
    second->mfEndValue = 2.5f;
    second->mulOrderFlag = 1;
    second->muwSpare = 0xBEEF;
    third->mulStartMoved = 1;
    const auto save = [&](KXFile& file) { return mpFinder->Serialize(file); };
    bool saved = false;
    const std::vector<uint8_t> whole = Write(save, &saved);
    ASSERT_TRUE(saved);
    // Tag, flag, count, then per request 4 + 1 + 1 + 4 + 1 + 2 * 4 + 8 * 2 + 4 * 3 bytes; no graph.
    constexpr size_t kRequest = 47;
    // 19 bytes of header and 3 * 47 of requests make 160.
    ASSERT_EQ(whole.size(), 16u + 1 + 2 + 3 * kRequest);
    EXPECT_EQ(whole[16], 0);
    // The low byte of the two-byte count, which is stored first.
    EXPECT_EQ(whole[17], 3);

    VLpathRequest* request = nullptr;
    KXGeoPolyLine2DList path;
    Frame(request, path);
    // second has actor only as its target and stays: the cancel goes by mpActor.
    mpFinder->CancelPathRequest(actor);
    const std::vector<uint8_t> cut = Write(save);
    ASSERT_EQ(cut.size(), 16u + 1 + 2 + 2 * kRequest);
    EXPECT_EQ(cut[17], 2);
    // The headers differ in their count, so only the requests are compared; 19 + 47 bytes into
    // whole its second request begins.
    EXPECT_EQ(std::vector<uint8_t>(cut.begin() + 19, cut.end()),
              std::vector<uint8_t>(whole.begin() + 19 + kRequest, whole.end()))
        << "starts with the second request";

    // Loading replaces the queue (its records deleted) and hands the first loaded one at once. One
    // path finder runs at a time.
    mpFinder->TurnOff();
    auto loaded = std::make_unique<VLPathFinder>();
    ASSERT_TRUE(Read(cut, [&](KXFile& file) { return loaded->Serialize(file); }));
    ASSERT_EQ(loaded->GetRequests().GetSize(), 2);
    const VLpathRequest* back = loaded->GetRequests()[0];
    EXPECT_EQ(back->mpActor, pc);
    EXPECT_EQ(back->mpTarget, actor);
    EXPECT_EQ(back->mpSequenceElement, movements[1]);
    EXPECT_EQ(back->mfEndValue, 2.5f);
    EXPECT_EQ(back->mulOrderFlag, 1u);
    EXPECT_EQ(back->muwSpare, 0xBEEF);
    EXPECT_EQ(loaded->GetRequests()[1]->mulStartMoved, 1u);
    // The test never turned this finder on: a complete load starts the worker itself and hands
    // over the front.
    EXPECT_EQ(loaded->GetStatus(), 2);
    EXPECT_EQ(VLPathFinder::mlpPathRequest, back);
    // A front that is handed but not cancelled is still written, so the bytes match.
    EXPECT_EQ(Write([&](KXFile& file) { return loaded->Serialize(file); }), cut);
    // 3 and not 5 requests afterwards: the two loaded before are replaced, not added to.
    ASSERT_TRUE(Read(whole, [&](KXFile& file) { return loaded->Serialize(file); }));
    EXPECT_EQ(loaded->GetRequests().GetSize(), 3);
    loaded.reset();

    // A stream cut anywhere fails without a crash, reported.
    for (size_t length : {size_t{10}, size_t{17}, size_t{19 + 20}, whole.size() - 1}) {
        // The cuts fall inside the 16-byte tag, between flag and count, 20 bytes into the first
        // request, and one byte before the end.
        zrtest::ReportLog reports;
        auto partial = std::make_unique<VLPathFinder>();
        EXPECT_FALSE(Read(std::vector<uint8_t>(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length)),
                          [&](KXFile& file) { return partial->Serialize(file); }))
            << length;
        bool failed = false;
        // rfind with position 0 matches only at the start of the message; other reports may stand
        // beside it.
        for (const std::string& message : reports.Messages())
            failed = failed || message.rfind("Serialize failed reason is", 0) == 0;
        EXPECT_TRUE(failed) << length;
        EXPECT_EQ(partial->GetStatus(), 0) << "the worker stays off";
    }
}

}  // namespace
