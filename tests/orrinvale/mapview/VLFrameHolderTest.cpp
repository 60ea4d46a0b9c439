// The sprite bank's files, index, dictionaries and paging, on banks made by the bank writer.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "orrinvale/mapview/VLFrameHolder.h"
#include "tests/orrinvale/mapview/SpriteBankFixture.h"
#include "tests/support/FatalReport.h"
#include "zozorev/core/KXFile.h"
#include "zozorev/geometry/KXGeoVector2D.h"
#include "zozorev/render/KXPicture.h"
#include "zozorev/render/KXResourceManager.h"

namespace {

// The tests keep one order: Open, WriteBank, any Patch of the written files, then Load, which
// reads the index. A patch to the index made after Load would come too late for the checks that
// Load runs. LoadMission on mEngine follows Load because it is given the loaded holder.
class VLFrameHolderTest : public SpriteBankFixture {
protected:
    // Two plain frames (one of a single pixel), a vector set and a plain set naming an empty
    // dictionary.
    void WriteMixedBank() {
        // ShadowColorOf is called on the class, so the day's shadow colour can go into the sample
        // pixels before any holder or mission exists.
        const uint16_t shadow = VLSpriteBankEngineDouble::ShadowColorOf(VLSpriteBankEngineDouble::kAmbianceDay);
        SpriteBankWriter writer(0x12345678);
        mvectorSources = {Sample(13, 7, 1, shadow), Sample(1, 1, 2, shadow), Sample(16, 5, 3, shadow),
                          Sample(8, 8, 4, shadow), Sample(40, 3, 5, shadow)};
        // Frames 2 and 3 go into the vector set, which codes pixels in groups of four, so their
        // widths must be multiples of 4 (16 and 8). The plain frames are free to be 13, 1 and 40
        // wide.
        mvectorSizes = {{13, 7}, {1, 1}, {16, 5}, {8, 8}, {40, 3}};
        const SpriteBankWriter::Coding codings[] = {
            SpriteBankWriter::Coding::Plain, SpriteBankWriter::Coding::Plain, SpriteBankWriter::Coding::Vector,
            SpriteBankWriter::Coding::Vector, SpriteBankWriter::Coding::PlainNamingEmptyDictionary};
        std::string error;
        for (size_t i = 0; i < mvectorSources.size(); ++i) {
            // A new set starts where the coding changes, which gives three sets: frames 0 and 1,
            // frames 2 and 3, and frame 4. The test for i == 0 comes first so that codings[i - 1]
            // is never read before the array.
            if (i == 0 || codings[i] != codings[i - 1]) writer.BeginSet(codings[i]);
            ASSERT_TRUE(writer.AddFrame("frame" + std::to_string(i), mvectorSizes[i].first, mvectorSizes[i].second,
                                        mvectorSources[i], error))
                << error;
        }
        WriteBank(writer);
    }

