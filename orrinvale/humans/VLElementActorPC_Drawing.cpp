// A playable character on the map: whether it can be selected and commanded, how it draws itself
// each frame (the outline's blink, the listening and whistling rings, the cross-fade after a
// teleport, the sword fight's status bars) and its selection outline.
#include <cstdint>

#include "orrinvale/ai/VLAIInterface.h"
#include "orrinvale/ai/VLNPCInterface.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/engine/VLMessengerInterface.h"
#include "orrinvale/engine/VLOrder.h"
#include "orrinvale/game/VLGameInterface.h"
#include "orrinvale/humans/VLElementActorPC.h"
#include "orrinvale/humans/VLHumansCommon.h"
#include "orrinvale/levelmap/VLFastFindGrid.h"
#include "orrinvale/levelmap/VLSector.h"
#include "orrinvale/mapview/VLDrawManagerInterface.h"
#include "orrinvale/mapview/VLFrameHolder.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "orrinvale/mapview/VLspriteRenderingInfo.h"
#include "zozorev/core/KXFloatToInt.h"
#include "zozorev/render/KXDrawManager.h"

namespace {

constexpr uint32_t kKeyed = KXDrawManager::kBlitKeyed;
constexpr uint32_t kPostureInFlight = 9;
constexpr uint32_t kPostureTiedUp = 18;
// The animations that draw a ring while their order's last four ticks run, and the ring's step.
constexpr uint32_t kListening = 252;
constexpr uint32_t kWhistling = 254;
constexpr float kListeningStep = 150.0f;
constexpr float kWhistlingStep = 80.0f;
constexpr uint16_t kWhite = 0xFFFF;
// The frames that are outlined while the flags' top bit asks for the blink.
constexpr uint32_t kBlinkRequest = 0x80000000;

bool IsOutlineDisplay() {
    const VLMessengerInterface* bus = VLMessengerInterface::mpInstance;
    return bus != nullptr && bus->IsOutlineDisplay();
}

bool IsInBuildingSector(const VLSpriteInterface& sprite) {
    return sprite.mpSector != nullptr && sprite.mpSector->IsOfType(VLsectorTypeBuilding);
}

// The outline decision of a frame: a requested outline shows in full; otherwise the blink asked by
// the flags' top bit or a running countdown starts at its full length and counts down, its alpha
// fading, and ends with the fade reset. Whether the frame is outlined.
bool DecideOutline(VLElementActorPC& pc, uint32_t flags) {
    if (pc.mbOutlineRequested) {
        pc.muwHulkAlpha = 100;
        return true;
    }
    if ((flags & kBlinkRequest) == 0 && pc.mulHulkCountdown == 0) {
        pc.mbHulkStarted = false;
        return false;
    }
    if (!pc.mbHulkStarted) {
        pc.mulHulkCountdown = pc.mulHulkDuration;
        pc.mbHulkStarted = true;
    } else if (pc.mulHulkCountdown > 0) {
        --pc.mulHulkCountdown;
    }
    if (pc.mulHulkCountdown == 0) {
        pc.mbHulkFadeOut = true;
        pc.mfHulkParameter = 1.0f;
        return false;
    }
    const float duration = static_cast<float>(pc.mulHulkDuration);
    const float shown =
        static_cast<float>(pc.mbHulkFadeOut ? pc.mulHulkCountdown : pc.mulHulkDuration - pc.mulHulkCountdown);
    pc.muwHulkAlpha = KXFloatToInt<uint16_t>(40.0f + 60.0f * shown / duration);
    return true;
}

// The white ring of listening (150 a tick) or whistling (80) over the order's last four ticks.
void DrawRing(VLElementActorPC& pc, uint32_t surface) {
    const uint32_t animation = pc.mpCurrentOrder != nullptr ? pc.mpCurrentOrder->meAnimation : VLanimations::kNoOrder;
    if ((animation != kListening && animation != kWhistling) || pc.mlCountdown < 1 || pc.mlCountdown > 4) return;
    VLDrawManagerInterface* primitives = VLDrawManagerInterface::mpDrawManager;
    KXDrawViewport screen;
    if (primitives == nullptr || pc.mpDrawManager == nullptr ||
        !pc.mpDrawManager->GetSurfaceViewport(surface, screen, 0)) {
        return;
    }
    const float step = animation == kListening ? kListeningStep : kWhistlingStep;
    primitives->DrawEllipse(screen, pc.mpSprite->mpointMap,
                            KXFloatToInt<uint16_t>(static_cast<float>(5 - pc.mlCountdown) * step), kWhite);
    pc.mpDrawManager->ReleaseSurfaceViewport(screen);
}

// The character faded where it stood before its teleport; its position stays as it is.
void DrawTeleportOrigin(VLElementActorPC& pc, uint32_t surface, float zoom, const KXGeoBoundingBox2D& view,
                        bool outline) {
    VLSpriteInterface& sprite = *pc.mpSprite;
    // Put the sprite where the character stood, draw it there, and put every form of its
    // position back as it was.
    const KXGeoPoint2D map = sprite.mpointMap;
    const KXGeoPoint2D spritePoint = sprite.mpointSprite;
    const KXGeoVector3D position = sprite.mvPosition3D;
    const uint32_t validity = sprite.mulPositionValidity;
    sprite.mpointMap = pc.mTeleport.mpoint;
    sprite.mulPositionValidity = VLPositionInterface::ValidMap;
    sprite.ComputePositionSprite();
    if (sprite.IsOnScreen(view, zoom)) {
        sprite.PushState();
        VLspriteRenderingInfo info;
        info.mulTargetSurface = pc.mulSpriteSurface;
        info.mulReserved = outline ? 1 : 0;
        info.mulFlags = VLspriteRenderingInfo::WipeShadow;
        sprite.CreateTargetSprite(info);
        KXGeoBoundingBox2D source, destination;
        if (pc.mpDrawManager != nullptr && pc.mTeleport.muwCounterB != 0 &&
            sprite.GenerateBlitBox(view, zoom, source, destination)) {
            pc.mpDrawManager->BlitAlphaConstant(
                pc.mulSpriteSurface, &source, surface, &destination,
                static_cast<uint16_t>(pc.mTeleport.muwCounterA * 100u / pc.mTeleport.muwCounterB), kKeyed);
        }
        sprite.PopState();
    }
    sprite.mpointMap = map;
    sprite.mpointSprite = spritePoint;
    sprite.mvPosition3D = position;
    sprite.mulPositionValidity = validity;
    sprite.UpdateBoundingBox();
    --pc.mTeleport.muwCounterA;
}

// The decoded character onto the view: half seen in the soldiers' sight debugging, fading in after a
// teleport, its shadow tinted, or plainly.
void BlitCharacter(VLElementActorPC& pc, uint32_t surface, KXGeoBoundingBox2D& source,
                   KXGeoBoundingBox2D& destination) {
    const VLAIInterface* ai = VLAIInterface::mpInstance;
    if (ai != nullptr && ai->IsGoldenEyeMode()) {
        pc.mpDrawManager->BlitAlphaConstant(pc.mulSpriteSurface, &source, surface, &destination, 50, kKeyed);
    } else if (pc.mTeleport.muwCounterA != 0 && pc.mTeleport.muwCounterB != 0) {
        const auto alpha = static_cast<uint16_t>(100u - pc.mTeleport.muwCounterA * 100u / pc.mTeleport.muwCounterB);
        pc.mpDrawManager->BlitAlphaConstant(pc.mulSpriteSurface, &source, surface, &destination, alpha, kKeyed);
    } else if (pc.mulShadowMode == 1) {
        const uint16_t alpha = pc.mpFrameHolder != nullptr ? pc.mpFrameHolder->muwShadowAlpha : 40;
        pc.mpDrawManager->BlitAlphaKeying(pc.mulSpriteSurface, &source, surface, &destination, pc.muwShadowColour,
                                          alpha, kKeyed);
    } else {
        pc.mpDrawManager->Blit(pc.mulSpriteSurface, &source, surface, &destination, kKeyed);
    }
}

}  // namespace

