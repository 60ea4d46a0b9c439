/*
 * Reads resource files into tables keyed by identifier and answers queries for surfaces, strings,
 * sample names and cursor data from those tables. Attaching a file walks its records in order, and
 * each tag selects a loader from a table of kinds. The directory remembers where each record's
 * body starts, so surfaces that were dismissed or left for later can be read again by the same
 * loader when a query misses. Reference counts drive the dismissing: the last release frees the
 * surfaces of the kinds that allow it, while the directory entry stays.
 */
#include "zozorev/render/KXResourceManager.h"

#include <algorithm>
#include <cstring>

#include "zozorev/core/KXError.h"
#include "zozorev/core/KXFile.h"
#include "zozorev/core/Toolbox.h"
#include "zozorev/geometry/KXGeoVector2D.h"
#include "zozorev/render/KXDrawManager.h"
#include "zozorev/render/KXPictureSixteen.h"

KXResourceManager* KXResourceManager::mpResourceManager = nullptr;

namespace {

// The kinds of query a record can answer.
constexpr uint32_t kPictures = 0x1;
constexpr uint32_t kCursor = 0x2;
constexpr uint32_t kTexts = 0x4;
constexpr uint32_t kSamples = 0x8;

// The smallest sizes on disk, which bound the counts read: a record's tag, identifier and
// flags; a picture's header; a string's length field.
constexpr uint32_t kRecordHeaderSize = 12;
constexpr uint32_t kPictureHeaderSize = 12;
constexpr uint32_t kStringHeaderSize = 2;

std::array<char, 4> MakeTag(const char* text) { return {text[0], text[1], text[2], text[3]}; }

// The comparison comes first because the subtraction is unsigned and would wrap for a position
// past the end.
uint32_t BytesLeft(const KXFile& file) {
    return file.GetPosition() < file.GetSize() ? file.GetSize() - file.GetPosition() : 0;
}

// Refuses a count that the rest of the file cannot hold, before anything is sized by it. With 100
// bytes left and items of at least 12 bytes, 8 is accepted and 9 is not.
bool ReadCount(KXFile& file, uint32_t& count, uint32_t smallestItem) {
    return file.Serialize(&count, 4) == KXFile::NoError && count <= BytesLeft(file) / smallestItem;
}

bool ReadCount(KXFile& file, uint16_t& count, uint32_t smallestItem) {
    return file.Serialize(&count, 2) == KXFile::NoError && count <= BytesLeft(file) / smallestItem;
}

}  // namespace

// One row of the table that ties a tag to its loader and to what may be done with its records.
// Attaching, dismissing, recovering and querying all consult it, so a new kind needs a row here as
// well as a loader.
struct KXResourceManager::Kind {
    std::array<char, 4> mTag;
    Loader mLoader;
    uint32_t mulFamilies;  // the queries it answers
    bool mbDismissible;    // DismissResource frees its surfaces
    bool mbRecoverable;    // RecoverResource reads it again
};

const KXResourceManager::Kind* KXResourceManager::FindKind(const std::array<char, 4>& tag) {
    // Tags are compared as four whole characters, so the trailing space in the shorter ones
    // counts. Cursors answer two families because one record fills both the surface table and the
    // mouse table. Sample tables are not recoverable: their names come from the attaching pass
    // alone.
    static const Kind kinds[] = {
        {MakeTag("PIC "), &KXResourceManager::LoadPictureResource, kPictures, true, true},
        {MakeTag("PICC"), &KXResourceManager::LoadPictureCollectionResource, kPictures, true, true},
        {MakeTag("BTTN"), &KXResourceManager::LoadButtonResource, kPictures, true, true},
        {MakeTag("TOGL"), &KXResourceManager::LoadToggleButtonResource, kPictures, true, true},
        {MakeTag("NPTF"), &KXResourceManager::LoadInputFieldResource, kPictures, true, true},
        {MakeTag("CUR "), &KXResourceManager::LoadMouseResource, kPictures | kCursor, false, true},
        {MakeTag("TEXT"), &KXResourceManager::LoadStringTableResource, kTexts, false, true},
        {MakeTag("WAVE"), &KXResourceManager::LoadWaveTableResource, kSamples, false, false},
        {MakeTag("SLID"), &KXResourceManager::LoadSliderResource, kPictures, false, true},
        {MakeTag("RDO "), &KXResourceManager::LoadRadioResource, kPictures, false, true},
    };
    for (const Kind& kind : kinds)
        if (kind.mTag == tag) return &kind;
    return nullptr;
}

