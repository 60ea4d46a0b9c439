// The minimap: its placement, the level-to-map mapping, the unfolding and folding, the clicks and
// drags, the reveal sequence, the dots and their order, and its part of a save game.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "tests/orrinvale/menus/MinimapFixture.h"
#include "tests/support/FatalReport.h"
#include "tests/support/RecordingMessenger.h"
#include "tests/support/ReportLog.h"
#include "tests/support/SeedCorpus.h"
#include "zozorev/core/Toolbox.h"
#include "zozorev/core/KXFile.h"
#include "zozorev/ui/KXUI.h"
#include "zozorev/ui/KXUIRendererText.h"
#include "zozorev/ui/KXWidgetLabel.h"

namespace minimaptest {
namespace {

using zrtest::TestCivilian;
using zrtest::TestElement;
using zrtest::TestPC;
using zrtest::TestSoldier;

// A map the player never placed stands at the top right of the map view, under the small
// window, its right edge at the small window's (which leaves the controls beside the small window
// uncovered); at a new resolution it takes that place on the new screen.
TEST_F(MinimapFixture, NeverPlacedMapStandsAtTheTopRightUnderTheSmallWindow) {
    EXPECT_EQ(mpMinimap->GetSmallBox(), KXGeoBoundingBox2D(237, 38, 277, 68));
    EXPECT_EQ(mpMinimap->GetMapBox(), KXGeoBoundingBox2D(189, 68, 277, 156));
    VLPlayerProfileManager::mInstance.GetActiveProfile()->mGraphicConfig.mpointResolution = KXGeoPoint2D(640, 480);
    mpMinimap->SetPosition(KXGeoBoundingBox2D(557, 38, 557, 38));
    EXPECT_EQ(mpMinimap->GetMapBox(), KXGeoBoundingBox2D(509, 68, 597, 156));
    EXPECT_EQ(VLPlayerProfileManager::mInstance.GetActiveProfile()->mpointMinimap, KXGeoPoint2D(65536, 65536))
        << "still never placed";
    VLPlayerProfileManager::mInstance.GetActiveProfile()->mGraphicConfig.mpointResolution = KXGeoPoint2D(320, 240);
    mpMinimap->SetPosition(KXGeoBoundingBox2D(237, 38, 237, 38));
    EXPECT_EQ(VLMinimapInterface::mpInstance, mpMinimap.get());
    // The tooltip is the frame's while folded only.
    mpMinimap->SetTooltip(L"Map");
    EXPECT_TRUE(mpMinimap->HasTooltip());
    mpMinimap->DisplayMap(true, true);
    EXPECT_FALSE(mpMinimap->HasTooltip());
}

// A place asked for the map is taken as it is while the whole map lies on the screen clear of the
// small window; otherwise the nearest place where it does is taken instead, and the profile keeps
// the place taken. A place that leaves the whole map off the screen, or the never-placed value,
// hangs it under the small window and leaves the profile alone.
TEST_F(MinimapFixture, PlacingTheMapHoldsItWhollyOnTheScreenAndOffTheSmallWindow) {
    struct Row {
        KXGeoPoint2D mpointAsked;
        bool mbTaken;
        KXGeoPoint2D mpointCorner;
    };
    // The screen is 320 x 240, the map 88 x 88 (its last corner on the screen (232, 152)), the
    // small window (237, 38)-(277, 68).
    const Row rows[] = {
        {{10, 20}, true, {10, 20}},
        // Partly off the screen: moved onto it, the least way.
        {{-80, 20}, true, {0, 20}},
        {{100, 200}, true, {100, 152}},
        // Off the right edge, where the small window stands: under the small window rather than
        // left of it, which lies further away.
        {{310, 20}, true, {232, 68}},
        // Over the small window: below it, nearer than left of it.
        {{200, 30}, true, {200, 68}},
        // Off the screen altogether, or the never-placed value: the default place, under the small
        // window, its right edge at the small window's.
        {{500, 500}, false, {189, 68}},
        {{65536, 65536}, false, {189, 68}},
        {{30, 40}, true, {30, 40}},
    };
    const VLPlayerProfile* profile = VLPlayerProfileManager::mInstance.GetActiveProfile();
    KXGeoPoint2D kept = profile->mpointMinimap;
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << "asked " << row.mpointAsked.x << "," << row.mpointAsked.y);
        EXPECT_EQ(mpMinimap->SetMinimapPosition(row.mpointAsked), row.mbTaken);
        EXPECT_EQ(mpMinimap->GetMapBox().GetTopLeft(), row.mpointCorner);
        EXPECT_EQ(mpMinimap->GetMapBox().GetBottomRight(), row.mpointCorner + KXGeoVector2D(kMapWidth, kMapHeight));
        if (row.mbTaken) kept = row.mpointCorner;
        EXPECT_EQ(profile->mpointMinimap, kept) << "the place taken is kept, and only it";
    }
}

// At a change of resolution a placed map keeps its place while the new screen holds it, is brought
// wholly onto a smaller screen that shows part of it, takes its default place on one that shows
// none of it, and stays where it is on a screen with no room for it beside the small window.
TEST_F(MinimapFixture, ANewScreenHoldsThePlacedMapOrGivesItItsDefaultPlace) {
    VLPlayerProfile* profile = VLPlayerProfileManager::mInstance.GetActiveProfile();
    const auto resize = [&](float width, float height) {
        profile->mGraphicConfig.mpointResolution = KXGeoPoint2D(width, height);
        mpMinimap->SetPosition(KXGeoBoundingBox2D(width - 83, 38, width - 83, 38));
        return mpMinimap->GetMapBox().GetTopLeft();
    };
    ASSERT_TRUE(mpMinimap->SetMinimapPosition(KXGeoPoint2D(200, 150)));
    EXPECT_EQ(resize(640, 480), KXGeoPoint2D(200, 150));
    // 240 x 180: the last corner on the screen is (152, 92); the small window (157, 38)-(197, 68).
    EXPECT_EQ(resize(240, 180), KXGeoPoint2D(152, 92));
    EXPECT_EQ(profile->mpointMinimap, KXGeoPoint2D(152, 92));
    // 160 x 120: the map fits on the screen nowhere beside the small window.
    EXPECT_EQ(resize(160, 120), KXGeoPoint2D(152, 92));
    EXPECT_EQ(profile->mpointMinimap, KXGeoPoint2D(152, 92));
    // Back at 320 x 240, and a place far off the screen given by the profile.
    EXPECT_EQ(resize(320, 240), KXGeoPoint2D(152, 92));
    profile->mpointMinimap = KXGeoPoint2D(900, 700);
    mpMinimap->SetMinimapPosition(profile->mpointMinimap);
    EXPECT_EQ(mpMinimap->GetMapBox().GetTopLeft(), KXGeoPoint2D(189, 68));
}

