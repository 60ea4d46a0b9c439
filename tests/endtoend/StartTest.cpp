// What Start takes up, played in the real program from input scripts (tests/endtoend/start/) with
// one seed, and checked by the world states the scripts write and the files the runs leave:
// - a mission left with Quit game and resumed by Start, whose run then ends before any save: its
//   window closed, or the program killed (SIGKILL, which runs nothing of it, as a machine that
//   loses its power): the next Start takes up the play as it was resumed, not the mission's start
//   that the resume wrote as "Restart", and Quit game then saves the play on;
// - a won Thornbury (the camp in "Continue") copied with `cp -r` into a fresh folder, every file
//   dated by its copy and "Restart" made the newest: the main menu shows the camp's figures, and
//   Start takes the camp up;
// - a Start file cut after such a resume: Start takes up "Continue", never the newer "Restart";
// - the pause menu's Restart, then the window closed: Start takes up the mission's start;
// - Start over a "Continue" the player cannot read: refused with why and what he can do, nothing
//   begun, every file of his folder as it was;
// - a won Thornbury stopped (the window closed, the program killed) at the question whether to
//   leave the map, on its debriefing or at the camp: the next main menu counts the win once the
//   band has left the map, and Start takes up the won mission or the camp that follows it; the
//   raid, the campaign's last mission, stopped on its debriefing: the main menu tells the campaign
//   won, its figures kept.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/support/FileBytes.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/SeedCorpus.h"

