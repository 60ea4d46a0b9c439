// Files that belong together replaced with one commit point: the profiles file and two players'
// files in their folders, with a file removed. A disk refusing any byte, the flush or the rename
// of any file of the set or of its record, or a program stopped at any byte, leaves the next start
// the old set whole or the new set whole, file by file; a set left to finish holds its files back
// in this run; the records a start finds: finished, left to the program that holds them, removed
// when they are damaged or name what a set never writes (never acting outside their folder), or
// left with their files when they cannot be read; a file linked outside the folder is never
// recorded; a player's folder that is a link is followed only when nobody but the player chose
// where it leads.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/FileBytes.h"
#include "tests/support/ReportLog.h"
#include "tests/support/SystemGroups.h"
#include "zozorev/core/KXChecksum.h"
#include "zozorev/core/KXFileReplacement.h"
#include "zozorev/core/KXOwnFolders.h"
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
    // What may bear the record's name: a folder the player made (a file of his in it), a link to a
    // sealed record elsewhere ("Elsewhere/.Profiles.commit"), a FIFO, a device, another user's sealed
    // record, a plain record of this user's; `sealed` is the record's bytes.
    enum class AtRecord { kFolder, kLink, kFifo, kDevice, kOthers, kOwn };
    static void Plant(AtRecord what, const std::vector<uint8_t>& sealed) {
        switch (what) {
            case AtRecord::kFolder:
                zrtest::WriteText(std::string(kRecord) + "/notes.txt", "mine");
                break;
            case AtRecord::kLink:
                zrtest::WriteBytes("Elsewhere/.Profiles.commit", sealed);
                fs::create_symlink(fs::absolute("Elsewhere/.Profiles.commit"), kRecord);
                break;
            case AtRecord::kFifo:
                ASSERT_EQ(mkfifo(kRecord, 0600), 0);
                break;
            case AtRecord::kDevice:
                ASSERT_EQ(mknod(kRecord, S_IFCHR | 0600, makedev(1, 3)), 0);
                break;
            case AtRecord::kOthers:
            case AtRecord::kOwn:
                zrtest::WriteBytes(kRecord, sealed);
                if (what == AtRecord::kOthers) ASSERT_EQ(chown(kRecord, 65534, 65534), 0);
                break;
        }
    }
    // A sealed record that removes a player's file.
    static std::vector<uint8_t> RemovingRecord() {
        std::vector<uint8_t> bytes = {'D', '\t', 'P', '1', '/', 'P', 'l', 'a', 'y', 'e', 'r', '\n'};
        KXChecksum::AppendRecord(bytes);
        return bytes;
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

// The files a set removes go once the others have taken their places: a set refused removes
// nothing; a removal the disk refuses is left to the record, its file held back until the next
// start removes it; a folder in a removed file's place is left as it lies; a file of a player's
// folder reached through his link, which no record names, is removed on its own once the set is
// committed, and one the disk refuses there is left as it lies.
TEST_F(KXReplacementSetTest, RemovalsFollowTheCommitAndARefusedOneIsLeftToTheRecord) {
    const auto commit = [](std::initializer_list<const char*> removals) {
        KXReplacementSet set("Saves");
        const Files fresh = New();
        for (const std::string& name : Order())
            if (!set.Add(name).Write(fresh.at(name))) return std::make_pair(false, false);
        for (const char* removal : removals) set.Remove(removal);
        const bool committed = set.Commit();
        return std::make_pair(committed, set.IsPending());
    };
    const std::vector<uint8_t> save = Content(9, 8);
    Files withSave = New();
    withSave["Saves/P1/Save"] = save;

    // Refused: nothing removed.
    zrtest::WriteBytes("Saves/P1/Save", save);
    KXFileReplacement::SetFault({FaultKind::kWrite, 0, ""});
    EXPECT_FALSE(commit({"Saves/Old_t", "Saves/P1/Save"}).first);
    Files old = Old();
    old["Saves/P1/Save"] = save;
    EXPECT_EQ(Folder(), old);

    // The removal of the save refused: the set is committed, the save left to the record.
    KXFileReplacement::SetFault({FaultKind::kRemove, 0, "Save"});
    EXPECT_EQ(commit({"Saves/Old_t", "Saves/P1/Save"}), std::make_pair(true, true));
    EXPECT_TRUE(fs::exists(kRecord));
    EXPECT_EQ(zrtest::ReadBytes("Saves/P1/Save"), save);
    EXPECT_FALSE(fs::exists("Saves/Old_t"));
    EXPECT_FALSE(KXReplacementSet::IsPlaceFree("Saves/P1/Save"));
    NextStart();
    EXPECT_EQ(Folder(), New());

    // A folder in the place of a file removed stays; the rest goes.
    PutBack(Old());
    zrtest::WriteBytes("Saves/P1/Save", save);
    fs::create_directories("Saves/P1/Save_t");
    EXPECT_EQ(commit({"Saves/P1/Save_t", "Saves/P1/Save", "Saves/Old_t"}), std::make_pair(true, false));
    EXPECT_EQ(Folder(), New());
    EXPECT_TRUE(fs::is_directory("Saves/P1/Save_t"));

    // A player's folder reached through his link: refused, removed, refused by the disk.
    KXOwnFolders::SetOwnSubfolders("Saves", [](const std::string& leaf) { return leaf == "P1" || leaf == "P2" || leaf == "P3"; });
    for (const FaultKind fault : {FaultKind::kWrite, FaultKind::kNone, FaultKind::kRemove}) {
        SCOPED_TRACE(static_cast<int>(fault));
        PutBack(Old());
        fs::remove_all("Elsewhere");
        zrtest::WriteBytes("Elsewhere/P3/A", save);
        zrtest::WriteBytes("Elsewhere/P3/A_t", save);
        fs::create_directory_symlink("../Elsewhere/P3", "Saves/P3");
        KXFileReplacement::SetFault({fault, 0, fault == FaultKind::kRemove ? "A" : ""});
        const auto [committed, pending] = commit({"Saves/P3/A_t", "Saves/P3/A", "Saves/Old_t"});
        EXPECT_EQ(committed, fault != FaultKind::kWrite);
        EXPECT_FALSE(pending);
        EXPECT_EQ(fs::exists("Elsewhere/P3/A_t"), fault == FaultKind::kWrite);
        EXPECT_EQ(fs::exists("Elsewhere/P3/A"), fault != FaultKind::kNone);
        EXPECT_TRUE(KXReplacementSet::IsPlaceFree("Saves/P3/A"));
        EXPECT_FALSE(fs::exists(kRecord));
        EXPECT_TRUE(zrtest::UnfinishedFiles("Saves").empty());
    }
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
        EXPECT_EQ(reports.Messages()[0], "The record 'Saves/.Profiles.commit' names what no set of the game writes; it "
                                         "is refused and removed, nothing it names touched.");
    }
    // A record whose bytes do not hold their checksum.
    PutBack(before);
    record(finishing);
    std::vector<uint8_t> bytes = zrtest::ReadBytes(kRecord);
    bytes[3] ^= 1;
    zrtest::WriteBytes(kRecord, bytes);
    {
        zrtest::ReportLog reports;
        EXPECT_EQ(NextStart(), 2u);
        EXPECT_EQ(Folder(), Old());
        ASSERT_FALSE(reports.Messages().empty());
        EXPECT_EQ(reports.Messages()[0], "The record 'Saves/.Profiles.commit' is damaged; it is removed.");
    }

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

// What bears a record's name but is no plain file of this user's is no record of the game's: a FIFO
// or a link in a record's place (any user's mistake), or, for the superuser, who can give files
// away, another user's sealed record removing a player's file. A start removes each unread, as a
// damaged record, never waiting on it nor following it, and does nothing it says: the file a link
// led to and the player's file stay as they were. The name is then free: the next set is recorded
// under it and put in place.
TEST_F(KXReplacementSetTest, WhatIsNoPlainRecordOfThisUsersIsRemovedUnread) {
    using Kind = AtRecord;
    struct Row {
        const char* mpCase;
        Kind meKind;
    };
    std::vector<Row> rows = {{"a FIFO", Kind::kFifo}, {"a link to a sealed record", Kind::kLink}};
    if (geteuid() == 0) rows.push_back({"another user's record removing a player's file", Kind::kOthers});
    const std::vector<uint8_t> bytes = RemovingRecord();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mpCase);
        PutBack(Old());
        fs::remove_all("Elsewhere");
        KXOwnFolders::SetOwnSubfolders("Saves", [](const std::string& leaf) { return leaf == "P1" || leaf == "P2"; });
        ASSERT_NO_FATAL_FAILURE(Plant(row.meKind, bytes));
        {
            zrtest::ReportLog reports;
            NextStart();
            EXPECT_FALSE(fs::exists(fs::symlink_status(kRecord)));
            EXPECT_EQ(Folder(), Old());
            const std::vector<std::string> messages = reports.Messages();
            EXPECT_EQ(std::count(messages.begin(), messages.end(),
                                 "The record 'Saves/.Profiles.commit' is no plain file of this user's; it is removed "
                                 "unread, and nothing it names is done."),
                      1);
        }
        if (row.meKind == Kind::kLink) EXPECT_EQ(zrtest::ReadBytes("Elsewhere/.Profiles.commit"), bytes);
        // The name is free: the set is recorded under it, its last rename left to the next start,
        // which finishes it.
        KXFileReplacement::SetFault({FaultKind::kRename, 0, "Saves/P2/Player"});
        {
            KXReplacementSet set("Saves");
            EXPECT_TRUE(WriteSet(set));
            EXPECT_TRUE(set.IsPending());
        }
        EXPECT_TRUE(fs::exists(kRecord));
        NextStart();
        EXPECT_FALSE(fs::exists(kRecord));
        EXPECT_EQ(Folder(), New());
    }
}

