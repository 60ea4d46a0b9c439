// The players' folders as a start finds them. A folder the profiles file, read whole, does not name
// brings its player back after the players it names when his "Player" file is whole (its checksum
// holds, his own record in it), the active player staying the one the profiles name; any other is
// left as it lies, told at the start when the player can mend what keeps him out (his folder held),
// and goes when it holds nothing. A start whose folders bring nobody back (the profiles file
// missing, damaged or another user's) writes nothing over them before the player has answered for
// the new player, another user's profiles file being then kept beside, never written over; the
// held player comes back by himself at the first start after his folder is mended.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "orrinvale/campaign/VLPlayerProfile.h"
#include "orrinvale/campaign/VLPlayerProfileManager.h"
#include "orrinvale/campaign/VLSaveGame.h"
#include "tests/support/FileBytes.h"
#include "tests/support/ProfileFilesTest.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/ServiceDoubles.h"
#include "zozorev/core/KXChecksum.h"
#include "zozorev/core/KXOwnFolders.h"

namespace playerfolders {
namespace {

namespace fs = std::filesystem;
using Why = VLPlayerProfileManager::LostPlayer::Why;

const char* const kProfiles = "Data/Savegame/Profiles";

// A player's file of this version holding no player and giving the next id past his: the mark his
// deletion leaves.
std::vector<uint8_t> DeletionMark(uint32_t id) {
    std::vector<uint8_t> mark = {'F', 'O', 'R', 'P', 6, 0, 0, 0};
    for (const uint32_t value : {id + 1, 0u, 0xFFFFFFFFu})
        for (int shift = 0; shift < 32; shift += 8) mark.push_back(static_cast<uint8_t>(value >> shift));
    KXChecksum::AppendRecord(mark);
    return mark;
}

class PlayerFoldersAtStartTest : public zrtest::ProfileFilesTest {
protected:
    // A player with one save, its file and thumbnail written; not saved yet.
    static VLPlayerProfile* AddPlayer(const std::wstring& name) {
        VLPlayerProfile* player = Manager().AddProfile(name, VLPlayerProfile::Normal);
        const VLSaveGame* save = player->GetSaveGame(player->CreateSaveGame(L"By the mill"));
        zrtest::WriteText(save->GetFileName(), "mill");
        zrtest::WriteText(save->GetThumbFileName(), "mill picture");
        return player;
    }
    static std::vector<std::wstring> Names() {
        std::vector<std::wstring> names;
        for (uint32_t i = 0; i < Manager().GetProfileCount(); ++i) names.push_back(Manager().GetProfile(i)->GetName());
        return names;
    }
    static void NextStart() {
        Manager().Reset();
        ASSERT_TRUE(Manager().Load());
    }

