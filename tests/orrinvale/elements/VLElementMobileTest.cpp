// Moving scenery built from the writer's record on a path loaded from a "RAIL" chunk: the record
// and the placement, the travel (speed, acceleration, elevation lines), focus, the script
// commands, the waypoint machine on assembled macros (directions, branches, each command, the
// bounds of the bytes) and the save part.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "orrinvale/elements/VLElementFXMasked.h"
#include "orrinvale/elements/VLElementMobile.h"
#include "orrinvale/engine/VLSequenceElement.h"
#include "orrinvale/levelmap/VLElevationLine.h"
#include "orrinvale/levelmap/VLRepulsiveLine.h"
#include "orrinvale/levelmap/VLRepulsivePoint.h"
#include "orrinvale/pathfinding/VLHikingGuide.h"
#include "orrinvale/pathfinding/VLPath.h"
#include "orrinvale/pathfinding/VLSightObstacle.h"
#include "orrinvale/pathfinding/VLWaypoint.h"
#include "orrinvale/sound/VLSoundSource.h"
#include "tests/orrinvale/engine/WorldFixture.h"
#include "tests/support/ElementDoubles.h"
#include "tests/support/FatalReport.h"
#include "tests/support/ReportLog.h"
#include "tools/chunk/ChunkWriter.h"
#include "tools/levelmap/CartMacroAssembler.h"
#include "tools/levelmap/MissionRecordWriter.h"
#include "tools/levelmap/MovingSceneryWriter.h"
#include "zozorev/core/KXFile.h"
#include "zozorev/core/KXRandom.h"
#include "zozorev/core/Toolbox.h"

namespace {

using levelrecords::MovingScenery;

// The cart's sprite animations that the tests play.
constexpr VLanimation kRolling = VLanimation(283);
constexpr VLanimation kTurning = VLanimation(12);

std::string Macro(const std::vector<std::string>& words) {
    const std::vector<uint8_t> bytes = cartmacro::AssembleWords(words);
    return std::string(bytes.begin(), bytes.end());
}

class MobileTest : public worldtest::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        Grid().SizeMap(16, 16);
        Grid().SetLayerCount(1);
        zrtest::ScriptedSprite::sbReadSceneryRecords = true;
    }
    void TearDown() override {
        for (auto& cart : mvecCarts) {
            for (int32_t i = 0; i < cart->marrayParts.GetSize(); ++i) {
                delete cart->marrayParts[i];
            }
        }
        mvecCarts.clear();
        WorldTest::TearDown();
    }
    VLFastFindGrid& Grid() { return Engine().mFastFindGrid; }

    static levelrecords::Waypoint At(int16_t x, int16_t y, const std::string& data = "", bool script = false) {
        levelrecords::Waypoint waypoint;
        waypoint.point = {x, y};
        waypoint.data = data;
        waypoint.script = script;
        return waypoint;
    }
    // One patrol path of these waypoints into the engine's hiking guide.
    void Path(const std::vector<levelrecords::Waypoint>& waypoints) {
        levelrecords::Mission mission;
        mission.paths.push_back(levelrecords::PatrolPath{waypoints});
        {
            KXFile file("rail.bin", KXFile::ModeWrite);
            ChunkWriter out(file);
            ASSERT_TRUE(levelrecords::PutMissionChunk(out, mission, "RAIL"));
            ASSERT_TRUE(out.Finish()) << out.GetError();
        }
        KXFile file("rail.bin", KXFile::ModeRead);
        Engine().mpHikingGuide->LoadAllPathesFromMissionStream(file);
    }

    // A cart of one part, one 20 x 20 obstacle and a 40 x 40 footprint about its origin.
    static MovingScenery Record() {
        MovingScenery cart;
        levelrecords::SceneryAnimation part;
        part.sprite = levelrecords::ScenerySprite{"wagon", "day", 5, -3, 0};
        cart.parts = {part};
        levelrecords::SightObstacle obstacle;
        for (const auto& [x, y] : {std::pair{-10.0f, -10.0f}, {10.0f, -10.0f}, {10.0f, 10.0f}, {-10.0f, 10.0f}}) {
            obstacle.corners.push_back({x, y, 0.0f, 20.0f});
        }
        obstacle.FitBox();
        cart.obstacles = {obstacle};
        cart.footprint.vertices = {{-20, -20}, {20, -20}, {20, 20}, {-20, 20}};
        return cart;
    }

    static void Write(const MovingScenery& record, const char* name = "cart.bin") {
        KXFile file(name, KXFile::ModeWrite);
        ChunkWriter out(file);
        ASSERT_TRUE(levelrecords::PutMovingScenery(out, record));
        ASSERT_TRUE(out.Finish()) << out.GetError();
    }
    VLElementMobile& Build(const MovingScenery& record = Record()) {
        Write(record);
        mvecCarts.push_back(std::make_unique<VLElementMobile>());
        VLElementMobile& cart = *mvecCarts.back();
        KXFile file("cart.bin", KXFile::ModeRead);
        cart.InitializeFromMissionStream(file);
        for (int32_t i = 0; i < cart.marrayParts.GetSize(); ++i) {
            zrtest::ScriptedSprite::Animation row;
            row.muwFrames = 4;
            Sprite(*cart.marrayParts[i]).SetAnimation(kRolling, row);
            Sprite(*cart.marrayParts[i]).SetAnimation(kTurning, row);
            Sprite(*cart.marrayParts[i]).SetAnimation(VLanimation(0), row);
        }
        return cart;
    }
    // Frames until the path's current waypoint is `index` (the cart set off towards it).
    static void TravelUntilHeading(VLElementMobile& cart, uint8_t index) {
        for (int frame = 0; frame < 1000 && cart.mpPath->GetCurrentWaypointIndex() != index; ++frame) {
            cart.Hourglass();
        }
        ASSERT_EQ(cart.mpPath->GetCurrentWaypointIndex(), index);
    }
    // Frames until the cart stands at a waypoint (its macro paused there).
    static void TravelUntilAt(VLElementMobile& cart) {
        for (int frame = 0; frame < 100 && cart.mpReachedWaypoint == nullptr; ++frame) {
            cart.Hourglass();
        }
        ASSERT_NE(cart.mpReachedWaypoint, nullptr);
    }
    static KXGeoPoint2D Map(const VLElement& element) { return element.mpSprite->mpointMap; }

    std::vector<std::unique_ptr<VLElementMobile>> mvecCarts;
};

