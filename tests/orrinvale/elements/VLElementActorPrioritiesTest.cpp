// The actor's priority tables.
#include <gtest/gtest.h>

#include "orrinvale/engine/VLSequenceElementMovement.h"
#include "tests/orrinvale/elements/ElementFixture.h"
#include "tests/support/FatalReport.h"
#include "tests/support/ElementDoubles.h"

namespace {

using elementtest::ElementTest;
using zrtest::TestActor;

using ActorPrioritiesTest = ElementTest;

// Each pair holds a command and the priority that DeterminePriority must return for an element
// carrying it, so 172 gives 5 and 60 gives 10.
TEST_F(ActorPrioritiesTest, CommandsHaveTheirPriorities) {
    TestActor actor;
    const std::pair<uint32_t, uint32_t> rows[] = {{19, 0},  {1, 8},   {2, 8},   {10, 8},  {21, 8},  {25, 8},  {28, 8},
                                                  {71, 8},  {160, 8}, {164, 8}, {167, 8}, {169, 8}, {172, 5}, {173, 7},
                                                  {174, 7}, {20, 8},  {0, 10},  {60, 10}, {161, 10}, {168, 10}};
    for (const auto& [command, priority] : rows) {
        VLSequenceElement element(1, VLcommand(command), &actor);
        EXPECT_EQ(actor.DeterminePriority(&element), priority) << command;
    }
    // Command 20 gave 8 above as a plain element. As a movement element built with 0x2 it must
    // give 0, so the priority depends on more than the command.
    VLSequenceElementMovement offTheMap(1, VLcommand(20), &actor, VLanimation(6), 0x2u);
    EXPECT_EQ(actor.DeterminePriority(&offTheMap), 0u);
}

TEST_F(ActorPrioritiesTest, DecisionsComeFromBothPriorities) {
    TestActor actor;
    VLSequenceElement current(1, VLcommand(60), &actor);
    VLSequenceElement next(1, VLcommand(60), &actor);
    struct Row {
        uint32_t current, next, decision;
    };
    for (const Row& row : {Row{2, 2, 0}, Row{8, 8, 3}, Row{1, 1, 1}, Row{9, 10, 0}, Row{9, 0, 3}, Row{9, 12, 3},
                           Row{0, 5, 1}, Row{1, 2, 3}, Row{6, 1, 2}, Row{8, 7, 2}, Row{7, 9, 0}, Row{12, 10, 3},
                           Row{3, 0, 0}, Row{4, 3, 3}, Row{5, 5, 3}}) {
        // Both priorities are overwritten before each call, so the same two elements serve for all
        // rows and may share command 60.
        current.mePriority = VLpriority(row.current);
        next.mePriority = VLpriority(row.next);
        EXPECT_EQ(actor.DecidePriorities(&current, &next), row.decision) << row.current << " against " << row.next;
    }
}

// The order of the arguments matters: 8 against 7 reads row 8, column 7 and gives 2, while 7
// against 8 gives 3.
TEST_F(ActorPrioritiesTest, EveryCellOfTheDecisionTable) {
    // Rows: the current element's priority 0 to 10 and above; columns: the new one's, likewise.
    const char* const table[12] = {
        "111111111111", "113222111111", "110222111111", "013000000000", "013300000000", "113113111111",
        "123332111111", "323332333003", "223332323003", "333333333303", "333333333333", "333333333333",
    };
    TestActor actor;
    VLSequenceElement current(1, VLcommand(60), &actor);
    VLSequenceElement next(1, VLcommand(61), &actor);
    for (uint32_t row = 0; row < 12; ++row) {
        for (uint32_t column = 0; column < 12; ++column) {
            // Above 10 is taken as 11 and as 200.
            for (uint32_t above : {11u, 200u}) {
                // Index 11 stands for everything above 10. The other indexes are the priority
                // itself, so cells outside the last row and column are simply checked twice.
                current.mePriority = VLpriority(row == 11 ? above : row);
                next.mePriority = VLpriority(column == 11 ? above : column);
                // Subtracting '0' turns the digit in the table into the number that
                // DecidePriorities returns.
                EXPECT_EQ(actor.DecidePriorities(&current, &next), static_cast<uint32_t>(table[row][column] - '0'))
                    << current.mePriority << " against " << next.mePriority;
            }
        }
    }
}

TEST_F(ActorPrioritiesTest, OnlyElementsOfFamilyZeroAreActors) {
    TestActor actor;
    zrtest::TestElement object(3);
    EXPECT_EQ(AsActor(&actor), &actor);
    // An element built with 3 is no error: AsActor quietly returns null for it, as it does for a
    // null pointer.
    EXPECT_EQ(AsActor(&object), nullptr);
    EXPECT_EQ(AsActor(nullptr), nullptr);
    // This element is built with 0 but is no TestActor. AsActor must report that as fatal instead
    // of returning null as it does for the other element.
    zrtest::TestElement impostor(0);
    EXPECT_FATAL_REPORT(AsActor(&impostor), "Element 2 of code 0 does not answer as a actor");
}

}  // namespace
