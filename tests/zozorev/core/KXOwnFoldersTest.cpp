// The save folder and the players' folders in it: a player's folder is read, written, renamed and
// removed in only when it is this user's alone (whatever stands in its place otherwise is left as
// it lies, and told with what mends it), and removed once nothing but the game's files is left in
// it (his own link then, the folder it leads to staying); a group of his alone counts as his; no
// link in the save folder is followed, for reads or writes, and what is no plain file is refused
// without being waited on; a path in the save folder that is neither at its top nor in a player's
// folder is refused, never acted on by its path; the save folder is the one opened first, whatever
// is renamed meanwhile.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/support/AccessAcl.h"
#include "tests/support/FileBytes.h"
#include "tests/support/ReportLog.h"
#include "tests/support/SystemGroups.h"
#include "zozorev/core/KXFile.h"
#include "zozorev/core/KXFileReplacement.h"
#include "zozorev/core/KXOwnFolders.h"

namespace ownfolders {

namespace fs = std::filesystem;
using Reach = KXOwnFolders::Reach;
using OwnFolder = KXOwnFolders::OwnFolder;
using Bytes = std::vector<uint8_t>;

const Bytes kSave = {'s', 'a', 'v', 'e'};
const Bytes kSecret = {'s', 'e', 'c', 'r', 'e', 't'};
const Bytes kNew = {'n', 'e', 'w'};
const fs::perms kMine = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                        fs::perms::others_exec;

class KXOwnFoldersTest : public testing::Test {
protected:
    void SetUp() override {
        KXFileReplacement::ResetStatics();
        KXFileReplacement::SetDiskSync(false);
        fs::create_directories("Saves");
    }
    void TearDown() override { KXFileReplacement::ResetStatics(); }

    static void UseSaves() {
        KXOwnFolders::SetOwnSubfolders("Saves", [](const std::string& leaf) { return leaf.rfind("P", 0) == 0; });
    }
    // Whether the file object reads the file, and what.
    static bool Reads(const std::string& path, Bytes& bytes) {
        KXFile file;
        if (file.Open(path, KXFile::ModeRead) != KXFile::NoError) return false;
        bytes.assign(file.GetSize(), 0);
        return bytes.empty() || file.Serialize(static_cast<const void*>(bytes.data()), static_cast<int32_t>(bytes.size())) == 0;
    }
};

// What stands in a player's folder's place (Saves/P1, holding the save "Save"), reached as the
// game reaches it: only a folder of this user's that nobody else may write in (a group of his alone
// counting as his), or his own link to one, is read, written, renamed and removed in, and removed
// with the files the game names once nothing else is left in it (a file another program holds, a
// file of the player's own). Anything else is held, told in words with what mends it, and left as
// it lies: nothing there is read, and nothing written, renamed or removed.
TEST_F(KXOwnFoldersTest, APlayersFolderIsActedInOnlyWhenItIsHisAlone) {
    enum class Way { kFolder, kOwnLink, kOthers, kFile };
    constexpr gid_t kSameGroup = static_cast<gid_t>(-1);
    struct Row {
        const char* mpCase;
        Way meWay;
        fs::perms mPermissions;
        Reach meReach;
        const char* mpWhy;
        // What mends it, the folder's path from the root put for "%s" (quoted) and "%p".
        const char* mpMend = nullptr;
        gid_t mGroup = kSameGroup;
        // Its ACL's bytes (none when empty).
        Bytes mAcl = {};
    };
    // An ACL that lets the user 65534 write.
    const Bytes othersAcl = zrtest::FolderAcl({{zrtest::AclEntry::kUser, 7, 65534}}, 7);
    std::vector<Row> rows = {
        {"his own folder", Way::kFolder, kMine, Reach::kPlain, nullptr},
        {"his folder alone", Way::kFolder, fs::perms::owner_all, Reach::kPlain, nullptr},
        {"his own link to his folder", Way::kOwnLink, kMine, Reach::kLinked, nullptr},
        {"a folder every user may write in", Way::kFolder, fs::perms::all, Reach::kSharedFolder,
         "'Saves/P1' is a folder other users may write in", "make it yours alone: chmod go-w %s"},
        {"a sticky folder every user may write in", Way::kFolder, fs::perms::all | fs::perms::sticky_bit, Reach::kSharedFolder,
         "'Saves/P1' is a folder other users may write in"},
        {"a file", Way::kFile, kMine, Reach::kNoFolder, "'Saves/P1' is no folder",
         "put a folder of yours in its place: mv %s '%p.kept' && mkdir %s"},
        {"a folder an ACL lets another user write in", Way::kFolder, kMine, Reach::kAclFolder,
         "'Saves/P1' is a folder an ACL lets other users write in", "remove its ACL: setfacl -b %s", kSameGroup, othersAcl},
        {"his own link to such a folder", Way::kOwnLink, kMine, Reach::kAclFolder,
         nullptr, "remove its ACL: setfacl -b %s", kSameGroup, othersAcl},
    };
    // Only the superuser can give a folder to another user or group.
    if (geteuid() == 0) {
        rows.push_back({"another user's folder", Way::kOthers, kMine, Reach::kOthersFolder, "'Saves/P1' is a folder of another user's",
                        "make it yours (as root: chown root %s)"});
        rows.push_back({"another user's folder every user may write in", Way::kOthers, fs::perms::all, Reach::kOthersFolder, nullptr});
        if (zrtest::AreGroupsAsTaken()) {
            rows.push_back({"a folder his own group, him alone, may write in", Way::kFolder, kMine | fs::perms::group_write,
                            Reach::kPlain, nullptr, nullptr, zrtest::kSuperuserGroup});
            rows.push_back({"his own link to such a folder", Way::kOwnLink, kMine | fs::perms::group_write, Reach::kLinked, nullptr,
                            nullptr, zrtest::kSuperuserGroup});
            rows.push_back({"a folder a group that holds another user may write in", Way::kFolder, kMine | fs::perms::group_write,
                            Reach::kSharedFolder, "'Saves/P1' is a folder other users may write in",
                            "make it yours alone: chmod go-w %s", zrtest::kOthersGroup});
        }
    }
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mpCase);
        fs::remove_all("Saves");
        fs::remove_all("Disk");
        fs::create_directories("Saves");
        const fs::path lying = row.meWay == Way::kOwnLink ? "Disk/P1" : "Saves/P1";
        if (row.meWay == Way::kFile) {
            zrtest::WriteBytes("Saves/P1", kSave);
        } else {
            zrtest::WriteBytes(lying / "Save", kSave);
            zrtest::WriteBytes(lying / "Save_t", kSave);
            fs::permissions(lying, row.mPermissions);
        }
        if (row.meWay == Way::kOwnLink) fs::create_directory_symlink(fs::absolute("Disk/P1"), "Saves/P1");
        if (row.meWay == Way::kOthers) {
            ASSERT_EQ(chown("Saves/P1", 65534, 65534), 0);
        }
        if (row.mGroup != kSameGroup) {
            ASSERT_EQ(chown(lying.c_str(), static_cast<uid_t>(-1), row.mGroup), 0);
        }
        if (!row.mAcl.empty()) {
            ASSERT_TRUE(zrtest::SetAcl(lying, row.mAcl));
        }
        UseSaves();
        const char* const lies = row.meWay == Way::kOwnLink ? "Disk" : "Saves";
        const auto before = zrtest::FilesAndLinks(lies);

