// A cinematic recorded by an assembled mission script on the demo mission "Thornbury" and played
// by the world tick: the user locked, the camera scrolled to the yard, a character walking to two
// points one after the other, another turning to the first point and speaking, a pause of ten
// ticks, the user unlocked. The steps run in order, the pause lasts its ten ticks, the walker
// stops at the second point, and the world saved halfway loads and saves again the same bytes.
#include <algorithm>
#include <vector>

#include "orrinvale/elements/VLElementMakers.h"
#include "orrinvale/engine/VLMessage.h"
#include "orrinvale/humans/VLElementActorPC.h"
#include "orrinvale/levelmap/VLPointScript.h"
#include "tests/orrinvale/script/NativesFixture.h"
#include "tests/orrinvale/script/RecordingFixture.h"

namespace scripttest {
namespace {

// The mission script: Play records the cinematic and launches it, answering what Thanx answers.
constexpr char kCinematic[] = R"(
class Cinematic
function Play walker first second speaker
temp a b c r
BeginFunction
    NativeCall Start
    NativeCall RecordLockUser
    GetParam a, first
    NativeParam a
    NativeCall RecordScrollCameraTo
    GetParam a, walker
    NativeParam a
    GetParam b, first
    NativeParam b
    Affect0ConstantInteger c, 0
    NativeParam c
    NativeCall RecordMove
    NativeCall Then
    GetParam a, walker
    NativeParam a
    GetParam b, second
    NativeParam b
    Affect0ConstantInteger c, 0
    NativeParam c
    NativeCall RecordMove
    NativeCall Then
    GetParam a, speaker
    NativeParam a
    GetParam b, first
    NativeParam b
    NativeCall RecordTurnTo
    GetParam a, speaker
    NativeParam a
    Affect0ConstantInteger b, 3
    NativeParam b
    Affect0ConstantInteger c, 0
    NativeParam c
    NativeCall RecordSpeakPC
    NativeCall Then
    Affect0ConstantInteger a, 10
    NativeParam a
    NativeCall RecordTimer
    NativeCall Then
    NativeCall RecordUnLockUser
    NativeCall Thanx
    NativeGetReturn r
    ReturnVal r
)";

// The team's characters, made again from their master code at a load.
VLElement* RebuildCharacter(VLPCDescription* description) {
    auto* pc = new zrtest::TestPC();
    pc->mpDescription = description;
    pc->mpProfile = &worldtest::gThirdListed;
    return pc;
}

class CinematicTest : public DemoNativesTest {
protected:
    void SetUp() override {
        DemoNativesTest::SetUp();
        VLElementMakers::SetMasterRow(1, &RebuildCharacter);
        zrtest::ScriptedSprite::sbSavePositions = true;
        LoadScript(kCinematic);
        mpScript = std::make_unique<VMCoreCustom>();
        ASSERT_TRUE(mpScript->Bind("Cinematic"));
        mhFirst = Point(KXGeoPoint2D(420, 520));
        mhSecond = Point(KXGeoPoint2D(300, 520));
    }
    void TearDown() override {
        mpScript.reset();
        zrtest::ScriptedSprite::sbSavePositions = false;
        DemoNativesTest::TearDown();
    }

