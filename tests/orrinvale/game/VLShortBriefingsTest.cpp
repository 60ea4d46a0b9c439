// The short briefings: the two lists and their search, the save part (its bytes, reading back,
// cut streams), the texts from the level's description, the pause menu's widgets, and the game
// object installing its own for the mission's life.
#include "orrinvale/game/VLShortBriefings.h"
#include "orrinvale/game/VLTitbits.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "tests/orrinvale/game/GameFixture.h"
#include "tests/orrinvale/menus/MenuFixture.h"
#include "tests/support/DemoSpeech.h"
#include "tests/support/ReportLog.h"
#include "zozorev/core/KXFile.h"
#include "zozorev/core/MD5.h"
#include "zozorev/core/Toolbox.h"
#include "zozorev/ui/KXUIRendererText.h"
#include "zozorev/ui/KXWidgetLabel.h"
#include "zozorev/ui/KXWidgetMultiPicture.h"

namespace gametest {
namespace {

using Entry = VLShortBriefings::ShortBriefing;

// Serialize both writes and reads, depending on the file's mode, which is why the briefings are
// not const here.
std::vector<uint8_t> Save(VLShortBriefings& briefings) {
    {
        // The inner block ends the file's life before the stream below opens it, so that all the
        // bytes have reached the disk.
        KXFile file("briefings.sav", KXFile::ModeWrite);
        EXPECT_TRUE(briefings.Serialize(file));
    }
    std::ifstream in("briefings.sav", std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Writes the bytes as they are, cut or altered, and answers what Serialize makes of them.
bool Load(VLShortBriefings& briefings, const std::vector<uint8_t>& bytes) {
    // The stream is a temporary, closed at the end of this statement, so the file is complete when
    // it is opened again for reading.
    std::ofstream("briefings.sav", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                           static_cast<std::streamsize>(bytes.size()));
    KXFile file("briefings.sav", KXFile::ModeRead);
    return briefings.Serialize(file);
}

// The first addition of an id decides its list. A later one for the other list is ignored, so 3
// stays in the list of true and 5 in that of false.
TEST(VLShortBriefingsTest, AnIdLivesInOneListOnceAndDoneLooksInBoth) {
    VLShortBriefings briefings(false);
    briefings.AddShortBriefing(3, true);
    briefings.AddShortBriefing(3, false);
    briefings.AddShortBriefing(5, false);
    briefings.AddShortBriefing(5, true);
    EXPECT_EQ(briefings.GetList(true), (std::vector<Entry>{{3, false}}));
    EXPECT_EQ(briefings.GetList(false), (std::vector<Entry>{{5, false}}));
    EXPECT_EQ(briefings.GetShortBriefingNumber(true), 1u);
    EXPECT_TRUE(briefings.HasShortBriefing(5));
    EXPECT_FALSE(briefings.HasShortBriefing(4));
    briefings.DoneShortBriefing(5);
    // No list holds 4, so marking it done must change nothing and add no entry.
    briefings.DoneShortBriefing(4);
    EXPECT_EQ(briefings.GetList(false), (std::vector<Entry>{{5, true}}));
    EXPECT_EQ(briefings.GetList(true), (std::vector<Entry>{{3, false}}));
    // Without a level description every text is the invalid one, and `all` adds nothing.
    EXPECT_EQ(briefings.GetShortBriefingText({3, false}), L"Invalid short briefing ID...");
    EXPECT_EQ(VLShortBriefings(true).GetShortBriefingNumber(true), 0u);
}

TEST(VLShortBriefingsTest, TheSavePartHoldsBothListsAfterTheTag) {
    VLShortBriefings briefings(false);
    briefings.AddShortBriefing(0, true);
    briefings.AddShortBriefing(2, true);
    briefings.AddShortBriefing(1, false);
    briefings.DoneShortBriefing(2);
    const std::vector<uint8_t> bytes = Save(briefings);
    const MD5 tag = Toolbox::MD5_string("VLShortBriefings");
    // After the 16 bytes of the tag, each list takes a four-byte count and five bytes per entry: 4
    // + 2 * 5 and 4 + 5 make 23.
    ASSERT_EQ(bytes.size(), 16u + 23u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 16), tag.raw_digest());
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 16, bytes.end()),
              (std::vector<uint8_t>{2, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 1, 1, 0, 0, 0, 1, 0, 0, 0, 0}));

