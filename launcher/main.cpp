// The program's entry: stands in for the platform's application shell.
#include "launcher/InputScriptPlayer.h"
#include "orrinvale/pathfinding/VLPathFinder.h"
#include "orrinvale/script/VLScriptSide.h"
#include "zozorev/core/KXError.h"
#include "zozorev/core/KXRandom.h"

#include <SDL.h>

#include <cstdio>
#include <memory>

int main(int, char**) {
    HDU::HercPrintf("Starting in %s", GetAppPath().c_str());
    // A driven run: its input script (a bad one ends the run before any window opens) and its seed.
    const std::unique_ptr<InputScriptPlayer> player = InputScriptPlayer::StartFromEnvironment();
    uint32_t seed = 0;
    if (InputScriptPlayer::SeedFromEnvironment(seed)) KXRandom::Seed(seed);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "SDL_Init failed: %s\n", SDL_GetError());
        return 1;
    }
    // The world reaches the mission scripts' side through its interface for the whole run.
    VLScriptSide::Install();
    // The path finder's worker and the main thread share the semaphore "pathfinder" for the whole run.
    VLPathFinder::CreateSemaphore();
    VLPathFinder::DestroySemaphore();
    SDL_Quit();
    HDU::HercPrintf("Stopped");
    return 0;
}
