// The checksum record that seals the game's own files: its bytes, what a reader tells from the
// last bytes of a file (whole, written before the record, or damaged anywhere), and the files
// read and written through the file object.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/FileBytes.h"
#include "tests/support/ReportLog.h"
#include "zozorev/core/KXChecksum.h"
#include "zozorev/core/KXFile.h"
#include "zozorev/core/KXFileReplacement.h"
#include "zozorev/core/KXMemoryFile.h"

namespace {

using Seal = KXChecksum::Seal;

std::vector<uint8_t> Content() {
    std::vector<uint8_t> bytes;
    for (int i = 0; i < 300; ++i) bytes.push_back(static_cast<uint8_t>(i * 7 + 3));
    return bytes;
}

TEST(KXChecksumTest, TheRecordIsItsNameTheLengthAndTheCrc32) {
    // The CRC-32 of "123456789" is CBF43926.
    const std::string check = "123456789";
    EXPECT_EQ(KXChecksum::Compute(reinterpret_cast<const uint8_t*>(check.data()), check.size()), 0xCBF43926u);
    std::vector<uint8_t> bytes(check.begin(), check.end());
    KXChecksum::AppendRecord(bytes);
    EXPECT_EQ(bytes, (std::vector<uint8_t>{'1', '2', '3', '4', '5', '6', '7', '8', '9', 'C', 'R', 'C', 'S', 9, 0, 0, 0,
                                           0x26, 0x39, 0xF4, 0xCB}));
    size_t content = 0;
    EXPECT_EQ(KXChecksum::Check(bytes, content), Seal::kWhole);
    EXPECT_EQ(content, 9u);
}

// Every byte flipped, anywhere in the content or the record, is told; a file cut anywhere loses
// its record and reads as one written before it, whose readers must then find it short; cut inside
// its record, what is left of the record after the content is the record's beginning, which
// nothing else after the content is.
TEST(KXChecksumTest, AByteFlippedAnywhereBreaksTheSealAndACutLosesIt) {
    std::vector<uint8_t> sealed = Content();
    KXChecksum::AppendRecord(sealed);
    for (size_t at = 0; at < sealed.size(); ++at) {
        for (const uint8_t mask : {0x01, 0x80, 0xFF}) {
            std::vector<uint8_t> bytes = sealed;
            bytes[at] ^= mask;
            size_t content = 0;
            const Seal seal = KXChecksum::Check(bytes, content);
            // The record's name changed: no record, and the whole file is content.
            const bool name = at >= sealed.size() - KXChecksum::kRecordSize && at < sealed.size() - 8;
            EXPECT_EQ(seal, name ? Seal::kUnsealed : Seal::kBroken) << at;
            EXPECT_EQ(content, bytes.size()) << at;
        }
    }
    const size_t length = sealed.size() - KXChecksum::kRecordSize;
    for (size_t keep = 0; keep < sealed.size(); ++keep) {
        const std::vector<uint8_t> cut(sealed.begin(), sealed.begin() + static_cast<std::ptrdiff_t>(keep));
        size_t content = 0;
        EXPECT_NE(KXChecksum::Check(cut, content), Seal::kWhole) << keep;
        EXPECT_EQ(KXChecksum::IsCutRecord(cut, length), keep > length) << keep;
        EXPECT_FALSE(KXChecksum::IsCutRecord(cut, length - 1)) << keep;
    }
    EXPECT_FALSE(KXChecksum::IsCutRecord(sealed, length));
    std::vector<uint8_t> other = Content();
    for (const uint8_t byte : {'C', 'R', 'C', 'X'}) other.push_back(byte);
    EXPECT_FALSE(KXChecksum::IsCutRecord(other, length));
    other.resize(length + 1);
    EXPECT_TRUE(KXChecksum::IsCutRecord(other, length));
    std::vector<uint8_t> empty;
    size_t content = 1;
    EXPECT_EQ(KXChecksum::Check(empty, content), Seal::kUnsealed);
    EXPECT_EQ(content, 0u);
}

// The one writer of a sealed file writes it whole through the file layer; the one reader of a
// whole file reads what is left of it.
TEST(KXChecksumTest, ASealedFileIsWrittenWholeAndReadThroughTheFileObject) {
    const std::vector<uint8_t> content = Content();
    std::vector<uint8_t> expected = content;
    KXChecksum::AppendRecord(expected);
    EXPECT_FALSE(KXChecksum::HoldsSealed("sealed.bin", content));
    {
        KXFileReplacement file("sealed.bin");
        ASSERT_TRUE(KXChecksum::WriteSealed(file, content));
        ASSERT_TRUE(file.Commit());
    }
    EXPECT_EQ(zrtest::ReadBytes("sealed.bin"), expected);
    EXPECT_TRUE(KXChecksum::HoldsSealed("sealed.bin", content));
    EXPECT_FALSE(KXChecksum::HoldsSealed("sealed.bin", std::vector<uint8_t>(content.begin(), content.end() - 1)));
    EXPECT_FALSE(KXChecksum::HoldsSealed("sealed.bin", expected));
    KXFile file("sealed.bin", KXFile::ModeRead);
    std::vector<uint8_t> head(4);
    ASSERT_EQ(file.Serialize(static_cast<const void*>(head.data()), 4), KXFile::NoError);
    std::vector<uint8_t> rest;
    ASSERT_TRUE(KXChecksum::ReadRest(file, rest));
    EXPECT_EQ(rest, std::vector<uint8_t>(expected.begin() + 4, expected.end()));
    // Not through a file that is closed or being written.
    KXFile closed;
    EXPECT_FALSE(KXChecksum::ReadRest(closed, rest));
    KXFile written("other.bin", KXFile::ModeWrite);
    EXPECT_FALSE(KXChecksum::ReadRest(written, rest));
    // A sealed write that fails leaves nothing to commit.
    {
        zrtest::ReportLog reports;
        KXFileReplacement::SetFault({KXFileReplacement::FaultKind::kWrite, content.size() + 3, ""});
        KXFileReplacement refused("sealed.bin");
        EXPECT_FALSE(KXChecksum::WriteSealed(refused, std::vector<uint8_t>(content.size(), 0)));
        EXPECT_FALSE(refused.Commit());
        KXFileReplacement::ResetStatics();
    }
    EXPECT_EQ(zrtest::ReadBytes("sealed.bin"), expected);
}

// Bytes written into memory by a writer read back through the same file object; a reader that
// fails or throws leaves nothing behind (checked by the sanitizers' leak check).
TEST(KXMemoryFileTest, AWritersBytesReadBackAndFailuresKeepNothing) {
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(KXMemoryFile::Write(
        [](KXFile& file) {
            uint32_t value = 0x11223344;
            return file.Serialize(&value, 4) == KXFile::NoError && file.Skip(8, KXFile::FromCurrent) == KXFile::NoError;
        },
        bytes));
    EXPECT_EQ(bytes, (std::vector<uint8_t>{0x44, 0x33, 0x22, 0x11, 0, 0, 0, 0, 0, 0, 0, 0}));
    uint32_t read = 0;
    uint32_t size = 0;
    EXPECT_TRUE(KXMemoryFile::Read(bytes, 4, [&](KXFile& file) {
        size = file.GetSize();
        return file.Serialize(&read, 4) == KXFile::NoError && file.Serialize(&read, 4) != KXFile::NoError;
    }));
    EXPECT_EQ(read, 0x11223344u);
    EXPECT_EQ(size, 4u);
    std::vector<uint8_t> none = {1};
    EXPECT_FALSE(KXMemoryFile::Write([](KXFile&) { return false; }, none));
    EXPECT_TRUE(none.empty());
    EXPECT_FALSE(KXMemoryFile::Read(bytes, 0, [](KXFile&) { return true; }));
    EXPECT_FALSE(KXMemoryFile::Read(bytes, bytes.size() + 1, [](KXFile&) { return true; }));
    EXPECT_THROW(KXMemoryFile::Read(bytes, bytes.size(), [](KXFile&) -> bool { throw 7; }), int);
    EXPECT_THROW(KXMemoryFile::Write([](KXFile&) -> bool { throw 7; }, none), int);
}

}  // namespace
