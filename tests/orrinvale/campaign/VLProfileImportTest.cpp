// Importing the design tables from their comma-separated files: every column of each file lands
// in its field with its conversion, keywords and their warnings, numbers cut to their fields,
// lists, headers, and the cells beyond a table's columns.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "orrinvale/campaign/VLProfileManager.h"
#include "tests/support/FatalReport.h"
#include "tests/support/ReportLog.h"

namespace {

using Cells = std::vector<std::string>;

// Joins with bare commas and adds no quoting, so a cell that itself holds a comma would shift
// every later cell of its row by one column. An empty cell still gets its separator and keeps its
// neighbours in place.
std::string Join(const Cells& cells) {
    std::string line;
    for (size_t i = 0; i < cells.size(); ++i) line += (i == 0 ? "" : ",") + cells[i];
    return line + "\n";
}

// A table file: `headers` header rows, then the rows.
void WriteTable(const std::string& path, uint32_t headers, const std::vector<Cells>& rows) {
    // Binary mode keeps each "\n" as one byte on every platform. The stream is closed when the
    // function returns, so an importer called right afterwards reads the complete file, and a
    // second call with the same path replaces the earlier table.
    std::ofstream out(path, std::ios::binary);
    // Header rows begin with text because a row that is blank or starts with a separator is
    // dropped before the headers are counted; an empty header here would make the importer skip a
    // data row instead.
    for (uint32_t i = 0; i < headers; ++i) out << "header " << i << ",column\n";
    for (const Cells& row : rows) out << Join(row);
}

// `count` cells of the text, with the cells given by column replaced.
Cells Row(size_t count, const std::string& fill, std::initializer_list<std::pair<size_t, std::string>> cells) {
    // The columns named in `cells` must be below `count`, since the subscript is not checked. A
    // small count is the way to build a short row: Row(13, "k", {{12, rank}}) ends exactly at the
    // rank column.
    Cells row(count, fill);
    for (const auto& [column, text] : cells) row[column] = text;
    return row;
}

// googletest builds a new fixture for each test, so the records and the warnings of mManager start
// afresh. Within one test both accumulate: a second import appends its records, and loops over
// cases have to clear the warnings themselves.
class ProfileImportTest : public testing::Test {
protected:
    void TearDown() override { VLProfileManager::ResetInstance(); }

    const std::vector<std::string>& Warnings() const { return mManager.mvecWarnings; }