        const KXOwnFolders::OwnFolder reached = KXOwnFolders::ReachOwnSubfolder("P1");
        EXPECT_EQ(reached.meReach, row.meReach);
        KXOwnFolders::OwnFolder held;
        const bool bHeld = KXOwnFolders::FindHeldFolder("Saves/P1/Save", held);
        Bytes read;
        if (!reached.IsWritable()) {
            EXPECT_TRUE(bHeld);
            if (row.mpWhy != nullptr) {
                EXPECT_EQ(held.Describe(), row.mpWhy);
            }
            if (row.mpMend != nullptr) {
                // "%s" the folder's path from the root, quoted; "%p" the same unquoted.
                std::string mend = row.mpMend;
                const std::string folder = (fs::current_path() / "Saves/P1").string();
                for (size_t place; (place = mend.find("%s")) != std::string::npos;) mend.replace(place, 2, "'" + folder + "'");
                for (size_t place; (place = mend.find("%p")) != std::string::npos;) mend.replace(place, 2, folder);
                EXPECT_EQ(held.Mend(), mend);
            }
            zrtest::ReportLog reports;
            EXPECT_FALSE(KXFile::Exists("Saves/P1/Save"));
            EXPECT_FALSE(Reads("Saves/P1/Save", read));
            EXPECT_FALSE(KXFile::HoldsBytes("Saves/P1/Save", kSave.data(), kSave.size()));
            EXPECT_FALSE(KXFile::Delete("Saves/P1/Save_t"));
            EXPECT_FALSE(KXFile::Rename("Saves/P1/Save", "Saves/P1/Kept"));
            int error = 0;
            EXPECT_TRUE(KXOwnFolders::Touch("Saves/P1/Save", error));
            EXPECT_NE(error, 0);
            EXPECT_FALSE(KXFileReplacement::Replace("Saves/P1/Save", kNew));
            EXPECT_FALSE(KXFileReplacement::Replace("Saves/P1/Other", kNew));
            std::vector<std::string> left;
            EXPECT_TRUE(KXOwnFolders::RemoveFolder("Saves/P1", [](const std::string&) { return true; }, left, error));
            EXPECT_EQ(error, EPERM);
            EXPECT_TRUE(left.empty());
            EXPECT_EQ(zrtest::FilesAndLinks(lies), before);
            continue;
        }
        EXPECT_FALSE(bHeld);
        EXPECT_EQ(reached.Mend(), "");
        EXPECT_TRUE(KXFile::Exists("Saves/P1/Save"));
        EXPECT_TRUE(Reads("Saves/P1/Save", read));
        EXPECT_EQ(read, kSave);
        EXPECT_TRUE(KXFile::HoldsBytes("Saves/P1/Save", kSave.data(), kSave.size()));
        EXPECT_TRUE(KXFile::Delete("Saves/P1/Save_t"));
        EXPECT_TRUE(KXFile::Rename("Saves/P1/Save", "Saves/P1/Kept"));
        EXPECT_TRUE(KXFileReplacement::Replace("Saves/P1/Save", kNew));
        EXPECT_EQ(zrtest::ReadBytes(lying / "Save"), kNew);
        EXPECT_EQ(zrtest::ReadBytes(lying / "Kept"), kSave);
        EXPECT_FALSE(fs::exists(lying / "Save_t"));

