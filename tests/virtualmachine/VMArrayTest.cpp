// The byte arrays of script memory: resizing, bounded access and their file form.
#include <gtest/gtest.h>

#include <cstdio>

#include "virtualmachine/VMArray.h"
#include "zozorev/core/KXFile.h"

namespace {

// Checks that script memory never exposes stale or foreign bytes: resizing fills with zeros,
// access outside the bounds is refused, and a stored array loads only into one of the same size.
TEST(VMArrayTest, ResizeZeroFillsAndKeepsOnRequest) {
    VMArray array;
    const uint8_t bytes[4] = {1, 2, 3, 4};
    EXPECT_EQ(array.Resize(4, false), 4);
    ASSERT_TRUE(array.Set(0, bytes, 4));
    EXPECT_EQ(array.Resize(8, true), 8);
    EXPECT_EQ(array.Get(3), 4);
    EXPECT_EQ(array.Get(4), 0);
    EXPECT_EQ(array.Resize(2, true), 2);
    EXPECT_EQ(array.Resize(4, true), 4);
    EXPECT_EQ(array.Get(1), 2);
    EXPECT_EQ(array.Get(2), 0);  // cut bytes come back as zeros
    // Without the keep flag even an unchanged size clears the contents.
    EXPECT_EQ(array.Resize(4, false), 4);
    EXPECT_EQ(array.Get(0), 0);
    EXPECT_EQ(array.Resize(-3, true), 0);
    EXPECT_EQ(array.Size(), 0);
}

TEST(VMArrayTest, AccessOutsideTheArrayIsRefused) {
    VMArray array;
    array.Resize(6, false);
    const uint8_t bytes[4] = {9, 9, 9, 9};
    // A cell is four bytes at a byte offset: in six bytes, offset 2 covers 2 to 5 and offset 3
    // would run past the end.
    EXPECT_NE(array.GetCell(2), nullptr);
    EXPECT_EQ(array.GetCell(3), nullptr);
    EXPECT_EQ(array.GetCell(-1), nullptr);
    EXPECT_EQ(array.GetPtr(6), nullptr);
    EXPECT_FALSE(array.Set(4, bytes, 4));
    // The refused write left nothing behind, not even the two bytes that would have fitted.
    EXPECT_EQ(array.Get(4), 0);
    array.Set(6, 7);
    array.Set(-1, 7);
    EXPECT_EQ(array.Get(6), 0);
    EXPECT_EQ(array.Get(-1), 0);
}

TEST(VMArrayTest, SerializesItsSizeThenItsBytes) {
    VMArray written;
    written.Resize(3, false);
    const uint8_t bytes[3] = {0xAA, 0xBB, 0xCC};
    written.Set(0, bytes, 3);
    {
        KXFile file("array.bin", KXFile::ModeWrite);
        EXPECT_TRUE(written.Serialize(file));
    }
    VMArray read;
    // The reader must have its size beforehand, since loading does not resize it.
    read.Resize(3, false);
    {
        KXFile file("array.bin", KXFile::ModeRead);
        EXPECT_TRUE(read.Serialize(file));
    }
    EXPECT_EQ(read.Get(0), 0xAA);
    EXPECT_EQ(read.Get(2), 0xCC);
    VMArray wrongSize;
    wrongSize.Resize(4, false);
    KXFile file("array.bin", KXFile::ModeRead);
    EXPECT_FALSE(wrongSize.Serialize(file));
}

}  // namespace
