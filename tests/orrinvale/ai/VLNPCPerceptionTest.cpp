// The NPC's senses: its eyes (statuses, the head following the body, opening and closing, drink),
// its lists of watched things with their filing rules and the view cone's colour, its hearing
// (noises of the world, deafness, the characters' steps), and the debug display's drawing.
#include <gtest/gtest.h>

#include <SDL/SDL.h>

#include <cmath>
#include <vector>

#include "orrinvale/mapview/VLSpriteInterface.h"
#include "orrinvale/pathfinding/VLShadowPolygon.h"
#include "tests/support/AIWorld.h"
#include "tests/support/VLDrawManagerDouble.h"
#include "zozorev/render/KXDrawManager.h"

namespace {

using zrtest::TestNPC;

// Checks the NPC's eyes, ears and debug drawing by setting its fields directly, running a refresh,
// a query or a noise, and reading back fields, stimuli, drawn texts or pixels. RefreshView moves
// the eyes on by one frame and Tick moves the world on. Where the radius matters, the engine's
// sight range is set before the view radius is filled from it. Map y is ground y times 0.57357645,
// the sine of 35 degrees, so 100 up or down the map counts as 174.34 on the ground. Noises go
// through the AI object and come back through Heard.
constexpr float kPi = 3.14159274f;

// Guard leaves the AI's start to the tests, so that they can place their guards and characters
// before it. One test adds a guard in mid-play on purpose, and the camp table runs with no start
// at all.
class VLNPCPerceptionTest : public zrtest::AIWorld {
protected:
    // A soldier of camp 1 on the open field, facing up the map, after the AI's start.
    TestNPC* Guard(const KXGeoPoint2D& point = KXGeoPoint2D(400.0f, 400.0f), uint32_t code = TestNPC::kSoldier,
                   uint32_t camp = 1) {
        TestNPC* npc = AddNPC(code, point, 0, 0, camp);
        npc->mbBlip = false;
        return npc;
    }
    // Picks the hearing events out of the thoughts the NPC has gathered, in order, as copies. The
    // tests do not empty mvecThought between noises, so the sizes they compare are running totals:
    // 2 after a second noise means one more was heard.
    static std::vector<VLStimulus> Heard(const TestNPC& npc) {
        std::vector<VLStimulus> heard;
        for (const VLStimulus& stimulus : npc.mvecThought) {
            if (stimulus.meType == EVENT_HEAR) heard.push_back(stimulus);
        }
        return heard;
    }
};

// Sight --------------------------------------------------------------------------------------------

TEST_F(VLNPCPerceptionTest, WhenTheBodyTurnsTheHeadKeepsLookingTheSameWayUpToAQuarterTurn) {
    TestNPC* npc = Guard();
    Start();
    npc->RefreshView();
    // Taken as a copy, because the next refresh rewrites mView. Direction 0 looks up the map,
    // where y shrinks, hence (0, -1).
    const KXGeoVector2D ahead = npc->mView.mvFacing;
    EXPECT_FLOAT_EQ(ahead.x, 0.0f);
    EXPECT_FLOAT_EQ(ahead.y, -1.0f);
    // Eyes shut, nothing turns the head back: a sector to the right costs the head pi/8.
    npc->CloseEyes();
    // The sprite's 16 directions lie pi/8 apart. The refresh takes the body's turn off the head's
    // angle, so the sum of the two, which is the view direction, stays exactly where it was.
    npc->mpSprite->musDirection = 1;
    npc->RefreshView();
    EXPECT_NEAR(npc->mView.mfHeadAngle, -kPi / 8.0f, 1e-6f);
    EXPECT_EQ(npc->mView.mvFacing.x, ahead.x) << "the view direction is kept";
    EXPECT_EQ(npc->mView.mvFacing.y, ahead.y);
    // Five sectors more than the head can take: it stops at a quarter to the left of the body.
    npc->mView.mfHeadAngle = 0.0f;
    // The refresh turns the head by the difference between this remembered direction and the
    // sprite's, so both are set: 5 - 0 = 5 sectors, or 5 pi/8, which is cut to the limit of 4
    // sectors, pi/2.
    npc->mwLastFacing = 0;
    npc->mpSprite->musDirection = 5;
    npc->RefreshView();
    EXPECT_FLOAT_EQ(npc->mView.mfHeadAngle, -kPi / 2.0f);
    KXGeoVector2D body;
    body.SetSector0to15(5, 1.0f);
    // With y growing downward, a quarter turn to the left takes (x, y) to (y, -x): a body facing
    // up, (0, -1), would give (-1, 0).
    EXPECT_FLOAT_EQ(npc->mView.mvFacing.x, body.y);
    EXPECT_FLOAT_EQ(npc->mView.mvFacing.y, -body.x);

    // Looking around widens the cone while the posture lasts.
    npc->SetViewStatus(VLviewParameters::StatusNormal);
    npc->mpSprite->mulPosture = VLposture(19);
    npc->RefreshView();
    EXPECT_EQ(npc->mView.mucViewStatus, VLviewParameters::StatusWide);
    EXPECT_EQ(npc->mView.mulViewMode, 1u);
    // This is pi/2 less 0.05, so the wide cone covers nearly the whole front half-plane, against
    // 0.5 to either side for the normal one.
    EXPECT_FLOAT_EQ(npc->mView.mfHalfAngle, 1.5207964f);
    // The head was left at -pi/2 above and is straight after this one refresh; steps of pi/8 would
    // have needed four.
    EXPECT_EQ(npc->mView.mfHeadAngle, 0.0f);
    npc->mpSprite->mulPosture = VLposture(1);
    npc->RefreshView();
    EXPECT_EQ(npc->mView.mucViewStatus, VLviewParameters::StatusNormal);
    EXPECT_EQ(npc->mView.mulViewMode, 0u) << "the wide view ends with its posture";
    EXPECT_FLOAT_EQ(npc->mView.mfHalfAngle, 0.5f);
    // Open eyes turn the head back within the same frame when it is a step away.
    npc->mpSprite->musDirection = 6;
    // The turn from 5 to 6 puts the head at -pi/8, and the same refresh gives one step of pi/8
    // back, which is just enough to reach 0.
    npc->RefreshView();
    EXPECT_EQ(npc->mView.mfHeadAngle, 0.0f);
    body.SetSector0to15(6, 1.0f);
    EXPECT_FLOAT_EQ(npc->mView.mvFacing.x, body.x);
}

// Open eyes bring the head back by at most pi/8, about 0.3927, per refresh. The changed flag stays
// up while the head is still on its way and drops once it is straight.
TEST_F(VLNPCPerceptionTest, TheHeadComesBackStraightInStepsAndSnapsWithoutOvershooting) {
    TestNPC* npc = Guard();
    Start();
    npc->mView.mfHeadAngle = -0.5f;
    npc->mView.mbViewChanged = true;
    npc->RefreshView();
    // -0.5 + 0.3927 = -0.1073, so the head is not yet straight after one step.
    EXPECT_NEAR(npc->mView.mfHeadAngle, -0.1073f, 1e-4f);
    EXPECT_TRUE(npc->mView.mbViewChanged);
    // Less than a step is left, so the head lands on exactly 0; a full step would carry it past,
    // to 0.2854.
    npc->RefreshView();
    EXPECT_EQ(npc->mView.mfHeadAngle, 0.0f);
    EXPECT_FALSE(npc->mView.mbViewChanged) << "settled";
    // A look to the right without the animations that keep it ends at once.
    npc->SetViewStatus(VLviewParameters::StatusLookRight);
    npc->RefreshView();
    EXPECT_EQ(npc->mView.mucViewStatus, VLviewParameters::StatusNormal);
}

// Opening grows the current radius up to the engine's sight range. Closing works on the target
// radius instead and leaves the drawn cone's size alone, so the two halves of the test watch
// different fields.
TEST_F(VLNPCPerceptionTest, OpeningTakes37FramesAndClosingShrinksByAGrowingStepNeverReset) {
    TestNPC* npc = Guard();
    Start();
    Engine().muwSightRange = 300;
    npc->SlowlyOpenEyes();
    int frames = 0;
    // The limit of 100 turns an opening that does not end into a failed count instead of a test
    // that hangs.
    while (npc->mView.mucViewStatus == VLviewParameters::StatusOpening && frames < 100) {
        npc->RefreshView();
        ++frames;
    }
    EXPECT_EQ(frames, 37);
    EXPECT_EQ(npc->mView.muwCurrentRadius, 300);
    EXPECT_EQ(npc->mView.musViewRadius, 300);

    // Closing starts from 100 here, not from the 300 reached above, so that the sequence of steps
    // stays short.
    npc->mView.muwTargetRadius = 100;
    npc->SetViewStatus(VLviewParameters::StatusClosing);
    std::vector<int> targets;
    for (int i = 0; i < 6; ++i) {
        npc->RefreshView();
        // The radius is stored unsigned and wraps when a step takes it below zero; read as a
        // signed 16-bit number, the last value shows as -35.
        targets.push_back(static_cast<int16_t>(npc->mView.muwTargetRadius));
        if (i < 5) {
            EXPECT_EQ(npc->mView.mucViewStatus, VLviewParameters::StatusClosing) << "frame " << i + 1;
        }
    }
    // The steps are 10, 15, 20, 25, 30 and 35. A radius of exactly 0 in the fifth frame still
    // counts as closing; the eyes are closed only when it drops below zero.
    EXPECT_EQ(targets, (std::vector<int>{90, 75, 55, 30, 0, -35}));
    EXPECT_EQ(npc->mView.mucViewStatus, VLviewParameters::StatusClosed) << "closed in the sixth frame";
    // The step has grown by 5 once more after its last use, 35 + 5, and the end of the closing
    // does not put it back to 10.
    EXPECT_EQ(npc->mView.muwClosingStep, 40);
    EXPECT_EQ(npc->mView.musViewRadius, 300) << "the cone keeps its size while closing";
}

// Focus multiplies the reach by 1.4 and the half angle by 0.7: 200 becomes 280 and 0.5 becomes
// 0.35. Drink instead lets both swing below their sober values from frame to frame.
TEST_F(VLNPCPerceptionTest, FocusNarrowsAndLengthensTheConeAndDrinkMakesItWobble) {
    TestNPC* npc = Guard();
    Start();
    Engine().muwSightRange = 200;
    npc->InitViewRadius();
    VLposition ahead{400.0f, 200.0f, nullptr, 0};
    npc->Focus(ahead);
    npc->RefreshView();
    EXPECT_EQ(npc->mView.musViewRadius, 280);
    EXPECT_FLOAT_EQ(npc->mView.mfHalfAngle, 0.35f);
    npc->Unfocus();
    EXPECT_EQ(npc->mView.mfHeadTurnLimit, 0.8f);

    npc->mubBloodAlcohol = 100;
    float lowest = 1e9f, highest = 0.0f, narrowest = 1e9f, widest = 0.0f;
    // The wobble is judged by its extremes over many frames, since a single frame may fall
    // anywhere in the swing.
    for (int i = 0; i < 2000; ++i) {
        npc->RefreshView();
        lowest = std::min(lowest, static_cast<float>(npc->mView.musViewRadius));
        highest = std::max(highest, static_cast<float>(npc->mView.musViewRadius));
        narrowest = std::min(narrowest, npc->mView.mfHalfAngle);
        widest = std::max(widest, npc->mView.mfHalfAngle);
    }
    // The radius is a whole number, so one unit of slack allows for rounding down below 0.2 * 200
    // = 40. The checks after the outer bounds make sure the swing really comes near them, so a
    // radius that stood still would fail.
    EXPECT_GE(lowest, 0.2f * 200 - 1);
    EXPECT_LE(highest, 0.6f * 200);
    EXPECT_LT(lowest, 0.25f * 200) << "it swings down to a fifth";
    EXPECT_GT(highest, 0.55f * 200) << "and up to three fifths";
    EXPECT_GE(narrowest, 0.6f * 0.5f - 1e-4f);
    EXPECT_LE(widest, 0.5f + 1e-4f);
    EXPECT_LT(narrowest, 0.32f);
    EXPECT_GT(widest, 0.48f);
}

// Two zones meet at a ground distance of 60. Nearer than that, anything not behind the NPC is
// seen; farther out, a point must lie within the cone's 0.5 to either side and within its reach.
TEST_F(VLNPCPerceptionTest, NearPointsAreSeenInTheFrontHalfPlaneFarOnesOnlyInTheCone) {
    TestNPC* npc = Guard();
    // The offset is 40 on the ground, turned into map units by the factor 0.57357645, and downward
    // means behind a guard who faces up.
    VLElementActorPC* close = AddCharacter(KXGeoPoint2D(400.0f, 400.0f + 40.0f * 0.57357645f));
    VLElementActorPC* farther = AddCharacter(KXGeoPoint2D(300.0f, 400.0f + 60.0f * 0.57357645f));
    Start();
    Engine().muwSightRange = 300;
    npc->InitViewRadius();
    npc->RefreshView();
    KXGeoPoint3D eye;
    npc->ComputeEyesPoint(eye, VLposture(0));
    struct Row {
        const char* mpWhy;
        float mfDx, mfGroundDy;
        bool mbSeen;
    };
    // The point 200 ahead and 150 aside is 250 away, well within the reach of 300, so its angle
    // decides: atan(150 / 200) is about 0.64, more than 0.5.
    const Row rows[] = {
        {"59 straight behind", 0.0f, 59.0f, false},
        {"59 at the side", 59.0f, 0.0f, true},
        {"59 at the other side", -59.0f, 0.0f, true},
        {"200 ahead", 0.0f, -200.0f, true},
        {"200 ahead and 150 aside: outside the cone", 150.0f, -200.0f, false},
        {"61 at the side: outside the cone", 61.0f, 0.0f, false},
    };
    for (const Row& row : rows) {
        // Starting from the eye keeps the height equal, so a row varies nothing but the ground
        // offset.
        KXGeoPoint3D point = eye;
        point.x += row.mfDx;
        point.y += row.mfGroundDy * 0.57357645f;
        EXPECT_EQ(npc->IsDetecting(point, false), row.mbSeen) << row.mpWhy;
    }
    npc->CloseEyes();
    KXGeoPoint3D ahead = eye;
    // 50 up the map is about 87 on the ground, straight ahead and within reach, so open eyes would
    // see this point; the closed eyes alone explain the refusal.
    ahead.y -= 50.0f;
    EXPECT_FALSE(npc->IsDetecting(ahead, false)) << "closed eyes";
    EXPECT_TRUE(npc->IsDetecting360Degrees(ahead)) << "the all-round test sees with closed eyes";
    // The half-plane test feels a human close behind, not one farther behind.
    close->mpSprite->mulPosture = VLposture(1);
    npc->mpSprite->mpointMap = KXGeoPoint2D(400.0f, 400.0f);
    EXPECT_TRUE(npc->IsDetecting180Degrees(static_cast<VLElementActorHuman*>(close)));
    // This character was placed 100 to the left; taking over the NPC's position first puts it
    // straight behind, at a ground distance of exactly 60.
    farther->mpSprite->mvPosition3D = npc->mpSprite->mvPosition3D;
    farther->mpSprite->mvPosition3D.y += 60.0f * 0.57357645f;
    EXPECT_FALSE(npc->IsDetecting180Degrees(static_cast<VLElementActorHuman*>(farther)));
}

// The sight reach is the radius of a ball around the eye, and the ground radius is the circle
// where that ball cuts the ground, by Pythagoras. The result is computed once per frame, so a
// change of the eye's height shows after the next Tick.
TEST_F(VLNPCPerceptionTest, TheGroundRadiusShrinksWithTheEyesHeightAndIsKeptForTheFrame) {
    TestNPC* npc = Guard();
    Start();
    Engine().muwSightRange = 100;
    npc->InitViewRadius();
    npc->RefreshView();
    KXGeoPoint3D eye(400.0f, 400.0f, 60.0f);
    // The square root of 100 * 100 - 60 * 60 is 80.
    EXPECT_FLOAT_EQ(npc->ComputeViewRadius(eye, nullptr), 80.0f);
    // An eye on the ground would give the full 100, so getting 80 again shows that the frame's
    // first result was kept.
    eye.z = 0.0f;
    EXPECT_FLOAT_EQ(npc->ComputeViewRadius(eye, nullptr), 80.0f) << "kept for this frame";
    Tick();
    eye.z = 100.0f;
    EXPECT_EQ(npc->ComputeViewRadius(eye, nullptr), 0.0f) << "an eye as high as the reach sees no ground";
    eye.z = 150.0f;
    EXPECT_EQ(npc->ComputeViewRadius(eye, nullptr), 0.0f);
    EXPECT_FALSE(std::isnan(npc->ComputeViewRadius(eye, nullptr)));
}

// Detection lists --------------------------------------------------------------------------------

TEST_F(VLNPCPerceptionTest, EachNPCFilesOnlyTheEnemiesOfItsCamp) {
    struct Row {
        const char* mpWhy;
        uint32_t mulWatcherCode, mulWatcherCamp;
        int mlElement;  // 0 a character, 1 a soldier of camp 0, 2 a soldier of camp 1
        bool mbFiled;
    };
    // In these rows a soldier of camp 0 files soldiers of camp 1 but no characters, a soldier of
    // camp 1 files characters and soldiers of camp 0, and civilians file characters but no
    // soldiers.
    const Row rows[] = {
        {"a band soldier: not a character", TestNPC::kSoldier, 0, 0, false},
        {"a band soldier: a royal soldier", TestNPC::kSoldier, 0, 2, true},
        {"a band soldier: not his own", TestNPC::kSoldier, 0, 1, false},
        {"a royal soldier: a character", TestNPC::kSoldier, 1, 0, true},
        {"a royal soldier: a band soldier", TestNPC::kSoldier, 1, 1, true},
        {"a royal soldier: not his own", TestNPC::kSoldier, 1, 2, false},
        {"a civilian of camp 0: a character", TestNPC::kCivilian, 0, 0, true},
        {"a civilian: no soldier", TestNPC::kCivilian, 1, 1, false},
    };
    VLElementActorPC* pc = AddCharacter(KXGeoPoint2D(300.0f, 300.0f));
    TestNPC* band = Guard(KXGeoPoint2D(200.0f, 600.0f), TestNPC::kSoldier, 0);
    TestNPC* royal = Guard(KXGeoPoint2D(250.0f, 600.0f), TestNPC::kSoldier, 1);
    // The order must match the numbers used in mlElement: 0 the character, 1 the soldier of camp
    // 0, 2 the soldier of camp 1.
    VLElement* elements[] = {pc, band, royal};
    float x = 100.0f;
    for (const Row& row : rows) {
        // A new watcher for a row starts with lists that earlier rows have not touched, and the
        // step of 40 keeps the watchers apart.
        TestNPC* watcher = Guard(KXGeoPoint2D(x += 40.0f, 800.0f), row.mulWatcherCode, row.mulWatcherCamp);
        watcher->AddDetectable(elements[row.mlElement], DETECTABLE_HUMAN);
        EXPECT_EQ(watcher->FindDetectable(elements[row.mlElement], DETECTABLE_HUMAN), row.mbFiled) << row.mpWhy;
    }
}

// Bodies and objects follow different rules: a second report of the same body adds nothing, while
// an object can be entered twice and then needs two deletions.
TEST_F(VLNPCPerceptionTest, ABodyIsFiledForAllOnceAndForgottenOnItsResurrection) {
    TestNPC* first = Guard(KXGeoPoint2D(300.0f, 400.0f));
    TestNPC* second = Guard(KXGeoPoint2D(500.0f, 400.0f));
    TestNPC* body = Guard(KXGeoPoint2D(400.0f, 500.0f));
    Start();
    AI().AddDetectableForAllNPC(body, DETECTABLE_BODY);
    EXPECT_TRUE(body->mbBodyDetectable);
    EXPECT_EQ(first->mlistDetectables[DETECTABLE_BODY].GetSize(), 1);
    EXPECT_EQ(second->mlistDetectables[DETECTABLE_BODY].GetSize(), 1);
    AI().AddDetectableForAllNPC(body, DETECTABLE_BODY);
    EXPECT_EQ(first->mlistDetectables[DETECTABLE_BODY].GetSize(), 1) << "a reported body is filed once";
    EXPECT_EQ(first->mlistDetectables[DETECTABLE_BODY][0].meKind, DETECTABLE_BODY);
    // Objects are always filed, and deleted one entry at a time.
    first->AddDetectable(second, DETECTABLE_OBJECT);
    first->AddDetectable(second, DETECTABLE_OBJECT);
    // The return value tells whether an entry was found and removed. One of the two entries goes
    // here, so the object is still found afterwards.
    EXPECT_TRUE(first->DeleteDetectable(second, DETECTABLE_OBJECT));
    EXPECT_TRUE(first->FindDetectable(second, DETECTABLE_OBJECT));
    // This takes the last entry out, so the deletion below finds nothing and returns false.
    AI().DeleteDetectableForAllNPC(second, DETECTABLE_OBJECT);
    EXPECT_FALSE(first->FindDetectable(second, DETECTABLE_OBJECT));
    EXPECT_FALSE(first->DeleteDetectable(second, DETECTABLE_OBJECT));

    // The body is put into its own list by hand, so that the test can see the resurrection pass
    // over that list while it clears the other two.
    body->AddDetectable(body, DETECTABLE_BODY);
    body->InformEveryoneOnMyResurrection();
    EXPECT_FALSE(first->FindDetectable(body, DETECTABLE_BODY));
    EXPECT_FALSE(second->FindDetectable(body, DETECTABLE_BODY));
    EXPECT_TRUE(body->FindDetectable(body, DETECTABLE_BODY)) << "only the others are told";
}

// Blinking clears both the detected and the visible mark but leaves the entry in the list, so the
// enemy stays watched and its next sighting counts as a first one.
TEST_F(VLNPCPerceptionTest, BlinkingAnEnemyMakesItsNextDetectionNew) {
    TestNPC* npc = Guard();
    VLElementActorPC* first = AddCharacter(KXGeoPoint2D(300.0f, 300.0f));
    VLElementActorPC* second = AddCharacter(KXGeoPoint2D(500.0f, 300.0f));
    Start();
    npc->AddDetectable(first, DETECTABLE_HUMAN);
    npc->AddDetectable(second, DETECTABLE_HUMAN);
    // A reference, so the marks set and read below are those in the NPC's own list. Entries keep
    // the order of adding: 0 is the first character, 1 the second.
    KXList<VLDetectable>& humans = npc->mlistDetectables[DETECTABLE_HUMAN];
    for (int32_t i = 0; i < humans.GetSize(); ++i) humans[i].mbDetected = humans[i].mbVisible = true;
    npc->BlinkEnemy(first);
    EXPECT_FALSE(humans[0].mbDetected);
    EXPECT_FALSE(humans[0].mbVisible);
    EXPECT_TRUE(humans[1].mbDetected);
    npc->BlinkEnemy(nullptr);
    EXPECT_FALSE(humans[1].mbDetected) << "none: every enemy";
}

// Under a green alert the colour comes from a table of 32 entries, picked by suspicion; under a
// red alert it is one fixed colour, darkened while the eyes close.
TEST_F(VLNPCPerceptionTest, TheConesColourFollowsAlertSuspicionAndClosingEyes) {
    TestNPC* npc = Guard();
    Start();
    // The lowest byte is red: the last colour, 0x0000FF, comes back from a red alert as r = 255
    // and g = 0.
    VLElementActorNPC::InitColors(0x00FF00, 0x00FFFF, 0x0000FF);
    uint8_t r = 0, g = 0, b = 0;
    // The entries checked here fit 32 per 1000 points of suspicion: 500 gives 16, and 300 gives
    // 9.6, cut to 9.
    npc->muwTopSuspicion = 500;
    npc->GetAlertColor(r, g, b);
    EXPECT_EQ(r, VLElementActorNPC::marrayGreenAlertColorR[16]);
    EXPECT_EQ(g, VLElementActorNPC::marrayGreenAlertColorG[16]);
    npc->muwTopSuspicion = 0;
    // With the top suspicion at 0, the check counter alone picks the entry, so a missing soldier
    // colours the cone even when nothing suspicious is in sight.
    npc->muwCheckCounter = 300;
    npc->GetAlertColor(r, g, b);
    EXPECT_EQ(r, VLElementActorNPC::marrayGreenAlertColorR[9]) << "the missing-soldier check's suspicion";
    // 5000 would point to entry 160, far past the end of the table, so the index has to stop at
    // 31.
    npc->muwCheckCounter = 5000;
    npc->GetAlertColor(r, g, b);
    EXPECT_EQ(r, VLElementActorNPC::marrayGreenAlertColorR[31]) << "capped at the last entry";
    npc->muwCheckCounter = 0;
    npc->mView.meAlert = ALERT_RED;
    npc->GetAlertColor(r, g, b);
    EXPECT_EQ(r, 255);
    EXPECT_EQ(g, 0);
    // Closing eyes darken the red cone by the square of the radius left.
    Engine().muwSightRange = 200;
    // Half of the range of 200 is left, so the colour is multiplied by 0.5 * 0.5: 255 / 4 = 63.75,
    // cut to 63.
    npc->mView.muwCurrentRadius = 100;
    npc->mView.mucViewStatus = VLviewParameters::StatusClosing;
    npc->GetAlertColor(r, g, b);
    EXPECT_EQ(r, 63);
    npc->mauwSuspicion[DETECTABLE_HUMAN] = 40;
    npc->muwTopSuspicion = 40;
    npc->ClearAllSuspects();
    EXPECT_EQ(npc->mauwSuspicion[DETECTABLE_HUMAN], 0);
    EXPECT_EQ(npc->muwTopSuspicion, 0);
    EXPECT_EQ(npc->meMostUrgentKind, DETECTABLE_NONE);
}

TEST_F(VLNPCPerceptionTest, SightFallsOffWithDistanceThroughItsFourMarksAndNeverBelowZero) {
    TestNPC* npc = Guard();
    Start();
    npc->mView.musViewRadius = 1000;
    struct Row {
        KXGeoVector3D v;
        float visibility;
    };
    // At 0.5, halfway between 0.3 and 0.7, the value is (0.95 + 0.25) / 2 = 0.6. Past the radius
    // the last slope goes on, 0.1 per 0.3, so it meets 0 at 1.45; at 3 it would be about -0.52
    // without the stop at 0.
    const Row rows[] = {
        {KXGeoVector3D(60.0f, 0.0f, 500.0f), 1.0f},      // within 60 on the ground, whatever the height
        {KXGeoVector3D(0.0f, 300.0f, 0.0f), 0.95f},      // 0.3 of the radius
        {KXGeoVector3D(0.0f, 500.0f, 0.0f), 0.6f},       // halfway down the steep part
        {KXGeoVector3D(700.0f, 0.0f, 0.0f), 0.25f},      // 0.7
        {KXGeoVector3D(600.0f, 0.0f, 800.0f), 0.15f},    // 1, measured in 3-D
        {KXGeoVector3D(0.0f, 1450.0f, 0.0f), 0.0f},      // the curve reaches 0
        {KXGeoVector3D(0.0f, 3000.0f, 0.0f), 0.0f},      // and stays there
    };
    for (const Row& row : rows) {
        KXGeoVector3D v = row.v;
        EXPECT_NEAR(npc->ComputeVisibility(v), row.visibility, 1e-5f) << v.x << ", " << v.y << ", " << v.z;
    }
}

// A soldier of camp 1 spots a human at a glance only while seeking, the outlaw in all three
// states. Bodies need seeking for both camps, objects at least wondering, and the other kinds
// tried here are spotted in any of the three states.
TEST_F(VLNPCPerceptionTest, OneGlanceDetectsByKindCampAndTheBrainsState) {
    TestNPC* soldier = Guard();
    TestNPC* outlaw = Guard(KXGeoPoint2D(800.0f, 400.0f), TestNPC::kSoldier, 0);
    Start();
    struct Row {
        VLaIState state;
        bool human, outlawHuman, body, object, other;
    };
    const Row rows[] = {
        {AISTATE_DEFAULT, false, true, false, false, true},
        {AISTATE_WONDERING, false, true, false, true, true},
        {AISTATE_SEEKING, true, true, true, true, true},
    };
    for (const Row& row : rows) {
        soldier->mState = outlaw->mState = row.state;
        EXPECT_EQ(soldier->InstantDetection(DETECTABLE_HUMAN), row.human) << row.state;
        EXPECT_EQ(outlaw->InstantDetection(DETECTABLE_HUMAN), row.outlawHuman) << row.state;
        EXPECT_EQ(soldier->InstantDetection(DETECTABLE_BODY), row.body) << row.state;
        EXPECT_EQ(outlaw->InstantDetection(DETECTABLE_BODY), row.body) << row.state;
        EXPECT_EQ(soldier->InstantDetection(DETECTABLE_OBJECT), row.object) << row.state;
        for (VLdetectableType kind : {DETECTABLE_SOLDIER, DETECTABLE_WENDLE, DETECTABLE_BEGGAR}) {
            EXPECT_EQ(soldier->InstantDetection(kind), row.other) << row.state;
        }
    }
}

// The polygon's tint shows whether the cone was drawn. It starts at 7, a value that the red
// alert's 255, 0, 0 cannot produce, so a 7 left standing means that nothing was painted.
TEST_F(VLNPCPerceptionTest, TheConeIsTintedInTheAlertsColourOnlyWhileTheEyesAreOpen) {
    TestNPC* npc = Guard();
    Start();
    VLElementActorNPC::InitColors(0x00FF00, 0x00FFFF, 0x0000FF);
    ASSERT_NE(Engine().mpShadowPolygon, nullptr);
    VLShadowPolygon& polygon = *Engine().mpShadowPolygon;
    KXGeoBoundingBox2D view(10.0f, 10.0f, 650.0f, 490.0f);
    npc->mView.meAlert = ALERT_RED;
    polygon.musTintRed = polygon.musTintGreen = polygon.musTintBlue = 7;
    npc->CloseEyes();
    npc->ShowDetectionPolygon(view, 1.0f, 0, false);
    EXPECT_EQ(polygon.musTintRed, 7) << "closed eyes draw nothing";
    npc->SetViewStatus(VLviewParameters::StatusClosing);
    npc->ShowDetectionPolygon(view, 1.0f, 0, false);
    EXPECT_EQ(polygon.musTintRed, 7) << "nor closing ones";
    npc->SetViewStatus(VLviewParameters::StatusNormal);
    npc->ShowDetectionPolygon(view, 1.0f, 0, false);
    EXPECT_EQ(polygon.musTintRed, 255);
    EXPECT_EQ(polygon.musTintGreen, 0);
    EXPECT_EQ(polygon.musTintBlue, 0);
}

// Hearing ------------------------------------------------------------------------------------------

TEST_F(VLNPCPerceptionTest, ANoiseIsHeardByItsRangeLessTheDistanceOnTheGroundAndTheDeafness) {
    TestNPC* npc = Guard();
    Start();
    struct Row {
        const char* mpWhy;
        VLnoiseType meType;
        float mfDx, mfDy;
        uint16_t muwDeafness;
        uint16_t muwHeard;
    };
    // What is heard is the type's own volume less the ground distance and the deafness, cut to a
    // whole number and not below 0. A script noise of 400 at 174.34 leaves 225.66, so 225; a cry
    // of 70 at 30 leaves 40. A noise at the NPC's own position counts as unheard.
    const Row rows[] = {
        {"100 to the right", NOISE_SCRIPT_0, 100.0f, 0.0f, 0, 300},
        {"100 below: 174.34 on the ground", NOISE_SCRIPT_0, 0.0f, 100.0f, 0, 225},
        {"less the deafness", NOISE_SCRIPT_0, 100.0f, 0.0f, 50, 250},
        {"a deafness equal to it", NOISE_SCRIPT_0, 100.0f, 0.0f, 300, 0},
        {"at the NPC's own position", NOISE_SCRIPT_0, 0.0f, 0.0f, 0, 0},
        {"silent", NOISE_SILENT, 10.0f, 0.0f, 0, 0},
        {"out of range", NOISE_NET_IMPACT, 80.0f, 0.0f, 0, 0},
        {"a cry", NOISE_OUCH, 30.0f, 0.0f, 0, 40},
    };
    const KXGeoVector3D& at = npc->mpSprite->mvPosition3D;
    for (const Row& row : rows) {
        VLnoise noise;
        noise.meType = row.meType;
        // The volume is filled in from the type, so the type has to be set first.
        VLElementActorNPC::SetNoiseVolume(noise, nullptr);
        noise.mPosition = VLposition{at.x + row.mfDx, at.y + row.mfDy, nullptr, 0};
        npc->muwDeafness = row.muwDeafness;
        // Marking the deafness as up to date in this frame keeps it from decaying before it is
        // used, so the row's exact value is subtracted.
        npc->mulDeafnessFrame = Frame();
        EXPECT_EQ(npc->GetHearVolume(&noise), row.muwHeard) << row.mpWhy;
    }
    VLnoise steps;
    steps.meType = NOISE_PC_MOVEMENT;
    steps.muwVolume = 123;
    VLElementActorNPC::SetNoiseVolume(steps, nullptr);
    EXPECT_EQ(steps.muwVolume, 123) << "the characters' steps keep their own volume";
}

// The loss per frame depends on the level: 150 at 1000, 100 from 850 to 650, 50 from 550 to 350,
// and 10 from 300 down. Tick brings the stored value up to date, which is why the loop can read
// the field directly.
TEST_F(VLNPCPerceptionTest, DeafnessDecaysFastFromHighAndSlowlyBelow300AndRisesToCoveringSounds) {
    TestNPC* npc = Guard();
    Start();
    npc->muwDeafness = 1000;
    npc->mulDeafnessFrame = Frame();
    std::vector<int> values;
    for (int i = 0; i < 10; ++i) {
        Tick();
        values.push_back(npc->muwDeafness);
    }
    EXPECT_EQ(values, (std::vector<int>{850, 750, 650, 550, 500, 450, 400, 350, 300, 290}));
    // From 290, 28 frames at 10 each leave 10, and one more reaches 0: 10 + 28 + 1 = 39 frames in
    // all.
    Tick(28);
    EXPECT_EQ(npc->muwDeafness, 10);
    Tick();
    EXPECT_EQ(npc->muwDeafness, 0) << "after 39 frames";
    // Several frames at once decay as one by one.
    npc->muwDeafness = 1000;
    // Dating the last update 10 frames back makes one call catch up on ten steps, ending at 290 as
    // in the list above; a single step would have stopped at 850.
    npc->mulDeafnessFrame = Frame() - 10;
    EXPECT_EQ(npc->GetDeafness(), 290);
    // One more frame of decay would give 280, but the covering sound is louder, so the deafness
    // rises to its volume.
    mSound.muwCoveringVolume = 400;
    Tick();
    EXPECT_EQ(npc->GetDeafness(), 400) << "a waterfall covers the noises";
}

// A listener gets its own copy of the noise with the volume left at its distance, while the debug
// list keeps the full volume at the source.
TEST_F(VLNPCPerceptionTest, ANoiseReachesTheCiviliansAndTheOutlawsAdversariesWithTheVolumeEachHeard) {
    TestNPC* royal = Guard(KXGeoPoint2D(400.0f, 400.0f), TestNPC::kSoldier, 1);
    TestNPC* band = Guard(KXGeoPoint2D(420.0f, 400.0f), TestNPC::kSoldier, 0);
    TestNPC* civilian = Guard(KXGeoPoint2D(450.0f, 400.0f), TestNPC::kCivilian, 0);
    TestNPC* far = Guard(KXGeoPoint2D(900.0f, 400.0f), TestNPC::kSoldier, 1);
    Start();
    Engine().mulDisplayNoise = 1;
    VLposition where{400.0f, 300.0f, nullptr, 0};
    AI().Noise(NOISE_OUCH, where, 0.0f, band);
    EXPECT_TRUE(Heard(*royal).empty()) << "100 up is 174 on the ground, beyond a cry's 70";
    // A script noise of 500 less 174.34 leaves the royal soldier 325. The far one is about 530
    // away on the ground, 500 across and 174 down, so nothing reaches him.
    AI().Noise(NOISE_SCRIPT_1, where, 0.0f, band);
    ASSERT_EQ(Heard(*royal).size(), 1u);
    EXPECT_EQ(Heard(*royal)[0].mlInfoKind, VLStimulus::InfoNoise);
    EXPECT_EQ(Heard(*royal)[0].mInfo.mNoise.muwVolume, 325);
    EXPECT_EQ(Heard(*royal)[0].mInfo.mNoise.muwEmitterId, 0) << "a script's noise names nobody";
    EXPECT_TRUE(Heard(*band).empty()) << "the band does not listen";
    ASSERT_EQ(Heard(*civilian).size(), 1u) << "civilians listen whatever their camp";
    EXPECT_TRUE(Heard(*far).empty());
    // Both noises are listed for display, even the cry, which the royal soldier did not hear.
    ASSERT_EQ(Engine().mvecDisplayedNoises.size(), 2u);
    EXPECT_EQ(Engine().mvecDisplayedNoises.back().mNoise.muwVolume, 500);
    // The emitter is named for its cry.
    VLposition near{410.0f, 400.0f, nullptr, 0};
    AI().Noise(NOISE_OUCH, near, 0.0f, band);
    ASSERT_EQ(Heard(*royal).size(), 2u);
    // The stimulus holds only 16 bits of the emitter's number, so the creation id is cut the same
    // way before comparing.
    EXPECT_EQ(Heard(*royal)[1].mInfo.mNoise.muwEmitterId, static_cast<uint16_t>(band->mulCreationId));
    // The cry comes from 10 to the side on the same level: 70 - 10 = 60.
    EXPECT_EQ(Heard(*royal)[1].mInfo.mNoise.muwVolume, 60);
}

// A noise asks each NPC where it stands at that moment, and the engine's NPCs as they are then.
TEST_F(VLNPCPerceptionTest, ANoiseFindsTheNPCsWhereTheyStandAndAmongThoseThereAtThatMoment) {
    TestNPC* first = Guard(KXGeoPoint2D(400.0f, 400.0f));
    TestNPC* second = Guard(KXGeoPoint2D(420.0f, 400.0f));
    TestNPC* third = Guard(KXGeoPoint2D(440.0f, 400.0f));
    Start();
    VLposition where{400.0f, 300.0f, nullptr, 0};
    AI().Noise(NOISE_SCRIPT_1, where, 0.0f, nullptr);
    for (const TestNPC* npc : {first, second, third}) EXPECT_EQ(Heard(*npc).size(), 1u);

    // The soldier is moved level with the noise, so the distance is a plain 950 - 400 = 550. A
    // place remembered from the first noise would wrongly let him hear the second.
    Place(*first, KXGeoPoint2D(950.0f, 300.0f), 0);
    TestNPC* fourth = Guard(KXGeoPoint2D(460.0f, 400.0f));
    AI().Noise(NOISE_SCRIPT_1, where, 0.0f, nullptr);
    EXPECT_EQ(Heard(*first).size(), 1u) << "moved 550 away, beyond a script noise's 500";
    EXPECT_EQ(Heard(*second).size(), 2u);
    EXPECT_EQ(Heard(*fourth).size(), 1u) << "come since the last noise";

    // The second one's hearing takes the third out of play: the noise goes on to the fourth.
    second->mHandler = [&](VLStimulus&) {
        // The list of NPCs shrinks while the noise is still going through it. The round must
        // neither call on the removed one nor skip the fourth, who moves up behind him.
        Engine().RemoveElement(third, true, false);
        return 1u;
    };
    AI().Noise(NOISE_SCRIPT_1, where, 0.0f, nullptr);
    EXPECT_EQ(Heard(*second).size(), 3u);
    EXPECT_EQ(Heard(*third).size(), 2u) << "out of play before its turn";
    EXPECT_EQ(Heard(*fourth).size(), 2u);
    // The handler holds references to this test's local variables, so it is taken off before they
    // go out of scope.
    second->mHandler = nullptr;
    Engine().AddElement(third, true, true);
}

// The entry's mbHeard mark works as a latch: the first audible steps set it and send one stimulus,
// further steps are swallowed, and a check with volume 0 releases it.
TEST_F(VLNPCPerceptionTest, ACharactersStepsAreHeardOnceUntilAQuietCheckAndNeverWhileDetected) {
    TestNPC* npc = Guard();
    VLElementActorPC* pc = AddCharacter(KXGeoPoint2D(400.0f, 450.0f));
    Start();
    npc->AddDetectable(pc, DETECTABLE_HUMAN);
    npc->UpdateHearing(0, 80);
    // Still audible, but the mark is already set, so this adds nothing and the volume on record
    // stays the first one, 80.
    npc->UpdateHearing(0, 70);
    ASSERT_EQ(Heard(*npc).size(), 1u);
    EXPECT_EQ(Heard(*npc)[0].mInfo.mNoise.meType, NOISE_PC_MOVEMENT);
    EXPECT_EQ(Heard(*npc)[0].mInfo.mNoise.muwVolume, 80);
    npc->UpdateHearing(0, 0);
    EXPECT_FALSE(npc->mlistDetectables[DETECTABLE_HUMAN][0].mbHeard);
    npc->UpdateHearing(0, 70);
    EXPECT_EQ(Heard(*npc).size(), 2u) << "heard again after a quiet check";
    npc->UpdateHearing(0, 0);
    // The latch was released just before, so the detection alone holds the stimulus back. The
    // steps are still marked as heard.
    npc->mlistDetectables[DETECTABLE_HUMAN][0].mbDetected = true;
    npc->UpdateHearing(0, 70);
    EXPECT_EQ(Heard(*npc).size(), 2u) << "not while it is detected";
    EXPECT_TRUE(npc->mlistDetectables[DETECTABLE_HUMAN][0].mbHeard);
}

// The debug display's drawing ------------------------------------------------------------------------

TEST_F(VLNPCPerceptionTest, TheLogShowsItsSubstateInPlaceOfItsOldestLineUntilAStateChangeAndTheTimers) {
    TestNPC* npc = Guard();
    Start();
    // Drops whatever the start has logged, so that the three lines below are the whole log.
    npc->mLog.Clear();
    npc->RegisterLogLine(LOG_EVENT, EVENT_HEAR);
    npc->RegisterLogLine(LOG_REFUSAL, 3);
    // No speech was logged before this end, so there is no start to count from and the display
    // writes question marks for the length.
    npc->RegisterLogLine(LOG_SPEECH_FINISHED, 0);
    npc->LaunchTimer(100, false);
    Tick(30);
    // The frames run by Tick may have left texts of their own; only those from the next call are
    // to be counted.
    mTitbits.mvecBoxedTexts.clear();
    npc->DisplayLog();
    std::vector<std::wstring> texts;
    for (const auto& text : mTitbits.mvecBoxedTexts) texts.push_back(text.mText);
    ASSERT_EQ(texts.size(), 4u);
    // The name is widened character by character below, which works because it is plain ASCII.
    const std::string substate = VLArtificialIntelligence::SubstateToString(npc->mSubstate);
    EXPECT_EQ(texts[0], L"[" + std::wstring(substate.begin(), substate.end()) + L"]");
    EXPECT_EQ(texts[1], L"     refused! Code #3") << "the oldest line is not drawn";
    EXPECT_EQ(texts[2], L"Speak finished after ??? frames");
    EXPECT_EQ(texts[3], L"Timer: 70");
    const KXGeoBoundingBox2D& header = mTitbits.mvecBoxedTexts[0].mBox;
    EXPECT_EQ(header.GetTopLeft(), KXGeoPoint2D(20.0f, 30.0f));
    // The header box is 20 high, but lines follow every 16: 30, 46, 62, and the timer at 78. The
    // timer's 70 is the 100 it was launched with less the 30 frames run.
    EXPECT_EQ(header.GetBottomRight(), KXGeoPoint2D(994.0f, 50.0f));
    EXPECT_EQ(mTitbits.mvecBoxedTexts[1].mBox.GetTopLeft(), KXGeoPoint2D(50.0f, 46.0f));
    EXPECT_EQ(mTitbits.mvecBoxedTexts[3].mBox.GetTopLeft(), KXGeoPoint2D(5.0f, 78.0f));

    // With a state change every line shows, and a speech gives its length.
    npc->KillTimer(false);
    // With the timer gone its line disappears as well, which leaves exactly the three log lines.
    npc->mLog.Clear();
    npc->RegisterLogLine(LOG_STATE_CHANGE, SUBSTATE_DEFAULT_ONPOST);
    npc->RegisterLogLine(LOG_SPEECH, REMARK_HALTE);
    // These 12 frames lie between the start and the end of the speech, and they are the length
    // shown in its last line.
    Tick(12);
    npc->RegisterLogLine(LOG_SPEECH_FINISHED, 0);
    mTitbits.mvecBoxedTexts.clear();
    npc->DisplayLog();
    ASSERT_EQ(mTitbits.mvecBoxedTexts.size(), 3u);
    // No header is drawn this time, so the first log line moves up to 30, the header's place, but
    // keeps the log's own indent of 50.
    EXPECT_EQ(mTitbits.mvecBoxedTexts[0].mBox.GetTopLeft(), KXGeoPoint2D(50.0f, 30.0f));
    EXPECT_EQ(mTitbits.mvecBoxedTexts[1].mText.substr(0, 8), L"Speak: \"");
    EXPECT_EQ(mTitbits.mvecBoxedTexts[2].mText, L"Speak finished after 12 frames");
}

// The bar is 40 wide for a suspicion of 1000 and lies around 55 above the NPC's position: 400 - 55
// = 345, the middle of 343 to 347. Real pixels are read back, so both the fill and the outline are
// tested.
TEST_F(VLNPCPerceptionTest, TheSuspicionBarFillsItsWhiteFrameOver55AboveTheNPCAndOnlyInView) {
    TestNPC* npc = Guard();
    Start();
    KXDrawManager screen(false);
    // Sixteen bits are forced before the screen opens, because the pixel reader below takes two
    // bytes per pixel.
    screen.SetForcedPixelMode(16);
    ASSERT_TRUE(screen.OpenScreen(64, 48, 0));
    SDL_Surface* surface = screen.GetSurface(0);
    auto pixel = [&](int x, int y) {
        SDL_LockSurface(surface);
        // The pitch is the length of a row in bytes and may be more than the visible width, so
        // half of it, not 64, leads from one row of 16-bit pixels to the next.
        const uint16_t value = static_cast<uint16_t*>(surface->pixels)[y * surface->pitch / 2 + x];
        SDL_UnlockSurface(surface);
        return value;
    };
    auto lit = [&]() {
        int count = 0;
        for (int y = 0; y < 48; ++y) {
            for (int x = 0; x < 64; ++x) count += pixel(x, y) != 0 ? 1 : 0;
        }
        return count;
    };
    VLDrawManagerDouble map;
    // The NPC stands at (400, 400): its bar runs from (380, 343) and its frame to (420, 347).
    map.SetView(0, KXGeoBoundingBox2D(370.0f, 330.0f, 434.0f, 378.0f), 1.0f, 0);
    // The larger of the two values fills the bar, not their sum: 500 gives 20 pixels, columns 10
    // to 29, while 600 would give 24 and light column 32 too.
    npc->muwTopSuspicion = 500;
    npc->muwCheckCounter = 100;
    npc->DisplayOnScreenInfo();
    const uint16_t red = VLArtificialIntelligence::Color(255, 0, 0, 16);
    EXPECT_EQ(pixel(10, 14), red) << "the bar's start";
    EXPECT_EQ(pixel(29, 14), red);
    EXPECT_EQ(pixel(32, 14), 0) << "half of 40 for 500";
    EXPECT_EQ(pixel(9, 14), 0xFFFF) << "the frame's left edge";
    EXPECT_EQ(pixel(50, 14), 0xFFFF) << "the frame's right edge";
    EXPECT_EQ(pixel(40, 12), 0xFFFF) << "the frame's top";
    EXPECT_EQ(pixel(40, 17), 0xFFFF) << "the frame's bottom";
    EXPECT_EQ(pixel(40, 14), 0) << "only the outline";

    // The missing-soldier check fills it too, up to the full 40.
    screen.Fill(0, nullptr, 0, 0);
    npc->muwTopSuspicion = 0;
    // 4000 would make a bar 160 wide; it is cut at 1000, so the last filled column is 10 + 40 - 1
    // = 49.
    npc->muwCheckCounter = 4000;
    npc->DisplayOnScreenInfo();
    EXPECT_EQ(pixel(49, 14), red);

    screen.Fill(0, nullptr, 0, 0);
    // The check counter still stands at 4000, so a full bar would be due; the moved view is what
    // keeps it from being drawn.
    map.SetView(0, KXGeoBoundingBox2D(0.0f, 0.0f, 64.0f, 48.0f), 1.0f, 0);
    npc->DisplayOnScreenInfo();
    EXPECT_EQ(lit(), 0) << "out of view, nothing";
}

// Sixteen bits split into 5, 6 and 5 for red, green and blue, fifteen into 5, 5 and 5 with the top
// bit clear. Pure red is therefore 0xF800 in the first and pure green 0x03E0 in the second.
TEST(VLAIDisplayTest, ColoursPackForFifteenAndSixteenBitsOnly) {
    EXPECT_EQ(VLArtificialIntelligence::Color(255, 255, 255, 16), 0xFFFF);
    EXPECT_EQ(VLArtificialIntelligence::Color(255, 255, 255, 15), 0x7FFF);
    EXPECT_EQ(VLArtificialIntelligence::Color(255, 0, 0, 16), 0xF800);
    EXPECT_EQ(VLArtificialIntelligence::Color(0, 255, 0, 15), 0x03E0);
    // The plus sign turns the byte into an int, so that a failure prints the depth as a number and
    // not as a character.
    for (uint8_t depth : {0, 8, 24, 32}) EXPECT_EQ(VLArtificialIntelligence::Color(255, 255, 255, depth), 0) << +depth;
}

TEST(VLAIDisplayTest, ABevelledBoxHasLightTopLeftAndDarkBottomRightEdgesAndAnOutlineItsShadow) {
    KXDrawManager screen(false);
    screen.SetForcedPixelMode(16);
    ASSERT_TRUE(screen.OpenScreen(64, 48, 0));
    SDL_Surface* surface = screen.GetSurface(0);
    ASSERT_NE(surface, nullptr);
    auto pixel = [&](int x, int y) {
        SDL_LockSurface(surface);
        const uint16_t value = static_cast<uint16_t*>(surface->pixels)[y * surface->pitch / 2 + x];
        SDL_UnlockSurface(surface);
        return value;
    };
    KXGeoBoundingBox2D box(10.0f, 10.0f, 30.0f, 20.0f);
    // The lit edges are the fill times 1.5, capped at 255: 200 gives 300, so 255, and 100 gives
    // 150. Without the cap the red would overflow its byte.
    VLArtificialIntelligence::FillBox(&box, 200, 100, 0, &screen, true);
    EXPECT_EQ(pixel(20, 15), VLArtificialIntelligence::Color(200, 100, 0, 16)) << "inside";
    EXPECT_EQ(pixel(20, 10), VLArtificialIntelligence::Color(255, 150, 0, 16)) << "top: 300 capped, 150";
    EXPECT_EQ(pixel(10, 15), VLArtificialIntelligence::Color(255, 150, 0, 16)) << "left";
    // The dark edges are the fill times 0.7: 140 and 70. They lie on row 20 and column 30
    // themselves, so the box includes its far corner.
    EXPECT_EQ(pixel(20, 20), VLArtificialIntelligence::Color(140, 70, 0, 16)) << "bottom";
    EXPECT_EQ(pixel(30, 15), VLArtificialIntelligence::Color(140, 70, 0, 16)) << "right";

    KXGeoBoundingBox2D small(40.0f, 30.0f, 50.0f, 40.0f);
    // The margin of 2 pushes the frame outward, so the left line falls at 40 - 2 - 1 = 37 and the
    // right one at 50 + 2 = 52, and the box itself stays empty.
    VLArtificialIntelligence::DrawOutline(&small, 255, 255, 255, &screen, 2, true);
    EXPECT_EQ(pixel(37, 35), 0xFFFF) << "x0 - margin - 1";
    EXPECT_EQ(pixel(52, 35), 0xFFFF) << "x1 + margin";
    // The shadow uses the same factor as the dark edges: 255 * 0.7 = 178.5, cut to 178.
    EXPECT_EQ(pixel(53, 36), VLArtificialIntelligence::Color(178, 178, 178, 16)) << "the shadow, one down and right";
    EXPECT_EQ(pixel(45, 35), 0) << "only the outline";
}

}  // namespace
