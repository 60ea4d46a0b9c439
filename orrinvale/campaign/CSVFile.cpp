#include "orrinvale/campaign/CSVFile.h"

#include <algorithm>

#include "orrinvale/campaign/CSVFileError.h"
#include "zozorev/core/KXFile.h"

namespace {

// The cells of one line: ',' and ';' end a cell (an empty one too); what is left at the end of
// the line is the last cell unless it is empty.
std::vector<std::string> SplitLine(const std::string& line) {
    std::vector<std::string> row;
    std::string cell;
    for (const char byte : line) {
        if (byte == '\r' || byte == '\n') continue;
        if (byte == ',' || byte == ';') {
            row.push_back(std::move(cell));
            cell.clear();
        } else {
            cell += byte;
        }
    }
    if (!cell.empty()) row.push_back(std::move(cell));
    return row;
}

}  // namespace

void CSVFile::Open(const std::string& path) {
    KXFile file;
    if (file.Open(path, KXFile::ModeRead) != 0) throw CSVFileError();
    std::string line;
    for (;;) {
        // ReadLine answers whether bytes remain after the line: a last line without a line feed
        // is still a row, a final line feed adds none.
        const bool more = file.ReadLine(line);
        if (!more && line.empty()) break;
        mvecRows.push_back(SplitLine(line));
        if (!more) break;
    }
}

void CSVFile::RemoveEmptyFields() {
    mvecRows.erase(std::remove_if(mvecRows.begin(), mvecRows.end(), EmptyRow), mvecRows.end());
}

bool EmptyRow(const std::vector<std::string>& row) { return row.empty() || row.front().empty(); }
