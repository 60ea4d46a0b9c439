// The interpreter: every opcode's arithmetic, branches, calls, natives, and the faults of
// malformed code, which end the call with the record stack as it was.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>

#include "tests/virtualmachine/ScriptFixture.h"
#include "virtualmachine/VMQuad.h"

namespace {

using zrtest::Bits;
using zrtest::FloatOf;

// Assembles small script classes, runs them on a machine and checks the returned bits. The opcode
// tests generate one function per opcode and feed it rows of raw 32-bit operands, so integers and
// floats share one table type. The other tests use fixed sources for branches, nested calls and
// malformed code. After most calls the record stack must be back at depth 0, because a machine is
// reused from one call to the next. The loaded classes are shared by the whole program and are
// emptied after each test by the fixture.
struct OpCase {
    const char* opcode;
    uint32_t a;
    uint32_t b;
    uint32_t expected;
};

// The same opcode appears in several rows, so the row's index is added to keep the test names
// unique.
std::string PrintCase(const testing::TestParamInfo<OpCase>& info) {
    return std::string(info.param.opcode) + "_" + std::to_string(info.index);
}

// One class with a function per opcode: Op(a, b) answers `opcode r, a, b` (or `opcode r, a`).
class OpcodeTest : public zrtest::ScriptTest, public testing::WithParamInterface<OpCase> {
protected:
    void SetUp() override {
        std::string source = "class Ops\n";
        // Runs over the opcode numbers, so an opcode added inside this range gets its function
        // without a change here, provided that it fits one of the two forms below.
        for (uint8_t op = kOpAffect0Integer; op < kOpcodeCount; ++op) {
            // These two take a literal instead of a source symbol and do not fit the generated
            // form.
            if (op == kOpAffect0ConstantInteger || op == kOpAffect0ConstantFloat) continue;
            // The layout tells whether the opcode has two sources or one. Functions with one
            // source still take and load b, so each row can be called in the same way.
            const bool binary = VMQuad::GetLayout(op) == VMOperandLayout::kThreeSymbols;
            source += std::string("function ") + VMQuad::GetName(op) + " a b\n temp x y r\n BeginFunction\n" +
                      " GetParam x, a\n GetParam y, b\n " + VMQuad::GetName(op) + (binary ? " r, x, y\n" : " r, x\n") +
                      " ReturnVal r\n";
        }
        Load(source);
    }
};

TEST_P(OpcodeTest, ComputesItsResult) {
    KXSimpleVirtualMachine machine;
    ASSERT_TRUE(machine.Bind("Ops"));
    const OpCase& c = GetParam();
    const uint32_t result = CallWith(machine, c.opcode, {c.a, c.b});
    EXPECT_EQ(result, c.expected) << c.opcode << " as floats: " << FloatOf(result) << " expected "
                                  << FloatOf(c.expected);
    // The call must remove its own record, whatever the opcode did.
    EXPECT_EQ(machine.GetStack().GetDepth(), 0);
}

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();
// Float comparisons answer 1.0f, bits 0x3F800000, where integer comparisons answer the integer 1.
const uint32_t kOne = Bits(1.0f);

// Arithmetic wraps at 32 bits: 65536 * 65537 is 2^32 + 65536, which leaves 65536. Division drops
// the fraction towards zero, so 7 / -2 is -3. Dividing by zero gives 0, and INT_MIN / -1 stays
// INT_MIN; in C++ both are undefined, so the interpreter has to treat them apart.
INSTANTIATE_TEST_SUITE_P(Integer, OpcodeTest, testing::Values(
    OpCase{"Affect2IntegerAdd", Bits(2), Bits(3), Bits(5)},
    OpCase{"Affect2IntegerAdd", Bits(INT_MAX), Bits(1), Bits(INT_MIN)},
    OpCase{"Affect2IntegerSub", Bits(INT_MIN), Bits(1), Bits(INT_MAX)},
    OpCase{"Affect2IntegerMult", Bits(65536), Bits(65537), Bits(65536)},
    OpCase{"Affect2IntegerMult", Bits(-6), Bits(7), Bits(-42)},
    OpCase{"Affect2IntegerDiv", Bits(7), Bits(-2), Bits(-3)},
    OpCase{"Affect2IntegerDiv", Bits(-7), Bits(2), Bits(-3)},
    OpCase{"Affect2IntegerDiv", Bits(7), Bits(0), Bits(0)},
    OpCase{"Affect2IntegerDiv", Bits(INT_MIN), Bits(-1), Bits(INT_MIN)},
    OpCase{"Affect2IntegerArithmeticOr", 0xF0F0u, 0x0FF0u, 0xFFF0u},
    OpCase{"Affect2IntegerArithmeticAnd", 0xF0F0u, 0x0FF0u, 0x00F0u},
    OpCase{"Affect2IntegerArithmeticXor", 0xF0F0u, 0x0FF0u, 0xFF00u},
    OpCase{"Affect1MinusInteger", Bits(5), 0, Bits(-5)},
    OpCase{"Affect1MinusInteger", Bits(INT_MIN), 0, Bits(INT_MIN)},
    OpCase{"Affect0Integer", 0xDEADBEEFu, 0, 0xDEADBEEFu},
    OpCase{"Affect0Float", Bits(kNaN), 0, Bits(kNaN)}), PrintCase);

// Equal operands and the signed extremes separate the strict comparisons from the others. For
// floats, -0.0 equals 0.0 although the bits differ, and a NaN makes each comparison answer 0
// except NEq, which answers 1.0f.
INSTANTIATE_TEST_SUITE_P(
    Compare, OpcodeTest,
    testing::Values(
        OpCase{"Affect2IntegerInfEq", Bits(-1), Bits(-1), 1}, OpCase{"Affect2IntegerInfEq", Bits(0), Bits(-1), 0},
        OpCase{"Affect2IntegerInf", Bits(-2), Bits(-1), 1}, OpCase{"Affect2IntegerInf", Bits(-1), Bits(-1), 0},
        OpCase{"Affect2IntegerSupEq", Bits(3), Bits(3), 1}, OpCase{"Affect2IntegerSupEq", Bits(INT_MIN), Bits(0), 0},
        OpCase{"Affect2IntegerSup", Bits(0), Bits(INT_MIN), 1}, OpCase{"Affect2IntegerSup", Bits(3), Bits(3), 0},
        OpCase{"Affect2IntegerNEq", Bits(3), Bits(4), 1}, OpCase{"Affect2IntegerNEq", Bits(3), Bits(3), 0},
        OpCase{"Affect2IntegerEq", Bits(3), Bits(3), 1}, OpCase{"Affect2IntegerEq", Bits(3), Bits(4), 0},
        OpCase{"Affect2FloatSup", Bits(2.5f), Bits(1.0f), kOne}, OpCase{"Affect2FloatSup", Bits(1.0f), Bits(2.5f), 0},
        OpCase{"Affect2FloatSupEq", Bits(-0.0f), Bits(0.0f), kOne},
        OpCase{"Affect2FloatInf", Bits(-kInf), Bits(0.0f), kOne},
        OpCase{"Affect2FloatInfEq", Bits(1.0f), Bits(1.0f), kOne},
        OpCase{"Affect2FloatEq", Bits(-0.0f), Bits(0.0f), kOne}, OpCase{"Affect2FloatEq", Bits(kNaN), Bits(kNaN), 0},
        OpCase{"Affect2FloatNEq", Bits(kNaN), Bits(kNaN), kOne}, OpCase{"Affect2FloatInf", Bits(kNaN), Bits(1.0f), 0},
        OpCase{"Affect2FloatSupEq", Bits(kNaN), Bits(1.0f), 0}, OpCase{"Affect2FloatInfEq", Bits(1.0f), Bits(kNaN), 0},
        OpCase{"Affect2FloatSup", Bits(kNaN), Bits(1.0f), 0}),
    PrintCase);

// Above 16777216, which is 2^24, floats are two apart, so adding 1 changes nothing and 16777217
// converts to 16777216. Casts to integer cut the fraction and stop at INT_MAX or INT_MIN; NaN
// gives INT_MIN. Negating 0.0 must give -0.0, which a subtraction from zero would not.
INSTANTIATE_TEST_SUITE_P(Float, OpcodeTest, testing::Values(
    OpCase{"Affect2FloatAdd", Bits(0.1f), Bits(0.2f), Bits(0.1f + 0.2f)},
    OpCase{"Affect2FloatAdd", Bits(16777216.0f), Bits(1.0f), Bits(16777216.0f)},
    OpCase{"Affect2FloatSub", Bits(1.0f), Bits(3.0f), Bits(-2.0f)},
    OpCase{"Affect2FloatMult", Bits(1.5f), Bits(-4.0f), Bits(-6.0f)},
    OpCase{"Affect2FloatDiv", Bits(1.0f), Bits(3.0f), Bits(1.0f / 3.0f)},
    OpCase{"Affect2FloatDiv", Bits(1.0f), Bits(0.0f), Bits(kInf)},
    OpCase{"Affect2FloatDiv", Bits(-1.0f), Bits(0.0f), Bits(-kInf)},
    OpCase{"Affect1MinusFloat", Bits(2.5f), 0, Bits(-2.5f)},
    OpCase{"Affect1MinusFloat", Bits(0.0f), 0, Bits(-0.0f)},
    OpCase{"Affect1CastToInteger", Bits(3.99f), 0, Bits(3)},
    OpCase{"Affect1CastToInteger", Bits(-3.99f), 0, Bits(-3)},
    OpCase{"Affect1CastToInteger", Bits(3.0e9f), 0, Bits(INT_MAX)},
    OpCase{"Affect1CastToInteger", Bits(-3.0e9f), 0, Bits(INT_MIN)},
    OpCase{"Affect1CastToInteger", Bits(kInf), 0, Bits(INT_MAX)},
    OpCase{"Affect1CastToInteger", Bits(-kInf), 0, Bits(INT_MIN)},
    OpCase{"Affect1CastToInteger", Bits(kNaN), 0, Bits(INT_MIN)},
    OpCase{"Affect1CastToFloat", Bits(16777217), 0, Bits(16777216.0f)},
    OpCase{"Affect1CastToFloat", Bits(-7), 0, Bits(-7.0f)},
    OpCase{"Affect1CastToFloat", Bits(INT_MAX), 0, Bits(2147483648.0f)}), PrintCase);

using InterpreterTest = zrtest::ScriptTest;

TEST_F(InterpreterTest, ZeroByZeroIsNaN) {
    // Apart from the table: NaN has more than one bit pattern.
    Load("class Ops\nfunction Div a b\n temp x y\n BeginFunction\n GetParam x, a\n GetParam y, b\n"
         " Affect2FloatDiv x, x, y\n ReturnVal x\n");
    KXSimpleVirtualMachine machine;
    ASSERT_TRUE(machine.Bind("Ops"));
    EXPECT_TRUE(std::isnan(FloatOf(CallWith(machine, "Div", {Bits(0.0f), Bits(0.0f)}))));
}

TEST_F(InterpreterTest, BranchesTestAllThirtyTwoBits) {
    // Both functions set r to 1 before the branch and to 0 after it, so the answer is 1 exactly
    // when the jump skipped the second assignment.
    Load(R"(
class Branch
function IfNotZero v          ; answers 1 when IfNotZeroGoto jumps
    temp x r
    BeginFunction
    GetParam x, v
    Affect0ConstantInteger r, 1
    IfNotZeroGoto x, jumped
    Affect0ConstantInteger r, 0
jumped:
    ReturnVal r
function IfZero v             ; answers 1 when IfZeroGoto jumps
    temp x r
    BeginFunction
    GetParam x, v
    Affect0ConstantInteger r, 1
    IfZeroGoto x, jumped
    Affect0ConstantInteger r, 0
jumped:
    ReturnVal r
)");
    KXSimpleVirtualMachine machine;
    ASSERT_TRUE(machine.Bind("Branch"));
    // The operand is tested as bits, not as a float: -0.0f is 0x80000000 and counts as not zero.
    // 1.0f is 0x3F800000, whose low 16 bits are zero, so a test of half the word would fail here.
    struct Case {
        uint32_t value;
        uint32_t notZeroJumps;
    } cases[] = {{0, 0}, {Bits(1.0f), 1}, {Bits(-0.0f), 1}, {0x80000000u, 1}, {1, 1}};
    for (const Case& c : cases) {
        EXPECT_EQ(CallWith(machine, "IfNotZero", {c.value}), c.notZeroJumps) << std::hex << c.value;
        // The same value must make the opposite branch do the opposite.
        EXPECT_EQ(CallWith(machine, "IfZero", {c.value}), 1 - c.notZeroJumps) << std::hex << c.value;
    }
}

// Shared by several tests below. In Factorial, x has to survive the recursive call in the caller's
// own temporaries: for 3 the inner call returns 2 into t, and then t * x gives 6. Swap writes into
// its parameters and reads one back, and Counted uses a local without a BeginFunction.
const char kCalls[] = R"(
class Calls
function Factorial n            ; recursive, through Param, Call and GetReturn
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
    Call Factorial
    GetReturn t
    Affect2IntegerMult t, t, x
    ReturnVal t

function Outer                  ; three deep: 1 + 10 * (2 + 10 * 3)
    temp t ten
    BeginFunction
    Call Middle
    GetReturn t
    Affect0ConstantInteger ten, 10
    Affect2IntegerMult t, t, ten
    Affect0ConstantInteger ten, 1
    Affect2IntegerAdd t, t, ten
    ReturnVal t
function Middle
    temp t ten
    BeginFunction
    Call Inner
    GetReturn t
    Affect0ConstantInteger ten, 10
    Affect2IntegerMult t, t, ten
    Affect0ConstantInteger ten, 2
    Affect2IntegerAdd t, t, ten
    ReturnVal t
function Inner
    temp t
    BeginFunction
    Affect0ConstantInteger t, 3
    ReturnVal t

function Seven
    temp t
    BeginFunction
    Affect0ConstantInteger t, 7
    ReturnVal t
function Plain                  ; ends without a value, past an EndFunction
    EndFunction
    Return

function Swap a b               ; SetParam writes the caller's pushed bytes
    temp x y
    BeginFunction
    GetParam x, a
    GetParam y, b
    SetParam y, a
    SetParam x, b
    GetParam x, a
    ReturnVal x

function Counted                ; locals sized by the declaration, no BeginFunction
    local kept
    Affect0ConstantInteger kept, 9
    ReturnVal kept

function Stop
    Empty
)";

