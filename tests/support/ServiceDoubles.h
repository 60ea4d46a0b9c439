// Recording doubles of the world's services: each records every call in its CallLog
// (`mCalls`) and answers queries from its public fields. Install one for a test's scope with
// zrtest::Installed<Interface> (CallLog.h).
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "orrinvale/ai/VLAIInterface.h"
#include "orrinvale/engine/VLKeyConfig.h"
#include "orrinvale/campaign/VLActiveProfileInterface.h"
#include "orrinvale/campaign/VLCampaignInterface.h"
#include "orrinvale/campaign/VLMissionStatInterface.h"
#include "orrinvale/campaign/VLSectorProduction.h"
#include "orrinvale/game/VLGameInterface.h"
#include "orrinvale/game/VLGlobalOptionsInterface.h"
#include "orrinvale/game/VLPortraitInterface.h"
#include "orrinvale/game/VLSelectionMarkInterface.h"
#include "orrinvale/game/VLTitbitsInterface.h"
#include "orrinvale/levelmap/VLAmbushPoint.h"
#include "orrinvale/levelmap/VLSectorArchery.h"
#include "orrinvale/levelmap/VLSeekPoint.h"
#include "orrinvale/levelmap/VLPointScript.h"
#include "orrinvale/mapview/VLGraphicConfig.h"
#include "orrinvale/menus/VLMenusInterface.h"
#include "orrinvale/menus/VLBlazonSetInterface.h"
#include "orrinvale/menus/VLMinimapInterface.h"
#include "orrinvale/script/VLScriptInterface.h"
#include "orrinvale/sound/VLSoundConfig.h"
#include "orrinvale/sound/VLSoundInterface.h"
#include "tests/support/CallLog.h"
#include "tests/support/FixedRecord.h"
#include "orrinvale/game/VLShortBriefingsInterface.h"
#include "zozorev/core/KXArrayAutoDelete.h"
#include "zozorev/core/Toolbox.h"
#include "zozorev/geometry/KXGeoBoundingBox2D.h"

namespace zrtest {

// Sound double: commands go to the log and change no other state, while queries answer from the
// fields. A test therefore sets up the sources, the dialogue's end and the device's abilities
// itself, before the code under test asks.
class RecordingSound : public VLSoundInterface, public CallLog {
public:
    // Moves past the chunk, as a reader would.
    void InitializeSoundSourcesFromProtoStream(KXFile& file, uint32_t ambiance) override {
        // The ambiance is logged before the file is touched, so the entry is there whatever
        // happens while the chunk is skipped.
        Record("InitializeSoundSourcesFromProtoStream", ambiance);
        Toolbox::SkipChunk(file);
    }
    void PlayFx(uint32_t fx, const KXGeoPoint2D& point, VLmaterial material) override { Record("PlayFx", fx, point, material); }
    // The four source calls are logged only. None of them touches mvecSources or the source
    // itself, so a test that wants a created source to be found by id puts it in the vector.
    void CreateSoundSource(VLSoundSource* source) override { Record("CreateSoundSource", source); }
    void ActivateSoundSource(VLSoundSource* source) override { Record("ActivateSoundSource", source); }
    void DeactivateSoundSource(VLSoundSource* source) override { Record("DeactivateSoundSource", source); }
    void DeleteSoundSource(VLSoundSource* source) override { Record("DeleteSoundSource", source); }
    void PlayJingle(VLjingle jingle) override { Record("PlayJingle", jingle); }
    void PlayExclamation(VLexclamationGroup group, uint32_t set, uint16_t expression, int32_t parameter,
                         const KXGeoPoint2D& point, VLElementActor* actor) override {
        Record("PlayExclamation", group, set, expression, parameter, point, actor);
    }
    void StopExclamation(VLElementActor* actor) override { Record("StopExclamation", actor); }
    void PlayImpactFx(VLImpactKind kind, VLWeaponMaterial weapon, VLArmorMaterial armour,
                      const KXGeoPoint2D& point) override {
        Record("PlayImpactFx", kind, weapon, armour, point);
    }
    void PlayStrikeFx(VLStrikeKind kind, VLWeaponMaterial first, VLWeaponMaterial second,
                      const KXGeoPoint2D& point) override {
        Record("PlayStrikeFx", kind, first, second, point);
    }
    void SetListenPoint(const KXGeoPoint2D& point, float zoom) override { Record("SetListenPoint", point, zoom); }
    bool Serialize(KXFile& file) override {
        Record("Serialize");
        // With mbSerializeResult false the && stops before the file is touched: nothing is read or
        // written and the caller sees a failure, with the call already in the log.
        return mbSerializeResult && SerializeFixedRecord(file, "RecordingSound");
    }
    // The covering volume of the level's sources: muwCoveringVolume wherever asked.
    uint16_t GetLargestNoiseCoveringVolume(const KXGeoPoint3D&) const override { return muwCoveringVolume; }
    // The level's sources are mvecSources, by id (null: an emptied entry).
    bool HasLevelSoundSources() const override { return !mvecSources.empty(); }
    // An id at or past the end of mvecSources is reported through KXError and answered with null.
    // An emptied entry inside the range is answered with null too, but without a report.
    VLSoundSource* GetSoundSource(uint16_t id) override;
    int32_t GetIDForSoundSource(const VLSoundSource* source) const override {
        for (size_t i = 0; i < mvecSources.size(); ++i) {
            // The null test keeps a null source from matching an emptied entry: with sources
            // {null, A}, null gives -1 and not 0, while A gives 1.
            if (source != nullptr && mvecSources[i] == source) {
                return static_cast<int32_t>(i);
            }
        }
        // -1 is the answer for a null source as well as for one that is not in the vector.
        return -1;
    }
    void SetMusicMode(VLmusicMode mode) override { Record("SetMusicMode", mode); }
    void ForceMusicMode(VLmusicMode mode) override { Record("ForceMusicMode", mode); }
    bool IsSoundOn() const override { return mbSoundOn; }
    // Suspending and resuming are logged only; IsSoundOn goes on answering mbSoundOn as the test
    // left it.
    void SuspendAllSoundSources() override { Record("SuspendAllSoundSources"); }
    void ResumeAllSoundSources(const KXGeoPoint2D& point, float zoom) override {
        Record("ResumeAllSoundSources", point, zoom);
    }
    void ApplySoundSettings() override { Record("ApplySoundSettings"); }
    void EnterDialogue() override { Record("EnterDialogue"); }
    void LeaveDialogue() override { Record("LeaveDialogue"); }
    // Starting a dialogue succeeds whatever the path, and does not clear mbDialogFinished. A test
    // that wants the dialogue to last sets that flag to false first.
    bool PlayDialog(const std::string& path) override {
        Record("PlayDialog", path);
        return true;
    }
    // The dialogue ends when mbDialogFinished says so.
    bool IsDialogFinished() const override { return mbDialogFinished; }
    bool CloseDialog() override {
        Record("CloseDialog");
        return true;
    }
    float GetDialogVolume() override { return mfDialogVolume; }
    bool mbSoundOn = true;
    // True from the start, so a dialogue counts as finished as soon as it is begun, and code that
    // waits for its end does not hang in a test that ignores dialogues.
    bool mbDialogFinished = true;
    float mfDialogVolume = 0.0f;

    // The key is logged even when the answer is set to false, so a refused sound can still be
    // checked.
    bool PlayMenuSound(uint32_t key) override {
        Record("PlayMenuSound", key);
        return mbPlayMenuSoundResult;
    }
    bool Has3DSupport() const override { return mb3DSupport; }
    bool HasEAXSupport() const override { return mbEAXSupport; }
    void Activate(const VLMissionProfile* profile, bool bQuietAsAlert) override {
        Record("Activate", profile, bQuietAsAlert);
    }
    void Deactivate(bool full) override { Record("Deactivate", full); }
    // The mode is turned into a plain number for the log, so the entry holds the enumerator's
    // value.
    void SetMode(VLsoundMode mode) override { Record("SetMode", static_cast<uint32_t>(mode)); }
    void Hourglass() override { Record("Hourglass"); }
    void SettleMixer() override { Record("SettleMixer"); }

