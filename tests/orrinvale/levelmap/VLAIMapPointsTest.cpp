// The AI's map points: ambush points, search records and seek points with their interest, rally
// points, the archery zones' paths, and the combat points.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orrinvale/levelmap/VLAmbushPoint.h"
#include "orrinvale/levelmap/VLCombatPoint.h"
#include "orrinvale/levelmap/VLRallyPoint.h"
#include "orrinvale/levelmap/VLSectorArchery.h"
#include "orrinvale/levelmap/VLSeekPoint.h"
#include "tests/orrinvale/levelmap/LevelMapFixture.h"
#include "tests/support/FatalReport.h"
#include "tests/support/ReportLog.h"
#include "tests/support/SeedCorpus.h"
#include "tools/levelmap/MissionRecordWriter.h"
#include "zozorev/core/KXArrayAutoDelete.h"
#include "zozorev/core/KXRandom.h"

namespace {

// Exercises the points the AI takes from a mission: how seek points gather search records, how
// interest falls and recovers with the frame counter, how records and archery zones are read from
// a stream, and how combat points judge a threat. The fixture's grid of two areas resolves the
// sector ids in the records. The engine double supplies the frame number and the elements that
// saved holders refer to. Most save tests write to a file in an inner block, then read it back
// into an object holding different values, so a field the load skipped would show.
class VLAIMapPointsTest : public levelmaptest::LevelMapActorTest {
protected:
    // The base set-up must run first, and the grid must exist before areas can be added to it.
    // Finishing is left to the tests that need it, because a finished grid refuses further
    // registration.
    void SetUp() override {
        LevelMapActorTest::SetUp();
        MakeGrid(8, 8, 2);
        mpYard = AddArea(0, {{0, 0}, {400, 0}, {400, 400}, {0, 400}});
        mpLoft = AddArea(1, {{0, 0}, {200, 0}, {200, 200}, {0, 200}});
        mpGrid->CreateDefaultMotionArea();
    }

    // Leaves sector and layer as the record's constructor set them; tests that need an area set
    // both afterwards.
    static VLSeekPointDirection Record(float x, float y, uint16_t direction) {
        VLSeekPointDirection record;
        record.mPosition.mfX = x;
        record.mPosition.mfY = y;
        record.muwDirection = direction;
        return record;
    }
    // Copies the directions in stored order, so the comparisons check the order of merging as well
    // as the content.
    static std::vector<uint16_t> Directions(const VLSeekPoint& point) {
        std::vector<uint16_t> directions;
        for (int32_t i = 0; i < point.marrayDirections.GetSize(); ++i) directions.push_back(point.marrayDirections[i]);
        return directions;
    }

    VLSectorMotionArea* mpYard = nullptr;
    // Covers the upper left quarter of the yard, one layer up. The same x and y can therefore
    // belong to either area, and only the sector or the layer tells them apart.
    VLSectorMotionArea* mpLoft = nullptr;
};

TEST_F(VLAIMapPointsTest, SearchRecordsWithinTenUnitsMergeIntoOneSeekPoint) {
    struct Case {
        float dx, dy;
        uint16_t direction;
        size_t points;
        std::vector<uint16_t> firstDirections;
    };
    // The limit applies to each axis alone and includes 10. The first case lies about 14.14 away
    // in a straight line and still merges, while 10.01 along one axis is enough to make a second
    // point.
    const Case cases[] = {
        {10.0f, 10.0f, 6, 1, {3, 6}},      // 10 apart in x and y: merged
        {10.01f, 0.0f, 6, 2, {3}},         // 10.01 apart: a second point
        {0.0f, -10.01f, 6, 2, {3}},
        {-4.0f, 2.0f, 3, 1, {3}},          // a direction the point has: nothing added, still taken
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.dx) + ", " + std::to_string(c.dy));
        // A new table for each case; it owns the seek points that AddToTable creates and deletes
        // them when the case ends.
        KXArrayAutoDelete<VLSeekPoint*> table;
        const VLSeekPointDirection first = Record(100, 100, 3);
        const VLSeekPointDirection second = Record(100 + c.dx, 100 + c.dy, c.direction);
        VLSeekPoint::AddToTable(table, &first);
        VLSeekPoint* taker = VLSeekPoint::AddToTable(table, &second);
        ASSERT_EQ(static_cast<size_t>(table.GetSize()), c.points);
        EXPECT_EQ(Directions(*table[0]), c.firstDirections);
        // The return value is the point that took the record, whether it existed already or was
        // just made. With one or two points in the table, that is the last one in every case here.
        EXPECT_EQ(taker, table[table.GetSize() - 1]);
        // Each point's index must match its place in the table.
        for (int32_t i = 0; i < table.GetSize(); ++i) EXPECT_EQ(table[i]->muwIndex, i);
    }
}

