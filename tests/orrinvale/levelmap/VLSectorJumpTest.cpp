// Jump zones, jump lines and jump gates: the records, the pairing, the heights and the choice of a
// line to jump from.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "orrinvale/levelmap/VLGateJump.h"
#include "orrinvale/levelmap/VLLineJump.h"
#include "orrinvale/levelmap/VLSectorJump.h"
#include "tests/orrinvale/levelmap/LevelMapFixture.h"
#include "tests/support/FatalReport.h"
#include "tests/support/ScriptedSprite.h"
#include "tools/levelmap/PassageRecordWriter.h"

namespace {

using levelmaptest::Human;
using levelmaptest::MakeSector;
using levelmaptest::PC;

// Follows a jump from its records to the question of who may make it. A zone stands for a target
// area and lists its lines; Pair joins two lines into one gate and gives each line the owner and
// layer of the other zone's target. InitializeJumpHeights then compares paired lines and marks the
// restricted ones, and the gate's permission check depends on those marks. The order is therefore
// lines, pairs, heights, queries, and the helpers Zone, Line and Pair build the first steps
// without a file.
class VLSectorJumpTest : public levelmaptest::LevelMapActorTest {
protected:
    // A wall top (layer 1, area 1) above a yard (layer 0, area 0), and the default area (2).
    void SetUp() override {
        LevelMapActorTest::SetUp();
        MakeGrid(8, 8, 2);
        // The areas are numbered in the order they are added, and the zone records name them by
        // that number: target 0 is the yard.
        mpYard = AddArea(0, {{0, 0}, {300, 0}, {300, 300}, {0, 300}});
        mpWall = AddArea(1, {{100, 0}, {140, 0}, {140, 300}, {100, 300}});
        mpGrid->CreateDefaultMotionArea();
    }

    // A zone on a layer standing for an area, registered; a jump line of it with its start height.
    VLSectorJump* Zone(uint16_t layer, VLSector* target, bool restrictDrops) {
        // Every zone gets the same outline, as the tests tell zones apart by target and layer.
        // 0x8040 is the type a zone read from a record has too.
        auto* zone = MakeSector<VLSectorJump>(0x8040, {{90, 0}, {150, 0}, {150, 300}, {90, 300}});
        zone->musLayer = layer;
        zone->mpTarget = target;
        zone->mbRestrictDrops = restrictDrops;
        mpGrid->AddSector(zone, layer, true);
        return zone;
    }
    VLLineJump* Line(VLSectorJump* zone, float y, float height) {
        auto* line = new VLLineJump(KXGeoPoint2D(100, y), KXGeoPoint2D(100, y + 20));
        // Line and zone have to know each other: the line points to its zone, and the zone's list
        // takes the line. Reading a line record makes the same two links.
        line->mpZone = zone;
        line->mfStartHeight = height;
        zone->marrayLines.InsertLast(line);
        return line;
    }
    // Pairs the lines as the level's jump chunk does, keeping the lines and the gate in the grid.
    VLGateJump* Pair(VLLineJump* a, VLLineJump* b, bool flag = false) {
        // Pairing comes first because it sets musLayer on both lines, and the two AddLine calls
        // file the lines under that layer.
        VLGateJump* gate = VLLineJump::Pair(a, b, flag);
        mpGrid->AddLine(a, a->musLayer, true);
        mpGrid->AddLine(b, b->musLayer, true);
        mpGrid->GetGates().InsertLast(gate);
        return gate;
    }