        // Removed with the files it names, a write's unfinished file among them once no program
        // holds it; anything else keeps the folder, and the link to it.
        const std::string unfinished = ".Save.00000001.00000002.writing";
        zrtest::WriteBytes(lying / unfinished, kNew);
        zrtest::WriteBytes(lying / "notes.txt", kSecret);
        const int holder = open((lying / unfinished).c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(holder, 0);
        ASSERT_EQ(flock(holder, LOCK_EX | LOCK_NB), 0);
        const auto own = [&](const std::string& leaf) { return leaf == "Save" || leaf == "Kept" || leaf == unfinished; };
        std::vector<std::string> left;
        int error = 0;
        EXPECT_TRUE(KXOwnFolders::RemoveFolder("Saves/P1", own, left, error));
        EXPECT_EQ(error, ENOTEMPTY);
        EXPECT_EQ(left, (std::vector<std::string>{unfinished, "notes.txt"}));
        EXPECT_FALSE(fs::exists(lying / "Save"));
        EXPECT_FALSE(fs::exists(lying / "Kept"));
        EXPECT_TRUE(fs::exists(fs::symlink_status("Saves/P1")));
        close(holder);
        EXPECT_TRUE(KXOwnFolders::RemoveFolder("Saves/P1", own, left, error));
        EXPECT_EQ(error, ENOTEMPTY);
        EXPECT_EQ(left, std::vector<std::string>{"notes.txt"});
        EXPECT_EQ(zrtest::ReadBytes(lying / "notes.txt"), kSecret);
        fs::remove(lying / "notes.txt");
        EXPECT_TRUE(KXOwnFolders::RemoveFolder("Saves/P1", own, left, error));
        EXPECT_EQ(error, 0);
        EXPECT_TRUE(left.empty());
        EXPECT_FALSE(fs::exists(fs::symlink_status("Saves/P1")));
        // The folder a link led to is his, not the game's: it stays.
        EXPECT_EQ(fs::is_directory(lying), row.meWay == Way::kOwnLink);
        // Nothing there is nothing to do.
        EXPECT_TRUE(KXOwnFolders::RemoveFolder("Saves/P1", own, left, error));
        EXPECT_EQ(error, 0);
    }
}

// No link in the save folder is followed: the profiles file and a player's save, each a link to a
// private file of the player's elsewhere, are neither read nor written through; they exist (the
// name is taken), their reads are refused, a replacement puts the file in the link's place, and a
// removal removes the link alone.
TEST_F(KXOwnFoldersTest, NoLinkInTheSaveFolderIsFollowed) {
    zrtest::WriteBytes("Private/secret", kSecret);
    zrtest::WriteBytes("Private/other", kSecret);
    fs::create_directories("Saves/P1");
    fs::permissions("Saves/P1", kMine);
    UseSaves();
    for (const std::string path : {"Saves/Profiles", "Saves/P1/QuickSave"}) {
        SCOPED_TRACE(path);
        fs::create_symlink(fs::absolute("Private/secret"), path);
        fs::create_symlink(fs::absolute("Private/other"), path + "_t");
        Bytes read;
        EXPECT_TRUE(KXFile::Exists(path));
        EXPECT_FALSE(Reads(path, read));
        EXPECT_FALSE(KXFile::HoldsBytes(path, kSecret.data(), kSecret.size()));
        EXPECT_TRUE(KXFileReplacement::Replace(path, kNew));
        EXPECT_FALSE(fs::is_symlink(path));
        EXPECT_EQ(zrtest::ReadBytes(path), kNew);
        EXPECT_TRUE(KXFile::Delete(path + "_t"));
        EXPECT_FALSE(fs::exists(fs::symlink_status(path + "_t")));
        EXPECT_EQ(zrtest::ReadBytes("Private/secret"), kSecret);
        EXPECT_EQ(zrtest::ReadBytes("Private/other"), kSecret);
    }
}

