/*
 * Exercises KXFile against real files in the working directory: typed and raw transfers, seeking,
 * line reading, path lookup, dates, mapping and whole-file reads. Most tests put known bytes on
 * disk with the zrtest helpers, run one operation, and compare the return code, the last error,
 * the position and the bytes. Alternate folders, the not-found callback and the read fault are
 * process-wide state, so the fixture resets the KXFile statics around each test, and the fault
 * test clears its own fault. Wherever bytes on disk are inspected, the writing object is closed or
 * destroyed first.
 */
#include "tests/support/FileBytes.h"
#include "zozorev/core/KXFile.h"

#include "zozorev/core/KXChecksum.h"
#include "zozorev/core/KXError.h"
#include "zozorev/core/KXFileReplacement.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

using zrtest::Bytes;
using zrtest::ReadBytes;
using zrtest::WriteBytes;
using zrtest::WriteText;

// SetUp and TearDown both reset the statics, so a folder list or callback left behind by one test
// cannot change where the next one finds its files. Paths are relative, so files made by a test
// stay in the working directory unless something removes them.
class KXFileTest : public testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories("Data/Configuration");
        KXErrorTesting::ReopenLogs();
        KXFile::ResetStatics();
    }
    void TearDown() override {
        KXFile::ResetStatics();
        KXErrorTesting::Reset();
    }
};

// Writes `values` with `byteCount`, checks the bytes on disk, reads them back and compares.
template <typename T, size_t N>
void ExpectRoundTrip(const T (&values)[N], int32_t byteCount, const Bytes& onDisk) {
    SCOPED_TRACE(testing::Message() << "byte count " << byteCount);
    // Serialize gets a pointer to non-const T here just as in the read below, so writing and
    // reading go through the same typed call.
    T written[N];
    std::copy(std::begin(values), std::end(values), written);
    {
        // The inner scope destroys the writer, so the bytes are on disk before ReadBytes looks at
        // them.
        KXFile file("value.bin", KXFile::ModeWrite);
        ASSERT_EQ(file.Serialize(written, byteCount), 0);
        // The position is compared with the bytes on disk, not with byteCount, because the two
        // differ for booleans: a count of 12 stands for three values and leaves three bytes.
        EXPECT_EQ(file.GetPosition(), onDisk.size());
    }
    EXPECT_EQ(ReadBytes("value.bin"), onDisk);

    // Starting from zeros means a value that was not filled in shows up as a mismatch wherever the
    // expected value is not zero.
    T read[N] = {};
    KXFile file("value.bin", KXFile::ModeRead);
    ASSERT_EQ(file.Serialize(read, byteCount), 0);
    EXPECT_TRUE(std::equal(std::begin(values), std::end(values), std::begin(read)));
    // Position equal to size shows that the read used up exactly what the write produced.
    EXPECT_EQ(file.GetPosition(), file.GetSize());
}

