// The handlers the game calls: names, arguments in order, results; the stimulus-to-event
// mapping; the activation commands of targets; the handlers each kind of class must define.
#include <gtest/gtest.h>

#include <utility>

#include "tests/virtualmachine/ScriptFixture.h"
#include "virtualmachine/IActorScript.h"
#include "virtualmachine/IElementTargetScript.h"
#include "virtualmachine/IEngineScript.h"
#include "virtualmachine/IScrollScript.h"
#include "virtualmachine/IWaypointScript.h"
#include "virtualmachine/IZoneScript.h"
#include "virtualmachine/VMScriptHandlers.h"

namespace {

// Every handler answers its tag followed by its arguments as two decimal digits each:
// tag * 100^n + a1 * 100^(n-1) + ... + an.
const std::pair<const char*, int> kHandlers[] = {
    {"Initialize", 0}, {"Hourglass", 1}, {"CheckVictoryCondition", 1}, {"Briefing", 0},
    {"ProcessMessage", 3}, {"Finalize", 1}, {"PostInitialize", 0}, {"ActionChange", 2},
    {"FilterAIEvent", 2}, {"HandleEvent", 2}, {"ActivatedByApple", 1}, {"ActivatedByArrow", 1},
    {"ActivatedByHand", 1}, {"ActivatedByHeal", 1}, {"ActivatedByLever", 1}, {"ActivatedByMoney", 1},
    {"ActivatedBySearch", 1}, {"ActivatedByStone", 1}, {"ActivatedBySword", 1}, {"ActivatedByListenable", 1},
    {"IsTaken", 1}, {"ReachPoint", 1}, {"EnterZone", 1}, {"ExitZone", 1}};

// Generates a script class that has each function of the table, so a result shows both which
// function ran and which arguments it got. The machine is bound to that class before each test. A
// second class, "Nothing", lacks nearly all the handlers and serves the tests of missing ones.
class ScriptInterfacesTest : public zrtest::ScriptTest {
protected:
    void SetUp() override {
        std::string source = "class Everything\n";
        // Tags follow the order of the table from 1 up, so inserting or moving an entry changes
        // the numbers expected in the tests below.
        int tag = 1;
        for (const auto& [name, arity] : kHandlers) {
            // r starts as the tag and each argument turns it into r * 100 + argument.
            // ProcessMessage has tag 5, so (1, 2, 3) gives 501, 50102 and then 5010203.
            source += std::string("function ") + name + "\n temp x r hundred\n BeginFunction\n" +
                      " Affect0ConstantInteger hundred, 100\n Affect0ConstantInteger r, " + std::to_string(tag++) +
                      "\n";
            for (int i = 0; i < arity; ++i) {
                // Parameters are four bytes each, so argument i is read at offset 4 * i.
                source += " GetParam x, " + std::to_string(4 * i) + "\n Affect2IntegerMult r, r, hundred\n" +
                          " Affect2IntegerAdd r, r, x\n";
            }
            source += " ReturnVal r\n";
        }
        // Initialize returns without a value, and Seven is there to leave a known 7 behind as the
        // machine's last result.
        source += "class Nothing\nfunction Initialize\n Return\n"
                  "function Seven\n temp r\n BeginFunction\n Affect0ConstantInteger r, 7\n ReturnVal r\n";
        Load(source);
        ASSERT_TRUE(mMachine.Bind("Everything"));
    }
    // Reads the result straight from the machine, for the handlers whose C++ method returns
    // nothing.
    int32_t Last() {
        int32_t value;
        mMachine.GetReturnValue(value);
        return value;
    }
    KXSimpleVirtualMachine mMachine;
};

TEST_F(ScriptInterfacesTest, EachHandlerCallsItsFunctionWithItsArguments) {
    IEngineScript engine(&mMachine);
    EXPECT_EQ(engine.Initialize(0), 1);  // the script's Initialize reads no argument
    EXPECT_EQ(engine.Hourglass(7), 207);
    EXPECT_EQ(engine.CheckVictoryCondition(3), 303);
    EXPECT_EQ(engine.Briefing(), 4);
    engine.ProcessMessage(1, 2, 3);
    EXPECT_EQ(Last(), 5010203);
    engine.Finalize(1);
    EXPECT_EQ(Last(), 601);
    engine.PostInitialize();
    EXPECT_EQ(Last(), 7);

    IActorScript actor(&mMachine);
    EXPECT_EQ(actor.ActionChange(12, 34), 81234);
    EXPECT_EQ(actor.FilterAIEvent(5, 6), 90506);
    actor.HandleEvent(7, 8);
    EXPECT_EQ(Last(), 100708);
    // It goes through FilterAIEvent, tag 9, with 9 and 104: 9 * 100 + 9 = 909, then 909 * 100 +
    // 104 = 91004. The three-digit event carries into the digits of the first argument.
    EXPECT_EQ(actor.FilterStateChange(9, 4), 91004);  // event 100 + state
    // State 7 is not passed on to the script: the function would have answered a number built on
    // its tag, never 0.
    EXPECT_EQ(actor.FilterStateChange(9, 7), 0);

    IElementTargetScript target(&mMachine);
    EXPECT_EQ(target.ActivatedByApple(1), 1101);
    EXPECT_EQ(target.ActivatedBySword(1), 1901);
    EXPECT_EQ(target.ActivatedByListenable(2), 2002);
    IScrollScript scroll(&mMachine);
    EXPECT_EQ(scroll.IsTaken(3), 2103);
    // The scroll's Hourglass runs the same script function as the engine's, tag 2, so the argument
    // 0 gives 200.
    scroll.Hourglass(0);
    EXPECT_EQ(Last(), 200);
    IWaypointScript waypoint(&mMachine);
    EXPECT_EQ(waypoint.ReachPoint(4), 2204);
    IZoneScript zone(&mMachine);
    EXPECT_EQ(zone.EnterZone(5), 2305);
    EXPECT_EQ(zone.ExitZone(6), 2406);
    EXPECT_EQ(mMachine.GetStack().GetDepth(), 0);
}

TEST_F(ScriptInterfacesTest, ActivationCommandsNameTheirHandlers) {
    IElementTargetScript target(&mMachine);
    // Pairs of command and tag. Commands do not follow the order of the handlers: 147 is
    // ActivatedByArrow, tag 12, so the argument 42 gives 1242, while 148 is ActivatedBySword, tag
    // 19.
    const std::pair<int32_t, int32_t> commands[] = {{147, 12}, {148, 19}, {149, 13}, {150, 15}, {151, 17},
                                                    {152, 18}, {153, 11}, {154, 14}, {155, 16}};
    for (const auto& [command, tag] : commands) {
        EXPECT_EQ(target.Activate(command, 42), tag * 100 + 42) << command;
    }
    // 146 and 156 lie just outside the range of commands. They have no handler name, and Activate
    // then answers 0 without a call.
    EXPECT_EQ(IElementTargetScript::GetActivationHandler(146), nullptr);
    EXPECT_EQ(IElementTargetScript::GetActivationHandler(156), nullptr);
    EXPECT_EQ(target.Activate(156, 42), 0);
}

TEST_F(ScriptInterfacesTest, AMissingHandlerRunsNothing) {
    KXSimpleVirtualMachine nothing;
    ASSERT_TRUE(nothing.Bind("Nothing"));
    IEngineScript engine(&nothing);
    engine.Initialize(0);
    EXPECT_EQ(engine.Hourglass(3), 0);
    // A missing handler answers 0, not what the object's last call returned.
    ASSERT_TRUE(nothing.Call("Seven"));
    EXPECT_EQ(engine.CheckVictoryCondition(3), 0);
    // The 7 is still there because the missing handler answered 0 without touching the value kept
    // in the machine.
    EXPECT_EQ(engine.Initialize(0), 7);  // a plain Return leaves the previous value
    EXPECT_FALSE(nothing.HasFunction("PostInitialize"));
    // Arguments meant for missing handlers must not stay pending, or the next call would receive
    // them.
    EXPECT_EQ(nothing.GetStack().GetPendingSize(), 0);
    // An interface without a machine, and below one whose machine is bound to no class, must both
    // answer 0.
    IActorScript orphan;
    EXPECT_EQ(orphan.Initialize(), 0);
    KXSimpleVirtualMachine unbound;
    IZoneScript zone(&unbound);
    EXPECT_EQ(zone.EnterZone(1), 0);
}

TEST(StimulusEventTest, MapsEveryStimulusType) {
    // The cases sit at the ends of runs with the same shift: 9 and 35 go down by one, 37 and 45 up
    // by two. Types 46 to 48 are mapped out of order, and a type without an event gives -2.
    const std::pair<int32_t, int32_t> cases[] = {
        {0, 0},   {7, 7},   {8, -2},  {9, 8},   {35, 34}, {36, 36}, {37, 39}, {45, 47},
        {46, 37}, {47, 38}, {48, 35}, {49, 48}, {53, 52}, {54, -2}, {-1, -2}, {1000, -2}};
    for (const auto& [type, event] : cases) EXPECT_EQ(IActorScript::GetEventOfStimulus(type), event) << type;
}

TEST_F(ScriptInterfacesTest, RequiredHandlersOfEachKind) {
    const ClassInformations* everything = mMachine.GetClass();
    for (VMScriptKind kind : {VMScriptKind::kEngine, VMScriptKind::kActor, VMScriptKind::kTarget,
                              VMScriptKind::kScroll, VMScriptKind::kWaypoint, VMScriptKind::kZone}) {
        EXPECT_TRUE(VMScriptHandlers::GetMissing(*everything, kind).empty());
    }
    const ClassInformations* nothing = KXSimpleVirtualMachine::mCodeManager.SearchClass("Nothing");
    // Initialize is defined in "Nothing", so it cannot appear here. Briefing, ProcessMessage and
    // PostInitialize are absent from the class but not required. The order of the names is
    // compared too.
    EXPECT_EQ(VMScriptHandlers::GetMissing(*nothing, VMScriptKind::kEngine),
              (std::vector<std::string_view>{"Hourglass", "CheckVictoryCondition", "Finalize"}));
    EXPECT_EQ(VMScriptHandlers::GetMissing(*nothing, VMScriptKind::kZone),
              (std::vector<std::string_view>{"EnterZone", "ExitZone"}));
    EXPECT_TRUE(VMScriptHandlers::GetMissing(*nothing, VMScriptKind::kTarget).empty());
}

}  // namespace
