// Save games and their lists: the file header byte for byte and its refusals, the entries of the
// profiles file read back (names only as leaf names of the folder), synchronising with the files,
// copies with the Start file that goes with them (and a copy onto a save whose set is not in place
// yet), generated names, removal and the order by date.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <utime.h>

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "orrinvale/campaign/VLSaveGame.h"
#include "orrinvale/campaign/VLSaveGameManager.h"
#include "tests/support/FileBytes.h"
#include "tests/support/ReportLog.h"
#include "tests/support/SeedCorpus.h"
#include "zozorev/core/KXError.h"
#include "zozorev/core/KXFile.h"
#include "zozorev/core/KXFileReplacement.h"
#include "zozorev/core/KXReplacementSet.h"

namespace {

class FolderSaves : public VLSaveGameManager {
public:
    explicit FolderSaves(std::string folder = "Saves") : mstrFolder(std::move(folder)) {
        std::filesystem::create_directories(mstrFolder);
    }
    std::string GetSaveGameDirectory() const override { return mstrFolder; }

private:
    std::string mstrFolder;
};

// A save-game file of the mission: its header, then a body.
void WriteSave(const VLSaveGame& save, uint32_t missionId) {
    KXFile file(save.GetFileName(), KXFile::ModeCreate);
    VLSaveGame::Header header(missionId);
    ASSERT_TRUE(VLSaveGame::SerializeHeader(file, header));
    uint32_t body = 0x12345678;
    file.Serialize(&body, 4);
}

// The file's last-write time today at the hour.
void SetHour(const std::string& name, int hour) {
    std::time_t now = std::time(nullptr);
    std::tm local = *std::localtime(&now);
    local.tm_hour = hour;
    local.tm_min = 0;
    local.tm_sec = 0;
    local.tm_isdst = -1;
    utimbuf times{std::mktime(&local), std::mktime(&local)};
    ASSERT_EQ(utime(name.c_str(), &times), 0);
}

class SaveGameTest : public testing::Test {
protected:
    void SetUp() override { KXErrorTesting::Reset(); }
    void TearDown() override { KXErrorTesting::Reset(); }
    FolderSaves mSaves;
};

TEST_F(SaveGameTest, TheHeaderOfMissionSeven) {
    {
        KXFile file("header", KXFile::ModeCreate);
        VLSaveGame::Header header(7);
        ASSERT_TRUE(VLSaveGame::SerializeHeader(file, header));
    }
    EXPECT_EQ(zrtest::ReadFileBytes("header"),
              (std::vector<char>{'V', 'L', 'S', 'G', 0x30, 0, 0, 0, 7, 0, 0, 0, 0x30, 0, 0, 0}));
    KXFile file("header", KXFile::ModeRead);
    VLSaveGame::Header header;
    EXPECT_TRUE(VLSaveGame::SerializeHeader(file, header));
    EXPECT_EQ(header.mulMissionId, 7u);
    EXPECT_EQ(file.GetStreamVersion(), 48u);
}

TEST_F(SaveGameTest, ForeignHeadersAreRefused) {
    struct Case {
        const char* name;
        std::vector<char> bytes;
        std::string report;
    };
    const Case cases[] = {
        {"magic", {'A', 'B', 'C', 'D', 0x30, 0, 0, 0, 7, 0, 0, 0, 0x30, 0, 0, 0},
         "Warning: trying to load an invalid savegame file (ABCD)."},
        {"header version", {'V', 'L', 'S', 'G', 0x2F, 0, 0, 0, 7, 0, 0, 0, 0x30, 0, 0, 0},
         "Warning: trying to load an invalid savegame version."},
        {"stream version", {'V', 'L', 'S', 'G', 0x30, 0, 0, 0, 7, 0, 0, 0, 0x1F, 0, 0, 0},
         "Warning: trying to load an invalid savegame version."},
        {"seven bytes", {'V', 'L', 'S', 'G', 0x30, 0, 0}, "Serialize failed reason is "},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        zrtest::WriteFileBytes("bad", row.bytes);
        zrtest::ReportLog reports;
        KXFile file("bad", KXFile::ModeRead);
        VLSaveGame::Header header;
        EXPECT_FALSE(VLSaveGame::SerializeHeader(file, header));
        ASSERT_EQ(reports.Messages().size(), 1u);
        EXPECT_EQ(reports.Messages()[0].substr(0, row.report.size()), row.report);
    }
}

TEST_F(SaveGameTest, NamesSpecialSavesAndSynchronising) {
    EXPECT_EQ(mSaves.CreateSaveGame(L"first"), 0u);
    VLSaveGame* save = mSaves.GetSaveGame(uint32_t{0});
    EXPECT_EQ(save->GetLeafName(), "Savegame_000");
    EXPECT_EQ(save->GetThumbFileName(), "Saves/Savegame_000_t");
    EXPECT_EQ(save->GetMissionID(), 0xFFFFFFFFu);
    WriteSave(*save, 7);
    save->SynchronizeWithFile();
    EXPECT_EQ(save->GetMissionID(), 7u);
    EXPECT_NE(save->GetTime().muYear, 0u);
    // Too short for a mission id: the default.
    zrtest::WriteFileBytes(save->GetFileName(), {'V', 'L', 'S', 'G', 0x30, 0, 0, 0});
    save->SynchronizeWithFile();
    EXPECT_EQ(save->GetMissionID(), VLSaveGame::Header::kDefaultMissionId);

    for (const char* name : {"continue", "Continue_1", "QuickSave2", "Savegame_000"}) {
        EXPECT_FALSE(VLSaveGame(&mSaves, name, L"").IsSpecial()) << name;
    }
    const VLSaveGame exQuick(&mSaves, "ExQuickSave", L"");
    EXPECT_TRUE(exQuick.IsSpecial());
    EXPECT_FALSE(exQuick.IsContinue() || exQuick.IsRestart());
    EXPECT_TRUE(VLSaveGame(&mSaves, "Elmswold", L"").IsElmswold());
}

TEST_F(SaveGameTest, GeneratedNamesGrowAndNeverComeBack) {
    for (int i = 0; i < 3; ++i) EXPECT_EQ(mSaves.CreateSaveGame(L"s" + std::to_wstring(i)), static_cast<uint32_t>(i));
    WriteSave(*mSaves.GetSaveGame(uint32_t{1}), 3);
    zrtest::WriteFileBytes(mSaves.GetSaveGame(uint32_t{1})->GetThumbFileName(), {1, 2});
    mSaves.RemoveSaveGame(std::string("Savegame_001"));
    EXPECT_FALSE(std::filesystem::exists("Saves/Savegame_001"));
    EXPECT_FALSE(std::filesystem::exists("Saves/Savegame_001_t"));
    EXPECT_EQ(mSaves.GetSaveGame(mSaves.CreateSaveGame(L"again"))->GetLeafName(), "Savegame_003");
    EXPECT_EQ(mSaves.GetSaveGameCount(), 3u);
    FolderSaves many("Many");
    for (int i = 0; i < 1000; ++i) many.GetNextSaveGameFileName();
    EXPECT_EQ(many.GetNextSaveGameFileName(), "Savegame_1000");
    // A name that anything on the disk bears, or whose thumbnail's name is, is passed by, and what
    // bears it is left as it is: a save the list does not name (another copy's), a thumbnail alone,
    // a folder, a link that leads nowhere.
    FolderSaves taken("Taken");
    zrtest::WriteFileBytes("Taken/Savegame_000", {1, 2, 3});
    zrtest::WriteFileBytes("Taken/Savegame_001_t", {4});
    std::filesystem::create_directory("Taken/Savegame_002");
    std::filesystem::create_symlink("nowhere", "Taken/Savegame_003_t");
    EXPECT_EQ(taken.GetSaveGame(taken.CreateSaveGame(L"new"))->GetLeafName(), "Savegame_004");
    EXPECT_EQ(taken.GetNextSaveGameFileName(), "Savegame_005");
    EXPECT_EQ(zrtest::ReadFileBytes("Taken/Savegame_000"), (std::vector<char>{1, 2, 3}));
    EXPECT_EQ(zrtest::ReadFileBytes("Taken/Savegame_001_t"), (std::vector<char>{4}));

    VLSaveGame* first = mSaves.CreateSaveGame(L"one", "Continue");
    VLSaveGame* second = mSaves.CreateSaveGame(L"two", "Continue");
    EXPECT_EQ(first, second);
    EXPECT_EQ(second->GetText(), L"two");
    EXPECT_EQ(mSaves.GetSaveGame(L"two", false), second);
    EXPECT_EQ(mSaves.GetSaveGame(L"three", false), nullptr);
    EXPECT_EQ(mSaves.GetSaveGame(L"three", true)->GetLeafName(), "Savegame_004");
}

// Whatever the target held (nothing, the same bytes, other bytes of the same size, more, fewer), the
// copy is the source byte for byte and dated now; a target that held the same bytes is not written
// again, only dated. What goes with the copy (the Start file naming it) is written on each of its
// ways: with the save and its thumbnail, with the save alone (the thumbnail the same), or alone (the
// save the same). The disk refusing the Start file refuses the copy: both are as they were, the
// target not even dated. What the game never writes over in the Start file's place is left as it
// lies, the copy written without it.
TEST_F(SaveGameTest, ACopyIsExactWhateverTheTargetHeldAndItsStartFileGoesWithIt) {
    KXFileReplacement::ResetStatics();
    VLSaveGame* source = mSaves.GetSaveGame(mSaves.CreateSaveGame(L"source"));
    VLSaveGame* target = mSaves.CreateSaveGame(L"", "Continue");
    WriteSave(*source, 12);
    zrtest::WriteFileBytes(source->GetThumbFileName(), {9, 8, 7});
    const std::vector<char> saved = zrtest::ReadFileBytes(source->GetFileName());
    std::vector<char> other = saved;
    other[8] ^= 1;  // mission 13
    std::vector<char> longer = saved;
    longer.push_back(0);
    const struct {
        const char* mpName;
        bool mbMissing;
        std::vector<char> mvecSave, mvecThumb;
    } rows[] = {{"missing", true, {}, {}},
                {"the same", false, saved, {9, 8, 7}},
                {"the same size", false, other, {9, 8, 6}},
                {"the same size, the same thumbnail", false, other, {9, 8, 7}},
                {"longer", false, longer, {9, 8, 7, 6}},
                {"shorter", false, std::vector<char>(saved.begin(), saved.end() - 1), {9}},
                {"empty", false, {}, {}}};
    const std::string start = mSaves.GetStartFileName();
    const auto naming = [this](KXReplacementSet& set) { return mSaves.NameStartSave(set, "Continue"); };
    for (const bool refused : {false, true}) {
        for (const auto& row : rows) {
            SCOPED_TRACE(std::string(row.mpName) + (refused ? ", the Start file refused" : ""));
            std::filesystem::remove(target->GetFileName());
            std::filesystem::remove(target->GetThumbFileName());
            zrtest::WriteBytes(start, zrtest::Sealed("Restart"));
            if (!row.mbMissing) {
                zrtest::WriteFileBytes(target->GetFileName(), row.mvecSave);
                zrtest::WriteFileBytes(target->GetThumbFileName(), row.mvecThumb);
                // Long ago, to tell that the copy is dated now.
                utimbuf old{1000000000, 1000000000};
                ASSERT_EQ(utime(target->GetFileName().c_str(), &old), 0);
                target->SynchronizeWithFile();
                ASSERT_EQ(target->GetTime().muYear, 2001u);
            }
            KXFileReplacement::SetFault({refused ? KXFileReplacement::FaultKind::kWrite : KXFileReplacement::FaultKind::kNone, 0,
                                         "Start"});
            zrtest::ReportLog reports;
            EXPECT_EQ(mSaves.CreateCopy(source, target, L"copied", naming), !refused);
            EXPECT_EQ(target->GetText(), L"copied");
            if (refused) {
                EXPECT_EQ(zrtest::ReadBytes(start), zrtest::Sealed("Restart"));
                EXPECT_EQ(std::filesystem::exists(target->GetFileName()), !row.mbMissing);
                if (row.mbMissing) continue;
                EXPECT_EQ(zrtest::ReadFileBytes(target->GetFileName()), row.mvecSave);
                EXPECT_EQ(zrtest::ReadFileBytes(target->GetThumbFileName()), row.mvecThumb);
                EXPECT_EQ(target->GetTime().muYear, 2001u);
                continue;
            }
            EXPECT_EQ(zrtest::ReadBytes(start), zrtest::Sealed("Continue"));
            EXPECT_EQ(zrtest::ReadFileBytes(target->GetFileName()), saved);
            EXPECT_EQ(zrtest::ReadFileBytes(target->GetThumbFileName()), (std::vector<char>{9, 8, 7}));
            EXPECT_EQ(target->GetMissionID(), 12u);
            EXPECT_GT(target->GetTime().muYear, 2001u);
        }
    }
    // What the game never writes over in the Start file's place (a folder, a FIFO; in the save
    // folder, which the game reaches through its own folders, a link and another user's file too,
    // as the end-to-end tests play) is left as it lies, told: the copy is written without it.
    for (const auto& [fifo, words] : {std::pair<bool, const char*>{false, "a folder"}, {true, "a FIFO"}}) {
        SCOPED_TRACE(words);
        std::filesystem::remove_all(start);
        if (fifo) {
            ASSERT_EQ(mkfifo(start.c_str(), 0600), 0);
        } else {
            std::filesystem::create_directory(start);
        }
        const std::filesystem::file_status before = std::filesystem::symlink_status(start);
        std::filesystem::remove(target->GetFileName());
        zrtest::ReportLog reports;
        EXPECT_TRUE(mSaves.CreateCopy(source, target, L"copied", naming));
        ASSERT_EQ(reports.Messages().size(), 1u);
        EXPECT_EQ(reports.Messages()[0].rfind(std::string("Saves/Start is ") + words +
                                                  ", which the game never writes over, not the file that names the save "
                                                  "Start takes up: it is left as it lies",
                                              0),
                  0u)
            << reports.Messages()[0];
        EXPECT_EQ(zrtest::ReadFileBytes(target->GetFileName()), saved);
        EXPECT_EQ(std::filesystem::symlink_status(start).type(), before.type());
    }
    std::filesystem::remove_all(start);
    KXFileReplacement::ResetStatics();
}

// A copy onto a save that a set of this run has yet to finish is not taken for the bytes the
// disk holds: "Continue" holds the copy of a save, then another save's set for "Continue" is left
// with its thumbnail to put in place (its rename refused). The copy of the first save again, once
// the disk takes the renames, is that save whole, file and thumbnail; while the disk still refuses
// them, the copy is refused and the next start finds the other save's set whole.
TEST_F(SaveGameTest, ACopyOntoASaveASetHasYetToFinishWaitsForIt) {
    KXFileReplacement::ResetStatics();
    VLSaveGame* source = mSaves.GetSaveGame(mSaves.CreateSaveGame(L"source"));
    VLSaveGame* target = mSaves.CreateSaveGame(L"", "Continue");
    WriteSave(*source, 12);
    zrtest::WriteFileBytes(source->GetThumbFileName(), {9, 8, 7});
    const std::vector<uint8_t> file = zrtest::ReadBytes(source->GetFileName());
    const std::vector<uint8_t> thumbnail = {9, 8, 7};
    std::vector<uint8_t> other = file;
    other[8] ^= 1;  // mission 13
    const std::vector<uint8_t> otherThumbnail = {1, 2, 3, 4};
    for (const bool accepted : {true, false}) {
        SCOPED_TRACE(accepted ? "the renames taken again" : "the renames still refused");
        ASSERT_TRUE(target->CopyFiles(source));
        KXFileReplacement::SetFault({KXFileReplacement::FaultKind::kRename, 0, "Continue_t"});
        ASSERT_TRUE(target->ReplaceFiles(VLSaveGame::BytesWriter(other), VLSaveGame::BytesWriter(otherThumbnail)));
        ASSERT_EQ(zrtest::ReadBytes(target->GetThumbFileName()), thumbnail);
        if (accepted) KXFileReplacement::SetFault({});
        {
            zrtest::ReportLog reports;
            EXPECT_EQ(target->CopyFiles(source), accepted);
        }
        // The next start.
        KXFileReplacement::SetFault({});
        KXReplacementSet::ForgetUnfinished();
        KXFileReplacement::ClearTemporaries("Saves", false);
        EXPECT_EQ(zrtest::ReadBytes(target->GetFileName()), accepted ? file : other);
        EXPECT_EQ(zrtest::ReadBytes(target->GetThumbFileName()), accepted ? thumbnail : otherThumbnail);
    }
    KXFileReplacement::ResetStatics();
}

TEST_F(SaveGameTest, SortingByDateKeepsEqualDatesInOrder) {
    for (int hour : {10, 9, 11}) {
        VLSaveGame* save = mSaves.GetSaveGame(mSaves.CreateSaveGame(std::to_wstring(hour)));
        WriteSave(*save, 1);
        SetHour(save->GetFileName(), hour);
        save->SynchronizeWithFile();
    }
    mSaves.SortSaveGames();
    EXPECT_EQ(mSaves.GetSaveGame(uint32_t{0})->GetText(), L"9");
    EXPECT_EQ(mSaves.GetSaveGame(uint32_t{1})->GetText(), L"10");
    EXPECT_EQ(mSaves.GetSaveGame(uint32_t{2})->GetText(), L"11");

    const VLSaveGame a = *mSaves.GetSaveGame(uint32_t{0});
    VLSaveGame b(&mSaves, "Other", L"");
    b = a;
    EXPECT_FALSE(a < b);
    EXPECT_FALSE(b < a);
}

// Two saves written in one second (a quit's "Continue" and, a moment later, a mission's start)
// come in the order they were written, whichever was made first; a copy keeps its place.
TEST_F(SaveGameTest, SavesOfOneSecondComeInTheOrderTheyWereWritten) {
    const std::time_t second = std::time(nullptr) - 60;
    const struct {
        const wchar_t* mpText;
        long mlNanoseconds;
    } saves[] = {{L"later", 800000000}, {L"earlier", 200000000}, {L"between", 500000000}};
    for (const auto& entry : saves) {
        VLSaveGame* save = mSaves.GetSaveGame(mSaves.CreateSaveGame(entry.mpText));
        WriteSave(*save, 1);
        const timespec times[2] = {{second, entry.mlNanoseconds}, {second, entry.mlNanoseconds}};
        ASSERT_EQ(utimensat(AT_FDCWD, save->GetFileName().c_str(), times, 0), 0);
        save->SynchronizeWithFile();
    }
    const auto find = [&](const std::wstring& text) {
        for (uint32_t i = 0; i < 3; ++i)
            if (mSaves.GetSaveGame(i)->GetText() == text) return *mSaves.GetSaveGame(i);
        ADD_FAILURE() << "no save of that text";
        return VLSaveGame(&mSaves, "None", L"");
    };
    const VLSaveGame later = find(L"later");
    const VLSaveGame earlier = find(L"earlier");
    EXPECT_TRUE(earlier < later);
    EXPECT_FALSE(later < earlier);
    VLSaveGame copy(&mSaves, "Copy", L"");
    copy = later;
    EXPECT_FALSE(copy < later);
    EXPECT_TRUE(earlier < copy);
    mSaves.SortSaveGames();
    EXPECT_EQ(mSaves.GetSaveGame(uint32_t{0})->GetText(), L"earlier");
    EXPECT_EQ(mSaves.GetSaveGame(uint32_t{1})->GetText(), L"between");
    EXPECT_EQ(mSaves.GetSaveGame(uint32_t{2})->GetText(), L"later");
}

TEST_F(SaveGameTest, AListReadsBackAndBadEntriesAreDropped) {
    mSaves.CreateSaveGame(L"kept");
    mSaves.CreateSaveGame(L"also kept");
    WriteSave(*mSaves.GetSaveGame(uint32_t{1}), 5);
    {
        KXFile file("list", KXFile::ModeCreate);
        ASSERT_TRUE(mSaves.Serialize(file));
    }
    FolderSaves copy;
    {
        KXFile file("list", KXFile::ModeRead);
        ASSERT_TRUE(copy.Serialize(file));
    }
    EXPECT_EQ(copy.GetNextSaveNumber(), 2u);
    ASSERT_EQ(copy.GetSaveGameCount(), 2u);
    EXPECT_EQ(copy.GetSaveGame(uint32_t{1})->GetText(), L"also kept");
    EXPECT_EQ(copy.GetSaveGame(uint32_t{1})->GetMissionID(), 5u);
    EXPECT_EQ(copy.GetSaveGame(uint32_t{0})->GetMissionID(), 0xFFFFFFFFu);

    // Names that would leave the folder: reported and dropped; the list reads on; nothing outside
    // the folder is touched by a removal.
    zrtest::WriteFileBytes("x", {1});
    FolderSaves bad;
    bad.CreateSaveGame(L"escape", "../x");
    bad.CreateSaveGame(L"nested", "a/b");
    bad.CreateSaveGame(L"good", "Savegame_000");
    {
        KXFile file("badlist", KXFile::ModeCreate);
        ASSERT_TRUE(bad.Serialize(file));
    }
    zrtest::ReportLog reports;
    FolderSaves read;
    {
        KXFile file("badlist", KXFile::ModeRead);
        EXPECT_TRUE(read.Serialize(file));
    }
    EXPECT_EQ(reports.Messages().size(), 2u);
    ASSERT_EQ(read.GetSaveGameCount(), 1u);
    EXPECT_EQ(read.GetSaveGame(uint32_t{0})->GetText(), L"good");
    while (read.GetSaveGameCount() > 0) read.RemoveSaveGame(0u);
    EXPECT_TRUE(std::filesystem::exists("x"));

    // A count the bytes cannot hold, and a cut list.
    std::vector<char> bytes = zrtest::ReadFileBytes("list");
    std::vector<char> huge = bytes;
    huge[20] = '\x7F';
    huge[21] = '\x7F';
    zrtest::WriteFileBytes("huge", huge);
    bytes.resize(bytes.size() - 3);
    zrtest::WriteFileBytes("cut", bytes);
    for (const char* name : {"huge", "cut"}) {
        SCOPED_TRACE(name);
        FolderSaves failed;
        KXFile file(name, KXFile::ModeRead);
        EXPECT_FALSE(failed.Serialize(file));
    }
}

}  // namespace
