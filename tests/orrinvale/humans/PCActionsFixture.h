// The frame of the tests of a playable character's own orders, life and damage: the orders tests'
// world, orders played tick by tick as the actor plays them, the elements waiting to start in the
// sequence manager, and bodies lying on the map.
#pragma once

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "orrinvale/engine/VLSequenceManager.h"
#include "tests/orrinvale/humans/PCOrdersFixture.h"

namespace pctest {

class PCActionsTest : public PCOrdersTest {
protected:
    // Plays the order of the element for the character as the actor does (the first tick new, the
    // effect frame marking the character's current order started), at most `ticks` ticks or until
    // it is done (3), given up (4) or gone with its element (a row that ends its own element
    // deletes its orders, and the character forgets its current order); calls `each` after every
    // tick. The last result.
    template <typename Each>
    uint32_t Play(VLElementActorPC& pc, Element* element, VLOrder* order, int ticks, Each each) {
        pc.mpCurrentElement = element;
        pc.mpCurrentOrder = order;
        pc.mbNewOrder = true;
        uint32_t result = 2;
        for (int i = 0; i < ticks; ++i) {
            result = pc.Execute(pc.mpCurrentOrder);
            pc.mbNewOrder = false;
            if (result == 0 && pc.mpCurrentOrder != nullptr) pc.mpCurrentOrder->mbStarted = true;
            each(i);
            if (result == 3 || result == 4 || pc.mpCurrentOrder == nullptr) break;
        }
        return result;
    }
    uint32_t Play(VLElementActorPC& pc, Element* element, VLOrder* order, int ticks = 20) {
        return Play(pc, element, order, ticks, [](int) {});
    }
    // An order of the animation acting on `target`, appended to the element.
    static VLOrder* Order(Element* element, uint32_t animation, VLElement* target = nullptr) {
        VLOrder* order = AppendOrder(element, animation);
        order->mpElement = target;
        return order;
    }
    // The elements waiting to start in the manager: (command, actor).
    std::vector<std::pair<uint32_t, VLElement*>> Waiting() {
        std::vector<std::pair<uint32_t, VLElement*>> waiting;
        const KXList<VLSequenceElement*>& list = Manager().mlistToGo;
        for (int32_t i = 0; i < list.GetSize(); ++i) waiting.emplace_back(list[i]->meCommand, list[i]->mpActor);
        return waiting;
    }
    // A body lying at the point: dead in postures 12 and 13, unconscious otherwise.
    zrtest::TestCivilian* Body(const KXGeoPoint2D& at, uint32_t posture) {
        auto* body = MakeHuman<zrtest::TestCivilian>(at);
        body->mpSprite->mulPosture = VLposture(posture);
        if (posture == 12 || posture == 13) {
            body->mwLifePoints = 0;
        } else {
            body->mbUnconscious = true;
            body->muwConcussion = 100;
        }
        return body;
    }
};

}  // namespace pctest
