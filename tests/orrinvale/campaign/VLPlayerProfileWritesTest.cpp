// The profiles file and the players' "Player" files are written whole or not at all, together: a
// disk that refuses any byte of them, a flush or the first rename, or a program stopped
// at any byte, leaves every one of them as it was, read back whole; a stopped program's temporary
// file is cleared at the next start, or with the player's folder when he is deleted. A file that
// holds its bytes already is not written again.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "orrinvale/campaign/VLPlayerProfile.h"
#include "orrinvale/campaign/VLPlayerProfileManager.h"
#include "tests/support/FileBytes.h"
#include "tests/support/ReportLog.h"
#include "tests/support/ServiceDoubles.h"
#include "zozorev/core/KXError.h"
#include "zozorev/core/KXFileReplacement.h"

namespace {

namespace fs = std::filesystem;
using FaultKind = KXFileReplacement::FaultKind;

class PlayerProfileWritesTest : public testing::Test {
protected:
    void SetUp() override {
        fs::create_directories("Data/Savegame");
        KXErrorTesting::ReopenLogs();
        KXFileReplacement::ResetStatics();
        // Thousands of writes: the disk's own pace left out.
        KXFileReplacement::SetDiskSync(false);
        Manager().Reset();
    }
    void TearDown() override {
        KXFileReplacement::ResetStatics();
        Manager().Reset();
        VLActiveProfileInterface::ResetInstance();
        KXErrorTesting::Reset();
    }

    static VLPlayerProfileManager& Manager() { return VLPlayerProfileManager::mInstance; }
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
    uint64_t sizes = 0;
    for (const auto& file : changed) sizes += file.second.size();
    EXPECT_EQ(total, sizes);
    // Saved again unchanged: nothing is written.
    KXFileReplacement::SetFault({});
    ASSERT_TRUE(Manager().Save());
    EXPECT_EQ(KXFileReplacement::GetBytesWritten(), 0u);

    std::vector<KXFileReplacement::Fault> faults = {{FaultKind::kFlush, 0, "Profiles"},
                                                    {FaultKind::kFlush, 0, "Player"},
                                                    {FaultKind::kRename, 0, "Player"}};
    for (uint64_t byte = 0; byte <= total; ++byte) {
        if (byte < total) faults.push_back({FaultKind::kWrite, byte, ""});
        faults.push_back({FaultKind::kStop, byte, ""});
    }
    for (const KXFileReplacement::Fault& fault : faults) {
        SCOPED_TRACE(testing::Message() << "fault " << static_cast<int>(fault.meKind) << " at byte " << fault.mullByte
                                        << " of " << fault.mstrLeaf);
        for (const auto& [name, bytes] : old) zrtest::WriteBytes(name, bytes);
        Manager().Reset();
        ASSERT_TRUE(Manager().Load());
        Change();
        KXFileReplacement::SetFault(fault);
        {
            zrtest::ReportLog reports;
            EXPECT_FALSE(Manager().Save());
            ASSERT_FALSE(reports.Messages().empty());
        }
        // The next start: the old files whole, read as they were, nothing else.
        KXFileReplacement::SetFault({});
        // A stopped program leaves the files it had begun, the last one cut.
        EXPECT_EQ(KXFileReplacement::ClearTemporaries("Data/Savegame", true) > 0, fault.meKind == FaultKind::kStop);
        EXPECT_EQ(Files(), old);
        Manager().Reset();
        zrtest::ReportLog reports;
        ASSERT_TRUE(Manager().Load());
        // Read whole: nothing of the profiles reported (the missing key sets' reports aside).
        for (const std::string& message : reports.Messages())
            EXPECT_EQ(message.find("rofile"), std::string::npos) << message;
        EXPECT_TRUE(Manager().GetKeptArchive().empty());
        ASSERT_EQ(Manager().GetProfileCount(), 2u);
        EXPECT_EQ(Manager().GetActiveProfile(), Manager().GetProfile(0u));
        EXPECT_EQ(Manager().GetProfile(0u)->GetName(), L"Ann");
        EXPECT_EQ(Manager().GetProfile(1u)->GetSaveGameCount(), 1u);
    }
    // The changes written at last.
    Manager().Reset();
    ASSERT_TRUE(Manager().Load());
    Change();
    ASSERT_TRUE(Manager().Save());
    EXPECT_EQ(Files(), changed);
}

// A player deleted takes with him the temporary file a stopped write left in his folder, and the
// folder goes.
TEST_F(PlayerProfileWritesTest, ADeletedPlayersFolderGoesWithAnUnfinishedFileInIt) {
    VLPlayerProfile* ann = Manager().AddProfile(L"Ann", VLPlayerProfile::Easy);
    ASSERT_TRUE(Manager().Save());
    const std::string folder = ann->GetSaveGameDirectory();
    zrtest::WriteText(folder + "/.QuickSave.writing", "cut");
    zrtest::WriteText(folder + "/.hidden", "not the game's");
    EXPECT_TRUE(Manager().DeleteProfile(ann));
    EXPECT_FALSE(fs::exists(folder + "/.QuickSave.writing"));
    EXPECT_FALSE(fs::exists(folder + "/Player"));
    // A file that is not the game's stays, and with it the folder.
    EXPECT_TRUE(fs::exists(folder + "/.hidden"));
    fs::remove(folder + "/.hidden");
    VLPlayerProfile* bert = Manager().AddProfile(L"Bert", VLPlayerProfile::Easy);
    ASSERT_TRUE(Manager().Save());
    zrtest::WriteText(bert->GetSaveGameDirectory() + "/.Player.writing", "cut");
    const std::string bertFolder = bert->GetSaveGameDirectory();
    EXPECT_TRUE(Manager().DeleteProfile(bert));
    EXPECT_FALSE(fs::exists(bertFolder));
}

}  // namespace
