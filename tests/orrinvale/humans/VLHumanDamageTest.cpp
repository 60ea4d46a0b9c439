// The reactions of a human to damage elements: blows, arrows, sword strikes, and the fall of a
// climber off his lift.
#include <gtest/gtest.h>

#include "orrinvale/engine/VLOrder.h"
#include "orrinvale/levelmap/VLDoor.h"
#include "orrinvale/levelmap/VLSectorLift.h"
#include "orrinvale/levelmap/VLSectorPlane.h"
#include "tests/orrinvale/humans/HumanDamageFixture.h"
#include "tests/orrinvale/levelmap/LevelMapFixture.h"

namespace {

using humantest::HumanDamageTest;
using List = std::vector<uint32_t>;
using Element = VLSequenceElement;

// A victim in a posture and action state, with life and consciousness, for each case of a row.
struct Case {
    const char* name;
    // Raw numbers, cast to the engine's enums in React, so a row can hold postures and states that
    // belong to no group.
    uint32_t posture, state;
    // The animations expected when the victim is dead, unconscious or still conscious. An empty
    // list means that the translation adds no order.
    List dead, unconscious, hit;
};

// Drives the reaction tables: each row is played three times, each time with a newly made victim,
// so no posture, life or count of ouches carries over from one case to the next.
class HumanReactionTest : public HumanDamageTest {
protected:
    // The orders of a fresh victim for `kind` 0 dead, 1 unconscious, 2 conscious.
    template <typename Translate>
    List React(const Case& row, int kind, Translate translate, zrtest::TestCivilian** victim = nullptr) {
        auto* human = MakeHuman();
        human->mpSprite->mulPosture = VLposture(row.posture);
        human->mulActionState = VLactionState(row.state);
        // Life and the unconscious flag are set apart: kind 0 has no life and is not unconscious,
        // kind 1 has 50 life and is unconscious, kind 2 has 50 life and is awake.
        human->mwLifePoints = kind == 0 ? 0 : 50;
        human->mbUnconscious = kind == 1;
        auto* damage = Damage(human);
        // The tables differ in this call alone, which picks the translation for a blow, an arrow
        // or a sword strike.
        translate(*human, damage);
        if (victim != nullptr) *victim = human;
        for (int32_t i = 0; i < damage->mlistOrders.GetSize(); ++i) {
            // Whatever the animation, a reaction's order carries a false third parameter and no
            // target element.
            EXPECT_FALSE(damage->mlistOrders[i]->mbParam3) << row.name;
            EXPECT_EQ(damage->mlistOrders[i]->mpElement, nullptr) << row.name;
        }
        return Animations(damage);
    }
    template <typename Translate>
    void ExpectTable(std::initializer_list<Case> rows, Translate translate) {
        for (const Case& row : rows) {
            for (int kind = 0; kind < 3; ++kind) {
                zrtest::TestCivilian* human = nullptr;
                // The kind picks the column of the row: 0 the dead list, 1 the unconscious one, 2
                // the one for a conscious victim.
                const List& expected = kind == 0 ? row.dead : kind == 1 ? row.unconscious : row.hit;
                EXPECT_EQ(React(row, kind, translate, &human), expected) << row.name << ", case " << kind;
                // One ouch per translation, even in a row whose lists are empty, such as the blow
                // in action state 18. The count belongs to the hit and not to the orders it
                // brings.
                EXPECT_EQ(human->mulOuches, 1u) << row.name;
            }
        }
    }
};

TEST_F(HumanReactionTest, ABlowBringsTheReactionOfPostureAndActionState) {
    // A conscious victim reacts differently from an unconscious one only on guard: 102 against
    // 107. In the other rows the last two columns are equal, as both go down.
    ExpectTable(
        {
            {"upright, hands free", 1, 0, {41}, {44}, {44}},
            {"upright, aiming", 19, 5, {112}, {114}, {114}},
            {"upright, on guard", 1, 10, {105}, {107}, {102}},
            {"upright, sword state 15", 6, 15, {105}, {107}, {102}},
            {"upright, a state above 17", 1, 18, {}, {}, {}},
            {"crouched", 10, 5, {43}, {46}, {46}},
            {"no posture group", 2, 0, {41}, {44}, {44}},
        },
        [](VLElementActorHuman& human, VLSequenceElementDamage* damage) { human.TranslateDamage(damage); });
}

TEST_F(HumanReactionTest, AnArrowStaggersOrKillsButNeverKnocksOut) {
    // The last two columns agree in every row here, so consciousness plays no part in the reaction
    // to an arrow. State 18, which gives nothing for a blow, gives 41 or 40 here.
    ExpectTable(
        {
            {"upright, hands free", 1, 0, {41}, {40}, {40}},
            {"upright, a state above 17 counts as free", 1, 18, {41}, {40}, {40}},
            {"upright, aiming", 19, 4, {112}, {111}, {111}},
            {"upright, on guard", 1, 11, {105}, {104}, {104}},
            {"crouched", 22, 0, {43}, {42}, {42}},
            {"no posture group", 25, 0, {}, {}, {}},
        },
        [](VLElementActorHuman& human, VLSequenceElementDamage* damage) { human.TranslateArrowDamage(damage); });
}

TEST_F(HumanReactionTest, AStrikeThatHitsStaggersOrKnocksDownAndDeathByAStunningStrikeLooksLikeAKnockOut) {
    ExpectTable(
        {
            {"upright, hands free", 1, 0, {41}, {44}, {44}},
            {"upright, aiming", 1, 6, {112}, {114}, {114}},
            {"upright, on guard", 1, 9, {105}, {107}, {102}},
            {"crouched", 20, 0, {43}, {46}, {46}},
            {"no posture group", 0, 0, {}, {}, {}},
        },
        [](VLElementActorHuman& human, VLSequenceElementDamage* damage) {
            // The wounded flag is what makes this a strike that hits; the parried and stunned
            // flags take other ways, shown in the tests below.
            human.TranslateSwordDamage(damage, VLElementActorHuman::SwordWounded);
        });
    // Killed by a stunning strike a walker goes down as if knocked out; a rider dies.
    SwordRecord().mStrikes[3].muwStunning = 20;
    // Both damages point at this one sword, so it is declared outside the loop and outlives them
    // both in use. The strike they name, 3, is the entry that was just given a stunning of 20.
    VLSword sword(0);
    for (bool rider : {false, true}) {
        auto* human = MakeHuman();
        human->mbRider = rider;
        // Without life the table above expects 41 for free hands and 44 for a knock-out. The
        // walker gets 44 although he is dead, and the rider keeps 41.
        human->mwLifePoints = 0;
        auto* damage = Damage(human);
        damage->mpSword = &sword;
        damage->meSwordStrike = VLswordStrike(3);
        human->TranslateSwordDamage(damage, VLElementActorHuman::SwordWounded);
        EXPECT_EQ(Animations(damage), List{rider ? 41u : 44u}) << (rider ? "rider" : "walker");
    }
}

TEST_F(HumanDamageTest, AParriedStrikeOnGuardAddsNothingAndOffGuardGoesBackToTheStance) {
    // States 10 and 11 count as on guard and give an empty list; 7 does not, and gives the single
    // order 78.
    for (uint32_t state : {10u, 11u, 7u}) {
        auto* human = MakeHuman();
        human->mulActionState = VLactionState(state);
        auto* damage = Damage(human);
        human->TranslateSwordDamage(damage, VLElementActorHuman::SwordParried);
        EXPECT_EQ(Animations(damage), state == 7 ? List{78} : List{}) << state;
        EXPECT_EQ(human->mulOuches, 0u) << "a parry hurts nobody";
    }
}

TEST_F(HumanDamageTest, AKnockDownInASwordFightGoesDownGetsUpAndIsDizzyBeyond40Concussion) {
    // The two values stand on either side of the limit: 45 adds the dizziness 103 after falling
    // and getting up, while 40 itself does not yet.
    for (uint16_t concussion : {45, 40}) {
        auto* human = MakeHuman();
        auto* opponent = MakeHuman();
        // The opponent is what puts the human in a fight. The second half leaves this out, and
        // there even a concussion of 60 brings no 103.
        human->AddOpponent(opponent, nullptr);
        human->mulActionState = VLactionState(10);
        human->muwConcussion = concussion;
        auto* damage = Damage(human);
        human->TranslateSwordDamage(damage, VLElementActorHuman::SwordStunned);
        EXPECT_EQ(Animations(damage), concussion == 45 ? (List{107, 110, 103}) : (List{107, 110})) << concussion;
    }
    // Out of a fight nobody gets dizzy; a crouched one gets up as a walker does.
    auto* human = MakeHuman();
    human->mpSprite->mulPosture = VLposture(10);
    human->muwConcussion = 60;
    auto* damage = Damage(human);
    // Wound and stun together still give one knock-down, 46, and one getting up, 49, with no extra
    // stagger in front.
    human->TranslateSwordDamage(damage, VLElementActorHuman::SwordWounded | VLElementActorHuman::SwordStunned);
    EXPECT_EQ(Animations(damage), (List{46, 49}));
}

TEST_F(HumanDamageTest, TheSoldierStrikerHearsOfAGoodAndOfALethalStrike) {
    auto* striker = MakeHuman<zrtest::TestSoldier>();
    auto* victim = MakeHuman();
    // The stimuli pile up on the striker in the order of these three calls: the wound sends 65,
    // the stun alone sends nothing, and the wound at zero life sends 66.
    victim->TranslateSwordDamage(Damage(victim, 39, striker), VLElementActorHuman::SwordWounded);
    victim->TranslateSwordDamage(Damage(victim, 39, striker), VLElementActorHuman::SwordStunned);
    victim->mwLifePoints = 0;
    victim->TranslateSwordDamage(Damage(victim, 39, striker), VLElementActorHuman::SwordWounded);
    // An ASSERT, since the two lines after it index the vector and would read past its end if a
    // stimulus were absent.
    ASSERT_EQ(striker->mvecStimuli.size(), 2u) << "a knock-down without a wound tells nothing";
    EXPECT_EQ(striker->mvecStimuli[0].meType, 65u);
    EXPECT_EQ(striker->mvecStimuli[1].meType, 66u);
}

TEST_F(HumanDamageTest, LyingAndDeadBodiesTakeNoReactionButADeadRiderDiesAgain) {
    const struct {
        const char* name;
        uint32_t posture;
        bool dead, rider;
        List orders;
        // With no order to play the element finishes at once; with the rider's 41 it stays open
        // for that order.
        bool finished;
        // Differs from the first posture in one row: the dead walker in posture 3 is moved to 12,
        // while a rider keeps his posture until his death is played.
        uint32_t postureAfter;
    } rows[] = {
        {"lying, conscious", 3, false, false, {}, true, 3},
        {"lying, dead walker lies dead", 3, true, false, {}, true, 12},
        {"lying, dead rider", 3, true, true, {41}, false, 3},
        {"dead walker", 13, true, false, {}, true, 13},
        {"dead rider", 12, true, true, {41}, false, 12},
    };
    for (const auto& row : rows) {
        // Operation 0 is a blow, 1 an arrow and 2 a sword strike. The expected values have no
        // column for it, because the three must agree on bodies like these.
        for (int operation = 0; operation < 3; ++operation) {
            auto* human = MakeHuman();
            human->mpSprite->mulPosture = VLposture(row.posture);
            human->mwLifePoints = row.dead ? 0 : 40;
            human->mbRider = row.rider;
            auto* damage = Damage(human, operation == 1 ? 40 : 39);
            if (operation == 0) human->TranslateDamage(damage);
            if (operation == 1) human->TranslateArrowDamage(damage);
            if (operation == 2) human->TranslateSwordDamage(damage, VLElementActorHuman::SwordWounded);
            EXPECT_EQ(Animations(damage), row.orders) << row.name << ", operation " << operation;
            EXPECT_EQ(damage->meState == Element::StateFinished, row.finished) << row.name;
            EXPECT_EQ(human->mpSprite->mulPosture, row.postureAfter) << row.name;
            // No ouch here, not even for the dead rider who does receive an order.
            EXPECT_EQ(human->mulOuches, 0u) << row.name;
        }
    }
}

TEST_F(HumanDamageTest, ANetNeverRollsTheHumanDownASlope) {
    // Human and slope are alike for both commands, so the extra 127 comes from the command alone.
    // The 44 in the command list is a command, the one in the expected list an animation.
    for (uint32_t command : {44u, 39u}) {
        auto* human = MakeHuman();
        StandOn(*human, Slope(0.6f));
        auto* damage = Damage(human, command);
        human->TranslateDamage(damage);
        EXPECT_EQ(Animations(damage), command == 44 ? List{44} : (List{44, 127})) << command;
    }
}

TEST_F(HumanDamageTest, AClimberHitFallsToTheFootOfTheLiftFreesItAndStopsWhatWaits) {
    // A ladder whose bottom way leads onto a raised floor 20 high.
    VLSectorMotionArea ground;
    VLSightObstacle floor(VLsightObstacleTypeFloor);
    floor.mboxGround = KXGeoBoundingBox2D(0.0f, 0.0f, 500.0f, 500.0f);
    // Three points at height 20 give a level top, so the height is 20 wherever the foot lies.
    floor.mplaneTop.SetPoints(KXGeoPoint3D(0.0f, 0.0f, 20.0f), KXGeoPoint3D(1.0f, 0.0f, 20.0f),
                              KXGeoPoint3D(0.0f, 1.0f, 20.0f));
    floor.mplaneTop.InitializeAll();
    std::unique_ptr<VLSectorPlane> top(levelmaptest::MakeSector<VLSectorPlane>(
        VLsectorTypePlane, {{0.0f, 0.0f}, {500.0f, 0.0f}, {500.0f, 500.0f}, {0.0f, 500.0f}}));
    // The floor holds a plain pointer; the unique_ptr above owns the sector and has to live as
    // long as the floor is looked up.
    floor.mpSectorPlane = top.get();
    ground.mlistProjectionAreas.InsertLast(&floor);
    VLSectorLift lift;
    lift.mulKind = VLliftKindLadder;
    VLDoor bottom;
    bottom.mpSectorA = &ground;
    // The foot of the lift. It lies within the 500 by 500 floor, so the floor's height applies to
    // it.
    bottom.mpointA = KXGeoPoint2D(40.0f, 300.0f);
    lift.mpBottomDoor = &bottom;

    auto* human = MakeHuman();
    human->mpSprite->mulPosture = VLposture(4);
    human->mpSprite->mpSector = &lift;
    // The lift starts out occupied and going up, so the later checks for no occupants and no
    // upward movement show that the fall released it.
    lift.SetOccupiedUpwards(human, true);
    auto* damage = Damage(human);
    Element waiting(1, VLcommand(20), human);
    // Hung behind the damage as its postponed element. The fall must stop it, or the human would
    // still have a command waiting from before he was hit.
    damage->mpPostponed = &waiting;
    human->TranslateArrowDamage(damage);

    ASSERT_EQ(Animations(damage), List{300});
    const VLOrder& fall = *damage->mlistOrders[0];
    EXPECT_FLOAT_EQ(fall.mv3D.x, 40.0f);
    // The foot is at 300 on the map and 20 high. The height enters both coordinates: y is 300 + 20
    // = 320 and z is 20.
    EXPECT_FLOAT_EQ(fall.mv3D.y, 320.0f);
    EXPECT_FLOAT_EQ(fall.mv3D.z, 20.0f);
    EXPECT_FALSE(fall.mbParam3);
    EXPECT_EQ(lift.musOccupants, 0u);
    EXPECT_FALSE(lift.mbGoingUp);
    EXPECT_EQ(waiting.meState, Element::StateStopped);
    EXPECT_EQ(human->mulOuches, 1u);

    // Without a raised floor the foot lies on the ground.
    ground.mlistProjectionAreas.Destroy();
    auto* again = Damage(human);
    // This time a blow instead of an arrow, so both translations are seen to lead to the fall 300.
    // With no floor in the list y stays 300 and z is 0.
    human->TranslateDamage(again);
    ASSERT_EQ(Animations(again), List{300});
    EXPECT_FLOAT_EQ(again->mlistOrders[0]->mv3D.y, 300.0f);
    EXPECT_FLOAT_EQ(again->mlistOrders[0]->mv3D.z, 0.0f);
    // The waiting element is a local of this test, so the damage lets go of it before it goes out
    // of scope.
    damage->mpPostponed = nullptr;
}

}  // namespace
