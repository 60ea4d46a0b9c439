// The software cursor: the animated picture drawn at the input position in the mode its resource
// names, and the menus' save-under.
#include <algorithm>

#include "zozorev/core/KXClock.h"
#include "zozorev/core/KXFloatToInt.h"
#include "zozorev/input/KXSemaphoreHold.h"
#include "zozorev/input/KXThreadedInput.h"
#include "zozorev/render/KXDrawManager.h"
#include "zozorev/render/KXResourceManager.h"

namespace {

// Draws an animated software cursor by combining its picture with the screen pixels beneath it.
// SetCursor chooses the picture; Refresh places it at mpointPosition, saves the screen under it in
// mulSaveBuffer, draws it in the mode its resource flags give, then lets CalculateFrame move the
// animation on. The blurred and lens modes read that saved copy, so the save must come first.
// AttachToDisplay must have supplied the draw manager and target surface, and the work surfaces
// must exist. PushMouseBackground and PopMouseBackground form a separate path that works on
// surface 0 and keeps its pixels in mulOddSurface.
enum CursorMode : uint16_t { kModePlain = 1, kModeShadowed = 2, kModeBlurred = 3, kModeLens = 4 };
// The mode is the low four bits of the resource's flags: flags of 0x13 give 3, the blurred mode.
// Higher bits are ignored here.
constexpr uint16_t kModeMask = 0xF;

// Frame lengths in the cursor resource count units of 25 ms, so a length of 4 means 100 ms.
constexpr uint32_t kFrameStepMs = 25;
constexpr uint16_t kPulseStep = 10;
constexpr uint16_t kPulseTop = 100;
constexpr uint16_t kMenuShadowAlpha = 50;

// The lens: beyond this many pixels of motion in one refresh it defocuses to the moving kernel;
// at rest it steps towards the sharp kernel every third refresh, rising to the last kernel first.
constexpr float kLensMotionLimit = 3.0f;
constexpr uint32_t kLensSharp = 0;
constexpr uint32_t kLensMoving = 6;
// Must equal the number of rows in gpFilters, because StepLensFocus uses it to keep the kernel
// index in range.
constexpr uint32_t kLensKernelCount = 12;
constexpr uint32_t kLensTurn = 10;
constexpr uint32_t kLensWait = 2;

float Width(const KXGeoBoundingBox2D& box) { return box.GetBottomRight().x - box.GetTopLeft().x; }
float Height(const KXGeoBoundingBox2D& box) { return box.GetBottomRight().y - box.GetTopLeft().y; }
// IsSomewhere is asked first because an unset box has no corners worth measuring. A box cut down
// to less than one pixel, or to a negative size, counts as empty too.
bool HasArea(const KXGeoBoundingBox2D& box) { return box.IsSomewhere() && Width(box) >= 1.0f && Height(box) >= 1.0f; }

// Cuts the far edges of both boxes so that the frame box stays inside the work surfaces, whatever
// the size of the cursor picture.
void TrimToWorkSurface(KXGeoBoundingBox2D& frameBox, KXGeoBoundingBox2D& screenBox) {
    const float limit = KXThreadedInput::kWorkSize;
    // Both boxes lose the same amount, so they stay equal in size. A frame box from 0 to 64 and a
    // screen box from 100 to 164 are cut by 9, to 0..55 and 100..155.
    const KXGeoVector2D cut(std::max(0.0f, frameBox.GetBottomRight().x - limit),
                            std::max(0.0f, frameBox.GetBottomRight().y - limit));
    frameBox.Set(frameBox.GetTopLeft(), frameBox.GetBottomRight() - cut);
    screenBox.Set(screenBox.GetTopLeft(), screenBox.GetBottomRight() - cut);
}

}  // namespace

// Each row holds five symmetric weights. In row 0 the centre has 15 of a total of 19, in row 6
// just 1 of 5. In rows 7 to 11 the centre never outweighs its neighbours, which is the overshoot
// the lens passes through before it sharpens.
const uint16_t KXThreadedInput::gpFilters[12][5] = {
    {1, 1, 15, 1, 1}, {1, 2, 10, 2, 1}, {2, 3, 8, 3, 2}, {2, 4, 6, 4, 2}, {3, 4, 5, 4, 3}, {4, 5, 5, 5, 4},
    {1, 1, 1, 1, 1},  {2, 3, 2, 3, 2},  {3, 4, 1, 4, 3}, {1, 1, 1, 1, 1}, {2, 3, 2, 3, 2}, {6, 2, 1, 2, 6},
};

