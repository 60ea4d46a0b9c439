/*
 * Plays animated scenery over a pre-drawn map and keeps the map picture repairable underneath.
 * Loading reads the sprite, flags and mask, then saves the background under a ground animation.
 * Hourglass advances the frame; Refresh draws it on the view, while BlitToBackground and BlitToMap
 * draw it into the background picture and set mbRestorePending. An empty frame met with that flag
 * set brings the saved rectangle back. Saving has to come before the first drawing into the
 * picture, or a frame would be saved as background.
 */
#include "orrinvale/elements/VLElementFX.h"

#include <cmath>

#include "orrinvale/campaign/VLActiveProfileInterface.h"
#include "orrinvale/elements/VLElementsCommon.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/levelmap/VLDoor.h"
#include "orrinvale/levelmap/VLFastFindGrid.h"
#include "orrinvale/levelmap/VLPatch.h"
#include "orrinvale/levelmap/VLSectorDoor.h"
#include "orrinvale/levelmap/VLSectorPatch.h"
#include "orrinvale/mapview/VLFrameHolder.h"
#include "orrinvale/mapview/VLGraphicConfig.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "orrinvale/mapview/VLspriteRenderingInfo.h"
#include "orrinvale/pathfinding/VLPositionInterface.h"
#include "zozorev/core/KXError.h"
#include "zozorev/core/KXFile.h"
#include "zozorev/core/Toolbox.h"
#include "zozorev/render/KXDrawManager.h"

namespace {

constexpr uint32_t kPlainBlit = 0;
constexpr uint16_t kPatchHighlightColour = 0x60D0;
constexpr uint16_t kPatchHighlightAlpha = 0x60;
constexpr uint16_t kRestoreBoxColour = 0xFFFF;
constexpr uint16_t kFrameBoxColour = 64000;

// The engine's background picture, none without an engine.
uint32_t BackgroundPicture() {
    return VLEngine::mpEngine != nullptr ? VLEngine::mpEngine->mulBackgroundPicture : VLElement::NoSurface;
}

}  // namespace

VLElementFX::VLElementFX(uint32_t code) : VLElement(code, false) {
    muwMasterCode = kMasterCode;
    mbActive = true;
}

// The restore surface exists only if InitializeBackgroundRestoration got as far as creating it, so
// the handle is tested before deletion.
VLElementFX::~VLElementFX() {
    if (mulRestoreSurface != NoSurface && mpDrawManager != nullptr) {
        mpDrawManager->DeleteSurface(mulRestoreSurface);
    }
}

KXGeoPoint2D VLElementFX::SpritePosition() const {
    const auto* position = static_cast<const VLPositionInterface*>(mpSprite);
    return position->mpointSprite;
}

// A height of exactly 0 marks a ground animation, the kind whose background is saved at load and
// which the ground animation option can hide.
float VLElementFX::SpriteHeight() const { return static_cast<const VLPositionInterface*>(mpSprite)->mvPosition3D.z; }

bool VLElementFX::GroundAnimationsOn() {
    const VLActiveProfileInterface* profile = VLActiveProfileInterface::mpInstance;
    return profile == nullptr || profile->GetGraphicConfig().mbGroundAnimations;
}

// Without a patch, height 0 is refused when the option is off; an active patch animation or raised
// piece passes. Unlike IsToBeDisplayed, this does not look at mbAlwaysShown or the code.
bool VLElementFX::BackgroundBlitRefused() const {
    return !mbActive || (mpPatch == nullptr && SpriteHeight() == 0.0f && !GroundAnimationsOn());
}

bool VLElementFX::IsToBeDisplayed() const {
    if (mbAlwaysShown || mpPatch != nullptr) {
        return true;
    }
    // The low four bits of the code are compared: 5, which VLElementFXMasked passes, is shown
    // whatever the option says. Code 1 at height 0 falls through to the option.
    if (SpriteHeight() != 0.0f || (mulCode & 15) == 5) {
        return true;
    }
    return GroundAnimationsOn();
}

