// The console's command lists, in their order (which decides matching, completion and help), and
// the commands that flip a display switch of the engine, of the brains or of the options.
#include "orrinvale/ai/VLAIInterface.h"
#include "orrinvale/ai/VLAIStatics.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/engine/VLMessengerInterface.h"
#include "orrinvale/game/VLConsole.h"
#include "orrinvale/game/VLGlobalOptionsInterface.h"

namespace {

// One line of the command tables. mpName may hold several words parted by single spaces. mHandler
// is a member pointer, bound to a console only when ExecuteCommand calls it. The name and the help
// are copied into strings at registration.
struct Row {
    const char* mpName;
    VLConsole::Handler mHandler;
    const char* mpHelp;
};

}  // namespace

// Runs from the constructor; a second run on the same console would add each row again.
// ExecuteCommand takes the first row that agrees on the words both sides have, so the earlier row
// wins: a bare STATUS fits all four STATUS rows and runs STATUS FRAMECACHE. Adding or moving a row
// whose first word is already in use can change what a short line does. Whole words are compared,
// so HIGHLANDER and HIGHLANDER2 do not collide.
void VLConsole::RegisterCommands() {
    // Rows may share a handler, as three of the STATUS rows do: the typed words are passed along,
    // so the handler can tell which was meant. Completion draws on this table alone.
    static const Row kDebug[] = {
        {"AI", &VLConsole::CheatAttributeDisplay, "Display AI information."},
        {"ALARM", &VLConsole::CheatReinforcement, "Reinforcement arriving..."},
        {"AMOR", &VLConsole::CheatArrows, "Increase the number of available arrows for all the selected PCs."},
        {"AMULETS", &VLConsole::CheatAmulets, "Add amulets to the campaign."},
        {"ASSERTFALSE", &VLConsole::CheatAssertFalse, "Ok !"},
        {"BABYLON", &VLConsole::CheatBabylon, "Display all NPC remarks on screen."},
        {"BIG BROTHER", &VLConsole::CheatBigBrother, "Display some actor infos."},
        {"BOG STRANDER", &VLConsole::CheatBogStrander, "Stun all oponents."},
        {"CALL", &VLConsole::Call, "Call a PC's method"},
        {"COMA", &VLConsole::CheatComa, "Put a PC in the coma"},
        {"COMPANIES", &VLConsole::CheatCompanyNrDisplay, "Display the company numbers"},
        {"DIES IRAE", &VLConsole::CheatDiesIrae, "Divine intervention against enemies."},
        {"ZELTOR", &VLConsole::CheatZeltor, "Show all 3D-obstacles !"},
        {"ELEVATION", &VLConsole::CheatElevation,
         "Display bonds (yellow, red when crossed), character elevation (blue) and character movement (white)."},
        {"KARVEL", &VLConsole::CheatKarvel, "Show the graph of the pathfinder."},
        {"EZB", &VLConsole::CheatMoney, "Gives money"},
        {"FPS", &VLConsole::CheatFPS, "Display the FPS rate"},
        {"FORGET", &VLConsole::DoCheckMemory, "Check the current state of the memory"},
        {"FREEZE", &VLConsole::CheatFreeze, "Freeze / unfrost all NPCs in the level."},
        {"FULLHOUSE", &VLConsole::CheatAmmo, "Give all PCs ammunition for all actions."},
        {"GOLDENEYE", &VLConsole::CheatGoldeneye, "Make all PCs invisible for other characters."},
        {"HADES", &VLConsole::CheatHades, "Kill selected NPC"},
        {"HELP", &VLConsole::CheatHelp, "Display this help."},
        {"HIGHLANDER", &VLConsole::CheatHighlander, "All PCs become invulnerable."},
        {"HIGHLANDER2", &VLConsole::CheatHighlander2, "All adversaries become invulnerable."},
        {"HONOLULU", &VLConsole::CheatHonolulu, "Beam the selected NPC to Honolulu"},
        {"KOLKOZ", &VLConsole::AddNewPeasant, "Add a new peasant to the gang."},
        {"LAST MAN STANDING", &VLConsole::CheatLastManStanding, "Beam all but the selected NPC to Honolulu"},
        {"LEVEL TEXT", &VLConsole::CheatLevelText, "Display all texts for the current level"},
        {"LOOSE", &VLConsole::CheatLoose, "Loose this mission !"},
        {"MISTER SANDMAN", &VLConsole::CheatMisterSandman, "The PCs make a little nap."},
        {"MORPHEUS", &VLConsole::CheatMorpheus, "Knock out selected NPC"},
        {"MOTION", &VLConsole::CheatMotion, "Show all motion obstacles & doors."},
        {"NOISE", &VLConsole::CheatNoise, "Display ranges of walk noise of the PCs."},
        {"NUKE", &VLConsole::CheatNuke, "Kill all opponent in the level."},
        {"MIRELLA ANDROVE", &VLConsole::CheatStupidSoldiers, "Make the soldiers stupid in close combat."},
        {"PROJECTION", &VLConsole::CheatProjection, "Show all 3D-projection areas."},
        {"RAILROAD", &VLConsole::CheatRailroad, "Display railroads."},
        {"ROTER ALARM", &VLConsole::CheatRoterAlarm, "Alert all NPCs in the level"},
        {"SAN OREVIO", &VLConsole::CheatSanOrevio, "Make all selected PC go to paradise."},
        {"SHADOW", &VLConsole::CheatShadow, "Display the free shadow polygon."},
        {"SPHERE", &VLConsole::CheatSphere, "Display the shadow polygon sphere."},
        {"STATUS FRAMECACHE", &VLConsole::CheatStatus, "Get information about the current sprite caching system."},
        {"STATUS HARDWARE", &VLConsole::CheatStatus, "Get information about the hardware used."},
        {"STATUS SHADOW", &VLConsole::CheatStatus, "Get Information about the sprite cache."},
        {"STATUS PC", &VLConsole::DisplayPCStatus, "Display the current status of all PC"},
        {"UBIQUITY", &VLConsole::CheatUbiquity, "Unblip all actors."},
        {"WAKEUP", &VLConsole::CheatWakeup, "When the currently selected NPC is sleeping, he wakes up."},
        {"WASP MASTER", &VLConsole::CheatWaspMaster,
         "Increases the number of available wasp nets for all the selected PCs."},
        {"WIN", &VLConsole::CheatWin, "Win this mission !"},
        {"WAPPEN", &VLConsole::CheatBlazon, "Give blazons"},
        {"TOBRAN", &VLConsole::CheatTobran, "Knock out a PC."},
        {"ANIM", &VLConsole::CheatAnimations, "Show all animation polylines."},
        {"VALDROSK", &VLConsole::CheatCheckAlloc, "Securization of all memory allocation !"},
        {"SEEKANDDESTROY", &VLConsole::CheatSeekAndDestroy, "Display all seek points"},
        {"REPORT", &VLConsole::CheatCampaignReport, "Complete campaign state report"},
        {"LIGHT", &VLConsole::CheatLight, "Display light zones"},
        {"PCSIGHT", &VLConsole::CheatPCSight, "Enable PC view cone"},
        {"CAMPAIGN", &VLConsole::CheatCampaign, "Load campaign values (CAMPAIGN FILENAME)"},
        {"I AM THE WINNER", &VLConsole::CheatWinCampaign, "Win the campaign !"},
        {"CESTLAZONE", &VLConsole::CheatZone, "Display script zones."},
        {"OPTIMIZE", &VLConsole::CheatOptimize, "Try to optimize the custom memory manager."},
        {"CHROMA", &VLConsole::ApplyChroma, "Change the color of one PC on the fly."},
    };
    // The release commands share their debug twins' handlers.
    static const Row kRelease[] = {
        {"GOODLUCK", &VLConsole::CheatAmulets, ""},  {"ZELTOR", &VLConsole::CheatZeltor, ""},
        {"CASH", &VLConsole::CheatMoney, ""},        {"IMMUNITY", &VLConsole::CheatHighlander, ""},
        {"BANDMAN", &VLConsole::AddNewPeasant, ""},  {"ZAV", &VLConsole::CheatStupidSoldiers, ""},
        {"UNBLIP", &VLConsole::CheatUbiquity, ""},   {"WINNER", &VLConsole::CheatWin, ""},
        {"BINGO", &VLConsole::CheatAmmo, ""},
    };
    for (const Row& row : kDebug) AddCheat(row.mpName, row.mHandler, row.mpHelp);
    // With an empty help text, DisplayHelp shows just the command's name.
    for (const Row& row : kRelease) AddFinalCheat(row.mpName, row.mHandler, row.mpHelp);
}

