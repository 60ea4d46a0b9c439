// No player is ever dropped, played in the real program from input scripts
// (tests/endtoend/players-kept/) over two players with their campaigns and quick saves (rob, then
// ann, tests/endtoend/save/quick-saves.txt and other-player-saves.txt), checked by the notices and
// the world states the scripts write and the files the runs leave:
// - the game folder copied back by root (`cp -r`, as a backup is restored), its folders then made
//   the player's by the door's commands, the files in them still root's: the start tells each
//   player whose folder it cannot use and the profiles file another user's, each with why and the
//   command that mends it, never as damaged, and writes nothing in the save folder before the
//   player answers for a new player (the window closed at that prompt); the whole tree made his
//   (the door's mend, `chown -R`), every player is listed with his campaign and Start takes his up;
// - profiles rebuilt from the players' folders while one of them is another user's: that player is
//   told with why and the command that mends it, his folder left as it lies, the profiles written
//   without him; mended, the next start brings him back from his own file, after the player the
//   profiles name, and his campaign plays on.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/support/FileBytes.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/SeedCorpus.h"

namespace playerskept {
namespace {

namespace fs = std::filesystem;

fs::path Scripts() { return zrtest::SourceTreePath("tests/endtoend/players-kept"); }
fs::path SaveScripts() { return zrtest::SourceTreePath("tests/endtoend/save"); }

// Another user's rights for the program, given by the superuser.
const char* const kNobody = "setpriv --reuid=65534 --regid=65534 --clear-groups";

// The lines of the notice a world state caught, as one text.
std::string Told(const zrtest::WorldState& state) {
    std::string words;
    for (const std::string& line : state.mvecAsked) words += (words.empty() ? "" : " ") + line;
    return words;
}

std::string Message(const zrtest::WorldState& state) { return state.mvecMessage.empty() ? std::string() : state.mvecMessage[0]; }

// The two players' game folder: rob's two quick saves and "Continue" (his first quick save's state
// "first.txt", his second's "second.txt"), then ann's quick save and "Continue" ("saved.txt"), ann
// playing last. The leaves of their folders.
struct TwoPlayers {
    fs::path mGame;
    std::string mstrRobs, mstrAnns;
    zrtest::WorldState mRobsSecond, mAnnsSaved;
};
void PlayTwo(const std::string& name, TwoPlayers& two) {
    const zrtest::ProgramRun rob = zrtest::PlayProgram(ZR_GAME_DIR, name, SaveScripts() / "quick-saves.txt", "7");
    ASSERT_EQ(rob.mnCode, 0) << zrtest::LogTail(rob.mstrLog);
    two.mRobsSecond = zrtest::ReadWorldStates(rob.mFolder, {"second"}, true).at("second");
    const zrtest::ProgramRun ann = zrtest::RunProgram(rob.mFolder, SaveScripts() / "other-player-saves.txt", "7");
    ASSERT_EQ(ann.mnCode, 0) << zrtest::LogTail(ann.mstrLog);
    two.mAnnsSaved = zrtest::ReadWorldStates(rob.mFolder, {"saved"}, true).at("saved");
    two.mGame = rob.mFolder;
    for (const auto& entry : fs::directory_iterator(two.mGame / "Data/Savegame")) {
        if (!entry.is_directory()) continue;
        (zrtest::NamesPlayer(entry.path() / "Player", "rob") ? two.mstrRobs : two.mstrAnns) = entry.path().filename().string();
    }
    ASSERT_FALSE(two.mstrRobs.empty());
    ASSERT_FALSE(two.mstrAnns.empty());
    ASSERT_LT(two.mstrRobs, two.mstrAnns);
}

// The words that tell a player whose folder is another user's, `user` the one who plays.
std::string HeldPlayer(const std::string& title, const std::string& folder, const std::string& user) {
    return "This player cannot be brought back yet: " + title + ". " + folder +
           " is a folder of another user: the game does not use it. Make it yours (as root, in the game's folder: chown -R " +
           user +
           " " + folder + "). Once mended, the player comes back at the next start with all their saved games.";
}

// A run that takes the player of the row the script chooses back to his campaign, the main menu
// telling nothing: Start takes up his "Continue" (past his quick save, made at the frame `quick`),
// F12 loads his quick save (3 frames before the state), F11 saves.
void ExpectPlaysOn(const fs::path& game, uint32_t quick) {
    const auto states = zrtest::ReadWorldStates(game, {"menu", "started", "loaded", "saved"});
    EXPECT_TRUE(states.at("menu").mvecAsked.empty()) << Told(states.at("menu"));
    EXPECT_FALSE(states.at("menu").mbMission);
    EXPECT_TRUE(states.at("started").mbMission);
    EXPECT_GT(states.at("started").mulFrame, quick);
    EXPECT_EQ(states.at("loaded").mulFrame, quick + 3);
    EXPECT_EQ(Message(states.at("saved")), "Game saved");
}

// The game folder copied back by root, the door's four commands run (the game folder, Data,
// Data/Configuration, Data/Savegame made the player's), then the player's start: both players
// are told, and the profiles file, nothing of it read nor written over, and the save folder is as
// it lay when the window is closed at the name prompt. Then the door's mend, the whole tree made
// his: rob, chosen, takes his campaign up and plays on, ann listed beside him.
TEST(PlayersKept, AGameFolderRestoredByRootPlaysOnOnceTheDoorsCommandsMendIt) {
    if (geteuid() != 0) GTEST_SKIP() << "only the superuser can copy a game folder as root for another user";
    TwoPlayers two;
    ASSERT_NO_FATAL_FAILURE(PlayTwo("played", two));
    const fs::path game = fs::absolute("restored");
    ASSERT_EQ(std::system(("cp -r '" + two.mGame.string() + "' '" + game.string() + "'").c_str()), 0);
    zrtest::OpenWayForEveryone(game.parent_path());
    for (const char* folder : {"", "Data", "Data/Configuration", "Data/Savegame"})
        ASSERT_EQ(chown((game / folder).c_str(), 65534, 65534), 0) << folder;
    const fs::path top = game / "Data/Savegame";
    const auto before = zrtest::EntriesAsTheyLie(top);

    const zrtest::ProgramRun unmended = zrtest::RunProgram(game, Scripts() / "unmended.txt", "7", kNobody);
    ASSERT_EQ(unmended.mnCode, 0) << zrtest::LogTail(unmended.mstrLog);
    EXPECT_EQ(unmended.mvecCheckpoints,
              (std::vector<std::string>{"start-picture", "slides", "movie", "main-menu", "new-player"}));
    const auto told = zrtest::ReadWorldStates(game, {"held1", "held2", "profiles"});
    const std::string robs = "Data/Savegame/" + two.mstrRobs, anns = "Data/Savegame/" + two.mstrAnns;
    EXPECT_EQ(Told(told.at("held1")), HeldPlayer(robs, robs, "nobody"));
    EXPECT_EQ(Told(told.at("held2")), HeldPlayer(anns, anns, "nobody"));
    EXPECT_EQ(Told(told.at("profiles")),
              "The player profiles file Data/Savegame/Profiles is a file of another user, which the game does not read, and "
              "nothing is written over it. Make it yours (as root, in the game's folder: chown nobody Data/Savegame/Profiles) "
              "and start the game again to have it read; once the game writes the players' profiles, it is kept beside as it "
              "is.");
    EXPECT_EQ(zrtest::EntriesAsTheyLie(top), before);
    EXPECT_EQ(unmended.mstrLog.find("damaged"), std::string::npos) << zrtest::LogTail(unmended.mstrLog);

    ASSERT_EQ(std::system(("chown -R 65534:65534 '" + game.string() + "'").c_str()), 0);
    const zrtest::ProgramRun mended = zrtest::RunProgram(game, Scripts() / "mended.txt", "7", kNobody);
    ASSERT_EQ(mended.mnCode, 0) << zrtest::LogTail(mended.mstrLog);
    EXPECT_EQ(mended.mvecCheckpoints,
              (std::vector<std::string>{"start-picture", "slides", "movie", "main-menu", "mission", "main-menu", "exit"}));
    ExpectPlaysOn(game, two.mRobsSecond.mulFrame);
    for (const char* player : {"rob", "ann"}) EXPECT_TRUE(zrtest::NamesPlayer(top / "Profiles", player)) << player;
    EXPECT_FALSE(fs::exists(top / "Profiles.unread"));
}

// The profiles file damaged (its checksum no longer holds) and ann's folder another user's: the
// start rebuilds the profiles from rob's folder and tells ann by her name (the damaged file still
// tells it), with her folder, why and the command that mends it; her folder is left as it lies,
// and the profiles written name rob alone. Her folder made the player's again, the next start
// brings her back after rob, who stays the one playing, and she takes her campaign up.
TEST(PlayersKept, APlayerHeldAtARebuildIsToldKeptAndBackOnceMended) {
    if (geteuid() != 0) GTEST_SKIP() << "only the superuser can give a folder to another user";
    TwoPlayers two;
    ASSERT_NO_FATAL_FAILURE(PlayTwo("held", two));
    const fs::path top = two.mGame / "Data/Savegame";
    std::vector<uint8_t> profiles = zrtest::ReadBytes(top / "Profiles");
    profiles.back() ^= 0x55;
    zrtest::WriteBytes(top / "Profiles", profiles);
    const fs::path anns = top / two.mstrAnns;
    ASSERT_EQ(std::system(("chown -R 65534:65534 '" + anns.string() + "'").c_str()), 0);
    const auto hers = zrtest::EntriesAsTheyLie(anns);

    const zrtest::ProgramRun held = zrtest::RunProgram(two.mGame, Scripts() / "held.txt", "7");
    ASSERT_EQ(held.mnCode, 0) << zrtest::LogTail(held.mstrLog);
    EXPECT_EQ(held.mvecCheckpoints, (std::vector<std::string>{"start-picture", "slides", "movie", "main-menu", "exit"}));
    const auto told = zrtest::ReadWorldStates(two.mGame, {"held", "menu"});
    const std::string named = "Data/Savegame/" + two.mstrAnns;
    EXPECT_EQ(Told(told.at("held")), HeldPlayer("ann (" + named + ")", named, "root"));
    EXPECT_TRUE(told.at("menu").mvecAsked.empty()) << Told(told.at("menu"));
    EXPECT_EQ(zrtest::EntriesAsTheyLie(anns), hers);
    EXPECT_TRUE(zrtest::NamesPlayer(top / "Profiles", "rob"));
    EXPECT_FALSE(zrtest::NamesPlayer(top / "Profiles", "ann"));
    EXPECT_EQ(zrtest::ReadBytes(top / "Profiles.damaged"), profiles);

    ASSERT_EQ(std::system(("chown -R 0:0 '" + anns.string() + "'").c_str()), 0);
    const zrtest::ProgramRun back = zrtest::RunProgram(two.mGame, Scripts() / "second-player.txt", "7");
    ASSERT_EQ(back.mnCode, 0) << zrtest::LogTail(back.mstrLog);
    EXPECT_EQ(back.mvecCheckpoints,
              (std::vector<std::string>{"start-picture", "slides", "movie", "main-menu", "mission", "main-menu", "exit"}));
    // Her "saved.txt" was written 3 frames after her quick save.
    ExpectPlaysOn(two.mGame, two.mAnnsSaved.mulFrame - 3);
    EXPECT_TRUE(zrtest::NamesPlayer(top / "Profiles", "ann"));
    EXPECT_TRUE(zrtest::ListsSave(top / "Profiles", "QuickSave"));
}

}  // namespace
}  // namespace playerskept
