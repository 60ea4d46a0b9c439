// One player's identity and settings: name, difficulty, the key bindings in use and a custom set,
// sound and graphic options, the campaign's progress as the profile menus show it, the minimap's
// position, and the player's save games, which live in the profile's own folder
// "<save folder>/Profile_%03u" of its id. VLPlayerProfileManager holds every profile and writes
// them all into the profiles file; the active one is what the rest of the game reads through
// VLActiveProfileInterface.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "orrinvale/campaign/VLActiveProfileInterface.h"
#include "orrinvale/campaign/VLSaveGameManager.h"
#include "orrinvale/engine/VLKeyConfig.h"
#include "orrinvale/mapview/VLGraphicConfig.h"
#include "orrinvale/sound/VLSoundConfig.h"
#include "zozorev/core/KXOwnFolders.h"
#include "zozorev/geometry/KXGeoPoint2D.h"

class KXFile;

class VLPlayerProfile : public VLSaveGameManager, public VLActiveProfileInterface {
public:
    // The source this class's reports name.
    static constexpr const char* kSource = "VLPlayerProfile.cpp";

    // 0 the most lenient, 2 the hardest.
    enum DifficultyLevel : uint32_t { Easy = 0, Normal = 1, Hard = 2 };

    // Where the minimap window sits until it stores a place of its own.
    static constexpr float kNoMinimapPosition = 65536.0f;

    // An empty profile for the profiles file to fill: difficulty 1, every number 0, no folder made.
    VLPlayerProfile();
    // A new player's profile: money 100, default options; its folder is created, unless not
    // `bMakeFolder` (a profile not to be written yet: its folder is made when it is).
    VLPlayerProfile(uint32_t id, const std::wstring& name, DifficultyLevel difficulty, bool bMakeFolder = true);
    ~VLPlayerProfile() override = default;

    uint32_t GetID() const { return mulID; }
    const std::wstring& GetName() const { return mstrName; }
    void SetName(const std::wstring& name) { mstrName = name; }
    DifficultyLevel GetDifficultyLevel() const { return meDifficulty; }
    void SetDifficultyLevel(DifficultyLevel difficulty) { meDifficulty = difficulty; }
    uint32_t GetMoney() const { return mulMoney; }
    uint32_t GetProgression() const { return mulProgression; }

    // "<save folder>/Profile_%03u" of the id.
    std::string GetSaveGameDirectory() const override;
    // The folder of the profile of this id: "<save folder>/Profile_%03u".
    static std::string GetSaveGameDirectory(uint32_t id);
    // Whether a leaf name of the save folder is that of a player's folder, "Profile_" and the id
    // as GetSaveGameDirectory writes it (three to ten digits); the id when it is.
    static bool IsSaveGameDirectoryName(const std::string& leaf, uint32_t* id = nullptr);
    // An existing folder is no error; a failure is not reported.
    void CreateSaveGameDirectory() const;
    // Whether the player's folder is one the game may not use now (KXOwnFolders: another user's, one
    // others may write in, a link it does not follow, a disk not plugged in), and which, and why:
    // nothing of his is then read, written or removed, and nothing is begun over his saves.
    bool IsFolderHeld(KXOwnFolders::OwnFolder& held) const;
    // Whether a leaf of a player's folder is of the game's own naming, whoever's folder it is:
    // "Player", "Start", a save as the game names one ("Savegame_" and the digits of its count as
    // the game writes them, three at least; "Continue", "Restart", "QuickSave", "ExQuickSave",
    // "Elmswold") and its thumbnail ("<name>_t"), a quick save kept beside as damaged
    // ("QuickSave.damaged", "QuickSave.damaged1" on) and its thumbnail, any of those kept beside a
    // folder at its name by a start ("<name>.kept", "<name>.kept1" on); and of those names, a
    // set's record (".<name>.commit", ".<name>.<n>.commit", n counted from 1 without leading
    // zeros) and the unfinished file of a write (".<name>.<process>.<count>.writing", eight
    // hexadecimal digits each), of a record's too.
    static bool IsGameFileName(const std::string& leaf);
    // Whether a leaf of his folder names a file the game writes there: one of the game's own
    // naming (IsGameFileName), or a save his profile lists and its thumbnail, with the records
    // and unfinished files of those names.
    bool IsOwnFileName(const std::string& leaf) const;
    // The files a deletion of the player writes or removes with the profiles written without him:
    // "Player", which becomes the mark of his deletion, then each listed save's thumbnail and
    // file, removed.
    std::vector<std::string> GetOwnFiles() const;
    // Deletes what else the game wrote in the folder (IsOwnFileName: saves his profile does not
    // list, the quick saves kept beside, the records and unfinished files no running program
    // holds), his "Player" file (the mark of his deletion) last, once every other of them is gone,
    // then the folder once nothing else is left in it; a folder that is his own link to one
    // elsewhere loses the game's files there, and the link goes once nothing else is left where
    // it leads (that folder stays). True when the folder is gone; false when it stays, `left`
    // naming what it holds (nothing when the game may not act in it), with a report.
    bool DeleteSaveGameDirectory(std::vector<std::string>& left) const;

