// The command pipeline in save streams: the manager's part, the kinds' forms, the pointer
// fix-up after loading and the element pointers by creation id.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "orrinvale/campaign/VLProfileManager.h"
#include "orrinvale/engine/VLElementPointers.h"
#include "orrinvale/engine/VLSequenceElementDamage.h"
#include "orrinvale/engine/VLSequenceElementGeneric.h"
#include "orrinvale/engine/VLSequenceElementInteraction.h"
#include "orrinvale/engine/VLSequenceElementMovement.h"
#include "orrinvale/humans/VLSword.h"
#include "orrinvale/levelmap/VLLine.h"
#include "tests/orrinvale/engine/WorldFixture.h"
#include "tests/support/FatalReport.h"
#include "tests/support/ReportLog.h"

namespace {

using worldtest::WorldTest;
using zrtest::CommandActor;
using zrtest::CommandTaker;

// Round-trip tests for the command pipeline in save streams. Each test builds sequences, elements
// or pointer slots against the fixture's engine, writes them to a byte vector with Write, and
// usually reads that vector back, sometimes after cutting or patching bytes. Loading a manager
// takes two steps: Serialize rebuilds the objects, then SetAllPreSerializedPointers fills the
// slots that were queued by id. Objects outside the pipeline, such as actors, sectors and lines,
// are not rebuilt, so the tests compare those pointers by address. The manager instance and the id
// counters are static and shared by whatever runs in a test.
class SequenceSaveTest : public WorldTest {
protected:
    void TearDown() override {
        // Several tests build a second manager on the stack, so the static instance is pointed
        // back at the fixture's manager before the base class tears the world down.
        VLSequenceManager::mpInstance = &Manager();
        WorldTest::TearDown();
    }

    // A finished level with one sector and one line on layer 0.
    void BuildLevel() {
        // Size and layer count come before the sector and line that are placed on layer 0, and
        // Finalize comes last, once both are in.
        VLFastFindGrid& grid = Engine().mFastFindGrid;
        grid.SizeMap(4, 4);
        grid.SetLayerCount(1);
        mpSector = new VLSector();
        grid.AddSector(mpSector, 0, false);
        mpLine = new VLLine(KXGeoPoint2D(10, 10), KXGeoPoint2D(50, 10));
        grid.AddLine(mpLine, 0, true);
        grid.Finalize();
    }

    // The animation number doubles as the target's x, so orders with different animations also
    // differ in their position: animation 10 gives the target (10, 2).
    static VLOrder* NewOrder(uint32_t animation, VLElement* element = nullptr) {
        auto* order = new VLOrder();
        order->meAnimation = VLanimation(animation);
        order->mptTarget = KXGeoPoint2D(static_cast<float>(animation), 2);
        order->mpElement = element;
        order->mbParam5 = true;
        return order;
    }

    std::vector<uint8_t> WriteManager(VLSequenceManager& manager) {
        return Write([&](KXFile& file) { return manager.Serialize(file); });
    }

