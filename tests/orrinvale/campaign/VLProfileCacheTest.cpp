// The design-table cache "profile.cpf": the byte form of each section, numbers recomputed on
// every pass, the soldier's flag byte, hit chances column by column, every phase flag kept; the
// demo's tables through the cache and back; a damaged cache reported and rebuilt from the tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "orrinvale/campaign/VLProfileManager.h"
#include "tests/support/DesignTables.h"
#include "tests/support/FileBytes.h"
#include "tests/support/ReportLog.h"
#include "zozorev/core/KXFile.h"
#include "zozorev/core/Toolbox.h"

namespace {

using Bytes = std::vector<uint8_t>;

// What a section (or the whole cache) writes.
Bytes Written(VLProfileManager& manager, bool (VLProfileManager::*serialize)(KXFile&)) {
    {
        // The inner block ends the file object before the bytes are read back, so that nothing
        // written is still waiting in a buffer.
        KXFile file("section.bin", KXFile::ModeWrite);
        EXPECT_TRUE((manager.*serialize)(file));
    }
    return zrtest::ReadBytes("section.bin");
}

// The bytes read back into the manager; the result of the section.
bool ReadBack(VLProfileManager& manager, bool (VLProfileManager::*serialize)(KXFile&), const Bytes& bytes) {
    // Shares "section.bin" with Written. Passing Written's result straight in works, because its
    // bytes are already in memory when the file is written over.
    zrtest::WriteBytes("section.bin", bytes);
    KXFile file("section.bin", KXFile::ModeRead);
    // The same member function reads or writes according to the file's mode, which is why one
    // pointer type serves both helpers.
    return (manager.*serialize)(file);
}

// Lowest byte first: {1, 0, 0, 0} gives 1. The top byte is widened to unsigned before its shift,
// since a value from 0x80 up would otherwise run into the sign bit of an int. The caller must make
// sure that four bytes exist from `at`.
uint32_t Word(const Bytes& bytes, size_t at) {
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}
uint16_t Half(const Bytes& bytes, size_t at) { return static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8); }

class ProfileCacheTest : public testing::Test {
protected:
    // Runs after the test's own local managers are gone, and clears the static chunk state and
    // instance that a failed read could leave behind.
    void TearDown() override {
        Toolbox::ResetChunks();
        VLProfileManager::ResetInstance();
    }
};

TEST_F(ProfileCacheTest, WeaponAndBowRecordsHaveTheirFixedSizes) {
    VLProfileManager manager;
    manager.marrayHtHWeapons.InsertLast(new VLHtHWeaponProfile());
    manager.marrayHtHWeapons.InsertLast(new VLHtHWeaponProfile());
    manager.marrayBows.InsertLast(new VLBowProfile());
    // Four bytes of count, then the records: 4 + 2 * 348 = 700 bytes. A field added, dropped or
    // widened in the cache form changes these sizes and shows up here.
    EXPECT_EQ(4u + 2 * 348, Written(manager, &VLProfileManager::SerializeHandToHandWeapon).size());
    EXPECT_EQ(4u + 81, Written(manager, &VLProfileManager::SerializeShootWeapon).size());
}

TEST_F(ProfileCacheTest, AnEmptyTableIsACountOfZero) {
    VLProfileManager manager;
    EXPECT_EQ((Bytes{0, 0, 0, 0}), Written(manager, &VLProfileManager::SerializeCivilians));
    manager.marrayCivilians.InsertLast(new VLCivilianProfile());
    // Reading replaces the table and does not add to it: the civilian inserted above must be gone
    // after a count of zero.
    EXPECT_TRUE(ReadBack(manager, &VLProfileManager::SerializeCivilians, {0, 0, 0, 0}));
    EXPECT_EQ(0, manager.marrayCivilians.GetSize());
}

