// The campaign: the state of one campaign between and during missions. It holds the design tables,
// the 27 campaign values (money, score, blazons, play time, values kept for the mission scripts),
// the campaign phase ARES, the missions with the lists of offered and held-back ones, the outlaws
// (every character description, the gang, the reservists and the mission team), the camp's
// thirteen production sectors and the collected relics.
//
// There is one campaign for the life of the program: start-up makes it, and Reset starts each new
// campaign; every other part of the game reaches it as VLCampaignInterface::mpInstance (GetInstance
// here). The missions never move once made, so the campaign's mission pointers stay valid for its
// life, also when a forced mission is appended.
//
// One header; one source file per concern: VLCampaign.cpp (construction, reset, the world's
// questions), _State (values, phase, progression, purses, relics), _Selection (the offered missions
// and the next one), _Gang (gang, reservists, peasants, mission team, blazons), _Placement (the
// characters of a level), _Production (the production sectors and the campaign report).
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "orrinvale/campaign/VLCampaignInterface.h"
#include "orrinvale/campaign/VLMission.h"
#include "orrinvale/campaign/VLProfileManager.h"
#include "orrinvale/campaign/VLSectorProduction.h"
#include "orrinvale/elements/VLElementTypes.h"
#include "zozorev/core/KXList.h"

class VLElementActorPC;
class VLSaveGame;
class VLSaveSnapshot;

class VLCampaign : public VLCampaignInterface {
public:
    // The source this class's reports name.
    static constexpr const char* kSource = "VLCampaign.cpp";

    // The money a new campaign starts with (the campaign values and a purse's price are the
    // interface's).
    static constexpr int32_t kStartingMoney = 100;
    // The camp's mission location.
    static constexpr VLmissionLocation kCampLocation = VLmissionLocation(8);
    // The mission identifiers that end the progression at 100 and 95 per cent.
    static constexpr uint32_t kFinalMissionId = 0x4948;
    static constexpr uint32_t kLastButOneMissionId = 0x4444;
    // A random peasant profile.
    static constexpr uint16_t kAnyPeasant = 0xFFFF;
    // The bonus mission that the relics open after the final mission's outro, forced in the bonus
    // phase (a record made for it when the tables have none).
    static constexpr const char* kBonusMission = "ElmswoldOutro";
    static constexpr const char* kBonusLevel = "Elmswold";
    static constexpr int8_t kBonusPhase = 11;
    // The final phase: the final mission's win sets it, and the outro follows.
    static constexpr int8_t kFinalPhase = 9;

    // --- Construction (VLCampaign.cpp) ----------------------------------------------------------
    // The design tables of the configuration folder of the global options ("Data/Configuration"
    // without options), then Reset. Becomes the instance.
    VLCampaign();
    // Test seam: the campaign over empty design tables, which the caller fills before Reset;
    // nothing is reset yet (no missions, gang or sectors). Becomes the instance.
    struct EmptyTables {};
    explicit VLCampaign(EmptyTables);
    // Deletes every description of the character list; the instance is forgotten when it is this.
    ~VLCampaign() override;
    VLCampaign(const VLCampaign&) = delete;
    VLCampaign& operator=(const VLCampaign&) = delete;

    // The campaign in use, or null.
    static VLCampaign* GetInstance();
    // Test seam: forgets the campaign in use (the owner deletes it).
    static void ResetInstance() { VLCampaignInterface::ResetInstance(); }

    // A new campaign: phase none, money 100 and every other value 0, a mission per mission record,
    // the gang of the hero alone (the characters table's second record) who is the whole mission
    // team, the thirteen sectors, and no offered, held-back or last missions, reservists, relics or
    // registered names.
    void Reset();

