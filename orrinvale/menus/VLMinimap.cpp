// The minimap's creation, placement, folding and input.
#include "orrinvale/menus/VLMinimap.h"

#include <algorithm>
#include <cmath>

#include "orrinvale/campaign/VLPlayerProfileManager.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/engine/VLMessage.h"
#include "orrinvale/engine/VLMessengerInterface.h"
#include "zozorev/render/KXDrawManager.h"
#include "zozorev/render/KXDrawViewport.h"
#include "zozorev/render/KXResourceManager.h"
#include "zozorev/ui/KXUI.h"
#include "zozorev/ui/KXUIInput.h"
#include "zozorev/ui/KXUIKeyboard.h"

const KXGeoVector2D VLMinimap::vNonMapArea(14.0f, 24.0f);

namespace {

// A stored place of a profile that never placed the map.
constexpr float kNeverPlaced = 65536.0f;

bool IsNeverPlaced(const KXGeoPoint2D& place) { return place.x == kNeverPlaced && place.y == kNeverPlaced; }

// Whether two boxes share a pixel (their right and bottom edges lie outside them).
bool Overlap(const KXGeoBoundingBox2D& a, const KXGeoBoundingBox2D& b) {
    return a.IsSomewhere() && b.IsSomewhere() && a.GetTopLeft().x < b.GetBottomRight().x &&
           b.GetTopLeft().x < a.GetBottomRight().x && a.GetTopLeft().y < b.GetBottomRight().y &&
           b.GetTopLeft().y < a.GetBottomRight().y;
}

}  // namespace

VLMinimap::VLMinimap() { VLMinimapInterface::mpInstance = this; }

VLMinimap::~VLMinimap() {
    if (mpResourceManager != nullptr) mpResourceManager->DismissResource(kFacesResource);
    if (VLMinimapInterface::mpInstance == this) VLMinimapInterface::mpInstance = nullptr;
}

bool VLMinimap::GetPicture(int32_t resource, uint32_t index, uint32_t& surface, KXGeoVector2D& size) const {
    if (mpResourceManager == nullptr || mpDrawManager == nullptr ||
        !mpResourceManager->GetSurfaceForResource(resource, index, surface) || surface == KXDrawManager::kInvalidHandle)
        return false;
    size = KXGeoVector2D(mpDrawManager->GetWidth(surface), mpDrawManager->GetHeight(surface));
    return true;
}

bool VLMinimap::Create(const std::wstring& name, const KXGeoBoundingBox2D& box, uint32_t flags) {
    KXFrameWnd::Create(name, box, flags);
    mpDrawManager = KXDrawManager::mpDrawManager;
    mpEngine = VLEngine::mpEngine;
    mulMapSurface = mpEngine != nullptr ? mpEngine->mulMiniMapSurface : KXDrawManager::kInvalidHandle;
    mvMapSize = KXGeoVector2D();
    if (mpDrawManager != nullptr && mulMapSurface != KXDrawManager::kInvalidHandle)
        mvMapSize = KXGeoVector2D(mpDrawManager->GetWidth(mulMapSurface), mpDrawManager->GetHeight(mulMapSurface));
    PlaceSmallWindow(GetPosition());
    const VLPlayerProfile* profile = VLPlayerProfileManager::mInstance.GetActiveProfile();
    SetMinimapPosition(profile != nullptr ? profile->mpointMinimap : KXGeoPoint2D(kNeverPlaced, kNeverPlaced));
    return true;
}

void VLMinimap::PlaceSmallWindow(const KXGeoBoundingBox2D& box) {
    uint32_t surface = 0;
    KXGeoVector2D size;
    GetPicture(kFacesResource, 1, surface, size);
    const KXGeoPoint2D corner = box.IsSomewhere() ? box.GetTopLeft() : KXGeoPoint2D();
    mSmallBox = KXGeoBoundingBox2D(corner, corner + size);
    KXFrameWnd::SetPosition(mSmallBox);
}

void VLMinimap::SetPosition(const KXGeoBoundingBox2D& box) {
    PlaceSmallWindow(box);
    // A map the player never placed takes its default place on the new screen; a placed one
    // stays where it was while its map part shows. One centred for a reveal stays in the middle
    // of the new screen, and the place it goes back to is held on it the same way.
    if (mbCentred) {
        PlaceCentred();
        return;
    }
    SetMinimapPosition(KeptPlace(mMapBox));
}

