/*
 * Reads and writes the demo's design tables and compares two sets of them, record by record and
 * field by field. A table comparison first checks the sizes, then passes each pair of records to
 * the ExpectSameRecord overload for its type. Fields are checked with EXPECT, so one run reports
 * every checked field that differs, and nested traces tell which table, record and strike it
 * belongs to. A field added to a profile is compared only once it has a line in its overload.
 */
#include "tests/support/DesignTables.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/SeedCorpus.h"
#include "tools/tables/DesignTableWriter.h"

namespace zrtest {
namespace {

// Corners are compared exactly, without tolerance, and even when both boxes answer false to
// IsSomewhere, so leftover coordinates count as a difference too.
void ExpectSameBox(const KXGeoBoundingBox2D& expected, const KXGeoBoundingBox2D& actual) {
    EXPECT_EQ(expected.IsSomewhere(), actual.IsSomewhere());
    EXPECT_EQ(expected.GetTopLeft().x, actual.GetTopLeft().x);
    EXPECT_EQ(expected.GetTopLeft().y, actual.GetTopLeft().y);
    EXPECT_EQ(expected.GetBottomRight().x, actual.GetBottomRight().x);
    EXPECT_EQ(expected.GetBottomRight().y, actual.GetBottomRight().y);
}

// Lets lists of character pointers be compared by name, since the two sides may point to different
// objects for the same character. A null entry becomes "(none)", so it keeps its place in the list
// and matches only another null or a character of that very name.
std::vector<std::string> Names(const std::vector<const VLCharacterProfile*>& characters) {
    std::vector<std::string> names;
    for (const VLCharacterProfile* character : characters) names.push_back(character ? character->mstrName : "(none)");
    return names;
}

// Record is deduced from the actual array, while the expected side may be any container with an
// index whose entries can be dereferenced. Its size comes as an argument because the containers in
// use name their size method differently. The options are passed on to the record's overload; for
// most tables there are none.
template <typename Record, typename Table, typename... Options>
void ExpectSameTable(const char* name, const Table& expected, int32_t expectedSize,
                     const KXArray<Record*>& actual, const Options&... options) {
    // Fatal, because the loop below indexes the expected side with the actual side's count. It
    // leaves only this helper, so the tables after this one are still compared.
    ASSERT_EQ(expectedSize, actual.GetSize()) << name;
    for (int32_t i = 0; i < actual.GetSize(); ++i) {
        // A failure in the third weapon's strike 5 is thus reported under "weapon record 2" and
        // "strike 5"; both count from 0.
        SCOPED_TRACE(std::string(name) + " record " + std::to_string(i));
        // Both entries are dereferenced unchecked, so neither table may hold a null. Records are
        // paired by position: the same records in another order are reported as different.
        ExpectSameRecord(*expected[static_cast<size_t>(i)], *actual[i], options...);
    }
}

}  // namespace

// One path for each table, for example "demo/configuration/tables/bows.txt", in the order in which
// ExpectSameTables compares the tables. A new table needs an entry here and a line in both
// ExpectSameTables overloads.
std::vector<std::string> DemoTableSources() {
    std::vector<std::string> paths;
    for (const char* source : {"weapons", "bows", "characters", "soldiers", "missions", "civilians"}) {
        paths.push_back(SourceTreePath(std::string("demo/configuration/tables/") + source + ".txt").string());
    }
    return paths;
}

// Returns void because a fatal gtest assertion may only stand in a function without a result; the
// tables therefore come back through the argument. The reader's message is added to the failure.
void ReadDemoTables(designtables::Tables& tables) {
    std::string error;
    ASSERT_TRUE(designtables::ReadSourceFiles(DemoTableSources(), tables, error)) << error;
}

void WriteDemoTables(const std::string& folder) {
    designtables::Tables tables;
    ReadDemoTables(tables);
    // This form throws when the folder cannot be made, which gtest reports as a failure of the
    // test; a folder that already exists is fine.
    std::filesystem::create_directories(folder);
    std::string error;
    ASSERT_TRUE(designtables::WriteTables(tables, folder, error)) << error;
}

// The bound 4 of the range loop is written out and has to follow the array in the profile, while
// the strike loop takes its bound from the profile's own StrikeCount.
void ExpectSameRecord(const VLHtHWeaponProfile& expected, const VLHtHWeaponProfile& actual) {
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(expected.muwRange[i], actual.muwRange[i]) << "range " << i;
    EXPECT_EQ(expected.muwProtectionAbove, actual.muwProtectionAbove);
    EXPECT_EQ(expected.mwProtectionFront, actual.mwProtectionFront);
    EXPECT_EQ(expected.muwProtectionSide11to14, actual.muwProtectionSide11to14);
    EXPECT_EQ(expected.muwProtectionBack, actual.muwProtectionBack);
    EXPECT_EQ(expected.muwProtectionSide2to5, actual.muwProtectionSide2to5);
    EXPECT_EQ(expected.muwStunProtection, actual.muwStunProtection);
    EXPECT_EQ(expected.muwCutProtection, actual.muwCutProtection);
    EXPECT_EQ(expected.mbChargeWeapon, actual.mbChargeWeapon);
    EXPECT_EQ(expected.mbShieldBearer, actual.mbShieldBearer);
    EXPECT_EQ(expected.muwShieldHeight, actual.muwShieldHeight);
    EXPECT_EQ(expected.muwShieldWidth, actual.muwShieldWidth);
    for (uint32_t k = 0; k < VLHtHWeaponProfile::StrikeCount; ++k) {
        // The trace lasts for one turn of the loop, so the strike's fields need no message of
        // their own.
        SCOPED_TRACE("strike " + std::to_string(k));
        const VLHtHWeaponProfile::Strike& e = expected.mStrikes[k];
        const VLHtHWeaponProfile::Strike& a = actual.mStrikes[k];
        EXPECT_EQ(e.mTarget, a.mTarget);
        EXPECT_EQ(e.mKind, a.mKind);
        EXPECT_EQ(e.mDirection, a.mDirection);
        EXPECT_EQ(e.muwStunning, a.muwStunning);
        EXPECT_EQ(e.muwCutting, a.muwCutting);
        EXPECT_EQ(e.muwMinDistance, a.muwMinDistance);
        EXPECT_EQ(e.muwMaxDistance, a.muwMaxDistance);
        EXPECT_EQ(e.muwInitialAngle, a.muwInitialAngle);
        EXPECT_EQ(e.muwFinalAngle, a.muwFinalAngle);
        EXPECT_EQ(e.muwRotationAngle, a.muwRotationAngle);
        EXPECT_EQ(e.muwRepulsion, a.muwRepulsion);
        EXPECT_EQ(e.muwStumbleProbability, a.muwStumbleProbability);
        EXPECT_EQ(e.muwEnergy, a.muwEnergy);
    }
}

// Each of the two shoot types has a table of 3 rows by 6 columns, so 36 hit chances are compared
// in all. A difference prints its place as row and column, as in "1,4", under the trace of its
// shoot type.
void ExpectSameRecord(const VLBowProfile& expected, const VLBowProfile& actual) {
    for (size_t type = 0; type < 2; ++type) {
        SCOPED_TRACE("shoot type " + std::to_string(type));
        const VLBowProfile::ShootType& e = expected.mShootTypes[type];
        const VLBowProfile::ShootType& a = actual.mShootTypes[type];
        EXPECT_EQ(e.muwRange, a.muwRange);
        EXPECT_EQ(e.muwDamage, a.muwDamage);
        for (size_t row = 0; row < 3; ++row) {
            for (size_t column = 0; column < 6; ++column) {
                EXPECT_EQ(e.muwHitChance[row][column], a.muwHitChance[row][column]) << row << "," << column;
            }
        }
    }
    EXPECT_EQ(expected.mbLongShotAllowed, actual.mbLongShotAllowed);
}

// The comparison's switches leave out fields that the caller does not expect to agree; all the
// others are checked whatever the switches say.
void ExpectSameRecord(const VLCharacterProfile& expected, const VLCharacterProfile& actual,
                      const RecordComparison& comparison) {
    // Only the character's own number and portrait priority depend on this switch. The weapon and
    // bow numbers further down are compared even when it is off, so those references must agree in
    // any case.
    if (comparison.mbNumbers) {
        EXPECT_EQ(expected.mlNumber, actual.mlNumber);
        EXPECT_EQ(expected.muwPortraitPriority, actual.muwPortraitPriority);
    }
    EXPECT_EQ(expected.mstrKey, actual.mstrKey);
    EXPECT_EQ(expected.mstrName, actual.mstrName);
    EXPECT_EQ(expected.mstrAlternateSpriteName, actual.mstrAlternateSpriteName);
    EXPECT_EQ(expected.mbHasAlternateSprite, actual.mbHasAlternateSprite);
    EXPECT_EQ(expected.mbVIP, actual.mbVIP);
    EXPECT_EQ(expected.muwShootingLevel, actual.muwShootingLevel);
    EXPECT_EQ(expected.muwFightingLevel, actual.muwFightingLevel);
    EXPECT_EQ(expected.muwEndurance, actual.muwEndurance);
    EXPECT_EQ(expected.mulExclamationId, actual.mulExclamationId);
    EXPECT_EQ(expected.mulHtHWeaponNumber, actual.mulHtHWeaponNumber);
    EXPECT_EQ(expected.mulBowNumber, actual.mulBowNumber);
    // Actions and ammunition are parallel arrays of three, so one index serves both and the
    // message tells which of the two differs.
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(expected.maeActions[i], actual.maeActions[i]) << "action " << i;
        EXPECT_EQ(expected.mauwAmmunition[i], actual.mauwAmmunition[i]) << "ammunition " << i;
    }
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(expected.maeContextualActions[i], actual.maeContextualActions[i]) << "contextual action " << i;
    }
    EXPECT_EQ(expected.mucSizeClass, actual.mucSizeClass);
    ExpectSameBox(expected.mbox, actual.mbox);
    EXPECT_EQ(expected.mPlacementVector.x, actual.mPlacementVector.x);
    EXPECT_EQ(expected.mPlacementVector.y, actual.mPlacementVector.y);
    EXPECT_EQ(expected.muwConcussionHealingSpeed, actual.muwConcussionHealingSpeed);
    EXPECT_EQ(expected.muwTownVisibility, actual.muwTownVisibility);
    EXPECT_EQ(expected.muwForestVisibility, actual.muwForestVisibility);
    EXPECT_EQ(expected.meWeaponMaterial, actual.meWeaponMaterial);
    EXPECT_EQ(expected.meArmorMaterial, actual.meArmorMaterial);
}

