// The level description writer: the demo's descriptions read back through the game's readers (the
// description manager from the text folder, the resource manager over the archive), pictures
// given by number, and the faults of a source each named.
#include "tests/support/DemoSpeech.h"
#include "tools/description/LevelDescriptionSource.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/SeedCorpus.h"
#include "tests/zozorev/render/ResourceFixture.h"
#include "zozorev/render/levelresources/CResDataBase.h"
#include "zozorev/render/levelresources/CResDescrManager.h"

namespace {

// Text sources go through leveldescription::Build, which leaves a .red description for the level
// and a shared Level.res archive in the folder it is given. The tests then load a description by
// its level identifier, attach the archive to the fixture's resource manager and follow the
// description's numbers through String and PictureWidth to real texts and pictures. Build has to
// come first, since both readers open what it wrote. A refused source must leave no output and no
// records behind. An identifier packs its characters from the low byte up: 'T' is 0x54 and '1' is
// 0x31, so T1 is 0x3154.
constexpr uint32_t kThornbury = 'T' | '1' << 8;

class LevelDescriptionSourceTest : public ResourceFixture {
protected:
    // The stream is a temporary, so it is flushed and closed at the end of the statement and the
    // file is complete before its name is returned. An older file of the same name is truncated,
    // which lets the fault cases reuse one name.
    static std::string Write(const std::string& name, const std::string& text) {
        std::ofstream(name) << text;
        return name;
    }

    // A failed lookup is recorded without ending the test, and whatever the text then holds goes
    // on to the caller's comparison.
    std::wstring String(uint32_t table, uint32_t index) {
        std::wstring text;
        EXPECT_TRUE(mpResources->GetStringForResource(static_cast<int32_t>(table), index, text));
        return text;
    }

