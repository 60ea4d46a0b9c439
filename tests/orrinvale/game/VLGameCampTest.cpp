// The game object's side of the campaign: the start and quit buttons' wanted and held states, the
// mission-state window, the campaign map shown over the camp (left at a lost campaign, shown again
// after a load), band men converted into blazons, the booking of blazons by mission type, the
// portrait buttons at the camp, the campaign-lost screen, the camp's start from the team's
// choice to the loop's end, and the camp's ways out whose saves the disk refuses.
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "orrinvale/campaign/VLCampaign.h"
#include "orrinvale/campaign/VLPCDescription.h"
#include "orrinvale/campaign/VLSaveGame.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/game/VLWidgetBlazonBar.h"
#include "orrinvale/game/VLWidgetPortrait.h"
#include "orrinvale/game/VLWidgetRequirements.h"
#include "orrinvale/menus/VLFocusManager.h"
#include "orrinvale/menus/VLMenuCampaignMap.h"
#include "orrinvale/menus/VLMenuDebriefing.h"
#include "orrinvale/menus/VLMenuScreen.h"
#include "orrinvale/menus/VLMenuYesNo.h"
#include "orrinvale/menus/VLPortraitBar.h"
#include "orrinvale/menus/VLWindowMissionState.h"
#include "tests/orrinvale/game/GameFixture.h"
#include "tests/support/MenuDriver.h"
#include "tests/support/ReportLog.h"
#include "zozorev/core/KXFileReplacement.h"
#include "zozorev/core/KXRandom.h"

namespace gametest {
namespace {

constexpr VLsubTypeSimpleMessage kCampStart = VLsubTypeSimpleMessage(41);

class VLGameCampTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        WriteTestMission();
        OpenScreen(640, 480);
        for (int i = 0; i < 3; ++i) mMissions[i].mpProfile = &mProfiles[i];
    }
    void TearDown() override {
        mpGame.reset();
        mpRealCampaign.reset();
        VLCampaignInterface::mpInstance = &mCampaign;
        VLBlazonSetInterface::ResetMaker();
        mpDriver.reset();
        KXFileReplacement::ResetStatics();
        GameTest::TearDown();
    }
    // The camp's save of the player's, written as the camp's start writes it: its file.
    std::string CampSaved(VLPlayerProfile& profile, VLGame& game) {
        EXPECT_TRUE(game.SerializeForElmswold());
        return profile.GetSaveGame(std::string(VLGame::kCampSave))->GetFileName();
    }
    // The player's hands for the menus the game object opens (made before the first menu runs).
    zrtest::MenuDriver& Driver() {
        if (mpDriver == nullptr) mpDriver = std::make_unique<zrtest::MenuDriver>();
        return *mpDriver;
    }
    // Drawn and taking the mouse in its frame (the start and quit buttons have one of their own).
    static bool Included(VLGame& game, KXWidget& widget) {
        const bool mission = &widget == &game.mbuttonStartMission || &widget == &game.mbuttonQuitMission;
        return !(mission ? game.mframeMissionButtons : game.mframeCharacterSelection).IsExcluded(&widget);
    }
    // The blazon bar's row as a recording double (the bar made again with it).
    zrtest::RecordingBlazonSet* RecordBlazonRow(VLGame& game) {
        VLBlazonSetInterface::mpMaker = [](const VLMission* mission, KXFrameWnd* window) -> VLBlazonSetInterface* {
            return new zrtest::RecordingBlazonSet(mission, window);
        };
        game.UpdateInformationBars();
        if (game.mpWidgetBlazonBar == nullptr) return nullptr;
        return dynamic_cast<zrtest::RecordingBlazonSet*>(
            const_cast<VLBlazonSetInterface*>(game.mpWidgetBlazonBar->GetBlazonSet()));
    }

    VLMissionProfile mProfiles[3];
    VLMission mMissions[3];
    std::unique_ptr<VLCampaign> mpRealCampaign;
    std::unique_ptr<zrtest::MenuDriver> mpDriver;
};

TEST_F(VLGameCampTest, AHeldButtonKeepsTheWishAndADisabledButtonLeavesTheFrame) {
    VLGame& game = Build(kCamp);
    // Both buttons start disabled at the camp, out of the frame.
    EXPECT_FALSE(game.mbuttonStartMission.mbEnabled);
    EXPECT_FALSE(Included(game, game.mbuttonStartMission));
    EXPECT_FALSE(Included(game, game.mbuttonQuitMission));
    // Held, the wish is kept; the release enables it and brings it back into the frame.
    game.DisableWidgetStartMissionTemp(true);
    game.EnableWidgetStartMission(true);
    EXPECT_TRUE(game.mbStartMissionEnabled);
    EXPECT_FALSE(game.mbuttonStartMission.mbEnabled);
    EXPECT_FALSE(Included(game, game.mbuttonStartMission));
    game.DisableWidgetStartMissionTemp(false);
    EXPECT_TRUE(game.mbuttonStartMission.mbEnabled);
    EXPECT_TRUE(Included(game, game.mbuttonStartMission));
    // The quit button alike, with its own hold.
    game.EnableWidgetQuitMission(true);
    EXPECT_TRUE(Included(game, game.mbuttonQuitMission));
    game.DisableWidgetQuitMissionTemp(true);
    EXPECT_FALSE(Included(game, game.mbuttonQuitMission));
    EXPECT_TRUE(Included(game, game.mbuttonStartMission));
    game.EnableWidgetQuitMission(false);
    game.DisableWidgetQuitMissionTemp(false);
    EXPECT_FALSE(Included(game, game.mbuttonQuitMission));
}