// Reads in file order; the chains stop at the first failed read, and values not reached stay zero.
// A failure is reported and returns before any surface is made.
void VLElementFX::InitializeFromProtoStream(KXFile& file) {
    mpSprite->LoadSpriteFromFile(file, VLframeKind(2));
    uint8_t tint = 0, active = 0, shown = 0, ignored = 0;
    uint16_t count = 0;
    bool ok = file.Serialize(&tint, 1) >= 0 && file.Serialize(&active, 1) >= 0 && file.Serialize(&shown, 1) >= 0 &&
              file.Serialize(&ignored, 1) >= 0 && file.Serialize(&count, 2) >= 0;
    mbShadowTint = tint != 0;
    mbActive = active != 0;
    mbAlwaysShown = shown != 0;
    // Starts above any 16-bit y, so the loop ends with the smallest one: points at y 40, 25 and 60
    // give 25. Without points it stays 1.0e15.
    mfMaskTop = 1.0e15f;
    for (uint16_t i = 0; ok && i < count; ++i) {
        int16_t x = 0, y = 0;
        ok = file.Serialize(&x, 2) >= 0 && file.Serialize(&y, 2) >= 0;
        if (ok) {
            mpolyMask.AddLast(KXGeoPoint2D(x, y));
            mfMaskTop = std::fmin(mfMaskTop, static_cast<float>(y));
        }
    }
    ok = ok && file.Serialize(&ignored, 1) >= 0;
    if (!ok) {
        KXError(true, "VLElementFX", __LINE__, "InitializeFromProtoStream failed reason is %s",
                file.TranslateLastError());
        return;
    }
    if (mpDrawManager != nullptr) {
        mulSpriteSurface = mpDrawManager->CreateSurface(mpSprite->GetMaxWidth(), mpSprite->GetMaxHeight(), 0, false);
    }
    if (IsAnimation() && (mulCode & 15) != 5 && SpriteHeight() == 0.0f) {
        InitializeBackgroundRestoration();
    }
}

// A second call returns at once, so a picture that already holds a drawn frame cannot replace the
// saved background.
void VLElementFX::InitializeBackgroundRestoration() {
    if (mulRestoreSurface != NoSurface || mpDrawManager == nullptr) {
        return;
    }
    const KXGeoPoint2D position = SpritePosition();
    const KXGeoVector2D offset(position.x, position.y);
    // The box is moved to map coordinates for clipping and back to sprite-relative ones for
    // keeping. With the sprite at (100, 50), a map box (110, 60)-(150, 90) is kept as (10,
    // 10)-(50, 40).
    KXGeoBoundingBox2D box = mpSprite->GetGlobalBoundingBox() + offset;
    if (mpGrid != nullptr) {
        box = mpGrid->GetMapBounds().Clip(box);
    }
    if (box.IsSomewhere()) {
        box -= offset;
    }
    // The kept box doubles as a rectangle inside the restore surface, so negative corners cannot
    // be used. On this exit no surface exists, and the restoring methods then do nothing.
    if (!box.IsSomewhere() || !box.IsOK() || box.GetTopLeft().x < 0.0f || box.GetTopLeft().y < 0.0f) {
        const KXGeoPoint2D map = mpSprite->GetCurrentPointMap();
        KXError(false, "VLElementFX", __LINE__, "DAS GEHT NICHT ! VLElementFX has left time-space continuum (%f,%f) !",
                static_cast<double>(map.x), static_cast<double>(map.y));
        return;
    }
    mboxRestore = box;
    // The surface reaches from (0, 0) to the box's bottom-right corner, so one box addresses both
    // pictures once the offset is added. The box (10, 10)-(50, 40) needs 50 by 40, and map point
    // (110, 60) is stored at (10, 10).
    mulRestoreSurface = mpDrawManager->CreateSurface(static_cast<uint16_t>(static_cast<int>(box.GetBottomRight().x)),
                                                     static_cast<uint16_t>(static_cast<int>(box.GetBottomRight().y)), 0,
                                                     false);
    KXGeoBoundingBox2D from = mboxRestore + offset;
    KXGeoBoundingBox2D to = mboxRestore;
    mpDrawManager->Blit(BackgroundPicture(), &from, mulRestoreSurface, &to, kPlainBlit);
}

// Reverses the copy made at load. Callers check first that the restore surface exists, and the
// sprite must still stand where it stood then, because the destination follows its current
// position.
void VLElementFX::PutBackgroundBack() {
    const KXGeoPoint2D position = SpritePosition();
    KXGeoBoundingBox2D from = mboxRestore;
    KXGeoBoundingBox2D to = mboxRestore + KXGeoVector2D(position.x, position.y);
    mpDrawManager->Blit(mulRestoreSurface, &from, BackgroundPicture(), &to, kPlainBlit);
    mbRestorePending = false;
}

