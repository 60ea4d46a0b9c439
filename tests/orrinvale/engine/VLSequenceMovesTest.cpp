// Building movement into sequences over small levels whose gate graph gives the ways wanted: the
// elements of each step, their levels and flags, buildings, locked doors, jumps, lifts, door
// sectors, lines, and the moves without a way.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "orrinvale/engine/VLSequence.h"
#include "orrinvale/engine/VLSequenceElement.h"
#include "orrinvale/engine/VLSequenceElementGeneric.h"
#include "orrinvale/engine/VLSequenceElementMovement.h"
#include "orrinvale/levelmap/VLDoor.h"
#include "orrinvale/levelmap/VLGateJump.h"
#include "orrinvale/levelmap/VLLineJump.h"
#include "orrinvale/levelmap/VLSectorBuilding.h"
#include "orrinvale/levelmap/VLSectorDoor.h"
#include "orrinvale/levelmap/VLSectorLift.h"
#include "tests/orrinvale/levelmap/LevelMapFixture.h"
#include "zozorev/core/KXRandom.h"

namespace {

using levelmaptest::Human;
using levelmaptest::PC;
using Steps = std::vector<std::string>;

// Each helper passes this animation on, and Describe checks it on the walks and the gate passes,
// so the expected texts leave it out.
constexpr VLanimation kRun = VLanimation(10);

class VLSequenceMovesTest : public levelmaptest::LevelMapActorTest {
protected:
    void SetUp() override {
        LevelMapActorTest::SetUp();
        VLSequenceElement::ResetCounter();
        VLSequence::ResetCounter();
        MakeGrid(64, 8, 1);
        mpPC = std::make_unique<PC>();
        mpSoldier = std::make_unique<Human>(20);
        mpTarget = std::make_unique<Human>(4);
        KXRandom::Seed(33);
    }
    void TearDown() override {
        // The sequence goes first because its elements hold plain pointers to the actors and the
        // target. The jump lines are cleared only after the base class's TearDown, since the jump
        // gates in the grid were built from raw pointers to them.
        mpSequence.reset();
        mpPC.reset();
        mpSoldier.reset();
        mpTarget.reset();
        LevelMapActorTest::TearDown();
        mvecLines.clear();
    }

    // Square areas of layer 0, 100 wide, side by side from x = 0 (area i at x = 110 i); buildings
    // and lifts are areas of their kind.
    template <typename Area = VLSectorMotionArea>
    Area* MakeArea(const std::string& name, VLsectorType type = VLsectorTypeWalkable | VLsectorTypeMotion) {
        // The 10 units between neighbouring areas keep them from touching, so only a gate can join
        // them. The third area, for example, spans x 220 to 320 and has its centre at 270, the
        // number to expect in a walk into it. Restart() does not set the count back.
        const float x = 110.0f * static_cast<float>(muwAreas++);
        Area* area = AddArea<Area>(0, {{x, 0}, {x + 100, 0}, {x + 100, 100}, {x, 100}}, type);
        mmapNames[area] = name;
        return area;
    }
    VLSectorMotionArea* Building(const std::string& name) {
        return MakeArea<VLSectorBuilding>(name, VLsectorTypeBuilding | VLsectorTypeWalkable | VLsectorTypeMotion);
    }
    // A plain door from the right edge of area a (side A) to the left edge of b (side B) at
    // height y.
    VLDoor* Door(const std::string& name, VLSectorMotionArea* a, VLSectorMotionArea* b, float y = 50.0f) {
        // The ends lie 5 inside their areas. Between the first two areas that gives (95,50) and
        // (115,50), the points seen in most expected steps. The areas need not be neighbours or in
        // order: b may lie to the left of a, and the door then runs backwards across whatever is
        // between.
        auto* door = new VLDoor();
        door->mpSectorA = a;
        door->mpSectorB = b;
        door->mpointA = KXGeoPoint2D(a->mbox.GetBottomRight().x - 5, y);
        door->mpointB = KXGeoPoint2D(b->mbox.GetTopLeft().x + 5, y);
        door->mpointMiddle = (door->mpointA + (door->mpointB - door->mpointA) * 0.5f);
        door->mfLength = (door->mpointB - door->mpointA).Norm(1.0f) + 50.0f;
        // The flag tells each area which end of the door is its own: true for side A, false for
        // side B. Swapping them would make the area's end disagree with mpSectorA and mpSectorB.
        a->AddGate(door, true);
        b->AddGate(door, false);
        mpGrid->GetGates().InsertLast(door);
        mmapNames[door] = name;
        return door;
    }
    // The jump gate from area a (its line there, side A) to area b.
    VLGateJump* Jump(const std::string& name, VLSectorMotionArea* a, VLSectorMotionArea* b) {
        // Both lines are upright and run from y = 40 to 60, so their middle is at y = 50, the
        // height at which the moves run. A jump out of the second area is therefore approached at
        // (205,50).
        auto* from = new VLLineJump(KXGeoPoint2D(a->mbox.GetBottomRight().x - 5, 40),
                                    KXGeoPoint2D(a->mbox.GetBottomRight().x - 5, 60));
        auto* to = new VLLineJump(KXGeoPoint2D(b->mbox.GetTopLeft().x + 5, 40), KXGeoPoint2D(b->mbox.GetTopLeft().x + 5, 60));
        // Unlike Door, this helper adds no gate to the areas themselves; owner and layer say where
        // each line lies, and they are filled in before the gate is built from the lines.
        from->mpOwner = a;
        from->musLayer = 0;
        to->mpOwner = b;
        to->musLayer = 0;
        // The vector owns the lines; the gate gets plain pointers, so the lines must stay here as
        // long as the grid may use them.
        mvecLines.emplace_back(from);
        mvecLines.emplace_back(to);
        // The far line is the first argument and the near one the second. A jump from a to b then
        // reads "from J.from to J.to", and the way back reads the other way round.
        auto* gate = new VLGateJump(to, from);
        mpGrid->GetGates().InsertLast(gate);
        mmapNames[gate] = name;
        mmapNames[from] = name + ".from";
        mmapNames[to] = name + ".to";
        return gate;
    }

