// The seed corpus of the chunk walk's fuzz target (fuzz/ChunkWalk.cpp), made with the chunk
// writer. The test checks that the committed seeds are what the writer makes; run it with
// ZR_WRITE_CORPUS=1 to write them again into fuzz/corpus/ChunkWalk.
#include "tools/chunk/ChunkWriter.h"

#include "tests/support/SeedCorpus.h"
#include "zozorev/core/KXFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// The fuzz target's format: "ROOT" 1 and "NODE" 2 hold a count and that many chunks, "LEAF" 1 a
// length and that many bytes; other chunks are skipped.
void Leaf(ChunkWriter& writer, const std::string& bytes, uint32_t version = 1) {
    writer.Begin("LEAF", version);
    writer.Put(static_cast<uint32_t>(bytes.size()));
    writer.PutBytes(bytes.data(), static_cast<uint32_t>(bytes.size()));
    writer.End();
}

struct Seed {
    const char* name;
    void (*build)(ChunkWriter&);  // writes the children of the ROOT chunk
    uint32_t children;
    uint32_t cut;  // bytes cut off the end
};

const Seed kSeeds[] = {
    {"empty-root", [](ChunkWriter&) {}, 0, 0},
    {"leaves",
     [](ChunkWriter& w) {
         Leaf(w, "hello");
         Leaf(w, "");
         w.Begin("007 ", 1);  // no reader: skipped
         w.Put<uint16_t>(0x1234);
         w.End();
     },
     3, 0},
    {"nested",
     [](ChunkWriter& w) {
         w.Begin("NODE", 2);
         w.Put<uint32_t>(2);
         Leaf(w, "inner");
         w.Begin("NODE", 2);
         w.Put<uint32_t>(1);
         Leaf(w, "innermost");
         w.End();
         w.End();
         Leaf(w, "outer");
     },
     2, 0},
    {"node-other-version",  // skipped, since only version 2 is read
     [](ChunkWriter& w) {
         w.Begin("NODE", 1);
         w.Put<uint32_t>(0);
         w.End();
     },
     1, 0},
    {"leaf-wrong-version", [](ChunkWriter& w) { Leaf(w, "abc", 2); }, 1, 0},
    {"leaf-read-short",  // its length says 2 of its 3 bytes
     [](ChunkWriter& w) {
         w.Begin("LEAF", 1);
         w.Put<uint32_t>(2);
         w.PutBytes("abc", 3);
         w.End();
     },
     1, 0},
    {"truncated",
     [](ChunkWriter& w) {
         w.Begin("NODE", 2);
         w.Put<uint32_t>(1);
         Leaf(w, "cut");
         w.End();
     },
     1, 1},
};

void WriteSeed(const Seed& seed, const std::filesystem::path& path) {
    {
        KXFile file(path.string(), KXFile::ModeWrite);
        ChunkWriter writer(file);
        writer.Begin("ROOT", 1);
        writer.Put(seed.children);
        seed.build(writer);
        writer.End();
        ASSERT_TRUE(writer.Finish()) << seed.name << ": " << writer.GetError();
    }
    std::filesystem::resize_file(path, std::filesystem::file_size(path) - seed.cut);
}

}  // namespace

TEST(ChunkWalkCorpus, SeedsAreWhatTheWriterMakes) {
    zrtest::SeedCorpus corpus("ChunkWalk");
    for (const Seed& seed : kSeeds) {
        SCOPED_TRACE(seed.name);
        WriteSeed(seed, seed.name);
        corpus.Check(seed.name);
    }
    corpus.ExpectNothingElse();
}
