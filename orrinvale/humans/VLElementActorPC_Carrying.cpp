// A playable character carrying a body and dropping things: putting the body down, where a body
// may be put down, where the character can drop what it carries, whether there is room above it
// for a companion on its shoulders, taking ammunition from the ground, and the notice that one of
// its elements ended without being carried out.
#include "orrinvale/ai/VLNPCInterface.h"
#include "orrinvale/ai/VLStimulus.h"
#include "orrinvale/elements/VLElementObject.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/humans/VLElementActorPC.h"
#include "orrinvale/humans/VLHumansCommon.h"
#include "orrinvale/humans/VLPCOrders.h"
#include "orrinvale/levelmap/VLFastFindGrid.h"
#include "orrinvale/levelmap/VLReachabilityInterface.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "orrinvale/pathfinding/VLSightObstacle.h"


namespace {

// The room a companion on the shoulders needs, from its feet to its head above the carrier.
constexpr float kShouldersLow = 50.0f;
constexpr float kShouldersHigh = 90.0f;
// The body's outline when it is put down in a building.
constexpr float kOutlineSeconds = 1.0f;
constexpr uint16_t kOutlineWidth = 2;
constexpr uint16_t kNoCounter = 0xFFFF;

// The box moved so that its origin lies at the point.
KXGeoBoundingBox2D BoxAt(const VLSpriteInterface& sprite, VLposture posture, const KXGeoPoint2D& point) {
    return sprite.GetMoveBox(posture) + KXGeoVector2D(point.x, point.y);
}

}  // namespace

VLElement* VLElementActorPC::GetCarryingLink(uint32_t link) const {
    switch (link) {
    case 0: return mpCarriedBody;
    case 1: return mpCarrier != nullptr ? mpCarrier->GetElement() : nullptr;
    default: return nullptr;
    }
}

void VLElementActorPC::DropCorpse(uint16_t turn, bool atOnce) {
    VLElementActorHuman* const body = mpCarriedBody;
    if (body == nullptr) return;
    VLSpriteInterface& carrier = *mpSprite;
    VLSpriteInterface& lying = *body->mpSprite;
    lying.SetObstacle(carrier.mpObstacle);
    lying.musLayer = carrier.musLayer;
    lying.mpSector = carrier.mpSector;
    if (!atOnce) {
        KXGeoBoundingBox2D box = BoxAt(lying, VLpostures::kLying, carrier.GetCurrentPointMap());
        VLReachabilityInterface* level = VLReachabilityInterface::mpInstance;
        const bool found = level != nullptr && level->FindAutorizedPosition(box, carrier.mpointMap, carrier.musLayer);
        body->mbPendingMapPosition = true;
        body->mPendingMapPosition = found ? box.GetCenter() : carrier.mpointMap;
        lying.mulPositionValidity = VLPositionInterface::ValidAll;
    } else {
        lying.mpointMap = carrier.mpointMap;
        lying.mboxMoveMap = BoxAt(lying, lying.mulPosture, carrier.mpointMap);
        lying.mulPositionValidity = VLPositionInterface::ValidMap;
        lying.ComputePositionAll();
        lying.ComputeDisplayOrder(nullptr, false);
    }
    lying.musDirection = static_cast<uint16_t>((carrier.musDirection + turn) % 16);
    lying.musTargetDirection = lying.musDirection;
    body->SetStates(VLposture(mulCarriedBodyPosture), VLactionState(0));
    SetStates(VLpostures::kStanding, VLactionState(0));
    body->Wait();
    if (vlhumans::InBuilding(carrier) && (body->IsDead() || body->mbUnconscious)) {
        body->StartHulk(VLElement::OutlineColorName(0), kOutlineWidth, true, kOutlineSeconds);
        body->mbOffMap = false;
    }
    // Cleared here rather than through SetCarrier, which would turn the body back to the
    // carrier's facing.
    body->mpCarrier = nullptr;
    mpCarriedBody = nullptr;
}

