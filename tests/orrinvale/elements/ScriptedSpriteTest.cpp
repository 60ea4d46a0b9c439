/*
 * Drives the scripted sprite through its animation interface one call at a time and checks the
 * status each call returns: 1 on the start, 0 on the effect frame, 2 in between and 3 at the end.
 * Playback is tied to the order's id, and motion advances the map point until the target is
 * reached. A replaced or missing animation decides which script, or which fatal report, a request
 * leads to.
 */
#include <gtest/gtest.h>

#include "orrinvale/engine/VLOrder.h"
#include "tests/orrinvale/elements/ElementFixture.h"
#include "tests/support/FatalReport.h"

namespace {

using elementtest::ElementTest;
using zrtest::ScriptedSprite;

using ScriptedSpriteTest = ElementTest;

TEST_F(ScriptedSpriteTest, AnActionStartsReachesItsEffectFrameAndEnds) {
    ScriptedSprite sprite(4);
    sprite.SetAnimation(VLanimation(2), {4, 2, 0, {}, 0});
    VLOrder first, second;
    std::vector<int32_t> results;
    for (int i = 0; i < 5; ++i) {
        results.push_back(sprite.PerformAction(&first, VLanimation(2), VLframeProgression(0), false));
    }
    EXPECT_EQ(results, (std::vector<int32_t>{1, 2, 0, 2, 3}));
    EXPECT_EQ(sprite.PerformAction(&second, VLanimation(2), VLframeProgression(0), false), 1) << "a new order";
    second.NewID();
    EXPECT_EQ(sprite.PerformAction(&second, VLanimation(2), VLframeProgression(0), false), 1) << "a new id replays";
    sprite.mbPaused = true;
    // The last order played was second, so first would restart with 1; the pause takes precedence
    // over that and the answer is 2.
    EXPECT_EQ(sprite.PerformAction(&first, VLanimation(2), VLframeProgression(0), false), 2);
}

TEST_F(ScriptedSpriteTest, AMotionWalksToTheTargetByTheAnimationsDistance) {
    ScriptedSprite sprite(4);
    sprite.SetAnimation(VLanimation(6), {8, 0, 10, {}, 0});
    sprite.mpointMap = KXGeoPoint2D(0, 0);
    sprite.mulPositionValidity = VLPositionInterface::ValidMap;
    VLOrder order;
    order.mptTarget = KXGeoPoint2D(25, 0);
    EXPECT_EQ(sprite.PerformMotion(&order, nullptr, VLanimation(6), VLmotionMethod(0), 1.0f, VLframeProgression(0), false), 1);
    EXPECT_EQ(sprite.mpointMap, KXGeoPoint2D(10, 0));
    EXPECT_EQ(sprite.PerformMotion(&order, nullptr, VLanimation(6), VLmotionMethod(0), 1.0f, VLframeProgression(0), false), 2);
    // With 10 per call the walker stands at 10, then at 20; the last 5 are shorter than a step, so
    // it lands on 25 exactly instead of overshooting to 30.
    EXPECT_EQ(sprite.PerformMotion(&order, nullptr, VLanimation(6), VLmotionMethod(0), 1.0f, VLframeProgression(0), false), 3);
    EXPECT_EQ(sprite.mpointMap, KXGeoPoint2D(25, 0));
}

TEST_F(ScriptedSpriteTest, AReplacedAnimationPlaysAsItsReplacement) {
    ScriptedSprite sprite(4);
    sprite.SetAnimation(VLanimation(3), {5, 1, 7, {}, 0});
    sprite.ReplaceAnim(VLanimation(1), VLanimation(3));
    EXPECT_EQ(sprite.GetDistanceForAnimation(VLanimation(1)), 7);
    sprite.RestoreAnim(VLanimation(1));
    EXPECT_FATAL_REPORT(sprite.GetDistanceForAnimation(VLanimation(1)),
                        "Trying to play non-existing animation 1 of sprite scripted");
}

TEST_F(ScriptedSpriteTest, PlayingAMissingAnimationIsFatal) {
    ScriptedSprite sprite(4, "Bandit 01");
    VLOrder order;
    EXPECT_FATAL_REPORT(sprite.PerformAction(&order, VLanimation(57), VLframeProgression(0), false),
                        "Trying to play non-existing animation 57 of sprite Bandit 01");
}

}  // namespace