KXGeoPoint2D VLMinimap::KeptPlace(const KXGeoBoundingBox2D& box) const {
    const VLPlayerProfile* profile = VLPlayerProfileManager::mInstance.GetActiveProfile();
    const bool placed = profile != nullptr && !IsNeverPlaced(profile->mpointMinimap);
    return placed && box.IsSomewhere() ? box.GetTopLeft() : KXGeoPoint2D(kNeverPlaced, kNeverPlaced);
}

void VLMinimap::PlaceCentred() {
    mMapBox = mSavedMapBox;
    SetMinimapPosition(KeptPlace(mMapBox));
    mSavedMapBox = mMapBox;
    CentreMapBox();
}

void VLMinimap::PutBack() {
    mbCentred = false;
    mMapBox = mSavedMapBox;
    SetMinimapPosition(KeptPlace(mMapBox));
}

KXGeoVector2D VLMinimap::GetScreenSize() const {
    if (const VLPlayerProfile* profile = VLPlayerProfileManager::mInstance.GetActiveProfile())
        return KXGeoVector2D(profile->GetScreenWidth(), profile->GetScreenHeight());
    if (mpDrawManager != nullptr) return KXGeoVector2D(mpDrawManager->GetWidth(0), mpDrawManager->GetHeight(0));
    return KXGeoVector2D();
}

bool VLMinimap::FindPlace(const KXGeoPoint2D& asked, KXGeoPoint2D& place) const {
    const KXGeoVector2D screen = GetScreenSize();
    // The last top-left corners that keep the map on the screen.
    const float lastX = screen.x - mvMapSize.x;
    const float lastY = screen.y - mvMapSize.y;
    if (lastX < 0.0f || lastY < 0.0f) return false;
    // The boxes to keep clear: the small window first, then the layout's.
    const size_t boxes = 1 + mvecKeptClear.size();
    const auto box = [this](size_t i) -> const KXGeoBoundingBox2D& { return i == 0 ? mSmallBox : mvecKeptClear[i - 1]; };
    // The nearest free place has each coordinate either the asked one (held on the screen), an
    // edge of the screen, or against a side of a box kept clear: the candidates of each axis, the
    // asked one first so that it wins a tie.
    const size_t candidates = 3 + 2 * boxes;
    const auto candidate = [&](size_t i, bool horizontal) {
        const float wanted = horizontal ? asked.x : asked.y;
        const float last = horizontal ? lastX : lastY;
        const float size = horizontal ? mvMapSize.x : mvMapSize.y;
        if (i == 0) return std::clamp(wanted, 0.0f, last);
        if (i == 1) return 0.0f;
        if (i == 2) return last;
        const KXGeoBoundingBox2D& side = box((i - 3) / 2);
        const float before = horizontal ? side.GetTopLeft().x - size : side.GetTopLeft().y - size;
        const float after = horizontal ? side.GetBottomRight().x : side.GetBottomRight().y;
        return (i - 3) % 2 == 0 ? before : after;
    };
    bool found = false;
    float nearest = 0.0f;
    for (size_t i = 0; i < candidates; ++i) {
        const float x = candidate(i, true);
        if (x < 0.0f || x > lastX) continue;
        for (size_t j = 0; j < candidates; ++j) {
            const float y = candidate(j, false);
            if (y < 0.0f || y > lastY) continue;
            const KXGeoPoint2D corner(x, y);
            const KXGeoBoundingBox2D map(corner, corner + mvMapSize);
            bool free = true;
            for (size_t k = 0; k < boxes && free; ++k) free = !Overlap(map, box(k));
            if (!free) continue;
            const float distance = (x - asked.x) * (x - asked.x) + (y - asked.y) * (y - asked.y);
            if (!found || distance < nearest) {
                found = true;
                nearest = distance;
                place = corner;
            }
        }
    }
    return found;
}

bool VLMinimap::SetMinimapPosition(const KXGeoPoint2D& topLeft) {
    const KXGeoBoundingBox2D full(topLeft, topLeft + mvMapSize);
    const KXGeoBoundingBox2D screen(KXGeoPoint2D(), KXGeoPoint2D() + GetScreenSize());
    if (!IsNeverPlaced(topLeft) && screen.IsIntersecting(full)) {
        // Held wholly on the screen and off the controls beside it; where the screen has no room
        // for it beside them (a screen hardly larger than the map), it stays.
        KXGeoPoint2D place;
        if (!FindPlace(topLeft, place)) return false;
        mMapBox = KXGeoBoundingBox2D(place, place + mvMapSize);
        if (VLPlayerProfile* profile = VLPlayerProfileManager::mInstance.GetActiveProfile())
            profile->mpointMinimap = place;
        return true;
    }
    // The default place: the top right of the map view, under the small window, its right edge at
    // the small window's, so that it covers the edge of the view rather than its middle and leaves
    // the controls beside the small window (the zoom buttons) uncovered.
    const KXGeoPoint2D corner(mSmallBox.GetBottomRight().x - mvMapSize.x, mSmallBox.GetBottomRight().y);
    mMapBox = KXGeoBoundingBox2D(corner, corner + mvMapSize);
    return false;
}