TEST_F(MinimapFixture, LevelCornersLandInsideTheFrame) {
    Unfold(100, 50);
    const struct {
        KXGeoPoint2D mpointLevel;
        KXGeoPoint2D mpointMap;
    } rows[] = {
        {{0, 0}, {114, 74}},
        {{kLevelWidth, kLevelHeight}, {100 + 88 - 14, 50 + 88 - 24}},
        {{300, 200}, {144, 94}},
        {{299, 199}, {143, 93}},  // truncated toward zero
    };
    for (const auto& row : rows) {
        KXGeoPoint2D out;
        EXPECT_TRUE(mpMinimap->RealToMap(row.mpointLevel, out));
        EXPECT_EQ(out, row.mpointMap) << row.mpointLevel.x;
    }
}

TEST_F(MinimapFixture, UnfoldingAndFoldingDrawTheirScales) {
    mpMinimap->DisplayMap(true, false);
    std::vector<float> opening;
    for (int frame = 0; frame < 5; ++frame) {
        mpMinimap->Refresh();
        opening.push_back(mpMinimap->GetMapProgress());
    }
    EXPECT_EQ(opening, (std::vector<float>{0.5f, 0.25f, 0.125f, 0.0625f, 0.0f}));
    EXPECT_TRUE(mpMinimap->IsDisplayed()) << "standing in the fifth frame";
    // A request during the state reached, or during an animation, is dropped.
    mpMinimap->DisplayMap(true, false);
    EXPECT_EQ(mpMinimap->GetMapProgress(), 0.0f);
    mpMinimap->DisplayMap(false, false);
    mpMinimap->DisplayMap(true, false);
    EXPECT_FALSE(mpMinimap->IsMapOpening());
    std::vector<float> closing;
    std::vector<bool> shown;
    for (int frame = 0; frame < 3; ++frame) {
        mpMinimap->Refresh();
        closing.push_back(mpMinimap->GetMapProgress());
        shown.push_back(mpMinimap->IsDisplayed());
    }
    EXPECT_EQ(closing, (std::vector<float>{0.2f, 0.4f, 0.0f}));
    EXPECT_EQ(shown, (std::vector<bool>{true, true, false}));
}

TEST_F(MinimapFixture, FirstUnfoldingFrameIsHalfTheMapFromTheSmallCorner) {
    mpMinimap->SetMinimapPosition(KXGeoPoint2D(37, 38));
    mpMinimap->DisplayMap(true, false);
    mpMinimap->Refresh();
    // Scale 0.5: the corner halfway from (237, 38) to (37, 38), the picture 44 x 44.
    EXPECT_EQ(Pixel(0, 137 + 1, 38 + 1), kFrameColor);
    EXPECT_EQ(Pixel(0, 137 + 22, 38 + 22), kMapColor);
    EXPECT_NE(Pixel(0, 137 + 44, 38 + 30), kFrameColor);
    EXPECT_NE(Pixel(0, 136, 50), kFrameColor);
}

TEST_F(MinimapFixture, ShortDragStaysAndItsReleaseCentresTheView) {
    Unfold(100, 50);
    mpMinimap->Refresh();
    Input(144, 94);  // rests: armed
    Input(144, 94, KXUIMouseLeftHeld);
    Input(154, 94, KXUIMouseLeftHeld);
    EXPECT_EQ(mpMinimap->GetMapBox().GetTopLeft(), KXGeoPoint2D(100, 50));
    Input(154, 94, KXUIMouseLeftClick);
    // (154 - 114) / 60 of the level's width, (94 - 74) / 40 of its height, centred on the screen.
    EXPECT_EQ(mpEngine->mpointViewOrigin, KXGeoPoint2D(std::floor(400.0f - 160), std::floor(200.0f - 120)));
}

// Dragged off the screen, the map stops at its edge, wholly on it: the mouse goes on, the map
// stays, and comes back with the mouse once the mouse comes back far enough.
TEST_F(MinimapFixture, DragOffTheScreenStopsAtItsEdge) {
    zrtest::RecordingMessenger messenger;
    zrtest::Installed<VLMessengerInterface> installed(&messenger);
    Unfold(100, 50);
    mpMinimap->Refresh();
    // Held by the right edge of its frame and dragged to the screen's left edge (the UI mouse stays
    // on the screen).
    Input(184, 94);
    Input(184, 94, KXUIMouseLeftHeld);
    for (float x = 183; x >= 0; --x) Input(x, 94, KXUIMouseLeftHeld);
    EXPECT_EQ(mpMinimap->GetMapBox().GetTopLeft(), KXGeoPoint2D(0, 50));
    EXPECT_EQ(VLPlayerProfileManager::mInstance.GetActiveProfile()->mpointMinimap, KXGeoPoint2D(0, 50));
    EXPECT_FALSE(messenger.mvecMessages.empty());
    // 84 pixels back right: where the drag puts it, 100 - 184 + 84 = 0, still the edge; one more
    // and it follows.
    Input(84, 94, KXUIMouseLeftHeld);
    EXPECT_EQ(mpMinimap->GetMapBox().GetTopLeft(), KXGeoPoint2D(0, 50));
    Input(85, 94, KXUIMouseLeftHeld);
    EXPECT_EQ(mpMinimap->GetMapBox().GetTopLeft(), KXGeoPoint2D(1, 50));
    // The release after a drag is no click: the view stays.
    const KXGeoPoint2D view = mpEngine->mpointViewOrigin;
    Input(85, 94, KXUIMouseLeftClick);
    EXPECT_EQ(mpEngine->mpointViewOrigin, view);
}

