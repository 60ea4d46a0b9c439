#ifndef ZOZOREV_CORE_KXPROFILER_H
#define ZOZOREV_CORE_KXPROFILER_H

#include <cstdint>
#include <string>
#include <vector>

#include "zozorev/core/KXProfilerEntry.h"

// Times named stretches of work frame by frame, in milliseconds of the engine clock, and writes
// them as one semicolon-separated table, one line per frame, when it is destroyed.
// Key 0 is "Ze Sum", the frame durations.
class KXProfiler {
public:
    // The one instance; made with the table "profile.csv" when there is none.
    static KXProfiler* GetInstance();
    // Destroys the instance, which writes its table.
    static void Reset();

    // Makes this object the instance.
    explicit KXProfiler(const std::string& fileName);
    // Writes the table and clears the instance.
    virtual ~KXProfiler();
    KXProfiler(const KXProfiler&) = delete;
    KXProfiler& operator=(const KXProfiler&) = delete;

    // A new column; names are not compared with the existing ones.
    uint32_t CreateKey(const std::string& name);

    bool StartFrame();
    bool EndFrame();
    // Nested starts of one key measure one stretch, from the outermost start to its end.
    bool LogStart(uint32_t key);
    bool LogEnd(uint32_t key);
    // Sets the key's value of the current frame.
    bool LogValue(uint32_t key, uint32_t value);
    // Appends the text to the current frame's events, without a separator.
    bool LogEvent(const std::string& text);
    // Forgets the ended frames.
    bool FlushLog();

    // Whether the first name sorts before the second: bytes as unsigned, then the shorter first.
    static bool IsOrderedEvent(const KXProfilerEntry& first, const KXProfilerEntry& second);

    static KXProfiler* mpProfiler;

private:
    KXProfilerEntry* Entry(uint32_t key);
    void WriteTable();

    std::vector<KXProfilerEntry> mvectorEntries;
    std::vector<std::string> mvectorFrameTexts;
    std::string mstrFileName;
    std::string mstrFrameText;
};

#endif
