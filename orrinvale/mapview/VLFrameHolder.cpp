// The sprite bank: construction, the bank and its index, paging and the frame-cache statistics.
#include "orrinvale/mapview/VLFrameHolder.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "orrinvale/mapview/VLFrameDecoders.h"
#include "orrinvale/mapview/VLSpriteBankEngine.h"
#include "zozorev/core/KXError.h"
#include "zozorev/render/KXDrawManager.h"

namespace {

// Unsigned, so it relies on the position never passing the size.
uint32_t BytesLeft(const KXFile& file) { return file.GetSize() - file.GetPosition(); }

// Reads one value of the index; a short index is fatal.
template <typename T>
T ReadIndex(KXFile& index) {
    T value = 0;
    if (index.Serialize(&value, sizeof value) != KXFile::NoError)
        KXError(true, VLFrameHolder::kSource, __LINE__, "Corrupted sprite index: the file ends too soon");
    return value;
}

}  // namespace

VLFrameHolder* VLFrameHolder::mpFrameHolder = nullptr;

VLFrameHolder::VLFrameHolder() { mpFrameHolder = this; }

VLFrameHolder::~VLFrameHolder() {
    // Only the registered holder clears the pointer, so destroying an older one leaves a newer one
    // in place.
    if (mpFrameHolder == this) mpFrameHolder = nullptr;
}

uint32_t VLFrameHolder::InitializeSpriteBank() {
    if (!KXFile::Exists(kBankPath)) KXError(true, kSource, __LINE__, "No Sprite Bank Found !!");
    mpBankBase = nullptr;
    if (!mbForcedReadOnDemand)
        mpBankBase = static_cast<const uint8_t*>(mBankFile.MapFileInMemory(kBankPath, KXFile::MapRead));
    // A failed mapping and a forced on-demand bank both end with a null base, and LoadPagedFrame
    // then reads through mBankFile instead of memory.
    mbReadOnDemand = mpBankBase == nullptr;
    if (mbReadOnDemand) {
        if (mBankFile.Open(kBankPath, KXFile::ModeRead) != KXFile::NoError)
            KXError(true, kSource, __LINE__, "Unable to open the sprite bank");
        mulBankSize = mBankFile.GetSize();
    } else {
        mulBankSize = mBankFile.GetMappedSize();
    }

    KXFile index;
    if (index.Open(kIndexPath, KXFile::ModeRead) != KXFile::NoError)
        KXError(true, kSource, __LINE__, "Unable to open the sprite index file");
    mulStamp = ReadIndex<uint32_t>(index);
    const auto dictionaries = ReadIndex<uint16_t>(index);
    std::fprintf(stderr, "Reading %u dictionaries.\n", dictionaries);
    // What each dictionary record became in the day set.
    std::vector<uint16_t> ordinals(dictionaries, kNoDictionary);
    for (uint32_t i = 0; i < dictionaries; ++i) {
        const auto entries = ReadIndex<uint16_t>(index);
        // The ordinal keeps kNoDictionary, so a frame naming an empty record is treated as a plain
        // frame. Records A, empty, B, A give the ordinals 0, 0xFFFF, 1, 0.
        if (entries == 0) continue;
        // An entry is four colours of two bytes. Checking here stops a bad count before the
        // colours are allocated.
        if (uint64_t{entries} * 8 > BytesLeft(index))
            KXError(true, kSource, __LINE__, "Corrupted sprite index: dictionary %u runs past the end of the file", i);
        ordinals[i] = AddDictionary(entries, index);
    }

    const auto frames = ReadIndex<uint32_t>(index);
    std::fprintf(stderr, "Reading %u sprites\n", frames);
    // The product needs 64 bits: 306783379 frames of 14 bytes would wrap to 10 in 32 bits, pass
    // the check and make the resize below enormous.
    if (uint64_t{frames} * 14 > BytesLeft(index))
        KXError(true, kSource, __LINE__, "Corrupted sprite index: %u frame records run past the end of the file",
                frames);
    marrPackedSprites.clear();
    marrPackedSprites.resize(frames);
    for (uint32_t id = 0; id < frames; ++id) {
        VLpackedSprite& frame = marrPackedSprites[id];
        frame.muwWidth = ReadIndex<uint16_t>(index);
        frame.muwHeight = ReadIndex<uint16_t>(index);
        // Clearing bit 0 keeps the packed words at an even offset, so 0x1235 reads from 0x1234.
        frame.mulBankAddress = ReadIndex<uint32_t>(index) & ~1u;
        frame.mulPackedSize = ReadIndex<uint32_t>(index);
        const auto ordinal = ReadIndex<uint16_t>(index);
        frame.mbPageable = true;
        // The sum is also taken in 64 bits, so that a large offset plus a large size cannot wrap
        // back into the bank. LoadPagedFrame relies on this check when it reads from the mapping.
        if (uint64_t{frame.mulBankAddress} + frame.mulPackedSize > mulBankSize)
            KXError(true, kSource, __LINE__, "Corrupted sprite index: frame %u lies outside the sprite bank", id);
        if (ordinal == kNoDictionary) {
            frame.muwDictionary = kNoDictionary;
        } else if (ordinal < dictionaries) {
            frame.muwDictionary = ordinals[ordinal];
        } else {
            // An ordinal beyond the records names the first day dictionary, which must exist.
            if (marrDictionaries[VLSpriteVariantDay].empty())
                KXError(true, kSource, __LINE__,
                        "Corrupted sprite index: frame %u names dictionary %u, but the index has none", id, ordinal);
            frame.muwDictionary = 0;
        }
    }
    // Ids from here on belong to frames without bank data, and LoadPagedFrame refuses them.
    mulBankFrames = frames;
    index.Close();
    return 1;
}

