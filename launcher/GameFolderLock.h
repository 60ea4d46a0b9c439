// One copy of the game per game folder: the lock file ".game.lock" in the working folder (the
// game folder, where the program runs), held with an advisory lock (flock) for the rest of the
// process. A second copy started on the folder finds it held and ends before it writes anything
// (VLLauncher), so that the two never write over each other's files.
#pragma once

#include <string>

class GameFolderLock {
public:
    static constexpr const char* kFileName = ".game.lock";

    // What taking the lock came to.
    enum class Outcome {
        kHeld,       // this process holds it (now, or since an earlier call)
        kTaken,      // another running program holds it
        kUnlockable  // the lock file cannot be made or locked (a folder that cannot be written)
    };
    // Takes the working folder's lock for the rest of the process; `error` tells why, when it is
    // kUnlockable.
    static Outcome Take(std::string& error);
};
