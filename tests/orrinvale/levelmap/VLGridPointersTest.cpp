// The level's pointers to its gates, raised floors and sight obstacles in save streams.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "orrinvale/levelmap/VLGate.h"
#include "tests/orrinvale/levelmap/LevelMapFixture.h"
#include "tests/support/ReportLog.h"
#include "tests/support/SeedCorpus.h"

namespace {

using levelmaptest::LevelMapTest;

// Writes pointers to gates, raised floors and sight obstacles into a stream as 16-bit numbers and
// turns them back into pointers. Gates and floors are stored as their place in the grid's tables,
// obstacles as their number less one, and -1 stands for none. SetUp fills the tables; one test
// follows known and unknown objects through a file and back, the other feeds in numbers the tables
// do not have. The same methods serve both directions, so reads must follow the order of the
// writes.
class VLGridPointersTest : public LevelMapTest {
protected:
    void SetUp() override {
        LevelMapTest::SetUp();
        VLFastFindGrid& grid = MakeGrid(2, 2, 1);
        // The ground's default floor (number 0) first, as the level's loading makes it, then the
        // level's obstacles numbered from 1; the grid deletes the default one.
        grid.GetProjectionAreas().InsertLast(new VLSightObstacle(VLsightObstacleTypeFloor));
        // The test keeps ownership of these three and hands the grid plain pointers.
        for (std::unique_ptr<VLSightObstacle>& obstacle : mObstacles) {
            obstacle = std::make_unique<VLSightObstacle>();
            grid.GetSightObstacles().InsertLast(obstacle.get());
        }
        // Obstacle number 2 is a floor as well, at place 1 behind the ground.
        grid.GetProjectionAreas().InsertLast(mObstacles[1].get());
        // The grid owns its gates.
        for (VLGate*& gate : mGates) grid.GetGates().InsertLast(gate = new VLGate());
    }

    std::unique_ptr<VLSightObstacle> mObstacles[3];
    VLGate* mGates[2] = {};
    // In none of the tables: an unknown floor when writing, and when reading a start value that
    // shows whether the pointer was changed.
    VLSightObstacle mStranger;
};

TEST_F(VLGridPointersTest, GatesFloorsAndObstaclesAreSavedByPlaceOrNumber) {
    VLFastFindGrid& grid = *mpGrid;
    VLSightObstacle* ground = grid.GetProjectionAreas()[0];
    VLSightObstacle* const none = nullptr;
    auto* secondGate = mGates[1];
    VLGate stranger;
    VLGate* strangeGate = &stranger;
    EXPECT_EQ(mObstacles[0]->mulNumber, 1u);
    {
        KXFile file("pointers.bin", KXFile::ModeWrite);
        // The method takes the address of a pointer because reading replaces it, so the loop works
        // on a copy.
        for (VLGate* gate : {secondGate, static_cast<VLGate*>(nullptr), strangeGate})
            EXPECT_TRUE(grid.SerializeGatePointer(file, &gate));
        for (VLSightObstacle* floor : {mObstacles[1].get(), ground, none, &mStranger})
            EXPECT_TRUE(grid.SerializeProjectionAreaPointer(file, &floor));
        for (VLSightObstacle* obstacle : {mObstacles[0].get(), mObstacles[2].get(), none})
            EXPECT_TRUE(grid.SerializeSightObstaclePointer(file, &obstacle));
    }
    const std::vector<char> bytes = zrtest::ReadFileBytes("pointers.bin");
    std::vector<int16_t> stored;
    // Joins two bytes with the low one first; FF FF becomes -1.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        stored.push_back(
            static_cast<int16_t>(static_cast<uint8_t>(bytes[i]) | static_cast<uint8_t>(bytes[i + 1]) << 8));
    // Obstacle 1 is stored as 0; a gate or floor the tables lack as none.
    EXPECT_EQ(stored, (std::vector<int16_t>{1, -1, -1, 1, 0, -1, -1, 0, 2, -1}));

    KXFile file("pointers.bin", KXFile::ModeRead);
    const std::vector<VLGate*> gates = {secondGate, nullptr, nullptr};
    for (VLGate* expected : gates) {
        // Starts from a gate that is not the right answer in any round, so a null result proves
        // that reading cleared the pointer.
        VLGate* gate = strangeGate;
        EXPECT_TRUE(grid.SerializeGatePointer(file, &gate));
        EXPECT_EQ(gate, expected);
    }
    for (VLSightObstacle* expected : {mObstacles[1].get(), ground, none,
                                      none}) {
        VLSightObstacle* floor = &mStranger;
        EXPECT_TRUE(grid.SerializeProjectionAreaPointer(file, &floor));
        EXPECT_EQ(floor, expected);
    }
    for (VLSightObstacle* expected : {mObstacles[0].get(), mObstacles[2].get(), none}) {
        VLSightObstacle* obstacle = &mStranger;
        EXPECT_TRUE(grid.SerializeSightObstaclePointer(file, &obstacle));
        EXPECT_EQ(obstacle, expected);
    }
}

TEST_F(VLGridPointersTest, APlaceOutsideItsTableOrACutStreamIsReportedAndFails) {
    VLFastFindGrid& grid = *mpGrid;
    {
        KXFile file("places.bin", KXFile::ModeWrite);
        // Places for gates are 0 and 1, for obstacles 0 to 2 and for floors 0 and 1, so 2, 3 and 5
        // lie beyond their tables and -2 lies below the -1 for none. The single byte written last
        // is too short for a number.
        for (int16_t place : {int16_t(2), int16_t(-2), int16_t(3), int16_t(5)}) file.Serialize(&place, 2);
        file.Serialize("x", 1);
    }
    KXFile file("places.bin", KXFile::ModeRead);
    zrtest::ReportLog reports;
    VLGate* gate = nullptr;
    VLSightObstacle* obstacle = &mStranger;
    EXPECT_FALSE(grid.SerializeGatePointer(file, &gate));
    // A refused number has still been taken from the stream, so the next call meets the next one.
    // These calls have to keep the order in which the values were written.
    EXPECT_FALSE(grid.SerializeSightObstaclePointer(file, &obstacle));
    EXPECT_FALSE(grid.SerializeSightObstaclePointer(file, &obstacle));
    EXPECT_FALSE(grid.SerializeProjectionAreaPointer(file, &obstacle));
    EXPECT_EQ(obstacle, &mStranger) << "left as it was";
    EXPECT_FALSE(grid.SerializeProjectionAreaPointer(file, &obstacle));
    EXPECT_EQ(reports.Messages(),
              (std::vector<std::string>{"Serializing unknown gate (2).", "Serializing unknown sight obstacle (-2).",
                                        "Serializing unknown sight obstacle (3).",
                                        "Serializing unknown projection area (5).",
                                        "Serialize failed reason is read error"}));
}

}  // namespace