TEST_F(MobileTest, RecordFromTheWriterPlacesTheCartAtItsStartWaypoint) {
    Path({At(100, 100), At(300, 100)});
    MovingScenery record = Record();
    record.clickable = true;
    record.clickAnchor = {7, 8};
    VLElementMobile& cart = Build(record);
    EXPECT_EQ(cart.mulCode, 2u);
    EXPECT_EQ(cart.muwMasterCode, 0x1003);
    EXPECT_EQ(Map(cart), KXGeoPoint2D(100.0f, 100.0f));
    ASSERT_EQ(cart.marrayParts.GetSize(), 1);
    const VLElementFXMasked& part = *cart.marrayParts[0];
    EXPECT_EQ(part.mpOwner, &cart);
    EXPECT_EQ(Sprite(part).mstrName, "wagon");
    EXPECT_EQ(Map(part), KXGeoPoint2D(105.0f, 97.0f));
    EXPECT_EQ(part.mpSprite->mboxMove, KXGeoBoundingBox2D(-50.0f, -50.0f, 50.0f, 50.0f));
    EXPECT_EQ(cart.marrayPartOffsets.GetSize(), 1);
    // The footprint, its repulsive geometry, the obstacle and the bounds stand at the waypoint.
    EXPECT_EQ(cart.mSector.meType, 0x42u);
    EXPECT_EQ(cart.mSector.mbox, KXGeoBoundingBox2D(80.0f, 80.0f, 120.0f, 120.0f));
    EXPECT_EQ(cart.marrayRepulsiveLines.GetSize(), 4);
    EXPECT_EQ(cart.marrayRepulsivePoints.GetSize() > 0, true);
    for (int32_t i = 0; i < cart.marrayRepulsiveLines.GetSize(); ++i) {
        EXPECT_TRUE(cart.mSector.mbox.IsInside(cart.marrayRepulsiveLines[i]->GetFirstPoint()));
    }
    ASSERT_EQ(cart.marrayObstacles.GetSize(), 1);
    EXPECT_EQ(cart.marrayObstacles[0]->mboxGround, KXGeoBoundingBox2D(90.0f, 90.0f, 110.0f, 110.0f));
    EXPECT_TRUE(cart.mboxBounds.IsInside(KXGeoPoint2D(110.0f, 110.0f)));
    EXPECT_EQ(cart.mptAnchor, KXGeoPoint2D(107.0f, 108.0f));
    // A clickable cart starts stopped, heading for the next waypoint; unoriented, its parts'
    // animation follows its speed.
    EXPECT_TRUE(cart.mbClickable);
    EXPECT_TRUE(cart.mbStopped);
    EXPECT_TRUE(cart.mbModulatedParts);
    EXPECT_EQ(cart.mpPath->GetCurrentWaypointIndex(), 1);
    EXPECT_EQ(cart.mpSprite->mvIncrementMap, KXGeoVector2D(1.0f, 0.0f));
    EXPECT_FLOAT_EQ(part.mfAnimationSpeed, 0.1f);
}

TEST_F(MobileTest, RecordNamingNoPathOrAWaypointPastItsPathIsFatal) {
    Path({At(100, 100), At(300, 100)});
    MovingScenery record = Record();
    record.path = 3;
    Write(record);
    EXPECT_FATAL_REPORT(
        {
            VLElementMobile cart;
            KXFile file("cart.bin", KXFile::ModeRead);
            cart.InitializeFromMissionStream(file);
        },
        "DA F\xC4LLT MIR NICHTS MEHR EIN ! Element mobile (0,0) patrol path 3 does not exist !");
    record.path = 0;
    record.startWaypoint = 2;
    Write(record);
    EXPECT_FATAL_REPORT(
        {
            VLElementMobile cart;
            KXFile file("cart.bin", KXFile::ModeRead);
            cart.InitializeFromMissionStream(file);
        },
        "DA F\xC4LLT MIR NICHTS MEHR EIN ! Element mobile (0,0) start waypoint 2 beyond its path !");
}

