// The save folder and the players' folders in it: the folders the game reads, writes and removes
// in as its user's own, though another user may write in the save folder itself (a game folder
// several users play from). Nothing there is looked up again by a name another user could change.
//
// The save folder is opened once (Set, or when it is first made) and every file at its top is
// opened, read, replaced, renamed and removed through that descriptor by its plain name, a link
// never followed: a link, a FIFO, a device, a socket or a folder in a file's place is no file of
// the game's, and a file there that another user owns is none of this user's (it is not read as
// his, nor removed).
//
// A player's folder (an own folder: a subfolder the caller names as its own, SetOwnSubfolders'
// test) is acted in only when it is this user's and nobody else may write in it (neither his
// group nor every user, sticky or not), reached with no link on the way, or through a link of his
// own that leads straight to such a folder, no other link on its way (a player's saves kept on
// another disk). That is decided on what is opened, never on a name looked up again: the link is
// opened itself (never followed) to tell its owner and read where it leads, each step of the way
// is opened without following a link, and the folder reached is the one every file of it is read,
// written, renamed and removed through, by plain names, a link in it never followed. A player's
// folder that fails (another user's folder or link, one that others may write in, a link through
// another link or to no folder, a folder that cannot be reached) is held: nothing is read, written
// or removed there (FindHeld tells why), and nothing else waits for it. The folder the run first
// reaches under a player's name stays his for the run: another folder found there later (another
// user who may write in the save folder exchanging two players' folders) is held too, so that no
// player's saves are read from, or written into, another player's folder.
//
// A path outside the save folder, or deeper than a player's folder, is none of this: each
// operation below answers that it lies outside, and the caller acts by the path as anywhere else.
#pragma once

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
        kReplaced,     // another folder than the one the run first found there (two players' swapped)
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

    // Which subfolders of the save folder are the players' (by their leaf names).
    using OwnSubfolders = std::function<bool(const std::string& leaf)>;
    // The save folder `top` and its players' folders. The folder is opened now when it is there
    // (else at its first use once it is, or when MakeFolder makes it) and kept open for the run:
    // set again with the same folder, it stays the folder first opened, unless that folder has been
    // removed meanwhile (nobody but who may write in its parent can), when the one made anew is
    // opened. An empty `top` forgets it (nothing is then the save folder's).
    static void SetOwnSubfolders(const std::string& top, const OwnSubfolders& own);
    static const std::string& GetTop();
    // The save folder's descriptor (the module's own: the caller never closes it), opened now if
    // it was not yet; -1 with errno when there is no save folder or it cannot be opened.
    static int OpenTop();

    // A subfolder reached from its opened parent: its descriptor (open for reading) when it may be
    // acted in, else -1; how it was reached, why it could not be, and where its link leads.
    struct Reached {
        int miDescriptor = -1;
        Reach meReach = Reach::kPlain;
        int miError = 0;
        std::string mstrTarget;
    };
    // The subfolder `leaf` of the opened folder `parent`: opened without following a link, and
    // taken only when it is this user's and nobody else may write in it; or, when it is a link and
    // `bFollow` allows it, the folder it leads to, followed only as told above.
    static Reached ReachSubfolder(int parent, const std::string& leaf, bool bFollow);

    // How the player's folder `leaf` is reached now. One that is a link followed has its sets put
    // in place and its unfinished files cleared first, when the run has not done so for that
    // folder yet (at the start, or at its first use once it comes within reach).
    static OwnFolder ReachOwnSubfolder(const std::string& leaf);
    // Whether the file at `path` (as the game names it) lies in a player's folder that the game may
    // not act in now, and which, and why.
    static bool FindHeldFolder(const std::string& path, OwnFolder& held);

    // Whether the path is one of the save folder's, by its name alone (nothing is opened).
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
        // there, EPERM for a player's folder held, whatever holds it, or the system's error for
        // the save folder).
        int GetFolder() const { return miFolder; }
        // A descriptor of that folder of the caller's own, to close; -1 as GetFolder.
        int TakeFolder();
        const std::string& GetLeaf() const { return mstrLeaf; }
        int GetError() const { return miError; }
        // Whether it lies at the top of the save folder (a player's folder itself included).
        bool IsAtTop() const { return !mbInOwn; }
        // The player's folder it lies in, as reached now (for a file of a player's folder).
        const OwnFolder& GetOwnFolder() const { return mOwn; }
        // Why the game may not act there, in words for a report.
        std::string Describe() const;

    private:
        bool mbInside = false;
        bool mbInOwn = false;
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
    // followed (OpenRegular): its descriptor the caller's to close. At the top, only a file of this
    // user's.
    static bool OpenFile(const std::string& path, int flags, int& descriptor, int& error);
    // What lies at the path, a link not followed (lstat's status).
    static bool GetStatus(const std::string& path, struct stat& status, int& error);
    // The file removed (a missing one is no error); at the top, only a file of this user's.
    static bool Remove(const std::string& path, int& error);
    // The file renamed to `to` in the same folder; with `bFree`, only when nothing bears that name
    // (EEXIST otherwise). EXDEV for names of two folders.
    static bool Rename(const std::string& from, const std::string& to, bool bFree, int& error);
    // The file's times set to now.
    static bool Touch(const std::string& path, int& error);
    // A player's folder made (readable by all, writable by this user alone), or the save folder
    // itself, which is then opened; EEXIST when something bears its name.
    static bool MakeFolder(const std::string& path, int& error);
    // A player's folder removed with what is the player's in it: his own folder emptied of its
    // plain files, then removed; his own link alone, never what it leads to. Anything else (another
    // user's folder or link, a folder others may write in) is left as it lies: EPERM.
    static bool RemoveFolder(const std::string& path, int& error);
    // The names at the top of the save folder, '.' and ".." left out.
    static std::vector<std::string> ListTop();

    // The regular file `leaf` of the opened folder `folder` (a path from the working folder for
    // AT_FDCWD) opened with `flags`, never waited on: its descriptor, in blocking mode, or -1 with
    // `error` (EISDIR for a folder, ENXIO for a FIFO, a socket or a device, ELOOP for a link when
    // `flags` hold O_NOFOLLOW). What is no file is told before it is opened (a device is never
    // opened) and again on what is opened, whatever took the name meanwhile.
    static int OpenRegular(int folder, const std::string& leaf, int flags, int& error);
    // Test seam: the players' folders reached through links that the run has finished are
    // forgotten, as at a new start.
    static void ForgetFinished();
};