    // --- Values and phase (VLCampaign_State.cpp) ------------------------------------------------
    // A value of 0 to 26 (0 for any other).
    int32_t GetValue(VLCampaignValue value) const override;
    // Money: the running mission's statistics count it, a gain jingles (3) once the world has
    // ticked, and the purses follow. Score: the statistics count it. Others: only the value.
    void AddValue(VLCampaignValue value, int32_t amount) override;
    // Money: the purses follow; nothing jingles or is counted.
    void SubstractValue(VLCampaignValue value, int32_t amount) override;
    // Money: a rise jingles once the world has ticked, and the purses follow.
    void SetValue(VLCampaignValue value, int32_t amount) override;
    // The phase; -1 leaves it as it is.
    void SetARES(int8_t phase);
    int8_t GetARES() const override { return mcARES; }
    // Appends the bonus's object type (duplicates kept).
    void AddRelicToCollection(const VLElementBonus* relic) override;
    const std::vector<VLobjectType>& GetCollectedRelics() const { return mvecCollectedRelics; }
    // Per cent of the counted missions (neither ambush nor tactical) won; 100 once the final
    // mission is won, else 95 once the last but one is.
    uint32_t GetProgression() const;
    // Missions won or lost.
    uint32_t GetNumberOfMissionsDone() const;
    // The campaign has come to its end: its current mission is the final one, won (its win set the
    // final phase and the phase is that), or a mission finished past the final phase (the bonus
    // mission after the outro). A mission of a later phase not yet finished is no end.
    bool HasEnded() const override;
    // The current mission is won and over, the campaign going on: a save of this campaign is the
    // end of that mission, and what follows it comes next (the mission loop determines it).
    bool IsCurrentMissionOver() const;
    // The last pseudo mission finished as the blazon mission: its state (0 once acknowledged) and
    // identifier.
    uint32_t GetLastPseudoMissionStatus() const { return mulLastPseudoMissionStatus; }
    uint32_t GetLastPseudoMissionId() const override { return mulLastPseudoMissionId; }
    void ResetLastPseudoMissionStatus() { mulLastPseudoMissionStatus = 0; }
    // Test seam: the last pseudo mission's end as SetMissionDone records it.
    void SetLastPseudoMission(uint32_t status, uint32_t id) {
        mulLastPseudoMissionStatus = status;
        mulLastPseudoMissionId = id;
    }
    // Each character of the running mission that has the purse: enabled with purses in its counter
    // and 50 money or more, else disabled.
    void UpdatePurseActions();

    // --- Missions (VLCampaign_Selection.cpp) ----------------------------------------------------
    // The mission to play next: the selected one, else after a rebuild the single offered mission
    // (unless it is chosen on the campaign map), else the camp. It becomes the newest of the last
    // missions (the camp never does).
    VLMission* DetermineNextMission();
    // Rebuilds the offered missions and narrows the offered and held-back lists.
    void DetermineAccessibleMissions() override;
    // One narrowing cascade of the offered list (false) or the held-back list (true).
    void SelectMissions(bool pending);
    // The steps of the cascade.
    void SelectMissionsByAge(std::vector<VLMission*>& candidates);
    void SelectMissionsByObligation(std::vector<VLMission*>& candidates);
    void SelectBlazonMissionsByChance(std::vector<VLMission*>& candidates);
    void SelectMissionsByBlazons(std::vector<VLMission*>& candidates);
    void SelectMissionsByRepetition(std::vector<VLMission*>& candidates);
    void SelectNonBlazonMissionsByChance(std::vector<VLMission*>& candidates);
    void SelectMissionsByLocation(std::vector<VLMission*>& candidates);
    // A new mission of the kind fails its access chance (one draw of 0 to 100).
    static bool HasBlazonMissionNoAccessChance(const VLMission* mission);
    static bool HasNonBlazonMissionNoAccessChance(const VLMission* mission);
    // The player's choice (none: the selected mission): it leaves the offered list, the others
    // age.
    void SelectNextMission(const VLMission* chosen) override;
    // The next mission, and the whole gang as its team.
    void ForceNextMission(VLMission* mission);
    // The mission of those names (any case); with `add`, a mission made for them when none has
    // them. The whole gang becomes the team.
    void ForceNextMission(const std::string& missionName, const std::string& levelName, bool add);
    // Records a result (none: the current mission) and applies its phase.
    void SetMissionDone(bool won, VLMission* mission) override;
    void RemoveAccessibleMission(VLMission* mission) override;
    // The held-back missions join the offered ones.
    void SwapPendingToAccessibleMissions();
    // Every mission of the list gets age 0; the list is emptied.
    static void ClearAccessibleMissions(std::vector<VLMission*>& missions);
    // The first mission of that identifier, or none.
    VLMission* GetMission(uint32_t id);
    const VLMission* GetMission(uint32_t id) const;
    const std::deque<VLMission>& GetMissions() const { return mdequeMissions; }
    std::vector<VLMission*>& GetAccessibleMissions() { return mvecAccessibleMissions; }
    std::vector<VLMission*>& GetPendingMissions() { return mvecPendingMissions; }
    VLMission* GetPreviousMission() const override { return mpPreviousMission; }
    VLMission* GetSelectedMission() const override { return mpSelectedMission; }
    // The mission chosen to be played next (the campaign map's briefing): DetermineNextMission
    // takes it first.
    void SetSelectedMission(VLMission* mission) override { mpSelectedMission = mission; }
    VLMission* GetBlazonMission() const override { return mpBlazonMission; }
    const KXList<VLMission*>& GetLastMissions() const { return mlistLastMissions; }
    // The current mission is the camp.
    bool IsCurrentMissionCamp() const;

