// The thrown items: the arrow's frames and its turning away, VIPs and arrows, the stone's dodge
// and the "EVENT-APPLE" of a VIP, the apple's smell, the purse bursting into coins and the coins'
// purse.
#include <gtest/gtest.h>

#include <memory>

#include "orrinvale/campaign/VLHtHWeaponProfile.h"
#include "orrinvale/elements/VLElementApple.h"
#include "orrinvale/elements/VLElementArrow.h"
#include "orrinvale/elements/VLElementCoin.h"
#include "orrinvale/elements/VLElementPurse.h"
#include "orrinvale/elements/VLElementStone.h"
#include "orrinvale/elements/VLElementTarget.h"
#include "orrinvale/engine/VLSequence.h"
#include "orrinvale/engine/VLSequenceElementDamage.h"
#include "orrinvale/humans/VLSword.h"
#include "tests/orrinvale/elements/projectiles/ProjectileFixture.h"
#include "zozorev/core/KXRandom.h"

namespace {

using projectiletest::ProjectileTest;

// Adds to the projectile fixture a count of launched commands, so a test can tell a hit that
// launches a sequence from one that only stops the item. The count covers the whole sequence list
// and is not reset, so a test with several hits must subtract an earlier reading or expect the
// running total.
class ThrownTest : public ProjectileTest {
protected:
    // The sequences launched since the test began whose first element has the command.
    int Launched(uint32_t command) {
        int count = 0;
        const auto& sequences = Manager().mlistSequences;
        for (int32_t i = 0; i < sequences.GetSize(); ++i) {
            const VLSequence* sequence = sequences[i];
            // The size check must come first, as a sequence may be empty and has no element 0 to
            // read. A command that stands later in a sequence is not counted.
            if (sequence->mlistElements.GetSize() > 0 && sequence->mlistElements[0]->GetCommand() == command) ++count;
        }
        return count;
    }
};

TEST_F(ThrownTest, ArrowFramesFollowThePitch) {
    Finish();
    auto* arrow = Throwable<VLElementArrow>(nullptr, nullptr);
    // The arrow stands at x 100 and its next point at x 200, so the slope is dz over 100. With dz
    // -14.2 that is about -8.1 degrees, giving -8, which still shows the level frame 4. With dz
    // 1000 it would be about 84 degrees, but the pitch stops at 60, and likewise at -60 on the way
    // down.
    const struct {
        float dz;
        int16_t pitch;
        uint16_t frame;
    } cases[] = {{0.0f, 0, 4}, {-1000.0f, -60, 1}, {1000.0f, 60, 8}, {-14.2f, -8, 4}};
    for (const auto& c : cases) {
        arrow->mpSprite->mvPosition3D = KXGeoPoint3D(100.0f, 100.0f, 50.0f);
        // The previous position lies 10 behind in x, so the arrow counts as moving toward growing
        // x. The row expected below is 4 at every pitch: the pitch picks the frame within the row,
        // not the row.
        arrow->mpSprite->mvPreviousPosition3D = KXGeoPoint3D(90.0f, 100.0f, 50.0f);
        VLpointTrajectory next;
        next.mptPoint = KXGeoPoint3D(200.0f, 100.0f, 50.0f + c.dz);
        arrow->mlistTrajectory = {next};
        arrow->Refresh(0, 1.0f, KXGeoBoundingBox2D(0, 0, 640, 480), 0);
        EXPECT_EQ(arrow->mswPitch, c.pitch) << c.dz;
        EXPECT_EQ(arrow->mpSprite->GetCurrentFrame(), c.frame) << c.dz;
        EXPECT_EQ(arrow->mpSprite->GetCurrentRow(), 4) << c.dz;
    }
    // Without points and not moving: it leaves the world.
    arrow->mlistTrajectory.clear();
    arrow->mpSprite->mvPreviousPosition3D = arrow->mpSprite->mvPosition3D;
    EXPECT_EQ(arrow->Refresh(0, 1.0f, KXGeoBoundingBox2D(0, 0, 640, 480), 0), nullptr);
    EXPECT_FALSE(arrow->mbActive);
    EXPECT_FALSE(arrow->Hourglass());
}

TEST_F(ThrownTest, ArrowTurnedByAShieldFallsToTheSideWithADropByAPCBackwardsWithout) {
    Finish();
    auto* shooter = MakeActor<zrtest::TestSoldier>(KXGeoPoint2D(50.0f, 300.0f));
    // Gives each case a fresh arrow already one tick into its flight along x, since a turned arrow
    // keeps its falling state and could not serve twice.
    const auto shoot = [&] {
        auto* arrow = Throwable<VLElementArrow>(shooter, nullptr);
        arrow->ComputeTrajectory(KXGeoPoint3D(100.0f, 300.0f, 50.0f), KXGeoVector3D(20.0f, 0.0f, 0.0f));
        arrow->Hourglass();
        return arrow;
    };
    VLElementArrow* byShield = shoot();
    byShield->HitShield(shooter);
    EXPECT_TRUE(byShield->mbFalling);
    EXPECT_TRUE(byShield->mbDeflected);
    EXPECT_FALSE(byShield->mbFlatShot);
    // Directions go round in 16 steps, so adding 4 is a quarter turn: from 4, along growing x, to
    // 8, along growing y. The refused arrow below gets 4 + 8 = 12, a half turn.
    EXPECT_EQ(byShield->mucFallDirection, 8) << "direction 4 + 4";
    // The first tick of the fall moves by half the velocity: (0, 15 * 0.57, -10).
    EXPECT_NEAR(byShield->mpSprite->mvIncrement3D.z, -10.0f, 1e-3);
    EXPECT_NEAR(byShield->mpSprite->mvIncrement3D.y, 15.0f * MapYScale, 1e-3);
    EXPECT_EQ(byShield->GetImpactFx(), -1) << "a falling arrow sounds nothing";

    auto* pc = MakeActor<zrtest::TestPC>(KXGeoPoint2D(200.0f, 300.0f));
    // The same flag on a civilian lets the arrow fly on. On a player character it makes the arrow
    // fall, though HitHuman returns 0 in both cases, so the falling flag has to be checked as
    // well.
    pc->mbHurtableByArrow = false;
    VLElementArrow* refused = shoot();
    EXPECT_EQ(refused->HitHuman(pc), 0);
    EXPECT_TRUE(refused->mbFalling);
    EXPECT_TRUE(refused->mbDeflected);
    EXPECT_EQ(refused->mucFallDirection, 12) << "backwards";
    EXPECT_NEAR(refused->mpSprite->mvIncrement3D.z, 0.0f, 1e-3) << "no drop";
    EXPECT_EQ(refused->GetImpactFx(), -1) << "no contact leaves the state that sounds 510";
    // A falling arrow passes everyone.
    EXPECT_EQ(refused->HitHuman(pc), 0);
    // Both calls return 0, so only the cleared flag shows that the second one took the path of an
    // arrow already falling.
    EXPECT_FALSE(refused->mbDeflected);
}

TEST_F(ThrownTest, ArrowsWoundTheHurtablePassVIPsAndCivilians) {
    Finish();
    auto* shooter = MakeActor<zrtest::TestPC>(KXGeoPoint2D(50.0f, 300.0f));
    auto* soldier = MakeActor<zrtest::TestSoldier>(KXGeoPoint2D(200.0f, 300.0f), 1);
    auto* vip = MakeActor<zrtest::TestSoldier>(KXGeoPoint2D(200.0f, 300.0f), 1);
    vip->mbVIP = true;
    auto* civilian = MakeActor<zrtest::TestCivilian>(KXGeoPoint2D(200.0f, 300.0f));
    civilian->mbHurtableByArrow = false;
    // One arrow serves all three targets, which works because passing someone leaves it flying.
    // The soldier comes last, as he is the one it hits, and the total of one command 40 after him
    // also proves that the civilian caused none.
    auto* arrow = Throwable<VLElementArrow>(shooter, nullptr);
    EXPECT_EQ(arrow->HitHuman(vip), 0);
    EXPECT_EQ(Launched(40), 0);
    EXPECT_EQ(arrow->HitHuman(civilian), 0) << "a civilian it cannot hurt lets it pass";
    EXPECT_FALSE(arrow->mbFalling);
    EXPECT_EQ(arrow->HitHuman(soldier), 1);
    EXPECT_EQ(Launched(40), 1);
    ASSERT_EQ(soldier->mvecStimuli.size(), 1u);
    EXPECT_EQ(soldier->mvecStimuli[0].meType, 32u);
}

TEST_F(ThrownTest, StonesSpareVIPsWhoHearOfThemAndDodgeByTheSwordsChance) {
    Finish();
    auto* thrower = MakeActor<zrtest::TestPC>(KXGeoPoint2D(50.0f, 300.0f));
    auto* vip = MakeActor<zrtest::TestCivilian>(KXGeoPoint2D(200.0f, 300.0f));
    vip->mbVIP = true;
    auto* stone = Throwable<VLElementStone>(thrower);
    // Set by hand because this stone never flies. The VIP stands at x 200, so the 50 found in the
    // stimulus must be the place of the throw and not that of the hit.
    stone->mposThrow.mfX = 50.0f;
    EXPECT_EQ(stone->HitHuman(vip), 1);
    EXPECT_EQ(Launched(41), 0);
    ASSERT_EQ(vip->mvecStimuli.size(), 1u);
    EXPECT_EQ(vip->mvecStimuli[0].meType, 28u);
    EXPECT_FLOAT_EQ(vip->mvecStimuli[0].mInfo.mPosition.mfX, 50.0f);

    // A local record that the sword only points to. The pointer is cleared at the end of the test,
    // while the record still exists, so the sword is not left with a dangling one.
    VLHtHWeaponProfile record;
    auto* soldier = MakeActor<zrtest::TestSoldier>(KXGeoPoint2D(200.0f, 300.0f), 1);
    soldier->mpSword = new VLSword();
    soldier->mpSword->mpProfile = &record;
    // Only the two ends of the range are tried, where the outcome does not hang on the random
    // draw, so twenty throws need no seed. HitHuman returns 1 whether or not the soldier dodges; a
    // dodge shows only as a missing command 41.
    for (uint16_t chance : {100, 0}) {
        record.muwStunProtection = chance;
        const int before = Launched(41);
        for (int i = 0; i < 20; ++i) EXPECT_EQ(stone->HitHuman(soldier), 1);
        EXPECT_EQ(Launched(41) - before, chance == 100 ? 0 : 20) << chance;
    }
    soldier->mpSword->mpProfile = nullptr;
}

TEST_F(ThrownTest, AnAppleMakesASoldierSmellAndATargetThatAnswersApplesInteract) {
    Finish();
    auto* thrower = MakeActor<zrtest::TestPC>(KXGeoPoint2D(50.0f, 300.0f));
    auto* soldier = MakeActor<zrtest::TestSoldier>(KXGeoPoint2D(200.0f, 300.0f), 1);
    auto* apple = Throwable<VLElementApple>(thrower);
    EXPECT_EQ(apple->HitHuman(soldier), 1);
    EXPECT_NE(soldier->GetAppleSmell(), 0);
    ASSERT_EQ(soldier->mvecStimuli.size(), 1u);
    EXPECT_EQ(soldier->mvecStimuli[0].meType, 28u);
    EXPECT_EQ(soldier->mvecStimuli[0].mlInfoKind, 2);

    auto target = std::make_unique<VLElementTarget>();
    target->mulActionFilter = VLElementTarget::kStone;
    // The refusal must launch nothing either: the single command 153 counted at the end belongs to
    // the accepted hit.
    EXPECT_EQ(apple->HitTarget(target.get()), 0);
    target->mulActionFilter = VLElementTarget::kApple;
    EXPECT_EQ(apple->HitTarget(target.get()), 1);
    EXPECT_EQ(Launched(153), 1);
}

TEST_F(ThrownTest, ASeededPurseSpillsFiveCoinsWorthFiftyAndItsCoinsClickThePurse) {
    Finish();
    // The coins scatter at random, so a fixed seed makes every run check the same landing points.
    KXRandom::Seed(7);
    auto* thrower = MakeActor<zrtest::TestPC>(KXGeoPoint2D(50.0f, 300.0f));
    auto* purse = Throwable<VLElementPurse>(thrower);
    purse->muwCoins = 5;
    const KXGeoPoint3D start(100.0f, 300.0f, 30.0f);
    purse->ComputeTrajectory(start, VLElementProjectile::ComputeInitialThrowVelocity(
                                        KXGeoPoint3D(200.0f, 300.0f, -0.01f) - start, 10.0f, 0.2f, 0, nullptr));
    TickUntilDone(*purse, 60);
    EXPECT_FALSE(purse->mbActive) << "burst";
    // The burst turns the number into objects: the count drops to 0 while the list gains five
    // coins.
    EXPECT_EQ(purse->muwCoins, 0);
    ASSERT_EQ(purse->mlistCoins.GetSize(), 5);
    for (int32_t i = 0; i < 5; ++i) {
        VLElementCoin* coin = purse->mlistCoins[i];
        EXPECT_EQ(coin->GetSourcePurse(), purse);
        EXPECT_TRUE(coin->mbFlying);
        const KXGeoPoint3D& end = coin->mptEnd;
        const float dx = end.x - 200.0f;
        // Map y is squeezed by MapYScale. Dividing by it restores ground distance, so that the
        // circle is round; the limit of 42 leaves one unit over the reach of 41.
        const float dy = (end.y - 300.0f) / MapYScale;
        EXPECT_LE(std::sqrt(dx * dx + dy * dy), 42.0f) << "within 10 + 31 of the purse";
    }
    // Read before any coin is ticked, so the one noise comes from the purse and not from a landing
    // coin.
    ASSERT_EQ(mAI.mvecNoises.size(), 1u);
    EXPECT_EQ(mAI.mvecNoises[0].meType, 9u);
    // Coins land, become visible to the NPCs and stay.
    VLElementCoin* first = purse->mlistCoins[0];
    for (int tick = 0; tick < 100; ++tick) EXPECT_TRUE(first->Hourglass());
    EXPECT_FALSE(first->mbFlying);
    EXPECT_EQ(first->mpSprite->mpSector, mpArea);
    EXPECT_GE(mAI.Count("AddDetectableForAllNPC"), 1u);
    // Clicking a coin of a purse not yet taken clicks the purse: a character without the purse
    // action cannot take it, so both refuse alike.
    auto* pc = MakePC(KXGeoPoint2D(120.0f, 300.0f));
    EXPECT_EQ(first->MouseClicked(first->mpSprite->mpointMap, 1, pc), purse->MouseClicked(first->mpSprite->mpointMap, 1, pc));
    // The action bit and the ammunition limit share the index 4. With both set, the same click
    // that was compared above now succeeds and launches a sequence.
    pc->mulActions = 1u << 4;
    pc->mauwMaximalAmmunition[4] = 10;
    const size_t before = Manager().mlistSequences.GetSize();
    EXPECT_TRUE(first->MouseClicked(first->mpSprite->mpointMap, 1, pc));
    ASSERT_GT(static_cast<size_t>(Manager().mlistSequences.GetSize()), before);
    // One coin taken as an object: the purse counts the four others.
    purse->mlistCoins[1]->mbActive = false;
    // Each coin still active counts for 10, so four give 40. Taking the purse also empties its
    // list and deactivates the coins, which is why the first one is checked through the pointer
    // kept earlier.
    EXPECT_EQ(purse->HasBeenTaken(), 40);
    EXPECT_EQ(purse->mlistCoins.GetSize(), 0);
    EXPECT_FALSE(first->mbActive);
}

TEST_F(ThrownTest, WithoutALayerAllFiveCoinsFlyToThePursesOwnPoint) {
    Finish();
    auto* purse = Throwable<VLElementPurse>(nullptr);
    purse->muwCoins = 5;
    purse->mpSprite->mvPosition3D = KXGeoPoint3D(300.0f, 300.0f, 0.001f);
    purse->mpSprite->mulPositionValidity = VLPositionInterface::Valid3D;
    purse->mpSprite->ComputePositionAll();
    purse->mpSprite->musLayer = 0xFFFF;
    // Draws the first number of seed 3, then seeds again. If the burst drew even once, the draw
    // after it would give the second number of the series instead of this one.
    KXRandom::Seed(3);
    const int32_t next = KXRandom::Draw();
    KXRandom::Seed(3);
    purse->HitObstacle();
    EXPECT_EQ(KXRandom::Draw(), next) << "no try drew a direction";
    ASSERT_EQ(purse->mlistCoins.GetSize(), 5);
    for (int32_t i = 0; i < 5; ++i) {
        EXPECT_FLOAT_EQ(purse->mlistCoins[i]->mposThrow.mfX, 300.0f);
        EXPECT_NEAR(purse->mlistCoins[i]->mptEnd.x, 300.0f, 1e-3);
    }
}

TEST_F(ThrownTest, SaveParts) {
    Finish();
    auto* shooter = MakeActor<zrtest::TestPC>(KXGeoPoint2D(50.0f, 300.0f));
    auto* arrow = Throwable<VLElementArrow>(shooter, nullptr);
    arrow->ComputeTrajectory(KXGeoPoint3D(100.0f, 300.0f, 50.0f), KXGeoVector3D(20.0f, 0.0f, 0.0f));
    // Both values differ from those of a new arrow, so a field skipped in saving or loading would
    // show.
    arrow->mbDeflected = true;
    arrow->mswPitch = -7;
    const std::vector<uint8_t> bytes = Save(*arrow, KXFile::CurrentStreamVersion);
    VLElementArrow loaded;
    ASSERT_TRUE(Load(loaded, bytes, KXFile::CurrentStreamVersion));
    // The loaded arrow is a separate object with its own creation id. Copying the id keeps that
    // difference out of the byte comparison.
    loaded.mulCreationId = arrow->mulCreationId;
    EXPECT_EQ(Save(loaded, KXFile::CurrentStreamVersion), bytes);
    EXPECT_TRUE(loaded.mbDeflected);
    EXPECT_EQ(loaded.mswPitch, -7);
    // Before version 16 the deflection flag was not saved.
    VLElementArrow older;
    // The version must be the same for writing and reading, or the fields would fall out of step.
    // The source has the flag set, so the false read back is the default.
    ASSERT_TRUE(Load(older, Save(*arrow, 15), 15));
    EXPECT_FALSE(older.mbDeflected);

    auto* purse = Throwable<VLElementPurse>(shooter);
    purse->muwCoins = 5;
    auto* coin = Throwable<VLElementCoin>(nullptr);
    coin->SetSourcePurse(purse);
    const std::vector<uint8_t> coinBytes = Save(*coin, KXFile::CurrentStreamVersion);
    VLElementCoin loadedCoin(nullptr);
    ASSERT_TRUE(Load(loadedCoin, coinBytes, KXFile::CurrentStreamVersion));
    // The link resolves to the live purse itself and not to a copy, so the purse must exist when
    // the coin is loaded.
    EXPECT_EQ(loadedCoin.GetSourcePurse(), purse);
    EXPECT_EQ(purse->mlistCoins.GetSize(), 1) << "the coin adds itself back";
    const std::vector<uint8_t> purseBytes = Save(*purse, KXFile::CurrentStreamVersion);
    VLElementPurse loadedPurse(nullptr);
    ASSERT_TRUE(Load(loadedPurse, purseBytes, KXFile::CurrentStreamVersion));
    EXPECT_EQ(loadedPurse.muwCoins, 5);
    // Loading put a coin into the purse's list, and the loaded coin is a local of this test. The
    // list is emptied before that coin goes out of scope, so the purse keeps no pointer to it.
    purse->mlistCoins.Destroy();
}

}  // namespace
