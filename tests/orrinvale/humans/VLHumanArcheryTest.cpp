// A human's bow against elements and through the level's obstacles: the range at its edge and
// downhill, the lob over a wall, the shooter in his shooting position aimed at by the eyes; and
// the fighting step that keeps an opponent in front.
#include <gtest/gtest.h>

#include <cmath>

#include "orrinvale/elements/VLElementArrow.h"
#include "orrinvale/elements/VLElementObjectMaster.h"
#include "orrinvale/elements/VLElementTarget.h"
#include "orrinvale/humans/VLBow.h"
#include "tests/orrinvale/humans/HumanFixture.h"
#include "tests/orrinvale/elements/ObjectFixture.h"
#include "tests/orrinvale/levelmap/GeometryFixture.h"
#include "zozorev/core/KXRandom.h"

namespace {

using humantest::HumanTest;

// Follows a bow shot through its stages: CanShootWithBowAt says whether a point or element can be
// reached and by which type of shot, PrepareBowShot fills the shot's record from the archer's
// action state, RollBowHit spoils the velocity of a miss, and ShootWithBowAt adds the arrow to the
// engine. The first fixture shortens the ranges of the shared bow record and makes an archer whose
// hands lie over his place, so that distances can be read off the coordinates. The second adds the
// ground, the arrow's master and ammunition that real shots need. Points are compared exactly,
// because the expected values come from the same methods as the tested ones.
bool Same(const KXGeoVector3D& v, float x, float y, float z) { return v.x == x && v.y == y && v.z == z; }

// CanShootWithBowAt answers 0 for a possible shot and 2 for a target out of range, and reports the
// type through its reference argument. The tests therefore load that variable with a different
// type beforehand, to see whether it was written.
class HumanArcheryTest : public HumanTest {
protected:
    void SetUp() override {
        HumanTest::SetUp();
        // The record is changed before the archer is made and armed. The first type reaches 150
        // and the second 200, so from x 100 a target at 200 gets a normal shot and one at 299.9 a
        // long one.
        VLBowProfile& record = *mProfiles.marrayBows[0];
        record.mShootTypes[0].muwRange = 150;
        record.mShootTypes[1].muwRange = 200;
        record.mbLongShotAllowed = true;
        mpArcher = Archer(KXGeoPoint2D(100.0f, 300.0f));
    }
    // A soldier archer facing east whose hands hold the bow over his place.
    zrtest::TestSoldier* Archer(const KXGeoPoint2D& at, float z = 0.0f) {
        auto* archer = MakeHuman<zrtest::TestSoldier>(at, 4, z);
        archer->InitializeWeapons(0, 0);
        zrtest::ScriptedSprite::Of(*archer).mpointCurrentFrame = at;
        return archer;
    }
    uint32_t Can(float x, float y, float z, VLBow::ShootType& type, bool extended = false) {
        return mpArcher->CanShootWithBowAt(KXGeoPoint3D(x, y, z), type, extended);
    }
    // The level's one wall, from x0 to x1 across the whole map, `top` high, solid and stopping
    // sight.
    void Wall(float x0, float x1, float top) {
        // The layer is set up first, then the obstacle goes in and Finalize closes the grid. Call
        // this before asking for the shot that the wall should affect.
        VLFastFindGrid& grid = Engine().mFastFindGrid;
        grid.SetLayerCount(1);
        grid.AddObstacle(levelmaptest::ReadObstacle(levelmaptest::Block(x0, 0.0f, x1, 1000.0f, 0.0f, top)), 0, true);
        grid.Finalize();
    }

