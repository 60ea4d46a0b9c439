// The AI natives over the demo mission "Thornbury" and its soldiers: brain states and alert as
// scripts number them, forced battle decisions, patrols made by script, remarks, custom values,
// noises, and the checks' reports in their order. Civilians stand in as the test NPC of code 4.
#include <memory>

#include "orrinvale/ai/VLAIStatics.h"
#include "orrinvale/ai/VLElementActorNPC.h"
#include "orrinvale/ai/VLElementActorSoldier.h"
#include "orrinvale/levelmap/VLPointScript.h"
#include "orrinvale/soldiers/VLArtificialMalignity.h"
#include "tests/orrinvale/script/NativesFixture.h"
#include "tests/support/TestNPC.h"
#include "zozorev/core/Toolbox.h"

namespace scripttest {
namespace {

using zrtest::Bits;

class AINativesTest : public DemoSoldiersNativesTest {
protected:
    void SetUp() override {
        // The base has to run first: it brings up the engine and the mission in which Named() and
        // the list of PCs are looked up.
        DemoSoldiersNativesTest::SetUp();
        mpSoldier = dynamic_cast<VLElementActorNPC*>(Named("gate-guard"));
        ASSERT_NE(mpSoldier, nullptr);
        // The soldier and his brain are one object seen through two classes, so what a native
        // writes through one pointer can be read through the other. The cast gives null if the
        // guard is not of a class that has both, and the ASSERT then stops the setup.
        mpBrain = dynamic_cast<VLArtificialMalignity*>(mpSoldier);
        ASSERT_NE(mpBrain, nullptr);
        mpPC = Engine().marrayPCs[0]->GetElement();
    }

    zrtest::TestNPC* AddNPC(uint32_t code) {
        auto* npc = new zrtest::TestNPC(code);
        Engine().AddElement(npc, true, true);
        return npc;
    }

