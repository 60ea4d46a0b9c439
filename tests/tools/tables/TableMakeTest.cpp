// The table generator: readable record blocks into the six comma-separated tables, each field in
// its column (one golden row per table), read back by the game's own import field by field and
// without a warning; the demo's tables as the later issues need them; faults of the sources.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "orrinvale/campaign/VLProfileManager.h"
#include "tests/support/DesignTables.h"
#include "tests/support/SeedCorpus.h"
#include "tools/tables/DesignTableWriter.h"
#include "zozorev/core/Toolbox.h"

namespace {

// One record of each table with a value in every field that has a column.
const char* const kSource = R"(# one record of each table
weapon
ranges: 1, 2, 3, 4
protection from above: 5
front protection: -6
protection 11-14: 7
back protection: 8
protection 2-5: 9
parry value: 10
missile protection: 11
charge weapon: yes
shield: no
shield height: 14
shield width: 15
strike 0: legs, 16, 17, 18, 19, false circle, right, 20, 21, 22, 23, 24, 25
strike 9: Throat, 1, 2, 3, 4, Lateral, left, 5, 6, 7, 8, 9, 10

bow
normal range: 100
normal hit-chance row 0: 1, 2, 3, 4, 5, 6
normal hit-chance row 1: 7, 8, 9, 10, 11, 12
normal hit-chance row 2: 13, 14, 15, 16, 17, 18
normal damage: 19
long shots allowed: yes
long range: 21
long hit-chance row 0: 22, 23, 24, 25, 26, 27
long hit-chance row 1: 28, 29, 30, 31, 32, 33
long hit-chance row 2: 34, 35, 36, 37, 38, 39
long damage: 40

character the first
key: First
name: Le premier
alternate sprite name: Other
VIP: yes
shooting level: 4
fighting level: 5
endurance: 6
exclamation identifier: AbCd
hand-to-hand weapon number: 1
bow number: 1
actions: bow, hit hard, tall piers carry
ammunition: 11, 13, 15
contextual actions: climb, jump, kill on ground, test
sprite size class: 20
box: -21, -22, 23, 24
placement vector: 25, -26
concussion healing speed: 27
weapon material: steel and wood
armour material: plate
forest visibility: 30
town visibility: 31

soldier
key: soldier
name: Soldier
third name: Third
life points: 3
IQ: 4
battle value: 5
answer value: 6
pride: 7
line fighting: yes
shooting level: 9
fighting level: 10
endurance: 11
rank: knight
exclamation identifier: NONE
order value: 14
camp: yes
rider: no
heavy: yes
VIP: no
fifth flag: yes
question values: 22, 21, 20, 23
sixth flag: yes
hand-to-hand weapon number: 1
bow number: 0
sprite size class: 27
box: 28, 29, 30, 31
vector: 32, 33
concussion healing speed: 34
weapon material: cast iron
armour material: chainmail

mission
identifier: A1
level name: Level
mission name: Mission
third name: Third
mission type: tactical
location: Cross 3
campaign-map choice: yes
age limit: 7
obligatory: yes
production time: 9
minimum money: 11
maximum money: 12
missions required played: A1, b2
missions required not played: A1
minimum gang: 15
maximum gang: 16
access chance: 17
priority: 18
required characters: le PREMIER, Le premier
phase restriction: yes
allowed in phase: yes, no, no, no, no, no, no, no, no, yes
ARES on win: -1
ARES on loss: 32
ARES when aged: -128
campaign values: 34, 35, 36, 37, 38, 39, 40
green music loop: Green
yellow music loop: Yellow
red music loop: Red

mission
identifier: b2
mission type: historical
location: Elmswold

civilian
key: peasant
name: Peasant
third name: Third
civilian type: old man
attitude: hostile
exclamation identifier: ab
)";

