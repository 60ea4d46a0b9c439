/*
 * Checks how pictures are written to and read from their own 16-bit format, TGA, BMP and JPEG.
 * Most tests fill a picture with known pixels, save it, and compare the file or the picture read
 * back; others build a file by hand or damage a good one. A refused file must also leave the
 * loading picture empty, which ExpectAllRefused tests for each format. Saving may convert the
 * picture in memory, so the order of saving and comparing matters. Pictures embedded in a stream
 * must leave it exactly behind their last byte. The last test makes writing fail partway.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "tests/support/FileBytes.h"
#include "tests/support/ReportLog.h"
#include "tests/zozorev/render/DrawManagerFixture.h"
#include "zozorev/core/KXFile.h"
#include "zozorev/core/KXFileReplacement.h"
#include "zozorev/render/KXPictureBitmap.h"
#include "zozorev/render/KXPictureJpeg.h"
#include "zozorev/render/KXPictureSixteen.h"
#include "zozorev/render/KXPictureTarga.h"
#include "tools/archive/FileArchiveWriter.h"

namespace {

using zrtest::Bytes;
using zrtest::ReadBytes;
using zrtest::WriteBytes;

// Spelled out byte by byte, so that expected files do not depend on the machine's byte order.
Bytes Le16(uint16_t v) { return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)}; }
Bytes Le32(uint32_t v) {
    return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
            static_cast<uint8_t>(v >> 24)};
}

// Joins the parts in the order given and adds no filling, so a file can be written down field by
// field.
Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// A 5-6-5 picture of w x h pixels, pixel i being seed + i * 37.
template <class Picture = KXPictureSixteen>
Picture Sixteen(uint16_t width, uint16_t height, uint16_t seed = 1) {
    // The pixels are filled in a plain KXPicture and then cloned, so one helper serves each format
    // class. The values wrap at 16 bits, which does no harm: the tests need a known pattern, not
    // distinct pixels.
    Picture picture;
    KXPicture filled(width, height, KXPicturePixelRGB565);
    for (uint32_t i = 0; i < uint32_t{width} * height; ++i)
        filled.GetPixels16()[i] = static_cast<uint16_t>(seed + i * 37);
    picture.Clone(filled);
    return picture;
}


// The pixel block as it lies in memory, with its row order and pixel format. Two pictures compare
// equal this way only if both agree.
Bytes PixelBytes(const KXPicture& picture) {
    return Bytes(picture.GetDataPointer(), picture.GetDataPointer() + picture.GetSize());
}

// Takes the file by value, so the good one stays whole for the next case.
Bytes WithByte(Bytes file, size_t at, uint8_t value) {
    file[at] = value;
    return file;
}

struct DamagedFile {
    const char* what;
    Bytes file;
};

// Each file, saved as name, is refused and leaves the picture loading it (a copy of start) empty.
template <class Picture>
void ExpectAllRefused(const std::string& name, const std::vector<DamagedFile>& cases, const Picture& start = {}) {
    for (const DamagedFile& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes(name, c.file);
        // A fresh copy for each case. When start holds pixels, a loader that fails without
        // clearing them is caught by the IsValid check.
        Picture back = start;
        EXPECT_FALSE(back.LoadFromFile(name));
        EXPECT_FALSE(back.IsValid());
    }
}

TEST(KXPictureSixteenTest, RawFileBytes) {
    KXPictureSixteen picture = Sixteen(2, 1);
    picture.GetPixels16()[0] = 0xF800;
    picture.GetPixels16()[1] = 0x001F;
    picture.SetCompression(KXPictureSixteen::kCompressionNone);
    ASSERT_TRUE(picture.SaveToFile("raw.pak"));
    // Twelve header bytes, then the payload: width 2, height 1, compression 0, payload size 4, and
    // the pixels low byte first, so 0xF800 is stored as 00 F8.
    EXPECT_EQ(ReadBytes("raw.pak"), (Bytes{0x02, 0x00, 0x01, 0x00, 0, 0, 0, 0, 0x04, 0, 0, 0, 0x00, 0xF8, 0x1F, 0x00}));
    EXPECT_EQ(picture.GetPayloadSize(), 4u);

    KXPictureSixteen back("raw.pak");
    EXPECT_EQ(Pixels16(back), (std::vector<uint16_t>{0xF800, 0x001F}));
    EXPECT_EQ(back.GetPixelFormat(), KXPicturePixelRGB565);
    EXPECT_EQ(back.GetPitch(), 4u);
}

TEST(KXPictureSixteenTest, CompressedThumbnailsReadBackIdentical) {
    for (uint32_t compression : {KXPictureSixteen::kCompressionBzip2, KXPictureSixteen::kCompressionZlib}) {
        SCOPED_TRACE(compression);
        // A thumbnail-like picture: smooth areas.
        KXPictureSixteen thumbnail = Sixteen(160, 120);
        // Blocks of 8 by 8 pixels: blue runs from 0 to 19 across and red from 0 to 14 down. Both
        // fit their five bits, and the long repeats make sure that packing shortens the data.
        for (uint32_t i = 0; i < 160 * 120; ++i)
            thumbnail.GetPixels16()[i] = static_cast<uint16_t>(((i % 160) / 8) | ((i / 160 / 8) << 11));
        // Bzip2 is left unset on purpose: the header compared below then proves that it is the
        // default.
        if (compression != KXPictureSixteen::kCompressionBzip2) thumbnail.SetCompression(compression);
        ASSERT_TRUE(thumbnail.SaveToFile("thumb.pak"));
        const Bytes file = ReadBytes("thumb.pak");
        // Fatal, because the subtraction below would wrap round for a file shorter than its
        // header.
        ASSERT_GT(file.size(), 12u);
        const uint32_t payload = static_cast<uint32_t>(file.size() - 12);
        EXPECT_EQ(Bytes(file.begin(), file.begin() + 12),
                  Concat({Le16(160), Le16(120), Le32(compression), Le32(payload)}));
        EXPECT_LT(payload, 160u * 120 * 2);
        EXPECT_EQ(thumbnail.GetPayloadSize(), payload);

        KXPictureSixteen back;
        ASSERT_TRUE(back.LoadFromFile("thumb.pak"));
        EXPECT_EQ(Pixels16(back), Pixels16(thumbnail));
        EXPECT_EQ(back.GetPayloadSize(), payload);
        const KXPictureInfo& info = back.GetInfoFromFile("thumb.pak");
        EXPECT_EQ(info.muWidth, 160);
        EXPECT_EQ(info.muHeight, 120);
        EXPECT_EQ(info.muBitsPerPixel, 16);
        // The size reported is that of the unpacked pixels, 38400 bytes, and not the payload's.
        EXPECT_EQ(info.mulSize, 160u * 120 * 2);
    }
    // Noise that the compressor makes longer is stored all the same.
    KXPictureSixteen noise = Sixteen(160, 120);
    // The seed is fixed, so each run packs the same noise.
    std::minstd_rand random(5);
    for (uint32_t i = 0; i < 160 * 120; ++i) noise.GetPixels16()[i] = static_cast<uint16_t>(random());
    for (uint32_t compression : {KXPictureSixteen::kCompressionBzip2, KXPictureSixteen::kCompressionZlib}) {
        SCOPED_TRACE(compression);
        noise.SetCompression(compression);
        ASSERT_TRUE(noise.SaveToFile("noise.pak"));
        // Packed noise exceeds the 38400 bytes of pixels. A writer whose buffer had just the
        // pixels' size would fail here, and a reader must not take a payload longer than the
        // pixels for damage.
        EXPECT_GT(noise.GetPayloadSize(), 160u * 120 * 2);
        EXPECT_EQ(Pixels16(KXPictureSixteen("noise.pak")), Pixels16(noise));
    }

    KXPictureSixteen missing;
    EXPECT_EQ(missing.GetInfoFromFile("missing.pak").mulSize, 0u);
    EXPECT_FALSE(missing.LoadFromFile("missing.pak"));
}

TEST(KXPictureSixteenTest, FifteenBitPicturesAreSavedAsSixteen) {
    KXPictureSixteen picture = Sixteen(2, 1);
    picture.GetPixels16()[0] = 0xFFFF;
    ASSERT_TRUE(picture.SetPixelFormat(KXPicturePixelRGB555));
    ASSERT_TRUE(picture.SaveToFile("fifteen.pak"));
    // Saving converts the picture itself and not a copy, so the caller's picture has changed
    // format afterwards.
    EXPECT_EQ(picture.GetPixelFormat(), KXPicturePixelRGB565);
    // The trip through 15 bits costs green its lowest bit: 63 becomes 31 and comes back as 62, so
    // 0xFFFF turns into 0xFFDF. Red and blue have five bits in both formats.
    EXPECT_EQ(picture.GetPixels16()[0], 0xFFDF);
}

// Every damaged form of a valid file is refused and leaves the picture empty.
TEST(KXPictureSixteenTest, DamagedFilesAreRefused) {
    KXPictureSixteen picture = Sixteen(16, 8);
    // Written by hand, with 16 * 8 * 2 = 256 bytes of pixels, as the base for the uncompressed
    // cases.
    const Bytes raw = Concat({Le16(16), Le16(8), Le32(0), Le32(256), PixelBytes(picture)});
    picture.SetCompression(KXPictureSixteen::kCompressionZlib);
    ASSERT_TRUE(picture.SaveToFile("zlib.pak"));
    const Bytes zlib = ReadBytes("zlib.pak");
    picture.SetCompression(KXPictureSixteen::kCompressionBzip2);
    ASSERT_TRUE(picture.SaveToFile("bzip2.pak"));
    const Bytes bzip2 = ReadBytes("bzip2.pak");

    // Replaces the first twelve bytes of its own copy and leaves the payload as it is, so header
    // and payload can be made to disagree.
    const auto withHeader = [](Bytes file, uint16_t width, uint16_t height, uint32_t compression, uint32_t size) {
        const Bytes header = Concat({Le16(width), Le16(height), Le32(compression), Le32(size)});
        std::copy(header.begin(), header.end(), file.begin());
        return file;
    };
    const auto cut = [](Bytes file, size_t size) {
        file.resize(size);
        return file;
    };
    // The mask is not 0, so the byte is certain to change, whatever it was.
    const auto flip = [](Bytes file, size_t at) {
        file[at] ^= 0x5A;
        return file;
    };
    const uint32_t zlibSize = static_cast<uint32_t>(zlib.size() - 12),
                   bzip2Size = static_cast<uint32_t>(bzip2.size() - 12);
    // Where a payload is cut, most rows correct the size in the header too, so the loss has to be
    // found in the data itself. The payload holds 128 pixels: 16 x 9 asks for 144 and 16 x 7 for
    // 112. The huge picture would need 65535 * 65535 * 2 bytes, more than 32 bits can count, so
    // the size must not be computed in 32 bits.
    ExpectAllRefused<KXPictureSixteen>("damaged.pak", {
        {"truncated header", cut(raw, 7)},
        {"unknown compression", withHeader(raw, 16, 8, 3, 256)},
        {"raw payload short of the pixels", withHeader(cut(raw, 12 + 254), 16, 8, 0, 254)},
        {"raw payload longer than the pixels", withHeader(Concat({raw, Bytes{0, 0}}), 16, 8, 0, 258)},
        {"raw pixels cut", cut(raw, 100)},
        {"payload size past the end", withHeader(zlib, 16, 8, 1, zlibSize + 1)},
        {"zlib cut", withHeader(cut(zlib, zlib.size() - 3), 16, 8, 1, zlibSize - 3)},
        {"zlib damaged", flip(zlib, 20)},
        {"zlib holding fewer pixels", withHeader(zlib, 16, 9, 1, zlibSize)},
        {"zlib holding more pixels", withHeader(zlib, 16, 7, 1, zlibSize)},
        {"bzip2 cut", withHeader(cut(bzip2, bzip2.size() - 3), 16, 8, 2, bzip2Size - 3)},
        {"bzip2 damaged", flip(bzip2, 30)},
        {"bzip2 holding fewer pixels", withHeader(bzip2, 9, 16, 2, bzip2Size)},
        {"bzip2 holding more pixels", withHeader(bzip2, 15, 8, 2, bzip2Size)},
        {"an empty picture", withHeader(raw, 0, 8, 0, 0)},
        {"a huge picture", withHeader(zlib, 65535, 65535, 1, zlibSize)},
    }, Sixteen(3, 3));
    // The counterpart: the same file undamaged loads, so the refusals above come from the damage.
    WriteBytes("whole.pak", zlib);
    EXPECT_TRUE(KXPictureSixteen("whole.pak").IsValid());
}

TEST(KXPictureSixteenTest, PicturesEmbeddedInAStream) {
    KXPictureSixteen first = Sixteen(4, 3), second = Sixteen(5, 2, 99);
    second.SetCompression(KXPictureSixteen::kCompressionNone);
    {
        // The inner block closes the file before it is opened again for reading.
        KXFile file("stream.bin", KXFile::ModeWrite);
        uint32_t marker = 0xA5A5F00D;
        ASSERT_TRUE(first.SaveToStream(file));
        ASSERT_TRUE(second.SaveToStream(file));
        ASSERT_EQ(file.Serialize(&marker, 4), 0);
    }
    KXFile file("stream.bin", KXFile::ModeRead);
    // Declarators are initialised from left to right, so the pictures are read in the order they
    // were written. One is packed and the other raw, to try both ways of finding the end of a
    // payload.
    KXPictureSixteen firstBack(file), secondBack(file);
    uint32_t marker = 0;
    ASSERT_EQ(file.Serialize(&marker, 4), 0);
    // The marker comes out right only if each reader took exactly its own bytes.
    EXPECT_EQ(marker, 0xA5A5F00Du);
    EXPECT_EQ(Pixels16(firstBack), Pixels16(first));
    EXPECT_EQ(Pixels16(secondBack), Pixels16(second));
}

TEST(KXPictureTargaTest, SixteenBitFilesAreBottomUpFifteenBitWords) {
    KXPictureTarga picture = Sixteen<KXPictureTarga>(2, 2);
    uint16_t* pixels = picture.GetPixels16();
    pixels[0] = 0xFFFF;  // top row
    pixels[1] = 0xF800;
    pixels[2] = 0x07E0;  // bottom row
    pixels[3] = 0x001F;
    ASSERT_TRUE(picture.SaveToFile("shot.tga"));
    EXPECT_EQ(picture.GetPixelFormat(), KXPicturePixelRGB555);
    // Eighteen header bytes, then the bottom row before the top one. Each pixel loses green's
    // lowest bit and moves to 5-5-5: 0x07E0 becomes 0x03E0, and 0xF800 becomes 0x7C00.
    EXPECT_EQ(ReadBytes("shot.tga"), Concat({Bytes{0, 0, 2, 0, 0, 0, 0, 0}, Le16(0), Le16(0), Le16(2), Le16(2),
                                             Bytes{16, 1}, Le16(0x03E0), Le16(0x001F), Le16(0x7FFF), Le16(0x7C00)}));

    KXPictureTarga back("shot.tga");
    EXPECT_EQ(back.GetPixelFormat(), KXPicturePixelRGB555);
    // Loading turns the rows round again, so the top row is first in memory, but the pixels stay
    // 15-bit.
    EXPECT_EQ(Pixels16(back), (std::vector<uint16_t>{0x7FFF, 0x7C00, 0x03E0, 0x001F}));
    const KXPictureInfo& info = back.GetInfoFromFile("shot.tga");
    EXPECT_EQ(info.muBitsPerPixel, 16);
    EXPECT_EQ(info.mulSize, 8u);
}

TEST(KXPictureTargaTest, OtherDepthsComeBackTheRightWayUp) {
    struct Case {
        KXPicturePixel format;
        uint32_t bytesPerPixel;
    };
    for (const Case& c : {Case{KXPicturePixelRGB24, 3}, Case{KXPicturePixel32, 4}, Case{KXPicturePixelIndexed, 1}}) {
        SCOPED_TRACE(c.format);
        // Made by the bitmap reader, which keeps these depths as one block.
        Bytes block(3 * 2 * c.bytesPerPixel);
        // The largest block has 24 bytes, whose last value is 23 * 11 + 1 = 254. No value repeats,
        // so swapped rows, pixels or channels would show.
        for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<uint8_t>(i * 11 + 1);
        const uint16_t depth = static_cast<uint16_t>(c.bytesPerPixel * 8);
        // Pixels start at 54, right behind the 14-byte and 40-byte headers. The rows have no
        // filling, even where 3 pixels of 3 bytes make 9, and the indexed file has no palette.
        WriteBytes("block.bmp", Concat({Le16(0x4D42), Le32(54 + static_cast<uint32_t>(block.size())), Le32(0), Le32(54),
                                        Le32(40), Le32(3), Le32(2), Le16(1), Le16(depth), Le32(0), Le32(0), Le32(2834),
                                        Le32(2834), Le32(0), Le32(0), block}));
        KXPictureBitmap bitmap("block.bmp");
        ASSERT_EQ(bitmap.GetPixelFormat(), c.format);
        EXPECT_EQ(bitmap.GetPitch(), 3 * c.bytesPerPixel);
        EXPECT_EQ(PixelBytes(bitmap), block);

        KXPictureTarga targa;
        // Clone brings over the format along with the pixels, so the writer picks the depth from
        // the picture it is given.
        targa.Clone(bitmap);
        ASSERT_TRUE(targa.SaveToFile("depth.tga"));
        KXPictureTarga back("depth.tga");
        EXPECT_EQ(back.GetPixelFormat(), c.format);
        EXPECT_EQ(back.GetPitch(), 3 * c.bytesPerPixel);
        EXPECT_EQ(back.GetSize(), 6 * c.bytesPerPixel);
        EXPECT_EQ(PixelBytes(back), block);
    }
}

TEST(KXPictureTargaTest, UnsupportedAndDamagedFilesAreRefused) {
    KXPictureTarga picture = Sixteen<KXPictureTarga>(4, 4);
    ASSERT_TRUE(picture.SaveToFile("good.tga"));
    const Bytes good = ReadBytes("good.tga");
    // The good file has 18 + 32 = 50 bytes. Byte 0 is the length of an identification placed
    // between header and pixels: at 255 the pixels would begin beyond the end of the file.
    ExpectAllRefused<KXPictureTarga>("bad.tga", {
        {"colour map", WithByte(good, 1, 1)},
        {"run-length pixels", WithByte(good, 2, 10)},
        {"depth 15", WithByte(good, 16, 15)},
        {"short header", Bytes(good.begin(), good.begin() + 10)},
        {"short pixels", Bytes(good.begin(), good.end() - 1)},
        {"identification past the end", WithByte(good, 0, 255)},
    });
    KXPictureTarga none;
    EXPECT_FALSE(none.SaveToFile("none.tga"));
}

TEST(KXPictureBitmapTest, OneBitRowsAreFilledToFourBytes) {
    // A 10-pixel row needs two bytes; the six bits past the width are set in memory, written
    // as they are and read back as 0.
    WriteBytes("seed.bmp",
               Concat({Le16(0x4D42), Le32(70), Le32(0), Le32(62), Le32(40), Le32(10), Le32(2), Le16(1), Le16(1),
                       Le32(0), Le32(0), Le32(2834), Le32(2834), Le32(0), Le32(0), Bytes{255, 255, 255, 0, 0, 0, 0, 0},
                       Bytes{0xAB, 0xFF, 0xEE, 0xEE}, Bytes{0x12, 0x7F, 0xEE, 0xEE}}));
    KXPictureBitmap picture("seed.bmp");
    ASSERT_EQ(picture.GetPixelFormat(), KXPicturePixelMono);
    EXPECT_EQ(picture.GetPitch(), 2u);
    // Of ten pixels, two fall in the second byte, so the mask is 0xC0: 0x7F is read as 0x40 and
    // 0xFF as 0xC0. The two filling bytes of each file row, 0xEE here, are dropped.
    EXPECT_EQ(PixelBytes(picture), (Bytes{0x12, 0x40, 0xAB, 0xC0}));  // bottom row stored first

    // Puts the bits past the width back into the top row, to see what the writer does with them.
    picture.GetDataPointer()[1] = 0x7F;
    ASSERT_TRUE(picture.SaveToFile("mono.bmp"));
    const Bytes file = ReadBytes("mono.bmp");
    // The top row comes last, as 12 7F with its spare bits untouched. The filling is written as 0,
    // not carried over from the file that was read.
    EXPECT_EQ(file, Concat({Le16(0x4D42), Le32(70), Le32(0), Le32(62), Le32(40), Le32(10), Le32(2), Le16(1), Le16(1),
                            Le32(0), Le32(0), Le32(2834), Le32(2834), Le32(0), Le32(0),
                            Bytes{255, 255, 255, 0, 0, 0, 0, 0}, Bytes{0xAB, 0xC0, 0, 0}, Bytes{0x12, 0x7F, 0, 0}}));
    KXPictureBitmap back("mono.bmp");
    EXPECT_EQ(PixelBytes(back), (Bytes{0x12, 0x40, 0xAB, 0xC0}));
    EXPECT_EQ(back.GetInfoFromFile("mono.bmp").muBitsPerPixel, 1);
}

TEST(KXPictureBitmapTest, UnsupportedAndDamagedFilesAreRefused) {
    KXPictureBitmap rgb = Sixteen<KXPictureBitmap>(3, 3);
    EXPECT_FALSE(rgb.SaveToFile("sixteen.bmp"));
    ASSERT_TRUE(rgb.SetPixelFormat(KXPicturePixelRGB24));
    ASSERT_TRUE(rgb.SaveToFile("good.bmp"));
    const Bytes good = ReadBytes("good.bmp");
    // Nine pixels of three bytes behind a 54-byte header: 24-bit rows of 9 bytes are not filled to
    // 12.
    EXPECT_EQ(good.size(), 54u + 27);
    EXPECT_EQ(PixelBytes(KXPictureBitmap("good.bmp")), PixelBytes(rgb));
    // Byte 18 is the low byte of the width: 200 x 3 pixels would need 1800 bytes where 27 are
    // present. Bytes 28 and 30 are the depth and the compression.
    ExpectAllRefused<KXPictureBitmap>("bad.bmp", {
        {"not BM", WithByte(good, 0, 'X')},
        {"compressed", WithByte(good, 30, 1)},
        {"16 bits", WithByte(good, 28, 16)},
        {"short", Bytes(good.begin(), good.end() - 1)},
        {"headers cut", Bytes(good.begin(), good.begin() + 40)},
        {"width past the pixels", WithByte(good, 18, 200)},
    });
}

TEST(KXPictureJpegTest, RoundTripAndEmbedding) {
    // A smooth picture survives the lossy coding closely.
    KXPictureJpeg picture;
    // Red rises with x up to 31 and green with y in steps of two, with blue fixed. No hard edges
    // occur, which lossy coding would smear.
    KXPicture smooth(32, 16, KXPicturePixelRGB565);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x) smooth.GetPixels16()[x + y * 32] = static_cast<uint16_t>((x << 11) | (y << 6) | 8);
    picture.Clone(smooth);
    picture.SetQuality(95);
    {
        KXFile file("embedded.bin", KXFile::ModeWrite);
        ASSERT_TRUE(picture.SaveToStream(file));
        uint32_t marker = 0xC0FFEE11;
        ASSERT_EQ(file.Serialize(&marker, 4), 0);
    }
    // Saving turned the picture into 24-bit pixels. The comparison below goes byte by byte and
    // works only because both sides now have that format.
    EXPECT_EQ(picture.GetPixelFormat(), KXPicturePixelRGB24);

    KXFile file("embedded.bin", KXFile::ModeRead);
    KXPictureJpeg back;
    ASSERT_TRUE(back.LoadFromStream(file));
    uint32_t marker = 0;
    // A JPEG decoder may read ahead of the picture's end, so the loader has to leave the stream
    // right behind the picture for what follows.
    ASSERT_EQ(file.Serialize(&marker, 4), 0);
    EXPECT_EQ(marker, 0xC0FFEE11u);
    ASSERT_EQ(back.GetWidth(), 32);
    ASSERT_EQ(back.GetHeight(), 16);
    EXPECT_EQ(back.GetPixelFormat(), KXPicturePixelRGB24);
    EXPECT_EQ(back.GetPitch(), 96u);
    int worst = 0;
    for (uint32_t i = 0; i < back.GetSize(); ++i)
        worst = std::max(worst, std::abs(back.GetDataPointer()[i] - picture.GetDataPointer()[i]));
    // The largest error of any one colour byte, out of 255. Exact equality cannot be asked of a
    // lossy format.
    EXPECT_LE(worst, 24);

    KXPictureInfo untouched = back.GetInfoFromFile("embedded.bin");
    // The JPEG class reports nothing from a file, even though this one begins with a picture that
    // loads.
    EXPECT_EQ(untouched.mulSize, 0u);
}

// A file inside an archive shares the archive's stream, which stands wherever it was last used.
TEST(KXPictureJpegTest, PicturesInsideAnArchive) {
    KXPictureJpeg picture;
    picture.Clone(Sixteen(16, 8));
    ASSERT_TRUE(picture.SaveToFile("picture.jpg"));
    const Bytes jpeg = ReadBytes("picture.jpg");
    FileArchiveWriter writer;
    // Something ahead of the picture, so that its place in the archive differs from its place in
    // its own file. A reader that mixed the two up would land in the x's.
    ASSERT_TRUE(writer.Add("before.bin", std::string(300, 'x')));
    ASSERT_TRUE(writer.Add("picture.bin", std::string(jpeg.begin(), jpeg.end()) + "tail"));
    ASSERT_TRUE(writer.Write("pictures.qrv"));
    ASSERT_EQ(KXFile::OpenArchive("pictures.qrv"), 0);
    {
        KXFile file;
        ASSERT_EQ(file.OpenFromArchive("picture.bin"), 0);
        KXPictureJpeg back;
        ASSERT_TRUE(back.LoadFromStream(file));
        EXPECT_EQ(back.GetWidth(), 16);
        EXPECT_EQ(back.GetHeight(), 8);
        // Positions count from the start of the archived file and not of the archive.
        EXPECT_EQ(file.GetPosition(), jpeg.size());
        char tail[4] = {};
        ASSERT_EQ(file.Serialize(tail, 4), 0);
        EXPECT_EQ(std::string(tail, 4), "tail");
    }
    // Comes after the inner block, so the file drawn from the archive is gone before the archive
    // is closed.
    EXPECT_EQ(KXFile::CloseArchive("pictures.qrv"), 0);
}

TEST(KXPictureJpegTest, DamagedFilesAreRefused) {
    KXPictureJpeg picture;
    picture.Clone(Sixteen(16, 16));
    ASSERT_TRUE(picture.SaveToFile("good.jpg"));
    const Bytes good = ReadBytes("good.jpg");
    ExpectAllRefused<KXPictureJpeg>("bad.jpg", {
        {"cut", Bytes(good.begin(), good.begin() + 20)},
        {"not a JPEG", Bytes{'n', 'o', 't', 'J', 'P', 'E', 'G'}},
        {"empty", Bytes{}},
    });
    KXPictureJpeg empty;
    EXPECT_FALSE(empty.SaveToFile("empty.jpg"));
}

// A file whose bytes cannot all be written is never reported as saved, whatever the format and
// whether the payload is packed or stored, and the file it would replace is left as it was.
TEST(KXPictureWritersTest, AFullDiskFailsEverySave) {
    KXPictureSixteen raw = Sixteen(64, 64), zlib = Sixteen(64, 64), bzip2 = Sixteen(64, 64);
    raw.SetCompression(KXPictureSixteen::kCompressionNone);
    zlib.SetCompression(KXPictureSixteen::kCompressionZlib);
    KXPictureTarga targa = Sixteen<KXPictureTarga>(64, 64);
    KXPictureBitmap bitmap = Sixteen<KXPictureBitmap>(64, 64);
    ASSERT_TRUE(bitmap.SetPixelFormat(KXPicturePixelRGB24));  // the bitmap writer stores no 16-bit pixels
    KXPictureJpeg jpeg = Sixteen<KXPictureJpeg>(64, 64);
    // References to the base class, so each save goes through the format's own override and no
    // picture is cut down to its base by copying.
    const struct {
        const char* what;
        KXPicture& picture;
    } writers[] = {{"raw", raw}, {"zlib", zlib}, {"bzip2", bzip2}, {"TGA", targa}, {"BMP", bitmap}, {"JPEG", jpeg}};
    for (const auto& writer : writers) {
        SCOPED_TRACE(writer.what);
        // The save must work first, so that the failure below is due to the fault and not to the
        // picture.
        ASSERT_TRUE(writer.picture.SaveToFile("fine.pic"));
        zrtest::WriteText("fine.pic", "the picture before");
        zrtest::ReportLog reports;
        // The disk full after a few bytes of the file.
        KXFileReplacement::SetFault({KXFileReplacement::FaultKind::kWrite, 10, ""});
        EXPECT_FALSE(writer.picture.SaveToFile("fine.pic"));
        // The fault is static too. It has to be lifted before the next writer's first save, which
        // must succeed.
        KXFileReplacement::ResetStatics();
        EXPECT_EQ(zrtest::ReadText("fine.pic"), "the picture before");
        // A failed save also removes the partly written file it was building beside the old one.
        EXPECT_TRUE(zrtest::UnfinishedFiles(".").empty());
    }
}

}  // namespace
