// Player profiles and the profiles file: the default profile of a first start byte for byte, the
// files refused and replaced, the active profile, new profiles' resolution, deletion, names of
// 16-bit characters, the campaign's progress taken over, and a save, load and save of profiles
// with save lists that gives the same bytes.
#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "orrinvale/campaign/VLPlayerProfile.h"
#include "orrinvale/campaign/VLPlayerProfileManager.h"
#include "orrinvale/campaign/VLSaveGame.h"
#include "tests/orrinvale/campaign/CampaignFixture.h"
#include "tests/support/CallLog.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/ReportLog.h"
#include "tests/support/SeedCorpus.h"
#include "tests/support/ServiceDoubles.h"
#include "zozorev/core/KXChecksum.h"
#include "zozorev/core/KXError.h"
#include "zozorev/core/KXFile.h"
#include "zozorev/core/KXFileReplacement.h"
#include "zozorev/core/KXOwnFolders.h"
#include "zozorev/core/MD5.h"
#include "zozorev/core/Toolbox.h"

namespace {

namespace fs = std::filesystem;

const char* const kProfiles = "Data/Savegame/Profiles";

std::vector<uint8_t> ProfileBytes(const std::string& name) {
    const std::vector<char> raw = zrtest::ReadFileBytes(name);
    return std::vector<uint8_t>(raw.begin(), raw.end());
}

// The profiles file as written before its checksum record: the content alone.
std::vector<char> Unsealed(std::vector<char> bytes) {
    bytes.resize(bytes.size() - KXChecksum::kRecordSize);
    return bytes;
}

// A user as the log names the owner of a file: by his name and number.
std::string OwnerWords(uid_t user) {
    const passwd* const found = getpwuid(user);
    return found != nullptr ? std::string(found->pw_name) + " (" + std::to_string(user) + ")" : std::to_string(user);
}

// A user's name as a command takes it.
std::string OwnerName(uid_t user) {
    const passwd* const found = getpwuid(user);
    return found != nullptr ? found->pw_name : std::to_string(user);
}

// The profiles' folders as they were before each kept its "Player" file: nothing to rebuild from.
void ForgetPlayerFiles() {
    for (const auto& entry : fs::directory_iterator("Data/Savegame"))
        if (entry.is_directory()) fs::remove(entry.path() / "Player");
}

class PlayerProfileTest : public testing::Test {
protected:
    void SetUp() override {
        fs::create_directories("Data/Configuration");
        fs::create_directories("Data/Savegame");
        KXErrorTesting::ReopenLogs();
        Manager().Reset();
    }
    void TearDown() override {
        Manager().Reset();
        VLActiveProfileInterface::ResetInstance();
        KXErrorTesting::Reset();
    }

    static VLPlayerProfileManager& Manager() { return VLPlayerProfileManager::mInstance; }

    zrtest::GlobalOptionsDouble mOptions;
    zrtest::Installed<VLGlobalOptionsInterface> mInstalledOptions{&mOptions};
};

TEST_F(PlayerProfileTest, AFirstStartMakesAndWritesTheDefaultProfile) {
    zrtest::ReportLog reports;
    ASSERT_TRUE(Manager().Load());
    ASSERT_EQ(Manager().GetProfileCount(), 1u);
    VLPlayerProfile* orrin = Manager().GetActiveProfile();
    ASSERT_EQ(orrin, Manager().GetProfile(0u));
    EXPECT_EQ(VLActiveProfileInterface::mpInstance, orrin);
    EXPECT_EQ(orrin->GetName(), L"Orrin");
    EXPECT_EQ(orrin->GetID(), 0u);
    EXPECT_EQ(orrin->GetDifficulty(), 1u);
    EXPECT_EQ(orrin->GetMoney(), 100u);
    EXPECT_EQ(orrin->GetSaveGameDirectory(), "Data/Savegame/Profile_000");
    EXPECT_TRUE(fs::is_directory("Data/Savegame/Profile_000"));
    EXPECT_TRUE(Manager().HasDefaultProfiles());
    const std::vector<std::string> messages = reports.Messages();
    EXPECT_NE(std::find(messages.begin(), messages.end(),
                        "Warning : no current player profile archive. Creating default player profiles."),
              messages.end());

    const std::vector<uint8_t> bytes = ProfileBytes(kProfiles);
    ASSERT_GT(bytes.size(), 20u + KXChecksum::kRecordSize);
    const std::vector<uint8_t> head(bytes.begin(), bytes.begin() + 16);
    EXPECT_EQ(head, (std::vector<uint8_t>{'F', 'O', 'R', 'P', 6, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}));
    // The active index, then the checksum record.
    const auto record = bytes.end() - static_cast<std::ptrdiff_t>(KXChecksum::kRecordSize);
    EXPECT_EQ(std::vector<uint8_t>(record - 4, record), (std::vector<uint8_t>{0, 0, 0, 0}));
    size_t content = 0;
    EXPECT_EQ(KXChecksum::Check(bytes, content), KXChecksum::Seal::kWhole);
    // The folder keeps its player: the same file of him alone.
    EXPECT_EQ(ProfileBytes("Data/Savegame/Profile_000/Player"), bytes);
}

TEST_F(PlayerProfileTest, TheDifficultyIsStoredMostSignificantByteFirst) {
    Manager().SetActiveProfile(Manager().AddProfile(L"Hard", VLPlayerProfile::Hard));
    ASSERT_TRUE(Manager().Save());
    // Header 16, tag 16, six numbers.
    const std::vector<uint8_t> bytes = ProfileBytes(kProfiles);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 56, bytes.begin() + 60), (std::vector<uint8_t>{0, 0, 0, 2}));
    Manager().Reset();
    ASSERT_TRUE(Manager().Load());
    EXPECT_EQ(Manager().GetActiveProfile()->GetDifficultyLevel(), VLPlayerProfile::Hard);
}

