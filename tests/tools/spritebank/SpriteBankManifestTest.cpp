// The bank writer and its manifest, proved by loading what they write with the game's own sprite
// bank.
#include "tools/spritebank/SpriteBankManifest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "tests/orrinvale/mapview/SpriteBankFixture.h"
#include "tests/support/SeedCorpus.h"
#include "tools/spritebank/FigurePainter.h"
#include "tools/spritebank/FrameNameTable.h"
#include "tools/spritebank/SpriteBankWriter.h"
#include "zozorev/render/KXPictureTarga.h"

namespace {

// Writes small manifests as text, builds a sprite bank with its index and names files from them,
// and loads the result through VLFrameHolder to compare the decoded pixels with the expected ones.
// The files on disk are what the steps share: a build has to succeed before Load reads them, and
// the loaded holder goes to mEngine.LoadMission before Decode is called. FrameNameTable turns a
// frame's name into the id the holder wants. Further tests feed in faulty manifests, fill a vector
// dictionary to its limit through SpriteBankWriter, and check the exit codes of the command line.
class SpriteBankManifestTest : public SpriteBankFixture {
protected:
    // The stream is a temporary that closes at the end of its statement, so the manifest is
    // complete on disk before it is read. A second call overwrites bank.txt and builds to the same
    // three paths.
    bool Build(const std::string& manifest, std::string& error) {
        std::ofstream("bank.txt") << manifest;
        return SpriteBankManifest::Build("bank.txt", VLFrameHolder::kBankPath, VLFrameHolder::kIndexPath,
                                         kNamesPath, error);
    }
};

TEST_F(SpriteBankManifestTest, DrawnAndPictureFramesLoadAndDecodeBack) {
    Open();
    std::filesystem::create_directories("art");
    KXPictureTarga targa;
    // The picture passes through a 5-5-5 Targa file, which has no room for the sixth green bit,
    // 0x0020. Of these colours only 0x07E0 has that bit set, so it alone changes and comes back as
    // 0x07C0, the key colour. The cast assigns just the KXPicture part of the Targa object.
    static_cast<KXPicture&>(targa) = Picture(4, 2, {0xF800, 0x07E0, 0x001F, 0x1254, 0x07C0, 0x07C0, 0xFFDF, 0x0001});
    ASSERT_TRUE(targa.SaveToFile("art/figure.tga"));
    // The manifest lies in art and names figure.tga without a folder, so a picture is looked up
    // beside its manifest and not in the working folder.
    std::ofstream("art/bank.txt") << R"(# A small bank
stamp 0x0BADF00D
set plain
frame box 6 4                # on the key colour
  rect 1 1 3 2 ff0000
  rect 4 0 9 1 shadow        # clipped to the frame
frame disc 5 5 0x1234
  ellipse 0 0 5 5 key
frame filled fill:3x2:00ff00
set vector
frame figure figure.tga
frame pair 8 1
  rect 0 0 4 1 0x001F
set plain-empty-dictionary
frame dot 1 1 ffffff
)";
    std::string error;
    ASSERT_TRUE(SpriteBankManifest::Build("art/bank.txt", VLFrameHolder::kBankPath, VLFrameHolder::kIndexPath,
                                          kNamesPath, error))
        << error;

    const uint16_t k = 0x07C0, m = 0x001F;
    // One list per frame in manifest order, which is also the order of the ids. In the box, rect 1
    // 1 3 2 covers columns 1 to 3 of rows 1 and 2; rect 4 0 9 1 asks for columns 4 to 12 and keeps
    // 4 and 5, the last of the 6 there are.
    const std::vector<std::vector<uint16_t>> sources = {
        {k, k, k, k, m, m,  //
         k, 0xF800, 0xF800, 0xF800, k, k,  //
         k, 0xF800, 0xF800, 0xF800, k, k,  //
         k, k, k, k, k, k},
        {0x1234, k, k, k, 0x1234,  //
         k, k, k, k, k,            //
         k, k, k, k, k,            //
         k, k, k, k, k,            //
         0x1234, k, k, k, 0x1234},
        {k, k, k, k, k, k},  // pure green is the key colour
        {0xF800, k, m, 0x1254, k, k, 0xFFDF, 0x0001},  // green kept even through the 5-5-5 file
        {m, m, m, m, k, k, k, k},
        {0xFFFF},
    };
    const std::vector<Size> sizes = {{6, 4}, {5, 5}, {3, 2}, {4, 2}, {8, 1}, {1, 1}};
    ExpectFramesDecodeBack(0x0BADF00D, sources, sizes, [&sources](VLFrameHolder& holder) {
        // Pixels alone would not show how a frame is coded: frame 3 belongs to the vector set and
        // uses dictionary 0, while frames 0 and 5 of the plain sets report kNoDictionary.
        EXPECT_EQ(holder.GetDictionnary(0), VLFrameHolder::kNoDictionary);
        EXPECT_EQ(holder.GetDictionnary(3), 0);
        EXPECT_EQ(holder.GetDictionnary(5), VLFrameHolder::kNoDictionary);
        // Every frame lies at an even offset after the stamp.
        for (uint32_t id = 0; id < sources.size(); ++id) {
            EXPECT_GE(holder.GetPackedSprite(id)->mulBankAddress, 4u);
            EXPECT_EQ(holder.GetPackedSprite(id)->mulBankAddress % 2, 0u);
        }
    });