    VLElementActorNPC* mpSoldier = nullptr;
    VLArtificialMalignity* mpBrain = nullptr;
    VLElement* mpPC = nullptr;
};

// The states are written straight into mState, because the native that sets them refuses several,
// as the next test shows.
TEST_F(AINativesTest, BrainStatesReadAsScriptNumbers) {
    struct Case {
        VLaIState state;
        uint32_t script;
    };
    // Attacking reads as 6 and fleeing as 5, so the order of this table is not the order of the
    // script's numbers. The value 9, which is none of the listed states, reads as 0 without a
    // report, so a 0 does not prove that the NPC sleeps.
    for (const Case& c : {Case{AISTATE_SLEEPING, 0}, Case{AISTATE_DEFAULT, 1}, Case{AISTATE_WONDERING, 2},
                          Case{AISTATE_SEEKING, 3}, Case{AISTATE_MENACING, 4}, Case{AISTATE_ATTACKING, 6},
                          Case{AISTATE_FLEEING, 5}, Case{VLaIState(9), 0}}) {
        mpSoldier->mState = c.state;
        EXPECT_EQ(Native("GetAIState", {Handle(mpSoldier)}), c.script) << c.state;
    }
    EXPECT_TRUE(Reports().empty());
}

// Every refusal returns 0 with exactly one report, and success returns 1 with none. The refused
// numbers come first, so that the accepted one can be shown to be the only change that reached the
// civilian.
TEST_F(AINativesTest, BrainStatesSetByScript) {
    mpSoldier->mState = AISTATE_DEFAULT;
    zrtest::TestNPC* civilian = AddNPC(zrtest::TestNPC::kCivilian);
    struct Case {
        VLElement* npc;
        uint32_t number;
        uint32_t result;
        const char* report;
    };
    // The numbers 0, 4 and 6 each have a text of their own, while 2, 8 and -1 share the one for an
    // illegal substate, even though GetAIState can answer 2. Seeking is refused for the civilian
    // because of what he is, and the last two rows fail on the actor and not on the number.
    for (const Case& c : {Case{mpSoldier, 0, 0, "Script Error: Sleeping state cannot be set by script."},
                          Case{mpSoldier, 2, 0, "Script Error: Illegal AI substate"},
                          Case{mpSoldier, 4, 0, "Script Error: Menacing state cannot be set by script. (Menace whom?)"},
                          Case{mpSoldier, 6, 0, "Script Error: Attacking state cannot be set by script. (Attack whom?)"},
                          Case{mpSoldier, 8, 0, "Script Error: Illegal AI substate"},
                          Case{mpSoldier, Bits(-1), 0, "Script Error: Illegal AI substate"},
                          Case{civilian, 3, 0, "Script Error: Seeking not implemented for civilists"},
                          Case{mpPC, 1, 0, "Script Error: Trying to set AI state of a non-NPC."},
                          Case{nullptr, 1, 0, "Script Error: Trying to set AI state of an invalid actor element."}}) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(Native("SetAIState", {Handle(c.npc), c.number}), c.result);
        EXPECT_EQ(Reports(), std::vector<std::string>{c.report});
    }
    EXPECT_TRUE(civilian->mvecStates.empty());
    // 7: the script drives the NPC in its default state.
    EXPECT_EQ(Native("SetAIState", {Handle(civilian), 7}), 1u);
    ASSERT_EQ(civilian->mvecStates.size(), 1u);
    EXPECT_EQ(civilian->mvecStates[0].meSubstate, 14u);
    EXPECT_EQ(Native("GetAIState", {Handle(civilian)}), 1u);
    EXPECT_EQ(Native("SetAIState", {Handle(mpSoldier), 7}), 1u);
    EXPECT_EQ(Native("GetAIState", {Handle(mpSoldier)}), 1u);
    EXPECT_EQ(mpSoldier->mSubstate, 14u);
    EXPECT_TRUE(Reports().empty());
}

// Identifiers come in two ranges. Below 100 the flag is set; from 100 up, 100 is taken off first
// and the flag is cleared. So 16 and 116 both give decision 19, with the flag true and false, and
// 99 and 199 both give decision 0.
TEST_F(AINativesTest, ForcedBattleDecisions) {
    struct Case {
        uint32_t id;
        uint32_t decision;
        bool flag;
    };
    // The identifier is not the decision's own number: 0 becomes 3, 1 (from 101) becomes 4 and 16
    // becomes 19. The last row matters beyond the loop, since its decision is the one expected to
    // survive the refusals below.
    for (const Case& c : {Case{101, 4, false}, Case{99, 0, true}, Case{0, 3, true}, Case{116, 19, false},
                          Case{199, 0, false}, Case{16, 19, true}}) {
        SCOPED_TRACE(c.id);
        Native("ForceBattleDecision", {Handle(mpSoldier), c.id});
        EXPECT_EQ(mpBrain->mulBattleWord, c.decision);
        EXPECT_EQ(VLArtificialIntelligence::DecisionToString(VLdecision(mpBrain->mulBattleWord)),
                  c.decision == 4 ? "DECISION-FIGHT" : VLArtificialIntelligence::DecisionToString(VLdecision(c.decision)));
        EXPECT_EQ(mpBrain->mbForcedDecisionFlag, c.flag);
    }
    EXPECT_TRUE(Reports().empty());
    // 150 is reported as 50, because the text is made after the 100 has been taken off. 17 is one
    // past 16, the highest ordinary identifier accepted above.
    Native("ForceBattleDecision", {Handle(mpSoldier), 150});
    Native("ForceBattleDecision", {Handle(mpSoldier), 17});
    Native("ForceBattleDecision", {Handle(AddNPC(zrtest::TestNPC::kCivilian)), 1});
    EXPECT_EQ(Reports(), (std::vector<std::string>{
                             "Script Error: Illegal identifier 50 for battle decision.",
                             "Script Error: Illegal identifier 17 for battle decision.",
                             "Script Error: You tried to force battle decisions of a non-Soldier."}));
    // Refused identifiers leave the brain as it was: 19 is still the decision from the table's
    // last row, so changing that row means changing this number.
    EXPECT_EQ(mpBrain->mulBattleWord, 19u);
}

TEST_F(AINativesTest, AlwaysAttentiveKeepsTheSoldierInHisStanceAndRaisesAGreenAlertOnceTheMissionRuns) {
    auto* soldier = dynamic_cast<VLElementActorSoldier*>(mpSoldier);
    ASSERT_NE(soldier, nullptr);
    // The raise to yellow is seen only from green, so the test must not go on if the guard starts
    // with another alert.
    ASSERT_EQ(mpSoldier->mAlert, ALERT_GREEN);
    // At the mission's first frames the alert stays as it is.
    Engine().mulFrameCounter = 1;
    Native("SetAlwaysAttentive", {Handle(mpSoldier), 1});
    EXPECT_TRUE(mpBrain->IsInForcedAttentiveMode());
    EXPECT_TRUE(soldier->mbAttentiveMode) << "in his stance";
    EXPECT_EQ(mpSoldier->mAlert, ALERT_GREEN);
    // The frame counter is set by hand because the native looks at it: at frame 1 the alert stayed
    // green, and at frame 2 the same call raises it to yellow.
    Engine().mulFrameCounter = 2;
    Native("SetAlwaysAttentive", {Handle(mpSoldier), 1});
    EXPECT_EQ(mpSoldier->mAlert, ALERT_YELLOW);
    // Let go, he keeps his stance and alert until his brain next changes them.
    Native("SetAlwaysAttentive", {Handle(mpSoldier), 0});
    // Passing 0 clears the forced mode and nothing else.
    EXPECT_FALSE(mpBrain->IsInForcedAttentiveMode());
    EXPECT_TRUE(soldier->mbAttentiveMode);
    EXPECT_EQ(mpSoldier->mAlert, ALERT_YELLOW);
    EXPECT_TRUE(Reports().empty());
    // An actor of the wrong kind and the zero handle get different texts, so both refusals are
    // needed.
    Native("SetAlwaysAttentive", {Handle(AddNPC(zrtest::TestNPC::kCivilian)), 1});
    Native("SetAlwaysAttentive", {0, 1});
    EXPECT_EQ(Reports(), (std::vector<std::string>{"Script Error: Trying to set attentive mode of a non-soldier.",
                                                   "Script Error: SetAlwaysAttentive with invalid actor."}));
}

// The refusals come first and must leave every alert alone, which the overall alert of 0 after
// them confirms.
TEST_F(AINativesTest, AlertLevels) {
    EXPECT_EQ(Native("SetAIAlertStatus", {Handle(mpPC), 1}), 0u);
    // 3 is the first illegal level; 2, used below, is accepted.
    EXPECT_EQ(Native("SetAIAlertStatus", {Handle(mpSoldier), 3}), 0u);
    // The note is an element but no NPC, and it draws another text than the player character does.
    EXPECT_EQ(Native("SetAIAlertStatus", {Handle(Named("inn-note")), 1}), 0u);
    EXPECT_EQ(Native("SetAIAlertStatus", {0, 1}), 0u);
    EXPECT_EQ(Reports(), (std::vector<std::string>{
                             "Script Error: Trying to set alert state of a PC.",
                             "Script Error: Trying to set an illegal alert state.",
                             "Script Error: Trying to set alert state of a non-NPC.",
                             "Script Error: Trying to set alert state of an invalid actor element."}));
    EXPECT_EQ(Native("GetOverallEnemyAlert"), 0u);
    EXPECT_EQ(Native("SetAIAlertStatus", {Handle(mpSoldier), 2}), 1u);
    EXPECT_EQ(Native("GetAIAlertStatus", {Handle(mpSoldier)}), 2u);
    EXPECT_EQ(Native("GetOverallEnemyAlert"), 2u);
    EXPECT_EQ(Native("GetOverallCivilianAlert"), 0u);
    // The dead count for nothing.
    mpSoldier->mwLifePoints = 0;
    // With the guard at no life points the answer falls from 2 to 0, the level of the soldiers
    // still alive, so the native leaves him out even though his own alert was never lowered.
    EXPECT_EQ(Native("GetOverallEnemyAlert"), 0u);
    EXPECT_TRUE(Reports().empty());
}

// The first half builds a patrol of one man, and the second tries to join its two members to
// others. The later refusals rely on that patrol, so RemoveAllSubordinates comes at the very end.
TEST_F(AINativesTest, PatrolsMadeByScript) {
    zrtest::TestNPC* chief = AddNPC(zrtest::TestNPC::kSoldier);
    zrtest::TestNPC* man = AddNPC(zrtest::TestNPC::kSoldier);
    // Chief and subordinate are the same element, which is refused before anything is added: the
    // size is 1, not 2, after the next call.
    Native("AddAsSubordinate", {Handle(chief), Handle(chief)});
    EXPECT_EQ(Reports(), std::vector<std::string>{
                             "Script Error: Trying to add a guy as his own subordinate!!! T'es rigolo toi..."});
    Native("AddAsSubordinate", {Handle(chief), Handle(man)});
    EXPECT_EQ(chief->mlistSubordinates.GetSize(), 1);
    // The second time changes nothing.
    Native("AddAsSubordinate", {Handle(chief), Handle(man)});
    EXPECT_EQ(chief->mlistSubordinates.GetSize(), 1);
    EXPECT_TRUE(Reports().empty());
    // The man's chief is written by hand here, so that the calls below find him in a patrol.
    man->mpPatrolChief = chief;
    Native("AddAsSubordinate", {Handle(mpSoldier), Handle(man)});
    // This call and the next draw the same text from opposite sides: here the leader of a patrol
    // is offered as a subordinate, and there a man who has a chief is offered as the chief.
    Native("AddAsSubordinate", {Handle(mpSoldier), Handle(chief)});
    Native("AddAsSubordinate", {Handle(man), Handle(mpSoldier)});
    Native("AddAsSubordinate", {Handle(mpSoldier), Handle(mpPC)});
    Native("AddAsSubordinate", {0, Handle(mpSoldier)});
    EXPECT_EQ(Reports(), (std::vector<std::string>{
                             "Script Error: Trying to AddAsSubordinate with subordinate who already is in a patrol.",
                             "Script Error: Trying to AddAsSubordinate with chief who is himself in a patrol.",
                             "Script Error: Trying to AddAsSubordinate with chief who is himself in a patrol.",
                             "Script Error: Trying to AddAsSubordinate with non-NPC as subordinate.",
                             "Script Error: Trying to call AddAsSubordinate with invalid chief."}));
    Native("RemoveAllSubordinates", {Handle(chief)});
    EXPECT_EQ(chief->mlistSubordinates.GetSize(), 0);
}

// Checks the limits of three small number ranges: remarks up to 119, emoticons with 8 already
// refused, and custom values from 0 to 9.
TEST_F(AINativesTest, RemarksEmoticonsAndCustomValues) {
    Native("ForbidNPCRemark", {Handle(mpSoldier), 120, 1});
    EXPECT_EQ(Reports(), std::vector<std::string>{"Script Error: ID for ForbidNPCRemark is 120, must be < 120."});
    Native("ForbidNPCRemark", {Handle(mpSoldier), 119, 1});
    // One entry after two calls: the refused 120 was not added to the list.
    EXPECT_EQ(mpSoldier->mlistScriptForbiddenRemarks.GetSize(), 1);
    Native("SetNPCEmoticon", {Handle(mpSoldier), 3, 50});
    // The emoticon is not stored under the script's number: 3 is kept as 4, while 0 stays 0. The
    // third word, 50, makes it a passing one.
    EXPECT_EQ(mpSoldier->mEmoticon, 4u);
    EXPECT_TRUE(mpSoldier->mbTransientEmoticon);
    Native("SetNPCEmoticon", {Handle(mpSoldier), 0, 0});
    EXPECT_EQ(mpSoldier->mEmoticon, 0u);
    Native("SetNPCEmoticon", {Handle(mpSoldier), 8, 0});
    EXPECT_EQ(Reports(), std::vector<std::string>{"Script Error: Trying to set emoticon with invalid ID."});

    // Bits() carries a negative number through the unsigned word unchanged, so -12 comes back with
    // the same bits. 9 is the last index there is.
    Native("SetCustomNPCValue", {Handle(mpSoldier), 9, Bits(-12)});
    EXPECT_EQ(Native("GetCustomNPCValue", {Handle(mpSoldier), 9}), Bits(-12));
    EXPECT_TRUE(Reports().empty());
    // Both pairs are wrong twice, in the index and in the actor, yet only the index is reported.
    // It is therefore checked first, and the actor's own texts need a good index, as in the two
    // calls after the loop.
    for (const std::vector<uint32_t>& words : std::vector<std::vector<uint32_t>>{{Handle(mpPC), 10}, {0, Bits(-1)}}) {
        EXPECT_EQ(Native("GetCustomNPCValue", words), Bits(-1));
        EXPECT_EQ(Reports(), std::vector<std::string>{"Script error: trying to access an invalid NPC custom value."});
    }
    // Every refusal answers -1, which is also a value a script may store, so only the report tells
    // the two apart.
    EXPECT_EQ(Native("GetCustomNPCValue", {Handle(mpPC), 0}), Bits(-1));
    EXPECT_EQ(Native("GetCustomNPCValue", {0, 0}), Bits(-1));
    EXPECT_EQ(Reports(), (std::vector<std::string>{
                             "Script error: trying to access a NPC custom value on an object that is not a valid NPC.",
                             "Script error: trying to access a NPC custom value on an object that is not a valid "
                             "actor."}));
}

TEST_F(AINativesTest, IdentityNoisesAndSilentNones) {
    // The zero handle gets a plain 0 here without a report, unlike most natives tested above, and
    // the soldier on foot gets the same answer. Scripts cannot tell the two cases apart.
    EXPECT_EQ(Native("IsActorRider", {0}), 0u);
    EXPECT_TRUE(Reports().empty());
    EXPECT_EQ(Native("IsActorRider", {Handle(mpSoldier)}), 0u);
    EXPECT_EQ(Native("GetSoldierRank", {Handle(mpPC)}), 0u);
    EXPECT_EQ(Reports(), std::vector<std::string>{"Script error: Trying to get the rank of an actor which is not a soldier"});
    // 65539 comes back as 3, which is what its low 16 bits hold.
    Native("SetCompanyNumber", {Handle(mpSoldier), 65536 + 3});
    EXPECT_EQ(AsSoldier(mpSoldier)->GetCompanyNumber(), 3u);

    // Location 0 is a point, so its coordinates can be compared with the noise's below. Location
    // 2, used further down, is a zone.
    const VMHandle place = Native("GetLocationScript", {0});
    // The noises go to the recording AI.
    zrtest::Installed<VLAIInterface> recording{&mAI};
    Native("MakeNoise", {place, 2});
    EXPECT_EQ(Reports(), std::vector<std::string>{"Illegal noise ID 2"});
    // The count shows that an illegal noise is stopped before it reaches the AI and is not merely
    // reported.
    EXPECT_EQ(mAI.Count("Noise"), 0u);
    Native("MakeNoise", {place, 1});
    ASSERT_EQ(mAI.mvecNoises.size(), 1u);
    // The script's noise 1 arrives as type 12, so the native translates the number before passing
    // it on.
    EXPECT_EQ(mAI.mvecNoises[0].meType, 12u);
    EXPECT_EQ(mAI.mvecNoises[0].mPosition.mfX, VLScript::GetScriptPoint(place)->x);
    Native("MakeNoise", {0, 0});
    EXPECT_EQ(Reports(), std::vector<std::string>{"VERBOTEN ! Script error : MakeNoise on NULL-location !"});

    // Locks: an NPC's brain, not a character's.
    Native("LockAI", {Handle(mpSoldier), 1});
    EXPECT_TRUE(mpSoldier->IsScriptLockedAI());
    Native("UnlockAI", {Handle(mpSoldier)});
    EXPECT_FALSE(mpSoldier->IsScriptLockedAI());
    // The second unlock in a row finds nothing locked and is reported. The flag is thus on or off
    // and does not count how often it was set.
    Native("UnlockAI", {Handle(mpSoldier)});
    Native("LockAI", {Handle(mpPC), 1});
    EXPECT_EQ(Reports(), (std::vector<std::string>{
                             "Script Error: You tried to unlock the AI a NPC which is not locked.",
                             "Script Error: You tried to lock the AI of a PC."}));
    // Paths with another style than 0 and 1 are refused.
    Native("SetPathWalkingStyle", {Handle(mpSoldier), 2});
    EXPECT_EQ(Reports(), std::vector<std::string>{"Script Error: Path walking style is 2, must be 0 or 1."});
    // A post needs a point: a zone or none is refused and the post stays.
    const VLposition post = mpSoldier->mPost;
    Native("AssignPost", {Handle(mpSoldier), Native("GetLocationScript", {2}), 4});
    Native("AssignPost", {Handle(mpSoldier), 0, 4});
    EXPECT_EQ(Reports(), (std::vector<std::string>{
                             "Script Error: Trying to set a post at a location which is not a point.",
                             "Script Error: Trying to set a post at a location which is not a point."}));
    // The copy was taken before both calls, so equality shows that a refused place leaves every
    // part of the post alone.
    EXPECT_EQ(mpSoldier->mPost, post);
}

// "Filter" lets an event through when it is 7 and notes the element it was asked about.
const char* const kFilter = R"(
class Filter
member int asked
function FilterAIEvent who event
 temp seven r
 BeginFunction
 GetParam asked, who
 GetParam r, event
 Affect0ConstantInteger seven, 7
 Affect2IntegerEq r, r, seven
 ReturnVal r
function Asked
 BeginFunction
 ReturnVal asked
)";