    bool mbSerializeResult = true;
    // The index is the source's id, so an entry is emptied by setting it to null; erasing it would
    // shift the ids of the later ones. The double never deletes the sources.
    std::vector<VLSoundSource*> mvecSources;
    bool mbPlayMenuSoundResult = true;
    // The device's capabilities: neither, as on this platform.
    bool mb3DSupport = false;
    bool mbEAXSupport = false;
    uint16_t muwCoveringVolume = 0;
};

// Campaign double: the eight numbered values, the mission pointers and the lists of descriptions
// are plain fields that a test fills. Some calls only log, others also change the field behind the
// matching query; the ones that change something say so below. The raw pointers in its fields are
// not owned, so what they point to must live as long as the double uses them.
class RecordingCampaign : public VLCampaignInterface, public CallLog {
public:
    void AddPlayableCharactersForThisLevel(KXArray<VLElement*>& elements, std::vector<VLbeamMe>& slots) override {
        Record("AddPlayableCharactersForThisLevel");
        // Without a function from the test the arrays stay as they came in. The check is needed
        // because calling an empty std::function throws.
        if (mPlaceTeam) {
            mPlaceTeam(elements, slots);
        }
    }
    void AddRelicToCollection(const VLElementBonus* relic) override { Record("AddRelicToCollection", relic); }
    // The description's place in mvecDescriptions, else mlDescriptionIndex.
    int32_t GetDescriptionIndex(const VLPCDescription* description) const override {
        // The first match wins, so a description listed twice answers its lower index.
        for (size_t i = 0; i < mvecDescriptions.size(); ++i) {
            if (mvecDescriptions[i] == description) {
                return static_cast<int32_t>(i);
            }
        }
        // The default of 0 is also the index of the first listed description; a test that must
        // tell the two apart sets another value.
        return mlDescriptionIndex;
    }
    // A description without an entry has a null profile. IsInGang relies on this lookup as well.
    const VLCharacterProfile* GetProfile(const VLPCDescription* description) const override {
        const auto found = mmapProfiles.find(description);
        return found != mmapProfiles.end() ? found->second : nullptr;
    }
    std::string GetProfileKey(const VLCharacterProfile* profile) const override {
        // find is used rather than operator[], which would add an entry and cannot be called on
        // the map in a const method.
        const auto found = mmapProfileKeys.find(profile);
        return found != mmapProfileKeys.end() ? found->second : std::string();
    }
    int32_t GetValue(VLCampaignValue value) const override {
        // Values 0 to 7 live in the array and the rest in the map. Value 7 reads malValues[7],
        // while value 8 looks in mmapOtherValues and gives 0 when it has no entry.
        if (value < 8) return malValues[value];
        const auto found = mmapOtherValues.find(value);
        return found != mmapOtherValues.end() ? found->second : 0;
    }
    void AddValue(VLCampaignValue value, int32_t amount) override {
        Record("AddValue", value, amount);
        // The test keeps the write inside the eight-entry array. For value 8 or above the call is
        // logged and mmapOtherValues stays as it is.
        if (value < 8) {
            malValues[value] += amount;
        }
    }
    // Only logged: neither the mission pointers nor mbEnded follow from a mission being done.
    void SetMissionDone(bool won, VLMission* mission) override { Record("SetMissionDone", won, mission); }
    // No description is made for the peasant, so callers get null and the gang stays the same.
    VLPCDescription* AddNewPeasantToGang(uint16_t peasant) override {
        Record("AddNewPeasantToGang", peasant);
        return nullptr;
    }
    // The same description is given at each call, whatever the profile, and it stays in mvecGang
    // if it was there. It is null until the test sets it.
    VLPCDescription* GetRandomPeasantFromGang(const VLCharacterProfile* profile) override {
        Record("GetRandomPeasantFromGang", profile);
        return mpRandomPeasant;
    }
    void MarkOnMapWithoutSlot(VLPCDescription* description) override { Record("MarkOnMapWithoutSlot", description); }
    // The profile is logged but does not choose the answer: mpCharacter is returned for every
    // profile.
    VLPCDescription* GetCharacter(const VLCharacterProfile* profile) override {
        Record("GetCharacter", profile);
        return mpCharacter;
    }
    // The description joins the characters (mvecDescriptions), as the campaign's list; the double
    // does not own it.
    void AddToCharacters(VLPCDescription* description) override {
        Record("AddToCharacters", description);
        mvecDescriptions.push_back(description);
    }
    // Logs only; mvecGang keeps the description, so IsInGang may still answer true afterwards.
    void RemoveFromGang(VLPCDescription* description) override { Record("RemoveFromGang", description); }
    // Neither the file nor the pointer is touched: the caller's description comes back as it went
    // in, on loading as on saving, and the call always succeeds.
    bool SerializePCDescriptionPointer(KXFile&, VLPCDescription*& description) override {
        Record("SerializePCDescriptionPointer", description);
        return true;
    }
    bool IsReservistReturned() const override { return mbReservistReturned; }
    // The flag follows the call, so IsReservistReturned answers the last value set, by the code
    // under test or by the test.
    void SetReservistReturned(bool returned) override {
        Record("SetReservistReturned", returned);
        mbReservistReturned = returned;
    }
    bool IsBlazonBookkeepingOn() const override { return mbBlazonBookkeeping; }
    // The current, selected and blazon missions are separate pointers. Setting one does not move
    // the others, and each is null until it is set.
    VLMission* GetCurrentMission() const override { return mpCurrentMission; }
    VLMission* GetSelectedMission() const override { return mpSelectedMission; }
    VLMission* GetBlazonMission() const override { return mpBlazonMission; }
    uint32_t GetCurrentMissionType() const override { return mulMissionType; }
    uint32_t GetCurrentMissionLocation() const override { return mulMissionLocation; }
    // The two bounds are answered as they stand, with no check that the minimum is not above the
    // maximum.
    uint16_t GetCurrentMissionNewPeasantsMin() const override { return muwNewPeasantsMin; }
    uint16_t GetCurrentMissionNewPeasantsMax() const override { return muwNewPeasantsMax; }
    bool IsCurrentMissionFirst() const override { return mbFirstMission; }
    // The identifier the test gives the mission (mmapMissionIdentifiers), else an empty one.
    std::string GetMissionIdentifier(const VLMission* mission) const override {
        const auto found = mmapMissionIdentifiers.find(mission);
        return found != mmapMissionIdentifiers.end() ? found->second : std::string();
    }

    // The shown name the test gives the mission of that id (mmapMissionShownNames), else none.
    std::string GetMissionShownName(uint32_t missionId) const override {
        const auto found = mmapMissionShownNames.find(missionId);
        return found != mmapMissionShownNames.end() ? found->second : std::string();
    }
    std::map<uint32_t, std::string> mmapMissionShownNames;

