/*
 * Encodes float samples as PCM bytes and writes them behind a WAV header. Write encodes and hands
 * over to WriteData, which checks the format, puts out the header and data in file order and
 * removes the file if that fails. The header's sizes are worked out beforehand from the data, so
 * nothing has to be patched afterwards.
 */
#include "tools/sound/WaveFile.h"

#include <algorithm>
#include <cmath>

#include "tools/DataWriter.h"
#include "zozorev/core/KXFile.h"

namespace {

constexpr uint16_t kPCM = 1;
constexpr uint32_t kFormatBytes = 16;

}  // namespace

bool WaveFile::IsWritable(const WaveFormat& format, std::string& error) {
    if (format.muwBits != 8 && format.muwBits != 16) {
        error = "a sound has 8 or 16 bits, not " + std::to_string(format.muwBits);
    } else if (format.muwChannels != 1 && format.muwChannels != 2) {
        error = "a sound has 1 or 2 channels, not " + std::to_string(format.muwChannels);
    } else if (format.mulRate < 1000 || format.mulRate > 192000) {
        error = "a sound's rate lies between 1000 and 192000 Hz, not " + std::to_string(format.mulRate);
    } else {
        return true;
    }
    return false;
}

std::vector<uint8_t> WaveFile::Encode(const WaveFormat& format, const std::vector<float>& samples) {
    std::vector<uint8_t> data;
    data.reserve(samples.size() * (format.muwBits / 8));
    for (const float sample : samples) {
        const float clipped = std::clamp(sample, -1.0f, 1.0f);
        if (format.muwBits == 8) {
            // Unsigned samples centred on 128: -1 becomes 1, 0 becomes 128 and 1 becomes 255.
            data.push_back(static_cast<uint8_t>(std::lround(128.0f + clipped * 127.0f)));
        } else {
            // The range is symmetric, -32767 to 32767. The unsigned cast keeps the bits, so that
            // the two bytes can be split off, low one first.
            const auto value = static_cast<uint16_t>(static_cast<int16_t>(std::lround(clipped * 32767.0f)));
            data.push_back(static_cast<uint8_t>(value & 0xFF));
            data.push_back(static_cast<uint8_t>(value >> 8));
        }
    }
    return data;
}

bool WaveFile::Write(const std::string& path, const WaveFormat& format, const std::vector<float>& samples,
                     std::string& error) {
    return WriteData(path, format, Encode(format, samples), error);
}

bool WaveFile::WriteData(const std::string& path, const WaveFormat& format, const std::vector<uint8_t>& data,
                         std::string& error) {
    // Checked before opening, so a bad format leaves no file behind.
    if (!IsWritable(format, error)) return false;
    KXFile file;
    if (file.Open(path, KXFile::ModeWrite) != 0) {
        error = "cannot write " + path;
        return false;
    }
    DataWriter writer(file);
    const uint32_t dataBytes = static_cast<uint32_t>(data.size());
    writer.PutBytes("RIFF", 4);
    // Counts what follows this field: "WAVE", the two chunks with their 8-byte headers, and the
    // pad byte. 100 data bytes give 136.
    writer.Put<uint32_t>(4 + 8 + kFormatBytes + 8 + dataBytes + (dataBytes & 1));
    writer.PutBytes("WAVE", 4);
    writer.PutBytes("fmt ", 4);
    writer.Put<uint32_t>(kFormatBytes);
    writer.Put<uint16_t>(kPCM);
    writer.Put<uint16_t>(format.muwChannels);
    writer.Put<uint32_t>(format.mulRate);
    writer.Put<uint32_t>(format.mulRate * format.FrameBytes());
    writer.Put<uint16_t>(format.FrameBytes());
    writer.Put<uint16_t>(format.muwBits);
    writer.PutBytes("data", 4);
    writer.Put<uint32_t>(dataBytes);
    if (dataBytes != 0) writer.PutBytes(data.data(), dataBytes);
    // Chunks are padded to an even length. The pad counts in the RIFF size but not in the data
    // size, and has the value of silence.
    if ((dataBytes & 1) != 0) writer.Put<uint8_t>(format.muwBits == 8 ? 128 : 0);
    if (!writer.Finish()) {
        error = path + ": " + writer.GetError();
        // Closed first, then deleted, so that no half-written file remains.
        file.Close();
        KXFile::Delete(path);
        return false;
    }
    return true;
}
