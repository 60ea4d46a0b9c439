// The console's commands that act on the campaign, the playable characters and the NPCs of the
// running mission, and its status reports.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "orrinvale/ai/VLElementActorSoldier.h"
#include "orrinvale/ai/VLNPCInterface.h"
#include "orrinvale/campaign/VLCampaignInterface.h"
#include "orrinvale/campaign/VLCharacterProfile.h"
#include "orrinvale/campaign/VLMission.h"
#include "orrinvale/campaign/VLMissionProfile.h"
#include "orrinvale/campaign/VLProfileManager.h"
#include "orrinvale/campaign/VLSaveGame.h"
#include "orrinvale/elements/VLElementBonus.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/engine/VLSequenceElement.h"
#include "orrinvale/engine/VLSequenceElementDamage.h"
#include "orrinvale/game/VLConsole.h"
#include "orrinvale/game/VLGameCommon.h"
#include "orrinvale/game/VLGameInterface.h"
#include "orrinvale/humans/VLElementActorPC.h"
#include "orrinvale/humans/VLHumanInterface.h"
#include "orrinvale/humans/VLPCInterface.h"
#include "orrinvale/mapview/VLFrameDictionary.h"
#include "orrinvale/mapview/VLFrameHolder.h"
#include "orrinvale/mapview/VLSprite.h"
#include "orrinvale/script/VLScript.h"
#include "zozorev/core/KXFile.h"
#include "zozorev/core/Toolbox.h"

namespace {

// These numbers select the campaign's counters in AddValue and GetValue, so they must stay equal
// to the campaign's own numbering.
constexpr VLCampaignValue kAmulets = VLCampaignValue(0);
constexpr VLCampaignValue kMoney = VLCampaignValue(1);
constexpr VLCampaignValue kBlazons = VLCampaignValue(3);
constexpr VLcommand kDamageCommand = VLcommand(38);
constexpr VLcommand kWaitCommand = VLcommand(161);
constexpr VLaction kBowAction = VLaction(1);
constexpr VLaction kWaspAction = VLaction(19);
constexpr VLposture kKnockedOut = VLposture(3);
constexpr VLposture kDead = VLposture(12);
// A single bit of the NPC's brain flags. HONOLULU clears just this bit when it brings an NPC back,
// so other locks held in the same flags stay as they are.
constexpr uint8_t kHolidayLock = 4;
constexpr VLobjectType kBlazonBonus = VLobjectType(18);
constexpr const char* kNeedViewCone = "Please enable view cone of a NPC before using this command.";

// An unsigned decimal number; what cannot be read counts as 0.
uint32_t Number(const char* text) { return static_cast<uint32_t>(std::strtoul(text, nullptr, 10)); }

// Gives null both for a null element and for one that is not a human, so callers need only one
// test after it.
VLElementActorHuman* Human(VLElement* element) { return dynamic_cast<VLElementActorHuman*>(element); }

// The companions that winning a mission brings into the gang, by mission name.
struct Companions {
    const char* mpMission;
    // Rows with fewer than four names leave the rest null, and CheatWin skips those.
    const char* mpNames[4];
};
const Companions kCompanions[] = {
    {"S01_Brk_TY", {"Pelham", "Paysan A", "Paysan B", "Paysan C"}},
    {"S02_Hgt_RN", {"Hal Redmayne"}},
    {"S03_Qel_RN", {"Grand Piers"}},
    {"S04_Wxl_JO", {"Frere Amyas"}},
    {"S05_Trn_JO", {"Lady Elowenne"}},
    {"H07_Brk_DW", {"Paysan A", "Paysan B", "Paysan C"}},
};

// The character letters of TOBRAN.
struct Letter {
    // Upper case, because the console upper-cases the typed line before it splits it into words.
    char mcLetter;
    const char* mpProfile;  // null: the hero
};
const Letter kLetters[] = {
    {'O', nullptr},        {'G', "Grand Piers"}, {'F', "Frere Amyas"}, {'P', "Pelham"},   {'H', "Hal Redmayne"},
    {'E', "Elowenne"},     {'A', "Paysan A"},    {'B', "Paysan B"},    {'C', "Paysan C"},
};

}  // namespace

// Helpers ------------------------------------------------------------------------------------------

void VLConsole::Damage(VLElement* victim, uint16_t damage, uint16_t concussion) {
    // Without an engine or a victim nothing is launched, so callers may pass the result of a
    // lookup unchecked. The new element is handed to the sequence manager and is not deleted here.
    if (mpEngine == nullptr || victim == nullptr) return;
    mpEngine->mSequenceManager.LaunchSequenceElement(
        "", 0, new VLSequenceElementDamage(1, kDamageCommand, victim, damage, concussion));
}

