// The frame of the sprite-script tests: the data folders in the test's working folder, the
// global options' double naming them, a small sprite bank of named frames loaded by the game's
// frame holder with the sprite bank's engine double, and an empty sprite-script cache; scripts
// are written by the project's writer.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "orrinvale/game/VLGlobalOptionsInterface.h"
#include "orrinvale/mapview/VLFrameHolder.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "orrinvale/mapview/VLSpriteScriptor.h"
#include "tests/support/ServiceDoubles.h"
#include "tests/support/VLSpriteBankEngineDouble.h"
#include "tools/spritebank/SpriteBankWriter.h"
#include "tools/spritescript/SpriteScriptWriter.h"
#include "zozorev/core/KXError.h"

class SpriteScriptFixture : public testing::Test {
protected:
    static constexpr uint32_t kStamp = 0x51525354;
    static constexpr const char* kNamesPath = "Data/orrinvale.frames";
    static constexpr VLframeKind kCharacter = VLframeKind(0);
    static constexpr VLframeKind kLevelAnimation = VLframeKind(2);
    static constexpr VLframeKind kObject = VLframeKind(3);

    void SetUp() override {
        for (const char* folder : {"Data/Configuration", "Data/Characters", "Data/Animations/Day",
                                   "Data/Animations/Fog", "Data/Animations/Night"})
            std::filesystem::create_directories(folder);
        KXErrorTesting::ReopenLogs();
        VLGlobalOptionsInterface::mpInstance = &mOptions;
        WriteBank(kStamp);
        mpHolder = std::make_unique<VLFrameHolder>();
        mpHolder->InitializeSpriteBank();
        mpHolder->SetEngine(&mEngine);
    }

    void TearDown() override {
        VLSpriteScriptor::ResetInstance();
        mpHolder.reset();
        VLFrameHolder::ResetInstance();
        VLGlobalOptionsInterface::ResetInstance();
        KXErrorTesting::Reset();
    }

    // A bank of four frames: "walk-0" 8 x 10, "walk-1" 12 x 6, "flag" 4 x 20, "purse" 6 x 6.
    static void WriteBank(uint32_t stamp) {
        SpriteBankWriter bank(stamp);
        std::string error;
        for (const auto& [name, width, height] : {std::tuple<const char*, uint16_t, uint16_t>{"walk-0", 8, 10},
                                                  {"walk-1", 12, 6}, {"flag", 4, 20}, {"purse", 6, 6}})
            ASSERT_TRUE(bank.AddFrame(name, width, height, std::vector<uint16_t>(size_t{width} * height, 0x1234),
                                      error))
                << error;
        ASSERT_TRUE(bank.Write(VLFrameHolder::kBankPath, VLFrameHolder::kIndexPath, kNamesPath, error)) << error;
    }

    // Writes the profiles as a script of the bank, held to the file's limits only: the cache reads
    // any row a file can hold.
    static void WriteScript(const std::string& path, const std::vector<SpriteScriptProfile>& profiles,
                            uint32_t stamp = kStamp) {
        SpriteScriptWriter writer(stamp, SpriteScriptWriter::Rules::FileLimitsOnly);
        std::string error;
        for (const SpriteScriptProfile& profile : profiles) ASSERT_TRUE(writer.AddProfile(profile, error)) << error;
        ASSERT_TRUE(writer.Write(path, error)) << error;
    }

    // A profile of that name with one row of one frame per animation given.
    static SpriteScriptProfile Profile(const std::string& name, std::vector<uint16_t> animations = {1}) {
        SpriteScriptProfile profile;
        profile.mstrName = name;
        for (const uint16_t animation : animations) {
            SpriteScriptRow row;
            row.muwAnimation = animation;
            row.mvectorFrames.push_back(SpriteScriptFrame{animation, 1, 1, 0, 0, 0});
            profile.mvectorRows.push_back(row);
        }
        return profile;
    }

    static VLSpriteInfo Load(VLframeKind kind, const std::string& name, const std::string& profile) {
        return VLSpriteScriptor::GetInstance()->LoadSpriteScript(kind, name, profile);
    }

    zrtest::GlobalOptionsDouble mOptions;
    VLSpriteBankEngineDouble mEngine;
    std::unique_ptr<VLFrameHolder> mpHolder;
};
