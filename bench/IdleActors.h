// The idle world of the actor benchmarks: the test doubles' sprites and path finder installed, a
// mission engine, and actors standing idle on a grid of twenty columns 30 map units apart, their
// stand at ease and idle animations (0, 1, 3, 4) of lengths that drift them apart.
#pragma once

#include <cstdint>
#include <memory>

#include "orrinvale/elements/VLElementActor.h"
#include "orrinvale/elements/VLElementLinks.h"
#include "orrinvale/engine/VLEngine.h"
#include "tests/support/ScriptedSprite.h"
#include "tests/support/SyncPathFinder.h"

namespace idleactors {

// A mission engine on the doubles.
inline std::unique_ptr<VLEngine> MakeEngine() {
    zrtest::ScriptedSprite::Install();
    zrtest::SyncPathFinder::Install();
    return std::make_unique<VLEngine>(nullptr, nullptr);
}

// Adds the actor as the index-th of the engine's idle ones.
inline void AddIdle(VLEngine& engine, VLElementActor* actor, int32_t index) {
    engine.AddElement(actor, false, true);
    zrtest::ScriptedSprite& sprite = zrtest::ScriptedSprite::Of(*actor);
    for (uint32_t animation : {0u, 1u, 3u, 4u}) {
        zrtest::ScriptedSprite::Animation row;
        row.muwFrames = static_cast<uint16_t>(6 + (index + animation) % 7);
        row.muwEffectFrame = 2;
        sprite.SetAnimation(VLanimation(animation), row);
    }
    sprite.mpointMap =
        KXGeoPoint2D(static_cast<float>(64 + index % 20 * 30), static_cast<float>(64 + index / 20 * 30));
    sprite.mulPositionValidity = VLPositionInterface::ValidMap;
}

// Forgets the doubles (after the engine is gone).
inline void Release() {
    VLPathFinderInterface::ResetFactory();
    VLElementLinks::Reset();
}

}  // namespace idleactors