    FrameNameTable names;
    ASSERT_TRUE(names.Read(kNamesPath, error)) << error;
    ASSERT_EQ(names.GetFrames().size(), sources.size());
    const FrameName* figure = names.Find("figure");
    ASSERT_NE(figure, nullptr);
    // Ids count on across sets: box, disc and filled take 0 to 2, so the first vector frame is 3.
    EXPECT_EQ(figure->mulId, 3u);
    EXPECT_EQ(figure->muWidth, 4);
    EXPECT_EQ(figure->muHeight, 2);
    EXPECT_EQ(names.Find("absent"), nullptr);
}

// A figure record draws a person in every pose and facing, with the figure's colours inside a
// dark outline over a shadow in the marker colour, the feet where the record puts them (a body
// carried lies across the view over where its carrier's shoulders are, without a shadow); a line
// record draws a round-ended stroke. Both come back through the game's bank, and the same
// manifest always writes the same bytes.
TEST_F(SpriteBankManifestTest, FiguresAndLinesDrawEveryPoseAndFacingTheGameDecodes) {
    const std::string manifest =
        "figure guard 44 60 22 50 tunic c02020 sleeves c02020 legs 303030 hat helmet weapon sword\n"
        "frame stroke 8 8\n  line 1 1 6 6 1 ffffff\n";
    std::string error;
    ASSERT_TRUE(Build(manifest, error)) << error;
    std::vector<char> first;
    {
        // The inner block closes the file before the next build writes to the same path.
        std::ifstream in(VLFrameHolder::kBankPath, std::ios::binary);
        first.assign(std::istreambuf_iterator<char>(in), {});
    }
    ASSERT_TRUE(Build(manifest, error)) << error;
    {
        std::ifstream in(VLFrameHolder::kBankPath, std::ios::binary);
        EXPECT_EQ(first, std::vector<char>(std::istreambuf_iterator<char>(in), {}));
    }
    FrameNameTable names;
    ASSERT_TRUE(names.Read(kNamesPath, error)) << error;
    uint32_t frames = 0;
    // A figure yields a picture for each facing of each frame of each pose; the one frame more is
    // the stroke.
    for (const FigurePose& pose : kFigurePoses) frames += pose.mulFrames * kFigureFacings;
    ASSERT_EQ(names.GetFrames().size(), frames + 1);

    Open();
    VLFrameHolder& holder = Load();
    // The decoding below asks for the day variant, so the mission is loaded with the day ambiance
    // first.
    mEngine.LoadMission(holder, VLSpriteBankEngineDouble::kAmbianceDay);
    // The manifest's c02020 becomes 0xC104 in 5-6-5: red 0xC0 >> 3 is 24, green 0x20 >> 2 is 8,
    // blue 0x20 >> 3 is 4. The shadow is looked for in the engine's own shadow colour, read after
    // LoadMission.
    const uint16_t tunic = 0xC104, shadow = mEngine.muwShadowColor, key = 0x07C0;
    std::set<std::vector<uint16_t>> standing;
    for (const FigurePose& pose : kFigurePoses) {
        for (uint32_t frame = 0; frame < pose.mulFrames; ++frame) {
            for (uint32_t facing = 0; facing < kFigureFacings; ++facing) {
                const std::string name =
                    std::string("guard-") + pose.mpName + std::to_string(frame) + "-" + std::to_string(facing);
                SCOPED_TRACE(name);
                const FrameName* named = names.Find(name);
                ASSERT_NE(named, nullptr);
                EXPECT_EQ(holder.GetSpriteWidth(named->mulId), 44);
                EXPECT_EQ(holder.GetSpriteHeight(named->mulId), 60);
                const std::vector<uint16_t> pixels = Decode(named->mulId, VLSpriteVariantDay);
                const auto shadowed = std::count(pixels.begin(), pixels.end(), shadow);
                const bool carried = std::string(pose.mpName) == "carried";
                if (carried) {
                    EXPECT_EQ(shadowed, 0) << "a carried body lies in its carrier's shadow";
                } else {
                    EXPECT_GT(shadowed, std::string(pose.mpName) == "stand" ? 20 : 2) << "a shadow";
                }
                EXPECT_GT(std::count(pixels.begin(), pixels.end(), tunic), 4) << "the tunic's colour";
                EXPECT_GT(std::count(pixels.begin(), pixels.end(), 0x2103), 30) << "an outline";
                if (carried) {
                    // Carried, the body lies across the view over its carrier's shoulders (some 27
                    // pixels above his feet): at least as wide as it is high, nothing of it below
                    // his knees nor higher than a head above his shoulders.
                    int left = 44, right = 0, top = 60, bottom = 0;
                    // The bounds start inside out, left at 44 and right at 0, so the first drawn
                    // pixel sets all four.
                    for (int y = 0; y < 60; ++y)
                        for (int x = 0; x < 44; ++x) {
                            const uint16_t p = pixels[static_cast<size_t>(y * 44 + x)];
                            if (p == key) continue;
                            left = std::min(left, x);
                            right = std::max(right, x);
                            top = std::min(top, y);
                            bottom = std::max(bottom, y);
                        }
                    EXPECT_GE(right - left, bottom - top) << "across the view";
                    EXPECT_LE(bottom, 50 - 8) << "off the ground";
                    // With the feet at row 50, shoulders 27 rows above them and 12 more for a head
                    // make row 11 the highest allowed; the check before it makes row 42 the
                    // lowest.
                    EXPECT_GE(top, 50 - 27 - 12) << "on the shoulders";
                }
                if (std::string(pose.mpName) == "stand") {
                    // A set keeps equal pictures once, so two facings drawn alike would leave it
                    // short of kFigureFacings at the end.
                    standing.insert(pixels);
                    // Standing, the figure rises from its feet at (22, 50) to a head 30 or more
                    // pixels above them, and nothing of it is drawn below them but its shadow.
                    int top = 60, bottom = 0;
                    bool overFeet = false;
                    for (int y = 0; y < 60; ++y)
                        for (int x = 0; x < 44; ++x) {
                            const uint16_t p = pixels[static_cast<size_t>(y * 44 + x)];
                            // The shadow is skipped along with the key because it may lie below
                            // the feet and would push bottom past its limit.
                            if (p == key || p == shadow) continue;
                            top = std::min(top, y);
                            bottom = std::max(bottom, y);
                            overFeet = overFeet || (x >= 18 && x <= 26 && y > 40);
                        }
                    EXPECT_LE(top, 50 - 30);
                    EXPECT_GE(bottom, 48);
                    EXPECT_LE(bottom, 53);
                    EXPECT_TRUE(overFeet);
                }
            }
        }
    }
    EXPECT_EQ(standing.size(), kFigureFacings) << "every facing its own picture";

    const FrameName* stroke = names.Find("stroke");
    ASSERT_NE(stroke, nullptr);
    const std::vector<uint16_t> line = Decode(stroke->mulId, VLSpriteVariantDay);
    // Row i, column i of a picture 8 wide is index 9 * i, so this walks the diagonal from 9 to 54.
    // The two checks after it take (6, 0) and (1, 6), far off the stroke, which must still show
    // the key.
    for (int i = 1; i <= 6; ++i) EXPECT_EQ(line[static_cast<size_t>(i * 8 + i)], 0xFFFF) << i;
    EXPECT_EQ(line[6], key);
    EXPECT_EQ(line[6 * 8 + 1], key);
}

