#include "launcher/GameFolders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

// The folder opened as `descriptor` (named `path`), judged as it is.
OwnFolder JudgeOpened(int descriptor, const std::string& path) {
    OwnFolder folder;
    folder.mstrPath = path;
    struct stat status;
    if (descriptor < 0 || fstat(descriptor, &status) != 0) {
        folder.meReach = Reach::kUnreachable;
        folder.miError = errno;
        return folder;
    }
    folder.meReach = KXOwnFolders::Judge(status);
    return folder;
}

// The subfolder `leaf` of the opened folder `parent`, named `path`, reached as a player's folder
// is: its descriptor when the game may write in it, else -1 (a folder missing included), with how
// it was reached.
int ReachFolder(int parent, const std::string& leaf, const std::string& path, OwnFolder& folder) {
    const KXOwnFolders::Reached reached = KXOwnFolders::ReachSubfolder(parent, leaf, true);
    folder.mstrPath = path;
    folder.meReach = reached.meReach;
    folder.miError = reached.miError;
    folder.mstrTarget = reached.mstrTarget;
    return reached.miDescriptor;
}

// The folders under `base` (opened, named `path`) that the game writes in, each told in `refused`
// when it fails. A folder missing holds nothing to judge: the game makes it its user's alone.
void CheckData(int base, const std::string& path, const std::vector<const char*>& leaves, std::vector<std::string>& refused) {
    OwnFolder data;
    const KXDescriptor folder(ReachFolder(base, "Data", path + "/Data", data));
    if (folder.Get() < 0) {
        if (data.meReach != Reach::kMissing) refused.push_back(Refusal(data));
        return;
    }
    for (const char* leaf : leaves) {
        OwnFolder sub;
        const KXDescriptor opened(ReachFolder(folder.Get(), leaf, data.mstrPath + "/" + leaf, sub));
        if (opened.Get() < 0 && sub.meReach != Reach::kMissing) refused.push_back(Refusal(sub));
    }
}

}  // namespace

std::vector<std::string> GameFolders::Check(const std::string& gameFolder) {
    std::vector<std::string> refused;
    char where[PATH_MAX];
    const std::string start = getcwd(where, sizeof where) != nullptr ? where : ".";
    const KXDescriptor startFolder(open(".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    const KXDescriptor game(open(gameFolder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    struct stat started {};
    struct stat own {};
    const bool same = startFolder.Get() >= 0 && game.Get() >= 0 && fstat(startFolder.Get(), &started) == 0 &&
                      fstat(game.Get(), &own) == 0 && started.st_dev == own.st_dev && started.st_ino == own.st_ino;
    if (!same) {
        // The logs and crash files lie where the program is started from, which may be anybody's
        // (a shared temporary folder): the game is started from its own folder.
        const OwnFolder folder = JudgeOpened(startFolder.Get(), start);
        if (!folder.IsWritable())
            refused.push_back(Refusal(folder, "start the game from its own folder: cd " + KXOwnFolders::CommandPath(gameFolder)));
        // Its release log, only where it holds Data/Configuration.
        struct stat configuration;
        if (folder.IsWritable() && fstatat(startFolder.Get(), "Data/Configuration", &configuration, 0) == 0 &&
            S_ISDIR(configuration.st_mode))
            CheckData(startFolder.Get(), start, {"Configuration"}, refused);
    }
    const OwnFolder folder = JudgeOpened(game.Get(), gameFolder);
    if (!folder.IsWritable()) {
        refused.push_back(Refusal(folder));
        return refused;
    }
    CheckData(game.Get(), gameFolder, {"Configuration", "Savegame"}, refused);
    return refused;
}