// A file of two profiles, the second active, changed at one place or cut: what loads. A foreign or
// damaged file is reported, kept beside as it was, and, with no folder to rebuild the players
// from, the default profile takes over with the first id whose folder is free: the kept players'
// folders and save games stay, and nothing is written over them before the player has answered
// for the new one. The file is written before its checksum record, so that its readers alone tell
// what is damaged.
TEST_F(PlayerProfileTest, ForeignOrDamagedOrEmptyFilesGiveWayToTheDefaultProfile) {
    struct Case {
        const char* name;
        size_t offset;  // from the start, or from the end when `fromEnd`
        bool fromEnd;
        std::vector<char> bytes;
        const char* tag;  // a class tag to change (its first occurrence)
        int32_t kept;     // the bytes kept: that many when positive, all but that many when negative; 0: all
        std::vector<std::wstring> names;
        int32_t active;
        const char* warning;  // the first report, when it is known
    };
    const char* const kForeign = "Warning : invalid profile archive file. Recreating the archive.";
    const char* const kVersion = "Warning : invalid profile archive version. Recreating the archive.";
    const std::vector<Case> cases = {
        {"as written", 0, false, {}, nullptr, 0, {L"Ann", L"Bert"}, 1, nullptr},
        {"active -1", 4, true, {'\xFF', '\xFF', '\xFF', '\xFF'}, nullptr, 0, {L"Ann", L"Bert"}, -1, nullptr},
        {"active past the list", 4, true, {7}, nullptr, 0, {L"Ann", L"Bert"}, -1, nullptr},
        {"magic", 0, false, {'A', 'B', 'C', 'D'}, nullptr, 0, {L"Orrin"}, 0, kForeign},
        {"version 5", 4, false, {5}, nullptr, 0, {L"Orrin"}, 0, kVersion},
        {"cut in the magic", 0, false, {}, nullptr, 3, {L"Orrin"}, 0, kForeign},
        {"cut in the counts", 0, false, {}, nullptr, 13, {L"Orrin"}, 0, nullptr},
        {"cut in the first record", 0, false, {}, nullptr, 60, {L"Orrin"}, 0, nullptr},
        {"no active index", 0, false, {}, nullptr, -4, {L"Orrin"}, 0, nullptr},
        {"the profile's tag", 0, false, {}, "VLPlayerProfile", 0, {L"Orrin"}, 0,
         "Digital signature of readed stream is not valid (VLPlayerProfile)"},
        {"the keys' tag", 0, false, {}, "VLKeyConfig", 0, {L"Orrin"}, 0, nullptr},
        {"the sound options' tag", 0, false, {}, "VLSoundConfig", 0, {L"Orrin"}, 0, nullptr},
        {"the graphic options' tag", 0, false, {}, "VLGraphicConfig", 0, {L"Orrin"}, 0, nullptr},
        {"the save list's tag", 0, false, {}, "VLSaveGameManager", 0, {L"Orrin"}, 0, nullptr},
        {"a save's tag", 0, false, {}, "VLSaveGame", 0, {L"Orrin"}, 0, nullptr},
    };
    VLPlayerProfile* ann = Manager().AddProfile(L"Ann", VLPlayerProfile::Easy);
    zrtest::WriteFileBytes(ann->GetSaveGame(ann->CreateSaveGame(L"Spring"))->GetFileName(), {'s', 'p', 'r', 'i', 'n', 'g'});
    Manager().SetActiveProfile(Manager().AddProfile(L"Bert", VLPlayerProfile::Normal));
    ASSERT_TRUE(Manager().Save());
    zrtest::WriteFileBytes("Data/Savegame/Profile_001/notes.txt", {'B'});
    const std::vector<char> written = Unsealed(zrtest::ReadFileBytes(kProfiles));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<char> bytes = written;
        const size_t at = c.fromEnd ? bytes.size() - c.offset : c.offset;
        std::copy(c.bytes.begin(), c.bytes.end(), bytes.begin() + at);
        if (c.tag != nullptr) {
            const std::string digest = Toolbox::MD5_string(c.tag).raw_digest();
            const auto found = std::search(bytes.begin(), bytes.end(), digest.begin(), digest.end());
            ASSERT_NE(found, bytes.end());
            found[5] = static_cast<char>(found[5] ^ 0x20);
        }
        if (c.kept != 0) bytes.resize(c.kept > 0 ? size_t(c.kept) : bytes.size() - size_t(-c.kept));
        zrtest::WriteFileBytes(kProfiles, bytes);
        fs::remove("Data/Savegame/Profiles.damaged");
        ForgetPlayerFiles();
        Manager().Reset();
        zrtest::ReportLog reports;
        ASSERT_TRUE(Manager().Load());
        // Nothing vouches for a file without its checksum: what its readers refuse is damage,
        // never a fatal report nor a record of the game's faults.
        for (const zrtest::Report& report : reports.mvecReports) EXPECT_FALSE(report.mbFatal) << report.mstrMessage;
        EXPECT_FALSE(fs::exists("refused.dat"));
        ASSERT_EQ(Manager().GetProfileCount(), c.names.size());
        for (size_t i = 0; i < c.names.size(); ++i) EXPECT_EQ(Manager().GetProfile(uint32_t(i))->GetName(), c.names[i]);
        EXPECT_EQ(Manager().GetPlayerProfileIndex(Manager().GetActiveProfile()), c.active);
        const bool damaged = c.names.size() == 1;
        EXPECT_EQ(Manager().HasDefaultProfiles(), damaged);
        if (!damaged) {
            EXPECT_EQ(Manager().GetKeptArchive(), "");
            EXPECT_FALSE(fs::exists("Data/Savegame/Profiles.damaged"));
            continue;
        }
        const std::vector<std::string> messages = reports.Messages();
        const auto said = [&messages](const std::string& message) {
            return std::find(messages.begin(), messages.end(), message) != messages.end();
        };
        if (c.warning != nullptr) {
            EXPECT_TRUE(said(c.warning)) << c.warning;
        }
        EXPECT_TRUE(said("Warning : the damaged profile archive is kept as Data/Savegame/Profiles.damaged"));
        // Kept as it was; the replacement, in a folder of its own, waits for the player's
        // answer: nothing of it on the disk.
        EXPECT_EQ(Manager().GetKeptArchive(), "Data/Savegame/Profiles.damaged");
        EXPECT_EQ(zrtest::ReadFileBytes("Data/Savegame/Profiles.damaged"), bytes);
        EXPECT_TRUE(Manager().AreProfilesUnwritten());
        EXPECT_FALSE(fs::exists(kProfiles));
        EXPECT_EQ(Manager().GetActiveProfile()->GetID(), 2u);
        EXPECT_FALSE(fs::exists("Data/Savegame/Profile_002"));
        EXPECT_TRUE(fs::is_directory("Data/Savegame/Profile_000"));
        EXPECT_TRUE(Manager().DeleteProfile(Manager().GetActiveProfile()));
    }

    // No profile in the file: the default one, without a warning, and nothing kept.
    ForgetPlayerFiles();
    zrtest::WriteFileBytes(kProfiles, {'F', 'O', 'R', 'P', 6, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, '\xFF', '\xFF', '\xFF', '\xFF'});
    Manager().Reset();
    ASSERT_TRUE(Manager().Load());
    ASSERT_EQ(Manager().GetProfileCount(), 1u);
    EXPECT_EQ(Manager().GetActiveProfile()->GetID(), 4u);
    EXPECT_EQ(Manager().GetKeptArchive(), "");
}

// The damaged file is kept under the first free name; the intro menu replacing the default
// profile leaves the kept players' save games where they were.
TEST_F(PlayerProfileTest, ADamagedFileIsKeptUnderTheFirstFreeNameAndItsSavesStay) {
    Manager().SetActiveProfile(Manager().AddProfile(L"Ann", VLPlayerProfile::Easy));
    ASSERT_TRUE(Manager().Save());
    std::vector<char> bytes = zrtest::ReadFileBytes(kProfiles);
    bytes.resize(bytes.size() - 10);
    zrtest::WriteFileBytes("Data/Savegame/Profile_000/Save1", {'s', 'a', 'v', 'e'});
    for (const char* kept : {"Data/Savegame/Profiles.damaged", "Data/Savegame/Profiles.damaged1",
                             "Data/Savegame/Profiles.damaged2"}) {
        zrtest::WriteFileBytes(kProfiles, bytes);
        ForgetPlayerFiles();
        Manager().Reset();
        zrtest::ReportLog reports;
        EXPECT_TRUE(Manager().Load());
        EXPECT_EQ(Manager().GetKeptArchive(), kept);
        EXPECT_EQ(zrtest::ReadFileBytes(kept), bytes);
        ASSERT_EQ(Manager().GetProfileCount(), 1u);
        EXPECT_EQ(Manager().GetProfile(0u)->GetName(), L"Orrin");
        // As the intro menu does when the player names himself.
        EXPECT_TRUE(Manager().DeleteProfile(0u));
        EXPECT_EQ(zrtest::ReadFileBytes("Data/Savegame/Profile_000/Save1"), (std::vector<char>{'s', 'a', 'v', 'e'}));
    }
    Manager().ForgetKeptArchive();
    EXPECT_EQ(Manager().GetKeptArchive(), "");
}

