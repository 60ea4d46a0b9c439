// The frames of the natives' tests. Natives are called as a script calls them: the class
// "Natives", assembled with the game's natives known, has one function per native that pushes its
// parameters in order, calls the native by name and answers its word; a script object bound to it
// calls that function through the interpreter. The game's script side is the one installed and the
// reports are collected.
//
// NativesTest runs on a mission engine over the service doubles; DemoNativesTest on the demo
// mission "Thornbury" loaded into it.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "orrinvale/ai/VLAIStatics.h"
#include "orrinvale/script/VLScript.h"
#include "orrinvale/script/VLScriptSide.h"
#include "orrinvale/script/VMCoreCustom.h"
#include "tests/orrinvale/engine/MissionLoadFixture.h"
#include "tests/orrinvale/engine/WorldFixture.h"
#include "tests/support/ReportLog.h"
#include "tests/virtualmachine/ScriptFixture.h"
#include "tools/ScriptAssembler.h"

namespace scripttest {

inline bool ScriptsOn() { return true; }
inline bool ScriptsOff() { return false; }

// One function per native: its parameters a0, a1 ... pushed in order, the native's word answered.
inline std::string NativesSource() {
    std::string source = "class Natives\n";
    for (const VLScriptNatives::Row& row : VLScriptNatives::kRows) {
        std::string parameters;
        std::string temporaries = " r";
        std::string pushes;
        for (uint32_t i = 0; i < row.mulArgumentCount; ++i) {
            const std::string index = std::to_string(i);
            parameters += " a" + index;
            temporaries += " t" + index;
            pushes += "GetParam t" + index + ", a" + index + "\nNativeParam t" + index + "\n";
        }
        source += std::string("function ") + row.mpName + parameters + "\ntemp" + temporaries + "\nBeginFunction\n" +
                  pushes + "NativeCall " + row.mpName + "\nNativeGetReturn r\nReturnVal r\n";
    }
    return source;
}

// Assembles a source into the loaded classes, with the game's natives known.
inline void LoadScript(const std::string& source) {
    ScriptAssembler assembler;
    assembler.DefineGameNatives();
    ASSERT_TRUE(assembler.Assemble(source, KXSimpleVirtualMachine::mCodeManager)) << assembler.FormatErrors("source");
}

// A script object bound to "Natives", calling natives by name.
class NativeCaller {
public:
    NativeCaller() {
        LoadScript(NativesSource());
        mpCaller = std::make_unique<VMCoreCustom>();
        EXPECT_TRUE(mpCaller->Bind("Natives"));
    }

    // The native's word for the argument words; the argument buffer is empty again after it.
    uint32_t operator()(const char* native, const std::vector<uint32_t>& words = {}) {
        const VLScriptNatives::Row* row = VLScriptNatives::Find(native);
        EXPECT_NE(row, nullptr) << native;
        EXPECT_EQ(row != nullptr ? row->mulArgumentCount : 0u, words.size()) << native;
        const uint32_t result = zrtest::ScriptTest::CallWith(*mpCaller, native, words);
        EXPECT_EQ(mpCaller->GetNativeStack().GetTop(), 0) << native;
        return result;
    }

private:
    std::unique_ptr<VMCoreCustom> mpCaller;
};

// Forgets everything the natives' statics hold and the loaded bytecode.
inline void ForgetScripts() {
    VLScript::ClearStatics();
    VLScript::pScriptThis = nullptr;
    VLScript::mpEngine = nullptr;
    KXSimpleVirtualMachine::Destroy();
    VMCore::ResetTypeSerializers();
}

// What both native fixtures give their tests: a caller of the natives and the reports since set-up.
class NativesProbe {
protected:
    void StartProbe() {
        mpNatives = std::make_unique<NativeCaller>();
        mpReports = std::make_unique<zrtest::ReportLog>();
    }
    void StopProbe() {
        mpReports.reset();
        mpNatives.reset();
    }

    uint32_t Native(const char* native, const std::vector<uint32_t>& words = {}) { return (*mpNatives)(native, words); }
    VMHandle Handle(VLElement* element) { return VLScript::GetScriptHandle(element); }

    // The reports made since the frame was set up, and forgets them.
    std::vector<std::string> Reports() {
        std::vector<std::string> messages = mpReports->Messages();
        mpReports->mvecReports.clear();
        return messages;
    }

    std::unique_ptr<zrtest::ReportLog> mpReports;
    std::unique_ptr<NativeCaller> mpNatives;
};

class NativesTest : public worldtest::WorldTest, protected NativesProbe {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        VLScriptSide::Install();
        // A world that knows the script side from its start.
        mpEngine.reset();
        mpEngine = std::make_unique<VLEngine>(nullptr, &mSound);
        StartProbe();
    }
    void TearDown() override {
        StopProbe();
        WorldTest::TearDown();
        ForgetScripts();
    }
};

class DemoNativesTest : public worldtest::MissionLoadTest, protected NativesProbe {
protected:
    void SetUp() override {
        MissionLoadTest::SetUp();
        VLScriptSide::Install();
        WriteDemoMission(mMission, mbWithSoldiers);
        LoadDemoMission();
        VLElementLinks::mCurrent.mpSpriteFactory = &zrtest::ScriptedSprite::Make;
        StartProbe();
    }
    void TearDown() override {
        StopProbe();
        MissionLoadTest::TearDown();
        ForgetScripts();
    }

    // The element of a name of the mission's sources.
    VLElement* Named(const std::string& name) {
        for (const levelgen::LevelId& id : mMission.ids) {
            if (id.name == name && id.creation >= 0) return Engine().FindElement(static_cast<uint32_t>(id.creation));
        }
        ADD_FAILURE() << "no element " << name;
        return nullptr;
    }

    levelgen::Mission mMission;
    // The mission is written with its soldiers (set before SetUp).
    bool mbWithSoldiers = false;
};

// The demo mission with its soldiers, and the brains' level data reading the engine's frame counter.
class DemoSoldiersNativesTest : public DemoNativesTest {
protected:
    void SetUp() override {
        mbWithSoldiers = true;
        DemoNativesTest::SetUp();
        mpStatics = std::make_unique<VLAIStatics>();
        mpStatics->SetUniversalFrameCounter(Engine().mulFrameCounter);
    }
    void TearDown() override {
        mpStatics.reset();
        DemoNativesTest::TearDown();
    }

    std::unique_ptr<VLAIStatics> mpStatics;
};

}  // namespace scripttest