TEST_F(VLGameCampTest, TheTooltipsFollowTheCampAndItsConversionMode) {
    VLGame& camp = Build(kCamp);
    EXPECT_EQ(camp.mbuttonStartMission.mstrTooltipText, Toolbox::GetMenuText(298));
    EXPECT_EQ(camp.mbuttonQuitMission.mstrTooltipText, Toolbox::GetMenuText(300));
    camp.SetMenToBlazonConversionMode(true);
    EXPECT_EQ(camp.mbuttonStartMission.mstrTooltipText, Toolbox::GetMenuText(325));
    EXPECT_TRUE(camp.mbuttonStartMission.mbEnabled);
    EXPECT_TRUE(camp.mbuttonQuitMission.mbEnabled);
    // Conversion mode shows the blazon bar.
    EXPECT_NE(camp.mpWidgetBlazonBar, nullptr);
    camp.SetMenToBlazonConversionMode(false);
    EXPECT_EQ(camp.mbuttonStartMission.mstrTooltipText, Toolbox::GetMenuText(298));
    EXPECT_FALSE(camp.mbuttonQuitMission.mbEnabled);
    VLGame& mission = Build(1, 0);
    EXPECT_EQ(mission.mbuttonStartMission.mstrTooltipText, Toolbox::GetMenuText(293));
    EXPECT_EQ(mission.mbuttonQuitMission.mstrTooltipText, Toolbox::GetMenuText(292));
}

TEST_F(VLGameCampTest, ASecondMissionStateWhileTheWindowOpensIsIgnored) {
    VLGame& game = Build(1, 1);
    game.DisplayMissionState(L"Leave Thornbury?", MSG_MISSION_ACCOMPLISHED_ACKNOWLEDGED, true);
    VLWindowMissionState* window = game.mpWindowMissionState;
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->IsTransitionRunning());
    EXPECT_TRUE(window->IsOpening());
    const float progress = window->GetProgress();
    game.DisplayMissionState(L"Back to the camp?", VLsubTypeSimpleMessage(44), false);
    EXPECT_EQ(game.mpWindowMissionState, window);
    EXPECT_EQ(window->GetProgress(), progress);
    // The window still grows from the start button: it holds it disabled, not the quit button.
    game.EnableWidgetQuitMission(true);
    window->Refresh();
    EXPECT_FALSE(game.mbuttonStartMission.mbEnabled);
}

TEST_F(VLGameCampTest, LeavingTheMapOfALostCampaignGoesBackToTheMainMenu) {
    VLGame& game = Build(kCamp);
    mCampaign.mcARES = 0;
    bool open = false;
    Driver().Wait(3).Check([&](VLMenuScreen&) {
        ASSERT_NE(game.mpCampaignMap, nullptr);
        open = game.mbCampaignMapOpen && game.IsCampaignMapShown();
        game.mpCampaignMap->Close();
    });
    game.DisplayCampaignMap();
    EXPECT_TRUE(open);
    EXPECT_TRUE(Driver().IsScriptDone());
    EXPECT_EQ(game.mgameOperation.mulType, VLGameOperation::kLeave);
    // The overlay after the map: quit back on, the map's button off, the team's on; flags down.
    EXPECT_TRUE(game.mbuttonQuitMission.mbEnabled);
    EXPECT_FALSE(game.mbuttonCampaignMap.mbEnabled);
    EXPECT_TRUE(game.mbuttonMissionTeam.mbEnabled);
    EXPECT_EQ(game.mpCampaignMap, nullptr);
    EXPECT_FALSE(game.mbCampaignMapShown);
    EXPECT_FALSE(game.mbCampaignMapOpen);
}

TEST_F(VLGameCampTest, TheMapAndTeamButtonsShareAPlaceAndOnlyTheOneInUseIsInTheHud) {
    VLGame& game = Build(kCamp);
    const auto shown = [&game](KXWidget& button) { return !game.mframeCharacterSelection.IsExcluded(&button); };
    // No mission chosen: the map's button, not the team's, which would lie under it; a mission
    // chosen: the team's in its place; none again (a campaign read back): the map's.
    VLMissionProfile next;
    VLMission chosen(&next);
    for (VLMission* selected : {static_cast<VLMission*>(nullptr), &chosen, static_cast<VLMission*>(nullptr)}) {
        mCampaign.mpSelectedMission = selected;
        game.UpdatePortraitsDelayed();
        EXPECT_EQ(shown(game.mbuttonMissionTeam), selected != nullptr);
        EXPECT_EQ(shown(game.mbuttonCampaignMap), selected == nullptr);
    }
}

