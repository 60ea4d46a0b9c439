// Scenery animations drawn on real surfaces in both pixel modes: the ground option, the
// background restoration, the restore boxes at half zoom, the off-map report, the patch's
// backward animation, and which elements stand behind a mask polyline.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "orrinvale/elements/VLElementFX.h"
#include "orrinvale/elements/VLElementFXMasked.h"
#include "orrinvale/levelmap/VLPatch.h"
#include "tests/orrinvale/engine/WorldFixture.h"
#include "tests/support/ElementDoubles.h"
#include "tests/support/ReportLog.h"
#include "tests/zozorev/render/DrawManagerFixture.h"
#include "tools/DataWriter.h"
#include "tools/levelmap/SceneryAnimationWriter.h"
#include "zozorev/core/KXFile.h"

namespace {

constexpr uint16_t kFramePixel = 0x1111;

// The writer's record read by the element, whose frames cover 16 x 12; whether the whole record
// was read.
bool ReadInto(VLElementFX& fx, const levelrecords::SceneryAnimation& record) {
    {
        KXFile file("flim.bin", KXFile::ModeWrite);
        DataWriter out(file);
        EXPECT_TRUE(levelrecords::PutSceneryAnimation(out, record));
        EXPECT_TRUE(out.Finish()) << out.GetError();
    }
    zrtest::ScriptedSprite::Of(fx).mbReadsSceneryRecord = true;
    zrtest::ScriptedSprite::Of(fx).mboxBounding = KXGeoBoundingBox2D(0.0f, 0.0f, 16.0f, 12.0f);
    KXFile file("flim.bin", KXFile::ModeRead);
    fx.InitializeFromProtoStream(file);
    return file.Tell() == file.GetSize();
}

class FXTest : public worldtest::WorldTest, public testing::WithParamInterface<uint16_t> {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        mDraw.Open(GetParam(), 64, 48);
        VLElementLinks::mCurrent.mpDrawManager = mDraw.Manager();
        Engine().mFastFindGrid.SizeMap(2, 2);  // the map is 0..127 on both axes
        Engine().mulBackgroundPicture = mDraw.Numbered(128, 128);
        mulOriginal = Background();
        mulScreen = mDraw.Surface(128, 128, std::vector<uint16_t>(128 * 128, 0));
    }
    void TearDown() override {
        mElements.clear();
        mDraw.Close();
        WorldTest::TearDown();
    }

    // A ground animation at (10, 10) whose frames cover 32 x 32 from there, its frame surface
    // filled with kFramePixel.
    VLElementFX& Make(uint32_t code = 1) {
        mElements.push_back(std::make_unique<VLElementFX>(code));
        VLElementFX& fx = *mElements.back();
        zrtest::ScriptedSprite& sprite = Sprite(fx);
        sprite.mpointMap = sprite.mpointSprite = KXGeoPoint2D(10.0f, 10.0f);
        sprite.mpointCurrentFrame = sprite.mpointMap;
        sprite.mboxBounding = KXGeoBoundingBox2D(0.0f, 0.0f, 32.0f, 32.0f);
        zrtest::ScriptedSprite::Animation row;
        row.muwFrames = 3;
        sprite.SetAnimation(VLanimation(283), row);
        fx.mbShadowTint = false;
        fx.mulSpriteSurface = mDraw.Surface(32, 32, std::vector<uint16_t>(32 * 32, kFramePixel));
        return fx;
    }

    std::vector<uint16_t> Background() { return mDraw.Pixels(Engine().mulBackgroundPicture); }
    bool ScreenDrawn() {
        const std::vector<uint16_t> pixels = mDraw.Pixels(mulScreen);
        return std::find(pixels.begin(), pixels.end(), kFramePixel) != pixels.end();
    }
    void GroundOption(bool on) { mProfile.mGraphicConfig.mbGroundAnimations = on; }

    struct Draw : DrawManagerFixture {
        void TestBody() override {}
        void Open(uint16_t mode, uint16_t w, uint16_t h) { DrawManagerFixture::Open(mode, w, h); }
        void Close() { DrawManagerFixture::TearDown(); }
        KXDrawManager* Manager() { return mpManager.get(); }
        uint32_t Numbered(uint16_t w, uint16_t h) { return DrawManagerFixture::Numbered(w, h, 0x100); }
        uint32_t Surface(uint16_t w, uint16_t h, const std::vector<uint16_t>& p) {
            return DrawManagerFixture::Surface(w, h, p);
        }
        std::vector<uint16_t> Pixels(uint32_t handle) { return Read(handle); }
    } mDraw;
    std::vector<std::unique_ptr<VLElementFX>> mElements;
    std::vector<uint16_t> mulOriginal;
    uint32_t mulScreen = 0;
    const KXGeoBoundingBox2D mView{0.0f, 0.0f, 127.0f, 127.0f};
};

