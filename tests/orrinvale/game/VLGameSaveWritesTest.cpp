// Saves written whole or not at all, on the small mission "Test": a quick save and a named save
// stopped while they write (the disk refusing a byte, or the program stopped there: at every byte
// of the new thumbnail, at both ends of each other file and along it) or refused at the flush or
// the rename of each file of each set (the save, its thumbnail and the quick save's rotation with
// their record; then "Continue") leave the next start each set old or new, whole, file by file;
// the quick save rotates the one before it in the same set as the new one, from its bytes read
// once the sets before it are in place, told by those bytes alone and never read over the running
// game; one without its checksum record (an older version's, or cut) replaces no previous quick
// save whose checksum holds unless this run read it whole; one that cannot be read, is damaged, is
// too short to be a save or could not be checked is kept beside with its thumbnail and blocks
// nothing, but only as the new one takes its place: refused over it, the quick save changes
// nothing; a refused save is told, and a save never written leaves no entry.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "orrinvale/campaign/VLPlayerProfileManager.h"
#include "orrinvale/campaign/VLSaveSnapshot.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/engine/VLMessage.h"
#include "tests/orrinvale/game/PanelGameFixture.h"
#include "tests/support/FileBytes.h"
#include "tests/support/ReportLog.h"
#include "zozorev/core/KXChecksum.h"
#include "zozorev/core/KXFileReplacement.h"
#include "zozorev/core/KXReplacementSet.h"

namespace gametest {
namespace {

namespace fs = std::filesystem;
using FaultKind = KXFileReplacement::FaultKind;
using Files = std::map<std::string, std::vector<uint8_t>>;

class VLGameSaveWritesTest : public PanelGameTest {
protected:
    void SetUp() override {
        PanelGameTest::SetUp();
        KXFileReplacement::ResetStatics();
        // Thousands of writes: the disk's own pace left out.
        KXFileReplacement::SetDiskSync(false);
    }
    void TearDown() override {
        KXFileReplacement::ResetStatics();
        PanelGameTest::TearDown();
    }

    // The words of a save the fault refused: a refused write is a full disk, which they name.
    static std::wstring RefusedText(const KXFileReplacement::Fault& fault) {
        return fault.meKind == FaultKind::kWrite ? FullDiskRefusal(VLGame::kSaveRefusedText)
                                                 : Toolbox::GetMenuText(VLGame::kSaveRefusedText);
    }
    // Every file of the save folder and the players' folders, with its bytes.
    static Files SaveFolder() {
        Files files;
        for (const auto& entry : fs::recursive_directory_iterator("Data/Savegame"))
            if (entry.is_regular_file()) files[entry.path().string()] = Bytes(entry.path().string());
        return files;
    }
    // The save folder made to hold these files alone; a file that differs is made anew (a file
    // truncated in place has the file system write its old blocks back there and then).
    static void PutBack(const Files& files) {
        const Files now = SaveFolder();
        for (const auto& [name, bytes] : now)
            if (files.count(name) == 0 || files.at(name) != bytes) fs::remove(name);
        for (const auto& [name, bytes] : files)
            if (now.count(name) == 0 || now.at(name) != bytes) zrtest::WriteBytes(name, bytes);
    }
    static size_t Size(const Files& files, const std::string& name) { return files.at(name).size(); }
    void Tick(int frames) {
        for (int i = 0; i < frames; ++i) mpGame->GetEngine()->PerformHourglass();
    }
    uint32_t Frame() const { return mpGame->GetEngine()->mulFrameCounter; }
    void QuickSave() { mBus.ForwardMessage(VLMessageSimple(MSG_QUICK_SAVE)); }
    // A quick save, then another 20 frames later (the first rotated to the previous quick save);
    // answers the first's frame.
    uint32_t QuickSaveTwice() {
        QuickSave();
        const uint32_t first = Frame();
        Tick(20);
        QuickSave();
        return first;
    }

    // The files a clean write wrote, in their order, by leaf name (the records are dot-names).
    static std::vector<std::string> WrittenLeaves() {
        std::vector<std::string> leaves;
        for (const KXFileReplacement::Written& file : KXFileReplacement::GetWrittenFiles())
            leaves.push_back(fs::path(file.mstrPath).filename().string());
        return leaves;
    }
    // The faults of a kind at bytes of the files a clean write wrote one after the other: for
    // each file, the stride of the bytes it is stopped at (by its leaf), 1 for every byte, else its
    // first and last sixteen bytes (a save's header and checksum record) and every stride-th byte
    // between; a stop also after the last byte (at the last flush). Each stop writes the whole
    // save again, whose thumbnail alone costs a bzip2 encoder's megabytes: the world's bytes,
    // which go through the same writes as their neighbours, are taken along a stride.
    static std::vector<KXFileReplacement::Fault> Faults(FaultKind kind, const std::vector<KXFileReplacement::Written>& files,
                                                        const std::map<std::string, uint64_t>& strides) {
        std::vector<KXFileReplacement::Fault> faults;
        uint64_t start = 0;
        for (const KXFileReplacement::Written& file : files) {
            const uint64_t stride = strides.at(fs::path(file.mstrPath).filename().string());
            for (uint64_t at = 0; at < file.mullBytes; ++at)
                if (at < 16 || at + 16 >= file.mullBytes || at % stride == 0) faults.push_back({kind, start + at, ""});
            start += file.mullBytes;
        }
        if (kind == FaultKind::kStop) faults.push_back({kind, start, ""});
        return faults;
    }
    // A set of files written together: its files in their order, then its record, and where its
    // bytes end among the bytes of the write.
    struct Set {
        std::vector<std::string> mvecFiles;
        uint64_t mullEnd = 0;
    };
    // The sets of a clean write, each ended by its record, from the files it wrote.
    static std::vector<Set> Sets() {
        std::vector<Set> sets(1);
        uint64_t end = 0;
        for (const KXFileReplacement::Written& file : KXFileReplacement::GetWrittenFiles()) {
            end += file.mullBytes;
            sets.back().mvecFiles.push_back(file.mstrPath);
            if (!KXReplacementSet::IsRecordName(fs::path(file.mstrPath).filename().string())) continue;
            sets.back().mullEnd = end;
            sets.emplace_back();
        }
        sets.pop_back();
        return sets;
    }
    // Whether a set was committed under the fault: its bytes whole on the disk (a refused byte from
    // its end on, a stop after its end: a stop at its end comes at its record's flush), every
    // flush of it done, and its record and first file in place (a later file whose rename is
    // refused takes its place at the next start).
    static bool Commits(const KXFileReplacement::Fault& fault, const Set& set) {
        const std::vector<std::string>& files = set.mvecFiles;
        const bool inSet = std::find(files.begin(), files.end(), fault.mstrFile) != files.end();
        switch (fault.meKind) {
            case FaultKind::kWrite:
                return fault.mullByte >= set.mullEnd;
            case FaultKind::kStop:
                return fault.mullByte > set.mullEnd;
            case FaultKind::kFlush:
                return !inSet;
            case FaultKind::kRename:
                return fault.mstrFile != files.front() && fault.mstrFile != files.back();
            case FaultKind::kNone:
            case FaultKind::kRead:
                break;
        }
        return true;
    }
    // Whether the set is committed with files left to the next start: a rename refused after its
    // first file's.
    static bool LeavesFiles(const KXFileReplacement::Fault& fault, const Set& set) {
        const std::vector<std::string>& files = set.mvecFiles;
        return fault.meKind == FaultKind::kRename && std::find(files.begin(), files.end(), fault.mstrFile) != files.end() &&
               Commits(fault, set);
    }
    // The message of a quick save whose rotation is left to the next start.
    static std::wstring RotationLeftText() { return Toolbox::GetMenuText(361); }
    // The flush and the rename of every file of every set, by path.
    static void AddFlushesAndRenames(std::vector<KXFileReplacement::Fault>& faults, const std::vector<Set>& sets) {
        for (const Set& set : sets) {
            for (const std::string& file : set.mvecFiles) {
                faults.push_back({FaultKind::kFlush, 0, file});
                faults.push_back({FaultKind::kRename, 0, file});
            }
        }
    }
    // The next start after a fault: the fault gone, the sets whose record is on the disk put in
    // place, the temporary files a stopped program left (those it had begun, the last one cut)
    // cleared; a refused write leaves none.
    static void NextStart(const KXFileReplacement::Fault& fault) {
        KXFileReplacement::SetFault({});
        KXReplacementSet::ForgetUnfinished();
        EXPECT_EQ(KXFileReplacement::ClearTemporaries("Data/Savegame", true) > 0, fault.meKind == FaultKind::kStop);
        EXPECT_TRUE(zrtest::UnfinishedFiles("Data/Savegame").empty());
    }

