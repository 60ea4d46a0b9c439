// Where a human's body parts are, the outline highlight's count-down, and the bodies lying on
// top of each other that the posture setter keeps current.
#include <gtest/gtest.h>

#include <cmath>

#include "orrinvale/humans/VLElementActorHuman.h"
#include "orrinvale/levelmap/VLSector.h"
#include "tests/orrinvale/humans/HumanFixture.h"
#include "tests/support/ReportLog.h"

namespace {

// Puts humans from the shared fixture into a chosen state, mostly by writing posture, facing,
// layer or sector straight onto the sprite, and checks what the human's own methods make of it.
// The point tests call a Compute method that fills an output point, then compare that point with
// the body's position. The highlight test steps a counter one refresh at a time. The lying-body
// test goes through SetPosture, because the marks on neighbours change as a side effect of the
// posture change itself, so its steps build on one another and must stay in order.
class HumanBodyTest : public humantest::HumanTest {
protected:
    // Measures from the body's 3D position, so the height a test gives its human cancels out and
    // the expected numbers are pure body proportions.
    static KXGeoVector3D Offset(const KXGeoPoint3D& point, const VLElement& element) {
        const KXGeoVector3D& body = element.mpSprite->mvPosition3D;
        return KXGeoVector3D(point.x - body.x, point.y - body.y, point.z - body.z);
    }
    // The label in what is printed on a failure, since one test checks several points through this
    // helper and the line reported is the one in here.
    static void ExpectOffset(const KXGeoPoint3D& point, const VLElement& element, float x, float y, float z,
                             const char* what) {
        const KXGeoVector3D offset = Offset(point, element);
        EXPECT_NEAR(offset.x, x, 1e-4f) << what;
        EXPECT_NEAR(offset.y, y, 1e-4f) << what;
        EXPECT_NEAR(offset.z, z, 1e-4f) << what;
    }
};

// Facing 4 points along +x, so the eyes lie at +16 and the feet at -16 on that axis, both 5 above
// the body's position. The detection point and the belt stay over the middle, at 2 and 5. The
// height of 10 given to the human does not show in the offsets.
TEST_F(HumanBodyTest, ALyingBodyHasItsEyesAndFeetHalfItsLengthEitherSideFoldedHalfThat) {
    auto* human = MakeHuman(KXGeoPoint2D(100.0f, 100.0f), 4, 10.0f);
    human->mpSprite->mulPosture = VLposture(3);
    KXGeoPoint3D eyes, feet, detection, belt;
    human->ComputeEyesPoint(eyes, VLposture(0));
    human->ComputeFeetPoint(feet);
    human->ComputeDetectionPoint(detection);
    human->ComputeBeltPoint(belt);
    ExpectOffset(eyes, *human, 16.0f, 0.0f, 5.0f, "eyes");
    ExpectOffset(feet, *human, -16.0f, 0.0f, 5.0f, "feet");
    ExpectOffset(detection, *human, 0.0f, 0.0f, 2.0f, "detection");
    ExpectOffset(belt, *human, 0.0f, 0.0f, 5.0f, "belt");
    // The flag halves the reach to 8 either way but leaves the height at 5.
    human->mpSprite->mbAuxiliaryFlagA = true;
    human->ComputeEyesPoint(eyes, VLposture(0));
    human->ComputeFeetPoint(feet);
    ExpectOffset(eyes, *human, 8.0f, 0.0f, 5.0f, "folded eyes");
    ExpectOffset(feet, *human, -8.0f, 0.0f, 5.0f, "folded feet");
    human->mpSprite->mbAuxiliaryFlagA = false;
    // Facing 0 moves the eyes to negative y. They are 9.18 away there, not 16, because distances
    // along y are foreshortened.
    human->mpSprite->musDirection = 0;
    human->ComputeEyesPoint(eyes, VLposture(0));
    ExpectOffset(eyes, *human, 0.0f, -9.18f, 5.0f, "facing up the screen");
}

// Posture 0 passed to ComputeEyesPoint stands for the one the sprite has now, which is why the
// loop only has to change the sprite.
TEST_F(HumanBodyTest, EachPostureGroupHasItsHeightsAndARiderOnlyHisOwn) {
    auto* human = MakeHuman(KXGeoPoint2D(100.0f, 100.0f), 0, 3.0f);
    struct Row {
        uint32_t mulPosture;
        float eyes, detection, feet, belt;
    };
    // Columns are posture, eyes, detection, feet and belt, as heights above the body. Postures 1
    // and 23 share one set, 10 and 22 another, and 16 is lifted throughout, even its feet, to 45.
    const Row rows[] = {{1, 45, 45, 5, 25}, {23, 45, 45, 5, 25}, {10, 25, 25, 5, 10},
                        {22, 25, 25, 5, 10}, {16, 85, 85, 45, 65}};
    for (const Row& row : rows) {
        human->mpSprite->mulPosture = VLposture(row.mulPosture);
        KXGeoPoint3D eyes, detection, feet, belt;
        human->ComputeEyesPoint(eyes, VLposture(0));
        human->ComputeDetectionPoint(detection);
        human->ComputeFeetPoint(feet);
        human->ComputeBeltPoint(belt);
        EXPECT_FLOAT_EQ(Offset(eyes, *human).z, row.eyes) << row.mulPosture;
        EXPECT_FLOAT_EQ(Offset(detection, *human).z, row.detection) << row.mulPosture;
        EXPECT_FLOAT_EQ(Offset(feet, *human).z, row.feet) << row.mulPosture;
        EXPECT_FLOAT_EQ(Offset(belt, *human).z, row.belt) << row.mulPosture;
    }
    human->mpSprite->mulPosture = VLposture(1);
    // In posture 1 the rider flag raises the eyes from 45 to 60 and the belt from 25 to 30.
    human->mbRider = true;
    KXGeoPoint3D eyes, feet, belt;
    human->ComputeEyesPoint(eyes, VLposture(0));
    human->ComputeFeetPoint(feet);
    human->ComputeBeltPoint(belt);
    EXPECT_FLOAT_EQ(Offset(eyes, *human).z, 60.0f);
    EXPECT_FLOAT_EQ(Offset(feet, *human).z, 5.0f) << "the feet are where they are, rider or not";
    EXPECT_FLOAT_EQ(Offset(belt, *human).z, 30.0f);
    // The eyes of another posture than the current one.
    human->ComputeEyesPoint(eyes, VLposture(10));
    // The rider flag is still set here, yet a posture named by the caller gives its plain height:
    // 25, as in the row for posture 10.
    EXPECT_FLOAT_EQ(Offset(eyes, *human).z, 25.0f);
}

TEST_F(HumanBodyTest, AnUndefinedPostureIsReportedAndGivesTheBodysPlace) {
    auto* human = MakeHuman(KXGeoPoint2D(100.0f, 100.0f), 0, 3.0f);
    zrtest::ReportLog reports;
    for (uint32_t posture : {2u, 7u, 25u}) {
        // Starts from a value far from the body, so a method that reported the posture but left
        // its output untouched would fail the check below.
        KXGeoPoint3D eyes(1.0f, 2.0f, 3.0f);
        human->ComputeEyesPoint(eyes, VLposture(posture));
        ExpectOffset(eyes, *human, 0.0f, 0.0f, 0.0f, "undefined");
    }
    // One report per call, with the posture's number at the end of its text. None of the calls
    // stops the test, and the first report is checked to be non-fatal.
    ASSERT_EQ(reports.mvecReports.size(), 3u);
    EXPECT_EQ(reports.mvecReports[0].mstrMessage, "Undefined posture for actor: 2");
    EXPECT_EQ(reports.mvecReports[1].mstrMessage, "Undefined posture for actor: 7");
    EXPECT_FALSE(reports.mvecReports[0].mbFatal);
}

// The human stands at height 2, so the bow is 40 above him for the normal and the posture shot and
// 50 for the long one. The last argument is a facing, and -1 takes the body's own.
TEST_F(HumanBodyTest, TheBowPointOfThePostureShotLies20Ahead) {
    auto* human = MakeHuman(KXGeoPoint2D(100.0f, 100.0f), 4, 2.0f);
    KXGeoPoint3D normal, lob, posture, turned;
    human->ComputeBowPoint(normal, VLBow::ShootNormal, -1);
    human->ComputeBowPoint(lob, VLBow::ShootLong, -1);
    human->ComputeBowPoint(posture, VLBow::ShootPosture, -1);
    // Facing 0 overrides the body's 4: the 20 ahead now falls on y, shortened to 20 x 0.57357645,
    // about 11.47, while x stays that of the normal shot.
    human->ComputeBowPoint(turned, VLBow::ShootPosture, 0);
    EXPECT_FLOAT_EQ(normal.z, 42.0f);
    EXPECT_FLOAT_EQ(lob.z, 52.0f);
    EXPECT_NEAR(posture.x - normal.x, 20.0f, 1e-4f) << "facing 4 points to +x";
    EXPECT_NEAR(posture.y - normal.y, 0.0f, 1e-4f);
    EXPECT_FLOAT_EQ(posture.z, 42.0f);
    EXPECT_NEAR(turned.x - normal.x, 0.0f, 1e-4f) << "facing 0 points up the screen";
    EXPECT_NEAR(turned.y - normal.y, -20.0f * 0.57357645f, 1e-3f);
}

// With facing 4, postures 12 and 13 put the head at opposite ends of the body: 30 towards +x for
// the first, 30 towards -x for the second, both only 5 high. Upright, the stars sit at eye height.
TEST_F(HumanBodyTest, TheStarsHangOverTheHeadOfTheBodyWhereverItLies) {
    auto* human = MakeHuman(KXGeoPoint2D(100.0f, 100.0f), 4, 0.0f);
    KXGeoPoint3D stars;
    human->mpSprite->mulPosture = VLposture(12);
    human->ComputeStarsPoint(stars);
    EXPECT_NEAR(stars.x, human->mpSprite->mpointMap.x + 30.0f, 1e-4f);
    EXPECT_FLOAT_EQ(stars.z, 5.0f);
    human->mpSprite->mulPosture = VLposture(13);
    human->ComputeStarsPoint(stars);
    EXPECT_NEAR(stars.x, human->mpSprite->mpointMap.x - 30.0f, 1e-4f);
    human->mpSprite->mulPosture = VLposture(1);
    human->ComputeStarsPoint(stars);
    EXPECT_FLOAT_EQ(stars.z, 45.0f) << "the eyes";
    // A rider's stars are 10 behind his position along the facing and at 65, which is 5 above the
    // 60 of a rider's eyes.
    human->mbRider = true;
    human->ComputeStarsPoint(stars);
    EXPECT_NEAR(stars.x, human->mpSprite->mvPosition3D.x - 10.0f, 1e-4f);
    EXPECT_FLOAT_EQ(stars.z, 65.0f);
}

// The hand takes its x from the frame's reference point. Its y is the reference point's 80 plus
// the body's height of 10, giving 90, and its z is that 10 plus the 12 asked for, giving 22.
TEST_F(HumanBodyTest, TheHandHangsOverTheFramesReferencePointAtAGivenHeightOrThePosturesOwn) {
    auto* human = MakeHuman(KXGeoPoint2D(100.0f, 100.0f), 4, 10.0f);
    zrtest::ScriptedSprite::Of(*human).mpointCurrentFrame = KXGeoPoint2D(104.0f, 80.0f);
    KXGeoPoint3D hand;
    human->ComputeHandPoint(hand, 12.0f);
    EXPECT_FLOAT_EQ(hand.x, 104.0f);
    EXPECT_FLOAT_EQ(hand.y, 90.0f) << "projected onto the reference point";
    EXPECT_FLOAT_EQ(hand.z, 22.0f);
    // The heights are absolute and include the body's 10, so posture 1 holds the hand 25 above the
    // body. Passing -666 instead of a height makes the method choose by posture.
    const std::pair<uint32_t, float> postures[] = {{1, 35}, {3, 15}, {10, 20}, {7, 65}, {16, 75}, {19, 35}};
    for (const auto& [posture, z] : postures) {
        human->mpSprite->mulPosture = VLposture(posture);
        human->ComputeHandPoint(hand, -666.0f);
        EXPECT_FLOAT_EQ(hand.z, z) << posture;
    }
    human->mpSprite->mulPosture = VLposture(1);
    human->mbRider = true;
    human->ComputeHandPoint(hand, -666.0f);
    EXPECT_FLOAT_EQ(hand.z, 55.0f) << "a rider's hand";
    // This overload is given the animation and the posture. The rider flag counts with posture 1,
    // giving 50, but not with posture 22 below, which keeps its own 20.
    human->ComputeHandPoint(hand, 0, VLanimation(6), VLposture(1));
    EXPECT_FLOAT_EQ(hand.z, 50.0f) << "a rider's hand in an animation";
    human->ComputeHandPoint(hand, 0, VLanimation(6), VLposture(22));
    EXPECT_FLOAT_EQ(hand.z, 20.0f);
}

// The point for postures 13 and 17 mirrors the usual one across the body. Were the usual y 110,
// theirs would have to be 90.
TEST_F(HumanBodyTest, ACarrierTakesTheBodyAQuarterTurnFromItsFacingTheOtherWayForTwoPostures) {
    auto* human = MakeHuman(KXGeoPoint2D(100.0f, 100.0f), 4);
    KXGeoPoint2D usual, other;
    human->mpSprite->mulPosture = VLposture(12);
    human->ComputeTakeCorpsePoint(usual);
    for (uint32_t posture : {13u, 17u}) {
        human->mpSprite->mulPosture = VLposture(posture);
        human->ComputeTakeCorpsePoint(other);
        EXPECT_NEAR(other.x - 100.0f, 0.0f, 1e-4f) << posture;
        EXPECT_NEAR(other.y - 100.0f, 100.0f - usual.y, 1e-4f) << "the other side for " << posture;
    }
    EXPECT_NEAR(usual.x, 100.0f, 1e-4f) << "across a body facing +x";
    // Without a real sideways distance the mirror checks above would hold trivially, with both
    // points on the body itself.
    EXPECT_GT(std::fabs(usual.y - 100.0f), 0.5f);
}

// The duration is turned into frames at 20 a second, so 2.5 gives 50. A refresh counts down first
// and then sets the alpha from the frames left: 40 + 49 x 60 / 50 is 98.8, cut to 98.
TEST_F(HumanBodyTest, AHighlightOf2Point5SecondsCounts50FramesAndFadesFrom98) {
    auto* human = MakeHuman();
    human->StartHulk(VLElement::OutlineColorName(2), 3, true, 2.5f);
    EXPECT_EQ(human->mulHulkCountdown, 50u);
    EXPECT_EQ(human->mulHulkDuration, 50u);
    EXPECT_EQ(human->muwOutlineWidth, 3u);
    EXPECT_EQ(human->mOutlineColor, 2u);
    EXPECT_FLOAT_EQ(human->mfHulkParameter, 2.5f);
    human->RefreshHulk();
    EXPECT_EQ(human->muwHulkAlpha, 98u) << "40 + 49 x 60 / 50";
    // After 48 more refreshes one frame is left, and 40 + 1 x 60 / 50 is 41.2, cut to 41.
    for (int frame = 1; frame < 49; ++frame) human->RefreshHulk();
    EXPECT_EQ(human->mulHulkCountdown, 1u);
    EXPECT_EQ(human->muwHulkAlpha, 41u);
    // The refresh that reaches zero resets the parameter to 1 and leaves the alpha at 41 instead
    // of taking it down to 40. Later refreshes change nothing.
    human->RefreshHulk();
    EXPECT_EQ(human->mulHulkCountdown, 0u);
    EXPECT_FLOAT_EQ(human->mfHulkParameter, 1.0f);
    human->RefreshHulk();
    EXPECT_EQ(human->muwHulkAlpha, 41u) << "nothing runs";

    // With the third argument false the alpha follows the frames gone by instead of those left, so
    // it starts low and grows.
    human->StartHulk(VLElement::OutlineColorName(1), 1, false, 2.5f);
    EXPECT_FALSE(human->mbHulkFadeOut);
    human->RefreshHulk();
    EXPECT_EQ(human->muwHulkAlpha, 41u) << "growing: 40 + 1 x 60 / 50";
    for (int frame = 1; frame < 50; ++frame) human->RefreshHulk();
    EXPECT_TRUE(human->mbHulkFadeOut) << "its end makes the next one fade out";
}

// The humans stand in a row: near is 40 from the first, further is 80 from him but only 40 from
// near, and far is 50 away on another layer.
TEST_F(HumanBodyTest, LyingDownMarksTheBodiesAroundGettingUpLooksAtTheMarkedOnesAgain) {
    auto* human = MakeHuman(KXGeoPoint2D(100.0f, 100.0f));
    auto* near = MakeHuman(KXGeoPoint2D(140.0f, 100.0f));
    auto* further = MakeHuman(KXGeoPoint2D(180.0f, 100.0f));
    auto* far = MakeHuman(KXGeoPoint2D(150.0f, 100.0f));
    // Postures are written to the sprites directly here, so nothing is marked before the first
    // SetPosture call.
    near->mpSprite->mulPosture = VLposture(12);
    further->mpSprite->mulPosture = VLposture(3);
    far->mpSprite->musLayer = 1;
    far->mpSprite->mulPosture = VLposture(3);

    human->SetPosture(VLposture(3));
    EXPECT_TRUE(human->mbIntersectingCorpse);
    EXPECT_TRUE(near->mbIntersectingCorpse);
    EXPECT_FALSE(further->mbIntersectingCorpse) << "80 away";
    EXPECT_FALSE(far->mbIntersectingCorpse) << "another layer";

    // Within the lying postures nothing is looked at.
    human->mbIntersectingCorpse = near->mbIntersectingCorpse = false;
    human->SetPosture(VLposture(12));
    EXPECT_FALSE(human->mbIntersectingCorpse);
    EXPECT_FALSE(near->mbIntersectingCorpse);

    // Getting up (alive again): the marked neighbour lies down again, finding its own neighbour.
    human->mpSprite->mulPosture = VLposture(3);
    near->mbIntersectingCorpse = true;
    human->mbIntersectingCorpse = true;
    human->mbAnticollisionDisabled = true;
    // Leaving the lying postures clears the human's own mark and his anticollision flag. The
    // marked neighbour is then examined afresh: near finds further 40 away, so both end up marked
    // although the human himself is up.
    human->SetPosture(VLposture(1));
    EXPECT_FALSE(human->mbIntersectingCorpse);
    EXPECT_FALSE(human->mbAnticollisionDisabled);
    EXPECT_TRUE(near->mbIntersectingCorpse);
    EXPECT_TRUE(further->mbIntersectingCorpse);

    // Nothing of it inside a building.
    VLSector building(VLsectorTypeBuilding);
    // The neighbour still lies 40 away on the same layer, so only the sector can keep the mark
    // from being set.
    human->mpSprite->mpSector = &building;
    near->mbIntersectingCorpse = false;
    human->SetPosture(VLposture(3));
    EXPECT_FALSE(human->mbIntersectingCorpse);
    // The sector is a local of this test, so the sprite must let go of it before it is destroyed.
    human->mpSprite->mpSector = nullptr;
}

// The two start with different facings, 3 and 9, so the 9 found on the body after the release can
// only have come from the porter.
TEST_F(HumanBodyTest, ACarrierHoldsTheBodyAndLettingGoTurnsItToHisFacing) {
    auto* body = MakeHuman(KXGeoPoint2D(100.0f, 100.0f), 3);
    auto* porter = MakeHuman<zrtest::TestPC>(KXGeoPoint2D(100.0f, 100.0f), 9);
    body->mbAnticollisionDisabled = true;
    body->SetCarrier(porter);
    EXPECT_FALSE(body->mbAnticollisionDisabled);
    EXPECT_EQ(body->GetCarrier(), porter);
    // The carrier's facing has to be read before the pointer is dropped. It goes into the target
    // direction.
    body->SetCarrier(nullptr);
    EXPECT_EQ(body->mpSprite->musTargetDirection, 9u);
    EXPECT_EQ(body->GetCarrier(), nullptr);
    // A value unlike the porter's 9 shows that a second release leaves the direction alone.
    body->mpSprite->musTargetDirection = 2;
    body->SetCarrier(nullptr);
    EXPECT_EQ(body->mpSprite->musTargetDirection, 2u) << "no carrier, nothing";

    VLSector building(VLsectorTypeBuilding);
    EXPECT_FALSE(body->IsInsideBuilding());
    // The answer follows the sprite's sector, and a body with no sector counts as outside.
    body->mpSprite->mpSector = &building;
    EXPECT_TRUE(body->IsInsideBuilding());
    body->mpSprite->mpSector = nullptr;
}

}  // namespace