// What is no plain file is refused as an unreadable file is, at once, never waited on: a FIFO in
// the profiles file's place, in a save's place, and outside the save folder (a data file), and a
// folder; nobody ever opens their other ends.
TEST_F(KXOwnFoldersTest, WhatIsNoPlainFileIsRefusedWithoutWaiting) {
    fs::create_directories("Saves/P1");
    fs::permissions("Saves/P1", kMine);
    fs::create_directories("Data");
    UseSaves();
    for (const char* path : {"Saves/Profiles", "Saves/P1/Restart", "Data/level.res"}) {
        SCOPED_TRACE(path);
        ASSERT_EQ(mkfifo(path, 0666), 0);
        Bytes read;
        zrtest::ReportLog reports;
        EXPECT_FALSE(Reads(path, read));
        EXPECT_FALSE(KXFile::HoldsBytes(path, kSave.data(), 0));
        // The save folder's name is taken all the same; elsewhere a FIFO is no file.
        EXPECT_EQ(KXFile::Exists(path), std::string(path).rfind("Saves/", 0) == 0);
        int descriptor = -1;
        int error = 0;
        if (KXOwnFolders::OpenFile(path, O_RDONLY, descriptor, error)) {
            EXPECT_EQ(descriptor, -1);
            EXPECT_EQ(error, ENXIO);
        }
    }
    fs::create_directories("Saves/P1/Folder");
    Bytes read;
    EXPECT_FALSE(Reads("Saves/P1/Folder", read));
}

// The save folder is the one opened first: renamed away and another made in its name, it is still
// the one read and written in; removed, the one made anew in its name is.
TEST_F(KXOwnFoldersTest, TheSaveFolderIsTheOneOpenedFirst) {
    zrtest::WriteBytes("Saves/Profiles", kSave);
    UseSaves();
    fs::rename("Saves", "Moved");
    zrtest::WriteBytes("Saves/Profiles", kSecret);
    Bytes read;
    EXPECT_TRUE(Reads("Saves/Profiles", read));
    EXPECT_EQ(read, kSave);
    EXPECT_TRUE(KXFileReplacement::Replace("Saves/Profiles", kNew));
    EXPECT_EQ(zrtest::ReadBytes("Moved/Profiles"), kNew);
    EXPECT_EQ(zrtest::ReadBytes("Saves/Profiles"), kSecret);
    fs::remove_all("Moved");
    EXPECT_TRUE(KXFileReplacement::Replace("Saves/Profiles", kNew));
    EXPECT_EQ(zrtest::ReadBytes("Saves/Profiles"), kNew);
}

// A path in the save folder that lies neither at its top nor in a player's folder (a folder that is
// no player's, or deeper in one) is refused for every operation, never acted on by its path: what
// lies there stays as it is, and no file is made there.
TEST_F(KXOwnFoldersTest, APathNeitherAtTheTopNorInAPlayersFolderIsRefused) {
    zrtest::WriteBytes("Saves/Other/Save", kSave);
    zrtest::WriteBytes("Saves/P1/Deeper/Save", kSave);
    fs::permissions("Saves/P1", kMine);
    UseSaves();
    const auto before = zrtest::FilesAndLinks("Saves");
    for (const std::string path : {"Saves/Other/Save", "Saves/P1/Deeper/Save", "Saves/Other/New"}) {
        SCOPED_TRACE(path);
        EXPECT_TRUE(KXOwnFolders::IsSaveFolderPath(path));
        const KXOwnFolders::Place place(path);
        EXPECT_TRUE(place.IsInside());
        EXPECT_EQ(place.GetFolder(), -1);
        EXPECT_EQ(place.GetError(), EPERM);
        EXPECT_EQ(place.Describe(), "'" + path + "' lies in the save folder outside the players' folders");
        zrtest::ReportLog reports;
        Bytes read;
        EXPECT_FALSE(KXFile::Exists(path));
        EXPECT_FALSE(Reads(path, read));
        EXPECT_FALSE(KXFile::Delete(path));
        EXPECT_FALSE(KXFile::Rename(path, path + ".kept"));
        EXPECT_FALSE(KXFileReplacement::Replace(path, kNew));
        KXFile written;
        EXPECT_NE(written.Open(path, KXFile::ModeWrite), KXFile::NoError);
    }
    EXPECT_EQ(zrtest::FilesAndLinks("Saves"), before);
}

