// What the sound engine reads of a WAV file's own header: its format, channels, rate, bits per
// sample and the data chunk's byte count, from which it takes the sample's length before the
// mixer converts it: data bytes / (bits / 8 x channels) / (rate / 1000), integer steps (a 22,050 Hz
// 16-bit mono file of 44,100 data bytes lasts 44100 / 2 / 22 = 1002 ms).
//
// The file is "RIFF", a u32 size, "WAVE", then chunks (a four-character id, a u32 size, the body
// and a pad byte after an odd size) among which "fmt " (u16 format, u16 channels, u32 rate, u32
// bytes per second, u16 block align, u16 bits per sample) comes before "data". Little-endian.
#pragma once

#include <cstdint>
#include <string>

class KXFile;

class VLWaveHeader {
public:
    // Reads the header from the file's position. False when it is not a WAV header, when "fmt "
    // is missing, too short or after "data", or when the data chunk runs past the end of the file.
    bool Read(KXFile& file);
    // Whether the format has a length by the engine's rule: a divisor of 0 (no channels, fewer
    // than 8 bits, a rate below 1000) has none.
    bool IsTimed() const;
    // The length by the engine's rule; 0 when the format is not timed.
    uint32_t GetLengthMs() const;

    // The length of the file at the path. False, with the reason, when it cannot be read, its
    // header does not add up or its format is not timed: the engine refuses such a file, since it
    // could not tell when its sound ends.
    static bool ReadLengthMs(const std::string& path, uint32_t& lengthMs, std::string& error);
    // The same, 0 for a file refused.
    static uint32_t ReadLengthMs(const std::string& path);

    uint16_t muwFormat = 0;
    uint16_t muwChannels = 0;
    uint32_t mulRate = 0;
    uint16_t muwBitsPerSample = 0;
    uint32_t mulDataBytes = 0;
};
