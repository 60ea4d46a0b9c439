// Reads the fields of one level record. The level files are read whole while a mission loads, so
// a field that cannot be read (a truncated file) is a fatal report naming the record.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>

#include "zozorev/core/KXFile.h"
#include "zozorev/geometry/KXGeoPoint2D.h"

class VLSector;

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

    // A text: u16 length, then its bytes.
    std::string ReadString() {
        const auto length = Read<uint16_t>();
        std::string text;
        for (uint16_t i = 0; i < length; ++i) text += static_cast<char>(Read<uint8_t>());
        return text;
    }

    // Moves past that many bytes; a file with fewer left is truncated.
    void Skip(uint32_t byteCount) {
        if (mFile.GetSize() - mFile.Tell() < byteCount ||
            mFile.Skip(static_cast<int32_t>(byteCount), KXFile::FromCurrent) != KXFile::NoError)
            Truncated();
    }

    // A point in whole map units: i16 x, i16 y.
    KXGeoPoint2D ReadPoint() {
        const int16_t x = Read<int16_t>();
        const int16_t y = Read<int16_t>();
        return KXGeoPoint2D(x, y);
    }

    // The records name the level's objects by their places in its tables; a place the running grid
    // does not have is a fatal report naming the record.
    // The sector of an id in the sector table.
    VLSector* Sector(uint16_t id) const;
    // The same, 0xFFFF naming the grid's default motion area (the level must have it).
    VLSector* SectorOrDefault(uint16_t id) const;
    // A sector in the saved sector-pointer form: 0xFFFF for none, else as Sector.
    VLSector* SectorOrNone(uint16_t id) const { return id == 0xFFFF ? nullptr : Sector(id); }
    // A layer: one of the grid's planes, 0 to the layer count.
    uint16_t Layer(uint16_t layer) const;
    // An index into a table of `size` entries.
    uint16_t Index(uint16_t index, int32_t size, const char* table) const;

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
