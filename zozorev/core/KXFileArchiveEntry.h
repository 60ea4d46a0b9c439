#ifndef ZOZOREV_CORE_KXFILEARCHIVEENTRY_H
#define ZOZOREV_CORE_KXFILEARCHIVEENTRY_H

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>

// An archived file as listed by the file table: its archive and the archive file's own times.
struct KXFileArchiveEntry {
    std::string mstrArchive;
    FILE* mpStream = nullptr;
    uint32_t mulFirst = 0;   // where the file's bytes begin in the archive
    uint32_t mulSecond = 0;  // the file's length
    time_t mtCreation = 0;
    time_t mtLastAccess = 0;
    time_t mtLastWrite = 0;
};

#endif
