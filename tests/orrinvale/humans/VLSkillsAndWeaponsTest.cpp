// The skills record, the sword and the bow over their design records, and the profile manager's
// tables and record pointers in save streams.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "orrinvale/campaign/VLProfileManager.h"
#include "orrinvale/humans/VLBow.h"
#include "orrinvale/humans/VLHumanStatus.h"
#include "orrinvale/humans/VLSword.h"
#include "tests/orrinvale/humans/HumanFixture.h"
#include "tests/support/FatalReport.h"
#include "tests/support/ReportLog.h"
#include "zozorev/core/MD5.h"
#include "zozorev/core/Toolbox.h"

namespace {

using humantest::HumanTest;
using Skill = VLHumanStatus::VLSkillName;

// Spreads each value over four bytes, lowest byte first, so 0x12345678 becomes 78 56 34 12. The
// stream tests compare whole byte vectors against this, which pins the byte order of a save as
// well as its values.
std::vector<uint8_t> Words(std::initializer_list<uint32_t> words) {
    std::vector<uint8_t> bytes;
    for (uint32_t word : words) {
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(word >> (8 * i)));
    }
    return bytes;
}

// Skills -------------------------------------------------------------------------------------------

TEST(VLHumanStatusTest, EveryFullHundredBecomesALevelUpTo100ThenExperienceOnlyGrows) {
    // A starting state, the amounts added one after the other, and the state expected after the
    // last of them.
    struct Case {
        uint32_t mulLevel, mulExperience;
        std::vector<uint32_t> mvecAdded;
        uint32_t mulEndLevel, mulEndExperience;
    };
    // 90 + 25 = 115 gives one level and leaves 15. From level 99, adding 250 holds two full
    // hundreds, but the level stops at 100 and the remainder is still 50, so the hundred that
    // found no level is lost. A further 70 then gives 120 unconverted, because a skill already at
    // 100 no longer trades experience for levels. The last row converts ten hundreds in a single
    // call.
    const Case cases[] = {
        {3, 90, {25}, 4, 15},
        {99, 0, {250}, 100, 50},
        {99, 0, {250, 70}, 100, 120},
        {0, 0, {99}, 0, 99},
        {0, 0, {1000}, 10, 0},
    };
    for (const Case& c : cases) {
        VLHumanStatus status;
        // A skill's initializer takes the experience first and the level second, the reverse of
        // the order in Case.
        status.mSkills[Skill::Shooting] = {c.mulExperience, c.mulLevel};
        for (uint32_t amount : c.mvecAdded) status.AddExperience(Skill::Shooting, amount);
        EXPECT_EQ(status.GetLevel(Skill::Shooting), c.mulEndLevel) << c.mulLevel << "/" << c.mulExperience;
        EXPECT_EQ(status.GetExperience(Skill::Shooting), c.mulEndExperience) << c.mulLevel << "/" << c.mulExperience;
        EXPECT_EQ(status.GetLevel(Skill::Fighting), 0u) << "the other skill is untouched";
    }
}

TEST(VLHumanStatusTest, ScalingDropsTheFractionThenConvertsAndACapacityIsNotCapped) {
    VLHumanStatus status;
    // Experience 60 at level 10: scaled by 1.5 it is 90, short of a hundred, so the level stays.
    status.mSkills[Skill::Fighting] = {60, 10};
    status.ScaleExperience(Skill::Fighting, 1.5f);
    EXPECT_EQ(status.GetLevel(Skill::Fighting), 10u);
    EXPECT_EQ(status.GetExperience(Skill::Fighting), 90u);
    // 80 x 1.5 = 120, which goes through the same conversion as added experience: one level up and
    // 20 left.
    status.mSkills[Skill::Fighting] = {80, 10};
    status.ScaleExperience(Skill::Fighting, 1.5f);
    EXPECT_EQ(status.GetLevel(Skill::Fighting), 11u);
    EXPECT_EQ(status.GetExperience(Skill::Fighting), 20u);
    status.mSkills[Skill::Fighting] = {7, 10};
    status.ScaleExperience(Skill::Fighting, 1.5f);
    EXPECT_EQ(status.GetExperience(Skill::Fighting), 10u) << "10.5 loses its half";

    // Setting a level directly may pass 100, unlike earning it. The 400 added next stays whole on
    // top of the 10 left from the scaling, giving 410, and the level is neither raised nor pulled
    // back to 100.
    status.SetCapacity(Skill::Fighting, 150);
    EXPECT_EQ(status.GetLevel(Skill::Fighting), 150u);
    status.AddExperience(Skill::Fighting, 400);
    EXPECT_EQ(status.GetLevel(Skill::Fighting), 150u);
    EXPECT_EQ(status.GetExperience(Skill::Fighting), 410u);
}