void VLMinimap::DisplayMap(bool show, bool immediate) {
    if (mfMapProgress != 0.0f) return;
    if (show && !mbDisplayed) {
        if (immediate) {
            mbDisplayed = true;
        } else {
            mbMapOpening = true;
            mfMapProgress = 1.0f;
        }
    } else if (!show && mbDisplayed) {
        if (immediate) {
            mbDisplayed = false;
        } else {
            mbMapOpening = false;
            mfMapProgress = 0.1f;
        }
    }
}

void VLMinimap::StartFolding() {
    mbMapOpening = false;
    mfMapProgress = 0.1f;
}

void VLMinimap::StartUnfolding() {
    mbMapOpening = true;
    mfMapProgress = 1.0f;
}

void VLMinimap::CentreMapBox() {
    const KXGeoVector2D screen =
        mpDrawManager != nullptr ? KXGeoVector2D(mpDrawManager->GetWidth(0), mpDrawManager->GetHeight(0)) : KXGeoVector2D();
    const KXGeoVector2D size = mMapBox.GetBottomRight() - mMapBox.GetTopLeft();
    KXGeoPoint2D corner((screen.x - size.x) * 0.5f, (screen.y - size.y) * 0.5f);
    // Held off the corner's controls as any place, where the screen has room for it.
    KXGeoPoint2D place;
    if (size == mvMapSize && FindPlace(corner, place)) corner = place;
    mMapBox = KXGeoBoundingBox2D(corner, corner + size);
}

void VLMinimap::DisplayForDelayedElements() {
    mbOpenedForHighlights = !mbDisplayed;
    if (mbOpenedForHighlights) {
        mSavedMapBox = mMapBox;
        mbCentred = true;
        CentreMapBox();
    }
    DisplayMap(true, false);
}

void VLMinimap::SetHighlighted(VLElement* element) {
    if (IsElementHighlighted(element)) return;
    mHighlighted.push_back({element, false});
    mulHighlightDelay = kRevealDelay;
}

bool VLMinimap::IsElementHighlighted(const VLElement* element) const {
    for (const HighlightedElement& entry : mHighlighted)
        if (entry.mpElement == element) return true;
    return false;
}

bool VLMinimap::HasTooltip() const { return KXFrameWnd::HasTooltip() && !mbDisplayed; }

void VLMinimap::SetTooltip(const std::wstring& text) {
    mbTooltip = true;
    mstrTooltipText = text;
}

bool VLMinimap::RealToMap(const KXGeoPoint2D& real, KXGeoPoint2D& out) const {
    const KXGeoPoint2D left = mMapBox.GetTopLeft() + vNonMapArea;
    const KXGeoPoint2D right = mMapBox.GetBottomRight() - vNonMapArea;
    const float width = mpEngine != nullptr ? mpEngine->mfMapWidth : 0.0f;
    const float height = mpEngine != nullptr ? mpEngine->mfMapHeight : 0.0f;
    const float fx = width != 0.0f ? real.x / width : 0.0f;
    const float fy = height != 0.0f ? real.y / height : 0.0f;
    out.x = std::trunc(left.x + (right.x - left.x) * fx);
    out.y = std::trunc(left.y + (right.y - left.y) * fy);
    return true;
}

bool VLMinimap::IsRealPoint(const KXGeoPoint2D& point) const {
    uint32_t surface = KXDrawManager::kInvalidHandle;
    if (mbDisplayed) {
        surface = mulMapSurface;
    } else {
        KXGeoVector2D size;
        if (!GetPicture(kFacesResource, 1, surface, size)) return false;
    }
    if (mpDrawManager == nullptr || surface == KXDrawManager::kInvalidHandle) return false;
    KXDrawViewport view;
    if (!mpDrawManager->GetSurfaceViewport(surface, view, 0)) return false;
    bool visible = false;
    if (point.x >= 0.0f && point.y >= 0.0f && point.x < view.muWidth && point.y < view.muHeight) {
        const uint16_t pixel = view.GetPixel(static_cast<uint16_t>(point.x), static_cast<uint16_t>(point.y));
        visible = pixel != mpDrawManager->GetColorKeyingForSurface(surface);
    }
    mpDrawManager->ReleaseSurfaceViewport(surface);
    return visible;
}