// This returns void because the ASSERT macros need it. A failed one leaves this helper but not the
// test that called it, which then goes on with unfinished tables.
void ReadSource(const std::string& text, designtables::Tables& tables) {
    std::string error;
    ASSERT_TRUE(designtables::ReadSource(text, tables, error)) << error;
    // Finish comes after the whole text is read, since a record may name a later one: mission A1
    // requires b2, which stands below it in kSource.
    ASSERT_TRUE(designtables::Finish(tables, error)) << error;
}

// getline drops the line ends and gives no extra line after a closing one, so the number of lines
// equals the number of rows in the table.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

class TableMakeTest : public testing::Test {
protected:
    // Both resets act on state that outlives the test's own objects. TearDown runs after a failed
    // test too, so the next one does not start with the tables of the last.
    void TearDown() override {
        Toolbox::ResetChunks();
        VLProfileManager::ResetInstance();
    }
};

// The numbers in kSource mostly differ within a record, so a value in the wrong column shows up in
// the golden row. Some fields also change on the way: the ammunition 11, 13, 15 is spread between
// the three actions, the question values 22, 21, 20, 23 come out as 20, 21, 22, 23, the keywords
// Throat and Lateral become lower case, and 'le PREMIER' is written as the name of the character
// it matches.
TEST_F(TableMakeTest, EachFieldStandsInItsColumn) {
    designtables::Tables tables;
    ReadSource(kSource, tables);
    std::vector<designtables::TableFile> files;
    std::string error;
    ASSERT_TRUE(designtables::FormatTables(tables, files, error)) << error;
    // The loop below indexes goldens by file, so a different count has to stop the test here.
    ASSERT_EQ(6u, files.size());
    // One expected file: its name, how many header rows come before the data, and the data rows in
    // full.
    struct Golden {
        const char* mpFile;
        size_t mulHeaders;
        std::vector<std::string> mvecRows;
    };
    // The source gives strikes 0 and 9 alone, so the row must hold eight default strikes, 1 to 8,
    // between them. Each takes 13 cells, two strikes to a line here, which keeps strike 9 in its
    // own columns.
    const std::string unusedStrikes =
        ",head,0,0,0,0,straight,none,0,0,0,0,0,0,head,0,0,0,0,straight,none,0,0,0,0,0,0"
        ",head,0,0,0,0,straight,none,0,0,0,0,0,0,head,0,0,0,0,straight,none,0,0,0,0,0,0"
        ",head,0,0,0,0,straight,none,0,0,0,0,0,0,head,0,0,0,0,straight,none,0,0,0,0,0,0"
        ",head,0,0,0,0,straight,none,0,0,0,0,0,0,head,0,0,0,0,straight,none,0,0,0,0,0,0";
    // The order is that in which FormatTables returns the files, as both lists are walked with one
    // index. The second mission, b2, sets just its identifier, type and location, so its row shows
    // what the other fields default to: empty text, 0 or no.
    const Golden goldens[] = {
        {"Hand To Hand Weapon.csv", 3,
         {"1,2,3,4,5,-6,7,8,9,10,11,yes,no,14,15,legs,16,17,18,19,false circle,right,20,21,22,23,24,25" + unusedStrikes +
          ",throat,1,2,3,4,lateral,left,5,6,7,8,9,10"}},
        {"Shoot Weapon.csv", 2,
         {"100,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,yes,21,22,23,24,25,26,27,28,29,30,31,32,33,34,35,36,37,38,"
          "39,40"}},
        {"characters.csv", 1,
         {"First,Le premier,Other,yes,4,5,6,AbCd,1,1,bow,11,hit hard,13,tall piers carry,15,climb,jump,kill on ground,"
          "test,20,-21,-22,23,24,25,-26,27,steel and wood,plate,30,31"}},
        {"soldiers.csv", 1,
         {"soldier,Soldier,Third,3,4,5,6,7,yes,9,10,11,knight,NONE,14,yes,no,yes,no,yes,20,21,22,23,yes,1,0,27,28,29,30,"
          "31,32,33,34,cast iron,chainmail"}},
        {"Missions.csv", 2,
         {"A1,Level,Mission,Third,tactical,Cross 3,yes,7,yes,9,,11,12,A1-b2,A1,15,16,17,18,Le premier-Le premier,yes,yes,"
          "no,no,no,no,no,no,no,no,yes,-1,32,-128,34,35,36,37,38,39,40,Green,Yellow,Red",
          "b2,,,,historical,Elmswold,no,0,no,0,,0,0,,,0,0,0,0,,no,no,no,no,no,no,no,no,no,no,no,0,0,0,0,0,0,0,0,0,0,,,"}},
        {"civilians.csv", 1, {"peasant,Peasant,Third,old man,hostile,ab"}},
    };
    for (size_t i = 0; i < files.size(); ++i) {
        const Golden& golden = goldens[i];
        EXPECT_EQ(golden.mpFile, files[i].mstrName);
        const std::vector<std::string> lines = Lines(files[i].mstrText);
        // Besides finding missing or extra rows, this stops the test before the loops below could
        // index past the end of lines.
        ASSERT_EQ(golden.mulHeaders + golden.mvecRows.size(), lines.size()) << golden.mpFile;
        for (size_t row = 0; row < golden.mvecRows.size(); ++row) {
            EXPECT_EQ(golden.mvecRows[row], lines[golden.mulHeaders + row]) << golden.mpFile;
        }
        // Every header row begins with a cell: the game drops rows that begin with an empty one.
        for (size_t row = 0; row < golden.mulHeaders; ++row) EXPECT_NE(',', lines[row].front()) << golden.mpFile;
    }
}

