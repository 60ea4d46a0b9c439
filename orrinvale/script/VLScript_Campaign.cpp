// The natives of the campaign and the mission: the script globals, the difficulty, the campaign's
// values, money and blazons, the mission team and the gang, the playable characters of the mission
// and their selection.
#include <algorithm>
#include <string>

#include "orrinvale/campaign/VLActiveProfileInterface.h"
#include "orrinvale/campaign/VLCampaignInterface.h"
#include "orrinvale/campaign/VLCharacterProfile.h"
#include "orrinvale/campaign/VLMission.h"
#include "orrinvale/campaign/VLMissionProfile.h"
#include "orrinvale/campaign/VLMissionStatInterface.h"
#include "orrinvale/campaign/VLPCDescription.h"
#include "orrinvale/elements/VLElementObject.h"
#include "orrinvale/elements/VLElementQuery.h"
#include "orrinvale/engine/VLMessage.h"
#include "orrinvale/engine/VLMessengerInterface.h"
#include "orrinvale/game/VLGameInterface.h"
#include "orrinvale/game/VLGlobalOptionsInterface.h"
#include "orrinvale/game/VLPortraitInterface.h"
#include "orrinvale/humans/VLPCInterface.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/script/VLScript.h"
#include "orrinvale/script/VLScriptCommon.h"
#include "zozorev/core/KXError.h"

namespace {

// The running engine's globals, after the id check: null (reported) without a mission or for an
// id outside the table.
VLEngine* GlobalsWith(int32_t id, int32_t line) {
    // The caller passes its own line number, so a report points at the native that was called and
    // not at this helper. The engine test comes first because the id check is a call on the
    // engine.
    VLEngine* engine = VLScript::mpEngine;
    if (engine == nullptr || !engine->IsValidScriptGlobalID(id)) {
        KXError(false, VLScript::kSource, line, "Script Error: Non-valid ID for script global");
        return nullptr;
    }
    return engine;
}

}  // namespace

// Unlike SetGlobal and GetGlobal, this does not ask IsValidScriptGlobalID first: any id goes to
// the engine as it is, and the report here covers only a missing engine.
void VLScript::InitGlobal(int32_t id, int32_t value) {
    if (mpEngine == nullptr) {
        KXError(false, kSource, __LINE__, "Script Error: Non-valid ID for script global");
        return;
    }
    mpEngine->InitScriptGlobal(id, value);
}

void VLScript::SetGlobal(int32_t id, int32_t value) {
    // A refused id has already been reported by GlobalsWith, so the write is simply skipped.
    if (VLEngine* engine = GlobalsWith(id, __LINE__)) {
        engine->SetScriptGlobal(id, value);
    }
}

int32_t VLScript::GetGlobal(int32_t id) {
    VLEngine* engine = GlobalsWith(id, __LINE__);
    // A failed read gives -1, which a script cannot tell from a global that holds -1; the report
    // is what marks the failure.
    return engine != nullptr ? engine->GetScriptGlobal(id) : -1;
}

int32_t VLScript::GetDifficultyLevel() {
    // Without an active profile the level is 0, and nothing is reported.
    VLActiveProfileInterface* profile = VLActiveProfileInterface::mpInstance;
    return profile != nullptr ? profile->GetDifficulty() : 0;
}

