// The natives that steer the non-player characters: alert level and brain state, patrol path and
// post, the script's lock on a brain, forced battle decisions, patrols of chief and subordinates,
// emoticons, remarks, the view radius, the custom values only scripts use, and what an NPC sees or
// how alert the soldiers are overall.
//
// An NPC is an element whose code has the low four bits 4 (civilians and soldiers); its brain is
// its VLArtificialIntelligence part, a soldier's (low five bits 20) its VLArtificialMalignity part.
// Brain states and battle decisions reach the scripts renumbered through the tables below.
#include <cstddef>

#include "orrinvale/ai/VLAIInterface.h"
#include "orrinvale/ai/VLElementActorNPC.h"
#include "orrinvale/elements/VLElement.h"
#include "orrinvale/elements/VLElementActorAnimal.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/humans/VLElementActorHuman.h"
#include "orrinvale/humans/VLPCInterface.h"
#include "orrinvale/levelmap/VLPointScript.h"
#include "orrinvale/pathfinding/VLHikingGuide.h"
#include "orrinvale/script/VLScript.h"
#include "orrinvale/script/VLScriptCommon.h"
#include "orrinvale/soldiers/VLArtificialMalignity.h"
#include "zozorev/core/KXError.h"
#include "zozorev/core/Toolbox.h"

