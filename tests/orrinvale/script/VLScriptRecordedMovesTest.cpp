// The recorders of movements on the demo mission "Thornbury" (a courtyard, a garden behind a gate,
// the inn, the loft up the stairs): the legs of recorded walks as the sequence's builder plans
// them, walks chained from the actor's last recorded end, styles and priorities, the nearest
// door, taking up a body, entering and leaving the map, the seeks.
#include <cmath>

#include "orrinvale/levelmap/VLDoor.h"
#include "orrinvale/levelmap/VLPointScript.h"
#include "tests/orrinvale/script/NativesFixture.h"
#include "tests/orrinvale/script/RecordingFixture.h"

namespace scripttest {
namespace {

using zrtest::Bits;

// RecordMove, RecordMoveNear, RecordMoveIntoBuilding, RecordEnterGame and RecordLeaveGame are all
// expected to refuse a bad style with this same text.
constexpr char kStyle[] = "Script Error: You tried to create a move sequence with an illegal style";
constexpr char kIllegalLocation[] = "Script Error: You tried to create a move sequence with an illegal location type";
constexpr char kIllegalActor[] = "Script Error: You tried to create a move sequence with an illegal actor";
// These two numbers show up in the described lines as "a6" for walking and "a10" for running.
constexpr VLanimation kWalk = VLanimation(6);
constexpr VLanimation kRun = VLanimation(10);

// Sets up four actors and three destinations on the demo mission. The tests call the natives as a
// script would, then compare what was recorded with the legs that Legs() gets from the sequence
// builder for the same ends. The expected routes therefore follow the mission's gates and doors
// without being written out by hand.
class RecordedMovesTest : public DemoNativesTest {
protected:
    void SetUp() override {
        DemoNativesTest::SetUp();
        // Script objects close a recording as they are made: the actors first.
        mpWalker = Actor<zrtest::TestCivilian>("walker", KXGeoPoint2D(300, 200));
        mpCarrier = Actor<zrtest::TestPC>("carrier", KXGeoPoint2D(200, 300));
        // This bit is what sets the carrier apart from mpIdle, the other TestPC: RecordTakeCorpse
        // accepts the carrier as a taker and refuses the idle one.
        mpCarrier->mulActions = 1u << 25;
        mpBody = Actor<zrtest::TestSoldier>("body", KXGeoPoint2D(450, 650));
        mpIdle = Actor<zrtest::TestPC>("idle", KXGeoPoint2D(250, 250));
        mhGarden = Point(KXGeoPoint2D(800, 300), 0);
        mhYard = Point(KXGeoPoint2D(200, 500), 0);
        mhStairsTop = LevelPoint(KXGeoPoint2D(390, 200));
        // Reading the reports also empties them, so whatever the setup reported does not leak into
        // the first expectation of a test.
        Reports();
    }
    void TearDown() override {
        // The sequence and its level are statics that outlive the fixture. A test may end with a
        // recording still open, and without this the next test's Start would be refused. After
        // Thanx the pointer is null and the delete does nothing.
        delete VLScript::mpSequence;
        VLScript::mpSequence = nullptr;
        VLScript::muwSequenceLevel = 0;
        DemoNativesTest::TearDown();
    }

    VLFastFindGrid& Grid() { return Engine().mFastFindGrid; }
    // A miss is a non-fatal failure: the test is marked as failed and goes on with a null sector.
    VLSector* SectorAt(const KXGeoPoint2D& point, uint16_t layer) {
        VLSector* sector = nullptr;
        Grid().GetSector(point, point, layer, sector);
        EXPECT_NE(sector, nullptr) << point.x << "," << point.y;
        return sector;
    }
    // An actor of the mission standing at a point of the ground floor.
    template <typename T>
    T* Actor(const char* name, const KXGeoPoint2D& at) {
        // Position, layer and sector are set by hand and have to agree, because the route is
        // planned from all three and not from the point alone.
        T* actor = Make<T>();
        actor->mpSprite->mpointMap = at;
        actor->mpSprite->musLayer = 0;
        actor->mpSprite->mpSector = SectorAt(at, 0);
        mNames.Name(actor, name);
        return actor;
    }
    // A script point made for the test, and one of the mission's.
    VMHandle Point(const KXGeoPoint2D& at, uint16_t layer) {
        auto* point = new VLPointScript();
        point->x = at.x;
        point->y = at.y;
        point->musLayer = layer;
        point->mpSector = SectorAt(at, layer);
        return VLScript::StoreScriptLocation(point);
    }
    // Goes through the grid's script objects, where the cast skips those that are not points. The
    // coordinates must match exactly. The index in that list is also the number that
    // GetLocationScript takes, so the handle is fetched the way a script would fetch it.
    VMHandle LevelPoint(const KXGeoPoint2D& at) {
        const KXArray<VLObjectScript*>& locations = Grid().GetScriptObjects();
        for (int32_t i = 0; i < locations.GetSize(); ++i) {
            const auto* point = dynamic_cast<const VLPointScript*>(locations[i]);
            if (point != nullptr && point->x == at.x && point->y == at.y) return Native("GetLocationScript", {Bits(i)});
        }
        ADD_FAILURE() << "no script point at " << at.x << "," << at.y;
        return 0;
    }
    // The handle must belong to a point: GetScriptPoint gives null for other kinds of location,
    // such as the zone used in the refusals test.
    static VLposition Where(VMHandle location) {
        const VLPointScript* point = VLScript::GetScriptPoint(location);
        return VLposition{point->x, point->y, point->mpSector, point->musLayer};
    }
    static VLposition Where(const VLElement* element) {
        VLposition position;
        element->mpSprite->GetPosition(position);
        return position;
    }

