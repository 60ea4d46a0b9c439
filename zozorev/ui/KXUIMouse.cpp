/*
 * Samples the pointer and buttons once per loop and draws an animated cursor at the pointer.
 * InputLoop takes the position, clamps it to the clipping box and derives the button flags by
 * comparing the new button state with the one it stored last time. Refresh draws the current frame
 * and then lets CalculateFrame count it. AttachToDisplay supplies the draw manager, target surface
 * and clipping box; until it has found a draw manager, Refresh draws nothing.
 */
#include "zozorev/ui/KXUIMouse.h"

#include "zozorev/input/KXInputSource.h"
#include "zozorev/render/KXDrawManager.h"
#include "zozorev/ui/KXUIInput.h"

bool KXUIMouse::Create(const KXGeoPoint2D& position, const KXGeoVector2D& hotSpot) {
    mpointPosition = position;
    mvectorHotSpot = hotSpot;
    return true;
}

// The four public forms end here. A null durations list means that every frame gets the single
// duration.
bool KXUIMouse::AddCursor(KXList<uint32_t>& frames, const KXList<uint32_t>* durations, uint32_t duration,
                          uint32_t kind, uint16_t shadowKey, uint16_t shadowLevel) {
    KXUIMouseCursor cursor;
    cursor.mulKind = kind;
    cursor.muwShadowKey = shadowKey;
    cursor.muwShadowLevel = shadowLevel;
    for (int32_t i = 0; i < frames.GetSize(); ++i) {
        cursor.marrayFrames.InsertLast(frames[i]);
        // A list of durations shorter than the frames gives the frames beyond it one refresh.
        const bool bListed = durations != nullptr && i < durations->GetSize();
        // Three frames with the durations 5 and 8 stay 5, 8 and 1 refreshes. There is one duration
        // per frame, as CalculateFrame looks both up with the same index.
        cursor.marrayDurations.InsertLast(bListed ? (*durations)[i] : durations != nullptr ? 1 : duration);
    }
    marrayCursors.InsertLast(cursor);
    return true;
}

bool KXUIMouse::AddNormalCursor(KXList<uint32_t> frames, uint32_t duration) {
    return AddCursor(frames, nullptr, duration, KXUIMouseCursor::kPlain, 0, 0);
}

bool KXUIMouse::AddNormalCursor(KXList<uint32_t> frames, KXList<uint32_t> durations) {
    return AddCursor(frames, &durations, 0, KXUIMouseCursor::kPlain, 0, 0);
}

bool KXUIMouse::AddShadowCursor(KXList<uint32_t> frames, uint32_t duration, uint16_t shadowKey, uint16_t shadowLevel) {
    return AddCursor(frames, nullptr, duration, KXUIMouseCursor::kShadow, shadowKey, shadowLevel);
}

bool KXUIMouse::AddShadowCursor(KXList<uint32_t> frames, KXList<uint32_t> durations, uint16_t shadowKey,
                                uint16_t shadowLevel) {
    return AddCursor(frames, &durations, 0, KXUIMouseCursor::kShadow, shadowKey, shadowLevel);
}

bool KXUIMouse::AttachToDisplay(uint32_t surface) {
    mpDrawManager = KXDrawManager::mpDrawManager;
    mulSurface = surface;
    const uint16_t width = mpDrawManager != nullptr ? mpDrawManager->GetWidth(0) : 0;
    const uint16_t height = mpDrawManager != nullptr ? mpDrawManager->GetHeight(0) : 0;
    mboxClipping = KXGeoBoundingBox2D(0, 0, width, height);
    return true;
}

bool KXUIMouse::CalculatePosition() {
    // The maximum is exclusive: in a box 800 wide, 800 becomes 799 and -3 becomes 0.
    const auto clamp = [](float& value, float minimum, float maximum) {
        if (value < minimum)
            value = minimum;
        else if (value >= maximum)
            value = maximum - 1;
    };
    clamp(mpointPosition.x, mboxClipping.GetTopLeft().x, mboxClipping.GetBottomRight().x);
    clamp(mpointPosition.y, mboxClipping.GetTopLeft().y, mboxClipping.GetBottomRight().y);
    return true;
}

// Acts only in the loop where the button goes up. InputLoop lowers the count before calling, so
// after a click in loop 10 with a length of 15 a release in loops 11 to 24 is a double click, and
// one in loop 25 is a new click. Without bCloses the window runs on, and a third release within it
// is a double click again.
void KXUIMouse::Release(int32_t down, int32_t wasDown, uint16_t& count, uint16_t length, uint16_t click, uint16_t twice,
                        bool bCloses) {
    if (down != 0 || wasDown == 0) return;
    if (count == 0) {
        muwButtonState |= click;
        count = length;
    } else {
        muwButtonState |= twice;
        if (bCloses) count = 0;
    }
}

