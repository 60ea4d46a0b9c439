// Orders and the element kinds: defaults, copies, order lists, damage, generic values and
// movements.
#include <gtest/gtest.h>

#include "orrinvale/engine/VLSequenceElementDamage.h"
#include "orrinvale/engine/VLSequenceElementGeneric.h"
#include "orrinvale/engine/VLSequenceElementInteraction.h"
#include "orrinvale/engine/VLSequenceElementMovement.h"
#include "orrinvale/levelmap/VLLine.h"
#include "orrinvale/pathfinding/VLpathRequest.h"
#include "tests/orrinvale/engine/WorldFixture.h"
#include "tests/support/ReportLog.h"

namespace {

using worldtest::WorldTest;
using zrtest::CommandActor;

using SequenceElementKindsTest = WorldTest;

// The orders come from new and go straight into an element's order list; no test deletes one by
// itself. The default target (0, 0) serves tests that look at animations only.
VLOrder* NewOrder(uint32_t animation, KXGeoPoint2D target = KXGeoPoint2D(0, 0)) {
    auto* order = new VLOrder();
    order->meAnimation = VLanimation(animation);
    order->mptTarget = target;
    return order;
}

// Reads the list by index and leaves it as it is, so a test can call this before and after a
// change. The animations come back as plain numbers, to compare with a list written in the test.
std::vector<uint32_t> Animations(const VLSequenceElement& element) {
    std::vector<uint32_t> animations;
    for (int32_t i = 0; i < element.mlistOrders.GetSize(); ++i) {
        animations.push_back(element.mlistOrders[i]->meAnimation);
    }
    return animations;
}

// Runs in the same order as Animations, so entry i of both results describes the same order.
std::vector<KXGeoPoint2D> Targets(const VLSequenceElement& element) {
    std::vector<KXGeoPoint2D> targets;
    for (int32_t i = 0; i < element.mlistOrders.GetSize(); ++i) {
        targets.push_back(element.mlistOrders[i]->mptTarget);
    }
    return targets;
}

// Ids come from a running counter, so the exact differences hold only while nothing else makes an
// order in between: if first has id n, second has n + 1, the copy n + 2, and NewID gives the copy
// n + 3.
TEST_F(SequenceElementKindsTest, OrdersTakeIdsAndCopiesKeepEverythingButIdAndStart) {
    VLOrder first;
    EXPECT_EQ(first.meAnimation, 291u);
    EXPECT_TRUE(first.mbParam3);
    EXPECT_FALSE(first.mbParam1 || first.mbParam2 || first.mbParam4 || first.mbParam5 || first.mbParam6);
    EXPECT_FALSE(first.mbStarted);
    VLOrder second;
    EXPECT_EQ(second.mulID, first.mulID + 1);
    // Each value set here differs from the default of a new order, so a field left out by the copy
    // would show up as its default, for example 291 for the animation.
    second.meAnimation = VLanimation(6);
    second.mptTarget = KXGeoPoint2D(3, 4);
    second.mbParam6 = true;
    second.mfValue = 2.5f;
    second.mbStarted = true;
    VLOrder copy(second);
    EXPECT_EQ(copy.meAnimation, 6u);
    EXPECT_EQ(copy.mptTarget, KXGeoPoint2D(3, 4));
    EXPECT_TRUE(copy.mbParam6);
    EXPECT_EQ(copy.mfValue, 2.5f);
    // The source was marked as started two steps before the copy was made, so this shows that the
    // copy resets the mark and has not just met a source that never started.
    EXPECT_FALSE(copy.mbStarted);
    EXPECT_EQ(copy.mulID, second.mulID + 1);
    copy.NewID();
    EXPECT_EQ(copy.mulID, second.mulID + 2);
}

// The list grows from {2} to {1, 2}, then {1, 2, 3}, then {0, 1, 2, 3}. Animation 291 is the one a
// new order starts with and stands for no animation, so the last insertion leaves the list
// unchanged.
TEST_F(SequenceElementKindsTest, OrderListsInsertProceedAndDropOrdersWithoutAnimation) {
    VLSequenceElement element(1, VLcommand(60), nullptr);
    element.InsertOrderAsLast(NewOrder(2));
    element.InsertOrderAsFirst(NewOrder(1));
    element.InsertOrder(NewOrder(3), 2);  // the order count: appended
    element.InsertOrder(NewOrder(0), 0);
    element.InsertOrderAsLast(NewOrder(291));  // deleted
    EXPECT_EQ(Animations(element), (std::vector<uint32_t>{0, 1, 2, 3}));
    // Inserting also sets the order's pointer back to its element, wherever in the list the order
    // goes.
    EXPECT_EQ(element.mlistOrders[2]->mpSequenceElement, &element);
    EXPECT_TRUE(element.ContainsAction(VLanimation(3)));
    EXPECT_FALSE(element.ContainsAction(VLanimation(291)));
    // Proceed drops the front order and answers the new front. From {0, 1, 2, 3} the calls give 1,
    // 2 and 3, and the fourth drops the last order and answers null.
    EXPECT_EQ(element.Proceed()->meAnimation, 1u);
    element.Proceed();
    element.Proceed();
    EXPECT_EQ(element.Proceed(), nullptr);
    EXPECT_EQ(element.Proceed(), nullptr) << "an empty list stays empty";
}

// The copy can stand as a new element: it keeps who acts, at which level and in which state, but
// takes its own id and leaves behind what belongs to the one run of the source, its orders and its
// deleted and quick action marks.
TEST_F(SequenceElementKindsTest, CopiesKeepTheCommonFieldsWithoutOrdersOrFlags) {
    auto* actor = Make<CommandActor>();
    VLSequenceElement element(3, VLcommand(60), actor);
    element.mePosture = VLposture(10);
    element.meActionState = VLactionState(4);
    element.mePriority = VLpriority(2);
    element.meState = VLSequenceElement::StatePostponed;
    element.mbDeleted = true;
    element.mbQuickAction = true;
    element.InsertOrderAsLast(NewOrder(2));
    std::unique_ptr<VLSequenceElement> copy(element.CreateCopy());
    EXPECT_EQ(copy->mucKind, 0);
    EXPECT_EQ(copy->muwLevel, 3);
    EXPECT_EQ(copy->mpActor, actor);
    EXPECT_EQ(copy->mePosture, 10u);
    EXPECT_EQ(copy->meActionState, 4u);
    EXPECT_EQ(copy->mePriority, 2u);
    // 4 is the number of StatePostponed, set on the source above. A copy does not go back to the
    // state of a new element.
    EXPECT_EQ(copy->meState, 4u);
    EXPECT_FALSE(copy->mbDeleted);
    EXPECT_FALSE(copy->mbQuickAction);
    EXPECT_EQ(copy->mlistOrders.GetSize(), 0);
    EXPECT_NE(copy->mulID, element.mulID);
}

// MakeUpright turns command 77 into 0 and passes the change along both links, mpNext and
// mpPostponed, but only to elements of the same actor. The elements are linked by hand and belong
// to no sequence.
TEST_F(SequenceElementKindsTest, PlainChangesGoToFollowersOfTheSameActor) {
    auto* actor = Make<CommandActor>();
    auto* other = Make<CommandActor>();
    VLSequenceElement crouch(1, VLcommand(77), actor);
    VLSequenceElement next(1, VLcommand(77), actor);
    VLSequenceElement waiting(1, VLcommand(77), other);
    crouch.mpNext = &next;
    crouch.mpPostponed = &waiting;
    crouch.MakeUpright();
    EXPECT_EQ(crouch.meCommand, 0u);
    EXPECT_EQ(next.meCommand, 0u);
    EXPECT_EQ(waiting.meCommand, 77u) << "another actor's element";
}

// The argument types choose the constructor, and with it which damage is filled. An action with
// the number 3 gives concussion damage 3 and plain damage 0; an arrow with the number 25 gives
// plain damage 25 and concussion damage 0.
TEST_F(SequenceElementKindsTest, DamageElementsByConstructor) {
    auto* victim = Make<CommandActor>();
    auto* origin = Make<CommandActor>();
    auto* arrow = Make<zrtest::TestElement>(3);
    const VLSequenceElementDamage hand(1, VLcommand(42), victim, origin, 3, VLaction(2));
    EXPECT_EQ(hand.muwConcussionDamage, 3);
    EXPECT_EQ(hand.muwDamage, 0);
    EXPECT_FALSE(hand.IsHitHarder());
    // Only the action differs from the hit above: 3 counts as the harder hit, 2 does not.
    EXPECT_TRUE(VLSequenceElementDamage(1, VLcommand(42), victim, origin, 3, VLaction(3)).IsHitHarder());
    const VLSequenceElementDamage shot(1, VLcommand(40), victim, origin, arrow, 25);
    EXPECT_EQ(shot.muwDamage, 25);
    EXPECT_EQ(shot.muwConcussionDamage, 0);
    EXPECT_EQ(shot.GetArrow(), arrow);
    // An arrow has no sword strike of its own, so the element answers 11 here.
    EXPECT_EQ(shot.GetSwordStrike(), 11u);
    // This constructor takes both damages and no origin, so GetOrigin has to answer null. Kind 1
    // tells a damage element from a plain one, which has kind 0.
    const VLSequenceElementDamage crush(1, VLcommand(38), victim, 1000, 1000);
    EXPECT_EQ(crush.GetOrigin(), nullptr);
    EXPECT_EQ(crush.mucKind, 1);

    auto* sword = reinterpret_cast<VLSword*>(arrow);
    VLSequenceElementDamage strike(1, VLcommand(39), victim, origin, sword, VLswordStrike(4));
    // The sword constructor takes no damage, so both values are set afterwards. The copy must
    // therefore read them from the fields; building it again from the constructor's arguments
    // would lose the 12 and the 7.
    strike.muwDamage = 12;
    strike.muwConcussionDamage = 7;
    std::unique_ptr<VLSequenceElement> copy(strike.CreateCopy());
    auto* damage = static_cast<VLSequenceElementDamage*>(copy.get());
    EXPECT_EQ(damage->GetSword(), sword);
    EXPECT_EQ(damage->GetSwordStrike(), 4u);
    EXPECT_EQ(damage->muwDamage, 12);
    EXPECT_EQ(damage->muwConcussionDamage, 7);
    EXPECT_EQ(damage->GetOrigin(), origin);
    // The arrow is checked on a second copy, since the strike above carries a sword and no arrow.
    // The cast is there because shot is const and CreateCopy is called on a changeable element.
    std::unique_ptr<VLSequenceElement> shotCopy(const_cast<VLSequenceElementDamage&>(shot).CreateCopy());
    EXPECT_EQ(static_cast<VLSequenceElementDamage*>(shotCopy.get())->GetArrow(), arrow);
}

// SetProperty fills a key only once, while UpdateProperty replaces what is there: key 0 takes 7,
// refuses 9 from SetProperty, then takes 9 from UpdateProperty.
TEST_F(SequenceElementKindsTest, GenericValuesKeepTheirFirstSettingAndAnswerByType) {
    auto* actor = Make<CommandActor>();
    VLSequenceElementGeneric generic(1, VLcommand(26), actor);
    generic.SetProperty(VLfield(0), 7);
    generic.SetProperty(VLfield(0), 9);  // kept: 7
    generic.SetProperty(VLfield(8), KXGeoPoint2D(1.5f, -2));
    generic.SetProperty(VLfield(9), 0.25f);
    generic.SetProperty(VLfield(12), true);
    // The argument's type picks the overload and so the class of the stored value. The explicit
    // uint32_t keeps 164 from being stored as a plain integer, and the cast to VLElement* below
    // does the same for the actor.
    generic.SetProperty(VLfield(21), uint32_t(164));
    generic.SetProperty(VLfield(26), KXGeoPoint3D(1, 2, 3));
    generic.SetProperty(VLfield(33), static_cast<VLElement*>(actor));
    EXPECT_EQ(generic.GetPropertyAsInteger(VLfield(0)), 7);
    generic.UpdateProperty(VLfield(0), uint32_t(9));
    EXPECT_EQ(generic.GetPropertyAsInteger(VLfield(0)), 9);
    EXPECT_EQ(generic.GetPropertyAs2DPoint(VLfield(8)), KXGeoPoint2D(1.5f, -2));
    EXPECT_EQ(generic.GetPropertyAs2DPoint(VLfield(30)), KXGeoPoint2D(0, 0)) << "absent";
    EXPECT_EQ(generic.GetPropertyAsFloat(VLfield(9)), 0.25f);
    EXPECT_TRUE(generic.GetPropertyAsBoolean(VLfield(12)));
    generic.UpdateProperty(VLfield(12), false);
    EXPECT_FALSE(generic.GetPropertyAsBoolean(VLfield(12)));
    EXPECT_EQ(generic.GetPropertyAsAnimation(VLfield(21)), 164u);
    EXPECT_EQ(generic.GetPropertyAs3DPoint(VLfield(26)).z, 3.0f);
    EXPECT_EQ(generic.GetPropertyAsPointerToElement(VLfield(33)), actor);
    // Neither key 24 nor key 36 was set in this test. A missing line or door answers null, as a
    // missing point answers (0, 0), so callers need not ask first whether the key exists.
    EXPECT_EQ(generic.GetPropertyAsLine(VLfield(24)), nullptr);
    EXPECT_EQ(generic.GetPropertyAsDoor(VLfield(36)), nullptr);
    std::unique_ptr<VLSequenceElement> copy(generic.CreateCopy());
    auto* copied = static_cast<VLSequenceElementGeneric*>(copy.get());
    EXPECT_EQ(copied->mmapProperties.size(), generic.mmapProperties.size());
    EXPECT_EQ(copied->GetPropertyAs2DPoint(VLfield(8)), KXGeoPoint2D(1.5f, -2));
}

// The keys are set in the order 33, 24, 34 and written as 24, 33, 34. The bytes thus depend on the
// contents of the map only and not on the order in which they were set.
TEST_F(SequenceElementKindsTest, GenericEntriesAreWrittenInKeyOrderEachInItsClass) {
    auto* actor = Make<CommandActor>();
    VLSequenceElementGeneric generic(1, VLcommand(50), actor);
    generic.SetProperty(VLfield(33), static_cast<VLElement*>(actor));
    generic.SetProperty(VLfield(24), 0);  // no line
    generic.SetProperty(VLfield(34), false);
    // The qualified call skips the override and writes only what the base class writes. The length
    // of that output tells where the map begins in the full output below.
    const std::vector<uint8_t> common = Write([](KXFile& file) {
        VLSequenceElementGeneric empty(1, VLcommand(50), nullptr);
        return empty.VLSequenceElement::Serialize(file, false);
    });
    const std::vector<uint8_t> bytes = Write([&](KXFile& file) { return generic.Serialize(file, false); });
    // The common part (with the actor's id instead of none), then the map.
    const size_t start = common.size();
    // Sizes: 4 for the count, 8 for the line, 8 for the element and 16 for the boolean, 36 bytes
    // after the common part. It is an ASSERT because the iterators below rely on the output being
    // at least start bytes long.
    ASSERT_EQ(bytes.size(), start + 4 + (4 + 4) + (4 + 2 + 2) + (4 + 12));
    const std::vector<uint8_t> map(bytes.begin() + static_cast<long>(start), bytes.end());
    // Numbers are written with the lowest byte first. The missing line becomes four 0xFF bytes,
    // although it was set with 0, and the boolean takes 12 bytes after its key, all zero for
    // false.
    const std::vector<uint8_t> expected = {3, 0, 0, 0,                        // count
                                           24, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF,  // key 24: the null line
                                           33, 0, 0, 0, 1, 0, 0, 0,              // key 33: creation id 1
                                           34, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(map, expected);
}

// One value of each class goes through the stream, with a null gate among them. The fractions,
// -4.5 and 3.5, are exact in a float, so the values can be compared for equality.
TEST_F(SequenceElementKindsTest, GenericValuesOfEveryClassComeBackFromTheStream) {
    auto* actor = Make<CommandActor>();
    VLSequenceElementGeneric generic(1, VLcommand(50), actor);
    generic.SetProperty(VLfield(2), 3);
    generic.SetProperty(VLfield(8), KXGeoPoint2D(-4.5f, 8));
    generic.SetProperty(VLfield(26), KXGeoPoint3D(1, 2, 3.5f));
    generic.SetProperty(VLfield(28), static_cast<VLElement*>(actor));
    generic.SetProperty(VLfield(39), true);
    generic.SetProperty(VLfield(36), static_cast<VLGate*>(nullptr));
    const std::vector<uint8_t> bytes = Write([&](KXFile& file) { return generic.Serialize(file, false); });
    VLSequenceElementGeneric read;
    // Key 40 is not in the stream. The size of 6 below holds only if reading empties the map
    // before filling it; otherwise there would be 7 entries.
    read.SetProperty(VLfield(40), 1);  // emptied first
    ASSERT_TRUE(Read(bytes, [&](KXFile& file) { return read.Serialize(file, false); }));
    EXPECT_EQ(read.mmapProperties.size(), 6u);
    EXPECT_EQ(read.GetPropertyAsInteger(VLfield(2)), 3);
    EXPECT_EQ(read.GetPropertyAs2DPoint(VLfield(8)), KXGeoPoint2D(-4.5f, 8));
    EXPECT_EQ(read.GetPropertyAs3DPoint(VLfield(26)).z, 3.5f);
    EXPECT_EQ(read.GetPropertyAsPointerToElement(VLfield(28)), actor);
    EXPECT_TRUE(read.GetPropertyAsBoolean(VLfield(39)));
    // The element was made without an actor, so this pointer can only come from the stream, found
    // again by the written id.
    EXPECT_EQ(read.mpActor, actor);
    // Writing the read element again must give the same bytes. This also covers what is not asked
    // for one by one above, such as the null gate under key 36.
    EXPECT_EQ(Write([&](KXFile& file) { return read.Serialize(file, false); }), bytes);
}

// A translated walk of the actor standing at the origin.
class MovementTest : public WorldTest {
protected:
    // With the actor at (0, 0) the distance to an order's target is the target's own length, which
    // keeps the numbers in the tests easy to follow.
    void SetUp() override {
        WorldTest::SetUp();
        mpActor = Make<CommandActor>();
        zrtest::ScriptedSprite::Of(*mpActor).mpointMap = KXGeoPoint2D(0, 0);
    }
    // Order i, counted from 1, ends at x = 20 * i, so three animations give targets at 20, 40 and
    // 60. The element's own target is always (100, 0) and is independent of them. The caller owns
    // the walk, which is in no sequence.
    std::unique_ptr<VLSequenceElementMovement> Walk(std::initializer_list<uint32_t> animations, VLsequenceState state) {
        auto walk = std::make_unique<VLSequenceElementMovement>(1, VLcommand(22), mpActor, VLanimation(6),
                                                                KXGeoPoint2D(100, 0), static_cast<VLElement*>(nullptr),
                                                                0.0f, 0u);
        float x = 0;
        for (uint32_t animation : animations) {
            x += 20;
            walk->InsertOrderAsLast(NewOrder(animation, KXGeoPoint2D(x, 0)));
        }
        // The state is assigned and not set through SetState, so nothing else about the element
        // changes.
        walk->meState = state;
        return walk;
    }
    CommandActor* mpActor = nullptr;
};

// MakeFast turns both 6 and 8 into 10, so the way back is not exact: MakeSlow makes every 10 a 6
// and the former 8 does not return. Flag 0x8000 follows the speed: set by MakeFast, cleared by
// MakeSlow and also by MakeCrouched, which turns 10 into 16.
TEST_F(MovementTest, SpeedAndPostureChangesFollowTheirTables) {
    auto walkHolder = Walk({6, 8, 6}, VLSequenceElement::StateRunning);
    VLSequenceElementMovement& walk = *walkHolder;
    walk.MakeFast();
    EXPECT_EQ(walk.meAnimation, 10u);
    EXPECT_EQ(Animations(walk), (std::vector<uint32_t>{10, 10, 10}));
    EXPECT_NE(walk.mulFlags & 0x8000, 0u);
    walk.MakeSlow();
    EXPECT_EQ(walk.meAnimation, 6u);
    EXPECT_EQ(Animations(walk), (std::vector<uint32_t>{6, 6, 6}));
    EXPECT_EQ(walk.mulFlags & 0x8000, 0u);
    walk.MakeFast();
    walk.MakeCrouched();
    EXPECT_EQ(walk.meAnimation, 16u);
    EXPECT_EQ(walk.mulFlags & 0x8000, 0u);
    walk.MakeUpright();
    EXPECT_EQ(walk.meAnimation, 6u);
    // Changes the element's own animation only; the orders already translated keep theirs.
    walk.SetActionRecursive(VLanimation(303));
    EXPECT_EQ(walk.meAnimation, 303u);
    EXPECT_EQ(Animations(walk), (std::vector<uint32_t>{6, 6, 6}));

    // A new element changes its own animation and leaves its orders alone, where the running walk
    // above changed both.
    auto freshHolder = Walk({6, 8}, VLSequenceElement::StateNew);
    VLSequenceElementMovement& fresh = *freshHolder;
    fresh.MakeFast();
    EXPECT_EQ(fresh.meAnimation, 10u);
    EXPECT_EQ(Animations(fresh), (std::vector<uint32_t>{6, 8})) << "not translated yet";
}

// Stopping keeps one order, with the stopping animation (6 becomes 8, 10 becomes 12), and pulls
// the element's target in to ten units from the actor along the way to the first order's target.
TEST_F(MovementTest, StoppingAWalkShortensItToTenUnitsAhead) {
    auto farHolder = Walk({6, 6}, VLSequenceElement::StateRunning);
    VLSequenceElementMovement& far = *farHolder;
    // The first order now leads straight up from the origin for 40 units, so ten units ahead is
    // (0, 10). The (100, 0) given to the element plays no part in the direction.
    far.mlistOrders[0]->mptTarget = KXGeoPoint2D(0, 40);
    far.mulFlags = 0x4;
    const uint32_t id = far.mlistOrders[0]->mulID;
    far.StopMovement();
    EXPECT_EQ(Animations(far), (std::vector<uint32_t>{8}));
    // The order gets a new id although it keeps its place in the list, so whoever remembers the
    // old id can tell that the order has changed.
    EXPECT_NE(far.mlistOrders[0]->mulID, id);
    EXPECT_EQ(far.mptTarget, KXGeoPoint2D(0, 10));
    // Only the element's target is shortened; the order itself still points to the full 40 units.
    EXPECT_EQ(far.mlistOrders[0]->mptTarget, KXGeoPoint2D(0, 40));
    EXPECT_EQ(far.mulFlags, 0u);

    auto nearHolder = Walk({10}, VLSequenceElement::StateRunning);
    VLSequenceElementMovement& near = *nearHolder;
    near.mlistOrders[0]->mptTarget = KXGeoPoint2D(6, 0);
    near.StopMovement();
    EXPECT_EQ(Animations(near), (std::vector<uint32_t>{12}));
    EXPECT_EQ(near.mptTarget, KXGeoPoint2D(100, 0)) << "6 units away: the target stays";

    // Animation 292 gets no stopping order as 6 and 10 do, so the element goes straight to state
    // 6, stopped.
    auto otherHolder = Walk({292}, VLSequenceElement::StateRunning);
    VLSequenceElementMovement& other = *otherHolder;
    other.StopMovement();
    EXPECT_EQ(other.meState, 6u);
}

// The transition takes the first 30 units. The order to 20 lies fully inside and changes to 5. The
// order from 20 to 40 is cut at 30: a new order with animation 5 ends there, and the old one goes
// on to 40 with 6.
TEST_F(MovementTest, AStartTransitionCutsTheFirstWalkingStretch) {
    auto walkHolder = Walk({6, 6}, VLSequenceElement::StateRunning);
    VLSequenceElementMovement& walk = *walkHolder;
    walk.InsertTransitionStart(VLanimation(5), VLanimation(6), 30.0f, KXGeoPoint2D(0, 0));
    EXPECT_EQ(Animations(walk), (std::vector<uint32_t>{5, 5, 6}));
    EXPECT_EQ(Targets(walk), (std::vector<KXGeoPoint2D>{{20, 0}, {30, 0}, {40, 0}}));
    EXPECT_TRUE(walk.mlistOrders[1]->mbParam3);

    auto zeroHolder = Walk({6}, VLSequenceElement::StateRunning);
    VLSequenceElementMovement& zero = *zeroHolder;
    // A length of 0 still puts in the transition's order, with a target 0.01 ahead of the start,
    // so its animation is played and the walking order after it stays whole.
    zero.InsertTransitionStart(VLanimation(5), VLanimation(6), 0.0f, KXGeoPoint2D(0, 0));
    EXPECT_EQ(Animations(zero), (std::vector<uint32_t>{5, 6}));
    EXPECT_FLOAT_EQ(zero.mlistOrders[0]->mptTarget.x, 0.01f);
}

// The length and the arrival distance add up: 10 + 20 = 30 units, counted back from the end at 60.
// The cut falls at x = 30, inside the second order, which is split there; what follows, to 40 and
// to 60, takes animation 8.
TEST_F(MovementTest, AStopTransitionCoversTheLengthAndTheArrivalDistance) {
    auto walkHolder = Walk({6, 6, 6}, VLSequenceElement::StateRunning);
    VLSequenceElementMovement& walk = *walkHolder;
    walk.mfDistance = 20.0f;
    walk.mpTargetElement = mpActor;
    walk.InsertTransitionEnd(VLanimation(8), VLanimation(6), 10.0f, KXGeoPoint2D(0, 0));
    EXPECT_EQ(Animations(walk), (std::vector<uint32_t>{6, 6, 8, 8}));
    EXPECT_EQ(Targets(walk), (std::vector<KXGeoPoint2D>{{20, 0}, {30, 0}, {40, 0}, {60, 0}}));
    // The order that ends at the cut, the last one still walking, is tied to the target element
    // with the value 0.
    EXPECT_EQ(walk.mlistOrders[1]->mpElement, mpActor);
    EXPECT_EQ(walk.mlistOrders[1]->mfValue, 0.0f);

    // On the ground the vertical component counts 1 / 0.5735764 times.
    VLSequenceElementMovement ground(1, VLcommand(22), mpActor, VLanimation(6), 0x10000u | 0x400u | 0x4u);
    ground.mpTargetElement = mpActor;
    // 57.35764 / 0.5735764 is 100 units on the ground. A transition of 50 covers half of them, so
    // the cut falls at half the height, 28.67882. Without the factor it would fall near 7.36.
    ground.InsertOrderAsLast(NewOrder(6, KXGeoPoint2D(0, 57.35764f)));
    ground.InsertTransitionEnd(VLanimation(8), VLanimation(6), 50.0f, KXGeoPoint2D(0, 0));
    ASSERT_EQ(ground.mlistOrders.GetSize(), 2);
    EXPECT_NEAR(ground.mlistOrders[0]->mptTarget.y, 28.67882f, 1e-3f);
    EXPECT_EQ(ground.mlistOrders[0]->mpElement, nullptr) << "flags 0x400 and 0x4: no element";
}

// An order is dropped only if both animation and target equal those of its neighbour. Of (6, a),
// (6, a), (6, b), (6, b), (8, b) the second and fourth go; the last has the same target but
// another animation and stays.
TEST_F(MovementTest, CleanUpDropsRepeatedOrders) {
    VLSequenceElementMovement walk(1, VLcommand(22), mpActor, VLanimation(6), 0u);
    const KXGeoPoint2D a(5, 5), b(9, 9);
    for (auto [animation, target] : std::vector<std::pair<uint32_t, KXGeoPoint2D>>{{6, a}, {6, a}, {6, b}, {6, b}, {8, b}}) {
        walk.InsertOrderAsLast(NewOrder(animation, target));
    }
    walk.CleanUp();
    EXPECT_EQ(Animations(walk), (std::vector<uint32_t>{6, 6, 8}));
    EXPECT_EQ(Targets(walk), (std::vector<KXGeoPoint2D>{a, b, b}));
}

// Runs once for state 4, postponed, and once for state 6, stopped. Both must withdraw the actor's
// path request and set the command to 20, but only the stop reaches the linked element.
TEST_F(MovementTest, PostponingOrStoppingAPendingRequestCancelsIt) {
    for (uint32_t state : {4u, 6u}) {
        auto* walk = new VLSequenceElementMovement(1, VLcommand(23), mpActor, VLanimation(6), 0u);
        auto* linked = new VLSequenceElement(1, VLcommand(60), mpActor);
        walk->mpLinkedElement = linked;
        Manager().LaunchSequenceElement("", 0, walk);
        // The linked element gets a sequence of its own, so only mpLinkedElement can carry the
        // stop to it.
        Manager().LaunchSequenceElement("", 0, linked);
        // The request is entered by hand and must name the walk's actor, since it is by the actor
        // that it belongs to this walk. The call log is cleared after that, so the count below
        // covers SetState alone.
        Engine().mlistPathRequests.InsertFirst(new VLpathRequest{});
        Engine().mlistPathRequests[0]->mpActor = mpActor;
        PathFinder().mCalls.clear();
        walk->SetState(VLsequenceState(state), 1);
        EXPECT_EQ(walk->meCommand, 20u);
        EXPECT_EQ(PathFinder().Count("CancelPathRequest"), 1u);
        EXPECT_EQ(Engine().mlistPathRequests.GetSize(), 0);
        EXPECT_EQ(linked->meState, state == 6 ? 6u : 3u) << "the linked element is stopped with it";
    }
    // A walk with command 22 goes back to command 20 as well when postponed, here without any path
    // request to cancel.
    auto* straight = new VLSequenceElementMovement(1, VLcommand(22), mpActor, VLanimation(6), 0u);
    Manager().LaunchSequenceElement("", 0, straight);
    straight->SetState(VLSequenceElement::StatePostponed, 1);
    EXPECT_EQ(straight->meCommand, 20u);
}

// A line as the goal means its midpoint: (0, 0) to (10, 20) gives (5, 10). The constructor also
// adds 0x80 to the given flags, so 0x1 becomes 0x81.
TEST_F(MovementTest, ConstructorsAndChainedSeeks) {
    VLLine line(KXGeoPoint2D(0, 0), KXGeoPoint2D(10, 20));
    const VLSequenceElementMovement onto(1, VLcommand(20), mpActor, VLanimation(6), &line, 4.0f, 0x1u);
    EXPECT_EQ(onto.mptTarget, KXGeoPoint2D(5, 10));
    EXPECT_EQ(onto.mulFlags, 0x81u);
    EXPECT_EQ(onto.mfSpeedFactor, 1.0f);
    {
        zrtest::ReportLog reports;
        // The log lives in its own block, so it holds only what this constructor reports. The
        // casts to the pointer types choose the overload that takes a gate.
        const VLSequenceElementMovement gate(1, VLcommand(19), mpActor, VLanimation(6), static_cast<VLGate*>(nullptr),
                                             nullptr, 0, 0.0f, 0u);
        EXPECT_EQ(reports.Messages(), (std::vector<std::string>{"WARNING : Feature is not implemented anymore !!!"}));
    }

    // A seek whose follow-up ends with another seek with its own follow-up.
    auto* seek = new VLSequenceElementMovement(1, VLcommand(21), mpActor, VLanimation(6), mpActor, 4.0f, 0u);
    // The chain is seek, its follow-up, inner, inner's follow-up, and there a plain element.
    // Looking for the last seek therefore goes one step down and ends at inner.
    seek->mpPostSeekSequence = new VLSequence();
    auto* inner = new VLSequenceElementMovement(1, VLcommand(21), mpActor, VLanimation(6), mpActor, 4.0f, 0u);
    inner->AppendToSequence(seek->mpPostSeekSequence);
    inner->mpPostSeekSequence = new VLSequence();
    (new VLSequenceElement(1, VLcommand(60), mpActor))->AppendToSequence(inner->mpPostSeekSequence);
    EXPECT_EQ(seek->GetLastPostSeekSequenceInChain(), nullptr) << "the chain ends without a movement";
    EXPECT_EQ(seek->GetLastSeekElementInChain(), inner);
    // Command 20 is no seek, so no chain starts here and the answer is null.
    EXPECT_TRUE(VLSequenceElementMovement(1, VLcommand(20), mpActor, VLanimation(6), 0u).GetLastSeekElementInChain() == nullptr);

    // The copy takes the follow-up with it.
    VLSequence* followUp = seek->mpPostSeekSequence;
    // The follow-up moves to the copy and is not duplicated: the same pointer turns up there and
    // the source's becomes null. Two elements holding it would both free it when deleted.
    std::unique_ptr<VLSequenceElement> copy(seek->CreateCopy());
    EXPECT_EQ(static_cast<VLSequenceElementMovement*>(copy.get())->mpPostSeekSequence, followUp);
    EXPECT_EQ(seek->mpPostSeekSequence, nullptr);
    // Deleting the source first shows that it no longer frees the follow-up. The copy is still
    // alive here and releases it at the end of the test.
    delete seek;
    EXPECT_EQ(followUp->mlistElements.GetSize(), 1) << "still alive, owned by the copy";
}

}  // namespace
