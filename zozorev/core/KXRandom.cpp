/*
 * Draws, seeding and Kept all work on one Mersenne Twister, whose whole state Kept copies and
 * later restores.
 */
#include "zozorev/core/KXRandom.h"

#include <random>

namespace {

std::mt19937& Generator() {
    static std::mt19937 generator(KXRandom::kDefaultSeed);
    return generator;
}

}  // namespace

// Dropping the lowest of 32 bits keeps the result within 0 to kLargest.
int32_t KXRandom::Draw() { return static_cast<int32_t>(Generator()() >> 1); }

int32_t KXRandom::Below(int32_t count) {
    if (count <= 0) return 0;
    return static_cast<int32_t>(static_cast<uint32_t>(Draw()) % static_cast<uint32_t>(count));
}

void KXRandom::Seed(uint32_t seed) { Generator().seed(seed); }

struct KXRandom::Kept::State {
    std::mt19937 mGenerator;
};

KXRandom::Kept::Kept() : mpState(std::make_unique<State>(State{Generator()})) {}

// The last Kept destroyed decides the state, so nested ones must end innermost first.
KXRandom::Kept::~Kept() { Generator() = mpState->mGenerator; }