TEST_F(InterpreterTest, CallsReturnThroughTheirRecords) {
    Load(kCalls);
    KXSimpleVirtualMachine machine;
    ASSERT_TRUE(machine.Bind("Calls"));
    EXPECT_EQ(CallWith(machine, "Factorial", {10}), 3628800u);
    EXPECT_EQ(CallWith(machine, "Factorial", {1}), 1u);
    // Inner gives 3, Middle 3 * 10 + 2 = 32, and Outer 32 * 10 + 1 = 321, so a result lost between
    // the levels would change a digit.
    EXPECT_EQ(CallWith(machine, "Outer", {}), 321u);
    // Swap reads 4 and 5, stores the 5 over the first parameter and returns what it then reads
    // there.
    EXPECT_EQ(CallWith(machine, "Swap", {4, 5}), 5u);
    EXPECT_EQ(CallWith(machine, "Counted", {}), 9u);
    EXPECT_EQ(machine.GetStack().GetDepth(), 0);
}

TEST_F(InterpreterTest, ReturnAndEmptyKeepThePreviousValue) {
    Load(kCalls);
    KXSimpleVirtualMachine machine;
    ASSERT_TRUE(machine.Bind("Calls"));
    // Has to run first on this machine: it leaves the 7 that the two calls after it, which set no
    // value, must still show.
    EXPECT_EQ(CallWith(machine, "Seven", {}), 7u);
    EXPECT_EQ(CallWith(machine, "Plain", {}), 7u);  // EndFunction reports and goes on to Return
    EXPECT_EQ(CallWith(machine, "Stop", {}), 7u);   // Empty reports and ends the call
    EXPECT_EQ(machine.GetStack().GetDepth(), 0);
}

