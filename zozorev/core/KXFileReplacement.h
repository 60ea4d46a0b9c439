// Every file the game writes is replaced whole or not at all. Its new content is written in full
// to a temporary file beside it, flushed to the disk, then renamed over the old one, and the
// folder flushed after the rename. A write that fails leaves the old file as it was and removes
// its temporary file, after a non-fatal report, and keeps why (GetError: a full disk ...) for the
// words of the refusal; a temporary file left by a program stopped mid-write is never read (no
// reader opens it, and the folders' listers skip names that begin with '.') and is cleared at the
// next start (ClearTemporaries).
//
// A temporary file is named ".<leaf>.<process>.<count>.writing" (the process id and a count of
// this run, eight hexadecimal digits each), made anew (never over another file: a name that
// anything bears, a folder, a link or a FIFO included, is passed by for the next count) and locked
// (flock) by its writer while it exists: two programs writing one file each write their own, and
// a start clears only the temporary files no running program holds (plain files only: anything
// else by such a name is left as it lies). On a file system without locks the file is written
// unlocked, and a start clears those whose writing process no longer runs on this machine. A new
// file is made writable by its user alone (0644 at most, whatever the file mask); a replaced file
// keeps its permissions, but for any right of others to write it.
// A file that is a symbolic link is followed to its final target, which is replaced in its own
// folder (the link stays a link), but in the save folder and the players' folders
// (zozorev/core/KXOwnFolders.h): there every file is written through the folder opened and
// checked, by its own name, and a link in its place is replaced as the file. A set's record
// follows no link anywhere: it lies in its set's very folder.
//
// One object is one replacement: Write appends to the temporary file, Flush puts it on the disk,
// Commit renames it over the file. Files that belong together are replaced through one
// KXReplacementSet (zozorev/core/KXReplacementSet.h), which gives them one commit point. An
// object destroyed before its commit removes its temporary file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class KXFile;
class KXReplacementSet;
struct stat;

class KXFileReplacement {
public:
    static constexpr const char* kSource = "zozorev/KXFileReplacement";
    // What a temporary file's name ends with.
    static constexpr const char* kTemporarySuffix = ".writing";

    using Transfer = std::function<bool(KXFile&)>;

    // Nothing is made on the disk before the first Write (or a Flush of an empty file).
    explicit KXFileReplacement(const std::string& path);
    // Abandons a replacement that was not committed; lets the temporary file's lock go.
    ~KXFileReplacement();
    KXFileReplacement(const KXFileReplacement&) = delete;
    KXFileReplacement& operator=(const KXFileReplacement&) = delete;

    // Appends the bytes to the temporary file (made at the first call). False after a report when
    // they cannot be written: the temporary file is removed, and every later call answers false.
    bool Write(const void* data, size_t size);
    bool Write(const std::vector<uint8_t>& bytes) { return Write(bytes.data(), bytes.size()); }
    // The temporary file flushed to the disk (it stays open and locked until the object goes);
    // false after a report as Write.
    bool Flush();
    // Flushes when not done yet, renames the temporary file over the file and flushes the folder.
    // False after a report when the file is not replaced: the temporary file is removed, the file
    // is as it was. A file that a set of this run has yet to put in place (KXReplacementSet) is
    // not replaced before it is.
    bool Commit();
    // Removes the temporary file of a replacement not committed; the file is as it was.
    void Abandon();

    bool IsFailed() const { return mbFailed; }
    // Why the replacement failed (the system's error of its write, flush or rename: ENOSPC for a
    // full disk ...); 0 while it has not, or when it was abandoned.
    int GetError() const { return miError; }
    bool IsCommitted() const { return mbCommitted; }
    // The path as given, with '/' for '\'.
    const std::string& GetPath() const { return mstrPath; }
    // The file replaced: the path, or the final target of the link it names; known from the first
    // Write or Flush.
    const std::string& GetTarget() const { return mstrTarget; }
    // Empty until the temporary file is made.
    const std::string& GetTemporaryPath() const { return mstrTemporary; }

    // The file replaced whole by these bytes: Write, then Commit.
    static bool Replace(const std::string& path, const void* data, size_t size);
    static bool Replace(const std::string& path, const std::vector<uint8_t>& bytes) {
        return Replace(path, bytes.data(), bytes.size());
    }
    // The file replaced whole by what `transfer` writes into a file object (in memory first:
    // nothing is written when it answers false).
    static bool Replace(const std::string& path, const Transfer& transfer);

    // The file a path names once its symbolic links are followed to the end (a link's relative
    // target read from the link's folder); the path itself when it is no link, or a path of the
    // save folder, where no link is followed.
    static std::string FinalTarget(const std::string& path);
    // Whether a leaf name is that of a temporary file: '.', something, ".writing".
    static bool IsTemporaryName(const std::string& leaf);
    // What a program stopped mid-write left in the folder (and in its plain subfolders, one level
    // down, when asked, as KXReplacementSet::ForEachFile walks them): first the sets whose record
    // was on the disk are put in place (KXReplacementSet::FinishCommits), then the temporary files
    // that no running program holds and no unfinished set names are removed; the count removed.
    // A player's folder that is a link is finished as KXOwnFolders::ReachOwnSubfolder tells.
    static uint32_t ClearTemporaries(const std::string& folder, bool bSubfolders);
    // Removes the unfinished file `leaf` of the opened folder (`path` in reports) when it is this
    // user's and no running program holds it (its lock taken at once and kept until it is gone; where the file system
    // has no locks, a file whose writer, the process its name tells, still runs here is its
    // writer's), and reports it; never a link followed. False for a file that another holds, or
    // that cannot be opened or removed.
    static bool ClearUnfinished(int folder, const std::string& leaf, const std::string& path);