TEST_F(VLGameCampTest, AMapEndedByALoadStaysOpenAndAChangeOfResolutionShowsItAgain) {
    VLGame& game = Build(kCamp);
    int shown = 0;
    // First showing: asked again (the pause menu's change of resolution); second: a load pending
    // ends every layer.
    Driver().Wait(3).Check([&](VLMenuScreen&) {
        ++shown;
        EXPECT_TRUE(game.ReshowCampaignMap());
    });
    Driver().Wait(3).Check([&](VLMenuScreen& screen) {
        ++shown;
        game.mgameOperation.mulType = VLGameOperation::kLoad;
        screen.EmergencyExit();
    });
    game.DisplayCampaignMap();
    EXPECT_EQ(shown, 2);
    EXPECT_FALSE(game.ReshowCampaignMap()) << "no map shown";
    EXPECT_TRUE(game.mbCampaignMapOpen);
    EXPECT_FALSE(game.mbCampaignMapShown);
}

TEST_F(VLGameCampTest, AfterLoadingASaveMadeWithTheMapOpenTheMapShowsAgain) {
    VLPlayerProfile* profile = ActiveProfile();
    VLGame& game = Build(kCamp);
    VLSaveGame* save = profile->CreateSaveGame(L"At the map", "AtTheMap");
    std::wstring announcement;
    Driver().Wait(3).Check([&](VLMenuScreen&) {
        ASSERT_TRUE(game.Serialize(0x3141, save, true));
        announcement = game.mpCampaignMap->GetLabel().GetRenderer().GetText();
        game.mpCampaignMap->Close();
    });
    game.DisplayCampaignMap();
    EXPECT_EQ(announcement, Toolbox::GetMenuText(256));
    EXPECT_FALSE(game.mbCampaignMapOpen);
    // Read back: the map is asked for, and the next frame shows it.
    ASSERT_TRUE(game.Serialize(0x3141, save, false));
    EXPECT_TRUE(game.mbCampaignMapShown);
    bool again = false;
    Driver().Wait(3).Check([&](VLMenuScreen&) {
        again = game.mpCampaignMap != nullptr;
        game.mpCampaignMap->Close();
    });
    uint32_t result = 0;
    EXPECT_FALSE(game.Frame(result));
    EXPECT_TRUE(again);
    EXPECT_FALSE(game.mbCampaignMapShown);
}

TEST_F(VLGameCampTest, WholeQuotasOfTheTeamBecomeTheMissingBlazons) {
    VLGame& game = Build(kCamp);
    mpRealCampaign = std::make_unique<VLCampaign>(VLCampaign::EmptyTables{});
    VLCampaign& campaign = *mpRealCampaign;
    // Five blazons, none granted, three men each; three held: two missing.
    mProfiles[0].meType = VLMission::TypeAttack;
    mProfiles[0].mauwCampaignValues[2] = 5;
    mProfiles[0].mauwCampaignValues[6] = 3;
    campaign.SetSelectedMission(&mMissions[0]);
    campaign.SetValue(VLCampaign::kBlazonsHeld, 3);
    // The campaign owns the members it lists.
    std::vector<VLPCDescription*> members;
    for (int i = 0; i < 7; ++i) {
        members.push_back(new VLPCDescription());
        members[i]->mStatus.mwLifePoints = static_cast<int16_t>(30 * i);
        campaign.AddToGang(members[i]);
        campaign.AddToMissionTeam(members[i]);
    }
    // Each leaving member draws once against its life: below it, the reservists.
    KXRandom::Seed(93);
    std::vector<bool> reservist;
    for (int i = 0; i < 6; ++i) reservist.push_back(KXRandom::Draw() % 200 < members[i]->mStatus.mwLifePoints);
    KXRandom::Seed(93);
    zrtest::ReportLog reports;
    game.ConvertSelectedPeasantsToBlazons();
    EXPECT_EQ(campaign.GetValue(VLCampaign::kBlazonsHeld), 5);
    EXPECT_TRUE(campaign.GetMissionTeam().empty());
    ASSERT_EQ(campaign.GetGang().size(), 1u);
    EXPECT_EQ(campaign.GetGang()[0], members[6]);
    size_t expected = 0;
    for (int i = 0; i < 6; ++i) {
        const bool kept = std::find(campaign.GetReservists().begin(), campaign.GetReservists().end(), members[i]) !=
                          campaign.GetReservists().end();
        EXPECT_EQ(kept, reservist[i]) << "member " << i;
        expected += reservist[i];
    }
    EXPECT_EQ(campaign.GetReservists().size(), expected);
}

