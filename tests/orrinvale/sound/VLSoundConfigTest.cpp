// The player's sound options: their defaults and their place in the profiles file.
#include "orrinvale/sound/VLSoundConfig.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/FileBytes.h"
#include "tests/support/ReportLog.h"
#include "zozorev/core/KXFile.h"
#include "zozorev/core/MD5.h"
#include "zozorev/core/Toolbox.h"

namespace {

// Writes sound options to a file and gives back its bytes, which the tests compare, read back or
// cut short. One Serialize does both directions, led by the mode of the file, so it is not const
// and the options are taken by value. The inner block closes the file before its bytes are read.
std::vector<uint8_t> Written(VLSoundConfig config) {
    {
        KXFile file("config.bin", KXFile::ModeWrite);
        EXPECT_TRUE(config.Serialize(file));
    }
    return zrtest::ReadBytes("config.bin");
}

TEST(VLSoundConfig, DefaultsAreFullVolumesAndMiddleRemarks) {
    const VLSoundConfig config;
    EXPECT_EQ(config.muwMusicLevel, 9);
    EXPECT_EQ(config.muwDialogueLevel, 9);
    EXPECT_EQ(config.muwEffectsLevel, 9);
    EXPECT_EQ(config.muwSpeechLevel, 9);
    EXPECT_EQ(config.muwRemarksLevel, 5);
    EXPECT_FALSE(config.mb3DSound);
    EXPECT_FALSE(config.mbDeviceOption);
}

// The five levels all differ, so two fields swapped on disk would show.
TEST(VLSoundConfig, DiskOrderDiffersFromMemoryOrder) {
    VLSoundConfig config;
    config.muwMusicLevel = 1;
    config.muwDialogueLevel = 2;
    config.muwEffectsLevel = 3;
    config.muwSpeechLevel = 4;
    // Two different bytes, to show the byte order: 0x0506 must end the file as 6, 5.
    config.muwRemarksLevel = 0x0506;
    config.mb3DSound = true;
    config.mbDeviceOption = false;
    const std::vector<uint8_t> bytes = Written(config);
    // 16 bytes of MD5 digest of the class's name, 2 flags of one byte and 5 levels of two bytes:
    // 28.
    ASSERT_EQ(bytes.size(), 16u + 2 + 10);
    const std::string tag = Toolbox::MD5_string("VLSoundConfig").raw_digest();
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 16), std::vector<uint8_t>(tag.begin(), tag.end()));
    // 3-D, device option, then dialogue, speech, effects, music and remarks, little-endian.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 16, bytes.end()),
              (std::vector<uint8_t>{1, 0, 2, 0, 4, 0, 3, 0, 1, 0, 6, 5}));

    VLSoundConfig read;
    KXFile file("config.bin", KXFile::ModeRead);
    ASSERT_TRUE(read.Serialize(file));
    EXPECT_EQ(read.muwMusicLevel, 1);
    EXPECT_EQ(read.muwDialogueLevel, 2);
    EXPECT_EQ(read.muwEffectsLevel, 3);
    EXPECT_EQ(read.muwSpeechLevel, 4);
    EXPECT_EQ(read.muwRemarksLevel, 0x0506);
    EXPECT_TRUE(read.mb3DSound);
    EXPECT_FALSE(read.mbDeviceOption);
}

TEST(VLSoundConfig, CutShortFailsWithItsReport) {
    std::vector<uint8_t> bytes = Written(VLSoundConfig());
    // The 27 bytes left still hold the tag, the flags and four levels; only the upper byte of the
    // last level, the remarks, is gone.
    bytes.resize(bytes.size() - 1);
    zrtest::WriteBytes("short.bin", bytes);
    zrtest::ReportLog reports;
    VLSoundConfig read;
    KXFile file("short.bin", KXFile::ModeRead);
    EXPECT_FALSE(read.Serialize(file));
    ASSERT_EQ(reports.mvecReports.size(), 1u);
    // Only the fixed start of the message is compared, as the reason follows it.
    EXPECT_NE(reports.mvecReports[0].mstrMessage.find("Serialize failed reason is"), std::string::npos);
}

}  // namespace