// A player with his named saves, quick saves and "Continue", another beside him; the profiles
// file damaged (a byte flipped anywhere: its checksum no longer holds; cut; foreign), missing, or
// no file of the game's to read (a link, a FIFO):
// at the start both players and every save of theirs are offered again from their folders, the
// last active one active, the damaged file kept beside, and the file written again whole.
TEST_F(PlayerProfileTest, ADamagedOrMissingFileIsRebuiltFromTheFoldersWithThePlayersSaves) {
    VLPlayerProfile* ann = Manager().AddProfile(L"Ann", VLPlayerProfile::Easy);
    VLPlayerProfile* bert = Manager().AddProfile(L"Bert", VLPlayerProfile::Hard);
    ann->CreateSaveGame(L"Spring");
    bert->CreateSaveGame(L"By the gate");
    bert->CreateSaveGame(L"Quick", "QuickSave");
    bert->CreateSaveGame(L"Quick before", "ExQuickSave");
    bert->CreateSaveGame(L"Resume", "Continue");
    bert->mCustomKeyConfig[3] = 0x61;
    for (const VLPlayerProfile* profile : {ann, bert})
        for (uint32_t i = 0; i < profile->GetSaveGameCount(); ++i) {
            const VLSaveGame* save = profile->GetSaveGame(i);
            zrtest::WriteFileBytes(save->GetFileName(), {'V', 'L', 'S', 'G', 48, 0, 0, 0, char(7 + i), 0, 0, 0, 48, 0, 0, 0});
        }
    Manager().SetActiveProfile(bert);
    ASSERT_TRUE(Manager().Save());
    const std::vector<char> whole = zrtest::ReadFileBytes(kProfiles);
    // What lies in the profiles file's place: its bytes damaged, nothing, or, whole, what is no
    // file of this user's to read: a link to a copy kept elsewhere (no link of the save folder is
    // followed), a FIFO (never waited on).
    enum class Lying { kBytes, kMissing, kLink, kFifo, kOthers };
    struct Damage {
        const char* mpName;
        size_t mAt;  // a byte flipped there, or the length kept when mbCut
        bool mbCut;
        Lying meLying;
    };
    std::vector<Damage> rows = {
        {"a byte of the first record flipped", 40, false, Lying::kBytes},
        {"a byte of the names flipped", whole.size() / 2, false, Lying::kBytes},
        {"the active index flipped", whole.size() - KXChecksum::kRecordSize - 2, false, Lying::kBytes},
        {"the checksum flipped", whole.size() - 1, false, Lying::kBytes},
        {"the magic flipped", 0, false, Lying::kBytes},
        {"cut", whole.size() / 3, true, Lying::kBytes},
        {"missing", 0, false, Lying::kMissing},
        {"a link to it kept elsewhere", 0, true, Lying::kLink},
        {"a FIFO", 0, true, Lying::kFifo},
    };
    // Only the superuser can give a file to another user.
    if (geteuid() == 0) rows.push_back({"whole, another user's", 0, false, Lying::kOthers});
    const fs::path elsewhere = fs::absolute("Elsewhere/Profiles");
    zrtest::WriteFileBytes(elsewhere, whole);
    for (const Damage& row : rows) {
        SCOPED_TRACE(row.mpName);
        std::vector<char> bytes = whole;
        if (row.mbCut) bytes.resize(row.mAt);
        else if (row.meLying != Lying::kOthers) bytes[row.mAt] = static_cast<char>(~bytes[row.mAt]);
        fs::remove("Data/Savegame/Profiles.damaged");
        fs::remove(kProfiles);
        switch (row.meLying) {
            case Lying::kBytes:
                zrtest::WriteFileBytes(kProfiles, bytes);
                break;
            case Lying::kLink:
                fs::create_symlink(elsewhere, kProfiles);
                break;
            case Lying::kFifo:
                ASSERT_EQ(mkfifo(kProfiles, 0666), 0);
                break;
            case Lying::kOthers:
                zrtest::WriteFileBytes(kProfiles, bytes);
                ASSERT_EQ(chown(kProfiles, 65534, 65534), 0);
                break;
            case Lying::kMissing:
                break;
        }
        Manager().Reset();
        zrtest::ReportLog reports;
        ASSERT_TRUE(Manager().Load());
        EXPECT_FALSE(Manager().HasDefaultProfiles());
        // Nothing to ask the player: his profiles are back; the damaged file stays beside, as it
        // lay; another user's, never read, is kept beside as his and told so.
        EXPECT_EQ(Manager().GetKeptArchive(), "");
        const char* const kept = row.meLying == Lying::kOthers ? "Data/Savegame/Profiles.unread" : "Data/Savegame/Profiles.damaged";
        EXPECT_EQ(Manager().GetOthersArchive(), row.meLying == Lying::kOthers ? kept : "");
        switch (row.meLying) {
            case Lying::kBytes:
                EXPECT_EQ(zrtest::ReadFileBytes(kept), bytes);
                break;
            case Lying::kLink:
                EXPECT_EQ(fs::read_symlink(kept), elsewhere);
                EXPECT_EQ(zrtest::ReadFileBytes(elsewhere), whole);
                break;
            case Lying::kFifo:
                EXPECT_TRUE(fs::is_fifo(kept));
                break;
            case Lying::kOthers: {
                struct stat status;
                ASSERT_EQ(stat(kept, &status), 0);
                EXPECT_EQ(status.st_uid, 65534u);
                EXPECT_EQ(zrtest::ReadFileBytes(kept), whole);
                const std::string whose = "Warning : the profile archive " + std::string(kProfiles) + " belongs to the user " +
                                          OwnerWords(65534) + ", not to this one: it is not read. Make it yours (as root: chown " +
                                          OwnerName(geteuid()) + " '" + fs::current_path().string() + "/" + kProfiles + "').";
                const std::vector<std::string> messages = reports.Messages();
                EXPECT_NE(std::find(messages.begin(), messages.end(), whose), messages.end()) << whose;
                EXPECT_FALSE(fs::exists("Data/Savegame/Profiles.damaged"));
                for (const std::string& message : messages) EXPECT_EQ(message.find("damaged"), std::string::npos) << message;
                break;
            }
            case Lying::kMissing:
                break;
        }
        ASSERT_EQ(Manager().GetProfileCount(), 2u);
        EXPECT_EQ(Manager().GetProfile(0u)->GetName(), L"Ann");
        const VLPlayerProfile* read = Manager().GetActiveProfile();
        ASSERT_EQ(read, Manager().GetProfile(1u));
        EXPECT_EQ(read->GetName(), L"Bert");
        EXPECT_EQ(read->GetDifficultyLevel(), VLPlayerProfile::Hard);
        EXPECT_EQ(read->mCustomKeyConfig[3], 0x61);
        EXPECT_EQ(Manager().GetNextProfileID(), 2u);
        ASSERT_EQ(Manager().GetProfile(0u)->GetSaveGameCount(), 1u);
        EXPECT_EQ(Manager().GetProfile(0u)->GetSaveGame(0u)->GetMissionID(), 7u);
        ASSERT_EQ(read->GetSaveGameCount(), 4u);
        const char* const files[] = {"Savegame_000", "QuickSave", "ExQuickSave", "Continue"};
        for (uint32_t i = 0; i < 4; ++i) {
            const VLSaveGame* save = read->GetSaveGame(std::string(files[i]));
            ASSERT_NE(save, nullptr) << files[i];
            EXPECT_EQ(save->GetMissionID(), 7u + i) << files[i];
        }
        EXPECT_EQ(read->GetSaveGame(std::string("Continue"))->GetText(), L"Resume");
        // Written again at once, as it was.
        EXPECT_EQ(zrtest::ReadFileBytes(kProfiles), whole);
    }
}

// The place of the nth (from 1) class tag of that key in the bytes; the size when there is none.
size_t TagPlace(const std::vector<char>& bytes, const char* key, int nth = 1) {
    const std::string tag = Toolbox::MD5_string(key).raw_digest();
    auto found = bytes.begin() - 1;
    for (int i = 0; i < nth && found != bytes.end(); ++i) found = std::search(found + 1, bytes.end(), tag.begin(), tag.end());
    return static_cast<size_t>(found - bytes.begin());
}

