/*
 * Alternates a widget's picture between two others by counting renders. Render copies the table
 * entry when a blink starts and works from that copy, so it looks in the table only when the state
 * is not the picture already blinking.
 */
#include "orrinvale/menus/VLUIRendererBlinking.h"

void VLUIRendererBlinking::SetBlinking(KXResourceWidgetID picture, KXResourceWidgetID first, KXResourceWidgetID second,
                                       uint32_t period) {
    const Blink blink{period, first, second};
    mmapBlinks[picture] = blink;
    // The running blink is a copy, so changing the table alone would not reach it.
    if (mbBlinking && mBlinkingPicture == picture) mRunning = blink;
}

void VLUIRendererBlinking::RemoveBlinking(KXResourceWidgetID picture) { mmapBlinks.erase(picture); }

KXResourceWidgetID VLUIRendererBlinking::CurrentPicture() const {
    if (mRunning.mulPeriod == 0) return mRunning.mFirst;
    // With a period of 3, counts 0 to 2 give the first picture, 3 to 5 the second, and 6 the first
    // again.
    return (mulFrames / mRunning.mulPeriod) % 2 == 0 ? mRunning.mFirst : mRunning.mSecond;
}

bool VLUIRendererBlinking::Render(KXResourceWidgetID state) {
    if (mbBlinking && state == mBlinkingPicture) {
        ++mulFrames;
        KXUIRendererBitmap::Render(CurrentPicture());
        return true;
    }
    const auto entry = mmapBlinks.find(state);
    if (entry == mmapBlinks.end()) {
        KXUIRendererBitmap::Render(state);
        return true;
    }
    mbBlinking = true;
    mBlinkingPicture = state;
    mRunning = entry->second;
    mulFrames = 0;
    KXUIRendererBitmap::Render(mRunning.mFirst);
    return true;
}