namespace {

namespace fs = std::filesystem;

fs::path Scripts() { return zrtest::SourceTreePath("tests/endtoend/start"); }

// The player's folder of a game folder that holds his "Continue"; empty when none does.
fs::path ContinueFolder(const fs::path& game) {
    for (const auto& entry : fs::directory_iterator(game / "Data/Savegame"))
        if (fs::exists(entry.path() / "Continue")) return entry.path();
    return fs::path();
}

// The state a Start took up stands where the save it took up was written: that state's frame (or
// a few frames on, the load's own) and its hero's place.
void ExpectTakenUp(const zrtest::WorldState& taken, const zrtest::WorldState& saved) {
    ASSERT_TRUE(taken.mbRead && taken.mbMission);
    ASSERT_TRUE(saved.mbRead && saved.mbMission);
    ASSERT_NE(taken.Hero(), nullptr);
    ASSERT_NE(saved.Hero(), nullptr);
    EXPECT_GE(taken.mulFrame, saved.mulFrame);
    EXPECT_LE(taken.mulFrame, saved.mulFrame + 8);
    EXPECT_LT(taken.Hero()->DistanceTo(*saved.Hero()), 10.0f);
}

// Left with Quit game, resumed, then the window closed (the first run); in a copy of that folder
// Start takes the resumed play up, the hero walks, Quit game saves it and Start takes that up
// (the second run), and the program is killed there; in a copy of that folder Start takes up what
// the second run's Quit game saved (the third run). Each resume wrote "Restart" anew at the
// mission's start, after "Continue": the Start file names "Continue" all along.
TEST(StartAfterAStop, TakesUpThePlayResumedBeforeAClosedWindowOrAKill) {
    const zrtest::ProgramRun closed = zrtest::PlayProgram(ZR_GAME_DIR, "closed", Scripts() / "resume-then-close.txt", "7");
    ASSERT_EQ(closed.mnCode, 0) << zrtest::LogTail(closed.mstrLog);
    ASSERT_FALSE(closed.mvecCheckpoints.empty());
    EXPECT_NE(closed.mvecCheckpoints.back(), "exit") << "the window closed ends the run where it stands";
    const auto first = zrtest::ReadWorldStates(closed.mFolder, {"left", "resumed", "walked"}, true);
    EXPECT_GT(first.at("left").mulFrame, 150u);
    ExpectTakenUp(first.at("resumed"), first.at("left"));
    EXPECT_GT(first.at("walked").mulFrame, first.at("resumed").mulFrame + 100);
    const fs::path player = ContinueFolder(closed.mFolder);
    ASSERT_FALSE(player.empty()) << "no player's folder holds \"Continue\"";
    // The resume's "Restart", the mission's start, is the newer file.
    EXPECT_GT(fs::last_write_time(player / "Restart"), fs::last_write_time(player / "Continue"));
    EXPECT_EQ(zrtest::ReadBytes(player / "Start"), zrtest::Sealed("Continue"));

    // The second run ends killed, where the script would go on to Quit game and Exit.
    const std::string text = zrtest::ReadText(Scripts() / "take-up.txt");
    const size_t end = text.find("# The end:");
    ASSERT_NE(end, std::string::npos);
    const fs::path killing = fs::absolute("take-up-killed.txt");
    zrtest::WriteText(killing, text.substr(0, end) + "kill\n");
    const zrtest::ProgramRun killed = zrtest::PlayProgram(closed.mFolder, "killed", killing, "7");
    EXPECT_NE(killed.mnCode, 0) << "a killed run";
    EXPECT_FALSE(killed.mbTimedOut);
    const auto second = zrtest::ReadWorldStates(killed.mFolder, {"taken", "kept"}, true);
    ExpectTakenUp(second.at("taken"), first.at("resumed"));
    // Quit game kept the play: Start took up the world it left, not the mission's start.
    EXPECT_GT(second.at("kept").mulFrame, second.at("taken").mulFrame + 100);
    EXPECT_GT(second.at("kept").Hero()->DistanceTo(*second.at("taken").Hero()), 10.0f);

    const zrtest::ProgramRun last = zrtest::PlayProgram(killed.mFolder, "after-kill", Scripts() / "take-up.txt", "7");
    ASSERT_EQ(last.mnCode, 0) << zrtest::LogTail(last.mstrLog);
    EXPECT_EQ(last.mvecCheckpoints.back(), "exit");
    const auto third = zrtest::ReadWorldStates(last.mFolder, {"taken"}, true);
    ExpectTakenUp(third.at("taken"), second.at("kept"));
    EXPECT_TRUE(zrtest::UnfinishedFiles(last.mFolder).empty());
}

// A won Thornbury (demo/input/win.txt: the camp in "Continue", left for the main menu) copied as a
// player copies a folder, `cp -r`, each file dated by its copy, and "Restart" (Thornbury's start)
// made the newest: the main menu shows the won campaign's figures, and Start takes the camp up
// with them.
TEST(CopiedGameFolder, ShowsAndTakesUpTheSameCampaign) {
    const zrtest::ProgramRun won = zrtest::PlayProgram(ZR_GAME_DIR, "won", zrtest::SourceTreePath("demo/input/win.txt"), "95");
    ASSERT_EQ(won.mnCode, 0) << zrtest::LogTail(won.mstrLog);
    const fs::path game = fs::absolute("copied");
    ASSERT_EQ(std::system(("cp -r '" + won.mFolder.string() + "' '" + game.string() + "'").c_str()), 0);
    const fs::path player = ContinueFolder(game);
    ASSERT_FALSE(player.empty()) << "no player's folder holds the camp's \"Continue\"";
    ASSERT_TRUE(fs::exists(player / "Restart"));
    fs::last_write_time(player / "Restart", fs::file_time_type::clock::now() + std::chrono::minutes(1));

    const zrtest::ProgramRun run = zrtest::RunProgram(game, Scripts() / "copied-camp.txt", "95");
    ASSERT_EQ(run.mnCode, 0) << zrtest::LogTail(run.mstrLog);
    const auto states = zrtest::ReadWorldStates(game, {"menu", "camp"});
    const zrtest::WorldState& camp = states.at("camp");
    ASSERT_TRUE(camp.mbMission);
    EXPECT_EQ(camp.mstrName, "Elmswold");
    const std::map<std::string, int32_t>& menu = states.at("menu").mmapProfile;
    ASSERT_GT(menu.at("score"), 0);
    ASSERT_GT(menu.at("progression"), 0);
    for (const char* figure : {"score", "money", "progression"})
        EXPECT_EQ(camp.mmapCampaign.at(figure), menu.at(figure)) << figure;
}

// A copy of the script `source` up to the end of the line that holds `marker` (its `occurrence`-th,
// from 1), followed by `more`: the run it plays stops there.
fs::path ScriptUpTo(const fs::path& source, const std::string& marker, const std::string& more, const std::string& name,
                    int occurrence = 1) {
    const std::string text = zrtest::ReadText(source);
    size_t at = std::string::npos;
    for (int i = 0; i < occurrence; ++i) {
        at = text.find(marker, at == std::string::npos ? 0 : at + 1);
        EXPECT_NE(at, std::string::npos) << marker << " in " << source;
        if (at == std::string::npos) return fs::path();
    }
    const size_t end = text.find('\n', at);
    const fs::path script = fs::absolute(name + ".txt");
    zrtest::WriteText(script, text.substr(0, end + 1) + more);
    return script;
}

// The campaign's figures a state holds, as the main menu sums them up; the player's figures of a
// main menu's state.
std::map<std::string, int32_t> CampaignFigures(const zrtest::WorldState& state) {
    std::map<std::string, int32_t> figures;
    for (const char* figure : {"score", "money", "progression"}) figures[figure] = state.mmapCampaign.at(figure);
    return figures;
}
std::map<std::string, int32_t> MenuFigures(const zrtest::WorldState& menu) {
    std::map<std::string, int32_t> figures;
    for (const char* figure : {"score", "money", "progression"}) figures[figure] = menu.mmapProfile.at(figure);
    return figures;
}

// The lines of the question or notice a state holds open, as one text.
std::string Asked(const zrtest::WorldState& state) {
    std::string words;
    for (const std::string& line : state.mvecAsked) words += (words.empty() ? "" : " ") + line;
    return words;
}

// A Start file cut after a resume closed (its "Restart", the resume's start, the newer file): its
// word is lost, and Start takes up "Continue", the play left with Quit game, not the newer
// "Restart" the files' times would give.
TEST(StartAfterAStop, ACutStartFileTakesUpContinueNotTheNewerRestart) {
    const zrtest::ProgramRun closed = zrtest::PlayProgram(ZR_GAME_DIR, "cut", Scripts() / "resume-then-close.txt", "7");
    ASSERT_EQ(closed.mnCode, 0) << zrtest::LogTail(closed.mstrLog);
    const auto first = zrtest::ReadWorldStates(closed.mFolder, {"left", "resumed"}, true);
    const fs::path player = ContinueFolder(closed.mFolder);
    ASSERT_FALSE(player.empty());
    ASSERT_GT(fs::last_write_time(player / "Restart"), fs::last_write_time(player / "Continue"));
    std::vector<uint8_t> start = zrtest::ReadBytes(player / "Start");
    ASSERT_EQ(start, zrtest::Sealed("Continue"));
    start.resize(start.size() - 3);
    zrtest::WriteBytes(player / "Start", start);

    const zrtest::ProgramRun taken = zrtest::RunProgram(closed.mFolder, Scripts() / "take-up.txt", "7");
    ASSERT_EQ(taken.mnCode, 0) << zrtest::LogTail(taken.mstrLog);
    const auto second = zrtest::ReadWorldStates(closed.mFolder, {"taken"}, true);
    ExpectTakenUp(second.at("taken"), first.at("left"));
    // The log tells why.
    const std::string log = zrtest::ReadText(closed.mFolder / "zozorev.log");
    EXPECT_NE(log.find("which names the save Start takes up, is damaged (its checksum does not hold): Start takes up "
                       "\"Continue\""),
              std::string::npos)
        << log.substr(log.size() > 4000 ? log.size() - 4000 : 0);
}

// The pause menu's Restart names the mission's start for Start, as the debriefing's does: the
// window closed after it, Start takes up the mission from its start, not the quick save that
// "Continue" copied before the restart.
TEST(StartAfterAStop, ThePauseMenusRestartThenAClosedWindowTakesUpTheMissionsStart) {
    const zrtest::ProgramRun restarted =
        zrtest::PlayProgram(ZR_GAME_DIR, "restarted", Scripts() / "restart-then-close.txt", "7");
    ASSERT_EQ(restarted.mnCode, 0) << zrtest::LogTail(restarted.mstrLog);
    const auto first = zrtest::ReadWorldStates(restarted.mFolder, {"saved", "restarted"}, true);
    ASSERT_GT(first.at("saved").mulFrame, 150u);
    ASSERT_LT(first.at("restarted").mulFrame, 20u);
    const fs::path player = ContinueFolder(restarted.mFolder);
    ASSERT_FALSE(player.empty());
    EXPECT_EQ(zrtest::ReadBytes(player / "Start"), zrtest::Sealed("Restart"));

    const zrtest::ProgramRun next = zrtest::RunProgram(restarted.mFolder, Scripts() / "kept-take-up.txt", "7");
    ASSERT_EQ(next.mnCode, 0) << zrtest::LogTail(next.mstrLog);
    const auto second = zrtest::ReadWorldStates(restarted.mFolder, {"taken"}, true);
    const zrtest::WorldState& taken = second.at("taken");
    ASSERT_NE(taken.Hero(), nullptr);
    ASSERT_NE(first.at("restarted").Hero(), nullptr);
    EXPECT_LT(taken.mulFrame, 20u) << "the mission's start, not the quick save";
    EXPECT_LT(taken.Hero()->DistanceTo(*first.at("restarted").Hero()), 10.0f);
}

// Start over the "Continue" it should take up, which the player cannot read (another user's file
// of mode 600 where the superuser runs the game as another user, else his own of mode 0): refused
// with the words of a refused load, why and what he can do; no mission begun, nothing written (every
// file of his folder as it was, no file more), and the main menu's figures as they were.
TEST(StartAfterAStop, StartOverAContinueThePlayerCannotReadBeginsNothing) {
    const zrtest::ProgramRun closed = zrtest::PlayProgram(ZR_GAME_DIR, "unread", Scripts() / "resume-then-close.txt", "7");
    ASSERT_EQ(closed.mnCode, 0) << zrtest::LogTail(closed.mstrLog);
    const fs::path game = closed.mFolder;
    const fs::path player = ContinueFolder(game);
    ASSERT_FALSE(player.empty());
    std::string runner;
    if (geteuid() == 0) {
        runner = zrtest::NobodyRunner();
        ASSERT_TRUE(zrtest::GiveToNobody(game));
        ASSERT_EQ(std::system(("chown 0:0 '" + (player / "Continue").string() + "'").c_str()), 0);
        fs::permissions(player / "Continue", fs::perms::owner_read | fs::perms::owner_write);
    } else {
        fs::permissions(player / "Continue", fs::perms::none);
    }
    const std::map<std::string, zrtest::Bytes> before = zrtest::FilesAndLinks(player);

    const zrtest::ProgramRun run = zrtest::RunProgram(game, Scripts() / "start-refused.txt", "7", runner);
    ASSERT_EQ(run.mnCode, 0) << zrtest::LogTail(run.mstrLog);
    EXPECT_EQ(run.mvecCheckpoints,
              (std::vector<std::string>{"start-picture", "slides", "movie", "main-menu", "main-menu", "exit"}));
    const auto states = zrtest::ReadWorldStates(game, {"menu", "refused", "after"});
    const std::string named = "Data/Savegame/" + player.filename().string() + "/Continue";
    EXPECT_EQ(Asked(states.at("refused")),
              "This saved game cannot be read (Permission denied): " + named + ". Make it readable and load it again.");
    EXPECT_EQ(MenuFigures(states.at("after")), MenuFigures(states.at("menu")));
    if (geteuid() != 0) fs::permissions(player / "Continue", fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(zrtest::FilesAndLinks(player), before);
}

// A won Thornbury is kept from the moment it is won. Stopped (the window closed, or the program
// killed as by a power cut) at the question whether to leave the map, Start takes the won mission
// up, the question asked again, and the main menu shows the campaign as it stood before the win
// (its figures are counted only as the band leaves the map); stopped on the debriefing or at the
// camp, the main menu counts the win (the campaign as the mission ended it) and Start takes up the
// camp that follows it, the win counted once.
TEST(KeptWin, AWonThornburyIsKeptWhereverItsRunStops) {
    const fs::path win = zrtest::SourceTreePath("demo/input/win.txt");
    enum class At { kQuestion, kDebriefing, kCamp };
    struct Row {
        const char* mpName;
        At meAt;
        const char* mpStop;
    };
    const Row rows[] = {{"question-closed", At::kQuestion, "close\n"},
                        {"question-killed", At::kQuestion, "kill\n"},
                        {"debriefing-closed", At::kDebriefing, "close\n"},
                        {"debriefing-killed", At::kDebriefing, "kill\n"},
                        {"camp-closed", At::kCamp, "close\n"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mpName);
        // The run stops there, its world written first.
        fs::path script;
        const char* written = "";
        switch (row.meAt) {
            case At::kQuestion:
                written = "lane";
                script = ScriptUpTo(win, "state lane.txt", std::string(row.mpStop), row.mpName);
                break;
            case At::kDebriefing:
                written = "debriefing";
                script = ScriptUpTo(win, "checkpoint debriefing", "wait 5\nstate debriefing.txt\n" + std::string(row.mpStop),
                                    row.mpName);
                break;
            case At::kCamp:
                written = "camp";
                script = ScriptUpTo(win, "checkpoint mission", "wait 30\nstate camp.txt\n" + std::string(row.mpStop),
                                    row.mpName, 2);
                break;
        }
        ASSERT_FALSE(script.empty());
        const zrtest::ProgramRun stopped = zrtest::PlayProgram(ZR_GAME_DIR, row.mpName, script, "95");
        EXPECT_FALSE(stopped.mbTimedOut);
        if (std::string(row.mpStop) == "kill\n") {
            EXPECT_NE(stopped.mnCode, 0) << "a killed run";
        } else {
            ASSERT_EQ(stopped.mnCode, 0) << zrtest::LogTail(stopped.mstrLog);
        }
        const zrtest::WorldState last = zrtest::ReadWorldState(stopped.mFolder / (std::string(written) + ".txt"));
        ASSERT_TRUE(last.mbRead && last.mbMission);
        EXPECT_EQ(last.mbWon, row.meAt != At::kCamp);
        const fs::path player = ContinueFolder(stopped.mFolder);
        ASSERT_FALSE(player.empty());
        EXPECT_EQ(zrtest::ReadBytes(player / "Start"), zrtest::Sealed("Continue"));

        const zrtest::ProgramRun next = zrtest::RunProgram(stopped.mFolder, Scripts() / "kept-take-up.txt", "95");
        ASSERT_EQ(next.mnCode, 0) << zrtest::LogTail(next.mstrLog);
        const auto states = zrtest::ReadWorldStates(stopped.mFolder, {"menu", "taken", "after"});
        const zrtest::WorldState& taken = states.at("taken");
        ASSERT_TRUE(taken.mbMission);
        // The main menu shows the campaign Start takes up, and the mission it takes up holds it; the
        // time played up to the win is the player's.
        EXPECT_EQ(MenuFigures(states.at("menu")), CampaignFigures(last));
        EXPECT_GT(states.at("menu").mmapProfile.at("seconds"), 0);
        EXPECT_EQ(CampaignFigures(taken), CampaignFigures(last));
        if (row.meAt == At::kQuestion) {
            // Before the band leaves the map the win is not counted yet.
            EXPECT_EQ(MenuFigures(states.at("menu")).at("progression"), 0);
            EXPECT_EQ(taken.mstrName, "Thornbury");
            EXPECT_TRUE(taken.mbWon);
            EXPECT_EQ(states.at("after").mmapButtons.at("question"), 1) << "the question asked again";
        } else {
            EXPECT_GT(MenuFigures(states.at("menu")).at("progression"), 0);
            EXPECT_GT(MenuFigures(states.at("menu")).at("score"), 0);
            EXPECT_EQ(taken.mstrName, "Elmswold");
        }
        EXPECT_TRUE(zrtest::UnfinishedFiles(stopped.mFolder).empty());
    }
}

// The raid on the tithe barn, the campaign's last mission, won and its debriefing closed with the
// window: the next main menu tells that the campaign is won, with the figures the raid ended it
// with.
TEST(KeptWin, TheRaidsDebriefingClosedKeepsTheCampaignsEnd) {
    const fs::path script = ScriptUpTo(zrtest::SourceTreePath("demo/input/campaign.txt"), "state raid-debriefing.txt",
                                       "close\n", "raid-closed");
    ASSERT_FALSE(script.empty());
    const zrtest::ProgramRun closed = zrtest::PlayProgram(ZR_GAME_DIR, "raid", script, "95");
    ASSERT_EQ(closed.mnCode, 0) << zrtest::LogTail(closed.mstrLog);
    const zrtest::WorldState debriefing = zrtest::ReadWorldState(closed.mFolder / "raid-debriefing.txt");
    ASSERT_TRUE(debriefing.mbRead && debriefing.mbWon);

    const zrtest::ProgramRun next = zrtest::RunProgram(closed.mFolder, Scripts() / "ended-menu.txt", "95");
    ASSERT_EQ(next.mnCode, 0) << zrtest::LogTail(next.mstrLog);
    const zrtest::WorldState menu = zrtest::ReadWorldState(closed.mFolder / "menu.txt");
    ASSERT_TRUE(menu.mbRead);
    EXPECT_EQ(Asked(menu),
              "The campaign is won and the shire is free. Start begins a new campaign; your saved games are under Load.");
    for (const char* figure : {"score", "money"})
        EXPECT_EQ(menu.mmapProfile.at(figure), debriefing.mmapCampaign.at(figure)) << figure;
}

}  // namespace
