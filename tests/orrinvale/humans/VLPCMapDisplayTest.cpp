// A playable character on the map: when it can be selected and commanded, and what its refresh
// decides and draws (the outline's blink, the rings of listening and whistling, the sound of its
// frame, the cross-fade after a teleport, nothing in a building, the sword fight's bars), and the
// selection outline's flags.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/engine/VLOrder.h"
#include "orrinvale/levelmap/VLSector.h"
#include "tests/orrinvale/humans/PCSlotsFixture.h"
#include "tests/support/ScriptedSprite.h"
#include "tests/support/VLDrawManagerDouble.h"
#include "zozorev/render/KXDrawManager.h"

namespace {

// Puts a playable character into a chosen state by hand, calls its selection, command, refresh or
// outline methods, and checks both their result and what was drawn. Evidence comes from the
// scripted sprite, whose mCalls lists the steps that ran and whose mLastRendering keeps the last
// rendering description, and from a drawing double that collects ellipses and boxes. Calls pile up
// until cleared, so a test that counts them from zero clears mCalls after its setup and before the
// refresh. The view passed to the drawing calls spans 640 by 400, so a map x of 900 lies outside
// it.
const KXGeoBoundingBox2D kView(0.0f, 0.0f, 640.0f, 400.0f);

class PCMapDisplayTest : public pctest::PCSlotsTest {
protected:
    void SetUp() override {
        PCSlotsTest::SetUp();
        // Only the sector's type marks it as a building here. The character starts without it, and
        // a test moves the character indoors by pointing the sprite at this sector.
        mBuilding.meType = VLsectorTypeBuilding;
        mpPC = MakeCharacter({VLaction(2)}, {0, 0, 0});
    }
    void TearDown() override {
        // The sector belongs to this fixture, not to the character, so the sprite lets go of it
        // before the base class takes the rest down.
        mpPC->mpSprite->mpSector = nullptr;
        PCSlotsTest::TearDown();
    }
    zrtest::ScriptedSprite& Sprite() { return zrtest::ScriptedSprite::Of(*mpPC); }
    // Gives the character an order of the animation with its countdown.
    void Playing(uint32_t animation, int32_t countdown) {
        // The order is a member reused by each call, so a second call overwrites the first one's
        // animation. The character keeps a plain pointer to it, which the caller has to take back.
        mOrder.meAnimation = VLanimation(animation);
        mpPC->mpCurrentOrder = &mOrder;
        mpPC->mlCountdown = countdown;
    }