// The bytes from `at` on, `count` of them (as far as there are), flipped.
void Flip(std::vector<char>& bytes, size_t at, size_t count) {
    for (size_t i = at; i < std::min(bytes.size(), at + count); ++i) bytes[i] = static_cast<char>(~bytes[i]);
}

// Ann and Bert with their saves, Bert active; "Profiles" damaged or missing (a way of the second
// table) and Bert's own "Player" file damaged in a way of the first: any block of his record
// flipped, cut, emptied, another's. Ann is brought back, Bert is not, and never by a fatal report:
// a damaged file is the disk's fault, it leaves no record of a fault of the game ("refused.dat").
// His folder is left as it was, byte for byte, and he is named by his name wherever a copy of his
// record still tells it whole up to his name (his own file, else the damaged profiles file),
// always with his folder; and no new player is given his folder: the next one gets a fresh one
// past it, whose first save and whose deletion leave Bert's saves as they were. A damaged file is
// named once; his file another user's, which he can mend, at each start, with what makes it his,
// and once it is his he comes back after the players the profiles name. Alone, the default
// profile takes over, also past his folder, and a damaged profiles file is asked about. His own
// file changed where its readers refuse it and sealed again is the game's fault: its refusal is
// recorded.
TEST_F(PlayerProfileTest, APlayerWhoseFileIsDamagedIsKeptAsideNamedAndHisFolderGivenToNoOne) {
    enum Damage { kFlip, kCut, kEmptied, kAnns, kResealed, kOthers };
    struct Row {
        const char* mpName;
        Damage meDamage;
        const char* mpBlock;  // the class tag the damage is placed from (its nth occurrence), null: the end
        int mnOccurrence;
        int32_t mlFrom;       // from that tag (or from the end)
        size_t mCount;        // the bytes flipped
        bool mbNameKept;      // his file still tells his name
        bool mbAlone;         // Bert the only player
    };
    const Row rows[] = {
        {"his profile's tag flipped", kFlip, "VLPlayerProfile", 1, 3, 1, false, false},
        {"his figures flipped", kFlip, "VLPlayerProfile", 1, 20, 24, true, false},
        {"64 bytes of his keys flipped", kFlip, "VLKeyConfig", 1, 0, 64, false, false},
        {"his custom keys' tag flipped", kFlip, "VLKeyConfig", 2, 9, 1, false, false},
        {"64 bytes of his sound options flipped", kFlip, "VLSoundConfig", 1, 0, 64, false, false},
        {"his graphic options' tag flipped", kFlip, "VLGraphicConfig", 1, 15, 1, false, false},
        {"his save list's tag flipped", kFlip, "VLSaveGameManager", 1, 0, 1, true, false},
        {"a byte of his save list flipped", kFlip, "VLSaveGameManager", 1, 18, 1, true, false},
        {"a save's tag flipped", kFlip, "VLSaveGame", 1, 4, 1, true, false},
        {"his checksum flipped", kFlip, nullptr, 0, -1, 1, true, false},
        {"cut in his figures", kCut, "VLPlayerProfile", 1, 20, 0, false, false},
        {"cut in his sound options' tag", kCut, "VLSoundConfig", 1, 8, 0, false, false},
        {"cut in his name", kCut, "VLSaveGameManager", 1, -10, 0, false, false},
        {"cut in his save list", kCut, "VLSaveGameManager", 1, 20, 0, true, false},
        {"emptied", kEmptied, nullptr, 0, 0, 0, false, false},
        {"holding Ann's record", kAnns, nullptr, 0, 0, 0, false, false},
        {"his sound options' tag changed and sealed again", kResealed, "VLSoundConfig", 1, 5, 1, false, false},
        {"cut in his save list, alone", kCut, "VLSaveGameManager", 1, 20, 0, true, true},
        {"64 bytes of his sound options flipped, alone", kFlip, "VLSoundConfig", 1, 0, 64, false, true},
        // Whole, but none of the game's: nothing of it is read, his name included.
        {"whole, but another user's", kOthers, nullptr, 0, 0, 0, false, false},
    };
    // "Profiles", in which Ann's record comes first.
    struct Profiles {
        const char* mpName;
        bool mbMissing;
        bool mbTellsHim;  // his record in it whole up to his name
    };
    const Profiles profilesRows[] = {
        {"\"Profiles\" flipped in Ann's figures", false, true},
        {"\"Profiles\" missing", true, false},
        {"\"Profiles\" flipped in Bert's sound options", false, false},
        {"\"Profiles\" flipped in Bert's save list", false, true},
        {"\"Profiles\" cut in Ann's record", false, false},
    };
    const std::string bertFolder = "Data/Savegame/Profile_001";
    const std::string bertPlayer = bertFolder + "/Player";
    for (const Profiles& profilesRow : profilesRows)
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.mpName) + ", " + profilesRow.mpName);
        // Only the superuser can give a file to another user.
        if (row.meDamage == kOthers && geteuid() != 0) continue;
        fs::remove_all("Data/Savegame");
        fs::remove("refused.dat");
        fs::create_directories("Data/Savegame");
        Manager().Reset();
        VLPlayerProfile* ann = Manager().AddProfile(L"Ann", VLPlayerProfile::Easy);
        VLPlayerProfile* bert = Manager().AddProfile(L"Bert", VLPlayerProfile::Hard);
        ann->CreateSaveGame(L"Spring");
        bert->CreateSaveGame(L"By the gate");
        bert->CreateSaveGame(L"Resume", "Continue");
        for (const VLPlayerProfile* profile : {ann, bert})
            for (uint32_t i = 0; i < profile->GetSaveGameCount(); ++i)
                zrtest::WriteFileBytes(profile->GetSaveGame(i)->GetFileName(),
                                       {'V', 'L', 'S', 'G', 48, 0, 0, 0, char(7 + i), 0, 0, 0, 48, 0, 0, 0});
        Manager().SetActiveProfile(bert);
        ASSERT_TRUE(Manager().Save());
        if (row.mbAlone) fs::remove_all("Data/Savegame/Profile_000");
        // His record's head ends with his name; the save list follows it.
        std::vector<char> player = zrtest::ReadFileBytes(bertPlayer);
        const std::vector<char> annPlayer = zrtest::ReadFileBytes("Data/Savegame/Profile_000/Player");
        const size_t at = row.mpBlock == nullptr ? player.size() + row.mlFrom
                                                 : TagPlace(player, row.mpBlock, row.mnOccurrence) + row.mlFrom;
        if (row.meDamage != kEmptied && row.meDamage != kAnns && row.meDamage != kOthers) {
            ASSERT_LT(at, player.size());
        }
        switch (row.meDamage) {
            case kFlip: Flip(player, at, row.mCount); break;
            case kCut: player.resize(at); break;
            case kEmptied: player.clear(); break;
            case kAnns: player = annPlayer; break;
            case kOthers: break;
            case kResealed: {
                player[at] = static_cast<char>(player[at] ^ 0x20);
                std::vector<uint8_t> content(player.begin(), player.end() - KXChecksum::kRecordSize);
                KXChecksum::AppendRecord(content);
                player.assign(content.begin(), content.end());
                break;
            }
        }
        zrtest::WriteFileBytes(bertPlayer, player);
        if (row.meDamage == kOthers) {
            ASSERT_EQ(chown(bertPlayer.c_str(), 65534, 65534), 0);
        }
        std::vector<char> profiles = zrtest::ReadFileBytes(kProfiles);
        const size_t annRecord = TagPlace(profiles, "VLPlayerProfile", 1);
        const std::string name = profilesRow.mpName;
        if (profilesRow.mbMissing) fs::remove(kProfiles);
        else if (name.find("Ann's figures") != std::string::npos) Flip(profiles, annRecord + 24, 1);
        else if (name.find("Bert's sound") != std::string::npos) Flip(profiles, TagPlace(profiles, "VLSoundConfig", 2), 64);
        else if (name.find("Bert's save list") != std::string::npos) Flip(profiles, TagPlace(profiles, "VLSaveGameManager", 2) + 18, 1);
        else profiles.resize(annRecord + 100);
        if (!profilesRow.mbMissing) zrtest::WriteFileBytes(kProfiles, profiles);
        // Bert's folder as it lies.
        std::map<std::string, std::vector<char>> folder;
        for (const auto& entry : fs::directory_iterator(bertFolder))
            folder[entry.path().filename().string()] = zrtest::ReadFileBytes(entry.path().string());
        ASSERT_EQ(folder.size(), 3u);

        Manager().Reset();
        zrtest::ReportLog reports;
        ASSERT_TRUE(Manager().Load());
        const std::vector<VLPlayerProfileManager::LostPlayer>& lost = Manager().GetLostPlayers();
        ASSERT_EQ(lost.size(), 1u);
        const bool named = row.mbNameKept || profilesRow.mbTellsHim;
        EXPECT_EQ(lost[0].mulID, 1u);
        EXPECT_EQ(lost[0].mstrFolder, bertFolder);
        EXPECT_EQ(lost[0].mstrName, named ? L"Bert" : L"");
        EXPECT_EQ(lost[0].GetTitle(), named ? L"Bert (Data/Savegame/Profile_001)" : L"Data/Savegame/Profile_001");
        using Why = VLPlayerProfileManager::LostPlayer::Why;
        EXPECT_EQ(lost[0].meWhy, row.meDamage == kOthers ? Why::kOthersFile : Why::kDamaged);
        const std::vector<std::string> messages = reports.Messages();
        const std::string told = "Warning : the player of " + bertFolder + " cannot be brought back (" +
                                 (named ? "Bert" : "his name is lost") + "); his folder is kept as it is.";
        EXPECT_NE(std::find(messages.begin(), messages.end(), told), messages.end()) << told;
        if (row.meDamage == kOthers) {
            const std::string whose = "Warning : the profile archive " + bertPlayer + " belongs to the user " +
                                      OwnerWords(65534) + ", not to this one: it is not read. Make it yours (as root: chown " +
                                      OwnerName(geteuid()) + " '" + fs::current_path().string() + "/" + bertPlayer + "').";
            EXPECT_NE(std::find(messages.begin(), messages.end(), whose), messages.end()) << whose;
        }
        // The disk's fault, not the game's: no fatal report and no record; the one file sealed over
        // a change its readers refuse is the game's.
        const bool gameFault = row.meDamage == kResealed;
        const auto fatal = std::find_if(reports.mvecReports.begin(), reports.mvecReports.end(),
                                        [](const zrtest::Report& report) { return report.mbFatal; });
        EXPECT_EQ(fatal != reports.mvecReports.end(), gameFault) << (fatal != reports.mvecReports.end() ? fatal->mstrMessage : "");
        EXPECT_EQ(fs::exists("refused.dat"), gameFault);
        if (row.mbAlone) {
            ASSERT_EQ(Manager().GetProfileCount(), 1u);
            EXPECT_EQ(Manager().GetProfile(0u)->GetName(), L"Orrin");
            EXPECT_EQ(Manager().GetProfile(0u)->GetID(), 2u);
            EXPECT_EQ(Manager().GetNextProfileID(), 3u);
            EXPECT_TRUE(Manager().HasDefaultProfiles());
            EXPECT_EQ(Manager().GetKeptArchive(), profilesRow.mbMissing ? "" : "Data/Savegame/Profiles.damaged");
            // As the intro menu does when the player names himself.
            ASSERT_TRUE(Manager().DeleteProfile(0u));
        } else {
            ASSERT_EQ(Manager().GetProfileCount(), 1u);
            EXPECT_EQ(Manager().GetProfile(0u)->GetName(), L"Ann");
            EXPECT_EQ(Manager().GetActiveProfile(), Manager().GetProfile(0u));
            EXPECT_FALSE(Manager().HasDefaultProfiles());
            EXPECT_EQ(Manager().GetKeptArchive(), "");
            EXPECT_EQ(Manager().GetNextProfileID(), 2u);
        }
        if (!profilesRow.mbMissing) {
            EXPECT_EQ(zrtest::ReadFileBytes("Data/Savegame/Profiles.damaged"), profiles);
        }
        // A new player: a folder of his own past Bert's; his save and his deletion leave Bert's.
        VLPlayerProfile* cid = Manager().AddProfile(L"Cid", VLPlayerProfile::Normal);
        EXPECT_GT(cid->GetID(), 1u);
        Manager().SetActiveProfile(cid);
        const VLSaveGame* save = cid->GetSaveGame(cid->CreateSaveGame(L"First"));
        EXPECT_EQ(fs::path(save->GetFileName()).parent_path(), fs::path(cid->GetSaveGameDirectory()));
        zrtest::WriteFileBytes(save->GetFileName(), {'c', 'i', 'd'});
        ASSERT_TRUE(Manager().Save());
        ASSERT_TRUE(Manager().DeleteProfile(cid));
        Manager().SetActiveProfile(Manager().AddProfile(L"Dora", VLPlayerProfile::Normal));
        ASSERT_TRUE(Manager().Save());
        std::map<std::string, std::vector<char>> after;
        for (const auto& entry : fs::directory_iterator(bertFolder))
            after[entry.path().filename().string()] = zrtest::ReadFileBytes(entry.path().string());
        EXPECT_TRUE(after == folder);
        // The next start reads the file written whole, and still gives his folder to no one; it
        // tells him again only when he can mend what keeps him out.
        Manager().Reset();
        ASSERT_TRUE(Manager().Load());
        EXPECT_EQ(Manager().GetLostPlayers().size(), row.meDamage == kOthers ? 1u : 0u);
        EXPECT_EQ(Manager().GetActiveProfile()->GetName(), L"Dora");
        EXPECT_GT(Manager().GetNextProfileID(), 2u);
        if (row.meDamage != kOthers) continue;
        // His file made his: he is back, after the players the profiles name, Dora still playing.
        ASSERT_EQ(chown(bertPlayer.c_str(), geteuid(), getegid()), 0);
        Manager().Reset();
        ASSERT_TRUE(Manager().Load());
        EXPECT_TRUE(Manager().GetLostPlayers().empty());
        ASSERT_EQ(Manager().GetProfileCount(), row.mbAlone ? 2u : 3u);
        const VLPlayerProfile* back = Manager().GetProfile(Manager().GetProfileCount() - 1);
        EXPECT_EQ(back->GetName(), L"Bert");
        EXPECT_EQ(back->GetID(), 1u);
        EXPECT_EQ(back->GetSaveGameCount(), 2u);
        EXPECT_EQ(Manager().GetActiveProfile()->GetName(), L"Dora");
        EXPECT_TRUE(zrtest::NamesPlayer(kProfiles, "Bert"));
    }
}

