// Door passages: the choreographies of command 19 (plain doorways, building entrances, ladders,
// walls, stairs), the crossing itself (PassDoor through order 295), and IsVeryVeryBusy.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "orrinvale/levelmap/VLDoor.h"
#include "orrinvale/levelmap/VLSectorLift.h"
#include "orrinvale/levelmap/VLSectorMotionArea.h"
#include "tests/orrinvale/elements/ActorFixture.h"

namespace {

using actortest::ActorTest;
using actortest::Element;
using actortest::Movement;

// A door that lets through whom the test says, and records the questions.
class TestDoor : public VLDoor {
public:
    // The answer is mbAllow whatever is asked. The four arguments are kept so that a test can
    // check afterwards what the actor told the door; a later question overwrites them.
    bool IsActorAutorized(bool fromA, VLElement*, bool firstGate, bool option, bool reinforcements) override {
        mbFromA = fromA;
        mbFirstGate = firstGate;
        mbOption = option;
        mbReinforcements = reinforcements;
        return mbAllow;
    }
    bool mbAllow = true;
    bool mbFromA = false, mbFirstGate = false, mbOption = false, mbReinforcements = false;
};

// One door joins side A, a motion area on layer 0, to side B, a lift on layer 1. Tests change the
// kinds of door and lift, or put another motion area on side B, and compare the orders the actor
// makes of command 19 with a short text.
class PassageTest : public ActorTest {
protected:
    void SetUp() override {
        ActorTest::SetUp();
        mDoor.mpSectorA = &mSideA;
        mDoor.mpSectorB = &mLift;
        mDoor.musLayerA = 0;
        mDoor.musLayerB = 1;
        // The middle lies 20 from either point. The building entrance test relies on such
        // distances, so moving a point changes the values it expects.
        mDoor.mpointA = KXGeoPoint2D(100.0f, 100.0f);
        mDoor.mpointMiddle = KXGeoPoint2D(100.0f, 80.0f);
        mDoor.mpointB = KXGeoPoint2D(100.0f, 60.0f);
    }

    // An actor of the kind, its walk-in distances scripted, standing on the side.
    VLElementActor* Make(const std::string& who, bool onSideB) {
        // "stance" is a soldier with mbStance set. A name that is none of the three tested here,
        // such as "NPC", gives the plain actor of the fixture.
        VLElementActor* actor;
        if (who == "PC") {
            actor = MakeActor<zrtest::TestPC>();
        } else if (who == "stance") {
            auto* soldier = MakeActor<zrtest::TestSoldier>();
            soldier->mbStance = true;
            actor = soldier;
        } else if (who == "soldier") {
            actor = MakeActor<zrtest::TestSoldier>();
        } else {
            actor = MakeActor();
        }
        // The distances differ from one another, so a value in the orders shows which animation it
        // came from. Some are negative while the orders carry the positive amount: -7 for
        // animation 34 appears as =7. 306 has distance 0, so its value must come from somewhere
        // else.
        for (const auto& [animation, distance] : {std::pair<uint32_t, int16_t>{13, 11}, {37, 17}, {230, -23},
                                                  {34, -7}, {19, 5}, {24, 9}, {256, -31}, {306, 0}}) {
            zrtest::ScriptedSprite::Animation row;
            row.muwFrames = 4;
            row.mwDistance = distance;
            zrtest::ScriptedSprite::Of(*actor).SetAnimation(VLanimation(animation), row);
        }
        // The sector the sprite stands in is what tells the actor which side it passes from; no
        // map position is set for it.
        actor->mpSprite->mpSector = onSideB ? static_cast<VLSector*>(mDoor.mpSectorB) : mDoor.mpSectorA;
        return actor;
    }

    // The orders of command 19 through the door, one word each: the animation, the point (M, A, B),
    // b backwards, f facing flag cleared, =value.
    std::string Pass(VLElementActor& actor, uint32_t walk = 6, uint32_t flags = 0) {
        // The element is translated directly and never handed to the manager, so it is deleted
        // here. Its posture is copied by hand, because Instruct, where an element otherwise gets
        // it, is not called.
        auto* passage = new Movement(1, VLcommand(19), &actor, VLanimation(walk), KXGeoPoint2D(0.0f, 0.0f), nullptr,
                                     0.0f, flags);
        passage->mpGate = &mDoor;
        passage->mePosture = actor.mpSprite->mulPosture;
        // Command 0 means the element's own command, here 19.
        actor.Translate(passage, VLcommand(0));
        std::string text = Describe(*passage);
        // The side and the door are read before mpGate is cleared, since clearing it would wipe
        // out the second of the two.
        mbRecordedSide = actor.mpSprite->mbAuxiliaryFlagB;
        mbRecordedDoor = actor.mpSprite->mpGate == &mDoor;
        actor.mpSprite->mpGate = nullptr;
        delete passage;
        return text;
    }

