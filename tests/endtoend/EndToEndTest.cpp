// The real program played from the demo's input scripts, each run in a fresh copy of the game
// folder. demo/input/win.txt, twice with one seed: the first start's new player, the demo mission
// on Thornbury won, the camp left for the main menu and Exit; the frame after the hero's selection
// (the game's own screenshot, taken with the print-screen key) is the golden picture; both runs
// leave the same "QuickSave" bytes; "Profiles" holds the new player. demo/input/left-alone.txt: the
// mission left alone, before and after a quick load, is neither won nor lost while the village
// lives (the watch's round, the townsfolk, the wagon).
// demo/input/campaign.txt: the campaign from Thornbury through the camp (Grand Piers in the band)
// and its campaign map to the raid on the tithe barn (Grand Piers in its team), won, the outro, the
// main menu's word that the campaign has ended and the credits, each showing its words; the
// campaign's "Restart" is gone with its end, its "Continue" holds the campaign ended, and every
// other save it leaves gives back the campaign of its mission. A later start of the program on
// that folder (tests/endtoend/ended/later-start.txt) tells at once that the campaign has ended,
// and its Start begins a new campaign at Thornbury.
// demo/input/fight.txt: the hero standing in the open before the watch seen, fought and killed, and
// the mission lost. Each run ends with exit code 0 after the run's checkpoints in their order. CTest
// runs it headless on the dummy drivers and windowed under xvfb-run on SDL's x11 driver: the child
// inherits the video driver of the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "orrinvale/campaign/VLCampaign.h"
#include "orrinvale/campaign/VLMission.h"
#include "orrinvale/campaign/VLPlayerProfile.h"
#include "orrinvale/campaign/VLPlayerProfileManager.h"
#include "orrinvale/campaign/VLSaveGame.h"
#include "tests/support/GoldenPicture.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/SeedCorpus.h"
#include "zozorev/render/KXDrawManager.h"
#include "zozorev/render/KXPictureTarga.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kSeed = "95";
// Grand Piers's place in the characters' design table.
constexpr int32_t kPiers = 2;

using GameRun = zrtest::ProgramRun;

constexpr uint32_t Id(const char* name) {
    return static_cast<uint32_t>(static_cast<uint8_t>(name[0])) | static_cast<uint32_t>(static_cast<uint8_t>(name[1])) << 8;
}

// Whether a screenshot of the run shows words or a picture: not one colour, with bright pixels
// (a caption's), not a black screen.
bool ShowsSomething(const fs::path& shot) {
    KXPictureTarga picture;
    if (!picture.LoadFromFile(shot.string()) || !picture.SetPixelFormat(KXPicturePixelRGB24)) return false;
    const uint8_t* data = picture.GetDataPointer();
    bool varied = false, bright = false;
    for (uint32_t y = 0; y < picture.GetHeight(); ++y) {
        const uint8_t* row = data + static_cast<size_t>(y) * picture.GetPitch();
        for (uint32_t x = 0; x < picture.GetWidth() * 3u; ++x) {
            varied = varied || row[x] != data[x % 3];
            bright = bright || row[x] > 200;
        }
    }
    return varied && bright;
}

// Copies the game folder into `folder` and plays the demo's input script `script` in it.
GameRun Play(const fs::path& folder, const std::string& script = "win.txt") {
    return zrtest::PlayProgram(ZR_GAME_DIR, folder, zrtest::SourceTreePath("demo/input/" + script), kSeed);
}

// The one file of that name under the folder.
fs::path Find(const fs::path& folder, const std::string& name) {
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file() && entry.path().filename() == name) return entry.path();
    }
    return fs::path();
}

// The tail of a run's log, for a failure's message.
std::string Tail(const std::string& log) { return zrtest::LogTail(log); }

// A length of time as the debriefing and the main menu word it (menu texts 350 and 351).
std::string Duration(int32_t seconds) {
    char text[64];
    if (seconds < 3600) {
        std::snprintf(text, sizeof text, "%d min %02d s", seconds / 60, seconds % 60);
    } else {
        std::snprintf(text, sizeof text, "%d h %02d min %02d s", seconds / 3600, seconds % 3600 / 60, seconds % 60);
    }
    return text;
}

