// The campaign as the world uses it: the mission team, the gang's values, the result of a
// mission, and the current mission's design record.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class KXFile;
class VLCharacterProfile;
class VLElement;
class VLElementBonus;
class VLMission;
class VLPCDescription;
class VLSectorProduction;
struct VLbeamMe;
template <typename T> class KXArray;

// A value of the campaign (VLCampaignInterface names them).
enum VLCampaignValue : uint32_t {};

class VLCampaignInterface {
public:
    // The campaign values: amulets, the band's money, the score, the blazons held, the enemy
    // soldiers spared and killed, the play time; script value 0 to 19 is campaign value 7 to 26.
    static constexpr uint32_t kValueCount = 27;
    static constexpr VLCampaignValue kAmulets = VLCampaignValue(0);
    static constexpr VLCampaignValue kMoney = VLCampaignValue(1);
    static constexpr VLCampaignValue kScore = VLCampaignValue(2);
    static constexpr VLCampaignValue kBlazonsHeld = VLCampaignValue(3);
    static constexpr VLCampaignValue kSoldiersSpared = VLCampaignValue(4);
    static constexpr VLCampaignValue kSoldiersKilled = VLCampaignValue(5);
    static constexpr VLCampaignValue kPlayTime = VLCampaignValue(6);
    static constexpr VLCampaignValue kFirstScriptValue = VLCampaignValue(7);
    // The money a purse needs.
    static constexpr int32_t kPurseMoney = 50;

    virtual ~VLCampaignInterface() = default;

    // Makes the mission team's characters, appends them to the element list and places each
    // in a beam-me slot.
    virtual void AddPlayableCharactersForThisLevel(KXArray<VLElement*>& elements, std::vector<VLbeamMe>& slots) = 0;
    virtual void AddRelicToCollection(const VLElementBonus* relic) = 0;
    virtual int32_t GetDescriptionIndex(const VLPCDescription* description) const = 0;
    // The character profile a gang member's description is made from, and a profile's key text.
    virtual const VLCharacterProfile* GetProfile(const VLPCDescription* description) const = 0;
    virtual std::string GetProfileKey(const VLCharacterProfile* profile) const = 0;
    virtual int32_t GetValue(VLCampaignValue value) const = 0;
    virtual void AddValue(VLCampaignValue value, int32_t amount) = 0;
    // Records the mission as won or lost.
    virtual void SetMissionDone(bool won, VLMission* mission) = 0;
    // A new peasant joins the gang (0xFFFF: any); the recruit, or null.
    virtual VLPCDescription* AddNewPeasantToGang(uint16_t peasant) = 0;
    // A free peasant of that profile, or null.
    virtual VLPCDescription* GetRandomPeasantFromGang(const VLCharacterProfile* profile) = 0;
    // The gang member's character is on the map in no beam-me slot (a reinforcement): the two
    // fields of its description that placing a character at a position sets.
    virtual void MarkOnMapWithoutSlot(VLPCDescription* description) = 0;
    // The gang member of that profile (null when the gang has none); a description joins the
    // characters, or leaves the gang.
    virtual VLPCDescription* GetCharacter(const VLCharacterProfile* profile) = 0;
    virtual void AddToCharacters(VLPCDescription* description) = 0;
    virtual void RemoveFromGang(VLPCDescription* description) = 0;
    // A description pointer in a save stream; false after a report.
    virtual bool SerializePCDescriptionPointer(KXFile& file, VLPCDescription*& description) = 0;
    // The flag that AddNewPeasantToGang sets when a reservist comes back.
    virtual bool IsReservistReturned() const = 0;
    virtual void SetReservistReturned(bool returned) = 0;
    // Blazon bookkeeping is on.
    virtual bool IsBlazonBookkeepingOn() const = 0;