// However the profiles were read, a new player never takes a folder already on the disk (a folder
// left behind by an earlier version, a stray one), and a file giving two players one folder is
// damaged: deleting a player deletes his own folder only.
TEST_F(PlayerProfileTest, ANewPlayerTakesNoFolderOnTheDiskAndNoTwoPlayersShareOne) {
    Manager().SetActiveProfile(Manager().AddProfile(L"Ann", VLPlayerProfile::Easy));
    ASSERT_TRUE(Manager().Save());
    for (const char* stray : {"Data/Savegame/Profile_001", "Data/Savegame/Profile_002"}) {
        fs::create_directories(stray);
        zrtest::WriteFileBytes(std::string(stray) + "/Savegame_000", {'o', 'l', 'd'});
    }
    Manager().Reset();
    ASSERT_TRUE(Manager().Load());
    EXPECT_EQ(Manager().GetNextProfileID(), 1u);
    VLPlayerProfile* bert = Manager().AddProfile(L"Bert", VLPlayerProfile::Normal);
    EXPECT_EQ(bert->GetSaveGameDirectory(), "Data/Savegame/Profile_003");
    EXPECT_EQ(Manager().GetNextProfileID(), 4u);
    ASSERT_TRUE(Manager().DeleteProfile(bert));
    for (const char* stray : {"Data/Savegame/Profile_001", "Data/Savegame/Profile_002"})
        EXPECT_EQ(zrtest::ReadFileBytes(std::string(stray) + "/Savegame_000"), (std::vector<char>{'o', 'l', 'd'}));

    // A file (written before the checksum, so that its readers alone judge it) whose second record
    // takes the first one's folder.
    Manager().Reset();
    const uint32_t first = Manager().AddProfile(L"Ann", VLPlayerProfile::Easy)->GetID();
    EXPECT_EQ(first, 3u);
    Manager().SetActiveProfile(Manager().AddProfile(L"Twin", VLPlayerProfile::Easy));
    ASSERT_TRUE(Manager().Save());
    std::vector<char> bytes = Unsealed(zrtest::ReadFileBytes(kProfiles));
    const std::string tag = Toolbox::MD5_string("VLPlayerProfile").raw_digest();
    const auto ann = std::search(bytes.begin(), bytes.end(), tag.begin(), tag.end());
    const auto twin = std::search(ann + 1, bytes.end(), tag.begin(), tag.end());
    ASSERT_NE(twin, bytes.end());
    std::copy(ann + 16, ann + 20, twin + 16);
    zrtest::WriteFileBytes(kProfiles, bytes);
    ForgetPlayerFiles();
    Manager().Reset();
    zrtest::ReportLog reports;
    ASSERT_TRUE(Manager().Load());
    const std::vector<std::string> messages = reports.Messages();
    EXPECT_NE(std::find(messages.begin(), messages.end(), "The profile 1 of 2 has the id 3 of another"), messages.end());
    EXPECT_EQ(Manager().GetKeptArchive(), "Data/Savegame/Profiles.damaged");
    ASSERT_EQ(Manager().GetProfileCount(), 1u);
    EXPECT_EQ(Manager().GetProfile(0u)->GetName(), L"Orrin");
    // The folders of the two, which hold nothing, are nobody's and go; the strays stay theirs.
    EXPECT_EQ(Manager().GetProfile(0u)->GetID(), 3u);
    for (const char* stray : {"Data/Savegame/Profile_001", "Data/Savegame/Profile_002"})
        EXPECT_EQ(zrtest::ReadFileBytes(std::string(stray) + "/Savegame_000"), (std::vector<char>{'o', 'l', 'd'}));
    EXPECT_FALSE(fs::exists("Data/Savegame/Profile_004"));
}