void VLElementFX::RestoreBackground() {
    if (mulRestoreSurface != NoSurface) {
        PutBackgroundBack();
    }
}

bool VLElementFX::RestoreIfEmptied() {
    if (mbRestorePending && mulRestoreSurface != NoSurface && mpSprite->IsEmptyFrame()) {
        PutBackgroundBack();
        return true;
    }
    return false;
}

// The result points to the member mChange, so the next sound overwrites it and the caller must not
// free it. Sound 0 means none.
VLChange* VLElementFX::FrameSound() {
    const uint16_t sound = mpSprite->GetCurrentSoundID();
    if (sound == 0) {
        return nullptr;
    }
    mChange.SetAsSound(sound, mpSprite->GetCurrentPointMap(), VLmaterial(9), nullptr);
    return &mChange;
}

void VLElementFX::BlitFrame(KXGeoBoundingBox2D& source, uint32_t surface, KXGeoBoundingBox2D& destination) {
    // A world without a screen has no picture to draw into.
    if (mpDrawManager == nullptr) {
        return;
    }
    // The tint needs both the element's flag and shadow mode 1. Its strength comes from the frame
    // holder, or is 40 when there is none.
    if (mbShadowTint && mulShadowMode == 1) {
        const uint16_t alpha = mpFrameHolder != nullptr ? mpFrameHolder->muwShadowAlpha : 40;
        mpDrawManager->BlitAlphaKeying(mulSpriteSurface, &source, surface, &destination, muwShadowColour, alpha, vlelements::kKeyed);
    } else {
        mpDrawManager->Blit(mulSpriteSurface, &source, surface, &destination, vlelements::kKeyed);
    }
}

VLChange* VLElementFX::Refresh(uint32_t surface, float zoom, const KXGeoBoundingBox2D& view, uint32_t) {
    if (!mbActive || !IsToBeDisplayed()) {
        return nullptr;
    }
    // Fetched before the on-screen test, so an animation outside the view still returns its sound.
    VLChange* result = FrameSound();
    // The frame is empty but the background picture still holds an earlier one. The saved part is
    // drawn on the view, and PutBackgroundBack repairs the picture even when the box lies outside
    // the view.
    if (mbRestorePending && mulRestoreSurface != NoSurface && mpSprite->IsEmptyFrame()) {
        const KXGeoPoint2D position = SpritePosition();
        KXGeoBoundingBox2D source, destination;
        if (view.IsIntersecting(mboxRestore + KXGeoVector2D(position.x, position.y)) &&
            GenerateRestoreBlitBox(view, zoom, source, destination)) {
            mpDrawManager->Blit(mulRestoreSurface, &source, surface, &destination, vlelements::kKeyed);
        }
        PutBackgroundBack();
    } else if (!mpSprite->IsOnScreen(view, zoom)) {
        mpSprite->DropFrameForCurrentRow();
    } else {
        VLspriteRenderingInfo info;
        info.mulTargetSurface = mulSpriteSurface;
        info.mulMaskMode = VLspriteRenderingInfo::MaskOutlined;
        info.mulFlags = mbOutlineRequested ? VLspriteRenderingInfo::EdgeMap : 0;
        mpSprite->CreateTargetSprite(info);
        KXGeoBoundingBox2D source, destination;
        if (mpSprite->GenerateBlitBox(view, zoom, source, destination)) {
            BlitFrame(source, surface, destination);
            DrawPatchHighlight();
        }
    }
    DrawOutline(view, zoom);
    DrawDebugBoxes(view, zoom);
    return result;
}

void VLElementFX::DrawPatchHighlight() {
    if (mpPatch == nullptr || !mpPatch->mbHighlighted) {
        return;
    }
    // During switching neither state's sector is lit and the doors alone carry the highlight.
    // Otherwise the sector follows the patch's on or off state.
    if (!mpPatch->mbSwitching) {
        const VLSector* sector = mpPatch->mbOn ? mpPatch->mpOnHighlight : mpPatch->mpOffHighlight;
        if (sector != nullptr) {
            sector->DisplayAlpha(kPatchHighlightColour, kPatchHighlightAlpha, false);
        }
    }
    for (int32_t i = 0; i < mpPatch->marrayDoors.GetSize(); ++i) {
        const VLDoor* door = mpPatch->marrayDoors[i];
        if (door != nullptr && door->mpDoorSector != nullptr) {
            door->mpDoorSector->DisplayAlpha(kPatchHighlightColour, kPatchHighlightAlpha, false);
        }
    }
}

