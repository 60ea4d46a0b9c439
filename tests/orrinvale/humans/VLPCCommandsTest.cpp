// How a playable character takes commands: the walk handed to the companion underneath, the
// posture commands refused in a fight, speech, priorities, the orders of its own commands, staying
// in its postures, the shield, the transition masks and transitions, and the walk behind the
// shield.
#include <gtest/gtest.h>

#include "orrinvale/engine/VLOrder.h"
#include "orrinvale/engine/VLSequenceElementGeneric.h"
#include "orrinvale/engine/VLSequenceElementInteraction.h"
#include "orrinvale/engine/VLSequenceElementMovement.h"
#include "orrinvale/levelmap/VLDoor.h"
#include "orrinvale/levelmap/VLSectorMotionArea.h"
#include "tests/orrinvale/elements/ObjectFixture.h"
#include "tests/orrinvale/humans/PCOrdersFixture.h"

namespace {

using pctest::Element;
using pctest::List;
using pctest::PCOrdersTest;

// Hands single sequence elements to a playable character and checks what becomes of them: the
// animation orders they are translated into, the state they end in, their priority and their
// transition masks. A test builds an element, often sets the posture or action state recorded in
// it, and reads the orders back as a list of animation numbers. The recorded posture and the one
// the sprite holds are separate values, and some results hang on which is read. A step that cannot
// or need not be played gets no orders and ends as finished, stopped or merged. What a step starts
// for somebody else, or as a follow-up, is looked for only after the manager's Hourglass.
class PCCommandsTest : public PCOrdersTest {};

TEST_F(PCCommandsTest, AWalkOnAShoulderMakesTheCarrierWalkWithoutSeeking) {
    auto* carrier = Character();
    auto* climber = Character();
    climber->mpSprite->mulPosture = VLposture(16);
    climber->mpCarrier = carrier;
    // The flags make 0x805. Once the element is handed over 0x1 is left, and it is the same
    // element with another actor, not a new walk for the carrier.
    auto* walk = Walk(*climber, KXGeoPoint2D(300.0f, 100.0f), 0x800 | 0x4 | 0x1);
    Give(walk);
    EXPECT_EQ(walk->mpActor, carrier);
    EXPECT_EQ(walk->mulFlags, 0x1u) << "0x800 and the seek bit cleared";
    EXPECT_EQ(carrier->mpCurrentElement, walk);
    EXPECT_NE(climber->mpCurrentElement, walk);

    // Without 0x800 the climber's own walk is its own.
    auto* own = Walk(*climber, KXGeoPoint2D(300.0f, 100.0f), 0x1);
    Give(own);
    EXPECT_EQ(own->mpActor, climber);
}

TEST_F(PCCommandsTest, CrouchingInAFightIsRefusedAndRefreshesThePostureButtons) {
    auto* pc = Character();
    auto* soldier = MakeHuman<zrtest::TestSoldier>();
    // One entry in the opponents' list is all that makes this a fight; emptying the list further
    // down ends it.
    pc->mlistOpponents.InsertLast({soldier, nullptr});
    for (uint32_t command : {77u, 78u}) {
        // Cleared for each command, so that the one refresh counted belongs to this refusal and
        // not to the one before.
        mBus.mvecMessages.clear();
        EXPECT_FALSE(pc->Instruct(Command(*pc, command))) << command;
        EXPECT_EQ(SimpleMessages(34), 1u) << command;
    }
    pc->mlistOpponents.Destroy();
    mBus.mvecMessages.clear();
    auto* crouch = Command(*pc, 77);
    EXPECT_TRUE(pc->Instruct(crouch));
    EXPECT_EQ(SimpleMessages(34), 0u);
    EXPECT_EQ(Animations(crouch), List{13});
}

TEST_F(PCCommandsTest, SpeakingCommandsEndAtOnce) {
    auto* pc = Character();
    const struct {
        uint32_t command;
        uint16_t expression;
    } rows[] = {{81, 13}, {82, 6}};
    for (const auto& row : rows) {
        Element* speech = Command(*pc, row.command);
        EXPECT_TRUE(pc->Instruct(speech));
        EXPECT_EQ(speech->meState, Element::StateFinished);
        // No orders are left behind, so there is no animation to wait for and the element is over
        // when Instruct returns.
        EXPECT_TRUE(speech->mlistOrders.GetSize() == 0);
    }
    // Command 146 takes the direct way through ExecuteImmediately instead of Instruct and must be
    // finished just the same by the time the call returns.
    auto* scripted = GenericCommand(*pc, 146);
    scripted->SetProperty(VLfield(15), int32_t(7));
    scripted->SetProperty(VLfield(17), int32_t(3));
    pc->ExecuteImmediately(scripted);
    EXPECT_EQ(scripted->meState, Element::StateFinished);
}

TEST_F(PCCommandsTest, PrioritiesByCommand) {
    auto* pc = Character();
    const struct {
        uint32_t command, priority;
    } rows[] = {{24, 10}, {81, 10}, {82, 10}, {45, 0},  {83, 0},   {93, 0},   {96, 0},   {100, 0}, {77, 7},
                {78, 7},  {84, 8},  {87, 8},  {92, 8},  {101, 8},  {105, 8},  {109, 8},  {117, 8},
                // The human's and the core's.
                {29, 1},  {74, 2},  {19, 0}};
    for (const auto& row : rows) {
        EXPECT_EQ(pc->DeterminePriority(Command(*pc, row.command)), row.priority) << row.command;
    }
    // Command 81 alone is worth 10. A priority already put into the element wins over the
    // command's, so 3 comes back.
    Element* decided = Command(*pc, 81);
    decided->mePriority = VLpriority(3);
    EXPECT_EQ(pc->DeterminePriority(decided), 3u);
}

TEST_F(PCCommandsTest, OrdersOfTheCharactersCommands) {
    auto* pc = Character();
    auto* other = MakeHuman<zrtest::TestSoldier>(KXGeoPoint2D(120.0f, 100.0f));
    // Command and posture together choose the orders: 84 gives 126 upright and 248 in posture 10,
    // 104 gives 241 and 323. Where several numbers stand, they are played in that order.
    const struct {
        uint32_t command, posture;
        List orders;
        bool withTarget;
    } rows[] = {
        {77, 1, {13}, false},      {78, 10, {18}, false},      {84, 1, {126}, true},     {84, 10, {248}, true},
        {87, 1, {217}, true},      {88, 1, {218}, true},       {89, 1, {220}, true},     {90, 1, {124}, false},
        {93, 1, {180}, false},     {96, 16, {129}, false},     {98, 20, {247}, false},   {99, 1, {251, 252, 253}, false},
        {100, 1, {253}, false},    {101, 1, {185}, true},      {102, 11, {188}, false},  {104, 1, {241}, false},
        {104, 10, {323}, false},   {107, 1, {173}, false},     {110, 1, {184}, false},   {111, 1, {138}, true},
        {112, 1, {52, 139, 53}, true}, {113, 1, {125}, true},  {114, 1, {240}, true},    {116, 1, {327}, true},
        {117, 1, {254}, false},
    };
    for (const auto& row : rows) {
        // Each row gets the soldier as its partner, also those marked as without a target, so that
        // an order naming him where it should not would be caught.
        auto* element = Interaction(*pc, row.command, other);
        // Only the element's posture is changed; the sprite's is left as it is. Translating these
        // commands goes by the recorded one.
        element->mePosture = VLposture(row.posture);
        EXPECT_EQ(Translated(*pc, element), row.orders) << row.command << "/" << row.posture;
        for (int32_t i = 0; i < element->mlistOrders.GetSize(); ++i) {
            const VLOrder* order = element->mlistOrders[i];
            EXPECT_EQ(order->mbParam3, row.command == 104) << row.command;
            // In command 112 only the middle order, 139, is aimed at the partner. 52 before it and
            // 53 after it carry no element.
            const bool aims = row.withTarget && order->meAnimation != 52 && order->meAnimation != 53;
            EXPECT_EQ(order->mpElement, aims ? static_cast<VLElement*>(other) : nullptr) << row.command;
        }
    }
    // Listening and whistling count down 25 frames.
    pc->mlCountdown = 0;
    Translated(*pc, Command(*pc, 117));
    EXPECT_EQ(pc->mlCountdown, 25);
}

TEST_F(PCCommandsTest, ThrowsAtAPointCarryItAndANetOnTheGroundIsTakenBack) {
    auto* pc = Character();
    auto* wasps = GenericCommand(*pc, 91);
    // The two throws keep their point in different fields, 32 for command 91 and 31 for command
    // 92. In both cases it is copied into the first order, where the animation finds it.
    wasps->SetProperty(VLfield(32), KXGeoPoint3D(10.0f, 20.0f, 3.0f));
    EXPECT_EQ(Translated(*pc, wasps), List{243});
    EXPECT_TRUE(pctest::Same(wasps->mlistOrders[0]->mv3D, KXGeoPoint3D(10.0f, 20.0f, 3.0f)));
    auto* net = GenericCommand(*pc, 92);
    net->SetProperty(VLfield(31), KXGeoPoint3D(40.0f, 50.0f, 0.0f));
    EXPECT_EQ(Translated(*pc, net), List{168});
    EXPECT_TRUE(pctest::Same(net->mlistOrders[0]->mv3D, KXGeoPoint3D(40.0f, 50.0f, 0.0f)));

    auto* laid = Make<objecttest::TestObject>(VLaction(17));
    // The object type turns command 84 into another step: 169 instead of the 126 or 248 played for
    // a human.
    laid->SetObjectType(VLobjectType(9));
    auto* take = Interaction(*pc, 84, laid);
    EXPECT_EQ(Translated(*pc, take), List{169});
    uint32_t action = 0, posture = 0, final = 0;
    pc->GetTransitionFlags(take, action, posture, final);
    EXPECT_EQ(posture, 1u) << "a net is taken upright";
    // With a human as partner the mask gains 0x40. Command 84 has an order of its own for posture
    // 10 in that case, 248, while the net has only the upright one.
    pc->GetTransitionFlags(Interaction(*pc, 84, MakeHuman()), action, posture, final);
    EXPECT_EQ(posture, 0x41u);
}

TEST_F(PCCommandsTest, ADoorOnTheWayOpensByItsKind) {
    auto* pc = Character();
    VLDoor plain;
    VLDoor building;
    building.mulDoorKind = VLdoorKindBuildingNoCivilians;
    for (auto [door, order] : {std::pair<VLDoor*, uint32_t>{&plain, 239}, {&building, 271}}) {
        auto* open = GenericCommand(*pc, 10);
        // The field takes the door as a VLGate pointer, hence the cast. The order then depends on
        // the kind of the door behind it: 239 for a door left as constructed, 271 for the building
        // door.
        open->SetProperty(VLfield(36), static_cast<VLGate*>(door));
        EXPECT_EQ(Translated(*pc, open), List{order});
    }
}

TEST_F(PCCommandsTest, EndingTheStepReadsTheRecordedPostureOnlyThroughATransition) {
    auto* pc = Character();
    auto* climber = Character();
    pc->mpSprite->mulPosture = VLposture(15);
    pc->mpCarriedBody = climber;
    // As its own command: the posture held now (15, a companion on the shoulders).
    Element* own = Command(*pc, 94);
    // Sprite and element disagree here, 15 against 1. The result starts with 200, the order that
    // puts the companion down, so the sprite was believed.
    own->mePosture = VLposture(1);
    EXPECT_EQ(Translated(*pc, own), (List{200, 181}));
    // Through a transition: the recorded posture.
    Element* through = Command(*pc, 87);
    through->mePosture = VLposture(14);
    // The second argument is the command to translate in place of the element's own 87; this is
    // how a transition adds orders to somebody else's element. The sprite still holds 15 and the
    // companion is still there, yet the recorded 14 gives 181 alone.
    pc->Translate(through, VLcommand(94));
    EXPECT_EQ(Animations(through), List{181});
    pc->mpCarriedBody = nullptr;
    Element* alone = Command(*pc, 94);
    EXPECT_EQ(Translated(*pc, alone), List{249});
}

TEST_F(PCCommandsTest, ClimbingOntoACompanionWithoutRoomEndsTheStep) {
    // The beam spans 200 to 300 across and 65 to 75 in height. The first pair stands clear of it
    // at 100 and 110, the second companion under it at 250.
    Beam(200.0f, 300.0f, 65.0f, 75.0f);
    auto* pc = Character(KXGeoPoint2D(100.0f, 100.0f));
    auto* companion = Character(KXGeoPoint2D(110.0f, 100.0f));
    auto* climb = Interaction(*pc, 95, companion);
    EXPECT_EQ(Translated(*pc, climb), List{128});
    EXPECT_EQ(climb->mlistOrders[0]->mpElement, companion);

    auto* under = Character(KXGeoPoint2D(250.0f, 100.0f));
    auto* blocked = Interaction(*pc, 95, under);
    EXPECT_TRUE(Translated(*pc, blocked).empty());
    // Merged, not finished or stopped, and without orders: the climber plays nothing when there is
    // no room over the companion.
    EXPECT_EQ(blocked->meState, Element::StateMerged);
    // The companion's release is a command of its own, so it shows as his current one only after
    // the manager has run.
    Manager().Hourglass();
    EXPECT_EQ(under->GetCommand(), 94u) << "the companion ends its help";
}

TEST_F(PCCommandsTest, BeggingStopsWhatRunsAndDroppingNeedsACounterAndAPlace) {
    // The list gives him actions 1 and 13, the ones whose counters are used below for dropping and
    // eating.
    auto* pc = Character(KXGeoPoint2D(100.0f, 100.0f), 0, {1, 13});
    // A wait with priority 8 is handed over first, so the begging is translated while something
    // else is under way.
    Give(*pc, 161, 8);
    auto* beg = Command(*pc, 97);
    EXPECT_EQ(Translated(*pc, beg), List{246});

    auto drop = [&](uint32_t action) {
        auto* element = GenericCommand(*pc, 103);
        element->SetProperty(VLfield(11), int32_t(action));
        element->SetProperty(VLfield(25), int32_t(1));
        return element;
    };
    auto* arrows = drop(1);
    EXPECT_EQ(Translated(*pc, arrows), List{321});
    EXPECT_TRUE(arrows->mlistOrders[0]->mbParam3);
    // The counter is filled again before the crouched drop, so an empty one cannot be the reason
    // for a different result. It also leaves the missing place as the only obstacle in the case
    // after it.
    pc->SetAmmoAmount(VLaction(1), 3);
    pc->mpSprite->mulPosture = VLposture(10);
    auto* crouched = drop(1);
    crouched->mePosture = VLposture(10);
    EXPECT_EQ(Translated(*pc, crouched), List{322});

    // No free place by the hand: done at once.
    mLevel.mbFreePlace = false;
    auto* nowhere = drop(1);
    EXPECT_TRUE(Translated(*pc, nowhere).empty());
    EXPECT_EQ(nowhere->meState, Element::StateFinished);

    // Eating needs food.
    pc->SetAmmoAmount(VLaction(13), 0);
    auto* hungry = Command(*pc, 105);
    EXPECT_TRUE(Translated(*pc, hungry).empty());
    EXPECT_EQ(hungry->meState, Element::StateFinished);
    // There is still no free place by the hand at this point, and eating works all the same: it
    // needs the counter only.
    pc->SetAmmoAmount(VLaction(13), 2);
    EXPECT_EQ(Translated(*pc, Command(*pc, 105)), List{238});
}

TEST_F(PCCommandsTest, StayingHoldsThePosture) {
    auto* pc = Character();
    // The action state matters in postures 1 and 23 only as far as the rows go: 23 gives 276 with
    // state 4 and 279 with state 5, while 6 and 0 both fall to 326, the one order here that sets
    // mbParam3.
    const struct {
        uint32_t posture, state;
        List orders;
        bool param3;
    } rows[] = {{1, 17, {252}, false}, {11, 0, {186}, false}, {14, 0, {182}, false}, {15, 0, {199}, false},
                {16, 0, {130}, false}, {20, 0, {242}, false}, {21, 0, {134}, false}, {22, 0, {136}, false},
                {23, 4, {276}, false}, {23, 5, {279}, false}, {23, 6, {326}, true},  {23, 0, {326}, true}};
    for (const auto& row : rows) {
        Element* stay = Command(*pc, 161);
        stay->mePosture = VLposture(row.posture);
        stay->meActionState = VLactionState(row.state);
        EXPECT_EQ(Translated(*pc, stay), row.orders) << row.posture << "/" << row.state;
        EXPECT_EQ(stay->mlistOrders[0]->mbParam3, row.param3) << row.posture << "/" << row.state;
    }
    // Upright without listening: the human's idle.
    Element* upright = Command(*pc, 161);
    upright->mePosture = VLposture(1);
    // State 5 chose an order of its own in posture 23; upright it makes no difference and the
    // ordinary idle, 92, is played.
    upright->meActionState = VLactionState(5);
    EXPECT_EQ(Translated(*pc, upright), List{92});
    // A timed wait counts its frames.
    auto* wait = GenericCommand(*pc, 160);
    // The frames come from field 2 of command 160 and go into the character's countdown. The order
    // is the same 130 that an untimed wait plays in posture 16.
    wait->SetProperty(VLfield(2), int32_t(40));
    wait->mePosture = VLposture(16);
    EXPECT_EQ(Translated(*pc, wait), List{130});
    EXPECT_EQ(pc->mlCountdown, 40);
}

TEST_F(PCCommandsTest, TheShieldFacesTheDangerAndCoversACompanion) {
    auto* pc = Character();
    auto* companion = Character(KXGeoPoint2D(200.0f, 100.0f));
    auto* raise = GenericCommand(*pc, 106);
    // Field 26 is the danger point, field 28 the companion to be covered. The bond is kept at both
    // ends, the bearer's mpShieldProtected and the companion's mpShieldProtector, and both must
    // change together.
    raise->SetProperty(VLfield(26), KXGeoPoint3D(150.0f, 40.0f, 0.0f));
    raise->SetProperty(VLfield(27), int32_t(2));
    raise->SetProperty(VLfield(28), static_cast<VLElement*>(companion));
    EXPECT_EQ(Translated(*pc, raise), List{170});
    EXPECT_TRUE(pctest::Same(pc->mvDangerPoint, KXGeoPoint3D(150.0f, 40.0f, 0.0f)));
    EXPECT_EQ(pc->mpShieldProtected, companion);
    EXPECT_EQ(companion->mpShieldProtector, pc);
    EXPECT_EQ(mTitbits.Count("RemoveTitbit"), 1u);
    ASSERT_EQ(mTitbits.Count("AddTitbit"), 1u);

    // Already raised: done, and the bearer walks to the companion (no danger: stops 50 away).
    pc->SetShieldProtected(nullptr);
    EXPECT_EQ(companion->mpShieldProtector, nullptr);
    EXPECT_TRUE(pctest::Same(pc->mvDangerPoint, KXGeoPoint3D(0.0f, 0.0f, 0.0f)));
    pc->mulActionState = VLactionState(12);
    auto* again = GenericCommand(*pc, 106);
    again->SetProperty(VLfield(28), static_cast<VLElement*>(companion));
    EXPECT_TRUE(Translated(*pc, again).empty());
    EXPECT_EQ(again->meState, Element::StateFinished);
    // The walk is started as an element of its own, so the manager has to run before it becomes
    // the current one.
    Manager().Hourglass();
    // From answers null for an element that is not a movement, so it is checked before the target
    // and the distance are read.
    auto* seek = VLSequenceElementMovement::From(pc->mpCurrentElement);
    ASSERT_NE(seek, nullptr);
    EXPECT_EQ(seek->mpTargetElement, companion);
    EXPECT_FLOAT_EQ(seek->mfDistance, 50.0f);
}

TEST_F(PCCommandsTest, JoiningAShieldBearerNeedsAFreeRaisedShield) {
    auto* pc = Character();
    auto* bearer = Character(KXGeoPoint2D(130.0f, 100.0f));
    // The bearer's action state is still the one he was created with, so his shield is down and
    // the step is stopped without orders.
    auto* join = Interaction(*pc, 109, bearer);
    EXPECT_TRUE(Translated(*pc, join).empty());
    EXPECT_EQ(join->meState, Element::StateStopped) << "shield not raised";
    bearer->mulActionState = VLactionState(13);
    // 13 is the order that command 77 crouches with: an upright character goes down first and
    // joins afterwards. With posture 10 recorded that part falls away and 319 stands alone.
    EXPECT_EQ(Translated(*pc, Interaction(*pc, 109, bearer)), (List{13, 319}));
    auto* crouched = Interaction(*pc, 109, bearer);
    crouched->mePosture = VLposture(10);
    EXPECT_EQ(Translated(*pc, crouched), List{319});
    // The shield is still raised, so what refuses the newcomer now is only the third character
    // already behind it.
    bearer->mpShieldProtected = Character();
    auto* taken = Interaction(*pc, 109, bearer);
    Translated(*pc, taken);
    EXPECT_EQ(taken->meState, Element::StateStopped) << "the bearer covers another";
}

TEST_F(PCCommandsTest, StranglingTellsABusyNPCsBrainToStop) {
    auto* pc = Character();
    auto* soldier = MakeHuman<zrtest::TestSoldier>(KXGeoPoint2D(110.0f, 100.0f));
    soldier->mulActionState = VLactionState(2);
    EXPECT_EQ(Translated(*pc, Interaction(*pc, 115, soldier)), List{244});
    ASSERT_EQ(soldier->mvecStimuli.size(), 1u);
    EXPECT_EQ(soldier->mvecStimuli[0].meType, 70u);
    soldier->mulActionState = VLactionState(0);
    // The same step on an idle soldier. The list is not cleared in between, so a size still at 1
    // means that nothing was sent this time.
    Translated(*pc, Interaction(*pc, 115, soldier));
    EXPECT_EQ(soldier->mvecStimuli.size(), 1u);
}

TEST_F(PCCommandsTest, TheShoulderPairBrokenByDamage) {
    auto* carrier = Character();
    auto* climber = Character();
    // The carrier gets a known position because the climber's fall is aimed at it. The order holds
    // the point itself, so it stays good after the link to the carrier is cut.
    carrier->mpSprite->mvPosition3D = KXGeoPoint3D(100.0f, 100.0f, 0.0f);
    climber->mpSprite->mulPosture = VLposture(16);
    climber->mpCarrier = carrier;
    auto* fall = Command(*climber, 45);
    EXPECT_EQ(Translated(*climber, fall), List{301});
    EXPECT_TRUE(pctest::Same(fall->mlistOrders[0]->mv3D, carrier->mpSprite->mvPosition3D));
    EXPECT_EQ(climber->mpCarrier, nullptr);
    // The carrier's end of the pair is set only now, so each half of the test breaks one end: the
    // climber falls with 301 and forgets his carrier, the carrier plays 44 and forgets his load.
    carrier->mpCarriedBody = climber;
    carrier->mpSprite->mulPosture = VLposture(15);
    EXPECT_EQ(Translated(*carrier, Command(*carrier, 45)), List{44});
    EXPECT_EQ(carrier->mpCarriedBody, nullptr);
}

TEST_F(PCCommandsTest, TransitionMasks) {
    auto* pc = Character();
    // Bits of the masks name what a step accepts. Command 96 asks for 0x10, which stands for
    // posture 16, command 102 for 0x20, which posture 11 satisfies, and command 100 for action bit
    // 0x2000, the listening state.
    const struct {
        uint32_t command, action, posture;
    } rows[] = {{10, 1, 1},       {87, 1, 1},      {117, 1, 1},      {45, 0x103, 0x210}, {50, 0x21, 1},
                {83, 0x21, 0x241}, {94, 1, 8},     {96, 1, 0x10},    {98, 1, 0x8000},    {100, 0x2000, 1},
                {102, 1, 0x20},   {103, 1, 0x41}, {104, 1, 0x41},   {109, 1, 0x41}};
    for (const auto& row : rows) {
        uint32_t action = 0, posture = 0, final = 0;
        pc->GetTransitionFlags(Command(*pc, row.command), action, posture, final);
        EXPECT_EQ(action, row.action) << row.command;
        EXPECT_EQ(posture, row.posture) << row.command;
        EXPECT_EQ(final, 0u) << row.command;
    }
    // Staying in an area where characters may not act: crouched, hands free.
    uint32_t action = 0, posture = 0, final = 0;
    pc->GetTransitionFlags(Command(*pc, 161), action, posture, final);
    EXPECT_EQ(action, 0x1dff9u) << "the human's";
    VLSectorMotionArea area;
    area.mbAreaFlag = true;
    pc->mpSprite->mpSector = &area;
    pc->GetTransitionFlags(Command(*pc, 161), action, posture, final);
    // Both bits of 0x8001 are also in the human's 0x1dff9, so the area narrows what is allowed and
    // adds nothing new.
    EXPECT_EQ(action, 0x8001u);
    EXPECT_EQ(posture, 2u);
    // The area is a local of this test and the character lives in the fixture, so the pointer is
    // taken back before the area is gone.
    pc->mpSprite->mpSector = nullptr;
}

TEST_F(PCCommandsTest, EndingTheListeningNeedsAListeningCharacter) {
    auto* pc = Character();
    Element* end = Command(*pc, 100);
    // False means the step cannot be prepared: there is no transition that brings a character into
    // listening just to end it. With state 17 recorded nothing stands in the way.
    EXPECT_FALSE(pc->GenerateTransition(end));
    Element* listening = Command(*pc, 100);
    listening->meActionState = VLactionState(17);
    EXPECT_TRUE(pc->GenerateTransition(listening));
}

TEST_F(PCCommandsTest, PostureTransitionsLeaveTheCharactersPostures) {
    auto* pc = Character();
    auto* companion = Character();
    // Mask 0x1 asks for the upright posture. A second bit that admits the posture held, such as
    // 0x1000 for 11 or 0x400 for 14, leaves everything as it is and adds no order. Postures 21 to
    // 23 play their order but keep their number in the element.
    const struct {
        uint32_t posture;
        uint32_t mask;
        List orders;
        uint32_t after;
    } rows[] = {
        {11, 0x1, {188}, 1},   {11, 0x1001, {}, 11}, {14, 0x1, {181}, 1},    {14, 0x401, {}, 14},
        {16, 0x1, {129}, 1},   {16, 0x201, {}, 16},  {20, 0x1, {247}, 1},    {20, 0x10001, {}, 20},
        {21, 0x1, {135}, 21},  {22, 0x1, {137}, 22}, {23, 0x1, {135}, 23},   {23, 0x40001, {}, 23},
    };
    for (const auto& row : rows) {
        Element* element = Command(*pc, 87);
        element->mePosture = VLposture(row.posture);
        // The call changes the element itself: the leaving order is appended and mePosture moves
        // on, from 11 to 1 in the first row, so that what is translated next starts from the new
        // posture.
        EXPECT_TRUE(pc->MakePostureTransition(row.mask, element)) << row.posture;
        EXPECT_EQ(Animations(element), row.orders) << row.posture << "/" << row.mask;
        EXPECT_EQ(element->mePosture, row.after) << row.posture;
    }
    // Posture 15 with a companion on the shoulders puts him down first.
    pc->mpCarriedBody = companion;
    Element* carrying = Command(*pc, 87);
    carrying->mePosture = VLposture(15);
    EXPECT_TRUE(pc->MakePostureTransition(0x1, carrying));
    // Posture 14 needed 181 alone; the companion adds 200 in front of it. The order matters, as he
    // must be off the shoulders before the helper's posture is left.
    EXPECT_EQ(Animations(carrying), (List{200, 181}));
    pc->mpCarriedBody = nullptr;
    // Posture 11 needed.
    Element* down = Command(*pc, 102);
    down->mePosture = VLposture(1);
    // Posture 11 cannot be reached by a transition, so a character not in it is refused. One
    // already in it passes with no orders added.
    EXPECT_FALSE(pc->MakePostureTransition(0x20, down));
    down->mePosture = VLposture(11);
    EXPECT_TRUE(pc->MakePostureTransition(0x20, down));
    EXPECT_TRUE(Animations(down).empty());
    // Posture 16 needed.
    Element* off = Command(*pc, 96);
    off->mePosture = VLposture(1);
    EXPECT_FALSE(pc->MakePostureTransition(0x10, off));

    // Leaving the waiting posture 21 through the pipeline plays 135 before the command's orders.
    pc->mpSprite->mulPosture = VLposture(21);
    // Orders pile up in the element in the order of the calls: GenerateTransition puts 135 in
    // first, then Translate with command 0 appends the 217 of the element's own command 87.
    Element* heal = Interaction(*pc, 87, companion);
    ASSERT_TRUE(pc->GenerateTransition(heal));
    pc->Translate(heal, VLcommand(0));
    EXPECT_EQ(Animations(heal), (List{135, 217}));
}

TEST_F(PCCommandsTest, WalkingBehindARaisedShield) {
    auto* pc = Character();
    const struct {
        uint32_t posture, state, animation, expected;
    } rows[] = {{1, 12, 6, 305}, {1, 14, 187, 305}, {1, 13, 10, 10}, {1, 8, 6, 303}, {10, 12, 6, 6}};
    for (const auto& row : rows) {
        // Built directly with its animation, because that is the value DetermineMovementAnimation
        // reads and replaces in place, going by the posture and state recorded in the walk.
        auto* walk = Own<VLSequenceElementMovement>(*pc, 1, VLcommand(20), pc, VLanimation(row.animation),
                                                    KXGeoPoint2D(150.0f, 100.0f), nullptr, 0.0f, 0u);
        walk->mePosture = VLposture(row.posture);
        walk->meActionState = VLactionState(row.state);
        pc->DetermineMovementAnimation(walk);
        // In posture 10 the test asks only that the upright shield walk, 305, is not chosen.
        // Upright, states 12 and 14 turn 6 and 187 into 305, state 8 turns 6 into 303, and state
        // 13 leaves 10 alone.
        if (row.posture == 10) {
            EXPECT_NE(walk->meAnimation, 305u);
        } else {
            EXPECT_EQ(walk->meAnimation, row.expected) << row.state << "/" << row.animation;
        }
    }
}

}  // namespace
