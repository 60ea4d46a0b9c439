// The save folder and the players' folders in it: the folders the game reads, writes and removes
// in as its user's own. The game plays only in folders that are its user's alone (the program
// checks the folders it writes in before it writes anything): his, and nobody else may write in
// them, neither every user nor a group that holds anybody but him, by their modes or by their
// ACLs (Judge).
//
// The save folder is opened once (Set, or when it is first made) and every file at its top is
// opened, read, replaced, renamed and removed through that descriptor by its plain name, a link
// never followed: a link, a FIFO, a device, a socket or a folder in a file's place is no file of
// the game's.
//
// The save folder itself is reached from its parent folder (the descriptor the caller judged,
// SetOwnSubfolders) as a player's folder is, and judged again at each use: one that is no longer
// this user's alone is held as a player's folder is, nothing written there.
//
// A player's folder (an own folder: a subfolder the caller names as its own, SetOwnSubfolders'
// test) is acted in only when it is this user's alone, reached with no link on the way, or
// through a link of his own whose way is safe (a player's saves kept on another disk): every
// folder on the way root's or his and writable by nobody else (a sticky folder, as /tmp, passes
// on to an entry of root's or his), every link on it root's or his, its own way judged in turn
// (Walk). That is decided on what is opened, never on a name looked up again: the link is opened
// itself (never followed) to tell its owner and read where it leads, each step of the way is
// opened without following a link, and the folder reached is the one every file of it is read,
// written, renamed and removed through, by plain names, a link in it never followed. A player's
// folder that fails (a folder others may write in or another user's, a link of another user's,
// one whose way is not safe or that leads to no folder, a folder that cannot be reached) is held:
// nothing is read, written or removed there (FindHeldFolder tells why, and what the player can
// do), and nothing else waits for it.
//
// A path outside the save folder is none of this: each operation below answers that it lies
// outside, and the caller acts by the path as anywhere else. A path in the save folder that lies
// neither at its top nor in a player's folder (deeper, or in a folder that is no player's) is
// refused: nothing is ever done there by its path.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct stat;

class KXOwnFolders {
public:
    static constexpr const char* kSource = "zozorev/KXOwnFolders";

    // How a player's folder is reached.
    enum class Reach {
        kPlain,        // a folder of this user's that nobody else may write in, no link
        kMissing,      // nothing by that name yet: the game makes the folder
        kLinked,       // his own link followed to such a folder
        kUnreachable,  // a folder, or the folder a link of his leads to, that cannot be opened
        kOthersLink,   // a link of another user's
        kThroughLink,  // a link whose way goes through another link
        kOthersFolder, // a folder of another user's, or a link to one
        kSharedFolder, // a folder that others (the group, every user) may write in, or a link to one
        kNoFolder,     // a file, or a link to something that is no folder
        kAclFolder,    // a folder whose ACL lets other users (named, or a named group) write in it, or a link to one
        kAclUnread,    // a folder whose ACL cannot be read, or makes no sense, or a link to one
    };
    // How a folder is judged whole: the first reason it is not this user's alone (meReach), and what
    // else would still keep it from him once that one is mended, so that one round of the commands
    // that mend it (each reason's own, in the order that works) leaves it his alone.
    struct Judged {
        Reach meReach = Reach::kPlain;
        // A folder of another user's whose ACL lets other users write in it, or cannot be read:
        // once it is his, its ACL is to go too (setfacl -b).
        bool mbAclToo = false;
        // Its mode lets other users write in it once its ACL is gone (every user, or a group that
        // holds anybody but him, the owning group's own entry then unmasked), or once it is his
        // (chmod go-w).
        bool mbModeToo = false;
    };
    struct OwnFolder : Judged {
        // The folder as the game names it, and where its link leads as the link reads (empty for
        // no link, or a link of another user's, which is not read).
        std::string mstrPath;
        std::string mstrTarget;
        // Why it cannot be reached (kUnreachable).
        int miError = 0;
        // A folder or a link on its way (from the root) that fails, meReach telling how; empty
        // when the fault is the folder's own. Whether that one is this user's (chmod mends it).
        std::string mstrWay;
        bool mbWayYours = false;

