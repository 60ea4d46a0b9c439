// One SDL thread. A derived class gives its own thread function and starts it through
// StartThread; the base's own function returns at once.
//
// The thread is never killed: the destructor joins a started thread, so a derived class whose
// thread loops makes that loop end before the base destructor runs.
#pragma once

#include <cstdint>

struct SDL_Thread;

class KXThread {
public:
    KXThread() = default;
    virtual ~KXThread();
    KXThread(const KXThread&) = delete;
    KXThread& operator=(const KXThread&) = delete;

    // Starts a thread on Main; answers whether it runs.
    bool Run();
    // The base's thread function: returns 0 at once.
    static int Main(void* argument);
    // Change nothing: answer whether the thread is not running, and whether it is.
    bool Suspend() const { return !mbRunning; }
    bool Resume() const { return mbRunning; }

    bool IsRunning() const { return mbRunning; }
    bool IsStarted() const { return mbStarted; }

protected:
    // Starts a thread on the function, handing it the address of the thread argument.
    bool StartThread(int (*function)(void*));
    // Waits for a started thread to end; afterwards nothing runs and the handle is null.
    void Join();

    uint32_t mulThreadArgument = 0;
    SDL_Thread* mpThread = nullptr;
    bool mbRunning = false;
    bool mbStarted = false;
};