// A drag that the small window holds back leaves the mouse off the map; let go there, the drag is
// over: the next press on the map starts a drag of its own, from where the map and the mouse then
// are, and the release is no click.
TEST_F(MinimapFixture, ALetGoOffTheMapEndsTheDrag) {
    Unfold(100, 50);
    mpMinimap->Refresh();
    // Taken by its middle and dragged over the small window: the map goes under it, (216, 68), the
    // mouse staying above the map.
    Input(144, 94);
    Input(144, 94, KXUIMouseLeftHeld);
    Input(260, 50, KXUIMouseLeftHeld);
    ASSERT_EQ(mpMinimap->GetMapBox().GetTopLeft(), KXGeoPoint2D(216, 68));
    const KXGeoPoint2D view = mpEngine->mpointViewOrigin;
    EXPECT_EQ(Input(260, 50, KXUIMouseLeftClick), nullptr);
    EXPECT_EQ(mpEngine->mpointViewOrigin, view);
    // Taken again 24 and 32 inside its corner and dragged 40 to the left: it follows the mouse
    // from there, to (176, 68). (Had the first drag gone on, the map would have gone to the mouse
    // less its first hold, (156, 56), and round the small window to (149, 56).)
    Input(240, 100);
    Input(240, 100, KXUIMouseLeftHeld);
    Input(200, 100, KXUIMouseLeftHeld);
    EXPECT_EQ(mpMinimap->GetMapBox().GetTopLeft(), KXGeoPoint2D(176, 68));
    Input(200, 100, KXUIMouseLeftClick);
    EXPECT_EQ(mpEngine->mpointViewOrigin, view) << "the release of a drag is no click";
}

TEST_F(MinimapFixture, FrameClickDoesNothingAndRightClickEmptiesAndFolds) {
    Unfold(100, 50);
    mpMinimap->Refresh();
    const KXGeoPoint2D view = mpEngine->mpointViewOrigin;
    Input(105, 60);
    Input(105, 60, KXUIMouseLeftClick);
    EXPECT_EQ(mpEngine->mpointViewOrigin, view);
    EXPECT_TRUE(mpMinimap->IsDisplayed());
    EXPECT_EQ(mpMinimap->GetMapProgress(), 0.0f);
    auto* civilian = Add(new TestCivilian(), KXGeoPoint2D(10, 10));
    mpMinimap->SetHighlighted(civilian);
    Input(144, 94, KXUIMouseRightClick);
    EXPECT_TRUE(mpMinimap->GetHighlighted().empty());
    EXPECT_EQ(mpMinimap->GetMapProgress(), 0.1f);
    EXPECT_FALSE(mpMinimap->IsMapOpening());
}

TEST_F(MinimapFixture, SmallWindowTakesTheInputOverItsVisiblePixelsOnly) {
    KXUI ui;
    KXUIInput input;
    input.mpUI = &ui;
    input.mpointPosition = KXGeoPoint2D(250, 50);
    EXPECT_NE(mpMinimap->ProcessInput(input), nullptr);
    EXPECT_EQ(ui.mpExclusiveWindow, static_cast<KXFrameWnd*>(mpMinimap.get()));
    EXPECT_EQ(mpMinimap->GetSmallState(), 1u);
    input.mpointPosition = KXGeoPoint2D(237.5f, 50);  // the keyed column
    EXPECT_EQ(mpMinimap->ProcessInput(input), nullptr);
    EXPECT_EQ(ui.mpExclusiveWindow, nullptr);
    EXPECT_EQ(mpMinimap->GetSmallState(), 0u);
    // A click unfolds.
    input.mpointPosition = KXGeoPoint2D(250, 50);
    input.muwButtonState = KXUIMouseLeftClick;
    mpMinimap->ProcessInput(input);
    EXPECT_TRUE(mpMinimap->IsMapOpening());
    EXPECT_EQ(mpMinimap->GetMapProgress(), 1.0f);
    EXPECT_EQ(mpMinimap->GetSmallState(), 2u);
}

// A widget shown by a window above the minimap (the game's start and quit buttons) keeps the
// mouse where it lies over the large map: the map takes neither the point nor the click there,
// and takes both again once the widget is hidden, or its window is under the map.
TEST_F(MinimapFixture, AWidgetShownAboveTheMapKeepsTheMouseWhereItLies) {
    Unfold(100, 50);
    mpMinimap->Refresh();
    KXUI ui;
    KXFrameWnd above;
    above.Create(L"Above", KXGeoBoundingBox2D(0, 0, 320, 240), 0);
    KXWidgetLabel<KXUIRendererText> button;
    button.Create(L"Button", KXGeoBoundingBox2D(140, 90, 160, 110), 0, KXUIRenderer::kNoResource);
    above.AddWidget(&button);
    ui.AddWindow(mpMinimap.get());
    ui.AddWindow(&above);
    const auto click = [&](float x, float y, uint16_t buttons) {
        KXUIInput input;
        input.mpUI = &ui;
        input.mpointPosition = KXGeoPoint2D(x, y);
        input.muwButtonState = buttons;
        return mpMinimap->ProcessInput(input);
    };
    const KXGeoPoint2D view = mpEngine->mpointViewOrigin;
    EXPECT_EQ(click(144, 94, 0), nullptr);
    EXPECT_EQ(click(144, 94, KXUIMouseLeftClick), nullptr);
    EXPECT_EQ(ui.mpExclusiveWindow, nullptr);
    EXPECT_EQ(mpEngine->mpointViewOrigin, view) << "the view stays";
    // Beside the widget the map takes the mouse as ever.
    EXPECT_NE(click(170, 94, 0), nullptr);
    EXPECT_EQ(ui.mpExclusiveWindow, static_cast<KXFrameWnd*>(mpMinimap.get()));
    EXPECT_EQ(click(144, 94, 0), nullptr) << "and leaves it again over the widget";
    EXPECT_EQ(ui.mpExclusiveWindow, nullptr);
    // Hidden, the widget keeps nothing; under the map neither.
    for (const std::function<void()>& hide : std::vector<std::function<void()>>{
             [&] { button.mbEnabled = false; },
             [&] { above.ExcludeWidget(&button); },
             [&] { ui.MoveToBack(&above); },
             [&] { ui.SetInputOnWindow(&above, false); },
         }) {
        button.mbEnabled = true;
        above.IncludeWidget(&button);
        ui.MoveToFront(&above);
        ui.SetInputOnWindow(&above, true);
        hide();
        EXPECT_NE(click(144, 94, 0), nullptr);
        EXPECT_NE(click(144, 94, KXUIMouseLeftClick), nullptr);
        EXPECT_NE(mpEngine->mpointViewOrigin, view) << "the click centres the view";
        mpEngine->mpointViewOrigin = view;
    }
}