    VLProfileManager mManager;
};

// --- Converters ---------------------------------------------------------------------------------

TEST_F(ProfileImportTest, YesAndXAreTrueWhateverTheCaseAndAnythingElseIsFalseSilently) {
    for (const char* cell : {"X", "x", "YES", "yes", "Yes"}) EXPECT_TRUE(VLProfileManager::ConvertToYesNo(cell)) << cell;
    // The whole cell has to match: "y" is no abbreviation of "yes", the trailing blank in "yes "
    // makes it false, and "1" does not count as true either.
    for (const char* cell : {"no", "0", "", "1", "y", "yes "}) EXPECT_FALSE(VLProfileManager::ConvertToYesNo(cell)) << cell;
}

// One cell text with the value and the complete warning list it must produce. It serves the
// action, mission type, mission location and mission identifier converters.
struct KeywordCase {
    const char* mpCell;
    uint32_t mulValue;
    const char* mpWarning;  // null: none
};

TEST_F(ProfileImportTest, KeywordTablesStopAtTheirEndEntryWhichWarns) {
    // Two texts may share a value, as "HIT HARDER" and "Hit hard" both give 3. An empty cell is
    // not a silent none here: it warns with nothing between the brackets. The word "end" is
    // handled like an unknown text, so it cannot be used as a keyword in a table.
    const KeywordCase actions[] = {
        {"HIT HARDER", 3, nullptr},
        {"Hit hard", 3, nullptr},
        {"slingshot", 5, nullptr},
        {"bigger shield", 7, nullptr},
        {"megajump", 22, nullptr},
        {"execute", 29, nullptr},
        {"ale", 12, nullptr},
        {"whistle", 20, nullptr},
        {"test", 30, nullptr},
        {"", 0, "In character profile at (3,12) : action not recognized () defaulting to none\n"},
        {"end", 0, "In character profile at (3,12) : action not recognized (end) defaulting to none\n"},
        {"fly", 0, "In character profile at (3,12) : action not recognized (fly) defaulting to none\n"},
    };
    for (const KeywordCase& keyword : actions) {
        // The list is compared as a whole, so warnings left by the previous case would fail this
        // one. The comparison also proves that a known keyword adds nothing.
        mManager.mvecWarnings.clear();
        EXPECT_EQ(keyword.mulValue, mManager.ConvertToAction(keyword.mpCell, 3, 12)) << keyword.mpCell;
        EXPECT_EQ(keyword.mpWarning ? std::vector<std::string>{keyword.mpWarning} : std::vector<std::string>{},
                  Warnings())
            << keyword.mpCell;
    }
    // The fallback is a different number for each kind of keyword: 0 for actions, 7 for mission
    // types and 10 for mission locations. A zero in a type or location field therefore does not
    // mean none.
    const KeywordCase types[] = {
        {"Tactical", 6, nullptr},
        {"hq", 4, nullptr},
        {"end", 7, "In mission profile at (2,4) : mission type not recognized (end) defaulting to none\n"},
        {"raid", 7, "In mission profile at (2,4) : mission type not recognized (raid) defaulting to none\n"},
    };
    for (const KeywordCase& keyword : types) {
        mManager.mvecWarnings.clear();
        EXPECT_EQ(keyword.mulValue, mManager.ConvertToMissionType(keyword.mpCell, 2, 4)) << keyword.mpCell;
        EXPECT_EQ(keyword.mpWarning ? std::vector<std::string>{keyword.mpWarning} : std::vector<std::string>{},
                  Warnings())
            << keyword.mpCell;
    }
    const KeywordCase locations[] = {
        {"elmswold", 8, nullptr},
        {"CROSS 2", 2, nullptr},
        {"Tarn", 9, nullptr},
        {"Cross 4", 10, "In mission profile at (5,5) : mission location not recognized (Cross 4) defaulting to none\n"},
    };
    for (const KeywordCase& keyword : locations) {
        mManager.mvecWarnings.clear();
        EXPECT_EQ(keyword.mulValue, mManager.ConvertToMissionLocation(keyword.mpCell, 5, 5)) << keyword.mpCell;
        EXPECT_EQ(keyword.mpWarning ? std::vector<std::string>{keyword.mpWarning} : std::vector<std::string>{},
                  Warnings())
            << keyword.mpCell;
    }
}

// The warnings are left to pile up and are compared once at the end, which also fixes their order
// to that of the calls. Their wording and punctuation differ from converter to converter and must
// match to the letter, "unknow" included.
TEST_F(ProfileImportTest, ConvertersComparedInCodeGiveTheirDefaultsAndWarnings) {
    EXPECT_EQ(4u, mManager.ConvertToTarget("LEGS", 3, 15));
    EXPECT_EQ(0u, mManager.ConvertToTarget("arm", 3, 15));
    EXPECT_EQ(5u, mManager.ConvertToThrust("False Half Circle", 3, 20));
    EXPECT_EQ(0u, mManager.ConvertToThrust("jab", 3, 20));
    // The direction converter takes no row or column and adds nothing to the list checked below:
    // "up" gives 2 silently.
    EXPECT_EQ(1u, VLProfileManager::ConvertToDirection("Right"));
    EXPECT_EQ(2u, VLProfileManager::ConvertToDirection("up"));
    EXPECT_EQ(3u, mManager.ConvertToWeaponMaterial("steel and wood", 1, 28));
    EXPECT_EQ(0u, mManager.ConvertToWeaponMaterial("bronze", 1, 28));
    EXPECT_EQ(1u, mManager.ConvertToArmorMaterial("Chainmail", 1, 29));
    EXPECT_EQ(0u, mManager.ConvertToArmorMaterial("silk", 1, 29));
    // Hostile is 0 and friendly is 1, so an unknown attitude falls back to 1, where the other
    // warning converters in this test fall back to 0.
    EXPECT_EQ(0u, mManager.ConvertToAttitude("HOSTILE", 1, 4));
    EXPECT_EQ(1u, mManager.ConvertToAttitude("shy", 1, 4));
    EXPECT_EQ(2u, mManager.ConvertToCivilianType("old man", 1, 3));
    EXPECT_EQ(0u, mManager.ConvertToCivilianType("monk", 1, 3));
    EXPECT_EQ((std::vector<std::string>{
                  "In weapon profile at (3,15) : target of thrust not recognized (arm), defaulting to HEAD\n",
                  "In weapon profile at (3,20) : kind of thrust not recognized (jab) defaulting to straight\n",
                  "In profile at (1,28) : type of weapon material not recognized (bronze), defaulting to WOOD\n",
                  "In profile at (1,29) : type of armor material not recognized (silk), defaulting to LEATHER\n",
                  "In civilian profile at (1,4) : unknow attitude descriptor (shy), defaulting to friendly\n",
                  "In civilian profile at (1,3) : type of civilian not recognized (monk), defaulting to CIVILIAN_MAN\n"}),
              Warnings());
}

TEST_F(ProfileImportTest, MissionIdentifiersAreALetterAndADigit) {
    const char* const kIllegal = "In mission profile at (2,0) : illegal mission ID\n";
    // The first character goes into the low byte and the second into the next one: 'a' is 0x61 and
    // '1' is 0x31, giving 0x3161. Case is kept, so "a1" and "A1" are different missions. Length
    // and letter-plus-digit are checked separately: "A12" fails only the first check and "1A" only
    // the second, hence one warning each, and a value is still returned.
    const KeywordCase cases[] = {
        {"a1", 0x3161, nullptr},
        {"A1", 0x3141, nullptr},
        {"z9", 0x397A, nullptr},
        {"A12", 0x3141, kIllegal},  // warned once, read as "A1"
        {"1A", 0x4131, kIllegal},
        {"A!", 0x2141, kIllegal},
    };
    for (const KeywordCase& identifier : cases) {
        mManager.mvecWarnings.clear();
        EXPECT_EQ(identifier.mulValue, mManager.ConvertToMissionID(identifier.mpCell, 2, 0)) << identifier.mpCell;
        EXPECT_EQ(identifier.mpWarning ? std::vector<std::string>{identifier.mpWarning} : std::vector<std::string>{},
                  Warnings())
            << identifier.mpCell;
    }
    // A text too short fails both checks, its missing characters counting as 0.
    for (const auto& [cell, value] : {std::pair<const char*, uint32_t>{"", 0}, {"A", 0x41}}) {
        // With "A" the low byte is 0x41 and the missing digit leaves the next byte 0, so the
        // result is 0x41. Both checks add the same text, which is why the expected list holds it
        // twice.
        mManager.mvecWarnings.clear();
        EXPECT_EQ(value, mManager.ConvertToMissionID(cell, 2, 0)) << cell;
        EXPECT_EQ((std::vector<std::string>{kIllegal, kIllegal}), Warnings()) << cell;
    }
}

// Characters are packed from the low byte up: "ab" is 0x61 + (0x62 << 8) = 0x6261. "ABCDE" fills
// all four bytes with "ABCD" and its fifth character is dropped without a warning. The word "none"
// in either case gives the same 0 as an empty cell, not its four packed letters.
TEST_F(ProfileImportTest, ExclamationsPackFourCharactersAndNoneIsZero) {
    EXPECT_EQ(0u, VLProfileManager::ConvertToExclamationID("NONE"));
    EXPECT_EQ(0u, VLProfileManager::ConvertToExclamationID("none"));
    EXPECT_EQ(0u, VLProfileManager::ConvertToExclamationID(""));
    EXPECT_EQ(0x6261u, VLProfileManager::ConvertToExclamationID("ab"));
    EXPECT_EQ(0x44434241u, VLProfileManager::ConvertToExclamationID("ABCDE"));
}

// The lookup goes through marrayCharacters by mstrName and returns the record itself, so a
// character must already be in that array when a mission row refers to it. A name that is not
// found gives a null pointer and a warning without row or column.
TEST_F(ProfileImportTest, CharactersAreFoundByNameWithoutRegardToCase) {
    auto* paysan = new VLCharacterProfile();
    paysan->mstrName = "Paysan A";
    mManager.marrayCharacters.InsertLast(paysan);
    EXPECT_EQ(paysan, mManager.ConvertToCharacterProfile("PAYSAN a"));
    EXPECT_TRUE(Warnings().empty());
    EXPECT_EQ(nullptr, mManager.ConvertToCharacterProfile("Paysan D"));
    EXPECT_EQ((std::vector<std::string>{"In mission profile : character not recognized (Paysan D) defaulting to none\n"}),
              Warnings());
}

// --- Files: every column in its field -------------------------------------------------------------

TEST_F(ProfileImportTest, EveryCharacterColumnFillsItsField) {
    WriteTable("characters.csv", 1,
               {{"K", "N", "Alt", "x", "11", "12", "13", "ABCD", "2", "3", "bow", "4", "stone", "5", "net", "6", "climb",
                 "jump", "tie", "test", "7", "1", "2", "3", "4", "-8", "9", "14", "cast iron", "plate", "15", "16"}});
    // The row has 32 cells, columns 0 to 31, and nearly every number in it is different, so a
    // value that lands in a neighbouring field shows up as a mismatch.
    mManager.ImportCharacters("characters.csv");
    EXPECT_TRUE(Warnings().empty());
    ASSERT_EQ(1, mManager.marrayCharacters.GetSize());
    const VLCharacterProfile& c = *mManager.marrayCharacters[0];
    EXPECT_EQ("K", c.mstrKey);
    EXPECT_EQ("N", c.mstrName);
    EXPECT_EQ("Alt", c.mstrAlternateSpriteName);
    // This flag has no column of its own: the sprite name in column 2 fills
    // mstrAlternateSpriteName, and the yes/no cell that follows it is the VIP mark.
    EXPECT_TRUE(c.mbHasAlternateSprite);
    EXPECT_TRUE(c.mbVIP);
    EXPECT_EQ(11, c.muwShootingLevel);
    EXPECT_EQ(12, c.muwFightingLevel);
    EXPECT_EQ(13, c.muwEndurance);
    EXPECT_EQ(0x44434241u, c.mulExclamationId);
    EXPECT_EQ(2u, c.mulHtHWeaponNumber);
    EXPECT_EQ(3u, c.mulBowNumber);
    // Actions and ammunition alternate in the file: columns 10, 12 and 14 hold the three actions,
    // and 11, 13 and 15 the ammunition of each. The four contextual actions then stand side by
    // side in columns 16 to 19.
    EXPECT_EQ((std::vector<uint32_t>{1, 5, 17}), (std::vector<uint32_t>(c.maeActions, c.maeActions + 3)));
    EXPECT_EQ((std::vector<uint16_t>{4, 5, 6}), (std::vector<uint16_t>(c.mauwAmmunition, c.mauwAmmunition + 3)));
    EXPECT_EQ((std::vector<uint32_t>{21, 22, 27, 30}),
              (std::vector<uint32_t>(c.maeContextualActions, c.maeContextualActions + 4)));
    EXPECT_EQ(7, c.mucSizeClass);
    EXPECT_TRUE(c.mbox.IsSomewhere());
    EXPECT_EQ(KXGeoBoundingBox2D(1, 2, 3, 4), c.mbox);
    // The placement cells keep their sign, unlike the bow columns, where a minus is removed.
    EXPECT_EQ(-8.0f, c.mPlacementVector.x);
    EXPECT_EQ(9.0f, c.mPlacementVector.y);
    EXPECT_EQ(14, c.muwConcussionHealingSpeed);
    EXPECT_EQ(2u, c.meWeaponMaterial);
    EXPECT_EQ(2u, c.meArmorMaterial);
    EXPECT_EQ(15, c.muwForestVisibility);
    EXPECT_EQ(16, c.muwTownVisibility);
    // The first data row is row 1: number 0, priority 10, until the cache numbers them again.
    EXPECT_EQ(0, c.mlNumber);
    EXPECT_EQ(10, c.muwPortraitPriority);
}

TEST_F(ProfileImportTest, EverySoldierColumnFillsItsField) {
    WriteTable("soldiers.csv", 1,
               {{"SK", "SN", "ST", "101", "102", "103", "104", "105", "yes", "106", "107", "108", "officer", "WXYZ", "109",
                 "x", "no", "yes", "", "YES", "120", "121", "122", "123", "x", "1", "2", "3", "10", "11", "12", "13",
                 "14", "15", "16", "steel and wood", "chainmail"}});
    // The row has 37 cells, columns 0 to 36. Flag cells stand in columns 15 to 19 and again in
    // column 24, after the question values, so they are not one continuous block.
    mManager.ImportSoldiers("soldiers.csv");
    EXPECT_TRUE(Warnings().empty());
    ASSERT_EQ(1, mManager.marraySoldiers.GetSize());
    const VLSoldierProfile& s = *mManager.marraySoldiers[0];
    EXPECT_EQ("SK", s.mstrKey);
    EXPECT_EQ("SN", s.mstrName);
    EXPECT_EQ("ST", s.mstrThirdName);
    EXPECT_EQ(101, s.muwLifePoints);
    EXPECT_EQ(102, s.muwIQ);
    EXPECT_EQ(103, s.muwBattleValue);
    EXPECT_EQ(104, s.muwAnswerValue);
    EXPECT_EQ(105, s.muwPride);
    EXPECT_TRUE(s.mbLineFighting);
    EXPECT_EQ(106, s.muwShootingLevel);
    EXPECT_EQ(107, s.muwFightingLevel);
    EXPECT_EQ(108, s.muwEndurance);
    EXPECT_EQ(1u, s.meRank);
    EXPECT_EQ(0x5A595857u, s.mulExclamationId);
    EXPECT_EQ(109, s.muwOrderValue);
    // Equality on the whole word also proves that the "no" in column 16 and the empty cell in
    // column 18 set no bit.
    EXPECT_EQ(VLSoldierProfile::FlagCamp | VLSoldierProfile::FlagHeavy | VLSoldierProfile::FlagFifth |
                  VLSoldierProfile::FlagSixth,
              s.mulFlags);
    // Columns 22, 21, 20, 23 are the first to fourth question values.
    EXPECT_EQ((std::vector<uint16_t>{122, 121, 120, 123}),
              (std::vector<uint16_t>(s.mauwQuestionValues, s.mauwQuestionValues + 4)));
    EXPECT_EQ(1u, s.mulHtHWeaponNumber);
    EXPECT_EQ(2u, s.mulBowNumber);
    EXPECT_EQ(3, s.mucSizeClass);
    EXPECT_EQ(KXGeoBoundingBox2D(10, 11, 12, 13), s.mbox);
    EXPECT_EQ(14.0f, s.mVector.x);
    EXPECT_EQ(15.0f, s.mVector.y);
    EXPECT_EQ(16, s.muwConcussionHealingSpeed);
    EXPECT_EQ(3u, s.meWeaponMaterial);
    EXPECT_EQ(1u, s.meArmorMaterial);
}

TEST_F(ProfileImportTest, SoldierRanksAreKnightOfficerOrPlainSoldier) {
    std::vector<Cells> rows;
    // The rank is column 12, the last cell of these rows. The filler "k" is neither a number nor a
    // yes, and no column before the rank warns about it. An unknown or empty rank becomes 0
    // silently, unlike the keywords that go through a warning converter.
    for (const char* rank : {"KNIGHT", "Officer", "captain", ""}) rows.push_back(Row(13, "k", {{12, rank}}));
    WriteTable("soldiers.csv", 1, rows);
    mManager.ImportSoldiers("soldiers.csv");
    ASSERT_EQ(4, mManager.marraySoldiers.GetSize());
    EXPECT_EQ(2u, mManager.marraySoldiers[0]->meRank);
    EXPECT_EQ(1u, mManager.marraySoldiers[1]->meRank);
    EXPECT_EQ(0u, mManager.marraySoldiers[2]->meRank);
    EXPECT_EQ(0u, mManager.marraySoldiers[3]->meRank);
    EXPECT_TRUE(Warnings().empty());
}

TEST_F(ProfileImportTest, EveryWeaponColumnFillsItsFieldAndItsStrikes) {
    Cells row = {"1", "2", "3", "4", "5", "-6", "7", "8", "9", "10", "11", "x", "no", "14", "15"};
    // Each strike adds 13 cells after the 15 common ones, which with ten strikes gives the 145
    // checked below. The numbers carry the strike: k = 0 writes "1001" to "1009", and k = 9 writes
    // "10001" to "10009", so a block read at the wrong offset is noticed.
    for (uint32_t k = 0; k < VLHtHWeaponProfile::StrikeCount; ++k) {
        const std::string base = std::to_string(100 * (k + 1));
        row.insert(row.end(), {"chest", base + "1", base + "2", base + "3", base + "4", "lateral", "left",
                               "-" + base + "7", base + "8", base + "9", "10", "11", "12"});
    }
    // The first strike gets keywords of its own in columns 15, 20 and 21, the offsets 0, 5 and 6
    // of its block. If all strikes had the same words, reading one strike's keywords for another
    // would go unnoticed.
    row[15] = "legs";
    row[20] = "false circle";
    row[21] = "right";
    ASSERT_EQ(145u, row.size());
    // The weapon table has three header rows, more than any other table here: bows and missions
    // have two, and characters, soldiers and civilians one.
    WriteTable("weapons.csv", 3, {row});
    mManager.ImportHandToHandWeapon("weapons.csv");
    EXPECT_TRUE(Warnings().empty());
    ASSERT_EQ(1, mManager.marrayHtHWeapons.GetSize());
    const VLHtHWeaponProfile& w = *mManager.marrayHtHWeapons[0];
    EXPECT_EQ((std::vector<uint16_t>{1, 2, 3, 4}), (std::vector<uint16_t>(w.muwRange, w.muwRange + 4)));
    EXPECT_EQ(5, w.muwProtectionAbove);
    // The front protection is a signed field and keeps its minus, while the initial angle of a
    // strike, also written negative, loses it.
    EXPECT_EQ(-6, w.mwProtectionFront);
    EXPECT_EQ(7, w.muwProtectionSide11to14);
    EXPECT_EQ(8, w.muwProtectionBack);
    EXPECT_EQ(9, w.muwProtectionSide2to5);
    EXPECT_EQ(10, w.muwStunProtection);
    EXPECT_EQ(11, w.muwCutProtection);
    EXPECT_TRUE(w.mbChargeWeapon);
    EXPECT_FALSE(w.mbShieldBearer);
    EXPECT_EQ(14, w.muwShieldHeight);
    EXPECT_EQ(15, w.muwShieldWidth);
    EXPECT_EQ(4u, w.mStrikes[0].mTarget);
    EXPECT_EQ(6u, w.mStrikes[0].mKind);
    EXPECT_EQ(1u, w.mStrikes[0].mDirection);
    for (uint32_t k = 0; k < VLHtHWeaponProfile::StrikeCount; ++k) {
        SCOPED_TRACE("strike " + std::to_string(k));
        const VLHtHWeaponProfile::Strike& strike = w.mStrikes[k];
        // This is the number that the text `base` plus one digit spells in the row: "200" followed
        // by "1" is 2001, and here k = 1 gives 2000 + 1.
        const int base = 1000 * static_cast<int>(k + 1);
        if (k > 0) {
            EXPECT_EQ(2u, strike.mTarget);
            EXPECT_EQ(1u, strike.mKind);
            EXPECT_EQ(0u, strike.mDirection);
        }
        EXPECT_EQ(base + 1, strike.muwStunning);
        EXPECT_EQ(base + 2, strike.muwCutting);
        EXPECT_EQ(base + 3, strike.muwMinDistance);
        EXPECT_EQ(base + 4, strike.muwMaxDistance);
        // The angles are absolute.
        EXPECT_EQ(base + 7, strike.muwInitialAngle);
        EXPECT_EQ(base + 8, strike.muwFinalAngle);
        EXPECT_EQ(base + 9, strike.muwRotationAngle);
        EXPECT_EQ(10, strike.muwRepulsion);
        EXPECT_EQ(11, strike.muwStumbleProbability);
        EXPECT_EQ(12, strike.muwEnergy);
    }
}

TEST_F(ProfileImportTest, EveryBowColumnFillsItsFieldAbsoluteAndExtraCellsAreIgnored) {
    Cells row;
    // Each cell is its column plus 100, so the expected value of a field tells which column it
    // came from. Column 20 is then replaced by the yes/no cell and column 7 by a negative number.
    for (uint32_t column = 0; column < 41; ++column) row.push_back(std::to_string(column + 100));
    row[20] = "x";
    row[7] = "-5";
    // Cells 41 and 42 lie beyond the table. For bows they are skipped without a word, while the
    // other five tables warn about each such cell.
    row.push_back("junk");
    row.push_back("more");
    WriteTable("bows.csv", 2, {row});
    mManager.ImportShootWeapon("bows.csv");
    EXPECT_TRUE(Warnings().empty());
    ASSERT_EQ(1, mManager.marrayBows.GetSize());
    const VLBowProfile& b = *mManager.marrayBows[0];
    EXPECT_EQ(100, b.mShootTypes[0].muwRange);
    EXPECT_EQ(119, b.mShootTypes[0].muwDamage);
    EXPECT_TRUE(b.mbLongShotAllowed);
    EXPECT_EQ(121, b.mShootTypes[1].muwRange);
    EXPECT_EQ(140, b.mShootTypes[1].muwDamage);
    for (uint32_t type = 0; type < 2; ++type) {
        for (uint32_t chance = 0; chance < 18; ++chance) {
            // A shoot type takes a range, 18 hit chances and a damage, 20 columns in all, and the
            // yes/no cell in column 20 stands between the two types, hence the step of 21. Column
            // 7 is type 0, chance 6, stored at [1][0], and its "-5" arrives as 5. The last chance
            // of type 1 is column 21 + 1 + 17 = 39, stored at [2][5].
            const uint32_t column = 21 * type + 1 + chance;
            const uint16_t expected = column == 7 ? 5 : static_cast<uint16_t>(column + 100);
            EXPECT_EQ(expected, b.mShootTypes[type].muwHitChance[chance / 6][chance % 6]) << "column " << column;
        }
    }
}

TEST_F(ProfileImportTest, EveryMissionColumnFillsItsField) {
    // Both characters are put in before the import because the mission importer resolves the names
    // in column 19 against marrayCharacters.
    auto* piers = new VLCharacterProfile();
    piers->mstrName = "Grand Piers";
    auto* paysan = new VLCharacterProfile();
    paysan->mstrName = "Paysan A";
    mManager.marrayCharacters.InsertLast(piers);
    mManager.marrayCharacters.InsertLast(paysan);
    WriteTable("missions.csv", 2,
               {{"T1",   "Level", "Mission", "Third", "ambush", "Wexley", "x", "7", "yes", "9", "ignored", "11", "12",
                 "A1-B2", "C3", "15", "16", "17", "18", "paysan a-Grand Piers", "yes", "x", "", "x", "", "", "", "", "",
                 "", "x", "-1", "2", "200", "34", "35", "36", "37", "38", "39", "40", "Green", "Yellow", "Red"}});
    mManager.ImportMissions("missions.csv");
    ASSERT_EQ(1, mManager.marrayMissions.GetSize());
    const VLMissionProfile& m = *mManager.marrayMissions[0];
    EXPECT_EQ(0x3154u, m.mulMissionId);
    EXPECT_EQ("Level", m.mstrLevelName);
    EXPECT_EQ("Mission", m.mstrMissionName);
    EXPECT_EQ("Third", m.mstrThirdName);
    EXPECT_EQ(3u, m.meType);
    EXPECT_EQ(4u, m.meLocation);
    EXPECT_TRUE(m.mbCampaignMapChoice);
    EXPECT_EQ(7, m.muwAgeLimit);
    EXPECT_TRUE(m.mbObligatory);
    EXPECT_EQ(9, m.muwProductionTime);
    EXPECT_EQ(11u, m.mulMinMoney);
    EXPECT_EQ(12u, m.mulMaxMoney);
    // The mission's own identifier and the ones in its lists use the same packing, so they can be
    // compared directly: "B2" is 0x42 + (0x32 << 8) = 0x3242. Column 10, holding the text
    // "ignored", reaches no field.
    EXPECT_EQ((std::vector<uint32_t>{0x3141, 0x3242}), m.mvecRequiredPlayed);
    EXPECT_EQ((std::vector<uint32_t>{0x3343}), m.mvecRequiredNotPlayed);
    EXPECT_EQ(15, m.muwMinGang);
    EXPECT_EQ(16, m.muwMaxGang);
    EXPECT_EQ(17, m.muwAccessChance);
    EXPECT_EQ(18, m.muwPriority);
    // The order is that of the cell, not of the character array, where Grand Piers comes first.
    EXPECT_EQ((std::vector<const VLCharacterProfile*>{paysan, piers}), m.mvecRequiredCharacters);
    EXPECT_TRUE(m.mbPhaseRestriction);
    // The ten phases are columns 21 to 30, directly after the restriction cell in column 20. The x
    // marks stand in columns 21, 23 and 30, thus phases 0, 2 and 9.
    const bool phases[] = {true, false, true, false, false, false, false, false, false, true};
    for (uint32_t phase = 0; phase < VLMissionProfile::PhaseCount; ++phase) {
        EXPECT_EQ(phases[phase], m.mabAllowedInPhase[phase]) << "phase " << phase;
    }
    EXPECT_EQ(-1, m.mcAresOnWin);
    EXPECT_EQ(2, m.mcAresOnLoss);
    EXPECT_EQ(-56, m.mcAresWhenAged);  // 200 in eight signed bits
    EXPECT_EQ((std::vector<uint16_t>{34, 35, 36, 37, 38, 39, 40}),
              (std::vector<uint16_t>(m.mauwCampaignValues, m.mauwCampaignValues + 7)));
    EXPECT_EQ("Green", m.mstrGreenMusicLoop);
    EXPECT_EQ("Yellow", m.mstrYellowMusicLoop);
    EXPECT_EQ("Red", m.mstrRedMusicLoop);
    EXPECT_TRUE(m.mvecFurtherMissions.empty());
    // No mission file: no slots, and the report.
    EXPECT_EQ(0, m.muwBeamMeSlots);
    EXPECT_TRUE(Warnings().empty());
}

TEST_F(ProfileImportTest, EveryCivilianColumnFillsItsField) {
    // The second row stops after five cells, which is allowed: its missing exclamation cell causes
    // no warning.
    WriteTable("civilians.csv", 1, {{"CK", "CN", "CT", "Child", "hostile", "CIVL"}, {"CK2", "", "", "beggar", "friendly"}});
    mManager.ImportCivilians("civilians.csv");
    EXPECT_TRUE(Warnings().empty());
    ASSERT_EQ(2, mManager.marrayCivilians.GetSize());
    const VLCivilianProfile& c = *mManager.marrayCivilians[0];
    EXPECT_EQ("CK", c.mstrKey);
    EXPECT_EQ("CN", c.mstrName);
    EXPECT_EQ("CT", c.mstrThirdName);
    EXPECT_EQ(3u, c.meType);
    EXPECT_EQ(0u, c.meAttitude);
    EXPECT_EQ(0x4C564943u, c.mulExclamationId);
    EXPECT_EQ(4u, mManager.marrayCivilians[1]->meType);
    EXPECT_EQ(1u, mManager.marrayCivilians[1]->meAttitude);
}

// --- Numbers, lists, headers and short rows ------------------------------------------------------

TEST_F(ProfileImportTest, NumbersAreCutToTheirFieldsAndAbsoluteWhereTheTablesSaySo) {
    // -5 is 65531 as a shooting level and 5 in a bow column; atoi stops at the first other byte.
    WriteTable("characters.csv", 1,
               {Row(21, "", {{0, "A"}, {4, "-5"}, {5, "  42 apples"}, {6, "apples"}, {8, "-1"}, {20, "257"}}),
                Row(7, "", {{0, "B"}, {4, "70000"}, {5, "+12"}, {6, "4294967297"}})});
    // A 16-bit field keeps the value modulo 65536: -5 becomes 65531 and 70000 becomes 4464. The
    // size class has eight bits, so 257 becomes 1. Leading blanks and a plus sign are accepted,
    // and a cell without a number reads as 0.
    mManager.ImportCharacters("characters.csv");
    ASSERT_EQ(2, mManager.marrayCharacters.GetSize());
    const VLCharacterProfile& a = *mManager.marrayCharacters[0];
    EXPECT_EQ(65531, a.muwShootingLevel);
    EXPECT_EQ(42, a.muwFightingLevel);
    EXPECT_EQ(0, a.muwEndurance);
    EXPECT_EQ(0xFFFFFFFFu, a.mulHtHWeaponNumber);
    EXPECT_EQ(1, a.mucSizeClass);
    const VLCharacterProfile& b = *mManager.marrayCharacters[1];
    EXPECT_EQ(70000 & 0xFFFF, b.muwShootingLevel);
    EXPECT_EQ(12, b.muwFightingLevel);
    EXPECT_EQ(1, b.muwEndurance);  // modulo 2^32

    // The bow importer takes the absolute value first: the same "-5" that gave 65531 as a shooting
    // level gives 5 in a range or hit chance.
    WriteTable("bows.csv", 2, {Row(41, "-5", {{20, "no"}})});
    mManager.ImportShootWeapon("bows.csv");
    ASSERT_EQ(1, mManager.marrayBows.GetSize());
    EXPECT_EQ(5, mManager.marrayBows[0]->mShootTypes[0].muwRange);
    EXPECT_EQ(5, mManager.marrayBows[0]->mShootTypes[1].muwHitChance[2][5]);
}

TEST_F(ProfileImportTest, MissionListsSplitAtDashes) {
    auto* paysan = new VLCharacterProfile();
    paysan->mstrName = "Paysan A";
    mManager.marrayCharacters.InsertLast(paysan);
    WriteTable("missions.csv", 2,
               {Row(20, "", {{0, "A1"}, {4, "attack"}, {5, "Tarn"}, {13, "B2-C3"}, {14, ""}, {19, "Paysan A-Nobody"}}),
                Row(20, "", {{0, "A2"}, {4, "attack"}, {5, "Tarn"}, {13, "A1-"}, {14, "-A1"}})});
    // Both rows carry a valid type and location so that those columns add nothing to the exact
    // warning list below. The rows end with column 19, the character list.
    mManager.ImportMissions("missions.csv");
    ASSERT_EQ(2, mManager.marrayMissions.GetSize());
    const VLMissionProfile& first = *mManager.marrayMissions[0];
    EXPECT_EQ((std::vector<uint32_t>{0x3242, 0x3343}), first.mvecRequiredPlayed);
    EXPECT_TRUE(first.mvecRequiredNotPlayed.empty());
    // An unknown name stays in the list as a null pointer, so code that walks
    // mvecRequiredCharacters has to expect one.
    EXPECT_EQ((std::vector<const VLCharacterProfile*>{paysan, nullptr}), first.mvecRequiredCharacters);
    const VLMissionProfile& second = *mManager.marrayMissions[1];
    // A last dash adds an identifier 0 with the illegal-identifier warning; a first one empties the list.
    EXPECT_EQ((std::vector<uint32_t>{0x3141, 0}), second.mvecRequiredPlayed);
    EXPECT_TRUE(second.mvecRequiredNotPlayed.empty());
    // Identifiers inside a list are reported at (-1,-1) instead of their cell. The empty text
    // after the dash in "A1-" fails the length check and the letter-plus-digit check, which makes
    // two warnings; the empty cell in column 14 and the list "-A1" make none.
    const std::string illegal = "In mission profile at (-1,-1) : illegal mission ID\n";
    EXPECT_EQ((std::vector<std::string>{"In mission profile : character not recognized (Nobody) defaulting to none\n",
                                        illegal, illegal}),
              Warnings());
}

TEST_F(ProfileImportTest, AShortMissionRowKeepsTheRecordsInitialValues) {
    // Twenty cells end just before the phase restriction in column 20, so the fields from there on
    // are not touched by the row and show what the record starts with.
    WriteTable("missions.csv", 2, {Row(20, "", {{0, "A1"}, {4, "attack"}, {5, "Tarn"}})});
    mManager.ImportMissions("missions.csv");
    ASSERT_EQ(1, mManager.marrayMissions.GetSize());
    const VLMissionProfile& m = *mManager.marrayMissions[0];
    EXPECT_FALSE(m.mbPhaseRestriction);
    for (const bool phase : m.mabAllowedInPhase) EXPECT_FALSE(phase);
    EXPECT_EQ(0, m.mcAresOnWin);
    EXPECT_EQ(0, m.mcAresOnLoss);
    EXPECT_EQ(0, m.mcAresWhenAged);
    EXPECT_TRUE(m.mstrGreenMusicLoop.empty());
    EXPECT_TRUE(m.mstrYellowMusicLoop.empty());
    EXPECT_TRUE(m.mstrRedMusicLoop.empty());
    // A row without type or location cells keeps none of each.
    WriteTable("missions.csv", 2, {{"A2", "L"}});
    mManager.ImportMissions("missions.csv");
    // An import appends to the array and does not empty it, so the mission of the rewritten file
    // is the second record.
    ASSERT_EQ(2, mManager.marrayMissions.GetSize());
    EXPECT_EQ(VLMissionProfile::TypeNone, mManager.marrayMissions[1]->meType);
    EXPECT_EQ(VLMissionProfile::LocationNone, mManager.marrayMissions[1]->meLocation);
}

TEST_F(ProfileImportTest, HeaderRowsAreSkippedAfterEmptyRowsAreDropped) {
    // Blank lines and rows that begin with a separator never count: the two header rows are the
    // lines "Missions" and "identifier".
    std::ofstream("missions.csv", std::ios::binary)
        << "Missions\n\n,notes\nidentifier,level\nA1,First\n;x\nA2,Second\n";
    // The temporary stream above ends with its statement, so the file is complete by now. Dropping
    // the blank line, ",notes" and ";x" leaves four rows, two headers and two missions. The
    // semicolon counts as a separator like the comma; if ";x" were kept, there would be three
    // missions.
    mManager.ImportMissions("missions.csv");
    ASSERT_EQ(2, mManager.marrayMissions.GetSize());
    EXPECT_EQ("First", mManager.marrayMissions[0]->mstrLevelName);
    EXPECT_EQ("Second", mManager.marrayMissions[1]->mstrLevelName);
}

TEST_F(ProfileImportTest, CharactersAreNumberedByTheirRows) {
    WriteTable("characters.csv", 1, {{"A"}, {"B"}, {"C"}});
    mManager.ImportCharacters("characters.csv");
    ASSERT_EQ(3, mManager.marrayCharacters.GetSize());
    // The priority falls as the number rises: rows 0, 1 and 2 get 10, 9 and 8.
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(i, mManager.marrayCharacters[i]->mlNumber);
        EXPECT_EQ(10 - i, mManager.marrayCharacters[i]->muwPortraitPriority);
    }
}

