/*
 * Keeps the level descriptions, sorted by level identifier, and moves them to and from one ".red"
 * file per level. A description refers to its texts, pictures and samples by record identifier;
 * the records themselves live in the CResDataBase archive, which is loaded and saved separately
 * and must be present for the identifiers to resolve. The editing methods create a missing level,
 * register records in the archive as needed and store their identifiers in the description.
 * CheckDataIntegrity then follows the identifiers back into the archive and reports the first
 * problem.
 */
#include "zozorev/render/levelresources/CResDescrManager.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "zozorev/core/KXFile.h"
#include "zozorev/render/levelresources/CResDataPicture.h"
#include "zozorev/render/levelresources/CResDataSoundCollection.h"
#include "zozorev/render/levelresources/CResDataText.h"

namespace {

const char* const kStem = "VLLevel";
const char* const kExtension = ".red";
// Both lengths must match the strings above, since Load cuts the identifier characters out of file
// names with them.
constexpr size_t kStemLength = 7;
constexpr size_t kExtensionLength = 4;

// The characters of a level identifier in its file name: its bytes, lowest first, while the
// remaining value is not 0.
std::string LevelCharacters(uint32_t level) {
    std::string characters;
    // 0x4241 gives "AB", so its file is VLLevelAB.red; level 0 gives no characters.
    for (; level != 0; level >>= 8) characters += static_cast<char>(level & 0xFF);
    return characters;
}

uint32_t BytesLeft(const KXFile& file) {
    return file.GetPosition() < file.GetSize() ? file.GetSize() - file.GetPosition() : 0;
}

// The fields of a ".red" file, in the file's direction. Reading bounds every count by the bytes
// left, each item taking at least `itemSize` bytes.
class RedTransfer {
public:
    explicit RedTransfer(KXFile& file) : mFile(file) {}

    // Serialize reads or writes as the file was opened, which lets one sequence of calls serve
    // Load and Save.
    bool Value(uint32_t& value) { return mFile.Serialize(&value, 4) == KXFile::NoError; }

    template <typename T>
    bool Count(std::vector<T>& items, uint32_t itemSize) {
        uint32_t count = static_cast<uint32_t>(items.size());
        if (!Value(count)) return false;
        if (mFile.IsLoading()) {
            // With 30 bytes left and 12 per item, a count of 3 is refused before the vector grows.
            if (count > BytesLeft(mFile) / itemSize) return false;
            items.resize(count);
        }
        return true;
    }

    bool Identifiers(std::vector<uint32_t>& identifiers) {
        for (uint32_t& identifier : identifiers)
            if (!Value(identifier)) return false;
        return true;
    }

