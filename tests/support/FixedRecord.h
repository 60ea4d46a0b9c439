// The save part of a service double: a fixed tagged record (the 16-byte class tag of the double's
// name and one marker word), so that a world stream holds something of each service, a cut
// stream fails in it (reported, false), and a save-load-save round trip compares it byte for byte.
#pragma once

#include <cstdint>

#include "orrinvale/engine/VLSaveFields.h"
#include "zozorev/core/KXFile.h"

namespace zrtest {

inline constexpr uint32_t kFixedRecordMarker = 0x600DF00D;

// False when the transfer fails or the marker read is not the double's.
inline bool SerializeFixedRecord(KXFile& file, const char* tag) {
    VLSaveFields fields(file, "zrtest");
    uint32_t marker = kFixedRecordMarker;
    return fields.Tag(tag) && fields.Value(marker) && marker == kFixedRecordMarker;
}

}  // namespace zrtest