KXDrawManager* KXThreadedInput::mpHardwareSupport = nullptr;
uint32_t KXThreadedInput::mulRenderingSurface = 0;
KXResourceManager* KXThreadedInput::mpResourceManager = nullptr;
uint16_t KXThreadedInput::muwCurrentCursor = 0;
uint16_t KXThreadedInput::muwCurrentFrame = 0;
// A tick count, not a duration: the moment the current frame began.
uint32_t KXThreadedInput::mulWait = 0;
bool KXThreadedInput::mbSelfIncrement = true;
KXGeoVector2D KXThreadedInput::mvectorHotSpot;
uint16_t KXThreadedInput::muwShadowKey = kShadowKey;
uint16_t KXThreadedInput::muwShadowLevel = 50;
uint16_t KXThreadedInput::muwShadowColor = 0;
bool KXThreadedInput::mbPulseMode = false;
uint16_t KXThreadedInput::muwValue = 0;
bool KXThreadedInput::mbDirection = true;
const uint16_t* KXThreadedInput::mpBlurVector = nullptr;
uint32_t KXThreadedInput::mulFilter = 0;
uint32_t KXThreadedInput::mulDestFilter = 0;
// False from a fast motion until the first refresh at rest, which sets the target kernel and
// starts the countdown.
bool KXThreadedInput::mbDestFilterValid = false;
uint32_t KXThreadedInput::mulTimeFilter = 0;
// True while the kernel index climbs towards the last row, false while it descends to the sharp
// one.
bool KXThreadedInput::mbSniperDirection = false;
bool KXThreadedInput::mbInstantRefresh = true;
KXGeoPoint2D KXThreadedInput::mpointLensPosition;
uint32_t KXThreadedInput::mulSaveBuffer = 0;
uint32_t KXThreadedInput::mulWorkingSurface = 0;
uint32_t KXThreadedInput::mulWorkingSurface2 = 0;
uint32_t KXThreadedInput::mulOddSurface = 0;
uint32_t KXThreadedInput::mulAlternateBuffer = 0;

// Choosing the cursor already shown changes just the self-increment flag, so its animation runs on
// undisturbed. A new cursor starts at frame 0 with a fresh start time, so that its first frame
// gets its full length.
bool KXThreadedInput::SetCursor(uint16_t cursor, bool bSelfIncrement) {
    KXSemaphoreHold hold(list_crit);
    mbSelfIncrement = bSelfIncrement;
    if (cursor != muwCurrentCursor) {
        muwCurrentCursor = cursor;
        muwCurrentFrame = 0;
        mulWait = KXClock::GetTicks();
        mvectorHotSpot =
            mpResourceManager != nullptr ? KXGeoVector2D(mpResourceManager->GetHotSpotForMouse(cursor)) : KXGeoVector2D();
    }
    return true;
}

bool KXThreadedInput::BuildSurfaces() {
    // A running thread already has its surfaces, and CreateWorkSurfaces would delete them while
    // they may be in use.
    if (IsRunning()) return false;
    CreateWorkSurfaces();
    return true;
}

bool KXThreadedInput::CreateWorkSurfaces() {
    KXDrawManager* manager = KXDrawManager::mpDrawManager;
    if (manager == nullptr) return false;
    // Old surfaces go first, so that a repeated call does not leak them. If a creation fails, the
    // surfaces that succeeded stay until the next DeleteWorkSurfaces, which skips the invalid
    // handles.
    DeleteWorkSurfaces();
    mulSaveBuffer = manager->CreateSurface(kWorkSize, kWorkSize, 0, false);
    mulWorkingSurface = manager->CreateSurface(kWorkSize, kWorkSize, 0, false);
    mulWorkingSurface2 = manager->CreateSurface(kWorkSize, kWorkSize, 0, false);
    mulAlternateBuffer = manager->CreateSurface(kAlternateSize, kAlternateSize, 0, false);
    mulOddSurface = manager->CreateSurface(kWorkSize, kWorkSize, 0, false);
    for (uint32_t handle : {mulSaveBuffer, mulWorkingSurface, mulWorkingSurface2, mulAlternateBuffer, mulOddSurface})
        if (handle == KXDrawManager::kInvalidHandle) return false;
    return true;
}

void KXThreadedInput::DeleteWorkSurfaces() {
    KXDrawManager* manager = KXDrawManager::mpDrawManager;
    for (uint32_t* handle : {&mulSaveBuffer, &mulWorkingSurface, &mulWorkingSurface2, &mulOddSurface, &mulAlternateBuffer}) {
        // Handles 0 and 1 name the screen and must not be deleted. The handles are zeroed even
        // without a manager, and 0 means the screen, so CreateWorkSurfaces must run again before
        // anything draws through them.
        if (manager != nullptr && *handle > 1 && *handle != KXDrawManager::kInvalidHandle) manager->DeleteSurface(*handle);
        *handle = 0;
    }
}

