// The NPC's rating of what it watches: how fast suspicion grows by activity, view and brain state,
// detection and its loss behind a wall, the glimpse, the decay, the 16-bit sums, the golden-eye
// mode, bodies reported once per filing, and blips revealed to the characters who see them.
#include <gtest/gtest.h>

#include <vector>

#include "orrinvale/mapview/VLSpriteInterface.h"
#include "tests/support/AIWorld.h"
#include "tests/support/ScriptedSprite.h"

namespace {

using zrtest::TestNPC;

constexpr float kMapY = 0.57357645f;
// The sprite's facing to the east.
constexpr uint16_t kEast = 4;

class VLNPCDetectionTest : public zrtest::AIWorld {
protected:
    // A green soldier of camp 1 with its eyes open on a view radius of 300, facing up the map
    // unless told otherwise, and a character standing 50 ahead of it on the ground, filed as its
    // enemy; the AI started and the soldier's bored timer out of the way.
    void SetUpWatch(uint16_t facing = 0, const KXGeoPoint2D& at = KXGeoPoint2D(400.0f, 400.0f)) {
        mpNPC = AddNPC(TestNPC::kSoldier, at, facing, 0, 1);
        mpNPC->mbBlip = false;
        mpPC = AddCharacter(Ahead(at, facing, 50.0f));
        Start();
        mpNPC->KillTimer(false);
        Engine().muwSightRange = 300;
        mpNPC->InitViewRadius();
        mpNPC->AddDetectable(mpPC, DETECTABLE_HUMAN);
    }
    static KXGeoPoint2D Ahead(const KXGeoPoint2D& from, uint16_t facing, float ground) {
        return facing == kEast ? KXGeoPoint2D(from.x + ground, from.y) : KXGeoPoint2D(from.x, from.y - ground * kMapY);
    }

    // The types the brain thought about in the next frame of the world.
    std::vector<VLstimulusType> NextFrame() {
        const size_t before = mpNPC->mvecThought.size();
        Tick();
        std::vector<VLstimulusType> types;
        for (size_t i = before; i < mpNPC->mvecThought.size(); ++i) types.push_back(mpNPC->mvecThought[i].meType);
        return types;
    }
    static bool Has(const std::vector<VLstimulusType>& types, VLstimulusType type) {
        for (VLstimulusType each : types) {
            if (each == type) return true;
        }
        return false;
    }

    // Frames until the brain thinks of the type (at most the limit), counted from the first frame
    // whose rating raised suspicion; the first increase; -1 when it never came.
    struct Rating {
        int32_t mlFrames = -1;
        uint16_t muwFirstIncrease = 0;
    };
    Rating RateUntil(VLstimulusType type, int32_t limit = 100) {
        Rating rating;
        int32_t rated = 0;
        for (int32_t i = 0; i < limit; ++i) {
            const std::vector<VLstimulusType> types = NextFrame();
            if (rated == 0 && mpNPC->muwTopIncrease == 0) continue;
            if (rated++ == 0) rating.muwFirstIncrease = mpNPC->muwTopIncrease;
            if (Has(types, type)) {
                rating.mlFrames = rated;
                return rating;
            }
        }
        return rating;
    }

    TestNPC* mpNPC = nullptr;
    VLElementActorPC* mpPC = nullptr;
};

TEST_F(VLNPCDetectionTest, SuspicionGrowsByActivityViewAndStateUntilTheCharacterIsSeen) {
    struct Row {
        const char* mpWhy;
        uint32_t mulActionState;
        uint32_t mulNPCPosture;
        VLaIState meState;
        uint16_t muwIncrease;
        int32_t mlFrame;
    };
    const Row rows[] = {
        {"standing in full sight: 2 x 1 x 100 / 100 x 20", 0, 1, AISTATE_DEFAULT, 40, 25},
        {"running: twenty times as visible", 3, 1, AISTATE_DEFAULT, 800, 2},
        {"before a soldier looking around: ten times the gain", 0, 19, AISTATE_DEFAULT, 400, 3},
        {"before a seeking soldier: at the first glance", 0, 1, AISTATE_SEEKING, 40, 1},
        {"before a wondering soldier: not yet at once", 0, 1, AISTATE_WONDERING, 40, 25},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mpWhy);
        Load(Options());
        SetUpWatch();
        mpPC->SetActionState(VLactionState(row.mulActionState));
        mpNPC->mpSprite->mulPosture = VLposture(row.mulNPCPosture);
        mpNPC->mState = row.meState;
        const Rating rating = RateUntil(EVENT_VIEW);
        EXPECT_EQ(rating.muwFirstIncrease, row.muwIncrease);
        EXPECT_EQ(rating.mlFrames, row.mlFrame);
        EXPECT_EQ(mpNPC->mauwSuspicion[DETECTABLE_HUMAN], 0) << "a detection starts the level again";
        EXPECT_TRUE(mpNPC->mlistDetectables[DETECTABLE_HUMAN][0].mbDetected);
        ASSERT_FALSE(mpNPC->mvecThought.empty());
        EXPECT_EQ(mpNPC->mvecThought.back().mInfo.mpElement, mpPC);
    }
}

