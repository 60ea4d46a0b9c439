// The profiles file and the players' "Player" files are written whole or not at all, together, as
// one set: a disk that refuses any byte of them or of their record, or a program stopped at any
// byte, leaves every one of them as it was, read back whole; the flush and the rename of each file
// refused, by its path, leaves the next start them all old or all new, file by file; a stopped
// program's temporary file is cleared at the next start (or with the player's folder when he is
// deleted: VLPlayerProfileDeletionTest.cpp). A file that holds its bytes already is not written
// again, unless a set of the run has yet to put its own bytes in its place.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "orrinvale/campaign/VLPlayerProfile.h"
#include "orrinvale/campaign/VLPlayerProfileManager.h"
#include "orrinvale/campaign/VLSaveGame.h"
#include "tests/support/FileBytes.h"
#include "tests/support/ProfileFilesTest.h"
#include "tests/support/ReportLog.h"
#include "tests/support/ServiceDoubles.h"
#include "zozorev/core/KXChecksum.h"
#include "zozorev/core/KXFileReplacement.h"
#include "zozorev/core/KXReplacementSet.h"

namespace {

namespace fs = std::filesystem;
using FaultKind = KXFileReplacement::FaultKind;

class PlayerProfileWritesTest : public zrtest::ProfileFilesTest {
protected:
    // Every file of the save folder and its players' folders, with its bytes.
    static std::map<std::string, std::vector<uint8_t>> Files() {
        std::map<std::string, std::vector<uint8_t>> files;
        for (const auto& entry : fs::recursive_directory_iterator("Data/Savegame"))
            if (entry.is_regular_file()) files[entry.path().string()] = zrtest::ReadBytes(entry.path());
        return files;
    }
    // Ann renamed and richer, a save of Bert's: every one of the three files changes.
    static void Change() {
        VLPlayerProfile* ann = Manager().GetProfile(0u);
        VLPlayerProfile* bert = Manager().GetProfile(1u);
        ASSERT_NE(ann, nullptr);
        ASSERT_NE(bert, nullptr);
        ann->SetName(L"Annabel of the Vale");
        ann->mSoundConfig.muwMusicLevel = 9;
        bert->CreateSaveGame(L"Before the gate");
    }

