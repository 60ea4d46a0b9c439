// The byte layout of a waypoint's macro block, which carts and NPCs share: a direction header
// (u16 n, then n times {u8 direction flag, u16 offset of its alternatives}), one alternatives
// table per direction (u16 m, then m times {u8 weight in percent, u16 offset of its macro}) and
// the macros (u16 length, then the command bytes), every offset counted from the first byte,
// every value little-endian. The cart's and the NPC's assemblers encode their own commands and
// lay them out here; both read the same kind of source words.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace macroblock {

// The direction flags of the game's paths.
enum Direction : uint8_t { kBoth = 0, kForward = 1, kBackward = 2 };

struct Alternative {
    uint8_t weight = 100;
    std::vector<uint8_t> commands;
};

struct DirectionEntry {
    Direction flag = kBoth;
    std::vector<Alternative> alternatives;
};

// The block. Refuses (ManifestError, naming `what`) more than two directions, a direction without
// an alternative, weights of one direction adding up to more than 100, and offsets or lengths
// past 65535.
std::vector<uint8_t> Layout(const std::vector<DirectionEntry>& directions, const std::string& what);

// The direction of a source word: both, forward or backward.
Direction ParseDirection(const std::string& word);

// A little-endian u16 appended.
void PutWord(std::vector<uint8_t>& bytes, uint32_t value, const std::string& what);

// The words of a macro source, read one by one.
class Words {
public:
    explicit Words(const std::vector<std::string>& words) : mWords(words) {}
    bool More() const { return mNext < mWords.size(); }
    // The next word; ManifestError naming what was missing at the end.
    const std::string& Next(const char* what);
    // The next word as a number 0 to 65535.
    uint16_t Word(const char* what);

private:
    const std::vector<std::string>& mWords;
    size_t mNext = 0;
};

}  // namespace macroblock
