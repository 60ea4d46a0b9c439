/*
 * Packs a folder tree into one bzip2 stream and unpacks it again. The stream holds a magic and an
 * entry count, then for each entry its path length, data length, path and data, with the numbers
 * in big-endian order; a data length of 0 marks a folder. Packing lists the tree first, because
 * the count precedes the entries, and puts each folder ahead of its contents so that unpacking can
 * create it in time. Unpacking checks each path before writing to it, and still reads the data of
 * a refused entry to reach the next one.
 */
#include "zozorev/core/KXArchiver.h"

#include <bzlib.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "zozorev/core/KXFile.h"

namespace {

constexpr unsigned char kMagic[4] = {'P', 'A', 'K', ' '};
// Files are moved through one buffer of this size, whatever their size.
constexpr uint32_t kChunkSize = 64 * 1024;

// Shifts make the order the same on any host: 0x00000102 is stored as 00 00 01 02.
void PutBigEndian(unsigned char* out, uint32_t value) {
    out[0] = static_cast<unsigned char>(value >> 24);
    out[1] = static_cast<unsigned char>(value >> 16);
    out[2] = static_cast<unsigned char>(value >> 8);
    out[3] = static_cast<unsigned char>(value);
}

uint32_t GetBigEndian(const unsigned char* in) {
    return static_cast<uint32_t>(in[0]) << 24 | static_cast<uint32_t>(in[1]) << 16 |
           static_cast<uint32_t>(in[2]) << 8 | in[3];
}

bool Write(BZFILE* out, const void* data, uint32_t size) {
    // BZ2_bzwrite answers the full length or -1, so one call is enough, unlike write() below.
    return size == 0 || BZ2_bzwrite(out, const_cast<void*>(data), static_cast<int>(size)) == static_cast<int>(size);
}

// BZ2_bzread may give less than asked, so this loops until the size is met. The end of the stream
// before that counts as a failure, as an error does, so a truncated archive is noticed.
bool Read(BZFILE* in, void* data, uint32_t size) {
    auto* bytes = static_cast<unsigned char*>(data);
    while (size > 0) {
        const int got = BZ2_bzread(in, bytes, static_cast<int>(size));
        if (got <= 0)
            return false;
        bytes += got;
        size -= static_cast<uint32_t>(got);
    }
    return true;
}

bool WriteToDescriptor(int descriptor, const unsigned char* data, uint32_t size) {
    while (size > 0) {
        // A single write() may take only part of the data; the loop goes on with the rest.
        const ssize_t written = write(descriptor, data, size);
        if (written <= 0)
            return false;
        data += written;
        size -= static_cast<uint32_t>(written);
    }
    return true;
}

// Moves `size` bytes of the archive into the descriptor, or drops them when it is negative.
bool CopyOut(BZFILE* in, uint32_t size, std::vector<unsigned char>& buffer, int descriptor) {
    // The buffer must hold kChunkSize bytes. A size of 150000 passes through it as 65536, 65536
    // and 18928.
    while (size > 0) {
        const uint32_t part = size < kChunkSize ? size : kChunkSize;
        if (!Read(in, buffer.data(), part))
            return false;
        if (descriptor >= 0 && !WriteToDescriptor(descriptor, buffer.data(), part))
            return false;
        size -= part;
    }
    return true;
}

void PutProgress(KXArchiverProgress progress, const char* name, uint32_t index, uint32_t count, uint32_t size) {
    if (progress == nullptr)
        return;
    // The info lives in this call's frame, so the callback may use the pointer only until it
    // returns.
    KXArchiverInfo info{name, index, count, size};
    progress(&info);
}

// Writes the entry's lengths and path.
bool WriteEntryHeader(BZFILE* out, const std::string& path, uint32_t size) {
    unsigned char lengths[8];
    // The length counts the closing NUL: "a/b" is stored as 4 and its NUL is written too, which
    // the reader checks.
    PutBigEndian(lengths, static_cast<uint32_t>(path.size() + 1));
    PutBigEndian(lengths + 4, size);
    return Write(out, lengths, sizeof(lengths)) && Write(out, path.c_str(), static_cast<uint32_t>(path.size() + 1));
}

bool PackItem(BZFILE* out, const KXArchiverProcessItem& item, uint32_t index, uint32_t count,
              KXArchiverProgress progress, std::vector<unsigned char>& buffer) {
    // The reader's name buffer takes MaxPathLength characters and a NUL, so an archive with a
    // longer path could not be unpacked.
    if (item.mstrPath.size() > KXArchiver::MaxPathLength)
        return false;
    if (item.mulSize == 0) {
        PutProgress(progress, item.mstrPath.c_str(), index, count, 0);
        return WriteEntryHeader(out, item.mstrPath, 0);
    }

    KXFile file;
    if (file.Open(item.mstrPath, KXFile::ModeRead) != KXFile::NoError)
        return false;
    PutProgress(progress, item.mstrPath.c_str(), index, count, item.mulSize);
    // A file emptied since it was listed would read back as a folder.
    uint32_t size = file.GetSize();
    // The header takes the size of the file as opened, not as listed, so that it agrees with the
    // number of bytes copied below.
    if (size == 0 || !WriteEntryHeader(out, item.mstrPath, size))
        return false;
    while (size > 0) {
        const uint32_t part = size < kChunkSize ? size : kChunkSize;
        if (file.Serialize(buffer.data(), static_cast<int32_t>(part)) != KXFile::NoError || !Write(out, buffer.data(), part))
            return false;
        size -= part;
    }
    return true;
}

// Whether a stored path stays below the folder it is joined to: relative, not empty, and with
// no ".." component.
bool IsContainedPath(const std::string& path) {
    if (path.empty() || path[0] == '/')
        return false;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        // Whole components are compared, so "a..b" passes and "a/../b" does not. For "a/b" the
        // rounds start at 0 and 2; the next start, 4, is past the size and ends the loop.
        if (path.compare(start, end - start, "..") == 0)
            return false;
        start = end + 1;
    }
    return true;
}

