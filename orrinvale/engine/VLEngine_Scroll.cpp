// The map view's coordinates and the input that moves it: map and screen points, the clamping of
// the view to the map, the scroll keys with their accelerating speed tables, the three zoom
// levels, and the reaction to a new resolution or new graphic options.
#include <cmath>
#include <cstdint>

#include "orrinvale/campaign/VLActiveProfileInterface.h"
#include "orrinvale/elements/VLElement.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/engine/VLEngineCommon.h"
#include "orrinvale/engine/VLMessage.h"
#include "orrinvale/engine/VLMessengerInterface.h"
#include "orrinvale/mapview/VLGraphicConfig.h"
#include "orrinvale/script/VLScript.h"
#include "zozorev/core/KXFloatToInt.h"
#include "zozorev/render/KXDrawManager.h"

namespace {

// The keys as IsEngineReadyToScroll and the seen flags number them.
enum ScrollKey : uint16_t { kKeyUp = 0, kKeyLeft = 1, kKeyRight = 2, kKeyDown = 3 };

}  // namespace

// Entry 0 stands for no movement; entries 1 and 2 are both 6, from 6.0 and then 6.3 floored. A
// speed whose whole-number form is odd gets 1 added before it is stored, and the growth of 5% a
// step ends once the speed reaches 31, so the tail of the table levels off. The 32 entries match
// the step limit of 31 in ScrollByKey.
void VLEngine::BuildScrollSpeedTable(float (&table)[32]) {
    table[0] = 0.0f;
    float speed = 6.0f;
    for (int i = 1; i < 32; ++i) {
        if ((KXFloatToInt<int32_t>(speed) & 1) != 0) {
            speed += 1.0f;
        }
        table[i] = std::floor(speed);
        if (speed < 31.0f) {
            speed *= 1.05f;
        }
    }
}

// The point is written even when the result is false; the result only tells whether it lies in the
// view, borders included. With the origin at x 100 and zoom 2, map x 150 becomes screen x 100.
bool VLEngine::MapToScreen(const KXGeoPoint2D& map, KXGeoPoint2D& screen) const {
    screen = KXGeoPoint2D((map.x - mpointViewOrigin.x) * mfZoom, (map.y - mpointViewOrigin.y) * mfZoom);
    return screen.x >= 0.0f && screen.x <= mfViewWidth && screen.y >= 0.0f && screen.y <= mfViewHeight;
}

// The inverse of MapToScreen, also filled when the result is false. The lower bounds are strict:
// map x 0 counts as off the map, while mfMapWidth itself still counts as on it.
bool VLEngine::ScreenToMap(const KXGeoPoint2D& screen, KXGeoPoint2D& map) const {
    map = KXGeoPoint2D(mpointViewOrigin.x + screen.x / mfZoom, mpointViewOrigin.y + screen.y / mfZoom);
    return map.x > 0.0f && map.x <= mfMapWidth && map.y > 0.0f && map.y <= mfMapHeight;
}

// The result reports only that a coordinate came in negative. A correction at the right or bottom
// edge changes the origin too, yet returns false.
bool VLEngine::ClipPoint(KXGeoPoint2D& origin) {
    const bool negativeX = origin.x < 0.0f;
    const bool negativeY = origin.y < 0.0f;
    if (negativeX) {
        origin.x = 0.0f;
    }
    if (negativeY) {
        origin.y = 0.0f;
    }
    const float width = mfViewWidth / mfZoom;
    // The strip of kOverlayHeight is in screen units, so it comes off before the division by the
    // zoom.
    const float height = (mfViewHeight - kOverlayHeight) / mfZoom;
    // With a map 1000 wide and a view of 800 at zoom 1, x 300 is pulled back to 200. A coordinate
    // that was raised to 0 and still overflows means the view is wider than the map, and then both
    // coordinates go to 0.
    if (origin.x + width > mfMapWidth) {
        if (negativeX) {
            origin = KXGeoPoint2D(0.0f, 0.0f);
        } else {
            origin.x = mfMapWidth - width;
        }
    }
    if (origin.y + height > mfMapHeight) {
        if (negativeY) {
            origin = KXGeoPoint2D(0.0f, 0.0f);
        } else {
            origin.y = mfMapHeight - height;
        }
    }
    return negativeX || negativeY;
}

