// The frame of the world-tick tests: the actor tests' world (a mission engine on the service
// doubles), the minimap, menus and markers as doubles too, a free playable character so that the
// loss conditions hold back, scripts switched off unless a test loads the mission script, and the
// mission script itself: a tiny "StartUp" class made by the project's assembler whose handlers
// note their calls and answer the verdict the test sets.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "orrinvale/engine/VLSequenceElementDamage.h"
#include "tests/orrinvale/elements/ActorFixture.h"
#include "tests/support/ServiceDoubles.h"
#include "tests/virtualmachine/ScriptFixture.h"
#include "zozorev/core/KXStringTableSource.h"
#include "zozorev/core/Toolbox.h"

namespace ticktest {

// The handlers note their calls in `order` (1 Hourglass, 2 CheckVictoryCondition, one decimal
// digit a call), the seconds each was given in `hours` and `checks` (seconds + 1, one digit a
// call), and Finalize its outcome + 100 in `final`; the victory check answers `verdict`.
inline const char* const kMissionScript = R"(
class StartUp
member int order
member int hours
member int checks
member int verdict
member int final
function Hourglass s
 temp t ten
 BeginFunction
 Affect0ConstantInteger ten, 10
 Affect2IntegerMult order, order, ten
 Affect0ConstantInteger t, 1
 Affect2IntegerAdd order, order, t
 Affect2IntegerMult hours, hours, ten
 GetParam t, s
 Affect2IntegerAdd hours, hours, t
 Affect0ConstantInteger t, 1
 Affect2IntegerAdd hours, hours, t
 ReturnVal t
function CheckVictoryCondition s
 temp t ten
 BeginFunction
 Affect0ConstantInteger ten, 10
 Affect2IntegerMult order, order, ten
 Affect0ConstantInteger t, 2
 Affect2IntegerAdd order, order, t
 Affect2IntegerMult checks, checks, ten
 GetParam t, s
 Affect2IntegerAdd checks, checks, t
 Affect0ConstantInteger t, 1
 Affect2IntegerAdd checks, checks, t
 ReturnVal verdict
function Finalize o
 temp hundred
 BeginFunction
 Affect0ConstantInteger hundred, 100
 GetParam final, o
 Affect2IntegerAdd final, final, hundred
 Return
function SetVerdict v
 BeginFunction
 GetParam verdict, v
 Return
function Order
 BeginFunction
 ReturnVal order
function Hours
 BeginFunction
 ReturnVal hours
function Checks
 BeginFunction
 ReturnVal checks
function Final
 BeginFunction
 ReturnVal final
)";

// The damage elements waiting to start, as "command victim-id origin-id damage/concussion".
inline std::vector<std::string> LaunchedDamage(const VLSequenceManager& manager) {
    std::vector<std::string> launched;
    for (int32_t i = 0; i < manager.mlistToGo.GetSize(); ++i) {
        const VLSequenceElement* element = manager.mlistToGo[i];
        if (element->mucKind != VLSequenceElement::KindDamage) {
            continue;
        }
        const auto* damage = static_cast<const VLSequenceElementDamage*>(element);
        launched.push_back(std::to_string(damage->meCommand) + " " + std::to_string(damage->mpActor->mulCreationId) +
                           " " +
                           (damage->GetOrigin() != nullptr ? std::to_string(damage->GetOrigin()->mulCreationId) : "-") +
                           " " + std::to_string(damage->muwDamage) + "/" + std::to_string(damage->muwConcussionDamage));
    }
    return launched;
}

inline bool gScriptsOn = false;
inline bool ScriptsOn() { return gScriptsOn; }

// Menu texts read "text <number>".
class NumberedTexts : public KXStringTableSource {
public:
    bool GetStringForResource(int32_t, uint32_t index, std::wstring& text) override {
        text = L"text " + std::to_wstring(index);
        return true;
    }
};

class TickTest : public actortest::ActorTest {
protected:
    void SetUp() override {
        ActorTest::SetUp();
        gScriptsOn = false;
        Toolbox::SetScriptsSwitch(&ScriptsOn);
        Toolbox::SetStringTableSource(&mTexts);
        mpFree = MakeActor<zrtest::TestPC>(KXGeoPoint2D(500.0f, 500.0f));
    }
    void TearDown() override {
        Toolbox::SetStringTableSource(nullptr);
        ActorTest::TearDown();
    }

    // A fresh world (the mission script forgotten) with its free character.
    void NewWorld() {
        mpEngine.reset();
        KXSimpleVirtualMachine::Destroy();
        mpEngine = std::make_unique<VLEngine>(nullptr, &mSound);
        VLReachabilityInterface::mpInstance = &mLevel;
        mpFree = MakeActor<zrtest::TestPC>(KXGeoPoint2D(500.0f, 500.0f));
    }

    // Runs `frames` ticks; the result of the last.
    uint32_t Frames(int frames = 1) {
        uint32_t result = 0;
        for (int i = 0; i < frames; ++i) {
            result = Engine().PerformHourglass();
        }
        return result;
    }

    // The mission script, bound to the engine, with scripts on.
    void LoadMission() {
        zrtest::ScriptTest::Load(kMissionScript);
        ASSERT_TRUE(Engine().Bind("StartUp"));
        gScriptsOn = true;
    }
    uint32_t Script(const char* getter) { return zrtest::ScriptTest::CallWith(Engine(), getter, {}); }
    void Verdict(int32_t verdict) { zrtest::ScriptTest::CallWith(Engine(), "SetVerdict", {zrtest::Bits(verdict)}); }

    NumberedTexts mTexts;
    zrtest::RecordingMinimap mMinimap;
    zrtest::RecordingMenus mMenus;
    zrtest::Installed<VLMinimapInterface> mInstalledMinimap{&mMinimap};
    zrtest::Installed<VLMenusInterface> mInstalledMenus{&mMenus};
    // The character that keeps the mission going.
    zrtest::TestPC* mpFree = nullptr;
};

}  // namespace ticktest