    zrtest::GlobalOptionsDouble mOptions;
    zrtest::Installed<VLGlobalOptionsInterface> mInstalledOptions{&mOptions};
};

TEST_F(PlayerProfileWritesTest, TheProfilesStoppedAtEveryByteAreAsTheyWereAndReadWhole) {
    VLPlayerProfile* ann = Manager().AddProfile(L"Ann", VLPlayerProfile::Easy);
    VLPlayerProfile* bert = Manager().AddProfile(L"Bert", VLPlayerProfile::Hard);
    ann->CreateSaveGame(L"Spring");
    bert->CreateSaveGame(L"Quick", "QuickSave");
    Manager().SetActiveProfile(ann);
    ASSERT_TRUE(Manager().Save());
    const auto old = Files();
    ASSERT_EQ(old.size(), 3u);
    // What the changed profiles write: the three files, each whole.
    Change();
    KXFileReplacement::SetFault({});
    ASSERT_TRUE(Manager().Save());
    const uint64_t total = KXFileReplacement::GetBytesWritten();
    const auto changed = Files();
    for (const auto& [name, bytes] : changed) EXPECT_NE(bytes, old.at(name)) << name;
    // The profiles file, each player's, then their record.
    const std::vector<std::string> set = {"Data/Savegame/Profiles", "Data/Savegame/Profile_000/Player",
                                          "Data/Savegame/Profile_001/Player", "Data/Savegame/.Profiles.commit"};
    const std::vector<KXFileReplacement::Written> written = KXFileReplacement::GetWrittenFiles();
    ASSERT_EQ(written.size(), set.size());
    for (size_t i = 0; i < set.size(); ++i) {
        EXPECT_EQ(written[i].mstrPath, set[i]);
        if (i + 1 < set.size()) EXPECT_EQ(written[i].mullBytes, changed.at(set[i]).size()) << set[i];
    }
    // Saved again unchanged: nothing is written.
    KXFileReplacement::SetFault({});
    ASSERT_TRUE(Manager().Save());
    EXPECT_EQ(KXFileReplacement::GetBytesWritten(), 0u);

    // Each fault with whether the set is committed: a flush refused anywhere, the rename of the
    // record or of the first file (the profiles file) refuses it; a later file's rename refused
    // leaves that file to the next start.
    struct Row {
        KXFileReplacement::Fault mFault;
        bool mbCommitted;
    };
    std::vector<Row> rows = {{{FaultKind::kFlush, 0, "Profiles"}, false},
                             {{FaultKind::kFlush, 0, "Player"}, false},
                             {{FaultKind::kRename, 0, "Player"}, true}};
    for (size_t i = 0; i < set.size(); ++i) {
        rows.push_back({{FaultKind::kFlush, 0, set[i]}, false});
        rows.push_back({{FaultKind::kRename, 0, set[i]}, i == 1 || i == 2});
    }
    for (uint64_t byte = 0; byte <= total; ++byte) {
        if (byte < total) rows.push_back({{FaultKind::kWrite, byte, ""}, false});
        rows.push_back({{FaultKind::kStop, byte, ""}, false});
    }
    for (const Row& row : rows) {
        const KXFileReplacement::Fault& fault = row.mFault;
        SCOPED_TRACE(testing::Message() << "fault " << static_cast<int>(fault.meKind) << " at byte " << fault.mullByte
                                        << " of " << fault.mstrFile);
        for (const auto& [name, bytes] : old) zrtest::WriteBytes(name, bytes);
        Manager().Reset();
        ASSERT_TRUE(Manager().Load());
        Change();
        KXFileReplacement::SetFault(fault);
        {
            zrtest::ReportLog reports;
            EXPECT_EQ(Manager().Save(), row.mbCommitted);
            ASSERT_FALSE(reports.Messages().empty());
        }
        // The next start: the files all old or all new, read whole, nothing else.
        KXFileReplacement::SetFault({});
        KXReplacementSet::ForgetUnfinished();
        // A stopped program leaves the files it had begun, the last one cut.
        EXPECT_EQ(KXFileReplacement::ClearTemporaries("Data/Savegame", true) > 0, fault.meKind == FaultKind::kStop);
        EXPECT_EQ(Files(), row.mbCommitted ? changed : old);
        Manager().Reset();
        zrtest::ReportLog reports;
        ASSERT_TRUE(Manager().Load());
        // Read whole: nothing of the profiles reported (the missing key sets' reports aside).
        for (const std::string& message : reports.Messages())
            EXPECT_EQ(message.find("rofile"), std::string::npos) << message;
        EXPECT_TRUE(Manager().GetKeptArchive().empty());
        ASSERT_EQ(Manager().GetProfileCount(), 2u);
        EXPECT_EQ(Manager().GetActiveProfile(), Manager().GetProfile(0u));
        EXPECT_EQ(Manager().GetProfile(0u)->GetName(), row.mbCommitted ? L"Annabel of the Vale" : L"Ann");
        EXPECT_EQ(Manager().GetProfile(1u)->GetSaveGameCount(), row.mbCommitted ? 2u : 1u);
    }
    // The changes written at last.
    Manager().Reset();
    ASSERT_TRUE(Manager().Load());
    Change();
    ASSERT_TRUE(Manager().Save());
    EXPECT_EQ(Files(), changed);
}

// A file that a set of this run has yet to put in place is not taken for the bytes it holds: Ann's
// save added, the profiles written with her "Player" file's rename refused (that file left to
// finish, the profiles file new), then the save taken off again, so that her "Player" file on the
// disk holds what the profiles now write. Written again once the disk takes the renames, both
// files hold the profiles without the save. Written while it still refuses them, the profiles file
// is written and her "Player" file waits for its set (a player's file is only the copy a damaged
// profiles file is rebuilt from, and one player's folder never stops the others' saves): the next
// start puts the set before it in place, and the first write of the profiles after it writes her
// file again.
TEST_F(PlayerProfileWritesTest, AFileASetHasYetToPutInPlaceIsWrittenAgainThoughItHoldsTheBytesAlready) {
    VLPlayerProfile* ann = Manager().AddProfile(L"Ann", VLPlayerProfile::Easy);
    Manager().SetActiveProfile(ann);
    ASSERT_TRUE(Manager().Save());
    const auto without = Files();
    ann->CreateSaveGame(L"Quick", "QuickSave");
    ASSERT_TRUE(Manager().Save());
    const auto with = Files();
    const std::string player = "Data/Savegame/Profile_000/Player";
    ASSERT_TRUE(without.count(player) == 1 && with.count(player) == 1);
    for (const bool accepted : {true, false}) {
        SCOPED_TRACE(accepted ? "the renames taken again" : "the renames still refused");
        for (const auto& [name, bytes] : without) zrtest::WriteBytes(name, bytes);
        ann->CreateSaveGame(L"Quick", "QuickSave");
        KXFileReplacement::SetFault({FaultKind::kRename, 0, "Player"});
        ASSERT_TRUE(Manager().Save());
        ASSERT_EQ(Files().at("Data/Savegame/Profiles"), with.at("Data/Savegame/Profiles"));
        ann->RemoveSaveGame(std::string("QuickSave"));
        if (accepted) KXFileReplacement::SetFault({});
        {
            zrtest::ReportLog reports;
            EXPECT_TRUE(Manager().Save());
            EXPECT_EQ(Files().at("Data/Savegame/Profiles"), without.at("Data/Savegame/Profiles"));
            const std::vector<std::string> told = reports.Messages();
            const bool waits = std::any_of(told.begin(), told.end(), [&](const std::string& message) {
                return message.find("The player file " + player + " waits") != std::string::npos;
            });
            EXPECT_EQ(waits, !accepted);
        }
        // The next start.
        KXFileReplacement::SetFault({});
        KXReplacementSet::ForgetUnfinished();
        KXFileReplacement::ClearTemporaries("Data/Savegame", true);
        if (accepted) {
            EXPECT_EQ(Files(), without);
            continue;
        }
        // Her file as its set left it, never the bytes it held before: then written again.
        EXPECT_EQ(Files().at(player), with.at(player));
        ASSERT_TRUE(Manager().Save());
        EXPECT_EQ(Files(), without);
    }
}

// One player's folder (Bert's) kept on another disk through a link that the game may not write
// in: the disk unplugged (the link leads nowhere), or the link leading to a folder every user may
// write in. The profiles are written without his "Player" file, with a warning that says why, and
// nothing is written where the link leads; Ann's file is written. The disk plugged in again, the
// next write of the profiles writes his file, and his save entry is kept all along.
TEST_F(PlayerProfileWritesTest, APlayersFolderTheGameMayNotWriteInHoldsBackOnlyHisFile) {
    for (const bool unplugged : {true, false}) {
        SCOPED_TRACE(unplugged ? "unplugged" : "every user may write there");
        fs::remove_all("Data/Savegame");
        fs::remove_all("Disk");
        fs::remove_all("Unplugged");
        fs::create_directories("Data/Savegame");
        Manager().Reset();
        VLPlayerProfile* ann = Manager().AddProfile(L"Ann", VLPlayerProfile::Easy);
        Manager().AddProfile(L"Bert", VLPlayerProfile::Hard)->CreateSaveGame(L"By the well");
        Manager().SetActiveProfile(ann);
        ASSERT_TRUE(Manager().Save());
        Manager().Reset();
        ASSERT_TRUE(Manager().Load());
        const std::string folder = "Data/Savegame/Profile_001";
        const fs::path disk = fs::absolute("Disk/Bert");
        fs::create_directories(disk.parent_path());
        fs::rename(folder, disk);
        fs::create_directory_symlink(disk, folder);
        if (unplugged) {
            fs::rename("Disk", "Unplugged");
        } else {
            fs::permissions(disk, fs::perms::all);
        }
        const fs::path lying = unplugged ? fs::absolute("Unplugged/Bert") : disk;
        const std::vector<uint8_t> bertsFile = zrtest::ReadBytes(lying / "Player");
        const auto annsFile = zrtest::ReadBytes("Data/Savegame/Profile_000/Player");
        Manager().GetProfile(0u)->SetName(L"Annabel");
        Manager().GetProfile(1u)->SetName(L"Bertram");
        {
            zrtest::ReportLog reports;
            ASSERT_TRUE(Manager().Save());
            const std::string why = unplugged ? "'" + folder + "' leads to '" + disk.string() +
                                                    "', which cannot be reached (No such file or directory)"
                                              : "'" + folder + "' leads to '" + disk.string() +
                                                    "', a folder other users may write in";
            const std::vector<std::string> messages = reports.Messages();
            EXPECT_NE(std::find(messages.begin(), messages.end(),
                                "The player file " + folder + "/Player is not written: " + why +
                                    ". The profiles are written without it, and it is written by the first save after "
                                    "the game may write there."),
                      messages.end());
        }
        EXPECT_NE(zrtest::ReadBytes("Data/Savegame/Profile_000/Player"), annsFile);
        EXPECT_EQ(zrtest::ReadBytes(lying / "Player"), bertsFile);
        EXPECT_TRUE(zrtest::UnfinishedFiles(lying).empty());
        // Nothing of his is removed there either: his save, deleted, keeps its file and its entry.
        VLPlayerProfile* bert = Manager().GetProfile(1u);
        const std::string save = bert->GetSaveGame(0u)->GetLeafName();
        if (!unplugged) zrtest::WriteBytes(lying / save, bertsFile);
        EXPECT_FALSE(bert->RemoveSaveGame(0u));
        EXPECT_EQ(bert->GetSaveGameCount(), 1u);
        if (!unplugged) EXPECT_EQ(zrtest::ReadBytes(lying / save), bertsFile);
        if (!unplugged) continue;
        fs::rename("Unplugged", "Disk");
        ASSERT_TRUE(Manager().Save());
        EXPECT_NE(zrtest::ReadBytes(disk / "Player"), bertsFile);
        Manager().Reset();
        ASSERT_TRUE(Manager().Load());
        ASSERT_EQ(Manager().GetProfileCount(), 2u);
        EXPECT_EQ(Manager().GetProfile(1u)->GetName(), L"Bertram");
        EXPECT_EQ(Manager().GetProfile(1u)->GetSaveGameCount(), 1u);
    }
}

// A record in one player's folder that cannot be read (here a failing disk) holds his folder
// back, "Player" included: the profiles are written without his file, which waits with a warning,
// so that every other player's saves go on; once the record reads, the next write of the profiles
// writes his file too. A record of the save folder itself that cannot be read holds the profiles
// file back: the profiles are refused, and the record is named with why.
TEST_F(PlayerProfileWritesTest, ARecordThatCannotBeReadInOnePlayersFolderHoldsBackOnlyHisFile) {
    VLPlayerProfile* ann = Manager().AddProfile(L"Ann", VLPlayerProfile::Easy);
    Manager().AddProfile(L"Bert", VLPlayerProfile::Hard);
    Manager().SetActiveProfile(ann);
    ASSERT_TRUE(Manager().Save());
    const auto old = Files();
    // A set's record whose only step is done (a thumbnail removed that is gone).
    std::vector<uint8_t> record = {'D', '\t', 'G', 'o', 'n', 'e', '_', 't', '\n'};
    KXChecksum::AppendRecord(record);
    const std::string bertRecord = "Data/Savegame/Profile_001/.Spring.commit";
    zrtest::WriteBytes(bertRecord, record);
    KXFileReplacement::SetFault({FaultKind::kRead, 0, bertRecord});
    KXReplacementSet::ForgetUnfinished();
    KXFileReplacement::ClearTemporaries("Data/Savegame", true);
    Change();
    {
        zrtest::ReportLog reports;
        ASSERT_TRUE(Manager().Save());
        const std::vector<std::string> messages = reports.Messages();
        EXPECT_NE(std::find(messages.begin(), messages.end(),
                            "The player file Data/Savegame/Profile_001/Player waits for the files of its folder to be put "
                            "in place; the profiles are written without it, and it is written by the first save after."),
                  messages.end());
    }
    auto now = Files();
    EXPECT_NE(now.at("Data/Savegame/Profiles"), old.at("Data/Savegame/Profiles"));
    EXPECT_NE(now.at("Data/Savegame/Profile_000/Player"), old.at("Data/Savegame/Profile_000/Player"));
    EXPECT_EQ(now.at("Data/Savegame/Profile_001/Player"), old.at("Data/Savegame/Profile_001/Player"));
    // Readable again: the record's set is finished first, then his file written.
    KXFileReplacement::SetFault({});
    ASSERT_TRUE(Manager().Save());
    now = Files();
    EXPECT_EQ(now.count(bertRecord), 0u);
    EXPECT_NE(now.at("Data/Savegame/Profile_001/Player"), old.at("Data/Savegame/Profile_001/Player"));
    Manager().Reset();
    ASSERT_TRUE(Manager().Load());
    ASSERT_EQ(Manager().GetProfileCount(), 2u);
    EXPECT_EQ(Manager().GetProfile(1u)->GetSaveGameCount(), 1u);

    // The save folder's own record: the profiles file waits, refused.
    const std::string rootRecord = "Data/Savegame/.Profiles.commit";
    zrtest::WriteBytes(rootRecord, record);
    KXFileReplacement::SetFault({FaultKind::kRead, 0, rootRecord});
    KXReplacementSet::ForgetUnfinished();
    KXFileReplacement::ClearTemporaries("Data/Savegame", true);
    const auto held = Files();
    Manager().GetProfile(0u)->SetName(L"Ann again");
    EXPECT_FALSE(Manager().Save());
    EXPECT_EQ(Files(), held);
    std::string found;
    int error = 0;
    ASSERT_TRUE(KXReplacementSet::FindUnreadRecord(VLPlayerProfileManager::GetProfilesFileName(), found, error));
    EXPECT_EQ(found, rootRecord);
    EXPECT_EQ(error, EIO);
}

}  // namespace
