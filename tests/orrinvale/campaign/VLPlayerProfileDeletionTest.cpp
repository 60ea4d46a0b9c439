// Deletions are whole or not at all. A save deleted goes with its entry: the profiles written
// without it, then its thumbnail and its file removed with their commit; a player deleted goes
// with every file of the game's naming in his folder, listed or not ("Player", the saves and their
// thumbnails, the quick saves kept beside, the records and unfinished files of those names), and
// the folder once nothing else is left in it (his own link, the folder it leads to staying);
// stopped anywhere after its commit, the next start finishes it from the mark his "Player" file
// became, telling his folder from a lost player's. Whatever holds the files back (every write
// refused, a record that cannot be read, a player's folder the game may not act in) keeps the
// save or the player whole, nothing written or removed, and the words say why; what could not be
// removed once the entry was gone is named.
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
#include "tests/support/AccessAcl.h"
#include "tests/support/FileBytes.h"
#include "tests/support/ProfileFilesTest.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/ServiceDoubles.h"
#include "zozorev/core/KXChecksum.h"
#include "zozorev/core/KXFileReplacement.h"
#include "zozorev/core/KXReplacementSet.h"
#include "zozorev/core/KXStringTableSource.h"
#include "zozorev/core/Toolbox.h"

namespace profiledeletion {

namespace fs = std::filesystem;
using FaultKind = KXFileReplacement::FaultKind;
using Files = std::map<std::string, std::vector<uint8_t>>;

// The text as the words hold it, each byte a character.
std::wstring Wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

// Menu text n reads "T<n>(%s|%s|%s)": the words show which texts were told, and what filled them.
class NumberedTexts : public KXStringTableSource {
public:
    bool GetStringForResource(int32_t, uint32_t index, std::wstring& text) override {
        text = L"T" + std::to_wstring(index) + L"(%s|%s|%s)";
        return true;
    }
};

const char* const kAnns = "Data/Savegame/Profile_000";
const char* const kBerts = "Data/Savegame/Profile_001";

class PlayerProfileDeletionTest : public zrtest::ProfileFilesTest {
protected:
    void SetUp() override {
        Toolbox::SetStringTableSource(&mTexts);
        ProfileFilesTest::SetUp();
    }
    void TearDown() override {
        ProfileFilesTest::TearDown();
        Toolbox::SetStringTableSource(nullptr);
    }
    // Every file and link under the folder, with its bytes.
    static Files Under(const fs::path& folder) { return zrtest::FilesAndLinks(folder); }
    // Every file and link of the save folder and of the disk a player's link leads to.
    static Files Saves() {
        Files files = Under("Data/Savegame");
        if (fs::exists("Disk")) files.merge(Under("Disk"));
        return files;
    }
    // The players made in an empty save folder, no disk beside it.
    static void MakePlayersAfresh() {
        fs::remove_all("Data/Savegame");
        fs::remove_all("Disk");
        fs::create_directories("Data/Savegame");
        Manager().Reset();
        MakePlayers();
    }
    // Ann (active, her folder first) with a named save, a quick save, each with its thumbnail,
    // and what a quick save finding the one before it damaged keeps beside; Bert with a save. All
    // written, then read back as a start reads them.
    static void MakePlayers() {
        VLPlayerProfile* ann = Manager().AddProfile(L"Ann", VLPlayerProfile::Easy);
        VLPlayerProfile* bert = Manager().AddProfile(L"Bert", VLPlayerProfile::Hard);
        for (VLPlayerProfile* profile : {ann, bert}) {
            const VLSaveGame* save = profile->GetSaveGame(profile->CreateSaveGame(L"By the mill"));
            zrtest::WriteText(save->GetFileName(), "mill");
            zrtest::WriteText(save->GetThumbFileName(), "mill picture");
        }
        const VLSaveGame* quick = ann->CreateSaveGame(L"Quick save", "QuickSave");
        zrtest::WriteText(quick->GetFileName(), "quick");
        zrtest::WriteText(quick->GetThumbFileName(), "quick picture");
        for (const char* kept : {"QuickSave.damaged", "QuickSave.damaged_t", "QuickSave.damaged1"})
            zrtest::WriteText(std::string(kAnns) + "/" + kept, "damaged");
        Manager().SetActiveProfile(ann);
        ASSERT_TRUE(Manager().Save());
        Manager().Reset();
        ASSERT_TRUE(Manager().Load());
        ASSERT_EQ(Manager().GetProfileCount(), 2u);
    }
    // The next start: no fault, nothing of this run remembered, what it left finished.
    static void NextStart() {
        KXFileReplacement::SetFault({});
        KXReplacementSet::ForgetUnfinished();
        KXFileReplacement::ClearTemporaries("Data/Savegame", true);
        Manager().Reset();
        ASSERT_TRUE(Manager().Load());
    }
    // Ann's folder moved to Disk/Ann and reached through her own link.
    static fs::path LinkAnnAway() {
        const fs::path disk = fs::absolute("Disk/Ann");
        fs::create_directories(disk.parent_path());
        fs::rename(kAnns, disk);
        fs::create_directory_symlink(disk, kAnns);
        return disk;
    }

