#include "launcher/VLLauncher.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "launcher/GameFolderLock.h"
#include "launcher/InputScriptPlayer.h"
#include "launcher/VLCommandLine.h"
#include "launcher/VLMainLoops.h"
#include "orrinvale/ai/VLAIStatics.h"
#include "orrinvale/campaign/VLActiveProfileInterface.h"
#include "orrinvale/campaign/VLCampaign.h"
#include "orrinvale/campaign/VLPlayerProfileManager.h"
#include "orrinvale/engine/VLMessenger.h"
#include "orrinvale/engine/VLSimulator.h"
#include "orrinvale/game/VLglobalOptions.h"
#include "orrinvale/mapview/VLFrameHolder.h"
#include "orrinvale/mapview/VLSpriteScriptor.h"
#include "orrinvale/menus/VLMenuYesNo.h"
#include "orrinvale/menus/VLMenus.h"
#include "orrinvale/menus/VLMenusInterface.h"
#include "orrinvale/script/VLScriptInterface.h"
#include "orrinvale/script/VLScriptSide.h"
#include "orrinvale/sound/VLSound.h"
#include "orrinvale/sound/VLSoundInterface.h"
#include "zozorev/core/KXCheckpoint.h"
#include "zozorev/core/KXError.h"
#include "zozorev/core/KXFile.h"
#include "zozorev/core/KXFileReplacement.h"
#include "zozorev/core/KXRandom.h"
#include "zozorev/core/Toolbox.h"
#include "zozorev/input/ApplicationState.h"
#include "zozorev/input/KXInput.h"
#include "zozorev/input/KXThreadedInput.h"
#include "zozorev/render/KXDrawManager.h"
#include "zozorev/render/KXResourceManager.h"
#include "zozorev/render/KXVectorUnit.h"

namespace {

const char* const kTitle = "Orrin Vale - Redazu Of Elmswold";
const char* const kStartPicture = "Data/Interface/Start.sxt";
const char* const kIntroSlides = "Slideshow_in.pak";
const char* const kIntroMovie = "Data/Cinematics/Intro.ogg";
constexpr uint16_t kIntroSlideSeconds = 4;
// The resource files every part of the game reads from, attached in this order.
const char* const kResourceFiles[] = {"Data/Text/Level.res", "Data/Interface/DEFAULT.RES",
                                      "Data/Sounds/Exclamations/actors.res"};
// The system devices: buffered keyboard and mouse, and the joysticks.
constexpr uint16_t kSystemDevices = 0x45;
constexpr uint16_t kMovieWidth = 640;
constexpr uint16_t kMovieHeight = 480;
constexpr uint16_t kDepth = 16;
constexpr uint16_t kStartCursor = 17;

bool AreScriptsOn() { return gGlobalOptions.mbScripts; }

// The folders the game writes into: the save folder (opened once, here, and everything in it done
// through it) and the players' folders in it that are this user's alone (one that is a link to a
// folder elsewhere is finished once the profiles tell the players,
// VLPlayerProfileManager::ReachPlayerFolders), the configuration folder (the key sets, the
// options, the design-table cache) and the working folder.
void ClearUnfinishedWrites() {
    VLPlayerProfileManager::UseSaveFolder();
    KXFileReplacement::ClearTemporaries(gGlobalOptions.mstrSavegamePath, true);
    KXFileReplacement::ClearTemporaries(gGlobalOptions.mstrConfigurationPath, false);
    if (gGlobalOptions.mstrConfigurationPath != "Data/Configuration")
        KXFileReplacement::ClearTemporaries("Data/Configuration", false);
    KXFileReplacement::ClearTemporaries(".", false);
}

// The active profile's resolution, truncated (640 x 480 without a profile).
void ProfileResolution(uint16_t& width, uint16_t& height) {
    const VLActiveProfileInterface* profile = VLActiveProfileInterface::mpInstance;
    width = profile != nullptr ? static_cast<uint16_t>(profile->GetScreenWidth()) : kMovieWidth;
    height = profile != nullptr ? static_cast<uint16_t>(profile->GetScreenHeight()) : kMovieHeight;
}

// What start-up made and installed, undone in shutdown's order whatever point start-up reached.
class Program {
public:
    ~Program() { Shutdown(); }

    int Run(int argc, char** argv, const VLLauncher::LoopsMaker& maker);

private:
    void Shutdown();
    void AttachResourceFiles();
    void SetUpCursor();
    void PlayIntro();