    // A new sequence, levels from 1 again.
    void Restart() {
        // Areas, gates, names, spoken lines, the actors' settings and the state of the random
        // generator all stay as they are, so a second move in a test runs on the same map with
        // whatever the first part changed.
        mpSequence.reset();
        muwLevel = 1;
    }
    VLSequence& Sequence() {
        if (!mpSequence) mpSequence = std::make_unique<VLSequence>();
        return *mpSequence;
    }

    // The elements appended, one text each: the level, then what the element is.
    Steps Described() const {
        // Needs a sequence to exist, so one of the move helpers must have run since the last
        // reset. A failed move still leaves its sequence to be read.
        Steps steps;
        for (int32_t i = 0; i < mpSequence->mlistElements.GetSize(); ++i) {
            steps.push_back(Describe(*mpSequence->mlistElements[i]));
        }
        return steps;
    }
    // Movement elements are tried first and anything else must be a generic element; the cast to a
    // reference throws std::bad_cast if it is neither. The EXPECT checks compare with mpActor, the
    // actor of the latest call, so a sequence should be described before a different actor is
    // moved.
    std::string Describe(const VLSequenceElement& element) const {
        std::string text = std::to_string(element.GetLevel()) + " ";
        if (const auto* move = dynamic_cast<const VLSequenceElementMovement*>(&element)) {
            EXPECT_EQ(move->GetActor(), mpActor);
            switch (static_cast<uint32_t>(move->GetCommand())) {
            case 2:
                EXPECT_EQ(move->mpTargetElement, mpActor);
                // A check has either a sector or a point to test. The sector is preferred when it
                // is set, which tells the opening check of a way ("in A within 0") from the checks
                // at gate ends ("at (95,50) within 10").
                text += move->mpSector != nullptr ? "in " + Name(move->mpSector) : "at " + Point(move->mptTarget);
                return text + " within " + Number(move->mfDistance);
            case 20:
                EXPECT_EQ(move->meAnimation, kRun);
                text += "walk " + (move->mpLine != nullptr ? "onto " + Name(move->mpLine) : "to " + Point(move->mptTarget));
                // Only mpTarget earns the word; a null target and some other element both read as
                // a plain walk.
                text += move->mpTargetElement == mpTarget.get() ? " reaching" : "";
                return text + " within " + Number(move->mfDistance) + Flags(move->mulFlags);
            case 25:
                return text + "place at " + Point(move->mptTarget) + " in " + Name(move->mpSector) + " facing " +
                       std::to_string(move->mswDirection) + Flags(move->mulFlags);
            case 19:
                EXPECT_EQ(move->meAnimation, kRun);
                return text + "pass " + Name(move->mpGate) + Flags(move->mulFlags);
            case 169:
                EXPECT_EQ(move->mpTargetElement, nullptr);
                return text + "step onto " + Name(move->mpSector) + " by " + Name(move->mpGate);
            default:
                // A command without a case is written as its number, so the comparison fails with
                // the number in view instead of hiding the element.
                return text + "movement " + std::to_string(move->GetCommand());
            }
        }
        const auto& generic = dynamic_cast<const VLSequenceElementGeneric&>(element);
        switch (static_cast<uint32_t>(generic.GetCommand())) {
        case 160:
            return text + "wait " + std::to_string(generic.GetPropertyAsInteger(VLfield(2)));
        case 26:
            return text + "turn to " + Point(generic.GetPropertyAs2DPoint(VLfield(8)));
        case 10:
            return text + "work " + Name(generic.GetPropertyAsDoor(VLfield(36)));
        case 83:
            return text + "jump from " + Name(generic.GetPropertyAsLine(VLfield(23))) + " to " +
                   Name(generic.GetPropertyAsLine(VLfield(24)));
        default:
            return text + "generic " + std::to_string(generic.GetCommand());
        }
    }
    std::string Name(const void* object) const {
        const auto found = mmapNames.find(object);
        // A null pointer reads "none" and an object that was never named reads "?". The lookup is
        // by address, so it relies on a pointer to a base class having the same address as the
        // object that was registered.
        return found != mmapNames.end() ? found->second : object == nullptr ? "none" : "?";
    }
    // The fraction is cut off, so 4.9 reads as 4. Values where the fraction matters, such as the
    // speed of 1.5, are compared separately in the tests.
    static std::string Number(float value) { return std::to_string(static_cast<int32_t>(value)); }
    static std::string Point(const KXGeoPoint2D& point) { return "(" + Number(point.x) + "," + Number(point.y) + ")"; }
    // No flags give no text at all, so a step without a flag suffix in an expected list also
    // asserts that its flags are zero, for walks, places and passes. The buffer holds the longest
    // result: a space, "0x", eight digits and the terminator.
    static std::string Flags(uint32_t flags) {
        if (flags == 0) return "";
        char text[16];
        std::snprintf(text, sizeof text, " 0x%X", flags);
        return text;
    }
    // The random waits that the seeded draws give, in order.
    static std::vector<std::string> RandomWaits(uint32_t count) {
        // Each wait is the sum of the low four bits of two draws, hence 0 to 30; draws ending in 7
        // and 12 would give 19. This must follow the same pattern of draws as the sequence code,
        // or later waits drift out of step.
        KXRandom::Seed(33);
        std::vector<std::string> waits;
        for (uint32_t i = 0; i < count; ++i) {
            const int32_t first = KXRandom::Draw() & 15;
            waits.push_back(std::to_string(first + (KXRandom::Draw() & 15)));
        }
        // Seeding again rewinds the generator, so the move that follows draws the same numbers.
        // Nothing may draw between this call and that move.
        KXRandom::Seed(33);
        return waits;
    }