KXUIEvent* VLMinimap::ProcessInput(const KXUIInput& input) {
    meventWindow.Set(KXUIMsgWindow, static_cast<KXFrameWnd*>(this));
    const KXGeoPoint2D& point = input.mpointPosition;
    // Over a visible pixel, unless a window above shows a widget there (the game's start and quit
    // buttons, drawn over the large map): the widget keeps the mouse.
    const auto over = [&]() {
        const KXGeoBoundingBox2D& box = mboxPosition;
        return box.IsInside(point) && !box.IsOnBoundary(point) &&
               IsRealPoint(point - (box.GetTopLeft() - KXGeoPoint2D())) &&
               (input.mpUI == nullptr || !input.mpUI->IsWidgetAbove(this, point));
    };
    if (!IsEnabled()) return over() ? &meventWindow : nullptr;
    if (musToggleKey != 0 && input.mpKeyboard != nullptr &&
        input.mpKeyboard->GetStateOfKey(musToggleKey) == KXUIKeyboard::kReleased) {
        if (mbDisplayed) {
            mulSmallState = 2;
            StartFolding();
        } else {
            StartUnfolding();
        }
        return &meventWindow;
    }
    KXFrameWnd::SetPosition(mbDisplayed ? mMapBox : mSmallBox);
    if (mbDragging && input.Has(KXUIMouseLeftHeld) && mbDisplayed) {
        ManageDragging(input);
        return &meventWindow;
    }
    const bool mouseOver = over();
    if (mbDragging && !input.Has(KXUIMouseLeftHeld) && !mouseOver) {
        // Let go off the map (held back at the screen's edge or clear of a control while the mouse
        // went on): the drag ends there, and its release is no click.
        mbDragging = false;
        mbDragged = false;
    }
    if (mouseOver) {
        if (input.mpUI != nullptr) input.mpUI->mpExclusiveWindow = this;
        mbMouseOver = true;
        if (input.Has(KXUIMouseLeftHeld) && mbArmed) {
            ManageDragging(input);
            return &meventWindow;
        }
        if (input.Has(KXUIMouseLeftClick | KXUIMouseLeftDouble)) ManageClick(input);
        if (input.Has(KXUIMouseRightClick) && mbDisplayed) {
            StartFolding();
            mHighlighted.clear();
        }
        if (input.muwButtonState == 0) {
            mbArmed = true;
            mulSmallState = 1;
        }
        return &meventWindow;
    }
    mbArmed = false;
    mulSmallState = 0;
    if (mbMouseOver) {
        if (input.mpUI != nullptr) {
            input.mpUI->mpExclusiveWidget = nullptr;
            input.mpUI->mpExclusiveWindow = nullptr;
        }
        mbMouseOver = false;
    }
    return nullptr;
}

void VLMinimap::ManageClick(const KXUIInput& input) {
    mbDragging = false;
    if (mbDragged) {
        mbDragged = false;
        return;
    }
    if (!mbDisplayed) {
        mulSmallState = 2;
        StartUnfolding();
    } else {
        const KXGeoPoint2D left = mboxPosition.GetTopLeft() + vNonMapArea;
        const KXGeoPoint2D right = mboxPosition.GetBottomRight() - vNonMapArea;
        const KXGeoBoundingBox2D area(left, right);
        const KXGeoPoint2D& point = input.mpointPosition;
        if (area.IsInside(point) && right.x > left.x && right.y > left.y && mpEngine != nullptr) {
            const float fx = (point.x - left.x) / (right.x - left.x);
            const float fy = (point.y - left.y) / (right.y - left.y);
            if (mpEngine->IsZoomPossible())
                mpEngine->CenterOn(KXGeoPoint2D(mpEngine->mfMapWidth * fx, mpEngine->mfMapHeight * fy));
        }
    }
    mbOpenedForHighlights = false;
}

void VLMinimap::ManageDragging(const KXUIInput& input) {
    if (!mbDisplayed) return;
    if (!mbDragging) {
        mDragOrigin = mMapBox.GetTopLeft();
        mDragStart = input.mpointPosition;
        mbDragging = true;
        mbCentred = false;
    } else {
        if (VLMessengerInterface::mpInstance != nullptr)
            VLMessengerInterface::mpInstance->ForwardMessage(VLMessageSimple(VLsubTypeSimpleMessage(kInterfaceFocusMessage)));
        const KXGeoVector2D delta = input.mpointPosition - mDragStart;
        if (delta.Norm(1.0f) > kDragThreshold) {
            SetMinimapPosition(mDragOrigin + delta);
            mbDragged = true;
        }
    }
    mbOpenedForHighlights = false;
}