    VMHandle Point(const KXGeoPoint2D& at) {
        auto* point = new VLPointScript();
        point->x = at.x;
        point->y = at.y;
        Engine().mFastFindGrid.GetSector(at, at, 0, point->mpSector);
        return VLScript::StoreScriptLocation(point);
    }
    std::vector<uint8_t> Save() {
        bool written = false;
        std::vector<uint8_t> bytes = Write([this](KXFile& file) { return Engine().Serialize(file); }, &written);
        EXPECT_TRUE(written);
        return bytes;
    }
    bool Load(const std::vector<uint8_t>& bytes) {
        return Read(bytes, [this](KXFile& file) { return Engine().Serialize(file); });
    }
    // The walker: the character of the team standing at the gate.
    VLElement* Walker() {
        for (int32_t i = 0; i < Engine().marrayPCs.GetSize(); ++i) {
            VLElement* pc = Engine().marrayPCs[i]->GetElement();
            if (pc->mpSprite->mpointMap == KXGeoPoint2D(500, 600)) return pc;
        }
        ADD_FAILURE() << "no character at the gate";
        return nullptr;
    }
    VLElement* Piers() {
        for (int32_t i = 0; i < Engine().marrayPCs.GetSize(); ++i) {
            VLElement* pc = Engine().marrayPCs[i]->GetElement();
            if (dynamic_cast<VLElementActorPC*>(pc) != nullptr) return pc;
        }
        ADD_FAILURE() << "no Piers";
        return nullptr;
    }

    // The walker and Piers in place, their walks and gestures scripted, and the cinematic recorded
    // and launched: the launched sequence.
    VLSequence* Play() {
        mpWalker = Walker();
        mpPiers = Piers();
        if (mpWalker == nullptr || mpPiers == nullptr) return nullptr;
        // The walker stands in the yard's sector, as the arrival at the gate leaves it.
        VLSpriteInterface& sprite = *mpWalker->mpSprite;
        Engine().mFastFindGrid.GetSector(sprite.mpointMap, sprite.mpointMap, 0, sprite.mpSector);
        for (VLElement* actor : {mpWalker, mpPiers}) {
            for (uint32_t animation = 0; animation <= 328; ++animation) {
                zrtest::ScriptedSprite::Of(*actor).SetAnimation(VLanimation(animation), {4, 1, 10, {}, 0});
            }
        }
        mNames.Name(mpWalker, "walker");
        mNames.Name(mpPiers, "piers");
        const int32_t live = Manager().mlistSequences.GetSize();
        EXPECT_EQ(zrtest::ScriptTest::CallWith(*mpScript, "Play", {Handle(mpWalker), mhFirst, mhSecond, Handle(mpPiers)}),
                  1u);
        EXPECT_EQ(Reports(), std::vector<std::string>{});
        if (Manager().mlistSequences.GetSize() != live + 1) {
            ADD_FAILURE() << "the cinematic was not launched";
            return nullptr;
        }
        return Manager().mlistSequences[live];
    }
    VLSequenceManager& Manager() { return Engine().mSequenceManager; }
    // One frame of the world: its tick, then the camera's part of the frame: the director's step,
    // the scroll it asks for, and the view recorded as the frame's drawing records it (the drawing
    // itself needs a screen).
    void Frame() {
        Engine().PerformHourglass();
        Engine().PerformDirectorWork();
        Engine().SetPointView(Engine().mpointViewOrigin + Engine().mvScroll);
        Engine().mpointPreviousOrigin = Engine().mpointViewOrigin;
    }