// The tables are written and read back twice: first by a direct import of the comma-separated
// files, then by a manager constructed on the directory.
TEST_F(TableMakeTest, TheGamesImportReadsEveryFieldBackWithoutAWarning) {
    designtables::Tables tables;
    ReadSource(kSource, tables);
    // The directory is made first because WriteTables is handed an existing one here.
    std::filesystem::create_directories("tables");
    std::string error;
    ASSERT_TRUE(designtables::WriteTables(tables, "tables", error)) << error;
    VLProfileManager manager;
    manager.ImportFromDirectory("tables");
    // The streamed text is evaluated only when the expectation fails, that is when there is a
    // warning, so front() is not called on an empty list.
    EXPECT_TRUE(manager.mvecWarnings.empty()) << manager.mvecWarnings.front();
    zrtest::ExpectSameTables(tables, manager, {false, false});
    // Through the cache, the characters are numbered as the generator numbers them.
    VLProfileManager cached("tables");
    zrtest::ExpectSameTables(tables, cached);
}

// This is the same round trip with the demo's own records. The expected side comes straight from
// the sources and the other side through the written files and the manager, so a field lost in
// writing or in reading shows as a difference.
TEST_F(TableMakeTest, TheDemosTablesReadBackFieldByFieldWithoutAWarning) {
    designtables::Tables tables;
    zrtest::ReadDemoTables(tables);
    zrtest::WriteDemoTables("Data/Configuration");
    VLProfileManager manager("Data/Configuration");
    EXPECT_TRUE(manager.mvecWarnings.empty()) << manager.mvecWarnings.front();
    zrtest::ExpectSameTables(tables, manager);
}

