// The script side's state on a world: the element table and its test, handles and the objects
// that leave them, the location storage, the recording reset, and the sound sources as scripts
// see them.
#include <algorithm>
#include <memory>

#include "orrinvale/engine/VLSequence.h"
#include "orrinvale/levelmap/VLGate.h"
#include "orrinvale/levelmap/VLPatch.h"
#include "orrinvale/levelmap/VLPointScript.h"
#include "orrinvale/levelmap/VLSectorBuilding.h"
#include "tests/orrinvale/script/NativesFixture.h"
#include "tests/support/FatalReport.h"
#include "zozorev/core/KXRandom.h"

// Checks how element ids, slots and handles stay in step while a world's script table changes.
// Elements enter the table through Make or AddElement; a test takes handles for them, then
// removes, overwrites or destroys them and looks the ids and handles up again. The table, the
// location storage and the recording are shared state of the script side, so the order of calls
// inside a test matters. Reports() hands over what was reported since it was last read, which is
// why the tests read it right after the calls they judge. The sound tests fill the manager's
// source list themselves and call the natives by name.
class VLSoundSource;

namespace scripttest {
namespace {

using zrtest::Bits;

// Looked up again at every use, so no reference outlives a world. mpInstance is dereferenced
// unchecked and must be set by then.
VLScriptInterface& Side() { return *VLScriptInterface::mpInstance; }

// An id is a position in the table, while muwScriptSlot is a copy of it kept in the element. The
// two can drift apart, and the test follows where.
TEST_F(NativesTest, TheTableKeepsIdsAndSlots) {
    auto* a = Make<zrtest::TestPC>();
    auto* b = Make<zrtest::TestPC>();
    auto* c = Make<zrtest::TestPC>();
    EXPECT_EQ(Side().GetElementCount(), 3u);
    EXPECT_EQ(a->muwScriptSlot, 0u);
    EXPECT_EQ(c->muwScriptSlot, 2u);
    // An empty entry.
    Side().AddElement(nullptr);
    EXPECT_EQ(Side().GetElementCount(), 4u);
    EXPECT_EQ(Side().GetElement(3), nullptr);
    // Removing moves the later ids down; the slots they stored stay.
    Side().RemoveElement(a);
    // The table is now b, c, empty. The slot of b is still 1, where c stands, and the slot of c is
    // 2, the empty entry, so both are found only by looking further than their slots.
    EXPECT_EQ(Side().GetElement(0), b);
    EXPECT_EQ(b->muwScriptSlot, 1u);
    EXPECT_FALSE(VLScript::IsScriptListed(a));
    EXPECT_TRUE(VLScript::IsScriptListed(b));
    EXPECT_TRUE(VLScript::IsScriptListed(c));
    // Removing an element that is not listed changes nothing: four entries less the one taken out
    // before leave 3.
    Side().RemoveElement(a);
    EXPECT_EQ(Side().GetElementCount(), 3u);
    // UpdateElement puts at an existing id and writes the slot.
    Side().UpdateElement(a, 2);
    // The table is b, c, a, and the slot of a is right again because UpdateElement wrote it.
    EXPECT_EQ(a->muwScriptSlot, 2u);
    EXPECT_EQ(Side().GetElement(2), a);
    // Overwriting with null takes c out without moving the ids after it, and it is no error.
    Side().UpdateElement(nullptr, 1);
    EXPECT_FALSE(VLScript::IsScriptListed(c));
    EXPECT_TRUE(Reports().empty());
    // With three entries the last id is 2, so 3 is the first one refused. UpdateElement does not
    // grow the table.
    Side().UpdateElement(c, 3);
    EXPECT_EQ(Reports(), std::vector<std::string>{"Script Error: the element table has no entry 3."});
    EXPECT_EQ(Side().GetElementCount(), 3u);
}

// The table test looks at the element's own slot first: whatever the operations did to the slots,
// it answers as a search of the whole table does.
TEST_F(NativesTest, TheTableTestAnswersAsASearch) {
    std::vector<VLElement*> elements;
    for (int i = 0; i < 12; ++i) elements.push_back(Make<zrtest::TestCivilian>());
    // The fixed seed makes a failing step come back at the same number in the next run.
    KXRandom::Seed(3);
    for (int step = 0; step < 2000; ++step) {
        VLElement* element = elements[static_cast<size_t>(KXRandom::Below(12))];
        const int32_t size = static_cast<int32_t>(Side().GetElementCount());
        switch (KXRandom::Below(4)) {
            case 0:
                // The element may be listed already, so the table can hold it twice, and empty
                // entries get mixed in.
                Side().AddElement(KXRandom::Below(4) == 0 ? nullptr : element);
                break;
            case 1:
                Side().RemoveElement(element);
                break;
            case 2:
                // An empty table has no id to draw. Otherwise the id is below the size, so
                // UpdateElement has an entry to write.
                if (size > 0) Side().UpdateElement(KXRandom::Below(3) == 0 ? nullptr : element, KXRandom::Below(size));
                break;
            default:
                // Slots of 0 to 29 may point at another element, at an empty entry or past the end
                // of the table. The table test must not trust them or read out of range.
                element->muwScriptSlot = static_cast<uint16_t>(KXRandom::Below(30));
                break;
        }
        for (VLElement* probe : elements) {
            bool listed = false;
            // The expected answer comes from the table as it stands now, so it holds whichever
            // operation ran and however many duplicates there are.
            for (uint32_t id = 0; id < Side().GetElementCount(); ++id)
                listed = listed || Side().GetElement(id) == probe;
            ASSERT_EQ(VLScript::IsScriptListed(probe), listed) << "step " << step;
            ASSERT_EQ(VLScript::ActorExists(Handle(probe)), listed) << "step " << step;
        }
    }
}

TEST_F(NativesTest, SharedArgumentChecks) {
    auto* civilian = Make<zrtest::TestCivilian>();
    auto* soldier = Make<zrtest::TestSoldier>();
    auto* pc = Make<zrtest::TestPC>();
    // Created with new instead of Make, so it never enters the table. It is a civilian all the
    // same, but the check refuses it as an invalid actor, and the test must delete it itself.
    auto* unlisted = new zrtest::TestCivilian();
    EXPECT_TRUE(VLScript::CheckActorNPC(Handle(civilian), "M"));
    EXPECT_TRUE(VLScript::CheckActorNPC(Handle(soldier), "M"));
    EXPECT_TRUE(Reports().empty());
    EXPECT_FALSE(VLScript::CheckActorNPC(Handle(pc), "M"));
    EXPECT_FALSE(VLScript::CheckActorNPC(Handle(unlisted), "M"));
    // The null handle gets the same report as an element outside the table, not the one for a
    // wrong kind of actor.
    EXPECT_FALSE(VLScript::CheckActorNPC(0, "M"));
    EXPECT_EQ(Reports(), (std::vector<std::string>{"Script Error in method M: Actor must be NPC.",
                                                   "Script Error in method M: Invalid actor.",
                                                   "Script Error in method M: Invalid actor."}));
    delete unlisted;

    struct Case {
        int32_t value, min, max;
        const char* report;
    };
    // Both bounds belong to the range, as 0 in 0..0 passes. A value out of range is printed
    // unsigned, so -1 shows as 4294967295. The 16 bits of the emptiness test are signed: 65535
    // becomes -1 there, which is below 0, so 0..65535 counts as empty. For 65536..1 the test sees
    // 0..1 and goes on, and the full comparison then refuses 0.
    for (const Case& c : {Case{5, 0, 10, nullptr}, Case{0, 0, 0, nullptr}, Case{-3, -5, -1, nullptr},
                          Case{11, 0, 10, "Script Error in method M: Integer is 11, must be between 0 and 10."},
                          Case{-1, 0, 10, "Script Error in method M: Integer is 4294967295, must be between 0 and 10."},
                          Case{0, 5, 4, "Script Error in method M: No possible integer value. (Empty list?)"},
                          // The emptiness is judged on 16 bits: 65536 is 0 there.
                          Case{0, 65536, 1, "Script Error in method M: Integer is 0, must be between 65536 and 1."},
                          Case{0, 0, 65535, "Script Error in method M: No possible integer value. (Empty list?)"}}) {
        SCOPED_TRACE(std::to_string(c.value) + " in " + std::to_string(c.min) + ".." + std::to_string(c.max));
        EXPECT_EQ(VLScript::CheckInt(c.value, c.min, c.max, "M"), c.report == nullptr);
        // A passing value must leave no report, and reading here also empties the list for the
        // next case.
        EXPECT_EQ(Reports(), c.report != nullptr ? std::vector<std::string>{c.report} : std::vector<std::string>{});
    }
}

TEST_F(NativesTest, ADestroyedElementLeavesEveryEntryEmpty) {
    // Not made with Make, because the test destroys it itself. The table becomes other, pc, other,
    // pc.
    auto* pc = new zrtest::TestPC();
    auto* other = Make<zrtest::TestPC>();
    Side().AddElement(pc);
    Side().AddElement(other);
    // As a beam-me entry too.
    Side().AddElement(pc);
    const VMHandle handle = Side().GetElementHandle(pc);
    EXPECT_EQ(Side().GetElementOfHandle(handle), pc);
    delete pc;
    // Destruction blanks entries 1 and 3 instead of closing the gaps, unlike RemoveElement, so the
    // ids scripts hold for other elements stay good.
    EXPECT_EQ(Side().GetElementCount(), 4u);
    EXPECT_EQ(Side().GetElement(1), nullptr);
    EXPECT_EQ(Side().GetElement(2), other);
    EXPECT_EQ(Side().GetElement(3), nullptr);
    EXPECT_EQ(Side().GetElementOfHandle(handle), nullptr);
    // A new element never takes the old handle.
    auto* next = Make<zrtest::TestPC>();
    EXPECT_NE(Side().GetElementHandle(next), handle);
    // A script may still hold the dead handle; the native answers 0 for it.
    EXPECT_EQ(Native("IsActorPC", {handle}), 0u);
    EXPECT_EQ(Native("IsActorPC", {Handle(next)}), 1u);
}

TEST_F(NativesTest, HandlesNameOneObjectOfOneType) {
    auto* pc = Make<zrtest::TestPC>();
    const VMHandle handle = Side().GetElementHandle(pc);
    EXPECT_NE(handle, 0u);
    // Asking again gives the same handle, so scripts can compare handles to compare objects.
    EXPECT_EQ(Side().GetElementHandle(pc), handle);
    EXPECT_EQ(Side().GetElementHandle(nullptr), 0u);
    // The same handle is no location, no gate.
    EXPECT_EQ(Side().GetLocationOfHandle(handle), nullptr);
    EXPECT_EQ(VLScript::GetScriptObject<VLGate>(handle), nullptr);
    // Neighbouring values must not resolve: neither the next number nor the same handle with one
    // higher bit flipped.
    EXPECT_EQ(Side().GetElementOfHandle(handle + 1), nullptr);
    EXPECT_EQ(Side().GetElementOfHandle(handle ^ 0x00100000u), nullptr);

    // Level objects leave their handles when they go.
    auto gate = std::make_unique<VLGate>();
    auto patch = std::make_unique<VLPatch>();
    auto building = std::make_unique<VLSectorBuilding>();
    auto point = std::make_unique<VLPointScript>();
    // The point is passed as its VLObjectScript base, the type under which GetLocationOfHandle
    // finds it again.
    const VMHandle handles[] = {VLScript::GetScriptHandle(gate.get()), VLScript::GetScriptHandle(patch.get()),
                                VLScript::GetScriptHandle(building.get()),
                                VLScript::GetScriptHandle(static_cast<VLObjectScript*>(point.get()))};
    EXPECT_EQ(Side().GetLocationOfHandle(handles[3]), point.get());
    gate.reset();
    patch.reset();
    building.reset();
    point.reset();
    EXPECT_EQ(VLScript::GetScriptObject<VLGate>(handles[0]), nullptr);
    EXPECT_EQ(VLScript::GetScriptObject<VLPatch>(handles[1]), nullptr);
    EXPECT_EQ(VLScript::GetScriptObject<VLSectorBuilding>(handles[2]), nullptr);
    EXPECT_EQ(Side().GetLocationOfHandle(handles[3]), nullptr);
    // The end of the mission forgets them all.
    EXPECT_EQ(Side().GetElementOfHandle(handle), pc);
    // The pc itself still exists; it is the handles and the table that are cleared.
    Side().ClearStatics();
    EXPECT_EQ(Side().GetElementOfHandle(handle), nullptr);
    EXPECT_EQ(Side().GetElementCount(), 0u);
}

TEST_F(NativesTest, TheLocationStorageOwnsItsLocations) {
    auto* point = new VLPointScript();
    // The storage takes the point over, so the test has no delete for it.
    const VMHandle handle = Side().StoreLocation(point);
    EXPECT_EQ(Side().GetLocationOfHandle(handle), point);
    EXPECT_EQ(Side().StoreLocation(nullptr), 0u);
    // The null location got handle 0 but still takes up an entry, hence 2.
    EXPECT_EQ(VLScript::mlistLocationStorage.GetSize(), 2);
    Side().EmptyLocationStorage();
    EXPECT_EQ(VLScript::mlistLocationStorage.GetSize(), 0);
    EXPECT_EQ(Side().GetLocationOfHandle(handle), nullptr);
}

TEST_F(NativesTest, SavedActorsAndLocationsComeBackAsHandles) {
    auto* pc = Make<zrtest::TestPC>();
    uint32_t handle = Side().GetElementHandle(pc);
    const std::vector<uint8_t> actor = Write([&](KXFile& file) {
        VLEngine::SerializeActor(file, handle);
        return true;
    });
    // Starts at 0, so a match with the handle can only come from the stream.
    uint32_t read = 0;
    EXPECT_TRUE(Read(actor, [&](KXFile& file) {
        VLEngine::SerializeActor(file, read);
        return true;
    }));
    EXPECT_EQ(read, handle);

    auto* point = new VLPointScript();
    point->x = 40.0f;
    point->y = 60.0f;
    uint32_t location = Side().StoreLocation(point);
    const std::vector<uint8_t> saved = Write([&](KXFile& file) {
        VLEngine::SerializeLocation(file, location);
        return true;
    });
    uint32_t loaded = 0;
    EXPECT_TRUE(Read(saved, [&](KXFile& file) {
        VLEngine::SerializeLocation(file, loaded);
        return true;
    }));
    const VLPointScript* back = Side().GetLocationOfHandle(loaded);
    ASSERT_NE(back, nullptr);
    // Loading makes a new location with the saved coordinates and stores it beside the first one,
    // which gives the 2 entries below.
    EXPECT_NE(back, point);
    EXPECT_EQ(back->x, 40.0f);
    EXPECT_EQ(back->y, 60.0f);
    EXPECT_EQ(VLScript::mlistLocationStorage.GetSize(), 2);
}

TEST_F(NativesTest, ANewScriptObjectClosesTheRecording) {
    VLScript::mpSequence = new VLSequence();
    VLScript::muwSequenceLevel = 3;
    EXPECT_EQ(Side().GetSequenceLevel(), 3u);
    // Constructing the script object is the whole trigger; no method of it is called.
    VMCoreCustom script;
    EXPECT_EQ(VLScript::mpSequence, nullptr);
    EXPECT_EQ(VLScript::muwSequenceLevel, 0u);
    EXPECT_EQ(Side().GetSequenceLevel(), 0u);
}

// Three sources, the second one destroyed.
class SoundSourcesTest : public NativesTest {
protected:
    // The address of an int serves as the source's pointer. VLSoundSource is only declared here,
    // so these pointers may be compared but never dereferenced.
    VLSoundSource* Source(int i) { return reinterpret_cast<VLSoundSource*>(&mSlots[i]); }
    int mSlots[3] = {};
};

TEST_F(SoundSourcesTest, ScriptsSeeTheLevelsSoundSourcesById) {
    // Sound off: no source, the last answer again.
    EXPECT_EQ(Native("GetSoundSourceScript", {0}), 0u);
    // An empty source list is what sound off means here. The index is then -1, without a report.
    EXPECT_EQ(Native("GetSoundSourceIndex", {0}), Bits(-1));
    EXPECT_TRUE(Reports().empty());

    mSound.mvecSources = {Source(0), nullptr, Source(2)};
    const VMHandle second = Native("GetSoundSourceScript", {2});
    EXPECT_EQ(VLScript::GetScriptObject<VLSoundSource>(second), Source(2));
    // The id is cut to 16 bits: 65538 becomes 2 and finds the same source.
    EXPECT_EQ(Native("GetSoundSourceScript", {65536 + 2}), second);
    EXPECT_EQ(Native("GetSoundSourceIndex", {second}), 2u);
    EXPECT_EQ(Native("GetSoundSourceIndex", {Native("GetSoundSourceScript", {0})}), 0u);
    EXPECT_TRUE(Reports().empty());
    EXPECT_EQ(Native("GetSoundSourceScript", {1}), 0u);
    EXPECT_EQ(Reports(), std::vector<std::string>{"Trying to get a sound source that has already been destroyed !"});
    auto* pc = Make<zrtest::TestPC>();
    // A handle of another type is reported while there are sources, with the same -1 as when sound
    // is off.
    EXPECT_EQ(Native("GetSoundSourceIndex", {Handle(pc)}), Bits(-1));
    EXPECT_EQ(Reports(), std::vector<std::string>{"ScriptError: unknow sound source in GetSoundSourceIndex !"});

    // Sound off again: the last answer, whatever the id.
    Native("GetSoundSourceScript", {2});
    // The call just before makes source 2 the last answer again, after ids 0 and 1 were asked for.
    mSound.mvecSources.clear();
    EXPECT_EQ(Native("GetSoundSourceScript", {7}), second);
    EXPECT_EQ(Native("GetSoundSourceIndex", {second}), Bits(-1));
    EXPECT_TRUE(Reports().empty());
}

TEST_F(SoundSourcesTest, AnIdBeyondTheManagersTableIsFatal) {
    mSound.mvecSources = {Source(0), nullptr, Source(2)};
    // Id 3 equals the table's size, the first one past the end. It stops the program, while the
    // destroyed source at id 1 is merely reported.
    EXPECT_FATAL_REPORT(Native("GetSoundSourceScript", {3}), "Invalid sound source ID !");
}

}  // namespace
}  // namespace scripttest
