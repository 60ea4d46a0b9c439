// The file archives: the program-wide tables of open archives and archived files, and the
// archive mode of KXFile, in which transfers work inside one file's range of an archive.
#include "zozorev/core/KXFile.h"

#include <sys/stat.h>

#include <cstring>
#include <iterator>
#include <new>

#include "zozorev/core/KXArchiveEntry.h"
#include "zozorev/core/KXError.h"
#include "zozorev/core/KXFileArchiveEntry.h"

// Opening an archive checks its header, loads its table of entries and registers each listed name
// in the second map, where OpenFromArchive looks files up. An archived file has no stream of its
// own: each KXFile opened from an archive borrows the archive's one FILE and keeps its own
// position, so the stream may stand anywhere when a transfer begins. CloseArchive closes that
// stream, so the files opened from it must be finished with first.
std::map<std::string, KXArchiveEntry> KXFile::mapArchive;
std::map<std::string, KXFileArchiveEntry> KXFile::mapVirtualFile;

namespace {

constexpr char kArchiveMagic[7] = {'Q', 'R', 'V', 'A', 'R', 'C', '\0'};
// The magic takes bytes 0 to 6, its closing zero included, and the entry count bytes 12 to 15; the
// bytes between are not looked at.
constexpr uint32_t kHeaderSize = 16;
constexpr uint32_t kEntrySize = 88;
constexpr uint32_t kNameSize = 80;

// The casts come before the shifts because a byte promotes to a signed int, which a top byte of
// 0x80 or more would overflow when shifted by 24. The bytes 10 02 00 00 (hexadecimal) give 528.
uint32_t LittleEndian(const unsigned char* bytes) {
    return bytes[0] | static_cast<uint32_t>(bytes[1]) << 8 | static_cast<uint32_t>(bytes[2]) << 16 |
           static_cast<uint32_t>(bytes[3]) << 24;
}

// Reads the table of n entries that follows the header. -3 when the file cannot hold it.
int32_t ReadTable(FILE* stream, uint32_t count, uint64_t fileSize, std::vector<KXArchiveEntry::Item>& items) {
    const uint64_t tableSize = static_cast<uint64_t>(count) * kEntrySize;
    // The header size is tested first so that the subtraction cannot wrap. Refusing here also
    // bounds the allocations below by the file's real size: 192 bytes leave 176 for the table, so
    // a count of 2 passes and 3 (264 bytes) does not.
    if (fileSize < kHeaderSize || tableSize > fileSize - kHeaderSize)
        return KXFile::ErrorArchiveStructure;
    std::vector<unsigned char> table;
    try {
        table.resize(tableSize);
        items.resize(count);
    } catch (const std::bad_alloc&) {
        return KXFile::ErrorNoMemory;
    }
    if (std::fread(table.data(), 1, table.size(), stream) != table.size())
        return KXFile::ErrorArchiveStructure;
    for (uint32_t k = 0; k < count; ++k) {
        const unsigned char* entry = table.data() + static_cast<size_t>(k) * kEntrySize;
        const char* name = reinterpret_cast<const char*>(entry);
        // A name that fills all 80 bytes has no terminating zero, hence the bounded length.
        items[k].mstrName.assign(name, strnlen(name, kNameSize));
        items[k].mulFirst = LittleEndian(entry + kNameSize);
        items[k].mulSecond = LittleEndian(entry + kNameSize + 4);
    }
    return KXFile::NoError;
}

}  // namespace

int32_t KXFile::OpenArchive(const std::string& name) {
    // An archive already open counts as success and its table is not read again.
    if (mapArchive.count(name) != 0)
        return NoError;
    struct stat status;
    if (stat(name.c_str(), &status) != 0)
        return ErrorFileNotFound;
    FILE* stream = std::fopen(name.c_str(), "rb");
    if (stream == nullptr)
        return ErrorFileNotFound;

    unsigned char header[kHeaderSize];
    if (std::fread(header, 1, sizeof(header), stream) != sizeof(header) ||
        std::memcmp(header, kArchiveMagic, sizeof(kArchiveMagic)) != 0) {
        std::fclose(stream);
        return ErrorNotAnArchive;
    }
    KXArchiveEntry archive;
    archive.mulCount = LittleEndian(header + 12);
    const int32_t read = ReadTable(stream, archive.mulCount, static_cast<uint64_t>(status.st_size), archive.mvectorEntries);
    if (read != NoError) {
        std::fclose(stream);
        return read;
    }
    archive.mpStream = stream;
    for (const KXArchiveEntry::Item& item : archive.mvectorEntries) {
        // emplace keeps an entry that is already there, so the first archive opened with a name
        // provides that file.
        mapVirtualFile.emplace(item.mstrName, KXFileArchiveEntry{name, stream, item.mulFirst, item.mulSecond,
                                                                 status.st_ctime, status.st_atime, status.st_mtime});
    }
    // The move takes the entries out of the local object, so it must follow the loop that reads
    // them.
    mapArchive.emplace(name, std::move(archive));
    return NoError;
}

