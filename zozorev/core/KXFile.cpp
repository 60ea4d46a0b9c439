/*
 * Opens, reads, writes and positions files through one object, and offers static helpers that work
 * on paths. Open turns a name into a stream: paths in the save folder go through KXOwnFolders by
 * their exact name, while others may fall back on another letter case, the alternate folders,
 * VirtualOpen and finally the callback. The direction is fixed when the stream is taken, and the
 * Serialize calls then load or save according to it, so one call sequence serves both ways. The
 * alternate folders and the callback are static and shared by all objects.
 */
#include "zozorev/core/KXFile.h"

#include "zozorev/core/KXError.h"
#include "zozorev/core/KXFileReplacement.h"
#include "zozorev/core/KXOwnFolders.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <type_traits>

// Searched in the order of adding, so when two folders hold the same name the one added first
// wins.
std::vector<std::string> KXFile::mvectorAlternatePath;
bool (*KXFile::mFileNotFoundCallback)(const std::string&) = nullptr;

namespace {

constexpr const char* Source = "zozorev/KXFile";

// On Linux a backslash is an ordinary character of a name, so "Data\Maps\a.txt" would be one odd
// file name. It becomes "Data/Maps/a.txt".
std::string Slashed(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

// ModeWrite and ModeCreate both empty an existing file. An unknown mode gives null, which Open
// checks before it does anything else with the mode. OpenSaved relies on that check.
const char* StreamMode(int32_t mode) {
    switch (mode) {
        case KXFile::ModeRead: return "rb";
        case KXFile::ModeWrite: return "wb";
        case KXFile::ModeAppend: return "ab";
        case KXFile::ModeCreate: return "wb";
        default: return nullptr;
    }
}

// Whether a stream mode only reads.
bool IsReadMode(const char* mode) { return mode[0] == 'r' && std::strchr(mode, '+') == nullptr; }

// The stream of an opened file in the mode; null (the descriptor closed) when it cannot be made.
FILE* StreamOf(int descriptor, const char* mode) {
    // On success the stream owns the descriptor and fclose closes it. On failure nobody would,
    // hence the close here.
    FILE* stream = fdopen(descriptor, mode);
    if (stream == nullptr) close(descriptor);
    return stream;
}

// A file opened by its path in the mode. Reading is never waited on: a FIFO, a device or a socket
// is no file to read (null, errno ENXIO), nor is a folder (EISDIR).
FILE* OpenStream(const char* path, const char* mode) {
    // Only pure reads take the checked way; the writing modes go straight to fopen.
    if (!IsReadMode(mode)) return std::fopen(path, mode);
    int error = 0;
    const int descriptor = KXOwnFolders::OpenRegular(AT_FDCWD, path, O_RDONLY, error);
    if (descriptor < 0) {
        // Open and Exists decide by errno what to do next, so the error handed back by OpenRegular
        // must be put there.
        errno = error;
        return nullptr;
    }
    return StreamOf(descriptor, mode);
}

// Why a file cannot be opened for reading, in words.
std::string WhyUnread(const std::string& name, int error) {
    KXOwnFolders::OwnFolder held;
    // A held folder found for the name explains the failure whatever the error number is, so it is
    // looked for before the switch.
    if (KXOwnFolders::FindHeldFolder(name, held)) return held.Describe();
    switch (error) {
        case ELOOP: return "it is a link, which the game does not follow there";
        case EISDIR: return "it is a folder, not a file";
        case ENXIO: return "it is no plain file";
        // Neither at the save folder's top nor in a player's folder.
        case EPERM: return KXOwnFolders::Place(name).Describe();
        default: return std::strerror(error);
    }
}

bool EqualIgnoringAsciiCase(const char* a, const char* b) {
    // Only A to Z are folded. Other bytes, such as those of accented letters in UTF-8, must match
    // exactly. Taking the character as unsigned keeps bytes above 127 from turning negative.
    auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; };
    for (; *a != '\0' && *b != '\0'; ++a, ++b) {
        if (lower(*a) != lower(*b)) return false;
    }
    // The loop also ends when just one text is used up: "abc" against "abcd" compares the
    // terminator with 'd' and is unequal.
    return *a == *b;
}

}  // namespace

KXFile::KXFile() = default;

