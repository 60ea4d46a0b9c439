#include "orrinvale/campaign/VLSaveGame.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

#include "orrinvale/campaign/VLSaveGameManager.h"
#include "orrinvale/engine/VLSaveFields.h"
#include "zozorev/core/KXChecksum.h"
#include "zozorev/core/KXError.h"
#include "zozorev/core/KXFileReplacement.h"
#include "zozorev/core/KXOwnFolders.h"
#include "zozorev/core/KXReplacementSet.h"
#include "zozorev/core/Toolbox.h"

namespace {

const char* const kThumbSuffix = "_t";
// The names tried for a damaged save kept beside.
constexpr uint32_t kKeptNames = 1000;

bool Fail(KXFile& file) {
    KXError(false, VLSaveGame::kSource, __LINE__, "Serialize failed reason is %s", file.TranslateLastError());
    return false;
}

// A whole file's bytes; false when it is missing or cannot be read, or is no file (a folder, a
// FIFO: the file object reads plain files alone).
bool ReadWhole(const std::string& path, std::vector<uint8_t>& bytes) {
    bytes.clear();
    KXFile file;
    return KXFile::Exists(path) && file.Open(path, KXFile::ModeRead) == KXFile::NoError && KXChecksum::ReadRest(file, bytes);
}

// What lies at the path, a link not followed: 0 with its status, or the error (ENOENT for
// nothing). In the save folder, through the folder opened and checked.
int StatusOf(const std::string& path, struct stat& status) {
    int error = 0;
    if (KXOwnFolders::GetStatus(path, status, error)) return error;
    return lstat(path.c_str(), &status) == 0 ? 0 : errno;
}

// The file's times set to now, as a copy written now would have them.
bool TouchFile(const std::string& path) {
    int error = 0;
    if (KXOwnFolders::Touch(path, error)) return error == 0;
    return utimensat(AT_FDCWD, path.c_str(), nullptr, 0) == 0;
}

std::time_t CalendarTime(const KXFileDate& date) {
    std::tm time = {};
    time.tm_year = date.muYear - 1900;
    time.tm_mon = date.muMonth - 1;
    time.tm_mday = date.muDay;
    time.tm_hour = date.muHour;
    time.tm_min = date.muMinute;
    time.tm_sec = date.muSecond;
    time.tm_isdst = -1;
    return std::mktime(&time);
}

}  // namespace

VLSaveGame::VLSaveGame(VLSaveGameManager* owner, const std::string& fileName, const std::wstring& text)
    : mpOwner(owner), mstrFileName(fileName), mstrThumbName(fileName + kThumbSuffix), mstrText(text) {}

VLSaveGame& VLSaveGame::operator=(const VLSaveGame& other) {
    mulMissionId = other.mulMissionId;
    mstrFileName = other.mstrFileName;
    mstrThumbName = other.mstrThumbName;
    mstrText = other.mstrText;
    mFileDate = other.mFileDate;
    mllWrittenNanoseconds = other.mllWrittenNanoseconds;
    miReadError = other.miReadError;
    return *this;
}

std::string VLSaveGame::GetFileName() const { return mpOwner->GetSaveGameDirectory() + "/" + mstrFileName; }

std::string VLSaveGame::GetThumbFileName() const { return mpOwner->GetSaveGameDirectory() + "/" + mstrThumbName; }

std::string VLSaveGame::ThumbNameOf(const std::string& file) { return file + kThumbSuffix; }

bool VLSaveGame::IsContinue() const { return mstrFileName == "Continue"; }
bool VLSaveGame::IsRestart() const { return mstrFileName == "Restart"; }
bool VLSaveGame::IsElmswold() const { return mstrFileName == "Elmswold"; }

bool VLSaveGame::IsSpecial() const {
    return IsContinue() || IsRestart() || IsElmswold() || mstrFileName == "ExQuickSave" || mstrFileName == "QuickSave";
}

bool VLSaveGame::SerializeHeader(KXFile& file, Header& header) {
    file.SetStreamVersion(KXFile::CurrentStreamVersion);
    if (file.Serialize(static_cast<const void*>(header.macMagic), 4) != KXFile::NoError ||
        file.Serialize(&header.mulVersion, 4) != KXFile::NoError) {
        return Fail(file);
    }
    if (file.Serialize(&header.mulMissionId, 4) != KXFile::NoError) {
        return Fail(file);
    }
    uint32_t streamVersion = file.GetStreamVersion();
    if (file.Serialize(&streamVersion, 4) != KXFile::NoError) {
        return Fail(file);
    }
    file.SetStreamVersion(streamVersion);
    std::fprintf(stderr, "Serializing savegame for mission id %u", header.mulMissionId);
    if (!file.IsLoading()) {
        std::fprintf(stderr, "...WRITE\n");
        return true;
    }
    std::fprintf(stderr, "...READ\n");
    bool result = true;
    if (std::memcmp(header.macMagic, "VLSG", 4) != 0) {
        KXError(false, kSource, __LINE__, "Warning: trying to load an invalid savegame file (%.4s).", header.macMagic);
        result = false;
    }
    if (header.mulVersion != KXFile::CurrentStreamVersion || streamVersion != KXFile::CurrentStreamVersion) {
        KXError(false, kSource, __LINE__, "Warning: trying to load an invalid savegame version.");
        result = false;
    }
    return result;
}

