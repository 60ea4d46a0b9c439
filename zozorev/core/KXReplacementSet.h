// Files that belong together (a save and its thumbnail, the profiles file and the players' files)
// replaced with one commit point, each file's format untouched.
//
// Each file of the set is written in full to its temporary file and flushed to the disk
// (zozorev/core/KXFileReplacement.h). Then a record naming the renames and removals to do is
// written, flushed and put in place beside them, ".<first file's leaf>.commit" in the set's
// folder (or the first of ".<leaf>.1.commit", ".<leaf>.2.commit" ... that nothing bears, below):
// that is the commit point. The files then take their places in the order they were added, the
// removals follow, and the record goes.
//
// What a reader finds:
// - A failure before the record is in place (a write, a flush, the record's own rename, a
//   program stopped there) leaves every file of the set as it was; the temporary files are
//   removed, or cleared at the next start after a stop. GetError tells why (a full disk ...).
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
// own, before the others (in the save folder no link is followed: the file takes the link's place).
// A start walks the folder it is asked for and, when asked, its subfolders one level down that are
// this user's and nobody else may write in; it never follows a link there. The save folder and
// the players' folders are reached as zozorev/core/KXOwnFolders.h tells: the save folder through
// the descriptor opened once, a player's folder that is a link only when the player alone chose
// where it leads. The sets of such a linked folder are finished through the opened folder, by
// plain names, as in any other, before anything is read or written there in the run; a record is
// acted on only in the very folder it was found in. A player's folder held (not followed, not
// reached) holds back every file of it, and nothing else waits for it.
// A record is carried out only when it is this user's own: a regular file he owns. Anything else
// by a record's name (a link, a FIFO, a device, another user's file) is removed unread as a
// damaged record is, named in the log: nothing it says is done. A folder by a record's name (the
// user's: the game never makes one) is left as it lies, told in the log, and so is what cannot be
// removed; nothing in it or said by it is done, and it is never told removed. A set is never
// recorded over anything, nor through a link: a plain file of this user's by its record's name (a
// set of this run left to finish, a running program's) refuses the set while it lies there, as
// it must; anything else there (a folder, a link, a FIFO, a device, another user's file) is passed
// by, told in the log, and the set recorded under the next name of the same form that nothing
// bears, so that nothing at a record's name blocks the sets for good.
// Nor is a file of the set ever put over what the game does not write: what lies at each file's
// name is judged before the record is written (Taken), and a name that a folder, a FIFO, a device
// or a socket bears (in the save folder and the players' folders a link and another user's file as
// well) refuses the set, every file as it was and the thing left as it lies (GetRefusal names it).
// So no record is left that a start cannot finish; one an earlier run left (or a folder made at a
// file's name since) finishes all the same: the file that cannot take its place is kept beside it
// under the first of "<name>.kept", "<name>.kept1" ... that nothing bears, every byte of it, told
// in the log, and the record goes.
// A record of this user's that cannot be opened or read is left as it lies with every unfinished
// file of its folder; until it reads (this user may read it, or it is removed), no file of its
// folder or of the folders below it is written again, and FindUnreadRecord names it and why to
// those refused. A start clears only this user's unfinished files.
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
    // What the name of a file a start kept beside a folder at its name ends with, a number after
    // it but for the first ("<name>.kept", "<name>.kept1" ...).
    static constexpr const char* kKeptSuffix = ".kept";
    // The name a file kept beside so bears, or empty when the leaf is none such.
    static std::string KeptFrom(const std::string& leaf);

    // The set's record is written in `folder`.
    explicit KXReplacementSet(const std::string& folder);
    // Abandons the files of a set that was not committed.
    ~KXReplacementSet();
    KXReplacementSet(const KXReplacementSet&) = delete;
    KXReplacementSet& operator=(const KXReplacementSet&) = delete;

    // The replacement of a file of the set (made at the first call for that path), to be written
    // by the caller and committed with the others.
    KXFileReplacement& Add(const std::string& path);
    // A file of the set removed at the commit, after the files have taken their places (a save's
    // old thumbnail when the new save has none; the files of a save or a player deleted); one that
    // is not there is nothing to do, and a folder in its place is left as it lies. A leaf of the
    // set's folder or of a folder one level below. One of a player's folder reached through his
    // link (zozorev/core/KXOwnFolders.h), which no record names, is removed on its own once the
    // set is committed: one that cannot be is reported and left as it lies.
    void Remove(const std::string& path);
    // Flushes every file, then commits them together as told above. True when the set is
    // committed (IsPending tells whether files of it take their places at the next start only);
    // false after a report when it is refused, every file as it was.
    bool Commit();
    bool IsEmpty() const { return mvecFiles.empty() && mvecRemovals.empty(); }
    bool IsCommitted() const { return mbCommitted; }
    bool IsPending() const { return mbPending; }

    // Every entry that is no folder (a plain file, a link, a FIFO ...) of the folder and, when asked,
    // of its plain subfolders one level down (a link is never followed): the folder it lies in (a
    // descriptor open for the call), its path, its leaf name and its status, as lstat gives it in
    // that folder.
    using FileVisitor =
        std::function<void(int folder, const std::string& path, const std::string& leaf, const struct stat& status)>;
    static void ForEachFile(const std::string& folder, bool bSubfolders, const FileVisitor& visit);
    // Whether a leaf name is that of a record: '.', something, ".commit".
    static bool IsRecordName(const std::string& leaf);
    // Puts in place the sets whose records lie in the folder (and in its plain subfolders, one
    // level down, as ForEachFile walks them, when asked), each in the order of its record, and removes
    // the records; a record that a running program holds is left to it, a damaged one (its
    // checksum broken) or one that names what no set writes is removed after a report, and one
    // that cannot be opened or read is left after a report; a folder by a record's name is left
    // as it lies after a report. The temporary files of the sets that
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

    // The sets of the player's folder `leaf`, a link followed and opened as `folder` (the folder
    // `status` tells), put in place through that folder, and its unfinished files cleared, as a
    // start does for the plain ones (KXOwnFolders calls it when it first reaches such a folder in
    // the run).
    static void FinishLinkedFolder(const std::string& leaf, int folder, const struct stat& status);

    // Why the set was refused, as the system said it (KXFileReplacement::GetError of the file or
    // the record that failed: ENOSPC for a full disk ...); 0 when it was not, or when no error
    // tells (a file outside the set's folder). EEXIST for a name taken (GetRefusal).
    int GetError() const;

    // What bears the name of a file to be put in place, as a set judges it: nothing, or a plain
    // file the game writes over (kFree), or what it never writes over.
    enum class Taken { kFree, kFolder, kLink, kFifo, kDevice, kSocket, kOthersFile };
    // What lies at the path now, judged as a set judges it before it is written: in the save
    // folder and the players' folders through the folder reached, a link not followed (a player's
    // folder the game may not act in holds nothing to judge: kFree, its refusal is told apart);
    // elsewhere at the link's final target, whoever's the plain file is.
    static Taken JudgeName(const std::string& path);
    // The words of the log for what bears the name: "a folder", "a link" ...; empty for kFree.
    static const char* DescribeTaken(Taken taken);
    // Why the set was refused: GetError, and the file whose name was taken, with what lies there
    // (kFree and no path when no name was).
    struct Refusal {
        int miError = 0;
        std::string mstrTaken;
        Taken meTaken = Taken::kFree;
    };
    Refusal GetRefusal() const;

