// The portrait panel: its boxes at the bar's slots, its display states, the name, the gauge, the
// save record; its input, action buttons and quick-action slots.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "orrinvale/engine/VLEngine.h"
#include "tests/orrinvale/game/PortraitFixture.h"
#include "tests/support/FatalReport.h"
#include "tests/support/GoldenPicture.h"
#include "tests/support/ReportLog.h"
#include "tests/support/SeedCorpus.h"

namespace gametest {
namespace {

using Box = VLWidgetPortrait::Box;

// These helpers read a box in screen pixels with y growing downwards, so a lifted panel has a
// smaller Top and an unchanged Bottom.
float Left(const KXGeoBoundingBox2D& box) { return box.GetTopLeft().x; }
float Top(const KXGeoBoundingBox2D& box) { return box.GetTopLeft().y; }
float Bottom(const KXGeoBoundingBox2D& box) { return box.GetBottomRight().y; }
float Width(const KXGeoBoundingBox2D& box) { return box.GetBottomRight().x - box.GetTopLeft().x; }

// --- Layout and states ---------------------------------------------------------------------------

TEST_F(PortraitTest, TheFiveSlotsOfTheBarPlaceThePanelsAtEveryResolution) {
    // The left edge of a slot is first + step * slot: at 1024 x 768 the five panels start at 72,
    // 264, 456, 648 and 840. At 640 x 480 the step of 115 leaves only 3 pixels between two panels
    // of 112.
    const struct {
        uint16_t width, height;
        float first, step;
    } rows[] = {{1024, 768, 72, 192}, {800, 600, 49, 147}, {640, 480, 33, 115}};
    for (const auto& row : rows) {
        // The profile gets its size before the panel is made, and each resolution gets a new
        // panel, so no layout is carried over from the row before.
        mProfile.mfScreenWidth = row.width;
        mProfile.mfScreenHeight = row.height;
        VLWidgetPortrait& panel = MakePanel(MakePC(L"Orrin"));
        for (uint16_t slot = 0; slot < 5; ++slot) {
            panel.Displace(slot);
            EXPECT_EQ(Left(panel.GetPosition()), row.first + row.step * slot) << row.width << " slot " << slot;
            EXPECT_EQ(Width(panel.GetPosition()), 112.0f);
        }
    }
}

// At 1024 x 768 a closed panel is 96 pixels high (669 to 765) and an open one 131 (634 to 765).
// Opening moves the top edge by 35 pixels and leaves the bottom where it is.
TEST_F(PortraitTest, ClosedAndOpenPanelsSpanTheirHeightsAndSlotsSitOverTheTopRoll) {
    VLWidgetPortrait& panel = MakePanel(MakePC(L"Orrin"), 2);
    EXPECT_EQ(Top(panel.GetPosition()), 669.0f);
    EXPECT_EQ(Bottom(panel.GetPosition()), 765.0f);
    for (int k = 0; k < 3; ++k) {
        // The three slots are 33 high and follow each other every 33 pixels from the panel's own
        // left edge, 72 + 192 * 2 = 456. They begin 20 pixels above the closed panel and reach 13
        // pixels down over its top roll.
        const KXGeoBoundingBox2D& slot = panel.mabuttonQuickAction[k].GetPosition();
        EXPECT_EQ(Top(slot), 649.0f);
        EXPECT_EQ(Bottom(slot), 682.0f);
        EXPECT_EQ(Left(slot), 456.0f + 33.0f * k);
    }
    EXPECT_TRUE(panel.IsExcluded(&panel.mabuttonAction[0]));
    panel.Open();
    // Laying the open panel out again must keep the open geometry: Displace takes the slot only,
    // and the height comes from the panel's state.
    panel.Displace(2);
    EXPECT_EQ(Top(panel.GetPosition()), 634.0f);
    EXPECT_EQ(Bottom(panel.GetPosition()), 765.0f);
    EXPECT_EQ(Top(panel.mbuttonTopRoll.GetPosition()), 634.0f);  // lifted 35 pixels
    // The widths add up to the panel's 112 pixels. In two-button mode the same width is shared as
    // 56 + 56.
    const float widths[] = {40, 32, 40};
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(panel.IsExcluded(&panel.mabuttonAction[i]));
        EXPECT_EQ(Width(panel.mabuttonAction[i].GetPosition()), widths[i]);
        EXPECT_EQ(Top(panel.mabuttonAction[i].GetPosition()), 707.0f);
    }
    // No Displace follows here, so Close itself has to bring the top roll down and exclude the
    // action buttons again.
    panel.Close();
    EXPECT_EQ(Top(panel.mbuttonTopRoll.GetPosition()), 669.0f);
    EXPECT_TRUE(panel.IsExcluded(&panel.mabuttonAction[2]));
}

TEST_F(PortraitTest, InTwoButtonModeTheThirdButtonIsNeverPlacedIncludedOrEnabled) {
    VLWidgetPortrait& panel = MakePanel(MakePC(L"Paysan A", VLaction(2), VLaction(13), VLaction(0)), 1);
    ASSERT_TRUE(panel.IsTwoButtons());
    // The box is copied before Open and Displace, so that the comparison below shows whether
    // either of them placed the third button.
    const KXGeoBoundingBox2D before = panel.mabuttonAction[2].GetPosition();
    panel.Open();
    panel.Displace(3);
    EXPECT_TRUE(panel.IsExcluded(&panel.mabuttonAction[2]));
    EXPECT_EQ(panel.mabuttonAction[2].GetPosition(), before);
    EXPECT_EQ(Width(panel.mabuttonAction[0].GetPosition()), 56.0f);
    EXPECT_EQ(Width(panel.mabuttonAction[1].GetPosition()), 56.0f);
    // The flag is set on the button directly, past the panel. DisableActionWidget(2) must then
    // leave it set, while IsActionWidgetEnabled(2) still answers false, so in this mode the
    // panel's answer does not simply repeat the button's flag.
    panel.mabuttonAction[2].SetEnable(true);
    panel.DisableActionWidget(2);
    EXPECT_TRUE(panel.mabuttonAction[2].mbEnabled);  // left alone
    EXPECT_FALSE(panel.IsActionWidgetEnabled(2));
    // Unselecting is the exception to the rule above: it reaches the third button too, even though
    // the panel never places it.
    panel.mabuttonAction[2].SetSelected(true);
    panel.UnselectAllActionWidgets();
    EXPECT_FALSE(panel.mabuttonAction[2].IsSelected());
}

TEST_F(PortraitTest, AComatosePanelLaidOutAgainPlaysTheComaJingleAgain) {
    PC* pc = MakePC(L"Orrin");
    VLWidgetPortrait& panel = MakePanel(pc);
    // Sounds made while the panel was built are dropped, so the counts below start at Burn: one
    // jingle from Burn, and one more from each of the two Displace calls, which makes three.
    mSound.mCalls.clear();
    pc->mbInComa = true;
    pc->mwLifePoints = 5;
    panel.Burn();
    EXPECT_EQ(mSound.Count("PlayJingle"), 1u);
    panel.Displace(3);
    panel.Displace(1);
    EXPECT_EQ(mSound.Count("PlayJingle"), 3u);
    EXPECT_FALSE(panel.IsExcluded(&panel.mbuttonAmulet));
    EXPECT_TRUE(panel.mbuttonAmulet.mbEnabled);
    EXPECT_FALSE(panel.mbuttonGuard.mbEnabled);
    // A soldier comes to guard him: the guard takes the amulet's place, and gives it back.
    pc->mpGuard = MakePC(L"Soldier");
    // The panel takes up a change of guard when it is refreshed. Amulet and guard exclude each
    // other, so one Refresh has to swap both.
    panel.Refresh();
    EXPECT_TRUE(panel.IsExcluded(&panel.mbuttonAmulet));
    EXPECT_FALSE(panel.IsExcluded(&panel.mbuttonGuard));
    EXPECT_TRUE(panel.mbuttonGuard.mbEnabled);
    pc->mpGuard = nullptr;
    panel.Refresh();
    EXPECT_FALSE(panel.IsExcluded(&panel.mbuttonAmulet));
    EXPECT_TRUE(panel.IsExcluded(&panel.mbuttonGuard));
    // The amulet wakes him: the panel is the closed scroll again.
    Input(panel, Middle(panel.mbuttonAmulet), KXUIMouseLeftClick);
    // The one click has to change both sides: the character leaves his coma, and the panel is no
    // longer burnt and has its top roll back at the closed height of 669.
    EXPECT_FALSE(pc->mbInComa);
    EXPECT_FALSE(panel.IsBurnt());
    EXPECT_EQ(Top(panel.mbuttonTopRoll.GetPosition()), 669.0f);
}

TEST_F(PortraitTest, BurntAndClosedDisplaceMovesOnlyTheRolls) {
    PC* pc = MakePC(L"Orrin");
    VLWidgetPortrait& panel = MakePanel(pc, 0);
    // No life and no coma flag means dead. In the coma tests the flag is set and some life is
    // left.
    pc->mwLifePoints = 0;
    panel.Burn();
    // Both boxes are held by value, so they still describe slot 0 after the panel has been sent to
    // slot 4.
    const KXGeoBoundingBox2D window = panel.GetPosition();
    const KXGeoBoundingBox2D visage = panel.mbuttonVisage.GetPosition();
    panel.Displace(4);
    EXPECT_EQ(panel.GetPosition(), window);
    EXPECT_EQ(panel.mbuttonVisage.GetPosition(), visage);
    // The bottom roll does follow the slot: 72 + 192 * 4 = 840. The window and the face, checked
    // just above, stay at slot 0.
    EXPECT_EQ(Left(panel.mbuttonBottomRoll.GetPosition()), 840.0f);
    EXPECT_EQ(Top(panel.mbuttonTopRoll.GetPosition()), 742.0f - 23.0f);  // lying on the bottom roll
    EXPECT_FALSE(panel.mbuttonTopRoll.mbEnabled);                        // dead: both rolls off
    EXPECT_TRUE(panel.IsExcluded(&panel.mbuttonVisage));
    // The trumpet is centred on the two rolls.
    EXPECT_EQ(panel.mbuttonTrumpet.GetPosition().GetCenter().x, 840.0f + 56.0f);
    // The top roll begins at 719 and the panel's bottom edge is 765, so the middle of the two
    // rolls is (719 + 765) / 2 = 742.
    EXPECT_EQ(panel.mbuttonTrumpet.GetPosition().GetCenter().y, 742.0f);
}

TEST_F(PortraitTest, AfterBurnTheGaugeCountsLifeOutOfTheRollsWidthUntilTheNextChange) {
    PC* pc = MakePC(L"Orrin");
    VLWidgetPortrait& panel = MakePanel(pc);
    pc->mbInComa = true;
    pc->mwLifePoints = 5;
    panel.Burn();
    // Burn measures the life points against the roll's width in pixels, not against a maximum of
    // life: 5 / 112 is about 0.045. The next SetLifeLevel brings its own maximum, and 7 of 100
    // gives 0.07.
    EXPECT_FLOAT_EQ(panel.mbuttonTopRoll.GetRenderer().GetFillFraction(), 5.0f / 112.0f);
    panel.SetLifeLevel(7, 100);
    EXPECT_FLOAT_EQ(panel.mbuttonTopRoll.GetRenderer().GetFillFraction(), 0.07f);
    // The coma flag is cleared before UnBurn, so that character and panel agree when the closed
    // scroll is laid out again.
    pc->mbInComa = false;
    panel.UnBurn();
    EXPECT_FALSE(panel.IsBurnt());
    EXPECT_TRUE(panel.IsExcluded(&panel.mbuttonAmulet));
    EXPECT_FALSE(panel.IsExcluded(&panel.mbuttonVisage));
    EXPECT_EQ(Top(panel.mbuttonTopRoll.GetPosition()), 669.0f);
}

// Only the first space becomes a line break, so "Much the Miller" keeps its second one. A VIP's
// name keeps all its spaces, and a name without a space is shown as it is.
TEST_F(PortraitTest, APeasantsNameBreaksAtItsFirstSpaceAndAVIPsNeverDoes) {
    const struct {
        const wchar_t* name;
        bool vip;
        const wchar_t* shown;
    } rows[] = {
        {L"Will Scarlet", false, L"Will\nScarlet"},
        {L"Much the Miller", false, L"Much\nthe Miller"},
        {L"Grand Piers of Thornbury", true, L"Grand Piers of Thornbury"},
        {L"Alone", false, L"Alone"},
    };
    for (const auto& row : rows) {
        PC* pc = MakePC(row.name);
        // The VIP flag has to be set before MakePanel, because the shown name is read from the new
        // panel without any refresh.
        pc->mbVIP = row.vip;
        EXPECT_EQ(MakePanel(pc).GetPCName(), row.shown);
    }
}

TEST_F(PortraitTest, WithoutTheNameFontThePanelIsAFatalConfigurationReport) {
    PC* pc = MakePC(L"Orrin");
    // Without this reset a font table loaded earlier could still serve the panel, and the missing
    // one would go unnoticed.
    VLFontManager::ResetInstance();
    // Away from the demo's interface, the font table is missing.
    std::filesystem::create_directory("elsewhere");
    // The directory is changed inside the reported block, right before the panel is constructed.
    // It has to exist by then, since current_path throws on a missing directory.
    EXPECT_FATAL_REPORT(
        {
            std::filesystem::current_path("elsewhere");
            VLWidgetPortrait panel(0, pc);
        },
        "Unable to find the font \"PCPortrait\" of the portraits");
}

// --- The save record -----------------------------------------------------------------------------

class PortraitSaveTest : public PortraitTest {
protected:
    // The panel in one of the four display states.
    VLWidgetPortrait& InState(int state) {
        // The states are 0 closed, 1 open, 2 dead with the trumpet enabled and 3 in a coma. The
        // counts, the shown flag and the second slot's marker are the same in all four, so the
        // saved records differ by display state alone.
        PC* pc = MakePC(L"Orrin");
        VLWidgetPortrait& panel = MakePanel(pc, 1);
        panel.SetAmmoCount(0, 12);
        panel.SetAmmoCount(1, 0xFFFF);
        panel.SetShown(true);
        panel.mabuttonQuickAction[1].GetRenderer().mlTitbit = 4;
        panel.mabuttonQuickAction[1].GetRenderer().mbDoubled = true;
        if (state == 1) panel.Open();
        if (state == 2) {
            // The life points, and the coma flag in state 3, are set before Burn, which lays the
            // panel out from the character as he is at that moment.
            pc->mwLifePoints = 0;
            panel.Burn();
            panel.EnableTrumpet();
        }
        if (state == 3) {
            pc->mbInComa = true;
            pc->mwLifePoints = 30;
            panel.Burn();
        }
        return panel;
    }
};

TEST_F(PortraitSaveTest, EachDisplayStateSavesLoadsAndSavesAgainByteIdentical) {
    for (int state = 0; state < 4; ++state) {
        VLWidgetPortrait& written = InState(state);
        const std::vector<uint8_t> first = Write([&](KXFile& file) { return written.Serialize(file); });
        // The reader belongs to a character of another name. That the bytes still match shows that
        // the panel's record does not depend on the name.
        VLWidgetPortrait& reader = MakePanel(MakePC(L"Reader"), 1);
        if (state == 3) {
            // The character's own part, read before the panel's, gave him his life and coma.
            static_cast<PC*>(reader.GetPC())->mbInComa = true;
            static_cast<PC*>(reader.GetPC())->mwLifePoints = 30;
        }
        // The loaded values are checked before the second write. Equal bytes alone would not show
        // that a field was put in its proper place in the panel.
        ASSERT_TRUE(Read(first, [&](KXFile& file) { return reader.Serialize(file); })) << state;
        EXPECT_EQ(reader.IsOpen(), state == 1);
        EXPECT_EQ(reader.IsBurnt(), state >= 2);
        EXPECT_EQ(reader.IsTrumpetEnabled(), state == 2);
        EXPECT_EQ(reader.GetAmmoCount(0), 12);
        EXPECT_EQ(reader.mabuttonQuickAction[1].GetRenderer().mlTitbit, 4);
        EXPECT_EQ(Write([&](KXFile& file) { return reader.Serialize(file); }), first) << state;
    }
}

// The stored seeds are compared with what Serialize writes now, so a change to the record's layout
// fails here until the seeds are changed with it.
TEST_F(PortraitSaveTest, SeedsAreWhatTheWritersWrite) {
    zrtest::SeedCorpus seeds("PortraitRecords");
    const char* names[] = {"closed", "open", "dead", "coma"};
    for (int state = 0; state < 4; ++state) {
        VLWidgetPortrait& panel = InState(state);
        const std::vector<uint8_t> bytes = Write([&](KXFile& file) { return panel.Serialize(file); });
        seeds.CheckBytes(names[state], std::vector<char>(bytes.begin(), bytes.end()));
    }
    seeds.ExpectNothingElse();
}

TEST_F(PortraitSaveTest, ARecordCutAtEveryByteFailsWithAReport) {
    const std::vector<uint8_t> whole = Write([&](KXFile& file) { return InState(1).Serialize(file); });
    // Tag 16, counts 6, flags 4, life 4, trumpet 1, slots 3 x 5.
    ASSERT_EQ(whole.size(), 16u + 6 + 4 + 4 + 1 + 15);
    // One reader takes all the cut records in turn, so a failed load must leave it fit for another
    // attempt.
    VLWidgetPortrait& reader = MakePanel(MakePC(L"Reader"));
    // The cuts run from 16, just after the tag, to 45, one byte short of the whole 46. A cut
    // inside the tag is not covered.
    for (size_t cut = 16; cut < whole.size(); ++cut) {
        // A new log for each cut makes the count below mean one report per failed load, not a
        // running total.
        zrtest::ReportLog reports;
        const std::vector<uint8_t> part(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut));
        EXPECT_FALSE(Read(part, [&](KXFile& file) { return reader.Serialize(file); })) << cut;
        ASSERT_EQ(reports.Messages().size(), 1u) << cut;
        // Searching backwards from position 0 can match only at the very start, so this asks
        // whether the report begins with the text.
        EXPECT_EQ(reports.Messages()[0].rfind("Serialize failed reason is", 0), 0u);
    }
}