// Display switches ---------------------------------------------------------------------------------

void VLConsole::Toggle(uint32_t& flag, const char* on, const char* off) {
    // Flips the lowest bit alone, so this is an on/off switch as long as the flag holds 0 or 1. A
    // flag of 2 would go to 3 and back, and count as on both times.
    flag ^= 1;
    // Read after the flip, so the text tells the new state. A null text makes that side silent.
    const char* line = flag != 0 ? on : off;
    if (line != nullptr) Print("%s", line);
}

// The overload for bool flags, needed because a bool cannot bind to a uint32_t reference.
void VLConsole::Toggle(bool& flag, const char* on, const char* off) {
    flag = !flag;
    const char* line = flag ? on : off;
    if (line != nullptr) Print("%s", line);
}

// The flag is a static member, so this switch needs neither an engine nor installed brains.
void VLConsole::CheatAttributeDisplay(uint32_t, char**) {
    Toggle(VLAIInterface::mbAttributeDisplay, "Attributes displayed", "Attributes hidden");
}

void VLConsole::CheatBabylon(uint32_t, char**) {
    if (VLAIStatics* ai = VLAIStatics::GetInstalled())
        Toggle(ai->mbSpeechDisplay, "Patati Patata Bla Bla Laber Rhabarber Patatitata...", "Shht !");
}

