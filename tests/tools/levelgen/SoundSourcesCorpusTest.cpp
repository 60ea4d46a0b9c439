// The level generator's sound sources, read back by the game: the demo level's "LOUD" chunk, and
// its sources saved, loaded and saved again byte for byte. Both are the seeds of the sources' fuzz
// target (fuzz/SoundSources.cpp), after the byte that picks the reader; run with
// ZR_WRITE_CORPUS=1 to write them again.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "orrinvale/sound/VLSoundSource.h"
#include "orrinvale/sound/VLSoundSourceManager.h"
#include "tests/support/SeedCorpus.h"
#include "tools/chunk/ChunkWriter.h"
#include "tools/levelgen/LevelSource.h"
#include "zozorev/core/KXFile.h"

namespace {

std::vector<char> WithReader(char reader, const std::string& path) {
    std::vector<char> bytes{reader};
    const std::vector<char> written = zrtest::ReadFileBytes(path);
    bytes.insert(bytes.end(), written.begin(), written.end());
    return bytes;
}

void Save(VLSoundSourceManager& manager, const std::string& path) {
    KXFile file(path.c_str(), KXFile::ModeWrite);
    ASSERT_TRUE(manager.Serialize(file));
}

TEST(SoundSourcesCorpus, DemoSourcesReadSaveAndLoadByteIdentical) {
    const std::vector<char> text = zrtest::ReadFileBytes(zrtest::SourceTreePath("demo/levels/thornbury.level"));
    levelgen::Level level;
    std::string error;
    ASSERT_TRUE(levelgen::ReadLevelSource(std::string(text.begin(), text.end()), level, error)) << error;
    const std::vector<levelrecords::SoundSource>& sources = level.records.soundSources;
    ASSERT_EQ(sources.size(), 4u);
    {
        KXFile file("loud.bin", KXFile::ModeWrite);
        ChunkWriter out(file);
        ASSERT_TRUE(levelrecords::PutSoundSourceChunk(out, sources) && out.Finish()) << out.GetError();
    }
    VLSoundSourceManager read(nullptr);
    std::set<uint32_t> numbers;
    {
        KXFile file("loud.bin", KXFile::ModeRead);
        read.InitializeFromProtoStream(file, 1, numbers);
        EXPECT_EQ(file.GetPosition(), file.GetSize());
    }
    EXPECT_EQ(numbers, (std::set<uint32_t>{1, 2, 3, 4}));
    ASSERT_EQ(read.GetSlotCount(), 4);
    // The stream's bed, the bell's random repeat, the hammer that goes, the wind everywhere.
    EXPECT_EQ(read.GetSoundSource(0)->marrayPoints.GetSize(), 3);
    EXPECT_EQ(read.GetSoundSource(1)->muwMinDelay, 100);
    EXPECT_EQ(read.GetSoundSource(1)->muwMaxDelay, 200);
    EXPECT_EQ(read.GetSoundSource(2)->meType, VLSoundSource::TypeOnceThenDelete);
    EXPECT_TRUE(read.GetSoundSource(3)->mbEverywhere);
    Save(read, "first.sav");
    VLSoundSourceManager loaded(nullptr);
    {
        KXFile file("first.sav", KXFile::ModeRead);
        ASSERT_TRUE(loaded.Serialize(file));
    }
    Save(loaded, "second.sav");
    EXPECT_EQ(zrtest::ReadFileBytes("second.sav"), zrtest::ReadFileBytes("first.sav"));

    zrtest::SeedCorpus corpus("SoundSources");
    corpus.CheckBytes("demo", WithReader(0, "loud.bin"));
    corpus.CheckBytes("save", WithReader(1, "first.sav"));
    corpus.ExpectNothingElse();
}

}  // namespace
