// A save folder that another user may write in (mode 777, as a game folder several users play from),
// played in the real program from input scripts (tests/endtoend/shared-save-folder/,
// tests/endtoend/player-folder/) over the saves of a first run, with another user, "nobody" (uid
// 65534), planting there what he may; the superuser runs the tests, the player being the superuser
// himself. Checked by the world states the scripts write and the files the runs leave:
// - his own folder in a player's folder's place, a link in it to a private file of the player's:
//   the file never written, nothing written in his folder, the player's saves refused and told;
// - his link to a private folder of the player's holding the player's saves: nothing there read
//   (Start begins afresh), loaded or deleted, each told;
// - "Profiles" swapped again and again for a link to a private file of the player's while he
//   starts, plays and saves: that file never written, the profiles written in their own place;
// - his sealed records, one naming the player's quick save for removal, one putting a file of his
//   in place of the profiles: left as they lie, nothing they name done;
// - a FIFO in place of "Profiles" and one in place of a save the Load menu lists: never waited on,
//   the game at its main menu and playing on, the save told as no save to load.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/FileBytes.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/SeedCorpus.h"
#include "zozorev/core/KXChecksum.h"

namespace sharedsavefolder {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

constexpr uid_t kNobody = 65534;

fs::path Scripts() { return zrtest::SourceTreePath("tests/endtoend/shared-save-folder"); }
fs::path SaveScripts() { return zrtest::SourceTreePath("tests/endtoend/save"); }
fs::path PlayerFolderScripts() { return zrtest::SourceTreePath("tests/endtoend/player-folder"); }

std::string Message(const zrtest::WorldState& state) { return state.mvecMessage.empty() ? std::string() : state.mvecMessage[0]; }

// The world states a run wrote, by name, each read.
std::map<std::string, zrtest::WorldState> States(const fs::path& folder, std::initializer_list<const char*> names) {
    std::map<std::string, zrtest::WorldState> read;
    for (const char* name : names) {
        read[name] = zrtest::ReadWorldState(folder / (std::string(name) + ".txt"));
        EXPECT_TRUE(read[name].mbRead) << name;
    }
    return read;
}

// A first run's game folder (its player "rob" with two quick saves, "Continue" and "Restart"), its
// save folder open to every user, the folders above it open for them to go through; and a folder of
// the player's beside it that only he may enter, holding a file of his that only he may read.
struct Shared {
    fs::path mGame;
    fs::path mPlayer;
    fs::path mPrivate;
    fs::path mSecret;
    Bytes mvecSecret = {'t', 'h', 'e', ' ', 'p', 'l', 'a', 'y', 'e', 'r', '\'', 's'};

