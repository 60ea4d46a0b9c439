// The demo's human sprites: every human profile of the demo (the outlaw, the soldier, the peasant
// and the hero's two guises), written from its text source by the project's tools against the demo bank and loaded
// by the game's sprite-script cache, holds every animation a human can be made to play (anybody
// can be carried, netted or strangled), in sixteen facings: a missing one would be fatal in a
// mission.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "tests/orrinvale/mapview/SpriteScriptFixture.h"
#include "tests/support/SeedCorpus.h"
#include "tools/spritebank/SpriteBankManifest.h"
#include "tools/spritescript/SpriteScriptManifest.h"

namespace {

// The animations of every human, by ranges.
const std::pair<uint16_t, uint16_t> kHumanAnimations[] = {
    {0, 79},    {81, 94},   {96, 139},  {152, 152}, {154, 154}, {156, 156}, {159, 160}, {162, 162},
    {164, 164}, {168, 189}, {199, 201}, {208, 208}, {217, 220}, {227, 232}, {234, 235}, {237, 244},
    {246, 249}, {251, 256}, {268, 282}};
// The walks, runs, rolls and fighting steps.
const std::set<uint16_t> kMoving = {2,  4,  5,  6,  7,  8,  9,  10, 11, 12,  13,  15,  16,  17,  18,  19,  20, 21,
                                    22, 23, 24, 34, 35, 36, 37, 38, 39, 49, 50, 51, 81, 82, 83, 84, 127, 188, 255, 256};
// The poses whose reference points the aiming, carrying and reviving use.
const std::set<uint16_t> kPointed = {93, 94, 124, 185, 189, 237};

class DemoHumanSpritesTest : public SpriteScriptFixture {
protected:
    void SetUp() override {
        SpriteScriptFixture::SetUp();
        // The demo bank in place of the fixture's.
        std::string error;
        ASSERT_TRUE(SpriteBankManifest::Build(zrtest::SourceTreePath("demo/spritebank/orrinvale.bank").string(),
                                              VLFrameHolder::kBankPath, VLFrameHolder::kIndexPath, kNamesPath, error))
            << error;
        mpHolder.reset();
        VLFrameHolder::ResetInstance();
        mpHolder = std::make_unique<VLFrameHolder>();
        mpHolder->InitializeSpriteBank();
        mpHolder->SetEngine(&mEngine);
    }
};

TEST_F(DemoHumanSpritesTest, EveryHumanProfileHoldsEveryAnimationOfAHuman) {
    // The description, the frame set's file and its profile; the playable characters' sets are
    // named by their profile's key and name, as the demo's build writes them.
    const struct {
        const char* mpSource;
        const char* mpScript;
        const char* mpProfile;
        bool mbRenamed;
    } profiles[] = {{"outlaw", "outlaw", "Outlaw", false},
                    {"soldier", "soldier", "Soldier", false},
                    {"peasant", "peasant", "Peasant", false},
                    {"outlaw", "OrrinVale", "Orrin des champs", true},
                    {"outlaw", "OrrinTown", "Orrin des villes", true}};
    for (const auto& [source, script, profile, renamed] : profiles) {
        SCOPED_TRACE(profile);
        std::string error;
        ASSERT_TRUE(SpriteScriptManifest::Build(
            zrtest::SourceTreePath(std::string("demo/spritescripts/") + source + ".txt").string(),
            VLFrameHolder::kIndexPath, kNamesPath, std::string("Data/Characters/") + script + ".vls", error,
            renamed ? profile : ""))
            << error;
        const VLSpriteInfo info = Load(kCharacter, script, profile);
        ASSERT_NE(info.mpRows, nullptr);
        for (const auto& [first, last] : kHumanAnimations) {
            for (uint16_t animation = first; animation <= last; ++animation) {
                const uint16_t row = info.mpAnimationTable[animation];
                ASSERT_NE(row, 0xFFFF) << "animation " << animation << " is missing";
                ASSERT_LE(row + 16, info.mpRows->GetSize()) << animation;
                for (uint16_t facing = 0; facing < 16; ++facing) {
                    const VLSpriteScript& rowScript = (*info.mpRows)[row + facing];
                    const int32_t frames = rowScript.marrWaitTime.GetSize();
                    EXPECT_LT(rowScript.muwActionDone, frames) << animation << " has no effect frame";
                    if (kMoving.count(animation) != 0) {
                        for (int32_t f = 0; f < frames; ++f) {
                            EXPECT_NE(rowScript.marrDistance[f], 0) << animation << " moves";
                        }
                    }
                    if (kPointed.count(animation) != 0) {
                        EXPECT_NE(rowScript.mPoint, KXGeoPoint2D(0, 0)) << animation << " has a reference point";
                    }
                }
            }
        }
    }
}

}  // namespace
