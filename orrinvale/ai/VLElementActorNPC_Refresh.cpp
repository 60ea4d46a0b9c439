// The NPC on the map view: hidden (its outline highlight only), in a house (its highlight only, or
// its outline while the outline display is on),
// or its sprite in the level's look with its outline; its sound as a change record; its double
// status bar once when asked.
#include "orrinvale/ai/VLElementActorNPC.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/engine/VLMessengerInterface.h"
#include "orrinvale/levelmap/VLFastFindGrid.h"
#include "orrinvale/levelmap/VLSector.h"
#include "orrinvale/mapview/VLFrameHolder.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "orrinvale/mapview/VLspriteRenderingInfo.h"
#include "zozorev/render/KXDrawManager.h"

namespace {

constexpr uint32_t kPostureInFlight = 9;
constexpr uint16_t kFullAlpha = 100;

bool IsOutlineDisplay() {
    const VLMessengerInterface* bus = VLMessengerInterface::mpInstance;
    return bus != nullptr && bus->IsOutlineDisplay();
}

}  // namespace

VLChange* VLElementActorNPC::Refresh(uint32_t surface, float zoom, const KXGeoBoundingBox2D& view, uint32_t) {
    VLSpriteInterface& sprite = *mpSprite;
    VLChange* result = nullptr;
    // The highlight counts down and fades in every frame the NPC is drawn or not.
    RefreshHulk();
    // With the outline display on, whoever is inside a building shows there as his outline.
    const bool outlinedInside = IsOutlineDisplay() && IsInsideBuilding();
    if (!mbActive) {
        mbPendingMapPosition = false;
        mbPending3DPosition = false;
        if (mulHulkCountdown == 0 && !outlinedInside) {
            sprite.UpdateBoundingBox();
        } else if (sprite.IsOnScreen(view, zoom)) {
            ShowHulk(view, zoom, outlinedInside);
        }
    } else {
        if (const uint16_t sound = sprite.GetCurrentSoundID()) {
            mChange.SetAsSound(sound, sprite.mpointMap, sprite.mulMaterial, nullptr);
            result = &mChange;
        }
        if (sprite.IsOnScreen(view, zoom)) {
            if (sprite.mpSector != nullptr && sprite.mpSector->IsOfType(VLsectorTypeBuilding)) {
                ShowHulk(view, zoom, outlinedInside);
            } else {
                const bool outline = mbOutlineRequested || mulHulkCountdown != 0;
                VLspriteRenderingInfo info;
                info.mulTargetSurface = mulSpriteSurface;
                info.mulMaskMode = IsOutlineDisplay() ? VLspriteRenderingInfo::MaskOutlined : 0;
                info.mulFlags = outline ? VLspriteRenderingInfo::EdgeMap : 0;
                info.mlMaskSource = sprite.mulPosture == kPostureInFlight ? VLspriteRenderingInfo::MasksOfProjectileUnder
                                                                          : VLspriteRenderingInfo::MasksOfCharacter;
                info.mulApplyMasks = 1;
                info.muwOutlineColor = mauwOutlineColors[0];
                info.meVariant =
                    VLEngine::mpEngine != nullptr ? VLEngine::mpEngine->GetDefaultVariant() : VLSpriteVariantDay;
                if (info.meVariant != VLSpriteVariantDay && mpGrid != nullptr &&
                    mpGrid->IsInShadowSector(sprite.mpointMap, sprite.musLayer)) {
                    info.meVariant = VLSpriteVariantDay;
                }
                sprite.CreateTargetSprite(info);
                KXGeoBoundingBox2D source, destination;
                if (mpDrawManager != nullptr && sprite.GenerateBlitBox(view, zoom, source, destination)) {
                    if (mulShadowMode == 1) {
                        const uint16_t alpha = mpFrameHolder != nullptr ? mpFrameHolder->muwShadowAlpha : 40;
                        mpDrawManager->BlitAlphaKeying(mulSpriteSurface, &source, surface, &destination,
                                                       muwShadowColour, alpha, KXDrawManager::kBlitKeyed);
                    } else {
                        mpDrawManager->Blit(mulSpriteSurface, &source, surface, &destination,
                                            KXDrawManager::kBlitKeyed);
                    }
                    if (outline) DrawOutlineOnScreen(view, zoom, mbOutlineRequested ? kFullAlpha : muwHulkAlpha);
                }
                mbOutlineRequested = false;
            }
        }
    }
    if (mbStatusBarRequest) {
        if (VLEngine::mpEngine != nullptr) VLEngine::mpEngine->DisplayDoubleStatusBar(this);
        mbStatusBarRequest = false;
    }
    return result;
}