bool VLElementActorPC::IsCorpseDroppable(VLElementActorHuman* body, KXGeoPoint2D& point) {
    const VLSpriteInterface& carrier = *mpSprite;
    if (vlhumans::InBuilding(carrier)) return true;
    VLReachabilityInterface* level = VLReachabilityInterface::mpInstance;
    if (body != nullptr && level != nullptr) {
        // The lying body's place first, then a standing-size one (the body is laid folded there).
        for (const VLposture size : {VLpostures::kLying, VLpostures::kStanding}) {
            KXGeoBoundingBox2D box = BoxAt(*body->mpSprite, size, point);
            if (level->FindAutorizedPosition(box, carrier.musLayer) &&
                level->IsReachableThick(carrier.mpointMap, box.GetCenter(), carrier.musLayer,
                                        KXGeoVector2D(0.0f, 0.0f))) {
                if (size == VLpostures::kStanding) body->mpSprite->mbAuxiliaryFlagA = true;
                point = box.GetCenter();
                return true;
            }
        }
    }
    point = carrier.mpointMap;
    return false;
}

bool VLElementActorPC::GetDropPosition(KXGeoPoint2D& point) const {
    const VLSpriteInterface& sprite = *mpSprite;
    KXGeoPoint3D hand;
    ComputeHandPoint(hand, vlhumans::kPostureHand);
    const KXGeoPoint2D at(hand.x, hand.y);
    KXGeoBoundingBox2D box = BoxAt(sprite, sprite.mulPosture, at);
    VLReachabilityInterface* level = VLReachabilityInterface::mpInstance;
    if (level == nullptr || !level->FindAutorizedPosition(box, at, sprite.musLayer)) return false;
    point = box.GetCenter();
    return true;
}

bool VLElementActorPC::CanCarryOnShoulders() {
    if (mpGrid == nullptr) return true;
    KXGeoPoint3D head = mpSprite->mvPosition3D;
    KXGeoPoint3D feet = head;
    head.z += kShouldersHigh;
    feet.z += kShouldersLow;
    return mpGrid->IsReachable(head, feet, VLsightObstacleTypeSolid);
}

void VLElementActorPC::TakeObject(VLElementObject* object, bool add) {
    if (object == nullptr) return;
    const VLaction action = object->mAction;
    const uint16_t held = GetAmmoAmount(action);
    const uint16_t most = GetMaximalAmmoAmount(action);
    const uint16_t count = object->muwQuantity;
    // A counter above its maximum (forced) leaves no room; an action without counter takes all.
    const uint16_t room = held == kNoCounter ? count : most > held ? static_cast<uint16_t>(most - held) : 0;
    uint16_t taken = count;
    if (count <= room || !add) {
        if (VLEngine::mpEngine != nullptr) VLEngine::mpEngine->RemoveElement(object, false, true);
    } else {
        object->SetQuantity(static_cast<uint16_t>(count - room));
        taken = room;
    }
    if (add) IncreaseAmmoAmount(action, taken);
}

void VLElementActorPC::SendCondolationCard(VLSequenceElement* element) {
    switch (element->meCommand) {
    case 101:
        if (mpCarriedBody != nullptr && mpCarriedBody->mpSprite->mulPosture != VLpostures::kCarried) DropCorpse(12, true);
        break;
    case 115: {
        VLElement* const target = pcorders::TargetOf(element);
        VLNPCInterface* const brain = target != nullptr && target->IsNPC() ? AsNPC(target) : nullptr;
        if (brain == nullptr) break;
        if (VLElementActor* npc = AsActor(target)) npc->Wait();
        brain->SetBrainFlags(static_cast<uint8_t>(brain->GetBrainFlags() & ~0x4));
        VLStimulus released = MakeStimulus(VLstimulusType(14), this);
        brain->Think(released);
        brain->SetViewStatus(1);
        break;
    }
    default:
        break;
    }
    VLElementActorHuman::SendCondolationCard(element);
}