    VLSectorMotionArea* mpYard = nullptr;
    VLSectorMotionArea* mpWall = nullptr;
};

TEST_F(VLSectorJumpTest, TheRecordsOfZonesAndLines) {
    levelrecords::JumpZone zoneRecord;
    // The negative x is there to show that vertices outside the map are kept as written.
    zoneRecord.sector.vertices = {{-10, 0}, {150, 0}, {150, 300}};
    zoneRecord.layer = 1;
    zoneRecord.restrictDrops = true;
    // The first record names no target and is expected to get the default area; this copy names
    // area 0 and layer 0 instead.
    levelrecords::JumpZone toYard = zoneRecord;
    toYard.target = 0;
    toYard.layer = 0;
    toYard.restrictDrops = false;
    // In order: first point, its height, second point, its height, and the index of the zone the
    // line belongs to.
    const levelrecords::JumpLine lineRecord = {{100, 10}, -3, {100, 30}, 25, 1};
    auto file = levelmaptest::WriteAndOpen("jump.bin", [&](DataWriter& out) {
        EXPECT_TRUE(PutJumpZone(out, zoneRecord));
        EXPECT_TRUE(PutJumpZone(out, toYard));
        EXPECT_TRUE(PutJumpLine(out, lineRecord));
    });
    KXList<VLSectorJump*> zones;
    // Both zones are read before the line, since the line record refers to its zone by position in
    // this list.
    for (int i = 0; i < 2; ++i) {
        auto* zone = new VLSectorJump();
        zones.InsertLast(zone);
        const uint32_t start = file->Tell();
        const uint32_t read = zone->InitializeFromProtoStream(*file);
        EXPECT_EQ(read, file->Tell() - start);
        // 21 bytes for a zone of three vertices, at four bytes a vertex. The file position has to
        // move by the same amount.
        EXPECT_EQ(read, 4u * 3 + 4 + 5);
        // The layer used here is the one the record has just set.
        mpGrid->AddSector(zone, zone->musLayer, true);
    }
    EXPECT_EQ(zones[0]->meType, 0x8040u);
    EXPECT_EQ(zones[0]->mpTarget, mpGrid->GetDefaultMotionArea());
    EXPECT_EQ(zones[0]->musLayer, 1);
    EXPECT_TRUE(zones[0]->mbRestrictDrops);
    EXPECT_EQ(zones[0]->Get(0), KXGeoPoint2D(-10, 0));  // not clamped
    EXPECT_EQ(zones[1]->mpTarget, mpYard);
    EXPECT_FALSE(zones[1]->mbRestrictDrops);

    auto* line = new VLLineJump();
    EXPECT_EQ(line->InitializeFromProtoStream(*file, zones), 14u);
    mpGrid->AddLine(line, 0, true);
    EXPECT_EQ(line->meType, VLlineTypeJump);
    // Reading a line leaves it unrestricted; restriction comes from InitializeJumpHeights, once
    // the line has a partner.
    EXPECT_FALSE(line->mbRestricted);
    EXPECT_EQ(line->GetFirstPoint(), KXGeoPoint2D(100, 10));
    EXPECT_EQ(line->GetSecondPoint(), KXGeoPoint2D(100, 30));
    EXPECT_EQ(line->mfStartHeight, -3.0f);
    EXPECT_EQ(line->mfEndHeight, 25.0f);
    // Index 1 in the record picks the second zone, and the checks below show that only that zone's
    // list received the line.
    EXPECT_EQ(line->mpZone, zones[1]);
    ASSERT_EQ(zones[1]->marrayLines.GetSize(), 1);
    EXPECT_EQ(zones[1]->marrayLines[0], line);
    EXPECT_EQ(zones[0]->marrayLines.GetSize(), 0);
}

TEST_F(VLSectorJumpTest, RecordsNamingWhatTheLevelLacksAreFatal) {
    // Each row breaks one reference and keeps the others valid, so the message shows which check
    // stopped the reading. Layer 3 is the first number past the end: with 3 planes the layers run
    // from 0 to 2.
    const struct {
        uint16_t target, layer;
        bool withoutDefaultArea;
        const char* message;
    } rows[] = {
        {9, 0, false, "A jump zone record names sector 9, which the level does not have"},
        {0, 3, false, "A jump zone record names layer 3 of a level of 3 planes"},
        {levelrecords::JumpZone::kDefaultArea, 0, true,
         "A jump zone record names the default motion area, which the level lacks"},
    };
    for (const auto& row : rows) {
        levelrecords::JumpZone zone;
        zone.target = row.target;
        zone.layer = row.layer;
        levelmaptest::WriteFile("zone.bin", [&](DataWriter& out) { EXPECT_TRUE(PutJumpZone(out, zone)); });
        // The fixture's level has a default area, so the row that needs a level without one builds
        // a new grid inside the block and does not create the area there.
        EXPECT_FATAL_REPORT(
            {
                if (row.withoutDefaultArea) MakeGrid(2, 2, 1);
                KXFile file("zone.bin", KXFile::ModeRead);
                VLSectorJump().InitializeFromProtoStream(file);
            },
            row.message);
    }

    // The last value names zone 2, one past the end of a list of two, whose indexes are 0 and 1.
    const levelrecords::JumpLine line = {{0, 0}, 0, {10, 0}, 0, 2};
    levelmaptest::WriteFile("line.bin", [&](DataWriter& out) { EXPECT_TRUE(PutJumpLine(out, line)); });
    EXPECT_FATAL_REPORT(
        {
            VLSectorJump first;
            VLSectorJump second;
            KXList<VLSectorJump*> zones;
            zones.InsertLast(&first);
            zones.InsertLast(&second);
            KXFile file("line.bin", KXFile::ModeRead);
            VLLineJump().InitializeFromProtoStream(file, zones);
        },
        "A jump line record names jump zone 2 of 2");
    // One byte short of the 14 a line record takes. The zone list is empty as well, yet the
    // truncation is what gets reported.
    std::filesystem::resize_file("line.bin", 13);
    EXPECT_FATAL_REPORT(
        {
            KXList<VLSectorJump*> zones;
            KXFile file("line.bin", KXFile::ModeRead);
            VLLineJump().InitializeFromProtoStream(file, zones);
        },
        "Truncated jump line record");
}

TEST_F(VLSectorJumpTest, APairBecomesAGateBetweenTheTargetsOfTheOtherZones) {
    VLSectorJump* top = Zone(1, mpWall, false);   // stands for the wall top
    VLSectorJump* down = Zone(0, mpYard, false);  // stands for the yard
    VLLineJump* a = Line(top, 0, 0);              // on the wall top side: landing from the yard
    VLLineJump* b = Line(down, 100, 0);
    // The third argument is stored in both lines as mbPairFlag.
    VLGateJump* gate = Pair(a, b, true);
    EXPECT_EQ(a->mpOpposite, b);
    EXPECT_EQ(b->mpOpposite, a);
    EXPECT_TRUE(a->mbPairFlag && b->mbPairFlag);
    // Line a belongs to the zone standing for the wall top, but its layer and owner come from the
    // zone of b, which stands for the yard. Line b gets the wall top in the same way.
    EXPECT_EQ(a->musLayer, 0);
    EXPECT_EQ(a->mpOwner, mpYard);
    EXPECT_EQ(b->musLayer, 1);
    EXPECT_EQ(b->mpOwner, mpWall);
    // Pairing also enters each line in the jump line list of its new owner.
    ASSERT_EQ(mpYard->mlistJumpLines.GetSize(), 1);
    EXPECT_EQ(mpYard->mlistJumpLines[0], a);
    EXPECT_EQ(mpWall->mlistJumpLines[0], b);
    EXPECT_EQ(a->mpGate, gate);
    EXPECT_EQ(b->mpGate, gate);

    EXPECT_EQ(gate->mulKind, VLgateKindJump);
    EXPECT_TRUE(gate->mbEnabled);
    // Side B is the middle of a, from y 0 to 20, and side A the middle of b, from y 100 to 120.
    EXPECT_EQ(gate->mpointB, KXGeoPoint2D(100, 10));
    EXPECT_EQ(gate->mpointA, KXGeoPoint2D(100, 110));
    EXPECT_EQ(gate->mpSectorB, mpYard);
    EXPECT_EQ(gate->musLayerB, 0);
    EXPECT_EQ(gate->mpSectorA, mpWall);
    EXPECT_EQ(gate->musLayerA, 1);
    // The two middles are 100 apart, so the gate's length is not the plain distance between its
    // points.
    EXPECT_EQ(gate->mfLength, 300.0f);
    ASSERT_EQ(mpYard->mlistGates.GetSize(), 1);
    // The flag tells an area which side of the gate it is on: false for the yard on side B, true
    // for the wall top on side A.
    EXPECT_FALSE(mpYard->mlistGateFlags[0]);
    ASSERT_EQ(mpWall->mlistGates.GetSize(), 1);
    EXPECT_TRUE(mpWall->mlistGateFlags[0]);
}

TEST_F(VLSectorJumpTest, DropsOfMoreThan40AreRestrictedWhenEitherZoneAsks) {
    // A line's height is its partner's start height minus its own: 55 - 100 gives -45 for a and 45
    // for b. Either zone's wish is enough to restrict, but only the line with the drop is marked.
    // A drop of exactly 40 stays free, and in the last row the drop is b's.
    const struct {
        float heightA, heightB;
        bool restrictA, restrictB;
        float expectedA;
        bool restrictedA, restrictedB;
    } rows[] = {
        {100, 55, true, false, -45, true, false},  {100, 55, false, true, -45, true, false},
        {100, 55, false, false, -45, false, false}, {100, 60, true, true, -40, false, false},
        {55, 100, true, false, 45, false, true},
    };
    for (const auto& row : rows) {
        // New zones for each row, so the lines of earlier rows are not in their lists.
        VLSectorJump* zoneA = Zone(0, mpYard, row.restrictA);
        VLSectorJump* zoneB = Zone(1, mpWall, row.restrictB);
        VLLineJump* a = Line(zoneA, 0, row.heightA);
        VLLineJump* b = Line(zoneB, 50, row.heightB);
        Pair(a, b);
        // The heights need the partner of each line, so this follows the pairing.
        zoneA->InitializeJumpHeights();
        zoneB->InitializeJumpHeights();
        EXPECT_EQ(zoneA->GetJumpHeight(a), row.expectedA) << row.heightA << " " << row.heightB;
        EXPECT_EQ(zoneB->GetJumpHeight(b), -row.expectedA);
        EXPECT_EQ(a->mbRestricted, row.restrictedA) << row.heightA << " " << row.heightB;
        EXPECT_EQ(b->mbRestricted, row.restrictedB) << row.heightA << " " << row.heightB;
        // A line of another zone has no height here.
        EXPECT_EQ(zoneA->GetJumpHeight(b), 0.0f);
    }
}

TEST_F(VLSectorJumpTest, TheJumpGateLetsOnlyJumpersThroughAndRestrictsDropsToThePostureOrTheOption) {
    VLSectorJump* top = Zone(1, mpWall, true);
    VLSectorJump* down = Zone(0, mpYard, false);
    VLLineJump* a = Line(top, 0, 100);  // 100 above b: restricted, and reached crossing from side A
    VLLineJump* b = Line(down, 100, 0);
    VLGateJump* gate = Pair(a, b);
    top->InitializeJumpHeights();
    down->InitializeJumpHeights();
    ASSERT_TRUE(a->mbRestricted);
    ASSERT_FALSE(b->mbRestricted);

    PC jumper, walker, crouched;
    // Bit 22 is the contextual action that the gate asks for; the walker and the soldier go
    // without it.
    jumper.mulContextualActions = crouched.mulContextualActions = 1u << 22;
    zrtest::ScriptedSprite::Of(crouched).mulPosture = VLposture(16);
    Human soldier(20);
    // Without the jump action the answer is no. From side B the way leads to the unrestricted line
    // b, so the jumper passes with neither option nor posture. From side A it leads to the
    // restricted line a: at a first gate the option does not help and the posture decides, while
    // at a later gate the option is what lets the jumper through.
    const struct {
        VLElement* actor;
        bool fromA, firstGate, option, expected;
    } rows[] = {
        {&soldier, false, false, true, false}, {&walker, false, false, true, false},
        {&jumper, false, true, false, true},   {&jumper, true, false, true, true},
        {&jumper, true, false, false, false},  {&jumper, true, true, true, false},
        {&crouched, true, true, false, true},
    };
    for (const auto& row : rows)
        EXPECT_EQ(gate->IsActorAutorized(row.fromA, row.actor, row.firstGate, row.option, false), row.expected)
            << row.actor->mulCreationId << (row.fromA ? " from A" : " from B") << (row.firstGate ? " first" : "")
            << (row.option ? " option" : "");
}

TEST_F(VLSectorJumpTest, TheNearestUsableLineOfAZone) {
    VLSectorJump* zone = Zone(0, mpYard, false);
    VLSectorJump* other = Zone(1, mpWall, false);
    // Three pairs: the zone's lines at y 0, 100 and 200, their opposites beside them.
    VLLineJump* lines[3];
    for (int i = 0; i < 3; ++i) {
        lines[i] = Line(zone, 100.0f * i, 0);
        // Pairing with a line of the other zone makes the wall top the owner of the zone's lines,
        // which decides where an actor has to stand.
        Pair(lines[i], Line(other, 100.0f * i, 0));
    }
    PC jumper;
    jumper.mulContextualActions = 1u << 22;
    zrtest::ScriptedSprite& sprite = zrtest::ScriptedSprite::Of(jumper);

    // Standing outside the lines' owner area: nothing usable.
    sprite.mpSector = mpYard;
    EXPECT_FALSE(zone->IsJumpable(0, &jumper, true));
    EXPECT_EQ(zone->GetNearestJumpableJumpLine(&jumper, {100, 0}, {100, 0}, true), nullptr);
    EXPECT_FALSE(zone->IsJumpable(&jumper, {100, 0}, {100, 0}, true));

    sprite.mpSector = mpWall;  // the owner of the zone's lines
    EXPECT_TRUE(zone->IsJumpable(2, &jumper, true));
    // Three lines have the indexes 0 to 2; an index past the end is answered with false.
    EXPECT_FALSE(zone->IsJumpable(3, &jumper, true));
    // Start and destination lie on either side of y 200, where the third line begins.
    EXPECT_EQ(zone->GetNearestJumpableJumpLine(&jumper, {100, 190}, {100, 215}, true), lines[2]);
    EXPECT_EQ(zone->GetNearestJumpableJumpLine(&jumper, {100, 100}, {100, 130}, true), lines[1]);
    // Equal costs: the first line.
    EXPECT_EQ(zone->GetNearestJumpableJumpLine(&jumper, {100, 160}, {100, 160}, true), lines[1]);
    EXPECT_EQ(zone->GetNearestJumpableJumpLine(&jumper, {100, 60}, {100, 60}, true), lines[0]);
    EXPECT_TRUE(zone->IsJumpable(&jumper, {100, 0}, {100, 0}, false));
    PC walker;
    // The walker stands in the right area but lacks the jump action, so no line is usable.
    zrtest::ScriptedSprite::Of(walker).mpSector = mpWall;
    EXPECT_EQ(zone->GetNearestJumpableJumpLine(&walker, {100, 0}, {100, 0}, true), nullptr);
}

}  // namespace
