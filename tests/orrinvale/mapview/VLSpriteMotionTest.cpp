// The animated sprite's motion and flight: the frame's distance on its first tick, turning, an
// order to the sprite's own place, the motion bound to one cycle and its orders, the landing
// point of a push, and the moves of a flight.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "orrinvale/elements/VLElementLinks.h"
#include "orrinvale/engine/VLOrder.h"
#include "orrinvale/engine/VLSequenceElement.h"
#include "orrinvale/levelmap/VLReachabilityInterface.h"
#include "orrinvale/levelmap/VLSectorMotionArea.h"
#include "tests/orrinvale/levelmap/GeometryFixture.h"
#include "tests/orrinvale/mapview/SpriteFixture.h"
#include "tests/support/ElementDoubles.h"
#include "tests/support/ReachabilityDouble.h"
#include "tests/support/ReportLog.h"
#include "tests/support/ScriptedSprite.h"

namespace {

using spritetest::Profile;
using spritetest::Row;
using spritetest::kWalk;

// Must match the row number 2 that Walker gives its run frames, because a test that orders kRun
// expects the script's second row.
constexpr VLanimation kRun = VLanimation(2);
constexpr VLframeProgression kLoop = VLframeProgression(0);
// Runs the row over and over until the goal is reached, so the number of calls depends on the
// distance to go.
constexpr VLmotionMethod kOrdinary = VLmotionMethod(1);
// Ends with the last frame of the row whether or not the goal was reached. An early arrival waits
// out the cycle, and a late one changes the element's remaining orders.
constexpr VLmotionMethod kOneCycle = VLmotionMethod(5);

// Frames of bank frame 0 with those waits and distances.
SpriteScriptRow Frames(uint16_t animation, const std::vector<std::pair<uint16_t, int16_t>>& frames) {
    std::vector<SpriteScriptFrame> row;
    // A wait of w keeps the frame for w + 1 ticks, so {3, 8} lasts four ticks and {0, 3} only one.
    // The distance is signed and is taken before any factor.
    for (const auto& [wait, distance] : frames) row.push_back(SpriteScriptFrame{0, wait, distance, 0, 0, 0});
    return Row(animation, row);
}

// Drives PerformMotion one tick per call and reads its result: 1 on the first call for an order, 2
// while it goes on, 0 on the action-done tick, 3 when it is over and 4 when steering is blocked.
// Sprites start at (0, 0) and walk towards negative y, so progress shows as a falling mpointMap.y.
class VLSpriteMotionTest : public spritetest::SpriteTest {
protected:
    void SetUp() override {
        SpriteTest::SetUp();
        LoadBank();
        // Order IDs come from a counter shared by the whole program, so it is restarted to keep
        // one test's IDs independent of the tests run before it.
        VLOrder::ResetCounter();
    }
    void TearDown() override {
        mvecElements.clear();
        // Sprites go before the grid, because after a take-off they still point to a sector that
        // was added to it.
        mvectorSprites.clear();
        mpGrid.reset();
        SpriteTest::TearDown();
    }