    // --- Gang and mission team (VLCampaign_Gang.cpp) --------------------------------------------
    // Appends to the gang, and to the characters when not there yet.
    void AddToGang(VLPCDescription* description) override;
    void RemoveFromGang(VLPCDescription* description) override;
    void MoveFromGangToReservists(VLPCDescription* description) override;
    // A reservist comes back: experience x 1.5, at most 100 life points, no ammunition, no camp
    // slot.
    void MoveFromReservistsToGang(VLPCDescription* description);
    // One recruit: a reservist back (half the time when there are some; the returned flag set),
    // else a new peasant of the index's non-VIP profile (any: a random one) without ammunition.
    // The recruit, or none when the tables have no peasant.
    VLPCDescription* AddNewPeasantToGang(uint16_t index) override;
    // A random peasant of the gang at the camp, of the profile when one is free.
    VLPCDescription* GetRandomPeasantFromGang(const VLCharacterProfile* profile) override;
    uint16_t GetNumberOfPeasantsInGang() const;
    const std::vector<VLPCDescription*>& GetGang() const { return mvecGang; }
    const std::vector<VLPCDescription*>& GetReservists() const { return mvecReservists; }
    const std::vector<VLPCDescription*>& GetCharacters() const { return mvecCharacters; }
    // Appends when not there yet.
    void AddToCharacters(VLPCDescription* description) override;
    bool IsInCharacters(const VLPCDescription* description) const;
    // The descriptions a read character list replaced, kept for the running mission's characters.
    const std::vector<VLPCDescription*>& GetRetiredCharacters() const { return mvecRetiredCharacters; }
    // The first character of that profile, or none.
    VLPCDescription* GetCharacter(const VLCharacterProfile* profile) override;
    int32_t GetDescriptionIndex(const VLPCDescription* description) const override;
    VLPCDescription* GetDescriptionAt(int32_t index) override;
    bool IsInGang(const VLCharacterProfile* profile) const override;
    // A gang member of the profile is at the camp (not in the level).
    bool IsInElmswold(const VLCharacterProfile* profile) const override;
    static bool FindCharacter(const VLCharacterProfile* profile, const std::vector<VLPCDescription*>& list);
    // Some character of the list can do the action (hit hard hits, guzzling eats, the farmer
    // carries as the tall companion does).
    static bool FindAction(VLaction action, const std::vector<VLPCDescription*>& list);
    bool IsPeasantNameRegistered(const std::wstring& name) const;
    bool RegisterPeasantName(const std::wstring& name) override;

    const std::vector<VLPCDescription*>& GetMissionTeam() const override { return mvecMissionTeam; }
    // None: the first gang member alone.
    void AddToMissionTeam(VLPCDescription* description) override;
    void RemoveFromMissionTeam(VLPCDescription* description) override;
    void AddAllToMissionTeam();
    void AddAllVIPsToMissionTeam();
    void ResetMissionTeam() override { mvecMissionTeam.clear(); }
    bool IsInMissionTeam(const VLPCDescription* description) const override;
    // The team has the selected mission's characters and actions (true without a selected mission).
    bool IsMissionTeamValid() const override;

    // The blazons the current blazon hunt needs (0 without a current mission).
    uint16_t GetMaxNumberOfBlazons() const override;
    bool CanConvertBandMenToBlazons(const VLMission* mission) const override;
    bool CanConvertMissionToBlazons(const VLMission* mission) const override;
    bool CanConvertMoneyToBlazons(const VLMission* mission) const override;
    // Whole quotas of the team, capped by the blazons missing, in team members (0 without a
    // selected mission).
    uint16_t GetNumberOfPeasantsToConvertToBlazons() const override;

