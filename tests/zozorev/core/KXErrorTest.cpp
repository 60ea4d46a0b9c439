#include "zozorev/core/KXError.h"

#include <gtest/gtest.h>

#include <bzlib.h>
#include <fcntl.h>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/ReportLog.h"

namespace {

std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The release log decompressed stream after stream; only complete streams are returned.
std::vector<std::string> ReleaseLogStreams() {
    const std::string packed = ReadWholeFile("Data/Configuration/release.log");
    std::vector<std::string> streams;
    size_t offset = 0;
    while (offset < packed.size()) {
        bz_stream state{};
        if (BZ2_bzDecompressInit(&state, 0, 0) != BZ_OK) break;
        state.next_in = const_cast<char*>(packed.data() + offset);
        state.avail_in = static_cast<unsigned>(packed.size() - offset);
        std::string text;
        char out[4096];
        int result;
        do {
            state.next_out = out;
            state.avail_out = sizeof out;
            result = BZ2_bzDecompress(&state);
            text.append(out, sizeof out - state.avail_out);
        } while (result == BZ_OK && (state.avail_in > 0 || state.avail_out == 0));
        offset = packed.size() - state.avail_in;
        BZ2_bzDecompressEnd(&state);
        if (result != BZ_STREAM_END) break;
        streams.push_back(text);
    }
    return streams;
}

std::string DebugLog() { return ReadWholeFile("zozorev.log"); }

// Each test writes its logs in its own working folder.
class KXErrorTest : public testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories("Data/Configuration");
        KXErrorTesting::ReopenLogs();
    }
    void TearDown() override { KXErrorTesting::Reset(); }
};

using KXErrorDeathTest = KXErrorTest;

const std::string Banner(68, '=');

TEST_F(KXErrorTest, EveryReportStartsANewReleaseLogStreamAndNonFatalTextGoesNowhere) {
    HDU::HercPrintf("alpha %d", 1);
    KXError(false, "zozorev/Test", 10, "dropped %s", "text");
    KXError(false, "zozorev/Test", 11, "dropped again");
    HDU::HercPrintf("beta");
    LogFile.LogLine("plain");
    LogFile.Flush();

    const std::vector<std::string> expected = {"alpha 1\n\r\n", "", "beta\n\r\nplain\r\n"};
    EXPECT_EQ(ReleaseLogStreams(), expected);
    EXPECT_EQ(DebugLog(), "alpha 1\nbeta\n");
}

// A warning is a non-fatal report whose message both logs keep, a line of its own, and which its
// caller gets back to tell elsewhere.
TEST_F(KXErrorTest, AWarningIsANonFatalReportThatBothLogsKeep) {
    zrtest::ReportLog reports;
    EXPECT_EQ(KXWarning("zozorev/Test", 12, "kept %s", "text"), "kept text");
    ASSERT_EQ(reports.mvecReports.size(), 1u);
    EXPECT_FALSE(reports.mvecReports[0].mbFatal);
    EXPECT_EQ(reports.mvecReports[0].mstrFile, "zozorev/Test");
    EXPECT_EQ(reports.mvecReports[0].mlLine, 12);
    EXPECT_EQ(reports.mvecReports[0].mstrMessage, "kept text");
    LogFile.Flush();
    EXPECT_EQ(DebugLog(), "kept text\n");
    const std::vector<std::string> streams = ReleaseLogStreams();
    EXPECT_NE(std::find(streams.begin(), streams.end(), "kept text\n\r\n"), streams.end());
}

TEST_F(KXErrorTest, LongLinesAreCutInsideTheirBuffers) {
    const std::string longText(5000, 'x');
    HDU::HercPrintf("%s", longText.c_str());
    LogFile.Flush();
    EXPECT_EQ(DebugLog(), std::string(2558, 'x') + "\n");
    ASSERT_EQ(ReleaseLogStreams().size(), 1u);
    EXPECT_EQ(ReleaseLogStreams()[0], std::string(2558, 'x') + "\n\r\n");
}