TEST(VLHumanStatusTest, LevelsComeFromTheDesignRecords) {
    VLCharacterProfile character;
    character.muwFightingLevel = 40;
    character.muwShootingLevel = 70;
    VLSoldierProfile soldier;
    soldier.muwFightingLevel = 25;
    soldier.muwShootingLevel = 5;
    // The character and soldier records have unrelated constructors here, and four different
    // levels show that neither swaps fighting with shooting.
    const VLHumanStatus fromCharacter(character);
    const VLHumanStatus fromSoldier(soldier);
    EXPECT_EQ(fromCharacter.GetLevel(Skill::Fighting), 40u);
    EXPECT_EQ(fromCharacter.GetLevel(Skill::Shooting), 70u);
    EXPECT_EQ(fromSoldier.GetLevel(Skill::Fighting), 25u);
    EXPECT_EQ(fromSoldier.GetLevel(Skill::Shooting), 5u);
    // Experience is unsigned, so one sum of 0 checks that both skills start without any.
    EXPECT_EQ(fromSoldier.GetExperience(Skill::Fighting) + fromSoldier.GetExperience(Skill::Shooting), 0u);
    const VLHumanStatus copy(fromCharacter);
    EXPECT_EQ(copy.GetLevel(Skill::Shooting), 70u);
}

class SkillsStreamTest : public HumanTest {};

TEST_F(SkillsStreamTest, TheRecordIsItsTagThenFightingThenShootingAndACutStreamKeepsWhatWasRead) {
    VLHumanStatus status;
    status.mSkills[Skill::Fighting] = {12, 34};
    status.mSkills[Skill::Shooting] = {56, 78};
    const std::vector<uint8_t> bytes = Write([&](KXFile& file) { return status.Serialize(file); });
    // The tag is the raw MD5 digest of the class name, 16 bytes rather than its hexadecimal text.
    // Changing the string that is hashed would make existing records unreadable.
    const std::string tag = Toolbox::MD5_string("VLHumanStatus").raw_digest();
    std::vector<uint8_t> expected(tag.begin(), tag.end());
    // Within a skill the experience precedes the level, so the record is 16 bytes of tag and 16 of
    // values.
    const std::vector<uint8_t> values = Words({12, 34, 56, 78});
    expected.insert(expected.end(), values.begin(), values.end());
    EXPECT_EQ(bytes, expected);

    VLHumanStatus read;
    ASSERT_TRUE(Read(bytes, [&](KXFile& file) { return read.Serialize(file); }));
    EXPECT_EQ(read.GetLevel(Skill::Shooting), 78u);
    EXPECT_EQ(read.GetExperience(Skill::Shooting), 56u);

    // The log starts after the good round trip, so the single report counted below belongs to the
    // cut stream.
    zrtest::ReportLog reports;
    VLHumanStatus cut;
    // Dropping 6 of the 32 bytes removes the shooting level and half of the shooting experience.
    // The tag and both fighting values remain complete, which is why those two can be checked
    // after the failure.
    const std::vector<uint8_t> shortened(bytes.begin(), bytes.end() - 6);
    EXPECT_FALSE(Read(shortened, [&](KXFile& file) { return cut.Serialize(file); }));
    EXPECT_EQ(cut.GetExperience(Skill::Fighting), 12u) << "values already read stay";
    EXPECT_EQ(cut.GetLevel(Skill::Fighting), 34u);
    ASSERT_EQ(reports.mvecReports.size(), 1u);
    EXPECT_NE(reports.mvecReports[0].mstrMessage.find("Serialize failed reason is"), std::string::npos);
}