int32_t KXFile::CloseArchive(const std::string& name) {
    const auto archive = mapArchive.find(name);
    if (archive == mapArchive.end())
        return ErrorFileNotFound;
    for (const KXArchiveEntry::Item& item : archive->second.mvectorEntries) {
        const auto file = mapVirtualFile.find(item.mstrName);
        // This also happens for a name listed twice in one archive: its first occurrence erases
        // the entry and the second finds none.
        if (file == mapVirtualFile.end()) {
            KXError(false, "zozorev/KXFile", __LINE__, "Warning, unable to find a file entry while closing an archive");
            continue;
        }
        // A name listed first by another archive stays with it.
        if (file->second.mstrArchive == name)
            mapVirtualFile.erase(file);
    }
    std::fclose(archive->second.mpStream);
    // This must stay last: CloseAllArchives passes this node's own key as the name, and the erase
    // destroys it.
    mapArchive.erase(archive);
    return NoError;
}

int32_t KXFile::CloseAllArchives() {
    int32_t result = NoError;
    while (!mapArchive.empty() && result == NoError)
        result = CloseArchive(mapArchive.begin()->first);
    return result;
}

uint16_t KXFile::GetNumberOfArchiveEntries() {
    return static_cast<uint16_t>(mapVirtualFile.size());
}

bool KXFile::GetArchiveEntry(uint16_t index, std::string& name, KXFileArchiveEntry& entry) {
    if (index >= mapVirtualFile.size())
        return false;
    // The index follows the alphabetical order of the names, so opening or closing an archive can
    // shift it.
    const auto file = std::next(mapVirtualFile.begin(), index);
    name = file->first;
    entry = file->second;
    return true;
}

int32_t KXFile::OpenFromArchive(const std::string& name) {
    Close();
    const auto file = mapVirtualFile.find(name);
    if (file == mapVirtualFile.end())
        return Fail(ErrorFileNotFound);
    const KXFileArchiveEntry& entry = file->second;
    struct stat status;
    // An entry's range is checked here, not when the table is read, so one bad entry does not keep
    // the whole archive from opening.
    if (fstat(fileno(entry.mpStream), &status) != 0 ||
        static_cast<uint64_t>(entry.mulFirst) + entry.mulSecond > static_cast<uint64_t>(status.st_size))
        return Fail(ErrorArchiveStructure);

    mpStream = entry.mpStream;
    mbOwnsStream = false;
    mbLoading = true;
    mbVirtual = true;
    mulVirtualOffset = entry.mulFirst;
    mulSize = entry.mulSecond;
    mulPosition = 0;
    mtCreation = entry.mtCreation;
    mtLastAccess = entry.mtLastAccess;
    mtLastWrite = entry.mtLastWrite;
    return Fail(NoError);
}

int32_t KXFile::PrepareArchivedTransfer(int32_t byteCount) {
    // A transfer that would pass the file's end is refused whole, not shortened.
    if (static_cast<uint64_t>(mulPosition) + static_cast<uint32_t>(byteCount) > mulSize)
        return ErrorRead;
    const uint64_t target = static_cast<uint64_t>(mulVirtualOffset) + mulPosition;
    // Another file of the archive may have moved the shared stream, so its place is compared each
    // time. With an offset of 4096 and a position of 10 the stream must stand at 4106.
    if (static_cast<uint64_t>(std::ftell(mpStream)) != target && std::fseek(mpStream, static_cast<long>(target), SEEK_SET) != 0)
        return ErrorSeek;
    return NoError;
}

int32_t KXFile::SkipArchived(int32_t offset, uint32_t origin) {
    const int64_t base = origin == FromStart ? 0 : origin == FromCurrent ? mulPosition : mulSize;
    // Signed 64-bit arithmetic lets a negative result show: in a file of 100 bytes, -20 from the
    // end gives 80. A position past the end is accepted, and PrepareArchivedTransfer then refuses
    // the transfer.
    const int64_t position = base + offset;
    // Before the archived file's first byte is outside it, as before a plain file's start.
    if (position < 0 || position > UINT32_MAX)
        return ErrorSeek;
    if (std::fseek(mpStream, static_cast<long>(mulVirtualOffset + position), SEEK_SET) != 0)
        return ErrorSeek;
    // Set only once the seek has succeeded, so a failed one leaves the position as it was.
    mulPosition = static_cast<uint32_t>(position);
    return NoError;
}
