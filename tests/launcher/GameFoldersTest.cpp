// The folders the game writes in, checked at the start: each the user's alone, reached with no link
// or through his own link straight to a folder of his alone; a folder missing is left to be made;
// a folder that fails is told in one line with every command that mends it, and the folders below
// one refused are looked at and told too, but for what a command above already mends. The folder
// the program is started from costs only its logs when others may change it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "launcher/GameFolders.h"
#include "tests/support/AccessAcl.h"
#include "zozorev/core/KXDescriptor.h"
#include "zozorev/core/KXFileReplacement.h"

namespace {

namespace fs = std::filesystem;

const fs::perms kMine = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                        fs::perms::others_exec;

std::string Line(const fs::path& folder, const std::string& why, const std::string& mend) {
    return "The game plays only in folders that are yours alone: '" + folder.string() + "' " + why + "; " + mend + ".";
}

TEST(GameFolders, EachFolderTheGameWritesInIsTheUsersAloneOrToldWithWhatMendsIt) {
    KXFileReplacement::ResetStatics();
    const fs::path home = fs::current_path();
    const fs::path game = home / "game";
    const fs::path disk = home / "disk";
    struct Row {
        const char* mpCase;
        // What is done to a game folder whose every folder is his alone.
        void (*mpChange)(const fs::path& game, const fs::path& disk);
        // The lines told, "%g" the game folder, "%d" the disk beside it.
        std::vector<std::string> mvecLines;
    };
    std::vector<Row> rows = {
        {"every folder his alone", [](const fs::path&, const fs::path&) {}, {}},
        {"the save folder missing", [](const fs::path& g, const fs::path&) { fs::remove(g / "Data/Savegame"); }, {}},
        {"the save folder his own link to a folder of his alone",
         [](const fs::path& g, const fs::path& d) {
             fs::remove(g / "Data/Savegame");
             fs::create_directory_symlink(d, g / "Data/Savegame");
         },
         {}},
        {"the save folder his own link to a folder every user may write in",
         [](const fs::path& g, const fs::path& d) {
             fs::remove(g / "Data/Savegame");
             fs::permissions(d, fs::perms::all);
             fs::create_directory_symlink(d, g / "Data/Savegame");
         },
         {"%g/Data/Savegame|leads to '%d', a folder other users may write in|make it yours alone: chmod go-w '%g/Data/Savegame'"}},
        {"the configuration folder a file",
         [](const fs::path& g, const fs::path&) {
             fs::remove(g / "Data/Configuration");
             std::ofstream(g / "Data/Configuration") << "x";
         },
         {"%g/Data/Configuration|is no folder|put a folder of yours in its place: mv '%g/Data/Configuration' "
          "'%g/Data/Configuration.kept' && mkdir '%g/Data/Configuration'"}},
        // Both its ACL and its mode let others write: both commands, the ACL's first.
        {"the save folder every user's, with an ACL that lets another user write",
         [](const fs::path& g, const fs::path&) {
             using Entry = zrtest::AclEntry;
             ASSERT_TRUE(zrtest::SetAcl(g / "Data/Savegame", zrtest::AclBytes({{Entry::kUserObj, 7}, {Entry::kUser, 7, 65534},
                                                                               {Entry::kGroupObj, 5}, {Entry::kMask, 7}, {Entry::kOther, 7}})));
         },
         {"%g/Data/Savegame|is a folder an ACL and its mode let other users write in|remove its ACL and make it yours alone: "
          "setfacl -b '%g/Data/Savegame' && chmod go-w '%g/Data/Savegame'"}},
        {"Data every user may write in: what lies below it told too",
         [](const fs::path& g, const fs::path&) {
             fs::permissions(g / "Data", fs::perms::all);
             fs::permissions(g / "Data/Savegame", fs::perms::all);
         },
         {"%g/Data|is a folder other users may write in|make it yours alone: chmod go-w '%g/Data'",
          "%g/Data/Savegame|is a folder other users may write in|make it yours alone: chmod go-w '%g/Data/Savegame'"}},
        {"the game folder every user may write in: what lies below it told too",
         [](const fs::path& g, const fs::path&) {
             fs::permissions(g, fs::perms::all);
             fs::permissions(g / "Data/Savegame", fs::perms::all);
         },
         {"%g|is a folder other users may write in|make it yours alone: chmod go-w '%g'",
          "%g/Data/Savegame|is a folder other users may write in|make it yours alone: chmod go-w '%g/Data/Savegame'"}},
    };
    // Only the superuser can give folders to another user: a game folder copied by root, every
    // folder of it another user's, is made the user's with all it holds by one command; a folder
    // within it is told only for what else fails there.
    if (geteuid() == 0) {
        rows.push_back({"the game folder and all its folders another user's",
                        [](const fs::path& g, const fs::path&) {
                            for (const char* folder : {"", "Data", "Data/Configuration", "Data/Savegame"})
                                ASSERT_EQ(chown((g / folder).c_str(), 65534, 65534), 0);
                        },
                        {"%g|is a folder of another user's|make it and all it holds yours (as root: chown -R root '%g')"}});
        rows.push_back({"Data another user's, and its save folder another user's that every user may write in",
                        [](const fs::path& g, const fs::path&) {
                            fs::permissions(g / "Data/Savegame", fs::perms::all);
                            for (const char* folder : {"Data", "Data/Savegame"}) ASSERT_EQ(chown((g / folder).c_str(), 65534, 65534), 0);
                        },
                        {"%g/Data|is a folder of another user's|make it and all it holds yours (as root: chown -R root '%g/Data')",
                         "%g/Data/Savegame|is a folder other users may write in|make it yours alone: chmod go-w '%g/Data/Savegame'"}});
        rows.push_back({"the save folder another user's that an ACL lets others write in",
                        [](const fs::path& g, const fs::path&) {
                            ASSERT_TRUE(zrtest::SetAcl(g / "Data/Savegame", zrtest::FolderAcl({{zrtest::AclEntry::kUser, 7, 65534}}, 7)));
                            ASSERT_EQ(chown((g / "Data/Savegame").c_str(), 65534, 65534), 0);
                        },
                        {"%g/Data/Savegame|is a folder of another user's, which an ACL lets other users write in|make it and all it "
                         "holds yours alone (as root: chown -R root '%g/Data/Savegame' && setfacl -b '%g/Data/Savegame')"}});
    }
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mpCase);
        fs::remove_all(game);
        fs::remove_all(disk);
        for (const fs::path& folder : {game / "Data/Savegame", game / "Data/Configuration", disk}) {
            fs::create_directories(folder);
            fs::permissions(folder, kMine);
        }
        for (const fs::path& folder : {game, game / "Data"}) fs::permissions(folder, kMine);
        row.mpChange(game, disk);
        std::vector<std::string> expected;
        for (std::string line : row.mvecLines) {
            for (const auto& [mark, path] : {std::pair<std::string, std::string>{"%g", game.string()}, {"%d", disk.string()}})
                for (size_t at; (at = line.find(mark)) != std::string::npos;) line.replace(at, 2, path);
            const size_t first = line.find('|');
            const size_t second = line.find('|', first + 1);
            expected.push_back(Line(line.substr(0, first), line.substr(first + 1, second - first - 1), line.substr(second + 1)));
        }
        // Started from its own folder: judged once.
        fs::current_path(game);
        EXPECT_EQ(GameFolders::Check(game.string()), expected);
        fs::current_path(home);
        fs::permissions(game, kMine);
    }
    // Started from a folder beside it that every user may write in: the game plays, that folder
    // costs only its logs, and how to have them is told; its Data/Configuration of every user's
    // served them alone. A folder of his alone holding a Data/Configuration of every user's (its
    // release log) is told.
    fs::remove_all(game);
    for (const fs::path& folder : {game / "Data/Savegame", game / "Data/Configuration"}) fs::create_directories(folder);
    const fs::path start = home / "start";
    fs::create_directories(start / "Data/Configuration");
    fs::permissions(start, fs::perms::all);
    fs::permissions(start / "Data/Configuration", fs::perms::all);
    fs::current_path(start);
    GameFolders::Opened opened;
    EXPECT_EQ(GameFolders::Check(game.string(), &opened), std::vector<std::string>());
    EXPECT_EQ(opened.mstrNoLogs, "The game writes no log and no crash file: '" + start.string() +
                                     "' is a folder other users may write in; to have them, start the game from its own folder: cd '" +
                                     game.string() + "'.");
    fs::permissions(start, kMine);
    fs::permissions(start / "Data/Configuration", fs::perms::all);
    GameFolders::Opened judged;
    EXPECT_EQ(GameFolders::Check(game.string(), &judged),
              std::vector<std::string>{Line(start / "Data/Configuration", "is a folder other users may write in",
                                            "make it yours alone: chmod go-w '" + (start / "Data/Configuration").string() + "'")});
    EXPECT_EQ(judged.mstrNoLogs, "");
    fs::current_path(home);
}

