// The look of the overlay's buttons that blink: a table names the pictures that blink when the
// widget shows them, each with a period in frames and the two pictures it alternates. While the
// widget shows such a picture, each render counts a frame and draws the first picture for a
// period, then the second for a period, and so on; other pictures are drawn as they are.
//
// A blink starts when the widget turns to its picture and runs on, with its count, as long as the
// widget keeps showing that picture (a picture without entry drawn meanwhile leaves it as it is).
// The count advances by renders, so the widget must be drawn every frame: the overlay's window
// manager, without a background, draws every widget at each refresh.
#pragma once

#include <cstdint>
#include <map>

#include "zozorev/ui/KXUIRendererBitmap.h"

class VLUIRendererBlinking : public KXUIRendererBitmap {
public:
    // One blinking picture of the table.
    struct Blink {
        uint32_t mulPeriod;  // frames; 0 shows the first picture only
        KXResourceWidgetID mFirst;
        KXResourceWidgetID mSecond;
    };

    // The picture blinks between the two; an entry of the picture is replaced. When the picture
    // blinks now, the blink takes the new period and pictures at once and its count runs on.
    void SetBlinking(KXResourceWidgetID picture, KXResourceWidgetID first, KXResourceWidgetID second, uint32_t period);
    // The picture's entry goes; a blink under way runs on.
    void RemoveBlinking(KXResourceWidgetID picture);
    // Always true.
    bool Render(KXResourceWidgetID state);

    bool IsBlinking() const { return mbBlinking; }
    KXResourceWidgetID GetBlinkingPicture() const { return mBlinkingPicture; }
    uint32_t GetFrameCount() const { return mulFrames; }

private:
    // The picture of the count: the first in even periods, the second in odd ones.
    KXResourceWidgetID CurrentPicture() const;

    Blink mRunning{0, KXResourceWidgetID(0), KXResourceWidgetID(0)};
    KXResourceWidgetID mBlinkingPicture = KXResourceWidgetID(0);
    uint32_t mulFrames = 0;
    bool mbBlinking = false;
    std::map<KXResourceWidgetID, Blink> mmapBlinks;
};
