// Reading the effect bank, the menu bank and the exclamation files at start-up. Every count and
// name length is checked against the bytes left, so a bank cut short ends in the bank's fatal
// report and never reads past its end.
#include <cstdio>
#include <cstring>
#include <map>

#include "orrinvale/campaign/VLProfileManager.h"
#include "orrinvale/sound/VLSoundCache.h"
#include "orrinvale/sound/VLSoundOptions.h"
#include "zozorev/core/KXError.h"
#include "zozorev/core/KXFile.h"
#include "zozorev/render/KXResourceManager.h"

namespace {

constexpr uint32_t kLargestFXId = 0xFFFF;
// A sample record inside a group: three fields not read, then the name's length.
constexpr uint32_t kSampleRecordBytes = 12;

// A bank's reader: every transfer that fails, and every count or length beyond the bytes left,
// ends in the bank's fatal report.
class BankReader {
public:
    BankReader(KXFile& file, std::string failure) : mFile(file), mstrFailure(std::move(failure)) {}

    // Check does not return on failure, so callers can use the value without testing it.
    uint32_t U32() {
        uint32_t value = 0;
        Check(mFile.Serialize(&value, 4));
        return value;
    }
    uint16_t U16() {
        uint16_t value = 0;
        Check(mFile.Serialize(&value, 2));
        return value;
    }
    // The bytes left are checked before the count is narrowed to a signed type.
    void Skip(uint32_t count) {
        Need(count, 1);
        Check(mFile.Skip(static_cast<int32_t>(count), KXFile::FromCurrent));
    }
    std::string Name() {
        const uint16_t length = U16();
        Need(length, 1);
        std::string name(length, '\0');
        // Serialize fills the string in place despite its const parameter. The length was checked
        // first, so a short file fails before the buffer is allocated.
        if (length != 0) Check(mFile.Serialize(static_cast<const void*>(name.data()), length));
        return name;
    }
    bool Magic(const char* magic) {
        char read[4] = {};
        Check(mFile.Serialize(static_cast<const void*>(read), 4));
        return std::memcmp(read, magic, 4) == 0;
    }
    // `count` items of at least `itemBytes` bytes are left.
    void Need(uint64_t count, uint64_t itemBytes) {
        // The product needs 64 bits: 357913942 records of 12 bytes make 4294967304, which in 32
        // bits would wrap to 8 and pass the check.
        if (count * itemBytes > mFile.GetSize() - mFile.GetPosition()) Fail();
    }
    // Relies on KXError not returning when its first argument is true; if it did, reaching the
    // next statement would be undefined behaviour.
    [[noreturn]] void Fail() {
        KXError(true, VLSoundCache::kSource, __LINE__, "%s", mstrFailure.c_str());
        __builtin_unreachable();
    }

private:
    void Check(int32_t result) {
        if (result < 0) Fail();
    }

    KXFile& mFile;
    std::string mstrFailure;
};

// The header of both banks: the magic, 8 bytes not read, the count.
uint32_t ReadBankHeader(BankReader& reader) {
    if (!reader.Magic("FXBK")) KXError(true, VLSoundCache::kSource, __LINE__, "Invalid FX ID bank file");
    reader.Skip(8);
    return reader.U32();
}

// A sample record's fields before its name.
void SkipSampleFields(BankReader& reader) { reader.Skip(10); }

}  // namespace

void VLSoundCache::InitializeFXCache() {
    KXFile file;
    if (file.Open(GetSoundOptions().GetSoundsPath() + kFXBank, KXFile::ModeRead) != 0)
        KXError(true, kSource, __LINE__, "Unable to open FX bank");
    ReadFXBank(file);
}