// The obstacle under the cart must be a projection area whose screen box holds the start
// waypoint; the texts carry the letter as the byte 0xC4.
TEST_F(MobileTest, ObstacleUnderTheCartIsAProjectionAreaHoldingTheStartWaypoint) {
    Path({At(100, 100), At(300, 100)});
    MovingScenery record = Record();
    record.obstacle = 0;
    Write(record);
    auto build = [](uint32_t type, const KXGeoBoundingBox2D& screen) {
        auto* obstacle = new VLSightObstacle(type);
        obstacle->mboxScreen = screen;
        VLEngine::mpEngine->mFastFindGrid.GetSightObstacles().InsertLast(obstacle);
        VLElementMobile cart;
        KXFile file("cart.bin", KXFile::ModeRead);
        cart.InitializeFromMissionStream(file);
    };
    const KXGeoBoundingBox2D around(50.0f, 50.0f, 150.0f, 150.0f);
    EXPECT_FATAL_REPORT(build(VLsightObstacleTypeSolid, around),
                        "DA F\xC4LLT MIR NICHTS MEHR EIN ! Element mobile (100,100) not lying on projection area !");
    EXPECT_FATAL_REPORT(build(VLsightObstacleTypeFloor, KXGeoBoundingBox2D(200.0f, 50.0f, 300.0f, 150.0f)),
                        "DA F\xC4LLT MIR NICHTS MEHR EIN ! Element mobile (100,100) map position not lying in "
                        "projection area screen box !");
    EXPECT_FATAL_REPORT(
        {
            VLElementMobile cart;
            KXFile file("cart.bin", KXFile::ModeRead);
            cart.InitializeFromMissionStream(file);
        },
        "DA F\xC4LLT MIR NICHTS MEHR EIN ! Element mobile (100,100) standing on sight obstacle 0 the level lacks !");

    VLSightObstacle floor(VLsightObstacleTypeFloor);
    floor.mboxScreen = around;
    Grid().GetSightObstacles().InsertLast(&floor);
    VLElementMobile& cart = Build(record);
    EXPECT_EQ(cart.mpSprite->mpObstacle, &floor);
    EXPECT_EQ(cart.marrayParts[0]->mpSprite->mpObstacle, &floor);
    Grid().GetSightObstacles().Destroy();
}

TEST_F(MobileTest, SpeedAndAcceleration) {
    Path({At(100, 100), At(300, 100)});
    VLElementMobile& cart = Build();
    cart.mfSpeed = 0.0f;
    cart.Hourglass();
    EXPECT_EQ(Map(cart), KXGeoPoint2D(100.0f, 100.0f));
    // An acceleration that overshoots lands exactly on the target and ends.
    cart.mfSpeed = 2.0f;
    cart.mfTargetSpeed = 3.0f;
    cart.mfAcceleration = 5.0f;
    cart.Hourglass();
    EXPECT_EQ(cart.mfSpeed, 3.0f);
    EXPECT_EQ(cart.mfAcceleration, 0.0f);
    EXPECT_EQ(Map(cart), KXGeoPoint2D(103.0f, 100.0f));
    // Everything it carries moved along; an unoriented cart's parts follow its speed.
    EXPECT_EQ(Map(*cart.marrayParts[0]), KXGeoPoint2D(108.0f, 97.0f));
    EXPECT_EQ(cart.mSector.mbox, KXGeoBoundingBox2D(83.0f, 80.0f, 123.0f, 120.0f));
    EXPECT_EQ(cart.marrayObstacles[0]->mboxGround, KXGeoBoundingBox2D(93.0f, 90.0f, 113.0f, 110.0f));
    EXPECT_FLOAT_EQ(cart.marrayParts[0]->mfAnimationSpeed, 1.0f / 3.0f);
    // A decelerating one stops at its target too.
    cart.mfTargetSpeed = 1.0f;
    cart.mfAcceleration = -4.0f;
    cart.Update();
    EXPECT_EQ(cart.mfSpeed, 1.0f);
    EXPECT_EQ(cart.mfAcceleration, 0.0f);
}

