// A playable character's own orders: carrying a body, the shoulder pair, dropping ammunition,
// eating, picking up a purse, healing oneself, listening and strangling. Each order is played
// tick by tick as the actor plays it (the first tick new, the effect frame marking it started).
#include <gtest/gtest.h>

#include <vector>

#include "orrinvale/elements/VLElementBonus.h"
#include "orrinvale/elements/VLElementCoin.h"
#include "orrinvale/elements/VLElementPurse.h"
#include "orrinvale/engine/VLSequenceElementDamage.h"
#include "orrinvale/engine/VLSequenceElementMovement.h"
#include "orrinvale/engine/VLSequenceManager.h"
#include "orrinvale/levelmap/VLSector.h"
#include "orrinvale/levelmap/VLSectorMotionArea.h"
#include "tests/orrinvale/humans/PCActionsFixture.h"

namespace pctest {
namespace {

// Checks how orders finish and what they leave behind. Each test sets up actors and level state
// through the fixture, builds a command element, wraps it in an order with an animation number and
// hands both to Play. Play returns the element's end state: 3 in the tests where the order is
// completed, 4 in the two where it is given up. Postures, links, ammunition and queued elements
// are then read straight from the objects. Some tests play several orders on the same actors, so a
// later step depends on what the earlier one left or on fields reset by hand.
class PCExecuteTest : public PCActionsTest {
protected:
    // A drop of `count` pieces of the action (command 103 with its fields).
    VLSequenceElementGeneric* DropCommand(VLElementActorPC& pc, uint32_t action, uint32_t count) {
        VLSequenceElementGeneric* drop = GenericCommand(pc, 103);
        drop->SetProperty(VLfield(11), action);
        drop->SetProperty(VLfield(25), count);
        return drop;
    }
    uint32_t Drop(VLElementActorPC& pc, uint32_t action, uint32_t count) {
        // The object type comes from the action, and its master is looked up under 0x3000 plus
        // that type, so type 7 would be 0x3007. It is made only when missing, which lets a test
        // drop the same action twice without registering the master again.
        const VLobjectType type = VLElementBonus::ConvertToObjectType(VLaction(action));
        if (VLElementObjectMaster::GetMasterByCode(static_cast<uint16_t>(0x3000 + type)) == nullptr) MakeMasters({type});
        VLSequenceElementGeneric* drop = DropCommand(pc, action, count);
        return Play(pc, drop, Order(drop, 321));
    }
    std::vector<VLElementBonus*> Bonuses() {
        std::vector<VLElementBonus*> bonuses;
        // The scan covers the whole engine, so bonuses dropped by every character in the test are
        // counted together. The cast gives null for other kinds of element, which skips them.
        for (int32_t i = 0; i < Engine().marrayElements.GetSize(); ++i) {
            if (auto* bonus = dynamic_cast<VLElementBonus*>(Engine().marrayElements[i])) bonuses.push_back(bonus);
        }
        return bonuses;
    }
};

// Carrying ---------------------------------------------------------------------------------------------

TEST_F(PCExecuteTest, ABodyTakenDeadIsRememberedAsThirteenAndPutDownSo) {
    VLElementActorPC* pc = Character();
    // The body starts in posture 12, yet 13 is what the carrier remembers. While carried it shows
    // 7, so the posture to restore has to be kept on the carrier.
    auto* body = Body(KXGeoPoint2D(110.0f, 100.0f), 12);
    VLSequenceElementInteraction* take = Interaction(*pc, 101, body);
    EXPECT_EQ(Play(*pc, take, Order(take, 185, body)), 3u);
    EXPECT_EQ(pc->mpCarriedBody, body);
    EXPECT_EQ(pc->mulCarriedBodyPosture, 13u);
    EXPECT_EQ(body->GetCarrier(), pc);
    EXPECT_EQ(pc->mpSprite->mulPosture, 11u);
    EXPECT_EQ(body->mpSprite->mulPosture, 7u);
    EXPECT_TRUE(body->mbFrozen);
    EXPECT_EQ(body->mpSprite->mpointMap, pc->mpSprite->mpointMap);
    EXPECT_EQ(body->mpSprite->musDirection, 12u) << "the carrier's facing less four";

    // This relies on the take above having linked the two. Putting down clears both ends of the
    // link and gives the body the remembered 13, not the 12 it started with.
    Element* put = Command(*pc, 102);
    EXPECT_EQ(Play(*pc, put, Order(put, 188)), 3u);
    EXPECT_EQ(pc->mpCarriedBody, nullptr);
    EXPECT_EQ(body->GetCarrier(), nullptr);
    EXPECT_EQ(body->mpSprite->mulPosture, 13u);
    EXPECT_EQ(pc->mpSprite->mulPosture, 1u);
}

TEST_F(PCExecuteTest, ACarrierInABuildingOutlinesTheBodyOnceAsItTakesIt) {
    VLSectorMotionArea house;
    house.meType = VLsectorTypeBuilding;
    VLElementActorPC* pc = Character();
    pc->mpSprite->mpSector = &house;
    auto* body = Body(KXGeoPoint2D(110.0f, 100.0f), 3);
    VLSequenceElementInteraction* take = Interaction(*pc, 101, body);
    int outlined = 0;
    // Clearing the countdown after each tick makes any later non-zero value a fresh start. An
    // outline restarted on every tick would therefore count several times instead of once.
    Play(*pc, take, Order(take, 185, body), 20, [&](int) {
        if (body->mulHulkCountdown != 0) ++outlined;
        body->mulHulkCountdown = 0;
    });
    EXPECT_EQ(outlined, 1);
    EXPECT_TRUE(pc->mbHulkFadeOut);
    EXPECT_FALSE(pc->mbHulkStarted);
}

TEST_F(PCExecuteTest, EnteringASwordFightWhileCarryingDropsTheBodyAtOnce) {
    VLElementActorPC* pc = Character();
    auto* body = Body(KXGeoPoint2D(110.0f, 100.0f), 3);
    VLSequenceElementInteraction* take = Interaction(*pc, 101, body);
    ASSERT_EQ(Play(*pc, take, Order(take, 185, body)), 3u);
    zrtest::ScriptedSprite& sprite = zrtest::ScriptedSprite::Of(*pc);
    // Noted after the take has finished, so the comparison at the end shows whether the engage
    // order changed the carrier's animation.
    const VLanimation before = sprite.GetCurrentAnimation();

    Element* engage = Command(*pc, 50);
    // The order names 188, the animation used elsewhere for putting a body down, but only one tick
    // is allowed. Ending with 3 within that tick shows that the drop does not wait for an
    // animation.
    EXPECT_EQ(Play(*pc, engage, Order(engage, 188), 1), 3u);
    EXPECT_EQ(pc->mpCarriedBody, nullptr);
    EXPECT_EQ(body->mpSprite->mulPosture, 3u);
    EXPECT_EQ(body->mpSprite->mpointMap, pc->mpSprite->mpointMap) << "at the carrier's feet";
    EXPECT_EQ(sprite.GetCurrentAnimation(), before) << "no putting down";
}

TEST_F(PCExecuteTest, TheSyncedSpriteShowsTheDriversFrameAndWaitCounter) {
    VLElementActorPC* a = Character(KXGeoPoint2D(100.0f, 100.0f), 4);
    VLElementActorPC* b = Character(KXGeoPoint2D(110.0f, 100.0f), 0);
    auto* body = Body(KXGeoPoint2D(110.0f, 100.0f), 3);
    // Both sprites get these scripts because the driver changes: a drives 185, 186, 188 and 200,
    // while b drives 128 and 129.
    for (uint32_t animation : {185u, 186u, 188u, 128u, 129u, 200u}) {
        actortest::ScriptAnimation(*a, animation, 6);
        actortest::ScriptAnimation(*b, animation, 6);
    }
    uint16_t counter = 40;
    // Builds the callback run at each tick. The animation number is captured by value because the
    // parameter ends when check returns; the counter is captured by reference so that one count
    // runs on through all the plays.
    const auto check = [&](VLElementActorPC& driver, VLElementActorHuman& partner, uint32_t animation) {
        return [&driver, &partner, &counter, animation](int tick) {
            EXPECT_EQ(partner.mpSprite->GetCurrentAnimation(), animation) << tick;
            EXPECT_EQ(partner.mpSprite->GetCurrentFrame(), driver.mpSprite->GetCurrentFrame()) << tick;
            EXPECT_EQ(partner.mpSprite->GetWaitCounter(), counter) << tick;
            // The driver's counter moves on after the checks, so the partner must show the new
            // value at the next tick: 40 first, then 41, then 42. A partner that copied it only
            // once would fail at the second tick.
            driver.mpSprite->SetWaitCounter(++counter);
        };
    };
    a->mpSprite->SetWaitCounter(counter);

    // Carrying: the body shows 120, 121 and 179 (118, 119 and 178 for the tall companion).
    VLSequenceElementInteraction* take = Interaction(*a, 101, body);
    Play(*a, take, Order(take, 185, body), 20, check(*a, *body, 120));
    Element* hold = Command(*a, 98);
    // Holding is played for at most five ticks and its result is not checked; only the matching
    // frames and counters matter here.
    Play(*a, hold, Order(hold, 186), 5, check(*a, *body, 121));
    Element* put = Command(*a, 102);
    Play(*a, put, Order(put, 188), 20, check(*a, *body, 179));

    // The shoulder pair: A shows 183 while B climbs, 200 while it climbs down; B shows 129 while A
    // puts it down.
    a->mpSprite->mulPosture = VLposture(14);
    a->SetCurrentAction(VLaction(10));
    // From here b is the driver. Its sprite must start from the current count, or the first
    // comparison would fail.
    b->mpSprite->SetWaitCounter(counter);
    VLSequenceElementInteraction* climb = Interaction(*b, 95, a);
    Play(*b, climb, Order(climb, 128, a), 20, check(*b, *a, 183));
    EXPECT_EQ(a->mpCarriedBody, b);
    EXPECT_EQ(b->GetCarrier(), a);
    Element* down = Command(*b, 96);
    Play(*b, down, Order(down, 129), 20, check(*b, *a, 200));

    // The pair is joined again by hand for the last play. Both pointers are set, since each actor
    // keeps its own end of the link.
    a->mpCarriedBody = b;
    b->mpCarrier = a;
    a->mpSprite->SetWaitCounter(counter);
    Element* end = Command(*a, 99);
    Play(*a, end, Order(end, 200), 20, check(*a, *b, 129));
    EXPECT_EQ(a->mpCarriedBody, nullptr);
    EXPECT_EQ(b->GetCarrier(), nullptr);
}

// The shoulder pair ------------------------------------------------------------------------------------

TEST_F(PCExecuteTest, AClimberUnderALowCeilingFallsOffAndTheWalkIsGivenUp) {
    // A solid beam from 60 to 70 above the ground over x 200 to 300.
    Beam(200.0f, 300.0f, 60.0f, 70.0f);
    // Both stand at x 250, in the middle of the beam, and are linked directly without playing a
    // climb.
    VLElementActorPC* a = Character(KXGeoPoint2D(250.0f, 100.0f));
    VLElementActorPC* b = Character(KXGeoPoint2D(250.0f, 100.0f));
    a->mpCarriedBody = b;
    b->mpCarrier = a;
    // Checked first so that the walk below is known to start without headroom for the pair.
    ASSERT_FALSE(a->CanCarryOnShoulders());

    auto* walk = Own<VLSequenceElementMovement>(*a, 1, VLcommand(20), a, VLanimation(201), KXGeoPoint2D(400.0f, 100.0f),
                                                nullptr, 0.0f, 0u);
    // State 4 after a single tick means the walk is abandoned before any real progress towards x
    // 400.
    EXPECT_EQ(Play(*a, walk, Order(walk, 201), 1), 4u);
    // Exactly one element waits, and it is addressed to the climber b, not to the walker. This
    // check also guards the access to the first list entry below.
    ASSERT_EQ(Waiting(), (std::vector<std::pair<uint32_t, VLElement*>>{{38, b}}));
    auto* fall = dynamic_cast<VLSequenceElementDamage*>(Manager().mlistToGo[0]);
    ASSERT_NE(fall, nullptr);
    // The fall is sent as a damage element, but both its amounts are zero, so it carries no harm
    // of its own.
    EXPECT_EQ(fall->muwDamage, 0u);
    EXPECT_EQ(fall->muwConcussionDamage, 0u);
}

TEST_F(PCExecuteTest, WithoutRoomTheClimberLandsAtTheCompanionsPlace) {
    VLElementActorPC* a = Character(KXGeoPoint2D(100.0f, 100.0f));
    VLElementActorPC* b = Character(KXGeoPoint2D(100.0f, 100.0f));
    a->mpCarriedBody = b;
    b->mpCarrier = a;
    a->mpSprite->mulPosture = VLposture(15);
    b->mpSprite->mulPosture = VLposture(16);
    // The companion's map point (100, 100), its frame point (120, 100) and the free place (130,
    // 104) all differ, so the landing position shows which one was used.
    zrtest::ScriptedSprite::Of(*a).mpointCurrentFrame = KXGeoPoint2D(120.0f, 100.0f);
    mLevel.mbMoveToFree = true;
    mLevel.mpointFree = KXGeoPoint2D(130.0f, 104.0f);

    Element* down = Command(*b, 96);
    EXPECT_EQ(Play(*b, down, Order(down, 129)), 3u);
    EXPECT_TRUE(b->mbPendingMapPosition);
    EXPECT_EQ(b->mPendingMapPosition, KXGeoPoint2D(130.0f, 104.0f)) << "the free place's centre";
    EXPECT_EQ(b->mpSprite->mulPosture, 1u);
    // The companion returns to 14, the posture from which a climb is started in the sprite test
    // above.
    EXPECT_EQ(a->mpSprite->mulPosture, 14u);
    EXPECT_EQ(a->mpCarriedBody, nullptr);
    EXPECT_EQ(b->GetCarrier(), nullptr);

    a->mpCarriedBody = b;
    b->mpCarrier = a;
    // Only the flag is cleared. The pending position still holds (130, 104) from the first
    // descent, so the last check passes only if the second descent writes (100, 100) over it.
    b->mbPendingMapPosition = false;
    mLevel.mbFreePlace = false;
    Element* again = Command(*b, 96);
    EXPECT_EQ(Play(*b, again, Order(again, 129)), 3u);
    EXPECT_EQ(b->mPendingMapPosition, a->mpSprite->mpointMap);
}

TEST_F(PCExecuteTest, StandingOnShouldersWithoutACarrierEndsAtOnce) {
    VLElementActorPC* b = Character();
    Element* stand = Command(*b, 98);
    // No link is set up, and one tick is enough: the order counts as completed, not as given up.
    EXPECT_EQ(Play(*b, stand, Order(stand, 130), 1), 3u);
}

// Actions ------------------------------------------------------------------------------------------------

TEST_F(PCExecuteTest, DropsMergeBelowSixAtTheSamePlaceAndFacing) {
    VLElementActorPC* pc = Character(KXGeoPoint2D(100.0f, 100.0f), 0, {5});
    pc->SetAmmoAmount(VLaction(5), 10);
    // 2 + 3 = 5 stays below 6, so the second drop joins the first bonus, and the ammunition falls
    // from 10 to 5.
    EXPECT_EQ(Drop(*pc, 5, 2), 3u);
    EXPECT_EQ(Drop(*pc, 5, 3), 3u);
    std::vector<VLElementBonus*> bonuses = Bonuses();
    ASSERT_EQ(bonuses.size(), 1u);
    EXPECT_EQ(bonuses[0]->muwQuantity, 5u);
    EXPECT_EQ(pc->GetAmmoAmount(VLaction(5)), 5u);

    // 3 + 3 is not below 6: a second bonus, one sector further round.
    VLElementActorPC* other = Character(KXGeoPoint2D(300.0f, 100.0f), 0, {5});
    other->SetAmmoAmount(VLaction(5), 10);
    EXPECT_EQ(Drop(*other, 5, 3), 3u);
    EXPECT_EQ(Drop(*other, 5, 3), 3u);
    // One merged bonus from the first character and two separate ones from this one make three.
    EXPECT_EQ(Bonuses().size(), 3u);
    // The character faces 0, so the second bonus goes to direction 1. The last dropped bonus is
    // that new one, holding its own 3 pieces and not the sum of 6.
    EXPECT_EQ(other->mucLastDropDirection, 1u);
    EXPECT_EQ(other->mpLastDroppedBonus->muwQuantity, 3u);
}

TEST_F(PCExecuteTest, DroppingMoreThanHeldDropsWhatThereIs) {
    VLElementActorPC* pc = Character(KXGeoPoint2D(100.0f, 100.0f), 0, {5});
    pc->SetAmmoAmount(VLaction(5), 2);
    // Five are asked for and two are held: the order still completes, the stock ends at 0 and the
    // bonus holds 2, not the number requested.
    EXPECT_EQ(Drop(*pc, 5, 5), 3u);
    EXPECT_EQ(pc->GetAmmoAmount(VLaction(5)), 0u);
    ASSERT_NE(pc->mpLastDroppedBonus, nullptr);
    EXPECT_EQ(pc->mpLastDroppedBonus->muwQuantity, 2u);
}

TEST_F(PCExecuteTest, EatingCapsTheLifeAtAHundredAndAGuzzlerGainsEighty) {
    VLElementActorPC* eater = Character(KXGeoPoint2D(100.0f, 100.0f), 0, {13});
    // Starting at 70, the meal would pass the limit, so life stops at 100. One ration is used,
    // from 3 to 2.
    eater->SetLifePoints(70, nullptr, false);
    eater->SetAmmoAmount(VLaction(13), 3);
    Element* eat = Command(*eater, 105);
    EXPECT_EQ(Play(*eater, eat, Order(eat, 238)), 3u);
    EXPECT_EQ(eater->GetLifePoints(), 100);
    EXPECT_EQ(eater->GetAmmoAmount(VLaction(13)), 2u);
    EXPECT_EQ(eater->mpSprite->mulPosture, 1u);

    // Action 14 in place of 13 makes this one the guzzler. Starting at 10 keeps the result below
    // the cap, so the whole gain shows: 10 + 80 = 90.
    VLElementActorPC* guzzler = Character(KXGeoPoint2D(200.0f, 100.0f), 0, {14});
    guzzler->SetLifePoints(10, nullptr, false);
    guzzler->SetAmmoAmount(VLaction(14), 3);
    Element* feast = Command(*guzzler, 105);
    EXPECT_EQ(Play(*guzzler, feast, Order(feast, 238)), 3u);
    EXPECT_EQ(guzzler->GetLifePoints(), 90);
}

TEST_F(PCExecuteTest, APurseGivesTenAPieceOfItsValueAndTenForEachCoinLeft) {
    // The masters for types 7 and 8 are made before any purse or coin is created.
    MakeMasters({7, 8});
    VLElementActorPC* pc = Character();
    const auto pickUp = [&](VLElementPurse* purse) {
        VLSequenceElementInteraction* take = Interaction(*pc, 84, purse);
        return Play(*pc, take, Order(take, 126, purse));
    };
    mCampaign.malValues[1] = 0;
    auto* purse = MakeActor<VLElementPurse>(KXGeoPoint2D(105.0f, 100.0f), nullptr);
    purse->muwQuantity = 4;
    EXPECT_EQ(pickUp(purse), 3u);
    EXPECT_EQ(mCampaign.malValues[1], 40);
    EXPECT_TRUE(purse->mbPickedUp);

    // The campaign value is set back to 0 because picking up adds to it; the 40 from the first
    // purse would otherwise be included below.
    mCampaign.malValues[1] = 0;
    auto* spilled = MakeActor<VLElementPurse>(KXGeoPoint2D(105.0f, 100.0f), nullptr);
    spilled->muwQuantity = 4;
    auto* there = MakeActor<VLElementCoin>(KXGeoPoint2D(106.0f, 100.0f), nullptr);
    auto* gone = MakeActor<VLElementCoin>(KXGeoPoint2D(107.0f, 100.0f), nullptr);
    // An inactive child no longer counts. The total is 4 × 10 for the purse plus 10 for the one
    // active coin, giving 50 and not 60.
    gone->mbActive = false;
    spilled->AddChild(there);
    spilled->AddChild(gone);
    EXPECT_EQ(pickUp(spilled), 3u);
    EXPECT_EQ(mCampaign.malValues[1], 50);
    EXPECT_FALSE(there->mbActive) << "the coin left lies in the purse now";
}

TEST_F(PCExecuteTest, HealingOneselfPlaysTheMealWithoutTurning) {
    VLElementActorPC* pc = Character(KXGeoPoint2D(100.0f, 100.0f), 5, {16});
    pc->SetLifePoints(20, nullptr, false);
    VLSequenceElementInteraction* heal = Interaction(*pc, 87, pc);
    std::vector<uint32_t> played;
    // The order asks for 217, but since healer and patient are the same actor the first animation
    // seen is 238, the one used for eating. Life rises from 20 to 95, below the cap.
    Play(*pc, heal, Order(heal, 217, pc), 20, [&](int) { played.push_back(pc->mpSprite->GetCurrentAnimation()); });
    EXPECT_EQ(played.front(), 238u);
    EXPECT_EQ(pc->mpSprite->musDirection, 5u);
    EXPECT_EQ(pc->GetLifePoints(), 95);
    EXPECT_EQ(pc->GetAmmoAmount(VLaction(16)), 9u);
}

TEST_F(PCExecuteTest, AListenerHearsOnceAfterTwentyFiveTicks) {
    VLElementActorPC* pc = Character();
    auto* near = MakeHuman<zrtest::TestSoldier>(KXGeoPoint2D(700.0f, 100.0f));
    auto* far = MakeHuman<zrtest::TestSoldier>(KXGeoPoint2D(900.0f, 100.0f));
    // The blip flag is set on both soldiers beforehand, and being heard clears it. The 3D
    // positions are filled in by hand to match the map points, for the listener as well.
    for (auto* soldier : {near, far}) {
        soldier->mbBlip = true;
        soldier->mpSprite->mvPosition3D = KXGeoVector3D(soldier->mpSprite->mpointMap.x, 100.0f, 0.0f);
    }
    pc->mpSprite->mvPosition3D = KXGeoVector3D(100.0f, 100.0f, 0.0f);
    Element* listen = Command(*pc, 100);
    int heardAt = -1;
    const uint32_t result = Play(*pc, listen, Order(listen, 252), 40, [&](int tick) {
        // Ticks are counted from 0, so one is added to give the number of ticks played. The
        // negative start value makes sure only the first tick without the blip is kept; the limit
        // of 40 leaves room to notice a late one.
        if (!near->mbBlip && heardAt < 0) heardAt = tick + 1;
    });
    EXPECT_EQ(result, 3u);
    EXPECT_EQ(heardAt, 25);
    EXPECT_FALSE(near->mbBlip);
    // The near soldier is 600 away and is heard, so the hearing range ends somewhere between 600
    // and 800.
    EXPECT_TRUE(far->mbBlip) << "800 away";
    EXPECT_EQ(pc->mulActionState, 17u);
}

TEST_F(PCExecuteTest, AStrangleWithoutRoomGivesUpAndLeavesTheVictimStanding) {
    VLElementActorPC* pc = Character(KXGeoPoint2D(100.0f, 100.0f), 4);
    auto* victim = MakeHuman<zrtest::TestSoldier>(KXGeoPoint2D(115.0f, 100.0f), 4, 0.0f, 1u);
    // With no free place in the level the strangle cannot be carried through, although the victim
    // stands only 15 away and faces the same way as the character.
    mLevel.mbFreePlace = false;
    VLSequenceElementInteraction* strangle = Interaction(*pc, 86, victim);
    EXPECT_EQ(Play(*pc, strangle, Order(strangle, 244, victim)), 4u);
    // This 4 is the victim's lock value, not the end state above. Giving up leaves that lock in
    // place, while the victim is not frozen, moved or hurt, and no further element is queued.
    EXPECT_EQ(victim->mucNonScriptLock, 4u) << "the brain stays locked";
    EXPECT_FALSE(victim->mbFrozen);
    EXPECT_EQ(victim->mpSprite->mpointMap, KXGeoPoint2D(115.0f, 100.0f));
    EXPECT_EQ(victim->GetLifePoints(), 100);
    EXPECT_TRUE(Waiting().empty());
}

}  // namespace
}  // namespace pctest
