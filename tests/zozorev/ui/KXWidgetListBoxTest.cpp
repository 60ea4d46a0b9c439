/*
 * Moves the mouse, wheel and buttons over a list box and compares the events of each loop as pairs
 * of code and parameter. Make fills a list and draws it once, ScrollTo brings it to a starting
 * row, and ClickAlone gives a click that cannot count as double. Hovering, selecting and drawing
 * all depend on the first visible item, which the wheel, the bar and the knob change. The last
 * test covers redraw requests, which are kept for each of two pages.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/zozorev/ui/ControlFixture.h"
#include "zozorev/ui/KXWidgetListBox.h"

namespace {

using namespace uitest;

using ListBox = KXWidgetListBox<KXUIRendererListbox, uint32_t>;
// Stands for "no row", both as an item index and as the parameter of an event.
constexpr uint32_t kNone = ListBox::kNone;

// A list box at (10, 10)-(110, 110) with rows 10 pixels tall (10 rows) and its bar, 6 wide, at
// x 104 to 110; row i shows at y = 10 + 10 (i - first visible).
class KXWidgetListBoxTest : public ControlFixture {
protected:
    ListBox& Make(ListBox& list, int items) {
        list.Create(L"list", KXGeoBoundingBox2D(10, 10, 110, 110), 0, kScrollbar);
        list.SetFont(&mFont, &mFocused, &mSelected, false);
        // The value is the index plus 100, so a test can tell an item's value from its index: item
        // 4 holds 104.
        for (int i = 0; i < items; ++i) list.AddItem(L"item" + std::to_wstring(i), static_cast<uint32_t>(100 + i), 0);
        mWindow.AddWidget(&list);
        mpUI->RefreshLoop(1);  // the first draw composes the bar
        return list;
    }
    // Scrolls down by the wheel over the rows until that item is the first visible.
    void ScrollTo(ListBox& list, uint16_t first) {
        // Leaves the mouse at (50, 50), over the rows. A target that cannot be reached ends in the
        // failed assertion instead of an endless loop: with 25 items in 10 rows the last first
        // item is 15.
        MoveTo(50, 50);
        Step();
        while (list.GetFirstVisibleItem() < first) ASSERT_NE(Wheel(-1), nullptr);
    }
    // A click after the double-click window of any earlier one.
    EventList ClickAlone(ListBox& list) {
        // Events of these waiting loops are dropped, among them the focus of a mouse that has just
        // arrived; only those of the press and the release are returned.
        for (int i = 0; i <= KXUIMouse::kDoubleClickLoops; ++i) Step();
        Press();
        EventList events = StepEvents(&list);
        Release();
        const EventList release = StepEvents(&list);
        events.insert(events.end(), release.begin(), release.end());
        return events;
    }

    // One font each for plain, focused and selected rows, so the font that placed a letter tells
    // how its row was highlighted.
    fonttest::FixedFont mFont, mFocused, mSelected;
};

TEST_F(KXWidgetListBoxTest, HoverSelectDoubleClickAndRightClick) {
    ListBox list;
    Make(list, 25);
    MoveTo(50, 45);  // row 3
    // The list takes the focus first; the row under the mouse, (45 - 10) / 10 = 3, follows one
    // loop later.
    EXPECT_EQ(StepEvents(&list), (EventList{{KXUIMsgFocus, 0}}));
    EXPECT_EQ(StepEvents(&list), (EventList{{KXUIMsgRowFocus, 3}}));
    MoveTo(50, 55);
    EXPECT_EQ(StepEvents(&list), (EventList{{KXUIMsgRowFocus, 4}}));
    Press();
    EXPECT_EQ(StepEvents(&list), EventList{});
    // Holding the exclusive place lets the list see the release even when it happens elsewhere.
    EXPECT_EQ(mpUI->mpExclusiveWidget, &list);
    Release();
    EXPECT_EQ(StepEvents(&list), (EventList{{KXUIMsgSelectionChanged, 4}}));
    EXPECT_EQ(list.GetIndexOfSelectedItem(), 4);
    EXPECT_EQ(list.GetSelectedItem(), 104u);
    EXPECT_EQ(mpUI->mpExclusiveWidget, nullptr);
    EXPECT_EQ(Click(&list), CodeList{KXUIMsgSelect});  // the double click
    Press(kButtonRight);
    Step();
    Release(kButtonRight);
    // A right click clears the selection and reports it as a change to no row.
    EXPECT_EQ(StepEvents(&list), (EventList{{KXUIMsgSelectionChanged, kNone}}));
    EXPECT_EQ(list.GetIndexOfSelectedItem(), kNone);
    MoveTo(150, 115);
    EXPECT_EQ(StepEvents(&list), (EventList{{KXUIMsgRowFocus, kNone}}));
    EXPECT_EQ(list.GetInputState(), ListBox::kDefault);
}

TEST_F(KXWidgetListBoxTest, ReleasingOutsideLeavesTheSelection) {
    ListBox list;
    Make(list, 25);
    MoveTo(50, 45);
    Step();
    // The second step takes up the row focus, so that neither focus event shows up in the checks
    // below.
    Step();
    Press();
    Step();
    MoveTo(150, 100);
    EXPECT_EQ(StepEvents(&list), (EventList{{KXUIMsgRowFocus, kNone}}));
    // Outside, the row focus is lost but the press is still held, so the state stays until the
    // release.
    EXPECT_EQ(list.GetInputState(), ListBox::kItemsSelected);
    Release();
    EXPECT_EQ(StepEvents(&list), EventList{});
    EXPECT_EQ(list.GetInputState(), ListBox::kDefault);
    EXPECT_EQ(list.GetIndexOfSelectedItem(), kNone);
    EXPECT_EQ(mpUI->mpExclusiveWidget, nullptr);
}

TEST_F(KXWidgetListBoxTest, WheelScrollsWhileThereIsMoreBelowOrAbove) {
    ListBox list;
    Make(list, 25);
    MoveTo(50, 50);
    Step();
    EXPECT_EQ(Codes(Wheel(1), &list), CodeList{});  // at the top already
    // At 14 one more step is allowed, since 25 >= 14 + 10 + 1. It shows items 15 to 24, the end of
    // the list.
    ScrollTo(list, 14);
    EXPECT_EQ(Codes(Wheel(-1), &list), CodeList{KXUIMsgScrollForward});
    EXPECT_EQ(list.GetFirstVisibleItem(), 15);
    EXPECT_EQ(Codes(Wheel(-1), &list), CodeList{});  // 25 >= 15 + 10 + 1 is false
    EXPECT_EQ(list.GetFirstVisibleItem(), 15);
    EXPECT_EQ(Codes(Wheel(1), &list), CodeList{KXUIMsgScrollBack});
    EXPECT_EQ(list.GetFirstVisibleItem(), 14);
    EXPECT_EQ(list.GetEvent().mpParam, 0u);

    // A list that fits shows the whole knob and does not scroll either way.
    ListBox small;
    // This list is not added to the window; the wheel input is handed to it directly.
    small.Create(L"small", KXGeoBoundingBox2D(10, 10, 110, 110), 0, kScrollbar);
    small.SetFont(&mFont, &mFont, &mFont, false);
    for (int i = 0; i < 8; ++i) small.AddItem(L"x", 0, 0);
    KXUIInput input;
    input.mpointPosition = KXGeoPoint2D(50, 50);
    for (const int16_t wheel : {-1, 1}) {
        input.mswWheel = wheel;
        EXPECT_EQ(small.ProcessMouseWheel(input), nullptr);
    }
    // Eight items fit into ten rows, so the knob fills the whole bar.
    EXPECT_EQ(small.GetRenderer().GetKnobSize(), 1.f);
}

TEST_F(KXWidgetListBoxTest, BarClicksScrollByOneAndTheKnobItselfDoesNothing) {
    ListBox list;
    Make(list, 25);
    // The figures fit a track of 98 pixels from y 11: the knob is 98 * 10 / 25 = 39.2 long and
    // starts 5 * 98 / 25 = 19.6 below the top.
    ScrollTo(list, 5);  // the knob from 30.6 to 69.8
    MoveTo(106, 15);
    Step();
    EXPECT_EQ(list.GetInputState(), ListBox::kScrollFocused);
    EXPECT_EQ(ClickAlone(list), (EventList{{KXUIMsgScrollBack, 0}}));
    EXPECT_EQ(list.GetFirstVisibleItem(), 4);
    MoveTo(106, 40);  // on the knob
    // With item 4 first the knob has moved up by about 4 pixels and still covers y 40.
    EXPECT_EQ(ClickAlone(list), EventList{});
    MoveTo(106, 100);
    EXPECT_EQ(ClickAlone(list), (EventList{{KXUIMsgScrollForward, 0}}));
    EXPECT_EQ(list.GetFirstVisibleItem(), 5);
    MoveTo(50, 50);
    Step();
    EXPECT_EQ(list.GetInputState(), ListBox::kItemsFocused);
}

TEST_F(KXWidgetListBoxTest, DraggingTheKnobStepsOneItemPerLoop) {
    ListBox list;
    Make(list, 25);  // the knob from 11 to 50.2, 3 pixels per item
    MoveTo(106, 20);
    Step();
    Press();
    EXPECT_EQ(StepEvents(&list), EventList{});
    EXPECT_EQ(list.GetInputState(), ListBox::kScrollPushed);
    EXPECT_EQ(mpUI->mpExclusiveWidget, &list);
    MoveTo(106, 25);
    EXPECT_EQ(StepEvents(&list), (EventList{{KXUIMsgScrollForward, 1}}));
    MoveTo(106, 27);  // 2 pixels: not enough
    // Counted from y 25, where the last step was made, and short of the 3 pixels an item needs.
    EXPECT_EQ(StepEvents(&list), EventList{});
    MoveTo(106, 60);
    // The move is worth about ten items but scrolls by one. The parameter follows the position: 1,
    // then 2, then 1 again on the way back.
    EXPECT_EQ(StepEvents(&list), (EventList{{KXUIMsgScrollForward, 2}}));
    EXPECT_EQ(StepEvents(&list), EventList{});  // one step per move
    MoveTo(106, 50);
    EXPECT_EQ(StepEvents(&list), (EventList{{KXUIMsgScrollBack, 1}}));
    // The x no longer matters for the release: it ends the drag and gives up the exclusive place.
    MoveTo(140, 50);  // released beside the list box
    Release();
    EXPECT_EQ(StepEvents(&list), EventList{});
    EXPECT_EQ(list.GetInputState(), ListBox::kDefault);
    EXPECT_EQ(mpUI->mpExclusiveWidget, nullptr);
}

TEST_F(KXWidgetListBoxTest, RefreshDrawsTheVisibleRowsWithTheirHighlight) {
    ListBox list;
    Make(list, 25);
    ScrollTo(list, 2);
    MoveTo(50, 25);  // row 1: item 3
    Step();
    Press();
    Step();
    Release();
    Step();
    MoveTo(50, 45);  // item 5
    Step();
    ASSERT_EQ(list.GetIndexOfSelectedItem(), 3);
    ASSERT_EQ(list.GetIndexOfFocusedItem(), 5);
    // Drops the letters of earlier draws, since this font's are counted below; of the other two
    // fonts only the last letter is read.
    mFont.mPlaced.clear();
    ASSERT_TRUE(list.Refresh());
    ASSERT_FALSE(mSelected.mPlaced.empty());
    EXPECT_EQ(mSelected.mPlaced.back().y, 20);
    EXPECT_EQ(mFocused.mPlaced.back().y, 40);
    // Items 2, 4 and 6 to 9 have five letters, items 10 and 11 six: 30 + 12 = 42.
    EXPECT_EQ(mFont.mPlaced.size(), 6u * 5 + 2 * 6);  // the other eight rows, "item2" to "item11"
    EXPECT_EQ(mFont.mPlaced.back().y, 100);
}

TEST_F(KXWidgetListBoxTest, ProbesAskForARedrawOnlyAfterAChange) {
    ListBox list;
    Make(list, 3);
    // Make has drawn page 1; with this loop both pages are up to date and neither asks for
    // anything.
    mpUI->RefreshLoop(2);
    EXPECT_EQ(list.ProbeRefresh(1), nullptr);
    EXPECT_EQ(list.ProbeRefresh(2), nullptr);
    list.AddItem(L"new", 7, 0);  // not until something else asks
    EXPECT_EQ(list.ProbeRefresh(1), nullptr);
    // The items are now 0 to 3, so index 4 is refused and causes no redraw.
    EXPECT_FALSE(list.SetItemText(4, L"none"));
    EXPECT_EQ(list.ProbeRefresh(1), nullptr);
    EXPECT_TRUE(list.SetItemText(3, L"renamed"));
    EXPECT_EQ(list.GetItemText(3), L"renamed");

    for (const uint32_t frame : {1u, 2u}) {
        const KXUIRefresh* record = list.ProbeRefresh(frame);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->mulCode, KXUIRefresh::kEraseRedraw);
        EXPECT_EQ(record->mboxArea, KXGeoBoundingBox2D(10, 10, 110, 110));
        // The probe itself uses up the request, even without a Refresh, and does so for its own
        // page only.
        EXPECT_EQ(list.ProbeRefresh(frame), nullptr);
    }
    list.DeleteAllItems();
    EXPECT_EQ(list.GetItemCount(), 0);
    // Frames 3 and 4 fall on different pages again, so emptying the list has to reach both.
    EXPECT_NE(list.ProbeRefresh(3), nullptr);
    EXPECT_NE(list.ProbeRefresh(4), nullptr);
    list.Restore();
    EXPECT_NE(list.ProbeRefresh(3), nullptr);
    EXPECT_NE(list.ProbeRefresh(4), nullptr);
    EXPECT_EQ(list.TransformStateIntoID(), KXResourceWidgetID(1));
}

}  // namespace
