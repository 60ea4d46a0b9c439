// Importing the six comma-separated design tables. Each file has one column table: the setter of
// the field that each column fills, with the cell's conversion. A row is one record; rows before
// a table's first data row are headers. Nothing stops an import: a cell that cannot be understood
// gets its default and a warning in the manager's list.
#include <strings.h>

#include <cctype>
#include <cstddef>
#include <iterator>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "orrinvale/campaign/CSVFile.h"
#include "orrinvale/campaign/CSVFileError.h"
#include "orrinvale/campaign/VLProfileManager.h"
#include "zozorev/core/KXError.h"

namespace {

// One cell being imported: its text, its place (row and column from 0, as the warnings print
// them) and the manager that converts keywords and collects warnings.
struct Cell {
    // Setters reach the manager through this reference, so a converter can search tables imported
    // earlier and add to the shared warning list.
    VLProfileManager& mManager;
    // A reference, not a copy: a cell lives for one fill call, so a setter that keeps the text has
    // to copy it, as Text does.
    const std::string& mstrText;
    // Signed, to fit the converters' parameters and the %d of their warnings.
    int32_t mlRow;
    int32_t mlColumn;

    // The decimal integer at the start of the text: blanks skipped, an optional sign, the digits
    // up to the first other character (none gives 0), modulo 2^32.
    int32_t Integer() const {
        // The terminating zero is neither a blank, a sign nor a digit, so each step stops at the
        // end of the text by itself: "  12abc" gives 12, while "abc" and a lone "-" give 0.
        const char* c = mstrText.c_str();
        while (std::isspace(static_cast<unsigned char>(*c))) ++c;
        // The sign has to be noted here, because the next line steps over it. A single sign is
        // accepted; "--5" stops at the second one and gives 0.
        const bool negative = *c == '-';
        if (*c == '-' || *c == '+') ++c;
        // Unsigned, so that a long number wraps with defined behaviour where a signed sum would
        // overflow: 4294967297 ends as 1.
        uint32_t value = 0;
        for (; *c >= '0' && *c <= '9'; ++c) value = value * 10u + static_cast<uint32_t>(*c - '0');
        // "-5" gives 0 - 5 = 4294967291 in unsigned arithmetic, which becomes -5 as a signed
        // value.
        return static_cast<int32_t>(negative ? 0u - value : value);
    }
    // The integer kept to the field's width (its low bits).
    template <typename T>
    T Number() const {
        // Going through the unsigned type of the same width drops the high bits before the field's
        // own sign applies. In a 16-bit unsigned field "70000" becomes 4464 and "-1" becomes
        // 65535; in a signed one "-1" stays -1. No warning marks a number that was cut. T has to
        // be an integer type other than bool, which is why the flags use YesNo.
        return static_cast<T>(static_cast<std::make_unsigned_t<T>>(static_cast<uint32_t>(Integer())));
    }
    // The integer's absolute value kept to the field's width.
    template <typename T>
    T Absolute() const {
        // The sign is judged on the whole 32-bit integer, before the value is narrowed to the
        // field.
        const int32_t value = Integer();
        // Negated as unsigned, since the lowest 32-bit value has no positive signed counterpart:
        // -2147483648 gives 2147483648, and "-45" gives 45.
        const uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
        // The narrowing comes last, so "-70000" is first 70000 and then 4464 in a 16-bit field.
        return static_cast<T>(static_cast<std::make_unsigned_t<T>>(magnitude));
    }
    // The integer as a float: fractions in the cell are dropped.
    float Float() const { return static_cast<float>(Integer()); }
    // Converted without a place, because this conversion never warns.
    bool YesNo() const { return VLProfileManager::ConvertToYesNo(mstrText); }
};

// A plain function pointer, so that the column tables can be constexpr arrays. Everything a setter
// needs beyond its two arguments, such as the field or the index, is fixed as a template argument.
template <typename Record>
using Setter = void (*)(Record&, const Cell&);

// The record type and field type of a member pointer, for the setters below.
template <typename>
struct MemberOf;
// Only pointers to members match; the general template has no definition, so a setter given
// anything else does not compile.
template <typename R, typename T>
struct MemberOf<T R::*> {
    using Record = R;
    using Type = T;
};
// This is the class that declares the member. A field moved to a base class would make the setter
// take the base, and it would then no longer fit a column table of the derived record.
template <auto Member>
using RecordOf = typename MemberOf<decltype(Member)>::Record;
// The field's declared type selects the width of the conversion, so changing a field's type in the
// profile also changes how its cells are cut.
template <auto Member>
using FieldOf = typename MemberOf<decltype(Member)>::Type;

// The cell is copied as it is: nothing is trimmed here and the case is kept.
template <auto Member>
void Text(RecordOf<Member>& record, const Cell& cell) {
    record.*Member = cell.mstrText;
}
// Takes width and signedness from the field itself, so one setter serves the 8-, 16- and 32-bit
// numbers of the tables.
template <auto Member>
void Number(RecordOf<Member>& record, const Cell& cell) {
    record.*Member = cell.Number<FieldOf<Member>>();
}
// The element type is found by subscripting the member, which yields a reference, hence the
// remove_reference_t. Index is a position in the array, not a column, and has to lie below the
// array's length.
template <auto Member, size_t Index>
void NumberAt(RecordOf<Member>& record, const Cell& cell) {
    (record.*Member)[Index] = cell.Number<std::remove_reference_t<decltype((record.*Member)[0])>>();
}
// For numbers whose sign carries no meaning in the record, such as the strike angles: "-90" and
// "90" fill the field alike.
template <auto Member>
void Absolute(RecordOf<Member>& record, const Cell& cell) {
    record.*Member = cell.Absolute<FieldOf<Member>>();
}
// For bool fields, which Number cannot fill. Text that is not a yes clears the field.
template <auto Member>
void YesNo(RecordOf<Member>& record, const Cell& cell) {
    record.*Member = cell.YesNo();
}
// Index picks the flag inside the array; the column that fills it is decided by the setter's
// position in the column table.
template <auto Member, size_t Index>
void YesNoAt(RecordOf<Member>& record, const Cell& cell) {
    (record.*Member)[Index] = cell.YesNo();
}
// The identifier is packed from the text itself, so there is no keyword to miss and no place to
// pass for a warning.
template <auto Member>
void Exclamation(RecordOf<Member>& record, const Cell& cell) {
    record.*Member = VLProfileManager::ConvertToExclamationID(cell.mstrText);
}
// A cell with no known action still writes its slot, with the value of "none", and the warning
// carries the cell's row and column.
template <auto Member, size_t Index>
void ActionAt(RecordOf<Member>& record, const Cell& cell) {
    (record.*Member)[Index] = cell.mManager.ConvertToAction(cell.mstrText, cell.mlRow, cell.mlColumn);
}
// Shared by characters and soldiers, as the converter's warning names no particular table.
template <auto Member>
void WeaponMaterial(RecordOf<Member>& record, const Cell& cell) {
    record.*Member = cell.mManager.ConvertToWeaponMaterial(cell.mstrText, cell.mlRow, cell.mlColumn);
}
// Shared by characters and soldiers like WeaponMaterial, with its own keywords and default.
template <auto Member>
void ArmorMaterial(RecordOf<Member>& record, const Cell& cell) {
    record.*Member = cell.mManager.ConvertToArmorMaterial(cell.mstrText, cell.mlRow, cell.mlColumn);
}
// One coordinate of a box (0 first corner x, 1 its y, 2 second corner x, 3 its y); reading any of
// them marks the box as set.
template <auto Member, int Coordinate>
void BoxCoordinate(RecordOf<Member>& record, const Cell& cell) {
    // The box is set only by whole corners, so one coordinate is changed by reading both corners,
    // replacing one number and setting the box again. The four columns are thus four such passes,
    // each keeping what the others left.
    KXGeoBoundingBox2D& box = record.*Member;
    // Both corners are copies; nothing reaches the box until Set.
    KXGeoPoint2D first = box.GetTopLeft();
    KXGeoPoint2D second = box.GetBottomRight();
    // Maps the template argument to its number: Coordinate 2, used by column 23 of the characters,
    // selects second.x and leaves the other three as they were.
    float* const coordinates[] = {&first.x, &first.y, &second.x, &second.y};
    *coordinates[Coordinate] = cell.Float();
    box.Set(first, second);
}
// Coordinate 0 is x and any other value is y. Unlike a box, a point is written directly, each
// column touching only its own number.
template <auto Member, int Coordinate>
void PointCoordinate(RecordOf<Member>& record, const Cell& cell) {
    (Coordinate == 0 ? (record.*Member).x : (record.*Member).y) = cell.Float();
}

// Fills the field of the cell's column from a column table; false when the column lies beyond it.
template <typename Record, size_t N>
bool FillFrom(const Setter<Record> (&columns)[N], Record& record, const Cell& cell) {
    // N comes from the array, so a table that grows accepts its new columns without a change here.
    // The mission table has 44 entries: column 43 is filled and column 44 answers false. The cast
    // also turns a negative column into a huge one, which is refused.
    if (static_cast<size_t>(cell.mlColumn) >= N) return false;
    columns[cell.mlColumn](record, cell);
    // True means that the column exists, not that its text was understood; the converters report
    // that themselves.
    return true;
}

// Imports one file: every row from the first data row on becomes a record made by `make` (given
// the row index) and filled cell by cell by `fill`, which answers false for a column beyond the
// table; such a cell adds the warning `outOfBound` with the row index, or nothing without one.
template <typename Record, typename Make, typename Fill>
void ImportRows(VLProfileManager& manager, const std::string& path, uint32_t firstRow, KXArray<Record*>& table,
                Make make, Fill fill, const char* outOfBound) {
    CSVFile csv;
    // A table that cannot be read leaves this function as a CSVFileError, which
    // ImportFromDirectory catches.
    csv.Open(path);
    // Done before any count is asked for, so the row and column numbers used below, and those in
    // the warnings, are the ones that hold after this call.
    csv.RemoveEmptyFields();
    // A file with no more rows than its headers runs no pass and adds no record.
    for (uint32_t row = firstRow; row < csv.GetNumberOfRows(); ++row) {
        // Held by the pointer while the cells are read, so a record is freed if a setter or the
        // file throws before the table has taken it.
        std::unique_ptr<Record> record(make(row));
        // The count is asked for row by row. A short row is accepted: the fields of its absent
        // columns keep what `make` gave them.
        for (uint32_t column = 0; column < csv.GetNumberOfColumsForRow(row); ++column) {
            // Built anew for each cell, with the file's own row index, headers counted.
            const Cell cell{manager, csv.GetCell(row, column), static_cast<int32_t>(row), static_cast<int32_t>(column)};
            // The warning is per cell, not per row: a row two cells too long adds it twice. The
            // remaining cells are still offered to `fill`.
            if (!fill(*record, cell) && outOfBound != nullptr) manager.AddWarning(outOfBound, static_cast<int32_t>(row));
        }
        // The table takes over the record only when it is filled. Starting from an empty table, a
        // row lands at place row - firstRow, so the characters' row 1 is at place 0.
        table.InsertLast(record.release());
    }
}

// The row index is taken only to have the form that ImportRows calls; MakeCharacter is the maker
// that uses it.
template <typename Record>
Record* MakePlain(uint32_t) {
    return new Record();
}

// --- Hand To Hand Weapon.csv ----------------------------------------------------------------------

using Weapon = VLHtHWeaponProfile;
using Strike = VLHtHWeaponProfile::Strike;

// The place passed on is that of the cell in the file, not of the field in the strike, so a
// warning leads straight to the right strike's columns.
void StrikeTarget(Strike& strike, const Cell& cell) {
    strike.mTarget = cell.mManager.ConvertToTarget(cell.mstrText, cell.mlRow, cell.mlColumn);
}
// Unknown text gives kind 0, the same value as "straight", and a warning.
void StrikeKind(Strike& strike, const Cell& cell) {
    strike.mKind = cell.mManager.ConvertToThrust(cell.mstrText, cell.mlRow, cell.mlColumn);
}
// Text that is neither left nor right is stored as 2 without a warning.
void StrikeDirection(Strike& strike, const Cell& cell) {
    strike.mDirection = VLProfileManager::ConvertToDirection(cell.mstrText);
}

// The position in the array is the column number, so an entry may not be left out or moved. The
// number of entries also tells FillWeapon where the strikes begin.
constexpr Setter<Weapon> kWeaponColumns[] = {
    NumberAt<&Weapon::muwRange, 0>,        // 0 to 3: the weapon distance classes' ranges
    NumberAt<&Weapon::muwRange, 1>,
    NumberAt<&Weapon::muwRange, 2>,
    NumberAt<&Weapon::muwRange, 3>,
    Number<&Weapon::muwProtectionAbove>,   // 4
    Number<&Weapon::mwProtectionFront>,    // 5, signed
    Number<&Weapon::muwProtectionSide11to14>,  // 6
    Number<&Weapon::muwProtectionBack>,    // 7
    Number<&Weapon::muwProtectionSide2to5>,  // 8
    Number<&Weapon::muwStunProtection>,    // 9: the parry value
    Number<&Weapon::muwCutProtection>,     // 10: the missile protection
    YesNo<&Weapon::mbChargeWeapon>,        // 11
    YesNo<&Weapon::mbShieldBearer>,        // 12
    Number<&Weapon::muwShieldHeight>,      // 13
    Number<&Weapon::muwShieldWidth>,       // 14
};
// Column 15 + 13k + j fills field j of strike k.
constexpr Setter<Strike> kStrikeColumns[] = {
    StrikeTarget,                           // 0
    Number<&Strike::muwStunning>,           // 1
    Number<&Strike::muwCutting>,            // 2
    Number<&Strike::muwMinDistance>,        // 3
    Number<&Strike::muwMaxDistance>,        // 4
    StrikeKind,                             // 5
    StrikeDirection,                        // 6
    Absolute<&Strike::muwInitialAngle>,     // 7
    Absolute<&Strike::muwFinalAngle>,       // 8
    Absolute<&Strike::muwRotationAngle>,    // 9
    Number<&Strike::muwRepulsion>,          // 10
    Number<&Strike::muwStumbleProbability>,  // 11
    Number<&Strike::muwEnergy>,             // 12
};
// 13 columns for each strike, taken from the table so that the division in FillWeapon follows any
// change to it.
constexpr size_t kStrikeColumnCount = std::size(kStrikeColumns);
// 15: the first strike starts right after the weapon's own columns.
constexpr size_t kFirstStrikeColumn = std::size(kWeaponColumns);

// One row holds the weapon and then its strikes side by side, so a column beyond the weapon's own
// is split into a strike and a field. Column 30 gives 30 - 15 = 15, and 15 / 13 = 1 with remainder
// 2: the cutting value of the second strike.
bool FillWeapon(Weapon& weapon, const Cell& cell) {
    const size_t column = static_cast<size_t>(cell.mlColumn);
    // This test has to precede the subtraction below, which is unsigned: column 3 minus 15 would
    // wrap to a huge number.
    if (column < kFirstStrikeColumn) return FillFrom(kWeaponColumns, weapon, cell);
    const size_t strike = (column - kFirstStrikeColumn) / kStrikeColumnCount;
    // Checked before mStrikes is indexed. Columns past the last strike answer false, which
    // ImportRows turns into the out-of-bound warning.
    if (strike >= Weapon::StrikeCount) return false;
    // The remainder is below 13 by construction, so the strike table needs no bound check of its
    // own.
    kStrikeColumns[(column - kFirstStrikeColumn) % kStrikeColumnCount](weapon.mStrikes[strike], cell);
    return true;
}

// --- Shoot Weapon.csv: every number absolute -------------------------------------------------------

using Bow = VLBowProfile;

// Type 0 is the normal shot and 1 the long shot, as the cache's SerializeBow reads them.
template <size_t Type>
void BowRange(Bow& bow, const Cell& cell) {
    bow.mShootTypes[Type].muwRange = cell.Absolute<uint16_t>();
}
// Closes the columns of each shoot type, after its range and its eighteen chances.
template <size_t Type>
void BowDamage(Bow& bow, const Cell& cell) {
    bow.mShootTypes[Type].muwDamage = cell.Absolute<uint16_t>();
}
// The chance of the shooter's skill row (low, middle, high) at the share column (0 to 100 per
// cent of the range, by 20).
template <size_t Type, size_t Row, size_t Column>
void BowChance(Bow& bow, const Cell& cell) {
    // BowChance<0, 1, 3> fills the normal shot's middle row at 3 * 20 = 60 per cent of the range.
    bow.mShootTypes[Type].muwHitChance[Row][Column] = cell.Absolute<uint16_t>();
}

// The chances lie row after row here, at column first + 6 * Row + Column, where first is 1 for the
// normal shot and 22 for the long one: BowChance<1, 2, 4> stands at 22 + 12 + 4 = 38. The cache
// stores the same array column by column, so the two orders must not be mixed up.
constexpr Setter<Bow> kBowColumns[] = {
    BowRange<0>,                                                                              // 0
    BowChance<0, 0, 0>, BowChance<0, 0, 1>, BowChance<0, 0, 2>, BowChance<0, 0, 3>, BowChance<0, 0, 4>,
    BowChance<0, 0, 5>,                                                                       // 1 to 6
    BowChance<0, 1, 0>, BowChance<0, 1, 1>, BowChance<0, 1, 2>, BowChance<0, 1, 3>, BowChance<0, 1, 4>,
    BowChance<0, 1, 5>,                                                                       // 7 to 12
    BowChance<0, 2, 0>, BowChance<0, 2, 1>, BowChance<0, 2, 2>, BowChance<0, 2, 3>, BowChance<0, 2, 4>,
    BowChance<0, 2, 5>,                                                                       // 13 to 18
    BowDamage<0>,                                                                             // 19
    YesNo<&Bow::mbLongShotAllowed>,                                                           // 20
    BowRange<1>,                                                                              // 21
    BowChance<1, 0, 0>, BowChance<1, 0, 1>, BowChance<1, 0, 2>, BowChance<1, 0, 3>, BowChance<1, 0, 4>,
    BowChance<1, 0, 5>,                                                                       // 22 to 27
    BowChance<1, 1, 0>, BowChance<1, 1, 1>, BowChance<1, 1, 2>, BowChance<1, 1, 3>, BowChance<1, 1, 4>,
    BowChance<1, 1, 5>,                                                                       // 28 to 33
    BowChance<1, 2, 0>, BowChance<1, 2, 1>, BowChance<1, 2, 2>, BowChance<1, 2, 3>, BowChance<1, 2, 4>,
    BowChance<1, 2, 5>,                                                                       // 34 to 39
    BowDamage<1>,                                                                             // 40
};

// --- characters.csv ---------------------------------------------------------------------------------

using Character = VLCharacterProfile;

// One column fills two fields, so the flag and the name agree after the import. The table has no
// separate column for the flag.
void AlternateSprite(Character& character, const Cell& cell) {
    character.mstrAlternateSpriteName = cell.mstrText;
    character.mbHasAlternateSprite = !cell.mstrText.empty();
}

// Each action is followed by its ammunition: slot i has its action at column 10 + 2i and its
// ammunition at 11 + 2i, so slot 1 uses 12 and 13. The four contextual actions after them have no
// ammunition. The number and the portrait priority have no column; MakeCharacter derives them from
// the row.
constexpr Setter<Character> kCharacterColumns[] = {
    Text<&Character::mstrKey>,                         // 0
    Text<&Character::mstrName>,                        // 1
    AlternateSprite,                                   // 2
    YesNo<&Character::mbVIP>,                          // 3
    Number<&Character::muwShootingLevel>,              // 4
    Number<&Character::muwFightingLevel>,              // 5
    Number<&Character::muwEndurance>,                  // 6
    Exclamation<&Character::mulExclamationId>,         // 7
    Number<&Character::mulHtHWeaponNumber>,            // 8
    Number<&Character::mulBowNumber>,                  // 9
    ActionAt<&Character::maeActions, 0>,               // 10
    NumberAt<&Character::mauwAmmunition, 0>,           // 11
    ActionAt<&Character::maeActions, 1>,               // 12
    NumberAt<&Character::mauwAmmunition, 1>,           // 13
    ActionAt<&Character::maeActions, 2>,               // 14
    NumberAt<&Character::mauwAmmunition, 2>,           // 15
    ActionAt<&Character::maeContextualActions, 0>,     // 16
    ActionAt<&Character::maeContextualActions, 1>,     // 17
    ActionAt<&Character::maeContextualActions, 2>,     // 18
    ActionAt<&Character::maeContextualActions, 3>,     // 19
    Number<&Character::mucSizeClass>,                  // 20
    BoxCoordinate<&Character::mbox, 0>,                // 21
    BoxCoordinate<&Character::mbox, 1>,                // 22
    BoxCoordinate<&Character::mbox, 2>,                // 23
    BoxCoordinate<&Character::mbox, 3>,                // 24
    PointCoordinate<&Character::mPlacementVector, 0>,  // 25
    PointCoordinate<&Character::mPlacementVector, 1>,  // 26
    Number<&Character::muwConcussionHealingSpeed>,     // 27
    WeaponMaterial<&Character::meWeaponMaterial>,      // 28
    ArmorMaterial<&Character::meArmorMaterial>,        // 29
    Number<&Character::muwForestVisibility>,           // 30
    Number<&Character::muwTownVisibility>,             // 31
};

// The number is the row index minus one and the priority 10 minus the number; the cache pass
// that follows every import numbers them again from -1.
Character* MakeCharacter(uint32_t row) {
    // Used in place of MakePlain because these two fields depend on the row and are not in the
    // file.
    auto* character = new Character();
    // Row 1, the first data row, gets number 0. As it sits at place 0 of an empty table, the cache
    // pass later makes that -1.
    character->mlNumber = static_cast<int32_t>(row) - 1;
    // Computed from the number just set, so the two lines keep this order. Row 1 gives 10 and row
    // 11 gives 0; row 12 gives 10 - 11 = -1, which the 16-bit cast turns into 65535.
    character->muwPortraitPriority = static_cast<uint16_t>(10 - character->mlNumber);
    return character;
}

// --- soldiers.csv -----------------------------------------------------------------------------------

using Soldier = VLSoldierProfile;

// "knight" 2, "officer" 1, anything else a plain soldier.
void Rank(Soldier& soldier, const Cell& cell) {
    // The whole text has to match, without regard to case. A misspelt rank becomes a plain
    // soldier, and no warning tells of it.
    const char* text = cell.mstrText.c_str();
    soldier.meRank = VLProfileRank(strcasecmp(text, "knight") == 0 ? 2 : strcasecmp(text, "officer") == 0 ? 1 : 0);
}
// Several columns share mulFlags, so each sets or clears its own bit and leaves the others alone.
// The order of the flag columns therefore does not matter.
template <uint32_t Bit>
void SoldierFlag(Soldier& soldier, const Cell& cell) {
    soldier.mulFlags = cell.YesNo() ? soldier.mulFlags | Bit : soldier.mulFlags & ~Bit;
}

// The flags are not contiguous: five stand at columns 15 to 19 and the sixth at 24, behind the
// question values. Those values run in the order 2, 1, 0, 3, and SerializeSoldier stores them in
// the same order.
constexpr Setter<Soldier> kSoldierColumns[] = {
    Text<&Soldier::mstrKey>,                        // 0
    Text<&Soldier::mstrName>,                       // 1
    Text<&Soldier::mstrThirdName>,                  // 2
    Number<&Soldier::muwLifePoints>,                // 3
    Number<&Soldier::muwIQ>,                        // 4
    Number<&Soldier::muwBattleValue>,               // 5
    Number<&Soldier::muwAnswerValue>,               // 6
    Number<&Soldier::muwPride>,                     // 7
    YesNo<&Soldier::mbLineFighting>,                // 8
    Number<&Soldier::muwShootingLevel>,             // 9
    Number<&Soldier::muwFightingLevel>,             // 10
    Number<&Soldier::muwEndurance>,                 // 11
    Rank,                                           // 12
    Exclamation<&Soldier::mulExclamationId>,        // 13
    Number<&Soldier::muwOrderValue>,                // 14
    SoldierFlag<Soldier::FlagCamp>,                 // 15
    SoldierFlag<Soldier::FlagRider>,                // 16
    SoldierFlag<Soldier::FlagHeavy>,                // 17
    SoldierFlag<Soldier::FlagVIP>,                  // 18
    SoldierFlag<Soldier::FlagFifth>,                // 19
    NumberAt<&Soldier::mauwQuestionValues, 2>,      // 20: the third question value
    NumberAt<&Soldier::mauwQuestionValues, 1>,      // 21: the second
    NumberAt<&Soldier::mauwQuestionValues, 0>,      // 22: the first
    NumberAt<&Soldier::mauwQuestionValues, 3>,      // 23: the fourth
    SoldierFlag<Soldier::FlagSixth>,                // 24
    Number<&Soldier::mulHtHWeaponNumber>,           // 25
    Number<&Soldier::mulBowNumber>,                 // 26
    Number<&Soldier::mucSizeClass>,                 // 27
    BoxCoordinate<&Soldier::mbox, 0>,               // 28
    BoxCoordinate<&Soldier::mbox, 1>,               // 29
    BoxCoordinate<&Soldier::mbox, 2>,               // 30
    BoxCoordinate<&Soldier::mbox, 3>,               // 31
    PointCoordinate<&Soldier::mVector, 0>,          // 32
    PointCoordinate<&Soldier::mVector, 1>,          // 33
    Number<&Soldier::muwConcussionHealingSpeed>,    // 34
    WeaponMaterial<&Soldier::meWeaponMaterial>,     // 35
    ArmorMaterial<&Soldier::meArmorMaterial>,       // 36
};

// --- Missions.csv ------------------------------------------------------------------------------------

using Mission = VLMissionProfile;

// The pieces of a list cell, split at '-': none when the first piece is empty, else every piece
// in order, empty ones included.
std::vector<std::string> ListPieces(const std::string& cell) {
    std::vector<std::string> pieces;
    // A cell that is just "-", or that starts with one, therefore counts as an empty list, and
    // "-A1" gives no pieces at all.
    if (cell.empty() || cell.front() == '-') return pieces;
    size_t start = 0;
    for (;;) {
        // After a trailing '-' start equals the length of the cell. The search then finds nothing
        // and the substring from there is empty, which is allowed: "A1-" gives "A1" and an empty
        // piece, and "A1--B2" gives "A1", an empty piece and "B2".
        const size_t end = cell.find('-', start);
        pieces.push_back(cell.substr(start, end == std::string::npos ? std::string::npos : end - start));
        // Tested after the piece is stored, because the last piece has no '-' behind it.
        if (end == std::string::npos) return pieces;
        start = end + 1;
    }
}

// An illegal identifier is reported but still stored in the form the converter gives it.
void MissionId(Mission& mission, const Cell& cell) {
    mission.mulMissionId = cell.mManager.ConvertToMissionID(cell.mstrText, cell.mlRow, cell.mlColumn);
}
// The cache pass reads this field when it decides whether a mission has a mission file.
void MissionType(Mission& mission, const Cell& cell) {
    mission.meType = cell.mManager.ConvertToMissionType(cell.mstrText, cell.mlRow, cell.mlColumn);
}
// Unknown text is stored as 10, the value of the "end" entry, and not as one of the named places.
void MissionLocation(Mission& mission, const Cell& cell) {
    mission.meLocation = cell.mManager.ConvertToMissionLocation(cell.mstrText, cell.mlRow, cell.mlColumn);
}
// The identifiers of a list cell, each converted at the place (-1,-1).
template <auto Member>
void MissionIdList(Mission& mission, const Cell& cell) {
    // Pieces are appended in the cell's order. An empty piece is converted too: it adds the
    // identifier 0 and two warnings, one for its length and one for its characters.
    for (const std::string& piece : ListPieces(cell.mstrText)) {
        (mission.*Member).push_back(cell.mManager.ConvertToMissionID(piece, -1, -1));
    }
}
// The names are looked up in the character table as it stands now, so the characters have to be
// imported before the missions.
void RequiredCharacters(Mission& mission, const Cell& cell) {
    for (const std::string& piece : ListPieces(cell.mstrText)) {
        // An unknown name still adds an entry, a null one, so the list keeps one entry per piece
        // and its readers have to expect null. The other pointers are borrowed from
        // marrayCharacters and last only as long as its records.
        mission.mvecRequiredCharacters.push_back(cell.mManager.ConvertToCharacterProfile(piece));
    }
}
// Keeps column 10 occupied. Without an entry there, every later column of the mission table would
// fill the field of its neighbour.
void Ignored(Mission&, const Cell&) {}

// Runs of array fields follow a fixed offset: phase p is column 21 + p and campaign value i is
// column 34 + i, so value 6 is at column 40. The beam-me slots and required actions have no
// column; they come from the mission files after the rows.
constexpr Setter<Mission> kMissionColumns[] = {
    MissionId,                                       // 0
    Text<&Mission::mstrLevelName>,                   // 1
    Text<&Mission::mstrMissionName>,                 // 2
    Text<&Mission::mstrThirdName>,                   // 3
    MissionType,                                     // 4
    MissionLocation,                                 // 5
    YesNo<&Mission::mbCampaignMapChoice>,            // 6
    Number<&Mission::muwAgeLimit>,                   // 7
    YesNo<&Mission::mbObligatory>,                   // 8
    Number<&Mission::muwProductionTime>,             // 9
    Ignored,                                         // 10
    Number<&Mission::mulMinMoney>,                   // 11
    Number<&Mission::mulMaxMoney>,                   // 12
    MissionIdList<&Mission::mvecRequiredPlayed>,     // 13
    MissionIdList<&Mission::mvecRequiredNotPlayed>,  // 14
    Number<&Mission::muwMinGang>,                    // 15
    Number<&Mission::muwMaxGang>,                    // 16
    Number<&Mission::muwAccessChance>,               // 17
    Number<&Mission::muwPriority>,                   // 18
    RequiredCharacters,                              // 19
    YesNo<&Mission::mbPhaseRestriction>,             // 20
    YesNoAt<&Mission::mabAllowedInPhase, 0>,         // 21 to 30: phases 0 to 9
    YesNoAt<&Mission::mabAllowedInPhase, 1>,
    YesNoAt<&Mission::mabAllowedInPhase, 2>,
    YesNoAt<&Mission::mabAllowedInPhase, 3>,
    YesNoAt<&Mission::mabAllowedInPhase, 4>,
    YesNoAt<&Mission::mabAllowedInPhase, 5>,
    YesNoAt<&Mission::mabAllowedInPhase, 6>,
    YesNoAt<&Mission::mabAllowedInPhase, 7>,
    YesNoAt<&Mission::mabAllowedInPhase, 8>,
    YesNoAt<&Mission::mabAllowedInPhase, 9>,
    Number<&Mission::mcAresOnWin>,                   // 31
    Number<&Mission::mcAresOnLoss>,                  // 32
    Number<&Mission::mcAresWhenAged>,                // 33
    NumberAt<&Mission::mauwCampaignValues, 0>,       // 34 to 40: the campaign values
    NumberAt<&Mission::mauwCampaignValues, 1>,
    NumberAt<&Mission::mauwCampaignValues, 2>,
    NumberAt<&Mission::mauwCampaignValues, 3>,
    NumberAt<&Mission::mauwCampaignValues, 4>,
    NumberAt<&Mission::mauwCampaignValues, 5>,
    NumberAt<&Mission::mauwCampaignValues, 6>,
    Text<&Mission::mstrGreenMusicLoop>,              // 41
    Text<&Mission::mstrYellowMusicLoop>,             // 42
    Text<&Mission::mstrRedMusicLoop>,                // 43
};

// --- civilians.csv -----------------------------------------------------------------------------------

using Civilian = VLCivilianProfile;

// Unknown text gives 0, the value of "man", with a warning.
void CivilianType(Civilian& civilian, const Cell& cell) {
    civilian.meType = cell.mManager.ConvertToCivilianType(cell.mstrText, cell.mlRow, cell.mlColumn);
}
// Unknown text gives the friendly attitude, with a warning.
void Attitude(Civilian& civilian, const Cell& cell) {
    civilian.meAttitude = cell.mManager.ConvertToAttitude(cell.mstrText, cell.mlRow, cell.mlColumn);
}

// The shortest table: a seventh cell in a row, column 6, is already out of bound.
constexpr Setter<Civilian> kCivilianColumns[] = {
    Text<&Civilian::mstrKey>,                   // 0
    Text<&Civilian::mstrName>,                  // 1
    Text<&Civilian::mstrThirdName>,             // 2
    CivilianType,                               // 3
    Attitude,                                   // 4
    Exclamation<&Civilian::mulExclamationId>,   // 5
};

// --- Keywords ------------------------------------------------------------------------------------------

struct Keyword {
    // Compared whole and without regard to case; blanks inside a keyword such as "hit hard" count.
    const char* mpText;
    // Several texts may share a value, so a value does not lead back to one keyword.
    uint32_t mulValue;
};

// The walk stops at the first keyword equal to the cell without regard to case, or at "end", whose
// value is the default; stopping at "end" (the cell "end" too) is the caller's warning.
template <size_t N>
uint32_t LookUp(const Keyword (&table)[N], const std::string& cell, bool& recognised) {
    for (const Keyword& keyword : table) {
        // Tested before the cell is compared, so the cell "end" cannot match its own entry and
        // pass as recognised. Entries placed after "end" would not be reached.
        if (strcasecmp(keyword.mpText, "end") == 0) {
            recognised = false;
            return keyword.mulValue;
        }
        // The first match wins, so a keyword listed twice, such as "net", takes the value of its
        // first entry.
        if (strcasecmp(keyword.mpText, cell.c_str()) == 0) {
            recognised = true;
            return keyword.mulValue;
        }
    }
    // Reached only when a table has no "end" entry.
    recognised = false;
    return 0;
}

// Keywords compared in code, without an "end" entry: the value of the match, else `fallback`.
template <size_t N>
uint32_t Match(const Keyword (&table)[N], const std::string& cell, uint32_t fallback, bool& recognised) {
    // "end" has no special meaning here; the default comes from the caller, and every entry is
    // compared.
    for (const Keyword& keyword : table) {
        if (strcasecmp(keyword.mpText, cell.c_str()) == 0) {
            recognised = true;
            return keyword.mulValue;
        }
    }
    // Some fallbacks equal a real keyword's value, so this flag is the only way to tell an unknown
    // cell from, say, "wood".
    recognised = false;
    return fallback;
}

// The numbers are shared with other code: kSkillActions in the beam-me import names actions by the
// same values, 21 for climb or 28 for lockpick, so a changed value has to change there too.
// Synonyms such as "stone" and "slingshot" are separate entries with one value. The default 0
// equals "none", which is itself recognised and gives no warning.
constexpr Keyword kActions[] = {
    {"none", 0},           {"bow", 1},           {"hit", 2},           {"hit hard", 3},
    {"hit harder", 3},     {"purse", 4},         {"stone", 5},         {"slingshot", 5},
    {"shield", 6},         {"big shield", 7},    {"bigger shield", 7}, {"strangle", 8},
    {"lever", 9},          {"help to climb", 10}, {"apple", 11},       {"eat", 13},
    {"guzzle", 14},        {"listen", 15},       {"heal", 16},         {"net", 17},
    {"beggar", 18},        {"wasp", 19},         {"climb", 21},        {"jump", 22},
    {"megajump", 22},      {"search", 23},       {"resuscitate", 24},  {"tall piers carry", 25},
    {"farmer carry", 26},  {"tie", 27},          {"lockpick", 28},     {"kill on ground", 29},
    {"net", 17},           {"ale", 12},          {"execute", 29},      {"whistle", 20},
    {"test", 30},          {"end", 0},
};
// The default 7 lies one past the last named type, so an unknown type stays distinct from
// "historical", which is 0.
constexpr Keyword kMissionTypes[] = {
    {"historical", 0}, {"attack", 1}, {"rescue", 2},   {"ambush", 3},
    {"hq", 4},         {"pseudo", 5}, {"tactical", 6}, {"end", 7},
};
// The named places start at 1 and the default 10 follows the last of them; no text gives 0.
constexpr Keyword kMissionLocations[] = {
    {"Cross 1", 1},    {"Cross 2", 2},     {"Cross 3", 3},     {"Wexley", 4},   {"Harrowgate", 5},
    {"Farrowmere", 6}, {"Brackenford", 7}, {"Elmswold", 8},    {"Tarn", 9},     {"end", 10},
};
// The tables from here on have no "end" entry and belong to Match, so their defaults stand in the
// converters.
constexpr Keyword kTargets[] = {{"head", 0}, {"throat", 1}, {"chest", 2}, {"back", 3}, {"legs", 4}};
constexpr Keyword kThrusts[] = {
    {"straight", 0},         {"lateral", 1},      {"push aside", 2},   {"true half circle", 3},
    {"true circle", 4},      {"false half circle", 5}, {"false circle", 6},
};
// The caller's fallback 2 stands for neither side.
constexpr Keyword kDirections[] = {{"left", 0}, {"right", 1}};
constexpr Keyword kWeaponMaterials[] = {{"wood", 0}, {"steel", 1}, {"cast iron", 2}, {"steel and wood", 3}};
constexpr Keyword kArmorMaterials[] = {{"leather", 0}, {"chainmail", 1}, {"plate", 2}};
// The default is 1, friendly, and not the lowest value as for most keywords.
constexpr Keyword kAttitudes[] = {{"friendly", 1}, {"hostile", 0}};
constexpr Keyword kCivilianTypes[] = {{"man", 0},   {"woman", 1},  {"old man", 2},
                                      {"child", 3}, {"beggar", 4}, {"vip", 5}};

}  // namespace