    // The game object's side: the phase and whether the campaign has ended; the backup, the save
    // block and its copy are the eight values (the backup those at CreateBackup).
    int8_t GetARES() const override { return mcARES; }
    bool HasEnded() const override { return mbEnded; }
    bool CreateBackup() override {
        Record("CreateBackup");
        // The backup is a copy, so later changes to malValues do not reach it. The map of other
        // values is not part of it: with value 2 at 50 and value 9 at 5, only the 50 is kept.
        std::copy(std::begin(malValues), std::end(malValues), std::begin(malBackupValues));
        return true;
    }
    bool CopyBackupTo(KXFile& file) const override {
        // A missing backup file: reported, nothing written.
        if (mbBackupMissing) return false;
        // SerializeValues takes an array it may write to, and this method is const, hence the
        // local copy. Were the file open for loading, only the copy would change, not the backup.
        int32_t values[8];
        std::copy(std::begin(malBackupValues), std::end(malBackupValues), std::begin(values));
        return SerializeValues(file, values);
    }
    bool Serialize(KXFile& file) override {
        // Only loading is limited. With mlReadsLeft at 2, two reads go through and bring it to 0,
        // and the third returns false here before the file is touched.
        if (file.IsLoading() && mlReadsLeft == 0) return false;
        // The test for a count above 0 leaves -1 alone, so an unlimited double stays unlimited.
        if (file.IsLoading() && mlReadsLeft > 0) --mlReadsLeft;
        return SerializeValues(file, malValues);
    }
    // The reads of the save block that go through before every later one is refused, as a
    // reader refuses what it cannot take; -1: every read goes through.
    int32_t mlReadsLeft = -1;
    // Only logged: mvecMissionTeam keeps its members.
    void ResetMissionTeam() override { Record("ResetMissionTeam"); }
    void GetDataFromProductionSector() override { Record("GetDataFromProductionSector"); }
    // The production sectors of the types below mvecProductionSectors' size.
    VLSectorProduction* FindProductionSector(uint32_t type) override {
        // The pointer goes into the vector itself, so the caller's changes are kept for the test
        // to look at. It stays valid only until the vector grows or is cleared.
        return type < mvecProductionSectors.size() ? &mvecProductionSectors[type] : nullptr;
    }
    // The index is the sector's type: three entries answer types 0, 1 and 2, and type 3 gets null.
    std::vector<VLSectorProduction> mvecProductionSectors;
    // The scripts' side: values 0 to 7 in malValues, the others in mmapOtherValues; the mission
    // team, the gang and the camp as lists of the test.
    void SetValue(VLCampaignValue value, int32_t amount) override {
        // Both sides of the conditional are int32_t lvalues, so it yields the slot itself and the
        // assignment writes into the array or the map.
        Record("SetValue", value, amount);
        (value < 8 ? malValues[value] : mmapOtherValues[value]) = amount;
    }
    void SubstractValue(VLCampaignValue value, int32_t amount) override {
        // operator[] makes a missing entry at 0 before the subtraction, so taking 3 from value 9
        // when it has no entry leaves -3. There is no lower bound for the array's values either.
        Record("SubstractValue", value, amount);
        (value < 8 ? malValues[value] : mmapOtherValues[value]) -= amount;
    }
    uint16_t GetMaxNumberOfBlazons() const override { return muwMaxBlazons; }
    VLMission* GetPreviousMission() const override { return mpPreviousMission; }
    const std::vector<VLPCDescription*>& GetMissionTeam() const override { return mvecMissionTeam; }
    void AddToMissionTeam(VLPCDescription* description) override {
        Record("AddToMissionTeam", description);
        // A description joins the team once. A second call with the same one is logged but leaves
        // the list and its order alone.
        if (std::find(mvecMissionTeam.begin(), mvecMissionTeam.end(), description) == mvecMissionTeam.end())
            mvecMissionTeam.push_back(description);
    }
    void RemoveFromMissionTeam(VLPCDescription* description) override {
        Record("RemoveFromMissionTeam", description);
        // std::remove only moves the kept members forward, so erase has to cut off the tail. A
        // description that is not in the team makes the range empty and nothing changes.
        mvecMissionTeam.erase(std::remove(mvecMissionTeam.begin(), mvecMissionTeam.end(), description),
                              mvecMissionTeam.end());
    }
    bool IsMissionTeamValid() const override { return mbMissionTeamValid; }
    void AddToGang(VLPCDescription* description) override {
        Record("AddToGang", description);
        // Unlike the mission team, the gang takes the same description twice.
        mvecGang.push_back(description);
    }
    bool IsInGang(const VLCharacterProfile* profile) const override {
        // Members are compared by the profile that mmapProfiles gives them, not by anything in the
        // description. A member without an entry has a null profile, so asking for a null profile
        // finds it.
        return std::any_of(mvecGang.begin(), mvecGang.end(),
                           [&](const VLPCDescription* member) { return GetProfile(member) == profile; });
    }
    // The camp is a list of profiles, so it is searched directly and does not depend on mvecGang
    // or mmapProfiles.
    bool IsInElmswold(const VLCharacterProfile* profile) const override {
        return std::find(mvecAtCamp.begin(), mvecAtCamp.end(), profile) != mvecAtCamp.end();
    }
    // The interface has this method const, while Record needs an object it can change, hence the
    // cast. It is valid as long as the double itself is not declared const.
    void LogReport() const override { const_cast<RecordingCampaign*>(this)->Record("LogReport"); }
    // Holds the values from 8 upwards. Entries below 8 would never be read, as GetValue takes
    // those from malValues.
    std::map<uint32_t, int32_t> mmapOtherValues;
    uint16_t muwMaxBlazons = 0;
    VLMission* mpPreviousMission = nullptr;
    std::vector<VLPCDescription*> mvecMissionTeam;
    bool mbMissionTeamValid = false;
    std::vector<VLPCDescription*> mvecGang;
    std::vector<const VLCharacterProfile*> mvecAtCamp;
    // One routine for both directions, shared by Serialize and CopyBackupTo, so the save block and
    // the backup have the same layout: the tag, then the eight values in order. A tag that is
    // refused ends it before any value is reached.
    static bool SerializeValues(KXFile& file, int32_t (&values)[8]) {
        VLSaveFields fields(file, "zrtest");
        if (!fields.Tag("RecordingCampaign")) return false;
        // Values are handed over one at a time and the first failure stops the loop, so the values
        // before it have already been processed when false is returned.
        for (int32_t& value : values)
            if (!fields.Value(value)) return false;
        return true;
    }
    int8_t mcARES = 1;
    bool mbEnded = false;
    // Zeros until CreateBackup is called, so copying the backup earlier writes eight zeros rather
    // than failing. Only mbBackupMissing makes CopyBackupTo fail on its own account.
    int32_t malBackupValues[8] = {};
    bool mbBackupMissing = false;

    VLPCDescription* mpCharacter = nullptr;
    int32_t malValues[8] = {};
    int32_t mlDescriptionIndex = 0;
    // The profiles of descriptions, and the keys of profiles.
    std::map<const VLPCDescription*, const VLCharacterProfile*> mmapProfiles;
    std::map<const VLCharacterProfile*, std::string> mmapProfileKeys;
    VLPCDescription* mpRandomPeasant = nullptr;
    bool mbReservistReturned = false;
    bool mbBlazonBookkeeping = false;
    VLMission* mpCurrentMission = nullptr;
    VLMission* mpSelectedMission = nullptr;
    VLMission* mpBlazonMission = nullptr;
    uint32_t mulMissionType = 0;
    uint32_t mulMissionLocation = 0;
    uint16_t muwNewPeasantsMin = 0;
    uint16_t muwNewPeasantsMax = 0;
    bool mbFirstMission = false;
    // Keyed by the mission's address, so the missions themselves are never looked into and need no
    // contents of their own.
    std::map<const VLMission*, std::string> mmapMissionIdentifiers;

