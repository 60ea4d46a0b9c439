// The command lines of moviemake and slidemake.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <iterator>
#include <string>
#include <vector>

#include "tools/movie/MovieEncoder.h"
#include "tools/picture/PictureComposer.h"
#include "tools/screens/SlideShowWriter.h"
#include "zozorev/core/KXFile.h"

namespace {

// Runs the entry points of both tools inside the test process and judges them by their exit codes
// and by the files they leave in the working directory. Each command line goes through RunTool,
// which takes the arguments by value so that argv points at writable strings that live until the
// tool returns. The results are then read back, movies as their leading bytes and slide shows as
// pictures. Exit code 2 stands for a refused command line, 1 for a composition that cannot be
// used.
template <typename Main>
int RunTool(Main main, std::vector<std::string> arguments) {
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    return main(static_cast<int>(argv.size()), argv.data());
}

// A file that cannot be opened reads as empty, so the result is then an empty string and not an
// error.
std::string Head(const char* name, size_t count) {
    std::ifstream in(name, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return bytes.substr(0, count);
}

// The two slides of a show, which holds nothing after them.
void ReadTwoSlides(const char* name, KXPictureSixteen& first, KXPictureSixteen& second) {
    // A failed ASSERT leaves only this function, so callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE to stop as well.
    KXFile file;
    ASSERT_EQ(file.Open(name, KXFile::ModeRead), 0);
    ASSERT_TRUE(first.LoadFromStream(file));
    ASSERT_TRUE(second.LoadFromStream(file));
    EXPECT_EQ(file.GetPosition(), file.GetSize());
}

TEST(ScreenToolsTest, MoviemakeEncodesAMovieOrRefusesItsCommandLine) {
    EXPECT_EQ(RunTool(MovieEncoderMain, {"moviemake", "a.ogg", "33", "17", "200", "--fps", "15", "--split-headers"}), 0);
    EXPECT_EQ(Head("a.ogg", 4), "OggS");
    EXPECT_EQ(RunTool(MovieEncoderMain, {"moviemake", "b.ogg", "16", "16", "100", "--no-video"}), 0);
    EXPECT_EQ(Head("b.ogg", 4), "OggS");
    for (const std::vector<std::string>& wrong :
         {std::vector<std::string>{"moviemake", "c.ogg", "16", "16"}, {"moviemake", "c.ogg", "0", "16", "100"},
          {"moviemake", "c.ogg", "16", "16", "100", "--fps"}, {"moviemake", "c.ogg", "16", "16", "100", "--loud"}}) {
        EXPECT_EQ(RunTool(MovieEncoderMain, wrong), 2);
    }
    EXPECT_EQ(Head("c.ogg", 4), "");
}

TEST(ScreenToolsTest, SlidemakeWritesOneShadedSlidePerColour) {
    ASSERT_EQ(RunTool(SlideShowWriterMain, {"slidemake", "show.pak", "4", "3", "FF0000:0000FF", "00FF00"}), 0);
    KXPictureSixteen first, second;
    ASSERT_NO_FATAL_FAILURE(ReadTwoSlides("show.pak", first, second));
    EXPECT_EQ(first.GetWidth(), 4);
    EXPECT_EQ(first.GetHeight(), 3);
    EXPECT_EQ(first.GetPixels16()[0], 0xF800);
    // Pixel 11 is the last of 4 x 3, where the shade has reached its second colour: 0000FF is
    // 0x001F in 5-6-5 bits.
    EXPECT_EQ(first.GetPixels16()[11], 0x001F);
    EXPECT_EQ(second.GetPixels16()[5], 0x07E0);

    // Too short, or six characters that are not all hexadecimal digits; a lenient number parser
    // would accept the prefix, the sign or the space.
    for (const char* colour : {"FF00", "0x00FF", "+FFFFF", " FFFFF", "FF00GG"})
        EXPECT_EQ(RunTool(SlideShowWriterMain, {"slidemake", "bad.pak", "4", "3", colour}), 2) << colour;
    EXPECT_EQ(RunTool(SlideShowWriterMain, {"slidemake", "bad.pak", "0", "3", "FF0000"}), 2);
    EXPECT_FALSE(KXFile::Exists("bad.pak"));
}

TEST(ScreenToolsTest, SlidemakeWritesComposedSlidesOfItsSize) {
    const std::string text = "size 6 4 203050\nnoise 0 0 6 4 3 30\nline 0 0 5 3 1 f0d8a0\n";
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // tool reads it.
    std::ofstream("slide.txt") << text;
    ASSERT_EQ(RunTool(SlideShowWriterMain, {"slidemake", "show.pak", "6", "4", "compose:slide.txt", "000000"}), 0);
    KXPictureSixteen composed, shaded;
    ASSERT_NO_FATAL_FAILURE(ReadTwoSlides("show.pak", composed, shaded));
    // Composing the same text directly gives the expected pixels, 6 x 4 = 24 of them.
    const std::unique_ptr<KXPicture> expected = PictureComposer::Compose(text);
    ASSERT_EQ(composed.GetWidth(), 6);
    ASSERT_EQ(composed.GetHeight(), 4);
    EXPECT_TRUE(std::equal(composed.GetPixels16(), composed.GetPixels16() + 24, expected->GetPixels16()));
    EXPECT_EQ(shaded.GetPixels16()[23], 0x0000);

    // A composition of another size, or a failing one, writes nothing.
    EXPECT_EQ(RunTool(SlideShowWriterMain, {"slidemake", "bad.pak", "4", "4", "compose:slide.txt"}), 1);
    // The size fits here, so the refusal has to come from the incomplete line command.
    std::ofstream("wrong.txt") << "size 4 4\nline 0 0\n";
    EXPECT_EQ(RunTool(SlideShowWriterMain, {"slidemake", "bad.pak", "4", "4", "compose:wrong.txt"}), 1);
    EXPECT_EQ(RunTool(SlideShowWriterMain, {"slidemake", "bad.pak", "4", "4", "compose:missing.txt"}), 1);
    EXPECT_FALSE(KXFile::Exists("bad.pak"));
}

}  // namespace
