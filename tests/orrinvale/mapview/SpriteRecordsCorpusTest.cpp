// The seed corpus of the animated sprite's fuzz target (fuzz/SpriteRecords.cpp): each seed is a
// byte (0 a scenery record, 1 a save), a progression mode, then a scenery record made by the level
// records' writer or a sprite's save part made by the sprite itself. The test checks that the
// committed seeds are what the writers make; run it with ZR_WRITE_CORPUS=1 to write them again.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "orrinvale/levelmap/VLFastFindGrid.h"
#include "orrinvale/mapview/VLSprite.h"
#include "tests/support/SeedCorpus.h"
#include "tests/support/VLLevelMapEngineDouble.h"
#include "tools/DataWriter.h"
#include "tools/levelmap/SpriteRecordWriter.h"
#include "zozorev/core/KXFile.h"

namespace {

std::vector<char> Seed(uint8_t kind, uint8_t mode, const std::function<void(KXFile&)>& write) {
    {
        KXFile file("seed.bin", KXFile::ModeWrite);
        write(file);
    }
    std::vector<char> bytes = zrtest::ReadFileBytes("seed.bin");
    bytes.insert(bytes.begin(), {static_cast<char>(kind), static_cast<char>(mode)});
    return bytes;
}

std::vector<char> Record(uint8_t mode, const levelrecords::ScenerySprite& record, size_t cut = 0) {
    std::vector<char> bytes = Seed(0, mode, [&](KXFile& file) {
        DataWriter out(file);
        EXPECT_TRUE(levelrecords::PutScenerySprite(out, record));
    });
    bytes.resize(bytes.size() - cut);
    return bytes;
}

std::vector<char> Save(uint8_t mode, const std::function<void(VLSprite&)>& fill) {
    VLLevelMapEngineDouble engine;
    VLFastFindGrid grid(&engine);
    grid.SizeMap(2, 2);
    grid.SetLayerCount(1);
    VLSprite sprite(4);
    fill(sprite);
    return Seed(1, mode, [&](KXFile& file) { EXPECT_TRUE(sprite.Serialize(file)); });
}

TEST(SpriteRecordsCorpusTest, TheSeedsAreWhatTheWritersMake) {
    zrtest::SeedCorpus corpus("SpriteRecords");
    corpus.CheckBytes("scenery-flag", Record(0, {"flag", "Wave", 100, 200, 10}));
    corpus.CheckBytes("scenery-no-such-profile", Record(2, {"flag", "Gone", -5, 7, 0}));
    corpus.CheckBytes("scenery-cut", Record(0, {"flag", "Wave", 1, 2, 3}, 3));
    corpus.CheckBytes("save-walking", Save(0, [](VLSprite& sprite) {
                          sprite.muwRow = 5;
                          sprite.muwFrame = 1;
                          sprite.muwWaitCounter = 0;
                          sprite.meAnimation = VLanimation(1);
                          sprite.musDirection = 5;
                          sprite.ReplaceAnim(VLanimation(2), VLanimation(1));
                      }));
    corpus.CheckBytes("save-past-the-row", Save(3, [](VLSprite& sprite) {
                          sprite.muwRow = 3;
                          sprite.muwFrame = 9;
                          sprite.muwWaitCounter = 65535;
                          sprite.meAnimation = VLanimation(1);
                          sprite.musDirection = 3;
                          sprite.muwActionDoneFrame = VLSprite::kNeverFrame;
                          sprite.muwActionDoneWait = VLSprite::kNeverWait;
                      }));
    corpus.CheckBytes("save-blip", Save(13, [](VLSprite& sprite) {
                          sprite.mbAlternateProfile = true;
                          sprite.meAnimation = VLanimation(1);
                          sprite.musDirection = 15;
                      }));
    corpus.ExpectNothingElse();
}

}  // namespace
