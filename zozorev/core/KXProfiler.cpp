/*
 * Collects one number per key and frame and turns them into a semicolon-separated table. A key is
 * an index into the entry list, where entry 0 holds the frame duration. Between StartFrame and
 * EndFrame the log calls build up each entry's running value and the frame's event text; EndFrame
 * appends these to the histories. Nothing reaches the disk until the destructor sorts the columns
 * and writes the rows.
 */
#include "zozorev/core/KXProfiler.h"

#include <algorithm>

#include "zozorev/core/KXClock.h"
#include "zozorev/core/KXError.h"
#include "zozorev/core/KXFile.h"

KXProfiler* KXProfiler::mpProfiler = nullptr;

KXProfiler* KXProfiler::GetInstance() {
    // The constructor stores the new object in mpProfiler itself, so the result of new needs no
    // assignment.
    if (mpProfiler == nullptr)
        new KXProfiler("profile.csv");
    return mpProfiler;
}

void KXProfiler::Reset() {
    delete mpProfiler;
}

KXProfiler::KXProfiler(const std::string& fileName) : mstrFileName(fileName) {
    mvectorEntries.emplace_back("Ze Sum");
    mpProfiler = this;
}

KXProfiler::~KXProfiler() {
    // Another profiler constructed later may have taken over as the instance; it must stay
    // registered when this one goes.
    if (mpProfiler == this)
        mpProfiler = nullptr;
    WriteTable();
}

uint32_t KXProfiler::CreateKey(const std::string& name) {
    mvectorEntries.emplace_back(name);
    return static_cast<uint32_t>(mvectorEntries.size() - 1);
}

KXProfilerEntry* KXProfiler::Entry(uint32_t key) {
    // The pointer lasts only until the next CreateKey, which may move the entries as the vector
    // grows.
    return key < mvectorEntries.size() ? &mvectorEntries[key] : nullptr;
}

bool KXProfiler::StartFrame() {
    mstrFrameText.clear();
    mvectorEntries[0].mulStart = KXClock::GetTicks();
    return true;
}

bool KXProfiler::EndFrame() {
    const uint32_t now = KXClock::GetTicks();
    mvectorFrameTexts.push_back(mstrFrameText);
    KXProfilerEntry& sum = mvectorEntries[0];
    // Unsigned subtraction stays right when the tick count wraps: a start at 4294967290 and an end
    // at 4 give 10.
    sum.mvectorValues.push_back(now - sum.mulStart);
    sum.mulStart = 0;
    for (size_t k = 1; k < mvectorEntries.size(); ++k) {
        KXProfilerEntry& entry = mvectorEntries[k];
        entry.mvectorValues.push_back(entry.mulTime);
        entry.mulStart = 0;
        entry.mulTime = 0;
    }
    return true;
}

bool KXProfiler::LogStart(uint32_t key) {
    KXProfilerEntry* entry = Entry(key);
    if (entry == nullptr)
        return false;
    if (++entry->musDepth == 1)
        entry->mulStart = KXClock::GetTicks();
    return true;
}

bool KXProfiler::LogEnd(uint32_t key) {
    KXProfilerEntry* entry = Entry(key);
    if (entry == nullptr)
        return false;
    // An end without a start wraps the depth; the next start brings it back without measuring.
    if (entry->musDepth-- == 1) {
        // Separate stretches in one frame add up, while nested ones count once: starts at 100 and
        // 105 with ends at 110 and 130 add 30.
        entry->mulTime += KXClock::GetTicks() - entry->mulStart;
        entry->mulStart = 0;
    }
    return true;
}

bool KXProfiler::LogValue(uint32_t key, uint32_t value) {
    KXProfilerEntry* entry = Entry(key);
    if (entry == nullptr)
        return false;
    // Replaces whatever was timed so far this frame; a stretch ending later in the frame is added
    // on top.
    entry->mulTime = value;
    return true;
}

bool KXProfiler::LogEvent(const std::string& text) {
    mstrFrameText += text;
    return true;
}

bool KXProfiler::FlushLog() {
    // Values and texts are cleared together because rows match them by index; the keys stay valid.
    for (KXProfilerEntry& entry : mvectorEntries)
        entry.mvectorValues.clear();
    mvectorFrameTexts.clear();
    return true;
}

bool KXProfiler::IsOrderedEvent(const KXProfilerEntry& first, const KXProfilerEntry& second) {
    // std::string compares its characters as unsigned char, then the shorter first.
    return first.mstrName.compare(second.mstrName) < 0;
}

void KXProfiler::WriteTable() {
    // Sorting changes what each key refers to, so it must wait until no more logging can follow.
    std::stable_sort(mvectorEntries.begin(), mvectorEntries.end(), IsOrderedEvent);

    KXFile file;
    if (file.Open(mstrFileName, KXFile::ModeWrite) != KXFile::NoError) {
        KXError(false, "kxprofiler", 87, "Unable to write log file in the KXProfiler");
        return;
    }
    static const char lineEnd[] = "\r\n";
    std::string line = "#;Event;";
    for (const KXProfilerEntry& entry : mvectorEntries)
        line += entry.mstrName + ";";
    line += lineEnd;
    file.Serialize(line.data(), static_cast<int32_t>(line.size()));

    for (size_t frame = 0; frame < mvectorFrameTexts.size(); ++frame) {
        line = std::to_string(frame + 1) + ";\"" + mvectorFrameTexts[frame] + "\";";
        // A key created after this frame ended has no value for it: its cell stays empty.
        for (const KXProfilerEntry& entry : mvectorEntries) {
            if (frame < entry.mvectorValues.size())
                line += std::to_string(entry.mvectorValues[frame]);
            line += ';';
        }
        line += lineEnd;
        file.Serialize(line.data(), static_cast<int32_t>(line.size()));
    }
    file.Close();
}
