// The actor's priority tables.
#include <gtest/gtest.h>

#include "orrinvale/engine/VLSequenceElementMovement.h"
#include "tests/orrinvale/elements/ElementFixture.h"
#include "tests/support/FatalReport.h"
#include "tests/support/SequenceDoubles.h"

namespace {

using elementtest::ElementTest;
using zrtest::CommandActor;

using ActorPrioritiesTest = ElementTest;

TEST_F(ActorPrioritiesTest, CommandsHaveTheirPriorities) {
    CommandActor actor;
    const std::pair<uint32_t, uint32_t> rows[] = {{19, 0},  {1, 8},   {2, 8},   {10, 8},  {21, 8},  {25, 8},  {28, 8},
                                                  {71, 8},  {160, 8}, {164, 8}, {167, 8}, {169, 8}, {172, 5}, {173, 7},
                                                  {174, 7}, {20, 8},  {0, 10},  {60, 10}, {161, 10}, {168, 10}};
    for (const auto& [command, priority] : rows) {
        VLSequenceElement element(1, VLcommand(command), &actor);
        EXPECT_EQ(actor.DeterminePriority(&element), priority) << command;
    }
    VLSequenceElementMovement offTheMap(1, VLcommand(20), &actor, VLanimation(6), 0x2u);
    EXPECT_EQ(actor.DeterminePriority(&offTheMap), 0u);
}

TEST_F(ActorPrioritiesTest, DecisionsComeFromBothPriorities) {
    CommandActor actor;
    VLSequenceElement current(1, VLcommand(60), &actor);
    VLSequenceElement next(1, VLcommand(60), &actor);
    struct Row {
        uint32_t current, next, decision;
    };
    for (const Row& row : {Row{2, 2, 0}, Row{8, 8, 3}, Row{1, 1, 1}, Row{9, 10, 0}, Row{9, 0, 3}, Row{9, 12, 3},
                           Row{0, 5, 1}, Row{1, 2, 3}, Row{6, 1, 2}, Row{8, 7, 2}, Row{7, 9, 0}, Row{12, 10, 3},
                           Row{3, 0, 0}, Row{4, 3, 3}, Row{5, 5, 3}}) {
        current.mePriority = VLpriority(row.current);
        next.mePriority = VLpriority(row.next);
        EXPECT_EQ(actor.DecidePriorities(&current, &next), row.decision) << row.current << " against " << row.next;
    }
}

TEST_F(ActorPrioritiesTest, OnlyElementsOfFamilyZeroAreActors) {
    CommandActor actor;
    zrtest::TestElement object(3);
    EXPECT_EQ(AsActor(&actor), &actor);
    EXPECT_EQ(AsActor(&object), nullptr);
    EXPECT_EQ(AsActor(nullptr), nullptr);
    zrtest::TestElement impostor(0);
    EXPECT_FATAL_REPORT(AsActor(&impostor), "Element 2 of code 0 does not answer as a actor");
}

}  // namespace
