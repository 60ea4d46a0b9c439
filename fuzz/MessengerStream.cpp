// Fuzzes the message bus's parts of a save stream: its own part (the class tag, the no-action
// block, the mouse lock and its level, the chosen action, the outline display) and then the user
// lock's byte, which sends the lock or unlock message through the bus when it changes.
#include "fuzz/FuzzInput.h"
#include "orrinvale/engine/VLMessenger.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    VLMessenger bus;
    fuzzinput::ReadInput(data, size, [&](KXFile& file) {
        if (bus.Serialize(file)) bus.SerializeLockUser(file);
    });
    return 0;
}