    NumberedTexts mTexts;
    zrtest::GlobalOptionsDouble mOptions;
    zrtest::Installed<VLGlobalOptionsInterface> mInstalledOptions{&mOptions};
};

// A player deleted, his folder his own or his link to one elsewhere, with or without files of his
// own beside the game's (notes, a file of a dot's name, a save's name the game never gives): the
// profiles no longer name him, and every file of the game's naming goes, listed in his profile or
// not (a save whose entry was lost, "Continue", "Start", a record of a name a folder took, the
// unfinished files of a stopped write); nothing else is touched, Bert's folder included. With
// nothing else left the folder goes, or the link, the folder it led to staying empty; else it
// stays, and the words name it and what it holds.
TEST_F(PlayerProfileDeletionTest, APlayerDeletedTakesWhatTheGameWroteAndLeavesTheRest) {
    struct Row {
        const char* mpCase;
        bool mbLinked;
        bool mbOwnFiles;
    };
    for (const Row& row : {Row{"his folder", false, false}, Row{"his folder with his own files", false, true},
                           Row{"his link", true, false}, Row{"his link with his own files", true, true}}) {
        SCOPED_TRACE(row.mpCase);
        ASSERT_NO_FATAL_FAILURE(MakePlayersAfresh());
        const fs::path lying = row.mbLinked ? LinkAnnAway() : fs::path(kAnns);
        // Files of the game's that her profile does not list, a write stopped midway, records of
        // hers no program holds.
        for (const char* unlisted : {"Savegame_007", "Savegame_007_t", "Continue", "Start", ".Player.00000001.00000002.writing",
                                     ".QuickSave.commit", ".Continue.1.commit"})
            zrtest::WriteText(lying / unlisted, "left");
        const Files his = {{"notes.txt", {'n'}}, {".hidden", {'h'}}, {"Savegame_0007", {'s'}}};
        if (row.mbOwnFiles)
            for (const auto& [name, bytes] : his) zrtest::WriteBytes(lying / name, bytes);
        const Files berts = Under(kBerts);

        KXTextFitting::Listing words;
        ASSERT_TRUE(Manager().DeleteProfile(Manager().GetActiveProfile(), &words));
        EXPECT_EQ(Manager().GetActiveProfile(), nullptr);
        ASSERT_EQ(Manager().GetProfileCount(), 1u);
        EXPECT_EQ(Manager().GetProfile(0u)->GetName(), L"Bert");
        EXPECT_EQ(Under(kBerts), berts);
        EXPECT_FALSE(zrtest::ListsSave("Data/Savegame/Profiles", "QuickSave"));
        EXPECT_TRUE(zrtest::UnfinishedFiles("Data/Savegame").empty());
        if (!row.mbOwnFiles) {
            EXPECT_EQ(words.Whole(), L"");
            EXPECT_FALSE(fs::exists(fs::symlink_status(kAnns)));
            // The folder his link led to is his: it stays, empty.
            EXPECT_EQ(fs::is_directory(lying), row.mbLinked);
            if (row.mbLinked) {
                EXPECT_TRUE(fs::is_empty(lying));
            }
        } else {
            EXPECT_EQ(words.Whole(), L"T401(" + Wide(kAnns) + L"|.hidden, Savegame_0007, notes.txt|%s)");
            // Listed apart, sorted, for the notice to cut the list to what its panel holds.
            EXPECT_EQ(words.mvecNames, (std::vector<std::wstring>{L".hidden", L"Savegame_0007", L"notes.txt"}));
            EXPECT_TRUE(fs::exists(fs::symlink_status(kAnns)));
            Files left;
            for (const auto& entry : fs::directory_iterator(lying)) left[entry.path().filename().string()] = zrtest::ReadBytes(entry.path());
            EXPECT_EQ(left, his);
        }
        // The next start knows Bert alone, and leaves the folder kept for his files as it lies.
        const Files kept = Saves();
        ASSERT_NO_FATAL_FAILURE(NextStart());
        ASSERT_EQ(Manager().GetProfileCount(), 1u);
        EXPECT_EQ(Manager().GetProfile(0u)->GetName(), L"Bert");
        EXPECT_TRUE(Manager().GetLostPlayers().empty());
        EXPECT_EQ(Saves(), kept);
    }
}

// Which files of a player's folder are the game's, and go with him: the names the game gives
// (whoever's folder it is, a file kept beside a folder at such a name too), and those of the saves his profile lists, with their records and
// unfinished files; never a near miss of them.
TEST_F(PlayerProfileDeletionTest, TheGamesFilesAreTheNamesItGivesAndTheSavesHisProfileLists) {
    enum Whose { kNot, kGame, kListed };
    struct Row {
        const char* mpLeaf;
        Whose meWhose;
    };
    const Row rows[] = {
        // The game's naming: his file, Start's, the saves and their thumbnails, the quick saves
        // kept beside, and the "Continue" and "Restart" that Start kept beside.
        {"Player", kGame}, {"Start", kGame}, {"Savegame_000", kGame}, {"Savegame_000_t", kGame}, {"Savegame_999", kGame},
        {"Savegame_1000", kGame}, {"Savegame_4294967295", kGame}, {"Savegame_4294967295_t", kGame}, {"Continue", kGame},
        {"Continue_t", kGame}, {"Restart", kGame}, {"Restart_t", kGame}, {"QuickSave", kGame}, {"QuickSave_t", kGame},
        {"ExQuickSave", kGame}, {"ExQuickSave_t", kGame}, {"Elmswold", kGame}, {"Elmswold_t", kGame},
        {"QuickSave.damaged", kGame}, {"QuickSave.damaged_t", kGame}, {"QuickSave.damaged1", kGame},
        {"QuickSave.damaged999_t", kGame}, {"Continue.damaged", kGame}, {"Continue.damaged_t", kGame},
        {"Restart.damaged2", kGame}, {"Restart.damaged2_t", kGame},
        // Any of those a start kept beside a folder at its name.
        {"ExQuickSave.kept", kGame}, {"Player.kept1", kGame}, {"QuickSave_t.kept999", kGame}, {".Start.kept.commit", kGame},
        {"Continue.damaged.kept", kGame},
        // Their records and unfinished files, a record's own among them.
        {".Continue.commit", kGame}, {".Continue.1.commit", kGame}, {".Continue.10.commit", kGame},
        {".QuickSave.damaged1.commit", kGame}, {".Player.0000abcd.00000001.writing", kGame},
        {".Savegame_012_t.00001234.0000FFFF.writing", kGame}, {"..Continue.commit.00000001.00000002.writing", kGame},
        {"..Continue.2.commit.00000001.00000002.writing", kGame},
        // A save her profile lists by a name of another making.
        {"Old save", kListed}, {"Old save_t", kListed}, {".Old save.commit", kListed},
        {".Old save_t.00000001.00000002.writing", kListed},
        // Near misses.
        {"Savegame_00", kNot}, {"Savegame_0001", kNot}, {"Savegame_4294967296", kNot}, {"Savegame_12345678901", kNot},
        {"Savegame_+01", kNot}, {"savegame_000", kNot}, {"Savegame_000_t_t", kNot}, {"Savegame_000.txt", kNot},
        {"Continue_1", kNot}, {"Continue_t_t", kNot}, {"continue", kNot}, {"Player_t", kNot}, {"Start_t", kNot},
        {"Profiles", kNot}, {"notes.txt", kNot}, {".notes.commit", kNot}, {".Continue.0.commit", kNot},
        {".Continue.01.commit", kNot}, {".Continue.x.commit", kNot}, {".Continue", kNot}, {"QuickSave.damaged01", kNot},
        {"QuickSave.damaged0", kNot}, {"QuickSave.damaged1000", kNot}, {"Elmswold.damaged", kNot},
        {"Continue.damaged01", kNot}, {"ExQuickSave.damaged", kNot},
        {".Continue.1.2.writing", kNot}, {".notes.txt.00000001.00000002.writing", kNot},
        {".Continue.0000000g.00000001.writing", kNot}, {".Continue.00000001.00000002.writing.writing", kNot},
        {".commit", kNot}, {".writing", kNot}, {"ExQuickSave.kept0", kNot}, {"ExQuickSave.kept01", kNot},
        {"ExQuickSave.kept1000", kNot}, {"notes.txt.kept", kNot}, {".kept", kNot}, {"Profiles.kept", kNot},
    };
    ASSERT_NO_FATAL_FAILURE(MakePlayersAfresh());
    VLPlayerProfile* ann = Manager().GetActiveProfile();
    ann->CreateSaveGame(L"From an older game", "Old save");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mpLeaf);
        EXPECT_EQ(VLPlayerProfile::IsGameFileName(row.mpLeaf), row.meWhose == kGame);
        EXPECT_EQ(ann->IsOwnFileName(row.mpLeaf), row.meWhose != kNot);
    }
}

