// The design tables' comma-separated reader: rows and cells exactly as the bytes give them, and
// the rows that never count as table rows.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "orrinvale/campaign/CSVFile.h"
#include "orrinvale/campaign/CSVFileError.h"
#include "tests/support/FileBytes.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

using zrtest::WriteText;

// Copies the table out through the public accessors, asking for each row's own cell count, so rows
// of unequal length and rows without cells compare exactly.
Rows RowsOf(const CSVFile& csv) {
    Rows rows;
    for (uint32_t row = 0; row < csv.GetNumberOfRows(); ++row) {
        rows.emplace_back();
        for (uint32_t column = 0; column < csv.GetNumberOfColumsForRow(row); ++column) {
            rows.back().push_back(csv.GetCell(row, column));
        }
    }
    return rows;
}

// Uses a new CSVFile on each call because Open appends to the rows already held; empty rows can
// only be removed once Open has filled the table.
Rows Read(const std::string& bytes, bool removeEmpty) {
    WriteText("table.csv", bytes);
    CSVFile csv;
    csv.Open("table.csv");
    if (removeEmpty) csv.RemoveEmptyFields();
    return RowsOf(csv);
}

struct LineCase {
    const char* mpName;
    std::string mstrBytes;
    Rows mRows;  // before the empty rows are removed
};

TEST(CSVFile, LinesSplitIntoCellsAtCommasAndSemicolons) {
    const std::string longCell(200, 'w');
    // A separator closes the cell before it, and the line's end adds a cell only when bytes follow
    // the last separator: "a,b," gives two cells, while ",a" gives an empty one and "a".
    const LineCase cases[] = {
        {"commas", "a,b,c\n", {{"a", "b", "c"}}},
        {"a semicolon and a comma", "a;b,c\n", {{"a", "b", "c"}}},
        {"a semicolon and a comma in a row", "a;,b,c\n", {{"a", "", "b", "c"}}},
        {"two separators give an empty cell", "a,,c\n", {{"a", "", "c"}}},
        {"a last separator gives no cell", "a,b,\n", {{"a", "b"}}},
        {"a first separator gives an empty first cell", ",a\n", {{"", "a"}}},
        {"nothing is trimmed or unquoted", " a ,\t\"b;c\"\n", {{" a ", "\t\"b", "c\""}}},
        {"bytes above 127 stay", "caf\xE9,\xFF\n", {{"caf\xE9", "\xFF"}}},
        {"a cell of any length arrives whole", longCell + ",x\n", {{longCell, "x"}}},
        {"carriage returns are dropped", "a,b\r\nc\r\n", {{"a", "b"}, {"c"}}},
        {"a blank line is a row without cells", "a\n\nb\n", {{"a"}, {}, {"b"}}},
        {"a last line without a line feed is a row", "a\nb", {{"a"}, {"b"}}},
        {"a final line feed adds no row", "a\n", {{"a"}}},
        {"an empty file has no row", "", {}},
    };
    for (const LineCase& lineCase : cases) {
        // Passes false because removal would drop the blank row and the row with an empty first
        // cell that some cases expect.
        EXPECT_EQ(lineCase.mRows, Read(lineCase.mstrBytes, false)) << lineCase.mpName;
    }
}

TEST(CSVFile, CarriageReturnsAndLineFeedsReadAlike) {
    EXPECT_EQ(Read("k,n\r\nx,1\r\ny,2\r\n", true), Read("k,n\nx,1\ny,2\n", true));
}

TEST(CSVFile, RowsWithoutCellsOrWithAnEmptyFirstCellAreRemoved) {
    // Six rows are read and three stay, in order: the blank line has no cells, and ",skipped" and
    // ";x" start with an empty one. The parentheses around Rows keep the macro from splitting its
    // argument at the commas inside the braces.
    EXPECT_EQ((Rows{{"head"}, {"a", "1"}, {"b", "2"}}), Read("head\n\n,skipped\na,1\n;x\nb,2\n", true));
    EXPECT_TRUE(EmptyRow({}));
    EXPECT_TRUE(EmptyRow({"", "a"}));
    // Only the first cell decides, so an empty cell further along does not make a row empty.
    EXPECT_FALSE(EmptyRow({"a", ""}));
}

TEST(CSVFile, OpeningAgainAppendsAndCloseEmpties) {
    WriteText("first.csv", "a,1\n");
    WriteText("second.csv", "b,2\nc\n");
    CSVFile csv;
    csv.Open("first.csv");
    csv.Open("second.csv");
    EXPECT_EQ((Rows{{"a", "1"}, {"b", "2"}, {"c"}}), RowsOf(csv));
    csv.Close();
    EXPECT_EQ(0u, csv.GetNumberOfRows());
}

TEST(CSVFile, AMissingFileThrowsAndLeavesTheTable) {
    WriteText("first.csv", "a,1\n");
    CSVFile csv;
    csv.Open("first.csv");
    try {
        csv.Open("missing.csv");
        // Reached only if Open returns normally; FAIL also leaves the test, so the row check below
        // is skipped.
        FAIL() << "no exception";
    } catch (const CSVFileError& error) {
        EXPECT_EQ("Csv file not found", error.GetMessage());
    }
    EXPECT_EQ((Rows{{"a", "1"}}), RowsOf(csv));
}

}  // namespace