// The rows stand on both sides of two limits. The displayed flag is taken from the stream from
// version 15 on, and the doubled markers from version 43 on. The written panel has both set, so a
// false in the table means that the value did not come through.
TEST_F(PortraitSaveTest, OlderStreamsKeepTheDisplayedFlagOrClearTheDoubledMarkers) {
    VLWidgetPortrait& written = InState(0);
    const struct {
        uint32_t version;
        bool displayed, doubled;
    } rows[] = {{14, false, false}, {15, true, false}, {42, true, false}, {43, true, true}};
    for (const auto& row : rows) {
        const std::vector<uint8_t> bytes =
            Write([&](KXFile& file) {
                // The version is set before Serialize so that the writer produces the older
                // layout. The reader is given the same number below, because the two must agree on
                // which fields are present.
                file.SetStreamVersion(row.version);
                return written.Serialize(file);
            });
        VLWidgetPortrait& reader = MakePanel(MakePC(L"Reader"));
        // The marker starts out doubled, so a false after loading proves that an older stream
        // clears it and not merely that it was never set.
        reader.mabuttonQuickAction[1].GetRenderer().mbDoubled = true;
        ASSERT_TRUE(Read(bytes, [&](KXFile& file) { return reader.Serialize(file); }, row.version));
        EXPECT_EQ(reader.IsShown(), row.displayed) << row.version;
        EXPECT_EQ(reader.mabuttonQuickAction[1].GetRenderer().mbDoubled, row.doubled) << row.version;
    }
}

