// The sample cache's entries, lookups and upkeep; its banks are read in VLSoundCache_Banks.cpp.
#include "orrinvale/sound/VLSoundCache.h"

#include <algorithm>
#include <cstdio>

#include "orrinvale/campaign/VLMissionProfile.h"
#include "orrinvale/sound/VLMixer.h"
#include "orrinvale/sound/VLSoundOptions.h"
#include "zozorev/core/KXError.h"
#include "zozorev/core/KXRandom.h"

namespace {

// Materials 0 to 8 pick a material group's sample.
constexpr VLmaterial kLastMaterial = 8;
// A request value, not an index: GetExclamationSample has to test for it before its range check,
// which would otherwise turn it down as too large.
constexpr uint32_t kRandomVariant = 0xFFFFFFFF;

// The loop name of an empty list.
const std::string gstrNoMusicLoop;

// The emptiness test comes first so that index 0 without a mission profile gives the empty name
// instead of a fatal report. A name taken from a list is returned by reference, so it is gone once
// InitializeMusic or Flush clears that list.
const std::string& MusicLoop(const std::vector<std::string>& loops, uint16_t index, const char* mode) {
    if (loops.empty()) return gstrNoMusicLoop;
    if (index >= loops.size()) KXError(true, VLSoundCache::kSource, __LINE__, "Trying to get an non existing music loop for %s", mode);
    return loops[index];
}

}  // namespace

// The positions here are part of the combat sample ids and the strings part of the file names:
// entry 0 gives ssw1wowo.wav as id 0 and ssw2wowo.wav as id 1, so reordering changes which sound
// an id plays.
const char* const VLSoundCache::gStrikeFxList[10] = {"wowo", "wost", "woci", "wosw", "stst",
                                                      "stci", "stsw", "cici", "cisw", "swsw"};
// The order matters here too, from id 60 on: entry 0 gives ila_wolt.wav as 60 and iha_wolt.wav as
// 72.
const char* const VLSoundCache::gImpactFxList[12] = {"wolt", "wocm", "wopl", "stlt", "stcm", "stpl",
                                                      "cilt", "cicm", "cipl", "swlt", "swcm", "swpl"};

VLSoundCache::VLSoundCache(VLMixer& mixer) : mMixer(mixer) {}

// The samples are freed through mMixer, so the mixer must outlive the cache.
VLSoundCache::~VLSoundCache() { Flush(true); }

// Pairs each entry with the counters and ageing step of its own cache, so ageing and invalidation
// are written once for all five. A visitor may unload a sample but must not add or remove entries,
// since the containers are being walked.
template <typename Visit>
void VLSoundCache::ForEachCache(Visit visit) {
    for (VLSoundCacheEntry& entry : mFXEntries) visit(entry, mFXStats, kFXStep);
    for (auto& [key, entry] : mmapCombatEntries) visit(*entry, mCombatStats, kCombatStep);
    for (auto& [key, entry] : mmapSourceEntries) visit(*entry, mSourceStats, kSourceStep);
    for (VLSoundCacheEntry& entry : mExclamationEntries) visit(entry, mExclamationStats, kExclamationStep);
    for (auto& [key, entry] : mmapMenuEntries) visit(*entry, mMenuStats, kMenuStep);
}

// Registering -----------------------------------------------------------------------------------

void VLSoundCache::CheckSample(VLSoundCacheEntry& entry) {
    if (!GetSoundOptions().IsSampleCheckOn()) return;
    // Goes straight to the entry instead of through Load, so the check leaves the counters alone.
    // The size and length measured here survive the unloading, so a later lookup without play need
    // not load the sample again to learn a nonzero length.
    if (entry.LoadSample(mMixer, kLoadTimeToLive)) {
        entry.UnloadSample(mMixer);
        return;
    }
    KXError(false, kSource, __LINE__, "VLSoundCache: Unable to load sample \"%s\" !\n", entry.mstrName.c_str());
    mbAllSamplesPresent = false;
}

uint32_t VLSoundCache::AddSoundEntry(EntryArray& entries, const std::string& prefix, const std::string& name) {
    // Built in place because an entry cannot be copied. The index returned is what a group stores;
    // it stays right because entries are only appended until Flush clears the entries and their
    // groups together.
    entries.emplace_back(prefix, name);
    CheckSample(entries.back());
    return static_cast<uint32_t>(entries.size() - 1);
}

