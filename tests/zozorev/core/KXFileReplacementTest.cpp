// A file replaced whole or not at all: the new content in full beside it, then renamed over it; a
// disk that fails at every byte, at the flush or at the rename leaves the old file as it was and
// no temporary file, and a program stopped at every byte leaves the old file whole and a
// temporary file that the next start clears; what the clearing takes and leaves.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/FileBytes.h"
#include "tests/support/ReportLog.h"
#include "zozorev/core/KXFile.h"
#include "zozorev/core/KXFileReplacement.h"

namespace {

namespace fs = std::filesystem;
using Fault = KXFileReplacement::Fault;
using FaultKind = KXFileReplacement::FaultKind;

class KXFileReplacementTest : public testing::Test {
protected:
    void SetUp() override { KXFileReplacement::ResetStatics(); }
    void TearDown() override { KXFileReplacement::ResetStatics(); }

    static std::vector<uint8_t> Content(size_t size, uint8_t seed) {
        std::vector<uint8_t> bytes(size);
        for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(seed + i * 13);
        return bytes;
    }
    // The names in the folder, sorted.
    static std::vector<std::string> Names(const fs::path& folder) {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(KXFileReplacementTest, TheNewContentReplacesTheFileWholeAndNoTemporaryFileIsLeft) {
    fs::create_directories("Saves");
    zrtest::WriteBytes("Saves/Game", Content(300, 1));
    const std::vector<uint8_t> content = Content(1000, 7);
    {
        KXFileReplacement file("Saves\\Game");
        EXPECT_EQ(file.GetPath(), "Saves/Game");
        EXPECT_EQ(file.GetTemporaryPath(), "Saves/.Game.writing");
        ASSERT_TRUE(file.Write(content.data(), 400));
        ASSERT_TRUE(file.Write(content.data() + 400, 600));
        // Written in full beside the file, which is as it was until the commit.
        ASSERT_TRUE(file.Flush());
        EXPECT_EQ(zrtest::ReadBytes("Saves/.Game.writing"), content);
        EXPECT_EQ(zrtest::ReadBytes("Saves/Game"), Content(300, 1));
        ASSERT_TRUE(file.Commit());
        EXPECT_TRUE(file.IsCommitted());
        // Nothing more goes into a committed file.
        EXPECT_FALSE(file.Write(content));
    }
    EXPECT_EQ(zrtest::ReadBytes("Saves/Game"), content);
    EXPECT_EQ(Names("Saves"), std::vector<std::string>{"Game"});
    // A file made for the first time, an empty one, a bare name in the working folder.
    ASSERT_TRUE(KXFileReplacement::Replace("Saves/New", content));
    EXPECT_EQ(zrtest::ReadBytes("Saves/New"), content);
    ASSERT_TRUE(KXFileReplacement::Replace("Empty", nullptr, 0));
    EXPECT_TRUE(fs::exists("Empty"));
    EXPECT_EQ(fs::file_size("Empty"), 0u);
    EXPECT_EQ(KXFileReplacement::TemporaryPath("Empty"), ".Empty.writing");
    EXPECT_FALSE(fs::exists(".Empty.writing"));
    EXPECT_EQ(KXFileReplacement::GetBytesWritten(), 2000u);
}

TEST_F(KXFileReplacementTest, AReplacementNotCommittedLeavesTheFileAsItWas) {
    zrtest::WriteBytes("Game", Content(300, 1));
    {
        KXFileReplacement file("Game");
        ASSERT_TRUE(file.Write(Content(50, 2)));
        ASSERT_TRUE(file.Flush());
    }
    {
        KXFileReplacement file("Game");
        ASSERT_TRUE(file.Write(Content(50, 2)));
        file.Abandon();
        EXPECT_FALSE(file.Commit());
    }
    EXPECT_EQ(zrtest::ReadBytes("Game"), Content(300, 1));
    EXPECT_EQ(Names("."), std::vector<std::string>{"Game"});
    // What a transfer could not make is not written at all.
    zrtest::ReportLog reports;
    EXPECT_FALSE(KXFileReplacement::Replace("Game", [](KXFile& file) {
        file.Serialize("ab", 2);
        return false;
    }));
    EXPECT_EQ(zrtest::ReadBytes("Game"), Content(300, 1));
    EXPECT_EQ(Names("."), std::vector<std::string>{"Game"});
    ASSERT_EQ(reports.Messages().size(), 1u);
    EXPECT_EQ(reports.Messages()[0], "The content of 'Game' could not be made; the file is left as it was.");
    // A transfer that writes is the file's content.
    EXPECT_TRUE(KXFileReplacement::Replace("Game", [](KXFile& file) { return file.Serialize("abc", 3) == 0; }));
    EXPECT_EQ(zrtest::ReadText("Game"), "abc");
}

// A disk that refuses a byte, the flush or the rename, for every byte of the content: the old
// file is as it was, the temporary file is gone, the failure is reported and said to be one.
TEST_F(KXFileReplacementTest, AFailureAtEveryByteTheFlushOrTheRenameLeavesTheOldFileAndNoTemporaryFile) {
    const std::vector<uint8_t> old = Content(100, 3);
    const std::vector<uint8_t> content = Content(64, 9);
    fs::create_directories("Saves");
    std::vector<Fault> faults;
    for (uint64_t byte = 0; byte < content.size(); ++byte) faults.push_back({FaultKind::kWrite, byte, ""});
    faults.push_back({FaultKind::kFlush, 0, ""});
    faults.push_back({FaultKind::kRename, 0, ""});
    faults.push_back({FaultKind::kWrite, 0, "Game"});
    for (const Fault& fault : faults) {
        SCOPED_TRACE(testing::Message() << "fault " << static_cast<int>(fault.meKind) << " at byte " << fault.mullByte);
        zrtest::WriteBytes("Saves/Game", old);
        KXFileReplacement::SetFault(fault);
        zrtest::ReportLog reports;
        KXFileReplacement file("Saves/Game");
        // Written in two parts, the fault falling in either.
        const bool written = file.Write(content.data(), 20) && file.Write(content.data() + 20, content.size() - 20);
        EXPECT_EQ(written, fault.meKind != FaultKind::kWrite);
        EXPECT_FALSE(file.Commit());
        EXPECT_TRUE(file.IsFailed());
        EXPECT_EQ(zrtest::ReadBytes("Saves/Game"), old);
        EXPECT_EQ(Names("Saves"), std::vector<std::string>{"Game"});
        ASSERT_EQ(reports.Messages().size(), 1u);
        EXPECT_EQ(reports.Messages()[0].rfind("The file 'Saves/Game' could not be written (", 0), 0u) << reports.Messages()[0];
        EXPECT_NE(reports.Messages()[0].find("); it is left as it was."), std::string::npos);
        // The refusal lasts: a full disk stays full.
        if (fault.meKind == FaultKind::kWrite) {
            EXPECT_FALSE(KXFileReplacement::Replace("Saves/Game", content));
            EXPECT_EQ(zrtest::ReadBytes("Saves/Game"), old);
        }
    }
    // A fault for another file's name leaves this one's writes alone.
    KXFileReplacement::SetFault({FaultKind::kWrite, 0, "Other"});
    EXPECT_TRUE(KXFileReplacement::Replace("Saves/Game", content));
    EXPECT_EQ(zrtest::ReadBytes("Saves/Game"), content);
}

// A program stopped at every byte: the old file whole, the temporary file holding the bytes
// before the stop, nothing written, renamed or removed afterwards; the next start clears it.
TEST_F(KXFileReplacementTest, AProgramStoppedAtEveryByteLeavesTheOldFileWholeAndATemporaryFileClearedAtTheNextStart) {
    const std::vector<uint8_t> old = Content(100, 3);
    const std::vector<uint8_t> content = Content(64, 9);
    fs::create_directories("Saves");
    for (uint64_t byte = 0; byte <= content.size(); ++byte) {
        SCOPED_TRACE(byte);
        zrtest::WriteBytes("Saves/Game", old);
        zrtest::WriteBytes("Saves/Other", old);
        KXFileReplacement::SetFault({FaultKind::kStop, byte, "Game"});
        {
            KXFileReplacement file("Saves/Game");
            const bool written = file.Write(content);
            EXPECT_EQ(written, byte == content.size());
            EXPECT_FALSE(file.Commit());
            // Nothing after the stop.
            EXPECT_FALSE(KXFileReplacement::Replace("Saves/Other", content));
        }
        EXPECT_EQ(zrtest::ReadBytes("Saves/Game"), old);
        EXPECT_EQ(zrtest::ReadBytes("Saves/Other"), old);
        const std::vector<uint8_t> unfinished = zrtest::ReadBytes("Saves/.Game.writing");
        EXPECT_EQ(unfinished, std::vector<uint8_t>(content.begin(), content.begin() + static_cast<std::ptrdiff_t>(byte)));
        EXPECT_TRUE(fs::exists("Saves/.Game.writing"));
        // The next start.
        KXFileReplacement::ResetStatics();
        zrtest::ReportLog reports;
        EXPECT_EQ(KXFileReplacement::ClearTemporaries("Saves", false), 1u);
        EXPECT_EQ(Names("Saves"), (std::vector<std::string>{"Game", "Other"}));
        ASSERT_EQ(reports.Messages().size(), 1u);
        EXPECT_EQ(reports.Messages()[0],
                  "The unfinished file 'Saves/.Game.writing' of a write stopped before its end is removed.");
    }
}

TEST_F(KXFileReplacementTest, AFolderThatCannotTakeTheFileIsReportedAndNothingIsMade) {
    zrtest::ReportLog reports;
    EXPECT_FALSE(KXFileReplacement::Replace("Missing/Game", Content(10, 1)));
    EXPECT_FALSE(fs::exists("Missing"));
    ASSERT_EQ(reports.Messages().size(), 1u);
    EXPECT_EQ(reports.Messages()[0],
              "The file 'Missing/Game' could not be written (create: No such file or directory); it is left as it was.");
    // A folder in the file's place: the rename fails, the folder stays and the temporary file goes.
    fs::create_directories("Taken/Game");
    EXPECT_FALSE(KXFileReplacement::Replace("Taken/Game", Content(10, 1)));
    EXPECT_TRUE(fs::is_directory("Taken/Game"));
    EXPECT_EQ(Names("Taken"), std::vector<std::string>{"Game"});
}

// Only the temporary files go: ".<name>.writing" files of the folder and, when asked, of its
// subfolders one level down; never what only looks like one, a link or a folder.
TEST_F(KXFileReplacementTest, ClearingTakesTheTemporaryFilesOnly) {
    struct Name {
        const char* mpLeaf;
        bool mbTemporary;
    };
    for (const Name& name : {Name{".Profiles.writing", true}, Name{".a.writing", true}, Name{"..writing", false},
                             Name{".writing", false}, Name{"Profiles.writing", false}, Name{".Profiles", false},
                             Name{".Profiles.writing~", false}, Name{"Profiles", false}, Name{"", false}})
        EXPECT_EQ(KXFileReplacement::IsTemporaryName(name.mpLeaf), name.mbTemporary) << name.mpLeaf;
    for (const char* path : {"Save/.Profiles.writing", "Save/Profiles", "Save/.hidden", "Save/Profiles.writing",
                             "Save/Profile_000/.Player.writing", "Save/Profile_000/Player",
                             "Save/Profile_000/Deep/.Player.writing", "Save/.Profile_001.writing/.x.writing"})
        zrtest::WriteText(path, "x");
    fs::create_symlink(fs::absolute("Save/Profile_000/Player"), "Save/.Link.writing");
    EXPECT_EQ(KXFileReplacement::ClearTemporaries("Save", true), 3u);
    EXPECT_EQ(Names("Save"), (std::vector<std::string>{".Link.writing", ".Profile_001.writing", ".hidden", "Profile_000",
                                                       "Profiles", "Profiles.writing"}));
    EXPECT_EQ(Names("Save/Profile_000"), (std::vector<std::string>{"Deep", "Player"}));
    EXPECT_EQ(Names("Save/Profile_000/Deep"), std::vector<std::string>{".Player.writing"});
    EXPECT_TRUE(Names("Save/.Profile_001.writing").empty());
    EXPECT_TRUE(fs::exists("Save/Profile_000/Player"));
    EXPECT_EQ(KXFileReplacement::ClearTemporaries("Nowhere", true), 0u);
}

}  // namespace