// Two players' folders, each his own link to a folder elsewhere, both reached; the save folder is
// removed during the play and the game makes it again, with a player's folder: the next save goes
// into the new folder (no stale memory of the links finished in the folder removed).
TEST_F(KXOwnFoldersTest, TheSaveFolderRemovedUnderLinkedPlayersIsMadeAnewAndSavedIn) {
    for (const char* player : {"P1", "P2"}) {
        zrtest::WriteBytes(fs::path("Disk") / player / "Save", kSave);
        fs::permissions(fs::path("Disk") / player, kMine);
        fs::create_directory_symlink(fs::absolute(fs::path("Disk") / player), fs::path("Saves") / player);
    }
    UseSaves();
    for (const char* player : {"P1", "P2"}) EXPECT_EQ(KXOwnFolders::ReachOwnSubfolder(player).meReach, Reach::kLinked);
    fs::remove_all("Saves");
    int error = 0;
    ASSERT_TRUE(KXOwnFolders::MakeFolder("Saves", error));
    ASSERT_EQ(error, 0);
    ASSERT_TRUE(KXOwnFolders::MakeFolder("Saves/P1", error));
    ASSERT_EQ(error, 0);
    KXOwnFolders::OwnFolder held;
    EXPECT_FALSE(KXOwnFolders::FindHeldFolder("Saves/P1/QuickSave", held));
    EXPECT_TRUE(KXFileReplacement::Replace("Saves/P1/QuickSave", kNew));
    EXPECT_EQ(zrtest::ReadBytes("Saves/P1/QuickSave"), kNew);
    EXPECT_EQ(zrtest::ReadBytes("Disk/P1/Save"), kSave);
    EXPECT_FALSE(fs::exists("Disk/P1/QuickSave"));
}

// The way to a player's folder that is his own link (Saves/P1 -> <root>/Way/...): every folder on
// it root's or his and writable by nobody else (a sticky one passes on to an entry of root's or
// his), every link on it root's or his, followed with its own way; anything else holds the folder,
// named with the folder or link that fails, and nothing is written there.
TEST_F(KXOwnFoldersTest, TheWayOfALinkedPlayersFolderIsJudgedFromTheRoot) {
    const fs::path root = fs::absolute("Way");
    struct Row {
        const char* mpCase;
        // The link's text, from `root`, after the tree is made by `mpMake`.
        const char* mpText;
        void (*mpMake)(const fs::path& root);
        Reach meReach;
        // The folder or link on the way told, from `root` (empty: none).
        const char* mpWay;
    };
    std::vector<Row> rows = {
        {"a folder above others may write in", "Shared/Disk",
         [](const fs::path& r) { fs::permissions(r / "Shared", fs::perms::all); }, Reach::kSharedFolder, "Shared"},
        {"a sticky folder above others may write in, his entry in it", "Shared/Disk",
         [](const fs::path& r) { fs::permissions(r / "Shared", fs::perms::all | fs::perms::sticky_bit); }, Reach::kLinked, ""},
        {"his own link on the way, through his own link", "Hop/Disk",
         [](const fs::path& r) { fs::create_directory_symlink("Shared", r / "Hop"); }, Reach::kLinked, ""},
        {"a link on the way into a folder others may write in", "Hop/Disk",
         [](const fs::path& r) {
             fs::create_directory_symlink(r / "Shared", r / "Hop");
             fs::permissions(r / "Shared", fs::perms::all);
         },
         Reach::kSharedFolder, "Shared"},
        {"a loop of links", "Loop/Disk",
         [](const fs::path& r) {
             fs::create_directory_symlink("Back", r / "Loop");
             fs::create_directory_symlink("Loop", r / "Back");
         },
         Reach::kUnreachable, ""},
    };
    // Only the superuser can give a file to another user.
    if (geteuid() == 0) {
        rows.push_back({"a sticky folder above, another user's entry in it", "Shared/Other/Disk",
                        [](const fs::path& r) {
                            fs::permissions(r / "Shared", fs::perms::all | fs::perms::sticky_bit);
                            fs::create_directories(r / "Other/Disk");
                            fs::rename(r / "Other", r / "Shared/Other");
                            ASSERT_EQ(chown((r / "Shared/Other").c_str(), 65534, 65534), 0);
                        },
                        Reach::kOthersFolder, "Shared/Other"});
        rows.push_back({"another user's link on the way", "Hop/Disk",
                        [](const fs::path& r) {
                            fs::create_directory_symlink("Shared", r / "Hop");
                            ASSERT_EQ(lchown((r / "Hop").c_str(), 65534, 65534), 0);
                        },
                        Reach::kOthersLink, "Hop"});
    }
    UseSaves();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mpCase);
        fs::remove_all(root);
        fs::remove("Saves/P1");
        fs::create_directories(root / "Shared/Disk");
        for (const fs::path& folder : {root, root / "Shared", root / "Shared/Disk"}) fs::permissions(folder, kMine);
        row.mpMake(root);
        fs::create_directory_symlink(root / row.mpText, "Saves/P1");
        KXOwnFolders::ForgetFinished();
        const KXOwnFolders::OwnFolder reached = KXOwnFolders::ReachOwnSubfolder("P1");
        EXPECT_EQ(reached.meReach, row.meReach);
        EXPECT_EQ(reached.mstrWay, *row.mpWay == '\0' ? std::string() : (root / row.mpWay).string());
        if (row.meReach == Reach::kUnreachable) EXPECT_EQ(reached.miError, ELOOP);
        const bool written = KXFileReplacement::Replace("Saves/P1/Save", kSave);
        EXPECT_EQ(written, row.meReach == Reach::kLinked);
        OwnFolder held;
        EXPECT_EQ(KXOwnFolders::FindHeldFolder("Saves/P1/Save", held), row.meReach != Reach::kLinked);
    }
    // Told with the folder on the way that fails, and what mends it.
    fs::remove_all(root);
    fs::create_directories(root / "Shared/Disk");
    fs::permissions(root / "Shared", fs::perms::all);
    fs::remove("Saves/P1");
    fs::create_directory_symlink(root / "Shared/Disk", "Saves/P1");
    const KXOwnFolders::OwnFolder shared = KXOwnFolders::ReachOwnSubfolder("P1");
    const std::string way = (root / "Shared").string();
    EXPECT_EQ(shared.Describe(), "'Saves/P1' leads to '" + (root / "Shared/Disk").string() + "' by way of '" + way +
                                     "', a folder other users may write in");
    EXPECT_EQ(shared.Mend(), "make it yours alone: chmod go-w '" + way + "'");
}