// Every bowman of the demo shows his bow while he aims and when he has shot, in every facing: the
// bow's wood beside his head and body, seen from behind as from the front, not only its string
// (from behind, a bow held upright in line with the body hid behind it).
TEST_F(SpriteBankManifestTest, EveryBowmanOfTheDemoShowsHisBowAimingAndShootingInEveryFacing) {
    // If the demo manifest cannot be opened the loop reads nothing, and the ASSERT_GE on the
    // bowmen stops the test instead of letting it pass with nothing to check.
    std::ifstream demo(zrtest::SourceTreePath("demo/spritebank/orrinvale.bank"));
    std::string manifest;
    std::vector<std::string> bowmen;
    for (std::string line; std::getline(demo, line);) {
        // Searching backwards from position 0 can only match at the start of the line, so rfind
        // serves as a prefix test here.
        if (line.rfind("figure ", 0) != 0 || line.find(" weapon bow") == std::string::npos) continue;
        manifest += line + "\n";
        // The name starts after the 7 characters of "figure " and ends at the next space: in
        // "figure hal 44 60" that space is at 10, and 10 - 7 gives the 3 letters of hal.
        bowmen.push_back(line.substr(7, line.find(' ', 7) - 7));
    }
    ASSERT_GE(bowmen.size(), 4u) << "Orrin, in the forest and in town, Hal, Elowenne, the archer";
    std::string error;
    ASSERT_TRUE(Build(manifest, error)) << error;
    FrameNameTable names;
    ASSERT_TRUE(names.Read(kNamesPath, error)) << error;
    Open();
    VLFrameHolder& holder = Load();
    mEngine.LoadMission(holder, VLSpriteBankEngineDouble::kAmbianceDay);
    for (const std::string& figure : bowmen) {
        for (const char* pose : {"aim0", "shoot0"}) {
            for (uint32_t facing = 0; facing < kFigureFacings; ++facing) {
                const std::string name = figure + "-" + pose + "-" + std::to_string(facing);
                const FrameName* named = names.Find(name);
                ASSERT_NE(named, nullptr) << name;
                const std::vector<uint16_t> pixels = Decode(named->mulId, VLSpriteVariantDay);
                EXPECT_GE(std::count_if(pixels.begin(), pixels.end(), FigurePainter::IsBowWood), 12)
                    << name << ": the bow's wood";
            }
        }
    }
}