TEST_F(ProfileCacheTest, ATextOfLengthZeroIsTwoZeroBytes) {
    VLProfileManager manager;
    auto* civilian = new VLCivilianProfile();
    civilian->mstrKey = "ab";
    manager.marrayCivilians.InsertLast(civilian);
    const Bytes bytes = Written(manager, &VLProfileManager::SerializeCivilians);
    // The count 1 in four bytes, the key's length 2 in two bytes, then 'a' and 'b' with no
    // terminator. The empty texts after it are a bare length of zero.
    EXPECT_EQ((Bytes{1, 0, 0, 0, 2, 0, 'a', 'b', 0, 0, 0, 0}), Bytes(bytes.begin(), bytes.begin() + 12));
}

TEST_F(ProfileCacheTest, CharactersAreNumberedAgainOnEveryPass) {
    VLProfileManager manager;
    for (int i = 0; i < 3; ++i) {
        auto* character = new VLCharacterProfile();
        // Values that cannot come out of the numbering, so a pass that left them alone would be
        // noticed.
        character->mlNumber = 40 + i;
        character->muwPortraitPriority = 7;
        character->mstrKey = "K" + std::to_string(i);
        manager.marrayCharacters.InsertLast(character);
    }
    const Bytes bytes = Written(manager, &VLProfileManager::SerializeCharacters);
    // Writing changes the manager's own records too: the three characters become numbers -1, 0 and
    // 1 with priorities 11, 10 and 9, whatever they held before.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(i - 1, manager.marrayCharacters[i]->mlNumber);
        EXPECT_EQ(11 - i, manager.marrayCharacters[i]->muwPortraitPriority);
    }
    VLProfileManager read;
    ASSERT_TRUE(ReadBack(read, &VLProfileManager::SerializeCharacters, bytes));
    ASSERT_EQ(3, read.marrayCharacters.GetSize());
    // The reading side must arrive at the same numbers by place in the table, while the key comes
    // from the file.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(i - 1, read.marrayCharacters[i]->mlNumber);
        EXPECT_EQ(11 - i, read.marrayCharacters[i]->muwPortraitPriority);
        EXPECT_EQ("K" + std::to_string(i), read.marrayCharacters[i]->mstrKey);
    }
}

TEST_F(ProfileCacheTest, SoldierFlagsAreBitsZeroToFiveOfOneByte) {
    VLProfileManager manager;
    auto* soldier = new VLSoldierProfile();
    soldier->mstrKey = "s";
    soldier->mulFlags = VLSoldierProfile::FlagRider | VLSoldierProfile::FlagVIP;
    manager.marraySoldiers.InsertLast(soldier);
    const Bytes bytes = Written(manager, &VLProfileManager::SerializeSoldiers);
    // The count, three texts (3 + 2 + 2 bytes), five values, line fighting, three values, the
    // rank, the exclamation and the order value come first.
    const size_t flags = 4 + 7 + 10 + 1 + 6 + 4 + 4 + 2;
    // Rider is bit 1 and VIP is bit 3: 2 + 8 = 0x0A.
    EXPECT_EQ(0x0A, bytes[flags]);
    VLProfileManager read;
    ASSERT_TRUE(ReadBack(read, &VLProfileManager::SerializeSoldiers, bytes));
    ASSERT_EQ(1, read.marraySoldiers.GetSize());
    EXPECT_EQ(VLSoldierProfile::FlagRider | VLSoldierProfile::FlagVIP, read.marraySoldiers[0]->mulFlags);
    // Each of the six flags has its bit.
    const uint32_t bits[] = {VLSoldierProfile::FlagCamp,  VLSoldierProfile::FlagRider, VLSoldierProfile::FlagHeavy,
                             VLSoldierProfile::FlagVIP,   VLSoldierProfile::FlagFifth, VLSoldierProfile::FlagSixth};
    for (uint32_t bit = 0; bit < 6; ++bit) {
        // The soldier is still the record in the manager's table, so a change here is in the next
        // write. The flag byte stays at the same offset because no text changes.
        soldier->mulFlags = bits[bit];
        EXPECT_EQ(1u << bit, Written(manager, &VLProfileManager::SerializeSoldiers)[flags]) << bit;
    }
}