TEST_F(KXErrorTest, DebugAidsWriteTheirFixedLines) {
    LogLine("ignored text");
    here("zozorev/Somewhere", 77);
    EXPECT_EQ(DebugLog(), "Line\nHere in zozorev/Somewhere, line 77\n");
    EXPECT_EQ(ReadDebugConfiguration("anything"), 0);
}

TEST_F(KXErrorTest, AssertionsReportOnlyOutsideTheirBounds) {
    struct Case { int32_t value; bool reports; };
    const Case cases[] = {{5, false}, {10, false}, {4, true}, {11, true}, {7, false}};
    size_t reports = 0;
    for (const Case& c : cases) {
        DefinedAssertLimit("zozorev/Test", 1, 5, c.value, 10);
        reports += c.reports;
        EXPECT_EQ(ReleaseLogStreams().size(), reports) << "value " << c.value;
    }
    DefinedAssertExpression("zozorev/Test", 2, 1);
    EXPECT_EQ(ReleaseLogStreams().size(), reports);
    DefinedAssertExpression("zozorev/Test", 3, 0);
    EXPECT_EQ(ReleaseLogStreams().size(), reports + 1);
    EXPECT_EQ(DebugLog(), "");
}

TEST_F(KXErrorTest, ReportsOnAFullDiskCostNoMemory) {
    ASSERT_TRUE(LogFile.IsOpen());
    // No byte may be written into a file, as on a full disk (the signal that would end the
    // process ignored, the write failing).
    struct rlimit limit;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
    const struct rlimit full = {0, limit.rlim_max};
    const auto signal = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &full), 0);

    // Each flush fails to write its stream; the compressor's buffers go back all the same.
    KXError(false, "zozorev/Test", 1, "warming up");
    const struct mallinfo2 before = mallinfo2();
    for (int i = 0; i < 20; ++i) KXError(false, "zozorev/Test", 2, "report %d", i);
    const struct mallinfo2 after = mallinfo2();
    setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, signal);
    EXPECT_LT(after.hblkhd + after.uordblks, before.hblkhd + before.uordblks + (1u << 20));
    EXPECT_TRUE(LogFile.IsOpen());
    EXPECT_EQ(std::filesystem::file_size("Data/Configuration/release.log"), 0u);
}

// The application folder is the one the program started in (the test's folder, taken anew by the
// test seam as before main), whatever folder the program is in when it first opens its logs or
// reports: the logs, the crash file and GetAppPath all name the folder started in, and nothing is
// written in the folder moved to. A folder of more than 256 characters is named whole.
TEST_F(KXErrorDeathTest, TheApplicationFolderIsTheOneTheProgramStartedIn) {
    const std::filesystem::path start = std::filesystem::current_path();
    std::filesystem::create_directories("elsewhere/Data/Configuration");
    KXErrorTesting::Reset();
    std::filesystem::current_path("elsewhere");
    Hdu.Reopen();
    LogFile.Reopen();
    EXPECT_EQ(GetAppPath(), start.string());
    HDU::HercPrintf("first line");
    LogFile.Flush();
    EXPECT_EXIT(KXError(true, "zozorev/Test", 7, "ended elsewhere"), testing::ExitedWithCode(255),
                "error information in " + (start / "crash000.dat").string());
    std::filesystem::current_path(start);
    EXPECT_EQ(DebugLog().rfind("first line\n", 0), 0u);
    EXPECT_NE(DebugLog().find("Writing error information to " + (start / "crash000.dat").string() + "\n"), std::string::npos);
    EXPECT_EQ(ReleaseLogStreams().at(0), "first line\n\r\n");
    EXPECT_TRUE(std::filesystem::exists("crash000.dat"));
    std::vector<std::string> moved;
    for (const auto& entry : std::filesystem::recursive_directory_iterator("elsewhere")) moved.push_back(entry.path().string());
    EXPECT_EQ(moved, (std::vector<std::string>{"elsewhere/Data", "elsewhere/Data/Configuration"}));

    std::filesystem::path deep = start;
    while (deep.string().size() < 300) deep /= std::string(40, 'd');
    std::filesystem::create_directories(deep);
    std::filesystem::current_path(deep);
    KXErrorTesting::Reset();
    std::filesystem::current_path(start);
    EXPECT_EQ(GetAppPath(), deep.string());
}