// The sword ---------------------------------------------------------------------------------------

class SwordTest : public HumanTest {
protected:
    void SetUp() override {
        HumanTest::SetUp();
        VLHtHWeaponProfile& record = SwordRecord();
        // The four ranges become 10, 20, 30 and 40, so a distance in an expectation tells which
        // entry it came from.
        for (uint16_t d = 0; d < 4; ++d) record.muwRange[d] = static_cast<uint16_t>(10 * (d + 1));
        // The five protections all differ, so the number GetProtection answers identifies the side
        // that was chosen.
        record.muwProtectionAbove = 1;
        record.mwProtectionFront = 2;
        record.muwProtectionSide11to14 = 3;
        record.muwProtectionBack = 4;
        record.muwProtectionSide2to5 = 5;
        mpDefender = MakeHuman(KXGeoPoint2D(100.0f, 100.0f), 0);
        mpAttacker = MakeHuman(KXGeoPoint2D(100.0f, 100.0f), 0);
    }
    // The attacker at an offset from the defender, on the map plane and in height.
    void PutAttacker(float dx, float dy, float dz) {
        // Starting again from the defender's position keeps offsets from adding up when a test
        // places the attacker several times.
        mpAttacker->mpSprite->mvPosition3D = mpDefender->mpSprite->mvPosition3D;
        mpAttacker->mpSprite->mvPosition3D.x += dx;
        mpAttacker->mpSprite->mvPosition3D.y += dy;
        mpAttacker->mpSprite->mvPosition3D.z += dz;
    }

    zrtest::TestCivilian* mpDefender = nullptr;
    zrtest::TestCivilian* mpAttacker = nullptr;
};