// The result of Open is dropped here, so a caller learns of a failure only from the object's state
// afterwards.
KXFile::KXFile(const std::string& name, int32_t mode) { Open(name, mode); }

// Works on a stream that belongs to the caller: Close forgets it without closing it. The size is
// measured by seeking to the end, and the position the stream came with is restored, so reading
// goes on from there. A null stream leaves the object unopened.
KXFile::KXFile(FILE* stream, bool loading) : mpStream(stream), mbOwnsStream(false), mbLoading(loading) {
    if (stream == nullptr) return;
    const long position = std::ftell(stream);
    std::fseek(stream, 0, SEEK_END);
    mulSize = static_cast<uint32_t>(std::ftell(stream));
    std::fseek(stream, position, SEEK_SET);
    mulPosition = static_cast<uint32_t>(position);
}

KXFile::~KXFile() {
    // Close deals with the stream alone. A mapping made by MapFileInMemory outlives it and is
    // released here or by the next mapping.
    Close();
    if (mpMappedData != nullptr) munmap(mpMappedData, mulMappedSize);
    if (miMapDescriptor >= 0) close(miMapDescriptor);
}

// Any file still open is closed first, even when the new open then fails. The save folder is
// tested on the slashed name, before any fall-back, so the looser search below is not used for a
// path in it.
int32_t KXFile::Open(const std::string& requested, int32_t mode) {
    Close();
    miOpenError = 0;
    const std::string name = Slashed(requested);
    const char* streamMode = StreamMode(mode);
    if (streamMode == nullptr) return Fail(ErrorFileNotFound);
    if (KXOwnFolders::IsSaveFolderPath(name)) return OpenSaved(name, mode);

    // The file-not-found callback decides how often a missing file is looked for again.
    for (;;) {
        // Each turn tries the exact name, then the fall-backs, then VirtualOpen. Only a callback
        // that answers true starts another turn, so it must answer false at some point or a
        // missing file keeps the loop running.
        FILE* stream = OpenStream(name.c_str(), streamMode);
        // Why that very name did not open, unless a fall-back opens the file.
        int error = miOpenError = stream == nullptr ? errno : 0;
        // The folder and no-plain-file reports below concern reading alone. When writing, a
        // failure goes on to the fall-backs and ends as ErrorFileNotFound.
        if (mode != ModeRead) error = 0;
        // A folder or a FIFO under the exact name ends the search: it is reported, not passed over
        // for a file of the same name elsewhere.
        if (stream == nullptr && error != EISDIR && error != ENXIO) {
            stream = TryAlternatePath(name, streamMode);
            if (stream == nullptr && mode == ModeRead && (errno == EISDIR || errno == ENXIO)) miOpenError = error = errno;
        }
        // A fall-back that succeeded wipes out the error of the first attempt, so miOpenError
        // stays set only when no stream was found.
        if (stream != nullptr) miOpenError = 0;
        // A folder opens as a stream too, but has no bytes and no size: it is no file; nor is
        // anything else that is no plain file (a FIFO would be waited on for ever).
        if (stream == nullptr && error == EISDIR) {
            KXError(false, Source, __LINE__, "'%s' is a folder, not a file", name.c_str());
            return Fail(ErrorRead);
        }
        if (stream == nullptr && error == ENXIO) {
            KXError(false, Source, __LINE__, "'%s' is no plain file (a FIFO, a device or a socket): it is not read", name.c_str());
            return Fail(ErrorRead);
        }
        if (stream != nullptr) return Adopt(stream, mode);
        // Neither VirtualOpen nor the callback is asked for a file to be written.
        if (mode != ModeRead) return Fail(ErrorFileNotFound);
        if (VirtualOpen(name) == NoError) return NoError;
        KXError(false, Source, __LINE__, "Unable to find the file '%s'", name.c_str());
        std::fprintf(stderr, "Unable to OPEN %s\n", name.c_str());
        if (mFileNotFoundCallback == nullptr || !mFileNotFoundCallback(name)) return Fail(ErrorFileNotFound);
    }
}

