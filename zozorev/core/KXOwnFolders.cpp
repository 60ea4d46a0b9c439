#include "zozorev/core/KXOwnFolders.h"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <deque>

#include "zozorev/core/KXDescriptor.h"
#include "zozorev/core/KXFileReplacement.h"
#include "zozorev/core/KXReplacementSet.h"

namespace {

using Reach = KXOwnFolders::Reach;
using Judged = KXOwnFolders::Judged;
using Reached = KXOwnFolders::Reached;

// The save folder as the game names it, its descriptor once opened, and which of its subfolders
// are the players'.
std::string gTop;
int gTopFolder = -1;
KXOwnFolders::OwnSubfolders gOwn;
// A folder as the caller judged it, by the path the game names it: the save folder is reached from
// it when it lies there (else from its parent opened by its path at each opening).
std::string gParentPath;
KXDescriptor gParentFolder;
// The save folder as judged at its last use, when the game may not act in it.
bool gTopHeld = false;
KXOwnFolders::OwnFolder gTopHeldAs;
// The links a walk follows at most, as the system's own lookup.
constexpr int kWayLinks = 40;
// A player's folder reached through a link whose sets this run has finished: its leaf, and the
// folder the link led to then.
struct FinishedLink {
    std::string mstrLeaf;
    dev_t mDevice;
    ino_t mInode;
};
std::vector<FinishedLink> gFinishedLinks;
// The groups told so far, and whether each holds this user alone.
std::vector<std::pair<gid_t, bool>> gGroupsTold;

std::string FolderSlashed(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

// Whether the group holds this user alone: he is in it (his own group, or named in its list) and
// nobody else is, by his own group or by the list. A group unknown to the system holds whoever
// the system gives it: not his alone.
bool IsGroupHisAlone(gid_t gid) {
    for (const auto& [told, alone] : gGroupsTold)
        if (told == gid) return alone;
    const uid_t me = geteuid();
    const passwd* const user = getpwuid(me);
    const std::string name = user != nullptr ? user->pw_name : std::string();
    bool member = user != nullptr && user->pw_gid == gid;
    bool alone = user != nullptr;
    setpwent();
    while (const passwd* other = getpwent()) {
        if (other->pw_gid == gid && other->pw_uid != me) {
            alone = false;
            break;
        }
    }
    endpwent();
    const group* const found = alone ? getgrgid(gid) : nullptr;
    if (found == nullptr) alone = false;
    for (char* const* named = alone ? found->gr_mem : nullptr; named != nullptr && *named != nullptr; ++named) {
        if (name != *named) {
            alone = false;
            break;
        }
        member = true;
    }
    alone = alone && member;
    gGroupsTold.emplace_back(gid, alone);
    return alone;
}

// Whether the folder's mode lets anybody but this user write in it: every user, or a group that
// holds anybody but him.
bool ModeLetsOthersWrite(const struct stat& status) {
    return (status.st_mode & S_IWOTH) != 0 || ((status.st_mode & S_IWGRP) != 0 && !IsGroupHisAlone(status.st_gid));
}

// The folder's access ACL read whole into `bytes`: 0, or why it cannot be (ENODATA for a folder
// without one, ENOTSUP on a disk that keeps none). A descriptor opened with O_PATH reads no
// attribute: the folder it holds is read through its name in /proc, which leads to that very
// folder whatever is renamed meanwhile.
int ReadAccessAcl(int descriptor, std::vector<uint8_t>& bytes) {
    static const char kName[] = "system.posix_acl_access";
    const std::string held = "/proc/self/fd/" + std::to_string(descriptor);
    bool named = false;
    const auto read = [&](void* into, size_t size) {
        ssize_t got = named ? -1 : fgetxattr(descriptor, kName, into, size);
        if (got < 0 && (named || errno == EBADF)) {
            named = true;
            got = getxattr(held.c_str(), kName, into, size);
        }
        return got;
    };
    // Room for the usual few entries; a longer ACL is measured, then read whole.
    bytes.resize(256);
    ssize_t size = read(bytes.data(), bytes.size());
    for (int tries = 0; size < 0 && errno == ERANGE && tries < 4; ++tries) {
        size = read(nullptr, 0);
        if (size < 0) break;
        bytes.resize(static_cast<size_t>(size));
        size = read(bytes.data(), bytes.size());
    }
    if (size < 0) {
        const int error = errno;
        bytes.clear();
        return error;
    }
    bytes.resize(static_cast<size_t>(size));
    return 0;
}

// The little-endian numbers of an ACL's bytes.
uint32_t ReadLittle(const uint8_t* bytes, size_t count) {
    uint32_t value = 0;
    for (size_t i = count; i-- > 0;) value = value << 8 | bytes[i];
    return value;
}

Reached LookInto(int parent, const std::string& leaf, bool bFollow);

// A folder named from the root with one more step.
std::string WayJoined(const std::string& folder, const std::string& leaf) { return folder == "/" ? "/" + leaf : folder + "/" + leaf; }

// The folder above a folder named from the root.
std::string WayAbove(const std::string& folder) {
    const size_t slash = folder.rfind('/');
    return slash == std::string::npos || slash == 0 ? "/" : folder.substr(0, slash);
}


// How a folder named `path` was reached, as told to the player.
KXOwnFolders::OwnFolder TellReached(const std::string& path, const Reached& reached) {
    KXOwnFolders::OwnFolder told = reached;
    told.mstrPath = path;
    return told;
}

void AddWayFault(std::vector<KXOwnFolders::WayFault>& faults, const std::string& path, const Judged& judged, bool yours) {
    for (const auto& fault : faults)
        if (fault.mstrPath == path) return;
    KXOwnFolders::WayFault fault;
    static_cast<Judged&>(fault) = judged;
    fault.mstrPath = path;
    fault.mbYours = yours;
    faults.push_back(fault);
}

// A path as a shell reads it back and a terminal shows it: between plain quotes, which hold every
// byte as it is but a quote; a path with a quote or a control character, which a terminal does not
// show as it is, written as $'...' reads it.
std::string Quoted(const std::string& full) {
    const auto control = [](unsigned char byte) { return byte < 0x20 || byte == 0x7f; };
    const bool plain = std::none_of(full.begin(), full.end(), [&](char c) { return c == '\'' || control(static_cast<unsigned char>(c)); });
    if (plain) return "'" + full + "'";
    std::string quoted = "$'";
    for (const char c : full) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (c == '\t') {
            quoted += "\\t";
        } else if (c == '\n') {
            quoted += "\\n";
        } else if (c == '\\' || c == '\'') {
            quoted += std::string("\\") + c;
        } else if (control(byte)) {
            static const char kDigits[] = "0123456789abcdef";
            quoted += std::string("\\x") + kDigits[byte >> 4] + kDigits[byte & 15];
        } else {
            quoted += c;
        }
    }
    return quoted + "'";
}

// The folder the save folder lies in, and the save folder's name there: the descriptor SetParent
// gave for it, else opened by its path into `opened`; -1 with errno when it cannot be.
int TopParent(std::string& leaf, KXDescriptor& opened) {
    const size_t slash = gTop.rfind('/');
    leaf = slash == std::string::npos ? gTop : gTop.substr(slash + 1);
    const std::string above = slash == std::string::npos ? "." : slash == 0 ? "/" : gTop.substr(0, slash);
    if (above == gParentPath && gParentFolder.Get() >= 0) return gParentFolder.Get();
    opened.Reset(open(above.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    return opened.Get();
}

// The opened folder `folder`, named `name`, judged as a folder on the way.
void JudgeOnWay(int folder, const std::string& name, std::vector<KXOwnFolders::WayFault>& faults) {
    struct stat status;
    if (fstat(folder, &status) != 0) return;
    const Judged judged = KXOwnFolders::JudgeWay(folder, status, true);
    if (judged.meReach != Reach::kPlain) AddWayFault(faults, name, judged, status.st_uid == geteuid());
}

// Where a path lies: outside the save folder, at its top, in a player's folder, or anywhere else
// in it (refused).
enum class Where { kOutside, kTop, kOwn, kRefused };

// Where a path lies, with the player's folder's leaf (for kOwn) and the file's leaf.
Where Split(const std::string& path, std::string& own, std::string& leaf) {
    if (gTop.empty() || path.size() <= gTop.size() + 1 || path.compare(0, gTop.size(), gTop) != 0 || path[gTop.size()] != '/')
        return Where::kOutside;
    const std::string rest = path.substr(gTop.size() + 1);
    const size_t slash = rest.find('/');
    own.clear();
    if (slash == std::string::npos) {
        leaf = rest;
        return Where::kTop;
    }
    own = rest.substr(0, slash);
    leaf = rest.substr(slash + 1);
    return gOwn && gOwn(own) && !leaf.empty() && leaf.find('/') == std::string::npos ? Where::kOwn : Where::kRefused;
}

bool IsPlainName(const std::string& leaf) { return !leaf.empty() && leaf != "." && leaf != ".."; }

// The player's folder `leaf` reached now, as `own` tells: a descriptor of the folder (plain, or a
// link followed, whose sets are finished first when the run has not finished that folder yet),
// or -1.
int ReachOwn(const std::string& leaf, KXOwnFolders::OwnFolder& own) {
    // Opening the save folder again forgets the links finished in the one removed.
    const int top = KXOwnFolders::OpenTop();
    if (top < 0 && gTopHeld) {
        // The save folder itself held: so is every player's folder in it.
        own = gTopHeldAs;
        return -1;
    }
    own = KXOwnFolders::OwnFolder();
    own.mstrPath = gTop + "/" + leaf;
    const auto finished = std::find_if(gFinishedLinks.begin(), gFinishedLinks.end(),
                                       [&](const FinishedLink& link) { return link.mstrLeaf == leaf; });
    Reached reached;
    if (top >= 0) {
        reached = KXOwnFolders::ReachSubfolder(top, leaf, true);
    } else {
        // No save folder yet: the game makes it with the player's folder.
        reached.miError = errno;
        reached.meReach = reached.miError == ENOENT ? Reach::kMissing : Reach::kUnreachable;
    }
    KXDescriptor folder(reached.miDescriptor);
    own = TellReached(gTop + "/" + leaf, reached);
    struct stat status;
    if (folder.Get() >= 0 && fstat(folder.Get(), &status) != 0) {
        own.meReach = Reach::kUnreachable;
        own.miError = errno;
        folder.Reset();
    }
    if (own.meReach != Reach::kLinked) {
        // Finished again once it is reached again: what it holds may have changed meanwhile.
        if (finished != gFinishedLinks.end()) gFinishedLinks.erase(finished);
        return folder.Release();
    }
    if (finished != gFinishedLinks.end() && finished->mDevice == status.st_dev && finished->mInode == status.st_ino)
        return folder.Release();
    if (finished != gFinishedLinks.end()) gFinishedLinks.erase(finished);
    KXReplacementSet::FinishLinkedFolder(leaf, folder.Get(), status);
    gFinishedLinks.push_back({leaf, status.st_dev, status.st_ino});
    return folder.Release();
}

}  // namespace

const std::string& KXOwnFolders::GetTop() { return gTop; }

void KXOwnFolders::SetOwnSubfolders(const std::string& top, const OwnSubfolders& own) {
    std::string folder = FolderSlashed(top);
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    if (folder != gTop) {
        if (gTopFolder >= 0) close(gTopFolder);
        gTopFolder = -1;
        gTop = folder;
        gTopHeld = false;
        gFinishedLinks.clear();
    }
    gOwn = gTop.empty() ? OwnSubfolders() : own;
    OpenTop();
}

void KXOwnFolders::SetParent(const std::string& path, int descriptor) {
    gParentPath = FolderSlashed(path);
    while (gParentPath.size() > 1 && gParentPath.back() == '/') gParentPath.pop_back();
    gParentFolder.Reset(descriptor >= 0 ? fcntl(descriptor, F_DUPFD_CLOEXEC, 0) : -1);
}

int KXOwnFolders::OpenTop() {
    struct stat status;
    // A folder removed (no name leads to it any more) holds nothing: the one made anew is opened.
    if (gTopFolder >= 0 && fstat(gTopFolder, &status) == 0 && status.st_nlink == 0) {
        close(gTopFolder);
        gTopFolder = -1;
        gFinishedLinks.clear();
    }
    if (gTop.empty()) {
        errno = ENOENT;
        return -1;
    }
    if (gTopFolder < 0) {
        // Reached from the folder it lies in, as a player's folder is, and judged so.
        std::string leaf;
        KXDescriptor opened;
        const int parent = TopParent(leaf, opened);
        if (parent < 0) return -1;
        const Reached reached = LookAtSubfolder(parent, leaf);
        if (reached.miDescriptor < 0) {
            gTopHeld = reached.meReach != Reach::kMissing && reached.meReach != Reach::kUnreachable;
            if (gTopHeld) gTopHeldAs = TellReached(gTop, reached);
            errno = gTopHeld ? EPERM : reached.miError != 0 ? reached.miError : ENOENT;
            return -1;
        }
        if (reached.meReach != Reach::kPlain && reached.meReach != Reach::kLinked) {
            // Not kept: it is opened and judged anew, its way with it, at its next use.
            close(reached.miDescriptor);
            gTopHeld = true;
            gTopHeldAs = TellReached(gTop, reached);
            errno = EPERM;
            return -1;
        }
        gTopFolder = reached.miDescriptor;
    } else if (fstat(gTopFolder, &status) == 0) {
        // Judged at each use: a folder made others' since is written in no more.
        const Judged judged = JudgeWhole(gTopFolder, status);
        gTopHeld = judged.meReach != Reach::kPlain;
        if (gTopHeld) {
            gTopHeldAs = OwnFolder();
            static_cast<Judged&>(gTopHeldAs) = judged;
            gTopHeldAs.mstrPath = gTop;
            errno = EPERM;
            return -1;
        }
        return gTopFolder;
    }
    gTopHeld = false;
    return gTopFolder;
}

KXOwnFolders::Reached KXOwnFolders::ReachSubfolder(int parent, const std::string& leaf, bool bFollow) {
    Reached reached = LookInto(parent, leaf, bFollow);
    if (reached.miDescriptor >= 0 && reached.meReach != Reach::kPlain && reached.meReach != Reach::kLinked) {
        close(reached.miDescriptor);
        reached.miDescriptor = -1;
    }
    return reached;
}

KXOwnFolders::Reached KXOwnFolders::LookAtSubfolder(int parent, const std::string& leaf) { return LookInto(parent, leaf, true); }

namespace {

Reached LookInto(int parent, const std::string& leaf, bool bFollow) {
    Reached reached;
    reached.mstrPath = leaf;
    reached.miDescriptor = openat(parent, leaf.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (reached.miDescriptor >= 0) {
        struct stat status;
        if (fstat(reached.miDescriptor, &status) == 0)
            static_cast<Judged&>(reached) = KXOwnFolders::JudgeWhole(reached.miDescriptor, status);
        else
            reached.meReach = Reach::kUnreachable;
        if (reached.meReach == Reach::kUnreachable) {
            reached.miError = errno;
            close(reached.miDescriptor);
            reached.miDescriptor = -1;
        }
        return reached;
    }
    reached.miError = errno;
    if (reached.miError == ENOENT) {
        reached.meReach = Reach::kMissing;
        return reached;
    }
    reached.meReach = Reach::kUnreachable;
    if (reached.miError != ELOOP && reached.miError != ENOTDIR) return reached;
    // The link is opened itself, never followed, so that its owner and its text are those of one
    // link, whatever another program renames meanwhile.
    KXDescriptor link(openat(parent, leaf.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    struct stat status;
    if (link.Get() < 0 || fstat(link.Get(), &status) != 0) {
        reached.miError = errno;
        reached.meReach = reached.miError == ENOENT ? Reach::kMissing : Reach::kUnreachable;
        return reached;
    }
    reached.miError = 0;
    if (!S_ISLNK(status.st_mode) || !bFollow) {
        reached.meReach = S_ISLNK(status.st_mode) ? Reach::kThroughLink : Reach::kNoFolder;
        return reached;
    }
    // Another user's link is never followed, nor read.
    if (status.st_uid != geteuid()) {
        reached.meReach = Reach::kOthersLink;
        return reached;
    }
    char text[PATH_MAX];
    const ssize_t length = readlinkat(link.Get(), "", text, sizeof text);
    if (length <= 0 || static_cast<size_t>(length) >= sizeof text) {
        reached.miError = length < 0 ? errno : ENAMETOOLONG;
        return reached;
    }
    reached.mstrTarget.assign(text, static_cast<size_t>(length));
    const std::string from = KXOwnFolders::PathOf(parent);
    const KXOwnFolders::Walked walked = KXOwnFolders::Walk(parent, from.empty() ? "." : from, reached.mstrTarget);
    reached.mvecWay = walked.mvecWay;
    reached.miDescriptor = walked.miDescriptor;
    reached.meReach = walked.meReach;
    reached.miError = walked.miError;
    if (reached.miDescriptor >= 0) {
        if (fstat(reached.miDescriptor, &status) != 0) {
            reached.meReach = Reach::kUnreachable;
            reached.miError = errno;
            close(reached.miDescriptor);
            reached.miDescriptor = -1;
            return reached;
        }
        // The folder's own fault first, then the first on its way.
        static_cast<Judged&>(reached) = KXOwnFolders::JudgeWhole(reached.miDescriptor, status);
        if (reached.meReach == Reach::kPlain) reached.meReach = reached.mvecWay.empty() ? Reach::kLinked : Reach::kThroughLink;
    }
    if (reached.meReach == Reach::kThroughLink || reached.meReach == Reach::kOthersLink) {
        const KXOwnFolders::WayFault& first = reached.mvecWay.front();
        static_cast<Judged&>(reached) = first;
        reached.mstrWay = first.mstrPath;
        reached.mbWayYours = first.mbYours;
    }
    return reached;
}

}  // namespace

KXOwnFolders::Walked KXOwnFolders::Walk(int from, const std::string& fromName, const std::string& text) {
    Walked walked;
    std::deque<std::string> steps;
    // The steps of a text put before those left, from the root for an absolute one.
    KXDescriptor at;
    const auto take = [&](const std::string& named) {
        std::vector<std::string> taken;
        for (size_t start = 0; start <= named.size();) {
            const size_t slash = std::min(named.find('/', start), named.size());
            const std::string step = named.substr(start, slash - start);
            if (!step.empty() && step != ".") taken.push_back(step);
            start = slash + 1;
        }
        steps.insert(steps.begin(), taken.begin(), taken.end());
        if (named.empty() || named[0] != '/') return;
        at.Reset(open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
        walked.mstrPath = "/";
        if (!steps.empty() && at.Get() >= 0) JudgeOnWay(at.Get(), "/", walked.mvecWay);
    };
    const auto fail = [&](Reach reach, int error) {
        walked.meReach = reach;
        walked.miError = error;
        return std::move(walked);
    };
    if (text.empty() || text[0] != '/') {
        at.Reset(openat(from, ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
        walked.mstrPath = fromName;
    }
    take(text);
    int links = 0;
    while (at.Get() >= 0 && !steps.empty()) {
        const std::string step = steps.front();
        steps.pop_front();
        const bool last = steps.empty();
        if (step == "..") {
            at.Reset(openat(at.Get(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
            walked.mstrPath = WayAbove(walked.mstrPath);
            if (!last && at.Get() >= 0) JudgeOnWay(at.Get(), walked.mstrPath, walked.mvecWay);
            continue;
        }
        KXDescriptor next(openat(at.Get(), step.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        struct stat status;
        if (next.Get() < 0 || fstat(next.Get(), &status) != 0) return fail(Reach::kUnreachable, errno);
        const std::string name = WayJoined(walked.mstrPath, step);
        if (S_ISDIR(status.st_mode)) {
            at.Reset(next.Release());
            walked.mstrPath = name;
            if (!last) JudgeOnWay(at.Get(), name, walked.mvecWay);
            continue;
        }
        if (!S_ISLNK(status.st_mode)) return fail(last ? Reach::kNoFolder : Reach::kUnreachable, ENOTDIR);
        // A link nobody but root and this user may have made is followed, its text walked from
        // the folder it lies in; anybody else's is not.
        if (status.st_uid != 0 && status.st_uid != geteuid()) {
            AddWayFault(walked.mvecWay, name, Judged{Reach::kOthersLink}, false);
            return fail(Reach::kOthersLink, 0);
        }
        if (++links > kWayLinks) return fail(Reach::kUnreachable, ELOOP);
        char target[PATH_MAX];
        const ssize_t length = readlinkat(next.Get(), "", target, sizeof target);
        if (length <= 0 || static_cast<size_t>(length) >= sizeof target) return fail(Reach::kUnreachable, length < 0 ? errno : ENAMETOOLONG);
        take(std::string(target, static_cast<size_t>(length)));
    }
    if (at.Get() < 0) return fail(Reach::kUnreachable, errno);
    walked.miDescriptor = openat(at.Get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (walked.miDescriptor < 0) return fail(Reach::kUnreachable, errno);
    return walked;
}

KXOwnFolders::OwnFolder KXOwnFolders::ReachOwnSubfolder(const std::string& leaf) {
    OwnFolder own;
    const KXDescriptor folder(ReachOwn(leaf, own));
    return own;
}

bool KXOwnFolders::FindHeldFolder(const std::string& path, OwnFolder& held) {
    const Place place(path);
    if (!place.IsInside() || (place.IsAtTop() && !place.IsTopHeld())) return false;
    held = place.GetOwnFolder();
    return !held.IsWritable();
}

void KXOwnFolders::ForgetFinished() {
    gFinishedLinks.clear();
    gGroupsTold.clear();
}

std::string KXOwnFolders::CommandPath(const std::string& path) {
    std::string full = path;
    if (full.empty() || full[0] != '/') {
        char folder[PATH_MAX];
        if (getcwd(folder, sizeof folder) != nullptr) full = std::string(folder) + (full.empty() ? "" : "/" + full);
    }
    return Quoted(full);
}

std::string KXOwnFolders::PathOf(int descriptor) {
    if (descriptor < 0) return std::string();
    char path[PATH_MAX];
    const std::string link = "/proc/self/fd/" + std::to_string(descriptor);
    const ssize_t length = readlink(link.c_str(), path, sizeof path);
    if (length <= 0 || static_cast<size_t>(length) >= sizeof path || path[0] != '/') return std::string();
    return std::string(path, static_cast<size_t>(length));
}

std::string KXOwnFolders::UserName() {
    const passwd* const user = getpwuid(geteuid());
    return user != nullptr ? user->pw_name : std::to_string(geteuid());
}

KXOwnFolders::Judged KXOwnFolders::JudgeWay(int descriptor, const struct stat& status, bool bSticky) {
    if (status.st_uid != 0 && status.st_uid != geteuid()) return Judged{Reach::kOthersFolder};
    // Root's is judged as his: who else may write in it.
    struct stat his = status;
    his.st_uid = geteuid();
    Judged judged = JudgeWhole(descriptor, his);
    if (!bSticky || (status.st_mode & S_ISVTX) == 0) return judged;
    // A sticky folder keeps an entry of root's or his his own, whoever else may write in it.
    if (judged.meReach == Reach::kSharedFolder) return Judged();
    judged.mbModeToo = false;
    return judged;
}

KXOwnFolders::Reach KXOwnFolders::Judge(const struct stat& status) {
    if (status.st_uid != geteuid()) return Reach::kOthersFolder;
    return ModeLetsOthersWrite(status) ? Reach::kSharedFolder : Reach::kPlain;
}

KXOwnFolders::Reach KXOwnFolders::Judge(int descriptor, const struct stat& status) { return JudgeWhole(descriptor, status).meReach; }

KXOwnFolders::Judged KXOwnFolders::JudgeWhole(int descriptor, const struct stat& status) {
    if (status.st_uid != geteuid()) {
        // Another user's folder is his, whatever its ACL lets; what it lets tells what else it
        // takes, once it is made this user's, to make it his alone.
        struct stat his = status;
        his.st_uid = geteuid();
        const Judged as = JudgeWhole(descriptor, his);
        Judged judged{Reach::kOthersFolder};
        judged.mbAclToo = as.meReach == Reach::kAclFolder || as.meReach == Reach::kAclUnread;
        judged.mbModeToo = as.meReach == Reach::kSharedFolder || as.mbModeToo;
        return judged;
    }
    std::vector<uint8_t> acl;
    const int error = ReadAccessAcl(descriptor, acl);
    if (error == ENODATA || error == ENOTSUP) return Judged{Judge(status)};
    // Nothing is guessed of an ACL that cannot be read; the mode's bits tell what they can.
    if (error != 0) return Judged{Reach::kAclUnread, false, ModeLetsOthersWrite(status)};
    return JudgeAcl(acl.data(), acl.size(), status);
}

KXOwnFolders::Judged KXOwnFolders::JudgeAcl(const uint8_t* bytes, size_t size, const struct stat& status) {
    // The entries' tags, and the permission to write.
    enum : uint32_t { kUserObj = 0x01, kUser = 0x02, kGroupObj = 0x04, kGroup = 0x08, kMask = 0x10, kOther = 0x20 };
    constexpr uint32_t kWrite = 2;
    constexpr size_t kHead = 4, kEntry = 8;
    const Judged unread{Reach::kAclUnread, false, ModeLetsOthersWrite(status)};
    if (size < kHead || (size - kHead) % kEntry != 0 || ReadLittle(bytes, 4) != 2) return unread;
    const size_t count = (size - kHead) / kEntry;
    const auto tag = [&](size_t i) { return ReadLittle(bytes + kHead + i * kEntry, 2); };
    const auto permissions = [&](size_t i) { return ReadLittle(bytes + kHead + i * kEntry + 2, 2); };
    const auto id = [&](size_t i) { return ReadLittle(bytes + kHead + i * kEntry + 4, 4); };
    // No mask masks nothing; the owning group's entry missing, the mode's group bits stand for it
    // (they show the mask, which allows at least what it does).
    uint32_t mask = 7;
    bool groupWrites = (status.st_mode & S_IWGRP) != 0;
    for (size_t i = 0; i < count; ++i) {
        switch (tag(i)) {
            case kMask:
                mask = permissions(i);
                break;
            case kGroupObj:
                groupWrites = (permissions(i) & kWrite) != 0;
                break;
            case kUserObj:
            case kUser:
            case kGroup:
            case kOther:
                break;
            default:
                return unread;
        }
    }
    bool named = false;
    bool others = (status.st_mode & S_IWOTH) != 0;
    for (size_t i = 0; i < count; ++i) {
        const bool writes = (permissions(i) & kWrite) != 0;
        if (tag(i) == kOther) others = others || writes;
        if (!writes || (mask & kWrite) == 0) continue;
        if (tag(i) == kUser) named = named || id(i) != geteuid();
        if (tag(i) == kGroup) named = named || !IsGroupHisAlone(id(i));
    }
    // Once the ACL is removed (setfacl -b) the owning group writes what its own entry allows,
    // unmasked: a mode the removal leaves open to others is told with it, so that chmod follows.
    const bool groupOfOthers = groupWrites && !IsGroupHisAlone(status.st_gid);
    if (named) return Judged{Reach::kAclFolder, false, others || groupOfOthers};
    if (others || (groupOfOthers && (mask & kWrite) != 0)) return Judged{Reach::kSharedFolder};
    return Judged();
}

bool KXOwnFolders::IsSaveFolderPath(const std::string& path) {
    std::string own;
    std::string leaf;
    return Split(FolderSlashed(path), own, leaf) != Where::kOutside;
}

KXOwnFolders::Place::Place(const std::string& path) : mstrPath(FolderSlashed(path)) {
    std::string own;
    const Where where = Split(mstrPath, own, mstrLeaf);
    if (where == Where::kOutside) return;
    mbInside = true;
    // Nothing is done by its path anywhere else in the save folder.
    if (where == Where::kRefused) {
        mbRefused = true;
        miError = EPERM;
        return;
    }
    if (!IsPlainName(mstrLeaf)) {
        miError = EINVAL;
        return;
    }
    if (own.empty()) {
        miFolder = OpenTop();
        if (miFolder < 0) miError = errno;
        mbTopHeld = miFolder < 0 && gTopHeld;
        if (mbTopHeld) mOwn = gTopHeldAs;
        return;
    }
    mbInOwn = true;
    miFolder = ReachOwn(own, mOwn);
    mbOwnsFolder = miFolder >= 0;
    if (miFolder >= 0) return;
    // A folder held is no folder missing, whatever keeps it out of reach: nothing there is taken
    // for gone.
    miError = mOwn.meReach == Reach::kMissing ? ENOENT : EPERM;
}

KXOwnFolders::Place::~Place() {
    if (mbOwnsFolder && miFolder >= 0) close(miFolder);
}

int KXOwnFolders::Place::TakeFolder() {
    if (miFolder < 0) return -1;
    if (mbOwnsFolder) {
        mbOwnsFolder = false;
        const int folder = miFolder;
        miFolder = -1;
        return folder;
    }
    return fcntl(miFolder, F_DUPFD_CLOEXEC, 0);
}

std::string KXOwnFolders::Place::Describe() const {
    if ((mbInOwn || mbTopHeld) && !mOwn.IsWritable()) return mOwn.Describe();
    if (mbRefused) return "'" + mstrPath + "' lies in the save folder outside the players' folders";
    return "'" + mstrPath + "' cannot be reached (" + std::strerror(miError) + ")";
}

int KXOwnFolders::OpenRegular(int folder, const std::string& leaf, int flags, int& error) {
    struct stat status;
    const auto refuse = [&](const struct stat& found) {
        error = S_ISLNK(found.st_mode) ? ELOOP : S_ISDIR(found.st_mode) ? EISDIR : ENXIO;
        return -1;
    };
    if (fstatat(folder, leaf.c_str(), &status, (flags & O_NOFOLLOW) != 0 ? AT_SYMLINK_NOFOLLOW : 0) == 0) {
        if (!S_ISREG(status.st_mode)) return refuse(status);
    } else if (errno != ENOENT || (flags & O_CREAT) == 0) {
        error = errno;
        return -1;
    }
    const int descriptor = openat(folder, leaf.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (descriptor < 0) {
        error = errno;
        return -1;
    }
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        error = errno;
        close(descriptor);
        return S_ISREG(status.st_mode) ? -1 : refuse(status);
    }
    // Read as any file from now on.
    fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    error = 0;
    return descriptor;
}

bool KXOwnFolders::OpenFile(const std::string& path, int flags, int& descriptor, int& error) {
    descriptor = -1;
    const Place place(path);
    if (!place.IsInside()) return false;
    error = place.GetError();
    if (place.GetFolder() < 0) return true;
    descriptor = OpenRegular(place.GetFolder(), place.GetLeaf(), flags | O_NOFOLLOW, error);
    return true;
}

bool KXOwnFolders::GetStatus(const std::string& path, struct stat& status, int& error) {
    const Place place(path);
    if (!place.IsInside()) return false;
    error = place.GetError();
    if (place.GetFolder() >= 0) error = fstatat(place.GetFolder(), place.GetLeaf().c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : errno;
    return true;
}

bool KXOwnFolders::Remove(const std::string& path, int& error) {
    const Place place(path);
    if (!place.IsInside()) return false;
    error = place.GetError();
    if (place.GetFolder() < 0) return true;
    error = unlinkat(place.GetFolder(), place.GetLeaf().c_str(), 0) == 0 || errno == ENOENT ? 0 : errno;
    return true;
}

bool KXOwnFolders::Rename(const std::string& from, const std::string& to, bool bFree, int& error) {
    const Place source(from);
    if (!source.IsInside()) {
        // A name of the save folder is never given to a file from elsewhere.
        if (!IsSaveFolderPath(to)) return false;
        error = EXDEV;
        return true;
    }
    error = source.GetError();
    if (source.GetFolder() < 0) return true;
    const std::string named = FolderSlashed(from);
    const std::string target = FolderSlashed(to);
    const size_t slash = target.rfind('/');
    const std::string leaf = slash == std::string::npos ? target : target.substr(slash + 1);
    // Both names of one folder.
    if (slash == std::string::npos || named.rfind('/') != slash || named.compare(0, slash, target, 0, slash) != 0 ||
        !IsPlainName(leaf)) {
        error = EXDEV;
        return true;
    }
    const int folder = source.GetFolder();
    if (bFree) {
        if (renameat2(folder, source.GetLeaf().c_str(), folder, leaf.c_str(), RENAME_NOREPLACE) == 0) {
            error = 0;
            return true;
        }
        if (errno != EINVAL && errno != ENOSYS) {
            error = errno;
            return true;
        }
        // A file system without the exclusive rename: the name is looked at first.
        struct stat status;
        if (fstatat(folder, leaf.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0) {
            error = EEXIST;
            return true;
        }
    }
    error = renameat(folder, source.GetLeaf().c_str(), folder, leaf.c_str()) == 0 ? 0 : errno;
    return true;
}

bool KXOwnFolders::Touch(const std::string& path, int& error) {
    const Place place(path);
    if (!place.IsInside()) return false;
    error = place.GetError();
    if (place.GetFolder() >= 0)
        error = utimensat(place.GetFolder(), place.GetLeaf().c_str(), nullptr, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : errno;
    return true;
}

bool KXOwnFolders::MakeFolder(const std::string& path, int& error) {
    const std::string slashed = FolderSlashed(path);
    if (!gTop.empty() && slashed == gTop) {
        // Made in the folder it is reached from, never by its path, and judged as it is opened.
        // Nobody else may write in it: a default ACL of its parent is masked by its mode's group
        // bits, whatever the file mask.
        std::string leaf;
        KXDescriptor opened;
        const int parent = TopParent(leaf, opened);
        error = parent < 0 ? errno : mkdirat(parent, leaf.c_str(), 0755) == 0 ? 0 : errno;
        if (OpenTop() < 0 && error == 0) error = errno;
        return true;
    }
    const Place place(slashed);
    if (!place.IsInside()) return false;
    error = place.GetError();
    if (place.GetFolder() < 0) return true;
    if (!place.IsAtTop() || !gOwn || !gOwn(place.GetLeaf())) {
        error = EINVAL;
        return true;
    }
    // Nobody else may write in it, whatever the mask of the moment allows.
    error = mkdirat(place.GetFolder(), place.GetLeaf().c_str(), 0755) == 0 ? 0 : errno;
    return true;
}

bool KXOwnFolders::RemoveFolder(const std::string& path, const std::function<bool(const std::string& leaf)>& own,
                                std::vector<std::string>& left, int& error, const std::string& mark) {
    left.clear();
    const Place place(path);
    if (!place.IsInside()) return false;
    error = place.GetError();
    const int top = place.GetFolder();
    if (top < 0) return true;
    const std::string& leaf = place.GetLeaf();
    if (!place.IsAtTop() || !gOwn || !gOwn(leaf)) {
        error = EINVAL;
        return true;
    }
    // The folder he acts in: his own, or the one his own link leads to; nothing is removed in
    // any other.
    OwnFolder reached;
    KXDescriptor folder(ReachOwn(leaf, reached));
    if (reached.meReach == Reach::kMissing) {
        error = 0;
        return true;
    }
    if (folder.Get() < 0 || (reached.meReach != Reach::kPlain && reached.meReach != Reach::kLinked)) {
        error = EPERM;
        return true;
    }
    const int listed = openat(folder.Get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* dir = listed >= 0 ? fdopendir(listed) : nullptr;
    if (dir == nullptr) {
        error = errno;
        if (listed >= 0) close(listed);
        return true;
    }
    // Only the game's own plain files go, a link never followed.
    const auto remove = [&](const std::string& name) {
        struct stat status;
        const std::string file = reached.mstrPath + "/" + name;
        if (!own || !own(name) || fstatat(folder.Get(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(status.st_mode) || KXFileReplacement::IsRefused(KXFileReplacement::FaultKind::kRemove, file))
            return false;
        return KXFileReplacement::IsTemporaryName(name) || KXReplacementSet::IsRecordName(name)
                   ? KXFileReplacement::ClearUnfinished(folder.Get(), name, file)
                   : unlinkat(folder.Get(), name.c_str(), 0) == 0 || errno == ENOENT;
    };
    bool marked = false;
    bool ownLeft = false;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        if (!mark.empty() && name == mark) {
            marked = true;
            continue;
        }
        if (remove(name)) continue;
        left.push_back(name);
        ownLeft = ownLeft || (own && own(name));
    }
    closedir(dir);
    // The mark last: what it marks is gone.
    if (marked && (ownLeft || !remove(mark))) left.push_back(mark);
    std::sort(left.begin(), left.end());
    if (!left.empty()) {
        error = ENOTEMPTY;
        return true;
    }
    // The folder, or the link, as the last of the removals.
    const auto removeLeaf = [&](int flags) {
        if (KXFileReplacement::IsRefused(KXFileReplacement::FaultKind::kRemove, reached.mstrPath)) return EIO;
        return unlinkat(top, leaf.c_str(), flags) == 0 ? 0 : errno;
    };
    if (reached.meReach == Reach::kPlain) {
        error = removeLeaf(AT_REMOVEDIR);
        return true;
    }
    // His own link goes, the folder it leads to stays.
    struct stat status;
    if (fstatat(top, leaf.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISLNK(status.st_mode) || status.st_uid != geteuid()) {
        error = EPERM;
        return true;
    }
    error = removeLeaf(0);
    return true;
}

std::vector<std::string> KXOwnFolders::ListTop() {
    std::vector<std::string> names;
    const int top = OpenTop();
    const int listed = top >= 0 ? openat(top, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
    DIR* dir = listed >= 0 ? fdopendir(listed) : nullptr;
    if (dir == nullptr) {
        if (listed >= 0) close(listed);
        return names;
    }
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    closedir(dir);
    return names;
}

namespace {

// What a folder is that fails as `judged` tells, in words: "a folder other users may write in".
std::string Failing(const Judged& judged) {
    switch (judged.meReach) {
        case Reach::kOthersLink:
            return "a link of another user's";
        case Reach::kOthersFolder:
            return std::string("a folder of another user's") +
                   (judged.mbAclToo && judged.mbModeToo ? ", which an ACL and its mode let other users write in"
                    : judged.mbAclToo                   ? ", which an ACL lets other users write in"
                    : judged.mbModeToo                  ? ", which other users may write in"
                                                        : "");
        case Reach::kAclFolder:
            return judged.mbModeToo ? "a folder an ACL and its mode let other users write in" : "a folder an ACL lets other users write in";
        case Reach::kAclUnread:
            return judged.mbModeToo ? "a folder whose ACL cannot be read, and which other users may write in"
                                    : "a folder whose ACL cannot be read";
        default:
            return "a folder other users may write in";
    }
}

// Whether the folder `judged` tells of has an ACL to remove, and a mode that lets others write.
bool HasAclToGo(const Judged& judged) {
    return judged.mbAclToo || judged.meReach == Reach::kAclFolder || judged.meReach == Reach::kAclUnread;
}
bool HasModeToMend(const Judged& judged) { return judged.mbModeToo || judged.meReach == Reach::kSharedFolder; }

// The commands that take away every right of others to write in the folder `path` (a command's
// path) that `judged` tells of, in the order that works: the ACL removed first, since the mode's
// group bits show its mask until then.
std::string Unshared(const Judged& judged, const std::string& path) {
    const std::string removed = HasAclToGo(judged) ? "setfacl -b " + path : std::string();
    const std::string taken = HasModeToMend(judged) ? "chmod go-w " + path : std::string();
    return removed + (!removed.empty() && !taken.empty() ? " && " : "") + taken;
}

// Those commands with their words: "remove its ACL: setfacl -b '/home/rob/game'".
std::string UnsharedMend(const Judged& judged, const std::string& path) {
    const bool acl = HasAclToGo(judged);
    const bool mode = HasModeToMend(judged);
    return (acl && mode ? "remove its ACL and make it yours alone: " : acl ? "remove its ACL: " : "make it yours alone: ") +
           Unshared(judged, path);
}

}  // namespace

std::string KXOwnFolders::OwnFolder::Describe() const {
    const std::string path = Quoted(mstrPath);
    const std::string target = Quoted(mstrTarget);
    // A folder in the player's folder's place, or a link that leads to it.
    const std::string folder = mstrTarget.empty() ? path + " is" : path + " leads to " + target + ",";
    if (!mstrWay.empty() && !IsWritable()) {
        const std::string way = (mstrTarget.empty() ? path + " lies in " : path + " leads to " + target + " by way of ") + Quoted(mstrWay) + ", ";
        return way + Failing(*this);
    }
    switch (meReach) {
        case Reach::kPlain:
        case Reach::kMissing:
        case Reach::kLinked:
            return path + " may be written";
        case Reach::kUnreachable:
            return mstrTarget.empty() ? path + " cannot be opened (" + std::strerror(miError) + ")"
                                      : path + " leads to " + target + ", which cannot be reached (" + std::strerror(miError) + ")";
        case Reach::kOthersLink:
            return path + " is a link of another user's";
        case Reach::kThroughLink:
            return path + " leads to " + target + " through another link";
        case Reach::kNoFolder:
            return mstrTarget.empty() ? path + " is no folder" : path + " leads to " + target + ", which is no folder";
        case Reach::kOthersFolder:
        case Reach::kSharedFolder:
        case Reach::kAclFolder:
        case Reach::kAclUnread:
            return folder + " " + Failing(*this);
    }
    return path;
}

std::string KXOwnFolders::OwnFolder::Mend(bool bWhole) const {
    // chmod, chown and setfacl follow a link to the folder it leads to; chown -h changes the link
    // itself.
    const std::string path = KXOwnFolders::CommandPath(mstrPath);
    const std::string user = KXOwnFolders::UserName();
    if (!mstrWay.empty() && !IsWritable()) {
        const std::string way = KXOwnFolders::CommandPath(mstrWay);
        if (mbWayYours && meReach != Reach::kOthersLink) return UnsharedMend(*this, way);
        // Root's own word makes a link of another user's on the way his: nobody else can then
        // replace it, not even in a sticky folder, and the way it leads is judged in turn.
        if (meReach == Reach::kOthersLink) return "make that link yours (as root: chown -h " + user + " " + way + ")";
        // A folder on the way that is neither his nor his to mend: his own copy of what lies
        // beyond it, or of the game, is what he can have alone.
        if (mstrTarget.empty()) return "copy it into a folder of yours alone and play it there: cp -r " + path + " ~";
        const std::string copy = KXOwnFolders::CommandPath(mstrPath + ".copy");
        return "put a copy of what it leads to in the link's place: cp -r " + KXOwnFolders::CommandPath(mstrPath + "/.") + " " +
               copy + " && mv " + path + " " + KXOwnFolders::CommandPath(mstrPath + ".link") + " && mv " + copy + " " + path;
    }
    switch (meReach) {
        case Reach::kPlain:
        case Reach::kMissing:
        case Reach::kLinked:
            return std::string();
        case Reach::kUnreachable:
            return mstrTarget.empty() ? "make it a folder you may open (chmod u+rwx " + path + ")"
                                      : "plug in the disk it leads to, or make the link lead to a folder of yours";
        case Reach::kOthersLink:
            return "make the link yours (as root: chown -h " + user + " " + path + "), or put a folder of yours in its place";
        case Reach::kThroughLink:
            return "make the link lead to the folder itself";
        case Reach::kOthersFolder: {
            const std::string owned = std::string(bWhole ? "chown -R " : "chown ") + user + " " + path;
            const std::string unshared = Unshared(*this, path);
            return std::string(bWhole ? "make it and all it holds yours" : "make it yours") + (unshared.empty() ? "" : " alone") +
                   " (as root: " + owned + (unshared.empty() ? "" : " && " + unshared) + ")";
        }
        case Reach::kNoFolder:
            return "put a folder of yours in its place: mv " + path + " " + KXOwnFolders::CommandPath(mstrPath + ".kept") + " && mkdir " + path;
        case Reach::kSharedFolder:
        case Reach::kAclFolder:
        case Reach::kAclUnread:
            // The mode bits hold alone once the ACL is removed.
            return UnsharedMend(*this, path);
    }
    return std::string();
}