// The expected bytes are spelled out, so the result does not depend on the byte order of the host.
// For example -123456789 is 0xF8A432EB and is stored as EB 32 A4 F8, and -2.5f is 0xC0200000 and
// is stored as 00 00 20 C0.
TEST_F(KXFileTest, EveryTypedValueIsLittleEndianOnDisk) {
    ExpectRoundTrip({uint16_t{0x1234}}, 2, {0x34, 0x12});
    ExpectRoundTrip({int16_t{-2}}, 2, {0xFE, 0xFF});
    ExpectRoundTrip({uint32_t{0x11223344}}, 4, {0x44, 0x33, 0x22, 0x11});
    ExpectRoundTrip({int32_t{-123456789}}, 4, {0xEB, 0x32, 0xA4, 0xF8});
    ExpectRoundTrip({0x0102030405060708ULL}, 8, {0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01});
    ExpectRoundTrip({-2LL}, 8, {0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
    ExpectRoundTrip({1.0f}, 4, {0x00, 0x00, 0x80, 0x3F});
    ExpectRoundTrip({1.0f, -2.5f}, 8, {0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x20, 0xC0});
    // Booleans are counted as four bytes apiece by the caller but take one byte in the file.
    ExpectRoundTrip({true}, 4, {0x01});
    ExpectRoundTrip({true, false, true}, 12, {0x01, 0x00, 0x01});
}

// Two uint16_t passed with a count of 4 do not match the typed size of 2, so they go out as plain
// memory. The expectation is therefore copied from memory with memcpy instead of being written out
// low byte first.
TEST_F(KXFileTest, OtherByteCountsMoveMemoryUnchanged) {
    const uint16_t pair[2] = {0x1234, 0xABCD};
    Bytes memory(4);
    std::memcpy(memory.data(), pair, 4);
    ExpectRoundTrip(pair, 4, memory);

    // A count that covers no whole boolean or float moves nothing, and succeeds like any transfer.
    KXFile file("none.bin", KXFile::ModeWrite);
    bool flag = true;
    float value = 1.0f;
    // The impossible seek plants ErrorSeek as the last error. The zero seen after the next
    // Serialize then proves that a transfer of nothing still clears an earlier error.
    EXPECT_EQ(file.Skip(-1, KXFile::FromStart), KXFile::ErrorSeek);
    EXPECT_EQ(file.Serialize(&flag, 3), 0);
    EXPECT_EQ(file.GetLastError(), 0);
    EXPECT_EQ(file.Skip(-1, KXFile::FromStart), KXFile::ErrorSeek);
    EXPECT_EQ(file.Serialize(&value, 3), 0);
    EXPECT_EQ(file.GetLastError(), 0);
    EXPECT_EQ(file.GetPosition(), 0u);
}

TEST_F(KXFileTest, AnyNonZeroByteReadsAsTrue) {
    WriteBytes("flags.bin", {0x7F, 0x00, 0xFF});
    KXFile file("flags.bin", KXFile::ModeRead);
    // Each flag starts as the opposite of what it should become, so a flag left untouched by the
    // read fails the test.
    bool flags[3] = {false, true, false};
    ASSERT_EQ(file.Serialize(flags, 12), 0);
    EXPECT_TRUE(flags[0]);
    EXPECT_FALSE(flags[1]);
    EXPECT_TRUE(flags[2]);
}

TEST_F(KXFileTest, TruncatedReadsFailWithReadError) {
    // Each case offers one byte less than its read needs, for instance 7 bytes for a count of 8.
    // The two booleans with a count of 8 need two bytes in the file and get one. The lambda keeps
    // the static type of the variable, which selects the Serialize overload.
    struct Case { size_t available; std::function<int32_t(KXFile&)> read; };
    const Case cases[] = {
        {1, [](KXFile& f) { uint16_t v; return f.Serialize(&v, 2); }},
        {3, [](KXFile& f) { uint32_t v; return f.Serialize(&v, 4); }},
        {7, [](KXFile& f) { long long v; return f.Serialize(&v, 8); }},
        {7, [](KXFile& f) { float v[2]; return f.Serialize(v, 8); }},
        {1, [](KXFile& f) { bool v[2]; return f.Serialize(v, 8); }},
        {9, [](KXFile& f) { char v[10] = {}; return f.Serialize(static_cast<const void*>(v), 10); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.available);
        WriteBytes("short.bin", Bytes(c.available, 0x55));
        KXFile file("short.bin", KXFile::ModeRead);
        EXPECT_EQ(c.read(file), KXFile::ErrorRead);
        // The error is both returned and remembered, and the remembered one is what
        // TranslateLastError puts into words.
        EXPECT_EQ(file.GetLastError(), KXFile::ErrorRead);
        EXPECT_STREQ(file.TranslateLastError(), "read error");
    }
}

TEST_F(KXFileTest, ClosedObjectAnswersNoFileOpened) {
    KXFile file;
    uint32_t value = 7;
    EXPECT_EQ(file.Serialize(&value, 4), KXFile::ErrorNotOpened);
    EXPECT_STREQ(file.TranslateLastError(), "no file actually opened");
    // Even a move that would change nothing is refused without an open file.
    EXPECT_EQ(file.Skip(0, KXFile::FromStart), KXFile::ErrorNotOpened);
    // A refused read must leave the caller's variable as it was.
    EXPECT_EQ(value, 7u);
}

TEST_F(KXFileTest, ShortWriteFailsWithWriteError) {
    // On Linux /dev/full can be opened for writing, but writes to it fail as if the disk were
    // full, so the failure comes from the transfer and not from Open.
    KXFile file("/dev/full", KXFile::ModeWrite);
    ASSERT_TRUE(file.IsOpen());
    // The block of 65536 bytes is larger than a usual stdio buffer, so the data has to reach the
    // device during Serialize. A small block could sit in the buffer and seem to succeed.
    const std::vector<char> block(1 << 16, 'x');
    EXPECT_EQ(file.Serialize(static_cast<const void*>(block.data()), static_cast<int32_t>(block.size())), KXFile::ErrorWrite);
    EXPECT_STREQ(file.TranslateLastError(), "write error");
    // A failed write does not advance the position.
    EXPECT_EQ(file.GetPosition(), 0u);
}

TEST_F(KXFileTest, MissingFileForReadingReportsOnStandardError) {
    KXFile file;
    testing::internal::CaptureStderr();
    EXPECT_EQ(file.Open("missing.dat", KXFile::ModeRead), KXFile::ErrorFileNotFound);
    // The whole captured text is compared, so the report must appear exactly once and with its
    // line end.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Unable to OPEN missing.dat\n");
    EXPECT_STREQ(file.TranslateLastError(), "file not found");
    EXPECT_FALSE(file.IsOpen());

    // Writing into a folder that does not exist fails without a report.
    testing::internal::CaptureStderr();
    EXPECT_EQ(file.Open("no/such/folder/out.dat", KXFile::ModeWrite), KXFile::ErrorFileNotFound);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(KXFileTest, AFolderIsNoFileToRead) {
    // A save's name taken by a folder: it opens as nothing, never as a stream of unbounded size.
    std::filesystem::create_directories("QuickSave");
    KXFile file;
    // A folder gives a different error by mode: reading reports ErrorRead, while writing reports
    // ErrorFileNotFound, as for a path that cannot be created.
    EXPECT_EQ(file.Open("QuickSave", KXFile::ModeRead), KXFile::ErrorRead);
    EXPECT_FALSE(file.IsOpen());
    std::vector<uint8_t> bytes;
    // After the refused open the object holds no stream, so ReadRest fails and yields no bytes.
    EXPECT_FALSE(KXChecksum::ReadRest(file, bytes));
    EXPECT_TRUE(bytes.empty());
    EXPECT_EQ(file.Open("QuickSave", KXFile::ModeWrite), KXFile::ErrorFileNotFound);
}

TEST_F(KXFileTest, BackslashesAndLeafCaseAreForgiven) {
    WriteText("Data/Levels/MAP.DAT", "map");
    KXFile file;
    testing::internal::CaptureStderr();
    // Two corrections combine here: the backslashes become slashes, and then the leaf map.dat is
    // matched to MAP.DAT in that folder. The report on standard error names the path that was
    // really opened.
    EXPECT_EQ(file.Open("Data\\Levels\\map.dat", KXFile::ModeRead), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "*** Openining case insensitive: Data/Levels/MAP.DAT\n");
    EXPECT_TRUE(file.IsLoading());
    EXPECT_EQ(file.GetSize(), 3u);

    // Only the leaf is compared without case.
    testing::internal::CaptureStderr();
    // The folder is written data instead of Data, and this difference in case is not forgiven even
    // though the leaf is exact.
    EXPECT_EQ(file.Open("data/Levels/MAP.DAT", KXFile::ModeRead), KXFile::ErrorFileNotFound);
    testing::internal::GetCapturedStderr();

    // A path too long for the lookup's buffer is not found, and nothing overflows.
    EXPECT_EQ(KXFile::open_caseinsensitive((std::string(600, 'a') + "/x").c_str(), "rb"), nullptr);
}

TEST_F(KXFileTest, AlternateFoldersAreSearchedInOrder) {
    WriteText("lang2/text.dat", "second");
    WriteText("lang3/text.dat", "third");
    // lang1 gets a subfolder but no text.dat, so the read below has to pass over it and take
    // lang2, while the write further down can succeed in lang1.
    std::filesystem::create_directories("lang1/sub");
    ASSERT_EQ(KXFile::AddAlternatePath("lang1"), 0);
    ASSERT_EQ(KXFile::AddAlternatePath("lang2"), 0);
    ASSERT_EQ(KXFile::AddAlternatePath("lang3"), 0);
    // Adding a listed folder again is an error and does not change the search order.
    EXPECT_EQ(KXFile::AddAlternatePath("lang2"), KXFile::ErrorPathListed);

    KXFile file("text.dat", KXFile::ModeRead);
    ASSERT_TRUE(file.IsOpen());
    // The array has no room for a terminator, so the string is built with an explicit length of 6.
    char text[6];
    ASSERT_EQ(file.Serialize(static_cast<const void*>(text), 6), 0);
    EXPECT_EQ(std::string(text, 6), "second");

    // A file that cannot be created where named is created under the first folder that works.
    KXFile out("sub/new.dat", KXFile::ModeWrite);
    EXPECT_TRUE(out.IsOpen());
    out.Close();
    EXPECT_TRUE(std::filesystem::exists("lang1/sub/new.dat"));

    // GetValidPath rewrites its argument in place with the path it found, which is why the plain
    // name is assigned again before the second lookup.
    std::string path = "text.dat";
    EXPECT_EQ(KXFile::GetValidPath(path, false), 0);
    EXPECT_EQ(path, "lang2/text.dat");

    EXPECT_EQ(KXFile::RemoveAlternatePath("lang2"), 0);
    EXPECT_EQ(KXFile::RemoveAlternatePath("lang2"), KXFile::ErrorPathNotListed);
    path = "text.dat";
    EXPECT_EQ(KXFile::GetValidPath(path, false), 0);
    // With lang2 removed the same name resolves to the next folder in the list that holds it.
    EXPECT_EQ(path, "lang3/text.dat");
}

// Counts the calls of both callbacks below, so it has to be set to zero before each part that
// checks it.
int gCallbackCalls = 0;
// Returning true asks for another lookup. The file appears during the third call, and the limit of
// 10 ends the retries should the lookup still not find it.
bool CreateOnThirdCall(const std::string& name) {
    if (++gCallbackCalls == 3) WriteText(name, "late");
    return gCallbackCalls < 10;
}
// Returning false stops the lookup at once, so one miss makes one call.
bool RefuseRetry(const std::string&) {
    ++gCallbackCalls;
    return false;
}

TEST_F(KXFileTest, FileNotFoundCallbackDecidesTheRetries) {
    gCallbackCalls = 0;
    KXFile::SetFileNotFoundCallback(CreateOnThirdCall);
    testing::internal::CaptureStderr();
    KXFile file;
    // The lookup misses three times, and the third call creates the file, so the attempt after it
    // succeeds with a count of 3 and a size of 4 for "late".
    EXPECT_EQ(file.Open("late.dat", KXFile::ModeRead), 0);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(gCallbackCalls, 3);
    EXPECT_EQ(file.GetSize(), 4u);

    std::string path = "later.dat";
    gCallbackCalls = 0;
    // The second argument decides whether the callback is consulted. With false the missing file
    // is reported straight away and the counter stays at 0; with true the same retries run as in
    // Open.
    EXPECT_EQ(KXFile::GetValidPath(path, false), KXFile::ErrorFileNotFound);
    EXPECT_EQ(gCallbackCalls, 0);
    EXPECT_EQ(KXFile::GetValidPath(path, true), 0);
    EXPECT_EQ(gCallbackCalls, 3);

    gCallbackCalls = 0;
    KXFile::SetFileNotFoundCallback(RefuseRetry);
    testing::internal::CaptureStderr();
    EXPECT_EQ(file.Open("never.dat", KXFile::ModeRead), KXFile::ErrorFileNotFound);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(gCallbackCalls, 1);
}

TEST_F(KXFileTest, SkipWhileWritingLeavesZeros) {
    {
        KXFile file("gap.bin", KXFile::ModeWrite);
        uint16_t value = 0x0201;
        ASSERT_EQ(file.Serialize(&value, 2), 0);
        // Two bytes are written and three skipped, which puts the position at 5, and the next
        // value ends at 7. The skipped bytes 2 to 4 must read back as zeros.
        ASSERT_EQ(file.Skip(3, KXFile::FromCurrent), 0);
        EXPECT_EQ(file.GetPosition(), 5u);
        ASSERT_EQ(file.Serialize(&value, 2), 0);
        // Back over written bytes, then forward again: nothing is cleared.
        ASSERT_EQ(file.Skip(0, KXFile::FromStart), 0);
        ASSERT_EQ(file.Skip(7, KXFile::FromStart), 0);
        // From 7 a move of -8 would land at -1. It is refused, and the position remains 7.
        EXPECT_EQ(file.Skip(-8, KXFile::FromCurrent), KXFile::ErrorSeek);
        EXPECT_EQ(file.Tell(), 7u);
    }
    EXPECT_EQ(ReadBytes("gap.bin"), (Bytes{0x01, 0x02, 0, 0, 0, 0x01, 0x02}));
}

TEST_F(KXFileTest, SkipAndTellWhileReading) {
    WriteBytes("six.bin", {1, 2, 3, 4, 5, 6});
    KXFile file("six.bin", KXFile::ModeRead);
    // Two back from the end of six bytes is offset 4, where the byte with value 5 stands.
    ASSERT_EQ(file.Skip(-2, KXFile::FromEnd), 0);
    EXPECT_EQ(file.GetPosition(), 4u);
    EXPECT_EQ(file.Tell(), 4u);
    uint8_t byte;
    ASSERT_EQ(file.Serialize(static_cast<const void*>(&byte), 1), 0);
    EXPECT_EQ(byte, 5);
    EXPECT_EQ(file.Skip(-1, KXFile::FromStart), KXFile::ErrorSeek);
    EXPECT_STREQ(file.TranslateLastError(), "seek error");
    // The refused seek left the position at 5, so one more step reaches 6, the end of the file.
    EXPECT_EQ(file.Skip(1, KXFile::FromCurrent), 0);
    EXPECT_EQ(file.Tell(), 6u);
}

TEST_F(KXFileTest, ReadLineDropsCarriageReturnsAndReportsTheLastLine) {
    WriteText("lines.txt", "ab\r\ncd");
    KXFile file("lines.txt", KXFile::ModeRead);
    std::string line;
    // The result tells whether anything follows the line, not whether a line was delivered: "cd"
    // comes with false because the file ends there. A loop must still use the line it gets with
    // the first false.
    EXPECT_TRUE(file.ReadLine(line));
    EXPECT_EQ(line, "ab");
    EXPECT_FALSE(file.ReadLine(line));
    EXPECT_EQ(line, "cd");
    EXPECT_FALSE(file.ReadLine(line));
    EXPECT_EQ(line, "");

    WriteText("inner.txt", "a\rb\n");
    KXFile inner("inner.txt", KXFile::ModeRead);
    // The line ends with a newline, yet the result is false since no byte follows it. The carriage
    // return inside the line is dropped as well.
    EXPECT_FALSE(inner.ReadLine(line));
    EXPECT_EQ(line, "ab");

    WriteText("empty.txt", "");
    KXFile empty("empty.txt", KXFile::ModeRead);
    EXPECT_FALSE(empty.ReadLine(line));
    EXPECT_EQ(line, "");
}

TEST_F(KXFileTest, WideLinesKeepTheirEndsAndTheMarkIsFEFF) {
    // The mark is the bytes FE FF, while the units after it have their low byte first: 3A 04 is
    // read as 0x043A.
    WriteBytes("wide.txt", {0xFE, 0xFF, 'h', 0, 0x3A, 0x04, '\r', 0, '\n', 0, 'x', 0, 'y'});
    KXFile file("wide.txt", KXFile::ModeRead);
    EXPECT_TRUE(file.IsUnicode());
    std::wstring line;
    EXPECT_TRUE(file.ReadLine(line));
    EXPECT_EQ(line, L"h\x043A\r\n");
    EXPECT_TRUE(file.ReadLine(line));
    EXPECT_EQ(line, L"x");  // the odd last byte is no unit
    // Unlike the narrow reader, this one returns true even when nothing is left and hands back an
    // empty line. A loop that waits for false would not end here.
    EXPECT_TRUE(file.ReadLine(line));
    EXPECT_EQ(line, L"");

    WriteBytes("reversed.txt", {0xFF, 0xFE});
    KXFile reversed("reversed.txt", KXFile::ModeRead);
    EXPECT_FALSE(reversed.IsUnicode());
    // The two bytes examined for the mark stay consumed even when they are not the mark.
    EXPECT_EQ(reversed.GetPosition(), 2u);
}

// The date counts whole seconds; the part of a second the write came after is told apart.
TEST_F(KXFileTest, DatesAreTheFileTimesInLocalTime) {
    WriteText("dated.txt", "x");
    const time_t when = 1087302896;  // 2004-06-15 12:34:56 UTC, a Tuesday
    // The first entry is the access time and the second the write time. The quarter of a second is
    // given to the write time alone, so it can be recognised below.
    const timespec times[2] = {{when, 0}, {when, 250000000}};
    ASSERT_EQ(utimensat(AT_FDCWD, "dated.txt", times, 0), 0);

    const char* previous = std::getenv("TZ");
    // The value is copied because setenv may invalidate the pointer that getenv returned.
    const std::string saved = previous ? previous : "";
    // With the zone set to UTC, the local time equals the time noted for the timestamp wherever
    // the test runs.
    setenv("TZ", "UTC", 1);
    tzset();
    KXFile file("dated.txt", KXFile::ModeRead);
    KXFileDate date{};
    ASSERT_TRUE(file.GetLastWriteDate(date));
    EXPECT_EQ(date.muYear, 2004);
    EXPECT_EQ(date.muMonth, 6);
    // Days of the week count from Sunday as 0, so Tuesday is 2, whereas months count from 1.
    EXPECT_EQ(date.muDayOfWeek, 2);
    EXPECT_EQ(date.muDay, 15);
    EXPECT_EQ(date.muHour, 12);
    EXPECT_EQ(date.muMinute, 34);
    EXPECT_EQ(date.muSecond, 56);
    // The date leaves the milliseconds at 0 although the write time carries 250 of them; that part
    // is told by GetLastWriteNanoseconds.
    EXPECT_EQ(date.muMilliseconds, 0);
    EXPECT_EQ(file.GetLastWriteNanoseconds(), 250000000);
    ASSERT_TRUE(file.GetLastAccessDate(date));
    EXPECT_EQ(date.muYear, 2004);
    // utimensat cannot set a creation time, so only success is checked here.
    EXPECT_TRUE(file.GetCreationDate(date));
    // A variable that was not set is removed again, because an empty TZ is not the same as none.
    if (previous) setenv("TZ", saved.c_str(), 1); else unsetenv("TZ");
    tzset();
}

TEST_F(KXFileTest, MappingIsPrivateAndFailuresReturnNull) {
    WriteBytes("bank.bin", {10, 20, 30, 40});
    {
        KXFile file;
        auto* data = static_cast<uint8_t*>(file.MapFileInMemory("bank.bin", KXFile::MapRead | KXFile::MapWrite));
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(file.GetMappedSize(), 4u);
        EXPECT_EQ(data[3], 40);
        // The change goes to a private copy of the mapped bytes, so the file must still begin with
        // 10 after the object is gone.
        data[0] = 99;
    }
    EXPECT_EQ(ReadBytes("bank.bin"), (Bytes{10, 20, 30, 40}));

    KXFile file;
    EXPECT_EQ(file.MapFileInMemory("missing.bin", KXFile::MapRead), nullptr);
    WriteBytes("empty.bin", {});
    // A file without bytes gives null just as a missing one does, and the same object can map
    // another file after both failures.
    EXPECT_EQ(file.MapFileInMemory("empty.bin", KXFile::MapRead), nullptr);
    auto* data = static_cast<const uint8_t*>(file.MapFileInMemory("bank.bin", KXFile::MapRead));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data[1], 20);
}

TEST_F(KXFileTest, PathOperations) {
    WriteText("Folder/File.TXT", "x");
    EXPECT_TRUE(KXFile::Exists("Folder/File.TXT"));
    EXPECT_TRUE(KXFile::Exists("Folder\\File.TXT"));
    testing::internal::CaptureStderr();
    // A match found by ignoring the leaf's case counts as existing. Standard error is captured
    // because such a lookup may report there, as it does in Open.
    EXPECT_TRUE(KXFile::Exists("Folder/file.txt"));
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(KXFile::Exists("Folder"));
    EXPECT_FALSE(KXFile::Exists("Folder/other.txt"));

    EXPECT_TRUE(KXFile::CreateNewDirectory("Made"));
    // Creating a folder that is already there reports failure, so false does not mean that the
    // folder is missing.
    EXPECT_FALSE(KXFile::CreateNewDirectory("Made"));
    EXPECT_TRUE(KXFile::Rename("Folder/File.TXT", "Made/moved.txt"));
    EXPECT_FALSE(KXFile::Exists("Folder/File.TXT"));
    EXPECT_TRUE(KXFile::Delete("Made/moved.txt"));
    EXPECT_FALSE(KXFile::Delete("Made/moved.txt"));
}

TEST_F(KXFileTest, HoldsBytesOnlyForTheSameBytesUnderThatVeryName) {
    WriteText("Folder/File.bin", "abcdef");
    const std::string same = "abcdef";
    EXPECT_TRUE(KXFile::HoldsBytes("Folder/File.bin", same.data(), same.size()));
    EXPECT_TRUE(KXFile::HoldsBytes("Folder\\File.bin", same.data(), same.size()));
    // The rows vary one thing at a time: a changed byte, a shorter and a longer text, no text,
    // another case in the name. The last two pair empty bytes with a missing file and a folder,
    // neither of which may pass for an empty file.
    const struct {
        const char* mpPath;
        std::string mstrBytes;
    } rows[] = {{"Folder/File.bin", "abcdeF"}, {"Folder/File.bin", "abcde"}, {"Folder/File.bin", "abcdefg"},
                {"Folder/File.bin", ""},       {"Folder/file.bin", "abcdef"}, {"Folder/Other.bin", ""},
                {"Folder", ""}};
    for (const auto& row : rows)
        EXPECT_FALSE(KXFile::HoldsBytes(row.mpPath, row.mstrBytes.data(), row.mstrBytes.size()))
            << row.mpPath << " " << row.mstrBytes;
    // Longer than one block read.
    const std::string large(100000, 'x');
    WriteText("Folder/Large.bin", large);
    EXPECT_TRUE(KXFile::HoldsBytes("Folder/Large.bin", large.data(), large.size()));
    std::string changed = large;
    // Changing the last of 100000 bytes shows that the comparison goes through to the end and does
    // not stop after the first block.
    changed.back() = 'y';
    EXPECT_FALSE(KXFile::HoldsBytes("Folder/Large.bin", changed.data(), changed.size()));
}

// The bytes of that very name, or why they cannot be read, in the system's numbers: nothing by the
// name (another case is another name), a folder, a FIFO (never waited on); longer than one block
// read. Open tells the same numbers of what it could not open (forgiving the leaf's case). A disk
// that fails to read a file (the fault seam) refuses its bytes with its error, EIO unless told
// another; what is not there stays missing.
TEST_F(KXFileTest, ReadBytesReadsThatVeryNameWholeOrTellsWhyNot) {
    WriteText("Folder/File.bin", "abcdef");
    const std::string large(100000, 'x');
    WriteText("Folder/Large.bin", large);
    ASSERT_EQ(mkfifo("Folder/Fifo", 0600), 0);
    using Fault = KXFileReplacement::Fault;
    using FaultKind = KXFileReplacement::FaultKind;
    const Fault none;
    const Fault failing{FaultKind::kRead, 0, "Folder/File.bin"};
    // This fault names just the leaf and still applies to Folder/File.bin, and its own error
    // number replaces EIO. The fault above names the longer path and must leave Large.bin
    // readable.
    const Fault forbidding{FaultKind::kRead, 0, "File.bin", EACCES};
    // Each row holds two expected errors, the first for ReadBytes and the second for Open. They
    // part for Folder/file.bin, where ReadBytes gives ENOENT and Open forgives the case, and for
    // read faults, which do not stop a file from being opened.
    const struct {
        const char* mpPath;
        Fault mFault;
        int miError;
        int miOpenError;
        std::string mstrBytes;
    } rows[] = {{"Folder/File.bin", none, 0, 0, "abcdef"},       {"Folder\\File.bin", none, 0, 0, "abcdef"},
                {"Folder/Large.bin", none, 0, 0, large},         {"Folder/file.bin", none, ENOENT, 0, ""},
                {"Folder/Other.bin", none, ENOENT, ENOENT, ""},  {"Folder", none, EISDIR, EISDIR, ""},
                {"Folder/Fifo", none, ENXIO, ENXIO, ""},         {"Folder/File.bin", failing, EIO, 0, ""},
                {"Folder/Large.bin", failing, 0, 0, large},      {"Folder/File.bin", forbidding, EACCES, 0, ""},
                {"Folder/Other.bin", Fault{FaultKind::kRead}, ENOENT, ENOENT, ""}};
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.mpPath << (row.mFault.meKind == FaultKind::kNone ? "" : ", failing"));
        KXFileReplacement::SetFault(row.mFault);
        // The vector starts with a byte in it, so an empty result proves that a failed read clears
        // what the caller passed in.
        std::vector<uint8_t> bytes = {1};
        EXPECT_EQ(KXFile::ReadBytes(row.mpPath, bytes), row.miError);
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), row.mstrBytes);
        KXFile file;
        testing::internal::CaptureStderr();
        file.Open(row.mpPath, KXFile::ModeRead);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(file.GetOpenError(), row.miOpenError);
        EXPECT_EQ(file.IsOpen(), row.miOpenError == 0);
    }
    // The fault is shared by the whole process and would otherwise reach the tests that run next.
    KXFileReplacement::SetFault({});
}