void VLElementFX::DrawOutline(const KXGeoBoundingBox2D& view, float zoom) {
    if (!mbOutlineRequested || mulOutlineSurface == NoSurface) {
        return;
    }
    // Filling with the surface's own key colour removes the previous outline and lets the keyed
    // blit below skip each pixel the new one leaves untouched.
    mpDrawManager->Fill(mulOutlineSurface, nullptr, mpDrawManager->GetColorKeyingForSurface(mulOutlineSurface), 0);
    KXGeoVector2D offset(0.0f, 0.0f);
    mpSprite->ApplyEdgeMapToCreateOutline(mulOutlineSurface, mauwOutlineColors[mOutlineColor % 5], muwOutlineWidth,
                                          offset, 1);
    KXGeoBoundingBox2D source, destination;
    if (mpSprite->GenerateBlitBox(view, zoom, source, destination, offset)) {
        mpDrawManager->Blit(mulOutlineSurface, &source, 0, &destination, vlelements::kKeyed);
    }
    // A request lasts for one drawing, so the flag must be set again for the next frame.
    mbOutlineRequested = false;
}

void VLElementFX::DrawDebugBoxes(const KXGeoBoundingBox2D& view, float zoom) {
    // Both rectangles depend on a valid restore box, so an element without one shows no frame box
    // either.
    if (VLEngine::mpEngine == nullptr || !VLEngine::mpEngine->mbDisplayElementInfo || !mboxRestore.IsSomewhere() || !mboxRestore.IsOK()) {
        return;
    }
    const KXGeoPoint2D position = SpritePosition();
    const KXGeoVector2D frameOffset = mpSprite->GetCurrentOffset();
    const KXGeoPoint2D frameCorner(position.x + frameOffset.x, position.y + frameOffset.y);
    DrawBoxEdges(*mpDrawManager, 0, mboxRestore + KXGeoVector2D(position.x, position.y), view, zoom,
                 kRestoreBoxColour);
    DrawBoxEdges(*mpDrawManager, 0,
                 KXGeoBoundingBox2D(frameCorner, KXGeoPoint2D(frameCorner.x + mpSprite->GetCurrentSpriteWidth(),
                                                              frameCorner.y + mpSprite->GetCurrentSpriteHeight())),
                 view, zoom, kFrameBoxColour);
}

void VLElementFX::DrawBoxEdges(KXDrawManager& draw, uint32_t surface, const KXGeoBoundingBox2D& box,
                               const KXGeoBoundingBox2D& view, float zoom, uint16_t colour) {
    const KXGeoPoint2D corner = view.GetTopLeft();
    const KXGeoPoint2D a = box.GetTopLeft(), c = box.GetBottomRight();
    const KXGeoPoint2D corners[4] = {a, KXGeoPoint2D(c.x, a.y), c, KXGeoPoint2D(a.x, c.y)};
    const float scale = zoom != 1.0f ? zoom : 1.0f;
    for (int e = 0; e < 4; ++e) {
        const KXGeoPoint2D& p = corners[e];
        const KXGeoPoint2D& q = corners[(e + 1) % 4];
        // Axis-aligned edges: clipping is a clamp to the view.
        const float x0 = std::fmax(std::fmin(p.x, q.x), view.GetTopLeft().x);
        const float x1 = std::fmin(std::fmax(p.x, q.x), view.GetBottomRight().x);
        const float y0 = std::fmax(std::fmin(p.y, q.y), view.GetTopLeft().y);
        const float y1 = std::fmin(std::fmax(p.y, q.y), view.GetBottomRight().y);
        // With the box (10, 10)-(30, 20), the view (20, 0)-(100, 100) and zoom 2, the top edge is
        // cut to x 20..30 and drawn from (0, 20) to (20, 20). The left edge gives x0 = 20 and x1 =
        // 10 and is skipped.
        if (x0 > x1 || y0 > y1) {
            continue;
        }
        draw.DrawLine(surface, KXGeoPoint2D((x0 - corner.x) * scale, (y0 - corner.y) * scale),
                      KXGeoPoint2D((x1 - corner.x) * scale, (y1 - corner.y) * scale), colour);
    }
}