// A fatal report inside a read that refuses them comes back to the read as a failure: logged as a
// refusal, no banner and no crash file, the termination callback untouched, and the process goes
// on; the record a crash file would hold (the report and the extra record's slots) is written in
// the refused record's file, over the last one. Scopes nest; another thread's reports stay fatal;
// after the scope a fatal report ends the process again.
TEST_F(KXErrorDeathTest, AFatalReportInsideARefusingReadFailsTheReadAndTheProcessGoesOn) {
    static int callbacks = 0;
    callbacks = 0;
    SetTerminationCallback([](const char*, int32_t, const char*) { ++callbacks; });
    bool after = false;
    KXStackSaverExtra extra;
    MySaver.RegisterStackSaverExtra(&extra);
    MySaver.SetExtraString(2, "reading Profile_000/Continue");
    EXPECT_FALSE(KXRefusedReports::Run([&] {
        EXPECT_TRUE(KXRefusedReports::Run([] { return true; }));
        EXPECT_TRUE(KXRefusedReports::IsActive());
        bool otherThread = true;
        std::thread([&otherThread] { otherThread = KXRefusedReports::IsActive(); }).join();
        EXPECT_FALSE(otherThread);
        KXError(true, "zozorev/Test", 7, "digest of %s", "block");
        after = true;
        return true;
    }));
    EXPECT_FALSE(after);
    EXPECT_FALSE(KXRefusedReports::IsActive());
    EXPECT_EQ(callbacks, 0);
    const std::string record = std::filesystem::current_path().string() + "/refused.dat";
    EXPECT_EQ(KXRefusedReports::GetRecordFileName(), record);
    EXPECT_EQ(DebugLog(), "Refused in File zozorev/Test, Line 7: digest of block\n"
                          "Writing the refused report's information to " + record + "\n");
    EXPECT_EQ(ReadWholeFile(record), "Fatal Exception in File zozorev/Test, Line 7:\ndigest of block\n"
                                     "Extra 2: 0 \"reading Profile_000/Continue\"\n");
    EXPECT_FALSE(std::filesystem::exists("crash000.dat"));
    // The next refusal's record replaces it.
    EXPECT_FALSE(KXRefusedReports::Run([] {
        KXError(true, "zozorev/Test", 8, "count %d", 9);
        return true;
    }));
    MySaver.UnRegisterStackSaverExtra();
    EXPECT_EQ(ReadWholeFile(record), "Fatal Exception in File zozorev/Test, Line 8:\ncount 9\n"
                                     "Extra 2: 0 \"reading Profile_000/Continue\"\n");
    EXPECT_EXIT(KXError(true, "zozorev/Test", 8, "now fatal"), testing::ExitedWithCode(255), "");
}

