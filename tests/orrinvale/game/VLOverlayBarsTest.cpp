// The camp's and the missions' bars at the top of the overlay: the blazon bar's mission and row,
// and the requirements panel's records, marks and layout.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "orrinvale/campaign/VLCharacterProfile.h"
#include "orrinvale/campaign/VLMission.h"
#include "orrinvale/campaign/VLMissionProfile.h"
#include "orrinvale/game/VLWidgetBlazonBar.h"
#include "orrinvale/game/VLWidgetRequirements.h"
#include "tests/orrinvale/game/PortraitFixture.h"

namespace gametest {
namespace {

// --- The blazon bar ------------------------------------------------------------------------------

class VLWidgetBlazonBarTest : public PortraitTest {
protected:
    // Sets up three missions of which the first alone has the attack type, and swaps the factory
    // behind the bar's row for one that makes recording rows. Both must be in place before a test
    // creates its bar, since the row is already there when Create returns.
    void SetUp() override {
        PortraitTest::SetUp();
        // The maker is a static pointer, so the lambda captures nothing and takes all it needs
        // from its arguments. The recording row notes its mission, its window and the calls it
        // receives, and the tests read these back.
        VLBlazonSetInterface::mpMaker = [](const VLMission* mission, KXFrameWnd* window) -> VLBlazonSetInterface* {
            return new zrtest::RecordingBlazonSet(mission, window);
        };
        // A mission holds a plain pointer to its profile. Both arrays are members of the fixture,
        // so the profiles outlive the bars that the tests keep as locals.
        for (int i = 0; i < 3; ++i) mMissions[i].mpProfile = &mProfiles[i];
        mProfiles[0].meType = VLMission::TypeAttack;  // produces blazons
        mProfiles[1].meType = VLMission::TypeHistorical;
        mProfiles[2].meType = VLMission::TypeHistorical;
    }
    void TearDown() override {
        // The static maker would outlive this fixture and hand recording rows to later tests, so
        // it is put back here.
        VLBlazonSetInterface::ResetMaker();
        PortraitTest::TearDown();
    }
    // The mission the bar's row shows, as its index here; -1 for no row.
    int Shown(const VLWidgetBlazonBar& bar) const {
        // The cast gives null both when the bar has no row and when its row is of another class,
        // and either one reads as -1.
        const auto* row = dynamic_cast<const zrtest::RecordingBlazonSet*>(bar.GetBlazonSet());
        if (row == nullptr) return -1;
        for (int i = 0; i < 3; ++i)
            if (row->mpMission == &mMissions[i]) return i;
        // A row with a mission outside the three answers 9, which no test expects, so it fails
        // differently from a missing row.
        return 9;
    }