uint16_t VLFrameHolder::AddDictionary(uint16_t count, KXFile& file) {
    VLFrameDictionary dictionary;
    if (!dictionary.InitializeEntriesFromFile(count, file))
        KXError(true, kSource, __LINE__, "Corrupted sprite index: the file ends too soon");
    // Converting before the search does not disturb the merge, because the sum compared below was
    // taken from the colours as read.
    if (PixelMode() == 15) dictionary.ConvertToFifteen();
    std::vector<VLFrameDictionary>& day = marrDictionaries[VLSpriteVariantDay];
    for (size_t i = 0; i < day.size(); ++i)
        if (day[i].GetCRC() == dictionary.GetCRC()) return static_cast<uint16_t>(i);
    day.push_back(dictionary);
    return static_cast<uint16_t>(day.size() - 1);
}

// The holder keeps ownership: the pointer is good until the frame is dropped, which GoToNewMission
// does to every pageable frame. A damaged frame still returns its words, so a caller that decodes
// them must ask IsDamagedFrame first.
const uint16_t* VLFrameHolder::GetPackedData(uint32_t id) {
    if (!IsFrame(id)) return nullptr;
    VLpackedSprite& frame = marrPackedSprites[id];
    if (frame.mbPageable && !frame.mpData) {
        LoadPagedFrame(id);
        ++mulCacheMiss;
    } else {
        ++mulCacheHit;
    }
    return frame.mpData.get();
}

bool VLFrameHolder::IsPagedFrame(uint32_t id) const { return IsFrame(id) && marrPackedSprites[id].mbPageable; }

uint16_t VLFrameHolder::GetDictionnary(uint32_t id) const {
    return IsFrame(id) ? marrPackedSprites[id].muwDictionary : kNoDictionary;
}

uint16_t VLFrameHolder::GetSpriteWidth(uint32_t id) const { return IsFrame(id) ? marrPackedSprites[id].muwWidth : 0; }

uint16_t VLFrameHolder::GetSpriteHeight(uint32_t id) const {
    return IsFrame(id) ? marrPackedSprites[id].muwHeight : 0;
}