void VLSoundCache::ReadFXBank(KXFile& file) {
    BankReader reader(file, "Invalid FX ID bank file");
    const uint32_t count = ReadBankHeader(reader);
    std::fprintf(stderr, "Serializing %u FX...", count);
    // The count covers the samples inside groups as well as the records: a group of 3 samples
    // followed by a single sample makes 1 + 3 + 1 = 5, reached after two records.
    for (uint16_t counter = 0; counter < count;) {
        const uint32_t kind = reader.U32();
        const uint32_t id = reader.U32();
        reader.U16();
        if (id > kLargestFXId) KXError(true, kSource, __LINE__, "Found an invalid FX ID : %x", id);
        ++counter;
        if (kind == GROUP_MATERIAL || kind == GROUP_RANDOM) {
            const uint16_t silentSlots = reader.U16();
            const uint32_t samples = reader.U32();
            // The 12 bytes are the 10 skipped and the 2 of the name length, the least a record can
            // take. An impossible sample count therefore fails before any group or entry is made.
            reader.Need(samples, kSampleRecordBytes);
            VLsoundGroup* group = AddSoundGroup(mmapFXGroups, id, VLsoundGroupType(kind), silentSlots);
            for (uint32_t i = 0; i < samples; ++i) {
                SkipSampleFields(reader);
                group->mvecEntries.push_back(AddSoundEntry(mFXEntries, "", reader.Name()));
            }
            counter = static_cast<uint16_t>(counter + (samples & 0xFFFF));
        } else if (kind == GROUP_SINGLE) {
            VLsoundGroup* group = AddSoundGroup(mmapFXGroups, id, GROUP_SINGLE, 0);
            group->mvecEntries.push_back(AddSoundEntry(mFXEntries, "", reader.Name()));
        }
    }
    // The combat samples: strike kind k, weapon pair p and variant v is 20k + 2p + v; impact kind
    // k and weapon-and-armour code i is 60 + 12k + i.
    uint32_t combat = 0;
    // The nesting order produces the ids, since combat simply counts up: slp2woci.wav has k = 1, p
    // = 2, v = 1 and so 20 + 4 + 1 = 25. The three prefixes use up 0 to 59, which makes the
    // impacts start at 60.
    for (const char* prefix : {"ssw", "slp", "shp"}) {
        for (const char* pair : gStrikeFxList) {
            for (const char* variant : {"1", "2"})
                AddSoundEntry(mmapCombatEntries, combat++, "", std::string(prefix) + variant + pair + ".wav");
        }
    }
    // For example iha_stlt.wav has k = 1 and i = 3, giving 60 + 12 + 3 = 75; the last id is 83.
    for (const char* prefix : {"ila_", "iha_"}) {
        for (const char* code : gImpactFxList)
            AddSoundEntry(mmapCombatEntries, combat++, "", std::string(prefix) + code + ".wav");
    }
    std::fprintf(stderr, "Ok.\n");
}

void VLSoundCache::InitializeMenuCache() {
    const std::string path = GetSoundOptions().GetSoundsPath() + kMenuBank;
    KXFile file;
    if (file.Open(path, KXFile::ModeRead) != 0) KXError(true, kSource, __LINE__, "Unable to open menu sound bank !");
    ReadMenuBank(file, path);
}

void VLSoundCache::ReadMenuBank(KXFile& file, const std::string& path) {
    BankReader reader(file, "Invalid menu sound bank file !");
    const uint32_t count = ReadBankHeader(reader);
    std::fprintf(stderr, "Serializing %u musics from %s...", count, path.c_str());
    for (uint32_t counter = 0; counter < count;) {
        const uint32_t kind = reader.U32();
        const uint32_t id = reader.U32();
        reader.U16();
        if (kind != GROUP_MATERIAL) reader.Fail();
        reader.U16();
        const uint32_t samples = reader.U32();
        reader.Need(samples, kSampleRecordBytes);
        for (uint32_t i = 0; i < samples; ++i) {
            SkipSampleFields(reader);
            const std::string name = reader.Name();
            // Names after the second are still read, because the file position has to reach the
            // next record. Id 3 gives the keys 0x30000 and 0x30001.
            if (i < 2) AddSoundEntry(mmapMenuEntries, (id << 16) + i, "/Menu/", name);
        }
        counter += 1 + samples;
    }
    std::fprintf(stderr, "Ok.\n");
}

