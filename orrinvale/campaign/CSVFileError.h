// What the design-table reader throws when a table cannot be opened: the message is always
// "Csv file not found". The profile manager catches it and names the file in a fatal report.
#pragma once

#include <string>

class CSVFileError {
public:
    CSVFileError() : mstrMessage("Csv file not found") {}
    ~CSVFileError() = default;

    const std::string& GetMessage() const { return mstrMessage; }

private:
    std::string mstrMessage;
};