// Null both for an identifier that is not in the directory and for a tag without a row.
const KXResourceManager::Kind* KXResourceManager::KindOf(int32_t id) const {
    const auto entry = mmapDirectory.find(id);
    return entry == mmapDirectory.end() ? nullptr : FindKind(entry->second.mTag);
}

// The draw manager is taken as it stands at construction; while this pointer is null, no surface
// can be made and picture records that need one fail to load.
KXResourceManager::KXResourceManager() : mpDrawManager(KXDrawManager::mpDrawManager) {
    mpResourceManager = this;
    Toolbox::SetStringTableSource(this);
}

KXResourceManager::~KXResourceManager() {
    // Nothing keeps a manager that is gone: a test seam's reset may have forgotten the instance
    // before it, and a manager made after this one serves the string tables now.
    if (mpResourceManager == this) mpResourceManager = nullptr;
    Toolbox::ForgetStringTableSource(this);
}

// Attaching ---------------------------------------------------------------------------------------

bool KXResourceManager::AttachResourceFile(const std::string& path) {
    auto file = std::make_unique<KXFile>();
    if (file->Open(path, KXFile::ModeRead) != KXFile::NoError) return false;

    char magic[4] = {};
    uint32_t version = 0;
    if (file->Serialize(magic, 4) != KXFile::NoError || std::memcmp(magic, "SRES", 4) != 0) {
        KXError(false, kSource, __LINE__, "Tried to add a file which is not a resource to the resource manager");
        return false;
    }
    if (file->Serialize(&version, 4) != KXFile::NoError || version != kVersion) {
        KXError(false, kSource, __LINE__, "Unsupported version of the resource file");
        return false;
    }
    // The file is kept even when a record fails: the records before it were registered with it.
    KXFile& records = *file;
    // The file must be owned before its records are read, since directory entries keep plain
    // pointers to it. Moving the unique_ptr does not move the KXFile, so the reference taken above
    // stays valid.
    mdequeFiles.push_front(std::move(file));
    return LoadFileResourceVersion100(records);
}

// Records carry no length, so the next one is found only because each loader consumes its own
// record to the end. That is why an unknown tag or a failed loader stops the whole pass instead of
// skipping one record.
bool KXResourceManager::LoadFileResourceVersion100(KXFile& file) {
    uint32_t count = 0;
    if (!ReadCount(file, count, kRecordHeaderSize)) return false;
    for (uint32_t i = 0; i < count; ++i) {
        std::array<char, 4> tag{};
        int32_t id = 0;
        if (file.Serialize(tag.data(), 4) != KXFile::NoError || file.Serialize(&id, 4) != KXFile::NoError)
            return false;
        // emplace leaves an existing count alone, so an identifier met again keeps the references
        // already held on it.
        mmapReferences.emplace(id, 0);
        const Kind* kind = FindKind(tag);
        if (kind == nullptr) {
            KXError(false, kSource, __LINE__, "Unsupported resource type in resource file (%.4s)", tag.data());
            return false;
        }
        if (!(this->*kind->mLoader)(file, id, ReadMode::First)) return false;
    }
    return true;
}

// Loaders -----------------------------------------------------------------------------------------

bool KXResourceManager::StartRecord(KXFile& file, int32_t id, ReadMode mode, const char* tag, uint32_t& flags) {
    // The tag and identifier have been read by now, so the stored position is that of the flags. A
    // reload seeks there and runs the same loader, which starts with the flags again; it must not
    // register a second position, and emplace keeps the first one in any case.
    if (mode == ReadMode::First) mmapDirectory.emplace(id, KXResourceFileEntry{&file, file.Tell(), MakeTag(tag)});
    return file.Serialize(&flags, 4) == KXFile::NoError;
}

bool KXResourceManager::MakeSurface(KXPicture& picture, uint32_t& handle) {
    if (mpDrawManager == nullptr) {
        KXError(false, kSource, __LINE__, "No draw manager to make the surfaces of the resources");
        return false;
    }
    // The handle is passed out before the pixels are written, so that a failing SaveToSurface
    // still leaves the caller a handle to delete.
    const uint32_t made = mpDrawManager->CreateSurface(picture.GetWidth(), picture.GetHeight(), 0, false);
    if (made == KXDrawManager::kInvalidHandle) return false;
    handle = made;  // deleted with the others when the picture cannot be written into it
    return picture.SaveToSurface(mpDrawManager, made);
}