TEST_F(VLGameCampTest, InConversionModeTheStartButtonAndTheBarFollowTheMenToConvert) {
    VLGame& game = Build(kCamp);
    mProfiles[0].mauwCampaignValues[6] = 3;
    mCampaign.mpSelectedMission = &mMissions[0];
    game.SetMenToBlazonConversionMode(true);
    zrtest::RecordingBlazonSet* row = RecordBlazonRow(game);
    ASSERT_NE(row, nullptr);
    mCampaign.mbCanConvertBandMen = true;
    mCampaign.muwPeasantsToConvert = 7;
    game.UpdateMissionTeam();
    EXPECT_TRUE(game.mbuttonStartMission.mbEnabled);
    EXPECT_EQ(Calls(*row, "UpdateBlazonStatus").back(), "UpdateBlazonStatus(2)");
    mCampaign.mbCanConvertBandMen = false;
    game.UpdateMissionTeam();
    EXPECT_FALSE(game.mbuttonStartMission.mbEnabled);
}

struct BookingRow {
    const char* name;
    bool camp;
    uint32_t currentType;
    uint32_t blazonType;
    int32_t held;
    bool missionEnd;
    int32_t heldAfter;
    bool won;         // the engine declared the mission won
    bool done;        // the campaign recorded the blazon mission as won
    std::string blinks;  // the bar's blinking call, or empty
};

class VLGameBookingTest : public VLGameCampTest, public testing::WithParamInterface<BookingRow> {};

TEST_P(VLGameBookingTest, TheBlazonsHeldAreBookedAsTheMissionTypeSays) {
    const BookingRow& row = GetParam();
    // The blazon mission needs five and grants two.
    mProfiles[1].meType = VLmissionType(row.blazonType);
    mProfiles[1].mauwCampaignValues[2] = 5;
    mProfiles[1].mauwCampaignValues[3] = 2;
    mProfiles[0].meType = VLmissionType(row.currentType);
    mCampaign.mpCurrentMission = &mMissions[0];
    mCampaign.mpBlazonMission = &mMissions[1];
    VLGame& game = Build(row.camp ? kCamp : 1, row.currentType);
    zrtest::RecordingBlazonSet* set = RecordBlazonRow(game);
    mCampaign.malValues[3] = row.held;
    mCampaign.mCalls.clear();
    game.UpdateBlazons(nullptr, nullptr, nullptr, row.missionEnd);
    EXPECT_EQ(mCampaign.malValues[3], row.heldAfter);
    EXPECT_EQ(game.GetEngine()->mbMissionWon, row.won);
    EXPECT_EQ(Calls(mCampaign, "SetMissionDone").size(), row.done ? 1u : 0u);
    const std::vector<std::string> blinks = set != nullptr ? Calls(*set, "SetBlinkingBlazons") : std::vector<std::string>();
    EXPECT_EQ(blinks.empty() ? std::string() : blinks.back(), row.blinks);
}

INSTANTIATE_TEST_SUITE_P(
    Types, VLGameBookingTest,
    testing::Values(
        BookingRow{"AttackReachedInPlayWins", false, 1, 1, 5, false, 5, true, false, ""},
        BookingRow{"AttackReachedAtTheEndClears", false, 1, 1, 6, true, 0, false, false, ""},
        BookingRow{"AttackShortDoesNothing", false, 1, 1, 4, false, 4, false, false, ""},
        BookingRow{"TacticalInPlayKeepsThreeAndBlinksOne", false, 6, 6, 4, false, 3, false, false, "SetBlinkingBlazons(1)"},
        BookingRow{"TacticalReachedAtTheEndIsWon", false, 6, 6, 5, true, 0, false, true, ""},
        BookingRow{"OtherTypesAwayFromTheCampDoNothing", false, 0, 6, 9, false, 9, false, false, ""},
        BookingRow{"CampPseudoPaidIsWon", true, 0, 5, 7, false, 2, false, true, ""},
        BookingRow{"CampPseudoShortWaits", true, 0, 5, 4, false, 4, false, false, ""}),
    [](const testing::TestParamInfo<BookingRow>& info) { return std::string(info.param.name); });

TEST_F(VLGameCampTest, APaidPseudoMissionLeavesTheOfferAndShowsTheMapAgain) {
    mProfiles[1].meType = VLMission::TypePseudo;
    mProfiles[1].mauwCampaignValues[2] = 3;
    mCampaign.mpBlazonMission = &mMissions[1];
    mCampaign.mpSelectedMission = &mMissions[1];
    VLGame& game = Build(kCamp);
    mCampaign.malValues[3] = 3;
    mCampaign.mCalls.clear();
    game.UpdateBlazons(nullptr, nullptr, nullptr, false);
    EXPECT_EQ(mCampaign.mpSelectedMission, nullptr);
    EXPECT_EQ(Calls(mCampaign, "RemoveAccessibleMission").size(), 1u);
    EXPECT_EQ(Calls(mCampaign, "DetermineAccessibleMissions").size(), 1u);
    EXPECT_TRUE(game.IsCampaignMapShown());
}

