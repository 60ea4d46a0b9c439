// The seed corpora of the design tables' fuzz targets: the demo's six tables as the table
// generator writes them (fuzz/DesignTableImport.cpp), and the cache the game writes from them
// (fuzz/DesignTableCache.cpp). Run with ZR_WRITE_CORPUS=1 to write them again.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "orrinvale/campaign/VLProfileManager.h"
#include "tests/support/DesignTables.h"
#include "tests/support/SeedCorpus.h"

namespace {

TEST(DesignTableCorpus, SeedsAreTheDemosTablesAndTheirCache) {
    zrtest::WriteDemoTables(".");
    zrtest::SeedCorpus tables("DesignTableImport");
    for (const char* file : {"Hand To Hand Weapon.csv", "Shoot Weapon.csv", "characters.csv", "soldiers.csv",
                             "Missions.csv", "civilians.csv"}) {
        tables.Check(file);
    }
    tables.ExpectNothingElse();

    { VLProfileManager manager("."); }
    VLProfileManager::ResetInstance();
    zrtest::SeedCorpus cache("DesignTableCache");
    cache.Check("profile.cpf");
    cache.ExpectNothingElse();
}

}  // namespace
