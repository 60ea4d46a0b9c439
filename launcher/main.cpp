// The program's entry, standing in for the platform's application shell: it runs in the folder of
// the program (beside its Data folder), drops the "-psn..." arguments a desktop launcher may add,
// and returns what SDL_main returns, VLLauncher::kExitFolders when a folder it would write in is
// not its user's alone, or VLLauncher::kExitUsage when the environment sets the run up wrong.
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <memory>
#include <cstring>
#include <string>
#include <vector>

#include "launcher/GameFolders.h"
#include "launcher/InputScriptPlayer.h"
#include "launcher/VLCommandLine.h"
#include "launcher/VLLauncher.h"
#include "orrinvale/pathfinding/VLPathFinder.h"
#include "zozorev/core/KXError.h"
#include "zozorev/core/KXOwnFolders.h"
#include "zozorev/render/KXVectorUnit.h"

namespace {

// The folder that holds the program, from the root; "." when it cannot be read.
std::string ProgramFolder() {
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return ".";
    path[length] = '\0';
    std::string folder(path);
    const std::string::size_type slash = folder.rfind('/');
    if (slash == std::string::npos) return ".";
    folder.resize(slash == 0 ? 1 : slash);
    return folder;
}

}  // namespace

int main(int argc, char** argv) {
    // Whatever the file mask, nobody but the user may write what the game makes: files 0644 and
    // folders 0755 at most.
    umask(umask(0) | S_IWGRP | S_IWOTH);
    // The game plays only in folders that are the user's alone: one that is not is told, with what
    // mends it, before anything is written (no log, no lock, no crash file). The folder the program
    // was started from, where the logs and crash files go, is judged as the logs hold it: taken
    // before main, whatever its path names later.
    const std::string folder = ProgramFolder();
    GameFolders::Opened opened;
    const std::vector<std::string> refused = GameFolders::Check(folder, &opened, GetAppFolder());
    if (!refused.empty()) {
        for (const std::string& line : refused) std::fprintf(stderr, "%s\n", OneLine(line).c_str());
        return VLLauncher::kExitFolders;
    }
    // One that others may change costs only those: none of them is written there, which is told once.
    if (!opened.mstrNoLogs.empty()) {
        SetAppFolder(-1);
        std::fprintf(stderr, "%s\n", OneLine(opened.mstrNoLogs).c_str());
    }
    // A driven run's input script, read before the folder changes so that a relative path holds.
    // A bad script or setting is the user's mistake, no crash: told on standard error in one line
    // (and in the debug log), the run ends before anything starts or is written.
    // The vector unit's cap comes first: it is the engine's, whatever runs.
    std::string error;
    std::unique_ptr<InputScriptPlayer> player;
    if (KXVectorUnit::CapFromEnvironment(error) != KXVectorUnit::Setting::kBad)
        player = InputScriptPlayer::StartFromEnvironment(error);
    if (!error.empty()) {
        const std::string line = OneLine(error);
        std::fprintf(stderr, "%s\n", line.c_str());
        HDU::DebugPrintf("%s", line.c_str());
        return VLLauncher::kExitUsage;
    }
    // Into the game folder the door judged, never by its path again (left as it is when it cannot
    // be changed); the save folder is reached from the Data it judged.
    if (fchdir(opened.mGame.Get()) != 0) std::fprintf(stderr, "The game cannot move to its folder %s.\n", folder.c_str());
    KXOwnFolders::SetParent("Data", opened.mData.Get());
    std::vector<char*> arguments;
    for (int i = 0; i < argc; ++i) {
        if (i > 0 && argv[i] != nullptr && std::strncmp(argv[i], "-psn", 4) == 0) continue;
        arguments.push_back(argv[i]);
    }
    arguments.push_back(nullptr);
    // The path finder's worker and the main thread share the semaphore "pathfinder" for the whole run.
    VLPathFinder::CreateSemaphore();
    const int code = SDL_main(static_cast<int>(arguments.size() - 1), arguments.data());
    VLPathFinder::DestroySemaphore();
    return code;
}