    std::vector<std::vector<uint16_t>> mvectorSources;
    std::vector<Size> mvectorSizes;
};

TEST_F(VLFrameHolderTest, EveryFrameOfAWrittenBankDecodesBackMappedOrReadOnDemand) {
    Open();
    WriteMixedBank();
    ExpectFramesDecodeBack(0x12345678, mvectorSources, mvectorSizes, [](VLFrameHolder& holder) {
        EXPECT_EQ(holder.GetDictionnary(0), VLFrameHolder::kNoDictionary);
        // Frames 2 and 3 were added to the same vector set, so both carry the ordinal of its one
        // dictionary.
        EXPECT_EQ(holder.GetDictionnary(2), 0);
        EXPECT_EQ(holder.GetDictionnary(3), 0);
        // The empty dictionary record makes its frame plain.
        EXPECT_EQ(holder.GetDictionnary(4), VLFrameHolder::kNoDictionary);
        EXPECT_EQ(holder.GetDictionaryForSprite(4), nullptr);
        // The addresses are compared, not the contents: the frame must point at the element held
        // in the day set, not at a copy.
        EXPECT_EQ(holder.GetDictionaryForSprite(3), &holder.GetDictionarySet(VLSpriteVariantDay)[0]);
        // The empty record of frame 4 adds nothing to the set, so the vector set's dictionary
        // stands alone there.
        EXPECT_EQ(holder.GetDictionarySet(VLSpriteVariantDay).size(), 1u);
    });
    // The names table lists every frame in id order.
    std::ifstream names(kNamesPath);
    const std::string text((std::istreambuf_iterator<char>(names)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "# name id width height\nframe0 0 13 7\nframe1 1 1 1\nframe2 2 16 5\nframe3 3 8 8\n"
                    "frame4 4 40 3\n");
}

// Four vector sets take the pixels a, a, b, a. After loading, two dictionaries are left and the
// frames' ordinals are 0, 0, 1, 0. The frame of the third set therefore has to follow its
// dictionary down to place 1, and the last one has to return to place 0.
TEST_F(VLFrameHolderTest, DictionariesWithEqualColoursMergeIntoOne) {
    Open();
    SpriteBankWriter writer;
    std::string error;
    const std::vector<uint16_t> a = Sample(8, 4, 7, 0), b = Sample(8, 4, 8, 0);
    for (const auto* pixels : {&a, &a, &b, &a}) {
        // Starting a set for each frame keeps the frames from sharing a dictionary through the set
        // itself, so the sharing checked below comes from the merge.
        writer.BeginSet(SpriteBankWriter::Coding::Vector);
        ASSERT_TRUE(writer.AddFrame("f" + std::to_string(writer.GetFrameCount()), 8, 4, *pixels, error)) << error;
    }
    WriteBank(writer);
    VLFrameHolder& holder = Load();
    ASSERT_EQ(holder.GetDictionarySet(VLSpriteVariantDay).size(), 2u);
    EXPECT_EQ(holder.GetDictionnary(0), 0);
    EXPECT_EQ(holder.GetDictionnary(1), 0);
    EXPECT_EQ(holder.GetDictionnary(2), 1);
    EXPECT_EQ(holder.GetDictionnary(3), 0);
    EXPECT_NE(holder.GetDictionarySet(VLSpriteVariantDay)[0].GetCRC(),
              holder.GetDictionarySet(VLSpriteVariantDay)[1].GetCRC());
}

// An ordinal too large for the records falls back to dictionary 0 as long as the index holds a
// dictionary. With none to fall back on, the load ends in a fatal report, as the last case of
// ABrokenIndexIsAFatalReport shows.
TEST_F(VLFrameHolderTest, AnOrdinalPastTheDictionaryRecordsNamesTheFirstDayDictionary) {
    Open();
    SpriteBankWriter writer;
    std::string error;
    writer.BeginSet(SpriteBankWriter::Coding::Vector);
    ASSERT_TRUE(writer.AddFrame("v", 4, 1, {1, 2, 3, 4}, error));
    writer.BeginSet(SpriteBankWriter::Coding::Plain);
    ASSERT_TRUE(writer.AddFrame("p", 4, 1, {1, 2, 3, 4}, error));
    WriteBank(writer);
    // stamp, D, the one-entry dictionary, S, then frame 1's ordinal at the end of its record.
    const uint32_t frames = 4 + 2 + (2 + 8) + 4;
    // The records start at byte 20 and take 14 bytes each, with the ordinal 12 bytes in, so this
    // writes at 20 + 14 + 12 = 46. Frame 1 was written as plain; the value 9 turns it into a frame
    // that names a dictionary.
    Patch(VLFrameHolder::kIndexPath, frames + 14 + 12, LittleEndian(9, 2));
    EXPECT_EQ(Load().GetDictionnary(1), 0);
}

// Bank frames take ids 0 to 4 and the two resource frames 5 and 6. Bank frames are paged in on
// demand and dropped at a new mission, unless made non-pageable; resource frames are not paged and
// stay in memory.
TEST_F(VLFrameHolderTest, PagingCountsHitsAndMissesAndANewMissionKeepsOnlyResourceFrames) {
    Open();
    WriteMixedBank();
    const KXPicture a = Picture(3, 2, std::vector<uint16_t>(6, 0xF800));
    const KXPicture b = Picture(2, 2, std::vector<uint16_t>(4, 0x001F));
    WriteCollection("frames.res", 70, {&a, &b});
    KXResourceManager resources;
    ASSERT_TRUE(resources.AttachResourceFile("frames.res"));
    VLFrameHolder& holder = Load();
    mEngine.LoadMission(holder, VLSpriteBankEngineDouble::kAmbianceDay);

    uint16_t count = 0;
    KXArray<KXGeoVector2D> offsets;
    // The return value is the id of the row's first frame, which follows the five of the bank;
    // count and offsets receive the rest of the answer.
    EXPECT_EQ(holder.AddRowFromResource(&resources, 70, count, offsets), 5u);
    EXPECT_EQ(count, 2);
    ASSERT_EQ(offsets.GetSize(), 2);
    EXPECT_FALSE(holder.IsPagedFrame(5));
    EXPECT_TRUE(holder.IsPagedFrame(0));

    // Trace of the counters: the first request for frame 0 is a miss, the second a hit, and frame
    // 5 is a hit because resource frames are already in memory. LoadPagedFrame brings frame 2 in
    // without touching either counter, which leaves 1 miss and 2 hits.
    holder.GetPackedData(0);
    holder.GetPackedData(0);
    holder.GetPackedData(5);
    holder.LoadPagedFrame(2);
    EXPECT_EQ(holder.mulCacheMiss, 1u);
    EXPECT_EQ(holder.mulCacheHit, 2u);
    holder.GetPackedData(2);  // loaded already: a hit
    EXPECT_EQ(holder.mulCacheHit, 3u);

    VLframeCacheInfo info;
    holder.GetFrameCacheInformation(info);
    const uint32_t bankBytes0 = holder.GetPackedSprite(0)->mulPackedSize;
    const uint32_t bankBytes2 = holder.GetPackedSprite(2)->mulPackedSize;
    uint32_t allBank = 0;
    // The sum stops at id 4 because frames 5 and 6 come from the resource file and are added up
    // apart.
    for (uint32_t id = 0; id < 5; ++id) allBank += holder.GetPackedSprite(id)->mulPackedSize;
    const uint32_t resourceBytes =
        holder.GetPackedSprite(5)->mulPackedSize + holder.GetPackedSprite(6)->mulPackedSize;
    EXPECT_EQ(info.mulResourceFrames, 2u);
    // In memory are frames 0, 2, 5 and 6, and out are 1, 3 and 4. Resource frames count among the
    // frames in, so their bytes belong to mulBytesIn too.
    EXPECT_EQ(info.mulFramesIn, 4u);
    EXPECT_EQ(info.mulFramesOut, 3u);
    EXPECT_EQ(info.mulBytesIn, bankBytes0 + bankBytes2 + resourceBytes);
    EXPECT_EQ(info.mulBytesOut, allBank - bankBytes0 - bankBytes2);
    {
        // The inner block ends the life of the file object before the stream below opens the same
        // file to read it back.
        KXFile file("cache.csv", KXFile::ModeWrite);
        holder.RecordFrameCacheInformation(file);
    }
    std::ifstream csv("cache.csv");
    std::stringstream expected;
    // The line gives the frames out and their bytes first, then the frames in and their bytes,
    // with semicolons between and a line end after.
    expected << 3 << ';' << allBank - bankBytes0 - bankBytes2 << ';' << 4 << ';'
             << bankBytes0 + bankBytes2 + resourceBytes << '\n';
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(csv)), std::istreambuf_iterator<char>()), expected.str());

    // Frame 3 was not in memory until now. Its data must be there after the new mission, while
    // frame 0, which was in, must have lost its own.
    holder.SetNonPageable(3);
    holder.GoToNewMission();
    holder.GetFrameCacheInformation(info);
    EXPECT_EQ(info.mulFramesIn, 3u);  // the two resource frames and the one made non-pageable
    EXPECT_EQ(info.mulResourceFrames, 2u);
    EXPECT_NE(holder.GetPackedSprite(3)->mpData, nullptr);
    EXPECT_EQ(holder.GetPackedSprite(0)->mpData, nullptr);
    holder.GetPackedData(0);
    // The miss counter goes on from 1 across the mission change, and making frame 3 non-pageable
    // did not raise it.
    EXPECT_EQ(holder.mulCacheMiss, 2u);
}