// A deletion stopped at each of its steps (a write, a rename, a removal, the folder's own), her
// folder her own or her link, then a start: Ann is whole (listed, every file as it was) or gone
// with every file of the game's and her folder, nothing half left, no folder left empty. Cid, a
// new player whose profiles the deletion writes, keeps his id when it was committed, and leaves no
// folder when it was not: the next new player takes the next id, skipping none.
TEST_F(PlayerProfileDeletionTest, ADeletionStoppedAtAnyStepIsWholeOrNotAtAllAfterTheNextStart) {
    for (const bool linked : {false, true}) {
        bool committed = false;
        bool stopped = true;
        for (uint64_t step = 0; stopped; ++step) {
            SCOPED_TRACE(std::string(linked ? "her link" : "her folder") + ", stopped at step " + std::to_string(step));
            ASSERT_LT(step, 100u);
            ASSERT_NO_FATAL_FAILURE(MakePlayersAfresh());
            const fs::path lying = linked ? LinkAnnAway() : fs::path(kAnns);
            for (const char* unlisted : {"Savegame_007", "Savegame_007_t", "Continue"}) zrtest::WriteText(lying / unlisted, "left");
            const Files before = Saves();
            const Files berts = Under(kBerts);
            const uint32_t cid = Manager().AddProfile(L"Cid", VLPlayerProfile::Normal)->GetID();
            ASSERT_EQ(cid, 2u);

            KXFileReplacement::SetFault({FaultKind::kStopStep, step, ""});
            Manager().DeleteProfile(Manager().GetActiveProfile());
            stopped = KXFileReplacement::IsStopped();
            ASSERT_NO_FATAL_FAILURE(NextStart());
            std::vector<std::wstring> names;
            for (uint32_t i = 0; i < Manager().GetProfileCount(); ++i) names.push_back(Manager().GetProfile(i)->GetName());
            const bool gone = std::find(names.begin(), names.end(), L"Ann") == names.end();
            // Once committed, every later stop leaves her deleted.
            EXPECT_TRUE(gone || !committed);
            committed = gone;
            if (gone) {
                EXPECT_EQ(names, (std::vector<std::wstring>{L"Bert", L"Cid"}));
                EXPECT_FALSE(fs::exists(fs::symlink_status(kAnns)));
                if (linked) {
                    EXPECT_TRUE(fs::is_directory(lying) && fs::is_empty(lying));
                }
                EXPECT_EQ(Under(kBerts), berts);
            } else {
                EXPECT_EQ(names, (std::vector<std::wstring>{L"Ann", L"Bert"}));
                EXPECT_EQ(Saves(), before);
            }
            EXPECT_TRUE(zrtest::UnfinishedFiles("Data/Savegame").empty());
            if (linked) EXPECT_TRUE(zrtest::UnfinishedFiles("Disk").empty());
            for (const auto& entry : fs::directory_iterator("Data/Savegame"))
                if (fs::is_directory(entry.symlink_status())) EXPECT_FALSE(fs::is_empty(entry.path())) << entry.path();
            EXPECT_EQ(Manager().AddProfile(L"Dan", VLPlayerProfile::Normal)->GetID(), gone ? cid + 1 : cid);
        }
        EXPECT_TRUE(committed);
    }
}