TEST_F(MinimapFixture, DisabledMinimapAnswersOverVisiblePixelsAndReactsToNothing) {
    mpMinimap->SetEnable(false);
    EXPECT_NE(Input(250, 50, KXUIMouseLeftClick), nullptr);
    EXPECT_EQ(Input(237.5f, 50, KXUIMouseLeftClick), nullptr);
    EXPECT_EQ(Input(100, 200, KXUIMouseLeftClick), nullptr);
    EXPECT_EQ(mpMinimap->GetMapProgress(), 0.0f);
    EXPECT_EQ(mpMinimap->GetSmallState(), 0u);
}

TEST_F(MinimapFixture, RevealShowsEachHighlightAfterItsWaitThenFoldsBack) {
    mpMinimap->SetMinimapPosition(KXGeoPoint2D(10, 20));
    std::vector<VLElement*> scrolls;
    for (int i = 0; i < 3; ++i) {
        scrolls.push_back(Add(new TestElement(3), KXGeoPoint2D(100.0f * i, 100)));
        mpMinimap->SetHighlighted(scrolls.back());
    }
    mpMinimap->SetHighlighted(scrolls[0]);
    ASSERT_EQ(mpMinimap->GetHighlighted().size(), 3u) << "a highlighted element is added once";
    mpMinimap->DisplayForDelayedElements();
    EXPECT_EQ(mpMinimap->GetMapBox().GetTopLeft(), KXGeoPoint2D(116, 76)) << "centred on the screen";
    for (int frame = 0; frame < 5; ++frame) mpMinimap->Refresh();
    ASSERT_TRUE(mpMinimap->IsDisplayed());
    std::vector<int> shown;
    int emptied = 0;
    for (int frame = 1; frame <= 200 && emptied == 0; ++frame) {
        const size_t visibleBefore = std::count_if(mpMinimap->GetHighlighted().begin(), mpMinimap->GetHighlighted().end(),
                                                   [](const VLMinimap::HighlightedElement& e) { return e.mbVisible; });
        mpMinimap->Refresh();
        const auto& list = mpMinimap->GetHighlighted();
        if (list.empty()) {
            emptied = frame;
            break;
        }
        const size_t visible = std::count_if(list.begin(), list.end(), [](const VLMinimap::HighlightedElement& e) { return e.mbVisible; });
        if (visible != visibleBefore) shown.push_back(frame);
    }
    EXPECT_EQ(shown, (std::vector<int>{26, 51, 76}));
    EXPECT_EQ(emptied, 126);
    EXPECT_FALSE(mpMinimap->IsMapOpening()) << "folding";
    for (int frame = 0; frame < 3; ++frame) mpMinimap->Refresh();
    EXPECT_FALSE(mpMinimap->IsDisplayed());
    EXPECT_EQ(mpMinimap->GetMapBox().GetTopLeft(), KXGeoPoint2D(10, 20)) << "back at its place";
}

TEST_F(MinimapFixture, ClickedRevealStaysUnfolded) {
    mpMinimap->SetMinimapPosition(KXGeoPoint2D(10, 20));
    mpMinimap->SetHighlighted(Add(new TestElement(3), KXGeoPoint2D(100, 100)));
    mpMinimap->DisplayForDelayedElements();
    for (int frame = 0; frame < 5; ++frame) mpMinimap->Refresh();
    Input(30, 80);  // on the frame: no view move, but a click
    Input(120, 80, KXUIMouseLeftClick);
    EXPECT_FALSE(mpMinimap->IsOpenedForHighlights());
    for (int frame = 0; frame < 200; ++frame) mpMinimap->Refresh();
    EXPECT_TRUE(mpMinimap->GetHighlighted().empty());
    EXPECT_TRUE(mpMinimap->IsDisplayed());
    EXPECT_EQ(mpMinimap->GetMapProgress(), 0.0f);
}

TEST_F(MinimapFixture, DotTables) {
    auto* pc = Add(new TestPC(), {});
    auto* soldier = Add(new TestSoldier(1), {});
    auto* civilian = Add(new TestCivilian(), {});
    auto* animal = Add(new TestElement(0), {});
    auto* object = Add(new TestElement(3), {});
    auto* projectile = Add(new TestElement(7), {});
    auto* other = Add(new TestElement(2), {});
    struct Row {
        const char* mpName;
        VLElement* mpElement;
        uint16_t muwCode;
        std::function<void()> mSetUp;
        int32_t mlDot;
    };
    const auto reset = [&] {
        for (zrtest::TestHuman* h : std::initializer_list<zrtest::TestHuman*>{pc, soldier, civilian}) {
            h->mwLifePoints = 100;
            h->muwConcussion = 0;
            h->mbBlip = false;
            h->mbVIP = false;
        }
        civilian->mbCivilianVIP = false;
        soldier->mulCamp = 1;
        pc->mpSprite->mulPosture = VLposture(1);
    };
    const std::vector<Row> rows = {
        {"none", pc, 0, [] {}, -1},
        {"unknown 103", pc, 103, [] {}, -1},
        {"unknown 999", soldier, 999, [] {}, -1},
        {"fixed 101", animal, 101, [] {}, 2},
        {"fixed 402", object, 402, [] {}, 8},
        {"fixed 500", other, 500, [] {}, 17},
        {"fixed 666", pc, 666, [] {}, 16},
        {"111 animal", animal, 111, [] {}, -1},
        {"222 object", object, 222, [] {}, -1},
        {"333 projectile", projectile, 333, [] {}, -1},
        {"444 animal", animal, 444, [] {}, -1},
        {"111 dead", soldier, 111, [&] { soldier->mwLifePoints = 0; }, 1},
        {"222 knocked out", civilian, 222, [&] { civilian->muwConcussion = 80; }, 6},
        {"333 standing", pc, 333, [] {}, 13},
        {"444 dead before knocked out", pc, 444, [&] { pc->mwLifePoints = 0; pc->muwConcussion = 80; }, 8},
        {"pc", pc, 1, [] {}, 0},
        {"pc dead", pc, 1, [&] { pc->mwLifePoints = 0; }, 1},
        {"pc knocked out", pc, 1, [&] { pc->muwConcussion = 80; }, 2},
        {"pc lying", pc, 1, [&] { pc->mpSprite->mulPosture = VLposture(3); }, 1},
        {"soldier blip", soldier, 1, [&] { soldier->mbBlip = true; soldier->mbVIP = true; }, 3},
        {"soldier vip knocked out", soldier, 1, [&] { soldier->mbVIP = true; soldier->muwConcussion = 80; }, 9},
        {"soldier of camp 1", soldier, 1, [] {}, 4},
        {"soldier of camp 0 dead", soldier, 1, [&] { soldier->mulCamp = 0; soldier->mwLifePoints = 0; }, 11},
        {"soldier of camp 0", soldier, 1, [&] { soldier->mulCamp = 0; }, 10},
        {"civilian blip", civilian, 1, [&] { civilian->mbBlip = true; }, 3},
        {"civilian vip dead", civilian, 1, [&] { civilian->mbCivilianVIP = true; civilian->mwLifePoints = 0; }, 8},
        {"civilian", civilian, 1, [] {}, 13},
        {"civilian knocked out", civilian, 1, [&] { civilian->muwConcussion = 80; }, 15},
        {"animal", animal, 1, [] {}, 16},
        {"projectile", projectile, 1, [] {}, 19},
        {"object", object, 1, [] {}, 17},
        {"other", other, 1, [] {}, -1},
    };
    for (const Row& row : rows) {
        reset();
        row.mSetUp();
        row.mpElement->muwMinimapDot = row.muwCode;
        EXPECT_EQ(VLMinimap::GetDotPicture(row.mpElement), row.mlDot) << row.mpName;
        row.mpElement->muwMinimapDot = 1;
    }
}