    // A sprite at (0, 0) facing up the map, whose walk and run are rows of those frames.
    VLSprite& Walker(const std::vector<std::pair<uint16_t, int16_t>>& walk,
                     const std::vector<std::pair<uint16_t, int16_t>>& run = {{0, 1}}) {
        // The number is the length of mvectorSprites, so a test that empties that list gets
        // walker0 again and writes the script under the same name.
        const std::string name = "walker" + std::to_string(mvectorSprites.size());
        WriteScript({Profile("P", {Frames(1, walk), Frames(2, run)})}, name);
        VLSprite& sprite = Make();
        sprite.LoadFrameInfo(spritetest::kCharacter, name, "P", false);
        sprite.mboxMove = KXGeoBoundingBox2D(-4, -2, 4, 2);
        sprite.musLayer = 0;
        Place(sprite, KXGeoPoint2D(0, 0));
        return sprite;
    }
    static void Place(VLSprite& sprite, const KXGeoPoint2D& at) {
        sprite.mpointMap = at;
        // Only the map point is declared valid, so ComputePositionAll derives the other forms of
        // the position from it instead of keeping stale ones.
        sprite.mulPositionValidity = VLPositionInterface::ValidMap;
        sprite.ComputePositionAll();
    }
    // A movement order to the point, its facing kept (no turn), owned by `owner` when given.
    VLOrder* Order(const KXGeoPoint2D& to, VLanimation animation = kWalk, VLSequenceElement* owner = nullptr) {
        auto* order = new VLOrder();
        order->mptTarget = to;
        order->meAnimation = animation;
        // With the turn left out, the sprite keeps facing as it is. A test that wants a turning
        // step sets musTargetDirection itself.
        order->mbParam3 = false;
        if (owner != nullptr) {
            // The order goes into the element's list and is kept out of mvecOrders, so it never
            // has two owners. The returned pointer is only borrowed in both cases.
            owner->InsertOrderAsLast(order);
        } else {
            mvecOrders.emplace_back(order);
        }
        return order;
    }
    VLSequenceElement* Element() {
        mvecElements.push_back(std::make_unique<VLSequenceElement>(1, VLcommand(20), nullptr));
        // The pointer stays good when the vector grows, since only the unique_ptr moves. It ends
        // when mvecElements is cleared.
        return mvecElements.back().get();
    }

