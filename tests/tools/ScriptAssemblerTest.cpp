// The script assembler and runner, tested through the game's own loader: what they write loads
// and runs; what is wrong in a source is reported with its line.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tools/ScriptAssembler.h"
#include "tools/ScriptRunner.h"
#include "virtualmachine/KXSimpleVirtualMachine.h"

namespace {

// Feeds sources to the assembler and checks what comes out at three levels: the results of running
// the bytecode, the laid-out instructions, and the error texts. kFactorial serves the running
// tests, which write it to disk, assemble it into a file and call its functions through a bound
// virtual machine or through RunScript. The layout and error tests assemble strings in memory and
// look at the SCSerialize or at FormatErrors. The loaded scripts are state shared by all machines,
// so the fixture drops them after each test.
const char kFactorial[] = R"(; n! by a loop, and by recursion
class Maths "maths.sasm"
    member int calls

function Factorial n
    local acc i
    temp t one
    BeginFunction
    GetParam i, n
    Affect0ConstantInteger acc, 1
    Affect0ConstantInteger one, 1
loop:
    Affect2IntegerSup t, i, one
    IfZeroGoto t, done
    Affect2IntegerMult acc, acc, i
    Affect2IntegerSub i, i, one
    Goto loop
done:
    Affect2IntegerAdd calls, calls, one
    ReturnVal acc

function Recursive n
    temp x one t
    BeginFunction
    GetParam x, n
    Affect0ConstantInteger one, 1
    Affect2IntegerSup t, x, one
    IfNotZeroGoto t, recurse
    ReturnVal one
recurse:
    Affect2IntegerSub t, x, one
    Param t
    Call Recursive
    GetReturn t
    Affect2IntegerMult t, t, x
    ReturnVal t

function Mean a b               ; the mean of two floats
    temp x y two
    BeginFunction
    GetParam x, a
    GetParam y, b
    Affect2FloatAdd x, x, y
    Affect0ConstantFloat two, 2
    Affect2FloatDiv x, x, two
    ReturnVal x
)";

// Binary mode keeps the line ends as written, and the temporary stream closes at once, so the file
// is complete for its next reader.
void WriteText(const std::string& name, const std::string& text) { std::ofstream(name, std::ios::binary) << text; }

class ScriptAssemblerTest : public testing::Test {
protected:
    // Runs after the test body has ended, so a machine local to the test is already gone when the
    // loaded scripts are destroyed.
    void TearDown() override { KXSimpleVirtualMachine::Destroy(); }

    // The errors of a source, formatted.
    static std::string ErrorsOf(const std::string& source) {
        ScriptAssembler assembler;
        SCSerialize output;
        EXPECT_FALSE(assembler.Assemble(source, output));
        // A failed assembly has to leave the output without classes, not with a partial one.
        EXPECT_TRUE(output.GetClasses().empty());
        return assembler.FormatErrors("s");
    }
};

TEST_F(ScriptAssemblerTest, FactorialAssembledLoadedAndRun) {
    WriteText("maths.sasm", kFactorial);
    ScriptAssembler assembler;
    ASSERT_TRUE(assembler.AssembleFile("maths.sasm", "maths.scb")) << assembler.FormatErrors("maths.sasm");
    // The program is named here without the .scb extension of the assembled file.
    ASSERT_TRUE(KXSimpleVirtualMachine::Initialize(std::string("maths")));

    KXSimpleVirtualMachine machine;
    ASSERT_TRUE(machine.Bind("Maths"));
    EXPECT_EQ(machine.GetClass()->mstrFirstString, "maths.sasm");
    // Both functions run on the same bound machine, one after the other; 10 x 9 x ... x 2 is
    // 3628800 either way.
    for (const char* function : {"Factorial", "Recursive"}) {
        const int32_t ten = 10;
        // A parameter goes in as raw bytes with its size, here one four-byte integer.
        machine.PushParameter(reinterpret_cast<const uint8_t*>(&ten), 4);
        ASSERT_TRUE(machine.Call(function));
        int32_t result = 0;
        machine.GetReturnValue(result);
        EXPECT_EQ(result, 3628800) << function;
    }
    // calls is the only member, so it lies at offset 0. Factorial adds one to it after its loop
    // and Recursive does not touch it, which leaves 1 after both calls.
    int32_t calls;
    std::memcpy(&calls, machine.GetMemberData().GetCell(0), 4);
    EXPECT_EQ(calls, 1);
}

