// The map view's frame: the view origin and centring the view, the camera (following an actor,
// the script's moves and zooms), and the background of the view brought up to date in the
// cheapest way the frame allows (the cached view blitted, shifted for a scroll, a zoom animated,
// or redrawn), with the world drawn over it.
#include <cmath>
#include <cstdint>

#include "orrinvale/elements/VLElement.h"
#include "orrinvale/elements/VLElementActor.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/engine/VLMessage.h"
#include "orrinvale/engine/VLMessengerInterface.h"
#include "orrinvale/engine/VLSaveFields.h"
#include "orrinvale/engine/VLSequenceElementDamage.h"
#include "orrinvale/engine/VLSequenceElementGeneric.h"
#include "orrinvale/game/VLGlobalOptionsInterface.h"
#include "orrinvale/humans/VLHumanInterface.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "orrinvale/script/VLScript.h"
#include "orrinvale/sound/VLSoundInterface.h"
#include "zozorev/core/KXFloatToInt.h"
#include "zozorev/render/KXDrawManager.h"
#include "zozorev/render/KXDrawViewport.h"

namespace {

// A whole coordinate of the view origin; at zoom 0.5 an odd one goes down to the even below it.
float WholeCoordinate(float value, bool evenOnly) {
    float whole = std::floor(value);
    if (evenOnly && (static_cast<uint32_t>(KXFloatToInt<int32_t>(whole)) & 1u) != 0) {
        whole -= 1.0f;
    }
    return whole;
}

}  // namespace

void VLEngine::SetPointView(const KXGeoPoint2D& point) {
    const bool evenOnly = mfZoom == 0.5f;
    mpointViewOrigin = KXGeoPoint2D(WholeCoordinate(point.x, evenOnly), WholeCoordinate(point.y, evenOnly));
}

void VLEngine::CenterOn(const KXGeoPoint2D& point) {
    mbLeftDrag = false;
    mbRightDrag = false;
    mbCachedViewValid = false;
    // Centred on the full screen height, so the point shows 40 pixels below the map area's centre.
    KXGeoPoint2D origin(std::floor(point.x - mfViewWidth / (2.0f * mfZoom)),
                        std::floor(point.y - mfViewHeight / (2.0f * mfZoom)));
    if (origin.x < 0.0f) {
        origin.x = 0.0f;
    }
    if (origin.y < 0.0f) {
        origin.y = 0.0f;
    }
    const float right = mfMapWidth - mfViewWidth / mfZoom;
    const float bottom = mfMapHeight - (mfViewHeight - kOverlayHeight) / mfZoom;
    if (origin.x >= right) {
        origin.x = right;
    }
    if (origin.y >= bottom) {
        origin.y = bottom;
    }
    SetPointView(origin);
    muwHorizontalScrollStep = 0;
    muwVerticalScrollStep = 0;
}

void VLEngine::CenterOn(const VLElement* element) { CenterOn(element->mpSprite->mpointMap); }

void VLEngine::GetMousePositionMap(KXGeoPoint2D& point) const {
    const KXGeoPoint2D mouse = mpMessenger != nullptr ? mpMessenger->GetMousePosition() : KXGeoPoint2D();
    point = KXGeoPoint2D(mpointViewOrigin.x + mouse.x / mfZoom, mpointViewOrigin.y + mouse.y / mfZoom);
}

// Frame drawing ------------------------------------------------------------------------------------

