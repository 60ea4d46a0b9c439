/*
 * Puts a sprite record: two length-prefixed strings, then the position and height.
 */
#include "tools/levelmap/SpriteRecordWriter.h"

#include "tools/DataWriter.h"

namespace levelrecords {

namespace {

// A u16 length and the bytes; the length fits.
bool PutShortString(DataWriter& out, const std::string& text) {
    return out.Put(static_cast<uint16_t>(text.size())) && out.PutBytes(text.data(), static_cast<uint32_t>(text.size()));
}

}  // namespace

bool PutScenerySprite(DataWriter& out, const ScenerySprite& sprite) {
    // Both lengths are checked before anything is put, because PutShortString casts them
    // unchecked; an empty string is just a length of 0.
    if (sprite.script.size() > 0xFFFF || sprite.profile.size() > 0xFFFF)
        return out.Fail("a sprite record's name of more than 65535 bytes");
    return PutShortString(out, sprite.script) && PutShortString(out, sprite.profile) && out.Put(sprite.x) &&
           out.Put(sprite.y) && out.Put(sprite.height);
}

}  // namespace levelrecords