TEST_F(ProfileCacheTest, HitChancesAreStoredColumnByColumn) {
    VLProfileManager manager;
    auto* bow = new VLBowProfile();
    for (uint16_t row = 0; row < 3; ++row) {
        // Each cell gets a value of its own, 0 to 5, 10 to 15 and 20 to 25, so that swapped rows
        // and columns cannot pass.
        for (uint16_t column = 0; column < 6; ++column) bow->mShootTypes[0].muwHitChance[row][column] = 10 * row + column;
    }
    manager.marrayBows.InsertLast(bow);
    const Bytes bytes = Written(manager, &VLProfileManager::SerializeShootWeapon);
    // After the count and the normal range: for each column, rows 0, 1 and 2.
    for (uint16_t column = 0; column < 6; ++column) {
        for (uint16_t row = 0; row < 3; ++row) {
            // Row 2 of column 1 lies at 4 + 2 + 2 * (3 * 1 + 2) = 16 and holds 21. Stored row by
            // row, that place would hold 5.
            EXPECT_EQ(10 * row + column, Half(bytes, 4 + 2 + 2 * (3 * column + row))) << row << "," << column;
        }
    }
    VLProfileManager read;
    ASSERT_TRUE(ReadBack(read, &VLProfileManager::SerializeShootWeapon, bytes));
    zrtest::ExpectSameRecord(*bow, *read.marrayBows[0]);
}

// Missions refer to characters, so these tests start from a manager with three of them, at places
// 0 to 2.
class MissionCacheTest : public ProfileCacheTest {
protected:
    void SetUp() override {
        for (const char* name : {"First", "Second", "Third"}) {
            auto* character = new VLCharacterProfile();
            character->mstrName = name;
            mManager.marrayCharacters.InsertLast(character);
        }
    }
    VLMissionProfile& AddMission() {
        auto* mission = new VLMissionProfile();
        mission->meType = VLMissionProfile::TypePseudo;  // no beam-me read
        mManager.marrayMissions.InsertLast(mission);
        return *mission;
    }
    // The characters, then the missions, read into a fresh manager.
    bool ReadIntoFresh(VLProfileManager& read, const Bytes& missions) {
        // The characters have to be read first: a mission stores only places in the character
        // table, and these are checked against and turned into pointers to the records of the
        // manager being read.
        EXPECT_TRUE(ReadBack(read, &VLProfileManager::SerializeCharacters,
                             Written(mManager, &VLProfileManager::SerializeCharacters)));
        return ReadBack(read, &VLProfileManager::SerializeMissions, missions);
    }

    VLProfileManager mManager;
};

TEST_F(MissionCacheTest, RequiredCharactersAreTheirPlacesAndEveryPhaseFlagIsKept) {
    VLMissionProfile& mission = AddMission();
    // Out of table order and with a gap, so the list must keep its own order and its empty entry:
    // 2, none, 0.
    mission.mvecRequiredCharacters = {mManager.marrayCharacters[2], nullptr, mManager.marrayCharacters[0]};
    mission.mbPhaseRestriction = true;
    mission.mabAllowedInPhase[3] = true;
    mission.mabAllowedInPhase[9] = true;
    mission.mbObligatory = true;
    mission.mvecRequiredPlayed = {0x3141, 0x3242};
    // A negative value, so that a lost sign would show in the record comparison.
    mission.mcAresOnWin = -1;
    mission.mstrRedMusicLoop = "Fight";
    const Bytes bytes = Written(mManager, &VLProfileManager::SerializeMissions);
    // After the count, the identifier, three empty texts, the type, the location, the map choice,
    // the age limit, the obligatory flag, the production time, the money, the two lists (2 and 0
    // identifiers) and four values: the required characters.
    const size_t characters = 4 + 4 + 6 + 4 + 4 + 1 + 2 + 1 + 2 + 8 + (4 + 8) + 4 + 8;
    EXPECT_EQ(3u, Word(bytes, characters));
    EXPECT_EQ(2u, Word(bytes, characters + 4));
    // The empty entry is stored as a place with all bits set, which no table place uses.
    EXPECT_EQ(0xFFFFFFFFu, Word(bytes, characters + 8));
    EXPECT_EQ(0u, Word(bytes, characters + 12));
    VLProfileManager read;
    ASSERT_TRUE(ReadIntoFresh(read, bytes));
    ASSERT_EQ(1, read.marrayMissions.GetSize());
    zrtest::ExpectSameRecord(mission, *read.marrayMissions[0]);
    // The pointer must lead into the new manager's own table, not to the source's character with
    // the same contents.
    EXPECT_EQ(read.marrayCharacters[2], read.marrayMissions[0]->mvecRequiredCharacters[0]);
    EXPECT_TRUE(read.marrayMissions[0]->mabAllowedInPhase[9]);
}

