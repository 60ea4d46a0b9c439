// Saves the disk refuses, played in the real program from input scripts (tests/endtoend/save/) in
// fresh copies of the game folder with one seed, and checked by the world states the scripts write
// and the files the runs leave: the refused quick save leaves the first one whole, which the quick
// load brings back, and rotates nothing; a quick save whose rename is refused keeps both quick
// saves, which F12 and Left Shift+F12 load; the player is told, a full disk named with what he can
// do; no temporary file is left, and those that an earlier run stopped mid-write left are cleared
// at the start. Quit game whose "Continue" the disk refuses keeps the player in the mission, told
// so; Quit game again leaves without it, and once the disk takes the save, Start resumes the world
// as it was left. A second copy of the game started on the folder of a running one ends at once and
// touches none of its files, whatever its user's rights on the lock file. On a file system without
// locks every save is written. The previous quick save survives a rotation left to the next start
// (the player's folder a link to one elsewhere too) and a damaged or too short quick save, and a
// quick save the disk refuses over an old or damaged one changes nothing. A record of the save
// folder that the player cannot read is named by the refused save's message, and stops no other
// player's saves. An older version's quick save (without its checksum record) becomes the previous
// quick save at F11 when F12 loaded it whole or when the previous one is no save the game has
// checked; over a checked previous one it is kept beside, and so is a cut one, the previous one
// staying for Left Shift+F12. F11 reads nothing of it over the running game, which plays on as over
// a sealed one. A cut one over a previous quick save the player cannot read is kept beside too,
// that one staying as it lies, which F11 says with why, and which Left Shift+F12 loads once it can
// be read.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/FileBytes.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/SeedCorpus.h"
#include "launcher/VLLauncher.h"

