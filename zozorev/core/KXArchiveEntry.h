#ifndef ZOZOREV_CORE_KXARCHIVEENTRY_H
#define ZOZOREV_CORE_KXARCHIVEENTRY_H

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// An open file archive: its shared stream and its table of entries as read.
struct KXArchiveEntry {
    // One entry of the table: the archived file's name and its two values, in host order.
    struct Item {
        std::string mstrName;
        uint32_t mulFirst = 0;   // where the archived file's bytes begin in the archive
        uint32_t mulSecond = 0;  // the archived file's length
    };

    FILE* mpStream = nullptr;
    uint32_t mulCount = 0;
    std::vector<Item> mvectorEntries;
};

#endif
