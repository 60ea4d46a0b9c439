// Fuzzes the sequence manager's part of a save stream: the id counters, the live sequences with
// their elements of every kind and their orders, the queue; then the pointer fix-up. The level is
// empty and there is no mission engine, so every element pointer reads as none and every level
// pointer but none is unknown.
#include "fuzz/FuzzInput.h"
#include "orrinvale/engine/VLSequenceManager.h"
#include "orrinvale/levelmap/VLFastFindGrid.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    VLFastFindGrid grid;
    VLSequenceManager manager;
    fuzzinput::ReadInput(data, size, [&](KXFile& file) {
        if (manager.Serialize(file)) {
            manager.SetAllPreSerializedPointers();
        }
    });
    return 0;
}
