// The ".scb" file: its exact bytes, reading back what the writer wrote, the code manager's
// searches, and the fatal reports of files that are corrupt, truncated or hostile.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "tests/support/FatalReport.h"
#include "tests/support/FileBytes.h"
#include "tests/virtualmachine/ScriptFixture.h"
#include "virtualmachine/KXSimpleVirtualMachine.h"
#include "zozorev/core/KXFile.h"

namespace {

using zrtest::Bytes;

// Builds bytecode by hand, field by field.
struct ByteWriter {
    // Grows as the methods append. Each method returns the writer itself, so a whole file can be
    // one chained expression that ends in .bytes.
    Bytes bytes;
    ByteWriter& U8(uint8_t v) { bytes.push_back(v); return *this; }
    ByteWriter& U32(uint32_t v) {
        // Lowest byte first, as the file format has it: 0x3FC00000 becomes 00 00 C0 3F.
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
        return *this;
    }
    ByteWriter& Raw(const Bytes& raw) { bytes.insert(bytes.end(), raw.begin(), raw.end()); return *this; }
    // Bare characters with neither length nor terminator, for the tag and for the type name, whose
    // length is a single byte written separately.
    ByteWriter& Text(const std::string& s) { return Raw(Bytes(s.begin(), s.end())); }
    // A 32-bit length and then the characters: "A" becomes 01 00 00 00 41.
    ByteWriter& String(const std::string& s) { return U32(static_cast<uint32_t>(s.size())).Text(s); }
    // 0x3FC00000 is the bit pattern of 1.5f, the version the loader expects. Tag, version and
    // class count make 16 bytes.
    ByteWriter& Header(uint32_t classCount) { return Text("KXSCRIPT").U32(0x3FC00000).U32(classCount); }
};

using zrtest::ReadBytes;
using zrtest::WriteBytes;

// One class "A" kept with "src": an "Actor" member c at 8, a function F with words 1 to 6, a
// GetParam into local 4 from parameter 12 and a Call to 42 whose reserved bytes hold 0xEE.
Bytes ExampleFile() {
    // Each quad takes nine bytes, an opcode and eight operand bytes. In the GetParam, 04 80 is
    // symbol 0x8004 and the value 12 starts at operand byte 4; in the Call, the index 0x2A fills
    // the first four operand bytes.
    return ByteWriter()
        .Header(1)
        .String("src").String("A")
        .U32(1).U32(12)                                   // one member, 12 bytes of member data
        .U8(7).U8(5).Text("Actor").String("c").U32(8)
        .U32(1).String("F").U32(1).U32(2).U32(3).U32(4).U32(5).U32(6)
        .U32(2)
        .Raw({8, 0x04, 0x80, 0, 0, 0x0C, 0, 0, 0})
        .Raw({5, 0x2A, 0, 0, 0, 0xEE, 0xEE, 0xEE, 0xEE})
        .bytes;
}

// The same class as ExampleFile, built in memory. The two must be changed together, because the
// tests compare what the writer makes of this one with the bytes of the other.
std::unique_ptr<ClassInformations> ExampleClass() {
    auto c = std::make_unique<ClassInformations>();
    c->mstrFirstString = "src";
    c->mstrName = "A";
    c->mulMemberDataSize = 12;
    auto member = std::make_unique<MemberVariable>();
    member->mType.SetToNativeType("Actor");
    member->mstrName = "c";
    member->mlOffset = 8;
    c->mlistMembers.push_back(std::move(member));
    auto function = std::make_unique<FunctionInformations>();
    function->mstrName = "F";
    // Six different values, so that two words swapped in the file would be noticed.
    for (int i = 0; i < 6; ++i) function->mulWord[i] = static_cast<uint32_t>(i + 1);
    c->mlistFunctions.push_back(std::move(function));
    // Operand bytes 2 and 3 are not set below but are zeros in the expected file, so the
    // comparison relies on a fresh VMQuad being zeroed.
    VMQuad getParam;
    getParam.mOpcode = kOpGetParam;
    getParam.SetSymbol(0, VMSymbol(kAreaLocal, 4));
    getParam.SetValue(12);
    VMQuad call;
    call.mOpcode = kOpCall;
    call.SetIndex(42);
    // The index takes operand bytes 0 to 3. Marking the other four shows that the writer copies
    // them as they are instead of clearing them.
    std::fill(call.mOperands + 4, call.mOperands + 8, 0xEE);
    c->marrayQuads = {getParam, call};
    return c;
}

using SCSerializeTest = zrtest::ScriptTest;

TEST_F(SCSerializeTest, TheWriterLaysOutEveryField) {
    SCSerialize file;
    file.AddClass(ExampleClass());
    ASSERT_TRUE(file.OpenSCB("written", false));
    EXPECT_GT(file.WriteSCB(), 0);
    // Closing comes before reading back, so that the last buffered bytes are on disk when the
    // files are compared.
    ASSERT_TRUE(file.CloseSCB());
    EXPECT_EQ(ReadBytes("written.scb"), ExampleFile());
}

TEST_F(SCSerializeTest, TheLoaderReadsWhatTheWriterWrote) {
    WriteBytes("Mission.scb", ExampleFile());
    ASSERT_TRUE(KXSimpleVirtualMachine::Initialize(std::string("mission")));  // the leaf ignores case
    EXPECT_TRUE(KXSimpleVirtualMachine::mbIsCodeManagerInitialized);
    const ClassInformations* c = KXSimpleVirtualMachine::mCodeManager.SearchClass("A");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->mstrFirstString, "src");
    EXPECT_EQ(c->mulMemberDataSize, 12u);
    ASSERT_EQ(c->mlistMembers.size(), 1u);
    EXPECT_EQ(c->mlistMembers[0]->mType.mucKind, SCType::kNativeType);
    EXPECT_EQ(c->mlistMembers[0]->mType.mstrTypeName, "Actor");
    // The file holds no array count for the member; a loaded native type gets -1.
    EXPECT_EQ(c->mlistMembers[0]->mType.mlArrayCount, -1);
    EXPECT_EQ(c->mlistMembers[0]->mstrName, "c");
    EXPECT_EQ(c->mlistMembers[0]->mlOffset, 8);
    const FunctionInformations* f = VMCodeManager::SearchFunction(c, "F");
    ASSERT_NE(f, nullptr);
    // The entry is word 0 and the size of the locals is word 4, which hold 1 and 5 here because
    // word i was written as i + 1.
    EXPECT_EQ(f->GetEntry(), 1u);
    EXPECT_EQ(f->GetLocalsSize(), 5u);
    EXPECT_EQ(f->mulWord[5], 6u);
    ASSERT_EQ(c->marrayQuads.size(), 2u);
    EXPECT_EQ(c->marrayQuads[0].mOpcode, kOpGetParam);
    EXPECT_EQ(c->marrayQuads[0].GetSymbol(0), 0x8004);
    EXPECT_EQ(c->marrayQuads[0].GetValue(), 12u);
    EXPECT_EQ(c->marrayQuads[1].GetIndex(), 42u);

