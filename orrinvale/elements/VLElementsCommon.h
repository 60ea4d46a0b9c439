// The numbered values and small helpers that several of the world elements' sources share.
#pragma once

#include <cmath>
#include <cstdint>

#include "orrinvale/elements/VLElementTypes.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/engine/VLOrder.h"
#include "orrinvale/engine/VLSequenceElement.h"
#include "zozorev/geometry/KXGeoVector3D.h"

namespace vlelements {

// The farthest any body point (eyes, belt, crawling head) lies from its human's 3-D position.
constexpr float kBodyReach = 150.0f;
// No layer.
constexpr uint16_t kNoLayer = 0xFFFF;
// The blit through the colour key.
constexpr uint32_t kKeyed = 1;
// The seek part of a seek's movement flags.
constexpr uint32_t kSeekPart = 0x4;

// An order of that animation appended to the element.
inline void Append(VLSequenceElement* element, uint32_t animation) {
    auto* order = new VLOrder();
    order->meAnimation = VLanimation(animation);
    element->InsertOrderAsLast(order);
}

}  // namespace vlelements
