// The graphic options: defaults, the profile record byte by byte, and records that end early.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "orrinvale/mapview/VLGraphicConfig.h"
#include "tests/support/FatalReport.h"
#include "tests/support/ReportLog.h"
#include "zozorev/core/KXError.h"
#include "zozorev/core/KXFile.h"
#include "zozorev/core/MD5.h"
#include "zozorev/core/Toolbox.h"

namespace {

// Save and Load both go through the one file config.bin, so each call overwrites what the call
// before left there. Record builds the expected bytes by hand without calling Serialize, which
// lets a test notice when reading and writing change together.
class VLGraphicConfigTest : public testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories("Data/Configuration");
        KXErrorTesting::ReopenLogs();
    }
    void TearDown() override { KXErrorTesting::Reset(); }

    // The inner scope ends the KXFile before the stream opens the same path, so the bytes are read
    // only once the writer is gone.
    static std::vector<uint8_t> Save(VLGraphicConfig& config) {
        {
            KXFile file("config.bin", KXFile::ModeWrite);
            EXPECT_TRUE(config.Serialize(file));
        }
        std::ifstream in("config.bin", std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Hands back the result of Serialize without checking it, because some tests expect false. The
    // same Serialize reads here and writes in Save; the mode of the file decides which.
    static bool Load(VLGraphicConfig& config, const std::vector<uint8_t>& bytes) {
        {
            std::ofstream out("config.bin", std::ios::binary);
            out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        }
        KXFile file("config.bin", KXFile::ModeRead);
        return config.Serialize(file);
    }
    // The record of a config whose switches read ground, translucent, markers, pattern.
    static std::vector<uint8_t> Record(uint8_t ground, uint8_t translucent, uint8_t markers, uint8_t pattern,
                                       float width, float height) {
        // The raw MD5 digest is 16 bytes, so the switches sit at offsets 16 to 19, the width at 20
        // to 23 and the height at 24 to 27, 28 bytes in all.
        const std::string tag = Toolbox::MD5_string("VLGraphicConfig").raw_digest();
        std::vector<uint8_t> bytes(tag.begin(), tag.end());
        for (const uint8_t value : {ground, translucent, markers, pattern}) bytes.push_back(value);
        for (const float value : {width, height}) {
            uint32_t bits;
            std::memcpy(&bits, &value, 4);
            // Shifting puts the low byte first whatever the host's byte order: 800.0f has the bits
            // 0x44480000 and gives 00 00 48 44.
            for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(bits >> (8 * i)));
        }
        return bytes;
    }
};

TEST_F(VLGraphicConfigTest, ANewConfigHasEverythingOnButThePatternAt800By600AndCopiesWhole) {
    VLGraphicConfig config;
    EXPECT_TRUE(config.mbGroundAnimations);
    EXPECT_TRUE(config.mbTranslucentSprites);
    EXPECT_FALSE(config.mbViewConePattern);
    EXPECT_TRUE(config.mbMapMarkers);
    EXPECT_EQ(config.mpointResolution, KXGeoPoint2D(800, 600));
    // These three fields leave their defaults before the copy is made, so a copy that merely
    // started afresh would fail below.
    config.mbGroundAnimations = false;
    config.mbViewConePattern = true;
    config.mpointResolution = KXGeoPoint2D(1024, 768);
    const VLGraphicConfig copy(config);
    EXPECT_FALSE(copy.mbGroundAnimations);
    EXPECT_TRUE(copy.mbViewConePattern);
    EXPECT_TRUE(copy.mbMapMarkers);
    EXPECT_EQ(copy.mpointResolution, KXGeoPoint2D(1024, 768));
}

