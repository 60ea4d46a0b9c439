// The program's entry: stands in for the platform's application shell.
#include "orrinvale/pathfinding/VLPathFinder.h"
#include "orrinvale/script/VLScriptSide.h"
#include "zozorev/core/KXError.h"

#include <SDL.h>

#include <cstdio>

int main(int, char**) {
    HDU::HercPrintf("Starting in %s", GetAppPath().c_str());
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
