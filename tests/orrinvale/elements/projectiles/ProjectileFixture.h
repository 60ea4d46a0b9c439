// The frame of the projectile tests: the object tests' world (engine, masters on the scripted
// sprite, playable characters), whose level grid is a real one built in code: one layer, a
// walkable motion area over the whole map and the solid obstacles, floors and material sectors a
// test adds before the grid is finished.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "orrinvale/elements/VLElementProjectile.h"
#include "orrinvale/levelmap/VLSectorMaterial.h"
#include "orrinvale/levelmap/VLSectorMotionArea.h"
#include "tests/orrinvale/elements/ObjectFixture.h"
#include "tests/orrinvale/levelmap/GeometryFixture.h"

namespace projectiletest {

inline std::string Text(const KXGeoPoint3D& p) {
    return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " + std::to_string(p.z) + ")";
}

class ProjectileTest : public objecttest::ObjectTest {
protected:
    void SetUp() override {
        ObjectTest::SetUp();
        MakeMasters({4, 5, 6, 7, 8, 9, 10, 11});
        for (uint32_t type : {5u, 9u, 10u, 11u}) {
            VLElementObjectMaster* master = VLElementObjectMaster::GetMaster(VLobjectType(type));
            for (uint32_t animation : {221u, 222u, 223u, 224u, 225u}) actortest::ScriptAnimation(*master, animation, 4);
        }
        Grid().SetLayerCount(1);
        mpArea = levelmaptest::MakeSector<VLSectorMotionArea>(
            VLsectorTypeWalkable | VLsectorTypeMotion | VLsectorTypeLayerGeometry,
            {{0, 0}, {1023, 0}, {1023, 1023}, {0, 1023}});
        mpArea->musLayer = 0;
        Grid().AddSector(mpArea, 0, true);
    }

    VLFastFindGrid& Grid() { return Engine().mFastFindGrid; }

    // A solid obstacle of the record, registered on layer 0.
    VLSightObstacle* AddObstacle(const levelrecords::SightObstacle& record) {
        VLSightObstacle* obstacle = levelmaptest::ReadObstacle(record);
        Grid().AddObstacle(obstacle, 0, true);
        return obstacle;
    }
    // A ground material sector of the material over the square.
    VLSectorMaterial* AddMaterial(VLmaterial material, float x0, float y0, float x1, float y1) {
        auto* sector = levelmaptest::MakeSector<VLSectorMaterial>(VLsectorTypeMaterial,
                                                                  {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
        sector->mulMaterial = material;
        sector->musLayer = 0;
        Grid().AddSector(sector, 0, true);
        return sector;
    }
    void Finish() { Grid().Finalize(); }

    // A projectile item the engine owns, of the class, made from its master.
    template <typename T, typename... Args>
    T* Throwable(Args&&... args) {
        T* item = Make<T>(std::forward<Args>(args)...);
        item->Create(true);
        item->SetQuantity(1);
        return item;
    }

    // Ticks the item until its tick answers false or `limit` ticks have run; the ticks run.
    static int TickUntilDone(VLElement& item, int limit = 200) {
        for (int tick = 1; tick <= limit; ++tick) {
            if (!item.Hourglass()) return tick;
        }
        return limit + 1;
    }

    VLSectorMotionArea* mpArea = nullptr;
};

}  // namespace projectiletest
