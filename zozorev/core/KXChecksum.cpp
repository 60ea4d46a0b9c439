/*
 * Seals content with a trailing record and recognises it on reading. MakeRecord alone lays the
 * record out, so appending, writing and comparing all yield the same bytes, and Check reads it
 * back at the same offsets.
 */
#include "zozorev/core/KXChecksum.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "zozorev/core/KXFile.h"
#include "zozorev/core/KXFileReplacement.h"

namespace KXChecksum {

namespace {

const char kMagic[4] = {'C', 'R', 'C', 'S'};

void PutU32(uint8_t* at, uint32_t value) {
    // Shifting out the lowest byte first gives little-endian on every host: 0x0102 is stored as 02
    // 01 00 00.
    for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

uint32_t GetU32(const uint8_t* at) {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value |= static_cast<uint32_t>(at[i]) << (8 * i);
    return value;
}

}  // namespace

uint32_t Compute(const uint8_t* data, size_t size) {
    // This call yields zlib's starting value, which is also the result for empty data.
    uLong crc = crc32(0L, Z_NULL, 0);
    // zlib takes at most 4 GiB a call; files of the game are far below.
    while (size > 0) {
        // Steps of at most 1 GiB fit uInt; the running value carries over, so the result equals
        // one pass over everything.
        const uInt step = static_cast<uInt>(size > 0x40000000u ? 0x40000000u : size);
        crc = crc32(crc, data, step);
        data += step;
        size -= step;
    }
    return static_cast<uint32_t>(crc);
}

namespace {

void MakeRecord(const uint8_t* content, size_t size, uint8_t (&record)[kRecordSize]) {
    std::memcpy(record, kMagic, 4);
    PutU32(record + 4, static_cast<uint32_t>(size));
    PutU32(record + 8, Compute(content, size));
}

}  // namespace

void AppendRecord(std::vector<uint8_t>& bytes) {
    uint8_t record[kRecordSize];
    MakeRecord(bytes.data(), bytes.size(), record);
    bytes.insert(bytes.end(), record, record + kRecordSize);
}

Seal Check(const std::vector<uint8_t>& bytes, size_t& content) {
    content = bytes.size();
    if (bytes.size() < kRecordSize) return Seal::kUnsealed;
    const uint8_t* record = bytes.data() + bytes.size() - kRecordSize;
    if (std::memcmp(record, kMagic, 4) != 0) return Seal::kUnsealed;
    const size_t length = bytes.size() - kRecordSize;
    // The cheap length test comes first and spares the checksum on a mismatch: of 112 bytes, the
    // record must state 100.
    if (GetU32(record + 4) != length || GetU32(record + 8) != Compute(bytes.data(), length)) return Seal::kBroken;
    content = length;
    return Seal::kWhole;
}

bool IsCutRecord(const std::vector<uint8_t>& bytes, size_t content) {
    // With 100 content bytes, only totals of 101 to 111 qualify; at 112 the record would be
    // complete.
    if (content >= bytes.size() || bytes.size() - content >= kRecordSize) return false;
    std::vector<uint8_t> record(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(content));
    AppendRecord(record);
    return std::equal(bytes.begin() + static_cast<std::ptrdiff_t>(content), bytes.end(),
                      record.begin() + static_cast<std::ptrdiff_t>(content));
}

bool ReadRest(KXFile& file, std::vector<uint8_t>& bytes) {
    bytes.clear();
    // A position past the end is refused here, since the unsigned subtraction below would wrap to
    // a huge size.
    if (!file.IsOpen() || !file.IsLoading() || file.GetPosition() > file.GetSize()) return false;
    bytes.resize(file.GetSize() - file.GetPosition());
    if (bytes.empty()) return true;
    return file.Serialize(static_cast<const void*>(bytes.data()), static_cast<int32_t>(bytes.size())) == KXFile::NoError;
}

bool WriteSealed(KXFileReplacement& file, const std::vector<uint8_t>& content) {
    uint8_t record[kRecordSize];
    MakeRecord(content.data(), content.size(), record);
    // A failed content write skips the record.
    return file.Write(content) && file.Write(record, kRecordSize);
}

bool HoldsSealed(const std::string& path, const std::vector<uint8_t>& content) {
    std::vector<uint8_t> sealed = content;
    AppendRecord(sealed);
    return KXFile::HoldsBytes(path, sealed.data(), sealed.size());
}

}  // namespace KXChecksum