namespace {

// The simple messages of the zoom transitions: started and ended, zoom-in and zoom-out.
constexpr uint32_t kZoomUpStarted = 7;
constexpr uint32_t kZoomDownStarted = 8;
// The view-cone request the overlay answers when no actor is chosen.
constexpr uint32_t kViewConeChooser = 27;

uint16_t Whole(float value) { return static_cast<uint16_t>(KXFloatToInt<int32_t>(value)); }

// Whether a view of the size is doubled at zoom 2 with an odd number of columns or rows: the
// doubling blit takes whole map pixels only, and leaves its last column or row undrawn.
bool IsOddDoubled(float zoom, const KXGeoVector2D& view) {
    return zoom == 2.0f && ((KXFloatToInt<int32_t>(view.x) | KXFloatToInt<int32_t>(view.y)) & 1) != 0;
}

// The last column and row of an odd view at zoom 2 from the map picture, as the doubling blit
// takes every other pixel: screen pixel (x, y) shows map pixel (left + x / 2, top + y / 2), the
// corner the blit reads from being the view origin truncated.
void DrawOddEdges(KXDrawManager& manager, uint32_t picture, uint32_t surface, const KXGeoPoint2D& origin,
                  const KXGeoVector2D& view) {
    const int32_t width = KXFloatToInt<int32_t>(view.x), height = KXFloatToInt<int32_t>(view.y);
    const int32_t left = KXFloatToInt<int32_t>(origin.x), top = KXFloatToInt<int32_t>(origin.y);
    KXDrawViewport from, onto;
    if (width <= 0 || height <= 0 || !manager.GetSurfaceViewport(picture, from, 0)) return;
    if (!manager.GetSurfaceViewport(surface, onto, 0)) {
        manager.ReleaseSurfaceViewport(from);
        return;
    }
    const auto copy = [&](int32_t x, int32_t y) {
        const int64_t mapX = int64_t{left} + x / 2, mapY = int64_t{top} + y / 2;
        if (x >= onto.muWidth || y >= onto.muHeight || mapX < 0 || mapY < 0 || mapX >= from.muWidth ||
            mapY >= from.muHeight)
            return;
        onto.mpPixels[static_cast<size_t>(y) * (onto.mulPitch / 2) + static_cast<size_t>(x)] =
            from.mpPixels[static_cast<size_t>(mapY) * (from.mulPitch / 2) + static_cast<size_t>(mapX)];
    };
    if ((width & 1) != 0)
        for (int32_t y = 0; y < height; ++y) copy(width - 1, y);
    if ((height & 1) != 0)
        for (int32_t x = 0; x < width; ++x) copy(x, height - 1);
    manager.ReleaseSurfaceViewport(onto);
    manager.ReleaseSurfaceViewport(from);
}

}  // namespace

void VLEngine::PostSimple(uint32_t subType, uint32_t parameter) {
    if (mpMessenger != nullptr) {
        mpMessenger->ForwardMessage(VLMessageSimple(VLsubTypeSimpleMessage(subType), parameter));
    }
}

KXGeoVector2D VLEngine::MapViewSize() const { return KXGeoVector2D(mfViewWidth, mfViewHeight - kOverlayHeight); }

uint32_t VLEngine::EnsureCachedViewSurface() {
    if (mulCachedViewSurface == kNoSurface && mpDrawManager != nullptr) {
        mulCachedViewSurface = mpDrawManager->CreateSurface(Whole(mfViewWidth), Whole(mfViewHeight), 0, false);
    }
    return mulCachedViewSurface;
}

void VLEngine::EndZoomTransition() {
    // The transition made one surface of its own (the other one is the cached view).
    for (uint32_t* surface : {&mulZoomScratchSurface, &mulZoomFinalSurface}) {
        if (*surface != kNoSurface && *surface != mulCachedViewSurface && mpDrawManager != nullptr) {
            mpDrawManager->DeleteSurface(*surface);
        }
        *surface = kNoSurface;
    }
    mbTransitionRunning = false;
    mbZoomUpRunning = false;
    mbZoomDownRunning = false;
}

void VLEngine::DeleteViewSurfaces() {
    EndZoomTransition();
    if (mulCachedViewSurface != kNoSurface && mpDrawManager != nullptr) {
        mpDrawManager->DeleteSurface(mulCachedViewSurface);
    }
    mulCachedViewSurface = kNoSurface;
}

void VLEngine::RecordPreviousView() {
    mpointPreviousOrigin = mpointViewOrigin;
    mfPreviousZoom = mfZoom;
}

bool VLEngine::ShowCachedView(uint32_t surface) {
    if (mpDrawManager == nullptr) {
        return false;
    }
    const KXGeoVector2D view = MapViewSize();
    KXGeoBoundingBox2D box(0.0f, 0.0f, view.x, view.y);
    return mpDrawManager->Blit(surface, &box, 0, nullptr, 0);
}

void VLEngine::UpdateLocationUnderMouse() {
    if (mbMapHasFocus) {
        KXGeoPoint2D point;
        GetMousePositionMap(point);
        UpdateMouseLocation(point);
    }
}

uint32_t VLEngine::DrawBackground(uint32_t surface) {
    if (mpDrawManager == nullptr) {
        return 1;
    }
    const KXGeoVector2D view = MapViewSize();
    KXGeoBoundingBox2D from(mpointViewOrigin.x, mpointViewOrigin.y, mpointViewOrigin.x + view.x / mfZoom,
                            mpointViewOrigin.y + view.y / mfZoom);
    KXGeoBoundingBox2D onto(0.0f, 0.0f, view.x, view.y);
    mpDrawManager->Blit(mulBackgroundPicture, &from, surface, &onto, 0);
    if (IsOddDoubled(mfZoom, view))
        DrawOddEdges(*mpDrawManager, mulBackgroundPicture, surface, mpointViewOrigin, view);
    return 1;
}

