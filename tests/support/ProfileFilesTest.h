// The players' profiles over a save folder of the test's own: "Data/Savegame" made, the error logs
// reopened there, the replacements' memory of earlier writes and the manager emptied before and
// after each test, the active player's interface let go after. Writes do not wait for the disk:
// the tests write thousands of files.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>

#include "orrinvale/campaign/VLActiveProfileInterface.h"
#include "orrinvale/campaign/VLPlayerProfileManager.h"
#include "zozorev/core/KXError.h"
#include "zozorev/core/KXFileReplacement.h"

namespace zrtest {

class ProfileFilesTest : public testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories("Data/Savegame");
        KXErrorTesting::ReopenLogs();
        KXFileReplacement::ResetStatics();
        KXFileReplacement::SetDiskSync(false);
        Manager().Reset();
    }
    void TearDown() override {
        KXFileReplacement::ResetStatics();
        Manager().Reset();
        VLActiveProfileInterface::ResetInstance();
        KXErrorTesting::Reset();
    }

    static VLPlayerProfileManager& Manager() { return VLPlayerProfileManager::mInstance; }
};

}  // namespace zrtest