// Takes no comparison switches: two soldiers must agree in every field listed here, including the
// numbers of their weapon and bow.
void ExpectSameRecord(const VLSoldierProfile& expected, const VLSoldierProfile& actual) {
    EXPECT_EQ(expected.mstrKey, actual.mstrKey);
    EXPECT_EQ(expected.mstrName, actual.mstrName);
    EXPECT_EQ(expected.mstrThirdName, actual.mstrThirdName);
    EXPECT_EQ(expected.muwLifePoints, actual.muwLifePoints);
    EXPECT_EQ(expected.muwIQ, actual.muwIQ);
    EXPECT_EQ(expected.muwBattleValue, actual.muwBattleValue);
    EXPECT_EQ(expected.muwAnswerValue, actual.muwAnswerValue);
    EXPECT_EQ(expected.muwPride, actual.muwPride);
    EXPECT_EQ(expected.mbLineFighting, actual.mbLineFighting);
    EXPECT_EQ(expected.muwShootingLevel, actual.muwShootingLevel);
    EXPECT_EQ(expected.muwFightingLevel, actual.muwFightingLevel);
    EXPECT_EQ(expected.muwEndurance, actual.muwEndurance);
    EXPECT_EQ(expected.muwOrderValue, actual.muwOrderValue);
    EXPECT_EQ(expected.mulExclamationId, actual.mulExclamationId);
    EXPECT_EQ(expected.mulHtHWeaponNumber, actual.mulHtHWeaponNumber);
    EXPECT_EQ(expected.mulBowNumber, actual.mulBowNumber);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(expected.mauwQuestionValues[i], actual.mauwQuestionValues[i]) << "question value " << i;
    }
    EXPECT_EQ(expected.meRank, actual.meRank);
    EXPECT_EQ(expected.mulFlags, actual.mulFlags);
    EXPECT_EQ(expected.mucSizeClass, actual.mucSizeClass);
    ExpectSameBox(expected.mbox, actual.mbox);
    EXPECT_EQ(expected.mVector.x, actual.mVector.x);
    EXPECT_EQ(expected.mVector.y, actual.mVector.y);
    EXPECT_EQ(expected.muwConcussionHealingSpeed, actual.muwConcussionHealingSpeed);
    EXPECT_EQ(expected.meWeaponMaterial, actual.meWeaponMaterial);
    EXPECT_EQ(expected.meArmorMaterial, actual.meArmorMaterial);
}

