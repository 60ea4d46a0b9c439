/*
 * Turns the text of design tables into records, then completes what needs the whole set.
 * ReadSource goes line by line: a line without a colon appends a record and rebinds the current
 * fields to it, and a line with a colon feeds its values through those fields' slots into that
 * record. Finish runs after the last source, checking references between records, turning names
 * into pointers and numbering the characters. Inside, a failed check throws ManifestError; the
 * public functions catch it and return false with the reason in `error`, leaving the tables as far
 * as they were filled.
 */
#include "tools/tables/DesignTableSource.h"

#include <strings.h>

#include <fstream>
#include <set>
#include <sstream>

#include "tools/ManifestText.h"

namespace designtables {
namespace {

// Gives an empty string for text of blanks alone. Carriage returns count as blanks, so a source
// with CRLF line ends reads like one with LF.
std::string Trim(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return std::string();
    const size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// The values of a field line, split at the commas, each trimmed.
std::vector<std::string> SplitValues(const std::string& text) {
    // Empty pieces are kept: "a,,b" gives three values, "a," gives two, and empty text gives one
    // empty value, not none.
    std::vector<std::string> values;
    size_t start = 0;
    for (;;) {
        const size_t comma = text.find(',', start);
        values.push_back(Trim(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start)));
        if (comma == std::string::npos) return values;
        start = comma + 1;
    }
}

// A new record of a table, appended, and its fields.
std::vector<Field> NewRecord(const std::string& table, Tables& tables) {
    // Each record is held through its own pointer, so the bound fields still reach it when the
    // table's vector grows.
    if (table == "weapon") return WeaponFields(*tables.mvecWeapons.emplace_back(std::make_unique<VLHtHWeaponProfile>()));
    if (table == "bow") return BowFields(*tables.mvecBows.emplace_back(std::make_unique<VLBowProfile>()));
    if (table == "character") {
        VLCharacterProfile& character = *tables.mvecCharacters.emplace_back(std::make_unique<VLCharacterProfile>());
        // The box is set to zeros before the fields are bound, so a source that gives no box
        // leaves a defined one.
        character.mbox.Set(KXGeoPoint2D(0, 0), KXGeoPoint2D(0, 0));
        return CharacterFields(character);
    }
    if (table == "soldier") {
        VLSoldierProfile& soldier = *tables.mvecSoldiers.emplace_back(std::make_unique<VLSoldierProfile>());
        soldier.mbox.Set(KXGeoPoint2D(0, 0), KXGeoPoint2D(0, 0));
        return SoldierFields(soldier);
    }
    if (table == "mission") {
        VLMissionProfile& mission = *tables.mvecMissions.emplace_back(std::make_unique<VLMissionProfile>());
        // The list of names is appended together with the mission, so both have the same index;
        // Finish pairs them by it.
        return MissionFields(mission, tables.mvecRequiredNames.emplace_back());
    }
    if (table == "civilian") return CivilianFields(*tables.mvecCivilians.emplace_back(std::make_unique<VLCivilianProfile>()));
    ManifestRequire(false, "'" + table + "' is not a table (weapon, bow, character, soldier, mission, civilian)");
    return {};
}

// Expects a line with a colon, which ReadSource has tested. The split is at the first colon, so a
// value may hold further colons. Names must match exactly, including case.
void ReadField(const std::string& line, std::vector<Field>& fields, std::set<std::string>& given) {
    const size_t colon = line.find(':');
    const std::string name = Trim(line.substr(0, colon));
    const std::string text = Trim(line.substr(colon + 1));
    Field* field = nullptr;
    for (Field& candidate : fields) {
        if (candidate.mstrName == name) field = &candidate;
    }
    ManifestRequire(field != nullptr, fields.empty() ? "a field before the first record"
                                                     : "this record has no field '" + name + "'");
    // `given` covers the current record only; the same field may appear again in the next one.
    ManifestRequire(given.insert(name).second, "the field '" + name + "' is given twice");
    if (field->mbList) {
        // A list with nothing after the colon is a valid empty list. Without this return,
        // SplitValues would pass one empty value to the parser.
        if (text.empty()) return;
        for (const std::string& value : SplitValues(text)) field->mvecSlots.front().parse(value);
        return;
    }
    const std::vector<std::string> values = SplitValues(text);
    // The count is checked before any value is parsed, so the loop below cannot index past the
    // slots. For a field of two slots, "3, 4" sends 3 to slot 0 and 4 to slot 1, while "3" alone
    // is refused.
    ManifestRequire(values.size() == field->mvecSlots.size(),
                    "the field '" + name + "' takes " + std::to_string(field->mvecSlots.size()) + " value(s)");
    for (size_t i = 0; i < values.size(); ++i) field->mvecSlots[i].parse(values[i]);
}

// Both ends are included: with three records 0 to 3 pass and 4 fails, and 0 passes even for an
// empty table.
template <typename Record>
bool IsNumberInTable(uint32_t number, const std::vector<std::unique_ptr<Record>>& table) {
    return number <= table.size();
}

}  // namespace

// Appends to what the tables already hold, so several sources can be read in turn. The current
// fields are local to the call: each source must start a record of its own before its first field.
bool ReadSource(const std::string& text, Tables& tables, std::string& error) {
    std::istringstream lines(text);
    std::string line;
    std::vector<Field> fields;
    std::set<std::string> given;
    for (size_t number = 1; std::getline(lines, line); ++number) {
        // The cut comes before any other reading, so no value can contain '#'. Skipped lines still
        // count towards the number reported in errors.
        const size_t comment = line.find('#');
        line = Trim(line.substr(0, comment));
        if (line.empty()) continue;
        try {
            if (line.find(':') == std::string::npos) {
                // Only the first word picks the table; the rest of the line is not looked at.
                const size_t blank = line.find_first_of(" \t");
                fields = NewRecord(line.substr(0, blank), tables);
                given.clear();
            } else {
                ReadField(line, fields, given);
            }
        } catch (const ManifestError& failure) {
            error = "line " + std::to_string(number) + ": " + failure.mstrReason;
            return false;
        }
    }
    return true;
}

bool Finish(Tables& tables, std::string& error) {
    try {
        // All identifiers are gathered before any requirement is checked, so a mission may require
        // one that stands later in the table.
        std::set<uint32_t> identifiers;
        for (const auto& mission : tables.mvecMissions) {
            ManifestRequire(mission->meType != VLMissionProfile::TypeNone &&
                                mission->meLocation != VLMissionProfile::LocationNone,
                            "the mission " + FormatMissionId(mission->mulMissionId) + " needs its type and location");
            ManifestRequire(identifiers.insert(mission->mulMissionId).second,
                            "the mission identifier " + FormatMissionId(mission->mulMissionId) + " is given twice");
        }
        for (size_t i = 0; i < tables.mvecMissions.size(); ++i) {
            VLMissionProfile& mission = *tables.mvecMissions[i];
            for (const uint32_t required : mission.mvecRequiredPlayed) {
                ManifestRequire(identifiers.count(required) != 0, "the mission " + FormatMissionId(mission.mulMissionId) +
                                                                      " requires an unknown mission " +
                                                                      FormatMissionId(required));
            }
            for (const uint32_t required : mission.mvecRequiredNotPlayed) {
                ManifestRequire(identifiers.count(required) != 0, "the mission " + FormatMissionId(mission.mulMissionId) +
                                                                      " requires an unknown mission " +
                                                                      FormatMissionId(required));
            }
            // As the game finds them: by name, without regard to case.
            mission.mvecRequiredCharacters.clear();
            for (const std::string& name : tables.mvecRequiredNames[i]) {
                const VLCharacterProfile* found = nullptr;
                for (const auto& character : tables.mvecCharacters) {
                    // When several characters match, the first in table order is kept.
                    if (found == nullptr && strcasecmp(character->mstrName.c_str(), name.c_str()) == 0) {
                        found = character.get();
                    }
                }
                ManifestRequire(found != nullptr, "the mission " + FormatMissionId(mission.mulMissionId) +
                                                      " requires an unknown character '" + name + "'");
                // The pointer is borrowed from mvecCharacters, so the character must outlive the
                // mission's use of it.
                mission.mvecRequiredCharacters.push_back(found);
            }
        }
        for (size_t place = 0; place < tables.mvecCharacters.size(); ++place) {
            VLCharacterProfile& character = *tables.mvecCharacters[place];
            ManifestRequire(!character.mstrKey.empty(), "character " + std::to_string(place) + " has no key");
            ManifestRequire(IsNumberInTable(character.mulHtHWeaponNumber, tables.mvecWeapons) &&
                                IsNumberInTable(character.mulBowNumber, tables.mvecBows),
                            "the character " + character.mstrKey + " names a weapon or bow beyond its table");
            // Number and priority both come from the place in the table, so inserting a character
            // shifts those after it. Place 0 gets number -1 and priority 11, place 1 gets 0 and
            // 10, place 11 gets 10 and 0.
            character.mlNumber = static_cast<int32_t>(place) - 1;
            character.muwPortraitPriority = static_cast<uint16_t>(10 - character.mlNumber);
        }
        for (const auto& soldier : tables.mvecSoldiers) {
            ManifestRequire(!soldier->mstrKey.empty(), "a soldier has no key");
            ManifestRequire(IsNumberInTable(soldier->mulHtHWeaponNumber, tables.mvecWeapons) &&
                                IsNumberInTable(soldier->mulBowNumber, tables.mvecBows),
                            "the soldier " + soldier->mstrKey + " names a weapon or bow beyond its table");
        }
        for (const auto& civilian : tables.mvecCivilians) {
            ManifestRequire(!civilian->mstrKey.empty(), "a civilian has no key");
        }
    } catch (const ManifestError& failure) {
        error = failure.mstrReason;
        return false;
    }
    return true;
}

// Stops at the first file that fails, with the path put before the line number and reason.
bool ReadSourceFiles(const std::vector<std::string>& paths, Tables& tables, std::string& error) {
    for (const std::string& path : paths) {
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            error = path + ": cannot be read";
            return false;
        }
        std::ostringstream text;
        text << in.rdbuf();
        if (!ReadSource(text.str(), tables, error)) {
            error = path + ": " + error;
            return false;
        }
    }
    // Runs once, after all files, so a mission may name a character from a later file. Its errors
    // carry no path, as they concern the joined tables.
    return Finish(tables, error);
}

}  // namespace designtables
