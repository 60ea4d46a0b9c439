// Every player profile of the installation, the active one among them, and the profiles file
// "Profiles" in the save folder that holds them all: "FORP", version 6, the next profile id, the
// count, each profile's record, then the active profile's index (-1 for none), sealed by the
// checksum record (zozorev/core/KXChecksum.h). Each profile's folder holds the same file of its
// own profile alone, "Player" (its index 0 when it was the active one), from which a damaged or
// missing profiles file is rebuilt. There is one manager, mInstance, for the whole run; it is
// empty until Load.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "orrinvale/campaign/VLPlayerProfile.h"
#include "zozorev/core/KXError.h"
#include "zozorev/core/KXOwnFolders.h"
#include "zozorev/render/text/KXTextFitting.h"

class KXFile;
class KXReplacementSet;

class VLPlayerProfileManager {
public:
    // The source this class's reports name.
    static constexpr const char* kSource = "VLPlayerProfileManager.cpp";

    static constexpr uint32_t kVersion = 6;

    VLPlayerProfileManager() = default;
    ~VLPlayerProfileManager();
    VLPlayerProfileManager(const VLPlayerProfileManager&) = delete;
    VLPlayerProfileManager& operator=(const VLPlayerProfileManager&) = delete;

    // Reads the profiles file, and finishes the deletions stopped before their end: a folder no
    // profile names whose "Player" file is a deletion's mark loses the files of the game's naming
    // (VLPlayerProfile::IsGameFileName), the mark last, then goes once nothing else is in it; one
    // that holds nothing goes too, whatever the profiles file holds (nothing there is anybody's: a
    // folder the game may not look in is never taken for empty); any other stays as it lies. A
    // damaged one (foreign, of another version, cut, not matching its checksum, with a record that
    // cannot be read or two records of one folder; or no file of this user's that he may read: a
    // link, a FIFO, a folder, a file he may not read) is reported and renamed "Profiles.damaged"
    // (or the next free "Profiles.damagedN") beside. Another user's is none of the game's: nothing
    // of it is read, it is told as his (GetOthersArchive) and left as it lies until the profiles
    // are first written, which keep it beside, unread, as "Profiles.unread" (or the next free
    // "Profiles.unreadN"; never over anything). A damaged, missing or unread one (or one without
    // profiles) is rebuilt from the profiles' folders, written at once. A file read whole takes
    // in, after its own players, each player whose folder it does not name and whose "Player"
    // file is whole (its checksum holds), the active player staying the one it names; it has the
    // folders that lack their "Player" file written. A folder whose player cannot be brought back
    // is left as it is and named by GetLostPlayers: at a rebuild, whatever keeps him out (his file
    // damaged or another user's, his folder held: KXOwnFolders::ReachOwnSubfolder); at every start
    // while his folder is held or his file another user's, which he can mend. What a damaged file
    // makes the readers report is the file's fault, never a fatal report nor a record of the
    // game's faults (KXRefusedReports). When no folder brings a player back, the default profile
    // takes over, written at once when no player's folder lies on the disk, else only once the
    // player has answered for it (AreProfilesUnwritten), and GetKeptArchive names the damaged file
    // kept. Rebuilt or made, the next profile id is past every profile folder on the disk. True
    // when the profiles are ready, read or made.
    bool Load();
    // Writes the profiles file and each profile's "Player" file as one set with one commit point
    // (zozorev/core/KXReplacementSet.h): a start finds them all old or all new. A file that
    // holds the bytes it would be given already is left as it is. False with a report when the
    // set is refused, every file being then as it was; true once it is committed (a file that
    // could not take its place then takes it at the next start, before the profiles are read).
    // The files `removals` (of the save folder and the players' folders, a deletion's) are
    // removed with the commit, in their order, after the files have taken their places; nothing
    // is removed when the set is refused, and `error`, when given, tells why as the system said it
    // (KXReplacementSet::GetError: ENOSPC for a full disk ...), 0 when no error tells. The player
    // `deleted`, when given (no longer listed), has his "Player" file written with the others as
    // the mark of his deletion, when his folder is there: a file of the profiles' format that holds
    // no player.
    bool Save(const std::vector<std::string>& removals = {}, int* error = nullptr,
              const VLPlayerProfile* deleted = nullptr) const;
    // Each player's folder reached as the start reaches it (zozorev/core/KXOwnFolders.h): one that
    // is a link the game follows has its unfinished sets put in place; one that the game may not
    // act in (a link it does not follow, another user's folder, one others may write in, a folder
    // that cannot be reached) is reported, and holds back only that player's files.
    void ReachPlayerFolders() const;
    // "Orrin", difficulty 1, made active with the default-profiles flag set; then Save, unless
    // not `bWrite`: nothing is then made on the disk until the profiles are first saved.
    bool CreateDefaultProfiles(bool bWrite = true);
    // Whether the profiles have been made and not written yet: the default profile of a start
    // whose players' folders brought nobody back, which waits for the player's answer. Nothing of
    // them is on the disk; Save writes them.
    bool AreProfilesUnwritten() const { return mbUnwritten; }