TEST_F(VLGameCampTest, BookingWithoutABlazonMissionReportsAndChangesNothing) {
    VLGame& game = Build(1, 1);
    mCampaign.mpBlazonMission = nullptr;
    mCampaign.malValues[3] = 9;
    mCampaign.mCalls.clear();
    zrtest::ReportLog reports;
    game.UpdateBlazons(nullptr, nullptr, nullptr, true);
    ASSERT_EQ(reports.Messages().size(), 1u);
    EXPECT_EQ(reports.Messages()[0],
              "ACHTUNG ! Couldn't update blazon number because the game is not running in campaign mode !");
    EXPECT_EQ(mCampaign.malValues[3], 9);
    EXPECT_TRUE(mCampaign.mCalls.empty());
    EXPECT_FALSE(game.GetEngine()->mbMissionWon);
}

// --- Portraits ------------------------------------------------------------------------------------

class VLGamePortraitsTest : public VLGameCampTest {
protected:
    void TearDown() override {
        if (mpGame != nullptr) mpGame->ResetPortraits();
        mvecPanels.clear();
        mvecPCs.clear();
        VLGameCampTest::TearDown();
    }
    // Panels of new characters, queued into the game's bar.
    void AddPanels(VLGame& game, int count) {
        for (int i = 0; i < count; ++i) {
            mvecPCs.push_back(std::make_unique<zrtest::TestPC>());
            zrtest::TestPC* pc = mvecPCs.back().get();
            pc->mpProfile = &worldtest::gFirstListed;
            mvecPanels.push_back(std::make_unique<VLWidgetPortrait>(uint16_t{0}, pc));
            pc->mpPortrait = mvecPanels.back().get();
            game.AddPortrait(mvecPanels.back().get());
        }
    }
    std::vector<std::unique_ptr<zrtest::TestPC>> mvecPCs;
    std::vector<std::unique_ptr<VLWidgetPortrait>> mvecPanels;
};

TEST_F(VLGamePortraitsTest, BeyondFivePortraitsAtTheCampThePortraitButtonsTakeTheArrowsPlace) {
    VLGame& game = Build(kCamp);
    game.UpdatePortraitsDelayed();
    // No portrait: select-all shows.
    EXPECT_TRUE(Included(game, game.mbuttonSelectAll));
    AddPanels(game, 5);
    game.UpdatePortraitsDelayed();
    ASSERT_EQ(game.mpPortraitBar->GetPortraitNumber(), 5u);
    EXPECT_TRUE(Included(game, game.mtoggleUpArrow));
    EXPECT_TRUE(Included(game, game.mtoggleDownArrow));
    EXPECT_FALSE(game.mbuttonPreviousPortrait.mbEnabled);
    EXPECT_FALSE(game.mbuttonNextPortrait.mbEnabled);
    EXPECT_FALSE(Included(game, game.mbuttonSelectAll));
    AddPanels(game, 1);
    game.UpdatePortraitsDelayed();
    ASSERT_EQ(game.mpPortraitBar->GetPortraitNumber(), 6u);
    EXPECT_FALSE(Included(game, game.mtoggleUpArrow));
    EXPECT_FALSE(Included(game, game.mtoggleDownArrow));
    EXPECT_TRUE(game.mbuttonPreviousPortrait.mbEnabled);
    EXPECT_TRUE(game.mbuttonNextPortrait.mbEnabled);
    // The index of each panel answers its character; the count answers none.
    for (uint16_t i = 0; i < 6; ++i) EXPECT_NE(game.GetCharacterForPortraitIndex(i), nullptr) << i;
    EXPECT_EQ(game.GetCharacterForPortraitIndex(6), nullptr);
    EXPECT_EQ(game.GetPortrait(mvecPCs[2].get()), mvecPanels[2].get());
    game.RemoveAllPortraits();
    EXPECT_EQ(game.mpPortraitBar->GetPortraitNumber(), 0u);
}

TEST_F(VLGamePortraitsTest, TheTeamButtonWantsRoomInTheMissionAndSomeoneOutsideTheTeam) {
    mProfiles[0].muwBeamMeSlots = 2;
    mCampaign.mpSelectedMission = &mMissions[0];
    VLGame& game = Build(kCamp);
    game.GetEngine()->mlistSelectedPCs = KXList<VLPCInterface*>();
    AddPanels(game, 2);
    game.UpdatePortraitsDelayed();
    // Nobody selected: all selected are in the team, so nothing to add.
    EXPECT_FALSE(game.mbuttonMissionTeam.mbEnabled);
    VLPCDescription outsider;
    mvecPCs[0]->mpDescription = &outsider;
    game.GetEngine()->mlistSelectedPCs.InsertLast(mvecPCs[0].get());
    game.UpdatePortraitsDelayed();
    EXPECT_TRUE(game.mbuttonMissionTeam.mbEnabled);
    mCampaign.mvecMissionTeam.push_back(&outsider);
    game.UpdatePortraitsDelayed();
    EXPECT_FALSE(game.mbuttonMissionTeam.mbEnabled);
    mCampaign.mvecMissionTeam.clear();
    // Three panels for two slots: no room, unless converting.
    AddPanels(game, 1);
    game.UpdatePortraitsDelayed();
    EXPECT_FALSE(game.mbuttonMissionTeam.mbEnabled);
    game.mbMenToBlazonConversion = true;
    game.UpdatePortraitsDelayed();
    EXPECT_TRUE(game.mbuttonMissionTeam.mbEnabled);
    game.GetEngine()->mlistSelectedPCs = KXList<VLPCInterface*>();
}