// --- The converters ------------------------------------------------------------------------------------

bool VLProfileManager::ConvertToYesNo(const std::string& cell) {
    // Any other text, "y", "1" or " yes" with its leading blank included, means no, and nothing is
    // reported.
    return strcasecmp(cell.c_str(), "yes") == 0 || strcasecmp(cell.c_str(), "x") == 0;
}

// Used for both the carried and the contextual actions of a character.
VLaction VLProfileManager::ConvertToAction(const std::string& cell, int32_t row, int32_t column) {
    bool recognised = false;
    // The value is usable even when the text was not recognised, since LookUp then returns the
    // default; the flag only decides on the warning.
    const uint32_t value = LookUp(kActions, cell, recognised);
    if (!recognised) {
        AddWarning("In character profile at (%d,%d) : action not recognized (%s) defaulting to none\n", row, column,
                   cell.c_str());
    }
    return VLaction(value);
}

uint32_t VLProfileManager::ConvertToTarget(const std::string& cell, int32_t row, int32_t column) {
    bool recognised = false;
    // The fallback 0 has to stay the value of "head", which the warning names as the default.
    const uint32_t value = Match(kTargets, cell, 0, recognised);
    if (!recognised) {
        AddWarning("In weapon profile at (%d,%d) : target of thrust not recognized (%s), defaulting to HEAD\n", row,
                   column, cell.c_str());
    }
    return value;
}