    // AppendMoveToSequence from a point of `from` to (x, 50) of `to`, reaching the target element
    // within 4, as the actor given, counting levels from 1.
    bool Move(VLElementActor* actor, VLSector* from, VLSector* to, uint32_t flags = 0, float x = -1.0f) {
        // Describe reads the actor from here, so it is set before the call. The level handed over
        // is advanced past the appended elements, which is how a later call continues the
        // numbering. A negative x, the default, means the middle of the target sector.
        mpActor = actor;
        const KXGeoPoint2D target(x >= 0.0f ? x : to->mbox.GetCenter().x, 50.0f);
        return Sequence().AppendMoveToSequence(muwLevel, actor, kRun, KXGeoPoint2D(from->mbox.GetCenter().x, 50.0f),
                                               from, 0, target, to, 0, mpTarget.get(), 4.0f, flags, 1.5f);
    }

    // AppendMoveToDoorToSequence from (50, 50) of `from`, reaching the target element within 4.
    bool ToDoor(VLElementActor* actor, VLSector* from, KXGeoPoint2D& point, VLSector*& sector, uint16_t& layer,
                VLSectorDoor* door, uint32_t flags, VLElement* reach) {
        // The start is fixed at (50,50), which lies in the first area made, so `from` should be
        // that area. Point, sector and layer are passed on as variables because the call writes
        // the place in front of the door back into them.
        mpActor = actor;
        return Sequence().AppendMoveToDoorToSequence(muwLevel, actor, kRun, KXGeoPoint2D(50, 50), from, 0, point, sector,
                                                     layer, reach, door, 4.0f, flags);
    }
    // AppendMoveToLineToSequence from (x, 50) of `from` to the line of `sector`, within 4.
    bool ToLine(VLElementActor* actor, float x, VLSector* from, VLSector* sector, VLLine* line, uint32_t flags,
                VLElement* reach) {
        // Here x is the caller's to choose and has to lie within `from`: 50 for the first area,
        // 150 for the second.
        mpActor = actor;
        return Sequence().AppendMoveToLineToSequence(muwLevel, actor, kRun, KXGeoPoint2D(x, 50), from, 0, sector, 0,
                                                     reach, line, 4.0f, flags);
    }