void VLEngine::DrawScrolling() {
    const KXGeoVector2D view = MapViewSize();
    const float dx = (mpointViewOrigin.x - mpointPreviousOrigin.x) * mfZoom;
    const float dy = (mpointViewOrigin.y - mpointPreviousOrigin.y) * mfZoom;
    const uint32_t cache = mulCachedViewSurface;
    if (mpDrawManager == nullptr || cache == kNoSurface) {
        return;
    }
    // An odd view at zoom 2 has strips that do not split into whole doubled map pixels: it is drawn
    // anew, which costs a scroll's copies.
    if (IsOddDoubled(mfZoom, view)) {
        if (!DrawBackgroundShown(cache)) {
            DrawBackground(cache);
            ShowCachedView(cache);
        }
        return;
    }
    // What stays visible moves inside the cached view itself, shown on the way where it can be.
    const bool shown = MoveCachedViewShown(cache, dx, dy);
    KXGeoBoundingBox2D from(std::fmax(dx, 0.0f), std::fmax(dy, 0.0f), view.x + std::fmin(dx, 0.0f),
                            view.y + std::fmin(dy, 0.0f));
    KXGeoBoundingBox2D onto(std::fmax(-dx, 0.0f), std::fmax(-dy, 0.0f), view.x - std::fmax(dx, 0.0f),
                            view.y - std::fmax(dy, 0.0f));
    if (!shown && from.GetBottomRight().x > from.GetTopLeft().x && from.GetBottomRight().y > from.GetTopLeft().y) {
        mpDrawManager->Blit(cache, &from, cache, &onto, 0);
    }
    // The uncovered strips from the background picture, shown one by one after a shown move.
    const KXGeoPoint2D& o = mpointViewOrigin;
    const auto strip = [&](float x0, float y0, float x1, float y1) {
        KXGeoBoundingBox2D screen(x0, y0, x1, y1);
        KXGeoBoundingBox2D map(o.x + x0 / mfZoom, o.y + y0 / mfZoom, o.x + x1 / mfZoom, o.y + y1 / mfZoom);
        mpDrawManager->Blit(mulBackgroundPicture, &map, cache, &screen, 0);
        if (shown) {
            mpDrawManager->Blit(cache, &screen, 0, &screen, 0);
        }
    };
    if (dy < 0.0f) {
        strip(0.0f, 0.0f, view.x, -dy);
    } else if (dy > 0.0f) {
        strip(0.0f, view.y - dy, view.x, view.y);
    }
    if (dx < 0.0f) {
        strip(0.0f, 0.0f, -dx, view.y);
    } else if (dx > 0.0f) {
        strip(view.x - dx, 0.0f, view.x, view.y);
    }
    if (!shown) {
        ShowCachedView(cache);
    }
}