    VLSector* mpSector = nullptr;
    VLLine* mpLine = nullptr;
};

// Comparing the second stream with the first covers stored fields that have no check of their own;
// the checks after it cover the links between objects.
TEST_F(SequenceSaveTest, LiveSequencesOfEveryKindComeBackByteForByte) {
    BuildLevel();
    auto* actor = Make<CommandActor>();
    auto* target = Make<CommandTaker>();
    actor->meOnInstruct = CommandActor::OnInstruct::Leave;

    auto* first = new VLSequence();
    auto* plain = new VLSequenceElement(1, VLcommand(60), actor);
    plain->mbQuickAction = true;
    plain->mePosture = VLposture(10);
    auto* damage = new VLSequenceElementDamage(1, VLcommand(39), actor, target, 12, 7);
    damage->mpArrow = target;
    auto* generic = new VLSequenceElementGeneric(2, VLcommand(50), actor);
    // The four properties cover a number, a line, an element and a flag, so each value type passes
    // through the stream. The cast hands the target over as a plain VLElement pointer.
    generic->SetProperty(VLfield(0), 5);
    generic->SetProperty(VLfield(24), mpLine);
    generic->SetProperty(VLfield(33), static_cast<VLElement*>(target));
    generic->SetProperty(VLfield(34), true);
    auto* interaction = new VLSequenceElementInteraction(3, VLcommand(84), actor, target);
    for (VLSequenceElement* element : std::initializer_list<VLSequenceElement*>{plain, damage, generic, interaction}) {
        element->AppendToSequence(first);
    }
    auto* second = new VLSequence();
    auto* seek = new VLSequenceElementMovement(1, VLcommand(21), actor, VLanimation(10), KXGeoPoint2D(40, 50),
                                               mpSector, 0, 4.0f, 0x8004u);
    seek->mpTargetElement = target;
    seek->mpLine = mpLine;
    seek->mfSpeedFactor = 0.5f;
    seek->mswDirection = -3;
    // This sequence is never launched itself. It reaches the stream through the seek that holds
    // it, which is why the loaded manager lists two sequences and not three.
    seek->mpPostSeekSequence = new VLSequence();
    (new VLSequenceElementInteraction(1, VLcommand(85), actor, target))->AppendToSequence(seek->mpPostSeekSequence);
    (new VLSequenceElement(2, VLcommand(60), actor))->AppendToSequence(seek->mpPostSeekSequence);
    seek->AppendToSequence(second);
    Manager().LaunchSequence("", 0, first);
    Manager().LaunchSequence("", 0, second);
    Manager().Hourglass();
    plain->InsertOrderAsLast(NewOrder(2, target));
    plain->InsertOrderAsLast(NewOrder(3));
    seek->InsertOrderAsLast(NewOrder(10, target));
    // This link crosses from the second sequence back into the first, so it cannot be resolved by
    // looking within one sequence.
    seek->mpLinkedElement = damage;
    // The postponed element comes after plain in the same list. When plain is read, its target has
    // not been read yet, so the pointer can be set only once loading is done.
    plain->mpPostponed = damage;
    Manager().mlistToGo.InsertLast(plain);  // a restarted element waits in the queue

    const std::vector<uint8_t> bytes = WriteManager(Manager());
    // The fresh manager loads while the original sequences still exist, so the checks below must
    // find its own elements and not those of the fixture's manager.
    VLSequenceManager fresh;
    ASSERT_TRUE(Read(bytes, [&](KXFile& file) { return fresh.Serialize(file); }));
    zrtest::ReportLog reports;
    // The fix-up has to run before the second write, because the pointers between elements are
    // complete only after it. An intact stream must give no report here.
    EXPECT_TRUE(fresh.SetAllPreSerializedPointers());
    EXPECT_TRUE(reports.mvecReports.empty());
    EXPECT_EQ(WriteManager(fresh), bytes);

    ASSERT_EQ(fresh.mlistSequences.GetSize(), 2);
    VLSequence* readFirst = fresh.mlistSequences[0];
    ASSERT_EQ(readFirst->mlistElements.GetSize(), 4);
    VLSequenceElement* readPlain = readFirst->mlistElements[0];
    EXPECT_EQ(readPlain->mpNext, readFirst->mlistElements[1]);
    EXPECT_EQ(readPlain->mpPostponed, readFirst->mlistElements[1]);
    EXPECT_EQ(readPlain->mpSequence, readFirst);
    EXPECT_TRUE(readPlain->mbQuickAction);
    EXPECT_EQ(readPlain->mlistOrders[0]->mpElement, target);
    EXPECT_EQ(readPlain->mlistOrders[0]->mpSequenceElement, readPlain);
    auto* readGeneric = static_cast<VLSequenceElementGeneric*>(readFirst->mlistElements[2]);
    EXPECT_EQ(readGeneric->GetPropertyAsLine(VLfield(24)), mpLine);
    // The cast relies on the seek being the sole element of the second sequence, and on the kind
    // code having rebuilt it as a movement.
    auto* readSeek = static_cast<VLSequenceElementMovement*>(fresh.mlistSequences[1]->mlistElements[0]);
    EXPECT_EQ(readSeek->mpSector, mpSector);
    EXPECT_EQ(readSeek->mpLinkedElement, readFirst->mlistElements[1]);
    ASSERT_NE(readSeek->mpPostSeekSequence, nullptr);
    EXPECT_EQ(readSeek->mpPostSeekSequence->mlistElements[0]->mpNext,
              readSeek->mpPostSeekSequence->mlistElements[1]) << "a stored sequence is relinked in list order";
    ASSERT_EQ(fresh.mlistToGo.GetSize(), 1);
    // The queue must refer to the very element held by the first sequence, not to a second copy of
    // it.
    EXPECT_EQ(fresh.mlistToGo[0], readPlain);
    EXPECT_TRUE(fresh.Exists(readPlain->mlistOrders[1]));
}

TEST_F(SequenceSaveTest, ADamageKeepsItsSwordAsItsDesignRecordAndOwnsTheSwordItRead) {
    // The manager is passed to nothing below; the sword code reaches its tables by itself. It must
    // therefore exist, with both records in place, before the sword is made. Two records let place
    // 1 be told apart from a default of 0.
    VLProfileManager profiles;
    for (int i = 0; i < 2; ++i) profiles.marrayHtHWeapons.InsertLast(new VLHtHWeaponProfile());
    auto* victim = Make<CommandActor>();
    VLSword sword(1);
    VLSequenceElementDamage strike(1, VLcommand(39), victim, nullptr, &sword, VLswordStrike(4));
    const std::vector<uint8_t> bytes = Write([&](KXFile& file) { return strike.Serialize(file, false); });
    // The sword's form: the presence byte, then the record's place.
    EXPECT_EQ(std::vector<uint8_t>(bytes.end() - 9, bytes.end() - 4), (std::vector<uint8_t>{1, 1, 0, 0, 0}));

    VLSequenceElementDamage read;
    ASSERT_TRUE(Read(bytes, [&](KXFile& file) { return read.Serialize(file, false); }));
    ASSERT_NE(read.GetSword(), nullptr);
    EXPECT_NE(read.GetSword(), &sword) << "a sword of its own, on the same record";
    EXPECT_EQ(read.GetSword()->mpProfile, profiles.marrayHtHWeapons[1]);
    EXPECT_EQ(read.GetSwordStrike(), 4u);
    EXPECT_EQ(read.mpActor, victim);
    std::unique_ptr<VLSequenceElement> copy(read.CreateCopy());
    const VLSword* copied = static_cast<VLSequenceElementDamage&>(*copy).GetSword();
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied, read.GetSword()) << "the copy owns a sword too";
    EXPECT_EQ(copied->mpProfile, profiles.marrayHtHWeapons[1]);