TEST_F(PortraitSaveTest, TheFourDisplayStatesDrawAsTheirGoldenPictures) {
    for (uint16_t mode : {16, 15}) {
        // The screen is opened anew for each pixel format before any panel is made; mode 16 is
        // compared with the 565 picture and mode 15 with the 555 one.
        OpenScreen(1024, 768, mode);
        // Closed, open (counts 12 and none, and 0 on the purse), dead, in a coma: slots 0 to 3.
        for (int state = 0; state < 4; ++state) {
            VLWidgetPortrait& panel = InState(state);
            panel.SetAmmoCount(2, 0);
            // InState builds every panel at slot 1. Without this move the four would be drawn over
            // each other instead of side by side on the one page that is compared.
            panel.Displace(static_cast<uint16_t>(state));
            panel.AttachToDisplay(0);
            panel.Refresh();
        }
        zrtest::ExpectGoldenPicture(*mpScreen, 0,
                                    "tests/orrinvale/game/golden/portraits-" + std::string(mode == 15 ? "555" : "565") + ".sxt");
    }
}

// --- Input and the action buttons ----------------------------------------------------------------

TEST_F(PortraitTest, RightClicksOnTheActionButtonsSendTheirMessages) {
    PC* pc = MakePC(L"Orrin");
    VLWidgetPortrait& panel = MakePanel(pc);
    // The action buttons are excluded from a closed panel, so it has to be open before they can be
    // clicked.
    panel.Open();
    // Sent hands over the messages since its last call and forgets them. Calling it here drops
    // those of the preparation, so each check below sees only its own clicks. An entry reads as
    // message number, then action.
    Sent();
    // Unselected: the right click's own message (35 with the action).
    Input(panel, Middle(panel.mabuttonAction[1]), KXUIMouseRightClick);
    EXPECT_EQ(Sent(), (std::vector<std::string>{"35:3"}));
    // Selected: it is unselected and sends the unselect message (22 with no action).
    panel.SelectActionWidget(1);
    // Only the unselect message may appear: selecting the button from code sends nothing, and the
    // right click does not also send its ordinary 35.
    Input(panel, Middle(panel.mabuttonAction[1]), KXUIMouseRightClick);
    EXPECT_EQ(Sent(), (std::vector<std::string>{"22:0"}));
    EXPECT_FALSE(panel.mabuttonAction[1].IsSelected());
    // A left click on the scroll selects the character with echo; a right click on an open one
    // unselects him.
    Input(panel, Middle(panel.mbuttonVisage), KXUIMouseLeftClick);
    Input(panel, Middle(panel.mbuttonVisage), KXUIMouseRightClick);
    EXPECT_EQ(Sent(), (std::vector<std::string>{"14:0", "18:0"}));
}

