// The level map's readers of the proto-level chunks, through whole level files written by the level
// generator and loaded as the engine loads them: where each object goes, the chunks' order, and
// the fatal reports of bad levels.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "orrinvale/levelmap/VLDoor.h"
#include "orrinvale/levelmap/VLGateJump.h"
#include "orrinvale/levelmap/VLLineJump.h"
#include "orrinvale/levelmap/VLMask.h"
#include "orrinvale/levelmap/VLSectorBuilding.h"
#include "orrinvale/levelmap/VLSectorJump.h"
#include "orrinvale/levelmap/VLSectorLift.h"
#include "orrinvale/levelmap/VLSectorMaterial.h"
#include "orrinvale/levelmap/VLSectorMotionArea.h"
#include "orrinvale/levelmap/VLSectorPlane.h"
#include "orrinvale/levelmap/VLSectorAssociated.h"
#include "tests/orrinvale/levelmap/ProtoLevelFixture.h"
#include "tests/support/FatalReport.h"
#include "tests/support/ReportLog.h"

namespace levelmaptest {
namespace {

// Whether the plane's list holds the object.
template <typename T>
bool Lists(const VLgridList<T>& list, const T* object) {
    // Compares addresses, not contents. T is deduced from both arguments and must agree, which is
    // why callers cast a derived sector or line to its base class first.
    return std::find(list.begin(), list.end(), object) != list.end();
}

// Level source for the generator. Sectors are numbered in the order area, its blocks, next area: a
// is 0, a1 and a2 are 1 and 2, b is 3 and c is 4. Block a2 and area c carry a state condition, and
// c is a lift.
const char* const kTwoLayers = R"(
layers 2
size 8 6
size 14 10
area a 0 0,0 200,0 200,200 0,200 flag
block a1 a 20,20 60,20 60,60 20,60
block a2 a 100,100 140,100 140,140 100,140 when 0x4
area b 0 300,0 500,0 500,200 300,200
area c 1 0,0 200,0 200,200 0,200 lift when 0x10
lift c stairs 0
)";

using ProtoLevelMotionTest = ProtoLevelTest;

// Compares the loaded sectors with the generator's own table of ids, so that names in the source
// can be used to find objects in the grid. The kinds are also spelled out as numbers, which would
// catch both sides changing together.
TEST_F(ProtoLevelMotionTest, AreasAndTheirObstaclesTakeTheSectorIdsAndKindsOfTheGenerator) {
    VLFastFindGrid& grid = GenerateAndLoad(kTwoLayers);
    EXPECT_EQ(grid.GetLayerCount(), 2);
    const struct {
        const char* name;
        uint32_t type;
        uint16_t layer;
        uint32_t condition;
    } rows[] = {{"a", 0x43, 0, 0}, {"a1", 0x42, 0, 0}, {"a2", 0x42, 0, 0x4}, {"b", 0x43, 0, 0}, {"c", 0x243, 1, 0x10}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const VLSector* sector = grid.GetSectorById(static_cast<uint16_t>(Id(row.name).sector));
        ASSERT_NE(sector, nullptr);
        EXPECT_EQ(sector->meType, row.type);
        EXPECT_EQ(sector->meType, Id(row.name).sectorType);
        EXPECT_EQ(sector->musLayer, row.layer);
        EXPECT_EQ(sector->mulStateCondition, row.condition);
        EXPECT_TRUE(Lists(grid.GetLayer(row.layer)->mSectors, sector));
    }
    // A lift's area is made as the derived class VLSectorLift, not as a plain motion area with
    // another kind.
    EXPECT_NE(dynamic_cast<VLSectorLift*>(grid.GetSectorById(4)), nullptr);
    EXPECT_TRUE(dynamic_cast<VLSectorMotionArea*>(grid.GetSectorById(0))->mbAreaFlag);
    EXPECT_FALSE(dynamic_cast<VLSectorMotionArea*>(grid.GetSectorById(3))->mbAreaFlag);

    // The default motion area comes after the motion chunk's sectors, at the end of the table.
    ASSERT_NE(grid.GetDefaultMotionArea(), nullptr);
    // The five sectors of the motion chunk take the ids 0 to 4, so the default area gets 5 and the
    // table holds six.
    EXPECT_EQ(grid.GetDefaultMotionArea()->GetId(), 5);
    EXPECT_EQ(Id("outside").sector, 5);
    EXPECT_EQ(grid.GetSectorTable().GetSize(), 6);

    // Every edge of every sector is a motion line of its layer.
    const VLgridLayer* ground = grid.GetLayer(0);
    // Areas a and b and blocks a1 and a2 have four edges each, 16 in sum; the conditional block a2
    // counts here too.
    EXPECT_EQ(ground->mLines.musCount, 16);
    for (const VLLine* line : ground->mLines) EXPECT_TRUE(line->IsOfType(VLlineTypeMotion));
    EXPECT_EQ(grid.GetLayer(1)->mLines.musCount, 4);
}

// The path finder keeps two parallel tables, indexed by layer and then by area within the layer. A
// record and its twin point to the same area sector, but the twin starts without obstacles or
// segments.
TEST_F(ProtoLevelMotionTest, EachAreaGivesThePathFinderItsRecordAndAnEmptyTwin) {
    levelgen::Level level = Generate(kTwoLayers);
    // An area without walls or obstacles still has both records.
    level.records.layers[0][1].segments.clear();
    Write(level.records);
    VLFastFindGrid& grid = Load();

    const VLmotionLayers& layers = VLPathFinder::GetMoveLayers();
    const VLmotionLayers& twins = VLPathFinder::GetAlternativeMoveLayers();
    ASSERT_EQ(layers.GetSize(), 2);
    ASSERT_EQ(twins.GetSize(), 2);
    const struct {
        uint16_t layer, area, id;
        int32_t obstacles, segments;
    } rows[] = {{0, 0, 0, 2, 8}, {0, 1, 3, 0, 0}, {1, 0, 4, 0, 4}};
    // Area a has 8 segments, 4 of its own and 4 of a1. Block a2 is missing from them because it
    // depends on a state, yet it is listed among the obstacles. Area b has the 0 left by the edit
    // above, and c its own 4.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        ASSERT_LT(row.area, layers[row.layer]->GetSize());
        const VLmotionArea* record = (*layers[row.layer])[row.area];
        const VLmotionArea* twin = (*twins[row.layer])[row.area];
        EXPECT_EQ(record->mpArea, grid.GetSectorById(row.id));
        EXPECT_EQ(record->mlistObstacles.GetSize(), row.obstacles);
        // The area's edges and those of its walls that never switch (a2 switches).
        EXPECT_EQ(record->marraySegments.GetSize(), row.segments);
        EXPECT_EQ(twin->mpArea, record->mpArea);
        EXPECT_EQ(twin->mlistObstacles.GetSize(), 0);
        EXPECT_EQ(twin->marraySegments.GetSize(), 0);
    }
    const VLmotionArea* first = (*layers[0])[0];
    EXPECT_EQ(first->mlistObstacles[0], grid.GetSectorById(1));
    EXPECT_EQ(first->mlistObstacles[1], grid.GetSectorById(2));
    EXPECT_EQ(first->marraySegments[0], KXGeoSegment2D(KXGeoPoint2D(0, 0), KXGeoPoint2D(200, 0)));
}

