// What a player keeps, played in the real program from input scripts
// (tests/endtoend/saves-and-players) over the player and saves of a first run, which plays the
// demo mission and leaves it for the main menu (writing "Continue" beside "Restart"):
// - a save whose checksum holds but whose content the game's readers refuse: "Continue" and
//   "Restart" changed where the readers refuse them (the game object's tag in the world) and
//   sealed again, so that only the readers can tell. Start takes the mission back from them: the
//   load is refused as a damaged save's is, before a frame of the mission is played or a file
//   written, and the game goes on where it was, at the main menu; "Continue", which Start would
//   take up again and again, is kept beside as "Continue.damaged" with its thumbnail, and the
//   notice says so and that Start now takes up "Restart";
// - a player whose own "Player" file is cut while the profiles file is damaged: he is named at the
//   start, his folder stays as it was, and the new player the damaged profiles file asks for is
//   given a folder past his; his file put back whole, the next start brings him back beside her;
// - the same player's file damaged where his sound options lie, before his name: the disk's
//   fault, no fault of the game recorded; the damaged profiles file still tells his name, and the
//   notice names him by it, his folder beside.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "orrinvale/campaign/VLPlayerProfile.h"
#include "orrinvale/campaign/VLPlayerProfileManager.h"
#include "tests/support/FileBytes.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/SeedCorpus.h"
#include "zozorev/core/KXChecksum.h"
#include "zozorev/core/MD5.h"
#include "zozorev/core/Toolbox.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kSeed = "7";

zrtest::ProgramRun Play(const fs::path& folder, const std::string& script) {
    return zrtest::PlayProgram(ZR_GAME_DIR, folder, zrtest::SourceTreePath("tests/endtoend/saves-and-players/" + script), kSeed);
}

// The one file of that name under the folder.
fs::path Find(const fs::path& folder, const std::string& name) {
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file() && entry.path().filename() == name) return entry.path();
    }
    return fs::path();
}

// The save with the game object's tag changed, sealed again over the change.
std::vector<uint8_t> ResealedOverATagChanged(const std::vector<char>& file) {
    std::vector<uint8_t> bytes(file.begin(), file.end());
    const std::string digest = Toolbox::MD5_string("VLGame").raw_digest();
    const std::vector<uint8_t> tag(digest.begin(), digest.end());
    const auto found = std::search(bytes.begin(), bytes.end(), tag.begin(), tag.end());
    if (found == bytes.end() || bytes.size() < KXChecksum::kRecordSize) return {};
    found[3] = static_cast<uint8_t>(found[3] ^ 0x20);
    bytes.resize(bytes.size() - KXChecksum::kRecordSize);
    KXChecksum::AppendRecord(bytes);
    return bytes;
}

// The files under the folder by their paths; the profiles files left out unless `all`.
std::map<std::string, std::vector<char>> Files(const fs::path& folder, bool all = false) {
    std::map<std::string, std::vector<char>> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file() && (all || (name != "Profiles" && name != "Player")))
            files[entry.path().string()] = zrtest::ReadFileBytes(entry.path());
    }
    return files;
}

// The first run's player and saves in a fresh game folder of their own.
fs::path CopySaves(const zrtest::ProgramRun& played, const std::string& name) {
    const fs::path folder = fs::absolute(name);
    fs::create_directories(folder / "Data");
    zrtest::CopyFolder(played.mFolder / "Data" / "Savegame", folder / "Data" / "Savegame");
    return folder;
}

}  // namespace

class SavesAndPlayers : public testing::Test {
protected:
    void SetUp() override {
        mFirst = Play("played", "play.txt");
        ASSERT_EQ(mFirst.mnCode, 0) << zrtest::LogTail(mFirst.mstrLog);
        const zrtest::WorldState left = zrtest::ReadWorldState(mFirst.mFolder / "left.txt");
        ASSERT_TRUE(left.mbRead);
        ASSERT_TRUE(left.mbMission);
    }

