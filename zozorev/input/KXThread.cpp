#include "zozorev/input/KXThread.h"

#include <SDL.h>
#include <SDL_thread.h>

KXThread::~KXThread() {
    Join();
}

bool KXThread::Run() {
    return StartThread(&KXThread::Main);
}

int KXThread::Main(void*) {
    return 0;
}

bool KXThread::StartThread(int (*function)(void*)) {
    // A thread still held from an earlier start is joined first, so no handle is ever dropped.
    Join();
    mpThread = SDL_CreateThread(function, &mulThreadArgument);
    mbRunning = mpThread != nullptr;
    if (mbRunning) mbStarted = true;
    return mbRunning;
}

void KXThread::Join() {
    if (mpThread != nullptr) SDL_WaitThread(mpThread, nullptr);
    mpThread = nullptr;
    mbRunning = false;
}