// A collection's frames are made once, with the shadow colour of that level: asked for again on
// another level, they keep their data and only their sizes and offsets are refreshed.
TEST_F(VLFrameHolderTest, ResourceFramesKeepTheShadowColourOfTheLevelTheyWereMadeOn) {
    Open();
    // A bank without frames is still valid to load, and it lets the first resource frame take id
    // 0.
    SpriteBankWriter writer;
    WriteBank(writer);
    // The outer row and column hold nothing but the key colour 0x07C0, so the frame is cut to the
    // 2 x 2 pixels from (1, 1): 0x001F, 0x1234, 0x0000 and 0x07C0. That cut gives the offset and
    // the size expected below.
    const KXPicture mark = Picture(3, 3, {0x07C0, 0x07C0, 0x07C0, 0x07C0, 0x001F, 0x1234, 0x07C0, 0x0000, 0x07C0});
    WriteCollection("marks.res", 68, {&mark});
    KXResourceManager resources;
    ASSERT_TRUE(resources.AttachResourceFile("marks.res"));
    VLFrameHolder& holder = Load();
    ASSERT_EQ(holder.GetNumberOfFrames(), 0u);
    mEngine.LoadMission(holder, VLSpriteBankEngineDouble::kAmbianceNight);

    uint16_t count = 0;
    KXArray<KXGeoVector2D> offsets;
    ASSERT_EQ(holder.AddRowFromResource(&resources, 68, count, offsets), 0u);
    ASSERT_EQ(offsets.GetSize(), 1);
    EXPECT_EQ(offsets[0], KXGeoVector2D(1, 1));
    EXPECT_EQ(holder.GetSpriteWidth(0), 2);
    EXPECT_EQ(holder.GetSpriteHeight(0), 2);
    // At night the shadow colour is black: the marker becomes 0 and black becomes 1.
    const std::vector<uint16_t> night = {0x0000, 0x1234, 0x0001, 0x07C0};

    mEngine.LoadMission(holder, VLSpriteBankEngineDouble::kAmbianceDay);
    // The same id comes back and the frame count stays at 1, so no second copy is made. The array
    // still holds the first call's offset, and its size of 1 shows that it is refilled, not added
    // to.
    EXPECT_EQ(holder.AddRowFromResource(&resources, 68, count, offsets), 0u);
    EXPECT_EQ(count, 1);
    ASSERT_EQ(offsets.GetSize(), 1);
    EXPECT_EQ(offsets[0], KXGeoVector2D(1, 1));
    EXPECT_EQ(holder.GetNumberOfFrames(), 1u);
    // Decoding for the day still gives the night's pixels: 0x0000 stays where the day's shadow
    // colour would otherwise be.
    EXPECT_EQ(Decode(0, VLSpriteVariantDay), night);
}