TEST_F(VLAIMapPointsTest, ARecordIsOfferedToTheLastSeekPointFirst) {
    KXArrayAutoDelete<VLSeekPoint*> table;
    const VLSeekPointDirection a = Record(100, 100, 1);
    const VLSeekPointDirection b = Record(115, 100, 2);
    // Lies 8 units from the first point and 7 from the second, so either could take it by the
    // limit of ten. Only one does: the offer ends at the first taker, and the earlier point keeps
    // its single direction.
    const VLSeekPointDirection between = Record(108, 100, 9);
    VLSeekPoint::AddToTable(table, &a);
    VLSeekPoint::AddToTable(table, &b);
    EXPECT_EQ(VLSeekPoint::AddToTable(table, &between), table[1]);
    EXPECT_EQ(Directions(*table[1]), (std::vector<uint16_t>{2, 9}));
    EXPECT_EQ(Directions(*table[0]), (std::vector<uint16_t>{1}));
}

TEST_F(VLAIMapPointsTest, InterestRecoversOverTenThousandFramesAfterASearch) {
    mEngine.mulFrameCounter = 20000;
    VLSeekPoint point;
    EXPECT_EQ(point.mcInterest, 100) << "before any calculation";
    struct Case {
        uint32_t searchTime;
        int8_t interest;
    };
    // The search time is the frame at which interest is full again. The values fit 100 less one
    // for each whole hundred frames still to go: 25000 is 5000 frames ahead of 20000 and gives 50,
    // 29999 gives 100 - 99 = 1. A time already past gives 100, and one more than 10000 ahead stays
    // at 0.
    for (const Case& c : {Case{0, 100}, Case{20000, 100}, Case{20001, 100}, Case{25000, 50}, Case{29999, 1},
                          Case{30000, 0}, Case{40000, 0}}) {
        point.mulSearchTime = c.searchTime;
        EXPECT_EQ(point.CalculateInterest(), c.interest) << c.searchTime;
        EXPECT_EQ(point.mcInterest, c.interest);
    }

    // A search time in the past must not be the base of the subtraction: 50 points are 5000
    // frames, counted from frame 20000 and not from 100, which would give 5100 and leave the
    // interest full.
    point.mulSearchTime = 100;
    point.SubtractInterest(50);
    EXPECT_EQ(point.mulSearchTime, 25000u) << "from now, 5000 frames on";
    point.SubtractInterest(50);
    EXPECT_EQ(point.mulSearchTime, 30000u) << "never beyond now + 10000";
    EXPECT_EQ(point.CalculateInterest(), 0);
}