    // A shooter in position north of the archer whose belt lies just out of the bow's range and
    // whose eyes (higher, so nearer on the y axis) lie within it.
    zrtest::TestCivilian* ShooterBeyondBeltReach(KXGeoPoint3D& belt, KXGeoPoint3D& eyes) {
        auto* shooter = MakeHuman(KXGeoPoint2D(100.0f, 150.0f), 8);
        shooter->mpSprite->mulPosture = VLposture(19);
        KXGeoPoint3D hand;
        shooter->ComputeBeltPoint(belt);
        shooter->ComputeEyesPoint(eyes, VLposture(0));
        // The hand point is the one the range is measured from, so the reach is worked out from it
        // and not from the archer's place.
        mpArcher->ComputeHandPoint(hand, -666.0f);
        // The shooter stands straight north, so the distance lies along y, where a unit counts
        // 1.33 times.
        const float eyesReach = (hand.y - eyes.y) * 1.33f;
        // The gap must exceed 2 because the range below is cut to a whole number at most 1 above
        // the eyes' distance. With eyes at 180.4 the range becomes 181, and the belt lies beyond
        // 182.4. It is an EXPECT because an ASSERT returns without a value, which this method
        // cannot do.
        EXPECT_GT((hand.y - belt.y) * 1.33f - eyesReach, 2.0f);
        mProfiles.marrayBows[0]->mShootTypes[1].muwRange = static_cast<uint16_t>(eyesReach + 1.0f);
        return shooter;
    }