    VLMissionProfile mProfiles[3];
    VLMission mMissions[3];
};

TEST_F(VLWidgetBlazonBarTest, TheBarShowsTheBlazonMissionElseTheConversionsElseAProducingCurrentOne) {
    // The first three columns are indexes into mMissions, with -1 for a null pointer in the first
    // two. The current mission is always set, so its column needs no -1.
    const struct {
        int blazon, selected, current;
        bool conversion;
        int shown;
    } rows[] = {
        {-1, -1, 1, false, -1},  // no blazon mission, no conversion, a current mission making none
        {-1, -1, 0, false, 0},   // the current mission produces blazons
        {-1, 2, 1, true, 2},     // conversion: the selected mission
        {-1, -1, 0, true, -1},   // conversion without a selected mission: none
        {1, 2, 0, true, 1},      // a blazon mission in both modes
        {1, 2, 0, false, 1},
    };
    for (const auto& row : rows) {
        mCampaign.mpBlazonMission = row.blazon < 0 ? nullptr : &mMissions[row.blazon];
        mCampaign.mpSelectedMission = row.selected < 0 ? nullptr : &mMissions[row.selected];
        mCampaign.mpCurrentMission = &mMissions[row.current];
        mGame.mbMenToBlazons = row.conversion;
        // A new bar for each row of the table, made after the campaign's pointers and the
        // conversion flag are set, so no choice carries over from the row before.
        VLWidgetBlazonBar bar;
        ASSERT_TRUE(bar.Create(KXGeoBoundingBox2D(0, 0, 1024, 150)));
        EXPECT_EQ(Shown(bar), row.shown) << row.blazon << row.selected << row.current << row.conversion;
        // Both calls are also made on bars that ended up without a row, as in the first and fourth
        // cases, where they have nothing to pass on and must simply return.
        bar.UpdateBlazonStatus(2);
        bar.SetBlinkingBlazons(1);
        if (const auto* set = dynamic_cast<const zrtest::RecordingBlazonSet*>(bar.GetBlazonSet())) {
            EXPECT_EQ(set->mpWindow, &bar);
            // Create leaves the first record and the two calls above leave one each, which makes
            // three.
            EXPECT_EQ(set->mCalls.size(), 3u);
        }
    }
}

// Shows that SetPosition replaces the row but not the window's box. The new row takes the size of
// the box passed in, while GetPosition still answers the one given to Create.
TEST_F(VLWidgetBlazonBarTest, AResolutionChangeRebuildsTheRowAndTheWindowStays) {
    mCampaign.mpCurrentMission = &mMissions[0];
    VLWidgetBlazonBar bar;
    ASSERT_TRUE(bar.Create(KXGeoBoundingBox2D(10, 20, 810, 170)));
    const auto* first = dynamic_cast<const zrtest::RecordingBlazonSet*>(bar.GetBlazonSet());
    ASSERT_NE(first, nullptr);
    // The row is laid out in the bar's own coordinates: the box from (10, 20) to (810, 170)
    // becomes (0, 0) to (800, 150).
    EXPECT_EQ(first->mCalls[0], "Create((0, 0), (800, 150), null)");
    bar.SetPosition(KXGeoBoundingBox2D(0, 0, 1024, 150));
    const auto* second = dynamic_cast<const zrtest::RecordingBlazonSet*>(bar.GetBlazonSet());
    ASSERT_NE(second, nullptr);
    // Reading the first record proves that the row is a new object. A row that was merely resized
    // would still have the 800 wide Create at index 0.
    EXPECT_EQ(second->mCalls[0], "Create((0, 0), (1024, 150), null)");
    EXPECT_EQ(bar.GetPosition(), KXGeoBoundingBox2D(10, 20, 810, 170));
    // The bar's own event never leaves it.
    KXUIInput input;
    // The point lies inside the bar's box, 10 to 810 across and 20 to 170 down, so the null answer
    // is not that of a miss.
    input.mpointPosition = KXGeoPoint2D(50, 50);
    EXPECT_EQ(bar.ProcessInput(input), nullptr);
}

// --- The requirements panel ----------------------------------------------------------------------

class VLWidgetRequirementsTest : public PortraitTest {
protected:
    void SetUp() override {
        PortraitTest::SetUp();
        mMission.mpProfile = &mProfile;
        const char* names[] = {"Grand Piers", "Pelham", "Paysan A", "Lady Elowenne"};
        // Row i belongs to names[i]. The team test depends on action 21 being in the second row
        // and missing from the first.
        const VLaction actions[][3] = {{VLaction(2), VLaction(25), VLaction(0)},
                                       {VLaction(1), VLaction(21), VLaction(0)},
                                       {VLaction(13), VLaction(4), VLaction(0)},
                                       {VLaction(16), VLaction(0), VLaction(0)}};
        for (int i = 0; i < 4; ++i) {
            mCharacters[i].mstrName = names[i];
            for (int k = 0; k < 3; ++k) mCharacters[i].maeActions[k] = actions[i][k];
        }
    }
    // Makes a new description on each call, so Member(0) twice gives two team members sharing one
    // profile. The vector holds them by unique_ptr, which keeps the returned pointers valid while
    // it grows.
    VLPCDescription* Member(int character) {
        mvecMembers.push_back(std::make_unique<VLPCDescription>());
        mvecMembers.back()->mpProfile = &mCharacters[character];
        return mvecMembers.back().get();
    }
    // The answers and the places' pictures: 'y' / 'n' for a requirement, the picture for a place.
    static std::string Marks(const VLWidgetRequirements& panel) {
        // One mark per record, in the panel's order. Any answer picture other than kYes reads as
        // 'n', and an empty place reads as '0'.
        std::string marks;
        for (const auto& record : panel.GetRequirements()) {
            if (record->IsRequired()) {
                marks += record->manswer.GetPicture() == VLWidgetRequirements::kYes ? 'y' : 'n';
            } else {
                marks += std::to_string(record->mpicture.GetPicture());
            }
        }
        return marks;
    }

