// The base of the data writers. The formats the game only reads are written through KXFile with
// the same typed serializers its readers use, so a writer makes the calls its reader makes.
//
// The first failure sticks: later calls write nothing and answer false, so a writer checks once,
// with Finish, whether the whole file was written, and GetError tells the first failure.
#pragma once

#include "zozorev/core/KXFile.h"

#include <cstdint>
#include <string>
#include <type_traits>

class DataWriter {
public:
    // `file` is open for writing.
    explicit DataWriter(KXFile& file);
    virtual ~DataWriter() = default;
    DataWriter(const DataWriter&) = delete;
    DataWriter& operator=(const DataWriter&) = delete;

    // One value through the file's serializer of its type: little-endian, a boolean as one byte.
    template <typename T>
    bool Put(T value) {
        static_assert(std::is_arithmetic_v<T>, "Put takes single values; use PutBytes for raw bytes");
        // The serializer counts four bytes per boolean and writes one.
        constexpr int32_t byteCount = std::is_same_v<T, bool> ? 4 : sizeof(T);
        return IsFine() && Check(mFile.Serialize(&value, byteCount));
    }
    bool PutBytes(const void* data, uint32_t length);
    // Writes a 32-bit zero that Patch fills in later (a size, an offset); answers its position.
    uint32_t PutPlaceholder();
    // Writes the value over the placeholder at `position` and comes back to where it was.
    bool Patch(uint32_t position, uint32_t value);

    // Records a failure of the caller's own, such as a serializer called on File() that failed.
    bool Fail(const std::string& error);
    // Whether the whole file was written.
    virtual bool Finish() { return IsFine(); }
    bool IsFine() const { return mError.empty(); }
    // The first failure; empty when none.
    const std::string& GetError() const { return mError; }
    KXFile& File() { return mFile; }

protected:
    // True on success; records the file's error text otherwise.
    bool Check(int32_t result);

private:
    KXFile& mFile;
    std::string mError;
};
