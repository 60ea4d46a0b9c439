// The seed corpus of the natives' fuzz target (fuzz/ScriptNatives.cpp): the demo mission's world
// as the mission loading target's seed holds it, then calls of the natives built, each family in a
// seed of its own (a recording among them). Run with ZR_WRITE_CORPUS=1 to write them again.
#include <gtest/gtest.h>

#include "fuzz/ScriptNativeCalls.h"
#include "orrinvale/script/VLScriptNatives.h"
#include "tests/support/SeedCorpus.h"

namespace {

using fuzzinput::NativeArgument;

// Builds one seed as a string of bytes: it starts from the demo mission's own loading seed and
// appends one encoded call for each use of operator(), in the order written. The test makes one
// such object for each family of natives, chains the family's calls on it, and hands Bytes() to
// the corpus under the seed's name. Because every seed begins with the same mission bytes, a
// change to the "thornbury" loading seed changes all of them.
class Calls {
public:
    Calls() : mBytes(zrtest::ReadFileBytes(zrtest::SourceTreePath("fuzz/corpus/MissionLoading/thornbury"))) {}

    // Looks the native up by name and appends its number with the arguments, then returns the
    // object so that calls chain. With oneFewer the list must be one short of the row's count:
    // InflictPain takes three words, so the call that passes two of them with true satisfies 3 - 1
    // = 2.
    Calls& operator()(const char* native, std::vector<NativeArgument> arguments = {}, bool oneFewer = false) {
        const VLScriptNatives::Row* row = VLScriptNatives::Find(native);
        EXPECT_NE(row, nullptr) << native;
        // EXPECT_NE only records the failure and lets the function run on, so this return keeps
        // the lines below from reading through a null row. The misspelt call is left out of the
        // seed.
        if (row == nullptr) return *this;
        // A wrong count is reported but the call is still appended, so a mistake here usually
        // shows twice: as this failure and as a seed that differs.
        EXPECT_EQ(row->mulArgumentCount - (oneFewer ? 1 : 0), arguments.size()) << native;
        // The seed gets the native's number and not its name, so renumbering the table changes the
        // bytes even when the calls written below stay the same.
        fuzzinput::AppendCall(mBytes, static_cast<uint16_t>(row->mulNumber), arguments, oneFewer);
        return *this;
    }
    const std::vector<char>& Bytes() const { return mBytes; }

private:
    std::vector<char> mBytes;
};

// A word goes in as its raw 32 bits. Negative numbers and floats are therefore written as bit
// patterns: 0xFFFFFFFF is -1 and 0x3F000000 is 0.5. The helpers after this one pass an index
// together with the kind of thing it counts.
NativeArgument Word(uint32_t word) { return {fuzzinput::kSourceWord, word}; }
NativeArgument Element(uint32_t index) { return {fuzzinput::kSourceElement, index}; }
NativeArgument Location(uint32_t index) { return {fuzzinput::kSourceLocation, index}; }
NativeArgument Door(uint32_t index) { return {fuzzinput::kSourceDoor, index}; }
NativeArgument Building(uint32_t index) { return {fuzzinput::kSourceBuilding, index}; }
NativeArgument Answer(uint32_t index) { return {fuzzinput::kSourceAnswer, index}; }

// Each block below builds its own Calls from the fresh mission bytes, so no seed depends on the
// calls of the one before it. Within a block the order counts, since many calls act on what
// earlier ones set.
TEST(ScriptNativesCorpus, SeedsAreWhatTheWritersWrite) {
    zrtest::SeedCorpus corpus("ScriptNatives");
    Calls lookups;
    // Good indices are mixed with -1 and with larger ones such as 9. No helper makes a patch, way
    // or sound source argument, so those index lookups get a door, an answer or an element
    // instead.
    lookups("GetNumberOfActorsInEngine")("GetActorScript", {Word(0)})("GetActorScript", {Word(0xFFFFFFFF)})(
        "GetActorIndex", {Answer(0)})("GetActorForBeamMe", {Word(1)})("GetActorForBeamMe", {Word(3)})(
        "GetLocationScript", {Word(2)})("GetLocationIndex", {Location(3)})("GetLocationScript", {Word(9)})(
        "GetDoorScript", {Word(1)})("GetDoorIndex", {Door(2)})("GetBuildingScript", {Word(0)})(
        "GetBuildingIndex", {Building(0)})("GetPatchScript", {Word(0)})("GetPatchIndex", {Door(0)})(
        "GetWayScript", {Word(1)})("GetWayIndex", {Answer(9)})("GetSoundSourceIndex", {Element(0)});
    // Nine questions, each put to an element, to a door and to the zero word, make 27 calls, so
    // every kind check meets a handle of the wrong kind and none at all.
    for (const char* kind : {"IsActorAnimation", "IsActorObject", "IsActorCharacter", "IsActorPC", "IsActorNPC",
                             "IsActorSoldier", "IsActorCivilian", "IsActorAnimal", "IsActorCart"}) {
        lookups(kind, {Element(1)})(kind, {Door(0)})(kind, {Word(0)});
    }
    lookups("IsNull", {Element(0)})("IsActorEqual", {Element(0), Answer(0)});
    corpus.CheckBytes("thornbury-lookups", lookups.Bytes());

    Calls world;
    // 0xFFFFFFF6 is -10, so Rand gets a positive, a negative and a zero bound. The words 12 and 10
    // (binary 1100 and 1010) give 8, 14 and 6 under and, or and xor, three different results. The
    // second InflictPain is the one call written with an argument short.
    world("InitGlobal", {Word(10), Word(7)})("SetGlobal", {Word(3), Word(9)})("GetGlobal", {Word(26)})(
        "GetGlobal", {Word(3)})("Rand", {Word(10)})("Rand", {Word(0xFFFFFFF6)})("Rand", {Word(0)})(
        "BitwiseAnd", {Word(12), Word(10)})("BitwiseOr", {Word(12), Word(10)})("BitwiseXor", {Word(12), Word(10)})(
        "FreezeAll", {Word(2)})("ForceCheckVictory")("GetDifficultyLevel")("ThisActor")("ThisScroll")("God")("NoWhere")(
        "SendMessage", {Word(0), Word(5)})("SendMessageWithArguments", {Element(2), Word(6), Word(7), Word(8)})(
        "InflictPain", {Element(2), Word(30), Word(1)})("InflictPain", {Element(0), Word(30)}, true)("Start")(
        "RecordMove", {Element(0), Location(0), Word(1)})("Then")("Thanx");
    corpus.CheckBytes("thornbury-world", world.Bytes());

    // A recording of every kind of command, launched; then the refusals around recordings.
    Calls recording;
    // The order carries the meaning. The first Thanx ends the recording that Start opened; the
    // second Thanx, the Then and the two Record calls after it come with none open, and the
    // doubled Start comes with one open already. Among the words, 0xFFFFFFFD is -3, 0x41200000 is
    // 10.0 as a float, and 65540 is 65536 + 4, too wide for 16 bits.
    recording("Start")("RecordLockUser")("RecordScrollCameraTo", {Location(0)})("RecordSetZoom", {Word(0x3F000000)})(
        "RecordMove", {Element(12), Location(0), Word(0)})("RecordMove", {Element(12), Location(1), Word(2)})("Then")(
        "RecordMoveNear", {Element(14), Location(0), Word(3), Word(40)})("RecordTurnTo", {Element(14), Location(2)})(
        "RecordSpeakPC", {Element(12), Word(3), Word(0)})("RecordSpeak", {Element(12), Word(119)})(
        "RecordAction", {Element(12), Word(4), Word(3)})("RecordAction", {Element(12), Word(1), Word(0xFFFFFFFD)})(
        "RecordPlayAnim", {Element(5), Word(30)})("RecordReplaceAnim", {Element(12), Word(6), Word(0xFFFF)})(
        "RecordTimer", {Word(0)})("RecordSendMessageWithArguments", {Word(0), Word(1001), Word(1), Word(2)})(
        "RecordTakeCorpse", {Element(12), Element(14), Word(1)})("RecordMoveIntoBuilding",
                                                                   {Element(14), Location(0), Word(0)})(
        "RecordEnterGame", {Element(14), Location(1), Word(0xFFFFFFFF), Word(1)})(
        "RecordLeaveGame", {Element(12), Location(0), Word(65540), Word(0)})(
        "RecordSeekActorMessage", {Element(12), Element(14), Word(1), Word(0x41200000), Word(0), Word(9)})(
        "RecordStartMobileElement", {Word(0)})("RecordActivateMobileElement", {Word(7)})("Then")(
        "RecordUnLockUser")("Thanx")("Thanx")("Then")("RecordTimer", {Word(5)})("RecordLeaveGame",
                                                                                   {Element(12), Location(0), Word(4),
                                                                                    Word(0)})(
        "Start")("Start")("RecordPlayDialog", {Word(1)})("RecordCharacterAvailable", {Element(12), Word(0)})("Thanx");
    corpus.CheckBytes("thornbury-recording", recording.Bytes());

    // The level's objects, the campaign and the interface: doors and buildings, patches, zones,
    // targets, scrolls and relics; values, blazons, the team and the selection; the camera, the
    // minimap's dots and the short briefings.
    Calls objects;
    // Setters are followed by their queries on the same door, so a run reaches the changed state.
    // IsDoorUnlockable gets an element where a door belongs. The repulsive point's floats are 10.0
    // and 20.0, and 70000 does not fit in 16 bits.
    objects("SetDoorLockedPC", {Door(0), Word(1)})("IsDoorLockedPC", {Door(0)})("SetDoorLockedPC", {Door(1), Word(0)})(
        "SetDoorUnlockable", {Door(2), Word(1)})("IsDoorUnlockable", {Element(3)})("SetDoorSpecialAutorisation",
                                                                                   {Door(0), Element(1), Word(1)})(
        "ActivateDoorMouseSector", {Word(0), Door(1)})("SetBuildingActive", {Building(0), Word(0)})(
        "SetBuildingActive", {Building(0), Word(1)})("IsPatchApplied", {Door(0)})("ApplyPatch", {Answer(0)})(
        "GetNumberOfActorsInSector", {Location(2)})("GetActorInSector", {Location(2), Word(0)})(
        "GetActorInSector", {Location(3), Word(5)})("DefineFlatTrajectoryZone", {Location(3), Word(40)})(
        "AddRepulsivePoint", {Location(0), Word(0x41200000), Word(0x41A00000), Word(15)})(
        "DeleteRepulsivePoint", {Answer(16)})("TransformHandleTargetToTakeTarget", {Element(7)})(
        "LinkTargetToFX", {Element(7), Element(1)})("GetScrollStatus", {Element(9)})("SetScrollStatus",
                                                                                      {Element(9), Word(4)})(
        "IsBonusItemPickedUp", {Element(10)})("GetRelic", {Word(2)})("GetRelic", {Word(7)})(
        "SuspendAllSoundSources")("ResumeAllSoundSources")("RegisterAsProductionSector",
                                                            {Word(3), Location(2), Word(70000)});
    corpus.CheckBytes("thornbury-objects", objects.Bytes());

    Calls campaign;
    // The blazon is won twice before it is asked about and lost, which covers the repeated win. A
    // character joins the mission team, is read back from place 0 and leaves it again, in that
    // order.
    campaign("SetCustomCampaignValue", {Word(0), Word(5)})("GetCustomCampaignValue", {Word(20)})(
        "GetRansomMoney")("SetRansomMoney", {Word(40)})("GetNumberOfPCs")("GetPC", {Word(1)})("GetOrrin")(
        "GetPCType", {Answer(2)})("HasPCAction", {Answer(1), Word(21)})("HasPCAction", {Answer(1), Word(22)})(
        "HasAnyPCAction", {Word(3)})("HasAnyActivePCAction", {Word(28)})(
        "HasAnyPCActionWhoIsInThisLevelOrCouldMaybeComeFromElmswold", {Word(4)})("GetNumberOfPCsAlive")(
        "WinBlazon", {Element(10)})("WinBlazon", {Element(10)})("IsBlazonWon", {Element(10)})(
        "LoseBlazon", {Element(10)})("AreAllBlazonsWon")("GetNumberOfBeamMes")("GetSizeOfMissionTeam")(
        "AddPCToMissionTeam", {Answer(1)})("GetPCFromMissionTeam", {Word(0)})("RemovePCFromMissionTeam",
                                                                              {Answer(1)})(
        "GetNumberOfObligatoryPCsInMissionTeam")("IsMissionTeamValid")("Select", {Word(31)})("Select", {Word(1)})(
        "SelectActorPC", {Answer(1), Word(1)})("IsPCSelected", {Answer(1)})("GetNumberOfSelectedPCs")(
        "GetSelectedPC", {Word(0)})("SetActionAvailable", {Answer(1), Word(2), Word(0)})(
        "IsActionAvailable", {Answer(1), Word(2)})("AddFarmerToGang", {Word(0), Word(10), Word(20)});
    corpus.CheckBytes("thornbury-campaign", campaign.Bytes());

    Calls display;
    // The zoom words are 0.5 and 1.5 and the slow scroll's word is 3.0, all as float bits.
    // Briefing 3 is added before it is marked done, so the second call has an entry to find.
    display("SetZoomLevel", {Word(0x3F000000)})("SetZoomLevel", {Word(0x3FC00000)})("JumpCameraTo", {Location(0)})(
        "ScrollCameraTo", {Location(1)})("ScrollCameraSlowlyTo", {Location(0), Word(0x40400000)})(
        "JumpCameraTo", {Location(2)})("CustomizeMinimapDisplay", {Element(12), Word(222)})(
        "CustomizeMinimapDisplay", {Element(5), Word(103)})("AddShortBriefing", {Word(3), Word(1)})(
        "DoneShortBriefing", {Word(3)})("DisplayMap", {Word(1)})("GetOutlineDisplay")("SetOutlineDisplay",
                                                                                       {Word(1)})(
        "EnableViewCone", {Element(14)})("PlayTrapJingle")("ChooseVictoryDefeatText", {Word(2)})(
        "PrintConsole", {Word(9)});
    corpus.CheckBytes("thornbury-display", display.Bytes());
    // The actors' and the brains' natives on the mission's elements, locations and buildings.
    Calls actors;
    // The location is set from the zero word, a real location and an earlier answer. 65536 + 40 is
    // a property value wider than 16 bits whose low half is 40. Element 12 is deactivated and then
    // activated again, because the loop below goes on using it.
    actors("GetActorLocation", {Element(12)})("SetActorLocation", {Element(12), Word(0)})(
        "SetActorLocation", {Element(12), Location(0)})("SetActorLocation", {Element(12), Answer(0)})(
        "GetActorPosture", {Element(14)})("SetActorPosture", {Element(14), Word(17)})("SetActorPosture", {Element(14), Word(100)})(
        "SetActorActionState", {Element(14), Word(18)})("GetPersistentProperty", {Element(12), Word(0)})(
        "SetPersistentProperty", {Element(12), Word(2), Word(65536 + 40)})("GetDistance", {Location(0), Location(1)})(
        "ComputeLocationBetween", {Location(0), Location(1), Word(0x3F000000)})("IsInside", {Element(12), Location(2)})(
        "AreAllPCsInside", {Location(3)})("PutActorInBulding", {Element(12), Building(0)})(
        "CleanFromHisBuildingBeforeTeleport", {Element(12)})("AddToScriptZoneAfterTeleport", {Element(12), Location(2)})(
        "CleanFromScriptZoneBeforeTeleport", {Element(12), Location(2)})("Deactivate", {Element(12)})(
        "Activate", {Element(12)})("ConfiscateMoney", {Element(12)})("UnBlip", {Element(12)});
    // Eleven calls for each of three elements. In the turn of element 13, AddAsSubordinate names
    // the same element as chief and subordinate. Value index 10 and remark 120 lie one past the
    // last ones the natives accept, and the lock comes before the unlock so that there is
    // something to release.
    for (uint32_t npc : {12u, 13u, 14u}) {
        actors("SetAIState", {Element(npc), Word(7)})("GetAIState", {Element(npc)})(
            "SetAIAlertStatus", {Element(npc), Word(2)})("ForceBattleDecision", {Element(npc), Word(101)})(
            "LockAI", {Element(npc), Word(1)})("UnlockAI", {Element(npc)})("SetNPCEmoticon", {Element(npc), Word(3), Word(50)})(
            "SetCustomNPCValue", {Element(npc), Word(9), Word(5)})("GetCustomNPCValue", {Element(npc), Word(10)})(
            "AddAsSubordinate", {Element(npc), Element(13)})("ForbidNPCRemark", {Element(npc), Word(120), Word(1)});
    }
    // Noise 1 is a legal number and noise 2 is refused, so both branches are in the seed.
    actors("GetOverallEnemyAlert")("MakeNoise", {Location(0), Word(1)})("MakeNoise", {Location(0), Word(2)})(
        "SetViewRadius", {Word(300)})("IsActorRider", {Word(0)});
    corpus.CheckBytes("thornbury-actors", actors.Bytes());
    // This has to stay last: a new seed needs its CheckBytes call above this line, or its file
    // counts as one too many.
    corpus.ExpectNothingElse();
}

}  // namespace
