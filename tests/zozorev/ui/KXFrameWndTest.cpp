/*
 * Exercises a frame window holding three picture widgets: their placement, the events they report,
 * their refresh records, exclusion, deletion and partial redraws. The fixture puts one frame from
 * (20, 20) to (100, 80) into the UI and adds widgets A, B and C with positions relative to it.
 * Input tests place the mouse with MoveTo and read the linked chain that Step returns. Drawing
 * tests go through the frame and then read how often each widget's renderer ran, a count that adds
 * up over a test.
 */
#include <gtest/gtest.h>

#include <memory>

#include "tests/zozorev/ui/WidgetFixture.h"
#include "zozorev/ui/KXWidgetPicture.h"

namespace {

using namespace uitest;

using Counted = KXWidgetPicture<CountingRenderer>;

class KXFrameWndTest : public WidgetFixture {
protected:
    void SetUp() override {
        WidgetFixture::SetUp();
        mpUI->RemoveWindow(nullptr);
        mFrame.Create(L"frame", KXGeoBoundingBox2D(20, 20, 100, 80), 0);
        mpUI->AddWindow(&mFrame);
        // The frame is handed raw pointers while these unique_ptrs keep ownership, so a widget
        // stays valid for the test after the frame has dropped it.
        for (auto* widget : {&mpA, &mpB, &mpC}) *widget = std::make_unique<Counted>();
        // Relative to the window: A at (30, 30), B at (30, 50), C outside the window's box.
        AddTo(*mpA, 10, 10);
        AddTo(*mpB, 10, 30);
        AddTo(*mpC, 100, 70);
    }
    void AddTo(Counted& widget, float x, float y) {
        // The box is a bare corner without extent; the size comes from the picture, which is 20 x
        // 10, so A ends up at (30, 30)-(50, 40).
        widget.Create(L"w", KXGeoBoundingBox2D(x, y, x, y), 0, kPicture);
        mFrame.AddWidget(&widget);
    }
    std::string Order() const {
        std::string order;
        for (int32_t i = 0; i < mFrame.GetWidgetCount(); ++i)
            order += mFrame.GetWidget(i) == mpA.get() ? 'A' : mFrame.GetWidget(i) == mpB.get() ? 'B' : 'C';
        return order;
    }
    uint32_t Renders(const Counted& widget) const { return widget.GetRenderer().mulRenders; }

