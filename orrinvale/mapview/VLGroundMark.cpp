/*
 * Plays one-shot animations at map points, with a single sprite and surface shared by all of them.
 * LoadFromResource has to come first, since it sets the move box that AddGroundMark centres with
 * and the surface that RefreshMark draws through. Each refresh then lends a mark's position, layer
 * and frame to the sprite, renders it masked into the surface, blits that to the target and keeps
 * or deletes the mark. Saves carry the marks alone, not the pictures or the surface.
 */
#include "orrinvale/mapview/VLGroundMark.h"

#include <algorithm>
#include <cmath>

#include "orrinvale/engine/VLSaveFields.h"
#include "orrinvale/mapview/VLFrameHolder.h"
#include "orrinvale/mapview/VLSprite.h"
#include "orrinvale/mapview/VLSpriteBankEngine.h"
#include "orrinvale/mapview/VLspriteRenderingInfo.h"
#include "zozorev/core/KXError.h"
#include "zozorev/geometry/KXGeoVector2D.h"
#include "zozorev/render/KXDrawManager.h"
#include "zozorev/render/KXResourceManager.h"

namespace {

// Draws alpha-keyed: the source's pixels of the key given (the shadow colour) shade the target.
constexpr uint32_t kBlitSkipDefaultKey = 1;

}  // namespace

// The draw manager and frame holder are read once here, so instances set later are not picked up.
VLGroundMark::VLGroundMark()
    : mpSprite(std::make_unique<VLSprite>(0)),
      mpDrawManager(KXDrawManager::mpDrawManager),
      mpFrameHolder(VLFrameHolder::mpFrameHolder) {}

VLGroundMark::~VLGroundMark() {
    if (mulSurface != NoSurface && mpDrawManager != nullptr) mpDrawManager->DeleteSurface(mulSurface);
    mlistMarks.Destroy();
}

uint32_t VLGroundMark::LoadFromResource() {
    KXResourceManager* resources = KXResourceManager::mpResourceManager;
    if (resources == nullptr || mpFrameHolder == nullptr) {
        KXError(false, kSource, __LINE__, "The ground marks have no pictures: no resources are open");
        return 0;
    }
    uint16_t count = 0;
    KXArray<KXGeoVector2D> offsets;
    const uint32_t first = mpFrameHolder->AddRowFromResource(resources, kCollection, count, offsets);
    if (count < kFrames) {
        KXError(false, kSource, __LINE__, "The ground marks need %u pictures in collection %d, it has %u",
                unsigned{kFrames}, static_cast<int>(kCollection), unsigned{count});
    }
    // The script is limited to the pictures present, so a short collection never refers to frames
    // beyond its own.
    mpSprite->InitializeScriptFromLoadedFrame(first, std::min(count, kFrames), kWaitTime, 0, offsets);
    const uint16_t width = mpSprite->GetCurrentSpriteWidth(), height = mpSprite->GetCurrentSpriteHeight();
    // A repeated load frees the earlier surface. The reset that follows leaves NoSurface when no
    // new one can be made, which RefreshMark tests before drawing.
    if (mulSurface != NoSurface && mpDrawManager != nullptr) mpDrawManager->DeleteSurface(mulSurface);
    mulSurface = NoSurface;
    if (width != 0 && height != 0 && mpDrawManager != nullptr) {
        mulSurface = mpDrawManager->CreateSurface(width, height, 0, false);
    }
    const KXGeoVector2D half(width / 2.0f, height / 2.0f);
    mpSprite->mboxMove = KXGeoBoundingBox2D(KXGeoPoint2D(0.0f, 0.0f) - half, KXGeoPoint2D(0.0f, 0.0f) + half);
    return 0;
}

uint32_t VLGroundMark::AddGroundMark(const KXGeoPoint2D& target, uint16_t layer) {
    VLGroundInfo mark;
    // The box is centred on (0, 0), so its bottom right corner is half the frame: for a 40 x 20
    // frame, target (100, 50) gives position (80, 40).
    const KXGeoPoint2D& corner = mpSprite->GetMoveBox(mpSprite->mulPosture).GetBottomRight();
    mark.mPosition = target - KXGeoVector2D(corner.x, corner.y);
    mark.muwLayer = layer;
    mlistMarks.InsertLast(mark);
    return 1;
}

uint32_t VLGroundMark::RefreshMark(uint32_t surface, float zoom, const KXGeoBoundingBox2D& view) {
    const VLSpriteBankEngine* engine = mpFrameHolder != nullptr ? mpFrameHolder->GetEngine() : nullptr;
    const bool paused = engine != nullptr && engine->IsPaused();
    VLSprite& sprite = *mpSprite;
    for (int32_t i = 0; i < mlistMarks.GetSize();) {
        // Works on a copy, which is written back below if the mark stays.
        VLGroundInfo mark = mlistMarks[i];
        sprite.mpointSprite = KXGeoPoint2D(std::floor(mark.mPosition.x), std::floor(mark.mPosition.y));
        sprite.mulPositionValidity = VLPositionInterface::ValidSprite;
        sprite.musLayer = mark.muwLayer;
        if (sprite.IsOnScreen(view, zoom)) {
            sprite.ComputePositionMap();
            sprite.DropFrameForCurrentRow();
            sprite.muwFrame = mark.muwFrame;
            // The mark's own frame number drives the animation, one step per refresh, rather than
            // the sprite's wait count.
            sprite.muwWaitCounter = 0;
            // Stepping after the sprite took the frame lets frame 0 be shown, and doing it before
            // the draw lets marks expire even without a surface.
            if (!paused) ++mark.muwFrame;
            VLspriteRenderingInfo request;
            request.mulTargetSurface = mulSurface;
            request.mlMaskSource = VLspriteRenderingInfo::MasksOfCharacter;
            request.mulApplyMasks = 1;
            KXGeoBoundingBox2D source, destination;
            if (mulSurface != NoSurface && sprite.CreateTargetSprite(request) &&
                sprite.GenerateBlitBox(view, zoom, source, destination)) {
                mpDrawManager->BlitAlphaKeying(mulSurface, &source, surface, &destination,
                                               engine != nullptr ? engine->GetShadowColor() : 0,
                                               mpFrameHolder->muwShadowAlpha, kBlitSkipDefaultKey);
            }
        }
        // A mark drawn with frame 5 now holds 6 and goes. The index stays put after a deletion,
        // because the next mark moves into its place.
        if (mark.muwFrame >= kFrames) {
            mlistMarks.Delete(i);
        } else {
            mlistMarks[i++] = mark;
        }
    }
    return 1;
}

bool VLGroundMark::Serialize(KXFile& file) {
    VLSaveFields fields(file, kSource);
    const bool loading = fields.IsLoading();
    uint32_t count = static_cast<uint32_t>(mlistMarks.GetSize());
    if (!fields.Tag("VLGroundMark") || !fields.Value(count)) return false;
    // Cleared only once the tag and count have been read, so a failure there keeps the old marks.
    if (loading) mlistMarks.Destroy();
    for (uint32_t i = 0; i < count; ++i) {
        VLGroundInfo mark = loading ? VLGroundInfo() : mlistMarks[static_cast<int32_t>(i)];
        if (!fields.Value(mark.muwFrame) || !fields.Value(mark.muwLayer) || !fields.Point(mark.mPosition)) {
            return false;
        }
        // Appended after all three fields arrived, so a half-read mark never enters the list.
        if (loading) mlistMarks.InsertLast(mark);
    }
    return true;
}
