// Files that belong together (a save and its thumbnail, the profiles file and the players' files)
// replaced with one commit point, each file's format untouched.
//
// Each file of the set is written in full to its temporary file and flushed to the disk
// (zozorev/core/KXFileReplacement.h). Then a record naming the renames and removals to do is
// written, flushed and put in place beside them, ".<first file's leaf>.commit" in the set's
// folder: that is the commit point. The files then take their places in the order they were
// added, the removals follow, and the record goes.
//
// What a reader finds:
// - A failure before the record is in place (a write, a flush, the record's own rename, a
//   program stopped there) leaves every file of the set as it was; the temporary files are
//   removed, or cleared at the next start after a stop.
// - A first rename that fails withdraws the record: the set is refused, the files as they were.
// - Once the first file has taken its place the set is committed. A later rename or removal that
//   fails is reported and left to the record: the next start puts the rest in place before any
//   reader runs (KXFileReplacement::ClearTemporaries), and until then this run writes none of
//   those files again (each of its commits tries the record again first). In this run a reader
//   may meet the set's first files new and the rest old until then.
// - A start after a program stopped anywhere finds either the old set whole (no record) or puts
//   the new set in place whole from the record.
// The record names files of the set's folder and of its subfolders one level down, by plain
// names, and a start acts on nothing else: it opens those subfolders without following a link and
// renames and removes by plain names in them, so that a record found on the disk, whatever it
// says, touches nothing outside its folder (one that names anything else is refused and removed).
// A file of the set that is a link to a file elsewhere is not recorded: it takes its place on its
// own, before the others.
// A start walks the folder it is asked for and, when asked, its plain subfolders one level down;
// it never follows a link there. The folders the game writes in as its own (the players' folders,
// SetOwnSubfolders) may be links to folders elsewhere (a player's saves kept on another disk): such
// a link is followed only when it is this user's own, it leads straight to a folder of his that
// nobody else may write in (neither his group nor every user), and no other link stands on its
// way, all of it decided on what is opened: the link itself, never followed, then the folder it
// names, each step of the way opened without following a link. The sets of such a folder are
// finished through the opened folder, by plain names, as in any other, before anything is written
// there in the run; a record is acted on only in the very folder it was found in. An own folder
// that is not followed, or cannot be reached (a disk not plugged in), holds back every file of it:
// nothing is written there (FindHeldFolder tells why) until it may be, and nothing else waits for
// it.
// A record that cannot be opened or read is left as it lies with every unfinished file of its
// folder; until it reads (this user may read it, or it is removed), no file of its folder or of
// the folders below it is written again, and FindUnreadRecord names it and why to those refused.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class KXFileReplacement;

class KXReplacementSet {
public:
    static constexpr const char* kSource = "zozorev/KXReplacementSet";
    // What a record's name ends with.
    static constexpr const char* kRecordSuffix = ".commit";

    // The set's record is written in `folder`.
    explicit KXReplacementSet(const std::string& folder);
    // Abandons the files of a set that was not committed.
    ~KXReplacementSet();
    KXReplacementSet(const KXReplacementSet&) = delete;
    KXReplacementSet& operator=(const KXReplacementSet&) = delete;

    // The replacement of a file of the set (made at the first call for that path), to be written
    // by the caller and committed with the others.
    KXFileReplacement& Add(const std::string& path);
    // A file of the set removed at the commit (a save's old thumbnail when the new save has
    // none); one that is not there is nothing to do. A leaf of the set's folder or of a folder
    // one level below.
    void Remove(const std::string& path);
    // Flushes every file, then commits them together as told above. True when the set is
    // committed (IsPending tells whether files of it take their places at the next start only);
    // false after a report when it is refused, every file as it was.
    bool Commit();
    bool IsEmpty() const { return mvecFiles.empty() && mvecRemovals.empty(); }
    bool IsCommitted() const { return mbCommitted; }
    bool IsPending() const { return mbPending; }