    // "6Mb=28" reads: animation 6 to the middle point, backwards, value 28. The crossing order 295
    // never shows M, although it may carry that point. A value of 0 leaves no trace in the text,
    // so it cannot be told from a value that was not set.
    std::string Describe(const Element& element) const {
        std::ostringstream out;
        for (int32_t i = 0; i < element.mlistOrders.GetSize(); ++i) {
            const VLOrder& order = *element.mlistOrders[i];
            out << (i > 0 ? " " : "") << order.meAnimation;
            if (order.mptTarget == mDoor.mpointMiddle && order.meAnimation != 295) out << "M";
            if (order.mptTarget == mDoor.mpointA) out << "A";
            if (order.mptTarget == mDoor.mpointB) out << "B";
            if (order.mbParam2) out << "b";
            if (!order.mbParam3) out << "f";
            if (order.mfValue != 0.0f) out << "=" << order.mfValue;
        }
        return out.str();
    }

    VLSectorMotionArea mSideA;
    VLSectorLift mLift;
    TestDoor mDoor;
    // These two keep what Pass saw on the sprite, because the door pointer is gone by the time the
    // test looks.
    bool mbRecordedSide = false;
    bool mbRecordedDoor = false;
};

// The value after the first walk is the room needed by the animations that follow. A playable
// character on a ladder of kind 4 needs 11 for 13 and 17 for 37, so 28; a soldier needs 17, one
// with the stance 23 for 230. The plain actor gets 28 too, though it has no order 13. On the wall
// 11 + 9 gives 20.
TEST_F(PassageTest, LadderAndWallChoreographiesForEachKindOfActor) {
    struct Row {
        uint32_t liftKind;
        uint32_t doorKind;
        const char* who;
        bool fromB;
        bool flagged;
        const char* orders;
    };
    // Distances: 13 -> 11, 37 -> 17, 230 -> -23, 34 -> -7, 19 -> 5, 24 -> 9, 256 -> -31.
    const Row rows[] = {
        // Ladder, orientation true (kinds 4 and 6), A to B.
        {VLliftKindLadder, 4, "PC", false, false, "6Mb=28 50b 13b 37Mbf 295 38Bbf"},
        {VLliftKindLadder, 4, "NPC", false, false, "6Mb=28 50b 37Mbf 295 38Bbf"},
        {VLliftKindLadder, 4, "soldier", false, false, "6Mb=17 50b 37Mbf 295 38Bbf"},
        {VLliftKindLadder, 6, "stance", false, false, "6Mb=23 50b 230Mbf 295 38Bbf"},
        // B to A.
        {VLliftKindLadder, 4, "PC", true, false, "35Mf=45 36Mf 18 295 6A 295"},
        {VLliftKindLadder, 4, "PC", true, true, "35Mf=45 36Mf 295 16A 295"},
        {VLliftKindLadder, 4, "stance", true, true, "35Mf=45 229Mf 295 6A 295"},
        // Orientation false (kind 5).
        {VLliftKindLadder, 5, "NPC", false, false, "6M=7 34Mf 295 35Bf 295"},
        {VLliftKindLadder, 5, "stance", false, false, "6M=7 227Mf 295 35Bf 295"},
        {VLliftKindLadder, 5, "PC", true, true, "38Mf 39Mf 295 13 16A 295"},
        {VLliftKindLadder, 5, "stance", true, false, "38Mf 232Mf 295 6A 295"},
        // Wall.
        {VLliftKindWall, 5, "NPC", false, false, "6M=5 19Mf 295 20Bf 295"},
        {VLliftKindWall, 5, "PC", true, false, "21Mf 23Mf 295 6A 295"},
        {VLliftKindWall, 5, "PC", true, true, "21Mf 23Mf 295 13 16A 295"},
        {VLliftKindWall, 6, "NPC", false, false, "6M=31 256Mf 295 21Bbf 295"},
        {VLliftKindWall, 4, "PC", false, false, "6Mb=20 50b 13b 24Mbf 295 21Bbf 295"},
        {VLliftKindWall, 4, "NPC", false, false, "6Mb=20 50b 24Mbf 295 21Bbf 295"},
        {VLliftKindWall, 6, "PC", true, false, "20Mf=60 255Af 295 18 6A 295"},
        {VLliftKindWall, 4, "PC", true, true, "20Mf=60 22Mf 295 16A 295"},
        {VLliftKindWall, 4, "NPC", true, true, "20Mf=60 22Mf 295 6A 295"},
        // Any other lift kind: nothing.
        {VLliftKindDefault, 4, "PC", false, false, ""},
    };
    // Each row sets lift kind, door kind and area flag anew and makes a new actor, so no row
    // depends on the one before. The flag on side A matters on the way from B to A, where the
    // playable character ends with 16 instead of 6 and the others keep 6.
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.who) + " lift " + std::to_string(row.liftKind) + " door " +
                     std::to_string(row.doorKind) + (row.fromB ? " B to A" : " A to B"));
        mLift.mulKind = row.liftKind;
        mDoor.mulDoorKind = row.doorKind;
        mSideA.mbAreaFlag = row.flagged;
        VLElementActor* actor = Make(row.who, row.fromB);
        EXPECT_EQ(Pass(*actor), row.orders);
        // The actor's own side mark stays false for a lift kind without a choreography. The door
        // and side on the sprite are expected even in that row, so they are set whether or not
        // orders follow.
        EXPECT_EQ(actor->mbDoorSide, row.liftKind == VLliftKindDefault ? false : !row.fromB);
        EXPECT_TRUE(mbRecordedDoor);
        EXPECT_EQ(mbRecordedSide, !row.fromB);
        EXPECT_EQ(mDoor.mbFromA, !row.fromB);
        EXPECT_FALSE(mDoor.mbReinforcements) << "only plain doorways pass the movement's flag 0x2";
        EXPECT_TRUE(mDoor.mbFirstGate);
        EXPECT_FALSE(mDoor.mbOption);
    }
}

