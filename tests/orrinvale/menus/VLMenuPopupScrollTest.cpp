// The parchment pop-up driven through the input queue as a player would: the keys that close it,
// its picture, its pages (with and without a picture), an empty text, the tint of a second pop-up
// in the same world frame, the level's texts and their error texts, and the sequence command that
// goes on only after the last page.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orrinvale/engine/VLSequenceElementGeneric.h"
#include "orrinvale/menus/VLMenuPopupScroll.h"
#include "orrinvale/menus/VLMenus.h"
#include "tests/orrinvale/menus/MissionMenuFixture.h"

namespace menutest {
namespace {

using Popup = VLMenuPopupScroll;

class VLMenuPopupScrollTest : public MissionMenuFixture {
protected:
    // What each page showed: its text, its picture and the text's reserved rectangle.
    struct Page {
        std::wstring text;
        int32_t picture;
        KXGeoVector2D corner;
        std::wstring left;
    };
    // Every page is looked at, then closed with Return; `pages` pages are expected.
    void ReadPages(int pages) {
        for (int i = 0; i < pages; ++i) {
            mDriver.Wait(2).Check([this](VLMenuScreen& screen) {
                Popup* popup = Top<Popup>(screen);
                auto& renderer = popup->GetTextLabel().GetRenderer();
                mvecPages.push_back(
                    {renderer.GetText(), popup->GetPictureResource(), renderer.GetDroppedInitialDimensions(),
                     renderer.GetTextLeft()});
            });
            mDriver.Key(VLFocusManager::kKeyReturn);
        }
    }
    void ExpectDone() {
        EXPECT_TRUE(mDriver.IsScriptDone());
        EXPECT_FALSE(mDriver.HasTimedOut());
    }
    std::vector<Page> mvecPages;
};

TEST_F(VLMenuPopupScrollTest, ReturnKeypadEnterAndEscapeActAsOK) {
    for (const uint16_t key : {VLFocusManager::kKeyReturn, VLFocusManager::kKeyKeypadEnter, VLFocusManager::kKeyEscape}) {
        SCOPED_TRACE(key);
        uint32_t layers = 0;
        mDriver.Wait(2).Check([&](VLMenuScreen& screen) { layers = static_cast<uint32_t>(screen.GetLayerCount()); });
        mDriver.Key(key);
        Popup::Display(2);
        EXPECT_EQ(layers, 1u);
        ExpectDone();
    }
}

TEST_F(VLMenuPopupScrollTest, PicturesComeFromTheLevelsListWith164PastIt) {
    const int32_t shield = static_cast<int32_t>(Level()->mPopup.mvectorPictures[0]);
    ASSERT_NE(shield, 0);
    EXPECT_EQ(Popup::GetPicture(0), shield);
    EXPECT_EQ(Popup::GetPicture(1), 0);  // entry 0: no picture
    EXPECT_EQ(Popup::GetPicture(4), 164);
    EXPECT_EQ(Popup::GetDefaultPicture(), 164);
    // A gap of the list is no picture either.
    Level()->mPopup.mvectorPictures[2] = CResDescrManager::kNone;
    EXPECT_EQ(Popup::GetPicture(2), 0);

    // The window holds the picture only when there is one, top-right at (446, 50).
    VLMenuScreen screen(0, 0, false, false, nullptr);
    {
        Popup popup(&screen, 0u, "", Popup::kAlignJustified);
        ASSERT_TRUE(popup.Create());
        const KXGeoBoundingBox2D& box = popup.GetPicture().GetPosition();
        EXPECT_EQ(box.GetTopLeft(), KXGeoPoint2D(346, 50));
        EXPECT_EQ(box.GetBottomRight(), KXGeoPoint2D(446, 170));
        EXPECT_EQ(popup.GetTextLabel().GetRenderer().GetDroppedInitialDimensions(), KXGeoVector2D(120, 135));
        EXPECT_EQ(popup.GetOwnedWidgets().size(), 3u);
        EXPECT_TRUE(popup.GetFocusManager().IsWidgetToIgnore(&popup.GetPicture()));
    }
    {
        Popup popup(&screen, 1u, "", Popup::kAlignJustified);
        ASSERT_TRUE(popup.Create());
        EXPECT_EQ(popup.GetOwnedWidgets().size(), 2u);
        EXPECT_EQ(popup.GetTextLabel().GetRenderer().GetDroppedInitialDimensions(), KXGeoVector2D(0, 0));
    }
    {
        Popup popup(&screen, 7u, "", Popup::kAlignJustified);
        ASSERT_TRUE(popup.Create());
        EXPECT_EQ(popup.GetPictureResource(), 164);
    }
}

TEST_F(VLMenuPopupScrollTest, TheSecondPageStartsAtTheFirstWordNotPlacedWithTheSamePicture) {
    ReadPages(2);
    Popup::Display(0u);
    ExpectDone();
    ASSERT_EQ(mvecPages.size(), 2u);
    EXPECT_EQ(mvecPages[0].text, Chronicle(kLongText));
    ASSERT_FALSE(mvecPages[0].left.empty());
    EXPECT_EQ(mvecPages[1].text, mvecPages[0].left);
    // The first page's text is its placed words followed by what it left.
    const std::wstring& whole = mvecPages[0].text;
    EXPECT_EQ(whole.substr(whole.size() - mvecPages[0].left.size()), mvecPages[0].left);
    EXPECT_EQ(whole[whole.size() - mvecPages[0].left.size() - 1], L' ');
    for (const Page& page : mvecPages) {
        EXPECT_EQ(page.picture, static_cast<int32_t>(Level()->mPopup.mvectorPictures[0]));
        EXPECT_EQ(page.corner, KXGeoVector2D(120, 135));
    }
    EXPECT_TRUE(mvecPages[1].left.empty());
}

TEST_F(VLMenuPopupScrollTest, PicturelessTextsPageToo) {
    // A level text whose picture entry is 0, and a given text (the camp report's form).
    ReadPages(2);
    Popup::Display(1);
    ReadPages(2);
    Popup::Display(Chronicle(kLongText), "Debrief", Popup::kAlignLeft);
    ExpectDone();
    ASSERT_EQ(mvecPages.size(), 4u);
    for (int i : {0, 2}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(mvecPages[i].picture, 0);
        EXPECT_FALSE(mvecPages[i].left.empty());
        EXPECT_EQ(mvecPages[i + 1].text, mvecPages[i].left);
        EXPECT_TRUE(mvecPages[i + 1].left.empty());
    }
}

TEST_F(VLMenuPopupScrollTest, AnEmptyTextShowsNoWindowAndStampsTheFrame) {
    Engine().mulFrameCounter = 41;
    EXPECT_TRUE(Popup::NeededBkgndColorization());
    Popup::Display(L"", "", Popup::kAlignJustified);
    EXPECT_EQ(mDriver.GetPasses(), 0u);
    EXPECT_EQ(Popup::GetLastFrame(), 41u);
    EXPECT_FALSE(Popup::NeededBkgndColorization());
    Popup::Initialize();
    EXPECT_TRUE(Popup::NeededBkgndColorization());
}

TEST_F(VLMenuPopupScrollTest, APageThatPlacesNothingEndsTheText) {
    // Text 3's picture fills the text's box: its page places nothing, and would come back for
    // ever; the driver's watchdog would end the run after 500 passes.
    ReadPages(1);
    Popup::Display(3);
    ExpectDone();
    ASSERT_EQ(mvecPages.size(), 1u);
    EXPECT_EQ(mvecPages[0].left, mvecPages[0].text);
    EXPECT_LT(mDriver.GetPasses(), 20u);
}

TEST_F(VLMenuPopupScrollTest, ASecondPopupInTheSameFrameKeepsTheFirstsBackground) {
    Engine().mulFrameCounter = 7;
    for (int page = 0; page < 2; ++page) {
        mpManager->Fill(0, nullptr, 0x7BEF, 0);
        mpManager->Flip();
    }
    std::vector<uint16_t> corners;
    const auto look = [&] {
        mDriver.Wait(2).Check([&](VLMenuScreen& screen) { corners.push_back(Pixel(screen.GetBackgroundSurface(), 2, 2)); });
        mDriver.Key(VLFocusManager::kKeyReturn);
    };
    look();
    Popup::Display(2);
    EXPECT_EQ(mGame.Count("Refresh"), 1u);
    look();
    Popup::Display(2);
    EXPECT_EQ(mGame.Count("Refresh"), 1u);  // neither redrawn nor tinted again
    Engine().mulFrameCounter = 8;
    look();
    Popup::Display(2);
    EXPECT_EQ(mGame.Count("Refresh"), 2u);
    ExpectDone();
    ASSERT_EQ(corners.size(), 3u);
    EXPECT_NE(corners[0], 0x7BEF);
    EXPECT_EQ(corners[1], corners[0]);
    EXPECT_NE(corners[2], corners[1]);  // tinted once more
}

TEST_F(VLMenuPopupScrollTest, TheLevelsTextsAndTheirErrorTexts) {
    EXPECT_EQ(Popup::GetText(2), L"The sheriff has doubled the guard at the gate.");
    EXPECT_EQ(Popup::GetText(4), L"Invalid popup text ID...");
    Level()->mPopup.mulText = 4999;
    EXPECT_EQ(Popup::GetText(0), L"Unable to find the text...");
    mCampaign.mulMissionProfileId = 'N' | ('o' << 8);  // no description file
    EXPECT_EQ(Popup::GetText(0), L"No popup texts for the current level !");
    EXPECT_EQ(Popup::GetPicture(0), 164);
    // Nothing to show of a level without description.
    Popup::DisplayAll();
    EXPECT_EQ(mDriver.GetPasses(), 0u);
}

TEST_F(VLMenuPopupScrollTest, DisplayAllShowsEveryTextOfTheLevelOnOneScreen) {
    ReadPages(2 + 2 + 1 + 1);
    Popup::DisplayAll();
    ExpectDone();
    ASSERT_EQ(mvecPages.size(), 6u);
    EXPECT_EQ(mvecPages[4].text, Popup::GetText(2));
}

TEST_F(VLMenuPopupScrollTest, ThroughCommand16TheSequenceGoesOnAfterTheLastPage) {
    VLMenus menus;
    zrtest::Installed<VLMenusInterface> installed(&menus);
    VLSequenceElementGeneric element(1, VLcommand(16), nullptr);
    element.SetProperty(VLfield(Popup::kTextProperty), int32_t{0});
    std::vector<VLsequenceState> states;
    for (int i = 0; i < 2; ++i) {
        mDriver.Wait(2).Check([&](VLMenuScreen&) { states.push_back(element.GetState()); });
        mDriver.Key(VLFocusManager::kKeyReturn);
    }
    Engine().PerformExecuteCommand(&element);
    ExpectDone();
    ASSERT_EQ(states.size(), 2u);
    EXPECT_NE(states[0], VLSequenceElement::StateFinished);
    EXPECT_NE(states[1], VLSequenceElement::StateFinished);
    EXPECT_EQ(element.GetState(), VLSequenceElement::StateFinished);
}

}  // namespace
}  // namespace menutest