TEST_F(PortraitTest, ThePurseButtonNeedsFiftyRansomMoneyAndAPurse) {
    PC* pc = MakePC(L"Orrin");
    VLWidgetPortrait& panel = MakePanel(pc);
    // The button needs at least 50 of ransom money and a purse count other than 0. The expected
    // answers alternate, so every row has to change the state left by the one before.
    const struct {
        int32_t money;
        uint16_t purse;
        bool enabled;
    } rows[] = {{49, 65535, false}, {50, 65535, true}, {50, 0, false}, {500, 3, true}};
    for (const auto& row : rows) {
        mCampaign.malValues[1] = row.money;
        pc->mauwAmmunition[4] = row.purse;
        // EnableActionWidget weighs money and purse anew at each call and may also turn the button
        // off, as it does in the row with 50 and no purse.
        panel.EnableActionWidget(2);
        EXPECT_EQ(panel.IsActionWidgetEnabled(2), row.enabled) << row.money << " " << row.purse;
        EXPECT_TRUE(panel.CheckActionEnable(0));
    }
}

TEST_F(PortraitTest, AShieldDroppedOnThePanelAnswersByFlagsAndTheEnginesShieldFlag) {
    PC* performer = MakePC(L"Grand Piers");
    PC* pc = MakePC(L"Orrin");
    VLWidgetPortrait& panel = MakePanel(pc);
    // The dropped action is performed by the selected character, and the panel's own character is
    // its target. Without a selection the drop would do nothing.
    Engine().mlistSelectedPCs.InsertLast(performer);
    mBus.meChosenAction = VLaction(6);
    const KXGeoPoint2D face = Middle(panel.mbuttonVisage);
    Sent();
    // Resting: the "can" cursor; a target refusing: the "cannot" cursor.
    KXUIEvent* event = Input(panel, face, 0);
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->mMsg, KXUIMsgPortraitAction);
    EXPECT_EQ(event->mpParam, 245u);
    pc->mbTarget = false;
    // A refusing target answers even a left click with the "cannot" cursor. Neither this click nor
    // the resting one before it sends a message, as the list checked further down shows.
    EXPECT_EQ(Input(panel, face, KXUIMouseLeftClick)->mpParam, 269u);
    pc->mbTarget = true;
    // The engine's shield flag clear: a left click is not used, a right click still answers.
    Engine().mbShieldChoosingProtectee = false;
    event = Input(panel, face, KXUIMouseLeftClick);
    EXPECT_EQ(panel.GetHurryCountdown(), 0);
    Input(panel, face, KXUIMouseRightClick);
    // With the flag clear, the left click falls through to the plain selection message 14, and the
    // right click sends the unselect message 22.
    EXPECT_EQ(Sent(), (std::vector<std::string>{"14:0", "22:0"}));
    // With the flag set a left click opens the hurry window.
    Engine().mbShieldChoosingProtectee = true;
    EXPECT_EQ(Input(panel, face, KXUIMouseLeftClick)->mMsg, KXUIMsgWindow);
    EXPECT_EQ(panel.GetHurryCountdown(), 5);
}