void VLConsole::CheatBigBrother(uint32_t count, char** words) {
    // The matcher compares only as many words as both sides have, so a lone BIG also lands here
    // and must do nothing. The count is tested before words[1] is read, because a one-word line
    // gives an array of one entry. The std::string makes the comparison go by content and not by
    // pointer.
    if (mpEngine == nullptr || count < 2 || std::string(words[1]) != "BROTHER") return;
    Toggle(mpEngine->mbDisplayElementInfo, "Actor infos displayed !", "Actors infos hidden !");
}

void VLConsole::CheatCompanyNrDisplay(uint32_t, char**) {
    if (mpEngine != nullptr) Toggle(mpEngine->mulDisplayCompanies, "Company number displayed", "Company number hidden");
}

void VLConsole::CheatDiesIrae(uint32_t, char**) {
    // Printed before the engine is checked, so the command answers even when there is no engine to
    // act on.
    Print("Dies irae");
    if (mpEngine == nullptr) return;
    mpEngine->OhLordChangeYourMind();
    // The options are asked after the engine call, so the second line gives the state as that call
    // left it. Without an options object wrath counts as off and the pardon is printed.
    const VLGlobalOptionsInterface* options = VLGlobalOptionsInterface::mpInstance;
    const bool wrath = options != nullptr && options->IsWrathOn();
    Print("%s", wrath ? "Mine is the vengeance, says the Lord !" : "The Lord pardons...");
}

void VLConsole::CheatZeltor(uint32_t, char**) {
    if (mpEngine != nullptr) Toggle(mpEngine->mulDisplayObstacles, "3D-obstacles displayed.", "3D-obstacles hidden.");
}

void VLConsole::CheatElevation(uint32_t, char**) {
    if (mpEngine != nullptr)
        Toggle(mpEngine->mulDisplayElevation, "Elevation display enabled.", "Elevation display disabled.");
}

void VLConsole::CheatKarvel(uint32_t, char**) {
    if (mpEngine == nullptr) return;
    // The second path graph goes off whichever way the first one flips. With the first at 0 and
    // the second at 1, the command leaves 1 and 0.
    mpEngine->mulDisplayPathGraph2 = 0;
    Toggle(mpEngine->mulDisplayPathGraph, "The seven bridges of Koenigsberg.", "Graph hidden.");
}

// The bus's information display stays on.
void VLConsole::CheatFPS(uint32_t, char**) {
    if (VLMessengerInterface::mpInstance != nullptr) VLMessengerInterface::mpInstance->SetShowInfoRequest(true);
    Print("FPS displayed.");
}

void VLConsole::CheatFreeze(uint32_t, char**) {
    // This heading appears even without brains; the line from Toggle follows only when there is a
    // flag to flip.
    Print("freeze");
    if (VLAIStatics* ai = VLAIStatics::GetInstalled()) Toggle(ai->mbFreeze, "Enemies frozen.", "Enemies defrosted.");
}

void VLConsole::CheatGoldeneye(uint32_t, char**) {
    if (VLAIStatics* ai = VLAIStatics::GetInstalled())
        Toggle(ai->mbGoldenEyeMode, "Invisibility On.", "Invisibility Off.");
}