// A fatal report inside a read of damaged data is the data's fault: no fatal report but a warning,
// logged as such, the read failing as a refused one does, and no record (the last one stays). Any
// scope of damaged data among the nested ones makes it so; once they are gone, a refusal is
// recorded again.
TEST_F(KXErrorTest, AFatalReportInsideAReadOfDamagedDataIsAWarningAndLeavesNoRecord) {
    static std::vector<std::pair<bool, std::string>> heard;
    heard.clear();
    KXErrorTesting::SetReportListener(
        [](bool fatal, const char*, int32_t, const char* message) { heard.emplace_back(fatal, message); });
    const std::string record = KXRefusedReports::GetRecordFileName();
    std::ofstream(record) << "the last record";
    bool after = false;
    EXPECT_FALSE(KXRefusedReports::Run(
        [&] {
            EXPECT_TRUE(KXRefusedReports::IsReadingDamagedData());
            // A read of its own inside, as the readers nest them.
            return KXRefusedReports::Run([&] {
                KXError(true, "zozorev/Test", 9, "tag of %s", "block");
                after = true;
                return true;
            });
        },
        KXRefusedReports::kDamaged));
    EXPECT_FALSE(after);
    EXPECT_FALSE(KXRefusedReports::IsActive());
    EXPECT_FALSE(KXRefusedReports::IsReadingDamagedData());
    EXPECT_EQ(heard, (std::vector<std::pair<bool, std::string>>{{false, "tag of block"}}));
    EXPECT_EQ(DebugLog(), "Refused as damaged data in File zozorev/Test, Line 9: tag of block\n");
    EXPECT_EQ(ReadWholeFile(record), "the last record");
    EXPECT_FALSE(std::filesystem::exists("crash000.dat"));
    // Read as written, a refusal is the game's fault again.
    heard.clear();
    EXPECT_FALSE(KXRefusedReports::Run([] {
        KXError(true, "zozorev/Test", 10, "count %d", 3);
        return true;
    }));
    EXPECT_EQ(heard, (std::vector<std::pair<bool, std::string>>{{true, "count 3"}}));
    EXPECT_EQ(ReadWholeFile(record), "Fatal Exception in File zozorev/Test, Line 10:\ncount 3\n");
    KXErrorTesting::SetReportListener(nullptr);
}

TEST_F(KXErrorDeathTest, FatalReportWritesBannerAndCrashNameAndExitsWith255) {
    EXPECT_EXIT(KXError(true, "zozorev/Test", 42, "bad %s at 100%%", "value"), testing::ExitedWithCode(255), "");

    const std::string crash = std::filesystem::current_path().string() + "/crash000.dat";
    const std::string lines = Banner + "\nFatal Exception in File zozorev/Test, Line 42:\nbad value at 100%\n" +
                              "Writing error information to " + crash + "\n";
    EXPECT_EQ(DebugLog(), lines);
    // The announced crash file holds the report.
    EXPECT_EQ(ReadWholeFile(crash), "Fatal Exception in File zozorev/Test, Line 42:\nbad value at 100%\n");

    // Three lines before the flush, the announcement after it, then the exit closes the last stream.
    std::vector<std::string> streams = ReleaseLogStreams();
    ASSERT_EQ(streams.size(), 3u);
    EXPECT_EQ(streams[0], Banner + "\n\r\nFatal Exception in File zozorev/Test, Line 42:\n\r\nbad value at 100%\n\r\n");
    EXPECT_EQ(streams[1], "Writing error information to " + crash + "\n\r\n");
    EXPECT_EQ(streams[2], "");
}

// What ended the program is on its console too, in one line, with the crash file it left; a
// crash file that cannot be made is not named.
TEST_F(KXErrorDeathTest, AFatalReportTellsItsConsoleInOneLineWithItsCrashFile) {
    const std::string folder = std::filesystem::current_path().string();
    EXPECT_EXIT(KXError(true, "zozorev/Test", 42, "two\nlines at 100%%"), testing::ExitedWithCode(255),
                "^Fatal Exception in File zozorev/Test, Line 42: two lines at 100%; error information in " + folder +
                    "/crash000.dat\n$");
    for (int n = 1; n < 999; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "crash%03d.dat", n);
        std::ofstream(name).put('x');
    }
    std::filesystem::create_directory("crash999.dat");
    EXPECT_EXIT(KXError(true, "zozorev/Test", 7, "stop"), testing::ExitedWithCode(255),
                "^Fatal Exception in File zozorev/Test, Line 7: stop\n$");
}

TEST_F(KXErrorDeathTest, FatalMessageIsCutAt1023Characters) {
    const std::string longText(3000, 'y');
    EXPECT_EXIT(KXError(true, "zozorev/Test", 1, "%s", longText.c_str()), testing::ExitedWithCode(255), "");
    EXPECT_NE(DebugLog().find("\n" + std::string(1023, 'y') + "\n"), std::string::npos);
}