// A motion area's place within its layer is worked out twice, by the path finder from its
// conversion list and by the grid in musAreaIndex. Path queries need both to give the same number.
TEST_F(ProtoLevelMotionTest, TheGraphsSectorConversionAgreesWithTheGrid) {
    VLFastFindGrid& grid = GenerateAndLoad(kTwoLayers);
    // Layer 0's areas hold 2 and 0 obstacles: layer 1's first area is sector 4.
    const KXArray<SectorToArea>& conversion = VLPathFinder::mListSectorConversion;
    ASSERT_EQ(conversion.GetSize(), 3);
    // An area's sector id is the previous area's id plus one plus that area's obstacles: b is 0 +
    // 1 + 2 = 3 and c is 3 + 1 + 0 = 4. The area index restarts on each layer, so c has 0 again.
    const SectorToArea expected[] = {{0, 0}, {3, 1}, {4, 0}};
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(conversion[i].musSector, expected[i].musSector);
        EXPECT_EQ(conversion[i].musArea, expected[i].musArea);
    }
    for (const char* name : {"a", "b", "c"}) {
        SCOPED_TRACE(name);
        const auto* area = dynamic_cast<VLSectorMotionArea*>(grid.GetSectorById(static_cast<uint16_t>(Id(name).sector)));
        ASSERT_NE(area, nullptr);
        EXPECT_EQ(area->musAreaIndex, VLPathFinder::ConvertSector(area->GetId()));
    }
    EXPECT_EQ(dynamic_cast<VLSectorMotionArea*>(grid.GetSectorById(3))->musAreaIndex, 1);
    // The graph's sizes go to the grid too.
    ASSERT_EQ(grid.GetHalfDiagonals().GetSize(), 2);
    // Index 1 belongs to the second size line of the source, 14 by 10.
    EXPECT_EQ(grid.GetHalfDiagonals()[1], KXGeoVector2D(14, 10));
}