// The only player's deletion stopped at each step, then a start: she is whole, or gone with her
// folder, the profiles her deletion wrote holding no player at all; no folder is left empty, and
// with no player's folder left the new player's profiles are written at once.
TEST_F(PlayerProfileDeletionTest, TheOnlyPlayersDeletionStoppedAtAnyStepLeavesNoEmptyFolder) {
    bool committed = false;
    bool stopped = true;
    for (uint64_t step = 0; stopped; ++step) {
        SCOPED_TRACE("stopped at step " + std::to_string(step));
        ASSERT_LT(step, 100u);
        fs::remove_all("Data/Savegame");
        fs::create_directories("Data/Savegame");
        Manager().Reset();
        VLPlayerProfile* ann = Manager().AddProfile(L"Ann", VLPlayerProfile::Easy);
        const VLSaveGame* save = ann->GetSaveGame(ann->CreateSaveGame(L"By the mill"));
        zrtest::WriteText(save->GetFileName(), "mill");
        zrtest::WriteText(save->GetThumbFileName(), "mill picture");
        Manager().SetActiveProfile(ann);
        ASSERT_TRUE(Manager().Save());
        ASSERT_NO_FATAL_FAILURE(NextStart());
        const Files before = Saves();

        KXFileReplacement::SetFault({FaultKind::kStopStep, step, ""});
        Manager().DeleteProfile(Manager().GetActiveProfile());
        stopped = KXFileReplacement::IsStopped();
        ASSERT_NO_FATAL_FAILURE(NextStart());
        ASSERT_EQ(Manager().GetProfileCount(), 1u);
        const bool gone = Manager().GetProfile(0u)->GetName() != L"Ann";
        EXPECT_TRUE(gone || !committed);
        committed = gone;
        if (gone) {
            EXPECT_EQ(Manager().GetProfile(0u)->GetName(), L"Orrin");
            EXPECT_FALSE(fs::exists(fs::symlink_status(kAnns)));
            EXPECT_FALSE(Manager().AreProfilesUnwritten());
        } else {
            EXPECT_EQ(Saves(), before);
        }
        EXPECT_TRUE(zrtest::UnfinishedFiles("Data/Savegame").empty());
        for (const auto& entry : fs::directory_iterator("Data/Savegame"))
            if (fs::is_directory(entry.symlink_status())) EXPECT_FALSE(fs::is_empty(entry.path())) << entry.path();
    }
    EXPECT_TRUE(committed);
}

