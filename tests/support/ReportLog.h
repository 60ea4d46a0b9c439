// Collects the reports (KXError) made while it lives, fatal or not, in order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "zozorev/core/KXError.h"

namespace zrtest {

// Hear fills this by position, so the order of the fields matters.
struct Report {
    bool mbFatal;
    std::string mstrFile;
    int32_t mlLine;
    std::string mstrMessage;
};

class ReportLog {
public:
    ReportLog() {
        // The slot is set before the listener is installed, and the destructor undoes both in
        // reverse, so the listener has a log to write to while it is installed.
        Current() = this;
        KXErrorTesting::SetReportListener(&Hear);
    }
    ~ReportLog() {
        KXErrorTesting::SetReportListener(nullptr);
        Current() = nullptr;
    }
    ReportLog(const ReportLog&) = delete;
    ReportLog& operator=(const ReportLog&) = delete;

    // The messages, in order.
    std::vector<std::string> Messages() const {
        std::vector<std::string> messages;
        for (const Report& report : mvecReports) {
            messages.push_back(report.mstrMessage);
        }
        return messages;
    }

    std::vector<Report> mvecReports;

private:
    // Hear is static and gets no object, so it finds the log through this one slot: keep one
    // ReportLog alive at a time.
    static ReportLog*& Current() {
        static ReportLog* current = nullptr;
        return current;
    }
    static void Hear(bool fatal, const char* file, int32_t line, const char* message) {
        if (Current() != nullptr) {
            // The strings copy the file name and message, so the reporter's buffers need not
            // outlive the call.
            Current()->mvecReports.push_back({fatal, file, line, message});
        }
    }
};

}  // namespace zrtest