namespace {

// As a macro it expands __LINE__ where it is used, so the report carries the line of the native
// that failed. The false keeps the report from being fatal.
#define SCRIPT_REPORT(...) KXError(false, VLScript::kSource, __LINE__, __VA_ARGS__)

// The substate that SetAIState pairs with AISTATE_DEFAULT for the script-driven state.
constexpr VLsubstate kScriptDriven = VLsubstate(14);
// Indexed by the id given to MakeNoise, which accepts 0 and 1 because it checks against this
// array's length.
constexpr VLnoiseType kScriptNoises[] = {NOISE_SCRIPT_0, NOISE_SCRIPT_1};
// Valid indices of the custom values run from 0 to 9.
constexpr uint32_t kCustomValues = 10;
// The limit for ids before SetNPCEmoticon adds 1 to them, not for the VLemoticonType that results.
constexpr uint32_t kLargestEmoticon = 7;


// The NPC actor and brain of an element whose code says NPC; null for any other element.
VLElementActorNPC* NPCOf(VLElement* element) {
    // Both tests must hold: the element's code has to say NPC, and the object has to be of the
    // actor class, or the cast answers null.
    return element != nullptr && element->IsNPC() ? dynamic_cast<VLElementActorNPC*>(element) : nullptr;
}
// The soldier brain of an element whose code says soldier; null for any other element.
VLArtificialMalignity* SoldierBrainOf(VLElement* element) {
    // The cast finds the soldier brain inside the same object, so the pointer returned is another
    // view of the element and passes no ownership.
    return element != nullptr && element->IsSoldier() ? dynamic_cast<VLArtificialMalignity*>(element) : nullptr;
}

// The NPC a handle names; null after the report for a handle failing the table test (`invalid`) or
// naming no NPC (`nonNPC`).
VLElementActorNPC* CheckedNPC(VMHandle handle, const char* invalid, const char* nonNPC, int32_t line) {
    // The caller hands in its own line, so that the report points to the native and not to this
    // helper.
    VLElement* element = VLScript::GetScriptElement(handle);
    if (element == nullptr) {
        KXError(false, VLScript::kSource, line, "%s", invalid);
        return nullptr;
    }
    VLElementActorNPC* npc = NPCOf(element);
    // The text goes through %s, so a percent sign in it would be printed and not read as a format.
    if (npc == nullptr) KXError(false, VLScript::kSource, line, "%s", nonNPC);
    return npc;
}

// The soldier brain a handle names; null after the report.
VLArtificialMalignity* CheckedSoldier(VMHandle handle, const char* invalid, const char* nonSoldier, int32_t line) {
    // Same two stages as CheckedNPC, but the second one asks for a soldier: a civilian passes the
    // table test and then gets the nonSoldier text.
    VLElement* element = VLScript::GetScriptElement(handle);
    if (element == nullptr) {
        KXError(false, VLScript::kSource, line, "%s", invalid);
        return nullptr;
    }
    VLArtificialMalignity* soldier = SoldierBrainOf(element);
    if (soldier == nullptr) KXError(false, VLScript::kSource, line, "%s", nonSoldier);
    return soldier;
}

// Brain states as the scripts set them.
enum class StateSet { Sleeping, Default, Illegal, Seeking, Menacing, Fleeing, Attacking, ScriptDriven };
// The position is the number a script passes to SetAIState: 1 is Default, 3 is Seeking, 5 is
// Fleeing and 7 is ScriptDriven. Reordering the entries would change what existing scripts ask
// for.
constexpr StateSet kStateSets[] = {StateSet::Sleeping, StateSet::Default,   StateSet::Illegal,
                                   StateSet::Seeking,  StateSet::Menacing,  StateSet::Fleeing,
                                   StateSet::Attacking, StateSet::ScriptDriven};

// The battle decisions a script may force, by script id (99: none).
constexpr uint32_t kForcedDecisions[] = {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19};
// Lies outside the 17 entries of the table above, so ForceBattleDecision tests for it separately
// and then stores decision 0.
constexpr uint32_t kNoForcedDecision = 99;
// Script ids from this one clear the forced-decision flag.
constexpr uint32_t kUnflaggedIds = 100;

// The highest alert among the engine's living NPCs that are (or are not) soldiers; a level outside
// 0 to 2 counts as 0.
int32_t OverallAlert(bool soldiers) {
    // Without a running engine there are no NPCs to ask, and the answer is the lowest level.
    if (VLScript::mpEngine == nullptr) return 0;
    uint32_t highest = 0;
    const KXArray<VLNPCInterface*>& npcs = VLScript::mpEngine->marrayNPCs;
    for (int32_t i = 0; i < npcs.GetSize(); ++i) {
        const uint32_t alert = npcs[i]->GetAlertLevel();
        // An NPC that cannot raise the result is passed over before its kind is looked at. With
        // levels 1, 2 and 1 among matching NPCs, the result goes to 1, then 2, and the third is
        // skipped here.
        if (alert <= highest || alert > ALERT_RED) continue;
        VLElement* element = npcs[i]->GetElement();
        if ((element != nullptr && element->IsSoldier()) == soldiers && !element->IsDead()) highest = alert;
    }
    return static_cast<int32_t>(highest);
}

// The custom values' checks, in order: the index, the handle, the kind. Null after the report.
VLElementActorNPC* CustomValueHolder(VMHandle handle, int32_t index, int32_t line) {
    // The cast folds both bounds into one test: -1 becomes 4294967295 and fails just as 10 does.
    // The callers index the NPC's array without a check of their own and rely on this one.
    if (static_cast<uint32_t>(index) >= kCustomValues) {
        KXError(false, VLScript::kSource, line, "Script error: trying to access an invalid NPC custom value.");
        return nullptr;
    }
    VLElement* element = VLScript::GetScriptElement(handle);
    if (element == nullptr) {
        KXError(false, VLScript::kSource, line,
                "Script error: trying to access a NPC custom value on an object that is not a valid actor.");
        return nullptr;
    }
    VLElementActorNPC* npc = NPCOf(element);
    // No return is needed in this branch, since npc is null and the line below hands that to the
    // caller.
    if (npc == nullptr) {
        KXError(false, VLScript::kSource, line,
                "Script error: trying to access a NPC custom value on an object that is not a valid NPC.");
    }
    return npc;
}

}  // namespace

// State and alert ------------------------------------------------------------------------------------

