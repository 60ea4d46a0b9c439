#include "zozorev/core/KXFileReplacement.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <utility>

#include "zozorev/core/KXError.h"
#include "zozorev/core/KXFileLock.h"
#include "zozorev/core/KXMemoryFile.h"
#include "zozorev/core/KXOwnFolders.h"
#include "zozorev/core/KXReplacementSet.h"

namespace {

// The test seam's disk: the fault, the bytes and the steps counted towards it, whether a stop was
// reached.
KXFileReplacement::Fault gFault;
uint64_t gFaultBytes = 0;
uint64_t gFaultSteps = 0;
uint64_t gBytesWritten = 0;
bool gStopped = false;
bool gDiskSync = true;
std::vector<KXFileReplacement::Written> gWrittenFiles;
constexpr size_t kMostWrittenFiles = 1024;
// The count in the temporary files' names.
uint32_t gTemporaryCount = 0;
// The names tried for a temporary file before giving up; the links followed to a final target.
constexpr int kTemporaryTries = 64;
constexpr int kMostLinks = 40;

std::string SlashedPath(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

// The folder of a path ("." for a bare name) and its leaf.
std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string LeafOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// A folder's entries flushed to the disk, so that a rename in it lasts: 0 or the error.
int SyncFolder(const std::string& folder) {
    const int descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) return errno;
    const int error = fsync(descriptor) == 0 ? 0 : errno;
    close(descriptor);
    return error;
}

// Whether the fault names the file: its path as given or its target.
bool FaultNames(const std::string& path, const std::string& target) {
    const std::string& name = gFault.mstrFile;
    if (name.empty()) return true;
    if (name.find('/') != std::string::npos) return name == path || name == target;
    return name == LeafOf(path) || name == LeafOf(target);
}

// The process that made a temporary file, from its name ".<leaf>.<process>.<count>.writing"; 0
// when the name does not tell.
pid_t WriterOf(const std::string& leaf) {
    const std::string suffix = KXFileReplacement::kTemporarySuffix;
    // ".<process>.<count>" before the suffix: two dots and eight hexadecimal digits each.
    constexpr size_t kMark = 18;
    if (leaf.size() < suffix.size() + kMark + 2) return 0;
    const char* const mark = leaf.data() + leaf.size() - suffix.size() - kMark;
    uint32_t process = 0;
    if (mark[0] != '.' || mark[9] != '.' || std::from_chars(mark + 1, mark + 9, process, 16).ptr != mark + 9) return 0;
    return static_cast<pid_t>(process);
}

// Whether the program stops before this rename or removal, of a file the fault names or not
// (`bNamed`): a stop reached already, or kStopStep's step, counted here.
bool StopsBefore(bool bNamed) {
    if (gStopped) return true;
    if (gFault.meKind != KXFileReplacement::FaultKind::kStopStep || !bNamed) return false;
    if (gFaultSteps >= gFault.mullByte) return gStopped = true;
    ++gFaultSteps;
    return false;
}

// Whether the process runs on this machine (one that another user runs included).
bool IsRunning(pid_t process) { return process > 0 && (kill(process, 0) == 0 || errno == EPERM); }

}  // namespace

KXFileReplacement::KXFileReplacement(const std::string& path) : mstrPath(SlashedPath(path)) {}

KXFileReplacement::~KXFileReplacement() {
    Abandon();
    if (miFolder >= 0) close(miFolder);
}

bool KXFileReplacement::ClearUnfinished(int folder, const std::string& leaf, const std::string& path) {
    // Only a plain file is one: what is not (a device above all) is never opened.
    struct stat status;
    if (fstatat(folder, leaf.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(status.st_mode)) return false;
    const int descriptor = openat(folder, leaf.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0) return false;
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(descriptor);
        return false;
    }
    const int locked = KXFileLock::TryExclusive(descriptor);
    const bool free = locked == 0 || (!KXFileLock::IsHeldElsewhere(locked) && !IsRunning(WriterOf(leaf)));
    const bool removed = free && unlinkat(folder, leaf.c_str(), 0) == 0;
    close(descriptor);
    if (removed)
        KXError(false, kSource, __LINE__, "The unfinished file '%s' of a write stopped before its end is removed.",
                path.c_str());
    return removed;
}

bool KXFileReplacement::MatchesFault() const {
    return gFault.meKind != FaultKind::kNone && FaultNames(mstrPath, mstrTarget.empty() ? mstrPath : mstrTarget);
}

bool KXFileReplacement::IsRefused(FaultKind kind, const std::string& path) {
    if ((kind == FaultKind::kRename || kind == FaultKind::kRemove) && StopsBefore(FaultNames(path, path))) return true;
    return gFault.meKind == kind && FaultNames(path, path);
}