TEST_P(FXTest, GroundOptionOffHidesGroundAnimationsAndKeepsAlwaysShownOutOfTheBackground) {
    GroundOption(false);
    VLElementFX& ground = Make();
    ground.Refresh(mulScreen, 1.0f, mView, 0);
    ground.BlitToBackground(Engine().mulBackgroundPicture, 1.0f, mView, 0);
    EXPECT_FALSE(ScreenDrawn());
    EXPECT_EQ(Background(), mulOriginal);
    EXPECT_FALSE(ground.mbRestorePending);

    VLElementFX& shown = Make();
    shown.mbAlwaysShown = true;
    shown.Refresh(mulScreen, 1.0f, mView, 0);
    shown.BlitToBackground(Engine().mulBackgroundPicture, 1.0f, mView, 0);
    EXPECT_TRUE(ScreenDrawn());
    EXPECT_EQ(Background(), mulOriginal);

    // With the option on, the ground animation goes into the background and asks for restoration.
    GroundOption(true);
    ground.BlitToBackground(Engine().mulBackgroundPicture, 1.0f, mView, 0);
    EXPECT_NE(Background(), mulOriginal);
    EXPECT_TRUE(ground.mbRestorePending);
}

// 0: Refresh, 1: BlitToBackground, 2: BlitToMap puts the background back.
TEST_P(FXTest, EmptiedFrameIsRestoredOnceByWhicheverDrawerComesNext) {
    for (int drawer = 0; drawer < 3; ++drawer) {
        SCOPED_TRACE(drawer);
        VLElementFX& fx = Make();
        // At the map's corner, where the double's frame box lies.
        Sprite(fx).mpointSprite = Sprite(fx).mpointMap = KXGeoPoint2D(0.0f, 0.0f);
        fx.InitializeBackgroundRestoration();
        ASSERT_NE(fx.mulRestoreSurface, VLElement::NoSurface);
        EXPECT_EQ(fx.mboxRestore, KXGeoBoundingBox2D(0.0f, 0.0f, 32.0f, 32.0f));
        fx.BlitToBackground(Engine().mulBackgroundPicture, 1.0f, mView, 0);
        ASSERT_TRUE(fx.mbRestorePending);
        ASSERT_NE(Background(), mulOriginal);

        Sprite(fx).mbEmptyFrame = true;
        if (drawer == 0) {
            fx.Refresh(mulScreen, 1.0f, mView, 0);
        } else if (drawer == 1) {
            fx.BlitToBackground(Engine().mulBackgroundPicture, 1.0f, mView, 0);
        } else {
            fx.BlitToMap();
        }
        EXPECT_EQ(Background(), mulOriginal);
        EXPECT_FALSE(fx.mbRestorePending);

        // Once: a later change of the background under the element stays (the element is off
        // screen for the next frame, so nothing is drawn either).
        const KXGeoBoundingBox2D away(200.0f, 200.0f, 300.0f, 300.0f);
        KXDrawViewport port;
        ASSERT_TRUE(mDraw.Manager()->GetSurfaceViewport(Engine().mulBackgroundPicture, port, 0));
        port.mpPixels[12 + 12 * (port.mulPitch / 2)] = 0x0F0F;
        mDraw.Manager()->ReleaseSurfaceViewport(port);
        const std::vector<uint16_t> before = Background();
        fx.Refresh(mulScreen, 1.0f, away, 0);
        fx.BlitToBackground(Engine().mulBackgroundPicture, 1.0f, away, 0);
        EXPECT_EQ(Background(), before);
        // Back to the original picture for the next drawer.
        fx.mbRestorePending = true;
        fx.RestoreBackground();
        mElements.clear();
    }
}

