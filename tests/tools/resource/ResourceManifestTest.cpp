/*
 * Turns small text manifests into resource files, attaches them and reads the pictures, cursors,
 * texts and sample names back through the engine's own resource classes. A manifest goes in either
 * as a file, through Build, or as a string, through BuildFromText; both report failure by
 * returning false and filling the error text. A resource file has to be built and then attached to
 * mpResources before its identifiers can be read. The refusal tests compare the whole message, so
 * a changed wording fails them too, and they check for a leftover output file.
 */
#include "tools/resource/ResourceManifest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/zozorev/render/ResourceFixture.h"
#include "zozorev/core/Toolbox.h"
#include "zozorev/geometry/KXGeoVector2D.h"
#include "zozorev/render/KXPictureSixteen.h"
#include "zozorev/render/KXPictureTarga.h"

namespace {

class ResourceManifestTest : public ResourceFixture {};

TEST_F(ResourceManifestTest, EveryRecordKindIsWrittenAndAttached) {
    std::filesystem::create_directories("art");
    KXPictureTarga targa;
    // Assigning through the base class fills in the picture and leaves the object a targa, with
    // that format's SaveToFile. 0x001F is full blue in 5-6-5.
    static_cast<KXPicture&>(targa) = Solid(5, 4, 0x001F);
    ASSERT_TRUE(targa.SaveToFile("art/blue.tga"));
    KXPictureSixteen sixteen;
    static_cast<KXPicture&>(sixteen) = Solid(3, 2, 0x1234);
    ASSERT_TRUE(sixteen.SaveToFile("art/plain.pic"));
    // The pictures are named without their folder, art, so they are looked up beside the manifest.
    // A lone - holds the place of a state without a picture, and # starts a comment even after a
    // record.
    std::ofstream("art/interface.txt") << R"(# The interface
PIC  1 ondemand blue.tga
PICC 2 plain.pic fill:2x2:ff0000   # two pictures
BTTN 3 fill:6x4:00ff00 - fill:8x3:0000ff
RDO  4 - - - - - - blue.tga
CUR  17 0x3 7 9 2 fill:4x4:ffffff fill:4x4:000000
PIC  6 ring:6x4:0000ff:6x4:2x2
TEXT 1000507 "New game" Quit "\u00c9t\u00e9 \"quoted\"" "café"
WAVE 5 step.wav "with space.wav"
)";
    std::string error;
    ASSERT_TRUE(ResourceManifest::Build("art/interface.txt", "interface.res", error)) << error;
    ASSERT_TRUE(mpResources->AttachResourceFile("interface.res"));

    EXPECT_EQ(Read(Handle(1, 0)), std::vector<uint16_t>(20, 0x001F));
    EXPECT_EQ(mpResources->GetNumberOfPictureOfCollection(2), 2u);
    EXPECT_EQ(Read(Handle(2, 0)), std::vector<uint16_t>(6, 0x1234));
    // ff0000 becomes 0xF800, the five red bits of 5-6-5, in 2 x 2 = 4 pixels.
    EXPECT_EQ(Read(Handle(2, 1)), std::vector<uint16_t>(4, 0xF800));
    EXPECT_EQ(Read(Handle(3, 0)), std::vector<uint16_t>(24, 0x07E0));
    // The - of the second state gives handle 0 but keeps its index, so the blue picture 8 wide is
    // still number 2.
    EXPECT_EQ(Handle(3, 1), 0u);
    EXPECT_EQ(mpManager->GetWidth(Handle(3, 2)), 8);
    // Empty states count: six - and one picture make 7, with the picture at index 6.
    EXPECT_EQ(mpResources->GetNumberOfPictureOfCollection(4), 7u);
    EXPECT_EQ(Handle(4, 5), 0u);
    EXPECT_NE(Handle(4, 6), 0u);
    EXPECT_EQ(mpResources->GetHotSpotForMouse(17), KXGeoPoint2D(7, 9));
    EXPECT_EQ(mpResources->GetFlagsForMouse(17), 3);
    EXPECT_EQ(mpResources->GetFrameLengthForMouse(17), 2);
    // The second frame is the black fill, 4 x 4 = 16 pixels of 0.
    EXPECT_EQ(Read(Handle(17, 1)), std::vector<uint16_t>(16, 0));
    // An elliptic ring of the colour on the frames' key colour.
    const uint16_t o = 0x001F, k = 0x07C0;
    // Four rows of six pixels: the 6 x 4 outer ellipse leaves out the corners, and the 2 x 2 inner
    // one opens the middle two columns of the middle rows. The key 0x07C0 differs from the 0x07E0
    // of a 00ff00 fill in the lowest green bit.
    EXPECT_EQ(Read(Handle(6, 0)), (std::vector<uint16_t>{k, o, o, o, o, k, o, o, k, k, o, o,  //
                                                          o, o, k, k, o, o, k, o, o, o, o, k}));

