#include "orrinvale/campaign/VLSaveGameManager.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "orrinvale/campaign/VLSaveGame.h"
#include "orrinvale/engine/VLSaveFields.h"
#include "zozorev/core/KXChecksum.h"
#include "zozorev/core/KXError.h"
#include "zozorev/core/KXFile.h"
#include "zozorev/core/KXOwnFolders.h"
#include "zozorev/core/KXReplacementSet.h"

VLSaveGameManager::~VLSaveGameManager() {
    for (VLSaveGame* save : mvecSaveGames) {
        delete save;
    }
}

namespace {

// Whether anything bears the path, a link not followed: through the player's folder as the game
// reaches it, else by the path. In a folder that cannot be looked in (one the game may not act in)
// nothing is found: the save is refused there for that, whatever its name.
bool IsNameTaken(const std::string& path) {
    struct stat status;
    int error = 0;
    if (!KXOwnFolders::GetStatus(path, status, error)) error = lstat(path.c_str(), &status) == 0 ? 0 : errno;
    return error == 0;
}

// The names a new save may take before the counter wraps round.
constexpr uint32_t kSaveNames = 100000;

}  // namespace

std::string VLSaveGameManager::GetNextSaveGameFileName() {
    char name[32];
    for (uint32_t tried = 0;; ++tried) {
        std::snprintf(name, sizeof name, "Savegame_%03u", mulNextSaveNumber++);
        const std::string path = GetSaveGameDirectory() + "/" + name;
        // Past that many names the folder is no player's to fill: the name is taken as it comes.
        if (tried == kSaveNames) break;
        if (GetSaveGame(std::string(name)) == nullptr && !IsNameTaken(path) && !IsNameTaken(VLSaveGame::ThumbNameOf(path)))
            break;
        KXWarning(kSource, __LINE__, "%s is taken on the disk or in the list: the new save takes the next name.", path.c_str());
    }
    return name;
}

uint32_t VLSaveGameManager::CreateSaveGame(const std::wstring& text) {
    mvecSaveGames.push_back(new VLSaveGame(this, GetNextSaveGameFileName(), text));
    return GetSaveGameCount() - 1;
}

VLSaveGame* VLSaveGameManager::CreateSaveGame(const std::wstring& text, const std::string& fileName) {
    VLSaveGame* save = GetSaveGame(fileName);
    if (save == nullptr) {
        save = new VLSaveGame(this, fileName, text);
        mvecSaveGames.push_back(save);
    }
    save->SetText(text);
    return save;
}

VLSaveGame* VLSaveGameManager::GetSaveGame(const std::string& fileName) const {
    const std::string path = GetSaveGameDirectory() + "/" + fileName;
    for (VLSaveGame* save : mvecSaveGames) {
        if (save->GetFileName() == path) return save;
    }
    return nullptr;
}

VLSaveGame* VLSaveGameManager::GetSaveGame(const std::wstring& text, bool create) {
    for (VLSaveGame* save : mvecSaveGames) {
        if (save->GetText() == text) return save;
    }
    return create ? mvecSaveGames[CreateSaveGame(text)] : nullptr;
}

bool VLSaveGameManager::RemoveAt(size_t index) {
    // A save whose files stay keeps its entry: nothing on the disk is left without one.
    if (!RemoveSaveGameFile(mvecSaveGames[index])) return false;
    delete mvecSaveGames[index];
    mvecSaveGames.erase(mvecSaveGames.begin() + static_cast<std::ptrdiff_t>(index));
    return true;
}

bool VLSaveGameManager::RemoveSaveGame(uint32_t index) { return index >= mvecSaveGames.size() || RemoveAt(index); }

bool VLSaveGameManager::RemoveSaveGame(const std::string& fileName) {
    const VLSaveGame* found = GetSaveGame(fileName);
    const auto at = std::find(mvecSaveGames.begin(), mvecSaveGames.end(), found);
    return found == nullptr || RemoveAt(static_cast<size_t>(at - mvecSaveGames.begin()));
}

bool VLSaveGameManager::RemoveSaveGame(const std::wstring& text) {
    const auto at = std::find_if(mvecSaveGames.begin(), mvecSaveGames.end(),
                                 [&](const VLSaveGame* save) { return save->GetText() == text; });
    return at == mvecSaveGames.end() || RemoveAt(static_cast<size_t>(at - mvecSaveGames.begin()));
}

bool VLSaveGameManager::RemoveSaveGameFile(const VLSaveGame* save) const {
    // The thumbnail first: a save that loses its file keeps no entry, one that keeps it may lose
    // its picture alone.
    bool removed = true;
    for (const std::string& path : {save->GetThumbFileName(), save->GetFileName()}) {
        if (!removed) break;
        removed = KXFile::Delete(path) || errno == ENOENT;
        if (!removed)
            KXError(false, kSource, __LINE__, "The save file '%s' could not be removed (%s); the save is kept.", path.c_str(),
                    std::strerror(errno));
    }
    return removed;
}