int32_t KXFile::OpenSaved(const std::string& name, int32_t mode) {
    // That very name, in the folder opened and checked: no other case, no other folder, no link.
    const int flags = mode == ModeRead     ? O_RDONLY
                      : mode == ModeAppend ? O_WRONLY | O_CREAT | O_APPEND
                                           : O_WRONLY | O_CREAT | O_TRUNC;
    // Stays -1 unless OpenFile succeeds, which is how the lines below tell a refused open from a
    // failed fdopen.
    int descriptor = -1;
    int error = 0;
    KXOwnFolders::OpenFile(name, flags, descriptor, error);
    FILE* stream = descriptor >= 0 ? StreamOf(descriptor, StreamMode(mode)) : nullptr;
    if (stream == nullptr) {
        // StreamOf has already closed this descriptor. Its number only shows that the open worked
        // and that the failure came from making the stream, whose reason is in errno.
        if (descriptor >= 0) error = errno;
        miOpenError = error;
        if (error == ENOENT && mode == ModeRead) {
            KXError(false, Source, __LINE__, "Unable to find the file '%s'", name.c_str());
        } else {
            KXError(false, Source, __LINE__, "The file '%s' is not %s: %s", name.c_str(), mode == ModeRead ? "read" : "written",
                    WhyUnread(name, error).c_str());
        }
        std::fprintf(stderr, "Unable to OPEN %s\n", name.c_str());
        // A missing file or folder gives ErrorFileNotFound in both directions, and other reasons
        // give the read or write error. There is no retry through the callback here.
        return Fail(error == ENOENT ? ErrorFileNotFound : mode == ModeRead ? ErrorRead : ErrorWrite);
    }
    return Adopt(stream, mode);
}

int32_t KXFile::Adopt(FILE* stream, int32_t mode) {
    // The dates of the file opened, whatever its name leads to now.
    struct stat status;
    if (fstat(fileno(stream), &status) == 0) {
        // The date answered as the creation date is st_ctime, the time the file's status last
        // changed.
        mtCreation = status.st_ctime;
        mtLastAccess = status.st_atime;
        mtLastWrite = status.st_mtime;
        mllLastWriteNanoseconds = status.st_mtim.tv_nsec;
    }
    mpStream = stream;
    // From here on the object closes the stream, unlike one handed to the constructor.
    mbOwnsStream = true;
    mbLoading = mode == ModeRead;
    mulPosition = 0;
    std::fseek(stream, 0, SEEK_END);
    const long end = std::ftell(stream);
    // If the position cannot be told, ftell gives -1 and the size counts as 0 instead of wrapping
    // to a huge unsigned number.
    mulSize = end > 0 ? static_cast<uint32_t>(end) : 0;
    // Reading and writing start at the beginning. In append mode the system still puts every write
    // at the end of the file, whatever the position.
    std::fseek(stream, 0, SEEK_SET);
    return Fail(NoError);
}

// Finds nothing here, so Open goes on to report the file missing and to ask the callback.
int32_t KXFile::VirtualOpen(const std::string&) { return ErrorFileNotFound; }

void KXFile::Close() {
    // Size, position and last error keep their values after closing; a null mpStream is what marks
    // the object as closed.
    if (mpStream != nullptr && mbOwnsStream) std::fclose(mpStream);
    mpStream = nullptr;
    mbVirtual = false;
}

int32_t KXFile::Serialize(const void* data, int32_t byteCount) {
    if (mpStream == nullptr) return Fail(ErrorNotOpened);
    const int32_t failure = mbLoading ? ErrorRead : ErrorWrite;
    // A negative count would become an enormous size_t in the cast below. A count of 0 passes and
    // succeeds without moving anything.
    if (byteCount < 0) return Fail(failure);
    if (mbVirtual) {
        // For a virtual file the transfer is prepared first, and an error from that ends the call
        // before this method moves a byte.
        const int32_t placed = PrepareArchivedTransfer(byteCount);
        if (placed != NoError) return Fail(placed);
    }
    const size_t count = static_cast<size_t>(byteCount);
    // When loading, the buffer is written to in spite of its const type, so a caller must pass
    // writable memory.
    const size_t moved = mbLoading ? std::fread(const_cast<void*>(data), 1, count, mpStream)
                                   : std::fwrite(data, 1, count, mpStream);
    if (moved != count) return Fail(failure);
    // Advanced only after a whole transfer. After a short one the stream may have moved on while
    // mulPosition has not.
    mulPosition += static_cast<uint32_t>(byteCount);
    return Fail(NoError);
}

