// Checks of fatal reports. A fatal report ends the process, so the statement runs in a death-test
// child whose logs are reopened in the test's working folder; the parent then reads the debug log
// the child wrote there.
#pragma once

#include "zozorev/core/KXError.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace zrtest {

inline const char* DebugLogName() { return "zozorev.log"; }

// A termination callback that throws instead of ending the process, so that a test goes on past a
// fatal report (SetTerminationCallback(ThrowFatal), then catch FatalStop).
struct FatalStop {};
inline void ThrowFatal(const char*, int32_t, const char*) { throw FatalStop{}; }

inline std::string ReadDebugLog() {
    std::ifstream in(DebugLogName(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace zrtest

// Expects `statement` to end the process with exit status 255 through a fatal report whose
// message is the whole line `message`.
#define EXPECT_FATAL_REPORT(statement, message)                                                   \
    do {                                                                                          \
        std::remove(zrtest::DebugLogName());                                                      \
        EXPECT_EXIT(                                                                              \
            {                                                                                     \
                KXErrorTesting::ReopenLogs();                                                     \
                statement;                                                                        \
            },                                                                                    \
            testing::ExitedWithCode(255), "");                                                    \
        EXPECT_THAT(zrtest::ReadDebugLog(), testing::HasSubstr(std::string("\n") + (message) + "\n")); \
    } while (false)
