// The world services other parts call: placement jitter, lightning, animal alerts, the stature of
// the selection, the climbing queries, the reset of actions and the game pad's walk.
#include "orrinvale/elements/VLElement.h"
#include "orrinvale/elements/VLElementActor.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/engine/VLSequenceElementDamage.h"
#include "orrinvale/engine/VLSequenceElementGeneric.h"
#include "orrinvale/game/VLGlobalOptionsInterface.h"
#include "orrinvale/humans/VLPCInterface.h"
#include "orrinvale/levelmap/VLSector.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "orrinvale/script/VLScriptInterface.h"
#include "zozorev/core/KXRandom.h"

namespace {

constexpr VLcommand kCommandLightning = VLcommand(38);
constexpr uint16_t kLightningPoints = 1000;
constexpr VLcommand kCommandScriptMessage = VLcommand(15);
constexpr VLcommand kCommandResetAction = VLcommand(174);
// The jitter of a placement: up to 5 each way.
constexpr float kJitter = 5.0f;

const VLSpriteInterface& SpriteOf(VLPCInterface* pc) { return *pc->GetElement()->mpSprite; }

bool IsClimbingPosture(uint32_t posture) { return posture == 4 || posture == 5; }

bool IsInBuilding(const VLSpriteInterface& sprite) {
    return sprite.mpSector != nullptr && sprite.mpSector->IsOfType(VLsectorTypeBuilding);
}

// A draw uniform over [-half, half] (both ends can come: the largest draw gives +half).
float Symmetric(float half) {
    return static_cast<float>(static_cast<double>(KXRandom::Draw()) / KXRandom::kLargest * 2.0 * half - half);
}

}  // namespace

void VLEngine::RandomizePosition(VLElement* element) {
    VLSpriteInterface& sprite = *element->mpSprite;
    const float dx = Symmetric(kJitter);
    const float dy = Symmetric(kJitter);
    const KXGeoPoint2D candidate(sprite.mpointMap.x + dx, sprite.mpointMap.y + dy);
    const KXGeoVector2D shift(candidate.x, candidate.y);
    const KXGeoBoundingBox2D box = sprite.GetMoveBox(sprite.mulPosture) + shift;
    if (mFastFindGrid.IsPositionAutorized(box, sprite.musLayer) &&
        mFastFindGrid.IsReachable(sprite.mpointMap, candidate, sprite.musLayer)) {
        sprite.mvPreviousPosition3D = sprite.mvPosition3D;
        sprite.mpointAuxiliaryB = sprite.mpointMap;
        sprite.mpointMap = candidate;
        sprite.mboxMoveMap = box;
        sprite.mulPositionValidity = VLPositionInterface::ValidMap;
        sprite.ComputePositionAll();
    }
    const auto facing = static_cast<uint16_t>(KXRandom::Draw() & 15);
    sprite.musDirection = facing;
    sprite.musTargetDirection = facing;
}

void VLEngine::ThouShaltFeelTheHolyFuryOfThyLord(VLElementActor* actor) {
    if (actor == nullptr || actor->IsDead() || (actor->mulCode & 31) == 4 || actor == mpLastLightningVictim) {
        return;
    }
    mpLastLightningVictim = actor;
    mlistThunders.push_front(VLthunder{4, actor->mpSprite->mpointMap});
    mSequenceManager.LaunchSequenceElement(
        "", 0, new VLSequenceElementDamage(1, kCommandLightning, actor, kLightningPoints, kLightningPoints));
}

void VLEngine::OhLordChangeYourMind() {
    VLGlobalOptionsInterface* options = VLGlobalOptionsInterface::mpInstance;
    if (options != nullptr) {
        options->SetWrath(!options->IsWrathOn());
    }
}

void VLEngine::AddAnimalAlertInfo(VLElementActor* animal, VLElementActor* npc, uint16_t value) {
    mlistAnimalAlerts.push_front(VLanimalAlertInfo{animal, npc, value});
}

void VLEngine::ApplyAnimalAlert(const KXGeoPoint3D& point, uint16_t radius) {
    const float reach = static_cast<float>(radius) * static_cast<float>(radius);
    const uint16_t level =
        VLScriptInterface::mpInstance != nullptr ? VLScriptInterface::mpInstance->GetSequenceLevel() : 1;
    for (int32_t i = 0; i < marrayActors.GetSize(); ++i) {
        VLElementActor* animal = marrayActors[i];
        if ((animal->mulCode & 7) != 0) {
            continue;
        }
        const KXGeoVector3D apart = animal->mpSprite->mvPosition3D - point;
        if (apart.x * apart.x + apart.y * apart.y + apart.z * apart.z >= reach) {
            continue;
        }
        for (const VLanimalAlertInfo& info : mlistAnimalAlerts) {
            if (info.mpAnimal != animal) {
                continue;
            }
            auto* alert = new VLSequenceElementGeneric(level, kCommandScriptMessage, info.mpNPC);
            alert->SetProperty(VLfield(1), uint32_t{info.muwValue});
            VLSequenceManager::mpInstance->LaunchSequenceElement("", 0, alert);
        }
    }
}

uint32_t VLEngine::RetrieveStature(VLPCInterface* pc) const {
    if (pc != nullptr) {
        if (IsClimbingOrInBuilding(pc)) {
            return 0;
        }
        const uint32_t posture = SpriteOf(pc).mulPosture;
        return posture == 3 || posture == 10 ? 2 : 1;
    }
    bool standing = false;
    bool crouched = false;
    for (int32_t i = 0; i < mlistSelectedPCs.GetSize(); ++i) {
        VLPCInterface* selected = mlistSelectedPCs[i];
        const uint32_t posture = SpriteOf(selected).mulPosture;
        if (IsClimbingOrInBuilding(selected) || posture == 5) {
            continue;
        }
        if (posture == 3 || posture == 10) {
            crouched = true;
        } else {
            standing = true;
        }
    }
    return (standing ? 1u : 0u) | (crouched ? 2u : 0u);
}

bool VLEngine::IsClimbing(VLPCInterface* pc) const { return IsClimbingPosture(SpriteOf(pc).mulPosture); }

bool VLEngine::IsClimbingOrInBuilding(VLPCInterface* pc) const {
    return IsClimbing(pc) || IsInBuilding(SpriteOf(pc));
}

bool VLEngine::IsClimbing() const {
    for (int32_t i = 0; i < mlistSelectedPCs.GetSize(); ++i) {
        if (IsClimbing(mlistSelectedPCs[i])) {
            return true;
        }
    }
    return false;
}

bool VLEngine::IsClimbingOrInBuilding() const {
    for (int32_t i = 0; i < mlistSelectedPCs.GetSize(); ++i) {
        if (IsClimbingOrInBuilding(mlistSelectedPCs[i])) {
            return true;
        }
    }
    return false;
}

void VLEngine::ResetAction() {
    for (VLPCInterface* pc : GetSelectionCopy()) {
        mSequenceManager.LaunchSequenceElement("", 0, new VLSequenceElement(1, kCommandResetAction, pc->GetElement()));
    }
}

void VLEngine::PerformPadMove(const KXGeoPoint2D& point, VLanimation animation, uint16_t layer, VLSector* sector,
                              VLPatch* patch) {
    mpMouseSector = sector;
    muwMouseLayer = layer;
    mpMousePatch = patch;
    PerformGroupMove(point, false, animation, false);
}
