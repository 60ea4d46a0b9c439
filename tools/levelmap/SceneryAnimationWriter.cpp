/*
 * Puts scenery animation records singly, as a counted table or as a whole chunk, and can capture
 * one record as bytes. All of these go through PutSceneryAnimation, so the layout is set in one
 * place.
 */
#include "tools/levelmap/SceneryAnimationWriter.h"

#include <cstdio>

#include "tools/chunk/ChunkWriter.h"
#include "zozorev/core/KXFile.h"

namespace levelrecords {

bool PutSceneryAnimation(DataWriter& out, const SceneryAnimation& animation) {
    if (animation.mask.size() > 0xFFFF) return out.Fail("a scenery animation's mask of more than 65535 points");
    // Equal neighbours pass: x of 3, 3, 7 is taken, while 3, 7, 5 is refused at the third point.
    // Checking before the first Put means a refused record leaves no bytes behind.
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

// The writer works on a file, so the record goes through a temporary one and is read back. On
// false, `bytes` is not a usable record.
bool SceneryAnimationBytes(const SceneryAnimation& animation, std::vector<uint8_t>& bytes, std::string& error) {
    FILE* stream = std::tmpfile();
    if (stream == nullptr) {
        error = "no temporary file for a scenery animation's record";
        return false;
    }
    bool written = false;
    {
        // The inner block ends the KXFile and its writer before the stream is read; the stream
        // itself is still needed afterwards and is closed below.
        KXFile file(stream, false);
        DataWriter out(file);
        written = PutSceneryAnimation(out, animation) && out.Finish();
        if (!written) error = out.GetError();
    }
    std::fflush(stream);
    // The stream began empty, so its position is now the record's length; it must be taken before
    // the rewind.
    bytes.assign(static_cast<size_t>(std::ftell(stream)), 0);
    std::rewind(stream);
    written = written && std::fread(bytes.data(), 1, bytes.size(), stream) == bytes.size();
    std::fclose(stream);
    return written;
}

bool PutSceneryAnimations(DataWriter& out, const std::vector<SceneryAnimation>& animations) {
    if (animations.size() > 0xFFFF) return out.Fail("more than 65535 scenery animations");
    if (!out.Put(static_cast<uint16_t>(animations.size()))) return false;
    for (const SceneryAnimation& animation : animations) {
        if (!PutSceneryAnimation(out, animation)) return false;
    }
    return true;
}

bool PutSceneryAnimationChunk(ChunkWriter& out, const std::vector<SceneryAnimation>& animations) {
    return out.Begin("FLIM", 2) && PutSceneryAnimations(out, animations) && out.End();
}

}  // namespace levelrecords