// Uses a script class of the test's own, because the filter's answer has to come from a handler
// running in the virtual machine.
TEST_F(AINativesTest, SightFiltersAndTheViewRadius) {
    // The filter: the actor's own handler, true when it answers non-zero.
    LoadScript(kFilter);
    // The order matters: the class must be loaded before the soldier can be bound to it. He is
    // then set as his own script object, and only after that are scripts switched on.
    ASSERT_TRUE(mpSoldier->Bind("Filter"));
    mpSoldier->SetScript(mpSoldier);
    Toolbox::SetScriptsSwitch(&ScriptsOn);
    // The handler answers whether the event equals 7, so 7 gives 1 and 8 gives 0. Reading "Asked"
    // back shows that the second word reached the script as its first parameter.
    EXPECT_EQ(Native("PrototypeFilterEvent", {Handle(mpSoldier), Handle(mpPC), 7}), 1u);
    EXPECT_EQ(zrtest::ScriptTest::CallWith(*mpSoldier, "Asked", {}), Handle(mpPC));
    EXPECT_EQ(Native("PrototypeFilterEvent", {Handle(mpSoldier), Handle(mpPC), 8}), 0u);
    // The same call that answered 1 now answers 0, so a switched-off script filters the event out
    // and does not let it through.
    Toolbox::SetScriptsSwitch(&ScriptsOff);
    EXPECT_EQ(Native("PrototypeFilterEvent", {Handle(mpSoldier), Handle(mpPC), 7}), 0u) << "scripts off";
    EXPECT_EQ(Native("PrototypeFilterEvent", {VMHandle(0x00700005), Handle(mpPC), 7}), 0u);
    EXPECT_TRUE(Reports().empty());

    // Sees: the target must be a listed human; the round's sergeant, his back to the garden
    // behind its wall, does not see the first character.
    EXPECT_EQ(Native("Sees", {Handle(Named("round-sergeant")), Handle(mpPC)}), 0u);
    EXPECT_TRUE(Reports().empty());
    // Three ways to fail, each with its own text: a target that is not human, no target, and a
    // watcher who is no NPC. The real question above comes first, because it must give its 0
    // without a report.
    Native("Sees", {Handle(mpSoldier), Handle(Named("inn-note"))});
    Native("Sees", {Handle(mpSoldier), 0});
    Native("Sees", {Handle(mpPC), Handle(mpSoldier)});
    EXPECT_EQ(Reports(), (std::vector<std::string>{
                             "Script Error: Trying to test if a NPC sees an non-human.",
                             "Script Error: Trying to test if a NPC sees an invalid actor element.",
                             "Script Error: Trying to test if a non-NPC element sees another actor."}));

    // The view radius of the level and of every NPC.
    Native("SetViewRadius", {321});
    // One call changes three numbers: the engine's range and both radii of the NPC. No frame runs
    // in between, so the current radius is set at once and does not have to grow towards the
    // target.
    EXPECT_EQ(Engine().muwSightRange, 321);
    EXPECT_EQ(mpSoldier->mView.muwTargetRadius, 321);
    EXPECT_EQ(mpSoldier->mView.muwCurrentRadius, 321);

    // Stares only check.
    Native("StareActor", {Handle(mpSoldier), Handle(mpPC), 1});
    Native("StareLocation", {Handle(mpSoldier), Native("GetLocationScript", {0}), 1});
    EXPECT_TRUE(Reports().empty());
    Native("StareActor", {Handle(mpPC), Handle(mpSoldier), 1});
    // The zone is refused here as it was for a post: staring at a location needs a point.
    Native("StareLocation", {Handle(mpSoldier), Native("GetLocationScript", {2}), 1});
    EXPECT_EQ(Reports(), (std::vector<std::string>{"Script Error: Trying to stare actor command for a non-NPC.",
                                                   "Script Error: You tried to stare at an illegal location type"}));
}

}  // namespace
}  // namespace scripttest