void VLEngine::StartZoomTransition() {
    const KXGeoVector2D view = MapViewSize();
    const float oldZoom = mfZoom;
    const float newZoom = kZoomFactors[muwZoomLevel < 3 ? muwZoomLevel : 1];
    KXGeoVector2D anchor(0.0f, 0.0f);
    const bool interfaceEvent = mpMessenger != nullptr && mpMessenger->IsUIHasFocus();
    if (!interfaceEvent && !mbZoomAboutCentre) {
        const KXGeoPoint2D mouse = mpMessenger != nullptr ? mpMessenger->GetMousePosition() : KXGeoPoint2D();
        anchor = KXGeoVector2D((view.x * 0.5f - mouse.x) / oldZoom, (view.y * 0.5f - mouse.y) / oldZoom);
    }
    const uint32_t cache = EnsureCachedViewSurface();
    if (mbZoomUpRunning) {
        // The old view with its elements is the picture that grows.
        mulZoomScratchSurface =
            mpDrawManager != nullptr ? mpDrawManager->CreateSurface(Whole(mfViewWidth), Whole(mfViewHeight), 0, false)
                                     : kNoSurface;
        DrawBackground(mulZoomScratchSurface);
        PerformRefreshAllElements(mulZoomScratchSurface);
        SetPointView(KXGeoPoint2D(mpointViewOrigin.x + view.x / (2.0f * oldZoom),
                                  mpointViewOrigin.y + view.y / (2.0f * oldZoom)));
        mfZoom = newZoom;
        SetPointView(KXGeoPoint2D(mpointViewOrigin.x - view.x / (2.0f * newZoom) - anchor.x / 2.0f,
                                  mpointViewOrigin.y - view.y / (2.0f * newZoom) - anchor.y / 2.0f));
        mvZoomAnchor = KXGeoVector2D(anchor.x / 2.0f, anchor.y / 2.0f);
        mvZoomClampCorrection = KXGeoVector2D(0.0f, 0.0f);
        mulZoomFinalSurface = cache;
        UpdateLocationUnderMouse();
        DrawBackground(cache);
        PostSimple(kZoomUpStarted, 0);
    } else {
        KXGeoPoint2D target(mpointViewOrigin.x + view.x / (2.0f * oldZoom) - view.x / (2.0f * newZoom) + anchor.x,
                            mpointViewOrigin.y + view.y / (2.0f * oldZoom) - view.y / (2.0f * newZoom) + anchor.y);
        mfZoom = newZoom;
        mvZoomAnchor = anchor;
        // Clamped into the map, the correction kept for the transition's frames.
        KXGeoVector2D correction(0.0f, 0.0f);
        const auto clamp = [](float& position, float& fix, float span, float size) {
            if (position < 0.0f) {
                fix = position;
                position = 0.0f;
            }
            if (position + span >= size) {
                fix = position + span - size;
                position = size - span;
            }
        };
        clamp(target.x, correction.x, view.x / newZoom, mfMapWidth);
        clamp(target.y, correction.y, view.y / newZoom, mfMapHeight);
        mvZoomClampCorrection = correction;
        SetPointView(KXGeoPoint2D(std::floor(target.x), std::floor(target.y)));
        UpdateLocationUnderMouse();
        // The new view with its elements is the picture that shrinks; the final picture is the
        // new background alone.
        mulZoomScratchSurface = cache;
        DrawBackground(cache);
        mulZoomFinalSurface =
            mpDrawManager != nullptr ? mpDrawManager->CreateSurface(Whole(mfViewWidth), Whole(mfViewHeight), 0, false)
                                     : kNoSurface;
        if (mpDrawManager != nullptr) {
            mpDrawManager->Blit(cache, nullptr, mulZoomFinalSurface, nullptr, 0);
        }
        PerformRefreshAllElements(cache);
        PostSimple(kZoomDownStarted, 0);
    }
    muwTransitionStep = 0;
    muwTransitionLength = 8;
    mbTransitionRunning = true;
}

KXGeoBoundingBox2D VLEngine::ZoomTransitionSourceBox(uint16_t step) const {
    const KXGeoVector2D view = MapViewSize();
    const float k = static_cast<float>(step) / 8.0f;
    if (mbZoomDownRunning) {
        const float s = 0.5f + 0.5f * k;
        const float x = view.x * (1.0f - s) / 2.0f +
                        (mvZoomClampCorrection.x - mvZoomAnchor.x) * 2.0f * mfZoom * (1.0f - s);
        const float y = view.y * (1.0f - s) / 2.0f +
                        (mvZoomClampCorrection.y - mvZoomAnchor.y) * 2.0f * mfZoom * (1.0f - s);
        return KXGeoBoundingBox2D(x, y, x + view.x * s, y + view.y * s);
    }
    const float t = 1.0f - 0.5f * k;
    const float x = view.x * (1.0f - t) / 2.0f - mvZoomAnchor.x * mfZoom * (1.0f - t);
    const float y = view.y * (1.0f - t) / 2.0f - mvZoomAnchor.y * mfZoom * (1.0f - t);
    return KXGeoBoundingBox2D(x, y, x + view.x * t, y + view.y * t);
}

bool VLEngine::DrawTransitionFrame() {
    KXGeoBoundingBox2D from = ZoomTransitionSourceBox(muwTransitionStep);
    const KXGeoVector2D view = MapViewSize();
    KXGeoBoundingBox2D onto(0.0f, 0.0f, view.x, view.y);
    if (mpDrawManager != nullptr && mulZoomScratchSurface != kNoSurface) {
        mpDrawManager->Blit(mulZoomScratchSurface, &from, 0, &onto, 0);
    }
    ++muwTransitionStep;
    return muwTransitionStep < muwTransitionLength;
}

