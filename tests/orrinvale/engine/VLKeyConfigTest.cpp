// The key configuration: presets loaded and written as scan codes, the key search, the stream
// form and its failures.
#include "orrinvale/engine/VLKeyConfig.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "orrinvale/game/ConvertKeys.h"
#include "tests/support/ReportLog.h"
#include "tests/support/SeedCorpus.h"
#include "tools/keyset/KeySetManifest.h"
#include "zozorev/core/KXError.h"
#include "zozorev/core/KXFile.h"
#include "zozorev/core/KXFileReplacement.h"

namespace {

// Two key sets: set 2 binds each index to another key than set 1, entry 28 included.
const char* const kKeySets = R"(
set 1
0 "[+]"
1 "[-]"
2 up
3 down
4 left
5 right
6 none
7 f1
8 f2
9 f3
10 f4
11 f5
12 space
13 delete
14 none
15 none
16 "left shift"
17 x
18 a
19 s
20 d
21 "left ctrl"
22 none
23 q
24 w
25 "left alt"
26 f11
27 f12
28 return
set 2
0 "page up"
1 "page down"
2 "[8]"
3 "[2]"
4 "[4]"
5 "[6]"
6 none
7 1
8 2
9 3
10 4
11 5
12 "[0]"
13 "[.]"
14 none
15 none
16 "right shift"
17 h
18 z
19 c
20 v
21 "right ctrl"
22 none
23 e
24 r
25 "right alt"
26 f9
27 f10
28 pause
)";

// The symbols expected from set 1, written out by hand so that they do not depend on the
// conversion being tested. An entry of "none" is 0: 6, 14, 15 and 22.
const std::vector<uint16_t> kSet1 = {SDLK_KP_PLUS, SDLK_KP_MINUS, SDLK_UP,     SDLK_DOWN,   SDLK_LEFT,   SDLK_RIGHT,
                                     0,            SDLK_F1,       SDLK_F2,     SDLK_F3,     SDLK_F4,     SDLK_F5,
                                     SDLK_SPACE,   SDLK_DELETE,   0,           0,           SDLK_LSHIFT, SDLK_x,
                                     SDLK_a,       SDLK_s,        SDLK_d,      SDLK_LCTRL,  0,           SDLK_q,
                                     SDLK_w,       SDLK_LALT,     SDLK_F11,    SDLK_F12,    SDLK_RETURN};
// The same for set 2. Apart from the unbound entries no index agrees with set 1, so a mixture of
// the two sets cannot pass for either.
const std::vector<uint16_t> kSet2 = {SDLK_PAGEUP, SDLK_PAGEDOWN, SDLK_KP8,     SDLK_KP2,    SDLK_KP4,    SDLK_KP6,
                                     0,           SDLK_1,        SDLK_2,       SDLK_3,      SDLK_4,      SDLK_5,
                                     SDLK_KP0,    SDLK_KP_PERIOD, 0,           0,           SDLK_RSHIFT, SDLK_h,
                                     SDLK_z,      SDLK_c,        SDLK_v,       SDLK_RCTRL,  0,           SDLK_e,
                                     SDLK_r,      SDLK_RALT,     SDLK_F9,      SDLK_F10,    SDLK_PAUSE};

// Copies the stored keys, 29 with entry 28, and not the 28 that GetKeyCount gives; a comparison by
// that count would miss the last one.
std::vector<uint16_t> Keys(const VLKeyConfig& config) {
    return std::vector<uint16_t>(config.GetKeys(), config.GetKeys() + VLKeyConfig::StoredKeyCount);
}

class VLKeyConfigTest : public testing::Test {
protected:
    // The conversion table is shared by the whole program, so it is reset before and after each
    // test.
    void SetUp() override { ResetKeyConversionTable(); }
    void TearDown() override { ResetKeyConversionTable(); }

    // The two presets in "Data/Configuration/", written by the key-set tool.
    static void WritePresets(const std::string& text = kKeySets) {
        std::filesystem::create_directories("Data/Configuration");
        // The text counts its sets from 1 and the configuration counts its presets from 0: set 2
        // is preset 1, in keyset2.cfg.
        for (uint16_t set : {1, 2}) {
            std::string error;
            // A failed ASSERT here leaves this helper but not the test that called it, which goes
            // on with whatever files were written.
            ASSERT_TRUE(KeySetManifest::BuildFromText(text, set, VLKeyConfig::GetPresetPath(set - 1), error)) << error;
        }
    }
};