    // The first run's saves in the folder `name`, rob's own file damaged by `damage` and the
    // profiles file flipped in his figures (its record of him whole as far as his name); then
    // lost.txt's start over them (mLost): nothing brings him back, the notice names him by his
    // name with his folder (mRobs) beside, which stays as it was, every file of it, and the
    // damaged profiles file is kept beside as it was.
    void PlayLost(const std::string& name, const std::function<void(std::vector<char>&)>& damage) {
        const fs::path folder = CopySaves(mFirst, name);
        const fs::path savegame = folder / "Data" / "Savegame";
        const fs::path player = Find(savegame, "Player");
        ASSERT_FALSE(player.empty());
        mRobs = player.parent_path();
        std::vector<char> bytes = zrtest::ReadFileBytes(player);
        damage(bytes);
        zrtest::WriteFileBytes(player, bytes);
        std::vector<char> profiles = zrtest::ReadFileBytes(savegame / "Profiles");
        ASSERT_GT(profiles.size(), 40u);
        profiles[40] = static_cast<char>(~profiles[40]);
        zrtest::WriteFileBytes(savegame / "Profiles", profiles);
        const std::map<std::string, std::vector<char>> his = Files(mRobs, true);

        mLost = Play(folder, "lost.txt");
        ASSERT_EQ(mLost.mnCode, 0) << zrtest::LogTail(mLost.mstrLog);
        EXPECT_EQ(mLost.mvecCheckpoints,
                  (std::vector<std::string>{"start-picture", "slides", "movie", "main-menu", "new-player", "exit"}))
            << zrtest::LogTail(mLost.mstrLog);
        const zrtest::WorldState notice = zrtest::ReadWorldState(mLost.mFolder / "notice.txt");
        std::string words;
        for (const std::string& line : notice.mvecAsked) words += (words.empty() ? "" : " ") + line;
        EXPECT_EQ(words, "These players could not be brought back, their files Player damaged or unreadable: rob "
                         "(Data/Savegame/" + mRobs.filename().string() +
                             "). Their folders are kept as they were: a player whose file is whole and readable again "
                             "comes back at the next start.");
        EXPECT_TRUE(Files(mRobs, true) == his);
        EXPECT_EQ(zrtest::ReadFileBytes(savegame / "Profiles.damaged"), profiles);
    }

    zrtest::ProgramRun mFirst;
    zrtest::ProgramRun mLost;
    fs::path mRobs;
};

TEST_F(SavesAndPlayers, ASealedSaveItsReadersRefuseIsRefusedAndTheGameGoesOnWhereItWas) {
    // The player's saves changed and sealed again.
    const fs::path folder = CopySaves(mFirst, "refused");
    for (const char* name : {"Continue", "Restart"}) {
        const fs::path save = Find(folder / "Data" / "Savegame", name);
        ASSERT_FALSE(save.empty()) << name;
        const std::vector<uint8_t> bytes = ResealedOverATagChanged(zrtest::ReadFileBytes(save));
        ASSERT_FALSE(bytes.empty()) << name;
        size_t content = 0;
        ASSERT_EQ(KXChecksum::Check(bytes, content), KXChecksum::Seal::kWhole);
        zrtest::WriteFileBytes(save, std::vector<char>(bytes.begin(), bytes.end()));
    }
    const std::map<std::string, std::vector<char>> before = Files(folder / "Data" / "Savegame");
    ASSERT_GE(before.size(), 2u);

    const zrtest::ProgramRun second = Play(folder, "start.txt");
    ASSERT_EQ(second.mnCode, 0) << zrtest::LogTail(second.mstrLog);
    // No frame of the mission: the main menu again, then Exit.
    EXPECT_EQ(second.mvecCheckpoints,
              (std::vector<std::string>{"start-picture", "slides", "movie", "main-menu", "main-menu", "exit"}))
        << zrtest::LogTail(second.mstrLog);
    // Refused by its readers, its checksum holding, as the debug log tells.
    const std::vector<char> log = zrtest::ReadFileBytes(second.mFolder / "zozorev.log");
    EXPECT_NE(std::string(log.begin(), log.end()).find("holds its checksum: its refusal is a fault of the game"),
              std::string::npos)
        << std::string(log.begin(), log.end());
    // The player as he was, and every save as it was: nothing written over them, "Continue" kept
    // beside with its thumbnail, its entry gone, and the player told.
    const zrtest::WorldState refused = zrtest::ReadWorldState(second.mFolder / "refused.txt");
    ASSERT_TRUE(refused.mbRead);
    std::string told;
    for (const std::string& line : refused.mvecAsked) told += (told.empty() ? "" : " ") + line;
    const fs::path resume = Find(folder / "Data" / "Savegame", "Continue.damaged");
    ASSERT_FALSE(resume.empty());
    const std::string kept = "Data/Savegame/" + resume.parent_path().filename().string() + "/Continue.damaged";
    EXPECT_EQ(told, "The saved game Start takes up is damaged and cannot be loaded: it is kept as '" + kept +
                        "'. Start now takes up the saved game \"Restart\" of the mission \"The stocks of Thornbury\".");
    EXPECT_FALSE(zrtest::ListsSave(folder / "Data" / "Savegame" / "Profiles", "Continue"));
    std::map<std::string, std::vector<char>> moved = before;
    for (const char* name : {"Continue", "Continue_t"}) {
        const std::string from = (resume.parent_path() / name).string();
        const std::string to = from.substr(0, from.size() - std::string(name).size()) +
                               (std::string(name) == "Continue" ? "Continue.damaged" : "Continue.damaged_t");
        ASSERT_EQ(moved.count(from), 1u) << from;
        moved[to] = moved[from];
        moved.erase(from);
    }
    const zrtest::WorldState menuBefore = zrtest::ReadWorldState(second.mFolder / "before.txt");
    const zrtest::WorldState menuAfter = zrtest::ReadWorldState(second.mFolder / "after.txt");
    ASSERT_TRUE(menuBefore.mbRead);
    ASSERT_TRUE(menuAfter.mbRead);
    EXPECT_FALSE(menuAfter.mbMission);
    EXPECT_FALSE(menuBefore.mmapProfile.empty());
    EXPECT_EQ(menuAfter.mmapProfile, menuBefore.mmapProfile);
    EXPECT_EQ(menuAfter.mvecSummary, menuBefore.mvecSummary);
    EXPECT_TRUE(Files(folder / "Data" / "Savegame") == moved);
    EXPECT_TRUE(fs::exists(second.mFolder / "refused.tga"));
}

