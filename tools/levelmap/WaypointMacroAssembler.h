// The assembler of the command block an NPC runs when it reaches a waypoint of its route: the
// block laid out as every waypoint macro block is (MacroBlock.h: direction entries, weighted
// alternatives, length-prefixed command lists), holding the NPC's commands (opcodes 0 to 16, u16
// operands).
//
// The source is a stream of words (a line of the level generator's mission source, or a file):
//
//     direction both|forward|backward     a direction entry (at most two are looked at)
//     branch <weight>                     an alternative of the last direction, its weight in percent
//     reverse                             0: the route's walking direction turns round; go on
//     skip                                1: one waypoint skipped; the macro ends
//     jump <waypoint>                     2: on to that waypoint of the route; the macro ends
//     turn <direction>                    3: turns to the direction (0 to 15) and waits for it
//     wait <frames>                       4: waits
//     checkfor <soldier> <time>           5: 'CheckFor' another soldier's post
//     checkforsync <soldier> <time> <sync>  6: 'CheckForSync'
//     post                                7: gives the route up for a post where the NPC stands
//     route <path>                        8: takes the level's route of that index
//     run | walk                          9, 10: the route's walking flags; go on
//     lookleft | lookright                11, 12: looks to the side and waits for it
//     bend <frames>                       13: bends and waits
//     patrolstop                          14: 'PatrolStop'; go on
//     patroldirection <direction>         15: 'PatrolDirection'; go on
//     patrolstart                         16: 'PatrolStart'; go on
//     end                                 17: ends the macro
//
// Opcodes 5, 6 and 11 to 16 are soldiers' only: the game stops on them for a civilian. Bad
// sources throw ManifestError with the reason.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "orrinvale/ai/VLWaypointOpcodes.h"

namespace waypointmacro {

using namespace VLWaypointOpcodes;

// The number of u16 operands of an opcode.
uint16_t OperandCount(Opcode opcode);

// The block of the source words.
std::vector<uint8_t> AssembleWords(const std::vector<std::string>& words);

}  // namespace waypointmacro
