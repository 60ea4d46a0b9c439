#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/zozorev/render/FontFixtures.h"
#include "tests/zozorev/ui/WidgetFixture.h"
#include "zozorev/ui/KXWidgetButton.h"
#include "zozorev/ui/KXWidgetPicture.h"

namespace {

using namespace uitest;

using Counted = KXWidgetPicture<CountingRenderer>;
using Button = KXWidgetButton<KXUIRendererBitmap>;

class KXUITest : public UIFixture {
protected:
    void SetUp() override {
        UIFixture::SetUp();
        MakeUI(true);
        for (KXFrameWnd* window : {&mBottom, &mTop}) window->Create(L"w", KXGeoBoundingBox2D(0, 0, 160, 120), 0);
        mpUI->AddWindow(&mBottom);
        mpUI->AddWindow(&mTop);
        mpLower = std::make_unique<Button>();
        mpUpper = std::make_unique<Button>();
        Place(*mpLower, mBottom, 40, 40);
        Place(*mpUpper, mTop, 40, 70);
        MoveTo(150, 110);
        Step();
    }
    template <typename W>
    void Place(W& widget, KXFrameWnd& window, float x, float y, int32_t resource = kButton) {
        widget.Create(L"w", KXGeoBoundingBox2D(x, y, x, y), 0, resource);
        window.AddWidget(&widget);
    }
    std::string Stack() const {
        std::string stack;
        for (int32_t i = 0; i < mpUI->GetWindowCount(); ++i) stack += mpUI->GetWindow(i) == &mBottom ? 'B' : 'T';
        return stack;
    }
    // The emitters of the chain: B and T for the windows, l and u for the buttons.
    std::string Emitters(const KXUIEvent* chain) const {
        std::string emitters;
        for (; chain != nullptr; chain = chain->mpNext)
            emitters += chain->mpWidget == &mBottom ? 'B' : chain->mpWidget == &mTop ? 'T' : chain->mpWidget == mpLower.get() ? 'l' : 'u';
        return emitters;
    }
    // Steps with the mouse resting until the tooltip shows; the number of steps, or 0 after 100.
    int StepsUntilTooltip() {
        for (int step = 1; step <= 100; ++step) {
            Step();
            if (mpUI->IsTooltipShown()) return step;
        }
        return 0;
    }

