// A sample's length from its WAV file's own header.
#include "orrinvale/sound/VLWaveHeader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/FileBytes.h"
#include "tools/sound/WaveFile.h"

namespace {

// A WAV file's bytes, chunk by chunk.
class WaveBytes {
public:
    // Copies exactly four bytes, so a shorter chunk name needs its trailing space, as in "fmt "
    // and "AVI ".
    WaveBytes& Text(const char* text) {
        mBytes.insert(mBytes.end(), text, text + 4);
        return *this;
    }
    WaveBytes& U32(uint32_t value) {
        // Lowest byte first, as RIFF stores numbers: 44100 (0xAC44) becomes 44 AC 00 00.
        for (int i = 0; i < 4; ++i) mBytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
        return *this;
    }
    WaveBytes& U16(uint16_t value) {
        mBytes.push_back(static_cast<uint8_t>(value));
        mBytes.push_back(static_cast<uint8_t>(value >> 8));
        return *this;
    }
    WaveBytes& Zeros(uint32_t count) {
        mBytes.insert(mBytes.end(), count, 0);
        return *this;
    }
    // The size must be at least 16: below that, size - 16 wraps round to a huge unsigned count of
    // zeros. A short chunk is therefore spelled out by hand in the test that needs one. A size of
    // 18 adds two zero bytes after the usual fields.
    WaveBytes& Format(uint16_t channels, uint32_t rate, uint16_t bits, uint32_t size = 16) {
        Text("fmt ").U32(size).U16(1).U16(channels).U32(rate).U32(rate * channels * bits / 8);
        U16(static_cast<uint16_t>(channels * bits / 8)).U16(bits);
        return Zeros(size - 16);
    }
    uint32_t Length() const {
        zrtest::WriteBytes("header.wav", mBytes);
        return VLWaveHeader::ReadLengthMs("header.wav");
    }
    // Whether the engine takes the file, and why not.
    bool Timed(std::string& error) const {
        zrtest::WriteBytes("header.wav", mBytes);
        uint32_t length = 0;
        // Cleared so that a message left from an earlier call can't pass for this one's.
        error.clear();
        return VLWaveHeader::ReadLengthMs("header.wav", length, error);
    }

    std::vector<uint8_t> mBytes;
};

// The RIFF size stays 0, so the lengths expected below also show that the reader doesn't depend on
// it.
WaveBytes Riff() { return WaveBytes().Text("RIFF").U32(0).Text("WAVE"); }

TEST(VLWaveHeader, LengthIsDataOverFrameBytesOverRateInThousands) {
    std::string error;
    ASSERT_TRUE(WaveFile::WriteData("tone.wav", {22050, 16, 1}, std::vector<uint8_t>(44100, 0), error)) << error;
    EXPECT_EQ(VLWaveHeader::ReadLengthMs("tone.wav"), 1002u);  // 44100 / 2 / 22

    // The divisions are whole-number ones, the rate's by 1000 included: 176400 bytes / 4 per frame
    // / 44 gives 1002, not 1000. In the row with 3 bytes of 16-bit sound, the odd byte is dropped:
    // 3 / 2 / 1 is 1. A rate of 999, no channels or 4 bits each make a divisor 0.
    const struct {
        uint16_t muwChannels;
        uint32_t mulRate;
        uint16_t muwBits;
        uint32_t mulData;
        uint32_t mulLength;
    } rows[] = {
        {1, 11025, 8, 11025, 1002}, {2, 44100, 16, 176400, 1002}, {2, 8000, 8, 4000, 250},
        {1, 1000, 16, 3, 1},        {1, 999, 8, 999, 0},           {0, 11025, 8, 100, 0},
        {1, 11025, 4, 100, 0},      {1, 22050, 16, 0, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.muwChannels << " x " << row.muwBits << " at " << row.mulRate);
        WaveBytes bytes = Riff().Format(row.muwChannels, row.mulRate, row.muwBits);
        bytes.Text("data").U32(row.mulData).Zeros(row.mulData);
        EXPECT_EQ(bytes.Length(), row.mulLength);
        // A format without a length (a divisor of 0) is refused, with what it is; an empty one
        // is timed, at 0.
        std::string error;
        // One condition for each divisor that could be 0. The data size is left out, since the
        // last row has a length of 0 and is still accepted.
        const bool timed = row.muwChannels != 0 && row.muwBits >= 8 && row.mulRate >= 1000;
        EXPECT_EQ(bytes.Timed(error), timed) << error;
        if (!timed) EXPECT_NE(error.find("header.wav is a WAV format without a length"), std::string::npos) << error;
    }
}

TEST(VLWaveHeader, ChunksBeforeTheFormatAreSkipped) {
    // The LIST chunk declares 5 bytes but takes 6, because RIFF pads odd chunks to an even size; a
    // reader that missed the pad byte would look for the next chunk one byte early.
    WaveBytes bytes = Riff().Text("LIST").U32(5).Zeros(6).Format(1, 22050, 16, 18);
    bytes.Text("fact").U32(4).U32(0).Text("data").U32(4410).Zeros(4410);
    // 4410 / 2 / 22 is 100, with the remainder dropped.
    EXPECT_EQ(bytes.Length(), 100u);
}

TEST(VLWaveHeader, HeaderThatDoesNotAddUpGivesZero) {
    const struct {
        const char* mpName;
        WaveBytes mBytes;
    } rows[] = {
        {"not RIFF", WaveBytes().Text("RIFX").U32(0).Text("WAVE").Format(1, 22050, 16).Text("data").U32(2).Zeros(2)},
        {"not WAVE", WaveBytes().Text("RIFF").U32(0).Text("AVI ").Format(1, 22050, 16).Text("data").U32(2).Zeros(2)},
        {"no format", Riff().Text("data").U32(4410).Zeros(4410)},
        {"format after data", Riff().Text("data").U32(2).Zeros(2).Format(1, 22050, 16)},
        {"short format", Riff().Text("fmt ").U32(12).Zeros(12).Text("data").U32(2).Zeros(2)},
        {"data past the end", Riff().Format(1, 22050, 16).Text("data").U32(44100).Zeros(100)},
        {"chunk past the end", Riff().Text("LIST").U32(1000).Zeros(10)},
        {"no data", Riff().Format(1, 22050, 16)},
        {"cut in the header", WaveBytes().Text("RIFF").U16(0)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.mpName);
        EXPECT_EQ(row.mBytes.Length(), 0u);
        // The engine refuses it, saying why, rather than take a sound that would end at once.
        std::string error;
        EXPECT_FALSE(row.mBytes.Timed(error));
        EXPECT_EQ(error, "header.wav has no WAV header that adds up");
    }
    EXPECT_EQ(VLWaveHeader::ReadLengthMs("missing.wav"), 0u);
    // Starts at 1 so that the check for 0 below proves the failed call wrote to it.
    uint32_t length = 1;
    std::string error;
    EXPECT_FALSE(VLWaveHeader::ReadLengthMs("missing.wav", length, error));
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(error, "Couldn't open missing.wav");
}

}  // namespace