    zrtest::GlobalOptionsDouble mOptions;
    zrtest::Installed<VLGlobalOptionsInterface> mInstalledOptions{&mOptions};
};

// Ann (active) and Bert in the profiles file; Cid's folder beside them, which it does not name (a
// start before left him out), as each row leaves it. Only a whole file of his own brings him back,
// after them, his save listed and written into the profiles, Ann still playing; a deletion's mark
// or nothing at all in it takes the folder away; his folder held is told, left as it lies, and
// brings him back once it is his alone again; anything else is left as it lies, untold (a damaged
// file was told by the start that left him out).
TEST_F(PlayerFoldersAtStartTest, AFolderTheProfilesDoNotNameBringsItsPlayerBackWhenHisFileIsWhole) {
    const std::string cids = "Data/Savegame/Profile_002";
    const std::string player = cids + "/Player";
    enum class Then { kBack, kLeft, kTold, kGone };
    struct Row {
        const char* mpCase;
        std::function<void()> mMake;
        Then meThen;
    };
    const std::vector<Row> rows = {
        {"his file whole", [] {}, Then::kBack},
        {"his file without its checksum (an older version's)",
         [&] {
             std::vector<uint8_t> bytes = zrtest::ReadBytes(player);
             bytes.resize(bytes.size() - KXChecksum::kRecordSize);
             zrtest::WriteBytes(player, bytes);
         },
         Then::kLeft},
        {"his file damaged",
         [&] {
             std::vector<uint8_t> bytes = zrtest::ReadBytes(player);
             bytes[bytes.size() / 2] ^= 0x55;
             zrtest::WriteBytes(player, bytes);
         },
         Then::kLeft},
        {"Ann's file in his place",
         [&] { fs::copy_file("Data/Savegame/Profile_000/Player", player, fs::copy_options::overwrite_existing); }, Then::kLeft},
        {"the mark of his deletion", [&] { zrtest::WriteBytes(player, DeletionMark(2)); }, Then::kGone},
        {"nothing in it",
         [&] {
             fs::remove_all(cids);
             fs::create_directory(cids);
         },
         Then::kGone},
        {"his folder every user may write in", [&] { fs::permissions(cids, fs::perms::all); }, Then::kTold},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mpCase);
        fs::remove_all("Data/Savegame");
        fs::create_directories("Data/Savegame");
        Manager().Reset();
        Manager().SetActiveProfile(AddPlayer(L"Ann"));
        AddPlayer(L"Bert");
        ASSERT_TRUE(Manager().Save());
        const std::vector<uint8_t> annAndBert = zrtest::ReadBytes(kProfiles);
        ASSERT_EQ(AddPlayer(L"Cid")->GetID(), 2u);
        ASSERT_TRUE(Manager().Save());
        zrtest::WriteBytes(kProfiles, annAndBert);
        row.mMake();
        const auto before = zrtest::EntriesAsTheyLie(cids);

        ASSERT_NO_FATAL_FAILURE(NextStart());
        const bool back = row.meThen == Then::kBack;
        const std::vector<std::wstring> listed = {L"Ann", L"Bert"}, all = {L"Ann", L"Bert", L"Cid"};
        EXPECT_EQ(Names(), back ? all : listed);
        EXPECT_EQ(Manager().GetActiveProfile()->GetName(), L"Ann");
        EXPECT_EQ(zrtest::NamesPlayer(kProfiles, "Cid"), back);
        EXPECT_EQ(Manager().GetNextProfileID(), back ? 3u : 2u);
        const std::vector<VLPlayerProfileManager::LostPlayer>& lost = Manager().GetLostPlayers();
        ASSERT_EQ(lost.size(), row.meThen == Then::kTold ? 1u : 0u);
        if (back) {
            ASSERT_EQ(Manager().GetProfile(2u)->GetSaveGameCount(), 1u);
            EXPECT_TRUE(zrtest::ListsSave(kProfiles, Manager().GetProfile(2u)->GetSaveGame(0u)->GetLeafName()));
            continue;
        }
        if (row.meThen == Then::kGone) {
            EXPECT_FALSE(fs::exists(fs::symlink_status(cids)));
            continue;
        }
        EXPECT_EQ(zrtest::EntriesAsTheyLie(cids), before);
        if (row.meThen == Then::kLeft) continue;
        EXPECT_EQ(lost[0].mulID, 2u);
        EXPECT_EQ(lost[0].mstrFolder, cids);
        EXPECT_EQ(lost[0].meWhy, Why::kHeld);
        EXPECT_EQ(lost[0].mHeld.meReach, KXOwnFolders::Reach::kSharedFolder);
        // Told again while it is held; mended, he is back with his save.
        ASSERT_NO_FATAL_FAILURE(NextStart());
        EXPECT_EQ(Manager().GetLostPlayers().size(), 1u);
        fs::permissions(cids, fs::perms::group_write | fs::perms::others_write, fs::perm_options::remove);
        ASSERT_NO_FATAL_FAILURE(NextStart());
        EXPECT_TRUE(Manager().GetLostPlayers().empty());
        EXPECT_EQ(Names(), all);
        EXPECT_EQ(Manager().GetActiveProfile()->GetName(), L"Ann");
        EXPECT_EQ(Manager().GetProfile(2u)->GetSaveGameCount(), 1u);
        EXPECT_TRUE(zrtest::NamesPlayer(kProfiles, "Cid"));
    }
}

// Bert alone, his folder held (every user may write in it) or his file damaged, and the profiles
// file missing, damaged or another user's: nobody is brought back. The default player takes over
// in memory, and nothing is written over the save folder before the player answers (a damaged
// profiles file excepted, which is kept beside, as the question about it names it); Bert is told,
// with why. Answered (a new player named, as the intro menu does), the profiles are written,
// another user's file kept beside first under the first name nothing bears, as it was; Bert's
// folder as it lies. Mended, a held Bert comes back after the new player, who plays on.
TEST_F(PlayerFoldersAtStartTest, AStartThatBringsNobodyBackWritesNothingBeforeThePlayerAnswers) {
    const std::string berts = "Data/Savegame/Profile_000";
    enum class Profiles { kMissing, kDamaged, kOthers };
    struct Row {
        const char* mpCase;
        Profiles meProfiles;
        bool mbHeld;
    };
    std::vector<Row> rows = {
        {"the profiles missing, his folder held", Profiles::kMissing, true},
        {"the profiles damaged, his folder held", Profiles::kDamaged, true},
        {"the profiles damaged, his file damaged", Profiles::kDamaged, false},
    };
    // Only the superuser can give a file to another user.
    if (geteuid() == 0) {
        rows.push_back({"the profiles another user's, his folder held", Profiles::kOthers, true});
        rows.push_back({"the profiles another user's, his file damaged", Profiles::kOthers, false});
    }
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mpCase);
        fs::remove_all("Data/Savegame");
        fs::create_directories("Data/Savegame");
        Manager().Reset();
        Manager().SetActiveProfile(AddPlayer(L"Bert"));
        ASSERT_TRUE(Manager().Save());
        std::vector<uint8_t> profiles = zrtest::ReadBytes(kProfiles);
        switch (row.meProfiles) {
            case Profiles::kMissing:
                fs::remove(kProfiles);
                break;
            case Profiles::kDamaged:
                profiles[profiles.size() / 2] ^= 0x55;
                zrtest::WriteBytes(kProfiles, profiles);
                break;
            case Profiles::kOthers:
                ASSERT_EQ(chown(kProfiles, 65534, 65534), 0);
                // One kept beside before: never written over.
                zrtest::WriteText("Data/Savegame/Profiles.unread", "kept before");
                break;
        }
        if (row.mbHeld) {
            fs::permissions(berts, fs::perms::all);
        } else {
            std::vector<uint8_t> bytes = zrtest::ReadBytes(berts + "/Player");
            bytes[bytes.size() / 2] ^= 0x55;
            zrtest::WriteBytes(berts + "/Player", bytes);
        }
        auto before = zrtest::EntriesAsTheyLie("Data/Savegame");
        const auto his = zrtest::EntriesAsTheyLie(berts);