namespace {

// The script's twenty custom values are the campaign's values 7 to 26; the money is value 1 and
// the blazons held value 3.
constexpr uint32_t kFirstCustomValue = 7;
// Script indices run from 0 to 19. Both accessors test the index against this count before adding
// the offset.
constexpr int32_t kCustomValueCount = 20;
constexpr VLCampaignValue kMoney = VLCampaignValue(1);
constexpr VLCampaignValue kBlazonsHeld = VLCampaignValue(3);
// The mission types and the camp's location of the design records.
constexpr VLmissionType kAttackMission = VLmissionType(1);
constexpr VLmissionLocation kCampLocation = VLmissionLocation(8);
// Beam-me slots at the camp while no next mission is chosen.
constexpr int32_t kDefaultBeamMes = 5;
// The PC messages the natives send: select, unselect, disable and enable an action slot.

VLCampaignInterface* Campaign() { return VLCampaignInterface::mpInstance; }

// The playable characters of the running mission that scripts see.
int32_t PCCount() {
    // The count is capped at kMostPCs even if the engine holds more, and it is 0 without an
    // engine, so loops over it then never reach PCAt.
    return VLScript::mpEngine != nullptr ? std::min(VLScript::mpEngine->marrayPCs.GetSize(), vlscript::kMostPCs) : 0;
}
// Nothing is checked here: the caller must hold an index from 0 to PCCount() - 1, which also
// proves that the engine exists.
VLPCInterface* PCAt(int32_t index) { return VLScript::mpEngine->marrayPCs[index]; }

// The playable character a handle names when it passes the table test (null otherwise).
VLPCInterface* PCOf(VMHandle handle) {
    // A null result is not explained here in the native's own words; callers that need separate
    // messages for a bad handle and for a non-PC use CheckedPC.
    return QueryElement<VLPCInterface>(VLScript::GetScriptElement(handle), 15, 12, "playable character");
}

// The playable character of a handle, after the native's reports: one for a handle failing the
// table test (`invalid`), one for another element (`notPC`).
VLPCInterface* CheckedPC(VMHandle handle, const char* invalid, const char* notPC, int32_t line) {
    // The element is looked up apart from the PC query so that the two failures can be told apart.
    // In both cases the caller gets null and must return without a further report.
    VLElement* element = VLScript::GetScriptElement(handle);
    if (element == nullptr) {
        // The text goes through "%s" so that a percent sign in it is printed and not read as a
        // format.
        KXError(false, VLScript::kSource, line, "%s", invalid);
        return nullptr;
    }
    VLPCInterface* pc = QueryElement<VLPCInterface>(element, 15, 12, "playable character");
    if (pc == nullptr) {
        KXError(false, VLScript::kSource, line, "%s", notPC);
    }
    return pc;
}

// The element of a playable character as a handle (none for null).
VMHandle HandleOf(VLPCInterface* pc) { return pc != nullptr ? VLScript::GetScriptHandle(pc->GetElement()) : 0; }

// A mission's design record, as a handle in an integer word.
int32_t RecordHandle(VLMission* mission) {
    // A missing mission and a mission without a design record both give 0, so a script has one
    // value to test for "none".
    return mission != nullptr && mission->mpProfile != nullptr
               ? static_cast<int32_t>(VLScript::GetScriptHandle(mission->mpProfile))
               : 0;
}

// The design record of the next (selected) mission; null when none is chosen.
const VLMissionProfile* NextRecord() {
    // Null also covers a missing campaign and a mission without a record, so callers need to test
    // just the result.
    VLMission* next = Campaign() != nullptr ? Campaign()->GetSelectedMission() : nullptr;
    return next != nullptr ? next->mpProfile : nullptr;
}

// A mission is forced through the global options: the campaign's bookkeeping is skipped.
bool IsMissionForced() {
    // Without the options object no mission counts as forced, and the normal bookkeeping runs.
    VLGlobalOptionsInterface* options = VLGlobalOptionsInterface::mpInstance;
    return options != nullptr && !options->GetForcedMission().empty();
}

void Forward(const VLMessage& message) {
    // Without a messenger the message is dropped without a report, so natives that forward cannot
    // tell whether it arrived.
    if (VLMessengerInterface* bus = VLMessengerInterface::mpInstance) {
        bus->ForwardMessage(message);
    }
}

// The action of a script action number; 0 (no action) for 22 and the numbers outside 0 to 29.
VLaction ScriptAction(int32_t number) {
    // Numbers 0 to 21 are shifted up by one because 0 is kept for "no action": 0 becomes action 1
    // and 21 becomes action 22.
    if (number >= 0 && number <= 21) {
        return VLaction(number + 1);
    }
    // From 23 on, number and action agree, so 23 stays 23. Number 22 falls between the two ranges
    // and ends as 0.
    if (number >= 23 && number <= 29) {
        return VLaction(number);
    }
    return VLaction(0);
}

// An action counts if the character has it either as an ordinary or as a contextual one; the
// action natives all ask through here, so they agree on what "has" means.
bool HasActionOrContextual(const VLPCInterface* pc, VLaction action) {
    return pc->HasAction(action) || pc->HasContextualAction(action);
}

// A blazon's object (an active flag and a quantity), when the handle names an object.
VLElementObject* BlazonOf(VMHandle handle) {
    // The cast gives null both for a handle without an element and for an element of another
    // class, so the blazon natives need one test for both.
    return dynamic_cast<VLElementObject*>(VLScript::GetScriptObject<VLElement>(handle));
}

// The character keys of GetPCType, by type.
struct PCType {
    // Compared in full with the profile's key, so case and spaces matter, as in "Brother Amyas".
    const char* mpKey;
    int32_t mlType;
};
// Several keys may share a type: both Orrin keys give 0. The numbers are what scripts receive, so
// changing one changes the answer of GetPCType for them.
constexpr PCType kPCTypes[] = {{"OrrinTown", 0}, {"OrrinVale", 0},     {"TallPiers", 1},   {"Brother Amyas", 2},
                               {"Pelhame", 3},   {"HalRedmayne", 4},   {"LadyElowen", 5},  {"BandManA", 6},
                               {"BandManB", 7},  {"BandManC", 8}};

// The game object shows the mission team again after a change.
void RefreshMissionTeam() {
    // Called after the campaign's team has changed, so that the display reads the new team;
    // without a game object there is nothing to show.
    if (VLGameInterface* game = VLGameInterface::mpInstance) game->UpdateMissionTeam();
}

}  // namespace