bool VLScript::SetAIAlertStatus(VMHandle handle, int32_t level) {
    VLElement* element = GetScriptElement(handle);
    if (element == nullptr) {
        SCRIPT_REPORT("Script Error: Trying to set alert state of an invalid actor element.");
        return false;
    }
    // A playable character would also fail the NPC test below; asking first gives it a report of
    // its own.
    if (AsPC(element) != nullptr) {
        SCRIPT_REPORT("Script Error: Trying to set alert state of a PC.");
        return false;
    }
    VLElementActorNPC* npc = NPCOf(element);
    if (npc == nullptr) {
        SCRIPT_REPORT("Script Error: Trying to set alert state of a non-NPC.");
        return false;
    }
    // Compared as unsigned, so a negative level is refused along with those above ALERT_RED, and
    // the cast to VLalert below sees valid levels only.
    if (static_cast<uint32_t>(level) > ALERT_RED) {
        SCRIPT_REPORT("Script Error: Trying to set an illegal alert state.");
        return false;
    }
    npc->SetAlertStatus(VLalert(level), 0);
    return true;
}

int32_t VLScript::GetAIAlertStatus(VMHandle handle) {
    VLElementActorNPC* npc = CheckedNPC(handle, "Script Error: Trying to get alert state of an invalid actor element.",
                                        "Script Error: Trying to get alert state of a non-NPC.", __LINE__);
    // 0 is the answer for a failed check, for a level above ALERT_RED and for the lowest level
    // itself, so a script cannot tell them apart.
    if (npc == nullptr || npc->mAlert > ALERT_RED) return 0;
    return static_cast<int32_t>(npc->mAlert);
}

bool VLScript::SetAIState(VMHandle handle, int32_t number) {
    VLElementActorNPC* npc = CheckedNPC(handle, "Script Error: Trying to set AI state of an invalid actor element.",
                                        "Script Error: Trying to set AI state of a non-NPC.", __LINE__);
    if (npc == nullptr) return false;
    // Numbers outside 0 to 7 are treated like the illegal entry at 2: -1 wraps to a huge unsigned
    // value, fails the comparison and ends in the same report as 8.
    const StateSet set = static_cast<uint32_t>(number) < 8 ? kStateSets[number] : StateSet::Illegal;
    switch (set) {
        case StateSet::Sleeping:
            SCRIPT_REPORT("Script Error: Sleeping state cannot be set by script.");
            return false;
        case StateSet::Illegal:
            SCRIPT_REPORT("Script Error: Illegal AI substate");
            return false;
        case StateSet::Menacing:
            SCRIPT_REPORT("Script Error: Menacing state cannot be set by script. (Menace whom?)");
            return false;
        case StateSet::Attacking:
            SCRIPT_REPORT("Script Error: Attacking state cannot be set by script. (Attack whom?)");
            return false;
        case StateSet::Seeking:
            // This state depends on the kind of NPC: a soldier is set to seeking, while a civilian
            // is reported and keeps its state.
            if (!(npc != nullptr && npc->IsSoldier())) {
                SCRIPT_REPORT("Script Error: Seeking not implemented for civilists");
                return false;
            }
            npc->SetAIState(AISTATE_SEEKING, false);
            return true;
        case StateSet::Default:
            npc->SetAIState(AISTATE_DEFAULT, false);
            return true;
        case StateSet::Fleeing:
            npc->SetAIState(AISTATE_FLEEING, false);
            return true;
        case StateSet::ScriptDriven:
            // Goes to the brain part directly, because this state is the default state with a
            // particular substate, and the SetAIState calls above pass no substate.
            static_cast<VLArtificialIntelligence*>(npc)->SetState(AISTATE_DEFAULT, kScriptDriven);
            return true;
    }
    // Each of the eight states returns inside the switch; this gives the function an answer for a
    // value outside the enumeration.
    return false;
}

int32_t VLScript::GetAIState(VMHandle handle) {
    VLElementActorNPC* npc = CheckedNPC(handle, "Script Error: Trying to get AI state of an invalid actor element.",
                                        "Script Error: Trying to get AI state of a non-NPC.", __LINE__);
    // The internal state is renumbered for the scripts by AIStateCode; 0 is also the answer after
    // a failed check.
    return npc != nullptr ? static_cast<int32_t>(VLArtificialIntelligence::AIStateCode(npc->mState)) : 0;
}

