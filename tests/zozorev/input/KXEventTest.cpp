#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_thread.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "zozorev/input/KXEvent.h"
#include "zozorev/input/KXThread.h"

namespace {

// A waiter thread over an event: counts its wake-ups, joined before the event goes.
struct Waiter {
    KXEvent* event;
    int32_t timeout;
    std::atomic<int> woken{0};
    std::atomic<bool> started{false};
    SDL_Thread* thread = nullptr;

    Waiter(KXEvent& e, int32_t t) : event(&e), timeout(t) {
        thread = SDL_CreateThread(&Waiter::Body, this);
    }
    void Join() {
        if (thread != nullptr) SDL_WaitThread(thread, nullptr);
        thread = nullptr;
    }
    ~Waiter() { Join(); }

    static int Body(void* argument) {
        auto* self = static_cast<Waiter*>(argument);
        self->started = true;
        if (self->event->WaitForEvent(self->timeout)) ++self->woken;
        return 0;
    }
};

// Gives the waiters time to block in their wait.
void Settle() { std::this_thread::sleep_for(std::chrono::milliseconds(50)); }

TEST(KXEventTest, ZeroTimeOutAnswersAtOnceAndTheMutexIsFreeAfterEachWait) {
    KXEvent event("test");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(event.WaitForEvent(0));
    EXPECT_TRUE(event.WaitForEvent(0));
    EXPECT_TRUE(event.WaitForEvent(10));  // times out: still true
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

TEST(KXEventTest, ATriggerSentBeforeTheWaitIsKeptForOneWait) {
    KXEvent event("test");
    EXPECT_TRUE(event.TriggerEvent());
    EXPECT_TRUE(event.TriggerEvent());  // a second kept trigger does not stack

    // The kept trigger ends an unbounded wait at once.
    Waiter first(event, -1);
    first.Join();
    EXPECT_EQ(first.woken, 1);

    // It was consumed: the next waiter blocks until a new trigger.
    Waiter second(event, -1);
    Settle();
    EXPECT_EQ(second.woken, 0);
    EXPECT_TRUE(event.TriggerEvent());
    second.Join();
    EXPECT_EQ(second.woken, 1);
}

TEST(KXEventTest, OneTriggerWakesEveryWaiter) {
    KXEvent event("test");
    Waiter a(event, -1), b(event, -1), c(event, -1);
    while (!a.started || !b.started || !c.started) Settle();
    Settle();
    EXPECT_TRUE(event.TriggerEvent());
    a.Join();
    b.Join();
    c.Join();
    EXPECT_EQ(a.woken + b.woken + c.woken, 3);
    // The trigger went to the waiters: nothing is kept, so a later wait runs to its time-out.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(event.WaitForEvent(60));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(50));
}

TEST(KXEventTest, AWaitThatIsNotTriggeredEndsAtItsTimeOut) {
    KXEvent event("test");
    const auto start = std::chrono::steady_clock::now();
    Waiter waiter(event, 60);
    waiter.Join();
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(waiter.woken, 1);
    EXPECT_GE(waited, std::chrono::milliseconds(50));
}

TEST(KXEventTest, RepeatedTriggersAndWaitsAcrossThreadsLoseNothing) {
    // A request counter beside the event, as its users keep one: the worker drains it and waits
    // again; every request is seen and the worker ends when told.
    KXEvent event("test");
    struct Shared {
        KXEvent* event;
        std::atomic<int> requests{0};
        std::atomic<int> served{0};
        std::atomic<bool> stop{false};
    } shared{&event};
    SDL_Thread* worker = SDL_CreateThread(
        [](void* argument) -> int {
            auto* s = static_cast<Shared*>(argument);
            for (;;) {
                while (s->served < s->requests) ++s->served;
                if (s->stop) return 0;
                s->event->WaitForEvent(-1);
            }
        },
        &shared);
    for (int i = 0; i < 2000; ++i) {
        ++shared.requests;
        event.TriggerEvent();
    }
    shared.stop = true;
    event.TriggerEvent();
    SDL_WaitThread(worker, nullptr);  // returns only if no wake-up was lost
    EXPECT_EQ(shared.served, 2000);
}

class CountingThread : public KXThread {
public:
    static std::atomic<int> runs;
    bool Start() { return StartThread(&CountingThread::Body); }

private:
    static int Body(void* argument) {
        EXPECT_NE(argument, nullptr);
        ++runs;
        return 0;
    }
};
std::atomic<int> CountingThread::runs{0};

TEST(KXThreadTest, RunStartsTheBaseFunctionWhichEndsAtOnceAndTheObjectStillReportsRunning) {
    KXThread thread;
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_TRUE(thread.Suspend());
    EXPECT_FALSE(thread.Resume());
    EXPECT_TRUE(thread.Run());
    EXPECT_TRUE(thread.IsRunning());
    EXPECT_TRUE(thread.IsStarted());
    EXPECT_FALSE(thread.Suspend());
    EXPECT_TRUE(thread.Resume());
}

TEST(KXThreadTest, ADerivedThreadFunctionRunsAndIsJoinedByTheDestructor) {
    CountingThread::runs = 0;
    {
        CountingThread thread;
        EXPECT_TRUE(thread.Start());
        EXPECT_TRUE(thread.Start());  // the first run is joined before the second starts
    }
    EXPECT_EQ(CountingThread::runs, 2);
}

}  // namespace