    // A new profile with the next id whose folder is not on the disk yet (a folder is one player's
    // alone: deleting him deletes it), appended; the resolution follows the active profile, else
    // the open screen, else 800 x 600. Neither made active nor saved; its folder is made, unless
    // not `bMakeFolder` (Save makes it).
    VLPlayerProfile* AddProfile(const std::wstring& name, VLPlayerProfile::DifficultyLevel difficulty, bool bMakeFolder = true);
    // A deletion is whole or not at all, stopped or not. While the profiles are unwritten, the
    // player goes from the list alone: nothing of him is on the disk. The player is kept, nothing written or
    // removed, while his folder is one the game may not act in, or a set or a record that cannot
    // be read holds his files back; otherwise the profiles are written without him (Save), his
    // "Player" file made the mark of his deletion and his listed saves and their thumbnails removed
    // with their commit (VLPlayerProfile::GetOwnFiles), and, once they are, every other file of
    // the game's in his folder, listed or not, the mark last, then the folder once nothing else is
    // left in it (VLPlayerProfile::DeleteSaveGameDirectory). A stop after the commit leaves the
    // mark, and the next start finishes the deletion (Load). A refused write keeps him as he was.
    // True when he is deleted; `words`, when given, are what the player is told: why he is kept,
    // or what his folder still holds (its files listed, sorted by name, for the notice to cut the
    // list to what it holds); empty when there is nothing to tell.
    bool DeleteProfile(uint32_t index, KXTextFitting::Listing* words = nullptr);
    bool DeleteProfile(VLPlayerProfile* profile, KXTextFitting::Listing* words = nullptr);
    // A save of the profile deleted whole or not at all, as a player is: kept, nothing written or
    // removed, while its folder is held or its files wait for a set or a record that cannot be
    // read; otherwise the profiles are written without its entry and its thumbnail and file
    // removed with their commit. A refused write keeps its entry and its files. True when it is
    // deleted (a file that could not be removed then is named by `words`: removed at the next
    // start when its set's record holds it, its files listed as for a player); `words` tell why it
    // is kept, after menu text 385.
    bool DeleteSaveGame(VLPlayerProfile* profile, uint32_t index, KXTextFitting::Listing& words);
    // The same of the save of that file name; true when none is listed (nothing to delete).
    bool DeleteSaveGame(VLPlayerProfile* profile, const std::string& fileName, KXTextFitting::Listing& words);

    VLPlayerProfile* GetActiveProfile() const { return mpActiveProfile; }
    // An index not below the count leaves no active profile.
    void SetActiveProfile(uint32_t index);
    void SetActiveProfile(VLPlayerProfile* profile);
    VLPlayerProfile* GetProfile(uint32_t index) const;
    uint32_t GetProfileCount() const { return static_cast<uint32_t>(mvecProfiles.size()); }
    int32_t GetPlayerProfileIndex(const VLPlayerProfile* profile) const;
    bool HasProfile(const std::wstring& name) const;
    bool HasProfile(const VLPlayerProfile* profile) const;
    uint32_t GetNextProfileID() const { return mulNextProfileID; }