        bool IsWritable() const { return meReach == Reach::kPlain || meReach == Reach::kMissing || meReach == Reach::kLinked; }
        // In words, for a report: "'Data/Savegame/Profile_001' leads to '/media/disk/p1', a folder
        // other users may write in".
        std::string Describe() const;
        // What the player can do about it, in words: the commands that mend it, every one it needs
        // in the order they run ("chmod go-w '/home/rob/game/Data/Savegame/Profile_001'", the
        // folder named from the root), or what else he can do. Empty for a folder the game may act
        // in. With `bWhole`, a folder of another user's is made his with everything it holds
        // (chown -R), as a folder copied by root wants.
        std::string Mend(bool bWhole = false) const;
    };

    // How the opened folder `descriptor`, with that status, is this user's: kPlain when it is his
    // alone (his, and nobody else may write in it: neither every user, sticky or not, nor its
    // group, but for a group that holds him alone, as the group of his own a system gives each
    // user, nor, by its ACL, a user named there other than him or a group named there that holds
    // anybody but him), else kOthersFolder, kSharedFolder or kAclFolder. With an ACL, its owning
    // group may write what the ACL's entry for it, masked, allows, whatever the mode's group bits
    // (the mask) show. An ACL that cannot be read or makes no sense is kAclUnread: nothing is
    // guessed. Any descriptor does, one opened with O_PATH included.
    static Reach Judge(int descriptor, const struct stat& status);
    // The same whole (Judged): a folder of another user's judged as well as if it were his, and a
    // folder whose ACL lets others write judged as well by what its mode would let once the ACL is
    // removed.
    static Judged JudgeWhole(int descriptor, const struct stat& status);
    // The same by the mode bits alone, as for a folder without an ACL.
    static Reach Judge(const struct stat& status);
    // How a folder of this user's with that status, whose access ACL has these bytes (as the
    // system keeps them: a little-endian version 2, then entries of a tag, permissions and an id),
    // is his, whole: kPlain, kSharedFolder (every user, or its owning group), kAclFolder, or
    // kAclUnread for bytes that are no such ACL, with what its mode lets once the ACL is removed.
    // Every byte is read as input, none past `size`.
    static Judged JudgeAcl(const uint8_t* bytes, size_t size, const struct stat& status);
    // How an opened folder on the way to one the game writes in is safe: kPlain when it is root's
    // or this user's and nobody else may write in it (as Judge), or others may but it is sticky
    // (`bSticky`: an entry of root's or his in it stays his); else kOthersFolder, or the reasons of
    // a folder of root's or his as JudgeWhole tells them.
    static Judged JudgeWay(int descriptor, const struct stat& status, bool bSticky);
    // A path as a shell command takes it whatever folder it is typed in: from the root, quoted,
    // a control character or any other byte a shell would take apart written as $'...' takes it.
    static std::string CommandPath(const std::string& path);

    // A fault on the way to a folder: the folder or link (named from the root), how it fails
    // (kOthersFolder, kSharedFolder, kAclFolder, kAclUnread, kOthersLink, with what else fails
    // there), and whether it is this user's.
    struct WayFault : Judged {
        std::string mstrPath;
        bool mbYours = false;
    };
    // A folder reached: its judgement as told (mstrPath its leaf, or its name from the root for a
    // walk), its descriptor (open for reading) or -1, and every fault on its way from the root:
    // the first is told as the reason (mstrWay) when the folder itself passes.
    struct Reached : OwnFolder {
        int miDescriptor = -1;
        std::vector<WayFault> mvecWay;
    };
    // The folder `text` names, walked from the opened folder `from` (named `fromName` from the
    // root; an absolute text from the root), each step opened without following a link from the
    // step before. A folder on the way is judged by JudgeWay; a link, root's or this user's, is
    // followed, its own way walked in turn (ELOOP past a cap); another user's link is not. The
    // folder reached is judged by none of this (the caller does). `miDescriptor` is that folder
    // (the caller's to close) or -1, with meReach kUnreachable and miError, kNoFolder, or
    // kOthersLink (the link in `mvecWay`); `mstrPath` it named from the root; the faults on the
    // way, every one, in `mvecWay` (the walk goes on past a folder that fails).
    using Walked = Reached;
    static Walked Walk(int from, const std::string& fromName, const std::string& text);
    // The opened folder's path from the root as the system names it now, for words alone (nothing
    // is ever opened by it); empty when it cannot be told.
    static std::string PathOf(int descriptor);
    // This user's name, as chown takes it (his number when the system names him not).
    static std::string UserName();

