// The seed corpus of the passages' and masks' fuzz target (fuzz/LevelStructures.cpp), made with the
// passage and mask record writers. The test checks that the committed seeds are what the writers
// make; run it with ZR_WRITE_CORPUS=1 to write them again into fuzz/corpus/LevelStructures.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "tests/support/SeedCorpus.h"
#include "tools/DataWriter.h"
#include "tools/levelmap/MaskRecordWriter.h"
#include "tools/levelmap/PassageRecordWriter.h"
#include "zozorev/core/KXFile.h"

namespace {

using namespace levelrecords;

// The fuzz target's input, in its order. Sector ids: 0 the ground's area, 1 the upper area, 2 the
// lift, 3 the default motion area; the doors' sectors, the building and the zones come after.
struct StructureRecords {
    Lift lift;
    Building building;
    Door door;
    JumpZone zones[2];
    JumpLine lines[2];
    bool pairFlag = true;
    Mask mask;

    // The order of these calls is the input format, so moving one changes every committed seed. A
    // line names its zone by index, 0 or 1 for the two zones written before it.
    void Write(DataWriter& out) const {
        EXPECT_TRUE(PutLift(out, lift));
        EXPECT_TRUE(PutBuilding(out, building));
        EXPECT_TRUE(PutDoor(out, door));
        for (const JumpZone& zone : zones) EXPECT_TRUE(PutJumpZone(out, zone));
        for (const JumpLine& line : lines) EXPECT_TRUE(PutJumpLine(out, line));
        // One flag is written for the pair of lines, not one for each.
        EXPECT_TRUE(out.Put(pairFlag));
        EXPECT_TRUE(PutMask(out, mask));
    }
};

// Builds a door from its two sides. The middle is halfway between them, and the door's sector is a
// small triangle around it, reaching 5 up, right and down. For sides {140, 100} and {150, 50} the
// middle is {145, 75} and the corners are {145, 70}, {150, 75} and {145, 80}. The sums are made as
// int, hence the casts back to 16 bits.
Door DoorBetween(uint8_t kind, Vertex a, uint16_t sectorA, uint16_t layerA, Vertex b, uint16_t sectorB,
                 uint16_t layerB) {
    Door door;
    door.kind = kind;
    door.sideA = a;
    door.sectorA = sectorA;
    door.layerA = layerA;
    door.middle = {static_cast<int16_t>((a.x + b.x) / 2), static_cast<int16_t>((a.y + b.y) / 2)};
    door.sideB = b;
    door.sectorB = sectorB;
    door.layerB = layerB;
    door.sector.vertices = {{door.middle.x, static_cast<int16_t>(door.middle.y - 5)},
                            {static_cast<int16_t>(door.middle.x + 5), door.middle.y},
                            {door.middle.x, static_cast<int16_t>(door.middle.y + 5)}};
    return door;
}

// The base that each seed starts from. The sector numbers used here must fit the numbering given
// above the struct, since the seeds with unknown ids differ from it only in such a number.
StructureRecords Town() {
    StructureRecords records;
    records.lift.kind = 3;
    records.lift.associated.vertices = {{130, 70}, {200, 70}, {200, 90}};
    // Both doors lead into the lift's sector 2, one from the ground's area 0 and one from the
    // upper area 1, so the lift joins the two.
    records.lift.doors = {DoorBetween(4, {140, 100}, 0, 0, {150, 50}, 2, 1),
                          DoorBetween(6, {110, 30}, 1, 1, {140, 30}, 2, 1)};
    records.lift.facing = 4;
    records.building.doors = {DoorBetween(1, {20, 180}, 0, 0, {20, 150}, 0, 0),
                              DoorBetween(2, {60, 180}, 0, 0, {60, 150}, 0, 0)};
    records.door = DoorBetween(7, {100, 150}, 0, 0, {100, 100}, 1, 1);
    records.door.rights = {true, true, false, false};
    // The zones mirror each other: the one on layer 0 targets area 1, the one on layer 1 targets
    // area 0. Each line below ends with the index of its zone and lies inside it, at y 125 in zone
    // 0 (100 to 130) and at y 110 in zone 1 (90 to 120).
    records.zones[0].sector.vertices = {{0, 100}, {120, 100}, {120, 130}, {0, 130}};
    records.zones[0].target = 1;
    records.zones[0].layer = 0;
    records.zones[0].restrictDrops = true;
    records.zones[1].sector.vertices = {{0, 90}, {120, 90}, {120, 120}, {0, 120}};
    records.zones[1].target = 0;
    records.zones[1].layer = 1;
    records.lines[0] = {{10, 125}, 0, {110, 125}, 0, 0};
    records.lines[1] = {{10, 110}, 60, {110, 110}, 60, 1};
    records.mask.type = 0x17;
    records.mask.characterLine = {{0, 60}, {100, 40}, {200, 60}};
    records.mask.projectileLine = {{0, 50}, {200, 50}};
    records.mask.left = 0;
    records.mask.top = 0;
    records.mask.width = 200;
    records.mask.height = 4;
    // The picture has the same width and height as the mask's own fields above; change them
    // together.
    MaskPicture picture;
    picture.width = 200;
    picture.height = 4;
    // Sets runs of 7 pixels with 14 clear ones between them. The pattern repeats after 21, which
    // does not divide the width of 200, so the four rows differ from one another.
    for (uint32_t i = 0; i < picture.width * picture.height; ++i) picture.pixels.push_back((i / 7) % 3 == 0);
    std::string error;
    // EXPECT and not ASSERT, because ASSERT needs a function that returns void.
    EXPECT_TRUE(EncodeMaskBitmap(picture, records.mask.bitmap, error)) << error;
    records.mask.obstacles = {1, 0};
    return records;
}

struct StructureSeed {
    const char* name;
    void (*change)(StructureRecords&);
    int32_t cut;  // bytes cut off the end
};

// The names double as file names. Except for the first seed and the cut one, each entry alters the
// base records before they are written, mostly by a single field, so a seed shows one odd case at
// a time.
const StructureSeed kStructureSeeds[] = {
    {"town", [](StructureRecords&) {}, 0},
    {"default-lift-to-nowhere",
     [](StructureRecords& r) {
         r.lift.kind = 0;
         r.lift.doors.clear();
         r.building.doors.clear();
         r.zones[1].target = JumpZone::kDefaultArea;
         r.door.sector.vertices.clear();
     },
     0},
    {"mask-without-obstacles", [](StructureRecords& r) { r.mask.obstacles.clear(); }, 0},
    {"unknown-door-sector", [](StructureRecords& r) { r.door.sectorB = 40; }, 0},
    {"door-on-a-door-sector", [](StructureRecords& r) { r.door.sectorB = 5; }, 0},
    {"unknown-jump-zone", [](StructureRecords& r) { r.lines[1].zone = 2; }, 0},
    {"unknown-mask-obstacle", [](StructureRecords& r) { r.mask.obstacles = {2}; }, 0},
    {"zone-above-the-planes", [](StructureRecords& r) { r.zones[0].layer = 3; }, 0},
    {"mask-cut", [](StructureRecords&) {}, 5},
};

}  // namespace

TEST(LevelStructuresCorpus, SeedsAreWhatTheWritersMake) {
    zrtest::SeedCorpus corpus("LevelStructures");
    for (const StructureSeed& seed : kStructureSeeds) {
        SCOPED_TRACE(seed.name);
        {
            // Built anew for each seed, so that one seed's change does not reach the next.
            StructureRecords records = Town();
            seed.change(records);
            KXFile file(seed.name, KXFile::ModeWrite);
            DataWriter out(file);
            records.Write(out);
            EXPECT_TRUE(out.Finish());
        }
        // The file has to be closed before it is cut, which the inner block sees to. A cut of 0
        // keeps the size; a cut must stay below the file's size, as the subtraction is unsigned.
        std::filesystem::resize_file(seed.name, std::filesystem::file_size(seed.name) - seed.cut);
        corpus.Check(seed.name);
    }
    // Stands after the loop because all the seeds must have been checked by then.
    corpus.ExpectNothingElse();
}