TEST_F(ProfileImportTest, ABoxIsSetByAnyOfItsCellsAndOnlyThen) {
    // The box starts at column 21. The first row has only that one of its four cells and still
    // sets the box; the second row ends at column 20 and leaves it unset.
    WriteTable("characters.csv", 1, {Row(22, "", {{0, "A"}, {21, "5"}}), Row(21, "", {{0, "B"}})});
    mManager.ImportCharacters("characters.csv");
    ASSERT_EQ(2, mManager.marrayCharacters.GetSize());
    EXPECT_TRUE(mManager.marrayCharacters[0]->mbox.IsSomewhere());
    EXPECT_EQ(5.0f, mManager.marrayCharacters[0]->mbox.GetTopLeft().x);
    EXPECT_FALSE(mManager.marrayCharacters[1]->mbox.IsSomewhere());
}

// The importers share one signature, so a member pointer lets a single loop run all six.
// mulColumns is the number of columns the table knows, and a null mpWarning stands for a table
// that ignores further cells.
struct BoundCase {
    const char* mpFile;
    void (VLProfileManager::*mpImport)(const std::string&);
    uint32_t mulHeaders;
    size_t mulColumns;
    const char* mpWarning;
};

TEST_F(ProfileImportTest, CellsBeyondATablesColumnsWarnWithTheirRow) {
    // The line in each warning equals the number of header rows because rows count from 0 with the
    // headers included: after three headers the first data row is row 3. The civilian table
    // reports itself as "Character Profile", so its text is the same as that of the character
    // table.
    const BoundCase cases[] = {
        {"weapons.csv", &VLProfileManager::ImportHandToHandWeapon, 3, 145,
         "In Weapon Profile: column out of bound at line 3\n"},
        {"characters.csv", &VLProfileManager::ImportCharacters, 1, 32,
         "In Character Profile: column out of bound at line 1\n"},
        {"soldiers.csv", &VLProfileManager::ImportSoldiers, 1, 37, "In Soldier Profile: column out of bound at line 1\n"},
        {"missions.csv", &VLProfileManager::ImportMissions, 2, 44, "In Mission Profile: column out of bound at line 2\n"},
        {"civilians.csv", &VLProfileManager::ImportCivilians, 1, 6,
         "In Character Profile: column out of bound at line 1\n"},
        {"bows.csv", &VLProfileManager::ImportShootWeapon, 2, 41, nullptr},
    };
    for (const BoundCase& bound : cases) {
        // Numbers in every cell: the keyword columns warn too, so count the bound warnings only.
        WriteTable(bound.mpFile, bound.mulHeaders, {Row(bound.mulColumns + 2, "1", {{0, "A1"}})});
        mManager.mvecWarnings.clear();
        (mManager.*bound.mpImport)(bound.mpFile);
        // The row is two cells too long and each of them warns, hence the count of 2. The
        // replacement text is needed for bows because a std::string must not be built from a null
        // pointer.
        const auto count = std::count(Warnings().begin(), Warnings().end(),
                                      std::string(bound.mpWarning ? bound.mpWarning : "none"));
        EXPECT_EQ(bound.mpWarning ? 2 : 0, count) << bound.mpFile;
    }
}

