// The sample cache: every sample the game can play, by the id it is asked for, with only those in
// use or used a moment ago in memory. It reads the effect bank, the menu bank and the exclamation
// files at start-up, the level's sound-source samples when a mission loads and the mission's
// music loop names when it starts; a sample is loaded on its first use and unloaded a few seconds
// after its last one. The sound engine (VLSound) is derived from it.
//
// The banks (little-endian):
//   effect bank "<sounds>/orrin vale.fxg" and menu bank "<sounds>/Menu/menu.fxg": "FXBK", 8 bytes
//   not read, a u32 count, then records: u32 kind (0 material group, 1 random group, 2 single
//   sample), u32 FX id, u16 not read; kinds 0 and 1: u16 silent slots, u32 sample count n and n
//   sample records (u32, u32 and u16 not read, u16 name length, the name); kind 2: u16 name length
//   and the name; other kinds end there. The effect bank's 16-bit counter rises by 1 per record and
//   by n after a group, the menu bank's 32-bit one by 1 + n; records are read while it is below
//   the count. Every menu record is a group of kind 0 whose first two samples are the menu sounds
//   (id << 16) + 0 and + 1.
//   exclamation file "<sounds>/Exclamations/actor<code>.dat": "NEUF", u32 version 1, u32 the
//   resource id of a table of sample names ("WAVE"), u32 exclamation count E, then per
//   exclamation a u32 variant count V and V u32 indices into the table. Exclamation e of a code is
//   the random group (code with its low 16 bits cleared) + e.
//
// A sample name longer than 4 characters whose 4th character from the end is not "." gets ".wav";
// the names read must be bare file names.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "orrinvale/elements/VLElementTypes.h"
#include "orrinvale/sound/VLSoundCacheEntry.h"
#include "orrinvale/sound/VLSoundTypes.h"

class KXFile;
class VLMissionProfile;
class VLMixer;
class VLProfileManager;

class VLSoundCache {
public:
    // The source this class's reports name.
    static constexpr const char* kSource = "VLSoundCache";

    // Ageing units of a loaded sample, and what each further hit adds.
    static constexpr uint16_t kLoadTimeToLive = 400;
    static constexpr uint16_t kHitTimeToLive = 200;
    // Ageing units lost per frame by unused samples of each cache.
    static constexpr uint16_t kFXStep = 5;
    static constexpr uint16_t kCombatStep = 5;
    static constexpr uint16_t kSourceStep = 2;
    static constexpr uint16_t kExclamationStep = 5;
    static constexpr uint16_t kMenuStep = 10;
    // The combat samples: 3 strike kinds x 10 weapon pairs x 2 variants, then 2 impact kinds x 12
    // weapon-and-armour codes.
    static constexpr uint32_t kCombatSamples = 84;
    static constexpr uint32_t kFirstImpact = 60;
    static const char* const gStrikeFxList[10];
    static const char* const gImpactFxList[12];
    // The effect bank, the menu bank and the exclamations' folder, below the sounds folder.
    static constexpr const char* kFXBank = "/orrin vale.fxg";
    static constexpr const char* kMenuBank = "/Menu/menu.fxg";
    static constexpr const char* kExclamations = "/Exclamations/";

    explicit VLSoundCache(VLMixer& mixer);
    // Flushes everything.
    virtual ~VLSoundCache();
    VLSoundCache(const VLSoundCache&) = delete;
    VLSoundCache& operator=(const VLSoundCache&) = delete;

    // Start-up (VLSoundCache_Banks.cpp). Every failure is fatal: a missing or unreadable bank, a
    // bad magic or version, a record cut short, an FX id of 0x10000 or more, a menu record of a
    // kind other than 0, an exclamation index beyond its table, a group key met twice.
    void InitializeMenuCache();
    void InitializeFXCache();
    // The exclamations of every character, soldier and civilian profile, by ascending code.
    void InitializeExclamationCache(VLProfileManager* manager);
    void InitializeExclamationsForProfile(const std::string& fileName, uint32_t keyBase);
    // The readers of the three, from the file's position (the file named for the reports).
    void ReadFXBank(KXFile& file);
    void ReadMenuBank(KXFile& file, const std::string& path);
    void ReadExclamations(KXFile& file, const std::string& fileName, uint32_t keyBase);
    // The exclamation file of a code: "actor", its four characters (lowest byte first, up to a
    // zero byte) and ".dat".
    static std::string ExclamationFileName(uint32_t code);