    // The mission's files: its profile's identifier and names (the same for every mission).
    uint32_t GetMissionProfileId(const VLMission*) const override { return mulMissionProfileId; }
    std::string GetProtoLevelName(const VLMission*) const override { return mstrProtoLevelName; }
    std::string GetMissionFileName(const VLMission*) const override { return mstrMissionFileName; }
    // The negative test comes first because the cast to size_t would turn -1 into a huge number.
    // With two descriptions, 0 and 1 give an entry, while -1 and 2 give null.
    VLPCDescription* GetDescriptionAt(int32_t index) override {
        return index >= 0 && static_cast<size_t>(index) < mvecDescriptions.size() ? mvecDescriptions[index] : nullptr;
    }
    uint32_t mulMissionProfileId = 0;
    std::string mstrProtoLevelName;
    std::string mstrMissionFileName;
    // Serves both directions, index to description and back, so the order matters: inserting in
    // the middle changes the answers for the later ones. AddToCharacters appends without looking
    // for duplicates.
    std::vector<VLPCDescription*> mvecDescriptions;
    // The peasant names registered.
    bool RegisterPeasantName(const std::wstring& name) override {
        // The name is added only if the search found nothing; the comma expression then gives
        // true. A first registration returns true and adds the name, a second one returns false
        // and leaves the list alone.
        return std::find(mvecPeasantNames.begin(), mvecPeasantNames.end(), name) == mvecPeasantNames.end() &&
               (mvecPeasantNames.push_back(name), true);
    }
    std::vector<std::wstring> mvecPeasantNames;
    // Makes the mission team (AddPlayableCharactersForThisLevel), when set.
    std::function<void(KXArray<VLElement*>&, std::vector<VLbeamMe>&)> mPlaceTeam;
    // The camp's questions answer the test's settings; the changes are recorded (the selected
    // mission and the team follow them).
    bool CanConvertBandMenToBlazons(const VLMission*) const override { return mbCanConvertBandMen; }
    bool CanConvertMissionToBlazons(const VLMission*) const override { return mbCanConvertMission; }
    bool CanConvertMoneyToBlazons(const VLMission*) const override { return mbCanConvertMoney; }
    uint16_t GetNumberOfPeasantsToConvertToBlazons() const override { return muwPeasantsToConvert; }
    // Only logged: the description stays in mvecGang, so the questions about the gang answer as
    // before.
    void MoveFromGangToReservists(VLPCDescription* description) override {
        Record("MoveFromGangToReservists", description);
    }
    bool IsInMissionTeam(const VLPCDescription* description) const override {
        return std::find(mvecMissionTeam.begin(), mvecMissionTeam.end(), description) != mvecMissionTeam.end();
    }
    // Logs the mission chosen without selecting it; mpSelectedMission changes through
    // SetSelectedMission or by the test.
    void SelectNextMission(const VLMission* chosen) override { Record("SelectNextMission", chosen); }
    void DetermineAccessibleMissions() override { Record("DetermineAccessibleMissions"); }
    void RemoveAccessibleMission(VLMission* mission) override { Record("RemoveAccessibleMission", mission); }
    void SetSelectedMission(VLMission* mission) override {
        Record("SetSelectedMission", mission);
        // GetSelectedMission answers this mission from now on, null included.
        mpSelectedMission = mission;
    }
    void SetDataToProductionSector() override { Record("SetDataToProductionSector"); }
    uint32_t GetLastPseudoMissionId() const override { return mulLastPseudoMissionId; }
    // The three conversions are refused by default and do not depend on the mission passed in, so
    // a test that needs different answers for two missions changes the flag between the questions.
    bool mbCanConvertBandMen = false;
    bool mbCanConvertMission = false;
    bool mbCanConvertMoney = false;
    uint16_t muwPeasantsToConvert = 0;
    uint32_t mulLastPseudoMissionId = 0;
};

// Profile double with nothing but queries. It keeps no log, and a test changes the player's
// settings by writing to the fields.
class ActiveProfileDouble : public VLActiveProfileInterface {
public:
    uint16_t GetDifficulty() const override { return muwDifficulty; }
    uint16_t GetTalkLevel() const override { return muwTalkLevel; }
    float GetScreenWidth() const override { return mfScreenWidth; }
    float GetScreenHeight() const override { return mfScreenHeight; }
    // The three configurations are returned by reference to the fields, so a caller that holds on
    // to one sees later changes by the test, and must not outlive the double.
    const VLGraphicConfig& GetGraphicConfig() const override { return mGraphicConfig; }
    const VLKeyConfig& GetKeyConfig() const override { return mKeyConfig; }
    const VLSoundConfig& GetSoundConfig() const override { return mSoundConfig; }
    uint32_t GetScore() const override { return mulScore; }
    uint32_t GetSparedShare() const override { return mulSparedShare; }
    uint32_t GetPlayTime() const override { return mulPlayTime; }

    uint16_t muwDifficulty = 1;
    uint32_t mulScore = 0;
    uint32_t mulSparedShare = 0;
    uint32_t mulPlayTime = 0;
    uint16_t muwTalkLevel = 1;
    // Width and height are independent of each other and of the graphic configuration; a test of
    // another screen size sets both.
    float mfScreenWidth = 1024.0f;
    float mfScreenHeight = 768.0f;
    VLGraphicConfig mGraphicConfig;
    // Every key unbound, preset 2, until a test binds some.
    VLKeyConfig mKeyConfig{std::vector<uint16_t>(VLKeyConfig::StoredKeyCount, 0).data(), 2};
    VLSoundConfig mSoundConfig;
};

// Mission statistics double. The Set calls are logged and not stored, while money, score and lost
// characters are also added up, so a test can check the total instead of each call.
class RecordingMissionStat : public VLMissionStatInterface, public CallLog {
public:
    void AddNewPC(const VLPCDescription* description) override { Record("AddNewPC", description); }
    void RemoveNewPC(VLPCDescription* description) override { Record("RemoveNewPC", description); }
    void SetMoneyInBonuses(uint32_t money) override { Record("SetMoneyInBonuses", money); }
    void SetMoneyCarried(uint32_t money) override { Record("SetMoneyCarried", money); }
    void SetEnemySoldiers(uint32_t soldiers) override { Record("SetEnemySoldiers", soldiers); }
    void SetSoldiersSpared(uint32_t soldiers) override { Record("SetSoldiersSpared", soldiers); }
    void SetRecruits(uint32_t recruits) override { Record("SetRecruits", recruits); }
    void AddKilledSoldier() override { Record("AddKilledSoldier"); }
    // Counted but not logged: a test looks at muwLost or GetLostCharacters, not at the log.
    void AddLostCharacter() override { ++muwLost; }
    uint16_t GetLostCharacters() const override { return muwLost; }
    // Not logged, unlike the serializing of most doubles here, and the running totals are not
    // passed on.
    bool Serialize(KXFile& file) override { return SerializeFixedRecord(file, "RecordingMissionStat"); }
    void AddMoneyGained(int32_t amount) override {
        Record("AddMoneyGained", amount);
        // The amounts are signed, so a loss lowers the total: 100 followed by -30 leaves 70, with
        // both calls in the log.
        mlMoneyGained += amount;
    }
    void AddScoreGained(int32_t amount) override {
        Record("AddScoreGained", amount);
        mlScoreGained += amount;
    }

    uint16_t muwLost = 0;
    int32_t mlMoneyGained = 0;
    int32_t mlScoreGained = 0;
};

// Double of the short briefings. Adding one or marking it done is only logged, and the queries
// answer from what the test put in mvecIds and mulPrimary.
class RecordingShortBriefings : public VLShortBriefingsInterface, public CallLog {
public:
    bool Serialize(KXFile& file) override {
        Record("Serialize");
        return SerializeFixedRecord(file, "RecordingShortBriefings");
    }
    // mvecIds does not grow here: HasShortBriefing still answers false for this id until the test
    // lists it.
    void AddShortBriefing(uint32_t id, bool primary) override { Record("AddShortBriefing", id, primary); }
    void DoneShortBriefing(uint32_t id) override { Record("DoneShortBriefing", id); }
    bool HasShortBriefing(uint32_t id) const override {
        return std::find(mvecIds.begin(), mvecIds.end(), id) != mvecIds.end();
    }
    // Only the primary count can be set; for the others the answer is 0 at all times.
    uint32_t GetShortBriefingNumber(bool primary) const override { return primary ? mulPrimary : 0; }
    // The window is logged, the box is not, and no widget is made.
    void CreateWidgets(VLMenuWindow* window, const KXGeoBoundingBox2D&) override { Record("CreateWidgets", window); }
    void DestroyWidgets() override { Record("DestroyWidgets"); }