// Empty when the path does not exist or cannot be resolved, which both callers treat as a failure.
std::string RealPath(const std::string& path) {
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : std::string();
}

// Whether the folder that will hold the target resolves, through any link, under the root
// (itself a resolved path).
bool ParentResolvesUnder(const std::string& target, const std::string& root) {
    // The target itself may not exist yet, so its parent is resolved instead.
    const std::string parent = RealPath(target.substr(0, target.rfind('/')));
    if (parent.empty())
        return false;
    // A bare prefix test would accept /data2 for the root /data, so a slash must follow the root.
    // The root "/" already ends in one and is tested on its own.
    return parent == root || (parent.size() > root.size() && parent.compare(0, root.size(), root) == 0 &&
                              (root == "/" || parent[root.size()] == '/'));
}

bool ExtractEntries(BZFILE* in, const std::string& directory, KXArchiverProgress progress) {
    unsigned char header[8];
    if (!Read(in, header, sizeof(header)) || std::memcmp(header, kMagic, sizeof(kMagic)) != 0)
        return false;
    const uint32_t count = GetBigEndian(header + 4);
    // The destination folder must exist beforehand; it is not created here.
    const std::string root = RealPath(directory);
    if (root.empty())
        return false;

    std::vector<unsigned char> buffer(kChunkSize);
    char name[KXArchiver::MaxPathLength + 1];
    // A refused path does not stop the run: the other entries are still unpacked, and the result
    // is false at the end.
    bool refused = false;
    for (uint32_t index = 0; index < count; ++index) {
        unsigned char lengths[8];
        if (!Read(in, lengths, sizeof(lengths)))
            return false;
        const uint32_t length = GetBigEndian(lengths);
        const uint32_t size = GetBigEndian(lengths + 4);
        // The length is read from the archive, so it is checked against the buffer before the read
        // fills it. The NUL at the end makes the name a proper C string for the uses below.
        if (length == 0 || length > sizeof(name) || !Read(in, name, length) || name[length - 1] != '\0')
            return false;
        PutProgress(progress, name, index, count, size);

        const std::string path(name);
        const std::string target = directory + "/" + path;
        // The first test looks at the text alone, the second at links on the disk. An entry whose
        // parent folder does not exist is refused too, so the order of entries matters.
        if (!IsContainedPath(path) || !ParentResolvesUnder(target, root)) {
            refused = true;
            if (!CopyOut(in, size, buffer, -1))
                return false;
            continue;
        }
        if (size == 0) {
            // An existing folder is fine.
            mkdir(target.c_str(), 0744);
            continue;
        }
        // Never through a link: the file is written where the path says, or not at all.
        const int descriptor = open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, 0666);
        if (descriptor < 0)
            return false;
        const bool copied = CopyOut(in, size, buffer, descriptor);
        // The descriptor is closed whether or not the copy worked, and an error from close counts,
        // since some file systems report a failed write only then.
        if (close(descriptor) != 0 || !copied)
            return false;
    }
    return !refused;
}

}  // namespace