TEST_F(PortraitTest, WithNobodySelectedADroppedActionDoesNothing) {
    PC* pc = MakePC(L"Orrin");
    VLWidgetPortrait& panel = MakePanel(pc);
    mBus.meChosenAction = VLaction(16);
    // The handler is called directly and returns false, and the countdown stays at 0: without a
    // performer no hurry window may open.
    EXPECT_FALSE(panel.HandlePortraitAction(VLaction(16), VLfocus(11), KXUIMouseLeftClick, false));
    EXPECT_EQ(panel.GetHurryCountdown(), 0);
}

TEST_F(PortraitTest, ADoubleClickWithinTheHurryWindowHurriesTheRecordedSlot) {
    // The first click opens the window with a countdown of 5. Four idle passes leave it open for
    // the double click, and a fifth closes it.
    for (uint32_t passes : {4u, 5u}) {
        PC* performer = MakePC(L"Grand Piers");
        VLWidgetPortrait& panel = MakePanel(MakePC(L"Orrin"));
        // The performer of the first round is still in the engine's list and has to go, or he
        // would be among the selected in the second round.
        Engine().mlistSelectedPCs.Destroy();
        Engine().mlistSelectedPCs.InsertLast(performer);
        mBus.meChosenAction = VLaction(16);
        mBus.mbRecordingQuickAction = true;
        mBus.muwRecordedSlot = 2;
        const KXGeoPoint2D face = Middle(panel.mbuttonVisage);
        Input(panel, face, KXUIMouseLeftClick);
        // The chosen action is cleared so that the double click is not taken for another drop of
        // it.
        mBus.meChosenAction = VLaction(0);
        for (uint32_t i = 0; i < passes; ++i) Input(panel, KXGeoPoint2D(0, 0), 0);
        Input(panel, face, KXUIMouseLeftDouble);
        // The braces make a list with the single element 2, the recorded slot, and not two zeros.
        EXPECT_EQ(performer->mvecFastSlots, passes == 4 ? std::vector<uint16_t>{2} : std::vector<uint16_t>{})
            << passes << " passes";
    }
}

