// The mission chunks the grid reads: the tactical map ("HIRN" and its sub-chunks) and the script
// points and zones ("GULP"), from mission files written by the mission writer and levelgen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "orrinvale/levelmap/VLAmbushPoint.h"
#include "orrinvale/levelmap/VLDoor.h"
#include "orrinvale/levelmap/VLPointScript.h"
#include "orrinvale/levelmap/VLSectorArchery.h"
#include "orrinvale/levelmap/VLSectorMotionArea.h"
#include "orrinvale/levelmap/VLSectorScript.h"
#include "orrinvale/levelmap/VLSeekPoint.h"
#include "tests/orrinvale/levelmap/MissionFixture.h"
#include "tests/support/FatalReport.h"
#include "tests/support/ReportLog.h"
#include "tests/support/SeedCorpus.h"
#include "tools/levelgen/MissionSource.h"

namespace {

using levelmaptest::MissionTest;

// Each test writes a mission file against a freshly written level, loads it with LoadMission and
// then looks at the grid and at the tables of mAI. The level has to be written first because the
// mission records refer to its sectors by number, through SectorOf.
class VLMissionChunksTest : public MissionTest {
protected:
    void SetUp() override {
        MissionTest::SetUp();
        WriteLevel();
    }

    // Writes "DUTY" holding the content that `write` puts.
    template <typename Write>
    static void WriteDuty(Write write) {
        // The file and its writer are local, so both are gone before the caller goes on to
        // LoadMission.
        KXFile file("mission.vlm", KXFile::ModeWrite);
        ChunkWriter out(file);
        out.Begin("DUTY", 2);
        write(out);
        out.End();
        // A failed ASSERT leaves only this helper, not the test that called it; the test would go
        // on to load whatever was written.
        ASSERT_TRUE(out.Finish()) << out.GetError();
    }
};

// Both tables are filled beforehand, since finding them empty would otherwise prove nothing. The
// count of 0 in the chunk means no sub-chunk reader runs, so the emptying must come from reading
// "HIRN" itself. The recorded calls also fix the order, search points before ambush points.
TEST_F(VLMissionChunksTest, ATacticalChunkOfNoSubChunkStillEmptiesTheSearchAndAmbushPoints) {
    mAI.marrayAmbushPoints.InsertLast(new VLAmbushPoint());
    VLSeekPointDirection record;
    mAI.AddSeekPointDirection(&record);
    WriteDuty([](ChunkWriter& out) {
        out.Begin("HIRN", 2);
        out.Put<uint16_t>(0);
        out.End();
    });
    LoadMission();
    EXPECT_EQ(mAI.marrayAmbushPoints.GetSize(), 0);
    EXPECT_EQ(mAI.marraySeekPoints.GetSize(), 0);
    EXPECT_EQ(mAI.mCalls, (std::vector<std::string>{"EmptySeekPoints()", "EmptyAmbushPoints()"}));
}

TEST_F(VLMissionChunksTest, AnUnknownSubChunkIsSkippedWholeAndTheNextOneRead) {
    WriteDuty([&](ChunkWriter& out) {
        out.Begin("HIRN", 2);
        // The count includes the unknown sub-chunk. Its 4 bytes of content must be passed over
        // exactly, or the reader would not find the start of "BUSH".
        out.Put<uint16_t>(2);
        out.Begin("ZZZZ", 7);
        out.Put<uint32_t>(12345);
        out.End();
        out.Begin("BUSH", 2);
        out.Put<uint16_t>(1);
        levelrecords::PutAmbushPoint(out, {{100, 200}, SectorOf("yard"), 0});
        out.End();
        out.End();
    });
    // The log has to exist before the load to collect its reports.
    zrtest::ReportLog reports;
    LoadMission();
    ASSERT_EQ(mAI.marrayAmbushPoints.GetSize(), 1);
    EXPECT_EQ(mAI.marrayAmbushPoints[0]->mPosition.mfY, 200.0f);
    EXPECT_EQ(reports.Messages(), (std::vector<std::string>{"ACHTUNG : Unimplemented or unknown chunk ZZZZ, skipped"}));
}

TEST_F(VLMissionChunksTest, AReinforcementPointBecomesADoorFromBeyondTheMapEdge) {
    levelrecords::Mission mission;
    // The second record sets a bit above the low 16 of its direction and names sector 0xFFFF,
    // which stands for the default motion area.
    mission.reinforcements = {{{300, 200}, 12, 0, 0, SectorOf("yard"), 0}, {{500, 550}, 0x10004, 7, 9, 0xFFFF, 1}};
    WriteMission(mission);
    VLFastFindGrid& grid = LoadMission();
    ASSERT_EQ(grid.GetReinforcementDoors().GetSize(), 2);
    // Reinforcement doors are appended after the level's own gates, so door i is gate mLevel.gates
    // + i.
    EXPECT_EQ(grid.GetGates().GetSize(), static_cast<int32_t>(mLevel.gates) + 2);
    const std::vector<std::pair<VLSector*, uint16_t>> sideB = {{grid.GetSectorById(SectorOf("yard")), 0},
                                                              {grid.GetDefaultMotionArea(), 1}};
    for (int32_t i = 0; i < 2; ++i) {
        VLDoor* door = grid.GetReinforcementDoors()[i];
        EXPECT_EQ(grid.GetGates()[static_cast<int32_t>(mLevel.gates) + i], door);
        EXPECT_EQ(door->mulDoorKind, VLdoorKindReinforcement);
        for (VLanimation animation : {door->mulActionA1, door->mulActionA2, door->mulActionB1, door->mulActionB2})
            EXPECT_EQ(animation, 6u);
        EXPECT_EQ(door->mpSectorA, grid.GetDefaultMotionArea());
        EXPECT_EQ(door->musLayerA, 2) << "the plane above the top layer";
        EXPECT_EQ(door->mpSectorB, sideB[static_cast<size_t>(i)].first);
        EXPECT_EQ(door->musLayerB, sideB[static_cast<size_t>(i)].second);
        for (const KXGeoPoint2D& point : {door->mpointA, door->mpointMiddle}) {
            EXPECT_EQ(point.x, std::trunc(point.x));
            EXPECT_EQ(point.y, std::trunc(point.y));
        }
        // The length is the distance between the two outer points plus a fixed 50.
        EXPECT_EQ(door->mfLength, (door->mpointB - door->mpointA).Norm(1.0f) + 50.0f);
        // Side B is held as a plain sector, and the gate list belongs to the motion area class.
        auto* area = dynamic_cast<VLSectorMotionArea*>(door->mpSectorB);
        ASSERT_NE(area, nullptr);
        // Find gives a negative result when the door is not in the list.
        EXPECT_LT(area->mlistGates.Find(door, true), 0) << "not among its sectors' gates";
    }
    // Westwards from (300, 200): the map's west edge is the border, and the door's outside lies
    // beyond the east edge, where a standing body is wholly off the map.
    VLDoor* west = grid.GetReinforcementDoors()[0];
    EXPECT_EQ(west->mpointMiddle, KXGeoPoint2D(0, 200));
    EXPECT_EQ(west->mpointB, KXGeoPoint2D(300, 200));
    EXPECT_GT(west->mpointA.x - 50.0f, grid.GetMapBounds().GetBottomRight().x);
    // The direction is the low 16 bits: 4, eastwards; the outside lies beyond the west edge.
    VLDoor* east = grid.GetReinforcementDoors()[1];
    EXPECT_EQ(east->mpointMiddle, KXGeoPoint2D(grid.GetMapBounds().GetBottomRight().x, 550));
    EXPECT_LT(east->mpointA.x + 50.0f, 0.0f);
}

// The sector named here exists in the level, so the refusal comes from its kind and not from a
// failed lookup.
TEST_F(VLMissionChunksTest, AReinforcementPointOutsideAWalkableAreaStopsTheLoad) {
    levelrecords::Mission mission;
    mission.reinforcements = {{{300, 400}, 4, 0, 0, SectorOf("well"), 0}};
    WriteMission(mission);
    EXPECT_FATAL_REPORT(LoadMission(), "DA LACHEN DIE HÜHNER ! Reinforcemenent point lies in invalid sector !");
}

TEST_F(VLMissionChunksTest, TheTacticalRecordsFillTheAIsTables) {
    levelrecords::Mission mission;
    mission.ambushes = {{{100, 100}, 0xFFFF, 0}, {{200, 200}, SectorOf("loft"), 1}};
    // The first two records lie 5 apart in x and in y within the same sector and layer, so they
    // become one search point with two directions. The third becomes the second point, with index
    // 1.
    mission.searches = {{{50, 50}, SectorOf("yard"), 0, 1}, {{55, 45}, SectorOf("yard"), 0, 9}, {{90, 50}, 0xFFFF, 0, 3}};
    levelrecords::ArcheryZone zone;
    zone.area = SectorOf("loft");
    zone.sector.vertices = {{110, 110}, {390, 110}, {390, 290}};
    // Only the second of the three points is a shooting point, so the first shooting index is 1,
    // counted from zero.
    zone.points = {{120, 200, SectorOf("loft"), 0, false, 0}, {200, 200, SectorOf("loft"), 0, true, 0},
                   {300, 200, SectorOf("loft"), 0, false, 0}};
    mission.archeryZones = {zone};
    WriteMission(mission);
    // A leftover zone: without the emptying the table would hold two entries after the load.
    mAI.marrayArcherySectors.InsertLast(new VLSectorArchery());
    VLFastFindGrid& grid = LoadMission();
    ASSERT_EQ(mAI.marrayAmbushPoints.GetSize(), 2);
    EXPECT_EQ(mAI.marrayAmbushPoints[0]->mPosition.mpSector, grid.GetDefaultMotionArea());
    ASSERT_EQ(mAI.marraySeekPoints.GetSize(), 2) << "the first two records merge";
    EXPECT_EQ(mAI.marraySeekPoints[0]->marrayDirections.GetSize(), 2);
    // For a search point 0xFFFF gives no sector at all, whereas the ambush point above gets the
    // default motion area.
    EXPECT_EQ(mAI.marraySeekPoints[1]->mPosition.mpSector, nullptr);
    EXPECT_EQ(mAI.marraySeekPoints[1]->muwIndex, 1);
    ASSERT_EQ(mAI.marrayArcherySectors.GetSize(), 1) << "emptied before the chunk's zones";
    const VLSectorArchery* archery = mAI.marrayArcherySectors[0];
    EXPECT_EQ(archery->muwFirstShootingPoint, 1);
    EXPECT_EQ(grid.GetSectorById(archery->GetId()), nullptr) << "archery zones stay out of the grid";
}

// The expected script objects are two points at 0 and 1, then three zones at 2 to 4 in the order
// written. The zone of two points is reported and not registered in the grid, but it keeps its
// place at 3, so the indices of later zones do not move.
TEST_F(VLMissionChunksTest, ScriptPointsComeBeforeScriptZonesAndAZoneOfTwoPointsStaysOutOfTheGrid) {
    levelrecords::Mission mission;
    levelrecords::ScriptZone zone;
    zone.sector.vertices = {{100, 100}, {200, 100}, {200, 200}};
    zone.area = SectorOf("yard");
    zone.script = "Watcher";
    levelrecords::ScriptZone line = zone;
    line.sector.vertices.pop_back();
    // Copied from the zone and not from the shortened line, so it still has three vertices and
    // differs only in its empty script.
    levelrecords::ScriptZone plain = zone;
    plain.script.clear();
    mission.scriptZones = {zone, line, plain};
    mission.scriptPoints = {{{120, 130}, 0xFFFF, 1}, {{320, 330}, SectorOf("yard"), 0}};
    WriteMission(mission);
    zrtest::ReportLog reports;
    VLFastFindGrid& grid = LoadMission();
    const std::vector<std::string> messages = reports.Messages();
    // Only this message is counted, so other reports during the load do not matter here.
    EXPECT_EQ(std::count(messages.begin(), messages.end(), "ACHTUNG : Script sector with less than 3 points !"), 1);
    const KXArray<VLObjectScript*>& locations = grid.GetScriptObjects();
    ASSERT_EQ(locations.GetSize(), 5);
    for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(locations[i]->mulKind, i < 2 ? VLObjectScript::kPoint : VLObjectScript::kZone);

    auto* outside = dynamic_cast<VLPointScript*>(locations[0]);
    ASSERT_NE(outside, nullptr);
    EXPECT_EQ(outside->mpSector, grid.GetDefaultMotionArea());
    EXPECT_EQ(outside->musLayer, 1);
    KXListUnique<VLPoint*> points;
    // The other script point, at (320, 330) on layer 0, must not turn up in this cell.
    grid.GetPoints(points, grid.GetCellIndex(1, 1, 2), VLpointTypeScript);
    EXPECT_EQ(points.GetSize(), 1) << "registered on its layer";

    auto* short2 = dynamic_cast<VLSectorScript*>(locations[3]);
    ASSERT_NE(short2, nullptr);
    EXPECT_EQ(grid.GetSectorById(short2->GetId()), nullptr) << "not registered";
    auto* unscripted = dynamic_cast<VLSectorScript*>(locations[4]);
    EXPECT_EQ(unscripted->meType, 0x80u) << "without a script, no script bit";
    // Scripts are off: the scripted zone lost its script too.
    EXPECT_EQ(dynamic_cast<VLSectorScript*>(locations[2])->meType, 0x80u);
}

// The generator works out gate, sector and object numbers before any load, and the readers hand
// out theirs while loading; both must agree. The source mixes the kinds on purpose: step, porch,
// landing, balcony. As points are loaded before zones, their indices must be step 0, landing 1,
// porch 2 and balcony 3.
TEST_F(VLMissionChunksTest, TheMissionGeneratorsIdentifiersAreWhatTheReadersGive) {
    const std::string source = R"(
reinforcement road yard 300,300 4
ambush hedge yard 100,120
search corner yard 60,60 0 8
archery loft-archers loft 110,110 390,110 390,290 110,290 path 120,200 200,200 shoot 300,200
point step yard 150,520
scriptzone porch yard 100,400 200,400 200,500 100,500
point landing loft 390,200
scriptzone balcony loft 110,110 200,110 200,150 script Watcher
)";
    levelgen::Mission mission;
    std::string error;
    // The level is passed in so that names such as yard and loft can be turned into its sectors.
    ASSERT_TRUE(levelgen::ReadMissionSource(source, mLevel, mission, error)) << error;
    WriteMission(mission.records);
    VLFastFindGrid& grid = LoadMission();
    // The result of Find is dereferenced unchecked, so a name used below must appear in the source
    // above.
    auto id = [&](const char* name) { return *mission.Find(name); };
    EXPECT_EQ(grid.GetGates()[id("road").index], grid.GetReinforcementDoors()[0]);
    EXPECT_EQ(static_cast<int32_t>(mAI.marrayArcherySectors[id("loft-archers").index]->GetId()), id("loft-archers").sector);
    for (const char* name : {"step", "porch", "landing", "balcony"}) {
        SCOPED_TRACE(name);
        const VLObjectScript* location = grid.GetScriptObjects()[id(name).index];
        // Zones have a sector number to compare; points have none, so for them the index and the
        // layer are all that is checked.
        if (const auto* zone = dynamic_cast<const VLSectorScript*>(location)) {
            EXPECT_EQ(zone->GetId(), id(name).sector);
            EXPECT_EQ(grid.GetSectorById(zone->GetId()), zone);
            EXPECT_EQ(zone->musLayer, id(name).layer);
        } else {
            ASSERT_NE(dynamic_cast<const VLPointScript*>(location), nullptr);
            EXPECT_EQ(dynamic_cast<const VLPointScript*>(location)->musLayer, id(name).layer);
        }
    }
    // The running totals catch a number used up on one side only, for instance by the archery
    // zone, which takes a sector number although it stays out of the grid.
    EXPECT_EQ(gswTotalNumberOfSectors, mission.nextSector);
    EXPECT_EQ(grid.GetGates().GetSize(), static_cast<int32_t>(mission.gates));
}

}  // namespace
