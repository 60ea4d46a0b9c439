// Contact damage from moving scenery as the whole square of pairs of the element array gives it:
// every unordered pair once, the later element of the pair from the last down, its partner from
// the one before it down; a human (code & 7 == 4) in the footprint of a cart (code & 3 == 2) that
// is not stopped is hit, with 50 points when the cart moved this frame and 10 when it stood still.
// The reference that the engine's CheckForCollision is held to, in its tests and its benchmark.
#pragma once

#include <cstdint>
#include <utility>

#include "orrinvale/elements/VLElement.h"
#include "orrinvale/elements/VLMobileInterface.h"
#include "orrinvale/levelmap/VLSector.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "zozorev/core/KXArray.h"

namespace zrtest {

// Calls hit(human, cart, points) for each hit, in the square's order.
template <typename Hit>
void ForEachCollisionBySquare(const KXArray<VLElement*>& elements, Hit hit) {
    for (int32_t outer = elements.GetSize() - 1; outer >= 1; --outer) {
        for (int32_t inner = outer - 1; inner >= 0; --inner) {
            VLElement* human = elements[outer];
            VLElement* cart = elements[inner];
            if ((human->mulCode & 7) != 4) {
                std::swap(human, cart);
            }
            if ((human->mulCode & 7) != 4 || (cart->mulCode & 3) != 2) {
                continue;
            }
            const VLMobileInterface* mobile = AsMobile(cart);
            const KXGeoPoint2D& point = human->mpSprite->mpointMap;
            if (mobile->IsStopped() || !mobile->GetFootprint().mbox.IsInside(point) ||
                !mobile->GetFootprint().IsInside(point)) {
                continue;
            }
            hit(human, cart, cart->mpSprite->mpointMap != cart->mpSprite->mpointAuxiliaryB ? 50 : 10);
        }
    }
}

}  // namespace zrtest