// One value through a little-endian temporary, assembled byte by byte.
template <typename T>
int32_t KXFile::SerializeValue(T* value, int32_t byteCount) {
    // A count that differs from the type's size moves raw bytes in the machine's own order,
    // without the little-endian conversion.
    if (byteCount != static_cast<int32_t>(sizeof(T))) return Serialize(static_cast<const void*>(value), byteCount);
    using Bits = std::make_unsigned_t<T>;
    uint8_t bytes[sizeof(T)] = {};
    if (!mbLoading) {
        const Bits bits = static_cast<Bits>(*value);
        // The lowest byte goes first, on any machine: 0x12345678 is written as 78 56 34 12.
        for (size_t i = 0; i < sizeof(T); ++i) bytes[i] = static_cast<uint8_t>(bits >> (8 * i));
        return Serialize(static_cast<const void*>(bytes), byteCount);
    }
    const int32_t result = Serialize(static_cast<const void*>(bytes), byteCount);
    // The target is assigned only after a whole read, so a failed one leaves the caller's value as
    // it was.
    if (result != NoError) return result;
    Bits bits = 0;
    for (size_t i = 0; i < sizeof(T); ++i) bits = static_cast<Bits>(bits | static_cast<Bits>(bytes[i]) << (8 * i));
    *value = static_cast<T>(bits);
    return NoError;
}

int32_t KXFile::Serialize(uint16_t* value, int32_t byteCount) { return SerializeValue(value, byteCount); }
int32_t KXFile::Serialize(int16_t* value, int32_t byteCount) { return SerializeValue(value, byteCount); }
int32_t KXFile::Serialize(int32_t* value, int32_t byteCount) { return SerializeValue(value, byteCount); }
int32_t KXFile::Serialize(uint32_t* value, int32_t byteCount) { return SerializeValue(value, byteCount); }
int32_t KXFile::Serialize(long long* value, int32_t byteCount) { return SerializeValue(value, byteCount); }
int32_t KXFile::Serialize(unsigned long long* value, int32_t byteCount) { return SerializeValue(value, byteCount); }

int32_t KXFile::Serialize(bool* values, int32_t byteCount) {
    // The system's booleans were 4 bytes in memory; its callers pass 4 per value.
    for (int32_t i = 0; i < byteCount / 4; ++i) {
        // Each value takes one byte in the file, though the count allows four: a count of 12 moves
        // 3 values and 3 bytes. When loading, any byte other than 0 reads as true.
        uint8_t byte = !mbLoading && values[i] ? 1 : 0;  // a load target may hold anything yet
        const int32_t result = Serialize(static_cast<const void*>(&byte), 1);
        if (result != NoError) return result;
        if (mbLoading) values[i] = byte != 0;
    }
    return Fail(NoError);  // also kept when the count covers no whole value
}

int32_t KXFile::Serialize(float* values, int32_t byteCount) {
    static_assert(sizeof(float) == sizeof(uint32_t));
    for (int32_t i = 0; i < byteCount / 4; ++i) {
        uint32_t bits;
        // The bits are copied, not converted, so they pass through the same little-endian path as
        // the integers. A count of 10 moves 2 floats and ignores the 2 bytes left over.
        std::memcpy(&bits, &values[i], sizeof bits);
        const int32_t result = SerializeValue(&bits, 4);
        if (result != NoError) return result;
        if (mbLoading) std::memcpy(&values[i], &bits, sizeof bits);
    }
    return Fail(NoError);
}

