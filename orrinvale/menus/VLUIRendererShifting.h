// The look of the mission overlay's buttons that slide into place: the state picture of the
// button's resource, drawn as the shadow renderer draws it, moved right by the shift offset. The
// falling buttons (VLWidgetFallingButton) write the offset at each refresh of their fall.
#pragma once

#include <cstdint>

#include "zozorev/ui/KXUIRendererShadow.h"

class VLUIRendererShifting : public KXUIRendererShadow {
public:
    // The source and line of its report.
    static constexpr const char* kSource = "VLUIRendererShifting";
    static constexpr int32_t kReportLine = 36;

    // Records the state and, on this page, the picture (0 for the state 255, which draws
    // nothing). A picture the resource cannot give is reported and draws nothing. True when it
    // drew.
    bool Render(KXResourceWidgetID state);

    // Pixels to the right of the box.
    uint16_t muwShift = 0;
};
