// Holds an SDL semaphore of count 1 for a scope.
#pragma once

#include <SDL_mutex.h>

class KXSemaphoreHold {
public:
    explicit KXSemaphoreHold(SDL_sem* semaphore) : mpSemaphore(semaphore) { SDL_SemWait(mpSemaphore); }
    ~KXSemaphoreHold() { SDL_SemPost(mpSemaphore); }
    KXSemaphoreHold(const KXSemaphoreHold&) = delete;
    KXSemaphoreHold& operator=(const KXSemaphoreHold&) = delete;

private:
    SDL_sem* mpSemaphore;
};
