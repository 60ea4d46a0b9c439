/*
 * Turns a flat stream of source words into the bytes of a waypoint macro block. AssembleWords
 * walks the stream once, growing a list of directions with their alternatives and command bytes,
 * and hands the list to macroblock::Layout at the end. Nesting follows from order alone: a branch
 * joins the last direction, a command the last branch. OperandCount tells how many words belong to
 * each command.
 */
#include "tools/levelmap/WaypointMacroAssembler.h"

#include <map>

#include "tools/ManifestText.h"
#include "tools/levelmap/MacroBlock.h"

namespace waypointmacro {

// An opcode without a case counts as having no operands; if it had one, the loop in AssembleWords
// would read that operand as the next command.
uint16_t OperandCount(Opcode opcode) {
    switch (opcode) {
    case kJumpToWaypoint: case kTurn: case kWait: case kTakeRoute: case kBend: case kPatrolDirection:
        return 1;
    case kCheckFor:
        return 2;
    case kCheckForSync:
        return 3;
    default:
        return 0;
    }
}

std::vector<uint8_t> AssembleWords(const std::vector<std::string>& source) {
    static const std::map<std::string, Opcode> kCommands = {
        {"reverse", kReverse},       {"skip", kSkipWaypoint},           {"jump", kJumpToWaypoint},
        {"turn", kTurn},             {"wait", kWait},           {"checkfor", kCheckFor},
        {"checkforsync", kCheckForSync}, {"post", kHoldPost},       {"route", kTakeRoute},
        {"run", kRun},               {"walk", kWalk},           {"lookleft", kLookLeft},
        {"lookright", kLookRight},   {"bend", kBend},           {"patrolstop", kPatrolStop},
        {"patroldirection", kPatrolDirection}, {"patrolstart", kPatrolStart}, {"end", kEndOfMacro}};
    std::vector<macroblock::DirectionEntry> directions;
    macroblock::Words words(source);
    while (words.More()) {
        const std::string& verb = words.Next("a word");
        if (verb == "direction") {
            directions.push_back(macroblock::DirectionEntry{macroblock::ParseDirection(words.Next("a direction")), {}});
            continue;
        }
        // back() below needs a non-empty list, so this check has to come first.
        ManifestRequire(!directions.empty(), "'" + verb + "' before any 'direction'");
        std::vector<macroblock::Alternative>& alternatives = directions.back().alternatives;
        if (verb == "branch") {
            macroblock::Alternative alternative;
            alternative.weight = static_cast<uint8_t>(ParseManifestInteger(words.Next("a weight"), 0, 100));
            alternatives.push_back(alternative);
            continue;
        }
        ManifestRequire(!alternatives.empty(), "'" + verb + "' before any 'branch'");
        const auto found = kCommands.find(verb);
        ManifestRequire(found != kCommands.end(), "unknown waypoint command: " + verb);
        std::vector<uint8_t>& bytes = alternatives.back().commands;
        bytes.push_back(found->second);
        for (uint16_t i = 0; i < OperandCount(found->second); ++i) {
            macroblock::PutWord(bytes, words.Word("an operand"), "waypoint macro");
        }
        // The low byte comes first: 15 is stored as 15, 0 and passes, while 256 is stored as 0, 1
        // and fails on its high byte.
        if (found->second == kTurn || found->second == kPatrolDirection) {
            ManifestRequire(bytes[bytes.size() - 2] < 16 && bytes.back() == 0, "a direction is 0 to 15");
        }
    }
    return macroblock::Layout(directions, "waypoint macro");
}

}  // namespace waypointmacro
