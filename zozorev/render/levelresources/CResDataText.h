// A string table record of the level resource archive ("TEXT"): wide texts by index.
#pragma once

#include <cstdint>
#include <string>

#include "zozorev/render/levelresources/CResDataStringArray.h"

class CResDataText : public CResDataStringArray<std::wstring> {
public:
    // A new, empty table.
    explicit CResDataText(uint32_t& identifier) : CResDataStringArray("TEXT", identifier) {}
    // A table read from a file.
    CResDataText() = default;
};
