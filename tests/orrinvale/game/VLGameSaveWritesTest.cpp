// Saves written whole or not at all, on the small mission "Test": a quick save and a named save
// stopped while they write (the disk refusing a byte, or the program stopped there: at every byte
// of the new thumbnail, at both ends of each other file and along it) leave the saves they would replace
// whole, with their thumbnails, and nothing else changed; the quick save rotates the one before it only once the new one is whole; a refused
// save is told, and a save never written leaves no entry.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/engine/VLMessage.h"
#include "tests/orrinvale/game/PanelGameFixture.h"
#include "tests/support/ReportLog.h"
#include "zozorev/core/KXFileReplacement.h"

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

    // A file the writer writes, in its order: its size, and the stride of the bytes it is stopped
    // at: 1 for every byte, else its first and last sixteen bytes (a save's header and checksum
    // record) and every stride-th byte between. Each stop writes the whole save again, whose
    // thumbnail alone costs a bzip2 encoder's megabytes: the world's bytes, which go through the
    // same writes as their neighbours, are taken along a stride.
    struct Written {
        size_t mSize;
        uint64_t mullStride;
    };
    // The faults of a kind at those bytes of the files written one after the other; a stop also
    // after the last byte (at the last flush).
    static std::vector<KXFileReplacement::Fault> Faults(FaultKind kind, const std::vector<Written>& files) {
        std::vector<KXFileReplacement::Fault> faults;
        uint64_t start = 0;
        for (const Written& file : files) {
            for (uint64_t at = 0; at < file.mSize; ++at)
                if (at < 16 || at + 16 >= file.mSize || at % file.mullStride == 0) faults.push_back({kind, start + at, ""});
            start += file.mSize;
        }
        if (kind == FaultKind::kStop) faults.push_back({kind, start, ""});
        return faults;
    }
    // Whether a save whose bytes end at `end` of the write was whole on the disk when the fault
    // came: a refused byte from `end` on, a stop after `end` (a stop at `end` comes at its flush).
    static bool WholeBefore(const KXFileReplacement::Fault& fault, uint64_t end) {
        return fault.meKind == FaultKind::kWrite ? fault.mullByte >= end : fault.mullByte > end;
    }
    // The next start after a fault: the fault gone, the temporary files a stopped program left
    // (those it had begun, the last one cut) cleared; a refused write leaves none.
    static void NextStart(const KXFileReplacement::Fault& fault) {
        KXFileReplacement::SetFault({});
        EXPECT_EQ(KXFileReplacement::ClearTemporaries("Data/Savegame", true) > 0, fault.meKind == FaultKind::kStop);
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
    // copied as the previous one, then "Continue" following; the profiles are unchanged.
    KXFileReplacement::SetFault({});
    QuickSave();
    const uint64_t total = KXFileReplacement::GetBytesWritten();
    const Files written = SaveFolder();
    const std::vector<std::string> group = {mstrFolder + "QuickSave", mstrFolder + "QuickSave_t",
                                            mstrFolder + "ExQuickSave", mstrFolder + "ExQuickSave_t"};
    uint64_t quick = 0;
    for (const std::string& name : group) quick += Size(written, name);
    EXPECT_EQ(total, quick + Size(written, mstrFolder + "Continue") + Size(written, mstrFolder + "Continue_t"));
    EXPECT_EQ(written.at(mstrFolder + "ExQuickSave"), old.at(mstrFolder + "QuickSave"));
    EXPECT_NE(written.at(mstrFolder + "QuickSave"), old.at(mstrFolder + "QuickSave"));
    EXPECT_NE(written.at(mstrFolder + "QuickSave_t"), old.at(mstrFolder + "QuickSave_t"));
    EXPECT_EQ(written.at("Data/Savegame/Profiles"), old.at("Data/Savegame/Profiles"));

    // The program stopped, and the disk refusing, at every byte of the new thumbnail, at the ends of
    // the other files and along them.
    const auto size = [&](const char* name) { return Size(written, mstrFolder + name); };
    std::vector<KXFileReplacement::Fault> faults =
        Faults(FaultKind::kStop, {{size("QuickSave"), 61}, {size("QuickSave_t"), 1}, {size("ExQuickSave"), 211},
                                  {size("ExQuickSave_t"), 29}, {size("Continue"), 211}, {size("Continue_t"), 29}});
    for (const KXFileReplacement::Fault& fault :
         Faults(FaultKind::kWrite, {{size("QuickSave"), 211}, {size("QuickSave_t"), 1}, {size("ExQuickSave"), 211},
                                    {size("ExQuickSave_t"), 29}, {size("Continue"), 211}, {size("Continue_t"), 29}}))
        faults.push_back(fault);
    for (const KXFileReplacement::Fault& fault : faults) {
        SCOPED_TRACE(testing::Message() << "fault " << static_cast<int>(fault.meKind) << " at byte " << fault.mullByte);
        PutBack(old);
        game.mulMessageFrames = 0;
        KXFileReplacement::SetFault(fault);
        {
            zrtest::ReportLog reports;
            QuickSave();
            EXPECT_FALSE(reports.Messages().empty());
        }
        NextStart(fault);
        // The quick saves are the old ones or the new ones, each whole, rotated together; what comes
        // after them ("Continue") is as it was.
        const bool saved = WholeBefore(fault, quick);
        Files expected = old;
        if (saved)
            for (const std::string& name : group) expected[name] = written.at(name);
        ASSERT_EQ(SaveFolder(), expected);
        EXPECT_EQ(game.mstrMessage, Toolbox::GetMenuText(saved ? 256 : VLGame::kSaveRefusedText));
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
    const uint64_t total = KXFileReplacement::GetBytesWritten();
    const Files written = SaveFolder();
    const uint64_t save = Size(written, file) + Size(written, file + "_t");
    EXPECT_EQ(total, save + Size(written, mstrFolder + "Continue") + Size(written, mstrFolder + "Continue_t"));
    EXPECT_NE(written.at(file), old.at(file));
    EXPECT_NE(written.at(file + "_t"), old.at(file + "_t"));

    // The disk refusing, and the program stopped, at every byte of the thumbnails, at the ends of
    // the saves and along them.
    const auto size = [&](const std::string& name) { return Size(written, name); };
    const std::string next = mstrFolder + "Continue";
    std::vector<KXFileReplacement::Fault> faults =
        Faults(FaultKind::kWrite, {{size(file), 37}, {size(file + "_t"), 1}, {size(next), 97}, {size(next + "_t"), 1}});
    for (const KXFileReplacement::Fault& fault :
         Faults(FaultKind::kStop, {{size(file), 97}, {size(file + "_t"), 1}, {size(next), 97}, {size(next + "_t"), 1}}))
        faults.push_back(fault);
    for (const KXFileReplacement::Fault& fault : faults) {
        SCOPED_TRACE(testing::Message() << "fault " << static_cast<int>(fault.meKind) << " at byte " << fault.mullByte);
        PutBack(old);
        KXFileReplacement::SetFault(fault);
        const bool saved = WholeBefore(fault, save);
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
        ASSERT_EQ(SaveFolder(), expected);
        EXPECT_EQ(game.mstrMessage, Toolbox::GetMenuText(saved ? 256 : VLGame::kSaveRefusedText));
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
    EXPECT_EQ(game.mstrMessage, Toolbox::GetMenuText(VLGame::kSaveRefusedText));
    const std::vector<std::string> messages = reports.Messages();
    ASSERT_GE(messages.size(), 2u);
    EXPECT_EQ(messages[0].rfind("The file 'Data/Savegame/Profile_000/" + leaf + "' could not be written (write: ", 0), 0u)
        << messages[0];
    EXPECT_EQ(messages[1], "The save 'Data/Savegame/Profile_000/" + leaf + "' could not be written: the saves are as they were.");
}

}  // namespace
}  // namespace gametest
