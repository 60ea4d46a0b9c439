// Falls of humans hit by a fist or pushed by a sword, played as flights; rolls down steep ground;
// healing, the unconscious stars and a free place for a dying body.
#include <gtest/gtest.h>

#include <algorithm>

#include "orrinvale/elements/VLElementNet.h"
#include "orrinvale/engine/VLOrder.h"
#include "tests/orrinvale/humans/HumanDamageFixture.h"

namespace {

using humantest::HumanDamageTest;
using List = std::vector<uint32_t>;
using Element = VLSequenceElement;

// Builds a damage element for a victim, lets the victim translate it into orders, and then hands
// one of those orders back as the current one so that a flight can be played tick by tick. Hit and
// Push stop after translation. Current is needed before an Execute call or UpdateRoll, since those
// work on the victim's current element and order.
class HumanFallsTest : public HumanDamageTest {
protected:
    // The hitter may be null. The harder flag has to be on the element before the translation,
    // because the translation picks the animation by it, for example 307 without the flag and 311
    // with it.
    VLSequenceElementDamage* Hit(zrtest::TestCivilian* victim, VLElement* hitter, bool harder) {
        auto* damage = Damage(victim, 42, hitter);
        damage->mbHitHarder = harder;
        victim->TranslateHitDamage(damage);
        return damage;
    }
    // A pushed victim in the posture and action state with that concussion.
    VLSequenceElementDamage* Push(zrtest::TestCivilian* victim, uint32_t posture, uint32_t state, uint32_t flags) {
        // Posture and action state are set before the translation, which chooses the orders by
        // them. The strike and sword are not set here, so a test that plays the flight adds them
        // to the returned element afterwards.
        victim->mpSprite->mulPosture = VLposture(posture);
        victim->mulActionState = VLactionState(state);
        auto* damage = Damage(victim, 39, mpStriker);
        victim->TranslatePushDamage(damage, flags);
        return damage;
    }
    // The order runs as the victim's current order of the damage element, first tick or not.
    static void Current(VLElementActorHuman& victim, VLSequenceElementDamage* damage, VLOrder& order, bool first) {
        // Links order, element and victim both ways. The victim keeps a bare pointer to the order,
        // so a local order must outlive its use or be unhooked by clearing mpCurrentOrder.
        order.mpSequenceElement = damage;
        victim.mpCurrentElement = damage;
        victim.mpCurrentOrder = &order;
        victim.mbNewOrder = first;
    }
    // Gives access to the scripted double behind the element's sprite, which hands out prepared
    // flight results and records the take-off velocity, the directions and the calls made.
    zrtest::ScriptedSprite& SpriteOf(VLElement& element) { return zrtest::ScriptedSprite::Of(element); }

