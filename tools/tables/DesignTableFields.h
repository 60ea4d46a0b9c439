// The fields of the design-table records as the table generator knows them: each field has the
// name the readable sources give it and the columns of its file that it fills, one slot per
// column, with the slot's conversion both ways (source text to the record's value, the value to
// the cell the game's import reads back). This is the generator's own column table; the game's
// import keeps its own, and the generator's tests prove that the two agree.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "orrinvale/campaign/VLBowProfile.h"
#include "orrinvale/campaign/VLCharacterProfile.h"
#include "orrinvale/campaign/VLCivilianProfile.h"
#include "orrinvale/campaign/VLHtHWeaponProfile.h"
#include "orrinvale/campaign/VLMissionProfile.h"
#include "orrinvale/campaign/VLSoldierProfile.h"

namespace designtables {

// One column of a field. `parse` takes one source value (throws ManifestError when it is not
// one); `format` gives the cell (throws ManifestError when the value has no cell form).
struct Slot {
    uint32_t mulColumn = 0;
    // The column's title in the header rows; empty for the field's name (and the slot's number).
    std::string mstrTitle;
    std::function<void(const std::string&)> parse;
    std::function<std::string()> format;
};

struct Field {
    std::string mstrName;
    std::vector<Slot> mvecSlots;
    // A list field has one slot, which takes every value of the line.
    bool mbList = false;
};

// The names a mission's required characters are given by, kept until every character is known.
using CharacterNames = std::vector<std::string>;

// The fields of each record, bound to the record (and, for a mission, to the names of its
// required characters). Fields not given in a source keep the record's initial values.
std::vector<Field> WeaponFields(VLHtHWeaponProfile& weapon);
std::vector<Field> BowFields(VLBowProfile& bow);
std::vector<Field> CharacterFields(VLCharacterProfile& character);
std::vector<Field> SoldierFields(VLSoldierProfile& soldier);
std::vector<Field> MissionFields(VLMissionProfile& mission, CharacterNames& names);
std::vector<Field> CivilianFields(VLCivilianProfile& civilian);

// A mission identifier's text ("T1" for 0x3154).
std::string FormatMissionId(uint32_t identifier);

}  // namespace designtables