// On the lift's side of the door the walk is exchanged: 10 becomes 294 and 6 becomes 7. On side A
// it stays as given. From B to A the exchanged animation therefore comes first, on the way to the
// middle.
TEST_F(PassageTest, StairsAtAFastWalkSprintUpAndComeDownTheOtherWay) {
    mLift.mulKind = VLliftKindStairs;
    mDoor.mulDoorKind = 5;
    EXPECT_EQ(Pass(*Make("NPC", false), 10), "10M 295 294B 295");
    EXPECT_EQ(Pass(*Make("NPC", true), 10), "294M 295 10A 295");
    EXPECT_EQ(Pass(*Make("NPC", false), 6), "6M 295 7B 295");
}

TEST_F(PassageTest, PlainDoorwaysAndBuildingEntrances) {
    VLSectorMotionArea sideB;
    // Side B becomes a motion area in place of the lift, so neither ladder nor wall orders can
    // appear here.
    mDoor.mpSectorB = &sideB;
    mDoor.mulDoorKind = VLdoorKindPlain;
    sideB.mbAreaFlag = true;
    // A playable character walking into a flagged area crouches; one already crouched (posture 10)
    // walks out with its movement animation (16 for posture 10).
    VLElementActor* pc = Make("PC", false);
    // Order 13 takes the character down after the crossing, so it walks out with 16. The flag
    // belongs to side B, hence nothing changes before the middle.
    EXPECT_EQ(Pass(*pc), "6M 295 13 16B 295");
    pc->mpSprite->mulPosture = VLposture(10);
    // The movement still asks for animation 6. Both walks come out as 16 because of the posture,
    // and 13 is left out because the character is already down.
    EXPECT_EQ(Pass(*pc), "16M 295 16B 295");
    EXPECT_EQ(Pass(*Make("NPC", false)), "6M 295 6B 295");
    EXPECT_EQ(Pass(*Make("NPC", true), 6, 0x2), "6M 295 6A 295");
    EXPECT_TRUE(mDoor.mbReinforcements) << "a plain doorway passes flag 0x2";
    EXPECT_FALSE(mDoor.mbFromA);
    EXPECT_TRUE(mDoor.mbFirstGate);
    // Building entrances: the playable character's 306 reaches 0.03 of the side it comes from.
    mDoor.mulDoorKind = VLdoorKindBuildingNoCivilians;
    mDoor.mpointA = KXGeoPoint2D(100.0f, 180.0f);  // 100 from the middle; side B is 20 from it
    // From A the middle is 100 away and 0.03 of that is 3. From B it is 20 away, which gives 0.6.
    // The plain actor further down has no order 306 at all.
    EXPECT_EQ(Pass(*Make("PC", false)), "6M 306=3 295 6Bf 38Bb 295");
    EXPECT_EQ(Pass(*Make("PC", true)), "6Mf 306=0.6 295 6A 295");
    mDoor.mulDoorKind = VLdoorKindBuilding;
    EXPECT_EQ(Pass(*Make("NPC", false)), "6M 295 6Bf 295");
    // Kinds above 8 cannot be passed.
    mDoor.mulDoorKind = 9;
    EXPECT_EQ(Pass(*Make("NPC", false)), "");
}

