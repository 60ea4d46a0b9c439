// The view origin and centring the view on a map point.
#include <gtest/gtest.h>

#include "tests/orrinvale/engine/WorldFixture.h"
#include "tests/support/ElementDoubles.h"

namespace {

using ViewTest = worldtest::WorldTest;

// Origins round down, not towards zero: -3.5 becomes -4. At zoom 0.5 they go down further to an
// even number, so 13 becomes 12 and 7.2 becomes 6.
TEST_F(ViewTest, TheViewOriginIsWholeAndEvenAtHalfSize) {
    struct Case {
        float zoom;
        KXGeoPoint2D point, origin;
    };
    const Case cases[] = {
        {1.0f, {13.7f, 7.2f}, {13.0f, 7.0f}},
        {0.5f, {13.0f, 7.0f}, {12.0f, 6.0f}},
        {0.5f, {12.9f, 8.5f}, {12.0f, 8.0f}},
        {0.5f, {-3.5f, 7.2f}, {-4.0f, 6.0f}},
        {2.0f, {-3.5f, 7.9f}, {-4.0f, 7.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zoom);
        Engine().mfZoom = c.zoom;
        Engine().SetPointView(c.point);
        EXPECT_EQ(Engine().mpointViewOrigin, c.origin);
    }
}

// The origin is the point less half the screen divided by the zoom, then held at the map's edges
// and rounded. At zoom 2, 2001.5 - 256 = 1745.5 gives 1745; at the bottom right, the limit is 4000
// - 1024 = 2976 and 3000 - 688 = 2312. On a map smaller than the view the far edge wins over zero:
// 800 - 1024 = -224.
TEST_F(ViewTest, CentringUsesTheFullScreenHeightAndKeepsTheMapEdgesAtTheViews) {
    struct Case {
        const char* name;
        float zoom, mapWidth, mapHeight;
        KXGeoPoint2D point, origin;
    };
    // A 1024 x 768 screen: the map shows in its top 688 rows.
    const Case cases[] = {
        {"middle", 1.0f, 4000, 3000, {2000, 1500}, {1488, 1116}},
        {"bottom right", 1.0f, 4000, 3000, {3990, 2990}, {2976, 2312}},
        {"top left", 1.0f, 4000, 3000, {10, 10}, {0, 0}},
        {"zoom 2", 2.0f, 4000, 3000, {2001.5f, 1500.7f}, {1745, 1308}},
        {"zoom 0.5, odd", 0.5f, 4000, 3000, {2001, 1501}, {976, 732}},
        {"map smaller than the view", 1.0f, 800, 600, {400, 300}, {-224, -88}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine().mfZoom = c.zoom;
        Engine().mfMapWidth = c.mapWidth;
        Engine().mfMapHeight = c.mapHeight;
        // The drags, the cached view and the scroll steps start set, so the checks below prove
        // that CenterOn() resets them.
        Engine().mbLeftDrag = Engine().mbRightDrag = Engine().mbCachedViewValid = true;
        Engine().muwHorizontalScrollStep = 12;
        Engine().muwVerticalScrollStep = 31;
        Engine().CenterOn(c.point);
        EXPECT_EQ(Engine().mpointViewOrigin, c.origin);
        EXPECT_FALSE(Engine().mbLeftDrag);
        EXPECT_FALSE(Engine().mbRightDrag);
        EXPECT_FALSE(Engine().mbCachedViewValid);
        EXPECT_EQ(Engine().muwHorizontalScrollStep, 0u);
        EXPECT_EQ(Engine().muwVerticalScrollStep, 0u);
    }
}

TEST_F(ViewTest, CentringOnAnElementPutsItAtTheScreensCentre) {
    Engine().mfMapWidth = 4000.0f;
    Engine().mfMapHeight = 3000.0f;
    auto* element = Make<zrtest::TestElement>(3);
    // Far enough from the map's edges that no limit shifts the view: the origin is 1000 - 512 =
    // 488 and 900 - 384 = 516.
    element->mpSprite->mpointMap = KXGeoPoint2D(1000.0f, 900.0f);
    Engine().CenterOn(element);
    const KXGeoPoint2D& origin = Engine().mpointViewOrigin;
    EXPECT_EQ(KXGeoPoint2D(1000.0f - origin.x, 900.0f - origin.y), KXGeoPoint2D(512.0f, 384.0f))
        << "40 pixels below the centre of the map area";
}

}  // namespace

namespace {

TEST_F(ViewTest, TheViewConeActorIsChosenClearedOrAskedForAndTheWrathStrikesInstead) {
    auto* actor = Make<zrtest::TestActor>();
    Engine().SelectViewElement(actor, false);
    EXPECT_EQ(Engine().mpViewConeActor, actor);
    // A null element without the clearing flag keeps the chosen actor and posts message 27
    // instead; with the flag, as below, it clears the actor.
    Engine().SelectViewElement(nullptr, false);
    EXPECT_EQ(Engine().mpViewConeActor, actor);
    ASSERT_FALSE(mBus.mvecMessages.empty());
    EXPECT_TRUE(mBus.mvecMessages.back().Is(VLtypeMessageSimple, 27));
    Engine().SelectViewElement(nullptr, true);
    EXPECT_EQ(Engine().mpViewConeActor, nullptr);

    mOptions.mbWrath = true;
    // Counted beforehand, because the check is that selecting the actor adds exactly one sequence
    // while the view cone stays without an actor.
    const int32_t sequences = Manager().mlistSequences.GetSize();
    Engine().SelectViewElement(actor, false);
    EXPECT_EQ(Engine().mpViewConeActor, nullptr);
    EXPECT_EQ(Manager().mlistSequences.GetSize(), sequences + 1) << "a damage of 10000 against it";
}

}  // namespace
