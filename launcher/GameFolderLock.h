// One copy of the game per game folder: the working folder (the game folder, where the program
// runs) and the lock file ".game.lock" in it, held with advisory locks (flock) for the rest of
// the process, whatever the user's rights on the lock file (one he may not write is locked
// read-only). A second copy started on the folder finds either held and ends before it writes
// anything (VLLauncher), so that the two never write over each other's files.
#pragma once

#include <string>

class GameFolderLock {
public:
    static constexpr const char* kFileName = ".game.lock";

    // What taking the lock came to.
    enum class Outcome {
        kHeld,       // this process holds it (now, or since an earlier call)
        kTaken,      // another running program holds it
        kUnlockable  // neither the folder nor the lock file can be opened and locked (a file system
                     // without locks)
    };
    // Takes the working folder's lock for the rest of the process; `error` tells why, when it is
    // kUnlockable.
    static Outcome Take(std::string& error);
};