TEST_F(MinimapFixture, DotsLandOnTheirElementsAndTheOrderComesBack) {
    Unfold(100, 50);
    auto* civilian = Add(new TestCivilian(), KXGeoPoint2D(300, 200));
    auto* soldier = Add(new TestSoldier(1), KXGeoPoint2D(300, 200));
    auto* hidden = Add(new TestElement(3), KXGeoPoint2D(100, 100));
    hidden->mbActive = false;
    auto* waiting = Add(new TestElement(3), KXGeoPoint2D(500, 300));
    mpMinimap->SetHighlighted(waiting);
    const std::vector<VLElement*> before = Elements();
    mpMinimap->Refresh();
    // The soldier is drawn after the civilian on the same place.
    EXPECT_EQ(Pixel(0, 144, 94), DotColor(4));
    EXPECT_EQ(Pixel(0, 143, 93), DotColor(4));
    EXPECT_EQ(Pixel(0, 142, 94), kMapColor);
    KXGeoPoint2D p;
    mpMinimap->RealToMap(KXGeoPoint2D(100, 100), p);
    EXPECT_EQ(Pixel(0, static_cast<uint16_t>(p.x), static_cast<uint16_t>(p.y)), kMapColor) << "inactive";
    mpMinimap->RealToMap(KXGeoPoint2D(500, 300), p);
    EXPECT_EQ(Pixel(0, static_cast<uint16_t>(p.x), static_cast<uint16_t>(p.y)), kMapColor) << "waiting for its reveal";
    const std::vector<VLElement*> after = Elements();
    EXPECT_EQ(after, before);
    // The view's outline: black at the view's corner.
    mpMinimap->RealToMap(mpEngine->mpointViewOrigin, p);
    EXPECT_EQ(Pixel(0, static_cast<uint16_t>(p.x), static_cast<uint16_t>(p.y)), 0);
    (void)civilian;
    (void)soldier;
}

TEST_F(MinimapFixture, DrawingOrderGroupsThenDepthThenCreation) {
    auto* object = Add(new TestElement(3), {});
    auto* pc = Add(new TestPC(), {});
    auto* soldier = Add(new TestSoldier(), {});
    auto* animal = Add(new TestElement(0), {});
    auto* civilian = Add(new TestCivilian(), {});
    auto* deepCivilian = Add(new TestCivilian(), {});
    auto* lateCivilian = Add(new TestCivilian(), {});
    static_cast<zrtest::ScriptedSprite*>(deepCivilian->mpSprite)->mfDisplayDepth = -5;
    std::vector<VLElement*> list(mvecElements);
    std::sort(list.begin(), list.end(), PredMinimap);
    EXPECT_EQ(list, (std::vector<VLElement*>{deepCivilian, civilian, lateCivilian, animal, soldier, pc, object}));
}

// The top-right corner of the game's screens ------------------------------------------------------

// The minimap as the game lays it out: the demo's faces of 70 x 45 and Thornbury's mini-map of
// 156 x 134, the small window at (W - 96, 40), and the overlay's controls beside it that the map
// keeps clear of: the hold button (W - 100, 0)-(W - 30, 40) and the zoom buttons (W - 26, 0)-(W, 46)
// and (W - 26, 46)-(W, 92). The map, never placed, hangs at (W - 182, 85).
class MinimapCorner : public MinimapFixture {
protected:
    MinimapCorner() : MinimapFixture(KXGeoVector2D(70, 45), KXGeoVector2D(156, 134)) {}

    // The corner's boxes on a screen W wide: the hold button, "+", "-", then the small window.
    static std::vector<KXGeoBoundingBox2D> Controls(float width) {
        return {KXGeoBoundingBox2D(width - 100, 0, width - 30, 40), KXGeoBoundingBox2D(width - 26, 0, width, 46),
                KXGeoBoundingBox2D(width - 26, 46, width, 92), KXGeoBoundingBox2D(width - 96, 40, width - 26, 85)};
    }
    // The screen of that size laid out as the game does it, the map never placed and unfolded.
    void LayOut(float width, float height) {
        VLPlayerProfile* profile = VLPlayerProfileManager::mInstance.GetActiveProfile();
        profile->mGraphicConfig.mpointResolution = KXGeoPoint2D(width, height);
        profile->mpointMinimap = KXGeoPoint2D(65536, 65536);
        std::vector<KXGeoBoundingBox2D> controls = Controls(width);
        controls.pop_back();
        mpMinimap->KeepClearOf(controls);
        mpMinimap->SetPosition(KXGeoBoundingBox2D(width - 96, 40, width - 96, 40));
        mpMinimap->DisplayMap(true, true);
    }
    // The map taken by its middle at its default place and dragged to a point of the screen,
    // then let go.
    void Drag(float width, const KXGeoPoint2D& to) {
        ASSERT_TRUE(mpMinimap->SetMinimapPosition(KXGeoPoint2D(width - 182, 85)));
        const KXGeoPoint2D middle(width - 104, 152);
        Input(middle.x, middle.y);
        Input(middle.x, middle.y, KXUIMouseLeftHeld);
        Input(to.x, to.y, KXUIMouseLeftHeld);
        Input(to.x, to.y, KXUIMouseLeftClick);
    }
};

