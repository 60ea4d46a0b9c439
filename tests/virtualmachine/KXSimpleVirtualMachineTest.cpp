// Script objects: binding by name, and saving and loading their member variables with the
// native types' registered serializers.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>

#include "tests/support/FileBytes.h"
#include "tests/virtualmachine/ScriptFixture.h"
#include "virtualmachine/VMHandleRegistry.h"
#include "zozorev/core/KXFile.h"

namespace {

using zrtest::Bytes;
using zrtest::ReadBytes;

// The game's side of an "Actor" member, in miniature: elements with creation ids, named by
// handles; a handle saves as the element's id, -1 for none.
struct Element {
    uint32_t id;
};
// The registry and the map are shared by the serializer and the tests. Neither owns the elements,
// which are locals of a test, so the fixture clears both before each test.
VMHandleRegistry gRegistry;
std::map<uint32_t, Element*> gElementsById;

// One function serves both directions. When saving, the id found from the handle is written; when
// loading, Serialize replaces it with the id from the file, which is looked up and registered
// again. An id that no element has loads as kNone.
void SerializeActor(KXFile& file, uint32_t& handle) {
    const Element* element = gRegistry.Resolve<Element>(handle);
    uint32_t id = element ? element->id : 0xFFFFFFFFu;
    file.Serialize(&id, 4);
    if (file.IsLoading()) {
        const auto found = gElementsById.find(id);
        handle = found == gElementsById.end() ? VMHandleRegistry::kNone : gRegistry.Register(found->second);
    }
}
// Writes no bytes, so a file saved with this one in force would be four bytes short.
void SerializeNothing(KXFile&, uint32_t&) {}

const char kSource[] = R"(
class Saved
    member int a
    member float b
    member Actor c
    member event Alarm
function Fill handle            ; a = 0x01020304, b = 2.5, c = the handle
    temp h
    BeginFunction
    GetParam h, handle
    Affect0ConstantInteger a, 0x01020304
    Affect0ConstantFloat b, 2.5
    Affect0Integer c, h
    Return

class Unsaved
    member Sound s
    member int after

class Short
    member int first
)";

class MemberVariableTest : public zrtest::ScriptTest {
protected:
    void SetUp() override {
        Load(kSource);
        gRegistry.Clear();
        gElementsById.clear();
    }
    void TearDown() override {
        gRegistry.Clear();
        ScriptTest::TearDown();
    }
    // The offset is in bytes: in Saved, a is at 0, b at 4 and c at 8. The cell is copied as raw
    // bits, so a float comes back as its pattern.
    static uint32_t Cell(VMCore& machine, int32_t offset) {
        uint32_t value;
        std::memcpy(&value, machine.GetMemberData().GetCell(offset), 4);
        return value;
    }
};

TEST_F(MemberVariableTest, SavesEachMemberInOrder) {
    VMCore::RegisterSerializerForType("Actor", SerializeActor);
    Element hero{0x0A0B0C0D};
    gElementsById[hero.id] = &hero;
    KXSimpleVirtualMachine machine;
    ASSERT_TRUE(machine.Bind("Saved"));
    zrtest::ScriptTest::CallWith(machine, "Fill", {gRegistry.Register(&hero)});
    {
        KXFile file("members.sav", KXFile::ModeWrite);
        EXPECT_TRUE(machine.SerializeMemberVariable(file));
    }
    // Values are stored low byte first: 0x01020304 gives 04 03 02 01, and 2.5, which is
    // 0x40200000, gives 00 00 20 40. The id follows, then four zero bytes for the event member.
    EXPECT_EQ(ReadBytes("members.sav"),
              (Bytes{0x04, 0x03, 0x02, 0x01, 0x00, 0x00, 0x20, 0x40, 0x0D, 0x0C, 0x0B, 0x0A, 0x00, 0x00, 0x00, 0x00}));

    KXSimpleVirtualMachine restored;
    ASSERT_TRUE(restored.Bind("Saved"));
    KXFile file("members.sav", KXFile::ModeRead);
    EXPECT_TRUE(restored.SerializeMemberVariable(file));
    EXPECT_EQ(Cell(restored, 0), 0x01020304u);
    EXPECT_EQ(zrtest::FloatOf(Cell(restored, 4)), 2.5f);
    // The handles are compared by what they resolve to, since loading registers the element anew.
    EXPECT_EQ(gRegistry.Resolve<Element>(Cell(restored, 8)), &hero);
}