uint32_t VLProfileManager::ConvertToThrust(const std::string& cell, int32_t row, int32_t column) {
    bool recognised = false;
    // As with the target, the fallback has to agree with the default the warning announces,
    // "straight".
    const uint32_t value = Match(kThrusts, cell, 0, recognised);
    if (!recognised) {
        AddWarning("In weapon profile at (%d,%d) : kind of thrust not recognized (%s) defaulting to straight\n", row,
                   column, cell.c_str());
    }
    return value;
}

// Static and without a place, so it cannot warn; the result of the match is told by the value
// alone.
uint32_t VLProfileManager::ConvertToDirection(const std::string& cell) {
    bool recognised = false;
    return Match(kDirections, cell, 2, recognised);
}

VLWeaponMaterial VLProfileManager::ConvertToWeaponMaterial(const std::string& cell, int32_t row, int32_t column) {
    bool recognised = false;
    // "steel and wood" is matched as a whole, so its order of words matters: "wood and steel"
    // falls back to wood.
    const uint32_t value = Match(kWeaponMaterials, cell, 0, recognised);
    if (!recognised) {
        AddWarning("In profile at (%d,%d) : type of weapon material not recognized (%s), defaulting to WOOD\n", row,
                   column, cell.c_str());
    }
    return VLWeaponMaterial(value);
}