    KXFrameWnd mBottom, mTop;
    std::unique_ptr<Button> mpLower, mpUpper;
    // 5 pixels a letter, 10 high. A member, so that it outlives the UI, which detaches it when it goes.
    fonttest::FixedFont mFont;
};

TEST_F(KXUITest, StackOperations) {
    EXPECT_FALSE(mpUI->AddWindow(&mTop));
    mpUI->MoveToBack(&mTop);
    EXPECT_EQ(Stack(), "TB");
    mpUI->MoveToFront(&mTop);
    EXPECT_EQ(Stack(), "BT");
    KXFrameWnd stranger;
    mpUI->MoveToFront(&stranger);
    EXPECT_EQ(Stack(), "BT");
    EXPECT_FALSE(mpUI->SetInputOnWindow(&stranger, false));
    EXPECT_FALSE(mpUI->RemoveWindow(&stranger));
    // The input flag moves with its window.
    EXPECT_TRUE(mpUI->SetInputOnWindow(&mBottom, false));
    mpUI->MoveToFront(&mBottom);
    EXPECT_EQ(Stack(), "TB");
    EXPECT_EQ(Emitters(Step()), "T");
    EXPECT_TRUE(mpUI->RemoveWindow(&mTop));
    EXPECT_EQ(Stack(), "B");
    EXPECT_TRUE(mpUI->RemoveWindow(nullptr));
    EXPECT_EQ(Step(), nullptr);  // no window: no events, the keyboard and mouse still advance
    Press();
    Step();
    Release();
    Step();
    EXPECT_EQ(mpUI->mpMouse->muwButtonState, KXUIMouseLeftClick);
}

TEST_F(KXUITest, InputGoesToEveryWindowBottomFirstUnlessExclusive) {
    MoveTo(45, 45);  // over the lower button
    EXPECT_EQ(Emitters(Step()), "BlT");
    mpUI->mpExclusiveWidget = mpUpper.get();
    EXPECT_EQ(Emitters(Step()), "");  // the upper button is not under the mouse
    MoveTo(45, 75);
    EXPECT_EQ(Emitters(Step()), "u");
    mpUI->mpExclusiveWindow = &mBottom;  // the window comes first
    EXPECT_EQ(Emitters(Step()), "Bl");  // the lower button left: default
    mpUI->mpExclusiveWindow = nullptr;
    mpUI->mpExclusiveWidget = nullptr;
    mpUI->SetInputOnWindow(&mBottom, false);
    EXPECT_EQ(Emitters(Step()), "Tu");
}

TEST_F(KXUITest, NoDispatchStillAdvancesTheMouse) {
    MoveTo(45, 45);
    mpLower->mbTooltip = true;
    Step();
    Press();
    EXPECT_EQ(Step(true), nullptr);
    EXPECT_EQ(mpUI->mpMouse->muwButtonState, KXUIMouseLeftHeld);
    EXPECT_EQ(mpUI->mpMouse->mpointPosition, KXGeoPoint2D(45, 45));
    EXPECT_EQ(mpLower->GetInputState(), Button::kFocus);
}

TEST_F(KXUITest, ResetClosesTheDoubleClickWindowsAndPressTimes) {
    MoveTo(45, 45);
    mpLower->muwHotKey = 97;
    PressKey(97);
    Step();
    ReleaseKey(97);
    EXPECT_EQ(Codes(Step(), mpLower.get()), std::vector<uint32_t>{2});
    Press();
    Step();
    Release();
    Step();
    mpUI->Reset();
    EXPECT_EQ(mpUI->mpMouse->muwButtonState, 0);
    // Neither the click nor the key's release that follow is a double.
    Press();
    Step();
    Release();
    Step();
    EXPECT_EQ(mpUI->mpMouse->muwButtonState, KXUIMouseLeftClick);
    PressKey(97);
    Step();
    ReleaseKey(97);
    EXPECT_EQ(Codes(Step(), mpLower.get()), std::vector<uint32_t>{2});
}

TEST_F(KXUITest, TooltipShowsAfterItsDelay) {
    mpUI->mulTooltipDelay = 25;
    mpLower->mbTooltip = true;
    mpLower->mstrTooltipText = L"Lower";
    MoveTo(45, 45);
    EXPECT_EQ(StepsUntilTooltip(), 27);
    EXPECT_EQ(mpUI->GetTooltipText(), L"Lower");
    mpLower->mstrTooltipText = L"Changed";  // followed while shown
    Step();
    EXPECT_EQ(mpUI->GetTooltipText(), L"Changed");
    // Away: the button's default event keeps a shown tooltip one loop more; then it goes.
    MoveTo(100, 100);
    Step();
    EXPECT_TRUE(mpUI->IsTooltipShown());
    Step();
    EXPECT_FALSE(mpUI->IsTooltipShown());
    // While counting, one loop away starts the count again.
    MoveTo(45, 45);
    for (int i = 0; i < 20; ++i) Step();
    MoveTo(100, 100);
    Step();
    MoveTo(45, 45);
    EXPECT_EQ(StepsUntilTooltip(), 27);

    // The default delay; and a disabled widget's hover counts too.
    mpUI->mulTooltipDelay = KXUI::kDefaultTooltipDelay;
    mpLower->SetEnable(false);
    MoveTo(100, 100);
    Step();
    MoveTo(45, 45);
    EXPECT_EQ(StepsUntilTooltip(), 77);
}

TEST_F(KXUITest, TwoSourcesInOneLoopShowNoTooltip) {
    mpUI->mulTooltipDelay = 2;
    mpLower->mbTooltip = true;
    mBottom.mbTooltip = true;
    mBottom.mstrTooltipText = L"Window";
    MoveTo(45, 45);
    EXPECT_EQ(StepsUntilTooltip(), 0);
    MoveTo(100, 100);  // the window alone
    EXPECT_EQ(StepsUntilTooltip(), 4);
    EXPECT_EQ(mpUI->GetTooltipText(), L"Window");
}

TEST_F(KXUITest, TooltipIsDrawnByTheMouseAndErasedPerPage) {
    mpUI->SetFontForTooltip(&mFont, nullptr);
    mpUI->mulTooltipDelay = 0;
    mpLower->mbTooltip = true;
    mpLower->mstrTooltipText = L"tip";
    MoveTo(45, 45);
    Step();
    Step();
    ASSERT_TRUE(mpUI->IsTooltipShown());
    mpUI->RefreshLoop(0);  // page 1
    ASSERT_FALSE(mFont.mPlaced.empty());
    const KXGeoBoundingBox2D box = mpUI->GetTooltipBox(1);
    EXPECT_EQ(box.GetTopLeft(), KXGeoPoint2D(45, 35));  // the mouse, less the font's height
    EXPECT_TRUE(mpUI->IsTooltipDrawn(1));
    EXPECT_FALSE(mpUI->IsTooltipDrawn(0));

    // Gone: each page cleans its own box on its next refresh.
    MoveTo(100, 100);
    Step();
    Step();
    ASSERT_FALSE(mpUI->IsTooltipShown());
    mpManager->Fill(0, &box, 0x0F0F, 0);
    mpUI->RefreshLoop(1);  // page 0
    EXPECT_EQ(Pixel(46, 36), 0x0F0F);
    mpUI->RefreshLoop(2);  // page 1
    EXPECT_EQ(Pixel(46, 36), kBackground);
    EXPECT_FALSE(mpUI->IsTooltipDrawn(1));
    // The widget under it was drawn again over the cleaned box.
    EXPECT_EQ(Pixel(46, 41), StateColor(kButton, 1));
}

TEST_F(KXUITest, TooltipStaysOnTheScreen) {
    mpUI->SetFontForTooltip(&mFont, nullptr);
    mpUI->mulTooltipDelay = 0;
    KXFrameWnd edge;
    edge.Create(L"edge", KXGeoBoundingBox2D(0, 100, 160, 120), 0);
    edge.mbTooltip = true;
    mpUI->AddWindow(&edge);
    const auto drawnBox = [&](float x, float y, const wchar_t* text) {
        edge.mstrTooltipText = text;
        MoveTo(x, y);
        Step();
        Step();
        EXPECT_TRUE(mpUI->IsTooltipShown());
        mpUI->RefreshLoop(0);
        return mpUI->GetTooltipBox(mpUI->GetPageCounter() & 1);
    };
    // Near the right edge it goes left of the mouse; near the bottom it moves up.
    KXGeoBoundingBox2D box = drawnBox(150, 105, L"abcdefgh");
    EXPECT_LE(box.GetBottomRight().x, 150);
    EXPECT_LE(box.GetBottomRight().y, 120);
    // No room on either side: from the anchor to the screen's edge, three lines high.
    box = drawnBox(30, 105, L"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa");
    EXPECT_EQ(box, KXGeoBoundingBox2D(30, 90, 160, 120));
}

// A tooltip font must not keep pointing at the render context of a UI that let it go or is gone.
TEST_F(KXUITest, TooltipFontsLetGoOfTheUIsContext) {
    fonttest::FixedFont shadow;
    mpUI->SetFontForTooltip(&mFont, &shadow);
    ASSERT_NE(mFont.GetRenderContext(), nullptr);
    mpUI->SetFontForTooltip(&shadow, nullptr);  // the first font is replaced, the second kept
    EXPECT_EQ(mFont.GetRenderContext(), nullptr);
    EXPECT_NE(shadow.GetRenderContext(), nullptr);
    mpUI->SetFontForTooltip(nullptr, nullptr);
    EXPECT_EQ(shadow.GetRenderContext(), nullptr);

    // One set again goes with the UI.
    mpUI->SetFontForTooltip(&mFont, &shadow);
    mpUI.reset();
    EXPECT_EQ(mFont.GetRenderContext(), nullptr);
    EXPECT_EQ(shadow.GetRenderContext(), nullptr);
}

TEST_F(KXUITest, RefreshLoopErasesAndRedrawsByTheRecords) {
    FillScreen(0x0F0F);
    mpUI->RefreshLoop(0);
    EXPECT_EQ(Pixel(45, 45), StateColor(kButton, 1));
    EXPECT_EQ(Pixel(100, 100), 0x0F0F);  // nothing else is touched
    mpLower->mbIdleVisible = false;
    mpUI->RefreshLoop(0);
    EXPECT_EQ(Pixel(45, 45), kBackground);  // erased from the background

    // Without a background every window is redrawn in full, every time.
    mpUI->mulBackgroundSurface = 0;
    mpLower->mbIdleVisible = true;
    FillScreen(0x0F0F);
    mpUI->RefreshLoop(0);
    mpUI->RefreshLoop(0);
    EXPECT_EQ(Pixel(45, 45), StateColor(kButton, 1));
    EXPECT_EQ(Pixel(45, 75), StateColor(kButton, 1));
}

TEST_F(KXUITest, RestoreRepaintsBothPages) {
    Counted counted;
    Place(counted, mTop, 100, 20, kPicture);
    mpUI->RefreshLoop(0);
    mpUI->RefreshLoop(1);
    EXPECT_EQ(counted.GetRenderer().mulRenders, 2u);  // once per page, then nothing to do
    mpUI->RefreshLoop(2);
    EXPECT_EQ(counted.GetRenderer().mulRenders, 2u);

    FillScreen(0x0F0F);
    uint32_t frame = 10;
    mpUI->Restore(&frame);
    EXPECT_EQ(frame, 12u);
    EXPECT_EQ(counted.GetRenderer().mulRenders, 4u);  // on both pages again
    EXPECT_EQ(Pixel(105, 25), 0x6000);
    EXPECT_EQ(Pixel(45, 45), StateColor(kButton, 1));
    EXPECT_EQ(Pixel(5, 5), kBackground);
    mpUI->Restore(nullptr);
    EXPECT_EQ(counted.GetRenderer().mulRenders, 6u);
}

TEST_F(KXUITest, RestoringABoxRepairsExactlyWhatWasCovered) {
    Counted inside, outside;
    Place(inside, mTop, 100, 20, kPicture);
    Place(outside, mTop, 100, 60, kPicture);
    mpUI->RefreshLoop(0);
    mpUI->RefreshLoop(1);
    // Something drawn over the box and over the other widget.
    KXGeoBoundingBox2D box(95, 15, 110, 35);
    mpManager->Fill(0, &box, 0x0F0F, 0);
    KXGeoBoundingBox2D other(100, 60, 120, 70);
    mpManager->Fill(0, &other, 0x0F0F, 0);
    const uint32_t before = outside.GetRenderer().mulRenders;
    mpUI->Restore(box);
    EXPECT_EQ(inside.GetRenderer().mulRenders, 4u);  // once per page
    EXPECT_EQ(outside.GetRenderer().mulRenders, before);
    EXPECT_EQ(Pixel(96, 16), kBackground);
    EXPECT_EQ(Pixel(105, 25), 0x6000);
    EXPECT_EQ(Pixel(105, 32), kBackground);
    EXPECT_EQ(Pixel(105, 65), 0x0F0F);  // not covered by the box: left alone
}

}  // namespace
