// The shifting look with a titbit: over the button's face, shifted as it is, a small picture of
// the titbit frame's resource (16), centred in the frame's size 4 pixels in from the face's
// corner, and drawn twice, 3 pixels apart, when doubled. The portrait panels of the overlay show
// their quick actions this way; the panel writes the titbit members.
#pragma once

#include <cstdint>

#include "orrinvale/menus/VLUIRendererShifting.h"

class VLUIRendererShiftingTitbit : public VLUIRendererShifting {
public:
    static constexpr const char* kSource = "VLUIRendererShiftingTitbit";
    static constexpr int32_t kReportLine = 37;
    // The resource of the titbits' pictures, and of the frame's size.
    static constexpr int32_t kTitbitResource = 16;
    static constexpr int32_t kNoTitbit = -1;

    // The face, then the titbit when there is one, it is shown and the face was drawn. False when
    // the face was not drawn, or the titbit's picture cannot be had (reported).
    bool Render(KXResourceWidgetID state);

    // The titbit's picture in resource 16; kNoTitbit for none.
    int32_t mlTitbit = kNoTitbit;
    bool mbTitbitShown = true;
    bool mbDoubled = false;
};
