// Fuzzes the file archive reader: an input is opened as an archive, every archived file it lists
// is opened and read inside its range, and the archive is closed again.
#include "zozorev/core/KXFile.h"
#include "zozorev/core/KXFileArchiveEntry.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

std::string InputPath() {
    return (std::filesystem::temp_directory_path() / ("zrfuzz-FileArchive-" + std::to_string(getpid()))).string();
}

void ReadArchivedFile(const std::string& name) {
    KXFile file;
    if (file.OpenFromArchive(name) != KXFile::NoError)
        return;
    char bytes[256];
    const uint32_t size = file.GetSize();
    file.Serialize(bytes, static_cast<int32_t>(size < sizeof(bytes) ? size : sizeof(bytes)));
    file.Skip(-4, KXFile::FromEnd);
    file.Serialize(bytes, 8);  // past the end when the skip worked
    if (file.Tell() > size)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = InputPath();
    FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr)
        return 0;
    const bool written = std::fwrite(data, 1, size, out) == size;
    if (std::fclose(out) != 0 || !written)
        return 0;

    if (KXFile::OpenArchive(path) == KXFile::NoError) {
        for (const auto& file : KXFile::mapVirtualFile)
            ReadArchivedFile(file.first);
        std::string name;
        KXFileArchiveEntry entry;
        if (KXFile::GetArchiveEntry(0, name, entry) != !KXFile::mapVirtualFile.empty())
            std::abort();
        KXFile::CloseAllArchives();
        if (!KXFile::mapVirtualFile.empty() || !KXFile::mapArchive.empty())
            std::abort();
    }
    std::remove(path.c_str());
    return 0;
}
