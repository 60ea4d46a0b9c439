// The program: start-up, the main-menu and mission loops, shutdown. SDL_main is the program's
// entry that the application shell (main.cpp) calls; Run is the same with the loops' maker given,
// so that tests and headless runs can replace the player's steps. Nothing here ends the process
// but the fatal reports: the exit code is returned.
//
// Start-up fills gGlobalOptions and installs each program-wide implementation where the game
// reaches it (the options, the profiles, the campaign, the message bus, the AI's statics, the
// script side, the sound engine, the menus, the scripts switch); shutdown clears every one of them
// again, with the single objects the missions made on first use.
#pragma once

#include <functional>
#include <memory>

class KXThreadedInput;
class VLCampaign;
class VLMainLoops;
class VLSoundInterface;

class VLLauncher {
public:
    // The source this class's reports name.
    static constexpr const char* kSource = "SDL_main";

    using LoopsMaker =
        std::function<std::unique_ptr<VLMainLoops>(VLCampaign& campaign, KXThreadedInput* input, VLSoundInterface* sound)>;

    // The exit code of a run that the environment sets up wrong (a bad input script, a bad
    // ORRIN_SEED): told on standard error in one line before anything starts (main.cpp), no crash.
    static constexpr int kExitUsage = 2;
    // The exit code of a copy started on a game folder where the game runs already.
    static constexpr int kExitAlreadyRunning = 3;
    // The exit code of a run refused at the start because a folder the game would write in is not
    // its user's alone (launcher/GameFolders.h): told on standard error, one line a folder, before
    // anything is written (main.cpp).
    static constexpr int kExitFolders = 4;

    // The whole program for the arguments; the exit code: 0 after a normal end, the version
    // number after a version query, kExitAlreadyRunning when another copy runs in the working
    // folder (launcher/GameFolderLock.h: that one's files untouched, the logs included). Without
    // a maker, the loops show the real menus and missions.
    static int Run(int argc, char** argv, const LoopsMaker& maker = nullptr);

    // The seed of the program's draws: ORRIN_SEED when it is set to a number, else the time.
    static uint32_t ChooseSeed();
};

// The program's entry.
int SDL_main(int argc, char** argv);

// The movies' screen (640 x 480 in 16 bits) and back to the active profile's resolution.
void SwitchToMovieScreen();
void SwitchToProfileScreen();