TEST_F(VLKeyConfigTest, PresetsLoadTheirScanCodesAsKeySymbols) {
    WritePresets();
    const VLKeyConfig first;
    // The number held is the preset's index plus 2, so preset 0 gives 2 and preset 1 gives 3.
    EXPECT_EQ(first.muwPreset, 2);
    EXPECT_EQ(Keys(first), kSet1);
    const VLKeyConfig second(1);
    EXPECT_EQ(second.muwPreset, 3);
    EXPECT_EQ(Keys(second), kSet2);
    // One fewer than the keys stored, since entry 28 is kept but not counted.
    EXPECT_EQ(second.GetKeyCount(), 28);

    VLKeyConfig config(second);
    // With false the preset is read and replaces both the keys and the number copied from the
    // other configuration.
    config.SetToPreset(0, false);
    EXPECT_EQ(Keys(config), kSet1);
    EXPECT_EQ(config.muwPreset, 2);
    config = second;
    EXPECT_EQ(Keys(config), kSet2);
    EXPECT_EQ(config.muwPreset, 3);
}

TEST_F(VLKeyConfigTest, TheDemoKeySetsNameKeysTheTableKnows) {
    std::ifstream in(zrtest::SourceTreePath("demo/configuration/keysets.txt"));
    ASSERT_TRUE(in.good());
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Replaces the text above by the demo's own, which must come out as the very same symbols.
    WritePresets(text);
    const VLKeyConfig first(0), second(1);
    EXPECT_EQ(Keys(first), kSet1);
    EXPECT_EQ(Keys(second), kSet2);
}

TEST_F(VLKeyConfigTest, TheKeySearchLeavesOutEntry28) {
    WritePresets();
    const VLKeyConfig config;
    EXPECT_EQ(config.GetKeyIndex(SDLK_UP), 2);
    EXPECT_EQ(config.GetKeyIndex(SDLK_F12), 27);
    // An unbound entry holds 0, so a search for 0 finds one. Entries 6, 14, 15 and 22 all match,
    // and the lowest index is returned.
    EXPECT_EQ(config.GetKeyIndex(0), 6) << "the first unbound entry";
    EXPECT_EQ(config[28], SDLK_RETURN);
    EXPECT_EQ(config.GetKeyIndex(SDLK_RETURN), 0xFFFF) << "held only by entry 28";
    EXPECT_EQ(config.GetKeyIndex(SDLK_b), 0xFFFF);
}

TEST_F(VLKeyConfigTest, AWrittenPresetIsScanCodesAndReadsBackWhole) {
    std::filesystem::create_directories("Data/Configuration");
    std::vector<uint16_t> symbols = kSet2;
    // 7 is a number that no preset here gives, which shows later whether it was the old or the new
    // number that went into the file.
    VLKeyConfig config(symbols.data(), 7);
    config[3] = SDLK_BACKSLASH;
    symbols[3] = SDLK_BACKSLASH;
    // With true the keys held are written to the preset's file. The number changes to 3 only after
    // the writing, so the file still carries 7.
    config.SetToPreset(1, true);
    EXPECT_EQ(Keys(config), symbols) << "the symbols held stay symbols";
    EXPECT_EQ(config.muwPreset, 3);

    std::vector<char> bytes = zrtest::ReadFileBytes("Data/Configuration/keyset2.cfg");
    // The tag takes 16 bytes, the preset number 2, and the 29 keys 2 bytes each, 58 in all.
    ASSERT_EQ(bytes.size(), 16u + 2u + 58u);
    EXPECT_EQ(bytes[16], 7) << "the preset number held when writing";
    const auto code = [&](size_t index) {
        // The codes lie low byte first. The cast to uint8_t matters because char may be signed:
        // 201 would otherwise become -55 and fill the high byte with ones.
        return static_cast<uint16_t>(static_cast<uint8_t>(bytes[18 + 2 * index]) |
                                     static_cast<uint8_t>(bytes[19 + 2 * index]) << 8);
    };
    EXPECT_EQ(code(0), 201) << "page up";
    EXPECT_EQ(code(3), 43) << "the backslash's first scan code";
    EXPECT_EQ(code(28), 197) << "pause";

    const VLKeyConfig read(1);
    EXPECT_EQ(Keys(read), symbols);
    // The number comes from the preset asked for, 1 + 2, and not from the 7 that lies in the file.
    EXPECT_EQ(read.muwPreset, 3);
}

