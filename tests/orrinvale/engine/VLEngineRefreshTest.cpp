// The world drawn over the view: the display order with the animated scenery, the change records,
// the refresh's calls in order, the selection rectangle, the tints of doors and jump zones, the
// storm flash, and the snapshots (a whole map without elements is its background).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orrinvale/engine/VLChange.h"
#include "orrinvale/levelmap/VLDoor.h"
#include "orrinvale/levelmap/VLSectorDoor.h"
#include "tests/orrinvale/engine/ViewFixture.h"
#include "tests/support/ElementDoubles.h"
#include "tests/support/VLDrawManagerDouble.h"
#include "zozorev/core/Toolbox.h"
#include "zozorev/render/KXPicture.h"

namespace {

// A scenery animation with a mask (it goes to the animated scenery), at a height.
class TestScenery : public zrtest::TestElement, public zrtest::SceneryQueries {
public:
    // The mask is a slanted line from maskTop + 10 down to maskTop in y. Animations with a smaller
    // maskTop are sorted earlier, which the ordering test relies on.
    explicit TestScenery(float maskTop) : TestElement(5) {
        mMask.AddLast(KXGeoPoint2D(0.0f, maskTop + 10.0f));
        mMask.AddLast(KXGeoPoint2D(50.0f, maskTop));
    }
};

// A ground animation: no mask, on the ground.
class TestGround : public zrtest::TestElement, public zrtest::SceneryQueries {
public:
    TestGround() : TestElement(1) {}
};

class RefreshTest : public viewtest::ViewTest {
protected:
    zrtest::TestElement* Element(float depth) {
        auto* element = Make<zrtest::TestElement>(3);
        Sprite(*element).mfDisplayDepth = depth;
        return element;
    }
    TestScenery* Scenery(float maskTop, std::vector<const VLElement*> behind) {
        auto* scenery = Make<TestScenery>(maskTop);
        // These are the elements the scenery will report as standing behind it.
        scenery->mvecBehind = std::move(behind);
        return scenery;
    }
    // Copies the engine's display array into a vector so that a whole order can be compared at
    // once, by pointer.
    std::vector<VLElement*> Displayed() {
        std::vector<VLElement*> order;
        for (int32_t i = 0; i < Engine().marrayDisplayedElements.GetSize(); ++i)
            order.push_back(Engine().marrayDisplayedElements[i]);
        return order;
    }

