// One save game of a player: a file of its list's folder (VLSaveGameManager) with a thumbnail
// beside it, the text the player sees, and the mission id and last-write date, which are always
// re-read from the file itself. Every save-game file begins with the 16-byte header.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "zozorev/core/KXFile.h"
#include "zozorev/core/KXOwnFolders.h"
#include "zozorev/core/KXReplacementSet.h"

class KXFileReplacement;
class VLSaveGameManager;

class VLSaveGame {
public:
    // The source this class's reports name.
    static constexpr const char* kSource = "VLSaveGame.cpp";

    struct Header {
        static constexpr uint32_t kDefaultMissionId = 2989;
        Header() = default;
        explicit Header(uint32_t missionId) : mulMissionId(missionId) {}
        char macMagic[4] = {'V', 'L', 'S', 'G'};
        uint32_t mulVersion = KXFile::CurrentStreamVersion;
        uint32_t mulMissionId = kDefaultMissionId;
    };

    explicit VLSaveGame(VLSaveGameManager* owner) : mpOwner(owner) {}
    VLSaveGame(VLSaveGameManager* owner, const std::string& fileName, const std::wstring& text);
    VLSaveGame(const VLSaveGame&) = default;
    // Every field but the owner.
    VLSaveGame& operator=(const VLSaveGame& other);

    // The owner's folder, "/", the name.
    std::string GetFileName() const;
    std::string GetThumbFileName() const;
    // The thumbnail's name beside any save file's: its name and "_t".
    static std::string ThumbNameOf(const std::string& file);
    const std::string& GetLeafName() const { return mstrFileName; }
    const std::string& GetThumbLeafName() const { return mstrThumbName; }
    // The mission its file was written in; kNoMission while no file has told it (none there, a
    // folder in its place, one that cannot be read).
    static constexpr uint32_t kNoMission = 0xFFFFFFFF;
    uint32_t GetMissionID() const { return mulMissionId; }
    const std::wstring& GetText() const { return mstrText; }
    void SetText(const std::wstring& text) { mstrText = text; }
    const KXFileDate& GetTime() const { return mFileDate; }

    bool IsContinue() const;
    bool IsRestart() const;
    bool IsElmswold() const;
    // "Continue", "ExQuickSave", "QuickSave", "Restart" or "Elmswold", whole and case-sensitive.
    bool IsSpecial() const;

