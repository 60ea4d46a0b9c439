// The demo's human sprites: every human profile of the demo (the outlaw, each kind of soldier and
// of townsfolk that the design tables name, and every member of the band under his own name and
// figure), written from its text source by the project's tools against the demo bank and loaded
// by the game's sprite-script cache, holds every animation a human can be made to play (anybody
// can be carried, netted or strangled; a member of the band plays any of them), in sixteen facings
// that show the figure turned: a missing one would be fatal in a mission, and one facing's picture
// in every row would be a statue. Played once by the game's sprite, each reaches its effect (the
// blow, the shot, the grip) before it ends: one that never did would strike, shoot and take
// nothing.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "orrinvale/engine/VLOrder.h"
#include "orrinvale/mapview/VLSprite.h"
#include "tests/orrinvale/mapview/SpriteBankFixture.h"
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
// The animations a member of the band plays: every one up to the last of the sprite scripts'.
constexpr uint16_t kLastAnimation = 282;
// The walks, runs, rolls, fighting steps and the walk with a body on the shoulders.
const std::set<uint16_t> kMoving = {2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15, 16, 17, 18, 19, 20, 21,
                                    22, 23, 24, 34, 35, 36, 37, 38, 39, 49, 50, 51, 55, 56, 57, 58,
                                    81, 82, 83, 84, 127, 187, 255, 256};
// Taking a body up (185), holding it (186) and putting it down (188), and the body's own rows of
// them (118 to 121, 178, 179), are played where the carrier stands.
const std::set<uint16_t> kInPlace = {118, 119, 120, 121, 178, 179, 185, 186, 188};
// The poses whose reference points the aiming, carrying and reviving use.
const std::set<uint16_t> kPointed = {93, 94, 124, 185, 189, 237};
// Lying, knocked out or dead, in each stance: plain, sword, bow.
const uint16_t kLying[] = {45, 47, 48, 106, 108, 109, 113, 115, 116};
// Dying or going down, in each stance: they end lying.
const uint16_t kFalling[] = {41, 43, 44, 46, 105, 107, 112, 114};

class DemoHumanSpritesTest : public SpriteScriptFixture {
protected:
    // A profile of a written script: its file, its profile, and whether it is a member of the band.
    struct Scripted {
        std::string mstrScript, mstrProfile;
        bool mbCharacter = false;
    };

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

    // Writes every human's frame set as the demo's build writes it, and lists every profile the
    // tables name, and those the scripts and tools name themselves.
    void WriteHumans() {
        // The description, the frame set's file, its profile and its figure; the playable
        // characters' sets are named by their profile's key and name, as the demo's build writes
        // them.
        const struct {
            const char* mpSource;
            const char* mpScript;
            const char* mpProfile;
            const char* mpFigure;
            bool mbRenamed;
        } scripts[] = {{"outlaw", "outlaw", "Outlaw", "", false},
                       {"soldier", "soldier", "", "", false},
                       {"peasant", "peasant", "", "", false},
                       {"outlaw", "OrrinVale", "Orrin des champs", "orrin", true},
                       {"outlaw", "OrrinTown", "Orrin des villes", "orrintown", true},
                       {"piers", "TallPiers", "Grand Piers", "", false},
                       {"outlaw", "HalRedmayne", "Hal Redmayne", "hal", true},
                       {"outlaw", "Brother Amyas", "Frere Amyas", "amyas", true},
                       {"outlaw", "Pelhame", "Pelham", "pelham", true},
                       {"outlaw", "LadyElowen", "Lady Elowenne", "elowen", true},
                       {"bandman", "BandManA", "Paysan A", "bandmana", true},
                       {"bandman", "BandManB", "Paysan B", "bandmanb", true},
                       {"bandman", "BandManC", "Paysan C", "bandmanc", true}};
        for (const auto& script : scripts) {
            std::string error;
            ASSERT_TRUE(SpriteScriptManifest::Build(
                zrtest::SourceTreePath(std::string("demo/spritescripts/") + script.mpSource + ".txt").string(),
                VLFrameHolder::kIndexPath, kNamesPath, std::string("Data/Characters/") + script.mpScript + ".vls",
                error, script.mbRenamed ? script.mpProfile : "", script.mpFigure))
                << script.mpScript << ": " << error;
        }
        mvecProfiles = {{"outlaw", "Outlaw", true}, {"soldier", "Soldier"}, {"peasant", "Peasant"}};
        for (const char* table : {"soldiers.txt", "civilians.txt", "characters.txt"}) {
            const auto named = TableProfiles(table);
            EXPECT_GE(named.size(), 7u) << table;
            for (const auto& [script, profile] : named) {
                mvecProfiles.push_back({script, profile, std::string(table) == "characters.txt"});
            }
        }
    }