// Shortens the pending scroll rather than moving the origin, and returns true only when the scroll
// passed unchanged. With a map 1000 wide, a view of 200 and the origin at 790, a scroll of 30
// becomes 10. Hitting an edge also resets that axis's step, which restarts the acceleration and no
// longer holds back a zoom.
bool VLEngine::PerformCheckScroll() {
    const float width = KXFloatToWhole16(mfViewWidth / mfZoom);
    const float height = std::trunc((mfViewHeight - kOverlayHeight) / mfZoom);
    bool clamped = false;
    if (mpointViewOrigin.x + mvScroll.x + width > mfMapWidth) {
        mvScroll.x = mfMapWidth - mpointViewOrigin.x - width;
        muwHorizontalScrollStep = 0;
        clamped = true;
    }
    // The near edge is tested after the far one so that it wins: on a map narrower than the view,
    // the far clamp gives a negative position and this one brings it back to 0.
    if (mpointViewOrigin.x + mvScroll.x < 0.0f) {
        mvScroll.x = -mpointViewOrigin.x;
        muwHorizontalScrollStep = 0;
        clamped = true;
    }
    // Origin and scroll are truncated separately here: 12.6 and 3.7 count as 15, not 16.
    if (std::trunc(mpointViewOrigin.y) + std::trunc(mvScroll.y) + height > mfMapHeight) {
        mvScroll.y = mfMapHeight - height - std::trunc(mpointViewOrigin.y);
        muwVerticalScrollStep = 0;
        clamped = true;
    }
    if (mpointViewOrigin.y + mvScroll.y < 0.0f) {
        mvScroll.y = -mpointViewOrigin.y;
        muwVerticalScrollStep = 0;
        clamped = true;
    }
    return !clamped;
}

// Scroll keys -------------------------------------------------------------------------------------

void VLEngine::ScrollByKey(uint16_t key) {
    // While the free view-field probe shows, the keys move the probe.
    if (mulDisplayShadow != 0 && mpMessenger != nullptr && !mpMessenger->IsModifierView() &&
        !mpMessenger->IsViewElement()) {
        MoveFreeProbe(key, mpMessenger->IsModifierAdd());
        return;
    }
    // A camera target of x -1 means there is none; with a target set, the keys do nothing. The
    // seen flag keeps a repeated message for the same key from raising the step again.
    if (mpointCameraTarget.x != -1.0f || mabScrollKeySeen[key]) {
        return;
    }
    HideTrajectoryPreview();
    const bool horizontal = key == kKeyLeft || key == kKeyRight;
    const bool backwards = key == kKeyLeft || key == kKeyUp;
    // References to the chosen axis's members, so the lines below serve both axes and write
    // straight into the engine's state.
    bool& direction = horizontal ? mbScrollLeft : mbScrollUp;
    uint16_t& step = horizontal ? muwHorizontalScrollStep : muwVerticalScrollStep;
    // A reversal starts again at step 0; keeping the direction climbs one step a message and stays
    // at 31, the last index.
    if (direction != backwards) {
        direction = backwards;
        step = 0;
    } else if (step < 31) {
        ++step;
    }
    mabScrollKeySeen[key] = true;
    // The table holds screen speeds; dividing by the zoom gives map units, so a speed of 12
    // scrolls 6 map units at zoom 2 and 24 at zoom 0.5.
    const float speed = (horizontal ? mafScrollSpeedH : mafScrollSpeedV)[step] / mfZoom;
    float& scroll = horizontal ? mvScroll.x : mvScroll.y;
    scroll = backwards ? -speed : speed;
    const float screen = (horizontal ? mfViewWidth : mfViewHeight) * mfZoom;
    if (KXFloatToWhole16(std::fabs(scroll)) <= KXFloatToWhole16(screen)) {
        SetOperation(2);
    } else {
        SetOperation(5);
        muwHorizontalScrollStep = 0;
        muwVerticalScrollStep = 0;
    }
}