// Used after a posture has been set directly on a human, to give the actor a wait command through
// the sequence manager. It ignores a missing engine or actor just as Damage does.
void VLConsole::Wait(VLElement* actor) {
    if (mpEngine == nullptr || actor == nullptr) return;
    mpEngine->mSequenceManager.LaunchSequenceElement("", 0, new VLSequenceElement(1, kWaitCommand, actor));
}

// Returns a fresh vector of pointers, not the engine's own array, so a handler can walk it while
// its calls change the engine's list. Entries whose element is not a VLElementActorPC are left
// out, and without an engine the result is empty.
std::vector<VLElementActorPC*> VLConsole::GetPCs() const {
    std::vector<VLElementActorPC*> pcs;
    if (mpEngine == nullptr) return pcs;
    for (int32_t i = 0; i < mpEngine->marrayPCs.GetSize(); ++i)
        if (auto* pc = dynamic_cast<VLElementActorPC*>(mpEngine->marrayPCs[i]->GetElement())) pcs.push_back(pc);
    return pcs;
}

// The same kind of copy as GetPCs, taken from the selection in its list order. Commands that act
// on one character take the first entry.
std::vector<VLElementActorPC*> VLConsole::GetSelectedPCs() const {
    std::vector<VLElementActorPC*> pcs;
    if (mpEngine == nullptr) return pcs;
    for (int32_t i = 0; i < mpEngine->mlistSelectedPCs.GetSize(); ++i)
        if (auto* pc = dynamic_cast<VLElementActorPC*>(mpEngine->mlistSelectedPCs[i]->GetElement())) pcs.push_back(pc);
    return pcs;
}

// A non-null result also proves that mpEngine is set. The handlers rely on this when they use the
// engine afterwards without testing it again.
VLElement* VLConsole::GetViewConeNPC() const {
    if (mpEngine == nullptr || mpEngine->mpViewConeActor == nullptr) return nullptr;
    VLElement* element = mpEngine->mpViewConeActor;
    // The view cone may belong to an actor that is no NPC; such an actor counts as none.
    return AsNPC(element) != nullptr ? element : nullptr;
}

// Looks only among the characters present on the level; a name that none of them carries changes
// nothing. The search ends at the first character with the name, whether or not it had to be
// added.
void VLConsole::AddPC(const std::string& name) {
    VLCampaignInterface* campaign = VLCampaignInterface::mpInstance;
    if (campaign == nullptr) return;
    for (VLElementActorPC* pc : GetPCs()) {
        const VLCharacterProfile* profile = pc->GetCharacterProfile();
        if (profile == nullptr || profile->mstrName != name) continue;
        if (!campaign->IsInGang(profile)) VLScript::AddPCToGang(VLScript::GetScriptHandle(static_cast<VLElement*>(pc)));
        return;
    }
}

// Works letter by letter, so one bad letter does not spoil the rest: "GXF" looks up Grand Piers,
// reports the X, then looks up Frere Amyas. A known letter whose character is not on the level is
// passed over without a message. Nothing here filters out a letter typed twice.
void VLConsole::ConvertStringToPCs(KXList<VLElementActorPC*>& pcs, const std::string& letters) {
    VLProfileManager* profiles = VLProfileManager::mpInstance;
    for (char letter : letters) {
        const Letter* row = nullptr;
        for (const Letter& candidate : kLetters)
            if (candidate.mcLetter == letter) row = &candidate;
        if (row == nullptr) {
            Print("Unknown character (use one or more of these : OGFPHEABP) !");
            continue;
        }
        // Tested after the letter check, so unknown letters are reported even when there are no
        // profiles or no engine.
        if (profiles == nullptr || mpEngine == nullptr) continue;
        VLPCInterface* pc = nullptr;
        if (row->mpProfile != nullptr) {
            pc = mpEngine->GetPC(profiles->GetCharacterProfile(row->mpProfile));
        } else if (profiles->marrayCharacters.GetSize() > 0) {
            // The hero: the first character profile, else the second.
            pc = mpEngine->GetPC(profiles->marrayCharacters[0]);
            // The second profile is tried only when the first one has no character on this level.
            if (pc == nullptr && profiles->marrayCharacters.GetSize() > 1)
                pc = mpEngine->GetPC(profiles->marrayCharacters[1]);
        }
        if (auto* actor = pc != nullptr ? dynamic_cast<VLElementActorPC*>(pc->GetElement()) : nullptr)
            pcs.InsertLast(actor);
    }
}

// A typed number names a character only among the level's characters.
VLElementActorPC* VLConsole::ConvertAsciiToActorPC(const char* text) {
    char* end = nullptr;
    // Base 16 matches the %x in which DisplayPCStatus prints the ids, so "1F" finds the character
    // with id 31. Reading stops at the first character that is no hexadecimal digit.
    const unsigned long id = std::strtoul(text, &end, 16);
    // No digit was read at all. Without this test such a word would count as id 0.
    if (end == text) return nullptr;
    for (VLElementActorPC* pc : GetPCs())
        if (pc->mulCreationId == id) return pc;
    return nullptr;
}