    VLShortBriefings loaded(false);
    // An entry that is not in the saved bytes: the lists can match below only if loading replaces
    // the old contents instead of adding to them.
    loaded.AddShortBriefing(9, false);
    ASSERT_TRUE(Load(loaded, bytes));
    EXPECT_EQ(loaded.GetList(true), briefings.GetList(true));
    EXPECT_EQ(loaded.GetList(false), briefings.GetList(false));
    EXPECT_EQ(Save(loaded), bytes);
}

TEST(VLShortBriefingsTest, ACutOrSwollenStreamFailsWithAReport) {
    VLShortBriefings briefings(false);
    briefings.AddShortBriefing(0, true);
    briefings.AddShortBriefing(1, false);
    const std::vector<uint8_t> bytes = Save(briefings);
    // Tries each length short of the full 34 bytes, so the cut falls in the tag, in both counts
    // and inside entries.
    for (size_t size = 0; size < bytes.size(); ++size) {
        SCOPED_TRACE(size);
        // A new log for each length, so a report from an earlier cut cannot satisfy the check.
        zrtest::ReportLog reports;
        VLShortBriefings loaded(false);
        EXPECT_FALSE(Load(loaded, std::vector<uint8_t>(bytes.begin(), bytes.begin() + size)));
        // This one is an assert because front() on an empty list would be undefined.
        ASSERT_FALSE(reports.Messages().empty());
        EXPECT_EQ(reports.Messages().front().rfind("Serialize failed reason is ", 0), 0u);
    }
    // A count beyond the bytes left reads no entry; the other list is still read.
    std::vector<uint8_t> swollen = bytes;
    // These are the two low bytes of the first list's count, which becomes 65535.
    swollen[16] = 0xFF;
    swollen[17] = 0xFF;
    // Cuts right after that count. The insertion then skips the first list's only entry and
    // appends the second list, so nine bytes follow a count of 65535.
    swollen.resize(16 + 4);
    swollen.insert(swollen.end(), bytes.begin() + 16 + 4 + 5, bytes.end());
    zrtest::ReportLog reports;
    VLShortBriefings loaded(false);
    EXPECT_FALSE(Load(loaded, swollen));
    EXPECT_TRUE(loaded.GetList(true).empty());
    EXPECT_EQ(reports.Messages().size(), 1u);
}

// The seeds of the fuzz target TitbitRecords, with the map markers' (VLTitbitsTest.cpp).

// With the demo's description of Thornbury and its texts, and a menu window to lay out in.
class VLShortBriefingsMenuTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        OpenScreen(640, 480);
        std::string error;
        ASSERT_TRUE(zrtest::WriteDemoTexts("Data/Text", error)) << error;
        ASSERT_TRUE(mpResources->AttachResourceFile("Data/Text/Level.res"));
        // The shift binds tighter than the or, so 'T' is the low byte and '1' the next one: 0x54 |
        // 0x3100 = 0x3154.
        mCampaign.mulMissionProfileId = 'T' | '1' << 8;
        NewEngine();
    }

    // Answers null for a widget of another class, so the tests check the result before they use
    // it.
    static const KXWidgetLabel<KXUIRendererText>* Label(const KXWidget* widget) {
        return dynamic_cast<const KXWidgetLabel<KXUIRendererText>*>(widget);
    }
};

TEST_F(VLShortBriefingsMenuTest, EveryBriefingOfTheLevelAndItsText) {
    // With true the constructor fills the first list from the level's description. It has three
    // briefings, so 2 is the last valid id and 3 gets the invalid text.
    VLShortBriefings all(true);
    EXPECT_EQ(all.GetList(true), (std::vector<Entry>{{0, false}, {1, false}, {2, false}}));
    EXPECT_EQ(all.GetShortBriefingText({2, false}), L"Take the key of the garden's gate from its guard's purse.");
    EXPECT_EQ(all.GetShortBriefingText({3, false}), L"Invalid short briefing ID...");
}

