#include "zozorev/core/KXReplacementSet.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "zozorev/core/KXChecksum.h"
#include "zozorev/core/KXError.h"
#include "zozorev/core/KXFileReplacement.h"

namespace {

// A record's lines: "R\t<temporary>\t<file>\n" for a rename, "D\t<file>\n" for a removal, each
// path relative to the record's folder (a leaf, or a subfolder and a leaf) or absolute; sealed
// by its checksum record.
struct Step {
    bool mbRename = true;
    std::string mstrTemporary;
    std::string mstrFile;
};

// A set of this run whose record is left to finish, and the files it has yet to put in place.
struct Unfinished {
    std::string mstrRecord;
    std::vector<std::string> mvecFiles;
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

// A leaf, or a subfolder and a leaf, none of them empty, "." or "..".
bool IsPlainRelative(const std::string& path) {
    if (path.empty() || path[0] == '/' || std::count(path.begin(), path.end(), '/') > 1) return false;
    const std::string first = path.substr(0, path.find('/'));
    const std::string leaf = SetLeafOf(path);
    for (const std::string& part : {first, leaf})
        if (part.empty() || part == "." || part == "..") return false;
    return true;
}

// How a record names a path: relative to its folder when the path lies plainly there, else
// absolute; empty when neither can be told.
std::string RecordedName(const std::string& folder, const std::string& path) {
    const std::string prefix = folder == "." ? std::string() : folder + "/";
    if (path.compare(0, prefix.size(), prefix) == 0 && IsPlainRelative(path.substr(prefix.size())))
        return path.substr(prefix.size());
    char resolved[PATH_MAX];
    if (realpath(SetFolderOf(path).c_str(), resolved) == nullptr) return std::string();
    return std::string(resolved) + "/" + SetLeafOf(path);
}

// The path a record's name stands for.
std::string RecordedPath(const std::string& folder, const std::string& name) {
    return name[0] == '/' || folder == "." ? name : folder + "/" + name;
}

bool HasSeparators(const std::string& path) {
    return path.find_first_of(std::string("\t\n\0", 3)) != std::string::npos;
}

// The record's steps; false when a line is not one a set writes: a rename of a file's own
// temporary file beside it, a removal in the record's folder or one below.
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
            const bool absolute = step.mstrFile[0] == '/';
            if (step.mstrFile.empty() || step.mstrTemporary.empty() || (absolute != (step.mstrTemporary[0] == '/')) ||
                (!absolute && (!IsPlainRelative(step.mstrFile) || !IsPlainRelative(step.mstrTemporary))) ||
                SetFolderOf(step.mstrFile) != SetFolderOf(step.mstrTemporary) ||
                !KXFileReplacement::IsTemporaryName(temporary) || temporary.compare(0, leaf.size() + 2, "." + leaf + ".") != 0 ||
                leaf.empty() || leaf == "." || leaf == "..")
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

// What finishing a record came to.
enum class Finish { kDone, kHeld, kLeft };

// Puts a record's set in place and removes the record; the files it could not put in place (and
// their temporary files) when it is left.
Finish FinishRecord(const std::string& record, std::vector<std::string>& leftFiles,
                    std::vector<std::string>& leftTemporaries, bool bDiskSync) {
    std::vector<std::string> files;
    std::vector<std::string> temporaries;
    const int descriptor = open(record.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0) return errno == ENOENT ? Finish::kDone : Finish::kLeft;
    // A running program's set is its own to finish.
    if (flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        close(descriptor);
        return Finish::kHeld;
    }
    std::vector<uint8_t> bytes;
    uint8_t buffer[4096];
    for (ssize_t got; (got = read(descriptor, buffer, sizeof buffer)) != 0;) {
        if (got < 0) {
            if (errno == EINTR) continue;
            break;
        }
        bytes.insert(bytes.end(), buffer, buffer + got);
    }
    const std::string folder = SetFolderOf(record);
    size_t content = 0;
    std::vector<Step> steps;
    if (KXChecksum::Check(bytes, content) != KXChecksum::Seal::kWhole ||
        !ParseRecord(std::string(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(content)), steps)) {
        // Nothing of it can be told: its temporary files go as any other.
        KXError(false, KXReplacementSet::kSource, __LINE__, "The record '%s' is damaged; it is removed.", record.c_str());
        unlink(record.c_str());
        close(descriptor);
        return Finish::kDone;
    }
    std::vector<std::string> folders;
    bool left = false;
    for (const Step& step : steps) {
        const std::string file = RecordedPath(folder, step.mstrFile);
        const std::string temporary = step.mbRename ? RecordedPath(folder, step.mstrTemporary) : std::string();
        struct stat status;
        // A temporary file that is gone took its place already.
        if (left || (step.mbRename && lstat(temporary.c_str(), &status) != 0)) {
            if (left) {
                files.push_back(file);
                if (step.mbRename) temporaries.push_back(temporary);
            }
            continue;
        }
        int error = 0;
        if (step.mbRename) {
            error = KXFileReplacement::IsRefused(KXFileReplacement::FaultKind::kRename, file) ? EIO
                    : std::rename(temporary.c_str(), file.c_str()) == 0 ? 0 : errno;
        } else if (unlink(file.c_str()) != 0 && errno != ENOENT) {
            error = errno;
        }
        if (error != 0) {
            KXError(false, KXReplacementSet::kSource, __LINE__,
                    "The file '%s' could not take its place (%s); it will at the next start.", file.c_str(),
                    std::strerror(error));
            left = true;
            files.push_back(file);
            if (step.mbRename) temporaries.push_back(temporary);
            continue;
        }
        if (std::find(folders.begin(), folders.end(), SetFolderOf(file)) == folders.end())
            folders.push_back(SetFolderOf(file));
    }
    if (!left) {
        if (bDiskSync) {
            for (const std::string& changed : folders) {
                const int handle = open(changed.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
                if (handle >= 0) {
                    fsync(handle);
                    close(handle);
                }
            }
        }
        unlink(record.c_str());
    }
    close(descriptor);
    if (!left) return Finish::kDone;
    leftFiles.swap(files);
    leftTemporaries.swap(temporaries);
    return Finish::kLeft;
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

std::string KXReplacementSet::RecordPath() const {
    const std::string leaf = "." + SetLeafOf(mvecFiles.front()->GetPath()) + kRecordSuffix;
    return mstrFolder == "." ? leaf : mstrFolder + "/" + leaf;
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
    // One file alone: its rename is the commit.
    if (mvecFiles.size() == 1 && mvecRemovals.empty()) return mbCommitted = mvecFiles.front()->Commit();
    // 3. The record.
    std::string text;
    for (const auto& file : mvecFiles) {
        const std::string temporary = RecordedName(mstrFolder, file->GetTemporaryPath());
        const std::string target = RecordedName(mstrFolder, file->GetTarget());
        if (temporary.empty() || target.empty() || HasSeparators(temporary) || HasSeparators(target)) {
            file->Fail("record", EINVAL);
            AbandonAll();
            return false;
        }
        text += "R\t" + temporary + "\t" + target + "\n";
    }
    const std::string prefix = mstrFolder == "." ? std::string() : mstrFolder + "/";
    for (const std::string& removal : mvecRemovals) {
        if (removal.compare(0, prefix.size(), prefix) != 0 || !IsPlainRelative(removal.substr(prefix.size())) ||
            HasSeparators(removal)) {
            KXError(false, kSource, __LINE__, "The file '%s' lies outside the folder '%s' of its set.", removal.c_str(),
                    mstrFolder.c_str());
            AbandonAll();
            return false;
        }
        text += "D\t" + removal.substr(prefix.size()) + "\n";
    }
    const std::string record = RecordPath();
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
        for (size_t i = 0; i < mvecFiles.size(); ++i) {
            const int error = mvecFiles[i]->Place();
            if (error == 0) continue;
            // The first refused: the record withdrawn, nothing has changed.
            if (i == 0 && !KXFileReplacement::IsStopped() && unlink(record.c_str()) == 0) {
                mvecFiles[i]->Fail("rename", error);
                AbandonAll();
                return false;
            }
            KXError(false, kSource, __LINE__, "The file '%s' could not take its place (%s); it will at the next start.",
                    mvecFiles[i]->GetPath().c_str(), std::strerror(error));
            Unfinished left{record, {}};
            for (size_t j = i; j < mvecFiles.size(); ++j) {
                left.mvecFiles.push_back(mvecFiles[j]->GetTarget());
                mvecFiles[j]->Keep();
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
    if (FinishRecord(record, files, temporaries, KXFileReplacement::IsDiskSynced()) == Finish::kLeft) {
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
        switch (FinishRecord(record, files, temporaries, KXFileReplacement::IsDiskSynced())) {
            case Finish::kDone:
                KXError(false, kSource, __LINE__, "The files of the set '%s' are in place.", record.c_str());
                break;
            case Finish::kHeld:
                break;
            case Finish::kLeft:
                gUnfinished.push_back({record, files});
                kept.insert(kept.end(), temporaries.begin(), temporaries.end());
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
        if (FinishRecord(set.mstrRecord, set.mvecFiles, temporaries, KXFileReplacement::IsDiskSynced()) != Finish::kDone)
            gUnfinished.push_back(set);
    }
    for (const Unfinished& set : gUnfinished) {
        if (std::find(set.mvecFiles.begin(), set.mvecFiles.end(), target) != set.mvecFiles.end()) {
            KXError(false, kSource, __LINE__, "The file '%s' waits for the set '%s' to be put in place.", target.c_str(),
                    set.mstrRecord.c_str());
            return false;
        }
    }
    return true;
}

void KXReplacementSet::ForgetUnfinished() { gUnfinished.clear(); }