    // The 16-byte header in the file's direction: "VLSG", the header version, the mission id and
    // the file's stream version (48, set first). Reading answers false after a report for a
    // failed transfer, a foreign magic or a version other than 48 (no save of another version
    // exists).
    static bool SerializeHeader(KXFile& file, Header& header);
    // The entry of the profiles file: the class tag, the file and thumbnail names and the text; then,
    // reading, the save is synchronised with its file. A name read back is taken only as a bare leaf name and
    // the thumbnail only as the file name + "_t": false after a report otherwise, as for a failed
    // transfer.
    bool Serialize(KXFile& file);
    // The mission id and the last-write date from the file; nothing when it is missing.
    void SynchronizeWithFile();
    // The save's file read whole (KXFile::ReadBytes): 0, or why it could not be.
    int ReadFile(std::vector<uint8_t>& bytes) const;
    // Why the game could not read the save's file the last time it tried (SynchronizeWithFile,
    // ReadFile), in the system's numbers: EACCES for a mode that forbids it, EIO for a disk that
    // fails to, EISDIR, ENXIO or ELOOP for a folder, a FIFO, a device or a link in its place; 0
    // when it was read, or nothing bore its name when it was looked for.
    int GetReadError() const { return miReadError; }
    // What writes a new content into a file replaced whole (not committed).
    using Writer = std::function<bool(KXFileReplacement&)>;
    // A writer of these bytes.
    static Writer BytesWriter(const std::vector<uint8_t>& bytes);
    // What adds more files to a save's set (the quick save's rotation); false when they cannot be
    // written.
    using Companions = std::function<bool(KXReplacementSet&)>;
    // The save's file and thumbnail replaced by what the writers write, with what `more` adds,
    // as one set (zozorev/core/KXReplacementSet.h): all whole or none. Without a thumbnail
    // writer the old thumbnail is removed with the commit. False after a report when the set is
    // refused: every file of it is as it was, and `refusal`, when given, tells why
    // (KXReplacementSet::GetRefusal: the system's error, 0 when no error tells, and the file
    // whose name something the game never writes over bears).
    bool ReplaceFiles(const Writer& file, const Writer& thumbnail, const Companions& more = {},
                      KXReplacementSet::Refusal* refusal = nullptr);
    // The save's file and thumbnail added to a set, written by the writers; without a thumbnail
    // writer the old thumbnail is removed with the set. False when a writer fails.
    bool AddFiles(KXReplacementSet& set, const Writer& file, const Writer& thumbnail) const;
    // The source's file and thumbnail copied byte for byte onto this save's with what `more` adds,
    // whole or not at all (ReplaceFiles), then synchronised; a file that holds the source's bytes
    // already is only dated now, once what `more` adds is committed. False after a report when the
    // source cannot be read or the copy written (`refusal`, when given, tells why as ReplaceFiles).
    bool CopyFiles(const VLSaveGame* source, const Companions& more = {}, KXReplacementSet::Refusal* refusal = nullptr);
    // The save's file read whole, and its thumbnail whatever the file gives (`bThumbnail` false and
    // no bytes when it has none). False when the file is missing or cannot be read.
    bool ReadFiles(std::vector<uint8_t>& bytes, std::vector<uint8_t>& thumbnail, bool& bThumbnail) const;
    // The first name of "<name>.damaged", "<name>.damaged1" on that is free with its thumbnail's
    // (ThumbNameOf), for the save's file kept beside; empty after a report when every one is taken.
    std::string FindKeptName() const;
    // Whether a leaf name is one FindKeptName gives the save of the leaf `save`, or its thumbnail's.
    static bool IsKeptName(const std::string& leaf, const std::string& save);
    // The save's file renamed to `kept` (FindKeptName); false after a report when it cannot be.
    bool SetAside(const std::string& kept) const;
    // The save's file renamed to `kept` (FindKeptName), then its thumbnail, when it has one, to
    // the thumbnail's name beside it (one that cannot be moved is reported and stays). False after
    // a report when the file cannot be, nothing moved.
    bool KeepAside(const std::string& kept) const;
    // The file set aside as `kept` renamed back to the save's own name, which nothing may have
    // taken since; false after a report when it cannot be (it stays as `kept`).
    bool PutBack(const std::string& kept) const;
    // The menu texts that tell why a player's folder holds his saves back, and what he can do,
    // told after the words of what was refused (a save, a load, a deletion, a start), the folder's
    // path put for the first "%s": a link that leads where the game cannot reach (where it leads,
    // then why), a folder that cannot be opened (why), another user's link, a link through another
    // link (where it leads), a link to another user's folder, to a folder other users may write in,
    // to what is no folder (where it leads), a file in the folder's place, another user's folder, a
    // folder other users may write in, a link whose way is not the player's alone, a folder an ACL
    // lets other users write in, a link to one (where it leads), a folder or a link to one whose ACL
    // cannot be read; the commands that mend it name the folder from the game folder, as the words do.
    static constexpr uint32_t kFolderUnreachedText = 370, kFolderNotOpenedText = 371, kOthersLinkText = 372,
                              kThroughLinkText = 373, kOthersFolderText = 374, kSharedFolderText = 375,
                              kLinkNoFolderText = 376, kNoFolderText = 377, kOthersPlainFolderText = 382,
                              kSharedPlainFolderText = 383, kWayFolderText = 430, kAclPlainFolderText = 435,
                              kAclFolderText = 436, kAclUnreadText = 437;
    // Those words for a player's folder held: which folder, where it leads, why, and what mends it.
    static std::wstring HeldFolderWords(const KXOwnFolders::OwnFolder& held);
    // The menu texts told after the words of a write refused (a save, a deletion) when the disk
    // refused it for want of room: the disk full (ENOSPC), the user's quota used up (EDQUOT),
    // each with what the player can do.
    static constexpr uint32_t kDiskFullText = 410, kQuotaText = 411;
    // Those words for the error that refused the write (KXReplacementSet::GetError); empty for
    // any other error, whose refusal the player cannot mend.
    static std::wstring NoRoomWords(int error);
    // The menu text told after the words of a write refused because what bears the name of one of
    // its files is none the game writes over (the file's path for the first "%s", what lies there
    // for the second, kTakenText + 1 on in the order of KXReplacementSet::Taken), with what the
    // player can do.
    static constexpr uint32_t kTakenText = 460;
    // Those words for the refusal; empty when no name was taken.
    static std::wstring TakenWords(const KXReplacementSet::Refusal& refusal);
    // Whether the save's player's folder is one the game may not act in now (nothing of the save is
    // then read, written or removed), and which.
    bool IsHeld(KXOwnFolders::OwnFolder& held) const;
    // The file written strictly earlier: by its date through the platform's local-time conversion,
    // and within one second by the file's own sub-second time, so that two saves written in the
    // same second (a quit and a mission's start) still come in the order they were written.
    bool operator<(const VLSaveGame& other) const;

private:
    VLSaveGameManager* mpOwner = nullptr;
    uint32_t mulMissionId = kNoMission;
    std::string mstrFileName;
    std::string mstrThumbName;
    std::wstring mstrText;
    KXFileDate mFileDate = {};
    // The nanoseconds of the file's last write past its date's second (0 when unknown).
    int64_t mllWrittenNanoseconds = 0;
    // What the last try to read the file found (GetReadError): a read of it changes nothing else.
    mutable int miReadError = 0;
};