TEST_F(PortraitTest, ADoubleClickIsIgnoredOnABurntPanelAndCentresOnAnUnselectablePC) {
    PC* pc = MakePC(L"Orrin");
    VLWidgetPortrait& panel = MakePanel(pc);
    pc->mbSelectable = false;
    Sent();
    // The double click is used, since an event comes back, but it sends no selection message for a
    // character who cannot be selected.
    EXPECT_NE(Input(panel, Middle(panel.mbuttonVisage), KXUIMouseLeftDouble), nullptr);
    EXPECT_TRUE(Sent().empty());
    pc->mbSelectable = true;
    Input(panel, Middle(panel.mbuttonVisage), KXUIMouseLeftDouble);
    EXPECT_EQ(Sent(), (std::vector<std::string>{"14:0"}));
    panel.Burn();
    // Burning excludes the face, so the click goes to the bottom roll, which stays on the panel.
    EXPECT_EQ(Input(panel, Middle(panel.mbuttonBottomRoll), KXUIMouseLeftDouble), nullptr);
    EXPECT_TRUE(Sent().empty());
}

TEST_F(PortraitTest, TheTrumpetOfABurntPanelCallsAReinforcementOnce) {
    PC* pc = MakePC(L"Orrin");
    VLWidgetPortrait& panel = MakePanel(pc);
    pc->mwLifePoints = 0;
    panel.Burn();
    panel.EnableTrumpet();
    Sent();
    // The click sends the message and switches the trumpet off in one go, which is what limits it
    // to one call.
    Input(panel, Middle(panel.mbuttonTrumpet), KXUIMouseLeftClick);
    EXPECT_EQ(Sent(), (std::vector<std::string>{"39:0"}));
    EXPECT_FALSE(panel.IsTrumpetEnabled());
}

