// The system's users and groups as the tests of folders that only their user may write in take
// them (so on every Debian system): the superuser's group holds him alone, and "nogroup" (65534)
// holds the user "nobody" (65534).
#pragma once

#include <grp.h>
#include <pwd.h>

#include <string>

namespace zrtest {

// The group that holds another user than the superuser, and the superuser's own.
constexpr gid_t kOthersGroup = 65534;
constexpr gid_t kSuperuserGroup = 0;

// Whether the system's groups are as taken above; tests that rely on them skip their cases
// otherwise.
inline bool AreGroupsAsTaken() {
    const group* const root = getgrgid(kSuperuserGroup);
    if (root == nullptr || (root->gr_mem[0] != nullptr && (std::string(root->gr_mem[0]) != "root" || root->gr_mem[1] != nullptr)))
        return false;
    bool alone = true;
    setpwent();
    while (const passwd* user = getpwent()) alone = alone && (user->pw_gid != kSuperuserGroup || user->pw_uid == 0);
    endpwent();
    const passwd* const nobody = getpwnam("nobody");
    return alone && nobody != nullptr && nobody->pw_gid == kOthersGroup && getgrgid(kOthersGroup) != nullptr;
}

}  // namespace zrtest
