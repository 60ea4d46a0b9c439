// Writes the six comma-separated design tables that the game imports into its configuration
// folder ("Hand To Hand Weapon.csv", "Shoot Weapon.csv", "characters.csv", "soldiers.csv",
// "Missions.csv", "civilians.csv"): each file's header rows (as many as the game skips: a title
// row, and the fields' names), then one row per record with each field in its column. Lines end
// with a line feed; cells never hold a separator.
#pragma once

#include <string>
#include <vector>

#include "tools/tables/DesignTableSource.h"

namespace designtables {

struct TableFile {
    std::string mstrName;
    std::string mstrText;
};

// The six files' texts, in the game's import order. False with the reason when a value has no
// cell form.
bool FormatTables(const Tables& tables, std::vector<TableFile>& files, std::string& error);
// Writes the six files into the folder. False with the reason.
bool WriteTables(const Tables& tables, const std::string& folder, std::string& error);

// tablemake <output folder> <source>...: reads the sources in order and writes the six tables.
// 0 when written, 1 when a source or a file fails (the reason goes to the error stream), 2 for a
// wrong command line.
int TableMakeMain(int argc, char** argv);

}  // namespace designtables