// Fills the slots marked kPendingPicture, in order, from the pictures that follow in the file;
// slots holding 0 have no picture there and are passed over. On demand, each picture is still
// decoded, since that is what moves the file on to the next record, but no surface is made.
bool KXResourceManager::ReadPictures(KXFile& file, bool bOnDemand, Handles& handles) {
    for (uint32_t& slot : handles) {
        if (slot != kPendingPicture) continue;
        // Cleared before the read, so the marker is gone whether the picture fails or is only
        // being passed over.
        slot = 0;
        KXPictureSixteen picture;
        if (!picture.LoadFromStream(file) || (!bOnDemand && !MakeSurface(picture, slot))) {
            // Slots not reached yet still hold the marker, which is no surface handle. They become
            // 0 so that the cleanup deletes just the surfaces made so far.
            std::replace(handles.begin(), handles.end(), kPendingPicture, 0u);
            DeleteSurfaceOfPictureResource(handles);
            return false;
        }
    }
    return true;
}

// The common path of the picture kinds: readSlots reads what lies between the flags and the
// pictures and sizes the handle list, marking the slots that have a picture. The handles enter the
// table only after every picture was read, so a failed load leaves no entry for the identifier.
template <typename Slots>
bool KXResourceManager::LoadPictureRecord(KXFile& file, int32_t id, ReadMode mode, const char* tag, bool bDemandable,
                                          Slots readSlots) {
    // The old surfaces go first, because assigning a new list over the entry would lose their
    // handles without deleting them.
    DropSurfaces(id);
    uint32_t flags = 0;
    Handles handles;
    if (!StartRecord(file, id, mode, tag, flags) || !readSlots(file, handles)) return false;
    // The flag counts only while attaching. A reload happens because the surfaces are wanted, so
    // it always makes them.
    const bool bOnDemand = bDemandable && mode == ReadMode::First && (flags & kLoadOnDemand) != 0;
    if (!ReadPictures(file, bOnDemand, handles)) return false;
    // A record left on demand gets no entry at all, not an empty one: the missing entry is what
    // makes Fetch read it again.
    if (!bOnDemand) mmapSurfaces[id] = std::move(handles);
    return true;
}

bool KXResourceManager::LoadPictureResource(KXFile& file, int32_t id, ReadMode mode) {
    return LoadPictureRecord(file, id, mode, "PIC ", true, [](KXFile&, Handles& handles) {
        handles.assign(1, kPendingPicture);
        return true;
    });
}

bool KXResourceManager::LoadPictureCollectionResource(KXFile& file, int32_t id, ReadMode mode) {
    return LoadPictureRecord(file, id, mode, "PICC", true, [](KXFile& body, Handles& handles) {
        uint32_t count = 0;
        if (!ReadCount(body, count, kPictureHeaderSize)) return false;
        handles.assign(count, kPendingPicture);
        return true;
    });
}

// The widget's pictures are chosen by a bit mask, and the slot number is the state number. With
// four states and a mask of 5, slots 0 and 2 wait for the two pictures that follow, and slots 1
// and 3 stay 0.
bool KXResourceManager::LoadWidgetResource(KXFile& file, int32_t id, ReadMode mode, const char* tag,
                                           uint32_t states) {
    return LoadPictureRecord(file, id, mode, tag, true, [states](KXFile& body, Handles& handles) {
        uint32_t mask = 0;
        if (body.Serialize(&mask, 4) != KXFile::NoError) return false;
        // Bits above the kind's last state have no picture.
        handles.assign(states, 0);
        for (uint32_t state = 0; state < states; ++state)
            if ((mask >> state) & 1) handles[state] = kPendingPicture;
        return true;
    });
}

bool KXResourceManager::LoadButtonResource(KXFile& file, int32_t id, ReadMode mode) {
    return LoadWidgetResource(file, id, mode, "BTTN", 4);
}

bool KXResourceManager::LoadToggleButtonResource(KXFile& file, int32_t id, ReadMode mode) {
    return LoadWidgetResource(file, id, mode, "TOGL", 5);
}

