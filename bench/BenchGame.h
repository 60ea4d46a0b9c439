// The stage of the benchmarks that run the game object of a mission: a working folder of its own,
// the program-wide services outside the world as the tests' doubles (campaign, active profile,
// global options, mission statistics, menus, the script side), a 1024 x 768 screen on SDL's dummy
// driver with the demo's interface, the input object with its cursor, the loading picture, the
// demo's design tables, scripts off, the real path finder (the level's motion chunk carries the
// graph it reads) and an active player profile with a save game. With `worldDoubles`, the world's
// own services (bus, AI, sound, titbits, minimap, short briefings) are the tests' recording doubles
// too; without, the game object makes the real bus, titbits, minimap and short briefings, and the
// benchmark installs the real AI and sound engine itself.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "orrinvale/campaign/VLMission.h"
#include "orrinvale/campaign/VLMissionProfile.h"
#include "orrinvale/campaign/VLPlayerProfileManager.h"
#include "orrinvale/campaign/VLProfileManager.h"
#include "orrinvale/campaign/VLSaveGame.h"
#include "orrinvale/elements/VLElementLinks.h"
#include "orrinvale/game/VLGame.h"
#include "orrinvale/game/VLglobalOptions.h"
#include "orrinvale/pathfinding/VLPathFinder.h"
#include "tests/support/DemoInterface.h"
#include "tests/support/DesignTables.h"
#include "tests/support/RecordingMessenger.h"
#include "tests/support/ScriptedSprite.h"
#include "tests/support/ServiceDoubles.h"
#include "zozorev/core/Toolbox.h"
#include "zozorev/input/KXInput.h"
#include "zozorev/input/KXThreadedInput.h"
#include "zozorev/render/KXDrawManager.h"
#include "zozorev/render/KXResourceManager.h"

namespace benchgame {

inline constexpr uint16_t kWidth = 1024;
inline constexpr uint16_t kHeight = 768;

inline bool ScriptsOff() { return false; }

class Stage {
public:
    explicit Stage(bool worldDoubles) {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        const std::filesystem::path folder =
            std::filesystem::temp_directory_path() / ("zrbench-game-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        std::filesystem::current_path(folder);
        if (worldDoubles) {
            VLMessengerInterface::mpInstance = &mBus;
            VLAIInterface::mpInstance = &mAI;
            VLSoundInterface::mpInstance = &mSound;
            VLTitbitsInterface::mpInstance = &mTitbits;
            VLMinimapInterface::mpInstance = &mMinimap;
            VLShortBriefingsInterface::mpInstance = &mShortBriefings;
        }
        VLScriptInterface::mpInstance = &mScriptSide;
        VLCampaignInterface::mpInstance = &mCampaign;
        VLActiveProfileInterface::mpInstance = &mProfile;
        VLGlobalOptionsInterface::mpInstance = &mOptions;
        VLMissionStatInterface::mpInstance = &mMissionStat;
        VLMenusInterface::mpInstance = &mMenus;
        mProfile.mfScreenWidth = kWidth;
        mProfile.mfScreenHeight = kHeight;
        gGlobalOptions.mstrLevelsPath = "Data/Levels";
        // Scripts off, as in the game's tests: the mission's script zones name classes that no
        // compiled script provides here.
        gGlobalOptions.mbScripts = false;
        Toolbox::SetScriptsSwitch(&ScriptsOff);
        gGlobalOptions.mstrSavegamePath = "Data/Savegame";
        mOptions.mstrLevelsPath = "Data/Levels";
        zrtest::ScriptedSprite::Install();
        VLElementLinks::mCurrent.mpSpriteFactory = &zrtest::ScriptedSprite::MakePlayingEverything;
        // The real path finder: the level's motion chunk carries its graph, which only it reads.
        VLPathFinderInterface::ResetFactory();
        VLPathFinder::FreeGraph();
        mpScreen = std::make_unique<KXDrawManager>(false);
        if (!mpScreen->OpenScreen(kWidth, kHeight, 0)) std::abort();
        mpDevices = std::make_unique<KXInput>(0x45);
        if (!zrtest::AttachDemoInterface(mpResources, mpInput) || !zrtest::WritePlainLoadingScreen()) std::abort();
        zrtest::WriteDemoTables("Data/Configuration");
        mpDesignTables = std::make_unique<VLProfileManager>("Data/Configuration");
        mMissionProfile.mulMissionId = 0x3141;
        mMissionProfile.meLocation = VLmissionLocation(1);
        mMissionProfile.meType = VLmissionType(1);
        mMission.mpProfile = &mMissionProfile;
        mCampaign.mpCurrentMission = &mMission;
    }
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;

    // The game goes before the screen and the input it draws with.
    virtual ~Stage() { mpGame.reset(); }

    // The game object of the campaign's mission (its proto-level and mission file named `name`)
    // at the location, in place of the one before; the engine not yet initialised.
    VLGame& Build(const std::string& name, uint32_t location, VLSoundInterface* sound) {
        mpGame.reset();
        mMissionProfile.meLocation = VLmissionLocation(location);
        mCampaign.mstrProtoLevelName = name;
        mCampaign.mstrMissionFileName = name;
        mpGame = std::make_unique<VLGame>(&mMission, mpInput.get(), sound);
        return *mpGame;
    }

    // An active player profile with its save folder, and a save game in it.
    void MakeSave() {
        VLPlayerProfile* profile =
            VLPlayerProfileManager::mInstance.AddProfile(L"Bench", VLPlayerProfile::DifficultyLevel(1));
        profile->mGraphicConfig.mpointResolution = KXGeoPoint2D(kWidth, kHeight);
        VLPlayerProfileManager::mInstance.SetActiveProfile(profile);
        std::filesystem::create_directories(profile->GetSaveGameDirectory());
        mpSave = profile->CreateSaveGame(L"Bench", "Savegame_000");
    }

    zrtest::RecordingMessenger mBus;
    zrtest::RecordingScriptSide mScriptSide;
    zrtest::RecordingAI mAI;
    zrtest::RecordingCampaign mCampaign;
    zrtest::ActiveProfileDouble mProfile;
    zrtest::GlobalOptionsDouble mOptions;
    zrtest::RecordingSound mSound;
    zrtest::RecordingTitbits mTitbits;
    zrtest::RecordingMinimap mMinimap;
    zrtest::RecordingShortBriefings mShortBriefings;
    zrtest::RecordingMissionStat mMissionStat;
    zrtest::RecordingMenus mMenus;
    VLMissionProfile mMissionProfile;
    VLMission mMission;
    std::unique_ptr<VLProfileManager> mpDesignTables;
    std::unique_ptr<KXDrawManager> mpScreen;
    std::unique_ptr<KXInput> mpDevices;
    std::unique_ptr<KXResourceManager> mpResources;
    std::unique_ptr<KXThreadedInput> mpInput;
    std::unique_ptr<VLGame> mpGame;
    VLSaveGame* mpSave = nullptr;
};

}  // namespace benchgame