    // Set when the default profile has just been made; the intro menu asks for a name and clears it.
    bool HasDefaultProfiles() const { return mbDefaultProfiles; }
    void ClearDefaultProfiles() { mbDefaultProfiles = false; }
    // Where the last Load kept a damaged profiles file, empty when it kept none; the intro menu
    // tells the player and forgets it.
    const std::string& GetKeptArchive() const { return mstrKeptArchive; }
    void ForgetKeptArchive() { mstrKeptArchive.clear(); }
    // A player the last Load could not bring back from his folder: its id and folder, which stays
    // as it is and is never given to another, and his name when what is left of his "Player"
    // file, or else of the damaged profiles file, still tells it (else empty). Why: his file is
    // damaged or unreadable, his folder is one the game may not act in now (`mHeld` as it was
    // reached, which tells what mends it), or his file is another user's; he comes back by
    // himself at the first start after his file is whole and his own again in a folder the game
    // may act in.
    struct LostPlayer {
        enum class Why { kDamaged, kHeld, kOthersFile };

        uint32_t mulID = 0;
        std::string mstrFolder;
        std::wstring mstrName;
        Why meWhy = Why::kDamaged;
        KXOwnFolders::OwnFolder mHeld;

        // How he is named to the player: by his name with his folder beside ("Robin
        // (Data/Savegame/Profile_001)"), by his folder alone when his name is lost.
        std::wstring GetTitle() const;
    };
    // The players the last Load could not bring back, in the order of their ids; the intro menu
    // tells the player and forgets them.
    const std::vector<LostPlayer>& GetLostPlayers() const { return mvecLostPlayers; }
    void ForgetLostPlayers() { mvecLostPlayers.clear(); }
    // The profiles file of another user's that the last Load found and did not read, where it
    // lies now: at its own name (GetProfilesFileName) until the profiles are first written, then
    // at the name it is kept under; empty when there was none. The intro menu tells the player
    // whose it is and what makes it his, and forgets it.
    const std::string& GetOthersArchive() const { return mstrOthersArchive; }
    void ForgetOthersArchive() { mstrOthersArchive.clear(); }

    // The save folder of the global options; the profiles file and the profiles' folders lie in it.
    static std::string GetProfilesDirectory();
    // The save folder taken as the game's own (zozorev/core/KXOwnFolders.h), its players' folders
    // those named as GetSaveGameDirectory names them: opened once, at the first call that finds it
    // (Load, the start's clearing, a player's folder made), and everything there done through it.
    static void UseSaveFolder();
    static std::string GetProfilesFileName() { return GetProfilesDirectory() + "/Profiles"; }
    // The file in a profile's folder that brings its player back.
    static constexpr const char* kPlayerFile = "Player";
    static std::string GetPlayerFileName(uint32_t id) { return VLPlayerProfile::GetSaveGameDirectory(id) + "/" + kPlayerFile; }

    // Test seam: forgets every profile (their folders stay) and the save folder opened, and starts
    // the ids again.
    void Reset();

    static VLPlayerProfileManager mInstance;

private:
    // What reading the profiles file came to: read, nothing to read, damaged, or another user's
    // (unread).
    enum Reading { kRead, kNone, kDamaged, kOthers };
    // The names tried for a damaged file kept beside.
    static constexpr uint32_t kKeptNames = 1000;
    // The content of a profiles file.
    struct Archive {
        uint32_t mulNext = 0;
        std::vector<std::unique_ptr<VLPlayerProfile>> mvecProfiles;
        int32_t mlActive = -1;
    };

    // The names of players by their ids.
    using Names = std::map<uint32_t, std::wstring>;

    // A save kept, nothing deleted; a player kept; a player deleted whose folder stays for the
    // files the game did not write in it (its path, then their names), or for files of the game's
    // it could not remove (the same); a save deleted whose files could not be removed yet, its
    // set's record removing them at the next start, or could not be removed at all (their paths).
    static constexpr uint32_t kSaveKeptText = 385, kPlayerKeptText = 400, kFolderKeptText = 401,
                              kFolderLeftText = 402, kSaveLeftText = 403, kSaveNotRemovedText = 404;
    // Why the files are held back, in the words that follow a refusal: the player's folder held
    // (VLSaveGame::HeldFolderWords) or a record that cannot be read (menu text 362); else, when
    // the disk refused their writing for want of room (`error`, Save's), that (VLSaveGame::
    // NoRoomWords); empty when none of these is the cause.
    static std::wstring HeldWords(const std::vector<std::string>& files, int error = 0);
    // Whether none of the files is held back (a folder held, a set or a record that holds them).
    static bool AreFree(const std::vector<std::string>& files);

