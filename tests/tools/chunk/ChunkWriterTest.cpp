/*
 * Writes chunk files with ChunkWriter and checks them from two sides, byte by byte against a
 * hand-made listing and by walking them with the Toolbox chunk functions that read them. Chunks
 * nest through paired Begin and End calls, with Put and PutBytes filling the innermost open one,
 * and Finish gives the verdict once all are closed. The remaining tests cover the writer's error
 * state, which starts with the first failure and makes the later calls fail too.
 */
#include "tools/chunk/ChunkWriter.h"

#include "zozorev/core/KXFile.h"
#include "zozorev/core/Toolbox.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::vector<uint8_t> ReadBytes(const char* name) {
    std::ifstream in(name, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

TEST(ChunkWriter, WritesHeadersAndPatchesSizesWhenChunksClose) {
    {
        // The inner scope destroys the writer and then the file, so the bytes are on disk before
        // they are read back.
        KXFile file("tree.vlp", KXFile::ModeWrite);
        ChunkWriter writer(file);
        EXPECT_TRUE(writer.Begin("TREE", 0x01020304));
        EXPECT_TRUE(writer.Put<uint16_t>(0xBEEF));
        EXPECT_TRUE(writer.Begin("AB", 7));
        EXPECT_EQ(writer.GetDepth(), 2u);
        EXPECT_TRUE(writer.Put(true));
        EXPECT_TRUE(writer.End());
        EXPECT_TRUE(writer.End());
        EXPECT_TRUE(writer.Finish()) << writer.GetError();
    }
    // Numbers are little-endian. A size counts what follows the size field, so the file is 8 + 19
    // = 27 bytes long.
    const std::vector<uint8_t> expected = {
        'T', 'R', 'E', 'E', 19, 0, 0, 0, 4, 3, 2, 1,  // size: version 4 + value 2 + nested chunk 13
        0xEF, 0xBE,                                   // the 16-bit value
        'A', 'B', 0, 0, 5, 0, 0, 0, 7, 0, 0, 0,       // short tag padded with zeros; size 4 + 1
        1,                                            // one boolean, one byte
    };
    EXPECT_EQ(ReadBytes("tree.vlp"), expected);
}

TEST(ChunkWriter, DeepTreesReadBackWithTheChunkWalk) {
    // Deeper than one block of the walk's stack.
    constexpr uint32_t depth = 100;
    {
        KXFile file("deep.vlm", KXFile::ModeWrite);
        ChunkWriter writer(file);
        for (uint32_t level = 0; level < depth; ++level) {
            // The version equals the level and the tags alternate, so a walk that lands on the
            // wrong level is noticed.
            writer.Begin(level % 2 ? "ODD" : "EVEN", level);
            writer.Put(level);
        }
        writer.PutBytes("leaf", 4);
        for (uint32_t level = 0; level < depth; ++level)
            writer.End();
        ASSERT_TRUE(writer.Finish()) << writer.GetError();
    }
    // The walk keeps its open chunks in static state, so anything left by earlier code would upset
    // the depths checked below.
    Toolbox::ResetChunks();
    KXFile file("deep.vlm", KXFile::ModeRead);
    for (uint32_t level = 0; level < depth; ++level) {
        ASSERT_TRUE(Toolbox::ChunkIsFine(file, level % 2 ? "ODD" : "EVEN", level)) << level;
        Toolbox::ChunkStart(file, level % 2 ? "ODD" : "EVEN", level);
        uint32_t value = 0;
        ASSERT_EQ(file.Serialize(&value, 4), KXFile::NoError);
        ASSERT_EQ(value, level);
    }
    EXPECT_EQ(Toolbox::ChunkDepth(), depth);
    // Only the leaf text is left in the innermost chunk, its version and level value having been
    // read.
    EXPECT_EQ(Toolbox::ChunkBytesLeft(file), 4u);
    char leaf[4] = {};
    ASSERT_EQ(file.Serialize(static_cast<const void*>(leaf), 4), KXFile::NoError);
    EXPECT_EQ(std::string(leaf, 4), "leaf");
    for (uint32_t level = 0; level < depth; ++level)
        Toolbox::ChunkEnd(file);
    EXPECT_EQ(Toolbox::ChunkDepth(), 0u);
    // Each level takes a 12-byte header and a 4-byte value, so the walk ends at 100 x 16 + 4 =
    // 1604 bytes with nothing after the outermost chunk.
    EXPECT_EQ(file.Tell(), file.GetSize());
}

TEST(ChunkWriter, TheFirstMisuseSticksAndIsReported) {
    struct Case {
        void (*misuse)(ChunkWriter&);
        const char* error;
    };
    // The explicit length 3 keeps the zero byte inside the tag; as a plain C string it would end
    // after the A. The last case is a valid Begin, whose error arises only in Finish.
    const Case cases[] = {
        {[](ChunkWriter& w) { w.Begin("", 1); }, "invalid chunk tag ''"},
        {[](ChunkWriter& w) { w.Begin("LONGER", 1); }, "invalid chunk tag 'LONGER'"},
        {[](ChunkWriter& w) { w.Begin(std::string("A\0B", 3), 1); }, "invalid chunk tag 'A\\0B'"},
        {[](ChunkWriter& w) { w.End(); }, "chunk end without an open chunk"},
        {[](ChunkWriter& w) { w.Begin("OPEN", 1); }, "1 chunk(s) left open"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        KXFile file("misuse.vlm", KXFile::ModeWrite);
        ChunkWriter writer(file);
        c.misuse(writer);
        EXPECT_FALSE(writer.Finish());
        EXPECT_EQ(writer.GetError(), c.error);
        // Nothing is written after a failure, and the first failure is kept.
        const uint32_t position = file.Tell();
        EXPECT_FALSE(writer.Begin("MORE", 1));
        EXPECT_FALSE(writer.Put<uint32_t>(1));
        // In the OPEN case a chunk is still open, yet End is refused, because the failure found by
        // Finish also sticks.
        EXPECT_FALSE(writer.End());
        EXPECT_EQ(file.Tell(), position);
        EXPECT_EQ(writer.GetError(), c.error);
    }
}

TEST(ChunkWriter, NeedsAFileOpenForWriting) {
    KXFile closed;
    ChunkWriter notOpen(closed);
    // The constructor reports nothing itself; a file that cannot be written shows at the first
    // call.
    EXPECT_FALSE(notOpen.Begin("TREE", 1));
    EXPECT_EQ(notOpen.GetError(), "the file is not open for writing");

    { KXFile("input.vlm", KXFile::ModeWrite); }
    KXFile reading("input.vlm", KXFile::ModeRead);
    ChunkWriter onInput(reading);
    // Finish fails although no chunk was begun, so an empty run on a file open for reading does
    // not pass as success.
    EXPECT_FALSE(onInput.Finish());
}