TEST_F(SwordTest, AStrikeOutsideTheTenAnswersTheDefaults) {
    VLSword sword(0);
    for (uint32_t s = 0; s < 10; ++s) {
        // The sword was built before the records are filled, and the expectations for strike 5
        // still see these values: a weapon reads its design record at each query and keeps no
        // copy.
        VLHtHWeaponProfile::Strike& strike = SwordRecord().mStrikes[s];
        strike = {4, 1, 0, 7, 8, 9, 11, 90, 180, 45, 12, 13, 14};
    }
    // 10 is the first index past the strike table and 200 lies far beyond it. Every one of the ten
    // records holds values unlike the defaults, so an answer taken from a record would show. The
    // default distances are not constants: they come from the weapon's own ranges.
    for (uint32_t strike : {10u, 11u, 12u, 13u, 200u}) {
        const VLswordStrike s = VLswordStrike(strike);
        EXPECT_EQ(sword.GetStrikeTarget(s), 1u) << strike;
        EXPECT_EQ(sword.GetStrikeKind(s), 0u);
        EXPECT_EQ(sword.GetStrikeDirection(s), VLSword::ThrustNone);
        EXPECT_EQ(sword.GetStrikeStunningEffect(s), 0u);
        EXPECT_EQ(sword.GetStrikeMinimalDistance(s), 10u) << "range 0";
        EXPECT_EQ(sword.GetStrikeMaximalDistance(s), 30u) << "range 2";
        EXPECT_EQ(sword.GetStrikeInitialAngle(s), 0.0f);
        EXPECT_EQ(sword.GetStrikeFinalAngle(s), 0.0f);
        EXPECT_EQ(sword.GetStrikeRotationAngle(s), 0.0f);
        EXPECT_EQ(sword.GetStrikeRepulsion(s), 0u);
        EXPECT_EQ(sword.GetStrikeStumbleProbability(s), 0u);
        EXPECT_EQ(sword.GetStrikeEnergy(s), 1u);
    }
    const VLswordStrike five = VLswordStrike(5);
    EXPECT_EQ(sword.GetStrikeTarget(five), 4u);
    EXPECT_EQ(sword.GetStrikeMinimalDistance(five), 9u);
    EXPECT_EQ(sword.GetStrikeMaximalDistance(five), 11u);
    // The record holds whole degrees and the getters answer radians: 90, 180 and 45 become pi/2,
    // pi and pi/4.
    EXPECT_FLOAT_EQ(sword.GetStrikeInitialAngle(five), 3.1415927f / 2.0f);
    EXPECT_FLOAT_EQ(sword.GetStrikeFinalAngle(five), 3.1415927f);
    EXPECT_FLOAT_EQ(sword.GetStrikeRotationAngle(five), 3.1415927f / 4.0f);
    EXPECT_EQ(sword.GetStrikeEnergy(five), 14u);
    EXPECT_EQ(sword.GetStrikeDirection(five), VLSword::ThrustLeft) << "a lateral strike has its side";
    // Only the kind is changed, so the side stored in the record is still there but no longer
    // counts.
    for (uint32_t kind : {0u, 2u}) {
        SwordRecord().mStrikes[5].mKind = kind;
        EXPECT_EQ(sword.GetStrikeDirection(five), VLSword::ThrustNone) << "kind " << kind;
    }
    // Distances 1 and 2 stand for ranges 20 and 30. The near bound is excluded and the far one
    // included, so a distance of exactly 20 falls outside this band.
    EXPECT_TRUE(sword.IsDistanceBetween(20.5f, VLWeaponDistance(1), VLWeaponDistance(2)));
    EXPECT_TRUE(sword.IsDistanceBetween(30.0f, VLWeaponDistance(1), VLWeaponDistance(2)));
    EXPECT_FALSE(sword.IsDistanceBetween(20.0f, VLWeaponDistance(1), VLWeaponDistance(2)));
}

TEST_F(SwordTest, ProtectionComesFromAboveAt20HigherElseFromTheSideTheStrikeComesFrom) {
    VLSword sword(0);
    // Straight behind a defender facing up the screen.
    PutAttacker(0.0f, 30.0f, 19.9f);
    // Directions count sixteenths of a turn. A thrust to the left moves the struck side on by 4
    // and one to the right moves it back by 4, so the same attacker at 8 can meet the protection
    // of 12 or of 4.
    EXPECT_EQ(sword.GetProtection(mpDefender, mpAttacker, VLSword::ThrustNone), 4u) << "r = 8: the back";
    EXPECT_EQ(sword.GetProtection(mpDefender, mpAttacker, VLSword::ThrustLeft), 3u) << "r = 12: side 11 to 14";
    EXPECT_EQ(sword.GetProtection(mpDefender, mpAttacker, VLSword::ThrustRight), 5u) << "r = 4: side 2 to 5";
    // The attacker is still behind, so this shows that height is decided before the side. Exactly
    // 20 already counts as above, while 19.9 did not.
    PutAttacker(0.0f, 30.0f, 20.0f);
    EXPECT_EQ(sword.GetProtection(mpDefender, mpAttacker, VLSword::ThrustNone), 1u) << "from above";
    PutAttacker(0.0f, -30.0f, 0.0f);
    EXPECT_EQ(sword.GetProtection(mpDefender, mpAttacker, VLSword::ThrustNone), 2u) << "in front";
    // Turning the defender by 4 sixteenths lowers the relative direction by as much: 0 - 4 wraps
    // round to 12.
    mpDefender->mpSprite->musDirection = 4;
    EXPECT_EQ(sword.GetProtection(mpDefender, mpAttacker, VLSword::ThrustNone), 3u) << "r = 12 once turned to +x";
}