// A start tells a deleted player's folder from a lost player's. Ann's deletion is committed but
// none of her files could be removed (her mark, her saves, listed or not, left); then the
// profiles file and Bert's own file are damaged. The start finishes Ann's deletion, bringing her
// back neither as a player nor as a lost one, and names Bert as lost, his folder as it lies and
// given to no new player, at that start and at the next, which reads the profiles whole. The words
// of the deletion name what could not be removed, her mark among it.
TEST_F(PlayerProfileDeletionTest, AStartFinishesADeletedPlayersFolderAndKeepsALostPlayersAsItLies) {
    ASSERT_NO_FATAL_FAILURE(MakePlayersAfresh());
    zrtest::WriteText(std::string(kAnns) + "/Savegame_007", "unlisted");
    KXFileReplacement::SetFault({FaultKind::kRemove, 0, ""});
    KXTextFitting::Listing words;
    ASSERT_TRUE(Manager().DeleteProfile(Manager().GetActiveProfile(), &words));
    EXPECT_EQ(words.Whole(), L"T402(" + Wide(kAnns) +
                         L"|Player, QuickSave, QuickSave.damaged, QuickSave.damaged1, QuickSave.damaged_t, QuickSave_t, "
                         L"Savegame_000, Savegame_000_t, Savegame_007|%s)");
    EXPECT_TRUE(fs::is_regular_file(std::string(kAnns) + "/Player"));
    EXPECT_TRUE(fs::is_regular_file(std::string(kAnns) + "/Savegame_007"));
    for (const char* damaged : {"Data/Savegame/Profiles", "Data/Savegame/Profile_001/Player"}) {
        std::vector<uint8_t> bytes = zrtest::ReadBytes(damaged);
        bytes[bytes.size() / 2] ^= 0x55;
        zrtest::WriteBytes(damaged, bytes);
    }
    const Files berts = Under(kBerts);

    ASSERT_NO_FATAL_FAILURE(NextStart());
    EXPECT_FALSE(fs::exists(kAnns));
    ASSERT_EQ(Manager().GetLostPlayers().size(), 1u);
    EXPECT_EQ(Manager().GetLostPlayers()[0].mulID, 1u);
    EXPECT_EQ(Manager().GetLostPlayers()[0].mstrName, L"Bert");
    ASSERT_EQ(Manager().GetProfileCount(), 1u);
    EXPECT_TRUE(Manager().HasDefaultProfiles());
    EXPECT_GT(Manager().GetProfile(0u)->GetID(), 1u);
    EXPECT_EQ(Under(kBerts), berts);

    ASSERT_NO_FATAL_FAILURE(NextStart());
    EXPECT_EQ(Under(kBerts), berts);
    EXPECT_GT(Manager().AddProfile(L"Cid", VLPlayerProfile::Normal)->GetID(), 1u);
}