TEST_F(ScriptAssemblerTest, TheRunnerPrintsTheResult) {
    ScriptAssembler assembler;
    WriteText("maths.sasm", kFactorial);
    // The output is named without an extension but opened below as maths.scb, so the test counts
    // on the assembler to supply it.
    ASSERT_TRUE(assembler.AssembleFile("maths.sasm", "maths"));
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(RunScript({"maths.scb", "Maths", "Factorial", "10"}, out, err), 0) << err.str();
    EXPECT_THAT(out.str(), testing::StartsWith("Factorial returned 3628800 "));
    // Empties the stream, since the matchers look at the whole text and would otherwise see the
    // previous run's output too.
    out.str("");
    // (1.5 + 2.25) / 2 is 1.875, which a binary float holds exactly, so comparing the printed text
    // is reliable.
    EXPECT_EQ(RunScript({"maths.scb", "Maths", "Mean", "1.5", "2.25"}, out, err), 0) << err.str();
    EXPECT_THAT(out.str(), testing::EndsWith("(float 1.875)\n"));

    out.str("");
    EXPECT_EQ(RunScript({"maths.scb", "Maths", "Factorial", "010"}, out, err), 0) << err.str();
    EXPECT_THAT(out.str(), testing::StartsWith("Factorial returned 3628800 "));  // ten, not octal eight
    // Above 4294967295, the largest value 32 bits can hold, so the argument is refused and not
    // wrapped.
    EXPECT_EQ(RunScript({"maths.scb", "Maths", "Factorial", "12345678901"}, out, err), 2);

    // Exit code 1 means that the function, class or file was not found; 2 means that the arguments
    // themselves are unusable or too few.
    EXPECT_EQ(RunScript({"maths.scb", "Maths", "Missing"}, out, err), 1);
    EXPECT_EQ(RunScript({"maths.scb", "Nobody", "Factorial"}, out, err), 1);
    EXPECT_EQ(RunScript({"absent.scb", "Maths", "Factorial"}, out, err), 1);
    EXPECT_EQ(RunScript({"maths.scb", "Maths", "Factorial", "ten"}, out, err), 2);
    EXPECT_EQ(RunScript({"maths.scb"}, out, err), 2);
}

