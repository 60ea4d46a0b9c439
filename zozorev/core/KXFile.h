// The file object of the whole system. One object is opened in one direction, reading or
// writing, and every persistent type has one Serialize(KXFile&) that runs the same steps both
// ways. Single values are little-endian on disk whatever the host.
//
// A missing file is looked for elsewhere: its leaf name without regard to case, then under each
// alternate folder, then (for reading) the file-not-found callback may ask for a retry. Reading
// never waits: only a regular file is read (a FIFO, a device or a socket is refused as a folder
// is). A file of the save folder (zozorev/core/KXOwnFolders.h) is that very name alone, opened,
// tested, removed and renamed through the folder opened and checked, a link never followed.
#pragma once

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <map>
#include <string>
#include <vector>

struct KXArchiveEntry;
struct KXFileArchiveEntry;

// A file time in local time.
struct KXFileDate {
    uint16_t muYear;         // the calendar year
    uint16_t muMonth;        // 1 to 12
    uint16_t muDayOfWeek;    // 0 = Sunday
    uint16_t muDay;          // 1 to 31
    uint16_t muHour;
    uint16_t muMinute;
    uint16_t muSecond;
    uint16_t muMilliseconds; // always 0
};

class KXFile {
public:
    // Open modes.
    static constexpr int32_t ModeRead = 1;      // "rb"
    static constexpr int32_t ModeWrite = 2;     // "wb"
    static constexpr int32_t ModeAppend = 4;    // "ab"
    static constexpr int32_t ModeCreate = 8;    // "wb"

    // Error codes, as returned and kept by the last operation.
    static constexpr int32_t NoError = 0;
    static constexpr int32_t ErrorFileNotFound = -1;
    static constexpr int32_t ErrorNotAnArchive = -2;
    static constexpr int32_t ErrorArchiveStructure = -3;
    static constexpr int32_t ErrorNotOpened = -4;
    static constexpr int32_t ErrorRead = -5;
    static constexpr int32_t ErrorWrite = -6;
    static constexpr int32_t ErrorSeek = -7;
    static constexpr int32_t ErrorNoMemory = -8;
    // Answered by AddAlternatePath / RemoveAlternatePath only, never kept.
    static constexpr int32_t ErrorPathListed = -10;
    static constexpr int32_t ErrorPathNotListed = -11;

    // Skip origins.
    static constexpr uint32_t FromStart = 0;
    static constexpr uint32_t FromCurrent = 1;
    static constexpr uint32_t FromEnd = 2;

    // The stream version of the files this version writes (the save-game header's).
    static constexpr uint32_t CurrentStreamVersion = 48;

    // MapFileInMemory access bits.
    static constexpr uint32_t MapRead = 1;
    static constexpr uint32_t MapWrite = 2;

    KXFile();
    KXFile(const std::string& name, int32_t mode);
    // Wraps a stream opened elsewhere, reading when `loading`; the object never closes it.
    KXFile(FILE* stream, bool loading);
    ~KXFile();
    KXFile(const KXFile&) = delete;
    KXFile& operator=(const KXFile&) = delete;

    // 0, or -1 when the file cannot be opened (after the fall-backs). Closes a previous stream.
    int32_t Open(const std::string& name, int32_t mode);
    // Opening from the archive table: -1 in every case.
    int32_t VirtualOpen(const std::string& name);
    void Close();

    // Transfers in the object's direction. Each answers 0 or a negative error code and keeps it.
    // A typed overload moves one little-endian value when byteCount is the value's size, else
    // byteCount bytes as they lie in memory (the caller then owns the byte order).
    int32_t Serialize(uint16_t* value, int32_t byteCount);
    int32_t Serialize(int16_t* value, int32_t byteCount);
    int32_t Serialize(int32_t* value, int32_t byteCount);
    int32_t Serialize(uint32_t* value, int32_t byteCount);
    int32_t Serialize(long long* value, int32_t byteCount);
    int32_t Serialize(unsigned long long* value, int32_t byteCount);
    // byteCount / 4 booleans (callers pass 4 per boolean), one byte each on disk: 1 or 0;
    // any non-zero byte reads as true.
    int32_t Serialize(bool* value, int32_t byteCount);
    // byteCount / 4 floats, each as its 32-bit pattern, little-endian.
    int32_t Serialize(float* value, int32_t byteCount);
    // Raw bytes. When reading, `data` is filled.
    int32_t Serialize(const void* data, int32_t byteCount);
    // The host's long is 64 bits; the system's long is int32_t. Doubles and wide characters have
    // no file form of their own.
    int32_t Serialize(long* value, int32_t byteCount) = delete;
    int32_t Serialize(unsigned long* value, int32_t byteCount) = delete;
    int32_t Serialize(double* value, int32_t byteCount) = delete;
    int32_t Serialize(wchar_t* value, int32_t byteCount) = delete;