    // A damage without a sword, and a record the tables no longer hold.
    VLSequenceElementDamage bare(1, VLcommand(39), victim, nullptr, 5, 5);
    std::vector<uint8_t> without = Write([&](KXFile& file) { return bare.Serialize(file, false); });
    VLSequenceElementDamage readBare;
    ASSERT_TRUE(Read(without, [&](KXFile& file) { return readBare.Serialize(file, false); }));
    EXPECT_EQ(readBare.GetSword(), nullptr);
    // Emptying the table comes after the checks that compare mpProfile with its records. The bytes
    // written earlier still name place 1, which now has no record, so the load must fail with a
    // single report and leave no sword.
    profiles.marrayHtHWeapons.Destroy();
    zrtest::ReportLog reports;
    VLSequenceElementDamage stale;
    EXPECT_FALSE(Read(bytes, [&](KXFile& file) { return stale.Serialize(file, false); }));
    EXPECT_EQ(stale.GetSword(), nullptr);
    EXPECT_EQ(reports.mvecReports.size(), 1u);
}

// PreSerializePointer stores an id when writing and queues the slot's address when reading. The
// slots must therefore stay alive and in place until SetAllPreSerializedPointers has run.
TEST_F(SequenceSaveTest, QueuedSlotsAreFilledAfterLoadingAndDanglingIdsReportedOncePerSlot) {
    auto* actor = Make<CommandActor>();
    auto* element = new VLSequenceElement(1, VLcommand(60), actor);
    VLSequence* sequence = Manager().LaunchSequenceElement("", 0, element);
    auto* order = NewOrder(2);
    element->InsertOrderAsLast(order);

    // Two slots share one element to show that slots are tracked singly, even when their ids are
    // equal.
    VLSequenceElement* elementSlots[2] = {element, element};
    VLOrder* orderSlot = order;
    VLSequence* sequenceSlot = sequence;
    VLSequenceElement* emptySlot = nullptr;
    const std::vector<uint8_t> bytes = Write([&](KXFile& file) {
        return VLSequenceManager::PreSerializePointer(file, &elementSlots[0], true) &&
               VLSequenceManager::PreSerializePointer(file, &elementSlots[1], false) &&
               VLSequenceManager::PreSerializePointer(file, &orderSlot) &&
               VLSequenceManager::PreSerializePointer(file, &sequenceSlot) &&
               VLSequenceManager::PreSerializePointer(file, &emptySlot, false);
    });
    // Five slots of four bytes each make 20. The null slot is written last, so its four 0xFF bytes
    // end the stream.
    ASSERT_EQ(bytes.size(), 20u);
    EXPECT_EQ(std::vector<uint8_t>(bytes.end() - 4, bytes.end()), (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF}));

    VLSequenceElement* readSlots[2] = {nullptr, nullptr};
    VLOrder* readOrder = nullptr;
    VLSequence* readSequence = nullptr;
    // Starts out non-null, so that the null found after reading proves the slot was written to.
    VLSequenceElement* readEmpty = element;
    ASSERT_TRUE(Read(bytes, [&](KXFile& file) {
        return VLSequenceManager::PreSerializePointer(file, &readSlots[0], true) &&
               VLSequenceManager::PreSerializePointer(file, &readSlots[1], false) &&
               VLSequenceManager::PreSerializePointer(file, &readOrder) &&
               VLSequenceManager::PreSerializePointer(file, &readSequence) &&
               VLSequenceManager::PreSerializePointer(file, &readEmpty, false);
    }));
    EXPECT_EQ(readEmpty, nullptr) << "an empty slot is filled at once";
    // Three element slots were read but two are queued, since the empty one needs no lookup. The
    // flag kept for the first is the true passed with it.
    EXPECT_EQ(Manager().mlistElementSlots.GetSize(), 2);
    EXPECT_EQ(Manager().mlistElementSlotFlags[0], 1u);
    Manager().SetAllPreSerializedPointers();
    EXPECT_EQ(readSlots[0], element);
    EXPECT_EQ(readSlots[1], element);
    EXPECT_EQ(readOrder, order);
    EXPECT_EQ(readSequence, sequence);

    // The same slots once the element is gone: each slot is reported and left empty.
    ASSERT_TRUE(Read(bytes, [&](KXFile& file) {
        return VLSequenceManager::PreSerializePointer(file, &readSlots[0], true) &&
               VLSequenceManager::PreSerializePointer(file, &readSlots[1], false);
    }));
    // The element is finished and cleaned up only after its slots were queued again, so their ids
    // were good when read and dangle by the time of the fix-up.
    element->SetState(VLSequenceElement::StateFinished, 1);
    Manager().FridayEveningCleanUp();
    zrtest::ReportLog reports;
    // A dangling id is reported but does not make the fix-up fail.
    EXPECT_TRUE(Manager().SetAllPreSerializedPointers());
    // bytes[0] is the low byte of the first stored id, so it equals the whole id only while ids
    // stay below 256.
    const std::string message = "Unable to set pre-serialized sequence element pointer (" + std::to_string(bytes[0]) + ").";
    // Exactly two messages also show that the first fix-up emptied the queue; otherwise the
    // earlier entries would be reported as well.
    EXPECT_EQ(reports.Messages(), (std::vector<std::string>{message, message}));
    // Both slots still held the element's address from the first pass, so null here means they
    // were cleared and not merely left alone.
    EXPECT_EQ(readSlots[0], nullptr);
    EXPECT_EQ(readSlots[1], nullptr);
}