private:
    // The files of a commit sorted into those a record names and those put in place alone, the
    // record's lines, and the removals the record names and those done alone once committed.
    struct Plan;

    // The steps of Commit, in their order; each false after a report when the set is refused.
    // 1. Every file whole on the disk.
    bool FlushAll();
    // A removal of what is not there is nothing to do; a folder in a file's place is no file of a
    // set, and is left as it lies.
    void DropVainRemovals();
    // 2. A file that an earlier set has yet to put in place waits for it.
    bool WaitForEarlierSets();
    // 3. Nothing at a file's name that the game never writes over.
    bool JudgeNames();
    // 4. The files and removals the record names, and the others.
    bool MakePlan(Plan& plan);
    // 5. The files linked elsewhere put in place, each alone, before anything else is.
    bool PlaceAlone(const Plan& plan);
    // 6. The record written and put in place, then the files it names, in order; the set left to
    // the record when a rename after the first is refused.
    bool PlaceRecorded(Plan& plan);
    // 7. The removals and the record's own removal.
    void FinishOwnRecord(const Plan& plan);
    // The set refused, every file of it abandoned: false.
    bool Refuse();

    void AbandonAll();
    // The record written and flushed put in place under the first of its names (".<leaf>.commit",
    // then ".<leaf>.1.commit", ".<leaf>.2.commit" ... from the stem ".<leaf>") that nothing bears,
    // never over anything: 0 with the name taken, or the error.
    static int PlaceRecord(KXFileReplacement& written, const std::string& stem, std::string& name);
    // The removals no record names, done once the set is committed.
    static void RemoveAlone(const std::vector<std::string>& paths);

    std::string mstrFolder;
    std::vector<std::unique_ptr<KXFileReplacement>> mvecFiles;
    std::vector<std::string> mvecRemovals;
    bool mbDone = false;
    bool mbCommitted = false;
    bool mbPending = false;
    int miError = 0;
    // The file whose name was taken, and by what (JudgeNames).
    std::string mstrTaken;
    Taken meTaken = Taken::kFree;
};