    std::unique_ptr<PC> mpPC;
    std::unique_ptr<Human> mpSoldier;
    std::unique_ptr<Human> mpTarget;
    // Not owned; it points to the actor of the latest move, for the checks in Describe.
    VLElementActor* mpActor = nullptr;
    std::unique_ptr<VLSequence> mpSequence;
    // The level the next appended element will take.
    uint16_t muwLevel = 1;
    uint32_t muwAreas = 0;
    // Names by object address, used only to make the expected texts readable.
    std::map<const void*, std::string> mmapNames;
    std::vector<std::unique_ptr<VLLineJump>> mvecLines;
};

TEST_F(VLSequenceMovesTest, WithinOneSectorAMoveIsOneWalk) {
    VLSectorMotionArea* a = MakeArea("A");
    mpGrid->Finalize();
    // No gate is crossed, so there is neither an opening sector check nor a position check, and
    // the flags reach the single walk unchanged.
    EXPECT_TRUE(Move(mpPC.get(), a, a, 0x10));
    EXPECT_EQ(Described(), (Steps{"1 walk to (50,50) reaching within 4 0x10"}));
    EXPECT_EQ(muwLevel, 2);
}

TEST_F(VLSequenceMovesTest, OneDoorBetweenTwoAreasIsSixSteps) {
    VLSectorMotionArea* a = MakeArea("A");
    VLSectorMotionArea* b = MakeArea("B");
    Door("D", a, b);
    mpGrid->Finalize();
    // Starting at 7 shows that levels count on from the caller's value: six elements take 7 to 12
    // and 13 is left for the next one. Walks to a gate have distance 0, and only the last walk
    // uses the caller's 4.
    muwLevel = 7;
    EXPECT_TRUE(Move(mpSoldier.get(), a, b));
    EXPECT_EQ(Described(), (Steps{"7 in A within 0", "8 walk to (95,50) reaching within 0", "9 at (95,50) within 10",
                                  "10 pass D", "11 at (115,50) within 10", "12 walk to (160,50) reaching within 4"}));
    EXPECT_EQ(muwLevel, 13);
    for (int32_t i = 0; i < 6; ++i) {
        const auto* move = dynamic_cast<const VLSequenceElementMovement*>(mpSequence->mlistElements[i]);
        ASSERT_NE(move, nullptr);
        EXPECT_FLOAT_EQ(move->mfSpeedFactor, 1.5f) << "every movement element of the move takes its speed";
    }

    // Back the other way: the door is crossed from its second side.
    Restart();
    EXPECT_TRUE(Move(mpSoldier.get(), b, a));
    EXPECT_EQ(Described(), (Steps{"1 in B within 0", "2 walk to (115,50) reaching within 0", "3 at (115,50) within 10",
                                  "4 pass D", "5 at (95,50) within 10", "6 walk to (50,50) reaching within 4"}));
}

TEST_F(VLSequenceMovesTest, AnActorPassingAGateStartsFromTheEndItsSpriteNames) {
    VLSectorMotionArea* a = MakeArea("A");
    VLSectorMotionArea* b = MakeArea("B");
    VLDoor* door = Door("D", a, b);
    mpGrid->Finalize();
    mpPC->mpSprite->mpGate = door;
    // The flag picks the gate's end from which the way is planned, in place of the sector passed
    // in. True stands for the second end, in B, so a move that names A as its start needs no door
    // and becomes one walk.
    mpPC->mpSprite->mbAuxiliaryFlagB = true;
    EXPECT_TRUE(Move(mpPC.get(), a, b));
    EXPECT_EQ(Described(), (Steps{"1 walk to (160,50) reaching within 4"})) << "its second end is in the target sector";

    // Only the sequence is dropped, not the level, so the next walk is numbered 2.
    mpSequence.reset();
    mpPC->mpSprite->mbAuxiliaryFlagB = false;
    EXPECT_TRUE(Move(mpPC.get(), b, a));
    EXPECT_EQ(Described(), (Steps{"2 walk to (50,50) reaching within 4"})) << "its first end";
}

TEST_F(VLSequenceMovesTest, InBuildingsTheActorIsPlacedAfterWaits) {
    VLSectorMotionArea* hall = Building("Hall");
    VLSectorMotionArea* yard = MakeArea("Yard");
    VLSectorMotionArea* barn = Building("Barn");
    VLSectorMotionArea* field = MakeArea("Field");
    Door("D1", hall, yard);
    Door("D2", yard, barn);
    Door("D3", barn, field);
    mpGrid->Finalize();
    // Taken right before the move because it rewinds the generator. Two waits are enough: the way
    // leaves two buildings, Hall and Barn, and each costs one random wait.
    const std::vector<std::string> waits = RandomWaits(2);
    // Inside a building the walk to the next door is replaced by a wait and a placing at that
    // door's near end. Direction 4 points towards larger x, as from (95,50) to (115,50); the yard
    // between the buildings is walked as usual.
    EXPECT_TRUE(Move(mpPC.get(), hall, field));
    EXPECT_EQ(Described(),
              (Steps{"1 in Hall within 0",
                     // the way starts in the building: the random wait only
                     "2 wait " + waits[0], "3 place at (95,50) in Hall facing 4", "4 pass D1", "5 at (115,50) within 10",
                     "6 walk to (205,50) reaching within 0", "7 at (205,50) within 10", "8 pass D2",
                     "9 at (225,50) within 10",
                     // a later building: 50 ticks first
                     "10 wait 50", "11 wait " + waits[1], "12 place at (315,50) in Barn facing 4", "13 pass D3",
                     "14 at (335,50) within 10", "15 walk to (380,50) reaching within 4"}));
}

TEST_F(VLSequenceMovesTest, AWayEndingInABuildingHasNoLastWalkUnlessAskedForTheLastGate) {
    VLSectorMotionArea* yard = MakeArea("Yard");
    VLSectorMotionArea* hall = Building("Hall");
    VLSectorMotionArea* cellar = Building("Cellar");
    Door("D", yard, hall);
    // This door starts at the cellar's right edge, (315,20), and ends at the yard's left edge,
    // (5,20), so its second end lies in the yard although the way below crosses it into the
    // cellar.
    Door("E", cellar, yard, 20.0f);
    mpGrid->Finalize();
    EXPECT_TRUE(Move(mpSoldier.get(), yard, hall, 0x1));
    EXPECT_EQ(Described(), (Steps{"1 in Yard within 0", "2 walk to (95,50) reaching within 0 0x1",
                                  "3 at (95,50) within 10", "4 pass D", "5 at (115,50) within 10"}));
    Restart();
    // Flag 0x4 adds a closing walk to the last gate's second end, (115,50), and not to the middle
    // of the hall; that walk takes the caller's distance of 4.
    EXPECT_TRUE(Move(mpSoldier.get(), yard, hall, 0x4));
    EXPECT_EQ(Described(), (Steps{"1 in Yard within 0", "2 walk to (95,50) reaching within 0 0x4",
                                  "3 at (95,50) within 10", "4 pass D", "5 at (115,50) within 10",
                                  "6 walk to (115,50) reaching within 4 0x4"}));
    // The last gate's second end, whichever way it was crossed: E is crossed from its second end.
    Restart();
    EXPECT_TRUE(Move(mpSoldier.get(), hall, cellar, 0x4));
    const Steps steps = Described();
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps.back(), std::to_string(steps.size()) + " walk to (5,20) reaching within 4 0x4");
    EXPECT_EQ(steps[steps.size() - 2], std::to_string(steps.size() - 1) + " at (315,20) within 10");
}