    void Clear();
    // What reading a profiles file whole came to: read, another user's (`owner`), or not read.
    enum class Whole { kRead, kOthers, kUnread };
    // A profiles file (the save folder's, or a profile's "Player") read whole into `bytes` when
    // it is this user's own plain file. Another user's is none of the game's, whatever it holds:
    // nothing of it is read, and `owner` tells whose it is.
    static Whole ReadOwnFile(const std::string& name, std::vector<uint8_t>& bytes, uid_t& owner);
    // Reads a profiles file (the save folder's, or a profile's "Player"), reporting what it finds;
    // a missing file is kNone. Its records are read as damaged data unless its checksum holds;
    // `sealed`, when given, tells whether it does. Another user's is kOthers, unread, the log
    // naming him and what makes it this user's.
    static Reading ReadArchive(const std::string& name, Archive& archive, bool* sealed = nullptr);
    static Reading ReadArchiveContent(KXFile& file, Archive& archive, KXRefusedReports::Data data);
    // Writes a profiles file of the given profiles, sealed, in full beside the file `name`, as a
    // file of the set to be committed; nothing when the file holds those very bytes already, nor,
    // when `bMayWait` (a player's own copy), when a set left to finish holds the file back (it is
    // written again by a later save, once that set is in place), or when what bears its name is
    // none the game writes over (a folder, a link, a FIFO, another user's file: left as it lies,
    // told in the log). False when it cannot be written.
    static bool WriteArchive(KXReplacementSet& set, const std::string& name, uint32_t next,
                             const std::vector<VLPlayerProfile*>& profiles, int32_t active, bool bMayWait = false);
    // Takes the archive's profiles, next id and active profile; each profile has its folder.
    void Adopt(Archive& archive);
    // The ids of the profile folders on the disk ("Profile_" and the digits of an id), in order.
    static std::vector<uint32_t> FindProfileFolders();
    // Whether the "Player" file `name` of the folder of the id is the mark of his deletion: a
    // profiles file of this version whose checksum holds, that holds no player and gives the next
    // id past his.
    static bool IsDeletionMark(const std::string& name, uint32_t id);
    // The deletions of the players whose folders no profile names finished, and such folders
    // that hold nothing removed (Load).
    void FinishDeletions();
    // What the folder of the id, which no profile names, brings back: his profile from his
    // "Player" file (`player`, with whether it was his copy's active one and whether its checksum
    // holds), nothing (no "Player" file, or a deletion's mark), or a player who cannot be brought
    // back now (`lost`: named by what is left of his file, else by `names`, and why).
    enum class Brought { kPlayer, kNothing, kLost };
    static Brought BringBack(uint32_t id, const Names& names, std::unique_ptr<VLPlayerProfile>& player, bool& active,
                             bool& sealed, LostPlayer& lost);
    // The profiles brought back from their folders' "Player" files, written at once; false when
    // none is found. A folder that cannot bring his player back is kept among the lost players.
    bool RebuildFromFolders(const std::vector<uint32_t>& folders, const Names& names);
    // The players whose folders the profiles read whole do not name taken in after them, when
    // their "Player" file is whole (its checksum holds); those held back by what they can mend
    // (a folder held, a file another user's) are kept among the lost players. True when any came.
    bool BringBackUnlisted();
    void KeepDamagedArchive();
    // Another user's profiles file, left unread at its name, kept beside under the first name
    // nothing bears ("Profiles.unread", "Profiles.unread1" ...), never over anything, before the
    // profiles take its name: 0 when nothing of his lies there any more, else why (the system's
    // error; EEXIST when every name is taken).
    int KeepOthersArchive() const;
    // Adds the names that the whole records of a profiles file (a damaged one among them) still
    // tell, as far as they read from its start; a name known already stays.
    static void FindNames(const std::string& name, Names& names);

    uint32_t mulNextProfileID = 0;
    std::vector<std::unique_ptr<VLPlayerProfile>> mvecProfiles;
    VLPlayerProfile* mpActiveProfile = nullptr;
    bool mbDefaultProfiles = false;
    std::string mstrKeptArchive;
    std::vector<LostPlayer> mvecLostPlayers;
    // The profiles not written yet (AreProfilesUnwritten), and another user's profiles file left
    // at its name, unread, which their first writing keeps beside: set by Load, cleared by Save.
    mutable bool mbUnwritten = false;
    mutable bool mbOthersInPlace = false;
    mutable std::string mstrOthersArchive;
};
