// Decoding frames in the day, night and fog looks, the colour law, the special renderings, the
// dictionary sets and packing pictures, on banks made by the bank writer.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "orrinvale/mapview/VLFrameColorRules.h"
#include "orrinvale/mapview/VLFrameDecoders.h"
#include "orrinvale/mapview/VLFrameDictionary.h"
#include "orrinvale/mapview/VLFrameHolder.h"
#include "orrinvale/mapview/VLFramePacking.h"
#include "tests/orrinvale/mapview/SpriteBankFixture.h"
#include "zozorev/core/KXFile.h"
#include "zozorev/geometry/KXGeoVector2D.h"
#include "zozorev/render/KXResourceManager.h"

namespace {

// The blend as it is written, each share an integer division: red and blue on their 5 bits, the
// greens read without their lowest bit and the result's lowest green bit cleared.
uint16_t Blended(uint16_t c, unsigned s, uint16_t t) {
    const unsigned red = (c >> 11) * s / 100 + (t >> 11) * (100 - s) / 100;
    const unsigned green = ((c >> 5) & 0x3E) * s / 100 + ((t >> 5) & 0x3E) * (100 - s) / 100;
    const unsigned blue = ((c & 0x1F) * s / 100 + (t & 0x1F) * (100 - s) / 100) & 0x1F;
    return static_cast<uint16_t>(red << 11 | ((green << 5) & 0x07C0) | blue);
}

// The same on 5-5-5 colours, each channel on its own.
uint16_t Blended555(uint16_t c, unsigned s, uint16_t t) {
    const auto channel = [&](unsigned shift) {
        return (((c >> shift) & 0x1F) * s / 100 + ((t >> shift) & 0x1F) * (100 - s) / 100) << shift;
    };
    return static_cast<uint16_t>(channel(10) | channel(5) | channel(0));
}

class VLFrameDecodingTest : public SpriteBankFixture {
protected:
    // The night tint of the screen.
    uint16_t NightTint() const { return mpManager->CreateColor(0, 30, 60); }