// A folder of the highest nine-digit id on the disk, holding a file of the player's, and no
// profiles: the new player takes the next id, a ten-digit folder, which is a player's folder as
// any other: written once the player has answered for him, his file and his saves are written
// there, and read back at the next start.
TEST_F(PlayerProfileTest, ANewPlayerPastNineDigitsSavesInHisOwnFolder) {
    fs::create_directories("Data/Savegame/Profile_999999999");
    zrtest::WriteFileBytes("Data/Savegame/Profile_999999999/notes.txt", {'n'});
    Manager().Reset();
    ASSERT_TRUE(Manager().Load());
    ASSERT_TRUE(Manager().HasDefaultProfiles());
    VLPlayerProfile* orrin = Manager().GetActiveProfile();
    ASSERT_NE(orrin, nullptr);
    EXPECT_EQ(orrin->GetSaveGameDirectory(), "Data/Savegame/Profile_1000000000");
    ASSERT_TRUE(Manager().AreProfilesUnwritten());
    ASSERT_TRUE(Manager().Save());
    EXPECT_TRUE(fs::is_regular_file("Data/Savegame/Profile_1000000000/Player"));
    EXPECT_TRUE(KXFileReplacement::Replace("Data/Savegame/Profile_1000000000/QuickSave", std::vector<uint8_t>{'q'}));
    EXPECT_TRUE(KXOwnFolders::Place("Data/Savegame/Profile_1000000000/QuickSave").GetFolder() >= 0);
    Manager().Reset();
    ASSERT_TRUE(Manager().Load());
    ASSERT_EQ(Manager().GetProfileCount(), 1u);
    EXPECT_EQ(Manager().GetProfile(0u)->GetID(), 1000000000u);
}

// An installation from before the players' files: its folders get theirs at the next start.
TEST_F(PlayerProfileTest, FoldersWithoutTheirPlayerFileGetItAtTheStart) {
    Manager().SetActiveProfile(Manager().AddProfile(L"Ann", VLPlayerProfile::Easy));
    ASSERT_TRUE(Manager().Save());
    ForgetPlayerFiles();
    Manager().Reset();
    ASSERT_TRUE(Manager().Load());
    EXPECT_EQ(ProfileBytes("Data/Savegame/Profile_000/Player"), ProfileBytes(kProfiles));
}

TEST_F(PlayerProfileTest, NewProfilesTakeTheActiveResolutionAndDeletionForgetsTheActiveOne) {
    VLPlayerProfile* first = Manager().AddProfile(L"First", VLPlayerProfile::Normal);
    EXPECT_EQ(first->GetScreenWidth(), 800.0f);
    EXPECT_EQ(first->GetScreenHeight(), 600.0f);
    first->mGraphicConfig.mpointResolution = KXGeoPoint2D(1024.0f, 768.0f);
    Manager().SetActiveProfile(first);
    VLPlayerProfile* second = Manager().AddProfile(L"Second", VLPlayerProfile::Normal);
    EXPECT_EQ(second->GetScreenWidth(), 1024.0f);
    EXPECT_EQ(second->GetScreenHeight(), 768.0f);
    EXPECT_EQ(second->GetID(), 1u);
    EXPECT_EQ(Manager().GetActiveProfile(), first);
    EXPECT_TRUE(Manager().HasProfile(L"Second"));
    EXPECT_FALSE(Manager().HasProfile(L"second"));
    EXPECT_FALSE(Manager().HasProfile(L"Sec"));

    second->CreateSaveGame(L"a save");
    zrtest::WriteFileBytes(second->GetSaveGame(0u)->GetFileName(), {1, 2, 3});
    ASSERT_TRUE(fs::is_directory("Data/Savegame/Profile_001"));
    EXPECT_TRUE(Manager().DeleteProfile(1u));
    EXPECT_FALSE(fs::exists("Data/Savegame/Profile_001"));
    EXPECT_EQ(Manager().GetActiveProfile(), first);
    EXPECT_TRUE(Manager().DeleteProfile(first));
    EXPECT_EQ(Manager().GetActiveProfile(), nullptr);
    EXPECT_EQ(VLActiveProfileInterface::mpInstance, nullptr);
    EXPECT_EQ(Manager().GetProfileCount(), 0u);
    // The ids go on.
    EXPECT_EQ(Manager().AddProfile(L"Third", VLPlayerProfile::Normal)->GetSaveGameDirectory(), "Data/Savegame/Profile_002");
}