// A cart waits while someone stands or lies where its next step goes, its first from a stop as
// any other, and rolls on once he has stepped aside; nobody brushing its side, behind it, beside
// its lane, already under it, on another layer, carried by it or carried by someone holds it. The
// cart, at (100, 100) with its 40 x 40 footprint, heads east; a standing man's move box is 8 x 6
// about his point, a lying man's 24 x 8.
TEST_F(MobileTest, ACartWaitsForWhoeverIsInItsWayAndRollsOnWhenHeIsGone) {
    Path({At(100, 100), At(300, 100)});
    auto* walker = Make<zrtest::TestCivilian>();
    auto place = [walker](float x, float y, uint16_t layer = 0, uint32_t posture = 1) {
        VLSpriteInterface& sprite = *walker->mpSprite;
        sprite.musLayer = layer;
        sprite.mulPosture = VLposture(posture);
        sprite.mpointMap = KXGeoPoint2D(x, y);
        const float half = posture == VLpostures::kLying ? 12.0f : 4.0f;
        const float high = posture == VLpostures::kLying ? 4.0f : 3.0f;
        sprite.mboxMoveMap = KXGeoBoundingBox2D(x - half, y - high, x + half, y + high);
    };
    const struct {
        const char* mpWhat;
        float mfX, mfY;
        uint16_t muwLayer;
        uint32_t mulPosture;
        // At a stop: speed 0, rising by 1 a frame up to 3.
        bool mbFromAStop;
        bool mbHeld;
    } cases[] = {
        {"just ahead of the footprint's front edge", 126.0f, 100.0f, 0, 1, false, true},
        {"against the front edge", 124.0f, 100.0f, 0, 1, false, true},
        {"ahead, near the footprint's side", 126.0f, 118.0f, 0, 1, false, true},
        {"ahead, overlapping the front corner by a unit", 126.0f, 122.0f, 0, 1, false, true},
        {"lying across the lane ahead", 134.0f, 100.0f, 0, VLpostures::kLying, false, true},
        {"against the front edge, the cart setting off from a stop", 124.0f, 100.0f, 0, 1, true, true},
        {"a step ahead, the cart setting off from a stop", 124.5f, 100.0f, 0, 1, true, true},
        {"beyond the first step from a stop", 126.0f, 100.0f, 0, 1, true, false},
        {"brushing the side by the front corner", 116.0f, 123.0f, 0, 1, false, false},
        {"brushing the side halfway along", 100.0f, 77.0f, 0, 1, false, false},
        {"lying along the side", 100.0f, 124.0f, 0, VLpostures::kLying, false, false},
        {"beside the lane", 126.0f, 130.0f, 0, 1, false, false},
        {"far ahead", 200.0f, 100.0f, 0, 1, false, false},
        {"ahead on another layer", 126.0f, 100.0f, 1, 1, false, false},
        {"behind the cart", 75.0f, 100.0f, 0, 1, false, false},
        {"pressed against the rear edge", 79.5f, 100.0f, 0, 1, false, false},
        {"lying under the cart", 100.0f, 100.0f, 0, VLpostures::kLying, false, false},
        {"carried by someone, ahead", 126.0f, 100.0f, 0, VLpostures::kCarried, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mpWhat);
        VLElementMobile& cart = Build();
        cart.mfSpeed = c.mbFromAStop ? 0.0f : 3.0f;
        cart.mfTargetSpeed = 3.0f;
        cart.mfAcceleration = c.mbFromAStop ? 1.0f : 0.0f;
        place(c.mfX, c.mfY, c.muwLayer, c.mulPosture);
        cart.Update();
        // Held, its speed and acceleration stay as they were; else it takes its step.
        const float step = c.mbFromAStop ? 1.0f : 3.0f;
        EXPECT_EQ(Map(cart), KXGeoPoint2D(c.mbHeld ? 100.0f : 100.0f + step, 100.0f));
        EXPECT_EQ(cart.mfSpeed, c.mbHeld && c.mbFromAStop ? 0.0f : step);
        EXPECT_EQ(cart.mfAcceleration, c.mbFromAStop ? 1.0f : 0.0f);
        cart.SetActiveAll(false);
    }
    // Held for as long as he stands there, then on its way when he has gone.
    VLElementMobile& cart = Build();
    cart.mfSpeed = 3.0f;
    place(122.0f, 100.0f);
    for (int frame = 0; frame < 50; ++frame) cart.Hourglass();
    EXPECT_EQ(Map(cart), KXGeoPoint2D(100.0f, 100.0f));
    EXPECT_EQ(cart.mfSpeed, 3.0f);
    place(122.0f, 160.0f);
    cart.Hourglass();
    EXPECT_EQ(Map(cart), KXGeoPoint2D(103.0f, 100.0f));
    // The carried actor rides on it.
    place(126.0f, 100.0f);
    cart.Hook(walker);
    cart.Update();
    EXPECT_EQ(Map(cart), KXGeoPoint2D(106.0f, 100.0f));
}

