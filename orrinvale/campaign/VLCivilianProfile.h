// The design record of one kind of civilian ("civilians.csv"). Plain data; the profile manager
// owns the records and the rest of the game reads them and never changes them.
#pragma once

#include <cstdint>
#include <string>

// 0 man, 1 woman, 2 old man, 3 child, 4 beggar, 5 VIP.
enum VLcivilianType : uint32_t {};
// 0 hostile, 1 friendly: the civilian's camp.
enum VLcivilianAttitude : uint32_t {};

class VLCivilianProfile {
public:
    // The first and second names of its sprite's frames, and a third name only carried.
    std::string mstrKey;
    std::string mstrName;
    std::string mstrThirdName;
    VLcivilianType meType = VLcivilianType(0);
    VLcivilianAttitude meAttitude = VLcivilianAttitude(0);
    // Its spoken exclamations (four characters, the first in the lowest byte); 0 none.
    uint32_t mulExclamationId = 0;
};