// Nothing at a record's name blocks a set for good. What bears it during the run but is no plain
// file of this user's (a folder the player made, a link, a FIFO, a device, another user's file) is
// left as it lies, told in the log, and the set is recorded under the next name of the same form
// that nothing bears (".Profiles.1.commit", ".Profiles.2.commit" past a second folder), in the
// save folder as in a folder reached by its path (where a link there is not followed either); its
// last rename is left to the next start, which finishes it there. That start leaves a folder as it
// lies and says so, and removes the rest unread, as ever. A plain record of this user's keeps its
// rule: the set is refused while it lies there, every file as it was, and the start carries it out.
TEST_F(KXReplacementSetTest, NothingAtARecordsNameBlocksASetForGood) {
    using Kind = AtRecord;
    struct Row {
        const char* mpCase;
        Kind meKind;
        // A second folder at the next name; the set's folder reached by its path, not as the save
        // folder.
        bool mbTwoFolders;
        bool mbByPath;
        // The record's name taken, and what stood in the way as the log names it.
        const char* mpRecord;
        const char* mpWhat;
    };
    std::vector<Row> rows = {
        {"a folder the player made", Kind::kFolder, false, false, "Saves/.Profiles.1.commit", "a folder"},
        {"folders at the first two names", Kind::kFolder, true, false, "Saves/.Profiles.2.commit", "a folder"},
        {"a link to a sealed record", Kind::kLink, false, false, "Saves/.Profiles.1.commit", "a link"},
        {"a link, the folder reached by its path", Kind::kLink, false, true, "Saves/.Profiles.1.commit", "a link"},
        {"a FIFO", Kind::kFifo, false, false, "Saves/.Profiles.1.commit", "a FIFO"},
        {"a plain record of this user's", Kind::kOwn, false, false, nullptr, nullptr}};
    if (geteuid() == 0) {
        rows.push_back({"a device", Kind::kDevice, false, false, "Saves/.Profiles.1.commit", "a device"});
        rows.push_back(
            {"another user's sealed record", Kind::kOthers, false, false, "Saves/.Profiles.1.commit", "another user's file"});
    }
    const std::vector<uint8_t> bytes = RemovingRecord();
    const auto logged = [](const zrtest::ReportLog& reports, const std::string& message) {
        const std::vector<std::string> messages = reports.Messages();
        return std::count(messages.begin(), messages.end(), message);
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mpCase);
        PutBack(Old());
        fs::remove_all("Elsewhere");
        KXFileReplacement::ResetStatics();
        KXFileReplacement::SetDiskSync(false);
        if (!row.mbByPath)
            KXOwnFolders::SetOwnSubfolders("Saves", [](const std::string& leaf) { return leaf == "P1" || leaf == "P2"; });
        NextStart();
        // Made during the run, after the start.
        ASSERT_NO_FATAL_FAILURE(Plant(row.meKind, bytes));
        if (row.mbTwoFolders) fs::create_directory("Saves/.Profiles.1.commit");
        const auto lying = zrtest::FilesAndLinks("Saves");
        KXFileReplacement::SetFault({FaultKind::kRename, 0, "Saves/P2/Player"});
        {
            zrtest::ReportLog reports;
            KXReplacementSet set("Saves");
            if (row.meKind == Kind::kOwn) {
                EXPECT_FALSE(WriteSet(set));
                EXPECT_EQ(zrtest::FilesAndLinks("Saves"), lying);
                EXPECT_EQ(zrtest::UnfinishedFiles("Saves"), std::vector<std::string>{kRecord});
            } else {
                EXPECT_TRUE(WriteSet(set));
                EXPECT_TRUE(set.IsPending());
                EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(row.mpRecord)));
                EXPECT_EQ(logged(reports, std::string("'Saves/.Profiles.commit' bears a record's name but is ") + row.mpWhat +
                                              ", which the game never writes; it is left as it lies, and the set is "
                                              "recorded under another name."),
                          1);
                // What stood there, as it was.
                const auto now = zrtest::FilesAndLinks("Saves");
                for (const auto& [name, content] : lying)
                    if (name.find(".Profiles.") != std::string::npos)
                        EXPECT_TRUE(now.count(name) == 1 && now.at(name) == content) << name;
            }
        }
        zrtest::ReportLog reports;
        NextStart();
        Files expected = New();
        if (row.meKind == Kind::kOwn) {
            // The record carried out: the player's file it removes is gone.
            expected = Old();
            expected.erase("Saves/P1/Player");
        }
        if (row.meKind == Kind::kFolder) {
            expected[std::string(kRecord) + "/notes.txt"] = {'m', 'i', 'n', 'e'};
            EXPECT_TRUE(fs::is_directory(kRecord));
            EXPECT_EQ(logged(reports, "'Saves/.Profiles.commit' bears a record's name but is a folder, which the game "
                                      "never writes; it is left as it lies, and the sets of that name are recorded under "
                                      "another."),
                      1);
        } else {
            EXPECT_FALSE(fs::exists(fs::symlink_status(kRecord)));
        }
        EXPECT_EQ(fs::is_directory("Saves/.Profiles.1.commit"), row.mbTwoFolders);
        EXPECT_FALSE(fs::exists(fs::symlink_status("Saves/.Profiles.2.commit")));
        EXPECT_EQ(Folder(), expected);
        if (row.meKind == Kind::kLink) EXPECT_EQ(zrtest::ReadBytes("Elsewhere/.Profiles.commit"), bytes);
    }
}