// The campaign ------------------------------------------------------------------------------------

void VLConsole::CheatAmulets(uint32_t count, char** words) {
    Print("Amulets [amount]");
    // The command word itself is counted, so an amount is present from a count of 2 on; without
    // one, 100 is added.
    const uint32_t amount = count >= 2 ? Number(words[1]) : 100;
    // The cast lets a typed minus sign through: "-5" is read as 4294967291, which becomes -5 again
    // as int32_t and lowers the counter.
    if (VLCampaignInterface* campaign = VLCampaignInterface::mpInstance) campaign->AddValue(kAmulets, static_cast<int32_t>(amount));
    Print("%lu amulets added to the campaign.", static_cast<unsigned long>(amount));
}

// CENT also adds 100, so that the printed hint works.
void VLConsole::CheatMoney(uint32_t count, char** words) {
    Print("Money !");
    uint32_t amount = 1000;
    if (count >= 2) {
        const std::string word = words[1];
        // A word that is none of the four names is read as a number, so "CASH 250" adds 250 and an
        // unreadable word adds 0.
        if (word == "HUNDRED" || word == "CENT") amount = 100;
        else if (word == "THOUSAND") amount = 1000;
        else if (word == "TENTHOUSAND") amount = 10000;
        else if (word == "HUNDREDTHOUSAND") amount = 100000;
        else amount = Number(words[1]);
    } else {
        Print("Try also the following :");
        Print("CASH CENT");
        Print("CASH THOUSAND");
        Print("CASH TENTHOUSAND");
        Print("CASH HUNDREDTHOUSAND");
    }
    if (VLCampaignInterface* campaign = VLCampaignInterface::mpInstance) campaign->AddValue(kMoney, static_cast<int32_t>(amount));
}

void VLConsole::AddNewPeasant(uint32_t, char**) {
    Print("New member !");
    if (VLCampaignInterface* campaign = VLCampaignInterface::mpInstance) campaign->AddNewPeasantToGang(65535);
}

void VLConsole::CheatBlazon(uint32_t count, char** words) {
    Print("Blazons !");
    const uint32_t amount = count >= 2 ? Number(words[1]) : 1;
    if (VLCampaignInterface* campaign = VLCampaignInterface::mpInstance) campaign->AddValue(kBlazons, static_cast<int32_t>(amount));
    // Refreshed after the value has changed, so that the bars can show the new number. The
    // interface may be absent, hence the test.
    if (VLGameInterface::mpInstance != nullptr) VLGameInterface::mpInstance->UpdateInformationBars();
}

// Settles what the mission would bring before ending it: the money still lying in bonuses or
// carried by NPCs, the companions tied to the mission and the blazons still on the map. All of
// this is booked before Win is called. Without an engine it only prints its message and asks the
// console to close.
void VLConsole::CheatWin(uint32_t, char**) {
    VLCampaignInterface* campaign = VLCampaignInterface::mpInstance;
    // At location 8 the command does nothing at all: no message is printed and the console stays
    // open.
    if (campaign != nullptr && campaign->GetCurrentMissionLocation() == 8) return;
    Print("Mission won !");
    mbCloseRequest = true;
    if (mpEngine == nullptr) return;
    if (campaign != nullptr) {
        campaign->AddValue(kMoney, static_cast<int32_t>(mpEngine->mulMoneyInBonuses + mpEngine->mulMoneyOnNPCs));
        const VLMission* mission = campaign->GetCurrentMission();
        // Without a mission or a profile the name is empty. It then matches no row, and no
        // companion is added.
        const std::string name = mission != nullptr && mission->mpProfile != nullptr ? mission->mpProfile->mstrMissionName : "";
        for (const Companions& row : kCompanions) {
            if (name != row.mpMission) continue;
            for (const char* companion : row.mpNames)
                if (companion != nullptr) AddPC(companion);
        }
        int32_t blazons = 0;
        for (int32_t i = 0; i < mpEngine->marrayElements.GetSize(); ++i) {
            auto* bonus = dynamic_cast<VLElementBonus*>(mpEngine->marrayElements[i]);
            // Counts only bonuses that are still active and of the blazon type. Each adds its
            // quantity, so two such bonuses of 1 and 3 give 4.
            if (bonus != nullptr && bonus->mulCode == VLElementBonus::kElementCode && bonus->mbActive &&
                bonus->mObjectType == kBlazonBonus)
                blazons += bonus->muwQuantity;
        }
        campaign->AddValue(kBlazons, blazons);
    }
    if (VLGameInterface::mpInstance != nullptr) VLGameInterface::mpInstance->UpdateInformationBars();
    mpEngine->Win(true);
}

