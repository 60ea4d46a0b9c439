// The frame of the tests of a playable character's commands, validity, jumps, throws and carrying:
// the character tests' world with peasants of the actions a test asks for, the masters of the
// thrown items, elements owned by the test for translations looked at without the pipeline, and
// the bus's messages.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <vector>

#include "orrinvale/elements/VLElementObjectMaster.h"
#include "orrinvale/engine/VLOrder.h"
#include "orrinvale/engine/VLSequenceElementGeneric.h"
#include "orrinvale/engine/VLSequenceElementInteraction.h"
#include "orrinvale/humans/VLElementActorPC.h"
#include "tests/orrinvale/humans/PCFixture.h"
#include "tests/orrinvale/levelmap/GeometryFixture.h"

namespace pctest {

using Element = VLSequenceElement;
using List = std::vector<uint32_t>;

// The two 3-D points are the same, to the bit.
inline ::testing::AssertionResult Same(const KXGeoPoint3D& a, const KXGeoPoint3D& b) {
    if (a.x == b.x && a.y == b.y && a.z == b.z) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") is not (" << b.x << ", "
                                         << b.y << ", " << b.z << ")";
}

class PCOrdersTest : public PCTest {
protected:
    void TearDown() override {
        VLElementObjectMaster::DeleteMasters();
        PCTest::TearDown();
    }

    // The masters of the thrown items' types (every animation of the object classes scripted).
    void MakeMasters(std::initializer_list<uint32_t> types) {
        for (uint32_t type : types) {
            auto* master = new VLElementObjectMaster(static_cast<uint16_t>(0x3000 + type), VLobjectType(type));
            for (uint32_t animation : {3u, 190u, 191u, 192u, 193u, 194u, 195u, 196u, 197u, 283u}) {
                actortest::ScriptAnimation(*master, animation, 4);
            }
            VLElementObjectMaster::AddMasterObject(VLobjectType(type), master);
        }
    }

    // A peasant of its own record standing at the point with its hands free, facing `facing`,
    // with the actions of its three slots (10 pieces of ammunition each); its hands hold over its
    // place.
    VLElementActorPC* Character(const KXGeoPoint2D& point = KXGeoPoint2D(100.0f, 100.0f), uint16_t facing = 0,
                                std::initializer_list<uint32_t> actions = {}) {
        const int32_t record = mProfiles.marrayCharacters.GetSize();
        AddProfile("Peasant", "Peasant", actions, {10, 10, 10});
        VLElementActorPC* pc = MakePC(record, point);
        pc->mpSprite->musDirection = facing;
        pc->mpSprite->musTargetDirection = facing;
        pc->mulActionState = VLactionState(0);
        zrtest::ScriptedSprite::Of(*pc).mpointCurrentFrame = point;
        return pc;
    }

    // The level's one obstacle: a solid beam over x from x0 to x1 (across the map), from `bottom`
    // to `top` above the ground.
    void Beam(float x0, float x1, float bottom, float top) {
        VLFastFindGrid& grid = Engine().mFastFindGrid;
        grid.SetLayerCount(1);
        grid.AddObstacle(levelmaptest::ReadObstacle(levelmaptest::Block(x0, 0.0f, x1, 1000.0f, bottom, top)), 0, true);
        grid.Finalize();
    }

    // An element owned by the test, with the actor's present states recorded on it.
    template <typename T = Element, typename... Args>
    T* Own(VLElementActorHuman& actor, Args&&... args) {
        auto element = std::make_unique<T>(std::forward<Args>(args)...);
        element->mePosture = actor.mpSprite->mulPosture;
        element->meActionState = actor.mulActionState;
        T* raw = element.get();
        mvecOwned.push_back(std::move(element));
        return raw;
    }
    Element* Command(VLElementActorHuman& actor, uint32_t command) {
        return Own(actor, 1, VLcommand(command), &actor);
    }
    VLSequenceElementInteraction* Interaction(VLElementActorHuman& actor, uint32_t command, VLElement* target) {
        return Own<VLSequenceElementInteraction>(actor, 1, VLcommand(command), &actor, target);
    }
    VLSequenceElementGeneric* GenericCommand(VLElementActorHuman& actor, uint32_t command) {
        return Own<VLSequenceElementGeneric>(actor, 1, VLcommand(command), &actor);
    }
    // Appends an order of the animation to the element.
    static VLOrder* AppendOrder(Element* element, uint32_t animation) {
        auto* order = new VLOrder();
        order->meAnimation = VLanimation(animation);
        element->InsertOrderAsLast(order);
        return order;
    }
    // The element's own orders, as the actor core asks for them.
    List Translated(VLElementActorHuman& actor, Element* element) {
        actor.Translate(element, VLcommand(0));
        return Animations(element);
    }

    // The PC messages of that subtype the bus got for the character, and the simple ones.
    size_t PCMessages(uint32_t subType, const VLPCInterface* pc) const {
        size_t count = 0;
        for (const zrtest::RecordedMessage& message : mBus.mvecMessages) {
            if (message.Is(VLtypeMessagePC, subType) && message.mpPC == pc) ++count;
        }
        return count;
    }
    size_t SimpleMessages(uint32_t subType) const {
        size_t count = 0;
        for (const zrtest::RecordedMessage& message : mBus.mvecMessages) {
            if (message.Is(VLtypeMessageSimple, subType)) ++count;
        }
        return count;
    }

    std::vector<std::unique_ptr<Element>> mvecOwned;
};

}  // namespace pctest