// The list order wins over the stored link: a is written with no successor although b follows it
// in the list, and the fix-up reports the mismatch once and sets the link again.
TEST_F(SequenceSaveTest, TheFixUpRelinksElementsThatDisagreeWithTheirListOrder) {
    auto* actor = Make<CommandActor>();
    auto* sequence = new VLSequence();
    auto* a = new VLSequenceElement(1, VLcommand(60), actor);
    auto* b = new VLSequenceElement(1, VLcommand(60), actor);
    a->AppendToSequence(sequence);
    b->AppendToSequence(sequence);
    Manager().LaunchSequence("", 0, sequence);
    a->mpNext = nullptr;  // as a stop leaves it
    const std::vector<uint8_t> bytes = WriteManager(Manager());
    VLSequenceManager fresh;
    ASSERT_TRUE(Read(bytes, [&](KXFile& file) { return fresh.Serialize(file); }));
    zrtest::ReportLog reports;
    fresh.SetAllPreSerializedPointers();
    EXPECT_EQ(reports.Messages(), (std::vector<std::string>{"Error when loading: Sequence element linkage incorrect"}));
    VLSequence* read = fresh.mlistSequences[0];
    EXPECT_EQ(read->mlistElements[0]->mpNext, read->mlistElements[1]);
}

TEST_F(SequenceSaveTest, OlderStreamsHaveNoQuickActionFlag) {
    auto* actor = Make<CommandActor>();
    VLSequenceElement element(1, VLcommand(60), actor);
    element.mbQuickAction = true;
    const std::vector<uint8_t> current = Write([&](KXFile& file) { return element.Serialize(file, false); });
    // The trailing 39 selects the older form, and the same number must be given to Read below so
    // that both sides agree on the layout. The flag takes one byte, hence the difference of one in
    // size.
    const std::vector<uint8_t> older = Write([&](KXFile& file) { return element.Serialize(file, false); }, nullptr, 39);
    EXPECT_EQ(current.size(), older.size() + 1);
    VLSequenceElement read;
    // Preset to true, so the false afterwards shows that the load resets a flag the stream does
    // not carry.
    read.mbQuickAction = true;
    ASSERT_TRUE(Read(older, [&](KXFile& file) { return read.Serialize(file, false); }, 39));
    EXPECT_FALSE(read.mbQuickAction);
    EXPECT_EQ(read.mpActor, actor);
}