// Whether the lines hold that one.
bool Holds(const std::vector<std::string>& lines, const std::string& line) {
    for (const std::string& candidate : lines) {
        if (candidate == line) return true;
    }
    return false;
}

// The soldiers of a world still alive.
int32_t SoldiersAlive(const zrtest::WorldState& state) {
    int32_t alive = 0;
    for (const zrtest::HumanState& human : state.mvecHumans) alive += human.mstrKind == "soldier" && human.mlLife > 0;
    return alive;
}

// The debriefing's words against the figures of the world it closes: the soldiers spared are those
// alive, the outlaws lost those of the band who died, the new outlaws those who joined, the length
// the game's clock (at least the mission's frames of 40 ms), each with its unit.
void ExpectDebriefingTellsTheWorld(const zrtest::WorldState& state) {
    ASSERT_TRUE(state.mbRead);
    ASSERT_TRUE(state.mbMission);
    const std::map<std::string, int32_t>& figures = state.mmapStatistics;
    ASSERT_EQ(figures.count("seconds"), 1u);
    EXPECT_EQ(figures.at("spared"), SoldiersAlive(state));
    EXPECT_TRUE(Holds(state.mvecText, "Soldiers spared: " + std::to_string(figures.at("spared")) + " of " +
                                          std::to_string(figures.at("of"))));
    EXPECT_TRUE(Holds(state.mvecText,
                      "New outlaws: " + std::to_string(figures.at("recruits") + figures.at("joined"))));
    EXPECT_TRUE(Holds(state.mvecText, "Outlaws lost: " + std::to_string(figures.at("lost"))));
    EXPECT_GE(figures.at("seconds") + 1, static_cast<int32_t>(state.mulFrame * 40 / 1000));
    EXPECT_TRUE(Holds(state.mvecText, "Length of the mission: " + Duration(figures.at("seconds"))))
        << Duration(figures.at("seconds"));
}

TEST(EndToEnd, TheDemoIsWonFromItsInputScriptTheSameWayTwice) {
    const GameRun first = Play("run1");
    ASSERT_EQ(first.mnCode, 0) << Tail(first.mstrLog);
    EXPECT_EQ(first.mvecCheckpoints,
              (std::vector<std::string>{"start-picture", "slides", "movie", "main-menu", "new-player", "mission",
                                        "debriefing", "mission", "main-menu", "exit"}))
        << Tail(first.mstrLog);

    // The frame after the selection: the map, the overlay, the portraits and the selection mark.
    const fs::path shot = first.mFolder / "screen000.tga";
    ASSERT_TRUE(fs::exists(shot));
    {
        KXPictureTarga picture;
        ASSERT_TRUE(picture.LoadFromFile(shot.string()));
        KXDrawManager manager(false);
        ASSERT_TRUE(manager.OpenScreen(picture.GetWidth(), picture.GetHeight(), 0));
        picture.SetPixelFormat(KXPicturePixelRGB565);
        const uint32_t surface = manager.CreateSurface(picture.GetWidth(), picture.GetHeight(), 0, false);
        ASSERT_TRUE(picture.SaveToSurface(&manager, surface));
        zrtest::ExpectGoldenPicture(manager, surface, "tests/endtoend/golden/selection.sxt");
        manager.DeleteSurface(surface);
    }
    KXDrawManager::ResetInstance();

    // The player the first start made.
    const fs::path home = fs::current_path();
    fs::current_path(first.mFolder);
    VLPlayerProfileManager& profiles = VLPlayerProfileManager::mInstance;
    profiles.Reset();
    ASSERT_TRUE(profiles.Load());
    EXPECT_FALSE(profiles.HasDefaultProfiles());
    ASSERT_EQ(profiles.GetProfileCount(), 1u);
    ASSERT_NE(profiles.GetActiveProfile(), nullptr);
    EXPECT_EQ(profiles.GetActiveProfile()->GetName(), L"rob");
    profiles.Reset();
    fs::current_path(home);

    // The same seed, the same script: the same quick save, byte for byte.
    const GameRun second = Play("run2");
    ASSERT_EQ(second.mnCode, 0) << Tail(second.mstrLog);
    EXPECT_EQ(second.mvecCheckpoints, first.mvecCheckpoints);
    const fs::path quick1 = Find(first.mFolder, "QuickSave"), quick2 = Find(second.mFolder, "QuickSave");
    ASSERT_FALSE(quick1.empty());
    ASSERT_FALSE(quick2.empty());
    const std::vector<char> bytes1 = zrtest::ReadFileBytes(quick1), bytes2 = zrtest::ReadFileBytes(quick2);
    EXPECT_GT(bytes1.size(), 0u);
    EXPECT_TRUE(bytes1 == bytes2) << "the quick saves differ (" << bytes1.size() << " and " << bytes2.size()
                                  << " bytes)";
}

