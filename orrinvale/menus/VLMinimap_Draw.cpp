// The minimap's drawing: the small face, the unfolding and folding, the dots in their order, the
// view's outline and the reveal of the highlighted elements.
#include <cmath>

#include "orrinvale/ai/VLNPCInterface.h"
#include "orrinvale/elements/VLElement.h"
#include "orrinvale/elements/VLElementObject.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/humans/VLElementActorHuman.h"
#include "orrinvale/humans/VLPCInterface.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "orrinvale/menus/VLMinimap.h"
#include "zozorev/render/KXDrawManager.h"

namespace {

// Object kinds of the dots.
constexpr uint32_t kScrollObject = 12;
// A living, conscious playable character in this posture gets the same picture, 1, as a dead one
// (see KindDot).
constexpr uint32_t kLyingPosture = 3;

// The drawing group of an element by its code.
uint32_t MinimapGroup(const VLElement* element) {
    // The masks overlap in the low bits, so each test widens only as far as it must. Code 20 fails
    // the first two (20 & 3 is 0, 20 & 15 is 4) and matches the third, giving 0x6000; code 8
    // reaches the last test and gives 0x800; code 4 matches none and gives 0. PredMinimap puts the
    // smaller groups first.
    const uint32_t code = element->mulCode;
    if ((code & 3) == 3) return 0x10000;
    if ((code & 15) == 12) return 0x8000;
    if ((code & 31) == 20) return 0x6000;
    if ((code & 7) == 0) return 0x800;
    return 0;
}

// An element without a sprite counts as depth 0, which lets it be sorted; RefreshElement later
// draws nothing for it.
float DisplayDepth(const VLElement* element) {
    return element->mpSprite != nullptr ? element->mpSprite->GetDisplayDepth() : 0.0f;
}

// The three faces of a human's dot: dead, knocked out, else standing.
int32_t HumanDot(VLElement* element, int32_t dead, int32_t knockedOut, int32_t standing) {
    // Death is tested before concussion, so a dead human whose concussion is still above zero
    // keeps the dead face. An element that is no human actor can only be dead or standing here.
    if (element->IsDead()) return dead;
    const VLElementActorHuman* human = AsHumanActor(element);
    if (human != nullptr && human->muwConcussion != 0) return knockedOut;
    return standing;
}

// The dot of display code 1: by the element's kind.
int32_t KindDot(VLElement* element) {
    const uint32_t code = element->mulCode;
    // Codes ending in binary 100 are told apart by casts, tried as playable character, then
    // soldier, then civilian. One that is none of these returns -1 and has no dot.
    if ((code & 7) == 4) {
        if (AsPC(element) != nullptr) {
            if (element->IsDead()) return 1;
            const VLElementActorHuman* human = AsHumanActor(element);
            if (human != nullptr && human->muwConcussion != 0) return 2;
            if (element->mpSprite != nullptr && element->mpSprite->mulPosture == VLposture(kLyingPosture)) return 1;
            return 0;
        }
        if (VLSoldierInterface* soldier = AsSoldier(element)) {
            (void)soldier;
            // The blip is decided before rank, camp and state, so all of those stay hidden behind
            // the one picture 3.
            if (element->mbBlip) return 3;
            const VLHumanInterface* human = AsHuman(element);
            // The VIP test comes before the camp, so a VIP of camp 1 gets 7 to 9 and not 4 to 6.
            if (human->IsVIP()) return HumanDot(element, 8, 9, 7);
            if (human->GetCamp() == 1) return HumanDot(element, 5, 6, 4);
            return HumanDot(element, 11, 12, 10);
        }
        if (const VLNPCInterface* civilian = AsNPC(element)) {
            if (element->mbBlip) return 3;
            if (civilian->IsCivilianVIP()) return HumanDot(element, 8, 9, 7);
            return HumanDot(element, 14, 15, 13);
        }
        return -1;
    }
    if ((code & 7) == 0) return 16;
    // The object's type outranks its code: a scroll gives 20 whatever the higher bits are.
    // Otherwise code 7 gives 19, while codes 3 and 11 give 17.
    if ((code & 3) == 3) {
        const VLElementObject* object = dynamic_cast<const VLElementObject*>(element);
        if (object != nullptr && static_cast<uint32_t>(object->mObjectType) == kScrollObject) return 20;
        if ((code & 15) == 7) return 19;
        return 17;
    }
    return -1;
}

}  // namespace

// Orders by group, then depth, then creation id. The id breaks ties, so that overlapping dots of
// equal depth do not change places from frame to frame; an element compared with itself gives
// false, as a strict ordering must.
bool PredMinimap(VLElement* a, VLElement* b) {
    const uint32_t ga = MinimapGroup(a), gb = MinimapGroup(b);
    if (ga != gb) return ga < gb;
    const float da = DisplayDepth(a), db = DisplayDepth(b);
    if (da != db) return da < db;
    return a->mulCreationId < b->mulCreationId;
}

