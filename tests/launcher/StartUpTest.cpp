// The program started on the demo's data (the game folder's "Data", made by the build) in the
// test's folder, headless, the clock running fast so that the slides pass at once, the main menu
// answered with Exit: the resource files attach without a warning, every program-wide
// implementation is installed where the game reaches it when the main menu shows, the milestones
// come in order, and shutdown leaves nothing installed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "launcher/VLLauncher.h"
#include "launcher/VLMainLoops.h"
#include "orrinvale/ai/VLAIInterface.h"
#include "orrinvale/campaign/VLActiveProfileInterface.h"
#include "orrinvale/campaign/VLCampaignInterface.h"
#include "orrinvale/campaign/VLPlayerProfileManager.h"
#include "orrinvale/campaign/VLProfileManager.h"
#include "orrinvale/engine/VLMessengerInterface.h"
#include "orrinvale/game/VLGlobalOptionsInterface.h"
#include "orrinvale/game/VLglobalOptions.h"
#include "orrinvale/mapview/VLFrameHolder.h"
#include "orrinvale/menus/VLMenuIntro.h"
#include "orrinvale/menus/VLMenusInterface.h"
#include "orrinvale/script/VLScriptInterface.h"
#include "orrinvale/sound/VLSound.h"
#include "orrinvale/sound/VLSoundInterface.h"
#include "tests/support/FatalReport.h"
#include "tests/support/ReportLog.h"
#include "zozorev/core/KXCheckpoint.h"
#include "zozorev/core/KXClock.h"
#include "zozorev/core/Toolbox.h"
#include "zozorev/input/KXInput.h"
#include "zozorev/input/KXThreadedInput.h"
#include "zozorev/render/KXDrawManager.h"
#include "zozorev/render/KXResourceManager.h"

