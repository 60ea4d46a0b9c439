// The NPC's waypoint macro assembler: the block laid out as the cart's (header, alternatives,
// length-prefixed lists), each command with its operands, and the sources it refuses. The brain
// reading the blocks back is tested with the AI (tests/orrinvale/ai/VLAIDutyTest.cpp).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tools/ManifestText.h"
#include "tools/levelmap/WaypointMacroAssembler.h"

namespace {

// Text is split into words first, so a line break in a source counts as no more than a space, and
// a ManifestError from either step reaches the caller.
std::vector<uint8_t> Assemble(const std::string& text) { return waypointmacro::AssembleWords(SplitManifestWords(text)); }

TEST(WaypointMacroAssemblerTest, BytesLayDirectionsAlternativesAndCommandListsOut) {
    std::vector<uint8_t> bytes =
        Assemble("direction forward branch 30 run wait 50 branch 50 lookleft lookright patrolstop patroldirection 3 "
                 "patrolstart direction backward branch 100 jump 5 checkforsync 1 300 7");
    // Offsets count from the start of the block, low byte first. The two-byte count and two
    // three-byte entries fill 8 bytes; forward's table takes 2 + 2 * 3 = 8 more, so backward's
    // starts at 16 and the lists at 21.
    const std::vector<uint8_t> header = {
        0x02, 0x00, 0x01, 0x08, 0x00, 0x02, 0x10, 0x00,  // two directions: tables at 8 and 16
        0x02, 0x00, 0x1E, 0x15, 0x00, 0x32, 0x1B, 0x00,  // forward: 30 % at 21, 50 % at 27
        0x01, 0x00, 0x64, 0x24, 0x00};                   // backward: 100 % at 36
    // Must stop the test here: the iterators below step 21 bytes in and would run past a shorter
    // block.
    ASSERT_GE(bytes.size(), header.size());
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 21), header);
    // Each list: its length (run 1 + wait 3; 1 + 1 + 1 + 3 + 1; 3 + 7), then its commands.
    const std::vector<uint8_t> lists(bytes.begin() + 21, bytes.end());
    // The first list takes 2 + 4 bytes from 21, which puts the second at 27; that one takes 2 + 7,
    // which puts the third at 36, as the header says. The length leaves out its own two bytes.
    const std::vector<uint8_t> expectedLists = {0x04, 0x00, 0x09, 0x04, 0x32, 0x00,
                                                0x07, 0x00, 0x0B, 0x0C, 0x0E, 0x0F, 0x03, 0x00, 0x10,
                                                0x0A, 0x00, 0x02, 0x05, 0x00, 0x06, 0x01, 0x00, 0x2C, 0x01, 0x07, 0x00};
    EXPECT_EQ(lists, expectedLists);
}

// One command and the bytes expected for it: the opcode, then each operand in two bytes.
struct OpcodeRow {
    const char* mpSource;
    std::vector<uint8_t> mvecBytes;
};

TEST(WaypointMacroAssemblerTest, EveryCommandHasItsOpcodeAndOperands) {
    // 258 is 0x0102, so its bytes 2, 1 would show a swapped order, which small operands with a
    // zero high byte show less plainly.
    const OpcodeRow rows[] = {
        {"reverse", {0}},           {"skip", {1}},          {"jump 258", {2, 2, 1}},   {"turn 15", {3, 15, 0}},
        {"wait 60", {4, 60, 0}},    {"checkfor 2 90", {5, 2, 0, 90, 0}},
        {"checkforsync 2 90 4", {6, 2, 0, 90, 0, 4, 0}},   {"post", {7}},           {"route 1", {8, 1, 0}},
        {"run", {9}},               {"walk", {10}},         {"lookleft", {11}},        {"lookright", {12}},
        {"bend 20", {13, 20, 0}},   {"patrolstop", {14}},   {"patroldirection 8", {15, 8, 0}},
        {"patrolstart", {16}},      {"end", {17}},
    };
    for (const OpcodeRow& row : rows) {
        SCOPED_TRACE(row.mpSource);
        // One direction with one branch fixes the header at 2 + 3 + 2 + 3 = 10 bytes, so the
        // list's length stands at 10 and its commands start at 12.
        const std::vector<uint8_t> bytes = Assemble(std::string("direction both branch 100 ") + row.mpSource);
        ASSERT_GE(bytes.size(), 12u);
        EXPECT_EQ(bytes[10], row.mvecBytes.size());
        EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 12, bytes.end()), row.mvecBytes);
    }
}

TEST(WaypointMacroAssemblerTest, BadSourcesAreRefused) {
    // Some sources sit just past what the tests above accept: turn 16 against 15, or shares of 60
    // + 50 = 110 where 30 + 50 = 80 passes. 70000 exceeds 65535, the most a two-byte operand
    // holds.
    for (const char* source :
         {"branch 10", "direction both wait 3", "direction sideways branch 10", "direction both branch 101",
          "direction both branch 60 branch 50", "direction both branch 10 speed 3", "direction both branch 10 wait",
          "direction both branch 10 wait 70000", "direction both branch 10 turn 16",
          "direction both branch 10 patroldirection 20", "direction both branch 10 checkfor 1",
          "direction both direction forward direction backward", "direction both"}) {
        SCOPED_TRACE(source);
        EXPECT_THROW(Assemble(source), ManifestError);
    }
}

}  // namespace
