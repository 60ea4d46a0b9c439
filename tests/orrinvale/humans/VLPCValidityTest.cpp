// Whether a playable character's command is possible: the distances at which it acts, what its
// targets must be, where it may act (a building allows some commands and not others), its
// ammunition and money, the jump from a line that forbids climbing, and the purse's trial throw.
#include <gtest/gtest.h>

#include "orrinvale/engine/VLSequenceElementGeneric.h"
#include "orrinvale/engine/VLSequenceElementInteraction.h"
#include "orrinvale/levelmap/VLDoor.h"
#include "orrinvale/levelmap/VLLineJump.h"
#include "orrinvale/levelmap/VLSectorJump.h"
#include "orrinvale/levelmap/VLSectorMotionArea.h"
#include "tests/orrinvale/elements/ObjectFixture.h"
#include "tests/orrinvale/humans/PCOrdersFixture.h"

namespace {

using pctest::PCOrdersTest;

// Asks CheckSequenceElementValidity about one command at a time, ValidAt building the interaction
// with a target and Valid taking any element. The near flag separates acting on the spot from
// being still on the way: with false the distance no longer counts, but the state of character and
// target still does. The tests therefore use false to show that a refusal comes from the state.
// Conditions are changed one at a time and mostly put back before the next, so the order of lines
// within a test matters.
class PCValidityTest : public PCOrdersTest {
protected:
    void SetUp() override {
        PCOrdersTest::SetUp();
        mBuilding.meType = VLsectorTypeBuilding;
    }
    bool Valid(VLElementActorPC& pc, VLSequenceElement* element, bool near = true) {
        return pc.CheckSequenceElementValidity(element, near);
    }
    bool ValidAt(VLElementActorPC& pc, uint32_t command, VLElement* target, bool near = true) {
        return Valid(pc, Interaction(pc, command, target), near);
    }
    void IntoBuilding(VLElementActorPC& pc) { pc.mpSprite->mpSector = &mBuilding; }