// Goes depth first, adding a folder before what is in it. A folder that cannot be opened adds
// nothing and is not an error.
bool KXArchiver::AddFilesToProcessList(const std::string& directory, KXList<KXArchiverProcessItem>& list) {
    DIR* listing = opendir(directory.c_str());
    if (listing == nullptr)
        return true;
    while (const dirent* entry = readdir(listing)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        const std::string path = directory + "/" + entry->d_name;
        struct stat status;
        // lstat describes a link itself, so a link to a folder is not entered and cannot cause
        // endless recursion.
        if (lstat(path.c_str(), &status) != 0)
            continue;
        if (S_ISDIR(status.st_mode)) {
            list.InsertLast(KXArchiverProcessItem{path, 0});
            AddFilesToProcessList(path, list);
            continue;
        }
        // A link to a file packs the file; a link to a folder is not followed.
        if (S_ISLNK(status.st_mode) && stat(path.c_str(), &status) != 0)
            continue;
        // For a link, stat has replaced the status with that of its target, so the size and type
        // are the target's.
        const auto size = static_cast<uint32_t>(status.st_size);
        // Empty files are left out, because their size of 0 would read back as a folder.
        if (S_ISREG(status.st_mode) && size != 0)
            list.InsertLast(KXArchiverProcessItem{path, size});
    }
    closedir(listing);
    return true;
}

bool KXArchiver::CreateArchiveFromDirectory(const std::string& archive, const std::string& directory,
                                            KXArchiverProgress progress) {
    KXList<KXArchiverProcessItem> list;
    // The folder itself is the first entry, so unpacking creates it before its contents.
    list.InsertLast(KXArchiverProcessItem{directory, 0});
    AddFilesToProcessList(directory, list);

    BZFILE* out = BZ2_bzopen(archive.c_str(), "wb");
    if (out == nullptr)
        return false;
    const auto count = static_cast<uint32_t>(list.GetSize());
    unsigned char header[8];
    std::memcpy(header, kMagic, sizeof(kMagic));
    PutBigEndian(header + 4, count);
    bool packed = Write(out, header, sizeof(header));

    std::vector<unsigned char> buffer(kChunkSize);
    for (uint32_t index = 0; packed && index < count; ++index)
        packed = PackItem(out, list[static_cast<int32_t>(index)], index, count, progress, buffer);
    BZ2_bzclose(out);
    // A partial archive is removed, as its header would promise more entries than it holds.
    if (!packed)
        std::remove(archive.c_str());
    return packed;
}

bool KXArchiver::ExtractArchiveToDirectory(const std::string& archive, const std::string& directory,
                                           KXArchiverProgress progress) {
    BZFILE* in = BZ2_bzopen(archive.c_str(), "rb");
    if (in == nullptr)
        return false;
    // ExtractEntries returns from many places; the stream is closed here for all of them.
    const bool extracted = ExtractEntries(in, directory, progress);
    BZ2_bzclose(in);
    return extracted;
}