    // Passed by Push as the one who strikes. It stays null until a test sets it, so it has to be
    // assigned before the first Push whose orders should point at a striker.
    zrtest::TestSoldier* mpStriker = nullptr;
};

TEST_F(HumanFallsTest, BodiesIgnoreAHitAndOthersFallBackOrInPlaceByTheirActionState) {
    // In these postures the hit is over at once: the element is finished by the translation
    // itself, no order is queued and no ouch is counted.
    for (uint32_t posture : {3u, 7u, 9u, 12u, 13u, 16u, 17u, 18u}) {
        auto* victim = MakeHuman();
        victim->mpSprite->mulPosture = VLposture(posture);
        auto* damage = Hit(victim, nullptr, false);
        EXPECT_EQ(damage->meState, Element::StateFinished) << posture;
        EXPECT_EQ(damage->mlistOrders.GetSize(), 0) << posture;
        EXPECT_EQ(victim->mulOuches, 0u) << posture;
    }
    // The last column is the animation of an ordinary hit; a harder one plays the animation four
    // higher, so state 4 gives 308 or 312. Posture 4 is the exception and gives 283 for both.
    const struct {
        uint32_t posture, state, back;
    } rows[] = {{1, 0, 307}, {19, 4, 308}, {1, 10, 309}, {24, 15, 309}, {10, 8, 310}, {4, 0, 283}};
    auto* hitter = MakeHuman();
    for (const auto& row : rows) {
        for (bool harder : {false, true}) {
            // A fresh victim for each pass keeps the ouch count at exactly one and stops the
            // posture of one fall from leaking into the next.
            auto* victim = MakeHuman();
            victim->mpSprite->mulPosture = VLposture(row.posture);
            victim->mulActionState = VLactionState(row.state);
            auto* damage = Hit(victim, hitter, harder);
            const uint32_t expected = row.back == 283 ? 283 : row.back + (harder ? 4 : 0);
            ASSERT_EQ(Animations(damage), List{expected}) << row.posture << "/" << row.state;
            // The order carries the hitter as its element, and its third parameter stays false,
            // unlike in the order made by TranslateRoll.
            EXPECT_EQ(damage->mlistOrders[0]->mpElement, hitter);
            EXPECT_FALSE(damage->mlistOrders[0]->mbParam3);
            EXPECT_EQ(victim->mulOuches, 1u);
        }
    }
}

TEST_F(HumanFallsTest, AThrownBackBodyFlies30AwayFacingTheHitterAndLandsLyingOrDead) {
    auto* hitter = MakeHuman(KXGeoPoint2D(70.0f, 100.0f));
    auto* victim = MakeHuman(KXGeoPoint2D(100.0f, 100.0f), 2);
    auto* damage = Hit(victim, hitter, false);
    VLOrder& order = *damage->mlistOrders[0];
    zrtest::ScriptedSprite& sprite = SpriteOf(*victim);
    // One result is used up per tick and comes back from ExecuteFallingHit: 1 at take-off, 2 in
    // the air, 3 on landing.
    sprite.mvecFlightResults = {1, 2, 3};

    Current(*victim, damage, order, true);
    EXPECT_EQ(victim->ExecuteFallingHit(&order, VLanimation(44), false), 1);
    EXPECT_EQ(damage->mePriority, 0u) << "nothing may stop the fall";
    // The hitter stands at x 70 and the victim at x 100 on the same height, so away from the
    // hitter is straight along +x and the 30 falls wholly on that axis.
    EXPECT_FLOAT_EQ(sprite.mvTakeOffVelocity.x, 30.0f);
    EXPECT_FLOAT_EQ(sprite.mvTakeOffVelocity.y, 0.0f);
    EXPECT_EQ(sprite.musDirection, 12u) << "facing the hitter, to the west";
    EXPECT_EQ(sprite.musTargetDirection, 12u);
    EXPECT_EQ(victim->mpSprite->mulPosture, 9u);
    EXPECT_EQ(victim->mulActionState, 2u);

    // Take-off belongs to the first tick of an order. With the flag cleared the later ticks only
    // go on with the flight, which is why ReadyForTakeOff is counted once at the end.
    victim->mbNewOrder = false;
    EXPECT_EQ(victim->ExecuteFallingHit(&order, VLanimation(44), false), 2);
    EXPECT_EQ(victim->mpSprite->mulPosture, 9u);
    // The life points drop to zero in mid-flight to show that the landing posture is chosen at
    // touchdown: 13 for a dead body here, 3 for a living one below.
    victim->mwLifePoints = 0;
    EXPECT_EQ(victim->ExecuteFallingHit(&order, VLanimation(44), false), 3);
    EXPECT_EQ(victim->mpSprite->mulPosture, 13u) << "landed dead";
    EXPECT_EQ(std::count(sprite.mCalls.begin(), sprite.mCalls.end(), "ReadyForTakeOff"), 1);

    // Without a hitter the body flies backwards, facing where it faced.
    auto* alone = MakeHuman(KXGeoPoint2D(100.0f, 100.0f), 0);
    auto* push = Hit(alone, nullptr, false);
    Current(*alone, push, *push->mlistOrders[0], true);
    alone->ExecuteFallingHit(push->mlistOrders[0], VLanimation(44), false);
    EXPECT_FLOAT_EQ(SpriteOf(*alone).mvTakeOffVelocity.x, 0.0f);
    // Map y grows downwards and direction 0 faces up, so flying backwards means a positive y.
    EXPECT_GT(SpriteOf(*alone).mvTakeOffVelocity.y, 0.0f) << "thrown down the map, facing up";
    EXPECT_EQ(alone->mpSprite->musDirection, 0u);
    EXPECT_EQ(alone->mpSprite->mulPosture, 3u) << "landed alive";
}

TEST_F(HumanFallsTest, AChargingRiderThrowsAlongHisOwnFacingAndAHitHardFallsInPlace) {
    // The rider stands west of the victim but faces 8, down the map. A throw away from the hitter
    // would give (30, 0), so the expected (0, 30) can come only from the rider's facing.
    auto* rider = MakeHuman<zrtest::TestSoldier>(KXGeoPoint2D(70.0f, 100.0f), 8);
    rider->mbRider = true;
    VLOrder charge;
    // Animation 290 as the rider's current order is what marks the charge.
    charge.meAnimation = VLanimation(290);
    rider->mpCurrentOrder = &charge;
    auto* victim = MakeHuman(KXGeoPoint2D(100.0f, 100.0f));
    auto* damage = Hit(victim, rider, false);
    Current(*victim, damage, *damage->mlistOrders[0], true);
    victim->ExecuteFallingHit(damage->mlistOrders[0], VLanimation(44), false);
    EXPECT_NEAR(SpriteOf(*victim).mvTakeOffVelocity.x, 0.0f, 1e-4f);
    EXPECT_FLOAT_EQ(SpriteOf(*victim).mvTakeOffVelocity.y, 30.0f) << "along the rider's facing, down the map";
    // The order is a local of this test, so the rider must not keep pointing at it. It also makes
    // the next hit by the same rider one without a charge.
    rider->mpCurrentOrder = nullptr;

    auto* struck = MakeHuman(KXGeoPoint2D(100.0f, 100.0f));
    auto* hard = Hit(struck, rider, true);
    VLOrder& order = *hard->mlistOrders[0];
    EXPECT_EQ(order.meAnimation, 311u);
    Current(*struck, hard, order, true);
    // With the last argument true the body falls where it stands: posture 1 is kept until the
    // effect frame returns 0 and lays the body down in posture 3, with no take-off at all.
    EXPECT_EQ(struck->ExecuteFallingHit(&order, VLanimation(44), true), 1);
    EXPECT_EQ(struck->mpSprite->mulPosture, 1u);
    EXPECT_EQ(struck->ExecuteFallingHit(&order, VLanimation(44), true), 0) << "the effect frame";
    EXPECT_EQ(struck->mpSprite->mulPosture, 3u);
    EXPECT_EQ(std::count(SpriteOf(*struck).mCalls.begin(), SpriteOf(*struck).mCalls.end(), "ReadyForTakeOff"), 0);
}

TEST_F(HumanFallsTest, APushFallsGetsUpWhenKnockedDownAndASwordsmanIsDizzyBeyond40) {
    mpStriker = MakeHuman<zrtest::TestSoldier>();
    // Bit 2 of the flags asks for a knock-down and brings the getting-up order after the fall;
    // flag 1 alone gives just the fall. The dizzy order 103 needs action state 10, a knock-down
    // and a concussion above 40, so 41 adds it, 40 does not, and the archer at 90 goes without.
    const struct {
        const char* name;
        uint32_t posture, state;
        uint16_t concussion;
        uint32_t flags;
        List orders;
    } rows[] = {
        {"swordsman knocked down at 41", 1, 10, 41, 2, {317, 110, 103}},
        {"swordsman knocked down at 40", 1, 10, 40, 2, {317, 110}},
        {"swordsman only hit", 1, 10, 90, 1, {317}},
        {"archer knocked down", 19, 5, 90, 3, {316, 117}},
        {"hands free knocked down", 1, 17, 90, 2, {315, 49}},
        {"crouched knocked down: no getting up known", 10, 0, 90, 2, {318, 283}},
        {"a state above 17", 1, 18, 0, 2, {}},
    };
    for (const auto& row : rows) {
        auto* victim = MakeHuman();
        victim->muwConcussion = row.concussion;
        auto* damage = Push(victim, row.posture, row.state, row.flags);
        EXPECT_EQ(Animations(damage), row.orders) << row.name;
        for (int32_t i = 0; i < damage->mlistOrders.GetSize(); ++i) {
            EXPECT_EQ(damage->mlistOrders[i]->mpElement, mpStriker) << row.name;
        }
        // Holds for the last row too, where state 18 yields no orders: the ouch is counted even
        // when nothing is played.
        EXPECT_EQ(victim->mulOuches, 1u) << row.name;
    }
    // A climber falls off the lift; a lying body only settles its posture.
    auto* climber = MakeHuman();
    EXPECT_EQ(Animations(Push(climber, 5, 0, 2)), List{300});
    auto* dead = MakeHuman();
    // A dead body in posture 3 goes to 12, while the unconscious one in posture 9 goes to 3.
    // Neither gets an order, so the posture has to be set by the translation itself.
    dead->mwLifePoints = 0;
    EXPECT_EQ(Animations(Push(dead, 3, 0, 2)), List{});
    EXPECT_EQ(dead->mpSprite->mulPosture, 12u);
    auto* knockedOut = MakeHuman();
    knockedOut->mbUnconscious = true;
    EXPECT_EQ(Animations(Push(knockedOut, 9, 0, 2)), List{});
    EXPECT_EQ(knockedOut->mpSprite->mulPosture, 3u);
}

TEST_F(HumanFallsTest, ADeadRiderPushedDiesAgainAndRollsDownSteepGround) {
    mpStriker = MakeHuman<zrtest::TestSoldier>();
    auto* rider = MakeHuman();
    rider->mbRider = true;
    rider->mwLifePoints = 0;
    // State 10 would give a living victim the fall 317; being a dead rider takes precedence and
    // gives 41.
    EXPECT_EQ(Animations(Push(rider, 1, 10, 2)), List{41});
    // The ground is set before the second push because the translation looks at it: a normal of
    // 0.5 is steep enough to append the roll 127.
    StandOn(*rider, Slope(0.5f));
    EXPECT_EQ(Animations(Push(rider, 1, 10, 2)), (List{41, 127}));
}

TEST_F(HumanFallsTest, APushedBodyFliesByTheStrikeAndARiderOnlyTurns) {
    mpStriker = MakeHuman<zrtest::TestSoldier>(KXGeoPoint2D(100.0f, 100.0f), 4);
    VLHtHWeaponProfile& record = SwordRecord();
    record.mStrikes[2].mKind = 2;  // push aside
    record.mStrikes[2].muwMaxDistance = 50;
    record.mStrikes[4].mKind = 4;  // full circle
    record.mStrikes[4].muwMaxDistance = 50;
    record.mStrikes[9].muwRepulsion = 7;
    VLSword sword(0);
    // The striker stands at (100, 100) facing 4, along +x. For the push aside the victim is 20
    // away and the reach is 50, which leaves 50 - 20 = 30 to fly. The lance takes its 7 from the
    // repulsion instead, and a strike of another kind gives a bare unit vector. The facing column
    // points back at the striker: 12 when he is to the west, 0 when he is up the map.
    const struct {
        const char* name;
        uint32_t strike;
        KXGeoPoint2D at;
        bool rider;
        KXGeoVector2D velocity;
        uint16_t facing;
    } rows[] = {
        {"push aside: the rest of the reach along the facing", 2, {120.0f, 100.0f}, false, {30.0f, 0.0f}, 12},
        {"full circle: the rest of the reach away from the striker", 4, {100.0f, 120.0f}, false, {0.0f, 50.0f}, 0},
        {"the lance: the repulsion along the facing", 9, {120.0f, 100.0f}, false, {7.0f, 0.0f}, 12},
        {"another kind: the facing", 0, {120.0f, 100.0f}, false, {1.0f, 0.0f}, 12},
        {"a rider turns but is not moved", 2, {120.0f, 100.0f}, true, {0.0f, 0.0f}, 12},
    };
    for (const auto& row : rows) {
        auto* victim = MakeHuman(row.at);
        victim->mbRider = row.rider;
        auto* damage = Push(victim, 1, 0, 2);
        // Sword and strike are read when the flight starts, not when the push is translated, so
        // they can be filled in after Push but must be there before the first
        // ExecuteFallingPushed.
        damage->mpSword = &sword;
        damage->meSwordStrike = VLswordStrike(row.strike);
        VLOrder& order = *damage->mlistOrders[0];
        zrtest::ScriptedSprite& sprite = SpriteOf(*victim);
        sprite.mvecFlightResults = {1, 3};
        Current(*victim, damage, order, true);
        EXPECT_EQ(victim->ExecuteFallingPushed(&order, VLanimation(107)), 1) << row.name;
        EXPECT_NEAR(sprite.mvTakeOffVelocity.x, row.velocity.x, 1e-4f) << row.name;
        EXPECT_NEAR(sprite.mvTakeOffVelocity.y, row.velocity.y, 1e-4f) << row.name;
        EXPECT_EQ(sprite.musDirection, row.facing) << row.name;
        EXPECT_EQ(victim->mpSprite->mulPosture, 9u) << row.name;
        EXPECT_EQ(victim->mulActionState, 7u) << row.name;
        victim->mbNewOrder = false;
        EXPECT_EQ(victim->ExecuteFallingPushed(&order, VLanimation(107)), 3) << row.name;
        EXPECT_EQ(victim->mpSprite->mulPosture, 3u) << row.name;
        // The action state set at take-off outlasts the landing; only the posture changes, from 9
        // to 3.
        EXPECT_EQ(victim->mulActionState, 7u) << row.name;
    }
}

TEST_F(HumanFallsTest, GroundRollsFromNormal076AndTheRollPointIsADownhillStepThatTheLevelFrees) {
    // The two values pin the limit from both sides: 0.76 still rolls and 0.77 no longer does.
    // Missing ground counts as ground that needs no roll.
    EXPECT_TRUE(VLElementActorHuman::IsRollNeeded(Slope(0.76f)));
    EXPECT_FALSE(VLElementActorHuman::IsRollNeeded(Slope(0.77f)));
    EXPECT_FALSE(VLElementActorHuman::IsRollNeeded(nullptr));

    // Normal (0, -0.8, 0.6): the step is (0, 100 x 0.5736 x -0.8 + 100 (1/0.6 - 0.6)) on the map.
    auto* human = MakeHuman(KXGeoPoint2D(100.0f, 100.0f));
    VLSightObstacle* slope = Slope(0.6f);
    KXGeoPoint2D point;
    ASSERT_TRUE(human->FindRollPoint(point, slope, false));
    EXPECT_FLOAT_EQ(point.x, 100.0f);
    // In numbers: 100 x (1.6667 - 0.6) = 106.67, less 80 x 0.5736 = 45.89, gives a step of 60.78
    // and a point near y 160.78.
    EXPECT_NEAR(point.y, 100.0f + 100.0f * (1.0f / 0.6f - 0.6f) - 80.0f * MapYScale, 1e-3f);
    EXPECT_EQ(mLevel.Count("FindAutorizedPositionStraight"), 1u);

    // Going on, a move uphill finds nothing; the level may move the place or have none.
    human->mpSprite->mvIncrementMap = KXGeoVector2D(0.0f, -1.0f);
    EXPECT_FALSE(human->FindRollPoint(point, slope, true));
    human->mpSprite->mvIncrementMap = KXGeoVector2D(1.0f, 0.0f);
    mLevel.mbMoveToFree = true;
    mLevel.mpointFree = KXGeoPoint2D(130.0f, 140.0f);
    ASSERT_TRUE(human->FindRollPoint(point, slope, true));
    EXPECT_FLOAT_EQ(point.x, 130.0f);
    EXPECT_FLOAT_EQ(point.y, 140.0f);
    // Without a free place there is no roll point, whatever the slope says, so callers must check
    // the result before using the point.
    mLevel.mbFreePlace = false;
    EXPECT_FALSE(human->FindRollPoint(point, slope, false));
}

TEST_F(HumanFallsTest, ARollGoesOnDownhillUntilTheGroundFlattensAndAHurlIsLeftAlone) {
    auto* human = MakeHuman(KXGeoPoint2D(100.0f, 100.0f));
    StandOn(*human, Slope(0.6f));
    auto* damage = Damage(human, 42);
    human->TranslateRoll(damage);
    ASSERT_EQ(Animations(damage), List{127});
    VLOrder& roll = *damage->mlistOrders[0];
    EXPECT_TRUE(roll.mbParam3);
    Current(*human, damage, roll, false);
    VLSpriteInterface& sprite = *human->mpSprite;
    // The body already moves down the slope; an uphill movement would make the search for the next
    // roll point fail.
    sprite.mvIncrementMap = KXGeoVector2D(0.0f, 1.0f);

    mLevel.mbMoveToFree = true;
    mLevel.mpointFree = KXGeoPoint2D(100.0f, 250.0f);
    // The id is saved and the validity set to a value other than zero, so that the renewal of both
    // by UpdateRoll can be seen.
    const uint32_t id = roll.mulID;
    sprite.mulIncrementValidity = 3;
    human->UpdateRoll();
    // The order's target and the sprite's goal have to move together, since both describe where
    // the roll ends.
    EXPECT_EQ(roll.mptTarget, KXGeoPoint2D(100.0f, 250.0f));
    EXPECT_EQ(sprite.mpointGoal, KXGeoPoint2D(100.0f, 250.0f));
    EXPECT_NE(roll.mulID, id) << "the sprite starts the roll again";
    EXPECT_EQ(sprite.mulIncrementValidity, 0u);

    StandOn(*human, Slope(0.9f));
    sprite.mulIncrementValidity = 3;
    human->UpdateRoll();
    EXPECT_EQ(sprite.mpointGoal, sprite.mpointMap) << "flat ground: the roll stops here";
    EXPECT_EQ(sprite.mulIncrementValidity, 0u);

    // A hurl (command 76) plays 127 too, and goes where it was thrown.
    auto* hurl = Damage(human, 76);
    // The same order object is used again on steep ground, so only the element's command can be
    // what keeps the goal at (1, 2).
    Current(*human, hurl, roll, false);
    StandOn(*human, Slope(0.6f));
    sprite.mpointGoal = KXGeoPoint2D(1.0f, 2.0f);
    human->UpdateRoll();
    EXPECT_EQ(sprite.mpointGoal, KXGeoPoint2D(1.0f, 2.0f));
    // UpdateRoll has to cope with a human who has no current order and then leaves the goal as it
    // is.
    human->mpCurrentOrder = nullptr;
    human->UpdateRoll();
    EXPECT_EQ(sprite.mpointGoal, KXGeoPoint2D(1.0f, 2.0f));
}

TEST_F(HumanFallsTest, HealingStopsAt100AndTheStarsShowOnlyOverTheUnconsciousLying) {
    auto* human = MakeHuman();
    human->mwLifePoints = 85;
    // 85 + 30 would be 115 and is cut to 100; 40 + 30 stays below the limit and is kept as 70.
    human->Heal(30);
    EXPECT_EQ(human->mwLifePoints, 100);
    human->mwLifePoints = 40;
    human->Heal(30);
    EXPECT_EQ(human->mwLifePoints, 70);

    EXPECT_FALSE(human->CanHaveUnconsciousStars()) << "no current order";
    VLOrder order;
    human->mpCurrentOrder = &order;
    // Three animations show the stars and two do not; 114 sits right beside 115 to catch a test by
    // range.
    for (uint32_t animation : {48u, 108u, 115u, 44u, 114u}) {
        order.meAnimation = VLanimation(animation);
        EXPECT_EQ(human->CanHaveUnconsciousStars(), animation == 48 || animation == 108 || animation == 115)
            << animation;
    }
    human->mpCurrentOrder = nullptr;
}

TEST_F(HumanFallsTest, ADyingBodyMovesToAFreeSpotOrStaysWhereItFell) {
    auto* human = MakeHuman(KXGeoPoint2D(100.0f, 100.0f));
    mLevel.mbFreePlace = false;
    human->FindPlaceToDie();
    EXPECT_EQ(human->mpSprite->mpointMap, KXGeoPoint2D(100.0f, 100.0f));
    ASSERT_EQ(mLevel.mCalls.size(), 1u);
    // The search box reaches 10 to each side and 5 up and down around the place of the fall.
    EXPECT_EQ(mLevel.mCalls[0], "FindAutorizedPosition((90, 95), (110, 105), (100, 100), 0)");

    mLevel.mbFreePlace = true;
    mLevel.mbMoveToFree = true;
    mLevel.mpointFree = KXGeoPoint2D(112.0f, 96.0f);
    human->FindPlaceToDie();
    VLSpriteInterface& sprite = *human->mpSprite;
    // The move has to reach each form of the position: the map point, the move box and the 3D
    // position must agree, and the validity must say that they are up to date.
    EXPECT_EQ(sprite.mpointMap, KXGeoPoint2D(112.0f, 96.0f));
    EXPECT_EQ(sprite.mulPositionValidity, VLPositionInterface::ValidAll);
    EXPECT_FLOAT_EQ(sprite.GetMoveBoxMap().GetCenter().x, 112.0f);
    EXPECT_FLOAT_EQ(sprite.mvPosition3D.x, 112.0f);
}

TEST_F(HumanFallsTest, TheNetsCoveringAHumanAreThoseHoldingHimInReverseOrderOfTheEngine) {
    auto* human = MakeHuman();
    auto* other = MakeHuman();
    // The order of creation matters, as the expected results follow the order in which the engine
    // holds the nets.
    VLElementNet* nets[3] = {Make<VLElementNet>(), Make<VLElementNet>(), Make<VLElementNet>()};
    nets[0]->mlistVictims.InsertFirst(human);
    nets[1]->mlistVictims.InsertFirst(other);
    nets[2]->mlistVictims.InsertFirst(other);
    nets[2]->mlistVictims.InsertFirst(human);
    // The count is kept apart from the victim lists, so the test has to set it to match the two
    // nets that hold him.
    human->muwNetCount = 2;
    KXList<VLElementNet*> covering;
    covering.InsertLast(nets[1]);
    human->ComputeNetsCoveringMe(covering);
    ASSERT_EQ(covering.GetSize(), 3);
    // Each net found goes to the front of the list: nets[0] is found first, then nets[2] is put
    // before it, and the nets[1] that was there already ends up last.
    EXPECT_EQ(covering[0], nets[2]);
    EXPECT_EQ(covering[1], nets[0]);
    EXPECT_EQ(covering[2], nets[1]) << "what the list held stays";
    // The count says how many to look for.
    human->muwNetCount = 1;
    KXList<VLElementNet*> first;
    human->ComputeNetsCoveringMe(first);
    ASSERT_EQ(first.GetSize(), 1);
    EXPECT_EQ(first[0], nets[0]);
    human->muwNetCount = 0;
    KXList<VLElementNet*> none;
    human->ComputeNetsCoveringMe(none);
    EXPECT_EQ(none.GetSize(), 0);
}

}  // namespace