// The smallest level the tests here load: one layer with one area, to which they append what they
// need.
const char* const kGround = R"(
layers 1
area a 0 0,0 600,0 600,600 0,600
)";

// The second option is the level's default material, 5 here. Kind 8 is the last one kept as
// written; 9, just past it, and 200 are both replaced by 5.
TEST_F(ProtoLevelTest, MaterialKindsAbove8TakeTheLevelsDefaultMaterial) {
    VLFastFindGrid& grid = GenerateAndLoad(std::string(kGround) + R"(
material m0 ground 0,0 50,0 50,50
material m8 hole 60,0 110,0 110,50
material m9 9 120,0 170,0 170,50
material m200 200 180,0 230,0 230,50
ground m0 m8 m9 m200
)",
                                           Options(1, 5));
    const struct {
        const char* name;
        uint32_t material;
    } rows[] = {{"m0", 0}, {"m8", 8}, {"m9", 5}, {"m200", 5}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The sectors are looked up by id because the material table is no longer filled once the
        // level is loaded.
        const auto* material = dynamic_cast<VLSectorMaterial*>(grid.GetSectorById(static_cast<uint16_t>(Id(row.name).sector)));
        ASSERT_NE(material, nullptr);
        EXPECT_EQ(material->mulMaterial, row.material);
        EXPECT_EQ(material->meType, 0x90u);
        EXPECT_TRUE(Lists(grid.GetLayer(0)->mSectors, static_cast<const VLSector*>(material)));
    }
    // Finalize empties the material table.
    EXPECT_EQ(grid.GetMaterials().GetSize(), 0);
}

// A level without sight obstacles still needs a floor to project onto. The load makes one at
// height 0 over the whole map and puts it first among the projection areas. It is not counted
// among the sight obstacles, neither in the grid's list nor in the layer's.
TEST_F(ProtoLevelTest, AnEmptySightChunkStillMakesTheGroundProjectionArea) {
    VLFastFindGrid& grid = GenerateAndLoad(kGround);
    ASSERT_EQ(grid.GetProjectionAreas().GetSize(), 1);
    const VLSightObstacle* ground = grid.GetProjectionAreas()[0];
    EXPECT_EQ(ground->meType, VLsightObstacleTypeFloor);
    EXPECT_EQ(ground->mulNumber, 0u);
    EXPECT_EQ(ground->mboxGround, KXGeoBoundingBox2D(0, 0, 2000, 2000));
    EXPECT_EQ(ground->mboxScreen, KXGeoBoundingBox2D(0, 0, 2000, 2000));
    // The points are arbitrary: both planes are flat at zero, so the height must come out the same
    // anywhere.
    EXPECT_EQ(ground->mplaneTop.ComputeZ(123.0f, 456.0f), 0.0f);
    EXPECT_EQ(ground->mplaneBottom.ComputeZ(-7.0f, 9.0f), 0.0f);
    EXPECT_EQ(ground->musMotionArea, 0);
    EXPECT_EQ(ground->musLayer, 0);
    EXPECT_EQ(grid.GetSightObstacles().GetSize(), 0);
    EXPECT_EQ(grid.GetLayerObstacleCount(0), 0u);
}

// The wall obstacle s1 stands on the ground, while floor1 is a floor at height 50 bound to the
// area on layer 1 and to a material. Together they cover an obstacle with a motion area and one
// without.
const char* const kRaisedFloor = R"(
layers 2
area a 0 0,0 600,0 600,600 0,600
block wall a 400,400 450,400 450,450 400,450
area up 1 100,100 300,100 300,300 100,300
material boards wood 100,100 300,100 300,200
sight s1 400,400,0,30 450,400,0,30 450,450,0,30 top stone
sight floor1 100,100,0,50 300,100,0,50 300,300,0,50 100,300,0,50 floor up on boards
)";