TEST_P(FXTest, HalfZoomMovesAnOddRestoreOffsetToTheNextEvenOne) {
    VLElementFX& fx = Make();
    fx.mboxRestore = KXGeoBoundingBox2D(0.0f, 0.0f, 40.0f, 40.0f);
    KXGeoBoundingBox2D source, destination;
    ASSERT_TRUE(fx.GenerateRestoreBlitBox(KXGeoBoundingBox2D(3.0f, 3.0f, 200.0f, 200.0f), 0.5f, source, destination));
    EXPECT_EQ(destination, KXGeoBoundingBox2D(4.0f, 4.0f, 23.0f, 23.0f));
    EXPECT_EQ(source, KXGeoBoundingBox2D(1.0f, 1.0f, 39.0f, 39.0f));
    // An even offset stays; the source still spans twice the destination.
    ASSERT_TRUE(fx.GenerateRestoreBlitBox(KXGeoBoundingBox2D(2.0f, 2.0f, 200.0f, 200.0f), 0.5f, source, destination));
    EXPECT_EQ(destination, KXGeoBoundingBox2D(4.0f, 4.0f, 23.0f, 23.0f));
    EXPECT_EQ(source, KXGeoBoundingBox2D(0.0f, 0.0f, 38.0f, 38.0f));
    // At zoom 2 the destination doubles; a view that misses the box gives none.
    ASSERT_TRUE(fx.GenerateRestoreBlitBox(KXGeoBoundingBox2D(20.0f, 20.0f, 200.0f, 200.0f), 2.0f, source, destination));
    EXPECT_EQ(source, KXGeoBoundingBox2D(10.0f, 10.0f, 40.0f, 40.0f));
    EXPECT_EQ(destination, KXGeoBoundingBox2D(0.0f, 0.0f, 60.0f, 60.0f));
    EXPECT_FALSE(fx.GenerateRestoreBlitBox(KXGeoBoundingBox2D(60.0f, 60.0f, 90.0f, 90.0f), 1.0f, source, destination));
}

TEST_P(FXTest, OffMapRestoreBoxIsReportedAndLeavesNoRestoreSurface) {
    VLElementFX& fx = Make();
    Sprite(fx).mpointSprite = Sprite(fx).mpointMap = Sprite(fx).mpointCurrentFrame = KXGeoPoint2D(500.0f, 20.0f);
    zrtest::ReportLog reports;
    fx.InitializeBackgroundRestoration();
    EXPECT_EQ(fx.mulRestoreSurface, VLElement::NoSurface);
    ASSERT_EQ(reports.Messages().size(), 1u);
    EXPECT_EQ(reports.Messages()[0],
              "DAS GEHT NICHT ! VLElementFX has left time-space continuum (500.000000,20.000000) !");
    // It works on without restoration.
    fx.RestoreBackground();
    EXPECT_EQ(Background(), mulOriginal);
}

// The writer's record read back by the element: its fields, its frame surface, and the background
// saved for a ground animation but not for a raised one.
TEST_P(FXTest, RecordFromTheWriterReadsBack) {
    for (const uint16_t height : {uint16_t{0}, uint16_t{7}}) {
        SCOPED_TRACE(height);
        levelrecords::SceneryAnimation record;
        record.sprite = levelrecords::ScenerySprite{"mill", "day", 40, 30, height};
        record.shadowTint = false;
        record.active = false;
        record.alwaysShown = true;
        record.mask = {{30, 44}, {50, 41}, {70, 46}};
        VLElementFX fx;
        EXPECT_TRUE(ReadInto(fx, record));  // the whole record
        EXPECT_EQ(Sprite(fx).mstrName, "mill");
        EXPECT_EQ(Sprite(fx).mstrProfile, "day");
        EXPECT_FALSE(fx.mbShadowTint);
        EXPECT_FALSE(fx.mbActive);
        EXPECT_TRUE(fx.mbAlwaysShown);
        ASSERT_EQ(fx.mpolyMask.Size(), 3u);
        EXPECT_EQ(fx.mpolyMask.Get(1), KXGeoPoint2D(50.0f, 41.0f));
        EXPECT_EQ(fx.mfMaskTop, 41.0f);
        EXPECT_NE(fx.mulSpriteSurface, VLElement::NoSurface);
        if (height == 0) {
            EXPECT_NE(fx.mulRestoreSurface, VLElement::NoSurface);
            EXPECT_EQ(fx.mboxRestore, KXGeoBoundingBox2D(0.0f, 0.0f, 16.0f, 12.0f));
        } else {
            EXPECT_EQ(fx.mulRestoreSurface, VLElement::NoSurface);
        }
    }
    // A mask whose x goes back is refused.
    levelrecords::SceneryAnimation bad;
    bad.mask = {{10, 0}, {5, 0}};
    KXFile file("bad.bin", KXFile::ModeWrite);
    DataWriter out(file);
    EXPECT_FALSE(levelrecords::PutSceneryAnimation(out, bad));
}

// A moving scenery element as its parts see it.
struct Owner : zrtest::TestElement, zrtest::MobileQueries {
    Owner() : TestElement(2) {}
};