void VLConsole::CheatWinCampaign(uint32_t, char**) {
    VLCampaignInterface* campaign = VLCampaignInterface::mpInstance;
    VLMission* mission = campaign != nullptr ? campaign->GetCurrentMission() : nullptr;
    // The value goes into the mission's profile, not into the mission object, and is set before
    // Win runs. Without a current mission the command still ends the mission as won.
    if (mission != nullptr && mission->mpProfile != nullptr) mission->mpProfile->mcAresOnWin = 9;
    Print("Campaign won !");
    mbCloseRequest = true;
    if (mpEngine != nullptr) mpEngine->Win(true);
}

void VLConsole::CheatLoose(uint32_t, char**) {
    Print("Mission lost !");
    // Only raises the engine's flag. Unlike the two winning commands, it does not ask the console
    // to close.
    if (mpEngine != nullptr) mpEngine->mbEndedLost = true;
}

void VLConsole::CheatCampaignReport(uint32_t, char**) {
    Print("Reporting...\n");
    if (VLCampaignInterface* campaign = VLCampaignInterface::mpInstance) campaign->LogReport();
}

// A refused header stops the load, as loading a save game does.
void VLConsole::CheatCampaign(uint32_t count, char** words) {
    // Exactly one file name is expected. Since the line is split at spaces, a name with a space in
    // it arrives as several words and is turned down here.
    if (count != 2) {
        Print("Verboten : Please enter a valid filename !");
        return;
    }
    KXFile file;
    if (file.Open(words[1], KXFile::ModeRead) != 0) {
        Print("Kaputt !");
        return;
    }
    VLSaveGame::Header header;
    // The campaign's data is read from where the header ends, so the header must be read first
    // although none of its values is used here.
    if (!VLSaveGame::SerializeHeader(file, header)) return;
    if (VLCampaignInterface* campaign = VLCampaignInterface::mpInstance) campaign->Serialize(file);
    file.Close();
    Print("Campaign values loaded !");
}

// Playable characters ------------------------------------------------------------------------------

void VLConsole::CheatReinforcement(uint32_t, char**) {
    if (mpEngine != nullptr) mpEngine->CreateReinforcement(nullptr);
}

// Sets the bow ammunition of the selected characters only. With nothing selected the hint is
// printed and the loop has nothing to do.
void VLConsole::CheatArrows(uint32_t, char**) {
    Print("Arrows");
    const std::vector<VLElementActorPC*> selected = GetSelectedPCs();
    if (selected.empty()) Print("You must selected at meast one PC.");
    for (VLElementActorPC* pc : selected) pc->ForceAmmoAmount(kBowAction, 65535);
}

void VLConsole::CheatWaspMaster(uint32_t, char**) {
    Print("Wasps");
    const std::vector<VLElementActorPC*> selected = GetSelectedPCs();
    if (selected.empty()) Print("You must selected at meast one PC which must go to paradise.");
    for (VLElementActorPC* pc : selected) pc->ForceAmmoAmount(kWaspAction, 65535);
}

// Goes through all characters of the level, selected or not, unlike the arrow and wasp commands.
void VLConsole::CheatAmmo(uint32_t, char**) {
    Print("Ammunition !");
    for (VLElementActorPC* pc : GetPCs()) {
        for (uint16_t slot = 0; slot < 3; ++slot) {
            const VLaction action = pc->GetAction(slot);
            // Action 0 marks a slot without an action, which has no ammunition to set. The three
            // slots may hold different actions, and each gets 999.
            if (action != 0) pc->ForceAmmoAmount(action, 999);
        }
    }
}

// Expects the character's hexadecimal id and a method name, as in "CALL 1F HIDEINTERFACE". Too few
// words, an unknown id or an unknown method end it without a message.
void VLConsole::Call(uint32_t count, char** words) {
    if (count < 3) return;
    VLElementActorPC* pc = ConvertAsciiToActorPC(words[1]);
    if (pc == nullptr) return;
    const std::string method = words[2];
    if (method == "HIDEINTERFACE") {
        pc->HideInterface(true);
        PrintEx("Hiding interface for ActorPC(<COLOR=FF0000>%x<COLOR=FFFFFF>)", pc->mulCreationId);
    } else if (method == "DISPLAYINTERFACE") {
        pc->DisplayInterface(true);
        PrintEx("Displaying interface for ActorPC(<COLOR=FF0000>%x<COLOR=FFFFFF>)", pc->mulCreationId);
    }
}