void VLElementFX::BlitToBackground(uint32_t surface, float zoom, const KXGeoBoundingBox2D& view, uint32_t) {
    // RestoreIfEmptied runs before the on-screen test, so an empty frame repairs the picture even
    // when the sprite is out of view.
    if (BackgroundBlitRefused() || RestoreIfEmptied() || !mpSprite->IsOnScreen(view, zoom)) {
        return;
    }
    VLspriteRenderingInfo info;
    info.mulTargetSurface = mulSpriteSurface;
    info.mulMaskMode = VLspriteRenderingInfo::MaskOutlined;
    mpSprite->CreateTargetSprite(info);
    KXGeoBoundingBox2D source, destination;
    if (!mpSprite->GenerateBlitBox(view, 1.0f, source, destination)) {
        return;
    }
    // The destination is measured from the view's corner, but the background picture uses map
    // coordinates. With the view at (200, 100), (30, 10) becomes (230, 110).
    destination += KXGeoVector2D(view.GetTopLeft().x, view.GetTopLeft().y);
    mbRestorePending = true;
    BlitFrame(source, surface, destination);
}

void VLElementFX::BlitToMap() {
    if (BackgroundBlitRefused()) {
        return;
    }
    if (!RestoreIfEmptied()) {
        const KXGeoPoint2D position = SpritePosition();
        const KXGeoVector2D offset = mpSprite->GetCurrentOffset();
        KXGeoBoundingBox2D source(0.0f, 0.0f, mpSprite->GetCurrentSpriteWidth(), mpSprite->GetCurrentSpriteHeight());
        KXGeoBoundingBox2D destination = source + KXGeoVector2D(position.x + offset.x, position.y + offset.y);
        VLspriteRenderingInfo info;
        info.mulTargetSurface = mulSpriteSurface;
        info.mulMaskMode = VLspriteRenderingInfo::MaskOutlined;
        mpSprite->CreateTargetSprite(info);
        mbRestorePending = true;
        BlitFrame(source, BackgroundPicture(), destination);
    }
    // A redraw is requested after a restore as well as after a blit, since both change the
    // background picture.
    if (VLEngine::mpEngine != nullptr) {
        VLEngine::mpEngine->RequestFullRedraw();
    }
}

bool VLElementFX::GenerateRestoreBlitBox(const KXGeoBoundingBox2D& view, float zoom, KXGeoBoundingBox2D& source,
                                         KXGeoBoundingBox2D& destination) const {
    const KXGeoPoint2D position = SpritePosition();
    source = mboxRestore + KXGeoVector2D(position.x, position.y);
    destination = view.Clip(source);
    if (!destination.IsSomewhere()) {
        return false;
    }
    const float vx = destination.GetTopLeft().x - source.GetTopLeft().x;
    const float vy = destination.GetTopLeft().y - source.GetTopLeft().y;
    const KXGeoPoint2D& origin = view.GetTopLeft();
    // At half size two map pixels make one on the screen, so edges are rounded inwards to whole
    // pairs. With the view at x 0, a span 101..200 becomes 102..199, halved to 51..99; the source
    // start moves on by one and its width is twice 48, or 96.
    if (zoom == 0.5f) {
        int x0 = static_cast<int>(destination.GetTopLeft().x - origin.x);
        int y0 = static_cast<int>(destination.GetTopLeft().y - origin.y);
        int x1 = static_cast<int>(destination.GetBottomRight().x - origin.x);
        int y1 = static_cast<int>(destination.GetBottomRight().y - origin.y);
        int ix = static_cast<int>(std::floor(vx));
        int iy = static_cast<int>(std::floor(vy));
        if (x0 % 2 != 0) {
            ++x0;
            ++ix;
        }
        if (y0 % 2 != 0) {
            ++y0;
            ++iy;
        }
        if (x1 % 2 == 0) {
            --x1;
        }
        if (y1 % 2 == 0) {
            --y1;
        }
        destination = KXGeoBoundingBox2D(static_cast<float>(x0 >> 1), static_cast<float>(y0 >> 1),
                                         static_cast<float>(x1 >> 1), static_cast<float>(y1 >> 1));
        const float w = destination.GetBottomRight().x - destination.GetTopLeft().x;
        const float h = destination.GetBottomRight().y - destination.GetTopLeft().y;
        source = KXGeoBoundingBox2D(static_cast<float>(ix), static_cast<float>(iy), ix + 2.0f * w, iy + 2.0f * h);
    } else {
        const float w = destination.GetBottomRight().x - destination.GetTopLeft().x;
        const float h = destination.GetBottomRight().y - destination.GetTopLeft().y;
        source = KXGeoBoundingBox2D(vx, vy, vx + w, vy + h);
        const float scale = zoom == 2.0f ? 2.0f : 1.0f;
        destination = KXGeoBoundingBox2D((destination.GetTopLeft().x - origin.x) * scale,
                                         (destination.GetTopLeft().y - origin.y) * scale,
                                         (destination.GetBottomRight().x - origin.x) * scale,
                                         (destination.GetBottomRight().y - origin.y) * scale);
    }
    // Rounding inwards can turn a sliver inside out: a span 5..6 becomes 3..2. Both boxes are
    // therefore checked before use.
    return source.IsOK() && destination.IsOK();
}

