// The checksum record that seals a file the game writes and reads back (save games, profiles):
// after the file's content, 12 bytes: "CRCS", the content's length (u32) and its CRC-32 (zlib's,
// u32), little-endian. A reader tells a sealed file by its last 12 bytes; a file written before
// the record has none and is read as it stands, as a whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class KXFile;
class KXFileReplacement;

namespace KXChecksum {

constexpr size_t kRecordSize = 12;

enum class Seal {
    kWhole,     // the record is there and its checksum holds
    kUnsealed,  // no record: a file written before it
    kBroken,    // a record whose length or checksum does not hold
};

// The CRC-32 of the bytes.
uint32_t Compute(const uint8_t* data, size_t size);
// Appends the record of everything in `bytes`.
void AppendRecord(std::vector<uint8_t>& bytes);
// What the last bytes of `bytes` tell; `content` is the length before the record when it is
// whole, else the whole size.
Seal Check(const std::vector<uint8_t>& bytes, size_t& content);

// Whether what follows the first `content` bytes is the beginning of their record, cut before its
// end: fewer bytes than a record, each the record's own as far as they go.
bool IsCutRecord(const std::vector<uint8_t>& bytes, size_t content);

// Reads what is left of a file open for reading; false when a transfer fails. The one reader of
// a whole file's bytes.
bool ReadRest(KXFile& file, std::vector<uint8_t>& bytes);
// Writes the bytes and their record as the new content of a file replaced whole (not committed
// yet); false when a write fails. The one writer of a sealed file.
bool WriteSealed(KXFileReplacement& file, const std::vector<uint8_t>& content);
// Whether the file at `path` (that very name) holds exactly the bytes and their record: a writer
// that would write the same file again leaves it as it is.
bool HoldsSealed(const std::string& path, const std::vector<uint8_t>& content);

}  // namespace KXChecksum
