#include "zozorev/core/KXError.h"

#include <SDL.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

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

// Reached through a function so that it exists before the release log, built with the static
// objects, asks for it.
std::string& AppPathCache() {
    static std::string cache;
    return cache;
}

std::string ChooseCrashFileName() {
    const std::string folder = GetAppPath();
    std::string path;
    for (long n = 0; n < 1000; ++n) {
        char leaf[32];
        std::snprintf(leaf, sizeof leaf, "/crash%03li.dat", n);
        path = folder + leaf;
        FILE* existing = std::fopen(path.c_str(), "r");
        if (existing == nullptr) break;
        std::fclose(existing);
    }
    return path;  // crash999.dat when every name is taken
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
        HDU::HercPrintf("Writing the refused report's information to %s", record.c_str());
        MySaver.NoteReport(file, line, message);
        MySaver.Save(record.c_str());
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

    const std::string crashFile = ChooseCrashFileName();
    HDU::HercPrintf("Writing error information to %s", crashFile.c_str());
    MySaver.NoteReport(file, line, message);
    const bool saved = MySaver.Save(crashFile.c_str()) != 0;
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

std::string GetAppPath() {
    std::string& cache = AppPathCache();
    if (cache.empty()) {
        char folder[256];
        cache = getcwd(folder, sizeof folder) != nullptr ? folder : ".";
    }
    return cache;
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
    AppPathCache().clear();
}

void ReopenLogs() {
    Reset();
    Hdu.Reopen();
    LogFile.Reopen();
}

void SetReportListener(ReportListener listener) { gReportListener = listener; }

}  // namespace KXErrorTesting
