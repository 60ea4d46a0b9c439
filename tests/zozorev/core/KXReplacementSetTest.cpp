// Files that belong together replaced with one commit point: the profiles file and two players'
// files in their folders, with a file removed. A disk refusing any byte, the flush or the rename
// of any file of the set or of its record, or a program stopped at any byte, leaves the next start
// the old set whole or the new set whole, file by file; a set left to finish holds its files back
// in this run; the records a start finds: finished, left to the program that holds them, or
// removed when they are damaged or name what a set never writes.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/support/FileBytes.h"
#include "tests/support/ReportLog.h"
#include "zozorev/core/KXChecksum.h"
#include "zozorev/core/KXFileReplacement.h"
#include "zozorev/core/KXReplacementSet.h"

namespace {

namespace fs = std::filesystem;
using Fault = KXFileReplacement::Fault;
using FaultKind = KXFileReplacement::FaultKind;
using Files = std::map<std::string, std::vector<uint8_t>>;

const char* const kRecord = "Saves/.Profiles.commit";

class KXReplacementSetTest : public testing::Test {
protected:
    void SetUp() override {
        KXFileReplacement::ResetStatics();
        KXFileReplacement::SetDiskSync(false);
        PutBack(Old());
    }
    void TearDown() override { KXFileReplacement::ResetStatics(); }

