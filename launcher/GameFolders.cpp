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
using Judged = KXOwnFolders::Judged;

// The line that tells a folder refused: which, why, and what mends it.
std::string Refusal(const OwnFolder& folder, const std::string& mend) {
    return "The game plays only in folders that are yours alone: " + folder.Describe() + "; " + mend + ".";
}

// What the door tells: the lines, the folders on a way already told, each told once, and the
// folders a line makes the user's with all they hold.
struct Told {
    std::vector<std::string> mvecLines;
    std::vector<std::string> mvecWays;
    std::vector<std::string> mvecWhole;

    // The faults on the way to `path` (where its link leads: `target`).
    void Way(const std::vector<KXOwnFolders::WayFault>& faults, const std::string& path, const std::string& target) {
        for (const KXOwnFolders::WayFault& fault : faults) {
            if (std::find(mvecWays.begin(), mvecWays.end(), fault.mstrPath) != mvecWays.end()) continue;
            mvecWays.push_back(fault.mstrPath);
            OwnFolder folder;
            static_cast<Judged&>(folder) = fault;
            folder.mstrPath = path;
            folder.mstrTarget = target;
            folder.mstrWay = fault.mstrPath;
            folder.mbWayYours = fault.mbYours;
            mvecLines.push_back(Refusal(folder, folder.Mend()));
        }
    }

    // A folder of the game's that fails. One of another user's, reached with no link, is made his
    // with everything it holds (a game folder copied by root, its files included); a folder within
    // it is told only for what else fails there, its own command then the chown's to follow.
    void Folder(OwnFolder folder) {
        const bool whole = folder.meReach == Reach::kOthersFolder && folder.mstrTarget.empty();
        if (whole && std::any_of(mvecWhole.begin(), mvecWhole.end(), [&](const std::string& above) {
                return folder.mstrPath.compare(0, above.size() + 1, above + "/") == 0;
            })) {
            if (!folder.mbAclToo && !folder.mbModeToo) return;
            folder.meReach = folder.mbAclToo ? Reach::kAclFolder : Reach::kSharedFolder;
            folder.mbModeToo = folder.mbAclToo && folder.mbModeToo;
            folder.mbAclToo = false;
        } else if (whole) {
            mvecWhole.push_back(folder.mstrPath);
        }
        mvecLines.push_back(Refusal(folder, folder.Mend(true)));
    }
};

// The folder walked from the root as `walked`, named `path`, and judged by `judge` once reached.
OwnFolder JudgeWalked(const KXOwnFolders::Walked& walked, const std::string& path, Judged (*judge)(int, const struct stat&)) {
    OwnFolder folder = walked;
    folder.mstrPath = path;
    struct stat status;
    if (walked.miDescriptor >= 0 && fstat(walked.miDescriptor, &status) != 0) {
        folder.meReach = Reach::kUnreachable;
        folder.miError = errno;
    } else if (walked.miDescriptor >= 0) {
        static_cast<Judged&>(folder) = judge(walked.miDescriptor, status);
    }
    return folder;
}

