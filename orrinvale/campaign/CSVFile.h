// One comma-separated design table read into memory as rows of narrow text cells. A line is a
// row; ',' and ';' end a cell; carriage returns and line feeds are dropped; there is no quoting,
// escaping or trimming, and a cell keeps every other byte whatever its length. The reader knows
// nothing of what the cells mean: the profile manager's importers walk the rows and convert each
// cell themselves.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CSVFile {
public:
    CSVFile() = default;
    virtual ~CSVFile() = default;

    // Appends the file's lines as rows (the rows already held stay first). Throws CSVFileError,
    // the table unchanged, when the file cannot be opened.
    void Open(const std::string& path);
    // Removes every row without cells or whose first cell is empty; the others keep their order.
    void RemoveEmptyFields();
    // Removes every row.
    void Close() { mvecRows.clear(); }

    uint32_t GetNumberOfRows() const { return static_cast<uint32_t>(mvecRows.size()); }
    // Callers stay below GetNumberOfRows().
    uint32_t GetNumberOfColumsForRow(uint32_t row) const { return static_cast<uint32_t>(mvecRows[row].size()); }
    // Callers stay below GetNumberOfColumsForRow(row).
    const std::string& GetCell(uint32_t row, uint32_t column) const { return mvecRows[row][column]; }

private:
    std::vector<std::vector<std::string>> mvecRows;
};

// True for a row without cells or whose first cell is empty: such rows are never table rows.
bool EmptyRow(const std::vector<std::string>& row);