    // What HasShortBriefing and GetShortBriefingNumber answer.
    std::vector<uint32_t> mvecIds;
    uint32_t mulPrimary = 0;
};

// Double of the game object. Most calls are logged only, but it follows the blazon conversion
// mode, keeps the displayed messages, and can run a drawing of the test's when asked for a frame.
class RecordingGame : public VLGameInterface, public CallLog {
public:
    void DisableWidgetStartMissionTemp(bool disable) override { Record("DisableWidgetStartMissionTemp", disable); }
    void DisableWidgetQuitMissionTemp(bool disable) override { Record("DisableWidgetQuitMissionTemp", disable); }
    void EnableWidgetStartMission(bool enable) override { Record("EnableWidgetStartMission", enable); }
    void EnableWidgetQuitMission(bool enable) override { Record("EnableWidgetQuitMission", enable); }
    // All three arguments go into the log, the text included, whereas DisplayMessage keeps its
    // text apart.
    void DisplayMissionState(const std::wstring& text, VLsubTypeSimpleMessage button, bool flag) override {
        Record("DisplayMissionState", text, button, flag);
    }
    void UpdateBlazons(VLMenuCampaignMap* map, VLMenuMissionDescription* description, VLMenuBuyBlazons* shop,
                       bool flag) override {
        Record("UpdateBlazons", map, description, shop, flag);
    }
    VLPCInterface* GetCharacterForPortraitIndex(uint16_t index) override {
        // The limit matches the five entries of mapPortraitCharacters. Index 4 is the last that is
        // looked up; 5 and above give null without touching the array.
        return index < 5 ? mapPortraitCharacters[index] : nullptr;
    }
    // The portrait calls are logged without changing mapPortraitCharacters, so the characters stay
    // where the test put them.
    void ResetPortraits() override { Record("ResetPortraits"); }
    void AddPortrait(VLPortraitInterface* portrait) override { Record("AddPortrait", portrait); }
    void RemovePortrait(VLPortraitInterface* portrait) override { Record("RemovePortrait", portrait); }
    void UpdatePortraitsDelayed() override { Record("UpdatePortraitsDelayed"); }
    void StartRecordingMacroFromOutside() override { Record("StartRecordingMacroFromOutside"); }
    void ApplyUserInterfaceShortcuts() override { Record("ApplyUserInterfaceShortcuts"); }
    void GenerateDeadZoneForMouseInput() override { Record("GenerateDeadZoneForMouseInput"); }
    bool IsCamp() const override { return mbCamp; }
    bool IsMenToBlazonConversion() const override { return mbMenToBlazons; }
    bool Serialize(KXFile& file) override {
        Record("Serialize");
        return SerializeFixedRecord(file, "RecordingGame");
    }
    bool IsRestartPossible() const override { return mbRestartPossible; }
    // Null until the test supplies an interface, which it goes on owning.
    KXUI* GetUI() override { return mpUI; }
    // Records the call, then draws the frame when the test gave a drawing.
    void Refresh(bool bCursor, bool bFlip) override {
        Record("Refresh", bCursor, bFlip);
        // The log entry is made first, so calls that the drawing itself makes on this double come
        // after it.
        if (mDraw) mDraw();
    }
    uint32_t GetPendingOperationType() const override { return mulPendingOperationType; }
    // Records the call and takes the mode.
    void SetMenToBlazonConversionMode(bool bOn) override {
        Record("SetMenToBlazonConversionMode", bOn);
        mbMenToBlazons = bOn;
    }
    void UpdateInformationBars() override { Record("UpdateInformationBars"); }
    void UpdateMissionTeam() override { Record("UpdateMissionTeam"); }
    // Records the call and keeps the message.
    void DisplayMessage(const std::wstring& text, uint32_t frames) override {
        Record("DisplayMessage", frames);
        // The log entry holds only the number of frames; the text is kept here in the order of the
        // calls, so the first message is mvecMessages[0].
        mvecMessages.push_back(text);
    }

    VLPCInterface* mapPortraitCharacters[5] = {};
    std::vector<std::wstring> mvecMessages;
    bool mbCamp = false;
    bool mbMenToBlazons = false;
    bool mbRestartPossible = true;
    KXUI* mpUI = nullptr;
    // May stay empty, in which case a refresh is only logged.
    std::function<void()> mDraw;
    uint32_t mulPendingOperationType = 0;
};

// Double of the small markers. It hands out ids as the callers need them, logs the changes, and
// keeps rendered texts in separate lists. Added markers are not stored: phases and running states
// come from maps that the test fills.
class RecordingTitbits : public VLTitbitsInterface, public CallLog {
public:
    uint32_t AddTitbit(const KXGeoPoint3D& point, uint16_t layer, VLtitbitKind kind, VLElement* element, uint16_t value,
                       VLPCInterface* pc, bool run, uint32_t id) override {
        Record("AddTitbit", point, layer, kind, element, value, pc, run, id);
        // 0xFFFFFFFF asks for a new id, and any other id is given back as it came. Starting from
        // 0, calls with 0xFFFFFFFF, 7 and 0xFFFFFFFF return 0, 7 and 1; the 7 does not move the
        // counter.
        return id == 0xFFFFFFFF ? mulNextId++ : id;
    }
    void RemoveTitbit(VLtitbitKind kind, VLElement* element) override { Record("RemoveTitbit", kind, element); }
    // Always answers false, whether or not markers were added for this slot before.
    bool RemoveQuickActionTitbitsFor(VLPCInterface* pc, uint16_t slot) override {
        Record("RemoveQuickActionTitbitsFor", pc, slot);
        return false;
    }
    void RemoveUnconsciousStarsIf(VLElementActor* actor) override { Record("RemoveUnconsciousStarsIf", actor); }
    void SetBlinking(VLPCInterface* pc, uint16_t slot, bool blinking) override { Record("SetBlinking", pc, slot, blinking); }
    void ResetBlinking() override { Record("ResetBlinking"); }
    void Update() override { Record("Update"); }
    void RemoveLock() override { Record("RemoveLock"); }
    void LoadFromResource() override { Record("LoadFromResource"); }
    bool Serialize(KXFile& file) override {
        Record("Serialize");
        return SerializeFixedRecord(file, "RecordingTitbits");
    }
    void PrepareRefresh() override { Record("PrepareRefresh"); }
    // The box is left out of the log; the surface, zoom and depth are enough to tell the calls
    // apart.
    void Refresh(uint32_t surface, float zoom, const KXGeoBoundingBox2D&, float depth) override {
        Record("Refresh", surface, zoom, depth);
    }
    void RefreshTitbitChain(VLPCInterface* pc) override { Record("RefreshTitbitChain", pc); }
    // The rendering methods are const and write to mutable lists instead of the log, so a test
    // reads the texts there and finds no entry for them in the log.
    void RenderTextBackground(const std::wstring& text, const KXGeoPoint2D& point) const override {
        mvecTexts.emplace_back(text, point);
    }
    void RenderText(const std::wstring& text, const KXGeoBoundingBox2D& box, uint32_t flags) const override {
        // Text, box and flags are copied, so the caller may change or drop its own afterwards.
        mvecBoxedTexts.push_back({text, box, flags});
    }
    void RenderTextBackground(const std::wstring& text, const KXGeoBoundingBox2D& box, uint32_t mode) const override {
        mvecBackgroundBoxedTexts.push_back({text, box, mode});
    }
    bool RenderMessage(const std::wstring& text, const KXGeoBoundingBox2D& area) const override {
        // A message has no flags of its own, so the third member of BoxedText is filled with 0.
        // The answer is true whatever the size of the area.
        mvecMessages.push_back({text, area, 0});
        return true;
    }
    // The phases and kinds of the markers by id (65535 and false for an id not listed).
    uint16_t GetPhase(uint32_t id) const override {
        const auto found = mmapPhases.find(id);
        return found != mmapPhases.end() ? found->second : 0xFFFF;
    }
    // count is asked first because at throws for an id that is not in the map. An id listed as
    // false and one that is not listed both answer false.
    bool IsRunningForQA(uint32_t id) const override { return mmapRunning.count(id) != 0 && mmapRunning.at(id); }
    // Nothing here fills this map: an id fresh from AddTitbit has the phase 65535 until the test
    // gives it one.
    std::map<uint32_t, uint16_t> mmapPhases;
    std::map<uint32_t, bool> mmapRunning;
    // The texts rendered, with their points, and those laid out in boxes.
    mutable std::vector<std::pair<std::wstring, KXGeoPoint2D>> mvecTexts;
    // Shared by the three lists of boxed texts. mulFlags holds the flags in mvecBoxedTexts, the
    // mode in mvecBackgroundBoxedTexts and 0 in mvecMessages.
    struct BoxedText {
        std::wstring mText;
        KXGeoBoundingBox2D mBox;
        uint32_t mulFlags;
    };
    mutable std::vector<BoxedText> mvecBoxedTexts;
    // The texts drawn over a dark background in boxes, with their modes.
    mutable std::vector<BoxedText> mvecBackgroundBoxedTexts;
    // The game's messages over the map, with the areas they were laid out in.
    mutable std::vector<BoxedText> mvecMessages;