    // Sized by the collection's own count, so a missing or extra text fails the comparison below
    // as well.
    std::vector<std::wstring> texts(mpResources->GetNumberOfStringOfCollection(1000507));
    for (uint32_t i = 0; i < texts.size(); ++i) mpResources->GetStringForResource(1000507, i, texts[i]);
    EXPECT_EQ(texts, (std::vector<std::wstring>{L"New game", L"Quit", L"\u00c9t\u00e9 \"quoted\"", L"caf\u00e9"}));
    std::string name;
    ASSERT_TRUE(mpResources->GetSampleForResource(5, 1, name));
    EXPECT_EQ(name, "with space.wav");
}

// Each value fills one row of the given width and is stored as 31 minus itself: with width 2, the
// values 0, 31 and 5 give the rows 31 31, 0 0 and 26 26.
TEST_F(ResourceManifestTest, AProfilePictureHoldsItsValuesInTheBlueChannel) {
    std::string error;
    ASSERT_TRUE(ResourceManifest::BuildFromText("PIC 70 profile:2:0,31,5", "", "brush.res", error)) << error;
    ASSERT_TRUE(mpResources->AttachResourceFile("brush.res"));
    EXPECT_EQ(Read(Handle(70, 0)), (std::vector<uint16_t>{31, 31, 0, 0, 26, 26}));
}

TEST_F(ResourceManifestTest, MistakesNameTheLineAndLeaveNoFile) {
    struct Case {
        const char* manifest;
        const char* reason;
    };
    // The reasons quote the offending word itself, so fill:0x1 is refused with '0' and an empty
    // value between two commas with ''.
    const Case cases[] = {
        {"TEXT 1 \"fine\"\nJUNK 2 x", "line 2: unknown record kind 'JUNK'"},
        {"PIC x fill:1x1:000000", "line 1: not a number in range: 'x'"},
        {"PIC 1 missing.tga", "line 1: cannot read the picture 'missing.tga'"},
        {"TEXT 1 \"open", "line 1: a quoted word is not closed"},
        {"BTTN 1 - - - - fill:1x1:000000", "line 1: too many states for a 'BTTN' widget"},
        {"CUR 1 0 0 0", "line 1: a CUR record gives its flags, hot spot and frame length"},
        {"PIC 1 fill:0x1:000000", "line 1: not a number in range: '0'"},
        {"TEXT 1 \"bad \\q\"", "line 1: unknown escape \\q"},
        {"PIC 1 ring:4x4:000000",
         "line 1: a ring picture is ring:<width>x<height>:<RRGGBB>:<outer size>:<inner size>"},
        {"PIC 1 ring:4x4:000000:3:1x1", "line 1: a size is <width>x<height>: '3'"},
        {"TEXT 1 \"\xff\"", "line 1: the text is not UTF-8"},
        {"PIC 70 profile:2:", "line 1: a profile picture is profile:<width>:<value>,<value>,..."},
        {"PIC 70 profile:2:1,32", "line 1: not a number in range: '32'"},
        {"PIC 70 profile:2:1,,2", "line 1: not a number in range: ''"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.manifest);
        std::string error;
        EXPECT_FALSE(ResourceManifest::BuildFromText(c.manifest, "", "out.res", error));
        EXPECT_EQ(error, c.reason);
        // All the cases share one output name, so a file left behind by one would also fail those
        // after it.
        EXPECT_FALSE(std::filesystem::exists("out.res"));
    }
    // An unreadable manifest has no line to name, so its message carries no line prefix.
    std::string error;
    EXPECT_FALSE(ResourceManifest::Build("absent.txt", "out.res", error));
    EXPECT_EQ(error, "cannot read the manifest 'absent.txt'");
}