TEST_F(VLSequenceMovesTest, APlayableCharacterWithTheLockpickStopsAtALockedDoorToWorkIt) {
    VLSectorMotionArea* a = MakeArea("A");
    VLSectorMotionArea* b = MakeArea("B");
    VLSectorMotionArea* c = MakeArea("C");
    VLSectorMotionArea* island = MakeArea("Island");
    VLDoor* locked = Door("D1", a, b);
    Door("D2", b, c);
    locked->mRights.mbLockedPC = true;
    locked->mRights.mbUnlockable = true;
    mpGrid->Finalize();
    mpPC->mulContextualActions = 1u << 28;
    // The move counts as a success although it ends at D1: the turn and the work on the door close
    // the sequence, and nothing is appended for D2 or for the walk in C.
    EXPECT_TRUE(Move(mpPC.get(), a, c));
    EXPECT_EQ(Described(), (Steps{"1 in A within 0", "2 walk to (95,50) reaching within 0", "3 at (95,50) within 10",
                                  "4 turn to (115,50)", "5 work D1"}));
    EXPECT_EQ(muwLevel, 6);
    EXPECT_TRUE(mpPC->mvecSpoken.empty());

    // Without the lockpick there is no way: the character says so; the check stays.
    Restart();
    mpPC->mulContextualActions = 0;
    // The opening sector check is appended before the way is looked for, so it remains in the
    // sequence when the move fails. Callers cannot take false to mean that nothing was added.
    EXPECT_FALSE(Move(mpPC.get(), a, c));
    EXPECT_EQ(Described(), (Steps{"1 in A within 0"}));
    ASSERT_EQ(mpPC->mvecSpoken.size(), 1u);
    EXPECT_EQ(mpPC->mvecSpoken[0].muwLine, 14);
    EXPECT_EQ(mpPC->mvecSpoken[0].muwFirst, 0);
    EXPECT_EQ(mpPC->mvecSpoken[0].muwSecond, 255);
    // A soldier says nothing.
    Restart();
    // The island has no gate, so no setting of the door or the actor could give a way to it.
    EXPECT_FALSE(Move(mpSoldier.get(), a, island));
    EXPECT_EQ(Described(), (Steps{"1 in A within 0"}));
    EXPECT_TRUE(mpSoldier->mvecSpoken.empty());
}

