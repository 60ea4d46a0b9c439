// A human under the mouse: what it offers to the selected character for reviving, carrying and
// the contextual actions, the cursor it shows and the orders a click gives.
#include <gtest/gtest.h>

#include <initializer_list>

#include "orrinvale/engine/VLSequenceElementInteraction.h"
#include "tests/orrinvale/humans/HumanFixture.h"

namespace {

using humantest::HumanTest;

class HumanMouseTest : public HumanTest {
protected:
    void SetUp() override {
        HumanTest::SetUp();
        mpAsker = MakeHuman<zrtest::TestPC>(KXGeoPoint2D(40.0f, 100.0f));
    }
    // The human's sprite covers the box around the point the tests click at.
    template <typename T>
    T* Under(T* human) {
        zrtest::ScriptedSprite::Of(*human).mboxBounding = KXGeoBoundingBox2D(90.0f, 80.0f, 110.0f, 110.0f);
        return human;
    }
    template <typename T = zrtest::TestSoldier, typename... Args>
    T* Target(Args&&... args) {
        return Under(MakeHuman<T>(KXGeoPoint2D(100.0f, 100.0f), 0, 0.0f, std::forward<Args>(args)...));
    }
    void Contextual(std::initializer_list<uint32_t> actions) {
        mpAsker->mulContextualActions = 0;
        for (uint32_t action : actions) {
            mpAsker->mulContextualActions |= 1u << action;
        }
    }
    bool Focusable(const VLElement* human, uint32_t focus) const {
        return human->IsFocusable(kAt, mpAsker, VLfocus(focus));
    }
    static void KnockOut(zrtest::TestHuman* human) { human->mbUnconscious = true; }
    static void Kill(zrtest::TestHuman* human) { human->mwLifePoints = 0; }
    static uint16_t Cursor(const VLChange* change) { return change != nullptr ? change->muwCursor : 0; }

