// Reads the fields of one level record. The level files are read whole while a mission loads, so
// a field that cannot be read (a truncated file) is a fatal report naming the record.
#pragma once

#include <cstdint>
#include <type_traits>

#include "zozorev/core/KXFile.h"

class VLRecordReader {
public:
    // `source` is the report's source path, `record` the record's name in the message.
    VLRecordReader(KXFile& file, const char* source, const char* record)
        : mFile(file), mpSource(source), mpRecord(record), mulStart(file.Tell()) {}

    // One little-endian value; a boolean is one byte, any non-zero value reading true.
    template <typename T>
    T Read() {
        static_assert(std::is_arithmetic_v<T> && !std::is_same_v<T, double>);
        T value{};
        // The file's boolean transfer counts four bytes per value; single bytes move as they are.
        constexpr int32_t byteCount = std::is_same_v<T, bool> ? 4 : static_cast<int32_t>(sizeof(T));
        if (mFile.Serialize(&value, byteCount) != KXFile::NoError) Truncated();
        return value;
    }

    // The bytes read since the reader was made.
    uint32_t GetBytesRead() const { return mFile.Tell() - mulStart; }
    const char* GetSource() const { return mpSource; }

private:
    [[noreturn]] void Truncated() const;

    KXFile& mFile;
    const char* mpSource;
    const char* mpRecord;
    uint32_t mulStart;
};