// Acts on the first selected character only. At least one amulet must be in the campaign, but none
// is taken here; a missing campaign is treated like having none.
void VLConsole::CheatComa(uint32_t, char**) {
    Print("Coma !");
    const std::vector<VLElementActorPC*> selected = GetSelectedPCs();
    VLCampaignInterface* campaign = VLCampaignInterface::mpInstance;
    if (selected.empty()) {
        Print("Please, select the PC to make sleep.");
    } else if (campaign == nullptr || campaign->GetValue(kAmulets) < 1) {
        Print("There not enough amulets left to put the selected PC in the coma.");
    } else {
        Damage(selected[0], 10000, 0);
    }
}

// Covers the humans listed under camp 0 when the command runs. The flag is only set, with no way
// here to clear it, and a human who joins the list later is not covered.
void VLConsole::CheatHighlander(uint32_t, char**) {
    if (mpEngine != nullptr) {
        for (int32_t i = 0; i < mpEngine->marrayHumansByCamp[0].GetSize(); ++i)
            if (VLElementActorHuman* human = Human(mpEngine->marrayHumansByCamp[0][i]->GetElement()))
                human->mbInvulnerable = true;
    }
    Print("Friends invulnerable");
}

// The counterpart of CheatHighlander for camp 1, with the same limit to the humans listed at that
// moment.
void VLConsole::CheatHighlander2(uint32_t, char**) {
    if (mpEngine != nullptr) {
        for (int32_t i = 0; i < mpEngine->marrayHumansByCamp[1].GetSize(); ++i)
            if (VLElementActorHuman* human = Human(mpEngine->marrayHumansByCamp[1][i]->GetElement()))
                human->mbInvulnerable = true;
    }
    Print("Foes invulnerable");
}

// Launches damage of 100 without concussion on all characters of the level; the selection plays no
// part.
void VLConsole::CheatMisterSandman(uint32_t, char**) {
    for (VLElementActorPC* pc : GetPCs()) Damage(pc, 100, 0);
    Print("Sweet dreams !");
}

// Uses the same damage of 10000 as the coma command, but on all selected characters and without
// asking for amulets.
void VLConsole::CheatSanOrevio(uint32_t, char**) {
    Print("San Orevio");
    const std::vector<VLElementActorPC*> selected = GetSelectedPCs();
    if (selected.empty()) Print("You must select at least one PC.");
    for (VLElementActorPC* pc : selected) {
        Damage(pc, 10000, 0);
        const VLCharacterProfile* profile = pc->GetCharacterProfile();
        // Printed once the damage has been launched, without looking at its outcome. A character
        // without a profile appears with an empty name.
        Print("%s has been recalled by San Orevio.", profile != nullptr ? profile->mstrName.c_str() : "");
    }
}

// Takes letters instead of the selection: "TOBRAN GP" hurts Grand Piers and Pelham if they are on
// the level. The title line is printed before the letters are looked at, so it also appears when
// none were given.
void VLConsole::CheatTobran(uint32_t count, char** words) {
    Print("PCs knocked out !");
    if (count < 2) return;
    KXList<VLElementActorPC*> pcs;
    ConvertStringToPCs(pcs, words[1]);
    for (int32_t i = 0; i < pcs.GetSize(); ++i)
        VLScript::InflictPain(VLScript::GetScriptHandle(static_cast<VLElement*>(pcs[i])), 100, true);
}

void VLConsole::DisplayPCStatus(uint32_t, char**) {
    for (VLElementActorPC* pc : GetPCs()) {
        // The creation id, in the hexadecimal form that CALL accepts as its first argument.
        PrintEx("Actor ptr ....................... <COLOR=FF0000>%x", pc->mulCreationId);
        PrintEx(pc->IsInterfaceDisplayed() ? "Interface Displayed ............. <COLOR=FF0000>YES"
                                           : "Interface Displayed ............. <COLOR=FF0000>NO");
    }
}

// Non-player humans --------------------------------------------------------------------------------

void VLConsole::CheatBogStrander(uint32_t, char**) {
    if (mpEngine != nullptr) {
        for (int32_t i = 0; i < mpEngine->marrayNPCs.GetSize(); ++i) {
            VLElement* element = mpEngine->marrayNPCs[i]->GetElement();
            VLElementActorHuman* human = Human(element);
            // Leaves only soldiers of camp 1; other NPCs stay as they are. The null test of
            // AsHuman comes before GetCamp is called on its result.
            if (human == nullptr || AsSoldier(element) == nullptr || AsHuman(element) == nullptr || AsHuman(element)->GetCamp() != 1) continue;
            human->SetConcussionOfTheBrain(100, nullptr, false);
            // Concussion and posture are set directly on the human, and only then is the wait
            // command launched. MORPHEUS follows the same order for a single NPC.
            human->SetPosture(kKnockedOut);
            Wait(element);
        }
    }
    Print("NPCs knocked out !");
}

