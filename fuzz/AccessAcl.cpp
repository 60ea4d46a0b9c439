// Fuzzes a folder's access ACL as the system keeps it (a version, then entries of a tag,
// permissions and an id), judged for a folder of this user's: no byte read past the input.
#include "zozorev/core/KXOwnFolders.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    struct stat status {};
    status.st_uid = geteuid();
    status.st_gid = getegid();
    status.st_mode = S_IFDIR | 0755;
    // A copy of the input's own size: a read past its end is caught.
    const std::vector<uint8_t> bytes(data, data + size);
    KXOwnFolders::JudgeAcl(bytes.data(), bytes.size(), status);
    return 0;
}