// --- Quick-action slots --------------------------------------------------------------------------

TEST_F(PortraitTest, RecordingSwapsTheSlotsPictureAndStoringShowsTheMarker) {
    PC* pc = MakePC(L"Orrin");
    VLWidgetPortrait& panel = MakePanel(pc);
    // The slot ends up showing 3, the phase that marker 7 is in, and not the marker's own number.
    pc->maulQuickActionMarkers[0] = 7;
    mTitbits.mmapPhases[7] = 3;
    mTitbits.mmapRunning[7] = true;
    panel.StartRecordingQA(0);
    panel.StartRecordingQA(0);  // twice swaps once
    EXPECT_EQ(panel.mabuttonQuickAction[0].GetRenderer().GetResource(), 15);
    EXPECT_FALSE(panel.mabuttonQuickAction[0].mbEnabled);
    panel.StopRecordingQA(0, true);
    EXPECT_EQ(panel.mabuttonQuickAction[0].GetRenderer().GetResource(), 14);
    EXPECT_TRUE(panel.mabuttonQuickAction[0].mbEnabled);
    EXPECT_EQ(panel.mabuttonQuickAction[0].GetRenderer().mlTitbit, 3);
    EXPECT_TRUE(panel.mabuttonQuickAction[0].GetRenderer().mbDoubled);
    panel.StartRecordingQA(1);
    // Stopping with false means that nothing was stored, so the slot is left without a marker.
    panel.StopRecordingQA(1, false);
    EXPECT_EQ(panel.mabuttonQuickAction[1].GetRenderer().mlTitbit, VLUIRendererShiftingTitbit::kNoTitbit);
    panel.StartRecordingQA(2);
    // The third slot's recording is never stopped, so the reset alone has to bring its picture
    // back from 15 to 14.
    panel.ResetQuickActionResources();
    EXPECT_EQ(panel.mabuttonQuickAction[2].GetRenderer().GetResource(), 14);
}