VLArmorMaterial VLProfileManager::ConvertToArmorMaterial(const std::string& cell, int32_t row, int32_t column) {
    bool recognised = false;
    // The fallback 0 is leather, the first of the three materials.
    const uint32_t value = Match(kArmorMaterials, cell, 0, recognised);
    if (!recognised) {
        AddWarning("In profile at (%d,%d) : type of armor material not recognized (%s), defaulting to LEATHER\n", row,
                   column, cell.c_str());
    }
    return VLArmorMaterial(value);
}

VLcivilianAttitude VLProfileManager::ConvertToAttitude(const std::string& cell, int32_t row, int32_t column) {
    bool recognised = false;
    // The fallback here is 1, so that an unreadable attitude makes a friendly civilian; 0 would
    // make a hostile one.
    const uint32_t value = Match(kAttitudes, cell, 1, recognised);
    if (!recognised) {
        AddWarning("In civilian profile at (%d,%d) : unknow attitude descriptor (%s), defaulting to friendly\n", row,
                   column, cell.c_str());
    }
    return VLcivilianAttitude(value);
}

VLcivilianType VLProfileManager::ConvertToCivilianType(const std::string& cell, int32_t row, int32_t column) {
    bool recognised = false;
    // The fallback 0 is the value of "man".
    const uint32_t value = Match(kCivilianTypes, cell, 0, recognised);
    if (!recognised) {
        AddWarning("In civilian profile at (%d,%d) : type of civilian not recognized (%s), defaulting to CIVILIAN_MAN\n",
                   row, column, cell.c_str());
    }
    return VLcivilianType(value);
}