    // The order of these calls is the file's layout, so a change here makes existing files
    // unreadable. The level identifier is not stored; Load takes it from its argument.
    bool Level(CResDescrManager::SResDescLevel& level) {
        if (!Value(level.mMission.mulText) || !Value(level.mMission.mulPicture)) return false;
        // A dialogue is at least its text, samples and portrait count.
        if (!Count(level.mvectorDialogues, 12)) return false;
        for (CResDescrManager::SDialogue& dialogue : level.mvectorDialogues)
            if (!Value(dialogue.mulText) || !Value(dialogue.mulSamples) || !Count(dialogue.mvectorPortraits, 4) ||
                !Identifiers(dialogue.mvectorPortraits))
                return false;
        CResDescrManager::SResDescrDebriefing& debriefing = level.mDebriefing;
        return Count(level.mPopup.mvectorPictures, 4) && Value(level.mPopup.mulText) &&
               Identifiers(level.mPopup.mvectorPictures) && Value(debriefing.mulWonCount) &&
               Value(debriefing.mulWonText) && Value(debriefing.mulLostCount) && Value(debriefing.mulLostText) &&
               Value(level.mShortBriefing.mulCount) && Value(level.mShortBriefing.mulText);
    }

private:
    KXFile& mFile;
};

// Whether the archive holds a record of that identifier that passes its own check.
bool RecordPasses(uint32_t identifier) {
    if (identifier == CResDescrManager::kNone) return false;
    try {
        // In a lazily loaded archive this may read the record from the file, and an unreadable one
        // counts as failed.
        const CResDataBase* record = CResDataBase::GetResource(identifier);
        return record != nullptr && record->CheckIntegrity();
    } catch (const CResDataBase::SSerializeError&) {
        return false;
    }
}

// The first failed check of a level, or null.
const wchar_t* FindFailure(const CResDescrManager::SResDescLevel& level) {
    if (!RecordPasses(level.mMission.mulText)) return L": missing mission description text.";
    if (!RecordPasses(level.mMission.mulPicture)) return L": missing or incorrect mission description picture.";
    const CResDescrManager::SResDescrDebriefing& debriefing = level.mDebriefing;
    if (debriefing.mulWonCount == 0 || debriefing.mulLostCount == 0) return L": not enough debriefings found.";
    if (!RecordPasses(debriefing.mulWonText) || !RecordPasses(debriefing.mulLostText))
        return L": debriefing text missing.";
    const std::vector<uint32_t>& popups = level.mPopup.mvectorPictures;
    // A level without popups passes; kNone entries are indices that no picture was given for.
    if (!popups.empty()) {
        if (!RecordPasses(level.mPopup.mulText)) return L": popup text missing.";
        if (std::find(popups.begin(), popups.end(), CResDescrManager::kNone) != popups.end())
            return L": popup picture error.";
    }
    if (level.mShortBriefing.mulCount == 0 || !RecordPasses(level.mShortBriefing.mulText))
        return L": short briefing text missing.";
    for (const CResDescrManager::SDialogue& dialogue : level.mvectorDialogues) {
        if (!RecordPasses(dialogue.mulText)) return L": dialog text missing.";
        if (!RecordPasses(dialogue.mulSamples)) return L": dialog sound file missing.";
        const std::vector<uint32_t>& portraits = dialogue.mvectorPortraits;
        if (std::find(portraits.begin(), portraits.end(), CResDescrManager::kNone) != portraits.end())
            return L": dialog portrait not found";
    }
    return nullptr;
}

// Stores the string at the index of the archive's table of type T, made first when `bMake` or
// when there is none. False when the archive cannot give or make the table.
template <typename T, typename S>
bool StoreString(uint32_t& table, bool bMake, uint32_t index, const S& text) {
    try {
        // The constructor writes the new identifier into `table`, which the next line looks up. A
        // table named there before stays in the archive but is no longer referred to from here.
        if (bMake || table == CResDescrManager::kNone) new T(table);  // the archive owns it
        T* record = dynamic_cast<T*>(CResDataBase::GetResource(table));
        return record != nullptr && record->AddString(index, text);
    } catch (const CResDataBase::SSerializeError&) {
        return false;
    } catch (const CResDataBase::SMaxObjReachedException&) {
        return false;
    }
}

}  // namespace

// Levels ------------------------------------------------------------------------------------------

CResDescrManager::Levels::iterator CResDescrManager::LowerBound(uint32_t level) {
    // The levels are kept sorted by mulLevel without duplicates; the binary search and the
    // equality tests of its callers rest on it.
    return std::lower_bound(mvectorLevels.begin(), mvectorLevels.end(), level,
                            [](const std::unique_ptr<SResDescLevel>& held, uint32_t wanted) {
                                return held->mulLevel < wanted;
                            });
}

CResDescrManager::SResDescLevel* CResDescrManager::GetLevel(uint32_t level) {
    const auto found = LowerBound(level);
    return found != mvectorLevels.end() && (*found)->mulLevel == level ? found->get() : nullptr;
}

CResDescrManager::SResDescLevel* CResDescrManager::GetLevelAt(uint32_t index) {
    return index < mvectorLevels.size() ? mvectorLevels[index].get() : nullptr;
}

CResDescrManager::SResDescLevel* CResDescrManager::ResizeLevels(uint32_t level) {
    const auto found = LowerBound(level);
    if (found != mvectorLevels.end() && (*found)->mulLevel == level) return found->get();
    auto description = std::make_unique<SResDescLevel>();
    description->mulLevel = level;
    // Inserting at the lower bound keeps the order: 20 goes between 10 and 30. Descriptions live
    // on the heap, so pointers to the others stay valid when the vector moves.
    return mvectorLevels.insert(found, std::move(description))->get();
}