// The save folder is reached from the folder the caller judged, never by its path again, and
// judged at each use: made writable by others, nothing is written there and the reason names it;
// made his alone again, it is written in once more.
TEST_F(KXOwnFoldersTest, TheSaveFolderIsReachedFromItsJudgedParentAndJudgedAtEachUse) {
    fs::create_directories("Game/Data/Savegame/P1");
    const int data = open("Game/Data", O_PATH | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(data, 0);
    KXOwnFolders::SetParent("Game/Data", data);
    close(data);
    // Another Data in its place after the judgement: the judged one is used.
    fs::rename("Game", "Judged");
    fs::create_directories("Game/Data/Savegame/P1");
    KXOwnFolders::SetOwnSubfolders("Game/Data/Savegame", [](const std::string& leaf) { return leaf == "P1"; });
    ASSERT_TRUE(KXFileReplacement::Replace("Game/Data/Savegame/P1/Save", kSave));
    EXPECT_TRUE(fs::exists("Judged/Data/Savegame/P1/Save"));
    EXPECT_FALSE(fs::exists("Game/Data/Savegame/P1/Save"));

    fs::permissions("Judged/Data/Savegame", fs::perms::all);
    EXPECT_FALSE(KXFileReplacement::Replace("Game/Data/Savegame/P1/Save", kNew));
    EXPECT_FALSE(KXFileReplacement::Replace("Game/Data/Savegame/Profiles", kNew));
    OwnFolder held;
    ASSERT_TRUE(KXOwnFolders::FindHeldFolder("Game/Data/Savegame/Profiles", held));
    EXPECT_EQ(held.Describe(), "'Game/Data/Savegame' is a folder other users may write in");
    EXPECT_EQ(zrtest::ReadBytes("Judged/Data/Savegame/P1/Save"), kSave);
    EXPECT_FALSE(fs::exists("Judged/Data/Savegame/Profiles"));

    fs::permissions("Judged/Data/Savegame", kMine);
    EXPECT_TRUE(KXFileReplacement::Replace("Game/Data/Savegame/P1/Save", kNew));
    EXPECT_EQ(zrtest::ReadBytes("Judged/Data/Savegame/P1/Save"), kNew);
    KXOwnFolders::SetParent(std::string(), -1);
}

// A path as a shell command takes it: what bash gives back for the printed text is the path.
TEST(KXOwnFoldersCommandPath, APrintedPathRunsAsItIs) {
    const std::vector<std::string> paths = {"/home/rob/orrin vale", "/home/rob/tab\there", "/home/rob/line\nbreak",
                                            "/home/rob/rob's game", "/home/rob/back\\slash", "/home/rob/bell\x07\x7f"};
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        const std::string printed = KXOwnFolders::CommandPath(path);
        EXPECT_EQ(printed.find_first_of("\t\n\x07\x7f"), std::string::npos) << printed;
        const fs::path script = fs::absolute("print.sh");
        {
            std::FILE* file = std::fopen(script.c_str(), "w");
            ASSERT_NE(file, nullptr);
            std::fprintf(file, "printf %%s %s", printed.c_str());
            std::fclose(file);
        }
        std::FILE* shell = popen(("bash '" + script.string() + "'").c_str(), "r");
        ASSERT_NE(shell, nullptr);
        std::string given;
        char buffer[256];
        for (size_t read; (read = std::fread(buffer, 1, sizeof buffer, shell)) > 0;) given.append(buffer, read);
        EXPECT_EQ(pclose(shell), 0);
        EXPECT_EQ(given, path);
    }
    EXPECT_EQ(KXOwnFolders::CommandPath("/home/rob/orrin vale"), "'/home/rob/orrin vale'");
    EXPECT_EQ(KXOwnFolders::CommandPath("/home/rob/tab\there"), "$'/home/rob/tab\\there'");
}