VLmissionType VLProfileManager::ConvertToMissionType(const std::string& cell, int32_t row, int32_t column) {
    bool recognised = false;
    // The "none" of the warning below is the value 7 of the table's "end" entry, not 0, which is a
    // historical mission.
    const uint32_t value = LookUp(kMissionTypes, cell, recognised);
    if (!recognised) {
        AddWarning("In mission profile at (%d,%d) : mission type not recognized (%s) defaulting to none\n", row, column,
                   cell.c_str());
    }
    return VLmissionType(value);
}

VLmissionLocation VLProfileManager::ConvertToMissionLocation(const std::string& cell, int32_t row, int32_t column) {
    bool recognised = false;
    // The "none" of the warning is 10 here, again the value of the "end" entry.
    const uint32_t value = LookUp(kMissionLocations, cell, recognised);
    if (!recognised) {
        AddWarning("In mission profile at (%d,%d) : mission location not recognized (%s) defaulting to none\n", row,
                   column, cell.c_str());
    }
    return VLmissionLocation(value);
}

uint32_t VLProfileManager::ConvertToMissionID(const std::string& cell, int32_t row, int32_t column) {
    // A letter (codes 65 to 122) and a digit; characters missing from a shorter text count as 0.
    const uint8_t first = cell.size() > 0 ? static_cast<uint8_t>(cell[0]) : 0;
    const uint8_t second = cell.size() > 1 ? static_cast<uint8_t>(cell[1]) : 0;
    // The length and the characters are checked separately, so one cell can add two warnings: "A"
    // fails both checks, while "A12" fails only the length and its third character is dropped.
    if (cell.size() != 2) AddWarning("In mission profile at (%d,%d) : illegal mission ID\n", row, column);
    if (first < 65 || first > 122 || second < 48 || second > 57) {
        AddWarning("In mission profile at (%d,%d) : illegal mission ID\n", row, column);
    }
    // The first character is the low byte and the second the next one: "A1" gives 65 + 256 * 49 =
    // 12609. The case counts, as "a1" gives 12641. An illegal cell still gets the value of
    // whatever characters it has.
    return first + 256u * second;
}