        ASSERT_NO_FATAL_FAILURE(NextStart());
        EXPECT_TRUE(Manager().HasDefaultProfiles());
        EXPECT_TRUE(Manager().AreProfilesUnwritten());
        EXPECT_EQ(Names(), std::vector<std::wstring>{L"Orrin"});
        EXPECT_EQ(Manager().GetActiveProfile()->GetID(), 1u);
        if (row.meProfiles == Profiles::kDamaged) {
            EXPECT_EQ(Manager().GetKeptArchive(), "Data/Savegame/Profiles.damaged");
            const std::string kept = fs::path("Data/Savegame/Profiles.damaged").string();
            before[kept] = before.at(kProfiles);
            before.erase(kProfiles);
        }
        EXPECT_EQ(zrtest::EntriesAsTheyLie("Data/Savegame"), before);
        EXPECT_EQ(Manager().GetOthersArchive(), row.meProfiles == Profiles::kOthers ? kProfiles : "");
        const std::vector<VLPlayerProfileManager::LostPlayer>& lost = Manager().GetLostPlayers();
        ASSERT_EQ(lost.size(), 1u);
        EXPECT_EQ(lost[0].mstrFolder, berts);
        EXPECT_EQ(lost[0].meWhy, row.mbHeld ? Why::kHeld : Why::kDamaged);
        // His own damaged file, or a damaged profiles file, still tells his name; nothing in a
        // held folder or in another user's file is read.
        EXPECT_EQ(lost[0].mstrName, !row.mbHeld || row.meProfiles == Profiles::kDamaged ? L"Bert" : L"");

        // The player's answer: a new player, written with the profiles.
        ASSERT_TRUE(Manager().DeleteProfile(0u));
        Manager().SetActiveProfile(Manager().AddProfile(L"Will", VLPlayerProfile::Normal));
        ASSERT_TRUE(Manager().Save());
        EXPECT_FALSE(Manager().AreProfilesUnwritten());
        EXPECT_TRUE(zrtest::NamesPlayer(kProfiles, "Will"));
        EXPECT_FALSE(zrtest::NamesPlayer(kProfiles, "Bert"));
        EXPECT_FALSE(fs::exists("Data/Savegame/Profile_001"));
        EXPECT_EQ(zrtest::EntriesAsTheyLie(berts), his);
        if (row.meProfiles == Profiles::kOthers) {
            const char* const kept = "Data/Savegame/Profiles.unread1";
            EXPECT_EQ(Manager().GetOthersArchive(), kept);
            EXPECT_EQ(zrtest::ReadBytes(kept), profiles);
            struct stat status;
            ASSERT_EQ(stat(kept, &status), 0);
            EXPECT_EQ(status.st_uid, 65534u);
            EXPECT_EQ(zrtest::ReadText("Data/Savegame/Profiles.unread"), "kept before");
        }

        if (row.mbHeld) fs::permissions(berts, fs::perms::group_write | fs::perms::others_write, fs::perm_options::remove);
        ASSERT_NO_FATAL_FAILURE(NextStart());
        EXPECT_TRUE(Manager().GetLostPlayers().empty());
        EXPECT_EQ(Names(), row.mbHeld ? (std::vector<std::wstring>{L"Will", L"Bert"}) : std::vector<std::wstring>{L"Will"});
        EXPECT_EQ(Manager().GetActiveProfile()->GetName(), L"Will");
        if (row.mbHeld) EXPECT_EQ(Manager().GetProfile(1u)->GetSaveGameCount(), 1u);
    }
}

}  // namespace
}  // namespace playerfolders