// A set left to finish whose record a folder replaces during the run (the player's, never the
// game's): nothing is done for the set any more, and nothing is said removed that was not; the
// folder stays as it was, and the files the set waited for are free.
TEST_F(KXReplacementSetTest, ARecordAFolderReplacesIsLeftAsItLiesAndNeverToldRemoved) {
    KXOwnFolders::SetOwnSubfolders("Saves", [](const std::string& leaf) { return leaf == "P1" || leaf == "P2"; });
    KXFileReplacement::SetFault({FaultKind::kRename, 0, "Saves/P2/Player"});
    {
        KXReplacementSet set("Saves");
        ASSERT_TRUE(WriteSet(set));
        ASSERT_TRUE(set.IsPending());
    }
    ASSERT_TRUE(fs::remove(kRecord));
    zrtest::WriteText(std::string(kRecord) + "/notes.txt", "mine");
    KXFileReplacement::SetFault({});
    zrtest::ReportLog reports;
    EXPECT_TRUE(KXReplacementSet::IsPlaceFree("Saves/P2/Player"));
    EXPECT_EQ(zrtest::ReadText(std::string(kRecord) + "/notes.txt"), "mine");
    const std::vector<std::string> messages = reports.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "'Saves/.Profiles.commit' bears a record's name but is a folder, which the game never writes; it "
                           "is left as it lies, and the sets of that name are recorded under another.");
}

// Why a set was refused is the system's error of the file or the record that failed, for that set
// alone: a full disk (ENOSPC, the fault seam's refused write), a quota used up (EDQUOT), a failing
// disk (EIO) at a flush or a rename; none for a set committed, whatever the set before it met.
TEST_F(KXReplacementSetTest, ARefusedSetTellsWhyItWasRefused) {
    struct Row {
        const char* mpCase;
        Fault mFault;
        int miError;
    };
    for (const Row& row : {Row{"every write refused", {FaultKind::kWrite, 0, ""}, ENOSPC},
                           Row{"a quota used up in the second file", {FaultKind::kWrite, 50, "", EDQUOT}, EDQUOT},
                           Row{"no fault, after a refused set", {}, 0},
                           Row{"the record's write refused", {FaultKind::kWrite, 4, kRecord}, ENOSPC},
                           Row{"a flush refused", {FaultKind::kFlush, 0, "Saves/P1/Player"}, EIO},
                           Row{"the record's rename refused", {FaultKind::kRename, 0, kRecord}, EIO},
                           Row{"the first rename refused", {FaultKind::kRename, 0, "Saves/Profiles"}, EIO},
                           Row{"a later rename refused, the set committed", {FaultKind::kRename, 0, "Saves/P2/Player"}, 0}}) {
        SCOPED_TRACE(row.mpCase);
        PutBack(Old());
        NextStart();
        KXFileReplacement::SetFault(row.mFault);
        KXReplacementSet set("Saves");
        EXPECT_EQ(WriteSet(set), row.miError == 0);
        EXPECT_EQ(set.GetError(), row.miError);
    }
}

// Records found on the disk, whatever they say, act inside their folder only: a folder beside the
// save folder, reached by links at every level (a subfolder, a subfolder's subfolder, a file, a
// temporary file), is left as it was by records that name it by absolute paths, by "..", through
// a linked subfolder, by a temporary file that is a link, or after a first sound line; those are
// refused and removed. A record that renames over a link or removes one acts on the link itself.
// A record lying in the folder beside, reached by a link, is none of the start's.
TEST_F(KXReplacementSetTest, ARecordFoundOnTheDiskTouchesNothingOutsideItsFolder) {
    const auto record = [](const std::string& path, const std::string& text) {
        std::vector<uint8_t> bytes(text.begin(), text.end());
        KXChecksum::AppendRecord(bytes);
        zrtest::WriteBytes(path, bytes);
    };
    const std::string outside = fs::absolute("Outside").string();
    const auto plant = [&] {
        fs::remove_all("Outside");
        zrtest::WriteBytes("Outside/victim", Content(11, 11));
        zrtest::WriteBytes("Outside/.victim.00000001.00000001.writing", Content(12, 12));
        zrtest::WriteBytes("Outside/sub/victim", Content(13, 13));
        record("Outside/.Profiles.commit", "D\tvictim\nD\tsub/victim\n");
        zrtest::WriteBytes("Saves/.Profiles.00000001.00000001.writing", Content(9, 9));
        zrtest::WriteBytes("Saves/.LinkFile.00000001.00000004.writing", Content(14, 14));
        fs::create_directory_symlink("../Outside", "Saves/Link");
        fs::create_directory_symlink("../../Outside", "Saves/P1/Link");
        fs::create_symlink("../Outside/victim", "Saves/LinkFile");
        fs::create_symlink("../../Outside/victim", "Saves/P1/.Player.00000001.00000003.writing");
    };
    struct Row {
        std::string mstrText;
        bool mbRefused;
    };
    const std::vector<Row> rows = {
        {"R\t" + outside + "/.victim.00000001.00000001.writing\t" + outside + "/victim\n", true},
        {"R\t../Outside/.victim.00000001.00000001.writing\t../Outside/victim\n", true},
        {"D\t../Outside/victim\n", true},
        {"D\t" + outside + "/victim\n", true},
        {"D\tLink/victim\n", true},
        {"D\tP1/Link/victim\n", true},
        {"R\tLink/.victim.00000001.00000001.writing\tLink/victim\n", true},
        {"R\t.Profiles.00000001.00000001.writing\tProfiles\nD\tLink/victim\n", true},
        {"R\tP1/.Player.00000001.00000003.writing\tP1/Player\n", true},
        {"R\t.LinkFile.00000001.00000004.writing\tLinkFile\n", false},
        {"D\tLinkFile\n", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mstrText);
        PutBack(Old());
        plant();
        const Files beside = zrtest::FilesAndLinks("Outside");
        const Files before = zrtest::FilesAndLinks("Saves");
        record(kRecord, row.mstrText);
        zrtest::ReportLog reports;
        NextStart();
        EXPECT_EQ(zrtest::FilesAndLinks("Outside"), beside);
        EXPECT_FALSE(fs::exists(kRecord));
        Files expected = before;
        // The planted temporary files are cleared as any unfinished file no record names.
        expected.erase("Saves/.Profiles.00000001.00000001.writing");
        expected.erase("Saves/.LinkFile.00000001.00000004.writing");
        if (row.mbRefused) {
            ASSERT_FALSE(reports.Messages().empty());
            EXPECT_EQ(reports.Messages()[0], "The record 'Saves/.Profiles.commit' names what no set of the game writes; it "
                                             "is refused and removed, nothing it names touched.");
        } else {
            // The link itself replaced, or removed.
            expected.erase("link Saves/LinkFile");
            if (row.mstrText[0] == 'R') expected["Saves/LinkFile"] = Content(14, 14);
        }
        EXPECT_EQ(zrtest::FilesAndLinks("Saves"), expected);
    }
}