    // The next id to hand out. A test can set it beforehand to get ids that differ from its
    // indexes.
    uint32_t mulNextId = 0;
};

// Records each mark drawn: its point, layer and flags.
class RecordingSelectionMark : public VLSelectionMarkInterface, public CallLog {
public:
    void LoadFromResource() override { Record("LoadFromResource"); }
    // The box comes without a name and is not logged, so a test of the clipping area cannot be
    // made from this entry.
    void DrawAt(uint32_t surface, float zoom, const KXGeoBoundingBox2D&, const KXGeoPoint2D& point, uint16_t layer,
                bool masked, bool fighting) override {
        Record("DrawAt", surface, zoom, point, layer, masked, fighting);
    }
};

// Portrait double. Widget and resource calls are logged, while ammunition counts and visibility
// are also kept in fields. Message pointers are logged as they come; the double neither stores nor
// deletes them.
class RecordingPortrait : public VLPortraitInterface, public CallLog {
public:
    void BlinkGuard() override { Record("BlinkGuard"); }
    // The index test stands before the array access, so ids from 8 upwards answer false instead of
    // reading past the end.
    bool IsActionWidgetEnabled(uint16_t id) const override { return id < 8 && mabActionEnabled[id]; }
    void SetLifeLevel(uint16_t life, uint16_t most) override { Record("SetLifeLevel", life, most); }
    // The calls that enable or disable widgets are logged without touching mabActionEnabled. A
    // test that wants IsActionWidgetEnabled to follow them changes the array itself.
    void DisableActionWidget(uint16_t slot) override { Record("DisableActionWidget", slot); }
    void EnableActionWidget(uint16_t slot) override { Record("EnableActionWidget", slot); }
    void DisableAllActionWidgets() override { Record("DisableAllActionWidgets"); }
    void EnableAllActionWidgets() override { Record("EnableAllActionWidgets"); }
    void SelectActionWidget(uint16_t slot) override { Record("SelectActionWidget", slot); }
    void UnselectAllActionWidgets() override { Record("UnselectAllActionWidgets"); }
    void Burn() override { Record("Burn"); }
    // Succeeds without reading or writing anything, so a portrait leaves the file's position as it
    // was.
    bool Serialize(KXFile&) override {
        Record("Serialize");
        return true;
    }
    void SetScrollResource(uint32_t first, uint32_t second, uint32_t third) override {
        Record("SetScrollResource", first, second, third);
    }
    void SetVisageResource(uint32_t resource) override { Record("SetVisageResource", resource); }
    void SetAmuletResource(uint32_t resource) override { Record("SetAmuletResource", resource); }
    void SetGuardResource(uint32_t resource) override { Record("SetGuardResource", resource); }
    void SetTrumpetResource(uint32_t resource) override { Record("SetTrumpetResource", resource); }
    // The entry lists the slot, the resource, the five messages in the order of the parameters and
    // the tooltip, so two messages swapped by a caller show up in the log.
    void SetParametersForAction(uint16_t slot, uint32_t resource, VLMessagePC* select, VLMessagePC* unselect,
                                VLMessagePC* noAction, VLMessagePC* dropOne, VLMessagePC* dropFive,
                                uint32_t tooltip) override {
        Record("SetParametersForAction", slot, resource, select, unselect, noAction, dropOne, dropFive, tooltip);
    }
    void SetTwoButtonsMode() override { Record("SetTwoButtonsMode"); }
    void SetQuickActionResource(uint16_t slot, uint32_t first, uint32_t second, VLMessagePC* blink,
                                VLMessagePC* start, VLMessagePC* abort) override {
        Record("SetQuickActionResource", slot, first, second, blink, start, abort);
    }
    void SetAmmoCount(uint16_t slot, uint16_t count) override {
        Record("SetAmmoCount", slot, count);
        // There is room for slots 0 to 2. A count for slot 3 is logged and not kept, and the last
        // count set for a slot replaces the one before.
        if (slot < 3) mauwAmmoCount[slot] = count;
    }
    bool IsShown() const override { return mbShown; }
    // Visibility is a state and not an event here: it is kept without a log entry, and IsShown
    // answers the last value.
    void SetShown(bool shown) override { mbShown = shown; }
    void EnableTrumpet() override { Record("EnableTrumpet"); }

    // All eight start enabled, so code that asks before using an action goes ahead unless the test
    // says otherwise.
    bool mabActionEnabled[8] = {true, true, true, true, true, true, true, true};
    uint16_t mauwAmmoCount[3] = {0, 0, 0};
    bool mbShown = false;
};

// A blazon row that records its calls and the mission and window it was made for.
class RecordingBlazonSet : public VLBlazonSetInterface, public CallLog {
public:
    // Both pointers are kept just for the test to compare. They are not owned, and the double
    // never follows them.
    RecordingBlazonSet(const VLMission* mission, KXFrameWnd* window) : mpMission(mission), mpWindow(window) {}
    bool Create(const KXGeoBoundingBox2D& box, VLFocusManager* focus) override {
        // The box is logged as its two corners, so position and size can both be checked from the
        // entry. Nothing is created, and the call always succeeds.
        Record("Create", box.GetTopLeft(), box.GetBottomRight(), focus);
        return true;
    }
    void Refresh() override { Record("Refresh"); }
    void SetBlinkingBlazons(uint32_t count) override { Record("SetBlinkingBlazons", count); }
    void UpdateBlazonStatus(uint32_t extra) override { Record("UpdateBlazonStatus", extra); }