TEST_F(TableMakeTest, TheDemosTablesHoldWhatTheGameAndItsLaterPartsExpect) {
    designtables::Tables tables;
    zrtest::ReadDemoTables(tables);
    // The hero's guises at 0 and 1; the companions and peasants by their keys.
    const std::vector<std::pair<std::string, std::string>> characters = {
        {"OrrinVale", "Orrin des champs"}, {"OrrinTown", "Orrin des villes"}, {"TallPiers", "Grand Piers"},
        {"HalRedmayne", "Hal Redmayne"},   {"Brother Amyas", "Frere Amyas"},  {"Pelhame", "Pelham"},
        {"LadyElowen", "Lady Elowenne"},   {"BandManA", "Paysan A"},          {"BandManB", "Paysan B"},
        {"BandManC", "Paysan C"}};
    // The order matters as well as the names, since records are compared by position. The count is
    // asserted first so that the index stays inside both lists.
    ASSERT_EQ(characters.size(), tables.mvecCharacters.size());
    std::set<uint32_t> exclamationHighHalves;
    for (size_t i = 0; i < characters.size(); ++i) {
        EXPECT_EQ(characters[i].first, tables.mvecCharacters[i]->mstrKey);
        EXPECT_EQ(characters[i].second, tables.mvecCharacters[i]->mstrName);
        // The first seven entries, up to LadyElowen, are VIPs; the three BandMan records are not.
        EXPECT_EQ(i < 7, tables.mvecCharacters[i]->mbVIP) << characters[i].first;
        // Only the upper 16 bits go into the set. A set drops duplicates, so it ends with as many
        // entries as there are characters only if no two of them share that half.
        exclamationHighHalves.insert(tables.mvecCharacters[i]->mulExclamationId >> 16);
    }
    EXPECT_EQ(characters.size(), exclamationHighHalves.size());
    // Soldiers and civilians of every kind the brains tell apart.
    std::set<uint32_t> ranks;
    uint32_t flags = 0;
    for (const auto& soldier : tables.mvecSoldiers) {
        ranks.insert(soldier->meRank);
        // The flags of the soldiers are gathered with OR, so a bit counts as present when at least
        // one soldier has it.
        flags |= soldier->mulFlags;
    }
    // Comparing whole sets fails both when a rank is missing and when an unexpected one appears.
    EXPECT_EQ((std::set<uint32_t>{0, 1, 2}), ranks);
    // 0xFC000000 is bits 26 to 31: each of these six is set on some soldier, and no soldier sets a
    // lower bit.
    EXPECT_EQ(0xFC000000u, flags);
    std::set<uint32_t> civilianTypes;
    for (const auto& civilian : tables.mvecCivilians) civilianTypes.insert(civilian->meType);
    EXPECT_EQ((std::set<uint32_t>{0, 1, 2, 3, 4, 5}), civilianTypes);
    // The camp first; Thornbury, offered before the first phase only, leads to phase 1, where the
    // raid on the tithe barn, on Thornbury's level with its own mission file, is chosen on the
    // campaign map and ends the campaign (phase 9); the later chapters need the raid played; the
    // bonus mission, last, is never offered (it needs itself played) and is forced after the final
    // mission.
    ASSERT_EQ(6u, tables.mvecMissions.size());
    const VLMissionProfile& bonus = *tables.mvecMissions.back();
    EXPECT_EQ("Elmswold", bonus.mstrLevelName);
    EXPECT_EQ("ElmswoldOutro", bonus.mstrMissionName);
    // The list holds the mission's own identifier and nothing else, which is a condition it cannot
    // meet before it has been played.
    EXPECT_EQ(std::vector<uint32_t>{bonus.mulMissionId}, bonus.mvecRequiredPlayed);
    EXPECT_NE(8u, bonus.meLocation);
    const VLMissionProfile& camp = *tables.mvecMissions[0];
    // Location 8 belongs to the camp; the checks on the bonus mission and on the later chapters
    // make sure that they do not take it.
    EXPECT_EQ(8u, camp.meLocation);
    EXPECT_EQ("Elmswold", camp.mstrLevelName);
    const VLMissionProfile& thornbury = *tables.mvecMissions[1];
    // An identifier packs its letter in the low byte and its digit character in the next: 'T' is
    // 84 and '1' is 49, so T1 is 84 + 256 * 49 = 12628.
    const uint32_t thornburyId = 'T' + 256 * '1';
    EXPECT_EQ(thornburyId, thornbury.mulMissionId);
    EXPECT_EQ("Thornbury", thornbury.mstrMissionName);
    EXPECT_EQ("ThornburyQuiet", thornbury.mstrGreenMusicLoop);
    // The win value is the phase that the mission leads to: 1 here, which is the one phase that
    // allows the raid below. Changing either without the other would break the chain.
    EXPECT_EQ(1, thornbury.mcAresOnWin);
    EXPECT_EQ(-1, thornbury.mcAresOnLoss);
    EXPECT_FALSE(thornbury.mbCampaignMapChoice);
    EXPECT_TRUE(thornbury.mvecRequiredPlayed.empty());
    EXPECT_TRUE(thornbury.mvecRequiredNotPlayed.empty());
    EXPECT_TRUE(thornbury.mbPhaseRestriction);
    // The restriction is on and no phase is allowed, so none of the numbered phases can offer
    // Thornbury.
    for (uint32_t phase = 0; phase < VLMissionProfile::PhaseCount; ++phase) EXPECT_FALSE(thornbury.mabAllowedInPhase[phase]);
    const VLMissionProfile& raid = *tables.mvecMissions[2];
    const uint32_t raidId = 'A' + 256 * '1';
    EXPECT_EQ(raidId, raid.mulMissionId);
    EXPECT_EQ("Thornbury", raid.mstrLevelName);
    EXPECT_EQ("TitheBarn", raid.mstrMissionName);
    EXPECT_EQ(0u, raid.meType);
    EXPECT_TRUE(raid.mbCampaignMapChoice);
    EXPECT_EQ(std::vector<uint32_t>{thornburyId}, raid.mvecRequiredPlayed);
    EXPECT_TRUE(raid.mvecRequiredNotPlayed.empty());
    EXPECT_TRUE(raid.mbPhaseRestriction);
    // Exactly one entry is true, phase 1; a second allowed phase would fail just as a missing one
    // would.
    for (uint32_t phase = 0; phase < VLMissionProfile::PhaseCount; ++phase) EXPECT_EQ(phase == 1, raid.mabAllowedInPhase[phase]);
    EXPECT_EQ(9, raid.mcAresOnWin);
    EXPECT_EQ(-1, raid.mcAresOnLoss);
    std::set<uint32_t> types;
    // The loop starts after the camp, Thornbury and the raid, and i + 1 leaves out the bonus
    // mission at the end. With six missions it visits 3 and 4.
    for (size_t i = 3; i + 1 < tables.mvecMissions.size(); ++i) {
        const VLMissionProfile& mission = *tables.mvecMissions[i];
        types.insert(mission.meType);
        EXPECT_EQ("Thornbury", mission.mstrLevelName);
        // Other requirements may stand beside the raid in the list; it just has to be among them.
        EXPECT_NE(mission.mvecRequiredPlayed.end(),
                  std::find(mission.mvecRequiredPlayed.begin(), mission.mvecRequiredPlayed.end(), raidId));
        EXPECT_TRUE(mission.meLocation != 8 && mission.meLocation >= 1 && mission.meLocation <= 9);
    }
    // Two missions were visited, so one has type 5 and the other type 6.
    EXPECT_EQ((std::set<uint32_t>{5, 6}), types);
}