bool KXUIMouse::InputLoop(const KXInputMouseState& mouse) {
    int32_t x = 0, y = 0;
    KXInputSource::Get().GetMouseState(x, y);
    // The polled position replaces whatever was written to mpointPosition since the last loop.
    mpointPosition = KXGeoPoint2D(static_cast<float>(x), static_cast<float>(y));
    CalculatePosition();

    muwButtonState = 0;
    // The windows age before the releases are tested, so a count of 1 runs out in this loop and a
    // release now is a plain click.
    for (uint16_t* count : {&muwLeftCount, &muwRightCount, &muwMiddleCount})
        if (*count != 0) --*count;

    Release(mouse.left, mmouseStateOld.left, muwLeftCount, muwLeftDefault, KXUIMouseLeftClick, KXUIMouseLeftDouble, true);
    if (mouse.left != 0) muwButtonState |= KXUIMouseLeftHeld;
    Release(mouse.right, mmouseStateOld.right, muwRightCount, muwRightDefault, KXUIMouseRightClick,
            KXUIMouseRightDouble, false);
    if (mouse.right != 0) muwButtonState |= KXUIMouseRightHeld;
    Release(mouse.middle, mmouseStateOld.middle, muwMiddleCount, muwMiddleDefault, KXUIMouseMiddleClick,
            KXUIMouseMiddleDouble, false);
    // Unlike the held flags of the other two buttons, this one is set only in the loop where the
    // button goes down.
    if (mouse.middle != 0 && mmouseStateOld.middle == 0) muwButtonState |= KXUIMouseMiddlePressed;

    // Stored last, because the release and press tests above need the previous loop's buttons.
    mmouseStateOld = mouse;
    return true;
}

bool KXUIMouse::Refresh() {
    if (muwCurrentCursor >= marrayCursors.GetSize() || mpDrawManager == nullptr) return false;
    const KXUIMouseCursor& cursor = marrayCursors[muwCurrentCursor];
    if (muwCurrentFrame >= cursor.marrayFrames.GetSize()) return false;
    const uint32_t frame = cursor.marrayFrames[muwCurrentFrame];
    KXGeoBoundingBox2D source(0, 0, mpDrawManager->GetWidth(frame), mpDrawManager->GetHeight(frame));
    // With the pointer at (100, 50) and a hot spot of (4, 2), a 32 by 32 frame covers (96, 48) to
    // (128, 80) before clipping.
    KXGeoBoundingBox2D destination = source + KXGeoVector2D(mpointPosition - mvectorHotSpot);
    mpDrawManager->ClipForBlit(destination, source);
    // Only the low four bits choose the blit. An unknown kind draws nothing, yet its animation
    // still advances.
    switch (cursor.mulKind & 0xF) {
        case KXUIMouseCursor::kPlain:
            mpDrawManager->Blit(frame, &source, mulSurface, &destination, KXDrawManager::kBlitKeyed);
            break;
        case KXUIMouseCursor::kShadow:
            mpDrawManager->BlitAlphaKeying(frame, &source, mulSurface, &destination, cursor.muwShadowKey,
                                           cursor.muwShadowLevel, KXDrawManager::kBlitKeyed);
            break;
        default:
            break;
    }
    return CalculateFrame();
}

bool KXUIMouse::CalculateFrame() {
    if (muwCurrentCursor >= marrayCursors.GetSize()) return true;
    const KXUIMouseCursor& cursor = marrayCursors[muwCurrentCursor];
    if (muwCurrentFrame >= cursor.marrayDurations.GetSize()) return true;
    // Refresh draws before it counts, so a duration of 3 shows the frame three times. A duration
    // of 0 acts like 1.
    if (++muwFrameCount >= cursor.marrayDurations[muwCurrentFrame]) {
        muwFrameCount = 0;
        if (++muwCurrentFrame >= cursor.marrayFrames.GetSize()) muwCurrentFrame = 0;
    }
    return true;
}

// With the old state cleared, a button that was down before the reset and is up in the next loop
// gives no click.
void KXUIMouse::Reset() {
    muwButtonState = 0;
    mmouseStateOld = KXInputMouseState();
    muwLeftCount = muwRightCount = muwMiddleCount = 0;
}
