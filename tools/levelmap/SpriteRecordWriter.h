// The writer of the sprite record of a scenery animation in a level file (read by VLSprite::
// LoadSpriteFromFile), for the level generator and the tests: which sprite script and profile the
// animation plays and where it stands.
#pragma once

#include <cstdint>
#include <string>

class DataWriter;

namespace levelrecords {

// The script's file name (a bare leaf name in the level's animations folder) and its profile, the
// point (x, y) in whole map units and the height above the ground: u16 length and the name's
// bytes, u16 length and the profile's bytes, i16 x, i16 y, u16 height.
struct ScenerySprite {
    std::string script;
    std::string profile;
    int16_t x = 0;
    int16_t y = 0;
    uint16_t height = 0;
};
// Refuses a name or a profile longer than 65535 bytes.
bool PutScenerySprite(DataWriter& out, const ScenerySprite& sprite);

}  // namespace levelrecords