TEST_F(SpriteBankManifestTest, MistakesNameTheLineAndLeaveNoFile) {
    const struct {
        const char* manifest;
        const char* error;
    } cases[] = {
        {"frame a 2 2\nsquare 0 0 1 1 key\n", "line 2: unknown record 'square'"},
        {"rect 0 0 1 1 key\n", "line 1: a shape follows a frame"},
        {"frame a 2 2\nrect 0 0 1 1 purple\n", "line 2: a colour is key, shadow, RRGGBB or 0xHHHH: 'purple'"},
        {"set vector\nframe a 3 1\nframe b 4 1\n", "line 3: the vector frame 'a' is not a multiple of 4 pixels wide"},
        {"frame a 1 1\nframe a 1 1\n", "at the end: the frame 'a' is there twice"},
        {"set sparse\n", "line 1: a set is plain, vector or plain-empty-dictionary"},
        {"frame a missing.tga\n", "line 1: cannot read the picture 'missing.tga'"},
        {"frame a 0 1\n", "line 1: not a number in range: '0'"},
        {"stamp 0x100000000\n", "line 1: not a number in range: '0x100000000'"},
        {"frame a 2 2\nline 0 0 1 1 0 ffffff\n", "line 2: a line is at least 1 pixel wide"},
        {"frame a 2 2\nline 0 0 1 1 ffffff\n", "line 2: a line is two ends, a width and a colour"},
        {"figure man 44 60 22 50 hat crown\n", "line 1: unknown hat 'crown'"},
        {"figure man 44 60 22 50 tunic\n", "line 1: a figure's look is keys and values"},
        {"figure man 44 60 22 50 wings 2\n", "line 1: unknown figure key 'wings'"},
        {"figure man 44 60 60 50\n", "line 1: not a number in range: '60'"},
        {"figure man 44 60\n", "line 1: a figure is a name, a frame size, the feet's place and its look"},
    };
    Open();
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(Build(c.manifest, error)) << c.manifest;
        EXPECT_EQ(error, c.error);
        EXPECT_FALSE(std::filesystem::exists(VLFrameHolder::kBankPath)) << c.manifest;
        EXPECT_FALSE(std::filesystem::exists(VLFrameHolder::kIndexPath)) << c.manifest;
    }
    std::string error;
    EXPECT_FALSE(SpriteBankManifest::Build("absent.txt", "a.bks", "a.dic", "a.frames", error));
    EXPECT_EQ(error, "cannot read the manifest 'absent.txt'");
}