// What holds a player's files back keeps a save deleted and a player deleted whole, every file and
// entry as it was, and the words say so, and why when it is known: every write refused by a full
// disk or a quota used up (what the player can do told), or by a failing disk (nothing he can do,
// nothing told: not the words of the refusal before it either), a record of the save folder or of
// his folder that cannot be read, his folder a link to a folder every user may write in, or to one
// an ACL lets another user write in.
TEST_F(PlayerProfileDeletionTest, WhatHoldsTheFilesBackKeepsTheSaveAndThePlayerAndSaysWhy) {
    enum class Cause { kFullDisk, kQuota, kFailingDisk, kSaveFolderRecord, kHisRecord, kSharedFolder, kAclFolder };
    struct Row {
        const char* mpCase;
        Cause meCause;
        // The words after those of the refusal, "%s" for the folder the link leads to.
        std::string mstrWhy;
    };
    const std::string record = "T362(Data/Savegame/.Profiles.commit|Input/output error|%s)";
    for (const Row& row : {Row{"a full disk", Cause::kFullDisk, "T410(%s|%s|%s)"},
                           Row{"a quota used up", Cause::kQuota, "T411(%s|%s|%s)"},
                           Row{"a failing disk", Cause::kFailingDisk, ""},
                           Row{"a record of the save folder", Cause::kSaveFolderRecord, record},
                           Row{"a record of his folder", Cause::kHisRecord,
                               "T362(" + std::string(kAnns) + "/.Spring.commit|Input/output error|%s)"},
                           Row{"his link to a folder every user may write in", Cause::kSharedFolder,
                               "T375(" + std::string(kAnns) + "|%s|" + std::string(kAnns) + ")"},
                           Row{"his link to a folder an ACL lets another user write in", Cause::kAclFolder,
                               "T436(" + std::string(kAnns) + "|%s|" + std::string(kAnns) + ")"}}) {
        SCOPED_TRACE(row.mpCase);
        ASSERT_NO_FATAL_FAILURE(MakePlayersAfresh());
        std::string why = row.mstrWhy;
        if (row.meCause == Cause::kSharedFolder || row.meCause == Cause::kAclFolder) {
            const fs::path disk = LinkAnnAway();
            if (row.meCause == Cause::kSharedFolder) fs::permissions(disk, fs::perms::all);
            else ASSERT_TRUE(zrtest::SetAcl(disk, zrtest::FolderAcl({{zrtest::AclEntry::kUser, 7, 65534}}, 7)));
            why.replace(why.find("%s"), 2, disk.string());
        }
        if (row.meCause == Cause::kSaveFolderRecord || row.meCause == Cause::kHisRecord) {
            // A record the start cannot read, left as it lies.
            std::vector<uint8_t> bytes = {'D', '\t', 'G', 'o', 'n', 'e', '_', 't', '\n'};
            KXChecksum::AppendRecord(bytes);
            const std::string name =
                row.meCause == Cause::kHisRecord ? std::string(kAnns) + "/.Spring.commit" : "Data/Savegame/.Profiles.commit";
            zrtest::WriteBytes(name, bytes);
            KXFileReplacement::SetFault({FaultKind::kRead, 0, name});
            KXReplacementSet::ForgetUnfinished();
            KXFileReplacement::ClearTemporaries("Data/Savegame", true);
        }
        if (row.meCause == Cause::kFullDisk) KXFileReplacement::SetFault({FaultKind::kWrite, 0, ""});
        if (row.meCause == Cause::kQuota) KXFileReplacement::SetFault({FaultKind::kWrite, 0, "", EDQUOT});
        if (row.meCause == Cause::kFailingDisk) KXFileReplacement::SetFault({FaultKind::kWrite, 0, "", EIO});
        const Files before = Saves();
        VLPlayerProfile* ann = Manager().GetActiveProfile();
        ASSERT_EQ(ann->GetName(), L"Ann");
        const std::wstring told = Wide(why.empty() ? why : " " + why);

        KXTextFitting::Listing words;
        for (uint32_t i = 0; i < ann->GetSaveGameCount(); ++i) {
            const std::wstring text = ann->GetSaveGame(i)->GetText();
            EXPECT_FALSE(Manager().DeleteSaveGame(ann, i, words));
            EXPECT_EQ(words.Whole(), L"T385(%s|%s|%s)" + told);
            EXPECT_EQ(ann->GetSaveGame(i)->GetText(), text);
        }
        EXPECT_EQ(ann->GetSaveGameCount(), 2u);
        EXPECT_FALSE(Manager().DeleteProfile(ann, &words));
        EXPECT_EQ(words.Whole(), L"T400(%s|%s|%s)" + told);
        EXPECT_EQ(Manager().GetActiveProfile(), ann);
        ASSERT_EQ(Manager().GetProfileCount(), 2u);
        EXPECT_EQ(Manager().GetProfile(0u), ann);
        EXPECT_EQ(Saves(), before);

        // Nothing holds them any more: the deletions are done (with an ACL, the mode's group bits are
        // its mask).
        if (row.meCause == Cause::kSharedFolder || row.meCause == Cause::kAclFolder) fs::permissions(fs::absolute("Disk/Ann"), fs::perms::owner_all);
        KXFileReplacement::SetFault({});
        ASSERT_TRUE(Manager().DeleteSaveGame(ann, 0u, words));
        EXPECT_EQ(words.Whole(), L"");
        EXPECT_TRUE(Manager().DeleteProfile(ann, &words));
        EXPECT_EQ(Manager().GetProfileCount(), 1u);
    }
}