TEST_F(SwordTest, APlainSoldierCutsHarderByHisAbilityAndTheFeintsCutOne) {
    VLSword sword(0);
    SwordRecord().mStrikes[2].muwCutting = 30;
    auto* soldier = MakeHuman<zrtest::TestSoldier>();
    soldier->muwFightingAbility = 50;
    // The ability acts as a percentage added to the record's cutting value: 30 x (1 + 50 / 100) =
    // 45.
    EXPECT_EQ(sword.GetStrikeCuttingEffect(VLswordStrike(2), soldier), 45u) << "30 x 1.5";
    soldier->muwRank = 1;
    EXPECT_EQ(sword.GetStrikeCuttingEffect(VLswordStrike(2), soldier), 30u) << "an officer";
    // The ability is set to the same 50, so the missing bonus can come only from the kind of
    // human.
    mpAttacker->muwFightingAbility = 50;
    EXPECT_EQ(sword.GetStrikeCuttingEffect(VLswordStrike(2), mpAttacker), 30u) << "not a soldier";
    // A null striker is accepted and gets the plain value of the record.
    EXPECT_EQ(sword.GetStrikeCuttingEffect(VLswordStrike(2), nullptr), 30u);
    // Strikes 12 and 13 have no record of their own and answer a fixed 1; 11, also outside the
    // ten, answers 0.
    EXPECT_EQ(sword.GetStrikeCuttingEffect(VLswordStrike(12), nullptr), 1u);
    EXPECT_EQ(sword.GetStrikeCuttingEffect(VLswordStrike(13), nullptr), 1u);
    EXPECT_EQ(sword.GetStrikeCuttingEffect(VLswordStrike(11), nullptr), 0u);
}

// The bow -----------------------------------------------------------------------------------------

class BowTest : public HumanTest {
protected:
    void SetUp() override {
        HumanTest::SetUp();
        VLBowProfile& record = *mProfiles.marrayBows[0];
        record.mShootTypes[0].muwRange = 100;
        record.mShootTypes[0].muwDamage = 7;
        record.mShootTypes[1].muwRange = 250;
        record.mShootTypes[1].muwDamage = 9;
        // Every column of a row holds the same chance, so distance within one shoot type has no
        // effect and the skill can be tested alone. The long rows are halves, 5, 25 and 45, which
        // tells the two tables apart.
        for (int column = 0; column < 6; ++column) {
            const uint16_t rows[3] = {10, 50, 90};
            for (int row = 0; row < 3; ++row) {
                record.mShootTypes[0].muwHitChance[row][column] = rows[row];
                record.mShootTypes[1].muwHitChance[row][column] = static_cast<uint16_t>(rows[row] / 2);
            }
        }
    }
    VLBowProfile& Record() { return *mProfiles.marrayBows[0]; }
};

TEST_F(BowTest, RangesDamageAndTheShootTypeOfADistance) {
    VLBow bow(0);
    EXPECT_EQ(bow.GetRange(VLBow::ShootNormal), 100u);
    EXPECT_EQ(bow.GetRange(VLBow::ShootLong), 250u);
    EXPECT_EQ(bow.GetDamage(VLBow::ShootLong), 9u);
    EXPECT_EQ(bow.GetMaxRange(), 100u) << "no long shots";
    // The bow already exists, so the permission too is read from the record at the time of the
    // query.
    Record().mbLongShotAllowed = true;
    EXPECT_EQ(bow.GetMaxRange(), 250u);
    // The normal range includes its own end: 100 is still a normal shot, and anything beyond it is
    // a long one.
    EXPECT_EQ(bow.GetShootType(100.0f), VLBow::ShootNormal);
    EXPECT_EQ(bow.GetShootType(100.01f), VLBow::ShootLong);
    // The first two arguments are the ends of the scale, the next two the values at those ends,
    // and the last the point asked for. 25 lies a quarter of the way from 20 to 40, so the answer
    // is a quarter of the way from 10 to 30. The second call runs its scale downwards, and 35 is
    // again a quarter of the way.
    EXPECT_FLOAT_EQ(VLBow::Interpolat(20.0f, 40.0f, 10.0f, 30.0f, 25.0f), 15.0f);
    EXPECT_FLOAT_EQ(VLBow::Interpolat(40.0f, 20.0f, 10.0f, 30.0f, 35.0f), 15.0f) << "distances, not signs";
}

