/*
 * Exercises a settings store that keeps name and value pairs in a .cfg text file, through the
 * cycle of open, read or change, and write back. Opening loads the file into memory, where reads
 * and writes then work until Flush, Close or destruction saves the changes. The tests check the
 * exact text produced, how loosely formed lines are parsed, when a save happens, and that a failed
 * save leaves the previous file intact. They work on real files in the current directory, so the
 * last test's file count needs a directory holding no other regular files.
 */
#include "zozorev/core/KXSettings.h"

#include <gtest/gtest.h>

#include "tests/support/FileBytes.h"
#include "tests/support/ReportLog.h"
#include "zozorev/core/KXFileReplacement.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using zrtest::ReadText;
using zrtest::WriteText;

TEST(KXSettings, RoundTripsSortedAndAligned) {
    {
        // The inner scope ends this object before the file is checked, so the second object below
        // can get its values only from disk.
        KXSettings settings;
        ASSERT_TRUE(settings.Open("video"));
        EXPECT_TRUE(settings.WriteLongValue("width", 640));
        EXPECT_TRUE(settings.WriteBoolValue("full", true));
        EXPECT_TRUE(settings.WriteFloatValue("gamma", 0.5f));
        EXPECT_TRUE(settings.WriteStringValue("Zeta", "  spaced value"));
        EXPECT_TRUE(settings.WriteLongValue("depth", -16));
        EXPECT_TRUE(settings.WriteStringValue("empty", ""));
        EXPECT_TRUE(settings.Close());
    }
    // Names come out in byte order, which puts the capital in "Zeta" before "depth", and are
    // padded to the longest name, here five characters. The value's two leading spaces follow the
    // usual space after the separator, making three in the file; reading trims them all, so
    // leading spaces do not survive a round trip.
    EXPECT_EQ(ReadText("video.cfg"),
              "Zeta  =   spaced value\n"
              "depth = -16\n"
              "empty = \n"
              "full  = true\n"
              "gamma = 0.500000\n"
              "width = 640\n");

    KXSettings settings;
    ASSERT_TRUE(settings.Open("video"));
    int32_t number = 0;
    float real = 0.0f;
    bool flag = false;
    std::string text = "unchanged";
    EXPECT_TRUE(settings.ReadLongValue("width", number));
    EXPECT_EQ(number, 640);
    EXPECT_TRUE(settings.ReadLongValue("depth", number));
    EXPECT_EQ(number, -16);
    EXPECT_TRUE(settings.ReadFloatValue("gamma", real));
    EXPECT_EQ(real, 0.5f);
    EXPECT_TRUE(settings.ReadBoolValue("full", flag));
    EXPECT_TRUE(flag);
    EXPECT_TRUE(settings.ReadStringValue("Zeta", text));
    EXPECT_EQ(text, "spaced value");
    // An empty value counts as found and replaces the text left by the previous read.
    EXPECT_TRUE(settings.ReadStringValue("empty", text));
    EXPECT_EQ(text, "");
    // A missing name must return false and leave the caller's variable alone, so a default set
    // beforehand survives.
    number = 7;
    EXPECT_FALSE(settings.ReadLongValue("height", number));
    EXPECT_EQ(number, 7);
}

TEST(KXSettings, ReadsLinesAsNameAndValue) {
    // Each line probes one parsing rule. The first '=' splits, so "a = b = c" yields "b = c",
    // while '=' signs at the end of a value are trimmed. A carriage return stays in the string but
    // does not spoil the number, and a last line without a newline is ignored.
    WriteText("parse.cfg",
              "  speed   =  12  \n"
              "a = b = c\n"
              "ends = b==\n"
              "crlf = 4\r\n"
              "\n"
              "no separator here\n"
              "speed = 99\n"
              "bools = 2\n"
              "zero = 0\n"
              "minus = -1\n"
              "last = unterminated");
    KXSettings settings;
    ASSERT_TRUE(settings.Open("parse"));
    std::string text;
    int32_t number = 0;
    bool flag = false;
    EXPECT_TRUE(settings.ReadLongValue("speed", number));
    EXPECT_EQ(number, 12);  // the first line of a name counts
    EXPECT_TRUE(settings.ReadStringValue("a", text));
    EXPECT_EQ(text, "b = c");
    EXPECT_TRUE(settings.ReadStringValue("ends", text));
    EXPECT_EQ(text, "b");
    EXPECT_TRUE(settings.ReadStringValue("crlf", text));
    EXPECT_EQ(text, "4\r");
    EXPECT_TRUE(settings.ReadLongValue("crlf", number));
    EXPECT_EQ(number, 4);
    EXPECT_FALSE(settings.ReadStringValue("last", text));
    EXPECT_FALSE(settings.ReadStringValue("no separator here", text));

    // As a bool, a number is true only when positive: 2 gives true, 0 and -1 give false.
    const std::pair<const char*, bool> bools[] = {{"bools", true}, {"zero", false}, {"minus", false}};
    for (const auto& b : bools) {
        EXPECT_TRUE(settings.ReadBoolValue(b.first, flag));
        EXPECT_EQ(flag, b.second) << b.first;
    }

    const unsigned char line[] = "\t name \t= value ==\n";
    EXPECT_EQ(settings.GetDescriptor(line), "name");
    EXPECT_EQ(settings.GetValue(line), "value");
}