TEST_F(VLGraphicConfigTest, TheRecordStoresTheMarkersBeforeThePatternAndReSavesIdentically) {
    VLGraphicConfig config;
    // Markers off and pattern on make the order visible: the switches are stored as 1, 0, 0, 1,
    // and swapping the last two would give 1, 0, 1, 0.
    config.mbTranslucentSprites = false;
    config.mbViewConePattern = true;
    config.mbMapMarkers = false;
    config.mpointResolution = KXGeoPoint2D(640, 480);
    const std::vector<uint8_t> bytes = Save(config);
    EXPECT_EQ(bytes, Record(1, 0, 0, 1, 640, 480));
    VLGraphicConfig loaded;
    zrtest::ReportLog reports;
    ASSERT_TRUE(Load(loaded, bytes));
    EXPECT_TRUE(reports.mvecReports.empty());
    EXPECT_TRUE(loaded.mbGroundAnimations);
    EXPECT_FALSE(loaded.mbTranslucentSprites);
    EXPECT_TRUE(loaded.mbViewConePattern);
    EXPECT_FALSE(loaded.mbMapMarkers);
    EXPECT_EQ(loaded.mpointResolution, KXGeoPoint2D(640, 480));
    EXPECT_EQ(Save(loaded), bytes);
}

TEST_F(VLGraphicConfigTest, AnyNonZeroSwitchByteReadsTrue) {
    VLGraphicConfig config;
    config.mbViewConePattern = false;
    // The bytes 2 and 0x80 must both read as true, so neither a comparison with 1 nor a test of
    // the lowest bit would do. Saving writes them back as 1, which is why this record, unlike one
    // that was saved, does not come back byte for byte.
    ASSERT_TRUE(Load(config, Record(2, 0, 0x80, 2, 800, 600)));
    EXPECT_TRUE(config.mbGroundAnimations);
    EXPECT_FALSE(config.mbTranslucentSprites);
    EXPECT_TRUE(config.mbMapMarkers);
    EXPECT_TRUE(config.mbViewConePattern);
    EXPECT_EQ(Save(config), Record(1, 0, 1, 1, 800, 600));
}

TEST_F(VLGraphicConfigTest, ARecordThatEndsEarlyStopsAtTheFailingFieldAndKeepsWhatWasRead) {
    // Every switch stored as 0, so a switch read shows as false and one not read keeps its default.
    const std::vector<uint8_t> full = Record(0, 0, 0, 0, 320, 200);
    // Each length cuts the 28 bytes at a chosen field. With 19 bytes three switches are there and
    // the pattern is not; with 22 only two bytes of the width are, so it stays 800; with 26 the
    // width is whole and reads 320.
    const struct {
        size_t length;
        bool ground, translucent, markers, pattern;
        KXGeoPoint2D resolution;
    } rows[] = {
        {8, true, true, true, false, {800, 600}},     // inside the tag
        {16, true, true, true, false, {800, 600}},    // no switch
        {17, false, true, true, false, {800, 600}},   // the ground switch only
        {19, false, false, false, false, {800, 600}}, // up to the markers
        {22, false, false, false, false, {800, 600}}, // inside the width
        {26, false, false, false, false, {320, 600}}, // inside the height
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.length);
        VLGraphicConfig config;
        config.mbViewConePattern = false;
        zrtest::ReportLog reports;
        EXPECT_FALSE(Load(config, std::vector<uint8_t>(full.begin(), full.begin() + row.length)));
        // This must be an ASSERT, since the next lines index the first report.
        ASSERT_EQ(reports.mvecReports.size(), 1u);
        EXPECT_FALSE(reports.mvecReports[0].mbFatal);
        // rfind with position 0 looks only at the start of the message, so the reason that follows
        // may differ from row to row.
        EXPECT_EQ(reports.mvecReports[0].mstrMessage.rfind("Serialize failed reason is ", 0), 0u);
        EXPECT_EQ(config.mbGroundAnimations, row.ground);
        EXPECT_EQ(config.mbTranslucentSprites, row.translucent);
        EXPECT_EQ(config.mbMapMarkers, row.markers);
        EXPECT_EQ(config.mbViewConePattern, row.pattern);
        EXPECT_EQ(config.mpointResolution.x, row.resolution.x);
    }
}

TEST_F(VLGraphicConfigTest, AnotherClassesTagIsFatal) {
    std::vector<uint8_t> bytes = Record(1, 1, 1, 1, 800, 600);
    // Flipping all eight bits makes this byte of the tag differ whatever the digest holds. A wrong
    // tag is fatal, while a record that ends inside the tag gives an ordinary report.
    bytes[3] ^= 0xFF;
    EXPECT_FATAL_REPORT(
        {
            VLGraphicConfig config;
            Load(config, bytes);
        },
        "Digital signature of readed stream is not valid (VLGraphicConfig)");
}

}  // namespace