uint32_t VLProfileManager::ConvertToExclamationID(const std::string& cell) {
    // Needed because "NONE" has four letters and would otherwise be packed like any other name.
    if (strcasecmp(cell.c_str(), "NONE") == 0) return 0;
    uint32_t identifier = 0;
    // Only the first four characters count, the first in the lowest byte: "ABCD" gives 0x44434241
    // and "AB" gives 0x4241.
    for (size_t i = 0; i < 4 && i < cell.size(); ++i) {
        // The step through uint8_t keeps a character above 127 from being sign-extended over the
        // other bytes, and the 32-bit type leaves room for the shift by 24.
        identifier |= static_cast<uint32_t>(static_cast<uint8_t>(cell[i])) << (8 * i);
    }
    return identifier;
}

// Searches mstrName, the second column of the characters, not the key. If two characters have the
// same name, the one imported first is found.
const VLCharacterProfile* VLProfileManager::ConvertToCharacterProfile(const std::string& cell) {
    for (int32_t i = 0; i < marrayCharacters.GetSize(); ++i) {
        // The record stays the table's property; callers only borrow it.
        if (strcasecmp(marrayCharacters[i]->mstrName.c_str(), cell.c_str()) == 0) return marrayCharacters[i];
    }
    // The warning has no place because the name is one piece of a list cell and comes here without
    // its row and column.
    AddWarning("In mission profile : character not recognized (%s) defaulting to none\n", cell.c_str());
    return nullptr;
}