    // The (key, name) pairs of a demo design table's records: the sprite script and its profile.
    static std::vector<std::pair<std::string, std::string>> TableProfiles(const std::string& table) {
        std::vector<std::pair<std::string, std::string>> profiles;
        std::ifstream in(zrtest::SourceTreePath("demo/configuration/tables/" + table));
        std::string key;
        for (std::string line; std::getline(in, line);) {
            if (line.rfind("key: ", 0) == 0) key = line.substr(5);
            if (line.rfind("name: ", 0) == 0) profiles.emplace_back(key, line.substr(6));
        }
        return profiles;
    }

    // The height of the figure drawn by the frame: the rows that hold a pixel of it (neither
    // transparent nor its shadow), by day.
    uint16_t FigureHeight(uint32_t id) {
        const uint16_t width = mpHolder->GetSpriteWidth(id), height = mpHolder->GetSpriteHeight(id);
        TestCanvas canvas(width, height, 16, 0, 0, kKey);
        mpHolder->UnCompressFrame(canvas.mView, id, VLSpriteVariantDay);
        int32_t top = height, bottom = -1;
        for (uint16_t y = 0; y < height; ++y)
            for (uint16_t x = 0; x < width; ++x) {
                const uint16_t pixel = canvas.At(x, y);
                if (pixel == kKey || pixel == mEngine.muwShadowColor) continue;
                top = std::min<int32_t>(top, y);
                bottom = std::max<int32_t>(bottom, y);
            }
        return bottom < top ? 0 : static_cast<uint16_t>(bottom - top + 1);
    }

    static constexpr uint16_t kKey = 0x07C0;
    std::vector<Scripted> mvecProfiles;
};

TEST_F(DemoHumanSpritesTest, EveryHumanProfileHoldsEveryAnimationOfAHuman) {
    WriteHumans();
    std::set<uint32_t> standing;  // the first frame of each profile's standing facing 8
    for (const Scripted& human : mvecProfiles) {
        SCOPED_TRACE(human.mstrScript + " / " + human.mstrProfile);
        const VLSpriteInfo info = Load(kCharacter, human.mstrScript, human.mstrProfile);
        ASSERT_NE(info.mpRows, nullptr);
        // A member of the band may play any of them; the others what a human is made to play.
        std::vector<std::pair<uint16_t, uint16_t>> ranges(std::begin(kHumanAnimations), std::end(kHumanAnimations));
        if (human.mbCharacter) ranges = {{0, kLastAnimation}};
        for (const auto& [first, last] : ranges) {
            for (uint16_t animation = first; animation <= last; ++animation) {
                const uint16_t row = info.mpAnimationTable[animation];
                ASSERT_NE(row, 0xFFFF) << "animation " << animation << " is missing";
                ASSERT_LE(row + 16, info.mpRows->GetSize()) << animation;
                for (uint16_t facing = 0; facing < 16; ++facing) {
                    const VLSpriteScript& rowScript = (*info.mpRows)[row + facing];
                    const int32_t frames = rowScript.marrWaitTime.GetSize();
                    EXPECT_LT(rowScript.muwActionDone, frames) << animation << " has no effect frame";
                    for (int32_t f = 0; f < frames; ++f) {
                        // A frame of the bank, drawn (the figure's frames are larger than a bare
                        // standing box).
                        ASSERT_LT(rowScript.marrBankID[f], mpHolder->GetNumberOfFrames()) << animation;
                        EXPECT_GE(mpHolder->GetSpriteHeight(rowScript.marrBankID[f]), 40) << animation;
                    }
                    if (kMoving.count(animation) != 0) {
                        for (int32_t f = 0; f < frames; ++f) {
                            EXPECT_NE(rowScript.marrDistance[f], 0) << animation << " moves";
                        }
                    }
                    if (kInPlace.count(animation) != 0) {
                        for (int32_t f = 0; f < rowScript.marrDistance.GetSize(); ++f) {
                            EXPECT_EQ(rowScript.marrDistance[f], 0) << animation << " stays";
                        }
                    }
                    if (kPointed.count(animation) != 0) {
                        EXPECT_NE(rowScript.mPoint, KXGeoPoint2D(0, 0)) << animation << " has a reference point";
                    }
                    // The figure turns: each facing shows a picture of its own.
                    if (facing > 0) {
                        EXPECT_NE(rowScript.marrBankID[0], (*info.mpRows)[row + facing - 1].marrBankID[0])
                            << animation << " facing " << facing;
                    }
                }
            }
        }
        standing.insert((*info.mpRows)[info.mpAnimationTable[0] + 8].marrBankID[0]);
    }
    // Each kind of soldier, each kind of townsfolk and each member of the band has a figure of its
    // own: the profiles named above share pictures only where they stand for the same figure (the
    // plain soldier and the footman, the plain peasant and the farmer, the outlaw and the hero).
    EXPECT_EQ(standing.size(), mvecProfiles.size() - 3);
}