int KXFileReplacement::FaultError(int own) { return gFault.miError != 0 ? gFault.miError : own; }

bool KXFileReplacement::IsStopped() { return gStopped; }

bool KXFileReplacement::IsDiskSynced() { return gDiskSync; }

void KXFileReplacement::Keep() {
    if (miDescriptor >= 0) close(miDescriptor);
    miDescriptor = -1;
    mbKept = true;
}

bool KXFileReplacement::Fail(const char* what, int error) {
    if (miDescriptor >= 0) close(miDescriptor);
    miDescriptor = -1;
    mbFailed = true;
    miError = error;
    // A program stopped mid-write removes nothing.
    if (!gStopped && !mstrTemporary.empty()) unlinkat(miFolder, mstrTemporaryName.c_str(), 0);
    KXError(false, kSource, __LINE__, "The file '%s' could not be written (%s: %s); it is left as it was.",
            mstrPath.c_str(), what, std::strerror(error));
    std::fprintf(stderr, "Unable to WRITE %s: %s\n", mstrPath.c_str(), std::strerror(error));
    return false;
}

bool KXFileReplacement::Open() {
    static_assert(kByPath == AT_FDCWD, "a file written by its path is named from the working folder");
    if (miDescriptor >= 0) return true;
    // A file of the save folder is written through the folder it lies in, as it is opened and
    // checked (the save folder opened once, or a player's folder reached now), by its own name: a
    // link there is replaced as the file, never followed. Nothing is written in a player's folder
    // the game may not write in now (a link that leads where the game does not follow, another
    // user's folder, a folder that cannot be reached).
    KXOwnFolders::Place place(mstrPath);
    if (place.IsInside()) {
        if (place.GetFolder() < 0) {
            if (!place.IsAtTop())
                KXError(false, kSource, __LINE__, "The file '%s' is not written: %s.", mstrPath.c_str(), place.Describe().c_str());
            const int why = place.IsAtTop() || place.GetOwnFolder().miError == 0 ? place.GetError() : place.GetOwnFolder().miError;
            return Fail("create", why);
        }
        miFolder = place.TakeFolder();
        if (miFolder < 0) return Fail("create", errno);
        mbInSaveFolder = true;
        mstrTarget = mstrPath;
        mstrTargetName = place.GetLeaf();
    } else {
        mstrTarget = mbAsNamed ? mstrPath : FinalTarget(mstrPath);
        mstrTargetName = mstrTarget;
    }
    const bool followed = !mbInSaveFolder && !mbAsNamed;
    struct stat old;
    // A loop of links has no file to replace.
    if (followed && fstatat(miFolder, mstrTargetName.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(old.st_mode))
        return Fail("create", ELOOP);
    // The permissions of the file replaced, but for others' right to write it: a file the game
    // writes is written by its user alone.
    const bool keepMode = fstatat(miFolder, mstrTargetName.c_str(), &old, followed ? 0 : AT_SYMLINK_NOFOLLOW) == 0 &&
                          S_ISREG(old.st_mode);
    const std::string folderPath = FolderOf(mstrTarget);
    const std::string prefix = folderPath == "." ? std::string() : folderPath == "/" ? "/" : folderPath + "/";
    // The temporary file's name as it is made: its leaf in the opened folder, or its path.
    const std::string stem = (miFolder >= 0 ? std::string() : prefix) + "." + LeafOf(mstrTarget);
    int error = EEXIST;
    for (int attempt = 0; attempt < kTemporaryTries && miDescriptor < 0; ++attempt) {
        char mark[24];
        std::snprintf(mark, sizeof mark, ".%08x.%08x", static_cast<unsigned>(getpid()), gTemporaryCount++);
        const std::string name = stem + mark + kTemporarySuffix;
        const int descriptor = openat(miFolder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (descriptor < 0) {
            error = errno;
            if (error == EEXIST) continue;
            break;
        }
        // Held from its making: a start that found it between the two calls took its lock to
        // remove it, and this name is given up for another. A file system without locks has the
        // file written unlocked (a start tells its writer by the process in its name).
        struct stat made;
        struct stat named;
        const int locked = KXFileLock::TryExclusive(descriptor);
        if (KXFileLock::IsHeldElsewhere(locked) || fstat(descriptor, &made) != 0 ||
            fstatat(miFolder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 || made.st_ino != named.st_ino ||
            made.st_dev != named.st_dev) {
            close(descriptor);
            continue;
        }
        miDescriptor = descriptor;
        mstrTemporaryName = name;
        mstrTemporary = miFolder >= 0 ? prefix + name : name;
        if (keepMode && fchmod(descriptor, old.st_mode & 07777 & ~(S_IWGRP | S_IWOTH)) != 0) return Fail("permissions", errno);
    }
    if (miDescriptor < 0) return Fail("create", error);
    if (gWrittenFiles.size() < kMostWrittenFiles) {
        mlWritten = static_cast<int32_t>(gWrittenFiles.size());
        gWrittenFiles.push_back({mstrPath, 0});
    }
    return true;
}

bool KXFileReplacement::Write(const void* data, size_t size) {
    if (mbFailed || mbFlushed || mbCommitted) return false;
    if (gStopped) return mbFailed = true, false;
    if (!Open()) return false;
    const auto* bytes = static_cast<const uint8_t*>(data);
    while (size > 0) {
        size_t step = size;
        bool refused = false;
        if (MatchesFault() && (gFault.meKind == FaultKind::kWrite || gFault.meKind == FaultKind::kStop)) {
            // The bytes before the fault's byte go; that byte is refused.
            const uint64_t before = gFault.mullByte > gFaultBytes ? gFault.mullByte - gFaultBytes : 0;
            if (before < step) {
                step = static_cast<size_t>(before);
                refused = true;
            }
        }
        ssize_t written = 0;
        if (step > 0) {
            written = ::write(miDescriptor, bytes, step);
            if (written < 0 && errno == EINTR) continue;
            if (written <= 0) return Fail("write", written < 0 ? errno : ENOSPC);
        }
        bytes += written;
        size -= static_cast<size_t>(written);
        gBytesWritten += static_cast<uint64_t>(written);
        if (mlWritten >= 0) gWrittenFiles[static_cast<size_t>(mlWritten)].mullBytes += static_cast<uint64_t>(written);
        if (MatchesFault()) gFaultBytes += static_cast<uint64_t>(written);
        if (refused && static_cast<size_t>(written) == step) {
            // A full disk; a program stopped there says nothing of the disk.
            if (gFault.meKind == FaultKind::kStop) gStopped = true;
            return Fail("write", FaultError(gStopped ? EIO : ENOSPC));
        }
    }
    return true;
}

bool KXFileReplacement::Flush() {
    if (mbFlushed) return !mbFailed;
    if (mbFailed || mbCommitted) return false;
    if (gStopped) return mbFailed = true, false;
    if (!Open()) return false;
    if (MatchesFault() && gFault.meKind == FaultKind::kFlush) return Fail("flush", FaultError(EIO));
    // Stopped after the last byte, before the flush.
    if (MatchesFault() && gFault.meKind == FaultKind::kStop && gFaultBytes >= gFault.mullByte) {
        gStopped = true;
        return Fail("flush", FaultError(EIO));
    }
    if (gDiskSync && fsync(miDescriptor) != 0) return Fail("flush", errno);
    mbFlushed = true;
    return true;
}

int KXFileReplacement::Place(bool bExclusive) {
    if (StopsBefore(MatchesFault())) return EIO;
    if (MatchesFault() && gFault.meKind == FaultKind::kRename) return FaultError(EIO);
    const char* const temporary = mstrTemporaryName.c_str();
    const char* const target = mstrTargetName.c_str();
    if (bExclusive) {
        if (renameat2(miFolder, temporary, miFolder, target, RENAME_NOREPLACE) != 0) {
            if (errno != EINVAL && errno != ENOSYS) return errno;
            // A file system without the exclusive rename: the link fails on a file that is there.
            if (linkat(miFolder, temporary, miFolder, target, 0) != 0) return errno;
            unlinkat(miFolder, temporary, 0);
        }
    } else if (renameat(miFolder, temporary, miFolder, target) != 0) {
        return errno;
    }
    mbCommitted = true;
    return 0;
}

bool KXFileReplacement::Commit() {
    if (mbCommitted) return true;
    if (!Flush()) return false;
    if (gStopped) return mbFailed = true, false;
    if (!KXReplacementSet::IsPlaceFree(mstrTarget)) return Fail("rename", EBUSY);
    if (const int error = Place()) return Fail("rename", error);
    // The file is replaced; a folder that cannot be flushed leaves the rename to the system.
    if (const int error = gDiskSync ? SyncPlace() : 0)
        KXError(false, kSource, __LINE__, "The folder of '%s' could not be flushed to the disk: %s", mstrPath.c_str(),
                std::strerror(error));
    return true;
}

void KXFileReplacement::Abandon() {
    if (miDescriptor >= 0) close(miDescriptor);
    miDescriptor = -1;
    // A failure removed its temporary file already; a kept one is a record's.
    if (mbCommitted || mbFailed || mbKept) return;
    mbFailed = true;
    if (!gStopped && !mstrTemporary.empty()) unlinkat(miFolder, mstrTemporaryName.c_str(), 0);
}

int KXFileReplacement::SyncPlace() const {
    if (miFolder < 0) return SyncFolder(FolderOf(mstrTarget));
    return fsync(miFolder) == 0 ? 0 : errno;
}

int KXFileReplacement::RemovePlaced() const {
    return unlinkat(miFolder, mstrTargetName.c_str(), 0) == 0 ? 0 : errno;
}

void KXFileReplacement::NameTarget(const std::string& path) {
    mstrTarget = path;
    mstrTargetName = miFolder >= 0 ? LeafOf(path) : path;
}

int KXFileReplacement::GetTargetStatus(struct stat& status) const {
    return fstatat(miFolder, mstrTargetName.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : errno;
}

bool KXFileReplacement::GetPlace(struct stat& folder) const { return miFolder >= 0 && fstat(miFolder, &folder) == 0; }

bool KXFileReplacement::Replace(const std::string& path, const void* data, size_t size) {
    KXFileReplacement file(path);
    return file.Write(data, size) && file.Commit();
}

bool KXFileReplacement::Replace(const std::string& path, const Transfer& transfer) {
    std::vector<uint8_t> bytes;
    if (!KXMemoryFile::Write(transfer, bytes)) {
        KXError(false, kSource, __LINE__, "The content of '%s' could not be made; the file is left as it was.",
                SlashedPath(path).c_str());
        return false;
    }
    return Replace(path, bytes);
}

std::string KXFileReplacement::FinalTarget(const std::string& requested) {
    std::string path = SlashedPath(requested);
    // No link is followed in the save folder.
    if (KXOwnFolders::IsSaveFolderPath(path)) return path;
    for (int links = 0; links < kMostLinks; ++links) {
        struct stat status;
        if (lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return path;
        char target[PATH_MAX];
        const ssize_t length = readlink(path.c_str(), target, sizeof target - 1);
        if (length <= 0) return path;
        target[length] = '\0';
        const std::string folder = FolderOf(path);
        path = target[0] == '/' || folder == "." ? std::string(target) : folder + "/" + target;
    }
    // A loop of links: the rename meets it as the open would.
    return path;
}

bool KXFileReplacement::IsTemporaryName(const std::string& leaf) {
    const std::string suffix = kTemporarySuffix;
    return leaf.size() > suffix.size() + 1 && leaf[0] == '.' && EndsWith(leaf, suffix);
}

uint32_t KXFileReplacement::ClearTemporaries(const std::string& requested, bool bSubfolders) {
    const std::string folder = SlashedPath(requested);
    // The files of sets left to put in place are theirs.
    std::vector<std::pair<dev_t, ino_t>> kept;
    for (const std::string& path : KXReplacementSet::FinishCommits(folder, bSubfolders)) {
        struct stat status;
        if (lstat(path.c_str(), &status) == 0) kept.emplace_back(status.st_dev, status.st_ino);
    }
    uint32_t removed = 0;
    KXReplacementSet::ForEachFile(folder, bSubfolders, [&](int place, const std::string& path, const std::string& leaf,
                                                           const struct stat& status) {
        if (!IsTemporaryName(leaf) ||
            std::find(kept.begin(), kept.end(), std::make_pair(status.st_dev, status.st_ino)) != kept.end())
            return;
        // A running program's file is its own.
        if (ClearUnfinished(place, leaf, path)) ++removed;
    });
    return removed;
}

void KXFileReplacement::SetFault(const Fault& fault) {
    gFault = fault;
    gFaultBytes = 0;
    gFaultSteps = 0;
    gBytesWritten = 0;
    gWrittenFiles.clear();
    gStopped = false;
}

uint64_t KXFileReplacement::GetBytesWritten() { return gBytesWritten; }

const std::vector<KXFileReplacement::Written>& KXFileReplacement::GetWrittenFiles() { return gWrittenFiles; }

void KXFileReplacement::SetDiskSync(bool bSync) { gDiskSync = bSync; }

void KXFileReplacement::ResetStatics() {
    SetFault(Fault());
    gDiskSync = true;
    KXFileLock::SetRefusal(0);
    KXReplacementSet::ForgetUnfinished();
    KXOwnFolders::SetOwnSubfolders(std::string(), nullptr);
    KXOwnFolders::SetParent(std::string(), -1);
}
