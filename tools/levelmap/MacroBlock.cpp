/*
 * Turns a waypoint's directions, with their weighted command lists, into one byte block whose
 * tables refer to each other by offset. Layout works in two passes: the first computes where each
 * table and macro will begin, the second appends the bytes in that same order. The sizes added up
 * in the first pass must therefore match what the second writes. ParseDirection and Words serve
 * code that reads the entries from source words.
 */
#include "tools/levelmap/MacroBlock.h"

#include "tools/ManifestText.h"

namespace macroblock {

void PutWord(std::vector<uint8_t>& bytes, uint32_t value, const std::string& what) {
    ManifestRequire(value <= 0xFFFF, what + " bytes past 65535");
    bytes.push_back(static_cast<uint8_t>(value & 0xFF));
    bytes.push_back(static_cast<uint8_t>(value >> 8));
}

Direction ParseDirection(const std::string& word) {
    if (word == "both") return kBoth;
    if (word == "forward") return kForward;
    if (word == "backward") return kBackward;
    throw ManifestError{"unknown direction: " + word};
}

const std::string& Words::Next(const char* what) {
    ManifestRequire(More(), std::string("missing ") + what);
    // The reference points into the vector given to the constructor, which Words does not copy, so
    // that vector must outlive both.
    return mWords[mNext++];
}

uint16_t Words::Word(const char* what) { return static_cast<uint16_t>(ParseManifestInteger(Next(what), 0, 0xFFFF)); }

std::vector<uint8_t> Layout(const std::vector<DirectionEntry>& directions, const std::string& what) {
    ManifestRequire(directions.size() <= 2, "a waypoint holds at most two directions (no more are tested)");
    // Where each table and each macro begins.
    uint32_t offset = 2 + 3 * static_cast<uint32_t>(directions.size());
    // One direction with one alternative of 4 command bytes: the table begins at 2 + 3 = 5, the
    // macro at 5 + 2 + 3 = 10, and the block ends at 10 + 2 + 4 = 16.
    std::vector<uint32_t> tables;
    for (const DirectionEntry& direction : directions) {
        ManifestRequire(!direction.alternatives.empty(), "a direction without a branch");
        tables.push_back(offset);
        offset += 2 + 3 * static_cast<uint32_t>(direction.alternatives.size());
    }
    std::vector<std::vector<uint32_t>> macros;
    for (const DirectionEntry& direction : directions) {
        uint32_t total = 0;
        macros.emplace_back();
        for (const Alternative& alternative : direction.alternatives) {
            total += alternative.weight;
            macros.back().push_back(offset);
            offset += 2 + static_cast<uint32_t>(alternative.commands.size());
        }
        // Only the upper limit is checked; a sum below 100 passes.
        ManifestRequire(total <= 100, "branch chances of one direction add up to more than 100");
    }

    std::vector<uint8_t> bytes;
    PutWord(bytes, static_cast<uint32_t>(directions.size()), what);
    for (size_t d = 0; d < directions.size(); ++d) {
        bytes.push_back(directions[d].flag);
        PutWord(bytes, tables[d], what);
    }
    for (size_t d = 0; d < directions.size(); ++d) {
        PutWord(bytes, static_cast<uint32_t>(directions[d].alternatives.size()), what);
        for (size_t b = 0; b < directions[d].alternatives.size(); ++b) {
            bytes.push_back(directions[d].alternatives[b].weight);
            PutWord(bytes, macros[d][b], what);
        }
    }
    for (const DirectionEntry& direction : directions) {
        for (const Alternative& alternative : direction.alternatives) {
            PutWord(bytes, static_cast<uint32_t>(alternative.commands.size()), what);
            bytes.insert(bytes.end(), alternative.commands.begin(), alternative.commands.end());
        }
    }
    // PutWord has checked each offset and length, but the last macro can begin below 65536 and
    // still end beyond it.
    ManifestRequire(bytes.size() <= 0xFFFF, what + " bytes past 65535");
    return bytes;
}

}  // namespace macroblock
