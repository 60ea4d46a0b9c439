// The demo mission's texts in the menus that show them: its description written by the
// description writer from the demo's source, read by the engine as in a mission, then the long
// pop-ups (beside the sheriff's letter, and without a picture) and the long won debriefing each
// shown over two pages.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/menus/VLMenuDebriefing.h"
#include "orrinvale/menus/VLMenuPopupScroll.h"
#include "tests/orrinvale/menus/OptionsFixture.h"
#include "tests/support/RecordingMessenger.h"
#include "tests/support/SyncPathFinder.h"
#include "zozorev/render/levelresources/CResDataBase.h"

namespace menutest {
namespace {

class VLMenuDemoTextsTest : public OptionsFixture {
protected:
    void SetUp() override {
        OptionsFixture::SetUp();
        UseDemoTexts();
        mCampaign.mulMissionProfileId = 'T' | '1' << 8;
        zrtest::SyncPathFinder::Install();
        mpEngine = std::make_unique<VLEngine>(nullptr, &mSound);
        VLMenuPopupScroll::ResetStatics();
        VLMenuDebriefing::ResetStatics();
    }
    void TearDown() override {
        mpEngine.reset();
        VLPathFinderInterface::ResetFactory();
        VLMenuPopupScroll::ResetStatics();
        VLMenuDebriefing::ResetStatics();
        CResDataBase::RemoveAll();
        CResDataBase::SetBaseIdentifier(0);
        OptionsFixture::TearDown();
    }
    // Each page's text, then OK.
    template <typename Window>
    void ReadPages(int pages) {
        for (int i = 0; i < pages; ++i) {
            mDriver.Wait(2).Check([this](VLMenuScreen& screen) {
                mvecTexts.push_back(static_cast<Window*>(screen.GetLayer(0)[0])->GetTextLabel().GetRenderer().GetText());
            });
            mDriver.Key(VLFocusManager::kKeyReturn);
        }
    }
    void ExpectTwoPagesOf(const std::wstring& text) {
        EXPECT_TRUE(mDriver.IsScriptDone());
        EXPECT_FALSE(mDriver.HasTimedOut());
        ASSERT_EQ(mvecTexts.size(), 2u);
        EXPECT_EQ(mvecTexts[0], text);
        ASSERT_LT(mvecTexts[1].size(), text.size());
        EXPECT_EQ(text.substr(text.size() - mvecTexts[1].size()), mvecTexts[1]);
        mvecTexts.clear();
    }

    zrtest::RecordingMessenger mBus;
    zrtest::Installed<VLMessengerInterface> mInstalledBus{&mBus};
    zrtest::RecordingCampaign mCampaign;
    zrtest::Installed<VLCampaignInterface> mInstalledCampaign{&mCampaign};
    std::unique_ptr<VLEngine> mpEngine;
    std::vector<std::wstring> mvecTexts;
};

TEST_F(VLMenuDemoTextsTest, TheLongTextsOfThornburyTakeTwoPages) {
    EXPECT_NE(VLMenuPopupScroll::GetPicture(1), 0);
    EXPECT_EQ(VLMenuPopupScroll::GetPicture(2), 0);
    ReadPages<VLMenuPopupScroll>(2);
    VLMenuPopupScroll::Display(1);
    ExpectTwoPagesOf(VLMenuPopupScroll::GetText(1));
    ReadPages<VLMenuPopupScroll>(2);
    VLMenuPopupScroll::Display(2);
    ExpectTwoPagesOf(VLMenuPopupScroll::GetText(2));
    // The won debriefing without choices, as the console shows it.
    ReadPages<VLMenuDebriefing>(2);
    VLMenuDebriefing::Display(std::vector<uint32_t>{1}, true, false);
    ExpectTwoPagesOf(VLMenuDebriefing::GetText(1, true));
    // The lost debriefings, one for each way Thornbury is lost (the mission's script chooses).
    EXPECT_EQ(VLMenuDebriefing::GetText(0, false).substr(0, 26), L"Nobody of the band is left");
    EXPECT_EQ(VLMenuDebriefing::GetText(1, false).substr(0, 10), L"Orrin fell");
    EXPECT_EQ(VLMenuDebriefing::GetText(2, false).substr(0, 16), L"Grand Piers fell");
    EXPECT_EQ(VLMenuDebriefing::GetText(3, false).substr(0, 28), L"A townsman of Thornbury lies");
}

}  // namespace
}  // namespace menutest
