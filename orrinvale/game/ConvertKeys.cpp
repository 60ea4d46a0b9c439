/*
 * Translates arrays of key codes in place between PC scan codes and key symbols through one shared
 * lookup table. Both directions first make sure the table is filled, then index it by scan code or
 * search it for a symbol. A flag beside the table keeps the fill to the first use, until a reset
 * clears both.
 */
#include "orrinvale/game/ConvertKeys.h"


namespace {

constexpr uint32_t kTableSize = 222;

uint32_t DIK_keymap[kTableSize];
bool gbKeymapFilled = false;

// The keys the table lists: a run of consecutive scan codes from `first` on, with their symbols
// (0 ends a shorter run).
struct KeyRun {
    uint16_t muwFirst;
    uint16_t mauwSymbols[15];
};

// The fill itself does not set the flag, so it is set here after the table is complete.
void FillOnce() {
    if (!gbKeymapFilled) {
        init_conversion_table();
        gbKeymapFilled = true;
    }
}

}  // namespace

void init_conversion_table() {
    static const KeyRun kRuns[] = {
        {1, {27, 49, 50, 51, 52, 53, 54, 55, 56, 57, 48, 45, 61, 8, 9}},
        {16, {113, 119, 101, 114, 116, 121, 117, 105, 111, 112, 91, 93, 13, 306}},
        {30, {97, 115, 100, 102, 103, 104, 106, 107, 108, 59, 39, 96, 304, 92}},
        {44, {122, 120, 99, 118, 98, 110, 109, 44, 46, 47, 303, 268, 308, 32, 301}},
        {59, {282, 283, 284, 285, 286, 287, 288, 289, 290, 291, 300, 302}},
        {71, {263, 264, 265, 269, 260, 261, 262, 270, 257, 258, 259, 256, 266}},
        {86, {92, 292, 293}},
        {100, {294, 295, 296}},
        {141, {272}},
        {156, {271, 305}},
        {181, {267}},
        {183, {317, 307}},
        {197, {19}},
        {199, {278}},
        {200, {273, 280}},
        {203, {276}},
        {205, {275}},
        {207, {279, 274, 281, 277, 127}},
        {219, {310, 309, 319}},
    };
    for (uint32_t& entry : DIK_keymap) entry = 0;
    for (const KeyRun& run : kRuns) {
        // Codes count up from the run's first: the run at 30 puts 97 at 30 and 92 at 43. The last
        // run ends at 221, the table's last index.
        uint32_t code = run.muwFirst;
        for (uint16_t symbol : run.mauwSymbols) {
            if (symbol == 0) break;
            DIK_keymap[code++] = symbol;
        }
    }
}

void ConvertKeys(uint16_t* codes, int32_t count) {
    FillOnce();
    for (int32_t i = 0; i < count; ++i) {
        codes[i] = codes[i] < kTableSize ? static_cast<uint16_t>(DIK_keymap[codes[i]]) : 0;
    }
}

void ConvertKeysToScanCodes(uint16_t* codes, int32_t count) {
    FillOnce();
    for (int32_t i = 0; i < count; ++i) {
        uint16_t scanCode = 0;
        for (uint32_t code = 0; code < kTableSize; ++code) {
            // The search goes upwards and stops at the first match, so the lowest code wins.
            // Symbol 0 matches entry 0 at once and stays 0.
            if (static_cast<uint16_t>(DIK_keymap[code]) == codes[i]) {
                scanCode = static_cast<uint16_t>(code);
                break;
            }
        }
        codes[i] = scanCode;
    }
}

bool IsKeyConversionTableFilled() { return gbKeymapFilled; }

void ResetKeyConversionTable() {
    for (uint32_t& entry : DIK_keymap) entry = 0;
    gbKeymapFilled = false;
}
