// The civilian's orders: what a beggar takes, the payment of a beggar (command 118) and its three
// animations, the one standing animation of every basic movement, and the scroll bearer's
// protection from wounds and knock-outs.
#include "orrinvale/ai/VLElementActorCivilian.h"
#include "orrinvale/ai/VLAICommon.h"
#include "orrinvale/engine/VLOrder.h"
#include "orrinvale/engine/VLSequenceElement.h"
#include "orrinvale/humans/VLPCOrders.h"

namespace {

using Element = VLSequenceElement;

constexpr VLpriority kPaymentPriority = VLpriority(8);
// The payment needs the standing posture only.
constexpr uint32_t kStandingMask = 0x1;
// The basic movements 0 to 4 all play the standing animation.
constexpr uint32_t kLastBasicMovement = 4;
constexpr VLanimation kStanding = VLanimation(0);

}  // namespace

// A beggar turns down every command but the payment, the gesture and idling before the human's
// Instruct sees the element; other civilians pass straight through.
bool VLElementActorCivilian::Instruct(VLSequenceElement* element) {
    if (IsBeggar()) {
        const uint32_t command = element->meCommand;
        if (command != kPayCommand && command != VLcommands::kGesture && command != VLcommands::kIdle) return false;
    }
    return VLElementActorHuman::Instruct(element);
}

VLpriority VLElementActorCivilian::DeterminePriority(VLSequenceElement* element) {
    // Only an undecided payment gets the fixed priority; one that already carries a priority goes
    // through the NPC's rule.
    if (element->meCommand == kPayCommand && element->mePriority == Element::PriorityUndecided) return kPaymentPriority;
    return VLElementActorNPC::DeterminePriority(element);
}

void VLElementActorCivilian::GetTransitionFlags(VLSequenceElement* element, uint32_t& action, uint32_t& posture,
                                                uint32_t& finalAction) {
    if (element->meCommand != kPayCommand) {
        VLElementActorNPC::GetTransitionFlags(element, action, posture, finalAction);
        return;
    }
    action = 0;
    posture = kStandingMask;
    finalAction = 0;
}

void VLElementActorCivilian::Translate(VLSequenceElement* element, VLcommand command) {
    // A non-zero argument wins over the element's own command, so a payment element translated
    // with another command is left to the NPC.
    const uint32_t what = command != 0 ? static_cast<uint32_t>(command) : static_cast<uint32_t>(element->meCommand);
    if (what != kPayCommand) {
        VLElementActorNPC::Translate(element, command);
        return;
    }
    // Appended in playing order; Execute later tells the three orders apart by their animation.
    for (const uint32_t animation : {kBeggingStart, kBeggingReveal, kBeggingEnd}) pcorders::Append(element, animation);
}

uint32_t VLElementActorCivilian::Execute(VLOrder* order) {
    // The freeze is tested before the null order, so a frozen civilian stays busy even without an
    // order.
    if (mbFrozen) return StatusGoesOn;
    if (order == nullptr) return StatusDone;
    const uint32_t animation = order->meAnimation;
    // The animation is unsigned, so this takes exactly 0 to 4: an order for animation 3, for
    // example, plays animation 0.
    if (animation <= kLastBasicMovement) return static_cast<uint32_t>(PlayOrder(order, kStanding));
    if (animation == kBeggingStart || animation == kBeggingEnd) {
        return static_cast<uint32_t>(PlayOrder(order, VLanimation(animation)));
    }
    if (animation == kBeggingReveal) {
        const int32_t status = PlayOrder(order, VLanimation(animation));
        // The scrolls wait for the animation to report itself done, so a payment stopped before
        // that reveals nothing here.
        if (status == static_cast<int32_t>(StatusDone)) RevealScrolls();
        return static_cast<uint32_t>(status);
    }
    return VLElementActorNPC::Execute(order);
}

void VLElementActorCivilian::GetWounded(uint32_t damage, VLElement* by) {
    if (mpAttachedScroll != nullptr) return;
    VLElementActorNPC::GetWounded(damage, by);
}

void VLElementActorCivilian::AddConcussionOfTheBrain(int16_t delta, VLElement* by) {
    // Both signs of delta are dropped while a scroll is attached, so neither stun nor recovery
    // passes through here until the pointer is null.
    if (mpAttachedScroll != nullptr) return;
    VLElementActorNPC::AddConcussionOfTheBrain(delta, by);
}