// A folder's ACL counts as its mode does: judged on the descriptor opened (one opened to read, and
// one opened only to reach it, whose attributes the system reads through its name in /proc), a
// folder of his is refused when its ACL lets a user other than him write in it, or a group that
// holds anybody but him, the mask allowing; its owning group writes what its own entry, masked,
// allows, whatever the mode's group bits (the mask) show. Judged whole, a folder refused for its ACL
// is judged as well by what its mode lets once the ACL is removed (the owning group's own entry
// then unmasked), and another user's folder as well as if it were his: what one round of commands
// must mend besides. Bytes that are no such ACL are refused, none read past their end.
TEST_F(KXOwnFoldersTest, AFoldersAclCountsAsItsModeDoes) {
    using Entry = zrtest::AclEntry;
    constexpr gid_t kSameGroup = static_cast<gid_t>(-1);
    const uint32_t me = geteuid();
    struct Row {
        const char* mpCase;
        Bytes mAcl;
        Reach meReach;
        fs::perms mPermissions = kMine;
        gid_t mGroup = kSameGroup;
        // What else is to be mended (JudgeWhole), and the folder's owner.
        bool mbAclToo = false;
        bool mbModeToo = false;
        uid_t mOwner = static_cast<uid_t>(-1);
    };
    std::vector<Row> rows = {
        {"no ACL", {}, Reach::kPlain},
        {"a named user who may write", zrtest::FolderAcl({{Entry::kUser, 7, 65534}}, 7), Reach::kAclFolder},
        {"a named user who may write, masked off", zrtest::FolderAcl({{Entry::kUser, 7, 65534}}, 5), Reach::kPlain},
        {"a named user who may only read", zrtest::FolderAcl({{Entry::kUser, 5, 65534}}, 7), Reach::kPlain},
        {"himself named", zrtest::FolderAcl({{Entry::kUser, 7, me}}, 7), Reach::kPlain},
        {"a named group that holds another user", zrtest::FolderAcl({{Entry::kGroup, 7, 65534}}, 7), Reach::kAclFolder},
        // Mode 777 with an ACL: removing it leaves every user's right to write.
        {"a named user who may write, and every user",
         zrtest::AclBytes({{Entry::kUserObj, 7}, {Entry::kUser, 7, 65534}, {Entry::kGroupObj, 5}, {Entry::kMask, 7}, {Entry::kOther, 7}}),
         Reach::kAclFolder, kMine, kSameGroup, false, true},
        // Longer than the room first given to it: read whole all the same, its last entry too.
        {"forty readers named, then a user who may write", [] {
             std::vector<Entry> named;
             for (uint32_t id = 1000; id < 1040; ++id) named.push_back({Entry::kUser, 5, id});
             named.push_back({Entry::kUser, 7, 65534});
             return zrtest::FolderAcl(named, 7);
         }(), Reach::kAclFolder},
    };
    if (geteuid() == 0 && zrtest::AreGroupsAsTaken()) {
        rows.push_back({"a named group that holds him alone", zrtest::FolderAcl({{Entry::kGroup, 7, zrtest::kSuperuserGroup}}, 7),
                        Reach::kPlain});
        rows.push_back({"no ACL, a group of others that may write", {}, Reach::kSharedFolder, kMine | fs::perms::group_write,
                        zrtest::kOthersGroup});
        rows.push_back({"its owning group of others, which may write", zrtest::FolderAcl({{Entry::kUser, 5, 65534}}, 7, 7),
                        Reach::kSharedFolder, kMine, zrtest::kOthersGroup});
        // The mode's group bits show the mask, rwx: the owning group's own entry tells.
        rows.push_back({"its owning group of others, which may only read", zrtest::FolderAcl({{Entry::kUser, 7, me}}, 7, 5),
                        Reach::kPlain, kMine, zrtest::kOthersGroup});
        // Mode 775: once the ACL is removed, the owning group's own entry is the mode's.
        rows.push_back({"a named user who may write, and its owning group of others", zrtest::FolderAcl({{Entry::kUser, 7, 65534}}, 7, 7),
                        Reach::kAclFolder, kMine, zrtest::kOthersGroup, false, true});
        rows.push_back({"a named user who may write, and its owning group his alone", zrtest::FolderAcl({{Entry::kUser, 7, 65534}}, 7, 7),
                        Reach::kAclFolder, kMine, zrtest::kSuperuserGroup});
        rows.push_back({"another user's, an ACL letting a user write", zrtest::FolderAcl({{Entry::kUser, 7, 65534}}, 7),
                        Reach::kOthersFolder, kMine, kSameGroup, true, false, 65534});
        rows.push_back({"another user's, every user may write", {}, Reach::kOthersFolder, fs::perms::all, kSameGroup, false, true, 65534});
        rows.push_back({"another user's, his alone", {}, Reach::kOthersFolder, kMine, kSameGroup, false, false, 65534});
    }
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mpCase);
        fs::remove_all("Folder");
        fs::create_directory("Folder");
        fs::permissions("Folder", row.mPermissions);
        if (row.mGroup != kSameGroup || row.mOwner != static_cast<uid_t>(-1)) {
            ASSERT_EQ(chown("Folder", row.mOwner, row.mGroup), 0);
        }
        if (!row.mAcl.empty()) {
            ASSERT_TRUE(zrtest::SetAcl("Folder", row.mAcl));
        }
        for (const int flags : {O_RDONLY, O_PATH}) {
            SCOPED_TRACE(flags == O_PATH ? "O_PATH" : "O_RDONLY");
            const int descriptor = open("Folder", flags | O_DIRECTORY | O_CLOEXEC);
            ASSERT_GE(descriptor, 0);
            struct stat status;
            ASSERT_EQ(fstat(descriptor, &status), 0);
            EXPECT_EQ(KXOwnFolders::Judge(descriptor, status), row.meReach);
            const KXOwnFolders::Judged whole = KXOwnFolders::JudgeWhole(descriptor, status);
            EXPECT_EQ(whole.meReach, row.meReach);
            EXPECT_EQ(whole.mbAclToo, row.mbAclToo);
            EXPECT_EQ(whole.mbModeToo, row.mbModeToo);
            close(descriptor);
        }
    }

    // Bytes the system would never keep, judged as they come.
    struct stat status {};
    status.st_uid = me;
    status.st_mode = S_IFDIR | 0755;
    const Bytes whole = zrtest::FolderAcl({{Entry::kUser, 5, 65534}}, 7);
    Bytes version = whole;
    version[0] = 1;
    const struct {
        const char* mpCase;
        Bytes mAcl;
        Reach meReach;
    } blobs[] = {
        {"a whole ACL", whole, Reach::kPlain},
        {"no bytes", {}, Reach::kAclUnread},
        {"a head cut short", {2, 0}, Reach::kAclUnread},
        {"an entry cut short", Bytes(whole.begin(), whole.end() - 3), Reach::kAclUnread},
        {"another version", version, Reach::kAclUnread},
        {"a tag unknown", zrtest::AclBytes({{Entry::kUserObj, 7}, {0x40, 7, 65534}}), Reach::kAclUnread},
        {"a named user with write and no mask", zrtest::AclBytes({{Entry::kUserObj, 7}, {Entry::kUser, 2, 65534}}), Reach::kAclFolder},
    };
    for (const auto& blob : blobs) {
        SCOPED_TRACE(blob.mpCase);
        // A copy of its own size: a read past its end is caught by the sanitizers.
        const std::vector<uint8_t> bytes(blob.mAcl);
        EXPECT_EQ(KXOwnFolders::JudgeAcl(bytes.data(), bytes.size(), status).meReach, blob.meReach);
    }
}

}  // namespace ownfolders