// The refusal must leave nothing behind: no orders in the element and no door on the sprite, which
// might otherwise be taken for a passage under way.
TEST_F(PassageTest, ARefusedDoorEndsTheElementInStateFiveWithoutOrders) {
    mDoor.mulDoorKind = VLdoorKindPlain;
    mDoor.mbAllow = false;
    VLElementActor* actor = Make("NPC", false);
    auto* passage =
        new Movement(1, VLcommand(19), actor, VLanimation(6), KXGeoPoint2D(0.0f, 0.0f), nullptr, 0.0f, 0);
    passage->mpGate = &mDoor;
    Give(passage);
    EXPECT_EQ(passage->meState, Element::StateMerged);
    EXPECT_EQ(passage->mlistOrders.GetSize(), 0);
    EXPECT_EQ(actor->mpSprite->mpGate, nullptr);
}

// The text "6M 295 6B 295" holds two crossings. The first moves the actor to side B and layer 1
// and clears the sprite's door; the second must leave the sector alone, or the actor would not end
// on side B.
TEST_F(PassageTest, TheCrossingMovesTheActorAndTheClosingCrossingOnlyMarks) {
    mDoor.mulDoorKind = VLdoorKindPlain;
    VLSectorMotionArea sideB;
    mDoor.mpSectorB = &sideB;
    VLElementActor* actor = Make("NPC", false);
    auto* passage =
        new Movement(1, VLcommand(19), actor, VLanimation(6), KXGeoPoint2D(0.0f, 0.0f), nullptr, 0.0f, 0);
    passage->mpGate = &mDoor;
    Give(passage);
    ASSERT_EQ(Describe(*passage), "6M 295 6B 295");
    VLSpriteInterface& sprite = *actor->mpSprite;
    // Walk to the middle, cross, walk out, close.
    for (int frame = 0; frame < 40 && sprite.mpSector == &mSideA; ++frame) {
        Tick(*actor);
    }
    EXPECT_EQ(sprite.mpSector, &sideB);
    EXPECT_EQ(sprite.musLayer, 1u);
    EXPECT_EQ(sprite.mpGate, nullptr) << "the crossing forgets the door";
    for (int frame = 0; frame < 40 && passage->meState == Element::StateRunning; ++frame) {
        Tick(*actor);
    }
    EXPECT_EQ(sprite.mpSector, &sideB);
    // The walk out ends exactly on the door's point B, not merely near it.
    EXPECT_EQ(sprite.mpointMap, mDoor.mpointB);
}

// The actor starts in the lift and leaves by side A. PassDoor is called directly, so the
// occupation it has to end is entered by hand: upwards for a door of kind LiftDown, downwards for
// one of kind Lift. A wrong pairing would leave the occupant count or a direction flag standing.
TEST_F(PassageTest, LeavingALadderEndsItsOccupationByTheDoorsKind) {
    mLift.mulKind = VLliftKindLadder;
    for (const auto& [kind, upwards] : {std::pair<uint32_t, bool>{VLdoorKindLiftDown, true}, {VLdoorKindLift, false}}) {
        SCOPED_TRACE(kind);
        mDoor.mulDoorKind = kind;
        VLElementActor* actor = Make("soldier", true);
        if (upwards) {
            mLift.SetOccupiedUpwards(actor, true);
        } else {
            mLift.SetOccupiedDownwards(actor, true);
        }
        ASSERT_EQ(mLift.musOccupants, 1u);
        actor->PassDoor(&mDoor, false);
        EXPECT_EQ(mLift.musOccupants, 0u);
        EXPECT_FALSE(mLift.mbGoingUp);
        EXPECT_FALSE(mLift.mbGoingDown);
        EXPECT_EQ(actor->mpSprite->mpSector, &mSideA);
        EXPECT_EQ(actor->mpSprite->musLayer, 0u);
    }
}

// Postures 4, 5 and 9 are enough without a current element. In posture 3 the command decides: 45
// and 19 make the actor busy, 20 does not.
TEST_F(PassageTest, AVeryVeryBusyActorIsPassingOrHanging) {
    VLElementActor* actor = MakeActor();
    struct Row {
        uint32_t posture;
        uint32_t command;  // 0: no current element
        bool busy;
    };
    for (const Row& row : {Row{9, 0, true}, Row{4, 0, true}, Row{5, 0, true}, Row{1, 0, false}, Row{3, 45, true},
                           Row{3, 19, true}, Row{3, 20, false}}) {
        SCOPED_TRACE(std::to_string(row.posture) + " " + std::to_string(row.command));
        actor->mpSprite->mulPosture = VLposture(row.posture);
        Element element(1, VLcommand(row.command), actor);
        actor->mpCurrentElement = row.command != 0 ? &element : nullptr;
        EXPECT_EQ(actor->IsVeryVeryBusy(), row.busy);
        // The element is a local of the loop body, so the actor must let go of it before the body
        // ends.
        actor->mpCurrentElement = nullptr;
    }
}

}  // namespace