TEST_F(BowTest, TheSkillRunsOverTheWholeScaleBetweenTheRowsOfItsHalf) {
    VLBow bow(0);
    // A skill below 50 uses rows 0 and 1, and one from 50 uses rows 1 and 2, but the share between
    // them is skill / 100 in both halves. So 49 gives 10 + 0.49 x 40 = 29.6, cut to 29, and 50
    // gives 50 + 0.5 x 40 = 70. The chance therefore jumps at 50 instead of passing through the
    // middle row's value.
    const std::pair<uint32_t, uint32_t> cases[] = {{0, 10}, {49, 29}, {50, 70}, {100, 90}};
    for (const auto& [skill, chance] : cases) {
        EXPECT_EQ(bow.GetHitChance(skill, 30), chance) << "skill " << skill;
    }
    // Long shots are not allowed on this record, yet a distance past the normal range is still
    // answered from the long rows: the permission limits GetMaxRange, not this chance.
    EXPECT_EQ(bow.GetHitChance(100, 101), 45u) << "past the normal range: the long rows";
    EXPECT_EQ(bow.GetHitChance(100, 251), 0u) << "out of range";
}

TEST_F(BowTest, TheDistanceInterpolatesBetweenTheColumnsAroundItsShareOfTheRange) {
    VLBow bow(0);
    // A reference to the record's own array, so the writes below reach the bow.
    uint16_t(&rows)[3][6] = Record().mShootTypes[0].muwHitChance;
    const uint16_t columns[6] = {100, 80, 60, 40, 20, 0};
    // Six columns span the range of 100, one every 20. Distance 10 lies midway between 100 and 80,
    // giving 90, and 50 lies midway between 60 and 40, giving 50. Skill 0 takes row 0 with no
    // share of row 1.
    for (int column = 0; column < 6; ++column) rows[0][column] = columns[column];
    EXPECT_EQ(bow.GetHitChance(0, 0), 100u) << "row 0, column 0";
    EXPECT_EQ(bow.GetHitChance(0, 10), 90u);
    EXPECT_EQ(bow.GetHitChance(0, 50), 50u);
    EXPECT_EQ(bow.GetHitChance(0, 100), 0u);
    // The far corner of the table: full skill at full range must land exactly on the last row and
    // column, without mixing in a neighbour.
    rows[2][5] = 33;
    EXPECT_EQ(bow.GetHitChance(100, 100), 33u) << "row 2, column 5";
}

// Weapons in save streams and the tables ----------------------------------------------------------

class WeaponStreamTest : public HumanTest {};