// Campaign values, money ----------------------------------------------------------------------------

int32_t VLScript::GetCustomCampaignValue(int32_t index) {
    // The range is tested while the index is still signed. Index -1 turned unsigned and added to 7
    // would wrap round to 6, a campaign value just below the custom ones.
    if (index < 0 || index >= kCustomValueCount || Campaign() == nullptr) {
        KXError(false, kSource, __LINE__, "Script error: trying to access an invalid campaign value.");
        return 0;
    }
    // Index 0 reads campaign value 7 and index 19 reads value 26.
    return Campaign()->GetValue(VLCampaignValue(kFirstCustomValue + static_cast<uint32_t>(index)));
}

void VLScript::SetCustomCampaignValue(int32_t index, int32_t value) {
    // The same bounds as for reading: index 20 would write value 27, which lies outside the
    // script's own block.
    if (index < 0 || index >= kCustomValueCount || Campaign() == nullptr) {
        KXError(false, kSource, __LINE__, "Script error: trying to access an invalid campaign custom value.");
        return;
    }
    Campaign()->SetValue(VLCampaignValue(kFirstCustomValue + static_cast<uint32_t>(index)), value);
}

int32_t VLScript::GetRansomMoney() {
    // The failure result is -1 and not 0, since 0 is an ordinary amount of money.
    if (Campaign() == nullptr) {
        KXError(false, kSource, __LINE__, "Script Error: in GetRansomMoney, you are not in campaign mode.");
        return -1;
    }
    return Campaign()->GetValue(kMoney);
}

void VLScript::SetRansomMoney(int32_t money) {
    if (Campaign() == nullptr) {
        KXError(false, kSource, __LINE__, "Script Error: in SetRansomMoney, you are not in campaign mode.");
        return;
    }
    // The amount replaces the old one and is not added to it; a script that gives or takes money
    // has to read the sum first.
    Campaign()->SetValue(kMoney, money);
}

// Missions and the mission team ----------------------------------------------------------------------

int32_t VLScript::GetLastPlayedMission() {
    // Having no campaign or no previous mission is a normal answer here, so 0 comes back without a
    // report.
    return Campaign() != nullptr ? RecordHandle(Campaign()->GetPreviousMission()) : 0;
}

int32_t VLScript::GetNextPlayedMission() {
    return Campaign() != nullptr ? RecordHandle(Campaign()->GetSelectedMission()) : 0;
}

int32_t VLScript::GetSizeOfMissionTeam() {
    return Campaign() != nullptr ? static_cast<int32_t>(Campaign()->GetMissionTeam().size()) : 0;
}

