// The native-call protocol, with a native table of the tests' own: arguments in push order,
// results, calls back into the same object from a native, and code unloaded by a native.
#include <gtest/gtest.h>

#include "tests/virtualmachine/ScriptFixture.h"

namespace {

class TestMachine;
// The TestMachine constructed last. A native receives the stack and not the object, so CallInner
// finds its object through this pointer, which does not own it.
TestMachine* gpCurrent = nullptr;
// Counts how often the native table is built; SetUp sets it back to 0.
int32_t gBuilt = 0;

// Native 0: first argument minus second. 1: calls the object's "Inner" with its argument.
// 2: unloads the code. 3: takes nothing.
int32_t Subtract(VMNativeStack* stack) {
    uint32_t arguments[2];
    // Pop takes both words at once and hands them over in push order, so the first one pushed is
    // arguments[0].
    if (!stack->Pop(arguments, 2)) return -1;
    return static_cast<int32_t>(arguments[0] - arguments[1]);
}
int32_t CallInner(VMNativeStack* stack);
int32_t Unload(VMNativeStack*) {
    // The code goes away while the interpreter is still running a function of it.
    KXSimpleVirtualMachine::Destroy();
    return 0;
}
int32_t Nothing(VMNativeStack*) { return 11; }

class TestMachine : public KXSimpleVirtualMachine {
public:
    // While the base class is being constructed, a virtual call cannot reach the override below.
    // The base is therefore told to defer, and the table is built from here.
    TestMachine() : KXSimpleVirtualMachine(DeferExtensions()) {
        InitializeExtensions();
        gpCurrent = this;
    }
    bool InitializeStaticExtensions() override {
        ++gBuilt;
        // The position in this list is the number that the script source gives the native:
        // Subtract is 0 and Nothing is 3. Reordering one side alone would call the wrong function.
        mparrayNativeFunctions = {Subtract, CallInner, Unload, Nothing};
        return true;
    }
};

int32_t CallInner(VMNativeStack* stack) {
    uint32_t argument;
    if (!stack->Pop(&argument, 1)) return -1;
    return static_cast<int32_t>(zrtest::ScriptTest::CallWith(*gpCurrent, "Inner", {argument}) * 100);
}

const char kNativesSource[] = R"(
native Subtract 0
native CallInner 1
native Unload 2
native Nothing 3

class Natives
function Difference a b
    temp x y r
    BeginFunction
    GetParam x, a
    GetParam y, b
    NativeParam x
    NativeParam y
    NativeCall Subtract
    NativeGetReturn r
    ReturnVal r

function Nested v               ; 100 * Inner(v) + v, the outer run going on after the native
    temp x r
    BeginFunction
    GetParam x, v
    NativeParam x
    NativeCall CallInner
    NativeGetReturn r
    Affect2IntegerAdd r, r, x
    ReturnVal r
function Inner v
    temp x one
    BeginFunction
    GetParam x, v
    Affect0ConstantInteger one, 1
    Affect2IntegerAdd x, x, one
    ReturnVal x

function Unloading
    temp r
    BeginFunction
    NativeCall Unload
    Affect0ConstantInteger r, 99
    ReturnVal r

function LeftOver               ; a native that takes nothing leaves its arguments pushed
    temp r
    BeginFunction
    NativeParam r
    NativeCall 3
    NativeGetReturn r
    ReturnVal r
)";

class NativeCallTest : public zrtest::ScriptTest {
protected:
    void SetUp() override {
        gBuilt = 0;
        Load(kNativesSource);
    }
};

TEST_F(NativeCallTest, ArgumentsArriveInPushOrder) {
    TestMachine machine;
    ASSERT_TRUE(machine.Bind("Natives"));
    // 10 is pushed first and 3 second; the reverse order would give -7.
    EXPECT_EQ(static_cast<int32_t>(CallWith(machine, "Difference", {10, 3})), 7);
    EXPECT_EQ(machine.GetNativeReturnValue(), 7);
    EXPECT_EQ(machine.GetNativeStack().GetTop(), 0);
}

TEST_F(NativeCallTest, ANativeMayCallBackIntoTheSameObject) {
    TestMachine machine;
    ASSERT_TRUE(machine.Bind("Natives"));
    // Inner(4) is 5, times 100 is 500, and the outer function then adds its own x, still 4. The
    // sum is right only if the inner run leaves the outer temporaries alone.
    EXPECT_EQ(CallWith(machine, "Nested", {4}), 504u);
    EXPECT_EQ(machine.GetStack().GetDepth(), 0);
}

TEST_F(NativeCallTest, UnloadingTheCodeFromANativeEndsTheRun) {
    TestMachine machine;
    ASSERT_TRUE(machine.Bind("Natives"));
    CallWith(machine, "Unloading", {});
    int32_t result = 0;
    machine.GetReturnValue(result);
    // 99 is what the function would return if it went on after the native call.
    EXPECT_NE(result, 99);
    EXPECT_EQ(machine.GetStack().GetDepth(), 0);
}

TEST_F(NativeCallTest, TheInterpreterNeverResetsTheBuffer) {
    TestMachine machine;
    ASSERT_TRUE(machine.Bind("Natives"));
    EXPECT_EQ(CallWith(machine, "LeftOver", {}), 11u);
    // The one word pushed for Nothing is still there, four bytes.
    EXPECT_EQ(machine.GetNativeStack().GetTop(), 4);
    // Twelve calls fill the 48 bytes; the thirteenth push is refused and ends that call.
    for (int i = 0; i < 11; ++i) CallWith(machine, "LeftOver", {});
    EXPECT_EQ(machine.GetNativeStack().GetTop(), 48);
    // Clearing by hand makes room again, and the next call works as the first did.
    machine.GetNativeStack().Clear();
    EXPECT_EQ(CallWith(machine, "LeftOver", {}), 11u);
}

TEST_F(NativeCallTest, TheTableLivesAsLongAsAnObject) {
    {
        TestMachine first;
        TestMachine second;
        // The second object shares the table that the first one built.
        EXPECT_EQ(gBuilt, 1);
        EXPECT_EQ(VMCore::GetVMCount(), 2);
        EXPECT_TRUE(VMCore::HasNativeFunctions());
    }
    // The table goes with the last object, so a later one has to build it again, which brings
    // gBuilt to 2.
    EXPECT_EQ(VMCore::GetVMCount(), 0);
    EXPECT_FALSE(VMCore::HasNativeFunctions());
    TestMachine third;
    EXPECT_EQ(gBuilt, 2);
    // A plain object made first has no table to build.
}

TEST_F(NativeCallTest, APlainObjectHasNoNatives) {
    KXSimpleVirtualMachine plain;
    EXPECT_FALSE(plain.InitializeStaticExtensions());
    EXPECT_FALSE(VMCore::HasNativeFunctions());
    ASSERT_TRUE(plain.Bind("Natives"));
    // The call still returns to the test, without the native's result and with the script stack
    // unwound.
    EXPECT_NE(static_cast<int32_t>(CallWith(plain, "Difference", {10, 3})), 7);
    EXPECT_EQ(plain.GetStack().GetDepth(), 0);
}

}  // namespace
