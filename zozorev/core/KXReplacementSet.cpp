#include "zozorev/core/KXReplacementSet.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "zozorev/core/KXChecksum.h"
#include "zozorev/core/KXError.h"
#include "zozorev/core/KXFileLock.h"
#include "zozorev/core/KXFileReplacement.h"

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

// The folders the game writes in as its own (KXReplacementSet::SetOwnSubfolders), and those of
// them reached by a link whose sets this run has finished, by leaf, with the folder finished.
std::string gOwnTop;
KXReplacementSet::OwnSubfolders gOwn;
struct Finished {
    std::string mstrLeaf;
    dev_t mDevice;
    ino_t mInode;
};
std::vector<Finished> gFinishedLinks;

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
    return lstat(Joined(folder, name.substr(0, slash)).c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// How a record names a path: a leaf of the set's folder, or of a plain subfolder of it (reached
// plainly, or by a link's target that resolves there); empty for a path that lies elsewhere,
// which no record names.
std::string RecordedName(const std::string& folder, const std::string& path) {
    const std::string rest = RelativeTo(folder, path);
    if (IsPlainRelative(rest) && !HasSeparators(rest)) return IsPlainFolder(folder, rest) ? rest : std::string();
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
// opened from it without following a link.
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
        const int descriptor = openat(miFolder, sub.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        mvecOpened.push_back({sub, descriptor, descriptor < 0 ? errno : 0});
        return {descriptor, mvecOpened.back().miError};
    }

private:
    struct Opened {
        std::string mstrName;
        int miDescriptor;
        int miError;
    };
    int miFolder;
    std::vector<Opened> mvecOpened;
};

// A descriptor closed when it goes.
class Descriptor {
public:
    explicit Descriptor(int descriptor = -1) : miDescriptor(descriptor) {}
    ~Descriptor() { Reset(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return miDescriptor; }
    int Release() {
        const int descriptor = miDescriptor;
        miDescriptor = -1;
        return descriptor;
    }
    void Reset(int descriptor = -1) {
        if (miDescriptor >= 0) close(miDescriptor);
        miDescriptor = descriptor;
    }

private:
    int miDescriptor;
};

using Reach = KXReplacementSet::Reach;

// A subfolder reached: its descriptor (open for reading) when it may be acted in, else -1; how it
// was reached, why it could not be, and where its link leads.
struct Reached {
    int miDescriptor = -1;
    Reach meReach = Reach::kPlain;
    int miError = 0;
    std::string mstrTarget;
};

// The folder a link's text names, from the folder `parent` the link lies in, every step opened
// without following a link (an absolute text from the root, ".." the folder above as the system
// has it); the last opened for reading, the others only to go through.
Reached OpenTarget(int parent, const std::string& text) {
    Reached reached;
    reached.meReach = Reach::kLinked;
    reached.mstrTarget = text;
    Descriptor at(text[0] == '/' ? open("/", O_PATH | O_DIRECTORY | O_CLOEXEC) : openat(parent, ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    std::vector<std::string> steps;
    for (size_t start = 0; start <= text.size();) {
        const size_t slash = std::min(text.find('/', start), text.size());
        const std::string step = text.substr(start, slash - start);
        if (!step.empty() && step != ".") steps.push_back(step);
        start = slash + 1;
    }
    // A text with no step names the folder it starts from.
    if (steps.empty()) steps.push_back(".");
    for (size_t i = 0; i < steps.size() && at.Get() >= 0; ++i) {
        const bool last = i + 1 == steps.size();
        const int next = openat(at.Get(), steps[i].c_str(), (last ? O_RDONLY : O_PATH) | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next >= 0) {
            at.Reset(next);
            continue;
        }
        const int error = errno;
        struct stat status;
        if (fstatat(at.Get(), steps[i].c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0) {
            if (S_ISLNK(status.st_mode)) {
                reached.meReach = Reach::kThroughLink;
                return reached;
            }
            if (last && !S_ISDIR(status.st_mode)) {
                reached.meReach = Reach::kNoFolder;
                return reached;
            }
        }
        reached.meReach = Reach::kUnreachable;
        reached.miError = error;
        return reached;
    }
    struct stat status;
    if (at.Get() < 0 || fstat(at.Get(), &status) != 0) {
        reached.meReach = Reach::kUnreachable;
        reached.miError = errno;
        return reached;
    }
    // A folder of this user's that nobody else may write in: a record found there is one that he
    // wrote. One that his group or every user may write in (sticky or not) is no player's own: a
    // record planted there could remove there what only he may remove.
    if (status.st_uid != geteuid()) {
        reached.meReach = Reach::kOthersFolder;
    } else if ((status.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        reached.meReach = Reach::kSharedFolder;
    } else {
        reached.miDescriptor = at.Release();
    }
    return reached;
}

// The subfolder `leaf` of the opened folder `parent`: opened without following a link; or, when
// it is a link and `bFollow` allows it, the folder it leads to, followed only as told in the
// header. The link is opened itself, never followed, so that its owner and its text are those of
// one link, whatever another program renames meanwhile.
Reached ReachSubfolder(int parent, const std::string& leaf, bool bFollow) {
    Reached reached;
    reached.miDescriptor = openat(parent, leaf.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (reached.miDescriptor >= 0) return reached;
    reached.miError = errno;
    if (reached.miError == ENOENT) {
        reached.meReach = Reach::kMissing;
        return reached;
    }
    reached.meReach = Reach::kUnreachable;
    if (reached.miError != ELOOP && reached.miError != ENOTDIR) return reached;
    Descriptor link(openat(parent, leaf.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    struct stat status;
    if (link.Get() < 0 || fstat(link.Get(), &status) != 0) {
        reached.miError = errno;
        reached.meReach = reached.miError == ENOENT ? Reach::kMissing : Reach::kUnreachable;
        return reached;
    }
    reached.miError = 0;
    if (!S_ISLNK(status.st_mode) || !bFollow) {
        reached.meReach = S_ISLNK(status.st_mode) ? Reach::kThroughLink : Reach::kNoFolder;
        return reached;
    }
    // Another user's link is never followed, nor read.
    if (status.st_uid != geteuid()) {
        reached.meReach = Reach::kOthersLink;
        return reached;
    }
    char text[PATH_MAX];
    const ssize_t length = readlinkat(link.Get(), "", text, sizeof text);
    if (length <= 0 || static_cast<size_t>(length) >= sizeof text) {
        reached.miError = length < 0 ? errno : ENAMETOOLONG;
        return reached;
    }
    return OpenTarget(parent, std::string(text, static_cast<size_t>(length)));
}

// The folder a record lies in, opened as the walk that found it opened it, and only when it is the
// very folder found then; -1 with the error, and `bUnreached` when the folder is not found
// again (a followed link that leads nowhere now, or to another folder; a subfolder moved).
int OpenRecordFolder(const Location& where, int& error, bool& bUnreached) {
    bUnreached = false;
    if (where.mstrSubfolder.empty()) {
        const int folder = open(SetFolderOf(where.mstrRecord).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        error = folder < 0 ? errno : 0;
        return folder;
    }
    Descriptor top(open(where.mstrTop.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (top.Get() < 0) {
        error = errno;
        bUnreached = where.mbLinked;
        return -1;
    }
    Reached reached = ReachSubfolder(top.Get(), where.mstrSubfolder, where.mbLinked);
    Descriptor folder(reached.miDescriptor);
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

// Every regular file of the opened folder, with its status as lstat gives it there; the
// subfolders (plain ones and links) to `subfolder` when it is given.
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
        if (S_ISREG(status.st_mode)) file(leaf, status);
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

// ForEachFile's walk, telling where each file lies.
void Walk(const std::string& top, bool bSubfolders, const WalkVisitor& visit) {
    const int folder = open(top.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return;
    std::vector<std::string> subfolders;
    ListFolder(
        folder, [&](const std::string& leaf, const struct stat& status) { visit(Found(), folder, top + "/" + leaf, leaf, status); },
        [&](const std::string& leaf, const struct stat& status) {
            if (bSubfolders && S_ISDIR(status.st_mode)) subfolders.push_back(leaf);
        });
    std::sort(subfolders.begin(), subfolders.end());
    for (const std::string& leaf : subfolders) {
        const int sub = openat(folder, leaf.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        struct stat status;
        if (sub < 0) continue;
        if (fstat(sub, &status) == 0) {
            const Found where{leaf, status.st_dev, status.st_ino};
            const std::string path = top + "/" + leaf;
            ListFolder(
                sub, [&](const std::string& name, const struct stat& file) { visit(where, sub, path + "/" + name, name, file); },
                nullptr);
        }
        close(sub);
    }
    close(folder);
}

// Whether a folder that cannot be opened is not there at all (a player deleted since), as
// opposed to a link, a file, or a folder that refuses to be read.
bool IsGone(int error) { return error == ENOENT; }
bool IsOutside(int error) { return error == ELOOP || error == ENOTDIR; }

// What finishing a record came to: done (or nothing to do), removed unread as damaged or refused,
// held by a running program, left with files still to put in place, not read (its files
// unknown), or its folder not found again.
enum class Finish { kDone, kRemoved, kHeld, kLeft, kUnread, kUnreached };

// The bytes of a record read whole; false with the error when a read fails.
bool ReadRecord(int descriptor, const std::string& record, std::vector<uint8_t>& bytes, int& error) {
    if (KXFileReplacement::IsRefused(KXFileReplacement::FaultKind::kRead, record)) {
        error = EIO;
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
    const int descriptor = openat(home, leaf.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0) return errno == ENOENT ? Finish::kDone : unread("opened", errno);
    Closer closeRecord{descriptor};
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
        if (failure == 0 && step.mbRename) {
            failure = KXFileReplacement::IsRefused(KXFileReplacement::FaultKind::kRename, file) ? EIO
                      : renameat(place, SetLeafOf(step.mstrTemporary).c_str(), place, fileLeaf.c_str()) == 0 ? 0
                                                                                                              : errno;
        } else if (failure == 0 && unlinkat(place, fileLeaf.c_str(), 0) != 0 && errno != ENOENT) {
            failure = errno;
        }
        if (failure != 0) {
            KXWarning(KXReplacementSet::kSource, __LINE__,
                      "The file '%s' could not take its place (%s); it will at the next start.", file.c_str(),
                      std::strerror(failure));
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
// the record is acted on later only there; elsewhere, its folder by its path.
Location LocationOf(const std::string& record, bool bThrough, const struct stat& folder) {
    if (!bThrough) return {record, std::string(), std::string()};
    return {record, gOwnTop, SetLeafOf(SetFolderOf(record)), true, folder.st_dev, folder.st_ino};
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

void KXReplacementSet::AbandonAll() {
    for (const auto& file : mvecFiles) file->Abandon();
}

bool KXReplacementSet::Commit() {
    if (mbDone) return mbCommitted;
    mbDone = true;
    // 1. Every file whole on the disk.
    for (const auto& file : mvecFiles) {
        if (!file->Flush()) {
            AbandonAll();
            return false;
        }
    }
    if (mvecFiles.empty() || KXFileReplacement::IsStopped()) {
        AbandonAll();
        return false;
    }
    // A removal of what is not there is nothing to do.
    mvecRemovals.erase(std::remove_if(mvecRemovals.begin(), mvecRemovals.end(),
                                      [](const std::string& path) {
                                          struct stat status;
                                          return lstat(path.c_str(), &status) != 0 && errno == ENOENT;
                                      }),
                       mvecRemovals.end());
    // 2. A file that an earlier set has yet to put in place waits for it.
    for (const auto& file : mvecFiles) {
        if (!IsPlaceFree(file->GetTarget())) {
            file->Fail("rename", EBUSY);
            AbandonAll();
            return false;
        }
    }
    // 3. The record names the files of the set's folder and of its plain subfolders. A file that
    // is a link to one elsewhere is no file a record names: it takes its place on its own, first,
    // so that its refusal leaves the set as it was.
    std::vector<KXFileReplacement*> recorded;
    std::vector<KXFileReplacement*> alone;
    std::string text;
    for (const auto& file : mvecFiles) {
        const std::string temporary = RecordedName(mstrFolder, file->GetTemporaryPath());
        const std::string target = RecordedName(mstrFolder, file->GetTarget());
        if (temporary.empty() || target.empty()) {
            alone.push_back(file.get());
            continue;
        }
        recorded.push_back(file.get());
        text += "R\t" + temporary + "\t" + target + "\n";
    }
    for (const std::string& removal : mvecRemovals) {
        const std::string name = RelativeTo(mstrFolder, removal);
        if (!IsPlainRelative(name) || HasSeparators(name) || !IsPlainFolder(mstrFolder, name)) {
            KXError(false, kSource, __LINE__, "The file '%s' lies outside the folder '%s' of its set.", removal.c_str(),
                    mstrFolder.c_str());
            AbandonAll();
            return false;
        }
        text += "D\t" + name + "\n";
    }
    for (KXFileReplacement* file : alone) {
        if (!file->Commit()) {
            AbandonAll();
            return false;
        }
    }
    // Nothing left to record, or one file alone: its rename is the commit.
    if (recorded.empty() && mvecRemovals.empty()) return mbCommitted = true;
    if (recorded.size() == 1 && mvecRemovals.empty()) return mbCommitted = recorded.front()->Commit();
    const KXFileReplacement& named = recorded.empty() ? *mvecFiles.front() : *recorded.front();
    const std::string record = Joined(mstrFolder, "." + SetLeafOf(named.GetPath()) + kRecordSuffix);
    Location where{record, std::string(), std::string()};
    {
        KXFileReplacement written(record);
        if (!KXChecksum::WriteSealed(written, std::vector<uint8_t>(text.begin(), text.end())) || !written.Flush()) {
            AbandonAll();
            return false;
        }
        // A set written through a player's folder lies whole in the very folder its record does.
        struct stat home {};
        const bool through = written.GetPlace(home);
        for (KXFileReplacement* file : recorded) {
            struct stat place;
            if (SetFolderOf(file->GetPath()) != SetFolderOf(record)) continue;
            if (file->GetPlace(place) != through ||
                (through && (place.st_dev != home.st_dev || place.st_ino != home.st_ino))) {
                written.Fail("rename", ESTALE);
                AbandonAll();
                return false;
            }
        }
        // Never over another set's record.
        if (const int error = written.Place(true)) {
            written.Fail("rename", error);
            AbandonAll();
            return false;
        }
        where = LocationOf(record, through, home);
        // The record lasts before any file takes its place. Its lock is held while the files do.
        if (KXFileReplacement::IsDiskSynced()) written.SyncPlace();
        // 4. The files take their places, in order.
        for (size_t i = 0; i < recorded.size(); ++i) {
            const int error = recorded[i]->Place();
            if (error == 0) continue;
            // The first refused: the record withdrawn, nothing has changed.
            if (i == 0 && !KXFileReplacement::IsStopped() && written.RemovePlaced() == 0) {
                recorded[i]->Fail("rename", error);
                AbandonAll();
                return false;
            }
            KXWarning(kSource, __LINE__, "The file '%s' could not take its place (%s); it will at the next start.",
                      recorded[i]->GetPath().c_str(), std::strerror(error));
            Unfinished left{where, {}};
            for (size_t j = i; j < recorded.size(); ++j) {
                left.mvecFiles.push_back(recorded[j]->GetTarget());
                recorded[j]->Keep();
            }
            left.mvecFiles.insert(left.mvecFiles.end(), mvecRemovals.begin(), mvecRemovals.end());
            gUnfinished.push_back(left);
            mbPending = true;
            return mbCommitted = true;
        }
    }
    // 5. The removals; the record goes.
    std::vector<std::string> files;
    std::vector<std::string> temporaries;
    int unreadError = 0;
    const Location own = where;
    switch (FinishRecord(own, files, temporaries, unreadError, KXFileReplacement::IsDiskSynced())) {
        case Finish::kLeft:
            gUnfinished.push_back({own, files});
            mbPending = true;
            break;
        case Finish::kUnread:
            gUnfinished.push_back({own, {}, true, unreadError});
            mbPending = true;
            break;
        default:
            break;
    }
    return mbCommitted = true;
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
    Walk(folder, bSubfolders, [&](const Found& where, int, const std::string& path, const std::string& leaf, const struct stat&) {
        if (IsRecordName(leaf)) records.push_back({path, folder, where.mstrSubfolder, false, where.mDevice, where.mInode});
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

// The sets of the own folder `leaf`, a link followed and opened as `folder` (the folder `status`
// tells), put in place through that folder, and its unfinished files cleared, as a start does for
// the plain ones.
void FinishOwnFolder(const std::string& leaf, int folder, const struct stat& status, bool bDiskSync) {
    const std::string path = Joined(gOwnTop, leaf);
    std::vector<Location> records;
    ListFolder(
        folder,
        [&](const std::string& name, const struct stat&) {
            if (KXReplacementSet::IsRecordName(name))
                records.push_back({path + "/" + name, gOwnTop, leaf, true, status.st_dev, status.st_ino});
        },
        nullptr);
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

}  // namespace

bool KXReplacementSet::IsPlaceFree(const std::string& path) {
    OwnFolder held;
    if (FindHeldFolder(path, held)) {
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
    gFinishedLinks.clear();
}

void KXReplacementSet::SetOwnSubfolders(const std::string& folder, const OwnSubfolders& own) {
    gOwnTop = folder;
    std::replace(gOwnTop.begin(), gOwnTop.end(), '\\', '/');
    while (gOwnTop.size() > 1 && gOwnTop.back() == '/') gOwnTop.pop_back();
    gOwn = gOwnTop.empty() ? OwnSubfolders() : own;
    gFinishedLinks.clear();
}

namespace {

// The own folder `leaf` reached now, as `own` tells: a descriptor of the folder (plain, or a link
// followed, whose sets are finished first when the run has not finished that folder yet), or -1.
int ReachOwn(const std::string& leaf, KXReplacementSet::OwnFolder& own) {
    own = KXReplacementSet::OwnFolder();
    own.mstrPath = Joined(gOwnTop, leaf);
    const auto finished = std::find_if(gFinishedLinks.begin(), gFinishedLinks.end(),
                                       [&](const Finished& link) { return link.mstrLeaf == leaf; });
    Descriptor top(open(gOwnTop.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    Reached reached;
    if (top.Get() >= 0) {
        reached = ReachSubfolder(top.Get(), leaf, true);
    } else {
        // No save folder yet: the game makes it with the player's folder.
        reached.miError = errno;
        reached.meReach = reached.miError == ENOENT ? Reach::kMissing : Reach::kUnreachable;
    }
    Descriptor folder(reached.miDescriptor);
    own.meReach = reached.meReach;
    own.miError = reached.miError;
    own.mstrTarget = reached.mstrTarget;
    struct stat status;
    if (folder.Get() >= 0 && fstat(folder.Get(), &status) != 0) {
        own.meReach = Reach::kUnreachable;
        own.miError = errno;
        folder.Reset();
    }
    if (own.meReach != Reach::kLinked) {
        // Finished again once it is reached again: what it holds may have changed meanwhile.
        if (finished != gFinishedLinks.end()) gFinishedLinks.erase(finished);
        return folder.Release();
    }
    if (finished != gFinishedLinks.end() && finished->mDevice == status.st_dev && finished->mInode == status.st_ino)
        return folder.Release();
    if (finished != gFinishedLinks.end()) gFinishedLinks.erase(finished);
    FinishOwnFolder(leaf, folder.Get(), status, KXFileReplacement::IsDiskSynced());
    gFinishedLinks.push_back({leaf, status.st_dev, status.st_ino});
    return folder.Release();
}

// The own folder's leaf of a file the game names by `path`; empty when the file lies in none.
std::string OwnLeafOf(const std::string& path) {
    if (!gOwn) return std::string();
    std::string slashed = path;
    std::replace(slashed.begin(), slashed.end(), '\\', '/');
    const std::string folder = SetFolderOf(slashed);
    if (folder == slashed || SetFolderOf(folder) != gOwnTop || !gOwn(SetLeafOf(folder))) return std::string();
    return SetLeafOf(folder);
}

}  // namespace

KXReplacementSet::OwnFolder KXReplacementSet::ReachOwnSubfolder(const std::string& leaf) {
    OwnFolder own;
    const Descriptor folder(ReachOwn(leaf, own));
    return own;
}

bool KXReplacementSet::FindHeldFolder(const std::string& path, OwnFolder& held) {
    int folder = -1;
    if (!OpenOwnFolderOf(path, held, folder)) return false;
    const Descriptor opened(folder);
    return !held.IsWritable();
}

bool KXReplacementSet::OpenOwnFolderOf(const std::string& path, OwnFolder& reached, int& folder) {
    folder = -1;
    const std::string leaf = OwnLeafOf(path);
    if (leaf.empty()) return false;
    folder = ReachOwn(leaf, reached);
    return true;
}

std::string KXReplacementSet::OwnFolder::Describe() const {
    const std::string path = "'" + mstrPath + "'";
    const std::string target = "'" + mstrTarget + "'";
    switch (meReach) {
        case Reach::kPlain:
        case Reach::kMissing:
        case Reach::kLinked:
            return path + " may be written";
        case Reach::kUnreachable:
            return mstrTarget.empty() ? path + " cannot be opened (" + std::strerror(miError) + ")"
                                      : path + " leads to " + target + ", which cannot be reached (" + std::strerror(miError) + ")";
        case Reach::kOthersLink:
            return path + " is a link of another user's";
        case Reach::kThroughLink:
            return path + " leads to " + target + " through another link";
        case Reach::kOthersFolder:
            return path + " leads to " + target + ", a folder of another user's";
        case Reach::kSharedFolder:
            return path + " leads to " + target + ", a folder other users may write in";
        case Reach::kNoFolder:
            return mstrTarget.empty() ? path + " is no folder" : path + " leads to " + target + ", which is no folder";
    }
    return path;
}