VMHandle VLScript::GetPCFromMissionTeam(uint32_t index) {
    // The index is unsigned, so a negative number from a script arrives as a very large one and
    // fails the same size test. The campaign is tested first because the size is read from it.
    if (Campaign() == nullptr || mpEngine == nullptr || index >= Campaign()->GetMissionTeam().size()) {
        KXError(false, kSource, __LINE__, "Script Error: GetPCFromMissionTeam: index %u is beyond the mission team.",
                index);
        return 0;
    }
    // The team holds entries that the engine turns into its own playable characters. If it has
    // none for an entry, the handle is 0 without a report.
    return HandleOf(mpEngine->GetPC(Campaign()->GetMissionTeam()[index]));
}

void VLScript::AddPCToMissionTeam(VMHandle handle) {
    VLPCInterface* pc = PCOf(handle);
    if (pc == nullptr || Campaign() == nullptr) {
        KXError(false, kSource, __LINE__,
                "Script Error: Trying to add an element that is not a PC to the team for the next mission.");
        return;
    }
    // The team is kept by the character's description, not by the playable character in the level,
    // so adding and removing must both pass the description.
    Campaign()->AddToMissionTeam(pc->GetDescription());
    RefreshMissionTeam();
    VLElement* element = pc->GetElement();
    // The new member is also marked in the level: the outline is requested here and gets its
    // colour and width in the next two lines.
    element->mbOutlineRequested = true;
    element->mOutlineColor = VLElement::OutlineColorName(0);
    element->muwOutlineWidth = 2;
}

void VLScript::RemovePCFromMissionTeam(VMHandle handle) {
    VLPCInterface* pc = PCOf(handle);
    if (pc == nullptr || Campaign() == nullptr) {
        KXError(false, kSource, __LINE__,
                "Script Error: Trying to remove an element that is not a PC from the team for the next mission.");
        return;
    }
    // The campaign is changed before the refresh; the other way round the display would still show
    // the removed member.
    Campaign()->RemoveFromMissionTeam(pc->GetDescription());
    RefreshMissionTeam();
}

int32_t VLScript::GetNumberOfObligatoryPCsInMissionTeam() {
    const VLMissionProfile* next = NextRecord();
    // The report separates this 0 from that of a next mission that requires nobody.
    if (next == nullptr) {
        KXError(false, kSource, __LINE__, "Script Error: GetNumberOfObligatoryPCsInMissionTeam: no next mission.");
        return 0;
    }
    return static_cast<int32_t>(next->mvecRequiredCharacters.size());
}

VMHandle VLScript::GetObligatoryPCFromMissionTeam(uint32_t index) {
    const VLMissionProfile* next = NextRecord();
    // The tests run from left to right: the record must exist before its list of characters is
    // measured.
    if (next == nullptr || mpEngine == nullptr || index >= next->mvecRequiredCharacters.size()) {
        KXError(false, kSource, __LINE__,
                "Script Error: GetObligatoryPCFromMissionTeam: no next mission or index %u beyond its characters.",
                index);
        return 0;
    }
    return HandleOf(mpEngine->GetPC(next->mvecRequiredCharacters[index]));
}

bool VLScript::IsPCObligatoryInMissionTeam(VMHandle handle) {
    const VLMissionProfile* next = NextRecord();
    // Both lookups are made before the test, so a single report serves for a missing mission and
    // for a handle that is not a PC.
    VLPCInterface* pc = PCOf(handle);
    if (next == nullptr || pc == nullptr) {
        KXError(false, kSource, __LINE__,
                "Script Error: IsPCObligatoryInMissionTeam needs a next mission and a PC.");
        return false;
    }
    const auto& required = next->mvecRequiredCharacters;
    // The search goes by character profile, not by the PC itself. With an empty list begin equals
    // end, so the answer is false.
    return std::find(required.begin(), required.end(), pc->GetCharacterProfile()) != required.end();
}

bool VLScript::IsMissionTeamValid() { return Campaign() != nullptr && Campaign()->IsMissionTeamValid(); }