    // --- The characters of a level (VLCampaign_Placement.cpp) -----------------------------------
    // Every gang member leaves the level, then the mission team is placed in the slots.
    void AddPlayableCharactersForThisLevel(KXArray<VLElement*>& elements, std::vector<VLbeamMe>& slots) override;
    void CreatePlayableCharacterSet(KXArray<VLElement*>& elements, std::vector<VLbeamMe>& slots);
    // The team member at the index has every skill the slot requires.
    bool IsCharacterValidForThisSlot(const VLbeamMe& slot, uint16_t member) const;
    // The team member at the index stands in the level at the slot; its character.
    VLElementActorPC* CreateCharacterAtThisPosition(KXArray<VLElement*>& elements, VLbeamMe slot, uint16_t member);
    // The skills a character record gives (the slots' mask bits).
    static uint32_t GetSkills(const VLCharacterProfile& profile);
    void MarkOnMapWithoutSlot(VLPCDescription* description) override;

    // --- Production sectors and the report (VLCampaign_Production.cpp) --------------------------
    VLSectorProduction& GetProductionSector(VLSectorProduction::Type type) { return mvecProductionSectors[type]; }
    const std::vector<VLSectorProduction>& GetProductionSectors() const { return mvecProductionSectors; }
    // The camp level starts: each sector's output and stock, with the previous mission.
    void GetDataFromProductionSector() override;
    VLSectorProduction* FindProductionSector(uint32_t type) override {
        return type < mvecProductionSectors.size() ? &mvecProductionSectors[type] : nullptr;
    }
    // The camp level ends: each sector takes its stock and occupants back and leaves its zone.
    void SetDataToProductionSector() override;
    // The campaign report (money, gang size, phase, every mission, every gang member) in the logs.
    void LogReport() const override;

    // --- Saving (VLCampaign_Persistence.cpp) ----------------------------------------------------
    // The stream version the campaign writes and the backup file stores.
    static constexpr uint32_t kStreamVersion = 48;
    // The backup file, in the working folder.
    static constexpr const char* kBackupFileName = "Campaign.bck";
    // The campaign block in the file's direction: the class tag, the reservist-returned flag
    // (stream version above 27), the 27 values, the phase, the missions, the offered and held-back
    // missions, the character list, gang, reservists and team, the sectors, the relics, the
    // registered names, the previous, current, selected and blazon missions, the last missions
    // (above 29), the last pseudo mission's status (41 or above, else 0) and identifier (above 47).
    // Mission pointers are places in the missions (65535 none), description pointers places in the
    // character list (-1 none); none is refused in the offered and held-back missions, the gang,
    // the reservists and the team, and as a mission's or a character's record. Every transfer,
    // place and count is checked: a failure is reported and answers false at once. Reading
    // retires the former descriptions (kept until the campaign goes, as characters of a running
    // level may still name them).
    bool Serialize(KXFile& file) override;
    // The character list: a count, then each description.
    bool SerializeAllCharacters(KXFile& file);
    bool SerializeMissionPointer(KXFile& file, VLMission*& mission);
    static bool SerializeMission(KXFile& file, VLMission& mission) { return mission.Serialize(file); }
    static bool SerializeProductionSector(KXFile& file, VLSectorProduction& sector) { return sector.Serialize(file); }
    static bool SerializeObjectType(KXFile& file, VLobjectType& type);
    // "Campaign.bck": the stream version (48), then the campaign block, the file replaced whole.
    // False after a report when the file cannot be made or written: the old one, of an earlier
    // start, is then removed.
    bool CreateBackup() override;
    // Appends the backup's campaign block to a file being written, byte for byte; false after a
    // report when the backup is missing (nothing is written).
    bool CopyBackupTo(KXFile& file) const override;
    // The campaign as it was when the saved mission started: the save's header, then the block
    // that follows it. False after a report when the file cannot be read (the save keeps why:
    // VLSaveGame::GetReadError), its header is refused (a foreign file is not read on) or the
    // block does not read whole and valid; a refused block leaves the campaign as it was.
    bool LoadFromSaveGame(const VLSaveGame* save);
    // The same from a save held in memory.
    bool LoadFromSaveGame(const VLSaveSnapshot& save);
    // The campaign as the saved game plays it: the block written as the save was made, which
    // follows the one of the mission's start. The same refusals as LoadFromSaveGame, the campaign
    // left as it was.
    bool LoadPlayedFromSaveGame(const VLSaveGame* save);