bool VLEngine::DrawZoomUpBackground() { return DrawTransitionFrame(); }
bool VLEngine::DrawZoomDownBackground() { return DrawTransitionFrame(); }

void VLEngine::FinishZoomTransition() {
    const bool zoomIn = mbZoomUpRunning;
    mucViewOperation = 1;
    mbTransitionRunning = false;
    PostSimple(zoomIn ? MSG_ZOOM_UP_END : MSG_ZOOM_DOWN_END, ZoomParameter());
    if (mpDrawManager != nullptr && mulZoomFinalSurface != kNoSurface) {
        ShowCachedView(mulZoomFinalSurface);
    }
    EndZoomTransition();
    // After a zoom-in the cached view already holds the new background; after a zoom-out the
    // elements were drawn into it.
    mbCachedViewValid = zoomIn;
    PerformRefreshAllElements(0);
    RecordPreviousView();
}

uint32_t VLEngine::Draw() {
    PerformDirectorWork();
    if (!mbCachedViewValid && mucViewOperation != 3 && mucViewOperation != 4) {
        mucViewOperation = 5;
    }
    if (!mbBackgroundValid) {
        if (mbTransitionRunning || mucViewOperation == 4 || mbZoomUpRunning || mbZoomDownRunning) {
            const bool zoomIn = mbZoomUpRunning;
            const bool zoomOut = mbZoomDownRunning;
            EndZoomTransition();
            mbDeferredZoomUp = false;
            mbDeferredZoomDown = false;
            if (zoomIn) {
                PostSimple(MSG_ZOOM_UP_END, ZoomParameter());
            }
            if (zoomOut) {
                PostSimple(MSG_ZOOM_DOWN_END, ZoomParameter());
            }
        }
        mbCachedViewValid = false;
        mbBackgroundValid = true;
        mucViewOperation = 5;
    }
    // A released key lets the view glide down its speed table.
    if (mucViewOperation == 1 || mucViewOperation == 2) {
        if (!mabScrollKeySeen[1] && !mabScrollKeySeen[2] && muwHorizontalScrollStep != 0) {
            --muwHorizontalScrollStep;
            mucViewOperation = 2;
            const float speed = mafScrollSpeedH[muwHorizontalScrollStep] / mfZoom;
            mvScroll.x = mbScrollLeft ? -speed : speed;
        }
        if (!mabScrollKeySeen[0] && !mabScrollKeySeen[3] && muwVerticalScrollStep != 0) {
            --muwVerticalScrollStep;
            mucViewOperation = 2;
            const float speed = mafScrollSpeedV[muwVerticalScrollStep] / mfZoom;
            mvScroll.y = mbScrollUp ? -speed : speed;
        }
    }
    const uint32_t cache = EnsureCachedViewSurface();
    switch (mucViewOperation) {
    case 1:
        ShowCachedView(cache);
        mbCachedViewValid = true;
        RecordPreviousView();
        PerformRefreshAllElements(0);
        break;
    case 2:
        PerformCheckScroll();
        HideTrajectoryPreview();
        SetPointView(KXGeoPoint2D(mpointViewOrigin.x + mvScroll.x, mpointViewOrigin.y + mvScroll.y));
        DrawScrolling();
        mbCachedViewValid = true;
        RecordPreviousView();
        UpdateLocationUnderMouse();
        PerformRefreshAllElements(0);
        break;
    case 3:
        StartZoomTransition();
        mucViewOperation = 4;
        [[fallthrough]];
    case 4:
        if (mbZoomDownRunning ? DrawZoomUpBackground() : DrawZoomDownBackground()) {
            mucViewOperation = 4;
        } else {
            FinishZoomTransition();
        }
        break;
    case 5:
        if (DrawBackgroundShown(cache)) {
            mbCachedViewValid = true;
        } else {
            DrawBackground(cache);
            mbCachedViewValid = ShowCachedView(cache);
        }
        RecordPreviousView();
        PerformRefreshAllElements(0);
        break;
    default:
        mbCachedViewValid = false;
        break;
    }
    if (mpSound != nullptr) {
        const KXGeoVector2D view = MapViewSize();
        mpSound->SetListenPoint(KXGeoPoint2D(mpointViewOrigin.x + view.x * 0.5f / mfZoom,
                                             mpointViewOrigin.y + view.y * 0.5f / mfZoom),
                                mfZoom);
    }
    if (mbLeftDrag || mbRightDrag) {
        DrawMultiSelectionBox();
    }
    DrawAdditionnalInfos();
    for (bool& seen : mabScrollKeySeen) {
        seen = false;
    }
    if (mucViewOperation != 4) {
        mucViewOperation = 1;
    }
    return 0;
}