    const VLMission* mpMission;
    KXFrameWnd* mpWindow;
};

// Minimap double that makes no window. It keeps the box it was last given and the boxes to stay
// clear of, and logs most other calls.
class RecordingMinimap : public VLMinimapInterface, public CallLog {
public:
    void DisplayMap(bool show, bool flag) override { Record("DisplayMap", show, flag); }
    void SetHighlighted(VLElement* element) override { Record("SetHighlighted", element); }
    void DisplayForDelayedElements() override { Record("DisplayForDelayedElements"); }
    bool Serialize(KXFile& file) override {
        Record("Serialize");
        return SerializeFixedRecord(file, "RecordingMinimap");
    }
    bool Create(const std::wstring& name, const KXGeoBoundingBox2D& box, uint32_t flags) override {
        // Only the top left corner is logged; the whole box is in mboxPosition.
        Record("Create", name, box.GetTopLeft(), flags);
        mboxPosition = box;
        return true;
    }
    // Overwrites the box from Create and leaves no log entry, so only the last position can be
    // checked.
    void SetPosition(const KXGeoBoundingBox2D& box) override { mboxPosition = box; }
    void SetTooltip(const std::wstring& text) override { Record("SetTooltip", text); }
    // There is no window behind the double, so callers have to cope with null.
    KXFrameWnd* GetWindow() override { return nullptr; }
    void SetToggleKey(uint16_t key) override { Record("SetToggleKey", key); }
    // The new list replaces the earlier one and does not add to it; an empty list clears it. The
    // call is not logged.
    void KeepClearOf(const std::vector<KXGeoBoundingBox2D>& boxes) override { mvecKeptClear = boxes; }
    // Where the overlay placed it last, and the boxes it asked the map to keep clear of.
    KXGeoBoundingBox2D mboxPosition;
    std::vector<KXGeoBoundingBox2D> mvecKeptClear;
};

// Double of the menus. Nothing is shown and nothing waits for input: each display call logs itself
// and returns at once, and what the player would have chosen is set by the test in the operations,
// mbConfirmation and mulRedisplays, either beforehand or from one of the two actions.
class RecordingMenus : public VLMenusInterface, public CallLog {
public:
    void DisplayAllDialogues() override { Record("DisplayAllDialogues"); }
    void DisplayDialogue(VLSequenceElement* element) override { Record("DisplayDialogue", element); }
    void DisplayAllDebriefings() override { Record("DisplayAllDebriefings"); }
    void DisplayAllPopupScrolls() override { Record("DisplayAllPopupScrolls"); }
    void DisplayPopupScroll(VLSequenceElement* element) override { Record("DisplayPopupScroll", element); }
    void DisplayAllIngameTexts() override { Record("DisplayAllIngameTexts"); }
    // The debriefing records its call and runs the test's action (which may ask for a load).
    void DisplayDebriefing(uint32_t text, bool won, bool flag) override {
        Record("DisplayDebriefing", text, won, flag);
        // Runs after the log entry and before the caller asks IsLoadingRequested or
        // GetDebriefingOperation, so the action can still set what those two answer.
        if (mOnDebriefing) mOnDebriefing();
    }
    // A load chosen in the debriefing, or (mbEmergencyExit) a key that ended it after setting the
    // game's operation itself, the debriefing's own staying empty.
    bool IsLoadingRequested() const override {
        // With mbEmergencyExit set, this answers true while GetDebriefingOperation still gives the
        // debriefing's own operation. A caller must therefore not take a true answer as proof that
        // the operation is a load.
        return mbEmergencyExit || mDebriefingOperation.mulType == VLGameOperation::kLoad;
    }
    VLGameOperation GetDebriefingOperation() const override { return mDebriefingOperation; }
    // The pause menu records its call, runs the test's action and answers the operation the test
    // chose; it asks to be shown again while mulRedisplays is not 0.
    bool DisplayIngameMenu(KXUI* ui) override {
        Record("DisplayIngameMenu", ui);
        // The action comes before the count is looked at, so it can set mulRedisplays or
        // mIngameOperation for this very call.
        if (mOnIngameMenu) mOnIngameMenu();
        // The zero test also keeps the unsigned count from wrapping round. With mulRedisplays at 2
        // the calls answer true, true and false, so a caller that loops on the answer shows the
        // menu three times.
        if (mulRedisplays == 0) return false;
        --mulRedisplays;
        return true;
    }
    VLGameOperation GetIngameOperation() const override { return mIngameOperation; }
    // The question is recorded; the answer is the test's.
    bool AskForConfirmation(KXUI* ui, const std::wstring& question) override {
        // The question's text is not in the log entry but in mvecQuestions, at the place of its
        // call.
        Record("AskForConfirmation", ui);
        mvecQuestions.push_back(question);
        return mbConfirmation;
    }
    std::vector<std::wstring> mvecQuestions;
    // Questions are answered with no until the test says otherwise, and the same answer is given
    // to each question until the flag changes.
    bool mbConfirmation = false;

    std::function<void()> mOnDebriefing;
    std::function<void()> mOnIngameMenu;
    VLGameOperation mDebriefingOperation;
    VLGameOperation mIngameOperation;
    uint32_t mulRedisplays = 0;
    bool mbEmergencyExit = false;
};

// Options double. All paths, switches and version numbers are fields with defaults, and calls are
// not logged. Setting a field is enough to change what the code under test sees at its next
// question.
class GlobalOptionsDouble : public VLGlobalOptionsInterface {
public:
    bool IsNukeOn() const override { return mbNuke; }
    bool IsLossCheckOff() const override { return mbLossCheckOff; }
    bool IsFrameCacheStatisticsOn() const override { return mbFrameCacheStatistics; }
    bool IsWrathOn() const override { return mbWrath; }
    // The one option the code under test can change through the interface; the test sees it in
    // mbWrath.
    void SetWrath(bool on) override { mbWrath = on; }
    std::string GetLevelsPath() const override { return mstrLevelsPath; }
    std::string GetCharactersPath() const override { return mstrCharactersPath; }
    std::string GetAnimationsPath() const override { return mstrAnimationsPath; }
    std::string GetInterfacePath() const override { return mstrInterfacePath; }
    std::string GetTextPath() const override { return mstrTextPath; }
    std::string GetSoundsPath() const override { return mstrSoundsPath; }
    std::string GetMusicsPath() const override { return mstrMusicsPath; }
    std::string GetConfigurationPath() const override { return mstrConfigurationPath; }
    std::string GetSavegamePath() const override { return mstrSavegamePath; }
    std::string GetCinematicsPath() const override { return mstrCinematicsPath; }
    bool IsSoundOn() const override { return mbSound; }
    bool IsSampleCheckOn() const override { return mbSampleCheck; }
    int32_t GetMajorVersion() const override { return mlMajorVersion; }
    int32_t GetMinorVersion() const override { return mlMinorVersion; }
    std::string GetVersionSuffix() const override { return mstrVersionSuffix; }
    bool IsInvulnerabilityOn() const override { return mbInvulnerability; }
    bool IsGoldenEyeOn() const override { return mbGoldenEye; }
    bool IsAttributeDisplayOn() const override { return mbAttributeDisplay; }
    std::string GetForcedMission() const override { return mstrForcedMission; }