// Kept so that scripts calling it still run: it changes nothing and reports on each call, whatever
// the arguments.
void VLScript::SetAIAttitude(VMHandle, int32_t) {
    SCRIPT_REPORT("Script Error: SetAIAttitude does no more exist! Attitudes are now fix in the profiles and cannot be "
                  "changed.");
}

int32_t VLScript::GetAIAttitude(VMHandle handle) {
    VLElementActorNPC* npc = CheckedNPC(handle, "Script Error: Trying to get attitude of an invalid actor element.",
                                        "Script Error: Trying to get attitude of a non-NPC.", __LINE__);
    // Camp 1 answers 1; another camp and a failed check both answer 0.
    return npc != nullptr && npc->GetCamp() == 1 ? 1 : 0;
}

// The two numbers are ignored. The result just says whether the handle names a listed NPC, so true
// does not mean that a level was changed.
bool VLScript::SetAILevel(VMHandle handle, int32_t, int32_t) {
    return CheckedNPC(handle, "Script Error: Trying to set an AI level of an invalid actor element.",
                      "Script Error: Trying to set an AI level of a non-NPC.", __LINE__) != nullptr;
}

int32_t VLScript::GetOverallEnemyAlert() { return OverallAlert(true); }

int32_t VLScript::GetOverallCivilianAlert() { return OverallAlert(false); }

// Locking and driving --------------------------------------------------------------------------------

void VLScript::LockAI(VMHandle handle, bool queue) {
    VLElement* element = GetScriptElement(handle);
    if (element == nullptr) {
        SCRIPT_REPORT("Script Error: You tried to lock the AI of an illegal actor");
        return;
    }
    // The element is tried as an NPC, then as an animal; whatever is left ends in the report about
    // a PC. UnlockAI tells the kinds apart in the same order, and the two should stay in step.
    if (VLElementActorNPC* npc = NPCOf(element)) {
        npc->ScriptLockAI(queue);
    } else if (auto* animal = dynamic_cast<VLElementActorAnimal*>(AsAnimal(element))) {
        animal->mbLocked = true;
    } else {
        SCRIPT_REPORT("Script Error: You tried to lock the AI of a PC.");
    }
}

void VLScript::UnlockAI(VMHandle handle) {
    VLElement* element = GetScriptElement(handle);
    if (element == nullptr) {
        SCRIPT_REPORT("Script Error: You tried to unlock the AI of an illegal actor");
        return;
    }
    if (VLElementActorNPC* npc = NPCOf(element)) {
        // Unlocking has to follow a lock: for an NPC without one this reports and leaves the brain
        // untouched. The animal branch below makes no such test.
        if (!npc->IsScriptLockedAI()) {
            SCRIPT_REPORT("Script Error: You tried to unlock the AI a NPC which is not locked.");
            return;
        }
        npc->ScriptUnlockAI();
    } else if (auto* animal = dynamic_cast<VLElementActorAnimal*>(AsAnimal(element))) {
        animal->UnlockAI();
    } else {
        SCRIPT_REPORT("Script Error: You tried to unlock the AI of a PC.");
    }
}

void VLScript::AssignPath(VMHandle handle, VMHandle way) {
    VLElementActorNPC* npc = CheckedNPC(handle, "Script Error: Trying to set patrol path for invalid actor element.",
                                        "Script Error: Trying to set patrol path for non-NPC.", __LINE__);
    // The path handle is not checked here: 0, a stale handle or one of another type reaches the
    // NPC as a null path, without a report.
    if (npc != nullptr) npc->AssignNewPatrolPath(GetScriptObject<VLHikingGuide::Path>(way));
}