    // --- The world's questions (VLCampaign.cpp) -------------------------------------------------
    const VLCharacterProfile* GetProfile(const VLPCDescription* description) const override;
    std::string GetProfileKey(const VLCharacterProfile* profile) const override;
    // A description pointer as its place in the character list (-1 none); a place the list lacks
    // is reported and fails the load.
    bool SerializePCDescriptionPointer(KXFile& file, VLPCDescription*& description) override;
    bool IsReservistReturned() const override { return mbReservistReturned; }
    void SetReservistReturned(bool returned) override { mbReservistReturned = returned; }
    // Off while the command line forces a mission.
    bool IsBlazonBookkeepingOn() const override;
    VLMission* GetCurrentMission() const override { return mpCurrentMission; }
    uint32_t GetCurrentMissionType() const override;
    uint32_t GetCurrentMissionLocation() const override;
    uint16_t GetCurrentMissionNewPeasantsMin() const override;
    uint16_t GetCurrentMissionNewPeasantsMax() const override;
    bool IsCurrentMissionFirst() const override;
    // The identifier's two characters ("T1").
    std::string GetMissionIdentifier(const VLMission* mission) const override;
    uint32_t GetMissionProfileId(const VLMission* mission) const override;
    std::string GetProtoLevelName(const VLMission* mission) const override;
    std::string GetMissionFileName(const VLMission* mission) const override;
    std::string GetMissionShownName(uint32_t missionId) const override;

    // The design tables.
    VLProfileManager mProfiles;

private:
    // The header and the block of a save being read (with `played`, the second block), the
    // campaign put back when refused.
    bool LoadFromSave(KXFile& file, bool played);
    bool LoadFromSaveFile(const VLSaveGame* save, bool played);
    void CreateMissions();
    void CreateGang();
    // The characters' list takes the description, once.
    void AdoptCharacter(VLPCDescription* description);
    void CreateProductionSectors();
    // The money changed: with `jingle` (a gain) the money jingle plays once the world has ticked;
    // the purses follow.
    void MoneyChanged(bool jingle);
    // The camp entry of the missions, none when there are no missions.
    VLMission* Camp();
    // One access-chance step: the candidates the predicate drops leave, unless none would remain.
    static void SelectByChance(std::vector<VLMission*>& candidates, bool (*noChance)(const VLMission*));
    // The placement steps, and one loading-screen step.
    void PlaceNamedCharacters(KXArray<VLElement*>& elements, std::vector<VLbeamMe>& slots, std::vector<uint8_t>& taken);
    void ReturnToCampPlaces(KXArray<VLElement*>& elements, std::vector<VLbeamMe>& slots, std::vector<uint8_t>& taken);
    void PlaceOthers(KXArray<VLElement*>& elements, std::vector<VLbeamMe>& slots, std::vector<uint8_t>& taken);
    void AdvanceLoadingScreen() const;

    std::vector<VLSectorProduction> mvecProductionSectors;
    std::vector<VLobjectType> mvecCollectedRelics;
    int32_t malValues[kValueCount] = {};
    int8_t mcARES = -1;
    // Every description; this list owns them.
    std::vector<VLPCDescription*> mvecCharacters;
    std::vector<VLPCDescription*> mvecGang;
    std::vector<VLPCDescription*> mvecReservists;
    std::vector<std::wstring> mvecRegisteredNames;
    // One per mission record, in table order, the camp first; a deque, so that appending never
    // moves an entry.
    std::deque<VLMission> mdequeMissions;
    std::vector<VLMission*> mvecAccessibleMissions;
    std::vector<VLMission*> mvecPendingMissions;
    VLMission* mpPreviousMission = nullptr;
    VLMission* mpCurrentMission = nullptr;
    VLMission* mpSelectedMission = nullptr;
    VLMission* mpBlazonMission = nullptr;
    // The last three missions played, oldest first.
    KXList<VLMission*> mlistLastMissions;
    uint32_t mulLastPseudoMissionStatus = 0;
    uint32_t mulLastPseudoMissionId = 0;
    std::vector<VLPCDescription*> mvecMissionTeam;
    bool mbReservistReturned = false;
    // The descriptions a read character list replaced; deleted with the campaign, unless one
    // joins the characters again (AdoptCharacter).
    std::vector<VLPCDescription*> mvecRetiredCharacters;
};