// A masked part draws with the character masks of the foreground (outlined when the bus says so),
// and not at all while the railroad display is on or while it or its owner is inactive.
TEST_P(FXTest, MaskedPartDrawsWithCharacterMasksOnlyWhileItAndItsOwnerAreActive) {
    Owner owner;
    VLElementFXMasked part;
    part.mpOwner = &owner;
    zrtest::ScriptedSprite& sprite = Sprite(part);
    sprite.mpointMap = sprite.mpointSprite = KXGeoPoint2D(10.0f, 10.0f);
    part.mbShadowTint = false;
    part.mulSpriteSurface = mDraw.Surface(32, 32, std::vector<uint16_t>(32 * 32, kFramePixel));
    struct Case {
        bool railroad, active, ownerActive, outlined, drawn;
    };
    for (const Case& c : {Case{true, true, true, false, false}, Case{false, false, true, false, false},
                          Case{false, true, false, false, false}, Case{false, true, true, false, true},
                          Case{false, true, true, true, true}}) {
        SCOPED_TRACE(testing::Message() << c.railroad << c.active << c.ownerActive << c.outlined);
        mDraw.Manager()->Fill(mulScreen, nullptr, 0, 0);
        sprite.mCalls.clear();
        Engine().mbDisplayRailroad = c.railroad;
        part.mbActive = c.active;
        owner.mbActive = c.ownerActive;
        mBus.mbOutlineDisplay = c.outlined;
        EXPECT_EQ(part.Refresh(mulScreen, 1.0f, mView, 0), nullptr);
        EXPECT_EQ(ScreenDrawn(), c.drawn);
        if (c.drawn) {
            EXPECT_EQ(sprite.mLastRendering.mlMaskSource, VLspriteRenderingInfo::MasksOfCharacter);
            EXPECT_EQ(sprite.mLastRendering.mulApplyMasks, 1u);
            EXPECT_EQ(sprite.mLastRendering.mulMaskMode, c.outlined ? VLspriteRenderingInfo::MaskOutlined : 0u);
        }
    }
    // Off screen nothing is decoded and the row's frames stay.
    sprite.mCalls.clear();
    part.Refresh(mulScreen, 1.0f, KXGeoBoundingBox2D(200.0f, 200.0f, 300.0f, 300.0f), 0);
    EXPECT_TRUE(sprite.mCalls.empty());
}

INSTANTIATE_TEST_SUITE_P(PixelModes, FXTest, testing::Values(uint16_t{15}, uint16_t{16}));

class FXLogicTest : public worldtest::WorldTest {};

TEST_F(FXLogicTest, PatchAnimationRunsBackwardsWhileSwitchingOnAndEndsTheSwitch) {
    VLPatch patch;
    VLElementFX fx;
    fx.SetPatch(&patch);
    zrtest::ScriptedSprite::Animation row;
    row.muwFrames = 2;
    Sprite(fx).SetAnimation(VLanimation(283), row);
    patch.mbOn = true;
    patch.mbSwitching = true;
    EXPECT_TRUE(fx.Hourglass());
    EXPECT_EQ(Sprite(fx).meLastProgression, VLframeProgression(13));
    EXPECT_TRUE(patch.mbSwitching);
    EXPECT_TRUE(fx.Hourglass());  // the end of the animation
    EXPECT_FALSE(patch.mbSwitching);
    EXPECT_FALSE(patch.mbOn);  // ApplyFinal switched it off
    EXPECT_TRUE(fx.Hourglass());
    EXPECT_EQ(Sprite(fx).meLastProgression, VLframeProgression(0));
}

TEST_F(FXLogicTest, ElementsBehindTheMaskPolyline) {
    VLElementFX fx;
    Sprite(fx).mpointCurrentFrame = KXGeoPoint2D(50.0f, 50.0f);
    VLElementFX other;
    auto behind = [&](float x, float y) {
        Sprite(other).mpointCurrentFrame = KXGeoPoint2D(x, y);
        return fx.IsElementBehind(&other);
    };
    // No polyline: the element's own y.
    EXPECT_TRUE(behind(0.0f, 49.0f));
    EXPECT_FALSE(behind(0.0f, 51.0f));
    // One point: left, right and exactly at its x compare with its y.
    fx.mpolyMask.AddLast(KXGeoPoint2D(20.0f, 30.0f));
    for (const float x : {10.0f, 20.0f, 30.0f}) {
        EXPECT_TRUE(behind(x, 29.0f)) << x;
        EXPECT_FALSE(behind(x, 31.0f)) << x;
    }
    // A slope from (20, 30) down to (40, 50) then flat to (60, 50).
    fx.mpolyMask.AddLast(KXGeoPoint2D(40.0f, 50.0f));
    fx.mpolyMask.AddLast(KXGeoPoint2D(60.0f, 50.0f));
    EXPECT_TRUE(behind(20.0f, 29.0f));   // exactly at the first x: the first segment
    EXPECT_TRUE(behind(30.0f, 39.0f));   // above the slope
    EXPECT_FALSE(behind(30.0f, 41.0f));  // below it
    EXPECT_TRUE(behind(50.0f, 49.0f));
    EXPECT_FALSE(behind(50.0f, 51.0f));
    EXPECT_TRUE(behind(70.0f, 49.0f));  // right of the last point: its y
    EXPECT_FALSE(behind(10.0f, 31.0f));
}