namespace {

namespace fs = std::filesystem;

// The program-wide instances, by name, and whether each is set.
std::vector<std::pair<std::string, bool>> Instances() {
    return {
        {"global options", VLGlobalOptionsInterface::mpInstance != nullptr},
        {"active profile", VLActiveProfileInterface::mpInstance != nullptr},
        {"design tables", VLProfileManager::mpInstance != nullptr},
        {"campaign", VLCampaignInterface::mpInstance != nullptr},
        {"sound", VLSoundInterface::mpInstance != nullptr},
        {"sound engine", VLSound::mpSound != nullptr},
        {"menus", VLMenusInterface::mpInstance != nullptr},
        {"script side", VLScriptInterface::mpInstance != nullptr},
        {"message bus", VLMessengerInterface::mpInstance != nullptr},
        {"AI", VLAIInterface::mpInstance != nullptr},
        {"draw manager", KXDrawManager::mpDrawManager != nullptr},
        {"input devices", KXInput::mpInput != nullptr},
        {"resource manager", KXResourceManager::mpResourceManager != nullptr},
        {"input", KXThreadedInput::mpInstance != nullptr},
        {"sprite bank", VLFrameHolder::mpFrameHolder != nullptr},
    };
}

// What the main menu saw.
struct AtMenu {
    int mShown = 0;
    std::vector<std::pair<std::string, bool>> mvecInstances;
    bool mbScripts = true;
    bool mbFullScreen = true;
};

// The main menu answers Exit at once, noting what is installed then.
class ExitAtOnce : public VLMainLoops {
public:
    ExitAtOnce(VLCampaign& campaign, KXThreadedInput* input, VLSoundInterface* sound, AtMenu& seen)
        : VLMainLoops(campaign, input, sound), mSeen(seen) {}

protected:
    MenuChoice ShowMainMenu() override {
        ++mSeen.mShown;
        mSeen.mvecInstances = Instances();
        mSeen.mbScripts = Toolbox::AreScriptsOn();
        mSeen.mbFullScreen = gGlobalOptions.mbFullScreen;
        return {VLMenuIntro::kExit, nullptr};
    }

private:
    AtMenu& mSeen;
};

// A clock that runs 50 ms at each reading, so that every wait on it ends soon.
uint32_t gNow = 0;
uint32_t Now() { return gNow += 50; }
void Advance(uint32_t milliseconds) { gNow += milliseconds; }

// The game folder's data in the test's folder: folders made, files copied, so that nothing the
// program writes reaches the build's data.
void CopyGameData() {
    const fs::path data = fs::path(ZR_GAME_DIR) / "Data";
    ASSERT_TRUE(fs::is_directory(data)) << data << " (target demo_data)";
    std::error_code failure;
    fs::copy(data, "Data", fs::copy_options::recursive, failure);
    ASSERT_FALSE(failure) << failure.message();
    // The profiles of whoever ran the game from the build are not this test's.
    fs::remove_all("Data/Savegame", failure);
    fs::remove("Data/Configuration/profile.cpf", failure);
}

TEST(StartUpTest, TheDemoStartsWithItsResourceFilesAndEveryServiceAndShutsDownClean) {
    CopyGameData();
    KXClock::SetSource(&Now, &Advance);
    std::vector<std::string> checkpoints;
    KXCheckpoint::SetObserver([&checkpoints](const char* name) { checkpoints.push_back(name); });
    AtMenu seen;
    const VLLauncher::LoopsMaker maker = [&seen](VLCampaign& campaign, KXThreadedInput* input, VLSoundInterface* sound) {
        return std::unique_ptr<VLMainLoops>(std::make_unique<ExitAtOnce>(campaign, input, sound, seen));
    };
    std::vector<std::string> text = {"launcher", "-NOFULLSCREEN", "-NOSCRIPT"};
    std::vector<char*> arguments;
    for (std::string& argument : text) arguments.push_back(argument.data());
    arguments.push_back(nullptr);

    int code = -1;
    std::string errors;
    std::vector<zrtest::Report> reports;
    {
        zrtest::ReportLog log;
        testing::internal::CaptureStderr();
        code = VLLauncher::Run(static_cast<int>(text.size()), arguments.data(), maker);
        errors = testing::internal::GetCapturedStderr();
        reports = log.mvecReports;
    }
    KXCheckpoint::SetObserver(nullptr);
    KXClock::Reset();

    EXPECT_EQ(code, 0);
    // The first start's reports about the missing profiles, and nothing about the resource files.
    for (const zrtest::Report& report : reports) {
        EXPECT_FALSE(report.mbFatal) << report.mstrMessage;
        EXPECT_EQ(report.mstrMessage.find("attach"), std::string::npos) << report.mstrMessage;
        EXPECT_NE(report.mstrMessage.find("rofile"), std::string::npos) << report.mstrMessage;
    }
    for (const char* name : {"Data/Text/Level.res", "Data/Interface/DEFAULT.RES", "Data/Sounds/Exclamations/actors.res"}) {
        EXPECT_NE(errors.find(std::string("Resource ") + name + " attached.\n"), std::string::npos) << name;
    }
    EXPECT_LT(errors.find("After sound initialization..."), errors.find("After Input startup"));
    EXPECT_LT(errors.find("Starting sound."), errors.find("Displaying main menu..."));
    EXPECT_EQ(checkpoints, (std::vector<std::string>{KXCheckpoint::kStartPicture, KXCheckpoint::kSlides,
                                                     KXCheckpoint::kMovie, KXCheckpoint::kMainMenu,
                                                     KXCheckpoint::kExit}));
    // The first start made the default player and wrote the profiles file.
    EXPECT_TRUE(fs::exists("Data/Savegame/Profiles"));
    EXPECT_EQ(VLPlayerProfileManager::mInstance.GetProfileCount(), 1u);

    // At the main menu every service was installed and the options were those of the command
    // line; after shutdown none is left.
    EXPECT_EQ(seen.mShown, 1);
    ASSERT_FALSE(seen.mvecInstances.empty());
    for (const auto& [name, set] : seen.mvecInstances) EXPECT_TRUE(set) << name << " at the main menu";
    EXPECT_FALSE(seen.mbScripts);
    EXPECT_FALSE(seen.mbFullScreen);
    for (const auto& [name, set] : Instances()) EXPECT_FALSE(set) << name << " after shutdown";
    EXPECT_TRUE(Toolbox::AreScriptsOn()) << "the scripts switch is forgotten";
}

TEST(StartUpTest, ASoundDeviceThatCannotOpenEndsTheProgramWithItsCause) {
    CopyGameData();
    KXClock::SetSource(&Now, &Advance);
    std::vector<std::string> text = {"launcher", "-NOFULLSCREEN"};
    std::vector<char*> arguments;
    for (std::string& argument : text) arguments.push_back(argument.data());
    arguments.push_back(nullptr);
    std::remove(zrtest::DebugLogName());
    EXPECT_EXIT(
        {
            KXErrorTesting::ReopenLogs();
            setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
            VLLauncher::Run(static_cast<int>(text.size()), arguments.data());
        },
        testing::ExitedWithCode(255), "");
    KXClock::Reset();
    EXPECT_THAT(zrtest::ReadDebugLog(),
                testing::HasSubstr("\nThe game can't be started because your sound device is not working. Cause: SDL_InitSubsystem: "));
}

}  // namespace
