// The save folder and the players' folders in it, as another user who may write in the save
// folder would find them: a player's folder is read, written, renamed and removed in only when it
// is this user's alone (whatever stands in its place otherwise is left as it lies, and told); no
// link in the save folder is followed, for reads or writes, and what is no plain file is refused
// without being waited on; a file at the top that another user owns is none of this user's; the
// save folder is the one opened first, and a player's folder the one first found, whatever is
// renamed meanwhile.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/support/FileBytes.h"
#include "tests/support/ReportLog.h"
#include "zozorev/core/KXFile.h"
#include "zozorev/core/KXFileReplacement.h"
#include "zozorev/core/KXOwnFolders.h"

namespace ownfolders {

namespace fs = std::filesystem;
using Reach = KXOwnFolders::Reach;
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
// game reaches it: only a folder of this user's that nobody else may write in, or his own link to
// one, is read, written, renamed and removed in. Anything else is held, told in words, and left as
// it lies: nothing there is read, and nothing written, renamed or removed.
TEST_F(KXOwnFoldersTest, APlayersFolderIsActedInOnlyWhenItIsHisAlone) {
    enum class Way { kFolder, kOwnLink, kOthers, kFile };
    struct Row {
        const char* mpCase;
        Way meWay;
        fs::perms mPermissions;
        Reach meReach;
        const char* mpWhy;
    };
    std::vector<Row> rows = {
        {"his own folder", Way::kFolder, kMine, Reach::kPlain, nullptr},
        {"his folder alone", Way::kFolder, fs::perms::owner_all, Reach::kPlain, nullptr},
        {"his own link to his folder", Way::kOwnLink, kMine, Reach::kLinked, nullptr},
        {"a folder his group may write in", Way::kFolder, kMine | fs::perms::group_write, Reach::kSharedFolder,
         "'Saves/P1' is a folder other users may write in"},
        {"a sticky folder every user may write in", Way::kFolder, fs::perms::all | fs::perms::sticky_bit, Reach::kSharedFolder,
         "'Saves/P1' is a folder other users may write in"},
        {"a file", Way::kFile, kMine, Reach::kNoFolder, "'Saves/P1' is no folder"},
    };
    // Only the superuser can give a folder to another user.
    if (geteuid() == 0) {
        rows.push_back({"another user's folder", Way::kOthers, kMine, Reach::kOthersFolder, "'Saves/P1' is a folder of another user's"});
        rows.push_back({"another user's folder every user may write in", Way::kOthers, fs::perms::all, Reach::kOthersFolder, nullptr});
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
        UseSaves();
        const auto before = zrtest::FilesAndLinks(row.meWay == Way::kOwnLink ? "Disk" : "Saves");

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
            EXPECT_EQ(zrtest::FilesAndLinks("Saves"), before);
            continue;
        }
        EXPECT_FALSE(bHeld);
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
    }
}

// Two players' folders exchanged while the game runs (another user may rename in the save folder):
// each is still the user's own, but neither is the folder the run found under that name, and
// neither player's saves are read from, or written into, the other's; a new start takes them as
// they lie. A player's folder the game removes and makes anew is his.
TEST_F(KXOwnFoldersTest, TwoPlayersFoldersExchangedAreNeitherPlayers) {
    zrtest::WriteBytes("Saves/P1/Save", kSave);
    zrtest::WriteBytes("Saves/P2/Save", kSecret);
    for (const char* folder : {"Saves/P1", "Saves/P2"}) fs::permissions(folder, kMine);
    UseSaves();
    Bytes read;
    ASSERT_TRUE(Reads("Saves/P1/Save", read));
    ASSERT_TRUE(Reads("Saves/P2/Save", read));
    ASSERT_EQ(renameat2(AT_FDCWD, "Saves/P1", AT_FDCWD, "Saves/P2", RENAME_EXCHANGE), 0);
    const auto before = zrtest::FilesAndLinks("Saves");
    for (const char* player : {"P1", "P2"}) {
        SCOPED_TRACE(player);
        const std::string save = std::string("Saves/") + player + "/Save";
        KXOwnFolders::OwnFolder held;
        ASSERT_TRUE(KXOwnFolders::FindHeldFolder(save, held));
        EXPECT_EQ(held.meReach, Reach::kReplaced);
        EXPECT_EQ(held.Describe(), std::string("'Saves/") + player + "' is another folder than the one the game found there");
        zrtest::ReportLog reports;
        EXPECT_FALSE(Reads(save, read));
        EXPECT_FALSE(KXFile::Delete(save));
        EXPECT_FALSE(KXFileReplacement::Replace(save, kNew));
    }
    EXPECT_EQ(zrtest::FilesAndLinks("Saves"), before);
    // A new start: each folder is the one it finds.
    KXOwnFolders::ForgetFinished();
    ASSERT_TRUE(Reads("Saves/P1/Save", read));
    EXPECT_EQ(read, kSecret);
    // Removed and made anew by the game, it is the player's.
    int error = 0;
    ASSERT_TRUE(KXOwnFolders::RemoveFolder("Saves/P2", error));
    ASSERT_EQ(error, 0);
    ASSERT_TRUE(KXFile::CreateNewDirectory("Saves/P2"));
    EXPECT_TRUE(KXFileReplacement::Replace("Saves/P2/Save", kNew));
    EXPECT_EQ(zrtest::ReadBytes("Saves/P2/Save"), kNew);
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

// A file at the top of the save folder that another user owns (he may write in the save folder)
// is none of this user's: it is not read (it exists), not removed, and a replacement of that name
// gives the new file none of its permissions. His own unfinished file there is his start's to
// clear.
TEST_F(KXOwnFoldersTest, AnotherUsersFileAtTheTopIsNoneOfThisUsers) {
    if (geteuid() != 0) GTEST_SKIP() << "only the superuser can give a file to another user";
    // A new file of this user's is made readable by others, writable by him alone.
    const mode_t mask = umask(022);
    UseSaves();
    zrtest::WriteBytes("Saves/Profiles", kSecret);
    zrtest::WriteBytes("Saves/Planted", kSecret);
    zrtest::WriteBytes("Saves/.Profiles.00000001.00000001.writing", kSecret);
    for (const char* path : {"Saves/Profiles", "Saves/Planted", "Saves/.Profiles.00000001.00000001.writing"}) {
        ASSERT_EQ(chown(path, 65534, 65534), 0);
        fs::permissions(path, fs::perms::all & ~fs::perms::owner_exec & ~fs::perms::group_exec & ~fs::perms::others_exec);
    }
    Bytes read;
    EXPECT_TRUE(KXFile::Exists("Saves/Profiles"));
    EXPECT_FALSE(Reads("Saves/Profiles", read));
    EXPECT_FALSE(KXFile::Delete("Saves/Planted"));
    EXPECT_EQ(zrtest::ReadBytes("Saves/Planted"), kSecret);
    EXPECT_EQ(KXFileReplacement::ClearTemporaries("Saves", true), 0u);
    EXPECT_EQ(zrtest::ReadBytes("Saves/.Profiles.00000001.00000001.writing"), kSecret);
    ASSERT_TRUE(KXFileReplacement::Replace("Saves/Profiles", kNew));
    struct stat status;
    ASSERT_EQ(lstat("Saves/Profiles", &status), 0);
    EXPECT_EQ(status.st_uid, 0u);
    EXPECT_EQ(status.st_mode & (S_IWGRP | S_IWOTH), 0u);
    EXPECT_TRUE(Reads("Saves/Profiles", read));
    EXPECT_EQ(read, kNew);
    umask(mask);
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

}  // namespace ownfolders