TEST_F(MobileTest, CrossingOneElevationLineMovesEveryPartOntoTheOtherFloor) {
    Path({At(100, 100), At(300, 100)});
    MovingScenery record = Record();
    record.parts.push_back(record.parts[0]);
    VLElementMobile& cart = Build(record);
    VLSightObstacle floorA(VLsightObstacleTypeFloor), floorB(VLsightObstacleTypeFloor);
    auto* line = new VLElevationLine();
    line->SetFirstPoint(KXGeoPoint2D(150.0f, 0.0f));
    line->SetSecondPoint(KXGeoPoint2D(150.0f, 400.0f));
    line->mpAreaA = &floorA;
    line->mpAreaB = &floorB;
    Grid().AddLine(line, 0, true);
    Grid().Finalize();
    cart.mpSprite->SetObstacle(&floorA);
    cart.SetObstacleAll(&floorA);
    cart.mfSpeed = 60.0f;
    cart.Hourglass();
    EXPECT_EQ(cart.mpSprite->mpObstacle, &floorB);
    for (int32_t i = 0; i < cart.marrayParts.GetSize(); ++i) {
        EXPECT_EQ(cart.marrayParts[i]->mpSprite->mpObstacle, &floorB) << i;
    }
    // A move that starts exactly on the line does not cross it.
    cart.mpSprite->mpointMap = KXGeoPoint2D(150.0f, 100.0f);
    cart.mpSprite->mulPositionValidity = VLPositionInterface::ValidMap;
    cart.mfSpeed = 20.0f;
    cart.Hourglass();
    EXPECT_EQ(Map(cart), KXGeoPoint2D(170.0f, 100.0f));
    EXPECT_EQ(cart.mpSprite->mpObstacle, &floorB);
}

TEST_F(MobileTest, FocusClickAndTheCarriedActor) {
    Path({At(100, 100), At(300, 100)});
    MovingScenery record = Record();
    record.clickable = true;
    VLElementMobile& cart = Build(record);
    Sprite(*cart.marrayParts[0]).mboxBounding = KXGeoBoundingBox2D(90.0f, 90.0f, 120.0f, 110.0f);
    const KXGeoPoint2D on(100.0f, 100.0f);
    EXPECT_TRUE(cart.IsFocusable(on, nullptr, VLfocus(9)));
    EXPECT_FALSE(cart.IsFocusable(KXGeoPoint2D(200.0f, 100.0f), nullptr, VLfocus(9)));
    for (const uint32_t kind : {0u, 1u, 8u, 10u}) {
        EXPECT_FALSE(cart.IsFocusable(on, nullptr, VLfocus(kind))) << kind;
    }
    cart.mbStopped = false;  // travelling
    EXPECT_FALSE(cart.IsFocusable(on, nullptr, VLfocus(9)));
    cart.mbStopped = true;
    cart.mbActive = false;
    EXPECT_FALSE(cart.IsFocusable(on, nullptr, VLfocus(9)));
    cart.mbActive = true;
    cart.mbClickable = false;
    EXPECT_FALSE(cart.IsFocusable(on, nullptr, VLfocus(9)));
    EXPECT_FALSE(cart.MouseClicked(on, 0, nullptr));

    zrtest::TestPC pc;
    EXPECT_EQ(cart.MouseFocus(nullptr), nullptr);
    VLChange* change = cart.MouseFocus(AsPC(&pc));
    ASSERT_NE(change, nullptr);
    EXPECT_EQ(change->muwCursor, 17);
    EXPECT_EQ(change->mulCursorParameter, 0u);
    cart.Hook(&pc);
    EXPECT_EQ(cart.MouseFocus(AsPC(&pc)), nullptr);
    // A travelling cart carries its actor along.
    cart.mbStopped = false;
    const KXGeoPoint2D before = Map(pc);
    cart.Hourglass();
    EXPECT_EQ(Map(pc), KXGeoPoint2D(before.x + 10.0f, before.y));
    cart.Unhook();
    EXPECT_NE(cart.MouseFocus(AsPC(&pc)), nullptr);
}

TEST_F(MobileTest, ScriptCommandsStartStopActivateAndDeactivate) {
    Path({At(100, 100), At(300, 100)});
    VLElementMobile& cart = Build();
    struct Case {
        uint32_t command;
        bool stopped, active;
    };
    for (const Case& c : {Case{157, true, true}, Case{156, false, true}, Case{159, false, false},
                          Case{158, false, true}}) {
        SCOPED_TRACE(c.command);
        VLSequenceElement element(0, VLcommand(c.command), &cart);
        cart.ExecuteImmediately(&element);
        EXPECT_EQ(cart.mbStopped, c.stopped);
        EXPECT_EQ(cart.mbActive, c.active);
        EXPECT_EQ(cart.marrayParts[0]->mbActive, c.active);
        EXPECT_EQ(element.GetState(), VLSequenceElement::StateFinished);
    }
    VLSequenceElement other(0, VLcommand(160), &cart);
    const VLsequenceState before = other.GetState();
    cart.ExecuteImmediately(&other);
    EXPECT_EQ(other.GetState(), before);
    EXPECT_FALSE(cart.mbStopped);
    EXPECT_TRUE(cart.mbActive);
    // A stopped cart neither moves nor runs its waypoints; an inactive one likewise.
    VLSequenceElement stop(0, VLcommand(157), &cart);
    cart.ExecuteImmediately(&stop);
    cart.Hourglass();
    EXPECT_EQ(Map(cart), KXGeoPoint2D(100.0f, 100.0f));
}

TEST_F(MobileTest, ADirectionEntryOfFlagOneRunsOnlyForwards) {
    Path({At(100, 100), At(200, 100, Macro({"direction", "forward", "branch", "100", "speed", "4"})),
          At(300, 100)});
    VLElementMobile& cart = Build();
    TravelUntilHeading(cart, 2);
    EXPECT_EQ(cart.mfSpeed, 4.0f);
    cart.mfSpeed = 10.0f;
    TravelUntilHeading(cart, 1);  // turned back at the end
    TravelUntilHeading(cart, 0);
    EXPECT_EQ(cart.mfSpeed, 10.0f);
}

