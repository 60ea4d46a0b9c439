// A sample table record of the level resource archive ("WAVE"): sample file names by index.
#pragma once

#include <cstdint>
#include <string>

#include "zozorev/render/levelresources/CResDataStringArray.h"

class CResDataSoundCollection : public CResDataStringArray<std::string> {
public:
    // A new, empty table.
    explicit CResDataSoundCollection(uint32_t& identifier) : CResDataStringArray("WAVE", identifier) {}
    // A table read from a file.
    CResDataSoundCollection() = default;

    // No name is empty and every name is an existing file.
    bool CheckIntegrity() const override;
};
