// A mission's blazon row: the layouts and their rows, the order of held, missing and granted
// blazons with their tooltips, the highlight of newly gained blazons, and the overlay's maker.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orrinvale/menus/VLBlazonSet.h"
#include "orrinvale/menus/VLFocusManager.h"
#include "tests/orrinvale/menus/CampaignMenuFixture.h"
#include "zozorev/ui/KXFrameWnd.h"

namespace menutest {
namespace {

// Checks a row of blazons laid over a plain window, from its geometry to the pictures it shows.
// Each test adds a mission, builds a set on the shared window and calls Create before it reads any
// blazon. The number held goes into the campaign and reaches the pictures through
// UpdateBlazonStatus; SetBlinkingBlazons then changes pictures for a while, with Refresh as its
// clock. The sets are locals of the tests, so they are gone before the fixture's window is.
class VLBlazonSetTest : public CampaignMenuFixture {
protected:
    void SetUp() override {
        CampaignMenuFixture::SetUp();
        mWindow.Create(L"row", KXGeoBoundingBox2D(0, 0, 640, 480), 0);
    }
    // The row's states as letters: N held, E empty, C castle.
    static std::string States(VLBlazonSet& row) {
        // The picture number is the index into the literal: 0 gives E, 1 gives N, 2 gives C. A new
        // picture needs its letter here, since 3 would already append the terminating zero.
        std::string states;
        for (uint32_t i = 0; i < row.GetCount(); ++i) states += "ENC"[row.GetBlazon(i).GetPicture()];
        return states;
    }
    // This writes only the campaign value; the tests follow it with UpdateBlazonStatus before they
    // read the pictures.
    void Hold(int32_t blazons) { Campaign().SetValue(VLCampaign::kBlazonsHeld, blazons); }