// A file of a set that is a link to a file outside the set's folder is replaced on its own, the
// link staying a link, and the record names the set's own files only, by plain names: no path of
// the folder beside is ever written into a record.
TEST_F(KXReplacementSetTest, AFileLinkedOutsideTheFolderIsReplacedOnItsOwnAndNeverRecorded) {
    zrtest::WriteBytes("Outside/Profiles", Content(40, 1));
    fs::remove("Saves/Profiles");
    fs::create_symlink("../Outside/Profiles", "Saves/Profiles");
    // The last file's rename refused: the record stays for the next start, to be read.
    KXFileReplacement::SetFault({FaultKind::kRename, 0, "Saves/P2/Player"});
    {
        KXReplacementSet set("Saves");
        ASSERT_TRUE(WriteSet(set));
        EXPECT_TRUE(set.IsPending());
    }
    EXPECT_TRUE(fs::is_symlink("Saves/Profiles"));
    EXPECT_EQ(zrtest::ReadBytes("Outside/Profiles"), New().at("Saves/Profiles"));
    EXPECT_EQ(zrtest::ReadBytes("Saves/P1/Player"), New().at("Saves/P1/Player"));
    // Named for the first file it names.
    std::vector<uint8_t> bytes = zrtest::ReadBytes("Saves/.Player.commit");
    size_t content = 0;
    ASSERT_EQ(KXChecksum::Check(bytes, content), KXChecksum::Seal::kWhole);
    const std::string text(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(content));
    EXPECT_EQ(text.find("Outside"), std::string::npos) << text;
    EXPECT_EQ(text.find("\t/"), std::string::npos) << text;
    EXPECT_EQ(text.find(".."), std::string::npos) << text;
    EXPECT_NE(text.find("\tP2/Player\n"), std::string::npos) << text;
    NextStart();
    EXPECT_EQ(zrtest::ReadBytes("Saves/P2/Player"), New().at("Saves/P2/Player"));
    EXPECT_FALSE(fs::exists("Saves/Old_t"));
    EXPECT_TRUE(zrtest::UnfinishedFiles("Saves").empty());
    EXPECT_TRUE(zrtest::UnfinishedFiles("Outside").empty());
}

