// Recording a sequence as scripts do it: Start, the steps that Then closes, Thanx launching the
// sequence or dropping an empty one, the refusals around them, and where recorded walks start.
#include "orrinvale/levelmap/VLPointScript.h"
#include "tests/orrinvale/script/NativesFixture.h"
#include "tests/orrinvale/script/RecordingFixture.h"

namespace scripttest {
namespace {

// The recorders do not share one wording for a missing recording: this one is RecordTimer's, and
// RecordLockUser answers with another.
constexpr char kNotStarted[] = "Script error in RecordTimer: trying to record in a sequence without having started one.";

// Works on the recording's static state without the demo mission, so actors and points here have
// null sectors unless a test sets them.
class RecordingTest : public NativesTest {
protected:
    // The live sequences of the manager.
    int32_t Live() { return Manager().mlistSequences.GetSize(); }

    ElementNames mNames;
};

// Level 1 means an open recording and level 0 none. Then leaves an empty step at 1, and Thanx
// still returns 1 although it reports the empty sequence and hands nothing to the manager.
TEST_F(RecordingTest, StartThenThanxAloneDropTheEmptySequence) {
    EXPECT_EQ(Native("Start"), 1u);
    EXPECT_EQ(VLScript::muwSequenceLevel, 1u);
    ASSERT_NE(VLScript::mpSequence, nullptr);
    EXPECT_EQ(VLScriptInterface::mpInstance->GetSequenceLevel(), 1u);
    EXPECT_EQ(Native("Then"), 1u);
    EXPECT_EQ(Native("Thanx"), 1u);
    EXPECT_EQ(Reports(), std::vector<std::string>{"Script Error: Trying to launch an empty sequence."});
    EXPECT_EQ(VLScript::mpSequence, nullptr);
    EXPECT_EQ(VLScript::muwSequenceLevel, 0u);
    EXPECT_EQ(Live(), 0);
}

TEST_F(RecordingTest, ThenClosesOnlyAStepThatHoldsSomething) {
    Native("Start");
    EXPECT_EQ(Native("RecordLockUser"), 1u);
    // The lock is at level 1, so the step holds something and the level goes to 2. The repeated
    // call finds nothing at level 2 and leaves it there. The timer and the camera release then
    // share level 2, and the next Then gives 3.
    EXPECT_EQ(Native("Then"), 2u);
    // A second Then without a command between changes nothing.
    EXPECT_EQ(Native("Then"), 2u);
    EXPECT_EQ(Native("RecordTimer", {5}), 1u);
    EXPECT_EQ(Native("RecordClearCameraLock"), 1u);
    EXPECT_EQ(Native("Then"), 3u);
    EXPECT_EQ(Native("RecordUnLockUser"), 1u);
    EXPECT_EQ(Recorded(mNames),
              (std::vector<std::string>{"plain 4 - L1", "generic 11 - L2 {2:5}", "plain 14 - L2", "plain 5 - L3"}));
    // Kept aside because Thanx clears the static pointer; the manager must then hold this very
    // object and not a copy.
    VLSequence* sequence = VLScript::mpSequence;
    EXPECT_EQ(Native("Thanx"), 1u);
    EXPECT_TRUE(Reports().empty());
    // The manager has it, launched: the user's lock is carried out at once, so the second step
    // started too (the timer counting, the camera's release waiting for the next tick); the
    // third waits for them.
    ASSERT_EQ(Live(), 1);
    EXPECT_EQ(Manager().mlistSequences[0], sequence);
    EXPECT_TRUE(sequence->mbLaunched);
    EXPECT_EQ(sequence->muwCurrentLevel, 2u);
    EXPECT_EQ(sequence->mlistElements[0]->GetState(), VLSequenceElement::StateFinished);
    EXPECT_EQ(Engine().mlistDelayedGenerics.GetSize(), 1);
    EXPECT_TRUE(Manager().IsOnToBeLauchedList(sequence->mlistElements[2]));
    EXPECT_EQ(sequence->mlistElements[3]->GetState(), VLSequenceElement::StateNew);
    EXPECT_FALSE(Manager().IsOnToBeLauchedList(sequence->mlistElements[3]));
}

// A refused Start returns 0 and leaves the open recording as it was, with its pointer and its
// elements.
TEST_F(RecordingTest, OneRecordingAtATime) {
    EXPECT_EQ(Native("Start"), 1u);
    Native("RecordLockUser");
    VLSequence* first = VLScript::mpSequence;
    EXPECT_EQ(Native("Start"), 0u);
    EXPECT_EQ(Reports(), std::vector<std::string>{"Script error in Start: you cannont start a new record sequence "
                                                  "while another is still being recorded."});
    EXPECT_EQ(VLScript::mpSequence, first);
    EXPECT_EQ(Recorded(mNames), std::vector<std::string>{"plain 4 - L1"});
    EXPECT_EQ(Native("Thanx"), 1u);

    // Closed: Then and Thanx refuse, and so do the recorders until the next Start.
    EXPECT_EQ(Native("Then"), 0u);
    EXPECT_EQ(Native("Thanx"), 0u);
    EXPECT_EQ(Native("RecordTimer", {3}), 0u);
    EXPECT_EQ(Native("RecordLockUser"), 0u);
    // One report for each of the four refused calls, in the order they were made.
    EXPECT_EQ(Reports(), (std::vector<std::string>{
                             "Trying to increment the sequence level without starting a sequence",
                             "Script Error in Thanx: End a sequence recording without ever started it.", kNotStarted,
                             "Script Error: to declare a fire at sequence you must initialize the sequence at first"}));
    EXPECT_EQ(VLScript::mpSequence, nullptr);
    // The one sequence is the recording that Thanx launched; the calls refused since then added
    // none.
    EXPECT_EQ(Live(), 1);
    EXPECT_EQ(Native("Start"), 1u);
    EXPECT_EQ(Native("RecordTimer", {3}), 1u);
    EXPECT_EQ(Recorded(mNames), std::vector<std::string>{"generic 11 - L1 {2:3}"});
}

// A recorded end may not pass from one recording into another, or a walk would be planned from a
// place its actor never reached.
TEST_F(RecordingTest, StartAndThanxEmptyTheMotionLists) {
    auto* pc = Make<zrtest::TestPC>();
    VLPointScript target;
    target.x = 10.0f;
    target.y = 20.0f;
    // The Start round leaves its recording open, so Thanx in the second round has one to close.
    for (const char* native : {"Start", "Thanx"}) {
        SCOPED_TRACE(native);
        VLposition start;
        // Called directly, with no recorder in between, this puts one actor and its end into the
        // lists even when no recording is open.
        VLScript::UpdateMotionStartPosition(pc, start, &target);
        ASSERT_EQ(VLScript::mlistMovingActors.GetSize(), 1);
        Native(native);
        EXPECT_EQ(VLScript::mlistMovingActors.GetSize(), 0);
        EXPECT_EQ(VLScript::mlistMotionTargets.GetSize(), 0);
    }
}

// Each call does two things in a fixed order: it writes the actor's present start into the second
// argument, then notes the target as the actor's new end. The first call for an actor gives its
// sprite's position, later ones the target of the call before.
TEST_F(RecordingTest, AWalkStartsWhereTheActorsLastRecordedWalkEnds) {
    auto* a = Make<zrtest::TestPC>();
    auto* b = Make<zrtest::TestCivilian>();
    a->mpSprite->mpointMap = KXGeoPoint2D(1.0f, 2.0f);
    a->mpSprite->musLayer = 3;
    b->mpSprite->mpointMap = KXGeoPoint2D(7.0f, 8.0f);
    b->mpSprite->musLayer = 0;
    VLPointScript first, second;
    first.x = 100.0f;
    first.y = 110.0f;
    first.musLayer = 1;
    second.x = 200.0f;
    second.y = 210.0f;
    second.musLayer = 2;

    VLposition start;
    VLScript::UpdateMotionStartPosition(a, start, &first);
    EXPECT_EQ(start, (VLposition{1.0f, 2.0f, nullptr, 3}));
    VLScript::UpdateMotionStartPosition(b, start, &second);
    EXPECT_EQ(start, (VLposition{7.0f, 8.0f, nullptr, 0}));
    // The second call for a returns (100, 110) on layer 1, the target of its first; b's call in
    // between has no effect on it.
    VLScript::UpdateMotionStartPosition(a, start, &second);
    EXPECT_EQ(start, (VLposition{100.0f, 110.0f, nullptr, 1}));
    VLScript::UpdateMotionStartPosition(a, start, &first);
    EXPECT_EQ(start, (VLposition{200.0f, 210.0f, nullptr, 2}));
    // The two lists run side by side, with one entry for each actor in the order of its first
    // walk. Four calls leave two entries, and a's holds the target of its last call.
    ASSERT_EQ(VLScript::mlistMovingActors.GetSize(), 2);
    EXPECT_EQ(VLScript::mlistMovingActors[0], a);
    EXPECT_EQ(VLScript::mlistMotionTargets[0], (VLposition{100.0f, 110.0f, nullptr, 1}));
    EXPECT_EQ(VLScript::mlistMotionTargets[1], (VLposition{200.0f, 210.0f, nullptr, 2}));
}

// ClearStatics drops a recording even when it already holds a command. Without that, the Start
// below would be refused as a second recording.
TEST_F(RecordingTest, TheMissionsEndClosesARecording) {
    Native("Start");
    Native("RecordLockUser");
    VLScript::ClearStatics();
    EXPECT_EQ(VLScript::mpSequence, nullptr);
    EXPECT_EQ(VLScript::muwSequenceLevel, 0u);
    EXPECT_EQ(Native("Start"), 1u);
    EXPECT_TRUE(Reports().empty());
}

}  // namespace
}  // namespace scripttest