constexpr float kScreens[][2] = {{640, 480}, {800, 600}, {1024, 768}};

// A table of drags at each of the game's screen sizes, the map taken by its middle at its default
// place: where the drag leaves the map. Into the corner's controls it goes round them the nearest
// way; off the screen it stops at the edges.
TEST_F(MinimapCorner, EachDragLeavesTheMapWhereTheTableSays) {
    struct Row {
        const char* mpName;
        // The mouse's end point, and the corner the map ends at, as functions of the screen's size.
        std::function<KXGeoPoint2D(float, float)> mTo;
        std::function<KXGeoPoint2D(float, float)> mCorner;
    };
    const Row rows[] = {
        {"a short drag", [](float w, float) { return KXGeoPoint2D(w - 94, 152); },
         [](float w, float) { return KXGeoPoint2D(w - 182, 85); }},
        {"up and left, clear of the corner", [](float w, float) { return KXGeoPoint2D(w - 300, 100); },
         [](float w, float) { return KXGeoPoint2D(w - 378, 33); }},
        // Over the hold button and the small window: slid left of them rather than back under them.
        {"straight up", [](float w, float) { return KXGeoPoint2D(w - 104, 52); },
         [](float w, float) { return KXGeoPoint2D(w - 256, 0); }},
        // Over the screen's right edge and "-": held on the screen, under "-".
        {"straight right", [](float w, float) { return KXGeoPoint2D(w - 4, 152); },
         [](float w, float) { return KXGeoPoint2D(w - 156, 92); }},
        {"to the top right corner", [](float w, float) { return KXGeoPoint2D(w - 1, 0); },
         [](float w, float) { return KXGeoPoint2D(w - 156, 92); }},
        {"to the top left corner", [](float, float) { return KXGeoPoint2D(0, 0); },
         [](float, float) { return KXGeoPoint2D(0, 0); }},
        {"to the bottom left corner", [](float, float h) { return KXGeoPoint2D(0, h - 1); },
         [](float, float h) { return KXGeoPoint2D(0, h - 134); }},
        {"to the bottom right corner", [](float w, float h) { return KXGeoPoint2D(w - 1, h - 1); },
         [](float w, float h) { return KXGeoPoint2D(w - 156, h - 134); }},
    };
    for (const auto& screen : kScreens) {
        const float width = screen[0], height = screen[1];
        LayOut(width, height);
        ASSERT_EQ(mpMinimap->GetMapBox(), KXGeoBoundingBox2D(width - 182, 85, width - 26, 219)) << width;
        for (const Row& row : rows) {
            SCOPED_TRACE(::testing::Message() << width << " x " << height << ", " << row.mpName);
            Drag(width, row.mTo(width, height));
            const KXGeoPoint2D corner = row.mCorner(width, height);
            EXPECT_EQ(mpMinimap->GetMapBox(), KXGeoBoundingBox2D(corner, corner + KXGeoVector2D(156, 134)));
            EXPECT_EQ(VLPlayerProfileManager::mInstance.GetActiveProfile()->mpointMinimap, corner);
            EXPECT_TRUE(mpMinimap->IsDisplayed());
        }
    }
}

// Dragged to any point of the screen, the map lies wholly on it and over none of the corner's
// controls, and where the drag asks for a place that already is so, it is exactly there.
TEST_F(MinimapCorner, NoDragPutsTheMapOffTheScreenOrOverTheCornersControls) {
    const auto overlap = [](const KXGeoBoundingBox2D& a, const KXGeoBoundingBox2D& b) {
        return a.GetTopLeft().x < b.GetBottomRight().x && b.GetTopLeft().x < a.GetBottomRight().x &&
               a.GetTopLeft().y < b.GetBottomRight().y && b.GetTopLeft().y < a.GetBottomRight().y;
    };
    for (const auto& screen : kScreens) {
        const float width = screen[0], height = screen[1];
        LayOut(width, height);
        const std::vector<KXGeoBoundingBox2D> controls = Controls(width);
        int asIs = 0, moved = 0;
        for (float y = 0; y < height; y += 12) {
            for (float x = 0; x < width; x += 12) {
                Drag(width, KXGeoPoint2D(x, y));
                const KXGeoBoundingBox2D& map = mpMinimap->GetMapBox();
                const std::string where = std::to_string(width) + " x " + std::to_string(height) + ", dragged to " +
                                          std::to_string(x) + "," + std::to_string(y);
                ASSERT_TRUE(map.GetTopLeft().x >= 0 && map.GetTopLeft().y >= 0 && map.GetBottomRight().x <= width &&
                            map.GetBottomRight().y <= height)
                    << where;
                for (const KXGeoBoundingBox2D& control : controls) ASSERT_FALSE(overlap(map, control)) << where;
                const KXGeoPoint2D asked = KXGeoPoint2D(width - 182, 85) + (KXGeoPoint2D(x, y) - KXGeoPoint2D(width - 104, 152));
                const KXGeoBoundingBox2D wanted(asked, asked + KXGeoVector2D(156, 134));
                bool free = asked.x >= 0 && asked.y >= 0 && wanted.GetBottomRight().x <= width &&
                            wanted.GetBottomRight().y <= height;
                for (const KXGeoBoundingBox2D& control : controls) free = free && !overlap(wanted, control);
                const bool shortDrag = (KXGeoPoint2D(x, y) - KXGeoPoint2D(width - 104, 152)).Norm(1.0f) <= 15.0f;
                if (free && !shortDrag) {
                    ASSERT_EQ(map.GetTopLeft(), asked) << where;
                    ++asIs;
                } else if (!free) {
                    ++moved;
                }
            }
        }
        EXPECT_GT(asIs, 0);
        EXPECT_GT(moved, 0);
    }
}