VLSoundCacheEntry* VLSoundCache::AddSoundEntry(EntryMap& entries, uint32_t key, const std::string& prefix,
                                               const std::string& name) {
    auto [place, added] = entries.try_emplace(key);
    if (added) {
        place->second = std::make_unique<VLSoundCacheEntry>(prefix, name);
        CheckSample(*place->second);
    }
    return place->second.get();
}

VLsoundGroup* VLSoundCache::AddSoundGroup(GroupMap& groups, uint32_t key, VLsoundGroupType type,
                                          uint16_t silentSlots) {
    auto [place, added] = groups.try_emplace(key);
    if (!added) KXError(true, kSource, __LINE__, "FATAL: Sound group %d already allocated.", static_cast<int32_t>(key));
    place->second = std::make_unique<VLsoundGroup>();
    place->second->meType = type;
    // Only a random draw uses silent slots, so those read for a material group are dropped here.
    place->second->muwSilentSlots = type == GROUP_RANDOM ? silentSlots : 0;
    return place->second.get();
}

void VLSoundCache::InitializeSoundSourceCache(std::set<uint32_t>& sampleNumbers) {
    for (const uint32_t number : sampleNumbers) {
        char name[32];
        // Number 7 gives snd_007.wav and 1234 gives snd_1234.wav. The longest result, for a
        // negative number of ten digits, has 19 characters and fits the buffer.
        std::snprintf(name, sizeof name, "snd_%03ld.wav", static_cast<long>(static_cast<int32_t>(number)));
        AddSoundEntry(mmapSourceEntries, number, "", name);
    }
}

void VLSoundCache::InitializeMusic(const VLMissionProfile* profile) {
    // Cleared before the null test, so a call without a profile leaves three empty lists rather
    // than the previous mission's names.
    mvecQuietMusic.clear();
    mvecAlertMusic.clear();
    mvecFightMusic.clear();
    if (profile == nullptr) return;
    const bool bCheck = GetSoundOptions().IsSampleCheckOn();
    const struct {
        const std::string& mstrName;
        std::vector<std::string>& mvecLoops;
        const char* mpMissing;
    } modes[] = {{profile->mstrGreenMusicLoop, mvecQuietMusic, "VLSoundCache: missing green music loop"},
                 {profile->mstrYellowMusicLoop, mvecAlertMusic, "VLSoundCache: missing yellow music loop"},
                 {profile->mstrRedMusicLoop, mvecFightMusic, "VLSoundCache: missing red music loop"}};
    for (const auto& mode : modes) {
        // The name is added even when it is empty, so each list has exactly one element: index 0
        // is valid for any profile and index 1 is fatal.
        mode.mvecLoops.push_back(mode.mstrName);
        if (bCheck && mode.mstrName.empty()) KXError(false, kSource, __LINE__, "%s", mode.mpMissing);
    }
}

// Lookups ---------------------------------------------------------------------------------------

bool VLSoundCache::Load(VLSoundCacheEntry& entry, VLsampleCounters& counters) {
    // The entry must be out of memory on entry: LoadSample also succeeds for a sample already
    // there, and its bytes would then be counted twice. The size is read only after loading
    // because the first load sets it.
    if (!entry.LoadSample(mMixer, kLoadTimeToLive)) return false;
    ++counters.mulLoads;
    counters.mulBytes += entry.mulSize;
    return true;
}

void VLSoundCache::Unload(VLSoundCacheEntry& entry, VLsampleCounters& counters) {
    if (!entry.IsInMemory()) return;
    entry.UnloadSample(mMixer);
    // The counter may be smaller than the sample, because ResetCacheStats zeroes it while samples
    // stay loaded. With 0 bytes counted and a 1000-byte sample, 0 is subtracted instead of
    // wrapping the unsigned counter round.
    counters.mulBytes -= std::min(counters.mulBytes, entry.mulSize);
}

VLSoundCacheEntry* VLSoundCache::Fetch(VLSoundCacheEntry& entry, bool play, VLsampleCounters& counters) {
    if (!play) {
        // Only an unknown length is worth a load here. The entry is returned even if that load
        // fails, so a caller without play must not take a non-null result to mean that the sample
        // is in memory.
        if (entry.mulLength == 0 && !entry.IsInMemory()) Load(entry, counters);
        return &entry;
    }
    if (entry.IsInMemory()) {
        ++counters.mulHits;
        // The sum is formed in a wider type and capped before narrowing: 400 becomes 600, while
        // 65500 + 200 stops at 65535 instead of wrapping to a short life.
        entry.muwTimeToLive = static_cast<uint16_t>(std::min<uint32_t>(entry.muwTimeToLive + kHitTimeToLive, 0xFFFF));
        return &entry;
    }
    return Load(entry, counters) ? &entry : nullptr;
}

