// The native calls of the ScriptNatives fuzz target's input, after the world's two files: per
// call a u16 (the native's number modulo 265 in its low 15 bits; bit 15 pushes one argument too
// few), then per argument a u8 source and a u32 word, little-endian. The source says what the word
// names: itself, or (the word taken modulo the table's size) the handle of an entry of the script
// element table, of the grid's script objects, gates or buildings, or of a handle a native
// answered earlier in the run. Seeds are written with AppendCall.
#pragma once

#include <cstdint>
#include <vector>

namespace fuzzinput {

enum NativeArgumentSource : uint8_t {
    kSourceWord = 0,
    kSourceElement = 1,
    kSourceLocation = 2,
    kSourceDoor = 3,
    kSourceBuilding = 4,
    kSourceAnswer = 5,
    kSourceCount = 6,
};

// The natives never called: the modal ones (dialogue, popup text, camp report, fade) and
// GetSoundSourceScript.
constexpr uint32_t kNativesLeftOut[] = {7, 17, 202, 239, 262};
// The most calls one input makes.
constexpr int kMostCalls = 512;

struct NativeArgument {
    NativeArgumentSource source;
    uint32_t word;
};

// Appends a call to the bytes of an input.
inline void AppendCall(std::vector<char>& bytes, uint16_t number, const std::vector<NativeArgument>& arguments,
                       bool oneFewer = false) {
    const uint16_t head = static_cast<uint16_t>(number | (oneFewer ? 0x8000u : 0u));
    bytes.push_back(static_cast<char>(head & 0xFF));
    bytes.push_back(static_cast<char>(head >> 8));
    for (const NativeArgument& argument : arguments) {
        bytes.push_back(static_cast<char>(argument.source));
        for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<char>((argument.word >> shift) & 0xFF));
    }
}

}  // namespace fuzzinput
