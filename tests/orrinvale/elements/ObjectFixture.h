// The frame of the object tests: the actor tests' world (engine, level doubles, map markers),
// a test object of settable radius, the masters of the object types in use built on the scripted
// sprite, and playable characters standing on the map with their actions and ammunition.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>

#include "orrinvale/elements/VLElementObject.h"
#include "orrinvale/elements/VLElementObjectMaster.h"
#include "tests/orrinvale/elements/ActorFixture.h"
#include "tests/support/ElementDoubles.h"
#include "tools/DataWriter.h"
#include "zozorev/core/KXFile.h"

namespace objecttest {

// An object of settable radius that stays (Hourglass true).
class TestObject : public VLElementObject {
public:
    explicit TestObject(VLaction action = VLaction(0), uint32_t code = 3) : VLElementObject(code, false, action) {}
    float GetRadius() const override { return mfRadius; }
    bool Hourglass() override { return true; }
    float mfRadius = 0.0f;
};

class ObjectTest : public actortest::ActorTest {
protected:
    void TearDown() override {
        VLElementObjectMaster::DeleteMasters();
        if (mpFloor != nullptr) {
            Grid().GetSightObstacles().Destroy();
            delete mpFloor;
            delete mpWall;
        }
        actortest::ActorTest::TearDown();
    }

    VLFastFindGrid& Grid() { return Engine().mFastFindGrid; }

    // What the mission records place things on: two layers, the default motion area, a floor over
    // (200, 200)-(300, 300) (index 0 of the sight obstacles) and a wall that is no floor (index 1).
    void MakeLevel() {
        Grid().SetLayerCount(2);
        Grid().CreateDefaultMotionArea();
        mpFloor = new VLSightObstacle(VLsightObstacleTypeFloor);
        mpFloor->mboxScreen = KXGeoBoundingBox2D(200, 200, 300, 300);
        mpWall = new VLSightObstacle(VLsightObstacleTypeStopsSight);
        Grid().GetSightObstacles().InsertLast(mpFloor);
        Grid().GetSightObstacles().InsertLast(mpWall);
    }

    // The master of each type (code 0x3000 + type), every animation of the object classes in its
    // script (each of `frames` frames).
    void MakeMasters(std::initializer_list<uint32_t> types, uint16_t frames = 4) {
        for (uint32_t type : types) {
            auto* master = new VLElementObjectMaster(static_cast<uint16_t>(0x3000 + type), VLobjectType(type));
            for (uint32_t animation : {3u, 190u, 191u, 192u, 193u, 194u, 195u, 196u, 197u, 283u}) {
                actortest::ScriptAnimation(*master, animation, frames);
            }
            VLElementObjectMaster::AddMasterObject(VLobjectType(type), master);
        }
    }

    // Writes a record with the writer, then opens it for the game's reader.
    template <typename Put>
    static void WriteRecord(const char* name, Put put) {
        KXFile file(name, KXFile::ModeWrite);
        DataWriter out(file);
        EXPECT_TRUE(put(out));
        EXPECT_TRUE(out.Finish());
    }

    // A playable character at the point, selected alone, with the actions (bits) and, for each
    // action given, `carried` of a maximum `maximum` ammunition.
    zrtest::TestPC* MakePC(const KXGeoPoint2D& point, uint32_t actions = 0, uint16_t carried = 0,
                           uint16_t maximum = 10) {
        auto* pc = MakeActor<zrtest::TestPC>(point);
        pc->mulActions = actions;
        for (uint32_t action = 0; action < 31; ++action) {
            if ((actions >> action & 1) != 0) {
                pc->SetAmmoAmount(VLaction(action), carried);
                pc->mauwMaximalAmmunition[action] = maximum;
            }
        }
        Engine().mlistSelectedPCs.InsertLast(pc);
        return pc;
    }

    // An object that the engine owns, active, of the type and action, at the point on layer 0.
    template <typename T = TestObject, typename... Args>
    T* MakeObject(const KXGeoPoint2D& point, Args&&... args) {
        T* object = Make<T>(std::forward<Args>(args)...);
        object->mbActive = true;
        Place(*object, point);
        return object;
    }

    VLSightObstacle* mpFloor = nullptr;
    VLSightObstacle* mpWall = nullptr;
};

}  // namespace objecttest