// The screen changed to that size as the game's layout does it, the map's place kept: the corner's
// controls kept clear, the small window at its corner and the large map placed again.
class MinimapPutBack : public MinimapCorner {
protected:
    void Resize(float width, float height) {
        mpManager->SwitchScreen(static_cast<uint16_t>(width), static_cast<uint16_t>(height), 16);
        VLPlayerProfileManager::mInstance.GetActiveProfile()->mGraphicConfig.mpointResolution = KXGeoPoint2D(width, height);
        std::vector<KXGeoBoundingBox2D> controls = Controls(width);
        controls.pop_back();
        mpMinimap->KeepClearOf(controls);
        mpMinimap->SetPosition(KXGeoBoundingBox2D(width - 96, 40, width - 96, 40));
    }
    // The map placed by the player at `kept`, folded, and unfolded in the middle of the screen to
    // reveal an element, the unfolding done.
    void Reveal(const KXGeoPoint2D& kept) {
        ASSERT_TRUE(mpMinimap->SetMinimapPosition(kept));
        mpMinimap->DisplayMap(false, true);
        mpMinimap->SetHighlighted(Add(new TestElement(3), KXGeoPoint2D(100, 100)));
        mpMinimap->DisplayForDelayedElements();
        for (int frame = 0; frame < 5; ++frame) mpMinimap->Refresh();
        ASSERT_TRUE(mpMinimap->IsDisplayed());
    }
    // The reveal played to its end and the map folded back.
    void EndReveal() {
        for (int frame = 0; frame < 200 && (mpMinimap->IsDisplayed() || mpMinimap->GetMapProgress() != 0.0f); ++frame)
            mpMinimap->Refresh();
        ASSERT_FALSE(mpMinimap->IsDisplayed());
        ASSERT_FALSE(mpMinimap->IsCentred());
    }
    // The map's box, its top-left corner at the point.
    static KXGeoBoundingBox2D MapAt(const KXGeoPoint2D& corner) { return KXGeoBoundingBox2D(corner, corner + KXGeoVector2D(156, 134)); }
    // The map in the middle of a screen.
    static KXGeoBoundingBox2D Middle(float width, float height) {
        return MapAt(KXGeoPoint2D((width - 156) / 2, (height - 134) / 2));
    }
};

// Where a reveal puts the map back, at the game's three screen sizes: the place the player gave it
// on the screen the reveal began on, held on the screen it ends on as a drag's place or a stored
// place is (kept where that screen holds it, brought wholly onto it where it shows part of it, its
// default place under the small window where it shows none, round the corner's controls), whether
// the screen changed during the reveal or the reveal was saved on one screen and loaded on the
// other. Meanwhile the map stands in the middle of the screen of the moment, and the profile keeps
// the player's place, never the middle; the place the map comes back to is the player's from then
// on. (The place kept came back as it was: at 1024 x 768 the bottom right corner, (868, 634), came
// back on a screen of 640 x 480 wholly off it; and a new screen during the reveal gave the profile
// the old screen's middle.)
TEST_F(MinimapPutBack, ARevealPutsTheMapBackOnTheScreenItEndsOn) {
    struct Row {
        float mfFromWidth, mfFromHeight;
        float mfToWidth, mfToHeight;
        KXGeoPoint2D mpointKept;
        KXGeoPoint2D mpointBack;
        // The screen ended on holds the place kept, and the profile takes it as soon as the
        // screen changes; the default place it takes only once the map stands there again.
        bool mbTaken;
    };
    // clang-format off
    const Row rows[] = {
        // The same screen: back where it was.
        {1024, 768, 1024, 768, {868, 634}, {868, 634}, true},
        {800, 600, 800, 600, {644, 466}, {644, 466}, true},
        {640, 480, 640, 480, {484, 346}, {484, 346}, true},
        // The bottom right corner of a larger screen lies wholly off a smaller one.
        {1024, 768, 640, 480, {868, 634}, {458, 85}, false},
        {1024, 768, 800, 600, {868, 634}, {618, 85}, false},
        {800, 600, 640, 480, {644, 466}, {458, 85}, false},
        // Partly off: brought wholly onto it.
        {1024, 768, 640, 480, {560, 400}, {484, 346}, true},
        {1024, 768, 800, 600, {600, 500}, {600, 466}, true},
        // Brought onto the hold button and the small window: round them, under "-".
        {1024, 768, 640, 480, {500, 0}, {484, 92}, true},
        // A larger screen holds it as it was.
        {640, 480, 1024, 768, {484, 346}, {484, 346}, true},
        {800, 600, 1024, 768, {0, 0}, {0, 0}, true},
    };
    // clang-format on
    VLPlayerProfile* profile = VLPlayerProfileManager::mInstance.GetActiveProfile();
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.mfFromWidth << " x " << row.mfFromHeight << " to " << row.mfToWidth
                                          << " x " << row.mfToHeight << ", kept at " << row.mpointKept.x << ","
                                          << row.mpointKept.y);
        const KXGeoPoint2D profileDuring = row.mbTaken ? row.mpointBack : row.mpointKept;
        {
            SCOPED_TRACE("the screen changed during the reveal");
            Resize(row.mfFromWidth, row.mfFromHeight);
            Reveal(row.mpointKept);
            EXPECT_EQ(mpMinimap->GetMapBox(), Middle(row.mfFromWidth, row.mfFromHeight));
            Resize(row.mfToWidth, row.mfToHeight);
            EXPECT_TRUE(mpMinimap->IsDisplayed());
            EXPECT_EQ(mpMinimap->GetMapBox(), Middle(row.mfToWidth, row.mfToHeight));
            EXPECT_EQ(profile->mpointMinimap, profileDuring);
            EndReveal();
            EXPECT_EQ(mpMinimap->GetMapBox(), MapAt(row.mpointBack));
            EXPECT_EQ(profile->mpointMinimap, row.mpointBack);
        }
        {
            SCOPED_TRACE("saved during the reveal, loaded on the other screen");
            Resize(row.mfFromWidth, row.mfFromHeight);
            Reveal(row.mpointKept);
            {
                KXFile file("minimap.sav", KXFile::ModeWrite);
                ASSERT_TRUE(mpMinimap->Serialize(file));
            }
            // The mission made again on the other screen, as a load from the main menu does.
            mpMinimap.reset();
            mpMinimap = std::make_unique<VLMinimap>();
            mpMinimap->Create(L"Minimap", KXGeoBoundingBox2D(row.mfToWidth - 96, 40, row.mfToWidth - 96, 40), 0);
            mpMinimap->AttachToDisplay(0);
            Resize(row.mfToWidth, row.mfToHeight);
            {
                KXFile file("minimap.sav", KXFile::ModeRead);
                ASSERT_TRUE(mpMinimap->Serialize(file));
            }
            EXPECT_TRUE(mpMinimap->IsCentred());
            EXPECT_EQ(mpMinimap->GetMapBox(), Middle(row.mfToWidth, row.mfToHeight));
            for (int frame = 0; frame < 5; ++frame) mpMinimap->Refresh();
            EndReveal();
            EXPECT_EQ(mpMinimap->GetMapBox(), MapAt(row.mpointBack));
            EXPECT_EQ(profile->mpointMinimap, row.mpointBack);
        }
    }
}

