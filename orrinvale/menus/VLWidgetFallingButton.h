// A button of the overlay that slides into its place from the right (the portrait panels' quick
// action slots): SetFall gives it a distance and a step, and each refresh draws its face that much
// right of its place over a shifting renderer (R has the shift offset muwShift), the distance
// shrinking by the step until the last step lands the face on its place. Its input box follows
// the face a refresh behind: it stands at the distance of each refresh before the step, and stays
// where the last refresh of the fall put it. It is redrawn in every refresh of its fall.
//
// A step of 0 never ends the fall.
#pragma once

#include <cstdint>

#include "orrinvale/menus/VLWidgetButton.h"
#include "zozorev/geometry/KXGeoVector2D.h"
#include "zozorev/ui/KXUIRefresh.h"

template <typename R>
class VLWidgetFallingButton : public VLWidgetButton<R> {
public:
    // Starts a fall to the widget's present box.
    void SetFall(uint16_t distance, uint16_t step) {
        muwDistance = distance;
        muwStep = step;
        mboxRest = this->mboxPosition;
    }

    bool Refresh() override {
        const float width = mboxRest.GetBottomRight().x - mboxRest.GetTopLeft().x;
        const float height = mboxRest.GetBottomRight().y - mboxRest.GetTopLeft().y;
        if (mboxRest.IsSomewhere() && width > 0 && height > 0)
            this->mboxPosition = mboxRest + KXGeoVector2D(muwDistance, 0);
        if (muwDistance != 0) {
            if (muwStep < muwDistance) {
                muwDistance = static_cast<uint16_t>(muwDistance - muwStep);
            } else {
                muwDistance = muwStep = 0;
                mboxRest.Reset();
            }
        }
        this->mrenderer.muwShift = muwDistance;
        return this->mrenderer.Render(this->TransformStateIntoID());
    }

    // Redraw in every refresh of the fall.
    uint32_t GenerateCode(KXResourceWidgetID state) override {
        return muwDistance != 0 ? uint32_t{KXUIRefresh::kRedraw} : VLWidgetButton<R>::GenerateCode(state);
    }

    uint16_t GetFallDistance() const { return muwDistance; }
    uint16_t GetFallStep() const { return muwStep; }
    bool IsFalling() const { return muwDistance != 0; }

private:
    uint16_t muwDistance = 0;
    uint16_t muwStep = 0;
    // Where the fall ends; unset outside a fall.
    KXGeoBoundingBox2D mboxRest;
};

// The overlay's instances, compiled once in VLWidgetInstances.cpp.
extern template class VLWidgetFallingButton<VLUIRendererShifting>;
extern template class VLWidgetFallingButton<VLUIRendererShiftingTitbit>;
