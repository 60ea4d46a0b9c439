// The frame of the animated-sprite tests: the data folders in the test's working folder with the
// global options' double naming them, a sprite bank of the test's frames written by the bank
// writer and loaded by the game's frame holder (over a screen on SDL's dummy driver when the test
// opens one) with the sprite bank's engine double, sprite scripts written by the script writer,
// and sprites made by the game's own class.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "orrinvale/game/VLGlobalOptionsInterface.h"
#include "orrinvale/levelmap/VLFastFindGrid.h"
#include "orrinvale/levelmap/VLMask.h"
#include "orrinvale/mapview/VLFrameHolder.h"
#include "orrinvale/mapview/VLSprite.h"
#include "orrinvale/mapview/VLSpriteScriptor.h"
#include "tests/support/ServiceDoubles.h"
#include "tests/support/VLLevelMapEngineDouble.h"
#include "tests/support/VLSpriteBankEngineDouble.h"
#include "tests/zozorev/render/DrawManagerFixture.h"
#include "tools/DataWriter.h"
#include "tools/levelmap/MaskRecordWriter.h"
#include "tools/spritebank/SpriteBankWriter.h"
#include "tools/spritescript/SpriteScriptWriter.h"
#include "zozorev/core/KXError.h"

namespace spritetest {

constexpr uint32_t kStamp = 0x53505254;
constexpr VLframeKind kCharacter = VLframeKind(0);
constexpr VLframeKind kHiddenCharacter = VLframeKind(1);
constexpr VLframeKind kLevelAnimation = VLframeKind(2);
// Source colours (5-6-5) of the tests' frames: red, and the blue of a marker.
constexpr uint16_t kRed = 0xF800;
constexpr uint16_t kMarker = 0x001F;
// The animation the tests' scripts walk with.
constexpr VLanimation kWalk = VLanimation(1);

// A row of a script: the animation it plays, its frames (bank frame, wait, distance, offset,
// sound) and its action-done frame.
inline SpriteScriptRow Row(uint16_t animation, std::vector<SpriteScriptFrame> frames, uint16_t done = 0) {
    SpriteScriptRow row;
    row.muwAnimation = animation;
    row.muwActionDone = done;
    row.mvectorFrames = std::move(frames);
    return row;
}
// A row of frames of bank frame 0 with those waits.
inline SpriteScriptRow Waits(uint16_t animation, const std::vector<uint16_t>& waits, uint16_t done = 0) {
    std::vector<SpriteScriptFrame> frames;
    for (const uint16_t wait : waits) frames.push_back(SpriteScriptFrame{0, wait, 0, 0, 0, 0});
    return Row(animation, frames, done);
}
inline SpriteScriptProfile Profile(const std::string& name, std::vector<SpriteScriptRow> rows) {
    SpriteScriptProfile profile;
    profile.mstrName = name;
    profile.mvectorRows = std::move(rows);
    return profile;
}

// A foreground mask of the level that covers the whole of the record's box: written by the level
// records' writer, read by the game's mask and registered on layer 0 of the grid, which owns it.
inline VLMask* AddCoveringMask(VLFastFindGrid& grid, levelrecords::Mask record) {
    levelrecords::MaskPicture picture;
    picture.width = static_cast<uint32_t>(record.width);
    picture.height = static_cast<uint32_t>(record.height);
    picture.pixels.assign(size_t{picture.width} * picture.height, 1);
    std::string error;
    EXPECT_TRUE(levelrecords::EncodeMaskBitmap(picture, record.bitmap, error)) << error;
    {
        KXFile file("mask.bin", KXFile::ModeWrite);
        DataWriter out(file);
        EXPECT_TRUE(levelrecords::PutMask(out, record));
        EXPECT_TRUE(out.Finish()) << out.GetError();
    }
    KXFile file("mask.bin", KXFile::ModeRead);
    auto* mask = new VLMask();
    mask->InitializeFromProtoStream(file, &grid);
    grid.AddMask(mask, 0, true);
    return mask;
}

class SpriteTest : public DrawManagerFixture {
protected:
    void SetUp() override {
        for (const char* folder : {"Data/Configuration", "Data/Characters", "Data/Animations/Day"})
            std::filesystem::create_directories(folder);
        KXErrorTesting::ReopenLogs();
        VLGlobalOptionsInterface::mpInstance = &mOptions;
    }

