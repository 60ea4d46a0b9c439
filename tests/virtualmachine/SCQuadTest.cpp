// The compiler-side pieces: instructions converted to run-time ones, their listing, types and
// the message table.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/virtualmachine/ScriptFixture.h"
#include "virtualmachine/SCErrorMessages.h"
#include "virtualmachine/SCFunctionArg.h"
#include "virtualmachine/SCQuad.h"
#include "virtualmachine/SCSymbol.h"

namespace {

// Builds compiler symbols and instructions by hand and checks what they become: 16-bit operand
// codes, run-time quads, listing text and, in one test, a script file that is written, loaded and
// run. The conversion tests call SCQuad's static functions directly and need no loaded script. The
// writer test goes through the shared code manager, so it has to empty it again. The last two
// tests cover the type class and the message table, whose warning level is a static that must go
// back to 0.
SCSymbol Symbol(const char* name, int32_t storage, int32_t offset, int8_t reference = 0) {
    SCSymbol symbol;
    symbol.mstrName = name;
    symbol.mlStorage = storage;
    symbol.mlOffset = offset;
    symbol.mcReference = reference;
    return symbol;
}

// The top two bits of the code choose the area and the rest hold the offset: 16 is 0x10, so a
// member gives 0x4000 + 0x10 = 0x4010. Parameters and locals share the area at 0x8000.
TEST(SCQuadTest, SymbolsTakeTheAreaOfTheirStorage) {
    const std::pair<int32_t, uint16_t> cases[] = {{SCSymbol::kStatic, 0x0010}, {SCSymbol::kMember, 0x4010},
                                                  {SCSymbol::kParameter, 0x8010}, {SCSymbol::kLocal, 0x8010},
                                                  {SCSymbol::kTemporary, 0xC010}};
    for (const auto& [storage, encoded] : cases) {
        SCSymbol symbol = Symbol("x", storage, 16);
        SCQuadArg arg(&symbol);
        uint16_t out = 0;
        EXPECT_TRUE(SCQuad::InitializeVMQuadSymbolWithSCQuadArg(out, arg));
        EXPECT_EQ(out, encoded) << storage;
    }
    // Storage 7 belongs to no area, so the conversion has to answer false.
    SCSymbol unknown = Symbol("x", 7, 16);
    SCQuadArg arg(&unknown);
    uint16_t out = 0;
    EXPECT_FALSE(SCQuad::InitializeVMQuadSymbolWithSCQuadArg(out, arg));
}

TEST(SCQuadTest, OperandsArePlacedByTheOpcodesLayout) {
    SCSymbol local = Symbol("l", SCSymbol::kLocal, 4);
    SCSymbol temp = Symbol("t", SCSymbol::kTemporary, 8);
    SCSymbol callee = Symbol("F", 0, 0);
    // A call is encoded from the callee's index, so 42 must show up in the quad, not the offset 0.
    callee.mlIndex = 42;
    VMQuad out;

    // The first argument stays empty; the two numbers come second and third but land in symbol
    // slots 0 and 1.
    SCQuad begin(kOpBeginFunction, SCQuadArg(), SCQuadArg(12), SCQuadArg(20));
    ASSERT_TRUE(SCQuad::InitializeVMQuadWithSCQuad(begin, out));
    EXPECT_EQ(out.GetSymbol(0), 12);
    EXPECT_EQ(out.GetSymbol(1), 20);

    SCQuad getParam(kOpGetParam, SCQuadArg(&local), SCQuadArg(12));
    ASSERT_TRUE(SCQuad::InitializeVMQuadWithSCQuad(getParam, out));
    EXPECT_EQ(out.GetSymbol(0), 0x8004);
    EXPECT_EQ(out.GetValue(), 12u);

    SCQuad setParam(kOpSetParam, SCQuadArg(8), SCQuadArg(&temp));  // the value comes first
    ASSERT_TRUE(SCQuad::InitializeVMQuadWithSCQuad(setParam, out));
    // The symbol goes to slot 0 as for GetParam, although it was the second argument here: 0xC000
    // for the temporary area plus offset 8.
    EXPECT_EQ(out.GetSymbol(0), 0xC008);
    EXPECT_EQ(out.GetValue(), 8u);

    SCQuad constant(kOpAffect0ConstantFloat, SCQuadArg(&temp), SCQuadArg(2.5f));
    ASSERT_TRUE(SCQuad::InitializeVMQuadWithSCQuad(constant, out));
    // The constant travels as raw bits: 2.5f must arrive as 0x40200000, not as an integer 2.
    EXPECT_EQ(out.GetValue(), zrtest::Bits(2.5f));

    SCQuad call(kOpCall, SCQuadArg(&callee));
    ASSERT_TRUE(SCQuad::InitializeVMQuadWithSCQuad(call, out));
    EXPECT_EQ(out.GetIndex(), 42u);

    SCQuad add(kOpAffect2IntegerAdd, SCQuadArg(&temp), SCQuadArg(&local), SCQuadArg(&temp));
    ASSERT_TRUE(SCQuad::InitializeVMQuadWithSCQuad(add, out));
    EXPECT_EQ(out.GetSymbol(0), 0xC008);
    EXPECT_EQ(out.GetSymbol(1), 0x8004);
    EXPECT_EQ(out.GetSymbol(2), 0xC008);

    SCQuad unknown(48);
    EXPECT_FALSE(SCQuad::InitializeVMQuadWithSCQuad(unknown, out));
}

TEST(SCQuadTest, ListsEachInstructionOnALine) {
    SCSymbol local = Symbol("count", SCSymbol::kLocal, 4);
    SCSymbol member = Symbol("total", SCSymbol::kMember, 0, 1);
    SCQuad quads[] = {
        SCQuad(kOpGetParam, SCQuadArg(&local), SCQuadArg(12)),
        SCQuad(kOpIfZeroGoto, SCQuadArg(&local), SCQuadArg(7)),
        SCQuad(kOpAffect0ConstantFloat, SCQuadArg(&local), SCQuadArg(0.5f)),
        SCQuad(kOpAffect2IntegerSupEq, SCQuadArg(&local), SCQuadArg(&member), SCQuadArg(&local)),
        SCQuad(kOpReturn),
    };
    FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    for (SCQuad& quad : quads) EXPECT_EQ(quad.Serialize(file, true, false), 1);
    // With the first flag false the call answers 0 and must write nothing; a sixth line would
    // break the exact comparison below.
    EXPECT_EQ(quads[0].Serialize(file, false, false), 0);
    // The stream was written and is now read, and C requires a repositioning call between the two.
    std::rewind(file);
    char buffer[512] = {};
    const size_t length = std::fread(buffer, 1, sizeof buffer - 1, file);
    std::fclose(file);
    EXPECT_EQ(std::string(buffer, length),
              "\tS@count := GETPARAM 12\n"
              "\tIF ( S@count == 0 ) THEN GOTO 7\n"
              "\tS@count :=F 0.500000\n"
              "\tS@count := H&@total >= S@count\n"
              "\tRETURN \n");
}

TEST(SCQuadTest, TheWriterConvertsTheCompilersInstructions) {
    // Declared before the class, so it outlives the instructions that were given its address.
    SCSymbol temp = Symbol("t", SCSymbol::kTemporary, 0);
    auto c = std::make_unique<ClassInformations>();
    c->mstrName = "Compiled";
    auto function = std::make_unique<FunctionInformations>();
    function->mstrName = "Five";
    c->mlistFunctions.push_back(std::move(function));
    c->mlistSCQuads = {SCQuad(kOpBeginFunction, SCQuadArg(), SCQuadArg(0), SCQuadArg(4)),
                       SCQuad(kOpAffect0ConstantInteger, SCQuadArg(&temp), SCQuadArg(5)),
                       SCQuad(kOpReturnVal, SCQuadArg(&temp))};
    SCSerialize writer;
    writer.AddClass(std::move(c));
    ASSERT_TRUE(writer.OpenSCB("compiled", false));
    EXPECT_GT(writer.WriteSCB(), 0);
    // The file must be closed before it is loaded, or bytes still buffered could be absent from
    // it.
    writer.CloseSCB();

    ASSERT_TRUE(KXSimpleVirtualMachine::Initialize(std::string("compiled")));
    KXSimpleVirtualMachine machine;
    ASSERT_TRUE(machine.Bind("Compiled"));
    EXPECT_EQ(zrtest::ScriptTest::CallWith(machine, "Five", {}), 5u);
    // This test has no fixture to tear down, so it empties the shared code manager itself.
    KXSimpleVirtualMachine::Destroy();
}

TEST(SCTypeTest, SizesNamesAndKinds) {
    SCType integer(SCType::kInt);
    integer.mlArrayCount = 0;
    EXPECT_EQ(integer.GetSizeOfType(), 4);
    EXPECT_EQ(integer.GetTypeName(), "int");
    SCType flags(SCType::kBool);
    flags.mlArrayCount = 0;
    // A plain bool has size 0, while a reference to one takes four bytes.
    EXPECT_EQ(flags.GetSizeOfType(), 0);
    flags.mucReference = 1;
    EXPECT_EQ(flags.GetSizeOfType(), 4);
    SCType array(SCType::kFloat);
    array.mlArrayCount = 3;
    EXPECT_EQ(array.GetSizeOfType(), 12);
    SCType actor;
    actor.SetToNativeType("Actor");
    EXPECT_EQ(actor.GetTypeName(), "Actor");
    EXPECT_TRUE(actor.IsAVariable());
    EXPECT_FALSE(actor.IsAFunction());
    SCType event;
    event.SetToEvent();
    EXPECT_TRUE(event.IsAFunction());
    EXPECT_EQ(event.GetTypeName(), "NotExpected");

    SCType function;
    function.SetToFunction();
    SCType same = function;
    EXPECT_EQ(function, same);
    // The argument list is the sole difference now, so the comparison has to look into it.
    same.mlistArguments.push_back(SCFunctionArg{"x", integer});
    EXPECT_NE(function, same);
}

TEST(SCErrorMessagesTest, WarningsShowUpToTheWarningLevel) {
    EXPECT_STREQ(SCErrorMessages::Get(0), "E01:Syntax error");
    EXPECT_STREQ(SCErrorMessages::Get(30), "E31:Switch expression must be integer");
    EXPECT_EQ(SCErrorMessages::Get(31), nullptr);
    EXPECT_EQ(SCErrorMessages::Get(-1), nullptr);
    // Null also stands for a warning above the current level: entry 3 needs level 1 and entry 23
    // needs level 2, while errors show at level 0.
    EXPECT_EQ(SCErrorMessages::Get(3), nullptr);
    EXPECT_EQ(SCErrorMessages::Get(23), nullptr);
    SCErrorMessages::mslWarningLevel = 1;
    EXPECT_STREQ(SCErrorMessages::Get(3), "W04:Function already declared");
    EXPECT_EQ(SCErrorMessages::Get(23), nullptr);
    SCErrorMessages::mslWarningLevel = 2;
    EXPECT_NE(SCErrorMessages::Get(23), nullptr);
    SCErrorMessages::mslWarningLevel = 0;
}

}  // namespace
