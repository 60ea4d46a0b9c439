// The camp's information popup: the rows of skill pictures a character shows, its backgrounds,
// and its place kept on the screen.
#include <gtest/gtest.h>

#include <string>

#include "orrinvale/game/VLInfoPopup.h"
#include "tests/orrinvale/game/PortraitFixture.h"

namespace gametest {
namespace {

class VLInfoPopupTest : public PortraitTest {
protected:
    void SetUp() override {
        PortraitTest::SetUp();
        ASSERT_TRUE(mPopup.Create());
    }
    // What shows: 's' or 'l' for the background, then the fighting and shooting rows' counts.
    std::string Shown() {
        std::string shown;
        if (!mPopup.IsExcluded(&mPopup.mpictureSmallBackground)) shown += 's';
        if (!mPopup.IsExcluded(&mPopup.mpictureLargeBackground)) shown += 'l';
        for (auto* row : {mPopup.mapictureFighting, mPopup.mapictureShooting}) {
            int count = 0;
            for (uint32_t i = 0; i < VLInfoPopup::kRowLength; ++i) count += mPopup.IsExcluded(&row[i]) ? 0 : 1;
            shown += std::to_string(count);
        }
        return shown;
    }
    PC* Character(uint32_t fighting, uint32_t shooting, bool bow) {
        PC* pc = MakePC(L"Orrin");
        pc->GetDescription()->mStatus.SetCapacity(VLHumanStatus::Fighting, fighting);
        pc->GetDescription()->mStatus.SetCapacity(VLHumanStatus::Shooting, shooting);
        pc->mulActions = bow ? 1u << 1 : 0u;
        return pc;
    }

    VLInfoPopup mPopup;
};

TEST_F(VLInfoPopupTest, TheRowsShowAPicturePerTwentyLevelsAndTheBowAddsTheShootingRow) {
    EXPECT_EQ(Shown(), "sl00");  // both backgrounds until the first Update
    const struct {
        uint32_t fighting, shooting;
        bool bow;
        const char* shown;
    } rows[] = {
        {45, 90, false, "s30"}, {0, 100, true, "l15"}, {19, 20, true, "l12"}, {80, 79, true, "l54"}, {100, 0, false, "s50"},
    };
    for (const auto& row : rows) {
        mPopup.Update(Character(row.fighting, row.shooting, row.bow));
        EXPECT_EQ(Shown(), row.shown) << row.fighting << " " << row.shooting;
    }
    const KXGeoBoundingBox2D place = mPopup.GetPosition();
    mPopup.Update(nullptr);
    EXPECT_EQ(Shown(), "00");
    EXPECT_EQ(mPopup.GetPosition(), place);
}

TEST_F(VLInfoPopupTest, ThePopupIsPulledBackOntoTheScreenOnlyOnItsRightAndBottom) {
    const struct {
        float x, y;
        float left, top;
    } rows[] = {
        {200, 300, 225, 310},         // the offset (25, 10)
        {1004, 300, 1024 - 91, 310},  // 20 from the right edge: its right edge on the screen's
        {500, 760, 525, 768 - 42},    // the whole box's height, whatever shows
        {-40, -30, -15, -20},         // never moved onto the screen on the left or top
    };
    for (const auto& row : rows) {
        mPopup.SetPosition(KXGeoPoint2D(row.x, row.y));
        EXPECT_EQ(mPopup.GetPosition().GetTopLeft(), KXGeoPoint2D(row.left, row.top)) << row.x << ", " << row.y;
        EXPECT_EQ(mPopup.GetPosition().GetBottomRight().x - mPopup.GetPosition().GetTopLeft().x, 91.0f);
    }
    // The pictures follow the window.
    mPopup.SetPosition(KXGeoPoint2D(100, 100));
    EXPECT_EQ(mPopup.mapictureShooting[1].GetPosition().GetTopLeft(), KXGeoPoint2D(125 + 5 + 16, 110 + 22));
}

}  // namespace
}  // namespace gametest