// Puts at `name` what a test finds there: a "file" holding "x", a "link" to `outside`/private, a
// "dangling" link to `outside`/nothing, a "folder" or a "fifo".
void Put(const std::string& kind, const std::string& name, const std::filesystem::path& outside) {
    if (kind == "file") std::ofstream(name).put('x');
    if (kind == "link") std::filesystem::create_symlink(outside / "private", name);
    if (kind == "dangling") std::filesystem::create_symlink(outside / "nothing", name);
    if (kind == "folder") std::filesystem::create_directory(name);
    if (kind == "fifo") {
        EXPECT_EQ(mkfifo(name.c_str(), 0644), 0);
    }
}

// A crash file is always a new file: a name taken by anything (a file, a link to a private file
// elsewhere, a link to nowhere, a folder, a FIFO) passes on to the next, nothing is written
// through it, and with every name taken no crash file is written, the log saying so and the
// console naming none.
TEST_F(KXErrorDeathTest, ACrashFileIsMadeUnderANewNameNeverOverWhatIsThere) {
    const std::filesystem::path outside = std::filesystem::absolute("outside");
    std::filesystem::create_directory(outside);
    std::ofstream(outside / "private").put('p');
    std::filesystem::create_directory("start");
    std::filesystem::current_path("start");
    KXErrorTesting::ReopenLogs();
    const std::string folder = std::filesystem::current_path().string();
    struct Case {
        const char* what;
        // Made at the next names before the report.
        std::vector<std::string> taken;
        const char* chosen;  // null: none
    };
    std::vector<std::string> every;
    for (int n = 7; n < 1000; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "crash%03d.dat", n);
        every.push_back(name);
    }
    const Case cases[] = {
        {"a link to a private file", {"link"}, "crash001.dat"},
        {"a file, a link to nowhere, a folder and a FIFO", {"file", "dangling", "folder", "fifo"}, "crash006.dat"},
        {"every name", every, nullptr},
    };
    int next = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const std::string& kind : c.taken) {
            char name[32];
            std::snprintf(name, sizeof name, "crash%03d.dat", next);
            Put(kind == "file" || kind.rfind("crash", 0) == 0 ? "file" : kind, name, outside);
            ++next;
        }
        std::filesystem::remove("zozorev.log");
        Hdu.Reopen();
        const std::string told = c.chosen != nullptr ? "; error information in " + folder + "/" + c.chosen : "";
        EXPECT_EXIT(KXError(true, "zozorev/Test", 5, "stop"), testing::ExitedWithCode(255),
                    "^Fatal Exception in File zozorev/Test, Line 5: stop" + told + "\n$");
        if (c.chosen != nullptr) {
            EXPECT_NE(DebugLog().find("Writing error information to " + folder + "/" + c.chosen + "\n"), std::string::npos);
            EXPECT_EQ(ReadWholeFile(c.chosen), "Fatal Exception in File zozorev/Test, Line 5:\nstop\n");
            ++next;
        } else {
            EXPECT_NE(DebugLog().find("No error information is written: crash000.dat to crash999.dat are all taken in " +
                                      folder + "; remove those you no longer need.\n"),
                      std::string::npos)
                << DebugLog();
        }
        EXPECT_EQ(ReadWholeFile((outside / "private").string()), "p");
        EXPECT_FALSE(std::filesystem::exists(outside / "nothing"));
    }
    EXPECT_TRUE(std::filesystem::is_empty("crash004.dat"));
    EXPECT_TRUE(std::filesystem::is_fifo("crash005.dat"));
    for (const std::string& name : every) ASSERT_EQ(ReadWholeFile(name), "x") << name;
}