// Replaces an earlier clipping box, so a narrower one has to be set after this call. Without a
// draw manager the box stays as it was, and Refresh draws nothing.
bool KXThreadedInput::AttachToDisplay(uint32_t handle) {
    mulRenderingSurface = handle;
    mpHardwareSupport = KXDrawManager::mpDrawManager;
    if (mpHardwareSupport != nullptr)
        mboxClipping = KXGeoBoundingBox2D(0.0f, 0.0f, mpHardwareSupport->GetScreenWidth(), mpHardwareSupport->GetScreenHeight());
    return true;
}

bool KXThreadedInput::GetFrameSurface(uint32_t& handle) {
    if (mpResourceManager == nullptr) return false;
    // The frame index is checked against the current collection before the lookup; this also
    // rejects a cursor with no pictures.
    if (muwCurrentFrame >= mpResourceManager->GetNumberOfPictureOfCollection(muwCurrentCursor)) return false;
    if (!mpResourceManager->GetSurfaceForResource(muwCurrentCursor, muwCurrentFrame, handle)) return false;
    // 0 and 1 name the screen: a frame without a picture.
    return handle > 1 && handle != KXDrawManager::kInvalidHandle;
}

// The hot spot lands on the input position: at (100, 80) with a hot spot of (5, 5) the picture's
// top left is (95, 75). Clipping trims both boxes together so that they still match. Callers must
// have checked mpHardwareSupport for null.
void KXThreadedInput::PlaceFrame(uint32_t frame, KXGeoBoundingBox2D& frameBox, KXGeoBoundingBox2D& screenBox) {
    frameBox = KXGeoBoundingBox2D(0.0f, 0.0f, mpHardwareSupport->GetWidth(frame), mpHardwareSupport->GetHeight(frame));
    screenBox = frameBox + KXGeoVector2D(mpointPosition.x - mvectorHotSpot.x, mpointPosition.y - mvectorHotSpot.y);
    mpHardwareSupport->ClipForBlit(screenBox, frameBox);
}

bool KXThreadedInput::Refresh(bool bCheckOnly) {
    uint32_t frame = 0;
    if (!GetFrameSurface(frame)) return false;
    // A disabled mouse still answers true when there is a picture, but nothing is drawn and the
    // animation does not advance.
    if (bCheckOnly || !mbMouseEnabled) return true;
    if (mpHardwareSupport == nullptr) return false;

    KXGeoBoundingBox2D frameBox, screenBox;
    PlaceFrame(frame, frameBox, screenBox);
    // The boxes that go through the work surfaces.
    KXGeoBoundingBox2D workFrame = frameBox, workScreen = screenBox;
    TrimToWorkSurface(workFrame, workScreen);
    if (HasArea(workScreen)) mpHardwareSupport->Blit(mulRenderingSurface, &workScreen, mulSaveBuffer, &workFrame, 0);

    switch (mpResourceManager->GetFlagsForMouse(muwCurrentCursor) & kModeMask) {
    case kModePlain:
        // Plain mode copies straight to the target with the untrimmed boxes, so a picture larger
        // than the work surfaces is shown whole here, while the other modes cut it to 55 pixels a
        // side.
        if (HasArea(screenBox)) mpHardwareSupport->Blit(frame, &frameBox, mulRenderingSurface, &screenBox, 0);
        break;
    case kModeShadowed: DrawShadowed(frame, workFrame, workScreen); break;
    case kModeBlurred: DrawBlurred(frame, workFrame, workScreen); break;
    case kModeLens: DrawLens(frame, workFrame, workScreen); break;
    default: break;
    }
    // Comes after drawing, so the frame just shown is the one whose time is measured.
    if (mbSelfIncrement) CalculateFrame();
    return true;
}

void KXThreadedInput::DrawShadowed(uint32_t frame, KXGeoBoundingBox2D& frameBox, KXGeoBoundingBox2D& screenBox) {
    if (HasArea(screenBox)) {
        KXDrawManager& manager = *mpHardwareSupport;
        manager.Blit(mulRenderingSurface, &screenBox, mulWorkingSurface, &frameBox, 0);
        if (mbPulseMode) {
            // The keyed copy must come before the recolouring: it brings the picture's shadow-key
            // pixels into the work surface, where ChangeShadowIntoPulse then finds them.
            manager.Blit(frame, &frameBox, mulWorkingSurface, &frameBox, KXDrawManager::kBlitKeyed);
            ChangeShadowIntoPulse(mulWorkingSurface, frameBox, muwValue);
        } else {
            manager.BlitColoredAlphaKeying(frame, &frameBox, mulWorkingSurface, &frameBox, muwShadowKey, muwShadowLevel,
                                           muwShadowColor, KXDrawManager::kBlitKeyed);
        }
        manager.Blit(mulWorkingSurface, &frameBox, mulRenderingSurface, &screenBox, KXDrawManager::kBlitKeyed);
    }
    // Outside the area test, so the pulse keeps its rhythm while the cursor is off the screen.
    StepPulse();
}