    bool mbInstalled = false;
    KXDrawManager* mpDrawManager = nullptr;
    KXInput* mpInput = nullptr;
    KXResourceManager* mpResourceManager = nullptr;
    KXThreadedInput* mpThreadedInput = nullptr;
    VLSound* mpSound = nullptr;
    std::unique_ptr<VLFrameHolder> mpSpriteBank;
    std::unique_ptr<VLCampaign> mpCampaign;
    std::unique_ptr<VLMenus> mpMenus;
    std::unique_ptr<VLAIStatics> mpAIStatics;
};

int Program::Run(int argc, char** argv, const VLLauncher::LoopsMaker& maker) {
    // One copy of the game per game folder, before anything is written: a second one ends here.
    std::string error;
    switch (GameFolderLock::Take(error)) {
    case GameFolderLock::Outcome::kHeld:
        break;
    case GameFolderLock::Outcome::kTaken: {
        char where[4096];
        const std::string folder = getcwd(where, sizeof where) != nullptr ? where : ".";
        std::fprintf(stderr, "The game is already running in the folder %s: this copy ends.\n", folder.c_str());
        HDU::DebugPrintf("The game is already running in the folder %s: this copy ends.", folder.c_str());
        return VLLauncher::kExitAlreadyRunning;
    }
    case GameFolderLock::Outcome::kUnlockable: {
        // The copy runs unlocked, as on a file system without locks, and says so.
        const std::string told = KXWarning(
            VLLauncher::kSource, __LINE__,
            "The game folder cannot be locked (%s): another copy of the game could run in it at the same time.",
            error.c_str());
        std::fprintf(stderr, "%s\n", told.c_str());
        break;
    }
    }
    HDU::DebugPrintf("The pixel kernels run on the vector unit %s.", KXVectorUnit::InUse());
    // 1. and 2. The draws' seed; the options and the switches that read them.
    KXRandom::Seed(VLLauncher::ChooseSeed());
    gGlobalOptions.SetDefaults();
    mbInstalled = true;
    VLGlobalOptionsInterface::mpInstance = &gGlobalOptions;
    Toolbox::SetScriptsSwitch(&AreScriptsOn);
    // 3. and 4. The language folders, the save-game folder.
    AddLanguageFolder();
    // The save folder is made as it is used from then on: in the Data the door judged, never by its
    // path, and judged as it is opened.
    VLPlayerProfileManager::UseSaveFolder();
    if (!KXFile::Exists(gGlobalOptions.mstrSavegamePath)) KXFile::CreateNewDirectory(gGlobalOptions.mstrSavegamePath);
    // 5. and 6. The command line; a version query ends here.
    ParseCommandLine(argc, argv);
    switch (gGlobalOptions.muwVersionQuery) {
    case 1:
        return gGlobalOptions.muwMajorVersion;
    case 2:
        return gGlobalOptions.muwMinorVersion;
    case 3:
        return gGlobalOptions.muwBuildNumber;
    default:
        break;
    }

    // What a run stopped mid-save left: the sets whose record was written are put in place, and the
    // temporary files of writes stopped before their end go; the files they would have replaced
    // are whole.
    ClearUnfinishedWrites();
    // 7. The managers, the profiles.
    mpDrawManager = new KXDrawManager(gGlobalOptions.mbFullScreen);
    mpInput = new KXInput();
    mpInput->AllocateSystemDevices(kSystemDevices);
    VLPlayerProfileManager::mInstance.Load();
    VLPlayerProfileManager::mInstance.ReachPlayerFolders();
    mpResourceManager = new KXResourceManager();
    mpThreadedInput = new KXThreadedInput();
    // 8. and 9. The screen at the player's resolution, the start picture.
    uint16_t width = 0;
    uint16_t height = 0;
    ProfileResolution(width, height);
    mpDrawManager->OpenScreen(width, height, 1);
    mpDrawManager->SetTitle(kTitle);
    Toolbox::DisplayPicture(kStartPicture, false);
    KXCheckpoint::Reach(KXCheckpoint::kStartPicture);
    // 10. and 11. The sprite bank, the resource files.
    mpSpriteBank = std::make_unique<VLFrameHolder>();
    mpSpriteBank->InitializeSpriteBank();
    AttachResourceFiles();
    // 12. The campaign (reset by its making); the message bus, the AI's statics and the scripts'
    // side, which every mission's world reaches.
    mpCampaign = std::make_unique<VLCampaign>();
    VLMessenger::GetInstance();
    mpAIStatics = std::make_unique<VLAIStatics>();
    VLScriptSide::Install();
    // 13. and 14. The sound engine.
    mpSound = new VLSound();
    VLSoundInterface::mpInstance = mpSound;
    std::string cause;
    if (!mpSound->InitializeSoundEngine(cause)) {
        KXError(true, VLLauncher::kSource, __LINE__,
                "The game can't be started because your sound device is not working. Cause: %s", cause.c_str());
    }
    std::fputs("After sound initialization...\n", stderr);
    mpSound->ApplySoundSettings();
    active = 1;
    mpInput->ApplicationIsActive(true);
    mpMenus = std::make_unique<VLMenus>();
    VLMenusInterface::mpInstance = mpMenus.get();
    // 15. and 16. The cursor; no quit asked for yet.
    SetUpCursor();
    std::fputs("After Input startup\n", stderr);
    gGlobalOptions.mbQuitRequest = false;
    // 17. and 18. The intro; a missing file asks the player from now on.
    if (gGlobalOptions.mbSound) PlayIntro();
    KXFile::SetFileNotFoundCallback(&VLMenuYesNo::FileNotFound);
    // 19. The menu music, then the loops.
    std::fputs("Starting sound.\n", stderr);
    mpSound->SetMode(SOUND_MODE_MENU);
    std::fprintf(stderr, "Before main loop, level:%s mission:%s\n", gGlobalOptions.mstrLevel.c_str(),
                 gGlobalOptions.mstrMission.c_str());
    std::unique_ptr<VLMainLoops> loops = maker ? maker(*mpCampaign, mpThreadedInput, mpSound)
                                               : std::make_unique<VLMainLoops>(*mpCampaign, mpThreadedInput, mpSound);
    loops->Run();
    loops.reset();
    Shutdown();
    return 0;
}

void Program::AttachResourceFiles() {
    for (const char* name : kResourceFiles) {
        if (mpResourceManager->AttachResourceFile(name)) {
            std::fprintf(stderr, "Resource %s attached.\n", name);
        } else {
            KXError(false, VLLauncher::kSource, __LINE__, "Warning: unable to attach the the resource file '%s'", name);
        }
    }
}

void Program::SetUpCursor() {
    uint16_t width = 0;
    uint16_t height = 0;
    ProfileResolution(width, height);
    KXThreadedInput::AttachToDisplay(0);
    KXThreadedInput::SetInstantRefreshMode(true);
    KXThreadedInput::Create(KXGeoPoint2D(0.0f, 0.0f), KXGeoVector2D(0.0f, 0.0f));
    mpThreadedInput->BuildSurfaces();
    KXThreadedInput::SetCursor(kStartCursor, true);
    KXThreadedInput::mpointPosition = KXGeoPoint2D(width * 0.5f, height * 0.5f);
}

void Program::PlayIntro() {
    KXThreadedInput::SetMouseEnabled(false);
    SwitchToMovieScreen();
    KXCheckpoint::Reach(KXCheckpoint::kSlides);
    Toolbox::PlaySlide(kIntroSlides, kIntroSlideSeconds);
    KXCheckpoint::Reach(KXCheckpoint::kMovie);
    Toolbox::PlayBinkFile(kIntroMovie);
    SwitchToProfileScreen();
    KXThreadedInput::SetMouseEnabled(true);
}

void Program::Shutdown() {
    if (!mbInstalled) return;
    mbInstalled = false;
    KXThreadedInput::SetMouseEnabled(false);
    KXFile::SetFileNotFoundCallback(nullptr);
    if (VLMenusInterface::mpInstance == mpMenus.get()) VLMenusInterface::ResetInstance();
    mpMenus.reset();
    // The program-wide objects the missions made or used, while the resources they hold exist.
    VLMessenger::DeleteInstance();
    VLSpriteScriptor::ResetInstance();
    VLSimulator::ResetInstance();
    delete mpThreadedInput;
    mpThreadedInput = nullptr;
    // The engine's managers leave their statics to the owner.
    if (KXResourceManager::mpResourceManager == mpResourceManager) KXResourceManager::ResetInstance();
    delete mpResourceManager;
    mpResourceManager = nullptr;
    if (VLSoundInterface::mpInstance == mpSound) VLSoundInterface::ResetInstance();
    delete mpSound;
    mpSound = nullptr;
    if (KXInput::mpInput == mpInput) KXInput::ResetInstance();
    if (KXThreadedInput::mpInput == mpInput) KXThreadedInput::mpInput = nullptr;
    delete mpInput;
    mpInput = nullptr;
    delete mpDrawManager;
    mpDrawManager = nullptr;
    // The campaign, the sprite bank and the program-wide implementations the game reached.
    VLScriptInterface::ResetInstance();
    mpAIStatics.reset();
    mpCampaign.reset();
    mpSpriteBank.reset();
    VLPlayerProfileManager::mInstance.SetActiveProfile(nullptr);
    VLActiveProfileInterface::ResetInstance();
    Toolbox::SetScriptsSwitch(nullptr);
    VLGlobalOptionsInterface::ResetInstance();
    KXCheckpoint::Reach(KXCheckpoint::kExit);
}

}  // namespace

int VLLauncher::Run(int argc, char** argv, const LoopsMaker& maker) {
    Program program;
    return program.Run(argc, argv, maker);
}

uint32_t VLLauncher::ChooseSeed() {
    uint32_t seed = 0;
    if (InputScriptPlayer::SeedFromEnvironment(seed)) return seed;
    return static_cast<uint32_t>(std::time(nullptr));
}

int SDL_main(int argc, char** argv) { return VLLauncher::Run(argc, argv); }

void SwitchToMovieScreen() {
    if (KXDrawManager::mpDrawManager != nullptr) KXDrawManager::mpDrawManager->SwitchScreen(kMovieWidth, kMovieHeight, kDepth);
}

void SwitchToProfileScreen() {
    uint16_t width = 0;
    uint16_t height = 0;
    ProfileResolution(width, height);
    if (KXDrawManager::mpDrawManager != nullptr) KXDrawManager::mpDrawManager->SwitchScreen(width, height, kDepth);
}