TEST_F(PlayerProfileTest, FolderNamesAndSixteenBitNames) {
    EXPECT_EQ(VLPlayerProfile(12, L"a", VLPlayerProfile::Normal).GetSaveGameDirectory(), "Data/Savegame/Profile_012");
    EXPECT_EQ(VLPlayerProfile(1234, L"b", VLPlayerProfile::Normal).GetSaveGameDirectory(), "Data/Savegame/Profile_1234");
    // A player's folder is known by its name exactly as the game writes it (the start follows a
    // link of such a name only).
    struct Name {
        const char* mpLeaf;
        bool mbFolder;
        uint32_t mulId;
    };
    for (const Name& row : {Name{"Profile_000", true, 0}, Name{"Profile_012", true, 12}, Name{"Profile_1234", true, 1234},
                            Name{"Profile_999999999", true, 999999999}, Name{"Profile_1000000000", true, 1000000000},
                            Name{"Profile_4294967295", true, 4294967295u}, Name{"Profile_4294967296", false, 0},
                            Name{"Profile_9999999999", false, 0}, Name{"Profile_10000000000", false, 0}, Name{"Profile_12", false, 0},
                            Name{"Profile_0012", false, 0}, Name{"Profile_01a", false, 0},
                            Name{"Profile_", false, 0}, Name{"profile_012", false, 0}, Name{"Profile_012/..", false, 0},
                            Name{"Profiles", false, 0}}) {
        uint32_t id = 7;
        EXPECT_EQ(VLPlayerProfile::IsSaveGameDirectoryName(row.mpLeaf, &id), row.mbFolder) << row.mpLeaf;
        EXPECT_EQ(id, row.mbFolder ? row.mulId : 7u) << row.mpLeaf;
    }
    // Every folder the game names for a player is one it takes for a player's.
    for (const uint32_t made : {0u, 999u, 1000u, 999999999u, 1000000000u, 4294967295u}) {
        const std::string folder = VLPlayerProfile::GetSaveGameDirectory(made);
        uint32_t id = 7;
        EXPECT_TRUE(VLPlayerProfile::IsSaveGameDirectoryName(folder.substr(folder.rfind('/') + 1), &id)) << folder;
        EXPECT_EQ(id, made);
    }

    const std::wstring name = std::wstring(L"\u00C9lise ") + wchar_t(0x1F600);
    Manager().SetActiveProfile(Manager().AddProfile(name, VLPlayerProfile::Normal));
    ASSERT_TRUE(Manager().Save());
    Manager().Reset();
    ASSERT_TRUE(Manager().Load());
    EXPECT_EQ(Manager().GetActiveProfile()->GetName(), std::wstring(L"\u00C9lise ") + wchar_t(0xF600));
}

TEST_F(PlayerProfileTest, AnArchiveThatCannotBeWrittenIsReported) {
    mOptions.mstrSavegamePath = "Missing/Folder";
    VLPlayerProfile profile(0, L"a", VLPlayerProfile::Normal);
    zrtest::ReportLog reports;
    EXPECT_FALSE(Manager().Save());
    ASSERT_EQ(reports.Messages().size(), 2u);
    EXPECT_EQ(reports.Messages()[0], "The file 'Missing/Folder/Profiles' could not be written (create: No such file or "
                                     "directory); it is left as it was.");
    EXPECT_EQ(reports.Messages()[1], "Unable to open the profile file");
}

TEST_F(PlayerProfileTest, TwoProfilesOfThreeSavesEachSaveLoadAndSaveTheSameBytes) {
    VLPlayerProfile* ann = Manager().AddProfile(L"Ann", VLPlayerProfile::Easy);
    VLPlayerProfile* bert = Manager().AddProfile(L"Bert", VLPlayerProfile::Hard);
    for (VLPlayerProfile* profile : {ann, bert}) {
        profile->CreateSaveGame(L"Spring");
        profile->CreateSaveGame(L"Resume", "Continue");
        profile->CreateSaveGame(L"Quick", "QuickSave");
        profile->mSoundConfig.muwMusicLevel = 3;
        profile->mGraphicConfig.mbViewConePattern = true;
        profile->mpointMinimap = KXGeoPoint2D(12.0f, 34.5f);
        profile->mCustomKeyConfig[3] = 0x61;
    }
    Manager().SetActiveProfile(bert);
    ASSERT_TRUE(Manager().Save());
    const std::vector<char> first = zrtest::ReadFileBytes(kProfiles);

    Manager().Reset();
    ASSERT_TRUE(Manager().Load());
    ASSERT_EQ(Manager().GetProfileCount(), 2u);
    EXPECT_EQ(Manager().GetNextProfileID(), 2u);
    const VLPlayerProfile* read = Manager().GetActiveProfile();
    ASSERT_EQ(read, Manager().GetProfile(1u));
    EXPECT_EQ(read->GetName(), L"Bert");
    EXPECT_EQ(read->GetDifficultyLevel(), VLPlayerProfile::Hard);
    ASSERT_EQ(read->GetSaveGameCount(), 3u);
    EXPECT_EQ(read->GetSaveGame(1u)->GetText(), L"Resume");
    EXPECT_EQ(read->GetSaveGame(2u)->GetFileName(), "Data/Savegame/Profile_001/QuickSave");
    EXPECT_EQ(read->GetSoundConfig().muwMusicLevel, 3u);
    EXPECT_TRUE(read->GetGraphicConfig().mbViewConePattern);
    EXPECT_EQ(read->mpointMinimap.y, 34.5f);
    EXPECT_EQ(read->mCustomKeyConfig[3], 0x61);
    ASSERT_TRUE(Manager().Save());
    EXPECT_EQ(zrtest::ReadFileBytes(kProfiles), first);
}

// The archive is saved after every load, mostly unchanged: a file that holds the very bytes is left
// as it is (its date stays), one that differs in any way is written whole.
TEST_F(PlayerProfileTest, AFileHoldingTheSameBytesIsLeftAndAnyOtherIsWrittenAgain) {
    VLPlayerProfile* ann = Manager().AddProfile(L"Ann", VLPlayerProfile::Easy);
    ann->CreateSaveGame(L"Resume", "Continue");
    Manager().SetActiveProfile(ann);
    ASSERT_TRUE(Manager().Save());
    const std::string player = "Data/Savegame/Profile_000/Player";
    const std::vector<char> profiles = zrtest::ReadFileBytes(kProfiles);
    const std::vector<char> own = zrtest::ReadFileBytes(player);
    const auto past = fs::file_time_type::clock::now() - std::chrono::hours(24 * 365);
    const auto ageBoth = [&] {
        fs::last_write_time(kProfiles, past);
        fs::last_write_time(player, past);
    };
    ageBoth();
    ASSERT_TRUE(Manager().Save());
    EXPECT_EQ(fs::last_write_time(kProfiles), past);
    EXPECT_EQ(fs::last_write_time(player), past);

    // Damaged at the same size, cut, grown: written again.
    std::vector<char> flipped = profiles;
    flipped[flipped.size() / 2] ^= 0x10;
    std::vector<char> grown = own;
    grown.push_back(0);
    const struct {
        const char* mpName;
        std::vector<char> mvecProfiles, mvecPlayer;
    } rows[] = {{"flipped", flipped, own},
                {"cut", std::vector<char>(profiles.begin(), profiles.end() - 1), std::vector<char>(own.begin(), own.begin() + 4)},
                {"grown", profiles, grown},
                {"empty", {}, {}}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.mpName);
        zrtest::WriteFileBytes(kProfiles, row.mvecProfiles);
        zrtest::WriteFileBytes(player, row.mvecPlayer);
        ASSERT_TRUE(Manager().Save());
        EXPECT_EQ(zrtest::ReadFileBytes(kProfiles), profiles);
        EXPECT_EQ(zrtest::ReadFileBytes(player), own);
    }

    // A change is written.
    ageBoth();
    ann->mSoundConfig.muwMusicLevel = 5;
    ASSERT_TRUE(Manager().Save());
    EXPECT_NE(fs::last_write_time(kProfiles), past);
    EXPECT_NE(zrtest::ReadFileBytes(kProfiles), profiles);
    EXPECT_NE(zrtest::ReadFileBytes(player), own);
}