std::unique_ptr<VLSaveGame> VLSaveGameManager::TakeSaveGame(uint32_t index) {
    if (index >= mvecSaveGames.size()) return nullptr;
    std::unique_ptr<VLSaveGame> taken(mvecSaveGames[index]);
    mvecSaveGames.erase(mvecSaveGames.begin() + static_cast<std::ptrdiff_t>(index));
    return taken;
}

void VLSaveGameManager::PutBackSaveGame(uint32_t index, std::unique_ptr<VLSaveGame> save) {
    if (save == nullptr) return;
    const size_t at = std::min<size_t>(index, mvecSaveGames.size());
    mvecSaveGames.insert(mvecSaveGames.begin() + static_cast<std::ptrdiff_t>(at), save.release());
}

bool VLSaveGameManager::CreateCopy(const VLSaveGame* source, VLSaveGame* target, const std::wstring& text,
                                   const std::function<bool(KXReplacementSet&)>& more, KXReplacementSet::Refusal* refusal) {
    const bool copied = target->CopyFiles(source, more, refusal);
    target->SetText(text);
    return copied;
}

std::string VLSaveGameManager::GetStartFileName() const { return GetSaveGameDirectory() + "/" + sSaveGameFileStart; }

bool VLSaveGameManager::NameStartSave(KXReplacementSet& set, const std::string& leaf) const {
    const std::string path = GetStartFileName();
    const std::vector<uint8_t> content(leaf.begin(), leaf.end());
    if (KXReplacementSet::IsPlaceFree(path) && KXChecksum::HoldsSealed(path, content)) return true;
    // What the game never writes over is left as it lies, as at any save's name; the save is
    // written all the same, for Start has its way without the file.
    const KXReplacementSet::Taken taken = KXReplacementSet::JudgeName(path);
    if (taken != KXReplacementSet::Taken::kFree) {
        KXWarning(kSource, __LINE__,
                  "%s is %s, which the game never writes over, not the file that names the save Start takes up: it is "
                  "left as it lies, the save is written without it, and Start takes up \"Continue\" (\"Restart\" when "
                  "nothing bears its name) until it is moved away.",
                  path.c_str(), KXReplacementSet::DescribeTaken(taken));
        return true;
    }
    return KXChecksum::WriteSealed(set.Add(path), content);
}

VLSaveGameManager::StartWord VLSaveGameManager::ReadStartSave(std::string& leaf) const {
    leaf.clear();
    const std::string path = GetStartFileName();
    // Nothing there as the game reaches the folder: an earlier version's folder, or one the game
    // does not use now.
    if (!KXFile::Exists(path)) return StartWord::kNone;
    KXFile file;
    std::vector<uint8_t> bytes;
    size_t content = 0;
    const char* why = nullptr;
    if (file.Open(path, KXFile::ModeRead) != KXFile::NoError) {
        why = "cannot be read";
    } else if (file.GetSize() > kLargestStartFile) {
        why = "is too large to be one";
    } else if (!KXChecksum::ReadRest(file, bytes)) {
        why = "cannot be read";
    } else if (KXChecksum::Check(bytes, content) != KXChecksum::Seal::kWhole) {
        why = "is damaged (its checksum does not hold)";
    }
    if (why != nullptr) {
        KXWarning(kSource, __LINE__,
                  "The file %s, which names the save Start takes up, %s: Start takes up \"Continue\" (\"Restart\" when "
                  "nothing bears its name).",
                  path.c_str(), why);
        return StartWord::kLost;
    }
    leaf.assign(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(content));
    return StartWord::kNamed;
}

void VLSaveGameManager::SortSaveGames() { std::stable_sort(mvecSaveGames.begin(), mvecSaveGames.end(), IsYoungerThan); }

bool VLSaveGameManager::IsYoungerThan(const VLSaveGame* first, const VLSaveGame* second) { return *first < *second; }

bool VLSaveGameManager::Serialize(KXFile& file) {
    VLSaveFields fields(file, kSource);
    uint32_t count = GetSaveGameCount();
    uint32_t next = mulNextSaveNumber;
    if (!fields.Tag("VLSaveGameManager") || !fields.Value(next) || !fields.Value(count)) {
        return false;
    }
    mulNextSaveNumber = next;
    if (!file.IsLoading()) {
        for (VLSaveGame* save : mvecSaveGames) {
            if (!save->Serialize(file)) return false;
        }
        return true;
    }
    for (VLSaveGame* save : mvecSaveGames) {
        delete save;
    }
    mvecSaveGames.clear();
    // An entry is at least its tag and three counts.
    const uint32_t left = file.GetSize() > file.Tell() ? file.GetSize() - file.Tell() : 0;
    if (count > left / 22) {
        KXError(false, kSource, __LINE__, "The save list counts %u saves with %u bytes left", count, left);
        return false;
    }
    for (uint32_t i = 0; i < count; ++i) {
        auto save = std::make_unique<VLSaveGame>(this);
        if (save->Serialize(file)) {
            mvecSaveGames.push_back(save.release());
        } else if (file.GetLastError() != KXFile::NoError) {
            return false;
        }
    }
    return true;
}