// A folder at the profiles' record's name, made during the run (the player's: the game never makes
// one), blocks neither a new player nor a deletion: each set is recorded under another name, the
// folder left as it lies, and the next start finds the profiles naming whom they should.
TEST_F(PlayerProfileDeletionTest, AFolderAtTheProfilesRecordsNameBlocksNeitherANewPlayerNorADeletion) {
    ASSERT_NO_FATAL_FAILURE(MakePlayersAfresh());
    const std::string record = "Data/Savegame/.Profiles.commit";
    zrtest::WriteText(record + "/notes.txt", "mine");
    Manager().AddProfile(L"Cara", VLPlayerProfile::Normal);
    ASSERT_TRUE(Manager().Save());
    VLPlayerProfile* bert = Manager().GetProfile(1u);
    ASSERT_EQ(bert->GetName(), L"Bert");
    KXTextFitting::Listing words;
    ASSERT_TRUE(Manager().DeleteProfile(bert, &words));
    EXPECT_EQ(words.Whole(), L"");
    EXPECT_FALSE(fs::exists(kBerts));
    ASSERT_NO_FATAL_FAILURE(NextStart());
    ASSERT_EQ(Manager().GetProfileCount(), 2u);
    EXPECT_EQ(Manager().GetProfile(0u)->GetName(), L"Ann");
    EXPECT_EQ(Manager().GetProfile(1u)->GetName(), L"Cara");
    EXPECT_EQ(zrtest::ReadText(record + "/notes.txt"), "mine");
    EXPECT_EQ(zrtest::UnfinishedFiles("Data/Savegame"), std::vector<std::string>{record});
}