bool VLSaveGame::Serialize(KXFile& file) {
    VLSaveFields fields(file, kSource);
    if (!fields.Tag("VLSaveGame") || !Toolbox::SerializeString(file, mstrFileName) ||
        !Toolbox::SerializeString(file, mstrThumbName) || !Toolbox::SerializeWideString(file, mstrText)) {
        return false;
    }
    if (file.IsLoading() && (!KXFile::IsBareLeafName(mstrFileName) || mstrThumbName != mstrFileName + kThumbSuffix)) {
        KXError(false, kSource, __LINE__, "The save game \"%s\" (thumbnail \"%s\") is not a file of the profile's folder",
                mstrFileName.c_str(), mstrThumbName.c_str());
        return false;
    }
    // The mission id and the date come from the file itself; writing the entry reads nothing, each
    // save being synchronised as the game writes or copies it.
    if (file.IsLoading()) SynchronizeWithFile();
    return true;
}

void VLSaveGame::SynchronizeWithFile() {
    const std::string name = GetFileName();
    miReadError = 0;
    if (!KXFile::Exists(name)) {
        return;
    }
    KXFile file;
    if (file.Open(name, KXFile::ModeRead) != 0) {
        miReadError = file.GetOpenError();
        KXError(false, kSource, __LINE__, "Unable to access a savegame file.");
        return;
    }
    file.GetLastWriteDate(mFileDate);
    mllWrittenNanoseconds = file.GetLastWriteNanoseconds();
    Header header;
    SerializeHeader(file, header);
    mulMissionId = header.mulMissionId;
    file.Close();
}

int VLSaveGame::ReadFile(std::vector<uint8_t>& bytes) const {
    miReadError = KXFile::ReadBytes(GetFileName(), bytes);
    return miReadError;
}

VLSaveGame::Writer VLSaveGame::BytesWriter(const std::vector<uint8_t>& bytes) {
    return [&bytes](KXFileReplacement& out) { return out.Write(bytes); };
}

bool VLSaveGame::AddFiles(KXReplacementSet& set, const Writer& file, const Writer& thumbnail) const {
    if (!file(set.Add(GetFileName()))) return false;
    // A save without a thumbnail loses the old one's.
    if (!thumbnail) {
        set.Remove(GetThumbFileName());
        return true;
    }
    return thumbnail(set.Add(GetThumbFileName()));
}

bool VLSaveGame::ReplaceFiles(const Writer& file, const Writer& thumbnail, const Companions& more,
                              KXReplacementSet::Refusal* refusal) {
    KXReplacementSet set(mpOwner->GetSaveGameDirectory());
    const bool replaced = AddFiles(set, file, thumbnail) && (!more || more(set)) && set.Commit();
    if (refusal != nullptr) *refusal = replaced ? KXReplacementSet::Refusal() : set.GetRefusal();
    return replaced;
}

bool VLSaveGame::ReadFiles(std::vector<uint8_t>& bytes, std::vector<uint8_t>& thumbnail, bool& bThumbnail) const {
    bThumbnail = false;
    thumbnail.clear();
    bThumbnail = ReadWhole(GetThumbFileName(), thumbnail);
    if (!bThumbnail) thumbnail.clear();
    return ReadWhole(GetFileName(), bytes);
}

namespace {

// The name of the n-th copy of a save's file kept beside: "<name>.damaged", "<name>.damaged1" on.
std::string KeptName(const std::string& name, uint32_t n) { return name + ".damaged" + (n == 0 ? std::string() : std::to_string(n)); }

}  // namespace