    // A loaded class writes back the same bytes, reserved ones included.
    SCSerialize again;
    auto copy = ExampleClass();
    // Just the quads come from the loaded class; the rest is the hand-built copy. The quads are
    // what carries the reserved bytes under test.
    copy->marrayQuads = c->marrayQuads;
    again.AddClass(std::move(copy));
    ASSERT_TRUE(again.OpenSCB("again", false));
    again.WriteSCB();
    again.CloseSCB();
    EXPECT_EQ(ReadBytes("again.scb"), ExampleFile());
}

// An entry word past the class's quads loads (the file is well formed) but is refused when called.
TEST_F(SCSerializeTest, AnEntryOutsideItsClassRunsNothing) {
    Bytes bytes = ExampleFile();
    const Bytes name = ByteWriter().String("F").bytes;
    // Searching for the length together with the letter avoids a stray 0x46 elsewhere. Skipping
    // those five bytes lands on the low byte of the entry word, which follows the function's name.
    const auto entry = std::search(bytes.begin(), bytes.end(), name.begin(), name.end()) + name.size();
    *entry = 2;  // the class holds quads 0 and 1
    WriteBytes("Mission.scb", bytes);
    ASSERT_TRUE(KXSimpleVirtualMachine::Initialize(std::string("Mission")));
    KXSimpleVirtualMachine machine;
    ASSERT_TRUE(machine.Bind("A"));
    // Binding and looking up the name still work, since the entry is checked when the call is
    // made. The refused call must then leave neither a record nor pending parameters.
    EXPECT_TRUE(machine.HasFunction("F"));
    EXPECT_FALSE(machine.Call("F"));
    EXPECT_EQ(machine.GetStack().GetDepth(), 0);
    EXPECT_EQ(machine.GetStack().GetPendingSize(), 0);
}

