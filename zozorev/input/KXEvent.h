// A wake-up signal for one or more waiting threads, over an SDL mutex and condition variable.
//
// The event latches: a trigger that finds nobody waiting is kept, and the next wait returns at
// once and consumes it. A trigger that finds threads waiting wakes every one of them. Waiters
// still loop on their own request state, since a wait also ends when its time-out passes.
//
// The owner joins every thread that may wait on the event before it deletes the event.
#pragma once

#include <cstdint>
#include <string>

struct SDL_cond;
struct SDL_mutex;

class KXEvent {
public:
    // The name is not kept. A mutex or condition that cannot be created is reported (not
    // fatal); the event then answers false to every wait and trigger.
    explicit KXEvent(const std::string& name);
    virtual ~KXEvent();
    KXEvent(const KXEvent&) = delete;
    KXEvent& operator=(const KXEvent&) = delete;

    // Blocks until the event is triggered or the time-out in milliseconds has passed; -1 waits
    // without a time-out. True when woken, when a kept trigger was consumed, and on a time-out;
    // false when the event is unusable or the wait fails.
    bool WaitForEvent(int32_t timeout);
    // Wakes every thread waiting now, or, when none waits, keeps the trigger for the next wait.
    bool TriggerEvent();

private:
    SDL_cond* mpCondition = nullptr;
    SDL_mutex* mpMutex = nullptr;
    // Guarded by the mutex: a trigger kept for the next wait, the number of threads waiting, and
    // the count of triggers that found waiters (a waiter leaves when it changes).
    bool mbPending = false;
    uint32_t mulWaiters = 0;
    uint32_t mulGeneration = 0;
};
