// The global options record: empty before start-up, start-up's defaults and folders, and the
// world's view of it through its interface.
#include <gtest/gtest.h>

#include "orrinvale/game/VLglobalOptions.h"

namespace {

// Checks the options record in its three states: freshly constructed, filled by SetDefaults, and
// emptied again by Reset. It then reads the same record through VLGlobalOptionsInterface. The
// tests share two process-wide objects, gGlobalOptions and the interface's mpInstance, so TearDown
// resets both and no test inherits another's values, whatever order they run in.
class GlobalOptionsTest : public testing::Test {
protected:
    void TearDown() override {
        gGlobalOptions.Reset();
        VLGlobalOptionsInterface::ResetInstance();
    }
};

TEST_F(GlobalOptionsTest, BeforeStartUpEveryStringIsEmptyAndEveryNumberZero) {
    // A local record, not gGlobalOptions, so the values come from construction alone and not from
    // an earlier Reset or SetDefaults.
    const VLglobalOptions options;
    EXPECT_EQ(0, options.muwMajorVersion);
    EXPECT_EQ(0, options.muwMinorVersion);
    EXPECT_TRUE(options.mstrLevelsPath.empty());
    EXPECT_TRUE(options.mstrConfigurationPath.empty());
    EXPECT_FALSE(options.mbSound);
    EXPECT_FALSE(options.mbScripts);
    EXPECT_FALSE(options.mbFullScreen);
    EXPECT_EQ(0, options.muwSoundDevice);
}

TEST_F(GlobalOptionsTest, StartUpGivesTheDefaultsAndTheTenFolders) {
    // The switch and the mission are dirtied first, so the checks below prove that SetDefaults
    // overwrites old values. On an untouched record, a SetDefaults that skipped these two fields
    // would pass as well.
    gGlobalOptions.mbThunderbolt = true;
    gGlobalOptions.mstrMission = "Forced";
    gGlobalOptions.SetDefaults();
    EXPECT_EQ(1, gGlobalOptions.muwMajorVersion);
    EXPECT_EQ(1, gGlobalOptions.muwMinorVersion);
    EXPECT_EQ(0, gGlobalOptions.muwBuildNumber);
    EXPECT_EQ(0, gGlobalOptions.muwVersionQuery);
    EXPECT_TRUE(gGlobalOptions.mstrVersionSuffix.empty());
    EXPECT_TRUE(gGlobalOptions.mstrMission.empty());
    EXPECT_TRUE(gGlobalOptions.mbTextConsole);
    EXPECT_TRUE(gGlobalOptions.mbFullScreen);
    EXPECT_TRUE(gGlobalOptions.mbSound);
    EXPECT_TRUE(gGlobalOptions.mbScripts);
    EXPECT_FALSE(gGlobalOptions.mbCheckSoundData);
    EXPECT_FALSE(gGlobalOptions.mbThunderbolt);
    EXPECT_FALSE(gGlobalOptions.mbGamepad);
    EXPECT_FALSE(gGlobalOptions.mbQuitRequest);
    // The folders are relative paths without a trailing slash; code that appends a file name has
    // to add the separator.
    EXPECT_EQ("Data/Levels", gGlobalOptions.mstrLevelsPath);
    EXPECT_EQ("Data/Sounds", gGlobalOptions.mstrSoundsPath);
    EXPECT_EQ("Data/Musics", gGlobalOptions.mstrMusicsPath);
    EXPECT_EQ("Data/Characters", gGlobalOptions.mstrCharactersPath);
    EXPECT_EQ("Data/Animations", gGlobalOptions.mstrAnimationsPath);
    EXPECT_EQ("Data/Configuration", gGlobalOptions.mstrConfigurationPath);
    EXPECT_EQ("Data/Savegame", gGlobalOptions.mstrSavegamePath);
    EXPECT_EQ("Data/Interface", gGlobalOptions.mstrInterfacePath);
    EXPECT_EQ("Data/Text", gGlobalOptions.mstrTextPath);
    EXPECT_EQ("Data/Cinematics", gGlobalOptions.mstrCinematicsPath);
    // Reset goes back to the empty state, not to the defaults: mbSound, true after SetDefaults,
    // reads false again and the levels path is empty.
    gGlobalOptions.Reset();
    EXPECT_TRUE(gGlobalOptions.mstrLevelsPath.empty());
    EXPECT_FALSE(gGlobalOptions.mbSound);
}

TEST_F(GlobalOptionsTest, TheWorldReadsTheRecordThroughItsInterface) {
    gGlobalOptions.SetDefaults();
    // These three values differ from the defaults (Data/Musics, false, empty), so the getters
    // below pass only if they read the live record rather than fixed start-up values.
    gGlobalOptions.mstrMusicsPath = "Other/Musics";
    gGlobalOptions.mbCheckSoundData = true;
    gGlobalOptions.mstrVersionSuffix = "demo";
    // The instance must be set before the next line dereferences it. It points at the global
    // record itself, so later changes to either are seen through both.
    VLGlobalOptionsInterface::mpInstance = &gGlobalOptions;
    const VLGlobalOptionsInterface& options = *VLGlobalOptionsInterface::mpInstance;
    EXPECT_EQ("Data/Levels", options.GetLevelsPath());
    EXPECT_EQ("Data/Characters", options.GetCharactersPath());
    EXPECT_EQ("Data/Animations", options.GetAnimationsPath());
    EXPECT_EQ("Data/Interface", options.GetInterfacePath());
    EXPECT_EQ("Data/Text", options.GetTextPath());
    EXPECT_EQ("Data/Sounds", options.GetSoundsPath());
    EXPECT_EQ("Other/Musics", options.GetMusicsPath());
    EXPECT_EQ("Data/Configuration", options.GetConfigurationPath());
    EXPECT_EQ("Data/Savegame", options.GetSavegamePath());
    EXPECT_EQ("Data/Cinematics", options.GetCinematicsPath());
    EXPECT_TRUE(options.IsSoundOn());
    EXPECT_TRUE(options.IsSampleCheckOn());
    EXPECT_EQ(1, options.GetMajorVersion());
    EXPECT_EQ(1, options.GetMinorVersion());
    EXPECT_EQ("demo", options.GetVersionSuffix());
    // The debug switches nothing sets stay off.
    EXPECT_FALSE(options.IsNukeOn());
    EXPECT_FALSE(options.IsLossCheckOff());
    EXPECT_FALSE(options.IsFrameCacheStatisticsOn());
    EXPECT_FALSE(options.IsInvulnerabilityOn());
    // The console's wrath is the thunderbolt switch.
    EXPECT_FALSE(options.IsWrathOn());
    // The call goes through mpInstance because options is a const reference. Both name one object,
    // so the write shows in the record's field and in the getter, which read false just before.
    VLGlobalOptionsInterface::mpInstance->SetWrath(true);
    EXPECT_TRUE(gGlobalOptions.mbThunderbolt);
    EXPECT_TRUE(options.IsWrathOn());
}

}  // namespace