int32_t VLScript::GetNumberOfBeamMes() {
    // The current mission must be at the camp, while the slots are those of the next mission: the
    // native is meant to be called from the camp while the following mission is prepared.
    if (Campaign() == nullptr || Campaign()->GetCurrentMissionLocation() != kCampLocation) {
        KXError(false, kSource, __LINE__,
                "Script error: Trying to call a method of the HQ from a non HQ mission. You are fired !");
        return 0;
    }
    const VLMissionProfile* next = NextRecord();
    // With a next mission the slots come from its record, even if they are 0; the default of 5
    // applies when there is no record.
    return next != nullptr ? next->muwBeamMeSlots : kDefaultBeamMes;
}

bool VLScript::SecretAgentsAreBackInElmswold() { return Campaign() != nullptr && Campaign()->IsReservistReturned(); }

bool VLScript::IsMenToBlazonConversionMode() {
    return VLGameInterface::mpInstance != nullptr && VLGameInterface::mpInstance->IsMenToBlazonConversion();
}

// Blazons ------------------------------------------------------------------------------------------

void VLScript::WinBlazon(VMHandle handle) {
    VLElementObject* blazon = BlazonOf(handle);
    if (blazon == nullptr) {
        KXError(false, kSource, __LINE__, "Script Error: the supplied parameters is not a blazon in WinBlazon !");
        return;
    }
    // An active blazon is one not yet won. Without this test a second call would add its quantity
    // to the campaign's count again.
    if (!blazon->mbActive) {
        KXError(false, kSource, __LINE__, "Script Error: in WinBlazon, the blazon was already won !");
        return;
    }
    // The flag is cleared before the campaign is looked up, so IsBlazonWon is true afterwards even
    // when no campaign keeps the count.
    blazon->mbActive = false;
    VLCampaignInterface* campaign = Campaign();
    if (campaign == nullptr) {
        return;
    }
    // The quantity must be added before the comparison below. With 3 held, a quantity of 2 and a
    // mission total of 5, the sum reaches 5 and an attack mission is won; with the old 3 it would
    // not be.
    campaign->AddValue(kBlazonsHeld, blazon->muwQuantity);
    VLMission* mission = campaign->GetCurrentMission();
    if (mpEngine != nullptr && campaign->GetCurrentMissionType() == kAttackMission && mission != nullptr &&
        campaign->GetValue(kBlazonsHeld) >= mission->GetBlazonTotal()) {
        mpEngine->Win(true);
    }
    // A forced mission skips just the display here; the count and the victory test above have
    // already run.
    if (!IsMissionForced()) {
        if (VLGameInterface* game = VLGameInterface::mpInstance) {
            game->UpdateInformationBars();
            game->UpdateBlazons(nullptr, nullptr, nullptr, false);
        }
    }
}

void VLScript::LoseBlazon(VMHandle handle) {
    VLElementObject* blazon = BlazonOf(handle);
    if (blazon == nullptr) {
        KXError(false, kSource, __LINE__, "Script Error : in LoseBlazon the blazon pointer was null!");
        return;
    }
    // A blazon that is still active was never won, so there is nothing to give back. This is not
    // reported, whereas winning twice is.
    if (blazon->mbActive) {
        return;
    }
    // Setting the flag again also allows a later WinBlazon on the same object.
    blazon->mbActive = true;
    if (!IsMissionForced() && Campaign() != nullptr) {
        Campaign()->SubstractValue(kBlazonsHeld, blazon->muwQuantity);
        if (VLGameInterface* game = VLGameInterface::mpInstance) {
            game->UpdateInformationBars();
        }
    }
}

bool VLScript::IsBlazonWon(VMHandle handle) {
    VLElementObject* blazon = BlazonOf(handle);
    if (blazon == nullptr) {
        KXError(false, kSource, __LINE__, "Script Error : in LoseBlazon the blazon pointer was null!");
        return false;
    }
    // The flag is turned round: active means still to be won, so the answer is true after
    // WinBlazon and false again after LoseBlazon.
    return !blazon->mbActive;
}

bool VLScript::AreAllBlazonsWon() {
    VLCampaignInterface* campaign = Campaign();
    // Measured against the campaign's maximum, not against the current mission's total as in
    // WinBlazon, so winning an attack mission need not make this true.
    return campaign != nullptr && campaign->GetValue(kBlazonsHeld) >= campaign->GetMaxNumberOfBlazons();
}