// Turns the element's display code into a picture index, or -1 for no dot. Codes 111, 222, 333 and
// 444 follow the human's present state, while the other codes from 100 up are fixed: 222 on a
// knocked-out human gives 6, and 201 gives 6 whatever the state.
int32_t VLMinimap::GetDotPicture(VLElement* element) {
    const bool human = element->IsHuman();
    switch (element->muwMinimapDot) {
    case 1:
        return KindDot(element);
    case 100:
        return 0;
    case 101:
        return 2;
    case 102:
        return 1;
    case 111:
        return human ? HumanDot(element, 1, 2, 0) : -1;
    case 200:
        return 4;
    case 201:
        return 6;
    case 202:
        return 5;
    case 222:
        return human ? HumanDot(element, 5, 6, 4) : -1;
    case 300:
        return 13;
    case 301:
        return 15;
    case 302:
        return 14;
    case 333:
        return human ? HumanDot(element, 14, 15, 13) : -1;
    case 400:
        return 7;
    case 401:
        return 9;
    case 402:
        return 8;
    case 444:
        return human ? HumanDot(element, 8, 9, 7) : -1;
    case 500:
        return 17;
    case 666:
        return 16;
    default:
        return -1;
    }
}

// Draws one of three states and advances the animation by one step per call. Progress 0 means at
// rest, folded or unfolded by mbDisplayed; any other progress means the map is on its way, in the
// direction of mbMapOpening. The window's box is set first, from the state the last call left.
void VLMinimap::Refresh() {
    KXFrameWnd::SetPosition(mbDisplayed ? mMapBox : mSmallBox);
    if (mpDrawManager == nullptr) return;
    if (!mbDisplayed && mfMapProgress == 0.0f) {
        uint32_t face = KXDrawManager::kInvalidHandle;
        KXGeoVector2D size;
        if (!GetPicture(kFacesResource, mulSmallState + 1, face, size)) return;
        KXGeoBoundingBox2D box(mboxPosition.GetTopLeft(), mboxPosition.GetTopLeft() + size);
        mpDrawManager->Blit(face, nullptr, 0, &box, KXDrawManager::kBlitKeyed);
        return;
    }
    // The folded face above needs no map surface; everything from here on copies from it.
    if (mulMapSurface == KXDrawManager::kInvalidHandle) return;
    const KXGeoVector2D mapSize = mMapBox.GetBottomRight() - mMapBox.GetTopLeft();
    if (mfMapProgress != 0.0f) {
        if (mbMapOpening) {
            // Opening runs the progress down towards 0 by halves. At 0.08 it becomes 0.04, falls
            // under 0.05 and is set to exactly 0, which the tests for rest rely on.
            mfMapProgress *= 0.5f;
            if (mfMapProgress < 0.05f) {
                mfMapProgress = 0.0f;
                mbDisplayed = true;
            }
        } else {
            // Folding doubles the progress. From 0.6 it would reach 1.2; the cap of 0.8 keeps the
            // scale below at 0.2 instead of letting it turn negative.
            mfMapProgress *= 2.0f;
            if (mfMapProgress >= 1.0f) mfMapProgress = 0.8f;
        }
        // The scale drives both place and size: at progress 0.4 it is 0.6, so the corner has gone
        // 60% of the way from the small box to the map box and the map is drawn at 60% of its
        // size.
        const float s = 1.0f - mfMapProgress;
        KXGeoBoundingBox2D source(KXGeoPoint2D(), KXGeoPoint2D() + mapSize);
        const KXGeoPoint2D corner = mSmallBox.GetTopLeft() + (mMapBox.GetTopLeft() - mSmallBox.GetTopLeft()) * s;
        KXGeoBoundingBox2D destination(corner, corner + mapSize * s);
        // The fold ends only after the destination is worked out, so this last shrunken frame
        // still uses the map box as it was before PutBack. The next call draws the small face.
        if (!mbMapOpening && mfMapProgress >= 0.8f) {
            mfMapProgress = 0.0f;
            mbDisplayed = false;
            if (mbCentred) PutBack();
        }
        if (mpDrawManager->ClipForBlit(destination, source))
            mpDrawManager->Blit(mulMapSurface, &source, mulSurface, &destination, KXDrawManager::kBlitKeyed);
        return;
    }
    KXGeoBoundingBox2D source(KXGeoPoint2D(), KXGeoPoint2D() + mapSize);
    KXGeoBoundingBox2D destination = mMapBox;
    if (mpDrawManager->ClipForBlit(destination, source))
        mpDrawManager->Blit(mulMapSurface, &source, mulSurface, &destination, KXDrawManager::kBlitKeyed);
    RefreshAllElements();
}