TEST_F(SavesAndPlayers, APlayerWhoCannotBeBroughtBackIsNamedAndHisFolderGivenToNoOne) {
    // rob's own file cut inside his save list.
    ASSERT_NO_FATAL_FAILURE(PlayLost("lost", [](std::vector<char>& bytes) {
        ASSERT_GT(bytes.size(), 30u);
        bytes.resize(bytes.size() - 30);
    }));
    const zrtest::ProgramRun& run = mLost;
    const fs::path& robs = mRobs;
    EXPECT_TRUE(fs::exists(run.mFolder / "lost.tga"));
    const zrtest::WorldState menu = zrtest::ReadWorldState(run.mFolder / "menu.txt");
    ASSERT_TRUE(menu.mbRead);
    EXPECT_FALSE(menu.mbMission);
    EXPECT_EQ(menu.mmapProfile.at("money"), 100);

    // The new player, in a folder of her own past his.
    const fs::path home = fs::current_path();
    fs::current_path(run.mFolder);
    VLPlayerProfileManager& manager = VLPlayerProfileManager::mInstance;
    manager.Reset();
    ASSERT_TRUE(manager.Load());
    EXPECT_TRUE(manager.GetLostPlayers().empty());
    ASSERT_EQ(manager.GetProfileCount(), 1u);
    const VLPlayerProfile* ann = manager.GetActiveProfile();
    ASSERT_NE(ann, nullptr);
    EXPECT_EQ(ann->GetName(), L"ann");
    const uint32_t annId = ann->GetID();
    const std::string annFolder = ann->GetSaveGameDirectory();
    // His own file whole again, a copy put back, as the notice tells: the next start brings him
    // back with his saves, after ann, who plays on.
    fs::copy_file(mFirst.mFolder / "Data/Savegame" / robs.filename() / "Player", robs / "Player",
                  fs::copy_options::overwrite_existing);
    manager.Reset();
    ASSERT_TRUE(manager.Load());
    EXPECT_TRUE(manager.GetLostPlayers().empty());
    ASSERT_EQ(manager.GetProfileCount(), 2u);
    EXPECT_EQ(manager.GetProfile(1u)->GetName(), L"rob");
    EXPECT_GT(manager.GetProfile(1u)->GetSaveGameCount(), 0u);
    EXPECT_EQ(manager.GetActiveProfile()->GetName(), L"ann");
    manager.Reset();
    fs::current_path(home);
    const std::string robsName = robs.filename().string();
    ASSERT_EQ(robsName.rfind("Profile_", 0), 0u);
    EXPECT_GT(annId, std::stoul(robsName.substr(8)));
    EXPECT_TRUE(fs::is_directory(run.mFolder / annFolder));
}

TEST_F(SavesAndPlayers, APlayerFileDamagedWhereHisSoundOptionsLieIsTheDisksFaultAndHeIsNamed) {
    // 64 bytes of rob's own file flipped from his sound options' tag on, before his name: the
    // profiles file's record of him tells his name.
    ASSERT_NO_FATAL_FAILURE(PlayLost("sound", [](std::vector<char>& bytes) {
        const std::string tag = Toolbox::MD5_string("VLSoundConfig").raw_digest();
        const auto sound = std::search(bytes.begin(), bytes.end(), tag.begin(), tag.end());
        ASSERT_LT(sound + 64, bytes.end());
        std::for_each(sound, sound + 64, [](char& byte) { byte = static_cast<char>(~byte); });
    }));
    // No fault of the game: nothing recorded, no crash; the damage told as such in the log.
    EXPECT_FALSE(fs::exists(mLost.mFolder / "refused.dat"));
    EXPECT_FALSE(fs::exists(mLost.mFolder / "crash000.dat"));
    const std::vector<char> log = zrtest::ReadFileBytes(mLost.mFolder / "zozorev.log");
    std::istringstream lines(std::string(log.begin(), log.end()));
    bool told = false;
    for (std::string line; std::getline(lines, line);)
        told = told || (line.rfind("Refused as damaged data in File ", 0) == 0 &&
                        line.find(": Digital signature of readed stream is not valid (VLSoundConfig)") != std::string::npos);
    EXPECT_TRUE(told) << std::string(log.begin(), log.end());
}
