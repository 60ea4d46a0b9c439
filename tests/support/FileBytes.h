// Whole files for the tests: read at once as bytes or text, and written at once (the folders on
// the way made; a file that cannot be written fails the test).
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "zozorev/core/KXChecksum.h"
#include "zozorev/core/KXFileReplacement.h"
#include "zozorev/core/KXReplacementSet.h"

namespace zrtest {

using Bytes = std::vector<uint8_t>;

namespace filebytes {

template <typename Byte>
std::vector<Byte> Read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<Byte>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void Write(const std::filesystem::path& path, const void* data, size_t size) {
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    // No bytes, no write: an empty vector's data may be null.
    if (size != 0) out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    out.close();
    if (out.fail()) ADD_FAILURE() << "could not write " << path.string();
}

}  // namespace filebytes

// The file's bytes; none when it cannot be read.
inline Bytes ReadBytes(const std::filesystem::path& path) { return filebytes::Read<uint8_t>(path); }

inline std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void WriteBytes(const std::filesystem::path& path, const Bytes& bytes) {
    filebytes::Write(path, bytes.data(), bytes.size());
}

// The same as chars, for the tests that hold their bytes so.
inline std::vector<char> ReadFileBytes(const std::filesystem::path& path) { return filebytes::Read<char>(path); }

inline void WriteFileBytes(const std::filesystem::path& path, const std::vector<char>& bytes) {
    filebytes::Write(path, bytes.data(), bytes.size());
}

inline void WriteText(const std::filesystem::path& path, const std::string& text) {
    filebytes::Write(path, text.data(), text.size());
}

// The text's bytes sealed by their checksum record (zozorev/core/KXChecksum.h), as the game writes a
// small sealed file: a player's Start file naming a save is the save's leaf name sealed.
inline Bytes Sealed(const std::string& text) {
    Bytes bytes(text.begin(), text.end());
    KXChecksum::AppendRecord(bytes);
    return bytes;
}

// The temporary files of replacements under a folder and its subfolders, and the records of sets
// (zozorev/core/KXFileReplacement.h, KXReplacementSet.h), sorted: what a write left unfinished.
inline std::vector<std::string> UnfinishedFiles(const std::filesystem::path& folder) {
    std::vector<std::string> found;
    std::error_code error;
    for (auto entry = std::filesystem::recursive_directory_iterator(folder, error);
         entry != std::filesystem::recursive_directory_iterator(); entry.increment(error)) {
        const std::string leaf = entry->path().filename().string();
        if (KXFileReplacement::IsTemporaryName(leaf) || KXReplacementSet::IsRecordName(leaf))
            found.push_back(entry->path().string());
    }
    std::sort(found.begin(), found.end());
    return found;
}

// Every entry under the folder as it lies, folders included and no link followed: its mode, owner
// and group, and a file's bytes or a link's target; so that a test sees any change a run made there.
inline std::map<std::string, std::string> EntriesAsTheyLie(const std::filesystem::path& folder) {
    std::map<std::string, std::string> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        struct stat status;
        if (lstat(entry.path().c_str(), &status) != 0) continue;
        std::string what = std::to_string(status.st_mode) + " " + std::to_string(status.st_uid) + ":" + std::to_string(status.st_gid);
        if (S_ISREG(status.st_mode)) {
            const Bytes bytes = ReadBytes(entry.path());
            what += " " + std::string(bytes.begin(), bytes.end());
        } else if (S_ISLNK(status.st_mode)) {
            what += " -> " + std::filesystem::read_symlink(entry.path()).string();
        }
        found[entry.path().string()] = what;
    }
    return found;
}

// Everything under a folder as it lies, links not followed: each file's bytes (by its path), each
// link's target ("link <path>"), and anything else that is no folder by name alone ("other
// <path>": a FIFO, a socket): what a run must leave as it was.
inline std::map<std::string, Bytes> FilesAndLinks(const std::filesystem::path& folder) {
    std::map<std::string, Bytes> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        const std::string name = entry.path().string();
        if (entry.is_symlink()) {
            const std::string target = std::filesystem::read_symlink(entry.path()).string();
            found["link " + name] = Bytes(target.begin(), target.end());
        } else if (entry.is_regular_file()) {
            found[name] = ReadBytes(entry.path());
        } else if (!entry.is_directory()) {
            found["other " + name] = Bytes();
        }
    }
    return found;
}

}  // namespace zrtest