// A vector set's dictionary holds at most 65535 entries: a frame that would pass that is refused
// and leaves the dictionary as it was.
TEST_F(SpriteBankManifestTest, AVectorSetRefusesAFrameThatWouldOverfillItsDictionary) {
    SpriteBankWriter writer;
    writer.BeginSet(SpriteBankWriter::Coding::Vector);
    std::string error;
    // Kept outside the lambda and captured by reference, so the runs of a later frame differ from
    // those of the frames before it.
    uint32_t next = 0;
    // Frames 4 pixels wide, each row a new run of four (no pixel of them pure green).
    const auto frame = [&next](uint32_t runs) {
        std::vector<uint16_t> pixels;
        // The run number is split into its low and high byte, so run 300 is {44, 1, 1, 2} and no
        // two runs are alike.
        for (uint32_t i = 0; i < runs; ++i, ++next)
            pixels.insert(pixels.end(), {static_cast<uint16_t>(next % 256), static_cast<uint16_t>(next / 256), 1, 2});
        return pixels;
    };
    // 15 frames of 4096 new runs make 61440 entries, and the 4095 of the next frame bring them to
    // exactly 65535.
    for (int i = 0; i < 15; ++i) ASSERT_TRUE(writer.AddFrame("f" + std::to_string(i), 4, 4096, frame(4096), error));
    ASSERT_TRUE(writer.AddFrame("last", 4, 4095, frame(4095), error)) << error;  // 65535 entries
    EXPECT_FALSE(writer.AddFrame("over", 4, 2, frame(2), error));
    EXPECT_EQ(error, "the dictionary of the set of 'over' would pass 65535 entries");
    // Runs already in the dictionary still fit.
    EXPECT_TRUE(writer.AddFrame("again", 4, 1, {0, 0, 1, 2}, error)) << error;
    Open();
    WriteBank(writer);
    VLFrameHolder& holder = Load();
    // The count is still 65535, so neither the refused frame nor the repeated run has added an
    // entry.
    EXPECT_EQ(holder.GetDictionarySet(VLSpriteVariantDay).at(0).GetNumberOfEntries(), 65535);
    uint32_t id = 0;
    ASSERT_TRUE(writer.FindFrame("again", id));
    mEngine.LoadMission(holder, VLSpriteBankEngineDouble::kAmbianceDay);
    EXPECT_EQ(Decode(id, VLSpriteVariantDay), (std::vector<uint16_t>{0, 0, 1, 2}));
}

TEST_F(SpriteBankManifestTest, TheCommandLineWritesTheIndexAndNamesBesideTheBank) {
    std::ofstream("bank.txt") << "frame dot 1 1 ffffff\n";
    char program[] = "bankmake", bank[] = "out/sprites.bks", manifest[] = "bank.txt", absent[] = "absent.txt";
    char* usage[] = {program, bank};
    // The exit codes tell the outcomes apart: 2 for a command line without a manifest, 1 for a
    // manifest that cannot be read, 0 for a bank written.
    EXPECT_EQ(SpriteBankManifestMain(2, usage), 2);
    char* missing[] = {program, bank, absent};
    EXPECT_EQ(SpriteBankManifestMain(3, missing), 1);
    std::filesystem::create_directories("out");
    char* good[] = {program, bank, manifest};
    // With only the bank path given, the index and names files take its folder and stem with the
    // endings .dic and .frames; the five-argument call below names both files itself.
    EXPECT_EQ(SpriteBankManifestMain(3, good), 0);
    EXPECT_TRUE(std::filesystem::exists("out/sprites.bks"));
    EXPECT_TRUE(std::filesystem::exists("out/sprites.dic"));
    EXPECT_TRUE(std::filesystem::exists("out/sprites.frames"));
    char index[] = "elsewhere.dic", names[] = "elsewhere.frames";
    char* explicitPaths[] = {program, bank, manifest, index, names};
    EXPECT_EQ(SpriteBankManifestMain(5, explicitPaths), 0);
    EXPECT_TRUE(std::filesystem::exists("elsewhere.dic"));
    EXPECT_TRUE(std::filesystem::exists("elsewhere.frames"));
}

}  // namespace
