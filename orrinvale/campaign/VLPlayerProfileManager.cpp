#include "orrinvale/campaign/VLPlayerProfileManager.h"

#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "orrinvale/campaign/VLSaveGame.h"
#include "orrinvale/engine/VLSaveFields.h"
#include "orrinvale/game/VLGlobalOptionsInterface.h"
#include "zozorev/core/KXChecksum.h"
#include "zozorev/core/KXError.h"
#include "zozorev/core/KXFile.h"
#include "zozorev/core/KXMemoryFile.h"
#include "zozorev/core/KXOwnFolders.h"
#include "zozorev/core/KXReplacementSet.h"
#include "zozorev/core/Toolbox.h"
#include "zozorev/render/KXDrawManager.h"

namespace {

const char kMagic[4] = {'F', 'O', 'R', 'P'};

// A user as the log names him: his name and number, or his number alone when the system names
// him not.
std::string UserWords(uid_t user) {
    const passwd* const found = getpwuid(user);
    return found != nullptr ? std::string(found->pw_name) + " (" + std::to_string(user) + ")" : std::to_string(user);
}

}  // namespace

VLPlayerProfileManager VLPlayerProfileManager::mInstance;

VLPlayerProfileManager::~VLPlayerProfileManager() { Clear(); }

void VLPlayerProfileManager::Clear() {
    SetActiveProfile(nullptr);
    mvecProfiles.clear();
}

void VLPlayerProfileManager::Reset() {
    Clear();
    // Another game folder may be next: its save folder is opened at its first use.
    KXOwnFolders::SetOwnSubfolders(std::string(), nullptr);
    mulNextProfileID = 0;
    mbDefaultProfiles = false;
    mstrKeptArchive.clear();
    mvecLostPlayers.clear();
    mbUnwritten = false;
    mbOthersInPlace = false;
    mstrOthersArchive.clear();
}

std::string VLPlayerProfileManager::GetProfilesDirectory() {
    const VLGlobalOptionsInterface* options = VLGlobalOptionsInterface::mpInstance;
    return options != nullptr ? options->GetSavegamePath() : "Data/Savegame";
}

void VLPlayerProfileManager::UseSaveFolder() {
    KXOwnFolders::SetOwnSubfolders(GetProfilesDirectory(),
                                   [](const std::string& leaf) { return VLPlayerProfile::IsSaveGameDirectoryName(leaf); });
}

bool VLPlayerProfileManager::Load() {
    mstrKeptArchive.clear();
    mvecLostPlayers.clear();
    mbUnwritten = false;
    mbOthersInPlace = false;
    mstrOthersArchive.clear();
    // The players' folders are the game's own: nothing is read, written or removed in one the game
    // may not act in.
    UseSaveFolder();
    Archive archive;
    const Reading reading = ReadArchive(GetProfilesFileName(), archive);
    if (reading == kRead) {
        Adopt(archive);
        // The profiles read whole tell who the players are: a folder none of them names that
        // holds nothing is nobody's.
        FinishDeletions();
        // A player they do not name (left out by a start that could not bring him back, his
        // folder copied in) comes back from his own file, after them.
        const bool brought = BringBackUnlisted();
        // Folders written before their "Player" file get theirs, and so does one whose file is
        // the mark of a deletion that did not take place (his link's folder, whose file took its
        // place on its own before the profiles were refused).
        const bool lacking = std::any_of(mvecProfiles.begin(), mvecProfiles.end(), [](const auto& held) {
            const std::string name = GetPlayerFileName(held->GetID());
            return !KXFile::Exists(name) || IsDeletionMark(name, held->GetID());
        });
        if (brought || lacking) Save();
        return true;
    }
    // An archive without profiles still counts its ids.
    if (reading == kNone) mulNextProfileID = std::max(mulNextProfileID, archive.mulNext);
    // The player's profiles and save lists are in a damaged file: it is kept beside, never
    // written over. The names its whole records still tell may name a player whose own file is
    // damaged too. Another user's is read in nothing, and stays where it lies until the profiles
    // are written (Save keeps it beside then).
    Names names;
    if (reading == kDamaged) {
        FindNames(GetProfilesFileName(), names);
        KeepDamagedArchive();
    }
    if (reading == kOthers) {
        mbOthersInPlace = true;
        mstrOthersArchive = GetProfilesFileName();
    }
    // The deleted players' folders go first: no deleted player is brought back; nor do the
    // folders that hold nothing. Whoever is brought back, a new player takes no folder that is on
    // the disk, read or not: what a player who cannot be brought back left in his stays his.
    FinishDeletions();
    const std::vector<uint32_t> folders = FindProfileFolders();
    if (!folders.empty()) mulNextProfileID = std::max(mulNextProfileID, folders.back() + 1);
    if (RebuildFromFolders(folders, names)) {
        // Players are back: there is no new player to ask for. Those who are not are told apart
        // (GetLostPlayers).
        mstrKeptArchive.clear();
        return true;
    }
    // Nothing is written over the folders of players who could not be brought back before the
    // player answers for the new one (the intro menu saves then).
    return CreateDefaultProfiles(folders.empty());
}