namespace {

namespace fs = std::filesystem;

TEST(Save, AQuickSaveTheDiskRefusesLeavesTheFirstOneWholeAndTheQuickLoadBringsItBack) {
    // The game folder as a run stopped mid-write leaves it: the temporary files of the profiles, of
    // a key set and of the campaign's backup.
    const fs::path game = fs::absolute("game");
    fs::copy(ZR_GAME_DIR, game, fs::copy_options::recursive);
    for (const char* file : {"Data/Savegame/.Profiles.writing", "Data/Configuration/.keyset1.cfg.writing",
                             ".Campaign.bck.writing"})
        zrtest::WriteText(game / file, "cut sho");
    ASSERT_EQ(zrtest::UnfinishedFiles(game).size(), 3u);

    const zrtest::ProgramRun run =
        zrtest::PlayProgram(game, "refused", zrtest::SourceTreePath("tests/endtoend/save/refused.txt"), "7");
    ASSERT_EQ(run.mnCode, 0) << zrtest::LogTail(run.mstrLog);
    const zrtest::WorldState saved = zrtest::ReadWorldState(run.mFolder / "saved.txt");
    const zrtest::WorldState refused = zrtest::ReadWorldState(run.mFolder / "refused.txt");
    const zrtest::WorldState loaded = zrtest::ReadWorldState(run.mFolder / "loaded.txt");
    for (const zrtest::WorldState* state : {&saved, &refused, &loaded}) {
        ASSERT_TRUE(state->mbRead);
        ASSERT_TRUE(state->mbMission);
        ASSERT_NE(state->Hero(), nullptr);
    }
    // The refusal names the full disk.
    ASSERT_FALSE(refused.mvecMessage.empty());
    EXPECT_EQ(refused.mvecMessage[0],
              std::string("The game could not be saved: the saved games are as they were. ") + zrtest::kFullDiskWords);
    // The hero walked between the two saves.
    EXPECT_GT(refused.mulFrame, saved.mulFrame + 150);
    EXPECT_GT(refused.Hero()->DistanceTo(*saved.Hero()), 30.0f);
    // The quick load brings back the first save: its frame (the state is written three frames
    // after the load, as the first one was written right after the save), the hero where he stood.
    EXPECT_EQ(loaded.mulFrame, saved.mulFrame + 3);
    EXPECT_LT(loaded.Hero()->DistanceTo(*saved.Hero()), 1.0f);

    // The refused save was told to the log (its first file refused being the profiles, which name
    // the previous quick save before it is written), rotated nothing, and left no temporary file;
    // the earlier run's were cleared at the start.
    fs::path folder;
    for (const auto& entry : fs::directory_iterator(run.mFolder / "Data/Savegame"))
        if (fs::exists(entry.path() / "QuickSave")) folder = entry.path();
    ASSERT_FALSE(folder.empty()) << "no player's folder holds the quick save";
    const std::string refusal = "Unable to WRITE Data/Savegame/Profiles: No space left on device";
    EXPECT_NE(run.mstrLog.find(refusal), std::string::npos) << zrtest::LogTail(run.mstrLog);
    EXPECT_TRUE(fs::exists(folder / "QuickSave_t"));
    EXPECT_FALSE(fs::exists(folder / "ExQuickSave")) << "the refused save rotated the first one";
    EXPECT_TRUE(zrtest::UnfinishedFiles(run.mFolder).empty());
}

// The renames of the third quick save refused, played twice: the new save's own (the script as it
// stands) refuses the save, told, both quick saves staying as they were, the quick load bringing
// back the second and Left Shift with it the first; the rotation's (the script's refused name
// changed) puts the new save in place and tells that the previous one takes its place later,
// which the run's next write does once the disk takes the files again: the quick load brings back
// the third, Left Shift with it the second. Either way the two quick saves are whole and different.
TEST(SaveRenameRefused, AQuickSaveWhoseRenameIsRefusedKeepsBothQuickSavesForF12AndLeftShiftF12) {
    const fs::path script = zrtest::SourceTreePath("tests/endtoend/save/rename-refused.txt");
    const std::string refusal = "disk refuse rename QuickSave\n";
    const std::string text = zrtest::ReadText(script);
    ASSERT_NE(text.find(refusal), std::string::npos);
    // The refused file; the message of the third quick save; whether it is saved.
    struct Row {
        const char* mpFile;
        const char* mpMessage;
        bool mbSaved;
    };
    for (const Row& row :
         {Row{"QuickSave", "The game could not be saved: the saved games are as they were.", false},
          Row{"ExQuickSave", "Game saved. The previous quick save could not take its place yet: it will as soon as the disk lets the game rename it (it tries again at each save and at each start).",
              true}}) {
        SCOPED_TRACE(row.mpFile);
        std::string played = text;
        played.replace(played.find(refusal), refusal.size(), "disk refuse rename " + std::string(row.mpFile) + "\n");
        const fs::path rowScript = fs::absolute(std::string("rename-") + row.mpFile + ".txt");
        zrtest::WriteText(rowScript, played);
        const zrtest::ProgramRun run =
            zrtest::PlayProgram(ZR_GAME_DIR, std::string("renamed-") + row.mpFile, rowScript, "7");
        ASSERT_EQ(run.mnCode, 0) << zrtest::LogTail(run.mstrLog);
        std::map<std::string, zrtest::WorldState> states;
        for (const char* name : {"first", "second", "refused", "quick", "previous"}) {
            states[name] = zrtest::ReadWorldState(run.mFolder / (std::string(name) + ".txt"));
            ASSERT_TRUE(states[name].mbRead) << name;
            ASSERT_TRUE(states[name].mbMission) << name;
        }
        EXPECT_GT(states["second"].mulFrame, states["first"].mulFrame + 50);
        EXPECT_GT(states["refused"].mulFrame, states["second"].mulFrame + 50);
        ASSERT_FALSE(states["refused"].mvecMessage.empty());
        EXPECT_EQ(states["refused"].mvecMessage[0], row.mpMessage);
        // The third quick save was asked for three frames before its state.
        EXPECT_EQ(states["quick"].mulFrame, row.mbSaved ? states["refused"].mulFrame : states["second"].mulFrame + 3);
        EXPECT_EQ(states["previous"].mulFrame, (row.mbSaved ? states["second"] : states["first"]).mulFrame + 3);

        fs::path folder;
        for (const auto& entry : fs::directory_iterator(run.mFolder / "Data/Savegame"))
            if (fs::exists(entry.path() / "QuickSave")) folder = entry.path();
        ASSERT_FALSE(folder.empty()) << "no player's folder holds the quick save";
        if (!row.mbSaved) {
            EXPECT_NE(run.mstrLog.find("Unable to WRITE Data/Savegame/" + folder.filename().string() +
                                       "/QuickSave: Input/output error"),
                      std::string::npos)
                << zrtest::LogTail(run.mstrLog);
        }
        EXPECT_NE(zrtest::ReadBytes(folder / "QuickSave"), zrtest::ReadBytes(folder / "ExQuickSave"));
        EXPECT_NE(zrtest::ReadBytes(folder / "QuickSave_t"), zrtest::ReadBytes(folder / "ExQuickSave_t"));
        EXPECT_TRUE(zrtest::UnfinishedFiles(run.mFolder).empty());
    }
}

// Two copies of the game on one folder: the first quick saves and is held still; the second,
// started on the same folder meanwhile, says on its console and in the debug log that the game
// runs there already and ends with its own code, every file of the folder as it was (the release
// log included) but for that line of the log; the first goes on, and its quick save loads. The
// second copy is kept out whatever its rights on the lock file: run by the same user, and by one
// who may not write the lock file (the file made read-only), who locks it read-only. Another user
// ("nobody", where the tests run as the superuser) is refused before the lock: the folder is not
// his, which his copy says in its one line (exit code 4), writing nothing.
TEST(GameFolder, ASecondCopyOnTheFolderEndsAtOnceAndTheFirstsSavesLoad) {
    const bool superuser = geteuid() == 0;
    for (const bool readOnly : {false, true}) {
        SCOPED_TRACE(readOnly ? "a second user who may not write the lock file" : "the same user");
        const fs::path game = fs::absolute(readOnly ? "game-read-only" : "game");
        fs::copy(ZR_GAME_DIR, game, fs::copy_options::recursive);
        // Bounded by what it does, as every run of the harness: the loop below waits for it alone.
        const std::string command = "cd '" + game.string() + "' && " + zrtest::RunBounds() + "ORRIN_INPUT_SCRIPT='" +
                                    zrtest::SourceTreePath("tests/endtoend/save/first-copy.txt").string() +
                                    "' ORRIN_SEED=7 exec ./launcher -NOFULLSCREEN > out.txt 2> err.txt";
        const char* arguments[] = {"sh", "-c", command.c_str(), nullptr};
        pid_t first = 0;
        ASSERT_EQ(posix_spawn(&first, "/bin/sh", nullptr, nullptr, const_cast<char* const*>(arguments), environ), 0);
        // Held still once its quick save is written (the state is written as F11 is pressed, the
        // save a frame later).
        const auto quickSaved = [&] {
            if (!fs::exists(game / "saved.txt")) return false;
            for (const auto& entry : fs::directory_iterator(game / "Data/Savegame"))
                if (fs::exists(entry.path() / "QuickSave")) return true;
            return false;
        };
        int status = 0;
        bool exited = false;
        while (!quickSaved()) {
            if (waitpid(first, &status, WNOHANG) == first) {
                exited = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ASSERT_FALSE(exited) << "the first copy ended before its quick save:\n"
                             << zrtest::LogTail(zrtest::ReadText(game / "err.txt"));
        ASSERT_EQ(kill(first, SIGSTOP), 0);
        ASSERT_EQ(waitpid(first, &status, WUNTRACED), first);
        ASSERT_TRUE(WIFSTOPPED(status));

        // The second user: "nobody", who may read the folder but write none of the first's files;
        // without the superuser's rights to become him, the lock file is made read-only.
        const bool otherUser = readOnly && superuser;
        std::string as;
        if (readOnly && superuser) {
            zrtest::OpenWayForEveryone(game);
            as = zrtest::NobodyRunner() + " ";
        } else if (readOnly) {
            fs::permissions(game / ".game.lock", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        }
        std::map<std::string, std::vector<uint8_t>> before;
        for (const auto& entry : fs::recursive_directory_iterator(game))
            if (entry.is_regular_file()) before[entry.path().string()] = zrtest::ReadBytes(entry.path());
        ASSERT_EQ(before.count((game / "Data/Configuration/release.log").string()), 1u);
        // The second copy, without a script of its own: it must end before it plays.
        const fs::path console = fs::absolute(readOnly ? "second-read-only-err.txt" : "second-err.txt");
        const int second = std::system(("cd '" + game.string() + "' && timeout -s KILL 300 " + as +
                                        "./launcher -NOFULLSCREEN > /dev/null 2> '" + console.string() + "'")
                                           .c_str());
        std::map<std::string, std::vector<uint8_t>> after;
        for (const auto& entry : fs::recursive_directory_iterator(game))
            if (entry.is_regular_file()) after[entry.path().string()] = zrtest::ReadBytes(entry.path());
        ASSERT_EQ(kill(first, SIGCONT), 0);

        ASSERT_TRUE(WIFEXITED(second));
        EXPECT_EQ(WEXITSTATUS(second), otherUser ? VLLauncher::kExitFolders : VLLauncher::kExitAlreadyRunning);
        // Another user's game folder is told with the command that makes it his with every folder
        // and file in it: the folders under it need none of their own.
        const std::string named = "'" + fs::canonical(game).string() + "'";
        const std::string line =
            otherUser ? "The game plays only in folders that are yours alone: " + named +
                            " is a folder of another user's; make it and all it holds yours (as root: chown -R nobody " + named + ").\n"
                      : "The game is already running in the folder " + fs::canonical(game).string() + ": this copy ends.\n";
        EXPECT_EQ(zrtest::ReadText(console), line);
        // The debug log has the line, where the second copy may write it.
        if (as.empty()) {
            const std::string log = (game / "zozorev.log").string();
            std::vector<uint8_t> logged = before[log];
            logged.insert(logged.end(), line.begin(), line.end());
            before[log] = logged;
        }
        EXPECT_EQ(after, before);

        // The first goes on to its end; its quick save loads.
        ASSERT_EQ(waitpid(first, &status, 0), first);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << zrtest::LogTail(zrtest::ReadText(game / "err.txt"));
        const zrtest::WorldState saved = zrtest::ReadWorldState(game / "saved.txt");
        const zrtest::WorldState loaded = zrtest::ReadWorldState(game / "loaded.txt");
        ASSERT_TRUE(saved.mbRead);
        ASSERT_TRUE(loaded.mbRead);
        EXPECT_EQ(loaded.mulFrame, saved.mulFrame + 3);
        EXPECT_TRUE(zrtest::UnfinishedFiles(game).empty());
    }
}

// The program run with every lock refused, as on a network folder without its lock service: a
// short play writes every save (two quick saves, "Restart", "Continue", the profiles) as it would
// with locks, each loading what it holds, and leaves no unfinished file; the log says that the
// game folder could not be locked.
TEST(NoLocks, AShortPlayWritesEverySaveAndLeavesNoStrayFile) {
    const char* sanitizer = std::getenv("ASAN_OPTIONS");
    const std::string options = sanitizer != nullptr ? sanitizer : "";
    setenv("LD_PRELOAD", ZR_NO_LOCKS_LIBRARY, 1);
    // A sanitized program checks that its own runtime is the first library loaded.
    setenv("ASAN_OPTIONS", (options + (options.empty() ? "" : ":") + "verify_asan_link_order=0").c_str(), 1);
    const zrtest::ProgramRun run =
        zrtest::PlayProgram(ZR_GAME_DIR, "no-locks", zrtest::SourceTreePath("tests/endtoend/save/no-locks.txt"), "7");
    unsetenv("LD_PRELOAD");
    if (sanitizer != nullptr) {
        setenv("ASAN_OPTIONS", options.c_str(), 1);
    } else {
        unsetenv("ASAN_OPTIONS");
    }
    ASSERT_EQ(run.mnCode, 0) << zrtest::LogTail(run.mstrLog);
    ASSERT_FALSE(run.mvecCheckpoints.empty());
    EXPECT_EQ(run.mvecCheckpoints.back(), "exit");
    EXPECT_NE(run.mstrLog.find("The game folder cannot be locked (No locks available)"), std::string::npos)
        << zrtest::LogTail(run.mstrLog);
    std::map<std::string, zrtest::WorldState> states;
    for (const char* name : {"first", "second", "quick", "previous"}) {
        states[name] = zrtest::ReadWorldState(run.mFolder / (std::string(name) + ".txt"));
        ASSERT_TRUE(states[name].mbRead) << name;
        ASSERT_TRUE(states[name].mbMission) << name;
    }
    EXPECT_GT(states["second"].mulFrame, states["first"].mulFrame + 50);
    EXPECT_EQ(states["quick"].mulFrame, states["second"].mulFrame + 3);
    EXPECT_EQ(states["previous"].mulFrame, states["first"].mulFrame + 3);
    fs::path folder;
    for (const auto& entry : fs::directory_iterator(run.mFolder / "Data/Savegame"))
        if (fs::exists(entry.path() / "QuickSave")) folder = entry.path();
    ASSERT_FALSE(folder.empty()) << "no player's folder holds the quick save";
    for (const char* file : {"QuickSave", "QuickSave_t", "ExQuickSave", "ExQuickSave_t", "Continue", "Restart", "Player"})
        EXPECT_TRUE(fs::is_regular_file(folder / file)) << file;
    EXPECT_TRUE(fs::is_regular_file(run.mFolder / "Data/Savegame/Profiles"));
    EXPECT_TRUE(zrtest::UnfinishedFiles(run.mFolder).empty());
}

// The quick saves over a next start, through the real program:
// - a player's first rotation whose rename is refused, then one more quick save, refused while the
//   rotation waits: the run ends so; the next start puts the previous quick save in place, and
//   Left Shift+F12 loads it, its entry kept all along;
// - a quick save damaged (its checksum broken) or cut inside its header (too short to be a save)
//   before the next start: F11 keeps it beside as "QuickSave.damaged", with its thumbnail as
//   "QuickSave.damaged_t", and says that it is damaged and where it is kept, and the
//   previous quick save stays, which Left Shift+F12 loads.
TEST(QuickSaveNextStart, ThePreviousQuickSaveSurvivesARefusedRotationAndADamagedQuickSave) {
    const fs::path scripts = zrtest::SourceTreePath("tests/endtoend/save");
    const auto states = [](const zrtest::ProgramRun& run, std::initializer_list<const char*> names) {
        std::map<std::string, zrtest::WorldState> read;
        for (const char* name : names) read[name] = zrtest::ReadWorldState(run.mFolder / (std::string(name) + ".txt"));
        return read;
    };

    // The rotation refused, then the quick save refused while it waits.
    const zrtest::ProgramRun waits = zrtest::PlayProgram(ZR_GAME_DIR, "waits", scripts / "rotation-waits.txt", "7");
    ASSERT_EQ(waits.mnCode, 0) << zrtest::LogTail(waits.mstrLog);
    auto played = states(waits, {"first", "second", "refused"});
    for (const auto& [name, state] : played) ASSERT_TRUE(state.mbRead && state.mbMission) << name;
    ASSERT_FALSE(played["second"].mvecMessage.empty());
    EXPECT_EQ(played["second"].mvecMessage[0],
              "Game saved. The previous quick save could not take its place yet: it will as soon as the disk lets the game rename it (it tries again at each save and at each start).");
    ASSERT_FALSE(played["refused"].mvecMessage.empty());
    EXPECT_EQ(played["refused"].mvecMessage[0], "The game could not be saved: the saved games are as they were.");
    const fs::path waiting = zrtest::QuickSaveFolder(waits.mFolder);
    ASSERT_FALSE(waiting.empty());
    EXPECT_FALSE(fs::exists(waiting / "ExQuickSave")) << "put in place before the next start";
    const zrtest::ProgramRun next =
        zrtest::PlayProgram(waits.mFolder, "waits-next", scripts / "previous-after-start.txt", "7");
    ASSERT_EQ(next.mnCode, 0) << zrtest::LogTail(next.mstrLog);
    const zrtest::WorldState previous = zrtest::ReadWorldState(next.mFolder / "previous-first.txt");
    ASSERT_TRUE(previous.mbRead && previous.mbMission);
    EXPECT_EQ(previous.mulFrame, played["first"].mulFrame + 3);
    EXPECT_TRUE(zrtest::UnfinishedFiles(next.mFolder).empty());

    // Two quick saves, then the second damaged or cut to less than a save's header before the next
    // start.
    const zrtest::ProgramRun saves = zrtest::PlayProgram(ZR_GAME_DIR, "saves", scripts / "quick-saves.txt", "7");
    ASSERT_EQ(saves.mnCode, 0) << zrtest::LogTail(saves.mstrLog);
    played = states(saves, {"first", "second"});
    for (const auto& [name, state] : played) ASSERT_TRUE(state.mbRead && state.mbMission) << name;
    const fs::path saved = zrtest::QuickSaveFolder(saves.mFolder);
    ASSERT_FALSE(saved.empty());
    const std::vector<uint8_t> whole = zrtest::ReadBytes(saved / "QuickSave");
    const std::vector<uint8_t> previousBytes = zrtest::ReadBytes(saved / "ExQuickSave");
    std::vector<uint8_t> broken = whole;
    broken[whole.size() / 2] ^= 0x20;
    const std::vector<std::pair<const char*, std::vector<uint8_t>>> damages = {
        {"damaged", broken}, {"too-short", std::vector<uint8_t>(whole.begin(), whole.begin() + 10)}};
    for (const auto& [name, bytes] : damages) {
        SCOPED_TRACE(name);
        const fs::path game = fs::absolute(std::string("saves-") + name);
        zrtest::CopyFolder(saves.mFolder, game);
        zrtest::WriteBytes(zrtest::QuickSaveFolder(game) / "QuickSave", bytes);
        const zrtest::ProgramRun run = zrtest::PlayProgram(game, std::string("next-") + name, scripts / "previous-after-start.txt", "7");
        ASSERT_EQ(run.mnCode, 0) << zrtest::LogTail(run.mstrLog);
        const auto after = states(run, {"previous-first", "told", "previous"});
        for (const auto& [state, read] : after) ASSERT_TRUE(read.mbRead && read.mbMission) << state;
        ASSERT_FALSE(after.at("told").mvecMessage.empty());
        const std::string told = after.at("told").mvecMessage[0];
        EXPECT_EQ(told, "Game saved. The quick save before it is damaged: it is kept as 'Data/Savegame/" +
                            saved.filename().string() + "/QuickSave.damaged'.");
        const fs::path folder = zrtest::QuickSaveFolder(run.mFolder);
        EXPECT_EQ(zrtest::ReadBytes(folder / "QuickSave.damaged"), bytes);
        EXPECT_EQ(zrtest::ReadBytes(folder / "QuickSave.damaged_t"), zrtest::ReadBytes(saved / "QuickSave_t"));
        EXPECT_EQ(zrtest::ReadBytes(folder / "ExQuickSave"), previousBytes);
        EXPECT_EQ(after.at("previous-first").mulFrame, played["first"].mulFrame + 3);
        EXPECT_EQ(after.at("previous").mulFrame, played["first"].mulFrame + 3);
        EXPECT_TRUE(zrtest::UnfinishedFiles(run.mFolder).empty());
    }
}

// The player's folder (the one that holds his quick saves) moved to a folder elsewhere and a link
// to it put in its place, as a player who keeps his saves on another disk does; then the rotation
// refused and one more quick save refused while it waits (rotation-waits-resumed.txt), and the
// next start (previous-after-start.txt): the start puts the previous quick save in place through
// the link, Left Shift+F12 loads it, F11 saves again, and nothing unfinished is left there.
TEST(LinkedPlayerFolder, TheNextStartPutsThePreviousQuickSaveInPlaceThroughTheLink) {
    const fs::path scripts = zrtest::SourceTreePath("tests/endtoend/save");
    const auto message = [](const zrtest::WorldState& state) {
        return state.mvecMessage.empty() ? std::string() : state.mvecMessage[0];
    };
    const zrtest::ProgramRun first = zrtest::PlayProgram(ZR_GAME_DIR, "linked", scripts / "quick-saves.txt", "7");
    ASSERT_EQ(first.mnCode, 0) << zrtest::LogTail(first.mstrLog);
    fs::path folder;
    for (const auto& entry : fs::directory_iterator(first.mFolder / "Data/Savegame"))
        if (fs::exists(entry.path() / "QuickSave")) folder = entry.path();
    ASSERT_FALSE(folder.empty()) << "no player's folder holds the quick save";
    const fs::path elsewhere = fs::absolute("other-disk") / folder.filename();
    fs::create_directories(elsewhere.parent_path());
    fs::rename(folder, elsewhere);
    fs::create_directory_symlink(elsewhere, folder);

    const zrtest::ProgramRun waits = zrtest::RunProgram(first.mFolder, scripts / "rotation-waits-resumed.txt", "7");
    ASSERT_EQ(waits.mnCode, 0) << zrtest::LogTail(waits.mstrLog);
    std::map<std::string, zrtest::WorldState> played;
    for (const char* name : {"first", "second", "refused"}) {
        played[name] = zrtest::ReadWorldState(first.mFolder / (std::string(name) + ".txt"));
        ASSERT_TRUE(played[name].mbRead && played[name].mbMission) << name;
    }
    EXPECT_EQ(message(played["first"]), "Game saved");
    EXPECT_EQ(message(played["second"]),
              "Game saved. The previous quick save could not take its place yet: it will as soon as the disk lets the game rename it (it tries again at each save and at each start).");
    EXPECT_EQ(message(played["refused"]), "The game could not be saved: the saved games are as they were.");
    // The set's record lies in the folder elsewhere, with the previous quick save's files.
    EXPECT_TRUE(fs::exists(elsewhere / ".QuickSave.commit"));
    EXPECT_EQ(zrtest::UnfinishedFiles(elsewhere).size(), 3u);

    const zrtest::ProgramRun next = zrtest::RunProgram(first.mFolder, scripts / "previous-after-start.txt", "7");
    ASSERT_EQ(next.mnCode, 0) << zrtest::LogTail(next.mstrLog);
    std::map<std::string, zrtest::WorldState> after;
    for (const char* name : {"previous-first", "told", "previous"}) {
        after[name] = zrtest::ReadWorldState(first.mFolder / (std::string(name) + ".txt"));
        ASSERT_TRUE(after[name].mbRead && after[name].mbMission) << name;
    }
    // The previous quick save is the one before the second: the first of these quick saves.
    EXPECT_EQ(after["previous-first"].mulFrame, played["first"].mulFrame + 3);
    EXPECT_EQ(message(after["told"]), "Game saved");
    // And once F11 has saved again, the second.
    EXPECT_EQ(after["previous"].mulFrame, played["second"].mulFrame);
    EXPECT_TRUE(fs::is_symlink(folder));
    EXPECT_TRUE(zrtest::UnfinishedFiles(elsewhere).empty());
    EXPECT_TRUE(zrtest::UnfinishedFiles(first.mFolder).empty());
}

// A record of the save folder that this user cannot read (his own, of mode 0: the superuser gives
// it to the user the game runs as), over the player and quick
// saves of a first run: in the player's folder, or in the save folder itself. The quick save and
// Quit game's "Continue" are refused, and the message names the record and why it cannot be read;
// the log tells what the player can do; his files are as they were. With the record in the
// player's folder, a new player's saves go on (unread-record.txt, then other-player-saves.txt),
// the first player's own file waiting.
TEST(UnreadRecord, IsNamedWhenItStopsASaveAndAnotherPlayersSavesGoOn) {
    const fs::path scripts = zrtest::SourceTreePath("tests/endtoend/save");
    const bool superuser = geteuid() == 0;
    const std::string runner = zrtest::NobodyRunner();
    const auto message = [](const zrtest::WorldState& state) {
        return state.mvecMessage.empty() ? std::string() : state.mvecMessage[0];
    };
    const auto files = [](const fs::path& folder) {
        std::map<std::string, std::vector<uint8_t>> found;
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            if (entry.is_regular_file()) found[entry.path().string()] = zrtest::ReadBytes(entry.path());
        return found;
    };
    const zrtest::ProgramRun first = zrtest::PlayProgram(ZR_GAME_DIR, "players", scripts / "quick-saves.txt", "7");
    ASSERT_EQ(first.mnCode, 0) << zrtest::LogTail(first.mstrLog);
    std::string player;
    for (const auto& entry : fs::directory_iterator(first.mFolder / "Data/Savegame"))
        if (fs::exists(entry.path() / "QuickSave")) player = entry.path().filename().string();
    ASSERT_FALSE(player.empty()) << "no player's folder holds the quick save";

    for (const std::string& record : {"Data/Savegame/" + player + "/.QuickSave.commit", std::string("Data/Savegame/.Profiles.commit")}) {
        const bool inPlayersFolder = record.find(player) != std::string::npos;
        SCOPED_TRACE(record);
        const fs::path game = fs::absolute(inPlayersFolder ? "players-record" : "save-folder-record");
        zrtest::CopyFolder(first.mFolder, game);
        // The other user may go through the folders above and write the game's; the record is not
        // his.
        ASSERT_TRUE(zrtest::GiveToNobody(game));
        // The player's own record, which he may not read (another user's would be none of his).
        zrtest::WriteText(game / record, "R\t.QuickSave.00000001.00000001.writing\tQuickSave\n");
        if (superuser) {
            ASSERT_EQ(chown((game / record).c_str(), 65534, 65534), 0);
        }
        fs::permissions(game / record, fs::perms::none);
        const auto before = files(game / "Data/Savegame" / player);

        const zrtest::ProgramRun run = zrtest::RunProgram(game, scripts / "unread-record.txt", "7", runner);
        ASSERT_EQ(run.mnCode, 0) << zrtest::LogTail(run.mstrLog);
        const std::string named = record + " cannot be read (Permission denied): make it readable, or remove it, and the "
                                           "game saves again.";
        const zrtest::WorldState refused = zrtest::ReadWorldState(game / "refused.txt");
        const zrtest::WorldState quit = zrtest::ReadWorldState(game / "quit.txt");
        ASSERT_TRUE(refused.mbRead && refused.mbMission);
        ASSERT_TRUE(quit.mbRead && quit.mbMission);
        EXPECT_EQ(message(refused), "The game could not be saved: the saved games are as they were. " + named);
        EXPECT_EQ(message(quit), "The game could not be saved: Quit game again to leave without saving. " + named);
        const std::string log = zrtest::ReadText(game / "zozorev.log");
        EXPECT_NE(log.find("The record '" + record + "' cannot be opened (Permission denied); it is left as it lies, and "
                           "no file of its folder is written until it is made readable by this user or removed"),
                  std::string::npos);
        EXPECT_EQ(files(game / "Data/Savegame" / player), before);
        if (!inPlayersFolder) continue;

        const zrtest::ProgramRun other = zrtest::RunProgram(game, scripts / "other-player-saves.txt", "7", runner);
        ASSERT_EQ(other.mnCode, 0) << zrtest::LogTail(other.mstrLog);
        const zrtest::WorldState saved = zrtest::ReadWorldState(game / "saved.txt");
        ASSERT_TRUE(saved.mbRead && saved.mbMission);
        EXPECT_EQ(message(saved), "Game saved");
        fs::path theirs;
        for (const auto& entry : fs::directory_iterator(game / "Data/Savegame"))
            if (entry.path().filename() != player && fs::exists(entry.path() / "QuickSave")) theirs = entry.path();
        EXPECT_FALSE(theirs.empty()) << "the new player's quick save is not on the disk";
        EXPECT_EQ(files(game / "Data/Savegame" / player), before);
        EXPECT_NE(zrtest::ReadText(game / "zozorev.log")
                      .find("The player file Data/Savegame/" + player + "/Player waits for the files of its folder"),
                  std::string::npos);
    }
}

// A cut quick save (without its checksum record) over a previous quick save whose checksum holds
// but which the player cannot read (his own, of mode 0), at the next start over a first run's two
// quick saves (previous-after-start.txt, played as a user who cannot read it): Left Shift+F12 says
// it cannot be read, why (the system's words) and to make it readable, never that it is damaged;
// F11 keeps the cut one beside with its thumbnail, unread, and says so, and that the previous quick
// save cannot be read, stays as it lies, and is loaded by Left Shift+F12 once it can be read: it is
// there byte for byte with its mode, its thumbnail and its entry, and Left Shift+F12 still says it
// cannot be read. Made readable, the next start's Left Shift+F12 loads it (the first quick save),
// and F11 makes the new quick save the previous one.
TEST(QuickSaveNextStart, ACutQuickSaveLeavesAPreviousOneThatCannotBeReadAsItLies) {
    const fs::path scripts = zrtest::SourceTreePath("tests/endtoend/save");
    const zrtest::ProgramRun saves = zrtest::PlayProgram(ZR_GAME_DIR, "saves", scripts / "quick-saves.txt", "7");
    ASSERT_EQ(saves.mnCode, 0) << zrtest::LogTail(saves.mstrLog);
    const zrtest::WorldState first = zrtest::ReadWorldState(saves.mFolder / "first.txt");
    ASSERT_TRUE(first.mbRead && first.mbMission);
    const fs::path game = fs::absolute("unread-previous");
    zrtest::CopyFolder(saves.mFolder, game);
    const fs::path folder = zrtest::QuickSaveFolder(game);
    ASSERT_FALSE(folder.empty());
    const std::string player = folder.filename().string();
    const std::vector<uint8_t> whole = zrtest::ReadBytes(folder / "QuickSave");
    const std::vector<uint8_t> cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(whole.size() / 2));
    zrtest::WriteBytes(folder / "QuickSave", cut);
    const std::map<std::string, std::vector<uint8_t>> lying = {
        {"QuickSave_t", zrtest::ReadBytes(folder / "QuickSave_t")},
        {"ExQuickSave", zrtest::ReadBytes(folder / "ExQuickSave")},
        {"ExQuickSave_t", zrtest::ReadBytes(folder / "ExQuickSave_t")}};
    ASSERT_TRUE(zrtest::GiveToNobody(game));
    fs::permissions(folder / "ExQuickSave", fs::perms::none);
    const auto said = [](const zrtest::WorldState& state) {
        return state.mvecMessage.empty() ? std::string() : state.mvecMessage[0];
    };
    const auto states = [&game](std::initializer_list<const char*> names) {
        std::map<std::string, zrtest::WorldState> read;
        for (const char* name : names) read[name] = zrtest::ReadWorldState(game / (std::string(name) + ".txt"));
        return read;
    };

    const zrtest::ProgramRun run = zrtest::RunProgram(game, scripts / "previous-after-start.txt", "7", zrtest::NobodyRunner());
    ASSERT_EQ(run.mnCode, 0) << zrtest::LogTail(run.mstrLog);
    auto played = states({"previous-first", "saved", "told", "previous"});
    for (const auto& [name, state] : played) ASSERT_TRUE(state.mbRead && state.mbMission) << name;
    const std::string inFolder = "Data/Savegame/" + player;
    const std::string unread =
        "This saved game cannot be read (Permission denied): " + inFolder + "/ExQuickSave. Make it readable and load it again.";
    EXPECT_EQ(said(played["previous-first"]), unread);
    EXPECT_EQ(said(played["told"]),
              "Game saved. The previous quick save '" + inFolder +
                  "/ExQuickSave' cannot be read (Permission denied): it stays as it lies, and Left Shift+F12 loads it "
                  "once it can be read. The quick save before this one could not be checked (it has no checksum): it "
                  "is kept as '" + inFolder + "/QuickSave.damaged'.");
    EXPECT_EQ(said(played["previous"]), unread);
    EXPECT_GT(played["previous"].mulFrame, played["told"].mulFrame);
    // The previous quick save as it lay, its mode too; the cut one beside with its thumbnail.
    EXPECT_EQ(fs::status(folder / "ExQuickSave").permissions(), fs::perms::none);
    for (const char* name : {"ExQuickSave", "ExQuickSave_t"}) EXPECT_EQ(zrtest::ReadBytes(folder / name), lying.at(name)) << name;
    EXPECT_EQ(zrtest::ReadBytes(folder / "QuickSave.damaged"), cut);
    EXPECT_EQ(zrtest::ReadBytes(folder / "QuickSave.damaged_t"), lying.at("QuickSave_t"));
    EXPECT_NE(zrtest::ReadBytes(folder / "QuickSave"), cut);
    for (const fs::path& file : {game / "Data/Savegame/Profiles", folder / "Player"})
        EXPECT_TRUE(zrtest::ListsSave(file, "ExQuickSave")) << file;
    EXPECT_NE(zrtest::ReadText(game / "zozorev.log")
                  .find("The save '" + inFolder + "/QuickSave' has no checksum record (an older version's, or cut), and "
                        "the previous quick save cannot be read (Permission denied): that one stays as it lies, and "
                        "this one is kept beside, unread."),
              std::string::npos);
    EXPECT_TRUE(zrtest::UnfinishedFiles(game).empty());

    // Made readable: Left Shift+F12 loads the first quick save; F11 rotates the sealed new one,
    // which Left Shift+F12 then loads (the state is written as F11 is pressed, the save a frame
    // later, its load's state two frames after the load).
    const uint32_t saved = played["saved"].mulFrame;
    fs::permissions(folder / "ExQuickSave", fs::perms::owner_read | fs::perms::owner_write);
    const zrtest::ProgramRun next = zrtest::RunProgram(game, scripts / "previous-after-start.txt", "7", zrtest::NobodyRunner());
    ASSERT_EQ(next.mnCode, 0) << zrtest::LogTail(next.mstrLog);
    played = states({"previous-first", "told", "previous"});
    for (const auto& [name, state] : played) ASSERT_TRUE(state.mbRead && state.mbMission) << name;
    EXPECT_EQ(played["previous-first"].mulFrame, first.mulFrame + 3);
    EXPECT_EQ(said(played["told"]), "Game saved");
    EXPECT_EQ(played["previous"].mulFrame, saved + 3);
}

// A quick save the disk refuses over an old quick save (one written before the checksum, which F12
// loads) or a damaged one (its checksum broken, which F12 refuses), at the next start over two
// quick saves: the game says the saved games are as they were, and they are: the quick save, its
// thumbnail and the previous one as they lay, nothing kept beside, both entries in the profiles
// and the player's file; F12 then loads what it loaded before (the old one at its frame), or says
// again that the damaged one cannot be loaded.
TEST(QuickSaveNextStart, AQuickSaveTheDiskRefusesOverAnOldOrDamagedOneChangesNothing) {
    const fs::path scripts = zrtest::SourceTreePath("tests/endtoend/save");
    const zrtest::ProgramRun saves = zrtest::PlayProgram(ZR_GAME_DIR, "saves", scripts / "quick-saves.txt", "7");
    ASSERT_EQ(saves.mnCode, 0) << zrtest::LogTail(saves.mstrLog);
    const zrtest::WorldState second = zrtest::ReadWorldState(saves.mFolder / "second.txt");
    ASSERT_TRUE(second.mbRead && second.mbMission);
    const fs::path saved = zrtest::QuickSaveFolder(saves.mFolder);
    ASSERT_FALSE(saved.empty());
    const std::vector<uint8_t> whole = zrtest::ReadBytes(saved / "QuickSave");
    std::vector<uint8_t> broken = whole;
    broken[whole.size() / 2] ^= 0x20;
    // The quick save as it lies at the next start, and whether F12 loads it.
    struct Row {
        const char* mpName;
        std::vector<uint8_t> mvecBytes;
        bool mbLoads;
    };
    for (const Row& row : {Row{"old", std::vector<uint8_t>(whole.begin(), whole.end() - 12), true},
                           Row{"damaged", broken, false}}) {
        SCOPED_TRACE(row.mpName);
        const fs::path game = fs::absolute(std::string("refused-over-") + row.mpName);
        zrtest::CopyFolder(saves.mFolder, game);
        const fs::path folder = zrtest::QuickSaveFolder(game);
        zrtest::WriteBytes(folder / "QuickSave", row.mvecBytes);
        const std::map<std::string, std::vector<uint8_t>> lying = {
            {"QuickSave", row.mvecBytes},
            {"QuickSave_t", zrtest::ReadBytes(folder / "QuickSave_t")},
            {"ExQuickSave", zrtest::ReadBytes(folder / "ExQuickSave")},
            {"ExQuickSave_t", zrtest::ReadBytes(folder / "ExQuickSave_t")}};
        const zrtest::ProgramRun run =
            zrtest::PlayProgram(game, std::string("refused-over-") + row.mpName + "-next", scripts / "refused-over-old.txt", "7");
        ASSERT_EQ(run.mnCode, 0) << zrtest::LogTail(run.mstrLog);
        std::map<std::string, zrtest::WorldState> states;
        for (const char* name : {"before", "refused", "after"}) {
            states[name] = zrtest::ReadWorldState(run.mFolder / (std::string(name) + ".txt"));
            ASSERT_TRUE(states[name].mbRead && states[name].mbMission) << name;
        }
        ASSERT_FALSE(states["refused"].mvecMessage.empty());
        EXPECT_EQ(states["refused"].mvecMessage[0],
                  std::string("The game could not be saved: the saved games are as they were. ") + zrtest::kFullDiskWords);
        if (row.mbLoads) {
            // The same load, played by the same steps: the same frame, before the refused save's.
            EXPECT_LE(states["before"].mulFrame, second.mulFrame + 3);
            EXPECT_EQ(states["after"].mulFrame, states["before"].mulFrame);
            EXPECT_LT(states["after"].mulFrame, states["refused"].mulFrame);
        } else {
            for (const char* name : {"before", "after"}) {
                ASSERT_FALSE(states[name].mvecMessage.empty()) << name;
                EXPECT_EQ(states[name].mvecMessage[0], "This saved game is damaged and cannot be loaded.") << name;
            }
            EXPECT_GT(states["after"].mulFrame, states["refused"].mulFrame);
        }
        const fs::path after = run.mFolder / "Data/Savegame" / folder.filename();
        for (const auto& [name, bytes] : lying) EXPECT_EQ(zrtest::ReadBytes(after / name), bytes) << name;
        EXPECT_FALSE(fs::exists(after / "QuickSave.damaged"));
        EXPECT_FALSE(fs::exists(after / "QuickSave.damaged_t"));
        for (const fs::path& file : {run.mFolder / "Data/Savegame/Profiles", after / "Player"}) {
            EXPECT_TRUE(zrtest::ListsSave(file, "QuickSave")) << file;
            EXPECT_TRUE(zrtest::ListsSave(file, "ExQuickSave")) << file;
        }
        EXPECT_TRUE(zrtest::UnfinishedFiles(run.mFolder).empty());
    }
}

TEST(RefusedQuit, KeepsTheMissionRunningAndSaysSoAndQuitAgainLeavesWithoutTheSave) {
    const zrtest::ProgramRun run = zrtest::PlayProgram(
        ZR_GAME_DIR, "quit-refused", zrtest::SourceTreePath("tests/endtoend/save/quit-refused.txt"), "7");
    ASSERT_EQ(run.mnCode, 0) << zrtest::LogTail(run.mstrLog);
    const std::vector<std::string> checkpoints = {"start-picture", "slides", "movie", "main-menu", "new-player",
                                                  "mission", "main-menu", "mission", "main-menu", "mission",
                                                  "main-menu", "exit"};
    EXPECT_EQ(run.mvecCheckpoints, checkpoints);
    const auto state = [&run](const char* name) { return zrtest::ReadWorldState(run.mFolder / name); };
    const zrtest::WorldState saved = state("saved.txt"), stayed = state("stayed.txt"), unsaved = state("unsaved.txt"),
                             earlier = state("earlier.txt"), again = state("stayed-again.txt"), quit = state("quit.txt"),
                             later = state("later.txt");
    for (const zrtest::WorldState* mission : {&saved, &stayed, &earlier, &again, &quit, &later}) {
        ASSERT_TRUE(mission->mbRead);
        ASSERT_TRUE(mission->mbMission);
        ASSERT_NE(mission->Hero(), nullptr);
    }
    const std::vector<std::string> told = {std::string("The game could not be saved: Quit game again to leave without saving. ") +
                                           zrtest::kFullDiskWords};
    // The first refused quit: the mission goes on, the hero having walked on since the quick save,
    // and the foot of the map says so.
    EXPECT_GT(stayed.mulFrame, saved.mulFrame + 150);
    EXPECT_GT(stayed.Hero()->DistanceTo(*saved.Hero()), 30.0f);
    EXPECT_EQ(stayed.mvecMessage, told);
    // Quit game again leaves without the save: Start resumes the quick save, the last "Continue"
    // written, not the world the player left.
    ASSERT_TRUE(unsaved.mbRead);
    EXPECT_FALSE(unsaved.mbMission);
    EXPECT_GE(earlier.mulFrame, saved.mulFrame);
    EXPECT_LE(earlier.mulFrame, saved.mulFrame + 8);
    EXPECT_LT(earlier.Hero()->DistanceTo(*saved.Hero()), 1.0f);
    // Refused again after the walk on; once the disk takes it, Quit game writes the world as it is
    // left, which Start resumes.
    EXPECT_GT(again.mulFrame, earlier.mulFrame + 100);
    EXPECT_EQ(again.mvecMessage, told);
    // The hero still walks: a resumed world is a few frames on, and so a few steps.
    EXPECT_GT(quit.mulFrame, again.mulFrame);
    EXPECT_GE(later.mulFrame, quit.mulFrame);
    EXPECT_LE(later.mulFrame, quit.mulFrame + 8);
    EXPECT_LT(later.Hero()->DistanceTo(*quit.Hero()), 10.0f);
    EXPECT_GT(later.Hero()->DistanceTo(*saved.Hero()), 30.0f);
    EXPECT_TRUE(zrtest::UnfinishedFiles(run.mFolder).empty());
}

// An older version's quick save at the next start: the second of a first run's two quick saves
// with its checksum record taken off, as the game wrote them before the record; the first, sealed,
// is the previous quick save. F12 loads it, F11 then says "Game saved" alone and makes it the
// previous quick save, its bytes as they lay, nothing kept beside, so that Left Shift+F12 loads it
// (the second's frame) and F12 the new one. Without F12 before F11 (previous-after-start.txt: Left
// Shift+F12 loads the first quick save, then F11) the game has not checked it and does not put it
// in the place of the first, which it has: F11 keeps it beside with its thumbnail, unread, and says
// so, the mission going on from where it was, and Left Shift+F12 still loads the first. A cut one,
// which F12 says is damaged, is kept beside the same, told by its bytes alone, and Left Shift+F12
// loads the first. With no previous quick save at all (its files gone), Left Shift+F12 says there
// is none, and F11 makes the older one the previous quick save, which Left Shift+F12 then loads.
TEST(QuickSaveNextStart, AnOlderVersionsQuickSaveBecomesThePreviousOneOnlyWhenItReplacesNoCheckedOne) {
    const fs::path scripts = zrtest::SourceTreePath("tests/endtoend/save");
    const zrtest::ProgramRun saves = zrtest::PlayProgram(ZR_GAME_DIR, "saves", scripts / "quick-saves.txt", "7");
    ASSERT_EQ(saves.mnCode, 0) << zrtest::LogTail(saves.mstrLog);
    std::map<std::string, zrtest::WorldState> played;
    for (const char* name : {"first", "second"}) {
        played[name] = zrtest::ReadWorldState(saves.mFolder / (std::string(name) + ".txt"));
        ASSERT_TRUE(played[name].mbRead && played[name].mbMission) << name;
    }
    const fs::path saved = zrtest::QuickSaveFolder(saves.mFolder);
    ASSERT_FALSE(saved.empty());
    const std::vector<uint8_t> whole = zrtest::ReadBytes(saved / "QuickSave");
    const std::vector<uint8_t> thumbnail = zrtest::ReadBytes(saved / "QuickSave_t");
    const std::vector<uint8_t> previousBytes = zrtest::ReadBytes(saved / "ExQuickSave");
    ASSERT_GT(whole.size(), 24u);
    const std::vector<uint8_t> old(whole.begin(), whole.end() - 12);
    const std::vector<uint8_t> cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(whole.size() / 2));
    const std::string damaged = "This saved game is damaged and cannot be loaded.";
    const std::string kept = "Game saved. The quick save before it could not be checked (it has no checksum): it is kept as "
                             "'Data/Savegame/" +
                             saved.filename().string() +
                             "/QuickSave.damaged', and Left Shift+F12 loads the previous quick save as before.";
    // The quick save as it lies at the next start, whether F12 loads it before F11 (else the next
    // start's first load is Left Shift+F12's), whether it is whole (F12 loads it), whether the
    // first quick save is still the previous one, and whether F11 makes it the previous one.
    struct Row {
        const char* mpName;
        const std::vector<uint8_t>& mvecBytes;
        bool mbF12First;
        bool mbWhole;
        bool mbPrevious;
        bool mbRotates;
    };
    for (const Row& row : {Row{"old-loaded", old, true, true, true, true}, Row{"old-untouched", old, false, true, true, false},
                           Row{"cut-refused", cut, true, false, true, false},
                           Row{"old-alone", old, false, true, false, true}}) {
        SCOPED_TRACE(row.mpName);
        const fs::path game = fs::absolute(std::string("older-") + row.mpName);
        zrtest::CopyFolder(saves.mFolder, game);
        zrtest::WriteBytes(zrtest::QuickSaveFolder(game) / "QuickSave", row.mvecBytes);
        if (!row.mbPrevious)
            for (const char* file : {"ExQuickSave", "ExQuickSave_t"}) fs::remove(zrtest::QuickSaveFolder(game) / file);
        const fs::path script = scripts / (row.mbF12First ? "older-quick-save.txt" : "previous-after-start.txt");
        const zrtest::ProgramRun run = zrtest::PlayProgram(game, std::string("older-") + row.mpName + "-next", script, "7");
        ASSERT_EQ(run.mnCode, 0) << zrtest::LogTail(run.mstrLog);
        std::map<std::string, zrtest::WorldState> states;
        const auto names = row.mbF12First ? std::vector<const char*>{"loaded", "saved", "told", "previous", "quick"}
                                          : std::vector<const char*>{"previous-first", "saved", "told", "previous"};
        for (const char* name : names) {
            states[name] = zrtest::ReadWorldState(run.mFolder / (std::string(name) + ".txt"));
            ASSERT_TRUE(states[name].mbRead && states[name].mbMission) << name;
        }
        const auto said = [&](const char* name) {
            return states[name].mvecMessage.empty() ? std::string() : states[name].mvecMessage[0];
        };
        if (row.mbF12First) {
            // A state two frames after F12 shows the quick save's frame and two more.
            if (row.mbWhole) {
                EXPECT_EQ(states["loaded"].mulFrame, played["second"].mulFrame + 2);
            } else {
                EXPECT_EQ(said("loaded"), damaged);
            }
            EXPECT_EQ(states["quick"].mulFrame, states["saved"].mulFrame + 2);
        } else if (row.mbPrevious) {
            EXPECT_EQ(states["previous-first"].mulFrame, played["first"].mulFrame + 3);
        } else {
            EXPECT_EQ(said("previous-first"), "There is no previous quick save.");
        }
        // The world goes on at F11 from where it was: ten waits and the key after the state before
        // it.
        EXPECT_EQ(states["saved"].mulFrame, (row.mbF12First ? states["loaded"] : states["previous-first"]).mulFrame + 11);
        const fs::path folder = zrtest::QuickSaveFolder(run.mFolder);
        if (row.mbRotates) {
            // The quick save before F11 is the previous one, as it lay.
            EXPECT_EQ(said("told"), "Game saved");
            EXPECT_EQ(zrtest::ReadBytes(folder / "ExQuickSave"), row.mvecBytes);
            EXPECT_EQ(zrtest::ReadBytes(folder / "ExQuickSave_t"), thumbnail);
            EXPECT_FALSE(fs::exists(folder / "QuickSave.damaged"));
            EXPECT_EQ(states["previous"].mulFrame, played["second"].mulFrame + 3);
        } else {
            // Kept beside with its thumbnail; the first quick save is still the previous one, and
            // Left Shift+F12 loads it.
            EXPECT_EQ(said("told"), kept);
            EXPECT_EQ(zrtest::ReadBytes(folder / "QuickSave.damaged"), row.mvecBytes);
            EXPECT_EQ(zrtest::ReadBytes(folder / "QuickSave.damaged_t"), thumbnail);
            EXPECT_EQ(zrtest::ReadBytes(folder / "ExQuickSave"), previousBytes);
            EXPECT_EQ(states["previous"].mulFrame, played["first"].mulFrame + 3);
        }
        EXPECT_TRUE(zrtest::UnfinishedFiles(run.mFolder).empty());
    }
}

// F11 over an older version's quick save reads nothing of it over the running game: the same play
// from the same game folder and seed (held-across-quick-save.txt, after quick-saves.txt), once over
// the first run's quick saves as they lie and once over the same quick saves without their checksum
// records (the older version's previous quick save, which the game has not checked either, so that
// F11 rotates the older quick save), is the same play, as two plays over the sealed ones are. Up is held across F11 with the
// pointer on a wall (the crossed circle) and the map scrolling under it: the pointer after F11 and
// with Left Shift pressed, the screen while Up is still held and after it is let go, and the whole
// world 240 frames after F11 are the same, file for file, byte for byte; and so are the new quick
// save and the "Continue" that Quit game writes at the end. The older quick save becomes the
// previous one as it lay, nothing kept beside.
TEST(OlderQuickSave, F11OverItPlaysOnAsOverASealedOne) {
    const fs::path scripts = zrtest::SourceTreePath("tests/endtoend/save");
    const zrtest::ProgramRun saves = zrtest::PlayProgram(ZR_GAME_DIR, "saves", scripts / "quick-saves.txt", "7");
    ASSERT_EQ(saves.mnCode, 0) << zrtest::LogTail(saves.mstrLog);
    const fs::path saved = zrtest::QuickSaveFolder(saves.mFolder);
    ASSERT_FALSE(saved.empty());
    const std::vector<uint8_t> whole = zrtest::ReadBytes(saved / "QuickSave");
    ASSERT_GT(whole.size(), 24u);
    const std::vector<uint8_t> old(whole.begin(), whole.end() - 12);
    const std::vector<uint8_t> previous = zrtest::ReadBytes(saved / "ExQuickSave");
    ASSERT_GT(previous.size(), 24u);
    const std::vector<uint8_t> oldPrevious(previous.begin(), previous.end() - 12);
    // The crossed circle (no way there) and the plain arrow.
    constexpr int32_t kCrossedCircle = 35;
    constexpr int32_t kArrow = 17;
    // What a play writes that must be the same in every play: its states and screenshots, then
    // the files of the player's folder that hold the world (the quick save F11 writes, and
    // "Continue" written at Quit game).
    const std::vector<std::string> written = {"before.txt", "pointed.txt", "shifted.txt", "later.txt",
                                              "before.tga", "held.tga",    "after.tga"};
    const std::vector<std::string> kept = {"QuickSave", "QuickSave_t", "Continue"};
    struct Play {
        const char* mpName;
        const std::vector<uint8_t>& mvecQuickSave;
        const std::vector<uint8_t>& mvecPrevious;
    };
    std::map<std::string, std::vector<uint8_t>> first;
    for (const Play& play :
         {Play{"sealed", whole, previous}, Play{"sealed-again", whole, previous}, Play{"older", old, oldPrevious}}) {
        SCOPED_TRACE(play.mpName);
        const fs::path game = fs::absolute(std::string("held-") + play.mpName);
        zrtest::CopyFolder(saves.mFolder, game);
        zrtest::WriteBytes(zrtest::QuickSaveFolder(game) / "QuickSave", play.mvecQuickSave);
        zrtest::WriteBytes(zrtest::QuickSaveFolder(game) / "ExQuickSave", play.mvecPrevious);
        const zrtest::ProgramRun run = zrtest::PlayProgram(game, std::string("held-") + play.mpName + "-next",
                                                           scripts / "held-across-quick-save.txt", "7");
        ASSERT_EQ(run.mnCode, 0) << zrtest::LogTail(run.mstrLog);
        const fs::path folder = zrtest::QuickSaveFolder(run.mFolder);
        ASSERT_FALSE(folder.empty());
        std::map<std::string, std::vector<uint8_t>> files;
        for (const std::string& name : written) files[name] = zrtest::ReadBytes(run.mFolder / name);
        for (const std::string& name : kept) files[name] = zrtest::ReadBytes(folder / name);
        for (const auto& [name, bytes] : files) ASSERT_FALSE(bytes.empty()) << name;
        // The quick save before F11 becomes the previous one, its bytes as they lay.
        EXPECT_EQ(zrtest::ReadBytes(folder / "ExQuickSave"), play.mvecQuickSave);
        EXPECT_FALSE(fs::exists(folder / "QuickSave.damaged"));
        EXPECT_TRUE(zrtest::UnfinishedFiles(run.mFolder).empty());
        if (first.empty()) {
            // The play as the script means it: the crossed circle over the wall at F11, the town's
            // ground under the pointer two frames on, Up scrolling the map while held and no longer
            // once let go, and the later state 240 frames after F11.
            std::map<std::string, zrtest::WorldState> states;
            for (const char* name : {"before", "pointed", "shifted", "later"}) {
                states[name] = zrtest::ReadWorldState(run.mFolder / (std::string(name) + ".txt"));
                ASSERT_TRUE(states[name].mbRead && states[name].mbMission) << name;
            }
            EXPECT_EQ(states["before"].mlPointer, kCrossedCircle);
            EXPECT_EQ(states["pointed"].mlPointer, kArrow);
            EXPECT_NE(states["shifted"].mlPointer, kArrow) << "Left Shift changes the pointer";
            ASSERT_FALSE(states["pointed"].mvecMessage.empty());
            EXPECT_EQ(states["pointed"].mvecMessage[0], "Game saved");
            EXPECT_EQ(states["later"].mulFrame, states["before"].mulFrame + 2 + 240);
            EXPECT_NE(files["held.tga"], files["before.tga"]);
            EXPECT_NE(files["after.tga"], files["held.tga"]);
            first = files;
            continue;
        }
        for (const auto& [name, bytes] : files) EXPECT_TRUE(bytes == first[name]) << name << " differs from the sealed play's";
    }
}

}  // namespace