// A floor is reachable in three ways after the load: as a projection area of the grid, as one of
// its motion area, and through a plane sector of its own. The wall beside it gets none of these.
TEST_F(ProtoLevelTest, ARaisedFloorJoinsItsAreaAndGetsItsPlaneSectorOnLayer0) {
    VLFastFindGrid& grid = GenerateAndLoad(kRaisedFloor);
    ASSERT_EQ(grid.GetSightObstacles().GetSize(), 2);
    VLSightObstacle* wall = grid.GetSightObstacles()[0];
    VLSightObstacle* floor = grid.GetSightObstacles()[1];
    EXPECT_EQ(wall->mulNumber, static_cast<uint32_t>(Id("s1").number));
    EXPECT_EQ(floor->mulNumber, static_cast<uint32_t>(Id("floor1").number));
    // Both obstacles are listed under layer 0, the raised floor too, in the order of the source.
    EXPECT_EQ(grid.GetLayerObstacle(0, 0), wall);
    EXPECT_EQ(grid.GetLayerObstacle(0, 1), floor);

    ASSERT_EQ(grid.GetProjectionAreas().GetSize(), 2);
    // Place 0 is taken by the ground's own projection area, so the first floor of the level comes
    // at 1.
    EXPECT_EQ(grid.GetProjectionAreas()[1], floor);
    const auto* up = dynamic_cast<VLSectorMotionArea*>(grid.GetSectorById(static_cast<uint16_t>(Id("up").sector)));
    ASSERT_NE(up, nullptr);
    ASSERT_EQ(up->mlistProjectionAreas.GetSize(), 1);
    EXPECT_EQ(up->mlistProjectionAreas[0], floor);

    VLSectorPlane* plane = floor->mpSectorPlane;
    ASSERT_NE(plane, nullptr);
    EXPECT_EQ(plane->GetId(), Id("floor1").second);
    EXPECT_EQ(grid.GetSectorById(plane->GetId()), plane);
    EXPECT_EQ(plane->meType, VLsectorTypePlane);
    EXPECT_EQ(plane->mpOwner, floor);
    // The plane sector lies in screen coordinates: the corner 100,100 at height 50 moves up to y =
    // 100 - 50 = 50.
    EXPECT_EQ(plane->Get(0), KXGeoPoint2D(100, 50));
    EXPECT_TRUE(Lists(grid.GetLayer(0)->mSectors, static_cast<const VLSector*>(plane)));
    EXPECT_EQ(wall->mpSectorPlane, nullptr);

    // The boards lie on the floor's layer.
    const VLSector* boards = grid.GetSectorById(static_cast<uint16_t>(Id("boards").sector));
    // The material's source line names no layer. It follows the floor that refers to it, and that
    // floor belongs to an area on layer 1.
    EXPECT_TRUE(Lists(grid.GetLayer(1)->mSectors, boards));
    EXPECT_FALSE(Lists(grid.GetLayer(0)->mSectors, boards));
}

// Obstacles refer to motion areas by sector id and the ground refers to materials by table index,
// and a wrong reference must stop the load. The wall's id does exist but belongs to a block, so a
// lookup that finds a sector is not enough.
TEST_F(ProtoLevelTest, BadSightChunksStopTheLoad) {
    const levelgen::Level level = Generate(kRaisedFloor);
    const struct {
        const char* what;
        uint16_t motionArea;
        std::vector<uint16_t> ground;
        const char* message;
    } rows[] = {
        {"floor on an obstacle sector", static_cast<uint16_t>(level.Find("wall")->sector), {},
         "Illegal sight obstacle/motion area association !\n"},
        {"floor on no sector", 999, {}, "Illegal sight obstacle/motion area association !\n"},
        {"ground material outside the table", static_cast<uint16_t>(level.Find("up")->sector), {1},
         "HALT ! STEHENBLEIBEN ! : Trying to associate non-existing material with default sight obstacle !"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // Works on a copy, so that the next row starts from the good records.
        levelrecords::ProtoLevel records = level.records;
        records.obstacles[1].motionArea = row.motionArea;
        records.groundMaterials = row.ground;
        Write(records);
        EXPECT_FATAL_REPORT(Load(), row.message);
    }
}

TEST_F(ProtoLevelTest, ElevationLinesLieOnTheirLayers) {
    levelgen::Level level = Generate(std::string(kRaisedFloor) + "elevation edge 1 100,300 300,300 a floor1\n");
    Write(level.records);
    VLFastFindGrid& grid = Load();
    // The area's 4 edges, the boards' 3 and the elevation line.
    ASSERT_EQ(grid.GetLayer(1)->mLines.musCount, 4 + 3 + 1);
    bool found = false;
    // Searches the whole list, so the test doesn't depend on where among the layer's lines the
    // elevation line was put.
    for (const VLLine* line : grid.GetLayer(1)->mLines) found = found || line->IsOfType(VLlineTypeElevation);
    EXPECT_TRUE(found);

    // Two layers give the planes 0 to 2, so 3 is the first number refused.
    level.records.elevationLines[0].layer = 3;
    Write(level.records);
    EXPECT_FATAL_REPORT(Load(), "A placed elevation line record names layer 3 of a level of 3 planes");
}

// The stairs area lies on layer 1 and has two doors: foot leads down to layer 0 and head to the
// loft. The doors differ in their kinds, lift-down and lift.
const char* const kLift = R"(
layers 2
area low 0 0,0 600,0 600,600 0,600
area loft 1 0,0 300,0 300,300 0,300
area stairs 1 320,100 380,100 380,200 320,200 lift
lift stairs ladder 4 320,220 380,220 380,300 320,300
door foot lift-down low 350,260 stairs 350,190
door head lift loft 290,150 stairs 330,150
)";

