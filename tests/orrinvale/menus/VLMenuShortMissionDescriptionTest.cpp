// The short description of a pointed place: its place after the pointer, kept on the screen; the
// turns icon; the mission's short text and its fixed texts; the blazon row built, dropped and kept
// up to date.
#include <gtest/gtest.h>

#include "orrinvale/menus/VLBlazonSet.h"
#include "orrinvale/menus/VLMenuShortMissionDescription.h"
#include "tests/orrinvale/menus/CampaignMenuFixture.h"
#include "zozorev/input/KXThreadedInput.h"

namespace menutest {
namespace {

class VLMenuShortMissionDescriptionTest : public CampaignMenuFixture {
protected:
    void SetUp() override {
        CampaignMenuFixture::SetUp();
        mpScreen = std::make_unique<VLMenuScreen>(0, 189, 0, nullptr);
        mpWindow = std::make_unique<VLMenuShortMissionDescription>(mpScreen.get());
        ASSERT_TRUE(mpWindow->Create());
    }
    void TearDown() override {
        mpWindow.reset();
        mpScreen.reset();
        CampaignMenuFixture::TearDown();
    }
    std::unique_ptr<VLMenuScreen> mpScreen;
    std::unique_ptr<VLMenuShortMissionDescription> mpWindow;
};

TEST_F(VLMenuShortMissionDescriptionTest, TheWindowFollowsThePointerAndStaysOnTheScreen) {
    const struct {
        float x, y;
        KXGeoPoint2D corner;
    } rows[] = {
        {600, 450, {420, 380}},  // 845 x 575 would leave the screen: moved left 205, up 95
        {10, 10, {35, 35}},
        {300, 100, {325, 125}},
        {639, 10, {420, 35}},
    };
    for (const auto& row : rows) {
        KXThreadedInput::mpointPosition = KXGeoPoint2D(row.x, row.y);
        mpWindow->TrackMousePosition();
        EXPECT_EQ(mpWindow->GetPosition().GetTopLeft(), row.corner) << row.x << ", " << row.y;
        EXPECT_EQ(mpWindow->GetPosition().GetBottomRight(), row.corner + KXGeoVector2D(220, 100));
    }
    // The widgets move with the window.
    EXPECT_EQ(mpWindow->GetTurnsIcon().GetPosition().GetTopLeft(), KXGeoPoint2D(429, 43));
}

TEST_F(VLMenuShortMissionDescriptionTest, TheIconTellsTheTurnsLeftAfterThisOne) {
    const struct {
        uint16_t age;
        uint32_t picture;
    } rows[] = {{0, 4}, {1, 3}, {2, 2}, {3, 1}, {4, 0}, {5, 4}, {9, 4}};
    for (const auto& row : rows) {
        VLMission& mission = AddMission(kRescue, 2, 4);
        mission.mpProfile->muwAgeLimit = 5;
        mission.muwAge = row.age;
        mpWindow->SetMission(&mission);
        EXPECT_EQ(mpWindow->GetTurnsIcon().GetPicture(), row.picture) << "age " << row.age;
    }
}

TEST_F(VLMenuShortMissionDescriptionTest, TheShortTextComesFromTheMissionsDescription) {
    VLMission& rescue = AddMission(kRescue, 2, 4);
    mpWindow->SetMission(&rescue);
    EXPECT_EQ(mpWindow->GetText().GetRenderer().GetText(), L"The stocks short");
    VLMission& unknown = AddMission(MissionId('X', '9'), 2, 4);
    mpWindow->SetMission(&unknown);
    EXPECT_EQ(mpWindow->GetText().GetRenderer().GetText(), L"Unable to get the dynamic resouces...");
    // A description whose text table lacks the string.
    mpEngine->GetDynResources(kRescue)->mMission.mulText = 99999;
    VLMission& broken = AddMission(kRescue, 2, 4);
    mpWindow->SetMission(&broken);
    EXPECT_EQ(mpWindow->GetText().GetRenderer().GetText(), L"Invalid resource ID...");
}

TEST_F(VLMenuShortMissionDescriptionTest, ABlazonMissionBringsItsRowAndAnotherDropsIt) {
    VLMission& attack = AddMission(kAttack, 1, 6, 4, 1);
    VLMission& rescue = AddMission(kRescue, 2, 4);
    const int32_t before = mpWindow->GetWidgetCount();
    mpWindow->SetMission(&attack);
    ASSERT_NE(mpWindow->GetBlazonSet(), nullptr);
    EXPECT_EQ(mpWindow->GetWidgetCount(), before + 4);
    EXPECT_EQ(mpWindow->GetBlazonSet()->GetBlazon(0).GetPicture(), VLBlazonSet::kEmpty);
    // A blazon bought meanwhile shows held when the place is pointed at again; the row stays.
    VLBlazonSet* row = mpWindow->GetBlazonSet();
    Campaign().SetValue(VLCampaign::kBlazonsHeld, 1);
    mpWindow->SetMission(&attack);
    EXPECT_EQ(mpWindow->GetBlazonSet(), row);
    EXPECT_EQ(row->GetBlazon(0).GetPicture(), VLBlazonSet::kNormal);
    mpWindow->SetMission(&rescue);
    EXPECT_EQ(mpWindow->GetBlazonSet(), nullptr);
    EXPECT_EQ(mpWindow->GetWidgetCount(), before);
}

}  // namespace
}  // namespace menutest
