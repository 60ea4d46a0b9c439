// The font manager: the table's fields, the fonts each family gives, the registry of the game's
// font files, and a missing table.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "orrinvale/mapview/VLFontManager.h"
#include "tests/support/ReportLog.h"
#include "tools/font/BitmapFontBuilder.h"
#include "zozorev/core/KXError.h"
#include "zozorev/render/text/KXNativeFont.h"
#include "zozorev/render/text/KXTrueTypeFont.h"

namespace {

// Each test starts and ends with an empty font registry, because `fonts` is static and would
// otherwise carry entries from one test into the next.
class VLFontManagerTest : public testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(VLFontManager::kFolder);
        KXErrorTesting::ReopenLogs();
        VLFontManager::fonts.clear();
    }
    void TearDown() override {
        // The instance goes before the registry is cleared: a manager that ends can leave entries
        // behind, as MSGOTHIC.TTF shows below.
        VLFontManager::ResetInstance();
        VLFontManager::fonts.clear();
        KXErrorTesting::Reset();
    }
    static void WriteTable(const std::string& text) {
        // Binary mode keeps the CR and LF bytes exactly as the test gives them, with no newline
        // translation.
        std::ofstream out(std::string(VLFontManager::kFolder) + VLFontManager::kTable, std::ios::binary);
        out << text;
    }
    // The bitmap font and the TrueType description the table names, made as fontmake makes them.
    static void WriteFonts() {
        BitmapFontBuilder::Options options;
        options.mulPointSize = 12;
        options.mCharacters = L"v0123456789.";
        std::string error;
        ASSERT_TRUE(BitmapFontBuilder::Write(options, std::string(VLFontManager::kFolder) + "small.fnt", error)) << error;
        ASSERT_TRUE(BitmapFontBuilder::WriteTrueTypeDescription(options, std::string(VLFontManager::kFolder) + "sans.ttt", error))
            << error;
    }
    // "native", "truetype" or "none" for the font the manager makes.
    static std::string Kind(const VLFontManager& manager, const std::string& name) {
        // The caller owns what GetFont returns, so the font is deleted when this helper returns.
        std::unique_ptr<KXFont> font(manager.GetFont(name));
        // dynamic_cast of a null pointer gives null, so a missing font falls through both checks
        // to "none"; "other" would mean a font of neither class.
        if (dynamic_cast<KXNativeFont*>(font.get()) != nullptr) return "native";
        if (dynamic_cast<KXTrueTypeFont*>(font.get()) != nullptr) return "truetype";
        return font == nullptr ? "none" : "other";
    }
};

TEST_F(VLFontManagerTest, TheTablesFieldsAreTrimmedAndLinesEndInAnyRunOfCRAndLF) {
    // The literals join into one text: the first line ends in a mixed run with blank lines in it,
    // the second in a lone CR, and the last has no line end at all.
    WriteTable(" \tLoading\t: small.fnt ,\tsans.ttt \r\n\r\n\n"
               "TrueOnly:,sans.ttt\r"
               "BitmapOnly : small.fnt , \n"
               "Empty: , \n"
               "Twice: x.fnt, y.ttt\n"
               "Twice:, sans.ttt\n"
               "Last:small.fnt,sans.ttt");
    WriteFonts();
    VLFontManager manager(std::string(VLFontManager::kFolder) + VLFontManager::kTable);
    ASSERT_NE(manager.Find("Loading"), nullptr);
    EXPECT_EQ(manager.Find("Loading")->mstrNative, "small.fnt");
    EXPECT_EQ(manager.Find("Loading")->mstrTrueType, "sans.ttt");
    // A repeated name takes the later line whole: the empty first field replaces x.fnt instead of
    // leaving it in place.
    EXPECT_EQ(manager.Find("Twice")->mstrNative, "");
    EXPECT_EQ(manager.Find("Last")->mstrTrueType, "sans.ttt");
    // Only the table's text is trimmed; the name passed to Find must match exactly.
    EXPECT_EQ(manager.Find(" Loading"), nullptr);

    zrtest::ReportLog reports;
    const struct {
        const char* name;
        uint32_t family;
        const char* kind;
    } rows[] = {
        {"Loading", 0, "native"},     {"Loading", 1, "native"},   {"Loading", 2, "truetype"}, {"Loading", 3, "none"},
        {"TrueOnly", 0, "truetype"},  {"TrueOnly", 2, "truetype"}, {"BitmapOnly", 1, "native"}, {"BitmapOnly", 2, "none"},
        {"Empty", 0, "none"},         {"Twice", 0, "truetype"},   {"Last", 0, "native"},      {"Nobody", 0, "none"},
    };
    // Family 0 takes the bitmap font first and falls back to TrueType, as for TrueOnly. Family 2
    // has no fallback, so BitmapOnly gives none, and family 3 gives none even with both fields
    // filled.
    for (const auto& row : rows) {
        manager.SetFamily(row.family);
        EXPECT_EQ(Kind(manager, row.name), row.kind) << row.name << " in family " << row.family;
    }
    manager.SetFamily(0);
    // Each call must make a new font, since two owners of one object would delete it twice.
    std::unique_ptr<KXFont> first(manager.GetFont("Loading")), second(manager.GetFont("Loading"));
    EXPECT_NE(first.get(), second.get());
    EXPECT_EQ(first->GetHeight(), second->GetHeight());
}