// Of the comparison's switches only mbBeamMes matters here; mbNumbers has no effect on missions.
void ExpectSameRecord(const VLMissionProfile& expected, const VLMissionProfile& actual,
                      const RecordComparison& comparison) {
    EXPECT_EQ(expected.mulMissionId, actual.mulMissionId);
    EXPECT_EQ(expected.mstrLevelName, actual.mstrLevelName);
    EXPECT_EQ(expected.mstrMissionName, actual.mstrMissionName);
    EXPECT_EQ(expected.mstrThirdName, actual.mstrThirdName);
    EXPECT_EQ(expected.meType, actual.meType);
    EXPECT_EQ(expected.mbCampaignMapChoice, actual.mbCampaignMapChoice);
    EXPECT_EQ(expected.meLocation, actual.meLocation);
    EXPECT_EQ(expected.mulMinMoney, actual.mulMinMoney);
    EXPECT_EQ(expected.mulMaxMoney, actual.mulMaxMoney);
    EXPECT_EQ(expected.muwMinGang, actual.muwMinGang);
    EXPECT_EQ(expected.muwMaxGang, actual.muwMaxGang);
    EXPECT_EQ(expected.muwAgeLimit, actual.muwAgeLimit);
    EXPECT_EQ(expected.muwAccessChance, actual.muwAccessChance);
    EXPECT_EQ(expected.muwPriority, actual.muwPriority);
    EXPECT_EQ(expected.muwProductionTime, actual.muwProductionTime);
    EXPECT_EQ(expected.mbPhaseRestriction, actual.mbPhaseRestriction);
    // The flags are compared for each phase even when mbPhaseRestriction is false on both sides.
    for (uint32_t phase = 0; phase < VLMissionProfile::PhaseCount; ++phase) {
        EXPECT_EQ(expected.mabAllowedInPhase[phase], actual.mabAllowedInPhase[phase]) << "phase " << phase;
    }
    EXPECT_EQ(expected.mbObligatory, actual.mbObligatory);
    EXPECT_EQ(expected.mcAresOnWin, actual.mcAresOnWin);
    EXPECT_EQ(expected.mcAresOnLoss, actual.mcAresOnLoss);
    EXPECT_EQ(expected.mcAresWhenAged, actual.mcAresWhenAged);
    for (uint32_t value = 0; value < VLMissionProfile::CampaignValueCount; ++value) {
        EXPECT_EQ(expected.mauwCampaignValues[value], actual.mauwCampaignValues[value]) << "campaign value " << value;
    }
    // The slot count and the required actions are skipped together, so a caller that turns this
    // off learns nothing about either.
    if (comparison.mbBeamMes) {
        EXPECT_EQ(expected.muwBeamMeSlots, actual.muwBeamMeSlots);
        EXPECT_EQ(expected.mvecRequiredActions, actual.mvecRequiredActions);
    }
    // Compared by name, in order and length; a character listed twice must be listed twice on both
    // sides. The lists below are compared as they are, also in order.
    EXPECT_EQ(Names(expected.mvecRequiredCharacters), Names(actual.mvecRequiredCharacters));
    EXPECT_EQ(expected.mvecRequiredPlayed, actual.mvecRequiredPlayed);
    EXPECT_EQ(expected.mvecRequiredNotPlayed, actual.mvecRequiredNotPlayed);
    EXPECT_EQ(expected.mvecFurtherMissions, actual.mvecFurtherMissions);
    EXPECT_EQ(expected.mstrGreenMusicLoop, actual.mstrGreenMusicLoop);
    EXPECT_EQ(expected.mstrYellowMusicLoop, actual.mstrYellowMusicLoop);
    EXPECT_EQ(expected.mstrRedMusicLoop, actual.mstrRedMusicLoop);
}