// The camera ------------------------------------------------------------------------------------------

void VLEngine::StartCameraMove(const KXGeoPoint2D& centre, uint16_t speed) {
    mpointRequestedCentre = centre;
    mpointCameraTarget = VLScript::CheckLocationIsValidForCamera(centre);
    muwCameraSpeed = speed;
    // The ramp starts at 2 and goes on from the table's second step.
    mfCameraRampSpeed = 2.0f;
    muwCameraRampStep = 1;
}

void VLEngine::ReleaseCameraCommand() {
    if (mpCameraElement != nullptr) {
        mpCameraElement->SetState(VLSequenceElement::StateFinished, 1);
        mpCameraElement = nullptr;
    }
}

bool VLEngine::IsOutOfPlay(VLElementActor* actor) {
    if (actor->IsDead()) {
        return true;
    }
    // Only a human's concussion state tells whether it is knocked out.
    return actor->IsHuman() && AsHuman(actor)->IsConcussed();
}

bool VLEngine::PerformFollowing() {
    VLElementActor* actor = mpFollowedActor;
    if (actor->IsNPC() && IsOutOfPlay(actor)) {
        mbFollowOn = false;
        mpFollowedActor = nullptr;
        return false;
    }
    const KXGeoPoint2D& position = actor->mpSprite->mpointMap;
    const KXGeoPoint2D screen((position.x - mpointViewOrigin.x) * mfZoom, (position.y - mpointViewOrigin.y) * mfZoom);
    if (muwFollowCountdown == 0) {
        const KXGeoVector2D gap(screen.x - mpointFollowAnchor.x, screen.y - mpointFollowAnchor.y);
        const VLSpriteInterface& sprite = *actor->mpSprite;
        const KXGeoVector2D motion = (sprite.mulIncrementValidity & VLPositionInterface::IncrementMapValid) != 0
                                         ? sprite.mvIncrementMap
                                         : KXGeoVector2D(0.0f, 0.0f);
        KXGeoVector2D step;
        if (motion.x == 0.0f && motion.y == 0.0f) {
            // Standing still: a burst that covers half the gap.
            step = KXGeoVector2D(gap.x * 0.0333333f, gap.y * 0.0333333f);
            muwFollowCountdown = 15;
        } else {
            const KXGeoVector2D ahead(((position.x + motion.x) - mpointViewOrigin.x) * mfZoom - mpointFollowAnchor.x,
                                      ((position.y + motion.y) - mpointViewOrigin.y) * mfZoom - mpointFollowAnchor.y);
            step = gap;
            // An axis on which the motion already brings the actor back needs no scroll.
            if (std::fabs(ahead.x) < std::fabs(gap.x)) {
                step.x = 0.0f;
            }
            if (std::fabs(ahead.y) < std::fabs(gap.y)) {
                step.y = 0.0f;
            }
            if (std::fabs(step.x) >= 1.0f || std::fabs(step.y) >= 1.0f) {
                muwFollowCountdown = 15;
                const float speed = actor->GetAverageSpeed();
                if (std::fabs(step.x) > 1.0f) {
                    step.x = std::copysign(speed, step.x);
                }
                if (std::fabs(step.y) > 1.0f) {
                    step.y = std::copysign(speed, step.y);
                }
            }
        }
        mvFollowStep = KXGeoVector2D(std::floor(step.x), std::floor(step.y));
    }
    if (muwFollowCountdown == 0) {
        SetOperation(1);
        return true;
    }
    --muwFollowCountdown;
    mvScroll = mvFollowStep;
    if (std::floor(mpointFollowAnchor.x) == std::floor(screen.x)) {
        mvScroll.x = 0.0f;
    }
    if (std::floor(mpointFollowAnchor.y) == std::floor(screen.y)) {
        mvScroll.y = 0.0f;
    }
    if (!PerformCheckScroll() && mvScroll.x == 0.0f && mvScroll.y == 0.0f) {
        return false;
    }
    SetOperation(2);
    return true;
}