// The refused report's record is replaced, never written through what is no plain file at its
// name: a link (to a private file, to nowhere), a folder or a FIFO stays as it is, and the log says
// why the record is not written and what the player can do.
TEST_F(KXErrorTest, TheRefusedRecordIsNeverWrittenThroughALink) {
    std::ofstream("private").put('p');
    const std::string record = KXRefusedReports::GetRecordFileName();
    for (const char* kind : {"link", "dangling", "folder", "fifo"}) {
        SCOPED_TRACE(kind);
        std::filesystem::remove("refused.dat");
        std::filesystem::remove("zozorev.log");
        Hdu.Reopen();
        Put(kind, "refused.dat", std::filesystem::current_path());
        EXPECT_FALSE(KXRefusedReports::Run([] {
            KXError(true, "zozorev/Test", 4, "digest");
            return true;
        }));
        EXPECT_EQ(DebugLog(), "Refused in File zozorev/Test, Line 4: digest\n"
                              "The refused report's information is not written: " + record +
                                  " is no plain file (a link, a FIFO, a folder or a device); remove it for the next one "
                                  "to be written.\n");
        EXPECT_EQ(ReadWholeFile("private"), "p");
        EXPECT_FALSE(std::filesystem::exists("nothing"));
    }
    EXPECT_TRUE(std::filesystem::is_fifo("refused.dat"));
}

// The logs, the crash files and the refused record go to the folder handed over, held open: that
// folder renamed and another made at its path, holding links at the files' names, they are
// written in the folder handed over, under its present name, and nothing in the new one.
TEST_F(KXErrorDeathTest, TheFilesGoToTheFolderHandedOverWhateverItsPathNamesLater) {
    std::filesystem::create_directories("start/Data/Configuration");
    std::ofstream("private").put('p');
    const std::filesystem::path judged = std::filesystem::absolute("judged");
    SetAppFolder(open("start", O_PATH | O_DIRECTORY | O_CLOEXEC));
    std::filesystem::rename("start", judged);
    std::filesystem::create_directories("start/Data/Configuration");
    const std::filesystem::path privateFile = std::filesystem::absolute("private");
    for (const char* name : {"zozorev.log", "crash000.dat", "refused.dat", "Data/Configuration/release.log"})
        std::filesystem::create_symlink(privateFile, std::filesystem::path("start") / name);
    Hdu.Reopen();
    LogFile.Reopen();
    EXPECT_EQ(GetAppPath(), judged.string());

    HDU::HercPrintf("a line");
    EXPECT_FALSE(KXRefusedReports::Run([] {
        KXError(true, "zozorev/Test", 6, "refused");
        return true;
    }));
    EXPECT_EXIT(KXError(true, "zozorev/Test", 7, "stop"), testing::ExitedWithCode(255),
                "; error information in " + (judged / "crash000.dat").string() + "\n$");
    EXPECT_EQ(ReadWholeFile((judged / "crash000.dat").string()), "Fatal Exception in File zozorev/Test, Line 7:\nstop\n");
    EXPECT_EQ(ReadWholeFile((judged / "refused.dat").string()), "Fatal Exception in File zozorev/Test, Line 6:\nrefused\n");
    const std::string log = ReadWholeFile((judged / "zozorev.log").string());
    EXPECT_EQ(log.rfind("a line\nRefused in File zozorev/Test, Line 6: refused\n", 0), 0u) << log;
    EXPECT_NE(log.find("Fatal Exception in File zozorev/Test, Line 7:\nstop\n"), std::string::npos) << log;
    EXPECT_GT(std::filesystem::file_size(judged / "Data/Configuration/release.log"), 0u);
    EXPECT_EQ(ReadWholeFile("private"), "p");
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::recursive_directory_iterator("start")) left.push_back(entry.path().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"start/Data", "start/Data/Configuration", "start/Data/Configuration/release.log",
                                              "start/crash000.dat", "start/refused.dat", "start/zozorev.log"}));
}

// The release log's folders are reached as the door reaches them: through the user's own link to a
// folder of his alone (a Data kept on another disk), never through one whose way others may change.
TEST_F(KXErrorTest, TheReleaseLogIsWrittenThroughTheUsersOwnLinkAloneAsTheDoorJudgesIt) {
    std::filesystem::create_directories("app");
    std::filesystem::create_directories("disk/Data/Configuration");
    std::filesystem::permissions("disk", std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                             std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                                             std::filesystem::perms::others_exec);
    std::filesystem::create_directory_symlink(std::filesystem::absolute("disk/Data"), "app/Data");
    SetAppFolder(open("app", O_PATH | O_DIRECTORY | O_CLOEXEC));
    const std::filesystem::path log = "disk/Data/Configuration/release.log";
    LogFile.Reopen();
    HDU::HercPrintf("a line");
    LogFile.Flush();
    EXPECT_GT(std::filesystem::file_size(log), 0u);

    std::filesystem::permissions("disk", std::filesystem::perms::all);
    // The stream the flush began is completed in the folder it was opened in; no other is opened.
    LogFile.Reopen();
    const auto written = std::filesystem::file_size(log);
    HDU::HercPrintf("another line");
    LogFile.Flush();
    EXPECT_EQ(std::filesystem::file_size(log), written);
    EXPECT_FALSE(LogFile.IsOpen());
}