// The way from the root to the game folder: a folder above it that others may write in is told
// with its own command when it is the user's, with the way out when it is another user's; a
// sticky one passes; what the door judged is handed on, the game folder and its Data.
TEST(GameFolders, TheFoldersAboveTheGameAreJudgedFromTheRoot) {
    KXFileReplacement::ResetStatics();
    const fs::path home = fs::current_path();
    const fs::path above = home / "above";
    const fs::path game = above / "game";
    for (const fs::path& folder : {game / "Data/Savegame", game / "Data/Configuration"}) fs::create_directories(folder);
    const std::string start = "The game plays only in folders that are yours alone: '" + game.string() + "' lies in '" + above.string() + "', ";
    struct Row {
        const char* mpCase;
        fs::perms mPermissions;
        uid_t mOwner;
        std::vector<std::string> mvecLines;
    };
    std::vector<Row> rows = {
        {"his own, others may write in it", fs::perms::all, geteuid(),
         {start + "a folder other users may write in; make it yours alone: chmod go-w '" + above.string() + "'."}},
        {"sticky, others may write in it", fs::perms::all | fs::perms::sticky_bit, geteuid(), {}},
    };
    if (geteuid() == 0)
        rows.push_back({"another user's", kMine, 65534,
                        {start + "a folder of another user's; copy it into a folder of yours alone and play it there: cp -r '" +
                         game.string() + "' ~."}});
    fs::current_path(game);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mpCase);
        fs::permissions(above, row.mPermissions);
        ASSERT_EQ(chown(above.c_str(), row.mOwner, static_cast<gid_t>(-1)), 0);
        GameFolders::Opened opened;
        EXPECT_EQ(GameFolders::Check(game.string(), &opened), row.mvecLines);
        struct stat handed;
        struct stat data;
        ASSERT_EQ(fstat(opened.mData.Get(), &handed), 0);
        ASSERT_EQ(stat((game / "Data").c_str(), &data), 0);
        EXPECT_EQ(handed.st_ino, data.st_ino);
        ASSERT_EQ(fstat(opened.mGame.Get(), &handed), 0);
        ASSERT_EQ(stat(game.c_str(), &data), 0);
        EXPECT_EQ(handed.st_ino, data.st_ino);
    }
    fs::current_path(home);
}

