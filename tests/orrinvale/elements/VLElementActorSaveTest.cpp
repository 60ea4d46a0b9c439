// The actor's save part: its fixed layout, the pointers fixed up after the sequences are read, the
// post-seek sequence it owns, older streams, the script, and streams cut short.
#include <gtest/gtest.h>

#include <cstring>

#include "orrinvale/engine/VLSequence.h"
#include "orrinvale/levelmap/VLSector.h"
#include "tests/orrinvale/elements/ActorFixture.h"
#include "tests/support/ReportLog.h"
#include "tests/virtualmachine/ScriptFixture.h"

namespace {

using actortest::ActorTest;
using actortest::Element;

// Adds helpers for saving an actor to plain bytes and for reading or patching single fields in
// them by offset, so a test can check the layout itself and not just that a load undoes a save.
class ActorSaveTest : public ActorTest {
protected:
    // Some tests build further sequence managers on the stack, and one destroys the engine early.
    // The static instance pointer is therefore set to the engine's manager, or to null when there
    // is no engine, before the base class tears down.
    void TearDown() override {
        VLSequenceManager::mpInstance = mpEngine != nullptr ? &Manager() : nullptr;
        ActorTest::TearDown();
    }

    // A failed save is recorded with EXPECT_TRUE because the ASSERT macros return without a value
    // and so cannot be used in a function that returns the bytes.
    std::vector<uint8_t> SaveActor(VLElementActor& actor, uint32_t version = KXFile::CurrentStreamVersion) {
        bool saved = false;
        std::vector<uint8_t> bytes = Write([&](KXFile& file) { return actor.Serialize(file); }, &saved, version);
        EXPECT_TRUE(saved);
        return bytes;
    }