    // What the sequence's builder makes of a walk, from the level on: the reference the
    // recorders' legs are compared with.
    std::vector<std::string> Legs(VLElementActor* actor, const VLposition& from, const VLposition& to, uint16_t level,
                                  VLanimation animation = kWalk, float distance = 0.0f) {
        // The reference is built in a local sequence, so it neither needs an open recording nor
        // touches VLScript::mpSequence. It can be worked out before Start as well as in the middle
        // of a recording.
        VLSequence sequence;
        sequence.AppendMoveToSequence(level, actor, animation, KXGeoPoint2D(from.mfX, from.mfY), from.mpSector,
                                      from.muwLayer, KXGeoPoint2D(to.mfX, to.mfY), to.mpSector, to.muwLayer, nullptr,
                                      distance, 0, 1.0f);
        return Described(&sequence, mNames);
    }
    // The first list is taken by value, so the caller's own copy stays as it was and can be used
    // again.
    static std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    }
    // Needs an open recording with at least one element; on an empty list the index would be -1.
    static uint16_t LastLevel() {
        const auto& elements = VLScript::mpSequence->mlistElements;
        return elements[elements.GetSize() - 1]->GetLevel();
    }

    // Gives the actors the names under which they appear in described lines, such as "walker" or
    // "body".
    ElementNames mNames;
    zrtest::TestCivilian* mpWalker = nullptr;
    zrtest::TestPC* mpCarrier = nullptr;
    zrtest::TestSoldier* mpBody = nullptr;
    zrtest::TestPC* mpIdle = nullptr;
    // The handles stay valid across Start and Thanx within a test. The garden and the yard are
    // points made on layer 0, while the top of the stairs is one of the mission's own.
    VMHandle mhGarden = 0;
    VMHandle mhYard = 0;
    VMHandle mhStairsTop = 0;
};

// Two walks recorded without a Then overlap by one level. If the first takes four legs, they stand
// at levels 1 to 4, the recording's level is left at 4, and the second walk's first leg is put at
// level 4 too, starting from the garden.
TEST_F(RecordedMovesTest, ASecondWalkStartsWhereTheFirstEndsAndSharesItsLastLegsLevel) {
    const VMHandle walker = Handle(mpWalker);
    const std::vector<std::string> first = Legs(mpWalker, Where(mpWalker), Where(mhGarden), 1);
    // Through the garden's gate: several legs, one level each.
    ASSERT_GE(first.size(), 4u);
    // The legs begin at level 1 and take one level each, so their count is also the level of the
    // last one.
    const auto last = static_cast<uint16_t>(first.size());
    const std::vector<std::string> second = Legs(mpWalker, Where(mhGarden), Where(mhYard), last);

    Native("Start");
    EXPECT_EQ(Native("RecordMove", {walker, mhGarden, 0}), 1u);
    EXPECT_EQ(VLScript::muwSequenceLevel, last);
    EXPECT_EQ(Native("RecordMove", {walker, mhYard, 0}), 1u);
    EXPECT_EQ(Recorded(mNames), Join(first, second));
    EXPECT_EQ(VLScript::muwSequenceLevel, LastLevel());
    EXPECT_TRUE(Reports().empty());
    // The walker itself has not moved.
    EXPECT_EQ(mpWalker->mpSprite->mpointMap, KXGeoPoint2D(300, 200));

    // With a Then between them, the second walk starts a step of its own.
    Native("Thanx");
    // Thanx has forgotten the recorded ends, so the first walk of this recording is expected to
    // start from the walker's sprite again and not from the yard.
    Native("Start");
    Native("RecordMove", {walker, mhGarden, 1});
    // With the first walk's last leg at level 4, Then would give 5, and the second walk's legs
    // would count on from there without sharing a level.
    EXPECT_EQ(Native("Then"), last + 1u);
    Native("RecordMove", {walker, mhYard, 1});
    EXPECT_EQ(Recorded(mNames), Join(Legs(mpWalker, Where(mpWalker), Where(mhGarden), 1, kRun),
                                     Legs(mpWalker, Where(mhGarden), Where(mhYard), last + 1, kRun)));
}

// The walker's recorded end is set before the style is looked at. Style 4 returns 0 and adds no
// element, yet the next walk is planned from the garden, where the refused one would have ended.
// It still starts at level 1, as nothing was recorded before it.
TEST_F(RecordedMovesTest, ARefusedStyleStillMovesTheRecordedEnd) {
    const VMHandle walker = Handle(mpWalker);
    Native("Start");
    EXPECT_EQ(Native("RecordMove", {walker, mhGarden, 4}), 0u);
    EXPECT_EQ(Reports(), std::vector<std::string>{kStyle});
    EXPECT_TRUE(Recorded(mNames).empty());
    EXPECT_EQ(Native("RecordMove", {walker, mhYard, 0}), 1u);
    EXPECT_EQ(Recorded(mNames), Legs(mpWalker, Where(mhGarden), Where(mhYard), 1));
}

// An odd style runs and an even one walks, while styles 2 and 3 also give every leg a priority: 6
// from RecordMove, 7 from RecordMoveNear. Style 2 of RecordMove is thus a walk marked " P6", style
// 3 a run marked " P6". Style 4 is out of range for both.
TEST_F(RecordedMovesTest, StylesChooseTheWalkAndThePriority) {
    const VMHandle walker = Handle(mpWalker);
    struct Case {
        const char* native;
        int32_t style;
        VLanimation animation;
        const char* priority;
    };
    for (const Case& c : {Case{"RecordMove", 0, kWalk, ""}, Case{"RecordMove", 1, kRun, ""},
                          Case{"RecordMove", 2, kWalk, " P6"}, Case{"RecordMove", 3, kRun, " P6"},
                          Case{"RecordMoveNear", 0, kWalk, ""}, Case{"RecordMoveNear", 2, kWalk, " P7"},
                          Case{"RecordMoveNear", 3, kRun, " P7"}}) {
        SCOPED_TRACE(std::string(c.native) + " " + std::to_string(c.style));
        const bool near = std::string(c.native) == "RecordMoveNear";
        // The reference legs carry no priority, so the expected one is written into each line
        // afterwards.
        std::vector<std::string> legs = Legs(mpWalker, Where(mpWalker), Where(mhGarden), 1, c.animation);
        for (std::string& leg : legs) {
            // The priority follows the level in each line.
            const size_t after = leg.find(' ', leg.find(" L") + 1);
            // In "move 20 walker L1 a6 ..." the search starts at the "L" and stops at the space
            // after "L1", which gives "move 20 walker L1 P6 a6 ...". A line that ends with its
            // level has no such space, and there the priority goes at the end.
            leg.insert(after == std::string::npos ? leg.size() : after, c.priority);
        }
        Native("Start");
        if (near) {
            EXPECT_EQ(Native(c.native, {Handle(mpWalker), mhGarden, Bits(c.style), 0}), 1u);
        } else {
            EXPECT_EQ(Native(c.native, {walker, mhGarden, Bits(c.style)}), 1u);
        }
        EXPECT_EQ(Recorded(mNames), legs);
        Native("Thanx");
    }
    Native("Start");
    EXPECT_EQ(Native("RecordMoveNear", {walker, mhGarden, 4, 0}), 0u);
    EXPECT_EQ(Reports(), std::vector<std::string>{kStyle});
}

TEST_F(RecordedMovesTest, MoveNearStopsAtItsDistanceOnTheFinalApproach) {
    Native("Start");
    // The distance is a plain integer word here, 50 and not the bits of a float as the seeks take
    // it.
    EXPECT_EQ(Native("RecordMoveNear", {Handle(mpWalker), mhGarden, 0, 50}), 1u);
    const std::vector<std::string> legs = Recorded(mNames);
    EXPECT_EQ(legs, Legs(mpWalker, Where(mpWalker), Where(mhGarden), 1, kWalk, 50.0f));
    ASSERT_FALSE(legs.empty());
    // Spelled out in full so that the distance does not rest on the builder alone: the last leg
    // aims at the garden point itself and carries d50, and its level equals the number of legs.
    EXPECT_EQ(legs.back(), "move 20 walker L" + std::to_string(legs.size()) + " a6 (800,300) d50 f0");
}

TEST_F(RecordedMovesTest, TheMoveRecordersRefusals) {
    const VMHandle walker = Handle(mpWalker);
    // Location 2 of the mission has a valid handle but is not a point, which separates the
    // "illegal location type" report from the one for a NULL location.
    const VMHandle zone = Native("GetLocationScript", {2});
    ASSERT_NE(zone, 0u);
    ASSERT_EQ(VLScript::GetScriptPoint(zone), nullptr);
    struct Case {
        const char* native;
        std::vector<uint32_t> words;
        // Whether Start is called before the native.
        bool open;
        const char* report;
    };
    // The texts are kept in named strings because the table below holds bare pointers into them,
    // which must stay valid for the whole loop.
    const std::string nearWord = "Script Error: You tried to create a move-near sequence with ";
    const std::string nearNull = nearWord + "a location that was NULL";
    const std::string nearType = nearWord + "an illegal location type";
    const std::string nearActor = nearWord + "an illegal actor";
    // The first and last cases show that the two natives look at things in a different order. With
    // a null actor and no recording, RecordMove complains about the actor, whereas RecordMoveNear
    // complains about the missing recording.
    for (const Case& c : {
             Case{"RecordMove", {0, mhYard, 0}, false, "Script error in RecordMove: invalid actor."},
             Case{"RecordMove", {walker, mhYard, 0}, false,
                  "Script Error: To create a sequence you must initialize the sequence at first"},
             Case{"RecordMove", {walker, 0, 0}, true,
                  "Script Error: You tried to create a move sequence with a location that was NULL"},
             Case{"RecordMove", {walker, zone, 0}, true, kIllegalLocation},
             Case{"RecordMove", {Handle(Engine().marrayMobiles[0]->GetElement()), mhYard, 0}, true, kIllegalActor},
             Case{"RecordMoveNear", {0, mhYard, 0, 5}, true, nearActor.c_str()},
             Case{"RecordMoveNear", {walker, 0, 0, 5}, true, nearNull.c_str()},
             Case{"RecordMoveNear", {walker, zone, 0, 5}, true, nearType.c_str()},
             Case{"RecordMoveNear", {0, mhYard, 0, 5}, false,
                  "Script Error: To create a sequence you must initialize the sequence at first"},
         }) {
        SCOPED_TRACE(c.native);
        if (c.open) Native("Start");
        EXPECT_EQ(Native(c.native, c.words), 0u);
        EXPECT_EQ(Reports(), std::vector<std::string>{c.report});
        EXPECT_TRUE(Recorded(mNames).empty());
        // Unlike a refused style, these refusals come before the actor's end is noted, so a later
        // walk would still start from the sprite.
        EXPECT_EQ(VLScript::mlistMovingActors.GetSize(), 0);
        // Closing an empty recording makes a report of its own, which the next line discards
        // before the following case.
        if (c.open) Native("Thanx");
        Reports();
    }
}

TEST_F(RecordedMovesTest, IntoABuildingThroughTheFirstNearestDoorWithin300) {
    // The doors of the level, and the squared distances as the recorder truncates them.
    std::vector<const VLDoor*> doors;
    const KXArray<VLGate*>& gates = Grid().GetGates();
    for (int32_t i = 0; i < gates.GetSize(); ++i) {
        // The doors are kept in the order of the grid's list, which is what decides between two
        // equally near ones below.
        if (gates[i]->mulKind == VLgateKindDoor) doors.push_back(dynamic_cast<const VLDoor*>(gates[i]));
    }
    ASSERT_GE(doors.size(), 3u);
    // The fraction is cut off before comparing, so two doors count as equally near when their
    // squared distances differ only behind the point: 1250.2 and 1250.9 are both 1250.
    const auto squared = [](const KXGeoPoint2D& p, const VLDoor* door) {
        const float dx = p.x - door->mpointMiddle.x;
        const float dy = p.y - door->mpointMiddle.y;
        return static_cast<uint32_t>(dx * dx + dy * dy);
    };
    const auto nearest = [&](const KXGeoPoint2D& p) {
        uint32_t best = 0xFFFFFFFF;
        for (const VLDoor* door : doors) best = std::min(best, squared(p, door));
        return best;
    };
    const VMHandle walker = Handle(mpWalker);

    // Halfway between two doors, both in reach and no other nearer: the first of the grid's list.
    const VLDoor* a = nullptr;
    const VLDoor* b = nullptr;
    KXGeoPoint2D halfway;
    // The pair has to meet four conditions: the midpoint lies less than 300 from the first door
    // (90000 is 300 squared), both truncated distances agree, no other door is nearer, and the two
    // lead to different inside points. As i is below j, door a comes before b in the grid's list
    // and is the one expected.
    for (size_t i = 0; i < doors.size() && a == nullptr; ++i) {
        for (size_t j = i + 1; j < doors.size() && a == nullptr; ++j) {
            const KXGeoPoint2D p((doors[i]->mpointMiddle.x + doors[j]->mpointMiddle.x) / 2,
                                 (doors[i]->mpointMiddle.y + doors[j]->mpointMiddle.y) / 2);
            const uint32_t d = squared(p, doors[i]);
            if (d < 90000 && d == squared(p, doors[j]) && nearest(p) == d && doors[i]->mpointB != doors[j]->mpointB) {
                a = doors[i];
                b = doors[j];
                halfway = p;
            }
        }
    }
    ASSERT_NE(a, nullptr) << "two doors equally near a point";
    const VMHandle between = Point(halfway, 0);
    // The walk's goal is the door's B side with that side's own sector and layer, not the script
    // point that was passed in.
    const VLposition insideA{a->mpointB.x, a->mpointB.y, a->mpSectorB, a->musLayerB};
    const VLposition insideB{b->mpointB.x, b->mpointB.y, b->mpSectorB, b->musLayerB};
    // If both doors gave the same legs, the comparison after the recording could not tell which
    // one was chosen.
    ASSERT_NE(Legs(mpWalker, Where(mpWalker), insideA, 1), Legs(mpWalker, Where(mpWalker), insideB, 1));
    Native("Start");
    EXPECT_EQ(Native("RecordMoveIntoBuilding", {walker, between, 1}), 1u);
    EXPECT_EQ(Recorded(mNames), Legs(mpWalker, Where(mpWalker), insideA, 1, kRun));
    // The door's inside is the walker's recorded end.
    EXPECT_EQ(VLScript::mlistMotionTargets[0], insideA);
    Native("Thanx");

    // 300 away from the nearest door: none in reach.
    KXGeoPoint2D far;
    bool found = false;
    for (size_t i = 0; i < doors.size() && !found; ++i) {
        // Each step is exactly 300 long, the slanted ones too: 180 squared plus 240 squared is
        // 32400 + 57600 = 90000. The reach excludes its own limit, so a door at 90000 is already
        // too far.
        for (const KXGeoPoint2D& step : {KXGeoPoint2D(300, 0), KXGeoPoint2D(-300, 0), KXGeoPoint2D(0, 300),
                                         KXGeoPoint2D(0, -300), KXGeoPoint2D(180, 240), KXGeoPoint2D(-180, 240),
                                         KXGeoPoint2D(240, -180), KXGeoPoint2D(-240, -180)}) {
            far = KXGeoPoint2D(doors[i]->mpointMiddle.x + step.x, doors[i]->mpointMiddle.y + step.y);
            // The nearest door must be at exactly 90000, or another door might be in reach. Points
            // with a negative coordinate are passed over because the expected message casts both
            // to unsigned, which is undefined for negative values.
            found = far.x >= 0 && far.y >= 0 && nearest(far) == 90000;
            if (found) break;
        }
    }
    ASSERT_TRUE(found);
    // Made without Point(), which would look up a sector and fail the test where the ground has
    // none. This point is given no sector, and the native is expected to refuse it for want of a
    // door.
    auto* outOfReach = new VLPointScript();
    outOfReach->x = far.x;
    outOfReach->y = far.y;
    const VMHandle away = VLScript::StoreScriptLocation(outOfReach);
    Native("Start");
    EXPECT_EQ(Native("RecordMoveIntoBuilding", {walker, away, 0}), 0u);
    char message[160];
    std::snprintf(message, sizeof message,
                  "Script Error: Trying to walk into a building, but no door found in a radius of 300 points around "
                  "(%u, %u)",
                  static_cast<unsigned>(far.x), static_cast<unsigned>(far.y));
    EXPECT_EQ(Reports(), std::vector<std::string>{message});
    EXPECT_TRUE(Recorded(mNames).empty());

    // The location first, then what RecordMove checks.
    EXPECT_EQ(Native("RecordMoveIntoBuilding", {walker, 0, 0}), 0u);
    // The invalid actor is reported under RecordMove's name, and style 5 with the same text as in
    // RecordMove.
    EXPECT_EQ(Native("RecordMoveIntoBuilding", {0, between, 0}), 0u);
    EXPECT_EQ(Native("RecordMoveIntoBuilding", {walker, between, 5}), 0u);
    EXPECT_EQ(Reports(), (std::vector<std::string>{"Script Error: Trying to walk into a building using a wrong "
                                                   "location type.",
                                                   "Script error in RecordMove: invalid actor.", kStyle}));
}

// The carrier walks up to the reach of its pick-up animation and takes the body one level later.
// The recording's own level stays at the last leg, so a script needs a Then before anything that
// must wait for the taking.
TEST_F(RecordedMovesTest, TakingUpABodyIsAStepOfItsOwn) {
    auto* sprite = static_cast<zrtest::ScriptedSprite*>(mpCarrier->mpSprite);
    // The pick-up's row in the carrier's facing holds its hands 30 across and 40 down from its feet.
    sprite->mvecConversion.assign(283, 0xFFFF);
    // Animation 185 is mapped to row 40, and facing 3 leads to row 43, whose point is filled in
    // below. The other entries keep 0xFFFF.
    sprite->mvecConversion[185] = 40;
    sprite->musDirection = 3;
    sprite->mpointSprite = sprite->mpointMap;
    sprite->mRowPoints[43] = KXGeoPoint2D(30, 40);
    // The offset of 30 and 40 gives the square root of 900 + 1600, which is 50. This is the
    // distance at which the walk to the body has to stop.
    ASSERT_FLOAT_EQ(VLEngine::GetReachExact(mpCarrier, VLanimation(185)), 50.0f);

    const VMHandle carrier = Handle(mpCarrier);
    const VMHandle body = Handle(mpBody);
    Native("Start");
    EXPECT_EQ(Native("RecordTakeCorpse", {carrier, body, 0}), 1u);
    std::vector<std::string> expected = Legs(mpCarrier, Where(mpCarrier), Where(mpBody), 1, kWalk, 50.0f);
    const auto last = static_cast<uint16_t>(expected.size());
    // The taking follows the final leg: after a walk of three legs it stands at level 4.
    expected.push_back("interaction 101 carrier L" + std::to_string(last + 1) + " > body");
    EXPECT_EQ(Recorded(mNames), expected);
    EXPECT_EQ(VLScript::muwSequenceLevel, last);
    // The next command goes neither with the taking nor with the last leg's run: a step of its own.
    Native("RecordTimer", {1});
    // The timer is put at the level the recording still held, that of the walk's final leg,
    // although the taking before it in the list is one level higher.
    EXPECT_EQ(LastLevel(), last);
    // The body's place is the carrier's recorded end; a second taking starts from it.
    EXPECT_EQ(VLScript::mlistMotionTargets[0], Where(mpBody));
    // The recorded end was compared with the body's live position just above, so the body may not
    // be moved any earlier than here.
    mpBody->mpSprite->mpointMap = KXGeoPoint2D(500, 650);
    Native("Then");
    const uint16_t level = VLScript::muwSequenceLevel;
    // Style 2 means a run without a priority here, whereas for RecordMove it means a walk with
    // priority 6.
    Native("RecordTakeCorpse", {carrier, body, 2});
    std::vector<std::string> again = Legs(mpCarrier, VLScript::mlistMotionTargets[0], Where(mpBody), level, kRun, 50);
    const std::vector<std::string> recorded = Recorded(mNames);
    ASSERT_GE(recorded.size(), again.size() + 1);
    // Cuts out the second walk: the final entry is the taking, and the legs are the again.size()
    // entries before it. With three legs these are the fourth to the second from the end.
    EXPECT_EQ(std::vector<std::string>(recorded.end() - static_cast<long>(again.size()) - 1, recorded.end() - 1), again);
    EXPECT_TRUE(Reports().empty());

    Native("Thanx");
    struct Case {
        std::vector<uint32_t> words;
        bool open;
        const char* report;
    };
    // One text covers a civilian, a null handle and a player character without the needed action;
    // the other covers a null corpse and an element that cannot be one.
    const char* const taker = "Script Error: In RecordTakeCorpse, the taker is not a valid actor";
    const char* const corpse = "Script Error: In RecordTakeCorpse, the corpse is not valid";
    for (const Case& c :
         {Case{{carrier, body, 0}, false,
               "Script Error: to declare a play anim sequence you must initialize the sequence at first"},
          Case{{Handle(mpWalker), body, 0}, true, taker}, Case{{0, body, 0}, true, taker},
          Case{{Handle(mpIdle), body, 0}, true, taker},
          Case{{carrier, 0, 0}, true, corpse},
          Case{{carrier, Handle(Engine().marrayMobiles[0]->GetElement()), 0}, true, corpse}}) {
        SCOPED_TRACE(c.report);
        if (c.open) Native("Start");
        EXPECT_EQ(Native("RecordTakeCorpse", c.words), 0u);
        EXPECT_EQ(Reports(), std::vector<std::string>{c.report});
        // Thanx may be called just for the cases that opened a recording, since without one it
        // would make a report itself.
        if (c.open) {
            EXPECT_TRUE(Recorded(mNames).empty());
            Native("Thanx");
            Reports();
        }
    }
}

// Entering does two separate things. It places the actor beyond the map's edge and notes its end
// even when no recording is open, and with one open it also records a single move to the point.
// The placing is skipped when the actor already has a recorded end.
TEST_F(RecordedMovesTest, EnteringPlacesTheActorBeyondTheEdgeRecordingOrNot) {
    const VMHandle walker = Handle(mpWalker);
    const VLPointScript& top = *VLScript::GetScriptPoint(mhStairsTop);
    // The loft's floor lies 60 above the ground.
    const float height = Grid().PositionToPoint3D(Where(mhStairsTop)).z;
    ASSERT_EQ(height, 60.0f);
    // The border point is both read and written by the grid, so every call starts from a fresh
    // copy of the script point.
    const auto outside = [&](int16_t direction) {
        KXGeoPoint2D border = top;
        KXGeoPoint2D beyond;
        Grid().ComputeBorderPoint(border, beyond, top, direction);
        return beyond;
    };
    // The walker starts inactive and off the map, so the expectations below show that the entry
    // itself brings it back.
    mpWalker->mbOffMap = true;
    mpWalker->mbActive = false;
    EXPECT_EQ(Native("RecordEnterGame", {walker, mhStairsTop, 4, 0}), 0u);
    EXPECT_EQ(Reports(), std::vector<std::string>{"Script error in RecordEnterGame: trying to record in a sequence "
                                                  "without having started one."});
    const VLPositionInterface& sprite = *mpWalker->mpSprite;
    EXPECT_EQ(sprite.mvPosition3D.x, outside(4).x);
    // The map's y is the 3D y less the height. A point at map y 100 on this floor has a 3D y of
    // 160 and a z of 60.
    EXPECT_EQ(sprite.mvPosition3D.y, outside(4).y + 60.0f);
    EXPECT_EQ(sprite.mvPosition3D.z, 60.0f);
    EXPECT_EQ(sprite.mulPositionValidity, VLPositionInterface::ValidAll);
    EXPECT_EQ(sprite.mpointMap, outside(4));
    EXPECT_EQ(sprite.musLayer, top.musLayer);
    EXPECT_EQ(sprite.mpSector, top.mpSector);
    EXPECT_TRUE(mpWalker->mbActive);
    EXPECT_FALSE(mpWalker->mbOffMap);
    ASSERT_EQ(VLScript::mlistMovingActors.GetSize(), 1);
    EXPECT_EQ(VLScript::mlistMotionTargets[0], Where(mhStairsTop));

    // Direction -1 is the actor's facing; 65540 is 4.
    VLScript::mlistMovingActors.Destroy();
    VLScript::mlistMotionTargets.Destroy();
    mpWalker->mpSprite->musDirection = 9;
    Native("Start");
    // The return value is 0 here although a move is recorded, so a script cannot tell success from
    // refusal by it.
    EXPECT_EQ(Native("RecordEnterGame", {walker, mhYard, Bits(-1), 1}), 0u);
    KXGeoPoint2D border = *VLScript::GetScriptPoint(mhYard);
    KXGeoPoint2D beyond;
    Grid().ComputeBorderPoint(border, beyond, border, 9);
    EXPECT_EQ(mpWalker->mpSprite->mpointMap, beyond);
    // One direct move with flag 2, not a planned route in legs: the actor comes from outside the
    // map.
    EXPECT_EQ(Recorded(mNames), std::vector<std::string>{"move 20 walker L1 a10 (200,500) d0 f2"});
    // A second entry in the same recording only moves the recorded end.
    EXPECT_EQ(Native("RecordEnterGame", {walker, mhGarden, 65540, 0}), 0u);
    EXPECT_EQ(mpWalker->mpSprite->mpointMap, beyond);
    EXPECT_EQ(VLScript::mlistMotionTargets[0], Where(mhGarden));
    EXPECT_EQ(Recorded(mNames), (std::vector<std::string>{"move 20 walker L1 a10 (200,500) d0 f2",
                                                          "move 20 walker L1 a6 (800,300) d0 f2"}));
    Native("Thanx");
    VLScript::mlistMovingActors.Destroy();
    VLScript::mlistMotionTargets.Destroy();
    // With the lists empty again the walker is placed anew. 65540 is 65536 + 4, so the lower 16
    // bits that count as the direction hold 4.
    Native("RecordEnterGame", {walker, mhStairsTop, 65540, 0});
    EXPECT_EQ(mpWalker->mpSprite->mpointMap, outside(4));
    Reports();

    // Its checks, before anything moves.
    for (const auto& [words, report] :
         std::vector<std::pair<std::vector<uint32_t>, const char*>>{{{walker, 0, 0, 0}, kIllegalLocation},
                                                                    {{0, mhYard, 0, 0}, kIllegalActor},
                                                                    {{walker, mhYard, 0, 2}, kStyle}}) {
        EXPECT_EQ(Native("RecordEnterGame", words), 0u);
        EXPECT_EQ(Reports(), std::vector<std::string>{report});
    }
    // The single entry is the one from the last successful call; the three refusals added none.
    EXPECT_EQ(VLScript::mlistMovingActors.GetSize(), 1);
}

// The direction given is the one opposite to the way out: 4 sends the walker off towards 12, the
// two being 8 apart. The planned walk to the point comes first, then one direct move beyond the
// edge at the next level.
TEST_F(RecordedMovesTest, LeavingWalksToThePointThenOffTheMapTheOtherWay) {
    const VMHandle walker = Handle(mpWalker);
    const KXGeoPoint2D yard = *VLScript::GetScriptPoint(mhYard);
    KXGeoPoint2D border = yard;
    KXGeoPoint2D towards12, towards4;
    Grid().ComputeBorderPoint(border, towards12, yard, 12);
    Grid().ComputeBorderPoint(border, towards4, yard, 4);
    // Without this the test could not tell the right way out from the reverse one.
    ASSERT_NE(towards12, towards4);

    Native("Start");
    EXPECT_EQ(Native("RecordLeaveGame", {walker, mhYard, 4, 1}), 1u);
    std::vector<std::string> expected = Legs(mpWalker, Where(mpWalker), Where(mhYard), 1, kRun);
    const auto next = static_cast<uint16_t>(expected.size() + 1);
    expected.push_back("move 20 walker L" + std::to_string(next) + " a10 " + PointText(towards12) + " d0 f2");
    EXPECT_EQ(Recorded(mNames), expected);
    // The recording's level moves on to the step off the map, unlike after a taking, where it
    // stays at the walk's last leg.
    EXPECT_EQ(VLScript::muwSequenceLevel, next);
    // The recorded end is the script point and not the place beyond the edge.
    EXPECT_EQ(VLScript::mlistMotionTargets[0], Where(mhYard));
    // Recorded again: from the recorded end, which stays.
    Native("Then");
    // The second leaving aims at the garden, yet the recorded end remains the yard.
    EXPECT_EQ(Native("RecordLeaveGame", {walker, mhGarden, 65540, 0}), 1u);
    EXPECT_EQ(VLScript::mlistMotionTargets[0], Where(mhYard));
    Native("Thanx");
    EXPECT_TRUE(Reports().empty());

    // Without a recording nothing is recorded or moved.
    EXPECT_EQ(Native("RecordLeaveGame", {walker, mhYard, 4, 0}), 0u);
    EXPECT_EQ(Reports(), std::vector<std::string>{"Script error in RecordLeaveGame: trying to record in a sequence "
                                                  "without having started one."});
    EXPECT_EQ(VLScript::mlistMovingActors.GetSize(), 0);
    Native("Start");
    for (const auto& [words, report] :
         std::vector<std::pair<std::vector<uint32_t>, const char*>>{{{walker, 0, 4, 0}, kIllegalLocation},
                                                                    {{0, mhYard, 4, 0}, kIllegalActor},
                                                                    {{walker, mhYard, 4, 3}, kStyle}}) {
        // Style 3 is valid for RecordMove but refused here. The refusals share one open recording,
        // which has to stay empty.
        EXPECT_EQ(Native("RecordLeaveGame", words), 0u);
        EXPECT_EQ(Reports(), std::vector<std::string>{report});
    }
    EXPECT_TRUE(Recorded(mNames).empty());
}

// A seek is recorded as one move towards another actor, without planned legs, and its distance is
// passed as the bits of a float. The message variants hang a second sequence on that move, to be
// sent on arrival.
TEST_F(RecordedMovesTest, Seeks) {
    const VMHandle walker = Handle(mpWalker);
    const VMHandle body = Handle(mpBody);
    const VMHandle carrier = Handle(mpCarrier);
    Native("Start");
    // The style words run opposite ways: for RecordSeekActor 1 walks and 0 runs, while for the two
    // message variants 0 walks and 1 or 3 runs.
    EXPECT_EQ(Native("RecordSeekActor", {walker, body, 1, Bits(25.0f)}), 1u);
    EXPECT_EQ(Native("RecordSeekActor", {walker, body, 0, Bits(25.0f)}), 1u);
    EXPECT_EQ(Native("RecordSeekActorMessage", {walker, body, 1, Bits(10.0f), carrier, 7}), 1u);
    EXPECT_EQ(Native("RecordSeekActorMessage", {walker, body, 0, Bits(10.0f), 0, 8}), 1u);
    EXPECT_EQ(Native("RecordSeekActorMessageWithArguments", {walker, body, 3, Bits(5.0f), 0, 1000, 2, 3}), 1u);
    // Returns 0 and leaves no element in the recording, which is why five moves are listed below
    // for six calls.
    EXPECT_EQ(Native("RecordStopSeek", {walker}), 0u);
    EXPECT_EQ(Recorded(mNames), (std::vector<std::string>{
                                    "move 21 walker L1 a6 body d25 f0", "move 21 walker L1 a10 body d25 f0",
                                    "move 21 walker L1 a10 body d10 f0", "move 21 walker L1 a6 body d10 f0",
                                    "move 21 walker L1 a10 body d5 f0"}));
    // The message on arrival: a sequence of its own for the receiver (none: the mission script).
    const auto& elements = VLScript::mpSequence->mlistElements;
    EXPECT_EQ(VLSequenceElementMovement::From(elements[0])->mpPostSeekSequence, nullptr);
    // Field 3 holds the message's number and fields 4 and 5 its arguments, which stay 0 in the
    // variant without arguments. A dash stands for no receiver.
    const std::vector<std::vector<std::string>> arrivals = {{"generic 15 carrier L1 {3:7 4:0 5:0}"},
                                                            {"generic 15 - L1 {3:8 4:0 5:0}"},
                                                            {"generic 15 - L1 {3:1000 4:2 5:3}"}};
    // Elements 0 and 1 are the plain seeks, so element 2 goes with the first arrival and element 4
    // with the last.
    for (int32_t i = 2; i < 5; ++i) {
        EXPECT_EQ(Described(VLSequenceElementMovement::From(elements[i])->mpPostSeekSequence, mNames),
                  arrivals[static_cast<size_t>(i - 2)]);
    }
    EXPECT_TRUE(Reports().empty());

    // Refusals record nothing.
    EXPECT_EQ(Native("RecordSeekActorMessageWithArguments", {walker, body, 3, Bits(5.0f), 0, 999, 2, 3}), 0u);
    EXPECT_EQ(Native("RecordSeekActorMessage", {walker, body, 0, 0, Handle(Engine().marrayMobiles[0]->GetElement()),
                                                8}),
              0u);
    // A receiver of 0 is accepted as none, but -5 is a handle that leads to no actor and is
    // refused.
    EXPECT_EQ(Native("RecordSeekActorMessageWithArguments", {walker, body, 0, 0, Bits(-5), 1000, 0, 0}), 0u);
    EXPECT_EQ(Reports(), (std::vector<std::string>{
                             "Script Error: ID for custom event is 999, must be >= 1000.",
                             "Script Error: Wrong parameters for RecordSeekActorMessage method",
                             "Script Error: Wrong parameters for RecordSeekActorMessageWithArguments method"}));
    EXPECT_EQ(Recorded(mNames).size(), 5u);
    Native("Thanx");
    EXPECT_EQ(Native("RecordSeekActor", {walker, body, 1, 0}), 0u);
    EXPECT_EQ(Native("RecordSeekActorMessage", {walker, body, 1, 0, 0, 8}), 0u);
    EXPECT_EQ(Reports(), (std::vector<std::string>{
                             "Script error in RecordSeekActor: trying to record in a sequence without having started "
                             "one.",
                             "Script error in RecordSeekActorMessage: trying to record in a sequence without having "
                             "started one."}));
}

}  // namespace
}  // namespace scripttest
