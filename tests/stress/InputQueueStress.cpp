// The input queue under two threads: one queues while the other pops, and nothing is lost,
// duplicated or reordered. Built as its own program (test_stress) so that it can be built with
// ThreadSanitizer:
//   cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
//         -DCMAKE_CXX_FLAGS=-fsanitize=thread -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread
//   cmake --build build-tsan --target test_stress && build-tsan/tests/test_stress
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_thread.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <thread>

#include "zozorev/input/KXInput.h"
#include "zozorev/input/KXInputKeyboardState.h"
#include "zozorev/input/KXInputMouseState.h"
#include "zozorev/input/KXThreadedInput.h"

namespace {

constexpr int32_t kKeyCycle = 300;

// Event i presses (even i) or releases (odd i) key 1 + (i / 2) % kKeyCycle.
uint16_t KeyOf(int32_t i) { return static_cast<uint16_t>(1 + (i / 2) % kKeyCycle); }
bool IsPress(int32_t i) { return i % 2 == 0; }

class InputQueueStress : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        mpDevices = std::make_unique<KXInput>(0x45);
        mpInput = std::make_unique<KXThreadedInput>();
    }
    void TearDown() override {
        mpInput.reset();
        mpDevices.reset();
        KXThreadedInput::ResetStatics();
        KXInput::ResetInstance();
    }

    // Pops `count` events, each the next of the sequence; gives up after 60 s.
    void PopSequence(int32_t count) {
        KXInputMouseState mouse;
        KXInputKeyboardState keyboard;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        for (int32_t i = 0; i < count;) {
            if (!KXThreadedInput::PopInput(mouse, keyboard)) {
                ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "lost after " << i << " events";
                std::this_thread::yield();
                continue;
            }
            ASSERT_EQ(keyboard[KeyOf(i)], IsPress(i) ? 1 : 0) << "event " << i;
            // The key of the event before is up again: nothing was reordered or doubled.
            if (IsPress(i) && i > 0) {
                ASSERT_EQ(keyboard[KeyOf(i - 1)], 0) << "event " << i;
            }
            ++i;
        }
        EXPECT_EQ(KXThreadedInput::GetNumberOfInputs(), 0u);
    }

    std::unique_ptr<KXInput> mpDevices;
    std::unique_ptr<KXThreadedInput> mpInput;
};

TEST_F(InputQueueStress, SyntheticInputQueuedOnOneThreadIsPoppedWhole) {
    constexpr int32_t kCount = 100000;
    SDL_Thread* producer = SDL_CreateThread(
        [](void*) -> int {
            for (int32_t i = 0; i < kCount; ++i)
                IsPress(i) ? KXThreadedInput::PushKey(KeyOf(i)) : KXThreadedInput::ReleaseKey(KeyOf(i));
            return 0;
        },
        nullptr);
    ASSERT_NE(producer, nullptr);
    PopSequence(kCount);
    SDL_WaitThread(producer, nullptr);
}

TEST_F(InputQueueStress, TheInputThreadDrainsSDLWhileTheMainThreadPops) {
    constexpr int32_t kCount = 5000;
    ASSERT_TRUE(mpInput->Run());
    SDL_Thread* producer = SDL_CreateThread(
        [](void*) -> int {
            for (int32_t i = 0; i < kCount;) {
                SDL_Event event;
                std::memset(&event, 0, sizeof event);
                event.type = IsPress(i) ? SDL_KEYDOWN : SDL_KEYUP;
                event.key.state = IsPress(i) ? SDL_PRESSED : SDL_RELEASED;
                event.key.keysym.sym = static_cast<SDLKey>(KeyOf(i));
                if (SDL_PushEvent(&event) == 0)
                    ++i;
                else
                    SDL_Delay(1);  // SDL's queue is full: the input thread empties it
            }
            return 0;
        },
        nullptr);
    ASSERT_NE(producer, nullptr);
    PopSequence(kCount);
    SDL_WaitThread(producer, nullptr);
    EXPECT_TRUE(mpInput->Destroy());
}

}  // namespace