    KXFrameWnd mFrame;
    std::unique_ptr<Counted> mpA, mpB, mpC;
};

TEST_F(KXFrameWndTest, WidgetsArePlacedRelativeToTheWindow) {
    EXPECT_EQ(mpA->GetPosition(), KXGeoBoundingBox2D(30, 30, 50, 40));
    EXPECT_EQ(mpC->GetPosition(), KXGeoBoundingBox2D(120, 90, 140, 100));
    mFrame.SetPosition(KXGeoPoint2D(0, 10));  // moved by (-20, -10), widgets with it
    EXPECT_EQ(mFrame.GetPosition(), KXGeoBoundingBox2D(0, 10, 80, 70));
    EXPECT_EQ(mpA->GetPosition(), KXGeoBoundingBox2D(10, 20, 30, 30));
    EXPECT_EQ(mpA->GetRenderer().GetPosition(), KXGeoBoundingBox2D(10, 20, 30, 30));
    mFrame.ExcludeWidget(mpB.get());
    // The shift is taken from the box's top-left corner: going from (0, 10) to (10, 10) is (10,
    // 0), which carries B from (10, 40) to (20, 40).
    mFrame.SetPosition(KXGeoBoundingBox2D(10, 10, 20, 20));  // excluded widgets move too; sizes stay
    EXPECT_EQ(mpB->GetPosition(), KXGeoBoundingBox2D(20, 40, 40, 50));
}

TEST_F(KXFrameWndTest, ChainHeadsWithTheWindowWhileTheMouseIsInside) {
    MoveTo(35, 35);  // over A
    const KXUIEvent* chain = Step();
    ASSERT_NE(chain, nullptr);
    EXPECT_EQ(chain->mMsg, KXUIMsgWindow);
    EXPECT_EQ(chain->mpWidget, &mFrame);
    EXPECT_EQ(Codes(chain, mpA.get()), CodeList{0});
    // Outside the window's box, over C: no window record, C's focus all the same.
    MoveTo(125, 95);
    chain = Step();
    ASSERT_NE(chain, nullptr);
    // Widgets are hit by their own boxes, so C still reports although the frame around it does not
    // contain the mouse.
    EXPECT_EQ(chain->mpWidget, mpC.get());
    EXPECT_EQ(chain->mpNext, nullptr);
}

TEST_F(KXFrameWndTest, DisabledWindowsAndWindowsWithoutInput) {
    MoveTo(35, 35);
    // Clearing mbInput silences the event chain alone, while SetEnable(false) below stops events,
    // probes and drawing together.
    mFrame.mbInput = false;
    EXPECT_EQ(Step(), nullptr);
    EXPECT_NE(mFrame.ProbeRefresh(0), nullptr);  // still drawn
    mFrame.mbInput = true;
    mFrame.SetEnable(false);
    EXPECT_FALSE(mFrame.IsEnabled());
    EXPECT_EQ(Step(), nullptr);
    EXPECT_EQ(mFrame.ProbeRefresh(0), nullptr);
    mFrame.Refresh();
    mFrame.Restore();
    KXGeoBoundingBox2D all(0, 0, 160, 120);
    mFrame.Restore(all);
    // A count of 0 also shows that the successful probe above gathered records without rendering
    // anything.
    EXPECT_EQ(Renders(*mpA), 0u);
}

TEST_F(KXFrameWndTest, ProbesLinkTheIncludedWidgetsInOrder) {
    // An excluded widget keeps its slot in the window but is left out of the links, so A's record
    // points straight to C's.
    mFrame.ExcludeWidget(mpB.get());
    const KXUIRefresh* records = mFrame.ProbeRefresh(0);
    ASSERT_NE(records, nullptr);
    EXPECT_EQ(records->mpWidget, mpA.get());
    ASSERT_NE(records->mpNext, nullptr);
    EXPECT_EQ(records->mpNext->mpWidget, mpC.get());
    EXPECT_EQ(records->mpNext->mpNext, nullptr);
    mFrame.Refresh();
    EXPECT_EQ(Renders(*mpA), 1u);
    EXPECT_EQ(Renders(*mpB), 0u);
}

TEST_F(KXFrameWndTest, ExcludeIncludeAndDelete) {
    EXPECT_TRUE(mFrame.ExcludeWidget(mpB.get()));
    EXPECT_FALSE(mFrame.ExcludeWidget(mpB.get()));
    // Never added to the frame, so there is nothing to exclude and the call returns false, just as
    // for a widget already excluded.
    Counted stranger;
    EXPECT_FALSE(mFrame.ExcludeWidget(&stranger));
    EXPECT_TRUE(mFrame.IsExcluded(mpB.get()));
    MoveTo(35, 55);  // over B
    EXPECT_EQ(Codes(Step(), mpB.get()), CodeList{});
    EXPECT_TRUE(mFrame.IncludeWidget(mpB.get()));
    EXPECT_FALSE(mFrame.IncludeWidget(mpB.get()));
    // The mouse has not moved since the last step; B reports again simply because it is included.
    EXPECT_EQ(Codes(Step(), mpB.get()), CodeList{0});

    EXPECT_TRUE(mFrame.DeleteWidget(mpA.get()));  // the last widget takes its place
    // ABC turns into CB, not BC, so an index taken before a deletion may name another widget
    // afterwards.
    EXPECT_EQ(Order(), "CB");
    EXPECT_FALSE(mFrame.DeleteWidget(mpA.get()));
    // A null pointer stands for all widgets: this one call takes the count from 2 to 0.
    EXPECT_TRUE(mFrame.DeleteWidget(nullptr));
    EXPECT_EQ(mFrame.GetWidgetCount(), 0);
}

TEST_F(KXFrameWndTest, RestoringABoxRedrawsTheWidgetsOverIt) {
    KXGeoBoundingBox2D box(45, 35, 60, 52);  // overlaps A and the top of B, not C
    mFrame.Restore(box);
    EXPECT_EQ(Renders(*mpA), 1u);
    EXPECT_EQ(Renders(*mpB), 1u);
    EXPECT_EQ(Renders(*mpC), 0u);
    KXGeoBoundingBox2D inner(32, 32, 33, 33);  // inside A only
    mFrame.Restore(inner);
    EXPECT_EQ(Renders(*mpA), 2u);
    EXPECT_EQ(Renders(*mpB), 1u);
}

}  // namespace