    // Moves to offset from the origin (FromStart, FromCurrent, FromEnd): 0, -4 or -7. While
    // writing, a target past the end of the file extends it with zero bytes.
    int32_t Skip(int32_t offset, uint32_t origin);
    // The current position.
    uint32_t Tell() const;

    // The text of the last error code. The characters live until the next call.
    const char* TranslateLastError();

    bool GetCreationDate(KXFileDate& date) const;
    bool GetLastAccessDate(KXFileDate& date) const;
    bool GetLastWriteDate(KXFileDate& date) const;
    // The nanoseconds of the last write past its date's second, from the same reading as the
    // date (0 when the file was not found at its opening).
    int64_t GetLastWriteNanoseconds() const { return mllLastWriteNanoseconds; }

    // One line of 8-bit text, CR and LF dropped. False at the end of the file, including with
    // the last line when it has no line feed.
    bool ReadLine(std::string& line);
    // One line of 16-bit little-endian units, CR and LF kept. Always true.
    bool ReadLine(std::wstring& line);
    // Reads two bytes: whether they are FE FF.
    bool IsUnicode();

    // Maps the whole file privately (MapRead / MapWrite bits). Null after a non-fatal report.
    // The mapping lives until the object is destroyed.
    void* MapFileInMemory(const std::string& name, uint32_t access);

    bool IsOpen() const { return mpStream != nullptr; }
    bool IsLoading() const { return mbLoading; }
    uint32_t GetSize() const { return mulSize; }
    uint32_t GetPosition() const { return mulPosition; }
    int32_t GetLastError() const { return mlLastError; }
    // Why the last Open failed, in the system's numbers as ReadBytes tells them (ENOENT when
    // nothing was found, EISDIR, ENXIO, ELOOP, EACCES, EIO); 0 after one that opened.
    int GetOpenError() const { return miOpenError; }
    FILE* GetStream() const { return mpStream; }
    uint32_t GetMappedSize() const { return mulMappedSize; }
    // The format version of the stream being transferred; readers compare it with their gates.
    uint32_t GetStreamVersion() const { return mulStreamVersion; }
    void SetStreamVersion(uint32_t version) { mulStreamVersion = version; }

    // Path operations. Backslashes are read as slashes.
    static bool Exists(const std::string& path);
    // Whether the file at `path` (that very name: no fall-back) holds exactly these bytes, read
    // without writing anything: a writer that would write the same bytes again leaves it as it is.
    static bool HoldsBytes(const std::string& path, const void* data, size_t size);
    // The file at `path` (that very name: no fall-back) read whole into `bytes`: 0, or why it
    // could not be, in the system's numbers (ENOENT when nothing bears the name, EISDIR for a
    // folder, ENXIO for what is no plain file, ELOOP for a link in the save folder, EACCES for a
    // file this user may not read, EIO for a disk that fails, EFBIG past the 4 GiB a file object
    // can hold), `bytes` then empty. A file the disk's fault seam refuses to read
    // (KXFileReplacement::FaultKind::kRead) answers the fault's error once it is opened.
    static int ReadBytes(const std::string& path, std::vector<uint8_t>& bytes);
    static bool Delete(const std::string& path);
    static bool Rename(const std::string& from, const std::string& to);
    // A folder made readable by all and writable by this user alone (0755): the save folder or a
    // player's folder through KXOwnFolders::MakeFolder, any other by its path.
    static bool CreateNewDirectory(const std::string& path);
    // 0 with `path` rewritten to where the file was found, or -1.
    static int32_t GetValidPath(std::string& path, bool bAskCallback);
    static int32_t AddAlternatePath(const std::string& folder);
    static int32_t RemoveAlternatePath(const std::string& folder);
    // The callback answers true to have the lookup retried.
    static void SetFileNotFoundCallback(bool (*callback)(const std::string& name));
    // Opens the path with its leaf matched without regard to ASCII case (the folder must match
    // exactly). Null when not found or when the path does not fit in 511 characters.
    static FILE* open_caseinsensitive(const char* path, const char* mode);
    // The case-insensitive leaf, then each alternate folder. Null when none opens.
    static FILE* TryAlternatePath(const std::string& name, const char* mode);
    // Whether a name that comes from data may be joined to a folder: a bare leaf name, not empty,
    // with no '/', '\\', ".." or NUL.
    static bool IsBareLeafName(const std::string& name);