    const std::string mstrFolder = "Data/Savegame/Profile_000/";
};

TEST_F(VLGameSaveWritesTest, AQuickSaveStoppedAtEveryByteLeavesTheQuickSavesWholeAndRotatesOnlyAWholeOne) {
    VLPlayerProfile* profile = ActiveProfile();
    VLGame& game = Build();
    // Each quick save of another screen: each its own thumbnail.
    QuickSave();
    const uint32_t first = Frame();
    Tick(20);
    ASSERT_TRUE(mpScreen->Fill(0, nullptr, mpScreen->CreateColor(40, 40, 200), 0));
    QuickSave();
    const uint32_t second = Frame();
    const Files old = SaveFolder();
    for (const char* name : {"QuickSave", "QuickSave_t", "ExQuickSave", "ExQuickSave_t", "Continue", "Continue_t", "Player"})
        ASSERT_EQ(old.count(mstrFolder + name), 1u) << name;
    Tick(20);
    ASSERT_TRUE(mpScreen->Fill(0, nullptr, mpScreen->CreateColor(200, 40, 40), 0));
    // The third quick save written whole: the new save and its thumbnail, the one before them
    // copied as the previous one, their record; then "Continue" following, with its record; the
    // profiles are unchanged.
    KXFileReplacement::SetFault({});
    QuickSave();
    const std::vector<KXFileReplacement::Written> order = KXFileReplacement::GetWrittenFiles();
    EXPECT_EQ(WrittenLeaves(), (std::vector<std::string>{"QuickSave", "QuickSave_t", "ExQuickSave", "ExQuickSave_t",
                                                          ".QuickSave.commit", "Continue", "Continue_t", ".Continue.commit"}));
    const std::vector<Set> sets = Sets();
    ASSERT_EQ(sets.size(), 2u);
    const Files written = SaveFolder();
    const std::vector<std::string> group = {mstrFolder + "QuickSave", mstrFolder + "QuickSave_t",
                                            mstrFolder + "ExQuickSave", mstrFolder + "ExQuickSave_t"};
    for (size_t i = 0; i < group.size(); ++i) EXPECT_EQ(order[i].mullBytes, Size(written, group[i]));
    EXPECT_EQ(written.at(mstrFolder + "ExQuickSave"), old.at(mstrFolder + "QuickSave"));
    EXPECT_EQ(written.at(mstrFolder + "ExQuickSave_t"), old.at(mstrFolder + "QuickSave_t"));
    EXPECT_NE(written.at(mstrFolder + "QuickSave"), old.at(mstrFolder + "QuickSave"));
    EXPECT_NE(written.at(mstrFolder + "QuickSave_t"), old.at(mstrFolder + "QuickSave_t"));
    EXPECT_EQ(written.at("Data/Savegame/Profiles"), old.at("Data/Savegame/Profiles"));

    // The program stopped, and the disk refusing, at every byte of the new thumbnail, at the ends of
    // the other files and along them; each file's flush and rename refused.
    std::vector<KXFileReplacement::Fault> faults =
        Faults(FaultKind::kStop, order,
               {{"QuickSave", 61}, {"QuickSave_t", 1}, {"ExQuickSave", 211}, {"ExQuickSave_t", 29}, {".QuickSave.commit", 7},
                {"Continue", 211}, {"Continue_t", 29}, {".Continue.commit", 7}});
    for (const KXFileReplacement::Fault& fault :
         Faults(FaultKind::kWrite, order,
                {{"QuickSave", 211}, {"QuickSave_t", 1}, {"ExQuickSave", 211}, {"ExQuickSave_t", 29}, {".QuickSave.commit", 5},
                 {"Continue", 211}, {"Continue_t", 29}, {".Continue.commit", 5}}))
        faults.push_back(fault);
    AddFlushesAndRenames(faults, sets);
    for (const KXFileReplacement::Fault& fault : faults) {
        SCOPED_TRACE(testing::Message() << "fault " << static_cast<int>(fault.meKind) << " at byte " << fault.mullByte
                                        << " of " << fault.mstrFile);
        PutBack(old);
        game.mulMessageFrames = 0;
        KXFileReplacement::SetFault(fault);
        {
            zrtest::ReportLog reports;
            QuickSave();
            EXPECT_FALSE(reports.Messages().empty());
        }
        NextStart(fault);
        // The quick saves are the old ones or the new ones, each whole, rotated together;
        // "Continue" follows a whole quick save, never one whose thumbnail is still to be put in
        // place.
        const bool saved = Commits(fault, sets[0]);
        const bool followed = saved && Commits(fault, sets[1]) &&
                              !(fault.meKind == FaultKind::kRename && fault.mstrFile == mstrFolder + "QuickSave_t");
        Files expected = old;
        if (saved)
            for (const std::string& name : group) expected[name] = written.at(name);
        if (followed)
            for (const char* name : {"Continue", "Continue_t"}) expected[mstrFolder + name] = written.at(mstrFolder + name);
        ASSERT_EQ(SaveFolder(), expected);
        EXPECT_EQ(game.mstrMessage, !saved                        ? RefusedText(fault)
                                    : LeavesFiles(fault, sets[0]) ? RotationLeftText()
                                                                  : Toolbox::GetMenuText(256));
        EXPECT_EQ(game.mulMessageFrames, VLGame::kMessageFrames);
        ASSERT_NE(profile->GetSaveGame(std::string("QuickSave")), nullptr);
        ASSERT_NE(profile->GetSaveGame(std::string("ExQuickSave")), nullptr);
    }
    // The old quick saves load whole: each its frame.
    PutBack(old);
    Tick(5);
    ASSERT_TRUE(game.Serialize(0x3141, profile->GetSaveGame(std::string("QuickSave")), false));
    EXPECT_EQ(Frame(), second);
    ASSERT_TRUE(game.Serialize(0x3141, profile->GetSaveGame(std::string("ExQuickSave")), false));
    EXPECT_EQ(Frame(), first);
}

// A quick save whose rename the disk refuses, in this run: the new save's own (the set refused,
// told) keeps the two quick saves as they were; the rotation's (the set committed, the rotation
// put in place at the next start, told) gives the new save at once. Either way both quick saves are
// there, different, and load, each its frame, as F12 and Left Shift+F12 load them.
TEST_F(VLGameSaveWritesTest, AQuickSaveWhoseRenameIsRefusedKeepsBothQuickSavesLoadable) {
    VLPlayerProfile* profile = ActiveProfile();
    VLGame& game = Build();
    const uint32_t first = QuickSaveTwice();
    const uint32_t second = Frame();
    const Files old = SaveFolder();
    // The refused file; whether the new save is written; whether the rotation's save is in place
    // in this run (its thumbnail alone left to the next start).
    struct Row {
        const char* mpFile;
        bool mbSaved;
        bool mbRotated;
    };
    for (const Row& row : {Row{"QuickSave", false, false}, Row{".QuickSave.commit", false, false},
                           Row{"ExQuickSave", true, false}, Row{"ExQuickSave_t", true, true}}) {
        SCOPED_TRACE(row.mpFile);
        PutBack(old);
        // Past every frame saved so far.
        Tick(50);
        const uint32_t third = Frame();
        KXFileReplacement::SetFault({FaultKind::kRename, 0, mstrFolder + row.mpFile});
        QuickSave();
        // A rotation left to the next start is told.
        EXPECT_EQ(game.mstrMessage, row.mbSaved ? RotationLeftText() : Toolbox::GetMenuText(VLGame::kSaveRefusedText));
        const Files now = SaveFolder();
        EXPECT_NE(now.at(mstrFolder + "QuickSave"), now.at(mstrFolder + "ExQuickSave"));
        // What F12 and Left Shift+F12 load in this run.
        ASSERT_TRUE(game.Serialize(0x3141, profile->GetSaveGame(std::string("QuickSave")), false));
        EXPECT_EQ(Frame(), row.mbSaved ? third : second);
        ASSERT_TRUE(game.Serialize(0x3141, profile->GetSaveGame(std::string("ExQuickSave")), false));
        EXPECT_EQ(Frame(), row.mbRotated ? second : first);
        // And after the next start.
        KXFileReplacement::SetFault({});
        KXReplacementSet::ForgetUnfinished();
        KXFileReplacement::ClearTemporaries("Data/Savegame", true);
        EXPECT_TRUE(zrtest::UnfinishedFiles("Data/Savegame").empty());
        ASSERT_TRUE(game.Serialize(0x3141, profile->GetSaveGame(std::string("QuickSave")), false));
        EXPECT_EQ(Frame(), row.mbSaved ? third : second);
        ASSERT_TRUE(game.Serialize(0x3141, profile->GetSaveGame(std::string("ExQuickSave")), false));
        EXPECT_EQ(Frame(), row.mbSaved ? second : first);
    }
}

// An old quick save that cannot be read (here a folder in its place) blocks nothing: it is kept
// beside under the first free damaged name, its thumbnail beside it, the player told where, the
// new quick save written without a rotation (the one before it stays), and the next quick save
// rotates as ever. One that can be neither read nor kept is not written over: the quick save is
// refused and told.
TEST_F(VLGameSaveWritesTest, AnOldQuickSaveThatCannotBeReadIsKeptBesideAndBlocksNothing) {
    VLPlayerProfile* profile = ActiveProfile();
    VLGame& game = Build();
    QuickSaveTwice();
    const Files before = SaveFolder();
    const std::string quick = mstrFolder + "QuickSave";
    fs::remove(quick);
    fs::create_directories(quick + "/inside");
    zrtest::WriteText(quick + ".damaged", "kept before");
    Tick(20);
    {
        zrtest::ReportLog reports;
        QuickSave();
        const std::vector<std::string> messages = reports.Messages();
        EXPECT_NE(std::find(messages.begin(), messages.end(),
                            "The save '" + quick + "' cannot be read; it is kept as '" + quick + ".damaged1'."),
                  messages.end());
    }
    const uint32_t third = Frame();
    EXPECT_EQ(game.mstrMessage, L"Game saved. The quick save before it could not be read: it is kept as 'Data/Savegame/"
                                L"Profile_000/QuickSave.damaged1'.");
    EXPECT_TRUE(fs::is_directory(quick + ".damaged1/inside"));
    EXPECT_EQ(SaveFolder().at(quick + ".damaged1_t"), before.at(quick + "_t"));
    EXPECT_EQ(zrtest::ReadText(quick + ".damaged"), "kept before");
    ASSERT_TRUE(fs::is_regular_file(quick));
    EXPECT_EQ(SaveFolder().at(mstrFolder + "ExQuickSave"), before.at(mstrFolder + "ExQuickSave"));
    ASSERT_TRUE(game.Serialize(0x3141, profile->GetSaveGame(std::string("QuickSave")), false));
    EXPECT_EQ(Frame(), third);
    Tick(20);
    QuickSave();
    EXPECT_EQ(game.mstrMessage, Toolbox::GetMenuText(256));
    ASSERT_TRUE(game.Serialize(0x3141, profile->GetSaveGame(std::string("ExQuickSave")), false));
    EXPECT_EQ(Frame(), third);

    // Every damaged name taken: nothing written over, the refusal told.
    const Files kept = SaveFolder();
    fs::remove(quick);
    fs::create_directories(quick + "/inside");
    for (int n = 2; n < 1000; ++n) zrtest::WriteText(quick + ".damaged" + std::to_string(n), "");
    const Files full = SaveFolder();
    Tick(20);
    game.mstrMessage.clear();
    QuickSave();
    EXPECT_EQ(game.mstrMessage, Toolbox::GetMenuText(VLGame::kSaveRefusedText));
    EXPECT_TRUE(fs::is_directory(quick + "/inside"));
    EXPECT_EQ(SaveFolder(), full);
    EXPECT_EQ(kept.at(mstrFolder + "ExQuickSave"), full.at(mstrFolder + "ExQuickSave"));
}

// An old quick save that reads but cannot be a whole save by its bytes (its checksum broken, or
// shorter than a save's header, empty even) is kept beside as a damaged one with its thumbnail, the
// player told that it is damaged and where it is kept, and rotates nothing: the previous quick save
// stays as it was and loads, and the new quick save is written. A thumbnail left beside a damaged
// name takes that name, as a file there does.
TEST_F(VLGameSaveWritesTest, ADamagedOrTooShortQuickSaveIsKeptBesideAndThePreviousOneStays) {
    VLPlayerProfile* profile = ActiveProfile();
    VLGame& game = Build();
    const uint32_t first = QuickSaveTwice();
    const Files before = SaveFolder();
    const std::string quick = mstrFolder + "QuickSave";
    const std::vector<uint8_t> whole = before.at(quick);
    struct Row {
        const char* mpName;
        std::vector<uint8_t> mvecBytes;
    };
    std::vector<uint8_t> broken = whole;
    broken[whole.size() / 2] ^= 0x20;
    const std::vector<Row> rows = {
        {"its checksum broken", broken},
        {"cut inside its header", std::vector<uint8_t>(whole.begin(), whole.begin() + 10)},
        {"empty", {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mpName);
        PutBack(before);
        zrtest::WriteBytes(quick, row.mvecBytes);
        Tick(20);
        const uint32_t third = Frame();
        QuickSave();
        EXPECT_EQ(game.mstrMessage, L"Game saved. The quick save before it is damaged: it is kept as 'Data/Savegame/"
                                    L"Profile_000/QuickSave.damaged'.");
        const Files after = SaveFolder();
        ASSERT_EQ(after.count(quick + ".damaged"), 1u);
        EXPECT_EQ(after.at(quick + ".damaged"), row.mvecBytes);
        EXPECT_EQ(after.at(quick + ".damaged_t"), before.at(quick + "_t"));
        EXPECT_EQ(after.at(mstrFolder + "ExQuickSave"), before.at(mstrFolder + "ExQuickSave"));
        EXPECT_EQ(after.at(mstrFolder + "ExQuickSave_t"), before.at(mstrFolder + "ExQuickSave_t"));
        ASSERT_TRUE(game.Serialize(0x3141, profile->GetSaveGame(std::string("ExQuickSave")), false));
        EXPECT_EQ(Frame(), first);
        ASSERT_TRUE(game.Serialize(0x3141, profile->GetSaveGame(std::string("QuickSave")), false));
        EXPECT_EQ(Frame(), third);
    }
    // A thumbnail alone beside the first damaged name: the next one is taken, whole with its own.
    PutBack(before);
    zrtest::WriteBytes(quick, broken);
    zrtest::WriteText(quick + ".damaged_t", "left alone");
    Tick(20);
    QuickSave();
    EXPECT_EQ(game.mstrMessage, L"Game saved. The quick save before it is damaged: it is kept as 'Data/Savegame/"
                                L"Profile_000/QuickSave.damaged1'.");
    const Files after = SaveFolder();
    EXPECT_EQ(after.count(quick + ".damaged"), 0u);
    EXPECT_EQ(zrtest::ReadText(quick + ".damaged_t"), "left alone");
    EXPECT_EQ(after.at(quick + ".damaged1"), broken);
    EXPECT_EQ(after.at(quick + ".damaged1_t"), before.at(quick + "_t"));
}

// A quick save without its checksum record is told from its bytes alone at F11, never read: one an
// older version wrote (whole, loaded by F12 first or not; another mission's, loaded first or not)
// and one that lost its end (cut right after its header, inside its world, inside its checksum
// record, in the place of the one F12 loaded; a byte after its world). It becomes the previous
// quick save, its bytes and thumbnail as they lay and the player told "Game saved" alone, when this
// run has read those very bytes whole (F12 loaded it) or when the previous quick save is not one
// the game has checked (there is none, it has no checksum record either, or its checksum is
// broken). Over a previous quick save whose checksum holds, it is kept beside with its thumbnail
// and the player told so, the previous one staying as it was; and so over one that cannot be read
// (a folder in its place), which stays as it lies with its thumbnail and entry, the player told
// which, why, and that Left Shift+F12 loads it once it can be read. The log says which. Nothing of it is
// read over the mission: with every read of the campaign refused meanwhile the quick save is
// written all the same, the world written just before F11, just after it and into the new quick
// save are the same bytes, its frame the same, and neither the input (no reset of it) nor the
// sound (no block of it read) hears of it. Left Shift+F12 then loads the previous quick save: the
// one kept as it was, at its frame; the one rotated, at its frame when it is whole, else it says
// that it is damaged, the mission going on; the one that cannot be read, nothing, and the first
// quick save's frame once its bytes are back. F12 loads the new one.
TEST_F(VLGameSaveWritesTest, AQuickSaveWithoutItsChecksumReplacesNoCheckedPreviousOneUnlessThisRunReadItWhole) {
    VLPlayerProfile* profile = ActiveProfile();
    VLGame& game = Build();
    const uint32_t first = QuickSaveTwice();
    const uint32_t second = Frame();
    const std::string quick = mstrFolder + "QuickSave";
    const std::string previousFile = mstrFolder + "ExQuickSave";
    const auto unsealed = [](const std::vector<uint8_t>& bytes) {
        return std::vector<uint8_t>(bytes.begin(), bytes.end() - static_cast<std::ptrdiff_t>(KXChecksum::kRecordSize));
    };
    const auto firstBytes = [](const std::vector<uint8_t>& bytes, size_t size) {
        return std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
    };
    // Another mission's quick save of the same frame: the same world, its header naming another
    // mission, which this game object reads when told that mission.
    VLSaveGame* other = profile->CreateSaveGame(L"Other", "Other");
    ASSERT_TRUE(game.Serialize(0x4242, other, true));
    const std::vector<uint8_t> otherOld = unsealed(Bytes(other->GetFileName()));
    const Files before = SaveFolder();
    const std::vector<uint8_t> sealed = before.at(quick);
    const std::vector<uint8_t> old = unsealed(sealed);
    std::vector<uint8_t> longer = old;
    longer.push_back(0);
    const std::vector<uint8_t> cut = firstBytes(old, old.size() / 2);
    // The previous quick save as it lies at F11: the first quick save (its checksum holds), none,
    // the first without its checksum record, the first with its checksum broken, a folder in its
    // place (which cannot be read, its thumbnail left as it was).
    enum class Previous { kChecked, kNone, kUnsealed, kBroken, kUnread };
    std::vector<uint8_t> broken = before.at(previousFile);
    broken[broken.size() / 2] ^= 0x20;
    // What F11 does with the quick save, and the log's words of it.
    enum class Fate { kRotatesReadWhole, kRotatesUnchecked, kKeptBeside };
    struct Row {
        const char* mpName;
        std::vector<uint8_t> mvecLoaded;  // what F12 loads first (none: no F12)
        uint32_t mulMission;              // the mission its header names
        std::vector<uint8_t> mvecBytes;   // the quick save at F11
        Previous mePrevious;
        Fate meFate;
        bool mbWhole;  // Left Shift+F12 loads it, once rotated
    };
    const std::vector<Row> rows = {
        {"an older version's, not loaded first", {}, 0x3141, old, Previous::kChecked, Fate::kKeptBeside, true},
        {"another mission's, never loaded", {}, 0x4242, otherOld, Previous::kChecked, Fate::kKeptBeside, true},
        {"cut right after its header", {}, 0x3141, firstBytes(old, 16), Previous::kChecked, Fate::kKeptBeside, false},
        {"cut inside its world", {}, 0x3141, cut, Previous::kChecked, Fate::kKeptBeside, false},
        {"cut inside its checksum record", {}, 0x3141, firstBytes(sealed, sealed.size() - 5), Previous::kChecked,
         Fate::kKeptBeside, false},
        {"a byte after its world", {}, 0x3141, longer, Previous::kChecked, Fate::kKeptBeside, false},
        {"an older version's, loaded by F12 first", old, 0x3141, old, Previous::kChecked, Fate::kRotatesReadWhole, true},
        {"another mission's, loaded by F12 first", otherOld, 0x4242, otherOld, Previous::kChecked, Fate::kRotatesReadWhole,
         true},
        {"cut in the place of the one F12 loaded", old, 0x3141, firstBytes(old, old.size() - 40), Previous::kChecked,
         Fate::kKeptBeside, false},
        {"an older version's, no previous quick save", {}, 0x3141, old, Previous::kNone, Fate::kRotatesUnchecked, true},
        {"cut, no previous quick save", {}, 0x3141, cut, Previous::kNone, Fate::kRotatesUnchecked, false},
        {"an older version's over an older version's", {}, 0x3141, old, Previous::kUnsealed, Fate::kRotatesUnchecked, true},
        {"cut over an older version's", {}, 0x3141, cut, Previous::kUnsealed, Fate::kRotatesUnchecked, false},
        {"cut over a damaged previous quick save", {}, 0x3141, cut, Previous::kBroken, Fate::kRotatesUnchecked, false},
        {"an older version's over one that cannot be read", {}, 0x3141, old, Previous::kUnread, Fate::kKeptBeside, true},
        {"cut over one that cannot be read", {}, 0x3141, cut, Previous::kUnread, Fate::kKeptBeside, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mpName);
        // Each row a run of its own: nothing read whole before it.
        VLSaveSnapshot::ForgetReadWhole();
        fs::remove_all(previousFile);
        PutBack(before);
        switch (row.mePrevious) {
            case Previous::kChecked:
                break;
            case Previous::kNone:
                fs::remove(previousFile);
                fs::remove(previousFile + "_t");
                break;
            case Previous::kUnsealed:
                zrtest::WriteBytes(previousFile, unsealed(before.at(previousFile)));
                break;
            case Previous::kBroken:
                zrtest::WriteBytes(previousFile, broken);
                break;
            case Previous::kUnread:
                fs::remove(previousFile);
                fs::create_directories(previousFile + "/inside");
                break;
        }
        const bool unread = row.mePrevious == Previous::kUnread;
        const Files lying = SaveFolder();
        VLSaveGame* quickSave = profile->GetSaveGame(std::string("QuickSave"));
        ASSERT_NE(quickSave, nullptr);
        if (!row.mvecLoaded.empty()) {
            zrtest::WriteBytes(quick, row.mvecLoaded);
            ASSERT_TRUE(game.Serialize(row.mulMission, quickSave, false));
            EXPECT_EQ(Frame(), second);
        }
        zrtest::WriteBytes(quick, row.mvecBytes);
        Tick(20);
        const uint32_t third = Frame();
        VLSaveSnapshot now;
        ASSERT_TRUE(now.Write([&](KXFile& file) { return game.TransferSave(file, 0x3141); }));
        const size_t messages = mBus.mvecMessages.size();
        const size_t soundBlocks = mSound.Count("Serialize");
        std::vector<std::string> said;
        mCampaign.mlReadsLeft = 0;
        {
            zrtest::ReportLog reports;
            QuickSave();
            said = reports.Messages();
        }
        mCampaign.mlReadsLeft = -1;
        EXPECT_EQ(Frame(), third);
        for (size_t i = messages; i < mBus.mvecMessages.size(); ++i)
            EXPECT_NE(mBus.mvecMessages[i].mulSubType, static_cast<uint32_t>(MSG_RESET_INPUT)) << "the input reset at F11";
        // The new quick save wrote the sound's block; nothing read one.
        EXPECT_EQ(mSound.Count("Serialize"), soundBlocks + 1);
        VLSaveSnapshot after;
        ASSERT_TRUE(after.Write([&](KXFile& file) { return game.TransferSave(file, 0x3141); }));
        EXPECT_EQ(after.GetBytes(), now.GetBytes());
        const Files saved = SaveFolder();
        EXPECT_EQ(unsealed(saved.at(quick)), now.GetBytes());
        const bool kept = row.meFate == Fate::kKeptBeside;
        if (kept) {
            // Kept beside with its thumbnail; the previous quick save as it lay.
            EXPECT_EQ(game.mstrMessage,
                      unread ? L"Game saved. The previous quick save 'Data/Savegame/Profile_000/ExQuickSave' cannot be "
                               L"read (Is a directory): it stays as it lies, and Left Shift+F12 loads it once it can be "
                               L"read. The quick save before this one could not be checked (it has no checksum): it is "
                               L"kept as 'Data/Savegame/Profile_000/QuickSave.damaged'."
                             : L"Game saved. The quick save before it could not be checked (it has no checksum): it is "
                               L"kept as 'Data/Savegame/Profile_000/QuickSave.damaged', and Left Shift+F12 loads the "
                               L"previous quick save as before.");
            ASSERT_EQ(saved.count(quick + ".damaged"), 1u);
            EXPECT_EQ(saved.at(quick + ".damaged"), row.mvecBytes);
            EXPECT_EQ(saved.at(quick + ".damaged_t"), before.at(quick + "_t"));
            if (unread) {
                EXPECT_TRUE(fs::is_directory(previousFile + "/inside"));
            } else {
                EXPECT_EQ(saved.at(previousFile), lying.at(previousFile));
            }
            EXPECT_EQ(saved.at(previousFile + "_t"), lying.at(previousFile + "_t"));
        } else {
            EXPECT_EQ(game.mstrMessage, Toolbox::GetMenuText(256));
            EXPECT_EQ(saved.at(previousFile), row.mvecBytes);
            EXPECT_EQ(saved.at(previousFile + "_t"), before.at(quick + "_t"));
            EXPECT_EQ(saved.count(quick + ".damaged"), 0u);
        }
        const std::string told =
            "The save '" + quick +
            (row.meFate == Fate::kRotatesReadWhole
                 ? "' has no checksum record and this run has read it whole (an older version's): it becomes the previous "
                   "quick save as it lies."
             : row.meFate == Fate::kRotatesUnchecked
                 ? "' has no checksum record (an older version's, or cut), and no previous quick save's holds: it becomes "
                   "the previous quick save as it lies, unread."
             : unread
                 ? "' has no checksum record (an older version's, or cut), and the previous quick save cannot be read (Is "
                   "a directory): that one stays as it lies, and this one is kept beside, unread."
                 : "' has no checksum record (an older version's, or cut), and the previous quick save's holds: that one "
                   "stays, and this one is kept beside, unread.");
        EXPECT_NE(std::find(said.begin(), said.end(), told), said.end());
        // Left Shift+F12, then F12.
        VLSaveGame* previous = profile->GetSaveGame(std::string("ExQuickSave"));
        ASSERT_NE(previous, nullptr);
        game.mstrMessage.clear();
        if (unread) {
            // Nothing while it cannot be read, and the player told why; the first quick save once
            // its bytes are back.
            {
                zrtest::ReportLog reports;
                EXPECT_FALSE(game.Serialize(0x3141, previous, false));
            }
            EXPECT_EQ(game.mstrMessage,
                      Toolbox::FillWords(Toolbox::GetMenuText(VLGame::kNoFileLoadText), {previous->GetFileName()}));
            EXPECT_EQ(Frame(), third);
            fs::remove_all(previousFile);
            zrtest::WriteBytes(previousFile, before.at(previousFile));
            ASSERT_TRUE(game.Serialize(0x3141, previous, false));
            EXPECT_EQ(Frame(), first);
        } else if (kept) {
            ASSERT_TRUE(game.Serialize(0x3141, previous, false));
            EXPECT_EQ(Frame(), first);
        } else {
            {
                zrtest::ReportLog reports;
                EXPECT_EQ(game.Serialize(row.mulMission, previous, false), row.mbWhole);
            }
            if (row.mbWhole) {
                EXPECT_EQ(Frame(), second);
            } else {
                EXPECT_EQ(game.mstrMessage, Toolbox::GetMenuText(VLGame::kRefusedLoadText));
                EXPECT_EQ(Frame(), third);
            }
        }
        ASSERT_TRUE(game.Serialize(0x3141, profile->GetSaveGame(std::string("QuickSave")), false));
        EXPECT_EQ(Frame(), third);
    }
}

// A quick save the disk refuses over an old one that is not whole (written before the checksum, its
// checksum broken, cut) or that cannot be read (a folder in its place) changes nothing: every file
// of the folder (the old one, its thumbnail, the profiles that name it) is as it was, nothing is
// kept beside, both entries stay, and F12 loads what it loaded before (the one written before the
// checksum, its frame; the others nothing). Refused by a full disk, by the flush of its copies (as
// the previous quick save for the one F12 read whole, else kept beside) and of its thumbnail's, or
// by the new save's rename. Then the copy kept beside whose rename alone is refused (a damaged one,
// and a cut one over a previous quick save that cannot be read): the new save is in place, the
// copy waits for the next start, and the player is told so.
TEST_F(VLGameSaveWritesTest, AQuickSaveTheDiskRefusesOverAnOldOrDamagedOneLeavesEverythingAsItWas) {
    VLPlayerProfile* profile = ActiveProfile();
    VLGame& game = Build();
    QuickSaveTwice();
    const uint32_t second = Frame();
    const Files before = SaveFolder();
    const std::string quick = mstrFolder + "QuickSave";
    const std::vector<uint8_t> whole = before.at(quick);
    std::vector<uint8_t> broken = whole;
    broken[whole.size() / 2] ^= 0x20;
    // The old quick save's bytes (none: a folder in its place), whether F11 makes it the previous
    // quick save, and whether F12 loads it.
    struct Row {
        const char* mpName;
        std::vector<uint8_t> mvecBytes;
        bool mbRotates;
        bool mbLoads;
    };
    const std::vector<Row> rows = {
        {"written before the checksum", std::vector<uint8_t>(whole.begin(), whole.end() - KXChecksum::kRecordSize), true,
         true},
        {"its checksum broken", broken, false, false},
        {"cut", std::vector<uint8_t>(whole.begin(), whole.begin() + whole.size() / 2), false, false},
        {"a folder", {}, false, false},
    };
    const auto faults = [&](const Row& row) {
        return std::vector<KXFileReplacement::Fault>{
            {FaultKind::kWrite, 0, ""},
            {FaultKind::kFlush, 0, row.mbRotates ? "ExQuickSave" : "QuickSave.damaged"},
            {FaultKind::kFlush, 0, row.mbRotates ? "ExQuickSave_t" : "QuickSave.damaged_t"},
            {FaultKind::kRename, 0, quick}};
    };
    // F12 on a file (a folder in its place is no save to load).
    const auto f12 = [&](const Row& row) {
        if (row.mvecBytes.empty()) return;
        ASSERT_EQ(game.Serialize(0x3141, profile->GetSaveGame(std::string("QuickSave")), false), row.mbLoads);
        if (row.mbLoads) {
            EXPECT_EQ(Frame(), second);
        }
    };
    for (const Row& row : rows) {
        const bool folder = row.mvecBytes.empty();
        for (const KXFileReplacement::Fault& fault : faults(row)) {
            // A folder cannot be copied: it is renamed beside, and put back when the save is refused
            // (its thumbnail is copied).
            if (folder && fault.meKind == FaultKind::kFlush && fault.mstrFile == "QuickSave.damaged") continue;
            SCOPED_TRACE(testing::Message() << row.mpName << ", fault " << static_cast<int>(fault.meKind) << " of "
                                            << fault.mstrFile);
            PutBack(before);
            if (folder) {
                fs::remove(quick);
                fs::create_directories(quick + "/inside");
            } else {
                zrtest::WriteBytes(quick, row.mvecBytes);
            }
            // F12 before (a load copies the quick save as "Continue").
            f12(row);
            const Files was = SaveFolder();
            Tick(20);
            game.mstrMessage.clear();
            KXFileReplacement::SetFault(fault);
            QuickSave();
            KXFileReplacement::SetFault({});
            EXPECT_EQ(game.mstrMessage, RefusedText(fault));
            EXPECT_EQ(SaveFolder(), was);
            EXPECT_FALSE(fs::exists(quick + ".damaged"));
            EXPECT_FALSE(fs::exists(quick + ".damaged_t"));
            EXPECT_EQ(fs::is_directory(quick + "/inside"), folder);
            EXPECT_TRUE(zrtest::UnfinishedFiles("Data/Savegame").empty());
            ASSERT_NE(profile->GetSaveGame(std::string("QuickSave")), nullptr);
            ASSERT_NE(profile->GetSaveGame(std::string("ExQuickSave")), nullptr);
            f12(row);
            if (folder) fs::remove_all(quick);
        }
    }

    // The copy kept beside whose rename is refused after the new save's: the save is in place and
    // loads, and the player is told that the copy takes its place once the disk takes the rename, which puts
    // it there. So of a damaged one, and of a cut one over a previous quick save that cannot be read
    // (a folder in its place), which stays as it lies.
    const std::string previousFile = mstrFolder + "ExQuickSave";
    struct Later {
        std::vector<uint8_t> mvecBytes;
        bool mbPreviousUnread;
        const wchar_t* mpMessage;
    };
    for (const Later& row :
         {Later{broken, false,
                L"Game saved. The quick save before it is damaged: it will be kept as "
                L"'Data/Savegame/Profile_000/QuickSave.damaged' as soon as the disk lets the game rename it (it tries again at each save and at each start)."},
          Later{std::vector<uint8_t>(whole.begin(), whole.begin() + whole.size() / 2), true,
                L"Game saved. The previous quick save 'Data/Savegame/Profile_000/ExQuickSave' cannot be read (Is a "
                L"directory): it stays as it lies, and Left Shift+F12 loads it once it can be read. The quick save "
                L"before this one could not be checked (it has no checksum): it will be kept as "
                L"'Data/Savegame/Profile_000/QuickSave.damaged' as soon as the disk lets the game rename it (it tries again at each save and at each start)."}}) {
        SCOPED_TRACE(row.mbPreviousUnread ? "over a previous one that cannot be read" : "damaged");
        PutBack(before);
        zrtest::WriteBytes(quick, row.mvecBytes);
        if (row.mbPreviousUnread) {
            fs::remove(previousFile);
            fs::create_directories(previousFile + "/inside");
        }
        Tick(20);
        KXFileReplacement::SetFault({FaultKind::kRename, 0, "QuickSave.damaged"});
        QuickSave();
        const uint32_t third = Frame();
        KXFileReplacement::SetFault({});
        EXPECT_EQ(game.mstrMessage, row.mpMessage);
        EXPECT_FALSE(fs::exists(quick + ".damaged"));
        ASSERT_TRUE(game.Serialize(0x3141, profile->GetSaveGame(std::string("QuickSave")), false));
        EXPECT_EQ(Frame(), third);
        KXReplacementSet::ForgetUnfinished();
        KXFileReplacement::ClearTemporaries("Data/Savegame", true);
        EXPECT_TRUE(zrtest::UnfinishedFiles("Data/Savegame").empty());
        EXPECT_EQ(zrtest::ReadBytes(quick + ".damaged"), row.mvecBytes);
        EXPECT_EQ(zrtest::ReadBytes(quick + ".damaged_t"), before.at(quick + "_t"));
        if (row.mbPreviousUnread) {
            EXPECT_TRUE(fs::is_directory(previousFile + "/inside"));
            fs::remove_all(previousFile);
        } else {
            EXPECT_EQ(SaveFolder().at(previousFile), before.at(previousFile));
        }
        EXPECT_EQ(SaveFolder().at(previousFile + "_t"), before.at(previousFile + "_t"));
    }
}

// The quick save rotates what lies in place: the sets of this run that have yet to put the quick
// save or its thumbnail in place are tried again before it is read. A third quick save whose
// thumbnail's rename was refused in this run, then one whose set a start could not finish (the
// record a run stopped right after it left, the start's rename of the quick save refused): once
// the disk takes the renames again, the next quick save rotates that third one, its file and its
// thumbnail, into the previous quick save, which loads it; none is lost.
TEST_F(VLGameSaveWritesTest, TheRotationTakesTheQuickSaveASetHadYetToPutInPlace) {
    VLPlayerProfile* profile = ActiveProfile();
    VLGame& game = Build();
    const std::string quick = mstrFolder + "QuickSave";
    // Each quick save of another screen: each its own thumbnail.
    const auto paint = [&](int n) {
        ASSERT_TRUE(mpScreen->Fill(0, nullptr, mpScreen->CreateColor(static_cast<uint8_t>(40 * n), 90, 200), 0));
    };
    paint(1);
    QuickSave();
    Tick(20);
    paint(2);
    QuickSave();
    const Files two = SaveFolder();
    // The next quick save, which must rotate the third one whole: its file and thumbnail.
    const auto rotates = [&](const std::vector<uint8_t>& file, const std::vector<uint8_t>& thumbnail, uint32_t third) {
        Tick(20);
        paint(4);
        QuickSave();
        const uint32_t fourth = Frame();
        EXPECT_EQ(game.mstrMessage, Toolbox::GetMenuText(256));
        const Files now = SaveFolder();
        EXPECT_EQ(now.at(mstrFolder + "ExQuickSave"), file);
        EXPECT_EQ(now.at(mstrFolder + "ExQuickSave_t"), thumbnail);
        EXPECT_NE(now.at(quick + "_t"), thumbnail);
        EXPECT_TRUE(zrtest::UnfinishedFiles("Data/Savegame").empty());
        ASSERT_TRUE(game.Serialize(0x3141, profile->GetSaveGame(std::string("ExQuickSave")), false));
        EXPECT_EQ(Frame(), third);
        ASSERT_TRUE(game.Serialize(0x3141, profile->GetSaveGame(std::string("QuickSave")), false));
        EXPECT_EQ(Frame(), fourth);
    };
    {
        SCOPED_TRACE("the thumbnail's rename refused in this run");
        Tick(20);
        paint(3);
        KXFileReplacement::SetFault({FaultKind::kRename, 0, quick + "_t"});
        QuickSave();
        const uint32_t third = Frame();
        KXFileReplacement::SetFault({});
        EXPECT_EQ(game.mstrMessage, RotationLeftText());
        // The third quick save's thumbnail waits in its temporary file.
        std::vector<uint8_t> thumbnail;
        for (const auto& [name, bytes] : SaveFolder())
            if (fs::path(name).filename().string().rfind(".QuickSave_t.", 0) == 0) thumbnail = bytes;
        ASSERT_FALSE(thumbnail.empty());
        EXPECT_EQ(SaveFolder().at(quick + "_t"), two.at(quick + "_t"));
        rotates(SaveFolder().at(quick), thumbnail, third);
    }
    {
        SCOPED_TRACE("the quick save's rename refused by a start");
        PutBack(two);
        Tick(20);
        paint(3);
        QuickSave();
        const uint32_t third = Frame();
        const Files three = SaveFolder();
        // What a run stopped right after its record leaves: the old files in place, the new ones
        // in their temporary files, the record naming them.
        PutBack(two);
        const std::vector<std::pair<std::string, std::vector<uint8_t>>> waiting = {
            {"QuickSave", three.at(quick)},
            {"QuickSave_t", three.at(quick + "_t")},
            {"ExQuickSave", two.at(quick)},
            {"ExQuickSave_t", two.at(quick + "_t")}};
        std::string text;
        for (size_t i = 0; i < waiting.size(); ++i) {
            const std::string temporary = "." + waiting[i].first + ".00000001.0000000" + std::to_string(i + 1) + ".writing";
            zrtest::WriteBytes(mstrFolder + temporary, waiting[i].second);
            text += "R\t" + temporary + "\t" + waiting[i].first + "\n";
        }
        std::vector<uint8_t> record(text.begin(), text.end());
        KXChecksum::AppendRecord(record);
        zrtest::WriteBytes(mstrFolder + ".QuickSave.commit", record);
        KXFileReplacement::SetFault({FaultKind::kRename, 0, quick});
        KXReplacementSet::ForgetUnfinished();
        KXFileReplacement::ClearTemporaries("Data/Savegame", true);
        KXFileReplacement::SetFault({});
        ASSERT_EQ(zrtest::UnfinishedFiles("Data/Savegame").size(), 5u);
        EXPECT_EQ(SaveFolder().at(quick), two.at(quick));
        rotates(three.at(quick), three.at(quick + "_t"), third);
    }
}

// A player's first rotation whose rename is refused, then one more quick save (refused while the
// rotation waits): the previous quick save's entry, whose file the set has yet to put in place,
// is never dropped, and the profiles that name it reach the disk before the file. The next start
// puts the file in place, and the player read back from the disk loads it as the previous quick
// save.
TEST_F(VLGameSaveWritesTest, ThePreviousQuickSavesEntryStaysWhileItsFileWaitsAndReachesTheDiskWithIt) {
    VLPlayerProfile* profile = ActiveProfile();
    VLGame& game = Build();
    QuickSave();
    const uint32_t first = Frame();
    Tick(20);
    KXFileReplacement::SetFault({FaultKind::kRename, 0, mstrFolder + "ExQuickSave"});
    QuickSave();
    EXPECT_EQ(game.mstrMessage, RotationLeftText());
    const uint32_t second = Frame();
    const std::vector<std::string> leaves = WrittenLeaves();
    const auto at = [&leaves](const char* leaf) { return std::find(leaves.begin(), leaves.end(), leaf) - leaves.begin(); };
    for (const char* file : {"Profiles", "Player"}) {
        ASSERT_LT(at(file), static_cast<std::ptrdiff_t>(leaves.size())) << file;
        EXPECT_LT(at(file), at("QuickSave")) << file;
    }
    EXPECT_FALSE(fs::exists(mstrFolder + "ExQuickSave"));
    Tick(20);
    QuickSave();
    EXPECT_EQ(game.mstrMessage, Toolbox::GetMenuText(VLGame::kSaveRefusedText));
    ASSERT_NE(profile->GetSaveGame(std::string("ExQuickSave")), nullptr);
    ASSERT_NE(profile->GetSaveGame(std::string("QuickSave")), nullptr);

    // The next start.
    KXFileReplacement::SetFault({});
    KXReplacementSet::ForgetUnfinished();
    KXFileReplacement::ClearTemporaries("Data/Savegame", true);
    VLPlayerProfileManager read;
    ASSERT_TRUE(read.Load());
    ASSERT_NE(read.GetActiveProfile(), nullptr);
    VLSaveGame* previous = read.GetActiveProfile()->GetSaveGame(std::string("ExQuickSave"));
    ASSERT_NE(previous, nullptr);
    ASSERT_TRUE(game.Serialize(0x3141, previous, false));
    EXPECT_EQ(Frame(), first);
    ASSERT_TRUE(game.Serialize(0x3141, read.GetActiveProfile()->GetSaveGame(std::string("QuickSave")), false));
    EXPECT_EQ(Frame(), second);
}

TEST_F(VLGameSaveWritesTest, ANamedSaveStoppedAtEveryByteLeavesTheOldSaveWholeWithItsThumbnail) {
    VLPlayerProfile* profile = ActiveProfile();
    VLGame& game = Build();
    mpGame->GetEngine()->PerformSnapshot();
    VLSaveGame* named = profile->GetSaveGame(profile->CreateSaveGame(L"Spring"));
    ASSERT_TRUE(game.Serialize(0x3141, named, true));
    const uint32_t frame = Frame();
    const Files old = SaveFolder();
    const std::string file = mstrFolder + named->GetLeafName();
    ASSERT_EQ(old.count(file + "_t"), 1u);
    Tick(20);
    ASSERT_TRUE(mpScreen->Fill(0, nullptr, mpScreen->CreateColor(200, 40, 40), 0));
    mpGame->GetEngine()->PerformSnapshot();
    KXFileReplacement::SetFault({});
    ASSERT_TRUE(game.Serialize(0x3141, named, true));
    const std::vector<KXFileReplacement::Written> order = KXFileReplacement::GetWrittenFiles();
    const std::string leaf = named->GetLeafName();
    EXPECT_EQ(WrittenLeaves(), (std::vector<std::string>{leaf, leaf + "_t", "." + leaf + ".commit", "Continue",
                                                          "Continue_t", ".Continue.commit"}));
    const std::vector<Set> sets = Sets();
    ASSERT_EQ(sets.size(), 2u);
    const Files written = SaveFolder();
    EXPECT_NE(written.at(file), old.at(file));
    EXPECT_NE(written.at(file + "_t"), old.at(file + "_t"));

    // The disk refusing, and the program stopped, at every byte of the thumbnails, at the ends of
    // the saves and along them; each file's flush and rename refused.
    const std::map<std::string, uint64_t> strides = {{leaf, 37}, {leaf + "_t", 1}, {"." + leaf + ".commit", 3},
                                                     {"Continue", 97}, {"Continue_t", 1}, {".Continue.commit", 3}};
    std::vector<KXFileReplacement::Fault> faults = Faults(FaultKind::kWrite, order, strides);
    for (const KXFileReplacement::Fault& fault : Faults(FaultKind::kStop, order, strides)) faults.push_back(fault);
    AddFlushesAndRenames(faults, sets);
    for (const KXFileReplacement::Fault& fault : faults) {
        SCOPED_TRACE(testing::Message() << "fault " << static_cast<int>(fault.meKind) << " at byte " << fault.mullByte
                                        << " of " << fault.mstrFile);
        PutBack(old);
        KXFileReplacement::SetFault(fault);
        const bool saved = Commits(fault, sets[0]);
        {
            zrtest::ReportLog reports;
            EXPECT_EQ(game.Serialize(0x3141, named, true), saved);
            EXPECT_FALSE(reports.Messages().empty());
        }
        NextStart(fault);
        Files expected = old;
        if (saved) {
            expected[file] = written.at(file);
            expected[file + "_t"] = written.at(file + "_t");
        }
        if (saved && Commits(fault, sets[1]) && !(fault.meKind == FaultKind::kRename && fault.mstrFile == file + "_t"))
            for (const char* name : {"Continue", "Continue_t"}) expected[mstrFolder + name] = written.at(mstrFolder + name);
        ASSERT_EQ(SaveFolder(), expected);
        EXPECT_EQ(game.mstrMessage, saved ? Toolbox::GetMenuText(256) : RefusedText(fault));
        ASSERT_EQ(profile->GetSaveGame(named->GetLeafName()), named);
    }
    PutBack(old);
    Tick(5);
    ASSERT_TRUE(game.Serialize(0x3141, named, false));
    EXPECT_EQ(Frame(), frame);
}

// A save named anew whose file the disk refuses: the entry the save window made is taken off the
// list again and the profiles file written as it was; the player is told.
TEST_F(VLGameSaveWritesTest, ANewSaveTheDiskRefusesLeavesNoEntryBehind) {
    VLPlayerProfile* profile = ActiveProfile();
    VLGame& game = Build();
    ASSERT_TRUE(VLPlayerProfileManager::mInstance.Save());
    const Files before = SaveFolder();
    // What the save window does: the entry, the profiles file written with it.
    VLSaveGame* fresh = profile->GetSaveGame(profile->CreateSaveGame(L"Summer"));
    const std::string leaf = fresh->GetLeafName();
    ASSERT_TRUE(VLPlayerProfileManager::mInstance.Save());
    ASSERT_NE(SaveFolder(), before);
    game.mgameOperation = VLGameOperation{VLGameOperation::kSave, fresh};
    KXFileReplacement::SetFault({FaultKind::kWrite, 100, leaf});
    zrtest::ReportLog reports;
    EXPECT_FALSE(game.Serialize(0x3141, fresh, true));
    // The pending operation no longer names the entry taken off.
    EXPECT_EQ(game.mgameOperation.mpSaveGame, nullptr);
    EXPECT_EQ(profile->GetSaveGame(leaf), nullptr);
    EXPECT_EQ(profile->GetSaveGameCount(), 0u);
    // The profiles file lists no save (the list's counter has gone on: the next save takes the
    // next name), and no file was made.
    EXPECT_EQ(SaveFolder().size(), before.size());
    EXPECT_FALSE(fs::exists(mstrFolder + leaf));
    EXPECT_FALSE(fs::exists(mstrFolder + leaf + "_t"));
    VLPlayerProfileManager::mInstance.Reset();
    ASSERT_TRUE(VLPlayerProfileManager::mInstance.Load());
    ASSERT_NE(VLPlayerProfileManager::mInstance.GetActiveProfile(), nullptr);
    EXPECT_EQ(VLPlayerProfileManager::mInstance.GetActiveProfile()->GetSaveGameCount(), 0u);
    EXPECT_EQ(game.mstrMessage, FullDiskRefusal(VLGame::kSaveRefusedText));
    const std::vector<std::string> messages = reports.Messages();
    ASSERT_GE(messages.size(), 2u);
    EXPECT_EQ(messages[0].rfind("The file 'Data/Savegame/Profile_000/" + leaf + "' could not be written (write: ", 0), 0u)
        << messages[0];
    EXPECT_EQ(messages[1], "The save 'Data/Savegame/Profile_000/" + leaf + "' could not be written: the saves are as they were.");
}

// A save the disk refuses says why after its own words when the player can mend it: a full disk,
// a quota used up, wherever the write stopped (the save, its thumbnail, its record), with what he
// can do; Quit game's words carry the same. A failing disk, or a refused rename, adds nothing: the
// words are those of this save's refusal, never of one before it.
TEST_F(VLGameSaveWritesTest, ASaveTheDiskRefusesForWantOfRoomSaysSoAndWhatToDo) {
    ASSERT_NE(ActiveProfile(), nullptr);
    VLGame& game = Build();
    QuickSaveTwice();
    const Files before = SaveFolder();
    using Fault = KXFileReplacement::Fault;
    const std::wstring full = L" " + Toolbox::GetMenuText(VLSaveGame::kDiskFullText);
    const std::wstring quota = L" " + Toolbox::GetMenuText(VLSaveGame::kQuotaText);
    struct Row {
        const char* mpCase;
        Fault mFault;
        std::wstring mstrWhy;
    };
    for (const Row& row : {Row{"a full disk", Fault{FaultKind::kWrite, 0, ""}, full},
                           Row{"a quota used up at the thumbnail", Fault{FaultKind::kWrite, 0, "QuickSave_t", EDQUOT}, quota},
                           Row{"a failing disk", Fault{FaultKind::kWrite, 0, "", EIO}, L""},
                           Row{"the disk full at the record", Fault{FaultKind::kWrite, 3, ".QuickSave.commit"}, full},
                           Row{"the save's rename refused", Fault{FaultKind::kRename, 0, mstrFolder + "QuickSave"}, L""}}) {
        SCOPED_TRACE(row.mpCase);
        PutBack(before);
        Tick(20);
        game.mstrMessage.clear();
        KXFileReplacement::SetFault(row.mFault);
        QuickSave();
        KXFileReplacement::SetFault({});
        EXPECT_EQ(game.mstrMessage, Toolbox::GetMenuText(VLGame::kSaveRefusedText) + row.mstrWhy);
        EXPECT_EQ(game.RefusedSaveText(VLGame::kQuitRefusedText), Toolbox::GetMenuText(VLGame::kQuitRefusedText) + row.mstrWhy);
        EXPECT_EQ(SaveFolder(), before);
    }
}

// A record of the save folder that cannot be read (here a failing disk), in the player's folder
// or in the save folder itself, stops the quick save: the files are as they were, and the
// message names the record and why it cannot be read, and tells what to do; once it reads, the
// quick save is written and the message is the usual one.
TEST_F(VLGameSaveWritesTest, ASaveStoppedByARecordThatCannotBeReadNamesIt) {
    ASSERT_NE(ActiveProfile(), nullptr);
    VLGame& game = Build();
    QuickSaveTwice();
    const Files before = SaveFolder();
    for (const std::string& record : {mstrFolder + ".Spring.commit", std::string("Data/Savegame/.Profiles.commit")}) {
        SCOPED_TRACE(record);
        PutBack(before);
        // A set's record whose only step is done (a thumbnail removed that is gone).
        std::vector<uint8_t> bytes = {'D', '\t', 'G', 'o', 'n', 'e', '_', 't', '\n'};
        KXChecksum::AppendRecord(bytes);
        zrtest::WriteBytes(record, bytes);
        KXFileReplacement::SetFault({FaultKind::kRead, 0, record});
        KXReplacementSet::ForgetUnfinished();
        KXFileReplacement::ClearTemporaries("Data/Savegame", true);
        Files held = before;
        held[record] = bytes;
        Tick(20);
        QuickSave();
        EXPECT_EQ(SaveFolder(), held);
        EXPECT_EQ(game.mstrMessage,
                  Toolbox::GetMenuText(VLGame::kSaveRefusedText) + L" " + std::wstring(record.begin(), record.end()) +
                      L" cannot be read (Input/output error): make it readable, or remove it, and the game saves again.");
        // Readable again.
        KXFileReplacement::SetFault({});
        Tick(20);
        QuickSave();
        EXPECT_EQ(game.mstrMessage, Toolbox::GetMenuText(VLGame::kSavedText));
        EXPECT_FALSE(fs::exists(record));
        EXPECT_NE(SaveFolder().at(mstrFolder + "QuickSave"), before.at(mstrFolder + "QuickSave"));
    }
}

}  // namespace
}  // namespace gametest