uint32_t VLFrameHolder::LoadPagedFrame(uint32_t id) {
    // Frames made from pictures have nothing in the bank.
    if (id >= mulBankFrames || !IsFrame(id) || marrPackedSprites[id].mpData) return 1;
    VLpackedSprite& frame = marrPackedSprites[id];
    const uint32_t words = frame.mulPackedSize / 2;
    // The extra zeroed word is not counted in mulDataWords. Since mpData also means "in memory",
    // even a frame of size 0 gets a non-null pointer. An odd last byte is ignored: 7 bytes give 3
    // words.
    frame.mpData.reset(new uint16_t[words + 1]());
    frame.mulDataWords = words;
    uint16_t* data = frame.mpData.get();
    bool bRead = true;
    if (!mbReadOnDemand) {
        const uint8_t* bytes = mpBankBase + frame.mulBankAddress;
        // Built from single bytes, low byte first, so the result does not depend on the machine's
        // byte order: 34 12 becomes 0x1234.
        for (uint32_t i = 0; i < words; ++i) data[i] = static_cast<uint16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
    } else {
        // Skip takes a signed offset, so one above INT32_MAX counts as a failed read instead of
        // turning negative. After any failure the remaining words stay zero.
        bRead = frame.mulBankAddress <= INT32_MAX &&
                mBankFile.Skip(static_cast<int32_t>(frame.mulBankAddress), KXFile::FromStart) == KXFile::NoError;
        for (uint32_t i = 0; bRead && i < words; ++i) bRead = mBankFile.Serialize(data + i, 2) == KXFile::NoError;
    }
    // Must be set before CheckFrame, which examines the coding only of a frame that was read
    // whole.
    frame.mbDamaged = !bRead;
    CheckFrame(id);
    return 1;
}

void VLFrameHolder::CheckFrame(uint32_t id) {
    VLpackedSprite& frame = marrPackedSprites[id];
    if (!frame.mpData) return;
    // Takes the smaller of the declared and the held length, so validation never reads beyond the
    // buffer.
    const uint32_t words = std::min(frame.mulPackedSize / 2, frame.mulDataWords);
    if (!frame.mbDamaged) {
        if (frame.muwDictionary == kNoDictionary)
            frame.mbDamaged = !VLIsValidPlainFrame(frame.mpData.get(), words, frame.muwWidth, frame.muwHeight);
        else
            frame.mbDamaged = !VLIsValidVectorFrame(
                frame.mpData.get(), words, frame.muwWidth, frame.muwHeight,
                marrDictionaries[VLSpriteVariantDay][frame.muwDictionary].GetNumberOfEntries());
    }
    if (frame.mbDamaged && !frame.mbReported) {
        frame.mbReported = true;
        KXError(false, kSource, __LINE__, "The frame %u of the sprite bank is damaged: it is drawn transparent", id);
    }
}

uint32_t VLFrameHolder::SetNonPageable(uint32_t id) {
    if (!IsFrame(id)) return 1;
    // The load has to happen here, since GetPackedData pages in only frames that are still
    // pageable.
    LoadPagedFrame(id);
    marrPackedSprites[id].mbPageable = false;
    return 1;
}

uint32_t VLFrameHolder::DropPagedFrame(uint32_t id) {
    if (!IsFrame(id)) return 1;
    VLpackedSprite& frame = marrPackedSprites[id];
    if (frame.mbPageable && frame.mpData) {
        frame.mpData.reset();
        frame.mulDataWords = 0;
        // The next load judges the frame afresh. mbReported stays set, so a damaged frame is not
        // reported again after each mission change.
        frame.mbDamaged = false;
    }
    return 1;
}

void VLFrameHolder::GoToNewMission() {
    std::fprintf(stderr, "Dropping %u frames from memory...", GetNumberOfFrames());
    for (uint32_t id = 0; id < GetNumberOfFrames(); ++id) DropPagedFrame(id);
    std::fprintf(stderr, "Ok.\n");
}

bool VLFrameHolder::CheckFileValidity(KXFile& file) const {
    uint32_t stamp = 0;
    return file.Serialize(&stamp, 4) == KXFile::NoError && stamp == mulStamp;
}

