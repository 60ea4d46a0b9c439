#ifndef ZOZOREV_CORE_KXPROFILERENTRY_H
#define ZOZOREV_CORE_KXPROFILERENTRY_H

#include <cstdint>
#include <string>
#include <vector>

// One column of the profiler's table: a named stretch of work and its value in each frame.
struct KXProfilerEntry {
    explicit KXProfilerEntry(const std::string& name) : mstrName(name) {}

    std::string mstrName;
    uint32_t mulStart = 0;   // ms, start of the outermost open LogStart; 0 when none is open
    uint32_t mulTime = 0;    // ms measured in the current frame, or the logged value
    uint16_t musDepth = 0;   // LogStart calls not yet ended
    std::vector<uint32_t> mvectorValues;  // one per ended frame
};

#endif
