/*
 * Loads one sample through the mixer on demand and frees it again, while its name, size and length
 * stay in the entry. The constructor settles the final name and whether it may be loaded at all.
 */
#include "orrinvale/sound/VLSoundCacheEntry.h"

#include "orrinvale/sound/VLMixer.h"
#include "orrinvale/sound/VLSoundOptions.h"
#include "zozorev/core/KXError.h"
#include "zozorev/core/KXFile.h"

VLSoundCacheEntry::VLSoundCacheEntry(const std::string& prefix, const std::string& leaf)
    : mstrName(prefix + leaf), mbRefused(!KXFile::IsBareLeafName(leaf)) {
    const size_t length = mstrName.size();
    if (length > 4 && mstrName[length - 4] != '.') mstrName += ".wav";
}

bool VLSoundCacheEntry::LoadSample(VLMixer& mixer, uint16_t timeToLive) {
    if (mbRefused) {
        KXError(false, kSource, __LINE__, "Unable to load sample: %s\n", (mstrName + " is not a file of its folder").c_str());
        return false;
    }
    // A sample already in memory is not read again; only its time to live is reset.
    if (mpSample == nullptr) {
        std::string path = GetSoundOptions().GetSoundsPath() + "/" + mstrName;
        KXFile::GetValidPath(path, true);
        uint32_t length = 0;
        std::string error;
        Mix_Chunk* sample = mixer.LoadSample(path, length, error);
        if (sample == nullptr) {
            KXError(false, kSource, __LINE__, "Unable to load sample: %s\n", error.c_str());
            return false;
        }
        mpSample = sample;
        // Measured once, so the bytes the cache subtracts at unloading equal those it added at
        // loading.
        if (!mbMeasured) {
            mulSize = sample->alen;
            mulLength = length;
            mbMeasured = true;
        }
    }
    muwTimeToLive = timeToLive;
    return true;
}

void VLSoundCacheEntry::UnloadSample(VLMixer& mixer) {
    if (mpSample != nullptr) mixer.FreeSample(mpSample);
    mpSample = nullptr;
    muwUseCount = 0;
    muwTimeToLive = 0;
}
