// The scan-code table of the key-set presets: what it maps, what it does not, and its inverse.
#include "orrinvale/game/ConvertKeys.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Converts key codes through a table that outlives a single call, so it is reset before and after
// each test. The tests go from the in-place conversion and its count, to the table's contents, to
// the way back from symbol to scan code.
class ConvertKeysTest : public testing::Test {
protected:
    void SetUp() override { ResetKeyConversionTable(); }
    void TearDown() override { ResetKeyConversionTable(); }

    static uint16_t Convert(uint16_t code) {
        ConvertKeys(&code, 1);
        return code;
    }
};

TEST_F(ConvertKeysTest, ScanCodesBecomeKeySymbolsInPlace) {
    // Holds only because SetUp has just reset the table; the first conversion fills it.
    EXPECT_FALSE(IsKeyConversionTableFilled());
    std::vector<uint16_t> codes = {1, 57, 200, 84, 221, 43, 86, 29, 197, 0, 222, 0xFFFF, 7};
    // Twelve of the thirteen codes are converted, so the trailing 7 must come out as it went in.
    ConvertKeys(codes.data(), 12);
    EXPECT_TRUE(IsKeyConversionTableFilled());
    EXPECT_EQ(codes, (std::vector<uint16_t>{27, 32, 273, 0, 319, 92, 92, 306, 19, 0, 0, 0, 7}))
        << "the count bounds the codes converted; 222 and above have no key";
    // The buffer now holds symbols, so a conversion here would read 27 as a scan code.
    ConvertKeys(codes.data(), 0);
    ConvertKeys(codes.data(), -3);
    EXPECT_EQ(codes[0], 27) << "a count of 0 or less converts nothing";
}

TEST_F(ConvertKeysTest, TheTableListsItsHundredAndNineKeysOnly) {
    struct Row {
        uint16_t muwScanCode;
        uint16_t muwSymbol;
    };
    const Row rows[] = {{2, 49},    {10, 57},   {11, 48},   {15, 9},    {16, 113},  {25, 112},  {28, 13},
                        {30, 97},   {41, 96},   {42, 304},  {44, 122},  {50, 109},  {55, 268},  {58, 301},
                        {59, 282},  {68, 291},  {69, 300},  {70, 302},  {71, 263},  {74, 269},  {78, 270},
                        {82, 256},  {83, 266},  {87, 292},  {88, 293},  {100, 294}, {102, 296}, {141, 272},
                        {156, 271}, {157, 305}, {181, 267}, {183, 317}, {184, 307}, {199, 278}, {201, 280},
                        {203, 276}, {205, 275}, {207, 279}, {208, 274}, {209, 281}, {210, 277}, {211, 127},
                        {219, 310}, {220, 309}};
    for (const Row& row : rows) EXPECT_EQ(Convert(row.muwScanCode), row.muwSymbol) << "scan code " << row.muwScanCode;
    uint32_t keys = 0;
    // The rows above are samples; counting over 0 to 255 also catches an extra or a missing key.
    for (uint16_t code = 0; code < 256; ++code) keys += Convert(code) != 0 ? 1 : 0;
    EXPECT_EQ(keys, 109u);
}

TEST_F(ConvertKeysTest, SymbolsGoBackToTheirLowestScanCode) {
    for (uint16_t code = 1; code < 222; ++code) {
        const uint16_t symbol = Convert(code);
        if (symbol == 0) continue;
        uint16_t back = symbol;
        ConvertKeysToScanCodes(&back, 1);
        // Codes 43 and 86 both give 92, which goes back to 43; a further shared symbol would fail
        // here for its higher code.
        EXPECT_EQ(back, code == 86 ? 43 : code) << "scan code " << code;
    }
    std::vector<uint16_t> unknown = {0, 316, 1000};
    ConvertKeysToScanCodes(unknown.data(), 3);
    EXPECT_EQ(unknown, (std::vector<uint16_t>{0, 0, 0}));
}

}  // namespace
