// Key codes stored as PC keyboard scan codes (the DirectInput numbering of the key-set presets in
// "Data/Configuration/") and the SDL 1.2 key symbols the input layer uses. The table from scan
// code to symbol has 222 entries, filled on first use; a scan code it does not list, or one of
// 222 or more, has no key and becomes 0.
#pragma once

#include <cstdint>

// Converts `count` codes of the array in place, scan codes to key symbols (the low 16 bits of
// the table's entry). A count of 0 or less converts nothing.
void ConvertKeys(uint16_t* codes, int32_t count);
// The inverse, for writing presets: each key symbol becomes the lowest scan code the table maps
// to it, 0 when none does (scan codes 43 and 86 both give the backslash; 43 is written).
void ConvertKeysToScanCodes(uint16_t* codes, int32_t count);

// Fills the table; ConvertKeys calls it the first time only.
void init_conversion_table();
// Whether the table has been filled.
bool IsKeyConversionTableFilled();
// Test seam: empties the table and clears its flag.
void ResetKeyConversionTable();
