// The frame of the human tests: the actor tests' world (ActorFixture) with design tables of one
// sword and one bow, humans standing on the map, and the draws of 1 to 99 that a protection
// stands against.
#pragma once

#include <gtest/gtest.h>

#include "orrinvale/campaign/VLProfileManager.h"
#include "orrinvale/humans/VLElementActorHuman.h"
#include "orrinvale/humans/VLSword.h"
#include "tests/orrinvale/elements/ActorFixture.h"
#include "tests/support/ElementDoubles.h"

namespace humantest {

class HumanTest : public actortest::ActorTest {
protected:
    void SetUp() override {
        ActorTest::SetUp();
        mProfiles.marrayHtHWeapons.InsertLast(new VLHtHWeaponProfile());
        mProfiles.marrayBows.InsertLast(new VLBowProfile());
    }
    void TearDown() override {
        ActorTest::TearDown();
        VLProfileManager::ResetInstance();
    }

    // The sword record every human of the tests carries (InitializeWeapons(0, ...)).
    VLHtHWeaponProfile& SwordRecord() { return *mProfiles.marrayHtHWeapons[0]; }

    // A human of the double's kind standing at `point`, facing `facing`, its sprite at height z.
    template <typename T = zrtest::TestCivilian, typename... Args>
    T* MakeHuman(const KXGeoPoint2D& point = KXGeoPoint2D(100.0f, 100.0f), uint16_t facing = 0, float z = 0.0f,
                 Args&&... args) {
        T* human = MakeActor<T>(point, std::forward<Args>(args)...);
        VLSpriteInterface& sprite = *human->mpSprite;
        sprite.musDirection = facing;
        sprite.mvPosition3D.z = z;
        sprite.mulPosture = VLposture(1);
        return human;
    }

    VLProfileManager mProfiles;
};

}  // namespace humantest