// The lift's sector comes from the motion chunk, and its kind, facing, second sector and doors are
// filled in later from its own record. The lift is the B side of both doors; the door's kind
// decides whether it becomes the bottom or the top one.
TEST_F(ProtoLevelTest, ALiftReadsItsOwnRecordWithItsDoors) {
    VLFastFindGrid& grid = GenerateAndLoad(kLift);
    auto* lift = dynamic_cast<VLSectorLift*>(grid.GetSectorById(static_cast<uint16_t>(Id("stairs").sector)));
    ASSERT_NE(lift, nullptr);
    EXPECT_EQ(lift->mulKind, VLliftKindLadder);
    EXPECT_EQ(lift->GetFacing(), 4);
    ASSERT_NE(lift->mpAssociated, nullptr);
    // The associated sector has an id and kind of its own, which the generator predicts as the
    // lift's second sector.
    EXPECT_EQ(lift->mpAssociated->GetId(), Id("stairs").second);
    EXPECT_EQ(lift->mpAssociated->meType, Id("stairs").secondType);
    ASSERT_EQ(grid.GetGates().GetSize(), 2);
    for (const char* name : {"foot", "head"}) {
        SCOPED_TRACE(name);
        const auto* door = dynamic_cast<VLDoor*>(grid.GetGates()[Id(name).index]);
        ASSERT_NE(door, nullptr);
        EXPECT_EQ(door->mpSectorB, lift);
    }
    EXPECT_EQ(lift->mpBottomDoor, grid.GetGates()[Id("foot").index]);
    EXPECT_EQ(lift->mpTopDoor, grid.GetGates()[Id("head").index]);
    // A door without a passage polygon still took its sector id.
    EXPECT_EQ(grid.GetSectorById(static_cast<uint16_t>(Id("head").sector)), nullptr);
}

// The loft is a motion area but no lift, and 999 names no sector at all. Both end in the same
// report, which carries the id from the record.
TEST_F(ProtoLevelTest, ALiftRecordMustNameALift) {
    const levelgen::Level level = Generate(kLift);
    for (const uint16_t id : {static_cast<uint16_t>(level.Find("loft")->sector), uint16_t{999}}) {
        SCOPED_TRACE(id);
        levelrecords::ProtoLevel records = level.records;
        records.lifts[0].sector = id;
        Write(records);
        EXPECT_FATAL_REPORT(Load(), "DA FALLEN MIR DIE OHREN AB : Illegal lift sector : " + std::to_string(id) + " !\n");
    }
}

// A building has no layer in its source line; it goes to the last one, layers - 1, so 0, 1 and 2
// for the three runs. The inner side of its doors must take the same layer.
TEST_F(ProtoLevelTest, BuildingsLieOnTheTopLayer) {
    for (const int layers : {1, 2, 3}) {
        SCOPED_TRACE(layers);
        // Restarts the fixture, so that each layer count is loaded into a fresh state. The calls
        // stay balanced: the framework's own SetUp comes before the loop and its TearDown after
        // it.
        TearDown();
        SetUp();
        VLFastFindGrid& grid = GenerateAndLoad("layers " + std::to_string(layers) + R"(
area yard 0 0,0 600,0 600,600 0,600
building inn
door in building yard 100,500 inn 100,450
door back house yard 200,500 inn 200,450
)");
        const uint16_t top = static_cast<uint16_t>(layers - 1);
        ASSERT_EQ(grid.GetBuildings().GetSize(), 1);
        VLSectorBuilding* inn = grid.GetBuildings()[0];
        EXPECT_EQ(inn->GetId(), Id("inn").sector);
        EXPECT_EQ(inn->musLayer, top);
        EXPECT_EQ(grid.GetSectorById(inn->GetId()), inn);
        ASSERT_EQ(grid.GetGates().GetSize(), 2);
        for (const char* name : {"in", "back"}) {
            const VLGate* door = grid.GetGates()[Id(name).index];
            // Side B is the building although the two doors are of different kinds.
            EXPECT_EQ(door->mpSectorB, inn);
            EXPECT_EQ(door->musLayerB, top);
        }
    }
}

