// A growable byte array: the memory areas of the script machine (static area, member data,
// parameters, locals, temporaries).
//
// Every access is checked against the size: a cell or byte outside the array is refused
// (null pointer, 0, or no write), never read or written. Storage is kept across resizes so that
// the interpreter's records reuse their areas from call to call.
#ifndef VIRTUALMACHINE_VMARRAY_H
#define VIRTUALMACHINE_VMARRAY_H

#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>

class KXFile;

class VMArray {
public:
    VMArray() = default;
    VMArray(const VMArray&) = delete;
    VMArray& operator=(const VMArray&) = delete;

    // A size of 0 or less empties the array. Otherwise the array takes the new size, zero-filled,
    // keeping the first min(old, new) bytes when `keep` is true. Returns the new size. (Inline:
    // the interpreter sizes the areas of every call.)
    int32_t Resize(int32_t size, bool keep) {
        if (size <= 0) {
            mlSize = 0;
            return 0;
        }
        if (size > mlCapacity) Reserve(size, keep);
        const int32_t kept = keep ? (mlSize < size ? mlSize : size) : 0;
        std::memset(mpData.get() + kept, 0, static_cast<size_t>(size - kept));
        mlSize = size;
        return size;
    }
    // Empties the array and releases its storage.
    void Release();
    // Appends bytes at the end, keeping the content.
    void Append(const uint8_t* bytes, int32_t count) {
        if (count <= 0) return;
        if (mlSize + count > mlCapacity)
            Reserve(mlSize + count > 2 * mlCapacity ? mlSize + count : 2 * mlCapacity, true);
        std::memcpy(mpData.get() + mlSize, bytes, static_cast<size_t>(count));
        mlSize += count;
    }
    void Swap(VMArray& other) noexcept {
        mpData.swap(other.mpData);
        std::swap(mlSize, other.mlSize);
        std::swap(mlCapacity, other.mlCapacity);
    }

    int32_t Size() const { return mlSize; }
    uint8_t* Data() { return mpData.get(); }
    // The byte at an offset; null outside the array.
    uint8_t* GetPtr(int32_t offset) { return InRange(offset, 1) ? mpData.get() + offset : nullptr; }
    // The 4-byte cell at an offset; null unless all four bytes lie inside the array.
    uint8_t* GetCell(int32_t offset) { return InRange(offset, 4) ? mpData.get() + offset : nullptr; }
    // 0 outside the array.
    uint8_t Get(int32_t offset) const { return InRange(offset, 1) ? mpData[offset] : 0; }
    // Writes nothing outside the array; a copy that would cross the end is refused whole.
    void Set(int32_t offset, uint8_t value);
    bool Set(int32_t offset, const uint8_t* bytes, int32_t count);

    // The size as a 32-bit value, then the bytes. Loading needs the array to have that size
    // already; another size is a failure.
    bool Serialize(KXFile& file);

private:
    bool InRange(int32_t offset, int32_t count) const {
        return offset >= 0 && count >= 0 && offset <= mlSize - count;
    }
    void Reserve(int32_t capacity, bool keep);

    std::unique_ptr<uint8_t[]> mpData;
    int32_t mlSize = 0;
    int32_t mlCapacity = 0;
};

#endif