    // Test seam: a disk that fails. The bytes written to the temporary files of the files that
    // `mstrFile` names (every file when empty; a name with a '/' is a path, matched whole against
    // the path given or its target, another a leaf name) are counted from 0 since the fault was
    // set; kWrite refuses the byte `mullByte` and every byte after it (as a full disk), kFlush
    // refuses the flush to the disk and kRename the rename of those files (a set's renames at the
    // next start included); kStop stops the writing at that byte (at the flush when the file has
    // no more bytes) as a program stopped there would: the temporary file holds the bytes before
    // it, and from then on nothing is written, renamed or removed until the fault is reset; kRead
    // refuses the reading of those files where a start reads what it wrote (a set's record) and
    // where a file is read whole (KXFile::ReadBytes: a save loaded, a previous quick save looked
    // at), as a disk that fails to read them;
    // kRemove refuses the removal of those files by a set (at the next start too) or by a
    // player's deletion (his folder's own when every file is refused), as a failing disk. kStopStep
    // stops the program before the rename or removal `mullByte` of those files (counted from 0: the
    // renames that put files in place, a set's record among them, and the removals of a set or of a
    // player's folder, the folder itself included), as a program stopped there would: that step and
    // every one after it is not done, and from then on nothing is written either until the fault is
    // reset.
    // The error each refusal gives is `miError` when set, else the kind's own: ENOSPC for kWrite,
    // EIO for the others (EDQUOT stands for a quota used up, EIO for a failing disk).
    enum class FaultKind { kNone, kWrite, kFlush, kRename, kStop, kRead, kRemove, kStopStep };
    struct Fault {
        FaultKind meKind = FaultKind::kNone;
        uint64_t mullByte = 0;
        std::string mstrFile;
        int miError = 0;
    };
    static void SetFault(const Fault& fault);
    // Test seam: whether the flushes reach the disk (fsync); the faults above stand for their
    // failures. Tests that write thousands of files leave the disk's own pace out.
    static void SetDiskSync(bool bSync);
    static bool IsDiskSynced();
    // The bytes written to the temporary files since the last SetFault or reset (every file).
    static uint64_t GetBytesWritten();
    // The files written since the last SetFault or reset, in the order their writing began (the
    // first 1,024), each with the path given and its bytes.
    struct Written {
        std::string mstrPath;
        uint64_t mullBytes = 0;
    };
    static const std::vector<Written>& GetWrittenFiles();
    // Whether the fault refuses that kind of operation on the file at `path` (a set's renames at
    // the next start ask it); a rename or a removal is refused too once the program has stopped
    // (kStop, kStopStep), and asking for one counts it as a step of kStopStep.
    static bool IsRefused(FaultKind kind, const std::string& path);
    // Whether the program has stopped (kStop, kStopStep) since the fault was set.
    static bool IsStopped();
    // The error the fault gives for a refusal whose own error is `own` (Fault::miError).
    static int FaultError(int own);
    // Test seam: no fault, the counts at 0, the flushes reaching the disk, the locks as the file
    // system gives them, no set of this run left to put in place, no own folders.
    static void ResetStatics();

private:
    friend class KXReplacementSet;

    bool Fail(const char* what, int error);
    bool Open();
    bool MatchesFault() const;
    // The rename of a flushed file over its target, nothing removed when it fails: 0 or the
    // error. `bExclusive` refuses to take the place of a file that is there (EEXIST).
    int Place(bool bExclusive = false);
    // The file made to take the name `path` in the folder it is written in, a link there never
    // followed (a set's record put in place under another name): Place then renames over that name.
    void NameTarget(const std::string& path);
    // The status of what bears the target's name (lstat): 0 or the error.
    int GetTargetStatus(struct stat& status) const;
    // Lets the temporary file go to a set's record, which puts it in place: closed, kept.
    void Keep();
    // The folder of the file put in place flushed to the disk: 0 or the error.
    int SyncPlace() const;
    // The file put in place removed again (a set's record withdrawn): 0 or the error.
    int RemovePlaced() const;
    // The status of the folder the file is written through (the save folder or a player's folder,
    // zozorev/core/KXOwnFolders.h); false for a file written by its path.
    bool GetPlace(struct stat& folder) const;

    std::string mstrPath;
    std::string mstrTarget;
    std::string mstrTemporary;
    // The folder the file is written through (kByPath, the system's AT_FDCWD, for a file written by
    // its path), and the target's and the temporary file's names there (their paths for kByPath).
    static constexpr int kByPath = -100;
    int miFolder = kByPath;
    // Written through the save folder or a player's folder: no link there is followed.
    bool mbInSaveFolder = false;
    // A link at the path is never followed, wherever it lies (a set's record, which lies in its
    // very folder); set before the first Write.
    bool mbAsNamed = false;
    int miError = 0;
    std::string mstrTargetName;
    std::string mstrTemporaryName;
    int miDescriptor = -1;
    // The place of this file among GetWrittenFiles, or -1.
    int32_t mlWritten = -1;
    bool mbFlushed = false;
    bool mbFailed = false;
    bool mbCommitted = false;
    bool mbKept = false;
};