// Started from a folder the user may not write in (or with no folder to write in at all), the
// program writes no log, no crash file and no record, and its fatal report still reaches standard
// error in its one line, naming no crash file.
TEST_F(KXErrorDeathTest, AFolderTheUserMayNotWriteInGetsNoFileAndTheConsoleStillHearsTheReport) {
    std::filesystem::create_directories("locked/Data/Configuration");
    // The superuser writes anywhere: the report is made as another user ("nobody") then.
    const bool superuser = geteuid() == 0;
    for (const char* folder : {"locked", "locked/Data/Configuration"}) ASSERT_EQ(chmod(folder, 0555), 0);
    for (const bool none : {false, true}) {
        SCOPED_TRACE(none ? "no folder" : "a folder the user may not write in");
        EXPECT_EXIT(
            {
                SetAppFolder(none ? -1 : open("locked", O_PATH | O_DIRECTORY | O_CLOEXEC));
                if (superuser && (setgid(65534) != 0 || setuid(65534) != 0)) std::abort();
                Hdu.Reopen();
                LogFile.Reopen();
                HDU::HercPrintf("a line");
                KXRefusedReports::Run([] {
                    KXError(true, "zozorev/Test", 2, "refused");
                    return true;
                });
                KXError(true, "zozorev/Test", 3, "stop");
            },
            testing::ExitedWithCode(255), "^Fatal Exception in File zozorev/Test, Line 3: stop\n$");
    }
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::recursive_directory_iterator("locked")) left.push_back(entry.path().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"locked/Data", "locked/Data/Configuration"}));
    for (const char* folder : {"locked", "locked/Data/Configuration"}) chmod(folder, 0755);
}

TEST_F(KXErrorDeathTest, TheCrashFileHoldsTheReportAndTheExtraRecordsFilledSlots) {
    // Every report writes the next free name, so a second one leaves a second file.
    std::ofstream("crash000.dat").put('x');
    EXPECT_EXIT(
        {
            KXStackSaverExtra extra;
            MySaver.RegisterStackSaverExtra(&extra);
            MySaver.SetExtraString(0, "mission Meadow");
            MySaver.SetExtraValue(0, 3);
            MySaver.SetExtraValue(31, -8);
            MySaver.SetExtraString(7, "%s and %d stay as they are");
            KXError(true, "zozorev/Test", 9, "%d soldiers", 12);
        },
        testing::ExitedWithCode(255), "");
    EXPECT_EQ(ReadWholeFile("crash001.dat"),
              "Fatal Exception in File zozorev/Test, Line 9:\n12 soldiers\n"
              "Extra 0: 3 \"mission Meadow\"\nExtra 7: 0 \"%s and %d stay as they are\"\nExtra 31: -8 \"\"\n");
    EXPECT_EQ(ReadWholeFile("crash000.dat"), "x");
    EXPECT_EXIT(KXError(true, "zozorev/Test", 10, "again"), testing::ExitedWithCode(255), "");
    EXPECT_EQ(ReadWholeFile("crash002.dat"), "Fatal Exception in File zozorev/Test, Line 10:\nagain\n");
}

// The hooks leave their names in a file of the working folder; the second reports again.
void FirstHook() { std::ofstream("hooks.txt", std::ios::app) << "first\n"; }
void SecondHook() {
    std::ofstream("hooks.txt", std::ios::app) << "second\n";
    KXError(true, "zozorev/Hook", 3, "inside");
}
void RemovedHook() { std::ofstream("hooks.txt", std::ios::app) << "removed\n"; }