bool VLSaveGame::IsKeptName(const std::string& leaf, const std::string& save) {
    const std::string stem = KeptName(save, 0);
    std::string kept = leaf;
    if (kept.size() > stem.size() && kept.compare(kept.size() - std::strlen(kThumbSuffix), std::string::npos, kThumbSuffix) == 0)
        kept.resize(kept.size() - std::strlen(kThumbSuffix));
    if (kept.compare(0, stem.size(), stem) != 0) return false;
    const std::string number = kept.substr(stem.size());
    if (number.empty()) return true;
    // The very name FindKeptName gives: no leading zero, below the names it tries.
    return number.size() <= 3 && number[0] != '0' && number.find_first_not_of("0123456789") == std::string::npos &&
           KeptName(save, static_cast<uint32_t>(std::stoul(number))) == kept;
}

std::string VLSaveGame::FindKeptName() const {
    const std::string name = GetFileName();
    struct stat status;
    for (uint32_t n = 0; n < kKeptNames; ++n) {
        const std::string kept = KeptName(name, n);
        // A link, even one that leads nowhere, takes its name.
        if (StatusOf(kept, status) == ENOENT && StatusOf(ThumbNameOf(kept), status) == ENOENT) return kept;
    }
    KXError(false, kSource, __LINE__, "The save '%s' cannot be read, nor kept beside: every damaged name is taken.",
            name.c_str());
    return std::string();
}