// Draws the view's outline, then the dots in ascending PredMinimap order, later ones over earlier
// ones. It sorts the engine's own element array for this, so the array must be given back in the
// engine's order before returning.
void VLMinimap::RefreshAllElements() {
    if (mpEngine == nullptr) return;
    KXGeoPoint2D first, second;
    const KXGeoPoint2D& origin = mpEngine->mpointViewOrigin;
    // A zoom of 0 is taken as 1, since the view's size is divided by it: a view 800 wide at zoom 2
    // spans 400 on the map.
    const float zoom = mpEngine->mfZoom != 0.0f ? mpEngine->mfZoom : 1.0f;
    RealToMap(origin, first);
    RealToMap(origin + KXGeoVector2D(mpEngine->mfViewWidth, mpEngine->mfViewHeight) / zoom -
                  KXGeoVector2D(0.0f, VLEngine::kOverlayHeight),
              second);
    if (mpDrawManager != nullptr) mpDrawManager->DrawBoundingBox(mulSurface, KXGeoBoundingBox2D(first, second), 0, 0);
    // The pictures are looked up once per pass, and RefreshDot reads them from maDots for every
    // element. A picture that is not found makes its dots be skipped.
    for (uint16_t dot = 0; dot < kDotCount; ++dot)
        maDots[dot].mbFound = GetPicture(kDotsResource, dot, maDots[dot].mulSurface, maDots[dot].mvSize);
    mbDotsLookedUp = true;
    mpEngine->SortForMinimap(&PredMinimap);
    KXArray<VLElement*>& elements = mpEngine->marrayElements;
    for (int32_t i = 0; i < elements.GetSize(); ++i) {
        VLElement* element = elements[i];
        // Everything in the reveal list is left out here, even entries not yet revealed; otherwise
        // their ordinary dots would show before their turn.
        if (element != nullptr && element->mbActive && (mHighlighted.empty() || !IsElementHighlighted(element)))
            RefreshElement(element);
    }
    // Must run after the loop, to lie on top, and before the flag is cleared, to use the looked-up
    // pictures.
    RefreshHighlightedElements();
    mbDotsLookedUp = false;
    mpEngine->SortForEngine();
}

void VLMinimap::RefreshElement(VLElement* element) {
    const int32_t picture = GetDotPicture(element);
    if (picture < 0 || element->mpSprite == nullptr) return;
    RefreshDot(element->mpSprite->mpointMap, static_cast<uint16_t>(picture));
}

void VLMinimap::RefreshDot(const KXGeoPoint2D& real, uint16_t picture) {
    uint32_t dot = KXDrawManager::kInvalidHandle;
    KXGeoVector2D size;
    // Outside a full pass, or for an index beyond the table, the picture is fetched on the spot.
    if (mbDotsLookedUp && picture < kDotCount) {
        if (!maDots[picture].mbFound) return;
        dot = maDots[picture].mulSurface;
        size = maDots[picture].mvSize;
    } else if (!GetPicture(kDotsResource, picture, dot, size)) {
        return;
    }
    KXGeoPoint2D point;
    RealToMap(real, point);
    // Centres the dot on its point. The half size is rounded down, so a dot 7 wide moves left by 3
    // and not by 3.5.
    point -= KXGeoVector2D(std::floor(size.x / 2.0f), std::floor(size.y / 2.0f));
    // Only the top left corner is tested: a dot that starts outside the window is dropped whole.
    if (!mboxPosition.IsInside(point)) return;
    KXGeoBoundingBox2D source(KXGeoPoint2D(), KXGeoPoint2D() + size);
    KXGeoBoundingBox2D destination(point, point + size);
    mpDrawManager->ClipForBlit(destination, source);
    if (destination.GetBottomRight().x - destination.GetTopLeft().x > 0.0f &&
        destination.GetBottomRight().y - destination.GetTopLeft().y > 0.0f)
        mpDrawManager->Blit(dot, &source, mulSurface, &destination, KXDrawManager::kBlitKeyed);
}

// Reveals the listed elements one at a time. Each call with the delay at 0 shows the next hidden
// entry and restarts the delay, so a delay of 3 brings the next one three calls later. It is
// called only while the map is unfolded, so the countdown stands still during folding and while
// folded.
void VLMinimap::RefreshHighlightedElements() {
    if (mulHighlightDelay == 0 && !mHighlighted.empty()) {
        bool found = false;
        for (size_t i = 0; i < mHighlighted.size(); ++i) {
            if (!IsHighlightedElementInvisible(mHighlighted[i])) continue;
            mHighlighted[i].mbVisible = true;
            mulHighlightDelay = i + 1 == mHighlighted.size() ? kLastRevealDelay : kRevealDelay;
            found = true;
            break;
        }
        if (!found) {
            // Reached once the last entry's own delay has run out. The map is folded again only if
            // the reveal had opened it.
            mHighlighted.clear();
            if (mbOpenedForHighlights) {
                mbOpenedForHighlights = false;
                DisplayMap(false, false);
            }
        }
    }
    if (mulHighlightDelay != 0) --mulHighlightDelay;
    for (const HighlightedElement& entry : mHighlighted)
        if (entry.mbVisible) RefreshHighlightedElement(entry);
}

void VLMinimap::RefreshHighlightedElement(const HighlightedElement& entry) {
    // With no minimap installed the cast of a null pointer gives null, and nothing is drawn.
    VLMinimap* minimap = dynamic_cast<VLMinimap*>(VLMinimapInterface::mpInstance);
    if (minimap == nullptr || entry.mpElement == nullptr || entry.mpElement->mpSprite == nullptr) return;
    minimap->RefreshDot(entry.mpElement->mpSprite->mpointMap, kRevealDot);
}
