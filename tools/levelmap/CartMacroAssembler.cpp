#include "tools/levelmap/CartMacroAssembler.h"

#include <cstring>
#include <map>
#include <stdexcept>

#include "tools/ManifestText.h"

namespace cartmacro {

namespace {

void PutWord(std::vector<uint8_t>& bytes, uint32_t value) {
    ManifestRequire(value <= 0xFFFF, "cart macro bytes past 65535");
    bytes.push_back(static_cast<uint8_t>(value & 0xFF));
    bytes.push_back(static_cast<uint8_t>(value >> 8));
}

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
        used = 0;
    }
    ManifestRequire(used == word.size() && !word.empty(), "not a number: " + word);
    return value;
}

class Words {
public:
    explicit Words(const std::vector<std::string>& words) : mWords(words) {}
    bool More() const { return mNext < mWords.size(); }
    const std::string& Next(const char* what) {
        ManifestRequire(More(), std::string("missing ") + what);
        return mWords[mNext++];
    }
    uint16_t Word(const char* what) { return static_cast<uint16_t>(ParseManifestInteger(Next(what), 0, 0xFFFF)); }

private:
    const std::vector<std::string>& mWords;
    size_t mNext = 0;
};

}  // namespace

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
    static const std::map<std::string, Direction> kDirections = {
        {"both", kBoth}, {"forward", kForward}, {"backward", kBackward}};
    static const std::map<std::string, Opcode> kWordCommands = {
        {"animation", kAnimation}, {"pause", kPause}, {"play", kPlay}, {"face", kFace}};
    std::vector<DirectionEntry> directions;
    Words words(source);
    while (words.More()) {
        const std::string& verb = words.Next("a word");
        if (verb == "direction") {
            const std::string& name = words.Next("a direction");
            const auto found = kDirections.find(name);
            ManifestRequire(found != kDirections.end(), "unknown direction: " + name);
            directions.push_back(DirectionEntry{found->second, {}});
            continue;
        }
        ManifestRequire(!directions.empty(), "'" + verb + "' before any 'direction'");
        std::vector<Branch>& branches = directions.back().branches;
        if (verb == "branch") {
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

std::vector<uint8_t> Assemble(const std::vector<DirectionEntry>& directions) {
    ManifestRequire(directions.size() <= 2, "a waypoint holds at most two directions (no more are tested)");
    // Where each table and each macro begins.
    uint32_t offset = 2 + 3 * static_cast<uint32_t>(directions.size());
    std::vector<uint32_t> tables;
    for (const DirectionEntry& direction : directions) {
        ManifestRequire(!direction.branches.empty(), "a direction without a branch");
        tables.push_back(offset);
        offset += 2 + 3 * static_cast<uint32_t>(direction.branches.size());
    }
    std::vector<std::vector<uint32_t>> macros;
    for (const DirectionEntry& direction : directions) {
        uint32_t total = 0;
        macros.emplace_back();
        for (const Branch& branch : direction.branches) {
            total += branch.percentage;
            macros.back().push_back(offset);
            offset += 2;
            for (const Command& command : branch.commands) offset += CommandLength(command.opcode);
        }
        ManifestRequire(total <= 100, "branch chances of one direction add up to more than 100");
    }

    std::vector<uint8_t> bytes;
    PutWord(bytes, static_cast<uint32_t>(directions.size()));
    for (size_t d = 0; d < directions.size(); ++d) {
        bytes.push_back(directions[d].flag);
        PutWord(bytes, tables[d]);
    }
    for (size_t d = 0; d < directions.size(); ++d) {
        PutWord(bytes, static_cast<uint32_t>(directions[d].branches.size()));
        for (size_t b = 0; b < directions[d].branches.size(); ++b) {
            bytes.push_back(directions[d].branches[b].percentage);
            PutWord(bytes, macros[d][b]);
        }
    }
    for (const DirectionEntry& direction : directions) {
        for (const Branch& branch : direction.branches) {
            uint32_t length = 0;
            for (const Command& command : branch.commands) length += CommandLength(command.opcode);
            PutWord(bytes, length);
            for (const Command& command : branch.commands) {
                bytes.push_back(command.opcode);
                if (command.opcode == kSpeed || command.opcode == kAccelerate) PutFloat(bytes, command.speed);
                if (command.opcode != kSpeed && command.opcode != kFlip) PutWord(bytes, command.word);
            }
        }
    }
    ManifestRequire(bytes.size() <= 0xFFFF, "cart macro bytes past 65535");
    return bytes;
}

}  // namespace cartmacro