    VLMissionProfile mProfile;
    VLMission mMission;
    VLCharacterProfile mCharacters[4];
    std::vector<std::unique_ptr<VLPCDescription>> mvecMembers;
};

TEST_F(VLWidgetRequirementsTest, RecordsComeInOrderWithRepeatedActionsOnceAndCentredAsARow) {
    // The required character takes one of the four slots, which leaves three places. Required
    // actions take no slot, and the repeated action 1 makes a single record.
    mProfile.muwBeamMeSlots = 4;
    mProfile.mvecRequiredCharacters = {&mCharacters[0]};
    mProfile.mvecRequiredActions = {VLaction(1), VLaction(25), VLaction(1)};
    VLWidgetRequirements panel;
    ASSERT_TRUE(panel.Create(&mMission));
    const auto& records = panel.GetRequirements();
    ASSERT_EQ(records.size(), 6u);  // 1 character, 2 actions, 3 places
    EXPECT_EQ(records[0]->mpCharacter, &mCharacters[0]);
    EXPECT_EQ(records[0]->mpicture.GetPicture(), 4u);
    EXPECT_EQ(records[1]->meAction, 1u);
    EXPECT_EQ(records[2]->meAction, 25u);
    EXPECT_EQ(records[2]->mpicture.GetPicture(), 2u);
    EXPECT_FALSE(records[3]->IsRequired());
    // Before the first refresh no requirement counts as met and the three places are empty.
    EXPECT_EQ(Marks(panel), "nnn000");
    // The middle of the box is (40 + 984) / 2 = 512. Six pictures 50 apart run from 367 to 617,
    // and a row centred on 512 then ends at 657, 40 past the left edge of the last picture.
    panel.SetPosition(KXGeoBoundingBox2D(40, 2, 984, 2));
    for (size_t i = 0; i < records.size(); ++i)
        EXPECT_EQ(records[i]->mpicture.GetPosition().GetTopLeft(), KXGeoPoint2D(367.0f + 50.0f * i, 2.0f)) << i;
    // The second picture is at (417, 2). Its answer sits 25 to the right and 30 below, and its
    // selection mark 1 to the left and 2 below.
    EXPECT_EQ(records[1]->manswer.GetPosition().GetTopLeft(), KXGeoPoint2D(417 + 25, 32));
    EXPECT_EQ(records[1]->mselected.GetPosition().GetTopLeft(), KXGeoPoint2D(416, 4));
    EXPECT_EQ(records[0]->mpicture.mstrTooltipText, Toolbox::GetMenuText(301));
}

TEST_F(VLWidgetRequirementsTest, TheMissionTeamMeetsTheRequirementsAndFillsThePlaces) {
    mProfile.muwBeamMeSlots = 3;
    mProfile.mvecRequiredCharacters = {&mCharacters[0]};
    mProfile.mvecRequiredActions = {VLaction(21)};
    VLWidgetRequirements panel;
    panel.Create(&mMission);
    // An empty team answers no, even for a mission without requirements.
    EXPECT_FALSE(panel.RefreshRequirements({}));
    // The required character twice: counted once, the second fills a place.
    EXPECT_FALSE(panel.RefreshRequirements({Member(0), Member(0)}));
    // The first member meets the character requirement, nobody has action 21, the second member
    // takes the first place and the last place stays empty.
    EXPECT_EQ(Marks(panel), "yn10");
    // The required character is found although he stands second in the team. The member who brings
    // action 21 also fills a place, so meeting an action does not use a member up.
    EXPECT_TRUE(panel.RefreshRequirements({Member(1), Member(0), Member(3)}));
    EXPECT_EQ(Marks(panel), "yy82");
    VLMissionProfile free;
    VLMission none;
    none.mpProfile = &free;
    VLWidgetRequirements empty;
    empty.Create(&none);
    EXPECT_FALSE(empty.RefreshRequirements({}));
    // One member is enough when nothing is required, even one whose actions no mission here asks
    // for.
    EXPECT_TRUE(empty.RefreshRequirements({Member(2)}));
}

TEST_F(VLWidgetRequirementsTest, SelectedCharactersMarkTheirRequirementsTwinActionsIncluded) {
    mProfile.muwBeamMeSlots = 2;
    mProfile.mvecRequiredCharacters = {&mCharacters[1]};
    // The records are the character at index 0, these four actions at 1 to 4 and one place at 5,
    // which is the order of the marks below.
    mProfile.mvecRequiredActions = {VLaction(25), VLaction(26), VLaction(13), VLaction(14)};
    VLWidgetRequirements panel;
    panel.Create(&mMission);
    // Hands the selection to the panel and reads the marks back as one character per record. The
    // refresh must answer true even for an empty selection, and marks of the previous selection
    // must not remain.
    const auto marks = [&](std::initializer_list<VLPCInterface*> pcs) {
        KXList<VLPCInterface*> selection;
        for (VLPCInterface* pc : pcs) selection.InsertLast(pc);
        EXPECT_TRUE(panel.RefreshSelectedTeam(selection));
        std::string shown;
        for (const auto& record : panel.GetRequirements()) shown += record->mselected.mbEnabled ? 'x' : '.';
        return shown;
    };
    PC* carrier = MakePC(L"Carrier");
    // Bit n stands for action n. The carrier has 26 among the contextual actions and the eater has
    // 13 among the ordinary ones, so both masks are shown to count.
    carrier->mulContextualActions = 1u << 26;
    PC* eater = MakePC(L"Eater");
    eater->mulActions = 1u << 13;
    PC* pelham = MakePC(L"Pelham");
    pelham->mpProfile = &mCharacters[1];
    EXPECT_EQ(marks({}), "......");
    // Action 26 alone marks the records of 25 and 26, and in the next check 13 alone marks those
    // of 13 and 14.
    EXPECT_EQ(marks({carrier}), ".xx...");
    EXPECT_EQ(marks({eater}), "...xx.");
    EXPECT_EQ(marks({pelham, eater}), "x..xx.");
    // Resting the mouse on a required action asks the engine to outline who can do it.
    panel.SetPosition(KXGeoBoundingBox2D(40, 2, 984, 2));
    KXUIInput input;
    // The pointer position comes from the laid-out picture, so SetPosition has to run first.
    // Record 2 is action 26, the number expected in the message.
    input.mpointPosition = panel.GetRequirements()[2]->mpicture.GetPosition().GetCenter();
    // Drops whatever was sent while the panel was set up and refreshed, so that the count of one
    // below covers this input alone.
    mBus.mvecMessages.clear();
    panel.ProcessInput(input);
    ASSERT_EQ(mBus.mvecMessages.size(), 1u);
    EXPECT_EQ(mBus.mvecMessages[0].mulSubType, 45u);
    EXPECT_EQ(mBus.mvecMessages[0].mulParameter, 26u);
}

}  // namespace
}  // namespace gametest
