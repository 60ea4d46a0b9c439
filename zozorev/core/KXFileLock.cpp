/*
 * Tries exclusive flock locks without waiting, unless a refusal set beforehand answers first.
 */
#include "zozorev/core/KXFileLock.h"

#include <sys/file.h>

#include <cerrno>

namespace {

int gRefusal = 0;

}  // namespace

int KXFileLock::TryExclusive(int descriptor) {
    if (gRefusal != 0) return gRefusal;
    while (flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        // A signal's interruption (EINTR) is tried again; other errors go to the caller.
        if (errno != EINTR) return errno;
    }
    return 0;
}

bool KXFileLock::IsHeldElsewhere(int error) { return error == EWOULDBLOCK || error == EAGAIN; }

void KXFileLock::SetRefusal(int error) { gRefusal = error; }