// The key set is replaced whole: a disk that refuses any byte of the new file, or a program stopped
// at any byte of it, leaves the old set to be read whole; the preset number held is not changed by
// a write that failed.
TEST_F(VLKeyConfigTest, AKeySetWrittenAndStoppedAtEveryByteLeavesTheOldSetWhole) {
    WritePresets();
    const std::vector<char> old = zrtest::ReadFileBytes("Data/Configuration/keyset2.cfg");
    ASSERT_EQ(old.size(), 76u);
    std::vector<uint16_t> symbols = kSet1;
    // The new set differs from the old one and its number is 9, so a partly replaced file or a
    // changed number would show.
    VLKeyConfig config(symbols.data(), 9);
    using FaultKind = KXFileReplacement::FaultKind;
    for (const FaultKind kind : {FaultKind::kWrite, FaultKind::kStop}) {
        // The new file is as long as the old one, 76 bytes, so the offsets 0 to 75 reach each byte
        // written. With two kinds of fault that makes 152 rounds.
        for (uint64_t byte = 0; byte < old.size(); ++byte) {
            SCOPED_TRACE(testing::Message() << "fault " << static_cast<int>(kind) << " at byte " << byte);
            KXFileReplacement::SetFault({kind, byte, "keyset2.cfg"});
            zrtest::ReportLog reports;
            config.SetToPreset(1, true);
            // The fault is lifted before anything is checked, so that clearing and reading run
            // undisturbed.
            KXFileReplacement::ResetStatics();
            EXPECT_EQ(config.muwPreset, 9);
            ASSERT_FALSE(reports.Messages().empty());
            EXPECT_EQ(reports.Messages().back(), "Unable to write file 'Data/Configuration/keyset2.cfg'");
            // Removes what an interrupted write may have left behind, so that one round does not
            // leave its remains to the next.
            KXFileReplacement::ClearTemporaries("Data/Configuration", false);
            EXPECT_EQ(zrtest::ReadFileBytes("Data/Configuration/keyset2.cfg"), old);
            EXPECT_EQ(Keys(VLKeyConfig(1)), kSet2);
        }
    }
    // No temporary left beside the key sets (the release log, which the reports wrote, lies there
    // too, as in the game folder).
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator("Data/Configuration"))
        if (entry.path().filename() != "release.log") names.push_back(entry.path().filename().string());
    // A directory is listed in no fixed order, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"keyset1.cfg", "keyset2.cfg"}));
    // The same call without a fault succeeds and the number goes from 9 to 3, so the failures
    // above came from the faults alone.
    config.SetToPreset(1, true);
    EXPECT_EQ(config.muwPreset, 3);
    EXPECT_EQ(Keys(VLKeyConfig(1)), kSet1);
}

