// The game's natives in the assembler: every name of the list resolves to its number, a source's
// own native line wins, and a call after a straight run of the wrong number of arguments is an
// error at its line.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "orrinvale/script/VLScriptNatives.h"
#include "tools/ScriptAssembler.h"
#include "virtualmachine/ClassInformations.h"
#include "virtualmachine/SCSerialize.h"
#include "virtualmachine/VMQuad.h"

namespace {

// The numbers of the source's NativeCalls, in order.
std::vector<uint32_t> NativeNumbers(const std::string& source, bool gameNatives = true) {
    ScriptAssembler assembler;
    if (gameNatives) assembler.DefineGameNatives();
    SCSerialize output;
    EXPECT_TRUE(assembler.Assemble(source, output)) << assembler.FormatErrors("s");
    std::vector<uint32_t> numbers;
    for (const auto& c : output.GetClasses()) {
        for (const VMQuad& quad : c->marrayQuads) {
            if (quad.mOpcode == kOpNativeCall) numbers.push_back(quad.GetIndex());
        }
    }
    return numbers;
}

std::string ErrorsOf(const std::string& source) {
    ScriptAssembler assembler;
    assembler.DefineGameNatives();
    SCSerialize output;
    EXPECT_FALSE(assembler.Assemble(source, output));
    return assembler.FormatErrors("s");
}

TEST(ScriptAssemblerNatives, EveryNativeOfTheListResolves) {
    std::string source = "class All\nfunction Each\ntemp t\nBeginFunction\n";
    std::vector<uint32_t> expected;
    for (const VLScriptNatives::Row& row : VLScriptNatives::kRows) {
        for (uint32_t i = 0; i < row.mulArgumentCount; ++i) source += "NativeParam t\n";
        source += std::string("NativeCall ") + row.mpName + "\n";
        expected.push_back(row.mulNumber);
    }
    source += "Return\n";
    EXPECT_EQ(NativeNumbers(source), expected);
    ASSERT_EQ(expected.size(), 265u);
}

TEST(ScriptAssemblerNatives, ASourcesOwnNativeLineWins) {
    // Its own number, and no count known: nothing is checked.
    EXPECT_EQ(NativeNumbers("native Rand 12\nclass C\nfunction F\nBeginFunction\nNativeCall Rand\n"
                            "NativeCall ForceCheckVictory\nReturn\n"),
              (std::vector<uint32_t>{12, 29}));
    // Without the game's natives a name must be declared.
    ScriptAssembler plain;
    SCSerialize output;
    EXPECT_FALSE(plain.Assemble("class C\nfunction F\nBeginFunction\nNativeCall Rand\nReturn\n", output));
    EXPECT_EQ(plain.FormatErrors("s"), "s:4: unknown native 'Rand'\n");
}

TEST(ScriptAssemblerNatives, ArgumentRunsAreCheckedWhereTheyAreStraight) {
    struct Case {
        const char* body;
        const char* errors;
    };
    for (const Case& c : {// Arguments computed between the pushes count; a call by number is not checked.
                          Case{"NativeParam t\nAffect0ConstantInteger t, 3\nNativeParam t\nNativeCall BitwiseAnd\n"
                               "NativeCall 206\nNativeParam t\nNativeCall Rand\n",
                               ""},
                          Case{"NativeParam t\nNativeCall BitwiseAnd\n",
                               "s:6: native 'BitwiseAnd' takes 2 arguments, 1 pushed before it\n"},
                          Case{"NativeParam t\nNativeParam t\nNativeCall IsActorPC\nNativeCall ForceCheckVictory\n",
                               "s:7: native 'IsActorPC' takes 1 argument, 2 pushed before it\n"},
                          // The previous call ends a run.
                          Case{"NativeParam t\nNativeCall Rand\nNativeCall Rand\n",
                               "s:7: native 'Rand' takes 1 argument, 0 pushed before it\n"},
                          // A jump or a label inside the run: no longer straight, not checked.
                          Case{"NativeParam t\nIfZeroGoto t, skip\nNativeParam t\nskip:\nNativeCall BitwiseAnd\n", ""},
                          Case{"NativeParam t\nback:\nNativeCall BitwiseAnd\nGoto back\n", ""},
                          // A label at the run's start: straight.
                          Case{"here:\nNativeParam t\nNativeCall GetGlobal\nNativeCall GetGlobal\n",
                               "s:8: native 'GetGlobal' takes 1 argument, 0 pushed before it\n"}}) {
        SCOPED_TRACE(c.body);
        const std::string source = std::string("class C\nfunction F\ntemp t\nBeginFunction\n") + c.body + "Return\n";
        if (*c.errors == '\0') {
            NativeNumbers(source);
        } else {
            EXPECT_EQ(ErrorsOf(source), c.errors);
        }
    }
}

TEST(ScriptAssemblerNatives, ScbasmKnowsTheGameNatives) {
    std::ofstream("mission.sasm") << "class StartUp\nfunction Hourglass s\ntemp t\nBeginFunction\nGetParam t, s\n"
                                     "NativeParam t\nNativeCall Rand\nNativeGetReturn t\nReturnVal t\n";
    const char* good[] = {"scbasm", "mission.sasm", "mission.scb"};
    EXPECT_EQ(ScriptAssemblerMain(3, const_cast<char**>(good)), 0);
    std::ofstream("wrong.sasm") << "class StartUp\nfunction Hourglass\nBeginFunction\nNativeCall Rand\nReturn\n";
    const char* wrong[] = {"scbasm", "wrong.sasm", "wrong.scb"};
    testing::internal::CaptureStderr();
    EXPECT_EQ(ScriptAssemblerMain(3, const_cast<char**>(wrong)), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "wrong.sasm:4: native 'Rand' takes 1 argument, 0 pushed before it\n");
}

}  // namespace