// --- The files -------------------------------------------------------------------------------------------

void VLProfileManager::ImportHandToHandWeapon(const std::string& path) {
    // Rows 0 to 2 are headers. FillWeapon is passed directly, since it chooses between two column
    // tables.
    ImportRows(*this, path, 3, marrayHtHWeapons, MakePlain<Weapon>, FillWeapon,
               "In Weapon Profile: column out of bound at line %d\n");
}

void VLProfileManager::ImportShootWeapon(const std::string& path) {
    ImportRows(
        *this, path, 2, marrayBows, MakePlain<Bow>,
        [](Bow& bow, const Cell& cell) {
            // The answer of FillFrom is dropped on purpose: rows may run past column 40.
            FillFrom(kBowColumns, bow, cell);
            return true;  // cells beyond the table are ignored without a warning
        },
        nullptr);
}

void VLProfileManager::ImportCharacters(const std::string& path) {
    // The one import with its own maker; the single header row makes data row 1 number 0.
    ImportRows(
        *this, path, 1, marrayCharacters, MakeCharacter,
        [](Character& character, const Cell& cell) { return FillFrom(kCharacterColumns, character, cell); },
        "In Character Profile: column out of bound at line %d\n");
}

void VLProfileManager::ImportSoldiers(const std::string& path) {
    // Weapons are kept as the numbers of columns 25 and 26 and not looked up, so this import does
    // not need the weapon tables.
    ImportRows(
        *this, path, 1, marraySoldiers, MakePlain<Soldier>,
        [](Soldier& soldier, const Cell& cell) { return FillFrom(kSoldierColumns, soldier, cell); },
        "In Soldier Profile: column out of bound at line %d\n");
}