// The gang ---------------------------------------------------------------------------------------

void VLScript::AddPCToGang(VMHandle handle) {
    VLPCInterface* pc = PCOf(handle);
    if (pc == nullptr) {
        KXError(false, kSource, __LINE__,
                "OULALA ! Script error ! Are you trying to add a background animation to Orrin's gang ?");
        return;
    }
    VLCampaignInterface* campaign = Campaign();
    if (campaign == nullptr) {
        return;
    }
    const VLCharacterProfile* profile = pc->GetCharacterProfile();
    // Just a VIP whose profile is already in the gang counts as a repeat. Other profiles may occur
    // more than once and are not reported.
    if (profile != nullptr && profile->mbVIP && campaign->IsInGang(profile)) {
        KXError(false, kSource, __LINE__,
                "OULALA ! Script error ! Are you trying to add a PC a second time to Orrin's gang ?");
    }
    campaign->AddToGang(pc->GetDescription());
    // The statistics are optional and receive the same description as the gang.
    if (VLMissionStatInterface* statistics = VLMissionStatInterface::mpInstance) {
        statistics->AddNewPC(pc->GetDescription());
    }
}

// Kind 0 asks for a peasant of any generic profile (0xFFFF).
void VLScript::AddFarmerToGang(int32_t kind, int32_t fighting, int32_t shooting) {
    VLCampaignInterface* campaign = Campaign();
    if (campaign == nullptr) {
        return;
    }
    // Kinds count from 1 and profiles from 0, so kind 1 asks for profile 0. Kind 0 gives -1, which
    // becomes 0xFFFF in sixteen bits.
    VLPCDescription* peasant = campaign->AddNewPeasantToGang(static_cast<uint16_t>(kind - 1));
    if (peasant != nullptr) {
        // The two capacities are set on the new description after it has joined the gang. They
        // must not be negative, as the cast would turn -1 into 4294967295.
        peasant->mStatus.SetCapacity(VLHumanStatus::Fighting, static_cast<uint32_t>(fighting));
        peasant->mStatus.SetCapacity(VLHumanStatus::Shooting, static_cast<uint32_t>(shooting));
    }
}

// The playable characters of the mission ----------------------------------------------------------

int32_t VLScript::GetNumberOfPCs() { return PCCount(); }

VMHandle VLScript::GetPC(int32_t index) {
    // Just the low byte of the index counts, so 258 asks for character 2. The result lies between
    // 0 and 255, which is why no test for a negative place follows.
    const int32_t place = index & 0xFF;
    if (place >= PCCount()) {
        KXError(false, kSource, __LINE__, "Script Error: GetPC: there is no playable character %d.", place);
        return 0;
    }
    return HandleOf(PCAt(place));
}

int32_t VLScript::GetNumberOfPCsAlive() {
    int32_t alive = 0;
    for (int32_t i = 0; i < PCCount(); ++i) {
        // The dead stay in the engine's array and are passed over here, so this number must not be
        // used as the upper bound for GetPC.
        alive += PCAt(i)->GetElement()->IsDead() ? 0 : 1;
    }
    return alive;
}

VMHandle VLScript::GetOrrin() {
    for (int32_t i = 0; i < PCCount(); ++i) {
        // The first match wins. If Orrin is not among the characters the result is 0 without a
        // report, so scripts can use it to ask whether he is present.
        if (PCAt(i)->IsOrrin()) {
            return HandleOf(PCAt(i));
        }
    }
    return 0;
}

int32_t VLScript::GetPCType(VMHandle handle) {
    VLPCInterface* pc = CheckedPC(handle, "Script Error: Trying to get the PC type of an invalid actor!",
                                  "Script Error: Trying to get the PC type of a non-PC!", __LINE__);
    if (pc == nullptr) {
        return -1;
    }
    const VLCharacterProfile* profile = pc->GetCharacterProfile();
    // A character without a profile matches no key in the table and so ends in the report and -1
    // below.
    const std::string key = profile != nullptr ? profile->mstrKey : std::string();
    for (const PCType& type : kPCTypes) {
        if (key == type.mpKey) {
            return type.mlType;
        }
    }
    KXError(false, kSource, __LINE__, "Script Error: PC with unknown type!");
    return -1;
}