TEST_F(VLGamePortraitsTest, TheStateAfterALoadShowsTheQuickActionsAndTheSavedButtons) {
    VLGame& game = Build(1, 1);
    AddPanels(game, 2);
    game.UpdatePortraitsDelayed();
    mvecPCs[1]->mabQuickActionInUse[2] = true;
    game.mbStartMissionEnabled = true;
    game.mbStartMissionTempDisabled = true;
    game.mbQuitMissionEnabled = true;
    game.mbCampaignMapOpen = true;
    // The characters of the world are the panels' (the engine's list as the load leaves it).
    VLEngine& engine = *game.GetEngine();
    const KXArray<VLPCInterface*> before = engine.marrayPCs;
    engine.marrayPCs = KXArray<VLPCInterface*>();
    for (auto& pc : mvecPCs) engine.marrayPCs.InsertLast(pc.get());
    game.ResynchronizeAfterLoad();
    engine.marrayPCs = before;
    EXPECT_TRUE(game.mbuttonQuickStart.mbEnabled);
    EXPECT_FALSE(game.mbuttonStartMission.mbEnabled);
    // The wish outlives the hold, so that the button comes back once the guard watch lets it go.
    EXPECT_TRUE(game.mbStartMissionEnabled) << "the wish is kept under the hold";
    game.DisableWidgetStartMissionTemp(false);
    EXPECT_TRUE(game.mbuttonStartMission.mbEnabled);
    EXPECT_TRUE(game.mbuttonQuitMission.mbEnabled);
    EXPECT_TRUE(game.mbCampaignMapShown);
}

// --- The lost campaign ------------------------------------------------------------------------------

TEST_F(VLGameCampTest, TheLostScreenShowsText259WithoutADescription) {
    mCampaign.mulLastPseudoMissionId = 0x5050;
    gGlobalOptions.mstrTextPath = "Data/Text";
    VLGame& game = Build(kCamp);
    std::wstring shown;
    Driver().Wait(3).Check([&](VLMenuScreen& screen) {
        ASSERT_GT(screen.GetLayerCount(), 0u);
        auto* debriefing = dynamic_cast<VLMenuDebriefing*>(screen.GetLayer(screen.GetLayerCount() - 1)[0]);
        ASSERT_NE(debriefing, nullptr);
        shown = debriefing->GetTextLabel().GetRenderer().GetText();
    });
    Driver().Key(VLFocusManager::kKeyReturn);
    zrtest::ReportLog reports;
    game.DisplayLostHarrowgate();
    EXPECT_TRUE(Driver().IsScriptDone());
    EXPECT_FALSE(Driver().HasTimedOut());
    EXPECT_EQ(shown, Toolbox::GetMenuText(259));
    ASSERT_FALSE(reports.Messages().empty());
    EXPECT_EQ(reports.Messages()[0], "Warning: unable to load the resource description for the mission '20560'\n");
}

// --- The camp's start ---------------------------------------------------------------------------------

TEST_F(VLGameCampTest, AtTheCampATeamIsChosenStartAsksAndYesEndsTheCampForTheSelectedMission) {
    mProfiles[0].meType = VLMission::TypeAttack;
    mCampaign.mpSelectedMission = &mMissions[0];
    // The camp itself produces no blazons: the requirements panel shows.
    VLGame& game = Build(kCamp, 0);
    ASSERT_NE(game.mpWidgetRequirements, nullptr);
    // Without a team the start button stays off; a team of one turns it on.
    game.UpdateMissionTeam();
    EXPECT_FALSE(game.mbuttonStartMission.mbEnabled);
    VLPCDescription member;
    mCampaign.mvecMissionTeam.push_back(&member);
    game.UpdateMissionTeam();
    ASSERT_TRUE(game.mbuttonStartMission.mbEnabled);
    // Start asks (the camp's question), the window grows over the frames and the player says yes.
    game.DisplayMissionState(Toolbox::GetMenuText(253), kCampStart, true);
    Driver().Wait(2).Key(VLFocusManager::kKeyReturn);
    mBus.mvecMessages.clear();
    uint32_t result = 0;
    for (int frame = 0; frame < 60 && !Driver().IsScriptDone(); ++frame) ASSERT_FALSE(game.Frame(result));
    ASSERT_TRUE(Driver().IsScriptDone());
    int asked = 0;
    for (const zrtest::RecordedMessage& message : mBus.mvecMessages) asked += message.Is(VLtypeMessageSimple, 41);
    EXPECT_EQ(asked, 1);
    // The message's handling: the selected mission becomes the next, the camp ends with 4.
    mCampaign.mCalls.clear();
    game.CampStart();
    EXPECT_EQ(Calls(mCampaign, "SelectNextMission").size(), 1u);
    EXPECT_EQ(Calls(mCampaign, "SetDataToProductionSector").size(), 1u);
    EXPECT_TRUE(game.Frame(result));
    EXPECT_EQ(result, VLGame::kResultNextMission);
}