// A player's folder that is a link (Saves/P3, an own folder of the caller's), with a set left there
// whose last rename was refused and a write stopped midway beside it, at the next start. Only the
// player's own link, straight to a folder of his that nobody else may write in, is followed: the
// start puts the set in place through it and clears the stopped write, and the run's next write of
// its file, the set left again, finishes it first (a group of his alone counts as his). Any other
// (a folder every user, or a group that holds anybody but him, may write in, sticky or not; a link
// through another link; a link that leads nowhere; another user's link or folder), and the same
// folder in his folder's place with no link when others may write in it or it is another user's,
// is left exactly as it lies, and holds back its own files alone:
// nothing is written there, and FindHeldFolder tells why; the save folder's other files are
// written.
TEST_F(KXReplacementSetTest, APlayersLinkedFolderIsFollowedOnlyWhenItIsHisAlone) {
    using Reach = KXOwnFolders::Reach;
    const auto own = [](const std::string& leaf) { return leaf == "P1" || leaf == "P2" || leaf == "P3"; };
    // What stands in the way.
    enum class Way { kNothing, kChain, kNowhere, kOthersFolder, kOthersGroup, kOthersLink, kOthersChain, kPlain, kPlainOthers };
    struct Row {
        const char* mpCase;
        fs::perms mPermissions;
        Way meWay;
        Reach meReach;
        const char* mpWhy;
    };
    const fs::perms mine = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                           fs::perms::others_read | fs::perms::others_exec;
    const std::string target = "../Elsewhere/P3";
    std::vector<Row> rows = {
        {"his own", mine, Way::kNothing, Reach::kLinked, ""},
        {"his alone", fs::perms::owner_all, Way::kNothing, Reach::kLinked, ""},
        {"every user may write in it", mine | fs::perms::others_write, Way::kNothing, Reach::kSharedFolder,
         "'Saves/P3' leads to '../Elsewhere/P3', a folder other users may write in"},
        {"a sticky folder every user may write in", fs::perms::all | fs::perms::sticky_bit, Way::kNothing,
         Reach::kSharedFolder, nullptr},
        {"through another link of his", mine, Way::kChain, Reach::kLinked, ""},
        {"nowhere", mine, Way::kNowhere, Reach::kUnreachable,
         "'Saves/P3' leads to '../Elsewhere/P3', which cannot be reached (No such file or directory)"},
        {"in his place, every user may write in it", mine | fs::perms::others_write, Way::kPlain, Reach::kSharedFolder,
         "'Saves/P3' is a folder other users may write in"},
    };
    // Only the superuser can give a file to another user.
    if (geteuid() == 0) {
        rows.push_back({"another user's folder", mine, Way::kOthersFolder, Reach::kOthersFolder,
                        "'Saves/P3' leads to '../Elsewhere/P3', a folder of another user's"});
        rows.push_back({"another user's link", mine, Way::kOthersLink, Reach::kOthersLink, "'Saves/P3' is a link of another user's"});
        rows.push_back({"through another user's link", mine, Way::kOthersChain, Reach::kOthersLink, nullptr});
        rows.push_back({"another user's folder in his place", fs::perms::all, Way::kPlainOthers, Reach::kOthersFolder,
                        "'Saves/P3' is a folder of another user's, which other users may write in"});
        if (zrtest::AreGroupsAsTaken()) {
            rows.push_back({"a group that holds another user may write in it", mine | fs::perms::group_write, Way::kOthersGroup,
                            Reach::kSharedFolder, nullptr});
            rows.push_back({"his own group, him alone, may write in it", mine | fs::perms::group_write, Way::kNothing,
                            Reach::kLinked, ""});
        }
    }
    // Saves/P3 a link to Elsewhere/P3, which holds the old A_t (and the old A, when asked), and a
    // set of A and A_t left there with its last rename refused.
    const auto leaveSet = [](bool bOldA) {
        fs::remove("Saves/P3");
        fs::remove_all("Elsewhere");
        fs::remove_all("Chain");
        if (bOldA) zrtest::WriteBytes("Elsewhere/P3/A", Content(10, 1));
        zrtest::WriteBytes("Elsewhere/P3/A_t", Content(11, 2));
        fs::create_directory_symlink("../Elsewhere/P3", "Saves/P3");
        KXFileReplacement::SetFault({FaultKind::kRename, 0, "A_t"});
        KXReplacementSet set("Saves/P3");
        ASSERT_TRUE(set.Add("Saves/P3/A").Write(Content(12, 3)));
        ASSERT_TRUE(set.Add("Saves/P3/A_t").Write(Content(13, 4)));
        ASSERT_TRUE(set.Commit());
        ASSERT_TRUE(set.IsPending());
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mpCase);
        KXOwnFolders::SetOwnSubfolders("Saves", own);
        PutBack(Old());
        ASSERT_NO_FATAL_FAILURE(leaveSet(true));
        // A write stopped midway beside it.
        zrtest::WriteBytes("Elsewhere/P3/.B.00000002.00000009.writing", Content(5, 5));
        fs::permissions("Elsewhere/P3", row.mPermissions);
        switch (row.meWay) {
            case Way::kChain:
            case Way::kOthersChain:
                fs::create_directories("Chain");
                fs::create_directory_symlink("../Elsewhere/P3", "Chain/P3");
                if (row.meWay == Way::kOthersChain) {
                    ASSERT_EQ(lchown("Chain/P3", 65534, 65534), 0);
                }
                fs::remove("Saves/P3");
                fs::create_directory_symlink("../Chain/P3", "Saves/P3");
                break;
            case Way::kNowhere:
                fs::rename("Elsewhere", "Unplugged");
                break;
            case Way::kOthersFolder:
                ASSERT_EQ(chown("Elsewhere/P3", 65534, 65534), 0);
                break;
            case Way::kOthersGroup:
                ASSERT_EQ(chown("Elsewhere/P3", static_cast<uid_t>(-1), zrtest::kOthersGroup), 0);
                break;
            case Way::kOthersLink:
                ASSERT_EQ(lchown("Saves/P3", 65534, 65534), 0);
                break;
            case Way::kPlain:
            case Way::kPlainOthers:
                fs::remove("Saves/P3");
                fs::rename("Elsewhere/P3", "Saves/P3");
                if (row.meWay == Way::kPlainOthers) {
                    ASSERT_EQ(chown("Saves/P3", 65534, 65534), 0);
                }
                break;
            case Way::kNothing:
                break;
        }
        const bool plain = row.meWay == Way::kPlain || row.meWay == Way::kPlainOthers;
        const std::string lying = row.meWay == Way::kNowhere ? "Unplugged" : plain ? "Saves/P3" : "Elsewhere";
        const Files before = zrtest::FilesAndLinks(lying);

        KXFileReplacement::SetFault({});
        KXReplacementSet::ForgetUnfinished();
        EXPECT_EQ(KXFileReplacement::ClearTemporaries("Saves", true), 0u) << "a folder walked that is not the player's alone";
        const KXOwnFolders::OwnFolder reached = KXOwnFolders::ReachOwnSubfolder("P3");
        EXPECT_EQ(reached.meReach, row.meReach);
        EXPECT_EQ(reached.mstrPath, "Saves/P3");
        EXPECT_NE(fs::is_symlink("Saves/P3"), plain);
        KXOwnFolders::OwnFolder held;
        if (row.meReach != Reach::kLinked) {
            if (row.mpWhy != nullptr) {
                EXPECT_EQ(reached.Describe(), row.mpWhy);
            }
            EXPECT_EQ(zrtest::FilesAndLinks(lying), before);
            // Its files are held back, and only its own.
            EXPECT_TRUE(KXOwnFolders::FindHeldFolder("Saves/P3/A_t", held));
            EXPECT_EQ(held.meReach, row.meReach);
            EXPECT_FALSE(KXReplacementSet::IsPlaceFree("Saves/P3/A_t"));
            EXPECT_FALSE(KXFileReplacement::Replace("Saves/P3/C", Content(6, 6)));
            EXPECT_EQ(zrtest::FilesAndLinks(lying), before);
            EXPECT_FALSE(KXOwnFolders::FindHeldFolder("Saves/P1/Player", held));
            KXReplacementSet set("Saves");
            ASSERT_TRUE(set.Add("Saves/Profiles").Write(Content(7, 7)));
            ASSERT_TRUE(set.Add("Saves/P1/Player").Write(Content(8, 8)));
            EXPECT_TRUE(set.Commit());
            EXPECT_EQ(zrtest::ReadBytes("Saves/P1/Player"), Content(8, 8));
            if (row.meWay != Way::kNowhere) continue;
            // The disk plugged in again: the first write there finishes the set first.
            fs::rename("Unplugged", "Elsewhere");
            EXPECT_TRUE(KXFileReplacement::Replace("Saves/P3/C", Content(6, 6)));
            EXPECT_EQ(zrtest::ReadBytes("Elsewhere/P3/A"), Content(12, 3));
            EXPECT_EQ(zrtest::ReadBytes("Elsewhere/P3/A_t"), Content(13, 4));
            EXPECT_EQ(zrtest::ReadBytes("Elsewhere/P3/C"), Content(6, 6));
            EXPECT_TRUE(zrtest::UnfinishedFiles("Elsewhere").empty());
            continue;
        }
        EXPECT_FALSE(KXOwnFolders::FindHeldFolder("Saves/P3/A_t", held));
        EXPECT_EQ(zrtest::ReadBytes("Elsewhere/P3/A"), Content(12, 3));
        EXPECT_EQ(zrtest::ReadBytes("Elsewhere/P3/A_t"), Content(13, 4));
        EXPECT_TRUE(zrtest::UnfinishedFiles("Elsewhere").empty());
        EXPECT_EQ(Folder(), Old());

        // A set left again by another run (in a folder made anew there), which the start leaves,
        // the rename still refused; the run's next write of its file finishes it first, through the
        // link again.
        KXReplacementSet::ForgetUnfinished();
        ASSERT_NO_FATAL_FAILURE(leaveSet(false));
        KXReplacementSet::ForgetUnfinished();
        KXOwnFolders::ReachOwnSubfolder("P3");
        EXPECT_FALSE(KXFileReplacement::Replace("Saves/P3/A_t", Content(6, 6)));
        EXPECT_EQ(zrtest::ReadBytes("Elsewhere/P3/A_t"), Content(11, 2));
        KXFileReplacement::SetFault({});
        EXPECT_TRUE(KXFileReplacement::Replace("Saves/P3/A_t", Content(6, 6)));
        EXPECT_EQ(zrtest::ReadBytes("Elsewhere/P3/A_t"), Content(6, 6));
        EXPECT_TRUE(zrtest::UnfinishedFiles("Elsewhere").empty());
    }
    // A folder the caller does not name as its own is never followed, holds nothing back, and
    // nothing is done in it by its path.
    KXOwnFolders::SetOwnSubfolders("Saves", own);
    PutBack(Old());
    ASSERT_NO_FATAL_FAILURE(leaveSet(true));
    KXOwnFolders::SetOwnSubfolders("Saves", [](const std::string& leaf) { return leaf == "P1"; });
    KXFileReplacement::SetFault({});
    KXReplacementSet::ForgetUnfinished();
    const Files before = zrtest::FilesAndLinks("Elsewhere");
    EXPECT_EQ(KXFileReplacement::ClearTemporaries("Saves", true), 0u);
    KXOwnFolders::OwnFolder held;
    EXPECT_FALSE(KXOwnFolders::FindHeldFolder("Saves/P3/A", held));
    {
        zrtest::ReportLog reports;
        EXPECT_FALSE(KXFileReplacement::Replace("Saves/P3/A", Content(6, 6)));
    }
    EXPECT_TRUE(KXFileReplacement::Replace("Saves/P1/Player", Content(6, 6)));
    EXPECT_EQ(zrtest::FilesAndLinks("Elsewhere"), before);
}