    // The double is declared before its installer, and the mark below likewise. Members are built
    // in this order and destroyed in reverse, so the double exists for as long as it is installed.
    zrtest::RecordingTitbits mTitbits;
    zrtest::Installed<VLTitbitsInterface> mInstalledTitbits{&mTitbits};
    zrtest::RecordingSelectionMark mMark;
    zrtest::Installed<VLSelectionMarkInterface> mInstalledMark{&mMark};
};

TEST_F(RefreshTest, WithoutAnimatedSceneryTheDisplayOrderIsTheElementOrder) {
    auto* deep = Element(5.0f);
    auto* shallow = Element(1.0f);
    auto* tieOld = Element(3.0f);
    auto* tieNew = Element(3.0f);
    // Depths 1, 3, 3, 5 come out ascending, and the two equal ones keep the order in which they
    // were made.
    Engine().SortForDisplay();
    EXPECT_EQ(Displayed(), (std::vector<VLElement*>{shallow, tieOld, tieNew, deep}));
}

TEST_F(RefreshTest, ElementsBehindAnAnimationAreDrawnBeforeItAndTheOthersAfterAllOfThem) {
    auto* a = Element(5.0f);
    auto* b = Element(1.0f);
    auto* c = Element(3.0f);
    auto* hidden = Element(4.0f);
    hidden->mbActive = false;
    auto* far = Scenery(100.0f, {a});
    // The element a is listed by both animations but must be drawn once. The nearer animation
    // comes first in the sorted array and claims c (depth 3) and a (depth 5), so nothing is left
    // for the farther one. The inactive element is listed here as well, and still ends up with the
    // rest.
    auto* near = Scenery(50.0f, {c, a, hidden});
    auto* gone = Scenery(10.0f, {b});
    gone->mbActive = false;
    ASSERT_EQ(Engine().marrayMaskedFX.GetSize(), 3);
    // Sorting by mask height comes before the display sort, which goes through the animations in
    // this order. The inactive one is sorted too and left out later.
    Engine().SortAnimations();
    EXPECT_EQ(Engine().marrayMaskedFX[0], gone);
    EXPECT_EQ(Engine().marrayMaskedFX[1], near);
    EXPECT_EQ(Engine().marrayMaskedFX[2], far);
    Engine().SortForDisplay();
    // c and a stand behind the nearer animation; b behind none (the one it stands behind is gone);
    // the inactive element is never moved.
    EXPECT_EQ(Displayed(), (std::vector<VLElement*>{c, a, near, far, b, hidden}));
}

TEST_F(RefreshTest, TheCreationOrderComesBackAfterAnotherSort) {
    auto* first = Element(9.0f);
    auto* second = Element(1.0f);
    // This sort rearranges marrayElements itself, by depth here, so the creation order has to be
    // restored explicitly afterwards.
    Engine().SortForMinimap([](VLElement* x, VLElement* y) { return *x < *y; });
    EXPECT_EQ(Engine().marrayElements[0], second);
    EXPECT_EQ(Engine().SortForEngine(), 1u);
    EXPECT_EQ(Engine().marrayElements[0], first);
}

TEST_F(RefreshTest, ChangeRecordsSetTheCursorAndStartAndStopSounds) {
    // There is no object at this address. The pointer may be passed along and noted, but not
    // followed.
    VLSoundSource* source = reinterpret_cast<VLSoundSource*>(0x10);
    VLChange stop, start, effect, rectangle, cursor;
    // The last argument of each setter is the next record, so the chain is built from its end and
    // runs cursor, rectangle, effect, start, stop.
    stop.SetAsSoundStop(source, nullptr);
    start.SetAsSound(source, &stop);
    effect.SetAsSound(470, KXGeoPoint2D(10.0f, 20.0f), 9, &start);
    rectangle.SetAsRectangle(KXGeoBoundingBox2D(0, 0, 1, 1), &effect);
    cursor.SetAsMouseChange(12, 0, &rectangle);
    mSound.mCalls.clear();
    // The result counts the records walked, including the cursor and the rectangle, which make no
    // sound. The start record accounts for two calls, creating the source and then activating it.
    EXPECT_EQ(Engine().PerformProcessChange(&cursor, KXGeoBoundingBox2D(), 1.0f), 5u);
    EXPECT_EQ(mSound.mCalls, (std::vector<std::string>{"PlayFx(470, (10, 20), 9)", "CreateSoundSource(ptr)",
                                                        "ActivateSoundSource(ptr)", "DeleteSoundSource(ptr)"}));
    mSound.mCalls.clear();
    VLChange unused;
    // A kind that has no action here is still counted as one record, whereas a null chain gives 0.
    unused.mulKind = 3;
    EXPECT_EQ(Engine().PerformProcessChange(&unused, KXGeoBoundingBox2D(), 1.0f), 1u);
    EXPECT_TRUE(mSound.mCalls.empty());
    EXPECT_EQ(Engine().PerformProcessChange(nullptr, KXGeoBoundingBox2D(), 1.0f), 0u);
}

TEST_F(RefreshTest, TheRefreshDrawsMarksElementsAndMarkersInOrder) {
    OpenView(16, 2400, 1600);
    VLDrawManagerDouble primitives;
    auto* ground = Make<TestGround>();
    auto* pc = Make<zrtest::TestPC>();
    Sprite(*pc).mfDisplayDepth = 7.0f;
    Sprite(*pc).mpointMap = KXGeoPoint2D(700.0f, 500.0f);
    Sprite(*pc).mulPosture = VLposture(16);
    Sprite(*pc).musLayer = 1;
    auto* other = Make<zrtest::TestPC>();
    auto* thing = Element(2.0f);
    Engine().mlistSelectedPCs.InsertLast(pc);
    Engine().SetPointView(KXGeoPoint2D(600.0f, 400.0f));
    // Cleared beforehand so that the last check can show the refresh setting it.
    Engine().mbMapHasFocus = false;
    Engine().PerformRefreshAllElements(0);

    EXPECT_EQ(ground->mulRefreshes, 1u);
    EXPECT_EQ(thing->mulRefreshes, 1u);
    EXPECT_EQ(pc->mulRefreshes, 1u);
    EXPECT_EQ(primitives.mulViews, 1u);
    // The view box includes its last pixel: 600 + 1023 = 1623 across and 400 + 689 = 1089 down.
    EXPECT_EQ(primitives.mboxView, KXGeoBoundingBox2D(600.0f, 400.0f, 1623.0f, 1089.0f));
    EXPECT_EQ(primitives.mulBackground, Engine().mulBackgroundPicture);
    ASSERT_GE(mTitbits.mCalls.size(), 4u);
    EXPECT_EQ(mTitbits.mCalls.front(), "PrepareRefresh()");
    EXPECT_EQ(mTitbits.mCalls[1], "RefreshTitbitChain(ptr)");
    EXPECT_EQ(mTitbits.Count("Refresh"), 3u) << "before each of the two characters, and the rest";
    std::string lastRefresh;
    // Searching backwards from position 0 matches at the very start only, and the bracket keeps
    // RefreshTitbitChain out. The last match is the final pass, whose depth limit of 1e+06 takes
    // in whatever the characters' passes left.
    for (const std::string& call : mTitbits.mCalls)
        if (call.rfind("Refresh(", 0) == 0) lastRefresh = call;
    EXPECT_EQ(lastRefresh, "Refresh(0, 1, 1e+06)");
    EXPECT_EQ(mTitbits.mCalls.back(), "ResetBlinking()") << "the focus comes last";
    // The selected character's mark, raised for its posture, on its layer.
    ASSERT_EQ(mMark.mCalls.size(), 1u);
    // The character stands at (700, 500) and posture 16 lifts the mark by 50, hence 450.
    EXPECT_EQ(mMark.mCalls[0], "DrawAt(0, 1, (700, 450), 1, false, false)");
    EXPECT_EQ(pc->mulSelectionsShown, 1u);
    // Both characters get the selection call, selected or not, although just one mark was drawn.
    EXPECT_EQ(other->mulSelectionsShown, 1u);
    EXPECT_TRUE(Engine().mbMapHasFocus) << "the refresh gives the map the focus";
}

TEST_F(RefreshTest, ASelectionDragShowsItsBoxOnceLongerThanFortyPixels) {
    OpenView(16, 2400, 1600);
    Engine().SetPointView(KXGeoPoint2D(600.0f, 400.0f));
    // The map is drawn once and its pixels kept, to show that a drag that is too short changes
    // none of them.
    Engine().Draw();
    const std::vector<uint16_t> before = MapPart(0);
    Engine().mbLeftDrag = true;
    Engine().mpointDragStart = KXGeoPoint2D(700.0f, 500.0f);
    // Exactly 40 pixels from the start, which is not yet longer than the limit.
    Engine().mpointDragEnd = KXGeoPoint2D(740.0f, 500.0f);
    Engine().DrawMultiSelectionBox();
    EXPECT_FALSE(Engine().mbDragBoxValid);
    EXPECT_EQ(MapPart(0), before);
    Engine().mpointDragEnd = KXGeoPoint2D(741.0f, 520.0f);
    Engine().DrawMultiSelectionBox();
    EXPECT_TRUE(Engine().mbDragBoxValid);
    // The view starts at (600, 400), so the box runs from (100, 100) to (141, 120) on the surface.
    // The two pixels lie on its top and bottom edges.
    EXPECT_EQ(Pixels(0, 120, 100, 1, 1)[0], 0x0737);
    EXPECT_EQ(Pixels(0, 130, 120, 1, 1)[0], 0x0737);
    // Back near the start, still shown.
    Engine().mpointDragEnd = KXGeoPoint2D(705.0f, 505.0f);
    // Once valid, the box is drawn even at 5 by 5 pixels. The right button's drag uses a different
    // colour from the left one's.
    Engine().mbRightDrag = true;
    Engine().mbLeftDrag = false;
    Engine().DrawMultiSelectionBox();
    EXPECT_TRUE(Engine().mbDragBoxValid);
    EXPECT_EQ(Pixels(0, 102, 100, 1, 1)[0], 0x0373);
}

TEST_F(RefreshTest, TheDoorAndJumpZoneDisplayTintsDoorsButLiftsAndMarksEveryPatch) {
    VLDrawManagerDouble primitives;
    // The grid's list holds bare pointers; the two vectors below own the doors and their sectors.
    KXArray<VLGate*>& gates = Engine().mFastFindGrid.GetGates();
    std::vector<std::unique_ptr<VLDoor>> doors;
    std::vector<std::unique_ptr<VLSectorDoor>> sectors;
    const VLdoorKind kinds[] = {VLdoorKindPlain, VLdoorKindLift, VLdoorKindBuilding, VLdoorKindLiftDown};
    for (VLdoorKind kind : kinds) {
        doors.push_back(std::make_unique<VLDoor>());
        sectors.push_back(std::make_unique<VLSectorDoor>(doors.back().get()));
        for (KXGeoPoint2D p : {KXGeoPoint2D(0, 0), KXGeoPoint2D(10, 0), KXGeoPoint2D(10, 10)})
            sectors.back()->AddLast(p);
        doors.back()->mulDoorKind = kind;
        doors.back()->mpDoorSector = sectors.back().get();
        gates.InsertLast(doors.back().get());
    }
    Engine().DisplayAllDoorsAndJumpZones(0, KXGeoBoundingBox2D(0, 0, 100, 100), 1.0f);
    // Of the four doors the two lift kinds are skipped, which leaves the plain one and the
    // building's.
    ASSERT_EQ(primitives.mvectorAlphaPolygons.size(), 2u);
    EXPECT_EQ(primitives.mvectorAlphaPolygons[0].colour, 0x0060D0u);
    EXPECT_EQ(primitives.mvectorAlphaPolygons[0].alpha, 96u);
    // Empties the engine's list before the vectors destroy the doors it points to.
    gates.Destroy();
}

TEST_F(RefreshTest, AStormFrameLightsACheckerboardOrDoublesTheChannels) {
    for (uint16_t mode : {uint16_t{16}, uint16_t{15}}) {
        SCOPED_TRACE(mode);
        // Each mode needs a new engine and surface manager. OpenView has to follow the engine's
        // creation and comes before mpManager is used again.
        mpEngine.reset();
        mpManager.reset();
        mpEngine = std::make_unique<VLEngine>(nullptr, &mSound);
        OpenView(mode, 1200, 800);
        // In mode 15 this pixel has the value 1 in each of its three five-bit channels. The flash
        // turns it into 0x0C63, which is 3 in each. In mode 16 the pixels whose x + y is even
        // become white and the others keep their value.
        mpManager->Fill(0, nullptr, 0x0421, 0);
        Engine().DisplayStormFrame();
        const std::vector<uint16_t> corner = Pixels(0, 0, 0, 2, 2);
        if (mode == 16) {
            EXPECT_EQ(corner, (std::vector<uint16_t>{0xFFFF, 0x0421, 0x0421, 0xFFFF}));
        } else {
            EXPECT_EQ(corner, std::vector<uint16_t>(4, 0x0C63));
        }
    }
}

TEST_F(RefreshTest, APictureOfTheWholeMapWithoutElementsIsItsBackground) {
    for (uint16_t mode : {uint16_t{15}, uint16_t{16}}) {
        SCOPED_TRACE(mode);
        mpEngine.reset();
        mpManager.reset();
        mpEngine = std::make_unique<VLEngine>(nullptr, &mSound);
        // Not a multiple of the view: the last row and column are clamped onto the previous ones.
        OpenView(mode, 2100, 1500);
        // The position and zoom differ from a fresh view's, so the checks after the snapshot can
        // tell that they were put back.
        Engine().SetPointView(KXGeoPoint2D(300.0f, 200.0f));
        Engine().mfZoom = 2.0f;
        Engine().muwZoomLevel = 2;
        KXPicture picture;
        EXPECT_EQ(Engine().PerformWideSnapshot(picture), 1u);
        EXPECT_EQ(picture.GetWidth(), 2100);
        EXPECT_EQ(picture.GetHeight(), 1500);
        // The picture is copied to a surface of the map's full size so that it can be compared
        // with the background pixel by pixel.
        const uint32_t copy = mpManager->CreateSurface(2100, 1500, 0, false);
        ASSERT_TRUE(picture.SaveToSurface(mpManager.get(), copy));
        EXPECT_EQ(Pixels(copy, 0, 0, 2100, 1500), Pixels(Engine().mulBackgroundPicture, 0, 0, 2100, 1500));
        EXPECT_EQ(Engine().mpointViewOrigin, KXGeoPoint2D(300.0f, 200.0f));
        EXPECT_EQ(Engine().mfZoom, 2.0f);
        // The snapshot leaves the cached view marked invalid, so the next drawing can't reuse it.
        EXPECT_FALSE(Engine().mbCachedViewValid);

        EXPECT_EQ(Engine().PerformSnapshot(), 1u);
        EXPECT_EQ(Engine().mSnapshot.GetWidth(), 160);
        EXPECT_EQ(Engine().mSnapshot.GetHeight(), 120);
    }
}

}  // namespace

