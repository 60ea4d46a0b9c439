#include "zozorev/core/KXReplacementSet.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "zozorev/core/KXChecksum.h"
#include "zozorev/core/KXDescriptor.h"
#include "zozorev/core/KXError.h"
#include "zozorev/core/KXFileLock.h"
#include "zozorev/core/KXFileReplacement.h"
#include "zozorev/core/KXOwnFolders.h"

namespace {

// A record's lines: "R\t<temporary>\t<file>\n" for a rename, "D\t<file>\n" for a removal, each
// path a leaf of the record's folder or a subfolder of it and a leaf; sealed by its checksum
// record. A start acts on nothing else: the subfolders are opened without following a link, and
// each rename and removal is done on a plain name in its folder, so that whatever a record on
// the disk says, nothing outside its folder is touched.
struct Step {
    bool mbRename = true;
    std::string mstrTemporary;
    std::string mstrFile;
};

// Where a record lies: its path and, for one found below the folder a walk was asked for (or
// written through an own folder), that folder, the subfolder's leaf, whether it is an own folder
// (reached by the own folders' rules, a link followed as the header tells) or a plain subfolder
// (never a link), and the folder found there (its device and inode), which every later opening
// must find again: a record is acted on only in the very folder it was found in. A set of this run
// written elsewhere opens its folder by its path.
struct Location {
    std::string mstrRecord;
    std::string mstrTop;
    std::string mstrSubfolder;
    bool mbLinked = false;
    dev_t mDevice = 0;
    ino_t mInode = 0;
};

// A set whose record is left to finish, and the files it has yet to put in place; a record that
// could not be read holds back every file of its folder and of the folders one level below
// (mbUnread), for the reason miError; one whose folder could not be found again (a disk
// unplugged, a folder moved) holds back every file of its folder until it is (mbUnreached).
struct Unfinished {
    Location mWhere;
    std::vector<std::string> mvecFiles;
    bool mbUnread = false;
    int miError = 0;
    bool mbUnreached = false;
};
std::vector<Unfinished> gUnfinished;

std::string SetFolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string SetLeafOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Joined(const std::string& folder, const std::string& name) {
    return folder == "." ? name : folder + "/" + name;
}

// A leaf, or a subfolder and a leaf, none of them empty, "." or "..".
bool IsPlainRelative(const std::string& path) {
    if (path.empty() || path[0] == '/' || std::count(path.begin(), path.end(), '/') > 1) return false;
    const std::string first = path.substr(0, path.find('/'));
    const std::string leaf = SetLeafOf(path);
    for (const std::string& part : {first, leaf})
        if (part.empty() || part == "." || part == "..") return false;
    return true;
}

bool HasSeparators(const std::string& path) {
    return path.find_first_of(std::string("\t\n\0", 3)) != std::string::npos;
}

// A path as a name relative to the folder; empty when it does not begin with the folder's.
std::string RelativeTo(const std::string& folder, const std::string& path) {
    if (folder == ".") return path;
    const std::string prefix = folder + "/";
    return path.compare(0, prefix.size(), prefix) == 0 ? path.substr(prefix.size()) : std::string();
}

// Whether a plain relative name's subfolder, if it has one, is a folder of the set's folder and
// not a link.
bool IsPlainFolder(const std::string& folder, const std::string& name) {
    const size_t slash = name.find('/');
    if (slash == std::string::npos) return true;
    struct stat status;
    const std::string subfolder = Joined(folder, name.substr(0, slash));
    int error = 0;
    if (KXOwnFolders::GetStatus(subfolder, status, error)) return error == 0 && S_ISDIR(status.st_mode);
    return lstat(subfolder.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// How a record names a path: a leaf of the set's folder, or of a plain subfolder of it (reached
// plainly, or by a link's target that resolves there: never in the save folder, where no link is
// followed); empty for a path that lies elsewhere, which no record names.
std::string RecordedName(const std::string& folder, const std::string& path) {
    const std::string rest = RelativeTo(folder, path);
    if (IsPlainRelative(rest) && !HasSeparators(rest)) return IsPlainFolder(folder, rest) ? rest : std::string();
    if (KXOwnFolders::IsSaveFolderPath(path)) return std::string();
    char home[PATH_MAX];
    char there[PATH_MAX];
    if (realpath(folder.c_str(), home) == nullptr || realpath(SetFolderOf(path).c_str(), there) == nullptr)
        return std::string();
    const std::string base = home;
    const std::string found = there;
    std::string name;
    if (found == base) {
        name = SetLeafOf(path);
    } else if (found.compare(0, base.size() + 1, base + "/") == 0) {
        name = found.substr(base.size() + 1) + "/" + SetLeafOf(path);
    }
    if (!IsPlainRelative(name) || HasSeparators(name) || !IsPlainFolder(folder, name)) return std::string();
    return name;
}

// The record's steps; false when a line is not one a set writes: a rename of a file's own
// temporary file beside it, a removal, each in the record's folder or a subfolder of it.
bool ParseRecord(const std::string& text, std::vector<Step>& steps) {
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        if (end == std::string::npos) return false;
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        Step step;
        const size_t tab = line.find('\t', 2);
        if (line.compare(0, 2, "R\t") == 0 && tab != std::string::npos) {
            step.mstrTemporary = line.substr(2, tab - 2);
            step.mstrFile = line.substr(tab + 1);
            const std::string leaf = SetLeafOf(step.mstrFile);
            const std::string temporary = SetLeafOf(step.mstrTemporary);
            if (!IsPlainRelative(step.mstrFile) || !IsPlainRelative(step.mstrTemporary) ||
                SetFolderOf(step.mstrFile) != SetFolderOf(step.mstrTemporary) ||
                !KXFileReplacement::IsTemporaryName(temporary) || temporary.compare(0, leaf.size() + 2, "." + leaf + ".") != 0)
                return false;
        } else if (line.compare(0, 2, "D\t") == 0 && line.find('\t', 2) == std::string::npos) {
            step.mbRename = false;
            step.mstrFile = line.substr(2);
            if (!IsPlainRelative(step.mstrFile)) return false;
        } else {
            return false;
        }
        if (HasSeparators(step.mstrFile) || HasSeparators(step.mstrTemporary)) return false;
        steps.push_back(step);
    }
    return !steps.empty();
}

// The folders a record's steps act in: its own, and the subfolders its names go through, each
// opened from it without following a link and taken only when it is this user's and nobody else
// may write in it (KXOwnFolders::ReachSubfolder).
class StepFolders {
public:
    explicit StepFolders(int folder) : miFolder(folder) {}
    ~StepFolders() {
        for (const Opened& opened : mvecOpened)
            if (opened.miDescriptor >= 0) close(opened.miDescriptor);
    }
    StepFolders(const StepFolders&) = delete;
    StepFolders& operator=(const StepFolders&) = delete;

    // The folder of a step's name: its descriptor, or -1 and why it could not be opened.
    std::pair<int, int> Of(const std::string& name) {
        const size_t slash = name.find('/');
        if (slash == std::string::npos) return {miFolder, 0};
        const std::string sub = name.substr(0, slash);
        for (const Opened& opened : mvecOpened)
            if (opened.mstrName == sub) return {opened.miDescriptor, opened.miError};
        const KXOwnFolders::Reached reached = KXOwnFolders::ReachSubfolder(miFolder, sub, false);
        mvecOpened.push_back({sub, reached.miDescriptor, reached.miDescriptor < 0 ? ErrorOf(reached) : 0});
        return {reached.miDescriptor, mvecOpened.back().miError};
    }

private:
    // Why a subfolder is not acted in, as the system would say it: a link or a file in its place
    // lies outside (ELOOP, ENOTDIR), another user's folder or one others may write in is refused.
    static int ErrorOf(const KXOwnFolders::Reached& reached) {
        using Reach = KXOwnFolders::Reach;
        switch (reached.meReach) {
            case Reach::kMissing: return ENOENT;
            case Reach::kThroughLink: return ELOOP;
            case Reach::kNoFolder: return ENOTDIR;
            case Reach::kOthersFolder:
            case Reach::kSharedFolder: return EPERM;
            default: return reached.miError != 0 ? reached.miError : EPERM;
        }
    }

    struct Opened {
        std::string mstrName;
        int miDescriptor;
        int miError;
    };
    int miFolder;
    std::vector<Opened> mvecOpened;
};

// A folder opened by its path for a record or a walk; the save folder through its descriptor
// opened once (a copy of it, the caller's to close).
int OpenFolder(const std::string& path) {
    const std::string& top = KXOwnFolders::GetTop();
    if (!top.empty() && path == top) {
        const int folder = KXOwnFolders::OpenTop();
        return folder < 0 ? -1 : fcntl(folder, F_DUPFD_CLOEXEC, 0);
    }
    return open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

// The folder a record lies in, opened as the walk that found it opened it, and only when it is the
// very folder found then; -1 with the error, and `bUnreached` when the folder is not found
// again (a followed link that leads nowhere now, or to another folder; a subfolder moved).
int OpenRecordFolder(const Location& where, int& error, bool& bUnreached) {
    bUnreached = false;
    if (where.mstrSubfolder.empty()) {
        const int folder = OpenFolder(SetFolderOf(where.mstrRecord));
        error = folder < 0 ? errno : 0;
        return folder;
    }
    KXDescriptor top(OpenFolder(where.mstrTop));
    if (top.Get() < 0) {
        error = errno;
        bUnreached = where.mbLinked;
        return -1;
    }
    const KXOwnFolders::Reached reached = KXOwnFolders::ReachSubfolder(top.Get(), where.mstrSubfolder, where.mbLinked);
    KXDescriptor folder(reached.miDescriptor);
    struct stat status;
    if (folder.Get() < 0) {
        error = reached.miError != 0 ? reached.miError : ELOOP;
        // A plain subfolder that is gone holds nothing to do (a player deleted since).
        bUnreached = where.mbLinked || error != ENOENT;
        return -1;
    }
    if (fstat(folder.Get(), &status) != 0 || status.st_dev != where.mDevice || status.st_ino != where.mInode) {
        error = ESTALE;
        bUnreached = true;
        return -1;
    }
    error = 0;
    return folder.Release();
}

// Every entry of the opened folder that is no folder (a plain file, and a link, a FIFO and the like,
// which no caller opens as a file), with its status as lstat gives it there; the subfolders (plain
// ones and links) to `subfolder` when it is given.
void ListFolder(int folder, const std::function<void(const std::string& leaf, const struct stat& status)>& file,
                const std::function<void(const std::string& leaf, const struct stat& status)>& subfolder) {
    // The listing reads through a descriptor of its own.
    const int listed = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listed < 0) return;
    DIR* listing = fdopendir(listed);
    if (listing == nullptr) {
        close(listed);
        return;
    }
    while (const dirent* entry = readdir(listing)) {
        const std::string leaf = entry->d_name;
        if (leaf == "." || leaf == "..") continue;
        struct stat status;
        if (fstatat(folder, leaf.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (!S_ISDIR(status.st_mode)) file(leaf, status);
        if ((S_ISDIR(status.st_mode) || S_ISLNK(status.st_mode)) && subfolder) subfolder(leaf, status);
    }
    closedir(listing);
}

// A file a walk found: where it lies (the folder it was asked for, or a subfolder's leaf and the
// folder found there).
struct Found {
    std::string mstrSubfolder;
    dev_t mDevice = 0;
    ino_t mInode = 0;
};
using WalkVisitor = std::function<void(const Found& where, int folder, const std::string& path, const std::string& leaf,
                                       const struct stat& status)>;
// A folder a walk found among the files (its path and leaf).
using FolderVisitor = std::function<void(const std::string& path, const std::string& leaf)>;

// ForEachFile's walk, telling where each file lies; `folders`, when given, is told the folders
// that lie among the files walked (those of the folder asked for, and of the subfolders walked).
void Walk(const std::string& top, bool bSubfolders, const WalkVisitor& visit, const FolderVisitor& folders = nullptr) {
    const int folder = OpenFolder(top);
    if (folder < 0) return;
    std::vector<std::string> subfolders;
    ListFolder(
        folder, [&](const std::string& leaf, const struct stat& status) { visit(Found(), folder, top + "/" + leaf, leaf, status); },
        [&](const std::string& leaf, const struct stat& status) {
            if (!S_ISDIR(status.st_mode)) return;
            if (folders) folders(top + "/" + leaf, leaf);
            if (bSubfolders) subfolders.push_back(leaf);
        });
    std::sort(subfolders.begin(), subfolders.end());
    for (const std::string& leaf : subfolders) {
        // Only a subfolder of this user's that nobody else may write in, as a player's folder.
        const int sub = KXOwnFolders::ReachSubfolder(folder, leaf, false).miDescriptor;
        struct stat status;
        if (sub < 0) continue;
        if (fstat(sub, &status) == 0) {
            const Found where{leaf, status.st_dev, status.st_ino};
            const std::string path = top + "/" + leaf;
            ListFolder(
                sub, [&](const std::string& name, const struct stat& file) { visit(where, sub, path + "/" + name, name, file); },
                [&](const std::string& name, const struct stat& found) {
                    if (folders && S_ISDIR(found.st_mode)) folders(path + "/" + name, name);
                });
        }
        close(sub);
    }
    close(folder);
}

// Whether a folder that cannot be opened is not there at all (a player deleted since), as
// opposed to a link, a file, or a folder that refuses to be read.
bool IsGone(int error) { return error == ENOENT; }
bool IsOutside(int error) { return error == ELOOP || error == ENOTDIR; }

// What finishing a record came to: done (or nothing to do), removed unread as damaged, refused or
// no record of the game's, no record there at all (what bears its name, a folder or what could not
// be removed, left as it lies), held by a running program, left with files still to put in place,
// not read (its files unknown), or its folder not found again.
enum class Finish { kDone, kRemoved, kPassed, kHeld, kLeft, kUnread, kUnreached };

// What bears a name a file of a set is to take: nothing the game does not write over is a plain
// file (of this user's, where no link is followed: the save folder and the players' folders);
// elsewhere a link is followed to the file it leads to, whoever's it is.
KXReplacementSet::Taken TakenOf(const struct stat& status, bool bAsNamed) {
    using Taken = KXReplacementSet::Taken;
    if (S_ISDIR(status.st_mode)) return Taken::kFolder;
    if (S_ISLNK(status.st_mode)) return bAsNamed ? Taken::kLink : Taken::kFree;
    if (S_ISFIFO(status.st_mode)) return Taken::kFifo;
    if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode)) return Taken::kDevice;
    if (S_ISSOCK(status.st_mode)) return Taken::kSocket;
    return !bAsNamed || status.st_uid == geteuid() ? Taken::kFree : Taken::kOthersFile;
}

// What bears a record's name but is none (no plain file of this user's), in the log's words.
const char* NoRecordKind(const struct stat& status) { return KXReplacementSet::DescribeTaken(TakenOf(status, true)); }

// Whether a record found is one this user's game wrote: a plain file of his. Anything else by
// that name (a link, a FIFO, a file another user gave him) is none of the game's records: whatever
// it says, it is never carried out.
bool IsOwnRecord(const struct stat& status) { return S_ISREG(status.st_mode) && status.st_uid == geteuid(); }

// A folder found by a record's name: never one of the game's, left as it lies.
void TellFolderAtRecord(const std::string& path) {
    KXWarning(KXReplacementSet::kSource, __LINE__,
              "'%s' bears a record's name but is a folder, which the game never writes; it is left as it lies, and the "
              "sets of that name are recorded under another.",
              path.c_str());
}

// The bytes of a record read whole; false with the error when a read fails.
bool ReadRecord(int descriptor, const std::string& record, std::vector<uint8_t>& bytes, int& error) {
    if (KXFileReplacement::IsRefused(KXFileReplacement::FaultKind::kRead, record)) {
        error = KXFileReplacement::FaultError(EIO);
        return false;
    }
    uint8_t buffer[4096];
    for (ssize_t got; (got = read(descriptor, buffer, sizeof buffer)) != 0;) {
        if (got < 0) {
            if (errno == EINTR) continue;
            error = errno;
            return false;
        }
        bytes.insert(bytes.end(), buffer, buffer + got);
    }
    return true;
}

// Whether a rename or a removal may have been refused for a folder at the name.
bool IsFolderInPlace(int error) { return error == EISDIR || error == ENOTEMPTY || error == EEXIST || error == EPERM; }

bool IsFolderAt(int folder, const std::string& leaf) {
    struct stat status;
    return fstatat(folder, leaf.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(status.st_mode);
}

// The names a file kept beside the folder at its name may take: "<name>.kept", "<name>.kept1" ...
constexpr uint32_t kKeptNames = 1000;

// The temporary file `temporary` of the opened folder, which was to take the name `name` (the
// record's folder `home`, the record's name of the file) where a folder lies, renamed to the first
// of "<name>.kept", "<name>.kept1" ... that nothing bears, never over anything: every byte of it
// kept, told in the log. 0, or the error that leaves it to the record.
int KeepBeside(int folder, const std::string& temporary, const std::string& home, const std::string& name) {
    const std::string leaf = SetLeafOf(name);
    for (uint32_t n = 0; n < kKeptNames; ++n) {
        const std::string kept = leaf + KXReplacementSet::kKeptSuffix + (n == 0 ? std::string() : std::to_string(n));
        if (renameat2(folder, temporary.c_str(), folder, kept.c_str(), RENAME_NOREPLACE) != 0) {
            const int error = errno;
            if (error == EEXIST) continue;
            if (error != EINVAL && error != ENOSYS) return error;
            // A file system without the exclusive rename: the link fails on a name that is taken.
            if (linkat(folder, temporary.c_str(), folder, kept.c_str(), 0) != 0) {
                if (errno == EEXIST) continue;
                return errno;
            }
            unlinkat(folder, temporary.c_str(), 0);
        }
        const std::string path = Joined(home, name);
        KXWarning(KXReplacementSet::kSource, __LINE__,
                  "'%s' is a folder, which the game never writes over; it is left as it lies, and the file that was to "
                  "take its place is kept beside it as '%s'.",
                  path.c_str(), Joined(SetFolderOf(path), kept).c_str());
        return 0;
    }
    return EEXIST;
}

// Puts a record's set in place and removes the record; the files it could not put in place (and
// their temporary files) when it is left, and why it could not be read (`unreadError`) when it
// is not read. The record's folder is opened as the walk that found it opened it.
Finish FinishRecord(const Location& where, std::vector<std::string>& leftFiles, std::vector<std::string>& leftTemporaries,
                    int& unreadError, bool bDiskSync) {
    const std::string& record = where.mstrRecord;
    const std::string folder = SetFolderOf(record);
    const std::string leaf = SetLeafOf(record);
    // Nothing a later start does changes such a record: the player is told what to do.
    const auto unread = [&](const char* what, int error) {
        KXWarning(KXReplacementSet::kSource, __LINE__,
                  "The record '%s' cannot be %s (%s); it is left as it lies, and no file of its folder is written "
                  "until it is made readable by this user or removed (removed, the files of its set not yet in place "
                  "stay as they are).",
                  record.c_str(), what, std::strerror(error));
        unreadError = error;
        return Finish::kUnread;
    };
    int error = 0;
    bool unreached = false;
    const int home = OpenRecordFolder(where, error, unreached);
    if (home < 0) {
        if (unreached) return Finish::kUnreached;
        return error == ENOENT ? Finish::kDone : unread("opened", error);
    }
    StepFolders folders(home);
    struct Closer {
        int miDescriptor;
        ~Closer() { close(miDescriptor); }
    } closeHome{home};
    // Removed as a damaged record is, never opened as a file (a FIFO is not waited on) nor
    // followed: the name is free for the next set. A folder (the user's, never the game's) is
    // left as it lies, and so is what cannot be removed: nothing it holds or says is done, and the
    // sets of that name are recorded under another (Commit).
    const auto foreign = [&](const struct stat& status) {
        if (S_ISDIR(status.st_mode)) {
            TellFolderAtRecord(record);
            return Finish::kPassed;
        }
        if (unlinkat(home, leaf.c_str(), 0) != 0) {
            KXWarning(KXReplacementSet::kSource, __LINE__,
                      "The record '%s' is no plain file of this user's and could not be removed (%s); it is left as it "
                      "lies, and nothing it names is done.",
                      record.c_str(), std::strerror(errno));
            return Finish::kPassed;
        }
        KXWarning(KXReplacementSet::kSource, __LINE__,
                  "The record '%s' is no plain file of this user's; it is removed unread, and nothing it names is done.",
                  record.c_str());
        return Finish::kRemoved;
    };
    struct stat lying;
    if (fstatat(home, leaf.c_str(), &lying, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? Finish::kDone : unread("opened", errno);
    if (!IsOwnRecord(lying)) return foreign(lying);
    const int descriptor = openat(home, leaf.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0) return errno == ENOENT ? Finish::kDone : unread("opened", errno);
    Closer closeRecord{descriptor};
    // Whatever took the name meanwhile.
    if (fstat(descriptor, &lying) != 0) return unread("opened", errno);
    if (!IsOwnRecord(lying)) return foreign(lying);
    // A running program's set is its own to finish; on a file system without locks, there is no
    // telling, and the start finishes it.
    if (KXFileLock::IsHeldElsewhere(KXFileLock::TryExclusive(descriptor))) return Finish::kHeld;
    std::vector<uint8_t> bytes;
    if (!ReadRecord(descriptor, record, bytes, error)) return unread("read", error);
    size_t content = 0;
    std::vector<Step> steps;
    if (KXChecksum::Check(bytes, content) != KXChecksum::Seal::kWhole) {
        // Nothing of it can be told: its temporary files go as any other.
        KXWarning(KXReplacementSet::kSource, __LINE__, "The record '%s' is damaged; it is removed.", record.c_str());
        unlinkat(home, leaf.c_str(), 0);
        return Finish::kRemoved;
    }
    // Every name checked before anything is done: one that is not a set's, or that leads out of
    // the folder, refuses the whole record.
    bool sound = ParseRecord(std::string(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(content)), steps);
    for (size_t i = 0; sound && i < steps.size(); ++i) {
        const auto [place, why] = folders.Of(steps[i].mstrFile);
        if (place < 0) {
            sound = !IsOutside(why);
            continue;
        }
        // The file put in place is a plain file, never a link or a folder.
        struct stat status;
        if (steps[i].mbRename &&
            fstatat(place, SetLeafOf(steps[i].mstrTemporary).c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
            !S_ISREG(status.st_mode))
            sound = false;
    }
    if (!sound) {
        KXWarning(KXReplacementSet::kSource, __LINE__,
                  "The record '%s' names what no set of the game writes; it is refused and removed, nothing it names touched.",
                  record.c_str());
        unlinkat(home, leaf.c_str(), 0);
        return Finish::kRemoved;
    }
    std::vector<std::string> files;
    std::vector<std::string> temporaries;
    std::vector<int> changed;
    bool left = false;
    for (const Step& step : steps) {
        const std::string file = Joined(folder, step.mstrFile);
        const std::string temporary = step.mbRename ? Joined(folder, step.mstrTemporary) : std::string();
        const auto [place, why] = folders.Of(step.mstrFile);
        const std::string fileLeaf = SetLeafOf(step.mstrFile);
        struct stat status;
        // A temporary file that is gone took its place already; a folder that is gone holds
        // nothing to do.
        const bool gone = place < 0 ? IsGone(why)
                                    : step.mbRename && fstatat(place, SetLeafOf(step.mstrTemporary).c_str(), &status,
                                                               AT_SYMLINK_NOFOLLOW) != 0;
        if (left || gone) {
            if (left) {
                files.push_back(file);
                if (step.mbRename) temporaries.push_back(temporary);
            }
            continue;
        }
        int failure = place < 0 ? why : 0;
        using Kind = KXFileReplacement::FaultKind;
        if (failure == 0 && step.mbRename) {
            failure = KXFileReplacement::IsRefused(Kind::kRename, file) ? KXFileReplacement::FaultError(EIO)
                      : renameat(place, SetLeafOf(step.mstrTemporary).c_str(), place, fileLeaf.c_str()) == 0 ? 0
                                                                                                              : errno;
            // A folder made at the file's name (the player's: no set writes over one) would hold
            // the set back for good: the file is kept beside it instead.
            if (IsFolderInPlace(failure) && IsFolderAt(place, fileLeaf))
                failure = KeepBeside(place, SetLeafOf(step.mstrTemporary), folder, step.mstrFile);
        } else if (failure == 0) {
            failure = KXFileReplacement::IsRefused(Kind::kRemove, file) ? KXFileReplacement::FaultError(EIO)
                      : unlinkat(place, fileLeaf.c_str(), 0) == 0 || errno == ENOENT ? 0
                                                                                     : errno;
            // A folder in the place of a file removed is no file of the set: it is left as it lies.
            if (IsFolderInPlace(failure) && IsFolderAt(place, fileLeaf)) failure = 0;
        }
        if (failure != 0) {
            KXWarning(KXReplacementSet::kSource, __LINE__,
                      step.mbRename ? "The file '%s' could not take its place (%s); its set is tried again at each "
                                      "commit of this run and at each start until it is in place."
                                    : "The file '%s' could not be removed (%s); its set is tried again at each commit "
                                      "of this run and at each start until it is.",
                      file.c_str(), std::strerror(failure));
            left = true;
            files.push_back(file);
            if (step.mbRename) temporaries.push_back(temporary);
            continue;
        }
        if (std::find(changed.begin(), changed.end(), place) == changed.end()) changed.push_back(place);
    }
    if (left) {
        leftFiles.swap(files);
        leftTemporaries.swap(temporaries);
        return Finish::kLeft;
    }
    if (bDiskSync)
        for (const int place : changed) fsync(place);
    unlinkat(home, leaf.c_str(), 0);
    return Finish::kDone;
}

// Where a set of this run lies whose record was put in place as `record`: when it was written
// through a player's folder (`bThrough`, that folder's status `folder`), that very folder, so that
// the record is acted on later only there; elsewhere (the save folder's own files, reached
// through its descriptor opened once, included), its folder by its path.
Location LocationOf(const std::string& record, bool bThrough, const struct stat& folder) {
    const std::string& top = KXOwnFolders::GetTop();
    if (!bThrough || SetFolderOf(record) == top) return {record, std::string(), std::string()};
    return {record, top, SetLeafOf(SetFolderOf(record)), true, folder.st_dev, folder.st_ino};
}

// The names a set's record may take: ".<leaf>.commit", then ".<leaf>.1.commit", ".<leaf>.2.commit" ...
constexpr uint32_t kRecordNames = 64;

std::string RecordName(const std::string& stem, uint32_t n) {
    return stem + (n == 0 ? std::string() : "." + std::to_string(n)) + KXReplacementSet::kRecordSuffix;
}

}  // namespace

KXReplacementSet::KXReplacementSet(const std::string& folder) : mstrFolder(folder) {
    std::replace(mstrFolder.begin(), mstrFolder.end(), '\\', '/');
}

KXReplacementSet::~KXReplacementSet() { AbandonAll(); }

KXFileReplacement& KXReplacementSet::Add(const std::string& path) {
    auto made = std::make_unique<KXFileReplacement>(path);
    for (const auto& file : mvecFiles)
        if (file->GetPath() == made->GetPath()) return *file;
    mvecFiles.push_back(std::move(made));
    return *mvecFiles.back();
}

void KXReplacementSet::Remove(const std::string& path) {
    std::string slashed = path;
    std::replace(slashed.begin(), slashed.end(), '\\', '/');
    mvecRemovals.push_back(slashed);
}

// What bears a name but is no plain file of this user's (none of the game's records) is left as
// it lies, told in the log, and the next name is tried; a plain file of his by that name (a set
// left to finish, or a running program's) refuses the set.
int KXReplacementSet::PlaceRecord(KXFileReplacement& written, const std::string& stem, std::string& name) {
    for (uint32_t n = 0; n < kRecordNames; ++n) {
        name = RecordName(stem, n);
        written.NameTarget(name);
        const int error = written.Place(true);
        struct stat there;
        if (error != EEXIST || written.GetTargetStatus(there) != 0) return error;
        if (IsOwnRecord(there)) return error;
        KXWarning(kSource, __LINE__,
                  "'%s' bears a record's name but is %s, which the game never writes; it is left as it lies, and the set "
                  "is recorded under another name.",
                  name.c_str(), NoRecordKind(there));
    }
    KXError(false, kSource, __LINE__, "Every name of the record '%s' is taken.", RecordName(stem, 0).c_str());
    return EEXIST;
}

int KXReplacementSet::GetError() const {
    if (miError != 0 || mbCommitted) return miError;
    for (const auto& file : mvecFiles)
        if (file->GetError() != 0) return file->GetError();
    return 0;
}

void KXReplacementSet::AbandonAll() {
    for (const auto& file : mvecFiles) file->Abandon();
}

struct KXReplacementSet::Plan {
    std::vector<KXFileReplacement*> mvecRecorded;
    std::vector<KXFileReplacement*> mvecAlone;
    std::string mstrText;
    std::vector<std::string> mvecRemovals;
    std::vector<std::string> mvecRemovedAfter;
    // Where the record lies once it is in place.
    Location mWhere;
};

bool KXReplacementSet::Commit() {
    if (mbDone) return mbCommitted;
    mbDone = true;
    if (!FlushAll()) return Refuse();
    DropVainRemovals();
    Plan plan;
    if (!WaitForEarlierSets() || !JudgeNames() || !MakePlan(plan) || !PlaceAlone(plan)) return Refuse();
    // Once committed, the removals that no record names.
    const auto committed = [&](bool done) {
        if (done) RemoveAlone(plan.mvecRemovedAfter);
        return mbCommitted = done;
    };
    // Nothing left to record, or one file alone: its rename is the commit.
    if (plan.mvecRecorded.empty() && plan.mvecRemovals.empty()) return committed(true);
    if (plan.mvecRecorded.size() == 1 && plan.mvecRemovals.empty()) return committed(plan.mvecRecorded.front()->Commit());
    if (!PlaceRecorded(plan)) return Refuse();
    if (!mbPending) FinishOwnRecord(plan);
    return committed(true);
}

bool KXReplacementSet::Refuse() {
    AbandonAll();
    return false;
}

bool KXReplacementSet::FlushAll() {
    for (const auto& file : mvecFiles)
        if (!file->Flush()) return false;
    return !mvecFiles.empty() && !KXFileReplacement::IsStopped();
}

void KXReplacementSet::DropVainRemovals() {
    mvecRemovals.erase(std::remove_if(mvecRemovals.begin(), mvecRemovals.end(),
                                      [](const std::string& path) {
                                          struct stat status;
                                          int error = 0;
                                          if (!KXOwnFolders::GetStatus(path, status, error))
                                              error = lstat(path.c_str(), &status) == 0 ? 0 : errno;
                                          return error == ENOENT || (error == 0 && S_ISDIR(status.st_mode));
                                      }),
                       mvecRemovals.end());
}

bool KXReplacementSet::WaitForEarlierSets() {
    for (const auto& file : mvecFiles) {
        if (!IsPlaceFree(file->GetTarget())) {
            file->Fail("rename", EBUSY);
            return false;
        }
    }
    return true;
}

bool KXReplacementSet::JudgeNames() {
    for (const auto& file : mvecFiles) {
        struct stat status;
        if (file->GetTargetStatus(status) != 0) continue;
        const Taken taken = TakenOf(status, file->mbInSaveFolder);
        if (taken == Taken::kFree) continue;
        mstrTaken = file->GetPath();
        meTaken = taken;
        miError = EEXIST;
        KXError(false, kSource, __LINE__,
                "'%s' is %s, which the game never writes over; it is left as it lies, and the files that go with it "
                "are as they were.",
                mstrTaken.c_str(), DescribeTaken(taken));
        return false;
    }
    return true;
}

bool KXReplacementSet::MakePlan(Plan& plan) {
    // The record names the files of the set's folder and of its plain subfolders. A file that is a
    // link to one elsewhere is no file a record names: it takes its place on its own, first, so
    // that its refusal leaves the set as it was.
    for (const auto& file : mvecFiles) {
        const std::string temporary = RecordedName(mstrFolder, file->GetTemporaryPath());
        const std::string target = RecordedName(mstrFolder, file->GetTarget());
        if (temporary.empty() || target.empty()) {
            plan.mvecAlone.push_back(file.get());
            continue;
        }
        plan.mvecRecorded.push_back(file.get());
        plan.mstrText += "R\t" + temporary + "\t" + target + "\n";
    }
    // A file of a player's folder reached through his link is no file a record names either: it is
    // removed on its own once the set is committed, so that a refused set leaves it as it was.
    for (const std::string& removal : mvecRemovals) {
        const std::string name = RelativeTo(mstrFolder, removal);
        const bool plain = IsPlainRelative(name) && !HasSeparators(name);
        if (plain && IsPlainFolder(mstrFolder, name)) {
            plan.mvecRemovals.push_back(removal);
            plan.mstrText += "D\t" + name + "\n";
            continue;
        }
        const KXOwnFolders::Place place(removal);
        if (plain && place.IsInside() && !place.IsAtTop() && place.GetFolder() >= 0 &&
            place.GetOwnFolder().meReach == KXOwnFolders::Reach::kLinked) {
            plan.mvecRemovedAfter.push_back(removal);
            continue;
        }
        KXError(false, kSource, __LINE__, "The file '%s' lies outside the folder '%s' of its set.", removal.c_str(),
                mstrFolder.c_str());
        return false;
    }
    return true;
}

bool KXReplacementSet::PlaceAlone(const Plan& plan) {
    for (KXFileReplacement* file : plan.mvecAlone)
        if (!file->Commit()) return false;
    return true;
}

bool KXReplacementSet::PlaceRecorded(Plan& plan) {
    const std::vector<KXFileReplacement*>& recorded = plan.mvecRecorded;
    const KXFileReplacement& named = recorded.empty() ? *mvecFiles.front() : *recorded.front();
    const std::string stem = Joined(mstrFolder, "." + SetLeafOf(named.GetPath()));
    // The record ".<leaf>.commit" (or another of its names), never put over anything, nor through a
    // link: it lies in the set's very folder. Its lock is held while the files take their places.
    std::string name = RecordName(stem, 0);
    KXFileReplacement written(name);
    written.mbAsNamed = true;
    if (!KXChecksum::WriteSealed(written, std::vector<uint8_t>(plan.mstrText.begin(), plan.mstrText.end())) ||
        !written.Flush()) {
        miError = written.GetError();
        return false;
    }
    // A set written through a player's folder lies whole in the very folder its record does.
    struct stat home {};
    const bool through = written.GetPlace(home);
    for (KXFileReplacement* file : recorded) {
        struct stat place;
        if (SetFolderOf(file->GetPath()) != SetFolderOf(name)) continue;
        if (file->GetPlace(place) != through || (through && (place.st_dev != home.st_dev || place.st_ino != home.st_ino))) {
            written.Fail("rename", ESTALE);
            miError = ESTALE;
            return false;
        }
    }
    if (const int error = PlaceRecord(written, stem, name)) {
        written.Fail("rename", error);
        miError = error;
        return false;
    }
    plan.mWhere = LocationOf(name, through, home);
    // The record lasts before any file takes its place.
    if (KXFileReplacement::IsDiskSynced()) written.SyncPlace();
    // The files take their places, in order.
    for (size_t i = 0; i < recorded.size(); ++i) {
        const int error = recorded[i]->Place();
        if (error == 0) continue;
        // The first refused: the record withdrawn, nothing has changed.
        if (i == 0 && !KXFileReplacement::IsStopped() && written.RemovePlaced() == 0) {
            recorded[i]->Fail("rename", error);
            return false;
        }
        KXWarning(kSource, __LINE__,
                  "The file '%s' could not take its place (%s); its set is tried again at each commit of this run and "
                  "at each start until it is in place.",
                  recorded[i]->GetPath().c_str(), std::strerror(error));
        Unfinished left{plan.mWhere, {}};
        for (size_t j = i; j < recorded.size(); ++j) {
            left.mvecFiles.push_back(recorded[j]->GetTarget());
            recorded[j]->Keep();
        }
        left.mvecFiles.insert(left.mvecFiles.end(), plan.mvecRemovals.begin(), plan.mvecRemovals.end());
        gUnfinished.push_back(left);
        mbPending = true;
        return true;
    }
    return true;
}

void KXReplacementSet::FinishOwnRecord(const Plan& plan) {
    std::vector<std::string> files;
    std::vector<std::string> temporaries;
    int unreadError = 0;
    switch (FinishRecord(plan.mWhere, files, temporaries, unreadError, KXFileReplacement::IsDiskSynced())) {
        case Finish::kLeft:
            gUnfinished.push_back({plan.mWhere, files});
            mbPending = true;
            break;
        case Finish::kUnread:
            gUnfinished.push_back({plan.mWhere, {}, true, unreadError});
            mbPending = true;
            break;
        default:
            break;
    }
}

KXReplacementSet::Taken KXReplacementSet::JudgeName(const std::string& requested) {
    std::string path = requested;
    std::replace(path.begin(), path.end(), '\\', '/');
    struct stat status;
    int error = 0;
    if (KXOwnFolders::GetStatus(path, status, error)) return error == 0 ? TakenOf(status, true) : Taken::kFree;
    return lstat(KXFileReplacement::FinalTarget(path).c_str(), &status) == 0 ? TakenOf(status, false) : Taken::kFree;
}

const char* KXReplacementSet::DescribeTaken(Taken taken) {
    switch (taken) {
        case Taken::kFolder: return "a folder";
        case Taken::kLink: return "a link";
        case Taken::kFifo: return "a FIFO";
        case Taken::kDevice: return "a device";
        case Taken::kSocket: return "a socket";
        case Taken::kOthersFile: return "another user's file";
        case Taken::kFree: break;
    }
    return "";
}

std::string KXReplacementSet::KeptFrom(const std::string& leaf) {
    const size_t at = leaf.rfind(kKeptSuffix);
    if (at == std::string::npos || at == 0) return std::string();
    const std::string number = leaf.substr(at + std::strlen(kKeptSuffix));
    // The very names KeepBeside gives: no leading zero, below the names it tries.
    if (!number.empty() && (number.size() > 3 || number[0] == '0' || number.find_first_not_of("0123456789") != std::string::npos))
        return std::string();
    return leaf.substr(0, at);
}

KXReplacementSet::Refusal KXReplacementSet::GetRefusal() const { return {GetError(), mstrTaken, meTaken}; }

void KXReplacementSet::RemoveAlone(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
        int error = KXFileReplacement::FaultError(EIO);
        if (!KXFileReplacement::IsRefused(KXFileReplacement::FaultKind::kRemove, path)) KXOwnFolders::Remove(path, error);
        if (error != 0)
            KXWarning(kSource, __LINE__, "The file '%s' could not be removed (%s); it is left as it lies.", path.c_str(),
                      std::strerror(error));
    }
}

bool KXReplacementSet::IsRecordName(const std::string& leaf) {
    const std::string suffix = kRecordSuffix;
    return leaf.size() > suffix.size() + 1 && leaf[0] == '.' &&
           leaf.compare(leaf.size() - suffix.size(), suffix.size(), suffix) == 0;
}

void KXReplacementSet::ForEachFile(const std::string& folder, bool bSubfolders, const FileVisitor& visit) {
    Walk(folder, bSubfolders, [&](const Found&, int place, const std::string& path, const std::string& leaf, const struct stat& status) {
        visit(place, path, leaf, status);
    });
}

namespace {

// Finishes the records a start found, in order: the temporary files of the sets left, which must
// stay, go to `kept`; `keepFolder` is told the record of each set not read, every unfinished file
// of whose folder must stay.
void FinishFound(const std::vector<Location>& records, std::vector<std::string>& kept,
                 const std::function<void(const Location&)>& keepFolder, bool bDiskSync) {
    for (const Location& where : records) {
        std::vector<std::string> files;
        std::vector<std::string> temporaries;
        int unreadError = 0;
        gUnfinished.erase(std::remove_if(gUnfinished.begin(), gUnfinished.end(),
                                         [&](const Unfinished& set) { return set.mWhere.mstrRecord == where.mstrRecord; }),
                          gUnfinished.end());
        switch (FinishRecord(where, files, temporaries, unreadError, bDiskSync)) {
            case Finish::kDone:
                KXWarning(KXReplacementSet::kSource, __LINE__, "The files of the set '%s' are in place.", where.mstrRecord.c_str());
                break;
            case Finish::kRemoved:
            case Finish::kPassed:
            case Finish::kHeld:
                break;
            case Finish::kLeft:
                gUnfinished.push_back({where, files});
                kept.insert(kept.end(), temporaries.begin(), temporaries.end());
                break;
            case Finish::kUnread:
                // Which files it names is not known: every unfinished file its set may need stays.
                gUnfinished.push_back({where, {}, true, unreadError});
                keepFolder(where);
                break;
            case Finish::kUnreached:
                // Its folder is no longer the one found: it is tried again there, later.
                gUnfinished.push_back({where, {}, false, 0, true});
                keepFolder(where);
                break;
        }
    }
}

}  // namespace

std::vector<std::string> KXReplacementSet::FinishCommits(const std::string& requested, bool bSubfolders) {
    std::string folder = requested;
    std::replace(folder.begin(), folder.end(), '\\', '/');
    std::vector<Location> records;
    Walk(
        folder, bSubfolders,
        [&](const Found& where, int, const std::string& path, const std::string& leaf, const struct stat&) {
            if (IsRecordName(leaf)) records.push_back({path, folder, where.mstrSubfolder, false, where.mDevice, where.mInode});
        },
        [](const std::string& path, const std::string& leaf) {
            if (IsRecordName(leaf)) TellFolderAtRecord(path);
        });
    // The sets of a folder before those of its subfolders, each folder's in name order.
    std::sort(records.begin(), records.end(),
              [](const Location& a, const Location& b) { return a.mstrRecord < b.mstrRecord; });
    std::vector<std::string> kept;
    FinishFound(
        records, kept,
        [&](const Location& where) {
            ForEachFile(SetFolderOf(where.mstrRecord), true, [&](int, const std::string& path, const std::string& leaf, const struct stat&) {
                if (KXFileReplacement::IsTemporaryName(leaf)) kept.push_back(path);
            });
        },
        KXFileReplacement::IsDiskSynced());
    return kept;
}

namespace {

// Whether the set holds the file back: one of its files, or, for a record not read or a folder
// not found again, any file of its folder or of the folders below it.
bool Holds(const Unfinished& set, const std::string& target) {
    return set.mbUnread || set.mbUnreached ? IsPlainRelative(RelativeTo(SetFolderOf(set.mWhere.mstrRecord), target))
                                           : std::find(set.mvecFiles.begin(), set.mvecFiles.end(), target) != set.mvecFiles.end();
}

}  // namespace

void KXReplacementSet::FinishLinkedFolder(const std::string& leaf, int folder, const struct stat& status) {
    const bool bDiskSync = KXFileReplacement::IsDiskSynced();
    const std::string& top = KXOwnFolders::GetTop();
    const std::string path = Joined(top, leaf);
    std::vector<Location> records;
    ListFolder(
        folder,
        [&](const std::string& name, const struct stat&) {
            if (KXReplacementSet::IsRecordName(name))
                records.push_back({path + "/" + name, top, leaf, true, status.st_dev, status.st_ino});
        },
        [&](const std::string& name, const struct stat& found) {
            if (S_ISDIR(found.st_mode) && KXReplacementSet::IsRecordName(name)) TellFolderAtRecord(path + "/" + name);
        });
    std::sort(records.begin(), records.end(),
              [](const Location& a, const Location& b) { return a.mstrRecord < b.mstrRecord; });
    std::vector<std::string> kept;
    bool keepAll = false;
    FinishFound(records, kept, [&](const Location&) { keepAll = true; }, bDiskSync);
    if (keepAll) return;
    ListFolder(
        folder,
        [&](const std::string& name, const struct stat&) {
            const std::string file = path + "/" + name;
            if (KXFileReplacement::IsTemporaryName(name) && std::find(kept.begin(), kept.end(), file) == kept.end())
                KXFileReplacement::ClearUnfinished(folder, name, file);
        },
        nullptr);
}

bool KXReplacementSet::IsPlaceFree(const std::string& path) {
    KXOwnFolders::OwnFolder held;
    if (KXOwnFolders::FindHeldFolder(path, held)) {
        KXError(false, kSource, __LINE__, "The file '%s' is not written: %s.", path.c_str(), held.Describe().c_str());
        return false;
    }
    if (gUnfinished.empty()) return true;
    // The sets name the files they replace, links followed.
    const std::string target = KXFileReplacement::FinalTarget(path);
    // Each left set tried again, in the order they were left.
    std::vector<Unfinished> sets;
    sets.swap(gUnfinished);
    for (Unfinished& set : sets) {
        std::vector<std::string> temporaries;
        int unreadError = 0;
        switch (FinishRecord(set.mWhere, set.mvecFiles, temporaries, unreadError, KXFileReplacement::IsDiskSynced())) {
            case Finish::kDone:
            case Finish::kRemoved:
            case Finish::kPassed:
                break;
            case Finish::kLeft:
                set.mbUnread = false;
                set.mbUnreached = false;
                set.miError = 0;
                gUnfinished.push_back(set);
                break;
            case Finish::kUnread:
                set.mbUnread = true;
                set.miError = unreadError;
                gUnfinished.push_back(set);
                break;
            case Finish::kHeld:
            case Finish::kUnreached:
                gUnfinished.push_back(set);
                break;
        }
    }
    for (const Unfinished& set : gUnfinished) {
        if (Holds(set, target)) {
            KXError(false, kSource, __LINE__, "The file '%s' waits for the set '%s' to be put in place.", target.c_str(),
                    set.mWhere.mstrRecord.c_str());
            return false;
        }
    }
    return true;
}

bool KXReplacementSet::FindUnreadRecord(const std::string& path, std::string& record, int& error) {
    if (gUnfinished.empty()) return false;
    const std::string target = KXFileReplacement::FinalTarget(path);
    for (const Unfinished& set : gUnfinished) {
        if (set.mbUnread && Holds(set, target)) {
            record = set.mWhere.mstrRecord;
            error = set.miError;
            return true;
        }
    }
    return false;
}

void KXReplacementSet::ForgetUnfinished() {
    gUnfinished.clear();
    KXOwnFolders::ForgetFinished();
}