TEST_F(VLAIMapPointsTest, SetInterestLeavesThatInterestAndAddInterestBringsTheSearchTimeCloser) {
    mEngine.mulFrameCounter = 1000;
    VLSeekPoint point;
    // Values outside 0 to 100 are clamped. An interest of 37 stands for 63 points to recover, or
    // 6300 frames from now, and calculating it again in the same frame must give 37 back.
    for (const auto& [given, kept] : {std::pair<int8_t, int8_t>{0, 0}, {37, 37}, {100, 100}, {-5, 0}, {120, 100}}) {
        point.SetInterest(given);
        EXPECT_EQ(point.mcInterest, kept);
        // The plus sign turns the int8_t into an int, so a failure prints a number and not a
        // character.
        EXPECT_EQ(point.CalculateInterest(), kept) << +given;
    }
    // Interest 20 leaves 8000 frames to go; adding 30 takes off 3000 and leaves 5000, hence 50.
    // Adding 90 would take off 9000, more than remain, so the search time stops at the current
    // frame.
    point.SetInterest(20);
    point.AddInterest(30);
    EXPECT_EQ(point.CalculateInterest(), 50);
    point.AddInterest(90);
    EXPECT_EQ(point.mulSearchTime, 1000u) << "not before now";
    EXPECT_EQ(point.CalculateInterest(), 100);
}

TEST_F(VLAIMapPointsTest, ASeekPointMadeAtAPositionLooksInOneOfFourRandomSets) {
    const std::vector<std::vector<uint16_t>> sets = {{0, 3, 7, 11}, {2, 5, 10, 14}, {2, 7, 13}, {4, 10, 15}};
    VLposition position;
    position.mfX = 40;
    position.mfY = 50;
    position.mpSector = mpYard;
    position.muwLayer = 0;
    for (uint32_t seed = 1; seed <= 8; ++seed) {
        // Draws once to learn the number, then seeds again so that the constructor receives the
        // same draw. Its two low bits choose the set; a further draw placed ahead of that choice
        // in the constructor would break the match.
        KXRandom::Seed(seed);
        const int32_t draw = KXRandom::Draw();
        KXRandom::Seed(seed);
        const VLSeekPoint point(&position);
        EXPECT_EQ(Directions(point), sets[static_cast<size_t>(draw & 3)]) << seed;
        EXPECT_EQ(point.mPosition.mpSector, mpYard);
        EXPECT_EQ(point.mulSearchTime, 0u);
        EXPECT_FALSE(point.mbTaken);
    }
}

TEST_F(VLAIMapPointsTest, ASeekPointSavesItsStatusAndWhollyAndComesBackTheSame) {
    mpGrid->Finalize();
    VLSeekPointDirection record = Record(30, 40, 5);
    record.mPosition.mpSector = mpLoft;
    record.mPosition.muwLayer = 1;
    VLSeekPoint saved(&record);
    const VLSeekPointDirection more = Record(35, 40, 12);
    // Five units from the first record, so it merges: direction 12 joins 5 and the position stays
    // at x = 30, as checked after loading.
    saved.AddIfNear(&more);
    saved.mulSearchTime = 777;
    // A value that calculating never yields; it must come back as -3, which shows that the status
    // is stored as it stands and not worked out again on loading.
    saved.mcInterest = -3;
    saved.mbTaken = true;
    {
        KXFile file("seek.bin", KXFile::ModeWrite);
        ASSERT_TRUE(saved.SerializeStatus(file));
        ASSERT_TRUE(saved.SerializeAllData(file));
    }
    // Tag, u32, one interest byte, bool; then the whole point.
    EXPECT_EQ(zrtest::ReadFileBytes("seek.bin").size(), (16u + 6) + (16 + 4 + 4 + 2 + 2 + 4 + 4 + 2 * 2 + 1 + 1 + 22));
    // The status and the whole point follow each other in one file, so they have to be read in the
    // order in which they were written.
    KXFile file("seek.bin", KXFile::ModeRead);
    VLSeekPoint status;
    ASSERT_TRUE(status.SerializeStatus(file));
    EXPECT_EQ(status.mulSearchTime, 777u);
    EXPECT_EQ(status.mcInterest, -3);
    EXPECT_TRUE(status.mbTaken);
    VLSeekPoint whole;
    // A direction already present before the load; if the array were not emptied first, 9 would
    // stand before 5 and 12.
    whole.marrayDirections.InsertLast(9);
    ASSERT_TRUE(whole.SerializeAllData(file));
    EXPECT_EQ(Directions(whole), (std::vector<uint16_t>{5, 12})) << "emptied before loading";
    EXPECT_EQ(whole.mPosition.mpSector, mpLoft);
    EXPECT_EQ(whole.mPosition.muwLayer, 1);
    EXPECT_EQ(whole.mPosition.mfX, 30.0f);
    EXPECT_EQ(whole.mulSearchTime, 777u);
}