// Two bounds apply: the index within the group, then the stored index within the entries. The
// first also covers a material group with fewer than nine samples, where the higher materials find
// nothing.
VLSoundCacheEntry* VLSoundCache::GroupEntry(EntryArray& entries, const VLsoundGroup& group, uint32_t index) {
    if (index >= group.mvecEntries.size()) return nullptr;
    const uint32_t at = group.mvecEntries[index];
    return at < entries.size() ? &entries[at] : nullptr;
}

VLSoundCacheEntry* VLSoundCache::GetFXSample(bool play, uint32_t id, VLmaterial material) {
    const auto found = mmapFXGroups.find(id);
    if (found == mmapFXGroups.end()) return nullptr;
    const VLsoundGroup& group = *found->second;
    uint32_t index = 0;
    switch (group.meType) {
    case GROUP_MATERIAL:
        if (material > kLastMaterial) {
            KXError(false, kSource, __LINE__,
                    "Warning: Incorrect material type supplied (SFX id %d). Probably due an inccorect edition of the "
                    "animation !",
                    static_cast<int32_t>(id));
            return nullptr;
        }
        index = material;
        break;
    case GROUP_RANDOM: {
        const uint32_t samples = static_cast<uint32_t>(group.mvecEntries.size());
        // Draws at or beyond the sample count stand for silence: with 3 samples and 1 silent slot,
        // a draw of 3 returns null. Each call draws afresh, so a lookup without play and a later
        // one with it may give different entries.
        index = static_cast<uint32_t>(KXRandom::Below(static_cast<int32_t>(samples + group.muwSilentSlots)));
        if (index >= samples) return nullptr;
        break;
    }
    case GROUP_SINGLE:
        break;
    default:
        return nullptr;
    }
    VLSoundCacheEntry* entry = GroupEntry(mFXEntries, group, index);
    return entry != nullptr ? Fetch(*entry, play, mFXStats) : nullptr;
}

VLSoundCacheEntry* VLSoundCache::GetCombatFXSample(bool play, uint32_t id) {
    const auto found = mmapCombatEntries.find(id);
    if (found == mmapCombatEntries.end()) return nullptr;
    // The flag belongs to the shared entry, not to one playback, so it is set at each lookup.
    found->second->mbLooping = false;
    return Fetch(*found->second, play, mCombatStats);
}

VLSoundCacheEntry* VLSoundCache::GetSourceSample(bool play, uint32_t number, bool looping) {
    const auto found = mmapSourceEntries.find(number);
    if (found == mmapSourceEntries.end()) return nullptr;
    // The latest request decides: asking for the same number with another looping value changes
    // the entry that earlier callers hold.
    found->second->mbLooping = looping;
    return Fetch(*found->second, play, mSourceStats);
}

VLSoundCacheEntry* VLSoundCache::GetExclamationSample(bool play, uint32_t key, uint32_t variant) {
    const auto found = mmapExclamationGroups.find(key);
    if (found == mmapExclamationGroups.end()) return nullptr;
    const VLsoundGroup& group = *found->second;
    if (group.meType != GROUP_RANDOM) KXError(true, kSource, __LINE__, "Speech groups MUST be random ones !");
    const uint32_t samples = static_cast<uint32_t>(group.mvecEntries.size());
    uint32_t index = variant;
    // A random draw can land on a silent slot and return null without a report, whereas an
    // explicit variant beyond the group is reported. ReadExclamations creates its groups with 0
    // silent slots.
    if (variant == kRandomVariant) {
        index = static_cast<uint32_t>(KXRandom::Below(static_cast<int32_t>(samples + group.muwSilentSlots)));
        if (index >= samples) return nullptr;
    } else if (variant >= samples) {
        KXError(false, kSource, __LINE__, "Trying to get a speech variant that doesn't exists !");
        return nullptr;
    }
    VLSoundCacheEntry* entry = GroupEntry(mExclamationEntries, group, index);
    return entry != nullptr ? Fetch(*entry, play, mExclamationStats) : nullptr;
}

VLSoundCacheEntry* VLSoundCache::GetMenuSample(uint32_t key) {
    const auto found = mmapMenuEntries.find(key);
    return found != mmapMenuEntries.end() ? Fetch(*found->second, true, mMenuStats) : nullptr;
}

const std::string& VLSoundCache::GetQuietMusic(uint16_t index) const {
    return MusicLoop(mvecQuietMusic, index, "quiet mode");
}