// A source text and the complete message it must give; the message is compared whole, so a change
// of wording fails the test.
struct FaultCase {
    const char* mpSource;
    const char* mpError;
};

// The faults come in two groups, by the step that finds them. ReadSource refuses what is wrong
// within a line and gives its number; Finish refuses what shows only once the records are
// together, and names the record instead.
TEST_F(TableMakeTest, FaultsOfTheSourcesNameTheirLine) {
    const FaultCase faults[] = {
        {"castle\n", "line 1: 'castle' is not a table (weapon, bow, character, soldier, mission, civilian)"},
        {"key: A\n", "line 1: a field before the first record"},
        {"character\nkey: A\nwings: 2\n", "line 3: this record has no field 'wings'"},
        {"character\nkey: A\nkey: B\n", "line 3: the field 'key' is given twice"},
        {"character\nkey: A\nammunition: 1, 2\n", "line 3: the field 'ammunition' takes 3 value(s)"},
        {"character\nkey: A\nactions: bow, fly, none\n", "line 3: 'fly' is not a keyword of this field"},
        {"character\nkey: A\nVIP: maybe\n", "line 3: 'maybe' is not yes or no"},
        {"character\n# ok\nname: A;B\n", "line 3: 'A;B' holds a character that ends a table cell (',' ';' or a line end)"},
        {"character\nkey: A\nexclamation identifier: ABCDE\n", "line 3: an exclamation set is NONE or 1 to 4 characters"},
        {"mission\nidentifier: 11\n", "line 2: '11' is not a mission identifier (a letter and a digit)"},
    };
    for (const FaultCase& fault : faults) {
        // New tables for each case keep records read before a fault from reaching the next case.
        designtables::Tables tables;
        std::string error;
        EXPECT_FALSE(designtables::ReadSource(fault.mpSource, tables, error)) << fault.mpSource;
        EXPECT_EQ(fault.mpError, error) << fault.mpSource;
    }
    // Each of these texts is well formed line by line. The bow number 1, for instance, passes in
    // kSource, where a bow record exists, and fails here, where there is none.
    const FaultCase unfinished[] = {
        {"mission\nidentifier: A1\nlocation: Tarn\n", "the mission A1 needs its type and location"},
        {"mission\nidentifier: A1\nmission type: hq\nlocation: Tarn\nrequired characters: Nobody\n",
         "the mission A1 requires an unknown character 'Nobody'"},
        {"mission\nidentifier: A1\nmission type: hq\nlocation: Tarn\nmissions required played: B1\n",
         "the mission A1 requires an unknown mission B1"},
        {"mission\nidentifier: A1\nmission type: hq\nlocation: Tarn\nmission\nidentifier: A1\nmission type: hq\n"
         "location: Tarn\n",
         "the mission identifier A1 is given twice"},
        {"character\nkey: A\nbow number: 1\n", "the character A names a weapon or bow beyond its table"},
        {"soldier\nname: Soldier\n", "a soldier has no key"},
    };
    for (const FaultCase& fault : unfinished) {
        designtables::Tables tables;
        std::string error;
        // The reading has to succeed, otherwise the refusal by Finish below would prove nothing
        // about Finish.
        ASSERT_TRUE(designtables::ReadSource(fault.mpSource, tables, error)) << error;
        EXPECT_FALSE(designtables::Finish(tables, error)) << fault.mpSource;
        EXPECT_EQ(fault.mpError, error) << fault.mpSource;
    }
}