    std::unique_ptr<VMCoreCustom> mpScript;
    ElementNames mNames;
    VLElement* mpWalker = nullptr;
    VLElement* mpPiers = nullptr;
    VMHandle mhFirst = 0;
    VMHandle mhSecond = 0;
};

TEST_F(CinematicTest, TheWorldTickPlaysTheRecordedCinematicStepByStep) {
    VLSequence* sequence = Play();
    ASSERT_NE(sequence, nullptr);
    // The walk to the first point, the second from there, each a step of its own.
    ASSERT_EQ(Described(sequence, mNames),
              (std::vector<std::string>{"plain 4 - L1", "generic 6 - L1 {8:(420,520) 10:0}",
                                        "move 20 walker L1 a6 (420,520) d0 f0", "move 20 walker L2 a6 (300,520) d0 f0",
                                        "generic 26 piers L3 {8:(420,520)}", "generic 146 piers L3 {15:3 17:0}",
                                        "generic 11 - L4 {2:10}", "plain 5 - L5"}));
    std::vector<VLSequenceElement*> elements;
    for (int32_t i = 0; i < sequence->mlistElements.GetSize(); ++i) elements.push_back(sequence->mlistElements[i]);
    // The frame in which each element was first seen under way, and finished.
    std::vector<int> started(elements.size(), -1);
    std::vector<int> finished(elements.size(), -1);
    const auto look = [&](int frame) {
        for (size_t i = 0; i < elements.size(); ++i) {
            if (finished[i] >= 0 || !Manager().Exists(elements[i])) continue;
            const VLsequenceState state = elements[i]->GetState();
            // The pause waits in the engine's list of delayed elements, its state unchanged.
            bool waiting = false;
            for (int32_t k = 0; k < Engine().mlistDelayedGenerics.GetSize(); ++k)
                waiting = waiting || Engine().mlistDelayedGenerics[k] == elements[i];
            if (started[i] < 0 && (state != VLSequenceElement::StateNew || waiting)) started[i] = frame;
            if (state == VLSequenceElement::StateFinished) finished[i] = frame;
        }
    };
    look(0);
    // The user's lock is carried out as the sequence is launched.
    EXPECT_EQ(finished[0], 0);
    for (int frame = 1; frame <= 400 && finished.back() < 0; ++frame) {
        Frame();
        look(frame);
    }
    for (size_t i = 0; i < elements.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_GE(started[i], 0);
        EXPECT_GE(finished[i], started[i]);
    }
    // Each step starts once every element of the one before has finished.
    const std::vector<std::vector<size_t>> steps = {{0, 1, 2}, {3}, {4, 5}, {6}, {7}};
    for (size_t step = 1; step < steps.size(); ++step) {
        SCOPED_TRACE(step);
        int previousEnd = -1;
        for (size_t i : steps[step - 1]) previousEnd = std::max(previousEnd, finished[i]);
        for (size_t i : steps[step]) EXPECT_GE(started[i], previousEnd);
    }
    // The walker stops at the second point; the pause lasts its ten frames.
    EXPECT_EQ(mpWalker->mpSprite->mpointMap, KXGeoPoint2D(300, 520));
    // The pause starts inside a tick, which counts it already: it lasts that tick and nine more.
    EXPECT_EQ(finished[6] - started[6], 9);
    EXPECT_EQ(Reports(), std::vector<std::string>{});
}

TEST_F(CinematicTest, SavedHalfwayTheWorldSavesAgainTheSameBytes) {
    VLSequence* sequence = Play();
    ASSERT_NE(sequence, nullptr);
    VLSequenceElement* secondWalk = sequence->mlistElements[3];
    for (int frame = 0; frame < 400 && secondWalk->GetState() != VLSequenceElement::StateRunning; ++frame) Frame();
    ASSERT_EQ(secondWalk->GetState(), VLSequenceElement::StateRunning);
    Frame();
    const std::vector<uint8_t> saved = Save();
    // Loaded as a saved game is: into the mission loaded afresh.
    NewEngine();
    LoadDemoMission();
    ASSERT_TRUE(Load(saved));
    // The cinematic is back, its second walk under way.
    int32_t underWay = 0;
    for (int32_t i = 0; i < Manager().mlistSequences.GetSize(); ++i) {
        const VLSequence& loaded = *Manager().mlistSequences[i];
        underWay += loaded.mlistElements.GetSize() == 8 &&
                    loaded.mlistElements[3]->GetState() == VLSequenceElement::StateRunning;
    }
    EXPECT_EQ(underWay, 1);
    const std::vector<uint8_t> again = Save();
    ASSERT_EQ(again.size(), saved.size());
    const auto differ = std::mismatch(saved.begin(), saved.end(), again.begin());
    EXPECT_EQ(differ.first, saved.end()) << "first difference at byte " << (differ.first - saved.begin());
}

}  // namespace
}  // namespace scripttest
