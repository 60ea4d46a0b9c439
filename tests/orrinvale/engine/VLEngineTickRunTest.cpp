// A mission world run frame by frame on the doubles: 50 actors idling, walking straight and
// walking by path requests (some of which fail), with the random draws seeded and the clock
// driven, ends in the same state on every run.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "orrinvale/pathfinding/VLpathRequest.h"
#include "tests/orrinvale/engine/TickFixture.h"
#include "zozorev/core/KXClock.h"
#include "zozorev/core/KXRandom.h"

namespace {

using actortest::Movement;

// The time DrivenClock reports. RunWorld sets it to 0 and adds 40 per frame, so 1000 frames always
// span 40,000 ms, however fast the machine is.
uint32_t gMilliseconds = 0;
uint32_t DrivenClock() { return gMilliseconds; }

// Goals west of x = 1000 are walked straight; the others need a path.
class WestIsOpen : public VLReachabilityInterface {
public:
    // Only the goal's x counts: 999 is open and 1000 is not. RunWorld draws straight goals below
    // 900 and requested ones from 1000 up, so each kind of walker takes its own branch.
    bool IsReachableThick(const KXGeoPoint2D&, const KXGeoPoint2D& to, uint16_t, const KXGeoVector2D&) override {
        return to.x < 1000.0f;
    }
    // This and the overloads below accept every position and leave the box as it is, so
    // reachability alone decides how an actor walks.
    bool IsPositionAutorized(const KXGeoBoundingBox2D&, uint16_t) override { return true; }
    bool FindAutorizedPosition(KXGeoBoundingBox2D&, uint16_t) override { return true; }
    bool FindAutorizedPosition(KXGeoBoundingBox2D&, const KXGeoPoint2D&, uint16_t) override { return true; }
    bool FindAutorizedPositionStraight(KXGeoBoundingBox2D&, const KXGeoPoint2D&, uint16_t) override { return true; }
};

// What two runs are compared by: the serialized bytes of each actor and of the sequence manager.
// The counters show that the run was busy enough for the comparison to mean something.
struct RunState {
    std::vector<std::vector<uint8_t>> mvecActors;
    std::vector<uint8_t> mvecManager;
    uint32_t mulPaths = 0;
    // Lines spoken by the player characters; failed searches of other actors aren't counted.
    uint32_t mulGivenUp = 0;
    uint32_t mulMoved = 0;
    uint32_t mulIdle = 0;
};

class TickRunTest : public ticktest::TickTest {
protected:
    // The clock goes back to its own source first, so nothing after this test reads the driven
    // time.
    void TearDown() override {
        KXClock::Reset();
        TickTest::TearDown();
    }

