// The assembler of the command bytes that a moving scenery (a cart) runs at a waypoint
// (VLElementMobile::ExecuteWayPoint): a direction header, one branch table per direction and one
// macro per branch, every offset counted from the first byte, every value little-endian.
//
// The source is a stream of words (a line of the level generator's mission source, or a file):
//
//     direction both|forward|backward     a direction entry (at most two: the cart tests no more)
//     branch <percent>                    a branch of the last direction, taken with that chance
//     animation <n>                       0x80: every part starts animation n
//     speed <f>                           0x81: the speed; 0 deactivates the cart
//     accelerate <f> to <waypoint>        0x82: reach speed f at that waypoint of the path
//     pause <n>                           0x83: the parts hold their frames, the macro waits a frame
//     flip                                0x84: deprecated, reported by the game
//     play <n>                            0x85: the cart's animation n, on every part
//     face <n>                            0x86: every part faces n at once
//
// The block is laid out as every waypoint macro block is (MacroBlock.h). Bad sources throw
// ManifestError with the reason.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace cartmacro {

enum Opcode : uint8_t {
    kAnimation = 0x80,
    kSpeed = 0x81,
    kAccelerate = 0x82,
    kPause = 0x83,
    kFlip = 0x84,
    kPlay = 0x85,
    kFace = 0x86,
};

// The direction flags of the game's paths.
enum Direction : uint8_t { kBoth = 0, kForward = 1, kBackward = 2 };

struct Command {
    Opcode opcode = kAnimation;
    float speed = 0.0f;  // speed, accelerate
    uint16_t word = 0;   // the other operands; the waypoint of accelerate
};

struct Branch {
    uint8_t percentage = 100;
    std::vector<Command> commands;
};

struct DirectionEntry {
    Direction flag = kBoth;
    std::vector<Branch> branches;
};

// The commands' byte lengths, opcode included.
uint16_t CommandLength(Opcode opcode);

std::vector<DirectionEntry> Parse(const std::vector<std::string>& words);
// Refuses more than two directions, a direction without a branch, branches whose chances add up to
// more than 100, and bytes whose offsets or macro lengths pass 65535.
std::vector<uint8_t> Assemble(const std::vector<DirectionEntry>& directions);
inline std::vector<uint8_t> AssembleWords(const std::vector<std::string>& words) { return Assemble(Parse(words)); }

}  // namespace cartmacro