int32_t KXFile::Skip(int32_t offset, uint32_t origin) {
    if (mpStream == nullptr) return Fail(ErrorNotOpened);
    // The origin indexes the table below, so anything beyond its last entry must be refused first.
    if (origin > FromEnd) return Fail(ErrorSeek);
    if (mbVirtual) return Fail(SkipArchived(offset, origin));
    static constexpr int Whence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    if (mbLoading) {
        // fseek lets a reader go past the end. ReadLine then finds the position at or beyond the
        // size and reads nothing.
        if (std::fseek(mpStream, offset, Whence[origin]) != 0) return Fail(ErrorSeek);
    } else {
        // While writing, the skipped bytes past the end are written as zeros.
        const long current = std::ftell(mpStream);
        if (current < 0 || std::fseek(mpStream, 0, SEEK_END) != 0) return Fail(ErrorSeek);
        const long end = std::ftell(mpStream);
        // With 100 bytes in the file and the position at 40, skipping 80 from the current position
        // gives 120, so 20 zeros are written. Skipping 30 gives 70 and is a plain seek.
        const long target = (origin == FromStart ? 0 : origin == FromCurrent ? current : end) + offset;
        if (target < 0) {
            // The stream was moved to the end to measure it, so a refused skip puts it back where
            // the caller had it.
            std::fseek(mpStream, current, SEEK_SET);
            return Fail(ErrorSeek);
        }
        if (target > end) {
            // The stream still stands at the end from the measuring, which is why the zeros land
            // directly behind the last byte.
            if (ExtendWithZeros(static_cast<uint32_t>(target - end)) != NoError) return Fail(ErrorWrite);
        } else if (std::fseek(mpStream, target, SEEK_SET) != 0) {
            return Fail(ErrorSeek);
        }
    }
    // Taken from the stream itself, so the counter agrees with it again after any kind of skip.
    mulPosition = static_cast<uint32_t>(std::ftell(mpStream));
    return Fail(NoError);
}

int32_t KXFile::ExtendWithZeros(uint32_t count) {
    static const uint8_t Zeros[4096] = {};
    while (count > 0) {
        // Written in blocks of at most 4,096: a count of 10,000 goes out as 4,096, 4,096 and
        // 1,808.
        const size_t step = std::min<size_t>(count, sizeof Zeros);
        if (std::fwrite(Zeros, 1, step, mpStream) != step) return ErrorWrite;
        count -= static_cast<uint32_t>(step);
    }
    return NoError;
}

uint32_t KXFile::Tell() const {
    // For a virtual file the stream's own position is not the answer, so the counter is used.
    // After Close it still gives the last position counted.
    if (mpStream == nullptr || mbVirtual) return mulPosition;
    return static_cast<uint32_t>(std::ftell(mpStream));
}

const char* KXFile::TranslateLastError() {
    switch (mlLastError) {
        case NoError: mstrLastError = "No error reported"; break;
        case ErrorFileNotFound: mstrLastError = "file not found"; break;
        case ErrorNotAnArchive: mstrLastError = "the file is not an archive file"; break;
        case ErrorArchiveStructure: mstrLastError = "incoherent archive structure"; break;
        case ErrorNotOpened: mstrLastError = "no file actually opened"; break;
        case ErrorRead: mstrLastError = "read error"; break;
        case ErrorWrite: mstrLastError = "write error"; break;
        case ErrorSeek: mstrLastError = "seek error"; break;
        case ErrorNoMemory: mstrLastError = "not enough memory to perform the operation"; break;
        default: mstrLastError = "unknown error"; break;
    }
    // The pointer leads into a member of this object and holds until the next call or the object's
    // end.
    return mstrLastError.c_str();
}

bool KXFile::DateOf(time_t time, KXFileDate& date) {
    struct tm local;
    if (localtime_r(&time, &local) == nullptr) return false;
    // The system counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1. The
    // result is in local time, and the milliseconds are 0 because time_t holds whole seconds.
    date.muYear = static_cast<uint16_t>(local.tm_year + 1900);
    date.muMonth = static_cast<uint16_t>(local.tm_mon + 1);
    date.muDayOfWeek = static_cast<uint16_t>(local.tm_wday);
    date.muDay = static_cast<uint16_t>(local.tm_mday);
    date.muHour = static_cast<uint16_t>(local.tm_hour);
    date.muMinute = static_cast<uint16_t>(local.tm_min);
    date.muSecond = static_cast<uint16_t>(local.tm_sec);
    date.muMilliseconds = 0;
    return true;
}

// All three dates were taken by Adopt at the open, so later changes to the file do not show.
bool KXFile::GetCreationDate(KXFileDate& date) const { return DateOf(mtCreation, date); }
bool KXFile::GetLastAccessDate(KXFileDate& date) const { return DateOf(mtLastAccess, date); }
bool KXFile::GetLastWriteDate(KXFileDate& date) const { return DateOf(mtLastWrite, date); }

