// The key-set tool: its refusals and its command line (what it writes is read by the key
// configuration's own tests).
#include "tools/keyset/KeySetManifest.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "orrinvale/engine/VLKeyConfig.h"
#include "orrinvale/game/ConvertKeys.h"

namespace {

// A whole set 1 binding indices 0 to 25 to the letters a to z, 26 and 27 to the digits 1 and 2 and
// entry 28 to return, with one line
// replaced by `line` (index `index`), or added when `index` is past the set.
std::string SetWith(uint32_t index, const std::string& line) {
    std::string text = "set 1\n";
    for (uint32_t i = 0; i < 29; ++i) {
        if (i == index) {
            text += line + "\n";
        } else {
            // For 26 and 27 the digit is i - 25, which gives 1 and 2.
            const std::string key = i < 26 ? std::string(1, static_cast<char>('a' + i))
                                        : i < 28 ? std::to_string(i - 25) : "return";
            text += std::to_string(i) + " " + key + "\n";
        }
    }
    if (index >= 29) text += line + "\n";
    return text;
}

TEST(KeySetManifest, KeysAreNamedAsSDLNamesThem) {
    // 0 is a valid answer, meaning that no key is bound, so an unknown name has to give another
    // value, 0xFFFF. Names match by exact case: "up" is found and "Up" is not.
    EXPECT_EQ(KeySetManifest::FindKey("none"), 0);
    EXPECT_EQ(KeySetManifest::FindKey("up"), SDLK_UP);
    EXPECT_EQ(KeySetManifest::FindKey("left shift"), SDLK_LSHIFT);
    EXPECT_EQ(KeySetManifest::FindKey("[+]"), SDLK_KP_PLUS);
    EXPECT_EQ(KeySetManifest::FindKey("\\"), SDLK_BACKSLASH);
    EXPECT_EQ(KeySetManifest::FindKey("print screen"), SDLK_PRINT);
    EXPECT_EQ(KeySetManifest::FindKey("f15"), SDLK_F15);
    EXPECT_EQ(KeySetManifest::FindKey("help"), 0xFFFF) << "a key the scan-code table does not know";
    EXPECT_EQ(KeySetManifest::FindKey("Up"), 0xFFFF);
}

TEST(KeySetManifest, MistakesNameTheLineAndLeaveNoFile) {
    struct Case {
        std::string mText;
        const char* mpReason;
    };
    const Case cases[] = {
        {SetWith(27, "27 escape"), "line 29: 'escape' is the translator's own key"},
        {SetWith(3, "3 tab"), "line 5: 'tab' is the translator's own key"},
        {SetWith(3, "3 `"), "line 5: '`' is the translator's own key"},
        {SetWith(3, "3 \"print screen\""), "line 5: 'print screen' is the translator's own key"},
        {SetWith(3, "3 \"up arrow\""), "line 5: no key is named 'up arrow'"},
        {SetWith(3, "3 b"), "line 5: 'b' is bound twice"},
        {SetWith(3, "1 z"), "line 5: index 1 is given twice"},
        {SetWith(3, "3"), "line 5: a key line is: <index> <key name>"},
        {SetWith(3, "29 z"), "line 5: not a number in range: '29'"},
        {SetWith(3, "# index 3 left out"), "at the end: key set 1 lacks index 3"},
        {SetWith(29, "set 1"), "line 31: key set 1 is given twice"},
        {SetWith(29, "set 3"), "line 31: not a number in range: '3'"},
        {"set 2\n", "at the end: there is no key set 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mText);
        std::string error;
        EXPECT_FALSE(KeySetManifest::BuildFromText(c.mText, 1, "keyset.cfg", error));
        EXPECT_EQ(error, c.mpReason);
        EXPECT_FALSE(std::filesystem::exists("keyset.cfg"));
    }
    std::string error;
    EXPECT_TRUE(KeySetManifest::BuildFromText(SetWith(28, "28 a"), 1, "keyset.cfg", error))
        << "entry 28 is no command and may share a key: " << error;
    // The text is sound here; the set asked for is out of range, so the message names no line.
    EXPECT_FALSE(KeySetManifest::BuildFromText(SetWith(29, ""), 3, "keyset.cfg", error));
    EXPECT_EQ(error, "a key set is 1 or 2");
}

TEST(KeySetManifest, TheCommandLineTakesAnOutputTheKeySetsAndASet) {
    // substr(6) drops the six characters of "set 1" and its line end, leaving the bare entries to
    // go under the "set 2" header. The file so holds two complete sets.
    std::ofstream("keysets.txt") << SetWith(29, "set 2\n" + SetWith(29, "").substr(6));
    char program[] = "keysetmake", output[] = "keyset2.cfg", text[] = "keysets.txt", two[] = "2", four[] = "4",
         absent[] = "absent.txt";
    // The exit status is 2 for a wrong command line, which includes a set outside 1 and 2, and 1
    // when the key sets cannot be read.
    char* usage[] = {program, output, text};
    EXPECT_EQ(KeySetManifestMain(3, usage), 2);
    char* wrongSet[] = {program, output, text, four};
    EXPECT_EQ(KeySetManifestMain(4, wrongSet), 2);
    char* missing[] = {program, output, absent, two};
    EXPECT_EQ(KeySetManifestMain(4, missing), 1);
    char* good[] = {program, output, text, two};
    ASSERT_EQ(KeySetManifestMain(4, good), 0);

    std::filesystem::create_directories("Data/Configuration");
    // The configuration looks for its file in this folder. Its argument counts from 0, so 1 stands
    // for keyset2.cfg.
    std::filesystem::rename("keyset2.cfg", "Data/Configuration/keyset2.cfg");
    const VLKeyConfig config(1);
    EXPECT_EQ(config[0], SDLK_a);
    EXPECT_EQ(config[25], SDLK_z);
    EXPECT_EQ(config[27], SDLK_2);
    EXPECT_EQ(config[28], SDLK_RETURN);
    EXPECT_EQ(config.muwPreset, 3);
    // The key conversion table outlives the configuration object, so it is put back for the tests
    // that follow.
    ResetKeyConversionTable();
}

}  // namespace