// With turn set, left and right rotate the probe's facing and up and down change its height;
// without it, the keys shift the probe by 1 on the map.
void VLEngine::MoveFreeProbe(uint16_t key, bool turn) {
    KXGeoPoint3D& probe = mpointFreeTest;
    switch (key) {
    case kKeyLeft:
    case kKeyRight:
        if (turn) {
            const float angle = key == kKeyLeft ? -0.01f : 0.01f;
            // A plain rotation by 0.01 radians, about 0.57 degrees a message. Both new components
            // must come from the old vector, or its length would drift.
            const KXGeoVector2D facing = mFreeViewParameters.mvFacing;
            mFreeViewParameters.mvFacing = KXGeoVector2D(facing.x * std::cos(angle) - facing.y * std::sin(angle),
                                                         facing.x * std::sin(angle) + facing.y * std::cos(angle));
        } else {
            probe.x += key == kKeyLeft ? -1.0f : 1.0f;
        }
        break;
    case kKeyUp:
        if (turn) {
            probe.z += 1.0f;
        } else {
            probe.y -= 1.0f;
        }
        break;
    default:
        if (!turn) {
            probe.y += 1.0f;
        } else if (probe.z > 1.0f) {
            // Only a height above 1 is lowered: 1.5 still drops to 0.5, while 1 stays.
            probe.z -= 1.0f;
        }
        break;
    }
}

void VLEngine::Process_MSG_SCROLL_UP(const VLMessage*) { ScrollByKey(kKeyUp); }
void VLEngine::Process_MSG_SCROLL_LEFT(const VLMessage*) { ScrollByKey(kKeyLeft); }
void VLEngine::Process_MSG_SCROLL_RIGHT(const VLMessage*) { ScrollByKey(kKeyRight); }
void VLEngine::Process_MSG_SCROLL_DOWN(const VLMessage*) { ScrollByKey(kKeyDown); }

// The same conditions ScrollByKey applies to the view, with the range tested before the flag array
// is indexed.
bool VLEngine::IsEngineReadyToScroll(uint16_t direction) const {
    return mpointCameraTarget.x == -1.0f && direction < 4 && !mabScrollKeySeen[direction];
}

// Zoom ----------------------------------------------------------------------------------------------

bool VLEngine::IsZoomPossible() const {
    // Operation 4 is the running transition that Resize ends early. The two running flags also
    // block a second zoom after one has been started.
    return !mbTransitionRunning && mucViewOperation != 4 && !mbZoomUpRunning && !mbZoomDownRunning;
}

// The next level down halves the zoom, so the view must fit the map at twice its present extent: a
// view 800 wide at zoom 1 needs a map at least 1600 wide. Zoom 0.5 is the lowest.
bool VLEngine::IsZoomDownPossible() const {
    return mfZoom > 0.5f && mfViewWidth * (2.0f / mfZoom) <= mfMapWidth &&
           (mfViewHeight - kOverlayHeight) * (2.0f / mfZoom) <= mfMapHeight;
}

// Bit 16 tells that the zoom is below its maximum, bit 0 that zooming down is possible. At zoom 1
// on a large enough map the value is 0x10001, at zoom 0.5 it is 0x10000.
uint32_t VLEngine::ZoomParameter() const {
    return ((mfZoom < 2.0f ? 1u : 0u) << 16) | (IsZoomDownPossible() ? 1u : 0u);
}

void VLEngine::Process_MSG_ZOOM_UP(const VLMessage* message) {
    if (mfZoom == 2.0f || !IsZoomPossible()) {
        return;
    }
    mbDeferredZoomUp = false;
    mbZoomAboutCentre = message != nullptr && message->mulParameter != 0;
    // During a scroll or in operation 3 the request is only remembered. Clearing the opposite flag
    // leaves at most one deferred zoom, the latest.
    if (muwHorizontalScrollStep != 0 || muwVerticalScrollStep != 0 || mucViewOperation == 3) {
        mbDeferredZoomDown = false;
        mbDeferredZoomUp = true;
        return;
    }
    // The level runs from 0 to 2 and changes at once, as the zoom starts.
    if (muwZoomLevel <= 1) {
        mbZoomUpRunning = true;
        ++muwZoomLevel;
        SetOperation(3);
    }
}