TEST_F(WeaponStreamTest, AWeaponIsSavedAsItsRecordsPlaceAndOneWithoutARecordReloadsWithout) {
    // A second record in each table makes the saved place 1, which cannot be mistaken for a place
    // left at 0.
    mProfiles.marrayHtHWeapons.InsertLast(new VLHtHWeaponProfile());
    mProfiles.marrayBows.InsertLast(new VLBowProfile());
    VLSword sword(1);
    VLBow bow(1);
    // A weapon without a record has place -1, written as four FF bytes.
    VLSword none;
    EXPECT_EQ(Write([&](KXFile& file) { return sword.Serialize(file); }), Words({1}));
    EXPECT_EQ(Write([&](KXFile& file) { return none.Serialize(file); }), Words({0xFFFFFFFF}));

    VLSword* swordRead = nullptr;
    VLBow* bowRead = nullptr;
    VLSword* noneRead = nullptr;
    VLSword* pSword = &sword;
    VLBow* pBow = &bow;
    VLSword* pNone = &none;
    const std::vector<uint8_t> bytes = Write([&](KXFile& file) {
        // The pointers carry no name or kind in the stream, so loading must ask for them in the
        // same order as saving did.
        return VLSword::SerializePointer(file, pSword) && VLBow::SerializePointer(file, pBow) &&
               VLSword::SerializePointer(file, pNone);
    });
    // Each weapon is one presence byte followed by its four-byte place, 15 bytes for the three.
    // The weapon without a record still has presence 1, which separates it from having no weapon
    // at all.
    std::vector<uint8_t> expected = {1};
    for (const std::vector<uint8_t>& part : {Words({1}), std::vector<uint8_t>{1}, Words({1}), std::vector<uint8_t>{1},
                                             Words({0xFFFFFFFF})}) {
        expected.insert(expected.end(), part.begin(), part.end());
    }
    EXPECT_EQ(bytes, expected);
    ASSERT_TRUE(Read(bytes, [&](KXFile& file) {
        return VLSword::SerializePointer(file, swordRead) && VLBow::SerializePointer(file, bowRead) &&
               VLSword::SerializePointer(file, noneRead);
    }));
    ASSERT_NE(swordRead, nullptr);
    ASSERT_NE(bowRead, nullptr);
    ASSERT_NE(noneRead, nullptr);
    // The addresses are compared: a loaded weapon points at the table's record and does not get
    // one of its own.
    EXPECT_EQ(swordRead->mpProfile, mProfiles.marrayHtHWeapons[1]);
    EXPECT_EQ(bowRead->mpProfile, mProfiles.marrayBows[1]);
    EXPECT_EQ(noneRead->mpProfile, nullptr);
    // Loading makes new weapons that belong to the caller.
    delete swordRead;
    delete bowRead;
    delete noneRead;

    // No weapon: one false byte, and the pointer read is left as it was.
    VLSword* absent = nullptr;
    const std::vector<uint8_t> empty = Write([&](KXFile& file) { return VLSword::SerializePointer(file, absent); });
    EXPECT_EQ(empty, std::vector<uint8_t>{0});
    // Starting from a non-null pointer makes the point visible: a caller that wants null for an
    // absent weapon must set it before loading.
    VLSword* kept = &sword;
    ASSERT_TRUE(Read(empty, [&](KXFile& file) { return VLSword::SerializePointer(file, kept); }));
    EXPECT_EQ(kept, &sword);
}

TEST_F(WeaponStreamTest, ASavedPlaceOutsideItsTableIsReportedAndFailsTheLoad) {
    zrtest::ReportLog reports;
    std::vector<uint8_t> bytes = {1};
    // The presence byte promises a weapon, but place 7 lies past the single record of either
    // table.
    const std::vector<uint8_t> place = Words({7});
    bytes.insert(bytes.end(), place.begin(), place.end());
    VLSword* sword = nullptr;
    EXPECT_FALSE(Read(bytes, [&](KXFile& file) { return VLSword::SerializePointer(file, sword); }));
    EXPECT_EQ(sword, nullptr) << "nothing made is left behind";
    VLBow* bow = nullptr;
    EXPECT_FALSE(Read(bytes, [&](KXFile& file) { return VLBow::SerializePointer(file, bow); }));
    EXPECT_EQ(bow, nullptr);
    VLSword cut;
    // Two bytes where a place needs four: the read itself fails, before any table is consulted.
    EXPECT_FALSE(Read({1, 0}, [&](KXFile& file) { return cut.Serialize(file); }));
    // One report for each failed load, in the order sword, bow, cut stream.
    ASSERT_EQ(reports.mvecReports.size(), 3u);
    EXPECT_NE(reports.mvecReports[0].mstrMessage.find("not in its table"), std::string::npos)
        << reports.mvecReports[0].mstrMessage;
    EXPECT_NE(reports.mvecReports[2].mstrMessage.find("Serialize failed reason is"), std::string::npos);
}