// The subfolder `leaf` of the opened folder `parent`, named `path`, reached as a player's folder
// is and told when it fails: its descriptor whatever the judgement, to look inside it (-1 when it
// is not reached, a folder missing included), and whether the game may write in it.
int LookAt(int parent, const std::string& leaf, const std::string& path, Told& told, bool& writable) {
    const KXOwnFolders::Reached reached = KXOwnFolders::LookAtSubfolder(parent, leaf);
    OwnFolder folder = reached;
    folder.mstrPath = path;
    writable = folder.IsWritable();
    // A fault on the way is told by the way's own line.
    if (!writable && reached.mstrWay.empty()) told.Folder(folder);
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
Judged JudgeStart(int descriptor, const struct stat& status) { return KXOwnFolders::JudgeWay(descriptor, status, false); }

// The opened folder `start` the program was started from, named `name` from the root, judged as
// the folder of its logs: empty when they may be written there, else why not, as a folder refused
// is told.
std::string JudgeLogFolder(int start, const std::string& name) {
    OwnFolder folder;
    folder.mstrPath = name;
    struct stat status;
    if (start < 0 || fstat(start, &status) != 0) {
        folder.meReach = Reach::kUnreachable;
        folder.miError = start < 0 ? EBADF : errno;
        return folder.Describe();
    }
    // The very folder held, reached from the root by a way nobody else may change.
    const KXOwnFolders::Walked walked = KXOwnFolders::Walk(AT_FDCWD, ".", name);
    const KXDescriptor reached(walked.miDescriptor);
    struct stat found;
    if (!walked.mvecWay.empty()) {
        const KXOwnFolders::WayFault& fault = walked.mvecWay.front();
        static_cast<Judged&>(folder) = fault;
        folder.mstrWay = fault.mstrPath;
        folder.mbWayYours = fault.mbYours;
        return folder.Describe();
    }
    if (reached.Get() < 0 || fstat(reached.Get(), &found) != 0 || found.st_dev != status.st_dev || found.st_ino != status.st_ino) {
        folder.meReach = Reach::kUnreachable;
        folder.miError = reached.Get() < 0 ? walked.miError : ENOENT;
        return folder.Describe();
    }
    static_cast<Judged&>(folder) = JudgeStart(start, status);
    return folder.IsWritable() ? std::string() : folder.Describe();
}

}  // namespace

std::vector<std::string> GameFolders::Check(const std::string& gameFolder, Opened* opened, int start) {
    Told told;
    KXDescriptor working;
    if (start == AT_FDCWD) {
        working.Reset(open(".", O_PATH | O_DIRECTORY | O_CLOEXEC));
        start = working.Get();
    }
    std::string name = KXOwnFolders::PathOf(start);
    char where[PATH_MAX];
    if (name.empty()) name = start == working.Get() && getcwd(where, sizeof where) != nullptr ? where : ".";
    // The game folder's way first, then the folder itself.
    const KXOwnFolders::Walked walked = KXOwnFolders::Walk(AT_FDCWD, ".", gameFolder);
    KXDescriptor game(walked.miDescriptor);
    told.Way(walked.mvecWay, gameFolder, std::string());
    const OwnFolder own = JudgeWalked(walked, gameFolder, KXOwnFolders::JudgeWhole);
    struct stat startStatus {};
    struct stat gameStatus {};
    const bool same = start >= 0 && game.Get() >= 0 && fstat(start, &startStatus) == 0 && fstat(game.Get(), &gameStatus) == 0 &&
                      startStatus.st_dev == gameStatus.st_dev && startStatus.st_ino == gameStatus.st_ino;
    if (!same) {
        // Started from elsewhere: a folder others may change costs its logs alone, and the game
        // says how to have them; its way and its Data/Configuration served them alone.
        const std::string why = JudgeLogFolder(start, name);
        if (!why.empty() && opened != nullptr)
            opened->mstrNoLogs = "The game writes no log and no crash file: " + why +
                                 "; to have them, start the game from its own folder: cd " + KXOwnFolders::CommandPath(gameFolder) + ".";
        // Its release log, only where it holds Data/Configuration.
        struct stat configuration;
        if (why.empty() && fstatat(start, "Data/Configuration", &configuration, 0) == 0 && S_ISDIR(configuration.st_mode))
            CheckData(start, name, {"Configuration"}, told, nullptr);
    }
    if (!own.IsWritable()) told.Folder(own);
    // What lies under a folder that fails is looked at too: one round of commands mends it all.
    if (game.Get() >= 0) CheckData(game.Get(), gameFolder, {"Configuration", "Savegame"}, told, opened ? &opened->mData : nullptr);
    if (opened != nullptr) opened->mGame.Reset(game.Release());
    return told.mvecLines;
}