// Started and left alone, the demo mission goes on: 5,000 frames, a quick save and its quick load,
// 5,000 frames more, and it is neither won nor lost, nobody hurt, while the watch walks its round,
// the townsfolk go about and the carter's wagon runs its lane. A lost mission shows its debriefing
// (so would a won one, once its "Leave the map?" is answered); this run reaches the main menu only
// through the pause menu's Quit game.
TEST(EndToEnd, TheDemoMissionLeftAloneIsNeitherWonNorLostBeforeAndAfterAQuickLoad) {
    const GameRun run = Play("alone", "left-alone.txt");
    ASSERT_EQ(run.mnCode, 0) << Tail(run.mstrLog);
    EXPECT_EQ(run.mvecCheckpoints,
              (std::vector<std::string>{"start-picture", "slides", "movie", "main-menu", "new-player", "mission",
                                        "main-menu", "exit"}))
        << Tail(run.mstrLog);
    EXPECT_FALSE(Find(run.mFolder, "QuickSave").empty());
    // The quick load read the world back: the world's reader tells its second phase once per load.
    size_t loads = 0;
    for (size_t at = run.mstrLog.find("phase2..."); at != std::string::npos; at = run.mstrLog.find("phase2...", at + 1))
        ++loads;
    EXPECT_EQ(loads, 1u) << Tail(run.mstrLog);

    // The village lives meanwhile: every look finds the mission going on; the watchmen walking
    // the round (from under the loft, x 140, to the garden's gate, x 540) are each seen at both of
    // its ends; the townsfolk go about, the child from end to end of the garden's beds; the wagon
    // reaches both ends of its lane (x 680 and 900).
    std::vector<zrtest::WorldState> looks = zrtest::ReadWorldStates(run.mFolder, "alone");
    ASSERT_EQ(looks.size(), 39u);
    const std::vector<zrtest::WorldState> carts = zrtest::ReadWorldStates(run.mFolder, "cart");
    ASSERT_EQ(carts.size(), 25u);
    looks.insert(looks.end(), carts.begin(), carts.end());
    struct Span {
        int32_t mlWest = 100000, mlEast = -100000;
        bool mbMoved = false;
        int32_t mlX = 0, mlY = 0;
    };
    std::map<uint32_t, Span> soldiers, townsfolk, wagons;
    std::set<uint32_t> civilians;
    const auto extend = [](Span& span, int32_t x, int32_t y, bool first) {
        span.mbMoved = span.mbMoved || (!first && (x != span.mlX || y != span.mlY));
        span.mlX = x;
        span.mlY = y;
        span.mlWest = std::min(span.mlWest, x);
        span.mlEast = std::max(span.mlEast, x);
    };
    for (size_t i = 0; i < looks.size(); ++i) {
        const zrtest::WorldState& look = looks[i];
        SCOPED_TRACE(i);
        ASSERT_TRUE(look.mbRead);
        ASSERT_TRUE(look.mbMission);
        EXPECT_FALSE(look.mbWon);
        EXPECT_FALSE(look.mbLost);
        for (const zrtest::HumanState& human : look.mvecHumans) {
            EXPECT_FALSE(human.IsOutOfAction()) << human.mulId;
            auto& spans = human.mstrKind == "soldier" ? soldiers : townsfolk;
            if (human.mstrKind == "civilian") civilians.insert(human.mulId);
            extend(spans[human.mulId], human.mlX, human.mlY, i == 0);
        }
        ASSERT_EQ(look.mvecCarts.size(), 1u);
        const zrtest::CartState& cart = look.mvecCarts[0];
        EXPECT_FALSE(cart.mbStopped);
        extend(wagons[cart.mulId], cart.mlX, cart.mlY, i == 0);
    }
    int walkers = 0;
    for (const auto& [id, span] : soldiers) walkers += span.mlWest <= 180 && span.mlEast >= 500;
    EXPECT_EQ(walkers, 3) << "the sergeant, the footman and the archer of the round";
    int goingAbout = 0;
    for (const auto& [id, span] : townsfolk) goingAbout += span.mbMoved;
    EXPECT_GE(goingAbout, 2) << "the farmer's wife and the child";
    // The child in the garden (east of its wall, x 640) runs the whole length of the beds' south
    // row, to both its ends (x 730 and 890), not a few steps to and fro.
    int children = 0;
    for (const auto& [id, span] : townsfolk) {
        if (civilians.count(id) == 0 || span.mlWest < 640) continue;
        ++children;
        EXPECT_LE(span.mlWest, 740) << "the child " << id;
        EXPECT_GE(span.mlEast, 880) << "the child " << id;
    }
    EXPECT_EQ(children, 1);
    ASSERT_EQ(wagons.size(), 1u);
    EXPECT_LE(wagons.begin()->second.mlWest, 685);
    EXPECT_GE(wagons.begin()->second.mlEast, 895);
}