TEST_F(VLAIMapPointsTest, MoreThanSixteenDirectionsAreRefusedEitherWay) {
    mpGrid->Finalize();
    VLSeekPoint point;
    for (uint16_t d = 0; d < 17; ++d) point.marrayDirections.InsertLast(d);
    // Must exist before the first refusal, as it collects the report of the failed save as well as
    // that of the failed load.
    zrtest::ReportLog reports;
    {
        KXFile file("many.bin", KXFile::ModeWrite);
        EXPECT_FALSE(point.SerializeAllData(file));
    }
    // Removes the seventeenth direction. Sixteen is the largest count that can be saved, and this
    // gives a valid file to alter.
    point.marrayDirections.Delete(16);
    {
        KXFile file("many.bin", KXFile::ModeWrite);
        ASSERT_TRUE(point.SerializeAllData(file));
    }
    // The count stands after the tag, x, y, layer, sector and search time.
    {
        KXFile file("many.bin", KXFile::ModeRead);
        std::vector<char> bytes = zrtest::ReadFileBytes("many.bin");
        // Offset 32 is the lowest byte of the count, which holds 16 here. Setting it to 17 makes a
        // file that the saving side would refuse to write, so the check on loading is reached by
        // itself.
        bytes[16 + 4 + 4 + 2 + 2 + 4] = 17;
        KXFile out("many17.bin", KXFile::ModeWrite);
        out.Serialize(bytes.data(), static_cast<int32_t>(bytes.size()));
    }
    KXFile file("many17.bin", KXFile::ModeRead);
    VLSeekPoint loaded;
    EXPECT_FALSE(loaded.SerializeAllData(file));
    EXPECT_EQ(reports.Messages(), (std::vector<std::string>{"A seek point with 17 directions, more than 16",
                                                            "A seek point with 17 directions, more than 16"}));
}

TEST_F(VLAIMapPointsTest, TheRecordsOfTheMissionNameTheirAreas) {
    // The records carry no tags here, so the reads below must follow exactly this order and these
    // types.
    auto file = levelmaptest::WriteAndOpen("points.bin", [&](DataWriter& out) {
        levelrecords::PutAmbushPoint(out, {{120, 130}, 0xFFFF, 1});
        levelrecords::PutAmbushPoint(out, {{20, 30}, mpYard->GetId(), 0});
        levelrecords::PutSearchRecord(out, {{50, 60}, 0xFFFF, 0, 7});
        levelrecords::PutSearchRecord(out, {{70, 80}, mpLoft->GetId(), 1, 15});
        out.Put<int16_t>(5);  // the older rally point record
        out.Put<int16_t>(6);
        out.Put<uint16_t>(mpLoft->GetId());
        out.Put<uint16_t>(1);
        out.Put<uint16_t>(100);
    });
    VLAmbushPoint outside;
    EXPECT_EQ(outside.InitializeFromMissionStream(*file), 8u);
    EXPECT_EQ(outside.mPosition.mpSector, mpGrid->GetDefaultMotionArea()) << "0xFFFF: the default area, not none";
    EXPECT_EQ(outside.mPosition.muwLayer, 1);
    // The box reaches 100 units to either side in x, from 20 to 220, but only 57.357643 in y,
    // because distances up the screen are shortened by that factor.
    EXPECT_EQ(outside.mboxArea, KXGeoBoundingBox2D(20.0f, 130.0f - 57.357643f, 220.0f, 130.0f + 57.357643f));
    VLAmbushPoint inYard;
    inYard.InitializeFromMissionStream(*file);
    EXPECT_EQ(inYard.mPosition.mpSector, mpYard);

    VLSeekPointDirection nowhere;
    EXPECT_EQ(nowhere.InitializeFromOldLevelFile(*file), 10u);
    // The same id gives an ambush point the default area but leaves a search record without a
    // sector, so code using search records must expect null here.
    EXPECT_EQ(nowhere.mPosition.mpSector, nullptr) << "0xFFFF: none";
    EXPECT_EQ(nowhere.muwDirection, 7);
    VLSeekPointDirection onLoft;
    onLoft.InitializeFromOldLevelFile(*file);
    EXPECT_EQ(onLoft.mPosition.mpSector, mpLoft);
    EXPECT_EQ(onLoft.mPosition.mfX, 70.0f);
    EXPECT_EQ(onLoft.muwDirection, 15);

    VLRallyPoint rally;
    EXPECT_EQ(rally.InitializeFromOldLevelFile(*file), 10u);
    EXPECT_EQ(rally.mPosition.mpSector, mpLoft);
    EXPECT_EQ(rally.muwValue, 100);
    EXPECT_EQ(rally.mpDoor, nullptr);
}