    // Fields are packed without padding, so a float can start at offset 37. Copying the bytes
    // avoids a misaligned access. The offset is not checked, so the caller must leave room for a
    // whole T.
    template <typename T>
    static T At(const std::vector<uint8_t>& bytes, size_t offset) {
        T value;
        std::memcpy(&value, bytes.data() + offset, sizeof value);
        return value;
    }
    // Overwrites bytes in place and does not grow the vector, so the field must already lie inside
    // the stream.
    template <typename T>
    static void Put(std::vector<uint8_t>& bytes, size_t offset, T value) {
        std::memcpy(bytes.data() + offset, &value, sizeof value);
    }
};

// A sequence that tells when it is deleted.
struct WatchedSequence : VLSequence {
    // The flag is kept by reference and written in the destructor, so the bool must outlive the
    // sequence.
    explicit WatchedSequence(bool& deleted) : mDeleted(deleted) {}
    ~WatchedSequence() override { mDeleted = true; }
    bool& mDeleted;
};

TEST_F(ActorSaveTest, TheFixedPartIsAHundredBytesWithTheMaterialDistanceTwice) {
    VLFastFindGrid& grid = Engine().mFastFindGrid;
    // The stream holds sectors as 16-bit ids, not pointers. Both sectors are put into the grid so
    // that the load further down can turn the ids back into these same objects.
    grid.SetLayerCount(1);
    auto* material = new VLSector(VLsectorTypeMaterial);
    auto* seekSector = new VLSector(VLsectorTypeMotion);
    grid.AddSector(material, 0, true);
    grid.AddSector(seekSector, 0, true);
    grid.Finalize();

    auto* actor = MakeActor();
    auto* other = MakeActor();
    // Neighbouring fields mostly get different values, so that two fields swapped in the stream
    // would show up in the checks below.
    actor->mulLastOrderId = 0x01020304;
    actor->mulReportedAnimation = VLanimation(77);
    actor->mulActionState = VLactionState(12);
    actor->mbFrozen = true;
    actor->mbReservedA = true;
    actor->mbAnticollisionDisabled = false;
    actor->mbReservedB = true;
    actor->mfMaterialDistance = 2.5f;
    actor->mbNewOrder = false;
    actor->mulStatus = 5;
    actor->mlCountdown = -7;
    actor->muwSeekLayer = 3;
    actor->mbReservedD = true;
    actor->mbReservedE = false;
    actor->mfSeekDistance = 9.0f;
    actor->mbSeekToPoint = true;
    actor->mbReservedC = false;
    actor->mbDoorSide = true;
    actor->mReservedPoint = KXGeoPoint2D(1.0f, 2.0f);
    actor->mSeekTargetPosition = KXGeoPoint2D(3.0f, 4.0f);
    actor->mMaterialDistancePoint = KXGeoPoint2D(5.0f, 6.0f);
    actor->mpReservedNPC = other;
    // One link is left null to show how that is saved, and mpReservedElement points back at the
    // actor itself.
    actor->mpSeekTarget = nullptr;
    actor->mpReservedElement = actor;
    actor->mpMaterialSector = material;
    actor->mpSeekSector = seekSector;
    const std::vector<uint8_t> bytes = SaveActor(*actor);

    // The first 16 bytes are the tag, so the fields start at 16. Three 32-bit values take the
    // offset to 28, and four one-byte flags take it to 32.
    EXPECT_EQ(At<uint32_t>(bytes, 16), 0x01020304u);
    EXPECT_EQ(At<uint32_t>(bytes, 20), 77u);
    EXPECT_EQ(At<uint32_t>(bytes, 24), 12u);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 28, bytes.begin() + 32), (std::vector<uint8_t>{1, 1, 0, 1}));
    EXPECT_EQ(At<float>(bytes, 32), 2.5f);
    EXPECT_EQ(bytes[36], 0u);
    // The first copy ends at 36 and the one-byte mbNewOrder follows it, which puts the second copy
    // at the odd offset 37.
    EXPECT_EQ(At<float>(bytes, 37), 2.5f);
    EXPECT_EQ(At<uint32_t>(bytes, 41), 5u);
    EXPECT_EQ(At<int32_t>(bytes, 45), -7);
    EXPECT_EQ(At<uint16_t>(bytes, 49), 3u);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 51, bytes.begin() + 53), (std::vector<uint8_t>{1, 0}));
    EXPECT_EQ(At<float>(bytes, 53), 9.0f);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 57, bytes.begin() + 60), (std::vector<uint8_t>{1, 0, 1}));
    EXPECT_EQ(At<float>(bytes, 60), 1.0f);
    EXPECT_EQ(At<float>(bytes, 64), 2.0f);
    EXPECT_EQ(At<float>(bytes, 68), 3.0f);
    EXPECT_EQ(At<float>(bytes, 76), 5.0f);
    EXPECT_EQ(At<float>(bytes, 80), 6.0f);
    // Links to elements are stored as creation ids, and a null link as 0xFFFFFFFF.
    EXPECT_EQ(At<uint32_t>(bytes, 84), other->mulCreationId);
    EXPECT_EQ(At<uint32_t>(bytes, 88), 0xFFFFFFFFu);
    EXPECT_EQ(At<uint32_t>(bytes, 92), actor->mulCreationId);
    EXPECT_EQ(At<uint16_t>(bytes, 96), material->GetId());
    EXPECT_EQ(At<uint16_t>(bytes, 98), seekSector->GetId());
    // Then the current element, the idle element and the current order (none), the started flag,
    // no post-seek sequence, no reserved point, no script class, the tag again.
    EXPECT_EQ(At<uint32_t>(bytes, 100), 0xFFFFFFFFu);
    EXPECT_EQ(At<uint32_t>(bytes, 104), 0xFFFFFFFFu);
    EXPECT_EQ(At<uint32_t>(bytes, 108), 0xFFFFFFFFu);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 112, bytes.begin() + 118), (std::vector<uint8_t>{0, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.begin() + 16, bytes.begin() + 118)) << "the tag again";

    // The second copy of the material distance is the one that stays.
    std::vector<uint8_t> twice = bytes;
    // The two copies are made to differ, 1 in the first and 8 in the second, so the value found
    // after the load tells which one was kept.
    Put(twice, 32, 1.0f);
    Put(twice, 37, 8.0f);
    auto* reader = MakeActor();
    // The reader is a separate actor with its own creation id, so it takes over the saved actor's
    // id before loading that actor's stream.
    reader->mulCreationId = actor->mulCreationId;
    ASSERT_TRUE(Read(twice, [&](KXFile& file) { return reader->Serialize(file); }));
    EXPECT_EQ(reader->mfMaterialDistance, 8.0f);
    EXPECT_EQ(reader->mlCountdown, -7);
    EXPECT_EQ(reader->mpReservedNPC, other);
    // Reader and actor now share a creation id, yet the saved link must lead to the original
    // actor, not to the reader.
    EXPECT_EQ(reader->mpReservedElement, actor);
    EXPECT_EQ(reader->mpMaterialSector, material);
    EXPECT_EQ(reader->mpSeekSector, seekSector);
    EXPECT_EQ(reader->mMaterialDistancePoint, KXGeoPoint2D(5.0f, 6.0f));
    EXPECT_TRUE(reader->mbDoorSide);
    // The patched stream left 8 here. Putting 2.5 back lets the new save match the unpatched
    // bytes, in which both copies are 2.5.
    reader->mfMaterialDistance = 2.5f;
    EXPECT_EQ(SaveActor(*reader), bytes);
}