TEST(EndToEnd, TheDemosCampaignLeadsThroughTheCampAndItsMapToTheEnd) {
    const GameRun run = Play("campaign", "campaign.txt");
    ASSERT_EQ(run.mnCode, 0) << Tail(run.mstrLog);
    // Thornbury, the camp, the raid, each a mission; the outro after the raid's debriefing only.
    EXPECT_EQ(run.mvecCheckpoints,
              (std::vector<std::string>{"start-picture", "slides", "movie", "main-menu", "new-player", "mission",
                                        "debriefing", "mission", "mission", "debriefing", "movie", "main-menu",
                                        "exit"}))
        << Tail(run.mstrLog);
    // Grand Piers, freed at Thornbury, is in the band at the camp and goes on the raid with the
    // hero (the script puts the whole band into its team).
    for (const char* file : {"camp.txt", "raid.txt"}) {
        SCOPED_TRACE(file);
        const zrtest::WorldState state = zrtest::ReadWorldState(run.mFolder / file);
        ASSERT_TRUE(state.mbRead);
        EXPECT_NE(state.Hero(), nullptr);
        bool piers = false;
        for (const zrtest::HumanState& human : state.mvecHumans) {
            piers = piers || (human.mstrKind == "character" && human.mlProfile == kPiers && human.mbInBand);
        }
        EXPECT_TRUE(piers);
    }
    // The outro shows the band's return with its words, the credits theirs.
    EXPECT_TRUE(ShowsSomething(run.mFolder / "outro.tga"));
    EXPECT_TRUE(ShowsSomething(run.mFolder / "campaign-won.tga"));
    EXPECT_TRUE(ShowsSomething(run.mFolder / "credits.tga"));

    // Each debriefing tells its mission's figures; the outlaws new in Thornbury stand at the camp.
    const zrtest::WorldState thornbury = zrtest::ReadWorldState(run.mFolder / "thornbury-debriefing.txt");
    const zrtest::WorldState camp = zrtest::ReadWorldState(run.mFolder / "camp.txt");
    const zrtest::WorldState tithe = zrtest::ReadWorldState(run.mFolder / "tithe.txt");
    const zrtest::WorldState raid = zrtest::ReadWorldState(run.mFolder / "raid-debriefing.txt");
    const zrtest::WorldState menu = zrtest::ReadWorldState(run.mFolder / "menu.txt");
    for (const zrtest::WorldState* state : {&thornbury, &raid}) {
        SCOPED_TRACE(state == &thornbury ? "Thornbury" : "the raid");
        ExpectDebriefingTellsTheWorld(*state);
        EXPECT_TRUE(state->mbWon);
        EXPECT_EQ(state->mmapStatistics.at("lost"), 0);
    }
    ASSERT_TRUE(camp.mbRead);
    size_t band = 0;
    for (const zrtest::HumanState& human : camp.mvecHumans) band += human.mstrKind == "hero" || human.mstrKind == "character";
    EXPECT_EQ(band, 1u + thornbury.mmapStatistics.at("recruits") + thornbury.mmapStatistics.at("joined"));
    // The raid's sacks of gold lie by the cart, drawn, and taken there: the band's money grows by
    // their worth and by nothing else, and the debriefing counts it.
    ASSERT_TRUE(tithe.mbRead);
    int32_t sacks = 0, worth = 0;
    for (const zrtest::BonusState& bonus : tithe.mvecBonuses) {
        if (bonus.mulType != 23) continue;
        ++sacks;
        worth += bonus.mlWorth;
        EXPECT_TRUE(bonus.mbTaken);
        EXPECT_FALSE(bonus.mbHidden);
        EXPECT_NEAR(bonus.mlX, 458, 40);
        EXPECT_NEAR(bonus.mlY, 545, 30);
    }
    EXPECT_EQ(sacks, 2);
    EXPECT_EQ(tithe.mlBandMoney, camp.mlBandMoney + worth);
    EXPECT_EQ(raid.mmapStatistics.at("gained"), worth);
    EXPECT_TRUE(Holds(raid.mvecText, "Ransom money gained: " + std::to_string(worth)));
    // The main menu agrees: the play time is the missions' lengths added up, the spared share that
    // of the soldiers the two debriefings counted, the money and score the campaign's.
    ASSERT_TRUE(menu.mbRead);
    EXPECT_FALSE(menu.mbMission);
    const int32_t seconds = thornbury.mmapStatistics.at("seconds") + raid.mmapStatistics.at("seconds");
    EXPECT_EQ(menu.mmapProfile.at("seconds"), seconds);
    EXPECT_TRUE(Holds(menu.mvecSummary, "Play time : " + Duration(seconds)));
    const int32_t spared = thornbury.mmapStatistics.at("spared") + raid.mmapStatistics.at("spared");
    const int32_t soldiers = thornbury.mmapStatistics.at("of") + raid.mmapStatistics.at("of");
    EXPECT_TRUE(Holds(menu.mvecSummary, "Soldiers spared : " + std::to_string(100 * spared / soldiers) + " %"));
    EXPECT_TRUE(Holds(menu.mvecSummary, "Ransom money : " + std::to_string(raid.mlBandMoney) + " crowns"));

    const fs::path home = fs::current_path();
    fs::current_path(run.mFolder);
    VLPlayerProfileManager& profiles = VLPlayerProfileManager::mInstance;
    profiles.Reset();
    ASSERT_TRUE(profiles.Load());
    VLPlayerProfile* player = profiles.GetActiveProfile();
    ASSERT_NE(player, nullptr);
    // Two missions won of the five the progression counts; the tithe taken.
    EXPECT_EQ(player->GetProgression(), 40u);
    // The campaign has ended: the raid's start is no save to go on from, and "Continue" holds the
    // campaign as it ended, its final mission won (a later start finds the end there).
    EXPECT_EQ(player->GetSaveGame(std::string("Restart")), nullptr);
    const VLSaveGame* ended = player->GetSaveGame(std::string("Continue"));
    ASSERT_NE(ended, nullptr);
    EXPECT_EQ(ended->GetMissionID(), Id("A1"));
    {
        VLCampaign campaign;
        ASSERT_TRUE(campaign.LoadPlayedFromSaveGame(ended));
        EXPECT_TRUE(campaign.HasEnded());
        EXPECT_EQ(campaign.GetARES(), 9);
        ASSERT_NE(campaign.GetCurrentMission(), nullptr);
        EXPECT_EQ(campaign.GetCurrentMission()->GetMissionId(), Id("A1"));
        EXPECT_EQ(campaign.GetCurrentMission()->mulState, VLMission::Won);
        // Each save gives back the campaign as its mission started: the camp after Thornbury, the
        // raid (the quick save with the tithe taken that was loaded back in play).
        const struct {
            const char* mpSave;
            uint32_t mulMission;
            int8_t mcPhase;
        } saves[] = {{"Elmswold", Id("E0"), 1}, {"QuickSave", Id("A1"), 1}};
        for (const auto& expected : saves) {
            SCOPED_TRACE(expected.mpSave);
            const VLSaveGame* save = player->GetSaveGame(std::string(expected.mpSave));
            ASSERT_NE(save, nullptr);
            EXPECT_EQ(save->GetMissionID(), expected.mulMission);
            campaign.Reset();
            ASSERT_TRUE(campaign.LoadFromSaveGame(save));
            EXPECT_EQ(campaign.GetARES(), expected.mcPhase);
            ASSERT_NE(campaign.GetCurrentMission(), nullptr);
            EXPECT_EQ(campaign.GetCurrentMission()->GetMissionId(), expected.mulMission);
            // Thornbury is won in every one of them.
            const VLMission* thornbury = campaign.GetMission(Id("T1"));
            ASSERT_NE(thornbury, nullptr);
            EXPECT_EQ(thornbury->mulState, VLMission::Won);
            EXPECT_FALSE(campaign.HasEnded());
        }
    }
    profiles.Reset();
    fs::current_path(home);

    // A later start on that folder: the player known, the main menu says at once that the
    // campaign is won, over the figures of the campaign that ended.
    const GameRun later = zrtest::PlayProgram(run.mFolder, "campaign-later",
                                              zrtest::SourceTreePath("tests/endtoend/ended/later-start.txt"), kSeed);
    ASSERT_EQ(later.mnCode, 0) << Tail(later.mstrLog);
    EXPECT_EQ(later.mvecCheckpoints, (std::vector<std::string>{"start-picture", "slides", "movie", "main-menu",
                                                               "mission", "main-menu", "exit"}))
        << Tail(later.mstrLog);
    const std::string won = "The campaign is won and the shire is free. Start begins a new campaign; your saved games "
                            "are under Load.";
    const zrtest::WorldState told = zrtest::ReadWorldState(later.mFolder / "later-menu.txt");
    ASSERT_TRUE(told.mbRead);
    EXPECT_FALSE(told.mbMission);
    EXPECT_EQ(told.mvecAsked, std::vector<std::string>{won});
    EXPECT_EQ(told.mmapProfile.at("progression"), 40);
    EXPECT_TRUE(Holds(told.mvecSummary, "Ransom money : " + std::to_string(raid.mlBandMoney) + " crowns"));
    EXPECT_TRUE(ShowsSomething(later.mFolder / "later-menu.tga"));
    const zrtest::WorldState closed = zrtest::ReadWorldState(later.mFolder / "later-menu-closed.txt");
    ASSERT_TRUE(closed.mbRead);
    EXPECT_TRUE(closed.mvecAsked.empty());
    EXPECT_TRUE(ShowsSomething(later.mFolder / "later-menu-closed.tga"));
    // Start: a new campaign at Thornbury, with a new campaign's money; quit, the main menu no
    // longer says the campaign has ended.
    const zrtest::WorldState anew = zrtest::ReadWorldState(later.mFolder / "later-thornbury.txt");
    ASSERT_TRUE(anew.mbMission);
    EXPECT_EQ(anew.mstrName, "Thornbury");
    EXPECT_FALSE(anew.mbWon);
    EXPECT_EQ(anew.mlBandMoney, 100);
    EXPECT_NE(anew.Hero(), nullptr);
    const zrtest::WorldState again = zrtest::ReadWorldState(later.mFolder / "later-menu-again.txt");
    ASSERT_TRUE(again.mbRead);
    EXPECT_TRUE(again.mvecAsked.empty());
    fs::current_path(later.mFolder);
    profiles.Reset();
    ASSERT_TRUE(profiles.Load());
    player = profiles.GetActiveProfile();
    ASSERT_NE(player, nullptr);
    // Start goes on from the new campaign's Thornbury; the player's own saves of the old one stay.
    for (const char* name : {"Continue", "Restart"}) {
        SCOPED_TRACE(name);
        const VLSaveGame* save = player->GetSaveGame(std::string(name));
        ASSERT_NE(save, nullptr);
        EXPECT_EQ(save->GetMissionID(), Id("T1"));
    }
    EXPECT_NE(player->GetSaveGame(std::string("QuickSave")), nullptr);
    EXPECT_NE(player->GetSaveGame(std::string("Elmswold")), nullptr);
    profiles.Reset();
    fs::current_path(home);
}

