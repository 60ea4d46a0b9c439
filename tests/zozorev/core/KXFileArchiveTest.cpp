/*
 * Exercises the archive side of KXFile with small archives made on disk, either well formed
 * through FileArchiveWriter or byte by byte when they must be broken. The open archives are state
 * shared by all KXFile objects, so a test first writes a file, then opens it as an archive, and
 * only then lists names or opens a file inside it. The hand-made bytes follow one layout: a
 * 16-byte header ending in a little-endian row count, then 88-byte rows of an 80-byte name, an
 * offset and a size.
 */
#include "zozorev/core/KXFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tools/archive/FileArchiveWriter.h"
#include "zozorev/core/KXFileArchiveEntry.h"

namespace {

class KXFileArchive : public testing::Test {
protected:
    // The open archives outlive a test's objects; left open, their names would show up in the next
    // test's listing and counts.
    void TearDown() override { KXFile::CloseAllArchives(); }

    // Data is laid down in the order given here, not by name. A failed ASSERT returns from this
    // helper only, so the calling test still runs on.
    static void WriteArchive(const std::string& path, std::initializer_list<std::pair<std::string, std::string>> files) {
        FileArchiveWriter writer;
        for (const auto& file : files)
            ASSERT_TRUE(writer.Add(file.first, file.second));
        ASSERT_TRUE(writer.Write(path));
    }

    static void WriteBytes(const std::string& path, const std::string& bytes) {
        // The unnamed stream is destroyed at the end of the statement, which flushes and closes
        // the file before a test opens it.
        std::ofstream(path, std::ios::binary) << bytes;
    }