    void TearDown() override {
        mvectorSprites.clear();
        VLSpriteScriptor::ResetInstance();
        mpHolder.reset();
        VLFrameHolder::ResetInstance();
        VLGlobalOptionsInterface::ResetInstance();
        DrawManagerFixture::TearDown();
        KXErrorTesting::Reset();
    }

    // Writes the bank and loads it by day with the engine double, over the screen when one is
    // open. A bank without frames gets four 8 x 8 ones.
    void LoadBank(SpriteBankWriter bank = SpriteBankWriter(kStamp)) {
        std::string error;
        if (bank.GetFrameCount() == 0) {
            for (const char* name : {"a", "b", "c", "d"})
                ASSERT_TRUE(bank.AddFrame(name, 8, 8, std::vector<uint16_t>(64, 0x1234), error)) << error;
        }
        ASSERT_TRUE(bank.Write(VLFrameHolder::kBankPath, VLFrameHolder::kIndexPath, "Data/orrinvale.frames", error))
            << error;
        mpHolder = std::make_unique<VLFrameHolder>();
        mpHolder->mpDrawManager = mpManager.get();
        mpHolder->InitializeSpriteBank();
        mEngine.LoadMission(*mpHolder, VLSpriteBankEngineDouble::kAmbianceDay);
    }

    // Writes the profiles as the script "<folder>/<name>.vls" of the bank, held to the file's limits
    // only: the sprite plays any row a file can hold, those the tools refuse too.
    static void WriteScript(const std::vector<SpriteScriptProfile>& profiles, const std::string& name = "test",
                            const std::string& folder = "Data/Characters") {
        SpriteScriptWriter writer(kStamp, SpriteScriptWriter::Rules::FileLimitsOnly);
        std::string error;
        for (const SpriteScriptProfile& profile : profiles) ASSERT_TRUE(writer.AddProfile(profile, error)) << error;
        ASSERT_TRUE(writer.Write(folder + "/" + name + ".vls", error)) << error;
    }

    // A new sprite of the element code, kept by the fixture.
    VLSprite& Make(uint32_t code = 4) {
        mvectorSprites.push_back(std::make_unique<VLSprite>(code));
        return *mvectorSprites.back();
    }
    // A new character's sprite on the profile of the script "test".
    VLSprite& Load(const std::string& profile, VLframeKind kind = kCharacter) {
        VLSprite& sprite = Make();
        sprite.LoadFrameInfo(kind, "test", profile, false);
        return sprite;
    }

    zrtest::GlobalOptionsDouble mOptions;
    VLSpriteBankEngineDouble mEngine;
    std::unique_ptr<VLFrameHolder> mpHolder;
    std::vector<std::unique_ptr<VLSprite>> mvectorSprites;
};

// The sprite tests that draw, once in each pixel mode (the parameter: 15 or 16): a 96 x 64 screen
// of the mode, and a level grid of 4 x 4 cells and two layers whose engine double names elements
// by their places. Made before the bank, so that the sprites take both.
class DrawingTest : public SpriteTest, public testing::WithParamInterface<uint16_t> {
public:
    // The name of an instance: its pixel mode.
    static std::string ModeName(const testing::TestParamInfo<uint16_t>& info) {
        return info.param == 16 ? "RGB565" : "RGB555";
    }

protected:
    void SetUp() override {
        SpriteTest::SetUp();
        Open(GetParam(), 96, 64);
        mpGrid = std::make_unique<VLFastFindGrid>(&mLevelEngine);
        mpGrid->SizeMap(4, 4);
        mpGrid->SetLayerCount(2);
    }
    void TearDown() override {
        mvectorSprites.clear();
        mpGrid.reset();
        SpriteTest::TearDown();
    }

    // The key colour of decoded frames on the screen's mode, and the pixel a 5-6-5 colour decodes to.
    uint16_t Key() const { return GetParam() == 16 ? 0x07C0 : 0x03E0; }
    uint16_t Screen(uint16_t color) const {
        if (GetParam() == 16) return color;
        return static_cast<uint16_t>((color >> 11 & 0x1F) << 10 | (color >> 6 & 0x1F) << 5 | (color & 0x1F));
    }
    // The golden picture of that name for the screen's mode.
    std::string Golden(const std::string& name) const {
        return "tests/orrinvale/mapview/golden/" + name + (GetParam() == 16 ? "-565" : "-555") + ".tga";
    }
    VLLevelMapEngineDouble mLevelEngine;
    std::unique_ptr<VLFastFindGrid> mpGrid;
};

}  // namespace spritetest