namespace {

TEST(MenuNumberTest, TheTextIsDataWithOneIntegerFilledIn) {
    struct Case {
        const wchar_t* text;
        int32_t value;
        const wchar_t* shown;
    };
    // The first usable integer conversion takes the value and later ones stay as text. Conversions
    // of other types are copied and don't use the value up, so "%s %n %x %d" still gets its 5.
    // Flags and widths work, %5d turning 7 into four spaces and a digit, but an oversized width
    // leaves the text unchanged.
    const Case cases[] = {
        {L"Money: %d", 120, L"Money: 120"},
        {L"%ld amulets", -4, L"-4 amulets"},
        {L"100%% %5d!", 7, L"100%     7!"},
        {L"%d and %d", 3, L"3 and %d"},
        {L"%s %n %x %d", 5, L"%s %n %x 5"},
        {L"%99999999d", 1, L"%99999999d"},
        {L"%03d", 9, L"009"},
        {L"ends with %", 1, L"ends with %"},
        {L"no conversion", 1, L"no conversion"},
    };
    for (const Case& c : cases) EXPECT_EQ(VLEngine::FormatMenuNumber(c.text, c.value), c.shown) << c.text;
    // The text is cut at 511 characters, so the conversion after the 600 letters is never reached.
    EXPECT_EQ(VLEngine::FormatMenuNumber(std::wstring(600, L'x') + L"%d", 1).size(), 511u);
}

TEST_F(RefreshTest, TheMoneyAndAmuletLinesAreDrawnEveryTime) {
    mCampaign.malValues[1] = 250;
    mCampaign.malValues[0] = 3;
    // No refresh comes first: DrawOver by itself writes both lines, the second 15 pixels below the
    // first.
    Engine().DrawOver();
    ASSERT_EQ(mTitbits.mvecTexts.size(), 2u);
    EXPECT_EQ(mTitbits.mvecTexts[0].second, KXGeoPoint2D(0.0f, 0.0f));
    EXPECT_EQ(mTitbits.mvecTexts[1].second, KXGeoPoint2D(0.0f, 15.0f));
    EXPECT_EQ(mTitbits.mvecTexts[0].first, Toolbox::GetMenuText(244));
}

}  // namespace
