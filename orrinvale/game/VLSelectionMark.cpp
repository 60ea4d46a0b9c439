/*
 * Draws an animated mark at a map point, with one row of frames for normal use and one for
 * fighting. Loading fills both rows of a single sprite and makes the work surface; each draw then
 * advances the shared animation, places the sprite, composes its frame on that surface with the
 * masks applied, and blits the result to the target. Until loading has made a surface, nothing is
 * drawn.
 */
#include "orrinvale/game/VLSelectionMark.h"

#include "orrinvale/game/VLGameCommon.h"
#include "orrinvale/game/VLMarkSprite.h"
#include "orrinvale/levelmap/VLLevelMapEngine.h"
#include "orrinvale/mapview/VLFrameHolder.h"
#include "orrinvale/mapview/VLSprite.h"
#include "orrinvale/mapview/VLspriteRenderingInfo.h"
#include "zozorev/core/KXArray.h"
#include "zozorev/core/KXError.h"
#include "zozorev/geometry/KXGeoVector2D.h"
#include "zozorev/render/KXDrawManager.h"
#include "zozorev/render/KXResourceManager.h"

// The draw manager and the frame holder are picked up once, here, so both must exist before the
// mark is constructed; the resource manager is looked up at load time.
VLSelectionMark::VLSelectionMark(const VLLevelMapEngine* engine)
    : mpSprite(std::make_unique<VLSprite>(0)),
      mpEngine(engine),
      mpDrawManager(KXDrawManager::mpDrawManager),
      mpFrameHolder(VLFrameHolder::mpFrameHolder) {}

VLSelectionMark::~VLSelectionMark() {
    if (mulSurface != NoSurface && mpDrawManager != nullptr) mpDrawManager->DeleteSurface(mulSurface);
}

void VLSelectionMark::LoadFromResource() {
    KXResourceManager* resources = KXResourceManager::mpResourceManager;
    if (resources == nullptr || mpFrameHolder == nullptr) {
        KXError(false, kSource, __LINE__, "The selection mark has no pictures: no resources are open");
        return;
    }
    mpSprite->SetNumberOfFixedRow(2);
    for (uint16_t row = 0; row < 2; ++row) {
        uint16_t count = 0;
        KXArray<KXGeoVector2D> offsets;
        const uint32_t first = mpFrameHolder->AddRowFromResource(resources, kCollections[row], count, offsets);
        // A short collection is reported but still loaded, with the pictures it has.
        if (count < kFrames) {
            KXError(false, kSource, __LINE__, "The selection mark needs %u pictures in collection %d, it has %u",
                    unsigned{kFrames}, static_cast<int>(kCollections[row]), unsigned{count});
        }
        mpSprite->InitializeScriptRowFromLoadedFrame(row, first, count < kFrames ? count : kFrames, vlgame::kWaitTime, 0,
                                                     offsets);
    }
    mpSprite->SetCurrentRow(0);
    mpSprite->SetCurrentFrame(0);
    const uint16_t width = mpSprite->GetCurrentSpriteWidth(), height = mpSprite->GetCurrentSpriteHeight();
    // SizeSurface deletes the previous surface first, so loading again does not leave one behind.
    VLMarkSprite::SizeSurface(*mpSprite, mpDrawManager, mulSurface, width, height);
}

void VLSelectionMark::Step() {
    const uint32_t step = (mpEngine != nullptr ? mpEngine->GetFrameCounter() : 0) / kTicksPerStep;
    // Several draws within one step share the same frame, so the speed follows the engine's
    // counter and not the number of marks drawn.
    if (step == mulLastStep) return;
    mulLastStep = step;
    if (mbRising) {
        if (++muwFrame == kFrames) {
            // The frame runs up and back down, and both ends last two steps: the last frame is
            // held here while the direction turns, and frame 0 is held below in the same way.
            muwFrame = kFrames - 1;
            mbRising = false;
        }
    } else if (muwFrame == 0) {
        mbRising = true;
    } else {
        --muwFrame;
    }
}

void VLSelectionMark::DrawAt(uint32_t surface, float zoom, const KXGeoBoundingBox2D& view, const KXGeoPoint2D& point,
                             uint16_t layer, bool /*masked*/, bool fighting) {
    Step();
    VLSprite& sprite = *mpSprite;
    sprite.mpointMap = point;
    sprite.mboxMoveMap = sprite.GetMoveBox(sprite.mulPosture) + KXGeoVector2D(point.x, point.y);
    sprite.mulPositionValidity = VLPositionInterface::ValidMap;
    sprite.ComputePositionSprite();
    sprite.musLayer = layer;
    // The position has to be computed before this test. A surface exists only if there was a draw
    // manager to make it, which is why the blit below needs no null check.
    if (mulSurface == NoSurface || !sprite.IsOnScreen(view, zoom)) return;
    sprite.ComputePositionMap();
    // Done before the row changes, because it acts on whichever row is current.
    sprite.DropFrameForCurrentRow();
    const uint16_t row = fighting ? 1 : 0;
    sprite.SetCurrentRow(row);
    sprite.SetCurrentFrame(muwFrame);
    VLspriteRenderingInfo request;
    request.mulTargetSurface = mulSurface;
    request.mlMaskSource = VLspriteRenderingInfo::MasksOfCharacter;
    request.mulApplyMasks = 1;
    KXGeoBoundingBox2D source, destination;
    if (!sprite.CreateTargetSprite(request) || !sprite.GenerateBlitBox(view, zoom, source, destination)) return;
    mpDrawManager->BlitAlpha(mulSurface, &source, surface, &destination, mulSurface, kBlitFlags[row]);
}