TEST_F(VLFrameHolderTest, OnAFifteenBitScreenThePalettesAreFiveFiveFiveKeyed0x03E0) {
    Open(15);
    SpriteBankWriter writer;
    std::string error;
    const uint16_t shadow = VLSpriteBankEngineDouble::ShadowColorOf(VLSpriteBankEngineDouble::kAmbianceDay);
    const std::vector<uint16_t> pixels = Sample(12, 6, 9, shadow);
    writer.BeginSet(SpriteBankWriter::Coding::Vector);
    ASSERT_TRUE(writer.AddFrame("v", 12, 6, pixels, error));
    writer.BeginSet(SpriteBankWriter::Coding::Plain);
    ASSERT_TRUE(writer.AddFrame("p", 12, 6, pixels, error));
    WriteBank(writer);
    VLFrameHolder& holder = Load();
    // The palette is looked at before LoadMission, so it shows the conversion to 5-5-5 on its own,
    // with the law not yet applied.
    const VLFrameDictionary& day = holder.GetDictionarySet(VLSpriteVariantDay).at(0);
    EXPECT_TRUE(day.IsFifteen());
    // An entry holds four colours, hence the factor 4 on the number of entries.
    const std::vector<uint16_t> colors(day.GetEntries(), day.GetEntries() + 4 * day.GetNumberOfEntries());
    EXPECT_NE(std::find(colors.begin(), colors.end(), vlcolor::kKey555), colors.end());
    EXPECT_EQ(std::find(colors.begin(), colors.end(), vlcolor::kKey565), colors.end());
    // A 5-5-5 colour uses 15 bits, so the top bit must be clear in the whole palette.
    for (const uint16_t color : colors) EXPECT_EQ(color & 0x8000, 0) << std::hex << color;

    mEngine.LoadMission(holder, VLSpriteBankEngineDouble::kAmbianceDay);
    const uint16_t shadow555 = mEngine.muwShadowColor;
    // Each channel loses its low three bits: 45 gives 5 and 35 gives 4, and 5 << 10 | 5 << 5 | 4
    // is 0x14A4.
    EXPECT_EQ(shadow555, 0x14A4);  // (45, 45, 35) in 5-5-5
    // Vector frames: the palette was turned 5-5-5, then given the law.
    // Plain frames: the law in 5-6-5, then 5-5-5 sparing the shadow colour.
    std::vector<uint16_t> vector, plain;
    for (const uint16_t pixel : pixels) {
        const uint16_t keyed = pixel == vlcolor::kPureGreen ? vlcolor::kKey565 : pixel;
        const uint16_t fifteen = vlcolor::ToFifteen(keyed);
        // The tests run on the converted colour, as the palette was converted before the law. A
        // colour that lands on the shadow colour by conversion is moved up by one, so that it is
        // not mistaken for shadow.
        vector.push_back(fifteen == vlcolor::kMarker ? shadow555
                         : fifteen == shadow555      ? static_cast<uint16_t>(shadow555 + 1)
                                                     : fifteen);
        const uint16_t lawful = ByDay(pixel, shadow555);
        // The shadow colour is in 5-5-5 already. Read as 5-6-5, 0x14A4 would be red 2, green 37
        // and blue 4, so converting it again would give another colour.
        plain.push_back(lawful == shadow555 ? lawful : vlcolor::ToFifteen(lawful));
    }
    EXPECT_EQ(Decode(0, VLSpriteVariantDay, 15), vector);
    EXPECT_EQ(Decode(1, VLSpriteVariantDay, 15), plain);
}