    // Menu text 34, 35 or 36; 34 for any other value.
    static std::wstring ConvertDifficultyLevelToWideString(DifficultyLevel difficulty);

    // The profile's record of the profiles file, in either direction. A failed transfer is
    // reported and answers false; a name longer than the bytes left is refused. A record read has
    // its folder created.
    bool Serialize(KXFile& file);
    // The record's head, everything before the save list (the numbers, the options, the name),
    // in either direction, as Serialize answers; no folder is created.
    bool SerializeHead(KXFile& file);

    // Takes the campaign's score, money and progression, works out the share of enemy soldiers
    // spared, and adds the seconds played since the last count (the game counts them as they are
    // played, each once: the campaign's play time, which a load replaces, is the mission's length,
    // not the player's time).
    void SynchronizeWithCampaign(uint32_t playedSeconds);
    // The share of enemy soldiers spared, in per cent, of those left alive and those killed; 0
    // when there were none.
    static uint32_t SparedShare(int32_t alive, int32_t killed);
    // Test seam: the campaign's summary as SynchronizeWithCampaign leaves it.
    void SetCampaignSummary(uint32_t score, uint32_t money, uint32_t sparedShare, uint32_t progression,
                            uint32_t playTime) {
        mulScore = score;
        mulMoney = money;
        mulSparedShare = sparedShare;
        mulProgression = progression;
        mulPlayTime = playTime;
    }

    // Writes the keys in use into the first or second preset file (as scan codes). True.
    bool SaveKeyProfileAsDefaultSetOne();
    bool SaveKeyProfileAsDefaultSetTwo();

    // VLActiveProfileInterface.
    uint16_t GetDifficulty() const override { return static_cast<uint16_t>(meDifficulty); }
    uint16_t GetTalkLevel() const override { return mSoundConfig.muwRemarksLevel; }
    float GetScreenWidth() const override { return mGraphicConfig.mpointResolution.x; }
    float GetScreenHeight() const override { return mGraphicConfig.mpointResolution.y; }
    const VLGraphicConfig& GetGraphicConfig() const override { return mGraphicConfig; }
    const VLKeyConfig& GetKeyConfig() const override { return mKeyConfig; }
    const VLSoundConfig& GetSoundConfig() const override { return mSoundConfig; }
    uint32_t GetScore() const override { return mulScore; }
    uint32_t GetSparedShare() const override { return mulSparedShare; }
    uint32_t GetPlayTime() const override { return mulPlayTime; }

    // The options the menus edit in place.
    VLKeyConfig mKeyConfig;
    VLKeyConfig mCustomKeyConfig;
    VLSoundConfig mSoundConfig;
    VLGraphicConfig mGraphicConfig;
    // Stored by the minimap window when it moves.
    KXGeoPoint2D mpointMinimap = KXGeoPoint2D(kNoMinimapPosition, kNoMinimapPosition);

private:
    bool SerializeName(KXFile& file);

    uint32_t mulID = 0;
    DifficultyLevel meDifficulty = Normal;
    uint32_t mulScore = 0;
    uint32_t mulMoney = 0;
    uint32_t mulSparedShare = 0;
    uint32_t mulProgression = 0;
    uint32_t mulPlayTime = 0;
    std::wstring mstrName;
};
