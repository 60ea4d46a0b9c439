/*
 * Checks how an element is turned into its human, playable character, NPC, soldier, mobile or
 * scenery side. The kind code given to the constructor selects which queries should answer, and
 * the query bases a double inherits supply the answers, so the two must agree. The tests compare a
 * table of kinds with the six conversions, follow the results back to their elements, and expect a
 * fatal report when code and bases disagree.
 */
#include <gtest/gtest.h>

#include "orrinvale/ai/VLNPCInterface.h"
#include "orrinvale/elements/VLMobileInterface.h"
#include "orrinvale/humans/VLHumanInterface.h"
#include "orrinvale/humans/VLPCInterface.h"
#include "tests/orrinvale/elements/ElementFixture.h"
#include "tests/support/FatalReport.h"

namespace {

using elementtest::ElementTest;
using zrtest::TestElement;

// Code 20 answers as human, NPC and soldier at once, so the double needs all three bases.
struct Soldier : TestElement, zrtest::HumanQueries, zrtest::NPCQueries, zrtest::SoldierQueries {
    Soldier() : TestElement(20) {}
};
struct Civilian : TestElement, zrtest::HumanQueries, zrtest::NPCQueries {
    Civilian() : TestElement(4) {}
};
struct Cart : TestElement, zrtest::MobileQueries {
    Cart() : TestElement(2) {}
};
// The code is a parameter because two codes, 1 and 5, both answer as scenery.
struct Scenery : TestElement, zrtest::SceneryQueries {
    explicit Scenery(uint32_t code) : TestElement(code) {}
};

using ElementQueryTest = ElementTest;

TEST_F(ElementQueryTest, EachKindAnswersTheQueriesItsCodeSays) {
    zrtest::TestPC pc;
    Soldier soldier;
    Civilian civilian;
    Cart cart;
    Scenery animation(1), maskedPart(5);
    TestElement animal(0), object(3);
    const struct {
        VLElement* element;
        bool human, pc, npc, soldier, mobile, scenery;
    } rows[] = {
        {&pc, true, true, false, false, false, false},
        {&soldier, true, false, true, true, false, false},
        {&civilian, true, false, true, false, false, false},
        {&cart, false, false, false, false, true, false},
        {&animation, false, false, false, false, false, true},
        {&maskedPart, false, false, false, false, false, true},
        {&animal, false, false, false, false, false, false},
        {&object, false, false, false, false, false, false},
        {nullptr, false, false, false, false, false, false},
    };
    for (const auto& row : rows) {
        // The null row has no code to read, so 999 labels it in a failure message.
        SCOPED_TRACE(row.element != nullptr ? row.element->mulCode : 999);
        EXPECT_EQ(AsHuman(row.element) != nullptr, row.human);
        EXPECT_EQ(AsPC(row.element) != nullptr, row.pc);
        EXPECT_EQ(AsNPC(row.element) != nullptr, row.npc);
        EXPECT_EQ(AsSoldier(row.element) != nullptr, row.soldier);
        EXPECT_EQ(AsMobile(row.element) != nullptr, row.mobile);
        EXPECT_EQ(AsScenery(row.element) != nullptr, row.scenery);
    }
}

TEST_F(ElementQueryTest, TheQueriesLeadBackToTheirElement) {
    zrtest::TestPC pc;
    Soldier soldier;
    Cart cart;
    // The query classes are bases beside the element, so a converted pointer may hold a different
    // address; GetElement leads back to the element itself.
    EXPECT_EQ(AsPC(&pc)->GetElement(), &pc);
    EXPECT_EQ(AsHuman(&pc)->GetElement(), &pc);
    EXPECT_EQ(AsSoldier(&soldier)->GetElement(), &soldier);
    EXPECT_EQ(AsNPC(&soldier)->GetElement(), &soldier);
    EXPECT_EQ(AsMobile(&cart)->GetElement(), &cart);
    soldier.mulCamp = 1;
    EXPECT_EQ(AsHuman(&soldier)->GetCamp(), 1u);
}

TEST_F(ElementQueryTest, AnElementWhoseCodeSaysAKindItDoesNotAnswerIsAFault) {
    // Code 12 claims a playable character, but a bare TestElement has no such base. The report is
    // expected from AsPC itself, so its result goes unused.
    EXPECT_FATAL_REPORT(
        {
            TestElement impostor(12);
            AsPC(&impostor);
        },
        "Element 0 of code 12 does not answer as a playable character");
}

}  // namespace
