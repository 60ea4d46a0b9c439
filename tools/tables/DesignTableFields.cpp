/*
 * Ties the columns of the design tables to the members of profile objects, for reading and for
 * writing. A Slot joins a column number to one function that parses a cell into a member and one
 * that formats the member as a cell; a Field groups slots under a name. The small builders make
 * slots for one kind of value, and the functions at the end list the fields of each table. The
 * slots refer to the members in place, so the profile passed in must outlive the returned fields
 * and must not move. Values that have no cell form are refused when formatted, through the same
 * ManifestRequire as bad cells.
 */
#include "tools/tables/DesignTableFields.h"

#include <strings.h>

#include <cmath>
#include <limits>

#include "tools/ManifestText.h"

namespace designtables {
namespace {

// A cell cannot hold the reader's separators or line ends.
void RequireCellText(const std::string& text) {
    ManifestRequire(text.find_first_of(",;\r\n") == std::string::npos,
                    "'" + text + "' holds a character that ends a table cell (',' ';' or a line end)");
}

// The text is checked on the way out as well, because the member may have been set by something
// other than this slot.
Slot TextSlot(uint32_t column, std::string& value) {
    return {column, {},
            [&value](const std::string& text) {
                RequireCellText(text);
                value = text;
            },
            [&value] {
                RequireCellText(value);
                return value;
            }};
}

// A decimal integer within the field's type.
template <typename T>
Slot NumberSlot(uint32_t column, T& value) {
    // The range comes from the member's own type, so "70000" for a 16-bit unsigned member is
    // refused instead of wrapping to 4464.
    return {column, {},
            [&value](const std::string& text) {
                value = static_cast<T>(
                    ParseManifestInteger(text, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
            },
            [&value] { return std::to_string(static_cast<long long>(value)); }};
}

// A float field of the tables holds a whole number (the import drops fractions).
Slot FloatSlot(uint32_t column, float& value) {
    // A float holds whole numbers of this size exactly, so a cell that was read is written back
    // with the same value.
    return {column, {},
            [&value](const std::string& text) {
                value = static_cast<float>(ParseManifestInteger(text, -8388608, 8388608));
            },
            [&value] {
                // A NaN fails the first comparison and an infinity the second, so the conversion
                // to long long below gets a value it can hold.
                ManifestRequire(std::floor(value) == value && std::fabs(value) <= 8388608.0f,
                                "a table holds whole numbers only");
                return std::to_string(static_cast<long long>(value));
            }};
}

// Compares the whole word without regard to case: "YES" counts, "y" does not. Callers test for
// "no" themselves, since false here may also mean an invalid word.
bool IsYes(const std::string& text) { return strcasecmp(text.c_str(), "yes") == 0; }

Slot YesNoSlot(uint32_t column, bool& value) {
    return {column, {},
            [&value](const std::string& text) {
                // Refuses other words before the member is touched, so a misspelt cell is not
                // taken for "no".
                ManifestRequire(IsYes(text) || strcasecmp(text.c_str(), "no") == 0, "'" + text + "' is not yes or no");
                value = IsYes(text);
            },
            [&value] { return std::string(value ? "yes" : "no"); }};
}

// One bit of a flag word, as yes or no.
Slot FlagSlot(uint32_t column, uint32_t& flags, uint32_t bit) {
    // Several slots may share one flag word, since each changes its own bit and keeps the rest.
    // With flags 3 and bit 4, "yes" gives 7 and "no" leaves 3, so the order in which the cells are
    // parsed does not matter.
    return {column, {},
            [&flags, bit](const std::string& text) {
                ManifestRequire(IsYes(text) || strcasecmp(text.c_str(), "no") == 0, "'" + text + "' is not yes or no");
                flags = IsYes(text) ? flags | bit : flags & ~bit;
            },
            [&flags, bit] { return std::string((flags & bit) != 0 ? "yes" : "no"); }};
}

// A value by its keyword, the keyword of value i being names[i] (an empty name has none).
template <typename E>
Slot KeywordSlot(uint32_t column, E& value, const std::vector<std::string>& names) {
    // The list is captured by reference and must live as long as the slot. The lists below are
    // function-local statics, which meet this; a temporary list would not.
    return {column, {},
            [&value, &names](const std::string& text) {
                for (size_t i = 0; i < names.size(); ++i) {
                    // Case is ignored, so "Chest" in the target list gives 2 and is written back
                    // as "chest". Empty names are skipped, or an empty cell would match a value
                    // that has no keyword.
                    if (!names[i].empty() && strcasecmp(names[i].c_str(), text.c_str()) == 0) {
                        value = E(static_cast<uint32_t>(i));
                        return;
                    }
                }
                ManifestRequire(false, "'" + text + "' is not a keyword of this field");
            },
            [&value, &names] {
                const auto index = static_cast<size_t>(value);
                // Tested before indexing, so a value outside the list is reported instead of read
                // past the end.
                ManifestRequire(index < names.size() && !names[index].empty(),
                                "the value " + std::to_string(index) + " has no keyword");
                return names[index];
            }};
}

// Four characters packed, the first in the lowest byte; "NONE" is 0.
Slot ExclamationSlot(uint32_t column, uint32_t& value) {
    // "AB" becomes 65 + 256 * 66 = 16961, and formatting takes the bytes off again from the lowest
    // up.
    return {column, {},
            [&value](const std::string& text) {
                // Comes before the length check because "NONE" has four characters and would
                // otherwise be packed as a set.
                if (strcasecmp(text.c_str(), "NONE") == 0) {
                    value = 0;
                    return;
                }
                ManifestRequire(!text.empty() && text.size() <= 4, "an exclamation set is NONE or 1 to 4 characters");
                RequireCellText(text);
                value = 0;
                // The cast to uint8_t comes first so that a character above 127 is not
                // sign-extended into the bytes of the others.
                for (size_t i = 0; i < text.size(); ++i) value |= static_cast<uint32_t>(static_cast<uint8_t>(text[i])) << (8 * i);
            },
            [&value] {
                if (value == 0) return std::string("NONE");
                std::string text;
                for (uint32_t rest = value; rest != 0; rest >>= 8) {
                    // The loop goes on while higher bytes remain, so a zero byte here is a gap
                    // below a character, as in 0x4100. Text has no way to show the gap, and
                    // parsing it back would give another value.
                    ManifestRequire((rest & 0xFF) != 0, "an exclamation set has no character in its low bytes");
                    text += static_cast<char>(rest & 0xFF);
                }
                RequireCellText(text);
                // Four bytes spelling this word in upper or lower case would be read back as 0, so
                // they are refused.
                ManifestRequire(strcasecmp(text.c_str(), "NONE") != 0, "the exclamation set 'NONE' reads as none");
                return text;
            }};
}

// A letter and a digit.
bool IsMissionId(const std::string& text) {
    return text.size() == 2 && static_cast<uint8_t>(text[0]) >= 65 && static_cast<uint8_t>(text[0]) <= 122 &&
           text[1] >= '0' && text[1] <= '9';
}
// Packs the first character in the low byte and the second above it: "A1" gives 65 + 256 * 49 =
// 12609.
uint32_t ParseMissionId(const std::string& text) {
    ManifestRequire(IsMissionId(text), "'" + text + "' is not a mission identifier (a letter and a digit)");
    return static_cast<uint8_t>(text[0]) + 256u * static_cast<uint8_t>(text[1]);
}
// FormatMissionId does not judge the characters it produces, so the result is tested here. An
// identifier above 65535 comes back as an empty string and fails the same test.
std::string RequiredMissionId(uint32_t identifier) {
    const std::string text = FormatMissionId(identifier);
    ManifestRequire(IsMissionId(text), "the mission identifier " + std::to_string(identifier) + " has no cell form");
    return text;
}

Slot MissionIdSlot(uint32_t column, uint32_t& value) {
    // An identifier of 0 has no cell form, so a mission whose identifier was not set cannot be
    // written.
    return {column, {}, [&value](const std::string& text) { value = ParseMissionId(text); },
            [&value] { return RequiredMissionId(value); }};
}

// List cells: the pieces joined by '-'.
Slot MissionIdListSlot(uint32_t column, std::vector<uint32_t>& values) {
    // Parsing handles one piece and appends it, so it is called once per identifier and the list
    // should start empty. Formatting builds the whole cell: A1 and B2 give "A1-B2", and an empty
    // list gives an empty cell.
    return {column, {}, [&values](const std::string& text) { values.push_back(ParseMissionId(text)); },
            [&values] {
                std::string cell;
                for (const uint32_t identifier : values) cell += (cell.empty() ? "" : "-") + RequiredMissionId(identifier);
                return cell;
            }};
}

Slot CharacterListSlot(uint32_t column, std::vector<const VLCharacterProfile*>& characters, CharacterNames& names) {
    // The two directions use different data. Parsing collects names in `names` and leaves the
    // pointers alone, so turning names into characters is up to the caller; formatting takes the
    // names from the pointers. Both vectors must outlive the slot.
    return {column, {},
            [&names](const std::string& text) {
                // The dash joins the names in the cell, so a name holding one could not be split
                // off again.
                ManifestRequire(!text.empty() && text.find('-') == std::string::npos,
                                "a required character's name is not empty and holds no '-'");
                RequireCellText(text);
                names.push_back(text);
            },
            [&characters] {
                std::string cell;
                for (const VLCharacterProfile* character : characters) {
                    // Must precede the use of the name below, as the list may hold null pointers.
                    ManifestRequire(character != nullptr, "a required character is not in the character table");
                    cell += (cell.empty() ? "" : "-") + character->mstrName;
                }
                return cell;
            }};
}

// One coordinate of a box: 0 the first corner's x, 1 its y, 2 the second corner's x, 3 its y.
Slot BoxSlot(uint32_t column, KXGeoBoundingBox2D& box, int coordinate) {
    // The half of the range picks the corner and the parity picks the axis: coordinate 3 is in the
    // upper half and odd, so it is the second corner's y.
    const auto get = [&box, coordinate] {
        const KXGeoPoint2D& corner = coordinate < 2 ? box.GetTopLeft() : box.GetBottomRight();
        return coordinate % 2 == 0 ? corner.x : corner.y;
    };
    return {column, {},
            [&box, coordinate](const std::string& text) {
                // Set takes both corners at once, so the current ones are copied, one number is
                // replaced and the other three are handed back as they were.
                KXGeoPoint2D first = box.GetTopLeft();
                KXGeoPoint2D second = box.GetBottomRight();
                // The pointers follow the numbering of `coordinate` and point into the local
                // copies, so the box itself changes with the Set call alone.
                float* const coordinates[] = {&first.x, &first.y, &second.x, &second.y};
                *coordinates[coordinate] = static_cast<float>(ParseManifestInteger(text, -8388608, 8388608));
                box.Set(first, second);
            },
            [get] {
                const float value = get();
                ManifestRequire(std::floor(value) == value, "a table holds whole numbers only");
                return std::to_string(static_cast<long long>(value));
            }};
}

// A shorthand for a field of a single slot, leaving the other members of Field at their defaults.
Field One(const char* name, Slot slot) { return {name, {std::move(slot)}}; }

// In this list and those below, the position of a word is the stored value, so inserting or
// reordering words changes what existing cells mean. Each list is built on the first call and
// lives until the program ends, as KeywordSlot needs.
const std::vector<std::string>& TargetNames() {
    static const std::vector<std::string> names = {"head", "throat", "chest", "back", "legs"};
    return names;
}
// "straight" is 0 and "false circle" 6; a higher value is refused when written.
const std::vector<std::string>& ThrustNames() {
    static const std::vector<std::string> names = {"straight",    "lateral",           "push aside",  "true half circle",
                                                   "true circle", "false half circle", "false circle"};
    return names;
}
// "none" is an ordinary keyword here with the value 2, so a member of value 0 is written as
// "left".
const std::vector<std::string>& DirectionNames() {
    static const std::vector<std::string> names = {"left", "right", "none"};
    return names;
}
// "steel and wood" is a value of its own, 3, not a combination of the values of "steel" and
// "wood".
const std::vector<std::string>& WeaponMaterialNames() {
    static const std::vector<std::string> names = {"wood", "steel", "cast iron", "steel and wood"};
    return names;
}
const std::vector<std::string>& ArmorMaterialNames() {
    static const std::vector<std::string> names = {"leather", "chainmail", "plate"};
    return names;
}
const std::vector<std::string>& RankNames() {
    static const std::vector<std::string> names = {"soldier", "officer", "knight"};
    return names;
}
const std::vector<std::string>& CivilianTypeNames() {
    static const std::vector<std::string> names = {"man", "woman", "old man", "child", "beggar", "vip"};
    return names;
}
const std::vector<std::string>& AttitudeNames() {
    static const std::vector<std::string> names = {"hostile", "friendly"};
    return names;
}

// The keyword of each value, the keyword of value i being names[i]: the same words in the
// sources and in the cells.
const std::vector<std::string>& ActionNames() {
    // Value 0 has the keyword "none", so a slot without an action says so in its cell; an empty
    // text matches no entry and is refused.
    static const std::vector<std::string> names = {
        "none",        "bow",          "hit",         "hit hard",       "purse",   "stone",        "shield",
        "big shield",  "strangle",     "lever",       "help to climb",  "apple",   "ale",          "eat",
        "guzzle",      "listen",       "heal",        "net",            "beggar",  "wasp",         "whistle",
        "climb",       "jump",         "search",      "resuscitate",    "tall piers carry", "farmer carry", "tie",
        "lockpick",    "kill on ground", "test"};
    return names;
}

// "historical" is value 0 and "tactical" 6.
const std::vector<std::string>& MissionTypeNames() {
    // The mission type none has no keyword: every mission row names its type.
    static const std::vector<std::string> names = {"historical", "attack", "rescue",  "ambush",
                                                   "hq",         "pseudo", "tactical"};
    return names;
}

// The empty first entry keeps the positions equal to the values: "Cross 1" is 1, "Wexley" 4 and
// "Tarn" 9. A location of 0 is refused when written.
const std::vector<std::string>& MissionLocationNames() {
    // Locations 1 to 9; none has no keyword.
    static const std::vector<std::string> names = {"",           "Cross 1",    "Cross 2",     "Cross 3",  "Wexley",
                                                   "Harrowgate", "Farrowmere", "Brackenford", "Elmswold", "Tarn"};
    return names;
}

}  // namespace

// The low byte becomes the first character and the next byte the second, so 12609 gives "A1". An
// identifier with higher bits set yields an empty string. The characters are not checked, so a
// small number can give unprintable ones.
std::string FormatMissionId(uint32_t identifier) {
    std::string text;
    text += static_cast<char>(identifier & 0xFF);
    text += static_cast<char>((identifier >> 8) & 0xFF);
    return (identifier >> 16) == 0 ? text : std::string();
}

// Columns 0 to 14 hold the general values, and the strikes follow in blocks of thirteen. The slots
// write straight into `weapon`.
std::vector<Field> WeaponFields(VLHtHWeaponProfile& weapon) {
    std::vector<Field> fields = {
        {"ranges",
         {NumberSlot(0, weapon.muwRange[0]), NumberSlot(1, weapon.muwRange[1]), NumberSlot(2, weapon.muwRange[2]),
          NumberSlot(3, weapon.muwRange[3])}},
        One("protection from above", NumberSlot(4, weapon.muwProtectionAbove)),
        One("front protection", NumberSlot(5, weapon.mwProtectionFront)),
        One("protection 11-14", NumberSlot(6, weapon.muwProtectionSide11to14)),
        One("back protection", NumberSlot(7, weapon.muwProtectionBack)),
        One("protection 2-5", NumberSlot(8, weapon.muwProtectionSide2to5)),
        One("parry value", NumberSlot(9, weapon.muwStunProtection)),
        One("missile protection", NumberSlot(10, weapon.muwCutProtection)),
        One("charge weapon", YesNoSlot(11, weapon.mbChargeWeapon)),
        One("shield", YesNoSlot(12, weapon.mbShieldBearer)),
        One("shield height", NumberSlot(13, weapon.muwShieldHeight)),
        One("shield width", NumberSlot(14, weapon.muwShieldWidth)),
    };
    // "strike k": its thirteen values in the order of their columns 15 + 13k + j.
    static const char* const kStrikeTitles[] = {
        "target",      "stunning effect", "cutting effect", "minimal distance", "maximal distance",
        "kind",        "direction",       "initial angle",  "final angle",      "rotation angle",
        "repulsion",   "stumble probability", "energy"};
    // Strike 2 starts at 15 + 26 = 41 and takes columns 41 to 53; strike 3 would start at 54. The
    // factor 13 has to match the number of slots listed below.
    for (uint32_t k = 0; k < VLHtHWeaponProfile::StrikeCount; ++k) {
        VLHtHWeaponProfile::Strike& strike = weapon.mStrikes[k];
        const uint32_t first = 15 + 13 * k;
        Field field{"strike " + std::to_string(k),
                    {KeywordSlot(first + 0, strike.mTarget, TargetNames()), NumberSlot(first + 1, strike.muwStunning),
                     NumberSlot(first + 2, strike.muwCutting), NumberSlot(first + 3, strike.muwMinDistance),
                     NumberSlot(first + 4, strike.muwMaxDistance), KeywordSlot(first + 5, strike.mKind, ThrustNames()),
                     KeywordSlot(first + 6, strike.mDirection, DirectionNames()),
                     NumberSlot(first + 7, strike.muwInitialAngle), NumberSlot(first + 8, strike.muwFinalAngle),
                     NumberSlot(first + 9, strike.muwRotationAngle), NumberSlot(first + 10, strike.muwRepulsion),
                     NumberSlot(first + 11, strike.muwStumbleProbability), NumberSlot(first + 12, strike.muwEnergy)}};
        // Titles are matched to slots by position, so both lists must keep the same order and
        // length. The first slot of strike 0 becomes "strike 0 target".
        for (size_t j = 0; j < field.mvecSlots.size(); ++j) {
            field.mvecSlots[j].mstrTitle = field.mstrName + " " + kStrikeTitles[j];
        }
        fields.push_back(std::move(field));
    }
    return fields;
}

// Each shoot type takes twenty columns: the range, eighteen hit chances and the damage. The normal
// type covers 0 to 19 and the long one 21 to 40.
std::vector<Field> BowFields(VLBowProfile& bow) {
    std::vector<Field> fields;
    // The normal shoot type from column 0, the long one from column 21.
    for (uint32_t type = 0; type < 2; ++type) {
        VLBowProfile::ShootType& shoot = bow.mShootTypes[type];
        const uint32_t first = 21 * type;
        const std::string prefix = type == 0 ? "normal " : "long ";
        fields.push_back({prefix + "range", {NumberSlot(first, shoot.muwRange)}});
        for (uint32_t row = 0; row < 3; ++row) {
            Field field{prefix + "hit-chance row " + std::to_string(row), {}};
            for (uint32_t share = 0; share < 6; ++share) {
                // Row by row, six shares to a row: row 2, share 5 of the normal type is column 0 +
                // 1 + 12 + 5 = 18, just before the damage in 19. For the long type the chances
                // start at 22.
                field.mvecSlots.push_back(NumberSlot(first + 1 + 6 * row + share, shoot.muwHitChance[row][share]));
            }
            fields.push_back(std::move(field));
        }
        fields.push_back({prefix + "damage", {NumberSlot(first + 19, shoot.muwDamage)}});
        // Column 20 lies between the two blocks and belongs to neither, so it is added once, after
        // the normal type, which keeps the fields in column order.
        if (type == 0) fields.push_back(One("long shots allowed", YesNoSlot(20, bow.mbLongShotAllowed)));
    }
    return fields;
}

std::vector<Field> CharacterFields(VLCharacterProfile& character) {
    // Starts as a plain text slot and keeps its formatter; the parser is replaced below because
    // this cell sets two members.
    Slot alternate = TextSlot(2, character.mstrAlternateSpriteName);
    alternate.parse = [&character](const std::string& text) {
        RequireCellText(text);
        character.mstrAlternateSpriteName = text;
        // The flag follows the text in both directions, so an empty cell also clears a flag that
        // was set before.
        character.mbHasAlternateSprite = !text.empty();
    };
    // Fields follow the meaning, not the column order: the actions sit in columns 10, 12 and 14
    // with their ammunition in 11, 13 and 15, so action i and ammunition i are neighbours in the
    // table. The four box slots all change the one mbox, a coordinate each.
    return {
        One("key", TextSlot(0, character.mstrKey)),
        One("name", TextSlot(1, character.mstrName)),
        One("alternate sprite name", std::move(alternate)),
        One("VIP", YesNoSlot(3, character.mbVIP)),
        One("shooting level", NumberSlot(4, character.muwShootingLevel)),
        One("fighting level", NumberSlot(5, character.muwFightingLevel)),
        One("endurance", NumberSlot(6, character.muwEndurance)),
        One("exclamation identifier", ExclamationSlot(7, character.mulExclamationId)),
        One("hand-to-hand weapon number", NumberSlot(8, character.mulHtHWeaponNumber)),
        One("bow number", NumberSlot(9, character.mulBowNumber)),
        {"actions",
         {KeywordSlot(10, character.maeActions[0], ActionNames()), KeywordSlot(12, character.maeActions[1], ActionNames()),
          KeywordSlot(14, character.maeActions[2], ActionNames())}},
        {"ammunition",
         {NumberSlot(11, character.mauwAmmunition[0]), NumberSlot(13, character.mauwAmmunition[1]),
          NumberSlot(15, character.mauwAmmunition[2])}},
        {"contextual actions",
         {KeywordSlot(16, character.maeContextualActions[0], ActionNames()),
          KeywordSlot(17, character.maeContextualActions[1], ActionNames()),
          KeywordSlot(18, character.maeContextualActions[2], ActionNames()),
          KeywordSlot(19, character.maeContextualActions[3], ActionNames())}},
        One("sprite size class", NumberSlot(20, character.mucSizeClass)),
        {"box",
         {BoxSlot(21, character.mbox, 0), BoxSlot(22, character.mbox, 1), BoxSlot(23, character.mbox, 2),
          BoxSlot(24, character.mbox, 3)}},
        {"placement vector", {FloatSlot(25, character.mPlacementVector.x), FloatSlot(26, character.mPlacementVector.y)}},
        One("concussion healing speed", NumberSlot(27, character.muwConcussionHealingSpeed)),
        One("weapon material", KeywordSlot(28, character.meWeaponMaterial, WeaponMaterialNames())),
        One("armour material", KeywordSlot(29, character.meArmorMaterial, ArmorMaterialNames())),
        One("forest visibility", NumberSlot(30, character.muwForestVisibility)),
        One("town visibility", NumberSlot(31, character.muwTownVisibility)),
    };
}

std::vector<Field> SoldierFields(VLSoldierProfile& soldier) {
    // Columns 15 to 19 and 24 are bits of the one mulFlags word; each slot changes its own bit, so
    // they can be parsed in whatever order they come. The shooting and fighting levels, endurance
    // and equipment are held here as the soldier's own values, at other columns than in the
    // character table.
    return {
        One("key", TextSlot(0, soldier.mstrKey)),
        One("name", TextSlot(1, soldier.mstrName)),
        One("third name", TextSlot(2, soldier.mstrThirdName)),
        One("life points", NumberSlot(3, soldier.muwLifePoints)),
        One("IQ", NumberSlot(4, soldier.muwIQ)),
        One("battle value", NumberSlot(5, soldier.muwBattleValue)),
        One("answer value", NumberSlot(6, soldier.muwAnswerValue)),
        One("pride", NumberSlot(7, soldier.muwPride)),
        One("line fighting", YesNoSlot(8, soldier.mbLineFighting)),
        One("shooting level", NumberSlot(9, soldier.muwShootingLevel)),
        One("fighting level", NumberSlot(10, soldier.muwFightingLevel)),
        One("endurance", NumberSlot(11, soldier.muwEndurance)),
        One("rank", KeywordSlot(12, soldier.meRank, RankNames())),
        One("exclamation identifier", ExclamationSlot(13, soldier.mulExclamationId)),
        One("order value", NumberSlot(14, soldier.muwOrderValue)),
        One("camp", FlagSlot(15, soldier.mulFlags, VLSoldierProfile::FlagCamp)),
        One("rider", FlagSlot(16, soldier.mulFlags, VLSoldierProfile::FlagRider)),
        One("heavy", FlagSlot(17, soldier.mulFlags, VLSoldierProfile::FlagHeavy)),
        One("VIP", FlagSlot(18, soldier.mulFlags, VLSoldierProfile::FlagVIP)),
        One("fifth flag", FlagSlot(19, soldier.mulFlags, VLSoldierProfile::FlagFifth)),
        // In declared order: the first comes from column 22, the second 21, the third 20.
        {"question values",
         {NumberSlot(22, soldier.mauwQuestionValues[0]), NumberSlot(21, soldier.mauwQuestionValues[1]),
          NumberSlot(20, soldier.mauwQuestionValues[2]), NumberSlot(23, soldier.mauwQuestionValues[3])}},
        One("sixth flag", FlagSlot(24, soldier.mulFlags, VLSoldierProfile::FlagSixth)),
        One("hand-to-hand weapon number", NumberSlot(25, soldier.mulHtHWeaponNumber)),
        One("bow number", NumberSlot(26, soldier.mulBowNumber)),
        One("sprite size class", NumberSlot(27, soldier.mucSizeClass)),
        {"box",
         {BoxSlot(28, soldier.mbox, 0), BoxSlot(29, soldier.mbox, 1), BoxSlot(30, soldier.mbox, 2),
          BoxSlot(31, soldier.mbox, 3)}},
        {"vector", {FloatSlot(32, soldier.mVector.x), FloatSlot(33, soldier.mVector.y)}},
        One("concussion healing speed", NumberSlot(34, soldier.muwConcussionHealingSpeed)),
        One("weapon material", KeywordSlot(35, soldier.meWeaponMaterial, WeaponMaterialNames())),
        One("armour material", KeywordSlot(36, soldier.meArmorMaterial, ArmorMaterialNames())),
    };
}

// `names` receives the required characters' names while a row is parsed and is kept by reference,
// so it has to outlive the returned fields along with `mission`.
std::vector<Field> MissionFields(VLMissionProfile& mission, CharacterNames& names) {
    // No slot uses column 10; the money starts at 11. The fields built with a third value of true
    // are those whose slots append one piece of a '-' list at a time, unlike the others, which
    // overwrite their member.
    std::vector<Field> fields = {
        One("identifier", MissionIdSlot(0, mission.mulMissionId)),
        One("level name", TextSlot(1, mission.mstrLevelName)),
        One("mission name", TextSlot(2, mission.mstrMissionName)),
        One("third name", TextSlot(3, mission.mstrThirdName)),
        One("mission type", KeywordSlot(4, mission.meType, MissionTypeNames())),
        One("location", KeywordSlot(5, mission.meLocation, MissionLocationNames())),
        One("campaign-map choice", YesNoSlot(6, mission.mbCampaignMapChoice)),
        One("age limit", NumberSlot(7, mission.muwAgeLimit)),
        One("obligatory", YesNoSlot(8, mission.mbObligatory)),
        One("production time", NumberSlot(9, mission.muwProductionTime)),
        One("minimum money", NumberSlot(11, mission.mulMinMoney)),
        One("maximum money", NumberSlot(12, mission.mulMaxMoney)),
        {"missions required played", {MissionIdListSlot(13, mission.mvecRequiredPlayed)}, true},
        {"missions required not played", {MissionIdListSlot(14, mission.mvecRequiredNotPlayed)}, true},
        One("minimum gang", NumberSlot(15, mission.muwMinGang)),
        One("maximum gang", NumberSlot(16, mission.muwMaxGang)),
        One("access chance", NumberSlot(17, mission.muwAccessChance)),
        One("priority", NumberSlot(18, mission.muwPriority)),
        {"required characters", {CharacterListSlot(19, mission.mvecRequiredCharacters, names)}, true},
        One("phase restriction", YesNoSlot(20, mission.mbPhaseRestriction)),
    };
    // One yes-or-no slot per phase from column 21. The next field starts at 31, so the columns 21
    // to 30 leave room for ten phases; a larger PhaseCount would run into it.
    Field phases{"allowed in phase", {}};
    for (uint32_t phase = 0; phase < VLMissionProfile::PhaseCount; ++phase) {
        phases.mvecSlots.push_back(YesNoSlot(21 + phase, mission.mabAllowedInPhase[phase]));
    }
    fields.push_back(std::move(phases));
    fields.push_back(One("ARES on win", NumberSlot(31, mission.mcAresOnWin)));
    fields.push_back(One("ARES on loss", NumberSlot(32, mission.mcAresOnLoss)));
    fields.push_back(One("ARES when aged", NumberSlot(33, mission.mcAresWhenAged)));
    // Starts at column 34, with the music loops from 41 on, so there is room for seven values, in
    // columns 34 to 40.
    Field values{"campaign values", {}};
    for (uint32_t value = 0; value < VLMissionProfile::CampaignValueCount; ++value) {
        values.mvecSlots.push_back(NumberSlot(34 + value, mission.mauwCampaignValues[value]));
    }
    fields.push_back(std::move(values));
    fields.push_back(One("green music loop", TextSlot(41, mission.mstrGreenMusicLoop)));
    fields.push_back(One("yellow music loop", TextSlot(42, mission.mstrYellowMusicLoop)));
    fields.push_back(One("red music loop", TextSlot(43, mission.mstrRedMusicLoop)));
    return fields;
}

std::vector<Field> CivilianFields(VLCivilianProfile& civilian) {
    // The six columns run from 0 to 5 without a gap. Type and attitude must be given as keywords,
    // so an empty cell there is refused, while the text cells may be empty.
    return {
        One("key", TextSlot(0, civilian.mstrKey)),
        One("name", TextSlot(1, civilian.mstrName)),
        One("third name", TextSlot(2, civilian.mstrThirdName)),
        One("civilian type", KeywordSlot(3, civilian.meType, CivilianTypeNames())),
        One("attitude", KeywordSlot(4, civilian.meAttitude, AttitudeNames())),
        One("exclamation identifier", ExclamationSlot(5, civilian.mulExclamationId)),
    };
}

}  // namespace designtables
