// The net (landing timing, spreading or crumpling, catching and freeing) and the wasp nest with
// its wasps (victim choice, giving up, stinging, the buzzing).
#include <gtest/gtest.h>

#include <cmath>

#include "orrinvale/elements/VLElementNet.h"
#include "orrinvale/elements/VLElementWasp.h"
#include "orrinvale/elements/VLElementWaspNest.h"
#include "tests/orrinvale/elements/projectiles/ProjectileFixture.h"
#include "orrinvale/engine/VLSequence.h"
#include "orrinvale/engine/VLSequenceElement.h"
#include "orrinvale/engine/VLSequenceElementInteraction.h"
#include "orrinvale/engine/VLSequenceElementMovement.h"
#include "zozorev/core/KXRandom.h"

namespace {

using projectiletest::ProjectileTest;

// Exercises thrown nets and wasp nests by ticking them with Hourglass() or calling one step
// directly, then reading their public fields. Each test calls Finish() before it makes nets, nests
// or actors, and tests with walls add them before that call. Net tests go from ThrowNet() through
// Land() to the list of victims, and compare it with the net count kept on the humans. Wasp tests
// place a nest and a wasp by hand and follow the chosen victim, his chased flag and the nest's
// count of living wasps. Orders given to actors are read back from the manager's list of
// sequences.
class NetTest : public ProjectileTest {
protected:
    // A net thrown to the point from 40 to its left, prepared as the thrower does.
    VLElementNet* ThrowNet(const KXGeoPoint2D& at, uint16_t frames = 0) {
        // The target lies at z -0.01, just under the floor, so the arc from height 30 really
        // crosses the ground at the wanted point. InitializeTrajectory() comes last because it
        // judges the landing place of the computed trajectory and settles whether the net
        // crumples.
        auto* net = Throwable<VLElementNet>(nullptr);
        const KXGeoPoint3D start(at.x - 40.0f, at.y, 30.0f);
        net->ComputeTrajectory(start, VLElementProjectile::ComputeInitialThrowVelocity(
                                          KXGeoPoint3D(at.x, at.y, -0.01f) - start, 20.0f, 0.6f, frames, nullptr));
        net->InitializeTrajectory();
        return net;
    }
    // Ticks the net until it lies (flying done and the first tick on the ground run).
    static void Land(VLElementNet& net) {
        // Both flags are needed: mbFlying ends at touchdown, while mbWasFlying is still set until
        // the first tick on the ground has run, and that tick picks the lying animation and
        // catches victims. The cap of 100 ticks turns a net that never lands into failed checks
        // rather than an endless loop.
        for (int tick = 0; tick < 100 && (net.mbFlying || net.mbWasFlying); ++tick) net.Hourglass();
    }
};

// With 2 frames asked for, the flight is shorter than the landing animation's lead, so
// InitializeTrajectory() leaves a countdown of 1. The first tick takes it to 0 and starts the
// landing animation while the net still counts as flying.
TEST_F(NetTest, AShortFlightStartsItsLandingAnimationOnTheFirstTick) {
    Finish();
    VLElementNet* net = ThrowNet(KXGeoPoint2D(300.0f, 300.0f), 2);
    ASSERT_LE(net->ComputeNumberOfFramesLeft(), 15u);
    EXPECT_EQ(net->mlFramesBeforeLanding, 1);
    EXPECT_FALSE(net->mbCrumpled);
    net->Hourglass();
    EXPECT_EQ(net->mAnimation, VLElementNet::kSpreadLanding);
    EXPECT_EQ(net->mlFramesBeforeLanding, 0);
    EXPECT_TRUE(net->mbWasFlying);
    Land(*net);
    EXPECT_EQ(net->mAnimation, VLElementNet::kSpreadLying) << "nobody under it";
    EXPECT_FLOAT_EQ(net->GetRadius(), 40.0f);
    ASSERT_FALSE(mAI.mvecNoises.empty());
    EXPECT_EQ(mAI.mvecNoises.back().meType, 1u);
}

TEST_F(NetTest, ASlopeOrNoLayerCrumplesTheNet) {
    Finish();
    // No layer at the landing point (off the walkable area).
    VLElementNet* lost = ThrowNet(KXGeoPoint2D(300.0f, 300.0f));
    // ThrowNet() has already judged the net once on good ground, so after the layer is replaced
    // InitializeTrajectory() must run again for the change to count. The same holds for the
    // obstacle given to the leaning net below.
    lost->mpSprite->musLayer = 0xFFFF;
    lost->InitializeTrajectory();
    EXPECT_TRUE(lost->mbCrumpled);
    // A floor whose top leans: normal z at most 0.87.
    VLSightObstacle slope;
    // These points span the plane z = x, whose unit normal has |z| = 1 / sqrt(2), about 0.707,
    // well under the limit of 0.87. The sign depends on the order of the points, hence the fabs in
    // the check.
    slope.mplaneTop.SetPoints(KXGeoPoint3D(0, 0, 0), KXGeoPoint3D(0, 100, 0), KXGeoPoint3D(100, 0, 100));
    slope.mplaneTop.InitializeAll();
    ASSERT_LE(std::fabs(slope.mplaneTop.GetNormal().z), 0.87f);
    VLElementNet* leaning = ThrowNet(KXGeoPoint2D(300.0f, 500.0f));
    leaning->mpSprite->mpObstacle = &slope;
    leaning->InitializeTrajectory();
    EXPECT_TRUE(leaning->mbCrumpled);
    // The slope is a local of this test, so the sprite lets go of it before the net flies on. The
    // net stays crumpled: that was settled in InitializeTrajectory() and is not judged anew from
    // the flat floor.
    leaning->mpSprite->mpObstacle = nullptr;
    EXPECT_FLOAT_EQ(leaning->GetRadius(), 10.0f);
    // The victim stands exactly on the landing point, so even the crumpled radius of 10 covers him
    // and distance cannot explain why he stays free.
    auto* victim = MakeActor<zrtest::TestCivilian>(KXGeoPoint2D(300.0f, 500.0f));
    Land(*leaning);
    EXPECT_EQ(leaning->mAnimation, VLElementNet::kCrumpledLying);
    EXPECT_EQ(victim->muwNetCount, 0) << "a crumpled net catches nobody";
}

TEST_F(NetTest, ARimWithoutFloorOrBehindAWallCrumplesIt) {
    // The wall begins at x 320, 20 from the landing point at 300. The centre is free, but the rim
    // of a spread net, 40 out, would lie behind the wall. The second net lands 300 further along
    // y, clear of it.
    AddObstacle(levelmaptest::Block(320, 280, 330, 320, 0, 100));
    Finish();
    VLElementNet* walled = ThrowNet(KXGeoPoint2D(300.0f, 300.0f));
    EXPECT_TRUE(walled->mbCrumpled);
    VLElementNet* open = ThrowNet(KXGeoPoint2D(300.0f, 600.0f));
    EXPECT_FALSE(open->mbCrumpled);
}

TEST_F(NetTest, CatchesThoseUnderItAVIPFailsItKeepingEarlierVictims) {
    Finish();
    // The net reaches 40 from (300, 300): the civilian at 0 and the soldier at 10 are under it,
    // the other soldier at 100 is not. The civilian is made first and caught first, so the soldier
    // ends up at the head of the list.
    auto* civilian = MakeActor<zrtest::TestCivilian>(KXGeoPoint2D(300.0f, 300.0f));
    auto* soldier = MakeActor<zrtest::TestSoldier>(KXGeoPoint2D(310.0f, 300.0f), 1);
    auto* away = MakeActor<zrtest::TestSoldier>(KXGeoPoint2D(300.0f, 400.0f), 1);
    VLElementNet* net = ThrowNet(KXGeoPoint2D(300.0f, 300.0f));
    Land(*net);
    EXPECT_EQ(net->mlistVictims.GetSize(), 2);
    EXPECT_EQ(net->mlistVictims[0], soldier) << "newest first";
    EXPECT_EQ(civilian->muwNetCount, 1);
    EXPECT_EQ(away->muwNetCount, 0);
    EXPECT_EQ(net->mAnimation, VLElementNet::kHolding);
    // Held victims: two repulsive points.
    KXArray<VLRepulsivePoint*> points;
    KXArray<VLRepulsiveLine*> lines;
    net->GetRepulsiveObjects(points, lines, nullptr);
    EXPECT_EQ(points.GetSize(), 2);

    // A VIP soldier comes under it: the net fails, keeps its victims and adds nobody.
    auto* vip = MakeActor<zrtest::TestSoldier>(KXGeoPoint2D(305.0f, 300.0f), 1);
    vip->mbVIP = true;
    auto* late = MakeActor<zrtest::TestCivilian>(KXGeoPoint2D(295.0f, 300.0f));
    // The net already lies, so its effect is applied by hand instead of by a landing. The VIP
    // spoils the whole catch: the civilian beside him stays free too, though he would be caught
    // without the VIP.
    net->ApplyEffect();
    EXPECT_EQ(net->mlistVictims.GetSize(), 2);
    EXPECT_EQ(late->muwNetCount, 0);
    // The net shows the crumpled animation but is not marked crumpled, because it still holds its
    // two earlier victims. The second net below has no victims when it fails, and there the flag
    // is set.
    EXPECT_FALSE(net->mbCrumpled);
    EXPECT_EQ(net->mAnimation, VLElementNet::kCrumpledLanding);
    ASSERT_EQ(vip->mvecRemarks.size(), 1u);
    EXPECT_EQ(vip->mvecRemarks[0].meRemark, 116u);

    // A fresh net over a VIP alone is crumpled.
    VLElementNet* second = ThrowNet(KXGeoPoint2D(600.0f, 600.0f));
    // Victims are looked for at landing, not at the throw, so an actor made after ThrowNet() still
    // counts. The VIP flag has to be set before Land() runs.
    MakeActor<zrtest::TestSoldier>(KXGeoPoint2D(600.0f, 600.0f), 1)->mbVIP = true;
    Land(*second);
    EXPECT_TRUE(second->mbCrumpled);
    EXPECT_EQ(second->mlistVictims.GetSize(), 0);
}

TEST_F(NetTest, APCWithTheNetActionIsNeverCaughtTwoNetsHoldUntilBothAreFreed) {
    Finish();
    // Bit 17 of the actions is the net action, the one that also lets a character act on a lying
    // net. Its owner stands at the very centre and is still not caught.
    auto* netter = MakePC(KXGeoPoint2D(300.0f, 300.0f), 1u << 17);
    VLElementNet* failed = ThrowNet(KXGeoPoint2D(300.0f, 300.0f));
    Land(*failed);
    EXPECT_EQ(netter->muwNetCount, 0);
    netter->mbActive = false;

    auto* human = MakeActor<zrtest::TestCivilian>(KXGeoPoint2D(500.0f, 500.0f));
    VLElementNet* first = ThrowNet(KXGeoPoint2D(500.0f, 500.0f));
    VLElementNet* second = ThrowNet(KXGeoPoint2D(500.0f, 500.0f));
    Land(*first);
    Land(*second);
    EXPECT_EQ(human->muwNetCount, 2);
    // The posture is set by hand to a value other than the one given on release, so the checks can
    // tell a human who is still held (17) from one who has been let go (3).
    human->mpSprite->mulPosture = VLposture(17);
    // Each net takes back just its own count: 2 becomes 1, and the human stays down. Posture,
    // stimulus 30 and the single DeleteDetectableForAllNPC call belong to the step from 1 to 0, so
    // a net must not free a human by itself while another still holds him.
    first->UnapplyEffect();
    EXPECT_EQ(human->muwNetCount, 1);
    EXPECT_EQ(human->mpSprite->mulPosture, 17u) << "still held by the other";
    EXPECT_TRUE(human->mvecStimuli.empty() || human->mvecStimuli.back().meType != 30u);
    second->UnapplyEffect();
    EXPECT_EQ(human->muwNetCount, 0);
    EXPECT_EQ(human->mpSprite->mulPosture, 3u);
    ASSERT_FALSE(human->mvecStimuli.empty());
    EXPECT_EQ(human->mvecStimuli.back().meType, 30u);
    EXPECT_EQ(mAI.Count("DeleteDetectableForAllNPC"), 1u);
    EXPECT_EQ(second->mlistVictims.GetSize(), 0);
}

TEST_F(NetTest, OneSelectedCharacterWithTheNetActionActsOnALyingNetByWalkingToItsRim) {
    Finish();
    VLElementNet* net = ThrowNet(KXGeoPoint2D(300.0f, 300.0f));
    Land(*net);
    ASSERT_FALSE(net->mbFlying);
    ASSERT_FALSE(net->mbCrumpled);
    // The scripted box spans x 260 to 340 and y 280 to 320, so (300, 300) is on the net and (200,
    // 300) is not. Each refusal below changes one condition of the accepted case and puts it back,
    // so that a failure points to a single condition.
    zrtest::ScriptedSprite::Of(*net).mboxBounding = KXGeoBoundingBox2D(260, 280, 340, 320);
    zrtest::TestPC* pc = MakePC(KXGeoPoint2D(100.0f, 300.0f), 1u << 17);
    const KXGeoPoint2D on(300, 300);
    EXPECT_TRUE(net->IsFocusable(on, pc, VLfocus(3)));
    EXPECT_FALSE(net->IsFocusable(KXGeoPoint2D(200, 300), pc, VLfocus(3))) << "off the net";
    EXPECT_FALSE(net->IsFocusable(on, pc, VLfocus(4))) << "another focus";
    EXPECT_FALSE(net->IsFocusable(on, nullptr, VLfocus(3))) << "nobody asks";
    pc->mulActions = 0;
    EXPECT_FALSE(net->IsFocusable(on, pc, VLfocus(3))) << "without the net action";
    pc->mulActions = 1u << 17;
    // MakePC() also puts the new character among the selected ones, which makes two. Deleting
    // index 1 afterwards removes this second one and leaves the first as the sole selection.
    MakePC(KXGeoPoint2D(120.0f, 300.0f), 1u << 17);
    EXPECT_FALSE(net->IsFocusable(on, pc, VLfocus(3))) << "two selected";
    Engine().mlistSelectedPCs.Delete(1);
    net->mbFlying = true;
    EXPECT_FALSE(net->IsFocusable(on, pc, VLfocus(3))) << "still flying";
    net->mbFlying = false;
    EXPECT_TRUE(net->IsFocusable(on, pc, VLfocus(3)));

    // The click: a walk to 15 beyond the spread net's radius, then an act on the net.
    const int32_t before = Manager().mlistSequences.GetSize();
    ASSERT_TRUE(net->MouseClicked(on, 1, pc));
    ASSERT_EQ(Manager().mlistSequences.GetSize(), before + 1);
    VLSequence* walk = Manager().mlistSequences[before];
    ASSERT_EQ(walk->mlistElements.GetSize(), 1);
    auto* seek = VLSequenceElementMovement::From(walk->mlistElements[0]);
    ASSERT_NE(seek, nullptr);
    EXPECT_EQ(seek->meCommand, 21u);
    EXPECT_EQ(seek->mpActor, pc);
    EXPECT_EQ(seek->mpTargetElement, net);
    // 40 for the spread net's radius plus 15 gives 55. The act on the net is not a second element
    // of the walk but sits in the sequence attached to it for after the seek.
    EXPECT_EQ(seek->mfDistance, 55.0f);
    ASSERT_NE(seek->mpPostSeekSequence, nullptr);
    ASSERT_EQ(seek->mpPostSeekSequence->mlistElements.GetSize(), 1);
    auto* act = dynamic_cast<VLSequenceElementInteraction*>(seek->mpPostSeekSequence->mlistElements[0]);
    ASSERT_NE(act, nullptr);
    EXPECT_EQ(act->meCommand, 84u);
    EXPECT_EQ(act->mpActor, pc);
    EXPECT_EQ(act->mpTarget, net);
}

TEST_F(NetTest, SavePartKeepsTheVictimsInOrder) {
    Finish();
    auto* a = MakeActor<zrtest::TestCivilian>(KXGeoPoint2D(300.0f, 300.0f));
    auto* b = MakeActor<zrtest::TestCivilian>(KXGeoPoint2D(305.0f, 300.0f));
    VLElementNet* net = ThrowNet(KXGeoPoint2D(300.0f, 300.0f));
    Land(*net);
    ASSERT_EQ(net->mlistVictims.GetSize(), 2);
    const std::vector<uint8_t> bytes = Save(*net, KXFile::CurrentStreamVersion);
    VLElementNet loaded;
    ASSERT_TRUE(Load(loaded, bytes, KXFile::CurrentStreamVersion));
    // The id is copied by hand so that both nets carry the same one when the second save is
    // compared byte for byte with the first. That comparison also covers fields that are not
    // checked one by one.
    loaded.mulCreationId = net->mulCreationId;
    EXPECT_EQ(loaded.mlistVictims[0], b);
    EXPECT_EQ(loaded.mlistVictims[1], a);
    EXPECT_EQ(Save(loaded, KXFile::CurrentStreamVersion), bytes);
    // The loaded net points at the same living actors that the first net holds, so it drops its
    // list before it goes out of scope.
    loaded.mlistVictims.Destroy();
}

// Sets up nests, wasps and soldiers at exact points without a flight. Each helper writes the 3D
// position, marks it as the valid one and then calls ComputePositionAll(), in that order, so the
// other forms of the position follow from it.
class WaspTest : public ProjectileTest {
protected:
    VLElementWaspNest* LandedNest(const KXGeoPoint2D& at) {
        auto* nest = Throwable<VLElementWaspNest>();
        nest->mpSprite->mvPosition3D = KXGeoPoint3D(at.x, at.y, 0.0f);
        nest->mpSprite->mulPositionValidity = VLPositionInterface::Valid3D;
        nest->mpSprite->ComputePositionAll();
        return nest;
    }
    // The wasp knows its nest, but the nest's count of living wasps is not raised here. Tests that
    // check the count after a death set mulWaspsAlive themselves first.
    VLElementWasp* WaspAt(VLElementWaspNest* nest, const KXGeoPoint3D& at) {
        auto* wasp = Make<VLElementWasp>(nest);
        wasp->Create(true);
        wasp->mpSprite->mvPosition3D = at;
        wasp->mpSprite->mulPositionValidity = VLPositionInterface::Valid3D;
        wasp->mpSprite->ComputePositionAll();
        return wasp;
    }
    // A soldier of camp 1 whose eyes are at the point.
    zrtest::TestSoldier* SoldierWithEyesAt(const KXGeoPoint3D& eyes) {
        auto* soldier = MakeActor<zrtest::TestSoldier>(KXGeoPoint2D(eyes.x, eyes.y), 1);
        KXGeoPoint3D own;
        soldier->ComputeEyesPoint(own, VLposture(0));
        // The vector runs from the eyes as computed to the eyes as wanted, and moving the body by
        // it puts the eyes on the point. If they came out at z 60 and 50 was asked for, the body
        // would go down by 10. It matters because victims are measured by their eyes.
        const KXGeoVector3D shift(own, eyes);
        soldier->mpSprite->mvPosition3D = soldier->mpSprite->mvPosition3D + shift;
        soldier->mpSprite->mulPositionValidity = VLPositionInterface::Valid3D;
        soldier->mpSprite->ComputePositionAll();
        return soldier;
    }
};

TEST_F(WaspTest, TheNestReleasesTwentyWaspsAndTheTwentiethDeathStopsTheBuzzing) {
    Finish();
    auto* nest = Throwable<VLElementWaspNest>();
    const KXGeoPoint3D start(260.0f, 300.0f, 30.0f);
    nest->ComputeTrajectory(start, VLElementProjectile::ComputeInitialThrowVelocity(
                                       KXGeoPoint3D(300.0f, 300.0f, -0.01f) - start, 20.0f, 0.5f, 0, nullptr));
    const int32_t before = Engine().marrayElements.GetSize();
    // The count of living wasps leaves 0 in the tick in which the nest lands, so it serves as the
    // sign of landing. The 20 wasps then occupy the places from before to before + 19 in the
    // engine's array.
    for (int tick = 0; tick < 100 && nest->mulWaspsAlive == 0; ++tick) ASSERT_TRUE(nest->Hourglass());
    EXPECT_EQ(nest->mulWaspsAlive, 20u);
    EXPECT_EQ(nest->mAnimation, 197u);
    ASSERT_EQ(Engine().marrayElements.GetSize(), before + 20);
    auto* wasp = static_cast<VLElementWasp*>(Engine().marrayElements[before]);
    EXPECT_EQ(wasp->mpNest, nest);
    EXPECT_EQ(wasp->mObjectType, 10u);
    EXPECT_FLOAT_EQ(wasp->mpSprite->mvPosition3D.x, nest->mpSprite->mvPosition3D.x);
    mSound.mCalls.clear();
    nest->Hourglass();
    EXPECT_EQ(mSound.Count("PlayFx"), 1u) << "buzzing";
    // Kill() switches a wasp off but leaves it in the array, so the indices stay good through the
    // loop and the first wasp can be killed again below. That second death must not lower the
    // unsigned count, which would wrap from 0 to a huge number and keep the nest buzzing.
    for (int32_t i = 0; i < 20; ++i) static_cast<VLElementWasp*>(Engine().marrayElements[before + i])->Kill(nullptr);
    EXPECT_EQ(nest->mulWaspsAlive, 0u);
    wasp->Kill(nullptr);
    EXPECT_EQ(nest->mulWaspsAlive, 0u) << "never below 0";
    mSound.mCalls.clear();
    nest->Hourglass();
    EXPECT_EQ(mSound.Count("PlayFx"), 0u);
}

TEST_F(WaspTest, WithoutAnEngineToOwnThemTheNestReleasesNoWasps) {
    Finish();
    VLElementWaspNest* nest = LandedNest(KXGeoPoint2D(100.0f, 100.0f));
    const int32_t before = Engine().marrayElements.GetSize();
    // The engine pointer is shared by all, so it is cleared for this one call and restored at
    // once, before Engine() is used again.
    VLEngine* const engine = VLEngine::mpEngine;
    VLEngine::mpEngine = nullptr;
    nest->HitObstacle();
    VLEngine::mpEngine = engine;
    EXPECT_EQ(nest->mulWaspsAlive, 0u);
    EXPECT_EQ(Engine().marrayElements.GetSize(), before);
}

TEST_F(WaspTest, VictimChoiceByTruncatedDistanceAndAppleSmell) {
    Finish();
    VLElementWaspNest* nest = LandedNest(KXGeoPoint2D(100.0f, 100.0f));
    VLElementWasp* wasp = WaspAt(nest, KXGeoPoint3D(300.0f, 300.0f, 50.0f));
    // Two at the same truncated distance (30.2 and 30.7): the later in the NPC list wins.
    auto* earlier = SoldierWithEyesAt(KXGeoPoint3D(330.2f, 300.0f, 50.0f));
    auto* later = SoldierWithEyesAt(KXGeoPoint3D(300.0f, 330.7f, 50.0f));
    EXPECT_EQ(wasp->ChooseVictim(), later);
    (void)earlier;
    // One smelling of apples at 120 beats a plain one at 10.
    auto* plain = SoldierWithEyesAt(KXGeoPoint3D(310.0f, 300.0f, 50.0f));
    auto* smelly = SoldierWithEyesAt(KXGeoPoint3D(420.0f, 300.0f, 50.0f));
    smelly->SetAppleSmell(true);
    EXPECT_EQ(wasp->ChooseVictim(), smelly);
    // Chased soldiers, the other camp and those fighting are left alone; a VIP speaks instead.
    smelly->SetChasedByWasp(true);
    EXPECT_EQ(wasp->ChooseVictim(), plain);
    plain->mulCamp = 0;
    plain->mbVIP = false;
    // With smelly still chased and plain moved to camp 0, the two at 30 are the last candidates.
    // Making both VIPs leaves nobody to choose, and the search makes a VIP speak as it passes over
    // him.
    later->mbVIP = true;
    earlier->mbVIP = true;
    EXPECT_EQ(wasp->ChooseVictim(), nullptr);
    EXPECT_FALSE(later->mvecRemarks.empty());
    EXPECT_EQ(later->mvecRemarks.back().meRemark, 118u);
}

TEST_F(WaspTest, WaspsGiveUpAtSeventyAndAtTwoHundredTenForAppleSmell) {
    Finish();
    VLElementWaspNest* nest = LandedNest(KXGeoPoint2D(100.0f, 100.0f));
    for (const bool apples : {false, true}) {
        VLElementWasp* wasp = WaspAt(nest, KXGeoPoint3D(300.0f, 300.0f, 50.0f));
        auto* soldier = MakeActor<zrtest::TestSoldier>(KXGeoPoint2D(500.0f, 500.0f), 1);
        if (apples) soldier->SetAppleSmell(true);
        // ChooseVictim() is bypassed, so the flag that goes with having a victim is set by hand.
        // Giving up has to clear it, since chased soldiers are skipped and this one could
        // otherwise never be chosen again.
        soldier->SetChasedByWasp(true);
        wasp->mpVictim = soldier;
        const float limit = apples ? 210.0f : 70.0f;
        const KXGeoPoint3D& at = soldier->mpSprite->mvPosition3D;
        // The limit itself is already too far: at 69.5 the wasp keeps its victim, at 70 it lets
        // him go, and with the smell of apples the same happens at 209.5 and 210.
        wasp->mpSprite->mvPosition3D = KXGeoPoint3D(at.x - (limit - 0.5f), at.y, at.z);
        wasp->ChangeVictim();
        EXPECT_EQ(wasp->mpVictim, soldier) << apples;
        wasp->mpSprite->mvPosition3D = KXGeoPoint3D(at.x - limit, at.y, at.z);
        wasp->ChangeVictim();
        EXPECT_EQ(wasp->mpVictim, nullptr) << apples;
        EXPECT_FALSE(soldier->IsChasedByWasp()) << apples;
    }
}

TEST_F(WaspTest, AWaspFliesAtItsVictimStingsAndDiesAndOneWithoutAWayDiesAtOnce) {
    Finish();
    // A wasp's headings are drawn at random, so the fixed seed makes the flight the same in each
    // run.
    KXRandom::Seed(11);
    VLElementWaspNest* nest = LandedNest(KXGeoPoint2D(300.0f, 300.0f));
    // Starting from 2 shows that one death takes away exactly one: the count must end at 1,
    // whereas a start at 1 could not reveal a second decrement held back at 0.
    nest->mulWaspsAlive = 2;
    VLElementWasp* wasp = WaspAt(nest, KXGeoPoint3D(300.0f, 300.0f, 50.0f));
    auto* soldier = SoldierWithEyesAt(KXGeoPoint3D(330.0f, 300.0f, 50.0f));
    bool stung = false;
    for (int tick = 0; tick < 200 && wasp->mbActive; ++tick) {
        wasp->Hourglass();
        // The stinging state is passing, so it is remembered from tick to tick instead of being
        // read once the wasp is dead.
        stung = stung || wasp->mbStinging;
        if (wasp->mpVictim != nullptr) {
            EXPECT_TRUE(soldier->IsChasedByWasp());
        }
    }
    EXPECT_TRUE(stung);
    EXPECT_FALSE(wasp->mbActive);
    EXPECT_EQ(nest->mulWaspsAlive, 1u);
    int stings = 0;
    const auto& sequences = Manager().mlistSequences;
    for (int32_t i = 0; i < sequences.GetSize(); ++i) {
        const VLSequenceElement* element = sequences[i]->mlistElements.GetSize() > 0 ? sequences[i]->mlistElements[0] : nullptr;
        if (element != nullptr && element->GetCommand() == 137) ++stings;
    }
    EXPECT_EQ(stings, 1);
}

TEST_F(WaspTest, AStingingWaspStopsOnlyAVictimFreeToBeStungAndDiesInAnyCase) {
    Finish();
    const struct {
        const char* mpName;
        bool mbSwordfighting;
        bool mbUnconscious;
        bool mbStung;
    } cases[] = {
        {"a soldier on watch", false, false, true},
        {"a soldier fighting with the sword", true, false, false},
        {"a soldier knocked out", false, true, false},
    };
    // Sequences of earlier rounds stay in the manager, so the count below takes only those whose
    // first element is a sting (command 137) for this round's soldier.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mpName);
        VLElementWaspNest* nest = LandedNest(KXGeoPoint2D(300.0f, 300.0f));
        nest->mulWaspsAlive = 1;
        VLElementWasp* wasp = WaspAt(nest, KXGeoPoint3D(300.0f, 300.0f, 50.0f));
        auto* soldier = SoldierWithEyesAt(KXGeoPoint3D(305.0f, 300.0f, 50.0f));
        if (c.mbSwordfighting) soldier->AddOpponent(MakeActor<zrtest::TestPC>(KXGeoPoint2D(320.0f, 300.0f)), nullptr);
        ASSERT_EQ(soldier->IsSwordfighting(), c.mbSwordfighting);
        soldier->mbUnconscious = c.mbUnconscious;
        // Victim, stinging state and a wait of 0 put the wasp at the end of its sting, so a single
        // tick decides whether the victim is stopped and then kills the wasp.
        wasp->mpVictim = soldier;
        wasp->mbStinging = true;
        wasp->mulWait = 0;
        const auto stings = [&] {
            int count = 0;
            const auto& sequences = Manager().mlistSequences;
            for (int32_t i = 0; i < sequences.GetSize(); ++i) {
                const auto& elements = sequences[i]->mlistElements;
                if (elements.GetSize() > 0 && elements[0]->GetCommand() == 137 && elements[0]->mpActor == soldier) ++count;
            }
            return count;
        };
        wasp->Hourglass();
        EXPECT_EQ(stings(), c.mbStung ? 1 : 0);
        EXPECT_FALSE(wasp->mbActive);
        EXPECT_EQ(nest->mulWaspsAlive, 0u);
    }
}