// r = rand() % 100 + 1 walks the branches 30 and 30: 30 takes the first, 31 the second, 61 none.
TEST_F(MobileTest, BranchRollsTakeTheFirstTheSecondOrNone) {
    Path({At(100, 100, Macro({"direction", "both", "branch", "30", "speed", "1", "branch", "30", "speed", "2"})),
          At(300, 100)});
    struct Case {
        int32_t roll;
        float speed;
    };
    for (const Case& c : {Case{30, 1.0f}, Case{31, 2.0f}, Case{61, 10.0f}}) {
        SCOPED_TRACE(c.roll);
        uint32_t seed = 1;
        for (;; ++seed) {
            KXRandom::Seed(seed);
            if (KXRandom::Draw() % 100 + 1 == c.roll) {
                break;
            }
        }
        KXRandom::Seed(seed);
        EXPECT_EQ(Build().mfSpeed, c.speed);
    }
}

TEST_F(MobileTest, SpeedZeroDeactivatesTheCartAndItsParts) {
    Path({At(100, 100, Macro({"direction", "both", "branch", "100", "speed", "0"})), At(300, 100)});
    VLElementMobile& cart = Build();
    EXPECT_FALSE(cart.mbActive);
    EXPECT_FALSE(cart.marrayParts[0]->mbActive);
    EXPECT_EQ(cart.mfSpeed, 0.0f);
    EXPECT_EQ(cart.marrayParts[0]->mfAnimationSpeed, VLElementFXMasked::kHeld);
    cart.Hourglass();
    EXPECT_EQ(Map(cart), KXGeoPoint2D(100.0f, 100.0f));
}

TEST_F(MobileTest, AccelerationTowardsAWaypoint) {
    struct Case {
        const char* target;
        const char* waypoint;
        float speed, targetSpeed, acceleration;
    };
    // From 2 to 10 over 100 units; a target of 0 aims at 0.1; at the waypoint itself the speed is
    // the target at once.
    for (const Case& c : {Case{"10", "1", 2.0f, 10.0f, 0.48f}, Case{"0", "1", 2.0f, 0.1f, -0.01995f},
                          Case{"5", "0", 5.0f, 5.0f, 0.0f}}) {
        SCOPED_TRACE(c.target);
        Path({At(100, 100,
                 Macro({"direction", "both", "branch", "100", "speed", "2", "accelerate", c.target, "to", c.waypoint})),
              At(200, 100)});
        VLElementMobile& cart = Build();
        EXPECT_FLOAT_EQ(cart.mfSpeed, c.speed);
        EXPECT_FLOAT_EQ(cart.mfTargetSpeed, c.targetSpeed);
        EXPECT_NEAR(cart.mfAcceleration, c.acceleration, 1e-6f);
    }
    Path({At(100, 100, Macro({"direction", "both", "branch", "100", "accelerate", "3", "to", "7"})), At(200, 100)});
    Write(Record());
    EXPECT_FATAL_REPORT(
        {
            VLElementMobile cart;
            KXFile file("cart.bin", KXFile::ModeRead);
            cart.InitializeFromMissionStream(file);
        },
        "VERBOTEN : Mobile element waypoint command referencing non-existing waypoint (7) !");
}

TEST_F(MobileTest, PauseHoldsThePartsForAFrameThenTheAnimationStarts) {
    Path({At(100, 100), At(200, 100, Macro({"direction", "both", "branch", "100", "pause", "3", "animation", "12"})),
          At(300, 100)});
    VLElementMobile& cart = Build();
    TravelUntilAt(cart);
    EXPECT_EQ(cart.mulPauseOperand, 3u);
    EXPECT_EQ(cart.marrayParts[0]->mfAnimationSpeed, VLElementFXMasked::kHeld);
    EXPECT_EQ(cart.marrayParts[0]->mpSprite->GetCurrentAnimation(), kRolling);
    const KXGeoPoint2D held = Map(cart);
    cart.Hourglass();
    EXPECT_EQ(Map(cart), held);
    EXPECT_EQ(cart.marrayParts[0]->mpSprite->GetCurrentAnimation(), kTurning);
    EXPECT_EQ(cart.mulAnimation, kTurning);
    EXPECT_EQ(cart.mpReachedWaypoint, nullptr);  // departed
    EXPECT_EQ(cart.marrayParts[0]->mfAnimationSpeed, VLElementFXMasked::kHeld);
    cart.Hourglass();  // moving again, the parts follow the speed
    EXPECT_FLOAT_EQ(cart.marrayParts[0]->mfAnimationSpeed, 0.1f);
}