namespace scripttest {
namespace {

// The natives that ask about civilians, on the demo mission's townsfolk.
class CivilianNativesTest : public AINativesTest {
protected:
    // The earlier fixture's setup runs first, so these tests also have the soldier and the player
    // character. If an ASSERT fails during setup, googletest skips the test body, which is why the
    // bodies use these pointers without checking them.
    void SetUp() override {
        AINativesTest::SetUp();
        mpFarmer = dynamic_cast<VLElementActorNPC*>(Named("farmer"));
        mpInnkeeper = dynamic_cast<VLElementActorNPC*>(Named("innkeeper"));
        ASSERT_NE(mpFarmer, nullptr);
        ASSERT_NE(mpInnkeeper, nullptr);
    }
    VLElementActorNPC* mpFarmer = nullptr;
    VLElementActorNPC* mpInnkeeper = nullptr;
};

// The overall alert is the highest among the living and not a sum: levels 1 and 2 together give 2,
// not 3. When the innkeeper dies it falls back to the farmer's 1, so it is worked out afresh from
// those who are left. The enemy's figure stays 0 throughout.
TEST_F(CivilianNativesTest, ACivilianRaisesTheCiviliansOverallAlertAndNotTheEnemys) {
    EXPECT_EQ(Native("GetOverallCivilianAlert"), 0u);
    mpFarmer->SetAlertStatus(ALERT_YELLOW, 0);
    EXPECT_EQ(Native("GetOverallCivilianAlert"), 1u);
    EXPECT_EQ(Native("SetAIAlertStatus", {Handle(mpInnkeeper), 2}), 1u);
    EXPECT_EQ(Native("GetOverallCivilianAlert"), 2u);
    EXPECT_EQ(Native("GetOverallEnemyAlert"), 0u);
    // The dead count for nothing.
    mpInnkeeper->mwLifePoints = 0;
    EXPECT_EQ(Native("GetOverallCivilianAlert"), 1u);
    EXPECT_TRUE(Reports().empty());
}

// The soldier has to die first. Once the farmer is dead the answer is 1 whatever the soldier
// counts as, so the other order would prove nothing about him.
TEST_F(CivilianNativesTest, ADeadCivilianIsSeenAndADeadSoldierIsNotACivilian) {
    EXPECT_EQ(Native("IsAnyCivilianDead"), 0u);
    mpSoldier->mwLifePoints = 0;
    EXPECT_EQ(Native("IsAnyCivilianDead"), 0u);
    mpFarmer->mwLifePoints = 0;
    EXPECT_EQ(Native("IsAnyCivilianDead"), 1u);
}

TEST_F(CivilianNativesTest, ACiviliansMoneyIsConfiscatedIntoTheRansom) {
    // The ransom is read beforehand, so the test depends on the 30 being added and not on what the
    // campaign starts with.
    const int32_t ransom = mCampaign.GetValue(VLCampaignValue(1));
    EXPECT_EQ(mpFarmer->GetMoney(), 30u) << "the mission gives him 30";
    Native("ConfiscateMoney", {Handle(mpFarmer)});
    EXPECT_EQ(mCampaign.GetValue(VLCampaignValue(1)), ransom + 30);
    // The purse must be empty as well, which shows that the money was moved and not counted twice.
    EXPECT_EQ(mpFarmer->GetMoney(), 0u);
    EXPECT_TRUE(Reports().empty());
}

// Sight looks at a human's 3-D point: the character is moved by its map point, marked as the one
// form up to date, so that its other forms follow. The farmer stands at (360, 470) facing west.
TEST_F(CivilianNativesTest, ACivilianSeesACharacterTouchingItFromAnySideAndNoneFarAway) {
    auto* pc = static_cast<VLElementActorHuman*>(mpPC);
    // The character shares the farmer's sector and stays on layer 0, so that the rows differ only
    // in his map point.
    pc->mpSprite->mpSector = mpFarmer->mpSprite->mpSector;
    pc->mpSprite->musLayer = 0;
    const struct {
        const char* mpWhere;
        KXGeoPoint2D mAt;
        uint32_t mulSeen;
    } rows[] = {
        {"touching it in front", {358.0f, 470.0f}, 1},
        {"touching its back", {362.0f, 470.0f}, 1},
        {"50 behind it, too far to touch and out of its half of the view", {410.0f, 470.0f}, 0},
        {"80 before it", {280.0f, 470.0f}, 1},
        {"far away", {900.0f, 700.0f}, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.mpWhere);
        // The three steps belong together in each turn, because the row before left the other
        // forms worked out for its own point. The mark has to be set before ComputePositionAll,
        // which derives them from the form that is marked.
        pc->mpSprite->mpointMap = row.mAt;
        pc->mpSprite->mulPositionValidity = VLPositionInterface::ValidMap;
        pc->mpSprite->ComputePositionAll();
        // A civilian answers through its own detection, as a soldier does, and reports nothing.
        EXPECT_EQ(Native("Sees", {Handle(mpFarmer), Handle(mpPC)}), row.mulSeen);
    }
    EXPECT_TRUE(Reports().empty());
}

}  // namespace
}  // namespace scripttest