// Malformed code: each fault ends its call with a report before the instruction after it
// (which would set `kept`); the record stack is unwound and the object stays usable.
struct FaultCase {
    // Used as the test's name, so it must be unique and a plain identifier.
    const char* name;
    const char* body;
};

class FaultTest : public zrtest::ScriptTest, public testing::WithParamInterface<FaultCase> {};

TEST_P(FaultTest, EndsTheCallAndUnwinds) {
    const FaultCase& c = GetParam();
    // The faulty body goes between BeginFunction and a store into kept, the class's one member at
    // offset 0. Fault declares one temporary, no locals and one parameter, which sets the bounds
    // that the cases overstep.
    Load(std::string("class Bad\nmember int kept\nfunction Good\n temp t\n BeginFunction\n"
                     " Affect0ConstantInteger t, 7\n ReturnVal t\nfunction Fault p\n temp t\n BeginFunction\n") +
         c.body + "\n Affect0ConstantInteger kept, 1\n Return\n");
    KXSimpleVirtualMachine machine;
    ASSERT_TRUE(machine.Bind("Bad"));
    // Without a limit on jumps the EndlessLoop case would never come back.
    machine.SetJumpLimit(100000);
    CallWith(machine, "Fault", {1});
    EXPECT_EQ(machine.GetStack().GetDepth(), 0);
    // The store after the body would have put 1 into this byte, so 0 proves that the run stopped
    // at the fault.
    EXPECT_EQ(machine.GetMemberData().Get(0), 0) << "the run went on past the fault";
    // A good call on the same machine shows that the fault left nothing behind that disturbs later
    // calls.
    EXPECT_EQ(CallWith(machine, "Good", {}), 7u);
}