    // Builds a fresh world from the seed, runs it for 1000 frames and returns its end state. Seed,
    // clock and reachability are all set before the first actor exists, so two calls with one seed
    // start alike.
    RunState RunWorld(uint32_t seed) {
        NewSeededWorld(seed);
        gMilliseconds = 0;
        KXClock::SetSource(&DrivenClock);
        VLReachabilityInterface::mpInstance = &mWest;
        // A loss would end the run early, and every frame is expected to return 0.
        mOptions.mbLossCheckOff = true;
        // Paths turn once; goals in the far south are never found.
        PathFinder().SetPathMaker([](const VLpathRequest& request) {
            KXGeoPolyLine2DList path;
            // Requested goals have a y below 1600, so roughly one in eight falls at 1400 or beyond
            // and gets the empty path that stands for a failed search.
            if (request.mpointGoal.y < 1400.0f) {
                path.AddLast(request.mpointStart);
                // The corner keeps the start's y: from (100, 100) to (1200, 700) the path turns at
                // (1200, 100).
                path.AddLast(KXGeoPoint2D(request.mpointGoal.x, request.mpointStart.y));
                path.AddLast(request.mpointGoal);
            }
            return path;
        });

        enum Kind { Idle, Straight, ByRequest };
        std::vector<VLElementActor*> actors;
        std::vector<zrtest::TestPC*> characters;
        std::vector<KXGeoPoint2D> homes;
        for (int i = 0; i < 50; ++i) {
            // Ten homes to a row, 80 apart: actor 23 starts at (340, 260). No home reaches x 1000.
            const KXGeoPoint2D home(static_cast<float>(100 + i % 10 * 80), static_cast<float>(100 + i / 10 * 80));
            VLElementActor* actor = nullptr;
            if (i % 5 == 0) {
                characters.push_back(MakeActor<zrtest::TestPC>(home));
                actor = characters.back();
            } else if (i % 5 == 1) {
                actor = MakeActor<zrtest::TestSoldier>(home);
            } else {
                actor = MakeActor(home);
            }
            actors.push_back(actor);
            homes.push_back(home);
        }
        for (uint32_t frame = 0; frame < 1000; ++frame) {
            for (int i = 0; i < 50; ++i) {
                const Kind kind = static_cast<Kind>(i % 3);
                const uint32_t period = kind == Straight ? 60 : 150;
                // The factor 7 spreads the orders over the frames: actor 1 walks first on frame 53
                // and then every 60 frames, while actor 2 asks for its first path on frame 136.
                if (kind == Idle || (frame + static_cast<uint32_t>(i) * 7) % period != 0) {
                    continue;
                }
                const KXGeoPoint2D goal =
                    kind == Straight ? KXGeoPoint2D(static_cast<float>(KXRandom::Below(900)),
                                                    static_cast<float>(KXRandom::Below(1500)))
                                     : KXGeoPoint2D(static_cast<float>(1000 + KXRandom::Below(800)),
                                                    static_cast<float>(KXRandom::Below(1600)));
                Manager().LaunchSequenceElement(
                    "", 0, new Movement(1, VLcommand(20), actors[static_cast<size_t>(i)], VLanimation(6), goal,
                                        nullptr, 0.0f, 0));
            }
            EXPECT_EQ(Engine().PerformHourglass(), 0u);
            // The clock moves only after the tick, so the whole frame sees one time.
            gMilliseconds += 40;
        }

        RunState run;
        for (size_t i = 0; i < actors.size(); ++i) {
            run.mvecActors.push_back(Write([&](KXFile& file) { return actors[i]->Serialize(file); }));
            // Compares with the exact starting point, so only an actor that never left, or came
            // back precisely, can count as idle.
            if (actors[i]->mpSprite->mpointMap != homes[i]) {
                ++run.mulMoved;
            } else if (actors[i]->mpCurrentElement != nullptr && actors[i]->mpCurrentElement == actors[i]->mpIdleElement) {
                ++run.mulIdle;
            }
        }
        run.mvecManager = Write([&](KXFile& file) { return Manager().Serialize(file); });
        run.mulPaths = static_cast<uint32_t>(PathFinder().Count("ProcessPathRequests"));
        for (const zrtest::TestPC* pc : characters) {
            run.mulGivenUp += static_cast<uint32_t>(pc->mvecSpoken.size());
        }
        return run;
    }

    WestIsOpen mWest;
};

TEST_F(TickRunTest, ASeededThousandFrameRunEndsInTheSameStateTwice) {
    const RunState first = RunWorld(2801);
    const RunState second = RunWorld(2801);
    // The run did what it is meant to: searches came back, some were given up, actors walked.
    EXPECT_GT(first.mulPaths, 30u);
    EXPECT_GT(first.mulGivenUp, 0u);
    EXPECT_GT(first.mulMoved, 20u);
    EXPECT_GT(first.mulIdle, 5u);
    // Keeps the comparison below from passing on two nearly empty buffers.
    EXPECT_GT(first.mvecManager.size(), 100u);
    ASSERT_EQ(first.mvecActors.size(), second.mvecActors.size());
    for (size_t i = 0; i < first.mvecActors.size(); ++i) {
        // Compared one by one, so a difference names its actor.
        EXPECT_EQ(first.mvecActors[i], second.mvecActors[i]) << "actor " << i;
    }
    EXPECT_EQ(first.mvecManager, second.mvecManager);
    EXPECT_EQ(first.mulPaths, second.mulPaths);
    EXPECT_EQ(first.mulGivenUp, second.mulGivenUp);

    const RunState other = RunWorld(2802);
    // Guards against a serialized state that doesn't depend on the run at all, which would make
    // the equalities above worthless.
    EXPECT_NE(first.mvecManager, other.mvecManager) << "another seed, another run: the state is the run's";
}

}  // namespace