    // Every regular file of the folder and, when asked, of its plain subfolders one level down (a
    // link is never followed): the folder it lies in (a descriptor open for the call), its path,
    // its leaf name and its status, as lstat gives it in that folder.
    using FileVisitor =
        std::function<void(int folder, const std::string& path, const std::string& leaf, const struct stat& status)>;
    static void ForEachFile(const std::string& folder, bool bSubfolders, const FileVisitor& visit);
    // Whether a leaf name is that of a record: '.', something, ".commit".
    static bool IsRecordName(const std::string& leaf);
    // Puts in place the sets whose records lie in the folder (and in its plain subfolders, one
    // level down, as ForEachFile walks them, when asked), each in the order of its record, and removes
    // the records; a record that a running program holds is left to it, a damaged one (its
    // checksum broken) or one that names what no set writes is removed after a report, and one
    // that cannot be opened or read is left after a report. The temporary files of the sets that
    // could not be finished (every one of the folder of a record not read), which must stay;
    // those sets are tried again at each commit of this run.
    static std::vector<std::string> FinishCommits(const std::string& folder, bool bSubfolders);
    // Whether no set of this run has yet to put the file at `path` in place (the file a link
    // there leads to, when it is one), those that have tried again first, and the file lies in no
    // own folder that is held (FindHeldFolder).
    static bool IsPlaceFree(const std::string& path);
    // The record that could not be read (as the sets were last tried) which holds the file at
    // `path` (or the file a link there leads to) back, and why (its error); false when none does.
    static bool FindUnreadRecord(const std::string& path, std::string& record, int& error);
    // Test seam: the sets of this run left to put in place are forgotten (their records stay), and
    // so are the own folders finished, as at a new start.
    static void ForgetUnfinished();

    // How an own folder is reached.
    enum class Reach {
        kPlain,        // a folder, no link
        kMissing,      // nothing by that name yet: the game makes the folder
        kLinked,       // a link followed, as told above
        kUnreachable,  // a folder, or the folder a link of this user's leads to, that cannot be opened
        kOthersLink,   // a link of another user's
        kThroughLink,  // a link whose way goes through another link
        kOthersFolder, // a link to a folder of another user's
        kSharedFolder, // a link to a folder that others (the group, every user) may write in
        kNoFolder,     // a file, or a link to something that is no folder
    };
    struct OwnFolder {
        // The folder as the game names it, and where its link leads as the link reads (empty for
        // no link, or a link of another user's, which is not read).
        std::string mstrPath;
        std::string mstrTarget;
        Reach meReach = Reach::kPlain;
        // Why it cannot be reached (kUnreachable).
        int miError = 0;

        bool IsWritable() const { return meReach == Reach::kPlain || meReach == Reach::kMissing || meReach == Reach::kLinked; }
        // In words, for a report: "'Data/Savegame/Profile_001' leads to '/media/disk/p1', a folder
        // other users may write in".
        std::string Describe() const;
    };
    // Which subfolders of `folder` the game writes in as its own, by their leaf names (the players'
    // folders); none until it is set, and none after it is set with an empty folder.
    using OwnSubfolders = std::function<bool(const std::string& leaf)>;
    static void SetOwnSubfolders(const std::string& folder, const OwnSubfolders& own);
    // How the own folder `leaf` is reached now. One that is a link followed has its sets put in
    // place and its unfinished files cleared first, when the run has not done so for that folder
    // yet (at the start, or at its first write once it comes within reach).
    static OwnFolder ReachOwnSubfolder(const std::string& leaf);
    // Whether the file at `path` (as the game names it) lies in an own folder that the game may not
    // write in now, and which, and why.
    static bool FindHeldFolder(const std::string& path, OwnFolder& held);
    // Whether the file at `path` (as the game names it) lies in an own folder; if so, how that
    // folder is reached now (ReachOwnSubfolder), and a descriptor of the very folder reached
    // (`folder`, the caller's to close; -1 when it is not reached), through which alone the file is
    // written: what is checked is what is written in, whatever is renamed meanwhile.
    static bool OpenOwnFolderOf(const std::string& path, OwnFolder& reached, int& folder);

private:
    void AbandonAll();

    std::string mstrFolder;
    std::vector<std::unique_ptr<KXFileReplacement>> mvecFiles;
    std::vector<std::string> mvecRemovals;
    bool mbDone = false;
    bool mbCommitted = false;
    bool mbPending = false;
};
