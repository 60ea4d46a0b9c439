/*
 * Finds how long a WAV file plays by walking its chunks, without decoding any sound. Read collects
 * the format and stops at the data chunk, with the file standing at the first data byte. IsTimed
 * then tells whether the length can be worked out, and GetLengthMs divides by the same values. The
 * static functions open a file by its path and go through these steps in order.
 */
#include "orrinvale/sound/VLWaveHeader.h"

#include <cstring>
#include <string>

#include "zozorev/core/KXFile.h"

namespace {

constexpr uint32_t kFormatBytes = 16;

bool ReadTag(KXFile& file, char (&tag)[4]) { return file.Serialize(static_cast<const void*>(tag), 4) >= 0; }

bool Is(const char (&tag)[4], const char* expected) { return std::memcmp(tag, expected, 4) == 0; }

}  // namespace

bool VLWaveHeader::Read(KXFile& file) {
    char tag[4] = {};
    uint32_t size = 0;
    if (!ReadTag(file, tag) || !Is(tag, "RIFF") || file.Serialize(&size, 4) < 0 || !ReadTag(file, tag) ||
        !Is(tag, "WAVE"))
        return false;
    bool bFormat = false;
    // A chunk needs 8 bytes for its id and size; fewer left over end the walk, and the header is
    // refused for want of data.
    while (file.GetPosition() + 8 <= file.GetSize()) {
        if (!ReadTag(file, tag) || file.Serialize(&size, 4) < 0) return false;
        const uint32_t left = file.GetSize() - file.GetPosition();
        if (Is(tag, "data")) {
            mulDataBytes = size;
            return bFormat && size <= left;
        }
        // Tested before the sum below, so that an absurd size can't carry the position past the
        // end.
        if (size > left) return false;
        // Counted from the start of the body, with the pad byte of an odd size: a body of 5 bytes
        // takes up 6.
        const uint32_t next = file.GetPosition() + size + (size & 1);
        if (Is(tag, "fmt ")) {
            uint32_t bytesPerSecond = 0;
            uint16_t blockAlign = 0;
            if (size < kFormatBytes || file.Serialize(&muwFormat, 2) < 0 || file.Serialize(&muwChannels, 2) < 0 ||
                file.Serialize(&mulRate, 4) < 0 || file.Serialize(&bytesPerSecond, 4) < 0 ||
                file.Serialize(&blockAlign, 2) < 0 || file.Serialize(&muwBitsPerSample, 2) < 0)
                return false;
            bFormat = true;
        }
        // No room for the data chunk after this one.
        if (next > file.GetSize()) return false;
        // An absolute jump, so it doesn't matter how much of the body was read: a format chunk of
        // 18 bytes has 16 read and 2 passed over.
        if (file.Skip(static_cast<int32_t>(next), KXFile::FromStart) < 0) return false;
    }
    return false;
}

bool VLWaveHeader::IsTimed() const { return muwBitsPerSample / 8u * muwChannels != 0 && mulRate / 1000u != 0; }

// Each division drops its remainder, so the result can differ from the true time: 22,050 bytes of
// 8-bit mono at 11,025 Hz give 22050 / 1 / 11 = 2004 ms, for 2000 ms of sound.
uint32_t VLWaveHeader::GetLengthMs() const {
    if (!IsTimed()) return 0;
    return mulDataBytes / (muwBitsPerSample / 8u * muwChannels) / (mulRate / 1000u);
}

bool VLWaveHeader::ReadLengthMs(const std::string& path, uint32_t& lengthMs, std::string& error) {
    // Set first, so every refusal leaves 0.
    lengthMs = 0;
    // A missing file is the mixer's failure to report, as SDL_mixer's own: not the file layer's.
    KXFile file;
    if (!KXFile::Exists(path) || file.Open(path, KXFile::ModeRead) != 0) {
        error = "Couldn't open " + path;
        return false;
    }
    VLWaveHeader header;
    if (!header.Read(file)) {
        error = path + " has no WAV header that adds up";
        return false;
    }
    if (!header.IsTimed()) {
        error = path + " is a WAV format without a length (" + std::to_string(header.muwChannels) + " channels of " +
                std::to_string(header.muwBitsPerSample) + " bits at " + std::to_string(header.mulRate) + " Hz)";
        return false;
    }
    lengthMs = header.GetLengthMs();
    return true;
}

// A 0 may also come from an accepted file with an empty data chunk; the other overload tells the
// two apart.
uint32_t VLWaveHeader::ReadLengthMs(const std::string& path) {
    uint32_t length = 0;
    std::string error;
    return ReadLengthMs(path, length, error) ? length : 0;
}