TEST_F(SequenceSaveTest, AKindReadsNothingOfItsOwnWhenTheCommonPartFailed) {
    auto* victim = Make<CommandActor>();
    VLSequenceElementDamage damage(1, VLcommand(38), victim, 1000, 1000);
    std::vector<uint8_t> bytes = Write([&](KXFile& file) { return damage.Serialize(file, false); });
    // Twenty bytes end inside the part common to the element kinds, before the damage values. Had
    // the damage gone on to read its own fields, a second report would be expected.
    bytes.resize(20);
    VLSequenceElementDamage read;
    zrtest::ReportLog reports;
    EXPECT_FALSE(Read(bytes, [&](KXFile& file) { return read.Serialize(file, false); }));
    EXPECT_EQ(reports.mvecReports.size(), 1u) << "the common part's failure alone";
    EXPECT_EQ(read.muwDamage, 0);
}

TEST_F(SequenceSaveTest, AnUnknownKindCodeFailsTheLoad) {
    auto* actor = Make<CommandActor>();
    VLSequence sequence;
    (new VLSequenceElement(1, VLcommand(60), actor))->AppendToSequence(&sequence);
    (new VLSequenceElement(1, VLcommand(61), actor))->AppendToSequence(&sequence);
    std::vector<uint8_t> bytes = Write([&](KXFile& file) { return sequence.Serialize(file, false); });
    // The sum is 31, the offset of the first element's kind code, which is 0 for a plain element.
    const size_t kind = 16 + 1 + 2 + 2 + 2 + 4 + 4;
    // Guards the offset: if the layout before the kind code changes, the test stops here instead
    // of patching some unrelated byte.
    ASSERT_EQ(bytes[kind], 0);
    bytes[kind] = 7;
    VLSequence read;
    zrtest::ReportLog reports;
    EXPECT_FALSE(Read(bytes, [&](KXFile& file) { return read.Serialize(file, false); }));
    EXPECT_EQ(reports.Messages(), (std::vector<std::string>{"Invalid sequence element code!"}));
    // The stream holds two elements, but the load stops at the first bad code and keeps neither.
    EXPECT_EQ(read.mlistElements.GetSize(), 0);
}

TEST_F(SequenceSaveTest, ACountThatTheStreamCannotHoldEndsTheLoadAtTheFirstMissingRecord) {
    std::vector<uint8_t> bytes = WriteManager(Manager());
    // With nothing launched, the stream ends in two four-byte counts, both zero, so the sequence
    // count starts eight bytes before the end.
    const size_t count = bytes.size() - 8;  // sequences, then the queue
    // The highest byte of the count becomes 0x7F, which makes it 0x7F000000, over two billion
    // sequences. Only the four bytes of the queue count follow, so the first sequence already runs
    // out of data.
    bytes[count + 3] = 0x7F;
    zrtest::ReportLog reports;
    EXPECT_FALSE(Read(bytes, [&](KXFile& file) { return Manager().Serialize(file); }));
    EXPECT_EQ(Manager().mlistSequences.GetSize(), 1) << "the one sequence begun is kept and owned";
    ASSERT_FALSE(reports.mvecReports.empty());
    EXPECT_FALSE(reports.mvecReports[0].mbFatal);
}

