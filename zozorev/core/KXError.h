// The one failure channel of the system, the two logs and the crash-context saver.
//
// KXError reports a failure. A fatal report writes a banner and the message into both logs,
// writes the crash file it announces in the application folder (the report and the saver's extra
// record), tells the report and the crash file on standard error in one line ("Fatal Exception in
// File <file>, Line <n>: <message>; error information in <crash file>"), gives the termination
// callback one call, runs the fatal-exit hooks (which close what
// must not outlive the process, such as the audio device) and ends the process with -1 (exit
// status 255); inside a KXRefusedReports scope it is thrown to the read that asked instead
// (below), and within a read of damaged data it is no fatal report but a warning. A non-fatal report only flushes the release log.
//
// The application folder holds the logs, the crash files and the refused report's record. It is
// the folder the program started in, taken before main as the static objects are built (before
// the logs' objects, and before the program changes folder), and held open for the run, unless the
// program hands over another (SetAppFolder), or none. Every file in it is opened through that
// descriptor, never by a path looked up again, and no link is followed: whatever folder the
// program is in at its first report, and whatever the folder's path names later (the folder
// renamed, and another put in its place), they are written in the folder held, and a link, a FIFO
// or a folder at a file's name is never written through. A folder the user may not write in gets
// none of them, and the report still reaches standard error.
//
// The debug log "zozorev.log" (plain text, appended, opened at its first line) and the release
// log "Data/Configuration/release.log" of that folder, each step reached without a link (a
// sequence of bzip2 streams, a new one at every flush), emptied and opened at its first line or
// flush: a program that ends before it writes a line (a second copy of the game,
// launcher/GameFolderLock.h) leaves the running one's release log as it is.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

using KXTerminationCallback = void (*)(const char* file, int32_t line, const char* format);

// Reports a failure from `file` (a source path without extension) at `line`. A fatal report
// does not return. Messages longer than 1,023 characters are cut.
void KXError(bool bFatal, const char* file, int32_t line, const char* format, ...)
    __attribute__((format(printf, 4, 5)));

// A non-fatal report whose message must be read afterwards (what a start found on the disk, a
// game folder left unlocked): reported as KXError(false, ...) is, and its message written into
// both logs as a line of its own. Answers the message.
std::string KXWarning(const char* file, int32_t line, const char* format, ...) __attribute__((format(printf, 3, 4)));

// The callback a fatal report calls once, with the report's file, line and unformatted format.
void SetTerminationCallback(KXTerminationCallback callback);

// What a fatal report closes before the process exits, newest first, after the termination
// callback: what would go on running while the exit tears the program down, such as the audio
// device, whose thread calls back into the program. Each hook runs at most once (a fatal report
// made inside a hook skips it); adding one already there changes nothing. At most 8 are held.
using KXFatalExitHook = void (*)();
void AddFatalExitHook(KXFatalExitHook hook);
void RemoveFatalExitHook(KXFatalExitHook hook);

// The application folder (above): `descriptor` (a folder opened with O_PATH, or -1 for none:
// nothing is then written) is held from now on in place of the folder the program started in, the
// module's own, closed when another is handed over.
void SetAppFolder(int descriptor);
// The application folder's descriptor (the module's own: the caller never closes it); -1 when
// there is none (the folder the program started in could not be opened, or none was handed over).
int GetAppFolder();
// The application folder's path as it names the folder now, for reports; when that cannot be read
// into 256 bytes, the path it had when it was taken, or "." when that could not be read either.
std::string GetAppPath();

// The release log: one bzip2 write handle over the file, a new stream at every Flush.
class KXLogFile {
public:
    KXLogFile();
    ~KXLogFile();
    KXLogFile(const KXLogFile&) = delete;
    KXLogFile& operator=(const KXLogFile&) = delete;

    // Completes the current stream and starts a new one at the end of the file (the file emptied
    // first when nothing was written into it yet). Reopens even when no stream was open, so a log
    // whose open failed is retried at every flush.
    void Flush();
    // Writes the text followed by CR LF.
    void LogLine(const char* text);
    // Writes bytes into the current stream (the file emptied and opened at the first write);
    // dropped when the log cannot be opened.
    void Write(const void* data, uint32_t length);
    bool IsOpen() const { return mpCompressed != nullptr; }

    // Closes the log and opens it again, truncated, in the application folder held now.
    void Reopen();

private:
    // Opens the log (emptied first unless `bAppend`) and starts a stream; nothing when it is no
    // plain file or cannot be reached.
    void OpenStream(bool bAppend);
    void CloseStream();

    FILE* mpFile = nullptr;
    void* mpCompressed = nullptr;  // the bzip2 write handle over mpFile
    // Whether the file was opened (emptied) in this run.
    bool mbStarted = false;
};

// The debug log "zozorev.log" and the line writer of both logs.
class HDU {
public:
    HDU();
    HDU(const HDU&) = delete;
    HDU& operator=(const HDU&) = delete;

    // Writes one formatted line into both logs: into the release log ending LF CR LF, into the
    // debug log ending LF. Lines longer than 2,558 characters are cut.
    static void HercPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
    // Writes one formatted line into the debug log alone, ending LF; the release log is left as
    // it is.
    static void DebugPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
    static void Clearscreen() {}
    static void LogPosition(const char*, int32_t) {}

    // Closes the debug log; the next line opens "zozorev.log" again, in the application folder
    // held then.
    void Reopen();

private:
    // The log, opened (appended to) at its first line; null when it cannot be (no plain file).
    FILE* Stream();

