// Fuzzes the key configuration's stream form as a preset file holds it (the class tag, the preset
// number, the 29 codes), then the conversion of what was read from scan codes to key symbols and
// back.
#include "fuzz/FuzzInput.h"
#include "orrinvale/engine/VLKeyConfig.h"
#include "orrinvale/game/ConvertKeys.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const uint16_t kNone[VLKeyConfig::StoredKeyCount] = {};
    VLKeyConfig config(kNone, 0);
    fuzzinput::ReadInput(data, size, [&](KXFile& file) {
        if (config.Serialize(file)) {
            ConvertKeys(config.GetKeys(), VLKeyConfig::StoredKeyCount);
            ConvertKeysToScanCodes(config.GetKeys(), VLKeyConfig::StoredKeyCount);
            config.GetKeyIndex(config[28]);
        }
    });
    return 0;
}