void VLEngine::PerformDirectorWork() {
    if (mpFollowedActor != nullptr && mbFollowOn && PerformFollowing()) {
        return;
    }
    // The script's zoom, turning about the view's centre.
    if (mfTargetZoom == mfZoom) {
        mfTargetZoom = -1.0f;
        ReleaseCameraCommand();
    } else if (mfTargetZoom != -1.0f && !mbTransitionRunning) {
        if (mfTargetZoom < mfZoom) {
            if (IsZoomDownPossible()) {
                PostSimple(MSG_ZOOM_DOWN, 1);
            } else {
                mfTargetZoom = mfZoom;
            }
        } else if (mfZoom < 2.0f) {
            PostSimple(MSG_ZOOM_UP, 1);
        } else {
            mfTargetZoom = mfZoom;
        }
    }
    if (mbDeferredZoomDown) {
        mbDeferredZoomDown = false;
        PostSimple(MSG_ZOOM_DOWN, 0);
    }
    if (mbDeferredZoomUp) {
        mbDeferredZoomUp = false;
        PostSimple(MSG_ZOOM_UP, 0);
    }
    if (mpointCameraTarget.x == -1.0f) {
        return;
    }
    const auto arrive = [this] {
        mpointCameraTarget = KXGeoPoint2D(-1.0f, -1.0f);
        mfCameraRampSpeed = 1.0f;
        mvScroll = KXGeoVector2D(0.0f, 0.0f);
        mbCachedViewValid = false;
        ReleaseCameraCommand();
    };
    if (mpointCameraTarget == mpointViewOrigin) {
        arrive();
        return;
    }
    const KXGeoVector2D way(mpointCameraTarget.x - mpointViewOrigin.x, mpointCameraTarget.y - mpointViewOrigin.y);
    const float length = std::sqrt(way.x * way.x + way.y * way.y);
    const float speed = muwCameraSpeed != 0 ? static_cast<float>(muwCameraSpeed) : mfCameraRampSpeed;
    KXGeoVector2D step(way.x / length * speed, way.y / length * speed);
    if (speed > length) {
        step = way;
    }
    mvScroll = KXGeoVector2D(std::trunc(step.x), std::trunc(step.y));
    if (!PerformCheckScroll()) {
        arrive();
        return;
    }
    if (mfCameraRampSpeed == 1.0f) {
        muwCameraRampStep = 0;
    } else if (muwCameraRampStep < 31) {
        ++muwCameraRampStep;
    }
    mfCameraRampSpeed = mafScrollSpeedV[muwCameraRampStep];
    if (mvScroll.x != 0.0f || mvScroll.y != 0.0f) {
        SetOperation(2);
    }
}

void VLEngine::SelectFollowElement(VLElementActor* actor) {
    if (actor == nullptr) {
        mbFollowOn = false;
        return;
    }
    if (IsOutOfPlay(actor)) {
        return;
    }
    mpFollowedActor = actor;
    const KXGeoPoint2D& position = actor->mpSprite->mpointMap;
    const KXGeoVector2D view = MapViewSize();
    const KXGeoBoundingBox2D visible(mpointViewOrigin.x, mpointViewOrigin.y, mpointViewOrigin.x + view.x / mfZoom,
                                     mpointViewOrigin.y + view.y / mfZoom);
    if (!visible.IsInside(position)) {
        CenterOn(actor);
    }
    mpointFollowAnchor =
        KXGeoPoint2D((position.x - mpointViewOrigin.x) * mfZoom, (position.y - mpointViewOrigin.y) * mfZoom);
    muwFollowCountdown = 0;
    mbFollowOn = true;
}

void VLEngine::SelectViewElement(VLElementActor* actor, bool clear) {
    if (actor != nullptr && VLGlobalOptionsInterface::mpInstance != nullptr &&
        VLGlobalOptionsInterface::mpInstance->IsWrathOn()) {
        // The wrath strikes the chosen actor instead.
        mSequenceManager.LaunchSequenceElement(
            "", 0, new VLSequenceElementDamage(1, VLcommand(38), actor, uint16_t(10000), uint16_t(0)));
        return;
    }
    if (actor != nullptr) {
        mpViewConeActor = actor;
    } else if (clear) {
        mpViewConeActor = nullptr;
    } else {
        PostSimple(kViewConeChooser, 0);
    }
}

// The view's save record ------------------------------------------------------------------------------