    const KXGeoPoint2D kAt{100.0f, 95.0f};
    zrtest::TestPC* mpAsker = nullptr;
};

TEST_F(HumanMouseTest, WithTwoCharactersSelectedOnlyTheContextualUseIsOffered) {
    auto* other = MakeHuman<zrtest::TestPC>(KXGeoPoint2D(60.0f, 100.0f));
    auto* body = Target(1u);
    Kill(body);
    Contextual({25});
    EXPECT_TRUE(Focusable(body, 3));
    mpEngine->mlistSelectedPCs.InsertLast(mpAsker);
    mpEngine->mlistSelectedPCs.InsertLast(other);
    EXPECT_FALSE(Focusable(body, 3));
    EXPECT_FALSE(Focusable(body, 5));  // passes the selection rule, refused afterwards
    EXPECT_FALSE(Focusable(body, 1));
    EXPECT_TRUE(Focusable(body, 16));
    body->mbActive = false;
    EXPECT_FALSE(Focusable(body, 16));
}

TEST_F(HumanMouseTest, AnUnconsciousSoldierOfCampZeroIsRevivedOneOfCampOneCarried) {
    auto* friendly = Target(0u);
    auto* enemy = Target(1u);
    KnockOut(friendly);
    KnockOut(enemy);
    Contextual({24});
    EXPECT_TRUE(Focusable(friendly, 3));
    EXPECT_FALSE(Focusable(enemy, 3));
    VLChange* change = friendly->MouseFocus(mpAsker);
    EXPECT_EQ(change, &friendly->mChange);
    EXPECT_EQ(Cursor(change), 93);
    EXPECT_TRUE(friendly->mbOutlineRequested);
    EXPECT_EQ(friendly->muwOutlineWidth, 2);
    EXPECT_EQ(enemy->MouseFocus(mpAsker), nullptr);

    Contextual({25});
    EXPECT_TRUE(Focusable(enemy, 3));
    EXPECT_EQ(Cursor(enemy->MouseFocus(mpAsker)), 91);
    EXPECT_TRUE(enemy->mbOutlineRequested);
    // Pixel test of focus 3 never counts the dark pixels.
    EXPECT_EQ(zrtest::ScriptedSprite::Of(*enemy).mlLastPixelShadowFlag, 0);
    EXPECT_FALSE(enemy->IsFocusable(KXGeoPoint2D(0.0f, 0.0f), mpAsker, VLfocus(3)));

    // Nor a civilian, nor a comatose character is revived; a netted body is not carried.
    auto* civilian = Target<zrtest::TestCivilian>(0u);
    auto* comatose = Target<zrtest::TestPC>();
    KnockOut(civilian);
    KnockOut(comatose);
    comatose->mbInComa = true;
    Contextual({24});
    EXPECT_FALSE(Focusable(civilian, 3));
    EXPECT_FALSE(Focusable(comatose, 3));
    Contextual({26});
    enemy->muwNetCount = 1;
    EXPECT_FALSE(Focusable(enemy, 3));
    EXPECT_TRUE(Focusable(comatose, 3));
}

TEST_F(HumanMouseTest, ABodyASoldierClaimedIsNotOfferedForCarrying) {
    auto* body = Target(1u);
    auto* examiner = Target(1u);
    Kill(body);
    Contextual({25});
    EXPECT_TRUE(Focusable(body, 3));
    body->mpClaimingSoldier = examiner;
    EXPECT_FALSE(Focusable(body, 3));
    body->mpClaimingSoldier = nullptr;
    EXPECT_TRUE(Focusable(body, 3));
}

TEST_F(HumanMouseTest, ACarriedBodyShowsNoCarryCursor) {
    auto* body = Target(1u);
    Kill(body);
    body->mpSprite->mulPosture = VLposture(7);
    Contextual({25, 26});
    EXPECT_EQ(body->MouseFocus(mpAsker), nullptr);
    EXPECT_FALSE(body->mbOutlineRequested);
    EXPECT_FALSE(Focusable(body, 3));
}

TEST_F(HumanMouseTest, AHeavyBodyShowsTooHeavyWithoutOutlineAndIgnoresClicks) {
    auto* body = Target(1u);
    KnockOut(body);
    body->mbHeavy = true;
    Contextual({25});
    EXPECT_EQ(Cursor(body->MouseFocus(mpAsker)), 92);
    EXPECT_FALSE(body->mbOutlineRequested);
    EXPECT_FALSE(body->MouseClicked(kAt, 1, mpAsker));
    EXPECT_TRUE(mpAsker->mvecSeeks.empty());
}

TEST_F(HumanMouseTest, ABlipIsOfferedToEveryContextualActionButNeverForBodies) {
    auto* blip = Target(1u);
    blip->mbBlip = true;
    blip->mbRider = true;
    for (uint32_t action : {23u, 24u, 25u, 26u, 27u, 29u}) {
        Contextual({action});
        EXPECT_TRUE(Focusable(blip, 16)) << "action " << action;
        EXPECT_EQ(zrtest::ScriptedSprite::Of(*blip).mlLastPixelShadowFlag, 1) << "action " << action;
        EXPECT_FALSE(Focusable(blip, 3)) << "action " << action;
    }
    Contextual({28});
    EXPECT_FALSE(Focusable(blip, 16));
    mpAsker->mbVIP = true;
    EXPECT_TRUE(Focusable(blip, 16));
    EXPECT_FALSE(Focusable(blip, 3));
}

TEST_F(HumanMouseTest, ARiderIsNeverCarried) {
    auto* rider = Target(1u);
    rider->mbRider = true;
    Kill(rider);
    Contextual({25, 26});
    EXPECT_FALSE(Focusable(rider, 3));
    EXPECT_FALSE(Focusable(rider, 16));
    // A live rider is offered to the other contextual actions that take soldiers.
    rider->mwLifePoints = 50;
    Contextual({25, 29});
    EXPECT_TRUE(Focusable(rider, 16));
}

TEST_F(HumanMouseTest, TheContextualRulesFollowTheHumansStateAndTheAsker) {
    auto* dead = Target<zrtest::TestCivilian>(1u);
    Kill(dead);
    Contextual({23});
    EXPECT_FALSE(Focusable(dead, 16));  // empty purse
    dead->mulMoney = 5;
    EXPECT_TRUE(Focusable(dead, 16));
    EXPECT_EQ(zrtest::ScriptedSprite::Of(*dead).mlLastPixelShadowFlag, 0);
    dead->mbVIP = true;
    EXPECT_FALSE(Focusable(dead, 16));
    mpAsker->mbOrrin = true;
    EXPECT_TRUE(Focusable(dead, 16));

    struct Case {
        uint32_t action;
        uint32_t code;  // 4 civilian, 20 soldier, 12 character
        uint32_t camp;
        bool alive;
        bool vip;
        bool beggar;
        bool askerVIP;
        bool offered;
    };
    const Case cases[] = {
        {29, 20, 1, true, false, false, false, true},   {29, 20, 1, true, true, false, false, false},
        {29, 4, 1, true, false, false, false, false},   {29, 20, 1, false, false, false, false, false},
        {24, 20, 0, true, false, false, false, true},   {24, 20, 1, true, false, false, false, false},
        {24, 4, 0, true, false, false, false, false},   {24, 12, 0, true, false, false, false, true},
        {27, 4, 1, true, false, false, false, true},    {27, 12, 0, true, false, false, false, false},
        {27, 20, 1, true, true, false, false, false},   {27, 20, 1, false, false, false, false, false},
        {28, 4, 1, true, false, true, true, true},      {28, 4, 1, true, false, false, true, false},
        {28, 20, 1, true, false, false, true, false},
    };
    for (const Case& c : cases) {
        zrtest::TestHuman* human = nullptr;
        if (c.code == 4) {
            auto* civilian = Target<zrtest::TestCivilian>(c.camp);
            civilian->mbBeggar = c.beggar;
            human = civilian;
        } else if (c.code == 20) {
            human = Target<zrtest::TestSoldier>(c.camp);
        } else {
            human = Target<zrtest::TestPC>();
        }
        human->mbVIP = c.vip;
        if (!c.alive) Kill(human);
        Contextual({c.action});
        mpAsker->mbVIP = c.askerVIP;
        mpAsker->mbOrrin = false;
        EXPECT_EQ(Focusable(human, 16), c.offered) << "action " << c.action << " code " << c.code;
    }
}

TEST_F(HumanMouseTest, AClickSendsTheClickerToReviveOrToPickUp) {
    zrtest::ScriptedSprite& walker = zrtest::ScriptedSprite::Of(*mpAsker);
    walker.mvecConversion.assign(283, 0xFFFF);
    walker.mvecConversion[189] = 32;
    walker.mvecConversion[185] = 48;
    walker.mRowPoints[32 + 3] = KXGeoPoint2D(30.0f, 40.0f);  // the facing is 3
    walker.mRowPoints[48 + 3] = KXGeoPoint2D(6.0f, 8.0f);
    mpAsker->mpSprite->musDirection = 3;
    mpAsker->mpSprite->mpointSprite = mpAsker->mpSprite->mpointMap;

    auto* friendly = Target(0u);
    KnockOut(friendly);
    Contextual({24, 25});
    EXPECT_TRUE(friendly->MouseClicked(kAt, 8, mpAsker));
    ASSERT_EQ(mpAsker->mvecSeeks.size(), 1u);
    EXPECT_EQ(mpAsker->mvecSeeks[0].Fields(), (zrtest::SeekFields{75, mpAsker, friendly, true, 50, 40, 0}));

    auto* enemy = Target(1u);
    Kill(enemy);
    EXPECT_TRUE(enemy->MouseClicked(kAt, 1, mpAsker));
    ASSERT_EQ(mpAsker->mvecSeeks.size(), 2u);
    EXPECT_EQ(mpAsker->mvecSeeks[1].Fields(), (zrtest::SeekFields{101, mpAsker, enemy, false, 10, 39, 0x80000}));

    // The click tests neither posture nor nets; but a live conscious soldier takes no click.
    enemy->mpSprite->mulPosture = VLposture(7);
    EXPECT_TRUE(enemy->MouseClicked(kAt, 1, mpAsker));
    auto* standing = Target(1u);
    EXPECT_FALSE(standing->MouseClicked(kAt, 1, mpAsker));
    EXPECT_EQ(mpAsker->mvecSeeks.size(), 3u);
}

}  // namespace
