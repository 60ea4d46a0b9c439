/*
 * Runs the shared slider cases with a radio button defined here as the slider's position, then
 * adds a test of the button flags handed to the positions and one of the slider's tiled renderer.
 * The radio keeps its mouse state in mulInputState, from which its picture follows, and its
 * selection in mbSelected, which the ring shares out to one member at a time.
 */
#include <gtest/gtest.h>

#include "tests/zozorev/ui/ControlFixture.h"
#include "tests/zozorev/ui/PseudoSliderCases.h"
#include "zozorev/ui/KXUIRendererShadow.h"
#include "zozorev/ui/KXUIRendererSlider.h"
#include "zozorev/ui/KXWidgetPseudoSlider.h"
#include "zozorev/ui/KXWidgetRendered.h"

namespace {

using namespace uitest;

// A slider position as the menus make it: a radio button of a ring it manages itself. Pressed
// (3) under a held left button, it takes the release over it (a click, or a double click's second)
// as its selection and unselects the rest of its ring. It also keeps the button flags it was last
// handed.
class RingRadio : public KXWidgetRendered<KXUIRendererShadow> {
public:
    KXUIEvent* ProcessInput(const KXUIInput& input) override {
        // Noted before the enabled check, so a disabled radio records its input too.
        muwLastButtons = input.muwButtonState;
        if (!mbEnabled) return nullptr;
        const bool bInside = mboxPosition.IsBoxed(input.mpointPosition);
        switch (mulInputState) {
            case 0:
                if (!bInside) return nullptr;
                // Arriving with the button held goes straight to pressed, so a drag onto this
                // radio can end in its selection.
                mulInputState = input.Has(KXUIMouseLeftHeld) ? 3 : 1;
                return Report(KXUIMsgFocus);
            case 1:
                if (!bInside) mulInputState = 0;
                else if (input.Has(KXUIMouseLeftHeld)) mulInputState = 3;
                return nullptr;
            case 3:
                if (!bInside) {
                    // Leaving drops the press silently; a release outside selects nothing.
                    mulInputState = 0;
                } else if (input.Has(KXUIMouseLeftClick | KXUIMouseLeftDouble)) {
                    mulInputState = 1;
                    SetSelected(true);
                    return Report(KXUIMsgSelect);
                }
                return nullptr;
            default: return nullptr;
        }
    }
    KXResourceWidgetID TransformStateIntoID() override {
        if (!mbEnabled) return KXResourceWidgetID(0);
        switch (mulInputState) {
            // A selected radio shows picture 4 even when idle ones are hidden; each selected
            // picture is the plain one plus 3.
            case 0: return mbSelected ? KXResourceWidgetID(4) : mbIdleVisible ? KXResourceWidgetID(1) : KXResourceWidgetNone;
            case 3: return KXResourceWidgetID(mbSelected ? 6 : 3);
            default: return KXResourceWidgetID(mbSelected ? 5 : 2);
        }
    }
    void SetSelected(bool) {
        mbSelected = true;
        // Ends at null or back at this radio, so it takes an open chain or a closed ring. In an
        // open chain only the radios behind this one are unselected.
        for (RingRadio* radio = mpNext; radio != nullptr && radio != this; radio = radio->mpNext) radio->mbSelected = false;
    }

    RingRadio* mpNext = nullptr;
    bool mbSelected = false;
    uint16_t muwLastButtons = 0;
};

using Slider = KXWidgetPseudoSlider<RingRadio>;

INSTANTIATE_TYPED_TEST_SUITE_P(RingRadio, PseudoSliderCases, RingRadio);

class KXWidgetPseudoSliderTest : public PseudoSliderCases<RingRadio> {};

TEST_F(KXWidgetPseudoSliderTest, ThePositionsNeverSeeTheRightButton) {
    Slider slider;
    ASSERT_TRUE(slider.Create(L"volume", KXGeoBoundingBox2D(100, 50, 100, 50), 0, kRadio, nullptr, 10));
    Feed(slider, 150);
    Feed(slider, 150, KXUIMouseLeftHeld);
    ASSERT_EQ(slider.GetInputState(), Slider::kDragging);
    // The right button joins a drag already under way; the position must still be handed the held
    // left button alone.
    Feed(slider, 150, KXUIMouseLeftHeld | KXUIMouseRightHeld | KXUIMouseRightClick);
    EXPECT_EQ(slider.GetPositionWidget(4).muwLastButtons, KXUIMouseLeftHeld);
}

TEST_F(KXWidgetPseudoSliderTest, TiledRendererFitsThePictureToTheTile) {
    KXUIRendererSlider renderer;
    renderer.AttachHardware(0);
    uint32_t picture = 0;
    ASSERT_TRUE(mpResources->GetSurfaceForResource(kRadio, uint32_t{1}, picture));  // 21 x 8
    // Each side is the smaller of picture and tile: 21 x 8 in 10 x 20 gives 10 x 8, and in 40 x 5
    // gives 21 x 5.
    EXPECT_EQ(renderer.PrepareTileBoundingBox(picture, 10, 20), KXGeoBoundingBox2D(0, 0, 10, 8));
    EXPECT_EQ(renderer.PrepareTileBoundingBox(picture, 40, 5), KXGeoBoundingBox2D(0, 0, 21, 5));
    EXPECT_FALSE(renderer.Render(KXResourceWidgetID(1)));
    EXPECT_TRUE(renderer.RenderBackgnd());
}

}  // namespace
