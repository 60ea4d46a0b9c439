#include "launcher/GameFolders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>

#include "zozorev/core/KXDescriptor.h"
#include "zozorev/core/KXOwnFolders.h"

namespace {

using OwnFolder = KXOwnFolders::OwnFolder;
using Reach = KXOwnFolders::Reach;

// The line that tells a folder refused: which, why, and what mends it (the folder's own mend
// unless `mend` is given).
std::string Refusal(const OwnFolder& folder, const std::string& mend = std::string()) {
    return "The game plays only in folders that are yours alone: " + folder.Describe() + "; " +
           (mend.empty() ? folder.Mend() : mend) + ".";
}

// What the door tells: the lines, and the folders on a way already told, each told once.
struct Told {
    std::vector<std::string> mvecLines;
    std::vector<std::string> mvecWays;

    // The faults on the way to `path` (where its link leads: `target`), each with its own mend
    // unless `mend` is given.
    void Way(const std::vector<KXOwnFolders::WayFault>& faults, const std::string& path, const std::string& target,
             const std::string& mend = std::string()) {
        for (const KXOwnFolders::WayFault& fault : faults) {
            if (std::find(mvecWays.begin(), mvecWays.end(), fault.mstrPath) != mvecWays.end()) continue;
            mvecWays.push_back(fault.mstrPath);
            OwnFolder folder;
            folder.mstrPath = path;
            folder.mstrTarget = target;
            folder.meReach = fault.meReach;
            folder.mstrWay = fault.mstrPath;
            folder.mbWayYours = fault.mbYours;
            mvecLines.push_back(Refusal(folder, mend));
        }
    }
};

// The folder `path` walked from the root, its way told (with `mend` when given); its descriptor
// (the caller's), and how it is judged in `folder` (by `judge`, when it is reached).
int WalkFromRoot(const std::string& path, Told& told, OwnFolder& folder, Reach (*judge)(int, const struct stat&),
                 const std::string& mend = std::string()) {
    const KXOwnFolders::Walked walked = KXOwnFolders::Walk(AT_FDCWD, ".", path);
    told.Way(walked.mvecFaults, path, std::string(), mend);
    folder.mstrPath = path;
    folder.meReach = walked.meReach;
    folder.miError = walked.miError;
    struct stat status;
    if (walked.miDescriptor >= 0 && fstat(walked.miDescriptor, &status) != 0) {
        folder.meReach = Reach::kUnreachable;
        folder.miError = errno;
    } else if (walked.miDescriptor >= 0) {
        folder.meReach = judge(walked.miDescriptor, status);
    }
    return walked.miDescriptor;
}

// The subfolder `leaf` of the opened folder `parent`, named `path`, reached as a player's folder
// is and told when it fails: its descriptor whatever the judgement, to look inside it (-1 when it
// is not reached, a folder missing included), and whether the game may write in it.
int LookAt(int parent, const std::string& leaf, const std::string& path, Told& told, bool& writable) {
    const KXOwnFolders::Reached reached = KXOwnFolders::LookAtSubfolder(parent, leaf);
    OwnFolder folder;
    folder.mstrPath = path;
    folder.meReach = reached.meReach;
    folder.miError = reached.miError;
    folder.mstrTarget = reached.mstrTarget;
    writable = folder.IsWritable();
    // A fault on the way is told by the way's own line.
    if (!writable && reached.mstrWay.empty()) told.mvecLines.push_back(Refusal(folder));
    told.Way(reached.mvecWay, path, reached.mstrTarget);
    return reached.miDescriptor;
}

// The folders under `base` (opened, named `path`) that the game writes in, each told when it
// fails, Data handed to `data` when the game may write in it. A folder missing holds nothing to
// judge: the game makes it its user's alone.
void CheckData(int base, const std::string& path, const std::vector<const char*>& leaves, Told& told, KXDescriptor* data) {
    bool writable = false;
    KXDescriptor folder(LookAt(base, "Data", path + "/Data", told, writable));
    if (folder.Get() < 0) return;
    for (const char* leaf : leaves) {
        bool fine = false;
        const KXDescriptor opened(LookAt(folder.Get(), leaf, path + "/Data/" + leaf, told, fine));
    }
    if (writable && data != nullptr) data->Reset(folder.Release());
}

// A start folder nobody but root or the user may write in, sticky or not.
Reach JudgeStart(int descriptor, const struct stat& status) { return KXOwnFolders::JudgeWay(descriptor, status, false); }
Reach JudgeOwn(int descriptor, const struct stat& status) { return KXOwnFolders::Judge(descriptor, status); }

}  // namespace

std::vector<std::string> GameFolders::Check(const std::string& gameFolder, Opened* opened) {
    Told told;
    char where[PATH_MAX];
    const std::string start = getcwd(where, sizeof where) != nullptr ? where : ".";
    OwnFolder started;
    OwnFolder own;
    // The game folder's way first: a folder on both ways is told with what mends the game's.
    KXDescriptor game(WalkFromRoot(gameFolder, told, own, JudgeOwn));
    // The logs and crash files lie where the program is started from, which may be anybody's (a
    // shared temporary folder): what mends a start from elsewhere is to start from the game's own.
    const std::string startMend = "start the game from its own folder: cd " + KXOwnFolders::CommandPath(gameFolder);
    const KXDescriptor startFolder(WalkFromRoot(start, told, started, JudgeStart, startMend));
    struct stat startStatus {};
    struct stat gameStatus {};
    const bool same = startFolder.Get() >= 0 && game.Get() >= 0 && fstat(startFolder.Get(), &startStatus) == 0 &&
                      fstat(game.Get(), &gameStatus) == 0 && startStatus.st_dev == gameStatus.st_dev &&
                      startStatus.st_ino == gameStatus.st_ino;
    if (!same) {
        if (!started.IsWritable()) told.mvecLines.push_back(Refusal(started, startMend));
        // Its release log, only where it holds Data/Configuration.
        struct stat configuration;
        if (startFolder.Get() >= 0 && fstatat(startFolder.Get(), "Data/Configuration", &configuration, 0) == 0 &&
            S_ISDIR(configuration.st_mode))
            CheckData(startFolder.Get(), start, {"Configuration"}, told, nullptr);
    }
    if (!own.IsWritable()) told.mvecLines.push_back(Refusal(own));
    // What lies under a folder that fails is looked at too: one round of commands mends it all.
    if (game.Get() >= 0) CheckData(game.Get(), gameFolder, {"Configuration", "Savegame"}, told, opened ? &opened->mData : nullptr);
    if (opened != nullptr) opened->mGame.Reset(game.Release());
    return told.mvecLines;
}
