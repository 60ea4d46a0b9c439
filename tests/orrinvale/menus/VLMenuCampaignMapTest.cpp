// The campaign map: its places, flags and arrows by the campaign's phase and offered missions, the
// bottom line and its announcements (a save's words whole on it), and, driven through the input
// queue, the short description following the pointer, the briefing a click opens and what its
// choices do to the map, the pseudo mission's debriefing and the OK button of a map without
// missions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orrinvale/game/VLGame.h"
#include "orrinvale/menus/VLBlazonSet.h"
#include "orrinvale/menus/VLMenuCampaignMap.h"
#include "orrinvale/menus/VLMenuDebriefing.h"
#include "orrinvale/menus/VLMenuMissionDescription.h"
#include "orrinvale/menus/VLMenuYesNo.h"
#include "tests/orrinvale/menus/CampaignMenuFixture.h"
#include "tests/support/ReportLog.h"
#include "zozorev/core/Toolbox.h"

namespace menutest {
namespace {

using Map = VLMenuCampaignMap;

// Tests the campaign map in two ways. Some tests fill a campaign, make an undisplayed map through
// Built and read its places, flags, arrows and label directly. The others queue a script on
// mDriver and then call ShowMap, which runs the map until the script, or a choice it makes, closes
// it. The script's checks run inside that call, while the map lives on ShowMap's stack, so they
// copy what they see into the test's locals, and the expectations follow after the return.
// Missions and campaign values are set before the map is made, because Create fills it from them.
class VLMenuCampaignMapTest : public CampaignMenuFixture {
protected:
    // The map made and filled, not shown.
    struct Built {
        // The map takes the address of the screen, so the screen must be declared first: members
        // are constructed in the order of their declaration and destroyed in reverse, and the map
        // goes before its screen.
        explicit Built(VLMenuCampaignMapTest&) : screen(0, 189, 0, nullptr), map(nullptr, &screen) { map.Create(); }
        VLMenuScreen screen;
        Map map;
    };
    // Shows the map until it closes; whether every layer ended at once.
    bool ShowMap() {
        VLMenuScreen screen(0, 189, 0, nullptr);
        Map map(nullptr, &screen);
        map.Create();
        map.Show(true, true);
        map.Dispose();
        // Tells the two kinds of ending apart: closing the map by hand or by its OK button gives
        // false, while a pseudo mission lost into phase 0 gives true.
        return screen.HasEmergencyEnded();
    }
    // The centre of a place's button on the screen (the map is centred).
    KXGeoPoint2D PlaceCentre(uint32_t location) const {
        // Indexed by location number, in coordinates of the 629 by 480 map window. Places 0 and 8
        // have no rectangle here and hold zeros, so asking for their centre gives the window's
        // corner; a number above 9 would read past the table.
        const struct {
            float x, y, w, h;
        } places[10] = {{0, 0, 0, 0},        {214, 145, 32, 40}, {240, 298, 32, 40}, {349, 137, 32, 40},
                        {70, 198, 72, 76},   {413, 339, 72, 76}, {427, 57, 72, 76},  {307, 238, 72, 76},
                        {0, 0, 0, 0},        {126, 48, 72, 76}};
        const auto& place = places[location];
        // Place 7, for instance, gives 307 + 36 = 343 and 238 + 38 = 276 in the window, which
        // InWindow then shifts to the screen.
        return InWindow(place.x + place.w / 2, place.y + place.h / 2, 629, 480);
    }
    // A widget is hidden by being on the map's exclusion list. This is separate from its
    // mbEnabled, which the tests check on its own.
    static bool Shown(Map& map, KXWidget& widget) { return !map.IsExcluded(&widget); }
    // Flags shown, by location, and arrows shown, by phase.
    static std::vector<uint32_t> Flags(Map& map) {
        std::vector<uint32_t> shown;
        // Asked in ascending order, so the result can be compared directly with a list such as {4,
        // 5, 6, 9}.
        for (uint32_t location : {4u, 5u, 6u, 7u, 9u})
            if (Shown(map, map.GetLocation(location).mFlag)) shown.push_back(location);
        return shown;
    }
    // The numbers returned are phases, unlike those of Flags: a 9 here is the arrow of phase 9, a
    // 9 there the flag of place 9.
    static std::vector<uint32_t> Arrows(Map& map) {
        std::vector<uint32_t> shown;
        for (uint32_t phase = 0; phase < Map::kArrowCount; ++phase)
            if (Shown(map, map.GetArrow(phase))) shown.push_back(phase);
        return shown;
    }
};

TEST_F(VLMenuCampaignMapTest, ThePhaseShowsItsFlagsAndTheArrowOfAnAttackedPlace) {
    const struct {
        // Signed, to hold the -1 of a campaign without phase. The messages below convert it to
        // int, since an int8_t would be printed as a character.
        int8_t phase;
        uint32_t location, type;  // the one offered mission
        std::vector<uint32_t> flags, arrows;  // flags by location number
    } rows[] = {
        {-1, 6, 1, {}, {}},
        {10, 6, 1, {}, {}},
        {11, 6, 1, {}, {}},
        {0, 0, 1, {}, {0}},   // location 0 holds an attack
        {0, 6, 1, {}, {}},
        {9, 0, 5, {4, 5, 6, 7, 9}, {9}},
        {9, 0, 2, {4, 5, 6, 7, 9}, {}},
        {2, 6, 1, {5}, {2}},  // Farrowmere attacked
        {2, 6, 5, {5}, {2}},
        {2, 6, 6, {5}, {}},   // a tactical mission there: no arrow
        {2, 5, 1, {5}, {}},
        {1, 5, 1, {5}, {1}},
        {4, 4, 1, {5, 6}, {4}},  // Harrowgate and Farrowmere
        {5, 4, 1, {4, 5, 6}, {5}},  // and Wexley
        {7, 9, 1, {4, 5, 6, 9}, {7}},  // and Tarn
        {8, 7, 1, {4, 5, 6, 9}, {8}},
    };
    for (const auto& row : rows) {
        // Each row must be judged by its one mission. A mission left from the row before could
        // light an arrow of its own.
        Campaign().GetAccessibleMissions().clear();
        Offer(AddMission(kAttack, row.type, row.location, 4));
        // The campaign starts without phase (-1); the first row keeps it.
        if (row.phase != -1) Campaign().SetARES(row.phase);
        // Made anew for each row, after the mission and the phase are set, since the map takes
        // both when it is created.
        Built built(*this);
        EXPECT_EQ(Flags(built.map), row.flags) << "phase " << int{row.phase};
        // An arrow needs both the place its phase looks at and an attacking type. In phase 2 a
        // type 1 or 5 at place 6 shows arrow 2, a type 6 there shows none, and neither does a type
        // 1 at place 5.
        EXPECT_EQ(Arrows(built.map), row.arrows) << "phase " << int{row.phase} << ", type " << row.type;
    }
}

TEST_F(VLMenuCampaignMapTest, APlaceIsEnabledForItsMissionBlinksInItsLastTurnAndMarksBlazons) {
    VLMission& last = Offer(AddMission(kAttack, 1, 4, 4));
    // With a limit of 3, age 2 is the last turn, since one more reaches the limit. The mission at
    // place 5 has the same limit but age 1, so two turns are left and it must not blink.
    last.mpProfile->muwAgeLimit = 3;
    last.muwAge = 2;
    VLMission& young = Offer(AddMission(kRescue, 2, 5));
    young.mpProfile->muwAgeLimit = 3;
    young.muwAge = 1;
    VLMission& never = Offer(AddMission(kRescue, 2, 1));
    // A limit of 0 must not be taken for a limit already reached: the place is enabled but does
    // not blink.
    never.mpProfile->muwAgeLimit = 0;
    Offer(AddMission(kTactical, 6, 2));
    Built built(*this);
    Map& map = built.map;
    EXPECT_TRUE(map.GetLocation(4).mButton.IsBlinking());
    EXPECT_FALSE(map.GetLocation(5).mButton.IsBlinking());
    EXPECT_FALSE(map.GetLocation(1).mButton.IsBlinking());
    for (uint32_t location : {1u, 2u, 4u, 5u}) EXPECT_TRUE(map.GetLocation(location).mButton.mbEnabled) << location;
    for (uint32_t location : {3u, 6u, 7u, 9u}) EXPECT_FALSE(map.GetLocation(location).mButton.mbEnabled) << location;
    // Attack and tactical missions bring blazons.
    EXPECT_TRUE(Shown(map, map.GetLocation(4).mBlazonMarker));
    EXPECT_TRUE(map.GetLocation(4).mBlazonMarker.mbEnabled);
    EXPECT_TRUE(Shown(map, map.GetLocation(2).mBlazonMarker));
    EXPECT_FALSE(Shown(map, map.GetLocation(5).mBlazonMarker));
    EXPECT_FALSE(map.GetLocation(5).mBlazonMarker.mbEnabled);
    // Compared by address: the button must carry the marker of its own place, not that of another.
    EXPECT_EQ(map.GetLocation(4).mButton.GetAttachedWidget(), &map.GetLocation(4).mBlazonMarker);
    // The OK button belongs to a map without missions; here four are offered.
    EXPECT_FALSE(map.HasOKButton());

    // Blinking toggles every 1000 ms.
    const uint32_t phase = map.GetLocation(4).mButton.GetPhase();
    // One millisecond short of the period must change nothing, and the one added next makes
    // exactly 1000, so the boundary itself toggles. The toggle happens in the refresh, which is
    // why each step of the clock is followed by one.
    mDriver.GetClock().Advance(999);
    map.GetLocation(4).mButton.ProbeRefresh(0);
    EXPECT_EQ(map.GetLocation(4).mButton.GetPhase(), phase);
    mDriver.GetClock().Advance(1);
    map.GetLocation(4).mButton.ProbeRefresh(0);
    EXPECT_NE(map.GetLocation(4).mButton.GetPhase(), phase);
}

TEST_F(VLMenuCampaignMapTest, TheLaterOfTwoMissionsAtOnePlaceShowsAndAPlaceOffTheMapIsRefused) {
    VLMission& first = Offer(AddMission(kRescue, 2, 6));
    VLMission& later = Offer(AddMission(kAttack, 1, 6, 4));
    // Place 8 takes a mission like the others, although PlaceCentre has no rectangle for it.
    VLMission& camp = Offer(AddMission(MissionId('E', '0'), 4, 8));
    // Location 12 is beyond the places of the map, so this mission must be reported and left out
    // instead of being stored.
    VLMission& far = Offer(AddMission(MissionId('F', '1'), 2, 12));
    // The log must exist before the map is made, because the refusal is reported while Create
    // fills the places.
    zrtest::ReportLog reports;
    Built built(*this);
    Map& map = built.map;
    // The missions are placed in the order they were offered, and a later one replaces an earlier
    // one at the same place.
    EXPECT_EQ(map.GetLocation(6).mpMission, &later);
    EXPECT_NE(map.GetLocation(6).mpMission, &first);
    EXPECT_EQ(map.GetLocation(8).mpMission, &camp);
    (void)far;
    // Looks through the whole log, so the refusal is found wherever it stands among other reports.
    bool refused = false;
    for (const std::string& message : reports.Messages())
        refused = refused || message.find("off the map") != std::string::npos;
    EXPECT_TRUE(refused);
}

TEST_F(VLMenuCampaignMapTest, TheBottomLineShowsMoneyScoreAndTheShareOfSoldiersSpared) {
    const struct {
        int32_t spared, killed;
        const wchar_t* share;
    } rows[] = {{3, 1, L"75%"}, {0, 0, L"0%"}, {1, 2, L"33%"}, {5, 0, L"100%"}};
    // The share is spared / (spared + killed), cut down to whole percents: 1 of 3 is 33.3 and
    // shows 33%. With no soldiers at all the sum is 0, and the line must show 0% instead of
    // dividing by it.
    Campaign().SetValue(VLCampaign::kMoney, 120);
    Campaign().SetValue(VLCampaign::kScore, 40);
    Offer(AddMission(kRescue, 2, 4));
    for (const auto& row : rows) {
        // Both counts are set in every row, because the campaign keeps its values from one row to
        // the next.
        Campaign().SetValue(VLCampaign::kSoldiersSpared, row.spared);
        Campaign().SetValue(VLCampaign::kSoldiersKilled, row.killed);
        Built built(*this);
        EXPECT_EQ(built.map.GetLabel().GetRenderer().GetText(),
                  std::wstring(L"Money: 120 -  Score : 40  -  Soldiers spared : ") + row.share);
    }
}

TEST_F(VLMenuCampaignMapTest, ASecondAnnouncementStaysThreeSecondsFromItsOwnStart) {
    Offer(AddMission(kRescue, 2, 4));
    Campaign().SetValue(VLCampaign::kMoney, 100);
    std::vector<std::wstring> lines;
    const auto read = [&](VLMenuScreen& screen) {
        lines.push_back(Top<Map>(screen)->GetLabel().GetRenderer().GetText());
    };
    mDriver.Wait(2).Check([](VLMenuScreen& screen) { Top<Map>(screen)->SetAnnouncement(L"Game saved"); });
    mDriver.Wait(50).Check([](VLMenuScreen& screen) { Top<Map>(screen)->SetAnnouncement(L"Saved again"); });
    // At 20 ms a pass, the second announcement comes about 1000 ms after the first. After 140
    // passes it is 2800 ms old and the first would be 3800, so a line still shown proves that the
    // time restarted. Twelve more passes make 3040 ms, just over the three seconds, and the
    // figures are back.
    mDriver.Wait(140).Check(read).Wait(12).Check(read);
    mDriver.Check([](VLMenuScreen& screen) { Top<Map>(screen)->Close(); });
    ShowMap();
    ExpectDone();
    // Stops the test here if a check did not run, since the lines are indexed below.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], L"Saved again");
    EXPECT_EQ(lines[1].substr(0, 10), L"Money: 100");
}

// The words of a save, written or refused while the map is open, stand whole on the bottom line.
TEST_F(VLMenuCampaignMapTest, TheAnnouncementsOfASaveStandWholeOnTheBottomLine) {
    Offer(AddMission(kRescue, 2, 4));
    std::vector<std::wstring> shown, unsaid;
    // The checks run later, inside ShowMap, when this loop is over. The first therefore captures
    // text by value; the second takes its captures by reference, which is sound because shown and
    // unsaid outlive the call.
    for (const uint32_t text : {VLGame::kSavedText, VLGame::kSaveRefusedText}) {
        mDriver.Wait(2).Check(
            [text](VLMenuScreen& screen) { Top<Map>(screen)->SetAnnouncement(Toolbox::GetMenuText(text)); });
        mDriver.Wait(2).Check([&](VLMenuScreen& screen) {
            const KXUIRendererText& line = Top<Map>(screen)->GetLabel().GetRenderer();
            shown.push_back(line.GetText());
            // What the label could not fit of its text. Empty means that the whole announcement
            // can be read.
            unsaid.push_back(line.GetUnrenderedText());
        });
    }
    mDriver.Check([](VLMenuScreen& screen) { Top<Map>(screen)->Close(); });
    ShowMap();
    ExpectDone();
    EXPECT_EQ(shown, (std::vector<std::wstring>{Toolbox::GetMenuText(VLGame::kSavedText),
                                                Toolbox::GetMenuText(VLGame::kSaveRefusedText)}));
    EXPECT_EQ(unsaid, (std::vector<std::wstring>{L"", L""}));
}

// A save refused while the player's folder is held, with where his far link leads and what he can
// do, is more than the bottom line holds: it is told whole on the notice panel, its long path
// shortened, and the bottom line keeps its figures.
TEST_F(VLMenuCampaignMapTest, AnAnnouncementTooLongForTheBottomLineIsToldWholeOnTheNoticePanel) {
    Offer(AddMission(kRescue, 2, 4));
    Campaign().SetValue(VLCampaign::kMoney, 100);
    const std::wstring refused =
        Toolbox::GetMenuText(VLGame::kSaveRefusedText) + L" " +
        Toolbox::FillWords(Toolbox::GetMenuText(370),
                           {"Data/Savegame/Profile_001",
                            "/media/robert/removable-disk-of-the-greenwood/games/orrin-vale/saves-kept-by-robert/Profile_001",
                            "No such file or directory"});
    // Starts with words the panel would not give, so that an empty string afterwards proves the
    // check ran and found nothing cut off.
    std::wstring told, unsaid = L"not read", line;
    mDriver.Wait(2).Check([&](VLMenuScreen& screen) {
        Map& map = *Top<Map>(screen);
        // These steps are queued from inside a running check and before the announcement is made,
        // so they are waiting when the panel comes up: one reads it, then Return closes it.
        mDriver.Wait(3)
            .Check([&](VLMenuScreen& shown) {
                VLMenuYesNo* panel = Top<VLMenuYesNo>(shown);
                // A failure leaves only this callback. The text told then stays empty, and the
                // size check after ShowMap stops the test.
                ASSERT_NE(panel, nullptr);
                told = VLMenuYesNo::GetShownText();
                unsaid = panel->GetQuestion().GetRenderer().GetUnrenderedText();
            })
            .Key(kReturn);
        map.SetAnnouncement(refused);
        line = map.GetLabel().GetRenderer().GetText();
        map.Close();
    });
    ShowMap();
    ExpectDone();
    EXPECT_EQ(unsaid, L"");
    const std::wstring advice = L"Plug in the disk it leads to, or make the link lead to a folder of yours.";
    // Needed before the subtraction below: the sizes are unsigned, so a shorter text would wrap
    // round to a huge offset.
    ASSERT_GT(told.size(), advice.size());
    // Only the end and the first 40 characters are compared, because the long path between them is
    // shortened on the panel.
    EXPECT_EQ(told.substr(told.size() - advice.size()), advice);
    EXPECT_EQ(told.substr(0, 40), refused.substr(0, 40));
    EXPECT_EQ(line.substr(0, 10), L"Money: 100");
}

TEST_F(VLMenuCampaignMapTest, PointingShowsTheDescriptionAClickBriefsAndStartClosesTheMap) {
    VLMission& rescue = Offer(AddMission(kRescue, 2, 7));
    const KXGeoPoint2D place = PlaceCentre(7);
    bool shown = false, followed = false, closed = false, briefing = false;
    // 25 pixels right of the pointer, and below the place and the name under it (18 high), 4
    // pixels clear, since 25 below the pointer would cover them.
    float below = 0;
    mDriver.Move(place.x, place.y).Wait(3).Check([&](VLMenuScreen& screen) {
        Map& map = *Top<Map>(screen);
        // In window coordinates place 7 ends at 238 + 76 = 314, so the description starts at 314 +
        // 18 + 4 = 336. The pointer is at 276, and 25 below it would be 301, still on the place.
        below = map.GetLocation(7).mButton.GetPosition().GetBottomRight().y + 18 + 4;
        shown = screen.IsWindowDisplayed(&map.GetShortDescription()) &&
                map.GetShortDescription().GetPosition().GetTopLeft() == KXGeoPoint2D(place.x + 25, below);
    });
    // The pointer moves 6 right and 4 down, but only the x follows it, from 25 to 31 beyond the
    // centre. The y stays, as it hangs on the place and not on the pointer.
    mDriver.Move(place.x + 6, place.y + 4).Wait(2).Check([&](VLMenuScreen& screen) {
        followed = Top<Map>(screen)->GetShortDescription().GetPosition().GetTopLeft() ==
                   KXGeoPoint2D(place.x + 31, below);
    });
    // A point away from the places, where the description must close.
    mDriver.Move(10, 470).Wait(2).Check([&](VLMenuScreen& screen) {
        closed = !screen.IsWindowDisplayed(&Top<Map>(screen)->GetShortDescription());
    });
    mDriver.Move(place.x, place.y).Wait(kRest).Click().Wait(3).Check([&](VLMenuScreen& screen) {
        briefing = Top<VLMenuMissionDescription>(screen) != nullptr;
    });
    // Return starts the mission from the briefing. The script has no Close of its own, so ShowMap
    // returns because the start closes the map too.
    mDriver.Key(VLFocusManager::kKeyReturn);
    ShowMap();
    ExpectDone();
    EXPECT_TRUE(shown);
    EXPECT_TRUE(followed);
    EXPECT_TRUE(closed);
    EXPECT_TRUE(briefing);
    EXPECT_EQ(Campaign().GetSelectedMission(), &rescue);
    // Guards back(), which is undefined on an empty list.
    ASSERT_FALSE(mGame.mCalls.empty());
    EXPECT_EQ(mGame.mCalls.back(), "SetMenToBlazonConversionMode(false)");
}

TEST_F(VLMenuCampaignMapTest, ABlazonBoughtInTheBriefingShowsHeldAtTheNextPointing) {
    Offer(AddMission(kAttack, 1, 4, 4, 1, 40, 10, 1));
    Campaign().SetValue(VLCampaign::kMoney, 100);
    const KXGeoPoint2D wexley = PlaceCentre(4);
    // 9 stands for a check that did not run, and 7 below for a description without a row of
    // blazons, so a failure tells which of the two happened.
    uint32_t before = 9, after = 9;
    // Makes a check that writes to the variable it is given. That variable is held by reference
    // and must live until ShowMap returns.
    const auto first = [](uint32_t& picture) {
        return [&picture](VLMenuScreen& screen) {
            VLBlazonSet* row = Top<Map>(screen)->GetShortDescription().GetBlazonSet();
            picture = row != nullptr ? row->GetBlazon(0).GetPicture() : 7;
        };
    };
    mDriver.Move(wexley.x, wexley.y).Wait(3).Check(first(before));
    mDriver.Wait(kRest).Click().Wait(3);
    // The money button: second of the briefing's row of five from x 22; Return buys, Escape leaves.
    ClickIn(InWindow(150, 404, 496, 463)).Wait(3).Key(VLFocusManager::kKeyReturn).Wait(3);
    // The pointer leaves the place and comes back, because the purchase is to show at the next
    // pointing, in a description opened afresh.
    mDriver.Key(VLFocusManager::kKeyEscape).Wait(3).Move(10, 470).Wait(2);
    mDriver.Move(wexley.x, wexley.y).Wait(3).Check(first(after));
    mDriver.Check([](VLMenuScreen& screen) { Top<Map>(screen)->Close(); });
    ShowMap();
    ExpectDone();
    EXPECT_EQ(before, VLBlazonSet::kEmpty);
    EXPECT_EQ(after, VLBlazonSet::kNormal);
    EXPECT_EQ(Campaign().GetValue(VLCampaign::kBlazonsHeld), 1);
    ASSERT_EQ(mGame.Count("UpdateBlazons"), 1u);
    EXPECT_EQ(mGame.mCalls.back(), "UpdateBlazons(ptr, ptr, null, false)") << "the map and the briefing behind the purchase";
}

TEST_F(VLMenuCampaignMapTest, GivingUpAMissionForBlazonsOffersTheHeldBackOnes) {
    VLMission& attack = Offer(AddMission(kAttack, 1, 6, 4, 1, 40, 10, 1));
    VLMission& held = AddMission(kTactical, 6, 4);
    // Put among the pending missions and not offered, so the map starts without it.
    Campaign().GetPendingMissions().push_back(&held);
    bool marked = false;
    ClickIn(PlaceCentre(6)).Wait(3);
    // The convert-mission button: third of the briefing's row of five from x 22.
    ClickIn(InWindow(238, 404, 496, 463)).Wait(3).Check([&](VLMenuScreen& screen) {
        Map& map = *Top<Map>(screen);
        // The map is still open and must have been filled again: the held-back mission now has its
        // place enabled, while the one given up stays at its own.
        marked = map.GetLocation(4).mpMission == &held && map.GetLocation(6).mpMission == &attack &&
                 map.GetLocation(4).mButton.mbEnabled;
        map.Close();
    });
    ShowMap();
    ExpectDone();
    EXPECT_TRUE(marked);
    EXPECT_TRUE(Campaign().GetPendingMissions().empty());
    // The released mission moves from the pending list to the end of the accessible one.
    EXPECT_EQ(Campaign().GetAccessibleMissions(), (std::vector<VLMission*>{&attack, &held}));
}

TEST_F(VLMenuCampaignMapTest, APseudoMissionLostIntoPhaseZeroIsDebriefedThenEveryLayerCloses) {
    Offer(AddMission(kRescue, 2, 4));
    // Added but not offered: the campaign knows its description, yet the map has no place for it.
    AddMission(kPseudo, 5, 9, 2);
    Campaign().SetARES(0);
    Campaign().SetLastPseudoMission(VLMission::Lost, kPseudo);
    bool waiting = false;
    std::wstring text;
    // 20 passes are 400 ms, still within the 500 without input. The 8 that follow bring it to 560,
    // when the debriefing is up.
    mDriver.Wait(20).Check([&](VLMenuScreen& screen) {
        waiting = Top<Map>(screen) != nullptr && !Top<Map>(screen)->mbInput;
    });
    mDriver.Wait(8).Check([&](VLMenuScreen& screen) {
        if (VLMenuDebriefing* window = Top<VLMenuDebriefing>(screen)) text = window->GetTextLabel().GetRenderer().GetText();
    });
    mDriver.Key(VLFocusManager::kKeyReturn);
    EXPECT_TRUE(ShowMap());
    ExpectDone();
    EXPECT_TRUE(waiting) << "no input for the first 500 ms";
    EXPECT_EQ(text, L"The sheriff's ransom lost");
    // The status is cleared once told, so the next map does not show the same debriefing again.
    EXPECT_EQ(Campaign().GetLastPseudoMissionStatus(), 0u);
}

TEST_F(VLMenuCampaignMapTest, APseudoMissionWonWithoutDescriptionShowsTheMenuTextAndTheMapStays) {
    Offer(AddMission(kRescue, 2, 4));
    Campaign().SetARES(3);
    // No mission is added under this id, so there is no description to find. The report names it
    // as a number: 'X' is 88 and '9' is 57, and 88 + 57 * 256 = 14680.
    Campaign().SetLastPseudoMission(VLMission::Won, MissionId('X', '9'));
    std::wstring text;
    bool input = false;
    zrtest::ReportLog reports;
    mDriver.Wait(28).Check([&](VLMenuScreen& screen) {
        if (VLMenuDebriefing* window = Top<VLMenuDebriefing>(screen)) text = window->GetTextLabel().GetRenderer().GetText();
    });
    mDriver.Key(VLFocusManager::kKeyReturn).Wait(3).Check([&](VLMenuScreen& screen) {
        // Read after Return has closed the debriefing: the map must take input again, and it stays
        // open until the Close below.
        input = Top<Map>(screen) != nullptr && Top<Map>(screen)->mbInput;
        Top<Map>(screen)->Close();
    });
    EXPECT_FALSE(ShowMap());
    ExpectDone();
    EXPECT_EQ(text, Toolbox::GetMenuText(Map::kPseudoWonText));
    EXPECT_TRUE(input);
    bool warned = false;
    for (const std::string& message : reports.Messages())
        warned = warned || message.find("unable to load the resource description for the mission '14680'") !=
                               std::string::npos;
    EXPECT_TRUE(warned);
}

TEST_F(VLMenuCampaignMapTest, WithoutMissionsTheOKButtonClosesTheMap) {
    zrtest::ReportLog reports;
    // The script holds just this click and no Close, so the OK button is what lets ShowMap return.
    ClickIn(InWindow(584, 15, 629, 480));
    EXPECT_FALSE(ShowMap());
    ExpectDone();
    bool warned = false;
    for (const std::string& message : reports.Messages())
        warned = warned || message == "Campaign map : warning no missions are accessible.";
    EXPECT_TRUE(warned);
}

}  // namespace
}  // namespace menutest