TEST_F(VLAIMapPointsTest, ASectorIdTheLevelLacksStopsTheLoad) {
    // Ids are indexes into the sector table, so its size is the first id that no sector has.
    const uint16_t unknown = static_cast<uint16_t>(mpGrid->GetSectorTable().GetSize());
    auto file = levelmaptest::WriteAndOpen("bad.bin", [&](DataWriter& out) {
        levelrecords::PutSearchRecord(out, {{50, 60}, unknown, 0, 7});
        levelrecords::PutAmbushPoint(out, {{20, 30}, unknown, 0});
    });
    VLSeekPointDirection record;
    EXPECT_FATAL_REPORT(record.InitializeFromOldLevelFile(*file),
                        "A search record names sector " + std::to_string(unknown) + ", which the level does not have");
    // Goes to the second record by its absolute place, since the fatal report may have left the
    // stream anywhere within the first. A search record takes ten bytes.
    file->Skip(10, KXFile::FromStart);
    VLAmbushPoint ambush;
    EXPECT_FATAL_REPORT(ambush.InitializeFromMissionStream(*file), "A ambush point record names sector " +
                                                                        std::to_string(unknown) +
                                                                        ", which the level does not have");
}

// Builds a zone with one path point for each flag, 20 units apart from x = 20. Each value equals
// the point's x, so a test can tell which point it has read.
levelrecords::ArcheryZone Zone(uint16_t area, const std::vector<bool>& shooting) {
    levelrecords::ArcheryZone zone;
    zone.area = area;
    zone.sector.vertices = {{10, 10}, {190, 10}, {190, 190}, {10, 190}};
    uint16_t x = 20;
    for (const bool shoots : shooting) {
        levelrecords::ArcheryPoint point;
        point.x = x;
        point.y = 50;
        point.sector = area;
        point.shooting = shoots;
        point.value = x;
        zone.points.push_back(point);
        x = static_cast<uint16_t>(x + 20);
    }
    return zone;
}