// The camp's start writes the camp's save before it asks. Refused, the player stays at the camp,
// told so, and no question comes; the start again asks, the save tried again. Once a save is
// written, a later refusal is told again.
TEST_F(VLGameCampTest, ACampSaveTheDiskRefusesKeepsThePlayerAtTheCampAndTheStartAgainAsks) {
    VLPlayerProfile* profile = ActiveProfile();
    VLGame& game = Build(kCamp);
    const std::string file = CampSaved(*profile, game);
    ASSERT_FALSE(HasFailure());
    const std::vector<uint8_t> camp = Bytes(file);
    const KXFileReplacement::Fault refusing{KXFileReplacement::FaultKind::kWrite, 0, ""};
    const struct {
        const char* mpStep;
        bool mbRefused;
        bool mbAsks;
    } presses[] = {{"refused", true, false}, {"refused again", true, true}, {"taken", false, true},
                   {"refused after a save", true, false}};
    zrtest::ReportLog reports;
    for (const auto& press : presses) {
        SCOPED_TRACE(press.mpStep);
        KXFileReplacement::SetFault(press.mbRefused ? refusing : KXFileReplacement::Fault{});
        game.mulMessageFrames = 0;
        game.SelectOverlayWidget(&game.mbuttonStartMission);
        EXPECT_EQ(game.mpWindowMissionState != nullptr, press.mbAsks);
        if (!press.mbAsks) {
            EXPECT_EQ(game.mstrMessage, FullDiskRefusal(VLGame::kSetOutRefusedText));
        }
        if (press.mbRefused) {
            EXPECT_EQ(Bytes(file), camp);
        }
        game.DeleteMissionStateWindow();
    }
}

// The camp's start while the player's folder cannot be used (his own folder that others may write
// in): the band does not set out, however often it is pressed, each press telling why and what he
// can do, and the camp's save is as it was; his folder mended, the start saves the camp and asks.
TEST_F(VLGameCampTest, TheCampsStartSetsOutForNothingWhileThePlayersFolderIsHeld) {
    VLPlayerProfile* profile = ActiveProfile();
    VLGame& game = Build(kCamp);
    const std::string file = CampSaved(*profile, game);
    ASSERT_FALSE(HasFailure());
    const std::vector<uint8_t> camp = Bytes(file);
    const std::filesystem::path folder = profile->GetSaveGameDirectory();
    std::filesystem::permissions(folder, std::filesystem::perms::all);
    KXOwnFolders::OwnFolder held;
    ASSERT_TRUE(profile->IsFolderHeld(held));
    const std::wstring refused = Toolbox::GetMenuText(VLGame::kHeldSetOutText) + L" " + VLSaveGame::HeldFolderWords(held);
    zrtest::ReportLog reports;
    for (const char* press : {"first", "second", "third"}) {
        SCOPED_TRACE(press);
        game.mulMessageFrames = 0;
        game.SelectOverlayWidget(&game.mbuttonStartMission);
        EXPECT_EQ(game.mpWindowMissionState, nullptr);
        EXPECT_EQ(game.mstrMessage, refused);
        game.DeleteMissionStateWindow();
    }
    std::filesystem::permissions(folder, std::filesystem::perms::group_write | std::filesystem::perms::others_write,
                                 std::filesystem::perm_options::remove);
    EXPECT_EQ(Bytes(file), camp);
    game.SelectOverlayWidget(&game.mbuttonStartMission);
    EXPECT_NE(game.mpWindowMissionState, nullptr);
    game.DeleteMissionStateWindow();
}

// Quit game from over the campaign map whose "Continue" the disk refuses: the player stays at the
// camp and the map shows again, saying so on the notice panel; Quit game again leaves.
TEST_F(VLGameCampTest, AQuitFromOverTheMapWhoseSaveIsRefusedShowsTheMapAgainSayingSo) {
    ActiveProfile();
    VLGame& game = Build(kCamp);
    Driver().Wait(3).Check([&](VLMenuScreen& screen) {
        game.mgameOperation.mulType = VLGameOperation::kLeave;
        screen.EmergencyExit();
    });
    game.DisplayCampaignMap();
    ASSERT_TRUE(game.mbCampaignMapOpen);
    KXFileReplacement::SetFault(KXFileReplacement::Fault{KXFileReplacement::FaultKind::kWrite, 0, ""});
    zrtest::ReportLog reports;
    // More than the map's bottom line holds, the words are told whole on the notice panel over it
    // as it opens; taken note of, the map shows.
    std::wstring announced;
    bool mapShown = false;
    Driver()
        .Wait(3)
        .Check([&](VLMenuScreen&) { announced = VLMenuYesNo::GetShownText(); })
        .Key(VLFocusManager::kKeyReturn)
        .Wait(3)
        .Check([&](VLMenuScreen& screen) {
            ASSERT_NE(game.mpCampaignMap, nullptr);
            mapShown = screen.IsWindowDisplayed(game.mpCampaignMap);
            game.mpCampaignMap->Close();
        });
    uint32_t result = 0;
    // The quit refused, then the map in the next frame.
    EXPECT_FALSE(game.Frame(result));
    EXPECT_EQ(game.mgameOperation.mulType, VLGameOperation::kNone);
    EXPECT_TRUE(game.mbCampaignMapShown);
    EXPECT_FALSE(game.Frame(result));
    EXPECT_TRUE(Driver().IsScriptDone());
    EXPECT_EQ(announced, FullDiskRefusal(VLGame::kQuitRefusedText));
    EXPECT_TRUE(mapShown);
    game.mgameOperation.mulType = VLGameOperation::kLeave;
    EXPECT_TRUE(game.Frame(result));
    EXPECT_EQ(result, VLGame::kResultMainMenu);
}