TEST_F(KXErrorDeathTest, FatalExitHooksRunNewestFirstAndEachOnce) {
    AddFatalExitHook(FirstHook);
    AddFatalExitHook(RemovedHook);
    AddFatalExitHook(SecondHook);
    AddFatalExitHook(FirstHook);
    RemoveFatalExitHook(RemovedHook);
    KXError(false, "zozorev/Test", 1, "not fatal");
    EXPECT_FALSE(std::filesystem::exists("hooks.txt"));
    EXPECT_EXIT(KXError(true, "zozorev/Test", 2, "stop"), testing::ExitedWithCode(255), "");
    // The report made inside the second hook ran the first and ended the process.
    EXPECT_EQ(ReadWholeFile("hooks.txt"), "second\nfirst\n");
    EXPECT_NE(DebugLog().find("Fatal Exception in File zozorev/Hook, Line 3:\ninside\n"), std::string::npos);
}

// The callback leaves a line in a file of the working folder, then reports again.
void RecordingCallback(const char* file, int32_t line, const char* format) {
    std::ofstream("callback.txt", std::ios::app) << file << ' ' << line << ' ' << format << '\n';
    KXError(true, "zozorev/Callback", 9, "again");
}

TEST_F(KXErrorDeathTest, TerminationCallbackIsCalledOnceWithTheUnformattedFormat) {
    SetTerminationCallback(RecordingCallback);
    EXPECT_EXIT(KXError(true, "zozorev/Test", 7, "value %d", 3), testing::ExitedWithCode(255), "");
    EXPECT_EQ(ReadWholeFile("callback.txt"), "zozorev/Test 7 value %d\n");
    // The report made inside the callback still reached the logs.
    EXPECT_NE(DebugLog().find("Fatal Exception in File zozorev/Callback, Line 9:\nagain\n"), std::string::npos);
}

TEST(KXStackSaverTest, ExtraSlotsChangeOnlyWhenRegisteredAndInRange) {
    KXStackSaver saver;
    KXStackSaverExtra extra;
    saver.SetExtraValue(3, 99);  // nothing registered
    saver.SetExtraString(3, "early");
    EXPECT_EQ(extra.mValue[3], 0);
    EXPECT_EQ(extra.mText[3][0], '\0');

    saver.RegisterStackSaverExtra(&extra);
    for (int32_t index : {-1, 32, 1000}) saver.SetExtraValue(index, 5);
    saver.SetExtraValue(0, 11);
    saver.SetExtraValue(31, 22);
    int32_t expected[KXStackSaverExtra::SlotCount] = {};
    expected[0] = 11;
    expected[31] = 22;
    EXPECT_TRUE(std::equal(std::begin(expected), std::end(expected), std::begin(extra.mValue)));

    std::memset(extra.mText[5], '#', KXStackSaverExtra::TextLength);
    saver.SetExtraString(5, "short");
    EXPECT_STREQ(extra.mText[5], "short");
    EXPECT_EQ(std::string(extra.mText[5] + 5, 110), std::string(110, '\0'));

    saver.SetExtraString(6, std::string(200, 'z').c_str());
    EXPECT_EQ(std::string(extra.mText[6]), std::string(115, 'z'));

    saver.UnRegisterStackSaverExtra();
    saver.SetExtraValue(0, 1);
    EXPECT_EQ(extra.mValue[0], 11);
    // With no report noted and no extra record, the crash file is empty; none to write (one that
    // could not be made) answers 0, and so does one that cannot be written.
    EXPECT_EQ(saver.Save(open("x", O_WRONLY | O_CREAT | O_CLOEXEC, 0644)), 1);
    EXPECT_EQ(ReadWholeFile("x"), "");
    EXPECT_EQ(saver.Save(-1), 0);
    EXPECT_EQ(saver.Save(open("x", O_RDONLY | O_CLOEXEC)), 0);
    EXPECT_EQ(saver.Restore("x"), 1);
}

}  // namespace