TEST_F(VLAIMapPointsTest, AnArcheryZoneNotesItsShootingPoints) {
    struct Case {
        std::vector<bool> shooting;
        uint16_t first, last, count;
    };
    // Indexes count from 0, so the second and fourth flags give first 1 and last 3. Without a
    // shooting point first is 0xFFFF and last 0, so a loop from first to last does not run.
    const Case cases[] = {
        {{false, true, false, true, false}, 1, 3, 2},
        {{false, false, false}, 0xFFFF, 0, 0},
        {{}, 0xFFFF, 0, 0},
    };
    for (const Case& c : cases) {
        auto file = levelmaptest::WriteAndOpen("zone.bin", [&](DataWriter& out) {
            levelrecords::PutArcheryZone(out, Zone(mpLoft->GetId(), c.shooting));
        });
        VLSectorArchery zone;
        EXPECT_EQ(zone.InitializeFromMissionStream(*file), 4u + 20 + 2 + 11 * c.shooting.size());
        EXPECT_EQ(zone.meType, VLsectorTypeArchery);
        EXPECT_EQ(zone.mpArea, mpLoft);
        EXPECT_EQ(zone.muwFirstShootingPoint, c.first);
        EXPECT_EQ(zone.muwLastShootingPoint, c.last);
        EXPECT_EQ(zone.muwShootingPoints, c.count);
        ASSERT_EQ(static_cast<size_t>(zone.marrayPoints.GetSize()), c.shooting.size());
        for (int32_t i = 0; i < zone.marrayPoints.GetSize(); ++i) {
            EXPECT_EQ(zone.marrayPoints[i]->mpSector, mpLoft);
            EXPECT_EQ(zone.marrayPoints[i]->muwLayer, 1) << "the layer of the point's sector";
            EXPECT_EQ(zone.marrayPoints[i]->muwValue, 20 + 20 * i);
        }
    }
}

TEST_F(VLAIMapPointsTest, AShootingPointEndingAnArcheryPathIsFatal) {
    // One path with a shooting point at its start and one with it at its end: both ends are
    // forbidden, while the zones of the other tests keep theirs in between.
    for (const std::vector<bool>& shooting : {std::vector<bool>{true, false, false}, std::vector<bool>{false, false, true}}) {
        auto file = levelmaptest::WriteAndOpen("end.bin", [&](DataWriter& out) {
            levelrecords::PutArcheryZone(out, Zone(mpYard->GetId(), shooting));
        });
        VLSectorArchery zone;
        EXPECT_FATAL_REPORT(zone.InitializeFromMissionStream(*file),
                            "Archery path with shooting point at end detected - this is not allowed!");
    }
}

TEST_F(VLAIMapPointsTest, AnArcheryZoneHoldsPositionsOnItsAreasLayerAndSavesItsHolders) {
    auto file = levelmaptest::WriteAndOpen("zone.bin", [&](DataWriter& out) {
        levelrecords::PutArcheryZone(out, Zone(mpLoft->GetId(), {false, true, false}));
    });
    VLSectorArchery zone;
    zone.InitializeFromMissionStream(*file);
    VLposition inside;
    inside.mfX = 100;
    inside.mfY = 100;
    inside.muwLayer = 1;
    EXPECT_TRUE(zone.IsInside(inside));
    inside.muwLayer = 0;
    EXPECT_FALSE(zone.IsInside(inside)) << "another layer";
    inside.muwLayer = 1;
    // The zone's polygon ends at x = 190, so 195 is outside although the layer is right again.
    inside.mfX = 195;
    EXPECT_FALSE(zone.IsInside(inside));

    zrtest::TestElement archer(20);
    mEngine.marrayElements.InsertLast(&archer);
    zone.marrayPoints[1]->mpHolder = &archer;
    zone.muwArchers = 2;
    {
        KXFile out("archery.bin", KXFile::ModeWrite);
        ASSERT_TRUE(zone.Serialize(out));
    }
    // The tag, the archer count and four bytes for each point's holder, 30 in all. The path itself
    // is not saved, so a zone must have its points from the mission before its state is loaded.
    EXPECT_EQ(zrtest::ReadFileBytes("archery.bin").size(), 16u + 2 + 3 * 4);
    // Moves the holder to the wrong point, so loading has to clear point 0 as well as set point 1.
    zone.marrayPoints[1]->mpHolder = nullptr;
    zone.marrayPoints[0]->mpHolder = &archer;
    zone.muwArchers = 0;
    KXFile in("archery.bin", KXFile::ModeRead);
    ASSERT_TRUE(zone.Serialize(in));
    EXPECT_EQ(zone.muwArchers, 2);
    EXPECT_EQ(zone.marrayPoints[0]->mpHolder, nullptr);
    EXPECT_EQ(zone.marrayPoints[1]->mpHolder, &archer);
}