TEST_F(ScriptAssemblerTest, LaysOutMembersCellsAndOperands) {
    ScriptAssembler assembler;
    // The three native calls of the source get their numbers in three ways: Rand from this
    // definition, Show from the source's own native line, and 3 directly.
    assembler.DefineNative("Rand", 42);
    SCSerialize output;
    ASSERT_TRUE(assembler.Assemble(R"(
native Show 7
class Layout
    member bool flag
    member event Alarm
    member Location spot
function F a b
    local l0 l1
    temp t0
    BeginFunction
    SetParam l1, b
    NativeCall Rand
    NativeCall Show
    NativeCall 3
    Affect2IntegerAdd member[8], static[4], temp[12]
    Affect0ConstantInteger t0, -1
    Affect0ConstantFloat t0, -0.5
    BeginFunction 16, 32
    IfZeroGoto t0, 1
    Call F
    Return
)", output)) << assembler.FormatErrors("s");
    const ClassInformations& c = *output.GetClasses().at(0);
    // The event takes no room in the member data: flag lies at 0, spot follows at 4, and the total
    // is 8 bytes.
    EXPECT_EQ(c.mulMemberDataSize, 8u);
    ASSERT_EQ(c.mlistMembers.size(), 3u);
    EXPECT_EQ(c.mlistMembers[0]->mType.mucKind, SCType::kBool);
    EXPECT_EQ(c.mlistMembers[1]->mType.mucKind, SCType::kEvent);
    EXPECT_EQ(c.mlistMembers[2]->mType.mucKind, SCType::kNativeType);
    EXPECT_EQ(c.mlistMembers[2]->mType.mstrTypeName, "Location");
    EXPECT_EQ(c.mlistMembers[2]->mlOffset, 4);
    EXPECT_EQ(c.mlistFunctions[0]->GetLocalsSize(), 8u);

    const std::vector<VMQuad>& q = c.marrayQuads;
    ASSERT_EQ(q.size(), 12u);
    // Without operands BeginFunction takes its sizes from the declarations: two locals make 8
    // bytes, one temp makes 4.
    EXPECT_EQ(q[0].GetSymbol(0), 8);  // the declared sizes
    EXPECT_EQ(q[0].GetSymbol(1), 4);
    EXPECT_EQ(q[1].mOpcode, kOpSetParam);
    // A cell is one 16-bit symbol. The top two bits choose the storage (0x0000 static, 0x4000
    // member, 0x8000 local, 0xC000 temp) and the lower 14 hold the byte offset, hence the limit of
    // 16383. So l1, the second local, is 0x8000 + 4.
    EXPECT_EQ(q[1].GetSymbol(0), 0x8004);
    // The parameter is stored as its byte offset: b is the second, so 4.
    EXPECT_EQ(q[1].GetValue(), 4u);
    EXPECT_EQ(q[2].GetIndex(), 42u);
    EXPECT_EQ(q[3].GetIndex(), 7u);
    EXPECT_EQ(q[4].GetIndex(), 3u);
    EXPECT_EQ(q[5].GetSymbol(0), 0x4008);
    EXPECT_EQ(q[5].GetSymbol(1), 0x0004);
    EXPECT_EQ(q[5].GetSymbol(2), 0xC00C);
    // Constants are kept as their 32 bits: -1 in two's complement here, and -0.5 as an IEEE single
    // in the next instruction.
    EXPECT_EQ(q[6].GetValue(), 0xFFFFFFFFu);
    EXPECT_EQ(q[7].GetValue(), 0xBF000000u);
    // Sizes written in the source are taken in place of the declared ones.
    EXPECT_EQ(q[8].GetSymbol(0), 16);
    EXPECT_EQ(q[8].GetSymbol(1), 32);
    // A number given as the jump target is stored unchanged, with no label to look up.
    EXPECT_EQ(q[9].GetValue(), 1u);
    EXPECT_EQ(q[10].GetIndex(), 0u);
}

TEST_F(ScriptAssemblerTest, IntegersAreDecimalOrHexadecimal) {
    // Leading zeros do not mean octal, so 08 is valid. The range joins the signed and the unsigned
    // one, and negative values come out in two's complement: -0x10 gives 0xFFFFFFF0.
    const std::pair<const char*, uint32_t> cases[] = {
        {"010", 10u},         {"0x10", 16u},        {"0X1f", 31u},  {"-0x10", 0xFFFFFFF0u}, {"+7", 7u},
        {"-2147483648", 0x80000000u}, {"4294967295", 0xFFFFFFFFu}, {"08", 8u}};
    for (const auto& [text, expected] : cases) {
        uint32_t value = 0;
        EXPECT_TRUE(ParseScriptInteger(text, value)) << text;
        EXPECT_EQ(value, expected) << text;
    }
    uint32_t value = 0;
    // Includes the first value past either end of the range, a prefix without digits, and text
    // before or after the number.
    for (const char* bad : {"", "0x", "1.5", "0b1", "-2147483649", "4294967296", " 1", "0x1g"}) {
        EXPECT_FALSE(ParseScriptInteger(bad, value)) << bad;
    }
}

// Lines count from 1. A label or function that is never defined is reported at the line that uses
// it, a duplicate at its second definition, and an empty function at its own line.
TEST_F(ScriptAssemblerTest, ReportsEachErrorWithItsLine) {
    struct Case {
        const char* source;
        const char* error;
    } cases[] = {
        {"Nop", "s:1: instruction outside a function"},
        {"class A\n\nfunction F\n Frobnicate x", "s:4: unknown instruction 'Frobnicate'"},
        {"class A\nfunction F\n Affect2IntegerAdd a, b", "s:3: Affect2IntegerAdd takes 3 operands, found 2"},
        {"class A\nfunction F\n Param nowhere", "s:3: unknown symbol 'nowhere'"},
        {"class A\nfunction F\n Goto later\n Return", "s:3: unknown label 'later'"},
        {"class A\nfunction F\n Call G", "s:3: unknown function 'G'"},
        {"class A\nfunction F\n NativeCall Dance", "s:3: unknown native 'Dance'"},
        {"class A\nfunction F p\n local t\n GetParam t, q", "s:4: unknown parameter 'q'"},
        {"class A\nfunction F\n local t\n Affect0ConstantInteger t, 4294967296",
         "s:4: '4294967296' is not a 32-bit integer"},
        {"class A\nfunction F\n local t\n Affect0ConstantFloat t, 1.5x", "s:4: '1.5x' is not a number"},
        {"class A\nfunction F\n Param local[16384]",
         "s:3: 'local[16384]' is not a valid cell (static, member, local or temp, offsets 0 to 16383)"},
        {"class A\nmember int x\nmember float x", "s:3: 'x' is declared twice"},
        {"class A\nmember int x\nfunction F\n local x", "s:4: 'x' is declared twice"},
        {"class A\nfunction F\nhere:\nhere:\n Return", "s:4: label 'here' is defined twice"},
        {"class A\nclass A", "s:2: class 'A' is defined twice"},
        {"class A\nfunction F\n Return\nfunction F\n Return", "s:4: function 'F' is defined twice"},
        {"class A\nfunction F", "s:2: function 'F' has no instructions"},
        {"class A \"open", "s:1: a quoted string has no end"},
        {"member int x", "s:1: member outside a class"},
        {"class A\nmember int 9lives", "s:2: '9lives' is not a valid name"},
        {"native Rand", "s:1: expected 'native <name> <number>'"},
        {"class A\nfunction F\n BeginFunction 8", "s:3: BeginFunction takes 2 operands, found 1"},
    };
    // Only a substring is looked for, so a case may raise further errors besides the one it is
    // about.
    for (const Case& c : cases) EXPECT_THAT(ErrorsOf(c.source), testing::HasSubstr(c.error)) << c.source;
}

TEST_F(ScriptAssemblerTest, ReportsEveryErrorOfASource) {
    // The whole text is compared here: assembly goes on after the first error, and the errors come
    // in source order, one to a line.
    EXPECT_EQ(ErrorsOf("class A\nfunction F\n Param a\n Param b\n Return"),
              "s:3: unknown symbol 'a'\ns:4: unknown symbol 'b'\n");
}

}  // namespace
