/*
 * Checks the MD5 class against published digests, then its life cycle, its stored form and the
 * stream tags that Toolbox::ValidateStream makes from a key. Digests come from
 * Toolbox::MD5_string, from update and finalize called by hand, or straight from an open file. The
 * tests that store something write it in an inner scope, so the writing KXFile is gone before the
 * same name is opened for reading.
 */
#include "zozorev/core/MD5.h"

#include "tests/support/FatalReport.h"
#include "zozorev/core/KXFile.h"
#include "zozorev/core/Toolbox.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// The digest is 32 lowercase hexadecimal digits, two for each raw byte.
struct TestVector {
    const char* text;
    const char* digest;
};

// The test suite of RFC 1321, appendix A.5.
const TestVector kRfc1321[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e"},
    {"a", "0cc175b9c0f1b6a831c399e269772661"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a"},
};

// The pointer leads into the string's own storage. A temporary, as in BytesOf("abc"), lives until
// the end of the full expression, which just covers the update call.
const unsigned char* BytesOf(const std::string& text) {
    return reinterpret_cast<const unsigned char*>(text.data());
}

}  // namespace

TEST(MD5, DigestsTheRfc1321TestSuite) {
    for (const TestVector& vector : kRfc1321) {
        SCOPED_TRACE(vector.text);
        const MD5 digest = Toolbox::MD5_string(vector.text);
        EXPECT_EQ(digest.hex_digest(), vector.digest);
        // The raw digest is the same bytes, first byte first.
        const std::string raw = digest.raw_digest();
        // Must stop the test on failure, as the loop below indexes raw up to DigestLength.
        ASSERT_EQ(raw.size(), MD5::DigestLength);
        // For "abc", i = 1 takes the digits "01" after "90". Without the cast a signed char would
        // turn 0x90 into -112, which never equals 144.
        for (uint32_t i = 0; i < MD5::DigestLength; ++i)
            EXPECT_EQ(std::stoi(std::string(vector.digest + 2 * i, 2), nullptr, 16), static_cast<unsigned char>(raw[i]));
    }
}

TEST(MD5, GivesTheSameDigestWhateverTheUpdatesSplitTheBytes) {
    // 200 bytes cross three block boundaries; the padding of a tail of 55, 56 and 63 bytes differs.
    std::string text;
    // The pattern repeats after 53 characters, so bytes 64 apart differ and a swapped or repeated
    // block would change the digest. None is zero, which would end the message early in c_str()
    // below.
    for (int i = 0; i < 200; ++i)
        text += static_cast<char>('A' + i % 53);
    // After 55 bytes the padding byte and the 8-byte length just fill the block (55 + 1 + 8 = 64);
    // 56 bytes need one more block. 119 and 120 repeat that pair after a full block.
    for (size_t length : {55u, 56u, 63u, 64u, 119u, 120u, 200u}) {
        const std::string message = text.substr(0, length);
        const std::string whole = Toolbox::MD5_string(message.c_str()).hex_digest();
        // Both ends count: split 0 starts with an update of zero bytes and split == length ends
        // with one.
        for (size_t split = 0; split <= length; ++split) {
            MD5 parts;
            parts.update(BytesOf(message), static_cast<uint32_t>(split));
            parts.update(BytesOf(message) + split, static_cast<uint32_t>(length - split));
            parts.finalize();
            ASSERT_EQ(parts.hex_digest(), whole) << "length " << length << ", split at " << split;
        }
    }
}

TEST(MD5, IsReadOnlyOnceFinalizedAndEmptyBefore) {
    MD5 digest;
    EXPECT_EQ(digest.hex_digest(), "");
    EXPECT_EQ(digest.raw_digest(), "");
    digest.update(BytesOf("abc"), 3);
    EXPECT_EQ(digest.hex_digest(), "");
    digest.finalize();
    // After finalize, an update and a second finalize change nothing: the digest stays that of
    // "abc".
    digest.update(BytesOf("more"), 4);
    digest.finalize();
    EXPECT_EQ(digest.hex_digest(), "900150983cd24fb0d6963f7d28e17f72");
}