bool VLFrameHolder::IsDamagedFrame(uint32_t id) const {
    return IsFrame(id) && marrPackedSprites[id].mpData && marrPackedSprites[id].mbDamaged;
}

// Points into the table's vector, so it must not be kept while frames are being added.
const VLpackedSprite* VLFrameHolder::GetPackedSprite(uint32_t id) const {
    return IsFrame(id) ? &marrPackedSprites[id] : nullptr;
}

const std::vector<VLFrameDictionary>& VLFrameHolder::GetDictionarySet(VLSpriteVariant variant) const {
    return marrDictionaries[variant <= VLSpriteVariantFog ? variant : VLSpriteVariantDay];
}

uint32_t VLFrameHolder::GetFrameCacheInformation(VLframeCacheInfo& info) const {
    info = VLframeCacheInfo();
    for (const VLpackedSprite& frame : marrPackedSprites) {
        if (!frame.mpData) {
            ++info.mulFramesOut;
            info.mulBytesOut += frame.mulPackedSize;
            continue;
        }
        ++info.mulFramesIn;
        // Counts the declared packed size, without the spare word that LoadPagedFrame allocates.
        info.mulBytesIn += frame.mulPackedSize;
        if (frame.mulBankAddress == 0) ++info.mulResourceFrames;
    }
    return 1;
}

uint32_t VLFrameHolder::RecordFrameCacheInformation(KXFile& file) const {
    VLframeCacheInfo info;
    GetFrameCacheInformation(info);
    // Four numbers of at most 10 digits, three semicolons, the newline and the terminator need 45
    // characters.
    char line[64];
    const int length = std::snprintf(line, sizeof line, "%" PRIu32 ";%" PRIu32 ";%" PRIu32 ";%" PRIu32 "\n",
                                     info.mulFramesOut, info.mulBytesOut, info.mulFramesIn, info.mulBytesIn);
    file.Serialize(line, length);
    return 1;
}

void VLFrameHolder::DumpOneDictionary() const {
    const auto console = [this](const char* text) {
        if (mpDrawManager != nullptr) mpDrawManager->PrintConsoleEx("%s", text);
    };
    console("Dumping first dictionary into dump.txt");
    KXFile file;
    if (file.Open("dump.txt", KXFile::ModeWrite) != KXFile::NoError) return;
    const auto dump = [&](VLSpriteVariant variant, const char* announce, const char* title) {
        const std::vector<VLFrameDictionary>& set = marrDictionaries[variant];
        // Night and fog sets exist only once generated and are left out while empty, whereas the
        // day title is written even without a dictionary.
        if (variant != VLSpriteVariantDay && set.empty()) return;
        console(announce);
        file.Serialize(title, static_cast<int32_t>(std::strlen(title)));
        if (!set.empty()) set.front().Dump(file);
    };
    dump(VLSpriteVariantDay, "Dumping default.", "Default dictionary\n");
    dump(VLSpriteVariantNight, "Dumping night.", "\n\nNight dictionary\n");
    dump(VLSpriteVariantFog, "Dumping fog.", "\n\nFog dictionary\n");
    file.Close();
}

uint16_t VLFrameHolder::ShadowColor() const {
    // The colour has no default, so decoding outside a mission stops here instead of using a null
    // engine.
    if (mpEngine == nullptr)
        KXError(true, kSource, __LINE__, "The sprite bank needs the shadow colour of a mission, but no mission runs");
    return mpEngine->GetShadowColor();
}

// Asks the holder's own draw manager, while the dictionaries' blend asks the global instance. Both
// must stand for the same screen, or entries converted in AddDictionary would be blended in the
// other format.
uint16_t VLFrameHolder::PixelMode() const {
    return mpDrawManager != nullptr && mpDrawManager->GetPixelMode() == 15 ? 15 : 16;
}

uint16_t VLFrameHolder::NightTint() const {
    // The same components as the night copy of a dictionary uses, so a change to one must be made
    // in the other.
    return mpDrawManager != nullptr ? mpDrawManager->CreateColor(0, 30, 60)
                                    : VLFrameDictionary::CreateScreenColor(0, 30, 60);
}
