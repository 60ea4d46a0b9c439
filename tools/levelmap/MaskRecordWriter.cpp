/*
 * Packs a foreground picture into a run-length coded 1-bit bitmap and writes mask records that
 * carry such a bitmap. EncodeMaskBitmap passes each row through PackRow and EncodeRow separately,
 * so no run crosses from one row into the next. PutMask writes the kind byte first, and its bits
 * decide which optional parts follow. It copies the bitmap as given and does not compare it with
 * the box.
 */
#include "tools/levelmap/MaskRecordWriter.h"

#include "tools/DataWriter.h"

namespace levelrecords {

namespace {

constexpr uint8_t kCharacter = 0x1;
constexpr uint8_t kProjectile = 0x2;
constexpr uint8_t kObstacle = 0x10;
// The longest run a control byte counts.
constexpr size_t kLongestRun = 0x7F;
// Runs shorter than this are written as literals.
constexpr size_t kShortestRepeat = 3;

// The row's bytes, eight pixels each, the leftmost in the most significant bit.
std::vector<uint8_t> PackRow(const MaskPicture& picture, uint32_t row) {
    // The width is rounded up to whole bytes and unused low bits stay zero: 10 pixels take 2
    // bytes, and pixel 9 sets 0x80 >> 1 = 0x40 in the second.
    std::vector<uint8_t> bytes((picture.width + 7) / 8, 0);
    const uint8_t* pixels = picture.pixels.data() + static_cast<size_t>(row) * picture.width;
    for (uint32_t x = 0; x < picture.width; ++x)
        if (pixels[x] != 0) bytes[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    return bytes;
}

// The runs of a row's bytes: repeats of at least three equal bytes, literals between them.
std::vector<uint8_t> EncodeRow(const std::vector<uint8_t>& bytes) {
    // For example 00 00 00 00 FF 0F becomes 84 00 (four times 00), then 02 FF 0F (two literals).
    std::vector<uint8_t> runs;
    size_t i = 0;
    while (i < bytes.size()) {
        size_t same = 1;
        while (i + same < bytes.size() && same < kLongestRun && bytes[i + same] == bytes[i]) ++same;
        if (same >= kShortestRepeat) {
            // The count stays within 7 bits, so it cannot touch the repeat bit. 200 equal bytes
            // become a run of 127 (FF) and one of 73 (C9).
            runs.push_back(static_cast<uint8_t>(0x80 | same));
            runs.push_back(bytes[i]);
            i += same;
            continue;
        }
        // Literals up to the next repeat.
        size_t count = 0;
        // The first byte is always taken, since a repeat of three starting at it would have been
        // written above; so each round of the outer loop moves forward. A pair of equal bytes
        // stays among the literals.
        while (i + count < bytes.size() && count < kLongestRun) {
            size_t ahead = 1;
            while (i + count + ahead < bytes.size() && ahead < kShortestRepeat &&
                   bytes[i + count + ahead] == bytes[i + count])
                ++ahead;
            if (ahead >= kShortestRepeat) break;
            ++count;
        }
        runs.push_back(static_cast<uint8_t>(count));
        runs.insert(runs.end(), bytes.begin() + static_cast<std::ptrdiff_t>(i),
                    bytes.begin() + static_cast<std::ptrdiff_t>(i + count));
        i += count;
    }
    return runs;
}

bool PutLine(DataWriter& out, const std::vector<Vertex>& line) {
    // The narrowing of the count relies on PutMask having refused longer lines.
    if (!out.Put(uint8_t{0}) || !out.Put(static_cast<uint16_t>(line.size()))) return false;
    for (const Vertex& vertex : line)
        if (!out.Put(vertex.x) || !out.Put(vertex.y)) return false;
    return out.Put(uint8_t{0});
}

}  // namespace

bool EncodeMaskBitmap(const MaskPicture& picture, std::vector<uint8_t>& bitmap, std::string& error) {
    // PackRow reads width pixels per row without a bounds check of its own and depends on this
    // one.
    if (picture.pixels.size() != static_cast<size_t>(picture.width) * picture.height) {
        error = "the pixels do not fill the picture";
        return false;
    }
    std::vector<uint8_t> encoded;
    for (uint32_t row = 0; row < picture.height; ++row) {
        const std::vector<uint8_t> runs = EncodeRow(PackRow(picture, row));
        // The row's length is stored in a single byte, so a row that compresses badly is refused
        // rather than cut.
        if (runs.size() > 0xFF) {
            error = "row " + std::to_string(row) + " needs more than 255 bytes";
            return false;
        }
        encoded.push_back(static_cast<uint8_t>(runs.size()));
        encoded.insert(encoded.end(), runs.begin(), runs.end());
    }
    if (encoded.size() > 0xFFFF) {
        error = "the bitmap needs more than 65535 bytes";
        return false;
    }
    // Assigned only after all checks, so a failure leaves the caller's bitmap as it was.
    bitmap = std::move(encoded);
    return true;
}

bool PutMask(DataWriter& out, const Mask& mask) {
    // The refusals come before the first Put, so a refused mask leaves no partial record. The
    // opposite case is allowed: a kind bit with an empty line writes a line with count 0.
    if (!mask.characterLine.empty() && (mask.type & kCharacter) == 0)
        return out.Fail("a character line without kind bit 0x1");
    if (!mask.projectileLine.empty() && (mask.type & kProjectile) == 0)
        return out.Fail("a projectile line without kind bit 0x2");
    if (!mask.obstacles.empty() && (mask.type & kObstacle) == 0) return out.Fail("obstacles without kind bit 0x10");
    if (mask.characterLine.size() > 0xFFFF || mask.projectileLine.size() > 0xFFFF || mask.bitmap.size() > 0xFFFF ||
        mask.obstacles.size() > 0xFFFF)
        return out.Fail("more than 65535 vertices, bitmap bytes or obstacles");
    if (!out.Put(mask.type)) return false;
    if ((mask.type & kCharacter) != 0 && !PutLine(out, mask.characterLine)) return false;
    if ((mask.type & kProjectile) != 0 && !PutLine(out, mask.projectileLine)) return false;
    if (!out.Put(mask.left) || !out.Put(mask.top) || !out.Put(mask.width) || !out.Put(mask.height) ||
        !out.Put(static_cast<uint16_t>(mask.bitmap.size())))
        return false;
    if (!mask.bitmap.empty() && !out.PutBytes(mask.bitmap.data(), static_cast<uint32_t>(mask.bitmap.size())))
        return false;
    // With the bit set the count is written even when it is 0; without it the record ends after
    // the bitmap.
    if ((mask.type & kObstacle) == 0) return true;
    if (!out.Put(static_cast<uint16_t>(mask.obstacles.size()))) return false;
    for (const uint16_t index : mask.obstacles)
        if (!out.Put(index)) return false;
    return true;
}

}  // namespace levelrecords