// The index and bank checks, each a fatal report like the loader's own.
TEST_F(VLFrameHolderTest, ABrokenIndexIsAFatalReport) {
    // A case damages the files of a good bank and names the report that Load must give. The index
    // holds the stamp (4 bytes), the dictionary count (2), the dictionary's entry count (2) and
    // its entry (8), then the frame count (4) at byte 16. A frame record is width, height (2
    // each), offset, size (4 each) and ordinal (2).
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing; they work on the
        // fixed paths of the holder.
        void (*damage)();
        const char* message;
    };
    // One vector frame of one entry, then one plain frame: the frame records start at byte 20.
    const Case cases[] = {
        {"no bank", [] { std::filesystem::remove(VLFrameHolder::kBankPath); }, "No Sprite Bank Found !!"},
        {"no index", [] { std::filesystem::remove(VLFrameHolder::kIndexPath); },
         "Unable to open the sprite index file"},
        {"cut in the header", [] { std::filesystem::resize_file(VLFrameHolder::kIndexPath, 5); },
         "Corrupted sprite index: the file ends too soon"},
        {"cut in a frame record", [] { std::filesystem::resize_file(VLFrameHolder::kIndexPath, 20 + 14 + 13); },
         "Corrupted sprite index: 2 frame records run past the end of the file"},
        {"dictionary too long", [] { Patch(VLFrameHolder::kIndexPath, 6, LittleEndian(1000, 2)); },
         "Corrupted sprite index: dictionary 0 runs past the end of the file"},
        {"frame count too large", [] { Patch(VLFrameHolder::kIndexPath, 16, LittleEndian(4000000000u, 4)); },
         "Corrupted sprite index: 4000000000 frame records run past the end of the file"},
        {"offset past the bank", [] { Patch(VLFrameHolder::kIndexPath, 20 + 14 + 4, LittleEndian(1u << 30, 4)); },
         "Corrupted sprite index: frame 1 lies outside the sprite bank"},
        {"size past the bank", [] { Patch(VLFrameHolder::kIndexPath, 20 + 8, LittleEndian(0xFFFFFFF0u, 4)); },
         "Corrupted sprite index: frame 0 lies outside the sprite bank"},
        {"a dictionary where there is none",
         [] {
             Patch(VLFrameHolder::kIndexPath, 6, LittleEndian(0, 2));  // the record: n = 0
             // Eight bytes keep the stamp, the dictionary count and the entry count, now 0; the
             // old entry and the frame records go.
             std::filesystem::resize_file(VLFrameHolder::kIndexPath, 8);
             // Appended are a frame count of 1 and one record: 4 x 1, offset 4, size 8, ordinal 5.
             // Bytes 4 to 12 lie inside the bank, so the ordinal is what gets reported. The length
             // 18 is given because the text contains zero bytes.
             std::ofstream(VLFrameHolder::kIndexPath, std::ios::app | std::ios::binary)
                 .write("\x01\0\0\0\x04\0\x01\0\x04\0\0\0\x08\0\0\0\x05\0", 18);
         },
         "Corrupted sprite index: frame 0 names dictionary 5, but the index has none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open();
        SpriteBankWriter writer;
        std::string error;
        writer.BeginSet(SpriteBankWriter::Coding::Vector);
        // The same four colours twice make a single dictionary entry, on which the byte positions
        // in the cases depend.
        ASSERT_TRUE(writer.AddFrame("v", 4, 2, {1, 2, 3, 4, 1, 2, 3, 4}, error));
        writer.BeginSet(SpriteBankWriter::Coding::Plain);
        ASSERT_TRUE(writer.AddFrame("p", 2, 2, {1, 2, 3, 4}, error));
        WriteBank(writer);
        c.damage();
        EXPECT_FATAL_REPORT(Load(), c.message);
        // The manager and the draw instance are taken down so that the next case can Open afresh.
        mpManager.reset();
        KXDrawManager::ResetInstance();
    }
}

