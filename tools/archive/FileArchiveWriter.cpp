/*
 * Gathers named byte strings in memory and writes them out as one archive in a single forward
 * pass. Nothing is patched afterwards: the offsets in the entry table are worked out from the
 * entry count and the sizes, so both loops must take the files in the same order.
 */
#include "tools/archive/FileArchiveWriter.h"

#include "zozorev/core/KXFile.h"

namespace {

constexpr char kMagic[7] = {'Q', 'R', 'V', 'A', 'R', 'C', '\0'};
constexpr uint32_t kHeaderSize = 16;
constexpr uint32_t kEntrySize = 88;
constexpr uint32_t kNameSize = 80;

}  // namespace

bool FileArchiveWriter::Add(const std::string& name, const std::string& bytes) {
    // A zero byte inside the name would end it early in its padded field.
    if (name.size() > MaxNameLength || name.find('\0') != std::string::npos)
        return false;
    mvectorFiles.push_back(File{name, bytes});
    return true;
}

bool FileArchiveWriter::Write(const std::string& path) const {
    KXFile file;
    if (file.Open(path, KXFile::ModeWrite) != KXFile::NoError)
        return false;
    const char reserved[5] = {};
    uint32_t count = static_cast<uint32_t>(mvectorFiles.size());
    // After a failure && skips the remaining writes, but the file is still closed.
    bool written = file.Serialize(kMagic, sizeof(kMagic)) == KXFile::NoError &&
                   file.Serialize(reserved, sizeof(reserved)) == KXFile::NoError &&
                   file.Serialize(&count, 4) == KXFile::NoError;

    // With two files, the first of 10 bytes, the offsets are 16 + 2 * 88 = 192 and 202.
    uint32_t offset = kHeaderSize + count * kEntrySize;
    for (const File& entry : mvectorFiles) {
        char name[kNameSize] = {};
        entry.mstrName.copy(name, MaxNameLength);
        uint32_t length = static_cast<uint32_t>(entry.mstrBytes.size());
        written = written && file.Serialize(name, kNameSize) == KXFile::NoError &&
                  file.Serialize(&offset, 4) == KXFile::NoError && file.Serialize(&length, 4) == KXFile::NoError;
        offset += length;
    }
    for (const File& entry : mvectorFiles) {
        written = written && (entry.mstrBytes.empty() ||
                              file.Serialize(entry.mstrBytes.data(), static_cast<int32_t>(entry.mstrBytes.size())) ==
                                  KXFile::NoError);
    }
    file.Close();
    return written;
}