void CResDescrManager::RemoveLevel(uint32_t level) {
    const auto found = LowerBound(level);
    if (found != mvectorLevels.end() && (*found)->mulLevel == level) mvectorLevels.erase(found);
}

void CResDescrManager::GenerateFilename(std::string& name, uint32_t level) const {
    name = kStem + LevelCharacters(level) + kExtension;
}

// Files -------------------------------------------------------------------------------------------

bool CResDescrManager::Load(uint32_t level) { return Load(level, std::string()); }

bool CResDescrManager::Load(uint32_t level, const std::string& folder) {
    std::string name;
    GenerateFilename(name, level);
    // The level's bytes can be any character, 0x2F for a slash included, so the name is tested
    // before it becomes part of a path.
    if (!KXFile::IsBareLeafName(name))
        return false;
    const std::string path = folder.empty() ? name : folder + "/" + name;
    KXFile file;
    if (!KXFile::Exists(path) || file.Open(path, KXFile::ModeRead) != KXFile::NoError)
        return false;
    // Reading into a local keeps half-read data out of the list. A file that fails to parse
    // removes the level held, while a missing or unopenable one, above, leaves it alone.
    SResDescLevel description;
    if (!RedTransfer(file).Level(description)) {
        file.Close();
        RemoveLevel(level);
        return false;
    }
    // The assignment below replaces the whole description, the identifier set by ResizeLevels
    // included.
    description.mulLevel = level;
    *ResizeLevels(level) = std::move(description);
    return true;
}

bool CResDescrManager::Load() {
    mvectorLevels.clear();
    bool bRead = false;
    std::error_code error;
    // With the error code, a directory that cannot be opened gives an empty loop instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator(".", error)) {
        const std::string name = entry.path().filename().string();
        // The stem, one to four identifier characters, the extension.
        if (name.size() <= kStemLength + kExtensionLength || name.size() > kStemLength + 4 + kExtensionLength ||
            name.compare(0, kStemLength, kStem) != 0 ||
            name.compare(name.size() - kExtensionLength, kExtensionLength, kExtension) != 0)
            continue;
        uint32_t level = 0;
        // Runs from the last character to the first, so that the first ends up in the lowest byte:
        // for "AB", 0x42 and then 0x4241. The cast to unsigned char keeps characters above 127
        // from spreading sign bits over the level.
        for (size_t i = name.size() - kExtensionLength; i-- > kStemLength;)
            level = level << 8 | static_cast<unsigned char>(name[i]);
        if (level != 0 && Load(level)) bRead = true;
    }
    return bRead;
}

bool CResDescrManager::Save(uint32_t level) {
    SResDescLevel* description = GetLevel(level);
    std::string name;
    GenerateFilename(name, level);
    KXFile file;
    // The first two tests run before the open, so an unknown level creates no file.
    if (description == nullptr || !KXFile::IsBareLeafName(name) ||
        file.Open(name, KXFile::ModeWrite) != KXFile::NoError)
        return false;
    if (!RedTransfer(file).Level(*description)) {
        file.Close();
        KXFile::Delete(name);
        return false;
    }
    return true;
}

bool CResDescrManager::Save() {
    for (const std::unique_ptr<SResDescLevel>& level : mvectorLevels)
        if (!Save(level->mulLevel)) return false;
    return true;
}

// Editing -----------------------------------------------------------------------------------------

bool CResDescrManager::ResizeTableIDs(std::vector<uint32_t>& table, uint32_t index) {
    if (index >= kMaxEntries) return false;
    // Entries skipped on the way to the index hold kNone, which FindFailure reports.
    if (table.size() <= index) table.resize(index + 1, kNone);
    return true;
}

