// A folder's access ACL for the tests, as the system keeps it in the attribute
// "system.posix_acl_access": a little-endian version 2, then one entry of a tag, permissions and an
// id for each user and group it names, besides the owner's, the owning group's, the mask and
// everybody else's. Built here byte by byte, set with setxattr (no setfacl needed).
#pragma once

#include <sys/types.h>
#include <sys/xattr.h>

#include <cstdint>
#include <string>
#include <vector>

namespace zrtest {

struct AclEntry {
    enum Tag : uint16_t { kUserObj = 0x01, kUser = 0x02, kGroupObj = 0x04, kGroup = 0x08, kMask = 0x10, kOther = 0x20 };
    uint16_t mTag;
    // rwx as in a mode: 4 read, 2 write, 1 search.
    uint16_t mPermissions;
    uint32_t mId = 0xffffffffu;
};

// The bytes of an ACL of these entries, in the order given (the system keeps them ordered by
// tag, then id).
inline std::vector<uint8_t> AclBytes(const std::vector<AclEntry>& entries) {
    std::vector<uint8_t> bytes = {2, 0, 0, 0};
    const auto put = [&](uint32_t value, int count) {
        for (int i = 0; i < count; ++i) bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
    };
    for (const AclEntry& entry : entries) {
        put(entry.mTag, 2);
        put(entry.mPermissions, 2);
        put(entry.mId, 4);
    }
    return bytes;
}

// The ACL of a folder rwxr-xr-x that also names `named` (users, then groups, as the system orders
// them), with the mask `mask`.
inline std::vector<uint8_t> FolderAcl(const std::vector<AclEntry>& named, uint16_t mask, uint16_t group = 5) {
    std::vector<AclEntry> entries = {{AclEntry::kUserObj, 7}};
    for (const AclEntry& entry : named)
        if (entry.mTag == AclEntry::kUser) entries.push_back(entry);
    entries.push_back({AclEntry::kGroupObj, group});
    for (const AclEntry& entry : named)
        if (entry.mTag == AclEntry::kGroup) entries.push_back(entry);
    entries.push_back({AclEntry::kMask, mask});
    entries.push_back({AclEntry::kOther, 5});
    return AclBytes(entries);
}

// Whether the ACL is set on the path (the system checks it as it takes it).
inline bool SetAcl(const std::string& path, const std::vector<uint8_t>& bytes) {
    return setxattr(path.c_str(), "system.posix_acl_access", bytes.data(), bytes.size(), 0) == 0;
}

// Whether the folder's default ACL is set: the ACL that what is made in it inherits.
inline bool SetDefaultAcl(const std::string& path, const std::vector<uint8_t>& bytes) {
    return setxattr(path.c_str(), "system.posix_acl_default", bytes.data(), bytes.size(), 0) == 0;
}

}  // namespace zrtest
