// The seed of the minimap chunk's fuzz target (fuzz/MinimapChunk.cpp): the files of the demo
// level with soldiers as the mission loading seed frames them, then the chunk that a minimap of the
// world the fuzz frame loads from them writes while it reveals two elements. Run with
// ZR_WRITE_CORPUS=1 to write it again.
#include <gtest/gtest.h>

#include "fuzz/MissionWorld.h"
#include "orrinvale/menus/VLMinimap.h"
#include "tests/support/SeedCorpus.h"
#include "zozorev/core/KXFile.h"

namespace minimaptest {
namespace {

// Loads the world of the framed files and runs `work(minimap)` on a minimap of it.
template <typename Work>
void OnDemoWorld(const char* path, Work work) {
    KXFile input(path, KXFile::ModeRead);
    bool ran = false;
    fuzzinput::LoadMissionWorld(input, [&](VLEngine& engine, KXFile& stream) {
        VLMinimap minimap;
        minimap.Create(L"Minimap", KXGeoBoundingBox2D(0.0f, 0.0f), 0);
        work(engine, minimap, stream);
        ran = true;
    });
    EXPECT_TRUE(ran) << "the world loads";
}

TEST(MinimapCorpus, SeedIsWhatTheMinimapWrites) {
    zrtest::SeedCorpus corpus("MinimapChunk");
    const std::vector<char> files = zrtest::ReadFileBytes(zrtest::SourceTreePath("fuzz/corpus/MissionLoading/soldiers"));
    {
        KXFile out("files.seed", KXFile::ModeWrite);
        out.Serialize(static_cast<const void*>(files.data()), static_cast<int32_t>(files.size()));
    }
    OnDemoWorld("files.seed", [](VLEngine& engine, VLMinimap& minimap, KXFile&) {
        ASSERT_GE(engine.marrayElements.GetSize(), 2);
        minimap.SetHighlighted(engine.marrayElements[0]);
        minimap.SetHighlighted(engine.marrayElements[1]);
        minimap.DisplayForDelayedElements();
        KXFile chunk("chunk.bin", KXFile::ModeWrite);
        EXPECT_TRUE(minimap.Serialize(chunk));
    });
    std::vector<char> seed = files;
    const std::vector<char> chunk = zrtest::ReadFileBytes("chunk.bin");
    seed.insert(seed.end(), chunk.begin(), chunk.end());
    corpus.CheckBytes("soldiers", seed);
    corpus.ExpectNothingElse();

    // The fuzz frame reads it back whole.
    OnDemoWorld("soldiers", [](VLEngine& engine, VLMinimap& minimap, KXFile& stream) {
        stream.SetStreamVersion(KXFile::CurrentStreamVersion);
        EXPECT_TRUE(minimap.Serialize(stream));
        ASSERT_EQ(minimap.GetHighlighted().size(), 2u);
        EXPECT_EQ(minimap.GetHighlighted()[1].mpElement, engine.marrayElements[1]);
        EXPECT_TRUE(minimap.IsOpenedForHighlights());
        EXPECT_EQ(stream.GetPosition(), stream.GetSize());
    });
}

}  // namespace
}  // namespace minimaptest
