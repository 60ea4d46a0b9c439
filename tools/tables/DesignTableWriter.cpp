/*
 * Turns the finished record tables into six comma-separated texts and writes them to a folder.
 * TableMakeMain reads the sources, and WriteTables then has FormatTables build every text in
 * memory before it opens the first output file. For each table, Format asks a function for the
 * record's fields; each field's slots say which column they fill and how the value is printed.
 * Header rows come from the same slots, so titles and values share one column layout.
 */
#include "tools/tables/DesignTableWriter.h"

#include <algorithm>
#include <fstream>
#include <iostream>

#include "tools/ManifestText.h"

namespace designtables {
namespace {

// The cells of one row, column by column.
using Row = std::vector<std::string>;

// The width is the highest column used plus one, as slots need not come in column order: slots at
// columns 4, 0 and 1 give 5. Columns that no slot fills stay as empty cells.
uint32_t ColumnCount(const std::vector<Field>& fields) {
    uint32_t count = 0;
    for (const Field& field : fields) {
        for (const Slot& slot : field.mvecSlots) count = std::max(count, slot.mulColumn + 1);
    }
    return count;
}

// Rows are sized first and filled by column number, so the order of the fields does not matter; if
// two slots shared a column, the later one would win.
Row TitleRow(const std::vector<Field>& fields) {
    Row row(ColumnCount(fields));
    for (const Field& field : fields) {
        for (size_t i = 0; i < field.mvecSlots.size(); ++i) {
            const Slot& slot = field.mvecSlots[i];
            // A slot's own title wins, then a one-slot field gives its bare name. Otherwise the
            // slot's place within the field, not its column, is added: four untitled slots of
            // "box" become "box 0" to "box 3".
            row[slot.mulColumn] = !slot.mstrTitle.empty()      ? slot.mstrTitle
                                  : field.mvecSlots.size() == 1 ? field.mstrName
                                                                : field.mstrName + " " + std::to_string(i);
        }
    }
    return row;
}

// The fields' names over their columns.
Row GroupRow(const std::vector<Field>& fields) {
    Row row(ColumnCount(fields));
    for (const Field& field : fields) {
        for (const Slot& slot : field.mvecSlots) row[slot.mulColumn] = field.mstrName;
    }
    return row;
}

// Each slot formats the record its field list was built on, so the list must be built anew for
// every record.
Row RecordRow(const std::vector<Field>& fields) {
    Row row(ColumnCount(fields));
    for (const Field& field : fields) {
        for (const Slot& slot : field.mvecSlots) row[slot.mulColumn] = slot.format();
    }
    return row;
}

// Cells are joined without quotes or escapes, so a comma inside one would shift all cells after
// it.
void AppendRow(const Row& row, std::string& text) {
    for (size_t i = 0; i < row.size(); ++i) text += (i == 0 ? "" : ",") + row[i];
    text += "\n";
}

// One file: `headers` rows before the records, which the game skips (a title row first when
// there are two or more, the fields' names over their columns when there are three, and the
// columns' titles last; each begins with a cell, since a row that begins with an empty cell is no
// row to the game), then a row per record, whose first cell is never empty either.
template <typename Record, typename FieldsOf>
TableFile Format(const char* name, const char* title, uint32_t headers,
                 const std::vector<std::unique_ptr<Record>>& records, FieldsOf fieldsOf) {
    // Fields are bound to a record, so a blank one supplies the names and columns; the headers
    // thus come out even for a table without records.
    Record blank;
    const std::vector<Field> blankFields = fieldsOf(blank);
    TableFile file{name, {}};
    if (headers >= 2) AppendRow({title}, file.mstrText);
    if (headers >= 3) AppendRow(GroupRow(blankFields), file.mstrText);
    AppendRow(TitleRow(blankFields), file.mstrText);
    for (const auto& record : records) {
        // The fields only read the record when formatting.
        const Row row = RecordRow(fieldsOf(*record));
        // The emptiness test comes first because front() is undefined on a row without columns.
        // The first cell is column 0, so each record needs a value there.
        ManifestRequire(!row.empty() && !row.front().empty(), std::string("a record of ") + name + " has an empty first cell");
        AppendRow(row, file.mstrText);
    }
    return file;
}

}  // namespace

// The files are appended in import order, which must be kept. On failure the list still holds the
// tables formatted before the failing one, so callers should use it only after true.
bool FormatTables(const Tables& tables, std::vector<TableFile>& files, std::string& error) {
    files.clear();
    // MissionFields wants a list of names to work with; one empty list serves every mission here,
    // and the names kept in the tables are not consulted.
    CharacterNames unused;
    try {
        files.push_back(Format("Hand To Hand Weapon.csv", "Hand to hand weapons", 3, tables.mvecWeapons,
                               [](VLHtHWeaponProfile& weapon) { return WeaponFields(weapon); }));
        files.push_back(Format("Shoot Weapon.csv", "Shoot weapons", 2, tables.mvecBows,
                               [](VLBowProfile& bow) { return BowFields(bow); }));
        files.push_back(Format("characters.csv", "Characters", 1, tables.mvecCharacters,
                               [](VLCharacterProfile& character) { return CharacterFields(character); }));
        files.push_back(Format("soldiers.csv", "Soldiers", 1, tables.mvecSoldiers,
                               [](VLSoldierProfile& soldier) { return SoldierFields(soldier); }));
        files.push_back(Format("Missions.csv", "Missions", 2, tables.mvecMissions,
                               [&unused](VLMissionProfile& mission) { return MissionFields(mission, unused); }));
        files.push_back(Format("civilians.csv", "Civilians", 1, tables.mvecCivilians,
                               [](VLCivilianProfile& civilian) { return CivilianFields(civilian); }));
    } catch (const ManifestError& failure) {
        error = failure.mstrReason;
        return false;
    }
    return true;
}

// A value without a cell form fails before any file is touched, but a write failure midway leaves
// the earlier files already replaced. The folder must exist, since opening a file does not create
// it.
bool WriteTables(const Tables& tables, const std::string& folder, std::string& error) {
    std::vector<TableFile> files;
    if (!FormatTables(tables, files, error)) return false;
    for (const TableFile& file : files) {
        const std::string path = folder + "/" + file.mstrName;
        // Binary mode keeps line feeds as they are on platforms that would otherwise translate
        // them.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << file.mstrText;
        // A failed open or write leaves the stream in a failed state, so this one test covers
        // opening, writing and flushing.
        if (!out.flush()) {
            error = path + ": cannot be written";
            return false;
        }
    }
    return true;
}

int TableMakeMain(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: tablemake <output folder> <source>...\n";
        return 2;
    }
    Tables tables;
    std::string error;
    // The second call runs only if the first succeeds, so a faulty source leaves the output folder
    // unchanged.
    if (!ReadSourceFiles(std::vector<std::string>(argv + 2, argv + argc), tables, error) ||
        !WriteTables(tables, argv[1], error)) {
        std::cerr << "tablemake: " << error << "\n";
        return 1;
    }
    return 0;
}

}  // namespace designtables