    KXFrameWnd mWindow;
};

TEST_F(VLBlazonSetTest, TheLayoutTakesLargeBlazonsOnOneRowOnlyWithRoomToSpare) {
    // The expected numbers follow from blazons 32 or 9 wide with gaps of 5. Six large ones take 6
    // * 32 + 5 * 5 = 217, so the row starts at (300 - 217) / 2 = 41.5. The last three of ten small
    // ones take 37 and start at (100 - 37) / 2 = 31.5, 19 below the row above.
    const struct {
        float width, height;
        uint16_t count;
        bool large;
        uint32_t perRow;
        std::vector<KXGeoPoint2D> corners;  // of the first blazon of each row
        float rowWidth;                      // of the first row
    } rows[] = {
        {300, 50, 6, true, 8, {{41.5f, 0}}, 217},        // 8 > 6 and 50 >= 42: one row of 6
        {300, 50, 8, false, 21, {{96.5f, 0}}, 107},      // 8 is not more than 8
        {300, 41, 6, false, 21, {{110.5f, 0}}, 79},      // too low for a large blazon
        {100, 50, 10, false, 7, {{3.5f, 0}, {31.5f, 19}}, 93},  // rows of 7 and 3, each centred
        {10, 50, 3, false, 1, {{0.5f, 0}, {0.5f, 19}, {0.5f, 38}}, 9},    // narrower than a blazon: one a row
    };
    for (const auto& row : rows) {
        VLMission& mission = AddMission(kAttack, 1, 4, row.count);
        VLBlazonSet set(&mission, &mWindow);
        // Starts as the opposite of the expected answer, so a call that leaves the flag unwritten
        // fails.
        bool large = !row.large;
        EXPECT_EQ(set.ComputeNumberOfBlazonsPerRow(KXGeoBoundingBox2D(0, 0, row.width, row.height), large), row.perRow)
            << row.width << " x " << row.height << ", " << row.count;
        EXPECT_EQ(large, row.large);
        ASSERT_TRUE(set.Create(KXGeoBoundingBox2D(0, 0, row.width, row.height), nullptr));
        // For large blazons the computed number is what would fit, 8 in the first case, while the
        // single row holds only the mission's 6. For small ones it is the real step between rows:
        // with 7 a row, the second starts at blazon 7.
        const uint32_t perRow = row.large ? row.count : row.perRow;
        for (size_t r = 0; r < row.corners.size(); ++r) {
            const KXGeoBoundingBox2D box = set.GetBlazon(static_cast<uint32_t>(r * perRow)).GetPosition();
            EXPECT_EQ(box.GetTopLeft(), row.corners[r]) << row.width << ", row " << r;
            EXPECT_EQ(box.GetBottomRight().x - box.GetTopLeft().x, row.large ? 32 : 9);
        }
        // A first row need not be full: 21 small blazons fit in 300, but with a count of 8 the
        // last one is blazon 7.
        const uint32_t firstRow = std::min<uint32_t>(perRow, row.count);
        const float right = set.GetBlazon(firstRow - 1).GetPosition().GetBottomRight().x;
        EXPECT_FLOAT_EQ(right - row.corners[0].x, row.rowWidth);
        EXPECT_EQ(mWindow.GetWidgetCount(), row.count);
    }
    EXPECT_EQ(mWindow.GetWidgetCount(), 0) << "each row takes its blazons out of the window";
}

TEST_F(VLBlazonSetTest, HeldBlazonsComeFirstThenTheMissingOnesThenTheCastles) {
    // Five blazons, two of them castles. Held ones fill from the left and take over castles once
    // the three others are used up, so 4 held leaves one castle. The extra count adds to the held
    // one, 9 stops at the row's five and -3 counts as none.
    const struct {
        int32_t held;
        uint32_t extra;
        const char* states;
    } rows[] = {
        {0, 0, "EEECC"}, {1, 0, "NEECC"}, {3, 0, "NNNCC"}, {4, 0, "NNNNC"}, {9, 0, "NNNNN"},
        {1, 1, "NNECC"}, {-3, 0, "EEECC"},
    };
    VLMission& mission = AddMission(kAttack, 1, 4, 5, 2);
    VLBlazonSet set(&mission, &mWindow);
    ASSERT_TRUE(set.Create(KXGeoBoundingBox2D(0, 0, 300, 20), nullptr));
    for (const auto& row : rows) {
        Hold(row.held);
        set.UpdateBlazonStatus(row.extra);
        EXPECT_EQ(States(set), row.states) << "held " << row.held << ", extra " << row.extra;
    }
    // One held blazon leaves all three states in the row, at places 0, 1 and 4, so each tooltip
    // can be read.
    Hold(1);
    set.UpdateBlazonStatus(0);
    EXPECT_EQ(set.GetBlazon(0).mstrTooltipText, Toolbox::GetMenuText(VLBlazonSet::kNormalTooltip));
    EXPECT_EQ(set.GetBlazon(1).mstrTooltipText, Toolbox::GetMenuText(VLBlazonSet::kEmptyTooltip));
    EXPECT_EQ(set.GetBlazon(4).mstrTooltipText, Toolbox::GetMenuText(VLBlazonSet::kCastleTooltip));
    EXPECT_TRUE(set.GetBlazon(4).mbTooltip);
    EXPECT_EQ(Toolbox::GetMenuText(VLBlazonSet::kCastleTooltip), L"A blazon the mission grants");
}

TEST_F(VLBlazonSetTest, AHighlightShowsTheCastlesHeldForFiftyRefreshes) {
    VLMission& mission = AddMission(kAttack, 1, 4, 5, 2);
    VLBlazonSet set(&mission, &mWindow);
    ASSERT_TRUE(set.Create(KXGeoBoundingBox2D(0, 0, 300, 20), nullptr));
    Hold(3);
    set.UpdateBlazonStatus(0);
    // Only the two castles can change, though 5 are asked for; 3 held and 2 castles just fit the
    // row of 5.
    set.SetBlinkingBlazons(5);
    EXPECT_EQ(States(set), "NNNNN");
    // The 49 calls stop one short of the end, so the next single Refresh must be the one that
    // brings the castles back.
    for (int i = 0; i < 49; ++i) set.Refresh();
    EXPECT_EQ(States(set), "NNNNN");
    EXPECT_TRUE(set.IsBlinking());
    set.Refresh();
    EXPECT_EQ(States(set), "NNNCC");
    EXPECT_FALSE(set.IsBlinking());
    // Refresh does nothing more: it never toggles.
    for (int i = 0; i < 60; ++i) set.Refresh();
    EXPECT_EQ(States(set), "NNNCC");

    // Held 4: 4 + 2 is more than 5, nothing happens.
    Hold(4);
    set.UpdateBlazonStatus(0);
    set.SetBlinkingBlazons(5);
    EXPECT_FALSE(set.IsBlinking());
    EXPECT_EQ(States(set), "NNNNC");

    // A status update during the highlight overwrites the pictures; the end turns the same ones
    // back into castles.
    Hold(1);
    set.UpdateBlazonStatus(0);
    // Asking for 1 turns only the first castle, at place 3, and leaves the empty places before it
    // alone.
    set.SetBlinkingBlazons(1);
    EXPECT_EQ(States(set), "NEENC");
    set.UpdateBlazonStatus(0);
    EXPECT_EQ(States(set), "NEECC");
    for (int i = 0; i < 50; ++i) set.Refresh();
    EXPECT_EQ(States(set), "NEECC");
}

TEST_F(VLBlazonSetTest, AMissionWithoutBlazonsHasNoRowAndTheBarGetsRowsThroughTheMaker) {
    VLMission& none = AddMission(kRescue, 2, 4, 0);
    VLBlazonSet empty(&none, &mWindow);
    EXPECT_TRUE(empty.Create(KXGeoBoundingBox2D(0, 0, 300, 50), nullptr));
    // With no blazons in the set, these three calls must get by without touching one.
    empty.UpdateBlazonStatus(3);
    empty.SetBlinkingBlazons(2);
    empty.Refresh();
    EXPECT_EQ(mWindow.GetWidgetCount(), 0);

    VLMission& mission = AddMission(kAttack, 1, 4, 3);
    // Declared before the row, so it outlives the row that was given its address.
    VLFocusManager focus(VLFocusManager::Horizontal);
    VLBlazonSet::RegisterMaker();
    std::unique_ptr<VLBlazonSetInterface> row(VLBlazonSetInterface::Make(&mission, &mWindow));
    // The maker is shared by the whole program; it is reset as soon as the row exists, before an
    // assertion can leave the test early.
    VLBlazonSetInterface::ResetMaker();
    // Also guards the static_cast at the end of the test, which relies on the maker having built
    // this very type.
    ASSERT_NE(dynamic_cast<VLBlazonSet*>(row.get()), nullptr);
    ASSERT_TRUE(row->Create(KXGeoBoundingBox2D(0, 0, 300, 50), &focus));
    EXPECT_EQ(mWindow.GetWidgetCount(), 3);
    EXPECT_TRUE(focus.IsWidgetToIgnore(&static_cast<VLBlazonSet*>(row.get())->GetBlazon(0)));
}

}  // namespace
}  // namespace menutest