TEST(KXFileNames, OnlyBareLeafNamesComeFromData) {
    // The name is a std::string so that a zero byte inside it survives; the explicit length of 3
    // keeps all of "a\0b". Two dots in a row are refused anywhere, as in "x..y", while one leading
    // dot is accepted.
    struct Case { std::string name; bool accepted; };
    const Case cases[] = {
        {"level01.dat", true}, {"A b.sav", true}, {".hidden", true},
        {"", false}, {"a/b", false}, {"a\\b", false}, {"..", false}, {"x..y", false},
        {std::string("a\0b", 3), false}, {"/etc", false},
    };
    for (const Case& c : cases) EXPECT_EQ(KXFile::IsBareLeafName(c.name), c.accepted) << c.name;
}

TEST_F(KXFileTest, WrappedStreamAndVersionSlot) {
    WriteBytes("wrapped.bin", {1, 2, 3, 4, 5});
    FILE* stream = std::fopen("wrapped.bin", "rb");
    ASSERT_NE(stream, nullptr);
    std::fseek(stream, 2, SEEK_SET);
    {
        KXFile file(stream, true);
        EXPECT_EQ(file.GetStream(), stream);
        // The object takes over the stream where it stands, at offset 2, while the size still
        // covers all 5 bytes.
        EXPECT_EQ(file.GetPosition(), 2u);
        EXPECT_EQ(file.GetSize(), 5u);
        EXPECT_EQ(file.GetStreamVersion(), KXFile::CurrentStreamVersion);
        // The version starts as CurrentStreamVersion and can be replaced by the caller. The read
        // after it starts at offset 2 and gives 0x0403 from the bytes 3 and 4.
        file.SetStreamVersion(31);
        EXPECT_EQ(file.GetStreamVersion(), 31u);
        uint16_t value;
        ASSERT_EQ(file.Serialize(&value, 2), 0);
        EXPECT_EQ(value, 0x0403);
    }
    EXPECT_EQ(std::fgetc(stream), 5);  // still open: the object does not own it
    std::fclose(stream);
}

}  // namespace