// A door that belongs to neither a building nor a lift may be of kind 0, 3 or 7. Other values are
// refused with the door's middle point in the report, here 320,401 from the source line.
TEST_F(ProtoLevelTest, FreeDoorsArePlainGatesOrPassages) {
    const levelgen::Level level = Generate(R"(
layers 1
area west 0 0,0 300,0 300,600 0,600
area east 0 340,0 600,0 600,600 340,600
door gap plain west 290,400 east 350,400 middle 320,401
)");
    const struct {
        uint8_t kind;
        bool accepted;
    } rows[] = {{0, true}, {3, true}, {7, true}, {1, false}, {2, false}, {5, false}, {9, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.kind));
        levelrecords::ProtoLevel records = level.records;
        // The generator writes a plain door; the kind is replaced in the record so that values the
        // source can't be relied on to produce reach the reader.
        records.farm[0].doors[0].kind = row.kind;
        Write(records);
        if (row.accepted) {
            VLFastFindGrid& grid = Load();
            ASSERT_EQ(grid.GetGates().GetSize(), 1);
            EXPECT_EQ(dynamic_cast<VLDoor*>(grid.GetGates()[0])->mulDoorKind, row.kind);
            // Releases the loaded level before the next row loads another.
            mpLoader.reset();
        } else {
            EXPECT_FATAL_REPORT(Load(),
                                "VERBOTEN : Non-building & non-lift doors must be of type DEFAULT or GATE (320,401) !");
        }
    }
}

// Buildings go to layer layers - 1, which doesn't exist when there are none, so the load must stop
// instead of computing with it.
TEST_F(ProtoLevelTest, ABuildingNeedsALayer) {
    levelgen::Level level = Generate(R"(
layers 1
area yard 0 0,0 600,0 600,600 0,600
building inn
)");
    // The path graph has a list by layer as well, so both are emptied to keep their counts equal.
    level.records.layers.clear();
    level.records.graph.layers.clear();
    Write(level.records);
    EXPECT_FATAL_REPORT(Load(), "A building in a level without layers");
}

// Ambiances are bits: day is 1, fog 2 and night 4. A light stays when its bits and the level's
// have one in common. The light dark has 2 + 4 = 6, so it stays at 4 and at 2 but not at 1. The
// light none has no bits and is dropped in all four rows, as are all lights when the level's
// ambiance is 0.
TEST_F(ProtoLevelTest, LightSectorsStayOnlyInTheirAmbiances) {
    const std::string source = std::string(kGround) + R"(
light none 0 0 0,0 50,0 50,50
light night 0 night 60,0 110,0 110,50
light dark 0 fog+night 120,0 170,0 170,50
light day 0 day 180,0 230,0 230,50
)";
    const struct {
        uint32_t ambiance;
        bool none, night, dark, day;
    } rows[] = {{4, false, true, true, false}, {2, false, false, true, false}, {1, false, false, false, true},
                {0, false, false, false, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.ambiance);
        VLFastFindGrid& grid = GenerateAndLoad(source, Options(row.ambiance));
        for (const auto& [name, kept] : {std::make_pair("none", row.none), std::make_pair("night", row.night),
                                         std::make_pair("dark", row.dark), std::make_pair("day", row.day)}) {
            SCOPED_TRACE(name);
            // A dropped light still has its id in the generator's table, but the grid answers null
            // for it, so the ids of the lights after it don't move.
            const VLSector* light = grid.GetSectorById(static_cast<uint16_t>(Id(name).sector));
            EXPECT_EQ(light != nullptr, kept);
            if (light == nullptr) continue;
            EXPECT_EQ(light->meType, VLsectorTypeShadow);
            EXPECT_EQ(light->musLayer, 0);
            EXPECT_TRUE(Lists(grid.GetLayer(0)->mSectors, light));
        }
        mpLoader.reset();
    }
}