TEST_F(VLNPCDetectionTest, AnEnemyBehindAWallIsLostThatFrameAndSeenAgainOnlyPast999) {
    // East of the NPC the wall runs from x 590 to 610.
    SetUpWatch(kEast, KXGeoPoint2D(500.0f, 400.0f));
    // Attentive: every frame is rated.
    mpNPC->mView.meAlert = ALERT_YELLOW;
    mpNPC->mauwSuspicion[DETECTABLE_HUMAN] = 990;
    EXPECT_TRUE(Has(NextFrame(), EVENT_VIEW));

    Place(*mpPC, KXGeoPoint2D(650.0f, 400.0f), 0);
    const std::vector<VLstimulusType> behind = NextFrame();
    EXPECT_TRUE(Has(behind, EVENT_OUTOFVIEW));
    EXPECT_FALSE(mpNPC->mlistDetectables[DETECTABLE_HUMAN][0].mbDetected);
    EXPECT_FALSE(Has(NextFrame(), EVENT_OUTOFVIEW)) << "lost once";

    Place(*mpPC, KXGeoPoint2D(550.0f, 400.0f), 0);
    const Rating again = RateUntil(EVENT_VIEW);
    EXPECT_EQ(again.muwFirstIncrease, 40);
    EXPECT_EQ(again.mlFrames, 25) << "the level climbs from 0 again";
    EXPECT_EQ(mpNPC->mlistDetectables[DETECTABLE_HUMAN].GetSize(), 1) << "an enemy stays filed";
}

TEST_F(VLNPCDetectionTest, AGlimpseComesOnceWhileTheLevelIsAbove99AndAgainAfterAFrameOutOfSight) {
    SetUpWatch(kEast, KXGeoPoint2D(500.0f, 400.0f));
    mpNPC->mView.meAlert = ALERT_YELLOW;
    mpNPC->mauwSuspicion[DETECTABLE_HUMAN] = 99;
    std::vector<VLstimulusType> first = NextFrame();
    EXPECT_FALSE(Has(first, EVENT_SEES_SHADOW)) << "99 is not above 99 before this frame's increase";
    int32_t glimpses = 0;
    for (int32_t i = 0; i < 5; ++i) glimpses += Has(NextFrame(), EVENT_SEES_SHADOW) ? 1 : 0;
    EXPECT_EQ(glimpses, 1);
    const VLStimulus* found = nullptr;
    for (const VLStimulus& stimulus : mpNPC->mvecThought) {
        if (stimulus.meType == EVENT_SEES_SHADOW) found = &stimulus;
    }
    ASSERT_NE(found, nullptr);
    const VLStimulus& glimpse = *found;
    EXPECT_EQ(glimpse.mlInfoKind, VLStimulus::InfoPosition);
    EXPECT_FLOAT_EQ(glimpse.mInfo.mPosition.mfX, 550.0f);

    Place(*mpPC, KXGeoPoint2D(650.0f, 400.0f), 0);
    EXPECT_FALSE(Has(NextFrame(), EVENT_SEES_SHADOW));
    EXPECT_FALSE(mpNPC->mlistDetectables[DETECTABLE_HUMAN][0].mbPredetected);
    Place(*mpPC, KXGeoPoint2D(550.0f, 400.0f), 0);
    EXPECT_TRUE(Has(NextFrame(), EVENT_SEES_SHADOW)) << "back in sight";
}

TEST_F(VLNPCDetectionTest, WithoutIncreaseALevelOf500FallsToZeroIn10000Frames) {
    SetUpWatch();
    mpNPC->DeleteDetectable(mpPC, DETECTABLE_HUMAN);
    mpNPC->mauwSuspicion[DETECTABLE_OBJECT] = 500;
    Tick(9979);
    EXPECT_GE(mpNPC->mauwSuspicion[DETECTABLE_OBJECT], 1);
    EXPECT_EQ(mpNPC->muwTopSuspicion, mpNPC->mauwSuspicion[DETECTABLE_OBJECT]) << "objects count for the top";
    Tick(21);
    EXPECT_EQ(mpNPC->mauwSuspicion[DETECTABLE_OBJECT], 0);
    EXPECT_EQ(mpNPC->muwTopSuspicion, 0);
    EXPECT_EQ(mpNPC->meMostUrgentKind, DETECTABLE_NONE);
}

