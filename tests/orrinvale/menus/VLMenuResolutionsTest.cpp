// Every window of the menus as a player sees it at each resolution the graphics options offer
// (640 x 480, 800 x 600, 1024 x 768), opened as the game opens it, with the demo's interface and
// its longest texts: each widget's box stands inside the screen, each text stands clear of the
// screen's top and bottom edges, no two widgets that take the focus overlap, each slider's label
// stands on the line above it, and the whole screen matches its golden picture.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

#include "orrinvale/campaign/VLMissionStat.h"
#include "orrinvale/campaign/VLSaveGame.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/game/VLGame.h"
#include "orrinvale/game/VLShortBriefings.h"
#include "orrinvale/menus/VLMenuCampaignMap.h"
#include "orrinvale/menus/VLMenuDebriefing.h"
#include "orrinvale/menus/VLMenuGraphics.h"
#include "orrinvale/menus/VLMenuIngame.h"
#include "orrinvale/menus/VLMenuIntro.h"
#include "orrinvale/menus/VLMenuLoadSave.h"
#include "orrinvale/menus/VLMenuMovies.h"
#include "orrinvale/menus/VLMenuNewPlayer.h"
#include "orrinvale/menus/VLMenuPopupScroll.h"
#include "orrinvale/menus/VLMenuSelectPlayer.h"
#include "orrinvale/menus/VLMenuShortcuts.h"
#include "orrinvale/menus/VLMenuSounds.h"
#include "orrinvale/menus/VLMenuYesNo.h"
#include "orrinvale/menus/VLWidgetFocusable.h"
#include "orrinvale/menus/VLWidgetGroupable.h"
#include "orrinvale/menus/VLWidgetMenuSlider.h"
#include "zozorev/core/KXHardware.h"
#include "zozorev/input/KXThreadedInput.h"
#include "tests/orrinvale/menus/CampaignMenuFixture.h"
#include "tests/orrinvale/menus/MissionMenuFixture.h"

