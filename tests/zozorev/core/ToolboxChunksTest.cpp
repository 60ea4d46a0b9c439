#include "zozorev/core/Toolbox.h"

#include "tests/support/FatalReport.h"
#include "tools/chunk/ChunkWriter.h"
#include "zozorev/core/KXFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

const char* const kSample = "sample.vlm";

// ROOT v1 { count 2, MEUH v3 { five 32-bit values }, "007 " v1 { one 16-bit value } }:
//   offset  0 ROOT header, 12 count, 16 MEUH header, 28 its 20 content bytes (size 24),
//   48 "007 " header, 60 its 2 content bytes; 62 bytes in all.
void WriteSample(const char* name = kSample) {
    KXFile file(name, KXFile::ModeWrite);
    ChunkWriter writer(file);
    writer.Begin("ROOT", 1);
    writer.Put<uint32_t>(2);
    writer.Begin("MEUH", 3);
    for (uint32_t value = 1; value <= 5; ++value)
        writer.Put(value);
    writer.End();
    writer.Begin("007 ", 1);
    writer.Put<uint16_t>(0x1234);
    writer.End();
    writer.End();
    ASSERT_TRUE(writer.Finish()) << writer.GetError();
}

uint32_t ReadUnsigned(KXFile& file) {
    uint32_t value = 0;
    EXPECT_EQ(file.Serialize(&value, 4), KXFile::NoError);
    return value;
}

// Opens the sample and walks into its MEUH chunk, past `values` of its five values.
void OpenMeuh(KXFile& file, uint32_t values) {
    ASSERT_EQ(file.Open(kSample, KXFile::ModeRead), KXFile::NoError);
    Toolbox::ChunkStart(file, "ROOT", 1);
    ReadUnsigned(file);
    Toolbox::ChunkStart(file, "MEUH", 3);
    for (uint32_t i = 0; i < values; ++i)
        ReadUnsigned(file);
}

// Opens the sample and starts its MEUH chunk as the given tag and version, outside its parent.
void StartMeuhAs(KXFile& file, const char* tag, uint32_t version) {
    ASSERT_EQ(file.Open(kSample, KXFile::ModeRead), KXFile::NoError);
    ASSERT_EQ(file.Skip(16, KXFile::FromStart), KXFile::NoError);
    Toolbox::ChunkStart(file, tag, version);
}

class ChunkWalk : public testing::Test {
protected:
    void SetUp() override {
        Toolbox::ResetChunks();
        WriteSample();
    }
    void TearDown() override { Toolbox::ResetChunks(); }
};

using ChunkWalkDeathTest = ChunkWalk;

TEST_F(ChunkWalk, ReadsBackANestedFile) {
    KXFile file(kSample, KXFile::ModeRead);
    ASSERT_EQ(file.GetSize(), 62u);
    Toolbox::ChunkStart(file, "ROOT", 1);
    EXPECT_EQ(Toolbox::ChunkDepth(), 1u);
    EXPECT_EQ(Toolbox::ChunkBytesLeft(file), 50u);
    const uint32_t count = ReadUnsigned(file);
    ASSERT_EQ(count, 2u);

    Toolbox::ChunkStart(file, "MEUH", 3);
    EXPECT_EQ(Toolbox::ChunkDepth(), 2u);
    EXPECT_EQ(Toolbox::ChunkBytesLeft(file), 20u);
    for (uint32_t expected = 1; expected <= 5; ++expected)
        EXPECT_EQ(ReadUnsigned(file), expected);
    EXPECT_EQ(Toolbox::ChunkBytesLeft(file), 0u);
    Toolbox::ChunkEnd(file);

    Toolbox::ChunkStart(file, "007 ", 1);
    uint16_t value = 0;
    ASSERT_EQ(file.Serialize(&value, 2), KXFile::NoError);
    EXPECT_EQ(value, 0x1234);
    Toolbox::ChunkEnd(file);

    // The outer chunk counts the nested chunks' headers and contents.
    Toolbox::ChunkEnd(file);
    EXPECT_EQ(Toolbox::ChunkDepth(), 0u);
    EXPECT_EQ(file.Tell(), 62u);
}

TEST_F(ChunkWalk, PeeksAndSkipsLeaveTheStackAlone) {
    KXFile file(kSample, KXFile::ModeRead);
    Toolbox::ChunkStart(file, "ROOT", 1);
    ReadUnsigned(file);
    ASSERT_EQ(file.Tell(), 16u);

    EXPECT_EQ(Toolbox::GetNextChunk(file), "MEUH");
    EXPECT_TRUE(Toolbox::ChunkIsFine(file, "MEUH", 3));
    EXPECT_FALSE(Toolbox::ChunkIsFine(file, "MEUH", 2));
    EXPECT_FALSE(Toolbox::ChunkIsFine(file, "MOOH", 3));
    EXPECT_EQ(file.Tell(), 16u);

    // Size 24: the 8-byte tag and size, then 24 bytes.
    EXPECT_EQ(Toolbox::SkipChunk(file), KXFile::NoError);
    EXPECT_EQ(file.Tell(), 48u);

    // A trailing blank is part of the tag.
    EXPECT_EQ(Toolbox::GetNextChunk(file), "007 ");
    EXPECT_FALSE(Toolbox::ChunkIsFine(file, "007", 1));
    EXPECT_TRUE(Toolbox::ChunkIsFine(file, "007 ", 1));
    EXPECT_EQ(Toolbox::SkipChunk(file), KXFile::NoError);
    EXPECT_EQ(file.Tell(), 62u);
    EXPECT_EQ(Toolbox::ChunkDepth(), 1u);

    // At the end of the file there is nothing to peek at or skip.
    EXPECT_EQ(Toolbox::GetNextChunk(file), "");
    EXPECT_FALSE(Toolbox::ChunkIsFine(file, "", 0));
    EXPECT_EQ(Toolbox::SkipChunk(file), KXFile::ErrorRead);
    EXPECT_EQ(file.Tell(), 62u);
    Toolbox::ChunkEnd(file);
}