    // The current mission and its design record: type (3 ambush, 6 tactical), location (8 the
    // camp), the bounds of the peasants it may bring.
    virtual VLMission* GetCurrentMission() const = 0;
    virtual uint32_t GetCurrentMissionType() const = 0;
    virtual uint32_t GetCurrentMissionLocation() const = 0;
    virtual uint16_t GetCurrentMissionNewPeasantsMin() const = 0;
    virtual uint16_t GetCurrentMissionNewPeasantsMax() const = 0;
    // The mission chosen next at the camp, and the chosen mission that needs blazons; null for none.
    virtual VLMission* GetSelectedMission() const = 0;
    virtual VLMission* GetBlazonMission() const = 0;
    // The current mission is the first of the campaign's mission list (no relic shows in it).
    virtual bool IsCurrentMissionFirst() const = 0;
    // A mission's identifier in its design record (the name of its loading-screen file).
    virtual std::string GetMissionIdentifier(const VLMission* mission) const = 0;
    // The mission profile's identifier and the names of its proto-level and mission files.
    virtual uint32_t GetMissionProfileId(const VLMission* mission) const = 0;
    virtual std::string GetProtoLevelName(const VLMission* mission) const = 0;
    virtual std::string GetMissionFileName(const VLMission* mission) const = 0;
    // The name the player knows a mission of that id by (its design record's third name, "The
    // stocks of Thornbury"); empty when the campaign has no such mission.
    virtual std::string GetMissionShownName(uint32_t missionId) const = 0;
    // The gang member's description at a campaign description index; null when there is none.
    virtual VLPCDescription* GetDescriptionAt(int32_t index) = 0;
    // Registers a generated peasant name; false, and nothing registered, when it is taken.
    virtual bool RegisterPeasantName(const std::wstring& name) = 0;

    // What the game object of a mission asks: the phase (0 the campaign is lost, -1 none), the
    // backup of the campaign at the mission's start and its copy into a save, the campaign's own
    // block of a save, the mission team emptied, the camp's production handed to the level.
    virtual int8_t GetARES() const = 0;
    // The campaign has come to its end with the mission just finished (its final mission won, or
    // a mission finished past the final phase): the main menu follows.
    virtual bool HasEnded() const = 0;
    virtual bool CreateBackup() = 0;
    virtual bool CopyBackupTo(KXFile& file) const = 0;
    virtual bool Serialize(KXFile& file) = 0;
    virtual void ResetMissionTeam() = 0;
    virtual void GetDataFromProductionSector() = 0;
    // The camp's production sector of a type (0 to 12) that scripts bind to the level; null for
    // another type.
    virtual VLSectorProduction* FindProductionSector(uint32_t type) = 0;
    // What mission scripts ask and change: a value set or lowered (SetValue plays the money jingle
    // on a rise of money), the blazons there are to win, the last mission played, the mission
    // team chosen for the next mission and whether it has every character and action required,
    // the gang, and whether a character of a profile is at the camp.
    virtual void SetValue(VLCampaignValue value, int32_t amount) = 0;
    virtual void SubstractValue(VLCampaignValue value, int32_t amount) = 0;
    virtual uint16_t GetMaxNumberOfBlazons() const = 0;
    virtual VLMission* GetPreviousMission() const = 0;
    virtual const std::vector<VLPCDescription*>& GetMissionTeam() const = 0;
    virtual void AddToMissionTeam(VLPCDescription* description) = 0;
    virtual void RemoveFromMissionTeam(VLPCDescription* description) = 0;
    virtual bool IsMissionTeamValid() const = 0;
    virtual void AddToGang(VLPCDescription* description) = 0;
    virtual bool IsInGang(const VLCharacterProfile* profile) const = 0;
    virtual bool IsInElmswold(const VLCharacterProfile* profile) const = 0;
    // The campaign report (money, gang, phase, missions, gang members) in the logs.
    virtual void LogReport() const = 0;

    // What the camp asks of the campaign (its start, blazons and conversions): whether the
    // mission's missing blazons can come from band men, from giving up the mission or from money;
    // the team members to convert (whole quotas, capped by the blazons missing); a member goes to
    // the reservists; whether a description is in the mission team; the chosen mission becomes
    // the next one (none: the selected one); the offered missions rebuilt, one removed; the
    // selected mission set; the camp's production sectors take their data back; the last pseudo
    // mission finished as the blazon mission.
    virtual bool CanConvertBandMenToBlazons(const VLMission* mission) const = 0;
    virtual bool CanConvertMissionToBlazons(const VLMission* mission) const = 0;
    virtual bool CanConvertMoneyToBlazons(const VLMission* mission) const = 0;
    virtual uint16_t GetNumberOfPeasantsToConvertToBlazons() const = 0;
    virtual void MoveFromGangToReservists(VLPCDescription* description) = 0;
    virtual bool IsInMissionTeam(const VLPCDescription* description) const = 0;
    virtual void SelectNextMission(const VLMission* chosen) = 0;
    virtual void DetermineAccessibleMissions() = 0;
    virtual void RemoveAccessibleMission(VLMission* mission) = 0;
    virtual void SetSelectedMission(VLMission* mission) = 0;
    virtual void SetDataToProductionSector() = 0;
    virtual uint32_t GetLastPseudoMissionId() const = 0;

    // The campaign in use (null before one is installed).
    inline static VLCampaignInterface* mpInstance = nullptr;
    static void ResetInstance() { mpInstance = nullptr; }
};
