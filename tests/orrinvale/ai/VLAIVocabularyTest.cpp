// The AI's vocabulary: the arithmetic of places, when two stimuli are the same, the debug names
// and the scripts' state codes, and the random value of a search.
#include <gtest/gtest.h>

#include "orrinvale/ai/VLArtificialIntelligence.h"
#include "orrinvale/ai/VLStimulus.h"
#include "zozorev/core/KXRandom.h"

namespace {

// The address is made up and belongs to no object. The tests compare the pointer and must not read
// through it.
VLSector* const kSomeSector = reinterpret_cast<VLSector*>(0x1000);

// The parameters come in the order layer, sector, because a layer alone is needed more often here,
// while the braces fill VLposition with the sector first.
VLposition At(float x, float y, uint16_t layer = 0, VLSector* sector = nullptr) { return VLposition{x, y, sector, layer}; }

TEST(VLPositionTest, PlacesSubtractToVectorsAndMoveKeepingSectorAndLayer) {
    const VLposition a = At(10.0f, 20.0f, 2, kSomeSector);
    const VLposition b = At(4.0f, 5.0f);
    // The places lie on different layers and in different sectors, and still the difference is
    // taken from the coordinates alone: 10 - 4 = 6 and 20 - 5 = 15.
    EXPECT_EQ(a - b, KXGeoVector2D(6.0f, 15.0f));
    EXPECT_EQ(KXGeoPoint2D(1.0f, 1.0f) - a, KXGeoVector2D(-9.0f, -19.0f));
    // Taking a point from a place gives a vector, while taking a vector from a place, as at the
    // end of this test, gives a moved place. The type of the right side decides which.
    EXPECT_EQ(a - KXGeoPoint2D(1.0f, 1.0f), KXGeoVector2D(9.0f, 19.0f));

    const VLposition moved = a + KXGeoPoint2D(1.0f, -2.0f);
    // The sum is 10 + 1 = 11 and 20 - 2 = 18, with layer 2 and the sector taken over from the
    // place. The point has neither, so the order of the two operands makes no difference.
    EXPECT_EQ(moved, At(11.0f, 18.0f, 2, kSomeSector));
    EXPECT_EQ(KXGeoPoint2D(1.0f, -2.0f) + a, moved);
    EXPECT_EQ(a - KXGeoVector2D(10.0f, 20.0f), At(0.0f, 0.0f, 2, kSomeSector));
}

TEST(VLPositionTest, PlacesAreEqualOnlyWithTheSamePointSectorAndLayer) {
    EXPECT_EQ(At(1.0f, 2.0f, 3, kSomeSector), At(1.0f, 2.0f, 3, kSomeSector));
    // Each of these pairs differs in a single field, so a comparison that forgot the field would
    // fail on exactly one line.
    EXPECT_NE(At(1.0f, 2.0f, 0), At(1.0f, 2.0f, 1)) << "another layer";
    EXPECT_NE(At(1.0f, 2.0f, 0), At(1.0f, 2.0f, 0, kSomeSector)) << "another sector";
    EXPECT_NE(At(1.0f, 2.0f), At(1.5f, 2.0f));
}

TEST(VLPositionTest, ABoxPlusAPlaceMovesBothCornersWhateverTheSectorAndLayer) {
    const KXGeoBoundingBox2D box(KXGeoPoint2D(-1.0f, -2.0f), KXGeoPoint2D(3.0f, 4.0f));
    // Both corners move by (10, 100): (-1, -2) goes to (9, 98) and (3, 4) to (13, 104), so the
    // size stays 4 by 6.
    const KXGeoBoundingBox2D moved = box + At(10.0f, 100.0f, 7, kSomeSector);
    EXPECT_EQ(moved, KXGeoBoundingBox2D(KXGeoPoint2D(9.0f, 98.0f), KXGeoPoint2D(13.0f, 104.0f)));
}

// Two stimuli of one type and info kind, built by the row's two fillers.
struct EqualityRow {
    const char* mpName;
    // The loop writes this into mlInfoKind of both stimuli; it selects which fields of the info
    // are compared.
    int32_t mlKind;
    // The fillers are plain function pointers, so the lambdas in the rows can't capture anything;
    // what they need has to be a constant or a function of the file.
    void (*mpFirst)(VLstimulusInfo&);
    void (*mpSecond)(VLstimulusInfo&);
    bool mbEqual;
};

// These addresses are made up too. They serve to tell two elements apart, and nothing may read
// through them.
VLElement* const kOne = reinterpret_cast<VLElement*>(0x10);
VLElement* const kTwo = reinterpret_cast<VLElement*>(0x20);

TEST(VLStimulusTest, StimuliCompareByWhatTheirKindIsAbout) {
    // An equal row sets some field differently that its kind must ignore, and an unequal row
    // differs in one that counts. The exceptions are the object's row, with nothing different, and
    // the last row, where even equal contents do not make the stimuli equal.
    const EqualityRow rows[] = {
        {"none", 0, [](VLstimulusInfo&) {}, [](VLstimulusInfo& i) { i.muwValue = 9; }, true},
        {"noises differing only in volume", 1,
         [](VLstimulusInfo& i) { i.mNoise = VLnoise{At(5, 6), NOISE_SCRIPT_0, 100, 3, 1}; },
         [](VLstimulusInfo& i) { i.mNoise = VLnoise{At(5, 6, 2), NOISE_SCRIPT_0, 40, 0, 7}; }, true},
        {"noises of two kinds", 1, [](VLstimulusInfo& i) { i.mNoise = VLnoise{At(5, 6), NOISE_SCRIPT_0, 0, 0, 0}; },
         [](VLstimulusInfo& i) { i.mNoise = VLnoise{At(5, 6), NOISE_SCRIPT_1, 0, 0, 0}; }, false},
        {"noises at two places", 1, [](VLstimulusInfo& i) { i.mNoise = VLnoise{At(5, 6), NOISE_OUCH, 0, 0, 0}; },
         [](VLstimulusInfo& i) { i.mNoise = VLnoise{At(5, 7), NOISE_OUCH, 0, 0, 0}; }, false},
        {"one point on two layers", 2, [](VLstimulusInfo& i) { i.mPosition = At(1, 2, 0); },
         [](VLstimulusInfo& i) { i.mPosition = At(1, 2, 1, kSomeSector); }, true},
        {"one element", 3, [](VLstimulusInfo& i) { i.mpElement = kOne; },
         [](VLstimulusInfo& i) {
             i.mpElement = kOne;
             // The second stimulus also gets a place that the first lacks. For kind 3 the element
             // alone decides, so they stay equal.
             i.mPosition = At(9, 9);
         },
         true},
        {"two elements", 3, [](VLstimulusInfo& i) { i.mpElement = kOne; }, [](VLstimulusInfo& i) { i.mpElement = kTwo; },
         false},
        {"a hint with another value", 4,
         [](VLstimulusInfo& i) {
             i.mPosition = At(1, 2);
             // Place and element agree here and the values 3 and 4 do not, so the value counts for
             // a hint. The next row changes the element instead and stays equal.
             i.muwValue = 3;
             i.mpElement = kOne;
         },
         [](VLstimulusInfo& i) {
             i.mPosition = At(1, 2);
             i.muwValue = 4;
             i.mpElement = kOne;
         },
         false},
        {"a hint about another element", 4,
         [](VLstimulusInfo& i) {
             i.mPosition = At(1, 2);
             i.mpElement = kOne;
         },
         [](VLstimulusInfo& i) {
             i.mPosition = At(1, 2);
             i.mpElement = kTwo;
         },
         true},
        {"an object", 5, [](VLstimulusInfo& i) { i.mpElement = kOne; }, [](VLstimulusInfo& i) { i.mpElement = kOne; }, true},
        {"a pair in the other order", 6,
         [](VLstimulusInfo& i) {
             // The elements are compared position by position, first with first and second with
             // second, so swapping the two makes another stimulus.
             i.mpElement = kOne;
             i.mpSecondElement = kTwo;
         },
         [](VLstimulusInfo& i) {
             i.mpElement = kTwo;
             i.mpSecondElement = kOne;
         },
         false},
        {"one element at two points", 7,
         [](VLstimulusInfo& i) {
             i.mpElement = kOne;
             // For kind 7 both parts count: the element is the same, but (1, 2) against (1, 3)
             // makes the two unequal.
             i.mPosition = At(1, 2);
         },
         [](VLstimulusInfo& i) {
             i.mpElement = kOne;
             i.mPosition = At(1, 3);
         },
         false},
        {"values, a place and an element: only the place counts", 8,
         [](VLstimulusInfo& i) {
             // One side sets muwValue and the other muwSecondValue, and the elements differ as
             // well, so all but the place disagrees.
             i.muwValue = 1;
             i.mPosition = At(1, 2);
             i.mpElement = kOne;
         },
         [](VLstimulusInfo& i) {
             i.muwSecondValue = 2;
             i.mPosition = At(1, 2);
             i.mpElement = kTwo;
         },
         true},
        {"two values", 9, [](VLstimulusInfo& i) { i.muwValue = 1; }, [](VLstimulusInfo& i) { i.muwValue = 2; }, false},
        {"a kind beyond the last", 10, [](VLstimulusInfo&) {}, [](VLstimulusInfo&) {}, false},
    };
    for (const EqualityRow& row : rows) {
        VLStimulus first = MakeStimulus(EVENT_HEAR);
        VLStimulus second = MakeStimulus(EVENT_HEAR);
        // MakeStimulus without an element doesn't set the row's kind, so it is written into both
        // by hand before the fillers run.
        first.mlInfoKind = second.mlInfoKind = row.mlKind;
        row.mpFirst(first.mInfo);
        row.mpSecond(second.mInfo);
        // The relayed mark is set on one side only. The rows that expect equality therefore also
        // show that it is not compared.
        second.mbRelayed = true;
        EXPECT_EQ(first == second, row.mbEqual) << row.mpName;
        // Both operators are asked, so that they can't drift apart and give the same answer for
        // one pair.
        EXPECT_EQ(first != second, !row.mbEqual) << row.mpName;
    }
    EXPECT_NE(MakeStimulus(EVENT_HEAR), MakeStimulus(EVENT_VIEW)) << "another type";
    VLStimulus element = MakeStimulus(EVENT_VIEW, kOne);
    VLStimulus none = MakeStimulus(EVENT_VIEW);
    // The type is the same and just one of them is about an element, so a difference in kind is
    // enough to make them unequal.
    EXPECT_NE(element, none) << "another info kind";
}

TEST(VLAIVocabularyTest, DebugNamesSpellTheWordsAndMarkTheValuesWithoutName) {
    using AI = VLArtificialIntelligence;
    const struct {
        std::string mstrName;
        const char* mpExpected;
    } rows[] = {
        {AI::SubstateToString(SUBSTATE_SLEEPING_FOREVER), "SUBSTATE-SLEEPING-FOREVER"},
        {AI::SubstateToString(VLsubstate(5)), "SUBSTATE-???"},
        {AI::SubstateToString(VLsubstate(0)), "SUBSTATE-???"},
        {AI::SubstateToString(VLsubstate(31)), "SUBSTATE-WONDERING-LOOKING-1-SIDEWARDS"},
        {AI::SubstateToString(VLsubstate(201)), "SUBSTATE-ATTACKING-ARCHER-WAIT-ON-ACHERY-PATH"},
        {AI::SubstateToString(VLsubstate(251)), "SUBSTATE-???"},
        {AI::SubstateToString(VLsubstate(253)), "SUBSTATE-SEEKING-GET-ALERTING-REPORT-FROM-CIVILIAN-LOOK"},
        {AI::SubstateToString(VLsubstate(254)), "SUBSTATE-???"},
        {AI::SubstateToString(VLsubstate(100000)), "SUBSTATE-???"},
        {AI::StimulusToString(EVENT_VIEW), "EVENT-VIEW"},
        {AI::StimulusToString(VLstimulusType(34)), "CALL-ALERT"},
        {AI::StimulusToString(VLstimulusType(70)), "EVENT-STOP"},
        {AI::StimulusToString(STIMULUS_FORCED_STATE), "EVENT-???"},
        {AI::DecisionToString(VLdecision(2)), "DECISION-???"},
        {AI::DecisionToString(VLdecision(3)), "DECISION-CASSOS"},
        {AI::DecisionToString(VLdecision(12)), "DECISION-LOOK-4-HELP"},
        {AI::DecisionToString(VLdecision(21)), "DECISION-LAST-RESERVE"},
        {AI::DecisionToString(VLdecision(22)), "DECISION-???"},
    };
    for (const auto& row : rows) EXPECT_EQ(row.mstrName, row.mpExpected);

    int named = 0;
    for (uint32_t value = 0; value < 256; ++value) {
        // The comparison binds tighter than the +=, so each value with a name adds 1 and the
        // others add 0.
        named += AI::SubstateToString(VLsubstate(value)) != "SUBSTATE-???";
    }
    // Of the 256 values 19 have no name, among them 0, 5, 251 and 254 from the rows above. Adding
    // or removing a name changes this count, even for a value that no row mentions.
    EXPECT_EQ(named, 237);
}

TEST(VLAIVocabularyTest, ScriptsSeeTheStatesUnderTheirOwnCodes) {
    // The index is the brain's state and the entry is what a script sees. States 0 to 3 keep their
    // number, 4 becomes 6, 5 becomes 4, 6 becomes 5, and both 7 and 8 show as 0, so a code can't
    // be turned back into a state for certain.
    const uint32_t codes[] = {0, 1, 2, 3, 6, 4, 5, 0, 0};
    for (uint32_t state = 0; state < 9; ++state) {
        EXPECT_EQ(VLArtificialIntelligence::AIStateCode(VLaIState(state)), codes[state]) << state;
    }
}

TEST(VLAIVocabularyTest, ARandomValueLiesBetweenItsBoundsAndIsTheLowerOneWhenTheyMeet) {
    // A fixed seed makes the 200 draws the same in each run, so the check that all values turn up
    // can't fail by chance.
    KXRandom::Seed(7);
    bool seen[5] = {};
    for (int i = 0; i < 200; ++i) {
        const int16_t value = VLArtificialIntelligence::RandomValue(DISTRIBUTION_UNIFORM, -2, 3);
        // The bounds are asserted and not just expected because the value is used as an index
        // below: -2 to 2 become 0 to 4, and anything else would write outside the array.
        ASSERT_GE(value, -2);
        ASSERT_LT(value, 3);
        seen[value + 2] = true;
    }
    // The lower bound can be drawn and the upper one can't, which leaves the five values -2, -1,
    // 0, 1 and 2; each must have come up.
    for (bool one : seen) EXPECT_TRUE(one);
    // With equal bounds the range is empty, as the upper one is excluded. The lower bound comes
    // back, so callers may pass two equal values.
    EXPECT_EQ(VLArtificialIntelligence::RandomValue(DISTRIBUTION_UNIFORM, 40, 40), 40);
}

}  // namespace