void VLScript::AssignPost(VMHandle handle, VMHandle locationHandle, int32_t direction) {
    VLElementActorNPC* npc = CheckedNPC(handle, "Script Error: Trying to set post for invalid actor element.",
                                        "Script Error: Trying to set post for non-NPC.", __LINE__);
    if (npc == nullptr) return;
    const VLPointScript* point = GetScriptPoint(locationHandle);
    if (point == nullptr) {
        SCRIPT_REPORT("Script Error: Trying to set a post at a location which is not a point.");
        return;
    }
    // The post takes the point's sector and layer along with its coordinates, since x and y alone
    // do not say on which layer the NPC is to stand. The direction keeps its low 16 bits.
    npc->AssignNewPost(VLposition{point->x, point->y, point->mpSector, point->musLayer},
                       static_cast<uint16_t>(direction));
}

void VLScript::SwitchToAlertPath(VMHandle handle) {
    if (VLArtificialMalignity* soldier =
            CheckedSoldier(handle, "Script Error: Trying to call SwitchToAlertPath with invalid soldier.",
                           "Script Error: Trying to SwitchToAlertPath with non-soldier.", __LINE__)) {
        soldier->SwitchToAlertPathByScript();
    }
}

void VLScript::SetPathWalkingStyle(VMHandle handle, int32_t style) {
    VLElementActorNPC* npc =
        CheckedNPC(handle, "Script Error: Trying to set path walking style of an invalid actor element.",
                   "Script Error: Trying to set path walking style of a non-NPC.", __LINE__);
    if (npc == nullptr) return;
    // Checked at full width before the cast to 16 bits; otherwise 65536 would be cut to 0 and pass
    // as a valid style.
    if (style != 0 && style != 1) {
        SCRIPT_REPORT("Script Error: Path walking style is %u, must be 0 or 1.", static_cast<uint32_t>(style));
        return;
    }
    npc->SetPathWalkingFlags(static_cast<uint16_t>(style));
}

void VLScript::ForceBattleDecision(VMHandle handle, int32_t id) {
    VLArtificialMalignity* soldier =
        CheckedSoldier(handle, "Script Error: You tried to force battle decision of an illegal actor",
                       "Script Error: You tried to force battle decisions of a non-Soldier.", __LINE__);
    if (soldier == nullptr) return;
    // Ids come in two ranges over the same table. Id 3 gives number 3, decision 6 and the flag
    // set; id 103 gives the same decision with the flag cleared. Ids 99 and 199 both give decision
    // 0. Id 17 is past the table and is reported, and -1 wraps to a number far beyond it and is
    // reported too.
    const bool flagged = static_cast<uint32_t>(id) < kUnflaggedIds;
    const uint32_t number = flagged ? static_cast<uint32_t>(id) : static_cast<uint32_t>(id) - kUnflaggedIds;
    uint32_t decision = 0;
    if (number < sizeof kForcedDecisions / sizeof kForcedDecisions[0]) {
        decision = kForcedDecisions[number];
    } else if (number != kNoForcedDecision) {
        SCRIPT_REPORT("Script Error: Illegal identifier %u for battle decision.", number);
        return;
    }
    // Word and flag are written together and only after the id was accepted, so a refused id
    // leaves an earlier forced decision as it was.
    soldier->mulBattleWord = decision;
    soldier->mbForcedDecisionFlag = flagged;
}

void VLScript::SetAlwaysAttentive(VMHandle handle, bool on) {
    VLArtificialMalignity* soldier = CheckedSoldier(handle, "Script Error: SetAlwaysAttentive with invalid actor.",
                                                    "Script Error: Trying to set attentive mode of a non-soldier.", __LINE__);
    if (soldier != nullptr) soldier->ForceAttentiveMode(on);
}

void VLScript::DeclareAsCombatTrainer(VMHandle handle) {
    VLArtificialMalignity* soldier = CheckedSoldier(handle, "Script Error: DeclareAsCombatTrainer with invalid actor.",
                                                    "Script Error: DeclareAsCombatTrainer with non-soldier.", __LINE__);
    if (soldier == nullptr) return;
    soldier->mbCombatTrainer = true;
    // The handle is resolved a second time because invulnerability belongs to the human actor,
    // while soldier points to the brain part.
    if (VLElementActorHuman* human = AsHumanActor(GetScriptElement(handle))) human->mbInvulnerable = true;
}

