#include "zozorev/core/KXFileReplacement.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "zozorev/core/KXError.h"
#include "zozorev/core/KXMemoryFile.h"

namespace {

// The test seam's disk: the fault, the bytes counted towards it, whether a stop was reached.
KXFileReplacement::Fault gFault;
uint64_t gFaultBytes = 0;
uint64_t gBytesWritten = 0;
bool gStopped = false;
bool gDiskSync = true;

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

}  // namespace

KXFileReplacement::KXFileReplacement(const std::string& path)
    : mstrPath(SlashedPath(path)), mstrTemporary(TemporaryPath(mstrPath)) {}

KXFileReplacement::~KXFileReplacement() { Abandon(); }

bool KXFileReplacement::MatchesFault() const {
    return gFault.meKind != FaultKind::kNone && (gFault.mstrLeaf.empty() || gFault.mstrLeaf == LeafOf(mstrPath));
}

bool KXFileReplacement::Fail(const char* what, int error) {
    if (miDescriptor >= 0) close(miDescriptor);
    miDescriptor = -1;
    mbFailed = true;
    // A program stopped mid-write removes nothing.
    if (!gStopped) unlink(mstrTemporary.c_str());
    KXError(false, kSource, __LINE__, "The file '%s' could not be written (%s: %s); it is left as it was.",
            mstrPath.c_str(), what, std::strerror(error));
    std::fprintf(stderr, "Unable to WRITE %s: %s\n", mstrPath.c_str(), std::strerror(error));
    return false;
}

bool KXFileReplacement::Open() {
    if (miDescriptor >= 0) return true;
    // A temporary file left by a stopped program is written over.
    miDescriptor = open(mstrTemporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    return miDescriptor >= 0 || Fail("create", errno);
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
        if (MatchesFault()) gFaultBytes += static_cast<uint64_t>(written);
        if (refused && static_cast<size_t>(written) == step) {
            if (gFault.meKind == FaultKind::kStop) gStopped = true;
            return Fail("write", ENOSPC);
        }
    }
    return true;
}

bool KXFileReplacement::Flush() {
    if (mbFlushed) return !mbFailed;
    if (mbFailed || mbCommitted) return false;
    if (gStopped) return mbFailed = true, false;
    if (!Open()) return false;
    if (MatchesFault() && gFault.meKind == FaultKind::kFlush) return Fail("flush", EIO);
    // Stopped after the last byte, before the flush.
    if (MatchesFault() && gFault.meKind == FaultKind::kStop && gFaultBytes >= gFault.mullByte) {
        gStopped = true;
        return Fail("flush", EIO);
    }
    if (gDiskSync && fsync(miDescriptor) != 0) return Fail("flush", errno);
    const int descriptor = miDescriptor;
    miDescriptor = -1;
    if (close(descriptor) != 0) return Fail("close", errno);
    mbFlushed = true;
    return true;
}

bool KXFileReplacement::Commit() {
    if (mbCommitted) return true;
    if (!Flush()) return false;
    if (gStopped) return mbFailed = true, false;
    if (MatchesFault() && gFault.meKind == FaultKind::kRename) return Fail("rename", EIO);
    if (std::rename(mstrTemporary.c_str(), mstrPath.c_str()) != 0) return Fail("rename", errno);
    mbCommitted = true;
    // The file is replaced; a folder that cannot be flushed leaves the rename to the system.
    if (const int error = gDiskSync ? SyncFolder(FolderOf(mstrPath)) : 0)
        KXError(false, kSource, __LINE__, "The folder of '%s' could not be flushed to the disk: %s", mstrPath.c_str(),
                std::strerror(error));
    return true;
}

void KXFileReplacement::Abandon() {
    if (miDescriptor >= 0) close(miDescriptor);
    miDescriptor = -1;
    // A failure removed its temporary file already.
    if (mbCommitted || mbFailed) return;
    mbFailed = true;
    if (!gStopped) unlink(mstrTemporary.c_str());
}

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

std::string KXFileReplacement::TemporaryPath(const std::string& requested) {
    const std::string path = SlashedPath(requested);
    const size_t slash = path.rfind('/');
    const std::string leaf = "." + LeafOf(path) + kTemporarySuffix;
    return slash == std::string::npos ? leaf : path.substr(0, slash + 1) + leaf;
}

bool KXFileReplacement::IsTemporaryName(const std::string& leaf) {
    const std::string suffix = kTemporarySuffix;
    return leaf.size() > suffix.size() + 1 && leaf[0] == '.' && EndsWith(leaf, suffix);
}

uint32_t KXFileReplacement::ClearTemporaries(const std::string& requested, bool bSubfolders) {
    const std::string folder = SlashedPath(requested);
    DIR* listing = opendir(folder.c_str());
    if (listing == nullptr) return 0;
    std::vector<std::string> subfolders;
    uint32_t removed = 0;
    while (const dirent* entry = readdir(listing)) {
        const std::string leaf = entry->d_name;
        if (leaf == "." || leaf == "..") continue;
        const std::string path = folder + "/" + leaf;
        struct stat status;
        // Links are never followed: only the folder's own files and folders.
        if (lstat(path.c_str(), &status) != 0) continue;
        if (S_ISDIR(status.st_mode)) {
            if (bSubfolders) subfolders.push_back(path);
        } else if (S_ISREG(status.st_mode) && IsTemporaryName(leaf) && unlink(path.c_str()) == 0) {
            KXError(false, kSource, __LINE__, "The unfinished file '%s' of a write stopped before its end is removed.",
                    path.c_str());
            ++removed;
        }
    }
    closedir(listing);
    for (const std::string& subfolder : subfolders) removed += ClearTemporaries(subfolder, false);
    return removed;
}

void KXFileReplacement::SetFault(const Fault& fault) {
    gFault = fault;
    gFaultBytes = 0;
    gBytesWritten = 0;
    gStopped = false;
}

uint64_t KXFileReplacement::GetBytesWritten() { return gBytesWritten; }

void KXFileReplacement::SetDiskSync(bool bSync) { gDiskSync = bSync; }

void KXFileReplacement::ResetStatics() {
    SetFault(Fault());
    gDiskSync = true;
}
