// The demo's object masters: the 30 object sprite scripts, written from their text sources by the
// project's tools against the demo bank, are what the engine's CreateMasters loads through the
// game's sprite-script cache; each master holds the animations the object classes force, and
// the arrow flies in sixteen facings of at least nine frames.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "orrinvale/elements/VLElementObjectMaster.h"
#include "orrinvale/mapview/VLFrameHolder.h"
#include "orrinvale/mapview/VLSprite.h"
#include "orrinvale/mapview/VLSpriteScriptor.h"
#include "tests/orrinvale/engine/WorldFixture.h"
#include "tests/support/SeedCorpus.h"
#include "tools/spritebank/SpriteBankManifest.h"
#include "tools/spritescript/SpriteScriptManifest.h"

namespace {

constexpr const char* kNames = "Data/orrinvale.frames";

class DemoObjectMastersTest : public worldtest::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        std::filesystem::create_directories("Data/Characters");
        std::string error;
        ASSERT_TRUE(SpriteBankManifest::Build(zrtest::SourceTreePath("demo/spritebank/orrinvale.bank").string(),
                                              VLFrameHolder::kBankPath, VLFrameHolder::kIndexPath, kNames, error))
            << error;
        for (const auto& entry :
             std::filesystem::directory_iterator(zrtest::SourceTreePath("demo/spritescripts/objects"))) {
            const std::string name = entry.path().stem().string();
            ASSERT_TRUE(SpriteScriptManifest::Build(entry.path().string(), VLFrameHolder::kIndexPath, kNames,
                                                    "Data/Characters/" + name + ".vls", error))
                << name << ": " << error;
        }
        mpHolder = std::make_unique<VLFrameHolder>();
        mpHolder->InitializeSpriteBank();
        mpHolder->SetEngine(&Engine());
        VLElementLinks::mCurrent.mpSpriteFactory = &VLSprite::Make;
    }
    void TearDown() override {
        mpEngine.reset();
        VLSpriteScriptor::ResetInstance();
        mpHolder.reset();
        VLFrameHolder::ResetInstance();
        WorldTest::TearDown();
    }

    std::unique_ptr<VLFrameHolder> mpHolder;
};

TEST_F(DemoObjectMastersTest, CreateMastersLoadsTheThirtyDemoScripts) {
    Engine().CreateMasters();
    uint32_t id = 1;
    for (uint32_t type : {5u, 6u, 3u, 4u, 7u, 11u, 13u, 9u, 8u, 10u, 15u, 14u, 16u, 17u, 18u,
                          19u, 20u, 21u, 22u, 24u, 25u, 12u, 23u, 26u, 27u, 28u, 29u, 30u, 31u, 32u}) {
        SCOPED_TRACE(type);
        const VLElementObjectMaster* master = VLElementObjectMaster::GetMaster(VLobjectType(type));
        ASSERT_NE(master, nullptr);
        EXPECT_EQ(master->mulCreationId, id++);
        const VLSpriteInterface& sprite = *master->mpSprite;
        const uint16_t* table = sprite.GetCurrentConversion();
        ASSERT_NE(table, nullptr);
        for (uint16_t animation : {0, 190, 191, 192, 193, 194, 195, 196, 197, 221, 222, 223, 224, 225}) {
            EXPECT_NE(table[animation], VLSpriteScriptor::kNoRow) << animation;
        }
        EXPECT_GT(sprite.GetMaxWidth(), 0);
    }
    // The arrow: sixteen rows of nine frames or more for its flight.
    const VLSpriteInterface& arrow = *VLElementObjectMaster::GetMaster(VLobjectType(5))->mpSprite;
    const uint16_t first = arrow.GetCurrentConversion()[221];
    for (uint16_t facing = 0; facing < 16; ++facing) {
        EXPECT_GE(arrow.GetNumberOfFrameForSprite(static_cast<uint16_t>(first + facing)), 9) << facing;
    }
}

}  // namespace