TEST_F(WaspTest, AWaspWithoutAFreeHeadingDiesAtOnce) {
    // Shut in a box of walls 200 high.
    AddObstacle(levelmaptest::Block(280, 280, 320, 284, 0, 200));
    AddObstacle(levelmaptest::Block(280, 316, 320, 320, 0, 200));
    AddObstacle(levelmaptest::Block(280, 280, 284, 320, 0, 200));
    AddObstacle(levelmaptest::Block(316, 280, 320, 320, 0, 200));
    AddObstacle(levelmaptest::Block(280, 280, 320, 320, 190, 200));
    Finish();
    VLElementWaspNest* nest = LandedNest(KXGeoPoint2D(300.0f, 300.0f));
    nest->mulWaspsAlive = 1;
    VLElementWasp* wasp = WaspAt(nest, KXGeoPoint3D(300.0f, 300.0f, 20.0f));
    wasp->Hourglass();
    EXPECT_FALSE(wasp->mbActive);
    EXPECT_EQ(nest->mulWaspsAlive, 0u);
}

TEST_F(WaspTest, AZeroHeadingStopsTheWaspInsteadOfScalingNothing) {
    Finish();
    // A seed whose next three draws are all 6 modulo 11: the heading (0, 0, 0).
    uint32_t seed = 0;
    // About one seed in 11 * 11 * 11 = 1331 fits, so the search is short. A miss ends the draws
    // early, which does no harm because the next round seeds afresh.
    for (;; ++seed) {
        KXRandom::Seed(seed);
        if (KXRandom::Draw() % 11 == 6 && KXRandom::Draw() % 11 == 6 && KXRandom::Draw() % 11 == 6) break;
    }
    VLElementWaspNest* nest = LandedNest(KXGeoPoint2D(300.0f, 300.0f));
    VLElementWasp* wasp = WaspAt(nest, KXGeoPoint3D(300.0f, 300.0f, 20.0f));
    // The velocity starts at (1, 1, 1) so that the zeros checked below prove it was written.
    // Seeding again must come right before ChangeDirection(), because the search has used up the
    // three draws and the heading has to receive exactly those.
    wasp->mvVelocity = KXGeoVector3D(1.0f, 1.0f, 1.0f);
    KXRandom::Seed(seed);
    wasp->ChangeDirection();
    EXPECT_EQ(wasp->mvVelocity.x, 0.0f);
    EXPECT_EQ(wasp->mvVelocity.y, 0.0f);
    EXPECT_EQ(wasp->mvVelocity.z, 0.0f);
    EXPECT_TRUE(wasp->mbActive);
    wasp->Hourglass();
    // Scaling a vector of length 0 to a speed would divide by zero, and the resulting NaN would
    // spread into the position on the next tick.
    EXPECT_FALSE(std::isnan(wasp->mpSprite->mvPosition3D.x));
}