const std::string& VLSoundCache::GetAlertMusic(uint16_t index) const {
    return MusicLoop(mvecAlertMusic, index, "alert mode");
}

const std::string& VLSoundCache::GetFightMusic(uint16_t index) const {
    return MusicLoop(mvecFightMusic, index, "fight mode");
}

// An unknown id gives false, just like a group of another kind.
bool VLSoundCache::IsMaterialFX(uint32_t id) const {
    const auto found = mmapFXGroups.find(id);
    return found != mmapFXGroups.end() && found->second->meType == GROUP_MATERIAL;
}

VLSoundCacheEntry* VLSoundCache::GetSourceCacheEntryForID(uint32_t number) {
    const auto found = mmapSourceEntries.find(number);
    if (found == mmapSourceEntries.end())
        KXError(true, kSource, __LINE__, "Unable to find cache entry for id %d !", static_cast<int32_t>(number));
    // Handed out as it stands: nothing is loaded, no hit is counted and the time to live does not
    // change, so the sample may be out of memory.
    return found->second.get();
}

// Upkeep ----------------------------------------------------------------------------------------

void VLSoundCache::UpdateCacheState() {
    // Ageing pauses while the use count is above 0 and goes on from the same value afterwards. An
    // unused sample loaded with 400 units lasts 80 calls at step 5, 200 at the source step of 2
    // and 40 at the menu step of 10.
    ForEachCache([this](VLSoundCacheEntry& entry, VLsampleCounters& counters, uint16_t step) {
        if (entry.muwUseCount != 0 || entry.muwTimeToLive == 0) return;
        // The comparison keeps the unsigned subtraction from wrapping: 3 units left at step 5
        // become 0, and the sample is unloaded in this same call.
        entry.muwTimeToLive = entry.muwTimeToLive > step ? static_cast<uint16_t>(entry.muwTimeToLive - step) : 0;
        if (entry.muwTimeToLive == 0) Unload(entry, counters);
    });
}

void VLSoundCache::InvalidateCache() {
    // Neither the use count nor the time left is consulted, so samples in use are freed as well.
    // The entries keep their size and length and load again on the next lookup with play.
    ForEachCache([this](VLSoundCacheEntry& entry, VLsampleCounters& counters, uint16_t) { Unload(entry, counters); });
}

void VLSoundCache::Flush(bool all) {
    // Unloading must come before clearing, because an entry has no destructor that frees its
    // sample. Pointers from earlier lookups into the cleared containers are invalid afterwards.
    const auto unload = [this](auto& entries, VLsampleCounters& counters) {
        for (auto& entry : entries) Unload(*entry.second, counters);
        entries.clear();
    };
    if (all) {
        for (VLSoundCacheEntry& entry : mFXEntries) Unload(entry, mFXStats);
        // Entries and groups go together, since a group holds only indices into the entries and
        // would otherwise point at whatever is registered next.
        mFXEntries.clear();
        mmapFXGroups.clear();
        unload(mmapCombatEntries, mCombatStats);
        for (VLSoundCacheEntry& entry : mExclamationEntries) Unload(entry, mExclamationStats);
        mExclamationEntries.clear();
        mmapExclamationGroups.clear();
        unload(mmapMenuEntries, mMenuStats);
    }
    unload(mmapSourceEntries, mSourceStats);
    mvecQuietMusic.clear();
    mvecAlertMusic.clear();
    mvecFightMusic.clear();
    // Comes last, as each unload above still adjusts the counters. After Flush(false) the effect,
    // combat, exclamation and menu samples may remain loaded with their counters at zero, which
    // the clamp in Unload allows for.
    ResetCacheStats();
}

void VLSoundCache::ResetCacheStats() {
    for (VLsampleCounters* counters : {&mFXStats, &mCombatStats, &mSourceStats, &mExclamationStats, &mMenuStats})
        *counters = VLsampleCounters();
}

void VLSoundCache::GetCacheStats(VLsampleCacheStats* stats) const {
    stats->mFX = mFXStats;
    stats->mSources = mSourceStats;
    stats->mExclamations = mExclamationStats;
    // The totals add up the three caches reported here; combat and menu counters are not included.
    stats->mTotal.mulHits = mFXStats.mulHits + mSourceStats.mulHits + mExclamationStats.mulHits;
    stats->mTotal.mulLoads = mFXStats.mulLoads + mSourceStats.mulLoads + mExclamationStats.mulLoads;
    stats->mTotal.mulBytes = mFXStats.mulBytes + mSourceStats.mulBytes + mExclamationStats.mulBytes;
}