TEST_F(ResourceManifestTest, NumberedTextsFillAStringTableWithEmptyGaps) {
    std::filesystem::create_directories("art");
    // The numbers are out of order on purpose. Spaces before the number and between it and the
    // text are dropped, while those inside and after the text stay, though the carriage return
    // goes. The stream is a temporary, so the file is closed before Build reads it.
    std::ofstream("art/menutexts.txt") << "# The menu texts\n"
                                          "0 Zero\n"
                                          "\n"
                                          "3   Caf\xc3\xa9 au  lait  \r\n"
                                          "  2 Two\\nlines\\tand a \\\\ backslash\n"
                                          "5\n";
    std::ofstream("art/interface.txt") << "TEXTS 1000507 menutexts.txt\n";
    std::string error;
    ASSERT_TRUE(ResourceManifest::Build("art/interface.txt", "interface.res", error)) << error;
    ASSERT_TRUE(mpResources->AttachResourceFile("interface.res"));
    // The highest number sets the size: 5 stands alone on its line, yet makes a table of 6 with an
    // empty last text. Numbers 1 and 4 are gaps and read as empty too.
    ASSERT_EQ(mpResources->GetNumberOfStringOfCollection(1000507), 6u);
    const std::wstring expected[] = {L"Zero", L"", L"Two\nlines\tand a \\ backslash", L"Caf\u00e9 au  lait  ", L"", L""};
    for (uint32_t id = 0; id < 6; ++id) EXPECT_EQ(Toolbox::GetMenuText(id), expected[id]) << id;
    // 6 is the first number past the table, where the menu text lookup answers with its fixed
    // message instead of an empty text.
    EXPECT_EQ(Toolbox::GetMenuText(6), L"Bad menu text ID...");
}

TEST_F(ResourceManifestTest, NumberedTextsRefuseANumberTwiceOrNoNumber) {
    const struct {
        const char* texts;
        const char* reason;
    } rows[] = {
        {"1 One\n# comment\n1 Again\n", "line 1: texts.txt:3: text 1 is given twice (first on line 1)"},
        {"One\n", "line 1: texts.txt:1: a line is a number from 0 to 65535 and a text: not a number in range: 'One'"},
        {"65536 Big\n", "line 1: texts.txt:1: a line is a number from 0 to 65535 and a text: not a number in range: '65536'"},
        {"2 bad \\q\n", "line 1: texts.txt:1: unknown escape \\q"},
        {"2 \xff\n", "line 1: texts.txt:1: the text is not UTF-8"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.texts);
        // Opening the stream truncates the file, so no row sees the texts of the row before.
        std::ofstream("texts.txt") << row.texts;
        std::string error;
        EXPECT_FALSE(ResourceManifest::BuildFromText("TEXTS 9 texts.txt", "", "out.res", error));
        EXPECT_EQ(error, row.reason);
        EXPECT_FALSE(std::filesystem::exists("out.res"));
    }
    std::string error;
    EXPECT_FALSE(ResourceManifest::BuildFromText("TEXTS 9 absent.txt", "", "out.res", error));
    EXPECT_EQ(error, "line 1: cannot read the manifest 'absent.txt'");
    EXPECT_FALSE(ResourceManifest::BuildFromText("TEXTS 9", "", "out.res", error));
    EXPECT_EQ(error, "line 1: a TEXTS record is an identifier and a file of numbered lines");
}

// The exit codes are 2 for a wrong number of arguments, 1 for a build that fails and 0 for
// success; the count includes the program's name.
TEST_F(ResourceManifestTest, TheCommandLineTakesAManifestAndAnOutput) {
    std::ofstream("texts.txt") << "TEXT 3 \"Hello\"\n";
    char program[] = "resmake", manifest[] = "texts.txt", output[] = "texts.res", absent[] = "absent.txt";
    char* usage[] = {program, manifest};
    EXPECT_EQ(ResourceManifestMain(2, usage), 2);
    char* missing[] = {program, absent, output};
    EXPECT_EQ(ResourceManifestMain(3, missing), 1);
    char* good[] = {program, manifest, output};
    ASSERT_EQ(ResourceManifestMain(3, good), 0);
    ASSERT_TRUE(mpResources->AttachResourceFile("texts.res"));
    std::wstring text;
    ASSERT_TRUE(mpResources->GetStringForResource(3, 0, text));
    EXPECT_EQ(text, L"Hello");
}

}  // namespace