    // Test seam: forgets the alternate folders and the file-not-found callback.
    static void ResetStatics();

    // File archives (KXArchiveEntry.h, KXFileArchiveEntry.h): a 16-byte header ("QRVARC", a
    // zero byte, 5 bytes, the entry count) and 88-byte entries (an 80-byte zero-terminated name,
    // the offset and the length of the file's bytes in the archive), all little-endian.
    // Opening an archive lists its files by name; the first archive to list a name keeps it.
    // 0, -1 (cannot open), -2 (not an archive), -3 (table truncated) or -8 (no memory).
    static int32_t OpenArchive(const std::string& name);
    // Forgets the archive and the names that point into it, and closes its stream: files opened
    // from it must be closed first. 0, or -1 when no archive of that name is open.
    static int32_t CloseArchive(const std::string& name);
    // Closes the archives in name order; the result of the last close, 0 when there were none.
    static int32_t CloseAllArchives();
    // The number of archived files listed, modulo 65,536.
    static uint16_t GetNumberOfArchiveEntries();
    // The index-th archived file in name order; false when the index is not below the count.
    static bool GetArchiveEntry(uint16_t index, std::string& name, KXFileArchiveEntry& entry);
    // Opens a file listed by an open archive, for reading inside its range of the archive's
    // stream: 0, -1 when no open archive lists it, -3 when its range lies outside the archive.
    // Open never looks into the archives (VirtualOpen answers -1).
    int32_t OpenFromArchive(const std::string& name);

    static std::map<std::string, KXArchiveEntry> mapArchive;
    static std::map<std::string, KXFileArchiveEntry> mapVirtualFile;

private:
    template <typename T> int32_t SerializeValue(T* value, int32_t byteCount);
    int32_t Fail(int32_t code) { return mlLastError = code; }
    // A file of the save folder (zozorev/core/KXOwnFolders.h) opened, that very name and only a
    // regular file, through the folder opened and checked.
    int32_t OpenSaved(const std::string& name, int32_t mode);
    // The stream opened taken as the object's, with the file's dates and size.
    int32_t Adopt(FILE* stream, int32_t mode);
    int32_t ExtendWithZeros(uint32_t count);
    static bool DateOf(time_t time, KXFileDate& date);
    // Archive mode: places the shared stream for a transfer of byteCount bytes (0, -5 past the
    // end of the archived file, -7), and moves inside the archived file.
    int32_t PrepareArchivedTransfer(int32_t byteCount);
    int32_t SkipArchived(int32_t offset, uint32_t origin);

    FILE* mpStream = nullptr;
    bool mbOwnsStream = true;
    bool mbLoading = false;
    uint32_t mulSize = 0;
    uint32_t mulPosition = 0;
    int32_t mlLastError = NoError;
    int miOpenError = 0;
    std::string mstrLastError;
    bool mbVirtual = false;
    uint32_t mulVirtualOffset = 0;
    int miMapDescriptor = -1;
    void* mpMappedData = nullptr;
    uint32_t mulMappedSize = 0;
    time_t mtCreation = 0;
    time_t mtLastAccess = 0;
    time_t mtLastWrite = 0;
    int64_t mllLastWriteNanoseconds = 0;
    uint32_t mulStreamVersion = CurrentStreamVersion;

    static std::vector<std::string> mvectorAlternatePath;
    static bool (*mFileNotFoundCallback)(const std::string& name);
};
