#pragma once

#include <array>
#include <cstdint>

class KXFile;

// Where a resource record lives: its attached file, the position of its body in that file (just
// after the record's identifier) and its four-character tag.
struct KXResourceFileEntry {
    KXFile* mpFile = nullptr;
    uint32_t mulPosition = 0;
    std::array<char, 4> mTag{};
};