// What the game never writes over at a player's "Player" file (a folder he made, a FIFO, a link,
// another user's file) is left as it lies: the profiles are written without that copy, every other
// player's written, nothing left to finish; moved away, the next save writes it.
TEST_F(PlayerProfileTest, APlayersFileTakenByWhatTheGameNeverWritesOverIsPassedBy) {
    enum class Lying { kFolder, kFifo, kLink, kOthers };
    std::vector<Lying> lyings = {Lying::kFolder, Lying::kFifo, Lying::kLink};
    if (geteuid() == 0) lyings.push_back(Lying::kOthers);
    VLPlayerProfile* ann = Manager().AddProfile(L"Ann", VLPlayerProfile::Easy);
    Manager().AddProfile(L"Bob", VLPlayerProfile::Easy);
    Manager().SetActiveProfile(ann);
    ASSERT_TRUE(Manager().Save());
    const std::string annFile = "Data/Savegame/Profile_000/Player";
    const std::string bobFile = "Data/Savegame/Profile_001/Player";
    uint16_t level = 1;
    for (const Lying lying : lyings) {
        SCOPED_TRACE(static_cast<int>(lying));
        fs::remove_all(bobFile);
        switch (lying) {
            case Lying::kFolder:
                zrtest::WriteText(bobFile + "/notes.txt", "mine");
                break;
            case Lying::kFifo:
                ASSERT_EQ(mkfifo(bobFile.c_str(), 0600), 0);
                break;
            case Lying::kLink:
                fs::create_symlink("Player.mine", bobFile);
                break;
            case Lying::kOthers:
                zrtest::WriteText(bobFile, "theirs");
                ASSERT_EQ(chown(bobFile.c_str(), 65534, 65534), 0);
                break;
        }
        const auto lying0 = fs::symlink_status(bobFile).type();
        const std::vector<char> before = zrtest::ReadFileBytes(kProfiles);
        const std::vector<char> annBefore = zrtest::ReadFileBytes(annFile);
        ann->mSoundConfig.muwMusicLevel = ++level;
        zrtest::ReportLog reports;
        ASSERT_TRUE(Manager().Save());
        EXPECT_NE(zrtest::ReadFileBytes(kProfiles), before);
        EXPECT_NE(zrtest::ReadFileBytes(annFile), annBefore);
        EXPECT_EQ(fs::symlink_status(bobFile).type(), lying0);
        if (lying == Lying::kFolder) EXPECT_EQ(zrtest::ReadText(bobFile + "/notes.txt"), "mine");
        if (lying == Lying::kOthers) EXPECT_EQ(zrtest::ReadText(bobFile), "theirs");
        EXPECT_FALSE(fs::exists("Data/Savegame/Profile_001/Player.mine"));
        EXPECT_TRUE(zrtest::UnfinishedFiles("Data/Savegame").empty());
        const std::vector<std::string> messages = reports.Messages();
        EXPECT_TRUE(std::any_of(messages.begin(), messages.end(), [&](const std::string& message) {
            return message.rfind("The player file " + bobFile + " is not written: it is ", 0) == 0;
        }));
        fs::remove_all(bobFile);
        ASSERT_TRUE(Manager().Save());
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(bobFile)));
    }
}

TEST_F(PlayerProfileTest, SaveNamesThatLeaveTheProfileFolderAreDropped) {
    zrtest::WriteFileBytes("Data/Savegame/x", {1});
    VLPlayerProfile* ann = Manager().AddProfile(L"Ann", VLPlayerProfile::Easy);
    ann->CreateSaveGame(L"escape", "../x");
    ann->CreateSaveGame(L"nested", "a/b");
    ann->CreateSaveGame(L"good", "Savegame_000");
    Manager().SetActiveProfile(ann);
    ASSERT_TRUE(Manager().Save());
    Manager().Reset();
    zrtest::ReportLog reports;
    ASSERT_TRUE(Manager().Load());
    VLPlayerProfile* read = Manager().GetActiveProfile();
    ASSERT_EQ(read->GetSaveGameCount(), 1u);
    EXPECT_EQ(read->GetSaveGame(0u)->GetText(), L"good");
    EXPECT_TRUE(Manager().DeleteProfile(read));
    EXPECT_TRUE(fs::exists("Data/Savegame/x"));
}

TEST_F(PlayerProfileTest, TheKeysInUseBecomeAPresetAndDifficultiesHaveTheirTexts) {
    VLPlayerProfile profile(0, L"Ann", VLPlayerProfile::Normal);
    profile.mKeyConfig[0] = 'a';
    profile.mKeyConfig[5] = 'z';
    EXPECT_TRUE(profile.SaveKeyProfileAsDefaultSetTwo());
    EXPECT_FALSE(std::filesystem::exists(VLKeyConfig::GetPresetPath(0)));
    const std::vector<uint16_t> none(VLKeyConfig::StoredKeyCount, 0);
    VLKeyConfig read(none.data(), 2);
    read.SetToPreset(1, false);
    for (uint16_t i = 0; i < VLKeyConfig::StoredKeyCount; ++i) EXPECT_EQ(read[i], profile.mKeyConfig[i]) << i;
    EXPECT_EQ(read.muwPreset, 3u);

    campaigntest::MenuTexts texts;
    Toolbox::SetStringTableSource(&texts);
    EXPECT_EQ(VLPlayerProfile::ConvertDifficultyLevelToWideString(VLPlayerProfile::Easy), L"T34");
    EXPECT_EQ(VLPlayerProfile::ConvertDifficultyLevelToWideString(VLPlayerProfile::Normal), L"T35");
    EXPECT_EQ(VLPlayerProfile::ConvertDifficultyLevelToWideString(VLPlayerProfile::Hard), L"T36");
    EXPECT_EQ(VLPlayerProfile::ConvertDifficultyLevelToWideString(VLPlayerProfile::DifficultyLevel(7)), L"T34");
    Toolbox::SetStringTableSource(nullptr);
}

class ProfileCampaignTest : public campaigntest::CampaignTest {};

TEST_F(ProfileCampaignTest, TheCampaignsProgressIsTakenOver) {
    zrtest::GlobalOptionsDouble options;
    zrtest::Installed<VLGlobalOptionsInterface> installedOptions{&options};
    zrtest::Installed<VLCampaignInterface> installedCampaign{&Campaign()};
    fs::create_directories("Data/Savegame");
    VLPlayerProfile profile(0, L"Ann", VLPlayerProfile::Normal);
    // The play time grows by the seconds the game hands over, never by the campaign's play time
    // (the mission's length, which a load brings back from the save): a mission of 600 s, one of
    // 900 s, one counted in two parts (300 s when left for the main menu, the 120 s played after
    // it was continued when it ends, its length then 420 s).
    struct Case {
        int32_t alive, killed, playTime;
        uint32_t played;
        uint32_t share, totalTime;
    };
    const Case cases[] = {{3, 1, 600, 600, 75, 600},  {1, 2, 900, 900, 33, 1500}, {0, 0, 0, 0, 0, 1500},
                          {2, 0, 10, 10, 100, 1510}, {1, 1, 300, 300, 50, 1810}, {1, 1, 420, 120, 50, 1930}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.playTime);
        Campaign().SetValue(VLCampaignValue(1), 250);
        Campaign().SetValue(VLCampaignValue(2), 4200);
        Campaign().SetValue(VLCampaignValue(4), c.alive);
        Campaign().SetValue(VLCampaignValue(5), c.killed);
        Campaign().SetValue(VLCampaignValue(6), c.playTime);
        profile.SynchronizeWithCampaign(c.played);
        EXPECT_EQ(profile.GetSparedShare(), c.share);
        EXPECT_EQ(profile.GetPlayTime(), c.totalTime);
        EXPECT_EQ(profile.GetMoney(), 250u);
        EXPECT_EQ(profile.GetScore(), 4200u);
        EXPECT_EQ(profile.GetProgression(), Campaign().GetProgression());
    }
}

}  // namespace