// Another program exchanges, again and again while starts and writes run, the player's own link
// with a link that must never be followed (through a folder others may write in; another user's
// link, where the tests may give it away), both leading to folders of the player's that hold a record and
// unfinished files: the starts act, and the writes write, in the player's linked folder alone, never
// in the folder behind the other link.
TEST_F(KXReplacementSetTest, ALinkExchangedDuringTheStartNeverLeadsItElsewhere) {
    const auto record = [](const std::string& path, const std::string& text) {
        std::vector<uint8_t> bytes(text.begin(), text.end());
        KXChecksum::AppendRecord(bytes);
        zrtest::WriteBytes(path, bytes);
    };
    std::vector<bool> othersLinks = {false};
    if (geteuid() == 0) othersLinks.push_back(true);
    for (const bool othersLink : othersLinks) {
        SCOPED_TRACE(othersLink ? "another user's link" : "a link through a folder others may write in");
        PutBack(Old());
        fs::remove_all("Elsewhere");
        fs::remove_all("Private");
        fs::remove_all("Chain");
        fs::remove("Saves/P3");
        fs::remove("Saves/Decoy");
        fs::create_directories("Elsewhere/P3");
        zrtest::WriteBytes("Private/victim", Content(9, 9));
        zrtest::WriteBytes("Private/.victim.00000001.00000001.writing", Content(8, 8));
        record("Private/.victim.commit", "D\tvictim\n");
        fs::permissions("Private", fs::perms::owner_all);
        fs::create_directory_symlink("../Elsewhere/P3", "Saves/P3");
        if (othersLink) {
            fs::create_directory_symlink("../Private", "Saves/Decoy");
            ASSERT_EQ(lchown("Saves/Decoy", 65534, 65534), 0);
        } else {
            fs::create_directories("Chain");
            fs::permissions("Chain", fs::perms::all);
            fs::create_directory_symlink("../Private", "Chain/Private");
            fs::create_directory_symlink("../Chain/Private", "Saves/Decoy");
        }
        const Files before = zrtest::FilesAndLinks("Private");
        KXOwnFolders::SetOwnSubfolders("Saves", [](const std::string& leaf) { return leaf == "P3"; });
        std::atomic<bool> done{false};
        std::thread exchanger([&done] {
            while (!done.load()) renameat2(AT_FDCWD, "Saves/P3", AT_FDCWD, "Saves/Decoy", RENAME_EXCHANGE);
        });
        // Until each name has been met often enough under the other's.
        uint32_t followed = 0;
        uint32_t refused = 0;
        for (uint32_t start = 0; start < 1000000 && (followed < 200 || refused < 200); ++start) {
            KXReplacementSet::ForgetUnfinished();
            if (KXOwnFolders::ReachOwnSubfolder("P3").meReach == KXOwnFolders::Reach::kLinked) {
                ++followed;
            } else {
                ++refused;
            }
            // The writes of the run that follows, a file alone and a set of two with its record.
            KXFileReplacement::Replace("Saves/P3/victim", Content(7, static_cast<uint8_t>(start)));
            KXReplacementSet set("Saves/P3");
            if (set.Add("Saves/P3/A").Write(Content(6, 6)) && set.Add("Saves/P3/A_t").Write(Content(5, 5))) set.Commit();
        }
        done = true;
        exchanger.join();
        EXPECT_EQ(zrtest::FilesAndLinks("Private"), before);
        EXPECT_GT(followed, 0u);
        EXPECT_GT(refused, 0u);
    }
}