    // The look of a 5-6-5 pixel that is not the key or the shadow colour.
    static uint16_t Look(uint16_t pixel, VLSpriteVariant variant, uint16_t nightTint) {
        if (variant == VLSpriteVariantNight) return Blended(pixel, 50, nightTint);
        if (variant == VLSpriteVariantFog) return Blended(pixel, 60, 0xFFFF);
        return pixel;
    }
};

// The Part's worked values, decoded from bank frames of one pixel (and one with the key colour
// inside its span) or given to the conversions.
TEST_F(VLFrameDecodingTest, WorkedValues) {
    Open();
    SpriteBankWriter writer;
    std::string error;
    for (const uint16_t pixel : {0xF800, 0xFFFF, 0x0000, 0x001F})
        ASSERT_TRUE(writer.AddFrame("p" + std::to_string(pixel), 1, 1, {pixel}, error));
    ASSERT_TRUE(writer.AddFrame("keyspan", 3, 1, {0x1111, 0x07C0, 0x2222}, error));
    WriteBank(writer);
    VLFrameHolder& holder = Load();
    const auto decoded = [&](uint32_t id, uint32_t ambiance, VLSpriteVariant variant, uint32_t at = 0) {
        return [=, &holder]() {
            mEngine.LoadMission(holder, ambiance);
            return Decode(id, variant).at(at);
        };
    };
    const auto packedLaw = [](uint16_t pixel, uint16_t shadow) {
        return [=]() {
            uint16_t packed[] = {0, 0, pixel};
            VLFrameHolder::ApplyOstrelLaw(packed, sizeof packed, shadow);
            return packed[2];
        };
    };
    const auto converted = [](uint16_t pixel, bool bToFifteen) {
        return [=]() {
            uint16_t value = pixel;
            if (bToFifteen)
                VLFrameHolder::ConvertToFifteen(&value, 1, 1, 2, vlcolor::kMarker);
            else
                VLFrameHolder::ConvertToSixteen(&value, 1, 1, 2, vlcolor::kMarker);
            return value;
        };
    };
    using F = VLSpriteBankEngineDouble;
    struct Row {
        const char* name;
        std::function<uint16_t()> actual;
        uint16_t expected;
    };
    const Row rows[] = {
        {"fog on 0xF800", decoded(0, F::kAmbianceFog, VLSpriteVariantFog), 0xF30C},
        {"night on 0xFFFF", decoded(1, F::kAmbianceNight, VLSpriteVariantNight), 0x7C52},
        {"day on 0xFFFF", decoded(1, F::kAmbianceDay, VLSpriteVariantDay), 0xFFFF},
        {"black on a night level", decoded(2, F::kAmbianceNight, VLSpriteVariantDay), 0x0001},
        {"a marker on a night level", decoded(3, F::kAmbianceNight, VLSpriteVariantDay), 0x0000},
        {"a marker in the night look", decoded(3, F::kAmbianceNight, VLSpriteVariantNight), 0x0000},
        {"a marker in the fog look", decoded(3, F::kAmbianceFog, VLSpriteVariantFog), 0x526B},  // (85, 77, 90)
        {"a marker by day", decoded(3, F::kAmbianceDay, VLSpriteVariantDay), 0x2964},          // (45, 45, 35)
        {"the key inside a span in fog", decoded(4, F::kAmbianceFog, VLSpriteVariantFog, 1), 0x07C0},
        {"0x7FFF to 5-6-5", converted(0x7FFF, false), 0xFFDF},
        {"0x03E0 to 5-6-5", converted(0x03E0, false), 0x07C0},
        {"0x07C0 to 5-5-5", converted(0x07C0, true), 0x03E0},
        {"the marker stays in both", converted(0x001F, true), 0x001F},
        // On packed frames the shadow colour moves first, then the marker takes it.
        {"the packed law on the marker", packedLaw(0x001F, 0x2964), 0x2964},
        {"the packed law on the shadow colour", packedLaw(0x2964, 0x2964), 0x2965},
        {"the packed law when shadow + 1 is the marker", packedLaw(0x001E, 0x001E), 0x001E},
        {"5-5-5 on the span of a packed frame", [] {
             uint16_t packed[] = {0xFFFF, 0xFFFF, 1, 1, 0x07C0};
             VLFrameHolder::ConvertToFifteen(packed, sizeof packed);
             return packed[4];
         }, 0x03E0},
        {"the decoder's law then", [] {
             const uint16_t packed[] = {0, 0, 0x001E};
             uint16_t pixel = 0;
             AsmUncompressFrameOstrelLaw(packed, &pixel, 0, 1, 1, 0x07C0, 0x001E);
             return pixel;
         }, 0x001F},
        {"darkening 0xFFFF", [&holder] {
             uint16_t pixel = 0xFFFF;
             holder.ApplyNightEffect(&pixel, 1, 50);
             return pixel;
         }, 0x7BCF},
    };
    for (const Row& row : rows) EXPECT_EQ(row.actual(), row.expected) << row.name;
    EXPECT_EQ(NightTint(), 0x00E7);
}

// A 37 x 23 picture made a frame of the table decodes back to itself by day, and to the blended
// values in fog and at night, in both pixel modes; nothing outside its rectangle is touched,
// whether the viewport is padded or larger than the frame.
TEST_F(VLFrameDecodingTest, APackedPictureDecodesBackInEveryLookAndMode) {
    for (const uint16_t mode : {16, 15}) {
        SCOPED_TRACE(mode);
        Open(mode);
        WriteBank(SpriteBankWriter());
        std::vector<uint16_t> pixels(37 * 23);
        for (uint32_t i = 0; i < pixels.size(); ++i) {
            const uint32_t x = i % 37, y = i / 37;
            pixels[i] = static_cast<uint16_t>(x * 2741 + y * 977 + 0x0421);
            if ((x * y) % 7 == 3) pixels[i] = vlcolor::kKey565;  // inside spans
        }
        const KXPicture picture = Picture(37, 23, pixels);
        WriteCollection("picture.res", 9, {&picture});
        KXResourceManager resources;
        ASSERT_TRUE(resources.AttachResourceFile("picture.res"));
        uint32_t surface = 0;
        ASSERT_TRUE(resources.GetSurfaceForResource(9, 0u, surface));
        const std::vector<uint16_t> screen = Read(surface);  // in the screen's format

        VLFrameHolder& holder = Load();
        for (const uint32_t ambiance : {VLSpriteBankEngineDouble::kAmbianceDay, VLSpriteBankEngineDouble::kAmbianceFog,
                                        VLSpriteBankEngineDouble::kAmbianceNight}) {
            mEngine.LoadMission(holder, ambiance);
            const uint16_t shadow = mEngine.muwShadowColor;
            uint16_t count = 0;
            KXArray<KXGeoVector2D> offsets;
            const uint32_t id = holder.AddRowFromResource(&resources, 9, count, offsets);
            ASSERT_EQ(holder.GetSpriteWidth(id), 37);
            ASSERT_EQ(holder.GetSpriteHeight(id), 23);
            for (const VLSpriteVariant variant : {VLSpriteVariantDay, VLSpriteVariantNight, VLSpriteVariantFog}) {
                SCOPED_TRACE(testing::Message() << "ambiance " << ambiance << ", variant " << variant);
                std::vector<uint16_t> expected;
                for (uint16_t pixel : screen) {
                    if (mode == 15) pixel = vlcolor::ToSixteen(pixel);
                    if (pixel != vlcolor::kKey565 && pixel != shadow) pixel = Look(pixel, variant, NightTint());
                    if (mode == 15 && pixel != shadow) pixel = vlcolor::ToFifteen(pixel);
                    expected.push_back(pixel);
                }
                if (variant == VLSpriteVariantDay) {
                    EXPECT_EQ(expected, screen);
                }
                TestCanvas padded(37, 23, mode, 45, 30);
                holder.UnCompressFrame(padded.mView, id, variant);
                EXPECT_EQ(padded.Rectangle(37, 23), expected);
                EXPECT_TRUE(padded.UntouchedOutside(37, 23));
                TestCanvas larger(50, 30, mode, 52, 31);
                holder.UnCompressFrame(larger.mView, id, variant);
                EXPECT_EQ(larger.Rectangle(37, 23), expected);
                EXPECT_TRUE(larger.UntouchedOutside(37, 23));
            }
        }
        mpHolder.reset();
    }
}

// A frame larger than its viewport is cut to it, whatever its coding.
TEST_F(VLFrameDecodingTest, AFrameLargerThanItsViewportIsClipped) {
    Open();
    SpriteBankWriter writer;
    std::string error;
    const std::vector<uint16_t> pixels = Sample(24, 12, 11, 0);
    ASSERT_TRUE(writer.AddFrame("plain", 24, 12, pixels, error));
    writer.BeginSet(SpriteBankWriter::Coding::Vector);
    ASSERT_TRUE(writer.AddFrame("vector", 24, 12, pixels, error));
    WriteBank(writer);
    VLFrameHolder& holder = Load();
    mEngine.LoadMission(holder, VLSpriteBankEngineDouble::kAmbianceFog);
    for (const uint32_t id : {0u, 1u}) {
        SCOPED_TRACE(id);
        const std::vector<uint16_t> whole = Decode(id, VLSpriteVariantFog);
        for (const auto& size : {std::pair<uint16_t, uint16_t>{10, 5}, {23, 12}, {24, 1}, {3, 11}}) {
            TestCanvas small(size.first, size.second, 16, 30, 14);
            holder.UnCompressFrame(small.mView, id, VLSpriteVariantFog);
            std::vector<uint16_t> expected;
            for (uint32_t y = 0; y < size.second; ++y)
                for (uint32_t x = 0; x < size.first; ++x) expected.push_back(whole[y * 24 + x]);
            EXPECT_EQ(small.Rectangle(size.first, size.second), expected) << size.first << " x " << size.second;
            EXPECT_TRUE(small.UntouchedOutside(size.first, size.second));
        }
    }
}

TEST_F(VLFrameDecodingTest, ShadowsWipedAndSilhouettesAreForPlainFramesOnly) {
    Open();
    const uint16_t shadow = VLSpriteBankEngineDouble::ShadowColorOf(VLSpriteBankEngineDouble::kAmbianceDay);
    SpriteBankWriter writer;
    std::string error;
    const std::vector<uint16_t> pixels = {0x07C0, 0x001F, shadow, 0x07C0, 0x1234, 0x07C0,  //
                                          0x07C0, 0x07C0, 0x07C0, 0x07C0, 0x07C0, 0x07C0,  //
                                          0xFFFF, 0x001F, 0x07C0, 0x07C0, 0x07C0, 0x8000};
    ASSERT_TRUE(writer.AddFrame("plain", 6, 3, pixels, error));
    writer.BeginSet(SpriteBankWriter::Coding::Vector);
    ASSERT_TRUE(writer.AddFrame("vector", 4, 1, {1, 2, 3, 4}, error));
    WriteBank(writer);
    VLFrameHolder& holder = Load();
    mEngine.LoadMission(holder, VLSpriteBankEngineDouble::kAmbianceDay);

    // Every transparent pixel is the viewport's key in both pixel modes: those around the spans and
    // the frame's own key pixels inside them. On a 15-bit viewport the wiped frame's colours are
    // converted; the silhouette's fill and the kept shadow colour are the screen's already.
    for (const uint16_t mode : {16, 15}) {
        SCOPED_TRACE(mode);
        const uint16_t key = mode == 16 ? 0x07C0 : 0x03E0;
        const auto shown = [&](uint16_t c) { return mode == 16 ? c : vlcolor::ToFifteen(c); };
        std::vector<uint16_t> wiped, silhouette, nightSilhouette;
        for (uint32_t i = 0; i < pixels.size(); ++i) {
            // The key pixels around the spans: the ends of the first row and all of the second.
            const bool bOutside = i == 0 || i == 5 || i / 6 == 1;
            const uint16_t p = pixels[i];
            const bool bKey = bOutside || p == 0x07C0;
            wiped.push_back(bKey ? key : p == 0x001F ? 0 : shown(p));
            silhouette.push_back(bKey ? key : p == shadow ? shadow : 0x4321);
            nightSilhouette.push_back(bKey ? key : p == shadow ? shadow : Blended(0x4321, 50, NightTint()));
        }
        TestCanvas canvas(6, 3, mode);
        holder.UnCompressFrameWipeShadow(canvas.mView, 0, VLSpriteVariantNight);
        EXPECT_EQ(canvas.mvectorPixels, wiped);
        holder.UnCompressFrameIntoTheShadow(canvas.mView, 0, 0x4321, VLSpriteVariantDay);
        EXPECT_EQ(canvas.mvectorPixels, silhouette);
        holder.UnCompressFrameIntoTheShadow(canvas.mView, 0, 0x4321, VLSpriteVariantNight);
        EXPECT_EQ(canvas.mvectorPixels, nightSilhouette);

        TestCanvas untouched(4, 1, mode);
        holder.UnCompressFrameWipeShadow(untouched.mView, 1, VLSpriteVariantDay);
        holder.UnCompressFrameIntoTheShadow(untouched.mView, 1, 0x4321, VLSpriteVariantDay);
        EXPECT_TRUE(untouched.UntouchedOutside(0, 0));
    }
}

// The row decoders over hand-packed rows: empty rows, spans touching both edges, and rows that
// lie pitch apart.
TEST_F(VLFrameDecodingTest, RowDecodersWriteTheWholeRectangleAndNothingElse) {
    const uint16_t key = 0x07C0;
    const uint16_t empty[] = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
    const uint16_t edges[] = {0, 2, 0x0A, 0x0B, 0x0C,  // the whole row
                              2, 2, 0x0D,              // the last column only
                              0, 0, 0x0E};             // the first column only
    struct Row {
        const char* name;
        const uint16_t* packed;
        uint16_t width, height;
        std::vector<uint16_t> expected;
    };
    const Row rows[] = {
        {"empty rows", empty, 3, 2, {key, key, key, key, key, key}},
        {"spans on the edges", edges, 3, 3, {0x0A, 0x0B, 0x0C, key, key, 0x0D, 0x0E, key, key}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TestCanvas canvas(row.width, row.height, 16, row.width + 5, row.height + 2);
        AsmUncompressFrame(row.packed, canvas.mvectorPixels.data(), 10, row.width, row.height, key);
        EXPECT_EQ(canvas.Rectangle(row.width, row.height), row.expected);
        EXPECT_TRUE(canvas.UntouchedOutside(row.width, row.height));
    }
    // A skip rounded down to even bytes.
    TestCanvas odd(3, 3, 16, 8, 3);
    AsmUncompressFrameWipeShadow(edges, odd.mvectorPixels.data(), 11, 3, 3, 0x03E0, 0x0D);
    EXPECT_EQ(odd.Rectangle(3, 3), (std::vector<uint16_t>{0x0A, 0x0B, 0x0C, 0x03E0, 0x03E0, 0, 0x0E, 0x03E0, 0x03E0}));
    EXPECT_TRUE(odd.UntouchedOutside(3, 3));
    AsmUncompressFrameIntoTheShadow(edges, odd.mvectorPixels.data(), 10, 3, 3, 0x03E0, 0x0B, 0x7777);
    EXPECT_EQ(odd.Rectangle(3, 3), (std::vector<uint16_t>{0x7777, 0x0B, 0x7777, 0x03E0, 0x03E0, 0x7777, 0x7777,
                                                           0x03E0, 0x03E0}));
}

// What the colour law does to a dictionary: it always knows its shadow colour, so applying the
// law for A and then for B leaves exactly the former markers at B.
TEST_F(VLFrameDecodingTest, TheLawOnADictionaryCanBeAppliedAgainForTheNextLevel) {
    const uint16_t a = 0x1111, b = 0x2222;
    const std::vector<uint16_t> colors = {0x001F, 0x1111, 0x2222, 0x1234, 0x07E0, 0x001F, 0x1112, 0x2223};
    {
        KXFile file("dictionary", KXFile::ModeWrite);
        for (uint16_t color : colors) file.Serialize(&color, 2);
    }
    KXFile file("dictionary", KXFile::ModeRead);
    VLFrameDictionary dictionary;
    ASSERT_TRUE(dictionary.InitializeEntriesFromFile(2, file));
    EXPECT_EQ(dictionary.GetNumberOfEntries(), 2);
    EXPECT_EQ(dictionary.GetEntries()[4], 0x07C0);  // pure green is the key
    EXPECT_EQ(dictionary.GetShadowColor(), 0x001F);
    EXPECT_FALSE(dictionary.IsLawApplied());

    dictionary.ApplyOstrelLaw(a);
    EXPECT_EQ(std::vector<uint16_t>(dictionary.GetEntries(), dictionary.GetEntries() + 8),
              (std::vector<uint16_t>{a, 0x1112, b, 0x1234, 0x07C0, a, 0x1112, 0x2223}));
    dictionary.ApplyOstrelLaw(b);
    const std::vector<uint16_t> atB = {b, 0x1112, 0x2223, 0x1234, 0x07C0, b, 0x1112, 0x2223};
    EXPECT_EQ(std::vector<uint16_t>(dictionary.GetEntries(), dictionary.GetEntries() + 8), atB);
    EXPECT_EQ(dictionary.GetShadowColor(), b);
    EXPECT_TRUE(dictionary.IsLawApplied());
    dictionary.ApplyOstrelLaw(b);  // already so: unchanged
    EXPECT_EQ(std::vector<uint16_t>(dictionary.GetEntries(), dictionary.GetEntries() + 8), atB);

    // A file too short for its entries leaves the dictionary empty.
    KXFile cut("dictionary", KXFile::ModeRead);
    EXPECT_FALSE(dictionary.InitializeEntriesFromFile(3, cut));
    EXPECT_EQ(dictionary.GetNumberOfEntries(), 0);
}

// The night and fog copies of a dictionary are tinted once, sparing the key and the dictionary's
// shadow colour, in 5-5-5 for 5-5-5 entries on a 15-bit screen.
TEST_F(VLFrameDecodingTest, VariantCopiesOfADictionaryAreTintedOnce) {
    const std::vector<uint16_t> colors = {0xFFFF, 0x07C0, 0x001F, 0xF800};
    for (const uint16_t mode : {16, 15}) {
        SCOPED_TRACE(mode);
        Open(mode);
        {
            KXFile file("dictionary", KXFile::ModeWrite);
            for (uint16_t color : colors) file.Serialize(&color, 2);
        }
        KXFile file("dictionary", KXFile::ModeRead);
        VLFrameDictionary day;
        ASSERT_TRUE(day.InitializeEntriesFromFile(1, file));
        if (mode == 15) day.ConvertToFifteen();
        const uint16_t key = mode == 15 ? 0x03E0 : 0x07C0;
        const uint16_t tint = mode == 15 ? 0x0067 : 0x00E7;
        EXPECT_EQ(NightTint(), tint);
        for (const VLSpriteVariant variant : {VLSpriteVariantNight, VLSpriteVariantFog}) {
            VLFrameDictionary copy(day, variant);
            EXPECT_TRUE(copy.IsTinted());
            const unsigned strength = variant == VLSpriteVariantNight ? 50 : 60;
            const uint16_t towards = variant == VLSpriteVariantNight ? tint : 0xFFFF;
            for (uint32_t i = 0; i < 4; ++i) {
                const uint16_t c = day.GetEntries()[i];
                const uint16_t expected = c == key || c == 0x001F ? c
                                          : mode == 15        ? Blended555(c, strength, towards)
                                                              : Blended(c, strength, towards);
                EXPECT_EQ(copy.GetEntries()[i], expected) << i;
            }
            const std::vector<uint16_t> once(copy.GetEntries(), copy.GetEntries() + 4);
            copy.ApplyFogEffect(50, 0);
            EXPECT_EQ(std::vector<uint16_t>(copy.GetEntries(), copy.GetEntries() + 4), once);
        }
        VLFrameDictionary dark(day);
        dark.ApplyNightEffect(40);
        dark.ApplyNightEffect(40);  // once only
        EXPECT_TRUE(dark.IsNightApplied());
        for (uint32_t i = 0; i < 4; ++i) {
            const uint16_t c = day.GetEntries()[i];
            const uint16_t expected = c == key || c == 0x001F ? c
                                      : mode == 15        ? Blended555(c, 40, 0)
                                                          : Blended(c, 40, 0);
            EXPECT_EQ(dark.GetEntries()[i], expected) << i;
        }
        const VLFrameDictionary same(day, static_cast<VLSpriteVariant>(7));
        EXPECT_FALSE(same.IsTinted());
        EXPECT_EQ(std::vector<uint16_t>(same.GetEntries(), same.GetEntries() + 4),
                  std::vector<uint16_t>(day.GetEntries(), day.GetEntries() + 4));
        mpManager.reset();
        KXDrawManager::ResetInstance();
    }
}

// The mission load brings the night and fog sets in line with the level; vector frames take the
// copy of their dictionary in the variant's set, or the day one while that set is empty. The law
// on the day dictionaries adds up from level to level: a colour once moved off a shadow colour
// stays moved.
TEST_F(VLFrameDecodingTest, TheMissionLoadPreparesTheDictionarySetsOfItsAmbiance) {
    Open();
    SpriteBankWriter writer;
    std::string error;
    const std::vector<uint16_t> pixels = {0xF800, 0x001F, 0x07C0, 0xFFFF, 0x0000, 0x1234, 0x07E0, 0x8410};
    for (int set = 0; set < 2; ++set) {
        writer.BeginSet(SpriteBankWriter::Coding::Vector);
        ASSERT_TRUE(writer.AddFrame("v" + std::to_string(set), 8, 1,
                                    set == 0 ? pixels : std::vector<uint16_t>(pixels.rbegin(), pixels.rend()),
                                    error));
    }
    WriteBank(writer);
    VLFrameHolder& holder = Load();
    using F = VLSpriteBankEngineDouble;
    struct Step {
        uint32_t ambiance;
        size_t night, fog;
        uint16_t alpha;
    };
    // The day colours as the law leaves them, and the colour that stands for shadow in them.
    std::vector<uint16_t> day = pixels;
    std::replace(day.begin(), day.end(), uint16_t{0x07E0}, uint16_t{0x07C0});
    uint16_t marker = 0x001F;
    for (const Step& step : {Step{F::kAmbianceFog, 0, 2, 10}, Step{F::kAmbianceNight, 2, 0, 40},
                             Step{F::kAmbianceDay, 0, 0, 40}, Step{F::kAmbianceNight, 2, 0, 40}}) {
        SCOPED_TRACE(step.ambiance);
        mEngine.LoadMission(holder, step.ambiance);
        EXPECT_EQ(holder.GetDictionarySet(VLSpriteVariantNight).size(), step.night);
        EXPECT_EQ(holder.GetDictionarySet(VLSpriteVariantFog).size(), step.fog);
        EXPECT_EQ(holder.muwShadowAlpha, step.alpha);
        const uint16_t shadow = mEngine.muwShadowColor;
        const auto law = [&](std::vector<uint16_t> colors) {
            if (marker == shadow) return colors;
            std::replace(colors.begin(), colors.end(), shadow, static_cast<uint16_t>(shadow + 1));
            std::replace(colors.begin(), colors.end(), marker, shadow);
            return colors;
        };
        for (const VLSpriteVariant variant : {VLSpriteVariantDay, VLSpriteVariantNight, VLSpriteVariantFog}) {
            const bool bTinted = (variant == VLSpriteVariantNight && step.night != 0) ||
                                 (variant == VLSpriteVariantFog && step.fog != 0);
            std::vector<uint16_t> look = day;
            if (bTinted)
                for (uint16_t& c : look)
                    if (c != 0x07C0 && c != marker) c = Look(c, variant, NightTint());
            EXPECT_EQ(Decode(0, variant), law(look)) << "variant " << variant;
            // The vector decoder over the frame's packed words.
            std::vector<uint16_t> row(10, 0xABCD);
            holder.UncompressVectorFrame(holder.GetPackedData(0), row.data(), 4, 8, 1, holder.GetDictionnary(0),
                                         variant);
            EXPECT_EQ(std::vector<uint16_t>(row.begin(), row.begin() + 8), law(look));
            EXPECT_EQ(row[8], 0xABCD);
        }
        day = law(day);
        marker = shadow;
    }
    // Generating a set twice without dropping it appends a second copy of each dictionary.
    holder.GenerateNightDictionarySet();
    EXPECT_EQ(holder.GetDictionarySet(VLSpriteVariantNight).size(), 4u);
    holder.DropDictionary(VLSpriteVariantDay);
    EXPECT_EQ(holder.GetDictionarySet(VLSpriteVariantDay).size(), 2u);
    holder.DropDictionary(VLSpriteVariantNight);
    EXPECT_TRUE(holder.GetDictionarySet(VLSpriteVariantNight).empty());
}

TEST_F(VLFrameDecodingTest, PackingKeepsTheSmallestRectangleOfVisiblePixels) {
    const uint16_t k = 0x07C0;
    // 5 x 4, visible pixels in columns 1 to 3 of rows 1 and 2; row 2's only one in column 1.
    const std::vector<uint16_t> pixels = {k, k, k, k, k,  //
                                          k, 1, k, 2, k,  //
                                          k, 3, k, k, k,  //
                                          k, k, k, k, k};
    const VLPixelRectangle rectangle = VLFindOpaqueRectangle(pixels.data(), 5, 5, 4, k);
    EXPECT_EQ(rectangle.mulLeft, 1u);
    EXPECT_EQ(rectangle.mulTop, 1u);
    EXPECT_EQ(rectangle.mulWidth, 3u);
    EXPECT_EQ(rectangle.mulHeight, 2u);
    std::vector<uint16_t> words;
    VLPackPlainRows(pixels.data(), 5, rectangle, k, words);
    EXPECT_EQ(words, (std::vector<uint16_t>{0, 2, 1, k, 2, 0, 0, 3}));

    const std::vector<uint16_t> none(6, k);
    const VLPixelRectangle empty = VLFindOpaqueRectangle(none.data(), 3, 3, 2, k);
    EXPECT_EQ(empty.mulWidth, 0u);
    EXPECT_EQ(empty.mulHeight, 0u);

    // A picture of nothing but the key colour packs to a frame of 0 x 0.
    Open();
    const uint32_t surface = Surface(4, 3, std::vector<uint16_t>(12, k));
    VLFrameHolder holder;
    holder.mpDrawManager = mpManager.get();
    uint32_t size = 1;
    uint16_t width = 1, height = 1;
    int32_t x = -1, y = -1;
    ASSERT_NE(holder.CreatePackedSpriteFromSurface(surface, size, width, height, x, y), nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);
    EXPECT_EQ(holder.CreatePackedSpriteFromSurface(0xDEAD, size, width, height, x, y), nullptr);
}

}  // namespace