VLPlayerProfileManager::Whole VLPlayerProfileManager::ReadOwnFile(const std::string& name, std::vector<uint8_t>& bytes,
                                                                  uid_t& owner) {
    bytes.clear();
    KXFile file;
    // The file object reads only a plain file; its owner is told on what is opened.
    struct stat status;
    if (file.Open(name, KXFile::ModeRead) != 0 || fstat(fileno(file.GetStream()), &status) != 0) return Whole::kUnread;
    owner = status.st_uid;
    if (owner != geteuid()) return Whole::kOthers;
    return KXChecksum::ReadRest(file, bytes) ? Whole::kRead : Whole::kUnread;
}

VLPlayerProfileManager::Reading VLPlayerProfileManager::ReadArchive(const std::string& name, Archive& archive, bool* sealed) {
    if (sealed != nullptr) *sealed = false;
    if (!KXFile::Exists(name)) {
        KXError(false, kSource, __LINE__, "Warning : no current player profile archive. Creating default player profiles.");
        return kNone;
    }
    // Something bears its name that is no file of this user's to read (a link, a FIFO, a folder, a
    // file he may not read): it is kept beside as a damaged one. Another user's is his, whole or
    // not: told as his, with what makes it this user's.
    std::vector<uint8_t> bytes;
    uid_t owner = 0;
    const Whole whole = ReadOwnFile(name, bytes, owner);
    if (whole == Whole::kOthers) {
        KXWarning(kSource, __LINE__,
                  "Warning : the profile archive %s belongs to the user %s, not to this one: it is not read. Make it "
                  "yours (as root: chown %s %s).",
                  name.c_str(), UserWords(owner).c_str(), KXOwnFolders::UserName().c_str(),
                  KXOwnFolders::CommandPath(name).c_str());
        return kOthers;
    }
    if (whole != Whole::kRead) {
        KXError(false, kSource, __LINE__, "Warning : the profile archive %s cannot be read.", name.c_str());
        return kDamaged;
    }
    size_t content = 0;
    const KXChecksum::Seal seal = KXChecksum::Check(bytes, content);
    if (seal == KXChecksum::Seal::kBroken) {
        KXError(false, kSource, __LINE__, "Warning : the profile archive %s does not match its checksum.", name.c_str());
        return kDamaged;
    }
    // An archive written before the checksum is read as it stands: nothing vouches for it, and a
    // record its readers refuse is taken for damaged. One whose checksum holds is as the game
    // wrote it, and a refusal is the game's own fault.
    Reading reading = kDamaged;
    if (content < 4) {
        KXError(false, kSource, __LINE__, "Warning : invalid profile archive file. Recreating the archive.");
        return kDamaged;
    }
    const bool checked = seal == KXChecksum::Seal::kWhole;
    KXMemoryFile::Read(bytes, content, [&](KXFile& in) {
        reading = ReadArchiveContent(in, archive, checked ? KXRefusedReports::kAsWritten : KXRefusedReports::kDamaged);
        if (reading == kRead && in.GetPosition() != in.GetSize()) {
            KXError(false, kSource, __LINE__, "Warning : the profile archive %s goes on after its end.", name.c_str());
            reading = kDamaged;
        }
        return true;
    });
    if (reading == kDamaged && checked)
        KXError(false, kSource, __LINE__,
                "The profile archive %s holds its checksum: its refusal is a fault of the game, not of the file (see %s).",
                name.c_str(), KXRefusedReports::GetRecordFileName().c_str());
    if (reading != kRead) archive.mvecProfiles.clear();
    if (sealed != nullptr) *sealed = checked;
    return reading;
}

VLPlayerProfileManager::Reading VLPlayerProfileManager::ReadArchiveContent(KXFile& file, Archive& archive,
                                                                          KXRefusedReports::Data data) {
    char magic[4] = {};
    if (file.Serialize(static_cast<const void*>(magic), 4) != 0 || std::memcmp(magic, kMagic, 4) != 0) {
        KXError(false, kSource, __LINE__, "Warning : invalid profile archive file. Recreating the archive.");
        return kDamaged;
    }
    uint32_t version = 0;
    if (file.Serialize(&version, 4) != 0 || version != kVersion) {
        KXError(false, kSource, __LINE__, "Warning : invalid profile archive version. Recreating the archive.");
        return kDamaged;
    }
    VLSaveFields fields(file, kSource);
    uint32_t next = 0;
    uint32_t count = 0;
    if (!fields.Value(next) || !fields.Value(count)) return kDamaged;
    archive.mulNext = next;
    std::fprintf(stderr, "Reading %u profiles\n", count);
    if (count == 0) return kNone;
    for (uint32_t i = 0; i < count; ++i) {
        auto profile = std::make_unique<VLPlayerProfile>();
        // A record damaged anywhere, its class tags included, fails its read instead of ending
        // the game.
        if (!KXRefusedReports::Run([&] { return profile->Serialize(file); }, data)) {
            KXError(false, kSource, __LINE__, "The profile %u of %u cannot be read", i, count);
            return kDamaged;
        }
        // Ids name the folders: one folder is one player's, and a new profile never takes one
        // already held.
        const uint32_t id = profile->GetID();
        if (std::any_of(archive.mvecProfiles.begin(), archive.mvecProfiles.end(),
                        [id](const auto& held) { return held->GetID() == id; })) {
            KXError(false, kSource, __LINE__, "The profile %u of %u has the id %u of another", i, count, id);
            return kDamaged;
        }
        archive.mulNext = std::max(archive.mulNext, id + 1);
        archive.mvecProfiles.push_back(std::move(profile));
    }
    return fields.Value(archive.mlActive) ? kRead : kDamaged;
}