TEST_F(VLGameCampTest, TheCampsStartInConversionModeConvertsAndShowsTheMap) {
    mProfiles[0].meType = VLMission::TypePseudo;
    mProfiles[0].mauwCampaignValues[2] = 9;
    mProfiles[0].mauwCampaignValues[6] = 2;
    mCampaign.mpSelectedMission = &mMissions[0];
    mCampaign.mpBlazonMission = &mMissions[0];
    VLGame& game = Build(kCamp);
    game.SetMenToBlazonConversionMode(true);
    VLPCDescription a, b;
    mCampaign.mvecMissionTeam = {&a, &b};
    mCampaign.muwPeasantsToConvert = 2;
    mCampaign.malValues[3] = 1;
    mBus.mvecMessages.clear();
    mCampaign.mCalls.clear();
    bool mapShown = false;
    Driver().Wait(3).Check([&](VLMenuScreen&) {
        mapShown = game.mpCampaignMap != nullptr;
        game.mpCampaignMap->Close();
    });
    zrtest::ReportLog reports;
    game.CampStart();
    EXPECT_TRUE(mapShown);
    ASSERT_FALSE(mBus.mvecMessages.empty());
    EXPECT_TRUE(mBus.mvecMessages[0].Is(VLtypeMessagePC, 18));
    EXPECT_EQ(mBus.mvecMessages[0].mpPC, nullptr);
    EXPECT_EQ(Calls(mCampaign, "ResetMissionTeam").size(), 1u);
    EXPECT_EQ(mCampaign.malValues[3], 2) << "one blazon for two men";
    EXPECT_EQ(game.mgameOperation.mulType, VLGameOperation::kNone);
}

}  // namespace
}  // namespace gametest

namespace gametest {
namespace {

TEST_F(VLGameCampTest, WhileAZoomRunsItsButtonStaysPushedAndAStatureChangeHoldsTheArrows) {
    VLGame& game = Build(1, 1);
    // An enabled zoom button shows the press; a disabled one comes back idle.
    game.mbuttonZoomUp.SetEnable(true);
    game.mbuttonZoomDown.SetEnable(false);
    game.mbZoomingIn = game.mbZoomingOut = true;
    game.SimulatePersistentWidget();
    EXPECT_TRUE(game.mbuttonZoomUp.mbEnabled);
    EXPECT_EQ(game.mbuttonZoomUp.GetInputState(), 3u);
    EXPECT_EQ(game.mbuttonZoomUp.GetEvent().mMsg, KXUIMsgUnselect);
    EXPECT_TRUE(game.mbuttonZoomDown.mbEnabled);
    EXPECT_EQ(game.mbuttonZoomDown.GetInputState(), 0u);
    game.mbZoomingIn = game.mbZoomingOut = false;
    // Crouching: the stand-up arrow shown disabled, the crouch arrow selected.
    game.mbCrouching = true;
    game.SimulatePersistentWidget();
    EXPECT_FALSE(game.mtoggleUpArrow.mbEnabled);
    EXPECT_TRUE(Included(game, game.mtoggleUpArrow));
    EXPECT_FALSE(game.mtoggleUpArrow.IsSelected());
    EXPECT_TRUE(game.mtoggleDownArrow.mbEnabled);
    EXPECT_FALSE(Included(game, game.mtoggleDownArrow));
    EXPECT_TRUE(game.mtoggleDownArrow.IsSelected());
    // Standing up: the reverse.
    game.mbCrouching = false;
    game.mbStandingUp = true;
    game.SimulatePersistentWidget();
    EXPECT_TRUE(game.mtoggleUpArrow.mbEnabled);
    EXPECT_TRUE(game.mtoggleUpArrow.IsSelected());
    EXPECT_FALSE(game.mtoggleDownArrow.mbEnabled);
    EXPECT_TRUE(Included(game, game.mtoggleDownArrow));
    EXPECT_FALSE(game.mtoggleDownArrow.IsSelected());
}

}  // namespace
}  // namespace gametest