bool VLScript::HasPCAction(VMHandle handle, int32_t number) {
    VLPCInterface* pc = CheckedPC(handle, "Script Error: Trying to call HasPCAction for invalid actor element.",
                                  "Script Error: Trying to call HasPCAction for non-PC.", __LINE__);
    if (pc == nullptr) {
        return false;
    }
    // The script number has to be translated first: number 4 asks for action 5, while number 25
    // asks for action 25.
    const VLaction action = ScriptAction(number);
    if (action == 0) {
        KXError(false, kSource, __LINE__, "Script Error: Trying to call HasPCAction with bad action ID.");
        return false;
    }
    return HasActionOrContextual(pc, action);
}

namespace {

// Whether a playable character the predicate accepts has the action of the script number.
template <typename Accept>
bool AnyPCHasAction(int32_t number, int32_t line, Accept accept) {
    // Translated once before the loop, so a bad number is reported a single time and also when the
    // mission has no characters.
    const VLaction action = ScriptAction(number);
    if (action == 0) {
        KXError(false, VLScript::kSource, line, "Script Error: Trying to call HasAnyPCAction with bad action ID.");
        return false;
    }
    for (int32_t i = 0; i < PCCount(); ++i) {
        VLPCInterface* pc = PCAt(i);
        // The predicate is asked after the action test, so its longer checks run just for
        // characters that have the action. The search stops at the first one accepted.
        if (HasActionOrContextual(pc, action) && accept(pc)) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool VLScript::HasAnyPCAction(int32_t number) {
    // The predicate accepts everyone, so dead and disabled characters count too.
    return AnyPCHasAction(number, __LINE__, [](VLPCInterface*) { return true; });
}

bool VLScript::HasAnyActivePCAction(int32_t number) {
    return AnyPCHasAction(number, __LINE__, [](VLPCInterface* pc) { return pc->IsEnabled(); });
}

// Alive, or dead but able to come back from the camp: no VIP, still in the portrait bar, of a
// profile the campaign has at the camp.
bool VLScript::HasAnyPCActionWhoIsInThisLevelOrCouldMaybeComeFromElmswold(int32_t number) {
    return AnyPCHasAction(number, __LINE__, [](VLPCInterface* pc) {
        // The living are accepted at once; the profile, portrait and campaign matter just for the
        // dead.
        if (!pc->GetElement()->IsDead()) {
            return true;
        }
        const VLCharacterProfile* profile = pc->GetCharacterProfile();
        const VLPortraitInterface* portrait = pc->GetPortrait();
        // Each pointer is tested before it is used, and one missing piece makes the dead character
        // count as unable to return.
        return profile != nullptr && !profile->mbVIP && portrait != nullptr && portrait->IsShown() &&
               Campaign() != nullptr && Campaign()->IsInElmswold(profile);
    });
}

bool VLScript::SetActionAvailable(VMHandle handle, int32_t slot, bool available) {
    // This report does not end the native: a handle other than 0 without an element also fails the
    // PC test below and is reported a second time, while handle 0 gets just the second report.
    if (handle != 0 && GetScriptElement(handle) == nullptr) {
        KXError(false, kSource, __LINE__, "ACHTUNG : Script error (\"%s\") : invalid actor !", "IsActorPC");
    }
    VLPCInterface* pc = PCOf(handle);
    if (pc == nullptr) {
        KXError(false, kSource, __LINE__,
                "Script Error: Trying to set the availability of an actor who is not a playable one");
        return false;
    }
    if (slot < 0 || slot >= 6) {
        KXError(false, kSource, __LINE__,
                "Script Error: Trying to set the availability of an action that doesn't exist");
        return false;
    }
    // The slot is not changed directly but through a message to the character. True means that the
    // arguments were accepted, not that a messenger took the message.
    Forward(VLMessagePC(available ? MSG_ENABLE_SLOT : MSG_DISABLE_SLOT, pc, static_cast<uint32_t>(slot)));
    return true;
}

bool VLScript::IsActionAvailable(VMHandle handle, int32_t slot) {
    if (handle != 0 && GetScriptElement(handle) == nullptr) {
        KXError(false, kSource, __LINE__, "ACHTUNG : Script error (\"%s\") : invalid actor !", "IsActorPC");
    }
    VLPCInterface* pc = PCOf(handle);
    if (pc == nullptr) {
        KXError(false, kSource, __LINE__,
                "Script Error: Trying to set the availability of an actor who is not a playable one");
        return false;
    }
    if (slot < 0 || slot > 2) {
        KXError(false, kSource, __LINE__, "Script Error: IsActionAvailable: there is no action slot %d.", slot);
        return false;
    }
    // The character stores the disabled state, so the answer is turned round. The error paths also
    // give false, so false alone does not prove that the slot is disabled.
    return !pc->IsActionSlotDisabled(static_cast<uint16_t>(slot));
}

// Selection ----------------------------------------------------------------------------------------

bool VLScript::Select(int32_t code) {
    // Both supported codes send a message with a null character, which addresses all of them
    // instead of one. Any other code is reported and sends nothing.
    if (code == 31) {
        Forward(VLMessagePC(MSG_SELECT_CHARACTER, nullptr));
    } else if (code == 0) {
        Forward(VLMessagePC(MSG_UNSELECT_CHARACTER, nullptr));
    } else {
        KXError(false, kSource, __LINE__,
                "Script Error: For the method Select, currently only codes 31 (select all) and 0 (select none) are "
                "supported.");
    }
    return true;
}

void VLScript::SelectActorPC(VMHandle handle, bool selected) {
    const VLsubTypePCMessage subType = selected ? MSG_SELECT_CHARACTER : MSG_UNSELECT_CHARACTER;
    // Handle 0 is not an error here: it selects or unselects everybody, as Select does with 31 and
    // 0, so it must be handled before CheckedPC, which would be asked to find an element for it.
    if (handle == 0) {
        Forward(VLMessagePC(subType, nullptr));
        return;
    }
    VLPCInterface* pc = CheckedPC(handle, "Script Error: Trying to select an invalid actor!",
                                  "Script Error: Trying to select a non-PC!", __LINE__);
    if (pc != nullptr) {
        Forward(VLMessagePC(subType, pc));
    }
}

bool VLScript::IsPCSelected(VMHandle handle) {
    VLPCInterface* pc = PCOf(handle);
    if (pc == nullptr || mpEngine == nullptr) {
        KXError(false, kSource, __LINE__, "Script Error: The Actor in IsPCSelected is invalid.");
        return true;
    }
    // Find gives a place in the selection list, and a negative result means not found; place 0 is
    // a valid hit, hence the comparison with 0.
    return mpEngine->mlistSelectedPCs.Find(pc, true) >= 0;
}

int32_t VLScript::GetNumberOfSelectedPCs() { return mpEngine != nullptr ? mpEngine->mlistSelectedPCs.GetSize() : 0; }

VMHandle VLScript::GetSelectedPC(int32_t index) {
    // The bound is the size of the selection at this moment, so a script walking through it must
    // not change the selection between calls.
    if (mpEngine == nullptr || index < 0 || index >= mpEngine->mlistSelectedPCs.GetSize()) {
        KXError(false, kSource, __LINE__, "Script Error: The index of GetSelectedPC is out of range.");
        return 0;
    }
    return HandleOf(mpEngine->mlistSelectedPCs[index]);
}

bool VLScript::HasAnyActionSelected(VMHandle handle) {
    VLPCInterface* pc = CheckedPC(handle, "Script Error: Trying to call HasAnyActionSelected for invalid actor!",
                                  "Script Error: Trying to call HasAnyActionSelected for a non-PC!", __LINE__);
    if (pc == nullptr || mpEngine == nullptr) {
        return false;
    }
    VLMessengerInterface* bus = VLMessengerInterface::mpInstance;
    // The chosen action is kept by the messenger and not by the character, so every selected PC
    // gets the same answer. An unselected one gets false even while an action is chosen.
    return mpEngine->mlistSelectedPCs.Find(pc, true) >= 0 && bus != nullptr && bus->GetChosenAction() != 0;
}
