// Every file the game writes is replaced whole or not at all. Its new content is written in full
// to a temporary file beside it (".<name>.writing", in the same folder), flushed to the disk,
// then renamed over the old one, and the folder flushed after the rename. A write that fails
// leaves the old file as it was and removes its temporary file, after a non-fatal report; a
// temporary file left by a program stopped mid-write is never read (no reader opens it, and the
// folders' listers skip names that begin with '.') and is cleared at the next start
// (ClearTemporaries).
//
// One object is one replacement: Write appends to the temporary file, Flush puts it on the disk,
// Commit renames it over the file. A writer that replaces several files together (a save and its
// thumbnail, the profiles and the players' files) writes and flushes them all before it commits
// any, so that a failure anywhere before the commits changes nothing. An object destroyed before
// its commit removes its temporary file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class KXFile;

class KXFileReplacement {
public:
    static constexpr const char* kSource = "zozorev/KXFileReplacement";
    // What a temporary file's name adds to the file's: a '.' before, this after.
    static constexpr const char* kTemporarySuffix = ".writing";

    using Transfer = std::function<bool(KXFile&)>;

    // Nothing is made on the disk before the first Write (or a Flush of an empty file).
    explicit KXFileReplacement(const std::string& path);
    // Abandons a replacement that was not committed.
    ~KXFileReplacement();
    KXFileReplacement(const KXFileReplacement&) = delete;
    KXFileReplacement& operator=(const KXFileReplacement&) = delete;

    // Appends the bytes to the temporary file (made at the first call). False after a report when
    // they cannot be written: the temporary file is removed, and every later call answers false.
    bool Write(const void* data, size_t size);
    bool Write(const std::vector<uint8_t>& bytes) { return Write(bytes.data(), bytes.size()); }
    // The temporary file flushed to the disk and closed; false after a report as Write.
    bool Flush();
    // Flushes when not done yet, renames the temporary file over the file and flushes the folder.
    // False after a report when the file is not replaced: the temporary file is removed, the file
    // is as it was.
    bool Commit();
    // Removes the temporary file of a replacement not committed; the file is as it was.
    void Abandon();

    bool IsFailed() const { return mbFailed; }
    bool IsCommitted() const { return mbCommitted; }
    const std::string& GetPath() const { return mstrPath; }
    const std::string& GetTemporaryPath() const { return mstrTemporary; }

    // The file replaced whole by these bytes: Write, then Commit.
    static bool Replace(const std::string& path, const void* data, size_t size);
    static bool Replace(const std::string& path, const std::vector<uint8_t>& bytes) {
        return Replace(path, bytes.data(), bytes.size());
    }
    // The file replaced whole by what `transfer` writes into a file object (in memory first:
    // nothing is written when it answers false).
    static bool Replace(const std::string& path, const Transfer& transfer);

    // The temporary file of a file: ".<leaf>.writing" in its folder.
    static std::string TemporaryPath(const std::string& path);
    // Whether a leaf name is that of a temporary file.
    static bool IsTemporaryName(const std::string& leaf);
    // Removes the temporary files of the folder (and of its subfolders, one level down, when
    // asked) that a program stopped mid-write left; the count removed.
    static uint32_t ClearTemporaries(const std::string& folder, bool bSubfolders);

    // Test seam: a disk that fails. The bytes written to the temporary files of the files whose
    // leaf name is `mstrLeaf` (every file when empty) are counted from 0 since the fault was set;
    // kWrite refuses the byte `mullByte` and every byte after it (as a full disk), kFlush refuses
    // the flush to the disk and kRename the rename of those files; kStop stops the writing at
    // that byte (at the flush when the file has no more bytes) as a program stopped there would:
    // the temporary file holds the bytes before it, and from then on nothing is written, renamed
    // or removed until the fault is reset.
    enum class FaultKind { kNone, kWrite, kFlush, kRename, kStop };
    struct Fault {
        FaultKind meKind = FaultKind::kNone;
        uint64_t mullByte = 0;
        std::string mstrLeaf;
    };
    static void SetFault(const Fault& fault);
    // Test seam: whether the flushes reach the disk (fsync); the faults above stand for their
    // failures. Tests that write thousands of files leave the disk's own pace out.
    static void SetDiskSync(bool bSync);
    // The bytes written to the temporary files since the last SetFault or reset (every file).
    static uint64_t GetBytesWritten();
    // Test seam: no fault, the counts at 0, the flushes reaching the disk.
    static void ResetStatics();

private:
    bool Fail(const char* what, int error);
    bool Open();
    bool MatchesFault() const;

    std::string mstrPath;
    std::string mstrTemporary;
    int miDescriptor = -1;
    bool mbFlushed = false;
    bool mbFailed = false;
    bool mbCommitted = false;
};