TEST_F(ActorSaveTest, TheCurrentAndIdleElementsAndTheCurrentOrderComeBackThroughTheFixUp) {
    auto* actor = MakeActor();
    actor->mulActionState = VLactionState(1);
    Element* wait = Give(Generic(*actor, 161));
    ASSERT_EQ(wait->mlistOrders.GetSize(), 4);
    // The ticks make the actor start on the element, so that it has a current element and a
    // current order to save. The checks below make sure that the order is there and has animation
    // 3.
    Tick(*actor, 5);
    actor->mpIdleElement = wait;
    actor->mlistReservedPoints.InsertLast(KXGeoPoint2D(7.0f, 8.0f));
    actor->mlistReservedPoints.InsertLast(KXGeoPoint2D(9.0f, 10.0f));
    actor->mpPostSeekSequence = new VLSequence();
    (new Element(1, VLcommand(60), actor))->AppendToSequence(actor->mpPostSeekSequence);
    (new Element(2, VLcommand(61), actor))->AppendToSequence(actor->mpPostSeekSequence);
    const VLOrder* current = actor->mpCurrentOrder;
    ASSERT_NE(current, nullptr);
    ASSERT_EQ(current->meAnimation, 3u);

    // The actor goes first and the sequences second, and the load below must read them in the same
    // order. When the actor is read, the elements it refers to have therefore not been loaded yet.
    auto save = [&](VLSequenceManager& manager) {
        return Write([&](KXFile& file) { return actor->Serialize(file) && manager.Serialize(file); });
    };
    const std::vector<uint8_t> bytes = save(Manager());
    // These are cleared so that values found after the load can only have come from the stream.
    actor->mpCurrentElement = nullptr;
    actor->mpCurrentOrder = nullptr;
    actor->mpIdleElement = nullptr;
    VLSequenceManager fresh;
    ASSERT_TRUE(Read(bytes, [&](KXFile& file) { return actor->Serialize(file) && fresh.Serialize(file); }));
    zrtest::ReportLog reports;
    // Only now are both parts read, so the ids the actor kept can be resolved into pointers to
    // elements and orders of the fresh manager.
    fresh.SetAllPreSerializedPointers();
    EXPECT_TRUE(reports.mvecReports.empty());
    ASSERT_NE(actor->mpCurrentElement, nullptr);
    // The ids are compared, not the addresses, because the loaded element is a new object owned by
    // the fresh manager while the old one still exists.
    EXPECT_EQ(actor->mpCurrentElement->mulID, wait->mulID);
    EXPECT_TRUE(fresh.Exists(actor->mpCurrentElement));
    // Both links named the same element when saved, so they must meet again in one object and not
    // in two copies.
    EXPECT_EQ(actor->mpIdleElement, actor->mpCurrentElement);
    ASSERT_NE(actor->mpCurrentOrder, nullptr);
    EXPECT_EQ(actor->mpCurrentOrder->mulID, current->mulID);
    EXPECT_EQ(actor->mpCurrentOrder->mpSequenceElement, actor->mpCurrentElement);
    EXPECT_EQ(actor->mlistReservedPoints.GetSize(), 2);
    EXPECT_EQ(actor->mlistReservedPoints[1], KXGeoPoint2D(9.0f, 10.0f));
    ASSERT_NE(actor->mpPostSeekSequence, nullptr);
    ASSERT_EQ(actor->mpPostSeekSequence->mlistElements.GetSize(), 2);
    EXPECT_EQ(actor->mpPostSeekSequence->mlistElements[1]->meCommand, 61u);
    // Saving with the fresh manager must give the same bytes, which also covers whatever the
    // single checks above leave out.
    EXPECT_EQ(save(fresh), bytes);
}

TEST_F(ActorSaveTest, TheActorOwnsItsPostSeekSequence) {
    bool deleted = false;
    {
        auto* actor = MakeActor();
        actor->mpPostSeekSequence = new WatchedSequence(deleted);
        // The watched sequence is taken off the actor during the save and put back afterwards.
        // This gives a stream without a post-seek sequence while the actor still holds one for the
        // load to replace.
        const std::vector<uint8_t> without = [&] {
            VLSequence* kept = actor->mpPostSeekSequence;
            actor->mpPostSeekSequence = nullptr;
            std::vector<uint8_t> bytes = SaveActor(*actor);
            actor->mpPostSeekSequence = kept;
            return bytes;
        }();
        ASSERT_TRUE(Read(without, [&](KXFile& file) { return actor->Serialize(file); }));
        EXPECT_TRUE(deleted) << "a load forgets the one it held";
        EXPECT_EQ(actor->mpPostSeekSequence, nullptr);
    }
    bool gone = false;
    auto* actor = MakeActor();
    actor->mpPostSeekSequence = new WatchedSequence(gone);
    // Destroying the engine destroys its actors, so the actor pointer must not be used after this.
    // TearDown copes with the engine being gone.
    mpEngine.reset();
    EXPECT_TRUE(gone) << "deleted with the actor";
}