void VLScript::SetCompanyNumber(VMHandle handle, int32_t company) {
    // Resolves the handle without the table test, so a soldier that is not listed can get its
    // number too. A stale handle gives null and ends in the same report as a non-soldier.
    VLArtificialMalignity* soldier = SoldierBrainOf(GetScriptObject<VLElement>(handle));
    if (soldier == nullptr) {
        SCRIPT_REPORT("Script Error: Trying to set company number of a non-soldier.");
        return;
    }
    // The company is kept in muwReserveRank, cut to its low 16 bits.
    soldier->muwReserveRank = static_cast<uint16_t>(company);
}

void VLScript::StareActor(VMHandle handle, VMHandle target, bool) {
    VLElement* element = GetScriptElement(handle);
    if (element == nullptr) {
        SCRIPT_REPORT("Script Error: Trying to get stare actor command for an invalid actor element.");
        return;
    }
    // The target is checked before the first element's kind, so when both are wrong the report
    // names the target.
    if (GetScriptElement(target) == nullptr) {
        SCRIPT_REPORT("Script Error: Trying to get stare actor command for an invalid target actor element.");
        return;
    }
    // The NPC's view target takes no action: the arguments are only checked.
    if (NPCOf(element) == nullptr) SCRIPT_REPORT("Script Error: Trying to stare actor command for a non-NPC.");
}

void VLScript::StareLocation(VMHandle handle, VMHandle location, bool) {
    // As in StareActor, the arguments are checked and nothing else happens; the flag is not used.
    if (CheckedNPC(handle, "Script Error: Trying to get stare location command for an invalid actor element.",
                   "Script Error: Trying to stare location command for a non-NPC.", __LINE__) == nullptr) {
        return;
    }
    if (GetScriptPoint(location) == nullptr) SCRIPT_REPORT("Script Error: You tried to stare at an illegal location type");
}

// Patrols of chief and subordinates ------------------------------------------------------------------

void VLScript::AddAsSubordinate(VMHandle chiefHandle, VMHandle subordinateHandle) {
    // The subordinate is checked completely before the chief is looked at, so with two bad handles
    // the report is about the subordinate. Nothing is changed until all checks have passed.
    VLElement* element = GetScriptElement(subordinateHandle);
    if (element == nullptr) {
        SCRIPT_REPORT("Script Error: Trying to call AddAsSubordinate with invalid subordinate.");
        return;
    }
    VLElementActorNPC* subordinate = NPCOf(element);
    if (subordinate == nullptr) {
        SCRIPT_REPORT("Script Error: Trying to AddAsSubordinate with non-NPC as subordinate.");
        return;
    }
    if (subordinate->mpPatrolChief != nullptr) {
        SCRIPT_REPORT("Script Error: Trying to AddAsSubordinate with subordinate who already is in a patrol.");
        return;
    }
    // With the test on the chief below, this keeps patrols one level deep. If A leads B, then A
    // cannot be put under C here, and B cannot become the chief of C there.
    if (subordinate->mlistSubordinates.GetSize() > 0) {
        SCRIPT_REPORT("Script Error: Trying to AddAsSubordinate with chief who is himself in a patrol.");
        return;
    }
    VLElement* chiefElement = GetScriptElement(chiefHandle);
    if (chiefElement == nullptr) {
        SCRIPT_REPORT("Script Error: Trying to call AddAsSubordinate with invalid chief.");
        return;
    }
    VLElementActorNPC* chief = NPCOf(chiefElement);
    if (chief == nullptr) {
        SCRIPT_REPORT("Script Error: Trying to AddAsSubordinate with non-NPC as chief.");
        return;
    }
    if (chief->mpPatrolChief != nullptr) {
        SCRIPT_REPORT("Script Error: Trying to AddAsSubordinate with chief who is himself in a patrol.");
        return;
    }
    // Someone in no patrol passes all the tests above as both chief and subordinate, so the same
    // handle given twice has to be caught here.
    if (chief == subordinate) {
        SCRIPT_REPORT("Script Error: Trying to add a guy as his own subordinate!!! T'es rigolo toi...");
        return;
    }
    // A subordinate already in this chief's list is left alone without a report, so the list holds
    // no one twice.
    if (chief->mlistSubordinates.Find(subordinate, true) >= 0) return;
    chief->mlistSubordinates.InsertLast(subordinate);
    // Runs after the insertion, so that the patrol is set up with the new member in the list.
    chief->InitializePatrol();
}