// The folder the program is started from is judged from the root too: one whose way others may
// change costs only its logs, whatever folder fails on the way; the game plays, and is told how to
// have them. Judged is the folder handed over, the one the program was started from, whatever
// folder it is in then.
TEST(GameFolders, AStartFolderWhoseWayFailsCostsOnlyItsLogs) {
    KXFileReplacement::ResetStatics();
    const fs::path home = fs::current_path();
    const fs::path game = home / "game";
    const fs::path shared = home / "shared";
    for (const fs::path& folder : {game / "Data/Savegame", shared / "start"}) fs::create_directories(folder);
    fs::permissions(shared, fs::perms::all);
    const KXDescriptor start(open((shared / "start").c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    fs::current_path(home);
    GameFolders::Opened opened;
    EXPECT_TRUE(GameFolders::Check(game.string(), &opened, start.Get()).empty());
    EXPECT_EQ(opened.mstrNoLogs, "The game writes no log and no crash file: '" + (shared / "start").string() + "' lies in '" +
                                     shared.string() + "', a folder other users may write in; to have them, start the game from "
                                     "its own folder: cd '" + game.string() + "'.");
    // Started from the game's own folder, the same way is no matter.
    fs::current_path(game);
    GameFolders::Opened own;
    EXPECT_TRUE(GameFolders::Check(game.string(), &own).empty());
    EXPECT_EQ(own.mstrNoLogs, "");
    fs::current_path(home);
}

}  // namespace