// Code 0x00423141 holds the bytes 0x41, 0x31, 0x42 and 0 from the lowest up, which gives
// actorA1B.dat.
std::string VLSoundCache::ExclamationFileName(uint32_t code) {
    std::string name = "actor";
    for (int byte = 0; byte < 4; ++byte) {
        const char c = static_cast<char>((code >> (8 * byte)) & 0xFF);
        if (c == '\0') break;
        name += c;
    }
    return name + ".dat";
}

void VLSoundCache::InitializeExclamationCache(VLProfileManager* manager) {
    // Keyed by code, so profiles that share a code have their file read once; a second reading
    // would meet the same group keys and be fatal.
    std::map<uint32_t, std::string> files;
    const auto collect = [&files](const auto& table) {
        for (int32_t i = 0; i < table.GetSize(); ++i) {
            const uint32_t code = table[i]->mulExclamationId;
            files.emplace(code, ExclamationFileName(code));
        }
    };
    collect(manager->marrayCharacters);
    collect(manager->marraySoldiers);
    collect(manager->marrayCivilians);
    for (const auto& [code, name] : files) {
        // Code 0 means no exclamations. Code 0x00423141 gives the base 0x00420000, so its
        // exclamation 5 is key 0x00420005. Codes that differ only in their low 16 bits would share
        // a base and collide in AddSoundGroup.
        if (code != 0) InitializeExclamationsForProfile(name, code & 0xFFFF0000u);
    }
}

void VLSoundCache::InitializeExclamationsForProfile(const std::string& fileName, uint32_t keyBase) {
    KXFile file;
    // The name is built from raw code bytes, so it is tested before it becomes part of a path; a
    // name that is not a bare file name ends in the same report as a missing file.
    if (!KXFile::IsBareLeafName(fileName) ||
        file.Open(GetSoundOptions().GetSoundsPath() + kExclamations + fileName, KXFile::ModeRead) != 0)
        KXError(true, kSource, __LINE__, "Missing exclamation file %s", fileName.c_str());
    ReadExclamations(file, fileName, keyBase);
}

void VLSoundCache::ReadExclamations(KXFile& file, const std::string& fileName, uint32_t keyBase) {
    const char* name = fileName.c_str();
    BankReader reader(file, "Invalid file " + fileName);
    if (!reader.Magic("NEUF")) reader.Fail();
    if (reader.U32() != 1) KXError(true, kSource, __LINE__, "Invalid file version for %s", name);
    const int32_t collection = static_cast<int32_t>(reader.U32());
    const uint32_t exclamations = reader.U32();
    reader.Need(exclamations, 4);
    KXResourceManager* resources = KXResourceManager::mpResourceManager;
    // Without a resource manager there are 0 names, so the index test below fails first and the
    // null pointer is never used.
    const uint32_t names = resources != nullptr ? resources->GetNumberOfSampleOfCollection(collection) : 0;
    for (uint32_t e = 0; e < exclamations; ++e) {
        const uint32_t variants = reader.U32();
        reader.Need(variants, 4);
        // Variants are added in file order, so a variant's position in the file is the number
        // GetExclamationSample takes.
        VLsoundGroup* group = AddSoundGroup(mmapExclamationGroups, keyBase + e, GROUP_RANDOM, 0);
        for (uint32_t v = 0; v < variants; ++v) {
            const uint32_t index = reader.U32();
            std::string sample;
            if (index >= names || !resources->GetSampleForResource(collection, index, sample))
                KXError(true, kSource, __LINE__,
                        "Invalid exclamation resource index ! (ID = %u, Exclamation = %u, Variant = %u)",
                        (keyBase >> 16) & 0xFF, e, v);
            // The folder is part of the entry's name, because LoadSample puts only the sounds
            // folder and a slash before it.
            group->mvecEntries.push_back(AddSoundEntry(mExclamationEntries, "Exclamations/", sample));
        }
    }
}