TEST_F(VLSequenceMovesTest, StepsUpToTheFirstJumpAreMarked) {
    VLSectorMotionArea* a = MakeArea("A");
    VLSectorMotionArea* b = MakeArea("B");
    VLSectorMotionArea* c = MakeArea("C");
    VLSectorMotionArea* d = MakeArea("D");
    Door("D1", a, b);
    Jump("J", b, c);
    Door("D2", c, d);
    mpGrid->Finalize();
    mpPC->mulContextualActions = 1u << 22;
    // Walks up to the jump carry 0x800 on top of the caller's 0x2, which makes 0x802; after the
    // jump the mark is gone and 0x2 remains. The checks, the door passes and the jump itself show
    // no mark.
    EXPECT_TRUE(Move(mpPC.get(), a, d, 0x2));
    EXPECT_EQ(Described(),
              (Steps{"1 in A within 0", "2 walk to (95,50) reaching within 0 0x802", "3 at (95,50) within 10",
                     "4 pass D1", "5 at (115,50) within 10", "6 walk to (205,50) reaching within 0 0x802",
                     "7 at (205,50) within 10", "8 jump from J.from to J.to", "9 walk to (315,50) reaching within 0 0x2",
                     "10 at (315,50) within 10", "11 pass D2", "12 at (335,50) within 10",
                     "13 walk to (380,50) reaching within 4 0x2"}));
    // Jumping back: from the line on the far side.
    Restart();
    EXPECT_TRUE(Move(mpPC.get(), c, b));
    EXPECT_EQ(Described(), (Steps{"1 in C within 0", "2 walk to (225,50) reaching within 0 0x800",
                                  "3 at (225,50) within 10", "4 jump from J.to to J.from",
                                  "5 walk to (160,50) reaching within 4 0x800"}))
        << "a way ending at its first jump keeps the mark to the end";
}

TEST_F(VLSequenceMovesTest, ALadderBehindADoorIsSteppedOntoFirst) {
    VLSectorMotionArea* a = MakeArea("A");
    auto* ladder = MakeArea<VLSectorLift>("Ladder", VLsectorTypeLift | VLsectorTypeWalkable | VLsectorTypeMotion);
    ladder->mulKind = VLliftKindLadder;
    VLSectorMotionArea* b = MakeArea("B");
    Door("D1", a, ladder);
    Door("D2", ladder, b);
    mpGrid->Finalize();
    // The extra step comes before the pass through D1, while the soldier is still in A. Leaving
    // the ladder through D2 needs none, so it depends on what lies behind the door.
    EXPECT_TRUE(Move(mpSoldier.get(), a, b));
    EXPECT_EQ(Described(), (Steps{"1 in A within 0", "2 walk to (95,50) reaching within 0", "3 at (95,50) within 10",
                                  "4 step onto Ladder by D1", "5 pass D1", "6 at (115,50) within 10",
                                  "7 walk to (205,50) reaching within 0", "8 at (205,50) within 10", "9 pass D2",
                                  "10 at (225,50) within 10", "11 walk to (270,50) reaching within 4"}));
    // Stairs are walked through.
    Restart();
    // The kind is changed after Finalize(), and the next move already follows it, so it is read
    // when the move is built and not fixed with the grid.
    ladder->mulKind = VLliftKindStairs;
    EXPECT_TRUE(Move(mpSoldier.get(), a, ladder));
    EXPECT_EQ(Described()[3], "4 pass D1");
}

