#include "tools/levelmap/SceneryAnimationWriter.h"

#include "tools/chunk/ChunkWriter.h"

namespace levelrecords {

bool PutSceneryAnimation(DataWriter& out, const SceneryAnimation& animation) {
    if (animation.mask.size() > 0xFFFF) return out.Fail("a scenery animation's mask of more than 65535 points");
    for (size_t i = 1; i < animation.mask.size(); ++i) {
        if (animation.mask[i].first < animation.mask[i - 1].first)
            return out.Fail("a scenery animation's mask whose x goes back");
    }
    if (!PutScenerySprite(out, animation.sprite) || !out.Put(static_cast<uint8_t>(animation.shadowTint)) ||
        !out.Put(static_cast<uint8_t>(animation.active)) || !out.Put(static_cast<uint8_t>(animation.alwaysShown)) ||
        !out.Put(uint8_t{0}) || !out.Put(static_cast<uint16_t>(animation.mask.size())))
        return false;
    for (const auto& [x, y] : animation.mask) {
        if (!out.Put(x) || !out.Put(y)) return false;
    }
    return out.Put(uint8_t{0});
}

bool PutSceneryAnimationChunk(ChunkWriter& out, const std::vector<SceneryAnimation>& animations) {
    if (animations.size() > 0xFFFF) return out.Fail("more than 65535 scenery animations");
    if (!out.Begin("FLIM", 2) || !out.Put(static_cast<uint16_t>(animations.size()))) return false;
    for (const SceneryAnimation& animation : animations) {
        if (!PutSceneryAnimation(out, animation)) return false;
    }
    return out.End();
}

}  // namespace levelrecords