void VLEngine::Process_MSG_ZOOM_DOWN(const VLMessage* message) {
    if (!IsZoomDownPossible() || !IsZoomPossible()) {
        return;
    }
    mbDeferredZoomDown = false;
    mbZoomAboutCentre = message != nullptr && message->mulParameter != 0;
    // The mirror of the zoom up: start now if nothing scrolls, otherwise defer and drop a deferred
    // zoom up.
    if (muwHorizontalScrollStep == 0 && muwVerticalScrollStep == 0 && mucViewOperation != 3) {
        if (muwZoomLevel != 0) {
            --muwZoomLevel;
            mbZoomDownRunning = true;
            SetOperation(3);
        }
    } else {
        mbDeferredZoomDown = true;
        mbDeferredZoomUp = false;
    }
}

// Resolution and options ------------------------------------------------------------------------

uint32_t VLEngine::Resize() {
    const VLActiveProfileInterface* profile = VLActiveProfileInterface::mpInstance;
    if (profile != nullptr) {
        mfViewWidth = KXFloatToWhole16(profile->GetScreenWidth());
        mfViewHeight = KXFloatToWhole16(profile->GetScreenHeight());
    }
    // A transition under way ends at once, its own surfaces with it.
    if (mucViewOperation == 4) {
        EndZoomTransition();
        mpointPreviousOrigin = mpointViewOrigin;
        mfPreviousZoom = mfZoom;
        // The next frame redraws the view whole instead of stretching a picture that is gone.
        mucViewOperation = 5;
    }
    if (mpDrawManager != nullptr) {
        // The old surface is released before its handle is overwritten, as the new one needs the
        // new view size.
        if (mulCachedViewSurface != kNoSurface) {
            mpDrawManager->DeleteSurface(mulCachedViewSurface);
        }
        mulCachedViewSurface = mpDrawManager->CreateSurface(KXFloatToWhole16(mfViewWidth), KXFloatToWhole16(mfViewHeight), 0, false);
    }
    if (mpointCameraTarget.x != -1.0f) {
        // Checked again from the requested centre, not from the old target, so a correction made
        // for the former size does not carry over.
        mpointCameraTarget = VLScript::CheckLocationIsValidForCamera(mpointRequestedCentre);
    }
    mbCachedViewValid = false;
    // Half size needs a map that still covers the view twice over.
    if (mfZoom == 0.5f && !(mfViewWidth * 2.0f <= mfMapWidth && (mfViewHeight - kOverlayHeight) * 2.0f <= mfMapHeight)) {
        mfZoom = 1.0f;
        // The level must follow the zoom: 0.5 is one level below 1.0.
        ++muwZoomLevel;
    }
    mpointViewOrigin = VLScript::CheckLocationIsValidForCamera(
        KXGeoPoint2D(mpointViewOrigin.x + mfViewWidth * 0.5f, mpointViewOrigin.y + mfViewHeight * 0.5f));
    if (mpShadowPolygon != nullptr) mpShadowPolygon->Resize(KXFloatToWhole16(mfViewWidth), KXFloatToWhole16(mfViewHeight));
    return 1;
}

uint32_t VLEngine::ChangeDetailLevel() {
    const VLActiveProfileInterface* profile = VLActiveProfileInterface::mpInstance;
    if (profile == nullptr) {
        return 1;
    }
    if (mpShadowPolygon != nullptr) mpShadowPolygon->ChangeAspect(profile->GetGraphicConfig().mbViewConePattern);
    // Slots of the element array can be null. Without a profile nothing is passed on, and the
    // result is 1 either way.
    for (int32_t i = 0; i < marrayElements.GetSize(); ++i) {
        if (marrayElements[i] != nullptr) {
            marrayElements[i]->SetGraphicConfig(profile->GetGraphicConfig());
        }
    }
    return 1;
}

void VLEngine::InitializeViewField() {
    const VLActiveProfileInterface* profile = VLActiveProfileInterface::mpInstance;
    SetShadowPolygonPattern(profile != nullptr && profile->GetGraphicConfig().mbViewConePattern);
}

// Does nothing without a profile or a shadow polygon, so the false that InitializeViewField passes
// when it has no profile never reaches Initialize.
void VLEngine::SetShadowPolygonPattern(bool bPattern) {
    const VLActiveProfileInterface* profile = VLActiveProfileInterface::mpInstance;
    if (mpShadowPolygon == nullptr || profile == nullptr) return;
    mpShadowPolygon->Initialize(bPattern, KXFloatToWhole16(profile->GetScreenWidth()), KXFloatToWhole16(profile->GetScreenHeight()));
}