void VLProfileManager::ImportMissions(const std::string& path) {
    // Rows 0 and 1 are headers. RequiredCharacters searches marrayCharacters while these rows are
    // read.
    ImportRows(
        *this, path, 2, marrayMissions, MakePlain<Mission>,
        [](Mission& mission, const Cell& cell) { return FillFrom(kMissionColumns, mission, cell); },
        "In Mission Profile: column out of bound at line %d\n");
    // Runs once all rows are in, as the mission file's name comes from a column of the row. It
    // covers the whole table and ImportBeamMes appends actions, so the table should be empty when
    // the import starts. A mission whose file cannot be opened is reported and keeps its slot data
    // as they were.
    for (int32_t i = 0; i < marrayMissions.GetSize(); ++i) ImportBeamMes(marrayMissions[i]);
}

void VLProfileManager::ImportCivilians(const std::string& path) {
    // Nothing here refers to another table, so only the shared warning list ties this import to
    // the others.
    ImportRows(
        *this, path, 1, marrayCivilians, MakePlain<Civilian>,
        [](Civilian& civilian, const Cell& cell) { return FillFrom(kCivilianColumns, civilian, cell); },
        "In Character Profile: column out of bound at line %d\n");
}

void VLProfileManager::ImportFromDirectory(const std::string& folder) {
    // In this order: the characters before the missions, whose rows name characters.
    using Importer = void (VLProfileManager::*)(const std::string&);
    // Each file name is paired with its importer, so a new table needs one entry here, placed
    // after the tables its rows refer to.
    static constexpr std::pair<const char*, Importer> kFiles[] = {
        {HandToHandWeaponFile, &VLProfileManager::ImportHandToHandWeapon},
        {ShootWeaponFile, &VLProfileManager::ImportShootWeapon},
        {CharactersFile, &VLProfileManager::ImportCharacters},
        {SoldiersFile, &VLProfileManager::ImportSoldiers},
        {MissionsFile, &VLProfileManager::ImportMissions},
        {CiviliansFile, &VLProfileManager::ImportCivilians},
    };
    // The list may already hold warnings from earlier work; remembering its size lets the report
    // below cover this import alone.
    const size_t warningsBefore = mvecWarnings.size();
    for (const auto& [file, import] : kFiles) {
        const std::string path = folder + "/" + file;
        // Caught inside the loop, so that the report can name the table concerned. Only errors of
        // the table file are caught; any other exception leaves the function.
        try {
            (this->*import)(path);
        } catch (const CSVFileError& error) {
            // Reported with true as first argument, unlike a cell that cannot be understood, which
            // only adds a warning.
            KXError(true, kSource, __LINE__, "The design table \"%s\" cannot be read: %s", path.c_str(),
                    error.GetMessage().c_str());
        }
    }
    if (mvecWarnings.size() > warningsBefore) {
        // With 3 warnings before and 5 after, this prints 2, and the loop prints entries 3 and 4.
        HDU::HercPrintf("Design tables of %s: %u warnings", folder.c_str(),
                        static_cast<uint32_t>(mvecWarnings.size() - warningsBefore));
        for (size_t i = warningsBefore; i < mvecWarnings.size(); ++i) {
            const std::string& warning = mvecWarnings[i];
            // The comparison counts as 1 when the text ends in a line break and as 0 otherwise, so
            // that one character is left out; the test for an empty text has to come before
            // back(). The warning is passed as an argument and not as the format, because it can
            // quote a cell that contains a '%'.
            HDU::HercPrintf("%.*s", static_cast<int>(warning.size() - (!warning.empty() && warning.back() == '\n')),
                            warning.c_str());
        }
    }
}