bool KXResourceManager::LoadInputFieldResource(KXFile& file, int32_t id, ReadMode mode) {
    return LoadWidgetResource(file, id, mode, "NPTF", 6);
}

bool KXResourceManager::LoadSliderResource(KXFile& file, int32_t id, ReadMode mode) {
    return LoadWidgetResource(file, id, mode, "SLID", 6);
}

bool KXResourceManager::LoadRadioResource(KXFile& file, int32_t id, ReadMode mode) {
    return LoadWidgetResource(file, id, mode, "RDO ", 7);
}

bool KXResourceManager::LoadMouseResource(KXFile& file, int32_t id, ReadMode mode) {
    // These follow the record's own flags word, so fields[0] is a different value from the one
    // StartRecord reads. The lambda fills them by reference while LoadPictureRecord runs, and they
    // are used after it returns.
    uint16_t fields[4] = {};  // flags, hot spot x and y, frame length
    // Cursors are always read whole.
    const bool bRead = LoadPictureRecord(file, id, mode, "CUR ", false, [&fields](KXFile& body, Handles& handles) {
        uint32_t count = 0;
        for (uint16_t& field : fields)
            if (body.Serialize(&field, 2) != KXFile::NoError) return false;
        if (!ReadCount(body, count, kPictureHeaderSize)) return false;
        handles.assign(count, kPendingPicture);
        return true;
    });
    // Registered only once all the frames are in. On a reload, emplace keeps the entry that is
    // already there.
    if (bRead) mmapMice.emplace(id, KXResourceMouseEntry{KXGeoPoint2D(fields[1], fields[2]), fields[0], fields[3]});
    return bRead;
}

// Reads a 16-bit count and then that many strings with the given reader. A failure may leave the
// vector partly filled, so the callers read into a local one and store it only on success.
template <typename Text, typename Read>
bool KXResourceManager::ReadStrings(KXFile& file, std::vector<Text>& texts, Read read) {
    uint16_t count = 0;
    if (!ReadCount(file, count, kStringHeaderSize)) return false;
    texts.resize(count);
    for (Text& text : texts)
        if (!read(file, text)) return false;
    return true;
}

bool KXResourceManager::LoadStringTableResource(KXFile& file, int32_t id, ReadMode mode) {
    // The old table goes first, so a failed reload leaves no strings rather than stale ones.
    mmapTexts.erase(id);
    uint32_t flags = 0;
    std::vector<std::wstring> texts;
    const auto read = [](KXFile& from, std::wstring& text) {
        if (!Toolbox::SerializeWideString(from, text)) return false;
        // The limit applies to a string that has already been read, so cutting it shortens only
        // the copy kept here.
        if (text.size() > kMaxStringLength) {
            KXError(false, kSource, __LINE__, "String size is greater than 8kb, truncating");
            text.resize(kMaxStringLength);
        }
        return true;
    };
    if (!StartRecord(file, id, mode, "TEXT", flags) || !ReadStrings(file, texts, read)) return false;
    mmapTexts[id] = std::move(texts);
    return true;
}

bool KXResourceManager::LoadWaveTableResource(KXFile& file, int32_t id, ReadMode mode) {
    // The record holds only names, so there are no surfaces to delete and the table entry can
    // simply be erased.
    mmapSamples.erase(id);
    uint32_t flags = 0;
    std::vector<std::string> names;
    const auto read = [](KXFile& from, std::string& name) {
        if (!Toolbox::SerializeString(from, name)) return false;
        if (name.size() > kMaxStringLength) {
            KXError(false, kSource, __LINE__, "String size is greater than 4kb, truncating");
            name.resize(kMaxStringLength);
        }
        return true;
    };
    if (!StartRecord(file, id, mode, "WAVE", flags) || !ReadStrings(file, names, read)) return false;
    mmapSamples[id] = std::move(names);
    return true;
}

void KXResourceManager::DeleteSurfaceOfPictureResource(const Handles& handles) {
    if (mpDrawManager == nullptr) return;
    // 0 marks a slot without a surface, such as a widget state that has no picture.
    for (const uint32_t handle : handles)
        if (handle != 0) mpDrawManager->DeleteSurface(handle);
}