// A frame that breaks its coding is found when it is paged in, reported once, and drawn as the
// key colour; the frames around it are not affected.
TEST_F(VLFrameHolderTest, ADamagedFrameIsReportedOnceAndDrawnTransparent) {
    // Cases patch either the bank or the index. Bytes 4 and 6 are the first row's first and last
    // column, 14 and 16 the second row's. Writing 0xFFFF at 16 makes that row read 1, 0xFFFF,
    // though an empty row needs 0xFFFF in both places. A size of 14 leaves 4 bytes for a second
    // row that takes 6.
    struct Case {
        const char* name;
        uint32_t frame;
        const char* file;
        uint32_t offset;  // in the file
        uint32_t value, bytes;
    };
    // Bank: the stamp, then frame 0 (plain 3 x 2, rows "0 2 a b c" and "1 1 d") at 4, frame 1 (vector
    // 4 x 1, one code) at 20. Index: one dictionary of one entry, then the frame records from 20.
    const Case cases[] = {
        {"last past the width", 0, VLFrameHolder::kBankPath, 4 + 2, 3, 2},
        {"first after last", 0, VLFrameHolder::kBankPath, 4 + 10, 2, 2},
        {"first alone empty", 0, VLFrameHolder::kBankPath, 4 + 12, 0xFFFF, 2},
        {"rows longer than the data", 0, VLFrameHolder::kIndexPath, 20 + 8, 14, 4},
        {"a code past the dictionary", 1, VLFrameHolder::kBankPath, 20, 1, 2},
        {"a vector width not a multiple of 4", 1, VLFrameHolder::kIndexPath, 20 + 14, 3, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open();
        SpriteBankWriter writer;
        std::string error;
        // No BeginSet comes before this frame, and it is still written as plain.
        ASSERT_TRUE(writer.AddFrame("p", 3, 2, {0x1111, 0x2222, 0x3333, 0x07C0, 0x4444, 0x07C0}, error));
        writer.BeginSet(SpriteBankWriter::Coding::Vector);
        ASSERT_TRUE(writer.AddFrame("v", 4, 1, {5, 6, 7, 8}, error));
        writer.BeginSet(SpriteBankWriter::Coding::Plain);
        ASSERT_TRUE(writer.AddFrame("q", 1, 1, {0x5555}, error));
        WriteBank(writer);
        Patch(c.file, c.offset, LittleEndian(c.value, c.bytes));
        VLFrameHolder& holder = Load();
        mEngine.LoadMission(holder, VLSpriteBankEngineDouble::kAmbianceDay);
        // The second pass pages the frame in again after the new mission dropped it. The damage
        // must be found again or remembered, the mark that it was reported must still be set, and
        // the drawing must be the same.
        for (int pass = 0; pass < 2; ++pass) {
            TestCanvas canvas(8, 4);
            holder.UnCompressFrame(canvas.mView, c.frame, VLSpriteVariantDay);
            const uint16_t width = holder.GetSpriteWidth(c.frame), height = holder.GetSpriteHeight(c.frame);
            // The whole rectangle must be the key colour, including rows that came before the
            // damaged one, so no half-drawn frame is left.
            EXPECT_EQ(canvas.Rectangle(width, height), std::vector<uint16_t>(size_t{width} * height, 0x07C0));
            EXPECT_TRUE(canvas.UntouchedOutside(width, height));
            EXPECT_TRUE(holder.IsDamagedFrame(c.frame));
            EXPECT_TRUE(holder.GetPackedSprite(c.frame)->mbReported);
            holder.GoToNewMission();
        }
        EXPECT_EQ(Decode(2, VLSpriteVariantDay), std::vector<uint16_t>{0x5555});
        // The holder is released before the manager, and the draw instance is reset last.
        mpHolder.reset();
        mpManager.reset();
        KXDrawManager::ResetInstance();
    }
}

TEST_F(VLFrameHolderTest, ASpriteScriptIsValidOnlyWithTheBanksStamp) {
    Open();
    WriteBank(SpriteBankWriter(0xCAFEF00D));
    VLFrameHolder& holder = Load();
    // The second stamp differs from the bank's by one, so a near match must fail as well.
    for (const uint32_t stamp : {0xCAFEF00Du, 0xCAFEF00Eu}) {
        {
            // The block ends the writer's life before the file is opened again for reading.
            KXFile out("script.vls", KXFile::ModeWrite);
            uint32_t value = stamp;
            out.Serialize(&value, 4);
        }
        KXFile in("script.vls", KXFile::ModeRead);
        EXPECT_EQ(holder.CheckFileValidity(in), stamp == 0xCAFEF00Du);
    }
    // The file is created and closed without a byte in it: with no stamp to read, the check must
    // answer false and not stop the program.
    KXFile empty("empty.vls", KXFile::ModeWrite);
    empty.Close();
    KXFile in("empty.vls", KXFile::ModeRead);
    EXPECT_FALSE(holder.CheckFileValidity(in));
}

// The fog set is generated directly and no mission is loaded, so the day and fog sets exist but
// the night set does not. The dump must leave the night out altogether.
TEST_F(VLFrameHolderTest, TheDumpWritesTheFirstDictionaryOfEachSet) {
    Open();
    SpriteBankWriter writer;
    std::string error;
    writer.BeginSet(SpriteBankWriter::Coding::Vector);
    std::vector<uint16_t> pixels;
    // All 72 colours differ, so the 18 groups of four give 18 separate dictionary entries, in the
    // order of the pixels.
    for (uint16_t i = 0; i < 4 * 18; ++i) pixels.push_back(static_cast<uint16_t>(0x0100 + i));
    ASSERT_TRUE(writer.AddFrame("v", 72, 1, pixels, error));
    WriteBank(writer);
    VLFrameHolder& holder = Load();
    // The engine and its shadow colour are set before the fog set is generated from them.
    mEngine.muwShadowColor = 0;
    holder.SetEngine(&mEngine);
    holder.GenerateFogDictionarySet();
    holder.DumpOneDictionary();
    std::ifstream dump("dump.txt");
    std::string text((std::istreambuf_iterator<char>(dump)), std::istreambuf_iterator<char>());
    // 18 entries: the first 18 colours, 16 on the first line.
    std::string day = "Default dictionary\n";
    for (uint16_t i = 0; i < 18; ++i) {
        char color[8];
        std::snprintf(color, sizeof color, "%04x ", 0x0100 + i);
        day += color;
        // Lines break after the 16th colour and after the last, so the second line holds 0110 and
        // 0111.
        if (i == 15 || i == 17) day += "\n";
    }
    ASSERT_EQ(text.compare(0, day.size(), day), 0) << text;
    EXPECT_EQ(text.find("Night"), std::string::npos);
    EXPECT_NE(text.find("\n\nFog dictionary\n"), std::string::npos);
}

}  // namespace