    explicit Shared(const std::string& name) {
        const zrtest::ProgramRun first = zrtest::PlayProgram(ZR_GAME_DIR, name, SaveScripts() / "quick-saves.txt", "7");
        EXPECT_EQ(first.mnCode, 0) << zrtest::LogTail(first.mstrLog);
        mGame = first.mFolder;
        mPlayer = zrtest::QuickSaveFolder(mGame);
        EXPECT_FALSE(mPlayer.empty()) << "no player's folder holds the quick save";
        fs::permissions(mGame / "Data/Savegame", fs::perms::all);
        for (fs::path folder = mGame; folder != folder.parent_path() && folder != fs::temp_directory_path();
             folder = folder.parent_path())
            fs::permissions(folder, fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
        mPrivate = fs::absolute(name + "-private");
        mSecret = mPrivate / "secret";
        zrtest::WriteBytes(mSecret, mvecSecret);
        fs::permissions(mSecret, fs::perms::owner_read | fs::perms::owner_write);
        fs::permissions(mPrivate, fs::perms::owner_all);
    }
    // The other user's shell command, run in the save folder; its exit code.
    int AsOther(const std::string& command) const {
        return std::system(("cd '" + (mGame / "Data/Savegame").string() + "' && setpriv --reuid=" + std::to_string(kNobody) +
                            " --regid=" + std::to_string(kNobody) + " --clear-groups sh -c '" + command + "'")
                               .c_str());
    }
    std::string Named() const { return "Data/Savegame/" + mPlayer.filename().string(); }
};

// His own folder, every user may write in, in place of the player's (moved aside), and in it a link
// named as the player's "Player" to a private file of the player's. Start finds no save of the
// player's it may read and begins afresh; the mission's "Restart", Left Shift+F12, F11 and Quit
// game's "Continue" are refused, each told that the folder is another user's; his folder holds
// after the run what he left in it, and the player's file is as it was.
TEST(SharedSaveFolder, AnotherUsersFolderInAPlayersPlaceIsNeverThePlayers) {
    if (geteuid() != 0) GTEST_SKIP() << "only the superuser can play as one user and plant as another";
    const Shared shared("others-folder");
    ASSERT_FALSE(HasFailure());
    const std::string leaf = shared.mPlayer.filename().string();
    ASSERT_EQ(shared.AsOther("mv " + leaf + " Aside && mkdir -m 777 " + leaf + " && ln -s '" + shared.mSecret.string() + "' " +
                             leaf + "/Player"),
              0);
    const auto his = zrtest::FilesAndLinks(shared.mPlayer);
    const auto aside = zrtest::FilesAndLinks(shared.mGame / "Data/Savegame/Aside");

    const zrtest::ProgramRun run = zrtest::RunProgram(shared.mGame, PlayerFolderScripts() / "held-folder.txt", "7");
    ASSERT_EQ(run.mnCode, 0) << zrtest::LogTail(run.mstrLog);
    const auto after = States(shared.mGame, {"started", "previous-first", "told", "quit"});
    const std::string why = shared.Named() + " is a folder of another user: the game does not save there.";
    EXPECT_EQ(Message(after.at("started")), "The start of this mission could not be saved: it cannot be restarted. " + why);
    EXPECT_EQ(Message(after.at("previous-first")), "This saved game cannot be loaded. " + why);
    EXPECT_EQ(Message(after.at("told")), "The game could not be saved: the saved games are as they were. " + why);
    EXPECT_EQ(Message(after.at("quit")), "The game could not be saved: Quit game again to leave without saving. " + why);
    EXPECT_EQ(zrtest::ReadBytes(shared.mSecret), shared.mvecSecret);
    EXPECT_EQ(zrtest::FilesAndLinks(shared.mPlayer), his);
    EXPECT_EQ(zrtest::FilesAndLinks(shared.mGame / "Data/Savegame/Aside"), aside);
    struct stat status;
    ASSERT_EQ(stat(shared.mSecret.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0600u);
}

// His link, in the player's folder's place, to a private folder of the player's holding the
// player's saves (his quick saves, "Continue", "Restart"). Start does not resume the "Continue" there
// (it begins the mission afresh, its "Restart" refused); the pause menu's Load and Delete of a save
// there, and F12, are refused, each told that the folder is another user's link; Delete keeps the
// save listed; nothing there is removed or written.
TEST(SharedSaveFolder, AnotherUsersLinkToAPlayersFolderLeadsNoLoadNorDeletion) {
    if (geteuid() != 0) GTEST_SKIP() << "only the superuser can play as one user and plant as another";
    const Shared shared("others-link");
    ASSERT_FALSE(HasFailure());
    const fs::path saves = shared.mPrivate / "saves";
    fs::rename(shared.mPlayer, saves);
    ASSERT_EQ(shared.AsOther("ln -s '" + saves.string() + "' " + shared.mPlayer.filename().string()), 0);
    const auto before = zrtest::FilesAndLinks(saves);

    const zrtest::ProgramRun run = zrtest::RunProgram(shared.mGame, Scripts() / "load-and-delete.txt", "7");
    ASSERT_EQ(run.mnCode, 0) << zrtest::LogTail(run.mstrLog);
    const auto after = States(shared.mGame, {"started", "loaded", "deleted", "listed", "quick-loaded"});
    const std::string why = shared.Named() + " is a link of another user: the game does not save there.";
    EXPECT_EQ(Message(after.at("started")), "The start of this mission could not be saved: it cannot be restarted. " + why);
    EXPECT_EQ(Message(after.at("loaded")), "This saved game cannot be loaded. " + why);
    EXPECT_EQ(after.at("deleted").mvecAsked, std::vector<std::string>{"This saved game could not be deleted: it is kept. " + why});
    EXPECT_EQ(Message(after.at("quick-loaded")), "This saved game cannot be loaded. " + why);
    EXPECT_EQ(zrtest::FilesAndLinks(saves), before);
    for (const char* save : {"QuickSave", "ExQuickSave", "Continue"})
        EXPECT_TRUE(zrtest::ListsSave(shared.mGame / "Data/Savegame/Profiles", save)) << save;
}

// Another user replaces "Profiles" with a link to a private file of the player's, again and again,
// while the player starts, plays, quick saves and quits: the file is never written through, and the
// profiles are written in their own place (the player's own file, "Player", with them).
TEST(SharedSaveFolder, ProfilesSwappedForALinkAreNeverWrittenThrough) {
    const bool superuser = geteuid() == 0;
    const Shared shared("swapped");
    ASSERT_FALSE(HasFailure());
    const Bytes player = zrtest::ReadBytes(shared.mPlayer / "Player");
    const std::string loop = "while [ ! -e stop ]; do ln -sfn '" + shared.mSecret.string() +
                             "' .swap && mv -T .swap Profiles; done";
    std::atomic<int> code{-1};
    std::thread swapper([&] {
        code = superuser ? shared.AsOther(loop)
                         : std::system(("cd '" + (shared.mGame / "Data/Savegame").string() + "' && sh -c '" + loop + "'").c_str());
    });
    const zrtest::ProgramRun run = zrtest::RunProgram(shared.mGame, Scripts() / "start-save-quit.txt", "7");
    zrtest::WriteText(shared.mGame / "Data/Savegame/stop", "");
    swapper.join();
    ASSERT_EQ(run.mnCode, 0) << zrtest::LogTail(run.mstrLog);
    EXPECT_EQ(code.load(), 0);
    const auto after = States(shared.mGame, {"started", "saved"});
    EXPECT_EQ(Message(after.at("saved")), "Game saved");
    EXPECT_EQ(zrtest::ReadBytes(shared.mSecret), shared.mvecSecret);
    // Written in its own place: the player's own file follows every write of the profiles.
    EXPECT_NE(zrtest::ReadBytes(shared.mPlayer / "Player"), player);
    EXPECT_TRUE(zrtest::ListsSave(shared.mPlayer / "Player", "QuickSave"));
    EXPECT_EQ(run.mstrLog.find("Unable to WRITE"), std::string::npos) << zrtest::LogTail(run.mstrLog);
}

// Another user's sealed records in the save folder (their checksum anyone can make): one removing
// the player's quick save, one putting a file of his in place of the profiles. A start, F11 and
// Quit game leave both, with his file, as they lay, and do nothing they say: the quick save the
// start found becomes the previous one at F11, and the profiles are the player's.
TEST(SharedSaveFolder, AnotherUsersRecordsAreLeftAsTheyLie) {
    if (geteuid() != 0) GTEST_SKIP() << "only the superuser can play as one user and plant as another";
    const Shared shared("records");
    ASSERT_FALSE(HasFailure());
    const std::string leaf = shared.mPlayer.filename().string();
    const auto sealed = [](const std::string& text) {
        Bytes bytes(text.begin(), text.end());
        KXChecksum::AppendRecord(bytes);
        return bytes;
    };
    const fs::path top = shared.mGame / "Data/Savegame";
    zrtest::WriteBytes(shared.mPrivate / "removal", sealed("D\t" + leaf + "/QuickSave\n"));
    zrtest::WriteBytes(shared.mPrivate / "rename", sealed("R\t.Profiles.00000001.00000009.writing\tProfiles\n"));
    fs::permissions(shared.mPrivate, fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
    for (const char* name : {"removal", "rename"}) fs::permissions(shared.mPrivate / name, fs::perms::all, fs::perm_options::add);
    ASSERT_EQ(shared.AsOther("cp '" + (shared.mPrivate / "removal").string() + "' .Player.commit && cp '" +
                             (shared.mPrivate / "rename").string() +
                             "' .Profiles.commit && echo his > .Profiles.00000001.00000009.writing"),
              0);
    const Bytes quick = zrtest::ReadBytes(shared.mPlayer / "QuickSave");
    std::map<std::string, Bytes> his;
    for (const char* name : {".Player.commit", ".Profiles.commit", ".Profiles.00000001.00000009.writing"})
        his[name] = zrtest::ReadBytes(top / name);

    const zrtest::ProgramRun run = zrtest::RunProgram(shared.mGame, Scripts() / "start-save-quit.txt", "7");
    ASSERT_EQ(run.mnCode, 0) << zrtest::LogTail(run.mstrLog);
    const auto after = States(shared.mGame, {"started", "saved"});
    EXPECT_EQ(Message(after.at("saved")), "Game saved");
    for (const auto& [name, bytes] : his) {
        struct stat status;
        ASSERT_EQ(lstat((top / name).c_str(), &status), 0) << name;
        EXPECT_EQ(status.st_uid, kNobody) << name;
        EXPECT_EQ(zrtest::ReadBytes(top / name), bytes) << name;
    }
    EXPECT_EQ(zrtest::ReadBytes(shared.mPlayer / "ExQuickSave"), quick);
    const Bytes profiles = zrtest::ReadBytes(top / "Profiles");
    ASSERT_GE(profiles.size(), 4u);
    EXPECT_EQ(std::string(profiles.begin(), profiles.begin() + 4), "FORP");
    const std::string log = zrtest::ReadText(shared.mGame / "zozorev.log");
    for (const char* record : {"Data/Savegame/.Player.commit", "Data/Savegame/.Profiles.commit"})
        EXPECT_NE(log.find(std::string("The record '") + record + "' is none of this user's"), std::string::npos) << record;
}

// A FIFO in place of "Profiles" (another user's, where the tests may plant as him), which nobody
// ever opens for writing: the start does not wait on it, keeps it beside as a damaged profiles file
// and brings the player back from his folder; he plays and saves. Then a FIFO in place of the quick
// save the main menu's Load lists first: its Load is refused and told, and Start plays on.
TEST(SharedSaveFolder, AFifoIsNeverWaitedOn) {
    const bool superuser = geteuid() == 0;
    const Shared shared("fifo");
    ASSERT_FALSE(HasFailure());
    const fs::path top = shared.mGame / "Data/Savegame";
    fs::remove(top / "Profiles");
    if (superuser) {
        ASSERT_EQ(shared.AsOther("mkfifo Profiles"), 0);
    } else {
        ASSERT_EQ(mkfifo((top / "Profiles").c_str(), 0666), 0);
    }
    const zrtest::ProgramRun run = zrtest::RunProgram(shared.mGame, Scripts() / "start-save-quit.txt", "7");
    ASSERT_EQ(run.mnCode, 0) << zrtest::LogTail(run.mstrLog);
    const std::vector<std::string> checkpoints = {"start-picture", "slides", "movie", "main-menu", "mission", "main-menu", "exit"};
    EXPECT_EQ(run.mvecCheckpoints, checkpoints);
    const auto played = States(shared.mGame, {"started", "saved"});
    EXPECT_TRUE(played.at("started").mbMission);
    EXPECT_EQ(Message(played.at("saved")), "Game saved");
    EXPECT_TRUE(fs::is_fifo(top / "Profiles.damaged"));
    EXPECT_TRUE(fs::is_regular_file(top / "Profiles"));

    // The quick save, the Load window's first, a FIFO of the player's.
    const fs::path quick = shared.mPlayer / "ExQuickSave";
    fs::remove(quick);
    ASSERT_EQ(mkfifo(quick.c_str(), 0666), 0);
    const zrtest::ProgramRun again = zrtest::RunProgram(shared.mGame, Scripts() / "unreadable-save.txt", "7");
    ASSERT_EQ(again.mnCode, 0) << zrtest::LogTail(again.mstrLog);
    const std::vector<std::string> reached = {"start-picture", "slides", "movie", "main-menu", "main-menu",
                                              "mission", "main-menu", "exit"};
    EXPECT_EQ(again.mvecCheckpoints, reached);
    const auto told = States(shared.mGame, {"refused", "played"});
    EXPECT_EQ(told.at("refused").mvecAsked, std::vector<std::string>{"This saved game is damaged and cannot be loaded."});
    EXPECT_TRUE(told.at("played").mbMission);
    EXPECT_TRUE(fs::is_fifo(quick));
}

}  // namespace sharedsavefolder