void KXResourceManager::DropSurfaces(int32_t id) {
    const auto entry = mmapSurfaces.find(id);
    if (entry == mmapSurfaces.end()) return;
    DeleteSurfaceOfPictureResource(entry->second);
    mmapSurfaces.erase(entry);
}

// Dismissing, recovering and reference counts -------------------------------------------------------

void KXResourceManager::DismissResource(int32_t id) {
    // -1 is ignored without a report; other identifiers missing from the directory are reported.
    if (id == -1) return;
    if (mmapDirectory.count(id) == 0) {
        KXError(false, kSource, __LINE__, "Asking to recover a resource with unknow id");
        return;
    }
    const Kind* kind = KindOf(id);
    // Only the surfaces go. The directory entry and the reference count remain, so a later query
    // can bring the surfaces back.
    if (kind != nullptr && kind->mbDismissible) DropSurfaces(id);
}

bool KXResourceManager::RecoverResource(int32_t id) {
    const auto entry = mmapDirectory.find(id);
    if (entry == mmapDirectory.end()) {
        KXError(false, kSource, __LINE__, "Asking to recover a resource with unknown id %ld", static_cast<long>(id));
        return false;
    }
    const Kind* kind = FindKind(entry->second.mTag);
    KXFile& file = *entry->second.mpFile;
    // The order matters: the kind is checked before the file is moved, and the loader may run only
    // once the file stands at the record's flags. The file position is not restored afterwards.
    return kind != nullptr && kind->mbRecoverable &&
           file.Skip(static_cast<int32_t>(entry->second.mulPosition), KXFile::FromStart) == KXFile::NoError &&
           (this->*kind->mLoader)(file, id, ReadMode::Reload);
}

bool KXResourceManager::AddReference(int32_t id) {
    const auto count = mmapReferences.find(id);
    if (count == mmapReferences.end()) {
        KXError(false, kSource, __LINE__, "Unable to add a reference to a non existing resource");
        return false;
    }
    // Counting does not load anything; surfaces still come with the first query that needs them.
    ++count->second;
    return true;
}

bool KXResourceManager::ReleaseReference(int32_t id) {
    const auto count = mmapReferences.find(id);
    if (count == mmapReferences.end()) {
        KXError(false, kSource, __LINE__, "Unable to remove a reference to a non existing resource");
        return false;
    }
    // Checked before the decrement, which would wrap the unsigned count around.
    if (count->second == 0) {
        KXError(false, kSource, __LINE__, "Coherence problem with the reference count");
        return false;
    }
    // Only the step from 1 to 0 dismisses; going from 2 to 1 leaves the surfaces in place.
    if (--count->second == 0) DismissResource(id);
    return true;
}

uint32_t KXResourceManager::GetReferenceCount(int32_t id) const {
    const auto count = mmapReferences.find(id);
    return count == mmapReferences.end() ? 0 : count->second;
}

// Queries -----------------------------------------------------------------------------------------

template <typename Table>
const typename Table::mapped_type* KXResourceManager::Fetch(Table& table, int32_t id, uint32_t families) {
    // A hit costs one lookup; a miss may read the record from its file and look again. The pointer
    // returned leads into the table itself, so it must be used before the record is dismissed or
    // reloaded.
    auto entry = table.find(id);
    if (entry == table.end()) {
        // Only a record of the query's own kind is read again; an unknown one is reported.
        const Kind* kind = KindOf(id);
        // Asking for the pictures of a string table gives 0x4 & 0x1 = 0, and the file is not
        // touched, since reloading it could never fill the surface table. With no kind,
        // RecoverResource runs for its error report.
        if ((kind == nullptr || (kind->mulFamilies & families) != 0) && RecoverResource(id)) entry = table.find(id);
    }
    if (entry != table.end()) return &entry->second;
    if (families == kTexts)
        KXError(false, kSource, __LINE__, "Unable to recover resource %ld", static_cast<long>(id));
    else
        KXError(false, kSource, __LINE__, "Unable to recover a resource");
    return nullptr;
}

const KXResourceManager::Handles* KXResourceManager::FetchSurfaces(int32_t id) {
    return Fetch(mmapSurfaces, id, kPictures);
}

std::vector<int32_t> KXResourceManager::GetResourceIdentifiers() const {
    std::vector<int32_t> identifiers;
    identifiers.reserve(mmapReferences.size());
    // Identifiers are entered before their record is loaded, so the list can include one whose
    // loader failed.
    for (const auto& entry : mmapReferences) identifiers.push_back(entry.first);
    return identifiers;
}