TEST(KXSettings, WritesOnlyAfterChangesAndClosesAfterWriting) {
    WriteText("life.cfg", "count = 3\n");
    {
        KXSettings settings;
        int32_t number = 0;
        EXPECT_FALSE(settings.WriteLongValue("count", 1));  // never opened
        ASSERT_TRUE(settings.Open("life"));
        // Changing the file behind the open object shows two things: an unmodified Close does not
        // write the loaded 3 over the 5, and later reads still come from memory.
        WriteText("life.cfg", "count = 5\n");
        EXPECT_TRUE(settings.Close());  // nothing changed: nothing written, still open
        EXPECT_EQ(ReadText("life.cfg"), "count = 5\n");
        EXPECT_TRUE(settings.ReadLongValue("count", number));
        EXPECT_EQ(number, 3);

        EXPECT_TRUE(settings.WriteLongValue("count", 4));
        EXPECT_TRUE(settings.Flush());
        EXPECT_EQ(ReadText("life.cfg"), "count = 4\n");
        EXPECT_TRUE(settings.ReadLongValue("count", number));  // still open after a flush

        EXPECT_TRUE(settings.WriteLongValue("more", 1));
        EXPECT_TRUE(settings.Close());
        EXPECT_EQ(ReadText("life.cfg"), "count = 4\nmore  = 1\n");
        EXPECT_FALSE(settings.ReadLongValue("count", number));
        EXPECT_FALSE(settings.WriteLongValue("count", 1));

        ASSERT_TRUE(settings.Open("life"));
        EXPECT_TRUE(settings.WriteLongValue("count", 6));
    }
    // Destroying a modified object writes its changes.
    EXPECT_EQ(ReadText("life.cfg"), "count = 6\nmore  = 1\n");
}

// The options are replaced whole: a disk that refuses any byte of the new file, its flush or
// its rename, or a program stopped at any byte of it, leaves the old options to be read whole and
// no other file (a stopped program's temporary file is cleared at the next start).
TEST(KXSettings, AWriteStoppedAtEveryByteLeavesTheOldOptionsWhole) {
    // Close answers whether the file was written; one that was not keeps the settings open and
    // modified, and the object's end tries again.
    const auto write = [](const char* name, int32_t width, const char* title, bool bWritten = true) {
        // The object must die inside this helper, because its destructor makes a third save
        // attempt after a failed Flush and Close.
        KXSettings settings;
        ASSERT_TRUE(settings.Open(name));
        EXPECT_TRUE(settings.WriteLongValue("width", width));
        EXPECT_TRUE(settings.WriteStringValue("title", title));
        EXPECT_EQ(settings.Flush(), bWritten);
        EXPECT_EQ(settings.Close(), bWritten);
        int32_t read = 0;
        // Reading succeeds only while the settings are open, so this tells whether Close really
        // closed them.
        EXPECT_EQ(settings.ReadLongValue("width", read), !bWritten);
    };
    write("options", 640, "Old");
    const std::string old = ReadText("options.cfg");
    // An unfaulted write under another name measures the new content: 18 bytes for the title line
    // and 13 for the width line, 31 in all. The probe is then removed to keep it out of the file
    // count.
    write("probe", 1024, "A new one");
    const size_t size = ReadText("probe.cfg").size();
    std::filesystem::remove("probe.cfg");
    using FaultKind = KXFileReplacement::FaultKind;
    std::vector<KXFileReplacement::Fault> faults = {{FaultKind::kFlush, 0, ""}, {FaultKind::kRename, 0, ""}};
    // A write fault needs a byte to refuse, so it stops at size - 1; a stop can also fall after
    // the last byte, before the rename. With 31 bytes that gives 31 write faults, 32 stops and the
    // two above.
    for (uint64_t byte = 0; byte <= size; ++byte) {
        if (byte < size) faults.push_back({FaultKind::kWrite, byte, "options.cfg"});
        faults.push_back({FaultKind::kStop, byte, "options.cfg"});
    }
    for (const KXFileReplacement::Fault& fault : faults) {
        SCOPED_TRACE(testing::Message() << "fault " << static_cast<int>(fault.meKind) << " at byte " << fault.mullByte);
        zrtest::ReportLog reports;
        KXFileReplacement::SetFault(fault);
        write("options", 1024, "A new one", false);
        // Reset only after the helper has returned; otherwise the destructor's retry could succeed
        // and replace the old options.
        KXFileReplacement::ResetStatics();
        EXPECT_FALSE(reports.Messages().empty());
        // Only a stop leaves a temporary file, and just one despite the repeated attempts; after
        // the other faults there is nothing to clear.
        EXPECT_EQ(KXFileReplacement::ClearTemporaries(".", false), fault.meKind == FaultKind::kStop ? 1u : 0u);
        EXPECT_EQ(ReadText("options.cfg"), old);
        KXSettings settings;
        ASSERT_TRUE(settings.Open("options"));
        int32_t width = 0;
        std::string title;
        EXPECT_TRUE(settings.ReadLongValue("width", width));
        EXPECT_TRUE(settings.ReadStringValue("title", title));
        EXPECT_EQ(width, 640);
        EXPECT_EQ(title, "Old");
        size_t files = 0;
        for (const auto& entry : std::filesystem::directory_iterator(".")) files += entry.is_regular_file();
        EXPECT_EQ(files, 1u);
    }
    // With no fault set the same change goes through, showing that the earlier failures came from
    // the faults alone.
    write("options", 1024, "A new one");
    EXPECT_EQ(ReadText("options.cfg").size(), size);
}

}  // namespace