// Without a mask the two map y values decide, the smaller being behind. With one, a point beyond
// either end compares with that end's y, and in between the segment at its x decides.
bool VLElementFX::IsElementBehind(const VLElement* other) const {
    const KXGeoPoint2D p = other->mpSprite->GetCurrentPointMap();
    const uint32_t count = mpolyMask.Size();
    if (count == 0) {
        return p.y < mpSprite->GetCurrentPointMap().y;
    }
    const KXGeoPoint2D& first = mpolyMask.Get(0);
    const KXGeoPoint2D& last = mpolyMask.Get(count - 1);
    if (p.x < first.x) {
        return p.y < first.y;
    }
    if (p.x > last.x) {
        return p.y < last.y;
    }
    // A one-point mask met exactly at its x has no segment: it compares with the point's y.
    if (count == 1) {
        return p.y < first.y;
    }
    // Relies on mask points running from left to right. With x values 0, 10, 20 and p.x 12, i
    // moves from 1 to 2 and picks the segment 10..20; the bound keeps i on a valid point.
    uint32_t i = 1;
    while (i < count - 1 && mpolyMask.Get(i).x < p.x) {
        ++i;
    }
    const KXGeoPoint2D& a = mpolyMask.Get(i - 1);
    const KXGeoPoint2D& b = mpolyMask.Get(i);
    const KXGeoVector2D ab(b.x - a.x, b.y - a.y);
    const KXGeoVector2D ap(p.x - a.x, p.y - a.y);
    // The sign tells on which side of the segment the point lies. A point exactly on the line
    // gives 0 and does not count as behind.
    return ab.Det(ap, 1.0f) < 0.0f;
}

bool VLElementFX::Hourglass() {
    if (!mbActive) {
        return true;
    }
    if (mpPatch == nullptr) {
        mpSprite->PerformVirginIncrement(VLframeProgression(0));
        return true;
    }
    const bool backwards = mpPatch->mbOn && mpPatch->mbSwitching;
    const int32_t result = mpSprite->PerformVirginIncrement(VLframeProgression(backwards ? 13 : 0));
    // Result 3 ends the switch. Clearing the flag means later calls do not reach ApplyFinal again
    // until a new switching starts.
    if (result == 3 && mpPatch->mbSwitching) {
        mpPatch->mbSwitching = false;
        mpPatch->ApplyFinal(false);
    }
    return true;
}

// The order of the tests is the layout of the record. The patch takes part only when there is a
// grid, so a record written with a grid must also be read with one.
bool VLElementFX::Serialize(KXFile& file) {
    if (Toolbox::ValidateStream(file, "VLElementFX") < 0 ||
        (mpGrid != nullptr && !mpGrid->SerializePatchPointer(file, mpPatch)) ||
        file.Serialize(&mbAlwaysShown, 1) < 0 || file.Serialize(&mbRestorePending, 1) < 0) {
        KXError(false, "VLElementFX", __LINE__, "Serialize failed reason is %s", file.TranslateLastError());
        return false;
    }
    return VLElement::Serialize(file);
}