// Zone za lies on layer 1 with its jump line at height 80, zone zb below it on layer 0 at height
// 0. Only za is marked as restricting.
const char* const kJump = R"(
layers 2
area low 0 0,0 600,0 600,600 0,600
area high 1 0,0 300,0 300,300 0,300
zone za 1 high 0,280 300,280 300,300 0,300 restrict
zone zb 0 low 0,300 300,300 300,330 0,330
jump j za 10,290,80 290,290,80 zb 10,320,0 290,320,0 flag
)";

// One record pair produces two lines facing each other and one gate. A line is kept in the array
// of the zone it starts from, but its layer and owner are those of the zone it leads to.
TEST_F(ProtoLevelTest, JumpPairsMakeAGateAndTheirZonesLieOnTheirLayers) {
    VLFastFindGrid& grid = GenerateAndLoad(kJump);
    auto* za = dynamic_cast<VLSectorJump*>(grid.GetSectorById(static_cast<uint16_t>(Id("za").sector)));
    auto* zb = dynamic_cast<VLSectorJump*>(grid.GetSectorById(static_cast<uint16_t>(Id("zb").sector)));
    ASSERT_NE(za, nullptr);
    ASSERT_NE(zb, nullptr);
    EXPECT_TRUE(Lists(grid.GetLayer(1)->mSectors, static_cast<const VLSector*>(za)));
    EXPECT_TRUE(Lists(grid.GetLayer(0)->mSectors, static_cast<const VLSector*>(zb)));
    ASSERT_EQ(za->marrayLines.GetSize(), 1);
    VLLineJump* a = za->marrayLines[0];
    VLLineJump* b = zb->marrayLines[0];
    // The lines point at each other's side, so a jump can be followed from za to zb without a
    // search.
    EXPECT_EQ(a->mpOpposite, b);
    EXPECT_TRUE(a->mbPairFlag);
    // Each line takes the other zone's layer and target; both lie on their layers.
    EXPECT_EQ(a->musLayer, 0);
    EXPECT_EQ(a->mpOwner, grid.GetSectorById(static_cast<uint16_t>(Id("low").sector)));
    EXPECT_TRUE(Lists(grid.GetLayer(0)->mLines, static_cast<const VLLine*>(a)));
    EXPECT_TRUE(Lists(grid.GetLayer(1)->mLines, static_cast<const VLLine*>(b)));
    // The heights were computed once every pair was read: a drop of 80 from a restricting zone.
    EXPECT_EQ(za->GetJumpHeight(a), -80.0f);
    // The restriction comes from the start zone's flag, so it holds for the way down and not for
    // the way back up.
    EXPECT_TRUE(a->mbRestricted);
    EXPECT_FALSE(b->mbRestricted);
    ASSERT_EQ(grid.GetGates().GetSize(), 1);
    EXPECT_EQ(grid.GetGates()[Id("j").index], a->mpGate);
    EXPECT_EQ(a->mpGate->mulKind, VLgateKindJump);
}

// The zones are still read, but no pair gives them a line. The check names the zone by its first
// point, here that of za.
TEST_F(ProtoLevelTest, AJumpZoneWithoutALineStopsTheLoad) {
    levelgen::Level level = Generate(kJump);
    level.records.jumpPairs.clear();
    Write(level.records);
    EXPECT_FATAL_REPORT(Load(), "AUF WIEDERSEHEN : Jump-zone (0.000000,280.000000) has no jump-line !");
}