TEST_F(MissionCacheTest, ACharacterPlaceOutsideTheTableFailsTheSection) {
    VLMissionProfile& mission = AddMission();
    mission.mvecRequiredCharacters = {mManager.marrayCharacters[1]};
    // Not const, because one byte is changed below.
    Bytes bytes = Written(mManager, &VLProfileManager::SerializeMissions);
    // The same layout as in the test above, but with both identifier lists empty: the count of
    // required characters is at 52 and the first place at 56.
    const size_t place = 4 + 4 + 6 + 4 + 4 + 1 + 2 + 1 + 2 + 8 + 4 + 4 + 8 + 4;
    ASSERT_EQ(1u, Word(bytes, place));
    // Places are stored lowest byte first, so this turns place 1 into 3, the first one past a
    // table of three characters.
    bytes[place] = 3;
    zrtest::ReportLog reports;
    VLProfileManager read;
    EXPECT_FALSE(ReadIntoFresh(read, bytes));
    EXPECT_EQ((std::vector<std::string>{"Serialize failed reason is a character place outside the character table"}),
              reports.Messages());
}

TEST_F(ProfileCacheTest, ACountLargerThanTheFileFailsWithoutMakingRecords) {
    zrtest::ReportLog reports;
    VLProfileManager read;
    // A count of 0x7FFFFFFF with three bytes behind it. It has to be turned down before any record
    // is made, or the read would try to create over two billion of them.
    EXPECT_FALSE(ReadBack(read, &VLProfileManager::SerializeHandToHandWeapon, {0xFF, 0xFF, 0xFF, 0x7F, 1, 2, 3}));
    EXPECT_EQ(0, read.marrayHtHWeapons.GetSize());
    EXPECT_EQ((std::vector<std::string>{"Serialize failed reason is a record count larger than the file"}),
              reports.Messages());
}

// --- The demo's tables through the cache --------------------------------------------------------------

class DemoCacheTest : public ProfileCacheTest {
protected:
    void SetUp() override {
        zrtest::WriteDemoTables("Configuration");
        // The tables are also read without the manager; this copy is the reference against which
        // imported, cached and rebuilt records are compared.
        zrtest::ReadDemoTables(mSource);
    }
    designtables::Tables mSource;
};

TEST_F(DemoCacheTest, TheTablesGoThroughTheCacheUnchangedAndTheCacheIsWrittenAgainAlike) {
    {
        // The first manager has the tables to work from and writes the cache. It lives in a block
        // of its own, because its destructor must clear the static instance before a second
        // manager is made.
        VLProfileManager imported("Configuration");
        EXPECT_TRUE(imported.mvecWarnings.empty());
        zrtest::ExpectSameTables(mSource, imported);
        EXPECT_EQ(&imported, VLProfileManager::mpInstance);
    }
    EXPECT_EQ(nullptr, VLProfileManager::mpInstance);
    const Bytes cache = zrtest::ReadBytes("Configuration/profile.cpf");
    ASSERT_FALSE(cache.empty());
    // The tables are no longer needed: the cache alone gives the same records, phase 9 included.
    for (const char* table : {"Hand To Hand Weapon.csv", "Shoot Weapon.csv", "characters.csv", "soldiers.csv",
                              "Missions.csv", "civilians.csv"}) {
        // With the tables gone, records that match the reference can only have come from the
        // cache.
        std::filesystem::remove(std::string("Configuration/") + table);
    }
    VLProfileManager cached("Configuration");
    zrtest::ExpectSameTables(mSource, cached);
    ASSERT_TRUE(cached.marrayMissions[4]->mabAllowedInPhase[9]);
    // Writing what was read must give the same bytes, so the cache form loses nothing and does not
    // drift from one pass to the next.
    EXPECT_EQ(cache, Written(cached, &VLProfileManager::Serialize));
}