    bool mbNuke = false;
    bool mbLossCheckOff = false;
    bool mbFrameCacheStatistics = false;
    bool mbWrath = false;
    // The default folders are relative, so they depend on the directory the tests run in. A test
    // with files of its own puts its path in the matching field before the code asks.
    std::string mstrLevelsPath = "Data/Levels";
    std::string mstrCharactersPath = "Data/Characters";
    std::string mstrAnimationsPath = "Data/Animations";
    std::string mstrInterfacePath = "Data/Interface";
    std::string mstrTextPath = "Data/Text";
    std::string mstrSoundsPath = "Data/Sounds";
    std::string mstrMusicsPath = "Data/Musics";
    std::string mstrConfigurationPath = "Data/Configuration";
    std::string mstrSavegamePath = "Data/Savegame";
    std::string mstrCinematicsPath = "Data/Cinematics";
    bool mbSound = true;
    bool mbSampleCheck = false;
    int32_t mlMajorVersion = 1;
    int32_t mlMinorVersion = 0;
    std::string mstrVersionSuffix = "demo";
    bool mbInvulnerability = false;
    bool mbGoldenEye = false;
    bool mbAttributeDisplay = false;
    // Empty by default; the getter hands the string on as it is.
    std::string mstrForcedMission;
};

// The script side's table as a plain vector; the element's script slot is its index.
class RecordingScriptSide : public VLScriptInterface, public CallLog {
public:
    // Appends the element and writes its new index into its script slot. A null element takes up
    // an entry as well, which moves the next index on by one.
    void AddElement(VLElement* element) override;
    // Empties each entry of the element, so the count stays the same and the other elements keep
    // their slots. The element's own slot number is not reset, nor is its handle.
    void RemoveElement(VLElement* element) override;
    // Puts the element at a given index, growing the table with null entries if needed, and sets
    // the slot to match. A null element empties the entry. The element that was there before keeps
    // its old slot number.
    void UpdateElement(VLElement* element, uint32_t index) override;
    uint32_t GetElementCount() const override { return static_cast<uint32_t>(mvecElements.size()); }
    // Null has two meanings here: an index past the end, or an entry that was emptied.
    VLElement* GetElement(uint32_t index) const override {
        return index < mvecElements.size() ? mvecElements[index] : nullptr;
    }
    void* GetScriptThis() const override { return mpScriptThis; }
    // The object is handed back by GetScriptThis as it is. It is neither logged nor owned.
    void SetScriptThis(void* object) override { mpScriptThis = object; }
    // Handles 1, 2, ... in the order the elements are first asked for (mvecHandled).
    VMHandle GetElementHandle(VLElement* element) override;
    VLElement* GetElementOfHandle(VMHandle handle) const override {
        // Handle 0 means no element and must be refused before the subtraction. Handle 1 is
        // mvecHandled[0]; a handle whose element was forgotten finds null.
        return handle >= 1 && handle <= mvecHandled.size() ? mvecHandled[handle - 1] : nullptr;
    }
    // Location handles count down from 0xFFFFFFFF in the order they are stored (mvecLocations,
    // owned).
    VLPointScript* GetLocationOfHandle(VMHandle handle) const override {
        // Undoes the numbering of StoreLocation: 0xFFFFFFFF gives index 0 and 0xFFFFFFFE gives 1.
        // A small element handle gives a huge index, which the size test below turns into null.
        const size_t index = 0xFFFFFFFFu - handle;
        return handle != 0 && index < mvecLocations.size() ? mvecLocations[index].get() : nullptr;
    }
    VMHandle StoreLocation(VLPointScript* location) override {
        // The vector takes ownership here, so the caller must not delete the location or store it
        // a second time.
        mvecLocations.emplace_back(location);
        // The index is that of the entry just added, hence the minus 1. A null location answers 0
        // but still takes up an entry: if it is stored first, the next location gets 0xFFFFFFFE.
        return location != nullptr ? static_cast<VMHandle>(0xFFFFFFFFu - (mvecLocations.size() - 1)) : 0;
    }
    void EmptyLocationStorage() override {
        Record("EmptyLocationStorage");
        // Deletes the stored locations, so pointers got from GetLocationOfHandle are dead
        // afterwards. Numbering starts again at 0xFFFFFFFF, and an old handle may then find a new
        // location.
        mvecLocations.clear();
    }
    uint16_t GetSequenceLevel() const override { return muwSequenceLevel; }
    void SetEngine(VLEngine* engine) override {
        Record("SetEngine", engine);
        // The engine is kept for the test to look at and is not used by the double.
        mpEngine = engine;
    }
    void ClearStatics() override {
        Record("ClearStatics");
        // Drops the entries without deleting the elements or changing their slots. Handles and
        // locations stay, so an element asked for before keeps its handle.
        mvecElements.clear();
    }
    // Not recorded (every element's destruction calls it): the element's entries and handle
    // become empty.
    void ForgetElement(VLElement* element) override {
        // The entries are replaced and not erased, so indexes and handles of the other elements
        // stay valid. The cast is needed because std::replace wants the old and the new value to
        // have one type.
        std::replace(mvecElements.begin(), mvecElements.end(), element, static_cast<VLElement*>(nullptr));
        // The handle is not given out again: with A at 1 and B at 2, forgetting A leaves B at 2,
        // and the next new element gets 3.
        std::replace(mvecHandled.begin(), mvecHandled.end(), element, static_cast<VLElement*>(nullptr));
    }
    // Nothing to do, as the double keeps no table of such objects.
    void ForgetObject(const void*) override {}

    // Not owned, and may hold null entries, so a test that walks through it has to check each one.
    std::vector<VLElement*> mvecElements;
    // An element's handle is its index here plus 1. Entries are added by GetElementHandle and are
    // kept for the life of the double, so a handle once given never moves to another element.
    std::vector<VLElement*> mvecHandled;
    std::vector<std::unique_ptr<VLPointScript>> mvecLocations;
    void* mpScriptThis = nullptr;
    // Answered by GetSequenceLevel and changed only by the test.
    uint16_t muwSequenceLevel = 1;
    VLEngine* mpEngine = nullptr;
};

// Double of the AI. Events such as noises are logged, noises also being kept in full, while the
// tables of ambush points, seek points and archery sectors are really filled and emptied so that a
// test can look at what was loaded. No soldier is simulated: the questions about them answer from
// flags.
class RecordingAI : public VLAIInterface, public CallLog {
public:
    void InitAI() override { Record("InitAI"); }
    void ResetAlertCounters() override { Record("ResetAlertCounters"); }
    void SetUniversalFrameCounter(uint32_t& counter) override {
        // The counter itself is left out of the entry; mpFrameCounter shows which one was passed.
        Record("SetUniversalFrameCounter");
        // The address is kept and not the value, so the test sees the counter move. The counter
        // has to outlive any use of this pointer.
        mpFrameCounter = &counter;
    }
    // The tables, noises and flags are not handed to the record; after loading they are what they
    // were before.
    bool SerializeAllAI(KXFile& file) override {
        Record("SerializeAllAI");
        return SerializeFixedRecord(file, "RecordingAI");
    }
    void Noise(VLnoiseType type, VLposition& position, float height, VLElementActor* emitter) override {
        // The position is logged as a point and a layer, its plain parts.
        Record("Noise", type, KXGeoPoint2D(position.mfX, position.mfY), position.muwLayer, height, emitter);
        // The position comes by reference and is copied here, so changes the caller makes to it
        // later do not alter the noise that was kept.
        mvecNoises.push_back({type, position, height, emitter});
    }
    // Adding and deleting detectables is logged without a list being kept, so a test compares the
    // two kinds of entries to see what is left.
    void AddDetectableForAllNPC(VLElement* element, VLdetectableType type) override {
        Record("AddDetectableForAllNPC", element, type);
    }
    void DeleteDetectableForAllNPC(VLElement* element, VLdetectableType type) override {
        Record("DeleteDetectableForAllNPC", element, type);
    }
    void AddBeggarForAllIntelligentSeekingSoldiers(VLElementActorHuman* beggar) override {
        Record("AddBeggarForAllIntelligentSeekingSoldiers", beggar);
    }
    // The two sides are set separately and do not follow from any element in the level, so both
    // may be present, or neither, which is the default.
    bool AreThereRoyalistSoldiers() const override { return mbRoyalistSoldiers; }
    bool AreThereMorvanistSoldiers() const override { return mbMorvanistSoldiers; }
    bool IsGoldenEyeMode() const override { return mbGoldenEye; }
    // The tables, held as the AI holds them.
    void EmptyAmbushPoints() override;
    // Additions to the three tables are not logged; a test looks at the table. A call that empties
    // one is logged, so a reload can be told from a first load.
    void AddAmbushPoint(VLAmbushPoint* point) override;
    void EmptySeekPoints() override;
    // The record is handed to VLSeekPoint together with the table, and it is VLSeekPoint that
    // decides how the direction is entered. The number of seek points need not equal the number of
    // calls.
    void AddSeekPointDirection(VLSeekPointDirection* record) override;
    void EmptyArcherySectors() override;
    void AddArcherySector(VLSectorArchery* sector) override;
    // A reference to the live table, so it shows later additions and is empty after
    // EmptySeekPoints.
    const KXArray<VLSeekPoint*>& GetSeekPoints() const override { return marraySeekPoints; }

    // One noise with its arguments in the order of the call. The emitter is a plain pointer, so it
    // must not be followed once the element is gone.
    struct NoiseMade {
        VLnoiseType meType;
        VLposition mPosition;
        float mfHeight;
        VLElementActor* mpEmitter;
    };
    // Null until SetUniversalFrameCounter is called, so a test checks it before reading the
    // counter.
    uint32_t* mpFrameCounter = nullptr;
    // In the order the noises were made, and never cleared by the double; a test that has several
    // steps clears it between them.
    std::vector<NoiseMade> mvecNoises;
    bool mbRoyalistSoldiers = false;
    bool mbMorvanistSoldiers = false;
    bool mbGoldenEye = false;
    KXArrayAutoDelete<VLAmbushPoint*> marrayAmbushPoints;
    KXArrayAutoDelete<VLSeekPoint*> marraySeekPoints;
    KXArrayAutoDelete<VLSectorArchery*> marrayArcherySectors;
};

}  // namespace zrtest
