// One frame of a playable character's order. The rules every animation of the character shares:
// a frozen character waits, no order is done; orders that aim turn first; moving orders follow
// the element's movement rules (a walk, or a seek of a moving target). The jump animations are
// played here (_Jumps); every animation the character does not play itself is the human's.
#include "orrinvale/engine/VLSequenceElementMovement.h"
#include "orrinvale/humans/VLElementActorPC.h"
#include "orrinvale/mapview/VLSpriteInterface.h"

namespace {

// Moving orders walk by the sprite's first motion method.
constexpr VLmotionMethod kWalkMotion = VLmotionMethod(1);
// A seek of a moving target.
constexpr uint32_t kSeekFlag = 0x4;

}  // namespace

uint32_t VLElementActorPC::Execute(VLOrder* order) {
    if (mbFrozen) return StatusGoesOn;
    if (order == nullptr) return StatusDone;
    uint32_t result = StatusGoesOn;
    if (ExecuteJump(order, result)) return result;
    if (ExecutePosture(order, result) || ExecuteAction(order, result)) return result;
    return VLElementActorHuman::Execute(order);
}

uint32_t VLElementActorPC::ExecuteMoving(VLOrder* order, VLanimation animation) {
    const VLSequenceElementMovement* move = VLSequenceElementMovement::From(mpCurrentElement);
    if (move != nullptr && (move->mulFlags & kSeekFlag) != 0) {
        return PerformSeek(order, SecondOrder(), animation, kWalkMotion);
    }
    mpSprite->Turn();
    const float speed = mpCurrentElement != nullptr ? mpCurrentElement->GetSpeedFactor() : 1.0f;
    return static_cast<uint32_t>(
        mpSprite->PerformMotion(order, SecondOrder(), animation, kWalkMotion, speed, VLframeProgression(0), false));
}
