// The alert: each soldier's level counted level-wide, the music the overall level asks for (forced
// or raised, quiet or alert on green by the level's forest flag, never in the band's own forest),
// the civilians who count for nothing, and the view colour.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/AIWorld.h"

namespace {

using zrtest::TestNPC;

// mSound.mCalls records the sound requests as strings in order, so comparing the whole vector also
// catches a request too many.
class VLAIAlertTest : public zrtest::AIWorld {
protected:
    // Start runs in here, so a test loads its own options and adds further NPCs before calling
    // this. The log is cleared last, leaving only what the alert changes ask for.
    void TwoSoldiers() {
        mpFirst = AddNPC(TestNPC::kSoldier, KXGeoPoint2D(400.0f, 400.0f));
        mpSecond = AddNPC(TestNPC::kSoldier, KXGeoPoint2D(450.0f, 400.0f));
        Start();
        mSound.mCalls.clear();
    }
    // In the order green, yellow, red: {0, 1, 0} is one soldier in yellow.
    std::vector<uint16_t> Counts() const {
        return {AI().muwGreenAlertSoldiers.load(), AI().muwYellowAlertSoldiers.load(), AI().muwRedAlertSoldiers.load()};
    }
    const VLAIStatics& AI() const { return *mpAI; }

    TestNPC* mpFirst = nullptr;
    TestNPC* mpSecond = nullptr;
};

TEST_F(VLAIAlertTest, YellowAgainChangesNoCountAndNoMusic) {
    TwoSoldiers();
    // The starting green was never counted, so leaving it must take nothing off: the unsigned
    // 16-bit count would wrap from 0 to 65535.
    mpFirst->SetAlertStatus(ALERT_YELLOW, 0);
    EXPECT_EQ(Counts(), (std::vector<uint16_t>{0, 1, 0})) << "a soldier starts green without being counted";
    EXPECT_EQ(mSound.mCalls, std::vector<std::string>{"SetMusicMode(1)"});
    mpFirst->SetAlertStatus(ALERT_YELLOW, VLArtificialIntelligence::AlertForceMusic);
    EXPECT_EQ(Counts(), (std::vector<uint16_t>{0, 1, 0}));
    EXPECT_EQ(mSound.mCalls.size(), 1u);
    mpFirst->SetAlertStatus(ALERT_GREEN, 0);
    EXPECT_EQ(Counts(), (std::vector<uint16_t>{1, 0, 0}));
}

TEST_F(VLAIAlertTest, TheFirstSoldierInRedAsksForFightAndTheLastToCalmDownForQuiet) {
    TwoSoldiers();
    mpFirst->SetAlertStatus(ALERT_RED, 0);
    mpSecond->SetAlertStatus(ALERT_RED, 0);
    // Red falls from 2 to 1, so the overall level stays red and no music is asked for.
    mpFirst->SetAlertStatus(ALERT_GREEN, 0);
    EXPECT_EQ(mSound.mCalls, std::vector<std::string>{"SetMusicMode(2)"}) << "one is still red";
    // The last red goes: one green and one yellow make the overall level yellow, mode 1.
    mpSecond->SetAlertStatus(ALERT_YELLOW, 0);
    // With the flag, the change goes out as ForceMusicMode instead of SetMusicMode.
    mpSecond->SetAlertStatus(ALERT_GREEN, VLArtificialIntelligence::AlertForceMusic);
    EXPECT_EQ(mSound.mCalls, (std::vector<std::string>{"SetMusicMode(2)", "SetMusicMode(1)", "ForceMusicMode(0)"}));
    EXPECT_EQ(Counts(), (std::vector<uint16_t>{2, 0, 0}));
}

TEST_F(VLAIAlertTest, OnTheBandsLevelsGreenMeansAlertMusicAndInElmswoldTheAlertNeverChangesIt) {
    Options forest;
    forest.mbForest = true;
    Load(forest);
    TwoSoldiers();
    mpFirst->SetAlertStatus(ALERT_RED, 0);
    // Green asks for mode 1 here, not 0, because of mbForest.
    mpFirst->SetAlertStatus(ALERT_GREEN, 0);
    EXPECT_EQ(mSound.mCalls, (std::vector<std::string>{"SetMusicMode(2)", "SetMusicMode(1)"}));

    mSound.mCalls.clear();
    mCampaign.mulMissionLocation = 8;
    mpSecond->SetAlertStatus(ALERT_RED, VLArtificialIntelligence::AlertForceMusic);
    mpSecond->SetAlertStatus(ALERT_GREEN, VLArtificialIntelligence::AlertForceMusic);
    EXPECT_TRUE(mSound.mCalls.empty());
    // The level itself still changes, so the empty log does not come from an ignored call.
    EXPECT_EQ(mpSecond->mAlert, ALERT_GREEN);
}

TEST_F(VLAIAlertTest, CiviliansCountForNothingAndEveryNPCsViewTakesItsLevelUnlessAskedNot) {
    TestNPC* civilian = AddNPC(TestNPC::kCivilian, KXGeoPoint2D(300.0f, 300.0f));
    TwoSoldiers();
    civilian->SetAlertStatus(ALERT_RED, 0);
    EXPECT_EQ(civilian->mAlert, ALERT_RED);
    EXPECT_EQ(civilian->mView.meAlert, ALERT_RED);
    EXPECT_EQ(Counts(), (std::vector<uint16_t>{0, 0, 0}));
    EXPECT_TRUE(mSound.mCalls.empty());

    // The flag holds back only the view's colour; the soldier's own level still moves to yellow.
    mpFirst->SetAlertStatus(ALERT_YELLOW, VLArtificialIntelligence::AlertKeepViewColour);
    EXPECT_EQ(mpFirst->mAlert, ALERT_YELLOW);
    EXPECT_EQ(mpFirst->mView.meAlert, ALERT_GREEN) << "the view keeps its colour";
}

}  // namespace