TEST_F(FXLogicTest, CodesVisibilityAndFocus) {
    VLElementFX fx;
    EXPECT_EQ(fx.mulCode, 1u);
    EXPECT_EQ(fx.muwMasterCode, 0x1001);
    EXPECT_TRUE(fx.mbActive);
    EXPECT_FALSE(fx.IsFocusable(KXGeoPoint2D(), nullptr, VLfocus(0)));
    mProfile.mGraphicConfig.mbGroundAnimations = false;
    EXPECT_FALSE(fx.IsToBeDisplayed());
    Sprite(fx).mvPosition3D.z = 5.0f;  // a raised animation is always shown
    EXPECT_TRUE(fx.IsToBeDisplayed());
    // The engine installs the scenery animations as the patches' elements.
    ASSERT_NE(VLPatchElementInterface::mpFactory, nullptr);
    std::unique_ptr<VLPatchElementInterface> made(VLPatchElementInterface::mpFactory());
    EXPECT_NE(dynamic_cast<VLElementFX*>(made->GetElement()), nullptr);
}

TEST_F(FXLogicTest, MaskedPartHoldsWhileItsOwnerIsStoppedAndFollowsItsSpeed) {
    Owner owner;
    VLElementFXMasked part;
    EXPECT_EQ(part.mulCode, 5u);
    EXPECT_EQ(part.muwMasterCode, 0x1002);
    EXPECT_TRUE(part.mbActive);
    EXPECT_TRUE(part.mbShadowTint);
    part.mpOwner = &owner;
    zrtest::ScriptedSprite::Animation row;
    row.muwFrames = 4;
    Sprite(part).SetAnimation(VLanimation(283), row);
    owner.mbStopped = true;
    EXPECT_TRUE(part.Hourglass());
    EXPECT_EQ(Sprite(part).GetCurrentFrame(), 0);
    owner.mbStopped = false;
    part.Hourglass();
    EXPECT_EQ(Sprite(part).GetCurrentFrame(), 1);
    EXPECT_EQ(Sprite(part).mfLastModulation, 0.0f);  // plain advance at speed 1
    part.mfAnimationSpeed = VLElementFXMasked::kHeld;
    part.Hourglass();
    EXPECT_EQ(Sprite(part).mfLastModulation, VLElementFXMasked::kHeld);
    part.mbActive = false;
    part.Hourglass();
    EXPECT_EQ(Sprite(part).GetCurrentFrame(), 2);
}

// A masked part read from its record never saves the background, even on the ground; its save
// part is its speed factor before the element's.
TEST_F(FXLogicTest, MaskedPartReadsWithoutBackgroundAndSavesItsSpeed) {
    levelrecords::SceneryAnimation record;
    record.sprite = levelrecords::ScenerySprite{"wheel", "day", 4, 6, 0};
    VLElementFXMasked part;
    EXPECT_TRUE(ReadInto(part, record));
    EXPECT_EQ(Sprite(part).mstrName, "wheel");
    EXPECT_EQ(part.mulRestoreSurface, VLElement::NoSurface);
    EXPECT_TRUE(part.IsPixelOfSprite(KXGeoPoint2D(3.0f, 3.0f)));
    EXPECT_FALSE(part.IsPixelOfSprite(KXGeoPoint2D(30.0f, 3.0f)));

    part.mfAnimationSpeed = 0.25f;
    const std::vector<uint8_t> bytes = Save(part, 48);
    VLElementFXMasked loaded;
    loaded.mulCreationId = part.mulCreationId;
    ASSERT_TRUE(Load(loaded, bytes, 48));
    EXPECT_EQ(loaded.mfAnimationSpeed, 0.25f);
    EXPECT_EQ(Save(loaded, 48), bytes);
}

}  // namespace