namespace menutest {
namespace {

namespace fs = std::filesystem;

struct Resolution {
    uint16_t width;
    uint16_t height;
};

std::string Name(const testing::TestParamInfo<Resolution>& info) {
    return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
}

// A widget that takes the keyboard's focus or the mouse's as the menus' widgets do.
bool TakesFocus(KXWidget* widget) {
    return dynamic_cast<VLWidgetGroupable*>(widget) != nullptr || dynamic_cast<VLWidgetFocusable*>(widget) != nullptr;
}

// How far a text keeps from the screen's top and bottom edges; how close above its slider a
// slider's label stands.
constexpr float kEdgeMargin = 4;
constexpr float kLabelGap = 24;

std::string Describe(const KXGeoBoundingBox2D& box) {
    const KXGeoPoint2D a = box.GetTopLeft(), b = box.GetBottomRight();
    return "(" + std::to_string(a.x) + ", " + std::to_string(a.y) + ")-(" + std::to_string(b.x) + ", " +
           std::to_string(b.y) + ")";
}

// Every window of the top layer of the screen: the window and each widget it draws inside the
// screen, and no two of its focus-taking widgets over each other.
void ExpectLaidOut(const std::string& name, VLMenuScreen& screen) {
    ASSERT_GT(screen.GetLayerCount(), 0u) << name;
    KXDrawManager* draw = KXDrawManager::mpDrawManager;
    const KXGeoBoundingBox2D whole(0, 0, draw->GetScreenWidth(), draw->GetScreenHeight());
    auto inside = [&](const KXGeoBoundingBox2D& box) {
        return box.GetTopLeft().x >= whole.GetTopLeft().x && box.GetTopLeft().y >= whole.GetTopLeft().y &&
               box.GetBottomRight().x <= whole.GetBottomRight().x && box.GetBottomRight().y <= whole.GetBottomRight().y;
    };
    for (VLMenuWindow* window : screen.GetLayer(screen.GetLayerCount() - 1)) {
        EXPECT_TRUE(inside(window->GetPosition())) << name << ": the window at " << Describe(window->GetPosition());
        std::vector<KXWidget*> focusable;
        std::vector<KXWidgetLabel<KXUIRendererText>*> labels;
        std::vector<VLWidgetMenuSlider*> sliders;
        for (int32_t i = 0; i < window->GetWidgetCount(); ++i) {
            KXWidget* widget = window->GetWidget(i);
            if (window->IsExcluded(widget)) continue;
            EXPECT_TRUE(inside(widget->GetPosition())) << name << ": widget " << i << " at " << Describe(widget->GetPosition());
            if (TakesFocus(widget)) focusable.push_back(widget);
            if (auto* label = dynamic_cast<KXWidgetLabel<KXUIRendererText>*>(widget)) labels.push_back(label);
            if (auto* slider = dynamic_cast<VLWidgetMenuSlider*>(widget)) sliders.push_back(slider);
        }
        // A text's lines, from its box's top, keep off the screen's top and bottom edges: at
        // 640 x 480 a window of that size is the whole screen.
        for (KXWidgetLabel<KXUIRendererText>* label : labels) {
            const KXUIRendererText& text = label->GetRenderer();
            if (text.GetText().empty()) continue;
            const float top = label->GetPosition().GetTopLeft().y;
            const float bottom = top + static_cast<float>(text.GetNeededHeight());
            EXPECT_GE(top, kEdgeMargin) << name << ": " << testing::PrintToString(text.GetText()) << " at " << Describe(label->GetPosition());
            EXPECT_LE(bottom, whole.GetBottomRight().y - kEdgeMargin)
                << name << ": " << testing::PrintToString(text.GetText()) << " at " << Describe(label->GetPosition());
        }
        // Each slider has its label on the line just above it, over the slider's own width.
        for (VLWidgetMenuSlider* slider : sliders) {
            const KXGeoBoundingBox2D& box = static_cast<KXWidget*>(slider)->GetPosition();
            const KXWidgetLabel<KXUIRendererText>* above = nullptr;
            for (KXWidgetLabel<KXUIRendererText>* label : labels) {
                const KXGeoBoundingBox2D& at = label->GetPosition();
                if (at.GetBottomRight().y <= box.GetTopLeft().y && at.GetBottomRight().y > box.GetTopLeft().y - kLabelGap &&
                    at.GetTopLeft().x >= box.GetTopLeft().x && at.GetBottomRight().x <= box.GetBottomRight().x)
                    above = label;
            }
            ASSERT_NE(above, nullptr) << name << ": no label over the slider at " << Describe(box);
            const KXGeoBoundingBox2D& line = above->GetPosition();
            EXPECT_LE(static_cast<float>(above->GetRenderer().GetNeededHeight()), line.GetBottomRight().y - line.GetTopLeft().y)
                << name;
            EXPECT_EQ(above->GetRenderer().GetUnrenderedText(), L"") << name;
        }
        for (size_t a = 0; a < focusable.size(); ++a) {
            for (size_t b = a + 1; b < focusable.size(); ++b) {
                const KXGeoBoundingBox2D& one = focusable[a]->GetPosition();
                const KXGeoBoundingBox2D& other = focusable[b]->GetPosition();
                const bool bOver = one.GetTopLeft().x < other.GetBottomRight().x &&
                                   other.GetTopLeft().x < one.GetBottomRight().x &&
                                   one.GetTopLeft().y < other.GetBottomRight().y &&
                                   other.GetTopLeft().y < one.GetBottomRight().y;
                EXPECT_FALSE(bOver) << name << ": " << Describe(one) << " over " << Describe(other);
            }
        }
    }
}

// The window at the head of the top layer closes.
void CloseTop(VLMenuScreen& screen) { screen.GetLayer(screen.GetLayerCount() - 1)[0]->Close(); }

// What each test of a fixture does with the driver: looks at the window on top, and closes it.
template <typename Fixture>
class Walk : public Fixture, public testing::WithParamInterface<Resolution> {
public:
    // Each test opens its screen at the resolution.
    static std::string Golden(const std::string& name) {
        return "tests/orrinvale/menus/golden/resolutions/" + name + "-" + std::to_string(GetParam().width) + ".sxt";
    }
    // The pointer rests in the screen's top-left corner, off every window; the layout is checked
    // and the screen compared.
    zrtest::MenuDriver& Look(const std::string& name) {
        return this->mDriver.Move(2, 2).Wait(3).Check([name](VLMenuScreen& screen) { ExpectLaidOut(name, screen); }).Screenshot(Golden(name));
    }
    // Looks, then closes the window on top.
    void LookAndClose(const std::string& name) { Look(name).Check(CloseTop); }
    void ExpectDone() {
        EXPECT_TRUE(this->mDriver.IsScriptDone());
        EXPECT_FALSE(this->mDriver.HasTimedOut());
    }
    // The menu texts' longest of a kind stand in the windows; a name as long as a profile's may be.
    static std::wstring LongName(wchar_t letter) { return std::wstring(1, letter) + L"aldric Greenmantle of Thornbur"; }
};

// ---- The front end and the camp ----

class VLMenuResolutionsTest : public Walk<CampaignMenuFixture> {
public:
    void SetUp() override { StartCampaign(16, GetParam().width, GetParam().height); }
    // A save game of the active profile, its title as long as a title may be.
    void AddSaves(int count) {
        fs::create_directories(Profile()->GetSaveGameDirectory());
        for (int i = 0; i < count; ++i) {
            std::wstring title = L"Before the raid on the tithe barn, night " + std::to_wstring(i + 1);
            title.resize(VLMenuLoadSave::kTitleLimit, L'.');
            VLSaveGame* save = Profile()->GetSaveGame(Profile()->CreateSaveGame(title));
            std::ofstream(save->GetFileName()) << "save";
        }
    }
    // Phase 5 with four missions on offer, two of them with blazons.
    void OfferMissions() {
        Campaign().SetARES(5);
        Campaign().SetValue(VLCampaign::kMoney, 240);
        Campaign().SetValue(VLCampaign::kScore, 1350);
        Offer(AddMission(kRescue, 2, 7));
        Offer(AddMission(kAttack, 1, 4, 6, 2, 60, 20, 2));
        Offer(AddMission(kTactical, 6, 2));
        Offer(AddMission(kPseudo, 5, 9, 3, 0, 80, 10, 0));
    }
    void ShowMap() {
        VLMenuScreen screen(0, 0, true, true, nullptr);
        VLMenuCampaignMap map(nullptr, &screen);
        ASSERT_TRUE(map.Create());
        map.Show(true, true);
        map.Dispose();
    }
};

// A window of the front end: what the test sets up before the window opens, and how the game
// opens it (each returns when the window has closed).
struct FrontEndWindow {
    const char* name;
    std::function<void(VLMenuResolutionsTest&)> prepare;
    std::function<void()> show;
};

// The options hub shows a machine of its own, not the one the tests run on.
void DescribeAFixedMachine(VLMenuScreen& screen) {
    KXHardwareFeatures features;
    features.mbMMX = features.mbSSE = true;
    KXHardware machine(features, "x86_64");
    machine.musSpeed = 3600;
    machine.mulPhysicalMemory = 65536;
    auto* hub = dynamic_cast<VLMenuOptions*>(screen.GetLayer(screen.GetLayerCount() - 1)[0]);
    ASSERT_NE(hub, nullptr);
    hub->GetHardwareLabel().SetText(VLMenuOptions::GetHardwareDescription(machine));
    screen.Restore();
}

// A window shown alone on a screen of its own with that background, as its caller shows it.
template <typename Window>
void ShowOn(int32_t background) {
    VLMenuScreen screen(0, background, 0, nullptr);
    Window window(&screen);
    ASSERT_TRUE(window.Create());
    window.Show(true, true);
}

TEST_P(VLMenuResolutionsTest, EveryWindowOfTheFrontEnd) {
    const FrontEndWindow windows[] = {
        {"main-menu",
         [](VLMenuResolutionsTest&) {
             Profile()->SetName(LongName(L'W'));
             Profile()->SetCampaignSummary(123456, 99999, 100, 100, 99 * 3600 + 59 * 60);
         },
         [] { ShowOn<VLMenuIntro>(VLMenuIntro::kBackground); }},
        {"player-selection",
         [](VLMenuResolutionsTest&) {
             for (wchar_t letter = L'A'; letter < L'J'; ++letter)
                 Manager().AddProfile(LongName(letter), VLPlayerProfile::Normal)->SetCampaignSummary(0, 0, 0, 100, 0);
         },
         [] { VLMenuSelectPlayer::Display(nullptr); }},
        {"new-player", nullptr, [] { ShowOn<VLMenuNewPlayer>(VLMenuSelectPlayer::kBackground); }},
        // The outro offered.
        {"movies", [](VLMenuResolutionsTest&) { Profile()->SetCampaignSummary(0, 0, 0, 100, 0); },
         [] { VLMenuMovies::Display(nullptr); }},
        {"options",
         [](VLMenuResolutionsTest& test) { test.mDriver.Wait(2).Check(DescribeAFixedMachine); },
         [] { VLMenuOptions::Display(nullptr); }},
        {"graphics-options", nullptr, [] { VLMenuGraphics::Display(nullptr); }},
        {"sound-options", nullptr, [] { VLMenuSounds::Display(nullptr); }},
        {"shortcut-options", nullptr, [] { VLMenuShortcuts::Display(nullptr); }},
        {"load-window-empty", nullptr, [] { VLMenuLoadSave::Display(nullptr, true); }},
        {"save-window-empty", nullptr, [] { VLMenuLoadSave::Display(nullptr, false); }},
        {"load-window-full",
         [](VLMenuResolutionsTest& test) { test.AddSaves(24); },
         [] { VLMenuLoadSave::Display(nullptr, true); }},
        {"question", nullptr,
         [] {
             VLMenuScreen screen(0, VLMenuIntro::kBackground, 0, nullptr);
             // The longest of the questions.
             VLMenuYesNo::AskForConfirmation(&screen, Toolbox::GetMenuText(254));
         }},
        {"notice", nullptr,
         [] {
             VLMenuScreen screen(0, VLMenuIntro::kBackground, 0, nullptr);
             VLMenuYesNo::Tell(&screen, Toolbox::GetMenuText(VLGame::kRefusedLoadText));
         }},
    };
    for (const FrontEndWindow& window : windows) {
        SCOPED_TRACE(window.name);
        if (window.prepare) window.prepare(*this);
        LookAndClose(window.name);
        window.show();
        ExpectDone();
    }
}

TEST_P(VLMenuResolutionsTest, TheCampaignMapItsBriefingsAndTheBlazons) {
    OfferMissions();
    const KXGeoPoint2D wexley = InWindow(106, 236, 629, 480), brackenford = InWindow(343, 276, 629, 480);
    const KXGeoPoint2D corner(2, 2);
    mDriver.MoveNow(corner.x, corner.y);
    Look("campaign-map");
    mDriver.Move(wexley.x, wexley.y).Wait(3).Screenshot(Golden("campaign-short-description"));
    ClickIn(brackenford);
    Look("campaign-briefing");
    mDriver.Key(VLFocusManager::kKeyEscape).Wait(2);
    ClickIn(wexley);
    Look("campaign-briefing-blazons");
    ClickIn(InWindow(150, 404, 496, 463));
    Look("campaign-buy-blazons");
    mDriver.Key(VLFocusManager::kKeyEscape).Wait(2).Key(VLFocusManager::kKeyEscape).Wait(2).Check(CloseTop);
    ShowMap();
    ExpectDone();
}

// Pointed at anywhere on a place with a mission, the short description stands on the map's
// parchment (inside its frame, above its bottom line) and off the place and the name under it.
TEST_P(VLMenuResolutionsTest, TheShortDescriptionStaysOnTheMapOffThePlaceAndItsName) {
    OfferMissions();
    // And Farrowmere, in the map's top-right corner.
    Offer(AddMission(kRescue, 2, 6));
    int checked = 0;
    mDriver.Wait(3).Check([&](VLMenuScreen& screen) {
        auto* map = Top<VLMenuCampaignMap>(screen);
        ASSERT_NE(map, nullptr);
        const KXGeoBoundingBox2D whole = map->GetPosition();
        const KXGeoBoundingBox2D inside(whole.GetTopLeft() + KXGeoVector2D(6, 6),
                                        whole.GetBottomRight() - KXGeoVector2D(6, 28));
        VLMenuShortMissionDescription& description = map->GetShortDescription();
        for (uint32_t location = 0; location < VLMenuCampaignMap::kLocationCount; ++location) {
            VLMenuCampaignMap::Location& place = map->GetLocation(location);
            if (place.mpMission == nullptr || !VLMenuCampaignMap::HasPlace(location)) continue;
            const KXGeoBoundingBox2D button = place.mButton.GetPosition();
            const KXGeoBoundingBox2D named(button.GetTopLeft(), button.GetBottomRight() + KXGeoVector2D(0, 18));
            map->OnLocationSetFocus(KXUIMsgFocus, &place.mButton, nullptr);
            for (const float fx : {0.1f, 0.5f, 0.9f}) {
                for (const float fy : {0.1f, 0.5f, 0.9f}) {
                    const KXGeoVector2D size = button.GetBottomRight() - button.GetTopLeft();
                    KXThreadedInput::mpointPosition = button.GetTopLeft() + KXGeoVector2D(size.x * fx, size.y * fy);
                    description.TrackMousePosition();
                    const KXGeoBoundingBox2D at = description.GetPosition();
                    const std::string where = "location " + std::to_string(location) + " pointed at " +
                                              std::to_string(fx) + ", " + std::to_string(fy) + ": " + Describe(at);
                    EXPECT_GE(at.GetTopLeft().x, inside.GetTopLeft().x) << where;
                    EXPECT_GE(at.GetTopLeft().y, inside.GetTopLeft().y) << where;
                    EXPECT_LE(at.GetBottomRight().x, inside.GetBottomRight().x) << where;
                    EXPECT_LE(at.GetBottomRight().y, inside.GetBottomRight().y) << where;
                    const bool bOver = at.GetTopLeft().x < named.GetBottomRight().x &&
                                       named.GetTopLeft().x < at.GetBottomRight().x &&
                                       at.GetTopLeft().y < named.GetBottomRight().y &&
                                       named.GetTopLeft().y < at.GetBottomRight().y;
                    EXPECT_FALSE(bOver) << where << " over the place and its name " << Describe(named);
                }
            }
            map->OnLocationKillFocus(KXUIMsgDefault, &place.mButton, nullptr);
            ++checked;
        }
        map->Close();
    });
    ShowMap();
    ExpectDone();
    // Wexley, Farrowmere, Brackenford, Tarn and a crossroads.
    EXPECT_EQ(checked, 5);
}

INSTANTIATE_TEST_SUITE_P(Resolutions, VLMenuResolutionsTest,
                         testing::Values(Resolution{640, 480}, Resolution{800, 600}, Resolution{1024, 768}), Name);

// ---- The menus of a mission, over the mission's frame ----

class VLMenuMissionResolutionsTest : public Walk<MissionMenuFixture> {
public:
    void SetUp() override {
        StartMission(16, GetParam().width, GetParam().height);
        mGame.mDraw = [this] {
            const KXGeoBoundingBox2D grass(0, 0, mpManager->GetScreenWidth(), mpManager->GetScreenHeight());
            mpManager->Fill(0, &grass, mpManager->CreateColor(80, 130, 60), 0);
        };
    }
    void TearDown() override {
        VLMenuDebriefing::ResetStatics();
        MissionMenuFixture::TearDown();
    }
};

// The pause menu's objectives stand below the money and amulet lines the map shows at the
// screen's top left, which the pause menu leaves in sight (at 640 x 480 its window is the whole
// screen).
TEST_P(VLMenuMissionResolutionsTest, ThePauseMenuWithItsObjectives) {
    VLShortBriefings briefings(false);
    briefings.AddShortBriefing(0, true);
    briefings.AddShortBriefing(1, true);
    briefings.AddShortBriefing(2, false);
    zrtest::Installed<VLShortBriefingsInterface> installed(&briefings);
    size_t objectives = 0;
    Look("pause-menu")
        .Check([&objectives](VLMenuScreen& screen) {
            VLMenuWindow* menu = screen.GetLayer(screen.GetLayerCount() - 1)[0];
            for (int32_t i = 0; i < menu->GetWidgetCount(); ++i) {
                auto* label = dynamic_cast<KXWidgetLabel<KXUIRendererText>*>(menu->GetWidget(i));
                if (label == nullptr || label->GetRenderer().GetText().empty()) continue;
                ++objectives;
                EXPECT_GE(label->GetPosition().GetTopLeft().y, VLEngine::kCountersBottom)
                    << testing::PrintToString(label->GetRenderer().GetText());
            }
        })
        .Check(CloseTop);
    VLGameOperation operation;
    VLMenuIngame::Display(nullptr, operation);
    ExpectDone();
    EXPECT_EQ(objectives, 3u);
}

TEST_P(VLMenuMissionResolutionsTest, TheParchmentAndTheDebriefing) {
    // The first page of each of the long texts.
    Look("popup").Key(VLFocusManager::kKeyReturn).Wait(2).Key(VLFocusManager::kKeyReturn);
    VLMenuPopupScroll::Display(0u);
    // The won debriefing's two pages of text, then its statistics.
    VLMissionStat stat;
    zrtest::Installed<VLMissionStatInterface> installed(&stat);
    stat.SetMoneyCarried(99999);
    stat.SetEnemySoldiers(999);
    stat.AddScoreGained(99999);
    Look("debriefing").Key(VLFocusManager::kKeyReturn).Wait(2).Key(VLFocusManager::kKeyReturn);
    Look("debriefing-statistics").Key(VLFocusManager::kKeyReturn);
    VLMenuDebriefing::Display(0, true, true);
    ExpectDone();
}

INSTANTIATE_TEST_SUITE_P(Resolutions, VLMenuMissionResolutionsTest,
                         testing::Values(Resolution{640, 480}, Resolution{800, 600}, Resolution{1024, 768}), Name);

}  // namespace
}  // namespace menutest