TEST_F(ChunkWalk, PeeksAndSkipsOfATruncatedChunkKeepThePosition) {
    std::filesystem::resize_file(kSample, 47);  // the MEUH chunk loses its last byte
    KXFile file(kSample, KXFile::ModeRead);
    ASSERT_EQ(file.Skip(16, KXFile::FromStart), KXFile::NoError);
    EXPECT_EQ(Toolbox::SkipChunk(file), KXFile::ErrorSeek);
    EXPECT_EQ(file.Tell(), 16u);

    std::filesystem::resize_file(kSample, 26);  // its header loses its last two bytes
    ASSERT_EQ(file.Open(kSample, KXFile::ModeRead), KXFile::NoError);
    ASSERT_EQ(file.Skip(16, KXFile::FromStart), KXFile::NoError);
    EXPECT_EQ(Toolbox::GetNextChunk(file), "MEUH");
    EXPECT_FALSE(Toolbox::ChunkIsFine(file, "MEUH", 3));
    EXPECT_EQ(file.Tell(), 16u);
}

TEST_F(ChunkWalkDeathTest, ContentNotReadExactlyIsFatal) {
    KXFile file;
    // The size counts the version field: 4 + 19 and 4 + 21 bytes read of 24.
    const auto closeMeuhAfter = [&file](int32_t bytes) {
        OpenMeuh(file, 0);
        ASSERT_EQ(file.Skip(bytes, KXFile::FromCurrent), KXFile::NoError);
        Toolbox::ChunkEnd(file);
    };
    EXPECT_FATAL_REPORT(closeMeuhAfter(19), "Read size 23 does not match expected size 24");
    EXPECT_FATAL_REPORT(closeMeuhAfter(21), "Read size 25 does not match expected size 24");
    // The outer chunk closed one byte short of its end, after its nested chunks.
    const auto closeRootShort = [&file] {
        OpenMeuh(file, 5);
        Toolbox::ChunkEnd(file);
        ASSERT_EQ(Toolbox::SkipChunk(file), KXFile::NoError);
        ASSERT_EQ(file.Skip(-1, KXFile::FromCurrent), KXFile::NoError);
        Toolbox::ChunkEnd(file);
    };
    EXPECT_FATAL_REPORT(closeRootShort(), "Read size 53 does not match expected size 54");
}

TEST_F(ChunkWalkDeathTest, WrongTagOrVersionIsFatal) {
    KXFile file;
    EXPECT_FATAL_REPORT(StartMeuhAs(file, "MOOH", 3), "Expected chunk MOOH, found MEUH");
    EXPECT_FATAL_REPORT(StartMeuhAs(file, "MEUH", 2), "Chunk version 3 does not match 2 in chunk MEUH");
}

TEST_F(ChunkWalkDeathTest, ChunkEndWithoutAnOpenChunkIsFatal) {
    KXFile file(kSample, KXFile::ModeRead);
    EXPECT_FATAL_REPORT(Toolbox::ChunkEnd(file), "Chunk end without an open chunk");
}

TEST_F(ChunkWalkDeathTest, SizeBeyondTheFileOrTheEnclosingChunkIsFatal) {
    KXFile file;
    // The file ends one byte into the MEUH chunk's content.
    std::filesystem::resize_file(kSample, 29);
    EXPECT_FATAL_REPORT(StartMeuhAs(file, "MEUH", 3), "Invalid size 24 in chunk MEUH (bytes left: 1)");
    // A header cut short reads as size 0.
    std::filesystem::resize_file(kSample, 26);
    EXPECT_FATAL_REPORT(StartMeuhAs(file, "MEUH", 3), "Chunk version 0 does not match 3 in chunk MEUH");

    // A nested chunk that runs past its parent's end, though not past the file's.
    {
        KXFile out("overrun.vlm", KXFile::ModeWrite);
        ChunkWriter writer(out);
        writer.Begin("PAPA", 1);
        writer.End();
        writer.Begin("KIDS", 1);
        writer.Put<uint32_t>(0);
        writer.End();
        ASSERT_TRUE(writer.Finish());
        // Pull the KIDS chunk into PAPA by lengthening PAPA's size from 4 to 16.
        ASSERT_EQ(out.Skip(4, KXFile::FromStart), KXFile::NoError);
        uint32_t size = 16;
        ASSERT_EQ(out.Serialize(&size, 4), KXFile::NoError);
    }
    const auto openKids = [] {
        KXFile in("overrun.vlm", KXFile::ModeRead);
        Toolbox::ChunkStart(in, "PAPA", 1);
        Toolbox::ChunkStart(in, "KIDS", 1);
    };
    EXPECT_FATAL_REPORT(openKids(), "Invalid size 8 in chunk KIDS (bytes left: 0)");
}

}  // namespace