TEST_F(VLSequenceMovesTest, AWayIntoADoorSectorEndsInTheDoor) {
    VLSectorMotionArea* a = MakeArea("A");
    VLSectorMotionArea* b = MakeArea("B");
    VLSectorMotionArea* c = MakeArea("C");
    Door("D1", a, b);
    VLDoor* door = Door("D2", b, c);
    VLSectorDoor passage(door);
    mpGrid->Finalize();
    // The target point at x = 210 appears in no step: the way passes D2, checks its far end at
    // (225,50) and stops there, without a last walk.
    EXPECT_TRUE(Move(mpSoldier.get(), a, &passage, 0x2, 210.0f));
    EXPECT_EQ(Described(),
              (Steps{"1 in A within 0", "2 walk to (95,50) reaching within 0 0x2", "3 at (95,50) within 10",
                     "4 pass D1", "5 at (115,50) within 10", "6 walk to (205,50) reaching within 0 0x2",
                     "7 at (205,50) within 10", "8 pass D2", "9 at (225,50) within 10"}));
}

TEST_F(VLSequenceMovesTest, TheWayToADoorEndsInFrontOfIt) {
    VLSectorMotionArea* a = MakeArea("A");
    VLSectorMotionArea* b = MakeArea("B");
    VLSectorMotionArea* c = MakeArea("C");
    Door("D1", a, b);
    VLDoor* door = Door("D2", b, c);
    VLSectorDoor passage(door);
    mpGrid->Finalize();
    KXGeoPoint2D point(1, 1);
    // Sector, point and layer start with values that differ from the expected results, so the
    // checks below prove that the call wrote them. The result is the door's near end, in B, the
    // side from which the actor arrives.
    VLSector* sector = &passage;
    uint16_t layer = 9;
    EXPECT_TRUE(ToDoor(mpPC.get(), a, point, sector, layer, &passage, 0x6, mpTarget.get()));
    EXPECT_EQ(point, KXGeoPoint2D(205, 50));
    EXPECT_EQ(sector, b);
    EXPECT_EQ(layer, 0);
    EXPECT_EQ(Described(),
              (Steps{"1 in A within 0", "2 walk to (95,50) reaching within 0 0x6", "3 at (95,50) within 10",
                     "4 pass D1", "5 at (115,50) within 10", "6 walk to (205,50) reaching within 4 0x6"}))
        << "no jump marks, speed 1";
    const auto* walk = dynamic_cast<const VLSequenceElementMovement*>(mpSequence->mlistElements[1]);
    ASSERT_NE(walk, nullptr);
    EXPECT_FLOAT_EQ(walk->mfSpeedFactor, 1.0f);

    // Locked for the character, who has the lockpick: it ends turned to the door's far side.
    Restart();
    door->mRights.mbLockedPC = true;
    door->mRights.mbUnlockable = true;
    mpPC->mulContextualActions = 1u << 28;
    // Put back because the previous call left B in it.
    sector = &passage;
    EXPECT_TRUE(ToDoor(mpPC.get(), a, point, sector, layer, &passage, 0, mpTarget.get()));
    const Steps steps = Described();
    // The six steps of the unlocked case come first, then the turn and the work on the door.
    ASSERT_EQ(steps.size(), 8u);
    EXPECT_EQ(steps[6], "7 turn to (225,50)");
    EXPECT_EQ(steps[7], "8 work D2");

    // Already in the sector compared: one walk to the point given.
    Restart();
    sector = a;
    point = KXGeoPoint2D(60, 60);
    // The sector handed in equals the start, so no way is looked for: the walk goes to (60,60),
    // not to the door, and the door still being locked adds no turn or work.
    EXPECT_TRUE(ToDoor(mpPC.get(), a, point, sector, layer, &passage, 0, mpTarget.get()));
    EXPECT_EQ(Described(), (Steps{"1 walk to (60,60) reaching within 4"}));
}