// Kills the NPC whose view cone is shown by setting its life points to 0 and its posture to dead,
// without launching a damage element. The view cone is then taken off it.
void VLConsole::CheatHades(uint32_t, char**) {
    Print("HADES");
    VLElement* npc = GetViewConeNPC();
    VLElementActorHuman* human = Human(npc);
    // Covers both no view cone NPC and one that is not a human, since the cast gives null for
    // either.
    if (human == nullptr) {
        Print("%s", kNeedViewCone);
        return;
    }
    human->SetLifePoints(0, nullptr, true);
    human->SetPosture(kDead);
    Wait(npc);
    mpEngine->SelectViewElement(nullptr, true);
    Print("Sleep well... forever!");
}

// Like HADES but with full concussion and the knocked-out posture; the life points are not
// touched.
void VLConsole::CheatMorpheus(uint32_t, char**) {
    Print("MORPHEUS");
    VLElement* npc = GetViewConeNPC();
    VLElementActorHuman* human = Human(npc);
    if (human == nullptr) {
        Print("%s", kNeedViewCone);
        return;
    }
    human->SetConcussionOfTheBrain(100, nullptr, false);
    human->SetPosture(kKnockedOut);
    Wait(npc);
    mpEngine->SelectViewElement(nullptr, true);
    Print("Sleep well...");
}

// Works in two steps. With the view cone on an active NPC it sends that NPC away and switches the
// cone off, so that the next call finds no cone and brings the NPC back. Only one NPC is
// remembered, the last one sent.
void VLConsole::CheatHonolulu(uint32_t, char**) {
    Print("Honolulu");
    VLElement* npc = GetViewConeNPC();
    if (npc != nullptr && npc->mbActive) {
        // Remembered before the view cone is switched off, because afterwards nothing else here
        // leads back to this NPC.
        mpHonoluluNPC = npc;
        npc->mbActive = false;
        AsNPC(npc)->NonScriptLockAI(kHolidayLock);
        mpEngine->SelectViewElement(nullptr, true);
        Print("Bye, I'm on holiday.");
    } else if (mpHonoluluNPC != nullptr && !mpHonoluluNPC->mbActive) {
        mpHonoluluNPC->mbActive = true;
        VLNPCInterface* brain = AsNPC(mpHonoluluNPC);
        // Clears the holiday bit alone: flags of 6 become 2, so the bit of value 2 survives.
        brain->SetBrainFlags(static_cast<uint8_t>(brain->GetBrainFlags() & ~kHolidayLock));
        Print("I'm back!");
    } else {
        Print("Cheat couldn't be performed. There are two possibilities to do this cheat:");
        Print("(1) Enable a view cone, then use this cheat to send this guy to Honolulu");
        Print("(2) If (1) already done: Disable view cone, use this cheat to get last guy back from Honolulu.");
    }
}

// The others go away unremembered.
void VLConsole::CheatLastManStanding(uint32_t, char**) {
    Print("Last man standing");
    if (mpEngine == nullptr || mpEngine->mpViewConeActor == nullptr) {
        Print("%s", kNeedViewCone);
        return;
    }
    for (int32_t i = 0; i < mpEngine->marrayNPCs.GetSize(); ++i) {
        VLElement* element = mpEngine->marrayNPCs[i]->GetElement();
        // The NPC with the view cone stays. Those already inactive are skipped, so they are not
        // given the lock a second time.
        if (element == mpEngine->mpViewConeActor || !element->mbActive) continue;
        element->mbActive = false;
        mpEngine->marrayNPCs[i]->NonScriptLockAI(kHolidayLock);
    }
    Print("Lonely hero...");
}

// The option is the third word, so the command's own name takes up the first two. An option that
// is not listed changes nothing and prints nothing.
void VLConsole::CheatLevelText(uint32_t count, char** words) {
    if (count < 3) {
        Print("Displayes all texts of the current level. Possible options are:");
        Print(" DG for dialogues");
        Print(" DB for debriefings");
        Print(" PT for popup texts");
        Print(" SB for short berinfings");
        return;
    }
    if (mpEngine == nullptr) return;
    const std::string option = words[2];
    if (option == "DG") {
        Print("Displaying all dialogues...");
        // Raises a request flag in the engine; no text is shown from here. The other three options
        // work in the same way with their own flags.
        mpEngine->mbShowAllDialogues = true;
    } else if (option == "DB") {
        Print("Displaying all debriefings...");
        mpEngine->mbShowAllDebriefings = true;
    } else if (option == "PT") {
        Print("Displaying all popup texts...");
        mpEngine->mbShowAllPopupScrolls = true;
    } else if (option == "SB") {
        Print("Displaying all short briefings...");
        mpEngine->mbShowAllIngameTexts = true;
    }
}