    VLSector mBuilding;
    VLOrder mOrder;
    VLElementActorPC* mpPC = nullptr;
};

// Being off the map refuses selection unless the sprite stands in a building. The VIP flag and the
// blazon flag refuse it only together: either one alone leaves the character selectable.
// Unconsciousness and the disabled state each refuse it on their own, even on the map.
TEST_F(PCMapDisplayTest, ACharacterIsSelectableOnTheMapOrInABuildingWhenEnabledAndInOrder) {
    struct Case {
        const char* name;
        bool active;
        bool building;
        bool vip;
        bool blazons;
        bool unconscious;
        bool enabled;
        bool selectable;
    };
    const Case cases[] = {
        {"on the map", true, false, false, false, false, true, true},
        {"off the map", false, false, false, false, false, true, false},
        {"off the map in a building", false, true, false, false, false, true, true},
        {"a VIP while men become blazons", true, false, true, true, false, true, false},
        {"a VIP otherwise", true, false, true, false, false, true, true},
        {"another while men become blazons", true, false, false, true, false, true, true},
        {"out of order", true, false, false, false, true, true, false},
        {"disabled", true, false, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VLElementActorPC* pc = MakeCharacter({VLaction(2)}, {0, 0, 0});
        // The profile is reached through a pointer to const, hence the cast. The flag is written
        // in each row, true or false, so a profile shared between characters could not carry a VIP
        // over from an earlier row.
        const_cast<VLCharacterProfile*>(pc->mpProfile)->mbVIP = c.vip;
        pc->mbActive = c.active;
        pc->mpSprite->mpSector = c.building ? &mBuilding : nullptr;
        mGame.mbMenToBlazons = c.blazons;
        pc->mbUnconscious = c.unconscious;
        pc->mbEnabled = c.enabled;
        EXPECT_EQ(pc->IsSelectable(), c.selectable);
        // TearDown clears the sector of mpPC alone, so each character made in this loop has to
        // drop it here.
        pc->mpSprite->mpSector = nullptr;
    }
}

// Death, unconsciousness, a net and being tied up refuse commands for both forms of the call. A
// building refuses only the call whose first argument is false, so the last row is the one where
// the two answers differ.
TEST_F(PCMapDisplayTest, CommandsNeedAConsciousFreeCharacterAndOutsideBuildingsLeave) {
    struct Case {
        const char* name;
        int16_t life;
        bool unconscious;
        uint16_t nets;
        uint32_t posture;
        bool building;
        bool outside;  // CanExecuteCommands(false, ...)
        bool inside;   // CanExecuteCommands(true, ...)
    };
    const Case cases[] = {
        {"standing", 100, false, 0, 1, false, true, true},    {"dead", 0, false, 0, 12, false, false, false},
        {"unconscious", 50, true, 0, 3, false, false, false}, {"under a net", 50, false, 1, 17, false, false, false},
        {"tied up", 50, false, 0, 18, false, false, false},   {"in a building", 50, false, 0, 1, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One character serves all the rows, so each row writes all five inputs again; otherwise
        // the dead row's life of 0 would spoil the rows after it.
        mpPC->mpPCStatus->mwLifePoints = c.life;
        mpPC->mbUnconscious = c.unconscious;
        mpPC->muwNetCount = c.nets;
        mpPC->mpSprite->mulPosture = VLposture(c.posture);
        mpPC->mpSprite->mpSector = c.building ? &mBuilding : nullptr;
        EXPECT_EQ(mpPC->CanExecuteCommands(false, false), c.outside);
        EXPECT_EQ(mpPC->CanExecuteCommands(true, true), c.inside);
    }
}

// With outline display on, the rendering description must ask for the outlined mask and the edge
// map, and take its colour from slot 0 of the outline colours. The returned change is the
// character's own mChange, filled with the sound of the current animation row and the sprite's
// material.
TEST_F(PCMapDisplayTest, ACharacterIsDrawnInItsLookWithTheMasksAndItsFramesSound) {
    mBus.mbOutlineDisplay = true;
    mpPC->mauwOutlineColors[0] = 0x1234;
    zrtest::ScriptedSprite::Animation row;
    row.muwSoundId = 77;
    Sprite().SetAnimation(VLanimation(0), row);
    // The row has to be registered first and then made current, since the sound is expected from
    // the frame being shown.
    Sprite().ForceAnimation(VLanimation(0), 0);
    mpPC->mpSprite->mulMaterial = VLmaterial(3);
    const VLChange* change = mpPC->Refresh(0, 1.0f, kView, 0);
    ASSERT_EQ(change, &mpPC->mChange);
    EXPECT_EQ(change->muwSoundId, 77u);
    EXPECT_EQ(change->mMaterial, VLmaterial(3));
    const VLspriteRenderingInfo& info = Sprite().mLastRendering;
    EXPECT_EQ(info.mulTargetSurface, mpPC->mulSpriteSurface);
    EXPECT_EQ(info.mulMaskMode, VLspriteRenderingInfo::MaskOutlined);
    EXPECT_EQ(info.mulFlags, VLspriteRenderingInfo::EdgeMap);
    EXPECT_EQ(info.mlMaskSource, VLspriteRenderingInfo::MasksOfCharacter);
    EXPECT_EQ(info.mulApplyMasks, 1u);
    EXPECT_EQ(info.muwOutlineColor, 0x1234u);
    EXPECT_TRUE(mpPC->mbOnScreen);

    mpPC->mpSprite->mulPosture = VLposture(9);
    mpPC->Refresh(0, 1.0f, kView, 0);
    EXPECT_EQ(Sprite().mLastRendering.mlMaskSource, VLspriteRenderingInfo::MasksOfProjectileUnder) << "in flight";

    // Moves the sprite past the view's right edge, 900 against 640, which must turn the on-screen
    // flag back off after the earlier refreshes set it.
    mpPC->mpSprite->mpointMap = KXGeoPoint2D(900.0f, 100.0f);
    mpPC->Refresh(0, 1.0f, kView, 0);
    EXPECT_FALSE(mpPC->mbOnScreen);
}

// The row carries the same sound 77 as in the outdoor test, so the null result shows that the
// building suppresses the sound, not that the frame has none.
TEST_F(PCMapDisplayTest, InABuildingNothingIsDrawnAndNoSoundComesOut) {
    zrtest::ScriptedSprite::Animation row;
    row.muwSoundId = 77;
    Sprite().SetAnimation(VLanimation(0), row);
    Sprite().ForceAnimation(VLanimation(0), 0);
    mpPC->mpSprite->mpSector = &mBuilding;
    Sprite().mCalls.clear();
    EXPECT_EQ(mpPC->Refresh(0, 1.0f, kView, 0), nullptr);
    EXPECT_EQ(std::count(Sprite().mCalls.begin(), Sprite().mCalls.end(), "CreateTargetSprite"), 0);
    EXPECT_FALSE(mpPC->mbOnScreen);
}

// An inactive character returns no change and loses both pending positions, so a stale move cannot
// take effect later. A running blink still makes the sprite decode its frame once, but without
// preparing a blit.
TEST_F(PCMapDisplayTest, AnOffMapCharacterDropsItsPendingMovesAndIsOnlyDecodedForItsBlink) {
    mpPC->mbActive = false;
    mpPC->mbPendingMapPosition = true;
    mpPC->mbPending3DPosition = true;
    Sprite().mCalls.clear();
    EXPECT_EQ(mpPC->Refresh(0, 1.0f, kView, 0), nullptr);
    EXPECT_FALSE(mpPC->mbPendingMapPosition);
    EXPECT_FALSE(mpPC->mbPending3DPosition);
    EXPECT_EQ(std::count(Sprite().mCalls.begin(), Sprite().mCalls.end(), "CreateTargetSprite"), 0);
    // The calls were not cleared after the first refresh, but that one created no target sprite,
    // so the count of 1 below belongs to the blink alone.
    mpPC->mulHulkDuration = 20;
    mpPC->mulHulkCountdown = 20;
    mpPC->Refresh(0, 1.0f, kView, 0);
    EXPECT_EQ(std::count(Sprite().mCalls.begin(), Sprite().mCalls.end(), "CreateTargetSprite"), 1);
    EXPECT_EQ(std::count(Sprite().mCalls.begin(), Sprite().mCalls.end(), "GenerateBlitBox"), 0) << "not blitted";
}

TEST_F(PCMapDisplayTest, TheOutlineBlinksOnceAndARequestedOneShowsInFull) {
    mpPC->mulHulkDuration = 4;
    mpPC->mulHulkCountdown = 4;
    mpPC->mbHulkFadeOut = true;
    std::vector<uint32_t> alphas, outlined;
    for (int frame = 0; frame < 6; ++frame) {
        // Each refresh computes the alpha from the countdown and then lowers it: 4, 3, 2, 1 give
        // 100, 85, 70, 55, the last being 40 + 60 x 1 / 4. At 0 the alpha keeps its old 55, so the
        // outline flag, not the alpha, tells that the blink is over.
        mpPC->Refresh(0, 1.0f, kView, 0);
        alphas.push_back(mpPC->muwHulkAlpha);
        outlined.push_back(Sprite().mLastRendering.mulReserved);
    }
    // 40 + 60 x countdown / duration, from the full duration down; off at 0.
    EXPECT_EQ(alphas, (std::vector<uint32_t>{100, 85, 70, 55, 55, 55}));
    EXPECT_EQ(outlined, (std::vector<uint32_t>{1, 1, 1, 1, 0, 0}));
    EXPECT_EQ(mpPC->mulHulkCountdown, 0u);
    EXPECT_FALSE(mpPC->mbHulkStarted) << "over once nothing asks for it";

    // The countdown is still 0 here, so the request alone brings the outline back, at 100 rather
    // than at the 55 left behind.
    mpPC->mbOutlineRequested = true;
    mpPC->Refresh(0, 1.0f, kView, 0);
    EXPECT_EQ(mpPC->muwHulkAlpha, 100u);
    EXPECT_EQ(Sprite().mLastRendering.mulReserved, 1u);
}

TEST_F(PCMapDisplayTest, ListeningAndWhistlingRingsGrowOverTheOrdersLastFourTicks) {
    KXDrawManager manager(false);
    ASSERT_TRUE(manager.OpenScreen(64, 48, 0));
    mpPC->mpDrawManager = &manager;
    VLDrawManagerDouble primitives;
    struct Case {
        uint32_t animation;
        int32_t countdown;
        int radius;  // 0: no ring
    };
    // The radius is a step times (5 - countdown), with a step of 150 for animation 252 and 80 for
    // 254. So 252 at 2 gives 150 x 3 = 450, and 254 at 1 gives 80 x 4 = 320. Countdowns of 5 and 0
    // fall outside the range, and animation 253 draws no ring at any point tried here.
    const Case cases[] = {{252, 5, 0}, {252, 4, 150}, {252, 3, 300}, {252, 2, 450}, {252, 1, 600},
                          {252, 0, 0}, {254, 4, 80},  {254, 1, 320}, {253, 2, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.animation << " at " << c.countdown);
        // Emptied for each row, so the size checked below counts this refresh alone.
        primitives.mvectorEllipses.clear();
        Playing(c.animation, c.countdown);
        mpPC->Refresh(0, 1.0f, kView, 0);
        // Stops the test on a mismatch, because the lines below read element 0.
        ASSERT_EQ(primitives.mvectorEllipses.size(), c.radius == 0 ? 0u : 1u);
        if (c.radius != 0) {
            EXPECT_EQ(primitives.mvectorEllipses[0].radius, c.radius);
            EXPECT_EQ(primitives.mvectorEllipses[0].colour, 0xFFFFu);
            EXPECT_EQ(primitives.mvectorEllipses[0].centre, mpPC->mpSprite->mpointMap);
        }
    }
    // The manager is local to the test, so the character must not keep its address once the test
    // returns. The borrowed order is taken back at the same time.
    mpPC->mpCurrentOrder = nullptr;
    mpPC->mpDrawManager = nullptr;
}

// While counter A is above 0 the character is drawn at the teleport's origin, and each refresh
// lowers the counter by one. Drawing there must only borrow the position: the sprite's own map
// point is unchanged afterwards.
TEST_F(PCMapDisplayTest, AfterATeleportTheOldPlaceFadesOutAndThePositionStays) {
    const KXGeoPoint2D here(900.0f, 100.0f), origin(100.0f, 100.0f);
    mpPC->mpSprite->mpointMap = here;
    mpPC->mTeleport.mpoint = origin;
    mpPC->mTeleport.muwCounterA = 2;
    mpPC->mTeleport.muwCounterB = 20;
    Sprite().mCalls.clear();
    mpPC->Refresh(0, 1.0f, kView, 0);
    EXPECT_EQ(std::count(Sprite().mCalls.begin(), Sprite().mCalls.end(), "CreateTargetSprite"), 1)
        << "drawn where it stood, not where it is (off the view)";
    EXPECT_EQ(Sprite().mLastRendering.mulFlags, VLspriteRenderingInfo::WipeShadow);
    EXPECT_EQ(mpPC->mpSprite->mpointMap, here);
    EXPECT_EQ(mpPC->mTeleport.muwCounterA, 1u);
    mpPC->Refresh(0, 1.0f, kView, 0);
    // Of the three refreshes, the first two find the counter at 2 and 1 and draw. The third finds
    // 0, goes back to the real position outside the view and draws nothing, so the total stays at
    // 2.
    mpPC->Refresh(0, 1.0f, kView, 0);
    EXPECT_EQ(mpPC->mTeleport.muwCounterA, 0u);
    EXPECT_EQ(std::count(Sprite().mCalls.begin(), Sprite().mCalls.end(), "CreateTargetSprite"), 2);
}

// Having an opponent is not enough: bars appear only once the character is in the engine's list of
// selected characters. The same refresh then asks the opponent for its double status bar, once for
// the one refresh made while selected.
TEST_F(PCMapDisplayTest, ASelectedFighterShowsItsBarsAndMarksItsOpponents) {
    KXDrawManager manager(false);
    ASSERT_TRUE(manager.OpenScreen(64, 48, 0));
    Engine().mpDrawManager = &manager;
    VLDrawManagerDouble primitives;
    zrtest::TestSoldier* soldier = MakeHuman<zrtest::TestSoldier>(KXGeoPoint2D(120.0f, 100.0f));
    mpPC->mlistOpponents.InsertLast(VLElementActorHuman::VLSwordfightOpponent{soldier, nullptr});
    mpPC->Refresh(0, 1.0f, kView, 0);
    EXPECT_TRUE(primitives.mvectorBoxes.empty()) << "not selected";
    EXPECT_EQ(soldier->mulDoubleStatusBarRequests, 0u);
    Engine().mlistSelectedPCs.InsertLast(mpPC);
    mpPC->Refresh(0, 1.0f, kView, 0);
    EXPECT_EQ(primitives.mvectorBoxes.size(), 6u) << "life and strength, three boxes each";
    EXPECT_EQ(soldier->mulDoubleStatusBarRequests, 1u);
    // Both lists hold plain pointers to characters, and the engine points to a manager local to
    // this test, so they are emptied and reset before the test returns.
    Engine().mlistSelectedPCs.Destroy();
    mpPC->mlistOpponents.Destroy();
    Engine().mpDrawManager = nullptr;
}

// The request and the three flags are used up by the call even when there is no decoded frame to
// outline, so they do not linger until a later call.
TEST_F(PCMapDisplayTest, ShowingTheSelectionClearsTheRequestAndTheSelectionFlags) {
    mpPC->mbOutlineRequested = true;
    mpPC->mbSelectionFlagA = mpPC->mbSelectionFlagB = mpPC->mbSelectionFlagC = true;
    mpPC->ShowSelection(kView, 1.0f);
    EXPECT_FALSE(mpPC->mbOutlineRequested);
    EXPECT_FALSE(mpPC->mbSelectionFlagA || mpPC->mbSelectionFlagB || mpPC->mbSelectionFlagC);
    EXPECT_EQ(std::count(Sprite().mCalls.begin(), Sprite().mCalls.end(), "ApplyEdgeMapToCreateOutline"), 0)
        << "never decoded: nothing to outline";
}

}  // namespace
