// The u16 counts that head the level and mission files' tables.
#pragma once

#include <cstddef>
#include <cstdint>

#include "tools/DataWriter.h"

namespace levelrecords {

// A u16 count that the caller has checked fits.
inline bool PutCount16(DataWriter& out, size_t count) { return out.Put(static_cast<uint16_t>(count)); }

// A u16 count of a mission table; a longer one is refused.
inline bool PutCount(DataWriter& out, size_t count) {
    if (count > 0xFFFF) return out.Fail("a mission table of more than 65535 entries");
    return out.Put(static_cast<uint16_t>(count));
}

}  // namespace levelrecords