// Like soldiers, civilians are compared without switches.
void ExpectSameRecord(const VLCivilianProfile& expected, const VLCivilianProfile& actual) {
    EXPECT_EQ(expected.mstrKey, actual.mstrKey);
    EXPECT_EQ(expected.mstrName, actual.mstrName);
    EXPECT_EQ(expected.mstrThirdName, actual.mstrThirdName);
    EXPECT_EQ(expected.meType, actual.meType);
    EXPECT_EQ(expected.meAttitude, actual.meAttitude);
    EXPECT_EQ(expected.mulExclamationId, actual.mulExclamationId);
}

// Holds the tables as read from their sources against those of a profile manager. Only the
// character and mission comparisons receive the switches, since only their overloads take them.
void ExpectSameTables(const designtables::Tables& expected, const VLProfileManager& actual,
                      const RecordComparison& comparison) {
    // Generic because each table is a vector of another type. The cast gives the signed count that
    // the engine's arrays answer, so the two sizes compare without mixing signed and unsigned.
    const auto size = [](const auto& table) { return static_cast<int32_t>(table.size()); };
    ExpectSameTable("weapon", expected.mvecWeapons, size(expected.mvecWeapons), actual.marrayHtHWeapons);
    ExpectSameTable("bow", expected.mvecBows, size(expected.mvecBows), actual.marrayBows);
    ExpectSameTable("character", expected.mvecCharacters, size(expected.mvecCharacters), actual.marrayCharacters,
                    comparison);
    ExpectSameTable("soldier", expected.mvecSoldiers, size(expected.mvecSoldiers), actual.marraySoldiers);
    ExpectSameTable("mission", expected.mvecMissions, size(expected.mvecMissions), actual.marrayMissions, comparison);
    ExpectSameTable("civilian", expected.mvecCivilians, size(expected.mvecCivilians), actual.marrayCivilians);
}

// The same comparison between two managers. Both sides are engine arrays here, so the sizes come
// straight from GetSize. Keep the list of tables in step with the overload above.
void ExpectSameTables(const VLProfileManager& expected, const VLProfileManager& actual,
                      const RecordComparison& comparison) {
    ExpectSameTable("weapon", expected.marrayHtHWeapons, expected.marrayHtHWeapons.GetSize(), actual.marrayHtHWeapons);
    ExpectSameTable("bow", expected.marrayBows, expected.marrayBows.GetSize(), actual.marrayBows);
    ExpectSameTable("character", expected.marrayCharacters, expected.marrayCharacters.GetSize(),
                    actual.marrayCharacters, comparison);
    ExpectSameTable("soldier", expected.marraySoldiers, expected.marraySoldiers.GetSize(), actual.marraySoldiers);
    ExpectSameTable("mission", expected.marrayMissions, expected.marrayMissions.GetSize(), actual.marrayMissions,
                    comparison);
    ExpectSameTable("civilian", expected.marrayCivilians, expected.marrayCivilians.GetSize(), actual.marrayCivilians);
}

}  // namespace zrtest