    zrtest::TestSoldier* mpArcher = nullptr;
};

TEST_F(HumanArcheryTest, TheRangeEndsJustShortOfItsLengthAndGrowsShootingDown) {
    VLBow::ShootType type = VLBow::ShootPosture;
    // The hand holds the bow 25 above the archer's place: (100, 300, 25).
    EXPECT_EQ(Can(300.0f, 300.0f, 25.0f, type), 2u) << "exactly at the range";
    EXPECT_EQ(type, VLBow::ShootPosture) << "untouched";
    // The range is an open end: 299.9 is 199.9 away and passes, while 300 is exactly 200 away and
    // does not.
    EXPECT_EQ(Can(299.9f, 300.0f, 25.0f, type), 0u);
    EXPECT_EQ(type, VLBow::ShootLong);

    // From 100 above, the range grows by 100 tan 0.3 = 30.93.
    auto* high = Archer(KXGeoPoint2D(100.0f, 300.0f), 100.0f);
    // The hand is now at height 125 and the aim at 25, which makes the drop of 100. The long range
    // becomes 200 + 30.93, so from x 100 it ends at 330.93, between the two points asked for. The
    // aim's y is 400 because the height of 100 is also part of the y of a point in space.
    EXPECT_EQ(high->CanShootWithBowAt(KXGeoPoint3D(330.8f, 400.0f, 25.0f), type, false), 0u);
    EXPECT_EQ(high->CanShootWithBowAt(KXGeoPoint3D(331.0f, 400.0f, 25.0f), type, false), 2u);
}

TEST_F(HumanArcheryTest, AWallOnTheStraightLineMakesTheShotALob) {
    Wall(140.0f, 150.0f, 60.0f);
    // The wall was put into the engine's grid, so the archer must look at that same grid or the
    // line test would never meet it.
    ASSERT_EQ(mpArcher->mpGrid, &Engine().mFastFindGrid);
    VLBow::ShootType type = VLBow::ShootPosture;
    // The target is 80 away, well inside the normal range, so only the wall between x 140 and 150
    // can turn the answer into a lob: it is 60 high and the line runs at 25.
    EXPECT_EQ(Can(180.0f, 300.0f, 25.0f, type), 0u);
    EXPECT_EQ(type, VLBow::ShootLong);
    EXPECT_EQ(Can(180.0f, 300.0f, 25.0f, type, true), 0u);
    EXPECT_EQ(type, VLBow::ShootNormal) << "an extended question does not look at the line";
    // Posture 19 is the shooting position. It changes the type of a free shot, as the target at
    // 130 shows, but a blocked line takes precedence over it.
    mpArcher->mpSprite->mulPosture = VLposture(19);
    EXPECT_EQ(Can(180.0f, 300.0f, 25.0f, type), 0u);
    EXPECT_EQ(type, VLBow::ShootLong) << "even from the shooting position";
    EXPECT_EQ(Can(130.0f, 300.0f, 25.0f, type), 0u);
    EXPECT_EQ(type, VLBow::ShootPosture) << "short of the wall";
}

TEST_F(HumanArcheryTest, AHumanIsAimedAtByTheBeltAndAShooterInPositionByTheEyesWhenNeeded) {
    auto* target = MakeHuman(KXGeoPoint2D(200.0f, 300.0f));
    VLBow::ShootType type = VLBow::ShootLong;
    // The target is 100 away, within the normal range, so the long type loaded above is replaced.
    EXPECT_EQ(mpArcher->CanShootWithBowAt(target, type), 0u);
    EXPECT_EQ(type, VLBow::ShootNormal);

    KXGeoPoint3D belt, eyes;
    auto* shooter = ShooterBeyondBeltReach(belt, eyes);
    // The belt is asked for as a bare point first, to prove that it is out of range; the success
    // on the next line can then only come from the eyes.
    EXPECT_EQ(mpArcher->CanShootWithBowAt(belt, type, false), 2u);
    EXPECT_EQ(mpArcher->CanShootWithBowAt(shooter, type), 0u) << "through the eyes";
    shooter->mpSprite->mulPosture = VLposture(1);
    EXPECT_EQ(mpArcher->CanShootWithBowAt(shooter, type), 2u) << "standing, by the belt only";
}

TEST_F(HumanArcheryTest, AShooterBehindALowWallIsShotStraightAtTheEyes) {
    auto* shooter = MakeHuman(KXGeoPoint2D(200.0f, 300.0f));
    shooter->mpSprite->mulPosture = VLposture(19);
    KXGeoPoint3D belt, eyes;
    shooter->ComputeBeltPoint(belt);
    shooter->ComputeEyesPoint(eyes, VLposture(0));
    ASSERT_GT(eyes.z, belt.z + 10.0f);
    // A wall just before him, higher than the line to his belt, lower than the line to his eyes.
    Wall(190.0f, 195.0f, belt.z + 3.0f);
    VLBow::ShootType type = VLBow::ShootPosture;
    // These two checks fix the starting point: the belt alone can be hit by a lob only. The normal
    // shot expected next therefore has to be aimed at the eyes.
    ASSERT_EQ(mpArcher->CanShootWithBowAt(belt, type, false), 0u);
    ASSERT_EQ(type, VLBow::ShootLong);
    EXPECT_EQ(mpArcher->CanShootWithBowAt(shooter, type), 0u);
    EXPECT_EQ(type, VLBow::ShootNormal);
    shooter->mpSprite->mulPosture = VLposture(1);
    EXPECT_EQ(mpArcher->CanShootWithBowAt(shooter, type), 0u);
    EXPECT_EQ(type, VLBow::ShootLong) << "standing: the lob at the belt";
}

TEST_F(HumanArcheryTest, OtherTargetsAreAimedAtTheirSpriteAndInTheForestFromTwiceAsFar) {
    auto* post = MakeActor(KXGeoPoint2D(350.0f, 300.0f));
    VLBow::ShootType type = VLBow::ShootPosture;
    // The post is 250 away, beyond the long range of 200. In the forest it comes within reach, yet
    // as a long shot, although 250 is also less than twice the normal 150.
    EXPECT_EQ(mpArcher->CanShootWithBowAt(post, type), 2u);
    Engine().mbBandManForest = true;
    EXPECT_EQ(mpArcher->CanShootWithBowAt(post, type), 0u);
    EXPECT_EQ(type, VLBow::ShootLong);
}

TEST_F(HumanArcheryTest, AShotTakesItsTypeGravityAndFlightFromTheAim) {
    // At 300 away the target is beyond both ranges, and the shot is still prepared: PrepareBowShot
    // does not repeat the range question, so a caller has to ask CanShootWithBowAt if the distance
    // matters.
    auto* target = MakeHuman(KXGeoPoint2D(400.0f, 300.0f));
    VLElementActorHuman::VLBowShot shot;
    // The action state alone chooses the type here: 4 gives the normal shot, 5 the lob and 6 the
    // shot from the shooting position. One shot record serves the three rows, so each call must
    // overwrite what the row before left in it.
    const struct {
        uint32_t state;
        VLBow::ShootType type;
        float gravity;
        bool flat;
    } rows[] = {{4, VLBow::ShootNormal, 0.1f, true}, {5, VLBow::ShootLong, 0.9f, false},
                {6, VLBow::ShootPosture, 0.1f, true}};
    for (const auto& row : rows) {
        mpArcher->mulActionState = VLactionState(row.state);
        ASSERT_TRUE(mpArcher->PrepareBowShot(target, shot)) << row.state;
        EXPECT_EQ(shot.meType, row.type) << row.state;
        EXPECT_FLOAT_EQ(shot.mfGravity, row.gravity) << row.state;
        EXPECT_EQ(shot.mbFlatFlight, row.flat) << row.state;
        KXGeoPoint3D belt, bow;
        target->ComputeBeltPoint(belt);
        mpArcher->ComputeBowPoint(bow, row.type, -1);
        EXPECT_TRUE(Same(shot.mAim, belt.x, belt.y, belt.z)) << row.state;
        EXPECT_TRUE(Same(shot.mBow, bow.x, bow.y, bow.z)) << row.state;
        const float length = std::sqrt((belt.x - bow.x) * (belt.x - bow.x) + (belt.y - bow.y) * (belt.y - bow.y) +
                                       (belt.z - bow.z) * (belt.z - bow.z));
        EXPECT_FLOAT_EQ(shot.mfDistance, length) << row.state;
        EXPECT_FLOAT_EQ(shot.mvWay.x, belt.x - bow.x) << row.state;
        if (row.type == VLBow::ShootLong) {
            // A lob rises to a tenth of its length, about 30 for a length of 300, and its frame
            // count stays 0.
            EXPECT_FLOAT_EQ(shot.mfApex, length / 10.0f);
            EXPECT_EQ(shot.mulFrames, 0u);
        } else {
            EXPECT_FLOAT_EQ(shot.mfApex, 0.001f);
            // For a length of 300 the product is 0.9, which is cut to 0 before the 1 is added. A
            // flat shot thus has at least one frame, and gets a second from a length of about 334.
            EXPECT_EQ(shot.mulFrames, static_cast<uint32_t>(length * 0.003f) + 1) << "300 away: 1 frame";
        }
    }
    mpArcher->mulActionState = VLactionState(7);
    EXPECT_FALSE(mpArcher->PrepareBowShot(target, shot)) << "no aim, no shot";
}

TEST_F(HumanArcheryTest, AScriptTargetIsShotAtItsCentreAndNothingElseIsShotAt) {
    // Owned by the engine's element array only (the scenery queries are not needed).
    auto* target = new VLElementTarget();
    Engine().marrayElements.InsertLast(target);
    Place(*target, KXGeoPoint2D(300.0f, 300.0f));
    // The box reaches from the target's place to 50 above it, so its centre must come out higher
    // than the ground the target stands on.
    zrtest::ScriptedSprite::Of(*target).mboxBounding = KXGeoBoundingBox2D(280.0f, 250.0f, 320.0f, 300.0f);
    mpArcher->mulActionState = VLactionState(5);
    VLElementActorHuman::VLBowShot shot;
    ASSERT_TRUE(mpArcher->PrepareBowShot(target, shot));
    const KXGeoPoint3D centre = target->GetCenter();
    EXPECT_TRUE(Same(shot.mAim, centre.x, centre.y, centre.z));
    EXPECT_GT(centre.z, target->mpSprite->mvPosition3D.z);
    EXPECT_FLOAT_EQ(shot.mvWay.x, centre.x - shot.mBow.x);
    EXPECT_FALSE(mpArcher->PrepareBowShot(MakeActor(KXGeoPoint2D(200.0f, 300.0f)), shot)) << "an animal";
}

TEST_F(HumanArcheryTest, AStraightShotAtAShooterInPositionGoesForTheEyesWhenTheBeltIsOutOfReach) {
    KXGeoPoint3D belt, eyes;
    auto* shooter = ShooterBeyondBeltReach(belt, eyes);
    VLElementActorHuman::VLBowShot shot;
    // State 4 is a straight shot, and since the belt is just out of range the aim moves to the
    // eyes. The lob of state 5 keeps the belt, and so does the straight shot once the shooter
    // stands in posture 1, even though the belt is still too far.
    mpArcher->mulActionState = VLactionState(4);
    ASSERT_TRUE(mpArcher->PrepareBowShot(shooter, shot));
    EXPECT_TRUE(Same(shot.mAim, eyes.x, eyes.y, eyes.z));
    mpArcher->mulActionState = VLactionState(5);
    ASSERT_TRUE(mpArcher->PrepareBowShot(shooter, shot));
    EXPECT_TRUE(Same(shot.mAim, belt.x, belt.y, belt.z)) << "a lob goes for the belt";
    shooter->mpSprite->mulPosture = VLposture(1);
    mpArcher->mulActionState = VLactionState(4);
    ASSERT_TRUE(mpArcher->PrepareBowShot(shooter, shot));
    EXPECT_TRUE(Same(shot.mAim, belt.x, belt.y, belt.z));
}

TEST_F(HumanArcheryTest, TheHitRollMissesByLessTheBetterTheArcher) {
    // Every cell of the table gets the same chance, so it does not matter which one the roll
    // reads. At 100 a roll cannot miss and at 0 it cannot hit; the 50 rounds cover different
    // random numbers.
    for (auto& row : mProfiles.marrayBows[0]->mShootTypes[0].muwHitChance) {
        for (uint16_t& chance : row) chance = 100;
    }
    for (int shot = 0; shot < 50; ++shot) {
        KXGeoVector3D velocity(1.0f, 2.0f, 3.0f);
        EXPECT_TRUE(mpArcher->RollBowHit(velocity, 100.0f));
        EXPECT_TRUE(Same(velocity, 1.0f, 2.0f, 3.0f));
    }
    for (auto& row : mProfiles.marrayBows[0]->mShootTypes[0].muwHitChance) {
        for (uint16_t& chance : row) chance = 0;
    }
    // A miss is scaled by what the archer lacks in skill: at 100 nothing of the offset is left, at
    // 50 half of it.
    mpArcher->SetCapacity(VLHumanStatus::Shooting, 100);
    for (int shot = 0; shot < 50; ++shot) {
        KXGeoVector3D velocity(1.0f, 2.0f, 3.0f);
        EXPECT_FALSE(mpArcher->RollBowHit(velocity, 100.0f));
        EXPECT_TRUE(Same(velocity, 1.0f, 2.0f, 3.0f)) << "the master's miss flies true";
    }
    // A novice misses by -2 to 2 on each axis, drawn x, y then z after the roll.
    mpArcher->SetCapacity(VLHumanStatus::Shooting, 50);
    // The expected offsets are found by replaying the generator from the same seed. The first draw
    // is thrown away because the hit roll uses it up.
    KXRandom::Seed(77);
    KXRandom::Below(100);
    // Each draw has its own statement because C++ does not fix the order in which the arguments of
    // one call are evaluated. Remainders of 0, 3 and 4 give -2, 1 and 2, and after halving a
    // velocity of (-1, 0.5, 1).
    const float dx = static_cast<float>(KXRandom::Draw() % 5 - 2);
    const float dy = static_cast<float>(KXRandom::Draw() % 5 - 2);
    const float dz = static_cast<float>(KXRandom::Draw() % 5 - 2);
    KXRandom::Seed(77);
    KXGeoVector3D velocity(0.0f, 0.0f, 0.0f);
    EXPECT_FALSE(mpArcher->RollBowHit(velocity, 100.0f));
    EXPECT_TRUE(Same(velocity, dx * 0.5f, dy * 0.5f, dz * 0.5f));
}

TEST_F(HumanArcheryTest, AShieldBearerWhoSeesTheArcherIsWarned) {
    SwordRecord().mbShieldBearer = true;
    auto* bearer = MakeHuman<zrtest::TestSoldier>(KXGeoPoint2D(300.0f, 300.0f));
    bearer->InitializeWeapons(0, 0xFFFFFFFF);
    zrtest::ScriptedSprite& sprite = zrtest::ScriptedSprite::Of(*bearer);
    // The value 0xFFFF marks an animation the sprite does not have. The table must be long enough
    // for index 171, the one that is filled in further down.
    sprite.mvecConversion.assign(283, 0xFFFF);
    mpArcher->WarnOfArrow(bearer);
    EXPECT_TRUE(bearer->mvecStimuli.empty()) << "unseen";
    // The conditions are met one at a time: first the bearer sees the archer, then he gets
    // animation 171, and only then does a warning arrive. It names the archer as its element.
    bearer->mvecDetected.push_back(mpArcher);
    mpArcher->WarnOfArrow(bearer);
    EXPECT_TRUE(bearer->mvecStimuli.empty()) << "no shield to raise";
    sprite.mvecConversion[171] = 16;
    mpArcher->WarnOfArrow(bearer);
    ASSERT_EQ(bearer->mvecStimuli.size(), 1u);
    EXPECT_EQ(bearer->mvecStimuli[0].meType, 54u);
    EXPECT_EQ(bearer->mvecStimuli[0].mInfo.mpElement, mpArcher);
    EXPECT_EQ(bearer->mvecStimuli[0].mlInfoKind, VLStimulus::InfoElement);
    // The flag is cleared after the bearer was armed and still takes effect, so the warning reads
    // the sword's record at the moment of the shot.
    SwordRecord().mbShieldBearer = false;
    mpArcher->WarnOfArrow(bearer);
    EXPECT_EQ(bearer->mvecStimuli.size(), 1u) << "no shield bearer";
}

TEST_F(HumanArcheryTest, ASoldiersArrowNeverHurtsACivilianAndAPlayersHurtsAFriendOnlyOnHard) {
    // The last argument is the camp. The civilian is in the camp opposed to the archer's and is
    // still spared, so for a soldier's arrow being a civilian outweighs the camp.
    auto* civilian = MakeHuman<zrtest::TestCivilian>(KXGeoPoint2D(200.0f, 100.0f), 0, 0.0f, 1);
    auto* friendSoldier = MakeHuman<zrtest::TestSoldier>(KXGeoPoint2D(200.0f, 100.0f), 0, 0.0f, 0);
    auto* enemy = MakeHuman<zrtest::TestSoldier>(KXGeoPoint2D(200.0f, 100.0f), 0, 0.0f, 1);
    auto* pc = MakeHuman<zrtest::TestPC>();
    EXPECT_FALSE(civilian->IsHurtableByArrowOf(mpArcher));
    EXPECT_FALSE(friendSoldier->IsHurtableByArrowOf(mpArcher)) << "the archer's own camp";
    EXPECT_TRUE(enemy->IsHurtableByArrowOf(mpArcher));
    EXPECT_TRUE(enemy->IsHurtableByArrowOf(pc));
    EXPECT_FALSE(friendSoldier->IsHurtableByArrowOf(pc));
    EXPECT_FALSE(civilian->IsHurtableByArrowOf(pc));
    // Difficulty 2 lifts the protection from a player's arrow for the friendly soldier and the
    // civilian, but not from a soldier's arrow.
    mProfile.muwDifficulty = 2;
    EXPECT_TRUE(friendSoldier->IsHurtableByArrowOf(pc));
    EXPECT_TRUE(civilian->IsHurtableByArrowOf(pc));
    EXPECT_FALSE(civilian->IsHurtableByArrowOf(mpArcher)) << "whatever the difficulty";
}

TEST_F(HumanArcheryTest, AFighterStepsTowardsAwayOrAroundHisOpponentTurningToHim) {
    auto* fighter = MakeHuman(KXGeoPoint2D(100.0f, 100.0f), 2);
    EXPECT_EQ(fighter->FaceOpponent(KXGeoPoint2D(50.0f, 100.0f), false), 55u) << "no opponent";
    EXPECT_EQ(fighter->mpSprite->musDirection, 2u) << "and no turn";
    auto* opponent = MakeHuman(KXGeoPoint2D(150.0f, 100.0f));
    fighter->AddOpponent(opponent, nullptr);
    // The opponent is 50 to the east. Going to him is step 55, away from him 56, to the side of
    // smaller y 57 and of greater y 58. The last point is 40 towards him and 30 aside, which still
    // counts as towards.
    const struct {
        KXGeoPoint2D point;
        uint32_t step;
    } rows[] = {{{150.0f, 100.0f}, 55}, {{50.0f, 100.0f}, 56}, {{100.0f, 50.0f}, 57}, {{100.0f, 150.0f}, 58},
                {{140.0f, 70.0f}, 55}};
    for (const auto& row : rows) {
        EXPECT_EQ(fighter->FaceOpponent(row.point, true), row.step) << row.point.x << ", " << row.point.y;
    }
    // Five calls were made, but the turn from 2 ends at 4, the direction of the opponent, and
    // stays there.
    EXPECT_EQ(fighter->mpSprite->musTargetDirection, 4u);
    EXPECT_EQ(fighter->mpSprite->musDirection, 4u) << "one step a call";

    // A soldier without opponents keeps his brain's enemy in front.
    auto* soldier = MakeHuman<zrtest::TestSoldier>(KXGeoPoint2D(100.0f, 100.0f), 0);
    EXPECT_EQ(soldier->FaceOpponent(KXGeoPoint2D(100.0f, 50.0f), false), 55u);
    // With an enemy set, the same call that gave 55 gives a step around him. The soldier has
    // turned once, from 0 to 1, since the earlier call had nobody to turn to.
    soldier->mpCurrentEnemy = opponent;
    EXPECT_EQ(soldier->FaceOpponent(KXGeoPoint2D(100.0f, 50.0f), false), 57u);
    EXPECT_EQ(soldier->mpSprite->musTargetDirection, 4u);
    EXPECT_EQ(soldier->mpSprite->musDirection, 1u);
}

// Shots that fly: the level has one layer and a walkable area over the map, the arrow its master.
class HumanShootingTest : public HumanArcheryTest {
protected:
    // The base goes first because it makes the archer, who receives his five arrows at the end.
    void SetUp() override {
        HumanArcheryTest::SetUp();
        VLFastFindGrid& grid = Engine().mFastFindGrid;
        grid.SetLayerCount(1);
        auto* area = levelmaptest::MakeSector<VLSectorMotionArea>(
            VLsectorTypeWalkable | VLsectorTypeMotion | VLsectorTypeLayerGeometry,
            {{0, 0}, {1023, 0}, {1023, 1023}, {0, 1023}});
        area->musLayer = 0;
        grid.AddSector(area, 0, true);
        grid.Finalize();
        auto* master = new VLElementObjectMaster(0x3005, VLElementProjectile::kArrow);
        for (uint32_t animation : {3u, 196u, 197u, 283u}) actortest::ScriptAnimation(*master, animation, 4);
        VLElementObjectMaster::AddMasterObject(VLElementProjectile::kArrow, master);
        mpArcher->mauwAmmunition[1] = 5;
    }
    // The masters are kept by their class and not by the fixture, so without this call the arrow's
    // master would outlive the test.
    void TearDown() override {
        VLElementObjectMaster::DeleteMasters();
        HumanArcheryTest::TearDown();
    }
    // The arrow the last shot added to the engine, or null.
    VLElementArrow* LastArrow() {
        // The archer from SetUp is in this array, so the index cannot be negative. A refused shot
        // leaves the last element as it was, which may be an earlier arrow; compare the array's
        // size where that matters.
        const KXArray<VLElement*>& elements = Engine().marrayElements;
        return dynamic_cast<VLElementArrow*>(elements[elements.GetSize() - 1]);
    }
};

TEST_F(HumanShootingTest, AnArrowLeavesTheBowForTheTargetAndTheArcherHasOneLess) {
    SwordRecord().mbShieldBearer = true;
    auto* target = MakeHuman<zrtest::TestSoldier>(KXGeoPoint2D(250.0f, 300.0f), 12, 0.0f, 1);
    target->InitializeWeapons(0, 0xFFFFFFFF);
    // Any entry other than 0xFFFF counts as a known animation, so the zeros give the target the
    // shield movement he needs in order to be warned.
    zrtest::ScriptedSprite::Of(*target).mvecConversion.assign(283, 0);
    target->mvecDetected.push_back(mpArcher);
    // One straight shot and one lob are fired. Each takes one arrow, from 5 down to 3, and each
    // warns the target separately.
    for (uint32_t state : {4u, 5u}) {
        mpArcher->mulActionState = VLactionState(state);
        const int32_t before = Engine().marrayElements.GetSize();
        mpArcher->ShootWithBowAt(target);
        ASSERT_EQ(Engine().marrayElements.GetSize(), before + 1) << state;
        VLElementArrow* arrow = LastArrow();
        ASSERT_NE(arrow, nullptr) << state;
        EXPECT_TRUE(arrow->mbActive);
        EXPECT_EQ(arrow->mpThrower, mpArcher);
        EXPECT_EQ(arrow->mpBow, mpArcher->mpBow);
        EXPECT_EQ(arrow->mbFlatShot, state == 4);
        EXPECT_EQ(arrow->muwQuantity, 1u);
        EXPECT_FALSE(arrow->mbIgnoreObstacles);
        EXPECT_FLOAT_EQ(arrow->mposThrow.mfX, 100.0f);
        EXPECT_FLOAT_EQ(arrow->mposThrow.mfY, 300.0f);
        EXPECT_FALSE(arrow->mlistTrajectory.empty()) << "its flight is computed";
    }
    EXPECT_EQ(mpArcher->mauwAmmunition[1], 3u);
    ASSERT_EQ(target->mvecStimuli.size(), 2u) << "the shield bearer is warned of each";
    EXPECT_EQ(target->mvecStimuli[0].meType, 54u);
}

TEST_F(HumanShootingTest, APlayersArrowAtAScriptTargetInTheForestFliesThroughObstacles) {
    auto* target = new VLElementTarget();
    Engine().marrayElements.InsertLast(target);
    Place(*target, KXGeoPoint2D(250.0f, 300.0f));
    auto* pc = MakeHuman<zrtest::TestPC>(KXGeoPoint2D(100.0f, 300.0f), 4);
    pc->InitializeWeapons(0, 0);
    pc->mauwAmmunition[1] = 2;
    pc->mulActionState = VLactionState(4);
    mpArcher->mulActionState = VLactionState(4);
    // Three things must come together for an arrow to pass obstacles: a player's character as
    // shooter, a script target and the forest. The shots that follow take away the shooter and
    // then the forest.
    Engine().mbBandManForest = true;
    pc->ShootWithBowAt(target);
    ASSERT_NE(LastArrow(), nullptr);
    EXPECT_TRUE(LastArrow()->mbIgnoreObstacles);
    EXPECT_EQ(pc->mauwAmmunition[1], 1u);
    mpArcher->ShootWithBowAt(target);
    ASSERT_NE(LastArrow(), nullptr);
    EXPECT_FALSE(LastArrow()->mbIgnoreObstacles) << "a soldier's arrow";
    Engine().mbBandManForest = false;
    pc->ShootWithBowAt(target);
    ASSERT_NE(LastArrow(), nullptr);
    EXPECT_FALSE(LastArrow()->mbIgnoreObstacles) << "out of the forest";
}

TEST_F(HumanShootingTest, NoArrowFliesOutOfTheAimOrWithoutABowOrAMaster) {
    auto* target = MakeHuman(KXGeoPoint2D(250.0f, 300.0f));
    // The count is taken before the unarmed soldier is made, so he accounts for the one element
    // more that is allowed at the end.
    const int32_t before = Engine().marrayElements.GetSize();
    mpArcher->mulActionState = VLactionState(7);
    mpArcher->ShootWithBowAt(target);
    auto* unarmed = MakeHuman<zrtest::TestSoldier>(KXGeoPoint2D(100.0f, 300.0f), 4);
    unarmed->mulActionState = VLactionState(4);
    unarmed->ShootWithBowAt(target);
    // TearDown deletes the masters again, so DeleteMasters must also cope with there being none.
    // The missing master is tried last because the earlier refusals should have their own causes,
    // and no refused shot may cost an arrow.
    VLElementObjectMaster::DeleteMasters();
    mpArcher->mulActionState = VLactionState(4);
    mpArcher->ShootWithBowAt(target);
    EXPECT_EQ(Engine().marrayElements.GetSize(), before + 1) << "only the unarmed soldier joined";
    EXPECT_EQ(mpArcher->mauwAmmunition[1], 5u);
}

TEST_F(HumanShootingTest, AnArrowHurtsByTheRuleOfItsShooter) {
    auto* civilian = MakeHuman<zrtest::TestCivilian>(KXGeoPoint2D(200.0f, 100.0f), 0, 0.0f, 1);
    auto* enemy = MakeHuman<zrtest::TestSoldier>(KXGeoPoint2D(200.0f, 100.0f), 0, 0.0f, 1);
    // The arrow is a local object that never joins the engine, since the rule needs nothing but
    // its shooter.
    VLElementArrow arrow(mpArcher, mpArcher->mpBow);
    // Naming the class in the call switches off virtual dispatch, so the human's own rule runs
    // even if a derived class overrides it.
    EXPECT_FALSE(civilian->VLElementActorHuman::IsHurtableByArrow(&arrow));
    EXPECT_TRUE(enemy->VLElementActorHuman::IsHurtableByArrow(&arrow));
}

}  // namespace