TEST_F(VLShortBriefingsMenuTest, TheWidgetsLayTheListsOutWithTheSeparatorBetween) {
    VLMenuScreen screen(0, 187, 0, nullptr);
    menutest::TestWindow window(screen);
    window.Create({});
    const KXGeoBoundingBox2D box(20, 30, 420, 400);

    VLShortBriefings briefings(false);
    briefings.AddShortBriefing(0, true);
    briefings.AddShortBriefing(1, true);
    // The labels must be created in list order, since the checks below take them by index.
    briefings.CreateWidgets(&window, box);
    ASSERT_EQ(briefings.GetWidgets().size(), 2u);
    EXPECT_EQ(window.GetWidgetCount(), 2) << "no separator with one list";
    const auto* first = Label(briefings.GetWidgets()[0].get());
    const auto* second = Label(briefings.GetWidgets()[1].get());
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    KXFont* active = window.GetFont("ActiveShortBriefing");
    ASSERT_NE(active, nullptr);
    EXPECT_EQ(first->GetRenderer().GetFont(KXResourceWidgetID(1)), active);
    EXPECT_EQ(first->GetRenderer().mulLayoutFlags, 4u);
    EXPECT_EQ(TopLeft(*first), KXGeoPoint2D(35, 30));
    // The label's height depends on the font and the text, so it is measured and the later
    // positions are worked out from it.
    const float height = first->GetPosition().GetBottomRight().y - 30;
    EXPECT_GT(height, 0.0f);
    EXPECT_EQ(TopLeft(*second), KXGeoPoint2D(35, 30 + height + 3));

    briefings.AddShortBriefing(2, false);
    briefings.DoneShortBriefing(2);
    // Called again without DestroyWidgets: the five widgets counted below show that the first two
    // were replaced, not added to. The pointers first and second are not read after this.
    briefings.CreateWidgets(&window, box);
    // Two active labels, the done label and its picture. The separator is kept outside this list,
    // so the window counts one more.
    ASSERT_EQ(briefings.GetWidgets().size(), 4u);
    EXPECT_EQ(window.GetWidgetCount(), 5);
    // The separator (240 x 9) centred 10 below the second entry; the done entry 20 below it, in
    // the faded font, its picture at the box's left edge.
    const float below = 30 + 2 * (height + 3);
    // Across, the separator starts at 20 + 80 = 100. It ends at below + 19, which leaves 10 before
    // the done entry at below + 29.
    EXPECT_EQ(TopLeft(briefings.GetSeparator()), KXGeoPoint2D(20 + (400 - 240) / 2, below + 10));
    const auto* done = Label(briefings.GetWidgets()[2].get());
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(done->GetRenderer().GetFont(KXResourceWidgetID(1)), window.GetFont("InactiveShortBriefing"));
    // The labels start 15 inside the box whether done or not, which leaves room for the picture on
    // the same line.
    EXPECT_EQ(TopLeft(*done), KXGeoPoint2D(35, below + 9 + 20));
    const auto* mark =
        dynamic_cast<const KXWidgetMultiPicture<KXUIRendererBitmap>*>(briefings.GetWidgets()[3].get());
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->GetRenderer().GetResource(), VLShortBriefings::kDonePicture);
    EXPECT_EQ(TopLeft(*mark), KXGeoPoint2D(20, below + 9 + 20));

    briefings.DestroyWidgets();
    EXPECT_TRUE(briefings.GetWidgets().empty());
    // The separator has to leave the window too, although it is not in the list of widgets.
    EXPECT_EQ(window.GetWidgetCount(), 0);
}

TEST_F(VLShortBriefingsMenuTest, TheGameObjectInstallsItsOwnForTheMissionsLife) {
    mpEngine.reset();
    WriteTestMission();
    zrtest::RecordingShortBriefings former;
    // Both former instances are installed before the game is built, because the game must find
    // them there to put them back when it goes.
    VLShortBriefingsInterface::mpInstance = &former;
    zrtest::RecordingTitbits formerTitbits;
    VLTitbitsInterface::mpInstance = &formerTitbits;
    VLGame& game = Build();
    // The map markers alike.
    ASSERT_NE(game.mpTitbits, nullptr);
    EXPECT_EQ(VLTitbitsInterface::mpInstance, game.mpTitbits.get());
    // The markers have a second static pointer to the same object. When the game goes, this one
    // becomes null, while the interface's pointer returns to the former instance.
    EXPECT_EQ(VLTitbits::mpTitbitsManager, game.mpTitbits.get());
    ASSERT_NE(game.mpShortBriefings, nullptr);
    EXPECT_EQ(VLShortBriefingsInterface::mpInstance, game.mpShortBriefings.get());
    EXPECT_EQ(game.mpShortBriefings->GetShortBriefingNumber(true), 0u);
    mpGame.reset();
    EXPECT_EQ(VLShortBriefingsInterface::mpInstance, &former);
    EXPECT_EQ(VLTitbitsInterface::mpInstance, &formerTitbits);
    EXPECT_EQ(VLTitbits::mpTitbitsManager, nullptr);
    // The former instances are locals of this test, so the static pointers must let go of them
    // before it returns.
    VLShortBriefingsInterface::ResetInstance();
    VLTitbitsInterface::ResetInstance();
}

}  // namespace
}  // namespace gametest
