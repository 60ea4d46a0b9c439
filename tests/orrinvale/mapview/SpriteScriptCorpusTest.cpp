// The seed corpus of the sprite-script fuzz target (fuzz/SpriteScript.cpp), made with the
// sprite-script writer: each seed is a byte n, a profile name of n bytes, then a ".vls" file for
// the target's bank (stamp 0x53564C46). The test checks that the committed seeds are what the
// writer makes; run it with ZR_WRITE_CORPUS=1 to write them again.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/SeedCorpus.h"
#include "tools/spritebank/FrameNameTable.h"
#include "tools/spritescript/SpriteScriptManifest.h"
#include "tools/spritescript/SpriteScriptWriter.h"
#include "zozorev/core/KXFile.h"

namespace {

constexpr uint32_t kStamp = 0x53564C46;

SpriteScriptRow ScriptRow(uint16_t animation, std::vector<SpriteScriptFrame> frames) {
    SpriteScriptRow row;
    row.muwAnimation = animation;
    row.mvectorFrames = std::move(frames);
    return row;
}

SpriteScriptProfile SizedProfile(const std::string& name, std::vector<SpriteScriptRow> rows) {
    SpriteScriptProfile profile;
    profile.mstrName = name;
    profile.muwMaxWidth = 24;
    profile.muwMaxHeight = 40;
    profile.mlOffsetX = -12;
    profile.mlOffsetY = -36;
    profile.mvectorRows = std::move(rows);
    return profile;
}

std::vector<SpriteScriptProfile> Three() {
    return {SizedProfile("Stand", {ScriptRow(0, {{0, 4, 0, 0, 0, 0}})}),
            SizedProfile("Walk", {ScriptRow(1, {{1, 2, 3, 0, 0, 0}, {2, 2, -3, 1, 1, 4}}), ScriptRow(1, {{3, 1, 1, 0, 0, 0}})}),
            SizedProfile("Blip 00", {ScriptRow(0, {{4, 8, 0, 0, 0, 0}})})};
}

// A directional walk made from a text description, against a table of three frames.
std::vector<SpriteScriptProfile> Directional() {
    std::ofstream("names.frames") << "walk-0 0 24 40\nwalk-1 1 24 40\nstand 2 20 38\n";
    FrameNameTable frames;
    std::string error;
    EXPECT_TRUE(frames.Read("names.frames", error)) << error;
    SpriteScriptWriter writer(kStamp, SpriteScriptWriter::Rules::FileLimitsOnly);
    EXPECT_TRUE(SpriteScriptManifest::Read("profile Outlaw offset -12 -36\n"
                                           "anim 1 directional done 1\nframe walk-0 distance 4\nframe walk-1 "
                                           "distance 4\nfacing 8\nframe walk-1 wait 2\nframe walk-0\n"
                                           "anim 0\nframe stand wait 0\n",
                                           frames, writer, error))
        << error;
    return writer.GetProfiles();
}

struct ScriptSeed {
    const char* name;
    std::string profile;
    std::function<std::vector<SpriteScriptProfile>()> profiles;
    uint32_t stamp;
    uint32_t cut;  // bytes cut off the end of the file
};

const ScriptSeed kScriptSeeds[] = {
    {"first-profile", "Stand", Three, kStamp, 0},
    {"last-profile", "Blip 00", Three, kStamp, 0},
    {"missing-profile", "Run", Three, kStamp, 0},
    {"no-profiles", "Stand", [] { return std::vector<SpriteScriptProfile>{}; }, kStamp, 0},
    {"another-bank", "Walk", Three, kStamp + 1, 0},
    {"cut-in-a-frame", "Walk", Three, kStamp, 20},
    {"directional", "Outlaw", Directional, kStamp, 0},
    {"edge-rows", std::string(32, 'E'),
     [] {
         return std::vector<SpriteScriptProfile>{
             SizedProfile(std::string(32, 'E'), {ScriptRow(283, {{0, 1, 1, 0, 0, 0}}), ScriptRow(0, {}),
                                            ScriptRow(282, {{0, 65535, 7, 0, 0, 0}, {0, 1, -32768, 0, 0, 0}})})};
     },
     kStamp, 0},
};

}  // namespace

TEST(SpriteScriptCorpus, SeedsAreWhatTheWriterMakes) {
    zrtest::SeedCorpus corpus("SpriteScript");
    for (const ScriptSeed& seed : kScriptSeeds) {
        SCOPED_TRACE(seed.name);
        SpriteScriptWriter writer(seed.stamp, SpriteScriptWriter::Rules::FileLimitsOnly);
        std::string error;
        for (const SpriteScriptProfile& profile : seed.profiles())
            ASSERT_TRUE(writer.AddProfile(profile, error)) << error;
        ASSERT_TRUE(writer.Write("script.vls", error)) << error;
        std::vector<char> script = zrtest::ReadFileBytes("script.vls");
        script.resize(script.size() - seed.cut);
        const std::string input = std::string(1, static_cast<char>(seed.profile.size())) + seed.profile +
                                  std::string(script.begin(), script.end());
        corpus.CheckBytes(seed.name, std::vector<char>(input.begin(), input.end()));
    }
    corpus.ExpectNothingElse();
}
