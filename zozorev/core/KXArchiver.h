#ifndef ZOZOREV_CORE_KXARCHIVER_H
#define ZOZOREV_CORE_KXARCHIVER_H

#include <cstdint>
#include <string>

#include "zozorev/core/KXList.h"

// One entry to be packed: its path as built from the source folder, and its size (0 for a folder).
struct KXArchiverProcessItem {
    std::string mstrPath;
    uint32_t mulSize = 0;
};

// What the progress callback sees of each entry, before the entry is handled.
struct KXArchiverInfo {
    const char* mpName;
    uint32_t mulIndex;
    uint32_t mulCount;
    uint32_t mulSize;  // 0 for a folder
};

using KXArchiverProgress = bool (*)(KXArchiverInfo* info);

// Packs a folder tree into one bzip2 stream and unpacks it under another folder.
//
// The uncompressed stream is the magic "PAK ", the entry count, then each entry: the length of
// its path with the terminating zero, the size of its data (0 for a folder), the path and the data.
// Every number is 32 bits big-endian. Entry 0 is the source folder as given; the tree follows
// depth-first in listing order, each folder just before its contents. Empty files are not packed.
class KXArchiver {
public:
    virtual ~KXArchiver() = default;

    // Appends every folder and non-empty file below the folder, depth-first. Symbolic links to
    // folders are not followed. Always true; a folder that cannot be listed adds nothing.
    static bool AddFilesToProcessList(const std::string& directory, KXList<KXArchiverProcessItem>& list);
    // False when the archive cannot be written or a file of the tree cannot be read whole; the
    // incomplete archive is then removed. `progress` may be null.
    static bool CreateArchiveFromDirectory(const std::string& archive, const std::string& directory,
                                           KXArchiverProgress progress);
    // Re-creates the archive's entries under the folder. Never writes outside it: an entry whose
    // path is absolute or holds "..", or that would not land under the folder, is refused and
    // makes the result false. A damaged archive (wrong magic, a path of more than 255 bytes,
    // a short read) or a file that cannot be written ends the extraction with false.
    static bool ExtractArchiveToDirectory(const std::string& archive, const std::string& directory,
                                          KXArchiverProgress progress);

    // The longest path an entry may hold, without its terminating zero.
    static constexpr uint32_t MaxPathLength = 255;
};

#endif