void VLScript::RemoveAllSubordinates(VMHandle chiefHandle) {
    VLElementActorNPC* chief =
        CheckedNPC(chiefHandle, "Script Error: Trying to call RemoveAllSubordinates with invalid chief.",
                   "Script Error: Trying to RemoveAllSubordinates with non-NPC as chief.", __LINE__);
    if (chief != nullptr) chief->ClearPatrol();
}

// Perception, remarks, emoticons ---------------------------------------------------------------------

bool VLScript::Sees(VMHandle handle, VMHandle target) {
    VLElement* element = GetScriptElement(handle);
    if (element == nullptr) {
        SCRIPT_REPORT("Script Error: Trying to test if an invalid actor element sees another actor.");
        return false;
    }
    // Asks for the NPC interface, not the actor class that NPCOf gives, because IsDetecting is
    // called on that interface.
    VLNPCInterface* npc = AsNPC(element);
    if (npc == nullptr) {
        SCRIPT_REPORT("Script Error: Trying to test if a non-NPC element sees another actor.");
        return false;
    }
    VLElement* seen = GetScriptElement(target);
    if (seen == nullptr) {
        SCRIPT_REPORT("Script Error: Trying to test if a NPC sees an invalid actor element.");
        return false;
    }
    // Seeing is answered for human targets; an animal or an object is reported and counts as not
    // seen.
    if (AsHuman(seen) == nullptr) {
        SCRIPT_REPORT("Script Error: Trying to test if a NPC sees an non-human.");
        return false;
    }
    return npc->IsDetecting(seen);
}

void VLScript::MakeNoise(VMHandle locationHandle, int32_t id) {
    const VLPointScript* point = GetScriptPoint(locationHandle);
    if (point == nullptr) {
        SCRIPT_REPORT("VERBOTEN ! Script error : MakeNoise on NULL-location !");
        return;
    }
    // The bound comes from the array's length, so adding a noise to kScriptNoises widens the
    // accepted ids by itself.
    if (static_cast<uint32_t>(id) >= sizeof kScriptNoises / sizeof kScriptNoises[0]) {
        SCRIPT_REPORT("Illegal noise ID %u", static_cast<uint32_t>(id));
        return;
    }
    // With no AI interface installed the noise is dropped without a report; the arguments have
    // been checked by then.
    if (VLAIInterface* ai = VLAIInterface::mpInstance) {
        VLposition position{point->x, point->y, point->mpSector, point->musLayer};
        ai->Noise(kScriptNoises[id], position, 0.0f, nullptr);
    }
}

void VLScript::ForbidNPCRemark(VMHandle handle, int32_t remark, bool forbid) {
    VLElementActorNPC* npc = CheckedNPC(handle, "Script Error: trying to forbid NPC remark on an invalid actor.",
                                        "Script Error: trying to forbid NPC remark to a non-NPC.", __LINE__);
    if (npc == nullptr) return;
    // Tested before the cast to VLremark, so that a number outside the enumeration never reaches
    // the NPC; a negative one wraps and is refused as well.
    if (static_cast<uint32_t>(remark) >= REMARK_COUNT) {
        SCRIPT_REPORT("Script Error: ID for ForbidNPCRemark is %u, must be < %u.", static_cast<uint32_t>(remark),
                      static_cast<uint32_t>(REMARK_COUNT));
        return;
    }
    npc->ForbidRemarkScript(VLremark(remark), forbid);
}