bool KXResourceManager::HasPictureResource(int32_t id) const {
    return mmapSurfaces.count(id) != 0 || mmapDirectory.count(id) != 0;
}

bool KXResourceManager::HasTextResource(int32_t id) const {
    return mmapTexts.count(id) != 0 || mmapDirectory.count(id) != 0;
}

bool KXResourceManager::GetSurfaceForResource(int32_t id, KXResourceWidgetID state, uint32_t& handle) {
    if (state == KXResourceWidgetNone) {
        handle = 0;
        return false;
    }
    return GetSurfaceForResource(id, static_cast<uint32_t>(state), handle);
}

bool KXResourceManager::GetSurfaceForResource(int32_t id, uint32_t index, uint32_t& handle) {
    handle = 0;
    const Handles* handles = FetchSurfaces(id);
    // An index past the end fails, but a widget state without a picture succeeds with handle 0, so
    // callers must check the handle as well as the result.
    if (handles == nullptr || index >= handles->size()) return false;
    handle = (*handles)[index];
    return true;
}

uint32_t KXResourceManager::GetNumberOfPictureOfCollection(int32_t id) {
    const Handles* handles = FetchSurfaces(id);
    // Counts slots, so for a widget this is its number of states, including those without a
    // picture. The call may load the surfaces first.
    return handles == nullptr ? 0 : static_cast<uint32_t>(handles->size());
}

uint32_t KXResourceManager::GetNumberOfStringOfCollection(int32_t id) {
    const auto* texts = Fetch(mmapTexts, id, kTexts);
    return texts == nullptr ? 0 : static_cast<uint32_t>(texts->size());
}

uint32_t KXResourceManager::GetNumberOfSampleOfCollection(int32_t id) {
    const auto* names = Fetch(mmapSamples, id, kSamples);
    return names == nullptr ? 0 : static_cast<uint32_t>(names->size());
}

bool KXResourceManager::GetStringForResource(int32_t id, uint32_t index, std::wstring& text) {
    const auto* texts = Fetch(mmapTexts, id, kTexts);
    if (texts == nullptr || index >= texts->size()) return false;
    text = (*texts)[index];
    return true;
}

bool KXResourceManager::GetSampleForResource(int32_t id, uint32_t index, std::string& name) {
    const auto* names = Fetch(mmapSamples, id, kSamples);
    if (names == nullptr || index >= names->size()) return false;
    name = (*names)[index];
    return true;
}

bool KXResourceManager::GetDimension(int32_t id, KXGeoVector2D& size) {
    size = KXGeoVector2D(0, 0);
    const Handles* handles = FetchSurfaces(id);
    if (handles == nullptr) return false;
    bool bFound = false;
    // Width and height are maximised separately: surfaces of 20 x 10 and 16 x 30 give 20 x 30, a
    // size neither of them has. With no surface at all the result is false and the size stays 0 x
    // 0.
    for (const uint32_t handle : *handles) {
        if (handle == 0) continue;
        size.x = std::max<float>(size.x, mpDrawManager->GetWidth(handle));
        size.y = std::max<float>(size.y, mpDrawManager->GetHeight(handle));
        bFound = true;
    }
    return bFound;
}

const KXGeoPoint2D& KXResourceManager::GetHotSpotForMouse(int32_t id) {
    // Static because the function returns a reference, which must outlive the call when the cursor
    // is not found.
    static const KXGeoPoint2D origin(0, 0);
    const KXResourceMouseEntry* mouse = Fetch(mmapMice, id, kCursor);
    return mouse == nullptr ? origin : mouse->mHotSpot;
}

uint16_t KXResourceManager::GetFlagsForMouse(int32_t id) {
    const KXResourceMouseEntry* mouse = Fetch(mmapMice, id, kCursor);
    return mouse == nullptr ? 0 : mouse->muFlags;
}

uint16_t KXResourceManager::GetFrameLengthForMouse(int32_t id) {
    const KXResourceMouseEntry* mouse = Fetch(mmapMice, id, kCursor);
    // 0 stands both for a cursor that cannot be found and for a stored length of 0.
    return mouse == nullptr ? 0 : mouse->muFrameLength;
}
