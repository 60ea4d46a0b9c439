#include "zozorev/core/KXError.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "zozorev/core/KXOwnFolders.h"

namespace {

// The application folder held, and the path it had when it was taken.
struct AppFolderHeld {
    int miDescriptor = -1;
    std::string mstrPath;
};

// The working folder, opened as it is now.
AppFolderHeld TakeWorkingFolder() {
    AppFolderHeld held;
    held.miDescriptor = open(".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    char folder[PATH_MAX];
    held.mstrPath = getcwd(folder, sizeof folder) != nullptr ? folder : ".";
    return held;
}

// The folder the program started in, taken at the first use, which comes before main: reached
// through a function so that it is there for whatever static object asks for it first.
AppFolderHeld& AppFolder() {
    static AppFolderHeld held = TakeWorkingFolder();
    return held;
}

// Taken as the static objects are built, before the logs' objects below and before the program
// changes folder, whether or not anything reports before main.
[[maybe_unused]] const AppFolderHeld& gStartFolder = AppFolder();

}  // namespace

// Built in this order before main; destroyed in reverse at exit, which completes the release
// log's last stream (a fatal report exits normally too).
HDU Hdu;
KXStackSaver MySaver;
KXLogFile LogFile;

const char* gErrAssert = "Debug assertion failed!";

namespace {

KXTerminationCallback pTerminationCallback = nullptr;
bool TerminationCallbackCalled = false;

// The fatal-exit hooks in the order they were added; a fixed table, usable at any time.
constexpr int kMostFatalExitHooks = 8;
KXFatalExitHook FatalExitHooks[kMostFatalExitHooks] = {};
int FatalExitHookCount = 0;

// Runs the hooks newest first, each taken out before it runs.
void RunFatalExitHooks() {
    while (FatalExitHookCount > 0) {
        const KXFatalExitHook hook = FatalExitHooks[--FatalExitHookCount];
        hook();
    }
}

// A new crash file, never one that is there (a link, a FIFO or a file at a name passes on to the
// next name): its descriptor, and its name, or -1 with `error` (EEXIST when every name is taken).
int MakeCrashFile(std::string& leaf, int& error) {
    const int folder = GetAppFolder();
    for (int n = 0; n < 1000; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "crash%03d.dat", n);
        const int descriptor = openat(folder, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (descriptor >= 0) {
            leaf = name;
            return descriptor;
        }
        error = errno;
        if (error != EEXIST) return -1;
    }
    return -1;
}

// The refused report's record, emptied, or -1 with why it cannot be written in the log.
int OpenRefusedRecord(const std::string& record) {
    int error = 0;
    const int descriptor = KXOwnFolders::OpenRegular(GetAppFolder(), "refused.dat", O_WRONLY | O_CREAT | O_NOFOLLOW, error);
    if (descriptor >= 0 && ftruncate(descriptor, 0) == 0) return descriptor;
    if (descriptor >= 0) {
        error = errno;
        close(descriptor);
    }
    if (error == ELOOP || error == EISDIR || error == ENXIO)
        HDU::HercPrintf("The refused report's information is not written: %s is no plain file (a link, a FIFO, a folder "
                        "or a device); remove it for the next one to be written.",
                        record.c_str());
    else
        HDU::HercPrintf("The refused report's information cannot be written to %s (%s).", record.c_str(), std::strerror(error));
    return -1;
}

}  // namespace

namespace {
KXErrorTesting::ReportListener gReportListener = nullptr;
// The refusing scopes living on this thread, and those among them for damaged data.
thread_local int32_t gRefusingScopes = 0;
thread_local int32_t gDamagedDataScopes = 0;
}  // namespace

KXRefusedReports::KXRefusedReports(Data data) : mbDamaged(data == kDamaged) {
    ++gRefusingScopes;
    if (mbDamaged) ++gDamagedDataScopes;
}
KXRefusedReports::~KXRefusedReports() {
    --gRefusingScopes;
    if (mbDamaged) --gDamagedDataScopes;
}
bool KXRefusedReports::IsActive() { return gRefusingScopes > 0; }
bool KXRefusedReports::IsReadingDamagedData() { return gDamagedDataScopes > 0; }
std::string KXRefusedReports::GetRecordFileName() { return GetAppPath() + "/refused.dat"; }

void KXError(bool bFatal, const char* file, int32_t line, const char* format, ...) {
    char message[1024];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(message, sizeof message, format, arguments);
    va_end(arguments);

    // What damaged data makes a reader report is the data's fault: a warning, and the read refused.
    const bool damaged = bFatal && KXRefusedReports::IsReadingDamagedData();
    if (damaged) bFatal = false;
    if (gReportListener != nullptr) {
        gReportListener(bFatal, file, line, message);
    }
    if (damaged) {
        HDU::HercPrintf("Refused as damaged data in File %s, Line %li: %s", file, static_cast<long>(line), message);
        LogFile.Flush();
        throw KXRefusedReport{message};
    }
    if (bFatal && KXRefusedReports::IsActive()) {
        HDU::HercPrintf("Refused in File %s, Line %li: %s", file, static_cast<long>(line), message);
        // The record a crash file would hold, so that a fault of the game met while reading is
        // told apart from damaged data afterwards.
        const std::string record = KXRefusedReports::GetRecordFileName();
        const int descriptor = OpenRefusedRecord(record);
        if (descriptor >= 0) {
            HDU::HercPrintf("Writing the refused report's information to %s", record.c_str());
            MySaver.NoteReport(file, line, message);
            MySaver.Save(descriptor);
        }
        LogFile.Flush();
        throw KXRefusedReport{message};
    }
    if (bFatal) {
        HDU::HercPrintf("====================================================================");
        HDU::HercPrintf("Fatal Exception in File %s, Line %li:", file, static_cast<long>(line));
        HDU::HercPrintf("%s", message);
    }
    LogFile.Flush();
    if (!bFatal) return;

    std::string leaf;
    int error = 0;
    const int crash = MakeCrashFile(leaf, error);
    const std::string crashFile = GetAppPath() + "/" + leaf;
    if (crash >= 0)
        HDU::HercPrintf("Writing error information to %s", crashFile.c_str());
    else if (error == EEXIST)
        HDU::HercPrintf("No error information is written: crash000.dat to crash999.dat are all taken in %s; remove "
                        "those you no longer need.",
                        GetAppPath().c_str());
    else
        HDU::HercPrintf("No error information is written: no crash file can be made in %s (%s).", GetAppPath().c_str(),
                        std::strerror(error));
    MySaver.NoteReport(file, line, message);
    const bool saved = MySaver.Save(crash) != 0;
    // What ended the program, on its console too, in one line.
    std::string told(message);
    for (char& c : told) {
        if (c == '\n' || c == '\r') c = ' ';
    }
    std::fprintf(stderr, "Fatal Exception in File %s, Line %li: %s%s%s\n", file, static_cast<long>(line), told.c_str(),
                 saved ? "; error information in " : "", saved ? crashFile.c_str() : "");
    std::fflush(stderr);

    if (!TerminationCallbackCalled) {
        LogFile.Flush();
        TerminationCallbackCalled = true;
        if (pTerminationCallback != nullptr) pTerminationCallback(file, line, format);
    }
    RunFatalExitHooks();
    std::exit(-1);
}

std::string KXWarning(const char* file, int32_t line, const char* format, ...) {
    char message[1024];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(message, sizeof message, format, arguments);
    va_end(arguments);
    KXError(false, file, line, "%s", message);
    HDU::HercPrintf("%s", message);
    return message;
}

void SetTerminationCallback(KXTerminationCallback callback) { pTerminationCallback = callback; }

void AddFatalExitHook(KXFatalExitHook hook) {
    if (hook == nullptr || FatalExitHookCount == kMostFatalExitHooks) return;
    for (int i = 0; i < FatalExitHookCount; ++i) {
        if (FatalExitHooks[i] == hook) return;
    }
    FatalExitHooks[FatalExitHookCount++] = hook;
}

void RemoveFatalExitHook(KXFatalExitHook hook) {
    for (int i = 0; i < FatalExitHookCount; ++i) {
        if (FatalExitHooks[i] != hook) continue;
        for (int j = i + 1; j < FatalExitHookCount; ++j) FatalExitHooks[j - 1] = FatalExitHooks[j];
        --FatalExitHookCount;
        return;
    }
}

void SetAppFolder(int descriptor) {
    AppFolderHeld& held = AppFolder();
    if (held.miDescriptor >= 0 && held.miDescriptor != descriptor) close(held.miDescriptor);
    held.miDescriptor = descriptor;
    held.mstrPath = KXOwnFolders::PathOf(descriptor);
    if (held.mstrPath.empty()) held.mstrPath = ".";
}

int GetAppFolder() { return AppFolder().miDescriptor; }

std::string GetAppPath() {
    const std::string now = KXOwnFolders::PathOf(GetAppFolder());
    return now.empty() ? AppFolder().mstrPath : now;
}

void LogLine(const char*) { HDU::HercPrintf("Line"); }

void here(const char* file, int32_t line) {
    HDU::HercPrintf("Here in %s, line %li", file, static_cast<long>(line));
}

void DefinedAssertExpression(const char* file, int32_t line, int32_t value) {
    if (value == 0) KXError(false, file, line, "%s", gErrAssert);
}

void DefinedAssertLimit(const char* file, int32_t line, int32_t minimum, int32_t value, int32_t maximum) {
    if (value < minimum || value > maximum) KXError(false, file, line, "%s", gErrAssert);
}

std::string DxTranslate() { return SDL_GetError(); }

int32_t ReadDebugConfiguration(const char*) { return 0; }

namespace KXErrorTesting {

void Reset() {
    gReportListener = nullptr;
    pTerminationCallback = nullptr;
    TerminationCallbackCalled = false;
    FatalExitHookCount = 0;
    TakeStartFolder();
}

void TakeStartFolder() {
    AppFolderHeld& held = AppFolder();
    if (held.miDescriptor >= 0) close(held.miDescriptor);
    held = TakeWorkingFolder();
}

void ReopenLogs() {
    Reset();
    Hdu.Reopen();
    LogFile.Reopen();
}

void SetReportListener(ReportListener listener) { gReportListener = listener; }

}  // namespace KXErrorTesting