    // Goes in two steps: the resource manager turns the identifier into a surface handle, and
    // mpManager gives that surface's width. An identifier without a surface gives 0, which differs
    // from the widths the tests expect.
    uint16_t PictureWidth(uint32_t identifier) {
        uint32_t handle = 0;
        if (!mpResources->GetSurfaceForResource(static_cast<int32_t>(identifier), 0u, handle)) return 0;
        return mpManager->GetWidth(handle);
    }
};

TEST_F(LevelDescriptionSourceTest, TheDemoDescriptionsReadBackThroughTheGame) {
    std::string error;
    // The recordings must lie in the output folder before Build runs, since a dialogue whose sound
    // file is missing is refused.
    ASSERT_TRUE(zrtest::WriteDemoSpeech("Data/Text"));
    ASSERT_TRUE(leveldescription::Build({zrtest::SourceTreePath("demo/levels/thornbury.description").string()},
                                        "Data/Text", error))
        << error;
    EXPECT_EQ(CResDataBase::GetResourceCnt(), 0u) << "the archive is left empty";

    CResDescrManager descriptions;
    ASSERT_TRUE(descriptions.Load(kThornbury, "Data/Text"));
    const CResDescrManager::SResDescLevel& level = *descriptions.GetLevel(kThornbury);
    ASSERT_TRUE(mpResources->AttachResourceFile("Data/Text/Level.res"));

    EXPECT_EQ(level.mMission.mulText, leveldescription::kArchiveBase);
    EXPECT_EQ(String(level.mMission.mulText, 1), L"Free Grand Piers from the stocks of Thornbury.");
    EXPECT_EQ(PictureWidth(level.mMission.mulPicture), 96u);
    // The count is asserted before index 2, the last of the three, is read.
    ASSERT_EQ(level.mShortBriefing.mulCount, 3u);
    EXPECT_EQ(String(level.mShortBriefing.mulText, 0), L"Free Grand Piers from the stocks.");
    EXPECT_EQ(String(level.mShortBriefing.mulText, 2), L"Take the key of the garden's gate from its guard's purse.");
    ASSERT_EQ(level.mPopup.mvectorPictures.size(), 5u);
    EXPECT_EQ(PictureWidth(level.mPopup.mvectorPictures[0]), 64u);
    EXPECT_EQ(PictureWidth(level.mPopup.mvectorPictures[1]), 80u);
    // A popup without a picture keeps its place in the list with the number 0, so a picture still
    // has the index of its text.
    EXPECT_EQ(level.mPopup.mvectorPictures[2], 0u);
    EXPECT_EQ(PictureWidth(level.mPopup.mvectorPictures[4]), 80u);
    EXPECT_EQ(level.mDebriefing.mulWonCount, 5u);
    // rfind with start position 0 can match at position 0 alone, so a result of 0 means that the
    // text begins with these words.
    EXPECT_EQ(String(level.mDebriefing.mulWonText, 2).rfind(L"Grand Piers walked out of the stocks a free man", 0), 0u);
    // Texts 2 and 4 open alike; this prefix runs on to the words that tell them apart.
    EXPECT_EQ(String(level.mDebriefing.mulWonText, 4).rfind(L"Grand Piers walked out of the stocks a free man, but he and "
                                                            L"Orrin fell",
                                                            0),
              0u);
    EXPECT_EQ(level.mDebriefing.mulLostCount, 4u);
    EXPECT_EQ(String(level.mDebriefing.mulLostText, 2),
              L"Grand Piers fell to the sheriff's men before he could leave Thornbury. The band rides home without "
              L"him, and the village mourns the man who brought back its seed corn.");
    // The dialogues: three speakers over two recordings, and one of speaker 20.
    ASSERT_EQ(level.mvectorDialogues.size(), 2u);
    EXPECT_EQ(level.mvectorDialogues[0].mvectorPortraits, (std::vector<uint32_t>{1, 4, 12}));
    EXPECT_EQ(level.mvectorDialogues[1].mvectorPortraits, (std::vector<uint32_t>{20}));
    EXPECT_EQ(String(level.mvectorDialogues[0].mulText, 2), L"Who goes there? Show yourselves, in the sheriff's name!");
    std::string sample;
    // The sample table is indexed by dialogue line like the text table, so index 2 belongs to the
    // line read just above.
    ASSERT_TRUE(mpResources->GetSampleForResource(static_cast<int32_t>(level.mvectorDialogues[0].mulSamples), 2, sample));
    EXPECT_EQ(sample, "speech_01.wav");
    ASSERT_TRUE(mpResources->GetSampleForResource(static_cast<int32_t>(level.mvectorDialogues[1].mulSamples), 0, sample));
    EXPECT_EQ(sample, "speech_03.wav");
    EXPECT_TRUE(std::filesystem::exists("Data/Text/speech_03.wav"));
}

TEST_F(LevelDescriptionSourceTest, LevelsShareTheArchiveAndPicturesMayBeNumbers) {
    std::filesystem::create_directories("Data/Text");
    // Four bytes are enough here: the build accepts the recording although it holds no sound.
    std::ofstream("Data/Text/hail.wav") << "RIFF";
    const std::string common =
        "mission fill:4x3:ff0000 one two three\nbriefing \"Go \\u00e0 la porte\"\nwon W\nlost L\n";
    const std::string source = Write("levels.description",
                                     "level A1\n" + common +
                                         "popup 0 \"no picture\"\n"
                                         "popup fill:4x3:ff0000 \"the mission's picture again\"\n"
                                         "popup 164 \"the default\"\n"
                                         "dialogue 0 hail.wav 7 \"Halt!\"\n"
                                         "dialogue 0 hail.wav fill:5x5:00ff00 \"Who goes there?\"\n"
                                         "level B\n" +
                                         common);
    std::string error;
    ASSERT_TRUE(leveldescription::Build({source}, "Data/Text", error)) << error;

    CResDescrManager descriptions;
    // Swaps the low byte of T1 for 'A': 0x3154 - 0x54 + 0x41 is 0x3141, the identifier A1. A level
    // of one character, such as B, is just that character's code.
    ASSERT_TRUE(descriptions.Load(kThornbury - 'T' + 'A', "Data/Text"));
    ASSERT_TRUE(descriptions.Load('B', "Data/Text"));
    ASSERT_TRUE(mpResources->AttachResourceFile("Data/Text/Level.res"));
    const CResDescrManager::SResDescLevel& first = *descriptions.GetLevel(kThornbury - 'T' + 'A');
    const CResDescrManager::SResDescLevel& second = *descriptions.GetLevel('B');
    // One record per picture word: the second level's mission picture is the first's.
    EXPECT_EQ(first.mPopup.mvectorPictures,
              (std::vector<uint32_t>{0, first.mMission.mulPicture, 164}));
    EXPECT_EQ(second.mMission.mulPicture, first.mMission.mulPicture);
    // Pictures are shared by their word, but texts are not: the two missions have the same three
    // lines and still get separate text tables.
    EXPECT_NE(second.mMission.mulText, first.mMission.mulText);
    EXPECT_EQ(String(first.mPopup.mulText, 0), L"no picture");
    EXPECT_EQ(String(first.mPopup.mulText, 2), L"the default");
    EXPECT_EQ(String(second.mShortBriefing.mulText, 0), L"Go \u00e0 la porte");
    // Both dialogue lines carry the number 0, so they are two lines of one dialogue.
    ASSERT_EQ(first.mvectorDialogues.size(), 1u);
    // A plain number is passed through as the portrait, while a fill becomes a picture in the
    // archive. Its width of 5 tells it from the mission's picture, which is 4 wide.
    EXPECT_EQ(first.mvectorDialogues[0].mvectorPortraits[0], 7u);
    EXPECT_EQ(PictureWidth(first.mvectorDialogues[0].mvectorPortraits[1]), 5u);
    EXPECT_EQ(String(first.mvectorDialogues[0].mulText, 1), L"Who goes there?");
}

TEST_F(LevelDescriptionSourceTest, FaultsAreNamedAndWriteNothing) {
    // The body of a complete level without its 'level' line, which the last build below puts in
    // front.
    const std::string good = "mission fill:2x2:ffffff a b c\nbriefing B\nwon W\nlost L\n";
    struct Case {
        const char* text;
        // A part of the expected message, looked up with find, so a row may leave out the rest.
        // The missing picture's row gives just the line.
        const char* reason;
    } const cases[] = {
        {"briefing B\n", "line 1: 'briefing' before any level"},
        {"level T1\nwonder W\n", "line 2: unknown record 'wonder'"},
        {"level ABCDE\n", "line 1: a level identifier is 1 to 4 characters"},
        {"level a/\n", "line 1: the level 'a/' names no file"},
        {"level T1\nbriefing\n", "line 2: briefing <text>"},
        {"level T1\nmission missing.tga a b c\n", "line 2: "},
        {"level T1\ndialogue 0 ../x.wav 1 Hi\n", "line 2: a sample is a file name"},
        {"# nothing\n", "at the end: the source describes no level"},
        {"level T1\nmission fill:2x2:ffffff a b c\nbriefing B\nwon W\n", "Level T1: not enough debriefings found."},
        {"level T1\nmission fill:2x2:ffffff a b c\nwon W\nlost L\n", "Level T1: short briefing text missing."},
        {"level T1\ndialogue 0 absent.wav 1 Hi\n" "mission fill:2x2:ffffff a b c\nbriefing B\nwon W\nlost L\n",
         "Level T1: dialog sound file missing."},
    };
    // A wrong record is reported with its line. A level that lacks something has no line to blame,
    // so its message names the level instead.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        EXPECT_FALSE(leveldescription::Build({Write("bad.description", c.text)}, "out", error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_FALSE(std::filesystem::exists("out/Level.res"));
        EXPECT_FALSE(std::filesystem::exists("out/VLLevelT1.red"));
        // The resource database is shared by the whole process, so records left by a refused
        // source would still be there for the next case.
        EXPECT_EQ(CResDataBase::GetResourceCnt(), 0u);
    }
    std::string error;
    EXPECT_FALSE(leveldescription::Build({"absent.description"}, "out", error));
    EXPECT_NE(error.find("absent.description"), std::string::npos) << error;
    // Shows that an accepted source does write a file of this name into the same folder, without
    // which the checks for its absence above would prove nothing.
    ASSERT_TRUE(leveldescription::Build({Write("good.description", "level T1\n" + good)}, "out", error)) << error;
    EXPECT_TRUE(std::filesystem::exists("out/VLLevelT1.red"));
}

}  // namespace