// Two layers make three planes, and the cells of the extra plane 2 hold the projectile masks. The
// flyer is entered there in addition to its own layer 1, while the character mask stays out.
TEST_F(ProtoLevelTest, ProjectileMasksLieAlsoOnThePlaneAboveTheTopLayer) {
    levelgen::Level level = Generate(R"(
layers 2
area a 0 0,0 600,0 600,600 0,600
mask walker 0 100,100 64,32 character 100,130 164,130
mask flyer 1 100,100 64,32 projectile 100,130 164,130
)");
    Write(level.records);
    VLFastFindGrid& grid = Load();
    const VLgridLayer* ground = grid.GetLayer(0);
    const VLgridLayer* upper = grid.GetLayer(1);
    ASSERT_EQ(ground->mMasks.musCount, 1);
    ASSERT_EQ(upper->mMasks.musCount, 1);
    VLMask* walker = ground->mMasks.mpObjects[0];
    VLMask* flyer = upper->mMasks.mpObjects[0];
    // The extra plane has the mask in its cells, not in its own list, so counting the lists does
    // not count the mask twice.
    EXPECT_EQ(grid.GetLayer(2)->mMasks.musCount, 0);
    // In the cells of plane L: the projectile mask, not the other.
    KXListUnique<VLMask*> masks;
    grid.GetMasks(masks, grid.GetCellIndex(2, 1, 1), 0);
    ASSERT_EQ(masks.GetSize(), 1);
    EXPECT_EQ(masks[0], flyer);
    KXListUnique<VLMask*> groundMasks;
    grid.GetMasks(groundMasks, grid.GetCellIndex(0, 1, 1), 0);
    ASSERT_EQ(groundMasks.GetSize(), 1);
    EXPECT_EQ(groundMasks[0], walker);

    // The layer is checked against the planes, so 7 is refused.
    level.records.masks[1].layer = 7;
    Write(level.records);
    EXPECT_FATAL_REPORT(Load(), "A mask record names layer 7 of a level of 3 planes");
}

// Later chunks refer to what earlier ones made, so the order is fixed: STAT first, then TEXT
// before WOAW and WOAW before 007. The obstacles in WOAW name materials by their place in the
// table, for example, which must be filled by then. A chunk that comes twice is refused as well.
TEST_F(ProtoLevelTest, LevelMapChunksComeInTheOrderTheirReadersRelyOn) {
    const levelgen::Level level = Generate(kGround);
    const struct {
        std::initializer_list<const char*> chunks;
        const char* message;
    } rows[] = {
        {{"TEXT", "STAT"}, "Chunk TEXT comes before the motion chunk STAT"},
        {{"FACE", "STAT"}, "Chunk FACE comes before the motion chunk STAT"},
        {{"STAT", "STAT"}, "A second chunk STAT in the proto-level file"},
        {{"STAT", "WOAW", "TEXT"}, "Chunk TEXT comes after chunk WOAW, which it must precede"},
        {{"STAT", "007 ", "WOAW"}, "Chunk WOAW comes after chunk 007 , which it must precede"},
        {{"STAT", "TEXT", "WOAW", "WOAW"}, "A second chunk WOAW in the proto-level file"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.message);
        // Writes the chunks exactly as listed, repeats included, over the same good records; the
        // order is the sole thing wrong.
        WriteChunks(level.records, row.chunks);
        EXPECT_FATAL_REPORT(Load(), row.message);
    }
}

// Sector ids are handed out by a running count, and the records refer to the motion chunk's
// sectors by numbers that start at 0. One sector made earlier would shift them all by one, so the
// load stops instead of linking the wrong sectors.
TEST_F(ProtoLevelTest, NothingMakesASectorBeforeTheMotionChunk) {
    Write(Generate(kGround).records);
    EXPECT_FATAL_REPORT(
        {
            ProtoLevelLoader loader(Options());
            VLSector early;
            loader.Load("level.vlp");
        },
        "The motion chunk STAT comes after 1 sectors were made; its own come first");
}

// A chunk the loader doesn't know is no error. BGND may even stand before STAT, since the order
// rule covers the level map's own chunks.
TEST_F(ProtoLevelTest, OtherChunksAreSkippedWithAReport) {
    const levelgen::Level level = Generate(kRaisedFloor);
    WriteChunks(level.records, {"BGND", "STAT", "TEXT", "LOUD", "WOAW"});
    zrtest::ReportLog reports;
    VLFastFindGrid& grid = Load();
    EXPECT_EQ(reports.Messages(), (std::vector<std::string>{"ACHTUNG : Unknown chunk BGND skipped in proto-level file",
                                                            "ACHTUNG : Unknown chunk LOUD skipped in proto-level file"}));
    // The obstacles come from WOAW, which follows the skipped LOUD, so the reader must have found
    // the start of the next chunk.
    EXPECT_EQ(grid.GetSightObstacles().GetSize(), 2);
}

// The chunk holds a layer count and nothing after it. The count must be checked against the bytes
// that are left before layers are made from it.
TEST_F(ProtoLevelTest, ALayerCountTheChunkCannotHoldStopsTheLoad) {
    WriteMotionChunk("huge.vlp", [](ChunkWriter& out) { out.Put<uint16_t>(40000); });
    EXPECT_FATAL_REPORT(Load("huge.vlp"), "The motion chunk counts 40000 layers, more than it holds");
}

}  // namespace
}  // namespace levelmaptest