namespace {

// Renames the file `from` of a save's folder to `to` in the same folder: through the player's
// folder as it is reached and checked (nothing done in one the game may not act in), else by their
// paths. With `bFree`, only when nothing bears the name `to`. 0, or the error (EEXIST for a name
// taken).
int RenameBeside(const std::string& from, const std::string& to, bool bFree) {
    int error = 0;
    if (KXOwnFolders::Rename(from, to, bFree, error)) return error;
    struct stat status;
    if (bFree && lstat(to.c_str(), &status) == 0) return EEXIST;
    if (bFree && errno != ENOENT) return errno;
    return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

}  // namespace

bool VLSaveGame::SetAside(const std::string& kept) const {
    const std::string name = GetFileName();
    const int error = RenameBeside(name, kept, false);
    if (error == 0) return true;
    KXError(false, kSource, __LINE__, "The save '%s' cannot be read, nor kept beside as '%s' (%s).", name.c_str(),
            kept.c_str(), std::strerror(error));
    return false;
}

bool VLSaveGame::KeepAside(const std::string& kept) const {
    if (!SetAside(kept)) return false;
    struct stat status;
    const std::string thumbnail = GetThumbFileName();
    if (StatusOf(thumbnail, status) == ENOENT) return true;
    if (const int error = RenameBeside(thumbnail, ThumbNameOf(kept), true); error != 0)
        KXError(false, kSource, __LINE__, "The thumbnail '%s' stays as it lies (%s): its save is kept as '%s'.",
                thumbnail.c_str(), error == EEXIST ? "its name beside is taken" : std::strerror(error), kept.c_str());
    return true;
}

bool VLSaveGame::PutBack(const std::string& kept) const {
    const std::string name = GetFileName();
    const int error = RenameBeside(kept, name, true);
    if (error == 0) return true;
    KXError(false, kSource, __LINE__, "The save '%s' set aside cannot be put back (%s); it is kept as '%s'.", name.c_str(),
            error == EEXIST ? "its name is taken" : std::strerror(error), kept.c_str());
    return false;
}

bool VLSaveGame::CopyFiles(const VLSaveGame* source, const Companions& more, KXReplacementSet::Refusal* refusal) {
    if (refusal != nullptr) *refusal = KXReplacementSet::Refusal();
    std::vector<uint8_t> bytes;
    std::vector<uint8_t> thumbnail;
    bool bThumbnail = false;
    // A save whose set is not wholly in place yet is not copied half old.
    if (!KXReplacementSet::IsPlaceFree(source->GetFileName()) ||
        !KXReplacementSet::IsPlaceFree(source->GetThumbFileName())) {
        KXError(false, kSource, __LINE__, "The save '%s' is not wholly in place yet; it is not copied.", source->GetFileName().c_str());
        return false;
    }
    // Nor is one copied onto files a set has yet to put in place: what the disk holds there now
    // is no sign of what they will hold, and the set would put its own over the copy.
    if (!KXReplacementSet::IsPlaceFree(GetFileName()) ||
        !KXReplacementSet::IsPlaceFree(GetThumbFileName())) {
        KXError(false, kSource, __LINE__, "The save '%s' is not wholly in place yet; '%s' is not copied onto it.",
                GetFileName().c_str(), source->GetFileName().c_str());
        return false;
    }
    if (!source->ReadFiles(bytes, thumbnail, bThumbnail)) {
        KXError(false, kSource, __LINE__, "The save '%s' cannot be read to be copied.", source->GetFileName().c_str());
        return false;
    }
    // What holds the source's bytes already is not written again, only dated now as a copy would
    // be: "Continue" copied anew from the save it was last copied from costs a read, not a
    // rewrite, and a thumbnail alike stays as it is while its save is replaced. What goes with the
    // copy (`more`) is written all the same: in the set of the file replaced, or alone, before the
    // file is dated, when the file holds the bytes already.
    const bool thumbnailHeld = bThumbnail ? KXFile::HoldsBytes(GetThumbFileName(), thumbnail.data(), thumbnail.size())
                                          : !KXFile::Exists(GetThumbFileName());
    bool copied = false;
    if (thumbnailHeld) {
        KXReplacementSet set(mpOwner->GetSaveGameDirectory());
        if (KXFile::HoldsBytes(GetFileName(), bytes.data(), bytes.size())) {
            copied = (!more || more(set)) && (set.IsEmpty() || set.Commit()) && TouchFile(GetFileName());
        } else {
            copied = BytesWriter(bytes)(set.Add(GetFileName())) && (!more || more(set)) && set.Commit();
        }
        if (copied && bThumbnail) TouchFile(GetThumbFileName());
        if (!copied && refusal != nullptr) *refusal = set.GetRefusal();
    } else {
        copied = ReplaceFiles(BytesWriter(bytes), bThumbnail ? BytesWriter(thumbnail) : Writer(), more, refusal);
    }
    if (!copied)
        KXError(false, kSource, __LINE__, "The save '%s' could not be copied onto '%s', which is as it was.",
                source->GetFileName().c_str(), GetFileName().c_str());
    SynchronizeWithFile();
    return copied;
}

std::wstring VLSaveGame::NoRoomWords(int error) {
    if (error == ENOSPC) return Toolbox::GetMenuText(kDiskFullText);
    if (error == EDQUOT) return Toolbox::GetMenuText(kQuotaText);
    return std::wstring();
}

std::wstring VLSaveGame::TakenWords(const KXReplacementSet::Refusal& refusal) {
    if (refusal.meTaken == KXReplacementSet::Taken::kFree) return std::wstring();
    const std::wstring what = Toolbox::GetMenuText(kTakenText + static_cast<uint32_t>(refusal.meTaken));
    return Toolbox::FillWords(Toolbox::GetMenuText(kTakenText), {refusal.mstrTaken, Toolbox::Convert(what)});
}

std::wstring VLSaveGame::HeldFolderWords(const KXOwnFolders::OwnFolder& held) {
    using Reach = KXOwnFolders::Reach;
    const std::string& path = held.mstrPath;
    const std::string& target = held.mstrTarget;
    // The commands that mend it name the folder from the game folder, as the words do: a path from
    // the root would not wrap on the panel.
    const std::string& command = path;
    const std::string user = KXOwnFolders::UserName();
    const auto fill = [](uint32_t text, std::initializer_list<std::string> words) {
        return Toolbox::FillWords(Toolbox::GetMenuText(text), words);
    };
    if (!held.mstrWay.empty() && !held.IsWritable()) return fill(kWayFolderText, {path, target, held.mstrWay});
    switch (held.meReach) {
        case Reach::kUnreachable:
            return target.empty() ? fill(kFolderNotOpenedText, {path, std::strerror(held.miError), command})
                                  : fill(kFolderUnreachedText, {path, target, std::strerror(held.miError)});
        case Reach::kOthersLink:
            return fill(kOthersLinkText, {path, user, command});
        case Reach::kThroughLink:
            return fill(kThroughLinkText, {path, target});
        case Reach::kOthersFolder:
            return target.empty() ? fill(kOthersPlainFolderText, {path, user, command})
                                  : fill(kOthersFolderText, {path, target, user, command});
        case Reach::kSharedFolder:
            return target.empty() ? fill(kSharedPlainFolderText, {path, command}) : fill(kSharedFolderText, {path, target, command});
        case Reach::kNoFolder:
            return target.empty() ? fill(kNoFolderText, {path}) : fill(kLinkNoFolderText, {path, target});
        case Reach::kAclFolder:
            return target.empty() ? fill(kAclPlainFolderText, {path, command}) : fill(kAclFolderText, {path, target, command});
        case Reach::kAclUnread:
            return fill(kAclUnreadText, {path, command});
        default:
            return std::wstring();
    }
}

bool VLSaveGame::IsHeld(KXOwnFolders::OwnFolder& held) const { return KXOwnFolders::FindHeldFolder(GetFileName(), held); }

bool VLSaveGame::operator<(const VLSaveGame& other) const {
    const std::time_t mine = CalendarTime(mFileDate), theirs = CalendarTime(other.mFileDate);
    return mine < theirs || (mine == theirs && mllWrittenNanoseconds < other.mllWrittenNanoseconds);
}