TEST_F(WeaponStreamTest, AProfileIdOutsideItsTableIsAFatalDesignTableReport) {
    // With one record the only valid place is 0, so 1 checks the exact edge of the table.
    // Constructing from a bad place is fatal, whereas loading one merely fails.
    EXPECT_FATAL_REPORT(VLSword sword(1), "Hand-to-hand weapon profile 1 is not in the design table (1 records)");
    EXPECT_FATAL_REPORT(VLBow bow(5), "Shoot weapon profile 5 is not in the design table (1 records)");
}

TEST_F(WeaponStreamTest, RecordsAreFoundByPlaceAndCharactersByTheirExactName) {
    for (const char* name : {"Orrin des champs", "Paysan A", "Paysan B"}) {
        auto* record = new VLCharacterProfile();
        record->mstrName = name;
        mProfiles.marrayCharacters.InsertLast(record);
    }
    // A name that matches no record gets the first record and not null, so a caller cannot
    // recognise a missing character from the result. Matching takes the full name with its case,
    // so neither a prefix nor a lower-case form finds the second record.
    EXPECT_EQ(mProfiles.GetCharacterProfile("Paysan A"), mProfiles.marrayCharacters[1]);
    EXPECT_EQ(mProfiles.GetCharacterProfile("paysan a"), mProfiles.marrayCharacters[0]) << "case counts";
    EXPECT_EQ(mProfiles.GetCharacterProfile("Paysan"), mProfiles.marrayCharacters[0]);
    EXPECT_EQ(mProfiles.GetProfileIndex(mProfiles.marrayCharacters[2]), 2);
    // The cast selects the overload for characters; a bare nullptr would fit the other record
    // kinds as well.
    EXPECT_EQ(mProfiles.GetProfileIndex(static_cast<const VLCharacterProfile*>(nullptr)), -1);
    const VLCharacterProfile stranger;
    // The search goes by address, so a record outside the table has no place whatever it contains.
    EXPECT_EQ(mProfiles.GetProfileIndex(&stranger), -1) << "a record of no table";
    EXPECT_EQ(mProfiles.GetProfileIndex(mProfiles.marrayHtHWeapons[0]), 0);
    EXPECT_EQ(mProfiles.GetProfileIndex(mProfiles.marrayBows[0]), 0);

    const VLCharacterProfile* first = mProfiles.marrayCharacters[0];
    const VLCharacterProfile* none = nullptr;
    // A record pointer is saved as its bare place with no presence byte, null being -1.
    const std::vector<uint8_t> bytes = Write([&](KXFile& file) {
        return mProfiles.SerializeProfilePointer(file, first) && mProfiles.SerializeProfilePointer(file, none);
    });
    EXPECT_EQ(bytes, Words({0, 0xFFFFFFFF}));
    const VLCharacterProfile* a = nullptr;
    // Starting from a non-null value shows that a saved null is written back here, unlike a weapon
    // pointer, which an absent weapon leaves alone.
    const VLCharacterProfile* b = &stranger;
    ASSERT_TRUE(Read(bytes, [&](KXFile& file) {
        return mProfiles.SerializeProfilePointer(file, a) && mProfiles.SerializeProfilePointer(file, b);
    }));
    EXPECT_EQ(a, first);
    EXPECT_EQ(b, nullptr);
}

TEST(VLProfileManagerTest, TheInstanceIsMadeOnFirstUseAndReplacedByTheCampaignsUntilReset) {
    // Clears whatever instance an earlier test may have left, so that the next call has to make
    // one.
    VLProfileManager::ResetInstance();
    VLProfileManager* made = VLProfileManager::GetInstance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(VLProfileManager::GetInstance(), made);
    EXPECT_EQ(made->marrayCharacters.GetSize(), 0);
    {
        // Constructing a manager is enough to make it the instance, even though one already
        // exists. It is a local object, so the instance must not be used between the end of this
        // block and the reset.
        VLProfileManager campaigns;
        EXPECT_EQ(VLProfileManager::GetInstance(), &campaigns);
    }
    VLProfileManager::ResetInstance();
    // The member is read directly because GetInstance would make a new manager and hide the reset.
    EXPECT_EQ(VLProfileManager::mpInstance, nullptr);
}

}  // namespace
