/*
 * Turns cart macro words into command bytes in two stages. Parse builds a tree of directions,
 * branches and commands, adding each new item to the last one opened above it. Assemble encodes
 * each branch's commands as a byte string and hands the strings, with their weights and direction
 * flags, to macroblock::Layout, which produces the final block. AssembleWords in the header chains
 * the two; a caller may also build the tree itself and call Assemble directly.
 */
#include "tools/levelmap/CartMacroAssembler.h"

#include <cstring>
#include <map>
#include <stdexcept>

#include "tools/ManifestText.h"
#include "tools/levelmap/MacroBlock.h"

namespace cartmacro {

namespace {

using macroblock::Words;

// Copies the float's bits and writes the lowest byte first, whatever the host's byte order: 1.0 is
// 0x3F800000 and gives 00 00 80 3F.
void PutFloat(std::vector<uint8_t>& bytes, float value) {
    uint32_t raw = 0;
    std::memcpy(&raw, &value, sizeof raw);
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<uint8_t>((raw >> shift) & 0xFF));
}

float ParseFloat(const std::string& word) {
    size_t used = 0;
    float value = 0.0f;
    try {
        value = std::stof(word, &used);
    } catch (const std::exception&) {
        // Zero can never equal the length of a non-empty word, so a failed conversion ends in the
        // same fault below as trailing text does.
        used = 0;
    }
    ManifestRequire(used == word.size() && !word.empty(), "not a number: " + word);
    return value;
}

}  // namespace

// One opcode byte, plus 4 for a float and 2 for a word: accelerate has both, 1 + 4 + 2 = 7. These
// lengths must match what Assemble emits, so change the two together.
uint16_t CommandLength(Opcode opcode) {
    switch (opcode) {
    case kSpeed:
        return 5;
    case kAccelerate:
        return 7;
    case kFlip:
        return 1;
    default:
        return 3;
    }
}

std::vector<DirectionEntry> Parse(const std::vector<std::string>& source) {
    static const std::map<std::string, Opcode> kWordCommands = {
        {"animation", kAnimation}, {"pause", kPause}, {"play", kPlay}, {"face", kFace}};
    std::vector<DirectionEntry> directions;
    Words words(source);
    while (words.More()) {
        const std::string& verb = words.Next("a word");
        if (verb == "direction") {
            directions.push_back(
                DirectionEntry{static_cast<Direction>(macroblock::ParseDirection(words.Next("a direction"))), {}});
            continue;
        }
        // Each command needs an open direction and an open branch. Without these two checks,
        // back() would be called on an empty vector.
        ManifestRequire(!directions.empty(), "'" + verb + "' before any 'direction'");
        // Valid for this pass only: a later "direction" may grow the vector and move its entries.
        // A new direction also starts with no branches, so commands after it need a "branch" of
        // their own.
        std::vector<Branch>& branches = directions.back().branches;
        if (verb == "branch") {
            // Only the single chance is bounded here; the sum over a direction's branches is not
            // looked at while parsing.
            branches.push_back(Branch{static_cast<uint8_t>(ParseManifestInteger(words.Next("a chance"), 0, 100)), {}});
            continue;
        }
        ManifestRequire(!branches.empty(), "'" + verb + "' before any 'branch'");
        Command command;
        const auto named = kWordCommands.find(verb);
        if (named != kWordCommands.end()) {
            command.opcode = named->second;
            command.word = words.Word("an operand");
        } else if (verb == "speed") {
            command.opcode = kSpeed;
            command.speed = ParseFloat(words.Next("a speed"));
        } else if (verb == "accelerate") {
            command.opcode = kAccelerate;
            command.speed = ParseFloat(words.Next("a target speed"));
            ManifestRequire(words.Next("'to'") == "to", "accelerate <speed> to <waypoint>");
            command.word = words.Word("a waypoint");
        } else if (verb == "flip") {
            command.opcode = kFlip;
        } else {
            throw ManifestError{"unknown cart command: " + verb};
        }
        branches.back().commands.push_back(command);
    }
    return directions;
}

// Trees built by hand skip the checks in Parse, so what reaches this point may hold a direction
// without branches or chances outside 0 to 100.
std::vector<uint8_t> Assemble(const std::vector<DirectionEntry>& directions) {
    std::vector<macroblock::DirectionEntry> block;
    for (const DirectionEntry& direction : directions) {
        block.push_back(macroblock::DirectionEntry{static_cast<macroblock::Direction>(direction.flag), {}});
        for (const Branch& branch : direction.branches) {
            macroblock::Alternative alternative;
            alternative.weight = branch.percentage;
            for (const Command& command : branch.commands) {
                alternative.commands.push_back(command.opcode);
                // The float goes before the word, which matters for accelerate, the one command
                // with both. Flip passes neither test and stays a lone opcode byte.
                if (command.opcode == kSpeed || command.opcode == kAccelerate) PutFloat(alternative.commands, command.speed);
                if (command.opcode != kSpeed && command.opcode != kFlip) {
                    macroblock::PutWord(alternative.commands, command.word, "cart macro");
                }
            }
            block.back().alternatives.push_back(alternative);
        }
    }
    return macroblock::Layout(block, "cart macro");
}

}  // namespace cartmacro