TEST(MD5, SerializesTheDigestBytesAndComparesThemOnly) {
    const MD5 written = Toolbox::MD5_string("VLElement");
    {
        KXFile file("tag.bin", KXFile::ModeWrite);
        // The same Serialize writes or reads by the file's mode. It gets a modifiable copy because
        // written is const.
        MD5 copy = written;
        ASSERT_EQ(copy.Serialize(file), KXFile::NoError);
    }
    KXFile file("tag.bin", KXFile::ModeRead);
    ASSERT_EQ(file.GetSize(), MD5::DigestLength);
    MD5 read;
    ASSERT_EQ(read.Serialize(file), KXFile::NoError);
    // Equal digest bytes compare equal although only one side was finalized.
    EXPECT_TRUE(read == written);
    EXPECT_FALSE(read != written);
    // Reading fills in the bytes without finalizing, so a digest read from a file can be compared
    // but not printed.
    EXPECT_EQ(read.hex_digest(), "");
    EXPECT_TRUE(read != Toolbox::MD5_string("VLElementActor"));
    // A failed read answers its code.
    EXPECT_EQ(read.Serialize(file), KXFile::ErrorRead);
}

TEST(MD5, DigestsTheRemainingBytesOfAFile) {
    {
        KXFile file("text.bin", KXFile::ModeWrite);
        ASSERT_EQ(file.Serialize("xyzmessage digest", 17), KXFile::NoError);
    }
    KXFile file("text.bin", KXFile::ModeRead);
    // Digesting starts at the current position: past "xyz" the 14 bytes of "message digest"
    // remain, and the position ends at 3 + 14 = 17.
    ASSERT_EQ(file.Skip(3, KXFile::FromStart), KXFile::NoError);
    EXPECT_EQ(MD5(file).hex_digest(), "f96b697d7cb7938d525a2f31aaf161d0");
    EXPECT_EQ(file.Tell(), 17u);
}

TEST(StreamTag, IsWrittenAsTheKeyDigestAndCheckedOnReading) {
    {
        KXFile file("stream.bin", KXFile::ModeWrite);
        ASSERT_EQ(Toolbox::ValidateStream(file, "VLWayPoint"), KXFile::NoError);
        int32_t value = 7;
        ASSERT_EQ(file.Serialize(&value, 4), KXFile::NoError);
    }
    KXFile file("stream.bin", KXFile::ModeRead);
    MD5 stored;
    ASSERT_EQ(stored.Serialize(file), KXFile::NoError);
    EXPECT_TRUE(stored == Toolbox::MD5_string("VLWayPoint"));

    ASSERT_EQ(file.Skip(0, KXFile::FromStart), KXFile::NoError);
    // In a file open for reading the same call compares the tag instead of writing it. The 7 read
    // next shows that it consumed the tag's bytes and no more.
    EXPECT_EQ(Toolbox::ValidateStream(file, "VLWayPoint"), 0);
    int32_t value = 0;
    ASSERT_EQ(file.Serialize(&value, 4), KXFile::NoError);
    EXPECT_EQ(value, 7);
}

TEST(StreamTagDeathTest, MismatchOrShortReadIsFatal) {
    {
        KXFile file("stream.bin", KXFile::ModeWrite);
        ASSERT_EQ(Toolbox::ValidateStream(file, "VLElement"), KXFile::NoError);
    }
    KXFile file("stream.bin", KXFile::ModeRead);
    // The message names the key asked for, not the one the file was written with.
    EXPECT_FATAL_REPORT(Toolbox::ValidateStream(file, "VLElementActor"),
                        "Digital signature of readed stream is not valid (VLElementActor)");
    // A tag cut short counts as a mismatch, even for the right key.
    ASSERT_EQ(file.Skip(1, KXFile::FromStart), KXFile::NoError);
    EXPECT_FATAL_REPORT(Toolbox::ValidateStream(file, "VLElement"),
                        "Digital signature of readed stream is not valid (VLElement)");
}