void VLConsole::CheatNuke(uint32_t, char**) {
    Print("Nuking ...");
    int32_t nuked = 0;
    if (mpEngine != nullptr) {
        // The number counts the entries of the soldier list, whatever the launched damage does to
        // them afterwards.
        for (int32_t i = 0; i < mpEngine->marraySoldiers.GetSize(); ++i, ++nuked)
            Damage(mpEngine->marraySoldiers[i]->GetElement(), 1000, 1000);
    }
    Print("Nuked %i soldiers", nuked);
}

// Puts the soldiers of the level into attentive mode. It is the engine's soldier list that is
// walked, so other NPCs are left out, and no message is printed.
void VLConsole::CheatRoterAlarm(uint32_t, char**) {
    if (mpEngine == nullptr) return;
    for (int32_t i = 0; i < mpEngine->marraySoldiers.GetSize(); ++i)
        if (auto* soldier = dynamic_cast<VLElementActorSoldier*>(mpEngine->marraySoldiers[i]->GetElement()))
            soldier->SetAttentiveMode(true, false);
}

void VLConsole::CheatUbiquity(uint32_t, char**) {
    Print("Unblip !");
    if (mpEngine == nullptr) return;
    for (int32_t i = 0; i < mpEngine->marrayNPCs.GetSize(); ++i) {
        VLElement* element = mpEngine->marrayNPCs[i]->GetElement();
        // Only elements still shown as a blip are revealed; the others need no call.
        if (element->mbBlip) element->RevealBlip();
    }
}

void VLConsole::CheatWakeup(uint32_t, char**) {
    Print("Wake up !");
    if (mpEngine == nullptr) return;
    for (int32_t i = 0; i < mpEngine->marrayNPCs.GetSize(); ++i) {
        VLElementActorHuman* human = Human(mpEngine->marrayNPCs[i]->GetElement());
        // Humans without concussion are skipped. For the rest the value becomes 31, not 0, so an
        // NPC put to sleep by MORPHEUS goes from 100 to 31. The posture is not changed here.
        if (human != nullptr && human->GetConcussion() != 0) human->SetConcussionOfTheBrain(31, nullptr, false);
    }
}

// Status reports and the sprite bank ----------------------------------------------------------------

void VLConsole::CheatStatus(uint32_t count, char** words) {
    // Needs the name of a report as its second word; a missing or unknown name prints nothing.
    if (count < 2) return;
    const std::string report = words[1];
    if (report == "FRAMECACHE") DisplayFrameCacheStatus();
    else if (report == "HARDWARE") DisplayConfig();
    else if (report == "SHADOW") DisplayShadowStatus();
}

void VLConsole::DisplayFrameCacheStatus() {
    VLFrameHolder* bank = VLFrameHolder::mpFrameHolder;
    if (bank == nullptr) return;
    VLframeCacheInfo info;
    bank->GetFrameCacheInformation(info);
    const uint32_t hits = bank->mulCacheHit;
    const uint32_t misses = bank->mulCacheMiss;
    // Before the first request both counters are 0, and the test avoids dividing by zero. With 75
    // hits and 25 misses the ratio is 75.0; the factor 100.0 makes the whole calculation floating
    // point.
    const double ratio = hits + misses != 0 ? 100.0 * hits / (hits + misses) : 0.0;
    Print("===================================================================");
    Print("Current status of frame cache.");
    // An empty line. It goes through "%s" because compilers can warn about an empty format string
    // in a function marked as printf-like.
    Print("%s", "");
    Print("Physically allocated ram %d, Logically allocated %d",
          static_cast<int32_t>(bank->mMemoryManager.GetMemoryAllocatedReal()),
          static_cast<int32_t>(bank->mMemoryManager.GetMemoryAllocated()));
    Print("Cache hit %d, Cache Miss %d, Hit Ratio %f %%", static_cast<int32_t>(hits), static_cast<int32_t>(misses), ratio);
    Print("%s", "");
    Print("Number of paged frame %d", static_cast<int32_t>(info.mulFramesIn));
    Print("Amount of memory used by paged frame %d", static_cast<int32_t>(info.mulBytesIn));
    Print("%s", "");
    Print("Number of unpageable frame %d", static_cast<int32_t>(info.mulResourceFrames));
    Print("Number of non paged frame %d", static_cast<int32_t>(info.mulFramesOut));
    Print("Amount of memory used by non paged frame %d", static_cast<int32_t>(info.mulBytesOut));
    Print("%s", "");
}

void VLConsole::DisplayShadowStatus() {
    if (mpEngine == nullptr) return;
    Print("Used color for shadow ... %x", mpEngine->GetShadowColor());
    // The sprites keep no shadow switch of their own: the NPC line is left out.
    if (VLFrameHolder::mpFrameHolder != nullptr) VLFrameHolder::mpFrameHolder->DumpOneDictionary();
}