bool KXFile::ReadLine(std::string& line) {
    line.clear();
    if (!mbLoading || mulPosition >= mulSize) return false;
    do {
        char c = 0;
        if (Serialize(static_cast<const void*>(&c), 1) != NoError) return false;
        if (c == '\n') break;
        if (c != '\r') line += c;
    } while (mulPosition < mulSize);
    // True means that more bytes follow, not that a line was read. For "ab\r\ncd" the first call
    // gives "ab" and true, the second "cd" and false, so a caller must still use the line that
    // comes with false.
    return mulPosition < mulSize;
}

// Unlike the byte version, this one keeps the line feed and any carriage return in the line and
// always answers true. The end of the file shows as an empty line, and a single odd byte at the
// end is dropped.
bool KXFile::ReadLine(std::wstring& line) {
    line.clear();
    while (mbLoading && mulPosition < mulSize) {
        uint16_t unit;
        if (SerializeValue(&unit, 2) != NoError) break;
        line += static_cast<wchar_t>(unit);
        if (unit == 0x000A) break;
    }
    return true;
}

// The two bytes read stay consumed whatever the answer is.
bool KXFile::IsUnicode() {
    uint16_t mark;
    return mbLoading && SerializeValue(&mark, 2) == NoError && mark == 0xFFFE;
}

void* KXFile::MapFileInMemory(const std::string& name, uint32_t access) {
    Close();
    // An object holds one mapping at a time, so pointers from an earlier call become invalid here,
    // even if the new mapping then fails.
    if (mpMappedData != nullptr) munmap(mpMappedData, mulMappedSize);
    if (miMapDescriptor >= 0) close(miMapDescriptor);
    mpMappedData = nullptr;
    miMapDescriptor = -1;

    int flags = O_RDONLY;
    int protection = PROT_NONE;
    switch (access & (MapRead | MapWrite)) {
        case MapRead | MapWrite: flags = O_RDWR; protection = PROT_READ | PROT_WRITE; break;
        case MapRead: protection = PROT_READ; break;
        case MapWrite: flags = O_WRONLY; protection = PROT_WRITE; break;
        default: break;
    }
    struct stat status;
    if (stat(name.c_str(), &status) != 0) {
        KXError(false, Source, __LINE__, "Unable to perform stat, %s", std::strerror(errno));
        return nullptr;
    }
    mulMappedSize = static_cast<uint32_t>(status.st_size);
    miMapDescriptor = open(name.c_str(), flags);
    if (miMapDescriptor < 0) {
        KXError(false, Source, __LINE__, "Unable to perform open, %s", std::strerror(errno));
        return nullptr;
    }
    // An empty file cannot be mapped: mmap refuses a length of 0, and the caller gets null after
    // the report.
    void* data = mmap(nullptr, mulMappedSize, protection, MAP_PRIVATE, miMapDescriptor, 0);
    if (data == MAP_FAILED) {
        // Kept before the close, which may change errno and so spoil the message.
        const int error = errno;
        close(miMapDescriptor);
        miMapDescriptor = -1;
        KXError(false, Source, __LINE__, "Unable to perform create file mapping, %s", std::strerror(error));
        return nullptr;
    }
    return mpMappedData = data;
}

bool KXFile::Exists(const std::string& requested) {
    const std::string path = Slashed(requested);
    // In the save folder, whatever bears the name (a link, a FIFO): the readers then refuse what
    // is no file of the game's.
    struct stat status;
    int error = 0;
    // GetStatus answers true when the path is one it takes charge of, and the error then tells
    // whether something is there. Other paths go on to the attempts below.
    if (KXOwnFolders::GetStatus(path, status, error)) return error == 0;
    // Presence is judged by opening, so outside the save folder a file the user may not read
    // counts as missing.
    if (FILE* file = OpenStream(path.c_str(), "r")) {
        std::fclose(file);
        return true;
    }
    // A folder is there too.
    if (errno == EISDIR) return true;
    // A name in another letter case counts as present, but the caller's spelling is left alone;
    // Open does the same search again.
    if (FILE* file = open_caseinsensitive(path.c_str(), "r")) {
        std::fclose(file);
        return true;
    }
    if (DIR* folder = opendir(path.c_str())) {
        closedir(folder);
        return true;
    }
    return false;
}