TEST_F(SCSerializeTest, SearchesTakeTheFirstExactName) {
    // Both classes are called "Twin" and differ in their member data, 4 bytes against 8, which
    // tells later which one was found. The seven zeros after "Initialize" are its six words and
    // the class's quad count.
    WriteBytes("one.scb", ByteWriter().Header(2).String("").String("Twin").U32(0).U32(4).U32(1).String("Initialize")
                             .U32(0).U32(0).U32(0).U32(0).U32(0).U32(0).U32(0)
                             .String("").String("Twin").U32(0).U32(8).U32(0).U32(0).bytes);
    WriteBytes("two.scb", ByteWriter().Header(1).String("").String("Other").U32(0).U32(0).U32(0).U32(0).bytes);
    ASSERT_TRUE(KXSimpleVirtualMachine::Initialize(std::string("one")));
    // A second load adds to the classes already there, in load order, instead of replacing them.
    ASSERT_TRUE(KXSimpleVirtualMachine::Initialize(std::string("two")));
    const auto& classes = KXSimpleVirtualMachine::mCodeManager.GetClasses();
    ASSERT_EQ(classes.size(), 3u);
    EXPECT_EQ(classes[2]->mstrName, "Other");
    const ClassInformations* twin = KXSimpleVirtualMachine::mCodeManager.SearchClass("Twin");
    EXPECT_EQ(twin, classes[0].get());
    EXPECT_EQ(KXSimpleVirtualMachine::mCodeManager.SearchClass("twin"), nullptr);
    EXPECT_NE(VMCodeManager::SearchFunction(twin, "Initialize"), nullptr);
    EXPECT_EQ(VMCodeManager::SearchFunction(twin, "initialize"), nullptr);
    EXPECT_EQ(VMCodeManager::SearchFunction(nullptr, "Initialize"), nullptr);

    KXSimpleVirtualMachine machine;
    EXPECT_FALSE(machine.Bind("twin"));
    EXPECT_FALSE(machine.IsBound());
    EXPECT_TRUE(machine.Bind("Twin"));
    // Four bytes means that Bind took the first "Twin", as SearchClass did; the second would give
    // 8.
    EXPECT_EQ(machine.GetMemberData().Size(), 4);
}

TEST_F(SCSerializeTest, AnEmptyFileLoadsNoClass) {
    WriteBytes("empty.scb", ByteWriter().Header(0).bytes);
    EXPECT_TRUE(KXSimpleVirtualMachine::Initialize(std::string("empty")));
    EXPECT_TRUE(KXSimpleVirtualMachine::mCodeManager.GetClasses().empty());
    // As a signed number this count is -1. It loads no class, unlike a large positive count, which
    // the loader reports as corruption.
    WriteBytes("negative.scb", ByteWriter().Header(0xFFFFFFFF).bytes);
    EXPECT_TRUE(KXSimpleVirtualMachine::Initialize(std::string("negative")));
    EXPECT_TRUE(KXSimpleVirtualMachine::mCodeManager.GetClasses().empty());
}

// An absent file makes Initialize answer false and the process goes on, whereas bad contents end
// it. The initialized flag must stay false as well.
TEST_F(SCSerializeTest, AMissingFileIsAFailureNotAReport) {
    EXPECT_FALSE(KXSimpleVirtualMachine::Initialize(std::string("absent")));
    EXPECT_FALSE(KXSimpleVirtualMachine::mbIsCodeManagerInitialized);
}

TEST_F(SCSerializeTest, AMissionNameMustBeABareLeaf) {
    ASSERT_TRUE(KXFile::CreateNewDirectory("Data"));
    ASSERT_TRUE(KXFile::CreateNewDirectory("Data/Levels"));
    WriteBytes("Data/Levels/Barnsdale.scb", ExampleFile());
    // This file really exists one level above the missions, so "../Outside" has to be refused for
    // its form and not because nothing is found there.
    WriteBytes("Data/Outside.scb", ExampleFile());
    EXPECT_TRUE(KXSimpleVirtualMachine::InitializeMission("Barnsdale"));
    for (const char* name : {"../Outside", "Levels/../../Data/Outside", "a\\b", "", ".."}) {
        EXPECT_FALSE(KXSimpleVirtualMachine::InitializeMission(name)) << name;
    }
}