    static std::vector<uint8_t> Content(size_t size, uint8_t seed) {
        std::vector<uint8_t> bytes(size);
        for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(seed + i * 7);
        return bytes;
    }
    // The set's files as they were, with the file its commit removes.
    static Files Old() {
        return {{"Saves/Profiles", Content(40, 1)},
                {"Saves/P1/Player", Content(30, 2)},
                {"Saves/P2/Player", Content(20, 3)},
                {"Saves/Old_t", Content(10, 4)}};
    }
    // The new set, each file of another size.
    static Files New() {
        return {{"Saves/Profiles", Content(45, 5)}, {"Saves/P1/Player", Content(33, 6)}, {"Saves/P2/Player", Content(24, 7)}};
    }
    // The files in the set's order.
    static std::vector<std::string> Order() { return {"Saves/Profiles", "Saves/P1/Player", "Saves/P2/Player"}; }
    // Every file under the set's folder, with its bytes.
    static Files Folder() {
        Files files;
        for (const auto& entry : fs::recursive_directory_iterator("Saves"))
            if (entry.is_regular_file()) files[entry.path().string()] = zrtest::ReadBytes(entry.path());
        return files;
    }
    static void PutBack(const Files& files) {
        fs::remove_all("Saves");
        for (const auto& [name, bytes] : files) zrtest::WriteBytes(name, bytes);
    }
    // The new set written and committed, the old thumbnail removed with it.
    static bool WriteSet(KXReplacementSet& set) {
        const Files fresh = New();
        for (const std::string& name : Order())
            if (!set.Add(name).Write(fresh.at(name))) break;
        set.Remove("Saves/Old_t");
        return set.Commit();
    }
    // The next start: no fault, nothing of this run remembered, what the stopped run left finished
    // or cleared.
    static uint32_t NextStart() {
        KXFileReplacement::SetFault({});
        KXReplacementSet::ForgetUnfinished();
        return KXFileReplacement::ClearTemporaries("Saves", true);
    }
};

TEST_F(KXReplacementSetTest, TheSetIsCommittedWholeThroughItsRecord) {
    KXFileReplacement::SetFault({});
    {
        KXReplacementSet set("Saves");
        ASSERT_TRUE(WriteSet(set));
        EXPECT_TRUE(set.IsCommitted());
        EXPECT_FALSE(set.IsPending());
    }
    EXPECT_EQ(Folder(), New());
    EXPECT_TRUE(zrtest::UnfinishedFiles("Saves").empty());
    // Written in the set's order, the record last.
    const std::vector<KXFileReplacement::Written>& written = KXFileReplacement::GetWrittenFiles();
    ASSERT_EQ(written.size(), 4u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(written[i].mstrPath, Order()[i]);
        EXPECT_EQ(written[i].mullBytes, New().at(Order()[i]).size());
    }
    EXPECT_EQ(written[3].mstrPath, kRecord);
    // One file alone needs no record; nothing removed is nothing to do.
    KXFileReplacement::SetFault({});
    {
        KXReplacementSet set("Saves");
        ASSERT_TRUE(set.Add("Saves/Profiles").Write(Content(3, 9)));
        set.Remove("Saves/Old_t");
        ASSERT_TRUE(set.Commit());
    }
    ASSERT_EQ(KXFileReplacement::GetWrittenFiles().size(), 1u);
    EXPECT_EQ(zrtest::ReadBytes("Saves/Profiles"), Content(3, 9));
    // A set never committed leaves everything as it was.
    PutBack(Old());
    {
        KXReplacementSet set("Saves");
        for (const std::string& name : Order()) ASSERT_TRUE(set.Add(name).Write(Content(8, 1)));
        set.Remove("Saves/Old_t");
    }
    EXPECT_EQ(Folder(), Old());
    EXPECT_TRUE(zrtest::UnfinishedFiles("Saves").empty());
}

// Every fault: each byte refused or stopped at, each file's and the record's flush and rename.
// Until the record is in place and the first file has taken its place the set is refused and the
// next start finds the old set; a later rename refused commits the set, which the next start
// finishes.
TEST_F(KXReplacementSetTest, EveryFaultLeavesTheNextStartTheOldSetOrTheNewSetWhole) {
    KXFileReplacement::SetFault({});
    {
        KXReplacementSet set("Saves");
        ASSERT_TRUE(WriteSet(set));
    }
    const uint64_t total = KXFileReplacement::GetBytesWritten();
    std::vector<Fault> faults;
    for (uint64_t byte = 0; byte <= total; ++byte) {
        if (byte < total) faults.push_back({FaultKind::kWrite, byte, ""});
        faults.push_back({FaultKind::kStop, byte, ""});
    }
    std::vector<std::string> files = Order();
    files.push_back(kRecord);
    for (const std::string& file : files) {
        faults.push_back({FaultKind::kFlush, 0, file});
        faults.push_back({FaultKind::kRename, 0, file});
    }
    for (const Fault& fault : faults) {
        SCOPED_TRACE(testing::Message() << "fault " << static_cast<int>(fault.meKind) << " at byte " << fault.mullByte
                                        << " of " << fault.mstrFile);
        PutBack(Old());
        KXFileReplacement::SetFault(fault);
        // A refused rename of a file after the first: those before it take their places, it and
        // those after it wait for the next start.
        const size_t placed = static_cast<size_t>(std::find(files.begin(), files.end(), fault.mstrFile) - files.begin());
        const bool committed = fault.meKind == FaultKind::kRename && placed >= 1 && placed < 3;
        {
            zrtest::ReportLog reports;
            KXReplacementSet set("Saves");
            EXPECT_EQ(WriteSet(set), committed);
            EXPECT_EQ(set.IsPending(), committed);
            EXPECT_FALSE(reports.Messages().empty());
        }
        if (committed) {
            // The record and the temporary files of the files still to place; nothing else new.
            const std::vector<std::string> unfinished = zrtest::UnfinishedFiles("Saves");
            EXPECT_EQ(unfinished.size(), 1 + 3 - placed);
            EXPECT_TRUE(fs::exists(kRecord));
            Files now = Old();
            for (size_t i = 0; i < placed; ++i) now[Order()[i]] = New().at(Order()[i]);
            Files found = Folder();
            for (const std::string& name : unfinished) found.erase(name);
            EXPECT_EQ(found, now);
        }
        const uint32_t cleared = NextStart();
        EXPECT_EQ(cleared > 0, fault.meKind == FaultKind::kStop);
        EXPECT_EQ(Folder(), committed ? New() : Old());
        EXPECT_TRUE(zrtest::UnfinishedFiles("Saves").empty());
    }
}

// A set left to finish holds its files back in this run: none of them is written again until the
// set is in place, which each later commit tries first; the others are written.
TEST_F(KXReplacementSetTest, ASetLeftToFinishHoldsItsFilesBackUntilItIsInPlace) {
    KXFileReplacement::SetFault({FaultKind::kRename, 0, "Saves/P2/Player"});
    {
        KXReplacementSet set("Saves");
        ASSERT_TRUE(WriteSet(set));
        ASSERT_TRUE(set.IsPending());
    }
    zrtest::ReportLog reports;
    EXPECT_FALSE(KXFileReplacement::Replace("Saves/P2/Player", Content(5, 1)));
    const std::vector<std::string> messages = reports.Messages();
    EXPECT_NE(std::find(messages.begin(), messages.end(),
                        "The file 'Saves/P2/Player' waits for the set 'Saves/.Profiles.commit' to be put in place."),
              messages.end());
    EXPECT_TRUE(KXFileReplacement::Replace("Saves/P1/Player", Content(6, 1)));
    EXPECT_TRUE(KXFileReplacement::Replace("Saves/Elsewhere", Content(7, 1)));
    EXPECT_EQ(zrtest::ReadBytes("Saves/P2/Player"), Old().at("Saves/P2/Player"));
    EXPECT_TRUE(fs::exists("Saves/Old_t"));
    // The disk takes renames again: the set is finished first, then the file written over it.
    KXFileReplacement::SetFault({});
    EXPECT_TRUE(KXFileReplacement::Replace("Saves/P2/Player", Content(5, 1)));
    EXPECT_EQ(zrtest::ReadBytes("Saves/P2/Player"), Content(5, 1));
    EXPECT_EQ(zrtest::ReadBytes("Saves/P1/Player"), Content(6, 1));
    EXPECT_EQ(zrtest::ReadBytes("Saves/Profiles"), New().at("Saves/Profiles"));
    EXPECT_FALSE(fs::exists("Saves/Old_t"));
    EXPECT_TRUE(zrtest::UnfinishedFiles("Saves").empty());
    // A set whose files are free commits while another one waits elsewhere.
    PutBack(Old());
    KXFileReplacement::SetFault({FaultKind::kRename, 0, "Saves/P2/Player"});
    {
        KXReplacementSet set("Saves");
        ASSERT_TRUE(WriteSet(set));
    }
    KXReplacementSet other("Saves/Other");
    fs::create_directories("Saves/Other");
    ASSERT_TRUE(other.Add("Saves/Other/A").Write(Content(4, 1)));
    ASSERT_TRUE(other.Add("Saves/Other/A_t").Write(Content(4, 2)));
    EXPECT_TRUE(other.Commit());
    EXPECT_FALSE(other.IsPending());
    EXPECT_EQ(zrtest::ReadBytes("Saves/Other/A_t"), Content(4, 2));
}

// What a start makes of the records it finds: one a running program holds is its own, with its
// files; a damaged one, or one naming what a set never does (a temporary file put over another
// file, a removal outside its folder), is removed after a report and its temporary files cleared,
// nothing else touched.
TEST_F(KXReplacementSetTest, AStartFinishesTheRecordsItMayAndRemovesTheOthers) {
    const auto record = [](const std::string& text) {
        std::vector<uint8_t> bytes(text.begin(), text.end());
        KXChecksum::AppendRecord(bytes);
        zrtest::WriteBytes(kRecord, bytes);
    };
    zrtest::WriteBytes("Saves/.Profiles.00000001.00000001.writing", Content(9, 9));
    zrtest::WriteBytes("Saves/P1/.Player.00000001.00000002.writing", Content(8, 8));
    const std::string finishing = "R\t.Profiles.00000001.00000001.writing\tProfiles\n"
                                  "R\tP1/.Player.00000001.00000002.writing\tP1/Player\nD\tOld_t\n";
    const Files before = Folder();

    // Held by a running program, with its files: left whole.
    record(finishing);
    std::vector<int> held;
    for (const char* file : {kRecord, "Saves/.Profiles.00000001.00000001.writing", "Saves/P1/.Player.00000001.00000002.writing"}) {
        held.push_back(open(file, O_RDONLY | O_CLOEXEC));
        ASSERT_GE(held.back(), 0);
        ASSERT_EQ(flock(held.back(), LOCK_EX | LOCK_NB), 0);
    }
    EXPECT_EQ(NextStart(), 0u);
    for (const int descriptor : held) close(descriptor);
    Files expected = before;
    expected[kRecord] = zrtest::ReadBytes(kRecord);
    EXPECT_EQ(Folder(), expected);

    // Damaged, or naming what no set writes: removed, its temporary files cleared.
    const std::vector<std::string> refused = {
        "R\t.Profiles.00000001.00000001.writing\tP2/Player\n",
        "R\t.Profiles.00000001.00000001.writing\tOld_t\n",
        "R\t.Profiles.00000001.00000001.writing\tProfiles\nD\t../Old_t\n",
        "R\t.Profiles.00000001.00000001.writing\tProfiles\nD\t/tmp/Old_t\n",
        "R\t.Profiles.00000001.00000001.writing\t/abs/Profiles\n",
        "R\tP1/.Player.00000001.00000002.writing\tPlayer\n",
        "R\t.Profiles.00000001.00000001.writing\tProfiles\nX\tOld_t\n",
        "R\t.Profiles.00000001.00000001.writing\tProfiles",
        "",
    };
    for (const std::string& text : refused) {
        SCOPED_TRACE(text);
        PutBack(before);
        record(text);
        zrtest::ReportLog reports;
        EXPECT_EQ(NextStart(), 2u);
        EXPECT_EQ(Folder(), Old());
        ASSERT_FALSE(reports.Messages().empty());
        EXPECT_EQ(reports.Messages()[0], "The record 'Saves/.Profiles.commit' is damaged; it is removed.");
    }
    // A record whose bytes do not hold their checksum.
    PutBack(before);
    record(finishing);
    std::vector<uint8_t> bytes = zrtest::ReadBytes(kRecord);
    bytes[3] ^= 1;
    zrtest::WriteBytes(kRecord, bytes);
    EXPECT_EQ(NextStart(), 2u);
    EXPECT_EQ(Folder(), Old());

    // Whole: the set put in place, the removal done.
    PutBack(before);
    record(finishing);
    zrtest::ReportLog reports;
    EXPECT_EQ(NextStart(), 0u);
    Files finished = Old();
    finished["Saves/Profiles"] = Content(9, 9);
    finished["Saves/P1/Player"] = Content(8, 8);
    finished.erase("Saves/Old_t");
    EXPECT_EQ(Folder(), finished);
    ASSERT_EQ(reports.Messages().size(), 1u);
    EXPECT_EQ(reports.Messages()[0], "The files of the set 'Saves/.Profiles.commit' are in place.");
}

}  // namespace