// A record found in a player's folder that is a link the start follows acts in that folder only,
// as a record of the save folder does in it: whatever it names outside (by "..", an absolute
// path, a link inside the folder to a folder or a file elsewhere) refuses it, nothing touched; a
// link of his to that same folder under another player's name (a link through his link) leads there too.
TEST_F(KXReplacementSetTest, ARecordInALinkedPlayersFolderTouchesNothingOutsideIt) {
    const auto own = [](const std::string& leaf) { return leaf == "P3" || leaf == "P4"; };
    const auto record = [](const std::string& path, const std::string& text) {
        std::vector<uint8_t> bytes(text.begin(), text.end());
        KXChecksum::AppendRecord(bytes);
        zrtest::WriteBytes(path, bytes);
    };
    const std::string outside = fs::absolute("Outside").string();
    struct Row {
        std::string mstrText;
        bool mbRefused;
    };
    const std::vector<Row> rows = {
        {"D\t../../Outside/victim\n", true},
        {"D\t" + outside + "/victim\n", true},
        {"D\tLink/victim\n", true},
        {"R\tLink/.victim.00000001.00000001.writing\tLink/victim\n", true},
        {"R\t.Linked.00000001.00000003.writing\tLinked\n", true},
        {"D\tmine\nD\tLink/victim\n", true},
        {"D\tmine\n", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mstrText);
        PutBack(Old());
        fs::remove_all("Outside");
        fs::remove_all("Elsewhere");
        zrtest::WriteBytes("Outside/victim", Content(11, 11));
        zrtest::WriteBytes("Outside/.victim.00000001.00000001.writing", Content(12, 12));
        zrtest::WriteBytes("Elsewhere/P3/mine", Content(13, 13));
        fs::create_directory_symlink("../../Outside", "Elsewhere/P3/Link");
        fs::create_symlink("../../Outside/victim", "Elsewhere/P3/.Linked.00000001.00000003.writing");
        fs::create_directory_symlink("../Elsewhere/P3", "Saves/P3");
        fs::create_directory_symlink("P3", "Saves/P4");
        record("Elsewhere/P3/.mine.commit", row.mstrText);
        const Files beside = zrtest::FilesAndLinks("Outside");
        Files expected = zrtest::FilesAndLinks("Elsewhere");
        zrtest::ReportLog reports;
        KXOwnFolders::SetOwnSubfolders("Saves", own);
        KXReplacementSet::ForgetUnfinished();
        KXFileReplacement::ClearTemporaries("Saves", true);
        EXPECT_EQ(KXOwnFolders::ReachOwnSubfolder("P3").meReach, KXOwnFolders::Reach::kLinked);
        EXPECT_EQ(KXOwnFolders::ReachOwnSubfolder("P3").meReach, KXOwnFolders::Reach::kLinked);
        EXPECT_EQ(KXOwnFolders::ReachOwnSubfolder("P4").meReach, KXOwnFolders::Reach::kLinked);
        EXPECT_EQ(zrtest::FilesAndLinks("Outside"), beside);
        expected.erase("Elsewhere/P3/.mine.commit");
        const std::vector<std::string> messages = reports.Messages();
        if (row.mbRefused) {
            ASSERT_FALSE(messages.empty());
            EXPECT_EQ(messages[0], "The record 'Saves/P3/.mine.commit' names what no set of the game writes; it is "
                                   "refused and removed, nothing it names touched.");
            // Finished once: one report of the record.
            EXPECT_EQ(std::count_if(messages.begin(), messages.end(),
                                    [](const std::string& message) { return message.find(".mine.commit") != std::string::npos; }),
                      1);
        } else {
            expected.erase("Elsewhere/P3/mine");
        }
        EXPECT_EQ(zrtest::FilesAndLinks("Elsewhere"), expected);
    }
}

// A record that cannot be read at a start (a failing disk, for one start) is left as it lies with
// every unfinished file of its folder, after a report that tells what the player can do; until it
// reads, no file of its folder is written again in that run, and the record is named, with why it
// cannot be read, for each file it holds back; once it reads, its set is put in place whole, in
// that run or at the next start.
TEST_F(KXReplacementSetTest, ARecordThatCannotBeReadIsLeftWithItsFilesUntilItReads) {
    for (const bool laterInTheRun : {true, false}) {
        SCOPED_TRACE(laterInTheRun ? "read later in the run" : "read at the next start");
        PutBack(Old());
        KXFileReplacement::SetFault({FaultKind::kRename, 0, "Saves/P2/Player"});
        {
            KXReplacementSet set("Saves");
            ASSERT_TRUE(WriteSet(set));
        }
        const Files left = Folder();
        KXFileReplacement::SetFault({FaultKind::kRead, 0, kRecord});
        KXReplacementSet::ForgetUnfinished();
        {
            zrtest::ReportLog reports;
            EXPECT_EQ(KXFileReplacement::ClearTemporaries("Saves", true), 0u);
            ASSERT_FALSE(reports.Messages().empty());
            EXPECT_EQ(reports.Messages()[0],
                      "The record 'Saves/.Profiles.commit' cannot be read (Input/output error); it is left as it lies, "
                      "and no file of its folder is written until it is made readable by this user or removed "
                      "(removed, the files of its set not yet in place stay as they are).");
        }
        EXPECT_EQ(Folder(), left);
        // Every file of its folder waits, the set's and the others, and is told what it waits for.
        for (const char* file : {"Saves/P2/Player", "Saves/P1/Player", "Saves/Elsewhere"}) {
            SCOPED_TRACE(file);
            EXPECT_FALSE(KXFileReplacement::Replace(file, Content(5, 5)));
            std::string record;
            int error = 0;
            EXPECT_TRUE(KXReplacementSet::FindUnreadRecord(file, record, error));
            EXPECT_EQ(record, kRecord);
            EXPECT_EQ(error, EIO);
        }
        std::string record;
        int error = 0;
        EXPECT_FALSE(KXReplacementSet::FindUnreadRecord("Elsewhere/Profiles", record, error));
        EXPECT_EQ(Folder(), left);
        KXFileReplacement::SetFault({});
        if (laterInTheRun) {
            EXPECT_TRUE(KXFileReplacement::Replace("Saves/Elsewhere", Content(5, 5)));
        } else {
            NextStart();
        }
        Files finished = New();
        if (laterInTheRun) finished["Saves/Elsewhere"] = Content(5, 5);
        EXPECT_EQ(Folder(), finished);
        EXPECT_FALSE(KXReplacementSet::FindUnreadRecord("Saves/P2/Player", record, error));
        EXPECT_TRUE(zrtest::UnfinishedFiles("Saves").empty());
        fs::remove("Saves/Elsewhere");
    }
}

