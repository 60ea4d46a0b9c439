// Handles of game objects in script values: only a live handle of the right type resolves.
#include <gtest/gtest.h>

#include "virtualmachine/VMHandleRegistry.h"

namespace {

// Actor and Location have the same layout, so only the type can tell their handles apart.
struct Actor {
    int value;
};
struct Location {
    int value;
};

TEST(VMHandleRegistryTest, ResolvesOnlyLiveHandlesOfTheirType) {
    VMHandleRegistry registry;
    Actor robin{1};
    Actor marian{2};
    Location mill{3};
    const VMHandle hRobin = registry.Register(&robin);
    const VMHandle hMarian = registry.Register(&marian);
    const VMHandle hMill = registry.Register(&mill);
    EXPECT_NE(hRobin, VMHandleRegistry::kNone);
    EXPECT_NE(hRobin, hMarian);
    EXPECT_EQ(registry.Register(&robin), hRobin);
    EXPECT_EQ(registry.GetHandle(&mill), hMill);
    // Four calls to Register leave three entries, since the second call for robin returned the
    // handle it already had.
    EXPECT_EQ(registry.GetCount(), 3u);

    EXPECT_EQ(registry.Resolve<Actor>(hRobin), &robin);
    EXPECT_EQ(registry.Resolve<Location>(hMill), &mill);
    EXPECT_EQ(registry.Resolve<Location>(hRobin), nullptr);  // another type
    EXPECT_EQ(registry.Register<Actor>(nullptr), VMHandleRegistry::kNone);
    // Two of these values are derived from real handles, hMill plus 1 and hRobin with one bit
    // flipped, so a lookup that ignored part of a handle's bits would be caught here.
    for (VMHandle forged : {VMHandleRegistry::kNone, 0xFFFFFFFFu, hMill + 1, hRobin ^ 0x00100000u}) {
        EXPECT_EQ(registry.Resolve<Actor>(forged), nullptr) << std::hex << forged;
    }
}

TEST(VMHandleRegistryTest, AStaleHandleNeverReachesTheSlotsNextObject) {
    VMHandleRegistry registry;
    Actor first{1};
    Actor second{2};
    const VMHandle old = registry.Register(&first);
    registry.Unregister(&first);
    EXPECT_EQ(registry.Resolve<Actor>(old), nullptr);
    EXPECT_EQ(registry.GetHandle(&first), VMHandleRegistry::kNone);
    const VMHandle reused = registry.Register(&second);
    EXPECT_NE(reused, old);
    // The old handle could reach a wrong object only now that second is registered. Both objects
    // are of type Actor, so a type check alone would not turn it away.
    EXPECT_EQ(registry.Resolve<Actor>(old), nullptr);
    EXPECT_EQ(registry.Resolve<Actor>(reused), &second);
    registry.Clear();
    EXPECT_EQ(registry.Resolve<Actor>(reused), nullptr);
    EXPECT_EQ(registry.GetCount(), 0u);
}

}  // namespace