TEST_F(MobileTest, AnOrientedCartStartsStoppedFacingAlongItsPath) {
    Path({At(100, 100), At(200, 100), At(200, 300)});
    MovingScenery record = Record();
    record.oriented = true;
    record.orientedAnchor = {3, 4};
    VLElementMobile& cart = Build(record);
    EXPECT_TRUE(cart.mbStopped);
    EXPECT_TRUE(cart.mbClickable);
    EXPECT_FALSE(cart.mbModulatedParts);
    EXPECT_EQ(cart.mptAnchor, KXGeoPoint2D(103.0f, 104.0f));
    const uint16_t facing = KXGeoVector2D(100.0f, 200.0f).GetSector0to15(1.0f);
    EXPECT_EQ(cart.marrayParts[0]->mpSprite->musDirection, facing);
    EXPECT_EQ(cart.marrayParts[0]->mpSprite->musTargetDirection, facing);
    // Started, it turns to its way with the map's y scale and its parts play once more per move.
    cart.mbStopped = false;
    const uint16_t frame = cart.marrayParts[0]->mpSprite->GetCurrentFrame();
    cart.Hourglass();
    EXPECT_EQ(cart.marrayParts[0]->mpSprite->GetCurrentFrame(), frame + 1);
}

bool ScriptsOff() { return false; }

TEST_F(MobileTest, AScriptWaypointNeverRunsBytes) {
    // Scripts off: the waypoint's class stays unbound and its handler is not called.
    Toolbox::SetScriptsSwitch(&ScriptsOff);
    Path({At(100, 100, Macro({"direction", "both", "branch", "100", "speed", "0"}), true), At(300, 100)});
    VLElementMobile& cart = Build();
    EXPECT_TRUE(cart.mbActive);
    EXPECT_EQ(cart.mfSpeed, 10.0f);
    EXPECT_EQ(cart.mpPath->GetCurrentWaypointIndex(), 1);
    Toolbox::SetScriptsSwitch(nullptr);
}

// Bytes that lead past the waypoint's are reported and the cart departs; an empty header or table
// departs quietly; an unknown opcode is reported and pauses a frame.
TEST_F(MobileTest, WaypointBytesAreNeverReadPastTheirEnd) {
    const std::string full = Macro({"direction", "both", "branch", "100", "speed", "4"});
    struct Case {
        std::string bytes;
        bool reported;
    };
    const std::vector<Case> cases = {
        {std::string("\x00\x00", 2), false},                          // no direction
        {std::string("\x01\x00\x00\x05\x00\x00\x00", 7), false},      // no branch
        {std::string("\x01", 1), true},                                // header cut
        {std::string("\x01\x00\x00\x40\x00", 5), true},                // table past the bytes
        {full.substr(0, full.size() - 1), true},                       // macro cut
        {std::string("\x01\x00\x00\x05\x00\x01\x00\x64\x0A\x00\x02\x00\x81\x00", 14), true},  // macro past
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        Path({At(100, 100, c.bytes), At(300, 100)});
        zrtest::ReportLog reports;
        VLElementMobile& cart = Build();
        EXPECT_EQ(reports.Messages().size(), c.reported ? 1u : 0u);
        EXPECT_EQ(cart.mfSpeed, 10.0f);
        EXPECT_EQ(cart.mpReachedWaypoint, nullptr);
        EXPECT_EQ(cart.mpPath->GetCurrentWaypointIndex(), 1);
    }

    // An unknown opcode pauses for the frame; the macro then runs on, and past its bytes it ends.
    std::string unknown = Macro({"direction", "both", "branch", "100", "speed", "4", "flip"});
    unknown[unknown.size() - 6] = '\x90';  // the speed command's opcode
    Path({At(100, 100, unknown), At(300, 100)});
    zrtest::ReportLog reports;
    VLElementMobile& cart = Build();
    ASSERT_EQ(reports.Messages().size(), 1u);
    EXPECT_EQ(reports.Messages()[0], "VERBOTEN : Unknown mobile element waypoint command !");
    EXPECT_NE(cart.mpReachedWaypoint, nullptr);
    for (int frame = 0; frame < 10 && cart.mpReachedWaypoint != nullptr; ++frame) {
        cart.Hourglass();
    }
    EXPECT_EQ(cart.mpReachedWaypoint, nullptr);
    EXPECT_EQ(reports.Messages().back().rfind("VERBOTEN : Mobile element waypoint commands read past", 0), 0u);
    // The deprecated flip is reported and the macro goes on.
    Path({At(100, 100, Macro({"direction", "both", "branch", "100", "flip", "speed", "4"})), At(300, 100)});
    zrtest::ReportLog flips;
    EXPECT_EQ(Build().mfSpeed, 4.0f);
    ASSERT_EQ(flips.Messages().size(), 1u);
    EXPECT_EQ(flips.Messages()[0],
              "WARNUNG : \"Flip extremities\" command of moving elements was declared deprecated !");
}