void VLPlayerProfileManager::Adopt(Archive& archive) {
    Clear();
    mulNextProfileID = archive.mulNext;
    mvecProfiles = std::move(archive.mvecProfiles);
    // An index past the list names no profile, as SetActiveProfile has it.
    if (archive.mlActive >= 0) SetActiveProfile(static_cast<uint32_t>(archive.mlActive));
}

std::vector<uint32_t> VLPlayerProfileManager::FindProfileFolders() {
    std::vector<uint32_t> ids;
    for (const std::string& name : KXOwnFolders::ListTop()) {
        uint32_t id = 0;
        if (VLPlayerProfile::IsSaveGameDirectoryName(name, &id)) ids.push_back(id);
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

VLPlayerProfileManager::Brought VLPlayerProfileManager::BringBack(uint32_t id, const Names& names,
                                                                   std::unique_ptr<VLPlayerProfile>& player, bool& active,
                                                                   bool& sealed, LostPlayer& lost) {
    const std::string name = GetPlayerFileName(id);
    lost = LostPlayer();
    lost.mulID = id;
    lost.mstrFolder = VLPlayerProfile::GetSaveGameDirectory(id);
    // A folder the game may not look in holds his file, whole or not: nothing there is read.
    KXOwnFolders::OwnFolder held;
    if (KXOwnFolders::FindHeldFolder(name, held)) {
        lost.meWhy = LostPlayer::Why::kHeld;
        lost.mHeld = held;
    } else {
        // A deleted player's folder that could not be removed yet brings nobody back.
        if (!KXFile::Exists(name) || IsDeletionMark(name, id)) return Brought::kNothing;
        Archive one;
        const Reading reading = ReadArchive(name, one, &sealed);
        if (reading == kRead && one.mvecProfiles.size() == 1 && one.mvecProfiles[0]->GetID() == id) {
            player = std::move(one.mvecProfiles[0]);
            active = one.mlActive == 0;
            return Brought::kPlayer;
        }
        if (reading == kRead) KXError(false, kSource, __LINE__, "Warning : %s holds no profile of its folder.", name.c_str());
        if (reading == kOthers) lost.meWhy = LostPlayer::Why::kOthersFile;
    }
    // His folder is left as it is, and no new player is given it. He is named by what is left of
    // his own file (never another user's), else by the damaged profiles file.
    Names own;
    if (lost.meWhy == LostPlayer::Why::kDamaged) FindNames(name, own);
    for (const Names* known : {static_cast<const Names*>(&own), &names}) {
        const auto found = known->find(id);
        if (found != known->end()) {
            lost.mstrName = found->second;
            break;
        }
    }
    KXError(false, kSource, __LINE__, "Warning : the player of %s cannot be brought back (%s); his folder is kept as it is.",
            lost.mstrFolder.c_str(), lost.mstrName.empty() ? "his name is lost" : Toolbox::Convert(lost.mstrName).c_str());
    if (lost.meWhy == LostPlayer::Why::kHeld)
        KXWarning(kSource, __LINE__, "The folder of that player: %s. He comes back at the first start after it is mended: %s.",
                  held.Describe().c_str(), held.Mend(true).c_str());
    return Brought::kLost;
}

bool VLPlayerProfileManager::RebuildFromFolders(const std::vector<uint32_t>& folders, const Names& names) {
    Archive rebuilt;
    for (const uint32_t id : folders) {
        std::unique_ptr<VLPlayerProfile> player;
        bool active = false, sealed = false;
        LostPlayer lost;
        switch (BringBack(id, names, player, active, sealed, lost)) {
            case Brought::kNothing:
                continue;
            case Brought::kLost:
                mvecLostPlayers.push_back(std::move(lost));
                continue;
            case Brought::kPlayer:
                break;
        }
        if (active) rebuilt.mlActive = static_cast<int32_t>(rebuilt.mvecProfiles.size());
        rebuilt.mulNext = std::max(rebuilt.mulNext, id + 1);
        rebuilt.mvecProfiles.push_back(std::move(player));
    }
    if (rebuilt.mvecProfiles.empty()) return false;
    // The player who played last, or the first.
    if (rebuilt.mlActive < 0) rebuilt.mlActive = 0;
    rebuilt.mulNext = std::max(rebuilt.mulNext, mulNextProfileID);
    const size_t count = rebuilt.mvecProfiles.size();
    Adopt(rebuilt);
    KXError(false, kSource, __LINE__, "Warning : %zu player profile(s) rebuilt from their folders.", count);
    Save();
    return true;
}

bool VLPlayerProfileManager::BringBackUnlisted() {
    bool brought = false;
    for (const uint32_t id : FindProfileFolders()) {
        if (std::any_of(mvecProfiles.begin(), mvecProfiles.end(), [id](const auto& held) { return held->GetID() == id; }))
            continue;
        std::unique_ptr<VLPlayerProfile> player;
        bool active = false, sealed = false;
        LostPlayer lost;
        switch (BringBack(id, Names(), player, active, sealed, lost)) {
            case Brought::kNothing:
                break;
            case Brought::kLost:
                // Told again at each start while he can mend it; a damaged file was told at the
                // start that left him out.
                if (lost.meWhy != LostPlayer::Why::kDamaged) mvecLostPlayers.push_back(std::move(lost));
                break;
            case Brought::kPlayer:
                // Only a file that vouches for itself: one without its checksum was read, and
                // left out, by the start that wrote these profiles.
                if (!sealed) break;
                KXWarning(kSource, __LINE__,
                          "The player %s of %s, whom the profiles do not name, is brought back from his folder.",
                          Toolbox::Convert(player->GetName()).c_str(), VLPlayerProfile::GetSaveGameDirectory(id).c_str());
                mulNextProfileID = std::max(mulNextProfileID, id + 1);
                mvecProfiles.push_back(std::move(player));
                brought = true;
                break;
        }
    }
    return brought;
}

bool VLPlayerProfileManager::IsDeletionMark(const std::string& name, uint32_t id) {
    // No other "Player" file holds no player: the game writes one only as a deletion's mark.
    std::vector<uint8_t> bytes;
    uid_t owner = 0;
    if (!KXFile::Exists(name) || ReadOwnFile(name, bytes, owner) != Whole::kRead) return false;
    size_t content = 0;
    if (KXChecksum::Check(bytes, content) != KXChecksum::Seal::kWhole) return false;
    Archive mark;
    Reading reading = kDamaged;
    KXMemoryFile::Read(bytes, content, [&](KXFile& in) {
        reading = ReadArchiveContent(in, mark, KXRefusedReports::kAsWritten);
        return true;
    });
    return reading == kNone && mark.mulNext == id + 1;
}

void VLPlayerProfileManager::FinishDeletions() {
    for (const uint32_t id : FindProfileFolders()) {
        if (std::any_of(mvecProfiles.begin(), mvecProfiles.end(), [id](const auto& held) { return held->GetID() == id; }))
            continue;
        // A deleted player's folder loses what is left of the game's files, its mark last; any
        // other folder no profile names goes when it holds nothing (a new player's whose profiles
        // were never written, a deletion stopped before its folder went), whatever the profiles
        // file holds. Anything else stays as it lies: a player who could not be brought back, files
        // of the player's own, a folder the game may not look in.
        const bool marked = IsDeletionMark(GetPlayerFileName(id), id);
        const std::string folder = VLPlayerProfile::GetSaveGameDirectory(id);
        std::vector<std::string> left;
        int error = 0;
        KXOwnFolders::RemoveFolder(
            folder, [marked](const std::string& leaf) { return marked && VLPlayerProfile::IsGameFileName(leaf); }, left, error,
            marked ? kPlayerFile : "");
        if (marked && error != 0) {
            KXWarning(kSource, __LINE__, "The folder %s of a player deleted is kept (%s): the next start tries again.",
                      folder.c_str(), std::strerror(error));
        } else if (error == 0) {
            KXWarning(kSource, __LINE__, marked ? "The deletion of the player of %s is finished: the folder is removed."
                                                : "The folder %s, which no player's profile names, held nothing: it is removed.",
                      folder.c_str());
        }
    }
}

void VLPlayerProfileManager::FindNames(const std::string& name, Names& names) {
    std::vector<uint8_t> bytes;
    uid_t owner = 0;
    if (ReadOwnFile(name, bytes, owner) != Whole::kRead) return;
    // Whatever its checksum says, the file is read from its start, record after record, as far as
    // they read whole: a record's head (which ends with the name) gives its name, its save list
    // leads to the next record. Nothing is made on the disk, and what the damaged bytes make the
    // readers report is the file's fault.
    KXMemoryFile::Read(bytes, bytes.size(), [&](KXFile& in) {
        char magic[4] = {};
        uint32_t version = 0, next = 0, count = 0;
        VLSaveFields fields(in, kSource);
        if (!fields.Bytes(magic, 4) || std::memcmp(magic, kMagic, 4) != 0 || !fields.Value(version) ||
            version != kVersion || !fields.Value(next) || !fields.Value(count))
            return false;
        for (uint32_t i = 0; i < count; ++i) {
            VLPlayerProfile profile;
            if (!KXRefusedReports::Run([&] { return profile.SerializeHead(in); }, KXRefusedReports::kDamaged)) break;
            names.emplace(profile.GetID(), profile.GetName());
            if (!KXRefusedReports::Run([&] { return profile.VLSaveGameManager::Serialize(in); }, KXRefusedReports::kDamaged))
                break;
        }
        return true;
    });
}

std::wstring VLPlayerProfileManager::LostPlayer::GetTitle() const {
    // The folder as it lies on the disk, each of its bytes a character.
    std::wstring folder;
    for (const unsigned char byte : mstrFolder) folder.push_back(static_cast<wchar_t>(byte));
    return mstrName.empty() ? folder : mstrName + L" (" + folder + L")";
}

void VLPlayerProfileManager::KeepDamagedArchive() {
    const std::string archive = GetProfilesFileName();
    // The first free name, "Profiles.damaged" then "Profiles.damaged1" on; the last when all are taken.
    std::string kept;
    for (uint32_t n = 0; n < kKeptNames; ++n) {
        kept = archive + ".damaged" + (n == 0 ? std::string() : std::to_string(n));
        if (!KXFile::Exists(kept)) break;
    }
    if (!KXFile::Rename(archive, kept)) {
        KXError(false, kSource, __LINE__, "Warning : the damaged profile archive cannot be kept as %s", kept.c_str());
        return;
    }
    KXError(false, kSource, __LINE__, "Warning : the damaged profile archive is kept as %s", kept.c_str());
    mstrKeptArchive = kept;
}

int VLPlayerProfileManager::KeepOthersArchive() const {
    const std::string archive = GetProfilesFileName();
    // The first name nothing bears: a file kept beside before is never written over.
    for (uint32_t n = 0; n < kKeptNames; ++n) {
        const std::string kept = archive + ".unread" + (n == 0 ? std::string() : std::to_string(n));
        int error = 0;
        if (!KXOwnFolders::Rename(archive, kept, true, error)) error = EXDEV;
        if (error == EEXIST) continue;
        if (error == ENOENT) {
            // Gone meanwhile: nothing of his lies at the profiles' name.
            mbOthersInPlace = false;
            mstrOthersArchive.clear();
            return 0;
        }
        if (error != 0) {
            KXError(false, kSource, __LINE__,
                    "The profile archive %s of another user cannot be kept as %s (%s): nothing is written over it.",
                    archive.c_str(), kept.c_str(), std::strerror(error));
            return error;
        }
        KXWarning(kSource, __LINE__,
                  "The profile archive %s of another user is kept as %s, unread, before the profiles are written. Make it "
                  "yours (as root: chown %s %s).",
                  archive.c_str(), kept.c_str(), KXOwnFolders::UserName().c_str(), KXOwnFolders::CommandPath(kept).c_str());
        mbOthersInPlace = false;
        mstrOthersArchive = kept;
        return 0;
    }
    KXError(false, kSource, __LINE__,
            "The profile archive %s of another user cannot be kept beside: every name up to %s.unread%u is taken. Nothing is "
            "written over it.",
            archive.c_str(), archive.c_str(), kKeptNames - 1);
    return EEXIST;
}

bool VLPlayerProfileManager::WriteArchive(KXReplacementSet& set, const std::string& name, uint32_t next,
                                          const std::vector<VLPlayerProfile*>& profiles, int32_t active, bool bMayWait) {
    std::vector<uint8_t> content;
    const bool made = KXMemoryFile::Write(
        [&](KXFile& file) {
            VLSaveFields fields(file, kSource);
            uint32_t version = kVersion;
            uint32_t count = static_cast<uint32_t>(profiles.size());
            if (!fields.Bytes(const_cast<char*>(kMagic), 4) || !fields.Value(version) || !fields.Value(next) ||
                !fields.Value(count))
                return false;
            for (VLPlayerProfile* profile : profiles)
                if (!profile->Serialize(file)) return false;
            return fields.Value(active);
        },
        content);
    if (!made) return false;
    // A file that holds these very bytes with their record is left as it is: the archive is saved
    // after every load, mostly unchanged. Not one that a set has yet to put in place (those are
    // tried again first): the set would put its own bytes over it.
    // A player's file in a folder the game may not write in now is not written: only that
    // player's saves wait for his folder.
    KXOwnFolders::OwnFolder held;
    if (bMayWait && KXOwnFolders::FindHeldFolder(name, held)) {
        KXWarning(kSource, __LINE__,
                  "The player file %s is not written: %s. The profiles are written without it, and it is written by "
                  "the first save after the game may write there.",
                  name.c_str(), held.Describe().c_str());
        return true;
    }
    // Nor one whose name something the game never writes over bears (a folder, a link, a FIFO,
    // another user's file): it is left as it lies, and the profiles, whose copy it is, are
    // written without it.
    const KXReplacementSet::Taken taken = bMayWait ? KXReplacementSet::JudgeName(name) : KXReplacementSet::Taken::kFree;
    if (taken != KXReplacementSet::Taken::kFree) {
        KXWarning(kSource, __LINE__,
                  "The player file %s is not written: it is %s, which the game never writes over, and is left as it "
                  "lies. The profiles are written without it; move it away, and the next save writes it.",
                  name.c_str(), KXReplacementSet::DescribeTaken(taken));
        return true;
    }
    const bool free = KXReplacementSet::IsPlaceFree(name);
    if (free && KXChecksum::HoldsSealed(name, content)) return true;
    // A player's file is only the copy that a damaged profiles file is rebuilt from: one that a
    // set of his folder holds back (a record there that cannot be read, a rename the disk refuses)
    // waits for it rather than refuse the profiles, and with them every player's saves.
    if (bMayWait && !free) {
        KXWarning(kSource, __LINE__,
                  "The player file %s waits for the files of its folder to be put in place; the profiles are written "
                  "without it, and it is written by the first save after.",
                  name.c_str());
        return true;
    }
    return KXChecksum::WriteSealed(set.Add(name), content);
}

bool VLPlayerProfileManager::Save(const std::vector<std::string>& removals, int* error, const VLPlayerProfile* deleted) const {
    std::vector<VLPlayerProfile*> profiles;
    for (const auto& profile : mvecProfiles) profiles.push_back(profile.get());
    // One set: a write that fails anywhere before its commit leaves the profiles file and every
    // player's file as they were, and tells why.
    KXReplacementSet set(GetProfilesDirectory());
    if (error != nullptr) *error = 0;
    const auto refused = [&] {
        if (error != nullptr) *error = set.GetError();
        return false;
    };
    // Another user's profiles file, which the start did not read, is never written over: kept
    // beside first, or nothing is written.
    if (mbOthersInPlace) {
        const int kept = KeepOthersArchive();
        if (kept != 0) {
            if (error != nullptr) *error = kept;
            return false;
        }
    }
    if (!WriteArchive(set, GetProfilesFileName(), mulNextProfileID, profiles, GetPlayerProfileIndex(mpActiveProfile))) {
        KXError(false, kSource, __LINE__, "Unable to open the profile file");
        return refused();
    }
    // Each folder keeps its own player.
    for (VLPlayerProfile* profile : profiles) {
        profile->CreateSaveGameDirectory();
        const std::string name = GetPlayerFileName(profile->GetID());
        if (!WriteArchive(set, name, profile->GetID() + 1, {profile}, profile == mpActiveProfile ? 0 : -1, true)) {
            KXError(false, kSource, __LINE__, "Unable to write the player file %s", name.c_str());
            return refused();
        }
    }
    // The deleted player's file holds no player: the mark that tells his folder from any other
    // (a folder gone already needs none).
    if (deleted != nullptr && KXFile::Exists(deleted->GetSaveGameDirectory())) {
        const std::string name = GetPlayerFileName(deleted->GetID());
        if (!WriteArchive(set, name, deleted->GetID() + 1, {}, -1)) {
            KXError(false, kSource, __LINE__, "Unable to write the player file %s", name.c_str());
            return refused();
        }
    }
    for (const std::string& removal : removals) set.Remove(removal);
    // Nothing to write is nothing to commit.
    if (!set.IsEmpty() && !set.Commit()) {
        KXError(false, kSource, __LINE__, "Unable to put the profile files in their place; they are as they were");
        return refused();
    }
    mbUnwritten = false;
    return true;
}

void VLPlayerProfileManager::ReachPlayerFolders() const {
    for (const auto& profile : mvecProfiles) {
        const std::string folder = profile->GetSaveGameDirectory();
        const KXOwnFolders::OwnFolder reached = KXOwnFolders::ReachOwnSubfolder(folder.substr(folder.rfind('/') + 1));
        if (!reached.IsWritable())
            KXWarning(kSource, __LINE__,
                      "The folder of the player %s: %s. Its unfinished files are left as they lie, and nothing is "
                      "written there until the game may write there.",
                      Toolbox::Convert(profile->GetName()).c_str(), reached.Describe().c_str());
    }
}

bool VLPlayerProfileManager::CreateDefaultProfiles(bool bWrite) {
    SetActiveProfile(AddProfile(L"Orrin", VLPlayerProfile::Normal, bWrite));
    mbDefaultProfiles = true;
    if (!bWrite) {
        mbUnwritten = true;
        return true;
    }
    UseSaveFolder();
    KXFile::CreateNewDirectory(GetProfilesDirectory());
    // The first profile's folder could not be made before its parent was.
    mpActiveProfile->CreateSaveGameDirectory();
    return Save();
}

VLPlayerProfile* VLPlayerProfileManager::AddProfile(const std::wstring& name, VLPlayerProfile::DifficultyLevel difficulty,
                                                    bool bMakeFolder) {
    // A folder on the disk is someone's already (a player who could not be brought back, a
    // folder left behind): the new player's is one of his own, which deleting him deletes.
    UseSaveFolder();
    const auto taken = [this](uint32_t id) {
        return KXFile::Exists(VLPlayerProfile::GetSaveGameDirectory(id)) ||
               std::any_of(mvecProfiles.begin(), mvecProfiles.end(), [id](const auto& held) { return held->GetID() == id; });
    };
    while (taken(mulNextProfileID)) ++mulNextProfileID;
    auto profile = std::make_unique<VLPlayerProfile>(mulNextProfileID++, name, difficulty, bMakeFolder);
    KXGeoPoint2D& resolution = profile->mGraphicConfig.mpointResolution;
    const KXDrawManager* draw = KXDrawManager::mpDrawManager;
    if (mpActiveProfile != nullptr) {
        resolution = mpActiveProfile->mGraphicConfig.mpointResolution;
    } else if (draw != nullptr && draw->IsScreenOpen()) {
        resolution = KXGeoPoint2D(draw->GetScreenWidth(), draw->GetScreenHeight());
    }
    mvecProfiles.push_back(std::move(profile));
    return mvecProfiles.back().get();
}

namespace {

// The words after a refusal's, when there are any.
std::wstring Followed(const std::wstring& refusal, const std::wstring& why) { return why.empty() ? refusal : refusal + L" " + why; }

// The menu text with its "%s" given the words in turn, the one after them the list of the names,
// each filled as the words are.
KXTextFitting::Listing Listed(uint32_t text, std::initializer_list<std::string> words, const std::vector<std::string>& names) {
    KXTextFitting::Listing listing = KXTextFitting::Listing::Of(Toolbox::GetMenuText(text), {}, words.size());
    listing.mstrBefore = Toolbox::FillWords(listing.mstrBefore, words);
    for (const std::string& name : names) listing.mvecNames.push_back(Toolbox::FillWords(L"%s", {name}));
    return listing;
}

// The menu text with each "%s" given one of the words.
std::wstring Filled(uint32_t text, std::initializer_list<std::string> words) {
    return Toolbox::FillWords(Toolbox::GetMenuText(text), words);
}

// A record that cannot be read (its path, why), in the words that follow a refused save.
constexpr uint32_t kUnreadRecordText = 362;

}  // namespace

bool VLPlayerProfileManager::AreFree(const std::vector<std::string>& files) {
    KXOwnFolders::OwnFolder held;
    for (const std::string& file : files)
        if (KXOwnFolders::FindHeldFolder(file, held) || !KXReplacementSet::IsPlaceFree(file)) return false;
    return true;
}

std::wstring VLPlayerProfileManager::HeldWords(const std::vector<std::string>& files, int error) {
    KXOwnFolders::OwnFolder held;
    for (const std::string& file : files)
        if (KXOwnFolders::FindHeldFolder(file, held)) return VLSaveGame::HeldFolderWords(held);
    std::string record;
    int unread = 0;
    for (const std::string& file : files)
        if (KXReplacementSet::FindUnreadRecord(file, record, unread)) return Filled(kUnreadRecordText, {record, std::strerror(unread)});
    return VLSaveGame::NoRoomWords(error);
}

bool VLPlayerProfileManager::DeleteProfile(uint32_t index, KXTextFitting::Listing* words) {
    return DeleteProfile(GetProfile(index), words);
}

bool VLPlayerProfileManager::DeleteProfile(VLPlayerProfile* profile, KXTextFitting::Listing* words) {
    const auto tell = [&](const KXTextFitting::Listing& text) {
        if (words != nullptr) *words = text;
    };
    tell({});
    const auto found = std::find_if(mvecProfiles.begin(), mvecProfiles.end(),
                                    [profile](const auto& held) { return held.get() == profile; });
    if (found == mvecProfiles.end()) return false;
    if (mbUnwritten) {
        // Nothing of the profiles is on the disk yet: he goes from the list alone.
        if (profile == mpActiveProfile) SetActiveProfile(nullptr);
        mvecProfiles.erase(found);
        return true;
    }
    UseSaveFolder();
    // Nothing of his is written or removed while anything holds his files back: he is kept, and
    // told why.
    std::vector<std::string> files = profile->GetOwnFiles();
    const std::wstring kept = Toolbox::GetMenuText(kPlayerKeptText);
    if (!AreFree(files)) {
        KXWarning(kSource, __LINE__, "The player %s is kept: his files are held back.", Toolbox::Convert(profile->GetName()).c_str());
        tell({Followed(kept, HeldWords(files))});
        return false;
    }
    // The profiles without him, his "Player" file the mark of his deletion and his saves removed
    // with their commit: a refused write keeps him. From the commit on, a start finishes what a
    // stop leaves.
    const auto at = found - mvecProfiles.begin();
    std::unique_ptr<VLPlayerProfile> taken = std::move(*found);
    mvecProfiles.erase(found);
    int error = 0;
    if (!Save(std::vector<std::string>(files.begin() + 1, files.end()), &error, taken.get())) {
        mvecProfiles.insert(mvecProfiles.begin() + at, std::move(taken));
        files.insert(files.begin(), GetProfilesFileName());
        tell({Followed(kept, HeldWords(files, error))});
        return false;
    }
    if (taken.get() == mpActiveProfile) SetActiveProfile(nullptr);
    // What else the game wrote in his folder, then the folder; anything else keeps it.
    std::vector<std::string> left;
    if (taken->DeleteSaveGameDirectory(left) || left.empty()) return true;
    std::vector<std::string> own;
    for (const std::string& name : left)
        if (taken->IsOwnFileName(name)) own.push_back(name);
    const std::string folder = taken->GetSaveGameDirectory();
    tell(own.empty() ? Listed(kFolderKeptText, {folder}, left) : Listed(kFolderLeftText, {folder}, own));
    return true;
}

bool VLPlayerProfileManager::DeleteSaveGame(VLPlayerProfile* profile, const std::string& fileName,
                                            KXTextFitting::Listing& words) {
    words = {};
    for (uint32_t index = 0; profile != nullptr && index < profile->GetSaveGameCount(); ++index)
        if (profile->GetSaveGame(index)->GetLeafName() == fileName) return DeleteSaveGame(profile, index, words);
    return true;
}

bool VLPlayerProfileManager::DeleteSaveGame(VLPlayerProfile* profile, uint32_t index, KXTextFitting::Listing& words) {
    words = {};
    if (!HasProfile(profile) || index >= profile->GetSaveGameCount()) return false;
    UseSaveFolder();
    const VLSaveGame* save = profile->GetSaveGame(index);
    // The thumbnail first, as the rest of the game has it: a save may lose its picture alone.
    const std::vector<std::string> files = {save->GetThumbFileName(), save->GetFileName()};
    std::vector<std::string> held = files;
    held.push_back(GetPlayerFileName(profile->GetID()));
    const std::wstring kept = Toolbox::GetMenuText(kSaveKeptText);
    if (!AreFree(held)) {
        KXWarning(kSource, __LINE__, "The save %s is kept: its files are held back.", save->GetFileName().c_str());
        words = {Followed(kept, HeldWords(held))};
        return false;
    }
    std::unique_ptr<VLSaveGame> taken = profile->TakeSaveGame(index);
    int error = 0;
    if (!Save(files, &error)) {
        profile->PutBackSaveGame(index, std::move(taken));
        held.insert(held.begin(), GetProfilesFileName());
        words = {Followed(kept, HeldWords(held, error))};
        return false;
    }
    // No longer listed: what could not be removed is named, whether its set's record removes it
    // at the next start or it is left as it lies (a folder in its place, a player's folder reached
    // through his link).
    std::vector<std::string> waiting;
    std::vector<std::string> left;
    for (const std::string& file : files) {
        if (!KXFile::Exists(file)) continue;
        (KXReplacementSet::IsPlaceFree(file) ? left : waiting).push_back(file);
    }
    if (!waiting.empty()) {
        words = Listed(kSaveLeftText, {}, waiting);
    } else if (!left.empty()) {
        words = Listed(kSaveNotRemovedText, {}, left);
    }
    return true;
}

void VLPlayerProfileManager::SetActiveProfile(uint32_t index) { SetActiveProfile(GetProfile(index)); }

void VLPlayerProfileManager::SetActiveProfile(VLPlayerProfile* profile) {
    if (VLActiveProfileInterface::mpInstance == mpActiveProfile && mpActiveProfile != nullptr) {
        VLActiveProfileInterface::mpInstance = nullptr;
    }
    mpActiveProfile = profile;
    if (profile != nullptr) VLActiveProfileInterface::mpInstance = profile;
}

VLPlayerProfile* VLPlayerProfileManager::GetProfile(uint32_t index) const {
    return index < mvecProfiles.size() ? mvecProfiles[index].get() : nullptr;
}

int32_t VLPlayerProfileManager::GetPlayerProfileIndex(const VLPlayerProfile* profile) const {
    for (size_t i = 0; i < mvecProfiles.size(); ++i) {
        if (mvecProfiles[i].get() == profile) return static_cast<int32_t>(i);
    }
    return -1;
}

bool VLPlayerProfileManager::HasProfile(const std::wstring& name) const {
    return std::any_of(mvecProfiles.begin(), mvecProfiles.end(), [&name](const auto& held) { return held->GetName() == name; });
}

bool VLPlayerProfileManager::HasProfile(const VLPlayerProfile* profile) const {
    return profile != nullptr && GetPlayerProfileIndex(profile) >= 0;
}