namespace {

// The file at that very path opened for reading (in the save folder through the folder opened and
// checked, no link followed), never waited on: its descriptor, or -1 with `error`.
int OpenExactly(const std::string& path, int& error) {
    int descriptor = -1;
    error = 0;
    // A false answer means that the path is none of the game's own folders, not that the open
    // failed. Only then is it opened as an ordinary path.
    if (!KXOwnFolders::OpenFile(Slashed(path), O_RDONLY, descriptor, error))
        descriptor = KXOwnFolders::OpenRegular(AT_FDCWD, Slashed(path), O_RDONLY, error);
    return descriptor;
}

}  // namespace

// Answers 0 or an error number. On any error the vector is empty, so half a file is never mistaken
// for a whole one.
int KXFile::ReadBytes(const std::string& path, std::vector<uint8_t>& bytes) {
    bytes.clear();
    int error = 0;
    const int descriptor = OpenExactly(path, error);
    if (descriptor < 0) return error;
    // Asked only once the file is open, so a missing file keeps its own error, and the descriptor
    // has to be closed on this way out.
    if (KXFileReplacement::IsRefused(KXFileReplacement::FaultKind::kRead, Slashed(path))) {
        close(descriptor);
        return KXFileReplacement::FaultError(EIO);
    }
    // No more than a file object can hold (its sizes are 32-bit).
    constexpr size_t kMostBytes = UINT32_MAX;
    uint8_t block[16 * 1024];
    // Ends at a read of 0 bytes or at an error. An interrupted read sets no error and is simply
    // tried again.
    for (ssize_t read; error == 0 && (read = ::read(descriptor, block, sizeof block)) != 0;) {
        if (read > 0 && bytes.size() + static_cast<size_t>(read) > kMostBytes) {
            error = EFBIG;
        } else if (read > 0) {
            bytes.insert(bytes.end(), block, block + read);
        } else if (errno != EINTR) {
            error = errno;
        }
    }
    close(descriptor);
    if (error != 0) bytes.clear();
    return error;
}

bool KXFile::HoldsBytes(const std::string& path, const void* data, size_t size) {
    int error = 0;
    const int descriptor = OpenExactly(path, error);
    if (descriptor < 0) return false;
    struct stat status{};
    // A different length settles the question without reading. For an empty file and a size of 0
    // the loop is skipped and the answer is true.
    bool same = fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) && static_cast<size_t>(status.st_size) == size;
    const auto* expected = static_cast<const char*>(data);
    char block[16 * 1024];
    for (size_t done = 0; same && done < size;) {
        // Never asks for more than is left to compare: 20,000 bytes are read as at most 16,384 and
        // then the rest. Short reads only take more turns.
        const ssize_t read = ::read(descriptor, block, std::min(sizeof block, size - done));
        if (read < 0 && errno == EINTR) continue;
        // A read of 0 means that the file became shorter after its size was taken, and counts as
        // different.
        same = read > 0 && std::memcmp(block, expected + done, static_cast<size_t>(read)) == 0;
        if (same) done += static_cast<size_t>(read);
    }
    close(descriptor);
    return same;
}

bool KXFile::Delete(const std::string& path) {
    int error = 0;
    // The error is copied into errno, so a caller finds the reason there whichever branch did the
    // work.
    if (KXOwnFolders::Remove(Slashed(path), error)) return (errno = error) == 0;
    return unlink(Slashed(path).c_str()) == 0;
}

bool KXFile::Rename(const std::string& from, const std::string& to) {
    int error = 0;
    if (KXOwnFolders::Rename(Slashed(from), Slashed(to), false, error)) return (errno = error) == 0;
    return std::rename(Slashed(from).c_str(), Slashed(to).c_str()) == 0;
}

bool KXFile::CreateNewDirectory(const std::string& path) {
    int error = 0;
    if (KXOwnFolders::MakeFolder(Slashed(path), error)) return (errno = error) == 0;
    // Nobody else may write in a folder the game makes, whatever the file mask or a default ACL of
    // its parent would let.
    return mkdir(Slashed(path).c_str(), 0755) == 0;
}