TEST_F(ActorSaveTest, AStreamOfVersion35HasNoStartedFlag) {
    auto* actor = MakeActor();
    actor->mbElementStarted = true;
    actor->mstrScriptClass = "Nobody";
    const std::vector<uint8_t> current = SaveActor(*actor);
    const std::vector<uint8_t> older = SaveActor(*actor, 35);
    // The started flag takes one byte, and that is the whole difference between the two streams.
    EXPECT_EQ(older.size() + 1, current.size());
    // No script class named Nobody is loaded in this test. With scripts switched off, the load can
    // restore the name without binding it.
    Toolbox::SetScriptsSwitch([] { return false; });
    // The name is emptied so that finding it again proves it was read. It comes after the place of
    // the missing flag, so a reader that still expected the flag would be one byte off here.
    actor->mstrScriptClass.clear();
    ASSERT_TRUE(Read(older, [&](KXFile& file) { return actor->Serialize(file); }, 35));
    // The flag was true before the load, so the older stream must reset it and not merely leave it
    // alone.
    EXPECT_FALSE(actor->mbElementStarted);
    EXPECT_EQ(actor->mstrScriptClass, "Nobody") << "what follows is read in step";
    EXPECT_FALSE(actor->IsBound()) << "scripts are off";
}

TEST_F(ActorSaveTest, TheScriptClassIsBoundWhenLoadedAndItsMembersComeBack) {
    zrtest::ScriptTest::Load(R"(
class Counter
member int count
function Initialize
 temp one
 BeginFunction
 Affect0ConstantInteger one, 7
 Affect2IntegerAdd count, count, one
 Return
function Count
 BeginFunction
 ReturnVal count
)");
    auto* actor = MakeActor();
    actor->InitializeScript("Counter");
    // InitializeScript has already run Initialize once, so this second call takes count from 7 to
    // 14.
    zrtest::ScriptTest::CallWith(*actor, "Initialize", {});
    ASSERT_EQ(zrtest::ScriptTest::CallWith(*actor, "Count", {}), 14u);
    const std::vector<uint8_t> bytes = SaveActor(*actor);

    auto* reader = MakeActor();
    reader->mulCreationId = actor->mulCreationId;
    ASSERT_TRUE(Read(bytes, [&](KXFile& file) { return reader->Serialize(file); }));
    EXPECT_TRUE(reader->IsBound());
    EXPECT_TRUE(reader->mbScriptBound);
    EXPECT_EQ(reader->mstrScriptClass, "Counter");
    // Had the load run Initialize on top of the restored member, count would be 21.
    EXPECT_EQ(zrtest::ScriptTest::CallWith(*reader, "Count", {}), 14u) << "loaded, and Initialize did not run";
    EXPECT_EQ(SaveActor(*reader), bytes);
}

// The stream is given a reserved point, a script class and a post-seek sequence with an element,
// so that the cuts also fall inside these optional parts.
TEST_F(ActorSaveTest, AStreamCutAnywhereFailsWithAReport) {
    auto* actor = MakeActor();
    actor->mlistReservedPoints.InsertLast(KXGeoPoint2D(1.0f, 1.0f));
    actor->mstrScriptClass = "Someone";
    actor->mpPostSeekSequence = new VLSequence();
    (new Element(1, VLcommand(60), actor))->AppendToSequence(actor->mpPostSeekSequence);
    Toolbox::SetScriptsSwitch([] { return false; });
    const std::vector<uint8_t> bytes = SaveActor(*actor);
    auto* reader = MakeActor();
    reader->mulCreationId = actor->mulCreationId;
    // Tries each proper prefix, from the empty stream up to one that lacks just the last byte. The
    // same reader takes them all, so it must survive being left half loaded by the pass before.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        SCOPED_TRACE(cut);
        VLSequenceManager sink;
        zrtest::ReportLog reports;
        const std::vector<uint8_t> part(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut));
        EXPECT_FALSE(Read(part, [&](KXFile& file) { return reader->Serialize(file); }));
        // This has to be an ASSERT, since calling back() on an empty vector is undefined.
        ASSERT_FALSE(reports.mvecReports.empty());
        EXPECT_FALSE(reports.mvecReports.back().mbFatal);
    }
    // The managers made in the loop are gone, so the instance pointer is set to the engine's
    // manager before the full load. That load must still succeed after all the failed ones.
    VLSequenceManager::mpInstance = &Manager();
    ASSERT_TRUE(Read(bytes, [&](KXFile& file) { return reader->Serialize(file); }));
}

}  // namespace
