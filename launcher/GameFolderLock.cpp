#include "launcher/GameFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// The lock file's descriptor and the folder it locks, held until the process ends.
int gLockDescriptor = -1;
dev_t gLockedDevice = 0;
ino_t gLockedFolder = 0;

}  // namespace

GameFolderLock::Outcome GameFolderLock::Take(std::string& error) {
    struct stat folder;
    if (stat(".", &folder) != 0) {
        error = std::strerror(errno);
        return Outcome::kUnlockable;
    }
    // A process runs the program once per folder (the tests run it again in one process).
    if (gLockDescriptor >= 0 && folder.st_dev == gLockedDevice && folder.st_ino == gLockedFolder) return Outcome::kHeld;
    const int descriptor = open(kFileName, O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (descriptor < 0) {
        error = std::strerror(errno);
        return Outcome::kUnlockable;
    }
    if (flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        const int cause = errno;
        close(descriptor);
        if (cause == EWOULDBLOCK) return Outcome::kTaken;
        error = std::strerror(cause);
        return Outcome::kUnlockable;
    }
    if (gLockDescriptor >= 0) close(gLockDescriptor);
    gLockDescriptor = descriptor;
    gLockedDevice = folder.st_dev;
    gLockedFolder = folder.st_ino;
    return Outcome::kHeld;
}
