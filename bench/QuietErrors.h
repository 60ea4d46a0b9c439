// Sends the error stream nowhere while it lives, so that the level readers' progress lines stay
// out of the benchmarks' timings and output.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

class QuietErrors {
public:
    QuietErrors() : mSaved(dup(STDERR_FILENO)) {
        std::fflush(stderr);
        const int none = open("/dev/null", O_WRONLY);
        dup2(none, STDERR_FILENO);
        close(none);
    }
    ~QuietErrors() {
        std::fflush(stderr);
        dup2(mSaved, STDERR_FILENO);
        close(mSaved);
    }
    QuietErrors(const QuietErrors&) = delete;
    QuietErrors& operator=(const QuietErrors&) = delete;

private:
    int mSaved;
};