bool CResDescrManager::GeneratePicture(const std::wstring& path, uint32_t& identifier) {
    try {
        // The constructor stores the identifier before LoadFromTGA runs. An unreadable TGA file
        // still gives true: the new record has no picture and fails its own check, and as no path
        // is remembered, the next call makes another record.
        if (!CResDataPicture::GetIdentifier(path, identifier)) (new CResDataPicture(identifier))->LoadFromTGA(path);
        return true;
    } catch (const CResDataBase::SMaxObjReachedException&) {
        return false;
    }
}

bool CResDescrManager::SetMissionDescription(uint32_t level, const std::wstring* texts,
                                             const std::wstring& picturePath) {
    SResDescrMission& mission = ResizeLevels(level)->mMission;
    // `texts` must point to at least three strings. The first starts a new table, the other two
    // join it.
    for (uint32_t i = 0; i < 3; ++i)
        if (!StoreString<CResDataText>(mission.mulText, i == 0, i, texts[i])) return false;
    return GeneratePicture(picturePath, mission.mulPicture);
}

bool CResDescrManager::AddPopupText(uint32_t level, uint32_t index, const std::wstring& text,
                                    const std::wstring& picturePath) {
    SResDescrPopupText& popup = ResizeLevels(level)->mPopup;
    // The operands run left to right: the emptiness test sees the pictures before the table grows,
    // and the slot exists before GeneratePicture writes to it.
    return StoreString<CResDataText>(popup.mulText, popup.mvectorPictures.empty(), index, text) &&
           ResizeTableIDs(popup.mvectorPictures, index) && GeneratePicture(picturePath, popup.mvectorPictures[index]);
}

bool CResDescrManager::AddShortBriefing(uint32_t level, uint32_t index, const std::wstring& text) {
    SResDescrShortBriefing& briefing = ResizeLevels(level)->mShortBriefing;
    if (!StoreString<CResDataText>(briefing.mulText, briefing.mulCount == 0, index, text)) return false;
    // Counted after the text is stored, so a failed first call leaves 0 and the next one starts a
    // new table.
    ++briefing.mulCount;
    return true;
}

bool CResDescrManager::AddDebriefing(uint32_t level, uint32_t index, bool won, const std::wstring& text) {
    SResDescrDebriefing& debriefing = ResizeLevels(level)->mDebriefing;
    // Won and lost texts have separate tables and counts, so each side starts its own table with
    // its first text.
    uint32_t& count = won ? debriefing.mulWonCount : debriefing.mulLostCount;
    if (!StoreString<CResDataText>(won ? debriefing.mulWonText : debriefing.mulLostText, count == 0, index, text))
        return false;
    ++count;
    return true;
}

bool CResDescrManager::AddDialogue(uint32_t level, uint32_t dialogue, uint32_t sentence, const std::wstring& text,
                                   const std::string& sample, uint32_t portrait) {
    if (dialogue >= kMaxEntries) return false;
    std::vector<SDialogue>& dialogues = ResizeLevels(level)->mvectorDialogues;
    if (dialogues.size() <= dialogue) dialogues.resize(dialogue + 1);
    SDialogue& entry = dialogues[dialogue];
    // Taken once, before the portraits grow, so that the text table and the sample table are
    // started together by the dialogue's first sentence.
    const bool bMake = entry.mvectorPortraits.empty();
    if (!StoreString<CResDataText>(entry.mulText, bMake, sentence, text) ||
        !StoreString<CResDataSoundCollection>(entry.mulSamples, bMake, sentence, sample) ||
        !ResizeTableIDs(entry.mvectorPortraits, sentence))
        return false;
    entry.mvectorPortraits[sentence] = portrait;
    return true;
}

// Checking ----------------------------------------------------------------------------------------

bool CResDescrManager::CheckDataIntegrity(std::wstring& report) const {
    // On success the report still holds the last level's name, so the return value tells the
    // result. A failure reads like "Level AB: dialog text missing."
    report.clear();
    for (const std::unique_ptr<SResDescLevel>& level : mvectorLevels) {
        report = L"Level ";
        for (const char character : LevelCharacters(level->mulLevel))
            report += static_cast<wchar_t>(static_cast<unsigned char>(character));
        if (const wchar_t* failure = FindFailure(*level)) {
            report += failure;
            return false;
        }
    }
    return true;
}