// What the game never writes over at the name of a file of the set (a folder the player made, a
// FIFO; in the save folder a link and another user's file too) refuses the set before anything
// takes its place: no record is written, every file of the set is as it was, the thing is left as
// it lies, and the refusal names the file and what lies there. Reached by its path, a folder and a
// FIFO refuse it all the same, while a link there leads to the file it replaces.
TEST_F(KXReplacementSetTest, ANameTakenByWhatTheGameNeverWritesOverRefusesTheSetBeforeAnythingIsWritten) {
    using Taken = KXReplacementSet::Taken;
    enum class Lying { kFolder, kFifo, kLink, kOthers, kDevice };
    struct Row {
        const char* mpCase;
        Lying meLying;
        const char* mpName;
        bool mbByPath;
        Taken meTaken;
    };
    std::vector<Row> rows = {
        {"a folder at a player's file", Lying::kFolder, "Saves/P2/Player", false, Taken::kFolder},
        {"a folder at the first file", Lying::kFolder, "Saves/Profiles", false, Taken::kFolder},
        {"a FIFO at a player's file", Lying::kFifo, "Saves/P1/Player", false, Taken::kFifo},
        {"a link at a player's file", Lying::kLink, "Saves/P2/Player", false, Taken::kLink},
        {"a folder, the folder reached by its path", Lying::kFolder, "Saves/P2/Player", true, Taken::kFolder},
        {"a FIFO, the folder reached by its path", Lying::kFifo, "Saves/P2/Player", true, Taken::kFifo},
        {"a link, the folder reached by its path", Lying::kLink, "Saves/P2/Player", true, Taken::kFree}};
    if (geteuid() == 0) {
        rows.push_back({"another user's file at a player's file", Lying::kOthers, "Saves/P2/Player", false, Taken::kOthersFile});
        rows.push_back({"a device at a player's file", Lying::kDevice, "Saves/P1/Player", false, Taken::kDevice});
    }
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mpCase);
        PutBack(Old());
        fs::remove_all("Elsewhere");
        KXFileReplacement::ResetStatics();
        KXFileReplacement::SetDiskSync(false);
        if (!row.mbByPath)
            KXOwnFolders::SetOwnSubfolders("Saves", [](const std::string& leaf) { return leaf == "P1" || leaf == "P2"; });
        NextStart();
        const std::string name = row.mpName;
        fs::remove(name);
        switch (row.meLying) {
            case Lying::kFolder:
                zrtest::WriteText(name + "/notes.txt", "mine");
                break;
            case Lying::kFifo:
                ASSERT_EQ(mkfifo(name.c_str(), 0600), 0);
                break;
            case Lying::kLink:
                zrtest::WriteBytes("Elsewhere/Player", Content(5, 5));
                fs::create_symlink(fs::absolute("Elsewhere/Player"), name);
                break;
            case Lying::kOthers:
                zrtest::WriteBytes(name, Content(5, 5));
                ASSERT_EQ(chown(name.c_str(), 65534, 65534), 0);
                break;
            case Lying::kDevice:
                ASSERT_EQ(mknod(name.c_str(), S_IFCHR | 0600, makedev(1, 3)), 0);
                break;
        }
        EXPECT_EQ(KXReplacementSet::JudgeName(name), row.meTaken);
        const auto lying = zrtest::FilesAndLinks("Saves");
        const auto elsewhere = fs::exists("Elsewhere") ? zrtest::FilesAndLinks("Elsewhere") : Files();
        zrtest::ReportLog reports;
        KXReplacementSet set("Saves");
        const bool committed = WriteSet(set);
        if (row.meTaken == Taken::kFree) {
            // Reached by its path, the link leads to the file replaced, which stays a link.
            EXPECT_TRUE(committed);
            EXPECT_TRUE(fs::is_symlink(name));
            EXPECT_EQ(zrtest::ReadBytes("Elsewhere/Player"), New().at(name));
            continue;
        }
        EXPECT_FALSE(committed);
        const KXReplacementSet::Refusal refusal = set.GetRefusal();
        EXPECT_EQ(refusal.miError, EEXIST);
        EXPECT_EQ(refusal.mstrTaken, name);
        EXPECT_EQ(refusal.meTaken, row.meTaken);
        // Nothing written: no record, no file of the set changed, nothing unfinished left, the
        // thing as it lay (and where a link leads).
        EXPECT_EQ(zrtest::FilesAndLinks("Saves"), lying);
        EXPECT_TRUE(zrtest::UnfinishedFiles("Saves").empty());
        if (!elsewhere.empty()) {
            EXPECT_EQ(zrtest::FilesAndLinks("Elsewhere"), elsewhere);
        }
        const std::vector<std::string> messages = reports.Messages();
        EXPECT_NE(std::find(messages.begin(), messages.end(),
                            "'" + name + "' is " + KXReplacementSet::DescribeTaken(row.meTaken) +
                                ", which the game never writes over; it is left as it lies, and the files that go "
                                "with it are as they were."),
                  messages.end());
        // Nothing of it blocks the next set once the thing is moved away.
        fs::remove_all(name);
        KXReplacementSet again("Saves");
        EXPECT_TRUE(WriteSet(again));
        EXPECT_FALSE(again.IsPending());
        EXPECT_EQ(Folder(), New());
    }
}

// A record an earlier run left whose file a folder now bears (one made after that run stopped, or
// a record of a version that did not judge the names first) can never put that file in its place:
// the start finishes it all the same, the folder and what it holds left as they lie, the file kept
// beside it under the first "<name>.kept" name nothing bears, every byte of it, and a removal a
// folder bears left as it lies; no record, nothing unfinished is left, and nothing waits for it.
TEST_F(KXReplacementSetTest, ARecordThatCouldNeverFinishForAFolderIsFinishedAtTheStartKeepingEveryByte) {
    KXOwnFolders::SetOwnSubfolders("Saves", [](const std::string& leaf) { return leaf == "P1" || leaf == "P2"; });
    for (const bool keptTaken : {false, true}) {
        SCOPED_TRACE(keptTaken ? "the first kept name taken" : "the first kept name free");
        PutBack(Old());
        NextStart();
        // The run stops after the first file took its place: the rest is left to the record.
        KXFileReplacement::SetFault({FaultKind::kStopStep, 2, ""});
        {
            KXReplacementSet set("Saves");
            ASSERT_TRUE(WriteSet(set));
        }
        ASSERT_TRUE(fs::is_regular_file(kRecord));
        // Then folders at the player's file and at the file the set removes.
        ASSERT_TRUE(fs::remove("Saves/P2/Player"));
        zrtest::WriteText("Saves/P2/Player/notes.txt", "mine");
        ASSERT_TRUE(fs::remove("Saves/Old_t"));
        fs::create_directory("Saves/Old_t");
        if (keptTaken) fs::create_directory("Saves/P2/Player.kept");
        zrtest::ReportLog reports;
        NextStart();
        EXPECT_FALSE(fs::exists(kRecord));
        EXPECT_TRUE(zrtest::UnfinishedFiles("Saves").empty());
        const std::string kept = keptTaken ? "Saves/P2/Player.kept1" : "Saves/P2/Player.kept";
        Files expected = New();
        expected.erase("Saves/P2/Player");
        expected["Saves/P2/Player/notes.txt"] = {'m', 'i', 'n', 'e'};
        expected[kept] = New().at("Saves/P2/Player");
        EXPECT_EQ(Folder(), expected);
        EXPECT_TRUE(fs::is_directory("Saves/Old_t"));
        EXPECT_EQ(fs::is_directory("Saves/P2/Player.kept"), keptTaken);
        const std::vector<std::string> messages = reports.Messages();
        EXPECT_NE(std::find(messages.begin(), messages.end(),
                            "'Saves/P2/Player' is a folder, which the game never writes over; it is left as it lies, "
                            "and the file that was to take its place is kept beside it as '" + kept + "'."),
                  messages.end());
        // Nothing holds the player's file back any more.
        EXPECT_TRUE(KXReplacementSet::IsPlaceFree("Saves/P2/Player"));
        fs::remove_all("Saves/P2/Player.kept");
    }
}

}  // namespace