// The save chunk -----------------------------------------------------------------------------------

class MinimapSave : public MinimapFixture {
protected:
    bool Write(uint32_t version) {
        KXFile file("minimap.sav", KXFile::ModeWrite);
        file.SetStreamVersion(version);
        return mpMinimap->Serialize(file);
    }
    bool Read(uint32_t version) {
        KXFile file("minimap.sav", KXFile::ModeRead);
        file.SetStreamVersion(version);
        return mpMinimap->Serialize(file);
    }
};

TEST_F(MinimapSave, RoundTripsFieldByField) {
    mpMinimap->SetMinimapPosition(KXGeoPoint2D(10, 20));
    auto* first = Add(new TestElement(3), KXGeoPoint2D(10, 10));
    auto* second = Add(new TestElement(3), KXGeoPoint2D(20, 20));
    mpMinimap->SetHighlighted(first);
    mpMinimap->SetHighlighted(second);
    mpMinimap->DisplayForDelayedElements();
    for (int frame = 0; frame < 5 + 26; ++frame) mpMinimap->Refresh();
    mpMinimap->DisplayMap(false, true);
    mpMinimap->DisplayMap(true, false);
    mpMinimap->Refresh();
    const float progress = mpMinimap->GetMapProgress();
    const uint32_t delay = mpMinimap->GetHighlightDelay();
    ASSERT_TRUE(Write(KXFile::CurrentStreamVersion));

    // Another minimap somewhere else reads it back.
    mpMinimap.reset();
    mpMinimap = std::make_unique<VLMinimap>();
    mpMinimap->Create(L"Minimap", KXGeoBoundingBox2D(237, 38, 237, 38), 0);
    ASSERT_TRUE(Read(KXFile::CurrentStreamVersion));
    EXPECT_TRUE(mpMinimap->IsMapOpening());
    EXPECT_FALSE(mpMinimap->IsDisplayed());
    EXPECT_EQ(mpMinimap->GetMapProgress(), progress);
    EXPECT_EQ(mpMinimap->GetHighlightDelay(), delay);
    EXPECT_TRUE(mpMinimap->IsOpenedForHighlights());
    EXPECT_TRUE(mpMinimap->IsCentred());
    EXPECT_EQ(mpMinimap->GetMapBox().GetTopLeft(), KXGeoPoint2D(116, 76));
    ASSERT_EQ(mpMinimap->GetHighlighted().size(), 2u);
    EXPECT_EQ(mpMinimap->GetHighlighted()[0].mpElement, first);
    EXPECT_EQ(mpMinimap->GetHighlighted()[1].mpElement, second);
    EXPECT_EQ(mpMinimap->GetHighlighted()[0].mbVisible, true);
    EXPECT_EQ(mpMinimap->GetHighlighted()[1].mbVisible, false);
    // The loaded unfolding goes on; the saved place comes back when a folding ends.
    for (int frame = 0; frame < 4; ++frame) mpMinimap->Refresh();
    ASSERT_TRUE(mpMinimap->IsDisplayed());
    mpMinimap->DisplayMap(false, false);
    for (int frame = 0; frame < 3; ++frame) mpMinimap->Refresh();
    EXPECT_EQ(mpMinimap->GetMapBox().GetTopLeft(), KXGeoPoint2D(10, 20));
}

TEST_F(MinimapSave, Version24HasNoCentringAndAnIdOfNoElementIsDropped) {
    mpMinimap->SetMinimapPosition(KXGeoPoint2D(10, 20));
    auto* kept = Add(new TestElement(3), KXGeoPoint2D(10, 10));
    auto* gone = Add(new TestElement(3), KXGeoPoint2D(20, 20));
    mpMinimap->SetHighlighted(gone);
    mpMinimap->SetHighlighted(kept);
    mpMinimap->DisplayForDelayedElements();
    ASSERT_TRUE(Write(24));
    mpEngine->marrayElements.Destroy();
    mpEngine->marrayElements.InsertLast(kept);
    delete gone;
    mpMinimap.reset();
    mpMinimap = std::make_unique<VLMinimap>();
    mpMinimap->Create(L"Minimap", KXGeoBoundingBox2D(237, 38, 237, 38), 0);
    ASSERT_TRUE(Read(24));
    EXPECT_FALSE(mpMinimap->IsCentred());
    EXPECT_EQ(mpMinimap->GetMapBox().GetTopLeft(), KXGeoPoint2D(10, 20)) << "the profile's place";
    ASSERT_EQ(mpMinimap->GetHighlighted().size(), 1u);
    EXPECT_EQ(mpMinimap->GetHighlighted()[0].mpElement, kept);
    // Version 24 wrote no centring: the chunk is 16 + 1 + 1 + 4 + 4 + 1 + 4 + 2 * 5 bytes.
    KXFile file("minimap.sav", KXFile::ModeRead);
    EXPECT_EQ(file.GetSize(), 41u);
}

TEST_F(MinimapSave, CutChunkFailsWithAReportAndKeepsWhatWasRead) {
    mpMinimap->DisplayMap(true, false);
    ASSERT_TRUE(Write(KXFile::CurrentStreamVersion));
    std::vector<char> bytes = zrtest::ReadFileBytes("minimap.sav");
    bytes.resize(16 + 3);
    zrtest::WriteFileBytes("minimap.sav", bytes);
    mpMinimap->DisplayMap(false, true);
    zrtest::ReportLog log;
    EXPECT_FALSE(Read(KXFile::CurrentStreamVersion));
    ASSERT_FALSE(log.mvecReports.empty());
    EXPECT_EQ(log.mvecReports[0].mstrFile, "VLMinimap.cpp");
    EXPECT_FALSE(log.mvecReports[0].mbFatal);
    EXPECT_TRUE(mpMinimap->IsMapOpening()) << "the fields before the cut keep what they got";
}

TEST_F(MinimapSave, WrongTagIsFatal) {
    {
        KXFile file("minimap.sav", KXFile::ModeWrite);
        Toolbox::ValidateStream(file, "VLShortBriefings");
        uint8_t rest[32] = {};
        file.Serialize(static_cast<const void*>(rest), 32);
    }
    EXPECT_FATAL_REPORT(Read(KXFile::CurrentStreamVersion), "Digital signature of readed stream is not valid (VLMinimap)");
}

}  // namespace
}  // namespace minimaptest
