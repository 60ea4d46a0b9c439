// The design tables in tests: the demo's tables written by the table generator, and records
// compared field by field (the comparisons name the table, the record's place and the field).
#pragma once

#include <string>
#include <vector>

#include "orrinvale/campaign/VLProfileManager.h"
#include "tools/tables/DesignTableSource.h"

namespace zrtest {

// The demo's table sources (demo/configuration/tables), in tablemake's order.
std::vector<std::string> DemoTableSources();
// The demo's tables read by the generator; fails the test on a fault.
void ReadDemoTables(designtables::Tables& tables);
// The six comma-separated files of the demo written into the folder (made when missing).
void WriteDemoTables(const std::string& folder);

// What a comparison leaves out: the characters' number and priority (the import and the cache
// number them apart) and the missions' beam-me data (their mission files give them).
struct RecordComparison {
    bool mbNumbers = true;
    bool mbBeamMes = false;
};

void ExpectSameRecord(const VLHtHWeaponProfile& expected, const VLHtHWeaponProfile& actual);
void ExpectSameRecord(const VLBowProfile& expected, const VLBowProfile& actual);
void ExpectSameRecord(const VLCharacterProfile& expected, const VLCharacterProfile& actual,
                      const RecordComparison& comparison = {});
void ExpectSameRecord(const VLSoldierProfile& expected, const VLSoldierProfile& actual);
// Required characters are compared by their names.
void ExpectSameRecord(const VLMissionProfile& expected, const VLMissionProfile& actual,
                      const RecordComparison& comparison = {});
void ExpectSameRecord(const VLCivilianProfile& expected, const VLCivilianProfile& actual);

// Every table of the generator's records against the manager's, record by record.
void ExpectSameTables(const designtables::Tables& expected, const VLProfileManager& actual,
                      const RecordComparison& comparison = {});
// Every table of two managers, record by record.
void ExpectSameTables(const VLProfileManager& expected, const VLProfileManager& actual,
                      const RecordComparison& comparison = {});

}  // namespace zrtest