TEST_F(PortraitTest, CollapsingSlotsTakeTheirRightNeighboursMarkerButTheLastCopiesNone) {
    PC* pc = MakePC(L"Orrin");
    VLWidgetPortrait& panel = MakePanel(pc);
    // The markers start as 10, 11 and 12. Collapsing slot 1 copies 12 from slot 2; collapsing slot
    // 2, which has no right neighbour, leaves its 12 in place.
    for (int k = 0; k < 3; ++k) panel.mabuttonQuickAction[k].GetRenderer().mlTitbit = 10 + k;
    panel.DoTetrisQA(1);
    panel.DoTetrisQA(2);
    EXPECT_EQ(panel.mabuttonQuickAction[1].GetRenderer().mlTitbit, 12);
    EXPECT_EQ(panel.mabuttonQuickAction[2].GetRenderer().mlTitbit, 12);
    EXPECT_EQ(panel.mabuttonQuickAction[1].GetFallDistance(), 24);
    EXPECT_EQ(panel.mabuttonQuickAction[1].GetFallStep(), 10);
    EXPECT_FALSE(panel.mabuttonQuickAction[1].mbEnabled);  // nothing stored there
}

TEST_F(PortraitTest, AFailedQuickActionBlinksInFiveFrameBlocksAndRestartsWhenRepeated) {
    VLWidgetPortrait& panel = MakePanel(MakePC(L"Orrin"));
    const auto frames = [&](int count) {
        std::string shown;
        for (int i = 0; i < count; ++i) {
            // Each update is one frame and is made before the slot is looked at. Twelve frames
            // therefore give five shown, five hidden and two shown.
            panel.UpdateBlinkingWidgets();
            shown += panel.mabuttonQuickAction[0].GetRenderer().mbTitbitShown ? 'o' : '.';
        }
        return shown;
    };
    panel.BlinkQA(0);
    EXPECT_EQ(frames(12), "ooooo.....oo");
    EXPECT_TRUE(panel.mabuttonQuickAction[0].mbEnabled);
    panel.BlinkQA(0);  // from the beginning again
    // Going on from frame 12 would give three more shown frames first; five prove the restart. The
    // whole blink is seven blocks of five, 35 frames, and ends shown, so the marker stays visible
    // afterwards.
    EXPECT_EQ(frames(35), "ooooo.....ooooo.....ooooo.....ooooo");
    EXPECT_EQ(frames(3), "ooo");
    // The slot is emptied after its blink has run out. The three updates that follow must not
    // enable it again.
    panel.RemoveQA(0);
    frames(3);
    EXPECT_FALSE(panel.mabuttonQuickAction[0].mbEnabled);  // a finished blink enables nothing
}

}  // namespace
}  // namespace gametest