TEST_F(VLFontManagerTest, WithoutTheTableEveryFontIsNullAfterAReport) {
    // The log has to exist before the first GetInstance, which creates the manager and so makes
    // the report.
    zrtest::ReportLog reports;
    VLFontManager* manager = VLFontManager::GetInstance();
    EXPECT_EQ(reports.Messages(), std::vector<std::string>{"VLFontManager : unable to open the specified file : "
                                                           "'Data/Interface/Fonts/manager.cfg'\n"});
    EXPECT_EQ(manager->GetFont("Loading"), nullptr);
    // A failed load still leaves an instance in place, and later calls return that same one.
    EXPECT_EQ(VLFontManager::GetInstance(), manager);
}

TEST_F(VLFontManagerTest, TheGamesFontFilesThatExistAreRegisteredAndMostWithdrawn) {
    WriteTable("Loading: a.fnt, b.ttt\n");
    // One byte is enough, as registration here depends on the file being there and not on its
    // content.
    for (const char* name : {"MERLINN.TTF", "MSGOTHIC.TTF", "KAIU.TTF"})
        std::ofstream(std::string(VLFontManager::kFolder) + name) << "x";
    VLFontManager::AddFontResource("elsewhere.ttf");
    // The registry is a set, so a second addition changes nothing and a single removal undoes
    // both; the second removal below finds nothing to remove.
    VLFontManager::AddFontResource("elsewhere.ttf");
    {
        // The inner scope ends the manager's life, so its destructor has run before the registry
        // is checked again.
        VLFontManager manager(std::string(VLFontManager::kFolder) + VLFontManager::kTable);
        EXPECT_EQ(VLFontManager::fonts,
                  (std::set<std::string>{"Data/Interface/Fonts/KAIU.TTF", "Data/Interface/Fonts/MERLINN.TTF",
                                         "Data/Interface/Fonts/MSGOTHIC.TTF", "elsewhere.ttf"}));
    }
    // The Japanese fonts stay registered.
    EXPECT_EQ(VLFontManager::fonts, (std::set<std::string>{"Data/Interface/Fonts/MSGOTHIC.TTF", "elsewhere.ttf"}));
    VLFontManager::RemoveFontResource("elsewhere.ttf");
    VLFontManager::RemoveFontResource("elsewhere.ttf");
    EXPECT_EQ(VLFontManager::fonts.size(), 1u);
}

TEST_F(VLFontManagerTest, FieldsAreReadUpToTheirTerminatorOrTheLineEnd) {
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // fopen.
    std::ofstream("field.txt", std::ios::binary) << "ab:c\r\n\r\nd";
    std::FILE* file = std::fopen("field.txt", "rb");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(VLFontManager::Get(file, ':'), "ab");
    // The terminator stays in the stream, and the caller has to read past it before the next
    // field.
    EXPECT_EQ(std::fgetc(file), ':');
    // With no comma on the line, the field stops at the line end and the whole run "\r\n\r\n" is
    // consumed, so the next character is 'd'.
    EXPECT_EQ(VLFontManager::Get(file, ','), "c");
    EXPECT_EQ(std::fgetc(file), 'd');
    std::fclose(file);
    std::string text = " \t x y\t ";
    VLFontManager::TrimString(text);
    EXPECT_EQ(text, "x y");
    // Text of blanks alone has no character to stop at and must come out empty.
    text = " \t";
    VLFontManager::TrimString(text);
    EXPECT_EQ(text, "");
}

}  // namespace