TEST_F(SequenceSaveTest, TheManagerReportsItsProgressAndKeepsItsCounters) {
    // Three different values, so that counters swapped between writing and reading would show.
    VLOrder::mulNextID = 40;
    VLSequence::mulNextID = 50;
    VLSequenceElement::mulNextID = 60;
    testing::internal::CaptureStderr();
    const std::vector<uint8_t> bytes = WriteManager(Manager());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Serializing 0 sequences (W)...Ok.\n");
    // That is 16 bytes, then 20 for each of the three counters, then the two empty counts: 16 + 60
    // + 8 = 84.
    EXPECT_EQ(bytes.size(), 16u + 3 * (16 + 4) + 4 + 4);
    // Cleared so that the values checked at the end can have come only from the stream.
    VLOrder::mulNextID = 0;
    VLSequence::mulNextID = 0;
    VLSequenceElement::mulNextID = 0;
    testing::internal::CaptureStderr();
    ASSERT_TRUE(Read(bytes, [&](KXFile& file) { return Manager().Serialize(file); }));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Serializing 0 sequences (R)...Ok.\n");
    EXPECT_EQ(VLOrder::mulNextID, 40u);
    EXPECT_EQ(VLSequence::mulNextID, 50u);
    EXPECT_EQ(VLSequenceElement::mulNextID, 60u);
}

TEST_F(SequenceSaveTest, ElementPointersAreCreationIds) {
    // The order of creation matters: the taker gets id 1 and the actor id 2, and the expected
    // bytes below rely on it.
    auto* taker = Make<CommandTaker>();
    auto* actor = Make<CommandActor>();
    EXPECT_EQ(taker->mulCreationId, 1u) << "id 0 stays reserved";
    VLElement* slots[3] = {taker, nullptr, actor};
    std::vector<uint8_t> bytes = Write([&](KXFile& file) {
        return SerializeElementPointerForEngine(file, &slots[0]) && SerializeElementPointerForEngine(file, &slots[1]) &&
               SerializeElementPointerForEngine(file, &slots[2]);
    });
    EXPECT_EQ(bytes, (std::vector<uint8_t>{1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 2, 0, 0, 0}));
    // Byte 8 is the low byte of the third id, after two ids of four bytes each. Unlike a dangling
    // sequence element id, an unknown element id gives null without a report, and the read still
    // succeeds.
    bytes[8] = 9;  // no element has id 9
    VLElement* read[2] = {nullptr, nullptr};
    VLElementActor* asActor = actor;
    zrtest::ReportLog reports;
    ASSERT_TRUE(Read(bytes, [&](KXFile& file) {
        return SerializeElementPointerForEngine(file, &read[0]) && SerializeElementPointerForEngine(file, &read[1]) &&
               SerializeElementPointerForEngine(file, &asActor);
    }));
    EXPECT_EQ(read[0], taker);
    EXPECT_EQ(read[1], nullptr);
    EXPECT_EQ(asActor, nullptr);
    EXPECT_TRUE(reports.mvecReports.empty());
    // Id 1 does exist, but it names an element that is not an actor. The typed slot must end up
    // null rather than hold a wrongly cast pointer.
    bytes[8] = 1;  // the taker is no actor
    asActor = actor;
    ASSERT_TRUE(Read(bytes, [&](KXFile& file) {
        return SerializeElementPointerForEngine(file, &read[0]) && SerializeElementPointerForEngine(file, &read[1]) &&
               SerializeElementPointerForEngine(file, &asActor);
    }));
    EXPECT_EQ(asActor, nullptr);
    EXPECT_EQ(Engine().FindElement(2), actor);
}

using SequenceSaveDeathTest = SequenceSaveTest;

// Here the id is looked up while reading and not queued for later, so the element must already be
// known to the manager. Id 5 belongs to none, and that is fatal where a queued slot would only be
// reported.
TEST_F(SequenceSaveDeathTest, AnUnknownImmediateElementPointerIsFatal) {
    const std::vector<uint8_t> bytes = {5, 0, 0, 0};
    VLSequenceElement* slot = nullptr;
    EXPECT_FATAL_REPORT(Read(bytes, [&](KXFile& file) { return Manager().SerializeSequenceElementPointer(file, &slot); }),
                        "GENERALMOBILMACHUNG ! Trying to serialize an unknown sequence element !");
}

TEST_F(SequenceSaveDeathTest, AMissingIdCounterIsFatal) {
    std::vector<uint8_t> bytes = WriteManager(Manager());
    // Keeps the first 16 bytes, the 16 that precede the first counter, and two of the counter's
    // four bytes, so the read breaks off in the middle of the value.
    bytes.resize(16 + 16 + 2);
    EXPECT_FATAL_REPORT(Read(bytes, [&](KXFile& file) { return Manager().Serialize(file); }), "Serialization failed");
}

}  // namespace