// Several cases point just past a small area: temp[4] follows the single four-byte temporary,
// member[4] follows kept, and parameter 4 follows the one argument pushed. TooManyNativeArguments
// queues thirteen arguments and makes no native call, so the fault has to come from the queuing
// itself. RunawayRecursion calls itself until the machine refuses.
INSTANTIATE_TEST_SUITE_P(Malformed, FaultTest, testing::Values(
    FaultCase{"LocalBeyondItsArea", " Affect0ConstantInteger local[0], 1"},
    FaultCase{"TemporaryBeyondItsArea", " Affect2IntegerAdd t, t, temp[4]"},
    FaultCase{"StaticAreaHasNoCell", " Affect0Integer t, static[0]"},
    FaultCase{"MemberBeyondTheData", " Affect0ConstantInteger member[4], 1"},
    FaultCase{"ParameterBeyondThePushed", " GetParam t, 4"},
    FaultCase{"NegativeParameterOffset", " SetParam t, -4"},
    FaultCase{"JumpOutsideTheClass", " Goto 100000"},
    FaultCase{"CallOutsideTheClass", " Call -1"},
    FaultCase{"UnknownNative", " NativeCall 12345"},
    FaultCase{"TooManyNativeArguments",
              " NativeParam t\n NativeParam t\n NativeParam t\n NativeParam t\n NativeParam t\n NativeParam t\n"
              " NativeParam t\n NativeParam t\n NativeParam t\n NativeParam t\n NativeParam t\n NativeParam t\n"
              " NativeParam t"},
    FaultCase{"RunawayRecursion", " Call Fault"},
    FaultCase{"EndlessLoop", "again:\n Goto again"}),
    [](const testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

TEST_F(InterpreterTest, CallsWithoutAClassOrFunctionRunNothing) {
    Load(kCalls);
    KXSimpleVirtualMachine unbound;
    const uint32_t argument = 3;
    unbound.PushParameter(reinterpret_cast<const uint8_t*>(&argument), 4);
    EXPECT_FALSE(unbound.Call("Factorial"));
    EXPECT_FALSE(unbound.HasFunction("Factorial"));
    // The argument pushed for the failed call is dropped with it; left pending, it would reach the
    // next call.
    EXPECT_EQ(unbound.GetStack().GetPendingSize(), 0);

    KXSimpleVirtualMachine machine;
    ASSERT_TRUE(machine.Bind("Calls"));
    EXPECT_TRUE(machine.HasFunction("Factorial"));
    EXPECT_FALSE(machine.HasFunction("factorial"));
    machine.PushParameter(reinterpret_cast<const uint8_t*>(&argument), 4);
    // Names are matched with their case, so this call fails and must drop its argument too.
    EXPECT_FALSE(machine.Call("factorial"));
    EXPECT_EQ(machine.GetStack().GetPendingSize(), 0);
    // A correct 24 on the same machine shows that the 3 pushed for the failed call is gone.
    EXPECT_EQ(CallWith(machine, "Factorial", {4}), 24u);
}

TEST_F(InterpreterTest, ACallAfterTheCodeIsUnloadedRunsNothing) {
    Load(kCalls);
    KXSimpleVirtualMachine machine;
    ASSERT_TRUE(machine.Bind("Calls"));
    // Unloads the classes while the machine is still bound to one of them. The calls below must
    // notice this and answer false instead of using the class that was removed.
    KXSimpleVirtualMachine::Destroy();
    EXPECT_FALSE(machine.Call("Seven"));
    EXPECT_FALSE(machine.HasFunction("Seven"));
}

}  // namespace