TEST_F(VLNPCDetectionTest, SumsOfIncreasesStopAt65535InsteadOfWrappingBelowTheThreshold) {
    SetUpWatch();
    VLElementActorPC* second = AddCharacter(KXGeoPoint2D(300.0f, 700.0f));
    mpNPC->AddDetectable(second, DETECTABLE_HUMAN);
    // On a frame of odd phase a green soldier reuses the last visibilities: two of 164 in wide
    // view give 32800 each, 65600 together, which as 16 bits would be 64.
    while ((mpNPC->GetDetectionPhase() & 1) == 0) Tick();
    mpNPC->mView.mulViewMode = 1;
    KXList<VLDetectable>& humans = mpNPC->mlistDetectables[DETECTABLE_HUMAN];
    humans[0].mfLastVisibility = 164.0f;
    humans[1].mfLastVisibility = 164.0f;
    const size_t before = mpNPC->mvecThought.size();
    mpNPC->RefreshDetection();
    ASSERT_EQ(mpNPC->mvecThought.size(), before + 2);
    EXPECT_EQ(mpNPC->mvecThought[before].meType, EVENT_VIEW);
    EXPECT_EQ(mpNPC->mvecThought[before + 1].mInfo.mpElement, second) << "in the order collected";
    EXPECT_EQ(mpNPC->muwTopIncrease, 32800);

    // A level near the top stays there.
    while ((mpNPC->GetDetectionPhase() & 7) == 0) Tick();
    mpNPC->mView.mulViewMode = 1;
    mpNPC->mauwSuspicion[DETECTABLE_BODY] = 65000;
    VLDetectable body;
    body.mpElement = second;
    body.meKind = DETECTABLE_BODY;
    body.mfLastVisibility = 3.0f;
    mpNPC->mlistDetectables[DETECTABLE_BODY].InsertLast(body);
    mpNPC->RefreshDetection();
    EXPECT_EQ(mpNPC->mvecThought.back().meType, EVENT_SEESBODY) << "65000 + 600 is a detection, not 64";
    EXPECT_EQ(mpNPC->mauwSuspicion[DETECTABLE_BODY], 0);
}

TEST_F(VLNPCDetectionTest, AReportedBodyIsSeenOncePerFilingAndTheGoldenEyeHidesTheCharacters) {
    SetUpWatch();
    AI().mbGoldenEyeMode = true;
    Tick(40);
    EXPECT_EQ(mpNPC->mauwSuspicion[DETECTABLE_HUMAN], 0);
    EXPECT_EQ(mpNPC->muwTopIncrease, 0);
    EXPECT_TRUE(mpNPC->mvecThought.empty());
    AI().mbGoldenEyeMode = false;

    // A fellow soldier lying 50 ahead, reported to every NPC as a body.
    mpNPC->DeleteDetectable(mpPC, DETECTABLE_HUMAN);
    Place(*mpPC, KXGeoPoint2D(900.0f, 100.0f), 0);
    TestNPC* fellow = AddNPC(TestNPC::kSoldier, Ahead(KXGeoPoint2D(400.0f, 400.0f), 0, 50.0f), 0, 0, 1);
    fellow->mpSprite->mulPosture = VLposture(3);
    AI().AddDetectableForAllNPC(fellow, DETECTABLE_BODY);
    ASSERT_TRUE(mpNPC->FindDetectable(fellow, DETECTABLE_BODY));
    int32_t seen = 0;
    for (int32_t i = 0; i < 40; ++i) seen += Has(NextFrame(), EVENT_SEESBODY) ? 1 : 0;
    EXPECT_EQ(seen, 1);
    EXPECT_FALSE(mpNPC->FindDetectable(fellow, DETECTABLE_BODY)) << "its entry goes with the report";
    AI().AddDetectableForAllNPC(fellow, DETECTABLE_BODY);
    for (int32_t i = 0; i < 40; ++i) seen += Has(NextFrame(), EVENT_SEESBODY) ? 1 : 0;
    EXPECT_EQ(seen, 2) << "a new filing, a new report";
}

TEST_F(VLNPCDetectionTest, ABlipIsRevealedByTheFirstCharacterWhoSeesItOrByItselfInTheBand) {
    struct Row {
        const char* mpWhy;
        uint32_t mulCamp;
        KXGeoPoint2D mCharacter;
        bool mbConcussed;
        bool mbRevealed;
    };
    // The characters see blips within one and a half times the view radius of 100.
    const Row rows[] = {
        {"a character 100 away", 1, KXGeoPoint2D(500.0f, 400.0f), false, true},
        {"a character 200 away", 1, KXGeoPoint2D(600.0f, 400.0f), false, false},
        {"a character behind the wall", 1, KXGeoPoint2D(650.0f, 300.0f), false, false},
        {"a knocked-out character", 1, KXGeoPoint2D(500.0f, 400.0f), true, false},
        {"a soldier of the band shows himself", 0, KXGeoPoint2D(900.0f, 100.0f), false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mpWhy);
        Load(Options());
        TestNPC* npc = AddNPC(TestNPC::kSoldier, KXGeoPoint2D(row.mulCamp == 1 ? 400.0f : 540.0f, 400.0f), 0, 0,
                              row.mulCamp);
        npc->mbBlip = true;
        VLElementActorPC* pc = AddCharacter(row.mCharacter);
        Start();
        Engine().muwSightRange = 100;
        pc->mbUnconscious = row.mbConcussed;
        Tick(16);
        EXPECT_EQ(npc->mbBlip, !row.mbRevealed);
        EXPECT_EQ(zrtest::ScriptedSprite::Of(*npc).mulAlternateSwitches, row.mbRevealed ? 1u : 0u)
            << "the real sprite shows";
    }
}

}  // namespace