// Swings muwValue between 0 and 100 by 10 a call: ten calls up, ten down, so a full pulse takes 20
// shadowed refreshes. The test before subtracting keeps the unsigned value from wrapping below 0.
void KXThreadedInput::StepPulse() {
    if (mbDirection) {
        muwValue = static_cast<uint16_t>(muwValue + kPulseStep);
        if (muwValue >= kPulseTop) mbDirection = false;
    } else {
        muwValue = static_cast<uint16_t>(muwValue > kPulseStep ? muwValue - kPulseStep : 0);
        if (muwValue == 0) mbDirection = true;
    }
}

// Blurs the saved screen twice, the second pass reading the first one's result, then lays the
// frame over it. Without a blur vector nothing is drawn.
void KXThreadedInput::DrawBlurred(uint32_t frame, KXGeoBoundingBox2D& frameBox, KXGeoBoundingBox2D& screenBox) {
    if (mpBlurVector == nullptr || !HasArea(screenBox)) return;
    KXDrawManager& manager = *mpHardwareSupport;
    BlitBlur(mulSaveBuffer, frameBox, mulWorkingSurface, frameBox, 0, mpBlurVector);
    BlitBlur(mulWorkingSurface, frameBox, mulWorkingSurface2, frameBox, 0, mpBlurVector);
    BlitBlind(frame, frameBox, mulWorkingSurface2, frameBox, 0);
    manager.Blit(mulWorkingSurface2, &frameBox, mulRenderingSurface, &screenBox, KXDrawManager::kBlitKeyed);
    manager.Fill(mulWorkingSurface, nullptr, 0, 0);
    manager.Fill(mulWorkingSurface2, nullptr, 0, 0);
}

void KXThreadedInput::DrawLens(uint32_t frame, KXGeoBoundingBox2D& frameBox, KXGeoBoundingBox2D& screenBox) {
    StepLensFocus();
    if (!HasArea(screenBox)) return;
    KXDrawManager& manager = *mpHardwareSupport;
    const uint16_t* kernel = gpFilters[mulFilter];
    // The centre half of the saved screen, magnified twice, then filtered.
    const KXGeoVector2D quarter(Width(frameBox) * 0.25f, Height(frameBox) * 0.25f);
    BlitDouble(mulSaveBuffer, frameBox + quarter, mulWorkingSurface, frameBox, 0);
    // The passes alternate between the two work surfaces, so neither overwrites pixels it still
    // has to read. The vertical pass feeds the horizontal one, and the result ends in
    // mulWorkingSurface, where the frame is laid on it.
    BlitFilterY(mulWorkingSurface, frameBox, mulWorkingSurface2, frameBox, 0, kernel);
    BlitFilterX(mulWorkingSurface2, frameBox, mulWorkingSurface, frameBox, 0, kernel);
    // The frame on top of the lens: its transparent pixels keep the magnified view. Copied whole,
    // they would cover it, and the keyed copy to the screen would show the plain screen there.
    manager.BlitAlphaKeying(frame, &frameBox, mulWorkingSurface, &frameBox, muwShadowKey, 0, KXDrawManager::kBlitKeyed);
    manager.Blit(mulWorkingSurface, &frameBox, mulRenderingSurface, &screenBox, KXDrawManager::kBlitKeyed);
}

// Picks the row of gpFilters for this refresh. After a fast motion the index is 6; at rest one
// refresh arms the countdown, then the index goes 7, 8, 9, 10, 11, back to 10 and down to 0. That
// is 16 steps of three refreshes, so focus is complete at the 49th refresh at rest. The index
// stays within 0 to 11, as DrawLens needs.
void KXThreadedInput::StepLensFocus() {
    const float moved = KXGeoVector2D(mpointPosition.x - mpointLensPosition.x, mpointPosition.y - mpointLensPosition.y)
                            .MaxNorm(1.0f);
    if (moved > kLensMotionLimit) {
        mulFilter = kLensMoving;
        mbDestFilterValid = false;
        mbSniperDirection = true;
    } else if (!mbDestFilterValid) {
        mulDestFilter = kLensSharp;
        mbDestFilterValid = true;
        mulTimeFilter = kLensWait;
    } else if (mulFilter != mulDestFilter) {
        if (mulTimeFilter == 0) {
            if (!mbSniperDirection) {
                --mulFilter;
            } else if (++mulFilter == kLensKernelCount) {
                mulFilter = kLensTurn;
                mbSniperDirection = false;
            }
            mulTimeFilter = kLensWait;
        } else {
            --mulTimeFilter;
        }
    }
    // Stored at each call, so motion is measured from one refresh to the next. A slow drift of up
    // to 3 pixels a refresh does not defocus the lens.
    mpointLensPosition = mpointPosition;
}

