// Fuzzes the save parts of the map overlay's records as the world's stream holds them: the short
// briefings (tag, the primary and the secondary list). A part that reads is written back and read
// again, and must come back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz/FuzzInput.h"
#include "orrinvale/game/VLShortBriefings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    VLShortBriefings briefings(false);
    bool read = false;
    fuzzinput::ReadInput(data, size, [&](KXFile& file) { read = briefings.Serialize(file); });
    if (!read) return 0;
    {
        KXFile out("TitbitRecords.sav", KXFile::ModeWrite);
        if (!briefings.Serialize(out)) std::abort();
    }
    VLShortBriefings again(false);
    {
        KXFile in("TitbitRecords.sav", KXFile::ModeRead);
        if (!again.Serialize(in)) std::abort();
    }
    if (!(again.GetList(true) == briefings.GetList(true)) || !(again.GetList(false) == briefings.GetList(false)))
        std::abort();
    return 0;
}
