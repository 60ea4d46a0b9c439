// Writes file archives, the files that KXFile::OpenArchive lists: a 16-byte header ("QRVARC",
// a zero byte, five zero bytes, the entry count), one 88-byte entry per file (its name padded
// with zero bytes to 80, the offset of its bytes in the archive, their length), then the files'
// bytes in entry order. Every number is little-endian.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class FileArchiveWriter {
public:
    static constexpr uint32_t MaxNameLength = 79;

    // False, adding nothing, when the name does not fit its entry.
    bool Add(const std::string& name, const std::string& bytes);
    // Writes the archive through KXFile; false when a write fails.
    bool Write(const std::string& path) const;

private:
    struct File {
        std::string mstrName;
        std::string mstrBytes;
    };
    std::vector<File> mvectorFiles;
};