// Conditions -------------------------------------------------------------------------------------

bool VLElementActorPC::IsSelectable() const {
    if (!mbActive && !IsInBuildingSector(*mpSprite)) return false;
    const VLGameInterface* game = VLGameInterface::mpInstance;
    if (IsVIP() && game != nullptr && game->IsMenToBlazonConversion()) return false;
    return !IsOutOfOrder() && mbEnabled;
}

bool VLElementActorPC::CanExecuteCommands(bool inBuildings, bool) {
    if (IsDead() || mbUnconscious || muwNetCount > 0 || mpSprite->mulPosture == kPostureTiedUp) return false;
    return inBuildings || !IsInBuildingSector(*mpSprite);
}

// Drawing ----------------------------------------------------------------------------------------

VLChange* VLElementActorPC::Refresh(uint32_t surface, float zoom, const KXGeoBoundingBox2D& view, uint32_t flags) {
    VLSpriteInterface& sprite = *mpSprite;
    RefreshHeroMouth();
    const bool outline = DecideOutline(*this, flags);
    DrawRing(*this, vlhumans::kScreen);

    if (!mbActive) {
        mbPendingMapPosition = false;
        mbPending3DPosition = false;
        if (mulHulkCountdown != 0 && sprite.IsOnScreen(view, zoom)) {
            // Decoded only, so that the outline can be drawn from it.
            VLspriteRenderingInfo info;
            info.mulTargetSurface = mulSpriteSurface;
            info.mulReserved = outline ? 1 : 0;
            info.mulMaskMode = IsOutlineDisplay() ? VLspriteRenderingInfo::MaskOutlined : 0;
            info.mulFlags = VLspriteRenderingInfo::EdgeMap;
            info.mlMaskSource = VLspriteRenderingInfo::MasksOfCharacter;
            info.mulApplyMasks = 1;
            info.muwOutlineColor = mauwOutlineColors[0];
            info.meVariant = VLSpriteVariantDay;
            sprite.CreateTargetSprite(info);
        } else {
            sprite.UpdateBoundingBox();
        }
        return nullptr;
    }

    VLChange* result = nullptr;
    if (const uint16_t sound = sprite.GetCurrentSoundID()) {
        mChange.SetAsSound(sound, sprite.mpointMap, sprite.mulMaterial, nullptr);
        result = &mChange;
    }
    if (mTeleport.muwCounterA != 0) DrawTeleportOrigin(*this, surface, zoom, view, outline);

    if (!sprite.IsOnScreen(view, zoom)) {
        mbOnScreen = false;
    } else if (IsInBuildingSector(sprite)) {
        // Out of sight; a body carried there still shows its outline.
        if (mpCarrier != nullptr) ShowHulk(view, zoom, true);
        return nullptr;
    } else {
        VLspriteRenderingInfo info;
        info.mulTargetSurface = mulSpriteSurface;
        info.mulReserved = outline ? 1 : 0;
        info.mulMaskMode = IsOutlineDisplay() ? VLspriteRenderingInfo::MaskOutlined : 0;
        info.mulFlags = VLspriteRenderingInfo::EdgeMap;
        info.mlMaskSource = sprite.mulPosture == kPostureInFlight ? VLspriteRenderingInfo::MasksOfProjectileUnder
                                                                  : VLspriteRenderingInfo::MasksOfCharacter;
        info.mulApplyMasks = 1;
        info.muwOutlineColor = mauwOutlineColors[0];
        info.meVariant = VLEngine::mpEngine != nullptr ? VLEngine::mpEngine->GetDefaultVariant() : VLSpriteVariantDay;
        if (info.meVariant != VLSpriteVariantDay && mpGrid != nullptr &&
            mpGrid->IsInShadowSector(sprite.mpointMap, sprite.musLayer)) {
            info.meVariant = VLSpriteVariantDay;
        }
        sprite.CreateTargetSprite(info);
        KXGeoBoundingBox2D source, destination;
        if (mpDrawManager != nullptr && sprite.GenerateBlitBox(view, zoom, source, destination)) {
            BlitCharacter(*this, surface, source, destination);
        }
        mbOnScreen = true;
    }

    VLEngine* engine = VLEngine::mpEngine;
    if (IsSwordfighting() && engine != nullptr && engine->IsSelected(this)) {
        engine->DisplayDoubleStatusBar(this);
        for (int32_t i = 0; i < mlistOpponents.GetSize(); ++i) {
            if (VLNPCInterface* npc = AsNPC(mlistOpponents[i].mpOpponent)) npc->ShowDoubleStatusBar();
        }
    }
    return result;
}

void VLElementActorPC::RestartOutlineBlink() {
    mbHulkFadeOut = true;
    mbHulkStarted = false;
}

void VLElementActorPC::ShowSelection(const KXGeoBoundingBox2D& view, float zoom) {
    VLSpriteInterface& sprite = *mpSprite;
    if ((mbOutlineRequested || mulHulkCountdown != 0) && sprite.IsOnScreen(view, zoom) && sprite.IsTargetDrawn()) {
        DrawOutlineOnScreen(view, zoom, muwHulkAlpha);
    }
    mbOutlineRequested = false;
    mbSelectionFlagA = false;
    mbSelectionFlagB = false;
    mbSelectionFlagC = false;
}