namespace {

// The bytes of the record's fields: scroll vector 8, steps 4, directions 2, keys seen 4, speed
// tables 256, zoom level 2, transition flags 6, step and length 4, anchor 8, clamp correction 8,
// previous origin and zoom 12, view operation 1, the two transition surfaces 8, and the centre a
// scripted camera move was asked for 8 (its origin is worked out again from it after a resize).
constexpr int32_t kViewRecordFields = 8 + 4 + 2 + 4 + 256 + 2 + 6 + 4 + 8 + 8 + 12 + 1 + 8 + 8;
constexpr int32_t kViewRecordPadding = VLEngine::kViewRecordSize - kViewRecordFields;
static_assert(kViewRecordPadding >= 0, "the view's fields fit in its save record");

}  // namespace

void VLEngine::EndZoomTransitionForSave() {
    if (!mbTransitionRunning && mucViewOperation != 3 && mucViewOperation != 4 && !mbZoomUpRunning &&
        !mbZoomDownRunning) {
        return;
    }
    EndZoomTransition();
    mbCachedViewValid = false;
    mucViewOperation = 5;
    RecordPreviousView();
}

bool VLEngine::SerializeViewRecord(KXFile& file) {
    VLSaveFields fields(file, "VLengine");
    const bool loading = fields.IsLoading();
    // Surfaces belong to the running program: zero on file, none after reading.
    uint32_t scratch = 0;
    uint32_t final = 0;
    uint8_t padding[kViewRecordPadding] = {};
    bool ok = fields.Vector(mvScroll) && fields.Value(muwHorizontalScrollStep) && fields.Value(muwVerticalScrollStep) &&
              fields.Bool(mbScrollLeft) && fields.Bool(mbScrollUp);
    for (bool& seen : mabScrollKeySeen) {
        ok = ok && fields.Bool(seen);
    }
    for (float& speed : mafScrollSpeedH) {
        ok = ok && fields.Value(speed);
    }
    for (float& speed : mafScrollSpeedV) {
        ok = ok && fields.Value(speed);
    }
    ok = ok && fields.Value(muwZoomLevel) && fields.Bool(mbTransitionRunning) && fields.Bool(mbZoomUpRunning) &&
         fields.Bool(mbZoomDownRunning) && fields.Bool(mbDeferredZoomUp) && fields.Bool(mbDeferredZoomDown) &&
         fields.Bool(mbZoomAboutCentre) && fields.Value(muwTransitionStep) && fields.Value(muwTransitionLength) &&
         fields.Vector(mvZoomAnchor) && fields.Vector(mvZoomClampCorrection) && fields.Point(mpointPreviousOrigin) &&
         fields.Value(mfPreviousZoom) && fields.Value(mucViewOperation) && fields.Value(scratch) &&
         fields.Value(final) && fields.Point(mpointRequestedCentre) && fields.Bytes(padding, kViewRecordPadding);
    if (!ok) {
        return false;
    }
    // No transition goes on across a save; a read level index out of range goes back to 1.
    mbTransitionRunning = false;
    mbZoomUpRunning = false;
    mbZoomDownRunning = false;
    if (loading) {
        mulZoomScratchSurface = kNoSurface;
        mulZoomFinalSurface = kNoSurface;
        if (muwZoomLevel > 2) {
            muwZoomLevel = 1;
        }
        if (mucViewOperation == 3 || mucViewOperation == 4 || mucViewOperation > 5) {
            mucViewOperation = 5;
        }
        if (muwHorizontalScrollStep > 31) {
            muwHorizontalScrollStep = 31;
        }
        if (muwVerticalScrollStep > 31) {
            muwVerticalScrollStep = 31;
        }
        mbCachedViewValid = false;
    }
    return true;
}

void VLEngine::PlaceCameraAfterLoad() {
    // The loaded zoom names its level; a zoom the view does not know is 1.
    uint16_t level = 3;
    for (uint16_t i = 0; i < 3; ++i) {
        if (mfZoom == kZoomFactors[i]) {
            level = i;
        }
    }
    if (level == 3) {
        mfZoom = 1.0f;
        level = 1;
    }
    muwZoomLevel = level;
    const auto onTheMap = [this](const KXGeoPoint2D& origin) {
        return VLScript::CheckLocationIsValidForCamera(KXGeoPoint2D(origin.x + mfViewWidth * 0.5f / mfZoom,
                                                                    origin.y + mfViewHeight * 0.5f / mfZoom));
    };
    mpointViewOrigin = onTheMap(mpointViewOrigin);
    if (mpointCameraTarget.x != -1.0f) {
        mpointCameraTarget = onTheMap(mpointCameraTarget);
    }
    // The next frame draws the view whole and records its origin then: the previous origin read
    // with the view stays as it was read, so that the world saved again has the same bytes.
    mbCachedViewValid = false;
}