TEST_F(VLSequenceMovesTest, InFrontOfABuildingsDoorTheActorIsPlaced) {
    VLSectorMotionArea* yard = MakeArea("Yard");
    VLSectorMotionArea* hall = Building("Hall");
    VLSectorMotionArea* cellar = MakeArea("Cellar");
    Door("D1", yard, hall);
    VLDoor* door = Door("D2", hall, cellar);
    VLSectorDoor passage(door);
    mpGrid->Finalize();
    KXGeoPoint2D point;
    VLSector* sector = &passage;
    uint16_t layer = 0;
    const std::vector<std::string> waits = RandomWaits(1);
    // The target element is null here, so the walk has no "reaching". Though the hall is entered
    // on the way, only the random wait precedes the placing, without the 50 ticks of a building
    // that is passed through. Direction 12 points towards smaller x, from (225,50) to (205,50).
    EXPECT_TRUE(ToDoor(mpSoldier.get(), yard, point, sector, layer, &passage, 0, nullptr));
    EXPECT_EQ(sector, hall);
    EXPECT_EQ(Described(), (Steps{"1 in Yard within 0", "2 walk to (95,50) within 0", "3 at (95,50) within 10",
                                  "4 pass D1", "5 at (115,50) within 10", "6 wait " + waits[0],
                                  "7 place at (205,50) in Hall facing 12"}))
        << "facing from the door's second end to its first";
}

TEST_F(VLSequenceMovesTest, AWayOntoALineEndsWithAWalkOntoIt) {
    VLSectorMotionArea* a = MakeArea("A");
    VLSectorMotionArea* b = MakeArea("B");
    VLSectorMotionArea* hall = Building("Hall");
    VLSectorMotionArea* island = MakeArea("Island");
    Door("D1", a, b);
    Door("D2", b, hall);
    mpGrid->Finalize();
    // The line lies in B, and its middle, (160,50), is the point the walk onto it should aim for.
    VLLine line(KXGeoPoint2D(150, 20), KXGeoPoint2D(170, 80), VLlineType(0));
    mmapNames[&line] = "L";
    // The caller's 0x81 is split: the walk to the door keeps only 0x1, and 0x80 appears on the
    // last walk alone.
    EXPECT_TRUE(ToLine(mpSoldier.get(), 50, a, b, &line, 0x81, mpTarget.get()));
    EXPECT_EQ(Described(), (Steps{"1 in A within 0", "2 walk to (95,50) reaching within 0 0x1", "3 at (95,50) within 10",
                                  "4 pass D1", "5 at (115,50) within 10", "6 walk onto L reaching within 4 0x81"}))
        << "the line's mark only on the walk onto it";
    const auto* onto = dynamic_cast<const VLSequenceElementMovement*>(mpSequence->mlistElements[5]);
    ASSERT_NE(onto, nullptr);
    EXPECT_EQ(onto->mptTarget, KXGeoPoint2D(160, 50));

    Restart();
    // The flags passed are 0, yet the walk shows 0x80: the mark is added for a walk onto a line
    // whether or not the caller asked for it.
    EXPECT_TRUE(ToLine(mpSoldier.get(), 150, b, b, &line, 0, mpTarget.get()));
    EXPECT_EQ(Described(), (Steps{"1 walk onto L reaching within 4 0x80"}));

    // A line inside a building: the way stops at its door.
    Restart();
    // The sector argument decides, not where the line lies: the same line is in B, but with the
    // hall given as its sector the walk onto it is left out and the move still succeeds.
    EXPECT_TRUE(ToLine(mpSoldier.get(), 150, b, hall, &line, 0, mpTarget.get()));
    EXPECT_EQ(Described(), (Steps{"1 in B within 0", "2 walk to (205,50) reaching within 0", "3 at (205,50) within 10",
                                  "4 pass D2", "5 at (225,50) within 10"}));

    // No way.
    Restart();
    EXPECT_FALSE(ToLine(mpPC.get(), 150, b, island, &line, 0, nullptr));
    EXPECT_EQ(Described(), (Steps{"1 in B within 0"}));
    // The soldier made the earlier moves, so the one spoken line comes from this failure.
    EXPECT_EQ(mpPC->mvecSpoken.size(), 1u);
}

}  // namespace
