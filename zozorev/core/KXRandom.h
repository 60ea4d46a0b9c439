#pragma once

#include <cstdint>
#include <memory>

// The one source of randomness of the engine and the game. Every draw goes through it, so a test
// that seeds it (and drives the clock) replays a run exactly. Drawn from the main thread only.
class KXRandom {
public:
    // Draws are uniform over [0, kLargest], the range of the C library's rand() here.
    static constexpr int32_t kLargest = 0x7FFFFFFF;

    static int32_t Draw();
    // A draw in [0, count); 0 when count is not positive.
    static int32_t Below(int32_t count);
    // Restarts the sequence; the process starts as if seeded with kDefaultSeed.
    static void Seed(uint32_t seed);

    // The sequence as it stands, put back whole when the object goes: whatever seeds or draws
    // meanwhile (a save seeds afresh) leaves the draws that follow as they would have been.
    class Kept {
    public:
        Kept();
        ~Kept();
        Kept(const Kept&) = delete;
        Kept& operator=(const Kept&) = delete;

    private:
        struct State;
        std::unique_ptr<State> mpState;
    };

    static constexpr uint32_t kDefaultSeed = 5489u;
};
