// A file replaced whole or not at all: the new content in full beside it, then renamed over it; a
// disk that fails at every byte, at the flush or at the rename leaves the old file as it was and
// no temporary file, and a program stopped at every byte leaves the old file whole and a
// temporary file that the next start clears; what the clearing takes and leaves (never a running
// writer's file); two writers of one file; the permissions kept and the links followed; a file
// system without locks.
#include <gtest/gtest.h>

#include <sys/file.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/FileBytes.h"
#include "tests/support/ReportLog.h"
#include "zozorev/core/KXFile.h"
#include "zozorev/core/KXFileLock.h"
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
    // The one temporary file of the folder; empty when there is none or more.
    static std::string Temporary(const fs::path& folder) {
        std::string found;
        size_t count = 0;
        for (const auto& entry : fs::directory_iterator(folder)) {
            if (!KXFileReplacement::IsTemporaryName(entry.path().filename().string())) continue;
            found = entry.path().string();
            ++count;
        }
        return count == 1 ? found : std::string();
    }
};

TEST_F(KXFileReplacementTest, TheNewContentReplacesTheFileWholeAndNoTemporaryFileIsLeft) {
    fs::create_directories("Saves");
    zrtest::WriteBytes("Saves/Game", Content(300, 1));
    const std::vector<uint8_t> content = Content(1000, 7);
    {
        KXFileReplacement file("Saves\\Game");
        EXPECT_EQ(file.GetPath(), "Saves/Game");
        EXPECT_TRUE(file.GetTemporaryPath().empty());
        ASSERT_TRUE(file.Write(content.data(), 400));
        ASSERT_TRUE(file.Write(content.data() + 400, 600));
        // Written in full beside the file under a name of this process's own, which is as it
        // was until the commit.
        ASSERT_TRUE(file.Flush());
        EXPECT_EQ(file.GetTarget(), "Saves/Game");
        char mark[24];
        std::snprintf(mark, sizeof mark, ".%08x.", static_cast<unsigned>(getpid()));
        EXPECT_EQ(file.GetTemporaryPath().rfind(std::string("Saves/.Game") + mark, 0), 0u) << file.GetTemporaryPath();
        EXPECT_EQ(Temporary("Saves"), file.GetTemporaryPath());
        EXPECT_EQ(zrtest::ReadBytes(file.GetTemporaryPath()), content);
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
    EXPECT_TRUE(zrtest::UnfinishedFiles(".").empty());
    EXPECT_EQ(KXFileReplacement::GetBytesWritten(), 2000u);
    // The files written, in order, each with its bytes.
    const std::vector<KXFileReplacement::Written>& written = KXFileReplacement::GetWrittenFiles();
    ASSERT_EQ(written.size(), 3u);
    EXPECT_EQ(written[0].mstrPath, "Saves/Game");
    EXPECT_EQ(written[1].mstrPath, "Saves/New");
    EXPECT_EQ(written[2].mstrPath, "Empty");
    EXPECT_EQ(written[0].mullBytes + written[1].mullBytes + written[2].mullBytes, 2000u);
    EXPECT_EQ(written[2].mullBytes, 0u);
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
    // A path names the file whole.
    faults.push_back({FaultKind::kFlush, 0, "Saves/Game"});
    faults.push_back({FaultKind::kRename, 0, "Saves/Game"});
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
    // A fault for another file's name, or for a file of that leaf in another folder, leaves this
    // one's writes alone.
    for (const char* other : {"Other", "Other/Game", "Game/Saves", "Saves/Game/"}) {
        SCOPED_TRACE(other);
        zrtest::WriteBytes("Saves/Game", old);
        KXFileReplacement::SetFault({FaultKind::kWrite, 0, other});
        EXPECT_TRUE(KXFileReplacement::Replace("Saves/Game", content));
        EXPECT_EQ(zrtest::ReadBytes("Saves/Game"), content);
    }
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
        const std::string temporary = Temporary("Saves");
        ASSERT_EQ(temporary.rfind("Saves/.Game.", 0), 0u) << temporary;
        const std::vector<uint8_t> unfinished = zrtest::ReadBytes(temporary);
        EXPECT_EQ(unfinished, std::vector<uint8_t>(content.begin(), content.begin() + static_cast<std::ptrdiff_t>(byte)));
        // The next start.
        KXFileReplacement::ResetStatics();
        zrtest::ReportLog reports;
        EXPECT_EQ(KXFileReplacement::ClearTemporaries("Saves", false), 1u);
        EXPECT_EQ(Names("Saves"), (std::vector<std::string>{"Game", "Other"}));
        ASSERT_EQ(reports.Messages().size(), 1u);
        EXPECT_EQ(reports.Messages()[0], "The unfinished file '" + temporary + "' of a write stopped before its end is removed.");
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

// A temporary file's name taken by what no writer of the game made (a folder, a link, a FIFO) is
// passed by: the next count is taken and the file replaced all the same. What stood there is left
// as it lies, and a start neither removes it nor counts it.
TEST_F(KXFileReplacementTest, ATemporaryFilesNameTakenTakesTheNextCount) {
    zrtest::WriteText("Save/Profiles", "old");
    // The names this process gives: ".Profiles.<process>.<count>.writing", eight hexadecimal
    // digits each.
    std::string probe;
    {
        KXFileReplacement file("Save/Profiles");
        ASSERT_TRUE(file.Write(Content(1, 1)));
        probe = fs::path(file.GetTemporaryPath()).filename().string();
    }
    const std::string suffix = KXFileReplacement::kTemporarySuffix;
    ASSERT_GT(probe.size(), suffix.size() + 8);
    const unsigned long count = std::stoul(probe.substr(probe.size() - suffix.size() - 8, 8), nullptr, 16);
    const auto named = [&](unsigned long n) {
        char mark[12];
        std::snprintf(mark, sizeof mark, "%08lx", n);
        return "Save/" + probe.substr(0, probe.size() - suffix.size() - 8) + mark + suffix;
    };
    zrtest::WriteText(named(count + 1) + "/notes.txt", "mine");
    fs::create_symlink("Profiles", named(count + 2));
    ASSERT_EQ(mkfifo(named(count + 3).c_str(), 0600), 0);
    const auto lying = zrtest::FilesAndLinks("Save");
    {
        KXFileReplacement file("Save/Profiles");
        ASSERT_TRUE(file.Write(Content(7, 2)));
        EXPECT_EQ(file.GetTemporaryPath(), named(count + 4));
        ASSERT_TRUE(file.Commit());
    }
    EXPECT_EQ(zrtest::ReadBytes("Save/Profiles"), Content(7, 2));
    EXPECT_EQ(KXFileReplacement::ClearTemporaries("Save", false), 0u);
    auto expected = lying;
    expected["Save/Profiles"] = Content(7, 2);
    EXPECT_EQ(zrtest::FilesAndLinks("Save"), expected);
    EXPECT_TRUE(fs::is_directory(named(count + 1)));
}

// A temporary file that a running program holds is its own: a start beside it (a second copy of
// the game on a shared folder) leaves it, and the writer commits it all the same.
TEST_F(KXFileReplacementTest, ClearingLeavesTheTemporaryFilesARunningWriterHolds) {
    zrtest::WriteBytes("Saves/Game", Content(30, 1));
    KXFileReplacement file("Saves/Game");
    ASSERT_TRUE(file.Write(Content(40, 2)));
    ASSERT_TRUE(file.Flush());
    // One left by a stopped program beside it, and one held by another descriptor as another
    // program would hold it.
    zrtest::WriteText("Saves/.Game.00000001.00000000.writing", "cut");
    zrtest::WriteText("Saves/.Other.00000001.00000001.writing", "held");
    const int held = open("Saves/.Other.00000001.00000001.writing", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(KXFileReplacement::ClearTemporaries("Saves", false), 1u);
    std::vector<std::string> left = {".Other.00000001.00000001.writing", "Game",
                                     fs::path(file.GetTemporaryPath()).filename().string()};
    std::sort(left.begin(), left.end());
    EXPECT_EQ(Names("Saves"), left);
    ASSERT_TRUE(file.Commit());
    EXPECT_EQ(zrtest::ReadBytes("Saves/Game"), Content(40, 2));
    close(held);
    EXPECT_EQ(KXFileReplacement::ClearTemporaries("Saves", false), 1u);
    EXPECT_EQ(Names("Saves"), std::vector<std::string>{"Game"});
}

// Two writers of one file at once (two copies of the game before the folder's lock, or two
// objects of one): each writes its own temporary file, and the file is whole, the last commit's.
TEST_F(KXFileReplacementTest, TwoWritersOfOneFileEachWriteTheirOwnAndTheFileIsTheLastOneWhole) {
    zrtest::WriteBytes("Game", Content(10, 1));
    KXFileReplacement first("Game");
    KXFileReplacement second("Game");
    ASSERT_TRUE(first.Write(Content(500, 2)));
    ASSERT_TRUE(second.Write(Content(300, 3)));
    ASSERT_TRUE(first.Write(Content(500, 4)));
    EXPECT_NE(first.GetTemporaryPath(), second.GetTemporaryPath());
    ASSERT_TRUE(second.Commit());
    EXPECT_EQ(zrtest::ReadBytes("Game"), Content(300, 3));
    ASSERT_TRUE(first.Commit());
    std::vector<uint8_t> both = Content(500, 2);
    const std::vector<uint8_t> more = Content(500, 4);
    both.insert(both.end(), more.begin(), more.end());
    EXPECT_EQ(zrtest::ReadBytes("Game"), both);
    EXPECT_EQ(Names("."), std::vector<std::string>{"Game"});
    // Names taken by files that are there already are never written over: the next free one is
    // made. The count is the name's last eight digits.
    KXFileReplacement third("Game");
    ASSERT_TRUE(third.Write(Content(5, 5)));
    const std::string name = third.GetTemporaryPath();
    third.Abandon();
    const size_t digits = name.size() - std::string(".writing").size() - 8;
    const unsigned count = static_cast<unsigned>(std::stoul(name.substr(digits, 8), nullptr, 16));
    std::vector<std::string> taken;
    for (unsigned next = count + 1; next <= count + 2; ++next) {
        char mark[16];
        std::snprintf(mark, sizeof mark, "%08x", next);
        taken.push_back(name.substr(0, digits) + mark + ".writing");
        zrtest::WriteText(taken.back(), "someone's");
    }
    ASSERT_TRUE(KXFileReplacement::Replace("Game", Content(7, 6)));
    for (const std::string& file : taken) EXPECT_EQ(zrtest::ReadText(file), "someone's") << file;
    EXPECT_EQ(zrtest::ReadBytes("Game"), Content(7, 6));
    EXPECT_EQ(Names(".").size(), 3u);
}

// The replaced file keeps its permissions; a new file takes the process's; a link is followed to
// its final target, replaced in its own folder, the link staying a link.
TEST_F(KXFileReplacementTest, TheReplacedFileKeepsItsPermissionsAndALinkItsPlace) {
    for (const mode_t mode : {0600u, 0640u, 0444u, 0751u}) {
        SCOPED_TRACE(mode);
        zrtest::WriteBytes("Game", Content(10, 1));
        fs::permissions("Game", static_cast<fs::perms>(mode));
        ASSERT_TRUE(KXFileReplacement::Replace("Game", Content(20, 2)));
        EXPECT_EQ(zrtest::ReadBytes("Game"), Content(20, 2));
        EXPECT_EQ(static_cast<mode_t>(fs::status("Game").permissions()), mode);
        fs::remove("Game");
    }
    const mode_t mask = umask(022);
    umask(mask);
    ASSERT_TRUE(KXFileReplacement::Replace("Fresh", Content(3, 1)));
    EXPECT_EQ(static_cast<mode_t>(fs::status("Fresh").permissions()), 0666u & ~mask);

    // The saves in a folder of their own reached through links: relative, absolute, a link to a
    // link; a link whose target is not there yet makes it.
    fs::create_directories("Real/Deep");
    fs::create_directories("Saves");
    zrtest::WriteBytes("Real/Deep/Game", Content(10, 1));
    fs::permissions("Real/Deep/Game", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    fs::create_symlink("../Real/Deep/Game", "Saves/Relative");
    fs::create_symlink(fs::absolute("Real/Deep/Game"), "Saves/Absolute");
    fs::create_symlink("Relative", "Saves/Chained");
    fs::create_symlink("../Real/Deep/Later", "Saves/Dangling");
    uint8_t seed = 2;
    for (const char* link : {"Saves/Relative", "Saves/Absolute", "Saves/Chained", "Saves/Dangling"}) {
        SCOPED_TRACE(link);
        const std::string target = link == std::string("Saves/Dangling") ? "Real/Deep/Later" : "Real/Deep/Game";
        EXPECT_TRUE(fs::equivalent(fs::absolute(KXFileReplacement::FinalTarget(link)).parent_path(), fs::absolute("Real/Deep")));
        ASSERT_TRUE(KXFileReplacement::Replace(link, Content(50, seed)));
        EXPECT_TRUE(fs::is_symlink(link));
        EXPECT_EQ(zrtest::ReadBytes(target), Content(50, seed));
        ++seed;
    }
    EXPECT_EQ(fs::status("Real/Deep/Game").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(Names("Real/Deep"), (std::vector<std::string>{"Game", "Later"}));
    EXPECT_EQ(Names("Saves"), (std::vector<std::string>{"Absolute", "Chained", "Dangling", "Relative"}));
    // A loop of links is refused as the open would refuse it, the links left as they were.
    fs::create_symlink("LoopB", "Saves/LoopA");
    fs::create_symlink("LoopA", "Saves/LoopB");
    zrtest::ReportLog reports;
    EXPECT_FALSE(KXFileReplacement::Replace("Saves/LoopA", Content(5, 1)));
    EXPECT_TRUE(fs::is_symlink("Saves/LoopA"));
    EXPECT_TRUE(fs::is_symlink("Saves/LoopB"));
    EXPECT_TRUE(zrtest::UnfinishedFiles(".").empty());
}

// A file system without locks (each answer a lock may give there): every write goes on unlocked,
// no file made on the way is left, and a start clears the unfinished files of writers that no
// longer run while it keeps those of a writer still running on this machine.
class KXFileReplacementNoLocksTest : public KXFileReplacementTest, public testing::WithParamInterface<int> {};

TEST_P(KXFileReplacementNoLocksTest, WritesGoOnUnlockedAndAStartClearsOnlyTheFilesOfWritersGone) {
    KXFileLock::SetRefusal(GetParam());
    fs::create_directories("Saves");
    zrtest::WriteBytes("Saves/Game", Content(10, 1));
    for (uint8_t round = 0; round < 3; ++round) {
        ASSERT_TRUE(KXFileReplacement::Replace("Saves/Game", Content(20 + round, round)));
        EXPECT_EQ(zrtest::ReadBytes("Saves/Game"), Content(20 + round, round));
        EXPECT_EQ(Names("Saves"), std::vector<std::string>{"Game"});
    }
    // Left by a writer gone (no process has that number), by an older version whose names tell
    // no writer, and by this one, still running.
    char mine[40];
    std::snprintf(mine, sizeof mine, ".Game.%08x.00000001.writing", static_cast<unsigned>(getpid()));
    zrtest::WriteBytes("Saves/.Game.7ffffff0.00000001.writing", Content(5, 1));
    zrtest::WriteBytes("Saves/.Game.writing", Content(5, 3));
    zrtest::WriteBytes(std::string("Saves/") + mine, Content(5, 2));
    EXPECT_EQ(KXFileReplacement::ClearTemporaries("Saves", false), 2u);
    EXPECT_EQ(Names("Saves"), (std::vector<std::string>{mine, "Game"}));
    // With locks, a start clears every file no writer holds.
    KXFileLock::SetRefusal(0);
    EXPECT_EQ(KXFileReplacement::ClearTemporaries("Saves", false), 1u);
    EXPECT_EQ(Names("Saves"), std::vector<std::string>{"Game"});
}

INSTANTIATE_TEST_SUITE_P(Errors, KXFileReplacementNoLocksTest, testing::Values(ENOLCK, EINVAL, EOPNOTSUPP),
                         [](const testing::TestParamInfo<int>& info) {
                             return std::string(info.param == ENOLCK ? "ENOLCK" : info.param == EINVAL ? "EINVAL" : "EOPNOTSUPP");
                         });

}  // namespace