TEST_F(VLKeyConfigTest, AMissingCutOrDamagedPresetChangesNothing) {
    std::vector<uint16_t> symbols = kSet1;
    VLKeyConfig config(symbols.data(), 9);
    {
        zrtest::ReportLog reports;
        // Preset 2 has no path, hence the empty name in the report; preset 0 has one, but its file
        // has not been written yet.
        config.SetToPreset(2, false);
        config.SetToPreset(0, false);
        std::vector<std::string> own;
        for (const std::string& message : reports.Messages()) {
            // Keeps the messages that begin with these words; others may be reported along with
            // them and are not compared.
            if (message.rfind("Unable to locate", 0) == 0) own.push_back(message);
        }
        EXPECT_EQ(own, (std::vector<std::string>{
                           "Unable to locate file ''",
                           "Unable to locate file 'Data/Configuration/keyset1.cfg'",
                       }));
    }
    EXPECT_EQ(Keys(config), kSet1);
    EXPECT_EQ(config.muwPreset, 9);

    WritePresets();
    // Leaves the tag, the number and 10 of the 29 codes. Keys read before the end was met must not
    // reach the configuration.
    std::filesystem::resize_file("Data/Configuration/keyset2.cfg", 16 + 2 + 20);
    {
        zrtest::ReportLog reports;
        config.SetToPreset(1, false);
        ASSERT_EQ(reports.mvecReports.size(), 1u);
        EXPECT_FALSE(reports.mvecReports[0].mbFatal);
        EXPECT_EQ(reports.mvecReports[0].mstrMessage.rfind("Serialize failed reason is ", 0), 0u);
    }
    EXPECT_EQ(Keys(config), kSet1) << "a cut file leaves the codes as they were";
    EXPECT_EQ(config.muwPreset, 9);

    // Damaged where its tag lies: nothing vouches for a key set, so it is the disk's fault, a
    // warning and no record of the game's faults; the file stays as it lies.
    WritePresets();
    std::vector<char> damaged = zrtest::ReadFileBytes(VLKeyConfig::GetPresetPath(1));
    // Byte 3 lies within the 16 bytes of the tag. Flipping one bit changes it whatever it was, and
    // the length stays right, so the tag alone is at fault.
    damaged[3] = static_cast<char>(damaged[3] ^ 0x20);
    zrtest::WriteFileBytes(VLKeyConfig::GetPresetPath(1), damaged);
    {
        zrtest::ReportLog reports;
        config.SetToPreset(1, false);
        ASSERT_EQ(reports.mvecReports.size(), 1u);
        EXPECT_FALSE(reports.mvecReports[0].mbFatal);
        EXPECT_EQ(reports.mvecReports[0].mstrMessage, "Digital signature of readed stream is not valid (VLKeyConfig)");
    }
    EXPECT_EQ(Keys(config), kSet1) << "a damaged file leaves the codes as they were";
    EXPECT_EQ(config.muwPreset, 9);
    // Refusing the file neither rewrites nor removes it.
    EXPECT_EQ(zrtest::ReadFileBytes(VLKeyConfig::GetPresetPath(1)), damaged);
    EXPECT_FALSE(std::filesystem::exists(KXRefusedReports::GetRecordFileName()));

    zrtest::ReportLog reports;
    const VLKeyConfig fresh(5);
    EXPECT_EQ(Keys(fresh), std::vector<uint16_t>(29, 0));
    // A new configuration has no earlier keys to keep, so they are all 0. Its number is set to 5 +
    // 2 although nothing was loaded, whereas SetToPreset leaves the number alone when it fails.
    EXPECT_EQ(fresh.muwPreset, 7);
}

TEST_F(VLKeyConfigTest, TheStreamFormIsTagPresetAndCodes) {
    std::vector<uint16_t> codes(29);
    // The low byte is the index and the high byte is 1, so a shifted entry or swapped bytes would
    // be seen. These values also come back unchanged, since Serialize stores what is held without
    // converting it.
    for (uint16_t i = 0; i < 29; ++i) codes[i] = static_cast<uint16_t>(0x0100 + i);
    VLKeyConfig config(codes.data(), 0x0203);
    {
        // The block closes the file before its bytes are read back.
        KXFile file("keys.bin", KXFile::ModeWrite);
        ASSERT_TRUE(config.Serialize(file));
    }
    const std::vector<char> bytes = zrtest::ReadFileBytes("keys.bin");
    ASSERT_EQ(bytes.size(), 76u);
    // The number 0x0203 lies as 3, 2 and the first code 0x0100 as 0, 1. The last code, 0x011C,
    // ends the file as 28, 1.
    EXPECT_EQ(std::vector<char>(bytes.begin() + 16, bytes.begin() + 20), (std::vector<char>{3, 2, 0, 1}));
    EXPECT_EQ(bytes[74], 28);
    EXPECT_EQ(bytes[75], 1);

    std::vector<uint16_t> zeros(29, 0);
    VLKeyConfig read(zeros.data(), 0);
    {
        KXFile file("keys.bin", KXFile::ModeRead);
        ASSERT_TRUE(read.Serialize(file));
    }
    EXPECT_EQ(Keys(read), codes);
    EXPECT_EQ(read.muwPreset, 0x0203);

    // The cuts fall inside the tag, inside the number, right after the number and one byte before
    // the end. Each must fail with a single report.
    for (uintmax_t cut : {10u, 17u, 18u, 75u}) {
        std::filesystem::copy_file("keys.bin", "cut.bin", std::filesystem::copy_options::overwrite_existing);
        std::filesystem::resize_file("cut.bin", cut);
        zrtest::ReportLog reports;
        KXFile file("cut.bin", KXFile::ModeRead);
        EXPECT_FALSE(read.Serialize(file)) << "cut at " << cut;
        EXPECT_EQ(reports.mvecReports.size(), 1u);
    }
}

}  // namespace