    static std::string EntryArchive(uint16_t index) {
        std::string name;
        KXFileArchiveEntry entry;
        return KXFile::GetArchiveEntry(index, name, entry) ? name + "@" + entry.mstrArchive : "none";
    }
};

TEST_F(KXFileArchive, ListsFilesByNameAndTheFirstArchiveKeepsAName) {
    WriteArchive("a.qrv", {{"zeta", "zz"}, {"alpha", "from a"}});
    WriteArchive("b.qrv", {{"alpha", "from b"}, {"beta", "b"}});
    ASSERT_EQ(KXFile::OpenArchive("a.qrv"), 0);
    ASSERT_EQ(KXFile::OpenArchive("b.qrv"), 0);

    ASSERT_EQ(KXFile::GetNumberOfArchiveEntries(), 3);
    EXPECT_EQ(EntryArchive(0), "alpha@a.qrv");
    EXPECT_EQ(EntryArchive(1), "beta@b.qrv");
    EXPECT_EQ(EntryArchive(2), "zeta@a.qrv");
    EXPECT_EQ(EntryArchive(3), "none");

    std::string name;
    KXFileArchiveEntry entry;
    ASSERT_TRUE(KXFile::GetArchiveEntry(2, name, entry));
    // 16 + 2 * 88 = 192: zeta was added first, though it is listed last.
    EXPECT_EQ(entry.mulFirst, 16u + 2 * 88);  // zeta's bytes come first, after the table
    EXPECT_EQ(entry.mulSecond, 2u);

    // Closing b leaves the name a listed first.
    EXPECT_EQ(KXFile::CloseArchive("b.qrv"), 0);
    EXPECT_EQ(KXFile::GetNumberOfArchiveEntries(), 2);
    EXPECT_EQ(EntryArchive(0), "alpha@a.qrv");
    EXPECT_EQ(KXFile::CloseArchive("b.qrv"), -1);

    EXPECT_EQ(KXFile::CloseAllArchives(), 0);
    EXPECT_EQ(KXFile::GetNumberOfArchiveEntries(), 0);
    EXPECT_EQ(KXFile::CloseAllArchives(), 0);
}

TEST_F(KXFileArchive, RefusesWhatIsNotAWholeArchive) {
    const std::string header("QRVARC\0\0\0\0\0\0", 12);
    WriteBytes("short.qrv", header.substr(0, 10));
    WriteBytes("magic.qrv", std::string("QRVARX\0\0\0\0\0\0\0\0\0\0", 16));
    // The count says two rows but only one follows.
    WriteBytes("truncated.qrv", header + std::string("\x02\0\0\0", 4) + std::string(88, 'n'));
    WriteBytes("huge.qrv", header + "\xff\xff\xff\xff");
    const std::pair<const char*, int32_t> cases[] = {
        {"missing.qrv", -1}, {"short.qrv", -2}, {"magic.qrv", -2}, {"truncated.qrv", -3}, {"huge.qrv", -3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KXFile::OpenArchive(c.first), c.second) << c.first;
    EXPECT_EQ(KXFile::GetNumberOfArchiveEntries(), 0);
    EXPECT_TRUE(KXFile::mapArchive.empty());
}

TEST_F(KXFileArchive, NamesAreBoundedToTheirEntry) {
    const std::string header("QRVARC\0\0\0\0\0\0\x01\0\0\0", 16);
    // The name fills its 80 bytes with no terminator, so its length has to come from the field's
    // width.
    WriteBytes("long.qrv", header + std::string(80, 'x') + std::string(8, '\0'));
    ASSERT_EQ(KXFile::OpenArchive("long.qrv"), 0);
    EXPECT_EQ(EntryArchive(0), std::string(80, 'x') + "@long.qrv");
}

TEST_F(KXFileArchive, FilesAreReadInsideTheirRange) {
    // The literal is split because a hex escape takes in following hex digits, and "ef" would join
    // \x12.
    WriteArchive("data.qrv", {{"one", "0123456789"}, {"two", std::string("ab\x34\x12" "ef", 6)}});
    ASSERT_EQ(KXFile::OpenArchive("data.qrv"), 0);

    KXFile one;
    KXFile two;
    ASSERT_EQ(two.OpenFromArchive("two"), 0);
    ASSERT_EQ(one.OpenFromArchive("one"), 0);
    EXPECT_EQ(two.GetSize(), 6u);
    EXPECT_TRUE(two.IsLoading());

    char bytes[4] = {};
    ASSERT_EQ(two.Serialize(bytes, 2), 0);
    EXPECT_EQ(std::string(bytes, 2), "ab");
    // Both files share the archive's stream; each transfer starts where its own file stands.
    ASSERT_EQ(one.Serialize(bytes, 3), 0);
    EXPECT_EQ(std::string(bytes, 3), "012");
    uint16_t value = 0;
    // Bytes 34 12 read as 0x1234 on a little-endian machine.
    ASSERT_EQ(two.Serialize(&value, 2), 0);
    EXPECT_EQ(value, 0x1234);
    EXPECT_EQ(two.Tell(), 4u);

    // Size 10 less 4 gives position 6.
    ASSERT_EQ(one.Skip(-4, KXFile::FromEnd), 0);
    EXPECT_EQ(one.Tell(), 6u);
    ASSERT_EQ(one.Serialize(bytes, 4), 0);
    EXPECT_EQ(std::string(bytes, 4), "6789");
    // The next file's bytes are not this file's.
    EXPECT_EQ(one.Serialize(bytes, 1), -5);
    EXPECT_EQ(one.Skip(-1, KXFile::FromStart), -7);
    ASSERT_EQ(one.Skip(2, KXFile::FromStart), 0);
    ASSERT_EQ(one.Skip(1, KXFile::FromCurrent), 0);
    ASSERT_EQ(one.Serialize(bytes, 1), 0);
    EXPECT_EQ(bytes[0], '3');

    // Closing an archived file leaves the archive readable for the others.
    one.Close();
    EXPECT_EQ(one.Serialize(bytes, 1), -4);
    ASSERT_EQ(two.Serialize(bytes, 2), 0);
    EXPECT_EQ(std::string(bytes, 2), "ef");

    EXPECT_EQ(one.OpenFromArchive("three"), -1);
    EXPECT_EQ(one.VirtualOpen("two"), -1);
}

TEST_F(KXFileArchive, ARangeOutsideTheArchiveIsRefused) {
    const std::string header("QRVARC\0\0\0\0\0\0\x01\0\0\0", 16);
    std::string entry = std::string("far") + std::string(77, '\0');
    entry += std::string("\x00\x01\0\0\x04\0\0\0", 8);  // 4 bytes at offset 256, past the end
    WriteBytes("far.qrv", header + entry);
    // Opening succeeds because the table is whole; the row's range is refused only when its file
    // is opened.
    ASSERT_EQ(KXFile::OpenArchive("far.qrv"), 0);
    KXFile file;
    EXPECT_EQ(file.OpenFromArchive("far"), -3);
    EXPECT_FALSE(file.IsOpen());
}

}  // namespace