// A save deleted: its entry, thumbnail and file gone together. A removal the disk refuses once the
// profiles are written leaves the save unlisted and its file named: in the player's own folder its
// record removes it at the next start, before anything reads it, and until then nothing writes
// over it; in the folder his own link leads to, which no record names, it is left, and the words
// say to remove it.
TEST_F(PlayerProfileDeletionTest, ASaveDeletedGoesWithItsEntryAndWhatCouldNotBeRemovedIsNamed) {
    struct Row {
        const char* mpCase;
        bool mbLinked;
        bool mbRefused;
        const char* mpWords;
    };
    for (const Row& row : {Row{"his folder", false, false, ""}, Row{"his link", true, false, ""},
                           Row{"his folder, the removal refused", false, true, "T403(%s|%s|%s)"},
                           Row{"his link, the removal refused", true, true, "T404(%s|%s|%s)"}}) {
        SCOPED_TRACE(row.mpCase);
        ASSERT_NO_FATAL_FAILURE(MakePlayersAfresh());
        const fs::path lying = row.mbLinked ? LinkAnnAway() : fs::path(kAnns);
        VLPlayerProfile* ann = Manager().GetActiveProfile();
        uint32_t index = 0;
        while (index < ann->GetSaveGameCount() && ann->GetSaveGame(index)->GetLeafName() != "QuickSave") ++index;
        ASSERT_LT(index, ann->GetSaveGameCount());
        const std::string file = ann->GetSaveGame(index)->GetFileName();
        if (row.mbRefused) KXFileReplacement::SetFault({FaultKind::kRemove, 0, "QuickSave"});

        KXTextFitting::Listing words;
        ASSERT_TRUE(Manager().DeleteSaveGame(ann, index, words));
        std::wstring expected = Wide(row.mpWords);
        if (row.mbRefused) expected.replace(expected.find(L"%s"), 2, Wide(file));
        EXPECT_EQ(words.Whole(), expected);
        ASSERT_EQ(ann->GetSaveGameCount(), 1u);
        EXPECT_NE(ann->GetSaveGame(0u)->GetLeafName(), "QuickSave");
        EXPECT_FALSE(zrtest::ListsSave("Data/Savegame/Profiles", "QuickSave"));
        EXPECT_FALSE(zrtest::ListsSave(lying / "Player", "QuickSave"));
        EXPECT_FALSE(fs::exists(lying / "QuickSave_t"));
        EXPECT_EQ(fs::exists(lying / "QuickSave"), row.mbRefused);
        EXPECT_EQ(KXReplacementSet::IsPlaceFree(file), !row.mbRefused || row.mbLinked);
        // The other save, and the quick saves kept beside, stay.
        EXPECT_TRUE(fs::exists(ann->GetSaveGame(0u)->GetFileName()));
        EXPECT_TRUE(fs::exists(lying / "QuickSave.damaged"));
        ASSERT_NO_FATAL_FAILURE(NextStart());
        EXPECT_EQ(fs::exists(lying / "QuickSave"), row.mbRefused && row.mbLinked);
        EXPECT_EQ(Manager().GetActiveProfile()->GetSaveGameCount(), 1u);
    }
}

}  // namespace profiledeletion