TEST_F(TableMakeTest, TheProgramWritesTheSixFilesOrSaysWhy) {
    // The temporary stream is destroyed at the end of the statement, which closes the file, so its
    // text is complete before the program reads it.
    std::ofstream("good.txt") << kSource;
    std::ofstream("bad.txt") << "character\nkey: A\nVIP: maybe\n";
    std::filesystem::create_directories("out");
    // The arguments are taken by value because argv needs pointers to writable characters; the
    // copies live until the call has returned.
    const auto run = [](std::vector<std::string> arguments) {
        std::vector<char*> argv;
        for (std::string& argument : arguments) argv.push_back(argument.data());
        return designtables::TableMakeMain(static_cast<int>(argv.size()), argv.data());
    };
    // The status tells the failures apart: 2 when no source is named, 1 when a source is faulty or
    // cannot be read, 0 when the tables are written. One bad source fails the run even beside a
    // good one.
    EXPECT_EQ(2, run({"tablemake", "out"}));
    EXPECT_EQ(1, run({"tablemake", "out", "good.txt", "bad.txt"}));
    EXPECT_EQ(1, run({"tablemake", "out", "missing.txt"}));
    EXPECT_EQ(0, run({"tablemake", "out", "good.txt"}));
    for (const char* file : {"Hand To Hand Weapon.csv", "Shoot Weapon.csv", "characters.csv", "soldiers.csv",
                             "Missions.csv", "civilians.csv"}) {
        EXPECT_TRUE(std::filesystem::exists(std::string("out/") + file)) << file;
    }
}

}  // namespace