TEST_F(SCSerializeTest, LoadingFromAnOpenFileLeavesItBehindTheBytecode) {
    // Three bytes in front and one behind stand for other data in the same file. The loader must
    // start at the current position and stop right after the last quad.
    Bytes bytes = {1, 2, 3};
    const Bytes example = ExampleFile();
    bytes.insert(bytes.end(), example.begin(), example.end());
    bytes.push_back(9);
    WriteBytes("embedded.bin", bytes);
    KXFile file("embedded.bin", KXFile::ModeRead);
    ASSERT_EQ(file.Skip(3, KXFile::FromStart), 0);
    EXPECT_TRUE(KXSimpleVirtualMachine::Initialize(&file));
    // The trailing 9 is still unread, so a caller could go on reading its own data from here.
    EXPECT_EQ(file.Tell(), 3 + example.size());
    EXPECT_NE(KXSimpleVirtualMachine::mCodeManager.SearchClass("A"), nullptr);
}

// Each file ends the process with the loader's own report.
struct CorruptFile {
    // Becomes part of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    Bytes bytes;
    const char* message;
};

const char kCorrupted[] = "Trying to load a corrupted file script file";

std::vector<CorruptFile> CorruptFiles() {
    const Bytes example = ExampleFile();
    Bytes badOpcode = example;
    // The last quad is nine bytes long, so this is its opcode: the 5 of the Call becomes 48.
    badOpcode[badOpcode.size() - 9] = 48;
    // A class without members or quads and with one function. The fifth of the function's words is
    // the size of its locals, so either size can be made too large while the rest stays well
    // formed.
    auto classWith = [](uint32_t memberSize, uint32_t localsSize) {
        return ByteWriter().Header(1).String("").String("A").U32(0).U32(memberSize).U32(1).String("F")
            .U32(0).U32(0).U32(0).U32(0).U32(localsSize).U32(0).U32(0).bytes;
    };
    // 0x40000000 is 2.0f, hence the "got 2.000000". The two huge counts promise more entries than
    // the bytes that follow could hold, and 0x10001 is 65537, one more than 64 KiB.
    return {
        {"WrongTag", ByteWriter().Text("KXSCRIPt").U32(0x3FC00000).U32(0).bytes, kCorrupted},
        {"WrongVersion", ByteWriter().Text("KXSCRIPT").U32(0x40000000).U32(0).bytes,
         "File version of .scb not good expecting 1.500000 got 2.000000."},
        {"UnknownOpcode", badOpcode, "ClassInformations::Serialize: Unexpected quad 48."},
        {"TruncatedTag", Bytes(example.begin(), example.begin() + 5), kCorrupted},
        {"TruncatedInAName", Bytes(example.begin(), example.begin() + 30), kCorrupted},
        {"TruncatedInAQuad", Bytes(example.begin(), example.end() - 1), kCorrupted},
        {"CountBeyondTheFile", ByteWriter().Header(1000000000).bytes, kCorrupted},
        {"QuadCountBeyondTheFile", ByteWriter().Header(1).String("").String("A").U32(0).U32(0).U32(0)
                                        .U32(0x7FFFFFFF).bytes, kCorrupted},
        {"HugeFirstString", ByteWriter().Header(1).U32(0xFFFFFFF0).Text("abc").bytes, kCorrupted},
        {"NameLongerThan255", ByteWriter().Header(1).String("").String(std::string(256, 'n')).bytes, kCorrupted},
        {"HugeMemberData", classWith(0x10001, 0), kCorrupted},
        {"HugeLocals", classWith(0, 0x10001), kCorrupted},
    };
}

class CorruptFileTest : public zrtest::ScriptTest, public testing::WithParamInterface<CorruptFile> {};

TEST_P(CorruptFileTest, EndsInTheLoadersReport) {
    WriteBytes("bad.scb", GetParam().bytes);
    // The bad file is written before this check, because the load itself is not expected to
    // return.
    EXPECT_FATAL_REPORT(KXSimpleVirtualMachine::Initialize(std::string("bad")), GetParam().message);
}

// The last argument names each case after its entry, giving for example
// Loader/CorruptFileTest.EndsInTheLoadersReport/WrongTag.
INSTANTIATE_TEST_SUITE_P(Loader, CorruptFileTest, testing::ValuesIn(CorruptFiles()),
                         [](const testing::TestParamInfo<CorruptFile>& info) { return std::string(info.param.name); });

}  // namespace
