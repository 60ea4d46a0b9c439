// Writes WAV files of PCM samples: 8-bit (unsigned) or 16-bit (signed), mono or stereo, any rate.
// The file is "RIFF", its size, "WAVE", a 16-byte "fmt " chunk (format 1, channels, rate, bytes
// per second, block align, bits per sample) and the "data" chunk, little-endian.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct WaveFormat {
    uint32_t mulRate = 22050;
    uint16_t muwBits = 16;
    uint16_t muwChannels = 1;

    uint16_t FrameBytes() const { return static_cast<uint16_t>(muwBits / 8 * muwChannels); }
};

class WaveFile {
public:
    WaveFile() = delete;

    // Whether the format can be written: 8 or 16 bits, 1 or 2 channels, a rate from 1,000 to
    // 192,000 Hz.
    static bool IsWritable(const WaveFormat& format, std::string& error);
    // The samples, interleaved by channel, each in [-1, 1] (beyond is clipped). False with the
    // reason when the format cannot be written or the file cannot be.
    static bool Write(const std::string& path, const WaveFormat& format, const std::vector<float>& samples,
                      std::string& error);
    // The same with the data bytes given as they lie in the file.
    static bool WriteData(const std::string& path, const WaveFormat& format, const std::vector<uint8_t>& data,
                          std::string& error);
    // The data bytes of the samples in the format.
    static std::vector<uint8_t> Encode(const WaveFormat& format, const std::vector<float>& samples);
};