TEST_F(DemoCacheTest, ACacheCutAnywhereFailsToReadWithAReport) {
    { VLProfileManager imported("Configuration"); }
    // Not const, because fmemopen takes a pointer to writable memory even when it only reads.
    Bytes cache = zrtest::ReadBytes("Configuration/profile.cpf");
    // Every length short of the whole is tried, from 0 to size - 1; the full length is left out
    // since it would read correctly.
    for (size_t length = 0; length < cache.size(); ++length) {
        // A new log and a new manager for every cut, so that a report or record of an earlier one
        // cannot stand in for this one.
        zrtest::ReportLog reports;
        VLProfileManager read;
        // Read from memory: thousands of cuts.
        FILE* stream = length > 0 ? fmemopen(cache.data(), length, "rb") : std::fopen("section.bin", "wb+");
        ASSERT_NE(nullptr, stream);
        {
            // The inner block ends the file object before the stream under it is closed.
            KXFile file(stream, true);
            EXPECT_FALSE(read.Serialize(file)) << length;
        }
        std::fclose(stream);
        // Failing is not enough: each cut must also leave a report, and none of the reports may be
        // fatal, because a bad cache can be made again.
        ASSERT_FALSE(reports.mvecReports.empty()) << length;
        for (const zrtest::Report& report : reports.mvecReports) ASSERT_FALSE(report.mbFatal) << length;
    }
}

TEST_F(DemoCacheTest, ADamagedCacheIsReportedAndMadeAgainFromTheTables) {
    { VLProfileManager imported("Configuration"); }
    const Bytes cache = zrtest::ReadBytes("Configuration/profile.cpf");
    // An empty file, one shorter than a four-byte count, one cut well inside the records, and one
    // that lacks just its last byte.
    for (const size_t length : {size_t{0}, size_t{3}, cache.size() / 3, cache.size() - 1}) {
        zrtest::WriteBytes("Configuration/profile.cpf", Bytes(cache.begin(), cache.begin() + static_cast<long>(length)));
        zrtest::ReportLog reports;
        VLProfileManager rebuilt("Configuration");
        zrtest::ExpectSameTables(mSource, rebuilt);
        const std::vector<std::string> messages = reports.Messages();
        // The message is searched for among all the reports, as the failed read adds its own.
        EXPECT_NE(messages.end(), std::find(messages.begin(), messages.end(),
                                            "The design-table cache Configuration/profile.cpf cannot be read: it is "
                                            "made again from the tables"))
            << length;
        // The new cache must match the first byte for byte; it also gives the next round a whole
        // file in place of the cut one.
        EXPECT_EQ(cache, zrtest::ReadBytes("Configuration/profile.cpf")) << length;
    }
}

// The cache is written into memory first, then replaces its file whole: a cache that cannot be
// written is reported, leaves nothing beside, and the tables serve the run as they came through it.
TEST_F(DemoCacheTest, ACacheThatCannotBeWrittenLeavesTheImportedTables) {
    // A folder at the cache's path makes the final rename fail, whatever rights the test runs
    // with.
    std::filesystem::create_directories("Configuration/profile.cpf");
    zrtest::ReportLog reports;
    VLProfileManager manager("Configuration");
    zrtest::ExpectSameTables(mSource, manager);
    // The number -1 is given to the first character by a pass through the cache form, so it shows
    // that the records went through that pass although no file came of it.
    EXPECT_EQ(-1, manager.marrayCharacters[0]->mlNumber);
    size_t failures = 0;
    // Only the start of the message is compared, because the system's reason for the failure
    // follows it. Each match adds 1, so the check below also catches a failure reported twice.
    for (const std::string& message : reports.Messages())
        failures += message.rfind("The file 'Configuration/profile.cpf' could not be written (rename: ", 0) == 0;
    EXPECT_EQ(failures, 1u);
    // The folder must still be there: the failed write may not remove what stands at its target.
    EXPECT_TRUE(std::filesystem::is_directory("Configuration/profile.cpf"));
    EXPECT_TRUE(zrtest::UnfinishedFiles("Configuration").empty());
}

}  // namespace