TEST_F(WaspTest, SaveParts) {
    Finish();
    VLElementWaspNest* nest = LandedNest(KXGeoPoint2D(300.0f, 300.0f));
    nest->mulWaspsAlive = 17;
    VLElementWasp* wasp = WaspAt(nest, KXGeoPoint3D(300.0f, 300.0f, 20.0f));
    auto* soldier = SoldierWithEyesAt(KXGeoPoint3D(330.0f, 300.0f, 50.0f));
    wasp->mpVictim = soldier;
    // The wait and the velocity are given values other than zero and are covered by comparing the
    // bytes of both saves: a field lost in loading would come out different in the second one.
    wasp->mulWait = 6;
    wasp->mvVelocity = KXGeoVector3D(1.0f, 2.0f, 3.0f);
    const std::vector<uint8_t> bytes = Save(*wasp, KXFile::CurrentStreamVersion);
    VLElementWasp loaded;
    ASSERT_TRUE(Load(loaded, bytes, KXFile::CurrentStreamVersion));
    loaded.mulCreationId = wasp->mulCreationId;
    EXPECT_EQ(loaded.mpNest, nest);
    EXPECT_EQ(loaded.mpVictim, soldier);
    EXPECT_EQ(Save(loaded, KXFile::CurrentStreamVersion), bytes);
    const std::vector<uint8_t> nestBytes = Save(*nest, KXFile::CurrentStreamVersion);
    VLElementWaspNest loadedNest;
    ASSERT_TRUE(Load(loadedNest, nestBytes, KXFile::CurrentStreamVersion));
    EXPECT_EQ(loadedNest.mulWaspsAlive, 17u);
    VLElementWaspNest older;
    const std::vector<uint8_t> oldBytes = Save(*nest, 15);
    // The living wasps are written whatever the version, and read from version 16 on.
    EXPECT_EQ(std::vector<uint8_t>(oldBytes.end() - 4, oldBytes.end()), (std::vector<uint8_t>{17, 0, 0, 0}));
    // A reader at version 15 does not take the count, so its four bytes are cut off to give the
    // stream the length that reader expects. The count then keeps its initial 0 instead of 17.
    ASSERT_TRUE(Load(older, std::vector<uint8_t>(oldBytes.begin(), oldBytes.end() - 4), 15));
    EXPECT_EQ(older.mulWaspsAlive, 0u);
}

}  // namespace