// On success the path names what was found, with the alternate folder put in front if it was found
// there. On failure it keeps the name asked for, with its slashes turned.
int32_t KXFile::GetValidPath(std::string& path, bool bAskCallback) {
    for (;;) {
        path = Slashed(path);
        if (Exists(path)) return NoError;
        for (const std::string& folder : mvectorAlternatePath) {
            const std::string candidate = folder + "/" + path;
            if (Exists(candidate)) {
                path = candidate;
                return NoError;
            }
        }
        // With bAskCallback false the search is made once and the callback stays silent. A
        // callback that answers true has the whole search repeated.
        if (mFileNotFoundCallback == nullptr || !bAskCallback || !mFileNotFoundCallback(path)) {
            return ErrorFileNotFound;
        }
    }
}

int32_t KXFile::AddAlternatePath(const std::string& folder) {
    // Folders are compared as plain text, so "Data" and "Data/" are two entries.
    if (std::find(mvectorAlternatePath.begin(), mvectorAlternatePath.end(), folder) != mvectorAlternatePath.end()) {
        return ErrorPathListed;
    }
    mvectorAlternatePath.push_back(folder);
    return NoError;
}

int32_t KXFile::RemoveAlternatePath(const std::string& folder) {
    const auto found = std::find(mvectorAlternatePath.begin(), mvectorAlternatePath.end(), folder);
    if (found == mvectorAlternatePath.end()) return ErrorPathNotListed;
    mvectorAlternatePath.erase(found);
    return NoError;
}

void KXFile::SetFileNotFoundCallback(bool (*callback)(const std::string&)) { mFileNotFoundCallback = callback; }

FILE* KXFile::open_caseinsensitive(const char* path, const char* mode) {
    char buffer[512];
    const size_t length = std::strlen(path);
    // The copy needs room for the terminator, so the longest path searched has 511 characters;
    // longer ones count as not found.
    if (length >= sizeof buffer) return nullptr;
    std::memcpy(buffer, path, length + 1);

    const char* folder = ".";
    const char* leaf = buffer;
    if (char* slash = std::strrchr(buffer, '/')) {
        *slash = '\0';
        // A slash at the very start was just overwritten, leaving an empty text, so the root must
        // be named outright.
        folder = slash == buffer ? "/" : buffer;
        leaf = slash + 1;
    }
    DIR* listing = opendir(folder);
    if (listing == nullptr) return nullptr;
    std::string found;
    while (const dirent* entry = readdir(listing)) {
        // Only the last part of the path is compared without regard to case: "Data/A.TXT" finds
        // "a.txt" in "Data" but not in "data". Names starting with a dot are passed over, and the
        // first match in listing order wins.
        if (entry->d_name[0] != '.' && EqualIgnoringAsciiCase(entry->d_name, leaf)) {
            found = std::string(folder) + "/" + entry->d_name;
            break;
        }
    }
    closedir(listing);
    if (found.empty()) return nullptr;
    std::fprintf(stderr, "*** Openining case insensitive: %s\n", found.c_str());
    return OpenStream(found.c_str(), mode);
}

// The given path in another case comes before the alternate folders, and in each of those the
// exact name comes before other cases.
FILE* KXFile::TryAlternatePath(const std::string& name, const char* mode) {
    if (FILE* stream = open_caseinsensitive(name.c_str(), mode)) return stream;
    for (const std::string& folder : mvectorAlternatePath) {
        const std::string path = folder + "/" + name;
        if (FILE* stream = OpenStream(path.c_str(), mode)) return stream;
        if (FILE* stream = open_caseinsensitive(path.c_str(), mode)) return stream;
    }
    return nullptr;
}

bool KXFile::IsBareLeafName(const std::string& name) {
    // The length 3 is needed to get the zero character into the set; without it the text would end
    // before it. Two dots are refused anywhere, so "a..b" fails as well as "..".
    return !name.empty() && name.find_first_of(std::string("/\\\0", 3)) == std::string::npos &&
           name.find("..") == std::string::npos;
}

// Affects every KXFile, since the list and the callback are shared. Files already open keep their
// streams.
void KXFile::ResetStatics() {
    mvectorAlternatePath.clear();
    mFileNotFoundCallback = nullptr;
}