    // Which subfolders of the save folder are the players' (by their leaf names).
    using OwnSubfolders = std::function<bool(const std::string& leaf)>;
    // The save folder `top` and its players' folders. The folder is opened now when it is there
    // (else at its first use once it is, or when MakeFolder makes it) and kept open for the run:
    // set again with the same folder, it stays the folder first opened, unless that folder has been
    // removed meanwhile (nobody but who may write in its parent can), when the one made anew is
    // opened. An empty `top` forgets it (nothing is then the save folder's). It is reached from the
    // folder it lies in (the one SetParent gave for that folder, else opened by its path), as a
    // player's folder is, and judged so each time it is opened anew.
    static void SetOwnSubfolders(const std::string& top, const OwnSubfolders& own);
    // The folder `path` (as the game names it) as the caller judged it: a save folder set in it is
    // reached from `descriptor` (copied), never by that path. A negative descriptor forgets it.
    static void SetParent(const std::string& path, int descriptor);
    static const std::string& GetTop();
    // The save folder's descriptor (the module's own: the caller never closes it), opened now if
    // it was not yet; -1 with errno when there is no save folder or it cannot be opened, EPERM
    // when it is no longer this user's alone (judged at each call; FindHeldFolder tells why).
    static int OpenTop();

    // A subfolder reached from its opened parent (Reached): its descriptor when it may be acted in,
    // else -1; how it was reached, why it could not be, and where its link leads.
    // The subfolder `leaf` of the opened folder `parent`: opened without following a link, and
    // taken only when it is this user's and nobody else may write in it; or, when it is a link and
    // `bFollow` allows it, the folder it leads to, followed only as told above.
    static Reached ReachSubfolder(int parent, const std::string& leaf, bool bFollow);
    // As ReachSubfolder, but the folder reached kept open whatever its judgement (to look inside
    // it, writing nothing): `miDescriptor` the caller's to close, -1 only when it is not reached.
    static Reached LookAtSubfolder(int parent, const std::string& leaf);

    // How the player's folder `leaf` is reached now. One that is a link followed has its sets put
    // in place and its unfinished files cleared first, when the run has not done so for that
    // folder yet (at the start, or at its first use once it comes within reach, or once it leads
    // to another folder).
    static OwnFolder ReachOwnSubfolder(const std::string& leaf);
    // Whether the file at `path` (as the game names it) lies in a player's folder that the game may
    // not act in now, and which, and why.
    static bool FindHeldFolder(const std::string& path, OwnFolder& held);

    // Whether the path is one of the save folder's, by its name alone (nothing is opened): at its
    // top, in a player's folder, or anywhere else in it (refused).
    static bool IsSaveFolderPath(const std::string& path);

    // Where a path of the save folder lies: the folder it lies in, opened and checked (the save
    // folder, or a player's folder reached now), and its plain name there. A player's folder
    // itself lies in the save folder.
    class Place {
    public:
        explicit Place(const std::string& path);
        ~Place();
        Place(const Place&) = delete;
        Place& operator=(const Place&) = delete;