    // Per mission: the level's samples "snd_%03ld.wav" by number, and the mission's loop names.
    void InitializeSoundSourceCache(std::set<uint32_t>& sampleNumbers);
    void InitializeMusic(const VLMissionProfile* profile);

    // Lookups. With `play` the sample is wanted in memory: a sample there is a hit that adds to
    // its time to live, else it is loaded; null when it cannot be. Without, the entry is answered
    // whenever it exists, loaded first only to learn its length.
    VLSoundCacheEntry* GetFXSample(bool play, uint32_t id, VLmaterial material);
    VLSoundCacheEntry* GetCombatFXSample(bool play, uint32_t id);
    VLSoundCacheEntry* GetSourceSample(bool play, uint32_t number, bool looping);
    // Variant 0xFFFFFFFF: a random one.
    VLSoundCacheEntry* GetExclamationSample(bool play, uint32_t key, uint32_t variant);
    VLSoundCacheEntry* GetMenuSample(uint32_t key);
    // The loop name of a mode's list; the empty name for an empty list; fatal beyond its end.
    const std::string& GetQuietMusic(uint16_t index) const;
    const std::string& GetAlertMusic(uint16_t index) const;
    const std::string& GetFightMusic(uint16_t index) const;
    bool IsMaterialFX(uint32_t id) const;
    // Fatal for a number without entry.
    VLSoundCacheEntry* GetSourceCacheEntryForID(uint32_t number);

    // Upkeep: the ageing of one frame; every sample out of memory (the entries stay); the level's
    // entries and loop names deleted, and with `all` every other entry too; statistics.
    void UpdateCacheState();
    void InvalidateCache();
    void Flush(bool all);
    void ResetCacheStats();
    void GetCacheStats(VLsampleCacheStats* stats) const;

    // Every sample registered under the sample check loaded; cleared by one that failed.
    bool mbAllSamplesPresent = true;

protected:
    using EntryMap = std::map<uint32_t, std::unique_ptr<VLSoundCacheEntry>>;
    using GroupMap = std::map<uint32_t, std::unique_ptr<VLsoundGroup>>;
    // Entries addressed by index, which never move.
    using EntryArray = std::deque<VLSoundCacheEntry>;

    // Registers a sample, the prefix and the name read (the first entry of a key stays); under the
    // sample check, loads and unloads it at once, reporting one that fails and clearing
    // mbAllSamplesPresent. A name read that is not a bare file name makes an entry that never loads.
    uint32_t AddSoundEntry(EntryArray& entries, const std::string& prefix, const std::string& name);
    VLSoundCacheEntry* AddSoundEntry(EntryMap& entries, uint32_t key, const std::string& prefix,
                                     const std::string& name);
    // Fatal for a key already in the map.
    VLsoundGroup* AddSoundGroup(GroupMap& groups, uint32_t key, VLsoundGroupType type, uint16_t silentSlots);
    void CheckSample(VLSoundCacheEntry& entry);

    // The hit or load of a lookup.
    VLSoundCacheEntry* Fetch(VLSoundCacheEntry& entry, bool play, VLsampleCounters& counters);
    bool Load(VLSoundCacheEntry& entry, VLsampleCounters& counters);
    void Unload(VLSoundCacheEntry& entry, VLsampleCounters& counters);
    // A group's entry at the index, null beyond the group.
    VLSoundCacheEntry* GroupEntry(EntryArray& entries, const VLsoundGroup& group, uint32_t index);
    template <typename Visit>
    void ForEachCache(Visit visit);

    VLMixer& mMixer;

    EntryArray mFXEntries;
    GroupMap mmapFXGroups;
    VLsampleCounters mFXStats;
    EntryMap mmapCombatEntries;
    VLsampleCounters mCombatStats;
    EntryMap mmapSourceEntries;
    VLsampleCounters mSourceStats;
    EntryArray mExclamationEntries;
    GroupMap mmapExclamationGroups;
    VLsampleCounters mExclamationStats;
    EntryMap mmapMenuEntries;
    VLsampleCounters mMenuStats;
    std::vector<std::string> mvecQuietMusic;
    std::vector<std::string> mvecAlertMusic;
    std::vector<std::string> mvecFightMusic;
};