TEST_F(VLAIMapPointsTest, AHotCornerHidesAndFiresToTheSideOfTheThreat) {
    VLHotCorner corner;
    VLposition a, b;
    a.mfX = 100;
    a.mfY = 100;
    b.mfX = 100;
    b.mfY = 40;  // B above A: direction 0
    corner.SetPositions(a, b);
    EXPECT_EQ(corner.muwDirection, 0);
    EXPECT_TRUE(corner.IsHotCorner());
    EXPECT_EQ(corner.GetPosition().mfY, 100.0f);
    VLposition right, left;
    // The side is taken relative to B. For the threat at (40, 40) the second vector is (-60, 0)
    // and the determinant -3600, which selects the mirrored directions.
    right.mfX = 160;  // Det((0, -60), (60, 0)) = 3600 >= 0
    right.mfY = 40;
    left.mfX = 40;
    left.mfY = 40;
    // Directions run from 0 to 15 and wrap around: 13 is three steps below 0 and 12 is four below,
    // so the two sides mirror each other.
    EXPECT_EQ(corner.GetHideDirection(right), 13);
    EXPECT_EQ(corner.GetFireDirection(right), 4);
    EXPECT_EQ(corner.GetHideDirection(left), 3);
    EXPECT_EQ(corner.GetFireDirection(left), 12);

    // Towards the right of the ground (x shrunk by 0.57357645 before the sector is taken).
    b.mfX = 200;
    b.mfY = 100;
    corner.SetPositions(a, b);
    EXPECT_EQ(corner.muwDirection, 4);
}

TEST_F(VLAIMapPointsTest, AHotCornerWeighsOnlyThreatsTwoToSixSectorsOffItsDirection) {
    mpGrid->Finalize();
    VLHotCorner corner;
    VLposition a, b;
    a.mfX = 200;
    a.mfY = 200;
    b.mfX = 200;
    b.mfY = 100;
    // B lies straight above A, so the corner faces direction 0. The threats below stand 0, 4 and 8
    // sectors off it, and just the middle one falls in the range that is weighed; the others give
    // 2 at once.
    corner.SetPositions(a, b);
    corner.mFirst = KXGeoPoint3D(200, 200, 10);
    corner.mSecond = KXGeoPoint3D(210, 200, 10);
    // Nothing stands in the way: the second point sees every threat.
    EXPECT_EQ(corner.IsGoodHidingPlace(KXGeoPoint3D(200, 100, 10), mpGrid.get()), 2u) << "straight ahead";
    EXPECT_EQ(corner.IsGoodHidingPlace(KXGeoPoint3D(300, 200, 10), mpGrid.get()), 1u) << "to the right";
    EXPECT_EQ(corner.IsGoodHidingPlace(KXGeoPoint3D(200, 300, 10), mpGrid.get()), 2u) << "behind";
    VLHidePoint hide;
    EXPECT_FALSE(hide.IsHotCorner());
    // A hide point has no direction to limit it, so the threat behind, which the corner passed
    // over, is weighed here.
    EXPECT_EQ(hide.IsGoodHidingPlace(KXGeoPoint3D(200, 300, 10), mpGrid.get()), 1u);
    {
        KXFile file("combat.bin", KXFile::ModeWrite);
        hide.mbOccupied = true;
        ASSERT_TRUE(hide.SerializeStatus(file));
        ASSERT_TRUE(corner.SerializeStatus(file));
    }
    KXFile file("combat.bin", KXFile::ModeRead);
    VLHidePoint loaded;
    ASSERT_TRUE(loaded.SerializeStatus(file));
    EXPECT_TRUE(loaded.mbOccupied);
    // The corner was saved unoccupied. Setting the flag first proves that loading also clears it,
    // not just sets it.
    corner.mbOccupied = true;
    ASSERT_TRUE(corner.SerializeStatus(file));
    EXPECT_FALSE(corner.mbOccupied);
}

}  // namespace
