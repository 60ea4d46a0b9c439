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

// A set of this run whose record is left to finish, and the files it has yet to put in place;
// a record that could not be read holds back every file of its folder and of the folders one
// level below (mbUnread).
struct Unfinished {
    std::string mstrRecord;
    std::vector<std::string> mvecFiles;
    bool mbUnread = false;
    // The record's folder was found by a start's walk below the folder it was asked for: it is
    // opened again without following a link.
    bool mbSubfolder = false;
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

// Whether a folder that cannot be opened is not there at all (a player deleted since), as
// opposed to a link, a file, or a folder that refuses to be read.
bool IsGone(int error) { return error == ENOENT; }
bool IsOutside(int error) { return error == ELOOP || error == ENOTDIR; }

// What finishing a record came to: done (or nothing to do), removed unread as damaged or refused,
// held by a running program, left with files still to put in place, or not read (its files
// unknown).
enum class Finish { kDone, kRemoved, kHeld, kLeft, kUnread };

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
// their temporary files) when it is left. The record's folder is opened without following a link
// when `bSubfolder` (a folder a start's walk found below the one it was asked for).
Finish FinishRecord(const std::string& record, bool bSubfolder, std::vector<std::string>& leftFiles,
                    std::vector<std::string>& leftTemporaries, bool bDiskSync) {
    const std::string folder = SetFolderOf(record);
    const std::string leaf = SetLeafOf(record);
    const auto unread = [&](const char* what, int error) {
        KXWarning(KXReplacementSet::kSource, __LINE__,
                  "The record '%s' cannot be %s (%s); it is left with the files of its set for a later start.",
                  record.c_str(), what, std::strerror(error));
        return Finish::kUnread;
    };
    const int home = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | (bSubfolder ? O_NOFOLLOW : 0));
    if (home < 0) return errno == ENOENT ? Finish::kDone : unread("opened", errno);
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
    int error = 0;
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
    {
        KXFileReplacement written(record);
        if (!KXChecksum::WriteSealed(written, std::vector<uint8_t>(text.begin(), text.end())) || !written.Flush()) {
            AbandonAll();
            return false;
        }
        // Never over another set's record.
        if (const int error = written.Place(true)) {
            written.Fail("rename", error);
            AbandonAll();
            return false;
        }
        // The record lasts before any file takes its place. Its lock is held while the files do.
        if (KXFileReplacement::IsDiskSynced()) {
            const int handle = open(SetFolderOf(record).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (handle >= 0) {
                fsync(handle);
                close(handle);
            }
        }
        // 4. The files take their places, in order.
        for (size_t i = 0; i < recorded.size(); ++i) {
            const int error = recorded[i]->Place();
            if (error == 0) continue;
            // The first refused: the record withdrawn, nothing has changed.
            if (i == 0 && !KXFileReplacement::IsStopped() && unlink(record.c_str()) == 0) {
                recorded[i]->Fail("rename", error);
                AbandonAll();
                return false;
            }
            KXWarning(kSource, __LINE__, "The file '%s' could not take its place (%s); it will at the next start.",
                      recorded[i]->GetPath().c_str(), std::strerror(error));
            Unfinished left{record, {}};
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
    if (FinishRecord(record, false, files, temporaries, KXFileReplacement::IsDiskSynced()) == Finish::kLeft) {
        gUnfinished.push_back({record, files});
        mbPending = true;
    }
    return mbCommitted = true;
}

bool KXReplacementSet::IsRecordName(const std::string& leaf) {
    const std::string suffix = kRecordSuffix;
    return leaf.size() > suffix.size() + 1 && leaf[0] == '.' &&
           leaf.compare(leaf.size() - suffix.size(), suffix.size(), suffix) == 0;
}

void KXReplacementSet::ForEachFile(const std::string& folder, bool bSubfolders, const FileVisitor& visit) {
    std::vector<std::string> folders = {folder};
    for (size_t next = 0; next < folders.size(); ++next) {
        DIR* listing = opendir(folders[next].c_str());
        if (listing == nullptr) continue;
        while (const dirent* entry = readdir(listing)) {
            const std::string leaf = entry->d_name;
            if (leaf == "." || leaf == "..") continue;
            const std::string path = folders[next] + "/" + leaf;
            struct stat status;
            if (lstat(path.c_str(), &status) != 0) continue;
            if (S_ISDIR(status.st_mode) && bSubfolders && next == 0) folders.push_back(path);
            if (S_ISREG(status.st_mode)) visit(path, leaf, status);
        }
        closedir(listing);
    }
}

std::vector<std::string> KXReplacementSet::FinishCommits(const std::string& requested, bool bSubfolders) {
    std::string folder = requested;
    std::replace(folder.begin(), folder.end(), '\\', '/');
    std::vector<std::string> records;
    ForEachFile(folder, bSubfolders, [&](const std::string& path, const std::string& leaf, const struct stat&) {
        if (IsRecordName(leaf)) records.push_back(path);
    });
    // The sets of a folder before those of its subfolders, each folder's in name order.
    std::sort(records.begin(), records.end());
    std::vector<std::string> kept;
    for (const std::string& record : records) {
        std::vector<std::string> files;
        std::vector<std::string> temporaries;
        gUnfinished.erase(std::remove_if(gUnfinished.begin(), gUnfinished.end(),
                                         [&](const Unfinished& set) { return set.mstrRecord == record; }),
                          gUnfinished.end());
        const bool subfolder = SetFolderOf(record) != folder;
        switch (FinishRecord(record, subfolder, files, temporaries, KXFileReplacement::IsDiskSynced())) {
            case Finish::kDone:
                KXWarning(kSource, __LINE__, "The files of the set '%s' are in place.", record.c_str());
                break;
            case Finish::kRemoved:
            case Finish::kHeld:
                break;
            case Finish::kLeft:
                gUnfinished.push_back({record, files, false, subfolder});
                kept.insert(kept.end(), temporaries.begin(), temporaries.end());
                break;
            case Finish::kUnread:
                // Which files it names is not known: every unfinished file its set may need stays.
                gUnfinished.push_back({record, {}, true, subfolder});
                ForEachFile(SetFolderOf(record), true, [&](const std::string& path, const std::string& leaf, const struct stat&) {
                    if (KXFileReplacement::IsTemporaryName(leaf)) kept.push_back(path);
                });
                break;
        }
    }
    return kept;
}

bool KXReplacementSet::IsPlaceFree(const std::string& target) {
    if (gUnfinished.empty()) return true;
    // Each left set tried again, in the order they were left.
    std::vector<Unfinished> sets;
    sets.swap(gUnfinished);
    for (Unfinished& set : sets) {
        std::vector<std::string> temporaries;
        switch (FinishRecord(set.mstrRecord, set.mbSubfolder, set.mvecFiles, temporaries, KXFileReplacement::IsDiskSynced())) {
            case Finish::kDone:
            case Finish::kRemoved:
                break;
            case Finish::kLeft:
                set.mbUnread = false;
                gUnfinished.push_back(set);
                break;
            case Finish::kHeld:
            case Finish::kUnread:
                gUnfinished.push_back(set);
                break;
        }
    }
    for (const Unfinished& set : gUnfinished) {
        // A record not read holds back every file of its folder and of the folders below it.
        const bool waits = set.mbUnread ? IsPlainRelative(RelativeTo(SetFolderOf(set.mstrRecord), target))
                                        : std::find(set.mvecFiles.begin(), set.mvecFiles.end(), target) != set.mvecFiles.end();
        if (waits) {
            KXError(false, kSource, __LINE__, "The file '%s' waits for the set '%s' to be put in place.", target.c_str(),
                    set.mstrRecord.c_str());
            return false;
        }
    }
    return true;
}

void KXReplacementSet::ForgetUnfinished() { gUnfinished.clear(); }
