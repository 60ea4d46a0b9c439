#include <gtest/gtest.h>

#include <memory>

#include "tests/zozorev/render/FontFixtures.h"
#include "tests/zozorev/ui/WidgetFixture.h"
#include "zozorev/ui/KXUIRendererBitmap.h"
#include "zozorev/ui/KXUIRendererShadow.h"
#include "zozorev/ui/KXUIRendererText.h"
#include "zozorev/ui/KXWidgetLabel.h"
#include "zozorev/ui/KXWidgetMultiPicture.h"
#include "zozorev/ui/KXWidgetPicture.h"

namespace {

using namespace uitest;

using Picture = KXWidgetPicture<KXUIRendererBitmap>;
using ShadowPicture = KXWidgetPicture<KXUIRendererShadow>;
using MultiPicture = KXWidgetMultiPicture<KXUIRendererBitmap>;
using Label = KXWidgetLabel<KXUIRendererText>;

// A renderer of the game's kind: it replaces the hit test and the refresh answer of its base
// by functions of the same signature, which the widget templates call.
class EverywhereRenderer : public KXUIRendererBitmap {
public:
    bool IsRealPoint(const KXGeoPoint2D&) const { return true; }
    uint32_t GetWillBeRendered(KXResourceWidgetID) { return kRedrawAll; }
};

class KXWidgetRenderedTest : public WidgetFixture {
protected:
    template <typename W>
    static uint32_t Probe(W& widget, uint32_t frame) {
        const KXUIRefresh* record = widget.ProbeRefresh(frame);
        EXPECT_NE(record, nullptr);
        EXPECT_EQ(record->mpWidget, &widget);
        EXPECT_EQ(record->mpNext, nullptr);
        return record->mulCode;
    }
};

TEST_F(KXWidgetRenderedTest, CreateBindsAndSizesTheRenderer) {
    Picture none;
    none.Create(L"none", KXGeoBoundingBox2D(0, 0, 10, 10), 0, 0);
    EXPECT_EQ(none.GetRenderer().GetResource(), -1);  // 0 is no resource

    Picture sized;
    sized.Create(L"sized", KXGeoBoundingBox2D(5, 5, 5, 5), 7, kPicture);
    EXPECT_EQ(sized.GetPosition(), KXGeoBoundingBox2D(5, 5, 25, 15));
    EXPECT_EQ(sized.GetRenderer().GetFlags(), 7u);
    EXPECT_EQ(sized.GetRenderer().GetText(), L"sized");

    // Another width: the renderer takes the picture's size, the widget keeps its box for the mouse.
    Picture wide;
    wide.Create(L"wide", KXGeoBoundingBox2D(0, 0, 40, 30), 0, kPicture);
    EXPECT_EQ(wide.GetPosition(), KXGeoBoundingBox2D(0, 0, 40, 30));
    EXPECT_EQ(wide.GetRenderer().GetPosition(), KXGeoBoundingBox2D(0, 0, 20, 10));
    // A box set later is both boxes, and the picture is scaled into it.
    wide.AttachToDisplay(0);
    wide.SetPosition(KXGeoBoundingBox2D(100, 0, 140, 20));
    EXPECT_EQ(wide.GetRenderer().GetPosition(), KXGeoBoundingBox2D(100, 0, 140, 20));
    wide.Refresh();
    EXPECT_EQ(Pixel(139, 19), 0x6000);
}

TEST_F(KXWidgetRenderedTest, ProbesFollowThePagesAndTheState) {
    Picture picture;
    Add(picture, kPicture, 10, 10);
    EXPECT_EQ(Probe(picture, 0), KXUIRefresh::kRedraw);
    picture.Refresh();
    EXPECT_EQ(Probe(picture, 2), KXUIRefresh::kUnchanged);
    EXPECT_EQ(Probe(picture, 1), KXUIRefresh::kRedraw);  // the other page has not drawn it yet
    picture.Refresh();
    EXPECT_EQ(Probe(picture, 3), KXUIRefresh::kUnchanged);
    EXPECT_EQ(picture.ProbeRefresh(3)->mboxArea, KXGeoBoundingBox2D(10, 10, 30, 20));

    // Disabled: erased, and erased again on every pass, since erasing does not draw.
    picture.mbEnabled = false;
    EXPECT_EQ(Probe(picture, 4), KXUIRefresh::kErase);
    EXPECT_EQ(Probe(picture, 6), KXUIRefresh::kErase);
    picture.mbEnabled = true;
    picture.Restore();
    EXPECT_EQ(Probe(picture, 4), KXUIRefresh::kRedraw);
    EXPECT_EQ(Probe(picture, 5), KXUIRefresh::kRedraw);
}

TEST_F(KXWidgetRenderedTest, ShadowedWidgetsEraseBeforeRedrawing) {
    ShadowPicture picture;
    Add(picture, kPicture, 10, 10);
    picture.ProbeRefresh(0);
    picture.Refresh();
    EXPECT_EQ(Probe(picture, 0), KXUIRefresh::kUnchanged);
    picture.Restore();
    EXPECT_EQ(Probe(picture, 0), KXUIRefresh::kEraseRedraw);
    EXPECT_EQ(Probe(picture, 1), KXUIRefresh::kEraseRedraw);
}

TEST_F(KXWidgetRenderedTest, MultiPictureSwitchesPictures) {
    MultiPicture multi;
    Add(multi, kPictures, 10, 10);
    multi.ProbeRefresh(0);
    multi.Refresh();
    EXPECT_EQ(Pixel(15, 15), 0x7000);
    multi.SelectPicture(1);
    EXPECT_EQ(multi.GetPicture(), 1u);
    EXPECT_EQ(Probe(multi, 0), KXUIRefresh::kRedraw);
    multi.Refresh();
    EXPECT_EQ(Pixel(15, 15), 0x7100);
    multi.SelectPicture(5);  // beyond the resource's pictures: erased, and drawing it is reported
    EXPECT_EQ(Probe(multi, 0), KXUIRefresh::kErase);
    EXPECT_FALSE(multi.Refresh());
}

TEST_F(KXWidgetRenderedTest, PictureReportsFocusSelectAndReselect) {
    Picture picture;
    Add(picture, kPicture, 40, 40);
    picture.muwHotKey = 97;
    MoveTo(45, 45);
    EXPECT_EQ(StepCodes(&picture, 2), (CodeList{0, 0}));
    EXPECT_EQ(Click(&picture), (CodeList{0, 2}));
    EXPECT_EQ(StepCodes(&picture), CodeList{0});
    // The hot key selects from anywhere, at its release.
    MoveTo(100, 100);
    PressKey(97);
    EXPECT_EQ(StepCodes(&picture), CodeList{});
    ReleaseKey(97);
    EXPECT_EQ(StepCodes(&picture), CodeList{2});
    // A second release within the double-press delay is a double press, which a picture ignores.
    PressKey(97);
    Step();
    ReleaseKey(97);
    EXPECT_EQ(StepCodes(&picture), CodeList{});
    // Nothing came between the selections: the next one is a reselect.
    mulNow += 600;
    PressKey(97);
    EXPECT_EQ(StepCodes(&picture), CodeList{});
    ReleaseKey(97);
    EXPECT_EQ(StepCodes(&picture), CodeList{7});
}

TEST_F(KXWidgetRenderedTest, PictureIgnoresKeyPixelsAndHidesWhenDisabled) {
    Picture picture;
    Add(picture, kPicture, 40, 40);
    MoveTo(40, 45);
    EXPECT_EQ(Click(&picture), CodeList{});
    picture.mbEnabled = false;
    MoveTo(45, 45);
    EXPECT_EQ(Click(&picture), CodeList{});
    EXPECT_EQ(picture.TransformStateIntoID(), KXResourceWidgetNone);
}

TEST_F(KXWidgetRenderedTest, TemplatesCallTheirRenderersOwnFunctions) {
    KXWidgetPicture<EverywhereRenderer> picture;
    Add(picture, kPicture, 40, 40);
    picture.ProbeRefresh(0);
    picture.Refresh();
    EXPECT_EQ(Probe(picture, 0), KXUIRefresh::kEraseRedraw);  // redrawn on every pass
    MoveTo(40, 45);  // a key pixel, a hit for this renderer
    EXPECT_EQ(StepCodes(&picture), CodeList{0});
}

TEST_F(KXWidgetRenderedTest, TextIsDrawnOverItsBackgroundPicture) {
    fonttest::FixedFont font;
    Label label;
    label.GetRenderer().SetFont(nullptr, &font, nullptr, nullptr);
    Add(label, kButton, 10, 10);
    label.SetText(L"ab");
    FillScreen(0);
    EXPECT_EQ(Probe(label, 0), KXUIRefresh::kRedraw);
    EXPECT_TRUE(label.Refresh());
    EXPECT_EQ(Pixel(15, 15), StateColor(kButton, 1));  // the state's picture, shaded, under the text
    EXPECT_EQ(font.mPlaced.size(), 2u);
    uint32_t background = 0;
    mpResources->GetSurfaceForResource(kButton, uint32_t{1}, background);
    EXPECT_EQ(label.GetRenderer().GetLastSurface(0), background);
}

TEST_F(KXWidgetRenderedTest, LabelAsksOncePerPageAfterAChange) {
    fonttest::FixedFont font;
    Label label;
    label.GetRenderer().SetFont(nullptr, &font, nullptr, nullptr);
    Add(label, -1, 10, 10);
    EXPECT_EQ(label.ProcessInput(KXUIInput()), nullptr);
    EXPECT_EQ(Probe(label, 0), KXUIRefresh::kRedraw);
    EXPECT_EQ(Probe(label, 1), KXUIRefresh::kRedraw);
    EXPECT_EQ(label.ProbeRefresh(2), nullptr);
    EXPECT_EQ(label.ProbeRefresh(3), nullptr);
    label.SetText(L"new");
    EXPECT_EQ(label.GetName(), L"new");
    EXPECT_EQ(label.GetRenderer().GetText(), L"new");
    EXPECT_EQ(Probe(label, 4), KXUIRefresh::kRedraw);
    EXPECT_EQ(label.ProbeRefresh(6), nullptr);  // the same page again
    EXPECT_EQ(Probe(label, 5), KXUIRefresh::kRedraw);
    label.Restore();
    EXPECT_EQ(Probe(label, 7), KXUIRefresh::kRedraw);
    EXPECT_EQ(Probe(label, 8), KXUIRefresh::kRedraw);
    label.Refresh();
    EXPECT_FALSE(font.mPlaced.empty());
    // Disabled it draws nothing; it is erased only after a change.
    label.mbEnabled = false;
    EXPECT_EQ(label.ProbeRefresh(9), nullptr);
    label.Restore();
    EXPECT_EQ(Probe(label, 9), KXUIRefresh::kErase);
}

}  // namespace