        // Whether the path is the save folder's; nothing else below means anything otherwise.
        bool IsInside() const { return mbInside; }
        // The folder it lies in (the module's or the place's: never closed by the caller), -1 when
        // the game may not act in it now (GetError tells why: ENOENT for a folder that is not
        // there, EPERM for a player's folder held, whatever holds it, or for a path that lies
        // neither at the top nor in a player's folder, or the system's error for the save
        // folder).
        int GetFolder() const { return miFolder; }
        // A descriptor of that folder of the caller's own, to close; -1 as GetFolder.
        int TakeFolder();
        const std::string& GetLeaf() const { return mstrLeaf; }
        int GetError() const { return miError; }
        // Whether it lies at the top of the save folder (a player's folder itself included).
        bool IsAtTop() const { return !mbInOwn && !mbRefused; }
        // Whether the save folder itself is held (GetOwnFolder tells it then).
        bool IsTopHeld() const { return mbTopHeld; }
        // The player's folder it lies in, as reached now (for a file of a player's folder).
        const OwnFolder& GetOwnFolder() const { return mOwn; }
        // Why the game may not act there, in words for a report.
        std::string Describe() const;

    private:
        bool mbInside = false;
        bool mbInOwn = false;
        // In the save folder, neither at its top nor in a player's folder.
        bool mbRefused = false;
        bool mbTopHeld = false;
        int miFolder = -1;
        bool mbOwnsFolder = false;
        int miError = 0;
        std::string mstrPath;
        std::string mstrLeaf;
        OwnFolder mOwn;
    };

    // The operations on a path of the save folder, each done through the folder its Place opens.
    // Each answers false for a path outside the save folder (the caller then acts by the path), and
    // true otherwise, with `error` 0 when it is done or the error why not.
    // A regular file opened with `flags` (O_RDONLY to read; O_CREAT makes a missing one), no link
    // followed (OpenRegular): its descriptor the caller's to close.
    static bool OpenFile(const std::string& path, int flags, int& descriptor, int& error);
    // What lies at the path, a link not followed (lstat's status).
    static bool GetStatus(const std::string& path, struct stat& status, int& error);
    // The file removed (a missing one is no error).
    static bool Remove(const std::string& path, int& error);
    // The file renamed to `to` in the same folder; with `bFree`, only when nothing bears that name
    // (EEXIST otherwise). EXDEV for names of two folders.
    static bool Rename(const std::string& from, const std::string& to, bool bFree, int& error);
    // The file's times set to now.
    static bool Touch(const std::string& path, int& error);
    // A player's folder made (0755: readable by all, writable by this user alone, a default ACL of
    // its parent masked by its mode), or the save folder itself, made so in the folder it is
    // reached from and then opened and judged as at any opening; EEXIST when something bears its
    // name.
    static bool MakeFolder(const std::string& path, int& error);
    // A player's folder removed once the game's files are gone from it. The plain files that
    // `own` names (by their leaves) are removed first, a write's unfinished file and a set's
    // record only when no running program holds it (KXFileReplacement::ClearUnfinished); the
    // file `mark`, when given (one that `own` names: the mark of a deletion to finish), last, and
    // only once every other file that `own` names is gone, so that it stays while any of them
    // does; then his own folder, when nothing else is left in it, or his own link, when nothing
    // else is left in the folder it leads to (that folder, which the game never made, stays).
    // Anything else keeps the folder, and the link: ENOTEMPTY, `left` naming what it holds. A
    // folder the game may not act in (a folder held) is left as it lies: EPERM. Nothing there is
    // no error.
    static bool RemoveFolder(const std::string& path, const std::function<bool(const std::string& leaf)>& own,
                             std::vector<std::string>& left, int& error, const std::string& mark = std::string());
    // The names at the top of the save folder, '.' and ".." left out.
    static std::vector<std::string> ListTop();

    // The regular file `leaf` of the opened folder `folder` (a path from the working folder for
    // AT_FDCWD) opened with `flags`, never waited on: its descriptor, in blocking mode, or -1 with
    // `error` (EISDIR for a folder, ENXIO for a FIFO, a socket or a device, ELOOP for a link when
    // `flags` hold O_NOFOLLOW). What is no file is told before it is opened (a device is never
    // opened) and again on what is opened, whatever took the name meanwhile.
    static int OpenRegular(int folder, const std::string& leaf, int flags, int& error);
    // Test seam: the players' folders reached through links that the run has finished are
    // forgotten, as at a new start, and so are the groups told of this user's alone.
    static void ForgetFinished();
};