void VLConsole::CheatOptimize(uint32_t, char**) {
    VLFrameHolder* bank = VLFrameHolder::mpFrameHolder;
    if (bank == nullptr) return;
    VLFrameMemoryManager::Counts before{};
    VLFrameMemoryManager::Counts after{};
    // The counts must be taken before Optimize runs, since the table below prints the difference
    // between the two readings.
    bank->mMemoryManager.GetNumberOfFreeBlocksBySize(before);
    const uint32_t merges = bank->mMemoryManager.Optimize();
    bank->mMemoryManager.GetNumberOfFreeBlocksBySize(after);
    Print("Free Blocks map after optimisation (%d merge)", static_cast<int32_t>(merges));
    // Class k stands for blocks of 32 << k, so the lines start with 00032, 00064 and 00128. The
    // number after each is how the count of free blocks changed, not how many there are.
    for (uint32_t k = 0; k < VLFrameMemoryManager::kClassCount; ++k)
        Print("%05lu: %lu", static_cast<unsigned long>(32u << k), static_cast<unsigned long>(after[k] - before[k]));
}

// Recolours the dictionary of the first selected character's sprite: colours whose hue lies in the
// given range are rotated, and their saturation and value scaled. The dictionary is changed in
// place, so another sprite drawing with the same one changes too, and nothing here restores it.
void VLConsole::ApplyChroma(uint32_t count, char** words) {
    if (count != 6) {
        Print("USAGE: CHROMA <start hue> <end hue> <rotation> <saturation> <value>");
        return;
    }
    const float startHue = std::strtof(words[1], nullptr);
    const float endHue = std::strtof(words[2], nullptr);
    const float rotation = std::strtof(words[3], nullptr);
    // Saturation and value are typed as percentages: 100 leaves them as they are and 50 halves
    // them. A word that cannot be read counts as 0.
    const float saturationFactor = std::strtof(words[4], nullptr) / 100.0f;
    const float valueFactor = std::strtof(words[5], nullptr) / 100.0f;
    const std::vector<VLElementActorPC*> selected = GetSelectedPCs();
    // The dictionary belongs to the sprite bank, which lets the console patch its colours.
    const VLSprite* sprite = selected.empty() ? nullptr : dynamic_cast<const VLSprite*>(selected[0]->mpSprite);
    VLFrameDictionary* dictionary =
        sprite != nullptr ? const_cast<VLFrameDictionary*>(sprite->GetCurrentDictionary()) : nullptr;
    if (dictionary == nullptr) {
        Print("Current sprite is not dico based");
        return;
    }
    uint16_t* entries = dictionary->GetPatchableEntries();
    // Each dictionary entry holds four 16-bit colours, and the loop goes through them as one flat
    // array.
    const uint32_t total = 4u * dictionary->GetNumberOfEntries();
    int32_t patched = 0;
    for (uint32_t i = 0; i < total; ++i) {
        const uint16_t entry = entries[i];
        // The shadow colour and 0x07C0 are kept exactly as they are, whatever their hue.
        if (entry == dictionary->GetShadowColor() || entry == 0x07C0) continue;
        float hue = 0.0f, saturation = 0.0f, value = 0.0f;
        // Splits the colour into 5 bits of red, 6 of green and 5 of blue, each brought below 1.
        // For 0xF800 this gives red 31/32 and no green or blue.
        Toolbox::RGB_To_HSV((entry >> 11) / 32.0f, ((entry >> 5) & 63) / 64.0f, (entry & 31) / 32.0f, hue, saturation,
                            value);
        // Both ends belong to the range. A start above the end matches no hue, so a range across 0
        // needs two calls.
        if (hue < startHue || hue > endHue) continue;
        hue += rotation;
        // Brings a hue pushed past the full circle back into it: 350 rotated by 20 gives 370,
        // which becomes 10.
        if (hue >= 360.0f) hue -= 360.0f;
        saturation = std::min(1.0f, saturation * saturationFactor);
        value = std::min(1.0f, value * valueFactor);
        float red = 0.0f, green = 0.0f, blue = 0.0f;
        Toolbox::HSV_To_RGB(hue, saturation, value, red, green, blue);
        // Limits each component to its field, so that it cannot spill into the neighbouring bits
        // when the three are packed. The fraction is cut off, not rounded: 0.5 of 31 is 15.5 and
        // is stored as 15.
        const auto channel = [](float component, float scale) {
            return static_cast<uint16_t>(std::max(0.0f, std::min(scale, component * scale)));
        };
        entries[i] = static_cast<uint16_t>(channel(red, 31.0f) << 11 | channel(green, 63.0f) << 5 | channel(blue, 31.0f));
        // Counts rewritten dictionary colours, not pixels on the screen.
        ++patched;
    }
    Print("Patching finished : %d pixels patched", patched);
}
