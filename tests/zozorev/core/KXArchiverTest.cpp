/*
 * Packs folder trees into archives and extracts them again, checking the resulting tree, the bytes
 * inside the bzip2 stream and the refusal of bad input. Well-formed trees go through
 * CreateArchiveFromDirectory, while odd or damaged archives are assembled byte by byte with
 * RawArchive. RecordSeen gathers the reported entries in two globals, which a test has to clear
 * before it counts them. The tests work on relative paths, and one needs "src" to be empty while
 * another fills a folder of that name, so each has to start in a fresh working directory.
 */
#include "tests/support/FileBytes.h"
#include "zozorev/core/KXArchiver.h"

#include <bzlib.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using zrtest::ReadText;
using zrtest::WriteText;

// Every folder and file below the root, by relative path: the file's bytes, or "<folder>".
std::map<std::string, std::string> Tree(const fs::path& root) {
    std::map<std::string, std::string> tree;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string path = entry.path().lexically_relative(root).string();
        // Links are tested first because is_directory follows them: a link to a folder would
        // otherwise be listed as a folder.
        if (entry.is_symlink())
            tree[path] = "<link>";
        else
            tree[path] = entry.is_directory() ? "<folder>" : ReadText(entry.path());
    }
    return tree;
}

// The callback receives nothing but the entry's info, so its results go into globals. Names are
// kept as strings of their own, so that no test reads mpName after the callback has returned.
std::vector<KXArchiverInfo> gSeen;
std::vector<std::string> gSeenNames;

// With false as the result, packing and extraction carry on to the last entry.
bool RecordSeen(KXArchiverInfo* info) {
    gSeen.push_back(*info);
    gSeenNames.push_back(info->mpName);
    return false;
}

// Writes an archive by hand, as uncompressed bytes, for what the packer never makes.
class RawArchive {
public:
    // This replaces everything written so far, including the default magic, so it has to come
    // first in a chain.
    RawArchive& Magic(const std::string& magic) { mBytes = magic; return *this; }
    RawArchive& Count(uint32_t count) { return Number(count); }
    // The stored path length includes the terminating zero: "ok/inside" with "in" is written as
    // 10, 2, the ten path bytes and the two data bytes. Empty data makes the entry a folder.
    RawArchive& Entry(const std::string& path, const std::string& data) {
        Number(static_cast<uint32_t>(path.size() + 1));
        Number(static_cast<uint32_t>(data.size()));
        mBytes += path;
        mBytes += '\0';
        mBytes += data;
        return *this;
    }
    RawArchive& Bytes(const std::string& bytes) { mBytes += bytes; return *this; }
    void Write(const std::string& path) const {
        BZFILE* out = BZ2_bzopen(path.c_str(), "wb");
        // A failed assertion leaves only this function; the calling test goes on.
        ASSERT_NE(out, nullptr);
        BZ2_bzwrite(out, const_cast<char*>(mBytes.data()), static_cast<int>(mBytes.size()));
        BZ2_bzclose(out);
    }

private:
    RawArchive& Number(uint32_t value) {
        // The highest byte goes first: 300 becomes 0, 0, 1, 44.
        for (int shift = 24; shift >= 0; shift -= 8)
            mBytes += static_cast<char>(value >> shift);
        return *this;
    }
    std::string mBytes = "PAK ";
};

TEST(KXArchiver, PackingAndExtractingGivesTheSameTree) {
    fs::create_directories("src/sub/deeper");
    fs::create_directories("src/emptyfolder");
    fs::create_directories("elsewhere");
    WriteText("src/a.txt", "alpha");
    std::string big(200 * 1024, '\0');
    // k * 7 alone would repeat every 256 bytes. The slowly growing k / 251 shifts the pattern, so
    // a block written 256 bytes out of place shows up as a difference.
    for (size_t k = 0; k < big.size(); ++k)
        big[k] = static_cast<char>(k * 7 + k / 251);
    WriteText("src/sub/big.bin", big);
    WriteText("src/sub/deeper/c", "c");
    WriteText("src/empty.txt", "");
    WriteText("elsewhere/outside", "not packed");
    // The link's target is resolved from the folder holding the link, so "../elsewhere" is the
    // folder beside "src".
    fs::create_directory_symlink("../elsewhere", "src/linked");

    gSeen.clear();
    gSeenNames.clear();
    ASSERT_TRUE(KXArchiver::CreateArchiveFromDirectory("tree.pak", "src", RecordSeen));
    const size_t packed = gSeen.size();
    ASSERT_EQ(packed, 7u);  // src, a.txt, sub, big.bin, deeper, c, emptyfolder
    EXPECT_EQ(gSeenNames[0], "src");
    for (size_t k = 0; k < packed; ++k) {
        EXPECT_EQ(gSeen[k].mulIndex, k);
        EXPECT_EQ(gSeen[k].mulCount, packed);
        // A folder comes before what it holds.
        const std::string parent = fs::path(gSeenNames[k]).parent_path().string();
        if (k > 0) {
            // A parent missing from the list fails too: find then gives position 7, which is never
            // below k.
            EXPECT_LT(std::find(gSeenNames.begin(), gSeenNames.end(), parent) - gSeenNames.begin(),
                      static_cast<long>(k));
        }
    }

    fs::create_directory("out");
    WriteText("out/stale", "kept");
    ASSERT_TRUE(KXArchiver::ExtractArchiveToDirectory("tree.pak", "out", RecordSeen));
    ASSERT_EQ(gSeen.size(), 2 * packed);
    // gSeen was not cleared after packing, so the extraction's entries start at index 7 and its
    // entry 3 is at index 10.
    EXPECT_EQ(gSeenNames[packed + 3], gSeenNames[3]);
    EXPECT_EQ(gSeen[packed + 3].mulSize, gSeen[3].mulSize);

    auto expected = Tree("src");
    // The packer leaves out empty files and links. In this format an empty file would look just
    // like a folder, which is also stored with size 0.
    expected.erase("empty.txt");
    expected.erase("linked");
    const auto extracted = Tree("out/src");
    std::vector<std::string> names;
    for (const auto& entry : extracted)
        names.push_back(entry.first);
    EXPECT_EQ(names, (std::vector<std::string>{"a.txt", "emptyfolder", "sub", "sub/big.bin", "sub/deeper", "sub/deeper/c"}));
    EXPECT_TRUE(extracted == expected);  // the contents too, without printing them

    // Extracting again replaces the files.
    WriteText("out/src/a.txt", "changed and longer");
    // The changed file is longer than "alpha", so a tail left behind by overwriting without
    // truncation would show.
    ASSERT_TRUE(KXArchiver::ExtractArchiveToDirectory("tree.pak", "out", nullptr));
    EXPECT_EQ(ReadText("out/src/a.txt"), "alpha");
}