bool KXThreadedInput::CalculateFrame() {
    if (mpResourceManager == nullptr) return true;
    const uint32_t now = KXClock::GetTicks();
    // The unsigned difference stays right when the 32-bit tick count wraps. After a long pause the
    // animation advances by one frame and does not catch up.
    if (now - mulWait > uint32_t{mpResourceManager->GetFrameLengthForMouse(muwCurrentCursor)} * kFrameStepMs) {
        mulWait = now;
        ++muwCurrentFrame;
        if (muwCurrentFrame >= mpResourceManager->GetNumberOfPictureOfCollection(muwCurrentCursor)) muwCurrentFrame = 0;
    }
    return true;
}

bool KXThreadedInput::SetProgression(float percent) {
    const uint32_t count = mpResourceManager != nullptr ? mpResourceManager->GetNumberOfPictureOfCollection(muwCurrentCursor) : 0;
    // Must precede the arithmetic below, where count - 1 would wrap for a count of 0.
    if (count == 0) return false;
    // With 5 pictures, 50 percent gives 4 * 50 / 100 = frame 2. The clamp holds percentages
    // outside 0 to 100 at the first or last frame. The choice lasts only if the cursor was set
    // without self-increment; otherwise Refresh moves on from it.
    const int32_t frame = KXFloatToInt<int32_t>(static_cast<float>(count - 1) * percent / 100.0f);
    muwCurrentFrame = static_cast<uint16_t>(std::clamp<int32_t>(frame, 0, static_cast<int32_t>(count - 1)));
    return true;
}

bool KXThreadedInput::PushMouseBackground() {
    uint32_t frame = 0;
    if (!GetFrameSurface(frame) || mpHardwareSupport == nullptr) {
        // Forgets the earlier save, so that a following PopMouseBackground does not put old pixels
        // back.
        mboxSavedScreen.Reset();
        return false;
    }
    KXGeoBoundingBox2D frameBox, screenBox;
    PlaceFrame(frame, frameBox, screenBox);
    // Only what the odd surface can restore is drawn.
    TrimToWorkSurface(frameBox, screenBox);
    mboxSavedScreen = screenBox;
    mboxSavedOdd = frameBox;
    if (!HasArea(screenBox)) return true;
    // The save has to precede the drawing, or the cursor itself would be saved and later restored.
    mpHardwareSupport->Blit(0, &screenBox, mulOddSurface, &frameBox, 0);
    mpHardwareSupport->BlitAlphaKeying(frame, &frameBox, 0, &screenBox, kShadowKey, kMenuShadowAlpha,
                                       KXDrawManager::kBlitKeyed);
    return true;
}

// The saved box stays set, so a second call puts the same pixels back again until
// ClearBackgroundStack or the next PushMouseBackground.
bool KXThreadedInput::PopMouseBackground(bool bUpdate) {
    if (mpHardwareSupport != nullptr && HasArea(mboxSavedScreen))
        mpHardwareSupport->Blit(mulOddSurface, &mboxSavedOdd, 0, &mboxSavedScreen, bUpdate ? KXDrawManager::kUpdateNow : 0);
    return true;
}

bool KXThreadedInput::ClearBackgroundStack() {
    mboxSavedScreen.Reset();
    return true;
}

// The picture's full size, before any clipping to the screen or trimming to the work surfaces.
KXGeoVector2D KXThreadedInput::GetSize() {
    uint32_t frame = 0;
    if (!GetFrameSurface(frame) || mpHardwareSupport == nullptr) return KXGeoVector2D();
    return KXGeoVector2D(mpHardwareSupport->GetWidth(frame), mpHardwareSupport->GetHeight(frame));
}

uint16_t KXThreadedInput::GetWidth() {
    return static_cast<uint16_t>(GetSize().x);
}

uint16_t KXThreadedInput::GetHeight() {
    return static_cast<uint16_t>(GetSize().y);
}