void VLConsole::CheatMotion(uint32_t, char**) {
    if (mpEngine == nullptr) return;
    // Flipped without a message, as the Toggle below speaks for both flags. They stay in step only
    // if they start equal: 0 and 0 become 1 and 1, but 1 and 0 become 0 and 1. Code that sets one
    // of them elsewhere has to set the other too.
    mpEngine->mulDisplayMotionDoors ^= 1;
    Toggle(mpEngine->mulDisplayMotionLines, "Motion obstacles displayed.", "Motion obstacles hidden.");
}

void VLConsole::CheatNoise(uint32_t, char**) {
    Print("noise");
    if (mpEngine == nullptr) return;
    Toggle(mpEngine->mulDisplayNoise, "Noise display enabled.", "Noise display disabled.");
    // Toggle has already changed the flag, so the legend comes when the display was just switched
    // on and not when it was switched off.
    if (mpEngine->mulDisplayNoise != 0) {
        Print("  White circles: Noises");
        Print("  Black circles: Deafness because of covering noises, explosions etc...");
        Print("  A NPC can hear a nois when he resp. his black circle is entirely within a white circle.");
    }
}

void VLConsole::CheatStupidSoldiers(uint32_t, char**) {
    Print("Mirella Androve");
    if (VLAIStatics* ai = VLAIStatics::GetInstalled())
        Toggle(ai->mbStupidSoldiersCheat, "Soldiers are stupid !", "Soldiers are smart !");
}

void VLConsole::CheatProjection(uint32_t, char**) {
    if (mpEngine != nullptr)
        Toggle(mpEngine->mulDisplayProjection, "Projection areas displayed.", "Projection areas hidden.");
}

void VLConsole::CheatRailroad(uint32_t, char**) {
    if (mpEngine != nullptr) Toggle(mpEngine->mbDisplayRailroad, "Railroads displayed.", "Railroads hidden.");
}

void VLConsole::CheatShadow(uint32_t, char**) {
    if (mpEngine != nullptr)
        Toggle(mpEngine->mulDisplayShadow, "Free shadow polygon enabled", "Free shadow polygon disabled");
}

void VLConsole::CheatSphere(uint32_t, char**) {
    // With both texts null the switch flips in silence.
    if (mpEngine != nullptr) Toggle(mpEngine->mulDisplaySphere, nullptr, nullptr);
}

void VLConsole::CheatAnimations(uint32_t, char**) {
    if (mpEngine != nullptr) Toggle(mpEngine->mulDisplayAnimationLines, nullptr, nullptr);
}

void VLConsole::CheatSeekAndDestroy(uint32_t, char**) {
    if (mpEngine != nullptr) Toggle(mpEngine->mulDisplaySeekPoints, "Seek points displayed", "Seek points hidden");
}

void VLConsole::CheatLight(uint32_t, char**) {
    // The same line for on and off, since Toggle gets no texts here.
    Print("Light zones\n");
    if (mpEngine != nullptr) Toggle(mpEngine->mulDisplayLight, nullptr, nullptr);
}

// The message tells the state before the flip.
void VLConsole::CheatPCSight(uint32_t, char**) {
    if (mpEngine == nullptr) return;
    // The text is chosen from the old value but fits the new one: at 1 it prints "PCs can't see"
    // and the flip then leaves 0; at 0 it prints "PCs can see" and leaves 1. Moving the flip above
    // this line would turn the message round.
    Print("%s", mpEngine->mulDisplayPCViewCones != 0 ? "PCs can't see\n" : "PCs can see\n");
    mpEngine->mulDisplayPCViewCones ^= 1;
}

void VLConsole::CheatZone(uint32_t, char**) {
    Print("Zone");
    if (mpEngine != nullptr)
        Toggle(mpEngine->mulDisplayScriptZones, "Script zone display enabled.", "Script zone display disabled.");
}

// Commands that do nothing but print ---------------------------------------------------------------

void VLConsole::CheatAssertFalse(uint32_t, char**) { Print("assert( false );"); }
void VLConsole::DoCheckMemory(uint32_t, char**) {}
void VLConsole::CheatCheckAlloc(uint32_t, char**) {}
// HELP stands in the debug table only, so no release command leads to this handler.
void VLConsole::CheatHelp(uint32_t, char**) { DisplayHelp(); }