TEST(KXArchiver, TheStreamHoldsTheMagicAndBigEndianCounts) {
    fs::create_directory("one");
    WriteText("one/f", "xyz");
    ASSERT_TRUE(KXArchiver::CreateArchiveFromDirectory("one.pak", "one", nullptr));
    BZFILE* in = BZ2_bzopen("one.pak", "rb");
    ASSERT_NE(in, nullptr);
    char bytes[64];
    const int got = BZ2_bzread(in, bytes, sizeof(bytes));
    BZ2_bzclose(in);
    // The length is given because the literal contains zeros: 8 bytes of magic and count, 4 + 4 +
    // 4 for "one" and 4 + 4 + 6 + 3 for "one/f", 37 in all.
    const std::string expected("PAK \0\0\0\2"
                               "\0\0\0\4\0\0\0\0one\0"
                               "\0\0\0\6\0\0\0\3one/f\0xyz", 8 + 12 + 17);
    // BZ2_bzread reports an error as a negative number, which must not be used as a length.
    EXPECT_EQ(std::string(bytes, got > 0 ? got : 0), expected);
}

// Five entries that lead out of the target come before two good ones, so the good ones also show
// that extraction goes on after a refusal, although its result is false.
TEST(KXArchiver, ExtractingNeverWritesOutsideTheTarget) {
    fs::create_directories("target/ok");
    fs::create_directory("outside");
    fs::create_directory_symlink("../outside", "target/link");
    RawArchive()
        .Count(7)
        .Entry("../escape", "out")
        .Entry("/tmp/absolute-escape", "out")
        .Entry("ok/../../escape2", "out")
        .Entry("..", "")
        .Entry("link/through", "out")
        .Entry("ok/inside", "in")
        .Entry("ok/folder", "")
        .Write("evil.pak");

    gSeen.clear();
    EXPECT_FALSE(KXArchiver::ExtractArchiveToDirectory("evil.pak", "target", RecordSeen));
    EXPECT_EQ(gSeen.size(), 7u);  // refused entries are skipped, not the rest
    EXPECT_FALSE(fs::exists("escape"));
    EXPECT_FALSE(fs::exists("escape2"));
    EXPECT_FALSE(fs::exists("/tmp/absolute-escape"));
    EXPECT_TRUE(fs::is_empty("outside"));
    EXPECT_EQ(ReadText("target/ok/inside"), "in");
    EXPECT_TRUE(fs::is_directory("target/ok/folder"));
}

TEST(KXArchiver, DamagedArchivesEndTheExtraction) {
    fs::create_directory("target");
    RawArchive().Magic("PAX ").Count(1).Entry("a", "x").Write("magic.pak");
    RawArchive().Count(2).Entry("a", "x").Write("short-count.pak");
    // This entry promises 9 data bytes but holds 3. The literal is split after \x09 because the b
    // would otherwise be read as another hex digit.
    RawArchive().Count(1).Bytes(std::string("\0\0\0\2\0\0\0\x09" "b\0" "cut", 13)).Write("short-data.pak");
    RawArchive().Count(1).Entry(std::string(300, 'p'), "x").Write("long-path.pak");
    // The two path bytes are both letters, so the path has no terminating zero within its stated
    // length.
    RawArchive().Count(1).Bytes(std::string("\0\0\0\2\0\0\0\1" "bb" "x", 11)).Write("unterminated.pak");
    WriteText("plain.pak", "PAK \0\0\0\0");
    for (const char* name : {"magic.pak", "short-count.pak", "short-data.pak", "long-path.pak", "unterminated.pak",
                             "plain.pak", "missing.pak"})
        EXPECT_FALSE(KXArchiver::ExtractArchiveToDirectory(name, "target", nullptr)) << name;
    EXPECT_FALSE(KXArchiver::ExtractArchiveToDirectory("short-count.pak", "no-such-target", nullptr));
}

TEST(KXArchiver, PackingStopsWhereItCannotWrite) {
    fs::create_directory("src");
    EXPECT_FALSE(KXArchiver::CreateArchiveFromDirectory("no-such-folder/a.pak", "src", nullptr));
    // An empty folder is one entry: itself.
    gSeen.clear();
    ASSERT_TRUE(KXArchiver::CreateArchiveFromDirectory("empty.pak", "src", RecordSeen));
    ASSERT_EQ(gSeen.size(), 1u);
    EXPECT_EQ(gSeen[0].mulCount, 1u);
}

}  // namespace
