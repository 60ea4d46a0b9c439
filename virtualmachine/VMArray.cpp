/*
 * Does the part of the byte array that grows or frees storage, writes with a range check, and
 * moves the content to or from a file. Size and capacity are kept apart, so a smaller size leaves
 * the storage in place for later growth.
 */
#include "virtualmachine/VMArray.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "zozorev/core/KXError.h"
#include "zozorev/core/KXFile.h"

void VMArray::Reserve(int32_t capacity, bool keep) {
    if (capacity <= mlCapacity) return;
    std::unique_ptr<uint8_t[]> data(new uint8_t[capacity]);
    // The old bytes must be copied before the move below frees their buffer; mlSize is left for
    // the caller to set.
    if (keep && mlSize > 0) std::memcpy(data.get(), mpData.get(), mlSize);
    mpData = std::move(data);
    mlCapacity = capacity;
}

void VMArray::Release() {
    mpData.reset();
    mlSize = 0;
    mlCapacity = 0;
}

void VMArray::Set(int32_t offset, uint8_t value) {
    if (InRange(offset, 1)) mpData[offset] = value;
}

bool VMArray::Set(int32_t offset, const uint8_t* bytes, int32_t count) {
    if (!InRange(offset, count)) return false;
    if (count > 0) std::memcpy(mpData.get() + offset, bytes, count);
    return true;
}

bool VMArray::Serialize(KXFile& file) {
    int32_t size = mlSize;
    if (file.Serialize(&size, 4) < 0) {
        KXError(false, "orrinvale/virtualmachine/VMArray", __LINE__, "Serialize failed reason is %s",
                file.TranslateLastError());
        return false;
    }
    // The sizes are compared before any content moves, so a mismatch leaves the array's bytes as
    // they were.
    if (size != mlSize) {
        KXError(false, "orrinvale/virtualmachine/VMArray", __LINE__,
                "VMArray::Serialize: stored size %d does not match the array's %d.\n", size, mlSize);
        return false;
    }
    if (size > 0 && file.Serialize(static_cast<const void*>(mpData.get()), size) < 0) {
        KXError(false, "orrinvale/virtualmachine/VMArray", __LINE__, "Serialize failed reason is %s",
                file.TranslateLastError());
        return false;
    }
    return true;
}