// A cart that travelled, saved and loaded into a cart just built from its record, has its geometry
// where it was saved and saves again the same bytes.
TEST_F(MobileTest, SaveAndLoadIntoAFreshCart) {
    zrtest::ScriptedSprite::sbSavePositions = true;
    Path({At(100, 100), At(200, 100, Macro({"direction", "both", "branch", "100", "pause", "1", "speed", "5"})),
          At(200, 300)});
    VLElementMobile& saved = Build();
    TravelUntilAt(saved);  // paused inside the macro
    saved.mptTrackA = KXGeoPoint2D(1.0f, 2.0f);
    saved.mawSoundSources[1] = 4;
    const std::vector<uint8_t> bytes = Save(saved, 48);

    const uint32_t firstId = saved.mulCreationId;
    gulCreationCounter = firstId;
    VLElementMobile& loaded = Build();
    ASSERT_EQ(loaded.mulCreationId, firstId);
    EXPECT_EQ(Map(loaded), KXGeoPoint2D(100.0f, 100.0f));
    zrtest::ReportLog reports;
    ASSERT_TRUE(Load(loaded, bytes, 48));
    EXPECT_TRUE(reports.Messages().empty());
    EXPECT_EQ(Map(loaded), Map(saved));
    EXPECT_EQ(loaded.mSector.mbox, saved.mSector.mbox);
    EXPECT_EQ(loaded.mSector.Get(0), saved.mSector.Get(0));
    EXPECT_EQ(loaded.mboxBounds, saved.mboxBounds);
    EXPECT_EQ(loaded.marrayObstacles[0]->mboxGround, saved.marrayObstacles[0]->mboxGround);
    for (int32_t i = 0; i < saved.marrayRepulsiveLines.GetSize(); ++i) {
        EXPECT_EQ(loaded.marrayRepulsiveLines[i]->GetFirstPoint(), saved.marrayRepulsiveLines[i]->GetFirstPoint());
    }
    for (int32_t i = 0; i < saved.marrayRepulsivePoints.GetSize(); ++i) {
        EXPECT_EQ(KXGeoPoint2D(*loaded.marrayRepulsivePoints[i]), KXGeoPoint2D(*saved.marrayRepulsivePoints[i]));
    }
    EXPECT_EQ(Map(*loaded.marrayParts[0]), Map(*saved.marrayParts[0]));
    EXPECT_EQ(loaded.mpReachedWaypoint, saved.mpReachedWaypoint);
    EXPECT_EQ(loaded.mulMacroCursor, saved.mulMacroCursor);
    EXPECT_EQ(loaded.muwMacroBytesLeft, saved.muwMacroBytesLeft);
    EXPECT_EQ(loaded.mawSoundSources[1], 4);
    EXPECT_EQ(Save(loaded, 48), bytes);
    // It resumes its macro where it paused.
    loaded.Hourglass();
    EXPECT_EQ(loaded.mfSpeed, 5.0f);
}

// A saved macro cursor past the waypoint's bytes is reported; the cart departs at its next update.
TEST_F(MobileTest, ASavedCursorPastTheBytesDeparts) {
    Path({At(100, 100), At(200, 100, Macro({"direction", "both", "branch", "100", "pause", "1", "speed", "5"})),
          At(200, 300)});
    VLElementMobile& saved = Build();
    TravelUntilAt(saved);
    saved.mulMacroCursor = 500;
    const std::vector<uint8_t> bytes = Save(saved, 48);
    gulCreationCounter = saved.mulCreationId;
    VLElementMobile& loaded = Build();
    zrtest::ReportLog reports;
    ASSERT_TRUE(Load(loaded, bytes, 48));
    ASSERT_EQ(reports.Messages().size(), 1u);
    loaded.Hourglass();
    EXPECT_EQ(loaded.mpReachedWaypoint, nullptr);
    EXPECT_EQ(loaded.mpPath->GetCurrentWaypointIndex(), 2);
    EXPECT_EQ(loaded.mfSpeed, 10.0f);
}

// The third sound source follows the saved flag: a cart saved sounding activates it on loading, a
// cart saved silent over a sounding one deactivates it; an unchanged flag touches nothing.
TEST_F(MobileTest, LoadingSetsTheThirdSoundSourceAsSaved) {
    Path({At(100, 100), At(200, 100)});
    VLSoundSource source;
    mSound.mvecSources = {nullptr, &source};
    const struct {
        bool mbSaved, mbBefore;
        const char* mpCall;
    } rows[] = {{true, false, "ActivateSoundSource"}, {false, true, "DeactivateSoundSource"}, {true, true, nullptr}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.mbSaved);
        VLElementMobile& saved = Build();
        saved.mawSoundSources[2] = 1;
        saved.mbSoundFlagB = row.mbSaved;
        const std::vector<uint8_t> bytes = Save(saved, 48);
        gulCreationCounter = saved.mulCreationId;
        VLElementMobile& loaded = Build();
        loaded.mbSoundFlagB = row.mbBefore;
        mSound.mCalls.clear();
        ASSERT_TRUE(Load(loaded, bytes, 48));
        EXPECT_EQ(loaded.mbSoundFlagB, row.mbSaved);
        EXPECT_EQ(mSound.Count("ActivateSoundSource") + mSound.Count("DeactivateSoundSource"), row.mpCall ? 1u : 0u);
        if (row.mpCall != nullptr) {
            EXPECT_EQ(mSound.Count(row.mpCall), 1u);
        }
    }
}

}  // namespace