    std::vector<std::unique_ptr<VLOrder>> mvecOrders;
    std::vector<std::unique_ptr<VLSequenceElement>> mvecElements;
    zrtest::GlobalOptionsDouble mGridOptions;
    // Declared before mpGrid, which is built with its address, so the engine outlives the grid.
    VLLevelMapEngineDouble mLevelEngine;
    std::unique_ptr<VLFastFindGrid> mpGrid;
};

// Checks that distance is spent once per frame, not once per tick: 8 * 1.5 = 12 on ticks 1, 5 and
// 9, and nothing on the waiting ticks between them.
TEST_F(VLSpriteMotionTest, AFrameMovesItsDistanceTimesTheFactorOnItsFirstTickOnly) {
    VLSprite& sprite = Walker({{3, 8}, {3, 8}});
    VLOrder* order = Order(KXGeoPoint2D(0, -500));
    std::vector<float> ys;
    std::vector<int32_t> results;
    for (int i = 0; i < 9; ++i) {
        results.push_back(sprite.PerformMotion(order, nullptr, kWalk, kOrdinary, 1.5f, kLoop, false));
        ys.push_back(sprite.mpointMap.y);
    }
    // 0 on the row's action-done point (frame 1's first tick).
    EXPECT_EQ(results, (std::vector<int32_t>{1, 0, 2, 2, 2, 2, 2, 2, 2}));
    EXPECT_EQ(ys, (std::vector<float>{-12, -12, -12, -12, -24, -24, -24, -24, -36}));
    EXPECT_EQ(sprite.mulPositionValidity, VLPositionInterface::ValidAll);
    // The move box follows the sprite: its top left (-4, -2) shifted by the 36 units walked gives
    // (-4, -38).
    EXPECT_EQ(sprite.GetMoveBoxMap().GetTopLeft(), KXGeoPoint2D(-4, -38));
}

TEST_F(VLSpriteMotionTest, TurningShortensTheStepButNotBelowItsLeast) {
    const struct {
        int16_t distance;
        // The turning factor is 0.6: 10 gives 6.0 and 2 gives 1.2. A distance of 1 would give 0.6
        // and is raised to the least step, 0.7.
        float moved;
    } rows[] = {{1, 0.7f}, {10, 6.0f}, {2, 1.2f}};
    for (const auto& row : rows) {
        VLSprite& sprite = Walker({{0, row.distance}});
        VLOrder* order = Order(KXGeoPoint2D(0, -500));
        // Differs from the direction the sprite faces, which is what makes this step a turning
        // one.
        sprite.musTargetDirection = 3;
        sprite.PerformMotion(order, nullptr, kWalk, kOrdinary, 1.0f, kLoop, false);
        EXPECT_FLOAT_EQ(-sprite.mpointMap.y, row.moved) << row.distance;
    }
}

TEST_F(VLSpriteMotionTest, AnOrderToTheSpritesOwnPlaceIsDoneAtOnce) {
    VLSprite& sprite = Walker({{0, 4}});
    VLOrder* order = Order(KXGeoPoint2D(0, 0));
    EXPECT_EQ(sprite.PerformMotion(order, nullptr, kWalk, kOrdinary, 1.0f, kLoop, false), 3);
    // Asked twice because the first call must leave no trace: the order's ID is not taken over, so
    // the second call starts from the same state and gives the same answer.
    EXPECT_EQ(sprite.PerformMotion(order, nullptr, kWalk, kOrdinary, 1.0f, kLoop, false), 3);
    EXPECT_EQ(sprite.mpointMap, KXGeoPoint2D(0, 0));
    EXPECT_NE(sprite.mulOrderID, order->mulID);
}

TEST_F(VLSpriteMotionTest, AnOrdinaryMotionWalksAcrossCyclesAndStopsOnItsGoal) {
    VLSprite& sprite = Walker({{0, 3}, {0, 3}});
    VLOrder* order = Order(KXGeoPoint2D(0, -20));
    std::string results;
    // The limit of ten only keeps a motion that never ends from hanging the test; seven calls are
    // expected.
    for (int i = 0; i < 10; ++i) {
        const int32_t result = sprite.PerformMotion(order, nullptr, kWalk, kOrdinary, 1.0f, kLoop, false);
        results += std::to_string(result);
        if (result == 3) break;
    }
    // 0 on each cycle's action-done point; 3 on the seventh step, past the goal.
    EXPECT_EQ(results, "1020203");
    // Six steps of 3 reach -18 and the seventh would reach -21, so the last one is cut to the
    // goal.
    EXPECT_EQ(sprite.mpointMap, KXGeoPoint2D(0, -20)) << "put exactly on the goal";
}

// The goal is 100 away and the cycle covers 4, so the second call ends the order far short of it.
// What happens to the later orders depends on whether one has another animation and whether a jump
// follows.
TEST_F(VLSpriteMotionTest, OneCycleShortOfTheGoalCutsOrExtendsTheOrders) {
    // Two frames of 2: a cycle moves 4.
    {
        VLSprite& sprite = Walker({{0, 2}, {0, 2}});
        VLSequenceElement* element = Element();
        VLOrder* order = Order(KXGeoPoint2D(0, -100), kWalk, element);
        Order(KXGeoPoint2D(0, -150), kWalk, element);
        Order(KXGeoPoint2D(0, -200), kWalk, element);
        EXPECT_EQ(sprite.PerformMotion(order, nullptr, kWalk, kOneCycle, 1.0f, kLoop, false), 1);
        EXPECT_EQ(sprite.PerformMotion(order, nullptr, kWalk, kOneCycle, 1.0f, kLoop, false), 3);
        EXPECT_EQ(element->mlistOrders.GetSize(), 1) << "no later order of another animation: the rest go";
    }
    {
        VLSprite& sprite = Walker({{0, 2}, {0, 2}});
        VLSequenceElement* element = Element();
        VLOrder* order = Order(KXGeoPoint2D(0, -100), kWalk, element);
        Order(KXGeoPoint2D(0, -150), kWalk, element);
        Order(KXGeoPoint2D(0, -200), kRun, element);
        sprite.PerformMotion(order, nullptr, kWalk, kOneCycle, 1.0f, kLoop, false);
        EXPECT_EQ(sprite.PerformMotion(order, nullptr, kWalk, kOneCycle, 1.0f, kLoop, false), 3);
        ASSERT_EQ(element->mlistOrders.GetSize(), 4);
        // The run order to (0, -200) stood at index 2. A new order with its animation now stands
        // there, aimed at the goal of the order just cut short, and the list has grown from three
        // to four.
        const VLOrder* copy = element->mlistOrders[2];
        EXPECT_EQ(copy->meAnimation, kRun);
        EXPECT_EQ(copy->mptTarget, KXGeoPoint2D(0, -100));
        EXPECT_NE(copy->mulID, order->mulID);
    }
    {
        // A jump after the current order: nothing changes.
        VLSprite& sprite = Walker({{0, 2}, {0, 2}});
        VLSequenceElement* element = Element();
        VLOrder* order = Order(KXGeoPoint2D(0, -100), kWalk, element);
        // A non-zero mv3D is what marks the jump. Without it this list would be cut to one order,
        // as in the first case.
        Order(KXGeoPoint2D(0, -150), kWalk, element)->mv3D = KXGeoVector3D(0, 0, 5);
        sprite.PerformMotion(order, nullptr, kWalk, kOneCycle, 1.0f, kLoop, false);
        EXPECT_EQ(sprite.PerformMotion(order, nullptr, kWalk, kOneCycle, 1.0f, kLoop, false), 3);
        EXPECT_EQ(element->mlistOrders.GetSize(), 2);
    }
}

TEST_F(VLSpriteMotionTest, OneCycleStopsMovingAtTheGoalAndEndsWithTheCycle) {
    VLSprite& sprite = Walker({{0, 3}, {0, 3}, {0, 3}, {0, 3}});
    VLOrder* order = Order(KXGeoPoint2D(0, -5));
    std::string results;
    for (int i = 0; i < 4; ++i)
        results += std::to_string(sprite.PerformMotion(order, nullptr, kWalk, kOneCycle, 1.0f, kLoop, false));
    // The steps go to -3 and then -5, cut from -6. The third and fourth calls no longer move, and
    // 3 comes only with the fourth and last frame.
    EXPECT_EQ(results, "1023");
    EXPECT_EQ(sprite.mpointMap, KXGeoPoint2D(0, -5));
}

TEST_F(VLSpriteMotionTest, FastStepsOnWaterRippleEveryThirdStep) {
    zrtest::RecordingTitbits markers;
    zrtest::Installed<VLTitbitsInterface> installed(&markers);
    const struct {
        int16_t distance;
        // Nine steps of 3 give ripples on steps 3, 6 and 9. Steps of 2 are too slow and give none,
        // so the limit lies between the two.
        size_t ripples;
    } rows[] = {{3, 3}, {2, 0}};
    for (const auto& row : rows) {
        // The recorder serves both rows, so its calls are dropped first or the second count would
        // include the first row's ripples.
        markers.mCalls.clear();
        VLSprite& sprite = Walker({{0, row.distance}});
        sprite.mulMaterial = 5;
        VLOrder* order = Order(KXGeoPoint2D(0, -500));
        for (int i = 0; i < 9; ++i) sprite.PerformMotion(order, nullptr, kWalk, kOrdinary, 1.0f, kLoop, false);
        EXPECT_EQ(markers.Count("AddTitbit"), row.ripples) << row.distance;
        if (row.ripples > 0) {
            // At the third step's place, on the sprite's layer, kind 7 with no element.
            EXPECT_EQ(markers.mCalls[0].rfind("AddTitbit((0, -9, 0), 0, 7, null, 0, null, ", 0), 0u)
                << markers.mCalls[0];
        }
    }
}

TEST_F(VLSpriteMotionTest, ASteeringBlockedForMoreThanFiftyStepsEndsTheOrder) {
    VLElementLinks::Reset();
    zrtest::ScriptedSprite::Install();
    zrtest::ReachabilityDouble level;
    zrtest::Installed<VLReachabilityInterface> installed(&level);
    // With these three answers all negative, the steering finds no way out and its step fails.
    level.mbReachable = false;
    level.mbAuthorised = false;
    level.mbFreePlace = false;
    {
        zrtest::TestActor actor;
        VLSprite& sprite = Walker({{0, 2}});
        VLSequenceElement* element = Element();
        element->mpActor = &actor;
        VLOrder* order = Order(KXGeoPoint2D(0, -100), kWalk, element);
        EXPECT_EQ(sprite.PerformMotion(order, nullptr, kWalk, kOrdinary, 1.0f, kLoop, false), 1);
        // Steering, fifty steps failed already: the next failed one blocks.
        sprite.mbSteering = true;
        // Fifty failures are still tolerated. The next call makes it fifty-one, which passes the
        // limit, so the result is 4 and one report is written.
        sprite.musBlockedCount = 50;
        zrtest::ReportLog reports;
        EXPECT_EQ(sprite.PerformMotion(order, nullptr, kWalk, kOrdinary, 1.0f, kLoop, false), 4);
        ASSERT_EQ(reports.Messages().size(), 1u);
        EXPECT_EQ(reports.Messages()[0].rfind("CARAMBA ! Anticollision error : Blocked (", 0), 0u);
        // The actor's anti-collision switched off: the same step is taken straight.
        actor.mbAnticollisionDisabled = true;
        const KXGeoPoint2D before = sprite.mpointMap;
        EXPECT_EQ(sprite.PerformMotion(order, nullptr, kWalk, kOrdinary, 1.0f, kLoop, false), 2);
        EXPECT_EQ(sprite.mpointMap, before + KXGeoVector2D(0, -2));
        // The element points to the local actor, so it must go before the block ends; TearDown
        // would come too late.
        mvecElements.clear();
    }
    VLElementLinks::Reset();
}

// Adds a small level under the sprite, so ReadyForTakeOff can look for a landing point and sector.
// A flight takes two stages: ReadyForTakeOff fixes target, increment and countdown, then
// PerformFlight is called once per tick until it returns 3.
class VLSpriteFlightTest : public VLSpriteMotionTest {
protected:
    // An 8 x 8 grid whose layer 0 has a wall at x = wall, and one walkable area over it all.
    VLSectorMotionArea* Level(float wall) {
        mpGrid = std::make_unique<VLFastFindGrid>(&mLevelEngine);
        mpGrid->SizeMap(8, 8);
        mpGrid->SetLayerCount(1);
        auto* line = new VLRepulsiveLine(KXGeoPoint2D(wall, 0), KXGeoPoint2D(wall, 400), 0.0f, 5.0f);
        // The line is given its normal before it enters the grid, and Finalize comes only after
        // the line and the area have both been added.
        line->InitializeNormal();
        mpGrid->AddLine(line, 0, true);
        auto* area = levelmaptest::MakeSector<VLSectorMotionArea>(VLsectorTypeWalkable | VLsectorTypeMotion,
                                                                  {{0, 0}, {500, 0}, {500, 500}, {0, 500}});
        mpGrid->AddSector(area, 0, true);
        mpGrid->Finalize();
        return area;
    }
    static VLposition At(float x, float y, VLSector* sector) {
        VLposition position;
        position.mfX = x;
        position.mfY = y;
        position.mpSector = sector;
        position.muwLayer = 0;
        return position;
    }
};

TEST_F(VLSpriteFlightTest, APushOverAWallLandsAtThreeQuartersOrHalfOfIt) {
    const struct {
        float wall;
        // The full push goes from 100 to 200, and the landing falls back by quarters of it until
        // it is short of the wall. A wall at 190 allows 175, one at 170 allows 150, one at 140
        // allows 125, and one at 110 leaves the sprite at 100.
        float landing;
    } rows[] = {{250, 200}, {190, 175}, {170, 150}, {140, 125}, {110, 100}};
    for (const auto& row : rows) {
        VLSectorMotionArea* area = Level(row.wall);
        VLSprite& sprite = Walker({{0, 0}});
        Place(sprite, KXGeoPoint2D(100, 100));
        const KXGeoVector2D push(100, 0);
        sprite.ReadyForTakeOff(kWalk, At(100, 100, area), &push, sprite.mboxMove, VLflightstyle(0));
        EXPECT_EQ(sprite.mvFlightTarget.x, row.landing) << row.wall;
        EXPECT_EQ(sprite.mvFlightTarget.y, 100.0f);
        EXPECT_EQ(sprite.mpLandingSector, area);
        // The sprite still holds this level's area as its landing sector, so it is dropped before
        // the next Level call replaces the grid.
        mvectorSprites.clear();
    }
}

TEST_F(VLSpriteFlightTest, AStyleZeroFlightMovesOnEveryTickUntilTheLastFrame) {
    VLSectorMotionArea* area = Level(400);
    // The frame distances are 0, so any movement seen comes from the flight's increment alone.
    VLSprite& sprite = Walker({{1, 0}, {1, 0}, {1, 0}});
    Place(sprite, KXGeoPoint2D(100, 100));
    const KXGeoVector2D push(50, 0);
    sprite.ReadyForTakeOff(kWalk, At(100, 100, area), &push, sprite.mboxMove, VLflightstyle(0));
    // 1 + (1 + 1) + (1 + 1) ticks.
    EXPECT_FLOAT_EQ(sprite.mvIncrement3D.x, 10.0f);
    VLOrder* order = Order(KXGeoPoint2D(150, 100));
    std::vector<float> xs;
    std::string results;
    for (int i = 0; i < 7; ++i) {
        results += std::to_string(sprite.PerformFlight(order, kWalk, kLoop, VLflightstyle(0), false));
        xs.push_back(sprite.mpointMap.x);
    }
    // Unlike a walk, the flight also moves on waiting ticks. It arrives on the fifth, stands still
    // for the last two calls and is over only when the row is.
    EXPECT_EQ(xs, (std::vector<float>{110, 120, 130, 140, 150, 150, 150}));
    EXPECT_EQ(results, "1202223");
    EXPECT_TRUE(sprite.mbAntiCollision);
    EXPECT_EQ(sprite.mpSector, area);
}

TEST_F(VLSpriteFlightTest, AStyleOneFallLandsWhenItsCountdownRunsOut) {
    VLSectorMotionArea* area = Level(400);
    // Eight frames without waits outlast the countdown of five, so the fall cannot end merely
    // because the row ran out.
    VLSprite& sprite = Walker({{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}});
    sprite.mvPosition3D = KXGeoVector3D(100, 80, 20);
    // The height is given through the 3D position, so this time that form is the valid one and the
    // map point is derived from it.
    sprite.mulPositionValidity = VLPositionInterface::Valid3D;
    sprite.ComputePositionAll();
    // A null push means a fall without any sideways shove, towards the place passed in.
    sprite.ReadyForTakeOff(kWalk, At(100, 100, area), nullptr, sprite.mboxMove, VLflightstyle(1));
    EXPECT_EQ(sprite.mwFlightCountdown, 5);
    VLOrder* order = Order(KXGeoPoint2D(100, 100));
    std::string results;
    for (int i = 0; i < 5; ++i)
        results += std::to_string(sprite.PerformFlight(order, kWalk, kLoop, VLflightstyle(1), false));
    EXPECT_EQ(results, "12023");
    EXPECT_EQ(sprite.mvPosition3D.z, 0.0f);
    EXPECT_EQ(sprite.mpointMap, KXGeoPoint2D(100, 100));
}

}  // namespace
