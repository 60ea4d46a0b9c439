// How a human takes commands: what a body or a netted human still accepts, the queued shot of an
// aiming character, the bow's orders and the shot's follow-up, waiting by posture with the heart
// attack, the fighting walk; and the transitions in front of a command's orders.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "orrinvale/engine/VLOrder.h"
#include "orrinvale/engine/VLSequenceElementDamage.h"
#include "orrinvale/engine/VLSequenceElementInteraction.h"
#include "orrinvale/engine/VLSequenceElementMovement.h"
#include "tests/orrinvale/humans/HumanFixture.h"
#include "tests/support/ReportLog.h"

namespace {

using humantest::HumanTest;
using List = std::vector<uint32_t>;
using Element = VLSequenceElement;

// Hands commands to a human as sequence elements and reads back the animations of the orders he
// puts on them. Elements are built through Own, which stamps them with the human's posture and
// action state, so a test changes the human before creating the element or overwrites the stamp
// afterwards. Some tests call Translate alone and see just the command's own orders, while
// Translated runs the transitions first. Others call Instruct, the priority or a single transition
// directly. Archer prepares the bow tests and leaves its victim in mpTarget.
class HumanCommandsTest : public HumanTest {
protected:
    // An element owned by the test, with the human's present states recorded on it.
    template <typename T = Element, typename... Args>
    T* Own(VLElementActorHuman& human, Args&&... args) {
        auto element = std::make_unique<T>(std::forward<Args>(args)...);
        // Translation goes by the states on the element, not those on the human, so without this
        // copy an element would not start from the human's real situation.
        element->mePosture = human.mpSprite->mulPosture;
        element->meActionState = human.mulActionState;
        T* raw = element.get();
        // The vector may grow and move its unique pointers, but the elements stay where they are,
        // so the raw pointers handed out remain valid for the whole test.
        mvecOwned.push_back(std::move(element));
        return raw;
    }
    Element* Command(VLElementActorHuman& human, uint32_t command) {
        return Own(human, 1, VLcommand(command), &human);
    }
    // The transitions, then the command's own orders, as the actor core runs them.
    List Translated(VLElementActorHuman& human, Element* element) {
        // Transitions add their orders and bring the element's states up to date, and Translate
        // then builds on the result. Command 0 means the element's own command; another value
        // translates that one onto the element instead.
        EXPECT_TRUE(human.GenerateTransition(element));
        human.Translate(element, VLcommand(0));
        return Animations(element);
    }
    // An archer holding the bow with that many arrows, and a target 100 east of him.
    zrtest::TestPC* Archer(uint16_t arrows) {
        // The target stands 100 away, which keeps it inside this range of 150.
        mProfiles.marrayBows[0]->mShootTypes[0].muwRange = 150;
        auto* archer = MakeHuman<zrtest::TestPC>(KXGeoPoint2D(100.0f, 300.0f), 4);
        archer->InitializeWeapons(0, 0);
        zrtest::ScriptedSprite::Of(*archer).mpointCurrentFrame = KXGeoPoint2D(100.0f, 300.0f);
        archer->SetAmmoAmount(VLaction(1), arrows);
        // State 4 is holding the bow, so shots need no taking out first. Tests that want free
        // hands set the state back themselves.
        archer->mulActionState = VLactionState(4);
        mpTarget = MakeHuman(KXGeoPoint2D(200.0f, 300.0f));
        return archer;
    }