TEST_F(MemberVariableTest, ANullHandleSavesAsMinusOne) {
    VMCore::RegisterSerializerForType("Actor", SerializeNothing);
    VMCore::RegisterSerializerForType("Actor", SerializeActor);  // the newest registration wins
    KXSimpleVirtualMachine machine;
    ASSERT_TRUE(machine.Bind("Saved"));
    {
        KXFile file("members.sav", KXFile::ModeWrite);
        EXPECT_TRUE(machine.SerializeMemberVariable(file));
    }
    const Bytes bytes = ReadBytes("members.sav");
    ASSERT_EQ(bytes.size(), 16u);
    // Fill was not called, so c is still 0 and resolves to no element. Bytes 8 to 11 follow a and
    // b.
    EXPECT_EQ(Bytes(bytes.begin() + 8, bytes.begin() + 12), (Bytes{0xFF, 0xFF, 0xFF, 0xFF}));
}

// The member s has no serializer and comes first, so the block stops there and even the plain int
// behind it is not written.
TEST_F(MemberVariableTest, AnUnregisteredNativeTypeStopsTheBlock) {
    VMCore::RegisterSerializerForType("Actor", SerializeActor);
    KXSimpleVirtualMachine machine;
    ASSERT_TRUE(machine.Bind("Unsaved"));
    {
        KXFile file("members.sav", KXFile::ModeWrite);
        EXPECT_FALSE(machine.SerializeMemberVariable(file));
    }
    EXPECT_TRUE(ReadBytes("members.sav").empty());

    KXSimpleVirtualMachine unbound;
    KXFile file("other.sav", KXFile::ModeWrite);
    EXPECT_FALSE(unbound.SerializeMemberVariable(file));
}

TEST_F(MemberVariableTest, RebindingKeepsTheLeadingBytes) {
    KXSimpleVirtualMachine machine;
    ASSERT_TRUE(machine.Bind("Saved"));
    // Three cells of four bytes: the event takes room in the saved file but none in the member
    // data.
    EXPECT_EQ(machine.GetMemberData().Size(), 12);
    EXPECT_EQ(Cell(machine, 8), 0u);
    const uint8_t bytes[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    machine.GetMemberData().Set(0, bytes, 12);
    // Short has one cell, so binding to it cuts the data to four bytes. Back in Saved, a still
    // holds 1, 2, 3, 4, while b is zero again instead of 5, 6, 7, 8.
    ASSERT_TRUE(machine.Bind("Short"));
    ASSERT_TRUE(machine.Bind("Saved"));
    EXPECT_EQ(Cell(machine, 0), 0x04030201u);
    EXPECT_EQ(Cell(machine, 4), 0u);

    // Class names are matched with their case. A failed Bind also gives up the binding the object
    // had before.
    EXPECT_FALSE(machine.Bind("saved"));
    EXPECT_FALSE(machine.IsBound());
    EXPECT_EQ(machine.GetBindingState(), VMCore::kUnbound);
}

TEST_F(MemberVariableTest, TheNamingConstructorBinds) {
    KXSimpleVirtualMachine bound(std::string("Short"));
    EXPECT_TRUE(bound.IsBound());
    EXPECT_EQ(bound.GetMemberData().Size(), 4);
    // A constructor cannot return false, so the caller has to ask IsBound.
    KXSimpleVirtualMachine unbound(std::string("Missing"));
    EXPECT_FALSE(unbound.IsBound());
}

}  // namespace