    VLSector mBuilding;
};

TEST_F(PCValidityTest, HealingNeedsAWoundedHumanWithinForty) {
    auto* pc = Character(KXGeoPoint2D(100.0f, 100.0f), 0, {16});
    auto* companion = Character(KXGeoPoint2D(140.0f, 100.0f));
    companion->StoreLifePoints(100);
    EXPECT_FALSE(ValidAt(*pc, 87, companion));
    EXPECT_FALSE(ValidAt(*pc, 87, companion, false)) << "full life is no wound, wherever";
    companion->StoreLifePoints(99);
    // The limit itself is excluded: from 100 to 140 is exactly 40 and refused, while 39.9 passes.
    EXPECT_FALSE(ValidAt(*pc, 87, companion)) << "40 away";
    EXPECT_TRUE(ValidAt(*pc, 87, companion, false)) << "on the way";
    Place(*companion, KXGeoPoint2D(139.9f, 100.0f));
    EXPECT_TRUE(ValidAt(*pc, 87, companion));
    // No life left is not a wound either; healing needs more than 0 and less than 100.
    companion->StoreLifePoints(0);
    EXPECT_FALSE(ValidAt(*pc, 87, companion));
    // A script target needs none of this; without heal ammunition nothing is valid.
    auto* target = Make<objecttest::TestObject>();
    EXPECT_TRUE(ValidAt(*pc, 87, target));
    pc->SetAmmoAmount(VLaction(16), 0);
    EXPECT_FALSE(ValidAt(*pc, 87, target));
}

TEST_F(PCValidityTest, SearchingTakingAndAlmsByDistance) {
    auto* pc = Character(KXGeoPoint2D(100.0f, 100.0f));
    auto* body = MakeHuman<zrtest::TestSoldier>(KXGeoPoint2D(160.0f, 100.0f));
    body->mbUnconscious = true;
    body->mpSprite->mulPosture = VLposture(3);
    // Here the limit is included, unlike healing: exactly 60 is allowed and 60.1 is not.
    EXPECT_TRUE(ValidAt(*pc, 85, body)) << "searching 60 away";
    Place(*body, KXGeoPoint2D(160.1f, 100.0f));
    EXPECT_FALSE(ValidAt(*pc, 85, body)) << "60.1 away";
    EXPECT_TRUE(ValidAt(*pc, 85, body, false));
    body->mbUnconscious = false;
    EXPECT_FALSE(ValidAt(*pc, 85, body, false)) << "awake";

    // Taking a body: within 40 on both axes, carried by nobody else.
    body->mwLifePoints = 0;
    body->mpSprite->mulPosture = VLposture(13);
    // In a straight line this is about 56 away, so the check must take each axis by itself.
    Place(*body, KXGeoPoint2D(139.9f, 139.9f));
    EXPECT_TRUE(ValidAt(*pc, 101, body));
    Place(*body, KXGeoPoint2D(140.0f, 100.0f));
    EXPECT_FALSE(ValidAt(*pc, 101, body));
    EXPECT_TRUE(ValidAt(*pc, 101, body, false));
    body->mpCarrier = Character();
    EXPECT_FALSE(ValidAt(*pc, 101, body, false));
    // The character that already carries the body is not somebody else, so the command stays valid
    // for it.
    body->mpCarrier = pc;
    EXPECT_TRUE(ValidAt(*pc, 101, body, false));

    // Alms: 50 of the gang's money, within 45.
    auto* beggar = MakeHuman(KXGeoPoint2D(145.0f, 100.0f));
    mCampaign.malValues[1] = 50;
    // Both limits are met exactly, 50 of money and a distance of 45, and both are included.
    EXPECT_TRUE(ValidAt(*pc, 113, beggar));
    Place(*beggar, KXGeoPoint2D(145.1f, 100.0f));
    EXPECT_FALSE(ValidAt(*pc, 113, beggar));
    mCampaign.malValues[1] = 49;
    // Money is required on the way as well, not only once the beggar is reached.
    EXPECT_FALSE(ValidAt(*pc, 113, beggar, false));
}

TEST_F(PCValidityTest, ClimbingOntoACompanionNeedsItsStepWithinFortyOnEitherAxis) {
    auto* pc = Character(KXGeoPoint2D(100.0f, 100.0f));
    auto* companion = Character(KXGeoPoint2D(139.9f, 100.0f));
    // Posture 14 and action 10 together make the companion climbable; the end of the test takes
    // away one and then the other.
    companion->mpSprite->mulPosture = VLposture(14);
    companion->mCurrentAction = VLaction(10);
    EXPECT_TRUE(ValidAt(*pc, 95, companion));
    // Each place is exactly 40 off on one axis and 0 on the other, on all four sides, so one axis
    // at the limit is enough to refuse.
    for (const KXGeoPoint2D& at : {KXGeoPoint2D(140.0f, 100.0f), KXGeoPoint2D(100.0f, 140.0f),
                                   KXGeoPoint2D(60.0f, 100.0f), KXGeoPoint2D(100.0f, 60.0f)}) {
        Place(*companion, at);
        EXPECT_FALSE(ValidAt(*pc, 95, companion)) << at.x << "," << at.y;
        EXPECT_TRUE(ValidAt(*pc, 95, companion, false));
    }
    companion->mCurrentAction = VLaction(0);
    EXPECT_FALSE(ValidAt(*pc, 95, companion, false)) << "the step is no longer chosen";
    companion->mCurrentAction = VLaction(10);
    companion->mpSprite->mulPosture = VLposture(1);
    EXPECT_FALSE(ValidAt(*pc, 95, companion, false));
}

TEST_F(PCValidityTest, AJumpUpFromALineThatForbidsClimbingOnlyFromTheShoulders) {
    VLLineJump start;
    VLLineJump landing;
    VLSectorJump zone;
    start.mpZone = &zone;
    zone.marrayLines.InsertLast(&start);
    // Lines and heights are matched by index: entry 0 says that the jump from start rises by 80.
    zone.marrayHeights.InsertLast(80.0f);
    auto* pc = Character();
    auto* jump = GenericCommand(*pc, 83);
    jump->SetProperty(VLfield(23), static_cast<VLLine*>(&start));
    jump->SetProperty(VLfield(24), static_cast<VLLine*>(&landing));
    EXPECT_TRUE(Valid(*pc, jump));
    start.mbRestricted = true;
    EXPECT_FALSE(Valid(*pc, jump));
    // Posture 16 lifts the restriction although the height is still 80.
    pc->mpSprite->mulPosture = VLposture(16);
    EXPECT_TRUE(Valid(*pc, jump));
    pc->mpSprite->mulPosture = VLposture(1);
    // Back in an ordinary posture with the line still restricted, only the height can make the
    // jump valid now: the restriction applies to heights above 0.
    zone.marrayHeights[0] = 0.0f;
    EXPECT_TRUE(Valid(*pc, jump)) << "a jump of no height";
    zone.marrayHeights[0] = -80.0f;
    EXPECT_TRUE(Valid(*pc, jump)) << "a drop";
}

TEST_F(PCValidityTest, NoStoneAtAVIPSoldierButAnApple) {
    auto* pc = Character(KXGeoPoint2D(100.0f, 100.0f), 0, {5, 11});
    auto* soldier = MakeHuman<zrtest::TestSoldier>(KXGeoPoint2D(200.0f, 100.0f), 0, 0.0f, 1u);
    EXPECT_TRUE(ValidAt(*pc, 89, soldier));
    soldier->mbVIP = true;
    // A VIP refuses command 89, the stone, and the next line shows that 88, the apple, is still
    // allowed.
    EXPECT_FALSE(ValidAt(*pc, 89, soldier));
    EXPECT_TRUE(ValidAt(*pc, 88, soldier));
    // No camp, a blip, a civilian, a body: neither.
    soldier->mbVIP = false;
    soldier->mulCamp = 0;
    EXPECT_FALSE(ValidAt(*pc, 88, soldier));
    // Each state is put back before the next is tried, so every refusal has a single cause.
    soldier->mulCamp = 1;
    soldier->mbBlip = true;
    EXPECT_FALSE(ValidAt(*pc, 89, soldier));
    soldier->mbBlip = false;
    soldier->mbUnconscious = true;
    EXPECT_FALSE(ValidAt(*pc, 89, soldier));
    auto* civilian = MakeHuman<zrtest::TestCivilian>(KXGeoPoint2D(200.0f, 100.0f), 0, 0.0f, 1u);
    EXPECT_FALSE(ValidAt(*pc, 88, civilian));
    // Any other target needs only the range.
    auto* target = Make<objecttest::TestObject>();
    Place(*target, KXGeoPoint2D(200.0f, 100.0f));
    EXPECT_TRUE(ValidAt(*pc, 89, target));
    // Now 300 away instead of 100, which is beyond the stone's range.
    Place(*target, KXGeoPoint2D(400.0f, 100.0f));
    EXPECT_FALSE(ValidAt(*pc, 89, target));
    // Without stones.
    pc->SetAmmoAmount(VLaction(5), 0);
    // Back to the distance that was valid before, so that only the empty stock can refuse.
    Place(*target, KXGeoPoint2D(200.0f, 100.0f));
    EXPECT_FALSE(ValidAt(*pc, 89, target));
}

TEST_F(PCValidityTest, APurseNeedsFiftyOfTheGangsMoneyAndALanding) {
    auto* pc = Character(KXGeoPoint2D(100.0f, 100.0f), 0, {4});
    auto* purse = GenericCommand(*pc, 90);
    purse->SetProperty(VLfield(30), KXGeoPoint3D(200.0f, 100.0f, 0.0f));
    mCampaign.malValues[1] = 50;
    // The trial throw is asked first and the command has to agree with it, whichever way it turns
    // out.
    const bool lands = pc->IsPurseLanding(KXGeoPoint3D(200.0f, 100.0f, 0.0f));
    EXPECT_EQ(Valid(*pc, purse), lands);
    mCampaign.malValues[1] = 49;
    EXPECT_FALSE(Valid(*pc, purse));
    // The money is enough again, so the far purse, 400 away, is refused for its distance.
    mCampaign.malValues[1] = 50;
    purse->UpdateProperty(VLfield(30), 0u);
    auto* far = GenericCommand(*pc, 90);
    far->SetProperty(VLfield(30), KXGeoPoint3D(500.0f, 100.0f, 0.0f));
    EXPECT_FALSE(Valid(*pc, far)) << "out of range";
}

TEST_F(PCValidityTest, TheRestOfTheTable) {
    // The three actions fill slots 0, 1 and 2 in this order; the slot checks below rely on it.
    auto* pc = Character(KXGeoPoint2D(100.0f, 100.0f), 0, {10, 18, 13});
    // Always.
    for (uint32_t command : {2u, 19u, 26u, 27u, 28u, 81u, 82u, 94u, 98u, 160u, 161u, 169u}) {
        // Unconsciousness is set to show that these commands do not even ask for an awake
        // character.
        pc->mbUnconscious = true;
        EXPECT_TRUE(Valid(*pc, Command(*pc, command))) << command;
    }
    pc->mbUnconscious = false;
    // The step and begging need their slot enabled.
    EXPECT_TRUE(Valid(*pc, Command(*pc, 93)));
    pc->marraybActionDisabledTemp[0] = true;
    EXPECT_FALSE(Valid(*pc, Command(*pc, 93)));
    // Only slot 0 is disabled so far, so command 97, which depends on slot 1, is unaffected.
    EXPECT_TRUE(Valid(*pc, Command(*pc, 97)));
    pc->marraybActionDisabled[1] = true;
    EXPECT_FALSE(Valid(*pc, Command(*pc, 97)));
    // Climbing down needs a carrier and posture 16; putting a body down a body.
    EXPECT_FALSE(Valid(*pc, Command(*pc, 96)));
    pc->mpCarrier = Character();
    pc->mpSprite->mulPosture = VLposture(16);
    EXPECT_TRUE(Valid(*pc, Command(*pc, 96)));
    pc->mpCarrier = nullptr;
    pc->mpSprite->mulPosture = VLposture(1);
    // Nothing is being carried, so there is no body to put down.
    EXPECT_FALSE(Valid(*pc, Command(*pc, 102)));
    // Eating: food and a wound.
    EXPECT_FALSE(Valid(*pc, Command(*pc, 105))) << "life 100";
    pc->StoreLifePoints(80);
    EXPECT_TRUE(Valid(*pc, Command(*pc, 105)));
    // Tying up: an unconscious human lying within 40.
    auto* soldier = MakeHuman<zrtest::TestSoldier>(KXGeoPoint2D(140.0f, 100.0f));
    soldier->mbUnconscious = true;
    soldier->mpSprite->mulPosture = VLposture(3);
    // Exactly 40 is allowed for tying up, whereas taking a body at 40 is refused.
    EXPECT_TRUE(ValidAt(*pc, 114, soldier));
    Place(*soldier, KXGeoPoint2D(140.1f, 100.0f));
    EXPECT_FALSE(ValidAt(*pc, 114, soldier));
    // Script targets: active, within 40.
    auto* target = Make<objecttest::TestObject>();
    target->mbActive = true;
    Place(*target, KXGeoPoint2D(140.0f, 100.0f));
    EXPECT_TRUE(ValidAt(*pc, 111, target));
    EXPECT_TRUE(ValidAt(*pc, 112, target));
    target->mbActive = false;
    // Refused even with the distance left out, so activity is required on the way too.
    EXPECT_FALSE(ValidAt(*pc, 111, target, false));
    // A door opens on the way when the character may unlock it.
    VLDoor door;
    auto* open = GenericCommand(*pc, 10);
    open->SetProperty(VLfield(36), static_cast<VLGate*>(&door));
    EXPECT_FALSE(Valid(*pc, open));
    // The right to unlock is the only thing changed between the refusal and the acceptance.
    door.mRights.mbUnlockable = true;
    EXPECT_TRUE(Valid(*pc, open));
    // A seek of an element that left the map.
    auto* seek = Own<VLSequenceElementMovement>(*pc, 1, VLcommand(21), pc, VLanimation(6), target, 10.0f, 0u);
    EXPECT_FALSE(Valid(*pc, seek));
    target->mbActive = true;
    EXPECT_TRUE(Valid(*pc, seek));
    // Commands of no row are the human's (command 51 always).
    EXPECT_TRUE(Valid(*pc, Command(*pc, 51)));
}

}  // namespace