    // Derived members are destroyed before the base fixture, so the elements are gone before
    // anything the base holds.
    std::vector<std::unique_ptr<Element>> mvecOwned;
    zrtest::TestCivilian* mpTarget = nullptr;
};

// The unconscious human refuses command 41 without touching the element's state, but takes 38.
// Under two nets he refuses even command 44, which he still takes when the count is 1.
TEST_F(HumanCommandsTest, BodiesAndNettedHumansTakeOnlyDamageWaitingAndOneNet) {
    auto* human = MakeHuman();
    human->mbUnconscious = true;
    Element* stone = Own<VLSequenceElementDamage>(*human, 1, VLcommand(41), human, nullptr);
    EXPECT_FALSE(human->Instruct(stone));
    EXPECT_EQ(stone->meState, Element::StateNew) << "left untouched";
    EXPECT_TRUE(human->Instruct(Own<VLSequenceElementDamage>(*human, 1, VLcommand(38), human, nullptr)));

    auto* netted = MakeHuman();
    netted->muwNetCount = 2;
    EXPECT_FALSE(netted->Instruct(Own<VLSequenceElementDamage>(*netted, 1, VLcommand(44), netted, nullptr)));
    EXPECT_FALSE(netted->Instruct(Command(*netted, 20)));
    netted->muwNetCount = 1;
    EXPECT_TRUE(netted->Instruct(Own<VLSequenceElementDamage>(*netted, 1, VLcommand(44), netted, nullptr)));
}

TEST_F(HumanCommandsTest, AnAimingCharacterQueuesItsShot) {
    auto* pc = MakeHuman<zrtest::TestPC>();
    auto* target = MakeHuman();
    VLOrder aiming;
    // Playing animation 90 is what makes the character count as aiming. His action state is not
    // touched.
    zrtest::ScriptedSprite::Of(*pc).PerformAction(&aiming, VLanimation(90), VLframeProgression(0), false);
    auto* shot = Own<VLSequenceElementInteraction>(*pc, 1, VLcommand(35), pc, target);
    // False does not mean that the shot is lost: Instruct refuses to start it now and keeps it in
    // the shoot list.
    EXPECT_FALSE(pc->Instruct(shot));
    EXPECT_TRUE(pc->HasPendingShots());
    EXPECT_EQ(pc->mlistShootList[0], shot);
    // The list points at an element that the fixture is about to destroy, so it is emptied first.
    pc->ClearShootList();
}

// The priority of waiting, command 161, depends on the human's condition: 10 when well, 3 when
// unconscious, 2 when dead.
TEST_F(HumanCommandsTest, PrioritiesByCommand) {
    auto* human = MakeHuman();
    const struct {
        uint32_t command, priority;
    } rows[] = {{29, 1}, {108, 1}, {74, 2}, {44, 5}, {68, 5}, {54, 7}, {67, 7}, {178, 8}, {106, 8}, {70, 9}, {161, 10}};
    for (const auto& row : rows) {
        EXPECT_EQ(human->DeterminePriority(Command(*human, row.command)), row.priority) << row.command;
    }
    human->mbUnconscious = true;
    EXPECT_EQ(human->DeterminePriority(Command(*human, 161)), 3u);
    // He is still unconscious here, so the 2 shows that death is looked at before unconsciousness.
    human->mwLifePoints = 0;
    EXPECT_EQ(human->DeterminePriority(Command(*human, 161)), 2u);
}

// Both elements carry state 4. As the element's own command, 29 has nothing left to do and
// finishes at once. Asked for on behalf of command 35, it gives its orders whatever the state.
TEST_F(HumanCommandsTest, TakingTheBowOutInABowStateEndsAsOwnCommandButNotThroughATransition) {
    auto* human = MakeHuman();
    human->mulActionState = VLactionState(4);
    Element* own = Command(*human, 29);
    human->Translate(own, VLcommand(0));
    EXPECT_EQ(own->meState, Element::StateFinished);
    EXPECT_TRUE(Animations(own).empty());
    Element* through = Command(*human, 35);
    human->Translate(through, VLcommand(29));
    EXPECT_EQ(Animations(through), (List{85, 87}));
    // The posture must change before the next element is created, because creation is when it is
    // copied. The same command then gives 272 and 274 in place of 85 and 87.
    human->mpSprite->mulPosture = VLposture(23);
    Element* lying = Command(*human, 35);
    human->Translate(lying, VLcommand(29));
    EXPECT_EQ(Animations(lying), (List{272, 274}));
}

// Order 93 is the shot and the one after it depends on the arrows. The last arrow ends with 86, a
// spare one with 87, and command 178 ends with 86 even with two arrows. With none there are no
// orders at all.
TEST_F(HumanCommandsTest, TheShotEndsByTheArrowsLeftAndTheScriptsShotNeverNocksAnother) {
    const struct {
        uint16_t arrows;
        uint32_t command;
        List orders;
    } rows[] = {{1, 35, {93, 86}}, {2, 35, {93, 87}}, {2, 178, {93, 86}}, {0, 35, {}}};
    for (const auto& row : rows) {
        auto* archer = Archer(row.arrows);
        auto* shot = Own<VLSequenceElementInteraction>(*archer, 1, VLcommand(row.command), archer, mpTarget);
        archer->Translate(shot, VLcommand(0));
        EXPECT_EQ(Animations(shot), row.orders) << row.arrows << " " << row.command;
        // Without arrows the order list is empty and has no first entry to look at.
        if (!row.orders.empty()) {
            EXPECT_EQ(shot->mlistOrders[0]->mpElement, mpTarget);
        }
    }
    // From the raised bow the shot lowers it first.
    auto* archer = Archer(3);
    auto* shot = Own<VLSequenceElementInteraction>(*archer, 1, VLcommand(35), archer, mpTarget);
    // Only the element is put in state 5, while the archer himself stays in 4. The extra 91 in
    // front therefore comes from the element's state.
    shot->meActionState = VLactionState(5);
    archer->Translate(shot, VLcommand(0));
    EXPECT_EQ(Animations(shot), (List{91, 93, 87}));
}

// The action state picks both the attack and the pose that follows: state 0 gives 311 then 45,
// state 4 gives 312 then 116, and state 7 gives 313 then 109.
TEST_F(HumanCommandsTest, ADeadHumanWaitingUprightHasAHeartAttackAndLiesDeadByFamily) {
    const struct {
        uint32_t state;
        List orders;
    } rows[] = {{0, {307 + 4, 45}}, {4, {308 + 4, 116}}, {7, {309 + 4, 109}}};
    for (const auto& row : rows) {
        auto* human = MakeHuman();
        human->mwLifePoints = 0;
        human->mulActionState = VLactionState(row.state);
        Element* wait = Command(*human, 161);
        wait->mePosture = VLposture(1);
        // A new log per row holds just that row's message, so the comparison below also proves
        // that exactly one was reported.
        zrtest::ReportLog log;
        human->Translate(wait, VLcommand(0));
        EXPECT_EQ(Animations(wait), row.orders) << row.state;
        const std::string expected =
            "ACHTUNG ! Actor having heart-attack (posture : 1, action state : " + std::to_string(row.state);
        EXPECT_EQ(log.Messages(), std::vector<std::string>{expected}) << "no closing parenthesis";
    }
}

// For an awake human in state 0, command 160 gives 48 and command 161 gives 49. Unconscious in
// state 7, he gets 108 from 161, the same order that 160 gives him awake.
TEST_F(HumanCommandsTest, WaitingKeepsALyingHumanLyingOrGetsHimUpByPosture) {
    auto* human = MakeHuman();
    human->mpSprite->mulPosture = VLposture(3);
    const struct {
        uint32_t command, state;
        bool unconscious;
        uint32_t order;
    } rows[] = {{160, 0, false, 48}, {160, 7, false, 108}, {161, 0, false, 49},
                {161, 4, false, 117}, {161, 7, true, 108}, {161, 5, true, 115}};
    for (const auto& row : rows) {
        human->mbUnconscious = row.unconscious;
        Element* wait = row.command == 160 ? Own<VLSequenceElementGeneric>(*human, 1, VLcommand(160), human)
                                           : Command(*human, 161);
        // Overwrites the state copied from the human, so one human serves all the rows.
        wait->meActionState = VLactionState(row.state);
        human->Translate(wait, VLcommand(0));
        EXPECT_EQ(Animations(wait), List{row.order}) << row.command << "/" << row.state;
    }
    // Awake again but under a net, he gets 324, whatever lying posture he had, and the element's
    // posture is moved to 17.
    human->mbUnconscious = false;
    human->muwNetCount = 1;
    Element* netted = Command(*human, 161);
    human->Translate(netted, VLcommand(0));
    EXPECT_EQ(Animations(netted), List{324});
    EXPECT_EQ(netted->mePosture, 17u);
}

// In state 0 the opponent decides: 52 with one, 0 without. States 8 and 9 share order 54, and 10
// and 11 share 77.
TEST_F(HumanCommandsTest, WaitingUprightHoldsWhatTheHandsHold) {
    auto* human = MakeHuman();
    const struct {
        uint32_t state;
        bool opponent;
        uint32_t order;
    } rows[] = {{4, false, 89}, {5, false, 92}, {8, false, 54}, {11, false, 77}, {13, false, 171},
                {15, false, 152}, {16, false, 162}, {0, false, 0}, {0, true, 52}, {10, true, 77}, {9, true, 54}};
    auto* opponent = MakeHuman();
    for (const auto& row : rows) {
        // Empties the list so that opponents from an earlier row do not carry over into one that
        // wants none.
        human->mlistOpponents.Destroy();
        if (row.opponent) human->mlistOpponents.InsertLast({opponent, nullptr});
        Element* wait = Command(*human, 161);
        wait->meActionState = VLactionState(row.state);
        human->Translate(wait, VLcommand(0));
        EXPECT_EQ(Animations(wait), List{row.order}) << row.state;
    }
    human->mlistOpponents.Destroy();
}

// In posture 1 and state 8 the walks 6 and 187 become 303 and 10 becomes 304, while 16 is left as
// it is.
TEST_F(HumanCommandsTest, AFightingWalkStepsAndACrouchedOneIsTheCoresWalk) {
    auto* human = MakeHuman();
    for (const auto& [posture, animation, expected] :
         std::vector<std::tuple<uint32_t, uint32_t, uint32_t>>{{1, 6, 303}, {1, 187, 303}, {1, 10, 304}, {1, 16, 16}}) {
        auto* walk = Own<VLSequenceElementMovement>(*human, 1, VLcommand(20), human, VLanimation(animation),
                                                    KXGeoPoint2D(150.0f, 100.0f), nullptr, 0, 2.0f, 0u);
        walk->mePosture = VLposture(posture);
        walk->meActionState = VLactionState(8);
        human->DetermineMovementAnimation(walk);
        EXPECT_EQ(walk->meAnimation, expected) << animation;
    }
    auto* crouched = Own<VLSequenceElementMovement>(*human, 1, VLcommand(20), human, VLanimation(6),
                                                    KXGeoPoint2D(150.0f, 100.0f), nullptr, 0, 2.0f, 0u);
    crouched->mePosture = VLposture(10);
    crouched->meActionState = VLactionState(8);
    // The method writes its answer into the element, so the comparison needs a twin with the same
    // values instead of a second call on the first one.
    auto* reference = Own<VLSequenceElementMovement>(*human, 1, VLcommand(20), human, VLanimation(6),
                                                     KXGeoPoint2D(150.0f, 100.0f), nullptr, 0, 2.0f, 0u);
    reference->mePosture = VLposture(10);
    reference->meActionState = VLactionState(8);
    human->DetermineMovementAnimation(crouched);
    // The qualified name skips the human's override and runs the base class version. The later
    // check against 303 makes sure that the match is not on the fighting step.
    human->VLElementActor::DetermineMovementAnimation(reference);
    EXPECT_EQ(crouched->meAnimation, reference->meAnimation);
    EXPECT_NE(crouched->meAnimation, 303u);
}

// Translates without transitions, so a command that does not fit the state yields no orders and
// finishes immediately. Command 52 gives 76 and 77 from state 7 but nothing from 10, and 54 gives
// 78 from 10 but nothing from 7.
TEST_F(HumanCommandsTest, SwordCommandsAndTheGuard) {
    auto* human = MakeHuman();
    auto* opponent = MakeHuman();
    const struct {
        uint32_t command, state;
        List orders;
    } rows[] = {{51, 8, {53}}, {51, 0, {}}, {52, 7, {76, 77}}, {52, 10, {}}, {53, 7, {320, 77, 79}},
                {54, 10, {78}}, {54, 7, {}}, {60, 7, {68}}, {67, 7, {71}}, {68, 7, {101}}, {70, 7, {96}}};
    for (const auto& row : rows) {
        auto* element = Own<VLSequenceElementInteraction>(*human, 1, VLcommand(row.command), human, opponent);
        element->meActionState = VLactionState(row.state);
        human->Translate(element, VLcommand(0));
        EXPECT_EQ(Animations(element), row.orders) << row.command << "/" << row.state;
        EXPECT_EQ(element->meState, row.orders.empty() ? Element::StateFinished : Element::StateNew) << row.command;
    }
}

// With transitions run first, command 52 from state 10 no longer ends empty: 78 leaves the guard,
// then its own 76 and 77 follow. Command 54 is itself the leaving, so 78 appears once and not
// twice.
TEST_F(HumanCommandsTest, OnGuardAParryFirstLeavesTheGuardButLeavingItDoesNot) {
    auto* human = MakeHuman();
    human->mulActionState = VLactionState(10);
    EXPECT_EQ(Translated(*human, Command(*human, 52)), (List{78, 76, 77}));
    EXPECT_EQ(Translated(*human, Command(*human, 54)), (List{78}));
}

// Lowering the raised bow, order 91, comes from the transition, and 88 and 86 are the command's
// own.
TEST_F(HumanCommandsTest, TheRaisedBowIsLoweredThenPutAwayAndFreeHandsTakeItOutToShoot) {
    auto* human = MakeHuman();
    human->mulActionState = VLactionState(5);
    Element* away = Command(*human, 32);
    EXPECT_EQ(Translated(*human, away), (List{91, 88, 86}));

    auto* archer = Archer(3);
    auto* ready = Own<VLSequenceElementInteraction>(*archer, 1, VLcommand(35), archer, mpTarget);
    EXPECT_EQ(Translated(*archer, ready), (List{93, 87})) << "the bow in hand: no take-out";
    // Set before the next element is made, which copies it. With free hands 85 and 87 take the bow
    // out, then 93 and 87 follow as for the archer who was ready.
    archer->mulActionState = VLactionState(0);
    auto* free = Own<VLSequenceElementInteraction>(*archer, 1, VLcommand(35), archer, mpTarget);
    EXPECT_EQ(Translated(*archer, free), (List{85, 87, 93, 87}));
}

// The mask comes from GetTransitionFlags and goes into the transition as it is. It has to admit
// all twelve states for both waiting commands, or orders would appear or the element's state would
// change.
TEST_F(HumanCommandsTest, WaitingKeepsEveryHumanState) {
    for (uint32_t state : {4u, 5u, 7u, 8u, 9u, 10u, 12u, 13u, 14u, 15u, 16u, 17u}) {
        auto* human = MakeHuman();
        human->mulActionState = VLactionState(state);
        for (uint32_t command : {160u, 161u}) {
            Element* wait = command == 160 ? Own<VLSequenceElementGeneric>(*human, 1, VLcommand(160), human)
                                           : Command(*human, command);
            uint32_t action = 0, posture = 0, final = 0;
            human->GetTransitionFlags(wait, action, posture, final);
            EXPECT_TRUE(human->MakeActionTransition(action, wait));
            EXPECT_TRUE(Animations(wait).empty()) << state << "/" << command;
            EXPECT_EQ(wait->meActionState, state);
        }
    }
}

// Mask 0x1 accepts the upright posture only, so order 269 is added and the element goes from 24 to
// 1. The extra bit 0x20000 accepts 24 as it is.
TEST_F(HumanCommandsTest, Posture24StandsUpUnlessTheMaskAcceptsIt) {
    auto* human = MakeHuman();
    human->mpSprite->mulPosture = VLposture(24);
    Element* walk = Command(*human, 52);
    EXPECT_TRUE(human->MakePostureTransition(0x1, walk));
    EXPECT_EQ(Animations(walk), List{269});
    EXPECT_EQ(walk->mePosture, 1u);
    EXPECT_FALSE(walk->mlistOrders[0]->mbParam3);
    // The transition changed only the first element. The sprite still has posture 24, so this one
    // starts from it again.
    Element* stay = Command(*human, 52);
    EXPECT_TRUE(human->MakePostureTransition(0x20001, stay));
    EXPECT_TRUE(Animations(stay).empty());
    EXPECT_EQ(stay->mePosture, 24u);
}

// One transition covers two steps: 85 and 87 take the bow out, 90 raises it, and the element ends
// in state 5, the raised bow.
TEST_F(HumanCommandsTest, AHighShotFromFreeHandsTakesTheBowOutAndRaisesIt) {
    auto* human = MakeHuman();
    Element* high = Command(*human, 33);
    EXPECT_TRUE(human->MakeFinalActionTransition(0x10, high));
    EXPECT_EQ(Animations(high), (List{85, 87, 90}));
    EXPECT_EQ(high->meActionState, 5u);
}

}  // namespace