    FILE* mpStream = nullptr;
    bool mbOpened = false;
};

// The extra record the crash-context saver may keep: 32 texts and 32 values.
struct KXStackSaverExtra {
    static constexpr int32_t SlotCount = 32;
    static constexpr int32_t TextLength = 120;
    static constexpr int32_t TextCopied = 115;

    KXStackSaverExtra();

    char mText[SlotCount][TextLength];
    int32_t mValue[SlotCount];
};

// The crash-context saver. Save writes the crash context as text into a file opened for it: the
// fatal report being made (NoteReport), then each slot of the registered extra record that holds
// something. Restoring and the Ex forms record nothing on this platform.
class KXStackSaver {
public:
    // Writes into the file open for writing as `descriptor` and closes it: 1 when it was written
    // whole, 0 when not (-1 included).
    int32_t Save(int descriptor);
    int32_t SaveEx(FILE*, uint32_t, uint32_t, uint32_t, uint32_t, void*, char*, uint32_t*);
    int32_t Restore(const char* file);
    int32_t RestoreEx(FILE*, uint32_t, uint32_t, uint32_t, uint32_t, void*, char*, uint32_t*);

    // Touches the stack 524,320 bytes below the current stack pointer; the caller must run on a
    // stack at least that deep.
    static void StackExpander();

    void RegisterStackSaverExtra(KXStackSaverExtra* extra) { mpExtra = extra; }
    void UnRegisterStackSaverExtra() { mpExtra = nullptr; }
    // Both change nothing unless an extra record is registered and 0 <= index <= 31.
    void SetExtraValue(int32_t index, int32_t value);
    void SetExtraString(int32_t index, const char* text);

    // The report the next Save writes: its source, line and formatted message.
    void NoteReport(const char* source, int32_t line, const char* message);

private:
    KXStackSaverExtra* mpExtra = nullptr;
    std::string mstrReport;
};

// The static objects, built in this order before main.
extern HDU Hdu;
extern KXStackSaver MySaver;
extern KXLogFile LogFile;

// Debug aids.
extern const char* gErrAssert;
void LogLine(const char* text);
void here(const char* file, int32_t line);
void DefinedAssertExpression(const char* file, int32_t line, int32_t value);
void DefinedAssertLimit(const char* file, int32_t line, int32_t minimum, int32_t value, int32_t maximum);
std::string DxTranslate();
int32_t ReadDebugConfiguration(const char* name);

// Fatal reports refused for a read of outside data (a save game, a player's file): while a
// KXRefusedReports lives on a thread, a fatal report raised on that thread is thrown as a
// KXRefusedReport instead of ending the process, so that the read fails up to the one who asked
// for it. The code in between owns what it allocates (the readers' habit), and the caller leaves
// nothing half read behind. Other threads' reports stay fatal. Scopes nest.
//
// What the refusal is depends on the data read. Data read as it was written (its checksum holds)
// that the game's readers refuse shows a fault of the game: the report is logged ("Refused in
// File ...") and its record written as a crash file's would be (the report and the saver's extra
// record) into GetRecordFileName(), over the last refused one. Data known or likely damaged (its
// checksum broken, or none to vouch for it) is the disk's fault, not the game's: within a scope
// for damaged data (any of the nested ones) the report is no fatal one, only a warning in the log
// ("Refused as damaged data in File ..."), and no record is written.
struct KXRefusedReport {
    std::string mstrMessage;
};

class KXRefusedReports {
public:
    // The data a scope reads.
    enum Data { kAsWritten, kDamaged };

    explicit KXRefusedReports(Data data = kAsWritten);
    ~KXRefusedReports();
    KXRefusedReports(const KXRefusedReports&) = delete;
    KXRefusedReports& operator=(const KXRefusedReports&) = delete;

    // Whether a scope lives on the calling thread.
    static bool IsActive();
    // Whether a scope for damaged data lives on the calling thread.
    static bool IsReadingDamagedData();
    // Where the last refused report's record is written: "refused.dat" in the application folder
    // (named by GetAppPath()). A link, a FIFO or a folder at its name is left as it is and no
    // record is written, the log saying why.
    static std::string GetRecordFileName();
    // Runs `read` in a scope: its answer, false when a fatal report was refused.
    template <typename Read>
    static bool Run(Read&& read, Data data = kAsWritten) {
        KXRefusedReports scope(data);
        try {
            return read();
        } catch (const KXRefusedReport&) {
            return false;
        }
    }

private:
    const bool mbDamaged;
};

// Test seams. Tests run in a fresh working folder each, after the static objects opened the logs.
namespace KXErrorTesting {
// Forgets the termination callback, whether it was called and the fatal-exit hooks, and takes the
// application folder anew (TakeStartFolder).
void Reset();
// The application folder closed, and the working folder taken in its place as the folder the
// program started in, as before main: the test's own folder, whatever folder it moves to later.
// The test main takes it at each test's start.
void TakeStartFolder();
// Reset(), then reopens both logs in the current working folder (the release log needs the
// folder "Data/Configuration" to exist there).
void ReopenLogs();
// Hears every report, fatal or not, with its source, line and formatted message, before the
// report takes its course; null (and Reset) forgets it. Non-fatal reports leave no other trace.
using ReportListener = void (*)(bool fatal, const char* file, int32_t line, const char* message);
void SetReportListener(ReportListener listener);
}  // namespace KXErrorTesting