// A human knocked out or killed, in whatever stance he fell (a soldier cut down in a sword fight
// lies in the sword's), lies: every frame of a lying animation, and the last frame of a dying or
// going-down one, draws a figure at most seven tenths as tall as the same human standing in that
// facing (lying along the screen's height, he is some six tenths; kneeling, eight).
TEST_F(DemoHumanSpritesTest, WhoeverIsDownLiesInEveryStanceAndFacing) {
    WriteHumans();
    mEngine.LoadMission(*mpHolder, VLSpriteBankEngineDouble::kAmbianceDay);
    for (const Scripted& human : mvecProfiles) {
        SCOPED_TRACE(human.mstrScript + " / " + human.mstrProfile);
        const VLSpriteInfo info = Load(kCharacter, human.mstrScript, human.mstrProfile);
        ASSERT_NE(info.mpRows, nullptr);
        const auto row = [&info](uint16_t animation, uint16_t facing) -> const VLSpriteScript& {
            return (*info.mpRows)[info.mpAnimationTable[animation] + facing];
        };
        for (uint16_t facing = 0; facing < 16; ++facing) {
            const uint16_t standing = FigureHeight(row(0, facing).marrBankID[0]);
            ASSERT_GT(standing, 20) << "facing " << facing;
            const auto lies = [&](uint32_t id) { return FigureHeight(id) * 10 <= standing * 7; };
            for (const uint16_t animation : kLying) {
                const KXArray<uint32_t>& frames = row(animation, facing).marrBankID;
                for (int32_t f = 0; f < frames.GetSize(); ++f)
                    EXPECT_TRUE(lies(frames[f])) << "animation " << animation << " facing " << facing << " frame " << f << ": " << FigureHeight(frames[f]) << " of " << standing;
            }
            for (const uint16_t animation : kFalling) {
                const KXArray<uint32_t>& frames = row(animation, facing).marrBankID;
                EXPECT_TRUE(lies(frames[frames.GetSize() - 1])) << "animation " << animation << " facing " << facing;
            }
        }
    }
}

TEST_F(DemoHumanSpritesTest, EveryAnimationPlayedOnceReachesItsEffectBeforeItEnds) {
    WriteHumans();
    for (const Scripted& human : mvecProfiles) {
        SCOPED_TRACE(human.mstrScript + " / " + human.mstrProfile);
        VLSprite sprite(human.mbCharacter ? 12 : 20);
        ASSERT_TRUE(sprite.LoadFrameInfo(kCharacter, human.mstrScript, human.mstrProfile, false));
        for (uint16_t animation = 0; animation <= kLastAnimation; ++animation) {
            if (sprite.GetEntry(VLanimation(animation)) == VLSpriteScriptor::kNoRow) continue;
            for (uint16_t facing : {0, 7}) {
                sprite.musDirection = facing;
                VLOrder order;
                bool effect = false;
                // A new order, from the first frame; then a tick a call until it ends.
                int32_t result = sprite.PerformAction(&order, VLanimation(animation), VLframeProgression(0), true);
                for (int tick = 0; tick < 200 && result != 3; ++tick) {
                    result = sprite.PerformAction(&order, VLanimation(animation), VLframeProgression(0), false);
                    effect = effect || result == 0;
                }
                EXPECT_EQ(result, 3) << "animation " << animation << " ends";
                EXPECT_TRUE(effect) << "animation " << animation << " facing " << facing << " has no effect";
            }
        }
    }
}

}  // namespace
