// A file system without locks, for the program the end-to-end tests run: preloaded
// (LD_PRELOAD), it answers every flock with the error ZR_FLOCK_ERROR names as a number (ENOLCK,
// as a network folder without its lock service answers, when it names none).
#include <sys/file.h>

#include <cerrno>
#include <cstdlib>

extern "C" int flock(int, int) {
    const char* error = std::getenv("ZR_FLOCK_ERROR");
    errno = error != nullptr ? std::atoi(error) : ENOLCK;
    return -1;
}
