/*
 * Lets threads sleep until another thread triggers them, with a flag, a waiter count and a
 * generation counter that are used only under the mutex. A waiter remembers the generation and
 * sleeps until it changes. A trigger either advances it or, with nobody waiting, leaves the flag
 * for the next wait.
 */
#include "zozorev/input/KXEvent.h"

#include <SDL.h>
#include <SDL_mutex.h>

#include "zozorev/core/KXClock.h"
#include "zozorev/core/KXError.h"

KXEvent::KXEvent(const std::string&) {
    mpCondition = SDL_CreateCond();
    mpMutex = SDL_CreateMutex();
    if (mpCondition == nullptr || mpMutex == nullptr)
        KXError(false, "zozorev/KXEvent", __LINE__, "Unable to create windows event");
}

KXEvent::~KXEvent() {
    if (mpCondition != nullptr) SDL_DestroyCond(mpCondition);
    if (mpMutex != nullptr) SDL_DestroyMutex(mpMutex);
}

bool KXEvent::WaitForEvent(int32_t timeout) {
    if (mpCondition == nullptr || mpMutex == nullptr) return false;
    if (SDL_mutexP(mpMutex) != 0) return false;

    bool bOk = true;
    if (mbPending) {
        mbPending = false;
    } else {
        const uint32_t generation = mulGeneration;
        const uint32_t start = KXClock::GetTicks();
        ++mulWaiters;
        // Spurious wake-ups wait again for what is left of the time-out.
        while (generation == mulGeneration) {
            // Waiting releases the mutex while the thread sleeps, which is what lets TriggerEvent
            // get in to change the generation.
            int result;
            if (timeout == -1) {
                result = SDL_CondWait(mpCondition, mpMutex);
            } else {
                // The unsigned difference stays right when the tick counter wraps.
                const uint32_t elapsed = KXClock::GetTicks() - start;
                const uint32_t limit = static_cast<uint32_t>(timeout < 0 ? 0 : timeout);
                result = SDL_CondWaitTimeout(mpCondition, mpMutex, elapsed < limit ? limit - elapsed : 0);
            }
            if (result == -1) bOk = false;
            if (result != 0) break;  // failed or timed out
        }
        --mulWaiters;
    }
    SDL_mutexV(mpMutex);
    return bOk;
}

bool KXEvent::TriggerEvent() {
    if (mpCondition == nullptr || mpMutex == nullptr) return false;
    if (SDL_mutexP(mpMutex) != 0) return false;
    // Setting the flag while threads wait would also let a later wait through.
    if (mulWaiters > 0)
        ++mulGeneration;
    else
        mbPending = true;
    const bool bOk = SDL_CondBroadcast(mpCondition) == 0;
    SDL_mutexV(mpMutex);
    return bOk;
}
