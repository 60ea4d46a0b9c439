#include "launcher/GameFolderLock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "zozorev/core/KXFileLock.h"

namespace {

// The descriptors locked (the folder's and the lock file's, -1 for one not held) and the folder
// they lock, held until the process ends.
int gLocked[2] = {-1, -1};
dev_t gLockedDevice = 0;
ino_t gLockedFolder = 0;

void Close(int (&descriptors)[2]) {
    for (int& descriptor : descriptors) {
        if (descriptor >= 0) close(descriptor);
        descriptor = -1;
    }
}

}  // namespace

GameFolderLock::Outcome GameFolderLock::Take(std::string& error) {
    struct stat folder;
    if (stat(".", &folder) != 0) {
        error = std::strerror(errno);
        return Outcome::kUnlockable;
    }
    // A process runs the program once per folder (the tests run it again in one process).
    if ((gLocked[0] >= 0 || gLocked[1] >= 0) && folder.st_dev == gLockedDevice && folder.st_ino == gLockedFolder)
        return Outcome::kHeld;
    // The folder itself, and the lock file, read-only where the user may not write it (made
    // read-only, or in a read-only folder): a lock needs no right to write. Every copy locks both,
    // so that one holding either keeps the others out.
    int opened[2] = {open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC),
                     open(kFileName, O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0666)};
    int cause = opened[0] < 0 ? errno : 0;
    if (opened[1] < 0) {
        cause = errno;
        opened[1] = open(kFileName, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    }
    bool locked = false;
    for (int& descriptor : opened) {
        if (descriptor < 0) continue;
        const int refusal = KXFileLock::TryExclusive(descriptor);
        if (KXFileLock::IsHeldElsewhere(refusal)) {
            Close(opened);
            return Outcome::kTaken;
        }
        if (refusal == 0) {
            locked = true;
        } else {
            cause = refusal;
            close(descriptor);
            descriptor = -1;
        }
    }
    if (!locked) {
        Close(opened);
        error = std::strerror(cause != 0 ? cause : EBADF);
        return Outcome::kUnlockable;
    }
    Close(gLocked);
    gLocked[0] = opened[0];
    gLocked[1] = opened[1];
    gLockedDevice = folder.st_dev;
    gLockedFolder = folder.st_ino;
    return Outcome::kHeld;
}
