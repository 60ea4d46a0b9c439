// The frame of the patrol-path tests: the mission level of the level-map tests (a yard with a
// well, an inn, a gate) and a mission holding patrol paths, loaded through the proto-level loader
// with its hiking guide; actors on the scripted sprite to lead and walk the paths.
#pragma once

#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "orrinvale/pathfinding/VLHikingGuide.h"
#include "orrinvale/pathfinding/VLPath.h"
#include "orrinvale/pathfinding/VLWaypoint.h"
#include "tests/orrinvale/levelmap/MissionFixture.h"
#include "tests/support/ElementDoubles.h"

namespace patroltest {

class PatrolTest : public levelmaptest::MissionTest {
protected:
    void SetUp() override {
        MissionTest::SetUp();
        WriteLevel();
    }
    void TearDown() override {
        mvecActors.clear();
        MissionTest::TearDown();
    }

    // Loads the level and a mission holding the paths.
    VLHikingGuide& LoadPaths(const std::vector<levelrecords::PatrolPath>& paths) {
        levelrecords::Mission mission;
        mission.paths = paths;
        WriteMission(mission);
        LoadMission();
        return mpLoader->GetHikingGuide();
    }
    // A waypoint of the yard.
    levelrecords::Waypoint InYard(int16_t x, int16_t y) const {
        levelrecords::Waypoint waypoint;
        waypoint.point = {x, y};
        waypoint.sector = SectorOf("yard");
        return waypoint;
    }
    // An actor of the code in the yard at the point, facing the direction, with a move box.
    zrtest::TestActor& Actor(float x, float y, uint16_t facing = 4, uint32_t code = 20,
                             const KXGeoBoundingBox2D& box = KXGeoBoundingBox2D(-4, -2, 4, 2)) {
        mvecActors.push_back(std::make_unique<zrtest::TestActor>(code));
        zrtest::TestActor& actor = *mvecActors.back();
        actor.mpSprite->mboxMove = box;
        Move(actor, x, y, facing);
        return actor;
    }
    void Move(zrtest::TestActor& actor, float x, float y, uint16_t facing = 4) {
        actor.mpSprite->mpointMap = KXGeoPoint2D(x, y);
        actor.mpSprite->musLayer = 0;
        actor.mpSprite->mpSector = mpLoader->GetGrid().GetSectorById(SectorOf("yard"));
        actor.mpSprite->musDirection = facing;
    }

    // What `serialize` writes, and `serialize` run over bytes in the reading direction.
    static std::vector<uint8_t> Bytes(const std::function<bool(KXFile&)>& serialize) {
        {
            KXFile file("status.sav", KXFile::ModeWrite);
            EXPECT_TRUE(serialize(file));
        }
        std::ifstream in("status.sav", std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    static bool ReadBytes(const std::vector<uint8_t>& bytes, const std::function<bool(KXFile&)>& serialize) {
        {
            std::ofstream out("status.sav", std::ios::binary);
            out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        }
        KXFile file("status.sav", KXFile::ModeRead);
        return serialize(file);
    }

    std::vector<std::unique_ptr<zrtest::TestActor>> mvecActors;
};

}  // namespace patroltest