void VLScript::SetNPCEmoticon(VMHandle handle, int32_t id, int32_t duration) {
    VLElementActorNPC* npc = CheckedNPC(handle, "Script Error: Trying to set emoticon of an invalid actor element.",
                                        "Script Error: Trying to set emoticon of a non-NPC.", __LINE__);
    if (npc == nullptr) return;
    if (static_cast<uint32_t>(id) > kLargestEmoticon) {
        SCRIPT_REPORT("Script Error: Trying to set emoticon with invalid ID.");
        return;
    }
    // Id 0 takes the emoticon away and ignores the duration. Ids 1 to 7 become the types 2 to 8
    // and are shown for the duration, of which the low 16 bits count.
    if (id == 0) {
        npc->SetEmoticon(EMOTICON_NONE);
    } else {
        npc->SetTransientEmoticon(VLemoticonType(id + 1), static_cast<uint16_t>(duration));
    }
}

void VLScript::SetViewRadius(int32_t radius) {
    if (mpEngine == nullptr) return;
    // The new range is stored before the loop, so an NPC that reads it while setting up its view
    // radius finds the new value and not the old one.
    mpEngine->muwSightRange = static_cast<uint16_t>(radius);
    const KXArray<VLNPCInterface*>& npcs = mpEngine->marrayNPCs;
    for (int32_t i = 0; i < npcs.GetSize(); ++i) {
        // An entry whose element is null or no NPC is skipped, as NPCOf answers null for both.
        if (VLElementActorNPC* npc = NPCOf(npcs[i]->GetElement())) npc->InitViewRadius();
    }
}

bool VLScript::PrototypeFilterEvent(VMHandle handle, VMHandle element, int32_t event) {
    // Resolved without the table test, so an actor that is not listed can be asked too; a handle
    // of 0 or a stale one ends at the null test below.
    VLElementActor* actor = AsActor(GetScriptObject<VLElement>(handle));
    if (actor == nullptr || !actor->IsBound() || !Toolbox::AreScriptsOn()) return false;
    VLElement* previous = pScriptThis;
    // The actor's handler must run with the actor as the current element. This native may itself
    // be called from a handler, so the old value is put back after: a handler of A that asks B
    // goes from A to B and back to A.
    pScriptThis = actor;
    // The element's handle is passed on unresolved, so the filter receives exactly what the script
    // gave.
    const int32_t verdict = actor->FilterAIEvent(element, event);
    pScriptThis = previous;
    return verdict != 0;
}

// Identity and custom values -------------------------------------------------------------------------

int32_t VLScript::GetSoldierRank(VMHandle handle) {
    // No table test here, unlike most natives of this kind; the 0 after the report can also be a
    // real rank.
    VLSoldierInterface* soldier = AsSoldier(GetScriptObject<VLElement>(handle));
    if (soldier == nullptr) {
        SCRIPT_REPORT("Script error: Trying to get the rank of an actor which is not a soldier");
        return 0;
    }
    return soldier->GetRank();
}

bool VLScript::IsActorRider(VMHandle handle) {
    // The handle none is a quiet no, while another handle that names no listed element is
    // reported.
    if (handle == 0) return false;
    VLElement* element = GetScriptElement(handle);
    if (element == nullptr) {
        SCRIPT_REPORT("Script Error: Trying to call IsActorRider with invalid actor.");
        return false;
    }
    // The question is put to soldiers alone: a listed civilian, animal or playable character
    // answers false without a report.
    VLHumanInterface* human = element != nullptr && element->IsSoldier() ? AsHuman(element) : nullptr;
    return human != nullptr && human->IsRider();
}

int32_t VLScript::GetCustomNPCValue(VMHandle handle, int32_t index) {
    VLElementActorNPC* npc = CustomValueHolder(handle, index, __LINE__);
    // -1 marks a failed check, but a script may have stored -1 itself, so the value alone does not
    // prove a failure.
    return npc != nullptr ? npc->malReservedCounters[index] : -1;
}

void VLScript::SetCustomNPCValue(VMHandle handle, int32_t index, int32_t value) {
    // The holder is null after a failed check, so a bad index or handle is reported and no value
    // is written.
    if (VLElementActorNPC* npc = CustomValueHolder(handle, index, __LINE__)) npc->malReservedCounters[index] = value;
}