// Standing in the open on the watchmen's round, the hero is seen when they come by, set on and left
// to them: their blows take his life and his wits until they kill him (the band holds no amulet to
// leave him in a coma instead, demo/input/guarded.txt), and the mission is lost: the defeat
// debriefing, then the main menu.
TEST(EndToEnd, TheHeroSeenFoughtAndBeatenLosesTheMission) {
    const GameRun run = Play("fight", "fight.txt");
    ASSERT_EQ(run.mnCode, 0) << Tail(run.mstrLog);
    EXPECT_EQ(run.mvecCheckpoints,
              (std::vector<std::string>{"start-picture", "slides", "movie", "main-menu", "new-player", "mission",
                                        "debriefing", "main-menu", "exit"}))
        << Tail(run.mstrLog);
    const std::vector<zrtest::WorldState> fight = zrtest::ReadWorldStates(run.mFolder, "fight");
    ASSERT_EQ(fight.size(), 10u);
    // In the fight a soldier strikes him: his life and his wits go down under the blows (an arrow
    // would not stun him) while he fights only soldiers.
    bool fought = false, cut = false, stunned = false;
    for (const zrtest::WorldState& state : fight) {
        ASSERT_TRUE(state.mbRead);
        const zrtest::HumanState* hero = state.Hero();
        ASSERT_NE(hero, nullptr);
        for (const uint32_t id : hero->mvecOpponents) {
            const zrtest::HumanState* opponent = state.Find(id);
            ASSERT_NE(opponent, nullptr);
            EXPECT_EQ(opponent->mstrKind, "soldier");
            fought = true;
        }
        cut = cut || (!hero->mvecOpponents.empty() && hero->mlLife < 100);
        stunned = stunned || hero->mlConcussion > 0;
    }
    EXPECT_TRUE(fought);
    EXPECT_TRUE(cut);
    EXPECT_TRUE(stunned);
    // Lost, the hero killed: no amulet (the clover by the inn left lying), no coma, no guard.
    const zrtest::WorldState lost = zrtest::ReadWorldState(run.mFolder / "lost.txt");
    ASSERT_TRUE(lost.mbMission);
    EXPECT_TRUE(lost.mbLost);
    EXPECT_FALSE(lost.mbWon);
    EXPECT_EQ(lost.mlBandAmulets, 0);
    ASSERT_NE(lost.Hero(), nullptr);
    EXPECT_LE(lost.Hero()->mlLife, 0);
    EXPECT_FALSE(lost.Hero()->mbComa);
    EXPECT_EQ(lost.Hero()->mulGuard, 0u);
    // The defeat's words are those of what befell him: killed (the level's lost debriefing 1).
    EXPECT_EQ(lost.mlEnding, 1);
    EXPECT_EQ(lost.mstrEnding.rfind("Orrin fell", 0), 0u) << lost.mstrEnding;
    // The defeat debriefing shows its words, and they tell the world: the hero lost when he died,
    // the soldiers left alive spared.
    EXPECT_TRUE(ShowsSomething(run.mFolder / "defeat.tga"));
    ExpectDebriefingTellsTheWorld(lost);
    EXPECT_EQ(lost.mmapStatistics.at("lost"), 1);
    // The main menu then shows the campaign Start takes up, the first mission at its start with no
    // mission behind it (nothing spared yet, whatever the lost mission spared); the play time is
    // the player's own, the mission's counted.
    const zrtest::WorldState menu = zrtest::ReadWorldState(run.mFolder / "menu.txt");
    ASSERT_TRUE(menu.mbRead);
    ASSERT_GT(lost.mmapStatistics.at("spared"), 0);
    EXPECT_EQ(menu.mmapProfile.at("spared"), 0);
    EXPECT_EQ(menu.mmapProfile.at("score"), 0);
    EXPECT_TRUE(Holds(menu.mvecSummary, "Soldiers spared : 0 %"));
    EXPECT_EQ(menu.mmapProfile.at("seconds"), lost.mmapStatistics.at("seconds"));
}

}  // namespace