// --- The folder ------------------------------------------------------------------------------------

void WriteMinimalTables(const std::string& folder) {
    // Writes the six files under the names the folder import looks for, each with one short but
    // acceptable row. The only cell meant to warn is "fly" in column 10 of the character row; an
    // edit that adds another warning breaks the folder test, which compares the complete list.
    std::filesystem::create_directories(folder);
    // Fifteen cells stop before the first strike, so no target or thrust keyword is read from the
    // filler "1".
    WriteTable(folder + "/Hand To Hand Weapon.csv", 3, {Row(15, "1", {})});
    WriteTable(folder + "/Shoot Weapon.csv", 2, {Row(41, "1", {{20, "no"}})});
    WriteTable(folder + "/characters.csv", 1, {{"OrrinVale", "Orrin des champs", "", "yes", "1", "1", "1", "NONE", "1",
                                                "1", "fly"}});
    WriteTable(folder + "/soldiers.csv", 1, {{"soldier", "Soldier"}});
    WriteTable(folder + "/Missions.csv", 2, {{"T1", "Level", "Impossible_mission", "", "rescue", "Tarn"}});
    WriteTable(folder + "/civilians.csv", 1, {{"peasant", "Peasant", "", "man", "friendly", "NONE"}});
}

TEST_F(ProfileImportTest, AFolderImportsItsSixTablesAndLogsItsWarningsOnce) {
    // The order matters: the directory has to exist before the logs are reopened, and the logs
    // have to be open before the import, whose summary is read back from the debug log below.
    std::filesystem::create_directories("Data/Configuration");
    KXErrorTesting::ReopenLogs();
    WriteMinimalTables("tables");
    mManager.ImportFromDirectory("tables");
    EXPECT_EQ(1, mManager.marrayHtHWeapons.GetSize());
    EXPECT_EQ(1, mManager.marrayBows.GetSize());
    EXPECT_EQ(1, mManager.marrayCharacters.GetSize());
    EXPECT_EQ(1, mManager.marraySoldiers.GetSize());
    EXPECT_EQ(1, mManager.marrayMissions.GetSize());
    EXPECT_EQ(1, mManager.marrayCivilians.GetSize());
    const std::string warning = "In character profile at (1,10) : action not recognized (fly) defaulting to none";
    // Writing the warnings to the log does not remove them from the list. The position (1,10) is
    // the first data row, after one header, and the column counted from 0.
    EXPECT_EQ((std::vector<std::string>{warning + "\n"}), Warnings());
    const std::string log = zrtest::ReadDebugLog();
    EXPECT_NE(std::string::npos, log.find("Design tables of tables: 1 warnings\n" + warning + "\n"));
    // The first and the last occurrence are the same, so the warning was logged once. The check
    // before it guarantees that the text was found at all; otherwise two failed searches would
    // compare equal.
    EXPECT_EQ(log.find(warning), log.rfind(warning));
}

TEST_F(ProfileImportTest, AMissingTableIsAFatalReportNamingIt) {
    // The full set is written first, so the table removed next is the only possible cause of the
    // report. The expected text joins the folder as passed, the file name and the reason given by
    // the reader.
    WriteMinimalTables("tables");
    std::filesystem::remove("tables/soldiers.csv");
    EXPECT_FATAL_REPORT(mManager.ImportFromDirectory("tables"),
                        "The design table \"tables/soldiers.csv\" cannot be read: Csv file not found");
}

}  // namespace
