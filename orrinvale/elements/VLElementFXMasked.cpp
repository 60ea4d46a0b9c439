/*
 * Draws and advances an animated part that can belong to a moving owner. It reuses loading, the
 * frame sound and BlitFrame from VLElementFX but replaces drawing and timing, so the patch
 * highlight, outline and ground animation option play no part here. The owner's state is asked
 * anew on each call; without an owner the part runs by itself.
 */
#include "orrinvale/elements/VLElementFXMasked.h"

#include "orrinvale/elements/VLMobileInterface.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/engine/VLMessengerInterface.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "orrinvale/mapview/VLspriteRenderingInfo.h"
#include "zozorev/core/KXError.h"
#include "zozorev/core/KXFile.h"
#include "zozorev/core/Toolbox.h"

// Code 5 makes the base loader skip saving the background.
VLElementFXMasked::VLElementFXMasked() : VLElementFX(5) {
    muwMasterCode = kMasterCode;
    mbShadowTint = true;
    mbActive = true;
}

VLChange* VLElementFXMasked::Refresh(uint32_t surface, float zoom, const KXGeoBoundingBox2D& view, uint32_t) {
    const VLEngine* engine = VLEngine::mpEngine;
    if ((engine != nullptr && engine->mbDisplayRailroad) || !mbActive ||
        (mpOwner != nullptr && !mpOwner->GetElement()->mbActive)) {
        return nullptr;
    }
    VLChange* result = FrameSound();
    if (mpSprite->IsOnScreen(view, zoom)) {
        const VLMessengerInterface* messenger = VLMessengerInterface::mpInstance;
        VLspriteRenderingInfo info;
        info.mulTargetSurface = mulSpriteSurface;
        info.mulMaskMode = messenger != nullptr && messenger->IsOutlineDisplay() ? VLspriteRenderingInfo::MaskOutlined : 0;
        info.mlMaskSource = VLspriteRenderingInfo::MasksOfCharacter;
        info.mulApplyMasks = 1;
        mpSprite->CreateTargetSprite(info);
        KXGeoBoundingBox2D source, destination;
        if (mpSprite->GenerateBlitBox(view, zoom, source, destination)) {
            BlitFrame(source, surface, destination);
        }
    }
    return result;
}

bool VLElementFXMasked::Hourglass() {
    if (mbActive && (mpOwner == nullptr || !mpOwner->IsStopped())) {
        // Exactly 1 takes the plain increment; other factors go through the modulated one.
        if (mfAnimationSpeed == 1.0f) {
            mpSprite->PerformVirginIncrement(VLframeProgression(0));
        } else {
            mpSprite->PerformIncrementModulated(mfAnimationSpeed, VLframeProgression(0));
        }
    }
    return true;
}

bool VLElementFXMasked::Serialize(KXFile& file) {
    if (Toolbox::ValidateStream(file, "VLElementFXMasked") < 0 || file.Serialize(&mfAnimationSpeed, 4) < 0) {
        KXError(false, "VLElementFXMasked", __LINE__, "Serialize failed reason is %s", file.TranslateLastError());
        return false;
    }
    // Calls VLElement directly, so the patch and display flags of VLElementFX are not in this
    // record.
    return VLElement::Serialize(file);
}

// Tests against the surface that Refresh decodes the frame into.
bool VLElementFXMasked::IsPixelOfSprite(const KXGeoPoint2D& point) const {
    return mpSprite->IsPixelOfSprite(point, mulSpriteSurface, false);
}
