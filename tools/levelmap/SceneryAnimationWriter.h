// The writer of the scenery animation record (VLElementFX::InitializeFromProtoStream), for the
// level generator and the tests, and of the chunk "FLIM" version 2 that lists a level's scenery
// animations (a u16 count, then the records). A patch carries one record as its element's bytes.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tools/levelmap/SpriteRecordWriter.h"

class ChunkWriter;
class DataWriter;

namespace levelrecords {

// The sprite record, then one byte each for the shadow tint, active and always shown, an unused
// byte, the mask polyline along the animation's foot (u16 count, i16 x and y each, increasing x)
// and a last unused byte.
struct SceneryAnimation {
    ScenerySprite sprite;
    bool shadowTint = true;
    bool active = true;
    bool alwaysShown = false;
    std::vector<std::pair<int16_t, int16_t>> mask;
};

// Refuses a mask of more than 65535 points, or whose x does not increase.
bool PutSceneryAnimation(DataWriter& out, const SceneryAnimation& animation);
// The record as bytes (a patch carries its element's record so); false with the reason.
bool SceneryAnimationBytes(const SceneryAnimation& animation, std::vector<uint8_t>& bytes, std::string& error);
// The content of a "FLIM" chunk: the u16 count and the records.
bool PutSceneryAnimations(DataWriter& out, const std::vector<SceneryAnimation>& animations);
// The chunk "FLIM" 2, header and content.
bool PutSceneryAnimationChunk(ChunkWriter& out, const std::vector<SceneryAnimation>& animations);

}  // namespace levelrecords
